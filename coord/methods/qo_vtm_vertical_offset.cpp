/* Vertical_Offset: heights moved by a constant offset (slot 0, metres), added forward and
 * subtracted inverse, with the up or down direction of both vertical systems. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/methods/qo_mth_common.h"

namespace {

// The one list serves both the defaults and the validity check, so the two stay in step.
constexpr int32_t kParameters[] = {qo_parm::Vertical_Offset};

int32_t qo_vtm_vertical_offset_transform(const qo_struct_t *vt, const double *parm, int32_t n,
                                         double *h, int32_t direction) {
  if (direction != QO_TRANSFORM_FORWARD && direction != QO_TRANSFORM_INVERSE) return -1;
  // Empty or missing input leaves the heights alone and returns n unchanged, not an error; only an
  // unknown direction gives -1.
  if (n <= 0 || parm == nullptr || h == nullptr) return n;
  const bool forward = direction == QO_TRANSFORM_FORWARD;
  // Source and target systems swap places for the inverse, so ds belongs to the incoming height
  // and dd to the outgoing one.
  const double ds =
      qo_vertcs_direction(forward ? qo_verttran_vertcs1(vt) : qo_verttran_vertcs2(vt));
  const double dd =
      qo_vertcs_direction(forward ? qo_verttran_vertcs2(vt) : qo_verttran_vertcs1(vt));
  const double a = forward ? parm[0] : -parm[0];
  // ds brings the height to the upward sense, the offset is added there, and dd turns it to the
  // target's sense. With offset 5, ds = 1 and dd = -1, a height of 10 becomes -15; the inverse has
  // ds = -1, dd = 1 and a = -5, and gives 10 again.
  for (int32_t i = 0; i < n; ++i) h[i] = dd * (ds * h[i] + a);
  return n;
}

int32_t qo_vtm_vertical_offset_fwd(const qo_struct_t *vt, double *parm, const double *, int32_t n,
                                   double (*)[2], double *h) {
  return qo_vtm_vertical_offset_transform(vt, parm, n, h, QO_TRANSFORM_FORWARD);
}

int32_t qo_vtm_vertical_offset_inv(const qo_struct_t *vt, double *parm, const double *, int32_t n,
                                   double (*)[2], double *h) {
  return qo_vtm_vertical_offset_transform(vt, parm, n, h, QO_TRANSFORM_INVERSE);
}

int32_t qo_vtm_vertical_offset_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_vtm_vertical_offset_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, kParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_vtm_vertical_offset_vector = {
    QO_VTM_VERTICAL_OFFSET,       0x001,   "Vertical_Offset", qo_vtm_vertical_offset_fwd,
    qo_vtm_vertical_offset_inv,   nullptr, nullptr,           qo_vtm_vertical_offset_dflts,
    qo_vtm_vertical_offset_valid, nullptr, nullptr,
};

/* Geographic_2D_Offset: constant latitude and longitude offsets (slots 11 and 10, radians), added
 * forward and subtracted inverse; heights are never read or written. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/methods/qo_mth_common.h"

namespace {

// Moves each point in place by two constant angles taken from the call's parameters. Forward and
// inverse share one loop and differ only in the sign they pass, and the defaults and the validity
// check use the same parameter list.
constexpr int32_t kParameters[] = {qo_parm::Longitude_Offset, qo_parm::Latitude_Offset};
constexpr int kLongitudeSlot = 10;
constexpr int kLatitudeSlot = 11;

int32_t shift(const double *parm, int32_t n, double (*xy)[2], double sign) {
  // The count is returned unchanged even when a missing array means that nothing was moved.
  if (n <= 0 || parm == nullptr || xy == nullptr) return n;
  const double dlon = sign * parm[kLongitudeSlot];
  const double dlat = sign * parm[kLatitudeSlot];
  for (int32_t i = 0; i < n; ++i) {
    // If the clamp alters a latitude, the inverse cannot recover the original one.
    xy[i][1] = qo_mth::clamp_latitude(xy[i][1] + dlat);
    xy[i][0] = qo_delta(xy[i][0] + dlon);
  }
  return n;
}

int32_t qo_mth_geographic_2d_offset_fwd(const qo_struct_t *, double *parm, const double *,
                                        int32_t n, double (*xy)[2], double *) {
  return shift(parm, n, xy, 1.0);
}

int32_t qo_mth_geographic_2d_offset_inv(const qo_struct_t *, double *parm, const double *,
                                        int32_t n, double (*xy)[2], double *) {
  return shift(parm, n, xy, -1.0);
}

int32_t qo_mth_geographic_2d_offset_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_mth_geographic_2d_offset_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, kParameters);
}

}  // namespace

// The null entries are the load, unload and file ones: the offsets are read from the parameters in
// every call, so nothing has to be kept between calls.
extern "C" const qo_method_vector qo_mth_geographic_2d_offset_vector = {
    QO_MTH_GEOGRAPHIC_2D_OFFSET,
    0x001,
    "Geographic_2D_Offset",
    qo_mth_geographic_2d_offset_fwd,
    qo_mth_geographic_2d_offset_inv,
    nullptr,
    nullptr,
    qo_mth_geographic_2d_offset_dflts,
    qo_mth_geographic_2d_offset_valid,
    nullptr,
    nullptr,
};

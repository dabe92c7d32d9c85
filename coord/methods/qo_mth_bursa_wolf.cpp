/* Bursa_Wolf: the seven-parameter similarity of geocentric coordinates in the coordinate-frame
 * sense of rotation. The Coordinate_Frame and Position_Vector methods hand on to this record; the
 * load keeps the forward and inverse matrices and the translation. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/methods/qo_mth_common.h"

namespace {

constexpr int32_t kParameters[] = {qo_parm::X_Axis_Translation, qo_parm::Y_Axis_Translation,
                                   qo_parm::Z_Axis_Translation, qo_parm::X_Axis_Rotation,
                                   qo_parm::Y_Axis_Rotation,    qo_parm::Z_Axis_Rotation,
                                   qo_parm::Scale_Difference};

int32_t qo_mth_bursa_wolf_fwd(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                              double (*xy)[2], double *h) {
  return qo_mth::helmert_convert(gt, parm, false, n, xy, h, true);
}

int32_t qo_mth_bursa_wolf_inv(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                              double (*xy)[2], double *h) {
  return qo_mth::helmert_convert(gt, parm, false, n, xy, h, false);
}

int32_t qo_mth_bursa_wolf_load(qo_constants *c, qo_struct_t **slots, int32_t,
                               const qo_gcs_extent *) {
  return qo_mth::helmert_load(c, slots, false);
}

int32_t qo_mth_bursa_wolf_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_mth_bursa_wolf_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, kParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_bursa_wolf_vector = {
    QO_MTH_BURSA_WOLF,
    0x401,
    "Bursa_Wolf",
    qo_mth_bursa_wolf_fwd,
    qo_mth_bursa_wolf_inv,
    qo_mth_bursa_wolf_load,
    nullptr,
    qo_mth_bursa_wolf_dflts,
    qo_mth_bursa_wolf_valid,
    nullptr,
    nullptr,
};

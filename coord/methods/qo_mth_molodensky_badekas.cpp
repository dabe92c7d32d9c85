/* Molodensky_Badekas: the seven-parameter similarity of geocentric coordinates about a rotation
 * origin P, folded into the translation T' = T + P - M P so that forward and inverse are exact
 * inverses of each other. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/methods/qo_mth_common.h"

namespace {

// Checked in this order: translations, rotations, rotation origin, scale difference.
constexpr int32_t kParameters[] = {qo_parm::X_Axis_Translation,
                                   qo_parm::Y_Axis_Translation,
                                   qo_parm::Z_Axis_Translation,
                                   qo_parm::X_Axis_Rotation,
                                   qo_parm::Y_Axis_Rotation,
                                   qo_parm::Z_Axis_Rotation,
                                   qo_parm::X_Coordinate_of_Rotation_Origin,
                                   qo_parm::Y_Coordinate_of_Rotation_Origin,
                                   qo_parm::Z_Coordinate_of_Rotation_Origin,
                                   qo_parm::Scale_Difference};

int32_t qo_mth_molodensky_badekas_fwd(const qo_struct_t *gt, double *parm, const double *,
                                      int32_t n, double (*xy)[2], double *h) {
  return qo_mth::helmert_convert(gt, parm, true, n, xy, h, true);
}

int32_t qo_mth_molodensky_badekas_inv(const qo_struct_t *gt, double *parm, const double *,
                                      int32_t n, double (*xy)[2], double *h) {
  return qo_mth::helmert_convert(gt, parm, true, n, xy, h, false);
}

int32_t qo_mth_molodensky_badekas_load(qo_constants *c, qo_struct_t **slots, int32_t,
                                       const qo_gcs_extent *) {
  return qo_mth::helmert_load(c, slots, true);
}

int32_t qo_mth_molodensky_badekas_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_mth_molodensky_badekas_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, kParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_molodensky_badekas_vector = {
    QO_MTH_MOLODENSKY_BADEKAS,
    0x401,
    "Molodensky_Badekas",
    qo_mth_molodensky_badekas_fwd,
    qo_mth_molodensky_badekas_inv,
    qo_mth_molodensky_badekas_load,
    nullptr,
    qo_mth_molodensky_badekas_dflts,
    qo_mth_molodensky_badekas_valid,
    nullptr,
    nullptr,
};

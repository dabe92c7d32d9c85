/* Coordinate_Frame: the Bursa_Wolf method under its own code; every entry hands on to the
 * Bursa_Wolf record. */
#include "coord/core/qo_methlist.h"

namespace {

int32_t qo_mth_coordinate_frame_fwd(const qo_struct_t *gt, double *parm, const double *epoch,
                                    int32_t n, double (*xy)[2], double *h) {
  return qo_mth_bursa_wolf_vector.forward(gt, parm, epoch, n, xy, h);
}

int32_t qo_mth_coordinate_frame_inv(const qo_struct_t *gt, double *parm, const double *epoch,
                                    int32_t n, double (*xy)[2], double *h) {
  return qo_mth_bursa_wolf_vector.inverse(gt, parm, epoch, n, xy, h);
}

int32_t qo_mth_coordinate_frame_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                                     const qo_gcs_extent *extent) {
  return qo_mth_bursa_wolf_vector.load(c, slots, read_all, extent);
}

int32_t qo_mth_coordinate_frame_dflts(qo_struct_t **slots) {
  return qo_mth_bursa_wolf_vector.dflts(slots);
}

int32_t qo_mth_coordinate_frame_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth_bursa_wolf_vector.valid(slots, name, err);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_coordinate_frame_vector = {
    QO_MTH_COORDINATE_FRAME,
    0x401,
    "Coordinate_Frame",
    qo_mth_coordinate_frame_fwd,
    qo_mth_coordinate_frame_inv,
    qo_mth_coordinate_frame_load,
    nullptr,
    qo_mth_coordinate_frame_dflts,
    qo_mth_coordinate_frame_valid,
    nullptr,
    nullptr,
};

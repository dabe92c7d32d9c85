/* Position_Vector: Bursa_Wolf with the rotations taken in the opposite sense. The entries negate
 * the three rotations in their own copy of the parameters (or in clones of the parameter objects
 * for the load) and hand on to the Bursa_Wolf record. */
#include <iterator>

#include "coord/core/model/qo_methlist.h"
#include "coord/methods/qo_mth_common.h"

namespace {

constexpr int kRotationSlots[] = {3, 4, 5};

void negate_rotations(double *parm) {
  if (parm == nullptr) return;
  for (int slot : kRotationSlots) parm[slot] = -parm[slot];
}

int32_t qo_mth_position_vector_fwd(const qo_struct_t *gt, double *parm, const double *epoch,
                                   int32_t n, double (*xy)[2], double *h) {
  negate_rotations(parm);
  return qo_mth_bursa_wolf_vector.forward(gt, parm, epoch, n, xy, h);
}

int32_t qo_mth_position_vector_inv(const qo_struct_t *gt, double *parm, const double *epoch,
                                   int32_t n, double (*xy)[2], double *h) {
  negate_rotations(parm);
  return qo_mth_bursa_wolf_vector.inverse(gt, parm, epoch, n, xy, h);
}

int32_t qo_mth_position_vector_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                                    const qo_gcs_extent *extent) {
  return qo_mth::load_negated(qo_mth_bursa_wolf_vector.load, c, slots, read_all, extent,
                              kRotationSlots, std::size(kRotationSlots));
}

using BursaWolf = qo_mth::Delegate<qo_mth_bursa_wolf_vector>;

}  // namespace

extern "C" const qo_method_vector qo_mth_position_vector_vector = {
    QO_MTH_POSITION_VECTOR,
    0x401,
    "Position_Vector",
    qo_mth_position_vector_fwd,
    qo_mth_position_vector_inv,
    qo_mth_position_vector_load,
    nullptr,
    BursaWolf::dflts,
    BursaWolf::valid,
    nullptr,
    nullptr,
};

/* Time_Based_Helmert_Position_Vector: the time-based coordinate-frame method with the rotations
 * and their rates taken in the opposite sense; every entry negates them and hands on to that
 * method's record. */
#include <iterator>

#include "coord/core/model/qo_methlist.h"
#include "coord/methods/qo_mth_common.h"

namespace {

// Slots 3 to 5 hold the rotations and 10 to 12 their rates. Both must flip together: rotation 2
// and rate 0.1 over 10 years make 3, and flipping both gives -3, but flipping the rotation alone
// would give -1.
constexpr int kRotationSlots[] = {3, 4, 5, 10, 11, 12};

// Works in place, so a second call on the same array restores the former sense. Null is accepted,
// since the values may come from the load instead.
void negate_rotations(double *parm) {
  if (parm == nullptr) return;
  for (int slot : kRotationSlots) parm[slot] = -parm[slot];
}

const qo_method_vector &frame() {
  return qo_mth_time_based_helmert_coordinate_frame_vector;
}

// The frame method prefers loaded values, whose rotations the load has already negated. This
// negation therefore takes effect when nothing is loaded, and the two do not cancel out.
int32_t qo_mth_time_based_helmert_position_vector_fwd(const qo_struct_t *gt, double *parm,
                                                      const double *epoch, int32_t n,
                                                      double (*xy)[2], double *h) {
  negate_rotations(parm);
  return frame().forward(gt, parm, epoch, n, xy, h);
}

int32_t qo_mth_time_based_helmert_position_vector_inv(const qo_struct_t *gt, double *parm,
                                                      const double *epoch, int32_t n,
                                                      double (*xy)[2], double *h) {
  negate_rotations(parm);
  return frame().inverse(gt, parm, epoch, n, xy, h);
}

// The negation happens on the way into the frame's own load, so the stored values are ready for
// its forward and inverse as they stand.
int32_t qo_mth_time_based_helmert_position_vector_load(qo_constants *c, qo_struct_t **slots,
                                                       int32_t read_all,
                                                       const qo_gcs_extent *extent) {
  return qo_mth::load_negated(frame().load, c, slots, read_all, extent, kRotationSlots,
                              std::size(kRotationSlots));
}

int32_t qo_mth_time_based_helmert_position_vector_dflts(qo_struct_t **slots) {
  return frame().dflts(slots);
}

int32_t qo_mth_time_based_helmert_position_vector_valid(qo_struct_t **slots, const char *name,
                                                        qo_errext *err) {
  return frame().valid(slots, name, err);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_time_based_helmert_position_vector_vector = {
    QO_MTH_TIME_BASED_HELMERT_POSITION_VECTOR,
    0x402,
    "Time_Based_Helmert_Position_Vector",
    qo_mth_time_based_helmert_position_vector_fwd,
    qo_mth_time_based_helmert_position_vector_inv,
    qo_mth_time_based_helmert_position_vector_load,
    nullptr,
    qo_mth_time_based_helmert_position_vector_dflts,
    qo_mth_time_based_helmert_position_vector_valid,
    nullptr,
    nullptr,
};

/* Time_Based_Helmert_Coordinate_Frame: fifteen parameters, the seven of the coordinate-frame
 * similarity and their yearly rates, advanced from Reference_Time to the epoch of each call. The
 * inverse applies the similarity of the negated advanced parameters. */
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/methods/qo_mth_common.h"

namespace {

// The order fixes the slot numbers used below: 0 to 2 translations, 3 to 5 rotations, 6 scale, 7
// to 13 their rates in the same order, 14 the reference time. The position-vector method negates
// by these numbers too.
constexpr int32_t kParameters[] = {
    qo_parm::X_Axis_Translation,      qo_parm::Y_Axis_Translation,
    qo_parm::Z_Axis_Translation,      qo_parm::X_Axis_Rotation,
    qo_parm::Y_Axis_Rotation,         qo_parm::Z_Axis_Rotation,
    qo_parm::Scale_Difference,        qo_parm::X_Axis_Translation_Rate,
    qo_parm::Y_Axis_Translation_Rate, qo_parm::Z_Axis_Translation_Rate,
    qo_parm::X_Axis_Rotation_Rate,    qo_parm::Y_Axis_Rotation_Rate,
    qo_parm::Z_Axis_Rotation_Rate,    qo_parm::Scale_Difference_Rate,
    qo_parm::Reference_Time};
constexpr int32_t kValues = 15;
// The rate of parameter k is in slot k + 7: the X rotation is in slot 3 and its rate in slot 10.
constexpr int kRateOffset = 7;
constexpr int kReferenceTimeSlot = 14;
constexpr double kEarliestReferenceTime = 1900.0;
// "Invalid parameter value argument".
constexpr int32_t kInvalidParameterValue = 356;

int32_t convert(const qo_struct_t *gt, const double *parm, const double *epoch, int32_t n,
                double (*xy)[2], double *h, bool forward) {
  // Without an epoch the parameters cannot be advanced, so a missing or zero epoch answers -1 and
  // leaves the points alone.
  if (epoch == nullptr || *epoch == 0.0) return -1;
  if (n <= 0 || xy == nullptr) return n;
  // Values attached by the load take precedence over those passed in. With neither, the points
  // stay unchanged and n is still returned.
  const double *v = qo_mth::loaded_doubles(gt, kValues);
  if (v == nullptr) v = parm;
  if (v == nullptr) return n;
  // In years, and negative before the reference time. From 2010.0 to 2020.5 it is 10.5, so a
  // yearly rate of 0.002 adds 0.021 to its parameter.
  const double dt = *epoch - v[kReferenceTimeSlot];
  double p[7];
  for (int k = 0; k < 7; ++k) p[k] = v[k] + v[k + kRateOffset] * dt;
  const double sign = forward ? 1.0 : -1.0;
  // The sign is applied after the advance, so the inverse negates the values valid at the epoch,
  // rates included.
  for (double &x : p) x *= sign;
  qo_mth::Sphere source, target;
  qo_mth::spheres(gt, forward, &source, &target);
  const qo_mth::Helmert hm = qo_mth::helmert(p, p[3], p[4], p[5], p[6], nullptr);
  return qo_mth::helmert_apply(hm, false, source, target, n, xy, h);
}

int32_t qo_mth_time_based_helmert_coordinate_frame_fwd(const qo_struct_t *gt, double *parm,
                                                       const double *epoch, int32_t n,
                                                       double (*xy)[2], double *h) {
  return convert(gt, parm, epoch, n, xy, h, true);
}

int32_t qo_mth_time_based_helmert_coordinate_frame_inv(const qo_struct_t *gt, double *parm,
                                                       const double *epoch, int32_t n,
                                                       double (*xy)[2], double *h) {
  return convert(gt, parm, epoch, n, xy, h, false);
}

// Copies the fifteen values into storage attached to the constants, so that convert need not go
// through the parameter objects on each call. Answers -1 when that storage cannot be had.
int32_t qo_mth_time_based_helmert_coordinate_frame_load(qo_constants *c, qo_struct_t **slots,
                                                        int32_t, const qo_gcs_extent *) {
  double *d = qo_mth::attach_doubles(c, kValues);
  if (d == nullptr) return -1;
  qo_parm_array parm;
  qo_geogtran_parm_array(slots, parm);
  for (int k = 0; k < kValues; ++k) d[k] = parm[k];
  return 1;
}

int32_t qo_mth_time_based_helmert_coordinate_frame_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_mth_time_based_helmert_coordinate_frame_valid(qo_struct_t **slots, const char *name,
                                                         qo_errext *err) {
  int32_t valid = qo_mth::check(slots, name, err, kParameters);
  // Tested even when the general check has already failed, so both problems can be reported.
  // Exactly 1900.0 is accepted.
  if (qo_mth::slot_value(slots, kReferenceTimeSlot) < kEarliestReferenceTime) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kInvalidParameterValue,
               name != nullptr ? name : "", 's', "Reference_Time");
    valid = 0;
  }
  return valid;
}

}  // namespace

// The empty entries are the unload and the two that deal with dataset files, which this method
// does not read.
extern "C" const qo_method_vector qo_mth_time_based_helmert_coordinate_frame_vector = {
    QO_MTH_TIME_BASED_HELMERT_COORDINATE_FRAME,
    0x402,
    "Time_Based_Helmert_Coordinate_Frame",
    qo_mth_time_based_helmert_coordinate_frame_fwd,
    qo_mth_time_based_helmert_coordinate_frame_inv,
    qo_mth_time_based_helmert_coordinate_frame_load,
    nullptr,
    qo_mth_time_based_helmert_coordinate_frame_dflts,
    qo_mth_time_based_helmert_coordinate_frame_valid,
    nullptr,
    nullptr,
};

/* The horizon set of the loximuthal projection: the world outline drawn finely near the poles,
 * where the edge meridians bend in, and the extent taken at the latitude where the edges lie
 * farthest from the central meridian. */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr int32_t kCentralParallelCode = qo_parm::Central_Parallel;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, kCentralParallelCode};
constexpr int kMaxRounds = 100;

double log_tan(double phi) {
  return std::log(qo_tan_pid4_plus_phid2(0, 0, phi));
}

// The latitude at which the edge meridian's x, proportional to (phi - phi1) / (L(phi) - L1) with
// L(phi) = ln tan(pi/4 + phi/2), is largest: Newton's method on its derivative, from -phi1 / 2.
double widest_latitude(double phi1) {
  if (qo_zero(phi1)) return 0.0;
  const double l1 = log_tan(phi1);
  double phi = -phi1 / 2, next = phi;
  for (int round = 0; round < kMaxRounds; ++round) {
    const double s = std::sin(phi), c = std::cos(phi);
    const double q = log_tan(phi) - l1, d = phi - phi1;
    const double u = c * q - d;
    next = phi - (u * c) / ((2 / q - s) * d - 2 * c);
    if (std::fabs(next) > kHalfPi) next = qo_delta(next);
    if (std::fabs(next) > kHalfPi) next = next >= 0 ? kPi - next : -kPi - next;
    if (qo_eq(phi, next)) break;
    phi = next;
  }
  return next;
}

int32_t qo_hzn_loximuthal_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  static constexpr QoHznAngleParm kMeridian = {qo_slot::Central_Meridian, "Central_Meridian", 0.0};
  if (min == nullptr || max == nullptr) return 0;
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_extent_clone(projcs, &kMeridian, 1, &f);
  if (copy == nullptr) return 0;
  double parm[QO_PARM_ARRAY_SIZE] = {};
  qo_projcs_parm_array(copy, parm);
  const double lim = widest_latitude(parm[qo_slot::Latitude_Of_Origin]);
  double pts[4][2] = {{0.0, kHalfPi}, {0.0, -kHalfPi}, {kPi, lim}, {-kPi, lim}};
  return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_loximuthal_vector = qo_hzn_world_set(
    QO_PRJ_LOXIMUTHAL,
    qo_hzn_straight_poles_pcs<qo_prj_loximuthal_vector, qo_hzn_edge_offset_wide,
                              qo_hzn_polar_step_fine, qo_hzn_polar_band_loximuthal>,
    qo_hzn_point_poles_info, qo_hzn_dflts<kParameters>, qo_hzn_loximuthal_pcsminmax);

/* Helpers of the Krovak, Laborde and two-point equidistant horizon sets: the pole test, the
 * Gaussian conformal sphere and box rings. */
#include "coord/horizons/qo_hzn_gaussian.h"

#include <cmath>
#include <numbers>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

}  // namespace

bool qo_hzn_at_pole(double lat) {
  // The sign of the latitude picks the nearer pole, so one comparison serves both; latitude 0 is
  // tested against the north pole and fails.
  return qo_eq(lat, lat >= 0 ? kHalfPi : -kHalfPi) != 0;
}

QoHznGaussianSphere qo_hzn_gaussian_sphere(double e2, double phic, double chic, int exact_poles) {
  // At a pole tan(pi/4 + x/2) has no finite value, so K comes from its closed form here; chic and
  // exact_poles go unused.
  if (qo_hzn_at_pole(phic)) {
    const double e = std::sqrt(e2);
    const double k = std::pow((1 + e) / (1 - e), e / 2);
    return phic > 0 ? QoHznGaussianSphere{1, k, kHalfPi} : QoHznGaussianSphere{1, 1 / k, -kHalfPi};
  }
  const double c = std::cos(phic);
  // With 0 <= e2 < 1 alpha is at least 1, which keeps the asin argument below within range; e2 = 0
  // gives alpha 1 and u0 = phic.
  const double alpha = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
  const double u0 = std::asin(std::sin(phic) / alpha);
  // K is fixed so that conformal latitude chic lands exactly on u0.
  const double k = qo_tan_pid4_plus_phid2(exact_poles, exact_poles, u0) /
                   std::pow(qo_tan_pid4_plus_phid2(exact_poles, exact_poles, chic), alpha);
  return {alpha, k, u0};
}

bool qo_hzn_box_ring(QO_HORIZON &part, double x0, double lo, double x1, double hi,
                     int32_t inclusive, int32_t replicate) {
  // Allocating before any field is set is what leaves the part untouched on failure.
  auto *c = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 10, 0, 0));
  if (c == nullptr) return false;
  const double ring[10] = {x0, lo, x0, hi, x1, hi, x1, lo, x0, lo};
  for (int i = 0; i < 10; ++i) c[i] = ring[i];
  part.kind = QO_HORIZON_POLY;
  part.inclusive = inclusive;
  part.replicate = replicate;
  part.num_points = 5;
  part.coords = c;
  return true;
}

// Longitude normalisation, the radius term w(phi) and the overflow-safe hypotenuse: the numeric
// primitives below every other routine of the engine's mathematics. Pure functions of doubles;
// nothing here keeps state, allocates or reports.
#include <cmath>

#include "coord/core/math/qo_trig.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

double qo_delta(double lambda) {
  // Called at nearly every step of every projection: values in range return without fmod.
  if (lambda >= -kPi && lambda <= kPi) return lambda;
  // Within a turn either way the remainder is the value itself (fmod is exact and leaves a
  // value smaller than the divisor as it is): the azimuths of round ends pass without the call.
  if (lambda > -kTwoPi && lambda < kTwoPi) return lambda < 0 ? lambda + kTwoPi : lambda - kTwoPi;
  if (std::isnan(lambda)) return lambda;
  double r = std::fmod(lambda, kTwoPi);
  if (r >= -kPi && r <= kPi) return r;
  return r < 0 ? r + kTwoPi : r - kTwoPi;
}

double qo_delta_center(double lambda, double center) {
  double r = std::fmod(lambda - center, kTwoPi);
  if (r < 0 ? r >= -kPi : r <= kPi) return center + r;
  return r < 0 ? (r + kTwoPi) + center : (r - kTwoPi) + center;
}

double qo_w(double e2, double phi) {
  double s = std::sin(phi);
  return std::sqrt(1.0 - e2 * s * s);
}

double qo_zabs(double a, double b) {
  double fa = std::fabs(a), fb = std::fabs(b);
  if (fa + fb == 0) return 0;
  double big = fa > fb ? fa : fb;
  double small = fa > fb ? fb : fa;
  double q = small / big;
  return big * std::sqrt(1.0 + q * q);
}

// The geodesic, the shortest path on the ellipsoid of revolution: the inverse and direct problems
// by Vincenty's formulas (Survey Review XXIII, 1975, with his 1975 method for nearly antipodal
// points symmetric about the equator, and a bisection on the start azimuth for the other nearly
// antipodal points), densification of segments and trajectories, and the cutting of long
// trajectories.
// Pole and meridian cases go to the great ellipse; extents and intersections are not here.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_linetype_extent::kHalfPi;
using qo_linetype_extent::kPi;
// A full turn, as qo_delta takes it.
constexpr double kTwoPi = 6.283185307179586;
// Passes of the ordinary inverse iteration; from the pass after kGeodesicEarlyPasses on, a
// longitude leaving [-pi, pi] hands over to the nearly antipodal solutions, as does an iteration
// still moving after its last pass. Vincenty's antipodal method for pairs symmetric about the
// equator runs at most kGeodesicAntipodalPasses passes.
constexpr int kGeodesicMaxPasses = 5001;
constexpr int kGeodesicEarlyPasses = 30;
constexpr int kGeodesicAntipodalPasses = 71;
// Sigma's iteration in the direct problem settles in a few passes for finite input; this cap
// only ends it for NaN input.
constexpr int kGeodesicDirectPassCap = 1000;
// Trajectory set-up: a trajectory shorter than this share of the reference length is one piece.
constexpr double kGeodesicSingleShare = 0.975;
// Most pieces a trajectory may be cut into.
constexpr double kGeodesicMaxPieces = 1e8;

bool at_pole(double lat) {
  return qo_eq(lat, lat >= 0 ? kHalfPi : -kHalfPi);
}

bool is_pm_pi(double x) {
  return qo_eq(x, x >= 0 ? kPi : -kPi);
}

void put(double *p, double v) {
  if (p) *p = v;
}

double cos_exact(double x) {
  return (x == kHalfPi || x == -kHalfPi) ? 0.0 : std::cos(x);
}

// Sine and cosine of one angle in one call: the C library computes both with one argument
// reduction and gives the same values as its sin and cos.
void sin_cos(double x, double *s, double *c) {
  ::sincos(x, s, c);
}

// Vincenty's A and B of u^2.
double vincenty_a(double u2) {
  return 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
}
double vincenty_b(double u2) {
  return u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
}

double delta_sigma(double b, double sin_s, double cos_s, double c2sm) {
  return b * sin_s *
         (c2sm + b / 4 *
                     (cos_s * (2 * c2sm * c2sm - 1) -
                      b / 6 * c2sm * (4 * sin_s * sin_s - 3) * (4 * c2sm * c2sm - 3)));
}

// The short arcs of the direct problem: arcs on the auxiliary sphere up to kShortArc (about
// 318 km on the Earth), on ellipsoids whose B (Vincenty's) is at most kShortArcB, from a start
// point's arc sigma1 = atan2(tan u1, cos alpha1) (see direct_solve). Their sigma passes, and the
// longitude at the end, are worked out mostly without the C library, to the library's bits.
//
// A pass of sigma's iteration gives next = sigma0 + delta_sigma(B, sin sigma, cos sigma,
// cos(2 sigma1 + sigma)), its sines and cosines from the C library. A short-arc pass takes them
// from series instead, without calls: sin and cos of sigma from short_sin_cos, and
// cos(2 sigma1 + sigma) as cos(2 sigma1) cos sigma - sin(2 sigma1) sin sigma, the sine and cosine
// of 2 sigma1 from tan u1 and cos alpha1 (short_arc_double), which leaves sigma1 itself to be
// worked out only when the library is asked after all. It knows how far each of these may lie
// from the C library's own value at the same sigma, taking the library's sines, cosines and
// arc tangents as within a unit of the last place of the true values (their documented bound):
//   sin sigma   0.51 + 1 unit of its last place    (taken as 8e-16 of the value)
//   cos sigma   0.51 + 1 unit                      (taken as 8e-16)
//   cos(2 sigma1 + sigma)  2.8e-15 (taken as kShortArcTurn, a quarter more): 5.6e-16 for the
//     rounding of short_arc_double, twice a unit of sigma1 (up to pi) for the library's arc
//     tangent, half a unit for the series' cosine, two roundings, a unit for the library's
//     cosine, and the rounding of the sum 2 sigma1 + sigma the library is given (up to 2^-53 of
//     2 pi + 0.05).
// With |B| <= kShortArcB, |sigma| <= kShortArc and every cosine within 1.0001 of the unit,
// delta_sigma = B s (c + B/4 (k (2 c^2 - 1) - B/6 c (4 s^2 - 3) (4 c^2 - 3))) moves by at most
// 1.009 |B| per unit of s, 0.0026 |B s| per unit of k and 1.011 |B s| per unit of c, and each of
// its two evaluations (the series' and the library's) rounds by at most 3.5e-16 |B s|. The reach
// of delta_sigma is that sum with a quarter more (kShortArcReach times |B s|, some thirty units
// of delta_sigma's last place); the quarter also holds the rounding of delta_sigma plus and minus
// the reach, half a unit. Rounding is monotone: when sigma0 plus the least and plus the greatest
// value within the reach round to the same number, that is the library's next, bit for bit;
// otherwise (about one pass in eight on the Earth) the pass is made with the library.
//
// The longitude at the end takes cos(2 sigma1 + sigma) likewise, from the library's sine and
// cosine of the final sigma (see short_arc_longitude). Arcs below kShortArcLeast are left to the
// library: they keep every value clear of the subnormal numbers, whose rounding is not relative.
constexpr double kShortArc = 0.05;
constexpr double kShortArcLeast = 1e-200;
constexpr double kShortArcB = 0.01;
constexpr double kShortArcTurn = 3.5e-15;
constexpr double kShortArcReach =
    1.25 * (1.009 * 8e-16 + 0.0026 * 8e-16 + 7e-16) + 1.25 * 1.011 * kShortArcTurn;

// The cosine and sine of twice sigma1 = atan2(t, k) (t = tan u1, k = cos alpha1), within
// 5.6e-16 of the true values (five roundings of the cosine, four of the sine); NaN when t and k
// are both zero.
inline void short_arc_double(double t, double k, double *c2, double *s2) {
  const double h = t * t + k * k;
  *c2 = (k * k - t * t) / h;
  *s2 = 2 * t * k / h;
}

// sin and cos of an arc s, |s| <= kShortArc, by their series to s^9 and s^10 (to s^5 and s^4 for
// arcs up to 2^-9, some 12 km on the Earth): the terms left out are below 10^-19 of the values,
// and the sums lie within 0.51 units of the last place of the true values.
inline void short_sin_cos(double s, double *sn, double *cn) {
  const double z = s * s;
  if (std::fabs(s) <= 0x1p-9) {
    *sn = s + s * z * (-1.0 / 6 + z * (1.0 / 120));
    *cn = 1 + z * (-1.0 / 2 + z * (1.0 / 24));
    return;
  }
  *sn = s + s * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));
  *cn = 1 + z * (-1.0 / 2 +
                 z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800)))));
}

// A short-arc pass (see kShortArc) at sigma: true with the pass's next in *next when the series
// settle its bits. c2 and s2 are those of short_arc_double.
inline bool short_arc_pass(double sigma, double sigma0, double big_b, double c2, double s2,
                           double *next) {
  double ss = 0, cs = 0;
  short_sin_cos(sigma, &ss, &cs);
  const double c2sm = c2 * cs - s2 * ss;
  const double d = delta_sigma(big_b, ss, cs, c2sm);
  const double reach = std::fabs(big_b * ss) * kShortArcReach;
  const double lo = sigma0 + (d - reach), hi = sigma0 + (d + reach);
  if (!(lo == hi)) return false;
  *next = lo;
  return true;
}

// Vincenty's longitude at the end of the direct problem,
//   lon1 + lambda - (1 - c) f sin(alpha) (sigma + c ss (c2sm + c cs (2 c2sm^2 - 1))),
// as direct_solve works it out from the library's cos(2 sigma1 + sigma) = c2sm.
inline double vincenty_longitude(double lon1, double lambda, double c, double f, double sin_a,
                                 double sigma, double ss, double cs, double c2sm) {
  return lon1 + (lambda -
                 (1 - c) * f * sin_a * (sigma + c * ss * (c2sm + c * cs * (2 * c2sm * c2sm - 1))));
}

// The same longitude for a short arc (see kShortArc), with cos(2 sigma1 + sigma) from c2 and s2
// of short_arc_double and the library's ss and cs: true with it in *lon when its bits are
// settled. That cosine lies within kShortArcTurn of the library's (the series' half unit is now
// the library's unit). Down the evaluation, each step moves by its derivative times the
// difference of its argument and by a unit of its own last place, where the two roundings may
// part; the longitude before the last sum lies within `reach` of the library's (a quarter more,
// and another unit for the rounding of lambda - y plus and minus the reach), and the monotone
// last sum settles the bits when both ends of that reach give the same.
// lambda_reach is how far lambda may lie from the library's (0 when it is the library's).
inline bool short_arc_longitude(double lon1, double lambda, double c, double f, double sin_a,
                                double sigma, double ss, double cs, double c2, double s2,
                                double lambda_reach, double *lon) {
  constexpr double kUnit = 2.3e-16;  // a unit of the last place, relative: at most 2^-52
  const double c2sm = c2 * cs - s2 * ss;
  const double i1 = 2 * c2sm * c2sm - 1;
  const double i2 = c * cs * i1;
  const double i3 = c2sm + i2;
  const double i4 = c * ss * i3;
  const double i5 = sigma + i4;
  const double p = (1 - c) * f * sin_a;
  const double y = p * i5;
  const double l = lambda - y;
  // The bound of each step, its values' magnitudes taken with 1% to spare.
  const double d1 = 4.05 * kShortArcTurn + kUnit * 3.05;
  const double d3 = 1.01 * kShortArcTurn + std::fabs(c * cs) * d1 + kUnit * 1.01 * std::fabs(i2) +
                    kUnit * 1.01 * std::fabs(i3);
  const double d5 = std::fabs(c * ss) * d3 + kUnit * 1.01 * (std::fabs(i4) + std::fabs(i5));
  const double dl = std::fabs(p) * d5 + lambda_reach + kUnit * 1.01 * (std::fabs(y) + std::fabs(l));
  const double reach = 1.25 * dl + kUnit * std::fabs(l);
  const double lo = lon1 + (l - reach), hi = lon1 + (l + reach);
  if (!(lo == hi)) return false;
  *lon = lo;
  return true;
}

// The arc tangent of y / x for x > 0 and |y / x| within kShortLambda (the turn of longitude
// round the axis over a short arc, off the poles), by its series to the ninth power: true with
// it in *lambda, which then lies within kShortLambdaReach of the C library's atan2(y, x), as a
// share of itself. The quotient rounds by half a unit of its last place and moves the arc
// tangent by no more; the terms left out stay below half a unit (z^10 / 11 of the value, with
// |z| at most 2^-5), the sum and the rounding of the small terms by about a unit more; the
// library's arc tangent lies within a unit of the true value: some 2.6 units in all, taken as
// 8e-16. Quotients below 2^-400 are left to the library (the powers would lose their bits).
constexpr double kShortLambda = 0x1p-5;
constexpr double kShortLambdaLeast = 0x1p-400;
constexpr double kShortLambdaReach = 8e-16;

inline bool short_arc_lambda(double y, double x, double *lambda) {
  if (!(x > 0)) return false;
  const double z = y / x;
  const double m = std::fabs(z);
  if (!(m <= kShortLambda && m >= kShortLambdaLeast)) return false;
  const double u = z * z;
  *lambda = z + z * u * (-1.0 / 3 + u * (1.0 / 5 + u * (-1.0 / 7 + u * (1.0 / 9))));
  return true;
}

// qo_eq(a, b) past its a == b, with the magnitudes taken by fabs: qo_abs differs from fabs only in
// the sign of a zero, which neither the sums nor the comparison read.
inline bool near_equal(double a, double b) {
  return std::fabs(a - b) <= (1.0 + (std::fabs(a) + std::fabs(b)) * 0.5) * QO_EPS;
}

bool same_bits(double x, double y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// The ellipsoid's constants for the geodesic formulas.
struct Shape {
  double a = 0, e2 = 0, f = 0, b = 0, ep2 = 0;
  Shape() = default;
  Shape(double a_, double e2_)
      : a(a_), e2(e2_), f(1 - std::sqrt(1 - e2_)), b((1 - (1 - std::sqrt(1 - e2_))) * a_),
        ep2(e2_ / (1 - e2_)) {}
};

// The constants of the last ellipsoid a thread asked for: a query measures on one ellipsoid.
const Shape &shape_of(double a, double e2) {
  static thread_local Shape last;
  if (!same_bits(last.a, a) || !same_bits(last.e2, e2) || last.b == 0) last = Shape(a, e2);
  return last;
}

// The reduced latitude of a start point with its cosine (exactly 0 at a pole), sine and
// tangent.
struct Reduced {
  double e2 = 0, lat = 0, u = 0, cu = 0, su = 0, tu = 0;
  bool set = false;
};

// The terms of the last start latitude a thread asked for: a circle or a densified segment
// solves the direct problem many times from one point.
const Reduced &reduced_of(double e2, double lat) {
  static thread_local Reduced last;
  if (!last.set || !same_bits(last.e2, e2) || !same_bits(last.lat, lat)) {
    last.e2 = e2;
    last.lat = lat;
    last.u = qo_phi_to_eta(e2, lat);
    last.cu = cos_exact(last.u);
    last.su = std::sin(last.u);
    last.tu = std::tan(last.u);
    last.set = true;
  }
  return last;
}

// The direct problem past its special cases (an ellipsoid, a start off the poles, an azimuth
// normalised and neither 0 nor +-pi), from the ellipsoid's flattening, minor axis and second
// eccentricity squared and the start's reduced-latitude terms, in three steps: Begin, sigma's
// passes (Pass until it says the iteration ended) and the end point (EndSines, then End). Every
// entry runs these bodies, one problem after the other or two side by side (the same operations
// on each, so the same bits), where the processor overlaps their independent chains of
// operations and library calls.
#define QO_DIRECT_INLINE inline __attribute__((always_inline))
struct Direct {
  double f, b, ep2, cu1, su1, tu1, lon1;
  double sa1 = 0, ca1 = 0;
  // sigma1, worked out when first needed: short arcs mostly do without it.
  double sigma1 = 0;
  bool have_sigma1 = false;
  double sin_a = 0, sin2a = 0, cos2a = 0, big_b = 0, sigma0 = 0;
  double sigma = 0, cs = 0, ss = 0, c2sm = 0;
  bool settled = false;  // the final sigma is the one before
  bool library = false;  // cs, ss and c2sm are the C library's at the sigma before
  bool short_arc = false;
  double c2 = 0, s2 = 0;
  int passes = 0;

  QO_DIRECT_INLINE Direct(double f_, double b_, double ep2_, double cu1_, double su1_, double tu1_,
                          double lon1_)
      : f(f_), b(b_), ep2(ep2_), cu1(cu1_), su1(su1_), tu1(tu1_), lon1(lon1_) {}
  // From a kept start off the poles of an ellipsoid (QoGeodesicStart::general).
  QO_DIRECT_INLINE explicit Direct(const QoGeodesicStart &s)
      : Direct(s.f, s.b, s.ep2, s.cu, s.su, s.tu, s.lon1) {}

  QO_DIRECT_INLINE double TwoSigma1() {
    if (!have_sigma1) {
      sigma1 = std::atan2(tu1, ca1);
      have_sigma1 = true;
    }
    return 2 * sigma1;
  }
  // The sine and cosine of sigma, exact at quarter and half turns as cos_exact gives the cosine.
  static QO_DIRECT_INLINE void SinCosSigma(double x, double *sx, double *cx) {
    sin_cos(x, sx, cx);
    const double turn = std::fabs(x);
    if (turn == kHalfPi) *cx = 0.0;
    if (turn == kPi) *sx = 0.0;
  }

  QO_DIRECT_INLINE void Begin(double dist, double alpha1) {
    sin_cos(alpha1, &sa1, &ca1);
    if (std::fabs(alpha1) == kHalfPi) ca1 = 0.0;  // as cos_exact
    sin_a = sa1 * cu1, sin2a = sin_a * sin_a, cos2a = 1 - sin2a;
    const double uu = ep2 * cos2a;
    const double big_a = vincenty_a(uu);
    big_b = vincenty_b(uu);
    sigma0 = dist / (b * big_a);
    sigma = sigma0;
    // Short arcs (see kShortArc) off zero: sigma stays within a hundredth of sigma0, and no pass
    // gives zero.
    short_arc = std::fabs(sigma0) >= kShortArcLeast && std::fabs(sigma0) <= kShortArc &&
                std::fabs(big_b) <= kShortArcB;
    if (short_arc) short_arc_double(tu1, ca1, &c2, &s2);
  }

  // One pass of sigma's iteration: true when the iteration ended, with the final sigma, or when
  // it has made its last pass.
  QO_DIRECT_INLINE bool Pass() {
    double next = 0;
    library = !(short_arc && std::fabs(sigma) <= kShortArc &&
                short_arc_pass(sigma, sigma0, big_b, c2, s2, &next));
    if (library) {
      SinCosSigma(sigma, &ss, &cs);
      c2sm = std::cos(TwoSigma1() + sigma);
      next = sigma0 + delta_sigma(big_b, ss, cs, c2sm);
    }
    if (next == sigma || near_equal(sigma, next) || std::isnan(next)) {
      settled = next == sigma;
      sigma = next;
      return true;
    }
    sigma = next;
    return ++passes >= kGeodesicDirectPassCap;
  }

  // cs, ss and c2sm of the final sigma: c2sm only for the longitude, and for a short arc only
  // when its bits are in doubt.
  QO_DIRECT_INLINE void EndSines() {
    if (!(settled && library)) SinCosSigma(sigma, &ss, &cs);
  }

  QO_DIRECT_INLINE void End(double *lon2, double *lat2) {
    const bool final_known = settled && library;
    if (lon2) {
      const double ly = ss * sa1, lx = cu1 * cs - su1 * ss * ca1;
      double c = f / 16 * cos2a * (4 + f * (4 - 3 * cos2a));
      double lon = 0;
      // A short arc's longitude takes lambda from its series first, and the library's arc
      // tangent only where that leaves the longitude's bits in doubt.
      double lambda = 0;
      const bool series = !final_known && short_arc && short_arc_lambda(ly, lx, &lambda) &&
                          short_arc_longitude(lon1, lambda, c, f, sin_a, sigma, ss, cs, c2, s2,
                                              1.01 * kShortLambdaReach * std::fabs(lambda), &lon);
      if (!series) lambda = std::atan2(ly, lx);
      if (!series &&
          (final_known || !short_arc ||
           !short_arc_longitude(lon1, lambda, c, f, sin_a, sigma, ss, cs, c2, s2, 0.0, &lon))) {
        if (!final_known) c2sm = std::cos(TwoSigma1() + sigma);
        lon = vincenty_longitude(lon1, lambda, c, f, sin_a, sigma, ss, cs, c2sm);
      }
      // qo_delta leaves a longitude in [-pi, pi] as it is: the common one passes without a call.
      *lon2 = lon >= -kPi && lon <= kPi ? lon : qo_delta(lon);
    }
    if (lat2) {
      double x = su1 * ss - cu1 * cs * ca1;
      *lat2 = std::atan2(su1 * cs + cu1 * ss * ca1, (1 - f) * std::sqrt(sin2a + x * x));
    }
  }
};

QO_DIRECT_INLINE void direct_solve(Direct d, double dist, double alpha1, double *lon2,
                                   double *lat2) {
  d.Begin(dist, alpha1);
  while (!d.Pass()) {
  }
  d.EndSines();
  d.End(lon2, lat2);
}
#undef QO_DIRECT_INLINE

// Nearly antipodal points, where Vincenty's iteration on the longitude does not settle: the
// inverse problem solved by bisection on the start azimuth. The points are first put in the
// order and hemisphere where the longitude reached along the geodesic grows with that azimuth
// (the first point the farther from the equator, on its south side, the longitude difference
// non-negative): leaving at azimuth alpha1 the geodesic meets the second point's reduced
// latitude where it runs north again, and the longitude difference there, from the auxiliary
// sphere and Vincenty's correction, rises from 0 (alpha1 = 0) to pi (alpha1 = pi). The length
// follows from Vincenty's series, as in the ordinary case.
void antipodal_solve(const Shape &g, double u1, double u2, double dlam, double *dist, double *az12,
                     double *az21) {
  const double f = g.f;
  const bool swap = std::fabs(u1) < std::fabs(u2);
  if (swap) std::swap(u1, u2);
  const bool north = u1 > 0;
  if (north) {
    u1 = -u1;
    u2 = -u2;
  }
  const bool west = (dlam < 0) != swap;
  const double target = std::fabs(dlam);
  const double sb1 = std::sin(u1), cb1 = std::cos(u1), sb2 = std::sin(u2), cb2 = std::cos(u2);
  // The longitude difference reached from azimuth alpha1, with the arc, cos^2 of the azimuth
  // at the equator, cos(2 sigma_m) and the forward azimuth at the second point.
  double sigma = 0, cos2a = 0, c2sm = 0, alpha2 = 0;
  auto reach = [&](double alpha1) {
    const double sa1 = std::sin(alpha1), ca1 = std::cos(alpha1);
    const double sa0 = sa1 * cb1;
    cos2a = 1 - sa0 * sa0;
    const double ca2cb2 =
        std::sqrt(std::max(0.0, ca1 * ca1 * cb1 * cb1 + (cb2 - cb1) * (cb2 + cb1)));
    const double s1 = std::atan2(sb1, ca1 * cb1), w1 = std::atan2(sa0 * sb1, ca1 * cb1);
    const double s2 = std::atan2(sb2, ca2cb2), w2 = std::atan2(sa0 * sb2, ca2cb2);
    sigma = std::atan2(std::max(0.0, std::sin(s2 - s1)), std::cos(s2 - s1));
    const double omega = std::atan2(std::max(0.0, std::sin(w2 - w1)), std::cos(w2 - w1));
    c2sm = std::cos(s1 + s2);
    alpha2 = std::atan2(sa0, ca2cb2);
    const double c = f / 16 * cos2a * (4 + f * (4 - 3 * cos2a));
    return omega -
           (1 - c) * f * sa0 *
               (sigma + c * std::sin(sigma) * (c2sm + c * std::cos(sigma) * (2 * c2sm * c2sm - 1)));
  };
  double lo = 0, hi = kPi;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    if (!(mid > lo && mid < hi)) break;
    if (reach(mid) < target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double alpha1 = (lo + hi) / 2;
  reach(alpha1);
  const double uu = g.ep2 * cos2a;
  const double big_a = vincenty_a(uu), big_b = vincenty_b(uu);
  put(dist, g.b * big_a * (sigma - delta_sigma(big_b, std::sin(sigma), std::cos(sigma), c2sm)));
  // Forward azimuths at both ends, back in the caller's order and hemisphere.
  double f1 = alpha1, f2 = alpha2;
  if (north) {
    f1 = kPi - f1;
    f2 = kPi - f2;
  }
  if (swap) {
    const double t = f1;
    f1 = f2 + kPi;
    f2 = t + kPi;
  }
  if (west) {
    f1 = -f1;
    f2 = -f2;
  }
  put(az12, qo_delta(f1));
  put(az21, qo_delta(f2 + kPi));
}

}  // namespace

void qo_geodesic_distance(double *dist, double *az12, double *az21, double a, double e2,
                          double lon1, double lat1, double lon2, double lat2) {
  if (!dist && !az12 && !az21) return;
  if (qo_sphere(e2)) {
    qo_great_circle_distance(dist, az12, az21, a, lon1, lat1, lon2, lat2);
    return;
  }
  double dlam = qo_delta(lon2 - lon1);
  if (qo_eq(lat1, lat2) && (qo_zero(dlam) || at_pole(lat1))) {
    put(dist, 0);
    put(az12, 0);
    put(az21, 0);
    return;
  }
  bool symmetric = false;
  if (qo_eq(lat1, -lat2)) {
    if (at_pole(lat1)) {
      double toward = qo_delta(kPi - qo_delta(lon2));
      double along = qo_delta(lon2);
      put(dist, 2 * qo_q90(a, e2));
      put(az12, lat1 > 0 ? toward : along);
      put(az21, lat1 > 0 ? along : toward);
      return;
    }
    if (is_pm_pi(dlam)) {
      put(dist, 2 * qo_q90(a, e2));
      put(az12, 0);
      put(az21, 0);
      return;
    }
    symmetric = true;
  } else if (at_pole(lat1) || at_pole(lat2) || qo_zero(dlam) || is_pm_pi(dlam)) {
    qo_great_elliptic_distance(dist, az12, az21, a, e2, lon1, lat1, lon2, lat2);
    return;
  }

  const Shape &g = shape_of(a, e2);
  const double f = g.f;
  double u1 = qo_phi_to_eta(e2, lat1), u2 = qo_phi_to_eta(e2, lat2);
  double cu1 = cos_exact(u1), su1 = std::sin(u1);
  double cu2 = cos_exact(u2), su2 = std::sin(u2);

  // Ordinary iteration on the longitude on the auxiliary sphere.
  double lambda = dlam;
  double sin_s = 0, cos_s = 0, sigma = 0, cos2a = 0, c2sm = 0, cl = 0, sl = 0;
  bool antipodal = false;
  // The sine and cosine of lambda: of dlam first, then those of each pass's new lambda, which
  // the pass works out for the azimuths anyway.
  double sinl = 0, cosl = 0;
  sin_cos(lambda, &sinl, &cosl);
  for (int k = 0;;) {
    double t1 = cu2 * sinl, t2 = cu1 * su2 - su1 * cu2 * cosl;
    sin_s = std::sqrt(t1 * t1 + t2 * t2);
    cos_s = su1 * su2 + cu1 * cu2 * cosl;
    sigma = std::atan2(sin_s, cos_s);
    if (sin_s == 0) {
      antipodal = true;
      break;
    }
    double sin_a = cu1 * cu2 * sinl / sin_s;
    double ca = std::cos(std::asin(sin_a));
    cos2a = ca * ca;
    c2sm = cos_s - 2 * su1 * su2 / cos2a;
    double c = f / 16 * cos2a * (4 + f * (4 - 3 * cos2a));
    double next = dlam + (1 - c) * f * sin_a *
                             (sigma + c * sin_s * (c2sm + c * cos_s * (2 * c2sm * c2sm - 1)));
    ++k;
    if ((next < -kPi || next > kPi) && k > kGeodesicEarlyPasses) {
      antipodal = true;
      break;
    }
    sin_cos(next, &sl, &cl);
    if (k == kGeodesicMaxPasses &&
        !(next == lambda || near_equal(lambda, next) || std::isnan(next))) {
      // Still moving after every pass: nearly antipodal points.
      antipodal = true;
      break;
    }
    if (k == kGeodesicMaxPasses || next == lambda || near_equal(lambda, next) || std::isnan(next)) {
      break;
    }
    lambda = next;
    sinl = sl;
    cosl = cl;
  }

  if (!antipodal) {
    double uu = g.ep2 * cos2a;
    double big_a = vincenty_a(uu), big_b = vincenty_b(uu);
    put(dist, g.b * big_a * (sigma - delta_sigma(big_b, sin_s, cos_s, c2sm)));
    put(az12, std::atan2(cu2 * sl, cu1 * su2 - su1 * cu2 * cl));
    put(az21, qo_delta(std::atan2(cu1 * sl, cu1 * su2 * cl - su1 * cu2) + kPi));
    return;
  }

  if (!symmetric) {
    antipodal_solve(g, u1, u2, dlam, dist, az12, az21);
    return;
  }

  // Vincenty's iteration on sin(alpha) for nearly antipodal points symmetric about the equator.
  cos_s = su1 * su2 - cu1 * cu2;
  sigma = std::acos(cos_s);
  sin_s = std::sin(sigma);
  lambda = dlam >= 0 ? kPi : -kPi;
  double cos_a = 1, prev = 0, s = 0, t = 0;
  bool far = dlam >= 0 ? dlam > kHalfPi : dlam < -kHalfPi;
  for (int k = 0; k < kGeodesicAntipodalPasses; ++k) {
    double c2 = cos_a * cos_a;
    double e1 = f * c2 * (1 + f + f * f);
    double e2_ = c2 * c2 * f * f * (1 + 2.25 * f);
    double e3 = f * f * f * c2 * c2 * c2;
    double dd = 1 - e1 / 4 + 3 * e2_ / 16 - 25 * e3 / 128;
    s = qo_delta(kPi - dlam) / (f * kPi * dd);
    double sin_l = s * sin_s / (cu1 * cu2);
    lambda = far ? (sin_l >= 0 ? kPi : -kPi) - std::asin(sin_l) : std::asin(sin_l);
    t = cu1 * su2 - su1 * cu2 * std::cos(lambda);
    double tt = cu2 * sin_l;
    sin_s = std::sqrt(tt * tt + t * t);
    cos_a = std::cos(std::asin(s));
    if (s == prev || qo_eq(prev, s)) break;
    prev = s;
  }

  // The length does not depend on the latitudes.
  put(dist, g.b * kPi * vincenty_a(g.ep2 * cos_a * cos_a));
  if (!az12 && !az21) return;

  double f12, f21;
  if (qo_zero(lat1) && qo_zero(lat2)) {
    double w = std::acos(std::sqrt(1 - s * s));
    f12 = dlam >= 0 ? w : -w;
    f21 = -f12;
  } else {
    double q1 = s / cu1, q2 = s / cu2;
    double sl2 = std::sin(lambda / 2);
    double c1 = std::sqrt(1 - q1 * q1), c2 = std::sqrt(1 - q2 * q2);
    f12 = std::atan2(q1, t < 0 ? -c1 : c1);
    double back = std::sin(u2 - u1) - 2 * cu1 * su2 * sl2 * sl2;
    f21 = qo_delta(std::atan2(q2, back < 0 ? -c2 : c2) + kPi);
  }
  if (std::fabs(qo_delta(lon1 - lon2)) > kPi * (1 - f * std::cos(lat1))) {
    // Far apart in longitude the start azimuth must lead into the second point's hemisphere.
    bool reflect = (lat1 > 0 && std::fabs(f12) < kHalfPi) || (lat1 < 0 && std::fabs(f12) > kHalfPi);
    if (reflect) f12 = f12 >= 0 ? kPi - f12 : -kPi - f12;
    if (!qo_zero(lat1)) {
      double a12 = std::fabs(f12), a21 = std::fabs(f21);
      if ((a12 < kHalfPi && a21 > kHalfPi) || (a12 > kHalfPi && a21 < kHalfPi) ||
          (a12 == kHalfPi && a21 != kHalfPi)) {
        f21 = f21 > 0 ? kPi - f21 : -kPi - f21;
      }
    }
  }
  put(az12, f12);
  put(az21, f21);
}

void qo_geodesic_coordinate(double *lon2, double *lat2, double a, double e2, double lon1,
                            double lat1, double dist, double az) {
  if (!lon2 && !lat2) return;
  if (qo_sphere(e2)) {
    qo_great_circle_coordinate(lon2, lat2, a, lon1, lat1, dist, az);
    return;
  }
  double alpha1 = qo_delta(az);
  if (at_pole(lat1) || qo_zero(alpha1) || is_pm_pi(alpha1)) {
    qo_great_elliptic_coordinate(lon2, lat2, a, e2, lon1, lat1, dist, alpha1);
    return;
  }
  const Shape &g = shape_of(a, e2);
  const Reduced &start = reduced_of(e2, lat1);
  direct_solve(Direct(g.f, g.b, g.ep2, start.cu, start.su, start.tu, lon1), dist, alpha1, lon2,
               lat2);
}

void qo_geodesic_start(QoGeodesicStart *start, double a, double e2, double lon1, double lat1) {
  start->a = a;
  start->e2 = e2;
  start->lon1 = lon1;
  start->lat1 = lat1;
  start->general = !qo_sphere(e2) && !at_pole(lat1);
  start->f = start->b = start->ep2 = start->cu = start->su = start->tu = 0;
  if (!start->general) return;
  const Shape &g = shape_of(a, e2);
  start->f = g.f;
  start->b = g.b;
  start->ep2 = g.ep2;
  const Reduced &r = reduced_of(e2, lat1);
  start->cu = r.cu;
  start->su = r.su;
  start->tu = r.tu;
}

namespace {

// The azimuth of a direct problem from a start off the poles of an ellipsoid, normalised into
// *alpha1: false when it goes along the meridian (to the great ellipse).
// qo_delta leaves an azimuth in [-pi, pi] as it is and moves one within a turn of it by a
// turn (the azimuths of half circles reach past -pi), and only an azimuth within 2^-48 of 0 or
// of +-pi goes along the meridian: the common azimuth passes without calls.
// Below a turn (a half circle's azimuths reach -2.5 pi) qo_delta's remainder by a turn is the
// azimuth plus a turn, exactly (so the rounded sum is that remainder), but for -2 pi itself,
// whose remainder is a negative zero.
inline bool off_meridian(double az, double *alpha1) {
  double alpha = az;
  if (!(az >= -kPi && az <= kPi)) {
    if (az > -kTwoPi && az < kTwoPi) {
      alpha = az < 0 ? az + kTwoPi : az - kTwoPi;
    } else if (az < -kTwoPi && az > -2 * kTwoPi) {
      alpha = az + kTwoPi;
      if (!(alpha >= -kPi)) alpha += kTwoPi;
    } else {
      alpha = qo_delta(az);
    }
  }
  *alpha1 = alpha;
  const double turn = std::fabs(alpha);
  return !((turn < 0.5 || turn > 3.0) &&
           (qo_zero(alpha) || qo_eq(alpha, alpha >= 0 ? kPi : -kPi)));
}

}  // namespace

void qo_geodesic_start_coordinate(double *lon2, double *lat2, const QoGeodesicStart *from,
                                  double dist, double az) {
  if (!lon2 && !lat2) return;
  const QoGeodesicStart &start = *from;
  if (!start.general) {
    qo_geodesic_coordinate(lon2, lat2, start.a, start.e2, start.lon1, start.lat1, dist, az);
    return;
  }
  double alpha1 = az;
  if (!off_meridian(az, &alpha1)) {
    qo_great_elliptic_coordinate(lon2, lat2, start.a, start.e2, start.lon1, start.lat1, dist,
                                 alpha1);
    return;
  }
  direct_solve(Direct(start), dist, alpha1, lon2, lat2);
}

void qo_geodesic_start_coordinate_pair(double *lon2, double *lat2,
                                       const QoGeodesicStart *const from[2], const double dist[2],
                                       const double az[2]) {
  double alpha[2] = {az[0], az[1]};
  if (!from[0]->general || !from[1]->general || !off_meridian(az[0], &alpha[0]) ||
      !off_meridian(az[1], &alpha[1])) {
    for (int k = 0; k < 2; ++k)
      qo_geodesic_start_coordinate(&lon2[k], &lat2[k], from[k], dist[k], az[k]);
    return;
  }
  Direct p(*from[0]), q(*from[1]);
  p.Begin(dist[0], alpha[0]);
  q.Begin(dist[1], alpha[1]);
  bool p_done = false, q_done = false;
  while (!(p_done && q_done)) {
    if (!p_done) p_done = p.Pass();
    if (!q_done) q_done = q.Pass();
  }
  p.EndSines();
  q.EndSines();
  p.End(&lon2[0], &lat2[0]);
  q.End(&lon2[1], &lat2[1]);
}

int qo_geodesic_densify_segment_center(double *points, int maxcount, double a, double e2,
                                       double lon1, double lat1, double lon2, double lat2,
                                       double step, double center) {
  return qo_linetype_densify::segment(qo_geodesic_distance, qo_geodesic_coordinate, points,
                                      maxcount, a, e2, lon1, lat1, lon2, lat2, step, center);
}

int qo_geodesic_densify_segment(double *points, int maxcount, double a, double e2, double lon1,
                                double lat1, double lon2, double lat2, double step) {
  return qo_geodesic_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2, step,
                                            0.0);
}

int qo_geodesic_densify_trajectory_center(double *points, int maxcount, double a, double e2,
                                          double lon1, double lat1, double dist, double az,
                                          double step, double center) {
  return qo_linetype_densify::trajectory(qo_geodesic_coordinate, points, maxcount, a, e2, lon1,
                                         lat1, dist, az, step, center);
}

int qo_geodesic_densify_trajectory(double *points, int maxcount, double a, double e2, double lon1,
                                   double lat1, double dist, double az, double step) {
  return qo_geodesic_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az, step,
                                               0.0);
}

double *qo_geodesic_trajectory_segment_setup(int *count, double *length, double a, double e2,
                                             double lon1, double lat1, double dist, double az) {
  if (!count) return nullptr;
  *count = 0;
  double alpha = qo_delta(az);
  put(length, std::fabs(dist));

  int n = 1;
  double d = std::fabs(dist), half = 0;
  if (qo_zero(dist)) {
    put(length, 0);
  } else {
    bool negative = dist < 0;
    double ref;
    if (at_pole(lat1)) {
      if (negative) {
        lon1 = qo_delta(lon1 + kPi);
        alpha = qo_delta(alpha + kPi);
      }
      ref = 2 * qo_q90(a, e2);
    } else if (qo_zero(alpha) || is_pm_pi(alpha)) {
      if (negative) alpha = qo_zero(alpha) ? kPi : 0.0;
      ref = 2 * qo_q90(a, e2);
    } else {
      bool equator = qo_zero(lat1);
      bool along_equator = equator && qo_eq(alpha, alpha >= 0 ? kHalfPi : -kHalfPi);
      if (negative) alpha = along_equator ? -alpha : qo_delta(alpha + kPi);
      if (along_equator) {
        ref = std::sqrt(1 - e2) * kPi * a;
      } else {
        // Half the length of the closed geodesic line through the start in this direction.
        double k = std::sin(alpha) * (equator ? 1.0 : std::cos(lat1));
        double w = std::sqrt(1 - e2 * k * k);
        double big_e = e2 * (1 - k * k) / (w * w);
        ref = (1 - e2) * a / w * qo_elliptic3(big_e, kPi, big_e);
      }
    }
    if (qo_sphere(e2)) ref = kPi * a;
    half = ref / 2;
    if (kGeodesicSingleShare * ref > d) {
      n = 2;
    } else {
      double m = std::ceil(d / half);
      // More pieces than an int counts (or a NaN length) is refused like a failed allocation.
      if (!(m < kGeodesicMaxPieces)) return nullptr;
      n = static_cast<int>(m) + 1;
    }
  }

  // The work list: one record per vertex (longitude, latitude, length of the step leading to
  // it, distance from the start).
  const std::size_t records = static_cast<std::size_t>(n);
  auto *work = static_cast<double *>(qo_allocate_rtn(records * 4 * sizeof(double), 0, 0));
  if (!work) return nullptr;
  work[0] = lon1;
  work[1] = lat1;
  work[2] = 0;
  work[3] = 0;
  for (int i = 1; i < n; ++i) {
    double at = i == n - 1 ? d : i * half;
    double *v = work + 4 * i;
    qo_geodesic_coordinate(&v[0], &v[1], a, e2, lon1, lat1, at, alpha);
    v[2] = at - v[-1];
    v[3] = at;
  }
  auto *out = static_cast<double *>(qo_allocate_rtn(records * 2 * sizeof(double), 0, 0));
  if (out) {
    for (std::size_t i = 0; i < records; ++i) {
      out[2 * i] = work[4 * i];
      out[2 * i + 1] = work[4 * i + 1];
    }
    *count = n;
  }
  qo_deallocate_rtn(work, 0, 0);
  return out;
}

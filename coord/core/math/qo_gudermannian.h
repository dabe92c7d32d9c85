/* The Gudermannian gd(w) = 2 atan(e^w) - pi/2 = pi/2 - 2 atan(e^-w): the latitude on the sphere
 * whose isometric latitude is w, the last step of the inverse normal-aspect Mercator.
 *
 * For |w| < 4 (latitudes within 87.9 degrees) it is a piecewise polynomial: the odd series of gd
 * about 0 below 3/32, then piece k for w within 1/32 of k/16, a polynomial of degree 8 about k/16
 * (the Taylor series economized) with its constant term held in two doubles
 * (tools/gen_gudermannian.py writes the coefficients). Within 0.8 units in the last
 * place of the exact value, in plain double arithmetic; the closed form loses up to ~3,700 units
 * near the equator (2.2e-16 radians, from the cancellation in pi/2 - 2 atan(e^-w)). Farther out
 * and for a NaN, the closed form through the C library. */
#ifndef STGEOM_QO_GUDERMANNIAN_H
#define STGEOM_QO_GUDERMANNIAN_H

#include <cmath>
#include <cstdint>
#include <numbers>

namespace qo_gudermannian_tables {

inline constexpr int kSteps = 16;    // pieces a unit of w
inline constexpr int kHalf = 64;     // pieces -kHalf..kHalf
inline constexpr double kReach = 4;  // the pieces serve |w| below this
inline constexpr int kDegree = 8;
inline constexpr double kOddReach = 3.0 / 32;  // below it, the odd series about 0
inline constexpr int kOddTerms = 6;            // its coefficients of w^3 .. w^13

struct Piece {
  double middle, hi, lo;  // c, and the constant term hi + lo
  double c[kDegree];      // coefficients of t, t^2, ... (t = w - c)
};

extern const Piece kPieces[2 * kHalf + 1];  // piece k at index k + kHalf (-1..1 unused)
extern const double kOdd[kOddTerms];
static_assert(kReach < (kHalf + 0.5) / kSteps);

}  // namespace qo_gudermannian_tables

/* pi/2 - 2 atan(e^-w) through the C library: the form for |w| >= 4 and a NaN. */
inline double qo_gudermannian_closed(double w) {
  return std::numbers::pi / 2.0 - 2.0 * std::atan(std::exp(-w));
}

inline double qo_gudermannian(double w) {
  namespace t = qo_gudermannian_tables;
  const double a = std::fabs(w);
  if (!(a < t::kReach)) return qo_gudermannian_closed(w);
  if (a < t::kOddReach) {
    // w + w^3 (k0 + w^2 (k1 + ...)): the pieces about +-1/16 would add a tail as large as the
    // result to a constant twice its size.
    const double w2 = w * w;
    double p = t::kOdd[t::kOddTerms - 1];
#pragma GCC unroll 16
    for (int k = t::kOddTerms - 2; k >= 0; --k) p = p * w2 + t::kOdd[k];
    return w + w * (w2 * p);
  }
  // The nearest piece: w * 16 + 64.5 is positive here, so the conversion rounds it down.
  const t::Piece &piece = t::kPieces[static_cast<int64_t>(w * t::kSteps + (t::kHalf + 0.5))];
  const double d = w - piece.middle;  // exact: within 1/32 of a multiple of 1/16
  double p = piece.c[t::kDegree - 1];
#pragma GCC unroll 16
  for (int k = t::kDegree - 2; k >= 0; --k) p = p * d + piece.c[k];
  return piece.hi + (piece.lo + d * p);
}

#endif

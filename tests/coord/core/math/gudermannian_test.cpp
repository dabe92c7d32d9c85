// Tests of the Gudermannian's piecewise polynomial: its error against an extended-precision
// reference over the pieces, their seams and the smallest arguments, the closed form beyond the
// pieces and at the special values, and the committed coefficients against their generator.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/math/qo_gudermannian.h"
#include "generator_output.h"
#include "splitmix_rng.h"

namespace gudermannian_test {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// gd(w) = atan(sinh w) in long double (64-bit significand): no cancellation at any w, so its
// error is a few units of 2^-64 relative, a hundredth of a unit in the last place of a double.
long double Reference(double w) {
  return std::atan(std::sinh(static_cast<long double>(w)));
}

// The error of got in units in the last place of the double nearest the reference.
double UlpError(double got, double w) {
  const long double exact = Reference(w);
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

// Arguments over the pieces and past them: uniform, each seam between two pieces ((k + 1/2) / 16)
// and a few steps either side of it, the middles, and magnitudes down to the subnormals.
std::vector<double> Arguments() {
  std::vector<double> out;
  test_rng::SplitMix rng{2026};
  for (int i = 0; i < 200000; ++i) out.push_back(rng.In(-4.25, 4.25));
  for (int k = -65; k <= 64; ++k) {
    for (const double base : {(k + 0.5) / 16, k / 16.0}) {
      double up = base, down = base;
      for (int s = 0; s < 4; ++s) {
        out.push_back(up);
        out.push_back(down);
        up = std::nextafter(up, INFINITY);
        down = std::nextafter(down, -INFINITY);
      }
    }
  }
  for (double m = 0.03; m > 1e-310; m /= 7.3) {
    out.push_back(m);
    out.push_back(-m * 1.37);
  }
  return out;
}

TEST(Gudermannian, WithinAUnitInTheLastPlace) {
  double worst = 0, worst_at = 0;
  for (const double w : Arguments()) {
    if (!(std::fabs(w) < qo_gudermannian_tables::kReach)) continue;
    const double e = UlpError(qo_gudermannian(w), w);
    if (e > worst) worst = e, worst_at = w;
  }
  EXPECT_LE(worst, 0.8) << "at w = " << worst_at;
}

// The closed form it replaces, for scale: within the pieces it is never closer than the
// polynomial by more than a unit, and near the equator it is thousands of units off.
TEST(Gudermannian, NoWorseThanTheClosedForm) {
  double closed_worst = 0;
  for (const double w : Arguments()) {
    if (!(std::fabs(w) < qo_gudermannian_tables::kReach)) continue;
    const double poly = UlpError(qo_gudermannian(w), w);
    const double closed = UlpError(qo_gudermannian_closed(w), w);
    EXPECT_LE(poly, closed + 1.0) << w;
    closed_worst = std::max(closed_worst, closed);
  }
  EXPECT_GT(closed_worst, 1000.0);
}

TEST(Gudermannian, ClosedFormBeyondThePiecesAndAtSpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double w : {4.0, -4.0, 4.5, -7.25, 38.0, -38.0, 800.0, -800.0}) {
    EXPECT_EQ(qo_gudermannian(w), qo_gudermannian_closed(w)) << w;
    EXPECT_LE(UlpError(qo_gudermannian(w), w), 2.0) << w;  // the closed form's own error there
  }
  EXPECT_EQ(qo_gudermannian(inf), kHalfPi);
  EXPECT_EQ(qo_gudermannian(-inf), -kHalfPi);
  EXPECT_TRUE(std::isnan(qo_gudermannian(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(qo_gudermannian(0.0), 0.0);
  // Across the end of the pieces the two forms meet within a unit or two.
  const double below = std::nextafter(4.0, 0.0);
  EXPECT_LE(std::fabs(qo_gudermannian(below) - qo_gudermannian(4.0)),
            4 * (std::nextafter(kHalfPi, 0.0) - std::nextafter(std::nextafter(kHalfPi, 0.0), 0.0)));
  // Small arguments come back as themselves (gd(w) = w - w^3/6 + ...).
  for (const double w : {1e-9, -3e-12, 1e-200, 4.9e-324}) EXPECT_EQ(qo_gudermannian(w), w) << w;
}

// The committed coefficients are what the generator writes.
TEST(Gudermannian, CommittedDataMatchesGenerator) {
  test_generated::ExpectCommittedMatchesGenerator("gen_gudermannian.py",
                                                  "coord/core/math/qo_gudermannian_data.cpp");
}

}  // namespace

}  // namespace gudermannian_test

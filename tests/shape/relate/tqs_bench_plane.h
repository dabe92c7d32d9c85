/* Test helper: shapes on the plane of the benchmarks (false origin -100000, 10^6 units a metre,
 * coordinates written with three decimals), verified as stored values are. */
#ifndef STGEOM_TESTS_TQS_BENCH_PLANE_H
#define STGEOM_TESTS_TQS_BENCH_PLANE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "shape/relate/tqs_verify.h"
#include "tqs_shape_maker.h"

namespace tqs_test::bench_plane {

constexpr double kFalse = -100000.0;
constexpr double kUnits = 1e6;

// A coordinate in metres on the grid, rounded to the millimetre.
inline int64_t Grid(double v) {
  return static_cast<int64_t>(std::llround((v - kFalse) * 1000.0)) * 1000;
}

// A shape of the plane from its points, which must verify.
inline ShapePtr Verified(const std::vector<TqSimpleIntPoint> &points,
                         int16_t entity = TQ_ENTITY_AREA) {
  ShapePtr s = MakeShape(entity, points, kUnits, {}, {}, kFalse, kFalse);
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  return s;
}

// The area of a counter-clockwise polygon of n points on a circle, the first at angle 0.
inline ShapePtr Circle(double cx, double cy, double r, int n) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    ring.push_back({Grid(cx + r * std::cos(a)), Grid(cy + r * std::sin(a))});
  }
  ring.push_back(ring.front());
  return Verified(ring);
}

// A closed ring through points given in metres.
inline std::vector<TqSimpleIntPoint> Ring(std::initializer_list<std::pair<double, double>> pts) {
  std::vector<TqSimpleIntPoint> ring;
  for (const auto &[x, y] : pts) ring.push_back({Grid(x), Grid(y)});
  ring.push_back(ring.front());
  return ring;
}

}  // namespace tqs_test::bench_plane

#endif

/* Test helpers of the geodesic buffer's tests: shapes on WGS 84 in degrees (1e9 units a degree,
 * false origin at -400 degrees) and the ellipsoid's constants. */
#ifndef STGEOM_TESTS_GEOBUFFER_SUPPORT_H
#define STGEOM_TESTS_GEOBUFFER_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "shape/model/tq_measure.h"

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_shape_maker.h"

namespace geobuffer_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kDeg = 0.0174532925199433;

// An empty shape on WGS 84 in degrees, to be generated into.
inline tqs_test::ShapePtr Empty() {
  tqs_test::ShapePtr s = tqs_test::MakeShape(TQ_ENTITY_NIL, {}, kUnits, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, tqs_test::kWgs84), 0);
  return s;
}

// The geodesic length of a line's segments on WGS 84, in metres (points in degrees).
inline double Length(const std::vector<TqSimplePoint> &pts) {
  double sum = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    double d = 0;
    qo_geodetic_distance(&d, nullptr, nullptr, 0, kA, kF * (2 - kF), pts[i - 1].x * kDeg,
                         pts[i - 1].y * kDeg, pts[i].x * kDeg, pts[i].y * kDeg);
    sum += d;
  }
  return sum;
}

// Where a union order or a band's outline changes, the results may keep their region but not
// their bytes: with STGEOM_GUARD_DUMP=FILE the guards write every result's case, index, status,
// area and points there, to compare the regions of two builds.
inline FILE *DumpFile() {
  static FILE *f = [] {
    const char *v = std::getenv("STGEOM_GUARD_DUMP");
    return v != nullptr && v[0] != 0 ? std::fopen(v, "w") : nullptr;
  }();
  return f;
}

inline void DumpResult(const char *name, int i, int status, const TqShape *out) {
  FILE *f = DumpFile();
  if (f == nullptr) return;
  if (status != 0) {
    std::fprintf(f, "%s %d %d 0 0\n", name, i, status);
    return;
  }
  std::fprintf(f, "%s %d %d %.17g %d\n", name, i, status, S_ShapeSafeGetArea(out),
               out->num_points);
  for (int32_t k = 0; k < out->num_points; ++k)
    std::fprintf(f, "%lld %lld\n", static_cast<long long>(out->points[k].x),
                 static_cast<long long>(out->points[k].y));
}

}  // namespace geobuffer_test

#endif

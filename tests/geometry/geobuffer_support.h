/* Test helpers of the geodesic buffer's tests: shapes on WGS 84 in degrees (1e9 units a degree,
 * false origin at -400 degrees), the ellipsoid's constants, and the digest of a guard's results. */
#ifndef STGEOM_TESTS_GEOBUFFER_SUPPORT_H
#define STGEOM_TESTS_GEOBUFFER_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_geobuffer.h"
#include "shape/model/tq_measure.h"

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_guard_support.h"
#include "shape/relate/tqs_overlay.h"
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

// Degrees on the grid, first rounded to multiples of 1 / scale degree as a text gives them.
inline TqSimpleIntPoint OnGrid(double lon, double lat, double scale) {
  auto grid = [scale](double v) {
    return static_cast<int64_t>(std::llround((std::round(v * scale) / scale + 400) * kUnits));
  };
  return TqSimpleIntPoint{grid(lon), grid(lat)};
}

// A shape of the given kind and grid points on WGS 84 in degrees.
inline tqs_test::ShapePtr OnWgs84(int16_t entity, const std::vector<TqSimpleIntPoint> &pts) {
  tqs_test::ShapePtr s = tqs_test::MakeShape(entity, pts, kUnits, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, tqs_test::kWgs84), 0);
  return s;
}

// The buffer's arguments on WGS 84, the angular unit as the system's definition gives it.
inline TqsGeodesicBufferArgs Wgs84Args(double distance, int vertices) {
  return TqsGeodesicBufferArgs{distance, vertices, kA, kF, kF * (2 - kF), kDeg};
}

// Whether STGEOM_GUARD_PRINT=1 asks the guards to print their checksums.
inline bool GuardPrint() {
  const char *v = std::getenv("STGEOM_GUARD_PRINT");
  return v != nullptr && v[0] == '1';
}

// The checksum of a guard case's buffers in turn: each status, and each result made with its
// stored points, area and envelope.
struct GuardDigest {
  tqs_test::ShapeDigest d;
  int failed = 0;
  int64_t points = 0;

  void Buffer(const char *name, int i, TqShape *in, const TqsGeodesicBufferArgs &args) {
    tqs_test::ShapePtr out = tqs_test::MakeEmpty(kUnits);
    const int status = TqsShapeGeodesicBuffer(in, out.get(), args);
    d.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
    if (status == 0) {
      EXPECT_EQ(TqShapeTest(out.get()), 0) << name << " " << i;
      d.Shape(out.get());
      points += out->num_points;
    } else {
      ++failed;
    }
    DumpResult(name, i, status, out.get());
  }

  // The checksum, printed with the case's name when asked.
  uint64_t Done(const char *name) const {
    if (GuardPrint())
      std::printf("%s: 0x%016llxull, %lld points, %d failed\n", name,
                  static_cast<unsigned long long>(d.h), static_cast<long long>(points), failed);
    return d.h;
  }
};

}  // namespace geobuffer_test

#endif

/* Guard of the geodesic buffer's output: buffers of generated lines (of the kind the benchmarks
 * use: short wavy lines of 19 points at latitudes from the equator to 80 degrees), of point
 * clusters and of areas grown and shrunk must give exactly the stored points (ring order, start
 * points, rounded crossings) that a checksum recorded. A change of the band points, the direct
 * problem or the union of the bands that alters any byte of these results fails here. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"

namespace tqs_geobuffer_guard_test {

namespace {

using tqs_test::MakeEmpty;
using Rng = tqs_test::GuardRng;
using tqs_test::ShapeChecksum;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
// A grid of 1e9 units per degree (about 0.1 mm) with the false origin at -400 degrees.
constexpr double kUnits = 1e9;

// Degrees written with six decimals, as the benchmarks' texts give them, on the grid.
P At(double lon, double lat) { return geobuffer_test::OnGrid(lon, lat, 1e6); }

using geobuffer_test::OnWgs84;

enum Kind { kLines, kPoints, kAreas };

// The inputs of one case: lines of 19 points 0.01 degrees apart with a wave of 0.005 degrees,
// clusters of 9 points within 0.03 degrees, or 9-sided areas of radius 0.02 degrees.
std::vector<ShapePtr> Inputs(Kind kind, int count, uint64_t seed) {
  Rng rng{seed};
  std::vector<ShapePtr> out;
  for (int i = 0; i < count; ++i) {
    const double x = 6.05 + rng.Next() * 5.7, y = rng.Next() * 80;
    std::vector<P> pts;
    if (kind == kLines) {
      for (int k = 0; k < 19; ++k) pts.push_back(At(x + 0.01 * k, y + 0.005 * (k % 3)));
      out.push_back(OnWgs84(TQ_ENTITY_LINE, pts));
    } else if (kind == kPoints) {
      for (int k = 0; k < 9; ++k) {
        const double dy = 0.03 * rng.Next(), dx = 0.03 * rng.Next();  // in this order
        pts.push_back(At(x + dx, y + dy));
      }
      out.push_back(OnWgs84(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, pts));
    } else {
      for (int k = 0; k < 9; ++k) {
        const double a = 2 * kPi * (k + 0.4 * rng.Next()) / 9;
        pts.push_back(At(x + 0.02 * std::cos(a), y + 0.02 * std::sin(a)));
      }
      pts.push_back(pts.front());
      out.push_back(OnWgs84(TQ_ENTITY_AREA, pts));
    }
  }
  return out;
}

struct Case {
  const char *name;
  Kind kind;
  int count;
  double distance;
  int vertices;
  uint64_t seed;
  int64_t points;      // summed over the case's buffers
  uint64_t checksum;   // of the buffers' checksums in order
};

TEST(GeodesicBufferGuard, ResultsKeepTheirBytes) {
  const Case cases[] = {
      {"lines, 2 km, 96", kLines, 24, 2000.0, 96, 1, 7137, 0xb4bc50fe8443d511ull},
      {"lines, 300 m, 32", kLines, 8, 300.0, 32, 2, 1710, 0x61c492fee0d6796dull},
      {"lines, 25 km, 24", kLines, 6, 25000.0, 24, 3, 326, 0x068e929c398c9da0ull},
      {"points, 1 km, 96", kPoints, 8, 1000.0, 96, 4, 2039, 0x1d74af69899e6856ull},
      {"areas grown, 500 m, 48", kAreas, 6, 500.0, 48, 5, 466, 0xa441f335c158dffaull},
      {"areas shrunk, 500 m, 48", kAreas, 6, -500.0, 48, 6, 107, 0xe4dcaabe6d2fb579ull},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(c.distance, c.vertices);
    int64_t points = 0;
    uint64_t sum = 1469598103934665603ull;
    int index = 0;
    for (const ShapePtr &in : Inputs(c.kind, c.count, c.seed)) {
      ShapePtr out = MakeEmpty(kUnits);
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
      geobuffer_test::DumpResult(c.name, index++, 0, out.get());
      EXPECT_EQ(TqShapeTest(out.get()), 0);
      points += out->num_points;
      sum = (sum ^ ShapeChecksum(out.get())) * 1099511628211ull;
    }
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(sum, c.checksum) << std::hex << "0x" << sum;
  }
}

}  // namespace

}  // namespace tqs_geobuffer_guard_test

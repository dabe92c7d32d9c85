/* The geodesic buffer at the poles. Two stored points can be one point of the ellipsoid: both at
 * the same pole whatever their longitudes, or a full turn of longitude apart on one parallel (a
 * polar cap stored as a box from -180 to 180 has both kinds of edge). The guard below keeps the
 * bytes of every buffer next to those cases (points just off the poles, edges just short of a
 * full turn, rings near a pole that do not reach it). */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_guard_support.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "shape/relate/tqs_verify.h"

namespace tq_geobuffer_polar_test {

namespace {

using tqs_test::kWgs84;
using tqs_test::MakeShape;
using tqs_test::ShapeChecksum;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Point = TqSimplePoint;

constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kDeg = 0.0174532925199433;

ShapePtr Empty() {
  ShapePtr s = MakeShape(TQ_ENTITY_NIL, {}, kUnits, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, kWgs84), 0);
  return s;
}

enum Kind { kPoints, kLine, kArea };

// Points, a line, or an area of one ring (closed by its first point), built from degrees.
ShapePtr Build(Kind kind, const std::vector<Point> &pts) {
  ShapePtr s = Empty();
  const int32_t part = 0, n = static_cast<int32_t>(pts.size());
  int status = 0;
  if (kind == kPoints)
    status = TqShapeGeneratePoint(n, pts.data(), nullptr, nullptr, s.get());
  else if (kind == kLine)
    status = TqShapeGenerateLine(n, 1, &part, pts.data(), nullptr, nullptr, s.get());
  else
    status = TqShapeGeneratePolygon(n, 1, &part, pts.data(), nullptr, nullptr, s.get());
  EXPECT_EQ(status, 0);
  return s;
}

// Set STGEOM_GUARD_PRINT=1 to print the checksums of every case.
bool Print() {
  const char *v = std::getenv("STGEOM_GUARD_PRINT");
  return v != nullptr && v[0] == '1';
}

// Inputs beside the cases where two stored points are one point of the ellipsoid.
enum Place { kOffPole, kShortOfTurn, kRingNearPole, kMeridianToPole };

std::vector<Point> Input(Place place, Rng *rng, Kind *kind) {
  std::vector<Point> pts;
  const double s = rng->Next() < 0.5 ? -1.0 : 1.0;
  switch (place) {
    case kOffPole: {  // a line through points just off a pole, longitudes anywhere
      *kind = kLine;
      const int n = 2 + static_cast<int>(rng->Next() * 4);
      for (int k = 0; k < n; ++k) {
        const double off = std::pow(10.0, -rng->In(2, 7));
        const double lon = rng->Next() < 0.2 ? (rng->Next() < 0.5 ? -180.0 : 180.0)
                                             : rng->In(-180, 180);
        pts.push_back({lon, s * (90 - off)});
      }
      break;
    }
    case kShortOfTurn: {  // one parallel from -180 to just short of 180, or the reverse
      *kind = kLine;
      const double lat = s * rng->In(0, 89.9), gap = std::pow(10.0, -rng->In(1, 6));
      if (rng->Next() < 0.5)
        pts = {{-180, lat}, {180 - gap, lat}};
      else
        pts = {{180, lat}, {-180 + gap, lat}};
      break;
    }
    case kRingNearPole: {  // a ring a little way from a pole that does not enclose it
      *kind = kArea;
      const double lon = rng->In(-180, 180), lat = s * rng->In(88.5, 89.7);
      const double r = rng->In(0.05, 0.25);
      for (int k = 0; k < 7; ++k) {
        const double a = -2 * 3.14159265358979323846 * k / 7;
        double x = lon + 4 * r * std::cos(a);
        if (x >= 180) x -= 360;
        if (x < -180) x += 360;
        pts.push_back({x, lat + r * std::sin(a)});
      }
      pts.push_back(pts.front());
      break;
    }
    case kMeridianToPole: {  // a line up a meridian to the pole, or a point at the pole
      const double lon = rng->Next() < 0.3 ? 180.0 : rng->In(-180, 180);
      if (rng->Next() < 0.3) {
        *kind = kPoints;
        pts = {{lon, s * 90}};
      } else {
        *kind = kLine;
        pts = {{lon, s * rng->In(70, 89.9)}, {lon, s * 90}};
      }
      break;
    }
  }
  return pts;
}

struct GuardCase {
  const char *name;
  Place place;
  int count;
  double distance;
  int vertices;
  uint64_t seed;
  uint64_t checksum;
};

TEST(GeodesicBufferPoles, ResultsBesideOnePointEdgesKeepTheirBytes) {
  const GuardCase cases[] = {
      {"lines just off the poles, 2 km, 24", kOffPole, 24, 2000.0, 24, 41,
       0xe2fb0244f4977ecdull},
      {"lines just off the poles, 300 m, 96", kOffPole, 16, 300.0, 96, 42,
       0x2fb7a060501cb8d3ull},
      {"parallels short of a full turn, 2 km, 48", kShortOfTurn, 24, 2000.0, 48, 43,
       0x305b8e765c5acce8ull},
      {"rings near a pole grown, 3 km, 32", kRingNearPole, 12, 3000.0, 32, 44,
       0xbf64c56ad072f426ull},
      {"rings near a pole shrunk, 1 km, 32", kRingNearPole, 12, -1000.0, 32, 45,
       0x59c94e9c45300518ull},
      {"meridians up to a pole, 5 km, 48", kMeridianToPole, 16, 5000.0, 48, 46,
       0x51011f9f648f5a66ull},
  };
  for (const GuardCase &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, c.vertices, kA, kF, kF * (2 - kF), kDeg};
    Rng rng{c.seed};
    test_digest::Fnv sum;
    int failed = 0;
    for (int i = 0; i < c.count; ++i) {
      Kind kind = kLine;
      const std::vector<Point> pts = Input(c.place, &rng, &kind);
      ShapePtr in = Build(kind, pts);
      ShapePtr out = Empty();
      const int status = TqsShapeGeodesicBuffer(in.get(), out.get(), args);
      if (status == 0)
        EXPECT_EQ(TqShapeTest(out.get()), 0);
      else
        ++failed;
      sum.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
      sum.Mix(ShapeChecksum(out.get()));
    }
    if (Print())
      printf("%s: 0x%016llxull, %d failed\n", c.name, static_cast<unsigned long long>(sum.h),
             failed);
    EXPECT_EQ(sum.h, c.checksum) << std::hex << "0x" << sum.h;
  }
}

}  // namespace

}  // namespace tq_geobuffer_polar_test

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
#include "tests/geometry/geobuffer_support.h"
#include "shape/relate/tqs_verify.h"

namespace tq_geobuffer_polar_test {

namespace {

using tqs_test::ShapeChecksum;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Point = TqSimplePoint;

using geobuffer_test::kUnits;
using geobuffer_test::kA;
using geobuffer_test::kF;
using geobuffer_test::kDeg;
using geobuffer_test::Empty;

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
       0x04d4369b44f25406ull},
      {"lines just off the poles, 300 m, 96", kOffPole, 16, 300.0, 96, 42,
       0xb5881dbe90fb63aeull},
      {"parallels short of a full turn, 2 km, 48", kShortOfTurn, 24, 2000.0, 48, 43,
       0x305b8e765c5acce8ull},
      {"rings near a pole grown, 3 km, 32", kRingNearPole, 12, 3000.0, 32, 44,
       0xafac1c849fd0d36eull},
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
      geobuffer_test::DumpResult(c.name, i, status, out.get());
    }
    if (Print())
      printf("%s: 0x%016llxull, %d failed\n", c.name, static_cast<unsigned long long>(sum.h),
             failed);
    EXPECT_EQ(sum.h, c.checksum) << std::hex << "0x" << sum.h;
  }
}

// A polar cap as it is stored: the parallel at lat from -180 to 180 degrees with a vertex every
// step degrees, up the meridian to the pole, along the pole and back down.
std::vector<Point> Cap(double lat, double step) {
  std::vector<Point> pts;
  const int n = static_cast<int>(std::lround(360 / step));
  for (int i = 0; i <= n; ++i) pts.push_back({-180 + i * step, lat});
  const double pole = lat > 0 ? 90 : -90;
  pts.insert(pts.end(), {{180, pole}, {-180, pole}, {-180, lat}});
  return pts;
}

struct PoleCase {
  const char *name;
  Kind kind;
  std::vector<Point> pts;
  double distance;
  double postgis_km2;  // the area of PostGIS's buffer of the same value as geography
  double tolerance;    // relative
  int parts;
  bool cap;  // grown, the result runs round the pole: -180 to 180 degrees, up to the pole
};

// Buffers at the poles against PostGIS (3.3, ST_Buffer of the geography, areas by its ST_Area of
// the geography on the ellipsoid). Its buffer is drawn in a polar azimuthal projection, ours
// along geodesics of the ellipsoid; accepted differences:
// - circles round a pole: PostGIS draws 32 points, ours 96, whose points all lie on one parallel
//   and are measured as that parallel: ours is the true circle, 0.65% above PostGIS's polygon;
// - 30 km buffers: PostGIS's straight sides in the projection lie up to 0.07% off the geodesic
//   bands.
// A cap shrunk loses a band along its edges up the meridian and at the pole too (they are edges of
// the stored ring), as PostGIS's does along the slit they make in its projection.
// Two stored points that are one point of the ellipsoid (a full turn apart on one parallel, or
// both at a pole) bound no length: a cap stored as one edge along its parallel is, read as
// geodesics, a line up a meridian to the pole and back, as PostGIS reads it too, and its area
// measures 0.
TEST(GeodesicBufferPoles, CapsLinesAndPointsAtThePolesAgreeWithPostgis) {
  const std::vector<Point> box = {{-180, 80}, {180, 80}, {180, 90}, {-180, 90}, {-180, 80}};
  const std::vector<Point> south = {{-180, -90}, {180, -90}, {180, -80}, {-180, -80}, {-180, -90}};
  const double circle = 0.0066;
  const PoleCase cases[] = {
      {"cap at 80 stored as a box", kArea, box, 2000, 4482.642, 2e-3, 1, true},
      {"cap at 80 stored as a box, 30 km", kArea, box, 30000, 69861.652, 2e-3, 1, true},
      {"cap at -80 stored as a box", kArea, south, 2000, 4482.642, 2e-3, 1, true},
      {"cap at -80 stored as a box, 30 km", kArea, south, 30000, 69861.652, 2e-3, 1, true},
      {"cap at 80, vertices every 90 degrees", kArea, Cap(80, 90), 2000, 2519949.858, 1e-4, 1,
       true},
      {"the same, 30 km", kArea, Cap(80, 90), 30000, 2700089.254, 1e-3, 1, true},
      {"the same, shrunk", kArea, Cap(80, 90), -2000, 2489962.347, 2e-4, 1, true},
      {"cap at 80, every 10 degrees", kArea, Cap(80, 10), 2000, 3903218.023, 1e-4, 1, true},
      {"the same, 30 km", kArea, Cap(80, 10), 30000, 4102013.693, 1e-3, 1, true},
      {"the same, shrunk", kArea, Cap(80, 10), -2000, 3870747.679, 1e-4, 1, true},
      {"cap at 89, every degree", kArea, Cap(89, 1), 2000, 40606.133, 1e-4, 1, true},
      {"the same, shrunk", kArea, Cap(89, 1), -2000, 37354.047, 1e-4, 1, true},
      {"cap at 60, every 5 degrees", kArea, Cap(60, 5), 2000, 34422153.257, 1e-4, 1, true},
      {"the same, 30 km", kArea, Cap(60, 5), 30000, 35007137.959, 1e-3, 1, true},
      {"cap at -75, every 15 degrees", kArea, Cap(-75, 15), 2000, 8690362.642, 1e-4, 1, true},
      {"the same, shrunk", kArea, Cap(-75, 15), -2000, 8641761.860, 1e-4, 1, true},
      {"cap at -89.5, every 30 degrees", kArea, Cap(-89.5, 30), 2000, 10062.925, 1e-4, 1, true},
      {"the same, 30 km", kArea, Cap(-89.5, 30), 30000, 22576.910, 1e-3, 1, true},
      {"line along the pole", kLine, {{-180, 90}, {180, 90}}, 2000, 12.486, circle, 1, true},
      {"line along the south pole", kLine, {{0, -90}, {120, -90}}, 30000, 2809.301, circle, 1,
       true},
      {"line over the pole", kLine, {{0, 89}, {0, 90}, {90, 89}}, 2000, 905.163, 2e-3, 1, true},
      {"the same, 30 km", kLine, {{0, 89}, {0, 90}, {90, 89}}, 30000, 16014.898, 2e-3, 1, true},
      {"line up to the pole", kLine, {{180, 80}, {180, 90}}, 2000, 4482.642, 2e-3, 1, true},
      {"point at the pole", kPoints, {{45, 90}}, 2000, 12.486, circle, 1, true},
      {"point at the south pole", kPoints, {{-180, -90}}, 30000, 2809.301, circle, 1, true},
      {"points at both poles", kPoints, {{0, 90}, {0, -90}}, 2000, 24.992, circle, 2, false},
  };
  for (const PoleCase &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, 96, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr in = Build(c.kind, c.pts);
    ShapePtr out = Empty();
    ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
    int32_t parts = 0, rings = 0;
    EXPECT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(rings, c.parts);
    double area = 0;
    EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &area), 0);
    EXPECT_NEAR(area / 1e6 / c.postgis_km2, 1.0, c.tolerance) << area / 1e6;
    if (c.cap && c.distance > 0) {
      const TqIntEnvelope &e = out->envelope;
      const double pole = c.pts.front().y > 0 ? 90 : -90;
      EXPECT_EQ(e.minx, std::llround((-180 + 400) * kUnits));
      EXPECT_EQ(e.maxx, std::llround((180 + 400) * kUnits));
      EXPECT_EQ(pole > 0 ? e.maxy : e.miny, std::llround((pole + 400) * kUnits));
    }
  }
}

// A cap stored as one edge along its parallel bounds nothing when read as geodesics: shrunk, no
// area is left.
TEST(GeodesicBufferPoles, ACapOfOneEdgeAlongItsParallelShrinksToNothing) {
  for (const double lat : {80.0, -80.0, 45.0}) {
    const double pole = lat > 0 ? 90 : -90;
    const std::vector<Point> box = {{-180, lat}, {180, lat}, {180, pole}, {-180, pole},
                                    {-180, lat}};
    ShapePtr in = Build(kArea, box);
    double area = -1;
    EXPECT_EQ(TqShapeGetAreaLU(in.get(), "meter", &area), 0);
    EXPECT_EQ(area, 0);
    ShapePtr out = Empty();
    const TqsGeodesicBufferArgs args{-2000, 48, kA, kF, kF * (2 - kF), kDeg};
    EXPECT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0) << lat;
    EXPECT_EQ(out->num_points, 0) << lat;
  }
}

// Beside another part, such a cap leaves the bands of its edges and the other part its own
// buffer: the buffer of the two measures what the buffers of each do (they lie apart).
TEST(GeodesicBufferPoles, ACapOfOneEdgeBesideAnotherPart) {
  const std::vector<Point> box = {{-180, 80}, {180, 80}, {180, 90}, {-180, 90}, {-180, 80}};
  const std::vector<Point> small = {{10, 10}, {10, 11}, {11, 11}, {11, 10}, {10, 10}};
  std::vector<Point> both = box;
  both.insert(both.end(), small.begin(), small.end());
  const int32_t parts[2] = {0, static_cast<int32_t>(box.size())};
  for (const double d : {2000.0, -2000.0}) {
    SCOPED_TRACE(d);
    const TqsGeodesicBufferArgs args{d, 48, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr in = Empty();
    ASSERT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(both.size()), 2, parts, both.data(),
                                     nullptr, nullptr, in.get()),
              0);
    double sum = 0;
    for (const auto *pts : {&box, &small}) {
      ShapePtr one = Build(kArea, *pts), out = Empty();
      ASSERT_EQ(TqsShapeGeodesicBuffer(one.get(), out.get(), args), 0);
      double a = 0;
      if (out->num_points > 0) {
        EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &a), 0);
      }
      sum += a;
    }
    ShapePtr out = Empty();
    ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
    double a = 0;
    EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &a), 0);
    EXPECT_NEAR(a / sum, 1.0, 1e-9);
    // Grown, the cap's part is its bands: 4,480 square kilometres, not a cap of millions.
    EXPECT_LT(a / 1e6, d > 0 ? 17600 : 11300);
  }
}

// A band round a segment from the north down to the south pole goes round the south pole but
// crosses the 180th meridian north of the equator, at its start: it is closed over the south pole
// (closed over the north pole it was the rest of the world). Each buffer measures what the same
// value a little off the meridian measures.
TEST(GeodesicBufferPoles, BandsDownToTheOtherPole) {
  struct Down {
    const char *name;
    Kind kind;
    std::vector<Point> pts, off;  // off: the value turned 0.1 degrees west, off the meridian
    double distance;
  };
  const Down cases[] = {
      {"line down the meridian", kLine, {{180, 51.1165}, {173.506, -90}},
       {{179.9, 51.1165}, {173.506, -90}}, 340},
      {"line up the meridian", kLine, {{-180, -40}, {10, 90}}, {{179.9, -40}, {10, 90}}, 2000},
      {"area down the meridian", kArea,
       {{173.506, -90}, {172.542, 50.0087}, {180, 51.1165}, {173.506, -90}},
       {{173.406, -90}, {172.442, 50.0087}, {179.9, 51.1165}, {173.406, -90}}, 340},
      {"the same, shrunk", kArea,
       {{173.506, -90}, {172.542, 50.0087}, {180, 51.1165}, {173.506, -90}},
       {{173.406, -90}, {172.442, 50.0087}, {179.9, 51.1165}, {173.406, -90}}, -340},
  };
  for (const Down &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, 84, kA, kF, kF * (2 - kF), kDeg};
    double area[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      ShapePtr in = Build(c.kind, k == 0 ? c.pts : c.off), out = Empty();
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
      EXPECT_EQ(TqShapeTest(out.get()), 0);
      EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &area[k]), 0);
    }
    // Turned 0.1 degrees about the axis, the areas keep their size; the lines' ends at the poles
    // stay, which changes their length a little.
    EXPECT_NEAR(area[0] / area[1], 1.0, 1e-3) << area[0] << " " << area[1];
  }
}

}  // namespace

}  // namespace tq_geobuffer_polar_test

/* The geodesic buffer beside and across the 180-degree meridian. A stored ring whose edge crosses
 * the meridian jumps by nearly a full turn there; its edges are still short geodesics, as the
 * bands around them and the area measure read them, so the grown or shrunk area is the one about
 * that short edge, cut along the meridian, and never the band round the rest of the world that
 * the jump bounds in the plane. Geodesics keep their lengths and areas when turned about the
 * axis, so each result must measure, on the ellipsoid, what the buffer of the same input moved
 * 10 degrees west (clear of the meridian) measures, and about what the input's area, its
 * perimeter times the distance and the round corners add up to. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"
#include "shape/model/tq_build.h"

namespace tq_geobuffer_seam_test {

namespace {

using tqs_test::ShapePtr;
using Point = TqSimplePoint;

using geobuffer_test::kPi;
using geobuffer_test::kUnits;
using geobuffer_test::kA;
using geobuffer_test::kF;
using geobuffer_test::kDeg;
using geobuffer_test::Empty;

enum Kind { kPoint, kLine, kArea };

// Points, a line, or an area of one part per ring (each ring closed by its first point).
ShapePtr Build(Kind kind, const std::vector<std::vector<Point>> &rings) {
  ShapePtr s = Empty();
  std::vector<Point> pts;
  std::vector<int32_t> parts;
  for (const auto &r : rings) {
    parts.push_back(static_cast<int32_t>(pts.size()));
    pts.insert(pts.end(), r.begin(), r.end());
  }
  const int32_t part = 0;
  const int32_t n = static_cast<int32_t>(pts.size());
  int status = 0;
  if (kind == kPoint)
    status = TqShapeGeneratePoint(n, pts.data(), nullptr, nullptr, s.get());
  else if (kind == kLine)
    status = TqShapeGenerateLine(n, 1, &part, pts.data(), nullptr, nullptr, s.get());
  else
    status = TqShapeGeneratePolygon(n, static_cast<int32_t>(parts.size()), parts.data(),
                                    pts.data(), nullptr, nullptr, s.get());
  EXPECT_EQ(status, 0);
  return s;
}

double Area(TqShape *s) {
  double v = 0;
  EXPECT_EQ(TqShapeGetAreaLU(s, "meter", &v), 0);
  return v;
}
double Length(TqShape *s) {
  double v = 0;
  EXPECT_EQ(TqShapeGetLengthLU(s, "meter", &v), 0);
  return v;
}

struct Case {
  const char *name;
  Kind kind;
  std::vector<std::vector<Point>> rings;
  double distance;
  int parts;             // parts of the result: two where it is cut along the meridian
  double nearest_seam;   // every result longitude lies at least this close to +-180 degrees
};

TEST(GeodesicBufferSeam, AreasLinesAndPointsAcrossTheMeridian) {
  const TqsGeodesicBufferArgs grow{2000.0, 48, kA, kF, kF * (2 - kF), kDeg};
  const std::vector<Point> box = {{179, -17}, {-179, -17}, {-179, -16}, {179, -16}, {179, -17}};
  const std::vector<Point> thin = {
      {179.999, -17}, {-179.999, -17}, {-179.999, -16}, {179.999, -16}, {179.999, -17}};
  const std::vector<Point> west = {{178, -17}, {179.5, -17}, {179.5, -16}, {178, -16}, {178, -17}};
  const std::vector<Point> north = {{179.5, 51}, {-179, 51}, {-179, 52}, {179.5, 52}, {179.5, 51}};
  const Case cases[] = {
      {"area across", kArea, {box}, 2000.0, 2, 1.03},
      {"area across, shrunk", kArea, {box}, -2000.0, 2, 1.0},
      {"area across with crossing edges shorter than the step", kArea, {thin}, 2000.0, 2, 0.03},
      {"two areas across", kArea, {box, north}, 3000.0, 4, 1.05},
      {"area beside the meridian", kArea, {west}, 2000.0, 1, 2.03},
      {"line across", kLine, {{{179.5, -17}, {-179.5, -16.5}}}, 2000.0, 2, 0.53},
      {"point by the meridian", kPoint, {{{179.99, -17}}}, 2000.0, 2, 0.04},
      {"line across near a pole", kLine, {{{179.5, 89.9}, {-179.5, 89.9}}}, 2000.0, 2, 12},
      // A circle round the pole: one ring along the meridian up to the pole and back.
      {"point by a pole", kPoint, {{{179.9, -89.99}}}, 2000.0, 1, 180},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr in = Build(c.kind, c.rings);
    auto moved = c.rings;
    for (auto &r : moved)
      for (Point &p : r) p.x = p.x > 0 ? p.x - 10 : p.x + 350;
    ShapePtr clear = Build(c.kind, moved);
    TqsGeodesicBufferArgs args = grow;
    args.distance = c.distance;
    ShapePtr out = Empty(), ref = Empty();
    EXPECT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
    EXPECT_EQ(TqsShapeGeodesicBuffer(clear.get(), ref.get(), args), 0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
    int32_t parts = 0, rings = 0;
    EXPECT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, c.parts);
    // Near the meridian on both sides, never round the world.
    for (int32_t i = 0; i < out->num_points; ++i) {
      if (out->points[i].x == -1 && out->points[i].y == 0) continue;
      const double lon = static_cast<double>(out->points[i].x) / kUnits - 400;
      EXPECT_LE(180 - std::fabs(lon), c.nearest_seam) << lon;
    }
    const double d = std::fabs(c.distance), got = Area(out.get());
    EXPECT_NEAR(got / Area(ref.get()), 1.0, 1e-5);
    double want = kPi * d * d;
    if (c.kind == kLine) want += 2 * d * Length(clear.get());
    if (c.kind == kArea) {
      const double a = Area(clear.get()), p = Length(clear.get());
      want = c.distance > 0 ? a + p * d + kPi * d * d : a - p * d + 4 * d * d;
    }
    EXPECT_NEAR(got / want, 1.0, 5e-3) << got << " " << want;
  }
}

}  // namespace

}  // namespace tq_geobuffer_seam_test

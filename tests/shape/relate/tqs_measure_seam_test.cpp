/* Geodesic areas and lengths of values stored across the 180-degree meridian. Every edge is the
 * short geodesic between its ends (as the lengths and the geodesic buffer take it), so a ring with
 * an edge from 179 to -179 degrees bounds the small region over the meridian, not the rest of the
 * world, nor the band that its jump bounds in the plane. Geodesic measures do not change when a
 * value is turned about the axis, so each value across the meridian must measure, on the
 * ellipsoid, what the same value moved clear of it measures. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"

namespace tqs_measure_seam_test {

namespace {

using tqs_test::kWgs84;
using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Point = TqSimplePoint;
using Rings = std::vector<std::vector<Point>>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;

// A geographic system in grads (a half turn is 200 units), on another spheroid.
constexpr char kNtfGrads[] =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
    "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";

// An area of the given rings (the builder nests holes and parts), or a line of one part per
// ring, points in degrees; on WGS 84 in degrees, or on the system in grads.
ShapePtr Build(bool area, const Rings &rings, bool grads = false) {
  const double per_degree = grads ? 200.0 / 180.0 : 1.0;
  const double units = grads ? 0.01570796326794897 / 1.7453292519943298e-11 : 1e9;
  ShapePtr s = MakeShape(TQ_ENTITY_NIL, {}, units, {}, {}, -400 * per_degree, -400 * per_degree);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, grads ? kNtfGrads : kWgs84), 0);
  std::vector<Point> pts;
  std::vector<int32_t> parts;
  for (const auto &r : rings) {
    parts.push_back(static_cast<int32_t>(pts.size()));
    for (const Point &p : r) pts.push_back({p.x * per_degree, p.y * per_degree});
  }
  const int32_t n = static_cast<int32_t>(pts.size());
  const int32_t k = static_cast<int32_t>(parts.size());
  const int status =
      area ? TqShapeGeneratePolygon(n, k, parts.data(), pts.data(), nullptr, nullptr, s.get())
           : TqShapeGenerateLine(n, k, parts.data(), pts.data(), nullptr, nullptr, s.get());
  EXPECT_EQ(status, 0);
  return s;
}

// The rings moved by dx degrees, longitudes wrapped into [-180, 180].
Rings Moved(const Rings &rings, double dx) {
  Rings out = rings;
  for (auto &r : out)
    for (Point &p : r) {
      p.x += dx;
      if (p.x > 180) p.x -= 360;
      if (p.x < -180) p.x += 360;
    }
  return out;
}

double Area(TqShape *s) {
  double v = -1;
  EXPECT_EQ(TqShapeGetAreaLU(s, "meter", &v), 0);
  return v;
}
double Length(TqShape *s) {
  double v = -1;
  EXPECT_EQ(TqShapeGetLengthLU(s, "meter", &v), 0);
  return v;
}

// The ellipsoid's surface.
double Earth() {
  const double e2 = kF * (2 - kF), e = std::sqrt(e2);
  return 2 * kPi * kA * kA * (1 + (1 - e2) / e * std::atanh(e));
}

struct Case {
  const char *name;
  bool area;
  Rings across;  // as stored, across the meridian
  double dx;     // moves it clear of the meridian
};

const Case kCases[] = {
    {"box", true, {{{179, -17}, {-179, -17}, {-179, -16}, {179, -16}, {179, -17}}}, -10},
    {"box given clockwise", true, {{{179, -17}, {179, -16}, {-179, -16}, {-179, -17}, {179, -17}}}, -10},
    {"thin box", true,
     {{{179.999, -17}, {-179.999, -17}, {-179.999, -16}, {179.999, -16}, {179.999, -17}}}, -10},
    {"box off centre", true, {{{170, 60}, {-175, 60}, {-175, 65}, {170, 65}, {170, 60}}}, -20},
    {"hexagon", true,
     {{{178, -40}, {-178, -41}, {-175, -37}, {-177, -33}, {179, -32}, {176, -36}, {178, -40}}}, 40},
    {"across and clear", true,
     {{{179, -17}, {-179, -17}, {-179, -16}, {179, -16}, {179, -17}},
      {{-170, 10}, {-160, 10}, {-160, 20}, {-170, 20}, {-170, 10}}},
     -10},
    {"both across", true,
     {{{179, -17}, {-179, -17}, {-179, -16}, {179, -16}, {179, -17}},
      {{175, 50}, {-170, 50}, {-170, 55}, {175, 55}, {175, 50}}},
     -20},
    {"line", false, {{{179.5, -17}, {-179.5, -16.5}}}, -10},
    {"line across twice", false, {{{179.5, -17}, {-179.5, -16.5}, {178, -16}, {-178, 0}}}, -10},
    {"multiline", false,
     {{{179.5, -17}, {-179.5, -16.5}}, {{-170, 10}, {-160, 12}}, {{170, 80}, {-170, 80}}}, 15},
};

TEST(MeasureSeam, AcrossMeasuresAsClear) {
  for (bool grads : {false, true}) {
    for (const Case &c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.name << (grads ? " in grads" : ""));
      ShapePtr across = Build(c.area, c.across, grads);
      ShapePtr clear = Build(c.area, Moved(c.across, c.dx), grads);
      const double la = Length(across.get()), lc = Length(clear.get());
      EXPECT_NEAR(la, lc, 1e-9 * lc);
      if (!c.area) continue;
      const double aa = Area(across.get()), ac = Area(clear.get());
      EXPECT_NEAR(aa, ac, 1e-9 * ac) << aa / 1e6 << " km2 against " << ac / 1e6;
      EXPECT_LT(aa, 0.01 * Earth());
    }
  }
}

// A ring whose short edges wind round a pole (stored as a triangle that crosses the meridian)
// bounds the cap about that pole and the rest of the world: its area is the cap, the same
// however far the ring is turned about the axis, and its perimeter is that of the turned ring.
TEST(MeasureSeam, RingRoundAPoleIsItsCap) {
  const Rings north = {{{0, 80}, {-120, 74}, {120, 70}, {0, 80}}};
  const Rings south = {{{10, -60}, {130, -66}, {-110, -70}, {10, -60}}};
  for (const Rings &ring : {north, south}) {
    ShapePtr cap = Build(true, ring);
    const double area = Area(cap.get()), length = Length(cap.get());
    EXPECT_LT(area, 0.1 * Earth());
    EXPECT_GT(area, 0.0);
    for (double dx : {-150.0, -45.0, 30.0, 100.0}) {
      SCOPED_TRACE(dx);
      ShapePtr turned = Build(true, Moved(ring, dx));
      EXPECT_NEAR(Area(turned.get()), area, 1e-9 * area);
      EXPECT_NEAR(Length(turned.get()), length, 1e-9 * length);
    }
  }
  // The ring round the north pole measured by PostGIS as a geography (ST_Area(g, true)):
  // 3,757,877.4902 km^2, the cap; the rest of the world would be 506 million.
  ShapePtr ring = Build(true, north);
  EXPECT_NEAR(Area(ring.get()), 3757877.4902453125e6, 1e-9 * 3757877.4902453125e6);
}

}  // namespace

}  // namespace tqs_measure_seam_test

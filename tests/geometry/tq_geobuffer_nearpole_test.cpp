/* The geodesic buffer of segments whose geodesic passes near a pole without reaching it. Round
 * the pole the geodesic's longitude swings fast, and side points placed only at its evenly
 * spaced points (208 km apart for 0 0 -> 179.99 0, which passes 105 km from the pole and turns
 * by 88 degrees between two of them) left the band short by up to 0.85% of its area. Side points
 * are now placed densely where the geodesic swings round the pole; segments that do not swing
 * keep their bytes (the guards). */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_geobuffer.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"

namespace tq_geobuffer_nearpole_test {

namespace {

using tqs_test::ShapePtr;
using Point = TqSimplePoint;

using geobuffer_test::Empty;
using geobuffer_test::kA;
using geobuffer_test::kDeg;
using geobuffer_test::kF;
using geobuffer_test::kPi;
using geobuffer_test::Length;

ShapePtr Build(bool area, const std::vector<Point> &pts) {
  ShapePtr s = Empty();
  const int32_t part = 0;
  const int32_t n = static_cast<int32_t>(pts.size());
  EXPECT_EQ(area ? TqShapeGeneratePolygon(n, 1, &part, pts.data(), nullptr, nullptr, s.get())
                 : TqShapeGenerateLine(n, 1, &part, pts.data(), nullptr, nullptr, s.get()),
            0);
  return s;
}

double Area(TqShape *s) {
  double area = 0;
  EXPECT_EQ(TqShapeGetAreaLU(s, "meter", &area), 0);
  return area;
}

// The area of the regular polygon of n points inscribed in a circle, against the circle's: the
// round ends are drawn with vertices points a turn.
double Inscribed(int n) {
  return n / (2 * kPi) * std::sin(2 * kPi / n);
}

// Each band must measure 2 d L plus the two half circles at its ends (drawn as polygons of the
// circle's points), to 2e-4; the relative errors before the mend are noted.
TEST(GeodesicBufferNearPole, BandsOfSegmentsPassingNearAPole) {
  struct Case {
    const char *name;
    Point a, b;
    double distance;
    int vertices;
  };
  const Case cases[] = {
      {"equator to nearly the antipode, 105 km from the pole (was -2.1e-3)", {0, 0}, {179.99, 0},
       2000, 96},
      {"the same, 30 km (was -2.1e-3)", {0, 0}, {179.99, 0}, 30000, 96},
      {"the same, 48 points a turn (was -8.5e-3)", {0, 0}, {179.99, 0}, 2000, 48},
      {"across from the 80th parallel (was -2.7e-3)", {0, 80}, {179, 80}, 2000, 96},
      {"the same in the south", {0, -80}, {-179, -80}, 2000, 96},
      {"8 km from the pole, 300 m (was -1.9e-3)", {-100, 89.9}, {100, 89.95}, 300, 96},
      {"1 km past the pole (was +1.6e-3)", {0, 89.99}, {170, 89.99}, 2000, 96},
      {"from 70 south to 60 south past the pole, 8 points a turn", {0, -70}, {-175, -60}, 500,
       8},
      {"330 km from the pole", {0, 60}, {170, 60}, 2000, 96},
      {"equator to 179.9 (as before: within bounds)", {0, 0}, {179.9, 0}, 2000, 96},
      {"equator to 179.9 0.1 (was +8.7e-5, now +7.0e-5)", {0, 0}, {179.9, 0.1}, 2000, 96},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, c.vertices, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr in = Build(false, {c.a, c.b}), out = Empty();
    ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
    const double d = c.distance;
    const double band = 2 * d * Length({c.a, c.b}) + kPi * d * d * Inscribed(c.vertices);
    // With fewer points a turn the evenly spaced points lie farther apart (up to a 49th of the
    // segment with 48, a 9th with 8), and the sides between them are longer chords.
    const double tolerance = c.vertices == 8 ? 1e-3 : c.vertices == 48 ? 4e-4 : 2e-4;
    EXPECT_NEAR(Area(out.get()) / band, 1.0, tolerance) << Area(out.get()) / 1e6;
  }
}

// A line of segments each passing near a pole covers the bands of its segments: no less than the
// longest band, no more than their sum.
TEST(GeodesicBufferNearPole, LinesOfSuchSegments) {
  const std::vector<Point> pts = {{0, 0}, {179.99, 0}, {179.99, 10}, {-0.5, 70}};
  const TqsGeodesicBufferArgs args{2000, 96, kA, kF, kF * (2 - kF), kDeg};
  ShapePtr in = Build(false, pts), out = Empty();
  ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
  EXPECT_EQ(TqShapeTest(out.get()), 0);
  const double d = 2000, area = Area(out.get());
  EXPECT_GT(area, 2 * d * Length({pts[0], pts[1]}));
  EXPECT_LT(area, 2 * d * Length(pts) + kPi * d * d);
}

}  // namespace

}  // namespace tq_geobuffer_nearpole_test

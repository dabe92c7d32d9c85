/* The geodesic buffer of segments through a pole: ends on opposite meridians (joined along the
 * meridian over the nearer pole, antipodal ends over the north pole, as the inverse problem joins
 * them) and segments from one pole to the other. Round the pole the band's sides swing half a turn
 * of longitude between two side points; drawn as one polygon the straight edge between them cut
 * off a polar cap the band does not cover (up to 2.6 times the band's area), and pole to pole the
 * band enclosed both poles and came out as the whole world. Such a segment is buffered as its two
 * halves on either side of the pole. */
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
#include "shape/relate/tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"
#include "shape/relate/tqs_overlay.h"

namespace tq_geobuffer_antipodes_test {

namespace {

using tqs_test::ShapePtr;
using Point = TqSimplePoint;

using geobuffer_test::kPi;
using geobuffer_test::Length;
using geobuffer_test::kA;
using geobuffer_test::kF;
using geobuffer_test::kDeg;
using geobuffer_test::Empty;

ShapePtr Line(const std::vector<Point> &pts) {
  ShapePtr s = Empty();
  const int32_t part = 0;
  EXPECT_EQ(TqShapeGenerateLine(static_cast<int32_t>(pts.size()), 1, &part, pts.data(), nullptr,
                                nullptr, s.get()),
            0);
  return s;
}

ShapePtr Polygon(const std::vector<Point> &pts) {
  ShapePtr s = Empty();
  const int32_t part = 0;
  EXPECT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(pts.size()), 1, &part, pts.data(),
                                   nullptr, nullptr, s.get()),
            0);
  return s;
}

struct Case {
  const char *name;
  std::vector<Point> pts;
  double distance;
  double postgis_km2;  // PostGIS 3.3's ST_Buffer of the geography, ST_Area; 0 where it refuses
  double tolerance;    // relative, against the band's area
  double postgis_tolerance;
};

// Each buffer must measure the band's area, twice the distance times the geodesic's length plus
// the two half circles at its ends, and PostGIS's where PostGIS gives one. Accepted differences:
// - PostGIS refuses a segment between antipodal points (pole to pole too): "Antipodal (180
//   degrees long) edge detected";
// - a segment of half the globe PostGIS buffers in a world projection and gets areas 27% to 15
//   times too large (50,870 km² for a 2 km band from the equator to the pole, 1,208,639 km²
//   for one from (0 0) to (179.9 0.1)): only the band's area is checked there;
// - PostGIS draws its buffer in a projection with straight sides: 0.64% above the band from
//   (0 80) to (180 80), 2,234 km long; 0.33% below it 30 km round a 34 km segment (its round ends
//   of 8 points a quarter circle against our 24).
TEST(GeodesicBufferAntipodes, SegmentsThroughAPole) {
  const Case cases[] = {
      {"pole to pole", {{0, -90}, {0, 90}}, 2000, 0, 2e-4, 0},
      {"north pole to south pole", {{0, 90}, {0, -90}}, 2000, 0, 2e-4, 0},
      {"pole to pole on other meridians", {{10, -90}, {50, 90}}, 2000, 0, 2e-4, 0},
      {"antipodes on the equator", {{0, 0}, {180, 0}}, 2000, 0, 2e-4, 0},
      {"antipodes off the equator", {{0, 10}, {180, -10}}, 2000, 0, 2e-4, 0},
      {"antipodes next to the poles", {{10, -89.5}, {-170, 89.5}}, 2000, 0, 2e-4, 0},
      {"antipodes, 30 km", {{0, 0}, {180, 0}}, 30000, 0, 1e-3, 0},
      {"opposite meridians over the north pole", {{0, 45}, {180, 46}}, 2000, 0, 2e-4, 0},
      {"antipodes, then back", {{0, 0}, {180, 0}, {0, 0.5}}, 2000, 0, 2e-3, 0},
      {"short, over the north pole", {{0, 89}, {180, 89.5}}, 2000, 682.671, 2e-4, 2e-4},
      {"the same, 30 km", {{0, 89}, {180, 89.5}}, 30000, 12862.087, 2e-3, 2e-3},
      {"short, next to the north pole", {{45, 89.9}, {-135, 89.8}}, 2000, 146.519, 2e-4, 1e-3},
      {"the same, 30 km", {{45, 89.9}, {-135, 89.8}}, 30000, 4819.795, 1e-3, 4e-3},
      {"over the south pole", {{-90, -88}, {90, -89}}, 2000, 1352.988, 2e-4, 2e-4},
      {"the same, 30 km", {{-90, -88}, {90, -89}}, 30000, 22916.837, 2e-3, 2e-3},
      {"along the 80th parallel's meridians", {{0, 80}, {180, 80}}, 2000, 9004.576, 2e-4, 7e-3},
      {"the same, 30 km", {{0, 80}, {180, 80}}, 30000, 137690.653, 2e-3, 7e-3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, 96, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr in = Line(c.pts), out = Empty();
    ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
    double area = 0;
    EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &area), 0);
    const double d = c.distance;
    double band = 2 * d * Length(c.pts) + kPi * d * d;
    // A line that turns back on itself covers its second segment's band partly twice.
    if (c.pts.size() == 3) band = 2 * d * Length({c.pts[1], c.pts[2]}) + kPi * d * d;
    if (c.pts.size() == 3) {
      EXPECT_GT(area / 1e6, band / 1e6);
      EXPECT_LT(area / 1e6, 2 * d * Length(c.pts) / 1e6);
    } else {
      EXPECT_NEAR(area / band, 1.0, c.tolerance) << area / 1e6 << " " << band / 1e6;
    }
    if (c.postgis_km2 > 0) {
      EXPECT_NEAR(area / 1e6 / c.postgis_km2, 1.0, c.postgis_tolerance) << area / 1e6;
    }
  }
}

// Pole to pole along the 180-degree meridian: each half is closed over its pole along the
// meridian, and united in the plane they make a ring round the world whose hole is the rest of it
// (the buffer measured minus the world's area). Refused with -2000 instead.
TEST(GeodesicBufferAntipodes, PoleToPoleAlongTheMeridianIsRefused) {
  const std::vector<std::vector<Point>> lines = {{{-180, -90}, {180, 90}},
                                                 {{180, -90}, {180, 90}},
                                                 {{-180, 90}, {-180, -90}}};
  for (const auto &pts : lines) {
    const TqsGeodesicBufferArgs args{2000, 48, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr in = Line(pts), out = Empty();
    EXPECT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), TQ_ERR_FAILURE);
    EXPECT_EQ(out->num_points, 0);
  }
}

// An area edge through a pole bounds, read as a geodesic, what the stored ring does not bound in
// the plane: the buffer is of the region the ring bounds as geodesics, closed over the pole the
// edge runs through (up one meridian, along the pole, down the other), which was refused before
// (-2000; earlier still, buffers of neither region). Each buffer, grown, must measure that
// region's area, its perimeter times the distance and the circle of the distance (the rings are
// convex), and shrunk the area less the perimeter times the distance (sharp corners leave a
// little more; lunes, whose corners at the poles are 10 and 20 degrees, within 2e-3 as before).
// The region's area is that of the ring with the pole's path written out (whose edges along
// meridians the measure reads as geodesics; the stored ring's edge between two points of one
// latitude it reads along the parallel, 13,358 km² for the first case instead of 6,238),
// or for lunes between meridians its share of the ellipsoid (510,065,621.7 km²). Pole to pole
// along the 180th meridian is still refused: the lune grown holds both poles and the meridian,
// which in the plane is a ring round the whole world with the rest of it as its hole, and the
// measures read that ring (the world's edge) as bounding nothing.
TEST(GeodesicBufferAntipodes, AreaEdgesThroughAPole) {
  struct AreaCase {
    const char *name;
    std::vector<Point> ring;
    std::vector<Point> region;  // the region as geodesics, its pole path written out
    double lune;                // or the share of the ellipsoid, for lunes
    double grow_tolerance, shrink_tolerance;
  };
  const AreaCase cases[] = {
      {"edge between opposite meridians",
       {{0, 89}, {90, 89.5}, {180, 89}, {0, 89}},
       {{0, 89}, {90, 89.5}, {180, 89}, {180, 90}, {0, 90}, {0, 89}}, 0, 2e-4, 1e-2},
      {"the same, larger",
       {{0, 80}, {90, 70}, {180, 80}, {0, 80}},
       {{0, 80}, {90, 70}, {180, 80}, {180, 90}, {0, 90}, {0, 80}}, 0, 2e-4, 1e-4},
      {"the same in the south",
       {{0, -80}, {180, -80}, {-90, -70}, {0, -80}},
       {{0, -80}, {-90, -70}, {180, -80}, {180, -90}, {0, -90}, {0, -80}}, 0, 2e-4, 1e-4},
      {"edge between antipodes",
       {{0, 10}, {10, 10}, {180, -10}, {0, 10}},
       {{0, 10}, {10, 10}, {180, -10}, {180, 90}, {0, 90}, {0, 10}}, 0, 2e-4, 1e-4},
      {"pole to pole on two meridians (the geodesic's: 30)",
       {{0, -90}, {10, 0}, {30, 90}, {0, -90}}, {}, 20.0 / 360, 2e-3, 2e-3},
      {"lune along the prime meridian", {{0, -90}, {10, 0}, {0, 90}, {0, -90}}, {}, 10.0 / 360,
       2e-3, 2e-3},
  };
  for (const AreaCase &c : cases) {
    SCOPED_TRACE(c.name);
    ShapePtr in = Polygon(c.ring);
    double region = c.lune * 510065621.7e6;
    if (!c.region.empty()) {
      ShapePtr written = Polygon(c.region);
      EXPECT_EQ(TqShapeGetAreaLU(written.get(), "meter", &region), 0);
    }
    const double perimeter = Length(c.ring);
    for (const double d : {2000.0, -2000.0, 30000.0}) {
      const TqsGeodesicBufferArgs args{d, 48, kA, kF, kF * (2 - kF), kDeg};
      ShapePtr out = Empty();
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0) << d;
      EXPECT_EQ(TqShapeTest(out.get()), 0);
      double area = 0;
      EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &area), 0);
      const double circle = kPi * d * d * 48 / (2 * kPi) * std::sin(2 * kPi / 48);
      const double expect = region + perimeter * d + (d > 0 ? circle : 0);
      EXPECT_NEAR(area / expect, 1.0, d > 0 ? c.grow_tolerance : c.shrink_tolerance)
          << d << " " << area / 1e6 << " " << expect / 1e6;
    }
  }
}

// The same region whichever vertex its ring starts at and whichever way it runs: the way along
// the pole is taken so that the ring bounds the region beside the pole (a copy that ran along
// the pole the other way wound round it, and the buffer came out empty).
TEST(GeodesicBufferAntipodes, AreaEdgesThroughAPoleFromEveryStart) {
  const std::vector<Point> ring = {{0, -80}, {180, -80}, {-90, -70}};
  double first = 0;
  for (int reverse = 0; reverse < 2; ++reverse) {
    for (size_t start = 0; start < ring.size(); ++start) {
      std::vector<Point> pts;
      for (size_t k = 0; k <= ring.size(); ++k) {
        const size_t i = (start + k) % ring.size();
        pts.push_back(ring[reverse ? ring.size() - 1 - i : i]);
      }
      SCOPED_TRACE(testing::Message() << reverse << " " << start);
      ShapePtr in = Polygon(pts), out = Empty();
      const TqsGeodesicBufferArgs args{2000, 48, kA, kF, kF * (2 - kF), kDeg};
      ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), 0);
      double area = 0;
      EXPECT_EQ(TqShapeGetAreaLU(out.get(), "meter", &area), 0);
      if (first == 0) first = area;
      EXPECT_NEAR(area / first, 1.0, 1e-9) << area / 1e6;
      EXPECT_NEAR(area / 1e6, 2540120, 10);
    }
  }
}

// Pole to pole along the 180th meridian in an area (see above): refused, grown or shrunk.
TEST(GeodesicBufferAntipodes, AreaEdgeFromPoleToPoleAlongTheMeridianIsRefused) {
  ShapePtr in = Polygon({{180, -90}, {-170, 0}, {180, 90}, {180, -90}});
  for (const double d : {2000.0, -2000.0}) {
    const TqsGeodesicBufferArgs args{d, 48, kA, kF, kF * (2 - kF), kDeg};
    ShapePtr out = Empty();
    EXPECT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(), args), TQ_ERR_FAILURE) << d;
    EXPECT_EQ(out->num_points, 0);
  }
}

}  // namespace

}  // namespace tq_geobuffer_antipodes_test

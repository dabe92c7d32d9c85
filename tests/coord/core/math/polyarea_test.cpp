// Ring areas on the sphere against closed forms (octant, lune, cap, band, spherical excess by
// L'Huilier's theorem), on the WGS 84 ellipsoid against its published surface area, the choice of
// side, open and closed rings, poles and the antimeridian; planar areas and array reversal.
#include "coord/core/math/qo_polyarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "coord/core/math/qo_ellipsoid.h"

namespace polyarea_test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;
constexpr double kWgs84E2 = kWgs84F * (2.0 - kWgs84F);
// Surface area of the WGS 84 ellipsoid, 510065621.724 km^2 (NIMA TR8350.2, table 3.5).
constexpr double kWgs84SurfaceKm2 = 510065621.724;
// Area of the 1-degree great-circle square at the equator on the unit sphere, by L'Huilier's
// theorem on its two triangles.
constexpr double kDegreeSquare = 3.0460968486220174e-4;

using Ring = std::vector<double>;

double area(const Ring &r, int orientation, double a = 1.0, double e2 = 0.0, int parallels = 0,
            int linetype = 0) {
  return qo_geodetic_polygon_area(a, e2, static_cast<int32_t>(r.size() / 2), r.data(), orientation,
                                  parallels, linetype);
}

Ring degrees(std::initializer_list<double> v) {
  Ring r;
  for (double d : v) r.push_back(d * kDeg);
  return r;
}

const Ring kClockwiseSquare = degrees({0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
const Ring kCounterClockwiseSquare = degrees({0, 0, 1, 0, 1, 1, 0, 1, 0, 0});

TEST(PolyAreaSphere, DegreeSquareEitherSide) {
  EXPECT_NEAR(area(kClockwiseSquare, 1), kDegreeSquare, 1e-15);
  EXPECT_NEAR(area(kClockwiseSquare, 0), 4 * kPi - kDegreeSquare, 1e-12);
  EXPECT_NEAR(area(kCounterClockwiseSquare, 0), kDegreeSquare, 1e-15);
  EXPECT_NEAR(area(kCounterClockwiseSquare, 1), 4 * kPi - kDegreeSquare, 1e-12);
}

TEST(PolyAreaSphere, OpenRingEqualsClosed) {
  Ring open(kClockwiseSquare.begin(), kClockwiseSquare.end() - 2);
  EXPECT_DOUBLE_EQ(area(open, 1), area(kClockwiseSquare, 1));
  EXPECT_DOUBLE_EQ(area(open, 0), area(kClockwiseSquare, 0));
}

TEST(PolyAreaSphere, BandAlongParallels) {
  // Two meridians and two parallels with parallels on: (sin phi2 - sin phi1) dlambda.
  const Ring r = degrees({10, 20, 10, 50, 40, 50, 40, 20, 10, 20});
  const double expected = (std::sin(50 * kDeg) - std::sin(20 * kDeg)) * 30 * kDeg;
  EXPECT_NEAR(area(r, 1, 1.0, 0.0, 1), expected, 1e-14);
  // The loxodrome runs along parallels in any case.
  EXPECT_NEAR(area(r, 1, 1.0, 0.0, 0, 1), expected, 1e-12);
  // Great circles between the top corners bulge towards the pole: a larger area.
  EXPECT_GT(area(r, 1, 1.0, 0.0, 0), expected + 1e-4);
}

TEST(PolyAreaSphere, OctantFromTheNorthPole) {
  const double r = 6371000.0;
  const double kOctant = kPi / 2 * r * r;  // to the rounding of a double
  const Ring ring = {0, kPi / 2, 0, 0, kPi / 2, 0, 0, kPi / 2};
  EXPECT_NEAR(area(ring, 0, r), kOctant, kOctant * 1e-15);  // 4 pi R^2 / 8
  EXPECT_NEAR(area(ring, 1, r), 7 * kPi / 2 * r * r, 1e-2);
  // Open, and started elsewhere: the same octant.
  const Ring open = {0, kPi / 2, 0, 0, kPi / 2, 0};
  EXPECT_NEAR(area(open, 0, r), kOctant, kOctant * 1e-15);
  const Ring shifted = {0, 0, kPi / 2, 0, 0, kPi / 2, 0, 0};
  EXPECT_NEAR(area(shifted, 0, r), kOctant, kOctant * 1e-15);
}

TEST(PolyAreaSphere, LuneAndCap) {
  // Lune between the meridians 0 and 30 E through both poles: 2 dlambda.
  const Ring lune = {0, kPi / 2, 0, 0, 0, -kPi / 2, kPi / 6, 0, 0, kPi / 2};
  EXPECT_NEAR(area(lune, 0), 2 * kPi / 6, 1e-14);
  EXPECT_NEAR(area(lune, 1), 4 * kPi - 2 * kPi / 6, 1e-13);
  // Cap north of 60 N bounded by its parallel: 2 pi (1 - sin phi).
  const Ring cap = degrees({0, 60, 90, 60, 180, 60, -90, 60, 0, 60});
  EXPECT_NEAR(area(cap, 0, 1.0, 0.0, 1), 2 * kPi * (1 - std::sin(60 * kDeg)), 1e-13);
  EXPECT_NEAR(area(cap, 1, 1.0, 0.0, 1), 2 * kPi * (1 + std::sin(60 * kDeg)), 1e-13);
}

TEST(PolyAreaSphere, AcrossTheAntimeridian) {
  const Ring across = degrees({179.5, 0, 179.5, 1, -179.5, 1, -179.5, 0, 179.5, 0});
  EXPECT_NEAR(area(across, 1), kDegreeSquare, 1e-15);
}

TEST(PolyAreaSphere, DegenerateRings) {
  EXPECT_EQ(area(Ring{}, 1), 0.0);
  EXPECT_EQ(area(degrees({0, 0, 1, 1}), 1), 0.0);
  EXPECT_EQ(qo_geodetic_polygon_area(1.0, 0.0, 5, nullptr, 1, 0, 0), 0.0);
  const Ring poles = {0, kPi / 2, 1, kPi / 2, 2, -kPi / 2, 0, kPi / 2};
  EXPECT_EQ(area(poles, 0), 0.0);
  EXPECT_EQ(area(poles, 1), 0.0);
  const Ring repeated = degrees({5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(area(repeated, 1), 0.0);
  EXPECT_EQ(area(repeated, 0), 0.0);
}

TEST(PolyAreaEllipsoid, OctantIsAnEighthOfTheSurface) {
  // Bounded by the equator and the meridians 0 and 90 E: a quarter of the northern hemisphere.
  const Ring octant = {0, 0, kPi / 2, 0, 0, kPi / 2, 0, 0};
  const double expected = kWgs84SurfaceKm2 * 1e6 / 8;
  for (int parallels : {0, 1}) {
    for (int linetype : {0, 1, 2, 3, 7, -1}) {
      SCOPED_TRACE(testing::Message() << "parallels " << parallels << " line type " << linetype);
      EXPECT_NEAR(area(octant, 0, kWgs84A, kWgs84E2, parallels, linetype), expected, 2e3);
    }
  }
  EXPECT_NEAR(area(octant, 1, kWgs84A, kWgs84E2, 1), 7 * expected, 1e4);
}

TEST(PolyAreaEllipsoid, SidesAddUpToTheWholeSurface) {
  const Ring r = degrees({-3, 44, 2, 47, 8, 45, 5, 41, -3, 44});
  const double left = area(r, 0, kWgs84A, kWgs84E2, 0, 0);
  const double right = area(r, 1, kWgs84A, kWgs84E2, 0, 0);
  EXPECT_NEAR(left + right, kWgs84SurfaceKm2 * 1e6, 1e3);
  EXPECT_LT(std::min(left, right), 4e11);
}

TEST(PolyAreaEllipsoid, QuadrilateralEqualsLuneSurface) {
  const Ring r = degrees({10, 20, 10, 40, 25, 40, 25, 20, 10, 20});
  const double lune = qo_lune_surface_area(kWgs84A, kWgs84E2, 20 * kDeg, 40 * kDeg, 15 * kDeg);
  EXPECT_NEAR(area(r, 1, kWgs84A, kWgs84E2, 1), lune, lune * 1e-12);
  // In another unit the area scales with the square of the axis.
  const double km = area(r, 1, kWgs84A / 1000, kWgs84E2, 1);
  EXPECT_NEAR(km, lune / 1e6, lune / 1e6 * 1e-12);
}

TEST(PolyAreaEllipsoid, LongEdgesAreDensified) {
  // A 10-degree square near the equator: geodesic edges on WGS 84; its area lies between the
  // parallel-bounded quadrilateral and a little above it (the top edge bulges poleward).
  const Ring r = degrees({0, 0, 0, 10, 10, 10, 10, 0, 0, 0});
  const double band = qo_lune_surface_area(kWgs84A, kWgs84E2, 0, 10 * kDeg, 10 * kDeg);
  const double geodesic = area(r, 1, kWgs84A, kWgs84E2, 0, 0);
  EXPECT_GT(geodesic, band);
  EXPECT_LT(geodesic, band * 1.01);
}

// Rings of about 5,000 m^2 (squares of 71 m, turned) across the latitudes, at the antimeridian
// and at the origin: each right to 1e-8 relative. The references are the plane areas of the
// rings in the ellipsoidal Lambert azimuthal equal-area projection centred on their first point
// (PROJ), which agree with the geodesic areas of GeographicLib's polygon area to 2e-10 here.
// Triangle excesses taken as differences of azimuths near pi lost some 1e-15 per edge, up to
// 8.7e-5 of such a ring.
TEST(PolyAreaEllipsoid, SmallRingsToOnePartInOneHundredMillion) {
  struct Case {
    double lonlat[8];
    double m2;
  } cases[] = {
      {{20.000437497, 10.000133278, 19.999864666, 10.000430850, 19.999562503, 9.999866722,
        20.000135334, 9.999569150},
       5009.227896222103},
      {{-73.599708138, 45.500401929, -73.600573439, 45.500204569, -73.600291862, 45.499598071,
        -73.599426561, 45.499795431},
       5041.493410533423},
      {{151.200415583, -33.899709462, 151.199649960, -33.899655061, 151.199584417, -33.900290538,
        151.200350040, -33.900344939},
       5028.130010430257},
      {{24.899622356, 60.200410087, 24.899174832, 60.199812321, 24.900377644, 60.199589913,
        24.900825168, 60.200187679},
       5058.069299881406},
      {{-179.999634608, 0.000275625, 179.999774375, 0.000515392, 179.999534608, -0.000075625,
        -179.999874375, -0.000315392},
       5007.198920590736},
      {{15.600374844, 78.200444431, 15.597826700, 78.200076654, 15.599625156, 78.199555569,
        15.602173300, 78.199923346},
       5072.064551093096},
      {{0.000180342, 0.000153275, -0.000453275, 0.000080342, -0.000380342, -0.000553275,
        0.000253275, -0.000480342},
       5007.204048110223},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lonlat[1]);
    Ring r;
    for (int i = 0; i < 10; ++i) r.push_back(c.lonlat[i % 8] * kDeg);
    EXPECT_NEAR(area(r, 0, kWgs84A, kWgs84E2, 1, 0) / c.m2, 1.0, 1e-8);
    // Open, and along the other parallels option: the same.
    r.resize(8);
    EXPECT_NEAR(area(r, 0, kWgs84A, kWgs84E2, 0, 0) / c.m2, 1.0, 1e-8);
  }
}

TEST(PolyAreaCartesian, UnitSquareAndConcaveRing) {
  const std::vector<double> cw = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
  const std::vector<double> ccw = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  EXPECT_DOUBLE_EQ(qo_cartesian_polygon_area(5, cw.data()), 1.0);
  EXPECT_DOUBLE_EQ(qo_cartesian_polygon_area(5, ccw.data()), 1.0);
  EXPECT_DOUBLE_EQ(qo_cartesian_polygon_area(4, cw.data()), 1.0);
  EXPECT_DOUBLE_EQ(qo_cartesian_polygon_area(4, ccw.data()), 1.0);
  const std::vector<double> ell = {10, 10, 12, 10, 12, 11, 11, 11, 11, 12, 10, 12, 10, 10};
  EXPECT_DOUBLE_EQ(qo_cartesian_polygon_area(7, ell.data()), 3.0);
  EXPECT_EQ(qo_cartesian_polygon_area(2, cw.data()), 0.0);
  EXPECT_EQ(qo_cartesian_polygon_area(5, nullptr), 0.0);
}

TEST(PolyAreaReverse, PairsSwapAroundTheMiddle) {
  std::vector<double> p = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  qo_reverse_coord_array_2d(5, p.data());
  EXPECT_EQ(p, (std::vector<double>{9, 10, 7, 8, 5, 6, 3, 4, 1, 2}));
  std::vector<double> q = {1, 2, 3, 4, 5, 6, 7, 8};
  qo_reverse_coord_array_2d(4, q.data());
  EXPECT_EQ(q, (std::vector<double>{7, 8, 5, 6, 3, 4, 1, 2}));
  std::vector<double> one = {1, 2};
  qo_reverse_coord_array_2d(1, one.data());
  qo_reverse_coord_array_2d(0, one.data());
  EXPECT_EQ(one, (std::vector<double>{1, 2}));
}

}  // namespace

}  // namespace polyarea_test

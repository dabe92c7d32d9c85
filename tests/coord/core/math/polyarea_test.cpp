// Ring areas on the sphere against closed forms (octant, lune, cap, band, spherical excess by
// L'Huilier's theorem), on the WGS 84 ellipsoid against its published surface area, the choice of
// side, open and closed rings, poles and the antimeridian; planar areas and array reversal.
#include "coord/core/math/qo_polyarea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// Rings whose geodesics cross each other although their vertices drawn straight in longitude and
// latitude make a simple ring: an edge passing close by the north pole (from 2 degrees down to a
// tenth of a metre) crosses an edge that bows towards the pole. The sum of the triangles between
// each piece and the south pole is the integral of (1 + sin beta) along the ring, which weighs
// every point of the surface by how many times the ring winds round it as seen from the north
// pole (the one point where that integrand cannot be taken round). A ring that never crosses
// itself winds at most once round any point, so its sum stays within a whole sphere either way
// and one turn of 4 pi brings a negative sum to its side. Crossing itself, the ring makes two
// loops; when the north pole lies inside one of them, the rest of the surface is wound once and
// the other loop twice as seen from the pole, and the sum goes a whole sphere beyond: the area
// comes out the net area on the asked side plus or minus the surface (negative, or above the
// surface). Mirrored to the south pole, the same rings sum within a sphere. Net areas from an
// independent solver of geodesic polygons (signed: the area left of the ring, less the surface
// when that is more than half of it), to its printed metre. Longitude, latitude in degrees; the
// first ring has an edge of 176.5 degrees half a degree from the pole, which crosses the edge
// from (-5.05, 61.12) to (140.49, 45.78), bowing to 78.3 N.
struct CrossingRing {
  std::vector<double> lonlat;
  double net_left;
};

const CrossingRing kCrossingRings[] = {
    {{53.328415905, 51.971431723, -130.199816892, 80.385364469, -5.052584149, 61.124198881,
      140.492271277, 45.784971017},
     -4366636914362.0},
    {{169.485652325, 81.640163749, -11.819632115, 69.925433838, -71.640493077, 70.756567557,
      107.882816743, 63.473760501},
     -808130675648.0},
    // Five crossings: one orientation sums two whole spheres less the area.
    {{-99.473033688, 70.268212913, 80.366629298, 74.652799365, -144.058948255, 45.294859914,
      21.706608090, 52.399866620, 134.764186961, 78.535828828},
     10328944424059.0},
    {{171.906780593, 82.234036971, -13.467718148, 85.937675882, 159.155818764, 60.846240685,
      146.535148821, 71.023002371},
     -235056300233.0},
    {{-173.136388175, 63.997907068, 6.738174476, 84.003965459, 143.164381935, 87.501193066,
      59.594643612, 56.253026222, 23.466614554, 62.641634789},
     -2439441281026.0},
    // Edges 1e-6 degrees, and less than 1e-7 degrees, from the pole.
    {{-139.211249899, 85.475427193, 40.788739736, 78.276847168, 109.031928807, 77.118955811,
      113.447479599, 46.834975042, 97.209395147, 46.430693540},
     -900399071538.0},
    {{-74.227553742, 78.876031380, 105.772444933, 82.890285690, -149.892683876, 80.102832220,
      30.051527237, 66.078575232},
     -1215661589748.0},
    {{-30.401373283, 85.986177749, 149.515286193, 72.648901054, 100.053105778, 63.567390229,
      -79.946895517, 79.464411907},
     -1975661027481.0},
};

TEST(PolyAreaEllipsoid, RingsWhoseGeodesicsCrossSumTheNetAreaToAWholeSurface) {
  const double r = qo_auth_r(kWgs84A, kWgs84E2);
  const double surface = 4 * kPi * r * r;
  int beyond = 0;
  for (const CrossingRing &c : kCrossingRings) {
    for (const bool south : {false, true}) {
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.lonlat[0] << (south ? " south" : "")
                                        << (reversed ? " reversed" : ""));
        // Mirrored by the equator or reversed, the ring runs the other way round.
        const double net = south != reversed ? -c.net_left : c.net_left;
        const double left = net < 0 ? net + surface : net;
        Ring ring;
        const size_t n = c.lonlat.size() / 2;
        for (size_t k = 0; k <= n; ++k) {
          const size_t i = reversed ? n - k % n : k % n;
          ring.push_back(c.lonlat[2 * (i % n)] * kDeg);
          ring.push_back((south ? -1 : 1) * c.lonlat[2 * (i % n) + 1] * kDeg);
        }
        for (const int orientation : {0, 1}) {
          const double got = area(ring, orientation, kWgs84A, kWgs84E2, 1, 0);
          const double want = orientation == 0 ? left : surface - left;
          const double turns = std::round((got - want) / surface);
          EXPECT_GE(turns, -1.0);
          EXPECT_LE(turns, 1.0);
          EXPECT_NEAR(got - turns * surface, want, 1e-9 * std::fabs(c.net_left) + 1.0)
              << "orientation " << orientation;
          if (turns != 0) ++beyond;
          // Mirrored to the south pole, the sum stays within a sphere.
          if (south) {
            EXPECT_EQ(turns, 0.0) << "orientation " << orientation;
          }
        }
      }
    }
  }
  // By the north pole each ring sums beyond a whole sphere on both sides, one each way.
  EXPECT_EQ(beyond, 2 * 2 * static_cast<int>(std::size(kCrossingRings)));
  // The first ring as found: minus its net area on the left, the surface plus it on the right.
  const CrossingRing &first = kCrossingRings[0];
  Ring ring;
  for (size_t k = 0; k <= first.lonlat.size() / 2; ++k) {
    ring.push_back(first.lonlat[(2 * k) % first.lonlat.size()] * kDeg);
    ring.push_back(first.lonlat[(2 * k + 1) % first.lonlat.size()] * kDeg);
  }
  EXPECT_NEAR(area(ring, 0, kWgs84A, kWgs84E2, 1, 0), first.net_left, 1e4);
  EXPECT_NEAR(area(ring, 1, kWgs84A, kWgs84E2, 1, 0), surface - first.net_left, 1e4);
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

// New_Zealand_Map_Grid: the origin both ways, round trips across the country and how they
// degrade away from it, the spheroid's semi-major axis alone counting, the longitude fold, and
// the parameter check naming Longitude_Of_Origin.
#include <gtest/gtest.h>

#include <cmath>

#include "prj_test_util.h"

namespace new_zealand_map_grid_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kNz = qo_prj_new_zealand_map_grid_vector;

// The grid's own definition: International 1924, origin 41S 173E.
const Sphere kHayford(6378388.0, e2_of(297.0));
Parms nzmg() {
  return Parms().set(2, 173 * kDeg).set(6, -41 * kDeg);
}

TEST(NewZealandMapGrid, OriginBothWays) {
  for (double a : {6378388.0, 1.0}) {
    const Point p = forward(kNz, Sphere(a, 0.0067), nzmg(), 173 * kDeg, -41 * kDeg);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    const Point g = inverse(kNz, Sphere(a, 0.0067), nzmg(), 0.0, 0.0);
    EXPECT_EQ(g.x, 173 * kDeg);
    EXPECT_EQ(g.y, -41 * kDeg);
  }
}

// Two refinement steps bring the inverse back to well under a millimetre across the country;
// far outside it the fixed two steps leave a visible residual.
TEST(NewZealandMapGrid, RoundTripsAcrossTheCountry) {
  Parms parm = nzmg();
  Pairs pts;
  for (double lat = -47.5; lat <= -34.0; lat += 1.5) {
    for (double lon = 166.5; lon <= 178.5; lon += 1.5) pts.push_back({lon * kDeg, lat * kDeg});
  }
  Pairs xy = pts;
  const auto n = static_cast<int32_t>(xy.size());
  ASSERT_EQ(kNz.forward(kHayford, parm.v, n, raw(xy), nullptr, nullptr), n);
  ASSERT_EQ(kNz.inverse(kHayford, parm.v, n, raw(xy), nullptr, nullptr), n);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(xy[i][0], pts[i][0], 5e-11) << i;  // 5e-11 rad is 0.3 mm
    EXPECT_NEAR(xy[i][1], pts[i][1], 5e-11) << i;
  }

  // Far from the origin the residual of the two steps grows but the point is still counted.
  double far[1][2] = {{150 * kDeg, -10 * kDeg}};
  ASSERT_EQ(kNz.forward(kHayford, parm.v, 1, far, nullptr, nullptr), 1);
  ASSERT_EQ(kNz.inverse(kHayford, parm.v, 1, far, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isfinite(far[0][0]) && std::isfinite(far[0][1]));
  EXPECT_GT(std::fabs(far[0][1] + 10 * kDeg) + std::fabs(far[0][0] - 150 * kDeg), 1e-9);
}

// Only a counts: e2 changes nothing, a scales the grid.
TEST(NewZealandMapGrid, OnlyTheSemiMajorAxisCounts) {
  const Point p = forward(kNz, kHayford, nzmg(), 175 * kDeg, -37 * kDeg);
  const Point q = forward(kNz, Sphere(6378388.0, 0.0), nzmg(), 175 * kDeg, -37 * kDeg);
  const Point half = forward(kNz, Sphere(6378388.0 / 2, 0.0), nzmg(), 175 * kDeg, -37 * kDeg);
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  EXPECT_DOUBLE_EQ(half.x, p.x / 2);
  EXPECT_DOUBLE_EQ(half.y, p.y / 2);
  // North and east of the origin come out north and east.
  EXPECT_GT(p.x, 0.0);
  EXPECT_GT(p.y, 0.0);
  const Point g = inverse(kNz, Sphere(6378388.0 / 2, 0.0), nzmg(), half.x, half.y);
  EXPECT_NEAR(g.x, 175 * kDeg, 1e-10);
  EXPECT_NEAR(g.y, -37 * kDeg, 1e-10);

  // A longitude a full turn away gives the same point.
  const Point turned = forward(kNz, kHayford, nzmg(), 175 * kDeg - 2 * kPi, -37 * kDeg);
  EXPECT_NEAR(turned.x, p.x, 1e-6);
  EXPECT_NEAR(turned.y, p.y, 1e-6);

  double xy[1][2] = {{0.1, 0.2}};
  Parms parm = nzmg();
  EXPECT_EQ(kNz.forward(kHayford, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kNz.inverse(kHayford, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
}

using NewZealandMapGridValid = ValidMessages;

TEST_F(NewZealandMapGridValid, NamesLongitudeOfOrigin) {
  EXPECT_EQ(kNz.code, 43040);
  EXPECT_STREQ(kNz.name, "New_Zealand_Map_Grid");
  EXPECT_EQ(kNz.constfunc, nullptr);
  EXPECT_EQ(kNz.compfunc, nullptr);
  EXPECT_EQ(kNz.parmfunc, nullptr);
  Expect(kNz, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Longitude_Of_Origin"},
          {2, "Latitude_Of_Origin"}});
  Expect(kNz, {100010}, 1,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace new_zealand_map_grid_test

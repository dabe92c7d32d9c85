// Transverse_Mercator_Complex: the exact projection against the exact reference values and the
// NGA 2014 series, far points, the northing of the latitude of origin, the poles, the sphere,
// points that do not settle, and the parameter check.
#include <gtest/gtest.h>

#include <cmath>

#include "prj_test_util.h"

namespace transverse_mercator_complex_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kCx = qo_prj_transverse_mercator_complex_vector;
const QO_PRJ_VECTOR &kNga = qo_prj_transverse_mercator_nga_2014_vector;

TEST(TmComplex, MatchesTheExactProjection) {
  expect_exact_tm(kCx, 1e-6, 1e-6, 1e-10);
}

// The two ellipsoidal methods agree far below a millimetre wherever both serve, and round trips
// hold, both hemispheres, the central meridian and points far out included.
TEST(TmComplex, AgreesWithNga2014AndRoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6378137.0, 0.02)}) {
    Parms parm = tm_parms(33 * kDeg, 0.9996, 0.0);
    Constants k;
    ASSERT_EQ(kCx.constfunc(k.c, s, parm.v), 25);
    Pairs pts;
    for (double lat = -85.0; lat <= 85.0; lat += 8.5) {
      for (double dlon : {-40.0, -10.0, -3.0, 0.0, 0.7, 6.0, 25.0}) {
        pts.push_back({(33.0 + dlon) * kDeg, lat * kDeg});
      }
    }
    Pairs xy = pts;
    Pairs nga = pts;
    const auto n = static_cast<int32_t>(xy.size());
    ASSERT_EQ(kCx.forward(s, parm.v, n, raw(xy), k.ivals(), k.dvals()), n);
    ASSERT_EQ(kNga.forward(s, parm.v, n, raw(nga), nullptr, nullptr), n);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xy[i][0], nga[i][0], 1e-5) << s.v[1] << " point " << i;
      EXPECT_NEAR(xy[i][1], nga[i][1], 1e-5) << s.v[1] << " point " << i;
    }
    ASSERT_EQ(kCx.inverse(s, parm.v, n, raw(xy), k.ivals(), k.dvals()), n);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xy[i][0] / kDeg, pts[i][0] / kDeg, 1e-9) << s.v[1] << " point " << i;
      EXPECT_NEAR(xy[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << s.v[1] << " point " << i;
    }
  }
}

TEST(TmComplex, ConstantsAndTheNorthingOfTheOrigin) {
  const Sphere s = wgs84();
  Constants k;
  Parms parm = tm_parms(0.1, 0.9996, 1e-16);  // within 2^-48 of the equator: no northing
  ASSERT_EQ(kCx.constfunc(k.c, s, parm.v), 25);
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 25);
  const double *d = k.dvals();
  EXPECT_DOUBLE_EQ(d[0], 6378137.0 * 0.9996);
  EXPECT_DOUBLE_EQ(d[1], 1 - s.v[1]);
  EXPECT_DOUBLE_EQ(d[2], std::sqrt(s.v[1]));
  EXPECT_EQ(d[3], std::ldexp(1.0, -53));
  EXPECT_EQ(d[4], std::ldexp(1.0, -52));
  EXPECT_DOUBLE_EQ(d[5], 1.0536712127723509e-08);
  EXPECT_EQ(d[6], 0.0);

  // The northing of the origin is the forward's y of (lam0, phi0) from the equator, so that
  // point comes out at y = 0.
  parm = tm_parms(0.1, 0.9996, 45 * kDeg);
  ASSERT_EQ(kCx.constfunc(k.c, s, parm.v), 25);
  const Point from_equator = forward(kCx, s, tm_parms(0.1, 0.9996, 0.0), 0.1, 45 * kDeg);
  EXPECT_EQ(k.dvals()[6], from_equator.y);
  const Point origin = forward(kCx, s, parm, 0.1, 45 * kDeg);
  EXPECT_NEAR(origin.x, 0.0, 1e-9);
  EXPECT_NEAR(origin.y, 0.0, 1e-9);
  const Point kept = forward(kCx, s, parm, 0.2, 40 * kDeg, k.ivals(), k.dvals());
  const Point fresh = forward(kCx, s, parm, 0.2, 40 * kDeg);
  EXPECT_EQ(kept.x, fresh.x);
  EXPECT_EQ(kept.y, fresh.y);
}

TEST(TmComplex, PolesSphereAndEmptyCalls) {
  const Sphere s = wgs84();
  Parms parm = tm_parms(0.0, 1.0, 0.0);
  const Point pole = forward(kCx, s, parm, 0.4, kPi / 2);
  const Point nga_pole = forward(kNga, s, parm, 0.4, kPi / 2);
  EXPECT_NEAR(pole.x, nga_pole.x, 1e-6);
  EXPECT_NEAR(pole.y, nga_pole.y, 1e-6);
  // A kilometre from the pole, where the sphere's solution no longer starts the iteration, it
  // still settles, to some micrometres of the series' point.
  for (double lat : {89.95, -89.99}) {
    const Point p = forward(kCx, s, parm, 1.2, lat * kDeg);
    const Point q = forward(kNga, s, parm, 1.2, lat * kDeg);
    EXPECT_NEAR(p.x, q.x, 1e-5) << lat;
    EXPECT_NEAR(p.y, q.y, 1e-5) << lat;
    const Point g = inverse(kCx, s, parm, p.x, p.y);
    EXPECT_NEAR(g.x, 1.2, 1e-6) << lat;  // the meridians crowd together at the pole
    EXPECT_NEAR(g.y / kDeg, lat, 1e-9) << lat;
  }

  const Sphere ball(6371000.0, 0.0);
  Constants k;
  ASSERT_EQ(kCx.constfunc(k.c, ball, parm.v), 2);
  EXPECT_EQ(k.ivals()[1], 2);
  EXPECT_DOUBLE_EQ(k.dvals()[1], 6371000.0 / 2);
  const Point p = forward(kCx, ball, tm_parms(0.1, 0.9996, 0.2), 0.5, -0.7);
  const Point gk = forward(qo_prj_gauss_kruger_vector, ball, tm_parms(0.1, 0.9996, 0.2), 0.5, -0.7);
  EXPECT_EQ(p.x, gk.x);
  EXPECT_EQ(p.y, gk.y);

  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kCx.forward(s, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kCx.inverse(s, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
}

// A point the iteration cannot settle is NaN and left out of the count; its neighbours are not.
TEST(TmComplex, UnsettledPointsAreNotCounted) {
  const Sphere s = wgs84();
  Parms parm = tm_parms(0.0, 1.0, 0.0);
  double xy[3][2] = {{0.1, 0.3}, {std::nan(""), 0.3}, {-0.2, 0.5}};
  EXPECT_EQ(kCx.forward(s, parm.v, 3, xy, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  EXPECT_TRUE(std::isfinite(xy[0][0]) && std::isfinite(xy[2][1]));
  EXPECT_EQ(kCx.inverse(s, parm.v, 3, xy, nullptr, nullptr), 2);
  EXPECT_NEAR(xy[0][0], 0.1, 1e-12);
  EXPECT_NEAR(xy[2][1], 0.5, 1e-12);
}

using TmComplexValid = ValidMessages;

TEST_F(TmComplexValid, OnlyTheCentralMeridianIsRequired) {
  EXPECT_EQ(kCx.code, 43056);
  EXPECT_STREQ(kCx.name, "Transverse_Mercator_Complex");
  EXPECT_EQ(kCx.compfunc, nullptr);
  EXPECT_EQ(kCx.parmfunc, nullptr);
  Expect(kCx, {100001, 100002, 100003, 100021}, 0, {{4, "Central_Meridian"}});
  Expect(kCx, {100010}, 1,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {2, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace transverse_mercator_complex_test

// Transverse_Mercator_NGA_2014: the series order and constants, the forward against the exact
// transverse Mercator to the nanometre, the poles, the far equator, round trips through the
// Newton-polished inverse, the sphere, and the parameter check.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "prj_test_util.h"

namespace transverse_mercator_nga_2014_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kNga = qo_prj_transverse_mercator_nga_2014_vector;

TEST(TmNga2014, MatchesTheExactProjectionToTheNanometre) {
  expect_exact_tm(kNga, 1e-9, 2e-9, 1e-12);
}

// EPSG Guidance Note 7-2's British National Grid example, where the full projection lies 6 mm
// east of the note's shorter series: E 577 274.98381 m, N 69 740.49227 m against the printed
// 577 274.99 m, 69 740.49 m.
TEST(TmNga2014, BritishNationalGrid) {
  const Parms parm = tm_parms(-2 * kDeg, 0.9996012717, 49 * kDeg);
  const Point p = forward(kNga, airy(), parm, 0.5 * kDeg, 50.5 * kDeg);
  EXPECT_NEAR(p.x + 400000.0, 577274.98381347555, 1e-9);
  EXPECT_NEAR(p.y - 100000.0, 69740.49226662313, 1e-9);
  EXPECT_NEAR(p.x + 400000.0, 577274.99, 0.007);
  EXPECT_NEAR(p.y - 100000.0, 69740.49, 0.005);
}

TEST(TmNga2014, OrderFollowsTheFlattening) {
  Parms parm = tm_parms(0.0, 0.9996, 0.0);
  struct Case {
    double e2;
    int32_t order;
  } cases[] = {
      {e2_of(298.257223563), 6},
      {3.552713678800501e-15, 2},  // the first ellipsoid: n = 8.9e-16
      {e2_of(300000.0), 3},
      {0.5, 18},  // n = 0.17
  };
  for (const Case &c : cases) {
    Constants k;
    ASSERT_EQ(kNga.constfunc(k.c, Sphere(6378137.0, c.e2), parm.v), 2 * c.order + 20) << c.e2;
    EXPECT_EQ(k.ivals()[0], 4);
    EXPECT_EQ(k.ivals()[1], 2 * c.order + 20);
    EXPECT_EQ(k.ivals()[2], c.order);
    EXPECT_EQ(k.ivals()[3], 2 * c.order);
  }
  // No order fits e2 of 1 or more.
  Constants k;
  EXPECT_EQ(kNga.constfunc(k.c, Sphere(6378137.0, 1.0), parm.v), -1);
  EXPECT_EQ(k.dvals(), nullptr);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kNga.forward(Sphere(6378137.0, 1.5), parm.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
}

TEST(TmNga2014, ConstantsOnWgs84) {
  const Sphere s = wgs84();
  Parms parm = tm_parms(0.0, 0.9996, 0.0);
  Constants k;
  ASSERT_EQ(kNga.constfunc(k.c, s, parm.v), 32);
  const double *d = k.dvals();
  const double f = 1 / 298.257223563;
  const double n = f / (2 - f);
  EXPECT_DOUBLE_EQ(d[0], 0.9996 * qo_rect_r(s.v[0], s.v[1]));
  EXPECT_EQ(d[1], 0.0);  // xi0 of the equator
  // The leading terms of alpha_1, alpha_2, -beta_1.
  const double n4 = n * n * n * n;
  EXPECT_NEAR(d[2], n / 2 - 2 * n * n / 3 + 5 * n * n * n / 16 + 41 * n4 / 180, 1e-14);
  EXPECT_NEAR(d[3], 13 * n * n / 48 - 3 * n * n * n / 5 + 557 * n4 / 1440, 1e-14);
  EXPECT_NEAR(d[8], -n / 2 + 2 * n * n / 3 - 37 * n * n * n / 96 + n4 / 360, 1e-14);
  double block[QO_AUXLAT_CONSTANTS_COUNT] = {};
  qo_chi_conformal_constants(block, 0, s.v[1]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d[14 + i], block[i]) << i;

  // xi0 is the scaled northing of the latitude of origin: that point maps to y = 0.
  parm = tm_parms(0.2, 0.9996, 52 * kDeg);
  const Point origin = forward(kNga, s, parm, 0.2, 52 * kDeg);
  EXPECT_EQ(origin.x, 0.0);
  EXPECT_NEAR(origin.y, 0.0, 1e-9);
}

TEST(TmNga2014, PolesAndTheFarEquator) {
  const Sphere s = wgs84();
  Parms parm = tm_parms(0.0, 0.9996, 30 * kDeg);
  Constants k;
  ASSERT_EQ(kNga.constfunc(k.c, s, parm.v), 32);
  const double k0a = k.dvals()[0];
  const double xi0 = k.dvals()[1];
  for (double lon : {-2.0, 0.0, 1.0, 3.0}) {
    for (double sign : {1.0, -1.0}) {
      const Point p = forward(kNga, s, parm, lon, sign * (kPi / 2 - 1e-16));
      EXPECT_NEAR(p.x, 0.0, 1e-6);
      EXPECT_NEAR(p.y, k0a * (sign * kPi / 2 - xi0), 1e-6);
    }
  }
  // 90 degrees out on the equator eta' is infinite and the hyperbolic multiples overflow: the
  // point has no finite coordinates but is still counted.
  const Point edge = forward(kNga, s, tm_parms(0.0, 1.0, 0.0), kPi / 2, 0.0);
  EXPECT_FALSE(std::isfinite(edge.x));
  EXPECT_TRUE(std::isnan(edge.y));
}

// Round trips over the whole domain the series serves, the central meridian and both
// hemispheres included, below and above the eccentricity where the conformal latitude leaves
// its series.
TEST(TmNga2014, RoundTrips) {
  for (const Sphere &s : {wgs84(), airy(), Sphere(6378137.0, 0.02)}) {
    Parms parm = tm_parms(-117 * kDeg, 0.9996, 0.0);
    Constants k;
    ASSERT_GT(kNga.constfunc(k.c, s, parm.v), 0);
    Pairs pts;
    for (double lat = -89.0; lat <= 89.0; lat += 5.5) {
      for (double dlon : {-60.0, -20.0, -3.0, 0.0, 1e-9, 0.4, 6.0, 35.0, 70.0}) {
        pts.push_back({(-117.0 + dlon) * kDeg, lat * kDeg});
      }
    }
    Pairs xy = pts;
    const auto n = static_cast<int32_t>(xy.size());
    ASSERT_EQ(kNga.forward(s, parm.v, n, raw(xy), k.ivals(), k.dvals()), n);
    ASSERT_EQ(kNga.inverse(s, parm.v, n, raw(xy), k.ivals(), k.dvals()), n);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xy[i][0] / kDeg, pts[i][0] / kDeg, 1e-9) << s.v[1] << " point " << i;
      EXPECT_NEAR(xy[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << s.v[1] << " point " << i;
    }
  }
}

TEST(TmNga2014, ConstantsKeptPerCallOrDoublesOnly) {
  const Sphere s = wgs84();
  Parms parm = tm_parms(15 * kDeg, 0.9996, -10 * kDeg);
  Constants k;
  ASSERT_EQ(kNga.constfunc(k.c, s, parm.v), 32);
  const Point kept = forward(kNga, s, parm, 18 * kDeg, -50 * kDeg, k.ivals(), k.dvals());
  const Point fresh = forward(kNga, s, parm, 18 * kDeg, -50 * kDeg);
  const Point doubles_only = forward(kNga, s, parm, 18 * kDeg, -50 * kDeg, nullptr, k.dvals());
  EXPECT_EQ(kept.x, fresh.x);
  EXPECT_EQ(kept.y, fresh.y);
  EXPECT_EQ(kept.x, doubles_only.x);
  EXPECT_EQ(kept.y, doubles_only.y);
  const Point back = inverse(kNga, s, parm, kept.x, kept.y);
  const Point back_kept = inverse(kNga, s, parm, kept.x, kept.y, k.ivals(), k.dvals());
  EXPECT_EQ(back.x, back_kept.x);
  EXPECT_EQ(back.y, back_kept.y);

  // (0, 0) inverts to the origin directly.
  const Point origin = inverse(kNga, s, tm_parms(0.4, 1.0, 0.0), 0.0, 0.0);
  EXPECT_EQ(origin.x, 0.4);
  EXPECT_EQ(origin.y, 0.0);

  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kNga.forward(s, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kNga.inverse(s, parm.v, 0, xy, nullptr, nullptr), 0);
}

TEST(TmNga2014, SphereUsesTheClosedForms) {
  const Sphere s(6371000.0, 0.0);
  Parms parm = tm_parms(0.0, 0.9996, 0.1);
  Constants k;
  ASSERT_EQ(kNga.constfunc(k.c, s, parm.v), 2);
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 2);
  EXPECT_DOUBLE_EQ(k.dvals()[0], 6371000.0 * 0.9996);
  EXPECT_DOUBLE_EQ(k.dvals()[1], 6371000.0 * 0.9996 / 2);
  const Point p = forward(kNga, s, parm, 0.3, 0.6);
  const Point gk = forward(qo_prj_gauss_kruger_vector, s, parm, 0.3, 0.6);
  EXPECT_NEAR(p.x, gk.x, 1e-8);
  EXPECT_NEAR(p.y, gk.y, 1e-8);
  const Point g = inverse(kNga, s, parm, p.x, p.y);
  EXPECT_NEAR(g.x, 0.3, 1e-14);
  EXPECT_NEAR(g.y, 0.6, 1e-14);
}

using TmNga2014Valid = ValidMessages;

TEST_F(TmNga2014Valid, OnlyTheCentralMeridianIsRequired) {
  EXPECT_EQ(kNga.code, 43081);
  EXPECT_STREQ(kNga.name, "Transverse_Mercator_NGA_2014");
  EXPECT_EQ(kNga.compfunc, nullptr);
  EXPECT_EQ(kNga.parmfunc, nullptr);
  Expect(kNga, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {4, "Central_Meridian"},
          {2, "Latitude_Of_Origin"}});
  Expect(kNga, {100010}, 1,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {2, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace transverse_mercator_nga_2014_test

// The oblique square map's horizons: the diamond cut at its upper and lower vertices, in the
// plane and traced through the inverse onto the globe in its three cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"
#include "square_maps_fixture.h"

namespace adams_square_horizons_test {

namespace {

using namespace sqm_test;

TEST(AdamsSquareIIProjected, CutDiamond) {
  struct Case {
    double latc, az, rot;
    bool ellipsoid;
  } cases[] = {{0, 0, 0, false}, {0, 0, 90, false}, {30, 45, 0, false},
               {90, 0, 0, true},  {-20, 100, 30, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.latc) + " " + std::to_string(c.az) + " " +
                 std::to_string(c.rot));
    const double *sphere = c.ellipsoid ? kEllipsoid : kSphere;
    Parm p = adams(0, c.latc, c.az, c.rot);
    Horizon h(kAdams.horizon_pcs(sphere, p.v));
    hzn_test::expect_valid(h.get(), "pcs");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_points, 29);
    // Corners 13 and 27, turned by the plane rotation.
    double x13 = h->coords[26], y13 = h->coords[27], x27 = h->coords[54], y27 = h->coords[55];
    const double w = c.rot * kDeg;
    const double ux = x13 * std::cos(w) - y13 * std::sin(w);
    const double uy = x13 * std::sin(w) + y13 * std::cos(w);
    EXPECT_NEAR(uy, 0, 1e-6);
    EXPECT_NEAR(x27, -x13, 1e-6);
    EXPECT_NEAR(y27, -y13, 1e-6);
    if (!c.ellipsoid) {
      EXPECT_NEAR(ux, 2 * kK * kWgs84A - 0.001 * kK * kWgs84A, 1e-6);
    }
    if (c.rot != 0) continue;
    // The arcs' middles are the probes, where the scale has come down to the target. The set
    // measures scale against the map's centre, whose own scale is 1/sqrt 2 (the square's
    // vertices lie 2 K R from it).
    for (int mid : {6, 20}) {
      const double x = h->coords[2 * mid], y = h->coords[2 * mid + 1];
      EXPECT_NEAR(x, 0, 1e-6);
      Parm local = adams(0, c.latc, c.az, 0);
      const double k = meridian_scale(qo_prj_adams_square_ii_vector, sphere, local, x, y, 1e-12);
      EXPECT_NEAR(k * kSqrt2 / 139000, 1, 0.01);
    }
    if (c.latc == 0 && c.az == 0) {
      // Symmetric about the x axis.
      for (int i = 0; i < 13; ++i) {
        EXPECT_NEAR(h->coords[2 * i], h->coords[2 * (26 - i)], 1e-3);
        EXPECT_NEAR(h->coords[2 * i + 1], -h->coords[2 * (26 - i) + 1], 1e-3);
      }
    }
  }
}

TEST(AdamsSquareIIGeographic, RingByCase) {
  struct Case {
    double lonc, latc, az;  // degrees, lonc in radians when by_radians
    bool by_radians;
    int inclusive, rep;
  } cases[] = {
      {0, 0, 0, false, 1, 3},  {0, 0, 180, false, 1, 3}, {2, 0, 0, true, 1, 1},
      {-2, 0, 0, true, 1, 2},  {0, 90, 30, false, 0, -1}, {0, 30, 180, false, 0, -1},
      {0, 30, 45, false, 0, -1}, {180, -60, 10, false, 0, -1}, {-179, 0, 90, false, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.lonc) + " " + std::to_string(c.latc) + " " +
                 std::to_string(c.az));
    Parm p = adams(c.lonc, c.latc, c.az);
    if (c.by_radians) p.v[10] = c.lonc;
    Horizon h(kAdams.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_parts, 1);
    EXPECT_EQ(h->kind, QO_HORIZON_POLY);
    EXPECT_EQ(h->inclusive, c.inclusive);
    if (c.rep >= 0) {
      EXPECT_EQ(h->replicate, c.rep);
    }
    const int n = h->num_points;
    EXPECT_EQ(h->coords[0], h->coords[2 * n - 2]);
    EXPECT_EQ(h->coords[1], h->coords[2 * n - 1]);
    for (int i = 0; i < 2 * n; ++i) ASSERT_TRUE(std::isfinite(h->coords[i])) << i;
    // The ring of the equatorial case ends with its first point twice; without that repeat every
    // ring is simple and runs clockwise, around the kept region or around the cut.
    QO_HORIZON part = *h;
    std::vector<double> c2(h->coords, h->coords + 2 * n);
    if (c.inclusive == 1) {
      EXPECT_EQ(c2[2 * n - 4], c2[2 * n - 2]);
      EXPECT_EQ(c2[2 * n - 3], c2[2 * n - 1]);
      c2.resize(2 * n - 2);
      part.num_points = n - 1;
    }
    part.coords = c2.data();
    hzn_test::expect_valid_part(part, "gcs", -1);
  }
}

TEST(AdamsSquareIIGeographic, PolarCentreTurnsWithTheAzimuth) {
  // A polar centre is traced with azimuth 0 and turned by the azimuth afterwards.
  Parm p0 = adams(10, 90, 0), p30 = adams(10, 90, 30);
  Horizon h0(kAdams.horizon_gcs(kSphere, p0.v)), h30(kAdams.horizon_gcs(kSphere, p30.v));
  ASSERT_NE(h0, nullptr);
  ASSERT_NE(h30, nullptr);
  ASSERT_EQ(h0->num_points, h30->num_points);
  EXPECT_EQ(h30->inclusive, 0);
  // The shifts are normalised, so the turn is seen modulo a turn.
  for (int i = 0; i < h0->num_points; ++i) {
    const double turned = h30->coords[2 * i] - h0->coords[2 * i];
    EXPECT_NEAR(std::remainder(turned + 30 * kDeg, 2 * kPi), 0, 1e-12) << i;
    EXPECT_EQ(h30->coords[2 * i + 1], h0->coords[2 * i + 1]) << i;
  }
}

TEST(AdamsSquareIIGeographic, CutAcrossAPoleIsBridgedThere) {
  // With a centre off the equator and a meridian azimuth, one arc's middle crosses the
  // antimeridian in the traced frame: the ring goes round the pole there, along one turn.
  for (double latc : {90.0, 30.0, -60.0}) {
    SCOPED_TRACE(std::to_string(latc));
    Parm p = adams(0, latc, 0);
    Horizon h(kAdams.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    std::vector<int> at_pole;
    for (int i = 0; i < h->num_points; ++i)
      if (std::fabs(h->coords[2 * i + 1]) == kPi / 2) at_pole.push_back(i);
    ASSERT_EQ(at_pole.size(), 2u);
    const int i = at_pole[0], j = at_pole[1];
    EXPECT_EQ(j, i + 1);
    EXPECT_EQ(h->coords[2 * i + 1], h->coords[2 * j + 1]);
    EXPECT_NEAR(std::fabs(h->coords[2 * j] - h->coords[2 * i]), 2 * kPi, 1e-12);
  }
}

TEST(AdamsSquareIIHorizons, OutlineComesBackInsideTheGeographicHorizon) {
  struct Case {
    double lonc, latc, az, rot;
  } cases[] = {{0, 0, 0, 0},    {180, 0, 180, 20}, {-179, 0, 0, 0},  {0, 90, 30, 0},
               {180, -90, 0, 0}, {-179, 30, 0, 0},  {0, 30, 45, 45}, {180, -50, 120, 0}};
  for (const Case &c : cases) expect_outline_inside(adams_wkt(c.lonc, c.latc, c.az, c.rot), 3);
  expect_outline_inside(adams_wkt(30, 40, 60, 0, hzn_test::kWgs84InvF), 3);
}
// A scale factor of 0 leaves nothing to trace: no geographic horizon, and no crash on the way.
TEST(AdamsSquareIIHorizons, ZeroScaleHasNoGeographicHorizon) {
  for (double latc : {0.0, 90.0, 30.0}) {
    Parm p = adams(0, latc, 45, 0, 0);
    Horizon h(kAdams.horizon_pcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_points, 29);
    p = adams(0, latc, 45, 0, 0);
    EXPECT_EQ(kAdams.horizon_gcs(kSphere, p.v), nullptr);
  }
}

}  // namespace

}  // namespace adams_square_horizons_test

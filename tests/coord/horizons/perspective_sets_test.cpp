// The vertical near-side perspective and geostationary satellite horizon sets: the visible cap
// and its radius, heights that admit no horizon, the disc edge traced on the ellipsoid with its
// replicate codes, information and extent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "azimuthal_fixture.h"
#include "horizon_fixture.h"

namespace perspective_sets_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kPi;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::kWgs84InvF;

using azm_test::info_of;
using azm_test::kEllipsoid;
using azm_test::kSphere;

// Centre (lonc, latc) in degrees, Height and Option.
azm_test::Parm centre(double lonc, double latc, double height, double option = 0) {
  azm_test::Parm p;
  p.v[10] = lonc * kDeg;
  p.v[11] = latc * kDeg;
  p.v[14] = height;
  p.v[15] = option;
  return p;
}

const QO_HZN_VECTOR &kVertical = qo_hzn_vertical_near_side_perspective_vector;
const QO_HZN_VECTOR &kGeostationary = qo_hzn_geostationary_satellite_vector;

TEST(PerspectiveHorizon, VisibleCap) {
  // 1000 km above a sphere of 6371 km: the cap stops at 30.193192 degrees, 2e-5 (1 - a/(a+h))
  // inside the limb at 30.193348.
  const double earth[2] = {6371000, 0};
  azm_test::Parm p = centre(-179, 0, 1000e3);
  Horizon gcs(kVertical.horizon_gcs(earth, p.v));
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(gcs->num_points, 3601);  // 0.1-degree steps
  EXPECT_NEAR(gcs->coords[1] / kDeg, 30.193192, 1e-6);
  // The cap widens with the height towards, and never reaching, a hemisphere.
  double last = 0;
  for (double h : {1e3, 1e5, 1e6, 1e7, 1e8, 1e10}) {
    azm_test::Parm q = centre(0, 0, h);
    Horizon cap(kVertical.horizon_gcs(kEllipsoid, q.v));
    ASSERT_NE(cap, nullptr);
    EXPECT_GT(cap->coords[1], last);
    EXPECT_LT(cap->coords[1], kPi / 2);
    last = cap->coords[1];
  }
  // No height, a negative one, or a viewpoint inside the sphere of radius a gives no horizon.
  for (double h : {0.0, -5.0, 1e-16}) {
    azm_test::Parm q = centre(0, 30, h);
    EXPECT_EQ(kVertical.horizon_gcs(kSphere, q.v), nullptr);
    EXPECT_EQ(kVertical.horizon_pcs(kSphere, q.v), nullptr);
    EXPECT_EQ(kGeostationary.horizon_gcs(kSphere, q.v), nullptr);
    EXPECT_EQ(kGeostationary.horizon_pcs(kSphere, q.v), nullptr);
  }
  azm_test::Parm low = centre(0, 60, 10);
  EXPECT_EQ(kVertical.horizon_gcs(kEllipsoid, low.v), nullptr);
  EXPECT_EQ(kVertical.horizon_pcs(kEllipsoid, low.v), nullptr);
  Horizon sphere_low(kVertical.horizon_gcs(kSphere, low.v));
  ASSERT_NE(sphere_low, nullptr);
  EXPECT_NEAR(sphere_low->coords[1] - low.v[11], std::acos(kWgs84A / (kWgs84A + 10)), 1e-6);
}

TEST(PerspectiveHorizon, VerticalInformation) {
  struct Case {
    double latc, h;
    uint8_t pole;
  } cases[] = {{0, kWgs84A, 0},        {0, 1e9, 0},           {60, kWgs84A, 0x06},
               {-60, kWgs84A, 0x60},   {60, kWgs84A / 10, 0}, {90, 1e3, 0x06},
               {30, 0, 0},             {-90, 0, 0x50}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.latc) + " " + std::to_string(c.h));
    const qo_pcsinfo info = info_of(kVertical, kSphere, centre(100, c.latc, c.h), 0x25);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, 0x32);
    EXPECT_NEAR(info.central_meridian, 100, 1e-12);
  }
  // On the ellipsoid the distance comes from the iteration; the pole is reached from 60 degrees
  // at the height of the radius.
  EXPECT_EQ(info_of(kVertical, kEllipsoid, centre(0, 60, kWgs84A), 0).pole, 0x06);
}

TEST(PerspectiveHorizon, GeostationaryDisc) {
  // 5.6 a above a sphere: the disc reaches just short of acos(1 / 6.6) on the equator.
  const double h = 5.6 * kWgs84A;
  const double limb = std::acos(1 / 6.6);
  for (double c : {-100.0, -75.0, 0.0, 100.0, 180.0}) {
    SCOPED_TRACE(std::to_string(c));
    azm_test::Parm p = centre(c, 0, h);
    Horizon gcs(kGeostationary.horizon_gcs(kSphere, p.v));
    ASSERT_NE(gcs, nullptr);
    ASSERT_EQ(gcs->num_points, 1197);
    const double *q = gcs->coords;
    // From the top of the disc down the east side through the equator, and back to the top.
    EXPECT_EQ(q[0], c * kDeg);
    EXPECT_GT(q[1], 80 * kDeg);
    EXPECT_EQ(q[2 * 1196], q[0]);
    EXPECT_EQ(q[2 * 1196 + 1], q[1]);
    EXPECT_EQ(q[2 * 299 + 1], 0.0);
    const double lam0 = q[2 * 299] - c * kDeg;
    EXPECT_LT(lam0, limb);
    EXPECT_GT(lam0, limb - 1e-3);
    for (int i = 0; i < 1197; ++i) EXPECT_LE(q[2 * i], q[2 * 299]);
    const int replicate = lam0 >= std::fabs(c * kDeg) ? QO_HORIZON_REPLICATE_BOTH
                          : c < 0                    ? QO_HORIZON_REPLICATE_EAST
                                                     : QO_HORIZON_REPLICATE_WEST;
    EXPECT_EQ(gcs->replicate, replicate);
    EXPECT_EQ(gcs->replicate, c == -100   ? QO_HORIZON_REPLICATE_EAST
                              : c >= 100 ? QO_HORIZON_REPLICATE_WEST
                                         : QO_HORIZON_REPLICATE_BOTH);
    // The projected ring is drawn about the sub-satellite meridian.
    Horizon pcs(kGeostationary.horizon_pcs(kSphere, p.v));
    ASSERT_NE(pcs, nullptr);
    EXPECT_EQ(p.v[10], 0.0);
    EXPECT_NEAR(pcs->coords[2 * 299 + 1], 0, 1e-6);
    EXPECT_NEAR(pcs->coords[2 * 897], -pcs->coords[2 * 299], 1e-6);
  }
  // A sweep code the projection does not know maps nothing: no projected horizon.
  azm_test::Parm bad = centre(0, 0, 35786e3, 2);
  EXPECT_EQ(kGeostationary.horizon_pcs(kEllipsoid, bad.v), nullptr);
  // Heights too small for the edge's margin give no horizon, or a valid one.
  for (double small : {1e-3, 0.05, 0.2, 10.0}) {
    azm_test::Parm s = centre(0, 0, small);
    Horizon g(kGeostationary.horizon_gcs(kEllipsoid, s.v));
    if (g != nullptr) hzn_test::expect_valid(g.get(), "small height " + std::to_string(small));
  }
}

TEST(PerspectiveHorizon, GeostationaryInformationAndExtent) {
  const qo_pcsinfo info = info_of(kGeostationary, kEllipsoid, centre(-75, 0, 35786e3), 0xff);
  EXPECT_EQ(info.pole, 0);
  EXPECT_EQ(info.flags, 0xfa);
  EXPECT_NEAR(info.central_meridian, -75, 1e-12);
  for (double inv_f : {0.0, kWgs84InvF}) {
    for (int option : {0, 1}) {
      Cs cs(hzn_test::projcs("Geostationary_Satellite",
                             {{"False_Easting", 1000},
                              {"False_Northing", 2000},
                              {"Longitude_Of_Center", -179},
                              {"Height", 35786000},
                              {"Option", static_cast<double>(option)}},
                             inv_f, "Foot", 0.3048));
      ASSERT_NE(cs.obj, nullptr);
      double min[2], max[2], dmin[2], dmax[2];
      ASSERT_EQ(kGeostationary.pcsminmax(cs.obj, min, max), 1);
      ASSERT_EQ(qo_horizon_default_pcsminmax(cs.obj, dmin, dmax), 1);
      for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isfinite(min[i]) && std::isfinite(max[i]));
        // The horizon keeps its 0.1 m margin inside the limb; the extent does not.
        EXPECT_LE(min[i], dmin[i]);
        EXPECT_GE(max[i], dmax[i]);
        EXPECT_NEAR(min[i], dmin[i], 100);
        EXPECT_NEAR(max[i], dmax[i], 100);
      }
      EXPECT_NEAR((min[0] + max[0]) / 2, 1000, 1e-3);
      EXPECT_NEAR((min[1] + max[1]) / 2, 2000, 1e-3);
    }
  }
}

TEST(PerspectiveHorizon, DefaultParameters) {
  azm_test::expect_defaults(kVertical, {0, 1, 10, 11, 14});
  azm_test::expect_defaults(kGeostationary, {0, 1, 10, 14, 15});
}

}  // namespace

}  // namespace perspective_sets_test

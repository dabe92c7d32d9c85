// The horizon record and generation: allocation, the world rectangle of a geographic system and
// the normal-cylindrical rectangle, projected generation in the system's units, and the extents
// taken from fixed points or from the generated horizon.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/horizons/horizon_fixture.h"

namespace horizon_test {

namespace {

using namespace hzn_test;

TEST(HorizonRecord, AllocateAndRelease) {
  Horizon h(qo_horizon_allocate(3));
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.get()[i].num_parts, 3);
    EXPECT_EQ(h.get()[i].kind, QO_HORIZON_RECT);
    EXPECT_EQ(h.get()[i].inclusive, 0);
    EXPECT_EQ(h.get()[i].replicate, QO_HORIZON_REPLICATE_NONE);
    EXPECT_EQ(h.get()[i].num_points, 0);
    EXPECT_EQ(h.get()[i].coords, nullptr);
  }
  EXPECT_EQ(qo_horizon_allocate(0), nullptr);
  qo_horizon_del(nullptr);
}

TEST(HorizonGeographic, WorldRectangleInTheSystemsUnit) {
  struct Case {
    std::string text;
    double half_width;
  } cases[] = {{geogcs(), 179.9999885408441},
               {geogcs(kWgs84InvF, "Grad", 0.01570796326794897), 199.9999872676046},
               {geogcs(kWgs84InvF, "Radian", 1.0), kPi - 2e-7}};
  for (const Case &c : cases) {
    Cs cs(c.text);
    ASSERT_NE(cs.obj, nullptr) << c.text;
    for (auto generate : {qo_horizon_gcs_generate, qo_generate_horizon}) {
      Horizon h(generate(cs.obj));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->num_parts, 1);
      EXPECT_EQ(h->kind, QO_HORIZON_RECT);
      EXPECT_EQ(h->inclusive, 1);
      EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_BOTH);
      ASSERT_EQ(h->num_points, 2);
      EXPECT_NEAR(h->coords[0], -c.half_width, 1e-9);
      EXPECT_NEAR(h->coords[2], c.half_width, 1e-9);
      EXPECT_NEAR(h->coords[1], -c.half_width * kPi / 2 / (kPi - 2e-7), 1e-6);
      EXPECT_NEAR(h->coords[3], c.half_width * kPi / 2 / (kPi - 2e-7), 1e-6);
    }
  }
  Cs cs(geogcs());
  EXPECT_EQ(qo_horizon_pcs_generate(cs.obj), nullptr);
  EXPECT_EQ(qo_horizon_gcs_raster_generate(cs.obj), nullptr);
  EXPECT_EQ(qo_horizon_gcs_generate(nullptr), nullptr);
  EXPECT_EQ(qo_horizon_pcs_generate(nullptr), nullptr);
}

TEST(HorizonGeographic, NormalCylindricalFollowsTheCentralMeridian) {
  struct Case {
    double cm, west, east;
    int replicate;
  } cases[] = {
      {0, -kPi + 2e-7, kPi - 2e-7, 3},
      {kPi, 2e-7, 2 * kPi - 2e-7, 1},
      {-kPi, 2e-7, 2 * kPi - 2e-7, 1},
      {3 * kPi, 2e-7, 2 * kPi - 2e-7, 1},
      {kPi / 2, -kPi / 2 + 2e-7, 3 * kPi / 2 - 2e-7, 3},
      {-kPi / 2, -3 * kPi / 2 + 2e-7, kPi / 2 - 2e-7, 3},
  };
  const double sphere[2] = {kWgs84A, 0};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cm);
    double parm[24] = {};
    parm[2] = c.cm;
    Horizon h(qo_horizon_gcs_normal_cylindrical(sphere, parm));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_NEAR(h->coords[0], c.west, 1e-14);
    EXPECT_NEAR(h->coords[2], c.east, 1e-14);
    EXPECT_EQ(h->coords[1], -kPi / 2);
    EXPECT_EQ(h->coords[3], kPi / 2);
    EXPECT_NEAR(h->coords[2] - h->coords[0], 2 * kPi - 4e-7, 1e-14);
  }
}

TEST(HorizonProjected, FalseOriginAndUnitApplied) {
  // Mercator on a sphere: the member's rectangle, moved by the false origin, in feet.
  const double ft = 0.3048;
  Cs metres(projcs("Mercator", mercator_parms(0, 0, 0), 0));
  Cs feet(projcs("Mercator", mercator_parms(500000 / ft, 2000 / ft, 0), 0, "Foot", ft));
  ASSERT_NE(metres.obj, nullptr);
  ASSERT_NE(feet.obj, nullptr);
  Horizon m(qo_horizon_pcs_generate(metres.obj)), f(qo_horizon_pcs_generate(feet.obj));
  ASSERT_NE(m, nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->num_points, 2);
  EXPECT_NEAR(f->coords[0], (m->coords[0] + 500000) / ft, 1e-6);
  EXPECT_NEAR(f->coords[1], (m->coords[1] + 2000) / ft, 1e-6);
  EXPECT_NEAR(f->coords[2], (m->coords[2] + 500000) / ft, 1e-6);
  EXPECT_NEAR(f->coords[3], (m->coords[3] + 2000) / ft, 1e-6);
  EXPECT_EQ(f->replicate, QO_HORIZON_REPLICATE_NONE);
  // The default extent is the box of that horizon.
  double min[2], max[2];
  ASSERT_EQ(qo_horizon_default_pcsminmax(feet.obj, min, max), 1);
  EXPECT_EQ(min[0], f->coords[0]);
  EXPECT_EQ(max[1], f->coords[3]);
  // Mercator has no raster horizon.
  EXPECT_EQ(qo_horizon_pcs_raster_generate(feet.obj), nullptr);
  EXPECT_EQ(qo_horizon_gcs_raster_generate(feet.obj), nullptr);
}

TEST(HorizonProjected, WithoutAMemberThereIsNoHorizonAndNoExtent) {
  // The geostationary view with a sweep code the projection does not know has no horizon.
  Cs cs(projcs("Geostationary_Satellite",
               {{"Longitude_Of_Center", 9}, {"Height", 35785831}, {"Option", 7}}));
  ASSERT_NE(cs.obj, nullptr);
  EXPECT_EQ(Horizon(qo_horizon_pcs_generate(cs.obj)), nullptr);
  double min[2] = {1, 1}, max[2] = {2, 2};
  EXPECT_EQ(qo_horizon_default_pcsminmax(cs.obj, min, max), 0);
  EXPECT_TRUE(std::isnan(min[0]) && std::isnan(min[1]) && std::isnan(max[0]) && std::isnan(max[1]));
  EXPECT_EQ(qo_horizon_default_pcsminmax(cs.obj, nullptr, max), 0);
}

TEST(HorizonExtent, WorldBoxAndOvalProjectFixedPoints) {
  // With the central meridian replaced by 0 the box is that of the corners on the equator's
  // frame, false origin included, whatever the system's own central meridian.
  Cs cs(projcs("Mercator", mercator_parms(1000, -50, 100), 0));
  ASSERT_NE(cs.obj, nullptr);
  double min[2], max[2];
  ASSERT_EQ(qo_horizon_world_box_pcsminmax(cs.obj, min, max), 1);
  EXPECT_NEAR(min[0], 1000 - kPi * kWgs84A, 1e-6);
  EXPECT_NEAR(max[0], 1000 + kPi * kWgs84A, 1e-6);
  // Mercator maps the poles to the finite stand-in the tangent keeps.
  EXPECT_LT(min[1], -1e7);
  EXPECT_GT(max[1], 1e7);
  double omin[2], omax[2];
  ASSERT_EQ(qo_horizon_world_oval_pcsminmax(cs.obj, omin, omax), 1);
  EXPECT_NEAR(omin[0], min[0], 1e-6);
  EXPECT_NEAR(omax[0], max[0], 1e-6);
  EXPECT_EQ(qo_horizon_world_box_pcsminmax(nullptr, min, max), 0);
}

}  // namespace

}  // namespace horizon_test

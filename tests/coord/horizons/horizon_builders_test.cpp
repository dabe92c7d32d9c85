// The horizon builders: caps in longitude and latitude, the densifiers of segments, and the
// world, cap and conic outlines meant for forward projection; every ring they draw is checked to
// be closed, to run the way its part wants and not to cross itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/base/qo_vector.h"
#include "coord/horizons/horizon_fixture.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/projections/qo_prj_mercator.h"

namespace horizon_builders_test {

namespace {

using namespace hzn_test;

// Maps an outline in place with the azimuthal equidistant projection about (lon0, lat0) on the
// unit sphere: x = c sin(azimuth), y = c cos(azimuth), c the angular distance.
void azimuthal(QO_HORIZON *h, double lon0, double lat0) {
  for (int i = 0; i < h->num_points; ++i) {
    const double lon = h->coords[2 * i] - lon0, lat = h->coords[2 * i + 1];
    const double c = std::acos(std::fmin(
        1.0, std::sin(lat0) * std::sin(lat) + std::cos(lat0) * std::cos(lat) * std::cos(lon)));
    const double az =
        std::atan2(std::cos(lat) * std::sin(lon),
                   std::cos(lat0) * std::sin(lat) - std::sin(lat0) * std::cos(lat) * std::cos(lon));
    h->coords[2 * i] = c * std::sin(az);
    h->coords[2 * i + 1] = c * std::cos(az);
  }
}

// Maps an outline in place with the equidistant conic of the unit sphere on parallels p1, p2.
void equidistant_conic(QO_HORIZON *h, double p1, double p2) {
  const double n =
      std::fabs(p1 - p2) < 1e-12 ? std::sin(p1) : (std::cos(p1) - std::cos(p2)) / (p2 - p1);
  const double g = std::cos(p1) / n + p1;
  for (int i = 0; i < h->num_points; ++i) {
    const double rho = g - h->coords[2 * i + 1], theta = n * h->coords[2 * i];
    h->coords[2 * i] = rho * std::sin(theta);
    h->coords[2 * i + 1] = -rho * std::cos(theta);
  }
}

double lon_at(const QO_HORIZON *h, int i) {
  return h->coords[2 * i];
}
double lat_at(const QO_HORIZON *h, int i) {
  return h->coords[2 * i + 1];
}

TEST(HorizonCap, RectanglesForPolarCentresAndHemispheres) {
  Horizon north(qo_horizon_gcs_circle_setup(kWgs84A, kWgs84E2, 1.0, kPi / 2, 10 * kDeg, 1));
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->kind, QO_HORIZON_RECT);
  EXPECT_EQ(north->replicate, QO_HORIZON_REPLICATE_NONE);
  EXPECT_EQ(lon_at(north.get(), 0), -(2 * kPi + 2e-7));
  EXPECT_NEAR(lat_at(north.get(), 0), 80 * kDeg, 1e-15);
  EXPECT_EQ(lon_at(north.get(), 1), 2 * kPi + 2e-7);
  EXPECT_EQ(lat_at(north.get(), 1), kPi / 2);
  Horizon south(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0, -kPi / 2, 10 * kDeg, 1));
  ASSERT_NE(south, nullptr);
  EXPECT_EQ(lat_at(south.get(), 0), -kPi / 2);
  EXPECT_NEAR(lat_at(south.get(), 1), -80 * kDeg, 1e-15);
  struct Case {
    double lon0;
    int replicate;
  } cases[] = {{2.0, 1}, {-2.0, 2}, {0.5, 3}};
  for (const Case &c : cases) {
    Horizon h(qo_horizon_gcs_circle_setup(kWgs84A, 0, c.lon0, 0, kPi / 2, 1));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_RECT);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_EQ(lon_at(h.get(), 0), c.lon0 - kPi / 2);
    EXPECT_EQ(lon_at(h.get(), 1), c.lon0 + kPi / 2);
  }
}

TEST(HorizonCap, RingsAboutOrThroughAPoleAndExcludedCaps) {
  // A cap clear of the poles.
  Horizon plain(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0, 0, 30 * kDeg, 1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->num_points, 361);
  EXPECT_EQ(plain->inclusive, 1);
  EXPECT_EQ(plain->replicate, QO_HORIZON_REPLICATE_BOTH);
  EXPECT_NEAR(lat_at(plain.get(), 0), 30 * kDeg, 1e-12);  // azimuth 0: due north
  // Its edge on the sphere lies 30 degrees from the centre.
  for (int i = 0; i < 360; i += 45) {
    const double x = std::cos(lat_at(plain.get(), i)) * std::cos(lon_at(plain.get(), i));
    EXPECT_NEAR(std::acos(x), 30 * kDeg, 1e-12);
  }
  // A cap of 120 degrees is everything outside the cap of 60 degrees about the antipode.
  Horizon big(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0, 20 * kDeg, 120 * kDeg, 1));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->inclusive, 0);
  EXPECT_EQ(big->replicate, QO_HORIZON_REPLICATE_WEST);
  EXPECT_NEAR(lat_at(big.get(), 0), 40 * kDeg, 1e-12);  // 60 degrees north of (180, -20)
  // The edge through the north pole begins and ends at (lam0 + 90 degrees, 90 degrees).
  Horizon through(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0.2, 60 * kDeg, 30 * kDeg, 1));
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(through->num_points, 361);
  EXPECT_NEAR(lon_at(through.get(), 0), 0.2 + kPi / 2, 1e-15);
  EXPECT_EQ(lat_at(through.get(), 0), kPi / 2);
  EXPECT_NEAR(lon_at(through.get(), 359), 0.2 - kPi / 2, 1e-15);
  // A cap holding the north pole is unrolled over two turns.
  Horizon about(qo_horizon_gcs_circle_setup(kWgs84A, kWgs84E2, 0.3, 70 * kDeg, 30 * kDeg, 1));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->replicate, QO_HORIZON_REPLICATE_NONE);
  EXPECT_EQ(lon_at(about.get(), 0), 2 * kPi);
  EXPECT_EQ(lat_at(about.get(), 0), kPi / 2);
  const int n = about->num_points;
  EXPECT_LE(n, 2 * 360 + 20);
  EXPECT_EQ(lon_at(about.get(), n - 2), -2 * kPi);
  for (int i = 2; i < n - 3; ++i) EXPECT_LT(lon_at(about.get(), i), lon_at(about.get(), i - 1));
  EXPECT_EQ(lat_at(about.get(), 1), lat_at(about.get(), n - 3));
}

TEST(HorizonCap, EveryRingIsValid) {
  struct Case {
    double e2, lon0, lat0, r, step;
  } cases[] = {
      {0, 0, 0, 30, 1},       {kWgs84E2, 2.5, 10, 45, 1},    {0, 0, 20, 120, 1},
      {0, -3, -40, 150, 0.5}, {0, 0.2, 60, 30, 1},           {0, 1, -60, 30, 1},
      {0, 0, 40, 130, 1},     {kWgs84E2, 0.3, 70, 30, 1},    {0, -2, -70, 30, 0.25},
      {0, 3.1, 80, 60, 1},    {kWgs84E2, -1, 30, 89.9, 0.1}, {0, 0, -10, 170, 2},
  };
  for (const Case &c : cases) {
    const std::string what = "cap lat0 " + std::to_string(c.lat0) + " r " + std::to_string(c.r);
    // The geographic ring is valid in longitude and latitude; an excluded one keeps the turn of
    // the smaller cap it was traced about.
    Horizon h(
        qo_horizon_gcs_circle_setup(kWgs84A, c.e2, c.lon0, c.lat0 * kDeg, c.r * kDeg, c.step));
    expect_valid(h.get(), what, -1);
    // The outline is meant for an azimuthal map about the centre, where it is the map's edge.
    Horizon p(qo_horizon_pcs_circle_setup(kWgs84A, 0, c.lon0, c.lat0 * kDeg, c.r * kDeg, c.step));
    ASSERT_NE(p, nullptr) << what;
    EXPECT_EQ(p->inclusive, 1);
    azimuthal(p.get(), c.lon0, c.lat0 * kDeg);
    expect_valid(p.get(), "outline of " + what);
  }
  EXPECT_EQ(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0, 0, 0.5, 0), nullptr);
  EXPECT_EQ(qo_horizon_gcs_circle_setup(kWgs84A, 0, 0, 0, 0.5, 1e-9), nullptr);
}

TEST(HorizonOutline, WorldOutlines) {
  Horizon point(qo_horizon_pcs_world_point_poles_setup(0.25, 2.2e-12));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->num_points, 1465);
  EXPECT_EQ(lon_at(point.get(), 1), 2.2e-12 - kPi);
  EXPECT_NEAR(lat_at(point.get(), 1), -89.9 * kDeg, 1e-15);
  EXPECT_EQ(lon_at(point.get(), 732), 0.0);
  EXPECT_EQ(lat_at(point.get(), 732), kPi / 2);
  Horizon straight(qo_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 89, 2e-13));
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(straight->num_points, 1467);
  // The north-west and north-east corners.
  EXPECT_EQ(lon_at(straight.get(), 732), 2e-13 - kPi);
  EXPECT_EQ(lat_at(straight.get(), 732), kPi / 2);
  EXPECT_EQ(lon_at(straight.get(), 733), kPi - 2e-13);
  EXPECT_EQ(lat_at(straight.get(), 733), kPi / 2);
  Horizon curved(qo_horizon_pcs_world_curved_line_poles_setup(1, 1e-9));
  ASSERT_NE(curved, nullptr);
  EXPECT_EQ(curved->num_points, 1081);
  Horizon odd(qo_horizon_pcs_world_curved_line_poles_setup(0.71, 1e-9));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->num_points, 1523);
  for (const QO_HORIZON *h : {point.get(), straight.get(), curved.get(), odd.get()})
    expect_valid(h, "world outline");
  for (double step : {1.0, 0.5, 2.0, 0.3})
    expect_valid(Horizon(qo_horizon_pcs_world_point_poles_setup(step, 6e-13)).get(), "points");
  // Steps that divide the band and the polar zones, as the callers' do.
  const double straight_cases[][3] = {
      {0.5, 0.1, 0}, {0.5, 0.5, 30}, {1, 0.25, 60}, {0.25, 0.1, -89}, {0.1, 0.1, 89.9}};
  for (const auto &c : straight_cases)
    expect_valid(
        Horizon(qo_horizon_pcs_world_straight_line_poles_setup(c[0], c[1], c[2], 2e-13)).get(),
        "straight " + std::to_string(c[2]));
  // A band reaching the poles leaves no polar zone to draw.
  EXPECT_EQ(qo_horizon_pcs_world_straight_line_poles_setup(0.5, 0.1, 90, 2e-13), nullptr);
  EXPECT_EQ(qo_horizon_pcs_world_point_poles_setup(0, 1e-9), nullptr);
  EXPECT_EQ(qo_horizon_pcs_world_curved_line_poles_setup(-1, 1e-9), nullptr);
}

TEST(HorizonOutline, CapOutlines) {
  Horizon polar(qo_horizon_pcs_circle_setup(kWgs84A, 0, 0, kPi / 2, 10 * kDeg, 0.1));
  ASSERT_NE(polar, nullptr);
  EXPECT_EQ(polar->num_points, 3601);
  EXPECT_EQ(lon_at(polar.get(), 0), kPi);
  EXPECT_LT(lon_at(polar.get(), 1), kPi);
  for (int i = 0; i < 3601; i += 600) EXPECT_NEAR(lat_at(polar.get(), i), 80 * kDeg, 1e-15);
  Horizon half(qo_horizon_pcs_circle_setup(kWgs84A, 0, 0.3, 0, kPi / 2, 1));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->num_points, 361);
  EXPECT_EQ(lon_at(half.get(), 180), 0.3);
  EXPECT_EQ(lat_at(half.get(), 180), -kPi / 2);
  EXPECT_EQ(lon_at(half.get(), 1), 0.3 + kPi / 2);
  EXPECT_NEAR(lat_at(half.get(), 1), 89 * kDeg, 1e-15);
  azimuthal(polar.get(), 0, kPi / 2);
  azimuthal(half.get(), 0.3, 0);
  expect_valid(polar.get(), "polar cap outline");
  expect_valid(half.get(), "hemisphere outline");
  // The cap through a pole keeps one pole point; the cap about it runs over one turn.
  Horizon through(qo_horizon_pcs_circle_setup(kWgs84A, 0, 0, 60 * kDeg, 30 * kDeg, 1));
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(through->num_points, 360);
  Horizon about(qo_horizon_pcs_circle_setup(kWgs84A, 0, 0, 70 * kDeg, 30 * kDeg, 1));
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->num_points, 358);
  EXPECT_EQ(lon_at(about.get(), 0), 2 * kPi);
}

TEST(HorizonOutline, ConicOutlines) {
  struct Case {
    double p1, p2;
    int points;  // 0: no outline, 2: the rectangle
  } cases[] = {{30, 60, 2883}, {30, 30, 2883},   {-30, -60, 2883}, {-20, 50, 2883}, {45, -10, 2883},
               {90, 90, 1441}, {-90, -90, 1441}, {30, -30, 2},     {0, 0, 2},       {90, -90, 0},
               {90, 40, 1443}, {-50, -90, 1443}, {0, 90, 1443},    {10, 11, 2883}};
  for (const Case &c : cases) {
    const std::string what = "conic " + std::to_string(c.p1) + " " + std::to_string(c.p2);
    double parm[24] = {};
    parm[3] = c.p1 * kDeg;
    parm[4] = c.p2 * kDeg;
    Horizon h(qo_horizon_pcs_conic1(nullptr, parm));
    if (c.points == 0) {
      EXPECT_EQ(h, nullptr) << what;
      continue;
    }
    ASSERT_NE(h, nullptr) << what;
    EXPECT_EQ(h->num_points, c.points) << what;
    // The outline is the edge of the conic map it is meant for.
    if (h->kind == QO_HORIZON_POLY) equidistant_conic(h.get(), parm[3], parm[4]);
    expect_valid(h.get(), what);
  }
  double parm[24] = {};
  parm[3] = 30 * kDeg;
  parm[4] = 60 * kDeg;
  Horizon fan(qo_horizon_pcs_conic1(nullptr, parm));
  EXPECT_EQ(lat_at(fan.get(), 0), -kPi / 2);
  EXPECT_EQ(lat_at(fan.get(), 1441), kPi / 2 - 2e-6);
  parm[3] = kPi / 2;
  parm[4] = 40 * kDeg;
  Horizon apex(qo_horizon_pcs_conic1(nullptr, parm));
  EXPECT_EQ(lon_at(apex.get(), 1441), 0.0);
  EXPECT_EQ(lat_at(apex.get(), 1441), kPi / 2);
  parm[3] = parm[4] = 0;
  Horizon rect(qo_horizon_pcs_conic1(nullptr, parm));
  EXPECT_EQ(rect->kind, QO_HORIZON_RECT);
  EXPECT_EQ(lon_at(rect.get(), 1), kPi - 2e-9);
}

// The densifiers with the spherical Mercator, whose inverse and forward the horizon sets use.
class Densifier : public testing::Test {
 protected:
  void SetUp() override { out_ = qo_vector_create_pct(2 * sizeof(double), 16, 50); }
  void TearDown() override { qo_vector_destroy(out_); }
  const double *at(int i) const { return static_cast<const double *>(qo_vector_get_ptr(out_, i)); }
  int length() const { return qo_vector_length(out_); }
  qo_vector *out_ = nullptr;
  double sphere_[2] = {kWgs84A, 0};
  double parm_[24] = {0, 0, 0, 0, 0, 1};
};

TEST_F(Densifier, InverseFollowsTheProjectedSegment) {
  // A diagonal segment of the Mercator plane: its longitude/latitude chain maps back onto it.
  const double seg[4] = {-2e6, -3e6, 4e6, 5e6};
  EXPECT_EQ(
      qo_shape_preserve_inverse_gcs_segment(seg, 1, 1, qo_prj_mercator_fwd, qo_prj_mercator_inv,
                                            nullptr, 0, 0, 1.0, sphere_, parm_, out_),
      1);
  ASSERT_GT(length(), 2);
  double first[1][2] = {{at(0)[0], at(0)[1]}},
         last[1][2] = {{at(length() - 1)[0], at(length() - 1)[1]}};
  qo_prj_mercator_fwd(sphere_, parm_, 1, first, nullptr, nullptr);
  qo_prj_mercator_fwd(sphere_, parm_, 1, last, nullptr, nullptr);
  EXPECT_NEAR(first[0][0], -2e6, 1e-6);
  EXPECT_NEAR(first[0][1], -3e6, 1e-6);
  EXPECT_NEAR(last[0][0], 4e6, 1e-6);
  EXPECT_NEAR(last[0][1], 5e6, 1e-6);
  // Given right to left the chain still runs from the first point given to the second.
  qo_vector_empty(out_);
  const double back[4] = {4e6, 5e6, -2e6, -3e6};
  qo_shape_preserve_inverse_gcs_segment(back, 1, 1, qo_prj_mercator_fwd, qo_prj_mercator_inv,
                                        nullptr, 0, 0, 1.0, sphere_, parm_, out_);
  double p[1][2] = {{at(0)[0], at(0)[1]}};
  qo_prj_mercator_fwd(sphere_, parm_, 1, p, nullptr, nullptr);
  EXPECT_NEAR(p[0][0], 4e6, 1e-6);
  const int both = length();
  qo_vector_empty(out_);
  qo_shape_preserve_inverse_gcs_segment(back, 0, 0, qo_prj_mercator_fwd, qo_prj_mercator_inv,
                                        nullptr, 0, 0, 1.0, sphere_, parm_, out_);
  EXPECT_EQ(length(), both - 2);
  // No deviation allowed: nothing appended.
  qo_vector_empty(out_);
  EXPECT_EQ(
      qo_shape_preserve_inverse_gcs_segment(seg, 1, 1, qo_prj_mercator_fwd, qo_prj_mercator_inv,
                                            nullptr, 0, 0, 0, sphere_, parm_, out_),
      0);
  EXPECT_EQ(length(), 0);
}

TEST_F(Densifier, InverseCarriesTheChainAcrossTheAntimeridian) {
  // A horizontal segment through x = pi a: its longitudes run on past pi without a jump.
  const double x = kPi * kWgs84A;
  const double seg[4] = {x - 2e5, 1e6, x + 2e5, 1e6};
  qo_shape_preserve_inverse_gcs_segment(seg, 1, 1, qo_prj_mercator_fwd, qo_prj_mercator_inv,
                                        nullptr, 0, 1e4, 1.0, sphere_, parm_, out_);
  ASSERT_GE(length(), 2);
  for (int i = 1; i < length(); ++i) {
    EXPECT_GT(at(i)[0], at(i - 1)[0]);
    EXPECT_LT(at(i)[0] - at(i - 1)[0], 0.1);
  }
  EXPECT_NEAR(std::fabs(at(0)[0] + at(length() - 1)[0]) / 2, kPi, 1e-9);
}

TEST_F(Densifier, ForwardStraightensAGeographicSegment) {
  // A meridian maps to a straight line: no point is added between the ends.
  const double meridian[4] = {0.5, -1.0, 0.5, 1.0};
  EXPECT_EQ(qo_shape_preserve_gcs_segment(meridian, 0, 1, 1, qo_prj_mercator_fwd, nullptr, 0, 1.0,
                                          sphere_, parm_, out_),
            1);
  EXPECT_EQ(length(), 2);
  // An arc of a geodesic circle is bent on the map, so it is densified, in azimuth order.
  qo_vector_empty(out_);
  const double arc[7] = {0.0, 0.3, 1.0, 0.2, 2e6, kWgs84A, 0};
  qo_shape_preserve_gcs_segment(arc, 1, 1, 1, qo_prj_mercator_fwd, nullptr, 0, 10.0, sphere_, parm_,
                                out_);
  EXPECT_GT(length(), 3);
  EXPECT_EQ(qo_shape_preserve_gcs_segment(arc, 1, 1, 1, qo_prj_mercator_fwd, nullptr, 0, -1,
                                          sphere_, parm_, out_),
            0);
}

}  // namespace

}  // namespace horizon_builders_test

// The horizon sets of the normal cylindrical world projections: each projected rectangle against
// its closed form over a table of spheres, ellipsoids and standard parallels, the geographic
// rectangle, the information record, the default parameters and the world extent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/horizon_fixture.h"

namespace cylindrical_test {

namespace {

using namespace hzn_test;

// The outline is symmetric about the central meridian, so x is one half-width standing for both -x
// and x, while the two polar ordinates are kept apart. All three are in the unit of the semi-major
// axis.
struct Box {
  double x, ymin, ymax;
};

// One row drives both table tests. sp1 is held in degrees here, but expected receives it already
// converted to radians.
struct Case {
  const QO_HZN_VECTOR *set;
  const char *name;
  double e2;     // 0: the sphere
  double sp1;    // degrees
  double aux;    // Auxiliary_Sphere_Type
  int defaults;  // count of default parameters
  std::function<Box(double a, double e2, double sp1)> expected;
};

// The 0.4 factor keeps the pole finite: at lat = pi/2 the tangent is taken at 45 + 36 = 81
// degrees, giving y of about 2.303 a.
double polar_miller(double a, double lat) {
  return a * std::log(std::tan(kPi / 4 + 0.4 * lat)) / 0.8;
}

const Case kCases[] = {
    {&qo_hzn_plate_carree_vector, "plate carree", 0, 0, 0, 3,
     [](double a, double, double) {
       return Box{kPi * a, -kPi / 2 * a, kPi / 2 * a};
     }},
    {&qo_hzn_equidistant_cylindrical_vector, "equidistant 60", 0, 60, 0, 4,
     [](double a, double, double) {
       return Box{kPi * a / 2, -kPi / 2 * a, kPi / 2 * a};
     }},
    {&qo_hzn_equidistant_cylindrical_vector, "equidistant -30 ellipsoid", kWgs84E2, -30, 0, 4,
     [](double a, double, double sp1) {
       // Despite the non-zero e2 the height is built on a alone, so this set must treat the
       // ellipsoid as a sphere of radius a. The cosine is even, so -30 gives the same width as 30.
       return Box{kPi * a * std::cos(sp1), -kPi / 2 * a, kPi / 2 * a};
     }},
    {&qo_hzn_equidistant_cylindrical_ellipsoidal_vector, "ellipsoidal 0", kWgs84E2, 0, 0, 4,
     [](double a, double e2, double) {
       // The pole lies a quarter meridian from the equator, which is pi/2 times the rectifying
       // radius.
       return Box{kPi * a, -kPi / 2 * qo_rect_r(a, e2), kPi / 2 * qo_rect_r(a, e2)};
     }},
    {&qo_hzn_equidistant_cylindrical_ellipsoidal_vector, "ellipsoidal 45", kWgs84E2, 45, 0, 4,
     [](double a, double e2, double sp1) {
       // The prime vertical radius at sp1; times cos(sp1) it is the radius of that parallel, whose
       // half circumference is the half-width.
       const double n = a / std::sqrt(1 - e2 * std::sin(sp1) * std::sin(sp1));
       return Box{kPi * n * std::cos(sp1), -kPi / 2 * qo_rect_r(a, e2), kPi / 2 * qo_rect_r(a, e2)};
     }},
    {&qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector, "equidistant aux 3", kWgs84E2, 40, 3,
     5,
     [](double a, double e2, double sp1) {
       // Type 3 changes both the radius and the parallel: the authalic latitude replaces the
       // geodetic one before the cosine. The rows for 1.5 and 0 leave the parallel unconverted.
       const double r = qo_auth_r(a, e2);
       return Box{kPi * r * std::cos(qo_phi_to_beta(e2, sp1)), -kPi / 2 * r, kPi / 2 * r};
     }},
    {&qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector, "equidistant aux 1.5", kWgs84E2, 40,
     1.5, 5,
     [](double a, double e2, double sp1) {
       // A fractional type must still select a radius, here the semi-minor axis.
       const double b = a * std::sqrt(1 - e2);
       return Box{kPi * b * std::cos(sp1), -kPi / 2 * b, kPi / 2 * b};
     }},
    {&qo_hzn_equidistant_cylindrical_auxiliary_sphere_vector, "equidistant aux 0", kWgs84E2, 40, 0,
     5,
     [](double a, double, double sp1) {
       return Box{kPi * a * std::cos(sp1), -kPi / 2 * a, kPi / 2 * a};
     }},
    {&qo_hzn_miller_cylindrical_vector, "miller", kWgs84E2, 0, 0, 3,
     [](double a, double, double) {
       return Box{kPi * a, polar_miller(a, -kPi / 2), polar_miller(a, kPi / 2)};
     }},
    {&qo_hzn_miller_cylindrical_auxiliary_sphere_vector, "miller aux 2", kWgs84E2, 0, 2, 4,
     [](double a, double e2, double) {
       const double r = qo_auth_r(a, e2);
       return Box{kPi * r, polar_miller(r, -kPi / 2), polar_miller(r, kPi / 2)};
     }},
    {&qo_hzn_gall_stereographic_vector, "gall", 0, 0, 0, 3,
     [](double a, double, double) {
       // At the pole the ordinate is a (1 + 1/sqrt 2) tan 45, which is a + b, about 1.707 a.
       const double b = a / std::sqrt(2.0);
       return Box{kPi * b, -(a + b), a + b};
     }},
    {&qo_hzn_behrmann_vector, "behrmann sphere", 0, 0, 0, 3,
     [](double a, double, double) {
       // Width and height trade off through k: 2 pi a k times 2 a / k is 4 pi a^2, the area of the
       // sphere.
       const double k = std::cos(kPi / 6);
       return Box{kPi * a * k, -a / k, a / k};
     }},
    {&qo_hzn_behrmann_vector, "behrmann ellipsoid", kWgs84E2, 0, 0, 3,
     [](double a, double e2, double) {
       // The cylindrical equal-area map secant at 30 degrees: y at the pole is Rq^2 / (a k).
       const double k = std::cos(kPi / 6) / std::sqrt(1 - e2 / 4);
       // The e2 / 4 in k is e2 sin^2 at 30 degrees. The rectangle's area comes to 4 pi Rq^2, the
       // ellipsoid's surface.
       const double y = qo_auth_r(a, e2) * qo_auth_r(a, e2) / (a * k);
       return Box{kPi * a * k, -y, y};
     }},
    {&qo_hzn_cylindrical_equal_area_vector, "equal area 30", 0, 30, 0, 4,
     [](double a, double, double sp1) {
       return Box{kPi * a * std::cos(sp1), -a / std::cos(sp1), a / std::cos(sp1)};
     }},
    {&qo_hzn_cylindrical_equal_area_vector, "equal area -45 ellipsoid", kWgs84E2, -45, 0, 4,
     [](double a, double e2, double sp1) {
       const double k = std::cos(sp1) / std::sqrt(1 - e2 * std::sin(sp1) * std::sin(sp1));
       const double y = qo_auth_r(a, e2) * qo_auth_r(a, e2) / (a * k);
       return Box{kPi * a * k, -y, y};
     }},
    {&qo_hzn_compact_miller_vector, "compact miller", 0, 0, 0, 3,
     [](double a, double, double) {
       // The polynomial at the pole gives y of about 1.885 a.
       const double p = kPi / 2,
                    y = a * (0.9902 * p + 0.1604 * std::pow(p, 3) - 0.03054 * std::pow(p, 5));
       return Box{kPi * a, -y, y};
     }},
    {&qo_hzn_patterson_vector, "patterson", 0, 0, 0, 3,
     [](double a, double, double) {
       const double p = kPi / 2;
       // The polynomial at the pole gives y of about 1.791 a.
       const double y = a * (1.0148 * p + 0.23185 * std::pow(p, 5) - 0.14499 * std::pow(p, 7) +
                             0.02406 * std::pow(p, 9));
       return Box{kPi * a, -y, y};
     }},
};

TEST(CylindricalHorizon, ProjectedRectangles) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const double sphere[2] = {kWgs84A, c.e2};
    double parm[24] = {};
    parm[2] = 1.0;  // any central meridian: the rectangle is centred on it
    parm[3] = c.sp1 * kDeg;
    // Slot 5 below is non-zero yet is not handed to expected, so a rectangle that depended on it
    // would fail.
    parm[5] = 1.0;
    parm[12] = c.aux;
    Horizon h(c.set->horizon_pcs(sphere, parm));
    expect_valid(h.get(), c.name);
    const Box b = c.expected(kWgs84A, c.e2, c.sp1 * kDeg);
    EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_NONE);
    // The sides are drawn in by 1e-6 and the tolerance is a tenth of that, so losing the inset
    // fails the test. The top and bottom have no inset.
    EXPECT_NEAR(h->coords[0], -b.x + 1e-6, 1e-7);
    EXPECT_NEAR(h->coords[2], b.x - 1e-6, 1e-7);
    EXPECT_NEAR(h->coords[1], b.ymin, 1e-6);
    EXPECT_NEAR(h->coords[3], b.ymax, 1e-6);
  }
}

TEST(CylindricalHorizon, GeographicRectangleInformationAndDefaults) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const double sphere[2] = {kWgs84A, c.e2};
    double parm[24] = {};
    Horizon g(c.set->horizon_gcs(sphere, parm));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, QO_HORIZON_RECT);
    EXPECT_EQ(g->replicate, QO_HORIZON_REPLICATE_BOTH);
    // Longitudes stop 2e-7 radians short of the antimeridian while latitudes reach the poles. The
    // comparison is exact, so the set must arrive at the same doubles.
    EXPECT_EQ(g->coords[0], -kPi + 2e-7);
    EXPECT_EQ(g->coords[2], kPi - 2e-7);
    EXPECT_EQ(g->coords[1], -kPi / 2);
    EXPECT_EQ(g->coords[3], kPi / 2);
    qo_pcsinfo info{};
    // Set only after the geographic horizon is made. The record reports it in the unit passed to
    // info: 0.5 radians is about 28.648 degrees.
    parm[2] = 0.5;
    ASSERT_EQ(c.set->info(&info, nullptr, sphere, parm, kDeg), 0);
    EXPECT_NEAR(info.central_meridian, 0.5 / kDeg, 1e-12);
    EXPECT_EQ(info.pole, 0x99);
    EXPECT_EQ(info.flags, 0x16);
    EXPECT_EQ(info.flags2, 0x01);
    qo_struct_t *slots[24] = {};
    // The slots receive newly made objects that this test must delete itself, hence the loop
    // below.
    EXPECT_EQ(c.set->dflts(slots), c.defaults);
    EXPECT_NE(slots[0], nullptr);
    EXPECT_NE(slots[1], nullptr);
    EXPECT_NE(slots[2], nullptr);
    // Slot 12 belongs to the auxiliary sphere sets alone. The type 0 row is recognised by its five
    // defaults; the Miller set has four, like sets without the slot, so it is named directly.
    EXPECT_EQ(slots[12] != nullptr,
              c.aux != 0 || c.defaults == 5 ||
                  c.set == &qo_hzn_miller_cylindrical_auxiliary_sphere_vector);
    for (qo_struct_t *s : slots) qo_object_del(s);
    EXPECT_EQ(c.set->pcsminmax == nullptr, c.set == &qo_hzn_cylindrical_equal_area_vector);
  }
}

// The closed form breaks down here: the width shrinks to nothing as a / cos(sp1) grows without
// bound. In doubles cos(90 * kDeg) is about 6e-17 rather than 0, so the division alone would yield
// a huge finite height, not a failure.
TEST(CylindricalHorizon, EqualAreaOnAPoleHasNoHorizonAndNoExtent) {
  const double sphere[2] = {kWgs84A, 0};
  for (double sp1 : {90.0, -90.0}) {
    double parm[24] = {};
    parm[3] = sp1 * kDeg;
    EXPECT_EQ(qo_hzn_cylindrical_equal_area_vector.horizon_pcs(sphere, parm), nullptr);
  }
  Cs cs(projcs("Cylindrical_Equal_Area", {{"False_Easting", 0},
                                          {"False_Northing", 0},
                                          {"Central_Meridian", 0},
                                          {"Standard_Parallel_1", 90}}));
  // The system itself must still be created; only its extent is refused, with a return of 0.
  ASSERT_NE(cs.obj, nullptr);
  double min[2], max[2];
  EXPECT_EQ(qo_horizon_default_pcsminmax(cs.obj, min, max), 0);
}

// These sets have no closed form here; the expected corners come from running the matching
// projection forward.
TEST(CylindricalHorizon, ProjectedCornersComeFromTheProjection) {
  struct Corners {
    const QO_HZN_VECTOR *set;
    const QO_PRJ_VECTOR *projection;
  } sets[] = {
      {&qo_hzn_aspect_adaptive_cylindrical_vector, &qo_prj_aspect_adaptive_cylindrical_vector},
      {&qo_hzn_tobler_cylindrical_i_vector, &qo_prj_tobler_cylindrical_i_vector},
      {&qo_hzn_tobler_cylindrical_ii_vector, &qo_prj_tobler_cylindrical_ii_vector}};
  const double sphere[2] = {kWgs84A, 0};
  for (const Corners &s : sets) {
    double parm[24] = {};
    // Non-zero so that the reset checked below is visible: horizon_pcs writes to the caller's
    // array.
    parm[2] = 0.7;
    parm[5] = 0.5;
    Horizon h(s.set->horizon_pcs(sphere, parm));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(parm[2], 0.0);  // the outline is drawn about the natural origin
    // The literals are about 2e-13 short of pi and pi/2. Replacing them with kPi could break the
    // exact comparisons below.
    double expected[2][2] = {{-3.1415926535895933, -1.5707963267946965},
                             {3.1415926535895933, 1.5707963267946965}};
    // Converts the corners in place from longitude and latitude to x and y. It must follow
    // horizon_pcs, which has zeroed parm[2]; run earlier, it would project about 0.7 instead.
    s.projection->forward(sphere, parm, 2, expected, nullptr, nullptr);
    EXPECT_EQ(h->coords[0], expected[0][0]);
    EXPECT_EQ(h->coords[1], expected[0][1]);
    EXPECT_EQ(h->coords[2], expected[1][0]);
    EXPECT_EQ(h->coords[3], expected[1][1]);
  }
}

}  // namespace

}  // namespace cylindrical_test

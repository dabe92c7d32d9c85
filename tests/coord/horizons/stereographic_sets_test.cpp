// The stereographic horizon sets: cap radius from the scale factor and the pole byte of the cap,
// the projected edge as a circle of closed-form radius, the authalic route of the auxiliary
// sphere, the polar sets' rings, the variants' choice of pole, and the projected extents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "azimuthal_fixture.h"
#include "horizon_fixture.h"

namespace stereographic_sets_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kPi;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::Parms;

using azm_test::info_of;
using azm_test::kEllipsoid;
using azm_test::kSphere;
using azm_test::Parm;
using azm_test::radii;

constexpr double kFoot = 0.3048;

Parm oblique(double cm, double k, double phi0, double type = 0) {
  Parm p;
  p.v[2] = cm * kDeg;
  p.v[5] = k;
  p.v[6] = phi0 * kDeg;
  p.v[12] = type;
  return p;
}

Parm polar(double cm, double phi1) {
  Parm p;
  p.v[2] = cm * kDeg;
  p.v[3] = phi1 * kDeg;
  return p;
}

TEST(StereographicHorizon, PoleByteOfTheCap) {
  struct Case {
    double k, phi0;
    uint8_t pole;
  } cases[] = {
      {1, 45, 0x56}, {1, -45, 0x65}, {1, 0, 0x66},  {1, 60, 0x06}, {2, 0, 0x55},
      {2, 30, 0x06}, {2, -30, 0x60}, {3, 0, 0x00},  {3, 45, 0x05}, {3, -45, 0x50},
      {3, 60, 0x06}, {0, 0, 0x66},   {0.01, 88, 0x66}, {5, 0, 0x00}, {5, 89.5, 0x06},
  };
  const QO_HZN_VECTOR *sets[] = {&qo_hzn_stereographic_vector,
                                 &qo_hzn_double_stereographic_vector,
                                 &qo_hzn_stereographic_auxiliary_sphere_vector};
  for (const QO_HZN_VECTOR *set : sets) {
    for (const Case &c : cases) {
      SCOPED_TRACE("k " + std::to_string(c.k) + " phi0 " + std::to_string(c.phi0));
      // Bits 0x01 and 0x04 are cleared, 0x02 and 0x10 set, the others kept.
      const qo_pcsinfo info = info_of(*set, kEllipsoid, oblique(-179, c.k, c.phi0), 0x25);
      EXPECT_EQ(info.pole, c.pole);
      EXPECT_EQ(info.flags, 0x32);
      EXPECT_NEAR(info.central_meridian, -179, 1e-12);
    }
  }
  // The polar variant given by its scale takes its centre at the pole of the latitude's side.
  EXPECT_EQ(info_of(qo_hzn_polar_stereographic_variant_a_vector, kSphere, oblique(0, 3, 0)).pole,
            0x06);
  EXPECT_EQ(info_of(qo_hzn_polar_stereographic_variant_a_vector, kSphere, oblique(0, 1, -0.5)).pole,
            0x60);
}

TEST(StereographicHorizon, CapIsACircleOfTheMap) {
  // On a sphere the cap of radius r = 180 - 45 k degrees (within [1, 179]) about the centre is
  // the circle of radius 2 a k tan(r / 2) about the origin.
  struct Case {
    double k, r;
  } cases[] = {{1, 135}, {2, 90}, {3, 45}, {0.5, 157.5}, {0.001, 179}, {10, 1}};
  for (const Case &c : cases) {
    for (double phi0 : {0.0, 50.0, -89.0}) {
      SCOPED_TRACE("k " + std::to_string(c.k) + " phi0 " + std::to_string(phi0));
      Parm p = oblique(180, c.k, phi0);
      Horizon pcs(qo_hzn_stereographic_vector.horizon_pcs(kSphere, p.v));
      ASSERT_NE(pcs, nullptr);
      double lo = 0, hi = 0;
      radii(pcs.get(), 0, 0, &lo, &hi);
      const double rho = 2 * kWgs84A * c.k * std::tan(c.r * kDeg / 2);
      EXPECT_NEAR(lo, rho, rho * 1e-9);
      EXPECT_NEAR(hi, rho, rho * 1e-9);
      // The parameters stay as they were.
      EXPECT_EQ(p.v[6], phi0 * kDeg);
    }
  }
  // Scale 2 on the equator: the hemisphere rectangle about the central meridian.
  Parm p = oblique(-179, 2, 0);
  Horizon half(qo_hzn_stereographic_vector.horizon_gcs(kEllipsoid, p.v));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->kind, QO_HORIZON_RECT);
  EXPECT_EQ(half->replicate, QO_HORIZON_REPLICATE_EAST);
  EXPECT_NEAR(half->coords[0], -269 * kDeg, 1e-12);
  // Scale 1 on the equator: everything but the cap of 45 degrees about the antipode.
  p = oblique(0, 1, 0);
  Horizon big(qo_hzn_stereographic_vector.horizon_gcs(kEllipsoid, p.v));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->inclusive, 0);
  EXPECT_EQ(big->num_points, 1441);
  EXPECT_NEAR(big->coords[1], 45 * kDeg, 1e-12);
}

TEST(StereographicHorizon, DoubleStereographicSharesTheCap) {
  Parm p = oblique(-179, 0.9999079, 52.15616055555555);
  Parm q = p;
  Horizon a(qo_hzn_double_stereographic_vector.horizon_gcs(kEllipsoid, p.v));
  Horizon b(qo_hzn_stereographic_vector.horizon_gcs(kEllipsoid, q.v));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->num_points, b->num_points);
  for (int i = 0; i < 2 * a->num_points; ++i) EXPECT_EQ(a->coords[i], b->coords[i]);
  // The projected outline is the image of longitudes folded into one turn.
  Horizon pcs(qo_hzn_double_stereographic_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(pcs, nullptr);
  hzn_test::expect_valid(pcs.get(), "double stereographic");
}

TEST(StereographicHorizon, AuxiliarySphere) {
  const double k = 1.5, r = (180 - 45 * k) * kDeg, phi0 = 40;
  // Types other than 3, or any type on a sphere, are the stereographic cap about phi0.
  for (double type : {0.0, 1.0, 2.0, 2.9985}) {
    Parm p = oblique(10, k, phi0, type), q = oblique(10, k, phi0);
    Horizon a(qo_hzn_stereographic_auxiliary_sphere_vector.horizon_gcs(kEllipsoid, p.v));
    Horizon b(qo_hzn_stereographic_vector.horizon_gcs(kEllipsoid, q.v));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->num_points, b->num_points);
    EXPECT_EQ(a->coords[7], b->coords[7]);
  }
  // Type 3 (0.9995 above 2 counts) on an ellipsoid: the cap about the authalic latitude, its
  // latitudes turned back to geodetic ones, and the outline on the authalic sphere.
  Parm p = oblique(10, k, phi0, 2.9995);
  Horizon gcs(qo_hzn_stereographic_auxiliary_sphere_vector.horizon_gcs(kEllipsoid, p.v));
  ASSERT_NE(gcs, nullptr);
  const double beta0 = qo_phi_to_beta(kWgs84E2, phi0 * kDeg);
  Horizon cap(qo_horizon_gcs_circle_setup(kWgs84A, 0, 10 * kDeg, beta0, r, 0.25));
  ASSERT_NE(cap, nullptr);
  ASSERT_EQ(gcs->num_points, cap->num_points);
  for (int i = 0; i < gcs->num_points; i += 97) {
    EXPECT_EQ(gcs->coords[2 * i], cap->coords[2 * i]);
    EXPECT_NEAR(gcs->coords[2 * i + 1], qo_beta_to_phi(kWgs84E2, cap->coords[2 * i + 1]), 1e-14);
  }
  Horizon pcs(qo_hzn_stereographic_auxiliary_sphere_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(p.v[6], beta0);
  EXPECT_EQ(p.v[12], 0.0);
  double lo = 0, hi = 0;
  radii(pcs.get(), 0, 0, &lo, &hi);
  const double rho = 2 * qo_auth_r(kWgs84A, kWgs84E2) * k * std::tan(r / 2);
  EXPECT_NEAR(lo, rho, rho * 1e-9);
  EXPECT_NEAR(hi, rho, rho * 1e-9);
}

TEST(StereographicHorizon, PolarSets) {
  // Standard parallel 90 on a sphere: scale 1, cap 135 degrees, ring radius 2 a tan 67.5.
  Parm p = polar(-179, 90);
  Horizon ring(qo_hzn_stereographic_north_pole_vector.horizon_pcs(kSphere, p.v));
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->num_points, 1441);
  EXPECT_EQ(ring->coords[0], ring->coords[2880]);
  EXPECT_EQ(ring->coords[1], ring->coords[2881]);
  EXPECT_LT(ring->coords[3], 0) << "clockwise from the positive x axis";
  double lo = 0, hi = 0;
  radii(ring.get(), 0, 0, &lo, &hi);
  EXPECT_NEAR(lo, 4.82842712474619 * kWgs84A, 1e-6);
  EXPECT_NEAR(hi, 4.82842712474619 * kWgs84A, 1e-6);
  Horizon cap(qo_hzn_stereographic_north_pole_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->kind, QO_HORIZON_RECT);
  EXPECT_NEAR(cap->coords[1], -45 * kDeg, 1e-15);
  EXPECT_EQ(cap->coords[3], kPi / 2);
  // Standard parallel -30: scale 0.25, cap 168.75 degrees; the south pole set mirrors it.
  p = polar(0, -30);
  Horizon wide(qo_hzn_stereographic_north_pole_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(wide, nullptr);
  EXPECT_NEAR(wide->coords[1], -78.75 * kDeg, 1e-15);
  p = polar(0, 30);
  Horizon south(qo_hzn_stereographic_south_pole_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(south, nullptr);
  EXPECT_EQ(south->coords[1], -kPi / 2);
  EXPECT_NEAR(south->coords[3], 78.75 * kDeg, 1e-15);
  // On the ellipsoid the ring is the image of the cap's limit parallel.
  for (double phi1 : {71.0, 0.0, -45.0}) {
    for (bool north : {true, false}) {
      SCOPED_TRACE(std::to_string(phi1) + (north ? " north" : " south"));
      const QO_HZN_VECTOR &set = north ? qo_hzn_stereographic_north_pole_vector
                                       : qo_hzn_stereographic_south_pole_vector;
      const QO_PRJ_VECTOR &prj = north ? qo_prj_stereographic_north_pole_vector
                                       : qo_prj_stereographic_south_pole_vector;
      p = polar(20, north ? phi1 : -phi1);
      Horizon pcs(set.horizon_pcs(kEllipsoid, p.v));
      Horizon gcs(set.horizon_gcs(kEllipsoid, p.v));
      ASSERT_NE(pcs, nullptr);
      ASSERT_NE(gcs, nullptr);
      const double limit = north ? gcs->coords[1] : gcs->coords[3];
      double edge[1][2] = {{1.0, limit}};
      prj.forward(kEllipsoid, p.v, 1, edge, nullptr, nullptr);
      radii(pcs.get(), 0, 0, &lo, &hi);
      const double rho = std::hypot(edge[0][0], edge[0][1]);
      EXPECT_NEAR(lo, rho, rho * 1e-12);
      EXPECT_NEAR(hi, rho, rho * 1e-12);
      const qo_pcsinfo info = info_of(set, kEllipsoid, p, 0x01);
      EXPECT_EQ(info.pole, north ? 0x06 : 0x60);
      EXPECT_EQ(info.flags, 0x13);
    }
  }
}

TEST(StereographicHorizon, VariantsChooseTheirPole) {
  auto same = [](const QO_HORIZON *a, const QO_HORIZON *b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->num_points, b->num_points);
    ASSERT_EQ(a->kind, b->kind);
    for (int i = 0; i < 2 * a->num_points; ++i) EXPECT_EQ(a->coords[i], b->coords[i]);
  };
  // Variant A: any latitude of origin is taken to the pole of its side, 0 to the north.
  struct ACase {
    double phi0, pole;
  } acases[] = {{0, 90}, {60, 90}, {-0.5, -90}, {-90, -90}};
  for (const ACase &c : acases) {
    Parm p = oblique(-179, 0.994, c.phi0), q = oblique(-179, 0.994, c.pole);
    Horizon a(qo_hzn_polar_stereographic_variant_a_vector.horizon_pcs(kEllipsoid, p.v));
    Horizon b(qo_hzn_stereographic_vector.horizon_pcs(kEllipsoid, q.v));
    same(a.get(), b.get());
    EXPECT_EQ(p.v[6], c.pole * kDeg) << "the scratch array holds the pole";
  }
  // Variants B and C: the north pole set from a standard parallel of 0 up.
  for (double phi1 : {0.0, 71.0, -71.0}) {
    const QO_HZN_VECTOR &pole = phi1 >= 0 ? qo_hzn_stereographic_north_pole_vector
                                          : qo_hzn_stereographic_south_pole_vector;
    for (const QO_HZN_VECTOR *variant : {&qo_hzn_polar_stereographic_variant_b_vector,
                                         &qo_hzn_polar_stereographic_variant_c_vector}) {
      Parm p = polar(33, phi1), q = p;
      same(Horizon(variant->horizon_gcs(kEllipsoid, p.v)).get(),
           Horizon(pole.horizon_gcs(kEllipsoid, q.v)).get());
      EXPECT_EQ(info_of(*variant, kEllipsoid, p).pole, phi1 >= 0 ? 0x06 : 0x60);
    }
    Parm p = polar(33, phi1), q = p;
    same(Horizon(qo_hzn_polar_stereographic_variant_b_vector.horizon_pcs(kEllipsoid, p.v)).get(),
         Horizon(pole.horizon_pcs(kEllipsoid, q.v)).get());
    // Variant C's ring is the pole set's about the image of the pole.
    Horizon c(qo_hzn_polar_stereographic_variant_c_vector.horizon_pcs(kEllipsoid, p.v));
    Horizon base(pole.horizon_pcs(kEllipsoid, q.v));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(base, nullptr);
    double at_pole[1][2] = {{0.5, phi1 >= 0 ? kPi / 2 : -kPi / 2}};
    qo_prj_polar_stereographic_variant_c_vector.forward(kEllipsoid, p.v, 1, at_pole, nullptr,
                                                        nullptr);
    EXPECT_NEAR(at_pole[0][0], 0, 1e-6);
    for (int i = 0; i < c->num_points; i += 60) {
      EXPECT_NEAR(c->coords[2 * i], base->coords[2 * i], 1e-6);
      EXPECT_NEAR(c->coords[2 * i + 1], base->coords[2 * i + 1] + at_pole[0][1], 1e-6);
    }
  }
}

// The extent of a member against the extent of the generated projected horizon.
void expect_extent(const std::string &text, const QO_HZN_VECTOR &set, double tol) {
  SCOPED_TRACE(text);
  Cs cs(text);
  ASSERT_NE(cs.obj, nullptr);
  double min[2] = {}, max[2] = {}, dmin[2] = {}, dmax[2] = {};
  ASSERT_EQ(set.pcsminmax(cs.obj, min, max), 1);
  ASSERT_EQ(qo_horizon_default_pcsminmax(cs.obj, dmin, dmax), 1);
  EXPECT_NEAR(min[0], dmin[0], tol);
  EXPECT_NEAR(min[1], dmin[1], tol);
  EXPECT_NEAR(max[0], dmax[0], tol);
  EXPECT_NEAR(max[1], dmax[1], tol);
}

TEST(StereographicHorizon, Extents) {
  for (double inv_f : {0.0, hzn_test::kWgs84InvF}) {
    for (double phi1 : {90.0, 71.0, 0.0, -30.0}) {
      const Parms pole = {{"False_Easting", 2000000},
                          {"False_Northing", -300000},
                          {"Central_Meridian", -179},
                          {"Standard_Parallel_1", phi1}};
      const Parms variant = {{"False_Easting", 2000000},
                             {"False_Northing", -300000},
                             {"Longitude_Of_Origin", 180},
                             {"Standard_Parallel_1", phi1}};
      expect_extent(hzn_test::projcs("Stereographic_North_Pole", pole, inv_f, "Foot", kFoot),
                    qo_hzn_stereographic_north_pole_vector, 1e-3);
      expect_extent(hzn_test::projcs("Stereographic_South_Pole", pole, inv_f),
                    qo_hzn_stereographic_south_pole_vector, 1e-3);
      expect_extent(hzn_test::projcs("Polar_Stereographic_Variant_B", variant, inv_f),
                    qo_hzn_polar_stereographic_variant_b_vector, 1e-3);
      expect_extent(hzn_test::projcs("Polar_Stereographic_Variant_C", variant, inv_f, "Foot", kFoot),
                    qo_hzn_polar_stereographic_variant_c_vector, 1e-3);
    }
  }
  // Variant C: the pole set's extent moved by the pole's offset, north or south.
  for (double phi1 : {71.0, -71.0}) {
    const char *pole_name = phi1 >= 0 ? "Stereographic_North_Pole" : "Stereographic_South_Pole";
    const QO_HZN_VECTOR &pole = phi1 >= 0 ? qo_hzn_stereographic_north_pole_vector
                                          : qo_hzn_stereographic_south_pole_vector;
    Cs c(hzn_test::projcs("Polar_Stereographic_Variant_C",
                          {{"Longitude_Of_Origin", 0}, {"Standard_Parallel_1", phi1}},
                          hzn_test::kWgs84InvF, "Foot", kFoot));
    Cs b(hzn_test::projcs(pole_name, {{"Central_Meridian", 0}, {"Standard_Parallel_1", phi1}},
                          hzn_test::kWgs84InvF, "Foot", kFoot));
    double cmin[2], cmax[2], bmin[2], bmax[2];
    ASSERT_EQ(qo_hzn_polar_stereographic_variant_c_vector.pcsminmax(c.obj, cmin, cmax), 1);
    ASSERT_EQ(pole.pcsminmax(b.obj, bmin, bmax), 1);
    Parm p = polar(0, phi1);
    double origin[1][2] = {{0, phi1 * kDeg}};
    (phi1 >= 0 ? qo_prj_stereographic_north_pole_vector : qo_prj_stereographic_south_pole_vector)
        .forward(kEllipsoid, p.v, 1, origin, nullptr, nullptr);
    const double shift = -origin[0][1] / kFoot;  // the pole seen from the parallel
    EXPECT_EQ(shift > 0, phi1 > 0);
    EXPECT_NEAR(cmin[0], bmin[0], 1e-6);
    EXPECT_NEAR(cmax[0], bmax[0], 1e-6);
    EXPECT_NEAR(cmin[1], bmin[1] + shift, 1e-6);
    EXPECT_NEAR(cmax[1], bmax[1] + shift, 1e-6);
  }
  // The auxiliary sphere's four cap ends about (0, 0): the circle of the cap about the false
  // origin, on the sphere that the type chooses.
  for (double k : {1.0, 3.0, 0.9}) {
    for (double type : {0.0, 3.0}) {
      const Parms parms = {{"False_Easting", 500000},    {"False_Northing", 100000},
                           {"Central_Meridian", 170},    {"Scale_Factor", k},
                           {"Latitude_Of_Origin", 52},   {"Auxiliary_Sphere_Type", type}};
      Cs cs(hzn_test::projcs("Stereographic_Auxiliary_Sphere", parms));
      double min[2], max[2];
      ASSERT_EQ(qo_hzn_stereographic_auxiliary_sphere_vector.pcsminmax(cs.obj, min, max), 1);
      const double radius = type == 3 ? qo_auth_r(kWgs84A, kWgs84E2) : kWgs84A;
      const double half = 2 * radius * k * std::tan((180 - 45 * k) * kDeg / 2);
      EXPECT_NEAR(min[0], 500000 - half, 1e-6 * half);
      EXPECT_NEAR(max[0], 500000 + half, 1e-6 * half);
      EXPECT_NEAR(min[1], 100000 - half, 1e-6 * half);
      EXPECT_NEAR(max[1], 100000 + half, 1e-6 * half);
    }
  }
}

TEST(StereographicHorizon, DefaultParameters) {
  azm_test::expect_defaults(qo_hzn_stereographic_vector, {0, 1, 2, 5, 6});
  azm_test::expect_defaults(qo_hzn_double_stereographic_vector, {0, 1, 2, 5, 6});
  azm_test::expect_defaults(qo_hzn_stereographic_auxiliary_sphere_vector, {0, 1, 2, 5, 6, 12});
  azm_test::expect_defaults(qo_hzn_stereographic_north_pole_vector, {0, 1, 2, 3});
  azm_test::expect_defaults(qo_hzn_stereographic_south_pole_vector, {0, 1, 2, 3});
  azm_test::expect_defaults(qo_hzn_polar_stereographic_variant_a_vector, {0, 1, 2, 5, 6});
  azm_test::expect_defaults(qo_hzn_polar_stereographic_variant_b_vector, {0, 1, 2, 3});
  azm_test::expect_defaults(qo_hzn_polar_stereographic_variant_c_vector, {0, 1, 2, 3});
}

}  // namespace

}  // namespace stereographic_sets_test

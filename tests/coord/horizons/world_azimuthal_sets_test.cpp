// The azimuthal equidistant and Lambert azimuthal equal-area horizon sets: cap radii on the
// sphere and the ellipsoid, information, the polar centre's antipode ring and world rectangle,
// the authalic route of the auxiliary spheres, and the projected extents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "azimuthal_fixture.h"
#include "horizon_fixture.h"

namespace world_azimuthal_sets_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kPi;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::kWgs84InvF;
using hzn_test::Parms;

using azm_test::info_of;
using azm_test::kEllipsoid;
using azm_test::kSphere;

// Centre (cm, phi0) in degrees and the auxiliary sphere type.
azm_test::Parm origin(double cm, double phi0, double type = 0) {
  azm_test::Parm p;
  p.v[2] = cm * kDeg;
  p.v[6] = phi0 * kDeg;
  p.v[12] = type;
  return p;
}

TEST(WorldAzimuthalHorizon, InformationByCentre) {
  struct Case {
    double phi0;
    uint8_t pole;
  } cases[] = {{0, 0x66},     {45, 0x66},   {-60, 0x66},  {89.74, 0x66}, {89.75, 0x56},
               {-89.75, 0x65}, {89.8, 0x06}, {-89.8, 0x60}, {90, 0x06},   {-90, 0x60}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi0));
    // Azimuthal equidistant on a sphere: bit 0x01 left alone, 0x02, 0x04 and 0x10 set.
    qo_pcsinfo info = info_of(qo_hzn_azimuthal_equidistant_vector, kSphere, origin(-179, c.phi0), 0x21);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, 0x37);
    EXPECT_NEAR(info.central_meridian, -179, 1e-12);
    info = info_of(qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector, kSphere, origin(0, c.phi0),
                   0);
    EXPECT_EQ(info.pole, c.pole);
    // Lambert: bit 0x01 cleared.
    for (const QO_HZN_VECTOR *set : {&qo_hzn_lambert_azimuthal_equal_area_vector,
                                     &qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector}) {
      info = info_of(*set, kEllipsoid, origin(0, c.phi0), 0x01);
      EXPECT_EQ(info.pole, c.pole);
      EXPECT_EQ(info.flags, 0x16);
    }
  }
  // On the ellipsoid the equidistant cap is smaller away from the poles; 179 degrees or less
  // clears bit 0x04.
  const double radius0 = (1 - (1 - std::sqrt(1 - kWgs84E2))) * kPi - 0.25 * kDeg;
  EXPECT_NEAR(radius0 / kDeg, 179.1465, 1e-4);
  const double e2_small = 1 - std::pow((179.0 + 0.25) / 180, 2) + 1e-6;  // radius just under 179
  const double flat[2] = {kWgs84A, e2_small};
  EXPECT_EQ(info_of(qo_hzn_azimuthal_equidistant_vector, flat, origin(0, 0), 0x04).flags, 0x12);
  EXPECT_EQ(info_of(qo_hzn_azimuthal_equidistant_vector, kEllipsoid, origin(0, 0), 0).flags, 0x16);
}

TEST(WorldAzimuthalHorizon, EquidistantCapOnTheEllipsoid) {
  // The excluded cap about the antipode begins due north of it at 180 less the radius.
  struct Case {
    double phi0, radius;
  } cases[] = {{0, 179.1465}, {60, 179.4482}};
  for (const Case &c : cases) {
    azm_test::Parm p = origin(10, c.phi0);
    Horizon h(qo_hzn_azimuthal_equidistant_vector.horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->inclusive, 0);
    EXPECT_NEAR(h->coords[1] / kDeg, -c.phi0 + (180 - c.radius), 1e-4);
  }
}

TEST(WorldAzimuthalHorizon, PolarCentres) {
  for (double phi0 : {90.0, -90.0, 89.99999}) {
    const double s = phi0 > 0 ? 1 : -1;
    for (const QO_HZN_VECTOR *set : {&qo_hzn_azimuthal_equidistant_vector,
                                     &qo_hzn_lambert_azimuthal_equal_area_vector}) {
      SCOPED_TRACE(std::to_string(phi0));
      azm_test::Parm p = origin(-179, phi0);
      Horizon gcs(set->horizon_gcs(kEllipsoid, p.v));
      ASSERT_NE(gcs, nullptr);
      EXPECT_EQ(gcs->kind, QO_HORIZON_RECT);
      EXPECT_EQ(gcs->coords[0], -6.283185507179586);
      EXPECT_EQ(gcs->coords[2], 6.283185507179586);
      EXPECT_EQ(s > 0 ? gcs->coords[1] : gcs->coords[3], -s * 1.5707961267948967);
      EXPECT_EQ(s > 0 ? gcs->coords[3] : gcs->coords[1], s * kPi / 2);
      Horizon pcs(set->horizon_pcs(kSphere, p.v));
      ASSERT_NE(pcs, nullptr);
      ASSERT_EQ(pcs->num_points, 1441);
      // On the sphere the ring about the other pole is a circle: pi a (equidistant) or 2 a
      // (equal-area) less a hair (the equal-area map so near its antipode keeps only a few
      // digits).
      const double outer = set == &qo_hzn_azimuthal_equidistant_vector ? kPi * kWgs84A : 2 * kWgs84A;
      for (int i = 0; i < pcs->num_points; i += 37) {
        const double r = std::hypot(pcs->coords[2 * i], pcs->coords[2 * i + 1]);
        EXPECT_LT(r, outer);
        EXPECT_GT(r, outer * (1 - 3e-3));
      }
    }
  }
  // Just short of polar: 89.9999 degrees is a cap.
  azm_test::Parm p = origin(0, 89.9999);
  Horizon cap(qo_hzn_azimuthal_equidistant_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->kind, QO_HORIZON_POLY);
}

TEST(WorldAzimuthalHorizon, LambertEllipsoidalCapInAuthalicLatitudes) {
  azm_test::Parm p = origin(30, 40);
  Horizon gcs(qo_hzn_lambert_azimuthal_equal_area_vector.horizon_gcs(kEllipsoid, p.v));
  ASSERT_NE(gcs, nullptr);
  // Due north of the antipode of (30, beta0), 0.25 degrees away, turned back to geodetic.
  const double beta0 = qo_phi_to_beta(kWgs84E2, 40 * kDeg);
  EXPECT_NEAR(gcs->coords[1], qo_beta_to_phi(kWgs84E2, -beta0 + 0.25 * kDeg), 1e-12);
  // The equal-area sphere: on a sphere of radius a the edge is the circle 2 a sin(179.75 / 2).
  Horizon pcs(qo_hzn_lambert_azimuthal_equal_area_vector.horizon_pcs(kSphere, p.v));
  ASSERT_NE(pcs, nullptr);
  const double rho = 2 * kWgs84A * std::sin(179.75 * kDeg / 2);
  for (int i = 0; i < pcs->num_points; i += 41)
    EXPECT_NEAR(std::hypot(pcs->coords[2 * i], pcs->coords[2 * i + 1]), rho, 1e-3);
}

TEST(WorldAzimuthalHorizon, AuxiliarySpheres) {
  // Type 3 on an ellipsoid: the outline in authalic latitudes projected on the authalic sphere.
  azm_test::Parm p = origin(15, 50, 3);
  Horizon pcs(qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(p.v[6], qo_phi_to_beta(kWgs84E2, 50 * kDeg));
  EXPECT_EQ(p.v[12], 0.0);
  const double rq = qo_auth_r(kWgs84A, kWgs84E2);
  for (int i = 0; i < pcs->num_points; i += 41)
    EXPECT_NEAR(std::hypot(pcs->coords[2 * i], pcs->coords[2 * i + 1]), 3.1415909082605413 * rq,
                1e-2);
  // The geographic cap of type 3: the limit near the pole is taken in authalic latitude too.
  azm_test::Parm q = origin(15, 89.99999, 3);
  Horizon polar(qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector.horizon_gcs(kEllipsoid,
                                                                                        q.v));
  ASSERT_NE(polar, nullptr);
  EXPECT_EQ(polar->kind, QO_HORIZON_RECT);
  EXPECT_NEAR(polar->coords[1], -1.5707961267948967, 1e-12);
  azm_test::Parm r = origin(15, 50, 2);
  Horizon plain(qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector.horizon_gcs(kEllipsoid,
                                                                                        r.v));
  ASSERT_NE(plain, nullptr);
  EXPECT_NEAR(plain->coords[1], -50 * kDeg + 0.25 * kDeg, 1e-12);
}

TEST(WorldAzimuthalHorizon, Extents) {
  auto extent = [](const std::string &text, const QO_HZN_VECTOR &set, double *min, double *max) {
    Cs cs(text);
    ASSERT_NE(cs.obj, nullptr);
    ASSERT_EQ(set.pcsminmax(cs.obj, min, max), 1);
  };
  double min[2], max[2];
  const double f = 1 / kWgs84InvF;
  // The auxiliary spheres' squares about the false origin, by type (0.9999999 counts as 0).
  struct Case {
    double type, radius;
  } cases[] = {{1, kWgs84A * (1 - f)}, {0.9999999, kWgs84A}, {2, qo_auth_r(kWgs84A, kWgs84E2)},
               {3, qo_auth_r(kWgs84A, kWgs84E2)}, {7, kWgs84A}};
  for (const Case &c : cases) {
    const Parms parms = {{"False_Easting", 1000},     {"False_Northing", -2000},
                         {"Central_Meridian", 40},    {"Latitude_Of_Origin", 20},
                         {"Auxiliary_Sphere_Type", c.type}};
    extent(hzn_test::projcs("Azimuthal_Equidistant_Auxiliary_Sphere", parms, kWgs84InvF, "Foot",
                            0.3048),
           qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector, min, max);
    const double h = kPi * c.radius / 0.3048;
    EXPECT_NEAR(min[0], 1000 - h, 1e-6);
    EXPECT_NEAR(max[1], -2000 + h, 1e-6);
    extent(hzn_test::projcs("Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", parms, 0),
           qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector, min, max);
    EXPECT_NEAR(max[0], 1000 + 2 * kWgs84A, 1e-6);
    EXPECT_NEAR(min[1], -2000 - 2 * kWgs84A, 1e-6);
  }
  EXPECT_EQ(qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector.pcsminmax(nullptr, min, max),
            0);
  // Lambert: the cap's ends agree with the extent of the projected horizon.
  for (double inv_f : {0.0, kWgs84InvF}) {
    for (double phi0 : {0.0, 40.0, -90.0, 90.0}) {
      SCOPED_TRACE(std::to_string(phi0) + " " + std::to_string(inv_f));
      Cs cs(hzn_test::projcs("Lambert_Azimuthal_Equal_Area",
                             {{"False_Easting", 300}, {"Central_Meridian", 180},
                              {"Latitude_Of_Origin", phi0}},
                             inv_f));
      double dmin[2], dmax[2];
      ASSERT_EQ(qo_hzn_lambert_azimuthal_equal_area_vector.pcsminmax(cs.obj, min, max), 1);
      ASSERT_EQ(qo_horizon_default_pcsminmax(cs.obj, dmin, dmax), 1);
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(min[i], dmin[i], 1e-3 * kWgs84A);
        EXPECT_NEAR(max[i], dmax[i], 1e-3 * kWgs84A);
      }
    }
  }
}

TEST(WorldAzimuthalHorizon, DefaultParameters) {
  azm_test::expect_defaults(qo_hzn_azimuthal_equidistant_vector, {0, 1, 2, 6});
  azm_test::expect_defaults(qo_hzn_lambert_azimuthal_equal_area_vector, {0, 1, 2, 6});
  azm_test::expect_defaults(qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector, {0, 1, 2, 6, 12});
  azm_test::expect_defaults(qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector,
                            {0, 1, 2, 6, 12});
}

}  // namespace

}  // namespace world_azimuthal_sets_test

// The Mercator horizon sets: the band from -89 to 89 degrees and its projected rectangle on the
// sphere and the ellipsoid, with scale factor, latitude of origin and auxiliary spheres, checked
// against closed forms and against the projection itself.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/horizons/horizon_fixture.h"

namespace mercator_test {

namespace {

using namespace hzn_test;

constexpr double k89 = 1.5533430342749532;

// Isometric latitude of the sphere and of the ellipsoid.
double psi(double phi) {
  return std::atanh(std::sin(phi));
}
double psi_e(double e2, double phi) {
  const double e = std::sqrt(e2);
  return std::atanh(std::sin(phi)) - e * std::atanh(e * std::sin(phi));
}

struct Parm {
  double v[24] = {};
  Parm(double cm = 0, double sp1 = 0, double k0 = 1, double phi0 = 0, double aux = 0) {
    v[2] = cm;
    v[3] = sp1;
    v[5] = k0;
    v[6] = phi0;
    v[12] = aux;
  }
};

Horizon pcs(const QO_HZN_VECTOR &set, double e2, Parm p) {
  const double sphere[2] = {kWgs84A, e2};
  return Horizon(set.horizon_pcs(sphere, p.v));
}

TEST(MercatorHorizon, RectangleOnTheSphereAndTheEllipsoid) {
  const double a = kWgs84A;
  Horizon s = pcs(qo_hzn_mercator_vector, 0, Parm());
  expect_valid(s.get(), "sphere");
  EXPECT_NEAR(s->coords[0], -(kPi * a - 1e-6), 1e-8);
  EXPECT_NEAR(s->coords[2], kPi * a - 1e-6, 1e-8);
  EXPECT_NEAR(s->coords[1], -a * psi(k89), 1e-6);
  EXPECT_NEAR(s->coords[3], a * psi(k89), 1e-6);
  Horizon e = pcs(qo_hzn_mercator_vector, kWgs84E2, Parm());
  expect_valid(e.get(), "ellipsoid");
  EXPECT_NEAR(e->coords[3], a * psi_e(kWgs84E2, k89), 1e-6);
  EXPECT_LT(e->coords[3], s->coords[3]);
  EXPECT_EQ(e->coords[2], s->coords[2]);
  // A standard parallel shrinks the map by the radius of its parallel.
  Horizon p = pcs(qo_hzn_mercator_vector, kWgs84E2, Parm(0, 40 * kDeg));
  const double k = std::cos(40 * kDeg) / std::sqrt(1 - kWgs84E2 * std::pow(std::sin(40 * kDeg), 2));
  EXPECT_NEAR(p->coords[2] + 1e-6, (e->coords[2] + 1e-6) * k, 1e-6);
  EXPECT_NEAR(p->coords[3], e->coords[3] * k, 1e-6);
}

TEST(MercatorHorizon, VariantsShareMercatorsComputation) {
  // Variant A: the scale factor scales both half-sizes.
  Horizon one = pcs(qo_hzn_mercator_variant_a_vector, kWgs84E2, Parm(0, 0, 1));
  Horizon k = pcs(qo_hzn_mercator_variant_a_vector, kWgs84E2, Parm(0, 0, 0.9996));
  EXPECT_NEAR(k->coords[3], 0.9996 * one->coords[3], 1e-6);
  EXPECT_NEAR(k->coords[2] + 1e-6, 0.9996 * (one->coords[2] + 1e-6), 1e-6);
  // Variant C: the band is measured from the latitude of origin.
  for (double e2 : {0.0, kWgs84E2}) {
    Horizon base = pcs(qo_hzn_mercator_variant_c_vector, e2, Parm());
    Horizon c = pcs(qo_hzn_mercator_variant_c_vector, e2, Parm(0, 0, 1, 30 * kDeg));
    const double shift = kWgs84A * (e2 == 0 ? psi(30 * kDeg) : psi_e(e2, 30 * kDeg));
    EXPECT_NEAR(c->coords[1], base->coords[1] - shift, 1e-6);
    EXPECT_NEAR(c->coords[3], base->coords[3] - shift, 1e-6);
    expect_valid(c.get(), "variant C");
  }
  const double sphere[2] = {kWgs84A, kWgs84E2};
  Parm origin(0, 0, 1, 30 * kDeg);
  Horizon g(qo_hzn_mercator_variant_c_vector.horizon_gcs(sphere, origin.v));
  EXPECT_EQ(g->coords[1], -k89);
  EXPECT_EQ(g->coords[3], k89);
}

TEST(MercatorHorizon, GeographicBand) {
  const double sphere[2] = {kWgs84A, kWgs84E2};
  struct Case {
    double cm, west, east;
    int replicate;
  } cases[] = {{0, -kPi + 2e-7, kPi - 2e-7, 3},
               {kPi, 2e-7, 2 * kPi - 2e-7, 1},
               {-2.0, -2.0 - kPi + 2e-7, -2.0 + kPi - 2e-7, 2 + 1}};
  for (const Case &c : cases) {
    Parm p(c.cm);
    Horizon g(qo_hzn_mercator_vector.horizon_gcs(sphere, p.v));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->replicate, c.replicate);
    EXPECT_NEAR(g->coords[0], c.west, 1e-14);
    EXPECT_NEAR(g->coords[2], c.east, 1e-14);
    EXPECT_EQ(g->coords[1], -k89);
    EXPECT_EQ(g->coords[3], k89);
  }
}

TEST(MercatorHorizon, AuxiliarySphere) {
  const double a = kWgs84A, b = a * std::sqrt(1 - kWgs84E2);
  Horizon sphere0 = pcs(qo_hzn_mercator_auxiliary_sphere_vector, kWgs84E2, Parm(0, 0, 1, 0, 0));
  EXPECT_NEAR(sphere0->coords[3], a * psi(k89), 1e-6);
  EXPECT_NEAR(sphere0->coords[2], kPi * a - 1e-6, 1e-8);
  Horizon minor = pcs(qo_hzn_mercator_auxiliary_sphere_vector, kWgs84E2, Parm(0, 0, 1, 0, 1));
  EXPECT_NEAR(minor->coords[3], b * psi(k89), 1e-6);
  Horizon authalic = pcs(qo_hzn_mercator_auxiliary_sphere_vector, kWgs84E2, Parm(0, 0, 1, 0, 3));
  EXPECT_NEAR(authalic->coords[3], qo_auth_r(a, kWgs84E2) * psi(k89), 1e-6);
  const double sphere[2] = {a, kWgs84E2};
  Parm t3(0, 0, 1, 0, 3);
  Horizon g(qo_hzn_mercator_auxiliary_sphere_vector.horizon_gcs(sphere, t3.v));
  EXPECT_NEAR(g->coords[3], k89, 1e-12);
  EXPECT_NEAR(g->coords[1], -k89, 1e-12);
  qo_struct_t *slots[24] = {};
  EXPECT_EQ(qo_hzn_mercator_auxiliary_sphere_vector.dflts(slots), 5);
  EXPECT_NE(slots[12], nullptr);
  for (qo_struct_t *s : slots) qo_object_del(s);
}

TEST(MercatorHorizon, InformationAndDefaults) {
  struct Case {
    const QO_HZN_VECTOR *set;
    int defaults, extra_slot;
  } cases[] = {{&qo_hzn_mercator_vector, 4, 3},
               {&qo_hzn_mercator_variant_a_vector, 4, 5},
               {&qo_hzn_mercator_variant_c_vector, 5, 6},
               {&qo_hzn_mercator_auxiliary_sphere_vector, 5, 12}};
  const double sphere[2] = {kWgs84A, kWgs84E2};
  for (const Case &c : cases) {
    qo_pcsinfo info{};
    Parm p(-1.0);
    ASSERT_EQ(c.set->info(&info, nullptr, sphere, p.v, 1.0), 0);
    EXPECT_EQ(info.central_meridian, -1.0);
    EXPECT_EQ(info.pole, 0);
    EXPECT_EQ(info.flags, 0x12);
    EXPECT_EQ(info.flags2, 0x01);
    qo_struct_t *slots[24] = {};
    EXPECT_EQ(c.set->dflts(slots), c.defaults);
    EXPECT_NE(slots[c.extra_slot], nullptr);
    for (qo_struct_t *s : slots) qo_object_del(s);
  }
}

TEST(MercatorHorizon, AgreesWithTheProjectionOfASystem) {
  // The generated horizon's top is the image of 89 degrees; the extent that of +-180, +-89.
  for (const char *projection : {"Mercator", "Mercator_Variant_C"}) {
    SCOPED_TRACE(projection);
    Parms parms = mercator_parms(500000, 100000, 20, 10);
    parms.push_back({"Latitude_Of_Origin", 0});
    Cs cs(projcs(projection, parms));
    ASSERT_NE(cs.obj, nullptr);
    Horizon h(qo_horizon_pcs_generate(cs.obj));
    ASSERT_NE(h, nullptr);
    double top[1][2] = {{20, 89}};
    ASSERT_EQ(qo_geog_to_proj(cs.obj, 1, top), 1);
    EXPECT_NEAR(h->coords[3], top[0][1], 1e-4);
    double min[2], max[2];
    ASSERT_EQ(qo_hzn_mercator_vector.pcsminmax(cs.obj, min, max), 1);
    EXPECT_NEAR(max[1], top[0][1], 1e-4);
    EXPECT_NEAR(min[1], 2 * 100000 - top[0][1], 1e-4);
    EXPECT_NEAR(max[0] - min[0], 2 * (h->coords[2] - 500000 + 1e-6), 1e-4);
    qo_pcsinfo *info = qo_pcsinfo_generate_extended(cs.obj, QO_PCSINFO_EXTENT_EXACT);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->flags & QO_PCSINFO_FLAG_EXTENT, 0);
    EXPECT_NEAR(info->central_meridian, 20, 1e-12);
    EXPECT_EQ(info->xmax, max[0]);
    qo_pcsinfo_del(info);
    // The geographic horizon in degrees.
    Horizon g(qo_horizon_gcs_generate(cs.obj));
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->coords[0], 20 - 180 + 2e-7 / kDeg, 1e-9);
    EXPECT_NEAR(g->coords[3], 89, 1e-9);
  }
}

}  // namespace

}  // namespace mercator_test

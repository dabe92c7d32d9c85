// The transverse Mercator horizon sets (Gauss-Kruger, Transverse_Mercator, the complex and the NGA
// 2014 forms): every outline is a valid ring over a table of central meridians and origins, the
// geographic horizons, projected outlines, information records, defaults and extents checked
// against their closed forms and the projections, and the horizons of systems at work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"

namespace transverse_mercator_test {

namespace {

using namespace hzn_test;


using Parm = OriginParm;

using Set = HznSet;

const Set kSets[] = {
    {"Gauss_Kruger", qo_hzn_gauss_kruger_vector, qo_prj_gauss_kruger_vector},
    {"Transverse_Mercator", qo_hzn_transverse_mercator_vector, qo_prj_transverse_mercator_vector},
    {"Transverse_Mercator_Complex", qo_hzn_transverse_mercator_complex_vector,
     qo_prj_transverse_mercator_complex_vector},
    {"Transverse_Mercator_NGA_2014", qo_hzn_transverse_mercator_nga_2014_vector,
     qo_prj_transverse_mercator_nga_2014_vector},
};

constexpr double kMeridians[] = {0, 180, -179, -180, 10, -100, 89};
constexpr double kOrigins[] = {0, -90, 45};

std::string label(const Set &s, bool sphere, double cm, double phi0) {
  return std::string(s.name) + (sphere ? " sphere" : " ellipsoid") + " cm " + std::to_string(cm) +
         " origin " + std::to_string(phi0);
}

TEST(TransverseMercatorHorizon, EveryOutlineIsAValidRing) {
  for (const Set &s : kSets) {
    for (const double *sphere : {kSphere, kEllipsoid}) {
      for (double cm : kMeridians) {
        for (double phi0 : kOrigins) {
          const std::string what = label(s, sphere == kSphere, cm, phi0);
          Parm g(cm, phi0);
          Horizon gcs(s.hzn.horizon_gcs(sphere, g.v));
          // Rings that cut out an area run clockwise like the others.
          expect_valid(gcs.get(), what + " gcs", -1);
          expect_forward_finite(gcs.get(), s.prj, sphere, Parm(cm, phi0).v, what + " gcs");
          Parm p(cm, phi0);
          Horizon pcs(s.hzn.horizon_pcs(sphere, p.v));
          expect_valid(pcs.get(), what + " pcs");
        }
      }
    }
  }
}

double lon_deg(const QO_HORIZON &p, int i) {
  return p.coords[2 * i] / kDeg;
}

TEST(TransverseMercatorHorizon, GaussKrugerGeographicHorizon) {
  // Ellipsoid: the band 45 degrees either side of the central meridian.
  struct Band {
    double cm, west;
    int replicate;
  } bands[] = {{0, -45, 3}, {45, 0, 3}, {100, 55, 1}, {-100, -145, 2}, {180, 135, 1}};
  for (const Band &b : bands) {
    SCOPED_TRACE(b.cm);
    Parm p(b.cm);
    Horizon h(qo_hzn_gauss_kruger_vector.horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_RECT);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, b.replicate);
    EXPECT_NEAR(lon_deg(*h, 0), b.west, 1e-12);
    EXPECT_NEAR(lon_deg(*h, 1), b.west + 90, 1e-12);
    EXPECT_EQ(h->coords[1], -kHalfPi);
    EXPECT_EQ(h->coords[3], kHalfPi);
  }
  // Sphere: the circles about the singular points lie west of the central meridian for a
  // meridian east of Greenwich, east of it otherwise.
  struct Ring {
    double cm, west_centre;
    int replicate;
  } rings[] = {{10, -260, 2}, {-10, 80, 1}, {89, -181, 3}, {180, -90, 3}, {-179, -89, 3}};
  for (const Ring &r : rings) {
    SCOPED_TRACE(r.cm);
    Parm p(r.cm);
    Horizon h(qo_hzn_gauss_kruger_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_POLY);
    EXPECT_EQ(h->inclusive, 0);
    EXPECT_EQ(h->replicate, r.replicate);
    // Only each circle's point on the equator facing the strip is left out.
    ASSERT_EQ(h->num_points, 2883);
    // The first point lies a quarter degree of azimuth south of the western circle's east point;
    // the two strip corners after the first circle start at its east point.
    EXPECT_NEAR(lon_deg(*h, 0), r.west_centre + 1, 1e-4);
    EXPECT_LT(h->coords[1], 0);
    EXPECT_NEAR(lon_deg(*h, 1439), r.west_centre + 1, 1e-12);
    EXPECT_EQ(h->coords[2 * 1439 + 1], 2e-7);
    EXPECT_NEAR(lon_deg(*h, 1440), r.west_centre + 179, 1e-12);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < h->num_points; ++i) {
      lo = std::fmin(lo, lon_deg(*h, i));
      hi = std::fmax(hi, lon_deg(*h, i));
      // Every point lies within a degree of the equator.
      ASSERT_LE(std::fabs(h->coords[2 * i + 1]), kDeg * (1 + 1e-9));
    }
    EXPECT_NEAR(lo, r.west_centre - 1, 1e-9);
    EXPECT_NEAR(hi, r.west_centre + 181, 1e-9);
  }
}

TEST(TransverseMercatorHorizon, GaussKrugerProjectedHorizon) {
  // Ellipsoid: 1681 points from the north pole and back, projected on the central meridian
  // whatever the system's, so the ring is symmetric about x = 0.
  Parm p(30, 10, 0.9996);
  Horizon e(qo_hzn_gauss_kruger_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(p.v[2], 0.0);
  ASSERT_EQ(e->num_points, 1681);
  const double top = qo_q90(kWgs84A, kWgs84E2) * 0.9996;
  const double m0 = qo_q(kWgs84A, kWgs84E2, 10 * kDeg) * 0.9996;
  EXPECT_NEAR(e->coords[0], 0, 1e-6);
  EXPECT_NEAR(e->coords[1], top - m0, 1e-6);
  EXPECT_NEAR(e->coords[2 * 840 + 1], -top - m0, 1e-6);
  EXPECT_EQ(e->coords[2 * 1680 + 1], e->coords[1]);
  for (int i = 1; i < 840; ++i) {
    ASSERT_NEAR(e->coords[2 * i], -e->coords[2 * (1680 - i)], 1e-6) << i;
    ASSERT_GT(e->coords[2 * i], 0) << i;
  }
  // The widest point is the image of (45, 0) degrees.
  double edge[1][2] = {{45 * kDeg, 0}};
  Parm q(0, 10, 0.9996);
  qo_prj_gauss_kruger_vector.forward(kEllipsoid, q.v, 1, edge, nullptr, nullptr);
  EXPECT_NEAR(e->coords[2 * 420], edge[0][0], 1e-6);
  EXPECT_NEAR(e->coords[2 * 420 + 1], edge[0][1], 1e-6);

  // Sphere: the geographic ring reversed, through the projection with the caller's parameters:
  // a strip pi a k high about the origin's image.
  Parm s(10, 20, 2);
  Horizon h(qo_hzn_gauss_kruger_vector.horizon_pcs(kSphere, s.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(s.v[2], 10 * kDeg);
  ASSERT_EQ(h->num_points, 2883);
  double ymin = 1e99, ymax = -1e99;
  for (int i = 0; i < h->num_points; ++i) {
    ymin = std::fmin(ymin, h->coords[2 * i + 1]);
    ymax = std::fmax(ymax, h->coords[2 * i + 1]);
  }
  // The strip's corners lie a degree inside the singular points and 2e-7 off the equator.
  const double short_of_pi = std::atan(2e-7 / std::sin(kDeg));
  EXPECT_NEAR(ymax, (kPi - short_of_pi - 20 * kDeg) * kWgs84A * 2, 1e-3);
  EXPECT_NEAR(ymin, (-kPi + short_of_pi - 20 * kDeg) * kWgs84A * 2, 1e-3);
}

TEST(TransverseMercatorHorizon, TransverseMercatorIsGaussKruger) {
  for (const double *sphere : {kSphere, kEllipsoid}) {
    for (double cm : {0.0, 180.0, -179.0}) {
      SCOPED_TRACE(cm);
      Parm a(cm, 30), b(cm, 30);
      for (auto member : {&QO_HZN_VECTOR::horizon_gcs, &QO_HZN_VECTOR::horizon_pcs}) {
        Horizon x((qo_hzn_gauss_kruger_vector.*member)(sphere, a.v));
        Horizon y((qo_hzn_transverse_mercator_vector.*member)(sphere, b.v));
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        ASSERT_EQ(x->num_points, y->num_points);
        EXPECT_EQ(std::memcmp(x->coords, y->coords, sizeof(double) * 2 * x->num_points), 0);
        EXPECT_EQ(x->replicate, y->replicate);
      }
      qo_pcsinfo i1{}, i2{};
      qo_hzn_gauss_kruger_vector.info(&i1, nullptr, sphere, a.v, kDeg);
      qo_hzn_transverse_mercator_vector.info(&i2, nullptr, sphere, b.v, kDeg);
      EXPECT_EQ(std::memcmp(&i1, &i2, sizeof i1), 0);
    }
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  EXPECT_EQ(qo_hzn_transverse_mercator_vector.dflts(slots), 5);
  for (qo_struct_t *s : slots) qo_object_del(s);
  EXPECT_EQ(qo_hzn_transverse_mercator_vector.code, QO_PRJ_TRANSVERSE_MERCATOR);
}

TEST(TransverseMercatorHorizon, ComplexOnTheEllipsoid) {
  Parm g(-100);
  Horizon r(qo_hzn_transverse_mercator_complex_vector.horizon_gcs(kEllipsoid, g.v));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, QO_HORIZON_RECT);
  EXPECT_EQ(r->replicate, QO_HORIZON_REPLICATE_EAST);
  EXPECT_NEAR(lon_deg(*r, 0), -180, 1e-12);
  EXPECT_NEAR(r->coords[3] / kDeg, 89, 1e-12);
  Parm p(-100, 0, 1);
  Horizon h(qo_hzn_transverse_mercator_complex_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->num_points, 6761);
  EXPECT_EQ(h->coords[0], h->coords[2 * 6760]);
  EXPECT_EQ(h->coords[1], h->coords[2 * 6760 + 1]);
  // The corners are the images of (+-80, +-89) degrees about central meridian 0.
  double corner[1][2] = {{80 * kDeg, 1.5533430342749535}};
  Parm q(0, 0, 1);
  qo_prj_transverse_mercator_complex_vector.forward(kEllipsoid, q.v, 1, corner, nullptr, nullptr);
  EXPECT_NEAR(h->coords[0], corner[0][0], 1e-6);
  EXPECT_NEAR(h->coords[1], corner[0][1], 1e-6);
  EXPECT_NEAR(h->coords[2 * 3380], -corner[0][0], 1e-6);
  EXPECT_NEAR(h->coords[2 * 3380 + 1], -corner[0][1], 1e-6);
  // On the sphere both horizons are the Gauss-Kruger ones.
  Parm a(20), b(20);
  Horizon x(qo_hzn_transverse_mercator_complex_vector.horizon_pcs(kSphere, a.v));
  Horizon y(qo_hzn_gauss_kruger_vector.horizon_pcs(kSphere, b.v));
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->num_points, y->num_points);
  EXPECT_EQ(std::memcmp(x->coords, y->coords, sizeof(double) * 2 * x->num_points), 0);
}

TEST(TransverseMercatorHorizon, Nga2014ProjectedBand) {
  const double w = 0.170026 * std::log(kWgs84InvF) - 0.0634;
  EXPECT_NEAR(w, 0.9054, 1e-4);
  Parm p(0, 30, 0.9996);
  Horizon h(qo_hzn_transverse_mercator_nga_2014_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->kind, QO_HORIZON_RECT);
  const double q = 2 * qo_q90(kWgs84A, kWgs84E2) * 0.9996;
  const double m = qo_q(kWgs84A, kWgs84E2, 30 * kDeg) * 0.9996;
  EXPECT_NEAR(h->coords[0], -q * w, 1e-6);
  EXPECT_NEAR(h->coords[1], -(q + m) + 0.005 * 0.9996, 1e-6);
  EXPECT_NEAR(h->coords[2], q * w, 1e-6);
  EXPECT_NEAR(h->coords[3], q - m - 0.005 * 0.9996, 1e-6);
  // As wide as high on the sphere and on an ellipsoid of inverse flattening above 500.
  const double flat[2] = {kWgs84A, (2 - 1 / 501.0) / 501.0};
  for (const double *sphere : {kSphere, flat}) {
    Parm s(0, 0, 1);
    Horizon r(qo_hzn_transverse_mercator_nga_2014_vector.horizon_pcs(sphere, s.v));
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->coords[2], r->coords[3] + 0.005, 1e-6);
  }
}

TEST(TransverseMercatorHorizon, Nga2014GeographicRings) {
  struct Case {
    double cm;
    double sliver_west;
    int sliver, west, east;
  } cases[] = {{0, 90, 1, 2, 1},
               {180, -90, 3, 1, 2},
               {-180, -90, 3, 1, 2},
               {-179, -89, 3, 2, 2},
               {60, -210, 2, 2, 1}};
  for (const double *sphere : {kSphere, kEllipsoid}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.cm);
      Parm p(c.cm);
      Horizon owned(qo_hzn_transverse_mercator_nga_2014_vector.horizon_gcs(sphere, p.v));
      ASSERT_NE(owned, nullptr);
      const QO_HORIZON *h = owned.get();
      ASSERT_EQ(h->num_parts, 3);
      EXPECT_EQ(h[0].num_points, 1443);
      EXPECT_EQ(h[1].num_points, 1441);
      EXPECT_EQ(h[2].num_points, 1441);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(h[k].inclusive, 0);
      EXPECT_NEAR(lon_deg(h[0], 0), c.sliver_west, 1e-9);
      EXPECT_NEAR(lon_deg(h[0], 720), c.sliver_west + 180, 1e-9);
      EXPECT_EQ(h[0].replicate, c.sliver);
      EXPECT_EQ(h[1].replicate, c.west);
      EXPECT_EQ(h[2].replicate, c.east);
      // Each ring closes on the back equator and crosses the front one at its middle, a few
      // degrees either side of its singular point.
      const bool antimeridian = std::fabs(c.cm) == 180;
      const double singular[2] = {antimeridian ? 90 : c.cm - 90, antimeridian ? -90 : c.cm + 90};
      const int back[2] = {0, 1440};
      for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(h[k].coords[1], 0);
        EXPECT_EQ(h[k].coords[2 * 1440 + 1], 0);
        EXPECT_EQ(h[k].coords[0], h[k].coords[2 * 1440]);
        EXPECT_NEAR(h[k].coords[2 * 720 + 1], 0, 1e-9);
        const double front = lon_deg(h[k], 720) - singular[k - 1];
        const double far = lon_deg(h[k], back[k - 1]) - singular[k - 1];
        EXPECT_GT(std::fabs(front), 3);
        EXPECT_LT(std::fabs(front), 8);
        EXPECT_NEAR(far, -front, 1e-6);
        // The front crossing faces the central meridian.
        EXPECT_EQ(front > 0, k == 1);
      }
    }
  }
}

TEST(TransverseMercatorHorizon, InformationAndDefaults) {
  struct Case {
    const QO_HZN_VECTOR *set;
    const double *sphere;
    uint8_t pole, flags;
  } cases[] = {
      {&qo_hzn_gauss_kruger_vector, kSphere, 0x66, 0x16},
      {&qo_hzn_gauss_kruger_vector, kEllipsoid, 0x55, 0x18},
      {&qo_hzn_transverse_mercator_complex_vector, kSphere, 0x66, 0x16},
      {&qo_hzn_transverse_mercator_complex_vector, kEllipsoid, 0x00, 0x10},
      {&qo_hzn_transverse_mercator_nga_2014_vector, kSphere, 0x66, 0x9a},
      {&qo_hzn_transverse_mercator_nga_2014_vector, kEllipsoid, 0x66, 0x9a},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    Parm p(-75);
    qo_pcsinfo info{};
    ASSERT_EQ(c.set->info(&info, nullptr, c.sphere, p.v, kDeg), 0);
    EXPECT_NEAR(info.central_meridian, -75, 1e-12);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.flags2, 0);
    // The bits a set clears go, the others stay.
    qo_pcsinfo full{};
    full.flags = 0xff;
    c.set->info(&full, nullptr, c.sphere, p.v, kDeg);
    EXPECT_EQ(full.flags | c.flags, full.flags);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.set->dflts(slots), 5);
    for (int slot : {0, 1, 2, 5, 6}) EXPECT_NE(slots[slot], nullptr) << slot;
    for (qo_struct_t *s : slots) qo_object_del(s);
  }
  EXPECT_EQ(qo_hzn_transverse_mercator_complex_vector.pcsminmax, nullptr);
  EXPECT_EQ(qo_hzn_transverse_mercator_nga_2014_vector.pcsminmax, nullptr);
}

TEST(TransverseMercatorHorizon, GaussKrugerExtent) {
  // Ellipsoid: the band edges on the equator and the poles, about central meridian 0.
  Cs e(projcs("Gauss_Kruger", origin_parms(33, 10, 0.9996)));
  ASSERT_NE(e.obj, nullptr);
  double min[2], max[2];
  ASSERT_EQ(qo_hzn_gauss_kruger_vector.pcsminmax(e.obj, min, max), 1);
  double pts[][2] = {{45, 0}, {0, 90}, {0, -90}};
  Cs at0(projcs("Gauss_Kruger", origin_parms(0, 10, 0.9996)));
  ASSERT_EQ(qo_geog_to_proj(at0.obj, 3, pts), 3);
  EXPECT_NEAR(max[0], pts[0][0], 1e-6);
  EXPECT_NEAR(min[0], 1e6 - pts[0][0], 1e-6);
  EXPECT_NEAR(max[1], pts[1][1], 1e-6);
  EXPECT_NEAR(min[1], pts[2][1], 1e-6);
  // Sphere: the singular points give the width, the back equator the height.
  Cs s(projcs("Gauss_Kruger", origin_parms(33, 0, 1), 0.0));
  ASSERT_NE(s.obj, nullptr);
  ASSERT_EQ(qo_hzn_gauss_kruger_vector.pcsminmax(s.obj, min, max), 1);
  EXPECT_NEAR(max[1] - 100000, kPi * kWgs84A, 1);
  EXPECT_NEAR(min[1] - 100000, -kPi * kWgs84A, 1);
  EXPECT_GT(max[0] - 500000, 3 * kWgs84A);
  EXPECT_NEAR(max[0] + min[0], 1e6, 1e-3);
  // A system that is not one: no extent, outputs untouched.
  min[0] = 7;
  EXPECT_EQ(qo_hzn_gauss_kruger_vector.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 7);
}

TEST(TransverseMercatorHorizon, SystemsAtWork) {
  for (const Set &s : kSets) {
    for (double inv_f : {kWgs84InvF, 0.0}) {
      for (double cm : {0.0, 180.0, -179.0}) {
        for (double phi0 : {0.0, 60.0, -90.0}) {
          const std::string what = label(s, inv_f == 0, cm, phi0);
          SCOPED_TRACE(what);
          Cs cs(projcs(s.name, origin_parms(cm, phi0, 0.9996), inv_f));
          // The natural origin (by the pole for a polar origin, which lies on the edge) is
          // inside.
          expect_inside(cs, cm, phi0 == -90 ? -88 : phi0);
          qo_pcsinfo *info = qo_pcsinfo_generate_extended(cs.obj, QO_PCSINFO_EXTENT_EXACT);
          ASSERT_NE(info, nullptr);
          EXPECT_NEAR(info->central_meridian, cm, 1e-12);
          qo_pcsinfo_del(info);
        }
      }
    }
  }
}

}  // namespace

}  // namespace transverse_mercator_test

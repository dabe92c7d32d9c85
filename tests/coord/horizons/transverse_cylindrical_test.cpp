// The Cassini and transverse cylindrical equal-area horizon sets: every outline is a valid ring
// over a table of central meridians, origins and flattenings, the slivers, circles and rectangles
// checked against their closed forms, information records, defaults, extents, and the horizons
// of systems at work.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_hzn_names.h"
#include "horizon_fixture.h"

namespace transverse_cylindrical_test {

namespace {

using namespace hzn_test;


// Squared eccentricity from the inverse flattening, e2 = f(2 - f) with f = 1 / inv_f; inv_f 100
// gives 0.0199. Zero, which the tables use for a sphere, would divide by zero, so callers turn it
// into e2 = 0 before they get here.
double e2_of(double inv_f) {
  return (2 - 1 / inv_f) / inv_f;
}

using Parm = OriginParm;

using Set = HznSet;

// Each horizon set is paired with the projection whose points it bounds, so an outline can be run
// through its own forward function. The name doubles as the projection name when a whole system is
// built from text.
const Set kSets[] = {
    {"Cassini", qo_hzn_cassini_vector, qo_prj_cassini_vector},
    {"Transverse_Cylindrical_Equal_Area", qo_hzn_transverse_cylindrical_eqarea_vector,
     qo_prj_transverse_cylindrical_equal_area_vector},
};

TEST(TransverseCylindricalHorizon, EveryOutlineIsAValidRing) {
  const double flattenings[] = {0, kWgs84InvF, 100, 20, 3};
  for (const Set &s : kSets) {
    for (double inv_f : flattenings) {
      // The pair handed to horizon and projection functions alike: semi-major axis, then squared
      // eccentricity.
      const double sphere[2] = {kWgs84A, inv_f == 0 ? 0 : e2_of(inv_f)};
      for (double cm : {0.0, 180.0, -179.0, -180.0, 10.0, -100.0, 89.0}) {
        for (double phi0 : {0.0, -90.0, 45.0}) {
          const std::string what = std::string(s.name) + " 1/f " + std::to_string(inv_f) +
                                   " cm " + std::to_string(cm) + " origin " +
                                   std::to_string(phi0);
          Parm g(cm, phi0);
          Horizon gcs(s.hzn.horizon_gcs(sphere, g.v));
          expect_valid(gcs.get(), what + " gcs", -1);
          // The projection gets a fresh parameter array because horizon functions may write to the
          // one they are given; horizon_pcs, for instance, can leave the central meridian at 0.
          expect_forward_finite(gcs.get(), s.prj, sphere, Parm(cm, phi0).v, what + " gcs");
          Parm p(cm, phi0, 0.9996);
          Horizon pcs(s.hzn.horizon_pcs(sphere, p.v));
          expect_valid(pcs.get(), what + " pcs");
        }
      }
    }
  }
}

TEST(TransverseCylindricalHorizon, CassiniOnTheSphere) {
  // The sliver along the back half of the equator, overlapping the singular points by 2e-7.
  struct Case {
    // The sliver starts at cm + 90, less a full turn when cm is not negative: cm 0 gives 90 and so
    // -270, 180 gives 270 and so -90, while -10 stays at 80.
    double cm, west;
    int replicate;
  } cases[] = {{0, -270, 2}, {90, -180, 3}, {-10, 80, 1}, {-90, 0, 3}, {180, -90, 3}, {-179, -89, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cm);
    Parm p(c.cm);
    Horizon h(qo_hzn_cassini_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    // Not inclusive: the ring encloses the area cut out of the map, not the area that is kept.
    EXPECT_EQ(h->inclusive, 0);
    // Four corners and the repeated first point. The ring climbs the west side from point 0 to
    // point 1 and then crosses to the east, so coords[4] is the eastern longitude.
    ASSERT_EQ(h->num_points, 5);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_NEAR(h->coords[0], c.west * kDeg - 2e-7, 1e-12);
    EXPECT_NEAR(h->coords[4], (c.west + 180) * kDeg + 2e-7, 1e-12);
    EXPECT_EQ(h->coords[1], -2e-7);
    EXPECT_EQ(h->coords[3], 2e-7);
  }
  // The projected rectangle: half a meridian each side, a whole one above and below the origin.
  Parm k1(0, 0, 1);
  Horizon r(qo_hzn_cassini_vector.horizon_pcs(kSphere, k1.v));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, QO_HORIZON_RECT);
  EXPECT_DOUBLE_EQ(r->coords[0], -kHalfPi * kWgs84A);
  EXPECT_DOUBLE_EQ(r->coords[1], -kPi * kWgs84A);
  EXPECT_DOUBLE_EQ(r->coords[2], kHalfPi * kWgs84A);
  EXPECT_DOUBLE_EQ(r->coords[3], kPi * kWgs84A);
  Parm k2(0, 30, 2);
  // Origin latitude and scale both enter the limits: with origin 30 and scale 2, y runs from -210
  // to 150 degrees of arc, times the radius, times 2. The height stays a full turn of the
  // meridian.
  Horizon q(qo_hzn_cassini_vector.horizon_pcs(kSphere, k2.v));
  EXPECT_DOUBLE_EQ(q->coords[1], (-kPi - 30 * kDeg) * kWgs84A * 2);
  EXPECT_DOUBLE_EQ(q->coords[3], (kPi - 30 * kDeg) * kWgs84A * 2);
}

TEST(TransverseCylindricalHorizon, CassiniOnTheEllipsoid) {
  struct Case {
    double cm;
    // The value changes just past 45 degrees, where the band no longer touches Greenwich: 45 and
    // -45 still give 3, 46 (band 1 to 91) gives 1 and -46 (band -91 to -1) gives 2.
    int replicate;
  } cases[] = {{0, 3}, {45, 3}, {-45, 3}, {46, 1}, {-46, 2}};
  for (const Case &c : cases) {
    Parm p(c.cm);
    Horizon h(qo_hzn_cassini_vector.horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_RECT);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_NEAR(h->coords[0], (c.cm - 45) * kDeg, 1e-12);
  }
  // 3601 points down the meridian 45 degrees east and up the one 45 degrees west, projected on
  // central meridian 0.
  Parm p(20, 10);
  Horizon h(qo_hzn_cassini_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(p.v[2], 0);
  // Two meridians of 180 degrees in steps of 0.1 degree, plus the closing point: 2 * 1800 + 1.
  // Index 900 is therefore the equator on the east side, 1800 the south pole and 2700 the equator
  // on the west side.
  ASSERT_EQ(h->num_points, 3601);
  double pts[][2] = {{0, kHalfPi}, {45 * kDeg, 0}, {0, -kHalfPi}};
  // The reference points use central meridian 0, not 20, to match the ring, but keep origin 10,
  // which still shifts y.
  Parm q(0, 10);
  qo_prj_cassini_vector.forward(kEllipsoid, q.v, 3, pts, nullptr, nullptr);
  EXPECT_NEAR(h->coords[1], pts[0][1], 1e-6);
  EXPECT_NEAR(h->coords[2 * 900], pts[1][0], 1e-6);
  EXPECT_NEAR(h->coords[2 * 900 + 1], pts[1][1], 1e-6);
  EXPECT_NEAR(h->coords[2 * 1800 + 1], pts[2][1], 1e-6);
  EXPECT_NEAR(h->coords[2 * 2700], -pts[1][0], 1e-6);
}

TEST(TransverseCylindricalHorizon, EqualAreaCircles) {
  // The circle radius grows with the flattening; 901 points for every ordinary flattening.
  struct Case {
    // The radius goes up in steps, not in proportion: doubling the flattening from 1/200 to 1/100
    // doubles it, yet 1/10 only doubles it again.
    double inv_f, radius_deg;
    int points;
  } cases[] = {{0, 0.025, 901}, {kWgs84InvF, 0.025, 901}, {200, 0.05, 901},
               {100, 0.1, 901}, {10, 0.2, 901},           {2, 0.5, 901}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inv_f);
    const double sphere[2] = {kWgs84A, c.inv_f == 0 ? 0 : e2_of(c.inv_f)};
    Parm p(10);
    Horizon h(qo_hzn_transverse_cylindrical_eqarea_vector.horizon_gcs(sphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_points, c.points);
    EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_EAST);
    // The circles about the singular points at -260 and -80 degrees, in authalic latitude.
    for (double centre : {-260.0, -80.0}) {
      double m = 0;
      // The largest angular distance from the centre is the radius. As the centre lies on the
      // equator, the distance reduces to acos(cos beta cos lon). It is taken in authalic latitude,
      // where the outline is a true circle; in geodetic latitude it would not be round.
      for (int i = 0; i < h->num_points; ++i) {
        const double lon = h->coords[2 * i] - centre * kDeg;
        if (std::fabs(lon) > 1 * kDeg) continue;  // the strip's next point is 2 degrees off
        const double beta = qo_phi_to_beta(sphere[1], h->coords[2 * i + 1]);
        m = std::fmax(m, std::acos(std::cos(beta) * std::cos(lon)));
      }
      EXPECT_NEAR(m, c.radius_deg * kDeg, 1e-9);
    }
    // The strip's edges lie at the latitude of authalic 2e-7.
    EXPECT_NEAR(qo_phi_to_beta(sphere[1], h->coords[2 * 400 + 1]), 2e-7, 1e-15);
    // Index 850 falls on the strip's southern edge, as index 400 does on its northern one.
    EXPECT_NEAR(qo_phi_to_beta(sphere[1], h->coords[2 * 850 + 1]), -2e-7, 1e-15);
  }
  // Too flat: no horizon.
  const double flat[2] = {kWgs84A, e2_of(1.5)};
  // Inverse flattening 1.5 (e2 about 0.889) is refused, while 2 (e2 0.75) in the table above still
  // yields a ring.
  Parm a(0), b(0);
  EXPECT_EQ(Horizon(qo_hzn_transverse_cylindrical_eqarea_vector.horizon_gcs(flat, a.v)), nullptr);
  EXPECT_EQ(Horizon(qo_hzn_transverse_cylindrical_eqarea_vector.horizon_pcs(flat, b.v)), nullptr);
  // The projected ring is the geographic one about central meridian 0, reversed.
  Parm g(0), q(33, 20);
  Horizon geo(qo_hzn_transverse_cylindrical_eqarea_vector.horizon_gcs(kEllipsoid, g.v));
  Horizon pro(qo_hzn_transverse_cylindrical_eqarea_vector.horizon_pcs(kEllipsoid, q.v));
  ASSERT_NE(pro, nullptr);
  EXPECT_EQ(q.v[2], 0);
  ASSERT_EQ(pro->num_points, geo->num_points);
  // Reversing a closed ring of n points sends point n - 2 to index 1, so this is compared with the
  // second projected point. Index 0 would only show the closing point. The projection below can
  // reuse q, whose central meridian is now 0 and whose origin is still 20.
  double first[1][2] = {{geo->coords[2 * (geo->num_points - 2)], geo->coords[2 * (geo->num_points - 2) + 1]}};
  qo_prj_transverse_cylindrical_equal_area_vector.forward(kEllipsoid, q.v, 1, first, nullptr,
                                                          nullptr);
  EXPECT_NEAR(pro->coords[2], first[0][0], 1e-6);
  EXPECT_NEAR(pro->coords[3], first[0][1], 1e-6);
}

TEST(TransverseCylindricalHorizon, InformationAndDefaults) {
  struct Case {
    const QO_HZN_VECTOR *set;
    const double *sphere;
    // Starting from 0 shows the bits a set turns on, starting from 0xff those it clears. Cassini
    // on the ellipsoid gives 0x12 and 0xfb: it sets 0x02 and 0x10, clears 0x04 and leaves the rest
    // alone.
    uint8_t pole, flags, from_full;
  } cases[] = {{&qo_hzn_cassini_vector, kSphere, 0x66, 0x16, 0xff},
               {&qo_hzn_cassini_vector, kEllipsoid, 0x55, 0x12, 0xfb},
               {&qo_hzn_transverse_cylindrical_eqarea_vector, kSphere, 0x66, 0x16, 0xf7},
               {&qo_hzn_transverse_cylindrical_eqarea_vector, kEllipsoid, 0x66, 0x14, 0xf5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    Parm p(-75);
    qo_pcsinfo info{}, full{};
    full.flags = 0xff;
    ASSERT_EQ(c.set->info(&info, nullptr, c.sphere, p.v, kDeg), 0);
    c.set->info(&full, nullptr, c.sphere, p.v, kDeg);
    EXPECT_NEAR(info.central_meridian, -75, 1e-12);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(full.flags, c.from_full);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.set->dflts(slots), 5);
    for (int slot : {0, 1, 2, 5, 6}) EXPECT_NE(slots[slot], nullptr) << slot;
    // The default parameter objects belong to the caller, so the test deletes them.
    for (qo_struct_t *s : slots) qo_object_del(s);
  }
}

TEST(TransverseCylindricalHorizon, Extents) {
  double min[2], max[2];
  // Cassini on the sphere: the singular points and the back equator.
  Cs s(projcs("Cassini", origin_parms(33, 0), 0.0));
  ASSERT_NE(s.obj, nullptr);
  ASSERT_EQ(qo_hzn_cassini_vector.pcsminmax(s.obj, min, max), 1);
  EXPECT_NEAR(max[0], 500000 + kHalfPi * kWgs84A, 1e-3);
  EXPECT_NEAR(min[0], 500000 - kHalfPi * kWgs84A, 1e-3);
  EXPECT_NEAR(max[1], 100000 + kPi * kWgs84A, 1e-3);
  EXPECT_NEAR(min[1], 100000 - kPi * kWgs84A, 1);
  // The equal-area map: symmetric about the image of (0, 0) whatever the origin.
  for (double phi0 : {0.0, 30.0, -60.0}) {
    SCOPED_TRACE(phi0);
    Cs t(projcs("Transverse_Cylindrical_Equal_Area", origin_parms(33, phi0)));
    ASSERT_NE(t.obj, nullptr);
    ASSERT_EQ(qo_hzn_transverse_cylindrical_eqarea_vector.pcsminmax(t.obj, min, max), 1);
    // The same map about central meridian 0 supplies the reference: (0, 0) gives the middle height
    // and (90, 0), a singular point, the eastern limit. The extent must not depend on the system's
    // own meridian of 33.
    Cs at0(projcs("Transverse_Cylindrical_Equal_Area", origin_parms(0, phi0)));
    double pts[][2] = {{0, 0}, {90, 0}};
    ASSERT_EQ(qo_geog_to_proj(at0.obj, 2, pts), 2);
    EXPECT_NEAR((min[1] + max[1]) / 2, pts[0][1], 1e-6);
    EXPECT_NEAR(max[0], pts[1][0], 1e-6);
    // Symmetry about the false easting of 500000 makes the two x limits add up to 1e6.
    EXPECT_NEAR(min[0] + max[0], 1e6, 1e-6);
    EXPECT_GT(max[1] - min[1], 3 * kWgs84A);
  }
  // A marker value: with no system the call must return 0 and leave the output as it was.
  min[0] = 9;
  EXPECT_EQ(qo_hzn_transverse_cylindrical_eqarea_vector.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(qo_hzn_cassini_vector.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 9);
}

TEST(TransverseCylindricalHorizon, SystemsAtWork) {
  for (const Set &s : kSets) {
    for (double inv_f : {kWgs84InvF, 0.0}) {
      for (double cm : {0.0, 180.0, -179.0}) {
        for (double phi0 : {0.0, 60.0, -90.0}) {
          SCOPED_TRACE(std::string(s.name) + " 1/f " + std::to_string(inv_f) + " cm " +
                       std::to_string(cm) + " origin " + std::to_string(phi0));
          Cs cs(projcs(s.name, origin_parms(cm, phi0), inv_f));
          // An origin at the south pole can lie on the outline itself, as on the edge of Cassini's
          // ellipsoidal band, so the point tested is moved one degree inside.
          expect_inside(cs, cm, phi0 == -90 ? -89 : phi0);
          qo_pcsinfo *info = qo_pcsinfo_generate_extended(cs.obj, QO_PCSINFO_EXTENT_EXACT);
          ASSERT_NE(info, nullptr);
          // The meridian is reported as given: 180 stays 180 and is not folded to -180.
          EXPECT_NEAR(info->central_meridian, cm, 1e-12);
          // The record is allocated for the caller and must be released on each pass.
          qo_pcsinfo_del(info);
        }
      }
    }
  }
}

}  // namespace

}  // namespace transverse_cylindrical_test

// The horizon sets of the equal-area world maps that turn their authalic sphere about a central
// parallel (Eckert-Greifendorff, the ellipsoidal Hammer and quartic authalic maps, Wagner IV and
// VII): valid rings over a table of aspects and central meridians with the centre inside and
// finite forward images, information, point counts and replicate codes, the inward offset, the
// oblique rescale and the extents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"

namespace world_template_sets_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kEllipsoid;
using hzn_test::kHalfPi;
using hzn_test::kPi;
using hzn_test::kSphere;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::kWgs84InvF;
using hzn_test::OriginParm;

enum class Kind { kTemplate, kWagnerIV, kWagnerVII };

struct Set {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
  Kind kind;
};

const Set kSets[] = {
    {"Eckert_Greifendorff", qo_hzn_eckert_greifendorff_vector, qo_prj_eckert_greifendorff_vector,
     Kind::kTemplate},
    {"Hammer_Ellipsoidal", qo_hzn_hammer_ellipsoidal_vector, qo_prj_hammer_ellipsoidal_vector,
     Kind::kTemplate},
    {"Quartic_Authalic_Ellipsoidal", qo_hzn_quartic_authalic_ellipsoidal_vector,
     qo_prj_quartic_authalic_ellipsoidal_vector, Kind::kTemplate},
    {"Wagner_IV", qo_hzn_wagner_iv_vector, qo_prj_wagner_iv_vector, Kind::kWagnerIV},
    {"Wagner_VII", qo_hzn_wagner_vii_vector, qo_prj_wagner_vii_vector, Kind::kWagnerVII},
};

using hzn_test::in_part;

// Whether (x, y) or a copy one turn west or east, as the part's replicate code asks, is inside.
bool inside_or_copy(const QO_HORIZON &p, double x, double y) {
  if (in_part(p, x, y)) return true;
  if ((p.replicate & QO_HORIZON_REPLICATE_WEST) && in_part(p, x + 2 * kPi, y)) return true;
  return (p.replicate & QO_HORIZON_REPLICATE_EAST) && in_part(p, x - 2 * kPi, y);
}

std::string label(const Set &s, const double *sphere, double cm, double phi0) {
  return std::string(s.name) + (sphere[1] == 0 ? " sphere" : " ellipsoid") + " cm " +
         std::to_string(cm) + " phi0 " + std::to_string(phi0);
}

TEST(TurnedWorldHorizon, ValidRingsAboutTheCentre) {
  struct Case {
    double cm, phi0;
    const double *sphere;
  } cases[] = {{0, 0, kSphere},        {180, 0, kEllipsoid},  {-179, 0, kSphere},
               {0, 30, kEllipsoid},    {180, -45, kSphere},   {-179, 60, kEllipsoid},
               {0, -89.5, kEllipsoid}, {-179, 90, kSphere},   {180, 90, kEllipsoid},
               {-179, 1e-9, kSphere},   {0, 60, kSphere}};
  for (const Set &s : kSets) {
    for (const Case &cs : cases) {
      const double cm = cs.cm, phi0 = cs.phi0;
      const double *sphere = cs.sphere;
      const std::string what = label(s, sphere, cm, phi0);
      SCOPED_TRACE(what);
      const OriginParm given(cm, phi0);
      OriginParm p = given;
      Horizon pcs(s.hzn.horizon_pcs(sphere, p.v));
      hzn_test::expect_valid(pcs.get(), what + " pcs");
      ASSERT_NE(pcs, nullptr);
      EXPECT_EQ(pcs->num_parts, 1);
      EXPECT_EQ(pcs->inclusive, 1);
      EXPECT_TRUE(in_part(*pcs, 0, 0)) << "the natural origin is on the map";
      // The template puts the parameters back; Wagner's sets leave the centre at 0.
      for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
        const bool cleared = s.kind != Kind::kTemplate && (k == 2 || k == 6);
        EXPECT_EQ(p.v[k], cleared ? 0.0 : given.v[k]) << "slot " << k;
      }

      p = given;
      Horizon gcs(s.hzn.horizon_gcs(sphere, p.v));
      ASSERT_NE(gcs, nullptr);
      for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(p.v[k], given.v[k]);
      const double c = cm == 180 ? kPi : cm * kDeg;
      const double lat = phi0 * kDeg;
      for (int k = 0; k < gcs->num_parts; ++k) {
        const QO_HORIZON &part = gcs.get()[k];
        if (part.num_points == 0) continue;
        // Every ring runs clockwise, the excluded ones too.
        hzn_test::expect_valid_part(part, what + " gcs part " + std::to_string(k), -1);
        if (part.inclusive) {
          EXPECT_TRUE(inside_or_copy(part, c, lat)) << "part " << k;
        } else {
          EXPECT_FALSE(inside_or_copy(part, c, lat)) << "part " << k;
        }
      }
      hzn_test::expect_forward_finite(gcs.get(), s.prj, sphere, given.v, what + " forward");
    }
  }
}

TEST(TurnedWorldHorizon, Information) {
  struct Case {
    double phi0;  // radians
    uint8_t pole[3], flags[3];  // template, Wagner IV, Wagner VII on a zero-filled record
  } cases[] = {
      {0, {0x55, 0x99, 0xdd}, {0x1e, 0x1e, 0x1c}},
      {1e-15, {0x55, 0x99, 0xdd}, {0x1e, 0x1e, 0x1c}},
      {30 * kDeg, {0x06, 0x06, 0x06}, {0x1e, 0x9e, 0x9c}},
      {-30 * kDeg, {0x60, 0x60, 0x60}, {0x1e, 0x9e, 0x9c}},
  };
  for (const Case &c : cases) {
    for (const Set &s : kSets) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.phi0));
      const int i = static_cast<int>(s.kind);
      OriginParm p(-120);
      p.v[6] = c.phi0;
      qo_pcsinfo info{};
      EXPECT_EQ(s.hzn.info(&info, nullptr, kEllipsoid, p.v, kDeg), 0);
      EXPECT_EQ(info.pole, c.pole[i]);
      EXPECT_EQ(info.flags, c.flags[i]);
      EXPECT_EQ(info.flags2, 0);
      EXPECT_NEAR(info.central_meridian, -120, 1e-12);
      // Bits outside the set's own stay; Wagner VII clears 0x02 and Wagner's equatorial aspects
      // 0x80.
      info = qo_pcsinfo{};
      info.flags = 0xa3;
      s.hzn.info(&info, nullptr, kEllipsoid, p.v, kDeg);
      const bool oblique = c.phi0 != 0 && c.phi0 != 1e-15;
      const uint8_t from_a3[3][2] = {{0xbf, 0xbf}, {0x3f, 0xbf}, {0x3d, 0xbd}};
      EXPECT_EQ(info.flags, from_a3[i][oblique ? 1 : 0]);
    }
  }
  EXPECT_EQ(qo_hzn_wagner_vii_vector.info(nullptr, nullptr, kSphere, OriginParm().v, kDeg), 0);
}

TEST(TurnedWorldHorizon, PointCountsAndParts) {
  struct Case {
    Kind kind;
    double phi0;
    int pcs;        // points of the projected ring
    int gcs_parts;  // parts of the geographic horizon
    int gcs;        // points of its first part
  } cases[] = {
      {Kind::kTemplate, 0, 1465, 1, 1465},   {Kind::kTemplate, 30, 1465, 1, 1468},
      {Kind::kWagnerIV, 0, 1467, 1, 2},      {Kind::kWagnerIV, 30, 1467, 3, 1447},
      {Kind::kWagnerIV, 45, 1467, 3, 1447},  {Kind::kWagnerIV, 30.1, 1467, 3, 1449},
      {Kind::kWagnerVII, 60, 6241, 3, 1449}, {Kind::kWagnerVII, 0, 6245, 1, 4321},
      {Kind::kWagnerVII, -45, 6241, 3, 1447},
  };
  for (const Case &c : cases) {
    for (const Set &s : kSets) {
      if (s.kind != c.kind) continue;
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.phi0));
      OriginParm p(0, c.phi0);
      Horizon pcs(s.hzn.horizon_pcs(kSphere, p.v));
      ASSERT_NE(pcs, nullptr);
      EXPECT_EQ(pcs->num_points, c.pcs);
      p = OriginParm(0, c.phi0);
      Horizon gcs(s.hzn.horizon_gcs(kSphere, p.v));
      ASSERT_NE(gcs, nullptr);
      EXPECT_EQ(gcs->num_parts, c.gcs_parts);
      EXPECT_EQ(gcs->num_points, c.gcs);
      EXPECT_EQ(gcs->inclusive, c.phi0 == 0 ? 1 : 0);
      for (int k = 1; k < gcs->num_parts; ++k) EXPECT_EQ(gcs.get()[k].inclusive, 0);
    }
  }
}

TEST(TurnedWorldHorizon, ReplicateCodes) {
  struct Case {
    double cm, phi0;
    int32_t equatorial_template, oblique;
  } cases[] = {
      {180, 30, QO_HORIZON_REPLICATE_WEST, QO_HORIZON_REPLICATE_WEST},
      {-180, 30, QO_HORIZON_REPLICATE_EAST, QO_HORIZON_REPLICATE_EAST},
      {179.999999, 30, QO_HORIZON_REPLICATE_WEST, QO_HORIZON_REPLICATE_BOTH},
      {179.9999, -30, QO_HORIZON_REPLICATE_BOTH, QO_HORIZON_REPLICATE_BOTH},
      {0, -30, QO_HORIZON_REPLICATE_BOTH, QO_HORIZON_REPLICATE_BOTH},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.cm));
    OriginParm p(c.cm);
    Horizon equatorial(qo_hzn_hammer_ellipsoidal_vector.horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(equatorial, nullptr);
    EXPECT_EQ(equatorial->replicate, c.equatorial_template);
    for (const Set &s : kSets) {
      OriginParm q(c.cm, c.phi0);
      Horizon oblique(s.hzn.horizon_gcs(kEllipsoid, q.v));
      ASSERT_NE(oblique, nullptr);
      EXPECT_EQ(oblique->replicate, c.oblique) << s.name;
    }
  }
  // Wagner VII's equatorial ring: one turn from 2e-7 past the meridian opposite the centre.
  struct Span {
    double cm, west, east;
    int32_t replicate;
  } spans[] = {{0, -kPi + 2e-7, kPi - 2e-7, QO_HORIZON_REPLICATE_BOTH},
               {180, 2e-7, 2 * kPi - 2e-7, QO_HORIZON_REPLICATE_WEST},
               {90, -kHalfPi + 2e-7, 3 * kHalfPi - 2e-7, QO_HORIZON_REPLICATE_BOTH}};
  for (const Span &s : spans) {
    OriginParm p(s.cm);
    Horizon h(qo_hzn_wagner_vii_vector.horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(h, nullptr);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < h->num_points; ++i) {
      lo = std::fmin(lo, h->coords[2 * i]);
      hi = std::fmax(hi, h->coords[2 * i]);
    }
    EXPECT_NEAR(lo, s.west, 1e-12);
    EXPECT_NEAR(hi, s.east, 1e-12);
    EXPECT_EQ(h->replicate, s.replicate);
    // The latitude limit is the geodetic latitude of authalic 89.989 degrees.
    EXPECT_EQ(h->coords[1], qo_beta_to_phi(kWgs84E2, 89.989 * kDeg));
  }
}

// The template's rings: the poles and the west end of the equator stay on the outline, every
// other point moves 3 m inward; on a sphere the oblique ring is the equatorial outline moved
// inward as a whole, not rescaled.
TEST(TurnedWorldHorizon, InwardOffset) {
  for (const Set &s : kSets) {
    if (s.kind != Kind::kTemplate) continue;
    SCOPED_TRACE(s.name);
    OriginParm p;
    Horizon ring(s.hzn.horizon_pcs(kSphere, p.v));
    ASSERT_NE(ring, nullptr);
    const double *c = ring->coords;
    double fixed[4][2] = {{0, -kHalfPi}, {0, kHalfPi}, {-(kPi - 2e-13), 0}, {-1.2, 0.3}};
    s.prj.forward(kSphere, p.v, 4, fixed, nullptr, nullptr);
    EXPECT_EQ(c[0], fixed[0][0]);
    EXPECT_EQ(c[1], fixed[0][1]);
    EXPECT_EQ(c[2 * 732 + 1], fixed[1][1]);
    EXPECT_EQ(c[2 * 366], fixed[2][0]);
    EXPECT_EQ(c[2 * 1098], -fixed[2][0]);
    // A moved point (39 degrees = 89 - 0.25 * 512) lies 3 m from the outline, inside it.
    double edge[1][2] = {{-(kPi - 2e-13), 39 * kDeg}};
    s.prj.forward(kSphere, p.v, 1, edge, nullptr, nullptr);
    const double moved = std::hypot(c[2 * 522] - edge[0][0], c[2 * 522 + 1] - edge[0][1]);
    EXPECT_GT(moved, 3.0);
    EXPECT_LT(moved, 3.5);
    EXPECT_GT(c[2 * 522], edge[0][0]);

    OriginParm q(0, 30);
    Horizon oblique(s.hzn.horizon_pcs(kSphere, q.v));
    ASSERT_NE(oblique, nullptr);
    for (int i : {50, 522, 600, 900, 1400})
      EXPECT_NEAR(oblique->coords[2 * i], c[2 * i], 1e-6) << i;
    // On the ellipsoid the ring is stretched east-west by k and squeezed north-south, k being
    // 0.99972150 at 30 degrees and 0.998882147 at the pole.
    OriginParm polar(0, 90);
    Horizon stretched(s.hzn.horizon_pcs(kEllipsoid, q.v));
    Horizon pole(s.hzn.horizon_pcs(kEllipsoid, polar.v));
    ASSERT_NE(stretched, nullptr);
    ASSERT_NE(pole, nullptr);
    constexpr double kRatio = 0.99972150 / 0.998882147;
    EXPECT_NEAR(stretched->coords[2 * 522] / pole->coords[2 * 522], kRatio, 1e-6);
    EXPECT_NEAR(stretched->coords[2 * 522 + 1] / pole->coords[2 * 522 + 1], 1 / kRatio, 1e-6);
  }
}

TEST(TurnedWorldHorizon, ObliqueScale) {
  struct Case {
    double phi0, k;
  } cases[] = {{90, 0.998882147}, {-90, 0.998882147}, {30, 0.99972150}, {-30, 0.99972150},
               {89.9999999, 0.998882147}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi0));
    // The extent of an oblique map on the ellipsoid: the equatorial one scaled about the false
    // origin.
    for (const Set &s : kSets) {
      auto extent = [&](double phi0, const char *unit, double factor, double *min, double *max) {
        Cs cs(hzn_test::projcs(s.name,
                               {{"False_Easting", 1000000},
                                {"False_Northing", -200000},
                                {"Central_Meridian", 170},
                                {"Latitude_Of_Origin", phi0}},
                               kWgs84InvF, unit, factor));
        ASSERT_NE(cs.obj, nullptr);
        ASSERT_EQ(s.hzn.pcsminmax(cs.obj, min, max), 1);
      };
      double min0[2], max0[2], min1[2], max1[2], fmin[2], fmax[2];
      extent(0, "Meter", 1, min0, max0);
      extent(c.phi0, "Meter", 1, min1, max1);
      extent(c.phi0, "Foot", 0.3048, fmin, fmax);
      EXPECT_NEAR((max1[0] - 1e6) / (max0[0] - 1e6), c.k, 1e-7) << s.name;
      EXPECT_NEAR((min1[0] - 1e6) / (min0[0] - 1e6), c.k, 1e-7) << s.name;
      EXPECT_NEAR((max1[1] + 2e5) / (max0[1] + 2e5), 1 / c.k, 1e-7) << s.name;
      // In feet the false origin is read in feet.
      EXPECT_NEAR((fmax[0] - 1e6) * 0.3048, max1[0] - 1e6, 1e-6) << s.name;
      EXPECT_NEAR((fmin[1] + 2e5) * 0.3048, min1[1] + 2e5, 1e-6) << s.name;
    }
  }
  EXPECT_NEAR(qo_auth_r(kWgs84A, kWgs84E2) / kWgs84A, 0.998882147, 1e-9);
  // On a sphere no rescaling happens.
  for (const Set &s : kSets) {
    double min[2][2], max[2][2];
    for (int i = 0; i < 2; ++i) {
      Cs cs(hzn_test::projcs(s.name,
                             {{"False_Easting", 0},
                              {"False_Northing", 0},
                              {"Central_Meridian", 0},
                              {"Latitude_Of_Origin", i * 30.0}},
                             0));
      ASSERT_NE(cs.obj, nullptr);
      ASSERT_EQ(s.hzn.pcsminmax(cs.obj, min[i], max[i]), 1);
    }
    EXPECT_EQ(min[0][0], min[1][0]);
    EXPECT_EQ(max[0][1], max[1][1]);
    double m[2], n[2];
    EXPECT_EQ(s.hzn.pcsminmax(nullptr, m, n), 0);
  }
}

TEST(TurnedWorldHorizon, DefaultsAndGeneration) {
  for (const Set &s : kSets) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(&s.hzn, qo_horzlist_from_code(s.prj.code));
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(s.hzn.dflts(slots), 4);
    for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      EXPECT_EQ(slots[k] != nullptr, k == 0 || k == 1 || k == 2 || k == 6) << k;
      qo_object_del(slots[k]);
    }
    // A system at work, in both aspects: its centre lies in both horizons and its extent.
    for (double phi0 : {0.0, 40.0}) {
      Cs cs(hzn_test::projcs(s.name, {{"False_Easting", 500},
                                      {"Central_Meridian", -100},
                                      {"Latitude_Of_Origin", phi0}}));
      hzn_test::expect_inside(cs, -100, phi0);
      hzn_test::expect_inside(cs, -60, phi0 - 20);
    }
  }
}

}  // namespace

}  // namespace world_template_sets_test

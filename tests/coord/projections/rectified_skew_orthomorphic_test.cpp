// The rectified skew orthomorphic grids and the Hotine oblique Mercator core under them: the
// worked examples of EPSG Guidance Note 7-2 (Hotine variants A and B), the rotation and its
// skew-angle marker, the centre shift, round trips, the core's constants, pole centres and
// closed forms, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_rso.h"
#include "prj_test_util.h"

namespace rectified_skew_orthomorphic_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kNat = qo_prj_rectified_skew_orthomorphic_natural_origin_vector;
const QO_PRJ_VECTOR &kCen = qo_prj_rectified_skew_orthomorphic_center_vector;

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kDeg;
}

// EPSG Guidance Note 7-2, Hotine oblique Mercator variants A (EPSG 9812) and B (EPSG 9815):
// Timbalai 1948 / RSO Borneo on Everest 1830 (1967 definition), centre 4N 115E, azimuth
// 53 18'56.9537", rectified grid angle 53 07'48.3685", k 0.99984. The point 5 23'14.1129"N,
// 115 48'19.8196"E gives E 679 245.73 m, N 596 562.78 m, with no false origin from the natural
// origin (A) and with the centre at E 590 476.87 m, N 442 857.65 m (B).
const Sphere kEverest(6377298.556, e2_of(300.8017));
Parms borneo() {
  return Parms()
      .set(5, 0.99984)
      .set(7, dms(53, 18, 56.9537))
      .set(10, 115 * kDeg)
      .set(11, 4 * kDeg)
      .set(14, dms(53, 7, 48.3685));
}

TEST(RectifiedSkewOrthomorphic, BorneoBothForms) {
  const double lon = dms(115, 48, 19.8196);
  const double lat = dms(5, 23, 14.1129);
  const Point a = forward(kNat, kEverest, borneo(), lon, lat);
  EXPECT_NEAR(a.x, 679245.73, 0.005);
  EXPECT_NEAR(a.y, 596562.78, 0.005);
  const Point b = forward(kCen, kEverest, borneo(), lon, lat);
  EXPECT_NEAR(b.x + 590476.87, 679245.73, 0.005);
  EXPECT_NEAR(b.y + 442857.65, 596562.78, 0.005);
  for (const QO_PRJ_VECTOR *p : {&kNat, &kCen}) {
    const Point s = p == &kNat ? a : b;
    const Point g = inverse(*p, kEverest, borneo(), s.x, s.y);
    EXPECT_NEAR(g.x, lon, 1e-12) << p->name;
    EXPECT_NEAR(g.y, lat, 1e-12) << p->name;
  }
  // The centre form puts the centre at (0, 0); the natural-origin form at u_c (sin, cos).
  Constants k;
  Parms parm = borneo();
  ASSERT_EQ(kNat.constfunc(k.c, kEverest, parm.v), 29);
  const double uc = k.dvals()[QO_HOTINE_U_CENTER];
  const Point centre = forward(kCen, kEverest, parm, 115 * kDeg, 4 * kDeg);
  EXPECT_NEAR(centre.x, 0.0, 1e-6);
  EXPECT_NEAR(centre.y, 0.0, 1e-6);
  const Point centre_nat = forward(kNat, kEverest, parm, 115 * kDeg, 4 * kDeg);
  EXPECT_NEAR(centre_nat.x, uc * std::sin(parm.v[14]), 1e-6);
  EXPECT_NEAR(centre_nat.y, uc * std::cos(parm.v[14]), 1e-6);
}

// The rotation: 0 leaves the core's (v, u), a quarter turn swaps them exactly, the marker
// +-720 degrees turns by the skew angle.
TEST(RectifiedSkewOrthomorphic, RotationChoices) {
  const double lon = 116 * kDeg;
  const double lat = 6 * kDeg;
  Parms parm = borneo();
  double core[1][2] = {{lon, lat}};
  ASSERT_EQ(qo_prj_hotine_azimuth_fwd(kEverest, parm.v, 1, core, nullptr, nullptr), 1);
  const double v = core[0][0];
  const double u = core[0][1];

  Point p = forward(kNat, kEverest, Parms(parm).set(14, 0.0), lon, lat);
  EXPECT_EQ(p.x, v);
  EXPECT_EQ(p.y, u);
  p = forward(kNat, kEverest, Parms(parm).set(14, kPi / 2), lon, lat);
  EXPECT_EQ(p.x, u);
  EXPECT_EQ(p.y, -v);

  Constants k;
  ASSERT_EQ(kNat.constfunc(k.c, kEverest, parm.v), 29);
  const double gamma0 = std::atan2(k.dvals()[3], k.dvals()[4]);
  const Point by_angle = forward(kNat, kEverest, Parms(parm).set(14, gamma0), lon, lat);
  for (double marker : {720 * kDeg, -720 * kDeg, 4 * kPi * (1 + 1e-16)}) {
    for (const QO_PRJ_VECTOR *f : {&kNat, &kCen}) {
      const Point m = forward(*f, kEverest, Parms(parm).set(14, marker), lon, lat);
      const Point a = forward(*f, kEverest, Parms(parm).set(14, gamma0), lon, lat);
      EXPECT_NEAR(m.x, a.x, 1e-6) << marker;
      EXPECT_NEAR(m.y, a.y, 1e-6) << marker;
      const Point g = inverse(*f, kEverest, Parms(parm).set(14, marker), m.x, m.y);
      EXPECT_NEAR(g.x, lon, 1e-12);
      EXPECT_NEAR(g.y, lat, 1e-12);
    }
  }
  EXPECT_NE(by_angle.x, p.x);
}

// Round trips for several rotations, both forms, kept and per-call constants alike.
TEST(RectifiedSkewOrthomorphic, RoundTrips) {
  for (double theta : {0.0, 0.3, -1.2, kPi / 2, 4 * kPi}) {
    for (const QO_PRJ_VECTOR *f : {&kNat, &kCen}) {
      Parms parm = Parms(borneo()).set(14, theta);
      Constants k;
      ASSERT_EQ(f->constfunc(k.c, kEverest, parm.v), 29);
      Pairs pts;
      for (double lat = -2.0; lat <= 12.0; lat += 2.0) {
        for (double lon = 108.0; lon <= 122.0; lon += 2.0) pts.push_back({lon * kDeg, lat * kDeg});
      }
      Pairs kept = pts;
      Pairs fresh = pts;
      const auto n = static_cast<int32_t>(pts.size());
      ASSERT_EQ(f->forward(kEverest, parm.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(f->forward(kEverest, parm.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double)));
      ASSERT_EQ(f->inverse(kEverest, parm.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(f->inverse(kEverest, parm.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double)));
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(kept[i][0] / kDeg, pts[i][0] / kDeg, 1e-9) << f->name << " " << theta;
        EXPECT_NEAR(kept[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << f->name << " " << theta;
      }
    }
  }
  double xy[1][2] = {{0.1, 0.2}};
  Parms parm = borneo();
  EXPECT_EQ(kNat.forward(kEverest, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kCen.inverse(kEverest, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
}

// The core on a sphere with the centre on the equator and the line running east: B = 1,
// ln E = 0, gamma0 = 90 degrees, u = a k0 dlam and v = -a k0 ln tan(pi/4 + phi/2).
TEST(HotineCore, EquatorialSphere) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  Parms parm = Parms().set(5, 0.9).set(7, kPi / 2).set(10, 0.4).set(11, 0.0);
  Constants k;
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(k.c, s, parm.v), 29);
  const double *d = k.dvals();
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 29);
  EXPECT_DOUBLE_EQ(d[0], 1.0);
  EXPECT_DOUBLE_EQ(d[1], 0.0);
  EXPECT_DOUBLE_EQ(d[2], 0.4);
  EXPECT_DOUBLE_EQ(d[3], 1.0);
  EXPECT_EQ(d[4], 0.0);
  EXPECT_EQ(d[5], 1.0);
  EXPECT_EQ(d[6], 0.0);
  EXPECT_DOUBLE_EQ(d[7], 0.0);
  double xy[1][2] = {{0.7, 0.3}};
  ASSERT_EQ(qo_prj_hotine_azimuth_fwd(s, parm.v, 1, xy, nullptr, d), 1);
  EXPECT_NEAR(xy[0][1], a * 0.9 * 0.3, 1e-6);
  EXPECT_NEAR(xy[0][0], -a * 0.9 * std::log(std::tan(kPi / 4 + 0.15)), 1e-6);
  ASSERT_EQ(qo_prj_hotine_azimuth_inv(s, parm.v, 1, xy, nullptr, nullptr), 1);
  EXPECT_NEAR(xy[0][0], 0.7, 1e-14);
  EXPECT_NEAR(xy[0][1], 0.3, 1e-14);
  // |U| >= 1 gives a pole with the longitude still worked out.
  double pole[1][2] = {{-1e9, 0.2}};
  ASSERT_EQ(qo_prj_hotine_azimuth_inv(s, parm.v, 1, pole, nullptr, d), 1);
  EXPECT_EQ(pole[0][1], kPi / 2);
  EXPECT_TRUE(std::isfinite(pole[0][0]));
}

// A centre at a pole moves onto the meridian its azimuth names; azimuths half a turn apart, and
// the quarter turns, are the same line.
TEST(HotineCore, CentreAndAzimuthNormalised) {
  const Sphere s = kEverest;
  auto dvals = [&](double lamc, double phic, double az) {
    Parms parm = Parms().set(5, 1.0).set(7, az).set(10, lamc).set(11, phic);
    Constants k;
    EXPECT_EQ(qo_prj_hotine_azimuth_constants(k.c, s, parm.v), 29);
    return std::vector<double>(k.dvals(), k.dvals() + 29);
  };
  EXPECT_EQ(dvals(1.0, kPi / 2, 0.5), dvals(0.5 - kPi, 1.5707961267948967, 0.0));
  EXPECT_EQ(dvals(-2.0, kPi / 2 - 1e-15, 0.5), dvals(0.5 - kPi, 1.5707961267948967, 0.0));
  EXPECT_EQ(dvals(3.0, -kPi / 2, 0.5), dvals(0.5, -1.5707961267948967, kPi));
  const auto east = dvals(1.0, 0.3, kPi / 2);
  EXPECT_EQ(east, dvals(1.0, 0.3, -kPi / 2));
  EXPECT_EQ(east, dvals(1.0, 0.3, 3 * kPi / 2));
  EXPECT_EQ(east[5], 1.0);
  EXPECT_EQ(east[6], 0.0);
  const auto a = dvals(1.0, 0.3, 0.4);
  const auto b = dvals(1.0, 0.3, 0.4 + kPi);
  for (int i = 0; i < 29; ++i) EXPECT_NEAR(a[i], b[i], 1e-12 * (1 + std::fabs(a[i]))) << i;

  // A point at a pole: u from the latitude itself, v from the skew angle.
  Parms parm = Parms().set(5, 1.0).set(7, 0.4).set(10, 1.0).set(11, 0.3);
  Constants k;
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(k.c, s, parm.v), 29);
  const double *d = k.dvals();
  double xy[1][2] = {{2.0, -kPi / 2}};
  ASSERT_EQ(qo_prj_hotine_azimuth_fwd(s, parm.v, 1, xy, nullptr, d), 1);
  EXPECT_DOUBLE_EQ(xy[0][1], d[9] * -kPi / 2);
  EXPECT_DOUBLE_EQ(xy[0][0], d[9] * std::log(std::tan(kPi / 4 + d[8])));
}

using RectifiedSkewOrthomorphicValid = ValidMessages;

TEST_F(RectifiedSkewOrthomorphicValid, RecordsAndChecks) {
  EXPECT_EQ(kNat.code, 43053);
  EXPECT_STREQ(kNat.name, "Rectified_Skew_Orthomorphic_Natural_Origin");
  EXPECT_EQ(kCen.code, 43054);
  EXPECT_STREQ(kCen.name, "Rectified_Skew_Orthomorphic_Center");
  // The short names are aliases of the records; compilers may fold a comparison of two
  // declared objects' addresses to false, so the addresses are read back at run time.
  const void *volatile nat_alias = &qo_prj_rso_natorigin_vector;
  const void *volatile cen_alias = &qo_prj_rso_center_vector;
  EXPECT_EQ(nat_alias, static_cast<const void *>(&kNat));
  EXPECT_EQ(cen_alias, static_cast<const void *>(&kCen));
  for (const QO_PRJ_VECTOR *p : {&kNat, &kCen}) {
    EXPECT_EQ(p->compfunc, nullptr);
    EXPECT_EQ(p->parmfunc, nullptr);
    EXPECT_EQ(qo_projlist_from_code(p->code), p);
    Expect(*p, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {2, "Scale_Factor"},
            {4, "Longitude_Of_Center"},
            {4, "Latitude_Of_Center"},
            {4, "Azimuth"},
            {4, "XY_Plane_Rotation"}});
    Expect(*p, {100012, 100022, 100004, 100039}, 1,
           {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Scale_Factor"}});
    Expect(*p, {100001, 100002, 100003, 100012, 100022, 100004}, 0, {{4, "XY_Plane_Rotation"}});
  }
}

}  // namespace

}  // namespace rectified_skew_orthomorphic_test

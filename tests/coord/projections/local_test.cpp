// The local tangent-plane projections: Local against the east and north components of the
// geocentric offset from the centre, its azimuth and scale, its four aspects, the outline of
// the inverse; IGAC plano-cartesiano against EPSG Guidance Note 7-2 (Colombia Urban), its
// spherical closed form, its range test and round trips; and both parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "prj_test_util.h"

namespace local_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kLocal = qo_prj_local_vector;
const QO_PRJ_VECTOR &kIgac = qo_prj_igac_plano_cartesiano_vector;

Parms local(double lonc_deg, double latc_deg, double az_deg = 0, double k = 1) {
  return Parms().set(10, lonc_deg * kDeg).set(11, latc_deg * kDeg).set(7, az_deg * kDeg).set(5, k);
}

// East and north of a point's geocentric offset from the centre, written out.
Point enu(const double *s, double lonc, double latc, double lon, double lat) {
  const double a = s[0], e2 = s[1];
  auto xyz = [&](double l, double p, double out[3]) {
    const double n = a / std::sqrt(1 - e2 * std::sin(p) * std::sin(p));
    out[0] = n * std::cos(p) * std::cos(l);
    out[1] = n * std::cos(p) * std::sin(l);
    out[2] = n * (1 - e2) * std::sin(p);
  };
  double c[3], q[3];
  xyz(lonc, latc, c);
  xyz(lon, lat, q);
  const double dx = q[0] - c[0], dy = q[1] - c[1], dz = q[2] - c[2];
  return {-std::sin(lonc) * dx + std::cos(lonc) * dy, -std::sin(latc) * std::cos(lonc) * dx -
                                                          std::sin(latc) * std::sin(lonc) * dy +
                                                          std::cos(latc) * dz};
}

TEST(Local, EastAndNorthOfTheCentre) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double latc : {0.0, 45.0, -33.0, 90.0, -90.0}) {
      SCOPED_TRACE(latc);
      const Parms parm = local(-70, latc);
      const Point o = forward(kLocal, s, parm, -70 * kDeg, latc * kDeg);
      EXPECT_NEAR(o.x, 0.0, 1e-8);
      EXPECT_NEAR(o.y, 0.0, 1e-8);
      const Point c = inverse(kLocal, s, parm, 0.0, 0.0);
      EXPECT_NEAR(c.x, -70 * kDeg, 1e-15);
      EXPECT_EQ(c.y, latc * kDeg);
      for (double dlon : {-2.0, 0.5, 30.0}) {
        for (double dlat : {-1.0, 0.0, 2.5}) {
          const double lon = (-70 + dlon) * kDeg;
          const double lat = std::fmax(-90, std::fmin(90, latc + dlat)) * kDeg;
          const Point want = enu(s, -70 * kDeg, latc * kDeg, lon, lat);
          const Point got = forward(kLocal, s, parm, lon, lat);
          EXPECT_NEAR(got.x, want.x, 1e-6);
          EXPECT_NEAR(got.y, want.y, 1e-6);
        }
      }
    }
  }
}

// Azimuth 90: y points east and x south; Scale_Factor multiplies both.
TEST(Local, AzimuthAndScale) {
  const Sphere s = wgs84();
  const Point plain = forward(kLocal, s, local(10, 50), 10.3 * kDeg, 50.2 * kDeg);
  const Point turned = forward(kLocal, s, local(10, 50, 90, 2), 10.3 * kDeg, 50.2 * kDeg);
  EXPECT_NEAR(turned.y, 2 * plain.x, 1e-7);
  EXPECT_NEAR(turned.x, -2 * plain.y, 1e-7);
  const Point back = inverse(kLocal, s, local(10, 50, 90, 2), turned.x, turned.y);
  EXPECT_NEAR(back.x, 10.3 * kDeg, 1e-14);
  EXPECT_NEAR(back.y, 50.2 * kDeg, 1e-14);
}

// Forward then inverse of points of the near side gives them back in each aspect.
TEST(Local, RoundTripsInEveryAspect) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double latc : {0.0, 90.0, -90.0, 45.0, -12.0}) {
      SCOPED_TRACE(latc);
      const Parms parm = local(120, latc, 30, 0.9);
      Pairs pts;
      for (double dlat = -60; dlat <= 60; dlat += 20)
        for (double dlon = -60; dlon <= 60; dlon += 20) {
          const double lat = latc + dlat;
          if (std::fabs(lat) > 90) continue;
          pts.push_back({(120 + dlon) * kDeg, lat * kDeg});
        }
      expect_points_back(kLocal, s, parm, pts);
    }
  }
}

TEST(Local, OutlineOfTheInverse) {
  // Sphere: distance a from the centre is the horizon; a little beyond is NaN, not counted.
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  Parms parm = local(0, 30);
  Point h = inverse(kLocal, s, parm, a, 0.0);
  EXPECT_NEAR(h.x, kPi / 2, 1e-12);
  double xy[2][2] = {{0.0, a * (1 + 1e-12)}, {1000.0, 0.0}};
  EXPECT_EQ(kLocal.inverse(s, parm.v, 2, xy, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
  EXPECT_FALSE(std::isnan(xy[1][0]));

  // Ellipsoid: the outline is an ellipse of semi-axes a (east) and a sqrt(1 - e2 c0^2) (north).
  const Sphere e = wgs84();
  const double e2 = e.v[1];
  Constants c;
  Parms ep = local(0, 45);
  ASSERT_EQ(kLocal.constfunc(c.c, e, ep.v), 13);
  const double b = c.dvals()[7], nc = c.dvals()[6];
  EXPECT_NEAR(b, e.v[0] * std::sqrt(1 - e2 * std::pow(std::cos(45 * kDeg), 2)), 1e-6);
  for (double along : {0.0, 1.0}) {
    const double x = along * e.v[0], y = nc + (1 - along) * b;
    double in[1][2] = {{x * (1 - 1e-12), y - (1 - along) * 1e-6}};
    EXPECT_EQ(kLocal.inverse(e, ep.v, 1, in, nullptr, nullptr), 1) << along;
    double out[1][2] = {{x + along * 1e-6, y + (1 - along) * 1e-6}};
    EXPECT_EQ(kLocal.inverse(e, ep.v, 1, out, nullptr, nullptr), 0) << along;
    EXPECT_TRUE(std::isnan(out[0][0]));
  }
}

// ---- IGAC plano-cartesiano ----

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kDeg;
}

Parms igac(double lonc, double latc, double h, double k = 1) {
  return Parms().set(10, lonc).set(11, latc).set(14, h).set(5, k);
}

// EPSG Guidance Note 7-2, Colombia Urban (EPSG 1052), MAGNA-SIRGAS / Bogota urban grid on
// GRS 1980: origin 4 40 49.75 N, 74 08 47.73 W, height 2550 m, false origin 92 334.879 m,
// 109 320.965 m; 4 48 00 N, 74 15 00 W gives E 80 859.033 m, N 122 543.174 m.
TEST(IgacPlanoCartesiano, GuidanceNoteExample) {
  const Sphere grs80(6378137.0, e2_of(298.257222101));
  const Parms parm = igac(-dms(74, 8, 47.73), dms(4, 40, 49.75), 2550);
  const Point p = forward(kIgac, grs80, parm, -dms(74, 15, 0), dms(4, 48, 0));
  EXPECT_NEAR(p.x + 92334.879, 80859.033, 0.0005);
  EXPECT_NEAR(p.y + 109320.965, 122543.174, 0.0005);
  const Point g = inverse(kIgac, grs80, parm, 80859.033 - 92334.879, 122543.174 - 109320.965);
  EXPECT_NEAR(g.x, -dms(74, 15, 0), 0.0005 / 3600 * kDeg);
  EXPECT_NEAR(g.y, dms(4, 48, 0), 0.0005 / 3600 * kDeg);
}

TEST(IgacPlanoCartesiano, SphereClosedForm) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  const double latc = 20 * kDeg;
  const Parms parm = igac(0.0, latc, 0.0);
  const double lon = 3 * kDeg, lat = 24 * kDeg, u = lon * std::cos(lat);
  const Point p = forward(kIgac, s, parm, lon, lat);
  EXPECT_NEAR(p.x, a * u, 1e-7);
  EXPECT_NEAR(p.y, a * (lat - latc + u * u * std::tan(latc) / 2), 1e-7);
}

TEST(IgacPlanoCartesiano, RangeOfCentreAndHeight) {
  const Sphere s(6371000.0, 0.0);
  const Sphere e = wgs84();
  auto converts = [](const double *sphere, Parms parm) {
    double xy[1][2] = {{parm.v[10] + 0.001, parm.v[11] - 0.001}};
    const int32_t f = kIgac.forward(sphere, parm.v, 1, xy, nullptr, nullptr);
    const int32_t i = kIgac.inverse(sphere, parm.v, 1, xy, nullptr, nullptr);
    EXPECT_EQ(f, i);
    return f;
  };
  for (const Sphere &sp : {s, e}) {
    EXPECT_EQ(converts(sp, igac(0, 89.9 * kDeg, 100)), 0);
    EXPECT_EQ(converts(sp, igac(0, -89.9 * kDeg, 100)), 0);
    EXPECT_EQ(converts(sp, igac(0, 1.567305668290908, 100)), 1);
  }
  EXPECT_EQ(converts(s, igac(0, 0.3, -0.99 * 6371000.0)), 0);
  EXPECT_EQ(converts(s, igac(0, 0.3, -0.98 * 6371000.0)), 1);
  // Refused points stay as they were; the constants still build.
  Parms parm = igac(0, 89.9 * kDeg, 0);
  double xy[1][2] = {{0.25, 0.5}};
  EXPECT_EQ(kIgac.forward(e, parm.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.25);
  EXPECT_EQ(xy[0][1], 0.5);
  Constants c;
  EXPECT_EQ(kIgac.constfunc(c.c, e, parm.v), 8);
  // At 87 degrees the lowest height comes from the meridian radius at 42.05 degrees.
  Constants c87;
  Parms p87 = igac(0, 87 * kDeg, 0);
  ASSERT_EQ(kIgac.constfunc(c87.c, e, p87.v), 8);
  const double e2 = e.v[1], sn = std::sin(42.05 * kDeg);
  const double m = e.v[0] * (1 - e2) / std::pow(1 - e2 * sn * sn, 1.5);
  const double nn = e.v[0] / std::sqrt(1 - e2 * std::pow(std::sin(87 * kDeg), 2));
  EXPECT_NEAR(c87.dvals()[7], std::fmax(-0.99 * m, -0.99 * nn), 1e-6);
  Constants cs;
  EXPECT_EQ(kIgac.constfunc(cs.c, s, parm.v), 5);
}

TEST(IgacPlanoCartesiano, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (const Parms &parm :
         {igac(-74 * kDeg, 4.7 * kDeg, 2550), igac(20 * kDeg, -60 * kDeg, -300, 0.999)}) {
      Pairs pts;
      for (double dlat = -3; dlat <= 3; dlat += 1)
        for (double dlon = -4; dlon <= 4; dlon += 2)
          pts.push_back({parm.v[10] + dlon * kDeg, parm.v[11] + dlat * kDeg});
      expect_points_back(kIgac, s, parm, pts);
    }
  }
}

class LocalValid : public ValidMessages {};

TEST_F(LocalValid, Lists) {
  const int W = QO_SEV_WARNING, E = QO_SEV_ERROR;
  Expect(kLocal, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Scale_Factor"},
          {E, "Longitude_Of_Center"},
          {E, "Latitude_Of_Center"},
          {E, "Azimuth"}});
  Expect(kIgac, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {E, "Longitude_Of_Center"},
          {E, "Latitude_Of_Center"},
          {E, "Height"}});
  Expect(kIgac, {100012, 100022, 100005}, 1, {{W, "False_Easting"}, {W, "False_Northing"}});
}

}  // namespace

}  // namespace local_test

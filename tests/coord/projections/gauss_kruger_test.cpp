// The Gauss-Kruger transverse Mercator and the Transverse_Mercator record that hands it every
// call: the worked example of EPSG Guidance Note 7-2, the spherical closed forms, the series'
// central meridian and poles, its exact Jacobian, round trips through the Newton inverse, kept
// against per-call constants, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/projections/qo_prj_gauss_kruger.h"
#include "prj_test_util.h"

namespace gauss_kruger_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kGk = qo_prj_gauss_kruger_vector;
const QO_PRJ_VECTOR &kTm = qo_prj_transverse_mercator_vector;

// EPSG Guidance Note 7-2, transverse Mercator (EPSG 9807): OSGB 1936 / British National Grid on
// Airy 1830, latitude of natural origin 49N, longitude 2W, k0 0.9996012717, false easting
// 400 000 m, false northing -100 000 m; 50 30'N 0 30'E gives E 577 274.99 m, N 69 740.49 m.
// The note's formula is a shorter series that puts the easting 6 mm east of the full
// projection: the fourth-order Kruger series gives E 577 274.98381 m, N 69 740.49227 m.
TEST(GaussKrugerEpsg, BritishNationalGrid) {
  const Parms parm = tm_parms(-2 * kDeg, 0.9996012717, 49 * kDeg);
  for (const QO_PRJ_VECTOR *p : {&kGk, &kTm}) {
    const Point g = forward(*p, airy(), parm, 0.5 * kDeg, 50.5 * kDeg);
    EXPECT_NEAR(g.x + 400000.0, 577274.99, 0.007) << p->name;
    EXPECT_NEAR(g.y - 100000.0, 69740.49, 0.005) << p->name;
    EXPECT_NEAR(g.x + 400000.0, 577274.98381, 1e-5) << p->name;
    EXPECT_NEAR(g.y - 100000.0, 69740.49227, 1e-5) << p->name;
    const Point back = inverse(*p, airy(), parm, 577274.99 - 400000.0, 69740.49 + 100000.0);
    EXPECT_NEAR(back.x / kDeg, 0.5, 1e-7) << p->name;  // 0.005 m is about 5e-8 degrees
    EXPECT_NEAR(back.y / kDeg, 50.5, 1e-7) << p->name;
  }
}

// The power series is exact on the central meridian and falls off away from it: a micrometre
// 3 degrees out, a fifth of a millimetre 6 degrees out at 33S.
TEST(GaussKrugerEllipsoid, AccuracyAgainstTheExactProjection) {
  Parms parm = tm_parms(0.0, 0.9996, 0.0);
  for (const TmReference &r : kWgs84ExactTm) {
    const double off = std::fabs(r.lon);
    if (off > 6) continue;
    const double tolerance = off == 0 ? 1e-8 : off <= 3 ? 2e-6 : 5e-4;
    const Point p = forward(kGk, wgs84(), parm, r.lon * kDeg, r.lat * kDeg);
    EXPECT_NEAR(p.x, r.x, tolerance) << r.lon << " " << r.lat;
    EXPECT_NEAR(p.y, r.y, tolerance) << r.lon << " " << r.lat;
  }
}

TEST(GaussKrugerSphere, ClosedForms) {
  const double a = 6371000.0;
  const Sphere sphere(a, 0.0);
  const double k0 = 0.9996;
  const double phi0 = 10 * kDeg;
  const Parms parm = tm_parms(20 * kDeg, k0, phi0);

  // On the central meridian x = 0 and y = a k0 (phi - phi0).
  Point p = forward(kGk, sphere, parm, 20 * kDeg, 40 * kDeg);
  EXPECT_DOUBLE_EQ(p.x, 0.0);
  EXPECT_NEAR(p.y, a * k0 * 30 * kDeg, 1e-8);

  // x = a k0 atanh(cos phi sin dlam), y = a k0 (atan(tan phi / cos dlam) - phi0).
  p = forward(kGk, sphere, parm, 50 * kDeg, 40 * kDeg);
  const double b = std::cos(40 * kDeg) * std::sin(30 * kDeg);
  EXPECT_NEAR(p.x, a * k0 * std::atanh(b), 1e-8);
  EXPECT_NEAR(p.y, a * k0 * (std::atan(std::tan(40 * kDeg) / std::cos(30 * kDeg)) - phi0), 1e-8);
  const Point g = inverse(kGk, sphere, parm, p.x, p.y);
  EXPECT_NEAR(g.x, 50 * kDeg, 1e-14);
  EXPECT_NEAR(g.y, 40 * kDeg, 1e-14);

  // The equator 90 degrees out stays finite, and so does the pole.
  const Point edge = forward(kGk, sphere, tm_parms(0.0, 1.0, 0.0), 90 * kDeg, 0.0);
  EXPECT_NEAR(edge.x / a, 16.98210592371866, 1e-12);
  const Point pole = forward(kGk, sphere, tm_parms(0.0, 1.0, 0.0), 1.0, kPi / 2);
  EXPECT_TRUE(std::isfinite(pole.x) && std::isfinite(pole.y));
  EXPECT_NEAR(pole.y, a * kPi / 2, 1e-6);

  // The top of the meridian comes back as the pole, a value a hair beyond it too.
  const Point top = inverse(kGk, sphere, tm_parms(0.3, 1.0, 0.0), 0.0, a * kPi / 2);
  EXPECT_DOUBLE_EQ(top.y, kPi / 2);
  EXPECT_DOUBLE_EQ(inverse(kGk, sphere, tm_parms(0.3, 1.0, 0.0), 0.0, a * kPi / 2 * (1 + 1e-15)).y,
                   kPi / 2);
}

// On the ellipsoid the central meridian carries the meridian arc: x = 0, y = k0 R (mu - mu0).
TEST(GaussKrugerEllipsoid, CentralMeridianAndPole) {
  const Sphere s = wgs84();
  const double k0 = 0.9996;
  const double phi0 = -20 * kDeg;
  const Parms parm = tm_parms(-3 * kDeg, k0, phi0);
  const double r = qo_rect_r(s.v[0], s.v[1]);
  const double mu0 = qo_phi_to_mu(s.v[1], phi0);
  for (double lat : {-60.0, -20.0, 0.0, 35.0, 80.0}) {
    const Point p = forward(kGk, s, parm, -3 * kDeg, lat * kDeg);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_NEAR(p.y, k0 * r * (qo_phi_to_mu(s.v[1], lat * kDeg) - mu0), 1e-6) << lat;
    const Point g = inverse(kGk, s, parm, 0.0, p.y);
    EXPECT_DOUBLE_EQ(g.x, -3 * kDeg);
    EXPECT_NEAR(g.y, lat * kDeg, 1e-14) << lat;
  }
  // The pole and a latitude within 1e-15 of it are both evaluated at the pole latitude.
  const Point pole = forward(kGk, s, parm, 50 * kDeg, kPi / 2);
  const Point near_pole = forward(kGk, s, parm, 50 * kDeg, kPi / 2 - 1e-15);
  EXPECT_EQ(pole.x, near_pole.x);
  EXPECT_EQ(pole.y, near_pole.y);
  EXPECT_NEAR(pole.x, 0.0, 1e-6);
  EXPECT_NEAR(pole.y, k0 * r * (kPi / 2 - mu0), 1e-6);

  // (0, 0) with the origin on the equator is the origin itself.
  const Point origin = inverse(kGk, s, tm_parms(0.7, 1.0, 0.0), 0.0, 0.0);
  EXPECT_EQ(origin.x, 0.7);
  EXPECT_EQ(origin.y, 0.0);
}

// The Jacobian the inverse relies on is the exact derivative of the series.
TEST(GaussKrugerSeries, JacobianMatchesDifferences) {
  for (const Sphere &s : {wgs84(), Sphere(6378137.0, 0.02)}) {
    Parms parm = tm_parms(0.0, 0.9996, 0.3);
    Constants k;
    ASSERT_EQ(kGk.constfunc(k.c, s, parm.v), QO_GAUSS_KRUGER_DOUBLES);
    auto *d = const_cast<double *>(k.dvals());
    for (const auto &[dlam, phi] : {std::array<double, 2>{0.05, 0.7}, {-0.2, -1.2}, {0.3, 0.01}}) {
      double target[2] = {0.0, 0.0};
      double f[2];
      double jac[2][2];
      double *rows[2] = {jac[0], jac[1]};
      const double pt[2] = {dlam, phi};
      qo_local_lamphi_to_xy(pt, target, nullptr, d, f, rows);
      const double h = 1e-6;
      for (int col = 0; col < 2; ++col) {
        double lo[2] = {dlam, phi};
        double hi[2] = {dlam, phi};
        lo[col] -= h;
        hi[col] += h;
        double flo[2];
        double fhi[2];
        qo_local_lamphi_to_xy(lo, target, nullptr, d, flo, nullptr);
        qo_local_lamphi_to_xy(hi, target, nullptr, d, fhi, nullptr);
        for (int row = 0; row < 2; ++row) {
          const double fd = (fhi[row] - flo[row]) / (2 * h);
          EXPECT_NEAR(jac[row][col], fd, 1e-6 * (std::fabs(fd) + 1e5))
              << "row " << row << " col " << col << " at " << dlam << ", " << phi;
        }
      }
      // The target is subtracted.
      double shifted[2];
      double t2[2] = {10.0, -20.0};
      qo_local_lamphi_to_xy(pt, t2, nullptr, d, shifted, nullptr);
      EXPECT_DOUBLE_EQ(shifted[0], f[0] - 10.0);
      EXPECT_DOUBLE_EQ(shifted[1], f[1] + 20.0);
    }
  }
}

// Round trips across the zone and well beyond it, both hemispheres, below and above the
// eccentricity where the auxiliary latitudes leave their series.
TEST(GaussKrugerEllipsoid, RoundTrips) {
  for (const Sphere &s : {wgs84(), airy(), Sphere(6378137.0, 0.02)}) {
    const Parms parm = tm_parms(9 * kDeg, 0.9996, 0.0);
    Pairs pts;
    for (double lat = -84.0; lat <= 84.0; lat += 7.0) {
      for (double dlon : {-30.0, -9.0, -3.0, -0.5, 0.0, 1e-7, 2.9, 6.0, 15.0, 30.0}) {
        pts.push_back({(9.0 + dlon) * kDeg, lat * kDeg});
      }
    }
    Pairs xy = pts;
    const auto n = static_cast<int32_t>(xy.size());
    Parms p = parm;
    ASSERT_EQ(kGk.forward(s, p.v, n, raw(xy), nullptr, nullptr), n);
    ASSERT_EQ(kGk.inverse(s, p.v, n, raw(xy), nullptr, nullptr), n);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xy[i][0] / kDeg, pts[i][0] / kDeg, 1e-9) << s.v[1] << " point " << i;
      EXPECT_NEAR(xy[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << s.v[1] << " point " << i;
    }
  }
}

TEST(GaussKrugerConstants, LayoutAndSeriesCoefficients) {
  Parms parm = tm_parms(0.0, 0.9996, 0.0);
  Constants k;
  ASSERT_EQ(kGk.constfunc(k.c, Sphere(6371000.0, 0.0), parm.v), 2);
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 2);
  EXPECT_DOUBLE_EQ(k.dvals()[0], 6371000.0 * 0.9996);
  EXPECT_DOUBLE_EQ(k.dvals()[1], 6371000.0 * 0.9996 / 2);

  // e2 = 2^-48 is no longer a sphere; called again the record's constants are replaced.
  const double e2 = 3.552713678800501e-15;
  ASSERT_EQ(kGk.constfunc(k.c, Sphere(6378137.0, e2), parm.v), 126);
  const Sphere s = wgs84();
  ASSERT_EQ(kGk.constfunc(k.c, s, parm.v), 126);
  EXPECT_EQ(k.ivals()[1], 126);
  const double *d = k.dvals();
  const double e = s.v[1];
  const double h = e / (1 - e);
  EXPECT_DOUBLE_EQ(d[0], h);
  EXPECT_DOUBLE_EQ(d[1], 0.0);
  EXPECT_DOUBLE_EQ(d[2], qo_rect_r(6378137.0, e));
  EXPECT_DOUBLE_EQ(d[3], 6378137.0);
  EXPECT_DOUBLE_EQ(d[4], e);
  EXPECT_DOUBLE_EQ(d[5], 0.9996);
  // The copies read by the longitude derivatives.
  EXPECT_EQ(0, std::memcmp(d + 6, d + 23, 4 * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(d + 10, d + 38, 7 * sizeof(double)));
  EXPECT_EQ(0, std::memcmp(d + 17, d + 80, 6 * sizeof(double)));
  EXPECT_DOUBLE_EQ(d[9], 2 * h * h);
  EXPECT_DOUBLE_EQ(d[22], 14 * h * h * h);
  // The derivative rows that do not depend on h.
  const double u8[] = {-252, -7312, -7056, 10080, 10080};
  const double v8[] = {-148, 63, 988, 567, -840, -630};
  const double u7[] = {296, -126, -1680, -1260};
  const double v7[] = {-30, -89, 1, 150, 90};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(d[62 + i], u8[i]);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d[67 + i], v8[i] * e);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(d[99 + i], u7[i]);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(d[103 + i], v7[i] * e);
  const double u3[] = {-16 - 10 * h, -24 - 20 * h, -10 * h};
  const double v3[] = {h * e, (4 + 3 * h) * e, (4 + 3 * h) * e, h * e};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d[73 + i], u3[i]);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(d[76 + i], v3[i]);
  // The rectifying block.
  double block[QO_AUXLAT_CONSTANTS_COUNT] = {};
  qo_mu_rectifying_constants(block, 0, e);
  EXPECT_EQ(0, std::memcmp(d + 108, block, sizeof block));
}

TEST(GaussKrugerPoints, KeptAndPerCallConstantsAgree) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Parms parm = tm_parms(15 * kDeg, 0.9996, 12 * kDeg);
    Constants k;
    ASSERT_GT(kGk.constfunc(k.c, s, parm.v), 0);
    const Point kept = forward(kGk, s, parm, 17 * kDeg, 47 * kDeg, k.ivals(), k.dvals());
    const Point fresh = forward(kGk, s, parm, 17 * kDeg, 47 * kDeg);
    EXPECT_EQ(kept.x, fresh.x);
    EXPECT_EQ(kept.y, fresh.y);
    const Point back = inverse(kGk, s, parm, kept.x, kept.y, k.ivals(), k.dvals());
    const Point back2 = inverse(kGk, s, parm, kept.x, kept.y);
    EXPECT_EQ(back.x, back2.x);
    EXPECT_EQ(back.y, back2.y);
  }
}

// Nothing to do, a longitude three half-turns out, an x no series can reach and NaN input.
TEST(GaussKrugerPoints, EdgesOfTheCall) {
  Parms parm = tm_parms(100 * kDeg, 1.0, 0.0);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kGk.forward(wgs84(), parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kGk.inverse(wgs84(), parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
  EXPECT_EQ(xy[0][1], 0.2);

  const Point folded = forward(kGk, wgs84(), parm, 100 * kDeg + 2 * kPi + 0.01, 0.5);
  const Point plain = forward(kGk, wgs84(), parm, 100 * kDeg + 0.01, 0.5);
  EXPECT_NEAR(folded.x, plain.x, 1e-6);
  EXPECT_NEAR(folded.y, plain.y, 1e-6);

  // Counted and finite or not, the point comes back without hanging.
  double far[2][2] = {{1e8, 0.0}, {-3e7, 2e7}};
  EXPECT_EQ(kGk.inverse(wgs84(), parm.v, 2, far, nullptr, nullptr), 2);
  EXPECT_LE(std::fabs(far[0][0]), kPi);

  double bad[1][2] = {{std::nan(""), 0.3}};
  EXPECT_EQ(kGk.forward(wgs84(), parm.v, 1, bad, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(bad[0][0]));
  double bad_inv[1][2] = {{std::nan(""), 0.3}};
  EXPECT_EQ(kGk.inverse(wgs84(), parm.v, 1, bad_inv, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(bad_inv[0][0]));
}

// Transverse_Mercator is Gauss_Kruger under another code and name, bit for bit.
TEST(TransverseMercator, DelegatesEveryMember) {
  EXPECT_EQ(kTm.code, 43006);
  EXPECT_STREQ(kTm.name, "Transverse_Mercator");
  EXPECT_EQ(kGk.code, 43005);
  EXPECT_STREQ(kGk.name, "Gauss_Kruger");
  for (const QO_PRJ_VECTOR *p : {&kGk, &kTm}) {
    EXPECT_EQ(p->compfunc, nullptr);
    EXPECT_EQ(p->parmfunc, nullptr);
    EXPECT_EQ(qo_projlist_from_code(p->code), p);
  }
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    Parms parm = tm_parms(-75 * kDeg, 0.9999, 38.8 * kDeg);
    Constants a;
    Constants b;
    ASSERT_EQ(kGk.constfunc(a.c, s, parm.v), kTm.constfunc(b.c, s, parm.v));
    EXPECT_EQ(0, std::memcmp(a.dvals(), b.dvals(), a.ivals()[1] * sizeof(double)));
    Pairs pg = {{-74 * kDeg, 40 * kDeg}, {-80 * kDeg, -10 * kDeg}};
    Pairs pt = pg;
    EXPECT_EQ(kGk.forward(s, parm.v, 2, raw(pg), nullptr, nullptr), 2);
    EXPECT_EQ(kTm.forward(s, parm.v, 2, raw(pt), nullptr, nullptr), 2);
    EXPECT_EQ(0, std::memcmp(pg.data(), pt.data(), sizeof(double) * 4));
    EXPECT_EQ(kGk.inverse(s, parm.v, 2, raw(pg), nullptr, nullptr), 2);
    EXPECT_EQ(kTm.inverse(s, parm.v, 2, raw(pt), nullptr, nullptr), 2);
    EXPECT_EQ(0, std::memcmp(pg.data(), pt.data(), sizeof(double) * 4));
  }
}

using GaussKrugerValid = ValidMessages;

TEST_F(GaussKrugerValid, ReportsInOrderAndNeedsOnlyTheCentralMeridian) {
  for (const QO_PRJ_VECTOR *p : {&kGk, &kTm}) {
    Expect(*p, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {2, "Scale_Factor"},
            {4, "Central_Meridian"},
            {2, "Latitude_Of_Origin"}});
    Expect(*p, {100001, 100002, 100003, 100021}, 0, {{4, "Central_Meridian"}});
    Expect(*p, {100002, 100003, 100010, 100021}, 1, {{2, "False_Easting"}});
  }
}

}  // namespace

}  // namespace gauss_kruger_test

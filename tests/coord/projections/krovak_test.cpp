// Krovak: the S-JTSK worked example of EPSG Guidance Note 7-2 in the south-oriented and the
// north-oriented grid, forward and inverse; the refused pseudo standard parallels, the longitude
// range of the Gaussian sphere, the apex, the plane rotation and scales, round trips and the
// parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "prj_test_util.h"

namespace krovak_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kKrovak = qo_prj_krovak_vector;

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kDeg;
}

// S-JTSK / Krovak on Bessel 1841: centre 49 30'N, longitude of origin 24 50'E (42 30'E of
// Ferro), co-latitude of the cone axis 30 17'17.30311", pseudo standard parallel 78 30'N,
// k 0.9999. The point 50 12'32.442"N, 16 50'59.179"E: the Guidance Note's formulas, evaluated
// independently in 40-digit arithmetic, put it at southing 1 050 538.6308 m, westing
// 568 990.9954 m.
const Sphere kBessel(6377397.155, e2_of(299.1528128));
Parms sjtsk() {
  return Parms()
      .set(3, 78.5 * kDeg)
      .set(5, 0.9999)
      .set(7, dms(30, 17, 17.30311))
      .set(10, dms(24, 50, 0))
      .set(11, 49.5 * kDeg)
      .set(12, 1.0)
      .set(13, 1.0);
}
const double kLon = dms(16, 50, 59.179);
const double kLat = dms(50, 12, 32.442);
constexpr double kX = 1050538.6308;
constexpr double kY = 568990.9954;

TEST(Krovak, GuidanceNoteExample) {
  // South-oriented: x southing, y westing.
  const Point s = forward(kKrovak, kBessel, sjtsk(), kLon, kLat);
  EXPECT_NEAR(s.x, kX, 1e-4);
  EXPECT_NEAR(s.y, kY, 1e-4);
  Point g = inverse(kKrovak, kBessel, sjtsk(), kX, kY);
  EXPECT_NEAR(g.x / kDeg * 3600, kLon / kDeg * 3600, 1e-5);
  EXPECT_NEAR(g.y / kDeg * 3600, kLat / kDeg * 3600, 1e-5);
  // North-oriented (east, north = -westing, -southing): X mirrored and the plane turned by 90
  // degrees.
  Parms north = Parms(sjtsk()).set(12, -1.0).set(14, kPi / 2);
  const Point n = forward(kKrovak, kBessel, north, kLon, kLat);
  EXPECT_NEAR(n.x, -kY, 1e-4);
  EXPECT_NEAR(n.y, -kX, 1e-4);
  g = inverse(kKrovak, kBessel, north, -kY, -kX);
  EXPECT_NEAR(g.x / kDeg * 3600, kLon / kDeg * 3600, 1e-5);
  EXPECT_NEAR(g.y / kDeg * 3600, kLat / kDeg * 3600, 1e-5);
}

TEST(Krovak, Constants) {
  Constants k;
  Parms p = sjtsk();
  ASSERT_EQ(kKrovak.constfunc(k.c, kBessel, p.v), 27);
  EXPECT_EQ(k.ivals()[0], 2);
  EXPECT_EQ(k.ivals()[1], 27);
  EXPECT_DOUBLE_EQ(k.dvals()[4], std::sin(78.5 * kDeg));
  EXPECT_DOUBLE_EQ(k.dvals()[8], kPi / k.dvals()[6]);
  ASSERT_EQ(kKrovak.constfunc(k.c, Sphere(6371000.0, 0.0), p.v), 6);
  EXPECT_EQ(k.ivals()[1], 6);
  // No cone on the equator or at a pole: refused before anything is attached.
  Constants ke;
  ASSERT_EQ(kKrovak.constfunc(ke.c, kBessel, p.v), 27);
  for (double phip : {0.0, 1e-16, kPi / 2, -kPi / 2}) {
    Parms q = Parms(sjtsk()).set(3, phip);
    Constants none;
    EXPECT_EQ(kKrovak.constfunc(none.c, kBessel, q.v), -1) << phip;
    EXPECT_EQ(none.dvals(), nullptr);
    double xy[1][2] = {{kLon, kLat}};
    EXPECT_EQ(kKrovak.forward(kBessel, q.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(kKrovak.inverse(kBessel, q.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(xy[0][0], kLon);
    // On the equator the forward refuses even with constants at hand.
    EXPECT_EQ(kKrovak.forward(kBessel, q.v, 1, xy, ke.ivals(), ke.dvals()),
              std::fabs(phip) < 1e-15 ? 0 : 1);
  }
}

// Longitudes beyond pi / B of the centre have no image on the Gaussian sphere.
TEST(Krovak, LongitudeRange) {
  Constants k;
  Parms p = sjtsk();
  ASSERT_EQ(kKrovak.constfunc(k.c, kBessel, p.v), 27);
  const double limit = k.dvals()[8];
  double xy[3][2] = {{p.v[10] + limit + 2e-12, 0.3}, {p.v[10] + limit, 0.3}, {kLon, kLat}};
  EXPECT_EQ(kKrovak.forward(kBessel, p.v, 3, xy, k.ivals(), k.dvals()), 2);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
  EXPECT_TRUE(std::isfinite(xy[1][0]) && std::isfinite(xy[1][1]));
}

// The apex pole maps to (0, 0) and the opposite pole stays finite; the rotation turns (X, Y) to
// (-Y, X), a negative X scale mirrors X, and the inverse undoes both.
TEST(Krovak, ApexRotationAndScales) {
  const Sphere s(6371000.0, 0.0);
  Parms p = Parms(sjtsk()).set(7, 0.0).set(11, 0.0);
  Point apex = forward(kKrovak, s, p, p.v[10], kPi / 2);
  EXPECT_EQ(apex.x, 0.0);
  EXPECT_EQ(apex.y, 0.0);
  const Point far = forward(kKrovak, s, p, p.v[10], -kPi / 2);
  EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y));
  EXPECT_GT(far.x, 0.0);

  const Point base = forward(kKrovak, kBessel, sjtsk(), kLon, kLat);
  const Point turned = forward(kKrovak, kBessel, Parms(sjtsk()).set(14, kPi / 2), kLon, kLat);
  EXPECT_NEAR(turned.x, -base.y, 1e-6);
  EXPECT_NEAR(turned.y, base.x, 1e-6);
  const Point mirrored = forward(kKrovak, kBessel, Parms(sjtsk()).set(12, -1.0), kLon, kLat);
  EXPECT_EQ(mirrored.x, -base.x);
  EXPECT_EQ(mirrored.y, base.y);
  // A rotation within 2^-48 of zero is applied by the forward only.
  const Point tiny = forward(kKrovak, kBessel, Parms(sjtsk()).set(14, 1e-16), kLon, kLat);
  const Point back = inverse(kKrovak, kBessel, Parms(sjtsk()).set(14, 1e-16), tiny.x, tiny.y);
  EXPECT_NEAR(back.x, kLon, 1e-12);
  EXPECT_NEAR(back.y, kLat, 1e-12);
}

// Forward then inverse within 1e-9 degree over central Europe and far beyond, in the south- and
// north-oriented grids, on the ellipsoid and the sphere, with a negative pseudo parallel too.
TEST(Krovak, RoundTrips) {
  const Parms cases[] = {sjtsk(), Parms(sjtsk()).set(12, -1.0).set(14, kPi / 2),
                         Parms(sjtsk()).set(12, 1.3).set(13, 0.7).set(14, -0.4),
                         Parms(sjtsk()).set(3, -50 * kDeg).set(11, -30 * kDeg)};
  for (const Sphere &f : {kBessel, Sphere(6371000.0, 0.0)}) {
    for (const Parms &c : cases) {
      Parms p = c;
      Pairs pts;
      for (double lat = -60; lat <= 85; lat += 5)
        for (double dl = -60; dl <= 60; dl += 10)
          pts.push_back({p.v[10] + dl * kDeg, (p.v[3] < 0 ? -lat : lat) * kDeg});
      Pairs out = pts;
      const auto n = static_cast<int32_t>(pts.size());
      ASSERT_EQ(kKrovak.forward(f, p.v, n, raw(out), nullptr, nullptr), n);
      ASSERT_EQ(kKrovak.inverse(f, p.v, n, raw(out), nullptr, nullptr), n);
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(out[i][0] - pts[i][0]) / kDeg, 0.0, 1e-9) << i;
        EXPECT_NEAR(out[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << i;
      }
    }
  }
}

class KrovakValid : public ValidMessages {};

TEST_F(KrovakValid, ReportsTheMissingAndDefaultsTheScales) {
  const int W = QO_SEV_WARNING;
  const int E = QO_SEV_ERROR;
  Expect(kKrovak, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Scale_Factor"},
          {E, "Longitude_Of_Center"},
          {E, "Latitude_Of_Center"},
          {E, "Pseudo_Standard_Parallel_1"},
          {E, "Azimuth"},
          {W, "X_Scale"},
          {W, "Y_Scale"},
          {W, "XY_Plane_Rotation"}});
  Expect(kKrovak, {100001, 100002, 100003, 100012, 100022, 100027, 100004}, 1,
         {{W, "X_Scale"}, {W, "Y_Scale"}, {W, "XY_Plane_Rotation"}});

  ASSERT_NE(kKrovak.parmfunc, nullptr);
  auto slots = Slots({100037});
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[12] = -1.0;
  kKrovak.parmfunc(slots.data(), parm);
  EXPECT_EQ(parm[12], -1.0);
  EXPECT_EQ(parm[13], 1.0);
  slots = Slots({});
  kKrovak.parmfunc(slots.data(), parm);
  EXPECT_EQ(parm[12], 1.0);
}

}  // namespace

}  // namespace krovak_test

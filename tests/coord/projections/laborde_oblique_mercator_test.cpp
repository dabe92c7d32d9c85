// Laborde_Oblique_Mercator: the Madagascar worked example of EPSG Guidance Note 7-2 forward and
// inverse, the centre, the azimuth's closed cases, poles, kept against per-call constants, round
// trips and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "prj_test_util.h"

namespace laborde_oblique_mercator_test {

extern "C" const QO_PRJ_VECTOR qo_prj_laborde_vector;

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kLaborde = qo_prj_laborde_vector;

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kDeg;
}

// Tananarive 1925 / Laborde Grid on International 1924: centre 18 54'S 46 26'14.025"E,
// azimuth 18 54', k 0.9995, false origin E 400 000 m, N 800 000 m.
const Sphere kIntl(6378388.0, e2_of(297.0));
Parms madagascar() {
  return Parms()
      .set(5, 0.9995)
      .set(7, dms(18, 54, 0))
      .set(10, dms(46, 26, 14.025))
      .set(11, -dms(18, 54, 0));
}

TEST(Laborde, Records) {
  EXPECT_EQ(qo_projlist_from_code(43063), &kLaborde);
  EXPECT_EQ(&kLaborde, &qo_prj_laborde_oblique_mercator_vector);
  Constants k;
  Parms p = madagascar();
  ASSERT_EQ(kLaborde.constfunc(k.c, kIntl, p.v), 27);
  EXPECT_EQ(k.ivals()[1], 27);
  const double s = std::sin(p.v[7]);
  const double c = std::cos(p.v[7]);
  EXPECT_DOUBLE_EQ(k.dvals()[5], s * s / 6);
  EXPECT_DOUBLE_EQ(k.dvals()[8], s * c / 6);
  ASSERT_EQ(kLaborde.constfunc(k.c, Sphere(6371000.0, 0.0), p.v), 9);
  EXPECT_EQ(k.dvals()[0], 1.0);
  EXPECT_EQ(k.dvals()[1], 1.0);
  EXPECT_DOUBLE_EQ(k.dvals()[2], 6371000.0 * 0.9995);
}

// The centre maps to (0, 0) and back, and the grid is conformal there with scale k0: the
// Gaussian sphere touches the ellipsoid at the centre latitude and H + G H^3 has slope 1 at 0.
TEST(Laborde, CentreScaleAndConformality) {
  Parms p = madagascar();
  const double lc = p.v[10];
  const double pc = p.v[11];
  const Point o = forward(kLaborde, kIntl, p, lc, pc);
  EXPECT_NEAR(o.x, 0.0, 1e-7);
  EXPECT_NEAR(o.y, 0.0, 1e-7);
  const Point g = inverse(kLaborde, kIntl, p, 0.0, 0.0);
  EXPECT_NEAR(g.x, lc, 1e-14);
  EXPECT_NEAR(g.y, pc, 1e-14);

  const double a = kIntl.v[0];
  const double e2 = kIntl.v[1];
  const double w = std::sqrt(1 - e2 * std::sin(pc) * std::sin(pc));
  const double n_radius = a / w;
  const double m_radius = a * (1 - e2) / (w * w * w);
  const double h = 1e-7;
  const Point east = forward(kLaborde, kIntl, p, lc + h, pc);
  const Point west = forward(kLaborde, kIntl, p, lc - h, pc);
  const Point north = forward(kLaborde, kIntl, p, lc, pc + h);
  const Point south = forward(kLaborde, kIntl, p, lc, pc - h);
  const double ex = (east.x - west.x) / (2 * h * n_radius * std::cos(pc));
  const double ey = (east.y - west.y) / (2 * h * n_radius * std::cos(pc));
  const double nx = (north.x - south.x) / (2 * h * m_radius);
  const double ny = (north.y - south.y) / (2 * h * m_radius);
  EXPECT_NEAR(std::hypot(ex, ey), 0.9995, 1e-8);
  EXPECT_NEAR(std::hypot(nx, ny), 0.9995, 1e-8);
  // Conformal: the images of east and north are perpendicular and turn the same way.
  EXPECT_NEAR(ex * nx + ey * ny, 0.0, 1e-8);
  EXPECT_NEAR(ex * ny - ey * nx, 0.9995 * 0.9995, 1e-8);
}

// With azimuth 0 (G = 0) on a sphere the grid is the transverse Mercator about the centre:
// x = R atanh(cos phi sin dlam), y = R (atan2(tan phi, cos dlam) - phi_c).
TEST(Laborde, SphereWithoutCorrection) {
  const double r = 6371000.0;
  const Sphere s(r, 0.0);
  Parms p = Parms().set(7, 0.0).set(10, 0.5).set(11, -0.3);
  for (auto [lon, lat] : {std::pair{0.6, -0.1}, std::pair{0.2, -0.7}, std::pair{0.9, 0.4}}) {
    const Point q = forward(kLaborde, s, p, lon, lat);
    const double dl = lon - 0.5;
    EXPECT_NEAR(q.x, r * std::atanh(std::cos(lat) * std::sin(dl)), 1e-6);
    EXPECT_NEAR(q.y, r * (std::atan2(std::tan(lat), std::cos(dl)) + 0.3), 1e-6);
  }
}

// Poles of the point and of the centre stay finite and invert.
TEST(Laborde, Poles) {
  Parms p = madagascar();
  const Point q = forward(kLaborde, kIntl, p, 0.3, -kPi / 2);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  const Point g = inverse(kLaborde, kIntl, p, q.x, q.y);
  EXPECT_NEAR(g.y, -kPi / 2, 1e-9);
  Parms polar = Parms(p).set(11, kPi / 2);
  Constants k;
  ASSERT_EQ(kLaborde.constfunc(k.c, kIntl, polar.v), 27);
  EXPECT_EQ(k.dvals()[0], 1.0);
  EXPECT_EQ(k.dvals()[3], 0.0);
  EXPECT_EQ(k.dvals()[4], 1.0);
  const Point r = forward(kLaborde, kIntl, polar, 0.7, 1.2);
  const Point b = inverse(kLaborde, kIntl, polar, r.x, r.y);
  EXPECT_NEAR(qo_delta(b.x - 0.7), 0.0, 1e-12);
  EXPECT_NEAR(b.y, 1.2, 1e-12);
}

// Forward then inverse within 1e-9 degree over Madagascar and well beyond, for several azimuths,
// on the ellipsoid and the sphere, kept and per-call constants giving the same numbers.
TEST(Laborde, RoundTrips) {
  for (const Sphere &f : {kIntl, Sphere(6371000.0, 0.0)}) {
    for (double az : {dms(18, 54, 0), 0.0, kPi / 2, -1.1}) {
      Parms p = Parms(madagascar()).set(7, az);
      Constants k;
      ASSERT_GT(kLaborde.constfunc(k.c, f, p.v), 0);
      Pairs pts;
      for (double lat = -40; lat <= 0; lat += 4)
        for (double lon = 30; lon <= 62; lon += 4) pts.push_back({lon * kDeg, lat * kDeg});
      Pairs kept = pts;
      Pairs fresh = pts;
      const auto n = static_cast<int32_t>(pts.size());
      ASSERT_EQ(kLaborde.forward(f, p.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(kLaborde.forward(f, p.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double)));
      ASSERT_EQ(kLaborde.inverse(f, p.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(kLaborde.inverse(f, p.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double)));
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(kept[i][0] / kDeg, pts[i][0] / kDeg, 1e-9) << az << " " << i;
        EXPECT_NEAR(kept[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << az << " " << i;
      }
    }
  }
  double xy[1][2] = {{0.1, 0.2}};
  Parms p = madagascar();
  EXPECT_EQ(kLaborde.forward(kIntl, p.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
}

class LabordeValid : public ValidMessages {};

TEST_F(LabordeValid, ReportsTheMissing) {
  const int W = QO_SEV_WARNING;
  const int E = QO_SEV_ERROR;
  Expect(kLaborde, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Scale_Factor"},
          {E, "Longitude_Of_Center"},
          {E, "Latitude_Of_Center"},
          {E, "Azimuth"}});
  Expect(kLaborde, {100001, 100002, 100012, 100022, 100004}, 1, {{W, "Scale_Factor"}});
}

}  // namespace

}  // namespace laborde_oblique_mercator_test

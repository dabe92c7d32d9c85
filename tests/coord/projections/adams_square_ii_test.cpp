// Adams square II: the normal aspect's closed forms along the central meridian (elliptic
// integrals by quadrature), the poles and the opposite meridian at the vertices and on the
// outline from both sides, the two turns of the sphere and the turn of the plane, conformality,
// points off the outline refused, round trips over the world, the turns' tolerances, the
// constants and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/projections/qo_prj_quincuncial.h"
#include "world_test_util.h"

namespace adams_square_ii_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kAdams = qo_prj_adams_square_ii_vector;
const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);
constexpr double kK = 1.8540746773013719;  // K(1/2) = Gamma(1/4)^2 / (4 sqrt pi)

// Centre longitude and latitude, azimuth and plane rotation in degrees, Scale_Factor.
Parms adams(double lamc, double phic, double az = 0, double rot = 0, double k0 = 1) {
  return Parms()
      .set(10, lamc * kDeg)
      .set(11, phic * kDeg)
      .set(7, az * kDeg)
      .set(14, rot * kDeg)
      .set(5, k0);
}

// Normal aspect on the sphere, in units of g = R k0: the central meridian runs along the y axis,
// at 2 (K - F(arccos tan(|psi|/2))) from the centre, psi the latitude on the hemisphere
// (the stereographic angle from the north pole halved); the north pole at the top vertex, the
// opposite point of the equator at the right vertex from the east and the left one from the
// west; the south pole near the bottom vertex (its tangent is finite in floating point).
TEST(AdamsSquareII, NormalAspectClosedForms) {
  for (const Sphere &s : {kUnit, kEarth}) {
    const double g = s.v[0] * 0.5;
    const Parms p = adams(0, 0, 0, 0, 0.5);
    const auto at = [&](double dlam, double lat) {
      const Point q = forward(kAdams, s, p, dlam * kDeg, lat * kDeg);
      return Point{q.x / g, q.y / g};
    };
    for (double lat : {75.0, 40.0, 10.0, -10.0, -40.0, -75.0}) {
      const double psi =
          kPi / 2 - 2 * std::atan(std::sqrt(std::tan(kPi / 4 - lat * kDeg / 2)));
      const double y = std::copysign(2 * (kK - elliptic_f_half(std::acos(std::tan(std::fabs(psi) / 2)))),
                                     lat);
      const Point q = at(0, lat);
      EXPECT_NEAR(q.x, 0, 1e-12) << lat;
      EXPECT_NEAR(q.y, y, 1e-11) << lat;
    }
    Point q = at(0, 0);
    EXPECT_NEAR(q.x, 0, 1e-15);
    EXPECT_NEAR(q.y, 0, 1e-15);
    // The vertices are the map's singular points, where the square's position varies with a
    // root of the sphere's: the rounding of the point itself leaves 2^-26 of position, and at
    // the south pole the finite tangent of the half angle about 1e-4.
    q = at(77, 90);
    EXPECT_NEAR(q.x, 0, 1e-7);
    EXPECT_NEAR(q.y, 2 * kK, 1e-7);
    q = at(180, 0);
    EXPECT_NEAR(q.x, 2 * kK, 1e-12);
    EXPECT_NEAR(q.y, 0, 1e-12);
    q = at(-180, 0);
    EXPECT_NEAR(q.x, -2 * kK, 1e-12);
    EXPECT_NEAR(q.y, 0, 1e-12);
    q = at(0, -90);
    EXPECT_NEAR(q.x, 0, 1e-3);
    EXPECT_NEAR(q.y, -2 * kK, 1e-3);
    // The equator on the x axis, eastward to the right.
    double last = 0;
    for (double dlam : {20.0, 60.0, 110.0, 170.0}) {
      q = at(dlam, 0);
      EXPECT_NEAR(q.y, 0, 1e-12) << dlam;
      EXPECT_GT(q.x, last) << dlam;
      last = q.x;
      const Point w = at(-dlam, 0);
      EXPECT_NEAR(w.x, -q.x, 1e-12) << dlam;
    }
  }
}

// The plane rotation r turns the finished map clockwise: with r = 45 degrees the north pole
// lies at the square's upper right corner.
TEST(AdamsSquareII, PlaneRotation) {
  const Point np = forward(kAdams, kUnit, adams(0, 0, 0, 45), 0, kPi / 2);
  EXPECT_NEAR(np.x, std::sqrt(2.0) * kK, 1e-7);
  EXPECT_NEAR(np.y, std::sqrt(2.0) * kK, 1e-7);
  for (double rot : {30.0, -100.0, 180.0}) {
    for (const Point &g : {Point{1.0, 0.5}, Point{-2.5, -0.3}, Point{0.2, -1.2}}) {
      const Point a = forward(kAdams, kEarth, adams(-20, 35, 15), g.x, g.y);
      const Point b = forward(kAdams, kEarth, adams(-20, 35, 15, rot), g.x, g.y);
      const double r = rot * kDeg;
      EXPECT_NEAR(b.x, a.x * std::cos(r) + a.y * std::sin(r), 1e-6) << rot;
      EXPECT_NEAR(b.y, -a.x * std::sin(r) + a.y * std::cos(r), 1e-6) << rot;
    }
  }
}

// The two turns of the sphere: the centre goes to (0, 0) and back, and the direction gamma from
// the centre becomes the map's north.
TEST(AdamsSquareII, CentreAndAzimuth) {
  struct Case {
    double lamc, phic, az;
  };
  for (const Case &c : {Case{-75, 40, 0}, Case{10, -35, 60}, Case{150, 80, -120},
                        Case{0, 0, 90}, Case{45, -90, 30}}) {
    SCOPED_TRACE(testing::Message() << c.lamc << " " << c.phic << " " << c.az);
    for (const Sphere &s : {kEarth, wgs84()}) {
      const Parms p = adams(c.lamc, c.phic, c.az);
      const Point o = forward(kAdams, s, p, c.lamc * kDeg, c.phic * kDeg);
      EXPECT_NEAR(o.x, 0, 1e-6);
      EXPECT_NEAR(o.y, 0, 1e-6);
      const Point g = inverse(kAdams, s, p, 0, 0);
      EXPECT_NEAR(g.y, c.phic * kDeg, 1e-12);
      if (std::fabs(c.phic) != 90) {
        EXPECT_NEAR(qo_delta(g.x - c.lamc * kDeg), 0, 1e-12);
      }
    }
    // A point 1 degree from the centre at azimuth gamma lies straight up on the map (sphere;
    // at a pole azimuths are not defined by the destination formula).
    if (std::fabs(c.phic) == 90) continue;
    const double f0 = c.phic * kDeg, d = kDeg, a = c.az * kDeg;
    const double lat = std::asin(std::sin(f0) * std::cos(d) + std::cos(f0) * std::sin(d) * std::cos(a));
    const double dl = std::atan2(std::sin(a) * std::sin(d) * std::cos(f0),
                                 std::cos(d) - std::sin(f0) * std::sin(lat));
    const Point q = forward(kAdams, kEarth, adams(c.lamc, c.phic, c.az), c.lamc * kDeg + dl, lat);
    EXPECT_NEAR(q.x / q.y, 0, 1e-9);
    EXPECT_GT(q.y, 0);
  }
}

// Conformal everywhere but at the four vertices, with the scale k0 / sqrt 2 at the centre (the
// hemisphere's half angles, enlarged by sqrt 2), on the sphere and the ellipsoid.
TEST(AdamsSquareII, ConformalWithScaleAtCentre) {
  struct Case {
    double lamc, phic, az, rot;
  };
  for (const Sphere &s : {kEarth, wgs84()}) {
    const double e2 = s.v[1];
    for (const Case &c : {Case{0, 0, 0, 0}, Case{-75, 40, 20, 45}, Case{100, -60, -150, 10}}) {
      SCOPED_TRACE(testing::Message() << c.lamc << " " << c.phic << " " << e2);
      const Parms p = adams(c.lamc, c.phic, c.az, c.rot, 0.9996);
      expect_conformal(kAdams, s, p, c.lamc * kDeg);
      EXPECT_NEAR(meridian_scale(kAdams, s, p, c.lamc * kDeg, c.phic * kDeg, 1e-7),
                  0.9996 / std::sqrt(2.0), 1e-6);
    }
  }
}

// The meridian opposite the centre runs along the outline: from the east on the right half, from
// the west on the left half, mirror images; the inverse brings either back.
TEST(AdamsSquareII, OppositeMeridianFromBothSides) {
  const Parms p = adams(30, 0);
  for (double lat : {-80.0, -45.0, -5.0, 20.0, 60.0}) {
    const Point east = forward(kAdams, kUnit, p, (30 + 180) * kDeg - 1e-12, lat * kDeg);
    const Point west = forward(kAdams, kUnit, p, (30 - 180) * kDeg + 1e-12, lat * kDeg);
    EXPECT_NEAR(std::fabs(east.x) + std::fabs(east.y), 2 * kK, 1e-9) << lat;
    EXPECT_GT(east.x, 0.1) << lat;
    EXPECT_NEAR(west.x, -east.x, 1e-9) << lat;
    EXPECT_NEAR(west.y, east.y, 1e-9) << lat;
    for (const Point &q : {east, west}) {
      const Point g = inverse(kAdams, kUnit, p, q.x, q.y);
      EXPECT_NEAR(std::fabs(qo_delta(g.x - 30 * kDeg)), kPi, 1e-9) << lat;
      EXPECT_NEAR(g.y, lat * kDeg, 1e-9) << lat;
    }
  }
  // On a turned map likewise: a point of the outline comes back on the outline, itself or its
  // mirror image about the axis through the poles' vertices.
  const Parms t = adams(-75, 40, 20, 45);
  const double s2 = std::sqrt(2.0);
  for (double f : {0.1, 0.5, 0.9}) {
    const Point b{s2 * kK, s2 * kK * (2 * f - 1)};  // the right edge of the turned square
    const Point g = inverse(kAdams, kUnit, t, b.x, b.y);
    const Point q = forward(kAdams, kUnit, t, g.x, g.y);
    const bool same = std::hypot(q.x - b.x, q.y - b.y) < 1e-9;
    const bool mirrored = std::hypot(q.x - b.y, q.y - b.x) < 1e-9;  // across the diagonal y = x
    EXPECT_TRUE(same || mirrored) << f << ": " << q.x << " " << q.y;
  }
}

// Points beyond the outline are refused and not counted.
TEST(AdamsSquareII, OffTheMapRefused) {
  const Parms p = adams(0, 0), sq = adams(0, 0, 0, 45);
  for (const Point &q : {Point{2 * kK * 1.001, 0}, Point{0, -2 * kK * 1.001},
                         Point{kK * 1.01, kK * 1.01}, Point{INFINITY, 0}, Point{NAN, 1}}) {
    expect_refused(kAdams, kUnit, p, q.x, q.y);
  }
  const double s = std::sqrt(2.0) * kK;
  for (const Point &q : {Point{s * 1.001, 0}, Point{s * 1.001, s}, Point{-s, -s * 1.001}}) {
    expect_refused(kAdams, kUnit, sq, q.x, q.y);
  }
  EXPECT_NEAR(inverse(kAdams, kUnit, p, 0, 2 * kK * (1 + 1e-12)).y, kPi / 2, 1e-7);
  EXPECT_NEAR(inverse(kAdams, kUnit, p, 0, -2 * kK).y, -kPi / 2, 1e-12);
  EXPECT_NEAR(inverse(kAdams, kUnit, sq, -s, -s).y, -kPi / 2, 1e-12);
  expect_counts(kAdams, kUnit, p, 5 * kK);
}

// A world grid there and back within 1e-9 degree for several turns, on the sphere and the
// ellipsoid.
TEST(AdamsSquareII, WorldRoundTrip) {
  for (const Sphere &s : {kEarth, wgs84()}) {
    for (const Parms &p : {adams(0, 0), adams(-75, 40, 20, 45), adams(120, -60, -150, -10),
                           adams(10, 90, 0, 0)}) {
      SCOPED_TRACE(testing::Message() << p.v[10] << " " << p.v[11]);
      expect_world_back(kAdams, s, p);
    }
  }
}

// A turn whose cosine is 1 by the engine's equality is skipped; the map's results are then those
// without it.
TEST(AdamsSquareII, TurnsSkippedWithinTolerance) {
  for (const Parms &p : {Parms(adams(20, 0)).set(11, 1e-8), Parms(adams(20, 0)).set(7, -1e-8),
                         Parms(adams(20, 0)).set(7, 2 * kPi)}) {
    for (double lat : {-50.0, 0.0, 30.0}) {
      const Point a = forward(kAdams, kUnit, p, 1.0, lat * kDeg);
      const Point b = forward(kAdams, kUnit, adams(20, 0), 1.0, lat * kDeg);
      EXPECT_EQ(a.x, b.x) << lat;
      EXPECT_EQ(a.y, b.y) << lat;
    }
  }
}

// The constants' layout and the same results with and without them.
TEST(AdamsSquareII, Constants) {
  const Sphere w = wgs84();
  const double a = w.v[0], e2 = w.v[1], e = std::sqrt(e2);
  const double polar = a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
  struct Case {
    double phic, rc;
  };
  for (const Case &c : {Case{0, a}, Case{90, polar}, Case{-90, polar}, Case{35, 0}}) {
    SCOPED_TRACE(c.phic);
    Constants k;
    const Parms p = adams(-10, c.phic, 200, 30, 0.5);
    ASSERT_EQ(kAdams.constfunc(k.c, w, Parms(p).v), 28);
    EXPECT_EQ(k.ivals()[0], 2);
    EXPECT_EQ(k.ivals()[1], 28);
    const double *d = k.dvals();
    EXPECT_NEAR(d[QO_ADAMS_K], kK, 1e-15);
    if (c.rc != 0) {
      EXPECT_NEAR(d[QO_ADAMS_RC], c.rc, 1e-6);
    }
    EXPECT_EQ(d[QO_ADAMS_G], 0.5 * d[QO_ADAMS_RC]);
    EXPECT_EQ(d[QO_ADAMS_COS_CHIC], std::cos(d[QO_ADAMS_CHIC]));
    EXPECT_EQ(d[QO_ADAMS_SIN_CHIC], std::sin(d[QO_ADAMS_CHIC]));
    EXPECT_NEAR(d[QO_ADAMS_COS_GAMMA], std::cos(-160 * kDeg), 1e-15);
    EXPECT_NEAR(d[QO_ADAMS_SIN_GAMMA], std::sin(-160 * kDeg), 1e-15);
    EXPECT_NEAR(d[QO_ADAMS_COS_ROT], std::cos(30 * kDeg), 1e-15);
    EXPECT_NEAR(d[QO_ADAMS_SIN_ROT], std::sin(30 * kDeg), 1e-15);
    expect_constants_agree(kAdams, w, p, k);
  }
  Constants k;
  ASSERT_EQ(kAdams.constfunc(k.c, kUnit, adams(0, 30, 10, 5).v), 10);
  EXPECT_EQ(k.dvals()[QO_ADAMS_CHIC], 30 * kDeg);
  EXPECT_EQ(k.dvals()[QO_ADAMS_RC], 1.0);
  expect_constants_agree(kAdams, kUnit, adams(0, 30, 10, 5), k);
}

using AdamsSquareIIValid = ValidMessages;

TEST_F(AdamsSquareIIValid, MissingParameters) {
  EXPECT_EQ(kAdams.code, 43087);
  EXPECT_STREQ(kAdams.name, "Adams_Square_II");
  EXPECT_EQ(kAdams.compfunc, nullptr);
  EXPECT_EQ(kAdams.parmfunc, nullptr);
  EXPECT_EQ(qo_projlist_from_code(43087), &kAdams);
  Expect(kAdams, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {4, "Longitude_Of_Center"},
          {4, "Latitude_Of_Center"},
          {4, "Azimuth"},
          {4, "XY_Plane_Rotation"}});
  Expect(kAdams, {100012, 100022, 100004, 100039}, 1,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Scale_Factor"}});
  Expect(kAdams, {100001, 100002, 100003, 100012, 100022, 100039}, 0, {{4, "Azimuth"}});
}

}  // namespace

}  // namespace adams_square_ii_test

// Ney's modified conic: its radii against the Lambert conformal conic's, the polar angle equal
// to the longitude difference, the antimeridian ray, the far pole, refused parallels, round
// trips, the polar case through Stereographic, and the check and comparison.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "prj_test_util.h"

namespace ney_modified_conic_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kNey = qo_prj_ney_modified_conic_vector;

// The radius about the apex is the Lambert conformal conic's; the polar angle is dlam itself.
TEST(NeyCone, LambertRadiiAndFullCircle) {
  // The sphere and the ellipsoid share the same geometry checks; only the length of the constants
  // differs, 3 values on the sphere and 21 on the ellipsoid. The two parameter sets give a
  // northern cone (n > 0) and a southern one (n < 0).
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (Parms p : {conic(10, 60, 75, 1.0, 70), conic(-20, -65, -80, 0.9, -70)}) {
      Constants k;
      ASSERT_EQ(kNey.constfunc(k.c, s, p.v), qo_sphere(s.v[1]) ? 3 : 21);
      Constants l;
      ASSERT_GT(qo_prj_lambert_conformal_conic_vector.constfunc(l.c, s, p.v), 0);
      // The Lambert constants are read with the same layout: n first, the radius at the latitude
      // of origin third.
      const double n = k.dvals()[0], rho0 = k.dvals()[2];
      EXPECT_NEAR(n, l.dvals()[0], 1e-15);
      const double k0 = p.v[5];
      for (double dl : {-150.0, -40.0, 0.0, 90.0}) {
        // Five degrees poleward of the latitude of origin: 75 for the northern cone, -75 for the
        // southern.
        const double lat = p.v[6] / kDeg + 5 * (n > 0 ? 1 : -1);
        const Point a = forward(kNey, s, p, p.v[2] + dl * kDeg, lat * kDeg);
        const Point b =
            forward(qo_prj_lambert_conformal_conic_vector, s, p, p.v[2] + dl * kDeg, lat * kDeg);
        // Northing is k0 * (rho0 - rho * cos(angle)), so dividing by k0 and subtracting from rho0
        // puts the origin at the apex; rho0 itself doesn't include the scale.
        const double ra = std::hypot(a.x / k0, rho0 - a.y / k0);
        const double rb = std::hypot(b.x / k0, l.dvals()[2] - b.y / k0);
        EXPECT_NEAR(std::fabs(ra), std::fabs(rb), 1e-6);
        // On a southern cone both atan2 arguments change sign, otherwise the angle would be half a
        // turn out. With dl = 90 the result is 90 degrees in the north and -90 in the south, where
        // Lambert would give n * 90.
        const double angle =
            std::atan2(a.x / k0 * (n > 0 ? 1 : -1), (rho0 - a.y / k0) * (n > 0 ? 1 : -1));
        EXPECT_NEAR(angle, dl * kDeg * (n > 0 ? 1 : -1), 1e-12);
      }
    }
  }
}

TEST(NeyCone, OneParallelAntimeridianAndFarPole) {
  Constants k;
  Parms p = conic(0, 45, 45, 2.0, 45);
  ASSERT_EQ(kNey.constfunc(k.c, wgs84(), p.v), 21);
  // With equal parallels the two-parallel formula for n is 0/0, so n has to be the sine of the
  // parallel.
  EXPECT_EQ(k.dvals()[0], std::sin(45 * kDeg));
  // 180 degrees from the central meridian: the ray through the apex, x exactly 0.
  const Point back = forward(kNey, wgs84(), p, kPi, 50 * kDeg);
  const Point front = forward(kNey, wgs84(), p, 0.0, 50 * kDeg);
  // Exact on purpose: a plain sin(kPi) is about 1e-16, which times a radius of millions of metres
  // would not be 0.
  EXPECT_EQ(back.x, 0.0);
  // The apex lies at y = k0 * rho0 with k0 = 2, and the back point mirrors the front one about it:
  // 2 * k0 * rho0 - front.y.
  EXPECT_NEAR(back.y, 2.0 * k.dvals()[2] + (2.0 * k.dvals()[2] - front.y), 1e-6);
  const Point east = forward(kNey, wgs84(), p, kPi - 1e-9, 50 * kDeg);
  const Point west = forward(kNey, wgs84(), p, -kPi + 1e-9, 50 * kDeg);
  EXPECT_GT(east.x, 0.0);
  EXPECT_LT(west.x, 0.0);
  // The pole opposite the apex: huge but finite.
  const Point far = forward(kNey, wgs84(), p, 0.0, -kPi / 2);
  EXPECT_TRUE(std::isfinite(far.y));
  EXPECT_LT(far.y, -1e9);
}

TEST(NeyRefused, OppositeParallelsAndOneAtAPole) {
  // The first two sets make n zero, which leaves no cone; the other two pair a pole with a
  // different parallel. Both parallels at the same pole are accepted, see NeyPolar.
  for (Parms p : {conic(0, 30, -30, 1, 0), conic(0, 0, 0, 1, 0), conic(0, 60, 90, 1, 60),
                  conic(0, -90, 60, 1, 60)}) {
    Constants k;
    EXPECT_EQ(kNey.constfunc(k.c, wgs84(), p.v), -1);
    EXPECT_EQ(k.dvals(), nullptr);
    double xy[1][2] = {{0.25, 0.5}};
    // Without constants the calls must refuse by themselves: they count 0 points and leave the
    // coordinates as they were, not NaN.
    EXPECT_EQ(kNey.forward(wgs84(), p.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(kNey.inverse(wgs84(), p.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(xy[0][0], 0.25);
    EXPECT_EQ(xy[0][1], 0.5);
  }
}

TEST(NeyRoundTrip, NorthAndSouth) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (Parms p : {conic(10, 60, 75, 1.0, 70), conic(-20, -65, -80, 0.9, -70),
                    conic(0, 45, 45, 1.0, 45), conic(0, -10, 40, 1.0, 20)}) {
      Pairs pts;
      // The 11 by 11 grid stops short of the antimeridian and the poles, since the longitude can't
      // be recovered at the apex.
      for (double dl = -175; dl <= 175; dl += 35)
        for (double lat = -80; lat <= 80; lat += 16)
          pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
      const Pairs in = pts;
      const auto count = static_cast<int32_t>(pts.size());
      Constants k;
      ASSERT_GT(kNey.constfunc(k.c, s, p.v), 0);
      Pairs kept = pts;
      ASSERT_EQ(kNey.forward(s, p.v, count, raw(pts), nullptr, nullptr), count);
      ASSERT_EQ(kNey.forward(s, p.v, count, raw(kept), k.ivals(), k.dvals()), count);
      // Bitwise equality: constants built inside the call and those passed in must lead to the
      // same arithmetic.
      EXPECT_EQ(pts, kept);
      ASSERT_EQ(kNey.inverse(s, p.v, count, raw(pts), nullptr, nullptr), count);
      for (size_t i = 0; i < pts.size(); ++i) {
        // Compared modulo a full turn: central meridian -20 with dl = -175 puts in -195 degrees,
        // which is the same meridian as 165. The tolerance of 1e-9 degree is about 0.1 mm on the
        // ground.
        EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
        EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
      }
    }
  }
}

// Equal parallels at a pole are Stereographic's centred there, shifted so that the latitude of
// origin keeps northing 0.
TEST(NeyPolar, ThroughStereographic) {
  Parms at_pole = conic(15, 90, 90, 0.994, 90);
  Parms stereo = Parms().set(2, 15 * kDeg).set(5, 0.994).set(6, kPi / 2);
  const Point a = forward(kNey, wgs84(), at_pole, 40 * kDeg, 70 * kDeg);
  const Point b = forward(qo_prj_stereographic_vector, wgs84(), stereo, 40 * kDeg, 70 * kDeg);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  Parms shifted = conic(15, 90, 90, 0.994, 60);
  const Point o = forward(kNey, wgs84(), shifted, 15 * kDeg, 60 * kDeg);
  EXPECT_NEAR(o.y, 0.0, 1e-6);
  const Point xy = forward(kNey, wgs84(), shifted, 40 * kDeg, 70 * kDeg);
  // The inverse has to undo the northing shift too; a shift applied in one direction only would
  // show up here.
  const Point g = inverse(kNey, wgs84(), shifted, xy.x, xy.y);
  EXPECT_NEAR(g.x, 40 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, 70 * kDeg, 1e-12);
}

TEST(NeyCompare, ExchangedParallels) {
  const Parms a = conic(3, 60, 75, 1, 70);
  Parms b = conic(3, 75, 60, 1, 70);
  EXPECT_EQ(kNey.compfunc(a.v, b.v), 1);
  // Exchanging the parallels is the one difference allowed. Each of these slots is raised by a
  // single representable step, so a comparison with even a tiny tolerance would fail.
  for (int slot : {0, 1, 2, 5, 6}) {
    Parms c = b;
    c.set(slot, std::nextafter(c.v[slot], 10.0));
    EXPECT_EQ(kNey.compfunc(a.v, c.v), 0) << slot;
  }
}

class NeyValid : public ValidMessages {};

TEST_F(NeyValid, ReportsInOrder) {
  Expect(kNey, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Central_Meridian"},
          {2, "Latitude_Of_Origin"},
          {4, "Standard_Parallel_1/Standard_Parallel_2"}});
  // One standard parallel is enough for a valid result; dropping the last code leaves a single
  // error for the pair and turns the result to 0.
  Expect(kNey, {100001, 100002, 100010, 100021, 100026}, 1, {});
  Expect(kNey, {100001, 100002, 100010, 100021}, 0,
         {{4, "Standard_Parallel_1/Standard_Parallel_2"}});
}

}  // namespace

}  // namespace ney_modified_conic_test

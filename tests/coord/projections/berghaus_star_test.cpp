// Berghaus star: the azimuthal equidistant disc, the arm of each longitude and its tip, the arm
// formulas in their closed form, every arm edge crossed from both sides with the gaps between arms
// refused by the inverse, the aspects and their tolerance, the rotation, round trips over the
// world and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world_test_util.h"

namespace berghaus_star_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kStar = qo_prj_berghaus_star_vector;
const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);

// Central meridian, latitude of origin and rotation in degrees.
Parms star(double lam0, double phi0 = 90, double rot = 0) {
  return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg).set(14, rot * kDeg);
}

// The arm formulas written out: the point at distance rho from the centre on the line through
// the meridian's point of the bounding circle and the arm's tip, unit radius.
Point closed_arm(double dlam, double phi, double lc) {
  const double rho = kPi / 2 - phi;
  const double c = 2 * std::cos(lc) - std::cos(dlam), b = std::sin(dlam) - 2 * std::sin(lc);
  const double d = dlam - lc, e = 5 - 4 * std::cos(d);
  const double s = std::sqrt(rho * rho * e - std::pow(kPi * std::sin(d), 2));
  const double y = (-kPi * b * std::sin(d) - s * c) / e;
  return {(kPi * std::sin(d) + y * b) / c, y};
}

// The hemisphere about the centre is the azimuthal equidistant map: in the polar aspects on
// both surfaces, in oblique aspects on the sphere.
TEST(BerghausStar, CentreHemisphereIsAzimuthalEquidistant) {
  struct Case {
    Sphere s;
    double lam0, phi0;
  };
  const Case cases[] = {{kEarth, 0, 90},    {kEarth, 40, -90}, {wgs84(), -75, 90},
                        {wgs84(), 10, -90}, {kEarth, 20, 35},  {kEarth, -100, -60},
                        {kEarth, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lam0 << " " << c.phi0 << " " << c.s.v[1]);
    const Parms p = star(c.lam0, c.phi0);
    for (double dist : {0.0, 10.0, 45.0, 80.0, 89.9}) {
      for (double az : {0.0, 30.0, 100.0, 180.0, 250.0}) {
        // A point at the great-circle distance dist and azimuth az from the centre.
        const double f0 = c.phi0 * kDeg, dd = dist * kDeg, a = az * kDeg;
        double lat = std::copysign(90 - dist, c.phi0) * kDeg, dl = a - kPi / 2;
        if (std::fabs(c.phi0) != 90) {
          lat = std::asin(std::sin(f0) * std::cos(dd) + std::cos(f0) * std::sin(dd) * std::cos(a));
          dl = std::atan2(std::sin(a) * std::sin(dd) * std::cos(f0),
                          std::cos(dd) - std::sin(f0) * std::sin(lat));
        }
        const double lam = c.lam0 * kDeg + dl;
        const Point b = forward(kStar, c.s, p, lam, lat);
        const Point q = forward(qo_prj_azimuthal_equidistant_vector, c.s, p, lam, lat);
        EXPECT_NEAR(b.x, q.x, 1e-6) << dist << " " << az;
        EXPECT_NEAR(b.y, q.y, 1e-6) << dist << " " << az;
      }
    }
  }
  // On the central meridian the distance from the centre is the meridian arc.
  const Sphere w = wgs84();
  const double quadrant = meridian_arc(w.v[0], w.v[1], kPi / 2);
  for (double lat : {89.0, 45.0, 0.0, -30.0, -89.0}) {
    const Point q = forward(kStar, w, star(12), 12 * kDeg, lat * kDeg);
    EXPECT_NEAR(q.x, 0.0, 1e-9);
    EXPECT_NEAR(q.y, -(quadrant - meridian_arc(w.v[0], w.v[1], lat * kDeg)), 1e-3) << lat;
  }
}

// The pole, the central meridian and the equator from the disc's and the arms' formulas alike.
TEST(BerghausStar, DiscClosedForms) {
  const Parms p = star(30);
  Point q = forward(kStar, kUnit, p, 1.0, kPi / 2);
  EXPECT_EQ(q.x, 0.0);
  EXPECT_EQ(q.y, 0.0);
  for (double lat : {60.0, 0.0, -20.0, -70.0}) {
    q = forward(kStar, kEarth, p, 30 * kDeg, lat * kDeg);
    EXPECT_NEAR(q.x, 0.0, 1e-9);
    EXPECT_NEAR(q.y, -6371000.0 * (kPi / 2 - lat * kDeg), 1e-6) << lat;
  }
  for (double dl : {-180.0, -144.0, -108.0, -51.82729237298775, -36.0, 0.0, 20.0, 36.0, 72.0, 100.0,
                    108.0, 160.0, 180.0}) {
    for (double eps : {1e-14, 0.0, -1e-14}) {
      q = forward(kStar, kUnit, p, (30 + dl) * kDeg, eps);
      EXPECT_NEAR(q.x, kPi / 2 * std::sin(dl * kDeg), 1e-13) << dl << " " << eps;
      EXPECT_NEAR(q.y, -kPi / 2 * std::cos(dl * kDeg), 1e-13) << dl << " " << eps;
    }
  }
}

// The arm of each longitude: its formulas written out agree (away from the meridians where they
// divide by zero), and the south pole goes to the arm's tip.
TEST(BerghausStar, ArmOfEachLongitude) {
  struct Case {
    double dlam, centre;
  };
  const Case cases[] = {{0, 0},       {20, 0},        {36, 0},        {-36, 0},
                        {36.001, 72}, {-36.001, -72}, {60, 72},       {90, 72},
                        {108, 72},    {-108, -72},    {108.001, 144}, {-108.001, -144},
                        {150, 144},   {180, 144},     {-179.9, -144}, {-170, -144}};
  const Parms p = star(0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dlam);
    const double lc = c.centre * kDeg;
    for (double lat : {-1.0, -30.0, -60.0, -89.0}) {
      const Point q = forward(kStar, kUnit, p, c.dlam * kDeg, lat * kDeg);
      const Point e = closed_arm(c.dlam * kDeg, lat * kDeg, lc);
      EXPECT_NEAR(q.x, e.x, 1e-12) << lat;
      EXPECT_NEAR(q.y, e.y, 1e-12) << lat;
      EXPECT_NEAR(std::hypot(q.x, q.y), kPi / 2 - lat * kDeg, 1e-13) << lat;
    }
    const Point tip = forward(kStar, kEarth, p, c.dlam * kDeg, -kPi / 2);
    EXPECT_NEAR(tip.x, 6371000.0 * kPi * std::sin(lc), 1e-6);
    EXPECT_NEAR(tip.y, -6371000.0 * kPi * std::cos(lc), 1e-6);
    const Point back = inverse(kStar, kEarth, p, tip.x, tip.y);
    EXPECT_EQ(back.y, -kPi / 2);
  }
}

// Where the arm's meridian runs parallel to the X axis (C = 0) the point still lies on that line
// (Y = -pi cos 72) at its distance from the centre, continuous from both sides, and goes back.
TEST(BerghausStar, MeridiansParallelToTheXAxis) {
  const double m = 0.9045568943023813;
  const Parms p = star(0);
  for (double s : {1.0, -1.0}) {
    for (double lat : {-10.0, -45.0, -80.0}) {
      const double phi = lat * kDeg, rho = kPi / 2 - phi;
      const Point q = forward(kStar, kUnit, p, s * m, phi);
      const double y = -kPi * std::cos(72 * kDeg);
      EXPECT_NEAR(q.y, y, 1e-12) << lat;
      EXPECT_NEAR(q.x, s * std::sqrt(rho * rho - y * y), 1e-12) << lat;
      for (double e : {-1e-9, -1e-12, 0.0, 1e-12, 1e-9}) {
        const Point n = forward(kStar, kUnit, p, s * (m + e), phi);
        EXPECT_NEAR(n.x, q.x, 1e-8);
        EXPECT_NEAR(n.y, q.y, 1e-8);
      }
      expect_points_back(kStar, kEarth, p,
                         {{s * m, phi}, {s * (m + 1e-12), phi}, {s * (m - 1e-12), phi}});
    }
  }
}

// Every arm edge on several parallels: the meridian on it and those just beside it come back;
// the two arms' edges lie apart on the parallel's circle and every point between them is refused.
TEST(BerghausStar, ArmEdgesFromBothSides) {
  // The edges as longitude differences of the north-polar frame, in degrees.
  const double t = 1e-10;
  for (double lam0 : {0.0, 100.0}) {
    for (double phi0 : {90.0, -90.0}) {
      const Parms p = star(lam0, phi0, phi0 < 0 ? 25.0 : 0.0);
      // The south-polar frame counts the meridians from the antimeridian.
      auto lon = [&](double d) { return (lam0 + (phi0 > 0 ? d : 180 - d)) * kDeg; };
      for (double edge : {-108.0, -36.0, 36.0, 108.0, 180.0}) {
        const double w = lon(edge - t), east = lon(edge == 180 ? t - 180 : edge + t);
        for (double lat : {-1e-6, -5.0, -30.0, -60.0, -85.0}) {
          const double phi = (phi0 > 0 ? 1 : -1) * lat * kDeg;
          SCOPED_TRACE(testing::Message() << lam0 << " " << phi0 << " " << edge << " " << lat);
          expect_points_back(kStar, kEarth, p,
                             {{w, phi}, {lon(edge), phi}, {east, phi}, {lon(-edge), phi}});
          const Point a = forward(kStar, kEarth, p, w, phi);
          const Point b = forward(kStar, kEarth, p, east, phi);
          const double ra = std::hypot(a.x, a.y), rb = std::hypot(b.x, b.y);
          EXPECT_NEAR(ra, rb, 1e-6);
          const double ta = std::atan2(a.y, a.x);
          double tb = std::atan2(b.y, b.x);
          if (tb - ta > kPi) tb -= 2 * kPi;
          if (ta - tb > kPi) tb += 2 * kPi;
          const double gap = ra * std::fabs(tb - ta);
          if (lat > -1e-3) {
            EXPECT_LT(gap, 1.0);  // the arms meet on the bounding circle
            continue;
          }
          EXPECT_GT(gap, 1000.0);
          for (double f : {0.01, 0.25, 0.5, 0.75, 0.99}) {
            const double u = ta + f * (tb - ta);
            expect_refused(kStar, kEarth, p, ra * std::cos(u), ra * std::sin(u));
          }
        }
      }
    }
  }
}

// Off the star: beyond a tip, in the middle of a gap, far away, NaN; a point within rounding of a
// tip or of the bounding circle is on the map.
TEST(BerghausStar, InverseRefusesPointsOffTheStar) {
  const double r = 6371000.0;
  for (double rot : {0.0, 40.0}) {
    const Parms p = star(0, 90, rot);
    const double ct = std::cos(rot * kDeg), st = std::sin(rot * kDeg);
    auto at = [&](double rho, double angle_deg) {
      const double x = rho * std::sin(angle_deg * kDeg), y = -rho * std::cos(angle_deg * kDeg);
      return Point{r * (x * ct - y * st), r * (x * st + y * ct)};
    };
    for (double arm : {0.0, 72.0, 144.0, -72.0, -144.0}) {
      SCOPED_TRACE(arm);
      Point q = at(kPi * 1.001, arm);
      expect_refused(kStar, kEarth, p, q.x, q.y);
      q = at(kPi * (1 + 1e-13), arm);
      EXPECT_EQ(inverse(kStar, kEarth, p, q.x, q.y).y, -kPi / 2);
      for (double rho : {0.6 * kPi, 0.8 * kPi, 0.99 * kPi}) {
        q = at(rho, arm + 36);
        expect_refused(kStar, kEarth, p, q.x, q.y);
        q = at(rho, arm + 30);
        expect_refused(kStar, kEarth, p, q.x, q.y);
      }
    }
    expect_refused(kStar, kEarth, p, 1e9, 0);
    expect_refused(kStar, kEarth, p, NAN, 0);
    expect_refused(kStar, kEarth, p, 0, NAN);
    expect_refused(kStar, kEarth, p, INFINITY, 0);
  }
  // Within 2^-53 of the bounding circle the latitude is exactly 0.
  const Parms p = star(0);
  for (double f : {1.0, 1 + std::ldexp(1.0, -53), 1 - std::ldexp(1.0, -53)}) {
    EXPECT_EQ(inverse(kStar, kUnit, p, 0.0, -kPi / 2 * f).y, 0.0) << f;
    EXPECT_EQ(inverse(kStar, kUnit, p, kPi / 2 * f, 0.0).y, 0.0) << f;
  }
  // The count leaves the refused points out.
  Parms q = star(0);
  double xy[3][2] = {{0.0, 0.0}, {0.5, 0.5}, {3.0, 0.0}};
  EXPECT_EQ(kStar.inverse(kUnit, q.v, 3, xy, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
  EXPECT_EQ(kStar.forward(kUnit, q.v, 3, xy, nullptr, nullptr), 3);
  EXPECT_EQ(kStar.forward(kUnit, q.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kStar.inverse(kUnit, q.v, -1, xy, nullptr, nullptr), 0);
}

// The aspects: within the tolerance of +-90 degrees as +-90; the south-polar map has the south pole
// at the centre and the central meridian pointing up; the oblique centre goes to the origin.
TEST(BerghausStar, Aspects) {
  const double near = kPi / 2 - 1e-15;
  for (double lat : {-60.0, 0.0, 45.0}) {
    for (double dl : {-150.0, 20.0, 70.0}) {
      const double lam = (10 + dl) * kDeg, phi = lat * kDeg;
      Point a = forward(kStar, kEarth, Parms().set(2, 10 * kDeg).set(6, near), lam, phi);
      Point b = forward(kStar, kEarth, star(10), lam, phi);
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      // The south-polar map is the north-polar one of the mirrored world, its meridians counted
      // from the antimeridian.
      a = forward(kStar, kEarth, Parms().set(2, 10 * kDeg).set(6, -near), lam, phi);
      b = forward(kStar, kEarth, star(10), (10 + 180 - dl) * kDeg, -phi);
      EXPECT_NEAR(a.x, b.x, 1e-6);
      EXPECT_NEAR(a.y, b.y, 1e-6);
    }
  }
  EXPECT_NEAR(forward(kStar, kUnit, star(10, -90), 10 * kDeg, 0).y, kPi / 2, 1e-15);
  EXPECT_NEAR(forward(kStar, kUnit, star(10, -90), 100 * kDeg, -kPi / 2).x, 0, 1e-15);
  EXPECT_NEAR(forward(kStar, kUnit, star(10, -90), 100 * kDeg, 0).x, kPi / 2, 1e-15);
  Point c = inverse(kStar, kUnit, star(10), 0, 0);
  EXPECT_EQ(c.x, 10 * kDeg);
  EXPECT_EQ(c.y, kPi / 2);
  c = inverse(kStar, kUnit, star(10, -90), 0, 0);
  EXPECT_EQ(c.x, qo_delta(kPi + 10 * kDeg));
  EXPECT_EQ(c.y, -kPi / 2);
  for (const Sphere &s : {kEarth, wgs84()}) {
    for (double phi0 : {0.0, 35.0, -70.0}) {
      const Point o = forward(kStar, s, star(-40, phi0), -40 * kDeg, phi0 * kDeg);
      EXPECT_NEAR(o.x, 0, 1e-6);
      EXPECT_NEAR(o.y, 0, 1e-6);
      const Point g = inverse(kStar, s, star(-40, phi0), 0, 0);
      EXPECT_NEAR(g.x, -40 * kDeg, 1e-15);
      EXPECT_NEAR(g.y, phi0 * kDeg, 1e-14);
    }
  }
  // The antipode of an oblique centre is the tip of the central arm.
  const Point t = forward(kStar, kUnit, star(20, 30), -160 * kDeg, -30 * kDeg);
  EXPECT_NEAR(t.x, 0, 1e-12);
  EXPECT_NEAR(t.y, -kPi, 1e-12);
}

// The rotation turns the finished map about its centre; one below 2^-48 is applied by the
// forward but not undone by the inverse.
TEST(BerghausStar, Rotation) {
  for (double rot : {30.0, -135.0, 400.0}) {
    for (double lat : {50.0, -40.0}) {
      const Point a = forward(kStar, kEarth, star(5, 90, rot), 60 * kDeg, lat * kDeg);
      const Point b = forward(kStar, kEarth, star(5), 60 * kDeg, lat * kDeg);
      const double r = rot * kDeg;
      EXPECT_NEAR(a.x, b.x * std::cos(r) - b.y * std::sin(r), 1e-6);
      EXPECT_NEAR(a.y, b.x * std::sin(r) + b.y * std::cos(r), 1e-6);
    }
  }
  Parms p = star(0);
  p.set(14, std::ldexp(1.0, -49));
  const Point a = forward(kStar, kEarth, p, 80 * kDeg, -40 * kDeg);
  const Point b = forward(kStar, kEarth, star(0), 80 * kDeg, -40 * kDeg);
  EXPECT_NE(a.x, b.x);
  const Point g = inverse(kStar, kEarth, p, 1e6, -2e6);
  const Point h = inverse(kStar, kEarth, star(0), 1e6, -2e6);
  EXPECT_EQ(g.x, h.x);
  EXPECT_EQ(g.y, h.y);
}

// Forward then inverse over the world, through the poles, the antimeridian, every arm edge and
// both sides of it, in every aspect, on both surfaces, with and without rotation.
TEST(BerghausStar, RoundTripsOverTheWorld) {
  struct Case {
    double lam0, phi0, rot;
  };
  const Case cases[] = {{0, 90, 0}, {-30, 90, 15}, {170, -90, 0},   {45, -90, -100},
                        {0, 0, 0},  {60, 40, 0},   {-120, -75, 30}, {180, 89, 0}};
  for (const Sphere &s : {kEarth, wgs84()}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << c.lam0 << " " << c.phi0 << " " << c.rot << " " << s.v[1]);
      const Parms p = star(c.lam0, c.phi0, c.rot);
      expect_world_back(kStar, s, p);
      Pairs pts;
      for (double lat = -88; lat <= 88; lat += 8) {
        for (double dl = -180; dl <= 180; dl += 12) {
          for (double e : {-1e-7, 0.0, 1e-7}) {
            const double l = std::fmin(180.0, std::fmax(-180.0, dl + e));
            pts.push_back({(c.lam0 + l) * kDeg, lat * kDeg});
          }
        }
      }
      expect_points_back(kStar, s, p, pts);
    }
  }
}

using BerghausStarValid = ValidMessages;

TEST_F(BerghausStarValid, MissingParameters) {
  EXPECT_EQ(kStar.code, 43060);
  EXPECT_STREQ(kStar.name, "Berghaus_Star");
  EXPECT_EQ(kStar.constfunc, nullptr);
  EXPECT_EQ(kStar.compfunc, nullptr);
  EXPECT_EQ(kStar.parmfunc, nullptr);
  Expect(kStar, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "Central_Meridian"},
          {4, "XY_Plane_Rotation"},
          {2, "Latitude_Of_Origin"}});
  Expect(kStar, {100010}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {4, "XY_Plane_Rotation"},
          {2, "Latitude_Of_Origin"}});
  Expect(kStar, {100010, 100039}, 1,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Latitude_Of_Origin"}});
  Expect(kStar, {100001, 100002, 100010, 100021, 100039}, 1, {});
}

}  // namespace

}  // namespace berghaus_star_test

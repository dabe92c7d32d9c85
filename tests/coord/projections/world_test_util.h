// Helpers of the world-map tests: a world grid there and back, the equal-area property by
// numerical differentiation, points off the map that the inverse must refuse, and constants
// that change no result.
#ifndef STGEOM_TESTS_WORLD_TEST_UTIL_H
#define STGEOM_TESTS_WORLD_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>

#include "prj_test_util.h"

namespace prjtest {

inline Parms meridian(double lam0_deg) {
  return Parms().set(2, lam0_deg * kDeg);
}

// A grid from pole to pole, through the central meridian, the antimeridian on both sides and
// next to it, goes there and back within 1e-9 degree (the longitude of a pole is free).
inline void expect_world_back(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm) {
  Pairs pts;
  for (double lat : {-90.0, -89.9, -80.0, -63.0, -45.0, -20.0, -1e-7, 0.0, 1e-7, 10.0, 33.3,
                     60.0, 75.0, 88.0, 89.9, 90.0}) {
    for (double dl : {-180.0, -179.999, -135.0, -60.0, -1e-6, 0.0, 45.0, 120.0, 179.999,
                      180.0}) {
      pts.push_back({parm.v[2] + dl * kDeg, lat * kDeg});
    }
  }
  expect_points_back(p, sphere, parm, pts);
}

// The map keeps areas on the sphere of radius r (the Jacobian of (x, y) over (lambda, phi) is
// r^2 cos phi), checked by central differences at points over the world.
inline void expect_equal_area(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                              double r, double tol = 1e-6) {
  SCOPED_TRACE(p.name);
  const double h = 1e-5;
  for (double lat : {-80.0, -50.0, -12.0, 3.0, 27.0, 61.0, 84.0}) {
    for (double dl : {-170.0, -90.0, -5.0, 35.0, 110.0, 165.0}) {
      const double lam = parm.v[2] + dl * kDeg, phi = lat * kDeg;
      const Point e = forward(p, sphere, parm, lam + h, phi);
      const Point w = forward(p, sphere, parm, lam - h, phi);
      const Point n = forward(p, sphere, parm, lam, phi + h);
      const Point s = forward(p, sphere, parm, lam, phi - h);
      const double det = ((e.x - w.x) * (n.y - s.y) - (e.y - w.y) * (n.x - s.x)) / (4 * h * h);
      EXPECT_NEAR(det / (r * r * std::cos(phi)), 1.0, tol) << lat << " " << dl;
    }
  }
}

// The inverse of (x, y) is refused: NaN in both coordinates.
inline void expect_refused(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                           double x, double y) {
  double xy[1][2] = {{x, y}};
  Parms q = parm;
  p.inverse(sphere, q.v, 1, xy, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]))
      << p.name << " (" << x << ", " << y << ") gave " << xy[0][0] << " " << xy[0][1];
}

// The counts: every point forward, the inverse leaving out a point refused at the easting off_x;
// nothing for a count below 1.
inline void expect_counts(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                          double off_x) {
  SCOPED_TRACE(p.name);
  Parms q = parm;
  double xy[3][2] = {{0.0, 0.0}, {0.5, 0.5}, {0.1, -0.2}};
  EXPECT_EQ(p.forward(sphere, q.v, 3, xy, nullptr, nullptr), 3);
  xy[1][0] = off_x;
  EXPECT_EQ(p.inverse(sphere, q.v, 3, xy, nullptr, nullptr), 2);
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  EXPECT_EQ(p.forward(sphere, q.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(p.inverse(sphere, q.v, -1, xy, nullptr, nullptr), 0);
}

// Points just outside the outline are refused: beyond the edge meridian on several parallels and
// above the poles; points on the outline come back on it.
inline void expect_outline(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm) {
  SCOPED_TRACE(p.name);
  const double lam0 = parm.v[2];
  for (double lat : {-70.0, -30.0, 0.0, 15.0, 50.0, 85.0}) {
    const Point edge = forward(p, sphere, parm, lam0 + kPi, lat * kDeg);
    expect_refused(p, sphere, parm, edge.x * 1.001, edge.y);
    const Point g = inverse(p, sphere, parm, edge.x, edge.y);
    EXPECT_NEAR(std::fabs(qo_delta(g.x - lam0)), kPi, 1e-9) << lat;
    EXPECT_NEAR(g.y, lat * kDeg, 1e-9) << lat;
  }
  for (double s : {1.0, -1.0}) {
    const Point pole = forward(p, sphere, parm, lam0, s * kPi / 2);
    expect_refused(p, sphere, parm, 0.0, pole.y * 1.001);
    EXPECT_NEAR(inverse(p, sphere, parm, 0.0, pole.y).y, s * kPi / 2, 1e-9);
  }
}

// F(phi | 1/2), the elliptic integral of the first kind, by Simpson's rule: independent of the
// engine's elliptic functions.
inline double elliptic_f_half(double phi) {
  const int n = 2000;
  const double h = phi / n;
  double s = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = std::sin(i * h);
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    s += w / std::sqrt(1 - t * t / 2);
  }
  return s * h / 3;
}

// The map is conformal at points over the world about the longitude lam0 (radians): an eastward
// and a northward step of equal length on the ground map to equal perpendicular steps, north to
// the left of east, on the sphere or the ellipsoid {a, e2}.
inline void expect_conformal(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                             double lam0) {
  const double a = sphere[0], e2 = sphere[1], d = 1e-6;
  for (double lat : {-70.0, -25.0, 5.0, 48.0, 80.0}) {
    for (double dl : {-160.0, -70.0, 15.0, 100.0}) {
      const double lam = lam0 + dl * kDeg, phi = lat * kDeg;
      const double wr = std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
      const double n = a / wr, m = a * (1 - e2) / (wr * wr * wr);
      const Point pe = forward(p, sphere, parm, lam + d, phi);
      const Point pw = forward(p, sphere, parm, lam - d, phi);
      const Point pn = forward(p, sphere, parm, lam, phi + d);
      const Point ps = forward(p, sphere, parm, lam, phi - d);
      const double ex = (pe.x - pw.x) / (2 * d * n * std::cos(phi));
      const double ey = (pe.y - pw.y) / (2 * d * n * std::cos(phi));
      const double nx = (pn.x - ps.x) / (2 * d * m), ny = (pn.y - ps.y) / (2 * d * m);
      const double k = std::hypot(ex, ey);
      EXPECT_NEAR(nx / k, -ey / k, 1e-6) << lat << " " << dl;
      EXPECT_NEAR(ny / k, ex / k, 1e-6) << lat << " " << dl;
    }
  }
}

// The scale along the meridian at latitude phi (radians): the distance on the map of a step of
// h radians north (south with h < 0) over its length on the ground.
inline double meridian_scale(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                             double lam, double phi, double h) {
  const double a = sphere[0], e2 = sphere[1];
  const double wr = std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
  const double m = a * (1 - e2) / (wr * wr * wr);
  const Point c = forward(p, sphere, parm, lam, phi);
  const Point q = forward(p, sphere, parm, lam, phi + h);
  return std::hypot(q.x - c.x, q.y - c.y) / (std::fabs(h) * m);
}

// A point goes there and back with the constants c built for parm exactly as without them.
inline void expect_constants_agree(const QO_PRJ_VECTOR &p, const double *sphere,
                                   const Parms &parm, const Constants &c) {
  const Point a = forward(p, sphere, parm, 1.0, -0.6, c.ivals(), c.dvals());
  const Point b = forward(p, sphere, parm, 1.0, -0.6);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  const Point ga = inverse(p, sphere, parm, a.x, a.y, c.ivals(), c.dvals());
  const Point gb = inverse(p, sphere, parm, a.x, a.y);
  EXPECT_EQ(ga.x, gb.x);
  EXPECT_EQ(ga.y, gb.y);
}

}  // namespace prjtest

#endif

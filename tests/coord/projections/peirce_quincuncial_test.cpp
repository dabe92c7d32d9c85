// Peirce quincuncial: the polar map's closed forms along the central meridian (elliptic
// integrals by quadrature), the equator on the inscribed square and the opposite pole at the
// corners, quarter-turn symmetry, conformality and the scale at the centre in every aspect,
// the edges crossed from both sides, points off the outline refused, round trips over the
// world, the aspect and layout rules, the constants and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/projections/qo_prj_quincuncial.h"
#include "world_test_util.h"

namespace peirce_quincuncial_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kPeirce = qo_prj_peirce_quincuncial_vector;
const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);
// K(1/2) = Gamma(1/4)^2 / (4 sqrt pi).
constexpr double kK = 1.8540746773013719;
constexpr double kS = 1.4142135623730951 * kK;  // half the side of the square, in units of g

// Central meridian and latitude of origin in degrees, Option, Scale_Factor.
Parms peirce(double lam0, double phi0, double option = 0, double k0 = 1) {
  return Parms().set(2, lam0 * kDeg).set(6, phi0 * kDeg).set(15, option).set(5, k0);
}

TEST(PeirceQuincuncial, CompleteIntegral) {
  EXPECT_NEAR(elliptic_f_half(kPi / 2), kK, 1e-13);
  Constants c;
  ASSERT_EQ(kPeirce.constfunc(c.c, kUnit, peirce(0, 90).v), 5);
  EXPECT_NEAR(c.dvals()[0], kK, 1e-15);
}

// Polar aspect, square layout, in units of g = R k0: the central meridian from the pole to the
// bottom edge's midpoint is F(arccos p) - K along the y axis, then continues along the bottom
// edge by the imaginary transformation cn(iy | 1/2) = 1 / cn(y | 1/2); the equator is the
// inscribed square; the opposite pole lies at the corner its azimuth selects.
TEST(PeirceQuincuncial, PolarClosedForms) {
  struct Case {
    double dlam, lat, x, y;
  };
  const auto p_of = [](double lat) { return std::tan(kPi / 4 - lat * kDeg / 2); };
  const double h = kS / 2;
  const Case cases[] = {
      {37, 90, 0, 0},
      {0, 60, 0, 1.4142135623730951 * (elliptic_f_half(std::acos(p_of(60))) - kK)},
      {0, 30, 0, 1.4142135623730951 * (elliptic_f_half(std::acos(p_of(30))) - kK)},
      {0, 0, 0, -kS},
      {0, -30, 1.4142135623730951 * elliptic_f_half(std::acos(1 / p_of(-30))), -kS},
      {0, -75, 1.4142135623730951 * elliptic_f_half(std::acos(1 / p_of(-75))), -kS},
      {45, 0, h, -h},
      {90, 0, kS, 0},
      {135, 0, h, h},
      {180, 0, 0, kS},
      {-90, 0, -kS, 0},
      {-45, 0, -h, -h},
      {0, -90, kS, -kS},
      {90, -90, kS, -kS},
      {100, -90, kS, kS},
      {-100, -90, -kS, kS},
      {-10, -90, -kS, -kS},
      {180, -90, kS, kS},
  };
  for (const Sphere &s : {kUnit, kEarth}) {
    const double g = s.v[0] * 0.5;
    for (const Case &c : cases) {
      const Point q = forward(kPeirce, s, peirce(20, 90, 0, 0.5), (20 + c.dlam) * kDeg,
                              c.lat * kDeg);
      // The equator's points on the edges' midpoints are the map's singular points, where the
      // square's position varies with the square root of the sphere's: there the rounding of
      // the point itself (2^-53) leaves 2^-26 of position.
      const double tol = c.lat == 0 && std::fmod(c.dlam, 90) == 0 ? 1e-7 : 1e-11;
      EXPECT_NEAR(q.x / g, c.x, tol) << c.dlam << " " << c.lat;
      EXPECT_NEAR(q.y / g, c.y, tol) << c.dlam << " " << c.lat;
    }
  }
  // The diamond layout turns the square by 45 degrees clockwise: the opposite pole on the
  // central meridian at the bottom vertex, the equator's point there halfway to it.
  const Point b = forward(kPeirce, kUnit, peirce(0, 90, 1), 0, -kPi / 2);
  EXPECT_NEAR(b.x, 0, 1e-12);
  EXPECT_NEAR(b.y, -2 * kK, 1e-12);
  const Point e = forward(kPeirce, kUnit, peirce(0, 90, 1), 0, 0);
  EXPECT_NEAR(e.x, 0, 1e-12);
  EXPECT_NEAR(e.y, -kK, 1e-12);
  // The south-centred map: the south pole at the centre, the north pole through the solver near
  // a corner.
  const Point sp = forward(kPeirce, kUnit, peirce(0, -90), 0.3, -kPi / 2);
  EXPECT_NEAR(sp.x, 0, 1e-15);
  EXPECT_NEAR(sp.y, 0, 1e-15);
  const Point np = forward(kPeirce, kUnit, peirce(0, -90), 0, kPi / 2);
  EXPECT_NEAR(std::fabs(np.x), kS, 1e-7);
  EXPECT_NEAR(std::fabs(np.y), kS, 1e-7);
}

// Each parallel turns by a quarter of the square when the longitude grows by 90 degrees, in
// both hemispheres (the solver lands in the right triangle of each corner).
TEST(PeirceQuincuncial, QuarterTurnSymmetry) {
  const Parms p = peirce(-50, 90);
  for (double lat : {70.0, 20.0, -10.0, -55.0, -89.0}) {
    for (double dl : {7.0, 33.0, 61.0, 80.0}) {
      Point q = forward(kPeirce, kUnit, p, (dl - 50) * kDeg, lat * kDeg);
      for (int k = 1; k < 4; ++k) {
        const Point r = forward(kPeirce, kUnit, p, (dl - 50 + 90 * k) * kDeg, lat * kDeg);
        q = {-q.y, q.x};
        EXPECT_NEAR(r.x, q.x, 1e-10) << lat << " " << dl << " " << k;
        EXPECT_NEAR(r.y, q.y, 1e-10) << lat << " " << dl << " " << k;
      }
    }
  }
}

// Parameter sets of the aspects and layouts, on the sphere and WGS 84.
struct Layout {
  double lam0, phi0, option;
};
const Layout kSetups[] = {{20, 90, 0}, {-100, -90, 1}, {0, 0, 0},     {45, 0, 1},
                         {-30, 40, 0}, {150, -65, 1}, {10, 89, 0}, {0, -3, 0}};

// The hemisphere about the centre fills the inscribed square (or diamond), the other one the
// corners; every point lies within the outline. Angular distances by the haversine on the
// conformal sphere are those of the sphere here.
TEST(PeirceQuincuncial, HemispheresAndOutline) {
  for (const Layout &st : kSetups) {
    SCOPED_TRACE(testing::Message() << st.lam0 << " " << st.phi0 << " " << st.option);
    const Parms p = peirce(st.lam0, st.phi0, st.option);
    for (double lat = -85; lat <= 85; lat += 17) {
      for (double dl = -175; dl <= 175; dl += 25) {
        const double lam = (st.lam0 + dl) * kDeg, phi = lat * kDeg, f0 = st.phi0 * kDeg;
        const double cosc =
            std::sin(f0) * std::sin(phi) + std::cos(f0) * std::cos(phi) * std::cos(dl * kDeg);
        const Point q = forward(kPeirce, kUnit, p, lam, phi);
        // Inner square: |x| + |y| <= S in the square layout, max(|x|, |y|) <= K in the diamond.
        const double inner = st.option == 0 ? (std::fabs(q.x) + std::fabs(q.y)) / kS
                                            : std::fmax(std::fabs(q.x), std::fabs(q.y)) / kK;
        const double outer = st.option == 0 ? std::fmax(std::fabs(q.x), std::fabs(q.y)) / kS
                                            : (std::fabs(q.x) + std::fabs(q.y)) / (2 * kK);
        EXPECT_LE(outer, 1 + 1e-12) << lat << " " << dl;
        if (cosc > 1e-9) {
          EXPECT_LT(inner, 1) << lat << " " << dl;
        }
        if (cosc < -1e-9) {
          EXPECT_GT(inner, 1) << lat << " " << dl;
        }
      }
    }
  }
}

// Conformal everywhere (an eastward and a northward step of equal length on the ground map to
// equal perpendicular steps, north to the left of east), with the scale k0 at the centre, on the
// sphere and the ellipsoid.
TEST(PeirceQuincuncial, ConformalWithScaleAtCentre) {
  const Sphere w = wgs84();
  for (const Sphere &s : {kEarth, w}) {
    const double e2 = s.v[1];
    for (const Layout &st : kSetups) {
      SCOPED_TRACE(testing::Message() << st.lam0 << " " << st.phi0 << " " << e2);
      const Parms p = peirce(st.lam0, st.phi0, st.option, 0.9996);
      expect_conformal(kPeirce, s, p, st.lam0 * kDeg);
      // The scale at the centre: a small step along its meridian (towards the equator from a
      // polar centre).
      const double phi0 = st.phi0 * kDeg, h = 1e-7;
      const bool polar = std::fabs(st.phi0) == 90;
      EXPECT_NEAR(meridian_scale(kPeirce, s, p, st.lam0 * kDeg, phi0,
                                 polar ? -std::copysign(h, phi0) : h),
                  0.9996, 1e-6);
      const Point c = forward(kPeirce, s, p, st.lam0 * kDeg, phi0);
      EXPECT_NEAR(std::hypot(c.x, c.y), 0, 1e-6);
    }
  }
}

// Points on the outline: the two halves of an edge are one cut of the opposite hemisphere, so a
// point on one half comes back from the inverse and the forward either as itself or mirrored
// about the edge's midpoint; next to a cut meridian the two sides land on the two halves.
TEST(PeirceQuincuncial, EdgesFromBothSides) {
  for (const Layout &st : kSetups) {
    SCOPED_TRACE(testing::Message() << st.lam0 << " " << st.phi0 << " " << st.option);
    const Parms p = peirce(st.lam0, st.phi0, st.option);
    const bool square = st.option == 0;
    // The four edges as (midpoint, direction to the corner), in units of K.
    const double r = square ? kS : kK;
    const Point mids[4] = {{0, -r}, {r, 0}, {0, r}, {-r, 0}};
    for (int e = 0; e < 4; ++e) {
      Point m = mids[e], dir = {-m.y / r, m.x / r};
      if (!square) {
        m = {(mids[e].x + mids[e].y), (mids[e].y - mids[e].x)};
        dir = {(dir.x + dir.y), (dir.y - dir.x)};
      }
      for (double t : {0.0, 0.3, -0.3, 0.8, -0.95}) {
        const double bx = m.x + t * dir.x * (square ? kS : kK);
        const double by = m.y + t * dir.y * (square ? kS : kK);
        const Point g = inverse(kPeirce, kUnit, p, bx, by);
        const Point f = forward(kPeirce, kUnit, p, g.x, g.y);
        // The edge's midpoint is a singular point (see the polar closed forms).
        const double tol = t == 0 ? 1e-7 : 1e-9;
        const bool same = std::hypot(f.x - bx, f.y - by) < tol;
        const bool mirrored = std::hypot(f.x - (2 * m.x - bx), f.y - (2 * m.y - by)) < tol;
        EXPECT_TRUE(same || mirrored) << e << " " << t << ": " << f.x << " " << f.y;
        if (t == 0) {
          EXPECT_TRUE(same);
        }
      }
    }
  }
  // The polar map's cuts are the meridians 0, 90, 180 and -90 degrees away in the southern
  // hemisphere: just east and just west of one, a point lands on the two halves of an edge.
  const Parms p = peirce(0, 90);
  struct Cut {
    double dlam;
    Point mid;  // the edge's midpoint, on the equator
  };
  for (const Cut &cut : {Cut{0, {0, -kS}}, Cut{90, {kS, 0}}, Cut{180, {0, kS}},
                         Cut{-90, {-kS, 0}}}) {
    for (double lat : {-20.0, -70.0}) {
      const Point east = forward(kPeirce, kUnit, p, cut.dlam * kDeg + 1e-12, lat * kDeg);
      const Point west = forward(kPeirce, kUnit, p, cut.dlam * kDeg - 1e-12, lat * kDeg);
      EXPECT_NEAR(std::fmax(std::fabs(east.x), std::fabs(east.y)), kS, 1e-9);
      EXPECT_NEAR(std::fmax(std::fabs(west.x), std::fabs(west.y)), kS, 1e-9);
      // Mirror images about the edge's midpoint.
      const Point mid = cut.mid;
      EXPECT_NEAR(east.x + west.x, 2 * mid.x, 1e-9) << cut.dlam << " " << lat;
      EXPECT_NEAR(east.y + west.y, 2 * mid.y, 1e-9) << cut.dlam << " " << lat;
      EXPECT_GT(std::hypot(east.x - west.x, east.y - west.y), 0.1);
      for (const Point &q : {east, west}) {
        const Point g = inverse(kPeirce, kUnit, p, q.x, q.y);
        EXPECT_NEAR(qo_delta(g.x - cut.dlam * kDeg), 0, 1e-9);
        EXPECT_NEAR(g.y, lat * kDeg, 1e-9);
      }
    }
  }
}

// Points beyond the outline are refused and not counted; points on it are accepted.
TEST(PeirceQuincuncial, OffTheMapRefused) {
  const Parms sq = peirce(10, 90), di = peirce(10, 90, 1);
  for (const Point &q : {Point{kS * 1.001, 0}, Point{0, -kS * 1.001}, Point{-kS * 1.001, kS},
                         Point{kS * 3, kS * 3}, Point{INFINITY, 0}, Point{NAN, 0}}) {
    expect_refused(kPeirce, kUnit, sq, q.x, q.y);
  }
  for (const Point &q : {Point{2 * kK * 1.001, 0}, Point{0, -2 * kK * 1.001},
                         Point{kK * 1.001, kK * 1.001}, Point{kS, kS}}) {
    expect_refused(kPeirce, kUnit, di, q.x, q.y);
  }
  // The corners are the south pole; a point within the outline tolerance beyond is accepted.
  for (const Point &q : {Point{kS, kS}, Point{-kS, kS * (1 + 1e-12)}, Point{kS, -kS}}) {
    EXPECT_NEAR(inverse(kPeirce, kUnit, sq, q.x, q.y).y, -kPi / 2, 1e-7) << q.x << " " << q.y;
  }
  EXPECT_NEAR(inverse(kPeirce, kUnit, di, 0, -2 * kK).y, -kPi / 2, 1e-7);
  expect_counts(kPeirce, kUnit, sq, 5 * kK);
  // The inverse of the centre is the centre, in every aspect.
  for (const Layout &st : kSetups) {
    const Point c = inverse(kPeirce, wgs84(), peirce(st.lam0, st.phi0, st.option), 0, 0);
    EXPECT_NEAR(c.y, st.phi0 * kDeg, 1e-12);
    if (std::fabs(st.phi0) != 90) {
      EXPECT_NEAR(c.x, st.lam0 * kDeg, 1e-12);
    }
  }
}

// A world grid there and back within 1e-9 degree in every aspect and layout, on the sphere and
// the ellipsoid.
TEST(PeirceQuincuncial, WorldRoundTrip) {
  for (const Sphere &s : {kEarth, wgs84()}) {
    for (const Layout &st : kSetups) {
      SCOPED_TRACE(testing::Message() << st.lam0 << " " << st.phi0 << " " << st.option);
      expect_world_back(kPeirce, s, peirce(st.lam0, st.phi0, st.option, 0.99));
    }
  }
}

// The aspect follows the latitude of origin by the stated tolerances, and Option by its integer
// part after adding 0.001.
TEST(PeirceQuincuncial, AspectAndLayoutRules) {
  const auto same = [](const Parms &a, const Parms &b, const double *s) {
    for (double lat : {-80.0, -10.0, 35.0}) {
      const Point p = forward(kPeirce, s, a, 1.0, lat * kDeg);
      const Point q = forward(kPeirce, s, b, 1.0, lat * kDeg);
      EXPECT_EQ(p.x, q.x) << lat;
      EXPECT_EQ(p.y, q.y) << lat;
    }
  };
  const Sphere w = wgs84();
  same(peirce(0, 0), Parms(peirce(0, 0)).set(6, std::ldexp(1.0, -49)), w);
  same(peirce(0, 90), Parms(peirce(0, 90)).set(6, kPi / 2 - 1e-15), w);
  same(peirce(0, 90, 1), peirce(0, 90, 0.9995), kUnit);
  same(peirce(0, 90, 0), peirce(0, 90, -0.5), kUnit);
  same(peirce(0, 90, 1), peirce(0, 90, 7), kUnit);
  // Just beyond the tolerances the oblique formulas take over, continuously: the centre moves
  // by 6 metres.
  for (double phi0 : {std::ldexp(1.0, -40), kPi / 2 - 1e-6, -kPi / 2 + 1e-6}) {
    const Parms a = Parms(peirce(0, 0)).set(6, phi0);
    const Parms b = Parms(peirce(0, 0)).set(6, std::round(phi0 / (kPi / 2)) * (kPi / 2));
    for (double lat : {-40.0, 0.0, 50.0}) {
      const Point p = forward(kPeirce, w, a, 0.7, lat * kDeg);
      const Point q = forward(kPeirce, w, b, 0.7, lat * kDeg);
      EXPECT_NEAR(p.x, q.x, 20) << phi0 << " " << lat;
      EXPECT_NEAR(p.y, q.y, 20) << phi0 << " " << lat;
    }
  }
}

// The constants' layout, the radius of the conformal sphere by aspect, and the same results with
// and without them.
TEST(PeirceQuincuncial, Constants) {
  const Sphere w = wgs84();
  const double a = w.v[0], e2 = w.v[1], e = std::sqrt(e2);
  struct Case {
    double phi0;
    int h;
    double rc;
  };
  const double chi40 = 2 * std::atan(std::tan(kPi / 4 + 20 * kDeg) *
                                     std::pow((1 - e * std::sin(40 * kDeg)) /
                                                  (1 + e * std::sin(40 * kDeg)),
                                              e / 2)) -
                       kPi / 2;
  const Case cases[] = {
      {0, 1, a},
      {90, 1, a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e))},
      {-90, -1, a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e))},
      {-40, -1, a * std::cos(40 * kDeg) /
                    (std::sqrt(1 - e2 * std::pow(std::sin(40 * kDeg), 2)) * std::cos(chi40))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.phi0);
    Constants k;
    const Parms p = peirce(5, c.phi0, 0, 0.5);
    ASSERT_EQ(kPeirce.constfunc(k.c, w, Parms(p).v), 23);
    EXPECT_EQ(k.ivals()[0], 3);
    EXPECT_EQ(k.ivals()[1], 23);
    EXPECT_EQ(k.ivals()[2], c.h);
    EXPECT_NEAR(k.dvals()[QO_PEIRCE_G], 0.5 * c.rc, 1e-6);
    const double chi0 = k.dvals()[QO_PEIRCE_CHI0];
    if (c.phi0 == -40) {
      EXPECT_NEAR(chi0, -chi40, 1e-14);
    }
    EXPECT_EQ(k.dvals()[QO_PEIRCE_COS_CHI0], std::cos(chi0));
    EXPECT_EQ(k.dvals()[QO_PEIRCE_SIN_CHI0], std::sin(chi0));
    expect_constants_agree(kPeirce, w, p, k);
  }
  Constants k;
  ASSERT_EQ(kPeirce.constfunc(k.c, kUnit, peirce(0, 30).v), 5);
  EXPECT_EQ(k.dvals()[QO_PEIRCE_CHI0], 30 * kDeg);
  EXPECT_EQ(k.dvals()[QO_PEIRCE_G], 1.0);
  EXPECT_EQ(k.ivals()[1], 5);
  expect_constants_agree(kPeirce, kUnit, peirce(0, 30), k);
}

using PeirceQuincuncialValid = ValidMessages;

TEST_F(PeirceQuincuncialValid, MissingParameters) {
  EXPECT_EQ(kPeirce.code, 43086);
  EXPECT_STREQ(kPeirce.name, "Peirce_Quincuncial");
  EXPECT_EQ(kPeirce.compfunc, nullptr);
  EXPECT_EQ(kPeirce.parmfunc, nullptr);
  EXPECT_EQ(qo_projlist_from_code(43086), &kPeirce);
  Expect(kPeirce, {}, 0,
         {{2, "False_Easting"},
          {2, "False_Northing"},
          {2, "Scale_Factor"},
          {2, "Option"},
          {4, "Central_Meridian"},
          {4, "Latitude_Of_Origin"}});
  Expect(kPeirce, {100010, 100021}, 1,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Scale_Factor"}, {2, "Option"}});
  Expect(kPeirce, {100001, 100002, 100003, 100036, 100010}, 0, {{4, "Latitude_Of_Origin"}});
}

}  // namespace

}  // namespace peirce_quincuncial_test

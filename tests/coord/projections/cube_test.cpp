// Cube: closed forms of the band and the polar faces, the layout each Option chooses, the polar
// faces joining the band without a break, every face boundary crossed from both sides, points
// off the faces refused by the inverse, round trips over the world and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "world_test_util.h"

namespace cube_test {

namespace {

using namespace prjtest;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);
const QO_PRJ_VECTOR &kCube = qo_prj_cube_vector;
constexpr double kQ = kPi / 4;  // a quarter of a half turn

Parms cube(double lam0_deg, double option) {
  return meridian(lam0_deg).set(15, option);
}

double column_centre(int k) {
  return k * kPi / 2 - 3 * kQ;
}

// Points of the unit sphere against their closed forms: the band is equirectangular, a polar
// face puts the parallel at angular distance c from its pole on a square of half-size c.
TEST(Cube, ClosedForms) {
  struct Case {
    double option, lam0, dlam, phi, x, y;
  };
  const double c30 = kPi / 6;  // the distance of 60 degrees from the pole
  const Case cases[] = {
      {0, 0, kQ, kQ, kQ, kQ},                      // 45 N belongs to the band
      {0, 20, -kQ, -kQ, -kQ, -kQ},                 // and 45 S
      {0, 0, 3.0, 0.2, 3.0, 0.2},                  // band
      {9, 0, 1.0, kPi / 2, kQ, kPi / 2},           // north pole at the centre of column 2's face
      {9, 0, 1.0, -kPi / 2, -kQ, -kPi / 2},        // south pole at the centre of column 1's face
      {902, 0, 1.0, -kPi / 2, -kQ, -kPi / 2},      // the south pole as the whole map's centre
      {901, 0, 1.0, kPi / 2, -3 * kQ, kPi / 2},    // the north pole as the whole map's centre
      {0, 0, -3 * kQ, kPi / 3, -3 * kQ, kPi / 3},  // on column 0's meridian, north
      {0, 0, -3 * kQ, -kPi / 3, -3 * kQ, -kPi / 3},
      {10, 0, kQ, kPi / 3, kQ, kPi / 3},  // column 2's meridian on its own faces
      {10, 0, kQ, -kPi / 3, kQ, -kPi / 3},
      {5, 0, -kQ, kPi / 3, -kQ, kPi / 3},  // column 1
      {5, 0, -kQ, -kPi / 3, -kQ, -kPi / 3},
      {15, 0, 3 * kQ, kPi / 3, 3 * kQ, kPi / 3},  // column 3
      {15, 0, 3 * kQ, -kPi / 3, 3 * kQ, -kPi / 3},
      // The opposite meridian lies beyond the pole on the face: column 2's meridian on the face
      // above column 0 is c above its centre.
      {0, 0, kQ, kPi / 3, -3 * kQ, kPi / 2 + c30},
      {0, 0, -kQ, kPi / 3, -3 * kQ + c30, kPi / 2},     // column 1's meridian: to the east
      {0, 0, 3 * kQ, kPi / 3, -3 * kQ - c30, kPi / 2},  // column 3's: to the west
      // A corner of the square: the meridian between two columns.
      {10, 0, 0, kPi / 3, kQ - c30, kPi / 2 - c30},
      {10, 0, kPi, -kPi / 3, kQ + c30, -kPi / 2 - c30},
      // Just above 45 N at 45 E with the north face on column 0: its far side.
      {0, 0, kQ, kQ + 1e-12, -3 * kQ, 3 * kQ},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.dlam << " " << c.phi);
    const Parms p = cube(c.lam0, c.option);
    const Point q = forward(kCube, kUnit, p, c.lam0 * kDeg + c.dlam, c.phi);
    EXPECT_NEAR(q.x, c.x, 1e-11);
    EXPECT_NEAR(q.y, c.y, 1e-11);
    const Point e = forward(kCube, kEarth, p, c.lam0 * kDeg + c.dlam, c.phi);
    EXPECT_NEAR(e.x, 6371000.0 * c.x, 1e-4);
    EXPECT_NEAR(e.y, 6371000.0 * c.y, 1e-4);
  }
}

// The Option: its integer part after adding 0.001; negative and NaN count as 0, values above 15
// as 15 but for 901 and 902. Told by where the poles land.
TEST(Cube, OptionChoosesTheLayout) {
  struct Case {
    double option;
    int north, south;  // columns of the polar faces; -1 for the whole-sphere layouts
    double nx, ny, sx, sy;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {6, 1, 2, 0, 0, 0, 0},
      {15, 3, 3, 0, 0, 0, 0},
      {9, 2, 1, 0, 0, 0, 0},
      {5.9995, 1, 2, 0, 0, 0, 0},
      {16, 3, 3, 0, 0, 0, 0},
      {900, 3, 3, 0, 0, 0, 0},
      {903, 3, 3, 0, 0, 0, 0},
      {1e300, 3, 3, 0, 0, 0, 0},
      {-3, 0, 0, 0, 0, 0, 0},
      {-0.5, 0, 0, 0, 0, 0, 0},
      {NAN, 0, 0, 0, 0, 0, 0},
      {3.9995, 1, 0, 0, 0, 0, 0},
      {901.0004, -1, -1, -3 * kQ, kPi / 2, 0, 0},
      {902, -1, -1, 0, 0, -kQ, -kPi / 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    const Parms p = cube(0, c.option);
    const Point n = forward(kCube, kUnit, p, 0.4, kPi / 2);
    const Point s = forward(kCube, kUnit, p, 0.4, -kPi / 2);
    if (c.north >= 0) {
      EXPECT_NEAR(n.x, column_centre(c.north), 1e-15);
      EXPECT_NEAR(n.y, kPi / 2, 1e-15);
      EXPECT_NEAR(s.x, column_centre(c.south), 1e-15);
      EXPECT_NEAR(s.y, -kPi / 2, 1e-15);
    } else if (c.nx != 0) {
      EXPECT_NEAR(n.x, c.nx, 1e-15);
      EXPECT_NEAR(n.y, c.ny, 1e-15);
    } else {
      EXPECT_NEAR(s.x, c.sx, 1e-15);
      EXPECT_NEAR(s.y, c.sy, 1e-15);
    }
  }
}

// The side of each polar face that faces the equator meets its column's edge of the band
// without a break, in every layout and hemisphere; the inverse is continuous across it.
TEST(Cube, FacesJoinTheBand) {
  for (int option = 0; option < 16; ++option) {
    for (double s : {1.0, -1.0}) {
      const int k = s > 0 ? option / 4 : option % 4;
      SCOPED_TRACE(testing::Message() << option << " " << s);
      const Parms p = cube(0, option);
      for (double f : {0.0, 1e-9, 0.2, 0.5, 0.8, 1 - 1e-9, 1.0}) {
        const double dlam = qo_delta(k * kPi / 2 - kPi + f * kPi / 2);
        const Point band = forward(kCube, kUnit, p, dlam, s * kQ);
        const Point cap = forward(kCube, kUnit, p, dlam, s * (kQ + 1e-12));
        EXPECT_NEAR(cap.x, band.x, 1e-11) << f;
        EXPECT_NEAR(cap.y, band.y, 1e-11) << f;
        for (double dv : {-1e-12, 0.0, 1e-12}) {
          const Point g = inverse(kCube, kUnit, p, band.x, band.y + s * dv);
          EXPECT_NEAR(qo_delta(g.x - dlam), 0.0, 1e-11) << f << " " << dv;
          EXPECT_NEAR(g.y, s * kQ + s * dv, 1e-11) << f << " " << dv;
        }
      }
    }
  }
}

// Inside a polar face every meridian between quadrants (0, +-90, 180) and around the pole is
// crossed from both sides: the points there and back, and the two sides next to each other.
TEST(Cube, QuadrantBoundariesFromBothSides) {
  const double eps = 1e-9 * kDeg;
  for (double option : {0.0, 6.0, 9.0, 15.0, 901.0, 902.0}) {
    for (double lam0 : {0.0, -100.0}) {
      SCOPED_TRACE(testing::Message() << option << " " << lam0);
      const Parms p = cube(lam0, option);
      for (double lat : {-88.0, -60.0, -45.5, 45.5, 60.0, 88.0}) {
        for (double edge : {-90.0, 0.0, 90.0, 180.0}) {
          const double lam = (lam0 + edge) * kDeg, phi = lat * kDeg;
          expect_points_back(kCube, kEarth, p, {{lam - eps, phi}, {lam, phi}, {lam + eps, phi}});
          const Point w = forward(kCube, kUnit, p, lam - 1e-12, phi);
          const Point e = forward(kCube, kUnit, p, lam + 1e-12, phi);
          EXPECT_NEAR(w.x, e.x, 1e-11) << lat << " " << edge;
          EXPECT_NEAR(w.y, e.y, 1e-11) << lat << " " << edge;
        }
      }
    }
  }
}

TEST(Cube, RoundTripsOverTheWorld) {
  for (double option = 0; option < 16; ++option) {
    for (double lam0 : {0.0, -30.0, 170.0}) {
      SCOPED_TRACE(testing::Message() << option << " " << lam0);
      const Parms p = cube(lam0, option);
      expect_world_back(kCube, kEarth, p);
      Pairs pts;
      for (double lat = -90; lat <= 90; lat += 5) {
        for (double dl = -180; dl <= 180; dl += 7.5) {
          pts.push_back({(lam0 + dl) * kDeg, lat * kDeg});
        }
      }
      expect_points_back(kCube, kEarth, p, pts);
    }
  }
  // The whole sphere on one face: all but the opposite pole, which lies on the outline.
  for (double option : {901.0, 902.0}) {
    for (double lam0 : {0.0, 170.0}) {
      SCOPED_TRACE(testing::Message() << option << " " << lam0);
      const double far = option == 901 ? -90 : 90;
      Pairs pts;
      for (double lat = -89.9; lat <= 89.9; lat += 4.99) {
        for (double dl :
             {-180.0, -179.999, -135.0, -60.0, -1e-6, 0.0, 45.0, 120.0, 179.999, 180.0}) {
          pts.push_back({(lam0 + dl) * kDeg, lat * kDeg});
        }
      }
      for (double dl = -180; dl <= 180; dl += 30) {
        pts.push_back({(lam0 + dl) * kDeg, -far * kDeg});
        pts.push_back({(lam0 + dl) * kDeg, (far - (far > 0 ? 1e-3 : -1e-3)) * kDeg});
      }
      expect_points_back(kCube, kEarth, cube(lam0, option), pts);
    }
  }
}

// The pole of a face comes back with the longitude pi whatever the central meridian.
TEST(Cube, PoleHasLongitudePi) {
  struct Case {
    double option, x, y, lat;
  };
  const Case cases[] = {{9, kQ, kPi / 2, kPi / 2},
                        {9, -kQ, -kPi / 2, -kPi / 2},
                        {0, -3 * kQ, kPi / 2, kPi / 2},
                        {901, -3 * kQ, kPi / 2, kPi / 2},
                        {902, -kQ, -kPi / 2, -kPi / 2}};
  for (const Case &c : cases) {
    for (double lam0 : {0.0, 0.3, -2.0}) {
      Parms p = Parms().set(2, lam0).set(15, c.option);
      const Point g = inverse(kCube, kUnit, p, c.x, c.y);
      EXPECT_EQ(g.y, c.lat) << c.option;
      EXPECT_NEAR(std::fabs(g.x), kPi, 1e-15) << c.option << " " << lam0;
    }
  }
}

// The opposite pole of the whole-sphere layouts lies on the outline of the square of half-size
// pi about the centre, at a place that depends on the longitude.
TEST(Cube, WholeSphereOutline) {
  const Parms p = cube(0, 901);
  Point prev{0, 0};
  for (double dl = -180; dl <= 180; dl += 15) {
    const Point q = forward(kCube, kUnit, p, dl * kDeg, -kPi / 2);
    const double du = q.x + 3 * kQ, dv = q.y - kPi / 2;
    EXPECT_NEAR(std::fmax(std::fabs(du), std::fabs(dv)), kPi, 1e-14) << dl;
    if (dl > -180) {
      EXPECT_GT(std::hypot(q.x - prev.x, q.y - prev.y), 0.1) << dl;
    }
    prev = q;
  }
  // Inside the square, and beside it refused.
  for (double option : {901.0, 902.0}) {
    SCOPED_TRACE(option);
    const Parms o = cube(0, option);
    const double cx = option == 901 ? -3 * kQ : -kQ, cy = option == 901 ? kPi / 2 : -kPi / 2;
    const double s = option == 901 ? 1.0 : -1.0;
    EXPECT_NEAR(inverse(kCube, kUnit, o, cx + kPi - 3e-7, cy).y, s * (3e-7 - kPi / 2), 1e-15);
    expect_refused(kCube, kUnit, o, cx + kPi - 1e-7, cy);
    expect_refused(kCube, kUnit, o, cx - kPi + 1e-7, cy);
    expect_refused(kCube, kUnit, o, cx + kPi + 1.0, cy);
    expect_refused(kCube, kUnit, o, cx, cy + kPi + 1e-6);
    expect_refused(kCube, kUnit, o, cx, cy - kPi - 1e-6);
    expect_refused(kCube, kUnit, o, cx, cy + 10.0);
    const Point edge = inverse(kCube, kUnit, o, cx, cy + kPi);
    EXPECT_NEAR(edge.y, -s * kPi / 2, 1e-15);
  }
}

// The inverse refuses a point off the faces: in a polar row outside the column of its face,
// beyond the outer side of a polar face, and beyond either end of the band; points on the edges
// and within rounding of them come back on them.
TEST(Cube, InverseRefusesPointsOffTheFaces) {
  for (int option : {0, 6, 9, 15}) {
    SCOPED_TRACE(option);
    const Parms p = cube(0, option);
    for (double s : {1.0, -1.0}) {
      const int k = s > 0 ? option / 4 : option % 4;
      const double left = k * kPi / 2 - kPi, right = left + kPi / 2;
      for (double v : {kQ + 1e-9, 0.5 * kPi, 3 * kQ}) {
        for (double u : {left, right, left * (1 + 1e-16), right + 1e-16}) {
          const Point g = inverse(kCube, kUnit, p, u, s * v);
          EXPECT_FALSE(std::isnan(g.x) || std::isnan(g.y)) << u << " " << v;
        }
        expect_refused(kCube, kUnit, p, left - 1e-9, s * v);
        expect_refused(kCube, kUnit, p, right + 1e-9, s * v);
        for (int other = 0; other < 4; ++other) {
          if (other != k) expect_refused(kCube, kUnit, p, column_centre(other), s * v);
        }
      }
      // The outer side of the face is its pole's opposite meridian at 45 degrees.
      const Point side = inverse(kCube, kUnit, p, column_centre(k), s * 3 * kQ);
      EXPECT_NEAR(side.y, s * kQ, 1e-15);
      EXPECT_NEAR(inverse(kCube, kUnit, p, column_centre(k), s * 3 * kQ * (1 + 1e-16)).y, s * kQ,
                  1e-15);
      expect_refused(kCube, kUnit, p, column_centre(k), s * (3 * kQ + 1e-9));
      expect_refused(kCube, kUnit, p, column_centre(k), s * 3.0);
    }
    // The band ends at the antimeridian.
    for (double s : {1.0, -1.0}) {
      const Point g = inverse(kCube, kUnit, p, s * kPi * (1 + std::ldexp(1.0, -50)), 0.1);
      EXPECT_EQ(g.x, s * kPi);
      EXPECT_EQ(g.y, 0.1);
      expect_refused(kCube, kUnit, p, s * 1.5 * kPi, 0.1);
      expect_refused(kCube, kUnit, p, s * (kPi + 1e-9), kQ);
    }
    expect_refused(kCube, kUnit, p, NAN, 0.0);
    expect_refused(kCube, kUnit, p, 0.0, NAN);
    expect_refused(kCube, kUnit, p, INFINITY, 0.0);
    expect_refused(kCube, kUnit, p, 0.0, -INFINITY);
  }
  // Outside column 0 in the north row of Option 0.
  expect_refused(kCube, kEarth, cube(0, 0), 0.0, 0.6 * kPi * 6371000.0);
}

// The count: every point forward, the refused ones left out by the inverse.
TEST(Cube, Counts) {
  for (double option : {0.0, 901.0}) expect_counts(kCube, kUnit, cube(0, option), 10.0);
  Parms p = cube(0, 0);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kCube.forward(nullptr, p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kCube.inverse(kUnit, nullptr, 1, xy, nullptr, nullptr), 0);
}

using CubeValid = ValidMessages;

TEST_F(CubeValid, MissingParameters) {
  EXPECT_EQ(kCube.code, 43055);
  EXPECT_STREQ(kCube.name, "Cube");
  EXPECT_EQ(kCube.constfunc, nullptr);
  EXPECT_EQ(kCube.compfunc, nullptr);
  EXPECT_EQ(kCube.parmfunc, nullptr);
  Expect(kCube, {}, 0,
         {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Option"}, {4, "Central_Meridian"}});
  Expect(kCube, {100010}, 1, {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Option"}});
  Expect(kCube, {100001, 100002, 100010, 100036}, 1, {});
}

}  // namespace

}  // namespace cube_test

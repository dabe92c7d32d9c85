// Fuller: face centres and icosahedron vertices against the net, the poles, round trips over the
// world, every face edge crossed from both sides (joined where the net joins the faces), the
// cut faces and the single-face Options, points off the net refused, counts and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "coord/core/math/qo_vecgeom.h"
#include "coord/projections/qo_prj_fuller.h"
#include "world_test_util.h"

namespace fuller_test {

namespace {

using namespace prjtest;
using namespace qo_fuller_net;

const Sphere kUnit(1.0, 0.0);
const Sphere kEarth(6371000.0, 0.0);
const QO_PRJ_VECTOR &kFuller = qo_prj_fuller_vector;

Parms option(double o) {
  return Parms().set(15, o);
}

// Where each face's centre lies in the net (units of the radius); the cut faces 6 and 17 have
// theirs on the cut, so either of their two pieces may hold it.
struct Shift {
  double x, y;
};
constexpr Shift kShift[24] = {
    {0, 0},         {-kH25, kR35}, {-kH15, kR25},  {-kH05, kR35},  {kH25, kR25},   {kH45, kR25},
    {kH55, -kR05},  {-kH35, kR05}, {-kH25, -kR05}, {-kH15, kR05},  {-kH05, -kR05}, {kH05, kR05},
    {kH15, -kR05},  {kH25, kR05},  {kH35, -kR05},  {kH45, kR05},   {-kH35, -kR35}, {-kH25, -kR25},
    {-kH05, -kR25}, {kH15, -kR25}, {kH25, -kR35},  {-kH45, -kR25}, {-kH15, -kR35}, {-kH45, -kR05},
};

// The twelve vertices of the icosahedron (degrees, rounded to 1e-6).
constexpr double kIcoVertex[12][2] = {
    {10.536199, 64.7},       {-5.245391, 2.300882},
    {58.157706, 10.447345},  {122.3, 39.1},
    {-143.47849, 50.103202}, {-67.132327, 23.717925},
    {36.52151, -50.103202},  {112.867673, -23.717925},
    {174.754609, -2.300882}, {-121.842294, -10.447345},
    {-57.7, -39.1},          {-169.463801, -64.7},
};

double dist(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

// The facet of the whole net (1 to 22, 23 read as 17) holding (u, v), 0 for none.
int facet_at(double u, double v) {
  for (int f = 1; f <= kNetFacets; ++f) {
    const double *p = kVertex[kFacet[f][0]], *q = kVertex[kFacet[f][1]], *r = kVertex[kFacet[f][2]];
    if (qo_is_point_in_triangle(p[0], p[1], q[0], q[1], r[0], r[1], u, v)) return f;
  }
  return 0;
}

bool in_facet(int f, double u, double v) {
  const double *p = kVertex[kFacet[f][0]], *q = kVertex[kFacet[f][1]], *r = kVertex[kFacet[f][2]];
  return qo_is_point_in_triangle(p[0], p[1], q[0], q[1], r[0], r[1], u, v) != 0;
}

// How many corners of facet f lie on facet g (inside or within 1e-12 of its edges).
int corners_on(int f, int g) {
  int n = 0;
  for (int i : kFacet[f]) {
    const double px = kVertex[i][0], py = kVertex[i][1];
    bool on = in_facet(g, px, py);
    for (int e = 0; e < 3 && !on; ++e) {
      const double *a = kVertex[kFacet[g][e]], *b = kVertex[kFacet[g][(e + 1) % 3]];
      const double dx = b[0] - a[0], dy = b[1] - a[1];
      const double t =
          std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      on = dist(px, py, a[0] + t * dx, a[1] + t * dy) < 1e-12;
    }
    n += on;
  }
  return n;
}

struct V3 {
  double x, y, z;
};
V3 vec(double lam, double phi) {
  return {std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
}
V3 unit(V3 v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}
V3 add(V3 a, V3 b, double s = 1.0) {
  return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
}
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
std::array<double, 2> lonlat(V3 v) {
  return {std::atan2(v.y, v.x), std::atan2(v.z, std::hypot(v.x, v.y))};
}

// A face centre goes to its place in the net and back, on the unit sphere and the Earth.
TEST(Fuller, FaceCentresAtTheirShifts) {
  for (int f = 1; f <= 20; ++f) {
    SCOPED_TRACE(f);
    for (double a : {1.0, 6371000.0}) {
      const Sphere s(a, 0.0);
      const Point p = forward(kFuller, s, Parms(), kCentre[f][0], kCentre[f][1]);
      const Shift &home = kShift[f];
      const Shift &other = kShift[f == 6 ? 21 : f == 17 ? 22 : f];
      const double d = std::fmin(dist(p.x, p.y, home.x * a, home.y * a),
                                 dist(p.x, p.y, other.x * a, other.y * a));
      EXPECT_LT(d, 1e-12 * a);
      const Point g = inverse(kFuller, s, Parms(), p.x, p.y);
      EXPECT_NEAR(g.x, kCentre[f][0], 1e-12);
      EXPECT_NEAR(g.y, kCentre[f][1], 1e-12);
    }
  }
  // The published value of face 10's centre.
  const Point p = forward(kFuller, kUnit, Parms(), kCentre[10][0], kCentre[10][1]);
  EXPECT_NEAR(p.x, -0.2767871794485226, 1e-14);
  EXPECT_NEAR(p.y, -0.15980315256284178, 1e-14);
}

// Every vertex of the icosahedron lands on a vertex of the net, and every corner of the net's
// triangles (but the points where it cuts faces 6 and 17) comes back to one of the twelve.
TEST(Fuller, IcosahedronVerticesOnNetVertices) {
  for (const auto &v : kIcoVertex) {
    SCOPED_TRACE(testing::Message() << v[0] << " " << v[1]);
    const Point p = forward(kFuller, kUnit, Parms(), v[0] * kDeg, v[1] * kDeg);
    double best = 1e9;
    for (int k = 1; k <= 26; ++k)
      best = std::fmin(best, dist(p.x, p.y, kVertex[k][0], kVertex[k][1]));
    EXPECT_LT(best, 1e-7);
  }
  for (int k = 1; k <= 26; ++k) {
    if (k == 18 || k == 19 || k == 20 || k == 21) continue;
    SCOPED_TRACE(k);
    const Point g = inverse(kFuller, kUnit, Parms(), kVertex[k][0], kVertex[k][1]);
    double best = 1e9;
    for (const auto &v : kIcoVertex) {
      const double dlam = std::fabs(qo_delta(g.x - v[0] * kDeg));
      best = std::fmin(best, std::hypot(dlam * std::cos(g.y), g.y - v[1] * kDeg));
    }
    EXPECT_LT(best, 2e-6 * kDeg);
  }
}

// The poles lie inside the inscribed circles of faces 10 and 15; back with the longitude pi.
TEST(Fuller, Poles) {
  for (double s : {1.0, -1.0}) {
    const Point p = forward(kFuller, kEarth, Parms(), 0.3, s * kPi / 2);
    EXPECT_NEAR(p.x / 6371000.0, s > 0 ? -0.163955 : 2.603917, 2e-6);
    EXPECT_NEAR(p.y / 6371000.0, s * 0.049105, 2e-6);
    const Point g = inverse(kFuller, kEarth, Parms(), p.x, p.y);
    EXPECT_EQ(g.x, kPi);
    EXPECT_NEAR(g.y, s * kPi / 2, 1e-12);
  }
}

TEST(Fuller, RoundTripsOverTheWorld) {
  Pairs pts;
  for (double lat = -90; lat <= 90; lat += 7.5) {
    for (double lon = -180; lon <= 180; lon += 11.25) pts.push_back({lon * kDeg, lat * kDeg});
  }
  for (const auto &v : kIcoVertex) pts.push_back({v[0] * kDeg, v[1] * kDeg});
  expect_points_back(kFuller, kEarth, Parms(), pts);
  expect_world_back(kFuller, kUnit, Parms());
}

// Points of every facet of the net, near its corners and edges too, go to the globe and back to
// the same place: the pieces of the cut faces included.
TEST(Fuller, NetPointsThereAndBack) {
  const double weights[][3] = {{1.0 / 3, 1.0 / 3, 1.0 / 3},
                               {0.98, 0.01, 0.01},
                               {0.5, 0.5 - 1e-9, 1e-9},
                               {1e-9, 0.3, 0.7 - 1e-9},
                               {0.2, 1e-7, 0.8 - 1e-7}};
  for (int f = 1; f <= kNetFacets; ++f) {
    for (const auto &w : weights) {
      const double *p = kVertex[kFacet[f][0]], *q = kVertex[kFacet[f][1]],
                   *r = kVertex[kFacet[f][2]];
      const double u = w[0] * p[0] + w[1] * q[0] + w[2] * r[0];
      const double v = w[0] * p[1] + w[1] * q[1] + w[2] * r[1];
      const Point g = inverse(kFuller, kEarth, Parms(), u * 6371000.0, v * 6371000.0);
      const Point back = forward(kFuller, kEarth, Parms(), g.x, g.y);
      EXPECT_NEAR(back.x / 6371000.0, u, 1e-10) << f << " " << w[1] << " " << w[2];
      EXPECT_NEAR(back.y / 6371000.0, v, 1e-10) << f << " " << w[1] << " " << w[2];
    }
  }
}

// Each of the 30 edges, at several places along it, from both faces: each side goes there and
// back, lands in a facet of its own face, and the two sides meet in the net exactly where the
// net joins the two faces' triangles along an edge.
TEST(Fuller, EdgesCrossedFromBothSides) {
  int edges = 0, joined = 0, cut = 0;
  for (int fa = 1; fa <= 20; ++fa) {
    for (int fb = fa + 1; fb <= 20; ++fb) {
      const V3 ca = vec(kCentre[fa][0], kCentre[fa][1]), cb = vec(kCentre[fb][0], kCentre[fb][1]);
      if (!(dot(ca, cb) > std::cos(0.75))) continue;  // adjacent centres are 0.7297 apart
      ++edges;
      const V3 mid = unit(add(ca, cb)), along = unit(cross(ca, cb));
      const V3 across = unit(add(ca, cb, -1.0));
      for (double t : {-0.45, -0.1, 0.2, 0.5}) {
        SCOPED_TRACE(testing::Message() << fa << "|" << fb << " at " << t);
        const V3 on = add({mid.x * std::cos(t), mid.y * std::cos(t), mid.z * std::cos(t)}, along,
                          std::sin(t));
        Pairs sides = {lonlat(unit(add(on, across, 1e-7))), lonlat(unit(add(on, across, -1e-7))),
                       lonlat(on)};
        expect_points_back(kFuller, kUnit, Parms(), sides);
        const Point pa = forward(kFuller, kUnit, Parms(), sides[0][0], sides[0][1]);
        const Point pb = forward(kFuller, kUnit, Parms(), sides[1][0], sides[1][1]);
        const int facet_a = facet_at(pa.x, pa.y), facet_b = facet_at(pb.x, pb.y);
        ASSERT_NE(facet_a, 0);
        ASSERT_NE(facet_b, 0);
        auto face_of = [](int facet) {
          return facet == 21 ? 6 : facet == 22 || facet == 23 ? 17 : facet;
        };
        EXPECT_EQ(face_of(facet_a), fa);
        EXPECT_EQ(face_of(facet_b), fb);
        // The net joins the two facets along an edge when two corners of one lie on the other.
        const int shared = std::max(corners_on(facet_a, facet_b), corners_on(facet_b, facet_a));
        const double gap = dist(pa.x, pa.y, pb.x, pb.y);
        if (shared == 2) {
          EXPECT_LT(gap, 1e-6);
          ++joined;
        } else {
          EXPECT_GT(gap, 1e-3);
          ++cut;
        }
      }
    }
  }
  EXPECT_EQ(edges, 30);
  EXPECT_GT(joined, 0);
  EXPECT_GT(cut, 0);
}

// Points off the net are refused: far away, in the notches between triangles, beyond an outer
// edge by more than the tolerance; a point just beyond an outer edge is still taken.
TEST(Fuller, InverseRefusesPointsOffTheNet) {
  const double a = 6378137.0;
  const Sphere s(a, 0.0);
  const Parms p;
  for (const Shift &q : {Shift{0.0, 2.0}, Shift{3.2, 0.0}, Shift{kH15, kR35}, Shift{kH05, kR25},
                         Shift{kH35, kR35}, Shift{-kH45, kR35}, Shift{kH45, -kR35}}) {
    expect_refused(kFuller, s, p, q.x * a, q.y * a);
  }
  // Above the top edge of facet 2 (between vertices 1 and 2 at y = 4.5 r).
  const double top = kR45 * a;
  const Point g = inverse(kFuller, s, p, -kH25 * a, top + 1e-6);
  const Point g0 = inverse(kFuller, s, p, -kH25 * a, top);
  EXPECT_NEAR(g.y, g0.y, 1e-9);
  expect_refused(kFuller, s, p, -kH25 * a, top + 1e-3 * a);
  expect_refused(kFuller, kUnit, p, std::nan(""), 0.0);
  expect_refused(kFuller, kUnit, p, INFINITY, 0.0);
}

// Face 6 is cut in two halves, face 17 in two thirds and a third; the single-face Options lay
// out the whole face at one placement, and their layouts hold only the facets of the face's
// piece. A point goes back through its Option where it lands in the layout, else is refused.
TEST(Fuller, CutFacesAndTheirOptions) {
  struct Case {
    int facet;      // where the point is taken from in the whole net
    double option;  // and the Option that forwards it
    int expected;   // the facet that then holds it; 0: off the layout, refused by the inverse
  };
  auto centroid = [](int f) {
    double u = 0, v = 0;
    for (int i : kFacet[f]) {
      u += kVertex[i][0] / 3;
      v += kVertex[i][1] / 3;
    }
    return Shift{u, v};
  };
  const Case cases[] = {
      {6, 0, 6},     {21, 0, 21},   {6, 6, 24},    {21, 6, 24},  {6, 106, 6},
      {21, 106, 0},  {21, 206, 21}, {6, 206, 0},   {17, 0, 17},  {23, 0, 23},
      {22, 0, 22},   {22, 17, 25},  {17, 17, 25},  {23, 17, 25}, {17, 117, 17},
      {23, 117, 23}, {22, 117, 0},  {22, 217, 22}, {17, 217, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.facet << " option " << c.option);
    const Shift q = centroid(c.facet);
    const Point g = inverse(kFuller, kUnit, Parms(), q.x, q.y);
    const Point p = forward(kFuller, kUnit, option(c.option), g.x, g.y);
    if (c.expected == 0) {
      expect_refused(kFuller, kUnit, option(c.option), p.x, p.y);
      continue;
    }
    EXPECT_TRUE(in_facet(c.expected, p.x, p.y)) << p.x << " " << p.y;
    const Point back = inverse(kFuller, kUnit, option(c.option), p.x, p.y);
    EXPECT_NEAR(back.x, g.x, 1e-12);
    EXPECT_NEAR(back.y, g.y, 1e-12);
  }
  // The Options' own refusals: facet 24 under 106, facet 6 under 6; facets 24 and 25 have no
  // placement under the other single-face Options (25 only where 17 and 23 do not cover it).
  const Shift in24 = centroid(24), in6 = centroid(6);
  const Shift in25 = {(kVertex[23][0] + kVertex[14][0] + kVertex[20][0]) / 3,
                      (kVertex[23][1] + kVertex[14][1] + kVertex[20][1]) / 3};
  expect_refused(kFuller, kUnit, option(106), in24.x, in24.y);
  expect_refused(kFuller, kUnit, option(6), in6.x, in6.y);
  expect_refused(kFuller, kUnit, option(3), in24.x, in24.y);
  expect_refused(kFuller, kUnit, option(3), in25.x, in25.y);
}

// Under a single-face Option every point goes through that face unless it lies inside another
// face's inscribed circle; the Option value is read as its integer part after adding 0.001.
TEST(Fuller, SingleFaceOptions) {
  // Inside face 4's inscribed circle: face 4 whatever the Option.
  const double lam4 = kCentre[4][0] + 0.2, phi4 = kCentre[4][1];
  const Point whole = forward(kFuller, kUnit, Parms(), lam4, phi4);
  const Point five = forward(kFuller, kUnit, option(5), lam4, phi4);
  EXPECT_EQ(whole.x, five.x);
  EXPECT_EQ(whole.y, five.y);
  // On face 4 near a vertex it shares with face 5, outside its inscribed circle: through face 5
  // under Option 5, just beyond facet 5.
  const V3 c4 = vec(kCentre[4][0], kCentre[4][1]), c5 = vec(kCentre[5][0], kCentre[5][1]);
  const V3 mid = unit(add(c4, c5)), along = unit(cross(c4, c5));
  const V3 on = unit(add(mid, along, std::tan(0.4)));
  const auto near5 = lonlat(unit(add(on, unit(add(c4, c5, -1.0)), 0.02)));
  const Point p0 = forward(kFuller, kUnit, Parms(), near5[0], near5[1]);
  const Point p5 = forward(kFuller, kUnit, option(5), near5[0], near5[1]);
  EXPECT_TRUE(in_facet(4, p0.x, p0.y));
  EXPECT_FALSE(in_facet(5, p5.x, p5.y));
  EXPECT_LT(dist(p5.x, p5.y, kShift[5].x, kShift[5].y), 2.4 * kR05 * 2);
  // Points of face 5 go there and back under Option 5.
  Pairs pts;
  for (double d : {-0.3, 0.0, 0.25}) pts.push_back({kCentre[5][0] + d, kCentre[5][1] - d / 2});
  expect_points_back(kFuller, kUnit, option(5), pts);

  struct OptionCase {
    double value, same_as;
  };
  const OptionCase options[] = {{2.9995, 3},   {117.4, 117}, {21, 0},    {105, 0},
                                {-1, 0},       {300, 0},     {1e300, 0}, {std::nan(""), 0},
                                {19.9991, 20}, {0.9995, 1}};
  const auto far = lonlat(on);
  const Point p3 = forward(kFuller, kUnit, option(3), far[0], far[1]);
  const Point pw = forward(kFuller, kUnit, Parms(), far[0], far[1]);
  EXPECT_GT(dist(p3.x, p3.y, pw.x, pw.y), 0.1);  // the Option matters at this point
  for (const OptionCase &c : options) {
    SCOPED_TRACE(c.value);
    const Point got = forward(kFuller, kUnit, option(c.value), far[0], far[1]);
    const Point want = forward(kFuller, kUnit, option(c.same_as), far[0], far[1]);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
  }
}

TEST(Fuller, Counts) {
  expect_counts(kFuller, kUnit, Parms(), 10.0);
  Parms p;
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(kFuller.forward(nullptr, p.v, 1, xy, nullptr, nullptr), 0);
  EXPECT_EQ(kFuller.inverse(kUnit, nullptr, 1, xy, nullptr, nullptr), 0);
}

using FullerValid = ValidMessages;

TEST_F(FullerValid, MissingParametersOnlyWarn) {
  EXPECT_EQ(kFuller.code, 43052);
  EXPECT_STREQ(kFuller.name, "Fuller");
  EXPECT_EQ(kFuller.constfunc, nullptr);
  EXPECT_EQ(kFuller.compfunc, nullptr);
  EXPECT_EQ(kFuller.parmfunc, nullptr);
  Expect(kFuller, {}, 1, {{2, "False_Easting"}, {2, "False_Northing"}, {2, "Option"}});
  Expect(kFuller, {100001, 100002, 100036}, 1, {});
}

}  // namespace

}  // namespace fuller_test

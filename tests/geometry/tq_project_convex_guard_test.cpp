/* Guard of the rings a move builds: convex rings of every size (triangles to 64 sides, the
 * benchmark's octagons), ellipses squashed until segments far apart share boxes, rings with
 * collinear runs, one dent, a spike or a repeated point, clockwise rings, with and without z and
 * m, on fine and coarse grids. Each ring is built as the move builds one part (the plain ring
 * builder where it answers, else the polygon builder) and moved between longitudes and latitudes
 * and web Mercator; every status and result must keep the checksum recorded. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_convex_guard_test {

namespace {

using namespace project_test;

struct Ring {
  Pts xy;
  std::vector<double> z, m;
};

// Ring k about (cx, cy) with radius r (in the grid's coordinates): its kind by k.
Ring Generate(test_rng::SplitMix &rng, int k, double cx, double cy, double r) {
  Ring c;
  const int sides = 3 + static_cast<int>(rng.In(0, 62));
  const double turn = rng.In(0, 2 * M_PI);
  int n = sides;
  double squash = 1;
  switch (k % 10) {
    case 0:  // the benchmark's octagon
    case 1:
      n = 8;
      break;
    case 2:  // squashed until far segments share boxes
      squash = std::pow(10.0, -rng.In(1, 7));
      break;
    case 3:  // a triangle or a square
      n = 3 + k % 2;
      break;
    default:
      break;
  }
  const bool clockwise = k % 11 == 5;
  for (int j = 0; j < n; ++j) {
    const double a = turn + 2 * M_PI * (clockwise ? n - j : j) / n;
    c.xy.push_back({cx + r * std::cos(a), cy + squash * r * std::sin(a)});
  }
  if (k % 10 == 4 && n > 4) c.xy[2] = {(c.xy[1].x + c.xy[3].x) / 2, (c.xy[1].y + c.xy[3].y) / 2};
  if (k % 10 == 5 && n > 4) c.xy[2] = {(3 * c.xy[2].x + cx) / 4, (3 * c.xy[2].y + cy) / 4};
  if (k % 10 == 6 && n > 4) c.xy.insert(c.xy.begin() + 2, c.xy[1]);  // a spike
  if (k % 10 == 7) c.xy.insert(c.xy.begin() + 1, c.xy[1]);            // a repeated point
  c.xy.push_back(c.xy.front());
  if (k % 6 == 1) {
    for (size_t i = 0; i < c.xy.size(); ++i)
      c.z.push_back(i + 1 < c.xy.size() ? std::round(rng.In(0, 1e5)) / 1e3 : c.z[0]);
  }
  if (k % 7 == 3) {
    for (size_t i = 0; i < c.xy.size(); ++i) c.m.push_back(std::round(rng.In(0, 1e6)) / 1e3);
  }
  return c;
}

// The ring built as the move builds one area part: 0 and the shape, or the builder's status.
int BuildAsMoved(const Ring &c, const TqCoordRef *ref, ShapePtr *out) {
  *out = Empty(ref);
  const auto n = static_cast<int32_t>(c.xy.size());
  const double *z = c.z.empty() ? nullptr : c.z.data();
  const double *m = c.m.empty() ? nullptr : c.m.data();
  if (tq_project::BuildPlainRing(n, c.xy.data(), z, m, out->get())) return 0;
  return TqShapeGeneratePolygon(n, 1, nullptr, c.xy.data(), z, m, out->get());
}

struct Grid {
  const char *name;
  int code;
  double false_xy, units;
  // Where the rings lie, and their sizes (10^lo to 10^hi).
  double x0, x1, y0, y1, lo, hi;
};

struct Outcome {
  int built = 0, moved = 0;
  uint64_t digest = 0;
};

Outcome MoveRings(const Grid &g, const TqCoordRef *other, uint64_t seed, int cases) {
  RefPtr ref = SystemRef(g.code, g.false_xy, g.false_xy, g.units);
  test_rng::SplitMix rng{seed};
  test_digest::Fnv d;
  Outcome o;
  for (int k = 0; k < cases; ++k) {
    const double cx = rng.In(g.x0, g.x1), cy = rng.In(g.y0, g.y1);
    const double r = std::pow(10.0, rng.In(g.lo, g.hi));
    const Ring c = Generate(rng, k, cx, cy, r);
    ShapePtr s;
    const int status = BuildAsMoved(c, ref.get(), &s);
    d.Mix(static_cast<uint64_t>(k));
    d.Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    ++o.built;
    MixShape(&d, s.get());
    d.Mix(static_cast<uint64_t>(s->capacity));
    if (s->num_points == 0) continue;
    ShapePtr out = Empty(other);
    const int moved = TqShapeChangeCoordRefEx(s.get(), other, nullptr, 0, out.get());
    d.Mix(static_cast<uint64_t>(moved));
    if (moved != 0) continue;
    ++o.moved;
    MixShape(&d, out.get());
  }
  o.digest = d.h;
  return o;
}

}  // namespace

TEST(ProjectConvexGuard, BuiltAndMovedRingsKeepTheirBytes) {
  RefPtr ll = SystemRef(4326, -400, -400, 1e9);
  RefPtr merc = SystemRef(3857, -20037700, -30241100, 1e4);
  const Grid grids[] = {
      {"4326 fine", 4326, -400, 1e9, -170, 170, -80, 80, -5, 0},
      {"4326 coarse", 4326, -400, 1e4, -170, 170, -80, 80, -3, 0},
      {"4326 intermediate", 4326, -1081, 4e12, -170, 170, -80, 80, -8, -1},
      {"3857 fine", 3857, -3e7, 1e4, -1.5e7, 1.5e7, -1.5e7, 1.5e7, 0, 5},
      {"3857 coarse", 3857, -3e7, 1, -1.5e7, 1.5e7, -1.5e7, 1.5e7, 0.5, 4},
  };
  struct Expected {
    int built, moved;
    uint64_t digest;
  };
  const Expected expected[] = {
      {1428, 1428, 10657466270160722151ull},  // 4326 fine
      {1342, 1342, 18202550522849386903ull},  // 4326 coarse
      {1442, 1404, 1004450907379019932ull},   // 4326 intermediate
      {1414, 1413, 13648182416158548498ull},  // 3857 fine
      {1331, 1331, 4950371884808360936ull},   // 3857 coarse
  };
  static_assert(std::size(expected) == std::size(grids));
  uint64_t seed = 8080;
  for (size_t i = 0; i < std::size(grids); ++i) {
    const Grid &g = grids[i];
    const Outcome o = MoveRings(g, g.code == 4326 ? merc.get() : ll.get(), ++seed, 1500);
    EXPECT_EQ(o.built, expected[i].built) << g.name;
    EXPECT_EQ(o.moved, expected[i].moved) << g.name;
    EXPECT_EQ(o.digest, expected[i].digest)
        << g.name << ": {" << o.built << ", " << o.moved << ", " << o.digest << "ull}";
  }
}

}  // namespace tq_project_convex_guard_test

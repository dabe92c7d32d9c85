/* Guard of the roads of verification's pair search on area union results: the walk over chains
 * clipped to the common part of their envelopes against the whole chains walked and against the
 * segment search, on every step of a left fold of overlapping circles, on the same results with
 * a vertex moved (crossings, rings touching at vertices and along edges), on shapes whose holes
 * of different parts meet (where the first fault met decides the status), and on lines, with and
 * without z. Every road must give the same status and leave the same shape; a fault planted in
 * the clipping must show. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_union_pair_roads_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Points = std::vector<TqSimpleIntPoint>;

using namespace tqs_test::bench_plane;

// The roads of TqsVerifySetPairRoad: picked by the shape, as before clipping, whole chains,
// clipped chains, and clipped chains with the planted fault.
constexpr int kRoads[] = {0, 1, 2, 3};
constexpr int kFaulty = 4;

struct RoadScope {
  explicit RoadScope(int road) { TqsVerifySetPairRoad(road); }
  ~RoadScope() { TqsVerifySetPairRoad(0); }
};

struct Input {
  int16_t entity;
  Points points;
  std::vector<int64_t> z;
};

struct Outcome {
  int status;
  ShapePtr shape;
};

Outcome VerifyOn(const Input &in, int road) {
  RoadScope scope(road);
  Outcome out{0, MakeShape(in.entity, in.points, kUnits, in.z, {}, kFalse, kFalse)};
  out.status = TqsShapeVerify(out.shape.get());
  return out;
}

// Whether two outcomes agree in status and in everything verification sets on the shape.
bool Same(const Outcome &a, const Outcome &b) {
  const TqShape *s = a.shape.get(), *t = b.shape.get();
  if (a.status != b.status || s->num_points != t->num_points || s->entity != t->entity ||
      s->flags != t->flags || std::memcmp(&s->area, &t->area, sizeof s->area) != 0 ||
      std::memcmp(&s->length, &t->length, sizeof s->length) != 0 ||
      std::memcmp(&s->envelope, &t->envelope, sizeof s->envelope) != 0)
    return false;
  if (s->num_points > 0 &&
      std::memcmp(s->points, t->points, sizeof(TqSimpleIntPoint) * s->num_points) != 0)
    return false;
  if ((s->z == nullptr) != (t->z == nullptr)) return false;
  return s->z == nullptr || s->num_points == 0 ||
         std::memcmp(s->z, t->z, sizeof(int64_t) * s->num_points) == 0;
}

// Checks every road against the road of before on the input; answers whether the planted fault
// changed the outcome.
bool ExpectRoadsAgree(const Input &in, const std::string &what) {
  const Outcome want = VerifyOn(in, 1);
  for (int road : kRoads) {
    const Outcome got = VerifyOn(in, road);
    EXPECT_TRUE(Same(got, want)) << what << ", road " << road << ": status " << got.status
                                 << " against " << want.status;
  }
  return !Same(VerifyOn(in, kFaulty), want);
}

ShapePtr Unite(TqShape *a, TqShape *b) {
  ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
  EXPECT_EQ(TqShapeUnion(a, b, r.get()), 0);
  return r;
}

Points PointsOf(const TqShape *s) { return Points(s->points, s->points + s->num_points); }

bool IsSeparator(const TqSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// The input with vertex k moved by (dx, dy).
Input Moved(const Input &in, size_t k, int64_t dx, int64_t dy) {
  Input out = in;
  out.points[k] = {in.points[k].x + dx, in.points[k].y + dy};
  return out;
}

// The input with vertex k moved onto vertex `onto`, which makes rings touch at a vertex or run
// along each other.
Input MovedOnto(const Input &in, size_t k, size_t onto) {
  return Moved(in, k, in.points[onto].x - in.points[k].x, in.points[onto].y - in.points[k].y);
}

// The vertices that may move: those that start or close no ring (so that each ring stays
// closed), neighbour no separator and are none.
std::vector<size_t> Movable(const Points &pts) {
  Points sorted = pts;
  std::sort(sorted.begin(), sorted.end(), [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  std::vector<size_t> out;
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    if (IsSeparator(pts[i]) || IsSeparator(pts[i - 1]) || IsSeparator(pts[i + 1])) continue;
    const auto range = std::equal_range(
        sorted.begin(), sorted.end(), pts[i],
        [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
          return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
    if (range.second - range.first == 1) out.push_back(i);
  }
  return out;
}

// Every step of a left fold of circles, each result as written and then with a vertex moved
// a little, moved far, and moved onto another vertex of the result.
TEST(UnionPairRoadsGuard, FoldOfCirclesAndDamagedResults) {
  Rng rng{23};
  std::vector<ShapePtr> values;
  for (int i = 0; i < 160; ++i) {
    const double x = rng.Next() * 220, y = rng.Next() * 220, r = 12 + 10 * rng.Next();
    values.push_back(Circle(x, y, r, 24 + static_cast<int>(rng.Next() * 96)));
  }
  ShapePtr acc = std::move(values[0]);
  int caught = 0, cases = 0, faults = 0;
  for (size_t k = 1; k < values.size(); ++k) {
    acc = Unite(acc.get(), values[k].get());
    const Input clean{acc->entity, PointsOf(acc.get()), {}};
    const std::string step = "step " + std::to_string(k);
    caught += ExpectRoadsAgree(clean, step) ? 1 : 0;
    ++cases;
    const std::vector<size_t> movable = Movable(clean.points);
    ASSERT_FALSE(movable.empty());
    auto pick = [&] { return movable[static_cast<size_t>(rng.Next() * movable.size())]; };
    for (int d = 0; d < 3; ++d) {
      const size_t v = pick();
      Input damaged;
      if (d == 2) {
        damaged = MovedOnto(clean, v, pick());
      } else {
        const double reach = d == 0 ? 0.5 : 15.0;
        damaged = Moved(clean, v, Grid(reach * (2 * rng.Next() - 1)) - Grid(0),
                        Grid(reach * (2 * rng.Next() - 1)) - Grid(0));
      }
      const bool differs = ExpectRoadsAgree(damaged, step + ", damage " + std::to_string(d));
      caught += differs ? 1 : 0;
      faults += VerifyOn(damaged, 1).status != 0 ? 1 : 0;
      ++cases;
    }
  }
  // The damage must reach the faults the search finds, and the planted fault must show.
  EXPECT_GT(faults, cases / 8) << faults << " of " << cases;
  EXPECT_GT(caught, 0) << "the planted fault went unnoticed in " << cases << " cases";
}

// An island in a lake: a part of a shell and a hole, and inside the hole a second part of a
// shell and a hole, all circles, with a vertex of the inner hole moved onto one of the outer hole
// (the holes of two parts then touch, and the island's shell is crossed) and another vertex moved
// onto any vertex. Which fault the walk meets first decides the status (holes of two parts that
// touch, or a crossing): clipping must keep the order in which the walk meets the pairs.
TEST(UnionPairRoadsGuard, HolesOfTwoPartsMeeting) {
  Rng rng{5};
  auto ring = [](double cx, double cy, double r, int n, bool hole) {
    Points pts;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * (hole ? n - k : k) / n;
      pts.push_back({Grid(cx + r * std::cos(a)), Grid(cy + r * std::sin(a))});
    }
    pts.push_back(pts.front());
    return pts;
  };
  auto count = [&] { return 8 + static_cast<int>(rng.Next() * 60); };
  int caught = 0;
  std::vector<int> statuses;
  for (int c = 0; c < 200; ++c) {
    const double ix = 4 * rng.Next() - 2, iy = 4 * rng.Next() - 2;
    const std::vector<Points> rings = {ring(0, 0, 40, count(), false),
                                       ring(0, 0, 34, count(), true),
                                       ring(ix, iy, 28, count(), false),
                                       ring(ix, iy, 20, count(), true)};
    Points pts;
    size_t starts[4];
    for (size_t r = 0; r < 4; ++r) {
      if (r == 2) pts.push_back(tqs_test::kSep);
      starts[r] = pts.size();
      pts.insert(pts.end(), rings[r].begin(), rings[r].end());
    }
    auto inner = [&](size_t r) {  // a vertex of ring r that neither starts nor closes it
      return starts[r] + 1 + static_cast<size_t>(rng.Next() * (rings[r].size() - 2));
    };
    const Input lake{TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, pts, {}};
    Input in = MovedOnto(lake, inner(3), inner(1));
    const size_t r = static_cast<size_t>(rng.Next() * 4);
    in = MovedOnto(in, inner(r), inner(static_cast<size_t>(rng.Next() * 4)));
    caught += ExpectRoadsAgree(in, "case " + std::to_string(c)) ? 1 : 0;
    statuses.push_back(VerifyOn(in, 1).status);
  }
  // Both faults must decide some cases.
  EXPECT_GT(std::count(statuses.begin(), statuses.end(), TQS_ERR_PARTS_OVERLAP), 10);
  EXPECT_GT(std::count(statuses.begin(), statuses.end(), TQS_ERR_SELF_CROSSING), 10);
  EXPECT_GT(caught, 0);
}

// Lines of many parts: spirals and arcs that cross themselves or each other, or touch at their
// ends, in the plane and with z (where z can part segments that meet in x and y).
TEST(UnionPairRoadsGuard, Lines) {
  Rng rng{31};
  int caught = 0, statuses = 0;
  for (int c = 0; c < 200; ++c) {
    Input in{TQ_ENTITY_SIMPLE_LINE, {}, {}};
    const bool with_z = c % 2 == 1;
    const int parts = 1 + static_cast<int>(rng.Next() * 3);
    for (int p = 0; p < parts; ++p) {
      if (p > 0) {
        in.points.push_back(tqs_test::kSep);
        if (with_z) in.z.push_back(0);
      }
      const double cx = rng.Next() * 40, cy = rng.Next() * 40, r = 5 + 20 * rng.Next();
      const double turns = 0.3 + 1.2 * rng.Next(), shrink = rng.Next() < 0.5 ? 0.0 : 0.3;
      const int n = 8 + static_cast<int>(rng.Next() * 80);
      for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, a = 2 * M_PI * turns * t;
        const double rr = r * (1 - shrink * t);
        in.points.push_back({Grid(cx + rr * std::cos(a)), Grid(cy + rr * std::sin(a))});
        if (with_z) in.z.push_back(static_cast<int64_t>(k % 7) * 1000);
      }
    }
    if (parts > 1) in.entity |= TQ_ENTITY_MULTIPART;
    caught += ExpectRoadsAgree(in, "line " + std::to_string(c)) ? 1 : 0;
    statuses += VerifyOn(in, 1).status != 0 ? 1 : 0;
  }
  EXPECT_GT(statuses, 20);
  EXPECT_GT(caught, 0);
}

}  // namespace

}  // namespace tqs_union_pair_roads_guard_test

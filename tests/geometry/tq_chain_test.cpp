/* Segment chaining: loose segments in any order and direction, with gaps and duplicates, indexed
 * into linked records and walked into rings and paths. */
#include "geometry/tq_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/shape/relate/tqs_shape_maker.h"

namespace tq_chain_test {

namespace {

using P = TqSimpleIntPoint;

struct Seg {
  P a, b;
};

// Records with room for every segment's two directions, the segments packed at the start.
std::vector<TqLinkedSegment> Records(const std::vector<Seg> &segs) {
  std::vector<TqLinkedSegment> recs(2 * segs.size() + 1);
  std::vector<int64_t> packed;
  for (const Seg &s : segs) packed.insert(packed.end(), {s.a.x, s.a.y, s.b.x, s.b.y});
  std::memcpy(static_cast<void *>(recs.data()), packed.data(), packed.size() * 8);
  return recs;
}

struct Found {
  std::vector<P> points;
  double area;
};

int Keep(void *data, const P *points, int32_t count, double area) {
  static_cast<std::vector<Found> *>(data)->push_back(Found{{points, points + count}, area});
  return 0;
}

int Stop(void *, const P *, int32_t, double) {
  return 77;
}

std::vector<Found> Chain(const std::vector<Seg> &segs, int mode, int drop_shared, int *indexed) {
  std::vector<TqLinkedSegment> recs = Records(segs);
  *indexed = TqsMLIndex(recs.data(), static_cast<int32_t>(segs.size()), mode == 1, drop_shared);
  std::vector<Found> out;
  if (*indexed > 0) {
    EXPECT_GE(TqsMConnect(recs.data(), *indexed, mode, Keep, &out), 0);
  }
  return out;
}

TEST(Chain, SquareInAnyOrderAndDirection) {
  const P a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
  const std::vector<std::vector<Seg>> givens = {
      {{a, b}, {b, c}, {c, d}, {d, a}},
      {{b, a}, {c, b}, {d, c}, {a, d}},
      {{c, d}, {a, b}, {a, d}, {c, b}},
      {{d, a}, {b, c}, {a, b}, {d, c}},
  };
  for (const auto &segs : givens) {
    int indexed = 0;
    std::vector<Found> shells = Chain(segs, TQ_CONNECT_SHELLS, 0, &indexed);
    EXPECT_EQ(indexed, 8);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].points.size(), 5u);
    EXPECT_DOUBLE_EQ(shells[0].area, 100.0);
    std::vector<Found> holes = Chain(segs, TQ_CONNECT_HOLES, 0, &indexed);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_DOUBLE_EQ(holes[0].area, -100.0);
  }
}

TEST(Chain, SharedSideDroppedOrKept) {
  const P a{0, 0}, b{10, 0}, c{20, 0}, d{20, 10}, e{10, 10}, f{0, 10};
  const std::vector<Seg> segs = {{a, b}, {b, e}, {e, f}, {f, a}, {b, c}, {c, d}, {d, e}, {e, b}};
  int indexed = 0;
  std::vector<Found> outline = Chain(segs, TQ_CONNECT_SHELLS, 1, &indexed);
  EXPECT_EQ(indexed, 12);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_DOUBLE_EQ(outline[0].area, 200.0);
  // Kept once, the shared side separates two faces: the walk turns at its three-way nodes.
  std::vector<Found> faces = Chain(segs, TQ_CONNECT_SHELLS, 0, &indexed);
  EXPECT_EQ(indexed, 14);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_DOUBLE_EQ(faces[0].area, 100.0);
  EXPECT_DOUBLE_EQ(faces[1].area, 100.0);
}

TEST(Chain, PathsBetweenNodes) {
  int indexed = 0;
  std::vector<Found> one = Chain({{{5, 5}, {1, 1}}}, TQ_CONNECT_PATHS, 0, &indexed);
  EXPECT_EQ(indexed, 2);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].points, (std::vector<P>{{1, 1}, {5, 5}}));

  // A line given in pieces, shuffled, some reversed, one repeated, and a gap before a second
  // line: two paths, each reported once from its smaller end.
  const std::vector<Seg> pieces = {{{20, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{20, 0}, {30, 5}},
                                   {{10, 0}, {0, 0}},  {{50, 0}, {60, 0}}};
  std::vector<Found> paths = Chain(pieces, TQ_CONNECT_PATHS, 0, &indexed);
  EXPECT_EQ(indexed, 8);
  ASSERT_EQ(paths.size(), 2u);
  std::sort(paths.begin(), paths.end(),
            [](const Found &x, const Found &y) { return x.points.size() > y.points.size(); });
  EXPECT_EQ(paths[0].points, (std::vector<P>{{0, 0}, {10, 0}, {20, 0}, {30, 5}}));
  EXPECT_EQ(paths[1].points, (std::vector<P>{{50, 0}, {60, 0}}));

  // A closed ring with no node is handed over by the ring walk of the same call.
  std::vector<Found> ring =
      Chain({{{0, 0}, {4, 0}}, {{4, 0}, {0, 4}}, {{0, 4}, {0, 0}}}, TQ_CONNECT_PATHS, 0, &indexed);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_DOUBLE_EQ(ring[0].area, 8.0);
}

TEST(Chain, NodesThatCannotBeOrdered) {
  std::vector<TqLinkedSegment> recs = Records({{{0, 0}, {10, 0}}, {{0, 0}, {5, 0}}, {{0, 0}, {0, 10}}});
  EXPECT_EQ(TqsMLIndex(recs.data(), 3, 0, 0), 0);
  std::vector<TqLinkedSegment> zero = Records({{{3, 3}, {3, 3}}, {{3, 3}, {5, 0}}, {{3, 3}, {0, 10}}});
  EXPECT_EQ(TqsMLIndex(zero.data(), 3, 0, 0), 0);
  EXPECT_EQ(TqsMLIndex(recs.data(), 0, 0, 0), 0);
  // Both copies of a segment given twice are dropped when shared segments go.
  std::vector<TqLinkedSegment> twice = Records({{{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}});
  EXPECT_EQ(TqsMLIndex(twice.data(), 2, 0, 1), 0);
}

TEST(Chain, ConnectorModesAndCallbackStop) {
  const P a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
  std::vector<TqLinkedSegment> recs = Records({{a, b}, {b, c}, {c, d}, {d, a}});
  ASSERT_EQ(TqsMLIndex(recs.data(), 4, 0, 0), 8);
  std::vector<Found> out;
  EXPECT_EQ(TqsMConnect(recs.data(), 8, 9, Keep, &out), 0);
  EXPECT_EQ(TqsMConnect(recs.data(), 8, TQ_CONNECT_SHELLS, Stop, nullptr), 77);
  for (TqLinkedSegment &r : recs) r.visited = 0;
  // Given counter-clockwise, the forward walk is the shell and the backward walk the hole.
  EXPECT_EQ(TqsMConnect(recs.data(), 8, TQ_CONNECT_FORWARD, Keep, &out), 1);
  EXPECT_EQ(TqsMConnect(recs.data(), 8, TQ_CONNECT_BACKWARD, Keep, &out), 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_DOUBLE_EQ(out[0].area, 100.0);
  EXPECT_DOUBLE_EQ(out[1].area, -100.0);
  recs[0].successor = 99;  // a link leading outside the records
  EXPECT_EQ(TqsMConnect(recs.data(), 8, TQ_CONNECT_SHELLS, Keep, &out), TQ_ERR_BAD_VALUE);
}

int Keep3M(void *data, const TqIntPointZM *points, int32_t count, double area) {
  auto *out = static_cast<std::vector<std::pair<std::vector<TqIntPointZM>, double>> *>(data);
  out->emplace_back(std::vector<TqIntPointZM>(points, points + count), area);
  return 0;
}

TEST(Chain, ZAndMTravelWithThePoints) {
  const TqIntPointZM a{0, 0, 1, 5}, b{10, 0, 2, 6}, c{10, 10, 3, 7}, d{0, 10, 4, 8};
  const TqIntPointZM segs[] = {c, d, a, b, b, c, a, d};
  std::vector<TqLinkedSegment3M> recs(9);
  std::memcpy(static_cast<void *>(recs.data()), segs, sizeof segs);
  ASSERT_EQ(TqsMLIndex3M(recs.data(), 4, 0, 0), 8);
  std::vector<std::pair<std::vector<TqIntPointZM>, double>> out;
  ASSERT_EQ(TqsMConnect3M(recs.data(), 8, TQ_CONNECT_SHELLS, 3, Keep3M, &out), 1);
  ASSERT_EQ(out[0].first.size(), 5u);
  EXPECT_DOUBLE_EQ(out[0].second, 100.0);
  for (const TqIntPointZM &p : out[0].first) EXPECT_EQ(p.m, p.z + 4);
  EXPECT_DOUBLE_EQ(TqsShellArea3M(&out[0].first[0], &out[0].first[4]), 100.0);
}

}  // namespace

}  // namespace tq_chain_test

// Weeding of lines and rings and the longest segment of a shape.
#include "geometry/tq_filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "shape/relate/tqs_shape_maker.h"

namespace tq_filter_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using P = TqSimpleIntPoint;

std::vector<P> Pts(const TqShape *s) {
  return std::vector<P>(s->points, s->points + s->num_points);
}

TEST(Filter, OpenRunsKeepTheirEndsAndTheFarVertices) {
  struct Case {
    std::vector<P> in;
    double tolerance;
    std::vector<P> out;
  };
  const std::vector<Case> cases = {
      // Collinear middle points go with any tolerance, 0 included.
      {{{0, 0}, {5, 0}, {10, 0}}, 0.0, {{0, 0}, {10, 0}}},
      {{{0, 0}, {5, 0}, {10, 0}}, -3.0, {{0, 0}, {10, 0}}},
      // A corner of height 5 stays below the tolerance 5 and goes at 5.
      {{{0, 0}, {5, 5}, {10, 0}}, 4.9, {{0, 0}, {5, 5}, {10, 0}}},
      {{{0, 0}, {5, 5}, {10, 0}}, 5.0, {{0, 0}, {10, 0}}},
      // The farthest vertex splits first; near ones on either side go.
      {{{0, 0}, {2, 1}, {5, 10}, {8, 1}, {10, 0}}, 2.0, {{0, 0}, {5, 10}, {10, 0}}},
      // Outside the segment the distance is to the nearer end.
      {{{0, 0}, {-3, 0}, {10, 0}}, 2.9, {{0, 0}, {-3, 0}, {10, 0}}},
  };
  for (const Case &c : cases) {
    std::vector<P> out(c.in.size());
    const int n = TqsFilter(c.in.data(), static_cast<int32_t>(c.in.size()), out.data(),
                            c.tolerance);
    out.resize(n);
    EXPECT_EQ(out, c.out) << "tolerance " << c.tolerance;
  }
}

TEST(Filter, RingsCollapseOrLoseAStraightStart) {
  const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  std::vector<P> out(8);
  // Corners lie 7.07 from the diagonals the first splits draw.
  EXPECT_EQ(filter3d(square.data(), nullptr, nullptr, 5, out.data(), nullptr, 7.0, nullptr, 1), 5);
  EXPECT_EQ(filter3d(square.data(), nullptr, nullptr, 5, out.data(), nullptr, 7.1, nullptr, 1), 0);
  EXPECT_EQ(filter3d(square.data(), nullptr, nullptr, 5, out.data(), nullptr, 15.0, nullptr, 1),
            0);
  // A start vertex on the straight line between its neighbours is dropped; the ring then starts
  // at the next kept vertex.
  const std::vector<P> ring = {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}};
  const std::vector<int64_t> z = {1, 2, 3, 4, 5, 1};
  std::vector<int64_t> oz(6);
  const int n = filter3d(ring.data(), z.data(), nullptr, 6, out.data(), oz.data(), 1.0, nullptr, 1);
  ASSERT_EQ(n, 5);
  out.resize(5);
  EXPECT_EQ(out, (std::vector<P>{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  EXPECT_EQ(std::vector<int64_t>(oz.begin(), oz.begin() + 5), (std::vector<int64_t>{2, 3, 4, 5, 2}));
}

TEST(Filter, FeaturesWeedPartByPartWithZAndM) {
  // Two line parts: the middle points of both go, separators stay.
  auto line = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                        {{0, 0}, {5, 1}, {10, 0}, kSep, {20, 0}, {25, 0}, {30, 0}, {30, 9}}, 1.0,
                        {1, 2, 3, 0, 4, 5, 6, 7}, {10, 20, 30, -1, 40, 50, 60, 70});
  ASSERT_EQ(TqsFilterFeat(line.get(), 2.0), 6);
  line->num_points = 6;
  EXPECT_EQ(Pts(line.get()), (std::vector<P>{{0, 0}, {10, 0}, kSep, {20, 0}, {30, 0}, {30, 9}}));
  // The slots under the separator are not written.
  EXPECT_EQ(std::vector<int64_t>(line->m, line->m + 2), (std::vector<int64_t>{10, 30}));
  EXPECT_EQ(std::vector<int64_t>(line->m + 3, line->m + 6), (std::vector<int64_t>{40, 60, 70}));
  EXPECT_EQ(line->z[4], 6);

  // An area with a hole: each ring is weeded closed.
  auto area = MakeShape(TQ_ENTITY_AREA, {{0, 0},
                                         {50, 0},
                                         {100, 0},
                                         {100, 100},
                                         {0, 100},
                                         {0, 0},
                                         {20, 20},
                                         {20, 80},
                                         {80, 80},
                                         {80, 20},
                                         {20, 20}});
  ASSERT_EQ(TqsFilterFeat(area.get(), 1.0), 10);

  // A ring that collapses, a ring that never closes, kinds without runs.
  auto small = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}});
  EXPECT_EQ(TqsFilterFeat(small.get(), 10.0), TQ_ERR_INTEGRITY);
  auto open = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {3, 0}, {3, 3}, {0, 3}});
  EXPECT_EQ(TqsFilterFeat(open.get(), 1.0), -2030);
  auto points = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {3, 0}});
  EXPECT_EQ(TqsFilterFeat(points.get(), 1.0), TQ_ERR_BAD_ENTITY);
  TqShape bare{};
  EXPECT_EQ(TqsFilterFeat(&bare, 1.0), TQ_ERR_NULL_POINTER);
}

TEST(LongestSegment, FirstOfTheLongestWins) {
  auto l = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 3}});
  EXPECT_EQ(TqsLongestSegment(l.get()), l->points);
  // Equal lengths: the first; a longer one in a later part wins.
  auto multi = MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                         {{0, 0}, {0, 4}, {4, 4}, kSep, {10, 10}, {10, 10}, {10, 20}});
  EXPECT_EQ(TqsLongestSegment(multi.get()), multi->points + 5);
  // Areas: ring by ring, closing segments included.
  auto area = MakeShape(TQ_ENTITY_AREA, {{0, 0}, {3, 0}, {3, 30}, {0, 0}});
  EXPECT_EQ(TqsLongestSegment(area.get()), area->points + 2);
  auto one = MakeShape(TQ_ENTITY_LINE, {{0, 0}});
  EXPECT_EQ(TqsLongestSegment(one.get()), nullptr);
  auto pts = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {5, 5}});
  EXPECT_EQ(TqsLongestSegment(pts.get()), nullptr);
}

}  // namespace

}  // namespace tq_filter_test

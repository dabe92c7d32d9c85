/* The box that AppendAreaSegments gathers as it appends an area's segments (of their starts
 * only) must be the box of the segments' ends: rings with repeated points (segments of no
 * length, dropped), extremes reached only by a ring's closing segment, holes and parts, and a
 * box carried over from an earlier operand. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay_util.h"
#include "tests/geometry/overlay_support.h"

namespace tq_overlay_segments_box_test {

namespace {

using overlay_test::Area;
using overlay_test::Rect;
using overlay_test::Rev;
using overlay_test::Ring;
using tq_arrange::Segment;
using tq_arrange::SegmentsBox;

struct Case {
  const char *name;
  std::vector<std::vector<Ring>> first, second;
};

TEST(AreaSegmentsBox, GatheredBoxIsTheBoxOfTheEnds) {
  const Case cases[] = {
      {"one ring", {{Rect(3, 4, 10, 12)}}, {}},
      {"repeated points, the extremes among them",
       {{{{0, 0}, {10, 0}, {10, 0}, {10, 7}, {10, 7}, {10, 7}, {0, 7}, {0, 0}}}},
       {}},
      {"the lowest point reached by the closing segment only",
       {{{{5, 5}, {9, 5}, {9, 9}, {2, -3}, {5, 5}}}},
       {}},
      {"a hole and a second part",
       {{Rect(0, 0, 20, 20), Rev(Rect(5, 5, 8, 8))}, {Rect(30, -4, 40, 2)}},
       {}},
      {"two operands, the second widening the box",
       {{Rect(0, 0, 10, 10)}},
       {{Rect(-7, 3, 4, 25)}}},
      {"two operands, the second inside the first's box",
       {{Rect(0, 0, 10, 10)}},
       {{Rect(2, 2, 4, 4)}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Segment> segs;
    SegmentsBox box;
    ASSERT_EQ(tq_overlay::AppendAreaSegments(Area(c.first).get(), 0, segs, &box), 0);
    if (!c.second.empty()) {
      ASSERT_EQ(tq_overlay::AppendAreaSegments(Area(c.second).get(), 1, segs, &box), 0);
    }
    for (const Segment &s : segs) EXPECT_NE(s.a, s.b);
    const SegmentsBox ends(segs);
    EXPECT_EQ(box.minx, ends.minx);
    EXPECT_EQ(box.miny, ends.miny);
    EXPECT_EQ(box.maxx, ends.maxx);
    EXPECT_EQ(box.maxy, ends.maxy);
  }
}

}  // namespace

}  // namespace tq_overlay_segments_box_test

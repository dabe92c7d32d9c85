/* Segment and arc contact tests and the sorting comparators. */
#include "geometry/tq_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tq_segment_test {

namespace {

using P = TqSimpleIntPoint;
constexpr int64_t kTop = 9007199254740992LL;  // 2^53

struct SectCase {
  P a[2];
  P b[2];
  int expected;
};

TEST(SegmentSectync, ContactTable) {
  const SectCase cases[] = {
      {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, 1},          // proper crossing
      {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, 1},           // shared end point
      {{{0, 0}, {10, 0}}, {{5, 0}, {5, 5}}, 1},             // end on the other's interior
      {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, 2},           // collinear, end to end
      {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}, 2},            // collinear overlap
      {{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, 0},            // parallel
      {{{0, 0}, {10, 0}}, {{11, 0}, {20, 0}}, 0},           // collinear, apart
      {{{0, 0}, {10, 10}}, {{6, 5}, {20, 5}}, 0},           // would cross beyond b's start
      {{{3, 3}, {3, 3}}, {{0, 0}, {10, 10}}, 2},            // zero length on the other
      {{{3, 4}, {3, 4}}, {{0, 0}, {10, 10}}, 0},            // zero length off the other
      {{{0, 0}, {kTop, kTop}}, {{0, kTop}, {kTop, 0}}, 1},  // grid extremes
      {{{kTop - 1, 0}, {kTop, 1}}, {{kTop, 0}, {kTop - 1, 1}}, 1},
  };
  for (const SectCase &c : cases) {
    EXPECT_EQ(TqsSectync(c.a, c.b), c.expected)
        << c.a[0].x << "," << c.a[0].y << " " << c.b[0].x << "," << c.b[0].y;
  }
}

TEST(SegmentGetSect, CrossingOverlapAndDegenerate) {
  P out[2];
  const P a[2] = {{0, 0}, {10, 10}}, b[2] = {{0, 10}, {10, 0}};
  ASSERT_EQ(TqsGetSect(a, b, out), 1);
  EXPECT_EQ(out[0].x, 5);
  EXPECT_EQ(out[0].y, 5);

  const P c[2] = {{0, 0}, {10, 0}}, d[2] = {{5, 0}, {15, 0}};
  ASSERT_EQ(TqsGetSect(c, d, out), 2);
  EXPECT_EQ(out[0].x, 5);
  EXPECT_EQ(out[1].x, 10);
  EXPECT_EQ(out[0].y, 0);

  const P z[2] = {{5, 0}, {5, 0}};
  EXPECT_EQ(TqsGetSect(c, z, out), 0);
  EXPECT_EQ(TqsGetSect(z, c, out), 0);

  // Collinear segments touching end to end: the shared end is found from both sides and the
  // two equal points are not merged.
  const P e[2] = {{10, 0}, {20, 0}};
  ASSERT_EQ(TqsGetSect(c, e, out), 2);
  EXPECT_EQ(out[0].x, 10);
  EXPECT_EQ(out[1].x, 10);
}

TEST(SegmentGetSect, CrossingRoundedToGrid) {
  P out[2];
  const P a[2] = {{0, 0}, {3, 1}}, b[2] = {{0, 1}, {3, 0}};
  ASSERT_EQ(TqsGetSect(a, b, out), 1);
  EXPECT_EQ(out[0].x, 2);  // 1.5 rounds half up
  EXPECT_EQ(out[0].y, 1);  // 0.5 rounds half up
}

TEST(SegmentLSect3D, CrossingAtSameHeight) {
  const TqSegment3D a{0, 0, 0, 10, 10, 10}, b{0, 10, 5, 10, 0, 5};
  int64_t p[3];
  ASSERT_EQ(TqsLSect3D(&a, &b, p), 1);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 5);
  EXPECT_EQ(p[2], 5);
}

TEST(SegmentLSect3D, DifferentHeightsDoNotMeet) {
  const TqSegment3D a{0, 0, 0, 10, 10, 0}, b{0, 10, 100, 10, 0, 100};
  int64_t p[3];
  EXPECT_EQ(TqsLSect3D(&a, &b, p), 0);
}

TEST(SegmentLSect3D, VerticalPlaneIsCollinearTwice) {
  // Both in the plane x = 5, crossing in y and z: collinear in x-y and again in x-z.
  const TqSegment3D a{5, 0, 0, 5, 10, 10}, b{5, 0, 10, 5, 10, 0};
  int64_t p[3];
  EXPECT_EQ(TqsLSect3D(&a, &b, p), 2);
}

TEST(SegmentLSect3D, CollinearInPlaneCrossingInXZ) {
  // Same x-y line y = x, crossing in x-z: found in the projected pass, y and z swapped back.
  const TqSegment3D a{0, 0, 0, 10, 10, 10}, b{0, 0, 10, 10, 10, 0};
  int64_t p[3];
  ASSERT_EQ(TqsLSect3D(&a, &b, p), 1);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[2], 5);
}

TqArc Arc(int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t cx, int64_t cy, double r) {
  return TqArc{sx, sy, ex, ey, cx, cy, r};
}

TEST(SegmentPointOnArc, Sweep) {
  // Arc from (100,0) to (0,100) about the origin. Points are tested by side.
  const TqArc arc = Arc(100, 0, 0, 100, 0, 0, 100.0);
  const P on{71, 71}, off{-71, -71};
  const int a = TqsPointOnArc(&on, &arc), b = TqsPointOnArc(&off, &arc);
  EXPECT_NE(a, b);
  const P start{100, 0};
  EXPECT_EQ(TqsPointOnArc(&start, &arc), 1);
}

TEST(SegmentSectAL, ThroughCentreGivesTwoInArcOrder) {
  // A full-sweep arc (start equals end) covers the whole circle.
  const TqArc arc = Arc(100, 0, 100, 0, 0, 0, 100.0);
  const P s[2] = {{-200 + 1000, 0}, {200 + 1000, 0}};
  const TqArc shifted = Arc(1100, 0, 1100, 0, 1000, 0, 100.0);
  P out[2];
  ASSERT_EQ(TqsSectAL(s, &shifted, out), 2);
  // The result at the arc's start comes first.
  EXPECT_EQ(out[0].x, 1100);
  EXPECT_EQ(out[1].x, 900);
  EXPECT_EQ(out[0].y, 0);
  (void)arc;
}

TEST(SegmentSectAL, InsideAndOutsideMiss) {
  const TqArc arc = Arc(1100, 0, 1100, 0, 1000, 0, 100.0);
  P out[2];
  const P inside[2] = {{990, 0}, {1010, 5}};
  EXPECT_EQ(TqsSectAL(inside, &arc, out), 0);
  const P far[2] = {{0, 500}, {2000, 500}};
  EXPECT_EQ(TqsSectAL(far, &arc, out), 0);
  const P zero[2] = {{1100, 0}, {1100, 0}};
  EXPECT_EQ(TqsSectAL(zero, &arc, out), 0);
}

TEST(SegmentSectAA, SameCentreToleranceOfOneAndAHalf) {
  P out[2];
  const TqArc a = Arc(1100, 1000, 1000, 1100, 1000, 1000, 100.0);
  const TqArc b = Arc(1000, 1100, 900, 1000, 1000, 1000, 101.4);
  const int n = TqsSectAA(&a, &b, out);
  ASSERT_GE(n, 1);
  bool found = false;
  for (int i = 0; i < n; ++i) found |= out[i].x == 1000 && out[i].y == 1100;
  EXPECT_TRUE(found);
  const TqArc c = Arc(1000, 1100, 900, 1000, 1000, 1000, 101.6);
  EXPECT_EQ(TqsSectAA(&a, &c, out), 0);
}

TEST(SegmentSectAA, TwoCirclesMeetInTwoPoints) {
  P out[2];
  // Full circles of radius 100 about (1000,1000) and (1100,1000): they meet at x = 1050.
  const TqArc a = Arc(1100, 1000, 1100, 1000, 1000, 1000, 100.0);
  const TqArc b = Arc(1000, 1000, 1000, 1000, 1100, 1000, 100.0);
  ASSERT_EQ(TqsSectAA(&a, &b, out), 2);
  EXPECT_EQ(out[0].x, 1050);
  EXPECT_EQ(out[1].x, 1050);
  EXPECT_EQ(std::llabs(out[0].y - 1000), 87);  // 100 * sin(60 degrees) = 86.6
  EXPECT_NE(out[0].y, out[1].y);
  const TqArc far = Arc(1500, 1000, 1500, 1000, 1400, 1000, 100.0);
  EXPECT_EQ(TqsSectAA(&a, &far, out), 0);
}

TEST(SegmentComparators, PointsAndMasks) {
  const P a{1, 2}, b{1, 3}, c{1, 2};
  EXPECT_EQ(TqsPComp(&a, &b), -1);
  EXPECT_EQ(TqsPComp(&b, &a), 1);
  EXPECT_EQ(TqsPComp(&a, &c), 0);
  const TqIntPointZM p{1, 2, 3, 4}, q{1, 2, 5, 0};
  EXPECT_EQ(TqsPComp3M(&p, &q), -1);
  EXPECT_EQ(TqsPCompMask(&p, &q, 0), 0);
  EXPECT_EQ(TqsPCompMask(&p, &q, 1), -1);
  EXPECT_EQ(TqsPCompMask(&p, &q, 2), 1);
  // Signed comparison: a negative coordinate sorts first.
  const P neg{-1, 0};
  EXPECT_EQ(TqsPComp(&neg, &a), -1);
}

struct Linked {
  int64_t start[2];
  int64_t end[2];
  int32_t successor;
  uint8_t flow, visited, node;
};
struct AngleRec {
  Linked seg;
  double angle;
};

TEST(SegmentComparators, LinkedAndAngles) {
  Linked s1{{0, 0}, {5, 5}, 0, 1, 0, 0}, s2{{0, 0}, {5, 6}, 0, 1, 0, 0};
  Linked s3{{1, 0}, {5, 5}, 0, 1, 0, 0};
  EXPECT_EQ(TqsLFComp(&s1, &s2), -1);
  EXPECT_EQ(TqsLFComp(&s3, &s2), 1);
  EXPECT_EQ(TqsLBComp(&s1, &s3), -1);  // same end, start decides
  EXPECT_EQ(TqsLBComp(&s2, &s3), 1);
  AngleRec a{s1, 1.0}, b{s2, 2.0}, n{s3, std::nan("")};
  EXPECT_EQ(TqsVComp(&a, &b), 1);  // larger first
  EXPECT_EQ(TqsVAComp(&a, &b), -1);
  EXPECT_EQ(TqsVComp(&a, &a), 0);
  EXPECT_EQ(TqsVComp(&a, &n), 0);
  EXPECT_EQ(TqsVAComp(&n, &b), 0);
}

}  // namespace

}  // namespace tq_segment_test

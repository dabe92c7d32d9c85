// Parts and rings of multipart shapes with holes, ring closure with and without the sort store,
// appending parts, comparison types and the relation entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "shape/model/tq_parts.h"
#include "tests/shape/model/owned_shape.h"

namespace parts_test {

namespace {

using owned_shape::Pt;
// Stands between two parts in a point list. A deleted point is {-1, -1}, so x alone does not tell
// a separator from one; y has to be 0 as well.
const Pt kSep{-1, 0};

// Lets a test write a shape's points, z and m straight into its arrays as whole grid steps, with
// no conversion or verification, so that broken and unusual shapes can be built too.
class Shape : public owned_shape::OwnedShape {
 public:
  // With no arguments this gives a nil shape: entity 0 and no points. Each shape gets a coordinate
  // reference of its own. Two shapes with equal units still count as being on the same grid, while
  // different units (10 against 1) make them incompatible, which the coordinate-reference tests
  // rely on.
  explicit Shape(int entity = 0, const std::vector<Pt> &pts = {}, bool z = false, bool m = false,
                 double units = 1)
      : OwnedShape(0, 0, units) {
    Set(entity, pts, z, m);
  }
  // May be called again on the same shape to replace its content. It sets no flags and makes no
  // envelope itself, so a test that needs those depends on the function it calls to make them.
  void Set(int entity, const std::vector<Pt> &pts, bool z = false, bool m = false) {
    const int n = static_cast<int>(pts.size());
    // Four points more than needed are asked for, so even an empty list allocates arrays.
    EXPECT_EQ(TqsShapeAllocate(s_, n + 4, z, m), 0);
    for (int i = 0; i < n; ++i) {
      s_->points[i] = {pts[i].first, pts[i].second};
      // The z and m values carry the index of their point (100 + i, 200 + i), so after a copy or
      // an append they show which point they came from.
      if (z) s_->z[i] = 100 + i;
      if (m) s_->m[i] = 200 + i;
    }
    // The count is the number of points listed, not the n + 4 allocated.
    s_->num_points = n;
    s_->entity = static_cast<int16_t>(entity);
  }
};

// A closed ring of five points, the first repeated at the end. It runs counter-clockwise, as the
// shells here do, unless clockwise is set for a hole: Square(10, 10, 20, true) goes (10,10),
// (10,30), (30,30), (30,10), (10,10).
std::vector<Pt> Square(int64_t x, int64_t y, int64_t d, bool clockwise = false) {
  if (clockwise) return {{x, y}, {x, y + d}, {x + d, y + d}, {x + d, y}, {x, y}};
  return {{x, y}, {x + d, y}, {x + d, y + d}, {x, y + d}, {x, y}};
}

// Puts the pieces one after another, with a separator between them when separate is set. Pieces of
// 2, 3 and 2 points then take 9 entries: separators at 2 and 6, parts starting at 0, 3 and 7.
std::vector<Pt> Join(std::initializer_list<std::vector<Pt>> pieces, bool separate) {
  std::vector<Pt> out;
  for (const auto &p : pieces) {
    // Testing out rather than the piece's position keeps a separator from ever coming first, even
    // after an empty leading piece.
    if (separate && !out.empty()) out.push_back(kSep);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// Two parts: a shell with a hole, and a second shell.
std::vector<Pt> AreaWithHole() {
  // The hole follows its shell with no separator, as rings of one part do. The shell takes 0 to 4,
  // the hole 5 to 9, the separator 10 and the second shell 11 to 15; the ring tests use these
  // indices.
  std::vector<Pt> part1 = Square(0, 0, 100);
  const std::vector<Pt> hole = Square(10, 10, 20, true);
  part1.insert(part1.end(), hole.begin(), hole.end());
  return Join({part1, Square(200, 0, 50)}, true);
}

// Part numbers for offsets start at 1, and 0 or a number past the last part gives -1. The size
// functions take a point index instead, starting at 0.
TEST(PartsOffsets, MultilineParts) {
  Shape s(258, Join({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}, {4, 4}}, {{5, 5}, {6, 6}}}, true));
  EXPECT_EQ(TqsShapeGetPartCount(s.get()), 3);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 1), 0);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 2), 3);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 3), 7);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 4), -1);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 0), -1);
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), 0), 2);
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), 3), 3);
  // The size is counted from the given point to the end of its part: from index 4 just points 4
  // and 5 are left before the separator at 6.
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), 4), 2);
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), 9), 0);
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), -3), 0);

  // A trailing separator names a part that does not exist; deleted points are not separators.
  s.Set(258, {{0, 0}, {1, 1}, {-1, -1}, {2, 2}, kSep});
  // The count goes by separators, so the one at index 4 makes it 2. The offset lookup finds no
  // point after that separator and gives -1.
  EXPECT_EQ(TqsShapeGetPartCount(s.get()), 2);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 2), -1);

  Shape empty_line(2, {});
  // A line without points still counts as one part but has no offset, so the part count is not a
  // safe bound for walking the offsets.
  EXPECT_EQ(TqsShapeGetPartCount(empty_line.get()), 1);
  EXPECT_EQ(TqsShapeGetPartOffset(empty_line.get(), 1), -1);
  Shape nil;
  EXPECT_EQ(TqsShapeGetPartCount(nil.get()), 0);
  EXPECT_EQ(TqsShapeGetPartOffset(nil.get(), 1), -1);
  EXPECT_EQ(TqsShapeGetPartSize(nil.get(), 0), 0);
}

// The one-pass offsets agree with asking part by part, for every kind of shape.
TEST(PartsOffsets, OnePassAgreesWithEachPart) {
  Shape lines(258, Join({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}, {4, 4}}, {{5, 5}, {6, 6}}}, true));
  Shape trailing(258, {{0, 0}, {1, 1}, {-1, -1}, {2, 2}, kSep});
  Shape points(257, {{1, 1}, {2, 2}, {3, 3}});
  Shape empty_line(2, {});
  Shape nil;
  for (const Shape *s : {&lines, &trailing, &points, &empty_line, &nil}) {
    int32_t offsets[8] = {};
    const int found = TqsShapeGetPartOffsets(s->get(), offsets, 8);
    // Parts are counted by asking until the offset is negative, not through the part count, which
    // is one higher for the trailing separator (2 against 1) and for the empty line (1 against 0).
    int expected = 0;
    while (TqsShapeGetPartOffset(s->get(), expected + 1) >= 0) ++expected;
    ASSERT_EQ(found, expected);
    for (int k = 0; k < found; ++k) EXPECT_EQ(offsets[k], TqsShapeGetPartOffset(s->get(), k + 1));
    // Room for fewer parts than the shape has: only the first ones.
    if (found > 1) {
      EXPECT_EQ(TqsShapeGetPartOffsets(s->get(), offsets, 1), 1);
    }
  }
}

// Parts are found through an index made once per shape; points rewritten in place (same array,
// same count) are seen, and a copy of the shape starts without the index.
TEST(PartsOffsets, IndexFollowsThePoints) {
  Shape s(258, Join({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}, {4, 4}}, {{5, 5}, {6, 6}}}, true));
  // This first question has the index made, so the rewrite below meets one that is already filled.
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 3), 7);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 2), 3);
  // The same nine entries with the separators moved from 2 and 6 to 4 and 7, so the parts now
  // start at 0, 5 and 8.
  const std::vector<Pt> moved = Join({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{4, 4}, {5, 5}}, {{6, 6}}}, true);
  ASSERT_EQ(moved.size(), 9u);
  // The points are written directly and no call tells the shape of it, so the next lookup has to
  // notice by itself that its index is stale.
  for (size_t i = 0; i < moved.size(); ++i) s->points[i] = {moved[i].first, moved[i].second};
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 2), 5);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 3), 8);
  int32_t offsets[3] = {};
  EXPECT_EQ(TqsShapeGetPartOffsets(s.get(), offsets, 3), 3);
  EXPECT_EQ(offsets[1], 5);
  EXPECT_EQ(offsets[2], 8);
  // Fewer parts in a longer array, which is reallocated.
  s.Set(258, Join({{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}},
                   {{10, 10}, {11, 11}}},
                  true));
  // Ten points and the separator at index 10 put the second part at 11.
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 2), 11);
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 3), -1);
  TqShape *copy = nullptr;
  ASSERT_EQ(TqShapeCreate(s->coordref, &copy), 0);
  ASSERT_EQ(TqsShapeDuplicate(s.get(), copy), 0);
  // The copy must not share the source's store, since each shape is freed on its own.
  EXPECT_EQ(copy->sort_store, nullptr);
  EXPECT_EQ(TqsShapeGetPartOffset(copy, 2), 11);
  TqShapeFree(copy);
}

TEST(PartsOffsets, PointsArePartsOfOne) {
  // Multipoints hold no separators: each point is a part of size 1, and part k is at index k - 1.
  Shape s(257, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  EXPECT_EQ(TqsShapeGetPartCount(s.get()), 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(TqsShapeGetPartOffset(s.get(), k), k - 1);
    EXPECT_EQ(TqsShapeGetPartSize(s.get(), k - 1), 1);
  }
  EXPECT_EQ(TqsShapeGetPartOffset(s.get(), 6), -1);
  EXPECT_EQ(TqsShapeGetPartSize(s.get(), 5), 0);
}

TEST(PartsRings, AreaPartsWithHoles) {
  Shape s(264, AreaWithHole());
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqsShapeGetPartCounts(s.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(rings, 3);
  ASSERT_EQ(TqsShapeGetPartCounts(s.get(), &parts, nullptr), 0);
  EXPECT_EQ(parts, 2);
  // The ring functions take the first and last point index of one part, both included: 0 to 9 for
  // the part with the hole, 11 to 15 for the second, leaving out the separator at 10.
  EXPECT_EQ(TqsShapeGetSubPartCount(s.get(), 0, 9), 2);
  EXPECT_EQ(TqsShapeGetSubPartCount(s.get(), 11, 15), 1);
  EXPECT_EQ(TqsShapeGetSubPartOffset(s.get(), 0, 9, 1), 0);
  EXPECT_EQ(TqsShapeGetSubPartOffset(s.get(), 0, 9, 2), 5);
  EXPECT_EQ(TqsShapeGetSubPartOffset(s.get(), 0, 9, 3), -1);
  EXPECT_EQ(TqsShapeGetSubPartOffset(s.get(), 0, 9, 0), -1);
  // With no sorted copy given (null and 0), the end of the ring is found by scanning the points.
  EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 0, 9, nullptr, 0), 5);
  EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 5, 9, nullptr, 0), 5);

  // For lines, parts and rings are both the part count.
  Shape line(258, Join({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}}, true));
  ASSERT_EQ(TqsShapeGetPartCounts(line.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(rings, 2);
  // The temporary shape lives until the end of the full expression, so the pointer from get()
  // stays valid during the call.
  EXPECT_EQ(TqsShapeGetSubPartOffset(Shape(1, {{1, 1}}).get(), 0, 0, 1), TQ_ERR_BAD_ENTITY);
}

TEST(PartsRings, BrokenAreaParts) {
  // The last point differs from the first and no other point repeats it, so the ring never closes.
  Shape open(8, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  int32_t parts = 0, rings = 0;
  EXPECT_EQ(TqsShapeGetPartCounts(open.get(), &parts, &rings), TQ_ERR_INTEGRITY);
  EXPECT_EQ(TqsShapeGetSubPartSize(open.get(), 0, 3, nullptr, 0), TQ_ERR_INTEGRITY);
  EXPECT_EQ(TqsShapeGetSubPartCount(open.get(), 0, 3), TQ_ERR_INTEGRITY);
  // The first part is a sound ring; the second is a single point, which cannot close. One bad part
  // fails the count for the whole shape.
  Shape lonely(264, Join({Square(0, 0, 10), {{50, 50}}}, true));
  EXPECT_EQ(TqsShapeGetPartCounts(lonely.get(), &parts, &rings), TQ_ERR_INTEGRITY);
}

TEST(PartsRings, RingTouchingItsStart) {
  // The ring passes its first point again halfway.
  Shape s(8, {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-10, 10}, {-10, 0}, {0, 0}});
  // The start point (0,0) is at indices 0, 3 and 6. Without the flag the last occurrence closes
  // the ring, giving 7 points; with it the next one does, giving 4.
  EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 0, 6, nullptr, 0), 7);
  s->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 0, 6, nullptr, 0), 4);
}

// A closed ring of n points (n - 1 distinct) around a circle-like staircase, touching its start
// once more halfway when touch is set.
std::vector<Pt> BigRing(int n, bool touch) {
  // The points at 0 to half - 1 run along y 1000 and 1001, the rest come back along y 3000 and
  // 3001, and a copy of the first closes the ring. With touch, the point at index half also
  // becomes the start: for n = 1501 that is index 750, so a ring closed there has 751 points.
  std::vector<Pt> pts;
  const int half = n / 2;
  for (int i = 0; i < half; ++i) pts.emplace_back(1000 + i, 1000 + (i % 2));
  for (int i = half; i < n - 1; ++i) pts.emplace_back(1000 + (n - i), 3000 + (i % 2));
  pts.emplace_back(pts[0]);
  if (touch) pts[half] = pts[0];
  return pts;
}

TEST(SortStoreCopies, LargePartSortsOnceAndRebuildsWhenStale) {
  Shape s(8, BigRing(1500, false));
  POINT_REF *refs = nullptr;
  int32_t count = 0;
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 1499, &refs, &count), 0);
  EXPECT_EQ(count, 1500);
  ASSERT_NE(s->sort_store, nullptr);
  // Kept so that the next call can be shown to reuse this very node.
  const TqsSortNode *first = s->sort_store;
  for (int i = 1; i < count; ++i) EXPECT_LE(S_sort_POINT_REF(&refs[i - 1], &refs[i]), 0);

  // Asked again: the cached copy is used, no new node.
  std::memset(refs, 0, sizeof(POINT_REF) * count);
  // The caller's buffer was just zeroed, so correct entries afterwards show that it is filled
  // again from the stored copy. The same refs and count go through all the calls and are freed
  // once at the end.
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 1499, &refs, &count), 0);
  EXPECT_EQ(s->sort_store, first);
  EXPECT_EQ(s->sort_store->next, nullptr);
  EXPECT_EQ(refs[0].index, first->refs[0].index);
  EXPECT_EQ(refs[1499].x, first->refs[1499].x);

  // The points move to another array: the store is dropped and rebuilt.
  TqSimpleIntPoint *moved =
      static_cast<TqSimpleIntPoint *>(std::malloc(sizeof(TqSimpleIntPoint) * s->capacity));
  std::memcpy(moved, s->points, sizeof(TqSimpleIntPoint) * s->num_points);
  // Both arrays are alive during the next call, so their addresses must differ and the store can
  // tell that the points have moved. The shape holds the new array from here on, which leaves the
  // old one for the test to free.
  TqSimpleIntPoint *old = s->points;
  s->points = moved;
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 1499, &refs, &count), 0);
  ASSERT_NE(s->sort_store, nullptr);
  EXPECT_EQ(s->sort_store->points, moved);
  EXPECT_EQ(s->sort_store->next, nullptr);
  std::free(old);

  // The first point changes: rebuilt again.
  s->points[0] = {5, 5};
  // The closing point changes together with the first, so the ring stays closed.
  s->points[1499] = {5, 5};
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 1499, &refs, &count), 0);
  EXPECT_EQ(s->sort_store->first_x, 5);
  // No next node means the stale one was dropped, not kept behind the new one.
  EXPECT_EQ(s->sort_store->next, nullptr);

  // Another stretch is added in front of the first.
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 9, &refs, &count), 0);
  EXPECT_EQ(count, 10);
  ASSERT_NE(s->sort_store->next, nullptr);
  std::free(refs);
  EXPECT_EQ(TqsShapeSortPointArray(s.get(), 0, 9, nullptr, &count), TQ_ERR_NULL_POINTER);
}

TEST(SortStoreCopies, RingClosureThroughTheSortedCopyMatchesTheScan) {
  for (bool rings : {false, true}) {
    Shape s(8, BigRing(1501, true));
    if (rings) s->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
    POINT_REF *refs = nullptr;
    int32_t count = 0;
    ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 1500, &refs, &count), 0);
    const int scanned = TqsShapeGetSubPartSize(s.get(), 0, 1500, nullptr, 0);
    // The start is passed again at index 750: with the flag the ring ends there after 751 points,
    // without it at the last of the 1501.
    EXPECT_EQ(scanned, rings ? 751 : 1501);
    EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 0, 1500, refs, count), scanned);
    // A start point missing from the copy.
    POINT_REF *partial = nullptr;
    int32_t partial_count = 0;
    // This copy begins at index 1, so the ring's start at index 0 is not in it. That is reported
    // as a failed search, not as a ring that does not close.
    ASSERT_EQ(TqsShapeSortPointArray(s.get(), 1, 1500, &partial, &partial_count), 0);
    EXPECT_EQ(TqsShapeGetSubPartSize(s.get(), 0, 1500, partial, partial_count), TQ_ERR_FAILURE);
    std::free(partial);
    std::free(refs);
  }
  // With the flag and no later occurrence in the copy the ring does not close.
  Shape open(8, BigRing(1501, false));
  open->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  POINT_REF *refs = nullptr;
  int32_t count = 0;
  // Sorting 0 to 1499 leaves out index 1500, the closing point, so the start has no later
  // occurrence in the copy.
  ASSERT_EQ(TqsShapeSortPointArray(open.get(), 0, 1499, &refs, &count), 0);
  EXPECT_EQ(TqsShapeGetSubPartSize(open.get(), 0, 1499, refs, count), TQ_ERR_INTEGRITY);
  std::free(refs);
}

TEST(SortStoreCopies, SearchAndComparators) {
  Shape s(8, {{0, 0}, {5, 5}, {0, 0}, {5, 5}, {0, 0}});
  POINT_REF *refs = nullptr;
  int32_t count = 0;
  ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, 4, &refs, &count), 0);
  // The key is a point's x and y with its index; the search starts from that very occurrence and
  // then picks which repeat to return. Here (0,0) is at 0, 2 and 4.
  const POINT_REF key{0, 0, 0};
  const POINT_REF *entry = nullptr;
  ASSERT_EQ(TqsShapeSearchPointRef(s.get(), refs, count, &entry, &key), 0);
  EXPECT_EQ(entry->index, 4);  // last occurrence
  s->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  ASSERT_EQ(TqsShapeSearchPointRef(s.get(), refs, count, &entry, &key), 0);
  EXPECT_EQ(entry->index, 2);  // next occurrence
  // (0,0) is in the array, but index 1 holds (5,5). The index must match too, so nothing is found.
  const POINT_REF missing{0, 0, 1};
  EXPECT_EQ(TqsShapeSearchPointRef(s.get(), refs, count, &entry, &missing), TQ_ERR_FAILURE);
  EXPECT_EQ(TqsShapeSearchPointRef(s.get(), nullptr, count, &entry, &key), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsShapeSearchPointRef(s.get(), refs, count, nullptr, &key), TQ_ERR_NULL_POINTER);
  std::free(refs);

  // Sorting goes by x, then y, then index, which keeps repeats of a point in ring order: a comes
  // before b by index alone. The search comparison leaves the index out, so a and b are equal to
  // it.
  const POINT_REF a{1, 2, 3}, b{1, 2, 4}, c{1, 3, 0};
  EXPECT_EQ(S_sort_POINT_REF(&a, &b), -1);
  EXPECT_EQ(S_sort_POINT_REF(&c, &b), 1);
  EXPECT_EQ(S_sort_POINT_REF(&a, &a), 0);
  EXPECT_EQ(S_search_POINT_REF(&a, &b), 0);
  EXPECT_EQ(S_search_POINT_REF(&a, &c), -1);
  // x decides before y: 2 against 1 outweighs 1 against 9.
  const TqSimpleIntPoint p{2, 1}, q{1, 9};
  EXPECT_EQ(S_sort_TqSimpleIntPoint(&p, &q), 1);
  EXPECT_EQ(S_sort_TqSimpleIntPoint(&q, &q), 0);
}

TEST(PartsAdd, LinesPointsAndMismatches) {
  // A nil target takes its kind from the first shape added, and becomes a multipart line (258)
  // even while it holds one part.
  Shape target;
  Shape line1(2, {{0, 0}, {1, 1}, {2, 0}});
  Shape line2(2, {{5, 5}, {6, 6}});
  ASSERT_EQ(TqsShapeAddPart(line1.get(), target.get()), 0);
  EXPECT_EQ(target->entity, 258);
  EXPECT_EQ(target->num_points, 3);
  // The flags are set by hand so that the check below shows that appending clears them; an
  // envelope or length from before would no longer fit the points.
  target->flags |= TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_LENGTH_CURRENT;
  ASSERT_EQ(TqsShapeAddPart(line2.get(), target.get()), 0);
  EXPECT_EQ(target.Points(), (std::vector<Pt>{{0, 0}, {1, 1}, {2, 0}, kSep, {5, 5}, {6, 6}}));
  EXPECT_EQ(target->flags & (TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_LENGTH_CURRENT), 0);

  Shape points(1, {{1, 1}});
  Shape more(257, {{2, 2}, {3, 3}});
  ASSERT_EQ(TqsShapeAddPart(more.get(), points.get()), 0);
  // Points are appended without a separator, unlike lines, and the single point becomes a
  // multipoint.
  EXPECT_EQ(points.Points(), (std::vector<Pt>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(points->entity, 257);

  EXPECT_EQ(TqsShapeAddPart(line1.get(), points.get()), TQ_ERR_INCOMPATIBLE_TYPES);
  Shape nil;
  // Adding a nil shape succeeds and changes nothing.
  EXPECT_EQ(TqsShapeAddPart(nil.get(), points.get()), 0);
  EXPECT_EQ(points->num_points, 3);
  Shape elsewhere(2, {{0, 0}, {1, 1}}, false, false, 10);
  Shape here(2, {{0, 0}, {1, 1}}, false, false, 1);
  EXPECT_EQ(TqsShapeAddPart(elsewhere.get(), here.get()), TQ_ERR_INCOMPATIBLE_COORDREF);
}

TEST(PartsAdd, ZAndMFollowThePoints) {
  Shape target(2, {{0, 0}, {1, 1}});
  Shape zm(2, {{5, 5}, {6, 6}}, true, true);
  ASSERT_EQ(TqsShapeAddPart(zm.get(), target.get()), 0);
  ASSERT_NE(target->z, nullptr);
  ASSERT_NE(target->m, nullptr);
  const std::vector<int64_t> z(target->z, target->z + 5), m(target->m, target->m + 5);
  // The target had neither z nor m. Both arrays are made on the way, and the two old points and
  // the separator at index 2 get the fill values: 0 for z, -1 for m.
  EXPECT_EQ(z, (std::vector<int64_t>{0, 0, 0, 100, 101}));
  EXPECT_EQ(m, (std::vector<int64_t>{-1, -1, -1, 200, 201}));
  Shape plain(2, {{7, 7}, {8, 8}});
  ASSERT_EQ(TqsShapeAddPart(plain.get(), target.get()), 0);
  // The reverse case: the added line has no z or m, so its last point, at index 5 + 1 + 2 - 1 = 7,
  // gets the same fill values.
  EXPECT_EQ(target->z[7], 0);
  EXPECT_EQ(target->m[7], -1);
  EXPECT_EQ(target->num_points, 8);
}

TEST(RelationKinds, ComparisonTypes) {
  const int point = 1, line = 2, simple = 260, area = 264;
  const struct {
    int a, b, code;
  } cases[] = {{point, point, 0}, {257, line, 1}, {simple, point, 2},
               {point, area, 3},  {area, 257, 4}, {line, simple, 5},
               {258, 8, 6},       {8, line, 7},   {area, area, 8}};
  for (const auto &c : cases) {
    int code = -1;
    EXPECT_EQ(TqsFindComparisonType(c.a, c.b, &code), 0);
    EXPECT_EQ(code, c.code) << c.a << " " << c.b;
  }
  // A value that is not among the codes, to show that a failed call leaves the output alone.
  int code = 42;
  EXPECT_EQ(TqsFindComparisonType(0, 1, &code), TQ_ERR_FAILURE);
  EXPECT_EQ(TqsFindComparisonType(8, 16, &code), TQ_ERR_FAILURE);
  EXPECT_EQ(code, 42);
}

TEST(RelationEntry, ChecksThenRunsTheSearchTest) {
  Shape a(2, {{0, 0}, {10, 10}});
  // The line from (0,0) to (10,10) runs along this square's diagonal and leaves it at (5,5).
  Shape b(8, Square(0, 0, 5));
  Shape nil;
  Shape other(2, {{0, 0}, {1, 1}}, false, false, 10);
  Shape mine(2, {{0, 0}, {1, 1}}, false, false, 1);
  TqsRelationMatrix matrix;
  int32_t flags = 77;
  EXPECT_EQ(TqsShapeFindRelation(a.get(), nil.get(), &matrix, &flags), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsShapeFindRelation(other.get(), mine.get(), &matrix, &flags),
            TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(TqsShapeFindRelation(a.get(), b.get(), nullptr, &flags), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsShapeFindRelation(a.get(), b.get(), &matrix, &flags), 0);
  EXPECT_NE(flags & 0x8080, 0);  // the test ran; the line runs through the square
  EXPECT_EQ(matrix.dim[4], 1);
  // The envelope and length were made current on the way.
  EXPECT_NE(a->flags & TQ_FLAG_EXTENT_CURRENT, 0);
  EXPECT_NE(a->flags & TQ_FLAG_LENGTH_CURRENT, 0);
  EXPECT_EQ(a->envelope.maxx, 10);

  TqsFeatureSpec sa, sb;
  // The specs are zeroed first because the test sets just their shape field.
  std::memset(&sa, 0, sizeof sa);
  std::memset(&sb, 0, sizeof sb);
  sa.shape = a.get();
  sb.shape = b.get();
  EXPECT_EQ(TqsShapeFindRelation2(&sa, b.get(), &matrix, &flags), 0);
  EXPECT_EQ(TqsShapeFindRelation3(&sa, &sb, &matrix, &flags), 0);
  EXPECT_EQ(TqsShapeFindRelation4(&sa, &sb, &matrix, &flags), 0);
  EXPECT_NE(flags & 0x80, 0);
  // Only the fourth form skips the coordinate-reference check.
  TqsFeatureSpec so, sm;
  std::memset(&so, 0, sizeof so);
  std::memset(&sm, 0, sizeof sm);
  so.shape = other.get();
  sm.shape = mine.get();
  EXPECT_EQ(TqsShapeFindRelation3(&so, &sm, &matrix, &flags), TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(TqsShapeFindRelation4(&so, &sm, &matrix, &flags), 0);

  // A shape whose envelope cannot be made.
  Shape broken(2, {{0, 0}});
  EXPECT_EQ(TqsShapeFindRelation(a.get(), broken.get(), &matrix, &flags), -2028);
}

TEST(RelationHybrid, KindsAndSplit) {
  Shape point(1, {{5, 5}});
  Shape point2(1, {{6, 6}});
  Shape area(8, Square(0, 0, 5));
  // The first part is a true line; the second is one point three times over, so it has no length.
  // With the separator that makes six entries.
  Shape multiline(258, Join({{{0, 0}, {10, 10}}, {{20, 20}, {20, 20}, {20, 20}}}, true));
  TqsHybridRelation hybrid;
  // Filled with 9 so that a 0 after the refused call proves the flags are reset even then.
  for (int32_t &f : hybrid.flags) f = 9;
  // Two points are refused, and so are two areas below.
  EXPECT_EQ(TqsShapeFindHybridRelation(point.get(), point2.get(), &hybrid),
            TQ_ERR_INCOMPATIBLE_TYPES);
  EXPECT_EQ(hybrid.flags[5], 0);
  EXPECT_EQ(TqsShapeFindHybridRelation(area.get(), area.get(), &hybrid), TQ_ERR_INCOMPATIBLE_TYPES);
  Shape nil;
  EXPECT_EQ(TqsShapeFindHybridRelation(nil.get(), multiline.get(), &hybrid), TQ_ERR_BAD_ENTITY);
  EXPECT_EQ(TqsShapeFindHybridRelation(point.get(), multiline.get(), &hybrid), 0);
  EXPECT_NE(hybrid.flags[1] & 0x80, 0);  // the point lies on the true line
  EXPECT_NE(hybrid.flags[5] & 0x8000, 0);  // and apart from the collapsed part
  EXPECT_EQ(hybrid.flags[5] & 0x80, 0);

  TqShape *lines = nullptr, *points = nullptr;
  // The two results are new shapes that the caller must free.
  ASSERT_EQ(TqsShapeMakeHybrid(multiline.get(), &lines, &points), 0);
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(lines->num_points, 2);  // the true line, united with itself
  EXPECT_EQ(points->num_points, 1);  // the part that shrank to a point
  TqShapeFree(lines);
  TqShapeFree(points);
  EXPECT_EQ(multiline->num_points, 6);  // the input is left alone
}

}  // namespace

}  // namespace parts_test

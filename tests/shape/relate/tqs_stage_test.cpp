/* Staging into paths, chains and boxes, the pair walk, point-in-area and the shape scanner. */
#include "shape/relate/tqs_stage.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape_fixture.h"

namespace tqs_stage_test {

namespace {

using namespace shape_fixture;  // Pt, kSep, TestShape, Square, Reversed, Join
using P = TqSimpleIntPoint;

// Stages a shape for the length of a scope. The shape is borrowed, not owned, so it has to outlive
// the Staged. The outcome is kept in status instead of being asserted here, which lets tests check
// refusals too.
struct Staged {
  explicit Staged(TqShape *shape, const TqIntEnvelope *filter = nullptr) {
    spec.shape = shape;
    status = TqsStageShape(&spec, filter);
  }
  ~Staged() { TqsFreeFeatureSpec(&spec); }
  // Zeroed before the constructor body runs, so the destructor hands over a well-defined spec even
  // when staging refused the shape.
  TqsFeatureSpec spec{};
  int status;
};

// A line of the given number of segments in which y turns at every point, so no two neighbours can
// share a monotone chain. ZigZag(2) gives (0,0), (10,10), (20,0): two segments, two chains.
std::vector<Pt> ZigZag(int chains) {
  std::vector<Pt> v;
  for (int i = 0; i <= chains; ++i) v.emplace_back(i * 10, (i % 2) * 10);
  return v;
}

TEST(StageShape, PathsChainsBoxes) {
  TestShape two(TQ_ENTITY_LINE, {{0, 0}, {10, 5}});
  Staged s(two.get());
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.spec.path_count, 1);
  EXPECT_EQ(s.spec.chain_count, 1);
  EXPECT_EQ(s.spec.box_count, 1);

  // 99 segments that all run the same way form a single chain, however many there are.
  std::vector<Pt> straight;
  for (int i = 0; i < 100; ++i) straight.emplace_back(i, 0);
  TestShape line(TQ_ENTITY_LINE, straight);
  Staged t(line.get());
  ASSERT_EQ(t.status, 0);
  EXPECT_EQ(t.spec.chain_count, 1);

  // A box takes at most 31 chains: 62 chains fill two boxes exactly, and the 63rd opens a third
  // box holding just itself.
  for (const auto &[chains, sizes] :
       std::vector<std::pair<int, std::vector<long>>>{{62, {31, 31}}, {63, {31, 31, 1}}}) {
    TestShape zig(TQ_ENTITY_LINE, ZigZag(chains));
    Staged z(zig.get());
    ASSERT_EQ(z.status, 0);
    EXPECT_EQ(z.spec.chain_count, chains);
    ASSERT_EQ(z.spec.box_count, static_cast<int>(sizes.size()));
    for (size_t i = 0; i < sizes.size(); ++i) {
      const TqsFeatureChainBox &b = z.spec.boxes_begin[i];
      EXPECT_EQ(b.end_chain - b.first_chain, sizes[i]);
    }
  }
}

TEST(StageShape, RefusesWrongOrientationAndKinds) {
  // Both squares run counter-clockwise, but a ring after the shell in the same part must run
  // clockwise.
  TestShape ccw_hole(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Square(2, 2, 2)}, false));
  EXPECT_EQ(Staged(ccw_hole.get()).status, TQ_ERR_INTEGRITY);
  TestShape cw_shell(TQ_ENTITY_AREA, Reversed(Square(0, 0, 10)));
  EXPECT_EQ(Staged(cw_shell.get()).status, TQ_ERR_INTEGRITY);
  // All points lie on y = 0, so the area is zero and the ring has no orientation to accept.
  TestShape flat(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {5, 0}, {0, 0}});
  EXPECT_EQ(Staged(flat.get()).status, TQ_ERR_INTEGRITY);
  // The last point (0,10) does not repeat the first, so the ring never closes.
  TestShape open(TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(Staged(open.get()).status, TQ_ERR_INTEGRITY);
  TestShape pt(TQ_ENTITY_POINT, {{1, 1}});
  Staged sp(pt.get());
  EXPECT_EQ(sp.status, TQ_ERR_FAILURE);
  EXPECT_EQ(sp.spec.block, nullptr);
  TestShape good(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Reversed(Square(2, 2, 2))}, false));
  Staged sg(good.get());
  ASSERT_EQ(sg.status, 0);
  EXPECT_EQ(sg.spec.path_count, 2);
  // Areas are signed by direction: the 10 by 10 shell counts +100 and the clockwise 2 by 2 hole
  // counts -4.
  EXPECT_EQ(sg.spec.paths_begin[0].area, 100.0);
  EXPECT_EQ(sg.spec.paths_begin[1].area, -4.0);
}

// Staging writes to the caller's shape: it sets the multipart bit in entity from the number of
// parts found, clearing it for one part and setting it for two. Code that stages a shape cannot
// treat it as unchanged.
TEST(StageShape, MultipartBitFollowsParts) {
  TestShape one(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, {{0, 0}, {1, 1}});
  ASSERT_EQ(Staged(one.get()).status, 0);
  EXPECT_EQ(one->entity, TQ_ENTITY_LINE);
  TestShape two(TQ_ENTITY_LINE, Join({{{0, 0}, {1, 1}}, {{5, 5}, {6, 6}}}, true));
  Staged s(two.get());
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(two->entity, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART);
  EXPECT_EQ(s.spec.part_count, 2);
  EXPECT_EQ(s.spec.paths_begin[1].part_number, 1);
}

TEST(StagePointInArea, EdgesAndHoles) {
  TestShape sq(TQ_ENTITY_AREA, Square(0, 0, 10));
  Staged s(sq.get());
  ASSERT_EQ(s.status, 0);
  // The left and bottom sides belong to the area, the right and top sides do not. Two squares
  // sharing a side therefore never both claim a point in the middle of it.
  struct {
    P p;
    int inside;
  } cases[] = {{{0, 5}, 1}, {{5, 0}, 1}, {{10, 5}, 0}, {{5, 10}, 0}, {{5, 5}, 1}, {{-1, 5}, 0}};
  for (const auto &c : cases) EXPECT_EQ(TqsPointInArea(&c.p, &s.spec), c.inside);
  TestShape holed(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Reversed(Square(2, 2, 4))}, false));
  Staged h(holed.get());
  ASSERT_EQ(h.status, 0);
  const P in_hole{3, 3}, in_ring{8, 8};
  EXPECT_EQ(TqsPointInArea(&in_hole, &h.spec), 0);
  EXPECT_EQ(TqsPointInArea(&in_ring, &h.spec), 1);
  // The window keeps only paths whose envelope holds it: the hole drops out.
  const TqIntEnvelope window{1, 1, 9, 9};
  // The shell's envelope 0..10 holds the window 1..9, the hole's 2..6 does not. With the hole
  // ignored, (3,3) counts as inside.
  EXPECT_EQ(TqsPointInAreaWithIgnoreWindow(&in_hole, &h.spec, &window), 1);
}

TEST(StageShape, FilterDropsFarChains) {
  TestShape two(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
                Join({Square(0, 0, 10), Square(100, 100, 10)}, true));
  const TqIntEnvelope filter{0, 0, 20, 20};
  Staged s(two.get(), &filter);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.spec.path_count, 2);
  const TqsFeaturePath &far = s.spec.paths_begin[1];
  // The far square keeps its entry, so path indexes still match the rings of the shape, but its
  // ranges of chains and boxes are empty.
  EXPECT_EQ(far.first_chain, far.end_chain);
  EXPECT_EQ(far.first_box, far.end_box);
  EXPECT_EQ(far.maxx, 0);
  const P inside_far{105, 105};
  // The point does lie in the second square of the shape. A filtered spec answers correctly only
  // for places its filter covers.
  EXPECT_EQ(TqsPointInArea(&inside_far, &s.spec), 0);
}

// Callback that records each pair as segment indexes, taken as the offset of the segment's first
// point in its shape. The argument must be a set of pairs of long; a pair reported twice is kept
// once. Returning 0 lets the walk go on.
int CollectPairs(TqsFeaturePair *pair) {
  auto *seen = static_cast<std::set<std::pair<long, long>> *>(pair->argument);
  seen->emplace(pair->segment_a - pair->spec_a->shape->points,
                pair->segment_b - pair->spec_b->shape->points);
  return 0;
}

// A nonzero result ends the walk and comes back from TqsCompareShapes unchanged, so 77 proves that
// a pair was reported.
int StopAtFirst(TqsFeaturePair *) {
  return 77;
}

TEST(StageCompare, PairsWhoseBoxesMeet) {
  TestShape a(TQ_ENTITY_LINE, {{0, 0}, {10, 10}, {20, 0}, {30, 10}});
  TestShape b(TQ_ENTITY_LINE, {{0, 5}, {30, 5}});
  Staged sa(a.get()), sb(b.get());
  ASSERT_EQ(sa.status, 0);
  ASSERT_EQ(sb.status, 0);
  std::set<std::pair<long, long>> seen;
  EXPECT_EQ(TqsCompareShapes(&sa.spec, &sb.spec, CollectPairs, 1, &seen), 0);
  // Each segment of the zigzag spans y 0..10 and so meets the flat box of the line at y = 5, which
  // has the single segment 0.
  EXPECT_EQ(seen, (std::set<std::pair<long, long>>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(TqsCompareShapes(&sa.spec, &sb.spec, StopAtFirst, 1, nullptr), 77);
  TestShape far(TQ_ENTITY_LINE, {{100, 100}, {200, 200}});
  Staged sf(far.get());
  // 0 here means the callback was never called, since its first call would have given 77.
  EXPECT_EQ(TqsCompareShapes(&sa.spec, &sf.spec, StopAtFirst, 1, nullptr), 0);
}

TEST(StageCompare, CopiedSpecWalksTheSame) {
  TestShape a(TQ_ENTITY_AREA, Join({Square(0, 0, 10), Reversed(Square(2, 2, 4))}, false));
  Staged sa(a.get());
  ASSERT_EQ(sa.status, 0);
  TqsFeatureSpec copy{};
  ASSERT_EQ(TqsCopyFeatureSpec(&sa.spec, &copy), 0);
  EXPECT_NE(copy.block, sa.spec.block);
  std::set<std::pair<long, long>> one, two;
  TqsCompareShapes(&sa.spec, &sa.spec, CollectPairs, 0, &one);
  // Staged frees this spec again at the end of the scope, so the test also relies on a second free
  // being harmless. The shape itself stays alive, and the copy still reads its points.
  TqsFreeFeatureSpec(&sa.spec);  // the copy must not point into the released block
  TqsCompareShapes(&copy, &copy, CollectPairs, 0, &two);
  EXPECT_EQ(one, two);
  EXPECT_FALSE(one.empty());
  const P p{8, 8};
  EXPECT_EQ(TqsPointInArea(&p, &copy), 1);
  TqsFreeFeatureSpec(&copy);
}

TEST(StageScan, PartsAndRings) {
  TestShape s(
      TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART,
      Join({Join({Square(0, 0, 10), Reversed(Square(2, 2, 2))}, false), Square(20, 0, 5)}, true));
  TqsShapeScan scan;
  ASSERT_EQ(TqsShapeScanInit(s.get(), &scan), 0);
  std::vector<std::pair<int, int>> rings;
  int32_t start, count, rs, rc;
  int parts = 0;
  while (TqsShapeScanNextPart(&scan, &start, &count) == 0) {
    ++parts;
    while (TqsShapeScanNextSubpart(&scan, &rs, &rc) == 0) rings.emplace_back(rs, rc);
  }
  TqsShapeScanFree(&scan);
  EXPECT_EQ(parts, 2);
  // Starts count from the beginning of the shape, not of the part. The rings fill 0..4 and 5..9,
  // the separator between parts takes index 10, and the second part starts at 11.
  EXPECT_EQ(rings, (std::vector<std::pair<int, int>>{{0, 5}, {5, 5}, {11, 5}}));
  TestShape pt(TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(TqsShapeScanInit(pt.get(), &scan), TQ_ERR_BAD_ENTITY);
  TestShape empty(TQ_ENTITY_LINE, {});
  ASSERT_EQ(TqsShapeScanInit(empty.get(), &scan), 0);
  // An empty line is accepted by the init and simply has no parts; 1 reports that there are none
  // left.
  EXPECT_EQ(TqsShapeScanNextPart(&scan, &start, &count), 1);
}

TEST(StageScan, RingThroughItsStartTwiceTakesEarlierClosureWhenNeeded) {
  // The shell passes through its start (0,0) a second time; a hole follows. Closing the shell
  // at the last (0,0) would swallow the hole's points, so nothing would follow; it closes there.
  TestShape whole(TQ_ENTITY_AREA,
                  {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 10}, {-0, 20}, {-5, 5}, {0, 0}});
  whole->points[5] = {0, 20};
  TqsShapeScan scan;
  ASSERT_EQ(TqsShapeScanInit(whole.get(), &scan), 0);
  int32_t start, count, rs, rc;
  ASSERT_EQ(TqsShapeScanNextPart(&scan, &start, &count), 0);
  ASSERT_EQ(TqsShapeScanNextSubpart(&scan, &rs, &rc), 0);
  EXPECT_EQ(rc, 8);  // one ring: nothing after it must close
  // The end of a part's rings is reported as 2, unlike the 1 that ends the parts, so loops should
  // test for 0 rather than for one end code.
  EXPECT_EQ(TqsShapeScanNextSubpart(&scan, &rs, &rc), 2);
  TqsShapeScanFree(&scan);

  // The last repeat of the start leaves a ring behind it that cannot close: the first ring
  // closes at its earlier repeat and the rest forms the next ring.
  TestShape two(TQ_ENTITY_AREA,
                {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {3, 3}, {4, 3}, {0, 0}, {4, 4}, {3, 3}});
  ASSERT_EQ(TqsShapeScanInit(two.get(), &scan), 0);
  ASSERT_EQ(TqsShapeScanNextPart(&scan, &start, &count), 0);
  std::vector<std::pair<int, int>> rings;
  while (TqsShapeScanNextSubpart(&scan, &rs, &rc) == 0) rings.emplace_back(rs, rc);
  TqsShapeScanFree(&scan);
  // The start returns at indexes 3 and 6. Closing at 6 would leave (4,4), (3,3), which close
  // nothing; closing at 3 leaves five points that start and end at (3,3).
  EXPECT_EQ(rings, (std::vector<std::pair<int, int>>{{0, 4}, {4, 5}}));
}

}  // namespace

namespace {

// Parts of more than a thousand points close their rings through a sorted copy; the rings are
// the same as those of the linear search.
TEST(StageScan, LargePartsCloseThroughSortedCopy) {
  // The shell goes out along y = 0 and back along x + y = 1000, repeating no point but its start.
  std::vector<Pt> shell;
  for (int i = 0; i <= 600; ++i) shell.emplace_back(i, 0);
  for (int i = 599; i >= 1; --i) shell.emplace_back(i, 1000 - i);
  shell.push_back({0, 0});
  std::vector<Pt> hole = {{100, 10}, {100, 20}, {110, 20}, {100, 10}};
  auto pts = shape_fixture::Join({shell, hole}, false);
  // 601 points out, 599 back, the closing point and 4 for the hole make 1205. With a thousand or
  // fewer the sorted copy would not be exercised.
  ASSERT_GT(pts.size(), 1000u);
  TestShape s(TQ_ENTITY_AREA, pts);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the cached sorted copy
    TqsShapeScan scan;
    ASSERT_EQ(TqsShapeScanInit(s.get(), &scan), 0);
    int32_t start, count, rs, rc;
    ASSERT_EQ(TqsShapeScanNextPart(&scan, &start, &count), 0);
    std::vector<std::pair<int, int>> rings;
    while (TqsShapeScanNextSubpart(&scan, &rs, &rc) == 0) rings.emplace_back(rs, rc);
    TqsShapeScanFree(&scan);
    EXPECT_EQ(rings, (std::vector<std::pair<int, int>>{{0, static_cast<int>(shell.size())},
                                                       {static_cast<int>(shell.size()), 4}}));
  }
  // Marked as holding its inclusions as rings, the ring closes at the first repeat.
  s->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  TqsShapeScan scan;
  ASSERT_EQ(TqsShapeScanInit(s.get(), &scan), 0);
  int32_t start, count, rs, rc;
  ASSERT_EQ(TqsShapeScanNextPart(&scan, &start, &count), 0);
  ASSERT_EQ(TqsShapeScanNextSubpart(&scan, &rs, &rc), 0);
  // The start comes back just once in this shell, so closing at the first repeat gives the same
  // 1201 points as before.
  EXPECT_EQ(rc, static_cast<int>(shell.size()));
  TqsShapeScanFree(&scan);
}

}  // namespace

}  // namespace tqs_stage_test

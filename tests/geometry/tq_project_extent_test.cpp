// The envelope conversions of the moves give every bit TqsEnvelopeToPlane and TqShapeGetExtent
// give: over generated grids (whole and fractional offsets, fine and coarse units, the grids new
// databases give common systems) and grid values (small, near 2^53 and 2^62, the ends of int64,
// the missing value, inverted envelopes), with and without truncation; and over shapes whose
// envelope is current or not, empty and inactive ones. The part and ring counts of areas (asked
// of every moved shape) answer as the ring search does on generated areas, moved and not, and on
// hand-made point arrays, also where a one-ring area is told without the search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_access.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_extent_test {

namespace {

using project_test::RefPtr;
using project_test::ShapePtr;

bool SameBits(const TqEnvelope &a, const TqEnvelope &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

RefPtr Grid(double false_x, double false_y, double units) {
  TqCoordRef *raw = nullptr;
  EXPECT_EQ(TqCoordRefCreate(&raw), 0);
  RefPtr r(raw);
  EXPECT_EQ(TqCoordRefSetPrecision(r.get(), 64), 0);
  EXPECT_EQ(TqCoordRefSetXY(r.get(), false_x, false_y, units), 0);
  return r;
}

// A grid value: mostly within the 64-bit grid, some at the places where the conversions branch.
int64_t Value(test_rng::SplitMix &rng) {
  constexpr int64_t kFixed[] = {0,
                                1,
                                -1,
                                2,
                                -2,
                                (int64_t{1} << 53) - 1,
                                int64_t{1} << 53,
                                (int64_t{1} << 53) + 1,
                                (int64_t{1} << 62) - 1,
                                int64_t{1} << 62,
                                std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::max() - 1,
                                std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::min() + 1};
  const uint64_t pick = rng.Bits() % 8;
  if (pick == 0) return kFixed[rng.Bits() % std::size(kFixed)];
  if (pick == 1) return static_cast<int64_t>(rng.Bits());
  if (pick == 2) return static_cast<int64_t>(rng.Bits() % 100000);
  const int bits = 1 + static_cast<int>(rng.Bits() % 62);
  return static_cast<int64_t>(rng.Bits() >> (64 - bits));
}

TEST(ProjectExtent, EnvelopeConversionKeepsEveryBit) {
  test_rng::SplitMix rng{6101};
  // Origins and units of the grids new databases give (degrees at 1e-9, metres at 0.1 mm), and
  // generated ones: whole offsets, offsets that are not whole, units that are not whole.
  std::vector<RefPtr> grids;
  grids.push_back(Grid(-400, -400, 1e9));
  grids.push_back(Grid(-20037700, -30241100, 1e4));
  grids.push_back(Grid(-5500000, -10000000, 1e4));
  grids.push_back(Grid(-1e7, -2e7, 1e3));
  grids.push_back(Grid(0, 0, 1));
  grids.push_back(Grid(-100000, -100000, 1000000));
  for (int k = 0; k < 300; ++k) {
    const double units = k % 3 == 0 ? std::round(std::pow(10.0, rng.In(0, 12)))
                                    : std::pow(10.0, rng.In(0, 12));
    double fx = -std::pow(10.0, rng.In(-3, 9)), fy = -std::pow(10.0, rng.In(-3, 9));
    if (k % 4 == 1) {
      fx = std::round(fx);
      fy = std::round(fy);
    }
    grids.push_back(Grid(fx, fy, units));
  }
  const int saved = TqGlobalCoordinateTruncationFlag;
  int compared = 0;
  for (const int truncate : {0, 1}) {
    TqGlobalCoordinateTruncationFlag = truncate;
    for (const RefPtr &g : grids) {
      for (int k = 0; k < 400; ++k) {
        const TqIntEnvelope in{Value(rng), Value(rng), Value(rng), Value(rng)};
        TqEnvelope expected, got;
        ASSERT_EQ(TqsEnvelopeToPlane(g.get(), &in, &expected), 0);
        tq_project::EnvelopeToPlane(g.get(), in, &got);
        ASSERT_TRUE(SameBits(expected, got))
            << "grid " << g->false_x << " " << g->false_y << " " << g->xy_units << " envelope "
            << in.minx << " " << in.miny << " " << in.maxx << " " << in.maxy << " truncate "
            << truncate;
        ++compared;
      }
    }
  }
  TqGlobalCoordinateTruncationFlag = saved;
  EXPECT_EQ(compared, 2 * 306 * 400);
}

// The thread keeps the axes of a few grids: grids asked for in turn, more of them than it keeps
// and some differing in one of origin x, origin y or units only, give every bit all the same.
TEST(ProjectExtent, EnvelopeConversionKeepsEveryBitWithGridsInTurn) {
  test_rng::SplitMix rng{6104};
  const RefPtr grids[] = {Grid(-400, -400, 1e9),         Grid(-20037700, -30241100, 1e4),
                          Grid(-400, -400.5, 1e9),       Grid(-400.5, -400, 1e9),
                          Grid(-400, -400, 3e8),         Grid(-123.4567, -98.76543, 3.7e5),
                          Grid(-5500000, -10000000, 1e4)};
  int compared = 0;
  for (int k = 0; k < 20000; ++k) {
    const RefPtr &g = grids[rng.Bits() % std::size(grids)];
    const TqIntEnvelope in{Value(rng), Value(rng), Value(rng), Value(rng)};
    TqEnvelope expected, got;
    ASSERT_EQ(TqsEnvelopeToPlane(g.get(), &in, &expected), 0);
    tq_project::EnvelopeToPlane(g.get(), in, &got);
    ASSERT_TRUE(SameBits(expected, got)) << "call " << k << " grid " << g->false_x << " "
                                         << g->false_y << " " << g->xy_units;
    ++compared;
  }
  EXPECT_EQ(compared, 20000);
}

// A caller's own kept axes (one slot, as the value writer keeps them), with grids asked for in
// turn, and no kept axes at all, give every bit all the same.
TEST(ProjectExtent, EnvelopeConversionThroughCallersAxesKeepsEveryBit) {
  test_rng::SplitMix rng{6107};
  const RefPtr grids[] = {Grid(-400, -400, 1e9), Grid(-400, -400.5, 1e9), Grid(-400.5, -400, 1e9),
                          Grid(-400, -400, 3e8), Grid(-123.4567, -98.76543, 3.7e5)};
  tq_grid::KeptByBits<tqs_extent::Axes, 3, 1> own;
  for (int k = 0; k < 10000; ++k) {
    const RefPtr &g = grids[rng.Bits() % std::size(grids)];
    const TqIntEnvelope in{Value(rng), Value(rng), Value(rng), Value(rng)};
    TqEnvelope expected, kept, none;
    ASSERT_EQ(TqsEnvelopeToPlane(g.get(), &in, &expected), 0);
    tqs_extent::EnvelopeToPlaneKept(&own, g.get(), in, &kept);
    tqs_extent::EnvelopeToPlaneKept<1>(nullptr, g.get(), in, &none);
    ASSERT_TRUE(SameBits(expected, kept)) << "call " << k;
    ASSERT_TRUE(SameBits(expected, none)) << "call " << k;
  }
}

// Every thread keeps axes of its own, made on its first call and released when it ends: threads
// started one after another, each asking for grids in turn, give every bit all the same.
TEST(ProjectExtent, EnvelopeConversionKeepsEveryBitInNewThreads) {
  const RefPtr grids[] = {Grid(-400, -400, 1e9), Grid(-20037700, -30241100, 1e4),
                          Grid(-123.4567, -98.76543, 3.7e5), Grid(-5500000, -10000000, 1e4)};
  for (int t = 0; t < 4; ++t) {
    int compared = 0;
    bool same = true;
    std::thread worker([&] {
      test_rng::SplitMix rng{6110 + static_cast<uint64_t>(t)};
      for (int k = 0; k < 2000; ++k) {
        const RefPtr &g = grids[rng.Bits() % std::size(grids)];
        const TqIntEnvelope in{Value(rng), Value(rng), Value(rng), Value(rng)};
        TqEnvelope expected, got;
        if (TqsEnvelopeToPlane(g.get(), &in, &expected) != 0) same = false;
        tq_project::EnvelopeToPlane(g.get(), in, &got);
        if (!SameBits(expected, got)) same = false;
        ++compared;
      }
    });
    worker.join();
    EXPECT_TRUE(same) << "thread " << t;
    EXPECT_EQ(compared, 2000);
  }
}

TEST(ProjectExtent, ShapeExtentKeepsEveryBitAndStatus) {
  test_rng::SplitMix rng{6102};
  const RefPtr grids[] = {Grid(-400, -400, 1e9), Grid(-20037700, -30241100, 1e4),
                          Grid(-123.4567, -98.76543, 3.7e5)};
  tq_grid::KeptByBits<tqs_extent::Axes, 3, 1> own;
  int compared = 0;
  for (const RefPtr &g : grids) {
    for (int k = 0; k < 200; ++k) {
      TqShape *raw = nullptr;
      ASSERT_EQ(TqShapeCreate(g.get(), &raw), 0);
      ShapePtr s(raw);
      const double cx = rng.In(0, 50), cy = rng.In(0, 50), r = rng.In(1e-6, 5);
      std::vector<TqSimplePoint> xy;
      const int n = 3 + static_cast<int>(rng.Bits() % 20);
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        xy.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      xy.push_back(xy.front());
      switch (k % 4) {
        case 0:
          ASSERT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(xy.size()), 1, nullptr, xy.data(),
                                           nullptr, nullptr, s.get()),
                    0);
          break;
        case 1:
          ASSERT_EQ(TqShapeGenerateLine(static_cast<int32_t>(xy.size()) - 1, 1, nullptr,
                                        xy.data(), nullptr, nullptr, s.get()),
                    0);
          break;
        case 2:
          ASSERT_EQ(TqShapeGeneratePoint(1, xy.data(), nullptr, nullptr, s.get()), 0);
          break;
        default:
          break;  // empty
      }
      // Half of them with the envelope marked stale: both read it the same way.
      for (const bool stale : {false, true}) {
        if (stale) s->flags &= static_cast<uint16_t>(~TQ_FLAG_EXTENT_CURRENT);
        TqShape copy = *s;
        TqEnvelope expected{}, got{};
        const int a = TqShapeGetExtent(s.get(), 0, &expected);
        if (stale) s->flags &= static_cast<uint16_t>(~TQ_FLAG_EXTENT_CURRENT);
        const int b = tq_project::ShapeExtent(s.get(), &got);
        ASSERT_EQ(a, b);
        ASSERT_TRUE(SameBits(expected, got)) << "case " << k << " stale " << stale;
        // The same through a caller's own kept axes (the value writer's).
        TqEnvelope kept{};
        if (stale) s->flags &= static_cast<uint16_t>(~TQ_FLAG_EXTENT_CURRENT);
        ASSERT_EQ(tqs_extent::ShapeExtentKept(&own, s.get(), &kept), a);
        ASSERT_TRUE(SameBits(expected, kept)) << "case " << k << " stale " << stale;
        EXPECT_EQ(s->envelope.minx, copy.envelope.minx);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 3 * 200 * 2);
  TqShape inactive{};
  TqEnvelope e{};
  EXPECT_EQ(tq_project::ShapeExtent(&inactive, &e), TqShapeGetExtent(&inactive, 0, &e));
  EXPECT_EQ(tqs_extent::ShapeExtentKept(&own, &inactive, &e), TqShapeGetExtent(&inactive, 0, &e));
}

// The counts TqShapeGetNumParts gives, and those of the ring search for areas (the part count for
// other kinds), as "status parts rings".
struct Counts {
  int status;
  int32_t parts, rings;
  bool operator==(const Counts &o) const {
    return status == o.status && (status != 0 || (parts == o.parts && rings == o.rings));
  }
};
Counts Given(const TqShape *s) {
  Counts c{0, -7, -7};
  c.status = TqShapeGetNumParts(s, &c.parts, &c.rings);
  return c;
}
Counts Searched(const TqShape *s) {
  Counts c{0, -7, -7};
  c.status = TqsShapeGetPartCounts(s, &c.parts, &c.rings);
  return c;
}

// A shape of the kind given holding the points as they are (separators, repeats and open rings
// included), as a decoder leaves them.
ShapePtr Raw(const TqCoordRef *ref, int16_t entity, uint16_t flags,
             const std::vector<TqSimpleIntPoint> &pts) {
  TqShape *raw = nullptr;
  EXPECT_EQ(TqShapeCreate(ref, &raw), 0);
  ShapePtr s(raw);
  EXPECT_EQ(TqsShapeAllocate(s.get(), static_cast<int>(pts.size()) + 1, 0, 0), 0);
  std::copy(pts.begin(), pts.end(), s->points);
  s->num_points = static_cast<int32_t>(pts.size());
  s->entity = entity;
  s->flags = flags;
  return s;
}

TEST(ProjectExtent, PartCountsOfAreasAnswerAsTheRingSearch) {
  const RefPtr g = project_test::Ref(4326, -400, 1e9);
  test_rng::SplitMix rng{6103};
  int compared = 0, one = 0;
  // Generated shapes: rings, rings with holes and two parts, as built and as moved (a moved
  // area is a multipart shape, of one part here but for the two parts); lines are moved too.
  const RefPtr merc = project_test::Ref(3857, -2e7, 1e4);
  for (int k = 0; k < 400; ++k) {
    TqShape *raw = nullptr;
    ASSERT_EQ(TqShapeCreate(g.get(), &raw), 0);
    ShapePtr s(raw);
    const double cx = rng.In(1, 40), cy = rng.In(1, 40), r = rng.In(1e-5, 1);
    std::vector<TqSimplePoint> xy;
    std::vector<int32_t> starts{0};
    const int n = 3 + static_cast<int>(rng.Bits() % 30);
    auto ring = [&](double x, double y, double rr, bool turn) {
      const size_t from = xy.size();
      for (int i = 0; i < n; ++i) {
        const double a = (turn ? -2 : 2) * M_PI * i / n;
        xy.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
      }
      xy.push_back(xy[from]);
    };
    ring(cx, cy, r, false);
    const int shape_kind = k % 5;
    if (shape_kind == 1) {
      starts.push_back(static_cast<int32_t>(xy.size()));
      ring(cx, cy, r / 3, true);
    } else if (shape_kind == 2) {
      starts.push_back(static_cast<int32_t>(xy.size()));
      ring(cx + 3 * r, cy, r, false);
    }
    const auto count = static_cast<int32_t>(xy.size());
    const int parts = static_cast<int>(starts.size());
    if (shape_kind <= 2) {
      ASSERT_EQ(TqShapeGeneratePolygon(count, parts, parts > 1 ? starts.data() : nullptr,
                                       xy.data(), nullptr, nullptr, s.get()),
                0);
    } else {
      const int lines = shape_kind == 4 ? 2 : 1;
      const int32_t line_starts[] = {0, count / 2};
      ASSERT_EQ(TqShapeGenerateLine(count, lines, lines > 1 ? line_starts : nullptr, xy.data(),
                                    nullptr, nullptr, s.get()),
                0);
    }
    TqShape *moved_raw = nullptr;
    ASSERT_EQ(TqShapeCreate(merc.get(), &moved_raw), 0);
    ShapePtr moved(moved_raw);
    ASSERT_EQ(TqShapeChangeCoordRefEx(s.get(), merc.get(), nullptr, 0, moved.get()), 0);
    for (const TqShape *t : {static_cast<const TqShape *>(s.get()),
                             static_cast<const TqShape *>(moved.get())}) {
      if (!TqsAccIsArea(t)) continue;
      const Counts given = Given(t), searched = Searched(t);
      ASSERT_TRUE(given == searched) << "case " << k << ": " << given.status << " " << given.parts
                                     << " " << given.rings << ", searched " << searched.status
                                     << " " << searched.parts << " " << searched.rings;
      one += given.status == 0 && given.parts == 1 && given.rings == 1;
      ++compared;
    }
  }
  // Point arrays as they come: a ring whose first point comes back inside it (two rings of one
  // part, or a ring that touches itself there), rings left open, separators at either end,
  // rings marked as inclusions, and a part too long for the linear search.
  const int16_t area = TQ_ENTITY_AREA, multi = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  const std::vector<TqSimpleIntPoint> square{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
  const std::vector<TqSimpleIntPoint> eight{{10, 10}, {20, 10}, {20, 20}, {10, 10},
                                            {0, 0},   {5, 0},   {10, 10}};
  const std::vector<TqSimpleIntPoint> open{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const std::vector<TqSimpleIntPoint> lead{{-1, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 10}};
  const std::vector<TqSimpleIntPoint> trail{{10, 10}, {20, 10}, {20, 20}, {10, 10}, {-1, 0}};
  const std::vector<TqSimpleIntPoint> two{{10, 10}, {20, 10}, {20, 20}, {10, 10}, {-1, 0},
                                          {30, 30}, {40, 30}, {40, 40}, {30, 30}};
  const std::vector<TqSimpleIntPoint> pair{{10, 10}, {10, 10}};
  std::vector<TqSimpleIntPoint> long_ring;  // past the linear search
  for (int i = 0; i < 1500; ++i)
    long_ring.push_back({1000 + static_cast<int64_t>(1000 * std::cos(2 * M_PI * i / 1500)),
                         1000 + static_cast<int64_t>(1000 * std::sin(2 * M_PI * i / 1500))});
  long_ring.push_back(long_ring.front());
  const std::vector<TqSimpleIntPoint> *arrays[] = {&square, &eight, &open, &lead,
                                                   &trail,  &two,   &pair, &long_ring};
  for (const auto *pts : arrays) {
    for (const int16_t entity : {area, multi}) {
      for (const uint16_t flags :
           {uint16_t{0}, static_cast<uint16_t>(TQ_FLAG_INCLUSIONS_ARE_RINGS)}) {
        const ShapePtr s = Raw(g.get(), entity, flags, *pts);
        const Counts given = Given(s.get()), searched = Searched(s.get());
        ASSERT_TRUE(given == searched)
            << "points " << pts->size() << " entity " << entity << " flags " << flags << ": "
            << given.status << " " << given.parts << " " << given.rings << ", searched "
            << searched.status << " " << searched.parts << " " << searched.rings;
        one += given.status == 0 && given.parts == 1 && given.rings == 1;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 240 * 2 + 8 * 2 * 2);
  EXPECT_GT(one, 150);
  EXPECT_LT(one, compared);
}


// The one pass over the points of an input whose envelope is not current (as a decoder leaves
// it), on both roads (four lanes where the processor has them): plain when no x is -1 and no
// point repeats the one before, with the points' envelope then. Arrays of 1 to 40 points (both
// parities of the two-point steps), plain or with a repeated point, an x of -1 (separators,
// deleted points, a plain -1), a point equal to the one before in x or y only, or extreme values,
// at every place, the first and the last among them.
TEST(ProjectExtent, PlainPointsOnBothRoads) {
  test_rng::SplitMix rng{7919};
  const int wide = tq_project::WideRoads(true);
  int plain = 0, other = 0;
  for (int k = 0; k < 20000; ++k) {
    const int n = 1 + k % 40;
    std::vector<TqSimpleIntPoint> pts;
    for (int i = 0; i < n; ++i) {
      pts.push_back({static_cast<int64_t>(rng.Bits() % 64), static_cast<int64_t>(rng.Bits() % 64)});
      if (k % 7 == 0) pts.back().x = static_cast<int64_t>(rng.Bits());  // any value, negative too
    }
    const int fault = (k / 40) % 7, at = static_cast<int>(rng.Bits() % n);
    if (fault == 1 && at > 0) pts[at] = pts[at - 1];
    if (fault == 2) pts[at] = {-1, 0};
    if (fault == 3) pts[at] = {-1, -1};
    if (fault == 4) pts[at].x = -1;
    if (fault == 5 && at > 0) pts[at].x = pts[at - 1].x;
    if (fault == 6 && at > 0) pts[at].y = pts[at - 1].y;
    // The answer by its definition.
    bool want = true;
    TqIntEnvelope all{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 0; i < n; ++i) {
      const TqSimpleIntPoint &q = pts[i];
      if (q.x == -1 || (i > 0 && q.x == pts[i - 1].x && q.y == pts[i - 1].y)) want = false;
      all = {std::min(all.minx, q.x), std::min(all.miny, q.y), std::max(all.maxx, q.x),
             std::max(all.maxy, q.y)};
    }
    (want ? plain : other)++;
    for (int road : {0, 1}) {
      if (road == 1 && wide == 0) break;
      ASSERT_EQ(tq_project::WideRoads(road == 1), road);
      TqIntEnvelope env{-7, -7, -7, -7};
      ASSERT_EQ(tq_project::PlainPointsOf(pts.data(), n, &env), want)
          << "case " << k << " road " << road;
      if (want) {
        EXPECT_EQ(std::memcmp(&env, &all, sizeof env), 0) << "case " << k << " road " << road;
      }
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GT(plain, 5000);
  EXPECT_GT(other, 5000);
}

// The one pass of EdgePoints answers as EdgePoint asked of x against one half turn and of y
// against another, on both roads: arrays of 1 to 24 points (both parities of the two-point steps
// and a tail) with values near, on, just beyond and far from either half of either sign, in x or
// y, at every place, and not a number.
TEST(ProjectExtent, EdgePointsAnswerAsTwoEdgePointScans) {
  test_rng::SplitMix rng{104729};
  const int wide = tq_project::WideRoads(true);
  constexpr double kHalfX = 180, kHalfY = 90, kOn = 1e-8;
  const double near[] = {0.0, kOn, -kOn, kOn * 0.5, kOn * 1.5, std::nextafter(kOn, 1.0)};
  int x_found = 0, y_found = 0;
  for (int k = 0; k < 20000; ++k) {
    const int n = 1 + k % 24;
    std::vector<TqSimplePoint> pts;
    for (int i = 0; i < n; ++i) {
      const double x = static_cast<double>(rng.Bits() % 3500) / 10 - 175;
      const double y = static_cast<double>(rng.Bits() % 1700) / 10 - 85;
      pts.push_back({x, y});
    }
    const int at = static_cast<int>(rng.Bits() % n);
    const int which = static_cast<int>(rng.Bits() % 5);
    const double sign = rng.Bits() % 2 == 0 ? 1.0 : -1.0;
    const double d = near[rng.Bits() % std::size(near)];
    if (which == 1) pts[at].x = sign * (kHalfX + d);
    if (which == 2) pts[at].y = sign * (kHalfY + d);
    if (which == 3) pts[at].y = sign * (kHalfX + d);  // y at the other axis's half: no pole
    if (which == 4) pts[at] = {std::nan(""), std::nan("")};
    const bool want_x = tq_project::EdgePointIn(pts.data(), n, kHalfX, kOn);
    const bool want_y = tq_project::EdgePointIn(pts.data(), n, kHalfY, kOn, true);
    x_found += want_x;
    y_found += want_y;
    for (int road : {0, 1}) {
      if (road == 1 && wide == 0) break;
      ASSERT_EQ(tq_project::WideRoads(road == 1), road);
      bool x_edge = !want_x, y_edge = !want_y;
      tq_project::EdgePoints(pts.data(), n, kHalfX, kHalfY, kOn, &x_edge, &y_edge);
      EXPECT_EQ(x_edge, want_x) << "case " << k << " road " << road;
      EXPECT_EQ(y_edge, want_y) << "case " << k << " road " << road;
      EXPECT_EQ(x_edge, tq_project::EdgePoint(pts.data(), n, kHalfX, kOn)) << "case " << k;
      EXPECT_EQ(y_edge, tq_project::EdgePoint(pts.data(), n, kHalfY, kOn, true)) << "case " << k;
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GT(x_found, 1000);
  EXPECT_GT(y_found, 1000);
  EXPECT_LT(x_found, 19000);
  EXPECT_LT(y_found, 19000);
}

}  // namespace

}  // namespace tq_project_extent_test

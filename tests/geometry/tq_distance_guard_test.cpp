// Guard of the planar distance's answers: the bits of the distances that TqsProximity gives for
// generated lines (one part or several, repeated points, axis-parallel and steep segments, near
// the grid's far edge) against points (far, near a segment by less than a unit, on a vertex, on a
// segment) and against other lines and areas, with and without the inside rule, along the
// straight walk and the staged search. A checksum of every distance and status was recorded;
// work on the measures or the walks that alters any bit fails here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "geometry/tq_distance.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_stage.h"
#include "tests/fnv_digest.h"
#include "tests/shape/relate/tqs_shape_maker.h"
#include "tests/splitmix_rng.h"

namespace tq_distance_guard_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;

struct Rng {
  test_rng::SplitMix mix;
  uint64_t Next() { return mix.Bits(); }
  int64_t Below(int64_t n) {
    return n <= 0 ? 0 : static_cast<int64_t>(Next() % static_cast<uint64_t>(n));
  }
};

constexpr int64_t kGridMax = int64_t{1} << 53;

// The points of a line of 1 to 3 parts of 2 to 20 points, starting near origin, with steps of up
// to step units: some axis-parallel, some repeated.
std::vector<TqSimpleIntPoint> MakeLine(Rng &rng, TqSimpleIntPoint origin, int64_t step) {
  std::vector<TqSimpleIntPoint> pts;
  const int parts = 1 + static_cast<int>(rng.Below(3));
  for (int k = 0; k < parts; ++k) {
    if (k > 0) pts.push_back(kSep);
    const int n = 2 + static_cast<int>(rng.Below(19));
    TqSimpleIntPoint at{origin.x + rng.Below(step * 4), origin.y + rng.Below(step * 4)};
    for (int i = 0; i < n; ++i) {
      pts.push_back(at);
      const int64_t how = rng.Below(8);
      const int64_t dx = how == 0 ? 0 : rng.Below(step) + 1;
      const int64_t dy = how == 1 ? 0 : how == 2 ? 0 : rng.Below(2 * step + 1) - step;
      if (how != 3) at = {at.x + dx, at.y + dy};  // 3: the point repeated
      if (at.y < 0) at.y = -at.y;
    }
  }
  return pts;
}

// A point far from the line, near one of its segments (off it by less than a unit or a few
// units), on a vertex, or on a segment's midpoint.
TqSimpleIntPoint MakePoint(Rng &rng, const std::vector<TqSimpleIntPoint> &line,
                           TqSimpleIntPoint origin, int64_t step) {
  std::vector<size_t> real;
  for (size_t i = 0; i < line.size(); ++i)
    if (!(line[i].x == -1 && line[i].y == 0)) real.push_back(i);
  const size_t i = real[static_cast<size_t>(rng.Below(static_cast<int64_t>(real.size())))];
  const TqSimpleIntPoint v = line[i];
  switch (rng.Below(4)) {
    case 0:
      return {origin.x + rng.Below(step * 40), origin.y + rng.Below(step * 40)};
    case 1:
      return v;
    case 2: {
      const TqSimpleIntPoint w = i + 1 < line.size() && line[i + 1].x != -1 ? line[i + 1] : v;
      return {(v.x + w.x) / 2 + rng.Below(3) - 1, (v.y + w.y) / 2 + rng.Below(3) - 1};
    }
    default:
      return {v.x + rng.Below(2 * step + 1) - step, v.y + rng.Below(7) - 3};
  }
}

struct Checksum : test_digest::Fnv {
  void Answer(int status, double d) {
    Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
    if (status == 0) MixBits(d);
  }
};

TEST(DistanceGuard, LinesAgainstPointsLinesAndAreas) {
  Rng rng{0x5eed0d15};
  Checksum straight, staged, pairs;
  for (int round = 0; round < 6000; ++round) {
    // Small steps near the origin, large ones, and coordinates near the grid's far edge.
    const int scale = static_cast<int>(rng.Below(3));
    const int64_t step = scale == 0   ? 1 + rng.Below(50)
                         : scale == 1 ? 1 + rng.Below(5000000)
                                      : 1 + rng.Below(1 << 20);
    const TqSimpleIntPoint origin =
        scale == 2 ? TqSimpleIntPoint{kGridMax - (int64_t{1} << 30), kGridMax - (int64_t{1} << 30)}
                   : TqSimpleIntPoint{rng.Below(1000000), rng.Below(1000000)};
    const std::vector<TqSimpleIntPoint> pts = MakeLine(rng, origin, step);
    const bool multi = pts.size() > 2 && [&] {
      for (const auto &p : pts)
        if (p.x == -1 && p.y == 0) return true;
      return false;
    }();
    const int16_t kind = multi ? TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART
                               : (round % 2 ? TQ_ENTITY_LINE : TQ_ENTITY_SIMPLE_LINE);
    auto line = MakeShape(kind, pts);
    auto point = MakeShape(TQ_ENTITY_POINT, {MakePoint(rng, pts, origin, step)});
    double d = -1;
    int status = TqsProximity(line.get(), point.get(), &d, 1);
    straight.Answer(status, d);
    status = TqsProximity(point.get(), line.get(), &d, 0);
    straight.Answer(status, d);
    {
      // The walk over the line's bare points gives the shapes' answer, bit for bit.
      const TqSimpleIntPoint q = point->points[0];
      double bare = -1;
      const int bare_status =
          TqsProximityLinePoint(pts.data(), static_cast<int32_t>(pts.size()), kind, &q, &bare);
      ASSERT_EQ(bare_status, status);
      if (status == 0) {
        ASSERT_EQ(std::bit_cast<uint64_t>(bare), std::bit_cast<uint64_t>(d));
      }
    }
    {
      // The staged search of the same pair (an envelope refused is counted as it is).
      auto copy = MakeShape(kind, pts);
      status = TqsNvelop(copy.get());
      staged.Answer(status, 0.0);
      if (status == 0) {
        TqsShapeSetExtentFlag(copy.get(), 1);
        TqsProximityWork work{};
        work.first.shape = copy.get();
        status = TqsStageShape(&work.first, nullptr);
        if (status == 0) status = TqsProximityMem(copy.get(), point.get(), &d, 1, &work);
        staged.Answer(status, d);
        TqsFreeFeatureSpec(&work.first);
        TqsFreeFeatureSpec(&work.second);
      }
    }
    // Another line nearby, and a square area around a point of the first line.
    auto other =
        MakeShape(TQ_ENTITY_LINE, MakeLine(rng, {origin.x + rng.Below(step * 8), origin.y}, step));
    status = TqsProximity(line.get(), other.get(), &d, 0);
    pairs.Answer(status, d);
    const TqSimpleIntPoint c = pts[0];
    const int64_t r = 1 + rng.Below(step * 2);
    auto area = MakeShape(TQ_ENTITY_AREA, {{c.x - r, c.y - r},
                                           {c.x + r, c.y - r},
                                           {c.x + r, c.y + r},
                                           {c.x - r, c.y + r},
                                           {c.x - r, c.y - r}});
    status = TqsProximity(area.get(), other.get(), &d, static_cast<int>(round % 2));
    pairs.Answer(status, d);
  }
  EXPECT_EQ(straight.h, 0xf06054c7ba4dfa43ull) << std::hex << straight.h;
  EXPECT_EQ(staged.h, 0xb58787702c45f90dull) << std::hex << staged.h;
  EXPECT_EQ(pairs.h, 0xedfc3d4e363f2352ull) << std::hex << pairs.h;
}

}  // namespace

}  // namespace tq_distance_guard_test

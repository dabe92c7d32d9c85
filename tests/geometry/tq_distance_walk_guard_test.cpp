// Guard of the straight walk of a line against one point (TqsProximityLinePoint): the bits of the
// distances it gives for generated lines whose segments the point meets at the edges of their
// boxes (the point level with a vertex along one axis, or one unit beside it), beside
// axis-parallel and repeated segments, in parts of one point, and with coordinates so large that
// their conversion to double rounds. A checksum of every distance and status was recorded; any
// change of the walk's order or of its bound that alters a bit fails here. Each walk is also
// held to the shapes' road (TqsProximity), which must give the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "geometry/tq_distance.h"
#include "shape/relate/tqs_geom.h"
#include "tests/fnv_digest.h"
#include "tests/shape/relate/tqs_shape_maker.h"
#include "tests/splitmix_rng.h"

namespace tq_distance_walk_guard_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;

struct Rng {
  test_rng::SplitMix mix;
  int64_t Below(int64_t n) {
    return n <= 0 ? 0 : static_cast<int64_t>(mix.Bits() % static_cast<uint64_t>(n));
  }
};

// The scales of the cases: small steps, steps of a plain grid, and coordinates beyond 2^53 (where
// neighbouring integers convert to the same double) up to 2^61.
struct Scale {
  const char *name;
  int64_t origin;  // the least coordinate
  int64_t step;    // the largest step between vertices
};
constexpr Scale kScales[] = {
    {"small", 0, 6},
    {"grid", 1000000, 3000000},
    {"grid edge", (int64_t{1} << 53) - (int64_t{1} << 34), int64_t{1} << 30},
    {"beyond the grid", int64_t{1} << 60, int64_t{1} << 40},
};

// A line of 1 to 3 parts of 1 to 14 points: steps along both axes, along one only, or none.
std::vector<TqSimpleIntPoint> MakeLine(Rng &rng, const Scale &s) {
  std::vector<TqSimpleIntPoint> pts;
  const int parts = 1 + static_cast<int>(rng.Below(3));
  for (int k = 0; k < parts; ++k) {
    if (k > 0) pts.push_back(kSep);
    const int64_t n_left = 1 + rng.Below(14);
    // A line of one point in all is not a line: the first part has two at least.
    const int n = static_cast<int>(k == 0 && n_left == 1 ? 2 : n_left);
    const int64_t x0 = s.origin + rng.Below(s.step * 8);
    const int64_t y0 = s.origin + rng.Below(s.step * 8);
    TqSimpleIntPoint at{x0, y0};
    for (int i = 0; i < n; ++i) {
      pts.push_back(at);
      const int64_t how = rng.Below(6);
      const int64_t dx = how == 0 || how == 5 ? 0 : rng.Below(2 * s.step + 1) - s.step;
      const int64_t dy = how == 1 || how == 5 ? 0 : rng.Below(2 * s.step + 1) - s.step;
      at = {at.x + dx, at.y + dy};
      if (at.x < s.origin) at.x = s.origin;
      if (at.y < s.origin) at.y = s.origin;
    }
  }
  return pts;
}

// Points level with a vertex along x or y (the other coordinate anywhere near), one unit beside
// that, on the vertex, and far off.
std::vector<TqSimpleIntPoint> MakePoints(Rng &rng, const std::vector<TqSimpleIntPoint> &line,
                                         const Scale &s) {
  std::vector<TqSimpleIntPoint> out;
  for (const TqSimpleIntPoint &v : line) {
    if (v.x == kSep.x && v.y == kSep.y) continue;
    const int64_t off = rng.Below(2 * s.step + 1) - s.step;
    const int64_t nudge = rng.Below(3) - 1;
    out.push_back({v.x + nudge, v.y + off});
    out.push_back({v.x + off, v.y + nudge});
    out.push_back(v);
  }
  const int64_t far_x = s.origin + rng.Below(s.step * 64);
  const int64_t far_y = s.origin + rng.Below(s.step * 64);
  out.push_back({far_x, far_y});
  return out;
}

struct Checksum : test_digest::Fnv {
  void Answer(int status, double d) {
    Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
    if (status == 0) MixBits(d);
  }
};

TEST(DistanceWalkGuard, PointsAtTheEdgesOfSegmentBoxes) {
  struct Case {
    const Scale &scale;
    uint64_t checksum;
    int32_t cases;
  };
  const Case cases[] = {
      {kScales[0], 0x2b0221a6c4903cdaull, 69333},
      {kScales[1], 0x3620cf35e9acfe8bull, 69066},
      {kScales[2], 0xcaf35c620b0742f0ull, 70149},
      {kScales[3], 0xa136fe9e8df28502ull, 68775},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scale.name);
    Rng rng{0x3a1c0de5u ^ static_cast<uint64_t>(c.scale.step)};
    Checksum sum;
    int32_t count = 0;
    for (int round = 0; round < 1500; ++round) {
      const std::vector<TqSimpleIntPoint> pts = MakeLine(rng, c.scale);
      const bool multi = [&] {
        for (const TqSimpleIntPoint &p : pts)
          if (p.x == kSep.x && p.y == kSep.y) return true;
        return false;
      }();
      const int16_t kind = multi ? TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART : TQ_ENTITY_LINE;
      auto line = MakeShape(kind, pts);
      for (const TqSimpleIntPoint &q : MakePoints(rng, pts, c.scale)) {
        double bare = -1.0;
        const int status =
            TqsProximityLinePoint(pts.data(), static_cast<int32_t>(pts.size()), kind, &q, &bare);
        sum.Answer(status, bare);
        ++count;
        auto point = MakeShape(TQ_ENTITY_POINT, {q});
        double shaped = -1.0;
        ASSERT_EQ(TqsProximity(line.get(), point.get(), &shaped, 1), status);
        if (status == 0) {
          ASSERT_EQ(std::bit_cast<uint64_t>(shaped), std::bit_cast<uint64_t>(bare));
        }
      }
    }
    EXPECT_EQ(count, c.cases);
    EXPECT_EQ(sum.h, c.checksum) << std::hex << sum.h;
  }
}

}  // namespace

}  // namespace tq_distance_walk_guard_test

// The work arrays the cutting and the arrangement keep on the thread between calls: a call that
// grew them past the bound gives their room back when it ends, and ordinary calls keep theirs.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "geometry/tq_arrange.h"
#include "shape/model/tq_thread_own.h"

namespace tq_arrange_kept_test {

namespace {

using tq_arrange::Pt;
using tq_arrange::Segment;

struct Room {
  std::vector<int64_t> a;
  std::vector<Pt> b;
  size_t Bytes() const { return tq_thread::CapacityBytes(a, b); }
};

TEST(ThreadWorkBound, ReleasesOnlyWhatGrewPastTheBound) {
  Room room;
  const size_t big = tq_thread::kKeptWorkBytes / sizeof(int64_t) + 1;
  const struct {
    size_t a, b;
    bool kept;
  } cases[] = {
      {0, 0, true},
      {1000, 1000, true},
      {tq_thread::kKeptWorkBytes / sizeof(int64_t), 0, true},  // exactly the bound
      {big, 0, false},
      {tq_thread::kKeptWorkBytes / sizeof(int64_t) / 2, tq_thread::kKeptWorkBytes / sizeof(Pt) / 2 + 1,
       false},  // past it only together
  };
  for (const auto &c : cases) {
    room = Room{};
    {
      const tq_thread::BoundAtExit<Room> bound(room);
      room.a.reserve(c.a);
      room.b.reserve(c.b);
    }
    EXPECT_EQ(room.a.capacity() >= c.a && room.b.capacity() >= c.b, c.kept) << c.a << " " << c.b;
    if (!c.kept) {
      EXPECT_EQ(room.Bytes(), 0u);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define STGEOM_ARRANGE_KEPT_MALLINFO 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STGEOM_ARRANGE_KEPT_MALLINFO 0
#endif
#endif
#ifndef STGEOM_ARRANGE_KEPT_MALLINFO
#define STGEOM_ARRANGE_KEPT_MALLINFO 1
#endif

// A grid of crossing segments: every horizontal one crosses every vertical one.
std::vector<Segment> Lattice(int n, int64_t step) {
  std::vector<Segment> segs;
  for (int i = 0; i < n; ++i) {
    const int64_t c = (i + 1) * step, end = (n + 1) * step;
    segs.push_back({{0, c}, {end, c}, 0, 1});
    segs.push_back({{c, 0}, {c, end}, 0, 1});
  }
  return segs;
}

// The heap in use after a large cutting and arrangement, once their results are gone, is back
// near where it was: the thread does not keep the room of the largest call it made.
TEST(ThreadWorkBound, LargeCuttingAndArrangementGiveTheirRoomBack) {
  if (!STGEOM_ARRANGE_KEPT_MALLINFO) GTEST_SKIP() << "heap figures of the sanitizer's allocator";
  auto in_use = [] { return static_cast<int64_t>(mallinfo2().uordblks); };
  {  // an ordinary call first, so that the kept objects exist before the baseline
    std::vector<Segment> small = Lattice(8, 16);
    ASSERT_EQ(tq_arrange::Planarize(small, 1000000, 8), tq_arrange::kOk);
    tq_arrange::Arrangement arr;
    ASSERT_EQ(arr.Build(small, 1), tq_arrange::kOk);
  }
  const int64_t before = in_use();
  int64_t peak = 0;
  {
    std::vector<Segment> segs = Lattice(800, 16);  // 640,000 crossings, 1,281,600 pieces
    ASSERT_EQ(tq_arrange::Planarize(segs, 4000000, 8), tq_arrange::kOk);
    tq_arrange::Arrangement arr;
    ASSERT_EQ(arr.Build(segs, 1), tq_arrange::kOk);
    peak = in_use();
  }
  const int64_t after = in_use();
  EXPECT_GT(peak - before, int64_t{2} * tq_thread::kKeptWorkBytes);
  EXPECT_LT(after - before, int64_t{tq_thread::kKeptWorkBytes}) << "peak " << peak;
}

}  // namespace

}  // namespace tq_arrange_kept_test

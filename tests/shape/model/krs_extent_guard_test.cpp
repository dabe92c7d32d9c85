// Guard of the value writer's envelope in plane units: the doubles that the conversion through
// kept axes (tqs_extent::EnvelopeToPlaneKept) gives for generated grids and envelopes, in a
// checksum recorded from it. Grids of whole and of fractional offsets, origins far out, units
// from 1 to 10^10, envelopes anywhere in 64 bits (negative, missing, inverted, near the ends of
// int64, sums that overflow), with the truncation flag off and on, and the grid changing from
// one envelope to the next or staying as it was, as the writer meets them. The writer's own road
// for whole offsets (krs_extent) gives the same checksum with the kept axes behind it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "shape/model/krs_extent.h"
#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_extent.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace krs_extent_guard_test {

namespace {

struct Grid {
  double false_x, false_y, units;
};

// Grids the writer meets (geographic and projected systems, whole offsets) and ones whose offset
// is not a whole number of steps or lies far out.
const std::vector<Grid> &Grids() {
  static const std::vector<Grid> grids = {
      {-400, -400, 1e9},
      {-20037700, -30241100, 10000},
      {-5120900, -9998100, 10000},
      {-1000, -1000, 1000},
      {0, 0, 1},
      {-400.5, -400.25, 1e9},
      {-0.1, -0.3, 1e10},
      {-123.456789, 17.5, 3},
      {-4.5e15, -4.5e15, 1},
      {-9.1e15, 0, 1},
      {1e-3, -1e-3, 1e7},
      {-400, -400, 1.5e9},
      {-1e300, 1e300, 1},
      {-8e12, -8e12, 1024},
  };
  return grids;
}

// A value on the grid (0 to 2^53, of any bit length), or anywhere in 64 bits: at the grid's
// edges, negative, missing (-1) or near the ends of int64.
int64_t Value(test_rng::SplitMix &rng, bool on_grid) {
  constexpr int64_t kGridMax = int64_t{1} << 53;
  if (on_grid) return static_cast<int64_t>(rng.Bits() >> (11 + rng.Bits() % 53));
  switch (rng.Bits() % 10) {
    case 0:
      return -1;
    case 1:
      return static_cast<int64_t>(rng.Bits());
    case 2:
      return std::numeric_limits<int64_t>::max() - static_cast<int64_t>(rng.Bits() % 4);
    case 3:
      return std::numeric_limits<int64_t>::min() + static_cast<int64_t>(rng.Bits() % 4);
    case 4:
      return kGridMax - static_cast<int64_t>(rng.Bits() % 3) + 1;
    case 5:
      return static_cast<int64_t>(rng.Bits() % 1000);
    case 6:
      return -static_cast<int64_t>(rng.Bits() % (uint64_t{1} << 52)) - 2;
    default:
      return static_cast<int64_t>(rng.Bits() >> (11 + rng.Bits() % 40));
  }
}

// An envelope, mostly on the grid and ordered (min at most max), at times inverted or a single
// point.
TqIntEnvelope Envelope(test_rng::SplitMix &rng) {
  const bool on_grid = rng.Bits() % 4 != 0;
  const int64_t minx = Value(rng, on_grid);
  const int64_t miny = Value(rng, on_grid);
  const int64_t maxx = Value(rng, on_grid);
  const int64_t maxy = Value(rng, on_grid);
  TqIntEnvelope e{minx, miny, maxx, maxy};
  const uint64_t order = rng.Bits() % 8;
  if (order < 5) {
    if (e.maxx < e.minx) std::swap(e.minx, e.maxx);
    if (e.maxy < e.miny) std::swap(e.miny, e.maxy);
  } else if (order == 5) {
    e.maxx = e.minx;
    e.maxy = e.miny;
  }
  return e;
}

}  // namespace

// The checksum of the envelopes that convert gives for the generated cases (convert(ref, in,
// out) as EnvelopeToPlaneKept is called).
template <class Convert>
uint64_t Checksum(Convert convert) {
  TqCoordRef *ref = nullptr;
  EXPECT_EQ(TqCoordRefCreate(&ref), 0);
  test_rng::SplitMix rng{0x6b7265787465ull};
  test_digest::Fnv sum;
  const std::vector<Grid> &grids = Grids();
  const int saved_truncation = TqGlobalCoordinateTruncationFlag;
  size_t grid = 0;
  for (int i = 0; i < 60000; ++i) {
    // The grid stays for a run of envelopes, as the values of one statement share theirs.
    if (rng.Bits() % 16 == 0) grid = rng.Bits() % grids.size();
    EXPECT_EQ(TqCoordRefSetXY(ref, grids[grid].false_x, grids[grid].false_y, grids[grid].units),
              TQ_OK);
    TqGlobalCoordinateTruncationFlag = rng.Bits() % 50 == 0 ? 1 : 0;
    const TqIntEnvelope in = Envelope(rng);
    TqEnvelope out{};
    convert(ref, in, &out);
    sum.MixValue(out.minx);
    sum.MixValue(out.miny);
    sum.MixValue(out.maxx);
    sum.MixValue(out.maxy);
  }
  TqGlobalCoordinateTruncationFlag = saved_truncation;
  TqCoordRefFree(ref);
  return sum.h;
}

constexpr uint64_t kRecorded = 0x5726558c68afedc9ull;

TEST(WriterEnvelope, ConversionThroughKeptAxesRecorded) {
  tq_grid::KeptByBits<tqs_extent::Axes, 3, 1> kept;
  EXPECT_EQ(Checksum([&](const TqCoordRef *ref, const TqIntEnvelope &in, TqEnvelope *out) {
              tqs_extent::EnvelopeToPlaneKept(&kept, ref, in, out);
            }),
            kRecorded);
}

// The writer's road for whole offsets and envelopes on the grid, the kept axes' conversion for
// every other: the recorded envelopes, the road taken for most of them, and each envelope it
// gives the kept axes' bit for bit.
TEST(WriterEnvelope, WholeRoadGivesTheKeptAxesEnvelope) {
  tq_grid::KeptByBits<tqs_extent::Axes, 3, 1> kept, oracle;
  krs_extent::WholeAxes whole;
  int taken = 0, mismatched = 0;
  EXPECT_EQ(Checksum([&](const TqCoordRef *ref, const TqIntEnvelope &in, TqEnvelope *out) {
              TqEnvelope expected{};
              tqs_extent::EnvelopeToPlaneKept(&oracle, ref, in, &expected);
              if (krs_extent::EnvelopeToPlaneWhole(&whole, ref, in, out)) {
                ++taken;
                if (std::memcmp(out, &expected, sizeof expected) != 0) ++mismatched;
              } else {
                tqs_extent::EnvelopeToPlaneKept(&kept, ref, in, out);
              }
            }),
            kRecorded);
  EXPECT_EQ(mismatched, 0);
  EXPECT_GT(taken, 20000);
}

}  // namespace krs_extent_guard_test

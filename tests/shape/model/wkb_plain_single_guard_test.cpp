// Guard of the commonest WKB the reader gets: one plain x/y line, or one plain polygon of one ring,
// in the host's byte order. Rings and lines of every size around the reader's limits (the small
// ring's, the host's poll stride), valid and not (repeats, spikes, crossings, open rings, too few
// points, points off the grid or not numbers), buffers with a byte left over or one missing,
// counts of zero, and the neighbours that must not be taken for them (two rings, z, the other byte
// order), on a grid whose offsets are whole steps and one whose offsets are not, each read into
// one shape kept from case to case (as a call site keeps it) that now and then held a value with
// z. The status, type code and every field and array of the shape read are folded into checksums
// that must stay what was recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_plain_single_guard_test {

namespace {

using Rng = test_rng::SplitMix;
using wkb_guard::Points;

// The ways a generated run of points is spoilt.
enum Flaw {
  kNone,
  kRepeat,     // a point given twice in a row
  kSpike,      // out along an edge and back
  kCrossing,   // two vertices swapped
  kOpen,       // the closing point moved
  kOffGrid,    // a point far off the grid
  kNotNumber,  // a NaN
  kFlaws
};

void Spoil(Rng &rng, Points *p, Flaw flaw) {
  if (p->size() < 3) return;
  const size_t at = 1 + static_cast<size_t>(rng.Bits() % (p->size() - 2));
  switch (flaw) {
    case kRepeat:
      p->insert(p->begin() + static_cast<long>(at), (*p)[at]);
      break;
    case kSpike: {
      const auto a = (*p)[at - 1], b = (*p)[at];
      const std::array<double, 2> out{b[0] + (b[0] - a[0]), b[1] + (b[1] - a[1])};
      p->insert(p->begin() + static_cast<long>(at) + 1, {out, b});
      break;
    }
    case kCrossing:
      if (at + 1 < p->size() - 1) std::swap((*p)[at], (*p)[at + 1]);
      break;
    case kOpen:
      p->back()[0] += 1e-3;
      break;
    case kOffGrid:
      (*p)[at][rng.Bits() % 2] = 1e12;
      break;
    case kNotNumber:
      (*p)[at][rng.Bits() % 2] = std::nan("");
      break;
    default:
      break;
  }
}

struct Digest : test_digest::Fnv {
  void Shape(const TqShape *s) { wkb_guard::MixShape(*this, s, true); }
};

// The WKB of one run as a line or a polygon of `rings` copies of it; z adds a z of 1 to every
// point; big writes the other byte order.
std::vector<uint8_t> Encode(const Points &p, bool ring, int rings, bool z, bool big) {
  test_wkb::Bytes w;
  w.big = big;
  w.Head((ring ? TQ_WKB_POLYGON : TQ_WKB_LINESTRING) + (z ? TQ_WKB_ISO_Z : 0));
  if (ring) w.U32(static_cast<uint32_t>(rings));
  for (int r = 0; r < (ring ? rings : 1); ++r) {
    w.U32(static_cast<uint32_t>(p.size()));
    for (const auto &q : p) {
      w.F64(q[0]);
      w.F64(q[1]);
      if (z) w.F64(1.0);
    }
  }
  return w.b;
}

using wkb_guard::kWholeAndBetweenGrids;

constexpr int kSizes[] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 17, 19, 33, 63, 64, 65, 66, 130, 4095, 4096,
                          4097, 5000};

struct Tally {
  int ok = 0, refused = 0;
};

uint64_t RunGrid(int g, bool ring, Tally *tally) {
  Digest d;
  Rng rng{0x9a1d0000ull + static_cast<uint64_t>(g) * 2 + (ring ? 1 : 0)};
  const wkb_guard::XYGrid &grid = kWholeAndBetweenGrids[g];
  wkb_guard::KeptShape kept(grid);
  TqShape *s = kept.s;
  const double step = 1 / grid.units;
  int i = 0;
  for (int n : kSizes) {
    for (int flaw = kNone; flaw < kFlaws; ++flaw) {
      for (int variant = 0; variant < 8; ++variant, ++i) {
        const double cx = -100 + 200 * rng.Next();
        const double cy = -80 + 160 * rng.Next();
        const double r = 1e-4 + 0.05 * rng.Next();
        Points p = wkb_guard::StarOrWalk(rng, ring, n, cx, cy, r, step * (1 + rng.Bits() % 3));
        Spoil(rng, &p, static_cast<Flaw>(flaw));
        // Variant 0 to 3 the commonest form; then two rings, z, the other order, and a buffer
        // with a byte over or one short.
        const int rings = variant == 4 ? 2 : variant == 5 && n == 0 ? 0 : 1;
        const bool z = variant == 5 && n > 0;
        const bool big = variant == 6;
        std::vector<uint8_t> wkb = Encode(p, ring, rings, z, big);
        if (variant == 7) {
          if (rng.Bits() % 2 == 0)
            wkb.push_back(0);
          else
            wkb.pop_back();
        }
        int32_t type = -7;
        const int status =
            TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
        d.Mix(static_cast<uint64_t>(i));
        d.Mix(static_cast<uint64_t>(status));
        d.Mix(static_cast<uint64_t>(type));
        if (status == 0) {
          ++tally->ok;
          d.Shape(s);
        } else {
          ++tally->refused;
        }
      }
    }
  }
  return d.h;
}

TEST(WkbPlainSingleGuard, StatusesAndShapes) {
  // Recorded before the reader took one plain line or ring by a road of its own
  // (STGEOM_GUARD_PRINT=1 prints the counts and checksums).
  const uint64_t expected[2][2] = {{0x492e01d2581ed55cull, 0xa97e87265411bcfbull},
                                   {0xc01dfdd3d03e7e83ull, 0x508af56668ff3511ull}};
  const bool record = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  for (int g = 0; g < 2; ++g) {
    for (int ring = 0; ring < 2; ++ring) {
      Tally tally;
      const uint64_t got = RunGrid(g, ring != 0, &tally);
      if (record)
        std::printf("grid %d %s ok %d refused %d 0x%016llxull\n", g, ring ? "rings" : "lines",
                    tally.ok, tally.refused, static_cast<unsigned long long>(got));
      EXPECT_EQ(got, expected[g][ring]) << "grid " << g << (ring ? " rings" : " lines");
      EXPECT_GT(tally.ok, 100);
      EXPECT_GT(tally.refused, 100);
    }
  }
}

}  // namespace

}  // namespace wkb_plain_single_guard_test

// Guard of what a constructor from WKB asks of the engine: the buffer's check, then (when it
// passes) its reading into a shape kept from case to case. Generated lines, polygons of one ring
// (five points among them) and of two, multilines, values with z and in the other byte order;
// valid and not (repeats, crossings, open rings, NaN, points off the grid, too few points); their
// buffers exact, a byte over or short, or with a count word that lies. The check's status, the
// reader's status and type and every field and array of the shape read are folded into checksums
// that must stay what was recorded.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_checked_read_guard_test {

namespace {

using Rng = test_rng::SplitMix;
using wkb_guard::Points;

enum Form { kLine, kRing, kTwoRings, kMultiLine, kRingZ, kLineBig, kForms };
enum Flaw { kNone, kRepeat, kCrossing, kOpen, kNotNumber, kOffGrid, kFlaws };
enum Cut { kExact, kByteOver, kByteShort, kCountOver, kCountUnder, kCuts };

using wkb_guard::kWholeAndBetweenGrids;
constexpr int kSizes[] = {0, 1, 2, 3, 4, 5, 6, 9, 19, 63, 64, 65};

Points Generate(Rng &rng, bool ring, int n, double step) {
  const double cx = rng.In(-100, 100), cy = rng.In(-80, 80), r = rng.In(1e-4, 0.05);
  return wkb_guard::StarOrWalk(rng, ring, n, cx, cy, r, step);
}

void Spoil(Rng &rng, Points *p, Flaw flaw) {
  if (p->size() < 3) return;
  const size_t at = 1 + static_cast<size_t>(rng.Bits() % (p->size() - 2));
  const int axis = static_cast<int>(rng.Bits() % 2);
  switch (flaw) {
    case kRepeat:
      p->insert(p->begin() + static_cast<long>(at), (*p)[at]);
      break;
    case kCrossing:
      if (at + 1 < p->size() - 1) std::swap((*p)[at], (*p)[at + 1]);
      break;
    case kOpen:
      p->back()[0] += 1e-3;
      break;
    case kNotNumber:
      (*p)[at][axis] = std::nan("");
      break;
    case kOffGrid:
      (*p)[at][axis] = 1e12;
      break;
    default:
      break;
  }
}

// The bytes of a run of points, with the count word told off by `lie`.
void Run(test_wkb::Bytes &w, const Points &p, bool z, int lie) {
  w.U32(static_cast<uint32_t>(static_cast<int64_t>(p.size()) + lie));
  for (const auto &q : p) {
    w.F64(q[0]);
    w.F64(q[1]);
    if (z) w.F64(2.0);
  }
}

std::vector<uint8_t> Encode(const Points &p, const Points &second, Form form, int lie) {
  test_wkb::Bytes w;
  w.big = form == kLineBig;
  switch (form) {
    case kLine:
    case kLineBig:
      w.Head(TQ_WKB_LINESTRING);
      Run(w, p, false, lie);
      break;
    case kRing:
    case kRingZ:
      w.Head(TQ_WKB_POLYGON + (form == kRingZ ? TQ_WKB_ISO_Z : 0));
      w.U32(1);
      Run(w, p, form == kRingZ, lie);
      break;
    case kTwoRings:
      w.Head(TQ_WKB_POLYGON);
      w.U32(2);
      Run(w, p, false, lie);
      Run(w, second, false, 0);
      break;
    default:
      w.Head(TQ_WKB_MULTILINESTRING);
      w.U32(1);
      w.Head(TQ_WKB_LINESTRING);
      Run(w, p, false, lie);
      break;
  }
  return w.b;
}

struct Digest : test_digest::Fnv {
  void Shape(const TqShape *s) { wkb_guard::MixShape(*this, s, false); }
};

// The check and then the reading, as a constructor asks them; the check's status, then the
// reader's status and type; the shape read (here the one given).
const TqShape *CheckThenRead(const std::vector<uint8_t> &wkb, TqShape *s, int *checked,
                             int *read, int32_t *type) {
  const auto length = static_cast<uint32_t>(wkb.size());
  *checked = TqShapeCheckWkb(wkb.data(), length);
  *read = *checked == 0 ? TqShapeFromWkbBounded(wkb.data(), length, type, s) : 0;
  return s;
}

template <typename Reader>
uint64_t RunGrid(int g, Reader reader, int *accepted) {
  Digest d;
  Rng rng{0x5eed0000ull + static_cast<uint64_t>(g)};
  const wkb_guard::XYGrid &grid = kWholeAndBetweenGrids[g];
  wkb_guard::KeptShape kept(grid);
  TqShape *s = kept.s;
  const double step = 1 / grid.units;
  int i = 0;
  for (int n : kSizes) {
    for (int form = 0; form < kForms; ++form) {
      const bool ring = form == kRing || form == kTwoRings || form == kRingZ;
      // Three cases of each flaw and cut.
      for (int c = 0; c < 3 * kFlaws * kCuts; ++c, ++i) {
        const int flaw = c / 3 % kFlaws, cut = c / (3 * kFlaws);
        const double scale = static_cast<double>(1 + rng.Bits() % 3);
        Points p = Generate(rng, ring, n, step * scale);
        Spoil(rng, &p, static_cast<Flaw>(flaw));
        const Points second = Generate(rng, true, 5, step);
        const int lie = cut == kCountOver ? 1 : cut == kCountUnder ? -1 : 0;
        std::vector<uint8_t> wkb = Encode(p, second, static_cast<Form>(form), lie);
        if (cut == kByteOver) wkb.push_back(0);
        if (cut == kByteShort) wkb.pop_back();
        int checked = 0, read = 0;
        int32_t type = -7;
        const TqShape *got = reader(wkb, s, &checked, &read, &type);
        d.Mix(static_cast<uint64_t>(i));
        d.Mix(static_cast<uint64_t>(static_cast<int64_t>(checked)));
        d.Mix(static_cast<uint64_t>(static_cast<int64_t>(read)));
        if (checked == 0) {
          d.Mix(static_cast<uint64_t>(static_cast<int64_t>(type)));
          if (read == 0) {
            ++*accepted;
            d.Shape(got);
          }
        }
      }
    }
  }
  return d.h;
}

// Recorded on the check and the reader called one after the other
// (STGEOM_GUARD_PRINT=1 prints the counts and checksums).
constexpr uint64_t kExpected[2] = {0xf311f7553ed9df82ull, 0x83aebdf07410ac82ull};

TEST(WkbCheckedReadGuard, CheckThenRead) {
  const bool record = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  for (int g = 0; g < 2; ++g) {
    int accepted = 0;
    const uint64_t got = RunGrid(g, CheckThenRead, &accepted);
    if (record)
      std::printf("grid %d accepted %d 0x%016llxull\n", g, accepted,
                  static_cast<unsigned long long>(got));
    EXPECT_EQ(got, kExpected[g]) << "grid " << g;
    EXPECT_GT(accepted, 300);
  }
}

// The same through the one call for the bytes the check takes at a glance, the two calls taking
// the others: the same statuses, types and shapes, and the shape untouched where the one call
// leaves the bytes to them.
TEST(WkbCheckedReadGuard, OneCallForPlainBytes) {
  int plain = 0;
  const auto one_call = [&](const std::vector<uint8_t> &wkb, TqShape *s, int *checked, int *read,
                            int32_t *type) {
    Digest before;
    before.Shape(s);
    const int status =
        TqsWkbCheckedReadPlain(wkb.data(), static_cast<uint32_t>(wkb.size()), type, s);
    if (status != kTqsWkbNotPlain) {
      ++plain;
      *checked = 0;
      *read = status;
      return static_cast<const TqShape *>(s);
    }
    Digest after;
    after.Shape(s);
    EXPECT_EQ(before.h, after.h) << "shape changed by bytes left to the check and the reader";
    return CheckThenRead(wkb, s, checked, read, type);
  };
  for (int g = 0; g < 2; ++g) {
    int accepted = 0;
    EXPECT_EQ(RunGrid(g, one_call, &accepted), kExpected[g]) << "grid " << g;
  }
  EXPECT_GT(plain, 300);
}

// The one call told that the shape is fresh, each case read into a shape just made (all zero
// but its marker, grid and point array): the same statuses, types and shapes.
TEST(WkbCheckedReadGuard, OneCallIntoFreshShapes) {
  int plain = 0;
  TqShape *last = nullptr;
  const auto fresh_call = [&](const std::vector<uint8_t> &wkb, TqShape *kept, int *checked,
                              int *read, int32_t *type) {
    if (last != nullptr) TqShapeFree(last);
    last = nullptr;
    EXPECT_EQ(TqShapeCreate(kept->coordref, &last), 0);
    const int status =
        TqsWkbCheckedReadPlain(wkb.data(), static_cast<uint32_t>(wkb.size()), type, last, true);
    if (status != kTqsWkbNotPlain) {
      ++plain;
      *checked = 0;
      *read = status;
      return static_cast<const TqShape *>(last);
    }
    return CheckThenRead(wkb, last, checked, read, type);
  };
  for (int g = 0; g < 2; ++g) {
    int accepted = 0;
    EXPECT_EQ(RunGrid(g, fresh_call, &accepted), kExpected[g]) << "grid " << g;
  }
  if (last != nullptr) TqShapeFree(last);
  EXPECT_GT(plain, 300);
}

}  // namespace

}  // namespace wkb_checked_read_guard_test

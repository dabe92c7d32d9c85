// Guard of the reader's plain single line where points repeat: generated lines of 2 to 40 points
// stepping one way along x or y or crooked (turning back, standing across), with a point
// repeated once or more at the start, the end or inside, lines of one point over and over, and
// axis-parallel steps. Each is read as WKB through the one call (into fresh shapes and into one
// kept from case to case) and through the reader, on both roads of the reader and of
// verification; the status, type and every field and point of the shape are folded into a
// checksum that must stay what was recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_line_repeats_guard_test {

namespace {

using wkb_guard::Points;

// A line of n points on whole steps from 0: along one axis one way or crooked, with `repeats`
// points repeated (each right after itself) at places drawn from the start, the end and inside.
Points Line(test_rng::SplitMix &rng, int n, bool crooked, int repeats) {
  const int axis = static_cast<int>(rng.Bits() % 2);
  const double sign = rng.Bits() % 2 ? 1 : -1;
  const uint64_t reach = uint64_t{1} << (1 + rng.Bits() % 30);
  const bool parallel = rng.Bits() % 4 == 0;
  double along = 1e12, across = 1e12;
  Points p;
  for (int k = 0; k < n; ++k) {
    p.push_back(axis == 0 ? std::array<double, 2>{along, across}
                          : std::array<double, 2>{across, along});
    double step = static_cast<double>(1 + rng.Bits() % reach);
    if (crooked && rng.Bits() % 3 == 0) step = rng.Bits() % 2 ? -step : 0;
    along += sign * step;
    if (!parallel)
      across += static_cast<double>(rng.Bits() % reach) - static_cast<double>(reach / 2);
  }
  for (int r = 0; r < repeats && !p.empty(); ++r) {
    const uint64_t where = rng.Bits() % 4;
    const size_t at = where == 0   ? 0
                      : where == 1 ? p.size() - 1
                                   : static_cast<size_t>(rng.Bits() % p.size());
    p.insert(p.begin() + static_cast<std::ptrdiff_t>(at), p[at]);
  }
  return p;
}

std::vector<uint8_t> Encode(const Points &p) {
  test_wkb::Bytes b;
  b.Head(TQ_WKB_LINESTRING);
  b.U32(static_cast<uint32_t>(p.size()));
  for (const auto &q : p) {
    b.F64(q[0]);
    b.F64(q[1]);
  }
  return b.b;
}

std::vector<std::vector<uint8_t>> Cases() {
  test_rng::SplitMix rng{0x11e5ea75ull};
  std::vector<std::vector<uint8_t>> out;
  for (int i = 0; i < 2400; ++i) {
    const int n = 2 + static_cast<int>(rng.Bits() % 39);
    const bool crooked = rng.Bits() % 3 == 0;
    const int repeats = rng.Bits() % 2 ? 0 : 1 + static_cast<int>(rng.Bits() % 3);
    out.push_back(Encode(Line(rng, n, crooked, repeats)));
  }
  // One point over and over, and two the same then one more.
  for (int n = 2; n <= 9; ++n) {
    out.push_back(Encode(Points(static_cast<size_t>(n), {5.0, 7.0})));
    Points p(static_cast<size_t>(n), {5.0, 7.0});
    p.push_back({6.0, 7.0});
    out.push_back(Encode(p));
  }
  return out;
}

uint64_t Digest(int *ok) {
  const std::vector<std::vector<uint8_t>> cases = Cases();
  test_digest::Fnv d;
  wkb_guard::KeptShape kept(wkb_guard::XYGrid{0, 0, 1});
  for (const std::vector<uint8_t> &wkb : cases) {
    const auto length = static_cast<uint32_t>(wkb.size());
    TqShape *fresh = nullptr;
    EXPECT_EQ(TqShapeCreate(kept.cr, &fresh), 0);
    int32_t type = -7;
    int status = TqsWkbCheckedReadPlain(wkb.data(), length, &type, fresh, true);
    wkb_guard::MixRead(d, status, type, fresh, wkb_guard::kFlags | wkb_guard::kLength);
    if (status == 0) wkb_guard::MixShape(d, fresh, true);
    if (status == 0) ++*ok;
    TqShapeFree(fresh);
    type = -7;
    status = TqsWkbCheckedReadPlain(wkb.data(), length, &type, kept.s);
    wkb_guard::MixRead(d, status, type, kept.s, wkb_guard::kFlags | wkb_guard::kLength);
    if (status == 0) wkb_guard::MixShape(d, kept.s, true);
    type = -7;
    status = TqShapeFromWkbBounded(wkb.data(), length, &type, kept.s);
    wkb_guard::MixRead(d, status, type, kept.s, wkb_guard::kFlags | wkb_guard::kLength);
  }
  return d.h;
}

// Recorded before the reader's short run of a plain line left repeated points to verification
// (STGEOM_GUARD_PRINT=1 prints the checksums).
TEST(WkbLineRepeatsGuard, ReadsAsRecorded) {
  const bool record = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  for (int reader : {1, 0}) {
    for (int verify : {1, 0}) {
      TqsWkbVector(reader);
      TqsVerifyAllowLanes(verify);
      int ok = 0;
      const uint64_t got = Digest(&ok);
      if (record)
        std::printf("reader %d verify %d ok %d 0x%016llxull\n", reader, verify, ok,
                    static_cast<unsigned long long>(got));
      EXPECT_EQ(got, 0x23b44d71870fc0a6ull)
          << "reader lanes " << reader << " verification lanes " << verify;
      EXPECT_GT(ok, 2000);
    }
  }
  TqsWkbVector(1);
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace wkb_line_repeats_guard_test

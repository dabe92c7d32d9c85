// Guard of the reader's road for polygons of one small ring: generated rings of 3 to 70 distinct
// points, round a centre either way, convex, dented into stars, with a point straight between
// its neighbours, a repeated vertex, a point standing still or a turn back, at spans from a few
// units to beyond 2^26 (where the exact tests change their width) and with areas whose terms
// add up near 2^53, some with z. Each is read on a grid of one unit per coordinate through the
// four combinations of the reader's and verification's four-lane roads; the status, type and
// every field and point of the shape are folded into a checksum that must stay what was
// recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_small_ring_guard_test {

namespace {

struct P {
  double x, y;
};

std::vector<P> MakeRing(test_rng::SplitMix &rng, int n, double r, double c, bool ccw, int kind) {
  std::vector<P> out;
  const double start = rng.In(0, 6.283185307179586);
  for (int i = 0; i < n; ++i) {
    const double a = start + (ccw ? 1 : -1) * 6.283185307179586 * i / n;
    const double rr = kind == 1 && i % 2 == 1 ? r * 0.6 : kind == 2 && i == n / 2 ? r * 0.98 : r;
    out.push_back({std::round(c + rr * std::cos(a)), std::round(c + 0.5 * r + rr * std::sin(a))});
  }
  if (kind == 3 && n >= 4) out[static_cast<size_t>(n) / 2] = out[1];  // a vertex again
  if (kind == 4 && n >= 3) {                                          // a point standing still
    out.insert(out.begin() + 2, out[1]);
  }
  if (kind == 5 && n >= 3) {  // a point straight between its neighbours, where that is whole
    const P a = out[0], b = out[1];
    const P mid{a.x + std::floor((b.x - a.x) / 2), a.y + std::floor((b.y - a.y) / 2)};
    out.insert(out.begin() + 1, mid);
  }
  if (kind == 6 && n >= 4) std::swap(out[1], out[2]);  // a turn back
  out.push_back(out.front());
  return out;
}

void Fold(test_digest::Fnv &d, int status, int32_t type, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(status));
  d.Mix(static_cast<uint64_t>(type));
  if (status != 0) return;
  d.Mix(static_cast<uint64_t>(s->entity));
  d.Mix(s->flags);
  d.Mix(static_cast<uint64_t>(s->num_points));
  d.Mix(static_cast<uint64_t>(s->envelope.minx));
  d.Mix(static_cast<uint64_t>(s->envelope.miny));
  d.Mix(static_cast<uint64_t>(s->envelope.maxx));
  d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  d.Mix(static_cast<uint64_t>(s->zmin));
  d.Mix(static_cast<uint64_t>(s->zmax));
  d.MixValue(s->area);
  d.MixValue(s->length);
  for (int32_t i = 0; i < s->num_points; ++i) {
    d.Mix(static_cast<uint64_t>(s->points[i].x));
    d.Mix(static_cast<uint64_t>(s->points[i].y));
    if (s->z != nullptr) d.Mix(static_cast<uint64_t>(s->z[i]));
  }
}

uint64_t Digest(int *accepted) {
  TqCoordRef *cr = nullptr;
  EXPECT_EQ(TqCoordRefCreate(&cr), 0);
  EXPECT_EQ(TqCoordRefSetXY(cr, 0, 0, 1), 0);
  EXPECT_EQ(TqCoordRefSetZ(cr, 0, 1), 0);
  TqShape *s = nullptr;
  EXPECT_EQ(TqShapeCreate(cr, &s), 0);
  test_rng::SplitMix rng{0x5a11e1a9ull};
  test_digest::Fnv d;
  const double radii[] = {3, 40, 5000, 1.0e7, 1.6e7, 2.1e7, 3.3e7, 3.4e7, 1.0e9};
  *accepted = 0;
  for (int round = 0; round < 6000; ++round) {
    const int n = 3 + static_cast<int>(rng.Bits() % 68);
    const double r = radii[rng.Bits() % 9];
    const double c = r * 1.5 + static_cast<double>(rng.Bits() % 1000);
    const bool ccw = rng.Bits() % 4 != 0;
    const int kind = static_cast<int>(rng.Bits() % 8);  // 0 and 7 plain
    const bool with_z = rng.Bits() % 8 == 0;
    const std::vector<P> ring = MakeRing(rng, n, r, c, ccw, kind);
    test_wkb::Bytes w;
    w.big = rng.Bits() % 4 == 0;
    w.Head(with_z ? TQ_WKB_POLYGON + TQ_WKB_ISO_Z : TQ_WKB_POLYGON);
    w.U32(1);
    w.U32(static_cast<uint32_t>(ring.size()));
    for (const P &p : ring) {
      w.F64(p.x);
      w.F64(p.y);
      if (with_z) w.F64(5);
    }
    int32_t type = 0;
    const int status =
        TqShapeFromWkbBounded(w.b.data(), static_cast<uint32_t>(w.b.size()), &type, s);
    *accepted += status == 0;
    Fold(d, status, type, s);
  }
  TqShapeFree(s);
  TqCoordRefFree(cr);
  return d.h;
}

TEST(WkbSmallRingGuard, ReadsAsRecorded) {
  for (int reader : {1, 0}) {
    for (int verify : {1, 0}) {
      TqsWkbVector(reader);
      TqsVerifyAllowLanes(verify);
      SCOPED_TRACE(testing::Message() << "reader lanes " << reader << " verify lanes " << verify);
      int accepted = 0;
      const uint64_t h = Digest(&accepted);
      if (std::getenv("STGEOM_GUARD_PRINT") != nullptr)
        std::printf("accepted %d 0x%016llxull\n", accepted, static_cast<unsigned long long>(h));
      EXPECT_EQ(h, 0x63e3c49e1109d551ull);
    }
  }
  TqsWkbVector(1);
  TqsVerifyAllowLanes(1);
}

}  // namespace

}  // namespace wkb_small_ring_guard_test

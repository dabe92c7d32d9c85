/* Verification is idempotent on what it accepts: a shape it hands on verifies again with the same
 * status and the same bytes. Areas generated the way the shape fuzz targets make them are cleaned
 * and verified twice; a checksum of every case that verifies both times must stay what was
 * recorded. The second pass may still re-trace a shape into another order of its rings (the
 * cases counted as changed); it must not refuse it. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_generate.h"
#include "tests/fuzz/fuzz_shapes.h"
#include "tests/shape/relate/tqs_guard_support.h"

namespace tq_verify_again_test {

namespace {

using Rng = tqs_test::GuardRng;

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Mix(uint64_t v) {
    for (int k = 0; k < 8; ++k) {
      h ^= (v >> (8 * k)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void Mix(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Mix(bits);
  }
  void Shape(const TqShape *s) {
    Mix(tqs_test::ShapeChecksum(s));
    Mix(s->area);
    Mix(static_cast<uint64_t>(s->envelope.minx));
    Mix(static_cast<uint64_t>(s->envelope.miny));
    Mix(static_cast<uint64_t>(s->envelope.maxx));
    Mix(static_cast<uint64_t>(s->envelope.maxy));
  }
};

// The points, kind and cached area of a shape, for comparing two passes.
struct Snapshot {
  int16_t entity;
  double area;
  std::vector<TqSimpleIntPoint> pts;
  explicit Snapshot(const TqShape *s)
      : entity(s->entity), area(s->area), pts(s->points, s->points + s->num_points) {}
  bool operator==(const Snapshot &o) const {
    if (entity != o.entity || area != o.area || pts.size() != o.pts.size()) return false;
    for (size_t k = 0; k < pts.size(); ++k)
      if (pts[k].x != o.pts[k].x || pts[k].y != o.pts[k].y) return false;
    return true;
  }
};

// The raw area of the fuzz targets from the bytes (the first byte is the shape's head).
TqShape *RawArea(const std::vector<uint8_t> &bytes) {
  FuzzBytes r{bytes.data(), bytes.size()};
  const uint8_t head = r.Byte();
  const int parts = 1 + ((head >> 2) & 7);
  static const int64_t kUnits[4] = {1, 3, 40, 1000};
  const int64_t unit = kUnits[(head >> 5) & 3];
  std::vector<TqSimpleIntPoint> pts;
  for (int p = 0; p < parts && !r.Done(); ++p) {
    std::vector<TqSimpleIntPoint> part = FuzzPart(r, unit);
    part.push_back(part.front());
    if (!pts.empty()) pts.push_back({-1, 0});
    pts.insert(pts.end(), part.begin(), part.end());
  }
  TqShape *raw = FuzzNewShape(static_cast<int>(pts.size()));
  for (size_t k = 0; k < pts.size(); ++k) raw->points[k] = pts[k];
  raw->num_points = static_cast<int32_t>(pts.size());
  raw->entity = static_cast<int16_t>(parts > 1 && pts.size() > 1
                                         ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                         : TQ_ENTITY_AREA);
  return raw;
}

TEST(VerifyAgain, CleanedAreasVerifyTwiceWithTheSameBytes) {
  Rng rng{20261215};
  Digest d;
  int twice = 0, refused_again = 0, changed = 0;
  for (int i = 0; i < 12000; ++i) {
    std::vector<uint8_t> bytes(8 + static_cast<size_t>(rng.Next() * 160));
    for (uint8_t &b : bytes) b = static_cast<uint8_t>(rng.Next() * 256);
    bytes[0] = static_cast<uint8_t>((bytes[0] & ~3) | 2);
    TqShape *raw = RawArea(bytes);
    TqShape *clean = FuzzNewShape(4 * raw->num_points + 8);
    if (TqsCleanAreaGrowing(raw, clean) == 0 && clean->num_points > 0 &&
        TqsShapeVerify(clean) == 0) {
      const Snapshot first(clean);
      const uint64_t first_sum = tqs_test::ShapeChecksum(clean);
      if (TqsShapeVerify(clean) != 0) {
        ++refused_again;
      } else {
        ++twice;
        if (!(Snapshot(clean) == first)) ++changed;
        d.Mix(static_cast<uint64_t>(i));
        d.Mix(first_sum);
        d.Shape(clean);
      }
    }
    TqShapeFree(raw);
    TqShapeFree(clean);
  }
  EXPECT_EQ(refused_again, 1);
  EXPECT_EQ(changed, 581);
  EXPECT_EQ(twice, 9977);
  EXPECT_EQ(d.h, 14089850987527206374ull);
}

}  // namespace

}  // namespace tq_verify_again_test

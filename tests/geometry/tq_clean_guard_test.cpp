/* Guard of the area cleaning and of the polygon builder: areas generated the way the shape fuzz
 * targets make them (steps, collinear runs, repeated vertices, spikes, slivers, returns to earlier
 * vertices, up to eight parts) are cleaned, and stars with repeated points and holes are built on
 * a coarse grid. Every result that verifies must keep exactly the points, kind, area and envelope a
 * checksum recorded: a change that alters any byte of such a result fails here. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/relate/tqs_generate.h"
#include "tests/fuzz/fuzz_shapes.h"
#include "tests/shape/relate/tqs_guard_support.h"

namespace tq_clean_guard_test {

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

// The raw area of the fuzz targets from the bytes: parts of lattice moves, each closed.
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

TEST(CleanGuard, CleanedAreasThatVerifyKeepTheirBytes) {
  Rng rng{20261214};
  Digest d;
  int verified = 0;
  for (int i = 0; i < 8000; ++i) {
    std::vector<uint8_t> bytes(8 + static_cast<size_t>(rng.Next() * 120));
    for (uint8_t &b : bytes) b = static_cast<uint8_t>(rng.Next() * 256);
    TqShape *raw = RawArea(bytes);
    TqShape *clean = FuzzNewShape(4 * raw->num_points + 8);
    const int status = TqsCleanAreaGrowing(raw, clean);
    if (status == 0 && clean->num_points > 0) {
      Digest written;
      written.Shape(clean);
      if (TqsShapeVerify(clean) == 0) {
        ++verified;
        d.Mix(static_cast<uint64_t>(i));
        d.Mix(written.h);
        d.Shape(clean);
      }
    }
    TqShapeFree(raw);
    TqShapeFree(clean);
  }
  EXPECT_EQ(verified, 6478);
  EXPECT_EQ(d.h, 5245877177210154001ull);
}

using Pts = std::vector<TqSimplePoint>;

// A star of n points about (cx, cy), radii between r/2 and r.
Pts Star(Rng &rng, double cx, double cy, double r, int n, bool clockwise) {
  Pts ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (clockwise ? n - k : k) / n, rr = r * (0.5 + 0.5 * rng.Next());
    ring.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

TEST(CleanGuard, BuiltPolygonsThatVerifyAgainKeepTheirBytes) {
  TqCoordRef *grid = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&grid), 0);
  TqCoordRefSetXY(grid, -3e7, -3e7, 100);  // centimetres: small rings collapse
  Rng rng{61};
  Digest d;
  int kept = 0;
  for (int i = 0; i < 8000; ++i) {
    const double cx = rng.In(-1.5e7, 1.5e7), cy = rng.In(-8e6, 8e6);
    const double r = std::pow(10.0, rng.In(-3, 3));
    const int n = 3 + static_cast<int>(rng.Next() * 40);
    Pts xy = Star(rng, cx, cy, r, n, i % 5 == 1);
    for (int q = 0; q < 1 + i % 3; ++q) {  // repeated points
      const size_t at = 1 + static_cast<size_t>(rng.Next() * static_cast<double>(xy.size() - 2));
      xy.insert(xy.begin() + static_cast<std::ptrdiff_t>(at), xy[at]);
    }
    std::vector<int32_t> offsets{0};
    if (i % 4 == 3) {  // a hole about the centre
      offsets.push_back(static_cast<int32_t>(xy.size()));
      const Pts hole = Star(rng, cx, cy, r / 5, 3 + i % 6, i % 8 != 3);
      xy.insert(xy.end(), hole.begin(), hole.end());
    }
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(grid, &s), 0);
    const int32_t parts = static_cast<int32_t>(offsets.size());
    const int status =
        TqShapeGeneratePolygon(static_cast<int32_t>(xy.size()), parts,
                               parts > 1 ? offsets.data() : nullptr, xy.data(), nullptr, nullptr, s);
    if (status == 0) {
      TqShape *again = nullptr;
      ASSERT_EQ(TqShapeCreate(grid, &again), 0);
      ASSERT_EQ(TqsShapeDuplicate(s, again), 0);
      if (TqsShapeVerify(again) == 0) {
        ++kept;
        d.Mix(static_cast<uint64_t>(i));
        d.Shape(s);
      }
      TqShapeFree(again);
    }
    TqShapeFree(s);
  }
  TqCoordRefFree(grid);
  EXPECT_EQ(kept, 6789);
  EXPECT_EQ(d.h, 2475955045356193489ull);
}

}  // namespace

}  // namespace tq_clean_guard_test

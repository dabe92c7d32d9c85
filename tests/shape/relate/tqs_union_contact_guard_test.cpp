/* Guard of the area union (and the area overlay beside it) on operands whose boundaries meet only
 * along part of their length: envelopes that overlap in a corner, operands touching at one point
 * or along part of an edge, one inside the other, holes filled partly or wholly, a part far from
 * the other operand, a hole touching its shell, and edges that cross the other's envelope without
 * meeting its boundary. Each pair is united both ways and overlaid; the digest takes every result's
 * status, kind, points, area and envelope, recorded on the full arrangement. A change that builds
 * only the neighbourhood of the other operand must leave every byte as it is. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_union_contact_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Ring = std::vector<TqSimpleIntPoint>;
using Part = std::vector<Ring>;  // shell, then holes

constexpr TqSimpleIntPoint kSep{-1, 0};
// Every coordinate is moved into the grid's positive quadrant.
constexpr int64_t kShift = 1000000;

Ring Closed(Ring r) {
  return tqs_test::ShiftedClosedRing(std::move(r), kShift);
}

// Counter-clockwise ring of n points about (cx, cy), radii r times 1 - jitter..1, on multiples
// of `step`.
Ring Blob(Rng &rng, double cx, double cy, double r, int n, double jitter, int64_t step) {
  return tqs_test::BlobRing(rng, cx, cy, r, n, jitter, step, kShift);
}

Ring Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  return Closed({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Ring Reversed(Ring r) {
  return Ring(r.rbegin(), r.rend());
}

// An area of the given parts; holes are given clockwise.
ShapePtr Area(const std::vector<Part> &parts) {
  std::vector<TqSimpleIntPoint> pts;
  for (const Part &part : parts) {
    if (!pts.empty()) pts.push_back(kSep);
    for (const Ring &r : part) pts.insert(pts.end(), r.begin(), r.end());
  }
  const int16_t kind = parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  ShapePtr s = MakeShape(kind, pts);
  EXPECT_EQ(TqsShapeVerify(s.get()), 0);
  return s;
}

struct Pair {
  const char *name;
  ShapePtr a, b;
};

std::vector<Pair> Pairs() {
  Rng rng{58};
  std::vector<Pair> out;
  auto add = [&](const char *name, ShapePtr a, ShapePtr b) {
    out.push_back({name, std::move(a), std::move(b)});
  };
  // Operands that draw from the generator are made one statement each, first then second: the
  // order in which a call's arguments are evaluated differs between compilers.
  ShapePtr first, second;
  // Ragged blobs whose envelopes overlap in a corner, on a coarse and on a fine grid.
  first = Area({{Blob(rng, 0, 0, 100000, 400, 0.2, 1000)}});
  second = Area({{Blob(rng, 150000, 120000, 100000, 400, 0.2, 1000)}});
  add("corner overlap, coarse", std::move(first), std::move(second));
  first = Area({{Blob(rng, 0, 0, 100000, 600, 0.3, 1)}});
  second = Area({{Blob(rng, 170000, 30000, 90000, 500, 0.3, 1)}});
  add("corner overlap, fine", std::move(first), std::move(second));
  // Edges that cross the other's envelope without meeting its boundary (a crescent's inner side
  // faces a blob's edge).
  add("envelopes cross, boundaries apart",
      Area({{Closed({{0, 0}, {200000, 0}, {200000, 200000}, {150000, 200000}, {150000, 50000},
                     {0, 50000}})}}),
      Area({{Blob(rng, 60000, 120000, 50000, 300, 0.1, 1)}}));
  // Touching at one vertex, and a vertex inside the other's edge.
  add("touch at a corner", Area({{Box(0, 0, 1000, 1000)}}), Area({{Box(1000, 1000, 2000, 2000)}}));
  add("vertex on an edge", Area({{Box(0, 0, 1000, 1000)}}),
      Area({{Closed({{1000, 500}, {2000, 0}, {2000, 1000}})}}));
  add("shared part of an edge", Area({{Box(0, 0, 1000, 1000)}}),
      Area({{Box(1000, 300, 2500, 700)}}));
  // One inside the other: apart, touching at a vertex, sharing an edge.
  first = Area({{Blob(rng, 0, 0, 100000, 300, 0.1, 1)}});
  second = Area({{Blob(rng, 5000, -3000, 30000, 200, 0.1, 1)}});
  add("inside, apart", std::move(first), std::move(second));
  add("inside, touching", Area({{Box(0, 0, 4000, 4000)}}),
      Area({{Closed({{0, 2000}, {1000, 1000}, {1000, 3000}})}}));
  add("inside, shared edge", Area({{Box(0, 0, 4000, 4000)}}), Area({{Box(0, 1000, 1000, 3000)}}));
  // Holes: filled in part, filled whole along their boundary, crossed, and a hole touching its
  // shell at a vertex.
  const Ring shell = Box(0, 0, 9000, 9000), hole = Reversed(Box(3000, 3000, 6000, 6000));
  add("hole filled in part", Area({{shell, hole}}), Area({{Box(3500, 3500, 4500, 4500)}}));
  add("hole filled whole", Area({{shell, hole}}), Area({{Box(3000, 3000, 6000, 6000)}}));
  add("hole crossed", Area({{shell, hole}}), Area({{Box(5000, 4000, 12000, 5000)}}));
  add("hole touching its shell",
      Area({{Closed({{0, 0}, {9000, 0}, {9000, 9000}, {0, 9000}, {0, 4500}}),
             Reversed(Closed({{0, 4500}, {3000, 3000}, {3000, 6000}}))}}),
      Area({{Box(8000, 8000, 12000, 12000)}}));
  // Parts: one far from the other operand, one overlapping it.
  first = Area({{Blob(rng, 0, 0, 40000, 200, 0.2, 1)}, {Blob(rng, 300000, 0, 40000, 200, 0.2, 1)}});
  second = Area({{Blob(rng, 330000, 20000, 30000, 150, 0.2, 1)}});
  add("far part and near part", std::move(first), std::move(second));
  return out;
}

TEST(UnionContactGuard, PairsKeepTheirBytes) {
  tqs_test::ShapeDigest digest;
  int results = 0;
  for (Pair &p : Pairs()) {
    SCOPED_TRACE(p.name);
    for (int way = 0; way < 2; ++way) {
      TqShape *a = way == 0 ? p.a.get() : p.b.get(), *b = way == 0 ? p.b.get() : p.a.get();
      ShapePtr u = MakeShape(TQ_ENTITY_NIL, {});
      const int status = TqShapeUnion(a, b, u.get());
      EXPECT_EQ(status, 0);
      digest.Mix(static_cast<uint64_t>(status));
      digest.Shape(u.get());
      EXPECT_EQ(TqShapeTest(u.get()), 0);
      ++results;
      TqOverlayResult r{};
      const int o = TqsOverlay(a, b, &r, TQS_OVERLAY_MIN_AREA, TQS_OVERLAY_MAX_THIN);
      digest.Mix(static_cast<uint64_t>(o));
      for (const TqShape *s : {r.intersection, r.only_first, r.only_second}) {
        digest.Mix(static_cast<uint64_t>(s != nullptr));
        if (s != nullptr) digest.Shape(s);
      }
      TqsFreeOverlay(&r);
    }
  }
  EXPECT_EQ(results, 28);
  EXPECT_EQ(digest.h, 0x30978b177d3a3db7ull) << std::hex << "0x" << digest.h;
}

}  // namespace

}  // namespace tqs_union_contact_guard_test

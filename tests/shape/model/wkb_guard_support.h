// Helpers shared by the WKB reader's guard tests: generated runs of points and the checksums of
// the shapes read. What each folds, and in what order, is fixed: the guards' recorded checksums
// rest on it.
#ifndef STGEOM_TESTS_SHAPE_MODEL_WKB_GUARD_SUPPORT_H
#define STGEOM_TESTS_SHAPE_MODEL_WKB_GUARD_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/model/tq_shape.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace wkb_guard {

using Points = std::vector<std::array<double, 2>>;

// A star ring of n points (the closing one included) of radius about r around (cx, cy), or a walk
// of n points going right from there; every value rounded to a multiple of step.
inline Points StarOrWalk(test_rng::SplitMix &rng, bool ring, int n, double cx, double cy, double r,
                         double step) {
  Points p;
  const int distinct = ring ? std::max(n - 1, 1) : n;
  for (int k = 0; k < distinct; ++k) {
    const double d = r * (0.6 + 0.4 * rng.Next());
    const double a = 2 * M_PI * k / distinct;
    const double x = ring ? cx + d * std::cos(a) : cx + r * (k + rng.Next()) / 4;
    const double y = ring ? cy + d * std::sin(a) : cy + r * (rng.Next() - 0.5);
    p.push_back({std::round(x / step) * step, std::round(y / step) * step});
  }
  if (ring && n > 1) p.push_back(p.front());
  if (static_cast<int>(p.size()) > n) p.resize(static_cast<size_t>(n));
  return p;
}

// Every field and array of a shape: counts, entity, flags, envelope, z and m ranges, area,
// length, which of z and m it has, then its points (with their z, and their m when with_m).
inline void MixShape(test_digest::Fnv &d, const TqShape *s, bool with_m) {
  d.Mix(static_cast<uint64_t>(s->num_points));
  d.Mix(static_cast<uint64_t>(s->entity));
  d.Mix(s->flags);
  d.Mix(static_cast<uint64_t>(s->envelope.minx));
  d.Mix(static_cast<uint64_t>(s->envelope.miny));
  d.Mix(static_cast<uint64_t>(s->envelope.maxx));
  d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  d.Mix(static_cast<uint64_t>(s->zmin));
  d.Mix(static_cast<uint64_t>(s->zmax));
  d.Mix(static_cast<uint64_t>(s->mmin));
  d.Mix(static_cast<uint64_t>(s->mmax));
  d.MixValue(s->area);
  d.MixValue(s->length);
  d.Mix(s->z != nullptr);
  d.Mix(s->m != nullptr);
  for (int32_t i = 0; i < s->num_points; ++i) {
    d.Mix(static_cast<uint64_t>(s->points[i].x));
    d.Mix(static_cast<uint64_t>(s->points[i].y));
    if (s->z != nullptr) d.Mix(static_cast<uint64_t>(s->z[i]));
    if (with_m && s->m != nullptr) d.Mix(static_cast<uint64_t>(s->m[i]));
  }
}

// What a read of plain x/y points gives: the status and type code, then (when it read) the
// shape's entity and point count, its flags (kFlags), envelope, length (kLength) and points.
enum ReadFields : unsigned { kFlags = 1, kLength = 2 };

inline void MixRead(test_digest::Fnv &d, int status, int32_t type, const TqShape *s,
                    unsigned fields) {
  d.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
  d.Mix(static_cast<uint64_t>(static_cast<int64_t>(type)));
  if (status != 0) return;
  d.Mix(static_cast<uint64_t>(s->entity));
  d.Mix(static_cast<uint64_t>(s->num_points));
  if (fields & kFlags) d.Mix(static_cast<uint64_t>(s->flags));
  d.Mix(static_cast<uint64_t>(s->envelope.minx));
  d.Mix(static_cast<uint64_t>(s->envelope.miny));
  d.Mix(static_cast<uint64_t>(s->envelope.maxx));
  d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  if (fields & kLength) d.MixValue(s->length);
  for (int32_t i = 0; i < s->num_points; ++i) {
    d.Mix(static_cast<uint64_t>(s->points[i].x));
    d.Mix(static_cast<uint64_t>(s->points[i].y));
  }
}

// A grid of plain x/y values: its origins and units a coordinate unit.
struct XYGrid {
  double fx, fy, units;
};

// Offsets of whole steps (the reader's lanes' road) and offsets between steps.
constexpr XYGrid kWholeAndBetweenGrids[2] = {{-400, -400, 1e9},
                                             {-400.00000013, -400.00000029, 1e7}};

// One shape, kept from case to case, on a reference of grid g with z from -1000 to 1000.
struct KeptShape {
  TqCoordRef *cr = nullptr;
  TqShape *s = nullptr;
  explicit KeptShape(const XYGrid &g) {
    EXPECT_EQ(TqCoordRefCreate(&cr), 0);
    EXPECT_EQ(TqCoordRefSetXY(cr, g.fx, g.fy, g.units), 0);
    EXPECT_EQ(TqCoordRefSetZ(cr, -1000, 1000), 0);
    EXPECT_EQ(TqShapeCreate(cr, &s), 0);
  }
  ~KeptShape() {
    TqShapeFree(s);
    TqCoordRefFree(cr);
  }
  KeptShape(const KeptShape &) = delete;
  KeptShape &operator=(const KeptShape &) = delete;
};

}  // namespace wkb_guard

#endif

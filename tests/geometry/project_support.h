/* Test helpers of the tests that move shapes between coordinate references: references on 64-bit
 * grids by system code, shapes made from coordinates, and their coordinates read back. */
#ifndef STGEOM_TESTS_PROJECT_SUPPORT_H
#define STGEOM_TESTS_PROJECT_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"

namespace project_test {

using Pts = std::vector<TqSimplePoint>;

struct RefFree {
  void operator()(TqCoordRef *c) const { TqCoordRefFree(c); }
};
struct ShapeFree {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using RefPtr = std::unique_ptr<TqCoordRef, RefFree>;
using ShapePtr = std::unique_ptr<TqShape, ShapeFree>;

// A reference on a 64-bit grid: code 0 for none, any origin and units; null when the code makes
// no system.
inline RefPtr Ref(int code, double false_x, double false_y, double units) {
  TqCoordRef *raw = nullptr;
  if (TqCoordRefCreate(&raw) != 0) return nullptr;
  RefPtr r(raw);
  if (TqCoordRefSetPrecision(r.get(), 64) != 0 ||
      TqCoordRefSetXY(r.get(), false_x, false_y, units) != 0)
    return nullptr;
  if (code != 0 && TqCoordRefSetById(r.get(), code) != 0) return nullptr;
  return r;
}
inline RefPtr Ref(int code, double false_xy, double units) {
  return Ref(code, false_xy, false_xy, units);
}
// Ref for a system a test cannot do without: a failure is reported as the test's.
inline RefPtr SystemRef(int code, double false_x, double false_y, double units) {
  RefPtr r = Ref(code, false_x, false_y, units);
  EXPECT_NE(r, nullptr) << code;
  return r;
}
inline RefPtr Geographic(int code) {
  return Ref(code, -400, 1e9);
}
inline RefPtr Projected(int code) {
  return Ref(code, -1e9, 1e4);
}

inline ShapePtr Empty(const TqCoordRef *ref) {
  TqShape *s = nullptr;
  EXPECT_EQ(TqShapeCreate(ref, &s), 0);
  return ShapePtr(s);
}

inline ShapePtr Make(const TqCoordRef *ref, int kind, const Pts &xy) {
  ShapePtr s = Empty(ref);
  const auto n = static_cast<int32_t>(xy.size());
  int status = -1;
  switch (kind) {
    case TQ_ENTITY_POINT:
      status = TqShapeGeneratePoint(n, xy.data(), nullptr, nullptr, s.get());
      break;
    case TQ_ENTITY_LINE:
      status = TqShapeGenerateLine(n, 1, nullptr, xy.data(), nullptr, nullptr, s.get());
      break;
    case TQ_ENTITY_SIMPLE_LINE:
      status = TqShapeGenerateSimpleLine(n, 1, nullptr, xy.data(), nullptr, nullptr, s.get());
      break;
    default:
      status = TqShapeGeneratePolygon(n, 1, nullptr, xy.data(), nullptr, nullptr, s.get());
  }
  EXPECT_EQ(status, 0);
  return s;
}

// The coordinates of a shape's points, part separators left out.
inline Pts Coordinates(TqShape *s) {
  Pts out(s->num_points);
  if (s->num_points > 0) {
    EXPECT_EQ(TqsSimplePointsToPlane(s->coordref, s->num_points, 0, s->points, nullptr, nullptr,
                                     out.data(), nullptr, nullptr),
              0);
  }
  Pts kept;
  for (int32_t i = 0; i < s->num_points; ++i)
    if (!(s->points[i].x == -1 && s->points[i].y == 0)) kept.push_back(out[i]);
  return kept;
}

inline Pts Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Mixes everything a moved shape carries into a guard's checksum: kind, flags, points with their
// z and m, envelope, ranges and measures (doubles by their bits).
inline void MixShape(test_digest::Fnv *d, const TqShape *s) {
  d->Mix(static_cast<uint64_t>(s->entity));
  d->Mix(static_cast<uint64_t>(s->flags));
  d->Mix(static_cast<uint64_t>(s->num_points));
  for (int32_t i = 0; i < s->num_points; ++i) {
    d->Mix(static_cast<uint64_t>(s->points[i].x));
    d->Mix(static_cast<uint64_t>(s->points[i].y));
    if (s->z != nullptr) d->Mix(static_cast<uint64_t>(s->z[i]));
    if (s->m != nullptr) d->Mix(static_cast<uint64_t>(s->m[i]));
  }
  d->Mix(static_cast<uint64_t>(s->envelope.minx));
  d->Mix(static_cast<uint64_t>(s->envelope.miny));
  d->Mix(static_cast<uint64_t>(s->envelope.maxx));
  d->Mix(static_cast<uint64_t>(s->envelope.maxy));
  d->Mix(static_cast<uint64_t>(s->zmin));
  d->Mix(static_cast<uint64_t>(s->zmax));
  d->Mix(static_cast<uint64_t>(s->mmin));
  d->Mix(static_cast<uint64_t>(s->mmax));
  d->MixBits(s->area);
  d->MixBits(s->length);
}

// Appends a square of half side r about (cx, cy), its sides cut into collinear runs of about
// n / 4 points each.
inline void AppendSquareWithRuns(Pts &ring, double cx, double cy, double r, int n) {
  const int side = std::max(1, n / 4);
  for (int e = 0; e < 4; ++e) {
    for (int j = 0; j < side; ++j) {
      const double t = static_cast<double>(j) / side;
      const double u[4] = {-1 + 2 * t, 1, 1 - 2 * t, -1}, v[4] = {-1, -1 + 2 * t, 1, 1 - 2 * t};
      ring.push_back({cx + r * u[e], cy + r * v[e]});
    }
  }
}

// Appends n points of a round of radius r about (cx, cy), squashed across by `squash` and turned
// by `turn`; a star's radii drawn from rng between least * r and r, in the points' order.
template <typename Rng>
void AppendTurnedRound(Pts &ring, Rng &rng, double cx, double cy, double r, int n, double squash,
                       double turn, bool star, double least = 0.55) {
  for (int j = 0; j < n; ++j) {
    const double a = 2 * M_PI * j / n;
    const double rr = star ? r * rng.In(least, 1.0) : r;
    const double x = rr * std::cos(a), y = squash * rr * std::sin(a);
    ring.push_back({cx + x * std::cos(turn) - y * std::sin(turn),
                    cy + x * std::sin(turn) + y * std::cos(turn)});
  }
}

// Moves in into to (with the move's options) as a stored value arrives, its envelope not
// current, then as built, mixing each status and result into d; answers how many moved. The last
// result is left in *last when last is given.
inline int MoveBothReadings(TqShape *in, const TqCoordRef *to, int options, test_digest::Fnv *d,
                            ShapePtr *last = nullptr) {
  int moved = 0;
  const uint16_t flags = in->flags;
  for (const bool current : {false, true}) {
    in->flags = current ? flags : static_cast<uint16_t>(flags & ~TQ_FLAG_EXTENT_CURRENT);
    ShapePtr out = Empty(to);
    const int status = TqShapeChangeCoordRefEx(in, to, nullptr, options, out.get());
    d->Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    ++moved;
    MixShape(d, out.get());
    if (last != nullptr) *last = std::move(out);
  }
  in->flags = flags;
  return moved;
}

}  // namespace project_test

#endif

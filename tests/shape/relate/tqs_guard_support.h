/* Test helper for guards of stored results: a small deterministic random source and a checksum
 * of a shape's kind and points. */
#ifndef STGEOM_TESTS_TQS_GUARD_SUPPORT_H
#define STGEOM_TESTS_TQS_GUARD_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "shape/model/tq_shape.h"
#include "splitmix_rng.h"
#include "fnv_digest.h"

namespace tqs_test {

// The same numbers on every platform.
using GuardRng = test_rng::SplitMix;

// A ring on the grid, every coordinate moved by `shift` (into the grid's positive quadrant),
// closed on its first point.
inline std::vector<TqSimpleIntPoint> ShiftedClosedRing(std::vector<TqSimpleIntPoint> r,
                                                       int64_t shift) {
  for (auto &p : r) {
    p.x += shift;
    p.y += shift;
  }
  r.push_back(r.front());
  return r;
}

// Counter-clockwise ring of n points about (cx, cy), radii r times 1 - jitter..1 (jitter 0: a
// polygon on the circle), rounded to multiples of `step`, then shifted and closed as above.
inline std::vector<TqSimpleIntPoint> BlobRing(GuardRng &rng, double cx, double cy, double r,
                                              int n, double jitter, int64_t step, int64_t shift) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    const double rr = r * (1 - jitter * rng.Next());
    ring.push_back({std::llround((cx + rr * std::cos(a)) / step) * step,
                    std::llround((cy + rr * std::sin(a)) / step) * step});
  }
  return ShiftedClosedRing(std::move(ring), shift);
}

// FNV-1a over the kind, the point count and every point.
inline uint64_t ShapeChecksum(const TqShape *s) {
  test_digest::Fnv d;
  auto mix = [&](uint64_t v) { d.Mix(v); };
  mix(static_cast<uint64_t>(s->entity));
  mix(static_cast<uint64_t>(s->num_points));
  for (int32_t k = 0; k < s->num_points; ++k) {
    mix(static_cast<uint64_t>(s->points[k].x));
    mix(static_cast<uint64_t>(s->points[k].y));
  }
  return d.h;
}

// A checksum of shapes: kind, points, cached area and envelope.
struct ShapeDigest : test_digest::Fnv {
  using Fnv::Mix;
  void Mix(double v) { MixBits(v); }
  void Shape(const TqShape *s) {
    Mix(ShapeChecksum(s));
    Mix(s->area);
    Mix(static_cast<uint64_t>(s->envelope.minx));
    Mix(static_cast<uint64_t>(s->envelope.miny));
    Mix(static_cast<uint64_t>(s->envelope.maxx));
    Mix(static_cast<uint64_t>(s->envelope.maxy));
  }
};

}  // namespace tqs_test

#endif

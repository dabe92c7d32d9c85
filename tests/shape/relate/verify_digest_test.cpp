/* Guard of verification's results: several thousand generated shapes (valid rings, rings with
 * holes, parts side by side, rings touching themselves or each other, crossing rings, repeated
 * points, lines and point sets, some with z) go through TqsShapeVerify, and a checksum of every
 * status, stored point, z, flag, kind and measure must stay what was recorded. The sorted point
 * arrays of the verified shapes are folded in as well. A change of verification or of the sorts it
 * relies on that alters any decision or byte fails here. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace verify_digest_test {

namespace {

using tqs_test::MakeShape;
using Rng = tqs_test::GuardRng;

constexpr TqSimpleIntPoint kSep{-1, 0};

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Mix(uint64_t v) {
    for (int k = 0; k < 8; ++k) {
      h ^= (v >> (8 * k)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void MixDouble(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    Mix(v);
  }
};

int64_t Int(Rng &rng, int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(rng.Next() * static_cast<double>(hi - lo + 1));
}

// A star-shaped ring around (cx, cy), counterclockwise, closed; r is the largest radius.
std::vector<TqSimpleIntPoint> Star(Rng &rng, int64_t cx, int64_t cy, int64_t r, int n) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * M_PI * (k + 0.2 + 0.6 * rng.Next()) / n;
    const double d = r * (0.4 + 0.6 * rng.Next());
    ring.push_back({cx + std::llround(d * std::cos(a)), cy + std::llround(d * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

std::vector<TqSimpleIntPoint> Box(int64_t x, int64_t y, int64_t w, int64_t h, bool cw) {
  std::vector<TqSimpleIntPoint> ring = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  if (cw) ring = {ring.rbegin(), ring.rend()};
  return ring;
}

// Random vertices on a small grid: crossings, touches, collinear runs and repeats are common.
std::vector<TqSimpleIntPoint> Scribble(Rng &rng, int64_t ox, int64_t oy, int64_t span, int n,
                                       bool close) {
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < n; ++k) pts.push_back({ox + Int(rng, 0, span), oy + Int(rng, 0, span)});
  if (close) pts.push_back(pts.front());
  return pts;
}

void Append(std::vector<TqSimpleIntPoint> &out, const std::vector<TqSimpleIntPoint> &part,
            bool separator) {
  if (separator && !out.empty()) out.push_back(kSep);
  out.insert(out.end(), part.begin(), part.end());
}

// One generated case: the kind, points and z (may be empty).
struct Case {
  int16_t entity;
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z;
};

Case Generate(Rng &rng, int kind) {
  const int64_t base = 1000;
  Case c{TQ_ENTITY_AREA, {}, {}};
  switch (kind) {
    case 0:  // a valid star, either orientation
      c.pts = Star(rng, base + 500, base + 500, 400, static_cast<int>(Int(rng, 3, 40)));
      if (rng.Next() < 0.5) c.pts = {c.pts.rbegin(), c.pts.rend()};
      break;
    case 1: {  // a star with holes, some touching the shell or each other at a vertex
      c.pts = Star(rng, base + 500, base + 500, 400, static_cast<int>(Int(rng, 8, 30)));
      const int holes = static_cast<int>(Int(rng, 1, 4));
      for (int k = 0; k < holes; ++k) {
        // One draw per statement: the order of a call's arguments is unspecified.
        const int64_t x = base + 380 + Int(rng, 0, 200), y = base + 380 + Int(rng, 0, 200);
        const int64_t w = Int(rng, 5, 60), h = Int(rng, 5, 60);
        Append(c.pts, Box(x, y, w, h, true), false);
      }
      if (rng.Next() < 0.3) Append(c.pts, Box(base + 500, base + 500, 20, 20, true), false);
      if (rng.Next() < 0.3) Append(c.pts, Box(base + 520, base + 520, 20, 20, true), false);
      break;
    }
    case 2: {  // parts side by side, sharing a corner or an edge at times
      c.entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
      const int parts = static_cast<int>(Int(rng, 2, 6));
      for (int k = 0; k < parts; ++k) {
        const int64_t step = rng.Next() < 0.3 ? 50 : 70;
        Append(c.pts, Box(base + k * step, base + Int(rng, 0, 2) * 25, 50, 50, false), true);
      }
      break;
    }
    case 3: {  // a ring touching itself at a vertex (a figure eight or an inner loop)
      const int64_t x = base, y = base, s = Int(rng, 10, 300);
      if (rng.Next() < 0.5)
        c.pts = {{x, y}, {x + s, y}, {x + s, y + s}, {x + 2 * s, y + s}, {x + 2 * s, y + 2 * s},
                 {x + s, y + 2 * s}, {x + s, y + s}, {x, y + s}, {x, y}};
      else
        c.pts = {{x, y}, {x + 4 * s, y}, {x + 4 * s, y + 4 * s}, {x + 2 * s, y + 4 * s},
                 {x + 3 * s, y + 2 * s}, {x + s, y + 2 * s}, {x + 2 * s, y + 4 * s},
                 {x, y + 4 * s}, {x, y}};
      break;
    }
    case 4: {  // a scribbled ring: mostly crossing, sometimes valid or touching
      const int64_t span = Int(rng, 3, 30);
      const int n = static_cast<int>(Int(rng, 3, 12));
      c.pts = Scribble(rng, base, base, span, n, true);
      break;
    }
    case 5: {  // repeated points in a ring, with or without z
      c.pts = Star(rng, base + 500, base + 500, 400, static_cast<int>(Int(rng, 5, 20)));
      const size_t at = static_cast<size_t>(Int(rng, 1, static_cast<int64_t>(c.pts.size()) - 2));
      c.pts.insert(c.pts.begin() + static_cast<std::ptrdiff_t>(at), c.pts[at]);
      if (rng.Next() < 0.5) {
        for (size_t k = 0; k < c.pts.size(); ++k) c.z.push_back(Int(rng, 0, 3));
        c.z.back() = c.z.front();
      }
      break;
    }
    case 6:  // simple lines: scribbled, touching, closed, multi-part
    case 7: {
      c.entity = kind == 6 ? TQ_ENTITY_SIMPLE_LINE : TQ_ENTITY_LINE;
      const int parts = static_cast<int>(Int(rng, 1, 3));
      for (int k = 0; k < parts; ++k) {
        const int64_t span = Int(rng, 2, 40);
        const int n = static_cast<int>(Int(rng, 2, 8));
        const bool close = rng.Next() < 0.2;
        Append(c.pts, Scribble(rng, base + k * 20, base, span, n, close), true);
      }
      if (parts > 1) c.entity = static_cast<int16_t>(c.entity | TQ_ENTITY_MULTIPART);
      if (rng.Next() < 0.3)
        for (size_t k = 0; k < c.pts.size(); ++k) c.z.push_back(Int(rng, 0, 2));
      break;
    }
    case 8: {  // point sets with repeats
      const int n = static_cast<int>(Int(rng, 1, 20));
      c.entity = static_cast<int16_t>(TQ_ENTITY_POINT | (n > 1 ? TQ_ENTITY_MULTIPART : 0));
      for (int k = 0; k < n; ++k) c.pts.push_back({base + Int(rng, 0, 5), base + Int(rng, 0, 5)});
      break;
    }
    default: {  // scribbled parts of an area, several rings in one part or in many
      c.entity = rng.Next() < 0.5 ? TQ_ENTITY_AREA : TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
      const int parts = static_cast<int>(Int(rng, 2, 4));
      for (int k = 0; k < parts; ++k) {
        const int n = static_cast<int>(Int(rng, 3, 6));
        Append(c.pts, Scribble(rng, base, base, 12, n, true), (c.entity & TQ_ENTITY_MULTIPART) != 0);
      }
      break;
    }
  }
  return c;
}

TEST(VerifyDigest, GeneratedShapesKeepTheirRecordedResults) {
  Rng rng{20261214};
  Digest d;
  int counts[2] = {0, 0};
  for (int n = 0; n < 6000; ++n) {
    const Case c = Generate(rng, n % 10);
    tqs_test::ShapePtr s = MakeShape(c.entity, c.pts, 1.0, c.z);
    const int status = TqsShapeVerify(s.get());
    ++counts[status == 0 ? 0 : 1];
    d.Mix(static_cast<uint64_t>(status));
    d.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
    d.Mix(s->flags);
    d.Mix(static_cast<uint64_t>(s->num_points));
    for (int32_t k = 0; k < s->num_points; ++k) {
      d.Mix(static_cast<uint64_t>(s->points[k].x));
      d.Mix(static_cast<uint64_t>(s->points[k].y));
      if (s->z != nullptr) d.Mix(static_cast<uint64_t>(s->z[k]));
    }
    if (status != 0) continue;
    d.MixDouble(s->area);
    d.MixDouble(s->length);
    d.Mix(static_cast<uint64_t>(s->envelope.minx));
    d.Mix(static_cast<uint64_t>(s->envelope.maxy));
    POINT_REF *refs = nullptr;
    int32_t ref_count = 0;
    ASSERT_EQ(TqsShapeSortPointArray(s.get(), 0, s->num_points - 1, &refs, &ref_count), 0);
    for (int32_t k = 0; k < ref_count; ++k) {
      d.Mix(static_cast<uint64_t>(refs[k].x));
      d.Mix(static_cast<uint64_t>(refs[k].y));
      d.Mix(static_cast<uint64_t>(refs[k].index));
    }
    std::free(refs);
  }
  // Both outcomes are well represented.
  EXPECT_GT(counts[0], 2000);
  EXPECT_GT(counts[1], 1000);
  EXPECT_EQ(d.h, 0xcd2a6892d7ea0d03ull) << std::hex << d.h;
}

}  // namespace

}  // namespace verify_digest_test

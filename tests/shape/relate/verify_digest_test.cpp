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
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace verify_digest_test {

namespace {

using tqs_test::MakeShape;
using Rng = tqs_test::GuardRng;

constexpr TqSimpleIntPoint kSep{-1, 0};
constexpr TqSimpleIntPoint kDeleted{-1, -1};

struct Digest : test_digest::Fnv {
  void MixDouble(double d) { MixBits(d); }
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
  // Re-recorded when the ring parse learnt to read a ring that passes its own start again right
  // after a loop of its own: some cases it refused so before now verify (or are refused for
  // what the verification finds in them); what it took before it reads as before.
  EXPECT_EQ(d.h, 0x5bc78406c7f4d928ull) << std::hex << d.h;
}

// ---- Wider shapes: large rings and lines, many parts and holes, near-degenerate rings, large
// coordinates, z and measures, damaged point lists, and the reader's path ----

// A case of the wider set: points with optional z and m and the shape's flags on input.
struct WideCase {
  int16_t entity;
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z, m;
  uint16_t flags = 0;
};

// A star of n vertices as above, with the vertex angles spread evenly when even is set.
std::vector<TqSimpleIntPoint> WideStar(Rng &rng, int64_t cx, int64_t cy, int64_t r, int n,
                                       bool even) {
  std::vector<TqSimpleIntPoint> ring;
  for (int k = 0; k < n; ++k) {
    const double jitter = even ? 0.5 : 0.2 + 0.6 * rng.Next();
    const double a = 2.0 * M_PI * (k + jitter) / n;
    const double d = static_cast<double>(r) * (even ? 1.0 : 0.55 + 0.45 * rng.Next());
    ring.push_back({cx + std::llround(d * std::cos(a)), cy + std::llround(d * std::sin(a))});
  }
  ring.push_back(ring.front());
  return ring;
}

std::vector<TqSimpleIntPoint> Reversed(const std::vector<TqSimpleIntPoint> &v) {
  return {v.rbegin(), v.rend()};
}

// Values for every point of c (z or m), the closing points of rings equal to their starts.
std::vector<int64_t> Values(Rng &rng, const WideCase &c, int64_t span) {
  std::vector<int64_t> v;
  for (size_t k = 0; k < c.pts.size(); ++k) v.push_back(Int(rng, 0, span));
  return v;
}

// Ring closures get the value of their start, so that areas with z stay closed.
void CloseValues(const std::vector<TqSimpleIntPoint> &pts, std::vector<int64_t> &v) {
  size_t start = 0;
  for (size_t k = 1; k < pts.size(); ++k) {
    if (pts[k].x == -1) {
      start = k + 1;
      ++k;
      continue;
    }
    if (k > start && pts[k].x == pts[start].x && pts[k].y == pts[start].y) {
      v[k] = v[start];
      start = k + 1;
      ++k;
    }
  }
}

WideCase GenerateWide(Rng &rng, int kind) {
  WideCase c{TQ_ENTITY_AREA, {}, {}, {}, 0};
  // Coordinates near the top of the grid now and then, where areas round in float64.
  const bool large = rng.Next() < 0.25;
  const int64_t base = large ? (int64_t{1} << 52) + Int(rng, 0, 1000000) : 5000000;
  switch (kind) {
    case 0: {  // a large star: many chains, sometimes broken by a swap of two vertices
      const int n = static_cast<int>(Int(rng, 40, 1500));
      const int64_t r = large ? Int(rng, 1000000, int64_t{1} << 40) : Int(rng, 2000, 4000000);
      c.pts = WideStar(rng, base + r, base + r, r, n, rng.Next() < 0.3);
      const double fault = rng.Next();
      if (fault < 0.3) {
        const size_t at = static_cast<size_t>(Int(rng, 1, n - 3));
        std::swap(c.pts[at], c.pts[at + 1]);
      } else if (fault < 0.45) {  // a vertex pulled across the ring
        const size_t at = static_cast<size_t>(Int(rng, 1, n - 2));
        c.pts[at] = {base + 2 * r - c.pts[at].x + r / 4, base + 2 * r - c.pts[at].y};
      } else if (fault < 0.6) {  // a collinear vertex in the middle of an edge
        const size_t at = static_cast<size_t>(Int(rng, 0, n - 2));
        const TqSimpleIntPoint a = c.pts[at], b = c.pts[at + 1];
        if ((a.x + b.x) % 2 == 0 && (a.y + b.y) % 2 == 0)
          c.pts.insert(c.pts.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       {(a.x + b.x) / 2, (a.y + b.y) / 2});
      }
      if (rng.Next() < 0.5) c.pts = Reversed(c.pts);
      break;
    }
    case 1: {  // the benchmark's shapes on a geographic grid: octagons and zigzag lines
      const double x = 6.05 + 5.9 * rng.Next(), y = 80.0 * rng.Next();
      auto grid = [](double v) { return std::llround((v + 400.0) * 1e6) * 1000; };
      if (rng.Next() < 0.6) {
        for (int k = 0; k <= 8; ++k) {
          const double a = ((k * 45) % 360) * M_PI / 180.0;
          c.pts.push_back({grid(x + 0.01 * std::cos(a)), grid(y + 0.01 * std::sin(a))});
        }
        if (rng.Next() < 0.3) c.pts = Reversed(c.pts);
      } else {
        c.entity = TQ_ENTITY_SIMPLE_LINE;
        const int n = static_cast<int>(Int(rng, 2, 40));
        for (int k = 0; k < n; ++k)
          c.pts.push_back({grid(x + 0.01 * k), grid(y + 0.005 * (k % 3))});
        if (rng.Next() < 0.2) c.pts.push_back(c.pts[static_cast<size_t>(Int(rng, 0, n - 2))]);
      }
      break;
    }
    case 2: {  // many parts in a grid, with holes, sharing edges, nested or overlapping at times
      c.entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
      const int parts = static_cast<int>(Int(rng, 2, 60));
      const int64_t cell = 1000;
      const double fault = rng.Next();
      for (int k = 0; k < parts; ++k) {
        const int64_t ox = base + (k % 8) * cell, oy = base + (k / 8) * cell;
        const bool hole = rng.Next() < 0.3;
        if (rng.Next() < 0.5) {
          const int corners = static_cast<int>(Int(rng, 3, 30));
          Append(c.pts, WideStar(rng, ox + 500, oy + 500, 450, corners, false), true);
          if (hole) Append(c.pts, Box(ox + 450, oy + 450, 100, 100, true), false);
        } else {
          const int64_t w = fault < 0.2 ? cell : Int(rng, 300, 900);
          Append(c.pts, Box(ox, oy, w, w, rng.Next() < 0.3), true);
          if (hole) Append(c.pts, Box(ox + w / 4, oy + w / 4, w / 2, w / 2, true), false);
        }
      }
      if (fault >= 0.2 && fault < 0.3)  // a part inside the first part
        Append(c.pts, Box(base + 480, base + 480, 30, 30, false), true);
      else if (fault >= 0.3 && fault < 0.4)  // a part across the first part's boundary
        Append(c.pts, Box(base + 800, base + 800, 400, 400, false), true);
      break;
    }
    case 3: {  // a square with a grid of holes, touching each other or the shell at times
      const int64_t side = 100 * Int(rng, 3, 12);
      c.pts = Box(base, base, side, side, false);
      const int64_t step = rng.Next() < 0.3 ? 50 : 100;
      const int64_t hole = step == 50 ? 50 : Int(rng, 30, 90);
      for (int64_t hx = base + 100; hx + hole < base + side; hx += step)
        for (int64_t hy = base + 100; hy + hole < base + side; hy += step)
          if (rng.Next() < 0.7) Append(c.pts, Box(hx, hy, hole, hole, rng.Next() < 0.8), false);
      const double fault = rng.Next();
      if (fault < 0.1)
        Append(c.pts, Box(base + side, base, 40, 40, true), false);  // outside
      else if (fault < 0.2)
        Append(c.pts, Box(base, base, 40, 40, true), false);  // at a corner
      break;
    }
    case 4: {  // near-degenerate rings
      const int64_t len = large ? Int(rng, 1000, int64_t{1} << 45) : Int(rng, 10, 100000);
      const int64_t x = base, y = base;
      switch (static_cast<int>(Int(rng, 0, 5))) {
        case 0:  // a sliver one unit high
          c.pts = {{x, y}, {x + len, y}, {x + len / 2, y + 1}, {x, y}};
          break;
        case 1:  // a collinear run along the base
          c.pts = {{x, y},       {x + len / 3, y},   {x + 2 * (len / 3), y},
                   {x + len, y}, {x + len, y + len}, {x, y}};
          break;
        case 2:  // a spike: out along a line and back
          c.pts = {{x, y},
                   {x + len, y},
                   {x + len, y + len},
                   {x + len + len / 2, y + len},
                   {x + len, y + len},
                   {x, y + len},
                   {x, y}};
          break;
        case 3:  // a keyhole: shell and hole joined by an edge run both ways
          c.pts = {{x, y},
                   {x + 4 * len, y},
                   {x + 4 * len, y + 4 * len},
                   {x + 2 * len, y + 4 * len},
                   {x + 2 * len, y + 3 * len},
                   {x + len, y + 3 * len},
                   {x + len, y + len},
                   {x + 3 * len, y + len},
                   {x + 3 * len, y + 3 * len},
                   {x + 2 * len, y + 3 * len},
                   {x + 2 * len, y + 4 * len},
                   {x, y + 4 * len},
                   {x, y}};
          break;
        case 4:  // no area at all
          c.pts = {{x, y}, {x + len, y + len}, {x + 2 * len, y + 2 * len}, {x, y}};
          break;
        default:  // two triangles meeting at a vertex, as one ring or as two
          if (rng.Next() < 0.5)
            c.pts = {{x, y},
                     {x + len, y},
                     {x + len, y + len},
                     {x + 2 * len, y + 2 * len},
                     {x + 2 * len, y + len},
                     {x + len, y + len},
                     {x, y}};
          else
            c.pts = {{x, y},
                     {x + len, y},
                     {x + len, y + len},
                     {x, y},
                     {x + len, y + len},
                     {x + 2 * len, y + len},
                     {x + 2 * len, y + 2 * len},
                     {x + len, y + len}};
          break;
      }
      if (rng.Next() < 0.5) c.pts = Reversed(c.pts);
      break;
    }
    case 5: {  // long lines: random walks (crossing often) or runs that move on in x
      c.entity = TQ_ENTITY_SIMPLE_LINE;
      const int n = static_cast<int>(Int(rng, 20, 2000));
      const bool walk = rng.Next() < 0.5;
      const int64_t step = large ? int64_t{1} << 30 : 100;
      TqSimpleIntPoint p{base, base + 1000 * step};
      for (int k = 0; k < n; ++k) {
        c.pts.push_back(p);
        const int64_t dx = walk ? Int(rng, -step, step) : Int(rng, 1, step);
        const int64_t dy = Int(rng, -step, step);
        p = {p.x + dx, p.y + dy};
      }
      if (rng.Next() < 0.15) c.pts.push_back(c.pts.front());
      if (rng.Next() < 0.3) c.entity = TQ_ENTITY_LINE;
      break;
    }
    case 6: {  // lines of several parts meeting at ends, inside, or along a segment
      c.entity = TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART;
      const int parts = static_cast<int>(Int(rng, 2, 12));
      std::vector<TqSimpleIntPoint> ends;
      for (int k = 0; k < parts; ++k) {
        std::vector<TqSimpleIntPoint> part;
        const int n = static_cast<int>(Int(rng, 2, 10));
        TqSimpleIntPoint p{base, base + k * 100};
        const double start = rng.Next();
        if (start < 0.3 && !ends.empty())
          p = ends[static_cast<size_t>(Int(rng, 0, static_cast<int64_t>(ends.size()) - 1))];
        for (int t = 0; t < n; ++t) {
          part.push_back(p);
          const int64_t dx = Int(rng, 1, 60), dy = Int(rng, -12, 12);
          p = {p.x + dx, p.y + dy};
        }
        if (rng.Next() < 0.1) part.push_back(part.back());  // a repeated point
        ends.push_back(part.front());
        ends.push_back(part.back());
        Append(c.pts, part, true);
      }
      break;
    }
    case 7: {  // z and measures on areas and lines
      WideCase inner = GenerateWide(rng, rng.Next() < 0.5 ? 0 : 5);
      if (rng.Next() < 0.4) inner = GenerateWide(rng, 2);
      c = inner;
      c.z = Values(rng, c, 5);
      c.m = Values(rng, c, 1000);
      if (rng.Next() < 0.8) CloseValues(c.pts, c.z);
      if (rng.Next() < 0.3) c.z.clear();
      for (size_t k = 0; k < c.m.size(); ++k)
        if (rng.Next() < 0.1) c.m[k] = -1;  // no measure
      break;
    }
    case 8: {  // damaged lists: deleted points, stray separators, points off the grid, too few
      c = GenerateWide(rng, rng.Next() < 0.5 ? 2 : 6);
      const int damage = static_cast<int>(Int(rng, 0, 5));
      const size_t at = static_cast<size_t>(Int(rng, 0, static_cast<int64_t>(c.pts.size()) - 1));
      auto pos = [&](size_t k) { return c.pts.begin() + static_cast<std::ptrdiff_t>(k); };
      switch (damage) {
        case 0:
          c.pts.insert(pos(at), kDeleted);
          break;
        case 1:
          c.pts.push_back(kSep);
          break;
        case 2:
          c.pts.insert(pos(at), {kSep, kSep});
          break;
        case 3:
          c.pts.insert(c.pts.begin(), kSep);
          break;
        case 4:
          c.pts[at] = {-5, c.pts[at].y};
          break;
        default:
          c.pts.insert(pos(at), c.pts[at]);
          break;
      }
      break;
    }
    case 9: {  // scribbled rings of many vertices: crossings of every kind
      const int parts = static_cast<int>(Int(rng, 1, 3));
      if (parts > 1 && rng.Next() < 0.5) c.entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
      for (int k = 0; k < parts; ++k) {
        const int64_t span = Int(rng, 20, 200);
        Append(c.pts, Scribble(rng, base, base, span, static_cast<int>(Int(rng, 10, 60)), true),
               (c.entity & TQ_ENTITY_MULTIPART) != 0);
      }
      break;
    }
    case 10: {  // rings with their inclusions kept as rings, repeated points left in
      c = GenerateWide(rng, rng.Next() < 0.5 ? 3 : 0);
      if (rng.Next() < 0.5) {
        const size_t at = static_cast<size_t>(Int(rng, 1, static_cast<int64_t>(c.pts.size()) - 2));
        if (c.pts[at].x != -1)
          c.pts.insert(c.pts.begin() + static_cast<std::ptrdiff_t>(at), c.pts[at]);
      }
      c.flags = TQ_FLAG_INCLUSIONS_ARE_RINGS;
      break;
    }
    default: {  // rings as the reader's shell ordering leaves them: holes behind deleted points
      c.entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
      const int parts = static_cast<int>(Int(rng, 1, 4));
      for (int k = 0; k < parts; ++k) {
        const int64_t ox = base + k * 1000;
        Append(c.pts, Box(ox, base, 800, 800, false), true);
        const int holes = static_cast<int>(Int(rng, 0, 3));
        for (int h = 0; h < holes; ++h) {
          c.pts.push_back(kDeleted);
          const int64_t hx = ox + 100 + 200 * h, hy = base + Int(rng, 100, 500);
          Append(c.pts, Box(hx, hy, 150, 150, rng.Next() < 0.8), false);
        }
      }
      break;
    }
  }
  return c;
}

tqs_test::ShapePtr MakeWide(const WideCase &c) {
  tqs_test::ShapePtr s = MakeShape(c.entity, c.pts, 1.0, c.z, c.m);
  s->flags = static_cast<uint16_t>(s->flags | c.flags);
  return s;
}

// Everything verification leaves in a shape; measures and envelopes of accepted shapes only.
void MixShape(Digest &d, int status, const TqShape *s) {
  d.Mix(static_cast<uint64_t>(status));
  d.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
  d.Mix(s->flags);
  d.Mix(static_cast<uint64_t>(s->num_points));
  for (int32_t k = 0; k < s->num_points; ++k) {
    d.Mix(static_cast<uint64_t>(s->points[k].x));
    d.Mix(static_cast<uint64_t>(s->points[k].y));
    if (s->z != nullptr) d.Mix(static_cast<uint64_t>(s->z[k]));
    if (s->m != nullptr) d.Mix(static_cast<uint64_t>(s->m[k]));
  }
  if (status != 0) return;
  d.MixDouble(s->area);
  d.MixDouble(s->length);
  d.Mix(static_cast<uint64_t>(s->envelope.minx));
  d.Mix(static_cast<uint64_t>(s->envelope.miny));
  d.Mix(static_cast<uint64_t>(s->envelope.maxx));
  d.Mix(static_cast<uint64_t>(s->envelope.maxy));
  d.Mix(static_cast<uint64_t>(s->zmin));
  d.Mix(static_cast<uint64_t>(s->zmax));
  d.Mix(static_cast<uint64_t>(s->mmin));
  d.Mix(static_cast<uint64_t>(s->mmax));
}

// Well-known binary of a case, little-endian, as polygons of its rings (a part's rings found
// by closure) or lines of its parts; false when the points make no such text.
bool ToWkb(const WideCase &c, std::vector<uint8_t> &out) {
  const bool has_z = !c.z.empty(), has_m = !c.m.empty();
  const uint32_t extra = (has_z ? 1000u : 0u) + (has_m ? 2000u : 0u);
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  auto f64 = [&](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(b >> (8 * k)));
  };
  auto point = [&](size_t k) {
    f64(static_cast<double>(c.pts[k].x));
    f64(static_cast<double>(c.pts[k].y));
    if (has_z) f64(static_cast<double>(c.z[k]));
    if (has_m) f64(static_cast<double>(c.m[k]));
  };
  // Parts as runs between separators.
  std::vector<std::pair<size_t, size_t>> parts;
  for (size_t k = 0; k <= c.pts.size();) {
    size_t e = k;
    while (e < c.pts.size() && !(c.pts[e].x == -1 && c.pts[e].y == 0)) ++e;
    if (e == k) return false;
    parts.emplace_back(k, e);
    k = e + 1;
  }
  for (const TqSimpleIntPoint &p : c.pts)
    if (p.x < 0 && !(p.x == -1 && p.y == 0)) return false;
  const bool area = (c.entity & 0xff) == TQ_ENTITY_AREA;
  out.push_back(1);
  u32((area ? 6u : 5u) + extra);
  u32(static_cast<uint32_t>(parts.size()));
  for (const auto &[first, end] : parts) {
    out.push_back(1);
    if (!area) {
      u32(2u + extra);
      u32(static_cast<uint32_t>(end - first));
      for (size_t k = first; k < end; ++k) point(k);
      continue;
    }
    std::vector<std::pair<size_t, size_t>> rings;
    for (size_t r = first; r < end;) {
      size_t e = r + 1;
      while (e < end && !(c.pts[e].x == c.pts[r].x && c.pts[e].y == c.pts[r].y)) ++e;
      if (e >= end) return false;
      rings.emplace_back(r, e + 1);
      r = e + 1;
    }
    u32(3u + extra);
    u32(static_cast<uint32_t>(rings.size()));
    for (const auto &[rf, re] : rings) {
      u32(static_cast<uint32_t>(re - rf));
      for (size_t k = rf; k < re; ++k) point(k);
    }
  }
  return true;
}

// Large rings and lines (thousands of chains), many parts and holes, near-degenerate rings,
// coordinates near the top of the grid, z and measures, damaged point lists and rings with
// their inclusions kept: each verified as made, verified after the envelope pass the readers
// run first, verified a second time once accepted, and read from well-known binary.
TEST(VerifyDigest, WideShapesKeepTheirRecordedResults) {
  Rng rng{20261215};
  Digest d;
  int counts[2] = {0, 0};
  int wkb_read = 0;
  TqCoordRef *ref = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&ref), 0);
  TqCoordRefSetXY(ref, 0.0, 0.0, 1.0);
  TqCoordRefSetZ(ref, 0.0, 1.0);
  TqCoordRefSetM(ref, 0.0, 1.0);
  for (int n = 0; n < 2400; ++n) {
    const WideCase c = GenerateWide(rng, n % 12);
    {
      tqs_test::ShapePtr s = MakeWide(c);
      const int status = TqsShapeVerify(s.get());
      ++counts[status == 0 ? 0 : 1];
      MixShape(d, status, s.get());
      if (status == 0) MixShape(d, TqsShapeVerify(s.get()), s.get());
    }
    {
      tqs_test::ShapePtr s = MakeWide(c);
      const int enveloped = TqsNvelop(s.get());
      d.Mix(static_cast<uint64_t>(enveloped));
      if (enveloped == 0) MixShape(d, TqsShapeVerify(s.get()), s.get());
    }
    std::vector<uint8_t> wkb;
    if (c.flags == 0 && ToWkb(c, wkb)) {
      ++wkb_read;
      TqShape *s = nullptr;
      ASSERT_EQ(TqShapeCreate(ref, &s), 0);
      int32_t type = 0;
      const int status =
          TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
      d.Mix(static_cast<uint64_t>(type));
      MixShape(d, status, s);
      TqShapeFree(s);
    }
  }
  TqCoordRefFree(ref);
  EXPECT_GT(counts[0], 900);
  EXPECT_GT(counts[1], 500);
  EXPECT_GT(wkb_read, 1200);
  // Re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it passes
  // only at a corner (same counts; some shapes cleaned along other courses).
  EXPECT_EQ(d.h, 0xa0834000f0508bddull) << std::hex << d.h << " accepted " << std::dec << counts[0]
                                        << " refused " << counts[1] << " read " << wkb_read;
}

}  // namespace

}  // namespace verify_digest_test

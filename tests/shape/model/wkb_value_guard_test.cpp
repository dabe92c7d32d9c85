// Guard of the values read from WKB: many generated polygons, multipolygons, lines and
// multilines, valid and not (rings and lines touching or crossing themselves, spikes, repeated
// points, collapsed rings, rings the wrong way round, holes touching their shell or each other,
// holes outside, too few points, open rings, cut buffers), in both byte orders, with ISO and flag
// codes, plain and with z, m or both, on a fine grid and a coarse one. For each the reader's
// status and type code, every field and array of the shape it leaves, and for the values it
// accepts their compressed bytes, their WKB and their text, all folded into checksums that must
// stay what was recorded. A change of the reader, of verification or of the writers that alters
// any decision or byte fails here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_wkb.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_geom.h"
#include "tests/fnv_digest.h"
#include "tests/shape/model/krs_feature_fixture.h"
#include "tests/shape/model/wkb_guard_support.h"
#include "tests/splitmix_rng.h"
#include "tests/wkb_bytes.h"

namespace wkb_value_guard_test {

namespace {

using Rng = test_rng::SplitMix;
using Ring = std::vector<std::array<double, 2>>;

struct Writer : test_wkb::Bytes {
  void Head(uint32_t base, int dims, bool flags) {
    b.push_back(big ? 0 : 1);
    const bool z = dims & 1, m = dims & 2;
    U32(flags ? base | (z ? TQ_WKB_FLAG_Z : 0u) | (m ? TQ_WKB_FLAG_M : 0u)
              : base + (z ? TQ_WKB_ISO_Z : 0u) + (m ? TQ_WKB_ISO_M : 0u));
  }
};

// One generated value: its parts (each a list of rings, or one line), kind and layout.
struct Value {
  bool area = true;
  bool multi = false;
  std::vector<std::vector<Ring>> parts;
};

double Round(double v, double step) {
  return std::round(v / step) * step;
}

// A star ring of n vertices about (cx, cy), closed; clockwise when cw.
Ring Star(Rng &rng, double cx, double cy, double r, int n, bool cw, double step) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (cw ? -k : k) / n;
    const double d = r * (0.6 + 0.4 * rng.Next());
    ring.push_back({Round(cx + d * std::cos(a), step), Round(cy + d * std::sin(a), step)});
  }
  ring.push_back(ring.front());
  return ring;
}

// The benchmark's rings: eight vertices every 135 degrees round the circle, radius 0.01.
Ring Octagon(double cx, double cy) {
  Ring ring;
  for (int k = 0; k <= 8; ++k) {
    const double a = (k * 45 % 360) * M_PI / 180;
    ring.push_back({Round(cx + 0.01 * std::cos(a), 1e-6), Round(cy + 0.01 * std::sin(a), 1e-6)});
  }
  return ring;
}

Ring Box(double x, double y, double w, double h, bool cw) {
  Ring r = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  if (cw) r = Ring(r.rbegin(), r.rend());
  return r;
}

// Vertices on a small lattice of the given step: crossings, touches, repeats and collinear runs.
Ring Scribble(Rng &rng, double ox, double oy, double step, int span, int n, bool close) {
  Ring r;
  for (int k = 0; k < n; ++k) {
    const double x = ox + step * static_cast<double>(rng.Bits() % span);
    const double y = oy + step * static_cast<double>(rng.Bits() % span);
    r.push_back({x, y});
  }
  if (close) r.push_back(r.front());
  return r;
}

// A walk to the right, as the benchmark's lines.
Ring Walk(Rng &rng, double x, double y, double step, int n) {
  Ring r;
  for (int k = 0; k < n; ++k) {
    const double dx = step * (k + rng.Next());
    const double dy = step * 3 * (rng.Next() - 0.5);
    r.push_back({Round(x + dx, 1e-6), Round(y + dy, 1e-6)});
  }
  return r;
}

Value Polygon(std::vector<Ring> rings) {
  Value v;
  v.parts.push_back(std::move(rings));
  return v;
}

Value Generate(Rng &rng, int kind, double cx, double cy, double r) {
  const double s = r / 16;  // lattice step of the hand-made shapes
  const bool cw = rng.Bits() % 4 == 0;
  const int n = 4 + static_cast<int>(rng.Bits() % 40);
  switch (kind) {
    case 0:
      return Polygon({Octagon(cx, cy)});
    case 1:
      return Polygon({Star(rng, cx, cy, r, n, cw, s / 64)});
    case 2: {  // a shell with up to three holes, some the wrong way round
      std::vector<Ring> rings = {Box(cx - 8 * s, cy - 8 * s, 16 * s, 16 * s, cw)};
      const int holes = 1 + static_cast<int>(rng.Bits() % 3);
      for (int h = 0; h < holes; ++h)
        rings.push_back(Box(cx - 7 * s + 5 * h * s, cy - 2 * s, 3 * s, 3 * s, rng.Bits() % 2 == 0));
      return Polygon(rings);
    }
    case 3: {  // holes touching the shell or each other at a vertex, or along an edge
      const int t = static_cast<int>(rng.Bits() % 4);
      std::vector<Ring> rings = {Box(cx, cy, 16 * s, 16 * s, false)};
      if (t == 0)
        rings.push_back({{cx, cy}, {cx + 4 * s, cy + 6 * s}, {cx + 6 * s, cy + 4 * s}, {cx, cy}});
      if (t == 1) {
        rings.push_back(Box(cx + 2 * s, cy + 2 * s, 4 * s, 4 * s, true));
        rings.push_back(Box(cx + 6 * s, cy + 6 * s, 4 * s, 4 * s, true));
      }
      if (t == 2) rings.push_back(Box(cx + 4 * s, cy, 4 * s, 4 * s, true));
      if (t == 3) {
        rings.push_back(Box(cx + 2 * s, cy + 2 * s, 4 * s, 4 * s, true));
        rings.push_back(Box(cx + 6 * s, cy + 2 * s, 4 * s, 4 * s, true));
      }
      return Polygon(rings);
    }
    case 4: {  // self-touching, self-crossing, spikes, repeats, collapsed, open, too few
      const int t = static_cast<int>(rng.Bits() % 9);
      Ring ring;
      if (t == 0)  // figure of eight touching at a vertex
        ring = {{cx, cy},         {cx + 4 * s, cy}, {cx + 4 * s, cy + 4 * s},
                {cx + 2 * s, cy}, {cx, cy + 4 * s}, {cx, cy}};
      if (t == 1)  // bow tie
        ring = {{cx, cy}, {cx + 4 * s, cy + 4 * s}, {cx + 4 * s, cy}, {cx, cy + 4 * s}, {cx, cy}};
      if (t == 2)  // spike out of an edge
        ring = {{cx, cy},         {cx + 4 * s, cy},         {cx + 8 * s, cy},
                {cx + 4 * s, cy}, {cx + 4 * s, cy + 4 * s}, {cx, cy}};
      if (t == 3) {  // repeated points
        ring = Star(rng, cx, cy, r, n, cw, s / 64);
        for (int k = 0; k < 3; ++k) {
          const size_t at = static_cast<size_t>(rng.Bits() % (ring.size() - 1));
          ring.insert(ring.begin() + static_cast<long>(at), ring[at]);
        }
      }
      if (t == 4)  // collapsed onto a line
        ring = {{cx, cy},
                {cx + 2 * s, cy + 2 * s},
                {cx + 4 * s, cy + 4 * s},
                {cx + 2 * s, cy + 2 * s},
                {cx, cy}};
      if (t == 5)  // every point the same
        ring = {{cx, cy}, {cx, cy}, {cx, cy}, {cx, cy}};
      if (t == 6) ring = {{cx, cy}, {cx + s, cy}, {cx, cy}};  // too few
      if (t == 7)
        ring = {{cx, cy}, {cx + 4 * s, cy}, {cx + 4 * s, cy + 4 * s}, {cx, cy + 4 * s}};  // open
      if (t == 8) ring = Scribble(rng, cx, cy, s, 5, 4 + static_cast<int>(rng.Bits() % 12), true);
      return Polygon({ring});
    }
    case 5: {  // holes outside, crossing the shell, a shell inside a hole's place
      const int t = static_cast<int>(rng.Bits() % 3);
      std::vector<Ring> rings = {Box(cx, cy, 8 * s, 8 * s, false)};
      if (t == 0) rings.push_back(Box(cx + 10 * s, cy, 2 * s, 2 * s, true));
      if (t == 1) rings.push_back(Box(cx + 6 * s, cy + 2 * s, 4 * s, 2 * s, true));
      if (t == 2) rings.insert(rings.begin(), Box(cx + 2 * s, cy + 2 * s, 2 * s, 2 * s, false));
      return Polygon(rings);
    }
    case 6: {  // multipolygons: apart, overlapping, touching, one inside another
      Value v;
      v.multi = true;
      const int parts = 2 + static_cast<int>(rng.Bits() % 3);
      const double gap = (rng.Bits() % 4) * 4 * s;
      for (int p = 0; p < parts; ++p) {
        if (rng.Bits() % 3 == 0)
          v.parts.push_back({Box(cx + p * gap, cy, 8 * s, 8 * s, rng.Bits() % 2 == 0),
                             Box(cx + p * gap + 2 * s, cy + 2 * s, 2 * s, 2 * s, true)});
        else
          v.parts.push_back({Star(rng, cx + p * gap, cy, r / 3,
                                  4 + static_cast<int>(rng.Bits() % 12), false, s / 64)});
      }
      return v;
    }
    case 7: {  // lines: walks, scribbles that cross and repeat, closed, collapsed, too few
      Value v;
      v.area = false;
      const int t = static_cast<int>(rng.Bits() % 6);
      Ring line;
      if (t == 0) line = Walk(rng, cx, cy, r / 20, 2 + static_cast<int>(rng.Bits() % 30));
      if (t == 1) line = Scribble(rng, cx, cy, s, 6, 2 + static_cast<int>(rng.Bits() % 14), false);
      if (t == 2) line = Scribble(rng, cx, cy, s, 6, 3 + static_cast<int>(rng.Bits() % 8), true);
      if (t == 3) line = {{cx, cy}, {cx, cy}, {cx, cy}};
      if (t == 4) line = {{cx, cy}};
      if (t == 5)
        line = {{cx, cy}, {cx + s, cy}, {cx + s, cy}, {cx + 2 * s, cy + s}, {cx, cy}, {cx + s, cy}};
      v.parts.push_back({line});
      return v;
    }
    default: {  // multilines: apart, crossing, sharing ends, repeated
      Value v;
      v.area = false;
      v.multi = true;
      const int parts = 1 + static_cast<int>(rng.Bits() % 4);
      for (int p = 0; p < parts; ++p) {
        const bool scribble = rng.Bits() % 3 == 0;
        const int count = 2 + static_cast<int>(rng.Bits() % 10);
        v.parts.push_back({scribble ? Scribble(rng, cx, cy, s, 6, count, false)
                                    : Walk(rng, cx, cy + p * s, r / 20, count)});
      }
      return v;
    }
  }
}

// A point with z and m as dims asks; a ring's closing point repeats its first point's z and m
// but now and then (a ring open in z).
void Point(Writer &w, Rng &rng, const std::array<double, 2> &p, int dims, double *zm) {
  w.F64(p[0]);
  w.F64(p[1]);
  if (zm[0] != zm[0] || rng.Bits() % 16 == 0) {
    zm[0] = std::round(rng.Next() * 1000) / 8;
    zm[1] = rng.Bits() % 7 == 0 ? std::nan("") : std::round(rng.Next() * 1000) / 4;
  }
  if (dims & 1) w.F64(zm[0]);
  if (dims & 2) w.F64(zm[1]);
}

void Run(Writer &w, Rng &rng, const Ring &ring, int dims) {
  w.U32(static_cast<uint32_t>(ring.size()));
  double first[2] = {0, 0};
  for (size_t k = 0; k < ring.size(); ++k) {
    double zm[2] = {std::nan(""), 0};
    const bool closing = k > 0 && k + 1 == ring.size() && ring[k] == ring[0];
    if (closing) {
      zm[0] = first[0];
      zm[1] = first[1];
    }
    Point(w, rng, ring[k], dims, zm);
    if (k == 0) {
      first[0] = zm[0];
      first[1] = zm[1];
    }
  }
}

void Rings(Writer &w, Rng &rng, const std::vector<Ring> &rings, int dims) {
  w.U32(static_cast<uint32_t>(rings.size()));
  for (const Ring &ring : rings) Run(w, rng, ring, dims);
}

std::vector<uint8_t> Encode(Rng &rng, const Value &v, int dims, bool flags, bool big, bool mixed) {
  Writer w;
  w.big = big;
  const uint32_t single = v.area ? TQ_WKB_POLYGON : TQ_WKB_LINESTRING;
  if (!v.multi) {
    w.Head(single, dims, flags);
    if (v.area) {
      Rings(w, rng, v.parts[0], dims);
    } else {
      Run(w, rng, v.parts[0][0], dims);
    }
    return w.b;
  }
  w.Head(single + 3, dims, flags);
  w.U32(static_cast<uint32_t>(v.parts.size()));
  for (size_t k = 0; k < v.parts.size(); ++k) {
    if (mixed) w.big = big != (k % 2 == 1);
    w.Head(single, dims, flags);
    if (v.area) {
      Rings(w, rng, v.parts[k], dims);
    } else {
      Run(w, rng, v.parts[k][0], dims);
    }
  }
  return w.b;
}

struct Digest : test_digest::Fnv {
  void Bytes(const uint8_t *p, size_t n) {
    Mix(n);
    for (size_t i = 0; i < n; ++i) Byte(p[i]);
  }
};

// The shape's fields and arrays, its compressed bytes, its WKB and its text.
void MixShape(Digest &d, TqShape *s) {
  wkb_guard::MixShape(d, s, true);
  {
    krs_feature_fixture::Feature f;
    const int n = s->num_points;
    ASSERT_EQ(TqsShapeAllocate(&f.f.shape, n, s->z != nullptr, s->m != nullptr), 0);
    std::memcpy(f.f.shape.points, s->points, sizeof(TqSimpleIntPoint) * n);
    if (s->z != nullptr) std::memcpy(f.f.shape.z, s->z, sizeof(int64_t) * n);
    if (s->m != nullptr) std::memcpy(f.f.shape.m, s->m, sizeof(int64_t) * n);
    f.f.shape.num_points = n;
    f.f.shape.entity = s->entity;
    const int eflags = KRS_EFLAG_HIGH_PRECISION | (s->z != nullptr ? KRS_EFLAG_Z : 0) |
                       (s->m != nullptr ? KRS_EFLAG_M : 0);
    ASSERT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, eflags, 0, 0), 0);
    const int status = KRS_feature_compress(&f.f, eflags);
    d.Mix(static_cast<uint64_t>(status));
    if (status == 0) d.Bytes(f.f.buffer, static_cast<size_t>(KRS_get_compressed_buffer_size(&f.f)));
  }
  int32_t size = 0;
  int status = TqShapeGetWkbSize(s, &size);
  d.Mix(static_cast<uint64_t>(status));
  if (status == 0) {
    std::vector<uint8_t> out(static_cast<size_t>(size));
    int32_t length = 0;
    status = TqShapeToWkb(s, size, &length, out.data());
    d.Mix(static_cast<uint64_t>(status));
    if (status == 0) d.Bytes(out.data(), static_cast<size_t>(length));
  }
  int text_size = 0;
  status = TqShapeGetTextSize(s, &text_size);
  d.Mix(static_cast<uint64_t>(status));
  if (status == 0) {
    std::vector<char> text(static_cast<size_t>(text_size) + 1);
    status = TqShapeToText(s, 0, text_size + 1, text.data());
    d.Mix(static_cast<uint64_t>(status));
    if (status == 0)
      d.Bytes(reinterpret_cast<const uint8_t *>(text.data()), std::strlen(text.data()));
  }
}

struct Grid {
  double fx, fy, units, fz, zu, fm, mu;
};

// The fine grid is the one of longitudes and latitudes; the coarse one snaps many points together.
constexpr Grid kGrids[2] = {{-400, -400, 1e9, -100000, 10000, -100000, 10000},
                            {-400.3, -400.7, 3000, -100.1, 7, -50.2, 3}};

struct Tally {
  int ok = 0, refused = 0;
};

uint64_t RunKind(int kind, int cases, Tally *tally) {
  Digest d;
  Rng rng{0x5eed0000ull + static_cast<uint64_t>(kind)};
  for (int g = 0; g < 2; ++g) {
    const Grid &grid = kGrids[g];
    TqCoordRef *cr = nullptr;
    EXPECT_EQ(TqCoordRefCreate(&cr), 0);
    EXPECT_EQ(TqCoordRefSetXY(cr, grid.fx, grid.fy, grid.units), 0);
    EXPECT_EQ(TqCoordRefSetZ(cr, grid.fz, grid.zu), 0);
    EXPECT_EQ(TqCoordRefSetM(cr, grid.fm, grid.mu), 0);
    TqShape *s = nullptr;
    EXPECT_EQ(TqShapeCreate(cr, &s), 0);
    for (int i = 0; i < cases; ++i) {
      const double cx = 6 + 6 * rng.Next();
      const double cy = 80 * rng.Next();
      const double r = g == 0 ? 0.002 + 0.02 * rng.Next() : 2 + 20 * rng.Next();
      const Value v = Generate(rng, kind, cx, cy, r);
      const int dims = i % 5 == 0 ? static_cast<int>(1 + rng.Bits() % 3) : 0;
      const bool flags = i % 3 == 0;
      const bool big = i % 2 == 1;
      const bool mixed = i % 7 == 3;
      std::vector<uint8_t> wkb = Encode(rng, v, dims, flags, big, mixed);
      // Now and then a buffer cut short.
      if (i % 29 == 11) wkb.resize(wkb.size() - 1 - rng.Bits() % 12);
      int32_t type = 0;
      const int status =
          TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &type, s);
      d.Mix(static_cast<uint64_t>(status));
      d.Mix(static_cast<uint64_t>(type));
      if (status == 0) {
        ++tally->ok;
        MixShape(d, s);
      } else {
        ++tally->refused;
      }
    }
    TqShapeFree(s);
    TqCoordRefFree(cr);
  }
  return d.h;
}

TEST(WkbValueGuard, StatusesShapesAndForms) {
  // Recorded before the reader's and verification's per-value work was cut; kinds as in
  // Generate (STGEOM_GUARD_PRINT=1 prints the counts and checksums). Kind 4 re-recorded when the
  // ring parse learnt to read a ring that passes its own start again right after a loop of its
  // own. Kinds 4 and 6 re-recorded when snap rounding stopped cutting a segment at a cut point
  // whose cell it passes only at a corner: values read from rings that need cleaning keep such
  // segments as they were given (same statuses and counts).
  const uint64_t expected[9] = {
      0x1b681895f7788a0aull, 0xf79fe8d720bbcce1ull, 0x472f959a49e9f0f2ull,
      0xa953fce7439c67e1ull, 0xcfbf536cc4fdca76ull, 0x30a085984b582574ull,
      0x841e897501b207d7ull, 0x3969815bc710b0e7ull, 0xb714eaa7069d8bb6ull};
  const int cases[9] = {300, 600, 300, 300, 900, 300, 600, 900, 600};
  bool record = std::getenv("STGEOM_GUARD_PRINT") != nullptr;
  for (int kind = 0; kind < 9; ++kind) {
    Tally tally;
    const uint64_t got = RunKind(kind, cases[kind], &tally);
    if (record)
      std::printf("kind %d ok %d refused %d 0x%016llxull\n", kind, tally.ok, tally.refused,
                  static_cast<unsigned long long>(got));
    EXPECT_EQ(got, expected[kind]) << "kind " << kind;
  }
}

// The length check reads one plain line or polygon in the host's order by a shorter road: the
// same buffers written in the other byte order take the full road, and must get the same answer.
// Counts too small, zero or too large, bytes missing or left over, other codes.
TEST(WkbValueGuard, CheckAgreesInBothByteOrders) {
  Rng rng{0xc4ecull};
  int accepted = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    Writer little, big;
    big.big = true;
    const bool polygon = i % 2 == 0;
    const int parts = polygon ? static_cast<int>(rng.Bits() % 4) : 1;
    const auto word = [&](uint32_t v) {
      little.U32(v);
      big.U32(v);
    };
    little.b.push_back(1);
    big.b.push_back(0);
    word(i % 17 == 5 ? TQ_WKB_POINT : polygon ? TQ_WKB_POLYGON : TQ_WKB_LINESTRING);
    if (polygon) word(static_cast<uint32_t>(parts) + (i % 13 == 3 ? 1 : 0));
    for (int r = 0; r < parts; ++r) {
      const uint32_t n = static_cast<uint32_t>(rng.Bits() % 7);
      word(i % 11 == 7 ? n + 1 : n);
      for (uint32_t k = 0; k < 2 * n; ++k) {
        const double v = rng.Next();
        little.F64(v);
        big.F64(v);
      }
    }
    if (i % 7 == 2) {
      little.b.push_back(0);
      big.b.push_back(0);
    }
    if (i % 9 == 4 && little.b.size() > 9) {
      little.b.resize(little.b.size() - 1 - rng.Bits() % 8);
      big.b.resize(little.b.size());
    }
    const int a = TqShapeCheckWkb(little.b.data(), static_cast<uint32_t>(little.b.size()));
    const int b = TqShapeCheckWkb(big.b.data(), static_cast<uint32_t>(big.b.size()));
    ASSERT_EQ(a, b) << "case " << i;
    ++(a == 0 ? accepted : refused);
  }
  EXPECT_GT(accepted, 800);
  EXPECT_GT(refused, 800);
}

}  // namespace

}  // namespace wkb_value_guard_test

/* Guard of shape building from segments: generated sets of segments on a small lattice (rectangles
 * walked either way and nested or side by side, many of the same area; lines through shared
 * nodes; segments given twice, reversed or of zero length; z and m that differ at equal x and y)
 * are indexed, connected in every mode and built into shapes, and the linked records, the rings
 * and paths handed over and the built shapes must give the checksums recorded. The order that
 * sorting leaves equal keys in shows in these results (which of two equal segments is kept, the
 * order of rings of equal area), so work on the sorts that alters it fails here. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/tq_chain.h"
#include "shape/relate/tqs_segbuild.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_segbuild_guard_test {

namespace {

using tqs_test::GuardRng;
using tqs_test::kSep;
using tqs_test::ShapeDigest;
using P = TqSimpleIntPoint;
using PZM = TqIntPointZM;

struct Seg {
  PZM a, b;
};

int64_t Pick(GuardRng &rng, int64_t n) {
  return static_cast<int64_t>(rng.Next() * static_cast<double>(n));
}

// The four sides of a square walked counter-clockwise (a shell) or clockwise (a hole).
void Square(std::vector<Seg> &segs, const PZM c[4], bool ccw) {
  for (int k = 0; k < 4; ++k) {
    const PZM &p = c[k], &q = c[(k + 1) % 4];
    segs.push_back(ccw ? Seg{p, q} : Seg{q, p});
  }
}

// One generated set: either squares in the cells of a grid (shells of a few sizes, many equal,
// some with a hole and an island in it, neighbours sharing sides) or rectangles and lines laid
// anywhere; then repeats and zero-length segments. z and m come from small sets, so that points
// equal in x and y may differ in z or m.
std::vector<Seg> Generate(GuardRng &rng) {
  std::vector<Seg> segs;
  auto zm = [&](int64_t x, int64_t y) {
    const bool vary = rng.Next() < 0.15;
    return PZM{x, y, vary ? Pick(rng, 3) : 1, vary ? Pick(rng, 3) : 2};
  };
  const int64_t unit = 10;
  const int shapes = 1 + static_cast<int>(Pick(rng, 6));
  const bool cells = rng.Next() < 0.6;
  for (int s = 0; s < shapes && cells; ++s) {
    const int64_t x = Pick(rng, 4) * 8 * unit, y = Pick(rng, 4) * 8 * unit;
    if (rng.Next() < 0.2) {  // the whole cell: shares its sides with a neighbour of that kind
      const PZM c[4] = {zm(x, y), zm(x + 8 * unit, y), zm(x + 8 * unit, y + 8 * unit),
                        zm(x, y + 8 * unit)};
      Square(segs, c, true);
      continue;
    }
    const int64_t size = (2 + Pick(rng, 2) * 2) * unit;  // 2 or 4 units a side
    const int64_t o = unit;
    const PZM c[4] = {zm(x + o, y + o), zm(x + o + size, y + o), zm(x + o + size, y + o + size),
                      zm(x + o, y + o + size)};
    Square(segs, c, true);
    if (size > 2 * unit && rng.Next() < 0.6) {
      const PZM h[4] = {zm(x + 2 * o, y + 2 * o), zm(x + 4 * o, y + 2 * o),
                        zm(x + 4 * o, y + 4 * o), zm(x + 2 * o, y + 4 * o)};
      Square(segs, h, false);
      if (rng.Next() < 0.3) {
        const PZM i[4] = {zm(x + 25, y + 25), zm(x + 35, y + 25), zm(x + 35, y + 35),
                          zm(x + 25, y + 35)};
        Square(segs, i, true);
      }
    }
  }
  for (int s = 0; s < shapes && !cells; ++s) {
    if (rng.Next() < 0.7) {
      const int64_t x = Pick(rng, 6) * unit, y = Pick(rng, 6) * unit;
      const int64_t w = (1 + Pick(rng, 3)) * unit, h = rng.Next() < 0.5 ? w : (1 + Pick(rng, 3)) * unit;
      const PZM c[4] = {zm(x, y), zm(x + w, y), zm(x + w, y + h), zm(x, y + h)};
      const bool ccw = rng.Next() < 0.5;
      for (int k = 0; k < 4; ++k) {
        const PZM &p = c[k], &q = c[(k + 1) % 4];
        const bool flip = rng.Next() < 0.2;  // a side given against the walk
        segs.push_back(ccw != flip ? Seg{p, q} : Seg{q, p});
      }
    } else {
      // A lattice point: y drawn before x (a fixed order, not that of a call's arguments).
      auto lattice = [&]() {
        const int64_t y = Pick(rng, 9) * unit;
        const int64_t x = Pick(rng, 9) * unit;
        return zm(x, y);
      };
      const int pieces = 1 + static_cast<int>(Pick(rng, 4));
      PZM p = lattice();
      for (int k = 0; k < pieces; ++k) {
        const PZM q = lattice();
        segs.push_back(Seg{p, q});
        p = q;
      }
    }
  }
  const int extra = static_cast<int>(Pick(rng, 3));
  for (int k = 0; k < extra && !segs.empty(); ++k) {
    const Seg s = segs[static_cast<size_t>(Pick(rng, static_cast<int64_t>(segs.size())))];
    const double u = rng.Next();
    if (u < 0.4) {
      segs.push_back(s);
    } else if (u < 0.8) {
      segs.push_back(Seg{s.b, s.a});
    } else {
      segs.push_back(Seg{s.a, s.a});
    }
  }
  // Shuffled.
  for (size_t k = segs.size(); k > 1; --k) {
    const size_t j = static_cast<size_t>(Pick(rng, static_cast<int64_t>(k)));
    std::swap(segs[k - 1], segs[j]);
  }
  return segs;
}

template <typename Rec>
void MixRecords(ShapeDigest &d, const std::vector<Rec> &recs, int count) {
  d.Mix(static_cast<uint64_t>(static_cast<int64_t>(count)));
  for (int i = 0; i < count; ++i) {
    const Rec &r = recs[static_cast<size_t>(i)];
    int64_t words[2 * sizeof r.start / 8];
    std::memcpy(words, &r.start, sizeof r.start);
    std::memcpy(words + sizeof r.start / 8, &r.end, sizeof r.end);
    for (const int64_t w : words) d.Mix(static_cast<uint64_t>(w));
    d.Mix(static_cast<uint64_t>(static_cast<int64_t>(r.successor)));
    d.Mix(static_cast<uint64_t>(r.flow) | static_cast<uint64_t>(r.visited) << 8 |
          static_cast<uint64_t>(r.node) << 16);
  }
}

struct Handed {
  ShapeDigest *d;
};

int Keep2(void *data, const P *points, int32_t count, double area) {
  ShapeDigest &d = *static_cast<Handed *>(data)->d;
  d.Mix(static_cast<uint64_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    d.Mix(static_cast<uint64_t>(points[i].x));
    d.Mix(static_cast<uint64_t>(points[i].y));
  }
  d.Mix(area);
  return 0;
}

int Keep3M(void *data, const PZM *points, int32_t count, double area) {
  ShapeDigest &d = *static_cast<Handed *>(data)->d;
  d.Mix(static_cast<uint64_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    d.Mix(static_cast<uint64_t>(points[i].x));
    d.Mix(static_cast<uint64_t>(points[i].y));
    d.Mix(static_cast<uint64_t>(points[i].z));
    d.Mix(static_cast<uint64_t>(points[i].m));
  }
  d.Mix(area);
  return 0;
}

// Indexes the segments (plain or with z and m) and connects the records in the given mode.
template <typename Rec>
void IndexAndConnect(ShapeDigest &d, const std::vector<Seg> &segs, int mode, int keep_unordered,
                     int drop_shared, int mask) {
  constexpr bool kZM = sizeof(Rec) == sizeof(TqLinkedSegment3M);
  std::vector<Rec> recs(2 * segs.size() + 1);
  auto *bytes = reinterpret_cast<unsigned char *>(recs.data());
  for (size_t i = 0; i < segs.size(); ++i) {
    if constexpr (kZM) {
      std::memcpy(bytes + i * 2 * sizeof(PZM), &segs[i], sizeof segs[i]);
    } else {
      const P pair[2] = {{segs[i].a.x, segs[i].a.y}, {segs[i].b.x, segs[i].b.y}};
      std::memcpy(bytes + i * sizeof pair, pair, sizeof pair);
    }
  }
  const auto n = static_cast<int32_t>(segs.size());
  int count;
  if constexpr (kZM) {
    count = TqsMLIndex3M(recs.data(), n, keep_unordered, drop_shared);
  } else {
    count = TqsMLIndex(recs.data(), n, keep_unordered, drop_shared);
  }
  MixRecords(d, recs, count);
  if (count < 1) return;
  Handed h{&d};
  int made;
  if constexpr (kZM) {
    made = TqsMConnect3M(recs.data(), count, mode, mask, Keep3M, &h);
  } else {
    made = TqsMConnect(recs.data(), count, mode, Keep2, &h);
  }
  d.Mix(static_cast<uint64_t>(static_cast<int64_t>(made)));
  MixRecords(d, recs, count);
}

// The segments as a multiline of two-point parts, with z and m when asked.
tqs_test::ShapePtr AsShape(const std::vector<Seg> &segs, bool with_z, bool with_m) {
  std::vector<P> pts;
  std::vector<int64_t> z, m;
  for (const Seg &s : segs) {
    if (!pts.empty()) {
      pts.push_back(kSep);
      z.push_back(0);
      m.push_back(0);
    }
    for (const PZM &p : {s.a, s.b}) {
      pts.push_back(P{p.x, p.y});
      z.push_back(p.z);
      m.push_back(p.m);
    }
  }
  return tqs_test::MakeShape(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, pts, 1.0,
                             with_z ? z : std::vector<int64_t>{},
                             with_m ? m : std::vector<int64_t>{});
}

void Build(ShapeDigest &d, const std::vector<Seg> &segs, int mode, int index_option, int mask,
           bool with_z, bool with_m) {
  tqs_test::ShapePtr in = AsShape(segs, with_z, with_m);
  tqs_test::ShapePtr out = tqs_test::MakeEmpty();
  const int status = TqShapeBuild(in.get(), mode, index_option, mask, out.get());
  d.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
  d.Shape(out.get());
  for (int32_t i = 0; i < out->num_points; ++i) {
    if (out->z != nullptr) d.Mix(static_cast<uint64_t>(out->z[i]));
    if (out->m != nullptr) d.Mix(static_cast<uint64_t>(out->m[i]));
  }
}

constexpr int kSets = 6000;

TEST(SegmentBuildGuard, IndexAndConnectAsRecorded) {
  GuardRng rng{0x5e9b0000u};
  ShapeDigest plain, zm;
  for (int c = 0; c < kSets; ++c) {
    const std::vector<Seg> segs = Generate(rng);
    const int mode = 1 + c % 5;
    const int keep_unordered = (c / 5) % 4 == 3 ? 1 : 0;
    const int drop_shared = (c / 7) % 2;
    IndexAndConnect<TqLinkedSegment>(plain, segs, mode, keep_unordered, drop_shared, 3);
    IndexAndConnect<TqLinkedSegment3M>(zm, segs, mode, keep_unordered, drop_shared, (c / 3) % 4);
  }
  EXPECT_EQ(plain.h, 0x91dfec3c0b8c06adu) << std::hex << " 0x" << plain.h;
  EXPECT_EQ(zm.h, 0xb1a54e085bf6aac2u) << std::hex << " 0x" << zm.h;
}

TEST(SegmentBuildGuard, BuiltShapesAsRecorded) {
  GuardRng rng{0x5e9c0000u};
  ShapeDigest areas, with_zm;
  int built = 0;
  for (int c = 0; c < kSets; ++c) {
    const std::vector<Seg> segs = Generate(rng);
    // Mostly the modes that build areas from these sets: rings as walked, and shells.
    constexpr int kModes[] = {TQ_CONNECT_FORWARD, TQ_CONNECT_SHELLS, TQ_CONNECT_FORWARD,
                              TQ_CONNECT_HOLES, TQ_CONNECT_FORWARD, TQ_CONNECT_BACKWARD};
    const int mode = kModes[c % 6];
    const int index_option = (c / 4) % 3 == 2 ? 1 : 0;
    Build(areas, segs, mode, index_option, 0, false, false);
    Build(with_zm, segs, 1 + c % 5, index_option, (c / 8) % 4, (c / 2) % 2 == 0, c % 3 != 0);
    tqs_test::ShapePtr in = AsShape(segs, false, false);
    tqs_test::ShapePtr out = tqs_test::MakeEmpty();
    if (TqShapeBuild(in.get(), mode, index_option, 0, out.get()) == TQ_OK) ++built;
  }
  // Enough of the generated sets build: the checksums cover built shapes, not only refusals.
  EXPECT_GT(built, kSets / 5);
  // Re-recorded when the ring parse learnt to read a ring that passes its own start again right
  // after a loop of its own: some builds verification refused before now pass.
  EXPECT_EQ(areas.h, 0x51cf0f677b822467u) << std::hex << " 0x" << areas.h;
  EXPECT_EQ(with_zm.h, 0xaaf6bae69df064a4u) << std::hex << " 0x" << with_zm.h;
}

}  // namespace

}  // namespace tqs_segbuild_guard_test

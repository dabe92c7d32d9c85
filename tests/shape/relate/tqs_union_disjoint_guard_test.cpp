/* Guard of the unions of areas whose envelopes are disjoint, whose result is the two operands'
 * points one part after the other, verified: every step of groups united as the aggregate unites
 * them (pairs, then pairs of the results, vouched for as the aggregate vouches for them) and of
 * plain unions of two values, digested (status, points, kind, area, envelope, length, flags, z
 * and m ranges and arrays). The operands cover what may or may not be taken on trust: circles as
 * stored values are, rings clockwise, bent in, with a straight or repeated vertex, crossing
 * themselves, notched, holed, of several parts, with z and m, envelopes that only touch, and
 * envelopes that do not bound the points they claim to; and unions of earlier results, holed
 * ones among them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"
#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_union_disjoint_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Rng = tqs_test::GuardRng;
using Points = std::vector<TqSimpleIntPoint>;

using namespace tqs_test::bench_plane;

// A ring of n points about (x, y) in metres, radii r times 1 - jitter..1; counter-clockwise
// unless `clockwise`; not closed.
Points Open(Rng &rng, double x, double y, double r, int n, double jitter, bool clockwise) {
  Points ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n * (clockwise ? -1 : 1);
    const double rr = r * (1 - jitter * rng.Next());
    ring.push_back({Grid(x + rr * std::cos(a)), Grid(y + rr * std::sin(a))});
  }
  return ring;
}

Points Closed(Points ring) {
  ring.push_back(ring.front());
  return ring;
}

// A shape made from its points as a reader hands them over before verification: envelope and
// measures made (TqsNvelop), nothing else.
ShapePtr Raw(const Points &points, int16_t entity = TQ_ENTITY_AREA,
             const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {}) {
  ShapePtr s = MakeShape(entity, points, kUnits, z, m, kFalse, kFalse);
  EXPECT_EQ(TqsNvelop(s.get()), 0);
  TqsShapeSetExtentFlag(s.get(), 1);
  return s;
}

// The operands of one group.
enum class Kind {
  kCircles,     // verified circles, as stored values are
  kRawCircles,  // circles not verified, counter-clockwise
  kClockwise,   // circles not verified, clockwise
  kBent,        // rings bent in here and there (neither convex nor star-shaped), verified
  kStar,        // jittered rings, not verified
  kStraight,    // circles with a vertex on the line of its neighbours, not verified
  kRepeated,    // circles with a vertex repeated, not verified
  kCrossing,    // every fourth ring crosses itself, not verified
  kHoled,       // rings with a hole, verified
  kParts,       // two rings apart as two parts, verified
  kZM,          // circles with z and m, verified
  kTouching,    // squares whose envelopes meet side to side
  kLying,       // circles of which every third claims the envelope of another place
  kNotched,     // circles with a deep notch (neither convex nor star-shaped), not verified
  kAnnuli,      // eight verified circles round a centre (their union holed), centres apart
  kMixed,       // one of each of the above in turn
};

ShapePtr Value(Kind kind, Rng &rng, int i, double side) {
  const double x = 40 + rng.Next() * side, y = 40 + rng.Next() * side, r = 8 + 6 * rng.Next();
  const int n = 12 + static_cast<int>(rng.Next() * 60);
  switch (kind) {
    case Kind::kCircles:
      return Circle(x, y, r, n);
    case Kind::kRawCircles:
      return Raw(Closed(Open(rng, x, y, r, n, 0, false)));
    case Kind::kClockwise:
      return Raw(Closed(Open(rng, x, y, r, n, 0, true)));
    case Kind::kBent: {
      Points p = Open(rng, x, y, r, n, 0, false);
      for (size_t k = 1; k < p.size(); k += 5) {
        p[k].x = (p[k].x + Grid(x)) / 2;
        p[k].y = (p[k].y + Grid(y)) / 2;
      }
      return Verified(Closed(p));
    }
    case Kind::kStar:
      return Raw(Closed(Open(rng, x, y, r, n, 0.05, false)));
    case Kind::kStraight: {
      Points p = Open(rng, x, y, r, 16, 0, false);
      // Vertex 1 moved onto the middle of its neighbours' chord (exact: the grid's coordinates
      // are whole millimetres, even numbers of units).
      p[1] = {p[0].x + (p[2].x - p[0].x) / 2, p[0].y + (p[2].y - p[0].y) / 2};
      return Raw(Closed(p));
    }
    case Kind::kRepeated: {
      Points p = Open(rng, x, y, r, n, 0, false);
      p.insert(p.begin() + 3, p[3]);
      return Raw(Closed(p));
    }
    case Kind::kCrossing: {
      Points p = Open(rng, x, y, r, n, 0, false);
      if (i % 4 == 0) std::swap(p[2], p[n / 2]);
      return Raw(Closed(p));
    }
    case Kind::kHoled: {
      Points p = Closed(Open(rng, x, y, r, n, 0.05, false));
      const Points h = Closed(Open(rng, x, y, r / 2.5, 10, 0.05, true));
      p.insert(p.end(), h.begin(), h.end());
      return Verified(p);
    }
    case Kind::kParts: {
      Points p = Closed(Open(rng, x, y, r / 2, n, 0, false));
      p.push_back(tqs_test::kSep);
      const Points q = Closed(Open(rng, x + r, y + r, r / 3, 12, 0, false));
      p.insert(p.end(), q.begin(), q.end());
      return Verified(p, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
    }
    case Kind::kZM: {
      const Points p = Closed(Open(rng, x, y, r, n, 0, false));
      std::vector<int64_t> z(p.size()), m(p.size());
      for (size_t k = 0; k < p.size(); ++k) {
        z[k] = static_cast<int64_t>(k % 5) * 1000;
        m[k] = static_cast<int64_t>(k) * 7;
      }
      z.back() = z.front();
      ShapePtr s = MakeShape(TQ_ENTITY_AREA, p, kUnits, z, m, kFalse, kFalse);
      EXPECT_EQ(TqsShapeVerify(s.get()), 0);
      return s;
    }
    case Kind::kTouching: {
      // Squares of side 10 m on a lattice of 10 m: neighbours share a side.
      const double cx = 50 + 10 * (i % 7), cy = 50 + 10 * ((i / 7) % 7);
      return Verified(Ring({{cx, cy}, {cx + 10, cy}, {cx + 10, cy + 10}, {cx, cy + 10}}));
    }
    case Kind::kLying: {
      ShapePtr s = Circle(x, y, r, n);
      if (i % 3 == 2) {
        const int64_t dx = Grid(side + 200) - Grid(0);
        s->envelope.minx += dx;
        s->envelope.maxx += dx;
      }
      return s;
    }
    case Kind::kNotched: {
      Points p = Open(rng, x, y, r, n, 0, false);
      // A vertex pulled across the centre, to a quarter of the radius.
      const int64_t cx = Grid(x), cy = Grid(y);
      p[n / 4] = {cx + (cx - p[n / 4].x) / 4, cy + (cy - p[n / 4].y) / 4};
      return Raw(Closed(p));
    }
    case Kind::kAnnuli: {
      const int cluster = i / 8;
      const double cx = 100 + 300 * (cluster % 5), cy = 100 + 300 * (cluster / 5);
      const double a = 2 * M_PI * (i % 8) / 8;
      return Circle(cx + 30 * std::cos(a), cy + 30 * std::sin(a), 14 + 2 * rng.Next(), n);
    }
    case Kind::kMixed:
      break;
  }
  return nullptr;
}

constexpr Kind kEach[] = {Kind::kCircles, Kind::kRawCircles, Kind::kClockwise, Kind::kBent,
                          Kind::kStar,    Kind::kStraight,   Kind::kRepeated,  Kind::kCrossing,
                          Kind::kHoled,   Kind::kParts,      Kind::kZM,        Kind::kTouching,
                          Kind::kLying};

std::vector<ShapePtr> Values(Kind kind, uint64_t seed, int count, double side) {
  Rng rng{seed};
  std::vector<ShapePtr> values;
  for (int i = 0; i < count; ++i) {
    const Kind k = kind == Kind::kMixed ? kEach[i % std::size(kEach)] : kind;
    values.push_back(Value(k, rng, i, side));
  }
  return values;
}

struct Digest {
  tqs_test::ShapeDigest d;
  int unions = 0, failed = 0;

  void Result(int status, const TqShape *s) {
    ++unions;
    d.Mix(static_cast<uint64_t>(static_cast<uint32_t>(status)));
    if (status != 0) {
      ++failed;
      return;
    }
    d.Shape(s);
    d.Mix(s->length);
    d.Mix(static_cast<uint64_t>(s->flags));
    d.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
    for (int64_t v : {s->zmin, s->zmax, s->mmin, s->mmax}) d.Mix(static_cast<uint64_t>(v));
    d.Mix(static_cast<uint64_t>((s->z != nullptr ? 1 : 0) | (s->m != nullptr ? 2 : 0)));
    for (int32_t k = 0; k < s->num_points; ++k) {
      if (s->z != nullptr) d.Mix(static_cast<uint64_t>(s->z[k]));
      if (s->m != nullptr) d.Mix(static_cast<uint64_t>(s->m[k]));
    }
  }
};

// The values united as the aggregate unites them (see the balanced guard), with vouching.
void Balanced(std::vector<ShapePtr> values, Digest &dg) {
  std::vector<bool> united(values.size(), false), distinct(values.size(), false);
  while (values.size() > 1) {
    std::vector<ShapePtr> up;
    std::vector<bool> up_united, up_distinct;
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
      ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
      const bool trusted = united[k] && united[k + 1];
      int made = 0;
      const int status =
          TqShapeUnionVouched(values[k].get(), values[k + 1].get(), r.get(), trusted ? 1 : 0,
                              distinct[k] ? 1 : 0, distinct[k + 1] ? 1 : 0, &made);
      dg.Result(status, r.get());
      // A failed union goes up as its first operand, so that the rounds go on.
      if (status != 0) {
        up.push_back(std::move(values[k]));
        up_united.push_back(united[k]);
        up_distinct.push_back(distinct[k]);
        continue;
      }
      up.push_back(std::move(r));
      up_united.push_back(true);
      up_distinct.push_back(made != 0);
    }
    if (values.size() % 2 == 1) {
      up.push_back(std::move(values.back()));
      up_united.push_back(united.back());
      up_distinct.push_back(distinct.back());
    }
    values.swap(up);
    united.swap(up_united);
    distinct.swap(up_distinct);
  }
}

// Each value united with the next by the plain union, on copies, and with itself moved far off.
void Pairs(const std::vector<ShapePtr> &values, Digest &dg) {
  for (size_t k = 0; k + 1 < values.size(); ++k) {
    ShapePtr a = MakeShape(TQ_ENTITY_NIL, {}), b = MakeShape(TQ_ENTITY_NIL, {});
    ASSERT_EQ(TqsShapeDuplicate(values[k].get(), a.get()), 0);
    ASSERT_EQ(TqsShapeDuplicate(values[k + 1].get(), b.get()), 0);
    a->envelope = values[k]->envelope;
    b->envelope = values[k + 1]->envelope;
    ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
    dg.Result(TqShapeUnion(a.get(), b.get(), r.get()), r.get());
  }
}

struct Case {
  const char *name;
  Kind kind;
  uint64_t seed;
  int count;
  double side;
  uint64_t balanced, pairs;
};

// Recorded on the roads as they were when this guard was written.
const Case kCases[] = {
    {"verified circles", Kind::kCircles, 1, 160, 2000, 0xde84a9cbf046027cull,
     0xcc89ded51151d692ull},
    {"raw circles", Kind::kRawCircles, 2, 160, 2000, 0x4d9ba3eae3aa3b23ull, 0x135641935b5c3632ull},
    {"clockwise circles", Kind::kClockwise, 3, 120, 2000, 0x5dcd9fd02ada4ed9ull,
     0x5e2386f4f8d609bdull},
    {"bent rings", Kind::kBent, 4, 120, 2000, 0x75a23fdcfdf67006ull, 0x828147c9f80c92eeull},
    {"jittered rings", Kind::kStar, 5, 120, 2000, 0xf4d50e97886b26d2ull, 0x437732f831d47fdfull},
    {"straight vertex", Kind::kStraight, 6, 120, 2000, 0xf9169386c76c07afull,
     0x0ac0fd2b3695d713ull},
    {"repeated vertex", Kind::kRepeated, 7, 120, 2000, 0xf31d5d7b177d0272ull,
     0x9e7c8e726e16210aull},
    {"crossing rings", Kind::kCrossing, 8, 120, 2000, 0x452322a91aa62a52ull, 0xd9c0075d2602408dull},
    {"holed rings", Kind::kHoled, 9, 120, 1000, 0x612afb8ee0884242ull, 0x563f60fccb880939ull},
    {"two parts", Kind::kParts, 10, 120, 1000, 0x958825abbf9edd47ull, 0xf05196422f306cfaull},
    {"z and m", Kind::kZM, 11, 120, 1000, 0xd0a4dcdcc56d77bdull, 0x7e1df14ee0c7423eull},
    {"touching squares", Kind::kTouching, 12, 49, 0, 0xc64e43b2e62eb9e3ull, 0x107178729159217full},
    {"lying envelopes", Kind::kLying, 13, 120, 300, 0xb8c4d760138b6e75ull, 0x4a95fd8ebb5f4816ull},
    {"mixed", Kind::kMixed, 14, 260, 1500, 0x9c5384a5f4315c38ull, 0x2c4b87d0e3ddb0beull},
    {"notched rings", Kind::kNotched, 16, 120, 2000, 0xb04e5b06c4cd62a1ull, 0xca64cbb560b8a2feull},
    {"annuli", Kind::kAnnuli, 17, 200, 0, 0xaa08cc833ae1029cull, 0x9ca44541de34f487ull},
    {"dense circles", Kind::kCircles, 15, 200, 300, 0x487c689663f0261cull, 0x67bd90641e073f22ull},
};

TEST(UnionDisjointGuard, EveryUnionKeepsItsBytes) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    Digest balanced, pairs;
    const tq_overlay::NearCuttingCounts before = tq_overlay::NearCutting();
    Balanced(Values(c.kind, c.seed, c.count, c.side), balanced);
    Pairs(Values(c.kind, c.seed, c.count, c.side), pairs);
    const tq_overlay::NearCuttingCounts &after = tq_overlay::NearCutting();
    std::printf("%s: %d unions (%d failed), %d pairs (%d failed); %lld joined, %lld shown "
                "distinct\n",
                c.name, balanced.unions, balanced.failed, pairs.unions, pairs.failed,
                static_cast<long long>(after.joined - before.joined),
                static_cast<long long>(after.joined_distinct - before.joined_distinct));
    EXPECT_EQ(balanced.d.h, c.balanced) << std::hex << "0x" << balanced.d.h;
    EXPECT_EQ(pairs.d.h, c.pairs) << std::hex << "0x" << pairs.d.h;
  }
}

}  // namespace

}  // namespace tqs_union_disjoint_guard_test

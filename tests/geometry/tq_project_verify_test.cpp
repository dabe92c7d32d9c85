// A moved shape made of one part that its builder verified takes the part's verification over
// instead of being verified again: on generated areas (stars, rings with holes, clockwise rings,
// repeated and collapsing points, z and m, coarse and fine grids) the shape that takes it over
// equals, field for field, the same shape verified and cleaned as before. Coordinate systems are
// held by their addresses only when references share them. A clip said to keep a shape whole
// gives it back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "geometry/tq_horizon_clip.h"
#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_envelope.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "tests/geometry/project_support.h"

namespace tq_project_verify_test {

namespace {

using namespace project_test;

struct Case {
  Pts xy;
  std::vector<int32_t> rings;  // first point of each ring after the first
  std::vector<double> z, m;
};

// A star of n points about (cx, cy), radii between r/2 and r, counter-clockwise unless turned.
Pts Star(std::mt19937_64 &rng, double cx, double cy, double r, int n, bool clockwise) {
  std::uniform_real_distribution<double> u(0.5, 1.0);
  Pts ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (clockwise ? n - k : k) / n;
    const double rr = r * u(rng);
    ring.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

Case Generate(std::mt19937_64 &rng, int i, double scale) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Case c;
  const double cx = (u(rng) * 300 - 150) * scale, cy = (u(rng) * 160 - 80) * scale;
  const double r = scale * std::pow(10.0, -8 + 8 * u(rng));  // down to a few grid steps
  const int n = 3 + static_cast<int>(u(rng) * 40);
  c.xy = Star(rng, cx, cy, r, n, i % 5 == 1);
  if (i % 7 == 2) {  // a repeated point
    c.xy.insert(c.xy.begin() + 1, c.xy[1]);
  }
  if (i % 4 == 3) {  // a hole about the centre
    c.rings.push_back(static_cast<int32_t>(c.xy.size()));
    const Pts hole = Star(rng, cx, cy, r / 5, 3 + i % 6, i % 8 != 3);
    c.xy.insert(c.xy.end(), hole.begin(), hole.end());
  }
  if (i % 3 == 1) {
    for (size_t k = 0; k < c.xy.size(); ++k) c.z.push_back(std::round(u(rng) * 1e6) / 1e3);
  }
  if (i % 6 == 4) {
    for (size_t k = 0; k < c.xy.size(); ++k) c.m.push_back(std::round(u(rng) * 1e6) / 1e3);
  }
  return c;
}

void ExpectSame(const TqShape *a, const TqShape *b) {
  ASSERT_EQ(a->num_points, b->num_points);
  EXPECT_EQ(a->entity, b->entity);
  EXPECT_EQ(a->flags, b->flags);
  EXPECT_EQ(std::memcmp(&a->envelope, &b->envelope, sizeof a->envelope), 0);
  EXPECT_EQ(a->zmin, b->zmin);
  EXPECT_EQ(a->zmax, b->zmax);
  EXPECT_EQ(a->mmin, b->mmin);
  EXPECT_EQ(a->mmax, b->mmax);
  EXPECT_EQ(std::memcmp(&a->area, &b->area, sizeof a->area), 0) << a->area << " " << b->area;
  EXPECT_EQ(std::memcmp(&a->length, &b->length, sizeof a->length), 0);
  const auto n = static_cast<size_t>(a->num_points);
  EXPECT_EQ(std::memcmp(a->points, b->points, sizeof(TqSimpleIntPoint) * n), 0);
  ASSERT_EQ(a->z == nullptr, b->z == nullptr);
  ASSERT_EQ(a->m == nullptr, b->m == nullptr);
  if (a->z != nullptr) {
    EXPECT_EQ(std::memcmp(a->z, b->z, sizeof(int64_t) * n), 0);
  }
  if (a->m != nullptr) {
    EXPECT_EQ(std::memcmp(a->m, b->m, sizeof(int64_t) * n), 0);
  }
}

TEST(TakeOverVerification, EqualsVerifyingAgain) {
  struct Grid {
    RefPtr ref;
    double scale;
  };
  Grid grids[] = {{Geographic(4326), 1.0},
                  {Ref(4326, -1081, 1e13), 1.0},  // as fine as an intermediate grid
                  {Projected(3857), 1e5},
                  {Ref(3857, -3e7, 100), 1e5}};  // centimetres: small rings collapse
  std::mt19937_64 rng(61);
  int taken = 0, cases = 0;
  for (Grid &g : grids) {
    for (int i = 0; i < 1500; ++i) {
      const Case c = Generate(rng, i, g.scale);
      ShapePtr part = Empty(g.ref.get());
      const int parts = c.rings.empty() ? 1 : 2;
      std::vector<int32_t> offsets{0};
      offsets.insert(offsets.end(), c.rings.begin(), c.rings.end());
      const int status = TqShapeGeneratePolygon(
          static_cast<int32_t>(c.xy.size()), parts, parts > 1 ? offsets.data() : nullptr,
          c.xy.data(), c.z.empty() ? nullptr : c.z.data(), c.m.empty() ? nullptr : c.m.data(),
          part.get());
      if (status != 0) continue;
      ++cases;
      ShapePtr verified = Empty(g.ref.get());
      ShapePtr fast = Empty(g.ref.get());
      ASSERT_EQ(TqsShapeAddPart(part.get(), verified.get()), 0);
      ASSERT_EQ(TqsShapeAddPart(part.get(), fast.get()), 0);
      const int again = TqsShapeVerifyOrClean(verified.get());
      if (!tq_project::TakeOverVerification(part.get(), fast.get())) continue;
      ++taken;
      SCOPED_TRACE(testing::Message() << "case " << i << " scale " << g.scale);
      EXPECT_EQ(again, 0);
      ExpectSame(verified.get(), fast.get());
    }
  }
  // Most built parts are single areas without joined rings.
  EXPECT_GT(taken, cases / 2);
  EXPECT_GT(cases, 2500);
}

// A ring that the move builds without the verification's search comes out, field for field, as
// the polygon builder makes and verifies it: circles, ellipses thin enough that segments far
// apart share boxes, stars, clockwise rings, rings with collinear runs, spikes, repeated points
// and z and m, on coarse and fine grids. Rings it cannot judge are left to the builder.
TEST(BuildPlainRing, EqualsThePolygonBuilder) {
  struct Grid {
    RefPtr ref;
    double scale;
  };
  Grid grids[] = {{Geographic(4326), 1.0},
                  {Ref(4326, -1081, 1e13), 1.0},
                  {Projected(3857), 1e5},
                  {Ref(3857, -3e7, 100), 1e5}};
  std::mt19937_64 rng(120);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int plain = 0, cases = 0;
  for (Grid &g : grids) {
    for (int i = 0; i < 3000; ++i) {
      const double cx = (u(rng) * 300 - 150) * g.scale, cy = (u(rng) * 160 - 80) * g.scale;
      const double r = g.scale * std::pow(10.0, -8 + 8 * u(rng));
      // Some rings of up to 1,000 points (the largest the plain builder takes).
      const int n =
          3 + static_cast<int>(u(rng) * (i % 9 == 0 ? (i % 27 == 0 ? 997 : 200) : 60));
      const double squash = i % 4 == 1 ? std::pow(10.0, -6 * u(rng)) : 1.0;
      Pts xy;
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * (i % 5 == 1 ? n - k : k) / n;
        const double rr = i % 3 == 2 ? r * (0.5 + 0.5 * u(rng)) : r;
        xy.push_back({cx + rr * std::cos(a), cy + squash * rr * std::sin(a)});
      }
      if (i % 11 == 4 && n > 4) xy[2] = {(xy[1].x + xy[3].x) / 2, (xy[1].y + xy[3].y) / 2};
      if (i % 13 == 6 && n > 4) xy.insert(xy.begin() + 2, xy[0]);     // back to the start
      if (i % 17 == 8 && n > 4) xy.insert(xy.begin() + 2, xy[1]);     // a spike
      if (i % 19 == 9) xy.insert(xy.begin() + 1, xy[1]);              // a repeated point
      xy.push_back(xy.front());
      std::vector<double> z, m;
      if (i % 6 == 1)
        for (size_t k = 0; k < xy.size(); ++k) z.push_back(k + 1 < xy.size() ? u(rng) * 100 : z[0]);
      if (i % 7 == 3)
        for (size_t k = 0; k < xy.size(); ++k) m.push_back(std::round(u(rng) * 1e6) / 1e3);
      const auto count = static_cast<int32_t>(xy.size());
      const double *zp = z.empty() ? nullptr : z.data(), *mp = m.empty() ? nullptr : m.data();
      ShapePtr fast = Empty(g.ref.get());
      if (!tq_project::BuildPlainRing(count, xy.data(), zp, mp, fast.get())) continue;
      ++plain;
      ShapePtr built = Empty(g.ref.get());
      ++cases;
      SCOPED_TRACE(testing::Message() << "case " << i << " scale " << g.scale);
      ASSERT_EQ(TqShapeGeneratePolygon(count, 1, nullptr, xy.data(), zp, mp, built.get()), 0);
      ExpectSame(built.get(), fast.get());
      EXPECT_EQ(built->capacity, fast->capacity);
    }
  }
  // Most rings are plain; the others (and each kind of fault above) are left to the builder.
  EXPECT_GT(plain, 3000) << cases;
  EXPECT_LT(plain, 11000) << cases;
}

// The box test's answer by testing every pair of segments: only neighbours (the last and the
// first among them) may have meeting boxes, and then neither box lies within the other.
bool BoxesApartByEveryPair(const std::vector<TqSimpleIntPoint> &p) {
  const auto s = static_cast<int32_t>(p.size()) - 1;
  auto box = [&](int32_t i) {
    return std::array<int64_t, 4>{std::min(p[i].x, p[i + 1].x), std::min(p[i].y, p[i + 1].y),
                                  std::max(p[i].x, p[i + 1].x), std::max(p[i].y, p[i + 1].y)};
  };
  auto within = [](const std::array<int64_t, 4> &a, const std::array<int64_t, 4> &b) {
    return a[0] >= b[0] && a[1] >= b[1] && a[2] <= b[2] && a[3] <= b[3];
  };
  for (int32_t i = 0; i < s; ++i) {
    for (int32_t j = i + 1; j < s; ++j) {
      const auto a = box(i), b = box(j);
      if (a[0] > b[2] || b[0] > a[2] || a[1] > b[3] || b[1] > a[3]) continue;
      if (j != i + 1 && !(i == 0 && j == s - 1)) return false;
      if (within(a, b) || within(b, a)) return false;
    }
  }
  return true;
}

// The box test of the plain ring answers as testing every pair of segments does, and gives the
// ring's envelope: rings of 4 to 1,000 points (every pair tested up to 33, a sweep by least x
// above) on coarse grids (many boxes touching, sharing least x
// or lying one within another), convex rings that pass, rings spanning more than 2^48 steps
// (ordered by comparisons), repeated and returning vertices.
TEST(SegmentBoxesApart, AgreesWithEveryPair) {
  std::mt19937_64 rng(4097);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int apart = 0, meeting = 0;
  for (int i = 0; i < 6000; ++i) {
    const int n =
        3 + static_cast<int>(u(rng) * (i % 4 == 0 ? (i % 20 == 0 ? 996 : 126) : 40));
    const double grid = i % 3 == 0 ? 1 : (i % 3 == 1 ? 1e3 : 1e9);  // steps per unit radius
    const int64_t far = i % 7 == 0 ? int64_t{1} << 50 : 0;             // a ring wider than 2^48
    std::vector<TqSimpleIntPoint> p;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      const double r = grid * (i % 2 == 0 ? 1.0 : 0.5 + 0.5 * u(rng));
      p.push_back({static_cast<int64_t>(std::llround(4 * grid + r * std::cos(a))) +
                       (far != 0 && k == n / 2 ? far : 0),
                   static_cast<int64_t>(std::llround(4 * grid + r * std::sin(a)))});
    }
    if (i % 11 == 3 && n > 5) p[4] = p[1];  // a vertex met again
    if (i % 13 == 5) p.insert(p.begin() + 1, p[1]);
    p.push_back(p.front());
    const auto count = static_cast<int32_t>(p.size());
    // Above the plain builder's limit the test cannot tell.
    const bool want = count <= tq_project::kPlainRingPoints && BoxesApartByEveryPair(p);
    (want ? apart : meeting)++;
    TqIntEnvelope env{-1, -1, -1, -1};
    ASSERT_EQ(tq_project::SegmentBoxesApart(p.data(), count, &env), want) << "case " << i;
    if (!want) continue;
    const TqIntEnvelope all = TqEnvelopeOfPoints(p);
    EXPECT_EQ(std::memcmp(&env, &all, sizeof env), 0) << "case " << i;
    // A ring that passes has distinct vertices but for the closing one.
    EXPECT_TRUE(tq_project::DistinctVertices(p.data(), count)) << "case " << i;
  }
  EXPECT_GT(apart, 1500);
  EXPECT_GT(meeting, 1500);
}

// The few-segment box test on rings whose boxes meet in one pair or a few, at every distance
// along the ring: random star-shaped rings of 4 to 34 points with jittered angles and radii on
// coarse grids, so that segments far apart in the ring often meet while the last and the first
// (neighbours) always do.
TEST(SegmentBoxesApart, FewSegmentsAgreeWithEveryPair) {
  std::mt19937_64 rng(8191);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int apart = 0, meeting = 0;
  std::vector<int> met_at(34, 0);  // rings that meet, by their number of segments
  for (int i = 0; i < 20000; ++i) {
    const int n = 3 + static_cast<int>(u(rng) * 31);  // 3 to 33 distinct points
    const double grid = i % 2 == 0 ? 20 : 1e6;
    const double jitter = (i % 3) * 0.4;
    const double spread = 0.2 + 0.8 * u(rng);
    std::vector<TqSimpleIntPoint> p;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * (k + jitter * (u(rng) - 0.5)) / n;
      const double r = grid * (1.0 - spread * u(rng));
      p.push_back({static_cast<int64_t>(std::llround(2 * grid + r * std::cos(a))),
                   static_cast<int64_t>(std::llround(2 * grid + r * std::sin(a)))});
    }
    p.push_back(p.front());
    const auto count = static_cast<int32_t>(p.size());
    const bool want = BoxesApartByEveryPair(p);
    (want ? apart : meeting)++;
    if (!want) ++met_at[n];
    TqIntEnvelope env{-1, -1, -1, -1};
    ASSERT_EQ(tq_project::SegmentBoxesApart(p.data(), count, &env), want) << "case " << i;
    if (!want) continue;
    const TqIntEnvelope all = TqEnvelopeOfPoints(p);
    EXPECT_EQ(std::memcmp(&env, &all, sizeof env), 0) << "case " << i;
  }
  EXPECT_GT(apart, 2000);
  EXPECT_GT(meeting, 2000);
  for (int n = 5; n < 34; ++n) EXPECT_GT(met_at[n], 0) << n;
}

// The two roads of the few-segment box test (two lanes, and four where the processor has them)
// answer as testing every pair does on rings of every count of segments from 3 to 32: convex
// rings on a grid of a few steps, one vertex then moved so that its segments' boxes touch or come
// one step short of touching, or overlap, a box at each distance along the ring (the lanes past
// the last pair of a distance, the first box again and the points beyond the envelope are all
// reached), and with the envelope ending a few steps short of the largest step count, where the
// test gives no answer and the sweep answers.
TEST(SegmentBoxesApart, FewSegmentRoadsAgreeWithEveryPair) {
  const int wide = tq_project::WideRoads(true);
  std::mt19937_64 rng(12289);
  int apart = 0, meeting = 0;
  for (int road : {0, 1}) {
    if (road == 1 && wide == 0) break;  // the processor has no four-lane road
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    for (int s = 3; s <= tq_project::kFewSegments; ++s) {
      for (int variant = 0; variant < 48; ++variant) {
        SCOPED_TRACE(testing::Message() << "road " << road << " segments " << s << " variant "
                                        << variant);
        const double r = 4.0 * s;
        const int64_t origin = variant % 6 == 5 ? INT64_MAX - 1 - variant % 7 : 100 * s;
        std::vector<TqSimpleIntPoint> p;
        for (int k = 0; k < s; ++k) {
          const double a = 2 * M_PI * k / s;
          p.push_back({origin - static_cast<int64_t>(std::llround(r + r * std::cos(a))),
                       origin - static_cast<int64_t>(std::llround(r + r * std::sin(a)))});
        }
        // Move one vertex onto (or one step off) another segment's box corner.
        const int k = static_cast<int>(rng() % s), j = static_cast<int>(rng() % s);
        const TqSimpleIntPoint &q = p[j];
        const int64_t off = static_cast<int64_t>(variant % 3) - 1;
        if (variant % 4 != 0) p[k] = {q.x + off, q.y + (variant % 2 == 0 ? 0 : off)};
        p.push_back(p.front());
        const auto count = static_cast<int32_t>(p.size());
        const bool want = BoxesApartByEveryPair(p);
        TqIntEnvelope env{-1, -1, -1, -1};
        ASSERT_EQ(tq_project::SegmentBoxesApart(p.data(), count, &env), want);
        (want ? apart : meeting)++;
        if (!want) continue;
        const TqIntEnvelope all = TqEnvelopeOfPoints(p);
        EXPECT_EQ(std::memcmp(&env, &all, sizeof env), 0);
      }
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GT(apart, 500);
  EXPECT_GT(meeting, 500);
}

// A shape of two parts, or one whose points are not the part's, is left to the verification.
TEST(TakeOverVerification, OnlyTheSinglePartItself) {
  RefPtr ref = Geographic(4326);
  const Pts a{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const Pts b{{3, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0}};
  ShapePtr pa = Make(ref.get(), TQ_ENTITY_AREA, a);
  ShapePtr pb = Make(ref.get(), TQ_ENTITY_AREA, b);
  ShapePtr two = Empty(ref.get());
  ASSERT_EQ(TqsShapeAddPart(pa.get(), two.get()), 0);
  ASSERT_EQ(TqsShapeAddPart(pb.get(), two.get()), 0);
  EXPECT_FALSE(tq_project::TakeOverVerification(pb.get(), two.get()));
  ShapePtr other = Empty(ref.get());
  ASSERT_EQ(TqsShapeAddPart(pa.get(), other.get()), 0);
  const uint16_t flags = other->flags;
  EXPECT_FALSE(tq_project::TakeOverVerification(pb.get(), other.get()));
  EXPECT_EQ(other->flags, flags);  // left alone
  EXPECT_TRUE(tq_project::TakeOverVerification(pa.get(), other.get()));
  // A line is verified again.
  ShapePtr line = Make(ref.get(), TQ_ENTITY_LINE, a);
  ShapePtr one_line = Empty(ref.get());
  ASSERT_EQ(TqsShapeAddPart(line.get(), one_line.get()), 0);
  EXPECT_FALSE(tq_project::TakeOverVerification(line.get(), one_line.get()));
}

// The vertex check of a taken-over verification answers as sorting the vertices would: rings of
// few and many points (on both sides of the size looked up in a table), one to three rings,
// vertices repeated within a ring and across rings, coordinates that share low or high bits, and
// rings left open.
// The convex test answers as the turns do: every turn strictly left and the exterior angles
// summing to one whole turn. Regular polygons, star polygons whose turns are all left but which go
// round twice or more, polygons with a dent, a straight vertex or a repeated point, clockwise ones,
// on spans from a few steps to past 2^62.
TEST(ConvexRing, AgreesWithTheTurns) {
  const int wide = tq_project::WideRoads(true);
  int convex = 0;
  for (int road : {0, 1}) {
    if (road == 1 && wide == 0) break;  // the processor has no four-lane road
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    std::mt19937_64 rng(62);
    for (int i = 0; i < 6000; ++i) {
      // Up to 70 edges: past the most the four-lane road takes.
      const int n = 3 + static_cast<int>(rng() % (i % 10 == 0 ? 68 : 30));
      const int wind = i % 4 == 1 ? 2 + static_cast<int>(rng() % 3) : 1;  // star polygons
      const double scale = std::ldexp(1.0, 3 + static_cast<int>(rng() % 59));
      const double cx = scale * 1.5, cy = scale * 1.5;
      std::vector<TqSimpleIntPoint> p;
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * wind * k / n * (i % 7 == 3 ? -1 : 1);
        p.push_back({static_cast<int64_t>(cx + scale * std::cos(a)),
                     static_cast<int64_t>(cy + scale * std::sin(a))});
      }
      if (i % 5 == 2 && n > 4) p[2] = {(p[1].x + p[3].x) / 2, (p[1].y + p[3].y) / 2};
      if (i % 11 == 4 && n > 4) p.insert(p.begin() + 1, p[1]);
      // Every point moved by a step or two: turns that are barely left or right.
      if (i % 13 == 6)
        for (auto &q : p) q = {q.x + static_cast<int64_t>(rng() % 3) - 1, q.y + static_cast<int64_t>(rng() % 3) - 1};
      p.push_back(p.front());
      const auto count = static_cast<int32_t>(p.size());
      // The turns in long double: left at every vertex, and their exterior angles.
      bool left = true;
      long double turned = 0;
      for (int32_t k = 0; k + 1 < count; ++k) {
        const TqSimpleIntPoint &a = p[k == 0 ? count - 2 : k - 1], &b = p[k], &c = p[k + 1];
        const long double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const __int128 cross = static_cast<__int128>(b.x - a.x) * (c.y - b.y) -
                               static_cast<__int128>(b.y - a.y) * (c.x - b.x);
        left = left && cross > 0;
        turned += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
      }
      int64_t minx = p[0].x, miny = p[0].y, maxx = p[0].x, maxy = p[0].y;
      for (const TqSimpleIntPoint &q : p) {
        minx = std::min(minx, q.x), miny = std::min(miny, q.y);
        maxx = std::max(maxx, q.x), maxy = std::max(maxy, q.y);
      }
      const int64_t limit = int64_t{1} << 62;
      const bool expected = left && std::fabs(turned - 2 * M_PI) < 1e-6 &&
                            maxx - minx < limit && maxy - miny < limit;
      TqIntEnvelope e{};
      const bool answer = tq_project::ConvexRing(p.data(), count, &e);
      EXPECT_EQ(answer, expected) << "road " << road << " case " << i << " n " << n << " wind "
                                  << wind << " scale " << scale;
      if (!answer) continue;
      ++convex;
      EXPECT_EQ(e.minx, minx);
      EXPECT_EQ(e.miny, miny);
      EXPECT_EQ(e.maxx, maxx);
      EXPECT_EQ(e.maxy, maxy);
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GT(convex, 1000);
}

// The scans for a long step in x (of half or more, or of more), for a point on an edge (in x or in y) and for a point beyond a
// bound answer as the plain loops over the points: runs of 0 to 40 points, steps just below, at
// and past half, points at, just inside and just past either edge and the bound, NaN, infinities
// and signed zeros, on both roads.
TEST(ConvexRing, EdgeScansAgreeWithTheLoops) {
  const int wide = tq_project::WideRoads(true);
  int long_steps = 0, edge_points = 0, edge_points_y = 0, beyond_points = 0;
  for (int road : {0, 1}) {
    if (road == 1 && wide == 0) break;  // the processor has no four-lane road
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    std::mt19937_64 rng(180);
    for (int i = 0; i < 20000; ++i) {
      const double half = i % 3 == 0 ? 180 : i % 3 == 1 ? M_PI : 200.0 / 3;
      const double on = 1e-12 * half;
      const int n = static_cast<int>(rng() % 41);
      const double bound = half - 2 * on;
      auto coordinate = [&]() {
        double v = std::ldexp(static_cast<double>(rng() % 2001) - 1000, -3) * half / 125;
        switch (rng() % 18) {
          case 0: v = half; break;
          case 1: v = -half; break;
          case 2: v = std::nextafter(half - on, 0.0); break;
          case 3: v = -(half - on); break;
          case 4: v = NAN; break;
          case 5: v = i % 2 ? INFINITY : -INFINITY; break;
          case 6: v = i % 2 ? 0.0 : -0.0; break;
          case 7: v = i % 2 ? bound : -std::nextafter(bound, INFINITY); break;
          default: break;
        }
        return v;
      };
      std::vector<TqSimplePoint> p(static_cast<size_t>(n));
      for (TqSimplePoint &q : p) {
        q.x = coordinate();
        q.y = coordinate();
      }
      // A step of exactly half, or just below it.
      if (n > 1 && i % 5 == 1) p[n - 1].x = p[n - 2].x + (i % 2 ? half : std::nextafter(half, 0.0));
      bool step = false, edge = false, edge_y = false, beyond = false;
      for (int k = 0; k + 1 < n; ++k) step |= std::fabs(p[k + 1].x - p[k].x) >= half;
      for (int k = 0; k < n; ++k) {
        edge |= std::fabs(std::fabs(p[k].x) - half) <= on;
        edge_y |= std::fabs(std::fabs(p[k].y) - half) <= on;
        beyond |= std::fabs(p[k].x) > bound;
      }
      SCOPED_TRACE(testing::Message() << "road " << road << " case " << i);
      bool step_beyond = false;
      for (int k = 0; k + 1 < n; ++k) step_beyond |= std::fabs(p[k + 1].x - p[k].x) > half;
      EXPECT_EQ(tq_project::LongStep(p.data(), n, half), step);
      EXPECT_EQ(tq_project::LongStep(p.data(), n, half, true), step_beyond);
      EXPECT_EQ(tq_project::EdgePoint(p.data(), n, half, on), edge);
      EXPECT_EQ(tq_project::EdgePoint(p.data(), n, half, on, true), edge_y);
      EXPECT_EQ(tq_project::Beyond(p.data(), n, bound), beyond);
      long_steps += step;
      edge_points += edge;
      edge_points_y += edge_y;
      beyond_points += beyond;
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GT(long_steps, 1000);
  EXPECT_GT(edge_points, 1000);
  EXPECT_LT(long_steps, 39000);
  EXPECT_LT(edge_points, 39000);
  EXPECT_GT(edge_points_y, 1000);
  EXPECT_LT(edge_points_y, 39000);
  EXPECT_GT(beyond_points, 1000);
  EXPECT_LT(beyond_points, 39000);
}

// An envelope of a grid's steps that the steps of a window hold lies within the window as its
// conversion to the plane tells, and the steps are the widest that do: one step more at either end
// of either axis converts outside it. Grids of geographic systems from coarse to fine, with whole
// and fractional origins, windows in degrees and in radians, envelopes at and about the steps'
// ends, with and without the window's edges; truncated coordinates are answered by none.
TEST(ConvexRing, WindowStepsAgreeWithTheConversion) {
  struct Grid {
    double false_x, false_y, units;
  };
  const Grid grids[] = {{-400, -400, 1e9}, {-180, -90, 1e7}, {-1081, -91, 4.5e12},
                        {-541.25, -91.125, 3.3e11}, {-3.7, -1.7, 1e15}, {-400, -400, 4}};
  const TqEnvelope windows[] = {{-181, -91, 181, 91},
                                {-181 * M_PI / 180, -91 * M_PI / 180, 181 * M_PI / 180,
                                 91 * M_PI / 180},
                                {-10.5, 3.25, 20.75, 60}};
  std::mt19937_64 rng(91);
  int held = 0, left = 0;
  for (const Grid &g : grids) {
    RefPtr ref = Ref(4326, g.false_x, g.false_y, g.units);
    ASSERT_NE(ref, nullptr) << g.false_x << " " << g.units;
    for (int k = 0; k < 6; ++k) {
      const TqEnvelope &w = windows[k % 3];
      const bool strict = k >= 3;
      SCOPED_TRACE(testing::Message() << "grid " << g.false_x << " " << g.units << " window "
                                      << w.minx << " strict " << strict);
      const tq_project::WindowSteps steps = tq_project::MakeWindowSteps(ref.get(), w, strict);
      ASSERT_TRUE(steps.usable);
      auto inside = [&](const TqIntEnvelope &e) {
        TqEnvelope p;
        tq_project::EnvelopeToPlane(ref.get(), e, &p);
        if (strict) return p.minx > w.minx && p.miny > w.miny && p.maxx < w.maxx && p.maxy < w.maxy;
        return p.minx >= w.minx && p.miny >= w.miny && p.maxx <= w.maxx && p.maxy <= w.maxy;
      };
      const TqIntEnvelope &s = steps.steps;
      // One step past either end of either axis is outside (below step 0 there is none).
      if (s.minx > 0) {
        EXPECT_FALSE(inside({s.minx - 1, s.miny, s.maxx, s.maxy}));
      }
      if (s.miny > 0) {
        EXPECT_FALSE(inside({s.minx, s.miny - 1, s.maxx, s.maxy}));
      }
      EXPECT_FALSE(inside({s.minx, s.miny, s.maxx + 1, s.maxy}));
      EXPECT_FALSE(inside({s.minx, s.miny, s.maxx, s.maxy + 1}));
      EXPECT_TRUE(steps.Holds(s));
      auto near = [&](int64_t lo, int64_t hi) {
        const int64_t span = hi - lo;
        switch (rng() % 4) {
          case 0: return lo - 2 + static_cast<int64_t>(rng() % 5);
          case 1: return hi - 2 + static_cast<int64_t>(rng() % 5);
          default: return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(span + 1));
        }
      };
      for (int i = 0; i < 400; ++i) {
        int64_t x0 = near(s.minx, s.maxx), x1 = near(s.minx, s.maxx);
        int64_t y0 = near(s.miny, s.maxy), y1 = near(s.miny, s.maxy);
        if (i % 7 != 3) {
          if (x0 > x1) std::swap(x0, x1);
          if (y0 > y1) std::swap(y0, y1);
        }
        const TqIntEnvelope e{x0, y0, x1, y1};
        if (!steps.Holds(e)) {
          ++left;
          continue;
        }
        ++held;
        EXPECT_TRUE(inside(e)) << x0 << " " << y0 << " " << x1 << " " << y1;
        TqGlobalCoordinateTruncationFlag = 1;
        EXPECT_FALSE(steps.Holds(e));
        TqGlobalCoordinateTruncationFlag = 0;
      }
    }
  }
  EXPECT_GT(held, 2000);
  EXPECT_GT(left, 2000);
}

// The ring's length measured inline is TqsPathLength's, bit for bit: runs of random steps, steps
// along an axis, repeated points, steps near 2^53 and coordinates near the grid's ends.
TEST(RingLength, EqualsThePathLength) {
  std::mt19937_64 rng(53);
  for (int i = 0; i < 4000; ++i) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const int64_t reach = int64_t{1} << (1 + rng() % 62);
    std::vector<TqSimpleIntPoint> p;
    for (int k = 0; k < n; ++k) {
      TqSimpleIntPoint q{static_cast<int64_t>(rng() % static_cast<uint64_t>(reach)),
                         static_cast<int64_t>(rng() % static_cast<uint64_t>(reach))};
      if (k > 0 && rng() % 4 == 0) q.x = p.back().x;  // along y
      if (k > 0 && rng() % 4 == 1) q.y = p.back().y;  // along x
      if (k > 0 && rng() % 9 == 2) q = p.back();      // repeated
      p.push_back(q);
    }
    const double inline_length = tq_project::RingLength(p.data(), n);
    const double called = TqsPathLength(p.data(), p.data() + n - 1);
    EXPECT_EQ(std::memcmp(&inline_length, &called, sizeof called), 0) << i;
  }
}

TEST(DistinctVertices, AgreesWithSorting) {
  auto reference = [](const std::vector<TqSimpleIntPoint> &p) {
    const auto n = static_cast<int32_t>(p.size());
    std::vector<std::pair<int64_t, int64_t>> v;
    for (int32_t start = 0; start < n;) {
      int32_t end = start + 1;
      while (end < n && !(p[end].x == p[start].x && p[end].y == p[start].y)) ++end;
      if (end >= n) return false;
      for (int32_t i = start; i < end; ++i) v.emplace_back(p[i].x, p[i].y);
      start = end + 1;
    }
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) == v.end();
  };
  std::mt19937_64 rng(58);
  int distinct = 0, repeated = 0;
  for (int i = 0; i < 4000; ++i) {
    const int rings = 1 + i % 3;
    const int64_t spread = i % 4 == 0 ? 8 : (i % 4 == 1 ? int64_t{1} << 40 : int64_t{1} << 20);
    const int64_t shift = i % 5 == 0 ? 32 : 0;
    std::uniform_int_distribution<int64_t> coord(0, spread);
    std::vector<TqSimpleIntPoint> pts;
    for (int r = 0; r < rings; ++r) {
      const int size = 3 + static_cast<int>(rng() % (i % 2 == 0 ? 60 : 200));
      const size_t first = pts.size();
      for (int k = 0; k < size; ++k) pts.push_back({coord(rng) << shift, coord(rng) << shift});
      if (i % 7 == 3 && pts.size() > first + 2)  // a vertex of the ring or an earlier one again
        pts[pts.size() - 1] = pts[rng() % (pts.size() - 1)];
      // Closed on its first point, unless the ring's first point comes back early or the case
      // leaves it open.
      if (i % 101 != 5) pts.push_back(pts[first]);
    }
    const bool want = reference(pts);
    (want ? distinct : repeated)++;
    ASSERT_EQ(tq_project::DistinctVertices(pts.data(), static_cast<int32_t>(pts.size())), want)
        << "case " << i;
  }
  EXPECT_GT(distinct, 1000);
  EXPECT_GT(repeated, 200);
}

// A system that references share is held by its address; one that none shares is not (holding
// it would make a copy, whose address names another object).
TEST(HoldSystem, SharedSystemsOnly) {
  RefPtr ref = Projected(3857);
  qo_struct_t *cs = ref->coordsys;
  ASSERT_NE(cs, nullptr);
  tq_project::CoordRefPtr held = tq_project::HoldSystem(cs);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->coordsys, cs);
  ref.reset();  // the hold keeps the system
  EXPECT_EQ(qo_coordsys_eq(held->coordsys, held->coordsys), 1);
  RefPtr again = Projected(3857);
  EXPECT_EQ(qo_coordsys_eq(again->coordsys, cs), 1);
  qo_struct_t *own = qo_coordsys_clone(cs);
  EXPECT_EQ(tq_project::HoldSystem(own), nullptr);
  qo_coordsys_del(own);
  EXPECT_EQ(tq_project::HoldSystem(nullptr), nullptr);
}

// A clip that is said to keep a shape whole gives the shape back: over boxes and lines from well
// inside to well outside the horizons of geographic, Mercator, UTM and polar systems, in the
// systems' units (the clip to a projected horizon) and in longitudes and latitudes carrying the
// system (the clip to its geographic horizon).
TEST(ClipKeepsShape, KeptShapesComeBackWhole) {
  struct System {
    int code;
    RefPtr ref;
    double lo, hi;  // range of centres in x and y
    bool geographic_clip;
  };
  System systems[] = {{4326, Geographic(4326), -200, 200, true},
                      {3857, Ref(3857, -1081, 1e9), -200, 200, true},
                      {32632, Ref(32632, -1081, 1e9), -200, 200, true},
                      {3031, Ref(3031, -1081, 1e9), -200, 200, true},
                      {3857, Projected(3857), -2.5e7, 2.5e7, false},
                      {32632, Projected(32632), -2e6, 1e7, false},
                      {3031, Projected(3031), -5e7, 5e7, false}};
  std::mt19937_64 rng(124);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int total_kept = 0;
  for (System &sys : systems) {
    ASSERT_NE(sys.ref, nullptr) << sys.code;
    int kept = 0, cut = 0;
    for (int i = 0; i < 200; ++i) {
      SCOPED_TRACE(testing::Message() << "system " << sys.code << " case " << i);
      const double cx = sys.lo + (sys.hi - sys.lo) * u(rng), cy = sys.lo + (sys.hi - sys.lo) * u(rng);
      const double r = (sys.hi - sys.lo) * std::pow(10.0, -6 + 5 * u(rng));
      const Pts box{{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r},
                    {cx - r, cy - r}};
      ShapePtr in = Make(sys.ref.get(), i % 3 == 0 ? TQ_ENTITY_LINE : TQ_ENTITY_AREA, box);
      int keeps = -1;
      const int decided = sys.geographic_clip ? S_GeographicClipKeepsShape(in.get(), &keeps)
                                              : S_ProjectedClipKeepsShape(in.get(), &keeps);
      ASSERT_EQ(decided, 0);
      ShapePtr out = Empty(sys.ref.get());
      const int status = sys.geographic_clip ? S_ClipGeographicToHorizon(in.get(), out.get())
                                             : S_ClipProjectedToHorizon(in.get(), out.get());
      if (keeps == 0) {
        ++cut;
        continue;
      }
      ++kept;
      ASSERT_EQ(status, 0);
      EXPECT_EQ(out->entity, in->entity);
      ASSERT_EQ(out->num_points, in->num_points);
      EXPECT_EQ(std::memcmp(out->points, in->points,
                            sizeof(TqSimpleIntPoint) * static_cast<size_t>(in->num_points)),
                0);
      EXPECT_EQ(std::memcmp(&out->envelope, &in->envelope, sizeof in->envelope), 0);
      EXPECT_TRUE(TqCoordRefIsEqual(out->coordref, in->coordref));
    }
    EXPECT_GT(cut, 0) << sys.code;
    total_kept += kept;
  }
  // The window of a geographic system needs no cached horizon; a projection's horizon is kept
  // whole only while the process's horizon cache has room for it (other tests may fill it).
  EXPECT_GT(total_kept, 0);
}

// A thread keeps the regions of a horizon in which earlier shapes were kept whole (and the steps of
// a grid within a geographic system's window), and answers later shapes within them at once:
// those answers are the ones a thread that has kept nothing gives. Boxes and lines, small and
// large, inside and across the windows of geographic systems and the horizons of Mercator, UTM and
// polar systems (geographic and projected clips) and on grids of other origins; each shape is
// asked on this thread, in turn, and on a new thread of its own.
TEST(ClipKeepsShape, KeptRegionsAnswerAsAFreshThread) {
  struct System {
    RefPtr ref;
    double lo, hi;  // range of centres in x and y
    bool geographic_clip;
  };
  System systems[] = {{Geographic(4326), -200, 200, true},
                      {Ref(4326, -180, -90, 1e7), -100, 100, true},
                      {Ref(3857, -1081, 1e9), -200, 200, true},
                      {Ref(3857, -1081, -91, 3e9), -60, 60, true},
                      {Ref(32632, -1081, 1e9), -30, 40, true},
                      {Ref(3031, -1081, 1e9), -200, 200, true},
                      {Projected(3857), -2.5e7, 2.5e7, false},
                      {Projected(32632), -2e6, 1e7, false},
                      {Projected(3031), -5e7, 5e7, false}};
  std::mt19937_64 rng(125);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int kept = 0, compared = 0;
  for (System &sys : systems) {
    ASSERT_NE(sys.ref, nullptr);
    for (int i = 0; i < 150; ++i) {
      SCOPED_TRACE(testing::Message() << "system " << sys.ref->srid << " case " << i);
      // Mostly small shapes about a few centres, so that regions are found and used.
      const double c0 = sys.lo + (sys.hi - sys.lo) * (i % 5 + 0.5) / 5;
      const double spread = (sys.hi - sys.lo) * (i % 4 == 0 ? 0.5 : 0.02);
      const double cx = c0 + spread * (u(rng) - 0.5), cy = c0 * 0.3 + spread * (u(rng) - 0.5);
      const double r = (sys.hi - sys.lo) * std::pow(10.0, -6 + 5 * u(rng));
      const Pts box{{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r},
                    {cx - r, cy - r}};
      ShapePtr in = Make(sys.ref.get(), i % 3 == 0 ? TQ_ENTITY_LINE : TQ_ENTITY_AREA, box);
      auto ask = [&](int *keeps) {
        return sys.geographic_clip ? S_GeographicClipKeepsShape(in.get(), keeps)
                                   : S_ProjectedClipKeepsShape(in.get(), keeps);
      };
      int here = -1, fresh = -1, here_status = 0, fresh_status = 0;
      here_status = ask(&here);
      std::thread([&] { fresh_status = ask(&fresh); }).join();
      ASSERT_EQ(here_status, fresh_status);
      EXPECT_EQ(here, fresh);
      ++compared;
      kept += here;
    }
  }
  EXPECT_GT(kept, 300);
  EXPECT_LT(kept, compared);
}

}  // namespace

}  // namespace tq_project_verify_test

// A ring's length is its path length bit for bit on either road: rings of 2 to 70 points with
// axis-parallel steps (no square root taken), repeated points, steps of one grid unit and steps
// past 2^61, the sum taken in the path's order.
TEST(RingLength, AgreesWithThePathLength) {
  const int wide = tq_project::WideRoads(true);
  int rings = 0;
  for (int road : {0, 1}) {
    if (road == 1 && wide == 0) break;  // the processor has no four-lane road
    ASSERT_EQ(tq_project::WideRoads(road == 1), road);
    std::mt19937_64 rng(733);
    for (int i = 0; i < 4000; ++i) {
      SCOPED_TRACE(testing::Message() << "road " << road << " ring " << i);
      const int n = 2 + static_cast<int>(rng() % (i % 9 == 0 ? 69 : 14));
      const int bits = 1 + static_cast<int>(rng() % 61);
      const int64_t span = int64_t{1} << bits;
      std::vector<TqSimpleIntPoint> p;
      for (int k = 0; k < n; ++k) {
        TqSimpleIntPoint q{static_cast<int64_t>(rng() % span), static_cast<int64_t>(rng() % span)};
        if (k > 0) {
          switch (rng() % 6) {
            case 0: q.x = p.back().x; break;   // a vertical step
            case 1: q.y = p.back().y; break;   // a horizontal step
            case 2: q = p.back(); break;       // a repeated point
            case 3: q = {p.back().x + 1, p.back().y - 1}; break;
            default: break;
          }
        }
        p.push_back(q);
      }
      if (i % 2 == 0) p.back() = p.front();  // closed
      const double want = TqsPathLength(p.data(), p.data() + (n - 1));
      const double got = tq_project::RingLength(p.data(), n);
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << want << " " << got;
      ++rings;
    }
  }
  tq_project::WideRoads(true);
  EXPECT_GE(rings, 4000);
}

// The steady walk of an unwrap leaves the points and the span of longitudes bit for bit as the
// walk one point at a time does, on either road: longitudes of -0 and +0 (first and later), equal
// extremes, NaN among them and first, latitudes of -0 and NaN left alone, 1 to 40 points.
TEST(SteadySpan, AgreesWithTheWalk) {
  const int wide = tq_project::WideRoads(true);
  std::mt19937_64 rng(1811);
  auto pick = [&](int i) {
    switch (rng() % (i % 3 == 0 ? 8 : 4)) {
      case 0: return -0.0;
      case 1: return 0.0;
      case 2: return std::nan("");
      case 3: return static_cast<double>(static_cast<int>(rng() % 5)) - 2;
      default: return std::ldexp(static_cast<double>(rng() % 2001) - 1000, -3);
    }
  };
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (int i = 0; i < 6000; ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const int n = 1 + static_cast<int>(rng() % 40);
    std::vector<TqSimplePoint> p;
    for (int k = 0; k < n; ++k) p.push_back({pick(i), pick(i)});
    std::vector<TqSimplePoint> want = p;
    double want_lo = p[0].x, want_hi = p[0].x;
    for (int32_t j = 1; j < n; ++j) {
      want[j].x += 0.0;
      want_lo = std::min(want_lo, want[j].x);
      want_hi = std::max(want_hi, want[j].x);
    }
    for (int road : {0, 1}) {
      if (road == 1 && wide == 0) break;  // the processor has no four-lane road
      ASSERT_EQ(tq_project::WideRoads(road == 1), road);
      std::vector<TqSimplePoint> got = p;
      double lo = p[0].x, hi = p[0].x;
      tq_project::SteadySpan(got.data(), n, &lo, &hi);
      EXPECT_EQ(bits(lo), bits(want_lo)) << road;
      EXPECT_EQ(bits(hi), bits(want_hi)) << road;
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(bits(got[k].x), bits(want[k].x)) << road << " " << k;
        EXPECT_EQ(bits(got[k].y), bits(want[k].y)) << road << " " << k;
      }
    }
  }
  tq_project::WideRoads(true);
}

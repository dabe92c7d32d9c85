// The WKB reader's short road for one small ring: where it applies, the shape must be exactly the
// one that ring parsing and shell ordering leave (points, z, m, count, entity, area, envelope,
// flags); where it does not, the shape must be untouched. Generated rings: random ones on a small
// grid (so that points repeat), stars, rings with a repeated vertex, a spike, consecutive
// duplicates, rings left open, bow ties, negative coordinates, the multipart bit, z and m, and
// sizes around the limit of the short road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fnv_digest.h"

namespace wkb_ring_test {

namespace {

struct Ring {
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z, m;
  int16_t entity = TQ_ENTITY_AREA;
};

// A shape holding the ring, its envelope taken as the reader takes it before parsing.
TqShape *Make(TqCoordRef *cr, const Ring &r, int *status) {
  TqShape *s = nullptr;
  *status = TqShapeCreate(cr, &s);
  if (*status != 0) return s;
  const int n = static_cast<int>(r.pts.size());
  *status = TqsShapeAllocate(s, 2 * n, !r.z.empty(), !r.m.empty());
  if (*status != 0) return s;
  std::memcpy(s->points, r.pts.data(), sizeof(TqSimpleIntPoint) * n);
  if (!r.z.empty()) std::memcpy(s->z, r.z.data(), sizeof(int64_t) * n);
  if (!r.m.empty()) std::memcpy(s->m, r.m.data(), sizeof(int64_t) * n);
  s->num_points = n;
  s->entity = r.entity;
  *status = TqsNvelop(s);
  return s;
}

void ExpectSame(const TqShape *a, const TqShape *b, const char *what, int k) {
  ASSERT_EQ(a->num_points, b->num_points) << what << " case " << k;
  EXPECT_EQ(a->entity, b->entity) << what << " case " << k;
  EXPECT_EQ(a->flags, b->flags) << what << " case " << k;
  EXPECT_EQ(std::memcmp(&a->area, &b->area, sizeof a->area), 0) << what << " case " << k;
  EXPECT_EQ(std::memcmp(&a->envelope, &b->envelope, sizeof a->envelope), 0)
      << what << " case " << k;
  const size_t n = static_cast<size_t>(a->num_points);
  EXPECT_EQ(std::memcmp(a->points, b->points, sizeof(TqSimpleIntPoint) * n), 0)
      << what << " case " << k;
  ASSERT_EQ(a->z == nullptr, b->z == nullptr);
  ASSERT_EQ(a->m == nullptr, b->m == nullptr);
  if (a->z != nullptr) {
    EXPECT_EQ(std::memcmp(a->z, b->z, sizeof(int64_t) * n), 0) << what << " case " << k;
  }
  if (a->m != nullptr) {
    EXPECT_EQ(std::memcmp(a->m, b->m, sizeof(int64_t) * n), 0) << what << " case " << k;
  }
}

Ring Generate(std::mt19937_64 &rng, int k) {
  Ring r;
  const int n = 3 + static_cast<int>(rng() % 70);  // closing point added: 4 to 73 points
  const int kind = k % 8;
  const int64_t base = 1000000;
  for (int i = 0; i < n; ++i) {
    int64_t x, y;
    if (kind == 0) {  // a small grid: points repeat
      x = base + static_cast<int64_t>(rng() % 6);
      y = base + static_cast<int64_t>(rng() % 6);
    } else {  // a star
      const double a = 6.283185307179586 * i / n;
      const double rad = 1000.0 + static_cast<double>(rng() % 800);
      x = base + static_cast<int64_t>(rad * std::cos(a));
      y = base + static_cast<int64_t>(rad * std::sin(a));
    }
    r.pts.push_back(TqSimpleIntPoint{x, y});
  }
  if (kind == 2 && n > 4) r.pts[n / 2] = r.pts[1];              // a repeated vertex
  if (kind == 3 && n > 4) r.pts[n / 2 + 1] = r.pts[n / 2 - 1];  // a spike
  if (kind == 4 && n > 4) r.pts[2] = r.pts[1];                  // consecutive duplicate
  if (kind == 5 && n > 4) std::swap(r.pts[1], r.pts[n / 2]);    // a bow tie
  if (kind == 6 && k % 3 == 0) r.pts[n / 3].x = -5;             // off the grid
  r.pts.push_back(r.pts[0]);
  if (kind == 7 && k % 2 == 0) r.pts.back().x += 1;  // left open
  if (kind == 7 && k % 2 == 1) r.entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  const size_t count = r.pts.size();
  if (k % 5 == 1 || k % 5 == 3)
    for (size_t i = 0; i < count; ++i) r.z.push_back(static_cast<int64_t>(rng() % 1000));
  if (k % 5 == 2 || k % 5 == 3)
    for (size_t i = 0; i < count; ++i)
      r.m.push_back(i % 4 == 0 ? -1 : static_cast<int64_t>(rng() % 1000));
  return r;
}

TEST(WkbRingTest, ShortRoadMatchesParsingAndOrdering) {
  TqCoordRef *cr = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&cr), 0);
  ASSERT_EQ(TqCoordRefSetXY(cr, -1000, -1000, 1000), 0);
  std::mt19937_64 rng(61);
  int taken = 0, passed_on = 0;
  for (int k = 0; k < 6000; ++k) {
    const Ring r = Generate(rng, k);
    int sa = 0, sb = 0, sc = 0;
    TqShape *a = Make(cr, r, &sa);
    TqShape *b = Make(cr, r, &sb);
    TqShape *c = Make(cr, r, &sc);
    int sd = 0, se = 0;
    TqShape *d = Make(cr, r, &sd);  // through the road that takes the envelope as it is
    TqShape *e = Make(cr, r, &se);  // the same, testing convexity first
    ASSERT_EQ(sa, sb);
    ASSERT_EQ(sa, sc);
    ASSERT_EQ(sa, sd);
    ASSERT_EQ(sa, se);
    if (sa == 0) {
      const bool short_road = TqsWkbSmallSingleRing(a);
      ASSERT_EQ(TqsWkbSmallSingleRing(d, true), short_road) << "case " << k;
      ExpectSame(a, d, "envelope taken", k);
      TqsRingTest test;
      ASSERT_EQ(TqsWkbSmallSingleRing(e, true, &test), short_road) << "case " << k;
      ExpectSame(a, e, "convexity tested", k);
      if (short_road) {
        // The test as verification makes it on the ring as it stands, and the measures it reports.
        const int32_t last = e->num_points - 1;
        TqsRingTest again;
        EXPECT_EQ(TqsRingTestOf(e->points, last, &e->envelope, &again), test.convex) << k;
        if (test.convex) {
          const double area = TqsShellArea(e->points, e->points + last);
          const double length = TqsPathLength(e->points, e->points + last);
          EXPECT_EQ(std::memcmp(&test.area, &area, sizeof area), 0) << "case " << k;
          EXPECT_EQ(std::memcmp(&test.length, &length, sizeof length), 0) << "case " << k;
        }
      }
      if (short_road) {
        ++taken;
        ASSERT_EQ(TqsParsePolys(b), 0) << "case " << k;
        ASSERT_EQ(TqsOrderShells(b), 0) << "case " << k;
        ExpectSame(a, b, "short road", k);
      } else {
        ++passed_on;
        ExpectSame(a, c, "untouched", k);
      }
    }
    TqShapeFree(a);
    TqShapeFree(b);
    TqShapeFree(c);
    TqShapeFree(d);
    TqShapeFree(e);
  }
  // Both roads are exercised, each by the cases it always took.
  EXPECT_GT(taken, 1500);
  EXPECT_GT(passed_on, 1500);
  EXPECT_EQ(taken, 2236);
  EXPECT_EQ(passed_on, 3513);
  TqCoordRefFree(cr);
}

// The repeat search of rings of up to 16 vertices against every pair of places: a ring whose
// vertices differ takes the short road, and one with any vertex repeated anywhere (adjacent or
// not, the first among them or not) does not. Many vertices of each ring share the search's
// hash bits, so its comparisons run too.
TEST(WkbRingTest, RepeatedVertexAnywhereIsFound) {
  TqCoordRef *cr = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&cr), 0);
  ASSERT_EQ(TqCoordRefSetXY(cr, -1000, -1000, 1000), 0);
  std::mt19937_64 rng(6161);
  int rings = 0, repeats = 0, refused = 0, kept = 0;
  for (int vertices = 3; vertices <= 16; ++vertices) {
    for (int round = 0; round < 8; ++round) {
      // A convex ring turning left: the short road takes it unless a vertex repeats.
      Ring r;
      const int64_t radius = 1000 + static_cast<int64_t>(rng() % 100000);
      for (int i = 0; i < vertices; ++i) {
        const double a = 6.283185307179586 * i / vertices;
        r.pts.push_back(TqSimpleIntPoint{
            2000000 + static_cast<int64_t>(static_cast<double>(radius) * std::cos(a)),
            2000000 + static_cast<int64_t>(static_cast<double>(radius) * std::sin(a))});
      }
      r.pts.push_back(r.pts[0]);
      int status = 0;
      TqShape *s = Make(cr, r, &status);
      ASSERT_EQ(status, 0);
      EXPECT_TRUE(TqsWkbSmallSingleRing(s, true)) << vertices << " vertices";
      TqShapeFree(s);
      ++rings;
      for (int i = 0; i < vertices; ++i) {
        for (int j = i + 1; j < vertices; ++j) {
          Ring d = r;
          d.pts[j] = d.pts[i];
          s = Make(cr, d, &status);
          if (status != 0) {  // the envelope pass refuses it (too few points left)
            TqShapeFree(s);
            ++refused;
            continue;
          }
          // The envelope pass drops a repeat of the vertex before; one elsewhere stays.
          bool repeated = false;
          for (int a = 0; a + 1 < s->num_points; ++a)
            for (int b = a + 1; b + 1 < s->num_points; ++b)
              repeated = repeated ||
                         (s->points[a].x == s->points[b].x && s->points[a].y == s->points[b].y);
          if (s->num_points >= 4) {
            EXPECT_EQ(TqsWkbSmallSingleRing(s, true), !repeated)
                << vertices << " vertices, " << i << " at " << j;
          }
          kept += repeated ? 1 : 0;
          TqShapeFree(s);
          ++repeats;
        }
      }
    }
  }
  EXPECT_EQ(rings, 112);
  EXPECT_EQ(repeats + refused, 5432);
  EXPECT_GT(kept, 4000);
  TqCoordRefFree(cr);
}

// Guard of the small ring's repeat search: rings of 3 to 20 vertices whose points share an x or
// a y with others (or both: repeats planted at every distance, the first vertex among them or
// not), on a lattice where many of them meet, with a vertex off the grid or the ring left open
// now and then. The decision and what the short road leaves are folded into a checksum that must
// stay what was recorded, on the four-lane road and on the scalar one.
void RepeatSearchDigest(TqCoordRef *cr, uint64_t *h, int *taken, int *cases) {
  std::mt19937_64 rng(20261216);
  test_digest::Fnv digest;
  *taken = *cases = 0;
  for (int round = 0; round < 400; ++round) {
    for (int vertices = 3; vertices <= 20; ++vertices) {
      Ring r;
      const int64_t span = 2 + static_cast<int64_t>(rng() % 12);
      for (int i = 0; i < vertices; ++i) {
        int64_t x = 3000000 + static_cast<int64_t>(rng() % span);
        int64_t y = 3000000 + static_cast<int64_t>(rng() % span);
        if (round % 4 == 1) {  // distinct points, many of them sharing an x or a y
          x = 3000000 + i / 2;
          y = 3000000 + (i + 1) / 2 + (i % 2) * 1000;
        }
        r.pts.push_back(TqSimpleIntPoint{x, y});
      }
      if (round % 4 == 2) {  // one repeat planted at random places
        const int i = static_cast<int>(rng() % vertices), j = static_cast<int>(rng() % vertices);
        r.pts[j] = r.pts[i];
      }
      if (round % 16 == 3) r.pts[rng() % vertices].y = -3;
      r.pts.push_back(r.pts[0]);
      if (round % 16 == 7) r.pts.back().y += 1;
      int status = 0;
      TqShape *s = Make(cr, r, &status);
      digest.Mix(static_cast<uint64_t>(static_cast<int64_t>(status)));
      if (status == 0) {
        digest.Mix(static_cast<uint64_t>(s->num_points));
        const bool small = TqsWkbSmallSingleRing(s, true);
        digest.Mix(small ? 1 : 0);
        *taken += small ? 1 : 0;
        digest.Mix(static_cast<uint64_t>(s->entity));
        digest.MixBits(s->area);
        digest.Mix(static_cast<uint64_t>(s->envelope.minx));
        digest.Mix(static_cast<uint64_t>(s->envelope.miny));
        digest.Mix(static_cast<uint64_t>(s->envelope.maxx));
        digest.Mix(static_cast<uint64_t>(s->envelope.maxy));
      }
      TqShapeFree(s);
      ++*cases;
    }
  }
  *h = digest.h;
}

TEST(WkbRingTest, RepeatSearchAsRecorded) {
  TqCoordRef *cr = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&cr), 0);
  ASSERT_EQ(TqCoordRefSetXY(cr, -1000, -1000, 1000), 0);
  const int wide = TqsWkbVector(1);
  for (int road = wide; road >= 0; --road) {
    SCOPED_TRACE(road ? "four lanes" : "scalar");
    TqsWkbVector(road);
    uint64_t h = 0;
    int taken = 0, cases = 0;
    RepeatSearchDigest(cr, &h, &taken, &cases);
    EXPECT_GT(taken, cases / 5);
    EXPECT_LT(taken, cases - cases / 5);
    EXPECT_EQ(taken, 3322);
    EXPECT_EQ(h, 0x51db61ae3d2ae218ull) << std::hex << h;
  }
  TqsWkbVector(1);
  TqCoordRefFree(cr);
}

}  // namespace

}  // namespace wkb_ring_test

/* Guard of the union of a geodesic buffer's pieces where the pieces meet in the ways that make
 * a union hard: lines that run back over their own segments (bands on the same points), lines
 * that cross themselves, closed loops (results with holes), repeated and tiny segments, long
 * lines (many groups, and unions of group results two at a time), long segments whose bands
 * meet only at their joints, clusters of points with repeats and circles that just touch, and
 * areas with holes grown and shrunk; from a metre to 50 km and 8 to 96 points a circle. The
 * results' stored points, areas and statuses must give the checksums recorded.
 * STGEOM_GUARD_PRINT=1 prints every case's checksum. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_guard_support.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "tests/geometry/geobuffer_support.h"

namespace tq_geobuffer_union_guard_test {

namespace {

using Rng = tqs_test::GuardRng;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
constexpr P kSeparator{-1, 0};

P At(double lon, double lat) {
  return geobuffer_test::OnGrid(lon, lat, 1e7);
}

enum Kind {
  kRetrace,   // a walk that turns back over some of its segments, exactly on their points
  kCrossing,  // a loop of a few turns that crosses itself
  kLoop,      // a closed line round a hole wider or narrower than the buffer
  kRepeats,   // repeated points and segments of a few centimetres
  kLong,      // 40 to 90 steps
  kSparse,    // steps of 0.3 to 2 degrees: bands meet at their joints only
  kCluster,   // multipoints: repeats, and lattices spaced by the circles' width
  kHoles,     // areas with one or two holes
  kParts,     // multilines of parts close to each other
};

struct Case {
  const char *name;
  Kind kind;
  int count;
  double step;  // degrees
  double distance;
  int vertices;
  uint64_t seed;
  uint64_t digest;
};

struct Input {
  int16_t entity;
  std::vector<P> pts;
};

Input Make(const Case &c, Rng *rng) {
  const double x0 = rng->In(-170, 170), y0 = rng->In(-75, 75);
  const double s = c.step, widen = 1 / std::cos(y0 * kPi / 180);
  std::vector<P> pts;
  auto walk = [&](int n, double turn, double lo, double hi) {
    double x = x0, y = y0, dir = rng->In(0, 2 * kPi);
    for (int k = 0; k < n; ++k) {
      pts.push_back(At(x, y));
      dir += rng->In(-turn, turn);
      const double d = s * rng->In(lo, hi);
      x += d * std::cos(dir) * widen;
      y += d * std::sin(dir);
    }
  };
  switch (c.kind) {
    case kRetrace: {
      walk(8, 1.2, 0.5, 1.5);
      std::vector<P> out;
      for (size_t k = 0; k < pts.size(); ++k) {
        out.push_back(pts[k]);
        // Back one or two points and forward again over the same segments.
        if (k >= 2 && rng->Next() < 0.5) {
          out.push_back(pts[k - 1]);
          if (rng->Next() < 0.5) out.push_back(pts[k - 2]), out.push_back(pts[k - 1]);
          out.push_back(pts[k]);
        }
      }
      return {TQ_ENTITY_LINE, out};
    }
    case kCrossing: {
      const int n = 10 + static_cast<int>(rng->Next() * 20);
      const double turns = rng->In(1.2, 3.0), drift = rng->In(0.1, 0.6);
      for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * turns * k / n;
        pts.push_back(
            At(x0 + (s * std::cos(a) + drift * s * k / n * 3) * widen, y0 + s * std::sin(a)));
      }
      return {TQ_ENTITY_LINE, pts};
    }
    case kLoop: {
      const int n = 6 + static_cast<int>(rng->Next() * 12);
      for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * (k + 0.3 * rng->Next()) / n;
        pts.push_back(At(x0 + s * std::cos(a) * widen, y0 + s * std::sin(a)));
      }
      pts.push_back(pts.front());
      return {TQ_ENTITY_LINE, pts};
    }
    case kRepeats: {
      walk(10, 1.0, 0.2, 1.0);
      std::vector<P> out;
      for (const P &p : pts) {
        out.push_back(p);
        const double u = rng->Next();
        if (u < 0.3) out.push_back(p);
        if (u > 0.7) out.push_back(P{p.x + 300, p.y - 200});  // a few centimetres on
      }
      return {TQ_ENTITY_LINE, out};
    }
    case kLong:
      walk(40 + static_cast<int>(rng->Next() * 51), 0.9, 0.3, 1.2);
      return {TQ_ENTITY_LINE, pts};
    case kSparse:
      walk(3 + static_cast<int>(rng->Next() * 8), 1.4, 0.3, 1.0);
      return {TQ_ENTITY_LINE, pts};
    case kCluster: {
      if (rng->Next() < 0.5) {
        const int n = 5 + static_cast<int>(rng->Next() * 20);
        for (int k = 0; k < n; ++k) {
          // One draw a statement: the order of a call's arguments is the compiler's.
          const double dy = rng->In(-1, 1), dx = rng->In(-1, 1);
          const P p = At(x0 + s * dx * widen, y0 + s * dy);
          pts.push_back(p);
          if (rng->Next() < 0.25) pts.push_back(p);
        }
      } else {
        // About the circles' width apart along both axes.
        const double dy = 2 * std::fabs(c.distance) / 111320.0 * rng->In(0.95, 1.05);
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) pts.push_back(At(x0 + i * dy * widen, y0 + j * dy));
      }
      return {TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, pts};
    }
    case kHoles: {
      // Clockwise shell, counter-clockwise holes, as areas are stored.
      const int n = 7 + static_cast<int>(rng->Next() * 8);
      for (int k = 0; k < n; ++k) {
        const double a = -2 * kPi * (k + 0.3 * rng->Next()) / n;
        pts.push_back(At(x0 + 2 * s * std::cos(a) * widen, y0 + 2 * s * std::sin(a)));
      }
      pts.push_back(pts.front());
      const int holes = 1 + static_cast<int>(rng->Next() * 2);
      for (int h = 0; h < holes; ++h) {
        const double cx = x0 + (h == 0 ? -0.6 : 0.6) * s * widen, r = s * rng->In(0.15, 0.45);
        const size_t first = pts.size();
        for (int k = 0; k < 6; ++k) {
          const double a = 2 * kPi * k / 6;
          pts.push_back(At(cx + r * std::cos(a) * widen, y0 + r * std::sin(a)));
        }
        pts.push_back(pts[first]);
      }
      return {TQ_ENTITY_AREA, pts};
    }
    case kParts: {
      const int parts = 2 + static_cast<int>(rng->Next() * 4);
      for (int p = 0; p < parts; ++p) {
        if (p > 0) pts.push_back(kSeparator);
        const double y = y0 + p * s * rng->In(0.3, 1.5);
        const int n = 3 + static_cast<int>(rng->Next() * 8);
        for (int k = 0; k < n; ++k) {
          const double dy = rng->In(-0.4, 0.4), fx = rng->In(0.8, 1.2);
          pts.push_back(At(x0 + k * s * widen * fx, y + s * dy));
        }
      }
      return {TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, pts};
    }
  }
  return {TQ_ENTITY_NIL, {}};
}

uint64_t Run(const Case &c) {
  const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(c.distance, c.vertices);
  Rng rng{c.seed};
  geobuffer_test::GuardDigest d;
  for (int i = 0; i < c.count; ++i) {
    const Input made = Make(c, &rng);
    d.Buffer(c.name, i, geobuffer_test::OnWgs84(made.entity, made.pts).get(), args);
  }
  return d.Done(c.name);
}

// The same kinds of input on coarse grids (a metre or ten centimetres a step instead of a tenth of
// a millimetre): crossings rounded to the grid move by a good part of a circle's chord, cut
// pieces of one band's edges come near each other, and the cutting snaps and checks its cuts
// again more often.
uint64_t RunOnGrid(const Case &c, double units) {
  const TqsGeodesicBufferArgs args = geobuffer_test::Wgs84Args(c.distance, c.vertices);
  Rng rng{c.seed};
  geobuffer_test::GuardDigest d;
  for (int i = 0; i < c.count; ++i) {
    Input made = Make(c, &rng);
    for (P &p : made.pts)
      if (!(p.x == kSeparator.x && p.y == kSeparator.y))
        p = P{std::llround(static_cast<double>(p.x) / geobuffer_test::kUnits * units),
              std::llround(static_cast<double>(p.y) / geobuffer_test::kUnits * units)};
    tqs_test::ShapePtr in = tqs_test::MakeShape(made.entity, made.pts, units, {}, {}, -400, -400);
    EXPECT_EQ(TqCoordRefSetByDescription(in->coordref, tqs_test::kWgs84), 0);
    d.Buffer(c.name, i, in.get(), args);
  }
  return d.Done(c.name);
}

// A case on a grid of its own.
struct OnGrid {
  Case c;
  double units;  // per degree
};

const Case &CaseOf(const Case &c) { return c; }
const Case &CaseOf(const OnGrid &g) { return g.c; }
uint64_t Digest(const Case &c) { return Run(c); }
uint64_t Digest(const OnGrid &g) { return RunOnGrid(g.c, g.units); }

// How many unions of pieces the cases made at once: in all, cut only where pieces come near
// each other, and with runs of far segments as single edges.
struct Counts {
  int64_t united = 0, near = 0, chained = 0;
};

template <typename Item>
Counts Check(const Item *begin, const Item *end) {
  int64_t before[3] = {}, after[3] = {};
  S_GeodesicBufferUnionCounts(before);
  for (const Item *item = begin; item != end; ++item) {
    const Case &c = CaseOf(*item);
    SCOPED_TRACE(c.name);
    const uint64_t h = Digest(*item);
    EXPECT_EQ(h, c.digest) << std::hex << "0x" << h;
  }
  S_GeodesicBufferUnionCounts(after);
  const Counts n{after[0] - before[0], after[1] - before[1], after[2] - before[2]};
  if (geobuffer_test::GuardPrint())
    printf("unions %lld, near %lld, chained %lld\n", static_cast<long long>(n.united),
           static_cast<long long>(n.near), static_cast<long long>(n.chained));
  return n;
}

// Checks the cases, most of whose unions must be cut only where their pieces meet, some with
// runs of far segments as single edges.
void CheckMostlyNear(const Case *begin, const Case *end) {
  const Counts n = Check(begin, end);
  EXPECT_GT(2 * n.near, n.united);
  EXPECT_GT(n.chained, 0);
}

TEST(GeodesicBufferUnions, LinesMeetingThemselvesKeepTheirBytes) {
  const Case cases[] = {
      {"retracing walks, 2 km, 96", kRetrace, 30, 0.012, 2000.0, 96, 61, 0xb10421b6df4e49c2ull},
      {"retracing walks, 300 m, 16", kRetrace, 30, 0.004, 300.0, 16, 62, 0x9ad7c43c553afc69ull},
      {"crossing loops, 2 km, 96", kCrossing, 30, 0.03, 2000.0, 96, 63, 0x2e813243ed52d867ull},
      {"crossing loops, 5 km, 24", kCrossing, 20, 0.1, 5000.0, 24, 64, 0x2655299e9bee7f02ull},
      {"closed loops, 2 km, 96", kLoop, 30, 0.03, 2000.0, 96, 65, 0x2f45cc02e586dc2cull},
      {"closed loops closing their hole, 4 km, 48", kLoop, 20, 0.03, 4000.0, 48, 66,
       0x4501858508249c08ull},
      {"repeated points, 2 km, 96", kRepeats, 30, 0.01, 2000.0, 96, 67, 0xd8b4d00273f6564eull},
      {"repeated points, 1 m, 8", kRepeats, 30, 0.00002, 1.0, 8, 68, 0x6a4414abc710b722ull},
  };
  CheckMostlyNear(std::begin(cases), std::end(cases));
}

TEST(GeodesicBufferUnions, ManyAndSparsePiecesKeepTheirBytes) {
  const Case cases[] = {
      {"long walks, 2 km, 96", kLong, 12, 0.012, 2000.0, 96, 71, 0x0aa90747f5d54d9full},
      {"long walks, 200 m, 12", kLong, 12, 0.002, 200.0, 12, 72, 0xe5a29109a481268aull},
      {"long walks, 50 km, 24", kLong, 8, 0.3, 50000.0, 24, 73, 0x02c54a88a1fe5e86ull},
      {"sparse segments, 2 km, 96", kSparse, 30, 1.0, 2000.0, 96, 74, 0xa6f4314d4abe085eull},
      {"sparse segments, 20 km, 32", kSparse, 20, 1.0, 20000.0, 32, 75, 0x70e4bd86821c86dcull},
      {"multilines, 2 km, 96", kParts, 30, 0.02, 2000.0, 96, 76, 0x9977ce68e7bc56b0ull},
      {"multilines, 600 m, 8", kParts, 30, 0.008, 600.0, 8, 77, 0x08c2199332da3026ull},
  };
  CheckMostlyNear(std::begin(cases), std::end(cases));
}

TEST(GeodesicBufferUnions, ClustersAndAreasKeepTheirBytes) {
  const Case cases[] = {
      {"point clusters, 2 km, 96", kCluster, 30, 0.05, 2000.0, 96, 81, 0x2e65e99f46874accull},
      {"point clusters, 30 km, 16", kCluster, 20, 0.5, 30000.0, 16, 82, 0xaf18ad6fc6af8d11ull},
      {"areas with holes grown, 1 km, 48", kHoles, 20, 0.03, 1000.0, 48, 83, 0xd00f01a680e955f9ull},
      {"areas with holes grown, 3 km, 96", kHoles, 20, 0.03, 3000.0, 96, 84, 0xb4a87f28ebefe844ull},
      {"areas with holes shrunk, 800 m, 24", kHoles, 20, 0.03, -800.0, 24, 85,
       0xbee4a043c5e5a3c3ull},
  };
  CheckMostlyNear(std::begin(cases), std::end(cases));
}

TEST(GeodesicBufferUnions, CoarseGridsKeepTheirBytes) {
  const OnGrid cases[] = {
      // Re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it
      // passes only at a corner.
      {{"retracing walks on 1e5, 2 km, 96", kRetrace, 20, 0.012, 2000.0, 96, 91,
        0xfe420ba54f509fd3ull},
       1e5},
      {{"crossing loops on 1e5, 500 m, 24", kCrossing, 20, 0.01, 500.0, 24, 92,
        0x148bc34b600204aeull},
       1e5},
      {{"long walks on 1e6, 300 m, 32", kLong, 8, 0.003, 300.0, 32, 93, 0x767e16a3cdd7082full},
       1e6},
      {{"point clusters on 1e5, 200 m, 96", kCluster, 20, 0.005, 200.0, 96, 94,
        0x9f54d40165f14b08ull},
       1e5},
      {{"multilines on 1e6, 2 km, 96", kParts, 20, 0.02, 2000.0, 96, 95, 0xdfff6f9b74dfca52ull},
       1e6},
      {{"areas with holes grown on 1e5, 1 km, 48", kHoles, 20, 0.03, 1000.0, 48, 96,
        0xf2e65e2350fbcb2dull},
       1e5},
  };
  EXPECT_GT(Check(std::begin(cases), std::end(cases)).near, 0);
}

// Circles and bands of few points a turn on short lines, clusters and areas: most groups of
// pieces have few segments between them, on fine and coarse grids, and their unions meet the
// same crossings, snapping and second checks as those of larger groups.
TEST(GeodesicBufferUnions, SmallGroupsKeepTheirBytes) {
  const OnGrid cases[] = {
      {{"repeated points, 2 km, 8", kRepeats, 30, 0.01, 2000.0, 8, 101, 0xb5cc55495c704ecbull},
       1e9},
      {{"retracing walks, 300 m, 12", kRetrace, 30, 0.004, 300.0, 12, 102, 0x59d427b66e1d1677ull},
       1e9},
      {{"crossing loops, 1.5 km, 8", kCrossing, 20, 0.02, 1500.0, 8, 103, 0x007c96cf70eefc53ull},
       1e9},
      {{"multilines, 700 m, 12", kParts, 20, 0.01, 700.0, 12, 104, 0x7360f0c4b713e586ull}, 1e9},
      {{"sparse segments, 2 km, 16", kSparse, 20, 0.03, 2000.0, 16, 105, 0xaf2d8e3a2b93482dull},
       1e9},
      {{"areas with holes grown, 1 km, 8", kHoles, 20, 0.03, 1000.0, 8, 106, 0xaaaa0da0e4236fccull},
       1e9},
      {{"long walks on 1e6, 1.5 km, 16", kLong, 6, 0.01, 1500.0, 16, 107, 0x3ec811c358509ec1ull},
       1e6},
      // Re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it
      // passes only at a corner.
      {{"retracing walks on 1e5, 2 km, 8", kRetrace, 20, 0.012, 2000.0, 8, 108,
        0x4c58e4bbe8fc5e9cull},
       1e5},
      {{"crossing loops on 1e5, 500 m, 12", kCrossing, 20, 0.01, 500.0, 12, 109,
        0x434c53f1d4de0b66ull},
       1e5},
      {{"repeated points on 1e6, 2 km, 16", kRepeats, 20, 0.01, 2000.0, 16, 110,
        0xd441187088656390ull},
       1e6},
      {{"point clusters on 1e5, 1 km, 8", kCluster, 20, 0.02, 1000.0, 8, 111,
        0xd95a477cdaf3ecc7ull},
       1e5},
      {{"multilines on 1e5, 400 m, 8", kParts, 20, 0.005, 400.0, 8, 112, 0x71a50aac649cc627ull},
       1e5},
  };
  Check(std::begin(cases), std::end(cases));
}

// Pieces whose outlines pass a few grid units apart, around the reach within which the union
// cuts segments of different pieces (below it they are cut, beyond it they may enter the
// arrangement uncut): lattices of circles about their width apart (gaps of up to 5% of the
// width either way, some 20 grid units at these sizes) and walks on grids of 1e4, 1e5 and 1e6
// units a degree.
TEST(GeodesicBufferUnions, PiecesAFewUnitsApartKeepTheirBytes) {
  const OnGrid cases[] = {
      {{"point clusters on 1e4, 2 km, 96", kCluster, 30, 0.05, 2000.0, 96, 121,
        0xf9cdebf340fec122ull},
       1e4},
      {{"point clusters on 1e5, 200 m, 48", kCluster, 30, 0.005, 200.0, 48, 122,
        0xd908efc05de6ccaeull},
       1e5},
      {{"point clusters on 1e6, 20 m, 24", kCluster, 30, 0.0005, 20.0, 24, 123,
        0x6579d64123e1deabull},
       1e6},
      {{"retracing walks on 1e4, 2 km, 48", kRetrace, 20, 0.012, 2000.0, 48, 124,
        0xf834913212adc2b1ull},
       1e4},
      {{"crossing loops on 1e6, 100 m, 16", kCrossing, 20, 0.002, 100.0, 16, 125,
        0x9507f0f2df7b2598ull},
       1e6},
      // Bands of many points a turn whose outlines pass within a unit of another piece's
      // without crossing it: the full cutting cuts a segment where it passes through the cell of
      // another piece's vertex or cut point, so the union must take such segments for near.
      // Taking for far the segments whose ends lie on one side of the other's line, however
      // close (or within half a unit), changes their bytes; a reach of three quarters of a unit
      // or more keeps them. Recorded with the union forced through the full cutting.
      {{"multilines on 1e5, 38 m, 96", kParts, 20, 0.0004, 38.0, 96, 559, 0x9187f1f0e80f762bull},
       1e5},
      {{"multilines on 1e5, 38 m, 96, again", kParts, 20, 0.0004, 38.0, 96, 132,
        0x21b223903eeb9097ull},
       1e5},
      {{"retracing walks on 3e4, 100 m, 96", kRetrace, 20, 0.0011, 100.0, 96, 613,
        0xaf7c7e70f58537abull},
       3e4},
  };
  EXPECT_GT(Check(std::begin(cases), std::end(cases)).near, 0);
}

// Pieces whose own segments all lie within a few grid units of one another: circles and bands of
// many points a turn on grids where a chord of the circle is a few units long, and joints of
// bands a few centimetres wide on the fine grid. A segment of a piece that is near no other piece
// may pass within the union's reach of that piece's segments that are near one, or of their cut
// points, and must then come out of the cutting as the full cutting gives it.
TEST(GeodesicBufferUnions, OwnSegmentsWithinReachKeepTheirBytes) {
  const OnGrid cases[] = {
      {{"long walks on 3e3, 2 km, 96", kLong, 6, 0.012, 2000.0, 96, 141, 0xa29ac8624023c95eull},
       3e3},
      {{"retracing walks on 1e4, 500 m, 96", kRetrace, 20, 0.004, 500.0, 96, 142,
        0xc7a0fff29d857f0aull},
       1e4},
      {{"crossing loops on 1e4, 1 km, 96", kCrossing, 20, 0.01, 1000.0, 96, 143,
        0xb2d7b6d766b38ed1ull},
       1e4},
      {{"point clusters on 2e4, 300 m, 48", kCluster, 20, 0.006, 300.0, 48, 144,
        0xaa75548dc25b868full},
       2e4},
      {{"multilines on 3e4, 200 m, 96", kParts, 20, 0.003, 200.0, 96, 145, 0x23109b181e8d878dull},
       3e4},
      {{"areas with holes grown on 1e4, 1 km, 96", kHoles, 20, 0.02, 1000.0, 96, 146,
        0xb7ed9e59c45e495aull},
       1e4},
      {{"repeated points, 4 cm, 96", kRepeats, 30, 0.00002, 0.04, 96, 147, 0x0b708de173748727ull},
       1e9},
      {{"long walks, 3 mm, 48", kLong, 6, 0.0000001, 0.003, 48, 148, 0x1fb75d2e3f701545ull}, 1e9},
  };
  EXPECT_GT(Check(std::begin(cases), std::end(cases)).near, 0);
}

}  // namespace

}  // namespace tq_geobuffer_union_guard_test

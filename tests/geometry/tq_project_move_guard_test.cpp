/* Guard of moved shapes of every kind: points, multipoints, lines, multilines, polygons (the
 * benchmark's octagons among them), polygons with holes and multipolygons, with and without z and
 * m, small ones inside the systems and large ones reaching over a horizon or the antimeridian,
 * moved both ways between WGS 84 longitudes and latitudes and web Mercator, UTM zone 32N, the two
 * polar stereographic systems and a conic, and between projected systems; by the full path and by
 * the direct one. Every result's status, kind, points, z, m, envelope, area, length and flags must
 * keep the checksum recorded: work on the speed of reprojection changes no byte of a moved shape. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "coord/core/apply/qo_pointconv.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_move_guard_test {

namespace {

using project_test::Pts;
using project_test::RefPtr;
using project_test::SystemRef;
using project_test::MixShape;
using project_test::ShapePtr;


ShapePtr Empty(const TqCoordRef *ref) {
  TqShape *s = nullptr;
  EXPECT_EQ(TqShapeCreate(ref, &s), 0);
  return ShapePtr(s);
}

// A system with the region its shapes are drawn in (longitudes and latitudes of the centres).
struct System {
  int code;
  RefPtr ref;
  double lon0, lon1, lat0, lat1;
};

double Round6(double v) {
  return std::round(v * 1e6) / 1e6;
}

// A generated shape in longitudes and latitudes: its kind, parts (each a run of points) and the
// optional z and m of every point.
struct Case {
  int kind = TQ_ENTITY_AREA;
  Pts xy;
  std::vector<int32_t> starts{0};
  std::vector<double> z, m;
};

// A ring of n points about (cx, cy) in degrees, radii rx, ry, turned by a; closed,
// counter-clockwise.
Pts Ring(double cx, double cy, double rx, double ry, int n, double a) {
  Pts ring;
  for (int j = 0; j < n; ++j) {
    const double t = a + 2 * M_PI * j / n;
    ring.push_back({Round6(cx + rx * std::cos(t)), Round6(cy + ry * std::sin(t))});
  }
  ring.push_back(ring.front());
  return ring;
}

// The case k of a system: kinds by k; sizes from a few metres to tens of kilometres, and every
// ninth case a large one (up to 25 degrees) that may reach over a horizon or the antimeridian.
Case Generate(test_rng::SplitMix &rng, int k, const System &s) {
  Case c;
  const double cx = rng.In(s.lon0, s.lon1);
  const double cy = rng.In(s.lat0, s.lat1);
  const double big = k % 9 == 4 ? rng.In(2, 25) : 0;
  const double size = rng.Next();
  const double r = big > 0 ? big : 1e-4 * std::pow(3000.0, size);
  const double turn = rng.In(0, 2 * M_PI);
  const double squash = rng.In(0.3, 1);
  const int many = 4 + static_cast<int>(rng.In(0, 60));
  switch (k % 8) {
    case 0:  // the benchmark's octagon
    case 1:
      c.xy = Ring(cx, cy, r, r, 8, 0);
      break;
    case 2:  // a polygon of many points
      c.xy = Ring(cx, cy, r, r * squash, many, turn);
      break;
    case 3: {  // a polygon with a hole
      c.xy = Ring(cx, cy, r, r, many, turn);
      c.starts.push_back(static_cast<int32_t>(c.xy.size()));
      Pts hole = Ring(cx, cy, r / 3, r / 4, 5 + k % 7, 0);
      std::reverse(hole.begin(), hole.end());
      c.xy.insert(c.xy.end(), hole.begin(), hole.end());
      break;
    }
    case 4: {  // two polygons side by side
      c.xy = Ring(cx, cy, r, r * squash, 8, turn);
      c.starts.push_back(static_cast<int32_t>(c.xy.size()));
      const Pts other = Ring(cx + 3 * r, cy, r / 2, r / 2, many, 0);
      c.xy.insert(c.xy.end(), other.begin(), other.end());
      break;
    }
    case 5: {  // a line, or two
      c.kind = TQ_ENTITY_SIMPLE_LINE;
      Pts line = Ring(cx, cy, r, 2 * r * squash, many, turn);
      line.pop_back();
      c.xy = line;
      if (k % 3 == 0) {
        c.starts.push_back(static_cast<int32_t>(c.xy.size()));
        const Pts other = Ring(cx, cy + 3 * r, r, r, 3, 0.1);
        c.xy.insert(c.xy.end(), other.begin(), other.end() - 1);
      }
      break;
    }
    case 6: {  // a point or several
      c.kind = TQ_ENTITY_POINT;
      const int n = k % 3 == 0 ? 1 : 2 + k % 5;
      for (int j = 0; j < n; ++j) {
        const double dx = rng.In(-r, r);
        const double dy = rng.In(-r, r);
        c.xy.push_back({Round6(cx + dx), Round6(cy + dy)});
      }
      break;
    }
    default:  // a line that turns back on itself in the plane (a line, not a simple one)
      c.kind = TQ_ENTITY_LINE;
      c.xy = {{Round6(cx - r), Round6(cy)}, {Round6(cx + r), Round6(cy)},
              {Round6(cx), Round6(cy + r)}, {Round6(cx), Round6(cy - r)}};
      break;
  }
  if (k % 5 == 2) {
    for (size_t i = 0; i < c.xy.size(); ++i) c.z.push_back(std::round(rng.In(-50, 900) * 1e3) / 1e3);
    if (c.kind == TQ_ENTITY_AREA) {
      for (size_t p = 0; p < c.starts.size(); ++p) {
        const size_t end = p + 1 < c.starts.size() ? c.starts[p + 1] : c.xy.size();
        c.z[end - 1] = c.z[c.starts[p]];
      }
    }
  }
  if (k % 7 == 3) {
    for (size_t i = 0; i < c.xy.size(); ++i) c.m.push_back(std::round(rng.In(0, 1e4) * 1e2) / 1e2);
  }
  return c;
}

// The case built in system s: its longitudes and latitudes projected by the coordinate engine
// when s is projected; 0 and the shape, or the builder's status.
int Build(const Case &c, const System &s, ShapePtr *out) {
  Pts xy = c.xy;
  if (s.code != 4326) {
    std::vector<double> work(2 * xy.size());
    for (size_t i = 0; i < xy.size(); ++i) {
      work[2 * i] = xy[i].x;
      work[2 * i + 1] = xy[i].y;
    }
    const auto n = static_cast<int32_t>(xy.size());
    if (qo_geog_to_proj(s.ref->coordsys, n, reinterpret_cast<double(*)[2]>(work.data())) != n)
      return -1;
    for (size_t i = 0; i < xy.size(); ++i) {
      if (!std::isfinite(work[2 * i]) || !std::isfinite(work[2 * i + 1])) return -1;
      xy[i] = {std::round(work[2 * i] * 100) / 100, std::round(work[2 * i + 1] * 100) / 100};
    }
  }
  *out = Empty(s.ref.get());
  const auto n = static_cast<int32_t>(xy.size());
  const int parts = static_cast<int>(c.starts.size());
  const int32_t *offsets = parts > 1 ? c.starts.data() : nullptr;
  const double *z = c.z.empty() ? nullptr : c.z.data();
  const double *m = c.m.empty() ? nullptr : c.m.data();
  switch (c.kind) {
    case TQ_ENTITY_POINT:
      return TqShapeGeneratePoint(n, xy.data(), z, m, out->get());
    case TQ_ENTITY_LINE:
      return TqShapeGenerateLine(n, parts, offsets, xy.data(), z, m, out->get());
    case TQ_ENTITY_SIMPLE_LINE:
      return TqShapeGenerateCleanSimpleLine(n, parts, offsets, xy.data(), z, m, out->get());
    default:
      return TqShapeGenerateCleanPolygon(n, parts, offsets, xy.data(), z, m, out->get());
  }
}

struct Outcome {
  int made = 0, moved = 0;
  uint64_t digest = 0;
};

// Moves the cases of `from` into `to` (options as TqShapeChangeCoordRefEx takes them), each
// moved shape then moved back: the checksum of every status and result.
Outcome MovePair(const System &from, const System &to, int options, uint64_t seed, int cases) {
  test_rng::SplitMix rng{seed};
  test_digest::Fnv d;
  Outcome o;
  for (int k = 0; k < cases; ++k) {
    const Case c = Generate(rng, k, from);
    ShapePtr in;
    const int built = Build(c, from, &in);
    d.Mix(static_cast<uint64_t>(k));
    d.Mix(static_cast<uint64_t>(built));
    if (built != 0 || in->num_points == 0) continue;
    ++o.made;
    ShapePtr out = Empty(to.ref.get());
    const int status = TqShapeChangeCoordRefEx(in.get(), to.ref.get(), nullptr, options, out.get());
    d.Mix(static_cast<uint64_t>(status));
    if (status != 0) continue;
    ++o.moved;
    MixShape(&d, out.get());
    if (out->num_points == 0) continue;
    ShapePtr back = Empty(from.ref.get());
    const int again =
        TqShapeChangeCoordRefEx(out.get(), from.ref.get(), nullptr, options, back.get());
    d.Mix(static_cast<uint64_t>(again));
    if (again == 0) MixShape(&d, back.get());
  }
  o.digest = d.h;
  return o;
}

struct Systems {
  // The grids new databases give these systems (1e-9 degree, 0.1 mm), and a conic's.
  System ll{4326, SystemRef(4326, -400, -400, 1e9), -180, 180, -85, 85};
  System merc{3857, SystemRef(3857, -20037700, -30241100, 1e4), -180, 180, -84, 84};
  System utm{32632, SystemRef(32632, -5500000, -10000000, 1e4), 3, 15, 0, 84};
  System south{3031, SystemRef(3031, -1e8, -1e8, 1e4), -180, 180, -89.9, -50};
  System north{3413, SystemRef(3413, -1e8, -1e8, 1e4), -180, 180, 50, 89.9};
  System conic{2227, SystemRef(2227, -1e9, -1e9, 1e4), -125, -116, 34, 40};
};

struct PairCase {
  const char *name;
  const System *from, *to;
  int options;
  int made, moved;
  uint64_t digest;
};

}  // namespace

TEST(ProjectMoveGuard, MovedShapesKeepTheirBytes) {
  const Systems s;
  // Each source's cases drawn in its own region (UTM's reaches past its zone; the polar ones'
  // large cases past their horizons).
  System ll_utm{4326, SystemRef(4326, -400, -400, 1e9), 0, 18, 0, 84};
  System ll_south{4326, SystemRef(4326, -400, -400, 1e9), -180, 180, -89.9, -45};
  System ll_north{4326, SystemRef(4326, -400, -400, 1e9), -180, 180, 45, 89.9};
  System ll_conic{4326, SystemRef(4326, -400, -400, 1e9), -125, -116, 34, 40};
  PairCase pairs[] = {
      {"4326 > 3857", &s.ll, &s.merc, 0, 0, 0, 0},
      {"3857 > 4326", &s.merc, &s.ll, 0, 0, 0, 0},
      {"4326 > 32632", &ll_utm, &s.utm, 0, 0, 0, 0},
      {"32632 > 4326", &s.utm, &s.ll, 0, 0, 0, 0},
      {"4326 > 3031", &ll_south, &s.south, 0, 0, 0, 0},
      {"3031 > 4326", &s.south, &s.ll, 0, 0, 0, 0},
      {"4326 > 3413", &ll_north, &s.north, 0, 0, 0, 0},
      {"3413 > 4326", &s.north, &s.ll, 0, 0, 0, 0},
      {"4326 > 2227", &ll_conic, &s.conic, TQ_CHANGE_NO_DATUM_CHECK, 0, 0, 0},
      {"2227 > 4326", &s.conic, &s.ll, TQ_CHANGE_NO_DATUM_CHECK, 0, 0, 0},
      {"3857 > 32632", &s.merc, &s.utm, 0, 0, 0, 0},
      {"32632 > 3857", &s.utm, &s.merc, 0, 0, 0, 0},
      // Shapes from all over the world into systems of a zone or a hemisphere: most are cut.
      {"world 4326 > 32632", &s.ll, &s.utm, 0, 0, 0, 0},
      {"world 4326 > 3031", &s.ll, &s.south, 0, 0, 0, 0},
      {"direct 4326 > 3857", &s.ll, &s.merc, TQ_CHANGE_DIRECT, 0, 0, 0},
      {"direct 32632 > 4326", &s.utm, &s.ll, TQ_CHANGE_DIRECT, 0, 0, 0},
  };
  uint64_t seed = 610;
  for (PairCase &p : pairs) {
    const Outcome o = MovePair(*p.from, *p.to, p.options, ++seed, 400);
    p.made = o.made;
    p.moved = o.moved;
    p.digest = o.digest;
  }
  struct Expected {
    int made, moved;
    uint64_t digest;
  };
  const Expected expected[] = {
      {361, 361, 1986802389904129861ull},   // 4326 > 3857
      {357, 357, 14657281758930692978ull},  // 3857 > 4326
      {358, 358, 13433756998314493670ull},  // 4326 > 32632
      {352, 352, 10378040145583640488ull},  // 32632 > 4326
      {359, 359, 15665099409105392227ull},  // 4326 > 3031
      {361, 361, 13167172457555222516ull},  // 3031 > 4326
      {358, 358, 16146452136122564458ull},  // 4326 > 3413
      {353, 353, 9616929725063859025ull},   // 3413 > 4326
      {358, 358, 3554403969163608579ull},   // 4326 > 2227
      {353, 353, 17171508182617903805ull},  // 2227 > 4326
      {358, 358, 15511368757181307533ull},  // 3857 > 32632
      {357, 356, 11253082388940354682ull},  // 32632 > 3857
      {362, 362, 10135685536327138088ull},  // world 4326 > 32632
      {353, 353, 7235402887849449000ull},   // world 4326 > 3031
      {356, 355, 7582552023177382730ull},   // direct 4326 > 3857
      {356, 355, 9547259154032059620ull},   // direct 32632 > 4326
  };
  static_assert(std::size(expected) == std::size(pairs));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    const PairCase &p = pairs[i];
    EXPECT_EQ(p.made, expected[i].made) << p.name;
    EXPECT_EQ(p.moved, expected[i].moved) << p.name;
    EXPECT_EQ(p.digest, expected[i].digest)
        << p.name << ": {" << p.made << ", " << p.moved << ", " << p.digest << "ull}";
  }
}

}  // namespace tq_project_move_guard_test

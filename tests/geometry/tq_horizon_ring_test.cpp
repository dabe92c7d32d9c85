// The simple-ring check of horizon rings and their inner boxes: the candidate pairs (edges close
// in x, or of nearly one direction) give exactly the answer of testing every pair of edges, and
// the bisections that drop edges far beyond a box give exactly the boxes of testing every edge,
// on the rings of the built-in projected systems and on generated rings made to sit at the edge
// of the floating segment test (crossings, touchings, near-collinear edges with tiny gaps,
// repeated points, overlaps).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/horizons/qo_horizon.h"
#include "geometry/tq_horizon_clip.h"

namespace tq_horizon_ring_test {

namespace {

using Pts = std::vector<TqSimplePoint>;

// The segment test and the all-pairs check as they were before the candidate pairs: the
// reference.
bool SegmentsMeet(const TqSimplePoint &a, const TqSimplePoint &b, const TqSimplePoint &c,
                  const TqSimplePoint &d) {
  auto side = [](const TqSimplePoint &o, const TqSimplePoint &u, const TqSimplePoint &v) {
    const double cross = (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    return (cross > 0) - (cross < 0);
  };
  auto on = [](const TqSimplePoint &o, const TqSimplePoint &u, const TqSimplePoint &v) {
    return std::min(o.x, u.x) <= v.x && v.x <= std::max(o.x, u.x) && std::min(o.y, u.y) <= v.y &&
           v.y <= std::max(o.y, u.y);
  };
  const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
  if (s1 != s2 && s3 != s4) return true;
  return (s1 == 0 && on(a, b, c)) || (s2 == 0 && on(a, b, d)) || (s3 == 0 && on(c, d, a)) ||
         (s4 == 0 && on(c, d, b));
}

Pts AllPairsSimpleRing(const QO_HORIZON &part) {
  Pts ring;
  for (int32_t i = 0; i < part.num_points; ++i) {
    const TqSimplePoint p{part.coords[2 * i], part.coords[2 * i + 1]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (ring.empty() || p.x != ring.back().x || p.y != ring.back().y) ring.push_back(p);
  }
  if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
    ring.pop_back();
  const size_t n = ring.size();
  if (n < 3) return {};
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (SegmentsMeet(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return {};
    }
  }
  return ring;
}

// The segment from a to b meets the closed box (Liang-Barsky), and the inner boxes as they were
// found by testing every edge against every box of the bisections.
bool SegmentMeetsBox(const TqSimplePoint &a, const TqSimplePoint &b, const TqEnvelope &box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.minx, box.maxx - a.x, a.y - box.miny, box.maxy - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

bool InsideRing(const Pts &ring, const TqSimplePoint &q) {
  bool inside = false;
  const TqEnvelope dot{q.x, q.y, q.x, q.y};
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const TqSimplePoint &a = ring[i], &b = ring[j];
    if (SegmentMeetsBox(a, b, dot)) return false;
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

std::vector<TqEnvelope> AllEdgesInnerBoxes(const QO_HORIZON &part) {
  std::vector<TqEnvelope> boxes;
  const Pts ring = AllPairsSimpleRing(part);
  if (ring.empty()) return boxes;
  TqEnvelope env{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const TqSimplePoint &p : ring) {
    env.minx = std::min(env.minx, p.x), env.miny = std::min(env.miny, p.y);
    env.maxx = std::max(env.maxx, p.x), env.maxy = std::max(env.maxy, p.y);
  }
  const TqSimplePoint c{(env.minx + env.maxx) / 2, (env.miny + env.maxy) / 2};
  const double hx = (env.maxx - env.minx) / 2, hy = (env.maxy - env.miny) / 2;
  if (!(hx > 0 && hy > 0) || !InsideRing(ring, c)) return boxes;
  auto box = [&](double wx, double wy) { return TqEnvelope{c.x - wx, c.y - wy, c.x + wx, c.y + wy}; };
  auto clear = [&](const TqEnvelope &b) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
      if (SegmentMeetsBox(ring[j], ring[i], b)) return false;
    return true;
  };
  for (const double shape : {1.0 / 16, 1.0 / 4, 1.0, 4.0, 16.0}) {
    const double wx = shape >= 1 ? hx / shape : hx, wy = shape >= 1 ? hy : hy * shape;
    double lo = 0, hi = 1;
    for (int k = 0; k < 40; ++k) {
      const double mid = (lo + hi) / 2;
      (clear(box(mid * wx, mid * wy)) ? lo : hi) = mid;
    }
    if (lo > 0) boxes.push_back(box(0.999 * lo * wx, 0.999 * lo * wy));
  }
  return boxes;
}

bool SameBoxes(const std::vector<TqEnvelope> &a, const std::vector<TqEnvelope> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].minx == b[i].minx && a[i].miny == b[i].miny && a[i].maxx == b[i].maxx &&
          a[i].maxy == b[i].maxy))
      return false;
  return true;
}

bool Same(const Pts &a, const Pts &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].x == b[i].x && a[i].y == b[i].y)) return false;
  return true;
}

// A ring part over the points (copied).
struct Part {
  std::vector<double> coords;
  QO_HORIZON h{};
  explicit Part(const Pts &pts) {
    for (const TqSimplePoint &p : pts) {
      coords.push_back(p.x);
      coords.push_back(p.y);
    }
    h.num_parts = 1;
    h.kind = QO_HORIZON_POLY;
    h.inclusive = 1;
    h.num_points = static_cast<int32_t>(pts.size());
    h.coords = coords.data();
  }
};

// Counts of the answers seen, so that a test shows it met both, and of pairs of edges far apart
// in x (more than a millionth of the ring's size) that the floating test finds meeting anyway:
// those only the pairs of nearly one direction catch.
struct Tally {
  int simple = 0, not_simple = 0, boxed = 0;
  long far_meeting = 0;
};

long FarPairsMeeting(const Pts &ring) {
  const size_t n = ring.size();
  if (n < 4) return 0;
  double minx = INFINITY, maxx = -INFINITY, miny = INFINITY, maxy = -INFINITY;
  for (const TqSimplePoint &p : ring) {
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
  }
  const double margin = std::max(maxx - minx, maxy - miny) * 1e-6;
  long count = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const TqSimplePoint &a = ring[i], &b = ring[(i + 1) % n], &c = ring[j],
                          &d = ring[(j + 1) % n];
      const double gap = std::max(std::min(c.x, d.x) - std::max(a.x, b.x),
                                  std::min(a.x, b.x) - std::max(c.x, d.x));
      if (gap > margin && SegmentsMeet(a, b, c, d)) ++count;
    }
  }
  return count;
}

void ExpectSameAnswer(const QO_HORIZON &part, Tally *tally, const char *what, long id) {
  const Pts want = AllPairsSimpleRing(part);
  const Pts got = tq_horizon_clip::SimpleRing(part);
  EXPECT_TRUE(Same(got, want)) << what << " " << id << ": " << got.size() << " points against "
                               << want.size();
  ++(want.empty() ? tally->not_simple : tally->simple);
  const std::vector<TqEnvelope> boxes = tq_horizon_clip::RingInnerBoxes(part);
  EXPECT_TRUE(SameBoxes(boxes, AllEdgesInnerBoxes(part))) << what << " " << id << ": inner boxes";
  tally->boxed += !boxes.empty();
  if (part.num_points < 400) {
    Pts pts;
    for (int32_t i = 0; i < part.num_points; ++i)
      if (pts.empty() || part.coords[2 * i] != pts.back().x ||
          part.coords[2 * i + 1] != pts.back().y)
        pts.push_back({part.coords[2 * i], part.coords[2 * i + 1]});
    tally->far_meeting += FarPairsMeeting(pts);
  }
}

void ExpectSameAnswer(const Pts &pts, Tally *tally, const char *what, long id) {
  Part part(pts);
  ExpectSameAnswer(part.h, tally, what, id);
}

struct CsFree {
  void operator()(qo_struct_t *cs) const { qo_coordsys_del(cs); }
};
struct HorizonFree {
  void operator()(QO_HORIZON *h) const { qo_horizon_del(h); }
};

// Every ring part of the projected and geographic horizons of the built-in projected systems:
// every 197th system by default, all of them when STGEOM_HORIZON_RINGS_ALL is set.
TEST(HorizonRing, BuiltInSystemsGiveTheAllPairsAnswer) {
  const bool all = std::getenv("STGEOM_HORIZON_RINGS_ALL") != nullptr;
  const int32_t step = all ? 1 : 197;
  const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
  Tally tally;
  int systems = 0;
  size_t largest = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < t->count; i += step) {
    const auto *row = reinterpret_cast<const qo_db_builtin_projcs *>(
        static_cast<const char *>(t->list) + static_cast<size_t>(i) * t->size);
    std::unique_ptr<qo_struct_t, CsFree> cs(qo_factory_by_type(QO_TYPE_PROJCS, row->code));
    if (!cs) continue;
    ++systems;
    for (auto generate : {qo_horizon_pcs_generate, qo_generate_horizon}) {
      std::unique_ptr<QO_HORIZON, HorizonFree> h(generate(cs.get()));
      if (!h) continue;
      for (int32_t p = 0; p < h->num_parts; ++p) {
        if (h.get()[p].kind != QO_HORIZON_POLY) continue;
        largest = std::max(largest, static_cast<size_t>(h.get()[p].num_points));
        ExpectSameAnswer(h.get()[p], &tally, "EPSG", row->code);
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d systems, %d simple rings (%d with inner boxes), %d others, largest %zu points, "
              "%.1f s\n",
              systems, tally.simple, tally.boxed, tally.not_simple, largest, seconds);
  EXPECT_GT(systems, 20);
  EXPECT_GT(tally.simple, 20);
}

// A star-shaped simple ring of n points about (cx, cy): radii random in [0.5, 1] times r.
Pts Star(std::mt19937_64 &rng, size_t n, double cx, double cy, double r) {
  std::uniform_real_distribution<double> radius(0.5, 1.0);
  Pts pts;
  for (size_t i = 0; i < n; ++i) {
    const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
    const double q = r * radius(rng);
    pts.push_back({cx + q * std::cos(a), cy + q * std::sin(a)});
  }
  return pts;
}

// Points of a line through p with direction (dx, dy), rounded to doubles: exactly collinear in
// the reals only when the rounding allows, so the floating sides of far points come out of
// either sign.
TqSimplePoint Along(const TqSimplePoint &p, double dx, double dy, double s) {
  return {p.x + s * dx, p.y + s * dy};
}

TEST(HorizonRing, GeneratedRingsGiveTheAllPairsAnswer) {
  std::mt19937_64 rng(61);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Tally tally;
  long id = 0;
  const double scales[] = {1e-3, 1.0, 5e5, 2e7};
  for (const double scale : scales) {
    const double cx = 3.7 * scale, cy = -1.3 * scale;
    for (int k = 0; k < 40; ++k) {
      const size_t n = 3 + static_cast<size_t>(unit(rng) * 200);
      Pts star = Star(rng, n, cx, cy, scale);
      ExpectSameAnswer(star, &tally, "star", ++id);
      // A vertex moved onto another edge (touching), across the ring (crossing), a repeated
      // vertex, and the first point repeated at the end.
      Pts touch = star;
      const size_t a = static_cast<size_t>(unit(rng) * static_cast<double>(n)), b = (a + n / 2) % n;
      const double s = unit(rng);
      touch[a] = {star[b].x + s * (star[(b + 1) % n].x - star[b].x),
                  star[b].y + s * (star[(b + 1) % n].y - star[b].y)};
      ExpectSameAnswer(touch, &tally, "touch", ++id);
      Pts cross = star;
      cross[a] = {2 * cx - star[a].x, 2 * cy - star[a].y};
      ExpectSameAnswer(cross, &tally, "cross", ++id);
      Pts repeated = star;
      repeated.insert(repeated.begin() + static_cast<long>(a), star[a]);
      repeated.push_back(star[0]);
      ExpectSameAnswer(repeated, &tally, "repeated", ++id);
      Pts vertex_on_vertex = star;
      vertex_on_vertex[a] = star[b];
      ExpectSameAnswer(vertex_on_vertex, &tally, "vertex", ++id);
    }
    // Comb rings: teeth along a slanted line whose tips lie on one line of random slope, with
    // gaps between collinear tip edges from 1e-12 of the size up to the whole comb, and tips
    // nudged by a few units in the last place; the back closes the ring far away.
    for (int k = 0; k < 300; ++k) {
      const double angle = unit(rng) * 3.141592653589793;
      const double dx = std::cos(angle), dy = std::sin(angle);
      const double nx = -dy, ny = dx;
      const TqSimplePoint o{cx + scale * unit(rng), cy + scale * unit(rng)};
      const int teeth = 2 + static_cast<int>(unit(rng) * 12);
      const double gap = scale * std::pow(10.0, -12 + 12 * unit(rng));
      const double tooth = scale * (0.01 + unit(rng));
      const double depth = scale * (0.001 + unit(rng));
      Pts pts;
      double s = 0;
      for (int t = 0; t < teeth; ++t) {
        TqSimplePoint p0 = Along(o, dx, dy, s), p1 = Along(o, dx, dy, s + tooth);
        if (unit(rng) < 0.5) {
          const int ulps = static_cast<int>(unit(rng) * 7) - 3;
          for (int u = 0; u < std::abs(ulps); ++u)
            p1.y = std::nextafter(p1.y, ulps > 0 ? INFINITY : -INFINITY);
        }
        pts.push_back(p0);
        pts.push_back(p1);
        s += tooth;
        if (t + 1 < teeth) {
          // The notch between two tips: down and back up, leaving a gap of the given size.
          pts.push_back({p1.x - depth * nx, p1.y - depth * ny});
          pts.push_back(
              {p1.x + gap * dx - depth * nx, p1.y + gap * dy - depth * ny});
          s += gap;
        }
      }
      const TqSimplePoint end = Along(o, dx, dy, s);
      pts.push_back({end.x - 4 * depth * nx, end.y - 4 * depth * ny});
      pts.push_back({o.x - 4 * depth * nx, o.y - 4 * depth * ny});
      ExpectSameAnswer(pts, &tally, "comb", ++id);
      // The same with a tip edge folded back over its neighbour (collinear overlap) and with a
      // notch closed to nothing (the tips touch).
      Pts folded = pts;
      folded.insert(folded.begin() + 2, Along(o, dx, dy, tooth / 2));
      ExpectSameAnswer(folded, &tally, "folded", ++id);
      if (teeth > 2) {
        Pts closed = pts;
        closed[3] = closed[2];
        closed[4] = closed[1];
        ExpectSameAnswer(closed, &tally, "closed", ++id);
      }
    }
  }
  // Every pair of edges of small rings of collinear points with random gaps: the floating sides
  // of such points are signs of rounding only.
  for (int k = 0; k < 3000; ++k) {
    const double angle = unit(rng) * 3.141592653589793;
    const double dx = std::cos(angle) * 1e5, dy = std::sin(angle) * 1e5;
    const TqSimplePoint o{4e5 * unit(rng), 5e6 * unit(rng)};
    Pts pts;
    const int n = 4 + static_cast<int>(unit(rng) * 6);
    for (int i = 0; i < n; ++i) pts.push_back(Along(o, dx, dy, 10 * unit(rng)));
    pts.push_back({o.x + dy * 1e-12, o.y - dx * 1e-12});
    ExpectSameAnswer(pts, &tally, "line", ++id);
  }
  std::printf("%d simple rings (%d with inner boxes), %d others, %ld far pairs meeting\n",
              tally.simple, tally.boxed, tally.not_simple, tally.far_meeting);
  EXPECT_GT(tally.simple, 100);
  EXPECT_GT(tally.not_simple, 100);
  EXPECT_GT(tally.far_meeting, 0);
  EXPECT_GT(tally.boxed, 100);
}

// Rings outside the range where the candidate pairs are proven (tiny or huge coordinates) and
// rings with points that are not finite take the all-pairs path or are refused alike.
TEST(HorizonRing, ExtremeCoordinatesGiveTheAllPairsAnswer) {
  Tally tally;
  long id = 0;
  for (const double scale : {1e-200, 1e-120, 1e120, 1e200}) {
    std::mt19937_64 rng(static_cast<uint64_t>(std::log10(scale) + 1000));
    for (int k = 0; k < 20; ++k) {
      Pts star = Star(rng, 50, scale, scale, scale);
      ExpectSameAnswer(star, &tally, "extreme", ++id);
      star[10] = star[30];
      ExpectSameAnswer(star, &tally, "extreme touch", ++id);
    }
  }
  Pts bad = {{0, 0}, {1, 0}, {NAN, 1}, {0, 1}};
  ExpectSameAnswer(bad, &tally, "nan", ++id);
  bad[2] = {INFINITY, 1};
  ExpectSameAnswer(bad, &tally, "infinite", ++id);
  EXPECT_GT(tally.simple, 10);
  EXPECT_GT(tally.not_simple, 10);
}

}  // namespace

}  // namespace tq_horizon_ring_test

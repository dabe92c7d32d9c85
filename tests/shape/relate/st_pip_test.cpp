// The binding's point-in-polygon test and closest point of a segment: plain float64 routines with
// no server dependency, compiled here from the binding's source.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "binding/st_pip.cpp"  // NOLINT: the routines take no server headers

namespace st_pip_test {

namespace {

// An area (or multiarea) from rings given as coordinate lists, part by part.
struct Area {
  std::vector<double> pts;
  std::vector<int32_t> parts, rings;
  FeatureInfo info{};
  Area(int16_t entity, const std::vector<std::vector<std::vector<double>>> &polys) {
    for (const auto &poly : polys) {
      parts.push_back(static_cast<int32_t>(rings.size()));
      for (const auto &ring : poly) {
        rings.push_back(static_cast<int32_t>(pts.size() / 2));
        pts.insert(pts.end(), ring.begin(), ring.end());
      }
    }
    parts.push_back(static_cast<int32_t>(rings.size()));
    rings.push_back(static_cast<int32_t>(pts.size() / 2));
    info.entity = entity;
    info.point_count = static_cast<int32_t>(pts.size() / 2);
    info.part_count = static_cast<int32_t>(polys.size());
    info.ring_count = static_cast<int32_t>(rings.size() - 1);
    info.part_starts = parts.data();
    info.ring_starts = rings.data();
    info.points = pts.data();
  }
};

const std::vector<double> kUnit = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};

TEST(PointInPolygon, UnitSquareHolesAndParts) {
  Area square(8, {{kUnit}});
  EXPECT_EQ(pointInPolygon(&square.info, 0.5, 0.5), 1);
  EXPECT_EQ(pointInPolygon(&square.info, 1, 0.5), 0);
  EXPECT_EQ(pointInPolygon(&square.info, 1 + 1e-13, 0.5), 0);  // within the tolerance
  EXPECT_EQ(pointInPolygon(&square.info, 2, 0.5), -1);
  EXPECT_EQ(pointInPolygon(&square.info, 0, 0), 0);

  Area holed(8, {{{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, {3, 3, 3, 7, 7, 7, 7, 3, 3, 3}}});
  EXPECT_EQ(pointInPolygon(&holed.info, 5, 5), -1);
  EXPECT_EQ(pointInPolygon(&holed.info, 3, 5), 0);
  EXPECT_EQ(pointInPolygon(&holed.info, 1, 1), 1);

  Area multi(264, {{kUnit}, {{5, 5, 6, 5, 6, 6, 5, 6, 5, 5}}});
  EXPECT_EQ(pointInPolygon(&multi.info, 5.5, 5.5), 1);  // decided by the second part
  EXPECT_EQ(pointInPolygon(&multi.info, 3, 3), -1);

  Area line = square;
  line.info.entity = 2;
  EXPECT_EQ(pointInPolygon(&line.info, 0.5, 0.5), ST_PIP_WRONG_KIND);
  const double one[] = {1, 1};
  EXPECT_EQ(checkPointSide(one, 1, 1, 0, 1), -1);  // a ring of one point
  // A part whose ring indexes run past the rings is refused, not read.
  Area broken(264, {{kUnit}});
  broken.parts[1] = 5;
  EXPECT_EQ(pointInPolygon(&broken.info, 0.5, 0.5), ST_PIP_BAD_PART);
}

TEST(ClosestPoint, SegmentCases) {
  struct Case {
    double x1, y1, x2, y2, px, py, cx, cy, distance;
    int side, kind;
  };
  const Case cases[] = {
      {0, 5, 0, 0, 0, 3, 0, 3, 0, 0, 2},   {0, 5, 0, 0, 0, -1, 0, 0, 1, 2, 2},
      {0, 5, 0, 0, 0, 7, 0, 5, 2, 1, 2},   {0, 0, 10, 0, 5, 3, 5, 0, 3, 0, 1},
      {0, 0, 10, 0, -3, 4, 0, 0, 5, 0, 1}, {0, 0, 10, 10, 10, 0, 5, 5, 7.0710678118654755, 0, 0},
  };
  for (const Case &c : cases) {
    DistanceInfo d{};
    initDistanceInfo(&d);
    EXPECT_EQ(d.distance, 9223372036854775808.0);
    d.x1 = c.x1, d.y1 = c.y1, d.x2 = c.x2, d.y2 = c.y2, d.px = c.px, d.py = c.py;
    ASSERT_EQ(getClosestPoint(&d), 0);
    EXPECT_DOUBLE_EQ(d.closest_x, c.cx) << c.px << " " << c.py;
    EXPECT_DOUBLE_EQ(d.closest_y, c.cy) << c.px << " " << c.py;
    EXPECT_DOUBLE_EQ(d.distance, c.distance);
    EXPECT_EQ(d.side, c.side) << c.px << " " << c.py;
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.echo_x, c.px);
  }
}

}  // namespace

namespace {

// The banded test against the walk over all edges, on areas whose bands are built (an allocator
// is set and the area has answered a few points): every vertex, every edge's midpoint, points on
// the heights of the vertices and random points must get the same answer.
std::vector<std::unique_ptr<double[]>> g_band_blocks;
void *TestBandMemory(const FeatureInfo *, size_t size) {
  g_band_blocks.emplace_back(new double[size / sizeof(double) + 1]);
  return g_band_blocks.back().get();
}

// A star ring of n points around (cx, cy) with alternating radii, closed, counterclockwise when
// sign is 1.
std::vector<double> Star(double cx, double cy, double r1, double r2, int n, int sign = 1) {
  std::vector<double> ring;
  for (int k = 0; k <= n; ++k) {
    const double a = sign * 2 * std::acos(-1.0) * (k % n) / n, r = k % 2 ? r2 : r1;
    ring.push_back(std::round((cx + r * std::cos(a)) * 1000) / 1000);
    ring.push_back(std::round((cy + r * std::sin(a)) * 1000) / 1000);
  }
  return ring;
}

// A comb: a base and n teeth as tall as the whole area, which lists every tooth in most bands.
std::vector<double> Comb(double x0, double y0, int n) {
  std::vector<double> ring = {x0, y0};
  for (int k = 0; k < n; ++k) {
    const double x = x0 + 2 * k;
    ring.insert(ring.end(), {x + 1, y0, x + 1, y0 + 1000, x + 2, y0 + 1000, x + 2, y0});
  }
  ring.insert(ring.end(), {x0 + 2 * n + 1, y0, x0 + 2 * n + 1, y0 - 1, x0, y0 - 1, x0, y0});
  return ring;
}

TEST(PointInPolygon, BandsAnswerAsTheWalk) {
  setPointInPolygonAllocator(TestBandMemory);
  const double big = 5000000;  // coordinates of the size of projected metres
  const std::vector<std::pair<int16_t, std::vector<std::vector<std::vector<double>>>>> areas = {
      {8, {{Star(500, 500, 300, 450, 2000)}}},
      {8, {{Star(500, 500, 300, 450, 2000), Star(500, 500, 50, 120, 400, -1),
            {700, 700, 700, 760, 760, 760, 760, 700, 700, 700}}}},
      {264, {{Star(0, 0, 100, 150, 300), Star(0, 0, 20, 40, 100, -1)},
             {Star(0, 0, 5, 10, 64)},  // inside the first part's hole
             {{500, 500, 501, 500, 501, 501, 500, 500}},
             {Star(300, 0, 100, 150, 300)}}},  // overlaps the first part
      {8, {{Comb(0, 0, 200)}}},
      {264, {{Star(big, big, 3000, 4500, 1000)}, {Star(big + 9000, big, 3000, 4500, 1000)}}},
  };
  uint64_t seed = 12345;
  auto uniform = [&seed](double lo, double hi) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (size_t a = 0; a < areas.size(); ++a) {
    SCOPED_TRACE(a);
    Area banded(areas[a].first, areas[a].second), walked = banded;
    walked.info.queries = -1;  // never banded
    std::vector<std::pair<double, double>> queries;
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    const std::vector<double> &p = banded.pts;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      queries.emplace_back(p[i], p[i + 1]);
      if (i + 3 < p.size()) queries.emplace_back((p[i] + p[i + 2]) / 2, (p[i + 1] + p[i + 3]) / 2);
      minx = std::fmin(minx, p[i]), maxx = std::fmax(maxx, p[i]);
      miny = std::fmin(miny, p[i + 1]), maxy = std::fmax(maxy, p[i + 1]);
    }
    const double dx = maxx - minx, dy = maxy - miny;
    for (size_t i = 0; i + 1 < p.size(); i += 2) queries.emplace_back(uniform(minx, maxx), p[i + 1]);
    for (int i = 0; i < 8000; ++i)
      queries.emplace_back(uniform(minx - dx / 10, maxx + dx / 10), uniform(miny - dy / 10, maxy + dy / 10));
    queries.emplace_back(minx, miny - 1e-13);  // below the lowest point within the tolerance
    queries.emplace_back(maxx, maxy + 1e-13);
    int inside = 0, on = 0;
    for (const auto &[x, y] : queries) {
      const int expected = pointInPolygon(&walked.info, x, y);
      ASSERT_EQ(pointInPolygon(&banded.info, x, y), expected) << "at " << x << " " << y;
      inside += expected == 1;
      on += expected == 0;
    }
    EXPECT_NE(banded.info.bands, nullptr);
    EXPECT_EQ(walked.info.bands, nullptr);
    EXPECT_GT(inside, 100);
    EXPECT_GT(on, 100);
  }
  // Small areas and out-of-order parts keep the walk.
  Area square(8, {{kUnit}});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pointInPolygon(&square.info, 0.5, 0.5), 1);
  EXPECT_EQ(square.info.bands, nullptr);
  Area broken(264, {{Star(0, 0, 100, 150, 300)}, {Star(0, 0, 5, 10, 64)}});
  broken.parts[2] = 7;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pointInPolygon(&broken.info, 400, 400), ST_PIP_BAD_PART);
  EXPECT_EQ(broken.info.bands, nullptr);
  setPointInPolygonAllocator(nullptr);
}

// A rectilinear ring of n steps up and n steps down (horizontal and vertical edges only), closed.
std::vector<double> Staircase(double x0, double y0, int n) {
  std::vector<double> ring = {x0, y0};
  for (int k = 0; k < n; ++k) ring.insert(ring.end(), {x0 + k + 1, y0 + k, x0 + k + 1, y0 + k + 1});
  for (int k = n; k > 0; --k)
    ring.insert(ring.end(), {x0 + 2 * n - k + 1, y0 + k, x0 + 2 * n - k + 1, y0 + k - 1});
  ring.insert(ring.end(), {x0 + 2 * n + 1, y0 - 3, x0, y0 - 3, x0, y0});
  return ring;
}

// The side of a point to each ring and the distance test of the closest-point walk, through the
// bands, against the walk over all of a ring's edges: random stars with holes, rectilinear rings
// (horizontal edges at the heights of many vertices) and a comb; points on every vertex, on edge
// midpoints, on the heights of the vertices and at random, with distances from 0 up.
TEST(PointInPolygon, RingSideAndDistanceTestAnswerAsTheWalk) {
  setPointInPolygonAllocator(TestBandMemory);
  uint64_t seed = 777;
  auto uniform = [&seed](double lo, double hi) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  std::vector<std::vector<std::vector<double>>> polygons;
  for (int k = 0; k < 6; ++k) {
    const double cx = uniform(-1000, 1000), cy = uniform(-1000, 1000), r = uniform(20, 300);
    polygons.push_back({Star(cx, cy, 0.7 * r, r, 40 + 60 * k),
                        Star(cx, cy, 0.1 * r, 0.25 * r, 36, -1),
                        Star(cx + 0.4 * r, cy, 0.05 * r, 0.12 * r, 40, -1)});
  }
  polygons.push_back({Staircase(0, 0, 60), Staircase(20, 5, 10)});
  polygons.push_back({Comb(0, 0, 50)});
  for (size_t a = 0; a < polygons.size(); ++a) {
    SCOPED_TRACE(a);
    Area banded(8, {polygons[a]}), walked = banded;
    walked.info.queries = -1;  // never banded
    const std::vector<double> &p = banded.pts;
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      minx = std::fmin(minx, p[i]), maxx = std::fmax(maxx, p[i]);
      miny = std::fmin(miny, p[i + 1]), maxy = std::fmax(maxy, p[i + 1]);
    }
    std::vector<std::pair<double, double>> queries;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      queries.emplace_back(p[i], p[i + 1]);
      if (i + 3 < p.size()) queries.emplace_back((p[i] + p[i + 2]) / 2, (p[i + 1] + p[i + 3]) / 2);
      queries.emplace_back(uniform(minx, maxx), p[i + 1]);
    }
    const double dx = maxx - minx, dy = maxy - miny;
    for (int i = 0; i < 4000; ++i)
      queries.emplace_back(uniform(minx - dx / 5, maxx + dx / 5),
                           uniform(miny - dy / 5, maxy + dy / 5));
    const double limits[] = {0, 1e-13, 0.5, 3, 25, dy / 3};
    int on = 0, within = 0, beyond = 0;
    for (size_t q = 0; q < queries.size(); ++q) {
      const auto [x, y] = queries[q];
      for (int32_t r = 0; r < banded.info.ring_count; ++r) {
        const int expected = checkPointSide(p.data(), x, y, banded.rings[r], banded.rings[r + 1]);
        ASSERT_EQ(ringPointSide(&banded.info, r, x, y), expected)
            << "ring " << r << " at " << x << " " << y;
        ASSERT_EQ(ringPointSide(&walked.info, r, x, y), expected);
        on += expected == 0;
      }
      const double limit = limits[q % 6];
      for (int32_t r = 0; r < banded.info.ring_count; ++r) {
        double best_b = 9223372036854775808.0, best_w = best_b, cx = 0, cy = 0;
        walkRingSegments(&banded.info, r, x, y, limit, &best_b, &cx, &cy);
        walkSegments(&walked.info, banded.rings[r], banded.rings[r + 1], x, y, limit, &best_w, &cx,
                     &cy);
        const bool expected = best_w - limit <= 1e-12;
        ASSERT_EQ(best_b - limit <= 1e-12, expected)
            << "ring " << r << " at " << x << " " << y << " limit " << limit;
        (expected ? within : beyond)++;
      }
    }
    EXPECT_NE(banded.info.bands, nullptr);
    EXPECT_GT(on, 100);
    EXPECT_GT(within, 500);
    EXPECT_GT(beyond, 500);
  }
  setPointInPolygonAllocator(nullptr);
}

}  // namespace

}  // namespace st_pip_test

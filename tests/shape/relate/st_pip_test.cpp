// The binding's point-in-polygon test and closest point of a segment: plain float64 routines with
// no server dependency, compiled here from the binding's source.
#include <gtest/gtest.h>

#include <vector>

#include "binding/st_pip.cpp"  // NOLINT: the routines take no server headers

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

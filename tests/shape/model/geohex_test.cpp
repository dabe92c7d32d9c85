// Alphanumeric hexagon codes: published example cells, the wrap line and the split-cell rule,
// code to cell to code round trips, corners and outlines, and refusal of malformed codes and
// levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "shape/model/tq_geohex.h"

namespace geohex_test {

namespace {

GeoShapeInfo Grid(double top) {
  GeoShapeInfo g{};
  g.top_edge = top;
  return g;
}

const GeoShapeInfo kWorld = Grid(360);

// The code of a location, or "!<status>".
std::string Code(double x, double y, int16_t level, const GeoShapeInfo &grid = kWorld) {
  char *code = nullptr;
  const TqSimplePoint p{x, y};
  const int status = TqsGeohexFromPoint(&p, level, &grid, &code);
  if (status != 0) return "!" + std::to_string(status);
  std::string s(code);
  std::free(code);
  return s;
}

TEST(GeohexCode, PublishedCells) {
  struct Case {
    double x, y;
    int16_t level;
    int64_t hx, hy;
    const char *code;
  } cases[] = {
      {139.745, 35.658, 7, 11017, -4264, "XM4485456"},
      {-74.0, 40.7, 5, -21, 878, "PF31603"},
      {179.9, 0.1, 2, -40, 41, "QU00"},  // on the wrap line
      {0, 0, 0, 0, 0, "OY"},
      {0, 0, 3, 0, 0, "OY444"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    int64_t cell[2];
    ASSERT_EQ(TqsCoordinateFromLocation(c.level, &kWorld, cell, c.x, c.y), 0);
    EXPECT_EQ(cell[0], c.hx);
    EXPECT_EQ(cell[1], c.hy);
    EXPECT_EQ(Code(c.x, c.y, c.level), c.code);
    int64_t back[2];
    ASSERT_EQ(TqsCoordinateGetFromGeohex(c.code, back), 0);
    EXPECT_EQ(back[0], c.hx);
    EXPECT_EQ(back[1], c.hy);
  }
  // The origin's cell is named the same whatever the top edge.
  EXPECT_EQ(Code(0, 0, 3, Grid(40075016.68)), "OY444");
}

TEST(GeohexCode, WrapLineCentreAndSplitCell) {
  TqsGeohexMetadata m;
  ASSERT_EQ(TqsMetadataGetFromGeohex("QU00", &kWorld, &m), 0);
  EXPECT_EQ(m.x, -180.0);
  EXPECT_EQ(m.hx, -40);
  EXPECT_EQ(m.hy, 41);
  EXPECT_EQ(m.level, 2);
  EXPECT_STREQ(m.code, "QU00");

  // The eastern half of a split cell takes the other name, and decodes back to it.
  ASSERT_EQ(TqsMetadataGetFromCoordinate(-13, -39, 1, &kWorld, &m), 0);
  EXPECT_STREQ(m.code, "DK1");
  EXPECT_NEAR(m.x, 173.33, 0.01);
  int64_t cell[2];
  ASSERT_EQ(TqsCoordinateGetFromGeohex("DK1", cell), 0);
  EXPECT_EQ(cell[0], -13);
  EXPECT_EQ(cell[1], -39);
}

TEST(GeohexCode, RoundTripsOverTheWorld) {
  for (int16_t level : {0, 1, 4, 9, 15}) {
    for (double x = -179.5; x < 180; x += 7.3) {
      for (double y = -85; y <= 85; y += 8.9) {
        SCOPED_TRACE(testing::Message() << level << " " << x << " " << y);
        int64_t cell[2];
        ASSERT_EQ(TqsCoordinateFromLocation(level, &kWorld, cell, x, y), 0);
        TqsGeohexMetadata m;
        ASSERT_EQ(TqsMetadataGetFromCoordinate(cell[0], cell[1], level, &kWorld, &m), 0);
        ASSERT_EQ(std::string(m.code).size(), static_cast<size_t>(level + 2));
        int64_t back[2];
        ASSERT_EQ(TqsCoordinateGetFromGeohex(m.code, back), 0);
        EXPECT_EQ(back[0], cell[0]);
        EXPECT_EQ(back[1], cell[1]);
        // The point lies within the cell: no farther from its centre than a corner.
        if (std::llabs(cell[0] - cell[1]) != GEOHEX3_CALCED_POW3[level + 2]) {
          EXPECT_LE(std::hypot(x - m.x, y - m.y), 2 * m.size * (1 + 1e-9));
        }
      }
    }
  }
}

TEST(GeohexShape, CornersAndOutline) {
  TqSimplePoint v[6];
  ASSERT_EQ(TqsHexShapeFromGeohex("OY", -1, &kWorld, v), 0);
  const double s = 20.0 / 3, c = s * std::sqrt(3.0);
  const TqSimplePoint want[6] = {{s, -c}, {-s, -c}, {2 * s, 0}, {-2 * s, 0}, {s, c}, {-s, c}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(v[i].y, want[i].y, 1e-12) << i;
  }
  EXPECT_NEAR(v[1].y, -11.547005, 1e-6);

  TqSimplePoint *ring = nullptr;
  ASSERT_EQ(TqsCreateHexagonFromGeohex("OY", 5, &kWorld, &ring), 0);
  EXPECT_EQ(ring[0].x, ring[6].x);
  EXPECT_EQ(ring[0].y, ring[6].y);
  EXPECT_NEAR(ring[0].x, -6.666667, 1e-6);
  double twice_area = 0;  // counter-clockwise: positive
  for (int i = 0; i < 6; ++i) twice_area += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  EXPECT_NEAR(twice_area / 2, 3 * std::sqrt(3.0) / 2 * (2 * s) * (2 * s), 1e-9);
  std::free(ring);
}

TEST(GeohexShape, LevelCutsTheCode) {
  TqSimplePoint *at1 = nullptr, *whole = nullptr, *above = nullptr;
  ASSERT_EQ(TqsPointFromGeohex("OY444", 1, &kWorld, &at1), 0);
  ASSERT_EQ(TqsPointFromGeohex("OY444", -1, &kWorld, &whole), 0);
  ASSERT_EQ(TqsPointFromGeohex("OY444", 9, &kWorld, &above), 0);
  EXPECT_EQ(at1->x, 0);
  EXPECT_EQ(whole->x, 0);
  EXPECT_EQ(above->y, 0);
  std::free(at1);
  std::free(whole);
  std::free(above);

  // A level below the code's own names the enclosing coarser cell.
  TqSimplePoint *cut = nullptr;
  ASSERT_EQ(TqsPointFromGeohex("XM4485456", 2, &kWorld, &cut), 0);
  TqsGeohexMetadata coarse;
  ASSERT_EQ(TqsMetadataGetFromGeohex("XM44", &kWorld, &coarse), 0);
  EXPECT_EQ(cut->x, coarse.x);
  EXPECT_EQ(cut->y, coarse.y);
  std::free(cut);
  // Cell indices of a fine level do not name a cell of a coarse one.
  EXPECT_EQ(TqsMetadataFromGeohex("XM4485456", 2, &kWorld, &coarse), TQ_ERR_BAD_VALUE);
}

TEST(GeohexErrors, MalformedInput) {
  TqSimplePoint *p = nullptr;
  for (const char *bad : {"", "O", "O!44", "OY4A", "OY49", "#Y44", "zz", "OY4444444444444444"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TqsPointFromGeohex(bad, -1, &kWorld, &p), TQ_ERR_INVALID_GEOHEX);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(TqsPointFromGeohex(nullptr, -1, &kWorld, &p), TQ_ERR_INVALID_GEOHEX);
  int64_t cell[2];
  EXPECT_EQ(TqsCoordinateGetFromGeohex("O", cell), TQ_ERR_INVALID_GEOHEX);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Code(nan, 0, 3), "!-139");
  EXPECT_EQ(Code(0, nan, 3), "!-139");
  EXPECT_EQ(Code(0, 0, -1), "!-2003");
  EXPECT_EQ(Code(0, 0, 16), "!-2003");
  EXPECT_EQ(Code(1e300, 0, 15), "!-2021");
  EXPECT_EQ(Code(0, 0, 3, Grid(0)), "!-2003");

  // A cell that the level's digits cannot name gets no code.
  char *code = nullptr;
  EXPECT_EQ(TqsGeohexFromCoordinate(INT64_MAX, 0, 3, &kWorld, &code), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(TqsGeohexFromCoordinate(0, 0, 3, &kWorld, &code), 0);
  EXPECT_STREQ(code, "OY444");
  std::free(code);
}

}  // namespace

}  // namespace geohex_test

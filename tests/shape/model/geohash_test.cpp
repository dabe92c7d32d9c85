// Geohash and geosquare codes: well-known geohash values, cells and centres, the snapping and
// range rules, code to cell to code round trips, and refusal of malformed codes and levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "shape/model/tq_geohash.h"

namespace geohash_test {

namespace {

// Drives the C encoders and decoders of two codes through GoogleTest. Hash and Square reduce an
// encoder call to one string, the code or "!" and the status number, so a value and a refusal are
// checked with the same EXPECT_EQ. Grid supplies the square that geosquare codes divide; geohash
// codes need no grid. The decode tests start from a literal code, and the round-trip tests encode
// a point, decode the code and encode the result again.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Encodes and returns the code, or "!<status>" on failure.
std::string Hash(double x, double y, int length) {
  TqSimplePoint p{x, y};
  char *code = nullptr;
  const int status = TqsGeohashFromPoint(&p, length, &code);
  if (status != TQ_OK) return "!" + std::to_string(status);
  // The encoder hands over a heap string that the caller must release with free, so it is copied
  // first.
  std::string s(code);
  std::free(code);
  return s;
}

std::string Square(double x, double y, const GeoShapeInfo &grid, int16_t levels) {
  TqSimplePoint p{x, y};
  char *code = nullptr;
  const int status = TqsGeosquareFromPoint(&p, &grid, levels, &code);
  if (status != TQ_OK) return "!" + std::to_string(status);
  std::string s(code);
  std::free(code);
  return s;
}

void ExpectEnvelope(const TqEnvelope &e, double minx, double miny, double maxx, double maxy) {
  EXPECT_DOUBLE_EQ(e.minx, minx);
  EXPECT_DOUBLE_EQ(e.miny, miny);
  EXPECT_DOUBLE_EQ(e.maxx, maxx);
  EXPECT_DOUBLE_EQ(e.maxy, maxy);
}

// Value initialisation zeroes the fields not set here. top is half the side of the square: 360
// spans -360 to 360 on both axes. base2 is the number of levels used when a call gives none in 1
// to 50.
GeoShapeInfo Grid(double top, int16_t base2) {
  GeoShapeInfo g{};
  g.top_edge = top;
  g.level_base2 = base2;
  return g;
}

TEST(GeohashEncode, KnownValues) {
  struct Case {
    double x, y;
    int length;
    const char *code;
  } cases[] = {
      {0, 0, 1, "s"},           {-180, -90, 1, "0"},
      {180, 90, 1, "z"},        {10.40744, 57.64911, 11, "u4pruydqqvj"},
      {-5.6, 42.6, 5, "ezs42"}, {-0.1275, 51.5072, 6, "gcpvj0"},
      {180, 90, 3, "zzz"},      {-180, -90, 4, "0000"},
  };
  for (const Case &c : cases) EXPECT_EQ(Hash(c.x, c.y, c.length), c.code) << c.code;
}

// A length outside 1 to 32 falls back to 10 characters without an error. Further characters refine
// the same cell, so the longer code must begin with the shorter one.
TEST(GeohashEncode, LengthRule) {
  EXPECT_EQ(Hash(1, 1, 0).size(), 10u);
  EXPECT_EQ(Hash(1, 1, 33).size(), 10u);
  EXPECT_EQ(Hash(1, 1, -1).size(), 10u);
  EXPECT_EQ(Hash(1, 1, 32).size(), 32u);
  EXPECT_EQ(Hash(1, 1, 32).substr(0, 10), Hash(1, 1, 10));
}

TEST(GeohashEncode, SnapsNearLimitsAndRefusesOutside) {
  // 180.00000000000003 is the next double above 180, an excess that rounding alone can cause, and
  // counts as 180. An excess of 0.0001 degrees is already refused.
  EXPECT_EQ(Hash(180.00000000000003, 0, 1), Hash(180, 0, 1));
  EXPECT_EQ(Hash(0, -90.00000000000001, 3), Hash(0, -90, 3));
  EXPECT_EQ(Hash(180.0001, 0, 5), "!-2021");
  EXPECT_EQ(Hash(0, 90.0001, 5), "!-2021");
  EXPECT_EQ(Hash(-181, 0, 5), "!-2021");
  EXPECT_EQ(Hash(kNaN, 0, 5), "!-2021");
  EXPECT_EQ(Hash(0, kNaN, 5), "!-2021");
  EXPECT_EQ(Hash(INFINITY, 0, 5), "!-2021");
  EXPECT_EQ(Hash(0, -INFINITY, 5), "!-2021");

  TqSimplePoint p{500, 0};
  char *code = nullptr;
  EXPECT_EQ(TqsGeohashFromPoint(&p, 5, &code), TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(TqsGeohashFromPoint(nullptr, 5, &code), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsGeohashFromPoint(&p, 5, nullptr), TQ_ERR_NULL_POINTER);
}

TEST(GeohashDecode, CellsAndCentres) {
  TqEnvelope e;
  ASSERT_EQ(TqsEnvelopeFromGeohash("s", 0, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 45, 45);
  ASSERT_EQ(TqsEnvelopeFromGeohash("S", 0, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 45, 45);
  ASSERT_EQ(TqsEnvelopeFromGeohash("", 0, &e), TQ_OK);
  ExpectEnvelope(e, -180, -90, 180, 90);
  // Length 1 reads the "s" alone. A length beyond the code, or a negative one, reads all of it:
  // the second character adds two longitude and three latitude bits, so the cell is 45 / 4 = 11.25
  // by 45 / 8 = 5.625.
  ASSERT_EQ(TqsEnvelopeFromGeohash("s0", 1, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 45, 45);
  ASSERT_EQ(TqsEnvelopeFromGeohash("s0", 5, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 11.25, 5.625);
  ASSERT_EQ(TqsEnvelopeFromGeohash("s0", -3, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 11.25, 5.625);

  TqSimplePoint c;
  ASSERT_EQ(TqsPointFromGeohash("", 0, &c), TQ_OK);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  ASSERT_EQ(TqsPointFromGeohash("ezs42", 0, &c), TQ_OK);
  EXPECT_NEAR(c.x, -5.6, 0.03);
  EXPECT_NEAR(c.y, 42.6, 0.03);
  ASSERT_EQ(TqsPointFromGeohash("U4PRUYDQQVJ", 0, &c), TQ_OK);
  EXPECT_NEAR(c.x, 10.40744, 1e-5);
  EXPECT_NEAR(c.y, 57.64911, 1e-5);
}

TEST(GeohashDecode, RefusesCharactersOutsideAlphabet) {
  // The geohash alphabet leaves out a, i, l and o. The byte 0xff is negative where char is signed,
  // so it must not index a table as it stands. The preset outputs must survive even when a valid
  // "s" was read first.
  for (const char *bad : {"sa", "si", "sl", "so", "s!", "s ", "\xff"}) {
    TqEnvelope e{1, 2, 3, 4};
    EXPECT_EQ(TqsEnvelopeFromGeohash(bad, 0, &e), TQ_ERR_INVALID_CODE) << bad;
    EXPECT_EQ(e.minx, 1);  // untouched
    TqSimplePoint c{7, 8};
    EXPECT_EQ(TqsPointFromGeohash(bad, 0, &c), TQ_ERR_INVALID_CODE) << bad;
    EXPECT_EQ(c.x, 7);
  }
  // Only the characters within the length are read.
  TqEnvelope e;
  EXPECT_EQ(TqsEnvelopeFromGeohash("sa", 1, &e), TQ_OK);
  EXPECT_EQ(TqsEnvelopeFromGeohash(nullptr, 0, &e), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqsEnvelopeFromGeohash("s", 0, nullptr), TQ_ERR_NULL_POINTER);
}

TEST(GeohashRoundTrip, CodeCellCode) {
  const TqSimplePoint points[] = {{10.40744, 57.64911}, {-122.4194, 37.7749}, {151.2093, -33.8688},
                                  {-179.9, -89.9},      {0.0, 0.0},           {179.99, 89.99}};
  for (const TqSimplePoint &p : points) {
    for (int length : {1, 2, 5, 8, 12, 20, 32}) {
      const std::string code = Hash(p.x, p.y, length);
      ASSERT_EQ(code.size(), static_cast<size_t>(length));
      TqEnvelope e;
      ASSERT_EQ(TqsEnvelopeFromGeohash(code.c_str(), 0, &e), TQ_OK);
      // The bounds are compared inclusively: at length 32 a cell is 360 / 2^80 degrees wide, about
      // 3e-22, so both edges can round to the same double as the point.
      EXPECT_LE(e.minx, p.x);
      EXPECT_GE(e.maxx, p.x);
      EXPECT_LE(e.miny, p.y);
      EXPECT_GE(e.maxy, p.y);
      TqSimplePoint c;
      ASSERT_EQ(TqsPointFromGeohash(code.c_str(), 0, &c), TQ_OK);
      // Beyond about 20 characters the cell is finer than a double can place its centre.
      if (length <= 20) {
        EXPECT_EQ(Hash(c.x, c.y, length), code);
        // The lower-left corner belongs to the cell.
        EXPECT_EQ(Hash(e.minx, e.miny, length), code);
      }
    }
  }
}

TEST(GeosquareEncode, QuadrantsAndLines) {
  const GeoShapeInfo g = Grid(360, 3);
  // A is north-east, B north-west, C south-west and D south-east. (10, 10) lies in A, then
  // south-west of A's centre (180, 180), hence "AC".
  EXPECT_EQ(Square(10, 10, g, 2), "AC");
  EXPECT_EQ(Square(-10, 10, g, 2), "BD");
  EXPECT_EQ(Square(-10, -10, g, 1), "C");
  EXPECT_EQ(Square(10, -10, g, 1), "D");
  // On the dividing lines: north and east when y >= cy, south and west otherwise.
  EXPECT_EQ(Square(0, 5, g, 1), "A");
  EXPECT_EQ(Square(0, -5, g, 1), "C");
  EXPECT_EQ(Square(5, 0, g, 1), "A");
  EXPECT_EQ(Square(-5, 0, g, 1), "B");
  // Beyond the square: the nearest edge cell.
  EXPECT_EQ(Square(1000, 1000, g, 3), "AAA");
  EXPECT_EQ(Square(-1e300, -1e300, g, 3), "CCC");
  EXPECT_EQ(Square(INFINITY, -INFINITY, g, 2), "DD");
}

TEST(GeosquareEncode, LevelRuleAndBadInput) {
  // Levels outside 1 to 50 fall back to the grid's 3: A, then C below the centre 180, then C again
  // below the centre 90.
  EXPECT_EQ(Square(10, 10, Grid(360, 3), 0), "ACC");
  EXPECT_EQ(Square(10, 10, Grid(360, 3), 51), "ACC");
  EXPECT_EQ(Square(10, 10, Grid(360, 0), 0), "");
  EXPECT_EQ(Square(10, 10, Grid(360, -4), 0), "");
  EXPECT_EQ(Square(10, 10, Grid(360, 3), 50).size(), 50u);
  // A grid default deeper than a code may be, and NaN points, get no code.
  EXPECT_EQ(Square(10, 10, Grid(360, 51), 0), "!-2054");
  EXPECT_EQ(Square(10, 10, Grid(360, 32000), 0), "!-2054");
  EXPECT_EQ(Square(kNaN, 10, Grid(360, 3), 2), "!-2021");
  EXPECT_EQ(Square(10, kNaN, Grid(360, 3), 2), "!-2021");
}

TEST(GeosquareDecode, Squares) {
  const GeoShapeInfo g = Grid(360, 3);
  TqEnvelope e;
  ASSERT_EQ(TqsEnvelopeFromGeosquare("A", &g, 0, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 360, 360);
  ASSERT_EQ(TqsEnvelopeFromGeosquare("ac", &g, 0, &e), TQ_OK);
  ExpectEnvelope(e, 0, 0, 180, 180);
  // A is 0 to 360 on both axes; B keeps x 0 to 180, y 180 to 360; C keeps x 0 to 90, y 180 to 270;
  // D keeps x 45 to 90, y 180 to 225.
  ASSERT_EQ(TqsEnvelopeFromGeosquare("ABCD", &g, 0, &e), TQ_OK);
  ExpectEnvelope(e, 45, 180, 90, 225);
  ASSERT_EQ(TqsEnvelopeFromGeosquare("ABCD", &g, 2, &e), TQ_OK);
  ExpectEnvelope(e, 0, 180, 180, 360);
}

TEST(GeosquareDecode, RefusesMalformedCodes) {
  const GeoShapeInfo g = Grid(360, 3);
  // Kept in a named string because the table below stores its c_str(), which must stay valid
  // throughout the loop.
  const std::string letters51(51, 'A');
  struct Case {
    const char *code;
    int16_t levels;
  } cases[] = {{"ABE", 0}, {"AB", 3}, {"", 0}, {letters51.c_str(), 0}, {"A B", 0}, {"AÄ", 0}};
  // Levels above the code's length are refused here, as "AB" with 3 shows, whereas the geohash
  // decoder then reads the whole code.
  for (const Case &c : cases) {
    TqEnvelope e{1, 2, 3, 4};
    EXPECT_EQ(TqsEnvelopeFromGeosquare(c.code, &g, c.levels, &e), TQ_ERR_INVALID_CODE) << c.code;
    EXPECT_EQ(e.minx, 1);
  }
  TqEnvelope e;
  EXPECT_EQ(TqsEnvelopeFromGeosquare(std::string(50, 'b').c_str(), &g, 0, &e), TQ_OK);
  EXPECT_EQ(TqsEnvelopeFromGeosquare(nullptr, &g, 0, &e), TQ_ERR_NULL_POINTER);
}

TEST(GeosquareRoundTrip, CodeSquareCode) {
  const GeoShapeInfo g = Grid(1000, 10);
  const TqSimplePoint points[] = {{1, 1}, {-333.3, 712.5}, {999.9, -999.9}, {-0.001, -0.001}};
  for (const TqSimplePoint &p : points) {
    for (int16_t levels : {1, 3, 10, 25, 50}) {
      const std::string code = Square(p.x, p.y, g, levels);
      ASSERT_EQ(code.size(), static_cast<size_t>(levels));
      TqEnvelope e;
      ASSERT_EQ(TqsEnvelopeFromGeosquare(code.c_str(), &g, 0, &e), TQ_OK);
      EXPECT_LE(e.minx, p.x);
      EXPECT_GE(e.maxx, p.x);
      EXPECT_LE(e.miny, p.y);
      EXPECT_GE(e.maxy, p.y);
      EXPECT_EQ(Square((e.minx + e.maxx) / 2, (e.miny + e.maxy) / 2, g, levels), code);
      if (levels > 1) {
        TqEnvelope shorter;
        ASSERT_EQ(TqsEnvelopeFromGeosquare(code.c_str(), &g, levels - 1, &shorter), TQ_OK);
        // Dropping the last letter gives the enclosing square, which is twice as wide. The
        // absolute tolerance absorbs the rounding of corners near 1000, where doubles are about
        // 1e-13 apart.
        EXPECT_NEAR(shorter.maxx - shorter.minx, 2 * (e.maxx - e.minx),
                    1e-9 * (e.maxx - e.minx) + 1e-11);
      }
    }
  }
}

}  // namespace

}  // namespace geohash_test

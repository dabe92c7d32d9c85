// Triangle-hexagon codes: hexagon centres and codes in both orientations, the precision field,
// triangle centroids and outlines, the six triangles of a hexagon, round trips at several
// precisions, and refusal of malformed codes, precisions, orientations and points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "shape/model/tq_geohextri.h"
#include "shape/relate/tqs_access.h"

namespace geohextri_test {

namespace {

// Runs points through the hexagon and triangle encoders, codes back through the centre functions,
// and centres on to the outline functions. A hexagon code is a pair of signed cell indices with an
// optional precision field; a triangle code is a top triangle's letter followed by one letter for
// each halving. Taken, HexCode and TriCode turn a call into a comparable string, and Info builds
// the TriangleInfo that triangle encoding and decoding need. In both families the edge is 2 * top
// / 2^precision; orientation 1 is vertical and 2 horizontal.
constexpr double kTop = 360.0;  // the top edge of a geographic grid in degrees
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A code an encoder handed out (freed here), or "!<status>" when it failed and handed out none.
std::string Taken(int status, char *code) {
  // Every failure that passes through HexCode or TriCode is also checked here for a null output,
  // so the tests need not repeat that check.
  if (status != 0) {
    EXPECT_EQ(code, nullptr);
    return "!" + std::to_string(status);
  }
  std::string s(code);
  std::free(code);
  return s;
}

// The hexagon code of a point, or "!<status>".
std::string HexCode(double x, double y, int16_t precision, int32_t orientation,
                    int32_t with_precision = 0, double top = kTop) {
  const TqSimplePoint p{x, y};
  // Starting from null means that Taken cannot tell a cleared output from an untouched one. The
  // tests that preset a pointer to 0x1 cover that difference.
  char *code = nullptr;
  const int status =
      TqsGeohexCodeFromPointTri(&p, precision, orientation, with_precision, &code, top);
  return Taken(status, code);
}

// The status is checked with EXPECT because GoogleTest's fatal ASSERT macros need a function
// returning void. The call succeeds even for precision 51 or orientation 7; the later encoding or
// decoding call is what refuses them.
TriangleInfo Info(int16_t precision, int32_t orientation, double top = kTop) {
  GeoShapeInfo grid{};
  grid.top_edge = top;
  TriangleInfo info;
  EXPECT_EQ(TqsGetTriangleInfoTri(&grid, precision, orientation, &info), 0);
  return info;
}

// The triangle code of a point, or "!<status>".
std::string TriCode(double x, double y, int16_t precision, int32_t orientation) {
  const TriangleInfo info = Info(precision, orientation);
  const TqSimplePoint p{x, y};
  char *code = nullptr;
  const int status = TqsEncodeTriangleTri(&p, &info, &code);
  return Taken(status, code);
}

// The precision 5 passed here does not set the depth: codes of one letter and of 50 letters both
// decode through this helper, so the depth comes from the code's length. The status is returned
// for the caller to check.
int TriCentre(const char *code, int32_t orientation, TqSimplePoint *centre) {
  const TriangleInfo info = Info(5, orientation);
  return TqsCenterFromTriangleCodeTri(code, &info, 5, orientation, centre);
}

TEST(GeohexTriCode, CentresAndCodesOfTheTopEdgeExample) {
  // Top edge 360, precision 3: edge 90.
  double edge = 0;
  ASSERT_EQ(TqsGetEdgeLengthTri(3, &edge, 2 * kTop), 0);
  EXPECT_EQ(edge, 90.0);
  struct Case {
    int32_t orientation;
    double x, y;
  } cases[] = {{TQ_GEOHEXTRI_HORIZONTAL, 135.0, 77.942286}, {TQ_GEOHEXTRI_VERTICAL, 155.884573, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.orientation);
    TqSimplePoint centre;
    // In the horizontal grid, cell 1:0 is centred at x = 1.5 * 90 = 135, y = sqrt(3) * 90 / 2 =
    // 77.942. In the vertical grid it lies on the x axis at sqrt(3) * 90 = 155.885.
    ASSERT_EQ(TqsCenterFromGeohexCodeTri("1:0", 3, c.orientation, &centre, kTop), 0);
    EXPECT_NEAR(centre.x, c.x, 1e-6);
    EXPECT_NEAR(centre.y, c.y, 1e-6);
    EXPECT_EQ(HexCode(centre.x, centre.y, 3, c.orientation), "1:0");
    EXPECT_EQ(HexCode(centre.x, centre.y, 3, c.orientation, 1), "1:0:3");
  }
}

TEST(GeohexTriCode, EdgeLengths) {
  double edge = 0;
  ASSERT_EQ(TqsGetEdgeLengthTri(50, &edge, 720), 0);
  // Dividing by a power of two is exact in a double, so the edge can be compared without a
  // tolerance.
  EXPECT_EQ(edge, 720 / 1125899906842624.0);  // 2^50
  EXPECT_EQ(TqsGetEdgeLengthTri(51, &edge, 720), TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(TqsGetEdgeLengthTri(-1, &edge, 720), TQ_ERR_HEX_PRECISION);
  // A grid of span 720 and width 360: the length 360 / 720 * 360 * 2 = 360.
  GeoShapeInfo grid{};
  grid.span = 720;
  grid.width = 360;
  ASSERT_EQ(TqsCalculateEdgeLengthTri(&grid, 1, &edge), 0);
  // Precision 1 halves the length 360 worked out above. The top edge is left at zero, so the
  // result comes from span and width.
  EXPECT_EQ(edge, 180.0);
  TqSimplePoint c;
  EXPECT_EQ(TqsGetCenterTri(1, 1, 0, &c, 1), TQ_ERR_HEX_ORIENTATION);
}

TEST(GeohexTriCode, OriginIsCellZeroEverywhere) {
  for (int32_t orientation : {1, 2})
    for (int16_t precision : {1, 2, 7, 26, 50})
      EXPECT_EQ(HexCode(0, 0, precision, orientation), "0:0") << orientation << " " << precision;
}

TEST(GeohexTriCode, NeighboursOfTheOriginInBothOrientations) {
  // Precision 1: edge = top edge. Horizontal grid: columns 1.5 e apart; vertical: rows.
  const double e = kTop, s3 = std::sqrt(3.0);
  EXPECT_EQ(HexCode(1.5 * e, s3 * e / 2, 1, 2), "1:0");
  EXPECT_EQ(HexCode(0, s3 * e, 1, 2), "0:1");
  EXPECT_EQ(HexCode(-1.5 * e, -s3 * e / 2, 1, 2), "-1:0");
  EXPECT_EQ(HexCode(s3 * e, 0, 1, 1), "1:0");
  EXPECT_EQ(HexCode(s3 * e / 2, 1.5 * e, 1, 1), "0:1");
  EXPECT_EQ(HexCode(-s3 * e / 2, -1.5 * e, 1, 1, 1), "0:-1:1");
  // A point just inside the origin's hexagon near a corner stays in it.
  EXPECT_EQ(HexCode(0.99 * e, 0, 1, 2), "0:0");
  // Rounding each index alone would fail here. At (0, 0.99 e) in the vertical grid the row is 0.99
  // / 1.5 = 0.66 and the column -0.33, which round to 0:1, yet the point is still below the origin
  // hexagon's corner at (0, e). The two indices must be rounded together.
  EXPECT_EQ(HexCode(0, 0.99 * e, 1, 1), "0:0");
}

TEST(GeohexTriCode, PrecisionFieldOfTheCode) {
  TqSimplePoint at5, at3, with_argument;
  // A precision field in the code overrides the argument, so arguments 3 and 9 give the same
  // centre. Without the field the argument decides.
  ASSERT_EQ(TqsCenterFromGeohexCodeTri("2:-1:5", 3, 2, &at5, kTop), 0);
  ASSERT_EQ(TqsCenterFromGeohexCodeTri("2:-1:5", 9, 2, &with_argument, kTop), 0);
  EXPECT_EQ(at5.x, with_argument.x);
  EXPECT_EQ(at5.y, with_argument.y);
  ASSERT_EQ(TqsCenterFromGeohexCodeTri("2:-1", 3, 2, &at3, kTop), 0);
  ASSERT_EQ(TqsCenterFromGeohexCodeTri("2:-1", 5, 2, &with_argument, kTop), 0);
  EXPECT_EQ(at5.x, with_argument.x);
  EXPECT_DOUBLE_EQ(at3.x, 4 * at5.x);  // edge 90 against 22.5
  EXPECT_DOUBLE_EQ(at3.y, 4 * at5.y);
  // Edge 22.5: x = 1.5 * 22.5 * 2, y = sqrt(3) * 22.5 * (-1) + sqrt(3) * 22.5 * 2 / 2 = 0.
  EXPECT_DOUBLE_EQ(at5.x, 67.5);
  EXPECT_NEAR(at5.y, 0, 1e-12);

  struct Case {
    const char *code;
    int answer;
    int16_t precision;
  } cases[] = {{"3:4:7", 1, 7},   {"3:4", 0, -1},   {"1:2:3:4", 0, -1}, {"3:4:x", 0, -1},
               {"3:4:-2", 1, -2}, {nullptr, 0, -1}, {"", 0, -1},        {"3:4:99999999", 1, 32767}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code ? c.code : "null");
    // The preset 123 shows that the output is written in every case, with -1 when there is no
    // readable field. A field is reported without a range check: -2 comes back as it is, and
    // 99999999 is clamped to the int16 maximum.
    int16_t precision = 123;
    EXPECT_EQ(TqsGeohexCodeHasPrecisionTri(c.code, &precision), c.answer);
    EXPECT_EQ(precision, c.precision);
  }
}

TEST(GeohexTriCode, MalformedCodesPrecisionsAndOrientations) {
  // Its numbers are those of plain 1:0, so what makes it invalid is its length of 202 characters.
  const std::string long_code = "1:" + std::string(200, '0');
  struct Case {
    const char *code;
    int32_t precision, orientation;
    int status;
  } cases[] = {
      {"abc", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {nullptr, 3, 2, TQ_ERR_INVALID_GEOHEX},
      {"x:y", 3, 2, TQ_ERR_INVALID_GEOHEX},  // not numbers
      {"1:", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {":1", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {"1:2x", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {"1:2:3:4", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {"2147483648:0", 3, 2, TQ_ERR_INVALID_GEOHEX},  // beyond an int32
      {"0:-99999999999999999999999", 3, 2, TQ_ERR_INVALID_GEOHEX},
      {long_code.c_str(), 3, 2, TQ_ERR_INVALID_GEOHEX},
      {"1:0", 0, 2, TQ_ERR_HEX_PRECISION},
      {"1:0", 51, 2, TQ_ERR_HEX_PRECISION},
      {"1:0:0", 3, 2, TQ_ERR_HEX_PRECISION},
      {"1:0:51", 3, 2, TQ_ERR_HEX_PRECISION},
      {"1:0", 3, 3, TQ_ERR_HEX_ORIENTATION},
      {"1:0", 3, 0, TQ_ERR_HEX_ORIENTATION},
  };
  // A precision of 0 or 51 gets the same status whether it comes from the argument or from the
  // code's third field.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code ? c.code : "null");
    TqSimplePoint centre{7, 7};
    EXPECT_EQ(TqsCenterFromGeohexCodeTri(c.code, c.precision, c.orientation, &centre, kTop),
              c.status);
  }
  // Signs are read; the extreme int32 cells are codes like any other.
  TqSimplePoint centre;
  EXPECT_EQ(TqsCenterFromGeohexCodeTri("+2147483647:-2147483647", 3, 1, &centre, kTop), 0);

  EXPECT_EQ(HexCode(1, 1, 0, 2), "!-2056");
  EXPECT_EQ(HexCode(1, 1, 51, 2), "!-2056");
  EXPECT_EQ(HexCode(1, 1, 3, 3), "!-2055");
  EXPECT_EQ(HexCode(kNaN, 1, 3, 2), "!-2021");
  EXPECT_EQ(HexCode(1, std::numeric_limits<double>::infinity(), 3, 1), "!-2021");
  // At the finest precision a cell is about 6e-13 degrees wide: 100 degrees away from the origin
  // lies beyond the int32 cell indices.
  EXPECT_EQ(HexCode(100, 100, 50, 2), "!-2021");
  // Vertical rows are 1.5 * 360 = 540 apart. 1e13 / 540 is about 1.85e10, beyond an int32, while
  // 1e12 / 540 rounds to 1851851852. As x is 0 and each row shifts by half a column, the column is
  // minus half the row.
  EXPECT_EQ(HexCode(0, 1e13, 1, 1), "!-2021");
  EXPECT_EQ(HexCode(0, 1e12, 1, 1), "-925925926:1851851852");  // still an int32 row
  // The edge is 720 / 2^50, about 6.4e-13, which gives a column of about 1.04 and a row of about
  // -1.42. They round to 1 and -1, so the finest cells near the origin stay distinct.
  EXPECT_EQ(HexCode(1e-12, -1e-12, 50, 2, 1), "1:-1:50");
}

TEST(GeohexTriCode, CellEncodersHandOutThePair) {
  const TqSimplePoint p{135.0, 77.942286};
  int32_t *cell = nullptr;
  // The encoder allocates the pair of indices and the caller frees it. It takes the edge itself,
  // here 90, not a precision.
  ASSERT_EQ(TqsHorizontalEncodingTri(&p, &cell, 90.0), 0);
  EXPECT_EQ(cell[0], 1);
  EXPECT_EQ(cell[1], 0);
  std::free(cell);
  const TqSimplePoint q{155.884573, 0};
  ASSERT_EQ(TqsVerticalEncodingTri(&q, &cell, 90.0), 0);
  EXPECT_EQ(cell[0], 1);
  EXPECT_EQ(cell[1], 0);
  std::free(cell);
  const TqSimplePoint nan{kNaN, 0};
  // The preset address is not valid and must not be read or freed. It proves that a refused call
  // sets the output to null instead of leaving it alone.
  cell = reinterpret_cast<int32_t *>(0x1);
  EXPECT_EQ(TqsVerticalEncodingTri(&nan, &cell, 90.0), TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(cell, nullptr);
}

TEST(GeohexTriCode, HexagonOutlines) {
  TqSimplePoint *ring = nullptr;
  // Horizontal, precision 1: edge 360, v = tan(60) * 180.
  ASSERT_EQ(TqsCreateHexagonFromPointTri(1, 2, &ring, 10, 20, kTop), 0);
  const double v = std::sqrt(3.0) * 180;
  // The ring holds seven points because the first corner is repeated to close it. It starts at the
  // right-hand corner, 10 + 360 = 370, and runs counter-clockwise.
  const double horizontal[7][2] = {{370, 20},      {190, 20 + v}, {-170, 20 + v}, {-350, 20},
                                   {-170, 20 - v}, {190, 20 - v}, {370, 20}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(ring[i].x, horizontal[i][0], 1e-9) << i;
    EXPECT_NEAR(ring[i].y, horizontal[i][1], 1e-9) << i;
  }
  std::free(ring);
  // Vertical, precision 2: edge 180, v = tan(60) * 90.
  ASSERT_EQ(TqsCreateHexagonFromPointTri(2, 1, &ring, 0, 0, kTop), 0);
  const double w = std::sqrt(3.0) * 90;
  // Turned by 30 degrees, the hexagon has corners straight above and below its centre, and the
  // ring starts at the upper right one.
  const double vertical[7][2] = {{w, 90},   {0, 180}, {-w, 90}, {-w, -90},
                                 {0, -180}, {w, -90}, {w, 90}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(ring[i].x, vertical[i][0], 1e-9) << i;
    EXPECT_NEAR(ring[i].y, vertical[i][1], 1e-9) << i;
  }
  std::free(ring);
  ring = reinterpret_cast<TqSimplePoint *>(0x1);
  EXPECT_EQ(TqsCreateHexagonFromPointTri(0, 1, &ring, 0, 0, kTop), TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(TqsCreateHexagonFromPointTri(51, 1, &ring, 0, 0, kTop), TQ_ERR_HEX_PRECISION);
}

TEST(TriangleCode, CentroidsOfTheTopEdgeExample) {
  TqSimplePoint c;
  // A stands on the x axis with side 360 and height 311.769, so its centroid is a third of that
  // height above the axis.
  ASSERT_EQ(TriCentre("A", 2, &c), 0);
  EXPECT_NEAR(c.x, -180, 1e-9);
  EXPECT_NEAR(c.y, 103.923048, 1e-6);
  ASSERT_EQ(TriCentre("AC", 2, &c), 0);  // the centre child keeps the centroid
  EXPECT_NEAR(c.x, -180, 1e-9);
  EXPECT_NEAR(c.y, 103.923048, 1e-6);
  // Child A lies towards the apex. Its centroid is the child edge over sqrt(3) away from the
  // parent's, 180 / 1.732 = 103.923. Child B, below, moves half as far down and 90 to the left.
  ASSERT_EQ(TriCentre("AA", 2, &c), 0);
  EXPECT_NEAR(c.x, -180, 1e-9);
  EXPECT_NEAR(c.y, 207.846097, 1e-6);
  ASSERT_EQ(TriCentre("ab", 2, &c), 0);  // letters in either case
  EXPECT_NEAR(c.x, -270, 1e-9);
  EXPECT_NEAR(c.y, 51.961524, 1e-6);
  // Vertical: B is the right-hand top triangle, its apex child B moves left by m.
  ASSERT_EQ(TriCentre("B", 1, &c), 0);
  EXPECT_NEAR(c.x, 207.846097, 1e-6);
  EXPECT_NEAR(c.y, 0, 1e-9);
  ASSERT_EQ(TriCentre("BB", 1, &c), 0);
  EXPECT_NEAR(c.x, 207.846097 - 103.923048, 1e-6);
  ASSERT_EQ(TriCentre("GH", 1, &c), 0);
  // G mirrors B and points right. Its child H sits at a base corner, so it moves 51.962 away from
  // the apex and 90 down.
  EXPECT_NEAR(c.x, -207.846097 - 51.961524, 1e-6);
  EXPECT_NEAR(c.y, -90, 1e-9);
}

TEST(TriangleCode, Outlines) {
  TqCoordRef *cr = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&cr), 0);
  ASSERT_EQ(TqCoordRefSetXY(cr, -1000, -1000, 1000000), 0);
  TqShape *s = nullptr;
  ASSERT_EQ(TqShapeCreate(cr, &s), 0);
  // The centroid is passed in; the code supplies the edge, by its length, and the direction. For A
  // the base lies 103.923 below the centroid and the apex 207.846 above it, so y runs from 0 to
  // 311.769. C points down, so the two distances change places and the box keeps the same height.
  struct Case {
    const char *code;
    int32_t orientation;
    double x, y;
    TqEnvelope box;
  } cases[] = {
      {"A", 2, -180, 103.923048, {-360, 0, 0, 311.769145}},     // pointing up
      {"C", 2, 0, 207.846097, {-180, 0, 180, 311.769145}},      // pointing down
      {"B", 1, 207.846097, 0, {0, -180, 311.769145, 180}},      // pointing left
      {"G", 1, -207.846097, 0, {-311.769145, -180, 0, 180}},    // pointing right
      {"AB", 2, -270, 51.961524, {-360, 0, -180, 155.884573}},  // half the edge
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(TqsCreateTriangleFromPointTri(c.code, c.orientation, s, c.x, c.y, kTop), 0);
    EXPECT_EQ(s->entity, TQ_ENTITY_AREA);
    // Three corners and the repeated first one. The same shape serves all cases, so each call must
    // replace the earlier outline instead of adding to it.
    EXPECT_EQ(s->num_points, 4);
    TqEnvelope e;
    ASSERT_EQ(TqShapeGetExtent(s, 0, &e), 0);
    EXPECT_NEAR(e.minx, c.box.minx, 1e-5);
    EXPECT_NEAR(e.miny, c.box.miny, 1e-5);
    EXPECT_NEAR(e.maxx, c.box.maxx, 1e-5);
    EXPECT_NEAR(e.maxy, c.box.maxy, 1e-5);
  }
  // The precision is taken from the code's length here, so an empty or null code is a precision
  // error, while TqsCenterFromTriangleCodeTri reports a bad triangle code.
  EXPECT_EQ(TqsCreateTriangleFromPointTri("", 2, s, 0, 0, kTop), TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(TqsCreateTriangleFromPointTri(nullptr, 2, s, 0, 0, kTop), TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(TqsCreateTriangleFromPointTri("A", 3, s, 0, 0, kTop), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqsCreateTriangleFromPointTri("AZ", 2, s, 0, 0, kTop), TQ_ERR_TRIANGLE_CODE);
  EXPECT_EQ(TqsCreateTriangleFromPointTri(std::string(51, 'A').c_str(), 2, s, 0, 0, kTop),
            TQ_ERR_TRIANGLE_CODE);
  TqShapeFree(s);
  TqCoordRefFree(cr);
}

TEST(TriangleCode, MalformedCodes) {
  struct Case {
    const char *code;
    int status;
  } cases[] = {
      {"AZC", TQ_ERR_TRIANGLE_CODE}, {"AZ", TQ_ERR_TRIANGLE_CODE},  // outside the alphabet
      {"AE", TQ_ERR_TRIANGLE_CODE},                                 // not a child of A
      {"CA", TQ_ERR_TRIANGLE_CODE},                                 // not a child of C
      {"D", TQ_ERR_TRIANGLE_CODE},   {"H", TQ_ERR_TRIANGLE_CODE},   // no such top triangle
      {"AO", TQ_ERR_TRIANGLE_CODE},  {"", TQ_ERR_TRIANGLE_CODE},   {nullptr, TQ_ERR_TRIANGLE_CODE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code ? c.code : "null");
    TqSimplePoint centre{7, 7};
    EXPECT_EQ(TriCentre(c.code, 2, &centre), c.status);
  }
  // A is a valid child of A, so a run of that letter can reach the limit: 50 letters decode and
  // the 51st is refused.
  const std::string deepest(50, 'A'), too_deep(51, 'A');
  TqSimplePoint centre;
  EXPECT_EQ(TriCentre(deepest.c_str(), 1, &centre), 0);
  EXPECT_EQ(TriCentre(too_deep.c_str(), 1, &centre), TQ_ERR_TRIANGLE_CODE);
  EXPECT_EQ(TriCentre("A", 3, &centre), TQ_ERR_HEX_ORIENTATION);
  // The orientation argument 2 is valid, so this refusal must come from the orientation stored in
  // the TriangleInfo.
  TriangleInfo bad = Info(3, 7);
  EXPECT_EQ(TqsCenterFromTriangleCodeTri("A", &bad, 3, 2, &centre), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqsFindCoordinateFromTriangleCodeTri("AZC", 2, &centre, 0, 0, kTop),
            TQ_ERR_TRIANGLE_CODE);
}

TEST(TriangleCode, EncoderChoosesTopTrianglesAndRefusesBadInput) {
  // This is 103.923, a third of the height of a triangle with side 360. The six top triangles meet
  // at the origin: in the horizontal grid A, B, E and G have a side on the x axis and centroids at
  // height a, while C and F touch it with a corner and have theirs at 2 * a.
  const double a = std::tan(M_PI / 6) * 180;
  // Each top centroid encodes as its own label, in both orientations.
  EXPECT_EQ(TriCode(-180, a, 1, 2), "A");
  EXPECT_EQ(TriCode(0, 2 * a, 1, 2), "C");
  EXPECT_EQ(TriCode(180, a, 1, 2), "B");
  EXPECT_EQ(TriCode(180, -a, 1, 2), "E");
  EXPECT_EQ(TriCode(0, -2 * a, 1, 2), "F");
  EXPECT_EQ(TriCode(-180, -a, 1, 2), "G");
  EXPECT_EQ(TriCode(-a, 180, 1, 1), "A");
  EXPECT_EQ(TriCode(2 * a, 0, 1, 1), "B");
  EXPECT_EQ(TriCode(-2 * a, 0, 1, 1), "G");
  EXPECT_EQ(TriCode(-180, 2 * a, 2, 2), "AA");
  // A centre child points the opposite way to its parent, so the centre letter alternates: C
  // inside A, F inside C, then C inside F.
  EXPECT_EQ(TriCode(-180, a, 4, 2), "ACFC");  // the centroid of A lies in the centre children
  EXPECT_EQ(TriCode(-180, a, 0, 2), "A");     // precision 1 or less: the label alone
  EXPECT_EQ(TriCode(1, 1, 50, 2).size(), 50u);
  EXPECT_EQ(TriCode(1, 1, 51, 2), "!-2056");
  EXPECT_EQ(TriCode(kNaN, 0, 5, 2), "!-2021");
  EXPECT_EQ(TriCode(0, -std::numeric_limits<double>::infinity(), 5, 1), "!-2021");
  EXPECT_EQ(TriCode(1, 1, 5, 0), "!-2055");
  // The descents write the label and precision - start letters.
  const TqSimplePoint p{-180, 2 * a}, top{-180, a};
  char *code = nullptr;
  // p is the centroid of AA, so the two letters from start 1 to precision 3 are A and then the
  // centre child C. With start 3 no letters are left to add.
  ASSERT_EQ(TqsGetHorizontalTriangleEncodingTri(&p, 3, 1, &code, 'A', &top, kTop), 0);
  EXPECT_STREQ(code, "AAC");
  std::free(code);
  ASSERT_EQ(TqsGetVerticalTriangleEncodingTri(&p, 3, 3, &code, 'A', &top, kTop), 0);
  EXPECT_STREQ(code, "A");
  std::free(code);
}

TEST(TriangleCode, TopTriangleLookup) {
  const TriangleInfo info = Info(3, 1);
  // With this vertical info, entries 6 to 11 hold the vertical top triangles, whose E is centred
  // at (103.923, -180).
  const TqsTopTriangle *set[6] = {&info.top[6], &info.top[7],  &info.top[8],
                                  &info.top[9], &info.top[10], &info.top[11]};
  TqSimplePoint *c = TqsTopTriangleGetCenterTri('E', set);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->x, 103.923048, 1e-6);
  EXPECT_NEAR(c->y, -180, 1e-9);
  std::free(c);
  // D names no top triangle. The lookup still allocates a point, with NaN coordinates, so the
  // caller has to test the coordinates and free it.
  c = TqsTopTriangleGetCenterTri('D', set);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(std::isnan(c->x));
  EXPECT_TRUE(std::isnan(c->y));
  std::free(c);
  // This is the edge of the top triangles, so it stays 360 although the info was made for
  // precision 3.
  EXPECT_EQ(info.top[0].edge, kTop);
  EXPECT_EQ(info.top[2].label, 'B');
  EXPECT_EQ(info.precision, 3);
  EXPECT_EQ(info.orientation, 1);
}

TEST(TriangleCode, SixTrianglesOfAHexagon) {
  struct Case {
    // At precision 1 the hexagon around the origin consists of the six top triangles. The codes
    // run counter-clockwise from the first triangle above the positive x axis, at 30 degrees in
    // the horizontal grid (B) and 60 in the vertical one (C).
    int32_t orientation;
    const char *codes;
  } cases[] = {{2, "B, C, A, G, F, E"}, {1, "C, A, G, F, E, B"}};
  for (const Case &c : cases) {
    const TriangleInfo info = Info(1, c.orientation);
    char *codes = nullptr;
    ASSERT_EQ(TqsCreateTriangleCodeFromPointTri(1, c.orientation, &info, &codes, 0, 0, kTop), 0);
    EXPECT_STREQ(codes, c.codes);
    std::free(codes);
  }
  // Precision 50 fills the six codes to their full length.
  const TriangleInfo deep = Info(50, 2);
  char *codes = nullptr;
  ASSERT_EQ(TqsCreateTriangleCodeFromPointTri(50, 2, &deep, &codes, 0, 0, kTop), 0);
  // Six codes of 50 letters and five separators of two characters make 310; the size macro also
  // counts the terminator.
  EXPECT_EQ(std::strlen(codes), static_cast<size_t>(TQ_GEOHEXTRI_SIX_CODES_SIZE(50) - 1));
  std::free(codes);
  codes = reinterpret_cast<char *>(0x1);
  EXPECT_EQ(TqsCreateTriangleCodeFromPointTri(0, 2, &deep, &codes, 0, 0, kTop),
            TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(codes, nullptr);
  TqSimplePoint *centroid = nullptr;
  const TqSimplePoint a{0, 0}, b{3, 0}, c{0, 3};
  ASSERT_EQ(TqsGetTriangleCenterFromPointsTri(&a, &b, &c, &centroid), 0);
  EXPECT_EQ(centroid->x, 1.0);
  EXPECT_EQ(centroid->y, 1.0);
  std::free(centroid);
}

// Point to code to centre to code at several precisions: the centre names the same cell and
// lies near the point (a hexagon's circumradius is its edge; a triangle's is edge / sqrt(3)).
TEST(TriangleHexagonRoundTrip, CodesOfRandomPoints) {
  // The fixed seed repeats the same points on each run with a given standard library, and the
  // trace below prints the failing one.
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> coordinate(-170, 170);
  for (int32_t orientation : {1, 2}) {
    for (int16_t precision : {1, 3, 8, 15, 24}) {
      double edge = 0;
      ASSERT_EQ(TqsGetEdgeLengthTri(precision, &edge, 2 * kTop), 0);
      const TriangleInfo info = Info(precision, orientation);
      for (int i = 0; i < 200; ++i) {
        // Braced initialisers are evaluated left to right, so x takes the first draw and y the
        // second. Halving keeps y within -85 to 85.
        const TqSimplePoint p{coordinate(rng), coordinate(rng) / 2};
        SCOPED_TRACE(::testing::Message()
                     << orientation << " " << precision << " " << p.x << " " << p.y);
        const std::string hex = HexCode(p.x, p.y, precision, orientation);
        ASSERT_NE(hex[0], '!');
        TqSimplePoint centre;
        ASSERT_EQ(TqsCenterFromGeohexCodeTri(hex.c_str(), precision, orientation, &centre, kTop),
                  0);
        EXPECT_LE(std::hypot(centre.x - p.x, centre.y - p.y), edge * (1 + 1e-9));
        EXPECT_EQ(HexCode(centre.x, centre.y, precision, orientation), hex);

        char *tri = nullptr;
        ASSERT_EQ(TqsEncodeTriangleTri(&p, &info, &tri), 0);
        ASSERT_EQ(std::strlen(tri), static_cast<size_t>(precision));
        TqSimplePoint centroid;
        ASSERT_EQ(TqsCenterFromTriangleCodeTri(tri, &info, precision, orientation, &centroid), 0);
        // A looser bound than the circumradius of about 0.577 * edge, so no allowance for rounding
        // is needed here.
        EXPECT_LE(std::hypot(centroid.x - p.x, centroid.y - p.y), edge);
        char *again = nullptr;
        // The centroid lies well away from the triangle's sides, so encoding it must give the same
        // letters even after rounding.
        ASSERT_EQ(TqsEncodeTriangleTri(&centroid, &info, &again), 0);
        EXPECT_STREQ(again, tri);
        std::free(tri);
        std::free(again);
      }
    }
  }
}

}  // namespace

}  // namespace geohextri_test

// Shape well-known text: the reader's types, structure rules and errors, the exact texts the
// writer gives, a writer that stays inside any buffer, and round trips through every exchange
// form (text, WKB, shape binary).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/shape/model/grid_fixture.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_access.h"

namespace wkt_test {

namespace {

class ShapeWktTest : public GridShapeTest {
 protected:
  std::string Text(TqShape *s, int sql_type = 0, int flags = TQ_WKT_FLAT_MULTIPOINT) {
    int size = 0;
    EXPECT_EQ(TqShapeGetTextSize(s, &size), 0);
    std::vector<char> buf(static_cast<size_t>(size));
    EXPECT_EQ(TqShapeToTextEx(s, sql_type, size, flags, buf.data()), 0);
    return std::string(buf.data());
  }
};

TEST_F(ShapeWktTest, ReaderTypesAndErrors) {
  struct Case {
    const char *text;
    int status;
    int type;        // checked when status is 0
    int16_t entity;  // checked when status is 0
  };
  const std::vector<Case> cases = {
      {"point(1 2)", 0, 4, 1},
      {"POINT Z (1 2 3)", 0, 6, 1},
      {"POINT (1 2 3)", 0, 6, 1},
      {"POINT M (1 2 3)", 0, 5, 1},
      {"POINT ZM (1 2 3 4)", 0, 7, 1},
      {"POINT MZ (1 2 3 4)", 0, 7, 1},
      {"POINT (1 2 3 4)", -2046, 0, 0},
      {"POINT EMPTY", 0, 4, 0},
      {"point empty", 0, 4, 0},
      {"POINT Z EMPTY", 0, 6, 0},
      {"POINT Z", 0, 6, 0},
      {"POINT", -2046, 0, 0},
      {"POINT (1 2, 3 4)", -2047, 0, 0},
      {"MULTIPOINT (1 2, 3 4)", 0, 8, 257},
      {"MULTIPOINT ((1 2), (3 4))", 0, 8, 257},
      {"MULTIPOINT ((1 2), 3 4)", -2046, 0, 0},
      {"MULTIPOINT Z ((1 2 3), (3 4 5))", 0, 10, 257},
      {"LINESTRING (1 2, 3 4", -2045, 0, 0},
      {"LINESTRING (1 2, 3 4) x", -2046, 0, 0},
      {"LINESTRING ((1 2, 3 4))", -2047, 0, 0},
      {"GEOMETRYCOLLECTION (POINT (1 2))", -2041, 0, 0},
      {"(1 2)", -2041, 0, 0},
      {"POINT (0E0 0e0)", 0, 4, 1},
      {"POINT (-3. .5)", 0, 4, 1},
      {"POINT (+1e-7 2E+1)", 0, 4, 1},
      {"POINT (abc 1)", -2046, 0, 0},
      {"POINT (1e 2)", -2046, 0, 0},
      {"POINT (- 2)", -2046, 0, 0},
      {"POINT Z (1 2 )", -2046, 0, 0},
      {"POINT (1 # 2)", -2046, 0, 0},
      {"LINESTRING (0 0, 1 1)", 0, 12, 4},
      {"LINESTRING (0 0, 2 2, 2 0, 0 2)", 0, 12, 2},
      {"LINESTRING M (0 0 1, 1 1 2)", 0, 13, 4},
      {"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))", 0, 20, 260},
      {"MULTILINESTRING ((0 0, 1 1) (2 2, 3 3))", -2046, 0, 0},
      {"MULTILINESTRING (0 0, 1 1)", -2046, 0, 0},
      {"POLYGON (0 0, 1 1)", -2046, 0, 0},
      {"MULTIPOLYGON ((0 0, 1 0, 1 1, 0 0))", -2046, 0, 0},
      {"LINESTRING (0 0)", -2028, 12, 0},
      // One number is one well-formed decimal number, and a value ends the text.
      {"POINT (1.2.3 4)", -2046, 0, 0},
      {"POINT (5.5.5)", -2046, 0, 0},
      {"POINT (1-2 3)", -2046, 0, 0},
      {"POINT (1+2 3)", -2046, 0, 0},
      {"POINT (1 2x)", -2046, 0, 0},
      {"POINT (1e5e5 2)", -2046, 0, 0},
      {"POINT (. 2)", -2046, 0, 0},
      {"POINT (-. 2)", -2046, 0, 0},
      {"LINESTRING (0 0,1 1)", 0, 12, 4},
      {"POINT(1 2)", 0, 4, 1},
      {"POINT EMPTY garbage", -2046, 0, 0},
      {"POINT EMPTY (1 2", -2045, 0, 0},
      {"POINT EMPTYX", -2046, 0, 0},
      {"POINT E", -2046, 0, 0},
      {"POINT EMPTY ", 0, 4, 0},
      {"POINT (1 2) garbage", -2046, 0, 0},
      {"POINT (1 2) 3", -2046, 0, 0},
  };
  for (const Case &c : cases) {
    int type = -1;
    const int status = TqShapeFromText(0, c.text, &type, s_);
    EXPECT_EQ(status, c.status) << c.text;
    if (status == 0) {
      EXPECT_EQ(type, c.type) << c.text;
      EXPECT_EQ(s_->entity, c.entity) << c.text;
    }
  }
}

TEST_F(ShapeWktTest, ReaderValuesAndOrdinates) {
  int type = 0;
  ASSERT_EQ(TqShapeFromText(0, "POINT M (1 2 3)", &type, s_), 0);
  EXPECT_EQ(s_->points[0].x, 1001000);
  EXPECT_EQ(s_->points[0].y, 1002000);
  EXPECT_EQ(s_->z, nullptr);
  ASSERT_NE(s_->m, nullptr);
  EXPECT_EQ(s_->m[0], 1003000);
  ASSERT_EQ(TqShapeFromText(0, "MULTIPOINT ((1 2), (3 4))", &type, s_), 0);
  EXPECT_EQ(s_->num_points, 2);
  EXPECT_EQ(s_->points[1].x, 1003000);
  ASSERT_EQ(TqShapeFromText(0, "multilinestring ((0 0, 1 1), (2 2, 3 3, 4 4))", &type, s_), 0);
  EXPECT_EQ(s_->num_points, 6);
  EXPECT_EQ(s_->points[2].x, -1);
}

// Every point and every part is kept, for shapes small enough for the reader's own room and for
// those beyond it, with and without z and m.
TEST_F(ShapeWktTest, ReaderKeepsEveryPointWhateverTheCount) {
  for (const bool zm : {false, true}) {
    for (const int n : {2, 30, 31, 32, 33, 62, 63, 64, 65, 200}) {
      std::string text = zm ? "LINESTRING ZM (" : "LINESTRING (";
      for (int i = 0; i < n; ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(i) + " " + std::to_string(i % 2);
        if (zm) text += " " + std::to_string(i + 1) + " " + std::to_string(i + 2);
      }
      text += ")";
      int type = 0;
      ASSERT_EQ(TqShapeFromText(0, text.c_str(), &type, s_), 0) << text;
      ASSERT_EQ(s_->num_points, n) << text;
      ASSERT_EQ(s_->z != nullptr, zm);
      ASSERT_EQ(s_->m != nullptr, zm);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(s_->points[i].x, 1000000 + 1000 * i) << n << " " << i;
        EXPECT_EQ(s_->points[i].y, 1000000 + 1000 * (i % 2)) << n << " " << i;
        if (zm) {
          EXPECT_EQ(s_->z[i], 1000000 + 1000 * (i + 1)) << n << " " << i;
          EXPECT_EQ(s_->m[i], 1000000 + 1000 * (i + 2)) << n << " " << i;
        }
      }
    }
  }
  for (const int parts : {1, 10, 40, 300}) {
    std::string text = "MULTILINESTRING (";
    for (int p = 0; p < parts; ++p)
      text += std::string(p > 0 ? ", " : "") + "(" + std::to_string(p) + " 0, " +
              std::to_string(p) + " 1)";
    text += ")";
    int type = 0;
    ASSERT_EQ(TqShapeFromText(0, text.c_str(), &type, s_), 0) << parts;
    EXPECT_EQ(s_->num_points, 3 * parts - 1) << parts;
    EXPECT_EQ(s_->points[3 * parts - 2].x, 1000000 + 1000 * (parts - 1)) << parts;
    EXPECT_EQ(s_->points[3 * parts - 2].y, 1001000) << parts;
  }
}

// Every form of number the reader takes gives strtod's value; words, and numbers out of range,
// are refused.
TEST_F(ShapeWktTest, NumberForms) {
  struct Case {
    const char *x;
    int status;
    int64_t grid_x;  // checked when status is 0
  };
  const std::vector<Case> cases = {
      {"1e-3", 0, 1000001},  {"+5", 0, 1005000},     {"1.5E+2", 0, 1150000},
      {"1.5e2", 0, 1150000}, {".5", 0, 1000500},     {"5.", 0, 1005000},
      {"-0", 0, 1000000},    {"-.25", 0, 999750},    {"0.0004999", 0, 1000000},
      {"0.0005", 0, 1000001}, {"12.3456789", 0, 1012346}, {"1e999", -1, 0},
      {"abc", -1, 0},        {"1x", -1, 0},          {"nan", -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    int type = 0;
    const std::string text = std::string("POINT (") + c.x + " 2)";
    const int status = TqShapeFromText(0, text.c_str(), &type, s_);
    if (c.status == 0) {
      ASSERT_EQ(status, 0);
      EXPECT_EQ(s_->points[0].x, c.grid_x);
      EXPECT_EQ(s_->points[0].y, 1002000);
    } else {
      EXPECT_NE(status, 0);
    }
  }
}

TEST_F(ShapeWktTest, ExpectedTypeAndArguments) {
  int type = 0;
  EXPECT_EQ(TqShapeFromText(16, "LINESTRING (1 2, 3 4)", &type, s_), -2044);
  EXPECT_EQ(type, 12);
  EXPECT_EQ(TqShapeFromText(12, "LINESTRING ZM (1 2 3 4, 3 4 5 6)", &type, s_), 0);
  EXPECT_EQ(type, 15);
  EXPECT_EQ(TqShapeFromText(7, "LINESTRING (1 2, 3 4)", &type, s_), 0);  // not a kind code
  EXPECT_EQ(TqShapeFromText(0, nullptr, &type, s_), -2002);
  EXPECT_EQ(TqShapeFromText(0, "POINT (1 2)", nullptr, s_), -2002);
  EXPECT_EQ(TqShapeFromText(0, "POINT (1 2)", &type, nullptr), -2001);
  TqShapeSetReadOnly(s_, 1);
  EXPECT_EQ(TqShapeFromText(0, "POINT (1 2)", &type, s_), -2036);
  TqShapeSetReadOnly(s_, 0);
  EXPECT_EQ(TqShapeFromText(0, "POINT (-2000 2)", &type, s_), -2021);
}

TEST_F(ShapeWktTest, Polygons) {
  int type = 0;
  const int status = TqShapeFromText(
      0, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 8, 8 8, 8 2, 2 2))", &type, s_);
  if (status == TQ_ERR_NOT_IMPLEMENTED) GTEST_SKIP() << "polygon building is not present";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(type, 16);
  EXPECT_EQ(s_->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(Text(s_),
            "POLYGON (( 0.0 0.0, 10.0 0.0, 10.0 10.0, 0.0 10.0, 0.0 0.0),"
            "( 2.0 2.0, 2.0 8.0, 8.0 8.0, 8.0 2.0, 2.0 2.0))");
  const char *two = "POLYGON ((0 0, 1 0, 1 1, 0 0), (5 5, 6 5, 6 6, 5 5))";
  ASSERT_EQ(TqShapeFromText(0, two, &type, s_), 0);
  EXPECT_EQ(type, 24);
  EXPECT_EQ(s_->entity, 264);
  EXPECT_TRUE(s_->flags & TQ_FLAG_MADE_MULTI);
  EXPECT_EQ(TqShapeFromText(16, two, &type, s_), -2047);
  EXPECT_EQ(s_->entity, 0);
  ASSERT_EQ(TqShapeFromText(0,
                            "MULTIPOLYGON Z (((0 0 1, 1 0 1, 1 1 1, 0 0 1)),"
                            " ((5 5 2, 6 5 2, 6 6 2, 5 5 2)))",
                            &type, s_),
            0);
  EXPECT_EQ(type, 26);
  EXPECT_EQ(s_->entity, 264);
  EXPECT_EQ(Text(s_),
            "MULTIPOLYGON Z ((( 0.0 0.0 1.0, 1.0 0.0 1.0, 1.0 1.0 1.0, 0.0 0.0 1.0)),"
            "(( 5.0 5.0 2.0, 6.0 5.0 2.0, 6.0 6.0 2.0, 5.0 5.0 2.0)))");
}

// Many polygons whose rings are grouped by nesting: one large shell with a hole per cell, and a
// square with a hole in each hole (islands), and squares outside; given as one polygon's rings
// in mixed order, they must come out as the right parts.
TEST_F(ShapeWktTest, ManyRingsGroupedByNesting) {
  const int n = 150;
  auto square = [](double x0, double y0, double size, bool clockwise) {
    const std::string a = std::to_string(x0), b = std::to_string(y0);
    const std::string c = std::to_string(x0 + size), d = std::to_string(y0 + size);
    return clockwise ? "(" + a + " " + b + ", " + a + " " + d + ", " + c + " " + d + ", " + c + " " +
                           b + ", " + a + " " + b + ")"
                     : "(" + a + " " + b + ", " + c + " " + b + ", " + c + " " + d + ", " + a +
                           " " + d + ", " + a + " " + b + ")";
  };
  std::string text = "POLYGON (";
  for (int k = 0; k < n; ++k) text += square(10.0 * k + 2, 2, 6, true) + ", ";
  for (int k = 0; k < n; ++k) text += square(10.0 * k + 4, 4, 2, false) + ", ";
  for (int k = 0; k < n; ++k) text += square(10.0 * k, 10.0 * n + 20, 5, false) + ", ";
  text += square(0, 0, 10.0 * n, false) + ")";
  int type = 0;
  ASSERT_EQ(TqShapeFromText(0, text.c_str(), &type, s_), 0);
  EXPECT_EQ(type, 24);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqShapeGetNumParts(s_, &parts, &rings), 0);
  // The large shell with its holes, each island and each outside square.
  EXPECT_EQ(parts, 1 + 2 * n);
  EXPECT_EQ(rings, 1 + 3 * n);
}

TEST_F(ShapeWktTest, WriterTexts) {
  int type = 0;
  ASSERT_EQ(TqShapeFromText(0, "POINT (1 2)", &type, s_), 0);
  EXPECT_EQ(Text(s_), "POINT ( 1.0 2.0)");
  ASSERT_EQ(TqShapeFromText(0, "LINESTRING Z (1 2 5, 3 4 6)", &type, s_), 0);
  EXPECT_EQ(Text(s_), "LINESTRING Z ( 1.0 2.0 5.0, 3.0 4.0 6.0)");
  ASSERT_EQ(TqShapeFromText(0, "LINESTRING M (1 2 0.5, 3 4 6)", &type, s_), 0);
  EXPECT_EQ(Text(s_), "LINESTRING M ( 1.0 2.0 0.5, 3.0 4.0 6.0)");
  ASSERT_EQ(TqShapeFromText(0, "MULTIPOINT (1 2, 3 4)", &type, s_), 0);
  char buf[128];
  ASSERT_EQ(TqShapeToText(s_, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "MULTIPOINT ( 1.0 2.0, 3.0 4.0)");
  ASSERT_EQ(TqShapeToTextEx(s_, 0, sizeof buf, 0, buf), 0);
  EXPECT_STREQ(buf, "MULTIPOINT (( 1.0 2.0),( 3.0 4.0))");
  ASSERT_EQ(TqShapeFromText(0, "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))", &type, s_), 0);
  EXPECT_EQ(Text(s_), "MULTILINESTRING (( 0.0 0.0, 1.0 1.0),( 2.0 2.0, 3.0 3.0))");
  ASSERT_EQ(TqShapeMakeNil(s_), 0);
  ASSERT_EQ(TqShapeToTextEx(s_, 16, sizeof buf, 0, buf), 0);
  EXPECT_STREQ(buf, "POLYGON EMPTY");
  EXPECT_EQ(TqShapeToTextEx(s_, 0, sizeof buf, 0, buf), -2043);
  EXPECT_EQ(TqShapeToTextEx(s_, 28, sizeof buf, 0, buf), -2041);
  EXPECT_EQ(TqShapeToTextEx(s_, 16, sizeof buf, 0, nullptr), -2002);
  // A text of another family than the shape is refused.
  ASSERT_EQ(TqShapeFromText(0, "LINESTRING (0 0, 1 1)", &type, s_), 0);
  EXPECT_EQ(TqShapeToTextEx(s_, 16, sizeof buf, 0, buf), -2007);
}

TEST_F(ShapeWktTest, WriterStaysInsideEveryBuffer) {
  int type = 0;
  ASSERT_EQ(
      TqShapeFromText(0, "MULTILINESTRING ZM ((0 0 1 2, 1 1 1 2), (2 2 1 2, 3 3 1 2))", &type, s_),
      0);
  const std::string full = Text(s_);
  constexpr char kGuard = '\x5a';
  for (int size = 0; size <= static_cast<int>(full.size()) + 1; ++size) {
    std::vector<char> buf(static_cast<size_t>(size) + 16, kGuard);
    const int status = TqShapeToTextEx(s_, 0, size, 0, buf.data());
    for (size_t i = static_cast<size_t>(size); i < buf.size(); ++i)
      ASSERT_EQ(buf[i], kGuard) << "size " << size;
    if (size > static_cast<int>(full.size())) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(std::string(buf.data()), full);
    } else {
      EXPECT_EQ(status, -2042) << size;
      if (size > 0 && std::strlen(buf.data()) > std::strlen("MULTILINESTRING ZM ")) {
        const std::string cut(buf.data());
        EXPECT_EQ(cut.back(), ')') << cut;
      }
    }
  }
}

TEST_F(ShapeWktTest, TextSizes) {
  int type = 0, size = 0;
  ASSERT_EQ(TqShapeGetTextSize(s_, &size), 0);
  EXPECT_EQ(size, 30);
  ASSERT_EQ(TqShapeFromText(0, "POINT ZM (1 2 3 4)", &type, s_), 0);
  ASSERT_EQ(TqShapeGetTextSize(s_, &size), 0);
  EXPECT_EQ(size, 131);
  ASSERT_EQ(TqShapeFromText(0, "LINESTRING (0 0, 1 1, 2 2, 3 3, 4 5)", &type, s_), 0);
  ASSERT_EQ(TqShapeGetTextSize(s_, &size), 0);
  EXPECT_EQ(size, 285);
  ASSERT_EQ(
      TqShapeFromText(0, "LINESTRING ZM (0 0 1 1, 1 1 1 1, 2 2 1 1, 3 3 1 1, 4 5 1 1)", &type, s_),
      0);
  ASSERT_EQ(TqShapeGetTextSize(s_, &size), 0);
  EXPECT_EQ(size, 535);
  EXPECT_EQ(TqShapeGetTextSize(s_, nullptr), -2002);
}

// Text to shape to WKB to shape to shape binary to shape to text gives the text back.
void RoundTrip(TqCoordRef *cr, TqShape *s, const std::vector<const char *> &texts,
               std::string (*write)(TqShape *)) {
  for (const char *text : texts) {
    int type = 0;
    const int status = TqShapeFromText(0, text, &type, s);
    if (status == TQ_ERR_NOT_IMPLEMENTED) GTEST_SKIP() << "polygon building is not present";
    ASSERT_EQ(status, 0) << text;
    int32_t size = 0, length = 0;
    ASSERT_EQ(TqShapeGetWkbSize(s, &size), 0);
    std::vector<uint8_t> wkb(static_cast<size_t>(size));
    ASSERT_EQ(TqShapeToWkb(s, size, &length, wkb.data()), 0) << text;
    ASSERT_EQ(TqShapeCheckWkb(wkb.data(), static_cast<uint32_t>(length)), 0) << text;
    TqShape *a = nullptr;
    ASSERT_EQ(TqShapeCreate(cr, &a), 0);
    int32_t wkb_type = 0;
    ASSERT_EQ(TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(length), &wkb_type, a), 0)
        << text;
    ASSERT_EQ(TqShapeGetBinarySize(a, &size), 0);
    std::vector<uint8_t> shp(static_cast<size_t>(size));
    ASSERT_EQ(TqShapeToBinary(a, size, &length, shp.data()), 0) << text;
    TqShape *b = nullptr;
    ASSERT_EQ(TqShapeCreate(cr, &b), 0);
    int32_t shp_type = 0;
    ASSERT_EQ(TqShapeFromBinaryBounded(shp.data(), static_cast<uint32_t>(length), &shp_type, b), 0)
        << text;
    EXPECT_EQ(write(b), text);
    TqShapeFree(a);
    TqShapeFree(b);
  }
}

std::string Write(TqShape *s) {
  char buf[512];
  EXPECT_EQ(TqShapeToTextEx(s, 0, sizeof buf, TQ_WKT_FLAT_MULTIPOINT, buf), 0);
  return buf;
}

TEST_F(ShapeWktTest, RoundTripThroughEveryForm) {
  RoundTrip(cr_, s_,
            {
                "POINT ( 1.5 2.25)",
                "POINT ZM ( 1.0 2.0 3.0 4.0)",
                "MULTIPOINT Z ( 1.0 2.0 3.0, 4.0 5.0 6.0)",
                "LINESTRING ( 0.0 0.0, 1.0 1.0, 2.0 0.5)",
                "LINESTRING M ( 0.0 0.0 1.0, 1.0 1.0 2.0)",
                "MULTILINESTRING Z (( 0.0 0.0 1.0, 1.0 1.0 1.0),( 2.0 2.0 1.0, 3.0 3.0 1.0))",
            },
            Write);
}

TEST_F(ShapeWktTest, RoundTripOfAreasThroughEveryForm) {
  RoundTrip(cr_, s_,
            {
                "POLYGON (( 0.0 0.0, 10.0 0.0, 10.0 10.0, 0.0 10.0, 0.0 0.0),"
                "( 2.0 2.0, 2.0 8.0, 8.0 8.0, 8.0 2.0, 2.0 2.0))",
                // Parts are kept largest first.
                "MULTIPOLYGON ((( 0.0 0.0, 2.0 0.0, 2.0 2.0, 0.0 0.0)),"
                "(( 5.0 5.0, 6.0 5.0, 6.0 6.0, 5.0 5.0)))",
                "MULTIPOLYGON ZM ((( 0.0 0.0 1.0 2.0, 3.0 0.0 1.0 2.0, 3.0 3.0 1.0 2.0,"
                " 0.0 0.0 1.0 2.0)),(( 5.0 5.0 1.0 3.0, 6.0 5.0 1.0 3.0, 6.0 6.0 1.0 3.0,"
                " 5.0 5.0 1.0 3.0)))",
            },
            Write);
}

// Areas whose rings close in x and y but not in z: the repair of a refused area writes z 0 and
// m "none" at every point, so reading such an area from text or WKB would keep the shape and
// silently lose every z and m. They are refused as rings that do not close; measures are not
// part of closure (an area whose ring ends on another measure keeps it). The same table is read
// as WKT and as little-endian ISO WKB. Texts and binaries carrying an srid are not read at all.
TEST_F(ShapeWktTest, AreasOpenInZAreRefusedNotStrippedOfZ) {
  struct Case {
    const char *dims;  // "Z", "M" or "ZM"
    // Polygons, each a list of rings, each ring its ordinates point after point.
    std::vector<std::vector<std::vector<double>>> polygons;
    int status;
    const char *text;  // the text written back, when read; null: not compared
  };
  const std::vector<Case> cases = {
      // Shells open in z, alone or with an m closing or not.
      {"Z", {{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 5}}}, -2030, nullptr},
      {"ZM", {{{0, 0, 0, 7, 1, 0, 0, 7, 1, 1, 0, 7, 0, 0, 5, 7}}}, -2030, nullptr},
      {"ZM", {{{0, 0, 0, 7, 1, 0, 0, 7, 1, 1, 0, 7, 0, 0, 5, 9}}}, -2030, nullptr},
      // A hole, or the second polygon, open in z.
      {"Z",
       {{{0, 0, 1, 10, 0, 1, 10, 10, 1, 0, 10, 1, 0, 0, 1},
         {2, 2, 1, 2, 8, 1, 8, 8, 1, 8, 2, 1, 2, 2, 3}}},
       -2030,
       nullptr},
      {"Z",
       {{{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1}}, {{5, 5, 2, 6, 5, 2, 6, 6, 2, 5, 5, 4}}},
       -2030,
       nullptr},
      // Open in z and crossing itself: refused as well, not cleaned.
      {"Z", {{{0, 0, 1, 2, 2, 1, 2, 0, 1, 0, 2, 1, 0, 0, 2}}}, -2030, nullptr},
      // Closing in z, also on the grid only (0.0001 is below the z resolution of 0.001).
      {"Z",
       {{{0, 0, 3, 1, 0, 4, 1, 1, 5, 0, 0, 3}}},
       0,
       "POLYGON Z (( 0.0 0.0 3.0, 1.0 0.0 4.0, 1.0 1.0 5.0, 0.0 0.0 3.0))"},
      {"Z",
       {{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0.0001}}},
       0,
       "POLYGON Z (( 0.0 0.0 0.0, 1.0 0.0 0.0, 1.0 1.0 0.0, 0.0 0.0 0.0))"},
      // Measures ending elsewhere than they start are kept as given.
      {"M",
       {{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 5}}},
       0,
       "POLYGON M (( 0.0 0.0 0.0, 1.0 0.0 0.0, 1.0 1.0 0.0, 0.0 0.0 5.0))"},
      {"ZM",
       {{{0, 0, 2, 1, 1, 0, 2, 1, 1, 1, 2, 1, 0, 0, 2, 6}}},
       0,
       "POLYGON ZM (( 0.0 0.0 2.0 1.0, 1.0 0.0 2.0 1.0, 1.0 1.0 2.0 1.0, 0.0 0.0 2.0 6.0))"},
  };
  for (const Case &c : cases) {
    const int per = static_cast<int>(std::strlen(c.dims)) + 2;
    const bool multi = c.polygons.size() > 1;
    // The text.
    std::string text = std::string(multi ? "MULTIPOLYGON " : "POLYGON ") + c.dims + " (";
    for (size_t p = 0; p < c.polygons.size(); ++p) {
      if (p > 0) text += ", ";
      if (multi) text += "(";
      for (size_t r = 0; r < c.polygons[p].size(); ++r) {
        if (r > 0) text += ", ";
        text += "(";
        const std::vector<double> &v = c.polygons[p][r];
        for (size_t k = 0; k < v.size(); ++k) {
          if (k > 0) text += (k % per == 0) ? ", " : " ";
          text += std::to_string(v[k]);
        }
        text += ")";
      }
      if (multi) text += ")";
    }
    text += ")";
    // The binary: ISO codes, little-endian.
    std::vector<uint8_t> wkb;
    auto u32 = [&](uint32_t v) {
      for (int k = 0; k < 4; ++k) wkb.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    const uint32_t dims = per == 4 ? 3000 : (c.dims[0] == 'Z' ? 1000 : 2000);
    auto polygon = [&](const std::vector<std::vector<double>> &rings) {
      wkb.push_back(1);
      u32(3 + dims);
      u32(static_cast<uint32_t>(rings.size()));
      for (const std::vector<double> &v : rings) {
        u32(static_cast<uint32_t>(v.size() / static_cast<size_t>(per)));
        for (double d : v) {
          uint64_t bits;
          std::memcpy(&bits, &d, sizeof bits);
          for (int k = 0; k < 8; ++k) wkb.push_back(static_cast<uint8_t>(bits >> (8 * k)));
        }
      }
    };
    if (multi) {
      wkb.push_back(1);
      u32(6 + dims);
      u32(static_cast<uint32_t>(c.polygons.size()));
    }
    for (const auto &rings : c.polygons) polygon(rings);

    int type = 0;
    EXPECT_EQ(TqShapeFromText(0, text.c_str(), &type, s_), c.status) << text;
    if (c.status == 0 && c.text != nullptr) {
      EXPECT_EQ(Text(s_), c.text) << text;
    }
    int32_t wkb_type = 0;
    EXPECT_EQ(TqShapeFromWkbBounded(wkb.data(), static_cast<uint32_t>(wkb.size()), &wkb_type, t_),
              c.status)
        << "WKB of " << text;
    if (c.status == 0 && c.text != nullptr) {
      EXPECT_EQ(Text(t_), c.text) << "WKB of " << text;
    }
  }
  // An area closed in z but crossing itself is still repaired, with z 0 as the cleaning writes.
  int type = 0;
  ASSERT_EQ(TqShapeFromText(0, "POLYGON Z ((0 0 1, 2 2 1, 2 0 1, 0 2 1, 0 0 1))", &type, s_), 0);
  for (int32_t k = 0; k < s_->num_points; ++k) {
    if (s_->points[k].x >= 0) {
      EXPECT_EQ(s_->z[k], 0);
    }
  }
  // Forms with an srid are not read: the text is a syntax error, the binary an unknown type.
  EXPECT_EQ(TqShapeFromText(0, "SRID=4326;POLYGON Z ((0 0 0, 1 0 0, 1 1 0, 0 0 5))", &type, s_),
            -2046);
  const uint8_t ewkb[] = {1, 3, 0, 0, 0xa0, 0xe6, 0x10, 0, 0, 0, 0, 0, 0};
  int32_t wkb_type = 0;
  EXPECT_EQ(TqShapeFromWkbBounded(ewkb, sizeof ewkb, &wkb_type, t_), TQ_ERR_BAD_ENTITY);
}

}  // namespace

}  // namespace wkt_test

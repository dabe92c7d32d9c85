// WKT spheroid, prime meridian, datum and vertical datum elements: readers, their errors and the
// writers' exact text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_datum_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Reader = qo_struct_t *(*)(const char *, const char *, qo_errext *);
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// The buffer starts as "junk" so that an empty result proves the writer stored a terminator
// itself; a writer that left the buffer alone would give "junk" back. The return code has to be 0
// here even when the expected text is empty, so hidden objects and objects of the wrong type count
// as success, not as errors.
std::string write(Writer fn, const qo_struct_t *o, int32_t flags, const char *auth = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::strcpy(buf, "junk");
  const int32_t rc = fn(o, auth, flags, sizeof buf, buf);
  EXPECT_EQ(rc, 0);
  return buf;
}

// A token set laid out by hand, for token shapes the tokenizer never makes from a text.
struct HandTokens {
  // Each token points into the text array of this same block. With the block on the heap those
  // pointers stay valid when the holder is moved, because only the owning pointer changes hands.
  std::unique_ptr<qo_wkt_tokens> set = std::make_unique<qo_wkt_tokens>();
  HandTokens(std::initializer_list<std::pair<const char *, int32_t>> tokens) {
    // The loop below uses count both as index and as running total, so it has to start from zero.
    std::memset(set.get(), 0, sizeof *set);
    // The texts are packed one after the other, each with its own terminator. "SPHEROID" takes 9
    // bytes, so a following "X" begins at offset 9.
    char *p = set->text;
    for (const auto &[text, depth] : tokens) {
      std::strcpy(p, text);
      set->tokens[set->count].token = p;
      set->tokens[set->count].depth = depth;
      ++set->count;
      p += std::strlen(text) + 1;
    }
  }
};

// This serves as input and as expected output, so it must be spelled exactly as the writer spells
// it, with the ".0" on the whole-numbered axis.
const char kWgs84Spheroid[] = "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]";

TEST(WktDatumTest, SpheroidWrittenWithSixteenDigits) {
  qo_errext err = {};
  Obj s(qo_wkt_spheroid_from_str(kWgs84Spheroid, nullptr, &err));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qo_spheroid_axis(s.get()), 6378137.0);
  // The text carries the inverse flattening and the object gives its reciprocal. Exact comparison
  // works because the test makes the same single division.
  EXPECT_EQ(qo_spheroid_flattening(s.get()), 1.0 / 298.257223563);
  EXPECT_EQ(qo_object_status(s.get()), 2);
  EXPECT_EQ(qo_object_string_type(s.get()), 0x10000);
  // The writer has to show 298.257223563 again although the accessor only gives 1/298.257223563,
  // so no digit noise from the divisions may reach the text.
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0), kWgs84Spheroid);

  // ELLIPSOID is read as a spheroid and written as SPHEROID.
  Obj e(
      qo_wkt_spheroid_from_str("ELLIPSOID[\"Clarke_1866\",6378206.4,294.9786982]", nullptr, &err));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, e.get(), 0),
            "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]");
}

TEST(WktDatumTest, SpheresAndSnapping) {
  qo_errext err = {};
  // Two spellings of a sphere. Zero is taken as no flattening, and 1e12 would give a flattening of
  // 1e-12, which has to come out as exactly 0.0. Both are then written with an inverse of 0.0, and
  // the whole number 6371000 gains its ".0".
  for (const char *text : {"SPHEROID[\"Ball\",6371000.0,0.0]", "SPHEROID[\"Ball\",6371000,1e12]"}) {
    Obj s(qo_wkt_spheroid_from_str(text, nullptr, &err));
    ASSERT_NE(s, nullptr) << text;
    EXPECT_EQ(qo_spheroid_flattening(s.get()), 0.0) << text;
    EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0), "SPHEROID[\"Ball\",6371000.0,0.0]");
  }
  // Close to the table's WGS 84 row: both values snap to it.
  Obj near(
      qo_wkt_spheroid_from_str("SPHEROID[\"WGS_1984\",6378137.001,298.2572235631]", nullptr, &err));
  ASSERT_NE(near, nullptr);
  // The axis was 0.001 m away from the row and the inverse flattening 0.0000000001 away. Exact
  // comparison shows that the row's own values replaced them, so nothing of the input digits is
  // left to write.
  EXPECT_EQ(qo_spheroid_axis(near.get()), 6378137.0);
  EXPECT_EQ(qo_spheroid_flattening(near.get()), 1.0 / 298.257223563);
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, near.get(), 0), kWgs84Spheroid);
  // Off by 0.1 m: both stay as written.
  Obj off(
      qo_wkt_spheroid_from_str("SPHEROID[\"WGS_1984\",6378137.1,298.2572235631]", nullptr, &err));
  ASSERT_NE(off, nullptr);
  // Only the axis differs from the case before. The inverse flattening is just as close to the row
  // as it was there, yet it is kept as well, so the two values are matched as a pair and not one
  // by one.
  EXPECT_EQ(qo_spheroid_axis(off.get()), 6378137.1);
  EXPECT_EQ(qo_spheroid_flattening(off.get()), 1.0 / 298.2572235631);
}

TEST(WktDatumTest, SpheroidInItsOwnUnit) {
  qo_errext err = {};
  Obj s(qo_wkt_spheroid_from_str(
      "SPHEROID[\"Feet\",20925604.47,294.9786982,UNIT[\"Foot_US\",0.3048006096012192]]", nullptr,
      &err));
  ASSERT_NE(s, nullptr);
  // The accessor gives the axis multiplied by the unit's factor: 20925604.47 feet times
  // 0.3048006096012192 is about 6378137 metres. The tolerance leaves room for rounding in that
  // product.
  EXPECT_NEAR(qo_spheroid_axis(s.get()), 20925604.47 * 0.3048006096012192, 1e-6);
  // Written in its own unit, without the UNIT element.
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0),
            "SPHEROID[\"Feet\",20925604.47,294.9786982]");
}

TEST(WktDatumTest, PrimeMeridianConvertedToDegrees) {
  qo_errext err = {};
  Obj pm(qo_wkt_primem_from_str("PRIMEM[\"Paris\",2.5969213,UNIT[\"Grad\",0.01570796326794897]]",
                                nullptr, &err));
  ASSERT_NE(pm, nullptr);
  // One grad is 0.9 degree, so 2.5969213 grad becomes 2.33722917 degrees. Unlike the spheroid
  // above, which is written back in its own unit, the meridian is written in degrees, and the UNIT
  // element is dropped because the number no longer refers to it.
  EXPECT_NEAR(qo_primem_longitude(pm.get()), 2.33722917, 1e-14);
  EXPECT_EQ(write(qo_wkt_primem_to_str, pm.get(), 0), "PRIMEM[\"Paris\",2.33722917]");

  Obj g(qo_wkt_primem_from_str("PRIMEM[\"Greenwich\",0]", nullptr, &err));
  ASSERT_NE(g, nullptr);
  // A meridian read without UNIT still has a unit object, the degree. The factor on the next line
  // is pi/180 at full double precision.
  ASSERT_NE(qo_primem_unit(g.get()), nullptr);
  EXPECT_EQ(qo_angunit_factor(qo_primem_unit(g.get())), 0.017453292519943295);
  EXPECT_EQ(write(qo_wkt_primem_to_str, g.get(), 0), "PRIMEM[\"Greenwich\",0.0]");
}

// Each text has one fault: a value out of range, a missing token, a malformed number, a missing
// child or a child given twice. AUTHORITY and ID count as the same element, so one of each is
// already a duplicate (403), and a TOWGS84 does not stand in for a missing spheroid (442).
TEST(WktDatumTest, ReaderErrors) {
  struct Case {
    Reader fn;
    const char *text;
    int32_t code;
    // This is the object's name once the reader works with it, otherwise the element kind in lower
    // case. A spheroid with too few tokens reports "spheroid" although its name X is in the text,
    // so the token count is tested first.
    const char *routine;
    // Range errors give a sentence with the name and the value in six decimals, such as "X:
    // 0.500000". A malformed number gives the number as written, and the duplicates and missing
    // children give just the name.
    const char *msg;
  } cases[] = {
      {qo_wkt_spheroid_from_str, "SPHEROID[\"X\",6378137.0,0.5]", 421, "X",
       "Flattening inverse in WKT string is not 0 and is < 1: X: 0.500000"},
      {qo_wkt_spheroid_from_str, "SPHEROID[\"X\",-1,298.257223563]", 420, "X",
       "Semimajor axis in WKT string is <= 0: X: -1.000000"},
      {qo_wkt_spheroid_from_str, "SPHEROID[\"X\",6378137.0]", 459, "spheroid",
       "Insufficient tokens in WKT string"},
      {qo_wkt_spheroid_from_str, "SPHEROID[\"X\",6378137.0x,298.257223563]", 475, "X",
       "6378137.0x"},
      {qo_wkt_spheroid_from_str,
       "SPHEROID[\"X\",6378137.0,298.257223563,UNIT[\"Meter\",1.0],UNIT[\"Meter\",1.0]]", 416, "X",
       "X"},
      {qo_wkt_spheroid_from_str,
       "SPHEROID[\"X\",6378137.0,298.257223563,AUTHORITY[\"EPSG\",7030],ID[\"EPSG\",7030]]", 403,
       "X", "X"},
      {qo_wkt_primem_from_str, "PRIMEM[\"X\",200]", 419, "X",
       "Longitude in WKT string is < -180 or > 180: X: 200.000000"},
      // The range is that of the number as written: 190 grad is 171 degrees.
      {qo_wkt_primem_from_str, "PRIMEM[\"X\",190,UNIT[\"Grad\",0.01570796326794897]]", 419, "X",
       "Longitude in WKT string is < -180 or > 180: X: 190.000000"},
      {qo_wkt_primem_from_str, "PRIMEM[\"X\"]", 459, "primem", "Insufficient tokens in WKT string"},
      {qo_wkt_primem_from_str, "PRIMEM[\"X\",east]", 475, "X", "east"},
      {qo_wkt_primem_from_str,
       "PRIMEM[\"X\",0,UNIT[\"Degree\",0.0174532925199433],UNIT[\"Degree\",0.0174532925199433]]",
       416, "X", "X"},
      {qo_wkt_primem_from_str, "PRIMEM[\"X\",0,DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470, "X", "X"},
      {qo_wkt_datum_from_str, "DATUM[\"D\"]", 442, "D", "D"},
      {qo_wkt_datum_from_str, "DATUM[\"D\",TOWGS84[0,0,0,0,0,0,0]]", 442, "D", "D"},
      {qo_wkt_datum_from_str,
       "DATUM[\"D\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
       "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]",
       415, "D", "D"},
      // A spheroid child that fails gives its own message.
      {qo_wkt_datum_from_str, "DATUM[\"D\",SPHEROID[\"S\",6378137.0,0.5]]", 421, "S",
       "Flattening inverse in WKT string is not 0 and is < 1: S: 0.500000"},
  };
  for (const Case &c : cases) {
    // A fresh record for each case keeps the code or text of one failure from satisfying the
    // checks of the next.
    qo_errext err = {};
    EXPECT_EQ(c.fn(c.text, nullptr, &err), nullptr) << c.text;
    EXPECT_EQ(err.severity, 4) << c.text;
    EXPECT_EQ(err.category, 16) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.routine, c.routine) << c.text;
    EXPECT_STREQ(err.text, c.msg) << c.text;
    // Without an error record the read fails all the same.
    EXPECT_EQ(c.fn(c.text, nullptr, nullptr), nullptr) << c.text;
  }
}

TEST(WktDatumTest, ConstructorRefusesWhatTheReaderPasses) {
  // 100 radians passes the reader's range test but not the constructor's.
  qo_errext err = {};
  // As written, 100 lies between -180 and 180, so the reader lets it through. In degrees it is
  // about 5729.6, which the constructor turns down.
  EXPECT_EQ(qo_wkt_primem_from_str("PRIMEM[\"X\",100,UNIT[\"Radian\",1.0]]", nullptr, &err),
            nullptr);
  // The reader's own range error would be 419; this code shows that the refusal came from the
  // constructor.
  EXPECT_EQ(err.code, 301);
}

TEST(WktDatumTest, TokenShapesTheTokenizerNeverMakes) {
  struct Case {
    // The second number of each pair is the nesting depth. In the failing value cases tokens of
    // depth 2 stand where a plain value of depth 1 is due: in the axis (451), in the inverse
    // flattening (452) and in the longitude (449).
    HandTokens tokens;
    qo_struct_t *(*fn)(const qo_wkt_tokens *, const char *, int32_t, int32_t *, qo_errext *);
    // The token at which the reader starts. The set for code 462 has two tokens, so index 2 is the
    // first one outside it, and the message repeats that index.
    int32_t index;
    int32_t code;
    const char *routine;
    const char *msg;
    // The index just past the element, which is set even when the read fails: 5 for a set of five
    // tokens. It is also set before the keyword is tested, as the PRIMEM handed to the datum
    // reader shows. Only the index outside the set leaves it alone.
    int32_t end;
  } cases[] = {
      {{{"SPHEROID", 0}, {"X", 1}, {"A", 2}, {"1", 2}, {"298", 1}},
       qo_wkt_spheroid_from_tokens,
       0,
       451,
       "X",
       "X",
       5},
      {{{"SPHEROID", 0}, {"X", 1}, {"6378137", 1}, {"A", 2}, {"1", 2}},
       qo_wkt_spheroid_from_tokens,
       0,
       452,
       "X",
       "X",
       5},
      {{{"PRIMEM", 0}, {"X", 1}, {"A", 2}, {"1", 2}},
       qo_wkt_primem_from_tokens,
       0,
       449,
       "X",
       "X",
       4},
      {{{"DATUM", 0}, {"D", 1}}, qo_wkt_datum_from_tokens, 2, 462, "datum", "2", -7},
      {{{"PRIMEM", 0}, {"X", 1}, {"0", 1}}, qo_wkt_datum_from_tokens, 0, 466, "datum", "datum", 3},
  };
  for (Case &c : cases) {
    qo_errext err = {};
    // A value no reader would store, so that finding it again means the end was never written.
    int32_t end = -7;
    EXPECT_EQ(c.fn(c.tokens.set.get(), nullptr, c.index, &end, &err), nullptr) << c.code;
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, c.routine) << c.code;
    EXPECT_STREQ(err.text, c.msg) << c.code;
    EXPECT_EQ(end, c.end) << c.code;
  }
}

TEST(WktDatumTest, DatumIgnoresTowgs84AndUnknownChildren) {
  qo_errext err = {};
  // TOWGS84 stands in front of the spheroid, so the reader has to step over a whole child with its
  // seven numbers before it finds the part it needs. Neither that child nor EXTRA is kept for
  // writing.
  Obj d(qo_wkt_datum_from_str(
      "DATUM[\"D_WGS_1984\",TOWGS84[0,0,0,0,0,0,0],SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
      "EXTRA[\"x\",1]]",
      nullptr, &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]");
}

TEST(WktDatumTest, AuthoritiesAndDisplayNamesByFlags) {
  qo_errext err = {};
  Obj d(qo_wkt_datum_from_str(
      "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,AUTHORITY[\"EPSG\",7030]"
      ",DISPNAME[\"WGS 84 ellipsoid\"]],AUTHORITY[\"EPSG\",6326],DISPNAME[\"World datum\"]]",
      nullptr, &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]");
  // The low bits choose which authorities appear. With 1 only the outermost element shows its own,
  // so the spheroid's 7030 is missing.
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 1),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
            "AUTHORITY[\"EPSG\",6326]]");
  // With 2 each level that has an authority shows it.
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 2),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
            "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]]");
  // The low two bits are one choice and not two switches: 3 is not 1 and 2 together but writes no
  // authority, the same text as 0.
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 3),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]");
  // 0x10 adds the display name of the outermost element only. It is written in front of AUTHORITY
  // although the input had them the other way round, so the order is the writer's and not the
  // reader's.
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0x10 | 1),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
            "DISPNAME[\"World datum\"],AUTHORITY[\"EPSG\",6326]]");
  // 0x20 adds the display names at both levels. The low bits are 0 here, so no authority comes
  // with them.
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0x20),
            "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
            "DISPNAME[\"WGS 84 ellipsoid\"]],DISPNAME[\"World datum\"]]");
}

TEST(WktDatumTest, SynonymsAndOriginalNames) {
  qo_errext err = {};
  // A synonym of an authority: the canonical name is stored, the name as written kept.
  Obj s(qo_wkt_spheroid_from_str("SPHEROID[\"Airy Modified 1849\",6377340.189,299.3249646]", "EPSG",
                                 &err));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(qo_header_get_name(qo_header_get(s.get())), "Airy_Modified");
  EXPECT_STREQ(qo_header_get_orig_name(qo_header_get(s.get())), "Airy Modified 1849");
  // By default the writer prefers the name as read, so the text matches its source; 0x80 selects
  // the canonical name instead. Naming the authority along with 0x80 changes nothing for this
  // spheroid.
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0),
            "SPHEROID[\"Airy Modified 1849\",6377340.189,299.3249646]");
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0x80),
            "SPHEROID[\"Airy_Modified\",6377340.189,299.3249646]");
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, s.get(), 0x80, "EPSG"),
            "SPHEROID[\"Airy_Modified\",6377340.189,299.3249646]");
  // A row that keeps no original name.
  Obj d(qo_wkt_datum_from_str("DATUM[\"D_K0_1949\",SPHEROID[\"International_1924\",6378388,297]]",
                              nullptr, &err));
  ASSERT_NE(d, nullptr);
  // The name is replaced although no authority was given. The original name is then an empty
  // string and not a null pointer, which the string comparison would reject.
  EXPECT_STREQ(qo_header_get_name(qo_header_get(d.get())), "D_Kerguelen_Island_1949");
  EXPECT_STREQ(qo_header_get_orig_name(qo_header_get(d.get())), "");
}

TEST(WktDatumTest, HiddenObjectsAndParts) {
  qo_errext err = {};
  Obj d(
      qo_wkt_datum_from_str("DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]]", nullptr, &err));
  ASSERT_NE(d, nullptr);
  // The accessor hands out the datum's own spheroid and not a copy, so the mark set here shows in
  // the datum's text.
  qo_object_hidden_set(qo_datum_spheroid(d.get()), 1);
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0), "DATUM[\"D\"]");
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0x4000),
            "DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563,AUTOGENERATED[]]]");
  qo_object_hidden_set(d.get(), 1);
  EXPECT_EQ(write(qo_wkt_datum_to_str, d.get(), 0), "");
  // A writer given an object of another type writes nothing.
  EXPECT_EQ(write(qo_wkt_spheroid_to_str, d.get(), 0), "");
  EXPECT_EQ(write(qo_wkt_primem_to_str, d.get(), 0), "");
}

TEST(WktDatumTest, WriterMeasuresAndNeverOverruns) {
  qo_errext err = {};
  Obj d(qo_wkt_datum_from_str(
      "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]", nullptr, &err));
  ASSERT_NE(d, nullptr);
  const std::string full = write(qo_wkt_datum_to_str, d.get(), 0);
  const int32_t len = static_cast<int32_t>(full.size());
  // The sizes close in on the limit. The text has 64 characters and needs 65 bytes with its
  // terminator, so a size of 64 must fail and 65 must succeed.
  for (int32_t size : {1, 10, len - 1, len, len + 1, len + 2}) {
    // Sixteen guard bytes follow the size given to the writer; any write past that size would
    // change them.
    std::string buf(static_cast<size_t>(size) + 16, '#');
    const int32_t rc = qo_wkt_datum_to_str(d.get(), nullptr, 0, size, buf.data());
    if (size > len) {
      EXPECT_EQ(rc, 0);
      EXPECT_STREQ(buf.c_str(), full.c_str());
    } else {
      // On failure the return value is the length needed without the terminator, so a caller has
      // to provide one byte more than it says. The buffer is left as an empty string, never as a
      // cut-off element.
      EXPECT_EQ(rc, len) << size;
      EXPECT_EQ(buf[0], '\0') << size;
    }
    EXPECT_EQ(buf.substr(static_cast<size_t>(size)), std::string(16, '#')) << size;
  }
}

TEST(WktDatumTest, ReadWriteReadThroughTheEntryPoints) {
  qo_errext err = {};
  for (const char *text :
       {"SPHEROID[\"GRS_1980\",6378137.0,298.257222101]", "PRIMEM[\"Ferro\",-17.66666666666667]",
        "DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]]"}) {
    // Type 0 lets the entry point find the kind from the keyword; the second read below asks for
    // the type the first one found. The inputs are spelled as the writer spells them, so text and
    // object can both be compared.
    Obj a(qo_wkt_str_to_object(0, text, nullptr, &err));
    ASSERT_NE(a, nullptr) << text;
    char buf[QO_WKT_TEXT_SIZE];
    ASSERT_EQ(qo_wkt_object_to_str(a.get(), nullptr, 0, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, text);
    Obj b(qo_wkt_str_to_object(qo_object_type(a.get()), buf, nullptr, &err));
    ASSERT_NE(b, nullptr) << text;
    EXPECT_TRUE(qo_object_eq(a.get(), b.get())) << text;
  }
}

TEST(WktDatumTest, VerticalDatum) {
  qo_errext err = {};
  // A datum type number and unknown elements are passed over.
  for (const char *text : {"VERT_DATUM[\"Mean_Sea_Level\",2005]", "VDATUM[\"Mean_Sea_Level\"]",
                           "VertDatum[\"Mean_Sea_Level\",2005,EXTRA[1,2]]"}) {
    Obj v(qo_wkt_vdatum_from_str(text, nullptr, &err));
    ASSERT_NE(v, nullptr) << text;
    EXPECT_EQ(qo_object_type(v.get()), QO_TYPE_VDATUM);
    EXPECT_EQ(qo_object_status(v.get()), 2);
    EXPECT_EQ(qo_object_string_type(v.get()), 0x10000);
    // All three keywords are read, but the writer knows one spelling, and the type number 2005 is
    // not written back.
    EXPECT_EQ(write(qo_wkt_vdatum_to_str, v.get(), 0), "VDATUM[\"Mean_Sea_Level\"]") << text;
  }
  Obj a(qo_wkt_str_to_object(0, "VDATUM[\"NAVD_1988\",AUTHORITY[\"EPSG\",5103]]", nullptr, &err));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(write(qo_wkt_vdatum_to_str, a.get(), 1),
            "VDATUM[\"NAVD_1988\",AUTHORITY[\"EPSG\",5103]]");
  EXPECT_EQ(write(qo_wkt_vdatum_to_str, a.get(), 0), "VDATUM[\"NAVD_1988\"]");

  // The constructor reports an empty name and still makes the vertical datum.
  Obj empty(qo_wkt_vdatum_from_str("VDATUM[\"\",2005]", nullptr, &err));
  ASSERT_NE(empty, nullptr);
  // A code in the record therefore does not prove that the read failed; the returned pointer
  // decides.
  EXPECT_EQ(err.code, 321);
  EXPECT_EQ(write(qo_wkt_vdatum_to_str, empty.get(), 0), "VDATUM[\"\"]");

  // The record still holds 321 from the empty name, so the 470 checked below must have been stored
  // by this call.
  EXPECT_EQ(qo_wkt_vdatum_from_str("VDATUM[\"V\",DISPNAME[\"a\"],DISPNAME[\"b\"]]", nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 470);
  EXPECT_STREQ(err.routine, "V");
  EXPECT_EQ(
      qo_wkt_vdatum_from_str("VDATUM[\"V\",DISPNAME[\"a\"],DISPNAME[\"b\"]]", nullptr, nullptr),
      nullptr);
  // Brackets without any name are a failure, unlike the empty quoted name above, which counts as a
  // token.
  EXPECT_EQ(qo_wkt_vdatum_from_str("VDATUM[]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 459);
  EXPECT_STREQ(err.routine, "vdatum");
  // A horizontal datum is no vertical datum, for the reader and for the writer.
  Obj d(
      qo_wkt_datum_from_str("DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]]", nullptr, &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(write(qo_wkt_vdatum_to_str, d.get(), 0), "");
  EXPECT_EQ(write(qo_wkt_datum_to_str, a.get(), 0), "");
}

}  // namespace

}  // namespace wkt_datum_test

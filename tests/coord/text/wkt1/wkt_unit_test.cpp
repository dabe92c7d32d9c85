// WKT unit elements: readers snapping to the standard tables, their errors, and the writers' text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_unit_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The writers under test share one signature, so this helper takes them as a function pointer. The
// buffer starts unset and the return converts it as a C string, so the writer must terminate it
// even when it writes nothing. A too-small buffer and a refused object both leave an empty text;
// only the return code, passed out through rc, tells them apart.
std::string write(int32_t (*fn)(const qo_struct_t *, const char *, int32_t, int32_t, char *),
                  const qo_struct_t *o, int32_t flags, int32_t *rc = nullptr) {
  char buf[QO_WKT_LARGE_PART_SIZE];
  const int32_t r = fn(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// The expectations compare doubles exactly. The text carries fifteen significant digits, while the
// expected factor is the nearest double to pi/180, so a plain parse would miss it in the last
// place and fail the check.
TEST(WktUnitTest, AngularReaderSnapsToTable) {
  qo_errext err;
  Obj u(qo_wkt_angunit_from_str("UNIT[\"Degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(qo_object_type(u.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_angunit_factor(u.get()), 0.017453292519943295);
  EXPECT_EQ(qo_object_status(u.get()), 2);
  EXPECT_EQ(qo_object_string_type(u.get()), 0x10000);

  // This factor is 1e-10 above the first one, a relative difference of about 6e-9. That is too far
  // to count as the standard degree, so the value must stay as written although the name still
  // matches.
  Obj off(qo_wkt_angunit_from_str("UNIT[\"Degree\",0.0174532926199433]", nullptr, &err));
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(qo_angunit_factor(off.get()), 0.0174532926199433);

  // The angular reader keeps the kind whatever the name.
  Obj meter(qo_wkt_angunit_from_str("UNIT[\"Meter\",1.0]", nullptr, &err));
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(qo_object_type(meter.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_angunit_factor(meter.get()), 1.0);
}

// With the bare UNIT keyword the kind comes from the content: Degree gives an angular unit, Meter
// a linear one, and an unknown name stays a generic unit with its factor untouched. A specific
// keyword such as ANGUNIT is accepted by the same reader.
TEST(WktUnitTest, UntypedReaderLetsNameAndFactorDecide) {
  qo_errext err;
  Obj deg(qo_wkt_unit_from_str("UNIT[\"Degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(deg, nullptr);
  EXPECT_EQ(qo_object_type(deg.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_angunit_factor(deg.get()), 0.017453292519943295);
  Obj m(qo_wkt_unit_from_str("UNIT[\"Meter\",1.0]", nullptr, &err));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qo_object_type(m.get()), QO_TYPE_LINUNIT);
  Obj other(qo_wkt_unit_from_str("UNIT[\"Zorkmid\",2.5]", nullptr, &err));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(qo_object_type(other.get()), QO_TYPE_UNIT);
  EXPECT_EQ(qo_unit_factor(other.get()), 2.5);
  Obj inner(qo_wkt_unit_from_str("ANGUNIT[\"Degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(qo_object_type(inner.get()), QO_TYPE_ANGUNIT);
}

TEST(WktUnitTest, ReaderErrors) {
  // One row holds a reader, its input and the expected error record. A null routine or msg means
  // that the field is not compared.
  struct Case {
    qo_struct_t *(*fn)(const char *, const char *, qo_errext *);
    const char *text;
    int32_t code;
    // In these rows the routine is the reader's lower-case kind when the element is refused as a
    // whole, as for a missing factor or a wrong keyword, and the unit's own name when the fault
    // lies in its contents.
    const char *routine;
    // The text depends on the code. For 475 it is the token found where a number was due, and
    // "0.3048ft" shows that a numeric prefix is not enough. For 466 it is the kind expected: the
    // scale reader refuses plain UNIT, which the angular and linear readers accept. For 403 and
    // 470, a repeated child, it is the unit's name.
    const char *msg;
  } cases[] = {
      {qo_wkt_angunit_from_str, "UNIT[\"Degree\"]", 459, "angunit",
       "Insufficient tokens in WKT string"},
      {qo_wkt_angunit_from_str, "UNIT[\"Degree\",AUTHORITY[\"EPSG\",9102]]", 475, "Degree",
       "AUTHORITY"},
      {qo_wkt_linunit_from_str, "UNIT[\"Foot\",0]", 422, "Foot",
       "Unit factor in WKT string is <= 0: Foot: 0.000000"},
      {qo_wkt_linunit_from_str, "UNIT[\"Foot\",-0.3048]", 422, "Foot",
       "Unit factor in WKT string is <= 0: Foot: -0.304800"},
      {qo_wkt_linunit_from_str, "UNIT[\"Foot\",\"0.3048ft\"]", 475, "Foot", "0.3048ft"},
      {qo_wkt_scaleunit_from_str, "UNIT[\"Unity\",1.0]", 466, "scaleunit", "scaleunit"},
      {qo_wkt_angunit_from_str, "PRIMEM[\"x\",0.0]", 466, "angunit", "angunit"},
      {qo_wkt_angunit_from_str,
       "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102],AUTHORITY[\"EPSG\",1]]", 403,
       "Degree", "Degree"},
      {qo_wkt_angunit_from_str,
       "UNIT[\"Degree\",0.0174532925199433,DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470, "Degree",
       "Degree"},
      {qo_wkt_angunit_from_str, "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",0]]", 311,
       nullptr, nullptr},
      {qo_wkt_linunit_from_str, "UNIT[\"Foot\",\"0.3048\"x]", 458, "linunit",
       "Expecting ',' or '[' in WKT string"},
  };
  for (const Case &c : cases) {
    qo_errext err;
    // Clearing the record for each row makes sure that the severity, code and texts checked below
    // come from this read.
    qo_err_clear(&err);
    Obj u(c.fn(c.text, nullptr, &err));
    EXPECT_EQ(u, nullptr) << c.text;
    EXPECT_EQ(err.severity, 4) << c.text;
    // The row with code 311, an authority code of zero, is exempt from the category check; its
    // null routine and msg skip the text checks as well.
    if (c.code != 311) {
      EXPECT_EQ(err.category, 16) << c.text;
    }
    EXPECT_EQ(err.code, c.code) << c.text;
    if (c.routine != nullptr) {
      EXPECT_STREQ(err.routine, c.routine) << c.text;
    }
    if (c.msg != nullptr) {
      EXPECT_STREQ(err.text, c.msg) << c.text;
    }
  }
}

// A caller may pass no error record. The failure paths, from a repeated child to a non-numeric or
// negative factor, must then give null without writing through the pointer, and so must null and
// empty text.
TEST(WktUnitTest, FailuresWithoutErrorRecordStillGiveNull) {
  EXPECT_EQ(
      qo_wkt_angunit_from_str(
          "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102],AUTHORITY[\"EPSG\",1]]",
          nullptr, nullptr),
      nullptr);
  EXPECT_EQ(qo_wkt_scaleunit_from_str("SCALEUNIT[\"Unity\",x]", nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_wkt_unit_from_str("UNIT[\"Unity\",-1]", nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_wkt_angunit_from_str(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_wkt_angunit_from_str("", nullptr, nullptr), nullptr);
}

// The input has four quoted texts, an unknown child and the identity children in reverse of the
// written order. The abbreviation comes from the fourth text, "deg"; "dg" and OTHER are dropped,
// and DISPNAME is written before AUTHORITY.
TEST(WktUnitTest, DisplayTextsAndIdentityChildren) {
  qo_errext err;
  Obj u(qo_wkt_angunit_from_str(
      "UNIT[\"Degree\",0.0174532925199433,\"degree\",\"degrees\",\"dg\",\"deg\","
      "OTHER[1,2],AUTHORITY[\"EPSG\",9102],DISPNAME[\"Grad\"]]",
      nullptr, &err));
  ASSERT_NE(u, nullptr) << err.text;
  char text[QO_UNIT_DISPLAY_UTF8_SIZE];
  EXPECT_STREQ(qo_angunit_display(u.get(), text), "degree");
  EXPECT_STREQ(qo_angunit_plural(u.get(), text), "degrees");
  EXPECT_STREQ(qo_angunit_abbr(u.get(), text), "deg");
  // 0x51 is 0x40 + 0x10 + 0x01, which brings out the three display texts, DISPNAME and AUTHORITY
  // in turn. The bits are not independent switches: 1 writes the authority but 3 does not, and
  // 0x30 leaves DISPNAME out although it contains 0x10.
  EXPECT_EQ(write(qo_wkt_angunit_to_str, u.get(), 0x51),
            "UNIT[\"Degree\",0.0174532925199433,\"degree\",\"degrees\",\"deg\","
            "DISPNAME[\"Grad\"],AUTHORITY[\"EPSG\",9102]]");
  EXPECT_EQ(write(qo_wkt_angunit_to_str, u.get(), 1),
            "UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102]]");
  EXPECT_EQ(write(qo_wkt_angunit_to_str, u.get(), 3), "UNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(write(qo_wkt_angunit_to_str, u.get(), 0x30), "UNIT[\"Degree\",0.0174532925199433]");
}

TEST(WktUnitTest, WriterTextsOfEachKind) {
  Obj lin(qo_linunit_new("Foot", 0.3048));
  Obj scale(qo_scaleunit_new("Parts per million", 1e-6));
  Obj area(qo_areaunit_new("Hectare", 10000.0));
  Obj any(qo_unit_new("Zorkmid", 2.5));
  Obj ang(qo_angunit_new("Degree", 0.017453292519943295));
  EXPECT_EQ(write(qo_wkt_linunit_to_str, lin.get(), 0), "UNIT[\"Foot\",0.3048]");
  // The unit has no display texts, yet 0x40 still writes three empty strings, so the positions
  // stay fixed for a reader.
  EXPECT_EQ(write(qo_wkt_linunit_to_str, lin.get(), 0x40), "UNIT[\"Foot\",0.3048,\"\",\"\",\"\"]");
  EXPECT_EQ(write(qo_wkt_scaleunit_to_str, scale.get(), 0),
            "SCALEUNIT[\"Parts per million\",0.000001]");
  // Whole factors are written with a trailing ".0", and small ones such as 1e-6 in plain decimals
  // instead of an exponent.
  EXPECT_EQ(write(qo_wkt_areaunit_to_str, area.get(), 0), "AREAUNIT[\"Hectare\",10000.0]");
  EXPECT_EQ(write(qo_wkt_unit_to_str, any.get(), 0), "UNIT[\"Zorkmid\",2.5]");
  EXPECT_EQ(write(qo_wkt_unit_to_str, ang.get(), 0), "UNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(write(qo_wkt_unit_to_str, scale.get(), 0), "SCALEUNIT[\"Parts per million\",0.000001]");
  // The generic writer passes angular and scale units on under their own keywords but does not
  // cover area units. An object of a kind the writer does not handle is no error: the text is
  // empty and the code is 0.
  int32_t rc = 7;
  EXPECT_EQ(write(qo_wkt_unit_to_str, area.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt_angunit_to_str, lin.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

TEST(WktUnitTest, HiddenUnitOnlyUnderFlag) {
  Obj lin(qo_linunit_new("Foot", 0.3048));
  qo_object_hidden_set(lin.get(), 1);
  int32_t rc = 7;
  EXPECT_EQ(write(qo_wkt_linunit_to_str, lin.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  const std::string text = write(qo_wkt_linunit_to_str, lin.get(), 0x4000);
  EXPECT_EQ(text, "UNIT[\"Foot\",0.3048,AUTOGENERATED[]]");
  // Read back, the mark is no display text.
  Obj back(qo_wkt_linunit_from_str(text.c_str(), nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  char buf[QO_UNIT_DISPLAY_UTF8_SIZE];
  EXPECT_STREQ(qo_linunit_display(back.get(), buf), "");
}

TEST(WktUnitTest, MeasuringRule) {
  Obj lin(qo_linunit_new("Foot", 0.3048));
  const std::string full = "UNIT[\"Foot\",0.3048]";
  // L leaves out the terminator. Here it is 19, so the smallest buffer that works has 20 bytes.
  const int32_t L = static_cast<int32_t>(full.size());
  char buf[64];
  EXPECT_EQ(qo_wkt_linunit_to_str(lin.get(), nullptr, 0, L + 1, buf), 0);
  EXPECT_EQ(full, buf);
  // Size 19 is the boundary case: the text fits but its terminator does not. The smaller sizes
  // must report the same 19, so a caller can measure with a short buffer, allocate the result plus
  // one and call again.
  for (int32_t size : {L, L - 1, 5, 1}) {
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(qo_wkt_linunit_to_str(lin.get(), nullptr, 0, size, buf), L);
    EXPECT_EQ(buf[0], '\0');
    // Bytes from size onwards belong to the caller and must keep their fill. Those between the
    // first byte and size are left unchecked.
    for (int32_t i = size; i < static_cast<int32_t>(sizeof buf); ++i) ASSERT_EQ(buf[i], 'x');
  }
}

// The source text is not compared with the output, because the 0x40 part of 0x52 adds empty
// display texts to units that have none. What must hold is that the second object equals the first
// and that writing it gives the same text again.
TEST(WktUnitTest, ReadWriteReadRoundTrips) {
  const char *texts[] = {
      ("UNIT[\"Degree\",0.0174532925199433,\"degree\",\"degrees\",\"deg\",DISPNAME[\"Grad\"],"
       "AUTHORITY[\"EPSG\",9102]]"),
      "UNIT[\"Foot\",0.3048]",
      "SCALEUNIT[\"Unity\",1.0]",
      "AREAUNIT[\"Hectare\",10000.0]",
      "UNIT[\"Zorkmid\",2.5]",
  };
  for (const char *t : texts) {
    qo_errext err;
    // Type 0 leaves the choice of reader to the text itself.
    Obj a(qo_wkt_str_to_object(0, t, nullptr, &err));
    ASSERT_NE(a, nullptr) << t << ": " << err.text;
    char buf[QO_WKT_LARGE_PART_SIZE];
    ASSERT_EQ(qo_wkt_object_to_str(a.get(), nullptr, 0x52, sizeof buf, buf), 0) << t;
    Obj b(qo_wkt_str_to_object(0, buf, nullptr, &err));
    ASSERT_NE(b, nullptr) << buf;
    EXPECT_EQ(qo_object_type(a.get()), qo_object_type(b.get())) << t;
    EXPECT_TRUE(qo_object_eq(a.get(), b.get())) << t;
    char again[QO_WKT_LARGE_PART_SIZE];
    ASSERT_EQ(qo_wkt_object_to_str(b.get(), nullptr, 0x52, sizeof again, again), 0);
    EXPECT_STREQ(buf, again);
  }
}

}  // namespace

}  // namespace wkt_unit_test

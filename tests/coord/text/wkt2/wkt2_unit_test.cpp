// WKT2 unit elements: the typed and untyped readers, snapping to the standard tables, DISPLAY and
// identifiers, their messages, and the writers' exact text and length rule.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_unit_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

constexpr double kDegree = 0.017453292519943295;

std::string write(Writer fn, const qo_struct_t *o, int32_t flags, int32_t *rc = nullptr,
                  const char *auth = nullptr) {
  char buf[QO_WKT_LARGE_PART_SIZE];
  std::memset(buf, 'z', sizeof buf);
  const int32_t r = fn(o, auth, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

std::string orig_name(const qo_struct_t *o) {
  const char *n = qo_header_get_orig_name(qo_header_get(o));
  return n != nullptr ? n : "";
}

std::string stored_name(const qo_struct_t *o) {
  const char *n = qo_header_get_name(qo_header_get(o));
  return n != nullptr ? n : "";
}

TEST(Wkt2UnitTest, TypedReadersSnapToTheirTableOnly) {
  qo_errext err;
  Obj deg(qo_wkt2_angunit_from_str("ANGLEUNIT[\"Degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(deg, nullptr);
  EXPECT_EQ(qo_object_type(deg.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_angunit_factor(deg.get()), kDegree);
  EXPECT_EQ(qo_object_status(deg.get()), 2);
  EXPECT_EQ(qo_object_string_type(deg.get()), 0x100000);
  EXPECT_EQ(orig_name(deg.get()), "");

  // Off by 1e-10: kept as written.
  Obj off(qo_wkt2_angunit_from_str("ANGLEUNIT[\"Degree\",0.0174532926199433]", nullptr, &err));
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(qo_angunit_factor(off.get()), 0.0174532926199433);

  // A LENGTHUNIT named degree stays linear with its factor: the linear table has no such row.
  Obj lin(qo_wkt2_linunit_from_str("LENGTHUNIT[\"degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(lin, nullptr);
  EXPECT_EQ(qo_object_type(lin.get()), QO_TYPE_LINUNIT);
  EXPECT_EQ(qo_linunit_factor(lin.get()), 0.0174532925199433);

  // A scale unit keeps its factor as read.
  Obj ppm(qo_wkt2_scaleunit_from_str("SCALEUNIT[\"parts per million\",1E-06]", nullptr, &err));
  ASSERT_NE(ppm, nullptr);
  EXPECT_EQ(qo_object_type(ppm.get()), QO_TYPE_SCALEUNIT);
  EXPECT_EQ(qo_scaleunit_factor(ppm.get()), 1e-6);
}

TEST(Wkt2UnitTest, SynonymNameKeepsTheWrittenNameAsOriginal) {
  qo_errext err;
  Obj m(qo_wkt2_linunit_from_str("LENGTHUNIT[\"metre\",1]", nullptr, &err));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(stored_name(m.get()), "Meter");
  EXPECT_EQ(orig_name(m.get()), "metre");
  // Written back without an authority name: the name as it was read.
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, m.get(), 0), "LENGTHUNIT[\"metre\",1.0]");
  // Flag 0x80: the stored name.
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, m.get(), 0x80), "LENGTHUNIT[\"Meter\",1.0]");
}

TEST(Wkt2UnitTest, UntypedUnitTakesTheKindOfTheStandardUnit) {
  struct Case {
    const char *text;
    int32_t type;
    double factor;
  };
  const Case cases[] = {
      {"UNIT[\"Meter\",1]", QO_TYPE_LINUNIT, 1.0},
      {"UNIT[\"Degree\",0.0174532925199433]", QO_TYPE_ANGUNIT, kDegree},
      {"UNIT[\"degree\",0.0174532925199433]", QO_TYPE_ANGUNIT, kDegree},
      // Radian (angular) and Meter (linear) both have factor 1; the name decides.
      {"UNIT[\"Radian\",1]", QO_TYPE_ANGUNIT, 1.0},
      {"UNIT[\"Zorkmid\",2.5]", QO_TYPE_UNIT, 2.5},
      // A standard name with another factor matches no row.
      {"UNIT[\"Meter\",2]", QO_TYPE_UNIT, 2.0},
      // The synonym tables name the unit first.
      {"UNIT[\"metre\",1]", QO_TYPE_LINUNIT, 1.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj u(qo_wkt2_unit_from_str(c.text, nullptr, &err));
    ASSERT_NE(u, nullptr) << err.text;
    EXPECT_EQ(qo_object_type(u.get()), c.type);
    EXPECT_EQ(qo_unit_factor(u.get()), c.factor);
    EXPECT_EQ(qo_object_string_type(u.get()), 0x100000);
  }
  // The untyped reader hands typed keywords to their own readers: no table decides then.
  qo_errext err;
  Obj a(qo_wkt2_unit_from_str("ANGLEUNIT[\"Meter\",1]", nullptr, &err));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(qo_object_type(a.get()), QO_TYPE_ANGUNIT);
  Obj l(qo_wkt2_unit_from_str("LengthUnit[\"Degree\",0.0174532925199433]", nullptr, &err));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(qo_object_type(l.get()), QO_TYPE_LINUNIT);
  Obj s(qo_wkt2_unit_from_str("SCALEUNIT[\"Meter\",1]", nullptr, &err));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qo_object_type(s.get()), QO_TYPE_SCALEUNIT);
}

TEST(Wkt2UnitTest, AngularReaderFindsUnitInsideLengthUnit) {
  // The angular list's second keyword "unit" is found inside LENGTHUNIT.
  qo_errext err;
  Obj u(qo_wkt2_angunit_from_str("LENGTHUNIT[\"metre\",1]", nullptr, &err));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(qo_object_type(u.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_angunit_factor(u.get()), 1.0);
}

struct Bad {
  const char *text;
  qo_struct_t *(*reader)(const char *, const char *, qo_errext *);
  int32_t code;
  const char *routine;
  const char *msg;
};

TEST(Wkt2UnitTest, MalformedElements) {
  const Bad cases[] = {
      {"ANGLEUNIT[\"Degree\"]", qo_wkt2_angunit_from_str, 459, "angleunit",
       "Insufficient tokens in WKT string"},
      {"LENGTHUNIT[]", qo_wkt2_linunit_from_str, 459, "lengthunit",
       "Insufficient tokens in WKT string"},
      {"ANGLEUNIT[NAME[\"degree\"],0.0174532925199433]", qo_wkt2_angunit_from_str, 455, "NAME",
       "NAME"},
      {"ANGLEUNIT[\"d\",X[1]]", qo_wkt2_angunit_from_str, 475, "d", "X"},
      {"LENGTHUNIT[\"m\",0]", qo_wkt2_linunit_from_str, 422, "m",
       "Unit factor in WKT string is <= 0: m: 0.000000"},
      {"LENGTHUNIT[\"m\",-1]", qo_wkt2_linunit_from_str, 422, "m",
       "Unit factor in WKT string is <= 0: m: -1.000000"},
      {"LENGTHUNIT[\"m\",1m]", qo_wkt2_linunit_from_str, 475, "m", "1m"},
      // An empty factor text: the message record shows the code's own text then.
      {"LENGTHUNIT[\"m\",\"\",X]", qo_wkt2_linunit_from_str, 475, "m", "Invalid numeric string"},
      // An empty value right before a closing bracket is no token.
      {"LENGTHUNIT[\"m\",\"\"]", qo_wkt2_linunit_from_str, 459, "lengthunit",
       "Insufficient tokens in WKT string"},
      {"SCALEUNIT[\"s\",abc]", qo_wkt2_scaleunit_from_str, 475, "s", "abc"},
      {"SCALEUNIT[\"s\",0]", qo_wkt2_scaleunit_from_str, 422, "s",
       "Unit factor in WKT string is <= 0: s: 0.000000"},
      {"UNIT[\"u\",x]", qo_wkt2_unit_from_str, 475, "u", "x"},
      {"UNIT[\"u\"]", qo_wkt2_unit_from_str, 459, "unit", "Insufficient tokens in WKT string"},
      // The tokenizer's messages under the reader's routine name.
      {"GEOGCRS[\"x\"]", qo_wkt2_linunit_from_str, 466, "lengthunit", "lengthunit"},
      {"ANGLEUNIT[\"d,1]", qo_wkt2_angunit_from_str, 469, "angleunit",
       "Unbalanced quotes in WKT string"},
      {"[\"d\",1]", qo_wkt2_unit_from_str, 463, "unit", "Invalid syntax"},
  };
  for (const Bad &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(c.reader(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 16);
    EXPECT_STREQ(err.routine, c.routine);
    EXPECT_STREQ(err.text, c.msg);
    // Without an error record the read fails just the same.
    EXPECT_EQ(c.reader(c.text, nullptr, nullptr), nullptr);
  }
  // A message left in the record by an earlier call does not hide the tokenizer's.
  qo_errext err;
  qo_err_str(&err, 4, 16, 999, "earlier", "earlier");
  EXPECT_EQ(qo_wkt2_linunit_from_str("GEOGCRS[\"x\"]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 466);
  EXPECT_STREQ(err.routine, "lengthunit");
  EXPECT_EQ(qo_wkt2_angunit_from_str(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt2_angunit_from_str("", nullptr, &err), nullptr);
}

TEST(Wkt2UnitTest, IndexOutOfRangeAndEnd) {
  auto t = std::make_unique<qo_wkt_tokens>();
  ASSERT_EQ(
      qo_wkt2_str_to_tokens(
          t.get(), "PRIMEM[\"G\",0,ANGLEUNIT[\"degree\",0.0174532925199433,X[1]],ID[\"E\",1]]",
          nullptr),
      0);
  qo_errext err;
  int32_t end = -7;
  EXPECT_EQ(qo_wkt2_angunit_from_tokens(t.get(), nullptr, t->count, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.routine, "angleunit");
  EXPECT_STREQ(err.text, std::to_string(t->count).c_str());
  EXPECT_EQ(end, -7);
  // The end is the first token after the element.
  Obj u(qo_wkt2_angunit_from_tokens(t.get(), nullptr, 3, &end, &err));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(end, 8);
  EXPECT_STREQ(t->tokens[end].token, "ID");
  // The end is written before anything can fail.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "A[LENGTHUNIT[\"m\",-1],B]", nullptr), 0);
  EXPECT_EQ(qo_wkt2_linunit_from_tokens(t.get(), nullptr, 1, &end, &err), nullptr);
  EXPECT_EQ(err.code, 422);
  EXPECT_EQ(end, 4);
}

TEST(Wkt2UnitTest, DisplayTexts) {
  qo_errext err;
  Obj u(qo_wkt2_linunit_from_str("LENGTHUNIT[\"Zork\",0.5,DISPLAY[\"Zork\",\"Zorks\",\"zk\"]]",
                                 nullptr, &err));
  ASSERT_NE(u, nullptr);
  char buf[QO_UNIT_DISPLAY_UTF8_SIZE + 16];
  EXPECT_STREQ(qo_linunit_display(u.get(), buf), "Zork");
  EXPECT_STREQ(qo_linunit_plural(u.get(), buf), "Zorks");
  EXPECT_STREQ(qo_linunit_abbr(u.get(), buf), "zk");
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, u.get(), 0x40),
            "LENGTHUNIT[\"Zork\",0.5,DISPLAY[\"Zork\",\"Zorks\",\"zk\"]]");
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, u.get(), 0), "LENGTHUNIT[\"Zork\",0.5]");

  // Two texts: 459 under the unit's name with the message DISPLAY, and the reading goes on
  // without display texts.
  Obj two(
      qo_wkt2_linunit_from_str("LENGTHUNIT[\"Zork\",0.5,DISPLAY[\"A\",\"B\"]]", nullptr, nullptr));
  ASSERT_NE(two, nullptr);
  EXPECT_STRNE(qo_linunit_display(two.get(), buf), "A");
  // Quotes in the display texts are doubled.
  Obj q(qo_wkt2_scaleunit_from_str("SCALEUNIT[\"Q\",2,DISPLAY[\"a\"\"b\",\"\",\"q\"]]", nullptr,
                                   &err));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(write(qo_wkt2_scaleunit_to_str, q.get(), 0x40),
            "SCALEUNIT[\"Q\",2.0,DISPLAY[\"a\"\"b\",\"\",\"q\"]]");
}

TEST(Wkt2UnitTest, Identifiers) {
  qo_errext err;
  Obj s(qo_wkt2_scaleunit_from_str(
      "SCALEUNIT[\"unity\",1,ID[\"EPSG\",9201],ID[\"OTHER\",7],REMARK[\"x\"]]", nullptr, &err));
  ASSERT_NE(s, nullptr) << err.code << " " << err.text;
  qo_struct_t *id = qo_scaleunit_authority(s.get());
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(qo_authority_code(id), 9201);
  EXPECT_EQ(write(qo_wkt2_scaleunit_to_str, s.get(), 2),
            "SCALEUNIT[\"unity\",1.0,ID[\"EPSG\",9201]]");

  // A failing identifier fails the unit, with or without an error record.
  EXPECT_EQ(qo_wkt2_angunit_from_str("ANGLEUNIT[\"d\",1,ID[\"EPSG\"]]", nullptr, &err), nullptr);
  EXPECT_NE(err.severity, 0);
  EXPECT_EQ(qo_wkt2_angunit_from_str("ANGLEUNIT[\"d\",1,ID[\"EPSG\"]]", nullptr, nullptr), nullptr);
}

TEST(Wkt2UnitTest, WriterText) {
  Obj deg(qo_angunit_new("Degree", kDegree));
  ASSERT_NE(deg, nullptr);
  qo_angunit_authority_set(deg.get(), qo_authority_new("EPSG", 9102, nullptr));
  EXPECT_EQ(write(qo_wkt2_angunit_to_str, deg.get(), 1),
            "ANGLEUNIT[\"Degree\",0.0174532925199433,ID[\"EPSG\",9102]]");
  EXPECT_EQ(write(qo_wkt2_angunit_to_str, deg.get(), 2),
            "ANGLEUNIT[\"Degree\",0.0174532925199433,ID[\"EPSG\",9102]]");
  EXPECT_EQ(write(qo_wkt2_angunit_to_str, deg.get(), 3),
            "ANGLEUNIT[\"Degree\",0.0174532925199433]");
  EXPECT_EQ(write(qo_wkt2_angunit_to_str, deg.get(), 0),
            "ANGLEUNIT[\"Degree\",0.0174532925199433]");
  // The untyped writer hands a typed unit to its own writer.
  EXPECT_EQ(write(qo_wkt2_unit_to_str, deg.get(), 0), "ANGLEUNIT[\"Degree\",0.0174532925199433]");

  // An object of another kind: 0 and the empty text.
  int32_t rc = -5;
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, deg.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt2_scaleunit_to_str, nullptr, 0, &rc), "");
  EXPECT_EQ(rc, 0);

  Obj any(qo_unit_new("Zorkmid", 2.5));
  ASSERT_NE(any, nullptr);
  ASSERT_EQ(qo_object_type(any.get()), QO_TYPE_UNIT);
  EXPECT_EQ(write(qo_wkt2_unit_to_str, any.get(), 0), "UNIT[\"Zorkmid\",2.5]");
  EXPECT_EQ(write(qo_wkt2_angunit_to_str, any.get(), 0, &rc), "");

  // A name with a double quote is written with the quote doubled.
  Obj q(qo_linunit_new("Big \"Foot\"", 0.5));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, q.get(), 0), "LENGTHUNIT[\"Big \"\"Foot\"\"\",0.5]");
}

TEST(Wkt2UnitTest, HiddenUnits) {
  Obj m(qo_linunit_new("Meter", 1.0));
  ASSERT_NE(m, nullptr);
  qo_object_hidden_set(m.get(), 1);
  int32_t rc = -5;
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt2_linunit_to_str, m.get(), 0x4000, &rc),
            "LENGTHUNIT[\"Meter\",1.0,AUTOGENERATED[]]");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt2_unit_to_str, m.get(), 0, &rc), "");
}

TEST(Wkt2UnitTest, LengthRule) {
  Obj m(qo_linunit_new("Meter", 1.0));
  ASSERT_NE(m, nullptr);
  const std::string text = "LENGTHUNIT[\"Meter\",1.0]";
  const int32_t n = static_cast<int32_t>(text.size());
  std::string buf(n + 8, 'z');
  EXPECT_EQ(qo_wkt2_linunit_to_str(m.get(), nullptr, 0, n, buf.data()), n);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[n], 'z');  // nothing written past the buffer
  EXPECT_EQ(qo_wkt2_linunit_to_str(m.get(), nullptr, 0, n + 1, buf.data()), 0);
  EXPECT_STREQ(buf.c_str(), text.c_str());
  EXPECT_EQ(buf[n + 1], 'z');
  EXPECT_EQ(qo_wkt2_linunit_to_str(m.get(), nullptr, 0, 1, buf.data()), n);
  EXPECT_EQ(buf[0], '\0');
  buf[0] = 'z';
  EXPECT_EQ(qo_wkt2_linunit_to_str(m.get(), nullptr, 0, 0, buf.data()), n);
  EXPECT_EQ(buf[0], 'z');
}

TEST(Wkt2UnitTest, RoundTrip) {
  const char *texts[] = {
      "ANGLEUNIT[\"Degree\",0.0174532925199433]",
      "LENGTHUNIT[\"Foot_US\",0.3048006096012192]",
      "SCALEUNIT[\"Unity\",1.0]",
      "UNIT[\"Zorkmid\",2.5]",
  };
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    qo_errext err;
    Obj u(qo_wkt2_unit_from_str(text, nullptr, &err));
    ASSERT_NE(u, nullptr) << err.text;
    EXPECT_EQ(write(qo_wkt2_unit_to_str, u.get(), 0), text);
  }
}

}  // namespace

}  // namespace wkt2_unit_test

// WKT2 entry points: dispatch by type bit and by the text's own leading keyword, the writer
// entry's prelude, layout and length rule; the keyword lists and checks of every type.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_entry_test {

namespace {

using Obj = qo_family::ObjectPtr;

// An error record holding a message of its own, to show that a call reports nothing.
qo_errext marked() {
  // Clearing the whole record first leaves its text empty and terminated, so it can be compared as
  // a string even when the call under test never touches it.
  qo_errext err;
  std::memset(&err, 0, sizeof err);
  err.severity = 1;
  err.code = 12345;
  std::strcpy(err.routine, "mark");
  return err;
}

// Passes when the mark is still in place, which means that the call neither reported an error nor
// reset the record.
void expect_unmarked(const qo_errext &err) {
  EXPECT_EQ(err.severity, 1);
  EXPECT_EQ(err.code, 12345);
  EXPECT_STREQ(err.routine, "mark");
}

// The requested type bit chooses the reader, and whatever precedes the first letter is skipped:
// blanks, digits, a bracket, even a stray quote.
TEST(Wkt2EntryTest, ReaderByTypeBit) {
  struct Case {
    int32_t type;
    const char *text;
    int32_t made;
  };
  // The made column differs from the requested type where the general unit reader can tell the
  // kind: Meter under QO_TYPE_UNIT becomes a linear unit, while the unknown name Zorkmid stays a
  // plain unit. Conversely, LENGTHUNIT read under the angular bit yields an angular unit, since
  // the request decides and not the keyword.
  const Case cases[] = {
      {QO_TYPE_LINUNIT, "  LENGTHUNIT[\"Meter\",1]", QO_TYPE_LINUNIT},
      {QO_TYPE_LINUNIT, "12 [ LENGTHUNIT[\"Meter\",1]", QO_TYPE_LINUNIT},
      {QO_TYPE_ANGUNIT, "ANGLEUNIT[\"Degree\",0.0174532925199433]", QO_TYPE_ANGUNIT},
      // The angular list finds "unit" inside LENGTHUNIT.
      {QO_TYPE_ANGUNIT, "LENGTHUNIT[\"Meter\",1]", QO_TYPE_ANGUNIT},
      {QO_TYPE_SCALEUNIT, "SCALEUNIT[\"Unity\",1]", QO_TYPE_SCALEUNIT},
      {QO_TYPE_UNIT, " \"UNIT[\"Meter\",1]", QO_TYPE_LINUNIT},
      {QO_TYPE_UNIT, "UNIT[\"Zorkmid\",3]", QO_TYPE_UNIT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj o(qo_wkt2_str_to_object(c.type, c.text, nullptr, &err));
    ASSERT_NE(o, nullptr) << err.text;
    EXPECT_EQ(qo_object_type(o.get()), c.made);
    EXPECT_EQ(qo_object_string_type(o.get()), 0x100000);
  }
}

TEST(Wkt2EntryTest, TypesWithoutAnEntryAndTextsWithoutLetters) {
  // Geocentric system, height method, display name, adjusted system, array, area unit,
  // conversion, extent, usage, and masks that are no type of the table.
  const int32_t types[] = {0x4,       0x2000,    0x800000,  0x20000, 0x40000, 0x4000000,
                           0x8000000, 0x2000000, 0x1000000, 0x7,     0x300,   -1};
  // The text is a valid length unit, so the null result comes from the type alone. Masks with
  // several bits set, such as 0x7, must not be matched by one of the bits inside them. The refusal
  // is silent and the record keeps its mark.
  for (int32_t type : types) {
    SCOPED_TRACE(type);
    qo_errext err = marked();
    EXPECT_EQ(qo_wkt2_str_to_object(type, "LENGTHUNIT[\"Meter\",1]", nullptr, &err), nullptr);
    expect_unmarked(err);
  }
  // The cast gives the list one element type; a bare nullptr beside string literals would not let
  // the compiler deduce it. The last text has digits, brackets and quotes but no letter, so no
  // keyword can start in it.
  for (const char *text : {static_cast<const char *>(nullptr), "", "  12 [ ] \"\" 3"}) {
    qo_errext err = marked();
    EXPECT_EQ(qo_wkt2_str_to_object(QO_TYPE_LINUNIT, text, nullptr, &err), nullptr);
    EXPECT_EQ(qo_wkt2_str_to_object(0, text, nullptr, &err), nullptr);
    EXPECT_EQ(qo_wkt2_str_to_object_no_type(text, nullptr, &err), nullptr);
    expect_unmarked(err);
  }
}

TEST(Wkt2EntryTest, TypeFreeReaderRefusesOtherLeadingWords) {
  // Without a type the leading word has to match as a whole. BASEGEOGCRS contains GEOGCRS but is
  // refused, and so is a GEOGCRS that comes second after X. Long forms such as PROJECTEDCRS are
  // refused too, although the keyword lists below contain them, and units need an explicit type
  // bit.
  const char *texts[] = {
      "PROJECTEDCRS[\"p\",BASEGEOGCRS[\"b\"]]",
      "BASEGEOGCRS[\"b\",DATUM[\"d\"]]",
      "GEODETICCRS[\"g\"]",
      "VERTICALCRS[\"v\"]",
      "UNIT[\"Meter\",1]",
      "LENGTHUNIT[\"Meter\",1]",
      "ID[\"EPSG\",4326]",
      "X GEOGCRS[\"g\"]",
  };
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    qo_errext err = marked();
    // Type 0 and the entry without a type argument must give the same silent refusal.
    EXPECT_EQ(qo_wkt2_str_to_object(0, text, nullptr, &err), nullptr);
    EXPECT_EQ(qo_wkt2_str_to_object_no_type(text, nullptr, &err), nullptr);
    expect_unmarked(err);
  }
}

TEST(Wkt2EntryTest, TypeFreeReaderChoosesByLeadingKeyword) {
  // Malformed elements: the entry answers exactly as the string reader its leading keyword
  // chooses, message included.
  using Reader = qo_struct_t *(*)(const char *, const char *, qo_errext *);
  struct Case {
    const char *text;
    Reader reader;
  };
  // Letter case and underscores do not matter, as geog_crs and PointMotion_Operation show. Both
  // operation keywords lead to the qo_wkt2_coordop_from_str reader, even though
  // qo_wkt2_coordop_check further down answers 0 for the point motion form. The last text lacks
  // its closing bracket instead of its contents.
  const Case cases[] = {
      {"COMPOUNDCRS[]", qo_wkt2_hvcoordsys_from_str},
      {"COORDINATEOPERATION[]", qo_wkt2_coordop_from_str},
      {"PointMotion_Operation[]", qo_wkt2_coordop_from_str},
      {"GEOGCRS[]", qo_wkt2_geogcs_from_str},
      {"geog_crs[]", qo_wkt2_geogcs_from_str},
      {"PROJCRS[]", qo_wkt2_projcs_from_str},
      {"VERTCRS[\"v\"", qo_wkt2_vertcs_from_str},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The direct call starts from the same mark as the entry, so the records also agree where a
    // reader leaves a field alone.
    qo_errext direct = marked();
    Obj want(c.reader(c.text, nullptr, &direct));
    // Each text is tried again with leading blanks, which must change neither the choice nor the
    // report.
    for (const std::string &text : {std::string(c.text), "  " + std::string(c.text)}) {
      qo_errext err = marked();
      Obj got(qo_wkt2_str_to_object(0, text.c_str(), nullptr, &err));
      // The two calls build separate objects, so only whether each is null can be compared.
      EXPECT_EQ(got == nullptr, want == nullptr);
      EXPECT_EQ(err.severity, direct.severity);
      EXPECT_EQ(err.code, direct.code);
      EXPECT_STREQ(err.routine, direct.routine);
      EXPECT_STREQ(err.text, direct.text);
    }
  }
  // The long form GEODETICCRS leads to no reader.
  qo_errext err = marked();
  EXPECT_EQ(qo_wkt2_str_to_object(0, "GEODETICCRS[]", nullptr, &err), nullptr);
  expect_unmarked(err);
}

TEST(Wkt2EntryTest, WriterPrelude) {
  Obj m(qo_linunit_new("Meter", 1.0));
  ASSERT_NE(m, nullptr);
  // Without a buffer there is nowhere to write even an empty text, and the answer is -1.
  EXPECT_EQ(qo_wkt2_object_to_str(m.get(), nullptr, 0, 64, nullptr), -1);

  char buf[256];
  std::strcpy(buf, "old");
  // A null object is not an error. The answer is 0, and the old contents are replaced by an empty
  // text.
  EXPECT_EQ(qo_wkt2_object_to_str(nullptr, nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  // Something that is not an object.
  alignas(8) char junk[64] = {0};
  std::strcpy(buf, "old");
  // The zeroed bytes stand in for an object pointer; the alignment keeps the cast pointer suitably
  // aligned. The writer has to recognise from the contents that this is no object, and then treats
  // it like null.
  EXPECT_EQ(
      qo_wkt2_object_to_str(reinterpret_cast<qo_struct_t *>(junk), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");

  EXPECT_EQ(qo_wkt2_object_to_str(m.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "LENGTHUNIT[\"Meter\",1.0]");

  // A type without a WKT2 writer.
  Obj area(qo_areaunit_new("Square_Meter", 1.0));
  ASSERT_NE(area, nullptr);
  std::strcpy(buf, "old");
  // Unlike null or junk, a real object of a type that cannot be written answers -1. The buffer is
  // emptied all the same, so a caller who ignores the result does not see the old text.
  EXPECT_EQ(qo_wkt2_object_to_str(area.get(), nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");

  // Hidden objects only with 0x4000.
  qo_object_hidden_set(m.get(), 1);
  EXPECT_EQ(qo_wkt2_object_to_str(m.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_object_to_str(m.get(), nullptr, 0x4000, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "LENGTHUNIT[\"Meter\",1.0,AUTOGENERATED[]]");
}

TEST(Wkt2EntryTest, WriterLengthRuleAndLayout) {
  Obj d(qo_angunit_new("Degree", 0.017453292519943295));
  ASSERT_NE(d, nullptr);
  qo_object_hidden_set(d.get(), 1);
  const std::string text = "ANGLEUNIT[\"Degree\",0.0174532925199433,AUTOGENERATED[]]";
  // This is 54 characters without the terminating null, so size 54 must fail and 55 must succeed.
  const int32_t n = static_cast<int32_t>(text.size());
  // The filler makes each byte that the writer touches visible.
  std::vector<char> buf(512, 'z');
  EXPECT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4000, n, buf.data()), n);
  EXPECT_EQ(buf[0], '\0');
  // Index n is the first byte beyond the size that was passed; it must keep its filler.
  EXPECT_EQ(buf[n], 'z');
  EXPECT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4000, n + 1, buf.data()), 0);
  EXPECT_EQ(std::string(buf.data()), text);

  // Laid out on several lines; the same text once blanks outside quotes are removed.
  ASSERT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4100, 512, buf.data()), 0);
  // 0x4100 is the 0x4000 from above together with 0x100, which asks for the layout on several
  // lines.
  const std::string laid(buf.data());
  EXPECT_NE(laid.find('\n'), std::string::npos);
  std::string squeezed;
  bool quoted = false;
  for (char c : laid) {
    // The state flips before the test below, so blanks inside a quoted name are kept. A doubled
    // quote flips it twice and leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (quoted || (c != ' ' && c != '\n' && c != '\t')) squeezed += c;
  }
  EXPECT_EQ(squeezed, text);
  // A buffer that holds the one-line text but not the laid-out one: nothing is written and the
  // laid-out length is answered.
  const int32_t laid_n = static_cast<int32_t>(laid.size());
  // The filler is restored because the laid-out text from the call before still occupies the
  // buffer.
  std::fill(buf.begin(), buf.end(), 'z');
  // The size of 55 would do for the one-line form. The answer is the length of the form asked for,
  // so a caller can allocate that many characters plus one and call again.
  EXPECT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4100, n + 1, buf.data()), laid_n);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[n + 1], 'z');
  // Too small even for the one-line text: the laid-out length too.
  EXPECT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4100, 4, buf.data()), laid_n);
  // Adding 0x200 to the layout flags brings tabs into the text.
  EXPECT_EQ(qo_wkt2_object_to_str(d.get(), nullptr, 0x4300, 512, buf.data()), 0);
  EXPECT_NE(std::string(buf.data()).find('\t'), std::string::npos);
}

// A keyword list ends with a null pointer and has no stored length. The loop advances its own copy
// of the pointer, so the list itself is not changed.
std::vector<std::string> list_of(qo_wkt2_kwd_list list) {
  std::vector<std::string> out;
  for (; *list != nullptr; ++list) out.push_back(*list);
  return out;
}

using V = std::vector<std::string>;

TEST(Wkt2EntryTest, KeywordLists) {
  struct Case {
    qo_wkt2_kwd_list list;
    V want;
  };
  // The vectors are compared element by element, so order and letter case count: TRF, VRF and
  // COORDEPOCH stand in capitals among lower-case words. The unit kinds share the bare word unit,
  // which is why a UNIT element can be read as any of them.
  const Case cases[] = {
      {qo_wkt2_geogcs_kwds, {"geogcrs", "geodeticcrs"}},
      {qo_wkt2_base_geogcrs_kwds, {"basegeogcrs", "basegeodcrs"}},
      {qo_wkt2_projcs_kwds, {"projcrs", "projectedcrs"}},
      {qo_wkt2_vertcs_kwds, {"vertcrs", "verticalcrs"}},
      {qo_wkt2_hvcoordsys_kwds, {"compoundcrs"}},
      {qo_wkt2_conversion_kwds, {"conversion"}},
      {qo_wkt2_datum_kwds, {"datum", "geodeticdatum", "TRF"}},
      {qo_wkt2_vdatum_kwds, {"vdatum", "verticaldatum", "VRF"}},
      {qo_wkt2_geogtran_kwds, {"coordinateoperation", "pointmotionoperation"}},
      {qo_wkt2_verttran_kwds, {"coordinateoperation", "pointmotionoperation"}},
      {qo_wkt2_coordop_kwds, {"coordinateoperation"}},
      {qo_wkt2_primem_kwds, {"primem", "primemeridian"}},
      {qo_wkt2_spheroid_kwds, {"ellipsoid", "spheroid"}},
      {qo_wkt2_angunit_kwds, {"angleunit", "unit"}},
      {qo_wkt2_linunit_kwds, {"lengthunit", "unit"}},
      {qo_wkt2_scaleunit_kwds, {"scaleunit", "unit"}},
      {qo_wkt2_unit_kwds, {"unit", "angleunit", "lengthunit", "scaleunit"}},
      {qo_wkt2_method_kwds, {"method"}},
      {qo_wkt2_vtmethod_kwds, {"method"}},
      {qo_wkt2_projection_kwds, {"method", "projection"}},
      {qo_wkt2_parameter_kwds, {"parameter"}},
      {qo_wkt2_paramfile_kwds, {"parameterfile"}},
      {qo_wkt2_authority_kwds, {"id", "authority"}},
      {qo_wkt2_metadata_kwds, {"usage"}},
      {qo_wkt2_axis_kwds, {"axis"}},
      {qo_wkt2_epoch_kwds, {"epoch", "COORDEPOCH"}},
      {qo_wkt2_remark_kwds, {"remark"}},
  };
  for (const Case &c : cases) EXPECT_EQ(list_of(c.list), c.want);
}

TEST(Wkt2EntryTest, Checks) {
  using Check = int32_t (*)(const char *);
  struct Case {
    Check check;
    V yes;
    V no;
  };
  // A check compares the whole keyword, ignoring letter case, underscores and hyphens. A word that
  // merely contains a keyword fails: VDATUM is no DATUM and PARAMETERFILE is no PARAMETER. This is
  // stricter than the readers' search, which finds unit inside LENGTHUNIT. The coordsys and
  // hvdatum checks accept the words of two kinds, geographic with projected and datum with
  // vertical datum.
  const Case cases[] = {
      {qo_wkt2_geogcs_check,
       {"GEOGCRS", "GeodeticCRS", "geodetic_crs"},
       {"GEODCRS", "BASEGEOGCRS"}},
      {qo_wkt2_base_geogcrs_check, {"BASEGEOGCRS", "BaseGeodCRS"}, {"GEOGCRS"}},
      {qo_wkt2_projcs_check, {"PROJCRS", "Projected-CRS"}, {"PROJCS", "BASEPROJCRS"}},
      {qo_wkt2_coordsys_check,
       {"GEOGCRS", "GEODETICCRS", "PROJCRS", "PROJECTEDCRS"},
       {"VERTCRS", "COMPOUNDCRS", "BASEGEOGCRS"}},
      {qo_wkt2_vertcs_check, {"VERTCRS", "VerticalCRS"}, {"VERTCS"}},
      {qo_wkt2_hvcoordsys_check, {"COMPOUNDCRS", "compound_crs"}, {"COMPD_CS"}},
      {qo_wkt2_conversion_check, {"CONVERSION"}, {"DERIVINGCONVERSION"}},
      {qo_wkt2_datum_check, {"DATUM", "GEODETICDATUM", "trf"}, {"VDATUM", "ENSEMBLE"}},
      {qo_wkt2_vdatum_check, {"VDATUM", "VerticalDatum", "vrf"}, {"DATUM"}},
      {qo_wkt2_hvdatum_check, {"DATUM", "TRF", "VDATUM", "VRF"}, {"EDATUM"}},
      {qo_wkt2_geogtran_check, {"COORDINATEOPERATION", "PointMotionOperation"}, {"CONVERSION"}},
      {qo_wkt2_verttran_check, {"COORDINATEOPERATION", "POINTMOTIONOPERATION"}, {"OPERATION"}},
      {qo_wkt2_transform_check,
       {"COORDINATEOPERATION", "POINTMOTIONOPERATION"},
       {"CONCATENATEDOPERATION"}},
      {qo_wkt2_coordop_check, {"COORDINATEOPERATION"}, {"POINTMOTIONOPERATION"}},
      {qo_wkt2_primem_check, {"PRIMEM", "PrimeMeridian"}, {"MERIDIAN"}},
      {qo_wkt2_spheroid_check, {"ELLIPSOID", "SPHEROID"}, {"ELLIPSE"}},
      {qo_wkt2_angunit_check, {"ANGLEUNIT", "UNIT"}, {"LENGTHUNIT", "ANGUNIT"}},
      {qo_wkt2_linunit_check, {"LENGTHUNIT", "UNIT"}, {"ANGLEUNIT", "LINUNIT"}},
      {qo_wkt2_scaleunit_check, {"SCALEUNIT", "UNIT"}, {"LENGTHUNIT"}},
      {qo_wkt2_unit_check, {"UNIT", "ANGLEUNIT", "LENGTHUNIT", "SCALEUNIT"}, {"TIMEUNIT"}},
      {qo_wkt2_method_check, {"METHOD"}, {"PROJECTION"}},
      {qo_wkt2_vtmethod_check, {"METHOD"}, {"VTMETHOD"}},
      {qo_wkt2_projection_check, {"METHOD", "PROJECTION"}, {"CONVERSION"}},
      {qo_wkt2_parameter_check, {"PARAMETER"}, {"PARAMETERFILE"}},
      {qo_wkt2_paramfile_check, {"PARAMETERFILE", "Parameter_File"}, {"PARAMETER"}},
      {qo_wkt2_authority_check, {"ID", "AUTHORITY", "id"}, {"IDENTIFIER"}},
      {qo_wkt2_metadata_check, {"USAGE"}, {"SCOPE"}},
      {qo_wkt2_axis_check, {"AXIS"}, {"CS"}},
      {qo_wkt2_epoch_check, {"EPOCH", "CoordEpoch"}, {"FRAMEEPOCH"}},
      {qo_wkt2_remark_check, {"REMARK"}, {"REMARKS"}},
  };
  for (const Case &c : cases) {
    for (const std::string &k : c.yes) EXPECT_EQ(c.check(k.c_str()), 1) << k;
    for (const std::string &k : c.no) EXPECT_EQ(c.check(k.c_str()), 0) << k;
    // A null keyword is answered with 0 and must not be read.
    EXPECT_EQ(c.check(nullptr), 0);
  }
}

TEST(Wkt2EntryTest, FrameHelpers) {
  // The buffer is deliberately small, so that the last of the quoted calls has to run into its
  // end.
  char out[16];
  qo_wkt2_frame::quoted("a\"b", 256, out, sizeof out);
  EXPECT_STREQ(out, "\"a\"\"b\"");
  qo_wkt2_frame::quoted(nullptr, 256, out, sizeof out);
  EXPECT_STREQ(out, "\"\"");
  // Cut to the limit before the quotes are doubled; never past the buffer.
  qo_wkt2_frame::quoted("abcdef", 4, out, sizeof out);
  // The limit of 4 counts the terminating null, so three characters of the name remain.
  EXPECT_STREQ(out, "\"abc\"");
  qo_wkt2_frame::quoted("abcdefghijklmnopqrstuvwxyz", 256, out, sizeof out);
  // The 26 letters and their quotes do not fit into 16 bytes; the output stops at 15 characters
  // plus the null.
  EXPECT_EQ(std::strlen(out), sizeof out - 1);

  auto t = std::make_unique<qo_wkt_tokens>();
  // The tokens are numbered in text order: A is 0, B 1, C 2, x 3, y 4 and D 5. The indexes and
  // ends below refer to these numbers.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "A[B[],C[x,y],D]", nullptr), 0);
  qo_errext err;
  int32_t end = -1, span = -1;
  // The number after the label is the least count of values the element must have. B has none, so
  // asking for one fails with 459 under that label.
  EXPECT_FALSE(qo_wkt2_frame::begin(t.get(), 1, &end, &err, "b", 1, &span));
  EXPECT_EQ(err.code, 459);
  EXPECT_STREQ(err.routine, "b");
  // The end is the index just past the element, and it is set although the call failed. B has no
  // children, so it is the next token, 2.
  EXPECT_EQ(end, 2);
  EXPECT_TRUE(qo_wkt2_frame::begin(t.get(), 2, &end, &err, "c", 2, &span));
  // A successful call clears the error left by the one before. C with x and y covers tokens 2 to
  // 4, so its end is 5.
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(span, 5);
  // C has two values, so a minimum of three fails where two passed.
  EXPECT_FALSE(qo_wkt2_frame::begin(t.get(), 2, &end, &err, "c", 3, &span));
  EXPECT_EQ(err.code, 459);
  // A negative index gets a code of its own, with the index itself as the message text.
  EXPECT_FALSE(qo_wkt2_frame::begin(t.get(), -1, &end, &err, "r", 1, &span));
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.text, "-1");
}

}  // namespace

}  // namespace wkt2_entry_test

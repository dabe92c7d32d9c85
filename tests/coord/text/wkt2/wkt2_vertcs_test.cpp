// WKT2 vertical and compound systems and the coordinate-system and datum dispatchers: texts in the
// standard's form, round trips from WKT2 and from WKT, the writer's exact text, the dispatchers'
// choice by keyword and by type, and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_vertcs_test {

namespace {

using Obj = qo_family::ObjectPtr;

constexpr int32_t kHidden = 0x4000;
constexpr int32_t kNoMetadata = 0x8000;

// Has no comma at either end, so the texts below add their own. kNavd88 is built from it when the
// program starts, so it must stay defined first: within one source file such constants are
// initialized in the order of their definitions.
const std::string kVdatum = "VDATUM[\"North American Vertical Datum 1988\"]";
// Must go on starting with the seven letters GEOGCRS. CoordsysReaders cuts off exactly that many
// characters to put another keyword in front of the same body.
const std::string kWgs84 =
    "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563,LENGTHUNIT[\"metre\",1]]],PRIMEM[\"Greenwich\",0,ANGLEUNIT[\"degree\","
    "0.0174532925199433]],CS[ellipsoidal,2],AXIS[\"geodetic latitude (Lat)\",north],AXIS["
    "\"geodetic longitude (Lon)\",east],ANGLEUNIT[\"degree\",0.0174532925199433]]";
// A vertical system as a producer of the standard's form writes it, with elements this system
// does not keep (VERSION, SCOPE and BBOX outside a USAGE).
const std::string kNavd88 =
    "VERTCRS[\"NAVD88 height\"," + kVdatum +
    ",VERSION[\"1\"],CS[vertical,1],AXIS[\"gravity-related height (H)\",up,LENGTHUNIT[\"metre\","
    "1.0]],SCOPE[\"Geodesy\"],BBOX[24.0,-168.0,72.0,-52.0],ID[\"EPSG\",5703]]";

// Gives the bare message for a code, with no name or detail filled in. Tests add the variable part
// themselves, as in message_of(423) + ": V: Nonsense", so they do not depend on the wording of the
// message table.
std::string message_of(int32_t code) {
  char text[QO_WKT_MSG_SIZE];
  qo_err_num_to_str(text, code);
  return text;
}

// Runs any writer with the common signature on a buffer of full size. The buffer is filled with
// 'x' first, so an empty result shows that the writer stored the terminator itself and did not
// just leave a zeroed buffer alone. The return code goes to rc when one is given; callers that
// leave it out see only the text.
template <typename Writer>
std::string write_with(Writer writer, const qo_struct_t *o, int32_t flags = 0,
                       int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = writer(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// Goes through the general writer, which picks the form from the object's type, and drops the
// return code. Tests that need the code, or one particular writer, call write_with directly.
std::string wkt2(const qo_struct_t *o, int32_t flags = 0) {
  return write_with(qo_wkt2_object_to_str, o, flags);
}

// Type 0 names no expected type, so the keyword in the text has to decide. Leaving err null is
// more than a convenience: a compound system then treats a failing part as absent, as
// FailingPartIsAbsentWithoutErrorRecord shows.
Obj read2(int32_t type, const std::string &text, qo_errext *err = nullptr) {
  return Obj(qo_wkt2_str_to_object(type, text.c_str(), nullptr, err));
}

// The name and factor reappear in the expected texts as LENGTHUNIT["Meter",1.0], so changing
// either one breaks the exact comparisons.
Obj meter() {
  return Obj(qo_linunit_new("Meter", 1.0));
}

// A vertical system built without an axis object, direction and shift as given.
Obj vertical(qo_struct_t *datum, double direction, double shift = 0.0) {
  // Every slot starts as null and only the shift and the direction are filled, so the constructor
  // sees no other parameters.
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[QO_VERTCS_SHIFT_SLOT] =
      qo_parmlist_parameter_from_code_value(QO_VERTCS_SHIFT_CODE, shift, nullptr);
  slots[QO_VERTCS_DIRECTION_SLOT] =
      qo_parmlist_parameter_from_code_value(QO_VERTCS_DIRECTION_CODE, direction, nullptr);
  // The finished system takes over the unit, so the smart pointer lets go of it only once
  // construction has succeeded; after a failure it still frees the unit. The datum comes in as a
  // raw pointer and passes to the system in the same way, so a caller that holds it in an Obj must
  // release it after success.
  Obj unit = meter();
  Obj v(qo_vertcs_new("V", datum, slots, unit.get()));
  if (v) unit.release();
  return v;
}

// Takes the datum out of a complete geographic system. It has to be a clone, because the original
// belongs to gcs, which is destroyed on return. If the text cannot be read the result is null,
// which the caller checks.
Obj wgs84_datum() {
  Obj gcs = read2(QO_TYPE_GEOGCS, kWgs84);
  return Obj(gcs ? qo_datum_clone(qo_geogcs_datum(gcs.get())) : nullptr);
}

// One text that must not be read, with the complete error record it should leave. what only labels
// the failing case in the test output. routine is usually the name given to the system in the
// text, such as V or C, and message is compared with the whole error text.
struct Refusal {
  const char *what;
  std::string text;
  int32_t code;
  const char *routine;
  std::string message;
};

// Reads the text twice, with and without an error record, because the readers can behave
// differently when there is nowhere to report. The record is cleared first, so that what is
// compared afterwards comes from this read.
void expect_refused(int32_t type, const Refusal &r) {
  SCOPED_TRACE(r.what);
  qo_errext err{};
  qo_err_clear(&err);
  EXPECT_EQ(read2(type, r.text, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_STRING);
  EXPECT_EQ(err.code, r.code);
  EXPECT_STREQ(err.routine, r.routine);
  EXPECT_EQ(std::string(err.text), r.message);
  // Without an error record the read fails too.
  EXPECT_EQ(read2(type, r.text), nullptr);
}

/* ---- VERTCRS ---- */

TEST(Wkt2Vertcs, ReadsTheStandardForm) {
  // Type 0 is passed on purpose, so VERTCRS itself must lead to the vertical reader. The error
  // fields are streamed into the assertion to show why a read failed.
  qo_errext err{};
  Obj v = read2(0, kNavd88, &err);
  ASSERT_NE(v, nullptr) << err.code << " " << err.routine << " " << err.text;
  ASSERT_TRUE(qo_vertcs_p(v.get()));
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_vertcs_name(v.get(), name), "NAVD88 height");
  EXPECT_TRUE(qo_vdatum_p(qo_vertcs_hvdatum(v.get())));
  EXPECT_EQ(qo_vertcs_model(v.get()), QO_VERTCS_MODEL_VDATUM);
  // The constructor supplies Direction 1 from the axis and a Vertical_Shift of 0.
  EXPECT_EQ(qo_vertcs_direction(v.get()), 1.0);
  EXPECT_EQ(qo_vertcs_shift(v.get()), 0.0);
  qo_struct_t **slots = qo_vertcs_parameters_ptr(v.get());
  ASSERT_NE(slots, nullptr);
  EXPECT_NE(slots[QO_VERTCS_SHIFT_SLOT], nullptr);
  EXPECT_NE(slots[QO_VERTCS_DIRECTION_SLOT], nullptr);
  EXPECT_EQ(qo_linunit_factor(qo_vertcs_unit(v.get())), 1.0);
  ASSERT_NE(qo_vertcs_axis(v.get()), nullptr);
  // The AXIS in the text has no ORDER element, and that is kept as order 0.
  EXPECT_EQ(qo_axis_order(qo_vertcs_axis(v.get())), 0);
  EXPECT_EQ(qo_authority_authcode(qo_vertcs_authority(v.get())), 5703);
  // The header remembers that the object came from WKT2 text.
  EXPECT_EQ(qo_header_get_str_type(qo_header_get(v.get())), QO_WKT2_FORMAT_FLAG);

  // Written again: head, datum, CS, the axis, then the identifier; the dropped elements stay out.
  const std::string text = wkt2(v.get(), 1);
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the text starts with this string. The same idiom is used in the later tests.
  EXPECT_EQ(text.rfind("VERTCRS[\"NAVD88 height\"," + kVdatum + ",CS[vertical,1],AXIS[", 0), 0u)
      << text;
  EXPECT_NE(text.find("],ID[\"EPSG\",5703]]"), std::string::npos) << text;
  EXPECT_EQ(text.find("VERSION"), std::string::npos);
  EXPECT_EQ(text.find("BBOX"), std::string::npos);
  EXPECT_EQ(text.find("PARAMETER"), std::string::npos);
  // The first and the last occurrence are the same, so the word is there no more than once: the
  // unit must not be repeated beside the axis.
  EXPECT_EQ(text.find("LENGTHUNIT"), text.rfind("LENGTHUNIT")) << "one unit, inside the axis";

  // What the writer gives reads back to the same text.
  Obj again = read2(QO_TYPE_VERTCS, text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(wkt2(again.get(), 1), text);
  EXPECT_TRUE(qo_vertcs_eq(v.get(), again.get()));
}

TEST(Wkt2Vertcs, AxisDownMeansHeightsDownwards) {
  // Also covers the long keyword VERTICALCRS. The text has no Direction parameter, so the value -1
  // can come only from the word down in the axis.
  Obj v = read2(QO_TYPE_VERTCS, "VERTICALCRS[\"MSL depth\"," + kVdatum +
                                    ",CS[vertical,1],AXIS[\"depth (D)\",down,LENGTHUNIT[\"metre\","
                                    "1]]]");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qo_vertcs_direction(v.get()), -1.0);
}

TEST(Wkt2Vertcs, UnitWithoutAxisAndGeodeticDatum) {
  // A LENGTHUNIT beside no axis, and a vertical system on a geodetic datum.
  const std::string text =
      "VERTCRS[\"Ellipsoidal\",DATUM[\"World Geodetic System 1984\","
      "ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[vertical,1],"
      "LENGTHUNIT[\"US survey foot\",0.304800609601219]]";
  qo_errext err{};
  Obj v = read2(QO_TYPE_VERTCS, text, &err);
  ASSERT_NE(v, nullptr) << err.code << " " << err.routine << " " << err.text;
  // The kind of datum sets the model: DATUM gives QO_VERTCS_MODEL_DATUM here, while the VDATUM in
  // ReadsTheStandardForm gives QO_VERTCS_MODEL_VDATUM.
  EXPECT_EQ(qo_vertcs_model(v.get()), QO_VERTCS_MODEL_DATUM);
  EXPECT_DOUBLE_EQ(qo_linunit_factor(qo_vertcs_unit(v.get())), 0.304800609601219);
}

// When a system has no axis object the writer makes up an AXIS from two facts. Direction -1 on a
// vertical datum gives "depth" and down. Direction 1 gives up, and then the datum decides the
// name: "gravity-related height" on a vertical datum, "ellipsoidal height" on a geodetic one.
TEST(Wkt2Vertcs, WrittenAxisFollowsDirectionAndDatum) {
  struct Case {
    const char *what;
    bool geodetic;
    double direction;
    const char *axis;
  };
  const Case cases[] = {
      {"down", false, -1.0, "AXIS[\"depth\",down,LENGTHUNIT[\"Meter\",1.0]]"},
      {"up on a vertical datum", false, 1.0,
       "AXIS[\"gravity-related height\",up,LENGTHUNIT[\"Meter\",1.0]]"},
      {"up on a geodetic datum", true, 1.0,
       "AXIS[\"ellipsoidal height\",up,LENGTHUNIT[\"Meter\",1.0]]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Obj datum = c.geodetic ? wgs84_datum() : Obj(qo_vdatum_new("D"));
    ASSERT_NE(datum, nullptr);
    Obj v = vertical(datum.get(), c.direction);
    ASSERT_NE(v, nullptr);
    // The system owns the datum from here on; without the release it would be freed twice. The
    // release must also come after the null check, so that a failed construction still leaves the
    // datum with its smart pointer.
    datum.release();
    // Makes sure the axis in the text below is made by the writer and not copied from a stored
    // object.
    ASSERT_EQ(qo_vertcs_axis(v.get()), nullptr);
    char dtext[QO_WKT_TEXT_SIZE];
    // The datum part of the expected text comes from the datum writer itself, so this test fixes
    // only what the vertical writer adds around it.
    ASSERT_EQ(qo_wkt2_hvdatum_to_str(qo_vertcs_hvdatum(v.get()), nullptr, 0, sizeof dtext, dtext),
              0);
    EXPECT_EQ(write_with(qo_wkt2_vertcs_to_str, v.get()),
              std::string("VERTCRS[\"V\",") + dtext + ",CS[vertical,1]," + c.axis + "]");
  }
}

TEST(Wkt2Vertcs, ExactTextMeasuringAndHidden) {
  Obj v = vertical(qo_vdatum_new("D"), 1.0);
  ASSERT_NE(v, nullptr);
  const std::string expected =
      "VERTCRS[\"V\",VDATUM[\"D\"],CS[vertical,1],AXIS[\"gravity-related height\",up,"
      "LENGTHUNIT[\"Meter\",1.0]]]";
  EXPECT_EQ(wkt2(v.get()), expected);

  // The size passed to a writer must include room for the terminator. The expected text has 97
  // characters: with a size of 97 the writer returns 97 and leaves an empty string, and with 98 it
  // returns 0 and writes everything. A nonzero result is therefore the text length, and a caller
  // has to allocate one byte more.
  const int32_t n = static_cast<int32_t>(expected.size());
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qo_wkt2_vertcs_to_str(v.get(), nullptr, 0, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_vertcs_to_str(v.get(), nullptr, 0, n + 1, buf), 0);
  EXPECT_EQ(std::string(buf), expected);

  qo_object_hidden_set(v.get(), 1);
  EXPECT_EQ(write_with(qo_wkt2_vertcs_to_str, v.get()), "");
  EXPECT_EQ(write_with(qo_wkt2_vertcs_to_str, v.get(), kHidden),
            expected.substr(0, expected.size() - 1) + ",AUTOGENERATED[]]");

  // Another type writes nothing.
  int32_t rc = -1;
  // The object passed is the datum of the system, which is valid but of the wrong type for this
  // writer. rc starts at -1, so the 0 checked next must come from the call.
  EXPECT_EQ(write_with(qo_wkt2_vertcs_to_str, qo_vertcs_hvdatum(v.get()), 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

TEST(Wkt2Vertcs, ShiftedSystemHasNoText) {
  // A shift other than 0 makes the writer give no text at all, instead of a text that silently
  // loses the shift. The return code is still 0, so a caller can notice this only by the empty
  // string.
  Obj v = vertical(qo_vdatum_new("D"), 1.0, 5.0);
  ASSERT_NE(v, nullptr);
  // Guards the test itself: if the shift had not reached the object, an empty text would prove
  // nothing about shifts.
  ASSERT_EQ(qo_vertcs_shift(v.get()), 5.0);
  int32_t rc = -1;
  EXPECT_EQ(write_with(qo_wkt2_vertcs_to_str, v.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

TEST(Wkt2Vertcs, GeoidModelDynamicFrameUsageAndRemark) {
  // A quote inside a quoted name is written twice. The model "m ""1""" is therefore held in memory
  // as m "1", and the writer must double the quotes again. The geoid name is checked in the same
  // way.
  const std::string text =
      "VERTCRS[\"EGM2008 height\",DYNAMIC[FRAMEEPOCH[2010.5],MODEL[\"m \"\"1\"\"\"]]," + kVdatum +
      ",CS[vertical,1],AXIS[\"gravity-related height (H)\",up,LENGTHUNIT[\"metre\",1]],"
      "GEOIDMODEL[\"EGM \"\"08\"\"\",ID[\"EPSG\",3858]],USAGE[SCOPE[\"Geodesy\"],AREA[\"World\"],"
      "BBOX[-90,-180,90,180]],REMARK[\"a remark\"]]";
  qo_errext err{};
  Obj v = read2(QO_TYPE_VERTCS, text, &err);
  ASSERT_NE(v, nullptr) << err.code << " " << err.routine << " " << err.text;
  char buf[QO_VERTCS_TEXT_SIZE];
  EXPECT_STREQ(qo_vertcs_get_geoid_model(v.get(), buf), "EGM \"08\"");
  // The epoch is the return value and the model name goes into buf, replacing the geoid name
  // stored there one line earlier. Each name has to be compared before the next call reuses the
  // buffer.
  EXPECT_EQ(qo_vertcs_get_dynamic(v.get(), buf), 2010.5);
  EXPECT_STREQ(buf, "m \"1\"");
  EXPECT_NE(qo_vertcs_metadata(v.get()), nullptr);
  EXPECT_NE(qo_vertcs_remark(v.get()), nullptr);

  const std::string out = wkt2(v.get());
  EXPECT_EQ(
      out.rfind("VERTCRS[\"EGM2008 height\",DYNAMIC[FRAMEEPOCH[2010.5],MODEL[\"m \"\"1\"\"\"]],"
                "VDATUM[",
                0),
      0u)
      << out;
  const size_t axis = out.find(",AXIS[");
  // The search string closes GEOIDMODEL directly after its name, so the ID that was read inside it
  // must not be written.
  const size_t geoid = out.find(",GEOIDMODEL[\"EGM \"\"08\"\"\"],USAGE[");
  const size_t remark = out.find(",REMARK[\"a remark\"]]");
  ASSERT_NE(axis, std::string::npos) << out;
  ASSERT_NE(geoid, std::string::npos) << out;
  ASSERT_NE(remark, std::string::npos) << out;
  EXPECT_LT(axis, geoid);
  EXPECT_LT(geoid, remark);
  // The match must end exactly where the text ends, which makes the remark the last element.
  EXPECT_EQ(remark + std::strlen(",REMARK[\"a remark\"]]"), out.size());

  // Flag 0x8000 leaves out the usage and the remark, nothing else.
  const std::string bare = wkt2(v.get(), kNoMetadata);
  EXPECT_EQ(bare.find("USAGE"), std::string::npos);
  EXPECT_EQ(bare.find("REMARK"), std::string::npos);
  EXPECT_NE(bare.find("GEOIDMODEL"), std::string::npos);
}

// Each case is a valid system with one thing wrong, put together from pieces that start with their
// own comma. That leaves a single cause for each refusal, so the code can be compared exactly.
TEST(Wkt2Vertcs, Refusals) {
  const std::string cs = ",CS[vertical,1]";
  const std::string axis = ",AXIS[\"gravity-related height (H)\",up,LENGTHUNIT[\"metre\",1]]";
  const std::string unit = ",LENGTHUNIT[\"metre\",1]";
  const std::string prefix424 = message_of(424) + ": V: False_Easting";
  // The error text takes two forms. Structural errors give only the detail, such as "2" for a
  // wrong dimension or the name V for a missing datum. Parameter errors give the full message, the
  // system name and the parameter, as in message_of(411) + ": V: Direction". With nothing inside
  // the brackets there is no name yet, so the routine falls back to the keyword "vertcrs".
  const Refusal cases[] = {
      {"dimension 2", "VERTCRS[\"V\"," + kVdatum + ",CS[vertical,2]" + axis + "]", 488, "V", "2"},
      {"no CS", "VERTCRS[\"V\"," + kVdatum + axis + "]", 490, "V", "V"},
      {"CS type", "VERTCRS[\"V\"," + kVdatum + ",CS[Cartesian,1]" + axis + "]", 489, "V",
       "Cartesian"},
      {"CS without dimension", "VERTCRS[\"V\"," + kVdatum + ",CS[vertical]" + axis + "]", 459, "V",
       "CS"},
      {"two axes", "VERTCRS[\"V\"," + kVdatum + cs + axis + axis + "]", 476, "V", "V"},
      {"no datum", "VERTCRS[\"V\"" + cs + axis + "]", 437, "V", "V"},
      {"two datums", "VERTCRS[\"V\"," + kVdatum + "," + kVdatum + cs + axis + "]", 408, "V", "V"},
      {"two units", "VERTCRS[\"V\"," + kVdatum + cs + unit + unit + "]", 409, "V", "V"},
      {"two remarks", "VERTCRS[\"V\"," + kVdatum + cs + axis + ",REMARK[\"a\"],REMARK[\"b\"]]", 481,
       "V", "V"},
      {"empty geoid model", "VERTCRS[\"V\"," + kVdatum + cs + axis + ",GEOIDMODEL[]]", 459, "V",
       "GEOIDMODEL"},
      {"DYNAMIC without epoch", "VERTCRS[\"V\",DYNAMIC[]," + kVdatum + cs + axis + "]", 459, "V",
       "DYNAMIC"},
      {"projection parameter",
       "VERTCRS[\"V\"," + kVdatum + cs + axis + ",PARAMETER[\"False_Easting\",0.0]]", 424, "V",
       prefix424},
      {"unknown parameter", "VERTCRS[\"V\"," + kVdatum + cs + axis + ",PARAMETER[\"Nonsense\",1]]",
       423, "V", message_of(423) + ": V: Nonsense"},
      {"parameter twice",
       "VERTCRS[\"V\"," + kVdatum + cs + axis +
           ",PARAMETER[\"Direction\",1],PARAMETER[\"Direction\",1]]",
       411, "V", message_of(411) + ": V: Direction"},
      {"nothing inside", "VERTCRS[]", 459, "vertcrs", message_of(459)},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_VERTCS, r);
}

TEST(Wkt2Vertcs, TokenizerMessagesAndIndex) {
  // The vertical reader called directly does not switch to another type: a GEOGCRS text is an
  // error that names the keyword it wanted. Empty and null texts give null as well.
  qo_errext err{};
  EXPECT_EQ(qo_wkt2_vertcs_from_str("GEOGCRS[\"x\"]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 466);
  EXPECT_STREQ(err.routine, "vertcrs");
  EXPECT_STREQ(err.text, "vertcrs");
  EXPECT_EQ(qo_wkt2_vertcs_from_str("", nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt2_vertcs_from_str(nullptr, nullptr, &err), nullptr);

  qo_wkt_tokens tokens;
  ASSERT_EQ(qo_wkt2_str_to_tokens(&tokens, kNavd88.c_str(), qo_wkt2_vertcs_kwds), 0);
  // A start index equal to the token count is just past the last token, so it is refused with that
  // index as the error text. The odd value 77 shows that end is left alone on failure. On success
  // end is the index after the system, here the token count, because the text holds nothing else.
  int32_t end = 77;
  EXPECT_EQ(qo_wkt2_vertcs_from_tokens(&tokens, nullptr, tokens.count, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.routine, "vertcrs");
  EXPECT_EQ(std::string(err.text), std::to_string(tokens.count));
  EXPECT_EQ(end, 77);
  Obj v(qo_wkt2_vertcs_from_tokens(&tokens, nullptr, 0, &end, &err));
  EXPECT_NE(v, nullptr);
  EXPECT_EQ(end, tokens.count);
}

TEST(Wkt2Vertcs, FromWkt) {
  // WKT keeps the direction as a parameter, while WKT2 can show it only through the axis, so -1.0
  // must come out as a "depth" axis pointing down. The WKT text has no AXIS and the WKT2 text read
  // back has one, yet the two systems must compare equal.
  Obj v(qo_wkt_str_to_object(
      QO_TYPE_VERTCS,
      "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"
      "Shift\",0.0],PARAMETER[\"Direction\",-1.0],UNIT[\"Meter\",1.0]]",
      nullptr, nullptr));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(wkt2(v.get()),
            "VERTCRS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],CS[vertical,1],"
            "AXIS[\"depth\",down,LENGTHUNIT[\"Meter\",1.0]]]");
  Obj back = read2(QO_TYPE_VERTCS, wkt2(v.get()));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(qo_vertcs_eq(v.get(), back.get()));
}

/* ---- COMPOUNDCRS ---- */

TEST(Wkt2Hvcoordsys, ReadsAndWritesBack) {
  // USAGE, ID and REMARK stand after both systems, so they must be attached to the compound system
  // and not to its last part. The part has its own identifier 5703, which makes 9999 a real test
  // of that. VERSION is read over and does not come back in the output.
  const std::string text = "COMPOUNDCRS[\"WGS 84 + NAVD88 height\"," + kWgs84 + "," + kNavd88 +
                           ",USAGE[SCOPE[\"Geodesy\"],AREA[\"USA\"],BBOX[24,-125,50,-66]],"
                           "ID[\"EPSG\",9999],REMARK[\"r\"],VERSION[\"2\"]]";
  qo_errext err{};
  Obj hv = read2(0, text, &err);
  ASSERT_NE(hv, nullptr) << err.code << " " << err.routine << " " << err.text;
  ASSERT_TRUE(qo_hvcoordsys_p(hv.get()));
  EXPECT_TRUE(qo_geogcs_p(qo_hvcoordsys_coordsys(hv.get())));
  EXPECT_TRUE(qo_vertcs_p(qo_hvcoordsys_vertcs(hv.get())));
  EXPECT_NE(qo_hvcoordsys_metadata(hv.get()), nullptr);
  EXPECT_NE(qo_hvcoordsys_remark(hv.get()), nullptr);
  EXPECT_EQ(qo_authority_authcode(qo_hvcoordsys_authority(hv.get())), 9999);

  // The compound text is written with flags 1 and the parts with flags 0, and the texts of the
  // parts must still appear unchanged inside it.
  const std::string out = wkt2(hv.get(), 1);
  const std::string g = wkt2(qo_hvcoordsys_coordsys(hv.get()));
  const std::string v = wkt2(qo_hvcoordsys_vertcs(hv.get()));
  EXPECT_EQ(out.rfind("COMPOUNDCRS[\"WGS 84 + NAVD88 height\"," + g + "," + v + ",USAGE[", 0), 0u)
      << out;
  const std::string tail = ",ID[\"EPSG\",9999],REMARK[\"r\"]]";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  Obj again = read2(0, out);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(wkt2(again.get(), 1), out);
}

TEST(Wkt2Hvcoordsys, Refusals) {
  // Both parts are of the same kind in the first two cases, and each kind has its own code. A
  // usage alone gives 430, since metadata does not make up for having neither system.
  const Refusal cases[] = {
      {"two vertical systems", "COMPOUNDCRS[\"C\"," + kNavd88 + "," + kNavd88 + "]", 418, "C", "C"},
      {"two horizontal systems", "COMPOUNDCRS[\"C\"," + kWgs84 + "," + kWgs84 + "]", 404, "C", "C"},
      {"only a usage", "COMPOUNDCRS[\"C\",USAGE[SCOPE[\"s\"],AREA[\"a\"],BBOX[0,0,1,1]]]", 430, "C",
       "C"},
      {"two remarks", "COMPOUNDCRS[\"C\"," + kNavd88 + ",REMARK[\"a\"],REMARK[\"b\"]]", 481, "C",
       "C"},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_HVCOORDSYS, r);
}

TEST(Wkt2Hvcoordsys, FailingPartIsAbsentWithoutErrorRecord) {
  // The vertical part has no datum, so it fails with 437 under its own name V and not under C.
  // Only a caller that passes an error record can tell this failure from a text that never had a
  // vertical part. Errors of the compound system itself, such as two vertical systems, are refused
  // either way.
  const std::string text = "COMPOUNDCRS[\"C\"," + kWgs84 + ",VERTCRS[\"V\",CS[vertical,1]]]";
  // With an error record the failing vertical system ends the reading with its own message.
  qo_errext err{};
  EXPECT_EQ(read2(QO_TYPE_HVCOORDSYS, text, &err), nullptr);
  EXPECT_EQ(err.code, 437);
  EXPECT_STREQ(err.routine, "V");
  // Without one it counts as absent.
  Obj hv = read2(QO_TYPE_HVCOORDSYS, text);
  ASSERT_NE(hv, nullptr);
  EXPECT_TRUE(qo_geogcs_p(qo_hvcoordsys_coordsys(hv.get())));
  EXPECT_EQ(qo_hvcoordsys_vertcs(hv.get()), nullptr);
}

TEST(Wkt2Hvcoordsys, TwoSystemsSideBySide) {
  // There is no COMPOUNDCRS around the two systems, only a comma between them. With no outer
  // element there is no name to take, so the name is empty.
  Obj hv(qo_wkt2_hvcoordsys_from_str((kWgs84 + "," + kNavd88).c_str(), nullptr, nullptr));
  ASSERT_NE(hv, nullptr);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_hvcoordsys_name(hv.get(), name), "");
  EXPECT_TRUE(qo_geogcs_p(qo_hvcoordsys_coordsys(hv.get())));
  EXPECT_TRUE(qo_vertcs_p(qo_hvcoordsys_vertcs(hv.get())));
  EXPECT_EQ(qo_header_get_str_type(qo_header_get(hv.get())), QO_WKT2_FORMAT_FLAG);

  // One system alone makes a compound system of that part.
  Obj alone(qo_wkt2_hvcoordsys_from_str(kNavd88.c_str(), nullptr, nullptr));
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(qo_hvcoordsys_coordsys(alone.get()), nullptr);

  qo_errext err{};
  // With no system found there is no name to report either, so the routine is the reader's own
  // "hvcoordsys" and the text is the plain message.
  EXPECT_EQ(qo_wkt2_hvcoordsys_from_str("nothing here", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 430);
  EXPECT_STREQ(err.routine, "hvcoordsys");
  EXPECT_EQ(std::string(err.text), message_of(430));
}

TEST(Wkt2Hvcoordsys, FromWkt) {
  const char *text =
      "COMPD_CS[\"C\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
      "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"
      "Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]]";
  Obj hv(qo_wkt_str_to_object(QO_TYPE_HVCOORDSYS, text, nullptr, nullptr));
  ASSERT_NE(hv, nullptr);
  const std::string out = wkt2(hv.get());
  // The compound text must be exactly its name and the two part texts joined by commas. The next
  // check then fixes the vertical part word for word, so an error shared by both sides of this
  // comparison would still show there.
  EXPECT_EQ(out, "COMPOUNDCRS[\"C\"," + wkt2(qo_hvcoordsys_coordsys(hv.get())) + "," +
                     wkt2(qo_hvcoordsys_vertcs(hv.get())) + "]");
  EXPECT_EQ(wkt2(qo_hvcoordsys_vertcs(hv.get())),
            "VERTCRS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],CS[vertical,1],"
            "AXIS[\"gravity-related height\",up,LENGTHUNIT[\"Meter\",1.0]]]");
  Obj back = read2(0, out);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(qo_hvcoordsys_eq(hv.get(), back.get()));
}

/* ---- Dispatchers ---- */

TEST(Wkt2Dispatch, CoordsysReaders) {
  Obj g(qo_wkt2_coordsys_from_str(kWgs84.c_str(), nullptr, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(qo_geogcs_p(g.get()));
  // PROJECTEDCRS does not hold "projcrs": its base is read as a geographic system.
  const std::string base = "BASEGEOGCRS" + kWgs84.substr(std::strlen("GEOGCRS"));
  Obj b(qo_wkt2_coordsys_from_str(("PROJECTEDCRS[\"P\"," + base + "]").c_str(), nullptr, nullptr));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(qo_geogcs_p(b.get()));
  // substr(7) removes GEOGCRS and leaves the bracketed body. The body is the same one that was
  // read above, so the keyword alone causes the null result.
  EXPECT_EQ(qo_wkt2_coordsys_from_str(("GEODETICCRS" + kWgs84.substr(7)).c_str(), nullptr, nullptr),
            nullptr);
  EXPECT_EQ(qo_wkt2_coordsys_from_str("", nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_wkt2_coordsys_from_str(nullptr, nullptr, nullptr), nullptr);

  // From tokens the keyword decides; another keyword gives null silently and no end.
  qo_wkt_tokens tokens;
  ASSERT_EQ(
      qo_wkt2_str_to_tokens(&tokens, ("COMPOUNDCRS[\"C\"," + kWgs84 + "," + kNavd88 + "]").c_str(),
                            qo_wkt2_hvcoordsys_kwds),
      0);
  // Token 0 is the outer COMPOUNDCRS, so the geographic system must start after it, and the
  // vertical one after that.
  const int32_t geog = qo_wkt2_find_token(&tokens, "GEOGCRS", -1);
  const int32_t vert = qo_wkt2_find_token(&tokens, "VERTCRS", -1);
  ASSERT_GT(geog, 0);
  ASSERT_GT(vert, geog);
  int32_t end = -5;
  Obj fromtok(qo_wkt2_coordsys_from_tokens(&tokens, nullptr, geog, &end, nullptr));
  ASSERT_NE(fromtok, nullptr);
  // end is the index of the first token after the system that was read. The two systems are
  // neighbours, so this is where VERTCRS starts, and a caller can go on reading from there.
  EXPECT_EQ(end, vert);
  qo_errext err{};
  qo_err_clear(&err);
  // Set back to a value that no reader would store, so the checks below can tell that end was not
  // touched.
  end = -5;
  EXPECT_EQ(qo_wkt2_coordsys_from_tokens(&tokens, nullptr, vert, &end, &err), nullptr);
  EXPECT_EQ(end, -5);
  EXPECT_EQ(err.code, 0);
  // An index out of range is silent here, unlike in qo_wkt2_vertcs_from_tokens, which reports 462
  // for the same index. Code that calls a dispatcher must test the pointer and not rely on the
  // error record.
  EXPECT_EQ(qo_wkt2_coordsys_from_tokens(&tokens, nullptr, tokens.count, &end, &err), nullptr);
  EXPECT_EQ(qo_wkt2_hvdatum_from_tokens(&tokens, nullptr, geog, &end, &err), nullptr);
  EXPECT_EQ(qo_wkt2_hvdatum_from_tokens(&tokens, nullptr, -1, &end, &err), nullptr);
  EXPECT_EQ(end, -5);
  EXPECT_EQ(err.code, 0);

  // The entry point for the family mask.
  Obj e = read2(QO_TYPE_COORDSYS, "  " + kWgs84);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(qo_geogcs_p(e.get()));
}

TEST(Wkt2Dispatch, DatumReaders) {
  // "VDATUM" also holds "datum", so the longer word has to be given preference; looking only for
  // the shorter one would send this text to the geodetic reader.
  Obj v(qo_wkt2_hvdatum_from_str(kVdatum.c_str(), nullptr, nullptr));
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(qo_vdatum_p(v.get()));
  Obj d(qo_wkt2_hvdatum_from_str(
      "DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]]", nullptr,
      nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(qo_datum_p(d.get()));
  // VERTICALDATUM holds "datum" but not "vdatum": the geodetic reader runs and makes no vertical
  // datum.
  Obj w(qo_wkt2_hvdatum_from_str("VERTICALDATUM[\"NAVD88\"]", nullptr, nullptr));
  // Leaves open whether the geodetic reader gives null or some datum, and only rules out a
  // vertical one.
  EXPECT_FALSE(qo_vdatum_p(w.get()));
  EXPECT_EQ(qo_wkt2_hvdatum_from_str("ELLIPSOID[\"x\",1,2]", nullptr, nullptr), nullptr);
  Obj e = read2(QO_TYPE_HVDATUM, kVdatum);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(qo_vdatum_p(e.get()));
}

// Each dispatcher must give the same text as the writer for the object's own type. An object
// outside its family, or null for the datum dispatcher, gives an empty text with return code 0, so
// again only the text shows that nothing was written.
TEST(Wkt2Dispatch, WritersChooseByType) {
  Obj g = read2(QO_TYPE_GEOGCS, kWgs84);
  Obj v = read2(QO_TYPE_VERTCS, kNavd88);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(v, nullptr);
  int32_t rc = -1;
  EXPECT_EQ(write_with(qo_wkt2_coordsys_to_str, g.get(), 0, &rc),
            write_with(qo_wkt2_geogcs_to_str, g.get()));
  EXPECT_EQ(rc, 0);
  // A vertical system is not in the family this dispatcher serves, although it is a coordinate
  // system by name; it has to go through its own writer or the general one.
  EXPECT_EQ(write_with(qo_wkt2_coordsys_to_str, v.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  const qo_struct_t *vd = qo_vertcs_hvdatum(v.get());
  EXPECT_EQ(write_with(qo_wkt2_hvdatum_to_str, vd), write_with(qo_wkt2_vdatum_to_str, vd));
  const qo_struct_t *gd = qo_geogcs_datum(g.get());
  EXPECT_EQ(write_with(qo_wkt2_hvdatum_to_str, gd), write_with(qo_wkt2_datum_to_str, gd));
  EXPECT_EQ(write_with(qo_wkt2_hvdatum_to_str, g.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write_with(qo_wkt2_hvdatum_to_str, nullptr, 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

}  // namespace

}  // namespace wkt2_vertcs_test

// WKT vertical, compound and adjusted systems and the family dispatchers: round trips, the
// writer's exact text, the unnamed compound form of two systems side by side, measuring, and the
// readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_vertcs_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The constants are spelled just as the writer prints them, with ".0" on whole numbers, so the
// tests can compare output with input directly.
const std::string kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Built from kWgs84 during static initialisation, which runs in order of definition within a
// source file. This constant therefore has to stay below the one it uses.
const std::string kMercator =
    "PROJCS[\"WGS_1984_World_Mercator\"," + kWgs84 +
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\","
    "1.0]]";
// A vertical system as the writer gives it back: the constructor supplies the vertical shift and
// the direction.
const std::string kNavd88 =
    "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"
    "Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";

// A template, so that any writer with these five arguments can be passed without naming its type.
// The buffer is filled with 'x' first, so an empty result proves that the writer itself put a
// terminator at the start.
template <typename Writer>
std::string write_with(Writer writer, const qo_struct_t *o, int32_t flags = 0,
                       int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = writer(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

// Wraps the raw result at once, so the object is released on every path out of a test. Type 0 lets
// the text decide the kind; err may be left null.
Obj read(int32_t type, const std::string &text, qo_errext *err = nullptr) {
  return Obj(qo_wkt_str_to_object(type, text.c_str(), nullptr, err));
}

// Expected outcome of one failing read. The routine is the name of the element at fault, or the
// lower-case keyword when the element is empty and has no name. For several codes the message is
// just that name again.
struct Refusal {
  const char *what;
  std::string text;
  int32_t code;
  const char *routine;
  const char *message;
};

// Checks the error record in full, then repeats the read without one, so a failure path that
// depends on the record being there shows up too. The record is cleared first so that old contents
// cannot satisfy the checks.
void expect_refused(int32_t type, const Refusal &r) {
  SCOPED_TRACE(r.what);
  qo_errext err;
  qo_err_clear(&err);
  EXPECT_EQ(read(type, r.text, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_STRING);
  EXPECT_EQ(err.code, r.code);
  EXPECT_STREQ(err.routine, r.routine);
  EXPECT_STREQ(err.text, r.message);
  // Without an error record the read fails the same way.
  EXPECT_EQ(read(type, r.text), nullptr);
}

/* ---- VERTCS ---- */

TEST(WktVertcs, ReadsAndWritesBack) {
  qo_errext err;
  Obj v = read(QO_TYPE_VERTCS,
               "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],"
               "UNIT[\"Meter\",1.0]]",
               &err);
  ASSERT_NE(v, nullptr) << err.text;
  EXPECT_EQ(qo_object_type(v.get()), QO_TYPE_VERTCS);
  // The datum accessor serves vertical and horizontal datums alike, so the kind has to be asked
  // for. Here it must be the vertical one.
  EXPECT_EQ(qo_vdatum_p(qo_vertcs_hvdatum(v.get())), 1);
  EXPECT_EQ(qo_header_get_status(qo_header_get(v.get())), QO_WKT_STATUS_STRING);
  EXPECT_EQ(write_with(qo_wkt_vertcs_to_str, v.get()), kNavd88);
  // The text written reads back to the same text.
  Obj again = read(QO_TYPE_VERTCS, kNavd88);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(write_with(qo_wkt_vertcs_to_str, again.get()), kNavd88);
  EXPECT_NE(qo_vertcs_eq(v.get(), again.get()), 0);
}

// VERT_CS and VERT_DATUM are accepted as spellings of VERTCS and VDATUM, but the writer uses the
// short forms, so the text changes on the way through while its meaning stays.
TEST(WktVertcs, UnderscoredKeywordsAndParameters) {
  Obj v = read(0,
               "VERT_CS[\"Depth\",VERT_DATUM[\"MSL\"],PARAMETER[\"Vertical_Shift\",2.5],"
               "PARAMETER[\"Direction\",-1.0],UNIT[\"Foot\",0.3048]]");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qo_object_type(v.get()), QO_TYPE_VERTCS);
  EXPECT_EQ(qo_vertcs_direction(v.get()), -1.0);
  // The accessor gives the shift in metres: 2.5 feet times 0.3048 is 0.762. The writer still
  // prints 2.5, the value in the system's own unit. The comparison allows for rounding because the
  // value is a product.
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(v.get()), 2.5 * 0.3048);
  EXPECT_EQ(write_with(qo_wkt_vertcs_to_str, v.get()),
            "VERTCS[\"Depth\",VDATUM[\"MSL\"],PARAMETER[\"Vertical_Shift\",2.5],"
            "PARAMETER[\"Direction\",-1.0],UNIT[\"Foot\",0.3048]]");
}

// A vertical system may rest on a horizontal datum with a spheroid. The writer must then use DATUM
// in place of VDATUM, and the authority appears last and only because the flag asks for it.
TEST(WktVertcs, OnAHorizontalDatum) {
  Obj v = read(QO_TYPE_VERTCS,
               "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
               "298.257223563]],UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",115700]]");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(write_with(qo_wkt_vertcs_to_str, v.get(), QO_WKT_AUTH_TOP),
            "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
            "298.257223563]],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],"
            "UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",115700]]");
}

TEST(WktVertcs, Measuring) {
  Obj v = read(QO_TYPE_VERTCS, kNavd88);
  ASSERT_NE(v, nullptr);
  const int32_t n = static_cast<int32_t>(kNavd88.size());
  char buf[QO_WKT_TEXT_SIZE];
  // A buffer of exactly n bytes has no room for the terminator, so the call returns the needed
  // length n and leaves an empty string; one byte more makes it return 0.
  EXPECT_EQ(qo_wkt_vertcs_to_str(v.get(), nullptr, 0, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt_vertcs_to_str(v.get(), nullptr, 0, n + 1, buf), 0);
  EXPECT_EQ(buf, kNavd88);
  // Not a vertical system: nothing written.
  Obj g = read(QO_TYPE_GEOGCS, kWgs84);
  EXPECT_EQ(qo_wkt_vertcs_to_str(g.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
}

// The rows separate near neighbours. A second datum or unit is refused even when its keyword
// differs from the first, as with DATUM and VDATUM. Code 423 is for a parameter name that is not
// known at all, 424 for a known one that has no place in a vertical system. A repeated parameter
// is refused although its values differ.
TEST(WktVertcs, Refusals) {
  const Refusal cases[] = {
      {"no datum", "VERTCS[\"v\",UNIT[\"Meter\",1.0]]", 437, "v", "v"},
      {"second datum",
       "VERTCS[\"v\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
       "298.257223563]],VDATUM[\"d\"],UNIT[\"Meter\",1.0]]",
       408, "v", "v"},
      {"second unit", "VERTCS[\"v\",VDATUM[\"d\"],UNIT[\"Meter\",1.0],LINUNIT[\"Foot\",0.3048]]",
       409, "v", "v"},
      {"unknown parameter", "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"Bogus\",1.0]]", 423, "v",
       "Invalid parameter name in WKT string: v: Bogus"},
      {"projection parameter", "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"False_Easting\",1.0]]", 424,
       "v", "Parameter in WKT string is not valid for object: v: False_Easting"},
      {"parameter twice",
       "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"Direction\",1.0],PARAMETER[\"Direction\",-1.0]]",
       411, "v", "Duplicate parameter in WKT string: v: Direction"},
      {"empty element", "VERTCS[]", 459, "vertcs", "Insufficient tokens in WKT string"},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_VERTCS, r);
}

/* ---- HVCOORDSYS ---- */

const std::string kVertical = "VERTCS[\"v\",VDATUM[\"d\"],UNIT[\"Meter\",1.0]]";
// What kVertical turns into after a read and a write: the same system with the two default
// parameters filled in. The tests feed in the short form and expect this one.
const std::string kVerticalWritten =
    "VERTCS[\"v\",VDATUM[\"d\"],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],"
    "UNIT[\"Meter\",1.0]]";

// COMPD_CS is a reading synonym only; the output uses HVCOORDSYS. The projected and vertical parts
// must land in their own slots, and the general object writer must agree with the specific one.
TEST(WktHvcoordsys, CompoundKeywordReadsAndIsWrittenAsHvcoordsys) {
  qo_errext err;
  Obj hv = read(0,
                "COMPD_CS[\"c\"," + kMercator +
                    ",VERT_CS[\"v\",VERT_DATUM[\"d\"],UNIT[\"Meter\","
                    "1.0]]]",
                &err);
  ASSERT_NE(hv, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_type(hv.get()), QO_TYPE_HVCOORDSYS);
  EXPECT_NE(qo_projcs_p(qo_hvcoordsys_coordsys(hv.get())), 0);
  EXPECT_NE(qo_vertcs_p(qo_hvcoordsys_vertcs(hv.get())), 0);
  const std::string expected = "HVCOORDSYS[\"c\"," + kMercator + "," + kVerticalWritten + "]";
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get()), expected);
  char buf[QO_WKT_TEXT_SIZE];
  EXPECT_EQ(qo_wkt_object_to_str(hv.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_EQ(buf, expected);
  // Read back from what was written, through the type given.
  Obj again = read(QO_TYPE_HVCOORDSYS, expected);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, again.get()), expected);
  EXPECT_NE(qo_hvcoordsys_eq(hv.get(), again.get()), 0);
}

// Two systems joined by a comma, without an enclosing keyword or name, still read as one compound
// system. The object remembers that it has no name, so it is written back in the same bare form
// and not wrapped in HVCOORDSYS.
TEST(WktHvcoordsys, TwoSystemsSideBySide) {
  const std::string text = kMercator + "," + kVertical;
  Obj hv = read(0, text);
  ASSERT_NE(hv, nullptr);
  EXPECT_EQ(qo_object_type(hv.get()), QO_TYPE_HVCOORDSYS);
  const std::string expected = kMercator + "," + kVerticalWritten;
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get()), expected);
  // The needed length is the two lengths and a comma.
  const int32_t needed = static_cast<int32_t>(expected.size());
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qo_wkt_hvcoordsys_to_str(hv.get(), nullptr, 0, needed, buf), needed);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt_hvcoordsys_to_str(hv.get(), nullptr, 0, needed + 1, buf), 0);
  EXPECT_EQ(buf, expected);
  // The written form reads back the same way.
  Obj again = read(QO_TYPE_HVCOORDSYS, expected);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, again.get()), expected);
}

// The compound reader is called directly because a vertical system read with type 0 comes back as
// a plain VERTCS. A compound with one part missing is valid, has a null accessor for that part and
// is written without a stray comma.
TEST(WktHvcoordsys, OneSystemAlone) {
  Obj vertical_only(qo_wkt_hvcoordsys_from_str(kVertical.c_str(), nullptr, nullptr));
  ASSERT_NE(vertical_only, nullptr);
  EXPECT_EQ(qo_hvcoordsys_coordsys(vertical_only.get()), nullptr);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, vertical_only.get()), kVerticalWritten);
  Obj horizontal_only(qo_wkt_hvcoordsys_from_str(kWgs84.c_str(), nullptr, nullptr));
  ASSERT_NE(horizontal_only, nullptr);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, horizontal_only.get()), kWgs84);
}

// Two horizontal systems clash even if one is projected and the other geographic. Metadata alone
// does not count as a system. When a nested system fails, its own code and name are reported, 437
// and "v", not the compound's name "c".
TEST(WktHvcoordsys, Refusals) {
  const std::string meta = "METADATA[\"X\",1.0,2.0,3.0,4.0,0.0,0.0174532925199433,5.0,7]";
  const Refusal cases[] = {
      {"two horizontal systems", "HVCOORDSYS[\"c\"," + kMercator + "," + kWgs84 + "]", 404, "c",
       "c"},
      {"two vertical systems", "HVCOORDSYS[\"c\"," + kVertical + "," + kVertical + "]", 418, "c",
       "c"},
      {"no system", "HVCOORDSYS[\"c\"]", 430, "c", "c"},
      {"only metadata", "HVCOORDSYS[\"c\"," + meta + "]", 430, "c", "c"},
      {"empty element", "HVCOORDSYS[]", 459, "hvcoordsys", "Insufficient tokens in WKT string"},
      {"failing vertical system",
       "HVCOORDSYS[\"c\"," + kWgs84 + ",VERTCS[\"v\"," + "UNIT[\"Meter\",1.0]]]", 437, "v", "v"},
      {"side by side, failing vertical", kWgs84 + ",VERTCS[\"v\",UNIT[\"Meter\",1.0]]", 437, "v",
       "v"},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_HVCOORDSYS, r);
  // Neither system in a text without a compound keyword.
  qo_errext err;
  qo_err_clear(&err);
  // With no compound element there is no name to report, so the routine falls back to the keyword
  // and the text is a full sentence. Code 430 is the same as for a named compound without systems.
  EXPECT_EQ(qo_wkt_hvcoordsys_from_str("UNIT[\"Meter\",1.0]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 430);
  EXPECT_STREQ(err.routine, "hvcoordsys");
  EXPECT_STREQ(err.text, "Missing both coordsys and vertcs in WKT string");
  EXPECT_EQ(qo_wkt_hvcoordsys_from_str("", nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt_hvcoordsys_from_str(nullptr, nullptr, &err), nullptr);
}

// The two flags ask for the identity children of the outermost object, and DISPNAME comes before
// AUTHORITY. Without flags, as in the later calls, both stay out.
TEST(WktHvcoordsys, HiddenPartsAndIdentity) {
  Obj hv = read(QO_TYPE_HVCOORDSYS, "HVCOORDSYS[\"c\"," + kWgs84 + "," + kVertical +
                                        ",DISPNAME[\"Compound\"],AUTHORITY[\"EPSG\",5498]]");
  ASSERT_NE(hv, nullptr);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get(), QO_WKT_AUTH_TOP | QO_WKT_DISP_TOP),
            "HVCOORDSYS[\"c\"," + kWgs84 + "," + kVerticalWritten +
                ",DISPNAME[\"Compound\"],AUTHORITY[\"EPSG\",5498]]");
  // A hidden vertical part is left out unless hidden objects are asked for.
  qo_object_hidden_set(qo_hvcoordsys_vertcs(hv.get()), 1);
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get()), "HVCOORDSYS[\"c\"," + kWgs84 + "]");
  const std::string hidden_vertical =
      kVerticalWritten.substr(0, kVerticalWritten.size() - 1) + ",AUTOGENERATED[]]";
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get(), 0x4000),
            "HVCOORDSYS[\"c\"," + kWgs84 + "," + hidden_vertical + "]");
  // A hidden system itself gives nothing without the option.
  qo_object_hidden_set(hv.get(), 1);
  // The odd starting value makes it clear that the 0 checked below came from the writer.
  int32_t rc = -9;
  EXPECT_EQ(write_with(qo_wkt_hvcoordsys_to_str, hv.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

/* ---- ADJHCS ---- */

const std::string kAffine =
    ",HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Affine\",6,1.0,0.0,0.0,0.0,1.0,0.0]";

// An adjusted system takes a linear, a generic or an angular unit, even on a projected base. The
// text appended from kAffine supplies the method and its array, whose 6 is the number of values
// that follow; without a method the read is refused.
TEST(WktAdjhcs, ReadsWithAnyUnitKind) {
  for (const char *unit : {"LINUNIT[\"Meter\",1.0]", "UNIT[\"Meter\",1.0]",
                           "ANGUNIT[\"Degree\",0.0174532925199433]"}) {
    SCOPED_TRACE(unit);
    qo_errext err;
    Obj adj = read(0, "ADJHCS[\"a\"," + kMercator + kAffine + "," + unit + "]", &err);
    ASSERT_NE(adj, nullptr) << err.code << " " << err.routine << " " << err.text;
    EXPECT_EQ(qo_object_type(adj.get()), QO_TYPE_ADJHCS);
    EXPECT_EQ(qo_header_get_status(qo_header_get(adj.get())), QO_WKT_STATUS_STRING);
  }
}

TEST(WktAdjhcs, WrittenUnderItsStoredNameWithoutAuthority) {
  // An AUTHORITY child is passed over; one given afterwards, and an original name, are not
  // written either.
  Obj adj = read(QO_TYPE_ADJHCS, "ADJHCS[\"a\"," + kMercator + kAffine +
                                     ",UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",1234]]");
  ASSERT_NE(adj, nullptr);
  // The text had an AUTHORITY, yet the object has none. The later check on the written text
  // therefore needs one set by hand, or it would pass for the wrong reason.
  EXPECT_EQ(qo_adjhcs_authority(adj.get()), nullptr);
  qo_adjhcs_authority_set(adj.get(), qo_authority_new("EPSG", 1234, nullptr));
  qo_header_set_orig_name(qo_header_get(adj.get()), "Other");
  // Asking for authorities at all levels is the strongest request, so their absence here shows
  // that the writer of this kind ignores them. The name is still "a", not the original name set
  // just above.
  const std::string written = write_with(qo_wkt_adjhcs_to_str, adj.get(), QO_WKT_AUTH_ALL);
  EXPECT_EQ(written.find("AUTHORITY"), std::string::npos) << written;
  EXPECT_EQ(written, "ADJHCS[\"a\"," + kMercator + kAffine + ",UNIT[\"Meter\",1.0]]");
  Obj again = read(QO_TYPE_ADJHCS, written);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(write_with(qo_wkt_adjhcs_to_str, again.get()), written);
}

// Units of different kinds still count as two. An element with only a name is reported for its
// missing base system, 429, before its missing method, 436; the latter shows once a system is
// present.
TEST(WktAdjhcs, Refusals) {
  const Refusal cases[] = {
      {"two units",
       "ADJHCS[\"a\"," + kMercator + kAffine +
           ",ANGUNIT[\"Degree\",0.0174532925199433],LINUNIT[\"Meter\",1.0]]",
       416, "a", "a"},
      {"nothing", "ADJHCS[\"a\"]", 429, "a", "a"},
      {"no method", "ADJHCS[\"a\"," + kMercator + ",UNIT[\"Meter\",1.0]]", 436, "a", "a"},
      {"two systems", "ADJHCS[\"a\"," + kMercator + "," + kWgs84 + kAffine + "]", 404, "a", "a"},
      {"second method", "ADJHCS[\"a\"," + kMercator + kAffine + ",HTMETHOD[\"Affine_Parametric\"]]",
       407, "a", "a"},
  };
  for (const Refusal &r : cases) expect_refused(QO_TYPE_ADJHCS, r);
}

/* ---- Dispatchers ---- */

TEST(WktDispatch, ReadersChooseByKeyword) {
  // The family readers return an object of the concrete kind found in the text, so the caller has
  // to ask for the type afterwards.
  Obj vd(qo_wkt_hvdatum_from_str("VDATUM[\"d\"]", nullptr, nullptr));
  ASSERT_NE(vd, nullptr);
  EXPECT_EQ(qo_object_type(vd.get()), QO_TYPE_VDATUM);
  Obj d(qo_wkt_hvdatum_from_str(
      "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]", nullptr, nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(qo_object_type(d.get()), QO_TYPE_DATUM);
  // A projected system holds a geographic one: the projected system is read.
  Obj p(qo_wkt_coordsys_from_str(kMercator.c_str(), nullptr, nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_object_type(p.get()), QO_TYPE_PROJCS);
  Obj g(qo_wkt_coordsys_from_str(kWgs84.c_str(), nullptr, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qo_object_type(g.get()), QO_TYPE_GEOGCS);
  // Through the entry point with the family masks.
  Obj viamask = read(QO_TYPE_COORDSYS, kMercator);
  ASSERT_NE(viamask, nullptr);
  EXPECT_EQ(qo_object_type(viamask.get()), QO_TYPE_PROJCS);
  Obj vdmask = read(QO_TYPE_HVDATUM, "VERT_DATUM[\"d\"]");
  ASSERT_NE(vdmask, nullptr);
  EXPECT_EQ(qo_object_type(vdmask.get()), QO_TYPE_VDATUM);
  // Nothing of the family, or no text: null without a message.
  qo_errext err;
  // The record is cleared once and then shared by the five calls below. The severity checked at
  // the end is still 0 only if none of them recorded an error. A caller must therefore treat null
  // without an error as "not of this family".
  qo_err_clear(&err);
  EXPECT_EQ(qo_wkt_coordsys_from_str(kVertical.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt_hvdatum_from_str("UNIT[\"Meter\",1.0]", nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt_transform_from_str(kWgs84.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt_coordsys_from_str("", nullptr, &err), nullptr);
  EXPECT_EQ(qo_wkt_transform_from_str(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.severity, 0);
}

// The family writers go by the object's stored type. An object outside the family, or a null
// pointer, gives an empty text and code 0, so a zero code alone does not prove that anything was
// written.
TEST(WktDispatch, WritersChooseByType) {
  Obj p = read(QO_TYPE_PROJCS, kMercator);
  Obj g = read(QO_TYPE_GEOGCS, kWgs84);
  Obj vd = read(QO_TYPE_VDATUM, "VDATUM[\"d\"]");
  // The writers accept null quietly, so a failed read would show up later only as an empty text.
  // Stopping here points at the read instead.
  ASSERT_TRUE(p && g && vd);
  EXPECT_EQ(write_with(qo_wkt_coordsys_to_str, p.get()), kMercator);
  EXPECT_EQ(write_with(qo_wkt_coordsys_to_str, g.get()), kWgs84);
  EXPECT_EQ(write_with(qo_wkt_hvdatum_to_str, vd.get()), "VDATUM[\"d\"]");
  int32_t rc = -9;
  EXPECT_EQ(write_with(qo_wkt_coordsys_to_str, vd.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write_with(qo_wkt_hvdatum_to_str, g.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write_with(qo_wkt_transform_to_str, g.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write_with(qo_wkt_transform_to_str, nullptr, 0, &rc), "");
  EXPECT_EQ(rc, 0);
}

}  // namespace

}  // namespace wkt_vertcs_test

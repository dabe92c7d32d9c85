// WKT2 ellipsoids, prime meridians and datums: values against published definitions, the exact text
// written back, identifiers under the writer flags, and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_datum_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Reader = qo_struct_t *(*)(const char *, const char *, qo_errext *);
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// The buffer starts as "junk", so a writer that answers 0 without touching it shows up as that
// word and not as an empty text. A failed check here does not end the test; whatever the buffer
// then holds goes back to the caller for its own comparison.
std::string write(Writer fn, const qo_struct_t *o, int32_t flags = 0) {
  char buf[QO_WKT_TEXT_SIZE];
  std::strcpy(buf, "junk");
  EXPECT_EQ(fn(o, nullptr, flags, sizeof buf, buf), 0);
  return buf;
}

// The routine field carries the element's own name, such as S or D, once the reader reports on its
// contents. An element with too few tokens is reported under a lower-case label instead, such as
// ellipsoid, primem or datum.
void expect_error(const qo_errext &err, int32_t code, const char *routine, const char *text) {
  EXPECT_EQ(err.code, code);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_STREQ(err.routine, routine);
  EXPECT_STREQ(err.text, text);
}

// WGS 84: a = 6378137 m, 1/f = 298.257223563.
constexpr double kWgs84A = 6378137.0;
// The getter answers the flattening and not its inverse, so the tests divide on one side or the
// other. That division can round, hence EXPECT_DOUBLE_EQ for flattenings that are not zero.
constexpr double kWgs84InvF = 298.257223563;

TEST(Wkt2DatumTest, EllipsoidReadAndWritten) {
  qo_errext err = {};
  // The numbers stand as the writer forms them, so one string serves as input and as expected
  // output. An axis given as 6378137 comes back as 6378137.0, which the second half of the test
  // shows.
  const char text[] = "ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563,LENGTHUNIT[\"Meter\",1.0]]";
  Obj s(qo_wkt2_spheroid_from_str(text, nullptr, &err));
  ASSERT_NE(s, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_status(s.get()), 2);
  EXPECT_EQ(qo_object_string_type(s.get()), 0x100000);
  EXPECT_EQ(qo_spheroid_axis(s.get()), kWgs84A);
  EXPECT_DOUBLE_EQ(qo_spheroid_flattening(s.get()), 1.0 / kWgs84InvF);
  EXPECT_EQ(write(qo_wkt2_spheroid_to_str, s.get()), text);
  // SPHEROID is read too and written as ELLIPSOID; without a unit none is written.
  Obj old(qo_wkt2_spheroid_from_str("SPHEROID[\"WGS_1984\",6378137,298.257223563]", nullptr, &err));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(write(qo_wkt2_spheroid_to_str, old.get()),
            "ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563]");
}

// An inverse flattening of 0 is the accepted way to write a sphere, although other values below 1
// are refused. It must give a flattening of exactly 0, not the result of dividing by zero.
TEST(Wkt2DatumTest, EllipsoidSpheresAndSnapping) {
  qo_errext err = {};
  Obj sphere(qo_wkt2_spheroid_from_str("ELLIPSOID[\"Sphere\",6371000,0]", nullptr, &err));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(qo_spheroid_flattening(sphere.get()), 0.0);
  EXPECT_EQ(write(qo_wkt2_spheroid_to_str, sphere.get()), "ELLIPSOID[\"Sphere\",6371000.0,0.0]");
  Obj infinite(qo_wkt2_spheroid_from_str("ELLIPSOID[\"Sphere\",6371000,1e12]", nullptr, &err));
  ASSERT_NE(infinite, nullptr);
  // Plain inversion would give 1e-12. The exact 0.0 requires so large an inverse to be taken as a
  // sphere.
  EXPECT_EQ(qo_spheroid_flattening(infinite.get()), 0.0);
  // Close to the table's WGS 84: both values become the table's.
  Obj close(
      qo_wkt2_spheroid_from_str("ELLIPSOID[\"WGS_1984\",6378137.005,298.25722356]", nullptr, &err));
  ASSERT_NE(close, nullptr);
  // The axis was given 5 mm too long and the inverse flattening about 3e-9 too small. Exact
  // equality on the axis shows that it was replaced and not merely kept within a tolerance.
  EXPECT_EQ(qo_spheroid_axis(close.get()), kWgs84A);
  EXPECT_DOUBLE_EQ(1.0 / qo_spheroid_flattening(close.get()), kWgs84InvF);
  Obj far(
      qo_wkt2_spheroid_from_str("ELLIPSOID[\"WGS_1984\",6378137.1,298.25722356]", nullptr, &err));
  ASSERT_NE(far, nullptr);
  // The axis is now 0.1 m off, too far to snap. The inverse flattening is the same text as in the
  // close case, yet it stays as written, so the two values snap together or not at all.
  EXPECT_EQ(qo_spheroid_axis(far.get()), 6378137.1);
  EXPECT_DOUBLE_EQ(1.0 / qo_spheroid_flattening(far.get()), 298.25722356);
}

TEST(Wkt2DatumTest, EllipsoidInUsSurveyFeet) {
  // Clarke 1866: a = 6378206.4 m, published as 20925832.16 US survey feet (to the hundredth of a
  // foot, so within 2 mm).
  qo_errext err = {};
  const char text[] =
      "ELLIPSOID[\"Clarke 1866\",20925832.16,294.9786982138982,"
      "LENGTHUNIT[\"Foot_US\",0.3048006096012192]]";
  Obj s(qo_wkt2_spheroid_from_str(text, nullptr, &err));
  ASSERT_NE(s, nullptr) << err.code << " " << err.text;
  // The getter answers metres: 20925832.16 * 0.3048006096012192 is about 6378206.4. The text below
  // must still come back in feet with the same digits, so the conversion may not leave a trace in
  // the written axis.
  EXPECT_NEAR(qo_spheroid_axis(s.get()), 6378206.4, 2e-3);
  EXPECT_EQ(write(qo_wkt2_spheroid_to_str, s.get()), text);
}

TEST(Wkt2DatumTest, EllipsoidMessages) {
  struct Case {
    const char *text;
    int32_t code;
    const char *routine;
    const char *message;
  };
  // The numeric messages print the value with six decimals, so 0.5 becomes 0.500000. A negative
  // inverse flattening falls under the same "not 0 and < 1" rule as 0.5, and a repeated unit is an
  // error even when both copies agree.
  const Case cases[] = {
      {"ELLIPSOID[\"S\",6378137]", 459, "ellipsoid", "Insufficient tokens in WKT string"},
      // A name written as an element pushes the axis one level down.
      {"ELLIPSOID[NAME[\"S\"],6378137,298]", 451, "NAME", "NAME"},
      {"ELLIPSOID[\"S\",A[1],298]", 475, "S", "A"},
      {"ELLIPSOID[\"S\",6378137m,298]", 475, "S", "6378137m"},
      {"ELLIPSOID[\"S\",0,298]", 420, "S", "Semimajor axis in WKT string is <= 0: S: 0.000000"},
      {"ELLIPSOID[\"S\",6378137,0.5]", 421, "S",
       "Flattening inverse in WKT string is not 0 and is < 1: S: 0.500000"},
      {"ELLIPSOID[\"S\",6378137,-3]", 421, "S",
       "Flattening inverse in WKT string is not 0 and is < 1: S: -3.000000"},
      {"ELLIPSOID[\"S\",6378137,298,LENGTHUNIT[\"Meter\",1],LENGTHUNIT[\"Meter\",1]]", 416, "S",
       "S"},
  };
  for (const Case &c : cases) {
    // A fresh record for each case keeps the report of one case from satisfying the checks of the
    // next.
    qo_errext err = {};
    EXPECT_EQ(qo_wkt2_spheroid_from_str(c.text, nullptr, &err), nullptr) << c.text;
    expect_error(err, c.code, c.routine, c.message);
    // Without an error record each of them still fails.
    EXPECT_EQ(qo_wkt2_spheroid_from_str(c.text, nullptr, nullptr), nullptr) << c.text;
  }
}

TEST(Wkt2DatumTest, PrimeMeridianParisInGrads) {
  // Paris lies 2.5969213 grad = 2.33722917 degrees east of Greenwich.
  qo_errext err = {};
  const char text[] = "PRIMEM[\"Paris\",2.5969213,ANGLEUNIT[\"Grad\",0.01570796326794897]]";
  Obj pm(qo_wkt2_primem_from_str(text, nullptr, &err));
  ASSERT_NE(pm, nullptr) << err.code << " " << err.text;
  // The getter answers degrees whatever unit the text used. A grad is 0.9 degree, so 2.5969213 *
  // 0.9 = 2.33722917; the small tolerance covers rounding on the way through the radian factor.
  EXPECT_NEAR(qo_primem_longitude(pm.get()), 2.33722917, 1e-12);
  EXPECT_EQ(write(qo_wkt2_primem_to_str, pm.get()), text);
  // PRIMEMERIDIAN is read too; without a unit the longitude is in degrees.
  Obj bare(qo_wkt2_primem_from_str("PRIMEMERIDIAN[\"Ferro\",-17.66666666666667]", nullptr, &err));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(qo_primem_longitude(bare.get()), -17.66666666666667);
  // A meridian read without a unit still has one: the degree, with its factor at full double
  // precision. Code that asks for the unit of such a meridian therefore gets an object and not
  // null.
  ASSERT_NE(qo_primem_unit(bare.get()), nullptr);
  EXPECT_EQ(qo_angunit_factor(qo_primem_unit(bare.get())), 0.017453292519943295);
}

// One record serves all the calls, so each failure has to overwrite what the previous one
// reported.
TEST(Wkt2DatumTest, PrimeMeridianMessages) {
  qo_errext err = {};
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[\"P\"]", nullptr, &err), nullptr);
  expect_error(err, 459, "primem", "Insufficient tokens in WKT string");
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[NAME[\"P\"],2]", nullptr, &err), nullptr);
  expect_error(err, 449, "NAME", "NAME");
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[\"P\",east]", nullptr, &err), nullptr);
  expect_error(err, 475, "P", "east");
  // The range is that of the number as written, in grads as in degrees.
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[\"P\",190]", nullptr, &err), nullptr);
  expect_error(err, 419, "P", "Longitude in WKT string is < -180 or > 180: P: 190.000000");
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[\"P\",190,ANGLEUNIT[\"Grad\",0.01570796326794897]]",
                                    nullptr, &err),
            nullptr);
  // 190 grads are only 171 degrees, which would be in range after conversion. The refusal shows
  // that the check looks at the number before the unit is applied.
  EXPECT_EQ(err.code, 419);
  EXPECT_EQ(qo_wkt2_primem_from_str("PRIMEM[\"P\",1,ANGLEUNIT[\"Degree\",0.0174532925199433],"
                                    "UNIT[\"Degree\",0.0174532925199433]]",
                                    nullptr, &err),
            nullptr);
  // UNIT and ANGLEUNIT count as the same kind of child here, so one of each is already a
  // duplicate.
  expect_error(err, 416, "P", "P");
}

// Identifiers sit on two levels, 7030 on the ellipsoid and 6326 on the datum, so that the flags
// can be told apart. The anchor holds doubled quotes, which stand for single ones inside a quoted
// text.
const char kDatum[] =
    "DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563,LENGTHUNIT[\"Meter\",1.0],"
    "ID[\"EPSG\",7030]],ANCHOR[\"The \"\"origin\"\"\"],ID[\"EPSG\",6326]]";

TEST(Wkt2DatumTest, DatumReadAndWrittenUnderTheIdentifierFlags) {
  qo_errext err = {};
  Obj d(qo_wkt2_datum_from_str(kDatum, nullptr, &err));
  ASSERT_NE(d, nullptr) << err.code << " " << err.text;
  char anchor[QO_DATUM_ANCHOR_SIZE];
  EXPECT_STREQ(qo_datum_anchor(d.get(), anchor), "The \"origin\"");
  EXPECT_EQ(qo_spheroid_axis(qo_datum_spheroid(d.get())), kWgs84A);
  EXPECT_EQ(qo_authority_authcode(qo_datum_authority(d.get())), 6326);
  // With 2 the identifiers of both levels are written; 1 keeps the outermost one and drops 7030; 0
  // drops both. The anchor is written in all three cases, with its quotes doubled again.
  EXPECT_EQ(write(qo_wkt2_datum_to_str, d.get(), 2), kDatum);
  EXPECT_EQ(write(qo_wkt2_datum_to_str, d.get(), 1),
            "DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563,"
            "LENGTHUNIT[\"Meter\",1.0]],ANCHOR[\"The \"\"origin\"\"\"],ID[\"EPSG\",6326]]");
  EXPECT_EQ(write(qo_wkt2_datum_to_str, d.get(), 0),
            "DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\",6378137.0,298.257223563,"
            "LENGTHUNIT[\"Meter\",1.0]],ANCHOR[\"The \"\"origin\"\"\"]]");
  // TRF is a geodetic datum, written as DATUM.
  Obj trf(qo_wkt2_datum_from_str("TRF[\"ITRF2014\",ELLIPSOID[\"GRS 1980\",6378137,298.257222101]]",
                                 nullptr, &err));
  ASSERT_NE(trf, nullptr);
  EXPECT_EQ(write(qo_wkt2_datum_to_str, trf.get()),
            "DATUM[\"ITRF2014\",ELLIPSOID[\"GRS 1980\",6378137.0,298.257222101]]");
}

TEST(Wkt2DatumTest, DatumMessages) {
  qo_errext err = {};
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[]", nullptr, &err), nullptr);
  expect_error(err, 459, "datum", "Insufficient tokens in WKT string");
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\"]", nullptr, &err), nullptr);
  // A missing ellipsoid is reported as 442 under the datum's name, and another child such as an
  // anchor does not make up for it.
  expect_error(err, 442, "D", "D");
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\",ANCHOR[\"a\"]]", nullptr, &err), nullptr);
  expect_error(err, 442, "D", "D");
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\",ELLIPSOID[\"S\",6378137,298],"
                                   "ELLIPSOID[\"S\",6378137,298]]",
                                   nullptr, &err),
            nullptr);
  // Two ellipsoids are refused even though they are identical.
  expect_error(err, 415, "D", "D");
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\",ELLIPSOID[\"S\",6378137,298],ANCHOR[\"a\",\"b\"]]",
                                   nullptr, &err),
            nullptr);
  // An anchor takes exactly one value. The routine names the datum and the text names the child
  // that is malformed.
  expect_error(err, 459, "D", "ANCHOR");
  // Without an error record a failing ellipsoid counts as absent.
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\",ELLIPSOID[\"S\",0,298]]", nullptr, nullptr),
            nullptr);
  EXPECT_EQ(qo_wkt2_datum_from_str("DATUM[\"D\",ELLIPSOID[\"S\",0,298]]", nullptr, &err), nullptr);
  // With a record the ellipsoid's own error, an axis of 0, comes through instead of the datum's
  // 442 for a missing ellipsoid.
  EXPECT_EQ(err.code, 420);
}

// A vertical datum has no ellipsoid, so a name alone is enough, where DATUM["D"] fails with 442.
TEST(Wkt2DatumTest, VerticalDatum) {
  qo_errext err = {};
  Obj v(qo_wkt2_vdatum_from_str("VDATUM[\"NAVD88\"]", nullptr, &err));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qo_object_string_type(v.get()), 0x100000);
  EXPECT_EQ(write(qo_wkt2_vdatum_to_str, v.get()), "VDATUM[\"NAVD88\"]");
  Obj vrf(qo_wkt2_vdatum_from_str("VRF[\"EGM2008 geoid\",ANCHOR[\"geoid\"],ID[\"EPSG\",1027]]",
                                  nullptr, &err));
  ASSERT_NE(vrf, nullptr);
  char anchor[QO_VDATUM_ANCHOR_SIZE];
  EXPECT_STREQ(qo_vdatum_anchor(vrf.get(), anchor), "geoid");
  // VRF is accepted on reading but comes back as VDATUM. Flag 1 keeps the identifier because it
  // belongs to the outermost element.
  EXPECT_EQ(write(qo_wkt2_vdatum_to_str, vrf.get(), 1),
            "VDATUM[\"EGM2008 geoid\",ANCHOR[\"geoid\"],ID[\"EPSG\",1027]]");
  EXPECT_EQ(qo_wkt2_vdatum_from_str("VDATUM[\"V\",ANCHOR[]]", nullptr, &err), nullptr);
  expect_error(err, 459, "V", "ANCHOR");
}

TEST(Wkt2DatumTest, HiddenAndTooSmallBuffers) {
  qo_errext err = {};
  Obj v(qo_wkt2_vdatum_from_str("VDATUM[\"V\"]", nullptr, &err));
  ASSERT_NE(v, nullptr);
  qo_object_hidden_set(v.get(), 1);
  char buf[64];
  std::strcpy(buf, "junk");
  EXPECT_EQ(qo_wkt2_vdatum_to_str(v.get(), nullptr, 0, sizeof buf, buf), 0);
  // Hiding is not an error: the writer answers 0 and leaves an empty text.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(write(qo_wkt2_vdatum_to_str, v.get(), 0x4000), "VDATUM[\"V\",AUTOGENERATED[]]");
  // "VDATUM[\"V\",AUTOGENERATED[]]" has 27 characters.
  EXPECT_EQ(qo_wkt2_vdatum_to_str(v.get(), nullptr, 0x4000, 27, buf), 27);
  // A size of 27 leaves no room for the terminating null. The writer then answers the length it
  // needs and empties the buffer rather than cutting the text; 28 is the smallest size that works.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_vdatum_to_str(v.get(), nullptr, 0x4000, 28, buf), 0);
  // Another type writes nothing.
  EXPECT_EQ(qo_wkt2_datum_to_str(v.get(), nullptr, 0, sizeof buf, buf), 0);
  // The buffer still held the text of the call before, so the writer must have cleared it.
  EXPECT_STREQ(buf, "");
}

}  // namespace

}  // namespace wkt2_datum_test

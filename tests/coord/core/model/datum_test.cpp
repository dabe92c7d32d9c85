// Tests of datum and prime meridian objects: construction reports, the anchor, the "D_" name rule
// of datum equality, prime meridians that keep degrees whatever their unit, copies and ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace datum_test {

namespace {

using ObjPtr = qo_family::ObjectPtr;

// Infinity and NaN are both refused as longitudes but under different codes, so each is needed.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// With this exact double, 200 grads comes to 180 degrees and passes the range check. The next
// larger double does not, so the last digit matters.
constexpr double kGradFactor = 0.015707963267948967;  // pi/200

// The constructor takes the flattening itself, so the usual inverse value is turned over here. The
// caller owns the result until a datum adopts it.
qo_struct_t *Wgs84() {
  return qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563);
}

std::string Name(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

// The anchor has a size limit of its own, separate from that of names, so its buffer must be
// QO_DATUM_ANCHOR_SIZE long.
std::string Anchor(const qo_struct_t *d) {
  char buf[QO_DATUM_ANCHOR_SIZE];
  return qo_datum_anchor(d, buf);
}

// ---- Datum ----

TEST(DatumNew, AdoptsTheSpheroidAndKeepsTheAnchor) {
  // Kept as a raw pointer to check by address that the datum stores this spheroid and not a copy.
  qo_struct_t *sph = Wgs84();
  qo_errext err;
  ObjPtr d(qo_datum_ext_new_errext("D_WGS_1984", sph, "Satellite Doppler", &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_datum_p(d.get()), 1);
  EXPECT_EQ(qo_datum_type(d.get()), QO_TYPE_DATUM);
  EXPECT_EQ(qo_datum_spheroid(d.get()), sph);
  EXPECT_EQ(Name(d.get()), "D_WGS_1984");
  EXPECT_EQ(Anchor(d.get()), "Satellite Doppler");

  // The short form has no anchor argument, and the anchor then reads back as empty.
  ObjPtr plain(qo_datum_new("Tokyo", qo_spheroid_new("Bessel_1841", 6377397.155, 1 / 299.1528128)));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Anchor(plain.get()), "");
  // A null name and a null anchor are both accepted, and only the spheroid is required.
  ObjPtr unnamed(qo_datum_ext_new(nullptr, Wgs84(), nullptr));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(Name(unnamed.get()), "");
}

// A null buffer gives null back. For an object that is no datum, the buffer must still be cleared,
// so a caller never sees old contents.
TEST(DatumNew, AnchorBuffer) {
  EXPECT_EQ(qo_datum_anchor(nullptr, nullptr), nullptr);
  ObjPtr sph(Wgs84());
  char buf[QO_DATUM_ANCHOR_SIZE] = "stale";
  EXPECT_EQ(qo_datum_anchor(sph.get(), buf), buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_datum_spheroid(sph.get()), nullptr);
}

// Both limits give the same code. An anchor of 300 characters is cut to 255 in the datum and in
// the error text, while a name of 80 is cut to 79 in the object but reported whole.
TEST(DatumNew, LongTextsWarnAndAreCut) {
  const std::string anchor(300, 'a');
  qo_errext err;
  ObjPtr d(qo_datum_ext_new_errext("D", Wgs84(), anchor.c_str(), &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_STREQ(err.routine, "qo_datum_ext_new_errext");
  EXPECT_EQ(std::string(err.text), anchor.substr(0, 255));
  EXPECT_EQ(Anchor(d.get()), anchor.substr(0, 255));

  const std::string name(80, 'n');
  ObjPtr named(qo_datum_new_errext(name.c_str(), Wgs84(), &err));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(std::string(err.text), name);
  EXPECT_EQ(Name(named.get()), name.substr(0, 79));
}

// Null and an object of another kind are refused in the same way, and the error names the fullest
// constructor as its routine.
TEST(DatumNew, RefusesAnythingButASpheroid) {
  qo_errext err;
  EXPECT_EQ(qo_datum_new_errext("D_Test", nullptr, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_DATUM_SPHEROID);
  EXPECT_STREQ(err.routine, "qo_datum_ext_new_errext");
  EXPECT_STREQ(err.text, "D_Test");

  // The refused object stays the caller's.
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  EXPECT_EQ(qo_datum_new_errext("", unit.get(), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_DATUM_SPHEROID);
  EXPECT_STREQ(err.text, "Null or invalid spheroid object argument");
  EXPECT_EQ(qo_linunit_p(unit.get()), 1);

  // A warning before the refusal gives way to the error.
  const std::string name(100, 'n');
  // The name alone would give a warning, but no datum is made here, so the record has to end with
  // the error and its code.
  EXPECT_EQ(qo_datum_new_errext(name.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.code, QO_ERR_DATUM_SPHEROID);
}

TEST(DatumEq, PrefixOfDatumNames) {
  // One "D_" is dropped in any case, so "d_tokyo" matches "TOKYO". It is dropped once only:
  // "D_D_Tokyo" becomes "D_Tokyo" and does not match "Tokyo". Without the underscore there is no
  // prefix, so "DTokyo" stays as it is.
  struct Case {
    const char *a;
    const char *b;
    int32_t equal;
  } cases[] = {
      {"D_Tokyo", "Tokyo", 1},       {"d_tokyo", "TOKYO", 1},   {"DTokyo", "Tokyo", 0},
      {"D_WGS_1984", "WGS 1984", 1}, {"D_Tokyo", "D_Tokyo", 1}, {"D_D_Tokyo", "Tokyo", 0},
      {"Tokyo", "Tokio", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    ObjPtr a(qo_datum_new(c.a, Wgs84()));
    // The second datum has an anchor that the first lacks, so each row expecting 1 also shows that
    // anchors do not count.
    ObjPtr b(qo_datum_ext_new(c.b, Wgs84(), "other anchor"));
    EXPECT_EQ(qo_datum_eq(a.get(), b.get()), c.equal);
    EXPECT_EQ(qo_object_eq(b.get(), a.get()), c.equal);
  }
}

// The datum names are the same throughout, so only the spheroids can decide the result.
TEST(DatumEq, SpheroidsMustBeEqual) {
  ObjPtr a(qo_datum_new("D_WGS_1984", Wgs84()));
  // The flattening differs only far down its digits, 298.2572221 against 298.2572236 inverted, and
  // that must still be seen as a different spheroid.
  ObjPtr grs(qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257222101)));
  // The numbers are the same as in a, but the spheroid has another name, and that is enough to
  // make the datums unequal.
  ObjPtr renamed(
      qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_84", 6378137.0, 1 / 298.257223563)));
  EXPECT_EQ(qo_datum_eq(a.get(), grs.get()), 0);
  EXPECT_EQ(qo_datum_eq(a.get(), renamed.get()), 0);
  EXPECT_EQ(qo_datum_eq(a.get(), nullptr), 0);
  EXPECT_EQ(qo_datum_eq(a.get(), qo_datum_spheroid(a.get())), 0);
}

// The anchor and the code are checked one by one, because datum equality ignores the anchor and
// would not show its loss.
TEST(DatumClone, CopyIsDeepAndKeepsIdentity) {
  ObjPtr d(qo_datum_ext_new("D_WGS_1984", Wgs84(), "anchor"));
  qo_object_code_set(d.get(), 6326, 6326, 0, 1, "EPSG", "");
  ObjPtr copy(qo_object_clone(d.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_datum_eq(copy.get(), d.get()), 1);
  EXPECT_EQ(qo_datum_code(copy.get()), 6326);
  EXPECT_EQ(Anchor(copy.get()), "anchor");
  EXPECT_NE(qo_datum_spheroid(copy.get()), qo_datum_spheroid(d.get()));
  // The original is freed first, so the spheroid read next must be the copy's own.
  d.reset();
  EXPECT_EQ(qo_spheroid_p(qo_datum_spheroid(copy.get())), 1);
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_NE(qo_datum_name_canon_or_custom(copy.get(), buf), nullptr);
  qo_datum_del(nullptr);  // ignored
}

// ---- Prime meridian ----

TEST(PrimemNew, KeepsDegreesWhateverTheUnit) {
  ObjPtr deg(qo_primem_new("Paris", 2.33722917));
  qo_struct_t *grad = qo_angunit_new("Grad", kGradFactor);
  ObjPtr in_grad(qo_primem_ext_new("Paris", 2.5969213, grad));
  ASSERT_NE(deg, nullptr);
  ASSERT_NE(in_grad, nullptr);
  EXPECT_EQ(qo_primem_p(in_grad.get()), 1);
  EXPECT_EQ(qo_primem_type(in_grad.get()), QO_TYPE_PRIMEM);
  EXPECT_DOUBLE_EQ(qo_primem_longitude(deg.get()), 2.33722917);
  // A tolerance is used because the value has been through a conversion. The one given in degrees
  // is compared more tightly.
  EXPECT_NEAR(qo_primem_longitude(in_grad.get()), 2.33722917, 1e-12);
  EXPECT_EQ(qo_primem_unit(in_grad.get()), grad);
  // Without a unit the meridian makes its own degree.
  qo_struct_t *own = qo_primem_unit(deg.get());
  ASSERT_EQ(qo_angunit_p(own), 1);
  EXPECT_EQ(Name(own), "Degree");
  EXPECT_EQ(qo_angunit_factor(own), QO_DEG_TO_RAD);
  // Same name and degrees: equal although the units differ.
  EXPECT_EQ(qo_primem_eq(deg.get(), in_grad.get()), 1);
  EXPECT_EQ(qo_object_eq(in_grad.get(), deg.get()), 1);
}

// The limit applies after conversion, so the number passed in may be greater than 180. 200 grads
// is exactly 180 degrees, and the limit itself is allowed.
TEST(PrimemNew, RangeIsCheckedInDegrees) {
  qo_errext err;
  qo_struct_t *grad = qo_angunit_new("Grad", kGradFactor);
  ObjPtr edge(qo_primem_ext_new_errext("Edge", 200.0, grad, &err));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_primem_longitude(edge.get()), 180.0);

  // A new unit is needed because the first one now belongs to edge.
  grad = qo_angunit_new("Grad", kGradFactor);
  EXPECT_EQ(qo_primem_ext_new_errext("Paris", 201.0, grad, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_PRIMEM_LONGITUDE);
  EXPECT_STREQ(err.routine, "qo_primem_new_errext");
  // The message gives the converted value: 201 grads times 0.9 is 180.9 degrees.
  EXPECT_STREQ(err.text, "Longitude argument is < -180 or > 180: Paris: 180.900000");
  EXPECT_EQ(qo_angunit_p(grad), 1);  // still the caller's
  // The constructor refused and did not adopt the unit, so it has to be deleted here.
  qo_angunit_del(grad);

  // One rounding step in the factor puts 200 beyond 180 degrees.
  grad = qo_angunit_new("Grad", 0.01570796326794897);
  EXPECT_EQ(qo_primem_ext_new_errext("Edge", 200.0, grad, &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_PRIMEM_LONGITUDE);
  qo_angunit_del(grad);
}

TEST(PrimemNew, RefusedLongitudes) {
  // Infinities fail the range check like any number that is too large. NaN compares false with
  // both limits, so a range check alone would let it through, and it has a code of its own.
  struct Case {
    double degrees;
    int32_t code;
    const char *text;
  } cases[] = {
      {-180.5, 301, "Longitude argument is < -180 or > 180: PM: -180.500000"},
      {kInf, 301, "Longitude argument is < -180 or > 180: PM: inf"},
      {-kInf, 301, "Longitude argument is < -180 or > 180: PM: -inf"},
      {kNaN, 358, "NaN or Infinity encountered: PM: nan"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    // The degree unit made for the call is freed again (the leak checker watches).
    EXPECT_EQ(qo_primem_new_errext("PM", c.degrees, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_STREQ(err.routine, "qo_primem_new_errext");
    EXPECT_STREQ(err.text, c.text);
  }
  // The lower limit is allowed as well, so the valid range includes both -180 and 180.
  ObjPtr west(qo_primem_new("West", -180.0));
  EXPECT_NE(west, nullptr);
}

// The name is 81 characters and is cut to 79. The warning comes from the shared routine even
// though the extended form was called.
TEST(PrimemNew, LongNameWarns) {
  const std::string name(81, 'p');
  qo_errext err;
  ObjPtr pm(qo_primem_ext_new_errext(name.c_str(), 0.0, nullptr, &err));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_STREQ(err.routine, "qo_primem_new_errext");
  EXPECT_EQ(Name(pm.get()), name.substr(0, 79));
}

// The stored degrees do not depend on the unit, so a new unit must not convert them. The value is
// compared exactly to show that no arithmetic was done on it.
TEST(PrimemUnit, SetReplacesTheUnitNotTheLongitude) {
  ObjPtr pm(qo_primem_new("Ferro", -17.666666666666668));
  qo_primem_unit_set(pm.get(), qo_angunit_new("Grad", kGradFactor));
  EXPECT_EQ(Name(qo_primem_unit(pm.get())), "Grad");
  EXPECT_EQ(qo_primem_longitude(pm.get()), -17.666666666666668);
  // Null removes the unit, and the meridian does not make a degree unit in its place as it does at
  // construction.
  qo_primem_unit_set(pm.get(), nullptr);
  EXPECT_EQ(qo_primem_unit(pm.get()), nullptr);
  EXPECT_EQ(qo_primem_longitude(pm.get()), -17.666666666666668);
  // A copy of a meridian without unit has none either.
  ObjPtr copy(qo_primem_clone(pm.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_primem_unit(copy.get()), nullptr);
  EXPECT_EQ(qo_primem_eq(copy.get(), pm.get()), 1);
  // A unit of another kind given to the meridian is its own too.
  qo_primem_unit_set(pm.get(), qo_linunit_new("Meter", 1.0));
  qo_primem_unit_set(pm.get(), qo_angunit_new("Degree", QO_DEG_TO_RAD));
  qo_primem_unit_set(nullptr, nullptr);  // ignored
}

// The tolerance is worked out in radians and grows with the longitude. Here it is about 1.04 times
// 2^-48, or 3.7e-15 radians.
TEST(PrimemEq, LongitudesWithinTheEngineTolerance) {
  const double deg = 2.33722917;
  const double rad = deg * QO_DEG_TO_RAD;
  const double tol = (rad + 1) * std::ldexp(1.0, -48);
  ObjPtr base(qo_primem_new("Paris", deg));
  // 0.9 and 1.5 times the tolerance lie on either side of the limit, with room for the rounding of
  // the conversion to degrees and back.
  ObjPtr within(qo_primem_new("Paris", (rad + 0.9 * tol) / QO_DEG_TO_RAD));
  ObjPtr beyond(qo_primem_new("Paris", (rad + 1.5 * tol) / QO_DEG_TO_RAD));
  ObjPtr renamed(qo_primem_new("Paris_RGS", deg));
  EXPECT_EQ(qo_primem_eq(base.get(), within.get()), 1);
  EXPECT_EQ(qo_primem_eq(base.get(), beyond.get()), 0);
  EXPECT_EQ(qo_primem_eq(base.get(), renamed.get()), 0);
  EXPECT_EQ(qo_primem_eq(base.get(), nullptr), 0);
}

// The source was given in grads, so a copy that passed the stored degrees through the unit again
// would come out at 0.9 of the right value.
TEST(PrimemClone, CopyKeepsDegreesAndUnit) {
  ObjPtr pm(qo_primem_ext_new("Paris", 2.5969213, qo_angunit_new("Grad", kGradFactor)));
  qo_object_code_set(pm.get(), 8903, 8903, 0, 1, "EPSG", "");
  ObjPtr copy(qo_object_clone(pm.get()));
  ASSERT_NE(copy, nullptr);
  // Compared exactly, since copying must not change a single bit of the longitude.
  EXPECT_EQ(qo_primem_longitude(copy.get()), qo_primem_longitude(pm.get()));
  EXPECT_NE(qo_primem_unit(copy.get()), qo_primem_unit(pm.get()));
  EXPECT_EQ(Name(qo_primem_unit(copy.get())), "Grad");
  EXPECT_EQ(qo_primem_code(copy.get()), 8903);
  EXPECT_EQ(qo_primem_eq(copy.get(), pm.get()), 1);
  pm.reset();
  EXPECT_NEAR(qo_primem_longitude(copy.get()), 2.33722917, 1e-12);
}

// Given a datum, the getters answer 0 or null and the clone gives null, so none of them reads the
// object as a meridian.
TEST(PrimemNew, NotAPrimeMeridian) {
  ObjPtr d(qo_datum_new("D", Wgs84()));
  EXPECT_EQ(qo_primem_p(d.get()), 0);
  EXPECT_EQ(qo_primem_longitude(d.get()), 0.0);
  EXPECT_EQ(qo_primem_unit(d.get()), nullptr);
  EXPECT_EQ(qo_primem_clone(d.get()), nullptr);
  // The delete leaves an object of another kind alone, so the datum is still valid and its owner
  // frees it once.
  qo_primem_del(d.get());  // ignored
  EXPECT_EQ(qo_datum_p(d.get()), 1);
}

}  // namespace

}  // namespace datum_test

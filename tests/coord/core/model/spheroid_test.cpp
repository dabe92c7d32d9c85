// Tests of spheroid objects: derived values against published ellipsoid parameters, the argument
// checks of the constructor with their exact reports, equality and ownership of the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace spheroid_test {

namespace {

using ObjPtr = qo_family::ObjectPtr;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kWgs84F = 1.0 / 298.257223563;

// The name is written into a local buffer and copied into the returned string before that buffer
// goes out of scope.
std::string Name(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_spheroid_name(o, buf);
}

// Published defining parameters and derived values: semi-minor axis and e2.
TEST(SpheroidValues, PublishedEllipsoids) {
  struct Case {
    const char *name;
    double a;
    double inv_f;  // 0: sphere
    double b;
    double e2;
  } cases[] = {
      {"WGS_1984", 6378137.0, 298.257223563, 6356752.314245179, 0.00669437999014132},
      {"GRS_1980", 6378137.0, 298.257222101, 6356752.314140356, 0.00669438002290079},
      {"Clarke_1866", 6378206.4, 294.978698213898, 6356583.8, 0.006768657997291094},
      {"Sphere", 6371000.0, 0.0, 6371000.0, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A sphere has no finite inverse flattening, so 0 marks it in the table. Dividing by it would
    // give infinity, which the constructor refuses.
    const double f = c.inv_f == 0.0 ? 0.0 : 1.0 / c.inv_f;
    ObjPtr s(qo_spheroid_new(c.name, c.a, f));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(qo_spheroid_p(s.get()), 1);
    EXPECT_EQ(qo_spheroid_type(s.get()), QO_TYPE_SPHEROID);
    EXPECT_EQ(Name(s.get()), c.name);
    EXPECT_EQ(qo_spheroid_axis(s.get()), c.a);
    EXPECT_EQ(qo_spheroid_flattening(s.get()), f);
    // The semi-minor axis is a(1 - f), and the next value is f(2 - f). The axis gets a tolerance
    // of 1e-4 m, since Clarke 1866 is listed to a tenth of a metre only.
    EXPECT_NEAR(qo_spheroid_semiminor_axis(s.get()), c.b, 1e-4);
    EXPECT_NEAR(qo_spheroid_esquared(s.get()), c.e2, 1e-15);
    EXPECT_EQ(qo_spheroid_unit(s.get()), nullptr);
  }
}

TEST(SpheroidValues, FlatteningLimitsAreAccepted) {
  ObjPtr sphere(qo_spheroid_new("Sphere", 6371000.0, 0.0));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(qo_spheroid_esquared(sphere.get()), 0.0);
  EXPECT_EQ(qo_spheroid_semiminor_axis(sphere.get()), 6371000.0);
  // A flattening of 1 is the upper end of the allowed range: a(1 - f) becomes 0 and f(2 - f)
  // becomes 1, both exactly.
  ObjPtr flat(qo_spheroid_new("Flat", 6371000.0, 1.0));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(qo_spheroid_esquared(flat.get()), 1.0);
  EXPECT_EQ(qo_spheroid_semiminor_axis(flat.get()), 0.0);
}

TEST(SpheroidValues, AxisInFeetIsReportedInMetresButKeptAsGiven) {
  // The spheroid takes this unit over, as the same pointer comes back from it below, so the test
  // does not delete it.
  qo_struct_t *foot = qo_linunit_new("Foot", 0.3048);
  ObjPtr s(qo_spheroid_ext_new("Feet", 6378137.0, kWgs84F, foot));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qo_spheroid_unit(s.get()), foot);
  // The stored 6378137 counts feet and is converted on reading: 6378137 * 0.3048 = 1944056.1576 m.
  EXPECT_DOUBLE_EQ(qo_spheroid_axis(s.get()), 6378137.0 * 0.3048);
  EXPECT_DOUBLE_EQ(qo_spheroid_semiminor_axis(s.get()), 6378137.0 * 0.3048 * (1 - kWgs84F));
  // The copy keeps the stored axis and its own unit.
  ObjPtr copy(qo_spheroid_clone(s.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(qo_spheroid_unit(copy.get()), foot);
  EXPECT_EQ(qo_linunit_factor(qo_spheroid_unit(copy.get())), 0.3048);
  // Had the copy stored the converted axis along with the foot unit, reading it would convert
  // twice and give about 592548 m.
  EXPECT_EQ(qo_spheroid_axis(copy.get()), qo_spheroid_axis(s.get()));
}

TEST(SpheroidValues, NotASpheroidGivesNeutralValues) {
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  // Null and an object of another type must be answered alike.
  for (const qo_struct_t *o :
       {static_cast<const qo_struct_t *>(nullptr), static_cast<const qo_struct_t *>(unit.get())}) {
    EXPECT_EQ(qo_spheroid_p(o), 0);
    // The neutral axis is 1 and not 0, which together with zero flattening describes a unit
    // sphere.
    EXPECT_EQ(qo_spheroid_axis(o), 1.0);
    EXPECT_EQ(qo_spheroid_semiminor_axis(o), 1.0);
    EXPECT_EQ(qo_spheroid_flattening(o), 0.0);
    EXPECT_EQ(qo_spheroid_esquared(o), 0.0);
    EXPECT_EQ(qo_spheroid_unit(o), nullptr);
    EXPECT_EQ(qo_spheroid_clone(o), nullptr);
  }
  qo_spheroid_del(unit.get());  // ignored: not a spheroid
  // The unit must survive the call above, because its smart pointer still owns it and will delete
  // it at the end of the test.
  EXPECT_EQ(qo_object_p(unit.get()), 1);
}

// ---- Construction reports ----

TEST(SpheroidErrors, RefusedValuesReportTheirCodeAndValue) {
  // The axis check takes negative infinity as a value <= 0 and reports 302, but positive infinity
  // as 358. The flattening check reports both infinities as out of range with 303, and NaN is 358
  // for either argument.
  struct Case {
    double a;
    double f;
    int32_t code;
    const char *text;
  } cases[] = {
      {0.0, 0.0, 302, "Semimajor axis argument is <= 0: Bad: 0.000000"},
      {-1.0, 0.0, 302, "Semimajor axis argument is <= 0: Bad: -1.000000"},
      {-kInf, 0.0, 302, "Semimajor axis argument is <= 0: Bad: -inf"},
      {kInf, 0.0, 358, "NaN or Infinity encountered: Bad: inf"},
      {kNaN, 0.0, 358, "NaN or Infinity encountered: Bad: nan"},
      {1.0, -0.5, 303, "Flattening argument is < 0 or > 1: Bad: -0.500000"},
      {1.0, 1.5, 303, "Flattening argument is < 0 or > 1: Bad: 1.500000"},
      {1.0, kInf, 303, "Flattening argument is < 0 or > 1: Bad: inf"},
      {1.0, -kInf, 303, "Flattening argument is < 0 or > 1: Bad: -inf"},
      {1.0, kNaN, 358, "NaN or Infinity encountered: Bad: nan"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A new unit is made for each case because ownership after a refusal is part of what is
    // tested.
    qo_struct_t *foot = qo_linunit_new("Foot", 0.3048);
    qo_errext err;
    EXPECT_EQ(qo_spheroid_ext_new_errext("Bad", c.a, c.f, foot, &err), nullptr);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, "qo_spheroid_ext_new_errext");
    EXPECT_STREQ(err.text, c.text);
    // The refused unit is still the caller's.
    EXPECT_EQ(qo_linunit_p(foot), 1);
    // A failed construction does not take the unit over, so the caller has to free it; on success
    // the spheroid would do so.
    qo_linunit_del(foot);
  }
}

TEST(SpheroidErrors, LongNameWarnsAndIsCut) {
  // 80 characters is one more than the 79 a name can keep, the shortest length that triggers the
  // warning.
  const std::string long_name(80, 'n');
  qo_errext err;
  ObjPtr s(qo_spheroid_new_errext(long_name.c_str(), 6378137.0, kWgs84F, &err));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  // The report names the ext constructor although the plain one was called, so callers must not
  // expect the name of the function they used.
  EXPECT_STREQ(err.routine, "qo_spheroid_ext_new_errext");
  // The warning carries the name as it was given, uncut, while the object holds its first 79
  // characters.
  EXPECT_EQ(std::string(err.text), long_name);
  EXPECT_EQ(Name(s.get()), long_name.substr(0, 79));

  // 79 characters are no warning; a null name is the empty name.
  ObjPtr ok(qo_spheroid_new_errext(long_name.substr(0, 79).c_str(), 1.0, 0.0, &err));
  // The earlier warning is still in err before this construction, so a severity of none shows that
  // a successful call resets the report.
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  ObjPtr unnamed(qo_spheroid_new_errext(nullptr, 1.0, 0.0, &err));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(Name(unnamed.get()), "");
}

TEST(SpheroidErrors, LongNameThenBadAxisKeepsTheError) {
  const std::string long_name(90, 'n');
  qo_errext err;
  // Both problems are present, a name over the limit and a negative axis. The report has room for
  // one, and the error must win over the warning.
  EXPECT_EQ(qo_spheroid_new_errext(long_name.c_str(), -2.0, 0.0, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.code, 302);
}

// ---- Equality ----

TEST(SpheroidEq, NamesCompareIgnoringCaseBlanksAndSeparators) {
  ObjPtr a(qo_spheroid_new("WGS_1984", 6378137.0, kWgs84F));
  ObjPtr b(qo_spheroid_new("wgs 1984", 6378137.0, kWgs84F));
  // The numbers match those of a, so the name alone makes the difference: wgs84 is not wgs1984.
  ObjPtr c(qo_spheroid_new("WGS_84", 6378137.0, kWgs84F));
  EXPECT_EQ(qo_spheroid_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_object_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_spheroid_eq(a.get(), c.get()), 0);
  EXPECT_EQ(qo_spheroid_eq(a.get(), nullptr), 0);
}

TEST(SpheroidEq, AxisWithinTheEngineTolerance) {
  const double a = 6378137.0;
  // The engine's relative step, 2^-48, is about 3.6e-15.
  const double eps = std::ldexp(1.0, -48);
  ObjPtr base(qo_spheroid_new("S", a, kWgs84F));
  // The tolerance is ((|x| + |y|) / 2 + 1) * 2^-48, about 2.3e-8 m at this size.
  ObjPtr within(qo_spheroid_new("S", a + 0.9 * (a + 1) * eps, kWgs84F));
  // The two axes lie 0.9 and 1.1 tolerances away, about 2.0e-8 and 2.5e-8 m. Doubles of this size
  // are about 9.3e-10 m apart, so rounding cannot push either across the limit.
  ObjPtr beyond(qo_spheroid_new("S", a + 1.1 * (a + 1) * eps, kWgs84F));
  EXPECT_EQ(qo_spheroid_eq(base.get(), within.get()), 1);
  // An offset of 2.5e-8 m shifts the meridian quadrant by far less than a micrometre, so the axes
  // must be compared on their own and not just through the quadrants.
  EXPECT_EQ(qo_spheroid_eq(base.get(), beyond.get()), 0);
  // A different axis with the same flattening is another ellipsoid.
  ObjPtr other(qo_spheroid_new("S", a + 0.001, kWgs84F));
  EXPECT_EQ(qo_spheroid_eq(base.get(), other.get()), 0);
}

TEST(SpheroidEq, AxesAreComparedInMetres) {
  // This axis is already in metres, 1944056.1576, and matches 6378137 feet of 0.3048 m.
  ObjPtr metres(qo_spheroid_new("S", 6378137.0 * 0.3048, 0.0));
  ObjPtr feet(qo_spheroid_ext_new("S", 6378137.0, 0.0, qo_linunit_new("Foot", 0.3048)));
  EXPECT_EQ(qo_spheroid_eq(metres.get(), feet.get()), 1);
  ObjPtr feet_as_metres(qo_spheroid_new("S", 6378137.0, 0.0));
  // Both objects store the number 6378137 but one means feet, so comparing stored values without
  // their units would wrongly call them equal.
  EXPECT_EQ(qo_spheroid_eq(feet_as_metres.get(), feet.get()), 0);
}

// Flattenings given to fewer digits are the same ellipsoid while the meridian quadrants agree to
// less than a micrometre.
TEST(SpheroidEq, FlatteningsByMeridianQuadrant) {
  ObjPtr wgs(qo_spheroid_new("WGS_1984", 6378137.0, 1.0 / 298.257223563));
  struct Case {
    double inv_f;
    int32_t equal;
  } cases[] = {
      {298.25722356, 1},   // quadrants ~1.4e-7 m apart
      {298.2572236, 0},    // ~2.2e-6 m
      {298.257222101, 0},  // GRS 80, ~8.2e-5 m
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inv_f);
    ObjPtr other(qo_spheroid_new("WGS_1984", 6378137.0, 1.0 / c.inv_f));
    // Each pair is compared in both orders, as the result must not depend on which spheroid comes
    // first.
    EXPECT_EQ(qo_spheroid_eq(wgs.get(), other.get()), c.equal);
    EXPECT_EQ(qo_spheroid_eq(other.get(), wgs.get()), c.equal);
  }
  const double f = 1.0 / 298.257223563;
  ObjPtr tiny(qo_spheroid_new("WGS_1984", 6378137.0, f * (1 + std::ldexp(1.0, -50))));
  // The flattening differs by a relative 2^-50, a few units in its last place, which moves the
  // quadrant by roughly 1e-11 m.
  EXPECT_EQ(qo_spheroid_eq(wgs.get(), tiny.get()), 1);
}

// ---- Copy and ownership ----

TEST(SpheroidClone, CopyIsDeepAndKeepsIdentity) {
  ObjPtr s(
      qo_spheroid_ext_new("GRS_1980", 6378137.0, 1 / 298.257222101, qo_linunit_new("Meter", 1.0)));
  ASSERT_NE(s, nullptr);
  // The identity is set after construction, so the copy has to take it from the header and cannot
  // get it from the constructor's arguments.
  qo_object_code_set(s.get(), 7019, 7019, 0, 1, "EPSG", "9.8");
  // The generic clone is used here, so it must recognise a spheroid and copy its unit as well.
  ObjPtr copy(qo_object_clone(s.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), s.get());
  EXPECT_EQ(qo_spheroid_eq(copy.get(), s.get()), 1);
  EXPECT_EQ(qo_spheroid_code(copy.get()), 7019);
  EXPECT_STREQ(qo_header_get_auth_name(qo_header_get(copy.get())), "EPSG");
  EXPECT_STREQ(qo_header_get_auth_ver(qo_header_get(copy.get())), "9.8");
  // Each spheroid deletes its own unit. A shared pointer would be freed twice, once by the reset
  // below and once with the copy.
  EXPECT_NE(qo_spheroid_unit(copy.get()), qo_spheroid_unit(s.get()));
  EXPECT_EQ(qo_spheroid_flattening(copy.get()), qo_spheroid_flattening(s.get()));
  // Deleting the original leaves the copy whole.
  s.reset();
  EXPECT_EQ(qo_spheroid_p(copy.get()), 1);
  // The original and its unit are gone by now, so this reads a unit that belongs to the copy.
  EXPECT_EQ(qo_linunit_p(qo_spheroid_unit(copy.get())), 1);
}

TEST(SpheroidClone, CopyWithoutUnitHasNone) {
  ObjPtr s(qo_spheroid_new("Sphere", 6371000.0, 0.0));
  ObjPtr copy(qo_spheroid_clone(s.get()));
  ASSERT_NE(copy, nullptr);
  // A missing unit stays missing in the copy; no metre is put in its place.
  EXPECT_EQ(qo_spheroid_unit(copy.get()), nullptr);
}

}  // namespace

}  // namespace spheroid_test

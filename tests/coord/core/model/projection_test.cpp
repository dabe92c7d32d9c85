// Projection and parameter objects: construction from names and list rows, validation reports,
// defaults, values in their own, default and SI units, equality and ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"

namespace projection_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Owns whatever is in the slots and deletes it at the end of the test, also when an ASSERT returns
// early. Empty slots pass null to qo_object_del. An array held here must not go to a constructor
// that adopts parameters, or they would be deleted twice.
struct Slots {
  qo_struct_t *s[QO_PARM_ARRAY_SIZE] = {};
  ~Slots() {
    for (qo_struct_t *p : s) qo_object_del(p);
  }
  // Returns a reference to the pointer, so that a test can put a parameter into a slot as well as
  // read it.
  qo_struct_t *&operator[](int k) { return s[k]; }
};

// Copies the text out of the local buffer before it goes out of scope.
std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

// The name is given in lower case, and the object takes the list's spelling, its code and its
// function pointers. Mercator has a horizon function for geographic systems but none for rasters,
// so that pointer is null.
TEST(ProjectionTest, MadeFromNameCarriesRowCodeAndFunctions) {
  qo_errext err;
  qo_struct_t *p = qo_projection_new_errext("mercator", &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(name_of(p), "Mercator");
  EXPECT_EQ(qo_object_code_internal(p), 43004);
  EXPECT_EQ(qo_object_code_external(p), 43004);
  EXPECT_EQ(qo_projection_forward(p), qo_prj_mercator_vector.forward);
  EXPECT_EQ(qo_projection_inverse(p), qo_prj_mercator_vector.inverse);
  EXPECT_EQ(qo_projection_constfunc(p), qo_prj_mercator_vector.constfunc);
  EXPECT_EQ(qo_projection_horizon_gcs(p), qo_hzn_mercator_vector.horizon_gcs);
  EXPECT_EQ(qo_projection_horizon_gcs_raster(p), nullptr);
  qo_projection_del(p);
}

// The constructor treats an unknown name as a warning in the argument category. The list maker
// qo_projlist_projection_from_name reports the same code 309 as an error, so a caller cannot judge
// by the code alone.
TEST(ProjectionTest, UnknownNameIsAWarning) {
  qo_errext err;
  EXPECT_EQ(qo_projection_new_errext("unknown", &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, 309);
  EXPECT_STREQ(err.routine, "qo_projection_new_errext");
  EXPECT_STREQ(err.text, "unknown");
}

// The two names stand for the same projection in comparisons, and the equality has to hold in both
// directions. A null operand compares as unequal.
TEST(ProjectionTest, GaussKrugerEqualsTransverseMercatorAndCloneIsCanonical) {
  qo_struct_t *gk = qo_projection_new("Gauss_Kruger");
  qo_struct_t *tm = qo_projection_new("Transverse_Mercator");
  qo_struct_t *merc = qo_projection_new("Mercator");
  EXPECT_TRUE(qo_projection_eq(gk, tm));
  EXPECT_TRUE(qo_projection_eq(tm, gk));
  EXPECT_FALSE(qo_projection_eq(gk, merc));
  EXPECT_FALSE(qo_projection_eq(gk, nullptr));
  qo_struct_t *copy = qo_object_clone(merc);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, merc);
  EXPECT_TRUE(qo_object_eq(copy, merc));
  EXPECT_EQ(name_of(copy), "Mercator");
  for (qo_struct_t *p : {gk, tm, merc, copy}) qo_object_del(p);
}

// The status records how the projection was found, by code or by name. On failure the text repeats
// what was asked for, with a number written out in decimal, and the routine is the maker that was
// called.
TEST(ProjectionTest, ListMakersSetStatusOrReport) {
  qo_errext err;
  qo_struct_t *p = qo_projlist_projection_from_code(43004, &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_object_status(p), QO_STATUS_CODE);
  qo_projection_del(p);
  p = qo_projlist_projection_from_name("Mercator", &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_object_status(p), QO_STATUS_STRING);
  qo_projection_del(p);

  EXPECT_EQ(qo_projlist_projection_from_code(1234, &err), nullptr);
  EXPECT_EQ(err.code, 217);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_FACTORY);
  EXPECT_STREQ(err.text, "1234");
  EXPECT_STREQ(err.routine, "qo_projlist_projection_from_code");

  EXPECT_EQ(qo_projlist_projection_from_name("Not_A_Projection", &err), nullptr);
  EXPECT_EQ(err.code, 309);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_STREQ(err.text, "Not_A_Projection");
  EXPECT_STREQ(err.routine, "qo_projlist_projection_from_name");
}

TEST(ProjectionTest, ValidReportsNullSlotsUnknownCodeAndMissingParameters) {
  // The checks add to the caller's record without clearing it.
  qo_errext err;
  qo_err_clear(&err);
  // Without a slot array there is nothing to check, so this is a failure and not an empty success.
  // The two entry points report the same code 330 but each gives its own name as the routine.
  EXPECT_EQ(qo_projection_valid(nullptr, "sys", 43004, &err), 0);
  EXPECT_EQ(err.code, 330);
  EXPECT_STREQ(err.routine, "qo_projection_valid");
  EXPECT_STREQ(err.text, "sys");
  qo_err_clear(&err);
  EXPECT_EQ(qo_parameter_projection_valid(nullptr, "sys", 43004, &err), 0);
  EXPECT_STREQ(err.routine, "qo_parameter_projection_valid");

  Slots slots;
  qo_err_clear(&err);
  // Even with every slot empty the result is 1, because code 0 names no projection whose
  // parameters could be demanded.
  EXPECT_EQ(qo_projection_valid(slots.s, "sys", 0, &err), 1);  // no code, no check
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qo_projection_valid(slots.s, "sys", 99999, &err), 0);
  EXPECT_EQ(err.code, 349);
  EXPECT_STREQ(err.text, "sys");

  // Mercator without Central_Meridian: a required parameter is missing.
  qo_err_clear(&err);
  // The slots are still empty, but it is Central_Meridian that gets reported. For a missing
  // parameter the routine field holds the system's name and the text holds the parameter's, unlike
  // the reports above.
  EXPECT_EQ(qo_projection_valid(slots.s, "sys", 43004, &err), 0);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_STREQ(err.routine, "sys");
  EXPECT_STREQ(err.text, "Central_Meridian");
}

TEST(ProjectionTest, DefaultsFillTheSlotsOfTheProjection) {
  qo_struct_t *merc = qo_projection_new("Mercator");
  Slots slots;
  // The result is the number of slots filled. The new parameters belong to slots, which deletes
  // them; the projection is only read and is deleted separately.
  EXPECT_EQ(qo_projection_defaults(merc, slots.s), 4);
  ASSERT_NE(slots[0], nullptr);
  EXPECT_EQ(name_of(slots[0]), "False_Easting");
  ASSERT_NE(slots[3], nullptr);
  EXPECT_EQ(name_of(slots[3]), "Standard_Parallel_1");
  // The default belongs to the projection and its parameter together, so it is read here as the
  // stored number, before any unit is applied.
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(slots[3]), 60.0);
  EXPECT_EQ(slots[5], nullptr);
  // A null projection or a null array fills nothing and returns 0.
  EXPECT_EQ(qo_projection_defaults(nullptr, slots.s), 0);
  EXPECT_EQ(qo_parameter_projection_defaults(merc, nullptr), 0);
  qo_projection_del(merc);
}

TEST(ParameterTest, NanAndInfinityAreRefused) {
  qo_errext err;
  EXPECT_EQ(qo_parameter_new_errext("False_Easting", std::nan(""), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAN_OR_INFINITY);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  // The routine named is the inner one that checks the value, not the constructor that the test
  // called.
  EXPECT_STREQ(err.routine, "qo_parameter_new_parmlist");

  // A refused unit stays the caller's.
  qo_struct_t *unit = qo_linunit_new("Meter", 1.0);
  EXPECT_EQ(qo_parameter_ext_new("False_Easting", unit, std::numeric_limits<double>::infinity()),
            nullptr);
  EXPECT_TRUE(qo_linunit_p(unit));
  qo_object_del(unit);

  qo_struct_t *p = qo_parameter_new("False_Easting", 5.0);
  // Parameter setters return 1 for success and 0 for a refusal, and a refused value must leave the
  // old 5.0 in place.
  EXPECT_EQ(qo_parameter_value_set(p, std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(qo_parameter_value_set_si(p, std::nan("")), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(p), 5.0);
  EXPECT_EQ(qo_parameter_value_set(p, 7.0), 1);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(p), 7.0);
  qo_parameter_del(p);
}

// Three readings of one number: the stored value is 1000 feet, the SI value is 1000 * 0.3048 =
// 304.8, and qo_parameter_value divides the SI value by the default factor. That factor starts at
// 1, giving 304.8; once it is 0.3048 the result is 1000 again.
TEST(ParameterTest, ValuesInOwnDefaultAndSiUnits) {
  qo_struct_t *p = qo_parameter_ext_new("False_Easting", qo_linunit_new("Foot", 0.3048), 1000.0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_parameter_code(p), QO_PARM_FALSE_EASTING);
  EXPECT_DOUBLE_EQ(qo_parameter_value(p), 304.8);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(p), 304.8);
  qo_parameter_dflt_factor_set(p, 0.3048);
  EXPECT_DOUBLE_EQ(qo_parameter_value(p), 1000.0);
  // Setting in SI goes the other way and stores the value in the parameter's own unit: 3048 /
  // 0.3048 = 10000.
  EXPECT_EQ(qo_parameter_value_set_si(p, 3048.0), 1);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(p), 10000.0);
  // Dropping the unit resets the default factor.
  qo_parameter_unit_set(p, nullptr);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(p), 1.0);
  qo_parameter_del(p);

  // A bare angle set in SI is kept in degrees, and read back unscaled.
  qo_struct_t *cm = qo_parameter_new("Central_Meridian", 0.0);
  EXPECT_EQ(qo_parameter_value_set_si(cm, kPi / 2), 1);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(cm), 90.0);
  // For a bare angle the SI setter and getter are not inverse: pi / 2 goes in and 90 comes out,
  // because the getter has no unit to scale by.
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(cm), 90.0);
  EXPECT_EQ(qo_parameter_unit_type(cm), QO_PARM_UNIT_ANGULAR);
  qo_parameter_del(cm);
}

// A name outside the list is allowed and gives -1 for code and slot. Renaming to a listed name
// brings in that row's code and slot; renaming away again changes only the name, so afterwards the
// name and the code may not belong together.
TEST(ParameterTest, NamesCodesAndSlots) {
  qo_struct_t *p = qo_parameter_new("my_own", 1.0);
  EXPECT_EQ(qo_parameter_code(p), -1);
  EXPECT_EQ(qo_parameter_index(p), -1);
  EXPECT_EQ(qo_parameter_unit_type(p), 0);
  EXPECT_EQ(qo_parameter_name_set(p, "Scale_Factor"), 1);
  EXPECT_EQ(qo_parameter_code(p), 100003);
  EXPECT_EQ(qo_parameter_index(p), 5);
  EXPECT_EQ(qo_parameter_name_set(p, "other"), 1);
  EXPECT_EQ(qo_parameter_code(p), 100003);  // an unknown name keeps the codes
  EXPECT_EQ(qo_parameter_name_set(p, nullptr), 0);
  qo_parameter_del(p);

  qo_struct_t *unit = qo_linunit_new("Meter", 1.0);
  // An object that is no parameter gives -2, apart from the -1 of an unlisted parameter. Its value
  // and default factor fall back to 0 and 1.
  EXPECT_EQ(qo_parameter_index(unit), -2);
  EXPECT_DOUBLE_EQ(qo_parameter_value(unit), 0.0);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(unit), 1.0);
  qo_object_del(unit);
  EXPECT_EQ(qo_parameter_index_from_code(100010), 2);
}

// Values are compared in SI units: 1.5 kilometres and a bare 1500 are equal. The same number under
// another parameter is not.
TEST(ParameterTest, EqualityBySiValueAndDatasetFileName) {
  qo_struct_t *a = qo_parameter_ext_new("False_Easting", qo_linunit_new("Kilometer", 1000.0), 1.5);
  qo_struct_t *b = qo_parameter_new("False_Easting", 1500.0);
  qo_struct_t *c = qo_parameter_new("False_Northing", 1500.0);
  EXPECT_TRUE(qo_parameter_eq(a, b));
  EXPECT_FALSE(qo_parameter_eq(b, c));
  // Data sets are compared by file name alone, without the folders and without regard to case. The
  // values 1.0 and 2.0 do not count, and equal values do not make different files equal.
  qo_struct_t *d1 = qo_parameter_new("Dataset_a/b/ntv2.gsb", 1.0);
  qo_struct_t *d2 = qo_parameter_new("Dataset_NTV2.GSB", 2.0);
  qo_struct_t *d3 = qo_parameter_new("Dataset_other.gsb", 1.0);
  EXPECT_EQ(qo_parameter_code(d1), QO_PARM_DATASET);
  EXPECT_TRUE(qo_parameter_eq(d1, d2));
  EXPECT_FALSE(qo_parameter_eq(d1, d3));
  for (qo_struct_t *p : {a, b, c, d1, d2, d3}) qo_object_del(p);
}

TEST(ParameterTest, CloneIsDeep) {
  qo_struct_t *p = qo_parameter_ext_new("Central_Meridian", qo_angunit_new("Grad", kPi / 200), 50);
  // The default factor matches the unit, so the value reads as 50. If the clone lost that factor,
  // the last check would give 50 * pi / 200, about 0.785.
  qo_parameter_dflt_factor_set(p, kPi / 200);
  qo_struct_t *copy = qo_object_clone(p);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(qo_parameter_unit(copy), qo_parameter_unit(p));
  EXPECT_TRUE(qo_angunit_eq(qo_parameter_unit(copy), qo_parameter_unit(p)));
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(copy), kPi / 200);
  EXPECT_TRUE(qo_object_eq(p, copy));
  qo_object_del(p);
  EXPECT_DOUBLE_EQ(qo_parameter_value(copy), 50.0);  // survives the original
  qo_object_del(copy);
}

// The makers by code refuse a code with no row with 218, and the routine tells which of the two
// was called. Without a value the row's default is used, 45 for Azimuth, and the parameter is left
// without a unit for its system to supply.
TEST(ParameterTest, ListMakers) {
  qo_errext err;
  EXPECT_EQ(qo_parmlist_parameter_from_code(1, &err), nullptr);
  EXPECT_EQ(err.code, 218);
  EXPECT_EQ(err.category, QO_CAT_FACTORY);
  EXPECT_STREQ(err.text, "1");
  EXPECT_STREQ(err.routine, "qo_parmlist_parameter_from_code");
  EXPECT_EQ(qo_parmlist_parameter_from_code_value(2, 1.0, &err), nullptr);
  EXPECT_STREQ(err.routine, "qo_parmlist_parameter_from_code_value");

  qo_struct_t *az = qo_parmlist_parameter_from_code(100004, &err);
  ASSERT_NE(az, nullptr);
  EXPECT_EQ(name_of(az), "Azimuth");
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(az), 45.0);
  EXPECT_EQ(qo_object_code_internal(az), 100004);
  EXPECT_EQ(qo_object_code_external(az), 100004);
  EXPECT_EQ(qo_object_status(az), QO_STATUS_CODE);
  EXPECT_EQ(qo_parameter_unit(az), nullptr);
  qo_parameter_del(az);

  qo_struct_t *v = qo_parmlist_parameter_from_code_value(100001, 12.5, &err);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(v), 12.5);
  qo_parameter_del(v);
  // A listed code does not excuse the value: NaN is still refused, with the same error code as in
  // the constructors.
  EXPECT_EQ(qo_parmlist_parameter_from_code_value(100001, std::nan(""), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAN_OR_INFINITY);
}

// The unit type of each parameter decides what it gets: linear ones the Foot, angular ones the
// Grad, a scale factor Unity, and Option nothing. So the central meridian becomes 3 grads, about
// 0.0471 radians.
TEST(ParameterTest, DefaultsUpdateGivesUnitsByKind) {
  Slots slots;
  slots[0] = qo_parameter_new("False_Easting", 10.0);
  slots[2] = qo_parameter_new("Central_Meridian", 3.0);
  slots[5] = qo_parameter_new("Scale_Factor", 0.9996);
  slots[15] = qo_parameter_new("Option", 1.0);
  slots[1] = qo_parameter_ext_new("False_Northing", qo_linunit_new("Meter", 1.0), 4.0);
  // An odd factor is set on a parameter that already has a unit, so that its reset to 1.0, the
  // factor of its own Meter, can be seen.
  qo_parameter_dflt_factor_set(slots[1], 7.0);
  qo_struct_t *grad = qo_angunit_new("Grad", kPi / 200);
  qo_struct_t *foot = qo_linunit_new("Foot", 0.3048);
  qo_parameter_defaults_update(slots.s, grad, foot);
  EXPECT_DOUBLE_EQ(qo_unit_factor(qo_parameter_unit(slots[0])), 0.3048);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slots[0]), 0.3048);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slots[2]), 3.0 * kPi / 200);
  EXPECT_EQ(name_of(qo_parameter_unit(slots[5])), "Unity");
  EXPECT_EQ(qo_parameter_unit(slots[15]), nullptr);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slots[1]), 1.0);  // keeps its unit
  EXPECT_EQ(name_of(qo_parameter_unit(slots[1])), "Meter");
  qo_parameter_defaults_update(nullptr, grad, foot);
  // The test deletes both units while slots still holds parameters that use them, so the update
  // must have given the parameters copies.
  qo_object_del(grad);
  qo_object_del(foot);
}

// Both checks look up the code before the slots, so the empty array does not matter. Methods and
// vertical methods have separate lists, told apart by the codes 350 and 351. As with projections,
// code 0 skips the check and returns 1, while a null array is refused with 330.
TEST(ParameterTest, MethodChecksReportUnknownCodes) {
  Slots slots;
  qo_errext err;
  qo_err_clear(&err);
  EXPECT_EQ(qo_parameter_method_valid(slots.s, "tr", 1, &err), 0);
  EXPECT_EQ(err.code, 350);
  EXPECT_STREQ(err.routine, "qo_parameter_method_valid");
  qo_err_clear(&err);
  EXPECT_EQ(qo_parameter_vtmethod_valid(slots.s, "tr", 1, &err), 0);
  EXPECT_EQ(err.code, 351);
  EXPECT_STREQ(err.routine, "qo_parameter_vtmethod_valid");
  qo_err_clear(&err);
  EXPECT_EQ(qo_parameter_method_valid(nullptr, "tr", 1, &err), 0);
  EXPECT_EQ(err.code, 330);
  EXPECT_EQ(qo_parameter_method_valid(slots.s, "tr", 0, &err), 1);
  EXPECT_EQ(qo_parameter_method_defaults(nullptr, slots.s), 0);
}

// A unit is standard only if name, factor and kind all fit. Case is ignored, but "Metre" is not
// "Meter", and a Degree of 0.0175 fails on its factor. The general kind QO_TYPE_UNIT is not
// accepted in place of the specific one.
TEST(ParameterTest, StandardUnits) {
  struct Case {
    qo_struct_t *unit;
    int32_t kind;
    int32_t expected;
  } cases[] = {
      {qo_linunit_new("meter", 1.0), QO_TYPE_LINUNIT, 1},
      {qo_linunit_new("meter", 1.0), QO_TYPE_ANGUNIT, 0},
      {qo_linunit_new("Metre", 1.0), QO_TYPE_LINUNIT, 0},
      {qo_angunit_new("DEGREE", 0.0174532925199433), QO_TYPE_ANGUNIT, 1},
      {qo_angunit_new("Degree", 0.0175), QO_TYPE_ANGUNIT, 0},
      {qo_scaleunit_new("Unity", 1.0), QO_TYPE_SCALEUNIT, 1},
      {qo_linunit_new("Meter", 1.0), QO_TYPE_UNIT, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(qo_unit_is_standard(c.unit, c.kind, nullptr), c.expected)
        << name_of(c.unit) << " kind " << c.kind;
    qo_object_del(c.unit);
  }
  qo_struct_t *fe = qo_parameter_new("False_Easting", 0.0);
  qo_struct_t *own = qo_parameter_new("my_own", 0.0);
  qo_struct_t *m = qo_linunit_new("Meter", 1.0);
  // With kind 0 the parameter supplies the kind: False_Easting is linear, so Meter fits. The
  // unlisted "my_own" has no unit type to go by, and the answer is 0.
  EXPECT_EQ(qo_unit_is_standard(m, 0, fe), 1);
  EXPECT_EQ(qo_unit_is_standard(m, 0, own), 0);
  for (qo_struct_t *p : {fe, own, m}) qo_object_del(p);
}

}  // namespace

}  // namespace projection_test

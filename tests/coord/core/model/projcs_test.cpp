// Conversions and projected coordinate systems: construction and its refusals with their exact
// messages, ownership, units of parameters and axes, the SI parameter array, equality (with the
// Lambert conformal conic family), copies in other units and the constants states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/coord/core/model/parm_slots.h"
#include "tests/coord/core/model/sample_systems.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace projcs_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angular unit factors are radians per unit. The same bare 51 is about 0.890 radians in degrees
// and about 0.801 in grads, which lets the tests see which unit was applied.
constexpr double kDegree = kPi / 180;
constexpr double kGrad = kPi / 200;

// Returns a new system that belongs to the caller until a projected system adopts it.
qo_struct_t *gcs(double unit_factor = kDegree, const char *unit_name = "Degree") {
  return sample_systems::Wgs84Gcs("GCS_WGS_1984", unit_name, unit_factor);
}

// The text is copied into the std::string before buf goes out of scope, so the result may outlive
// both the buffer and the object.
std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

using parm_slots::Parms;

// Builds a system whose parameters fill slots 0 to 3. On success the new system owns the base
// system, the projection, the parameters and linunit, so a test deletes only the result; parms has
// no destructor and must not be dropped here.
qo_struct_t *mercator(const char *name = "Merc", qo_struct_t *linunit = nullptr,
                      double unit_factor = kDegree, const char *unit_name = "Degree") {
  Parms parms{{"False_Easting", 0.0},
              {"False_Northing", 0.0},
              {"Central_Meridian", 51.0},
              {"Standard_Parallel_1", 42.0}};
  return qo_projcs_new(name, gcs(unit_factor, unit_name), qo_projection_new("Mercator"), parms.s,
                       linunit);
}

// Same ownership as in mercator(): the parameters pass to the system. The projection is chosen by
// name so that members of the conic family can be compared under one system name.
qo_struct_t *lcc(const char *projection, std::initializer_list<std::pair<const char *, double>> l) {
  Parms parms(l);
  return qo_projcs_new("Lambert", gcs(), qo_projection_new(projection), parms.s, nullptr);
}

// The parameters are made without units. Central_Meridian comes out in the Degree of the base
// system, and the null linear unit becomes Meter.
TEST(ProjcsTest, DefaultsToMetreAndParametersTakeSystemUnits) {
  qo_struct_t *p = mercator();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(name_of(qo_projcs_linunit(p)), "Meter");
  EXPECT_DOUBLE_EQ(qo_unit_factor(qo_projcs_unit(p)), 1.0);
  EXPECT_EQ(qo_projcs_dimension(p), 2);
  EXPECT_EQ(name_of(qo_projcs_projection(p)), "Mercator");
  EXPECT_EQ(name_of(qo_projcs_conversion(p)), "Mercator");
  qo_struct_t *cm = qo_projcs_parameters_ptr(p)[2];
  EXPECT_EQ(name_of(qo_parameter_unit(cm)), "Degree");
  EXPECT_DOUBLE_EQ(qo_parameter_value(cm), 51.0);
  EXPECT_EQ(qo_projcs_constants_status(p), QO_PROJCS_CONSTANTS_NOT_LOADED);
  // qo_projcs_parameters lends the system's own pointers and makes no copies, so the entries of
  // lent must not be deleted. Since lent[2] holds cm after the first call, finding null there
  // after the second shows that a null system clears the array.
  qo_struct_t *lent[QO_PARM_ARRAY_SIZE];
  qo_projcs_parameters(p, lent);
  EXPECT_EQ(lent[2], cm);
  qo_projcs_parameters(nullptr, lent);
  EXPECT_EQ(lent[2], nullptr);
  qo_projcs_del(p);
}

// The numbers 51 and 42 carry no unit of their own, so they count in the base system's unit:
// parm[2] is 51 * pi / 200, about 0.801 radians, and not the 0.890 that degrees would give.
TEST(ProjcsTest, GradBaseReadsBareAnglesInGrads) {
  qo_struct_t *p = mercator("Merc", nullptr, kGrad, "Grad");
  qo_parm_array parm;
  qo_projcs_parm_array(p, parm);
  EXPECT_DOUBLE_EQ(parm[2], 51.0 * kGrad);
  EXPECT_DOUBLE_EQ(parm[3], 42.0 * kGrad);
  EXPECT_DOUBLE_EQ(parm[4], parm[3]);  // empty Standard_Parallel_2 copies the first
  EXPECT_DOUBLE_EQ(parm[5], 1.0);      // empty Scale_Factor
  qo_projcs_del(p);
}

// No linear unit is passed, so the system takes Foot from its axes. The unit moves and is not
// shared: afterwards the axes have none and qo_projcs_linunit returns it.
TEST(ProjcsTest, AxesWithFootHandTheirUnitToTheSystem) {
  qo_struct_t *axes[2] = {qo_axis_new("Easting (X)", "east", 1, qo_linunit_new("Foot", 0.3048)),
                          qo_axis_new("Northing (Y)", "north", 2, qo_linunit_new("Foot", 0.3048))};
  Parms parms{{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 0.0}};
  qo_struct_t *conv = qo_conversion_ext_new("c", qo_projection_new("Mercator"), parms.s);
  ASSERT_NE(conv, nullptr);
  qo_struct_t *p = qo_projcs_ext_new("P", gcs(), conv, 2, axes, nullptr, nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(name_of(qo_projcs_linunit(p)), "Foot");
  EXPECT_EQ(qo_axis_unit(qo_projcs_axis_by_order(p, 1)), nullptr);
  EXPECT_EQ(name_of(qo_projcs_unit(p)), "Foot");
  // The same pointer comes back, so the system adopted the axis objects themselves. The local
  // array still points to them, but they now go with the system.
  EXPECT_EQ(qo_projcs_axis_by_type(p, QO_AXIS_COORD_NORTHSOUTH), axes[1]);
  EXPECT_EQ(qo_projcs_axis_by_order(p, 3), nullptr);
  qo_projcs_del(p);
}

// The same g, conv and axes go through refused calls and then into one that succeeds. A refusal
// that deleted or changed a part would break the later calls, so the order of the calls is itself
// part of the test.
TEST(ProjcsTest, RefusalsReportAndLeaveThePartsToTheCaller) {
  qo_errext err;
  qo_struct_t *g = gcs();
  Parms parms{{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 0.0}};
  qo_struct_t *conv = qo_conversion_ext_new("c", qo_projection_new("Mercator"), parms.s);

  EXPECT_EQ(
      qo_projcs_ext_new_errext("P", nullptr, conv, 2, nullptr, nullptr, nullptr, nullptr, &err),
      nullptr);
  EXPECT_EQ(err.code, 331);
  EXPECT_STREQ(err.routine, "qo_projcs_ext_new_errext");
  EXPECT_STREQ(err.text, "P");
  // A geographic system in the place of the conversion is refused by its type, although it is a
  // valid object.
  EXPECT_EQ(qo_projcs_ext_new_errext("P", g, g, 2, nullptr, nullptr, nullptr, nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 328);
  // This base system does not support three dimensions, while the one from gcs_3d() does. The text
  // of the report is the refused dimension.
  EXPECT_EQ(qo_projcs_ext_new_errext("P", g, conv, 3, nullptr, nullptr, nullptr, nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 488);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_STREQ(err.text, "3");

  // An axis unit that differs from the linear unit given.
  qo_struct_t *axes[2] = {qo_axis_new("Easting (X)", "east", 1, qo_linunit_new("Foot", 0.3048)),
                          qo_axis_new("Northing (Y)", "north", 2, qo_linunit_new("Foot", 0.3048))};
  qo_struct_t *meter = qo_linunit_new("Meter", 1.0);
  // The axes say 0.3048 and the linear unit says 1.0, and neither is allowed to win. For this code
  // the routine field holds the system's name and the text holds the message, unlike code 331
  // above, where the text holds the name.
  EXPECT_EQ(qo_projcs_ext_new_errext("P", g, conv, 2, axes, meter, nullptr, nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 477);
  EXPECT_STREQ(err.routine, "P");
  EXPECT_STREQ(err.text, "Mismatched units");
  EXPECT_NE(qo_axis_unit(axes[0]), nullptr);  // untouched

  std::string long_name(90, 'n');
  // A name that is too long is only a warning: the 90 characters are cut to 79 and the system is
  // still made. A caller must therefore test the returned pointer, not the error code, to learn
  // whether the parts were adopted.
  qo_struct_t *p = qo_projcs_ext_new_errext(long_name.c_str(), g, conv, 2, axes, nullptr, nullptr,
                                            nullptr, &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(name_of(p).size(), 79u);
  qo_projcs_del(p);
  // The call that was given meter was refused, and the successful one got null in its place, so
  // this unit still belongs to the test. All the other parts went with p.
  qo_object_del(meter);
}

// Gives a base system with a height axis in metres. Its units come only from the axes: degrees
// from the first two, and from the third the vertical unit that a three-dimensional projected
// system takes over.
qo_struct_t *gcs_3d() {
  qo_struct_t *axes[3] = {
      qo_axis_new("Longitude (lon)", "east", 1, qo_angunit_new("Degree", kDegree)),
      qo_axis_new("Latitude (lat)", "north", 2, qo_angunit_new("Degree", kDegree)),
      qo_axis_new("Ellipsoidal height (h)", "up", 3, qo_linunit_new("Meter", 1.0))};
  qo_struct_t *datum =
      qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563));
  return qo_geogcs_ext_new("GCS_3D", datum, nullptr, 3, axes, nullptr, nullptr, nullptr);
}

// The two calls differ only in the linear unit. Foot at 0.3048 conflicts with the base system's
// height in metres and is refused with 477; with null the same parts are accepted and the vertical
// unit is Meter.
TEST(ProjcsTest, ThreeDimensionsNeedTheBaseSystemsVerticalUnit) {
  qo_errext err;
  qo_struct_t *g = gcs_3d();
  ASSERT_NE(g, nullptr);
  Parms parms{{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 0.0}};
  qo_struct_t *conv = qo_conversion_ext_new("c", qo_projection_new("Mercator"), parms.s);
  qo_struct_t *foot = qo_linunit_new("Foot", 0.3048);
  EXPECT_EQ(qo_projcs_ext_new_errext("P3", g, conv, 3, nullptr, foot, nullptr, nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 477);
  EXPECT_STREQ(err.routine, "P3");
  // The refusal left foot with the test, so it is deleted here and not by the system.
  qo_object_del(foot);
  qo_struct_t *p =
      qo_projcs_ext_new_errext("P3", g, conv, 3, nullptr, nullptr, nullptr, nullptr, &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qo_projcs_dimension(p), 3);
  EXPECT_EQ(name_of(qo_projcs_vert_unit(p)), "Meter");
  qo_projcs_del(p);
}

// The simple constructor builds the conversion from a loose projection and loose parameters, so a
// failure must hand both back. The type checks after the refusal would read deleted objects if it
// did not, and since nothing adopted the parts, the test deletes them itself.
TEST(ProjcsTest, RefusedSimpleConstructorLeavesProjectionAndParameters) {
  qo_errext err;
  Parms parms{{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 0.0}};
  qo_struct_t *merc = qo_projection_new("Mercator");
  EXPECT_EQ(qo_projcs_new_errext("P", nullptr, merc, parms.s, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 331);
  EXPECT_TRUE(qo_projection_p(merc));
  EXPECT_TRUE(qo_parameter_p(parms.s[2]));
  qo_object_del(merc);
  parms.drop();
}

// As with the systems, merc and parms outlive the refused calls and are adopted by the one that
// succeeds, so neither is deleted separately.
TEST(ConversionTest, RefusalsAndCopies) {
  qo_errext err;
  Parms parms{{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 30.0}};
  qo_struct_t *merc = qo_projection_new("Mercator");
  EXPECT_EQ(qo_conversion_ext_new_errext("c", nullptr, parms.s, &err), nullptr);
  EXPECT_EQ(err.code, 328);
  EXPECT_STREQ(err.routine, "qo_conversion_ext_new_errext");
  EXPECT_STREQ(err.text, "c");
  EXPECT_EQ(qo_conversion_ext_new_errext("c", merc, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 330);

  // Mercator needs Central_Meridian, and this array has only False_Easting. The report names the
  // conversion "c" as the routine. The refused parameters are then dropped, since no object owns
  // them.
  Parms missing{{"False_Easting", 0.0}};
  EXPECT_EQ(qo_conversion_ext_new_errext("c", merc, missing.s, &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  EXPECT_STREQ(err.routine, "c");
  missing.drop();

  qo_struct_t *c = qo_conversion_ext_new_errext("c", merc, parms.s, &err);
  ASSERT_NE(c, nullptr);
  qo_struct_t *copy = qo_object_clone(c);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(qo_conversion_eq(c, copy));
  // Different pointers in slot 3 mean that the copy has its own parameters. Setting 31 in the copy
  // must then leave 30 in c, which is why the two stop being equal and c still reports 30 below.
  EXPECT_NE(qo_conversion_parameters_ptr(copy)[3], qo_conversion_parameters_ptr(c)[3]);
  qo_parameter_value_set(qo_conversion_parameters_ptr(copy)[3], 31.0);
  EXPECT_FALSE(qo_conversion_eq(c, copy));
  qo_parm_array parm;
  qo_conversion_parm_array(c, parm);
  EXPECT_DOUBLE_EQ(parm[3], 30.0);  // a bare parameter of a lone conversion has no unit
  // Slot 0 was never filled; the array gives the default of False_Easting for it.
  EXPECT_DOUBLE_EQ(parm[0], 0.0);
  qo_object_del(c);
  qo_object_del(copy);
}

// qo_projcs_eq compares names without regard to case or trailing blanks, so "Merc" equals "merc ",
// but "Other" does not. qo_projcs_eqnn leaves the name out.
TEST(ProjcsTest, EqualityRules) {
  qo_struct_t *a = mercator("Merc");
  qo_struct_t *b = mercator("merc ");
  EXPECT_TRUE(qo_projcs_eq(a, b));
  qo_struct_t *named = mercator("Other");
  EXPECT_FALSE(qo_projcs_eq(a, named));
  EXPECT_TRUE(qo_projcs_eqnn(a, named));

  // Without the explicit zero false origin.
  Parms bare{{"Central_Meridian", 51.0}, {"Standard_Parallel_1", 42.0}};
  qo_struct_t *c = qo_projcs_new("Merc", gcs(), qo_projection_new("Mercator"), bare.s, nullptr);
  // An empty slot counts as the parameter's default, so a false origin of zero equals none at all.
  // Both orders are tried because the filled slots are on one side only.
  EXPECT_TRUE(qo_projcs_eq(a, c));
  EXPECT_TRUE(qo_projcs_eq(c, a));
  // This setter returns 0 for success, whereas qo_parameter_value_set returns 1. Moving the
  // central meridian from 51 to 52 is enough to end the equality.
  EXPECT_EQ(qo_projcs_parameter_value_set(c, 100010, 52.0), 0);
  EXPECT_FALSE(qo_projcs_eq(a, c));

  // Gauss_Kruger against Transverse_Mercator.
  Parms p1{{"Central_Meridian", 9.0}, {"Scale_Factor", 1.0}, {"Latitude_Of_Origin", 0.0}};
  Parms p2{{"Central_Meridian", 9.0}, {"Latitude_Of_Origin", 0.0}};
  qo_struct_t *gk = qo_projcs_new("T", gcs(), qo_projection_new("Gauss_Kruger"), p1.s, nullptr);
  qo_struct_t *tm =
      qo_projcs_new("T", gcs(), qo_projection_new("Transverse_Mercator"), p2.s, nullptr);
  EXPECT_TRUE(qo_projcs_eq(gk, tm));
  for (qo_struct_t *p : {a, b, named, c, gk, tm}) qo_projcs_del(p);
}

// Two standard parallels that coincide at 45 touch the ellipsoid along one line, as a single
// parallel at 45 with scale factor 1 does, so both definitions give the same map. With 44 and 46
// the cone cuts the ellipsoid and the scale at 45 is no longer 1. The missing False_Northing in
// the second system counts as zero.
TEST(ProjcsTest, LambertConformalConicFamily) {
  qo_struct_t *one = lcc("Lambert_Conformal_Conic_1SP", {{"Central_Meridian", 3.0},
                                                         {"Latitude_Of_Origin", 45.0},
                                                         {"Scale_Factor", 1.0},
                                                         {"False_Easting", 700000.0},
                                                         {"False_Northing", 0.0}});
  qo_struct_t *two = lcc("Lambert_Conformal_Conic_2SP", {{"Central_Meridian", 3.0},
                                                         {"Standard_Parallel_1", 45.0},
                                                         {"Standard_Parallel_2", 45.0},
                                                         {"Latitude_Of_Origin", 45.0},
                                                         {"False_Easting", 700000.0}});
  qo_struct_t *other = lcc("Lambert_Conformal_Conic_2SP", {{"Central_Meridian", 3.0},
                                                           {"Standard_Parallel_1", 44.0},
                                                           {"Standard_Parallel_2", 46.0},
                                                           {"Latitude_Of_Origin", 45.0},
                                                           {"False_Easting", 700000.0}});
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(qo_projcs_eq(one, two));
  EXPECT_TRUE(qo_projcs_eq(two, one));
  EXPECT_FALSE(qo_projcs_eq(one, other));
  for (qo_struct_t *p : {one, two, other}) qo_projcs_del(p);
}

// A refused change returns -1 and must keep the code 3388; a successful one makes the system a
// different one, so the code becomes -1 and the loaded constants are given up.
TEST(ProjcsTest, ParameterSettersRefuseAndClearIdentity) {
  qo_struct_t *p = mercator();
  qo_object_code_set(p, 3388, 3388, 0, 0, "EPSG", "");
  EXPECT_EQ(qo_projcs_parameter_value_set(p, 100010, std::nan("")), -1);
  EXPECT_EQ(qo_projcs_parameter_value_set(nullptr, 100010, 1.0), -1);
  EXPECT_EQ(qo_projcs_parameter_value_set(p, 1, 1.0), -1);       // no list row
  EXPECT_EQ(qo_projcs_parameter_value_set(p, 100047, 1.0), -1);  // not a projection parameter
  // The setter changes parameters that are there and does not create one, even for a code that
  // suits projections.
  EXPECT_EQ(qo_projcs_parameter_value_set(p, 100003, 1.0), -1);  // empty slot
  EXPECT_EQ(qo_object_code(p), 3388);

  // The constants have to be loaded before the change; otherwise the status below would be
  // NOT_LOADED whether or not the setter reset it.
  ASSERT_EQ(qo_projcs_load_constants(p), 1);
  EXPECT_EQ(qo_projcs_constants_status(p), QO_PROJCS_CONSTANTS_LOADED);
  EXPECT_TRUE(qo_projcs_isconstloaded(p));
  // The value is in radians and is stored in the parameter's own unit: pi / 4 becomes 45 degrees.
  EXPECT_EQ(qo_projcs_parameter_value_set_si(p, 100010, kPi / 4), 0);
  EXPECT_EQ(qo_projcs_constants_status(p), QO_PROJCS_CONSTANTS_NOT_LOADED);
  EXPECT_FALSE(qo_projcs_isconstloaded(p));
  EXPECT_EQ(qo_object_code(p), -1);
  EXPECT_DOUBLE_EQ(qo_parameter_value(qo_projcs_parameters_ptr(p)[2]), 45.0);
  // The change above already gave up the constants, so this covers unloading when none are loaded.
  qo_projcs_unload_constants(p);
  qo_projcs_del(p);
}

// The source has its constants loaded when it is cloned, so the copy's status shows that they are
// not carried over. The code, in contrast, is kept.
TEST(ProjcsTest, CloneIsDeepAndStartsWithoutConstants) {
  qo_struct_t *p = mercator();
  qo_object_code_set(p, 3388, 3388, 0, 0, "EPSG", "");
  ASSERT_EQ(qo_projcs_load_constants(p), 1);
  qo_struct_t *copy = qo_object_clone(p);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_projcs_constants_status(copy), QO_PROJCS_CONSTANTS_NOT_LOADED);
  EXPECT_NE(qo_projcs_geogcs(copy), qo_projcs_geogcs(p));
  EXPECT_NE(qo_projcs_parameters_ptr(copy)[2], qo_projcs_parameters_ptr(p)[2]);
  EXPECT_EQ(qo_object_code(copy), 3388);
  EXPECT_TRUE(qo_object_eq(p, copy));
  qo_projcs_del(p);
  // The source is gone by now; the copy has to answer from parts of its own.
  EXPECT_EQ(name_of(qo_projcs_projection(copy)), "Mercator");
  qo_projcs_del(copy);
}

// Identity depends on whether a unit really changes: equal units keep the code 3388, while Foot_US
// and Grad reset it to -1, though the name stays.
TEST(ProjcsTest, CopiesInOtherUnits) {
  qo_struct_t *p = mercator();
  qo_object_code_set(p, 3388, 3388, 0, 0, "EPSG", "");
  // The same units: a full copy, identity kept.
  qo_struct_t *meter = qo_linunit_new("Meter", 1.0);
  qo_struct_t *degree = qo_angunit_new("Degree", kDegree);
  qo_struct_t *same = qo_projcs_clone_alterunits(p, meter, degree);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(qo_object_code(same), 3388);

  qo_struct_t *foot = qo_linunit_new("Foot_US", 1200.0 / 3937.0);
  qo_struct_t *grad = qo_angunit_new("Grad", kGrad);
  qo_struct_t *other = qo_projcs_clone_alterunits(p, foot, grad);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(qo_object_code(other), -1);
  EXPECT_EQ(name_of(other), "Merc");
  EXPECT_EQ(name_of(qo_projcs_unit(other)), "Foot_US");
  EXPECT_EQ(name_of(qo_geogcs_unit(qo_projcs_geogcs(other))), "Grad");
  // Values keep their meaning, reported in the new units.
  qo_struct_t *cm = qo_projcs_parameters_ptr(other)[2];
  // 51 degrees are 51 * 200 / 180 = 56.667 grads, and still about 0.890 radians. The small
  // tolerance allows for rounding in the conversion.
  EXPECT_NEAR(qo_parameter_value(cm), 51.0 * kDegree / kGrad, 1e-12);
  EXPECT_NEAR(qo_parameter_value_si(cm), 51.0 * kDegree, 1e-15);
  qo_parm_array a;
  qo_parm_array b;
  qo_projcs_parm_array(p, a);
  qo_projcs_parm_array(other, b);
  // In SI units the two arrays have to agree slot by slot, including the empty slots that take
  // defaults.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << k;
  // Not units at all: a plain copy.
  qo_struct_t *plain = qo_projcs_clone_alterunits(p, grad, foot);
  EXPECT_EQ(qo_object_code(plain), 3388);
  EXPECT_EQ(qo_projcs_clone_alterunits(nullptr, foot, grad), nullptr);
  // The four units are deleted here beside the systems, so the copies must hold units of their own
  // and not the ones passed in.
  for (qo_struct_t *o : {p, same, other, plain, meter, degree, foot, grad}) qo_object_del(o);
}

// The reverse of handing the axes' unit to the system: the new default axes take over Foot, so
// qo_projcs_linunit becomes null while qo_projcs_unit still finds it. Code that needs the unit in
// either state has to ask qo_projcs_unit.
TEST(ProjcsTest, CheckAxesGivesDefaultAxesCarryingTheUnit) {
  qo_struct_t *p = mercator("Merc", qo_linunit_new("Foot", 0.3048));
  qo_projcs_check_axes(p, 0);
  ASSERT_NE(qo_projcs_axis_by_order(p, 1), nullptr);
  EXPECT_EQ(qo_projcs_linunit(p), nullptr);
  EXPECT_EQ(name_of(qo_projcs_unit(p)), "Foot");
  EXPECT_NE(qo_projcs_axis_code(p), 0);
  qo_projcs_del(p);
}

}  // namespace

}  // namespace projcs_test

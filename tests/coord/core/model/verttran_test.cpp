// Vertical transformations: the kinds of reference they accept, refusals reported under the
// transformation's name, default units by slot, accessors, constants, parameter changes, equality
// and copies; and the transformation dispatch over both kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "tests/coord/core/model/parm_slots.h"
#include "tests/coord/core/model/sample_systems.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"

namespace verttran_test {

namespace {

constexpr double kArcsecond = 4.84813681109536e-6;
constexpr double kFoot = 0.3048;
// Radians in one grad, with 200 grads to the half circle. It differs from the degree factor, so a
// unit taken from the horizontal system can be told from the fallback to degrees: 50 grads is
// about 0.7854 radians, 50 degrees about 0.8727.
constexpr double kGrad = M_PI / 200;
constexpr char kMissingGrid[] = "Dataset_no_such_geoid_grid_here.bin";

// Returns a std::string built while the local buffer is still alive, so the result may outlive the
// object and be compared by content.
std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

qo_struct_t *wgs84_datum() {
  return sample_systems::Wgs84Datum();
}

// The factor is radians per unit and must agree with the unit name, so callers change both
// together, as in gcs2d(kGrad, "Grad").
qo_struct_t *gcs2d(double factor = M_PI / 180, const char *unit = "Degree") {
  return qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), nullptr, qo_angunit_new(unit, factor));
}

// Two angular axes and a third, linear one for the ellipsoidal height. That height is what lets
// this system stand on one side of a vertical transformation, where the result of gcs2d() is
// refused.
qo_struct_t *gcs3d() {
  qo_struct_t *axes[3] = {
      qo_axis_new("Longitude (lon)", "east", 1, qo_angunit_new("Degree", M_PI / 180)),
      qo_axis_new("Latitude (lat)", "north", 2, qo_angunit_new("Degree", M_PI / 180)),
      qo_axis_new("Ellipsoidal height (h)", "up", 3, qo_linunit_new("Meter", 1.0))};
  return qo_geogcs_ext_new("GCS_WGS_1984_3D", wgs84_datum(), nullptr, 3, axes, nullptr, nullptr,
                           nullptr);
}

qo_struct_t *vertcs(const char *name = "NAVD88", double factor = 1.0, const char *unit = "Meter",
                    double shift = 0.0) {
  // Zeroed first, so unused slots are null. A shift of 0.0 adds no parameter at all, rather than
  // one whose value is zero.
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  if (shift != 0.0) parms[0] = qo_parameter_new("Vertical_Shift", shift);
  return qo_vertcs_new(name, qo_vdatum_new("North_American_Vertical_Datum_1988"), parms,
                       qo_linunit_new(unit, factor));
}

using parm_slots::Parms;

// Callers often pass offset().s straight into a constructor. The temporary lasts until that full
// expression ends, so the array is valid during the call; the pointer must not be kept for later
// statements.
Parms offset(double value = 3.0) {
  return Parms{{"Vertical_Offset", value}};
}

// The order here is not the slot order: the latitude, second in the list, is read back from slot
// 6, and the inclinations from slots 13 and 14.
Parms slope() {
  return Parms{{"Vertical_Offset", 0.5},
               {"Latitude_Of_Evaluation", 50.0},
               {"Longitude_Of_Evaluation", 8.0},
               {"Inclination_North", 0.2},
               {"Inclination_East", -0.1}};
}

// The grid is given by the parameter's name, and the value 0.0 goes with it. It lands in slot 15.
Parms grid() {
  return Parms{{kMissingGrid, 0.0}};
}

// Hands the angular unit down to its geographic system, so a test can see whether a transformation
// looks through the projection to find that unit.
qo_struct_t *mercator(double factor = M_PI / 180, const char *unit = "Degree") {
  Parms parms{{"False_Easting", 0.0},
              {"False_Northing", 0.0},
              {"Central_Meridian", 0.0},
              {"Standard_Parallel_1", 0.0}};
  return qo_projcs_new("Merc", gcs2d(factor, unit), qo_projection_new("Mercator"), parms.s,
                       nullptr);
}

// The source is in metres and the target in feet, so the two candidate units for the offset give
// different results: the default 3.0 means 3 feet, or 0.9144 m.
qo_struct_t *offset_tran(const char *name = "NAVD88_To_NAVD88_ft", double value = 3.0) {
  return qo_verttran_new(name, nullptr, vertcs(), vertcs("NAVD88_ft", kFoot, "Foot"),
                         qo_vtmethod_new("Vertical_Offset"), offset(value).s);
}

// Lends the parameter held in slot k, or null when the slot is empty. The transformation keeps
// ownership, so the result must not be deleted or used after the transformation is gone.
qo_struct_t *slot(const qo_struct_t *vt, int k) {
  return qo_verttran_parameters_ptr(vt)[k];
}

// Keeps a pointer to each part so the accessors can be checked by identity. A successful
// constructor takes over the very objects it is given, without cloning them.
TEST(VerttranNew, BetweenTwoVerticalSystems) {
  qo_struct_t *v1 = vertcs();
  qo_struct_t *v2 = vertcs("NAVD88_ft", kFoot, "Foot");
  qo_struct_t *method = qo_vtmethod_new("Vertical_Offset");
  Parms parms = offset();
  qo_struct_t *md = qo_metadata_new("USA", nullptr, 0, 0.1);
  qo_struct_t *remark = qo_remark_new("r");
  qo_errext err;
  qo_struct_t *vt =
      qo_verttran_ext_new_errext("V", nullptr, v1, v2, method, parms.s, md, remark, &err);
  ASSERT_NE(vt, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qo_verttran_p(vt), 1);
  EXPECT_EQ(qo_verttran_type(vt), QO_TYPE_VERTTRAN);
  EXPECT_EQ(name_of(vt), "V");
  EXPECT_EQ(qo_verttran_coordsys(vt), nullptr);
  EXPECT_EQ(qo_verttran_vertcs1(vt), v1);
  EXPECT_EQ(qo_verttran_vertcs2(vt), v2);
  EXPECT_EQ(qo_verttran_vtmethod(vt), method);
  EXPECT_EQ(qo_verttran_metadata(vt), md);
  EXPECT_EQ(qo_verttran_remark(vt), remark);
  EXPECT_EQ(slot(vt, 0), parms.s[0]);
  // Left uninitialised on purpose: lent[1] can be null only if the call writes the empty slots
  // too.
  qo_struct_t *lent[QO_PARM_ARRAY_SIZE];
  qo_verttran_parameters(vt, lent);
  EXPECT_EQ(lent[0], parms.s[0]);
  EXPECT_EQ(lent[1], nullptr);
  // A bare offset is read in the target system's unit.
  EXPECT_EQ(name_of(qo_parameter_unit(slot(vt, 0))), "Foot");
  // The parameter has a unit object of its own, equal in name to the target's but not shared with
  // it.
  EXPECT_NE(qo_parameter_unit(slot(vt, 0)), qo_vertcs_unit(v2));
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slot(vt, 0)), kFoot);
  qo_parm_array values;
  qo_verttran_parm_array(vt, values);
  // The array holds converted values: 3 feet becomes 3 × 0.3048 = 0.9144. An empty slot, such as
  // 2, reads as 0.0.
  EXPECT_DOUBLE_EQ(values[0], 3 * kFoot);
  EXPECT_EQ(values[2], 0.0);
  EXPECT_EQ(qo_verttran_constants_status(vt), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qo_verttran_needs_coords(vt), 0);
  EXPECT_EQ(qo_verttran_needs_file(vt), 0);
  // Usable although the constants are still not loaded, since this method needs no file.
  EXPECT_EQ(qo_verttran_usable(vt), 1);
  // This one call releases the parts as well. Deleting v1, v2, method, the parameter, md or remark
  // separately would free them twice.
  qo_verttran_del(vt);
}

TEST(VerttranNew, GridMethodsNeedPositions) {
  qo_errext err;
  Parms without = grid();
  qo_struct_t *v1 = vertcs();
  qo_struct_t *v2 = vertcs("EGM96");
  qo_struct_t *geoid = qo_vtmethod_new("GEOID");
  // Neither vertical system carries positions and the horizontal argument is null, so the grid
  // could not be looked up. The refusal leaves the arguments with the caller, which is why v1,
  // geoid and the same parameter are used again below.
  EXPECT_EQ(qo_verttran_new_errext("G", nullptr, v1, v2, geoid, without.s, &err), nullptr);
  EXPECT_EQ(err.code, 312);
  EXPECT_EQ(std::string(err.routine), "G");
  EXPECT_EQ(std::string(err.text), "Invalid coordsys type");

  // A three-dimensional geographic system supplies the positions; so does a horizontal system.
  qo_struct_t *from_ellipsoid = qo_verttran_new("G", nullptr, gcs3d(), v1, geoid, without.s);
  ASSERT_NE(from_ellipsoid, nullptr);
  EXPECT_EQ(qo_verttran_needs_coords(from_ellipsoid), 1);
  EXPECT_EQ(qo_verttran_needs_file(from_ellipsoid), 1);
  EXPECT_EQ(qo_verttran_usable(from_ellipsoid), 0);  // the grid is not under the data home
  EXPECT_EQ(qo_verttran_load_constants(from_ellipsoid, 1), 0);
  // A failed load is remembered as its own state, distinct from never having tried. Unloading then
  // clears it back to not loaded.
  EXPECT_EQ(qo_verttran_constants_status(from_ellipsoid), QO_TRANSFORM_CONSTANTS_FAILED);
  EXPECT_EQ(qo_verttran_load_constants_with_extent(from_ellipsoid, 0, nullptr), 0);
  qo_verttran_unload_constants(from_ellipsoid);
  EXPECT_EQ(qo_verttran_constants_status(from_ellipsoid), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  qo_verttran_del(from_ellipsoid);

  // A new parameter is needed because the first went away with from_ellipsoid. The same holds for
  // the method and the source system; v2 is still free to be handed over.
  Parms with = grid();
  qo_struct_t *horizontal =
      qo_verttran_new("G", gcs2d(), vertcs(), v2, qo_vtmethod_new("GEOID"), with.s);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(qo_geogcs_p(qo_verttran_coordsys(horizontal)), 1);
  // The Dataset_ parameter is unitless.
  EXPECT_EQ(qo_parameter_unit(slot(horizontal, 15)), nullptr);
  qo_verttran_del(horizontal);
}

TEST(VerttranNew, SlopeParametersTakeTheHorizontalUnit) {
  qo_struct_t *vt = qo_verttran_new("S", gcs2d(kGrad, "Grad"), vertcs(), vertcs("EGM"),
                                    qo_vtmethod_new("Vertical_Offset_and_Slope"), slope().s);
  ASSERT_NE(vt, nullptr);
  // Expected default unit by slot: the offset follows the target's linear unit, the evaluation
  // point the horizontal system's angular unit, and the inclinations arcseconds whatever that
  // angular unit is.
  struct Case {
    int slot;
    const char *unit;
    double factor;
  } cases[] = {{0, "Meter", 1.0},
               {2, "Grad", kGrad},
               {6, "Grad", kGrad},
               {13, "Arcsecond", kArcsecond},
               {14, "Arcsecond", kArcsecond}};
  for (const Case &c : cases) {
    EXPECT_EQ(name_of(qo_parameter_unit(slot(vt, c.slot))), c.unit) << c.slot;
    EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slot(vt, c.slot)), c.factor) << c.slot;
  }
  // Slot 6 holds the latitude, 50 grads, which is π/4 or about 0.7854 radians.
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slot(vt, 6)), 50 * kGrad);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slot(vt, 13)), 0.2 * kArcsecond);
  qo_verttran_del(vt);

  // Through a projected system its geographic system's unit; without any, degrees.
  qo_struct_t *pcs = mercator(kGrad, "Grad");
  ASSERT_NE(pcs, nullptr);
  qo_struct_t *projected = qo_verttran_new("S", pcs, vertcs(), vertcs("EGM"),
                                           qo_vtmethod_new("Vertical_Offset_and_Slope"), slope().s);
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(name_of(qo_parameter_unit(slot(projected, 2))), "Grad");
  qo_verttran_del(projected);
  // The source has degree axes, but the horizontal argument is null, so no unit object is attached
  // to the parameter. It still gets the degree factor by default, hence a null unit beside π/180.
  qo_struct_t *plain = qo_verttran_new("S", nullptr, gcs3d(), vertcs(),
                                       qo_vtmethod_new("Vertical_Offset_and_Slope"), slope().s);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(qo_parameter_unit(slot(plain, 2)), nullptr);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slot(plain, 2)), M_PI / 180);
  qo_verttran_del(plain);
}

// Each case spoils one argument and leaves the rest valid, so the code and text point to that
// argument. Every refusal must also leave all the objects alive and owned by the caller.
TEST(VerttranNew, RefusalsAreReportedUnderTheName) {
  enum Bad { kNoV1, kFlatV1, kProjectedV1, kNoV2, kSameV, kBothGeographic, kNoParms, kNoMethod };
  struct Case {
    Bad bad;
    int32_t code;
    const char *text;
  } cases[] = {
      {kNoV1, 341, "Null or invalid vertcs1 argument"},
      {kFlatV1, 312, "Invalid coordsys type"},
      {kProjectedV1, 312, "Invalid coordsys type"},
      {kNoV2, 342, "Null or invalid vertcs2 argument"},
      {kSameV, 342, "Null or invalid vertcs2 argument"},
      {kBothGeographic, 312, "Invalid coordsys type"},
      {kNoParms, 330, "Null parameters array argument"},
      {kNoMethod, 343, "Null or invalid vtmethod argument"},
  };
  for (const Case &c : cases) {
    qo_struct_t *v1 = vertcs();
    qo_struct_t *v2 = vertcs("EGM");
    qo_struct_t *g3 = gcs3d();
    qo_struct_t *flat = gcs2d();
    qo_struct_t *pcs = mercator();
    qo_struct_t *method = qo_vtmethod_new("Vertical_Offset");
    Parms parms = offset();
    qo_struct_t *a1 = c.bad == kNoV1             ? nullptr
                      : c.bad == kFlatV1         ? flat
                      : c.bad == kProjectedV1    ? pcs
                      : c.bad == kBothGeographic ? g3
                                                 : v1;
    // kSameV passes the very same object twice, and it is the second argument that is reported.
    // With kBothGeographic both sides have heights and are acceptable singly, but one side must be
    // a vertical system.
    qo_struct_t *a2 = c.bad == kNoV2             ? nullptr
                      : c.bad == kSameV          ? a1
                      : c.bad == kBothGeographic ? gcs3d()
                                                 : v2;
    // The second three-dimensional system exists in one case alone and is not in the clean-up
    // list, so it is tracked here. In the other cases this is null, because a2 is then null or
    // already in the list.
    qo_struct_t *owned_extra = c.bad == kBothGeographic ? a2 : nullptr;
    qo_errext err;
    // For kNoMethod the method argument is v2, a live object of the wrong type, so the type check
    // is exercised and not just the null check.
    qo_struct_t *vt = qo_verttran_new_errext("V", nullptr, a1, a2, c.bad == kNoMethod ? v2 : method,
                                             c.bad == kNoParms ? nullptr : parms.s, &err);
    EXPECT_EQ(vt, nullptr) << c.code;
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(std::string(err.routine), "V");
    EXPECT_EQ(std::string(err.text), c.text);
    // Would fail if a refused constructor had freed or kept any argument. parms.s[0] is the one
    // slot that offset() fills.
    for (qo_struct_t *o : {v1, v2, g3, flat, pcs, method, parms.s[0]}) {
      EXPECT_TRUE(qo_object_p(o)) << c.code;
      qo_object_del(o);
    }
    qo_object_del(owned_extra);
  }
}

// A warning does not stop construction. The object keeps the first 79 of the 90 characters, while
// the error's routine field still carries the full name.
TEST(VerttranNew, LongNameWarnsUnderTheName) {
  const std::string name(90, 'v');
  qo_errext err;
  qo_struct_t *vt = qo_verttran_new_errext(name.c_str(), nullptr, vertcs(), vertcs("EGM"),
                                           qo_vtmethod_new("Vertical_Offset"), offset().s, &err);
  ASSERT_NE(vt, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.code, 354);
  EXPECT_EQ(std::string(err.routine), name);
  EXPECT_EQ(std::string(err.text), "Name too long");
  EXPECT_EQ(name_of(vt), name.substr(0, 79));
  qo_verttran_del(vt);
}

TEST(VerttranParameters, ChangesAndRefusals) {
  qo_struct_t *vt = offset_tran();
  ASSERT_NE(vt, nullptr);
  // Gives the object an identity, so that the later checks can tell which calls drop it.
  qo_object_code_set(vt, 5000, 5000, 5000, 0, "EPSG", "");
  // Loading succeeds with nothing to read, and the status records that no constants are needed.
  // This gives a state other than not loaded, which a parameter change can then visibly reset.
  EXPECT_EQ(qo_verttran_load_constants(vt, 1), 1);
  EXPECT_EQ(qo_verttran_constants_status(vt), QO_TRANSFORM_CONSTANTS_NOT_NEEDED);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Non-finite values and objects of another kind return -1. Unknown codes return 0, so a zero
  // result does not mean that a parameter was changed.
  EXPECT_EQ(qo_verttran_parameter_value_set_si(vt, 100060, nan), -1);
  EXPECT_EQ(qo_verttran_parameter_value_set(vt, 100060, INFINITY), -1);
  qo_struct_t *not_vt = gcs3d();
  EXPECT_EQ(qo_verttran_parameter_value_set_si(not_vt, 100060, 1.0), -1);
  qo_object_del(not_vt);
  // Codes that are not vertical-transformation parameters change nothing.
  for (int32_t code : {100006, 100040, 999999}) {
    EXPECT_EQ(qo_verttran_parameter_value_set_si(vt, code, 1.0), 0) << code;
  }
  EXPECT_EQ(qo_verttran_code(vt), 5000);
  EXPECT_EQ(qo_verttran_constants_status(vt), QO_TRANSFORM_CONSTANTS_NOT_NEEDED);
  // An empty slot is left alone, but the identity goes all the same.
  EXPECT_EQ(qo_verttran_parameter_value_set_si(vt, 100063, 1.0), 0);
  EXPECT_EQ(slot(vt, 13), nullptr);
  EXPECT_EQ(qo_verttran_code(vt), -1);
  EXPECT_EQ(qo_verttran_constants_status(vt), QO_TRANSFORM_CONSTANTS_NOT_LOADED);

  // The _si form takes metres: 0.6096 is stored as 2 feet. The plain form below takes the
  // parameter's own unit, so 5.0 reads back as 1.524 m.
  EXPECT_EQ(qo_verttran_parameter_value_set_si(vt, 100060, 2 * kFoot), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(slot(vt, 0)), 2.0);
  EXPECT_EQ(qo_verttran_parameter_value_set(vt, 100060, 5.0), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slot(vt, 0)), 5 * kFoot);
  qo_verttran_del(vt);
}

// A clone equals its source and carries its code and operation version, but not its loaded state.
// The constants are loaded before cloning so that this difference shows.
TEST(VerttranFamily, EqualityCopyAndDelete) {
  qo_struct_t *vt = offset_tran();
  ASSERT_NE(vt, nullptr);
  qo_verttran_set_opversion(vt, "1.1");
  char buf[QO_VERTTRAN_OPVERSION_SIZE];
  EXPECT_EQ(std::string(qo_verttran_get_opversion(vt, buf)), "1.1");
  EXPECT_EQ(qo_verttran_get_opversion(vt, nullptr), nullptr);
  qo_object_code_set(vt, 5100, 5100, 5100, 0, "EPSG", "");
  EXPECT_EQ(qo_verttran_load_constants(vt, 1), 1);
  qo_struct_t *copy = qo_object_clone(vt);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_verttran_eq(vt, copy), 1);
  EXPECT_EQ(qo_object_eq(copy, vt), 1);
  EXPECT_EQ(qo_verttran_code(copy), 5100);
  EXPECT_EQ(std::string(qo_verttran_get_opversion(copy, buf)), "1.1");
  EXPECT_EQ(qo_verttran_constants_status(copy), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  // The clone has its own target system, so source and copy can be deleted independently and in
  // any order.
  EXPECT_NE(qo_verttran_vertcs2(copy), qo_verttran_vertcs2(vt));

  // Each variant departs from vt in one respect: name, offset value, horizontal system or target
  // system. Any one of them is enough to make the two unequal.
  qo_struct_t *renamed = offset_tran("Other");
  qo_struct_t *other_value = offset_tran("NAVD88_To_NAVD88_ft", 4.0);
  qo_struct_t *with_horizontal =
      qo_verttran_new("NAVD88_To_NAVD88_ft", gcs2d(), vertcs(), vertcs("NAVD88_ft", kFoot, "Foot"),
                      qo_vtmethod_new("Vertical_Offset"), offset().s);
  qo_struct_t *other_target =
      qo_verttran_new("NAVD88_To_NAVD88_ft", nullptr, vertcs(), vertcs("EGM"),
                      qo_vtmethod_new("Vertical_Offset"), offset().s);
  EXPECT_EQ(qo_verttran_eq(vt, renamed), 0);
  EXPECT_EQ(qo_verttran_eq(vt, other_value), 0);
  EXPECT_EQ(qo_verttran_eq(vt, with_horizontal), 0);
  // Compared in both directions because one side's horizontal system is null, and the result must
  // not depend on which side that is.
  EXPECT_EQ(qo_verttran_eq(with_horizontal, vt), 0);
  EXPECT_EQ(qo_verttran_eq(vt, other_target), 0);
  qo_struct_t *horizontal_copy = qo_verttran_clone(with_horizontal);
  ASSERT_NE(horizontal_copy, nullptr);
  EXPECT_EQ(qo_verttran_eq(with_horizontal, horizontal_copy), 1);

  qo_verttran_metadata_set(vt, qo_metadata_new("M", nullptr, 0, 1.0));
  EXPECT_EQ(name_of(qo_verttran_metadata(vt)), "M");
  // Setting null removes the metadata, after which the accessor returns null.
  qo_verttran_metadata_set(vt, nullptr);
  EXPECT_EQ(qo_verttran_metadata(vt), nullptr);

  for (qo_struct_t *o :
       {vt, copy, renamed, other_value, with_horizontal, other_target, horizontal_copy}) {
    qo_object_del(o);
  }
}

// ---- Dispatch ----

struct Kinds {
  qo_struct_t *geog;
  qo_struct_t *vert;
  qo_struct_t *other;
  Kinds() {
    // The "Null" method takes no parameters, but the constructor is still given an array, here
    // with every slot null.
    qo_struct_t *none[QO_PARM_ARRAY_SIZE] = {};
    geog = qo_geogtran_new("G", gcs2d(), gcs3d(), qo_method_new("Null"), none);
    vert = qo_verttran_new("V", gcs2d(), vertcs(), vertcs("EGM"),
                           qo_vtmethod_new("Vertical_Offset_and_Slope"), slope().s);
    other = mercator();
  }
  ~Kinds() {
    qo_transform_del(geog);
    qo_transform_del(vert);
    qo_transform_del(other);  // not a transformation: left alone
    qo_object_del(other);
  }
};

TEST(TransformDispatch, PassesEachCallToTheKind) {
  Kinds k;
  ASSERT_NE(k.geog, nullptr);
  ASSERT_NE(k.vert, nullptr);
  ASSERT_NE(k.other, nullptr);
  EXPECT_EQ(qo_transform_p(k.geog), 1);
  EXPECT_EQ(qo_transform_p(k.vert), 1);
  EXPECT_EQ(qo_transform_p(k.other), 0);
  EXPECT_EQ(qo_transform_type(k.geog), QO_TYPE_GEOGTRAN);
  EXPECT_EQ(qo_transform_type(k.vert), QO_TYPE_VERTTRAN);
  // For an object that is not a transformation, the type is the object's own, not zero.
  // qo_transform_p is what tells the kinds apart.
  EXPECT_EQ(qo_transform_type(k.other), QO_TYPE_PROJCS);

  EXPECT_EQ(qo_transform_crs1(k.geog), qo_geogtran_geogcs1(k.geog));
  EXPECT_EQ(qo_transform_crs2(k.geog), qo_geogtran_geogcs2(k.geog));
  EXPECT_EQ(qo_transform_crs1(k.vert), qo_verttran_vertcs1(k.vert));
  EXPECT_EQ(qo_transform_crs2(k.vert), qo_verttran_vertcs2(k.vert));
  // The accessors return null for a non-transformation, so a caller need not test the kind first.
  EXPECT_EQ(qo_transform_crs2(k.other), nullptr);
  EXPECT_EQ(qo_transform_coordsys(k.geog), nullptr);
  EXPECT_EQ(qo_transform_coordsys(k.vert), qo_verttran_coordsys(k.vert));
  EXPECT_EQ(qo_transform_parameters_ptr(k.geog), qo_geogtran_parameters_ptr(k.geog));
  EXPECT_EQ(qo_transform_parameters_ptr(k.vert), qo_verttran_parameters_ptr(k.vert));
  EXPECT_EQ(qo_transform_parameters_ptr(k.other), nullptr);
  // Metadata is set on the geographic transformation alone, so the next two checks show the
  // dispatch reading from the right object.
  qo_geogtran_metadata_set(k.geog, qo_metadata_new("M", nullptr, 0, 1.0));
  EXPECT_EQ(qo_transform_metadata(k.geog), qo_geogtran_metadata(k.geog));
  EXPECT_EQ(qo_transform_metadata(k.vert), nullptr);
  EXPECT_EQ(qo_transform_remark(k.other), nullptr);

  // Each row gives a query and its expected result for the geographic, vertical and unrelated
  // object in turn; the last is 0 throughout. The row index is printed on failure.
  struct Row {
    int32_t (*f)(const qo_struct_t *);
    int32_t geog, vert, other;
  } rows[] = {
      {qo_transform_usable, 1, 1, 0},
      {qo_transform_method_transforms_coords, 1, 0, 0},
      {qo_transform_method_transforms_heights, 0, 1, 0},
      {qo_transform_method_needs_coords, 1, 1, 0},
      {qo_transform_method_needs_file, 0, 0, 0},
      {qo_transform_method_rtn_type, 1, 1, 0},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    EXPECT_EQ(rows[i].f(k.geog), rows[i].geog) << i;
    EXPECT_EQ(rows[i].f(k.vert), rows[i].vert) << i;
    EXPECT_EQ(rows[i].f(k.other), rows[i].other) << i;
  }
  // Filled beforehand, so the empty strings below prove that both buffers are written even when
  // the method has no files and the count is 0.
  char first[256] = "x";
  char second[256] = "y";
  EXPECT_EQ(qo_transform_method_filenames(k.vert, first, second), 0);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "");
  EXPECT_EQ(qo_transform_method_filenames(k.other, nullptr, nullptr), 0);

  // The clones belong to the test, not to Kinds, and are deleted at the end. Each must keep the
  // kind of its source.
  qo_struct_t *g2 = qo_transform_clone(k.geog);
  qo_struct_t *v2 = qo_transform_clone(k.vert);
  ASSERT_NE(g2, nullptr);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(qo_geogtran_p(g2), 1);
  EXPECT_EQ(qo_verttran_p(v2), 1);
  EXPECT_EQ(qo_transform_eq(k.geog, g2), 1);
  EXPECT_EQ(qo_transform_eq(v2, k.vert), 1);
  EXPECT_EQ(qo_transform_eq(k.geog, k.vert), 0);
  // Zero even against itself: equality here holds between transformations, and this object is not
  // one.
  EXPECT_EQ(qo_transform_eq(k.other, k.other), 0);
  EXPECT_EQ(qo_transform_clone(k.other), nullptr);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_EQ(std::string(qo_transform_name(v2, name)), "V");
  qo_transform_del(g2);
  qo_transform_del(v2);
}

}  // namespace

}  // namespace verttran_test

// Geographic transformations: construction and its refusals with their exact reports, default
// units of bare parameters, accessors, the constants states (loading, failing, releasing, an area
// of interest), parameter changes, usability, equality, copy and delete through the object family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "tests/coord/core/model/parm_slots.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace geogtran_test {

namespace {

// One arcsecond in radians, pi / (180 * 3600). The expected SI values of rotations are products of
// this factor, for example 0.5 arcseconds gives 0.5 * kArcsecond radians.
constexpr double kArcsecond = 4.84813681109536e-6;
// Routine name expected in the reports. The long-name test calls qo_geogtran_new_errext and still
// expects this name, so the shorter constructor reports under the name of the extended one.
constexpr char kRoutine[] = "qo_geogtran_ext_new_errext";
// A grid no data home holds, so a grid method cannot load it.
constexpr char kMissingGrid[] = "Dataset_no_such_grid_file_here.gsb";

// Builds a new system that the caller owns until a transformation adopts it. The spheroid
// constructor receives the flattening, so inv_f is inverted here and must not be zero. Datum and
// spheroid names are the same for each call; systems made here differ only in their own name and
// the two spheroid numbers.
qo_struct_t *gcs(const char *name = "GCS_WGS_1984", double a = 6378137.0,
                 double inv_f = 298.257223563) {
  qo_struct_t *datum = qo_datum_new("D_WGS_1984", qo_spheroid_new("S", a, 1 / inv_f));
  return qo_geogcs_new(name, datum, nullptr, qo_angunit_new("Degree", M_PI / 180));
}
qo_struct_t *ed50() {
  return gcs("GCS_European_1950", 6378388.0, 297.0);
}

// The name is first written to a local buffer and then returned as a string of its own, so the
// result stays valid after the object is deleted.
std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

using parm_slots::Parms;

// Fills slots 0 to 6 with bare numbers and no units, which leaves it to the constructor to supply
// metres, arcseconds and parts per million. Y_Axis_Rotation is present with the value 0.0, which
// is not the same as an empty slot.
Parms helmert() {
  return Parms{{"X_Axis_Translation", 100.0}, {"Y_Axis_Translation", -20.0},
               {"Z_Axis_Translation", 5.0},   {"X_Axis_Rotation", 0.5},
               {"Y_Axis_Rotation", 0.0},      {"Z_Axis_Rotation", -1.25},
               {"Scale_Difference", 2.0}};
}

// The three translations, in slots 0 to 2, are enough for the Geocentric_Translation and
// Molodensky methods used below. The remaining slots stay empty.
Parms translations() {
  return Parms{
      {"X_Axis_Translation", -87.0}, {"Y_Axis_Translation", -98.0}, {"Z_Axis_Translation", -121.0}};
}

// The seven Helmert parameters, their rates and the reference epoch.
Parms time_based() {
  Parms p = helmert();
  // Starts from the Helmert set in slots 0 to 6 and adds eight more parameters behind it. The
  // default-units test relies on where they land: X_Axis_Translation_Rate in slot 7,
  // Z_Axis_Rotation_Rate in 12, Scale_Difference_Rate in 13 and Reference_Time in 14.
  for (const auto &[name, value] :
       std::initializer_list<std::pair<const char *, double>>{{"X_Axis_Translation_Rate", 0.1},
                                                              {"Y_Axis_Translation_Rate", 0.0},
                                                              {"Z_Axis_Translation_Rate", 0.0},
                                                              {"X_Axis_Rotation_Rate", 0.0},
                                                              {"Y_Axis_Rotation_Rate", 0.0},
                                                              {"Z_Axis_Rotation_Rate", 0.02},
                                                              {"Scale_Difference_Rate", 0.01},
                                                              {"Reference_Time", 2010.0}}) {
    qo_struct_t *parameter = qo_parameter_new(name, value);
    // The parameter's own index picks the slot, so the order of the list above does not matter.
    // The assignment replaces whatever pointer the slot held without deleting it, so a name added
    // to the list must belong to a slot that helmert() leaves empty.
    p.s[qo_parameter_index(parameter)] = parameter;
  }
  return p;
}

// The file name travels as the name of the parameter; the value 0.0 says nothing about the grid.
Parms grid() {
  return Parms{{kMissingGrid, 0.0}};
}

// The new transformation takes over both systems, the method and the parameters, so the caller
// deletes only the result. A parameter set must therefore go into one transformation only; tests
// that need two equal transformations call helmert() twice.
qo_struct_t *make(const char *method, Parms parms, const char *name = "ED_1950_To_WGS_1984") {
  return qo_geogtran_new(name, ed50(), gcs(), qo_method_new(method), parms.s);
}

// Returns a borrowed pointer, null for an empty slot. The argument must be a geographic
// transformation: for other objects the parameter array is null and indexing it would be invalid.
qo_struct_t *slot(const qo_struct_t *gt, int k) {
  return qo_geogtran_parameters_ptr(gt)[k];
}

// The text of a report is the name given to the object being built, not a readable message. The
// message belongs to the code and is looked up separately with qo_err_num_to_str.
void expect_report(const qo_errext &err, int32_t severity, int32_t category, int32_t code,
                   const std::string &routine, const std::string &text) {
  EXPECT_EQ(err.severity, severity);
  EXPECT_EQ(err.category, category);
  EXPECT_EQ(err.code, code);
  EXPECT_EQ(std::string(err.routine), routine);
  EXPECT_EQ(std::string(err.text), text);
}

TEST(GeogtranNew, AdoptsItsPartsAndStartsUnloaded) {
  qo_struct_t *g1 = ed50();
  qo_struct_t *g2 = gcs();
  qo_struct_t *method = qo_method_new("Position_Vector");
  Parms parms = helmert();
  qo_struct_t *metadata = qo_metadata_new("Europe", nullptr, 0, 5.0);
  qo_struct_t *remark = qo_remark_new("for tests");
  qo_errext err;
  // The checks that follow compare pointers rather than contents, which shows that the parts are
  // adopted and not copied.
  qo_struct_t *gt = qo_geogtran_ext_new_errext("ED_1950_To_WGS_1984", g1, g2, method, parms.s,
                                               metadata, remark, &err);
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qo_geogtran_p(gt), 1);
  EXPECT_EQ(qo_geogtran_type(gt), QO_TYPE_GEOGTRAN);
  EXPECT_EQ(name_of(gt), "ED_1950_To_WGS_1984");
  EXPECT_EQ(qo_geogtran_status(gt), 1);
  // A code of -1 means that the object has none; construction does not assign one.
  EXPECT_EQ(qo_geogtran_code(gt), -1);
  EXPECT_EQ(qo_geogtran_geogcs1(gt), g1);
  EXPECT_EQ(qo_geogtran_geogcs2(gt), g2);
  EXPECT_EQ(qo_geogtran_method(gt), method);
  EXPECT_EQ(qo_geogtran_metadata(gt), metadata);
  EXPECT_EQ(qo_geogtran_remark(gt), remark);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(slot(gt, k), parms.s[k]) << k;
  qo_struct_t *lent[QO_PARM_ARRAY_SIZE];
  // Copies the slot pointers into the caller's array. The parameters still belong to the
  // transformation, so the array must not be used to delete them.
  qo_geogtran_parameters(gt, lent);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(lent[k], parms.s[k]) << k;
  // Filled beforehand so that the empty result proves that the buffer was written and not just
  // left alone.
  char version[QO_GEOGTRAN_OPVERSION_SIZE] = "junk";
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(gt, version)), "");
  EXPECT_EQ(qo_geogtran_constants(gt), nullptr);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qo_geogtran_isconstloaded(gt), 0);
  // Deletes the adopted parts as well, which is why the systems, method, parameters, metadata and
  // remark are not deleted one by one.
  qo_geogtran_del(gt);
}

TEST(GeogtranNew, BareParametersGetDefaultUnits) {
  qo_struct_t *gt = make("Time_Based_Helmert_Position_Vector", time_based());
  ASSERT_NE(gt, nullptr);
  // The SI value is the bare value times the unit factor. Slot 6 holds 2.0 parts per million, so
  // 2.0 * 1e-6 = 2e-6; slot 14 has the factor 1.0 and keeps 2010.0 unchanged.
  struct Case {
    int slot;
    const char *unit;
    double factor;
    double si;
  } cases[] = {
      {0, "Meter", 1.0, 100.0},
      {1, "Meter", 1.0, -20.0},
      {3, "Arcsecond", kArcsecond, 0.5 * kArcsecond},
      {5, "Arcsecond", kArcsecond, -1.25 * kArcsecond},
      {6, "Parts_Per_Million", 1e-6, 2e-6},
      {7, "Meter", 1.0, 0.1},
      {12, "Arcsecond", kArcsecond, 0.02 * kArcsecond},
      {13, "Parts_Per_Million", 1e-6, 0.01e-6},
      {14, "Unity", 1.0, 2010.0},
  };
  for (const Case &c : cases) {
    qo_struct_t *p = slot(gt, c.slot);
    EXPECT_EQ(name_of(qo_parameter_unit(p)), c.unit) << c.slot;
    EXPECT_DOUBLE_EQ(qo_unit_factor(qo_parameter_unit(p)), c.factor) << c.slot;
    EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(p), c.factor) << c.slot;
    EXPECT_DOUBLE_EQ(qo_parameter_value_si(p), c.si) << c.slot;
  }
  qo_parm_array values;
  // Flattens the slots into plain SI numbers. An empty slot reads as 0.0, so this array cannot
  // tell a missing parameter from one whose value is zero, such as Y_Axis_Rotation in slot 4.
  qo_geogtran_parm_array(qo_geogtran_parameters_ptr(gt), values);
  EXPECT_DOUBLE_EQ(values[0], 100.0);
  EXPECT_DOUBLE_EQ(values[3], 0.5 * kArcsecond);
  EXPECT_DOUBLE_EQ(values[6], 2e-6);
  EXPECT_EQ(values[20], 0.0);  // empty slot
  qo_geogtran_del(gt);

  // A parameter that comes with a unit keeps it and only receives the default factor.
  Parms own = translations();
  // The SI value must come from the parameter's own unit: -87 feet are -87 * 0.3048 = -26.5176
  // metres. The default factor of 1.0 is only recorded beside it; if it were used for the
  // conversion, the result would be -87.
  qo_parameter_unit_set(own.s[0], qo_linunit_new("Foot", 0.3048));
  qo_struct_t *g = make("Geocentric_Translation", own);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(name_of(qo_parameter_unit(slot(g, 0))), "Foot");
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(slot(g, 0)), 1.0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slot(g, 0)), -87.0 * 0.3048);
  qo_geogtran_del(g);
}

TEST(GeogtranNew, RefusalsLeaveThePartsWithTheCaller) {
  // Each value spoils exactly one argument while the others stay valid, so the code in the report
  // can be tied to that argument. kSameSystem passes one system as both source and target, which
  // is refused with the same code as a missing target.
  enum Missing { kMethod, kGeogcs1, kGeogcs2, kParms, kSameSystem };
  struct Case {
    Missing missing;
    int32_t code;
    const char *text;
  } cases[] = {
      {kMethod, 335, "Null or invalid method object argument"},
      {kGeogcs1, 332, "Null or invalid geogcs1 object argument"},
      {kGeogcs2, 333, "Null or invalid geogcs2 object argument"},
      {kParms, 330, "Null parameters array argument"},
      {kSameSystem, 333, "Null or invalid geogcs2 object argument"},
  };
  for (const Case &c : cases) {
    qo_struct_t *g1 = ed50();
    qo_struct_t *g2 = gcs();
    qo_struct_t *method = qo_method_new("Molodensky");
    Parms parms = translations();
    qo_struct_t *a1 = c.missing == kGeogcs1 ? method : g1;  // a method where a system belongs
    qo_struct_t *a2 = c.missing == kGeogcs2 ? nullptr : c.missing == kSameSystem ? g1 : g2;
    // A geographic system stands in for the method, so the refusal here is about the type of the
    // object and not about a null pointer.
    qo_struct_t *am = c.missing == kMethod ? g2 : method;
    qo_errext err;
    qo_struct_t *gt = qo_geogtran_ext_new_errext(
        "T", a1, a2, am, c.missing == kParms ? nullptr : parms.s, nullptr, nullptr, &err);
    EXPECT_EQ(gt, nullptr) << c.code;
    // The report carries the requested name "T" even though no object was created.
    expect_report(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, c.code, kRoutine, "T");
    char text[QO_ERR_TEXT_SIZE];
    EXPECT_EQ(std::string(qo_err_num_to_str(text, c.code)), c.text);
    // Nothing passed in was deleted.
    EXPECT_EQ(qo_geogcs_p(g1), 1);
    EXPECT_EQ(qo_geogcs_p(g2), 1);
    EXPECT_EQ(qo_method_p(method), 1);
    EXPECT_EQ(qo_parameter_p(parms.s[0]), 1);
    // After a refusal the caller still owns everything, so each part is deleted here. The original
    // pointers are used, not a1, a2 and am, because those may repeat a part or be null.
    qo_object_del(g1);
    qo_object_del(g2);
    qo_object_del(method);
    parms.drop();
  }
}

TEST(GeogtranNew, LongNameIsCutWithAWarning) {
  // The 85 characters exceed what an object name can hold: 79 are kept. The object is created all
  // the same, the severity is only a warning, and the report quotes the full name rather than the
  // shortened one.
  const std::string name(85, 'n');
  Parms parms{};  // the Null method takes no parameters
  qo_errext err;
  qo_struct_t *gt =
      qo_geogtran_new_errext(name.c_str(), ed50(), gcs(), qo_method_new("Null"), parms.s, &err);
  ASSERT_NE(gt, nullptr);
  expect_report(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, 354, kRoutine, name);
  EXPECT_EQ(name_of(gt), name.substr(0, 79));
  qo_geogtran_del(gt);
}

TEST(GeogtranAccessors, NeutralForOtherObjects) {
  // A valid object of another type from the same family. Getters must answer null, zero or an
  // empty string for it, and setters must leave it as it was.
  qo_struct_t *g = gcs();
  EXPECT_EQ(qo_geogtran_p(g), 0);
  EXPECT_EQ(qo_geogtran_p(nullptr), 0);
  EXPECT_EQ(qo_geogtran_geogcs1(g), nullptr);
  EXPECT_EQ(qo_geogtran_geogcs2(g), nullptr);
  EXPECT_EQ(qo_geogtran_method(g), nullptr);
  EXPECT_EQ(qo_geogtran_parameters_ptr(g), nullptr);
  EXPECT_EQ(qo_geogtran_metadata(g), nullptr);
  EXPECT_EQ(qo_geogtran_constants_status(g), 0);
  EXPECT_EQ(qo_geogtran_usable(g), 0);
  EXPECT_EQ(qo_geogtran_method_rtn_type(g), 0);
  EXPECT_EQ(qo_geogtran_load_constants(g), 0);
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(g, 100040, 1.0), -1);
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  // Every slot starts with a non-null pointer, so the nulls found afterwards show that the call
  // clears the array for a wrong object instead of returning early.
  for (qo_struct_t *&s : slots) s = g;
  qo_geogtran_parameters(g, slots);
  for (qo_struct_t *s : slots) EXPECT_EQ(s, nullptr);
  qo_geogtran_parameters(g, nullptr);  // nothing to write into
  char buf[QO_GEOGTRAN_OPVERSION_SIZE] = "junk";
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(g, buf)), "");
  // These three calls have to do nothing. The type check after them shows that the system
  // survived, and it is then deleted by the function for its own type.
  qo_geogtran_unload_constants(g);
  qo_geogtran_set_opversion(g, "x");
  qo_geogtran_del(g);  // not a geographic transformation: left alone
  EXPECT_EQ(qo_geogcs_p(g), 1);
  qo_geogcs_del(g);
}

TEST(GeogtranAccessors, OperationVersionAndMetadata) {
  qo_struct_t *gt = make("Molodensky", translations());
  ASSERT_NE(gt, nullptr);
  // Without a buffer there is nowhere to put the text, and the result is null rather than an empty
  // string.
  EXPECT_EQ(qo_geogtran_get_opversion(gt, nullptr), nullptr);
  char buf[QO_GEOGTRAN_OPVERSION_SIZE];
  qo_geogtran_set_opversion(gt, "EPSG 2023");
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(gt, buf)), "EPSG 2023");
  const std::string long_version(100, 'v');
  // Versions are cut like names, but silently: of 100 characters the first 79 remain.
  qo_geogtran_set_opversion(gt, long_version.c_str());
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(gt, buf)), long_version.substr(0, 79));
  qo_geogtran_set_opversion(gt, nullptr);
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(gt, buf)), "");

  qo_struct_t *md = qo_metadata_new("Area", nullptr, 0, 1.0);
  // The transformation takes over the record, as the returned pointer shows, so this test never
  // deletes metadata itself. The next call replaces md, which must not be used from then on;
  // passing null leaves the transformation without metadata.
  qo_geogtran_metadata_set(gt, md);
  EXPECT_EQ(qo_geogtran_metadata(gt), md);
  qo_geogtran_metadata_set(gt, qo_metadata_new("Other", nullptr, 0, 2.0));
  EXPECT_EQ(name_of(qo_geogtran_metadata(gt)), "Other");
  qo_geogtran_metadata_set(gt, nullptr);
  EXPECT_EQ(qo_geogtran_metadata(gt), nullptr);
  qo_geogtran_del(gt);
}

// The return type is 2 for the time-based method and 1 for the others listed. Heights are
// transformed by the two Helmert methods, but not by the grid methods or Null.
TEST(GeogtranMethod, FlagsUsabilityAndFileNames) {
  struct Case {
    const char *method;
    Parms parms;
    int32_t rtn_type;
    int32_t needs_file;
    int32_t heights;
  } cases[] = {
      {"Time_Based_Helmert_Position_Vector", time_based(), 2, 0, 1},
      {"NTv2", grid(), 1, 1, 0},
      {"Position_Vector", helmert(), 1, 0, 1},
      {"NADCON", grid(), 1, 1, 0},
      {"Null", Parms{}, 1, 0, 0},
  };
  for (const Case &c : cases) {
    // The parameters in the table are handed over here, so each row can be built only once.
    qo_struct_t *gt = make(c.method, c.parms);
    ASSERT_NE(gt, nullptr) << c.method;
    EXPECT_EQ(qo_geogtran_method_rtn_type(gt), c.rtn_type) << c.method;
    EXPECT_EQ(qo_geogtran_needs_file(gt), c.needs_file) << c.method;
    EXPECT_EQ(qo_geogtran_transforms_heights(gt), c.heights) << c.method;
    qo_geogtran_del(gt);
  }

  // No usability test: usable; a grid that is not under the data home: not usable.
  qo_struct_t *molodensky = make("Molodensky", translations());
  EXPECT_EQ(qo_geogtran_usable(molodensky), 1);
  // Both buffers start non-empty to show that a method without files clears them as well as
  // returning 0.
  char first[256] = "x";
  char second[256] = "y";
  EXPECT_EQ(qo_geogtran_filenames(molodensky, first, second), 0);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "");
  qo_geogtran_del(molodensky);
  qo_struct_t *ntv2 = make("NTv2", grid());
  ASSERT_NE(ntv2, nullptr);
  EXPECT_EQ(qo_geogtran_usable(ntv2), 0);
  qo_geogtran_del(ntv2);
}

TEST(GeogtranConstants, NoneNeededThenReleased) {
  qo_struct_t *gt = make("Geocentric_Translation", translations());
  ASSERT_NE(gt, nullptr);
  // Loading counts as successful when the method needs no constants. Callers must therefore not
  // take a result of 1 as a promise that qo_geogtran_constants returns a record; here it stays
  // null.
  EXPECT_EQ(qo_geogtran_load_constants(gt), 1);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_NOT_NEEDED);
  EXPECT_EQ(qo_geogtran_constants(gt), nullptr);
  EXPECT_EQ(qo_geogtran_isconstloaded(gt), 0);
  EXPECT_EQ(qo_geogtran_load_constants(gt), 1);
  // Unloading also resets the NOT_NEEDED state, although there is no record to release.
  qo_geogtran_unload_constants(gt);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  qo_geogtran_del(gt);
}

TEST(GeogtranConstants, FailedGridLoadIsKeptUntilAParameterChanges) {
  qo_struct_t *gt = make("NTv2", grid());
  ASSERT_NE(gt, nullptr);
  // The code is set so that the test can follow it: a failed load leaves it in place, while the
  // parameter change further down removes it.
  qo_object_code_set(gt, 1241, 1241, 1241, 0, "EPSG", "");
  const qo_gcs_extent area = {-10.0, 40.0, 5.0, 50.0, 0.0, M_PI / 180};
  EXPECT_EQ(qo_geogtran_load_constants_with_extent(gt, 0, &area), 0);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_FAILED);
  EXPECT_EQ(qo_geogtran_constants(gt), nullptr);
  // The second request also answers 0, even though it asks without an area of interest. The failed
  // state belongs to the transformation and not to the area that was asked for.
  EXPECT_EQ(qo_geogtran_load_constants(gt), 0);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_FAILED);
  EXPECT_EQ(qo_geogtran_code(gt), 1241);
  // A copy does not take over the failed state: it loads its own grid.
  qo_struct_t *copy = qo_geogtran_clone(gt);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_geogtran_constants_status(copy), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  qo_geogtran_del(copy);

  // A changed parameter makes the earlier load result stale, so the state returns to not loaded.
  // The transformation is also no longer the one its code stands for, so both the public and the
  // internal code fall back to -1.
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, QO_PARM_DATASET, 1.0), 0);
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qo_geogtran_code(gt), -1);
  EXPECT_EQ(qo_object_code_internal(gt), -1);
  EXPECT_EQ(qo_geogtran_load_constants(gt), 0);  // tried again
  EXPECT_EQ(qo_geogtran_constants_status(gt), QO_TRANSFORM_CONSTANTS_FAILED);
  qo_geogtran_del(gt);
}

// The loading rules themselves, with load functions that answer what a test needs.
int32_t g_load_calls;
// The fake functions use these globals to receive their answer and to record what they were called
// with. They keep their values between calls, so a test has to reset them itself.
int32_t g_load_answer;
int32_t g_read_all;
const qo_gcs_extent *g_extent;
const qo_constants *g_unloaded;
// Counts the call, notes the arguments and returns the prepared answer. The data pointer is just
// the address of the counter: it is not null, but there is no memory behind it to free.
int32_t fake_load(qo_constants *c, qo_struct_t **, int32_t read_all, const qo_gcs_extent *x) {
  ++g_load_calls;
  g_read_all = read_all;
  g_extent = x;
  qo_constants_data_set(c, &g_load_calls);
  return g_load_answer;
}
void fake_unload(qo_constants *c) {
  g_unloaded = c;
  qo_constants_data_set(c, nullptr);
}

TEST(GeogtranConstants, LoadingRules) {
  // Only an answer of 1 keeps the record. The answers 1, -1 and -2 are final, so a second request
  // does not call the load function again and the count stays 1; after 0 the state remains 0 and
  // the count reaches 2.
  struct Case {
    int32_t answer;
    int32_t state;
    int32_t result;
    bool kept;
    int32_t second_calls;  // load calls after a second request
  } cases[] = {
      {1, QO_TRANSFORM_CONSTANTS_LOADED, 1, true, 1},
      {-1, QO_TRANSFORM_CONSTANTS_FAILED, 0, false, 1},
      {-2, QO_TRANSFORM_CONSTANTS_OUTSIDE, 0, false, 1},
      {0, 0, 0, false, 2},  // an answer that is no final state is tried again
  };
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  const qo_gcs_extent area = {0, 0, 1, 1, 0, 1};
  for (const Case &c : cases) {
    // The counter is global, so without this reset the expected number of calls would hold for the
    // first row only.
    g_load_calls = 0;
    g_load_answer = c.answer;
    qo_constants *constants = nullptr;
    int32_t state = 0;
    EXPECT_EQ(qo_tran_impl::load_constants(&constants, &state, fake_load, slots, 0, &area),
              c.result);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(constants != nullptr, c.kept);
    // These checks must come before the second request. When the answer is 0 the load function
    // runs again and overwrites both values with 1 and null.
    EXPECT_EQ(g_read_all, 0);
    EXPECT_EQ(g_extent, &area);
    qo_tran_impl::load_constants(&constants, &state, fake_load, slots, 1, nullptr);
    EXPECT_EQ(g_load_calls, c.second_calls) << c.answer;
    g_unloaded = nullptr;
    // Unloading sets the pointer to null, so its value is saved first for the comparison.
    qo_constants *held = constants;
    qo_tran_impl::unload_constants(&constants, &state, fake_unload);
    EXPECT_EQ(g_unloaded, held);  // also a null record reaches the unload function
    EXPECT_EQ(constants, nullptr);
    EXPECT_EQ(state, 0);
  }
  // Without a load function nothing is needed.
  qo_constants *constants = nullptr;
  int32_t state = 0;
  // A null load function marks a method that has no constants. The request succeeds and the state
  // alone changes; the matching unload also accepts a null function.
  EXPECT_EQ(qo_tran_impl::load_constants(&constants, &state, nullptr, slots, 1, nullptr), 1);
  EXPECT_EQ(state, QO_TRANSFORM_CONSTANTS_NOT_NEEDED);
  qo_tran_impl::unload_constants(&constants, &state, nullptr);
  EXPECT_EQ(state, 0);
}

TEST(GeogtranParameters, ChangesAndRefusals) {
  qo_struct_t *gt = make("Position_Vector", helmert());
  ASSERT_NE(gt, nullptr);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Values that are not finite are refused by the SI setter, and NaN also by the setter that takes
  // the parameter's own unit. The check of slot 3 after the refusals shows that the old 0.5 is
  // still there.
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 100043, inf), -1);
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 100043, nan), -1);
  EXPECT_EQ(qo_geogtran_parameter_value_set(gt, 100043, nan), -1);
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 100001, 1.0), -1);  // a projection parameter
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 999999, 1.0), -1);  // no such code
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 100051, 1.0), -1);  // empty slot
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(slot(gt, 3)), 0.5);

  // The SI setter converts to the parameter's unit before storing: 2 * kArcsecond radians become
  // 2.0 arcseconds. Code 100043 addresses slot 3, just as 100040 addresses slot 0 and 100046 slot
  // 6.
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(gt, 100043, 2 * kArcsecond), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(slot(gt, 3)), 2.0);
  // This setter takes the value in the parameter's own unit. For slot 0 that is the metre, so 7.0
  // is also the SI value.
  EXPECT_EQ(qo_geogtran_parameter_value_set(gt, 100040, 7.0), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_si(slot(gt, 0)), 7.0);
  qo_geogtran_del(gt);

  // Without a Scale_Difference there is nothing to set (the translations are all a geocentric
  // translation needs).
  Parms parms = helmert();
  // The parameter is deleted and its slot set to null in two steps; otherwise the transformation
  // would adopt a pointer to a deleted object.
  qo_object_del(parms.s[6]);
  parms.s[6] = nullptr;
  qo_struct_t *no_scale = make("Geocentric_Translation", parms);
  ASSERT_NE(no_scale, nullptr);
  EXPECT_EQ(qo_geogtran_parameter_value_set_si(no_scale, 100046, 1e-6), -1);
  qo_geogtran_del(no_scale);
}

TEST(GeogtranFamily, EqualityCopyAndDelete) {
  qo_struct_t *gt = make("Position_Vector", helmert());
  ASSERT_NE(gt, nullptr);
  qo_object_code_set(gt, 1133, 1133, 1133, 0, "EPSG", "");
  qo_geogtran_set_opversion(gt, "v2");

  // Copies through the general object function, which has to recognise the type and carry over the
  // code and operation version too.
  qo_struct_t *copy = qo_object_clone(gt);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_geogtran_p(copy), 1);
  EXPECT_EQ(qo_geogtran_eq(gt, copy), 1);
  EXPECT_EQ(qo_object_eq(copy, gt), 1);
  EXPECT_EQ(qo_geogtran_code(copy), 1133);
  char buf[QO_GEOGTRAN_OPVERSION_SIZE];
  EXPECT_EQ(std::string(qo_geogtran_get_opversion(copy, buf)), "v2");
  EXPECT_EQ(qo_geogtran_constants_status(copy), QO_TRANSFORM_CONSTANTS_NOT_LOADED);
  // Different pointers show a deep copy: systems and parameters are duplicated, not shared.
  // Sharing them would make the later deletion of the original invalidate the copy.
  EXPECT_NE(qo_geogtran_geogcs1(copy), qo_geogtran_geogcs1(gt));
  EXPECT_NE(slot(copy, 0), slot(gt, 0));
  EXPECT_EQ(name_of(qo_parameter_unit(slot(copy, 3))), "Arcsecond");

  // Bursa_Wolf is Coordinate_Frame under another code.
  qo_struct_t *bw = make("Bursa_Wolf", helmert(), "T");
  qo_struct_t *cf = make("Coordinate_Frame", helmert(), "T");
  EXPECT_EQ(qo_geogtran_eq(bw, cf), 1);
  qo_struct_t *renamed = make("Coordinate_Frame", helmert(), "U");
  EXPECT_EQ(qo_geogtran_eq(cf, renamed), 0);
  // A slot filled in one and empty in the other (a geocentric translation takes both).
  Parms fewer = helmert();
  qo_object_del(fewer.s[5]);
  fewer.s[5] = nullptr;
  qo_struct_t *full = make("Geocentric_Translation", helmert(), "T");
  qo_struct_t *missing = make("Geocentric_Translation", fewer, "T");
  ASSERT_NE(missing, nullptr);
  // Compared in both directions, since a comparison that walks only the filled slots of its first
  // argument would notice the difference one way round and miss it the other.
  EXPECT_EQ(qo_geogtran_eq(full, missing), 0);
  EXPECT_EQ(qo_geogtran_eq(missing, full), 0);
  Parms p = helmert();
  // The target differs from the usual one in its name alone, which is enough to make the
  // transformations unequal.
  qo_struct_t *other_target =
      qo_geogtran_new("T", ed50(), gcs("GCS_Other"), qo_method_new("Coordinate_Frame"), p.s);
  EXPECT_EQ(qo_geogtran_eq(cf, other_target), 0);
  qo_struct_t *molodensky = make("Molodensky", translations(), "T");
  EXPECT_EQ(qo_geogtran_eq(cf, molodensky), 0);
  // An object of another type compares as unequal, even when it is a part of the transformation
  // itself.
  EXPECT_EQ(qo_geogtran_eq(cf, qo_geogtran_geogcs1(cf)), 0);

  // The copy lives on when the original goes.
  qo_object_del(gt);
  // Comparing the copy with itself after the original is gone makes use of the copy's own parts.
  EXPECT_EQ(qo_geogtran_eq(copy, copy), 1);
  // The general delete function handles each transformation together with its parts. The original
  // is left out because it was deleted above.
  for (qo_struct_t *o : {copy, bw, cf, renamed, full, missing, other_target, molodensky}) {
    qo_object_del(o);
  }
}

}  // namespace

}  // namespace geogtran_test

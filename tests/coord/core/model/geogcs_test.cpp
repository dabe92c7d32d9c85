// Geographic coordinate systems: construction and its defaults, refusals with their exact
// messages and ownership, axes and units, equality, copies (also in other units), default axes,
// the dynamic frame and the geodesic constants with their states.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/coord/core/no_memory.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace geogcs_test {

namespace {

// Radians per unit, pi/180 for the degree and pi/200 for the grad. Both are compared exactly in
// the tests below, so the digits must not be shortened.
constexpr double kDegree = 0.017453292519943295;
constexpr double kGrad = 0.015707963267948967;
// The spheroid constructor takes the flattening itself, so the helpers pass the reciprocal, about
// 0.00335281.
constexpr double kWgs84InvFlattening = 298.257223563;

// The new spheroid goes straight into the datum and is not deleted on its own. The caller owns the
// datum until a system adopts it. The name parameter yields datums that differ in nothing but
// their name.
qo_struct_t *wgs84_datum(const char *name = "D_WGS_1984") {
  return qo_datum_new(name, qo_spheroid_new("WGS_1984", 6378137.0, 1.0 / kWgs84InvFlattening));
}
// Flattening 0 makes a true sphere, the case in which a system needs no geodesic constants.
qo_struct_t *sphere_datum() {
  return qo_datum_new("D_Sphere", qo_spheroid_new("Sphere", 6371000.0, 0.0));
}
qo_struct_t *degree() {
  return qo_angunit_new("Degree", kDegree);
}
qo_struct_t *grad() {
  return qo_angunit_new("Grad", kGrad);
}
// The axis takes over the unit, so each axis needs its own fresh one. Null is allowed and leaves
// the axis without a unit, to be covered by the system's.
qo_struct_t *lon_axis(qo_struct_t *unit, int32_t order = 1) {
  return qo_axis_new("Longitude (lon)", "east", order, unit);
}
qo_struct_t *lat_axis(qo_struct_t *unit, int32_t order = 2) {
  return qo_axis_new("Latitude (lat)", "north", order, unit);
}
qo_struct_t *height_axis(qo_struct_t *unit) {
  return qo_axis_new("Ellipsoidal height (h)", "up", 3, unit);
}

// The returned pointer becomes a `std::string` before the function ends, so the characters are
// copied while the local buffer still exists.
std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

TEST(GeogcsNew, DatumAloneGivesDegreesAndGreenwich) {
  qo_errext err;
  // Kept in a variable only to compare the pointer later. Once construction succeeds the system
  // owns the datum, and deleting it here as well would free it twice.
  qo_struct_t *datum = wgs84_datum();
  qo_struct_t *gcs = qo_geogcs_new_errext("GCS_WGS_1984", datum, nullptr, nullptr, &err);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qo_geogcs_p(gcs), 1);
  EXPECT_EQ(qo_geogcs_type(gcs), QO_TYPE_GEOGCS);
  EXPECT_EQ(qo_geogcs_datum(gcs), datum);  // adopted, not copied
  EXPECT_EQ(qo_geogcs_dimension(gcs), 2);
  // No axes are invented for a system built without them, so the lookup gives null and the axis
  // code is 0, although the dimension is already 2.
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 1), nullptr);
  EXPECT_EQ(qo_geogcs_axis_code(gcs), 0);
  qo_struct_t *unit = qo_geogcs_unit(gcs);
  EXPECT_EQ(unit, qo_geogcs_angunit(gcs));
  EXPECT_EQ(name_of(unit), "Degree");
  EXPECT_EQ(qo_angunit_factor(unit), kDegree);
  qo_struct_t *pm = qo_geogcs_primem(gcs);
  EXPECT_EQ(name_of(pm), "Greenwich");
  EXPECT_EQ(qo_primem_longitude(pm), 0.0);
  ASSERT_NE(qo_primem_unit(pm), nullptr);
  // System and prime meridian each own a unit and each delete it, so sharing one object between
  // them would free it twice.
  EXPECT_NE(qo_primem_unit(pm), unit);  // its own "Degree"
  EXPECT_EQ(name_of(qo_primem_unit(pm)), "Degree");
  EXPECT_EQ(qo_geogcs_vert_unit(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_metadata(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_remark(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_constants(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_constants_status(gcs), 0);
  EXPECT_EQ(qo_geogcs_is_dynamic(gcs), 0);
  EXPECT_EQ(qo_geogcs_status(gcs), 1);
  // -1 stands for no code set, so it must not be taken for a code to look up.
  EXPECT_EQ(qo_geogcs_code(gcs), -1);
  qo_geogcs_del(gcs);
}

TEST(GeogcsNew, PartsGivenAreAdopted) {
  qo_struct_t *pm = qo_primem_new("Paris", 2.33722917);
  qo_struct_t *unit = grad();
  // From here on the system owns all three parts. The pointers `pm` and `unit` remain usable for
  // comparison only until the system is deleted.
  qo_struct_t *gcs = qo_geogcs_new("GCS_NTF_Paris", wgs84_datum("D_NTF"), pm, unit);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(qo_geogcs_primem(gcs), pm);
  EXPECT_EQ(qo_geogcs_unit(gcs), unit);
  EXPECT_EQ(qo_primem_longitude(pm), 2.33722917);
  qo_object_del(gcs);  // through the type's operation record

  // A prime meridian without unit receives "Degree" from the short constructor, a copy of the
  // system's unit from the full one.
  qo_struct_t *bare = qo_primem_new("Paris", 2.33722917);
  qo_primem_unit_set(bare, nullptr);
  // The result mixes units: the system measures in grads while its prime meridian counts in
  // degrees. Code that reads the longitude must therefore take the meridian's own unit and not the
  // system's.
  gcs = qo_geogcs_new("A", wgs84_datum(), bare, grad());
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(name_of(qo_primem_unit(bare)), "Degree");
  qo_geogcs_del(gcs);
  // The earlier meridian went away with its system, so a new one is made before its unit is
  // removed again.
  bare = qo_primem_new("Paris", 2.33722917);
  qo_primem_unit_set(bare, nullptr);
  qo_struct_t *metadata = qo_metadata_new("France", nullptr, 1096, 1.0);
  qo_struct_t *remark = qo_remark_new("Paris meridian");
  gcs = qo_geogcs_ext_new("A", wgs84_datum(), bare, 2, nullptr, grad(), metadata, remark);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(name_of(qo_primem_unit(bare)), "Grad");
  EXPECT_NE(qo_primem_unit(bare), qo_geogcs_unit(gcs));
  // Receiving a unit does not convert the number: 2.33722917 stays as it was and is from now on
  // read as grads.
  EXPECT_EQ(qo_primem_longitude(bare), 2.33722917);
  EXPECT_EQ(qo_geogcs_metadata(gcs), metadata);
  EXPECT_EQ(qo_geogcs_remark(gcs), remark);
  qo_geogcs_del(gcs);
}

TEST(GeogcsNew, NameTooLongIsCutWithAWarning) {
  qo_errext err;
  // With 85 characters the two limits part: the stored name is cut to 79, while the error text has
  // room for the whole name.
  const std::string name(85, 'g');
  qo_struct_t *gcs = qo_geogcs_new_errext(name.c_str(), wgs84_datum(), nullptr, nullptr, &err);
  // A name that is too long is no refusal. The system exists and the record holds a warning of
  // severity 2, so a caller who treats any code as failure would leak the object.
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(err.severity, 2);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 354);
  // The short constructor reports under the full one's routine name, so this field does not show
  // which of the two was called.
  EXPECT_STREQ(err.routine, "qo_geogcs_ext_new_errext");
  EXPECT_EQ(std::string(err.text), name.substr(0, 255));
  EXPECT_EQ(name_of(gcs), name.substr(0, 79));
  qo_geogcs_del(gcs);
}

TEST(GeogcsNew, RefusalsLeaveThePartsToTheCaller) {
  qo_errext err;
  qo_struct_t *pm = qo_primem_new("Greenwich", 0.0);
  qo_struct_t *unit = degree();
  EXPECT_EQ(qo_geogcs_new_errext("GCS_Bad", nullptr, pm, unit, &err), nullptr);
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 334);
  EXPECT_STREQ(err.routine, "qo_geogcs_ext_new_errext");
  EXPECT_STREQ(err.text, "GCS_Bad");
  qo_struct_t *spheroid = qo_spheroid_new("WGS_1984", 6378137.0, 1 / kWgs84InvFlattening);
  // A living object of another type in the datum's place is refused with the same code as null,
  // and it is neither taken nor deleted.
  EXPECT_EQ(qo_geogcs_new_errext("GCS_Bad", spheroid, pm, unit, &err), nullptr);
  EXPECT_EQ(err.code, 334);
  EXPECT_EQ(qo_spheroid_p(spheroid), 1);

  qo_struct_t *datum = wgs84_datum();
  struct Case {
    int32_t dimension;
    int32_t code;
    const char *text;
  };
  // Dimension 2 works without axes, but 3 does not, because a height needs an axis to bring its
  // unit. For 0 and 4 the dimension itself is refused.
  for (const Case &c : {Case{0, 488, "Invalid dimension"}, Case{4, 488, "Invalid dimension"},
                        Case{3, 478, "Missing axis"}}) {
    EXPECT_EQ(qo_geogcs_ext_new_errext("GCS_Dim", datum, pm, c.dimension, nullptr, unit, nullptr,
                                       nullptr, &err),
              nullptr);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 8);
    EXPECT_EQ(err.code, c.code);
    // For these codes the system's name stands in the routine field and the message in the text.
    // With 334 above it is the other way round: the routine is named and the text holds the
    // system's name.
    EXPECT_STREQ(err.routine, "GCS_Dim");
    EXPECT_STREQ(err.text, c.text);
  }

  // Axes in grads and a unit argument in degrees.
  qo_struct_t *axes[2] = {lon_axis(grad()), lat_axis(grad())};
  // A successful construction empties the unit fields of the caller's axes. This refusal must
  // leave them filled, so the units have to be compared before anything is moved.
  EXPECT_EQ(qo_geogcs_ext_new_errext("GCS_Units", datum, pm, 2, axes, unit, nullptr, nullptr, &err),
            nullptr);
  EXPECT_EQ(err.code, 477);
  EXPECT_EQ(err.severity, 4);
  EXPECT_STREQ(err.routine, "GCS_Units");
  EXPECT_STREQ(err.text, "Mismatched units");
  // The caller's axes keep their units, and every part is still whole.
  EXPECT_EQ(name_of(qo_axis_unit(axes[0])), "Grad");
  EXPECT_EQ(name_of(qo_axis_unit(axes[1])), "Grad");
  EXPECT_EQ(qo_datum_p(datum), 1);
  EXPECT_EQ(qo_primem_p(pm), 1);
  EXPECT_EQ(qo_angunit_p(unit), 1);
  // After all the refusals each of the six parts still belongs to the test. Had a failed
  // constructor kept or freed one, this loop would free it a second time.
  for (qo_struct_t *o : {pm, unit, spheroid, datum, axes[0], axes[1]}) qo_object_del(o);
}

TEST(GeogcsAxes, TwoAxesGiveTheirUnitToTheSystem) {
  qo_struct_t *axes[2] = {lon_axis(grad()), lat_axis(grad())};
  qo_struct_t *gcs =
      qo_geogcs_ext_new("GCS_Grads", wgs84_datum(), nullptr, 2, axes, nullptr, nullptr, nullptr);
  ASSERT_NE(gcs, nullptr);
  qo_struct_t *unit = qo_geogcs_angunit(gcs);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(name_of(unit), "Grad");
  EXPECT_EQ(qo_angunit_factor(unit), kGrad);
  EXPECT_EQ(qo_geogcs_unit(gcs), unit);
  // With two axes the unit moves up into the system and the axes are left without one. Code that
  // needs the unit of an axis in such a system has to ask the system instead.
  EXPECT_EQ(qo_axis_unit(axes[0]), nullptr);
  EXPECT_EQ(qo_axis_unit(axes[1]), nullptr);
  // The Greenwich made here keeps its own "Degree".
  EXPECT_EQ(name_of(qo_primem_unit(qo_geogcs_primem(gcs))), "Degree");
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 1), axes[0]);
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 2), axes[1]);
  // Order numbers start at 1 and end at the dimension, so 0 and 3 both give null for this system.
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 0), nullptr);
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 3), nullptr);
  EXPECT_EQ(qo_geogcs_axis_by_type(gcs, QO_AXIS_COORD_NORTHSOUTH), axes[1]);
  EXPECT_EQ(qo_geogcs_axis_by_type(gcs, QO_AXIS_COORD_VERTICAL), nullptr);
  EXPECT_EQ(qo_geogcs_axis_code(gcs), QO_AXIS_CODE_EN);
  qo_geogcs_del(gcs);

  // Axes given latitude first, by their order numbers, are placed longitude first.
  qo_struct_t *swapped[2] = {lat_axis(nullptr, 2), lon_axis(nullptr, 1)};
  // Remembered before the construction, so the checks compare with the axis itself and do not
  // depend on which slot of the array holds it afterwards.
  qo_struct_t *lat = swapped[0];
  gcs = qo_geogcs_ext_new("GCS_X", wgs84_datum(), nullptr, 2, swapped, degree(), nullptr, nullptr);
  ASSERT_NE(gcs, nullptr);
  // The order number stored in the axis decides its place: latitude carries 2 and ends up second,
  // although it came first in the array.
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 2), lat);
  EXPECT_EQ(qo_geogcs_axis_by_type(gcs, QO_AXIS_COORD_EASTWEST), qo_geogcs_axis_by_order(gcs, 1));
  qo_geogcs_del(gcs);
}

TEST(GeogcsAxes, ThreeAxesKeepTheirUnits) {
  qo_struct_t *axes[3] = {lon_axis(degree()), lat_axis(degree()),
                          height_axis(qo_linunit_new("Meter", 1.0))};
  qo_struct_t *gcs = qo_geogcs_ext_new("GCS_WGS_1984_3D", wgs84_datum(), nullptr, 3, axes, nullptr,
                                       nullptr, nullptr);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(qo_geogcs_dimension(gcs), 3);
  // In three dimensions the units stay in the axes, because angles and height cannot share one.
  // The system's own field is null, and `qo_geogcs_unit` answers with the first axis's unit, so it
  // is the safer question for code that handles both shapes.
  EXPECT_EQ(qo_geogcs_angunit(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_unit(gcs), qo_axis_unit(axes[0]));
  EXPECT_EQ(name_of(qo_geogcs_vert_unit(gcs)), "Meter");
  EXPECT_EQ(qo_geogcs_axis_by_type(gcs, QO_AXIS_COORD_VERTICAL), axes[2]);
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 3), axes[2]);
  EXPECT_EQ(qo_geogcs_axis_code(gcs), QO_AXIS_CODE_ENU);
  // The Greenwich made here carries its own "Degree".
  EXPECT_EQ(name_of(qo_primem_unit(qo_geogcs_primem(gcs))), "Degree");

  qo_struct_t *in_feet[3] = {lon_axis(degree()), lat_axis(degree()),
                             height_axis(qo_linunit_new("Foot", 0.3048))};
  qo_struct_t *feet = qo_geogcs_ext_new("GCS_WGS_1984_3D", wgs84_datum(), nullptr, 3, in_feet,
                                        nullptr, nullptr, nullptr);
  ASSERT_NE(feet, nullptr);
  // The two systems differ only in the height unit, metre against foot, so the comparison has to
  // look at the third axis too.
  EXPECT_EQ(qo_geogcs_eq(gcs, feet), 0);
  qo_struct_t *copy = qo_geogcs_clone(gcs);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_geogcs_eq(gcs, copy), 1);
  EXPECT_NE(qo_geogcs_axis_by_order(copy, 3), axes[2]);
  EXPECT_EQ(name_of(qo_geogcs_vert_unit(copy)), "Meter");
  // Carries the same name as the three-dimensional system, so that the dimension and the parts
  // that come with it decide.
  qo_struct_t *plain = qo_geogcs_new("GCS_WGS_1984_3D", wgs84_datum(), nullptr, nullptr);
  EXPECT_EQ(qo_geogcs_eq(gcs, plain), 0);  // dimensions differ
  for (qo_struct_t *o : {gcs, feet, copy, plain}) qo_geogcs_del(o);
}

TEST(GeogcsEq, NamesWithoutThePrefixAndTheParts) {
  // Case and punctuation do not count, and neither does a leading "gcs" followed by a separator.
  // "gcs-WGS 1984" and "Gcs_wgs(1984)" both come down to wgs1984, the same as plain "WGS_1984".
  const char *same[] = {"GCS_WGS_1984", "gcs-WGS 1984", "WGS_1984", "Gcs_wgs(1984)"};
  qo_struct_t *base = qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), nullptr, nullptr);
  for (const char *name : same) {
    qo_struct_t *other = qo_geogcs_new(name, wgs84_datum(), nullptr, nullptr);
    EXPECT_EQ(qo_geogcs_eq(base, other), 1) << name;
    // Asks with the operands swapped and through the general comparison, so the result must not
    // depend on the side or on the road taken.
    EXPECT_EQ(qo_object_eq(other, base), 1) << name;
    qo_geogcs_del(other);
  }
  qo_struct_t *glued = qo_geogcs_new("GCSWGS_1984", wgs84_datum(), nullptr, nullptr);
  qo_struct_t *plain = qo_geogcs_new("WGS_1984", wgs84_datum(), nullptr, nullptr);
  // Without a separator after "GCS" nothing is dropped, so gcswgs1984 is compared with wgs1984 and
  // differs.
  EXPECT_EQ(qo_geogcs_eq(glued, plain), 0);

  // Each of the next three systems departs from `base` in a single part, so a failed check points
  // directly to the part that was not compared.
  qo_struct_t *other_datum =
      qo_geogcs_new("GCS_WGS_1984", wgs84_datum("D_NAD_1983"), nullptr, nullptr);
  qo_struct_t *paris =
      qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), qo_primem_new("Paris", 2.33722917), nullptr);
  qo_struct_t *grads = qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), nullptr, grad());
  EXPECT_EQ(qo_geogcs_eq(base, other_datum), 0);
  EXPECT_EQ(qo_geogcs_eq(base, paris), 0);
  EXPECT_EQ(qo_geogcs_eq(base, grads), 0);

  // Dynamic frame, metadata, remark and codes do not count.
  qo_struct_t *dynamic =
      qo_geogcs_ext_new("GCS_WGS_1984", wgs84_datum(), nullptr, 2, nullptr, nullptr,
                        qo_metadata_new("World", nullptr, 1262, 2.0), qo_remark_new("realization"));
  qo_geogcs_set_dynamic(dynamic, "WGS 84 (G2139)", 2016.0);
  qo_object_code_set(dynamic, 4326, 4326, 0, 0, "EPSG", "");
  EXPECT_EQ(qo_geogcs_eq(base, dynamic), 1);
  // Units in the axes or in the system's field are the same unit.
  qo_geogcs_check_axes(dynamic, 0);
  // The default axes have taken the unit, so the field is empty here while `base` still has its
  // unit there. Comparing the two fields directly would call them different; equality has to go by
  // the unit in effect.
  EXPECT_EQ(qo_geogcs_angunit(dynamic), nullptr);
  EXPECT_EQ(qo_geogcs_eq(base, dynamic), 1);

  qo_struct_t *datum = wgs84_datum();
  EXPECT_EQ(qo_geogcs_eq(base, datum), 0);
  // Null and an object of another type give 0 and are not an error, so the comparison may be asked
  // about either.
  EXPECT_EQ(qo_geogcs_eq(base, nullptr), 0);
  for (qo_struct_t *o : {base, glued, plain, other_datum, paris, grads, dynamic, datum}) {
    qo_object_del(o);
  }
}

// One datum whatever the names: a system read from a PROJ.4 text ("unnamed_geogcs") on the datum of
// a named system lies on that datum; another datum, prime meridian or unit does not.
TEST(GeogcsEq, OneDatumWhateverTheNames) {
  qo_struct_t *base = qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), nullptr, nullptr);
  qo_struct_t *unnamed = qo_geogcs_new("unnamed_geogcs", wgs84_datum(), nullptr, nullptr);
  qo_struct_t *other_datum =
      qo_geogcs_new("GCS_WGS_1984", wgs84_datum("D_NAD_1983"), nullptr, nullptr);
  qo_struct_t *paris =
      qo_geogcs_new("unnamed_geogcs", wgs84_datum(), qo_primem_new("Paris", 2.33722917), nullptr);
  qo_struct_t *grads = qo_geogcs_new("unnamed_geogcs", wgs84_datum(), nullptr, grad());
  // The same pair is unequal as systems and equal by datum. The two functions are not
  // interchangeable where a text brought no real name along.
  EXPECT_EQ(qo_geogcs_eq(base, unnamed), 0);
  EXPECT_EQ(qo_geogcs_eq_datum(base, unnamed), 1);
  EXPECT_EQ(qo_geogcs_eq_datum(unnamed, base), 1);
  // Both datums have the same spheroid, so the datum's own name still counts here. Only the name
  // of the system is left out.
  EXPECT_EQ(qo_geogcs_eq_datum(base, other_datum), 0);
  EXPECT_EQ(qo_geogcs_eq_datum(base, paris), 0);
  EXPECT_EQ(qo_geogcs_eq_datum(base, grads), 0);
  EXPECT_EQ(qo_geogcs_eq_datum(base, nullptr), 0);
  for (qo_struct_t *o : {base, unnamed, other_datum, paris, grads}) qo_object_del(o);
}

TEST(GeogcsCopy, CloneIsDeepKeepsTheFrameAndStartsWithoutConstants) {
  // The axes come without units and the unit is passed separately, which is the form in which the
  // system keeps its own unit field filled. The loop over the parts below needs that field to be
  // non-null.
  qo_struct_t *axes[2] = {lon_axis(nullptr), lat_axis(nullptr)};
  qo_struct_t *gcs =
      qo_geogcs_ext_new("GCS_WGS_1984", wgs84_datum(), qo_primem_new("Greenwich", 0), 2, axes,
                        degree(), qo_metadata_new("World", nullptr, 1, 1.0), qo_remark_new("note"));
  ASSERT_NE(gcs, nullptr);
  qo_geogcs_set_dynamic(gcs, "ITRF2014", 2010.0);
  qo_object_code_set(gcs, 4326, 4326, 0, 0, "EPSG", "9.8");
  // An assertion, because the following checks on the copy mean something only if the source
  // really has its constants loaded.
  ASSERT_EQ(qo_geogcs_load_constants(gcs), 1);

  qo_struct_t *copy = qo_object_clone(gcs);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_geogcs_constants_status(copy), 0);
  EXPECT_EQ(qo_geogcs_constants(copy), nullptr);
  char frame[QO_GEOGCS_FRAME_SIZE];
  EXPECT_EQ(qo_geogcs_get_dynamic(copy, frame), 2010.0);
  EXPECT_STREQ(frame, "ITRF2014");
  EXPECT_EQ(qo_geogcs_code(copy), 4326);
  EXPECT_EQ(qo_geogcs_eq(copy, gcs), 1);
  // Non-null and unequal pointers together show a deep copy. A part that was merely shared would
  // pass the comparison of values but be freed twice at the end.
  for (qo_struct_t *(*part)(const qo_struct_t *) :
       {qo_geogcs_datum, qo_geogcs_primem, qo_geogcs_angunit, qo_geogcs_metadata,
        qo_geogcs_remark}) {
    EXPECT_NE(part(copy), nullptr);
    EXPECT_NE(part(copy), part(gcs));
  }
  EXPECT_NE(qo_geogcs_axis_by_order(copy, 1), axes[0]);
  EXPECT_EQ(qo_metadata_eq(qo_geogcs_metadata(copy), qo_geogcs_metadata(gcs)), 1);
  // The source goes first on purpose: the axis code read next must come from axes that belong to
  // the copy.
  qo_geogcs_del(gcs);
  EXPECT_EQ(qo_geogcs_axis_code(copy), QO_AXIS_CODE_EN);
  EXPECT_EQ(qo_geogcs_clone(nullptr), nullptr);
  qo_geogcs_del(copy);
}

TEST(GeogcsCopy, InAnotherAngularUnit) {
  qo_struct_t *axes[2] = {lon_axis(degree()), lat_axis(degree())};
  qo_struct_t *gcs =
      qo_geogcs_ext_new("GCS_NTF_Paris", wgs84_datum("D_NTF"), qo_primem_new("Paris", 2.33722917),
                        2, axes, nullptr, qo_metadata_new("France", nullptr, 1096, 1.0), nullptr);
  ASSERT_NE(gcs, nullptr);
  qo_object_code_set(gcs, 4807, 4807, 0, 0, "EPSG", "9.8");
  qo_object_status_set(gcs, 4);
  qo_geogcs_set_dynamic(gcs, "frame", 2005.0);

  qo_struct_t *unit = grad();
  // The unit stays with the caller and is only copied, so the same one could serve for several
  // systems and is deleted at the end.
  qo_struct_t *in_grads = qo_geogcs_clone_alterunits(gcs, unit);
  ASSERT_NE(in_grads, nullptr);
  EXPECT_NE(qo_geogcs_unit(in_grads), unit);  // a copy of the unit given
  EXPECT_EQ(name_of(qo_geogcs_unit(in_grads)), "Grad");
  EXPECT_EQ(qo_geogcs_dimension(in_grads), 2);
  // The dimension is kept but the axes are not, so a caller who needs axes in the new unit has to
  // have them made afterwards, for instance with `qo_geogcs_check_axes`.
  EXPECT_EQ(qo_geogcs_axis_by_order(in_grads, 1), nullptr);
  EXPECT_EQ(qo_geogcs_metadata(in_grads), nullptr);
  EXPECT_EQ(qo_geogcs_is_dynamic(in_grads), 0);
  // The meridian has a unit of its own, so its number is not converted when the system's unit
  // changes.
  EXPECT_EQ(qo_primem_longitude(qo_geogcs_primem(in_grads)), 2.33722917);
  EXPECT_EQ(name_of(in_grads), "GCS_NTF_Paris");
  EXPECT_EQ(qo_geogcs_status(in_grads), 4);
  // Code 4807 described the system in its old unit, so codes and authority are dropped, while the
  // name and the status 4 are carried over.
  EXPECT_EQ(qo_geogcs_code(in_grads), -1);
  EXPECT_EQ(qo_object_code_internal(in_grads), -1);
  EXPECT_EQ(qo_geogcs_authority(in_grads), nullptr);
  EXPECT_EQ(qo_geogcs_eq(in_grads, gcs), 0);

  // Not an angular unit: a plain copy, axes, metadata and codes included.
  qo_struct_t *metre = qo_linunit_new("Meter", 1.0);
  // A linear unit cannot measure the angles, and the call does not fail on it. The caller gets a
  // copy in the old unit, so success alone does not mean that the unit was altered.
  qo_struct_t *plain = qo_geogcs_clone_alterunits(gcs, metre);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(qo_geogcs_axis_by_order(plain, 1), nullptr);
  EXPECT_NE(qo_geogcs_metadata(plain), nullptr);
  EXPECT_EQ(qo_geogcs_code(plain), 4807);
  EXPECT_EQ(qo_geogcs_eq(plain, gcs), 1);
  // Here the source is not a geographic system, and that does give null.
  EXPECT_EQ(qo_geogcs_clone_alterunits(metre, unit), nullptr);
  for (qo_struct_t *o : {gcs, unit, in_grads, metre, plain}) qo_object_del(o);
}

TEST(GeogcsCheckAxes, DefaultAxesTakeOverTheUnit) {
  qo_struct_t *gcs = qo_geogcs_new("GCS_Grads", wgs84_datum(), nullptr, grad());
  qo_geogcs_check_axes(gcs, 0);
  qo_struct_t *lon = qo_geogcs_axis_by_order(gcs, 1);
  ASSERT_NE(lon, nullptr);
  EXPECT_EQ(name_of(lon), "Longitude");
  EXPECT_EQ(name_of(qo_axis_unit(lon)), "Grad");
  EXPECT_EQ(name_of(qo_axis_unit(qo_geogcs_axis_by_order(gcs, 2))), "Grad");
  // The unit has moved from the system into the axes, the reverse of what construction with two
  // axes does. A pointer obtained earlier from `qo_geogcs_angunit` should not be used after this
  // call.
  EXPECT_EQ(qo_geogcs_angunit(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_unit(gcs), qo_axis_unit(lon));
  EXPECT_EQ(qo_geogcs_axis_code(gcs), QO_AXIS_CODE_EN);
  // A system with axes is left as it is.
  qo_geogcs_check_axes(gcs, QO_AXIS_CODE_NE);
  // The same pointer comes back even though the call asked for latitude first, so existing axes
  // are neither replaced nor reordered.
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 1), lon);
  qo_geogcs_del(gcs);

  gcs = qo_geogcs_new("GCS_NE", wgs84_datum(), nullptr, nullptr);
  qo_geogcs_check_axes(gcs, QO_AXIS_CODE_NE);
  // The code sets the order: with NE the latitude takes place 1, whereas code 0 above put the
  // longitude there.
  EXPECT_EQ(name_of(qo_geogcs_axis_by_order(gcs, 1)), "Latitude");
  EXPECT_EQ(qo_geogcs_axis_code(gcs), QO_AXIS_CODE_NE);
  qo_geogcs_del(gcs);

  // A code with a height for a two-dimensional system: the third axis is not kept.
  gcs = qo_geogcs_new("GCS_2D", wgs84_datum(), nullptr, nullptr);
  qo_geogcs_check_axes(gcs, QO_AXIS_CODE_ENU);
  // The code ENU describes three axes, but the system's dimension sets the limit: two are kept and
  // the dimension remains 2.
  EXPECT_NE(qo_geogcs_axis_by_order(gcs, 2), nullptr);
  EXPECT_EQ(qo_geogcs_axis_by_type(gcs, QO_AXIS_COORD_VERTICAL), nullptr);
  EXPECT_EQ(qo_geogcs_dimension(gcs), 2);
  qo_geogcs_del(gcs);

  // An unknown code makes no axes and keeps the unit.
  gcs = qo_geogcs_new("GCS_Unknown", wgs84_datum(), nullptr, nullptr);
  qo_geogcs_check_axes(gcs, 9999);
  // Since no axes were made, the unit has to stay in the system; moving it first would have left
  // the system without one.
  EXPECT_EQ(qo_geogcs_axis_by_order(gcs, 1), nullptr);
  EXPECT_NE(qo_geogcs_angunit(gcs), nullptr);
  qo_geogcs_del(gcs);
  qo_geogcs_check_axes(nullptr, 0);
}

TEST(GeogcsMembers, DynamicFrameAndMetadata) {
  qo_struct_t *gcs = qo_geogcs_new("GCS_ITRF2014", wgs84_datum(), nullptr, nullptr);
  char frame[QO_GEOGCS_FRAME_SIZE] = "stale";
  // A system without a dynamic frame gives epoch 0.0 and also empties the buffer, so the old
  // content cannot be taken for a frame name.
  EXPECT_EQ(qo_geogcs_get_dynamic(gcs, frame), 0.0);
  EXPECT_STREQ(frame, "");
  qo_geogcs_set_dynamic(gcs, "ITRF2014", 2010.0);
  EXPECT_EQ(qo_geogcs_is_dynamic(gcs), 1);
  // The buffer is optional; with null only the epoch is returned.
  EXPECT_EQ(qo_geogcs_get_dynamic(gcs, nullptr), 2010.0);
  EXPECT_EQ(qo_geogcs_get_dynamic(gcs, frame), 2010.0);
  EXPECT_STREQ(frame, "ITRF2014");
  qo_geogcs_set_dynamic(gcs, std::string(100, 'f').c_str(), 2010.0);
  qo_geogcs_get_dynamic(gcs, frame);
  // Of the 100 characters 79 are kept, without any report, so a long frame name does not come back
  // as it was given.
  EXPECT_EQ(std::string(frame), std::string(79, 'f'));
  qo_geogcs_set_dynamic(gcs, nullptr, 0.0);
  EXPECT_EQ(qo_geogcs_is_dynamic(gcs), 0);
  // The comma operator makes the call first and then yields the buffer for the comparison, so the
  // check sees the freshly written text.
  EXPECT_STREQ((qo_geogcs_get_dynamic(gcs, frame), frame), "");
  qo_geogcs_set_dynamic(gcs, "x", std::nan(""));
  // An epoch that is not a number still counts as dynamic. Removing the frame takes a null name
  // and 0.0, as three lines above.
  EXPECT_EQ(qo_geogcs_is_dynamic(gcs), 1);

  qo_struct_t *md = qo_metadata_new("World", nullptr, 1262, 1.0);
  // The system takes over the metadata; the test deletes none of the objects it hands to this
  // setter.
  qo_geogcs_metadata_set(gcs, md);
  EXPECT_EQ(qo_geogcs_metadata(gcs), md);
  qo_geogcs_metadata_set(gcs, md);  // the same object again stays
  // Reads the object after it was set a second time. A setter that released the old metadata
  // without comparing the pointers would have destroyed the one it was about to keep.
  EXPECT_EQ(qo_metadata_p(qo_geogcs_metadata(gcs)), 1);
  qo_geogcs_metadata_set(gcs, qo_metadata_new("Europe", nullptr, 1298, 1.0));
  EXPECT_EQ(name_of(qo_geogcs_metadata(gcs)), "Europe");
  qo_geogcs_metadata_set(gcs, nullptr);
  EXPECT_EQ(qo_geogcs_metadata(gcs), nullptr);

  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_geogcs_name_canon_or_custom(gcs, name), "GCS_ITRF2014");

  // Anything else reads neutral values and is left alone.
  qo_struct_t *datum = wgs84_datum();
  EXPECT_EQ(qo_geogcs_p(datum), 0);
  EXPECT_EQ(qo_geogcs_datum(datum), nullptr);
  // Dimension 0 is not a possible value for a system, since construction refuses it, so it can
  // serve as the answer for anything that is not one.
  EXPECT_EQ(qo_geogcs_dimension(datum), 0);
  EXPECT_EQ(qo_geogcs_unit(datum), nullptr);
  EXPECT_EQ(qo_geogcs_get_dynamic(datum, frame), 0.0);
  EXPECT_STREQ(frame, "");
  EXPECT_EQ(qo_geogcs_load_constants(datum), 0);
  qo_geogcs_del(datum);
  // The delete for systems ignored the datum, which is therefore still alive and must be released
  // with its own function on the next line.
  EXPECT_EQ(qo_datum_p(datum), 1);
  qo_datum_del(datum);
  qo_geogcs_del(gcs);
}

TEST(GeogcsConstants, Wgs84LoadsTheSeriesOfOrderSix) {
  qo_struct_t *gcs = qo_geogcs_new("GCS_WGS_1984", wgs84_datum(), nullptr, nullptr);
  EXPECT_EQ(qo_geogcs_constants_status(gcs), QO_GEOGCS_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qo_geogcs_load_constants(gcs), 1);
  EXPECT_EQ(qo_geogcs_constants_status(gcs), QO_GEOGCS_CONSTANTS_LOADED);
  qo_constants *c = qo_geogcs_constants(gcs);
  // An assertion, as are the two on the arrays, because the lines after them dereference the
  // pointers.
  ASSERT_NE(c, nullptr);
  ASSERT_NE(qo_constants_ivals(c), nullptr);
  EXPECT_EQ(qo_constants_ivals(c)[0], 2);
  EXPECT_EQ(qo_constants_ivals(c)[1], 49);
  ASSERT_NE(qo_constants_dvals(c), nullptr);
  // Entry (0, 0): the mean over s of 2 / (1 + sqrt(1 - e2 cos^2 s)) for WGS 84,
  // 1.000838905543482562 by quadrature.
  EXPECT_NEAR(qo_constants_dvals(c)[0], 1.000838905543482562, 1e-14);

  EXPECT_EQ(qo_geogcs_load_constants(gcs), 1);  // no new work
  // The same pointer after a second load shows that the loaded constants are kept and not built
  // anew, so pointers handed out earlier remain valid until the unload.
  EXPECT_EQ(qo_geogcs_constants(gcs), c);
  qo_geogcs_unload_constants(gcs);
  EXPECT_EQ(qo_geogcs_constants(gcs), nullptr);
  EXPECT_EQ(qo_geogcs_constants_status(gcs), QO_GEOGCS_CONSTANTS_NOT_LOADED);
  // Loaded once more and deliberately not unloaded, so that the delete below has constants to
  // release.
  EXPECT_EQ(qo_geogcs_load_constants(gcs), 1);  // deleted with the system
  qo_geogcs_del(gcs);

  qo_struct_t *sphere = qo_geogcs_new("GCS_Sphere", sphere_datum(), nullptr, nullptr);
  EXPECT_EQ(qo_geogcs_load_constants(sphere), 1);
  // Loading reports success for a sphere although there is nothing to load. A caller must
  // therefore not conclude from the 1 that `qo_geogcs_constants` returns an object; the status
  // tells the two apart.
  EXPECT_EQ(qo_geogcs_constants_status(sphere), QO_GEOGCS_CONSTANTS_NOT_NEEDED);
  EXPECT_EQ(qo_geogcs_constants(sphere), nullptr);
  EXPECT_EQ(qo_geogcs_load_constants(sphere), 1);
  qo_geogcs_unload_constants(sphere);
  // Unloading resets this state as well, so the next load would judge the spheroid again.
  EXPECT_EQ(qo_geogcs_constants_status(sphere), QO_GEOGCS_CONSTANTS_NOT_LOADED);
  qo_geogcs_del(sphere);

  EXPECT_EQ(qo_geogcs_load_constants(nullptr), 0);
  qo_geogcs_unload_constants(nullptr);
}

// ---- Running out of memory ----
using namespace no_memory;

// Exits 0 when every check holds, else the number of the first failed check.
void out_of_memory_checks() {
  install();
  qo_struct_t *datum = wgs84_datum();
  require_fresh();
  Checks expect;

  qo_errext err;
  qo_struct_t *unit = degree();
  qo_struct_t *pm = qo_primem_new("Greenwich", 0.0);
  // The parts above are made while memory is still available. The switch is on only around the
  // calls under test, so a failure belongs to them and not to the preparation.
  g_fail_allocations = true;
  expect(qo_geogcs_new_errext("GCS_Full", datum, pm, unit, &err) == nullptr);
  expect(err.code == 1 && err.severity == 4 && err.category == 1);
  expect(std::string(err.routine) == "qo_geogcs_ext_new_errext");
  expect(std::string(err.text) == "GCS_Full");
  // With null for both optional parts the constructor has to make the meridian and the unit
  // itself, so more steps can run out of memory, but the outcome must be the same.
  expect(qo_geogcs_new_errext("GCS_Full", datum, nullptr, nullptr, &err) == nullptr);
  expect(err.code == 1);
  // Nothing given was taken or changed.
  expect(qo_datum_p(datum) && qo_primem_p(pm) && qo_angunit_p(unit));
  expect(qo_metadata_new_errext("Area", nullptr, 0, 0.0, &err) == nullptr);
  expect(err.code == 1 && err.category == 1 && std::string(err.text) == "Area");
  g_fail_allocations = false;

  // Uses the very parts that the refused calls were given, which works only because those calls
  // neither kept nor freed them.
  qo_struct_t *gcs = qo_geogcs_new("GCS_WGS_1984", datum, pm, unit);
  expect(gcs != nullptr);
  g_fail_allocations = true;
  expect(qo_geogcs_load_constants(gcs) == 0);
  // Failure is a state of its own and not the same as not loaded, so it is remembered beyond the
  // call that ran into it.
  expect(qo_geogcs_constants_status(gcs) == QO_GEOGCS_CONSTANTS_FAILED);
  expect(qo_geogcs_constants(gcs) == nullptr);
  expect(qo_geogcs_clone(gcs) == nullptr);
  g_fail_allocations = false;
  // A failed load is not tried again until the constants are unloaded.
  expect(qo_geogcs_load_constants(gcs) == 0);
  expect(qo_geogcs_constants_status(gcs) == QO_GEOGCS_CONSTANTS_FAILED);
  qo_geogcs_unload_constants(gcs);
  expect(qo_geogcs_constants_status(gcs) == QO_GEOGCS_CONSTANTS_NOT_LOADED);
  expect(qo_geogcs_load_constants(gcs) == 1);
  expect(qo_geogcs_constants_status(gcs) == QO_GEOGCS_CONSTANTS_LOADED);
  qo_geogcs_del(gcs);
  // Leaves the child process at once, without running destructors of static objects or exit
  // handlers, so the status reported is exactly this 0.
  _exit(0);
}

TEST(GeogcsNoMemory, RefusedConstructionAndFailedConstantsLoad) {
  // In this style GoogleTest starts the test program again for the child instead of going on from
  // a plain fork, so the checks run in a process in which the earlier tests have not allocated
  // anything.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(out_of_memory_checks(), passed_or_not_fresh, "");
}

}  // namespace

}  // namespace geogcs_test

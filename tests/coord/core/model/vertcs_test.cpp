// Tests of vertical datums, the datum dispatch and vertical coordinate systems: construction
// reports, unit and axis rules, the vertical parameters, dynamic frames and geoid models, copies in
// other units, and what the engine does when it runs out of memory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "tests/coord/core/no_memory.h"
#include "tests/coord/core/model/sample_systems.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"

namespace vertcs_test {

namespace {

using ObjPtr = qo_family::ObjectPtr;

// Non-finite inputs for the tests below. The parameter setters must refuse both with -1, while the
// dynamic-frame setter accepts NaN as an epoch.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFoot = 0.3048;  // the international foot, exactly 0.3048 m

// Builds a new unit on each call. The result must end up with one owner: either an ObjPtr in the
// test or a constructor that succeeds and takes it over.
qo_struct_t *Meter() {
  return qo_linunit_new("Meter", 1.0);
}
qo_struct_t *Foot() {
  return qo_linunit_new("Foot", kFoot);
}
qo_struct_t *Navd88() {
  return qo_vdatum_new("North_American_Vertical_Datum_1988");
}
using sample_systems::Wgs84Datum;
// The axis name is the same for both directions, so only the direction text decides between an up
// and a down axis. A null unit is allowed and leaves the axis without one, which the adoption
// tests rely on.
qo_struct_t *HeightAxis(const char *direction, qo_struct_t *unit) {
  return qo_axis_new("Gravity-related height (H)", direction, 0, unit);
}

// The text is copied into a std::string before the local buffer goes out of scope, so the result
// can outlive both the buffer and the object.
std::string Name(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

std::string UnitName(const qo_struct_t *vcs) {
  return Name(qo_vertcs_unit(vcs));
}

// Returns the system's own parameter, not a copy, so it must not be deleted and is gone once the
// system is. The array pointer is null for an object that is no vertical system, so call this only
// on a system that was really made.
qo_struct_t *Slot(const qo_struct_t *vcs, int k) {
  return qo_vertcs_parameters_ptr(vcs)[k];
}

// ---- Vertical datum ----

TEST(VdatumNew, NameAnchorAndType) {
  qo_errext err;
  ObjPtr vd(qo_vdatum_ext_new_errext("NAVD88", "Father Point", &err));
  ASSERT_NE(vd, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_vdatum_p(vd.get()), 1);
  EXPECT_EQ(qo_vdatum_type(vd.get()), QO_TYPE_VDATUM);
  EXPECT_EQ(qo_datum_p(vd.get()), 0);
  EXPECT_EQ(Name(vd.get()), "NAVD88");
  // The buffer starts with old text so that an accessor which left it untouched would be noticed.
  char buf[QO_VDATUM_ANCHOR_SIZE] = "stale";
  EXPECT_EQ(qo_vdatum_anchor(vd.get(), buf), buf);
  EXPECT_STREQ(buf, "Father Point");

  ObjPtr plain(qo_vdatum_new("NGVD29"));
  EXPECT_STREQ(qo_vdatum_anchor(plain.get(), buf), "");
  // Anything else empties the buffer.
  ObjPtr datum(Wgs84Datum());
  std::strcpy(buf, "stale");
  EXPECT_STREQ(qo_vdatum_anchor(datum.get(), buf), "");
  EXPECT_EQ(qo_vdatum_anchor(vd.get(), nullptr), nullptr);
}

// An error severity does not imply a null result here: the datum exists and must still be freed.
// Callers have to test the pointer, not the severity, to know whether they own something.
TEST(VdatumNew, EmptyNameIsReportedButTheDatumIsMade) {
  qo_errext err;
  ObjPtr vd(qo_vdatum_new_errext("", &err));
  ASSERT_NE(vd, nullptr);
  EXPECT_EQ(Name(vd.get()), "");
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_VDATUM_NAME);
  // The short form was called, yet the report names the extended routine, because that is where
  // the arguments are checked. The vertical system constructors report in the same way.
  EXPECT_STREQ(err.routine, "qo_vdatum_ext_new_errext");
  EXPECT_STREQ(err.text, "Null or invalid vertical datum name argument");

  ObjPtr unnamed(qo_vdatum_new(nullptr));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(Name(unnamed.get()), "");
}

// The report and the object are cut at different lengths for a name: with 90 characters given, the
// report shows all 90 and the datum keeps 79. An anchor of 300 characters is cut to 255 in both
// places.
TEST(VdatumNew, LongTextsWarnAndAreCut) {
  qo_errext err;
  const std::string name(90, 'v');
  ObjPtr vd(qo_vdatum_new_errext(name.c_str(), &err));
  ASSERT_NE(vd, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(std::string(err.text), name);
  EXPECT_EQ(Name(vd.get()), name.substr(0, 79));

  const std::string anchor(300, 'a');
  ObjPtr anchored(qo_vdatum_ext_new_errext("V", anchor.c_str(), &err));
  ASSERT_NE(anchored, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_STREQ(err.routine, "qo_vdatum_ext_new_errext");
  EXPECT_EQ(std::string(err.text), anchor.substr(0, 255));
  char buf[QO_VDATUM_ANCHOR_SIZE];
  EXPECT_EQ(std::string(qo_vdatum_anchor(anchored.get(), buf)), anchor.substr(0, 255));
}

TEST(VdatumEq, NameCountsAnchorDoesNot) {
  ObjPtr a(qo_vdatum_ext_new("NAVD88", "Father Point"));
  // Names are compared without regard to letter case or spaces, so "navd 88" matches "NAVD88". The
  // anchors differ on purpose to show that they take no part.
  ObjPtr b(qo_vdatum_ext_new("navd 88", "elsewhere"));
  ObjPtr c(qo_vdatum_new("NGVD29"));
  EXPECT_EQ(qo_vdatum_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_object_eq(b.get(), a.get()), 1);
  EXPECT_EQ(qo_vdatum_eq(a.get(), c.get()), 0);
  EXPECT_EQ(qo_vdatum_eq(a.get(), nullptr), 0);
}

TEST(VdatumClone, DeepCopyKeepsAnchorAndIdentity) {
  ObjPtr vd(qo_vdatum_ext_new("NAVD88", "Father Point"));
  // The codes are set after construction so that the copy can only report 5103 if cloning carries
  // the identity over as well as the name and anchor.
  qo_object_code_set(vd.get(), 5103, 5103, 0, 1, "EPSG", "");
  ObjPtr copy(qo_object_clone(vd.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), vd.get());
  EXPECT_EQ(qo_vdatum_code(copy.get()), 5103);
  char buf[QO_VDATUM_ANCHOR_SIZE];
  EXPECT_STREQ(qo_vdatum_anchor(copy.get(), buf), "Father Point");
  EXPECT_EQ(qo_vdatum_eq(vd.get(), copy.get()), 1);
  EXPECT_EQ(qo_vdatum_clone(nullptr), nullptr);
  qo_vdatum_del(nullptr);
}

// ---- Datum of either kind ----

TEST(Hvdatum, DispatchByKind) {
  ObjPtr datum(Wgs84Datum());
  ObjPtr vdatum(qo_vdatum_new("D_WGS_1984"));
  ObjPtr spheroid(qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563));
  EXPECT_EQ(qo_hvdatum_p(datum.get()), 1);
  EXPECT_EQ(qo_hvdatum_p(vdatum.get()), 1);
  EXPECT_EQ(qo_hvdatum_p(spheroid.get()), 0);
  EXPECT_EQ(qo_hvdatum_p(nullptr), 0);

  // The result has the same kind as its source, so the kind-specific predicates below can tell
  // that the right clone function was picked. An object that is no datum gives null instead of a
  // copy.
  ObjPtr dcopy(qo_hvdatum_clone(datum.get()));
  ObjPtr vcopy(qo_hvdatum_clone(vdatum.get()));
  EXPECT_EQ(qo_datum_p(dcopy.get()), 1);
  EXPECT_EQ(qo_vdatum_p(vcopy.get()), 1);
  EXPECT_EQ(qo_hvdatum_clone(spheroid.get()), nullptr);

  EXPECT_EQ(qo_hvdatum_eq(datum.get(), dcopy.get()), 1);
  EXPECT_EQ(qo_hvdatum_eq(vdatum.get(), vcopy.get()), 1);
  // One of each kind never matches, even under the same name.
  EXPECT_EQ(qo_hvdatum_eq(datum.get(), vdatum.get()), 0);
  EXPECT_EQ(qo_hvdatum_eq(vdatum.get(), datum.get()), 0);

  qo_hvdatum_del(spheroid.get());  // not a datum: left alone
  EXPECT_EQ(qo_spheroid_p(spheroid.get()), 1);
  // Ownership is released first because the dispatching delete frees the object itself; an ObjPtr
  // that still held it would free it a second time. The originals are read afterwards to show that
  // the copies shared nothing with them.
  qo_hvdatum_del(dcopy.release());
  qo_hvdatum_del(vcopy.release());
  EXPECT_EQ(Name(vdatum.get()), "D_WGS_1984");
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_hvdatum_name(datum.get(), buf), "D_WGS_1984");
  EXPECT_EQ(qo_hvdatum_type(vdatum.get()), QO_TYPE_VDATUM);
}

// ---- Vertical system: construction ----

TEST(VertcsNew, DefaultsWithoutAxisOrUnit) {
  // Kept as a plain pointer because the system takes the datum over on success. The pointer serves
  // only to check that the very same object is stored and no copy is made.
  qo_struct_t *vd = Navd88();
  qo_errext err;
  ObjPtr vcs(qo_vertcs_new_errext("NAVD88 height", vd, nullptr, nullptr, &err));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_vertcs_p(vcs.get()), 1);
  EXPECT_EQ(qo_vertcs_type(vcs.get()), QO_TYPE_VERTCS);
  EXPECT_EQ(qo_vertcs_hvdatum(vcs.get()), vd);
  EXPECT_EQ(qo_vertcs_axis(vcs.get()), nullptr);
  EXPECT_EQ(qo_vertcs_axis_code(vcs.get()), 0);
  EXPECT_EQ(UnitName(vcs.get()), "Meter");
  EXPECT_DOUBLE_EQ(qo_linunit_factor(qo_vertcs_unit(vcs.get())), 1.0);

  qo_struct_t *shift = Slot(vcs.get(), QO_VERTCS_SHIFT_SLOT);
  qo_struct_t *direction = Slot(vcs.get(), QO_VERTCS_DIRECTION_SLOT);
  ASSERT_TRUE(qo_parameter_p(shift));
  ASSERT_TRUE(qo_parameter_p(direction));
  EXPECT_EQ(Name(shift), "Vertical_Shift");
  EXPECT_EQ(qo_parameter_code(shift), QO_VERTCS_SHIFT_CODE);
  EXPECT_EQ(qo_parameter_value_actual(shift), 0.0);
  // The shift carries its own copy of the system's unit.
  ASSERT_NE(qo_parameter_unit(shift), nullptr);
  EXPECT_NE(qo_parameter_unit(shift), qo_vertcs_unit(vcs.get()));
  EXPECT_EQ(Name(qo_parameter_unit(shift)), "Meter");
  EXPECT_EQ(Name(direction), "Direction");
  EXPECT_EQ(qo_parameter_value_actual(direction), 1.0);
  EXPECT_EQ(qo_parameter_unit(direction), nullptr);
  // The shift and direction fill slots 0 and 1, so the remaining slots start at 2 and must stay
  // null.
  for (int k = 2; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(Slot(vcs.get(), k), nullptr);

  EXPECT_EQ(qo_vertcs_shift(vcs.get()), 0.0);
  EXPECT_EQ(qo_vertcs_direction(vcs.get()), 1.0);
  EXPECT_EQ(qo_vertcs_model(vcs.get()), QO_VERTCS_MODEL_VDATUM);
  EXPECT_EQ(qo_vertcs_is_dynamic(vcs.get()), 0);
}

// The model is derived from the kind of datum held: a horizontal datum gives the ellipsoidal
// model, a vertical datum the other. For null or an object that is no vertical system the answer
// is -1, which is neither model.
TEST(VertcsNew, ModelFollowsTheDatumKind) {
  ObjPtr on_datum(qo_vertcs_new("Ellipsoid height", Wgs84Datum(), nullptr, nullptr));
  ASSERT_NE(on_datum, nullptr);
  EXPECT_EQ(qo_vertcs_model(on_datum.get()), QO_VERTCS_MODEL_DATUM);
  EXPECT_EQ(qo_vertcs_model(nullptr), -1);
  EXPECT_EQ(qo_vertcs_model(qo_vertcs_hvdatum(on_datum.get())), -1);
}

// No parameters are given, so the constructor makes the direction itself and takes its sign from
// the axis: "down" gives -1, where a system without axis gets 1.
TEST(VertcsNew, DownAxisGivesDirectionMinusOne) {
  qo_struct_t *axis = qo_axis_new("Depth (D)", "down", 0, nullptr);
  ASSERT_NE(axis, nullptr);
  ObjPtr vcs(qo_vertcs_ext_new("Depth", Navd88(), nullptr, axis, nullptr, nullptr, nullptr));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(qo_vertcs_axis(vcs.get()), axis);
  EXPECT_EQ(qo_parameter_value_actual(Slot(vcs.get(), QO_VERTCS_DIRECTION_SLOT)), -1.0);
  EXPECT_EQ(qo_vertcs_direction(vcs.get()), -1.0);
  EXPECT_EQ(qo_vertcs_axis_code(vcs.get()), QO_AXIS_CODE_D);
  // Without unit anywhere, the axis receives a new "Meter" and the system stores none.
  ASSERT_NE(qo_axis_unit(axis), nullptr);
  // With an axis present, the system's unit is read through the axis, which is why both calls
  // return one and the same pointer.
  EXPECT_EQ(qo_vertcs_unit(vcs.get()), qo_axis_unit(axis));
  EXPECT_EQ(UnitName(vcs.get()), "Meter");
}

// An axis without unit takes over the unit argument itself, not a copy. Afterwards the foot
// belongs to the axis, so neither pointer may be deleted separately while the system lives.
TEST(VertcsNew, AxisAdoptsTheUnitArgument) {
  qo_struct_t *axis = HeightAxis("up", nullptr);
  qo_struct_t *foot = Foot();
  ObjPtr vcs(qo_vertcs_ext_new("V", Navd88(), nullptr, axis, foot, nullptr, nullptr));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(qo_axis_unit(axis), foot);
  EXPECT_EQ(qo_vertcs_unit(vcs.get()), foot);
  EXPECT_EQ(qo_vertcs_direction(vcs.get()), 1.0);
  EXPECT_EQ(qo_vertcs_axis_code(vcs.get()), QO_AXIS_CODE_U);
}

// Two separate but equal foot objects are given. The one already on the axis wins, so the system's
// unit is that object by address and the argument never replaces it.
TEST(VertcsNew, EqualUnitOnAxisAndArgumentServesOnce) {
  qo_struct_t *axis_foot = Foot();
  qo_struct_t *axis = HeightAxis("up", axis_foot);
  ObjPtr vcs(qo_vertcs_ext_new("V", Navd88(), nullptr, axis, Foot(), nullptr, nullptr));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(qo_vertcs_unit(vcs.get()), axis_foot);
}

// The constructor takes its parts only when it succeeds. They are therefore held by ObjPtr here:
// had a refused call freed or kept one, the ObjPtr would free it again at the end of its scope.
TEST(VertcsNew, RefusalsLeaveThePartsWithTheCaller) {
  struct Case {
    const char *what;
    int32_t code;
    const char *routine;
    const char *text;
  };
  qo_errext err;
  // These two are offered again in the blocks below, so each refusal has to leave them usable for
  // the next call.
  ObjPtr datum(Navd88());
  ObjPtr metre(Meter());

  {
    SCOPED_TRACE("datum of another kind");
    ObjPtr spheroid(qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563));
    EXPECT_EQ(qo_vertcs_new_errext("V", spheroid.get(), nullptr, metre.get(), &err), nullptr);
    EXPECT_EQ(err.code, QO_ERR_HVDATUM_OBJECT);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_STREQ(err.routine, "qo_vertcs_ext_new_errext");
    // For a wrong datum or unit the routine field names the function and, for the datum, the text
    // field carries the system name. The axis errors below are laid out differently.
    EXPECT_STREQ(err.text, "V");
    // A missing datum is refused with the same code as one of the wrong kind, since a vertical
    // system cannot exist without one.
    EXPECT_EQ(qo_vertcs_new_errext("V", nullptr, nullptr, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, QO_ERR_HVDATUM_OBJECT);
  }
  {
    SCOPED_TRACE("axis unit differs from the unit argument");
    ObjPtr axis(HeightAxis("up", Foot()));
    EXPECT_EQ(qo_vertcs_ext_new_errext("Heights", datum.get(), nullptr, axis.get(), metre.get(),
                                       nullptr, nullptr, &err),
              nullptr);
    EXPECT_EQ(err.code, QO_ERR_AXIS_MISMATCHED_UNITS);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    // Axis errors put the name of the system in the routine field and a fixed message in the text
    // field. Code that reads the report must not expect a function name here.
    EXPECT_STREQ(err.routine, "Heights");
    EXPECT_STREQ(err.text, "Mismatched units");
    EXPECT_EQ(Name(qo_axis_unit(axis.get())), "Foot");
  }
  {
    SCOPED_TRACE("east-west axis");
    ObjPtr axis(qo_axis_new("Easting (E)", "east", 0, nullptr));
    EXPECT_EQ(qo_vertcs_ext_new_errext("Heights", datum.get(), nullptr, axis.get(), metre.get(),
                                       nullptr, nullptr, &err),
              nullptr);
    EXPECT_EQ(err.code, QO_ERR_AXIS_TYPE);
    EXPECT_STREQ(err.routine, "Heights");
    EXPECT_STREQ(err.text, "Invalid axis type for coord");
    // The metre was offered, but the axis type was refused first. Giving the unit to the axis must
    // wait until the checks have passed, or a refused axis would come back changed.
    EXPECT_EQ(qo_axis_unit(axis.get()), nullptr);
  }
  {
    SCOPED_TRACE("height axis carrying an angular unit");
    // No unit argument is given, so nothing can conflict with the axis unit except the axis
    // itself: a height needs a linear unit, and an angular one counts as mismatched even on its
    // own.
    ObjPtr axis(HeightAxis("up", nullptr));
    qo_axis_unit_set(axis.get(), qo_angunit_new("Degree", 0.017453292519943295));
    EXPECT_EQ(qo_vertcs_ext_new_errext("Heights", datum.get(), nullptr, axis.get(), nullptr,
                                       nullptr, nullptr, &err),
              nullptr);
    EXPECT_EQ(err.code, QO_ERR_AXIS_MISMATCHED_UNITS);
    EXPECT_STREQ(err.routine, "Heights");
  }
  {
    SCOPED_TRACE("axis argument that is no axis");
    ObjPtr foot(Foot());
    EXPECT_EQ(qo_vertcs_ext_new_errext("Heights", datum.get(), nullptr, foot.get(), nullptr,
                                       nullptr, nullptr, &err),
              nullptr);
    // An object of another kind passed as the axis is reported as a missing axis. It is not
    // ignored, as a null axis would be, and it stays the caller's.
    EXPECT_EQ(err.code, QO_ERR_AXIS_MISSING);
    EXPECT_STREQ(err.routine, "Heights");
    EXPECT_EQ(qo_linunit_p(foot.get()), 1);
  }
  {
    SCOPED_TRACE("unit argument of another kind");
    ObjPtr degree(qo_angunit_new("Degree", 0.017453292519943295));
    EXPECT_EQ(qo_vertcs_new_errext("V", datum.get(), nullptr, degree.get(), &err), nullptr);
    EXPECT_EQ(err.code, QO_ERR_LINUNIT_OBJECT);
    EXPECT_STREQ(err.routine, "qo_vertcs_ext_new_errext");
    EXPECT_EQ(qo_angunit_p(degree.get()), 1);
  }
  // Nothing refused was taken.
  EXPECT_EQ(qo_vdatum_p(datum.get()), 1);
  EXPECT_EQ(qo_linunit_p(metre.get()), 1);
}

// A long name is only a warning, so the system is made. Of 100 characters given, the report text
// holds all 100 and the system keeps the first 79.
TEST(VertcsNew, LongNameWarnsAndIsCut) {
  const std::string name(100, 'h');
  qo_errext err;
  ObjPtr vcs(qo_vertcs_new_errext(name.c_str(), Navd88(), nullptr, nullptr, &err));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_STREQ(err.routine, "qo_vertcs_ext_new_errext");
  EXPECT_EQ(std::string(err.text), name);
  EXPECT_EQ(Name(vcs.get()), name.substr(0, 79));

  // A refusal after the warning reports the error, and an axis report names the cut name.
  ObjPtr axis(qo_axis_new("Northing (N)", "north", 0, nullptr));
  ObjPtr datum(Navd88());
  EXPECT_EQ(qo_vertcs_ext_new_errext(name.c_str(), datum.get(), nullptr, axis.get(), nullptr,
                                     nullptr, nullptr, &err),
            nullptr);
  // The report holds one entry, so the later error takes the place of the name warning. A caller
  // who sees this error is not told that the name was also too long.
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.code, QO_ERR_AXIS_TYPE);
  EXPECT_EQ(std::string(err.routine), name.substr(0, 79));
}

TEST(VertcsNew, ShiftWithoutUnitMeansTheSystemUnit) {
  // The array is cleared first because a null slot is the sign that the constructor should make
  // the default parameter.
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[QO_VERTCS_SHIFT_SLOT] = qo_parameter_new("Vertical_Shift", 10.0);
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), slots, Foot()));
  ASSERT_NE(vcs, nullptr);
  qo_struct_t *shift = Slot(vcs.get(), QO_VERTCS_SHIFT_SLOT);
  // The constructor takes the parameter object itself and completes it in place. The array stays
  // with the test, and its entry still points to a parameter that now belongs to the system.
  EXPECT_EQ(shift, slots[QO_VERTCS_SHIFT_SLOT]);
  EXPECT_EQ(Name(qo_parameter_unit(shift)), "Foot");
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(shift), kFoot);
  EXPECT_DOUBLE_EQ(qo_parameter_value(shift), 10.0);
  // The shift is returned in metres: 10.0 in the parameter's foot is 10 * 0.3048 = 3.048. The
  // parameter value itself stays 10.0.
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(vcs.get()), 3.048);
  // The direction was made because slot 1 was empty.
  EXPECT_EQ(qo_parameter_value_actual(Slot(vcs.get(), QO_VERTCS_DIRECTION_SLOT)), 1.0);
}

// A unit already on the shift takes precedence over the system's unit. The shift of 2.0 in metres
// therefore stays 2.0 and does not become 2 * 0.3048 = 0.6096, although the default factor is set
// to that of the system's foot.
TEST(VertcsNew, GivenParametersKeepTheirUnitsAndLoseWrongOnes) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[QO_VERTCS_SHIFT_SLOT] = qo_parameter_ext_new("Vertical_Shift", Meter(), 2.0);
  // A unit on a unitless parameter is removed.
  slots[QO_VERTCS_DIRECTION_SLOT] = qo_parameter_ext_new("Direction", Meter(), -1.0);
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), slots, Foot()));
  ASSERT_NE(vcs, nullptr);
  qo_struct_t *shift = Slot(vcs.get(), QO_VERTCS_SHIFT_SLOT);
  EXPECT_EQ(Name(qo_parameter_unit(shift)), "Meter");
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(shift), kFoot);
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(vcs.get()), 2.0);
  qo_struct_t *direction = Slot(vcs.get(), QO_VERTCS_DIRECTION_SLOT);
  EXPECT_EQ(qo_parameter_unit(direction), nullptr);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(direction), 1.0);
  // Without axis the direction parameter decides.
  EXPECT_EQ(qo_vertcs_direction(vcs.get()), -1.0);
}

// ---- Vertical system: members ----

TEST(VertcsMembers, NotAVerticalSystem) {
  // A vertical datum stands for an object of the wrong kind. Reading functions must answer with
  // neutral values, which are null, 0 or an empty text, and 1 for the direction; setters that
  // return a status answer -1.
  ObjPtr vd(Navd88());
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  // The slots start out filled so that clearing them can be seen: a wrong object must yield nulls
  // and not leave the caller's old pointers in place.
  for (auto &s : slots) s = vd.get();
  qo_vertcs_parameters(vd.get(), slots);
  for (auto *s : slots) EXPECT_EQ(s, nullptr);
  qo_vertcs_parameters(vd.get(), nullptr);
  EXPECT_EQ(qo_vertcs_parameters_ptr(vd.get()), nullptr);
  EXPECT_EQ(qo_vertcs_unit(vd.get()), nullptr);
  EXPECT_EQ(qo_vertcs_hvdatum(vd.get()), nullptr);
  EXPECT_EQ(qo_vertcs_shift(vd.get()), 0.0);
  EXPECT_EQ(qo_vertcs_direction(vd.get()), 1.0);
  EXPECT_EQ(qo_vertcs_axis_code(vd.get()), 0);
  EXPECT_EQ(qo_vertcs_is_dynamic(vd.get()), 0);
  char buf[QO_VERTCS_TEXT_SIZE] = "stale";
  EXPECT_EQ(qo_vertcs_get_dynamic(vd.get(), buf), 0.0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "stale");
  EXPECT_STREQ(qo_vertcs_get_geoid_model(vd.get(), buf), "");
  EXPECT_EQ(qo_vertcs_parameter_value_set(vd.get(), QO_VERTCS_SHIFT_CODE, 1.0), -1);
  EXPECT_EQ(qo_vertcs_parameter_value_set_si(nullptr, QO_VERTCS_SHIFT_CODE, 1.0), -1);
  // These calls return nothing, so the only evidence that they left the object alone is that it is
  // still a vertical datum afterwards.
  qo_vertcs_set_dynamic(vd.get(), "frame", 2010.0);
  qo_vertcs_set_geoid_model(vd.get(), "GEOID18");
  qo_vertcs_parameters_fix(vd.get());
  qo_vertcs_check_axes(vd.get(), 0);
  qo_vertcs_del(vd.get());  // ignored
  EXPECT_EQ(qo_vdatum_p(vd.get()), 1);
  EXPECT_EQ(qo_vertcs_clone(vd.get()), nullptr);
  EXPECT_EQ(qo_vertcs_clone_alterunits(vd.get(), nullptr), nullptr);
}

// Only the array of pointers is copied. The parameters in it still belong to the system and must
// not be deleted by the caller.
TEST(VertcsMembers, ParametersCopiesTheSlots) {
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), nullptr, nullptr));
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE];
  qo_vertcs_parameters(vcs.get(), slots);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(slots[k], Slot(vcs.get(), k));
}

TEST(VertcsMembers, DynamicFrameAndGeoidModel) {
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), nullptr, nullptr));
  char buf[QO_VERTCS_TEXT_SIZE];
  EXPECT_EQ(qo_vertcs_get_dynamic(vcs.get(), buf), 0.0);
  EXPECT_STREQ(buf, "");
  // The epoch alone decides whether a system is dynamic: 2010.0 does, 0.0 does not, whatever frame
  // name is stored beside it.
  qo_vertcs_set_dynamic(vcs.get(), "ITRF2014", 2010.0);
  EXPECT_EQ(qo_vertcs_is_dynamic(vcs.get()), 1);
  EXPECT_EQ(qo_vertcs_get_dynamic(vcs.get(), buf), 2010.0);
  EXPECT_STREQ(buf, "ITRF2014");
  // The epoch can be read without asking for the name, so a null buffer is accepted here. The
  // geoid reader has nothing else to return and gives null in that case.
  EXPECT_EQ(qo_vertcs_get_dynamic(vcs.get(), nullptr), 2010.0);
  qo_vertcs_set_dynamic(vcs.get(), nullptr, kNaN);
  EXPECT_EQ(qo_vertcs_is_dynamic(vcs.get()), 1);  // NaN is not 0
  qo_vertcs_get_dynamic(vcs.get(), buf);
  EXPECT_STREQ(buf, "");
  const std::string longname(120, 'f');
  // The name is stored even with an epoch of 0.0, and cut from 120 to 79 characters. The frame
  // name is thus no sign of a dynamic system.
  qo_vertcs_set_dynamic(vcs.get(), longname.c_str(), 0.0);
  EXPECT_EQ(qo_vertcs_is_dynamic(vcs.get()), 0);
  qo_vertcs_get_dynamic(vcs.get(), buf);
  EXPECT_EQ(std::string(buf), longname.substr(0, 79));

  EXPECT_STREQ(qo_vertcs_get_geoid_model(vcs.get(), buf), "");
  qo_vertcs_set_geoid_model(vcs.get(), "GEOID18");
  EXPECT_EQ(qo_vertcs_get_geoid_model(vcs.get(), buf), buf);
  EXPECT_STREQ(buf, "GEOID18");
  qo_vertcs_set_geoid_model(vcs.get(), longname.c_str());
  EXPECT_EQ(std::string(qo_vertcs_get_geoid_model(vcs.get(), buf)), longname.substr(0, 79));
  qo_vertcs_set_geoid_model(vcs.get(), nullptr);
  EXPECT_STREQ(qo_vertcs_get_geoid_model(vcs.get(), buf), "");
  EXPECT_EQ(qo_vertcs_get_geoid_model(vcs.get(), nullptr), nullptr);
}

TEST(VertcsMembers, MetadataSetReplaces) {
  qo_struct_t *md = qo_metadata_new("First", nullptr, 0, 0.0);
  qo_struct_t *remark = qo_remark_new("note");
  ObjPtr vcs(qo_vertcs_ext_new("V", Navd88(), nullptr, nullptr, nullptr, md, remark));
  ASSERT_NE(vcs, nullptr);
  EXPECT_EQ(qo_vertcs_metadata(vcs.get()), md);
  EXPECT_EQ(qo_vertcs_remark(vcs.get()), remark);
  qo_struct_t *next = qo_metadata_new("Second", nullptr, 0, 0.0);
  // The setter takes the new object over, so the test holds no ObjPtr for it. The pointer to the
  // first metadata must not be used from here on.
  qo_vertcs_metadata_set(vcs.get(), next);
  EXPECT_EQ(qo_vertcs_metadata(vcs.get()), next);
  qo_vertcs_metadata_set(vcs.get(), next);  // the same object again stays
  // A setter that freed the old object before storing the new one would leave the system pointing
  // at freed memory in this case.
  EXPECT_EQ(qo_metadata_p(qo_vertcs_metadata(vcs.get())), 1);
  qo_vertcs_metadata_set(vcs.get(), nullptr);
  EXPECT_EQ(qo_vertcs_metadata(vcs.get()), nullptr);
}

TEST(VertcsMembers, ParameterValueSet) {
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), nullptr, Foot()));
  // Codes are given so that the test can see which calls drop them.
  qo_object_code_set(vcs.get(), 5703, 5703, 0, 1, "EPSG", "");

  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_SHIFT_CODE, kNaN), -1);
  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_SHIFT_CODE, kInf), -1);
  EXPECT_EQ(qo_vertcs_parameter_value_set_si(vcs.get(), QO_VERTCS_SHIFT_CODE, -kInf), -1);
  // An unknown code changes nothing, not even the codes.
  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), 999999, 5.0), 0);
  EXPECT_EQ(qo_vertcs_code(vcs.get()), 5703);
  EXPECT_EQ(qo_vertcs_shift(vcs.get()), 0.0);

  // The value is in the parameter's own unit (here the system's foot).
  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_SHIFT_CODE, 10.0), 0);
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(vcs.get()), 3.048);
  // After a real change the system is no longer the one its code stands for, so the code falls
  // back to -1.
  EXPECT_EQ(qo_vertcs_code(vcs.get()), -1);
  // The SI form takes metres and converts to the parameter's unit before storing: 0.6096 / 0.3048
  // = 2.0 feet.
  EXPECT_EQ(qo_vertcs_parameter_value_set_si(vcs.get(), QO_VERTCS_SHIFT_CODE, 0.6096), 0);
  EXPECT_DOUBLE_EQ(qo_parameter_value_actual(Slot(vcs.get(), QO_VERTCS_SHIFT_SLOT)), 2.0);
  // False_Easting lives in slot 0 too.
  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), QO_PARM_FALSE_EASTING, 1.0), 0);
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(vcs.get()), kFoot);
  EXPECT_EQ(qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_DIRECTION_CODE, -1.0), 0);
  EXPECT_EQ(qo_vertcs_direction(vcs.get()), -1.0);
}

// First undoes what the constructor set up, then expects the fix to restore it. The shift must get
// its own copy of the system's foot and the matching factor; the direction must lose its unit and
// return to a factor of 1.
TEST(VertcsMembers, ParametersFixGivesUnitsAgain) {
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), nullptr, Foot()));
  qo_struct_t *shift = Slot(vcs.get(), QO_VERTCS_SHIFT_SLOT);
  qo_parameter_unit_set(shift, nullptr);
  qo_struct_t *direction = Slot(vcs.get(), QO_VERTCS_DIRECTION_SLOT);
  qo_parameter_unit_set(direction, Meter());
  qo_parameter_dflt_factor_set(direction, 7.0);
  qo_vertcs_parameters_fix(vcs.get());
  EXPECT_EQ(Name(qo_parameter_unit(shift)), "Foot");
  EXPECT_NE(qo_parameter_unit(shift), qo_vertcs_unit(vcs.get()));
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(shift), kFoot);
  EXPECT_EQ(qo_parameter_unit(direction), nullptr);
  EXPECT_EQ(qo_parameter_dflt_factor(direction), 1.0);
}

TEST(VertcsMembers, CheckAxesGivesTheDefaultAxis) {
  ObjPtr vcs(qo_vertcs_new("V", Navd88(), nullptr, Foot()));
  // A code of 0 asks for the default, which is an up axis. The new axis carries the system's foot,
  // and from then on the system's unit is read from the axis.
  qo_vertcs_check_axes(vcs.get(), 0);
  qo_struct_t *axis = qo_vertcs_axis(vcs.get());
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(qo_axis_dir_type(axis), QO_AXIS_DIR_UP);
  EXPECT_EQ(qo_vertcs_axis_code(vcs.get()), QO_AXIS_CODE_U);
  EXPECT_EQ(qo_vertcs_unit(vcs.get()), qo_axis_unit(axis));
  EXPECT_EQ(UnitName(vcs.get()), "Foot");
  // An axis present stays.
  qo_vertcs_check_axes(vcs.get(), QO_AXIS_CODE_D);
  EXPECT_EQ(qo_vertcs_axis(vcs.get()), axis);

  ObjPtr down(qo_vertcs_new("V", Navd88(), nullptr, nullptr));
  qo_vertcs_check_axes(down.get(), QO_AXIS_CODE_D);
  EXPECT_EQ(qo_vertcs_axis_code(down.get()), QO_AXIS_CODE_D);
  // The system was made without an axis and so had direction 1. The new down axis changes it to
  // -1, so adding an axis can alter the meaning of heights.
  EXPECT_EQ(qo_vertcs_direction(down.get()), -1.0);

  // A code of horizontal directions makes no axis; the system keeps its unit.
  ObjPtr kept(qo_vertcs_new("V", Navd88(), nullptr, Foot()));
  qo_vertcs_check_axes(kept.get(), QO_AXIS_CODE_EN);
  EXPECT_EQ(qo_vertcs_axis(kept.get()), nullptr);
  EXPECT_EQ(UnitName(kept.get()), "Foot");
}

// ---- Vertical system: equality and copies ----

TEST(VertcsEq, WhatCounts) {
  // Takes ownership of the datum and unit, so each call needs fresh ones. A null unit means
  // metres.
  auto make = [](const char *name, qo_struct_t *datum, qo_struct_t *unit) {
    return ObjPtr(qo_vertcs_new(name, datum, nullptr, unit));
  };
  ObjPtr a = make("NAVD88 height", Navd88(), Meter());
  // Differs from the first system in letter case, in the underscore and in leaving the unit out.
  // The names still match, and the missing unit becomes the same metre.
  ObjPtr same = make("navd88_height", Navd88(), nullptr);
  EXPECT_EQ(qo_vertcs_eq(a.get(), same.get()), 1);
  EXPECT_EQ(qo_object_eq(same.get(), a.get()), 1);

  // Geoid model, dynamic frame, metadata and codes do not count.
  qo_vertcs_set_geoid_model(same.get(), "GEOID18");
  qo_vertcs_set_dynamic(same.get(), "frame", 2010.0);
  qo_vertcs_metadata_set(same.get(), qo_metadata_new("Area", nullptr, 0, 0.0));
  qo_object_code_set(same.get(), 5703, 5703, 0, 1, "EPSG", "");
  EXPECT_EQ(qo_vertcs_eq(a.get(), same.get()), 1);

  ObjPtr renamed = make("NGVD29 height", Navd88(), nullptr);
  // The datum has the same name as the vertical one, so only its kind can make the systems differ.
  ObjPtr on_datum = make("NAVD88 height",
                         qo_datum_new("North_American_Vertical_Datum_1988",
                                      qo_spheroid_new("GRS_1980", 6378137.0, 1 / 298.257222101)),
                         nullptr);
  ObjPtr in_feet = make("NAVD88 height", Navd88(), Foot());
  EXPECT_EQ(qo_vertcs_eq(a.get(), renamed.get()), 0);
  EXPECT_EQ(qo_vertcs_eq(a.get(), on_datum.get()), 0);
  EXPECT_EQ(qo_vertcs_eq(a.get(), in_feet.get()), 0);

  ObjPtr shifted = make("NAVD88 height", Navd88(), nullptr);
  // The tolerance of 2^-48 is about 3.6e-15. A shift of 1e-6 lies far outside it and 2^-50, about
  // 8.9e-16, inside it.
  qo_vertcs_parameter_value_set(shifted.get(), QO_VERTCS_SHIFT_CODE, 1e-6);
  EXPECT_EQ(qo_vertcs_eq(a.get(), shifted.get()), 0);
  qo_vertcs_parameter_value_set(shifted.get(), QO_VERTCS_SHIFT_CODE, std::ldexp(1.0, -50));
  EXPECT_EQ(qo_vertcs_eq(a.get(), shifted.get()), 1);  // within 2^-48

  ObjPtr flipped = make("NAVD88 height", Navd88(), nullptr);
  qo_vertcs_parameter_value_set(flipped.get(), QO_VERTCS_DIRECTION_CODE, -1.0);
  EXPECT_EQ(qo_vertcs_eq(a.get(), flipped.get()), 0);

  // The axis itself does not count, only the direction and unit it gives.
  ObjPtr with_axis(qo_vertcs_ext_new("NAVD88 height", Navd88(), nullptr, HeightAxis("up", Meter()),
                                     nullptr, nullptr, nullptr));
  EXPECT_EQ(qo_vertcs_eq(a.get(), with_axis.get()), 1);
  EXPECT_EQ(qo_vertcs_eq(a.get(), nullptr), 0);
}

// The source has something in each optional part, so that a field forgotten in the clone would
// show as a missing value. Values must agree while the pointers differ.
TEST(VertcsClone, DeepCopyWithEveryField) {
  qo_struct_t *axis = HeightAxis("down", Foot());
  ObjPtr vcs(qo_vertcs_ext_new("Depth", Wgs84Datum(), nullptr, axis, nullptr,
                               qo_metadata_new("Area", nullptr, 0, 0.0), qo_remark_new("note")));
  ASSERT_NE(vcs, nullptr);
  qo_vertcs_set_dynamic(vcs.get(), "ITRF2014", 2010.0);
  qo_vertcs_set_geoid_model(vcs.get(), "EGM2008");
  qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_SHIFT_CODE, 3.0);
  qo_object_code_set(vcs.get(), 115, 115, 0, 1, "ESRI", "");

  ObjPtr copy(qo_object_clone(vcs.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_vertcs_eq(vcs.get(), copy.get()), 1);
  EXPECT_EQ(qo_vertcs_code(copy.get()), 115);
  EXPECT_NE(qo_vertcs_hvdatum(copy.get()), qo_vertcs_hvdatum(vcs.get()));
  EXPECT_EQ(qo_vertcs_model(copy.get()), QO_VERTCS_MODEL_DATUM);
  ASSERT_NE(qo_vertcs_axis(copy.get()), nullptr);
  EXPECT_NE(qo_vertcs_axis(copy.get()), axis);
  EXPECT_EQ(qo_vertcs_direction(copy.get()), -1.0);
  EXPECT_EQ(UnitName(copy.get()), "Foot");
  // The stored value is 3.0 in feet, so the copy must keep both the number and the unit to give
  // 0.9144 metres.
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(copy.get()), 3 * kFoot);
  EXPECT_NE(qo_vertcs_metadata(copy.get()), nullptr);
  EXPECT_NE(qo_vertcs_metadata(copy.get()), qo_vertcs_metadata(vcs.get()));
  EXPECT_NE(qo_vertcs_remark(copy.get()), nullptr);
  char buf[QO_VERTCS_TEXT_SIZE];
  EXPECT_EQ(qo_vertcs_get_dynamic(copy.get(), buf), 2010.0);
  EXPECT_STREQ(buf, "ITRF2014");
  EXPECT_STREQ(qo_vertcs_get_geoid_model(copy.get(), buf), "EGM2008");
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    EXPECT_EQ(Slot(copy.get(), k) == nullptr, Slot(vcs.get(), k) == nullptr);
    if (Slot(vcs.get(), k) != nullptr) {
      EXPECT_NE(Slot(copy.get(), k), Slot(vcs.get(), k));
    }
  }
  // The source is deleted before the copy is read again. If any unit were shared, the next read
  // would touch freed memory.
  qo_vertcs_del(vcs.release());
  EXPECT_EQ(UnitName(copy.get()), "Foot");  // nothing shared
}

TEST(VertcsClone, AlterUnits) {
  // Neither the axis nor the argument has a unit, so the axis gets "Meter" and the shift of 5.0
  // set below is in metres.
  ObjPtr vcs(qo_vertcs_ext_new("NAVD88 height", Navd88(), nullptr, HeightAxis("up", nullptr),
                               nullptr, qo_metadata_new("Area", nullptr, 0, 0.0), nullptr));
  qo_vertcs_parameter_value_set(vcs.get(), QO_VERTCS_SHIFT_CODE, 5.0);
  qo_vertcs_set_geoid_model(vcs.get(), "GEOID18");
  qo_object_code_set(vcs.get(), 5703, 5703, 0, 1, "EPSG", "");
  ObjPtr foot(Foot());

  // A unit with another factor yields a new system with only the name, datum, parameters and unit
  // carried on. The axis, metadata, geoid model and codes are dropped, as the checks below show
  // one by one.
  ObjPtr in_feet(qo_vertcs_clone_alterunits(vcs.get(), foot.get()));
  ASSERT_NE(in_feet, nullptr);
  EXPECT_EQ(UnitName(in_feet.get()), "Foot");
  EXPECT_NE(qo_vertcs_unit(in_feet.get()), foot.get());
  EXPECT_EQ(qo_vertcs_axis(in_feet.get()), nullptr);
  EXPECT_EQ(qo_vertcs_metadata(in_feet.get()), nullptr);
  EXPECT_EQ(qo_vertcs_code(in_feet.get()), -1);
  char buf[QO_VERTCS_TEXT_SIZE];
  EXPECT_STREQ(qo_vertcs_get_geoid_model(in_feet.get(), buf), "");
  EXPECT_EQ(Name(in_feet.get()), "NAVD88 height");
  // The length of the shift is preserved: it stays 5 metres and does not turn into 5 feet, which
  // would be 1.524 metres. Only the default factor follows the new unit.
  EXPECT_DOUBLE_EQ(qo_vertcs_shift(in_feet.get()), 5.0);
  EXPECT_DOUBLE_EQ(qo_parameter_dflt_factor(Slot(in_feet.get(), QO_VERTCS_SHIFT_SLOT)), kFoot);
  EXPECT_EQ(qo_vertcs_direction(in_feet.get()), 1.0);

  // The same factor under another name gives a plain copy that keeps "Meter".
  ObjPtr metre(qo_linunit_new("Metre", 1.0));
  ObjPtr plain(qo_vertcs_clone_alterunits(vcs.get(), metre.get()));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(UnitName(plain.get()), "Meter");
  EXPECT_NE(qo_vertcs_axis(plain.get()), nullptr);
  EXPECT_EQ(qo_vertcs_code(plain.get()), 5703);
  EXPECT_STREQ(qo_vertcs_get_geoid_model(plain.get(), buf), "GEOID18");

  // A unit that is not linear also gives a plain copy.
  ObjPtr degree(qo_angunit_new("Degree", 0.017453292519943295));
  ObjPtr other(qo_vertcs_clone_alterunits(vcs.get(), degree.get()));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(UnitName(other.get()), "Meter");
  EXPECT_EQ(qo_vertcs_eq(other.get(), vcs.get()), 1);
}

TEST(VertcsFamily, IdentityAndCanonicalName) {
  ObjPtr vcs(qo_vertcs_new("NAVD88 height", Navd88(), nullptr, nullptr));
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_vertcs_name(vcs.get(), buf), "NAVD88 height");
  EXPECT_NE(qo_vertcs_name_canon_or_custom(vcs.get(), buf), nullptr);
  EXPECT_EQ(qo_vertcs_status(vcs.get()), QO_STATUS_NEW);
  // The lookup by type must return the very same table, by address, and the table must hold the
  // public functions of the family.
  EXPECT_EQ(qo_object_vector(QO_TYPE_VERTCS), &qo_vertcs_objvec);
  EXPECT_EQ(qo_vertcs_objvec.clone, qo_vertcs_clone);
  EXPECT_EQ(qo_vdatum_objvec.eq, qo_vdatum_eq);
}

// ---- Running out of memory ----
using namespace no_memory;

// Exits 0 when every check holds, else the number of the first failed check.
void out_of_memory_checks() {
  install();
  qo_struct_t *vd = Navd88();
  require_fresh();
  Checks expect;

  qo_errext err;
  g_fail_allocations = true;
  expect(qo_vdatum_new_errext("NAVD88", &err) == nullptr);
  expect(err.code == 1 && err.severity == 4 && err.category == 1);
  expect(std::string(err.routine) == "qo_vdatum_ext_new_errext");
  expect(std::string(err.text) == "NAVD88");
  g_fail_allocations = false;

  // Every allocation of the constructor in turn fails: the parts stay the caller's, unchanged.
  qo_struct_t *axis = HeightAxis("up", nullptr);
  qo_struct_t *unit = Foot();
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[QO_VERTCS_SHIFT_SLOT] = qo_parameter_new("Vertical_Shift", 1.0);
  qo_struct_t *made = nullptr;
  // Each round grants one allocation more than the last, so the failure moves step by step through
  // the constructor until a call succeeds. The limit of 64 ends the loop if that never happens.
  for (int granted = 0; made == nullptr && granted < 64; ++granted) {
    g_fail_allocations = true;
    g_fail_after = granted;
    made = qo_vertcs_ext_new_errext("Heights", vd, slots, axis, unit, nullptr, nullptr, &err);
    g_fail_allocations = false;
    if (made != nullptr) break;
    expect(err.code == 1 && err.category == 1);
    expect(std::string(err.routine) == "qo_vertcs_ext_new_errext");
    expect(std::string(err.text) == "Heights");
    // The same parts go into the next round, so a change left behind here would also spoil the
    // later attempts.
    expect(qo_axis_unit(axis) == nullptr && qo_linunit_p(unit) && qo_vdatum_p(vd));
    expect(qo_parameter_unit(slots[QO_VERTCS_SHIFT_SLOT]) == nullptr);
  }
  expect(made != nullptr);
  // On success the axis finally adopts the unit, and the shift of 1.0 takes the foot, which gives
  // exactly 0.3048.
  expect(qo_vertcs_unit(made) == unit);
  expect(qo_vertcs_shift(made) == kFoot);

  // A copy that cannot be completed is no copy, whichever allocation fails.
  for (int granted = 0; granted < 64; ++granted) {
    g_fail_allocations = true;
    g_fail_after = granted;
    qo_struct_t *copy = qo_vertcs_clone(made);
    g_fail_allocations = false;
    // The first copy that is returned has to be complete, so it must equal its source; that also
    // ends the loop.
    if (copy != nullptr) {
      expect(qo_vertcs_eq(copy, made) == 1);
      qo_vertcs_del(copy);
      break;
    }
  }
  qo_vertcs_del(made);
  // Leaves at once with status 0, without running exit handlers or static destructors, so nothing
  // after the checks can alter the result.
  _exit(0);
}

TEST(VertcsNoMemory, RefusedConstructionLeavesThePartsAlone) {
  // In this style the child process runs the test binary anew instead of continuing from a fork,
  // so the checks do not inherit the memory state of tests that ran earlier.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(out_of_memory_checks(), passed_or_not_fresh, "");
}

}  // namespace

}  // namespace vertcs_test

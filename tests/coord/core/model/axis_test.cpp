// Tests of axis objects: construction from "Name (abbreviation)" with its refusals and reports,
// equality, copies, the order and unit checks of a system's axes, default axes and axis codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_unit.h"

namespace axis_test {

namespace {

using ObjPtr = qo_family::ObjectPtr;

// Every call makes a new unit. It belongs to the caller until an axis accepts it, so a refused
// axis leaves it to be deleted by the test.
qo_struct_t *Degree() {
  return qo_angunit_new("Degree", QO_DEG_TO_RAD);
}
qo_struct_t *Meter() {
  return qo_linunit_new("Meter", 1.0);
}
qo_struct_t *Foot() {
  return qo_linunit_new("Foot", 0.3048);
}

// Also used on units, not just axes. The text is copied into the returned string before the local
// buffer goes out of scope.
std::string Name(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_axis_name(o, buf);
}
std::string Abbrev(const qo_struct_t *a) {
  char buf[QO_AXIS_TEXT_SIZE];
  return qo_axis_abbrev(a, buf);
}
std::string Direction(const qo_struct_t *a) {
  char buf[QO_AXIS_TEXT_SIZE];
  return qo_axis_direction(a, buf);
}

// An array of axes that deletes what it holds.
struct Axes {
  // Unused slots stay null, and the destructor passes them to qo_object_del as well. The order
  // check may move pointers between slots; ownership stays with the array, so a raw pointer kept
  // beside it must not be deleted separately.
  qo_struct_t *a[3] = {nullptr, nullptr, nullptr};
  ~Axes() {
    for (qo_struct_t *x : a) qo_object_del(x);
  }
};

// ---- Construction ----

TEST(AxisNew, SplitsNameAndAbbreviation) {
  ObjPtr a(qo_axis_new("Easting (X)", "EAST", 0, nullptr));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(qo_axis_p(a.get()), 1);
  EXPECT_EQ(qo_axis_type(a.get()), QO_TYPE_AXIS);
  EXPECT_EQ(Name(a.get()), "Easting");
  EXPECT_EQ(Abbrev(a.get()), "X");
  EXPECT_EQ(Direction(a.get()), "EAST");
  EXPECT_EQ(qo_axis_coord_type(a.get()), QO_AXIS_COORD_EASTWEST);
  EXPECT_EQ(qo_axis_dir_type(a.get()), QO_AXIS_DIR_EAST);
  EXPECT_EQ(qo_axis_order(a.get()), 0);
  EXPECT_EQ(qo_axis_unit(a.get()), nullptr);
  EXPECT_EQ(qo_axis_get_meridian_unit(a.get()), nullptr);
  EXPECT_EQ(qo_axis_get_meridian_angle(a.get()), 0.0);

  // Blanks are trimmed around the name and inside the parentheses, and whatever follows the
  // closing one is dropped.
  ObjPtr b(qo_axis_new("  Geodetic latitude  ( Lat )  trailing", "north", 2, Degree()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Name(b.get()), "Geodetic latitude");
  EXPECT_EQ(Abbrev(b.get()), "Lat");
  EXPECT_EQ(qo_axis_coord_type(b.get()), QO_AXIS_COORD_NORTHSOUTH);
  EXPECT_EQ(qo_axis_order(b.get()), 2);

  // Without a closing parenthesis the abbreviation runs to the end of the text; this is accepted,
  // not refused.
  ObjPtr no_close(qo_axis_new("Height (h", "up", 0, nullptr));
  ASSERT_NE(no_close, nullptr);
  EXPECT_EQ(Abbrev(no_close.get()), "h");
  EXPECT_EQ(Name(no_close.get()), "Height");
}

// The coordinate type comes from the name or, failing that, the abbreviation, as in "Whatever
// (Y)". The direction type comes from the direction alone, so an easting that points north stays
// an east-west axis. Case does not matter, and an underscore matches a blank.
TEST(AxisNew, ClassifiesByNameOrAbbreviation) {
  struct Case {
    const char *name;
    const char *direction;
    int32_t coord_type;
    int32_t dir_type;
  } cases[] = {
      {"Lat", "north", QO_AXIS_COORD_NORTHSOUTH, QO_AXIS_DIR_NORTH},
      {"longitude", "West", QO_AXIS_COORD_EASTWEST, QO_AXIS_DIR_WEST},
      {"Easting", "north", QO_AXIS_COORD_EASTWEST, QO_AXIS_DIR_NORTH},
      {"Southing (S)", "south", QO_AXIS_COORD_NORTHSOUTH, QO_AXIS_DIR_SOUTH},
      {"Gravity-related height (H)", "up", QO_AXIS_COORD_VERTICAL, QO_AXIS_DIR_UP},
      {"Depth", "down", QO_AXIS_COORD_VERTICAL, QO_AXIS_DIR_DOWN},
      {"Whatever (Y)", "north", QO_AXIS_COORD_NORTHSOUTH, QO_AXIS_DIR_NORTH},
      {"ellipsoidal_height", "UP", QO_AXIS_COORD_VERTICAL, QO_AXIS_DIR_UP},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ObjPtr a(qo_axis_new(c.name, c.direction, 0, nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(qo_axis_coord_type(a.get()), c.coord_type);
    EXPECT_EQ(qo_axis_dir_type(a.get()), c.dir_type);
  }
}

TEST(AxisNew, UnitKindMustSuitTheAxis) {
  qo_struct_t *deg = Degree();
  ObjPtr lat(qo_axis_new("Lat", "north", 2, deg));
  ASSERT_NE(lat, nullptr);
  // The same pointer comes back: the axis takes over the unit given to it and makes no copy.
  EXPECT_EQ(qo_axis_unit(lat.get()), deg);

  qo_struct_t *metre = Meter();
  qo_errext err;
  // The report has an unusual layout for a unit mismatch: the routine field holds the axis name as
  // given, and the text holds the kind of unit that was needed.
  EXPECT_EQ(qo_axis_new_errext("Lat", "north", 2, metre, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_AXIS_UNIT_TYPE);
  EXPECT_STREQ(err.routine, "Lat");
  EXPECT_STREQ(err.text, "angunit");
  EXPECT_EQ(qo_linunit_p(metre), 1);  // still the caller's

  // The earlier degree now belongs to the latitude axis, so the variable can take a new unit
  // without a leak.
  deg = Degree();
  EXPECT_EQ(qo_axis_new_errext("Northing (N)", "north", 2, deg, &err), nullptr);
  EXPECT_STREQ(err.text, "linunit");
  EXPECT_STREQ(err.routine, "Northing (N)");
  qo_angunit_del(deg);

  // The metre refused above is handed over here and from now on is freed with this axis. That is
  // why the test does not delete it.
  ObjPtr h(qo_axis_new("Ellipsoidal height (h)", "up", 3, metre));
  EXPECT_NE(h, nullptr);
}

// Two layouts occur. Missing or overlong arguments and unknown names report the constructor as the
// routine. A direction that is unknown or does not suit the axis reports the axis name there and
// the direction as the text.
TEST(AxisNew, RefusalsAndTheirReports) {
  const std::string long_text(80, 'x');
  struct Case {
    const char *name;
    const char *direction;
    int32_t code;
    const char *routine;
    std::string text;
  } cases[] = {
      {nullptr, "east", 483, "qo_axis_new_errext", "Invalid axis name or abbreviation"},
      {long_text.c_str(), "east", 354, "qo_axis_new_errext", long_text},
      {"Easting", nullptr, 484, "qo_axis_new_errext", "Invalid axis direction"},
      {"Easting", long_text.c_str(), 354, "qo_axis_new_errext", long_text},
      {"Geocentric X", "east", 483, "qo_axis_new_errext", "Geocentric X"},
      {"Easting", "up", 484, "Easting", "up"},
      {"Depth (D)", "north", 484, "Depth (D)", "north"},
      {"Easting", "northeast", 484, "Easting", "northeast"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A new unit for each case: a refused call must leave it with the caller, and the delete at
    // the end of the loop relies on that.
    qo_struct_t *unit = Meter();
    qo_errext err;
    EXPECT_EQ(qo_axis_new_errext(c.name, c.direction, 0, unit, &err), nullptr);
    EXPECT_EQ(err.severity, QO_SEV_WARNING);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, c.routine);
    EXPECT_EQ(std::string(err.text), c.text);
    qo_linunit_del(unit);
  }
  // 79 characters are accepted.
  const std::string name79 = "Easting" + std::string(72, ' ');
  // 7 letters and 72 blanks make 79 characters, one below the refused length of 80. The trailing
  // blanks do not keep the name from being recognised.
  ObjPtr ok(qo_axis_new(name79.c_str(), "east", 0, nullptr));
  EXPECT_NE(ok, nullptr);
}

TEST(AxisNew, TextBuffers) {
  // With no buffer to fill, the result is null whatever the object is.
  EXPECT_EQ(qo_axis_direction(nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_axis_abbrev(nullptr, nullptr), nullptr);
  ObjPtr unit(Meter());
  char buf[QO_AXIS_TEXT_SIZE] = "stale";
  // A unit stands in for an object of the wrong type: the buffer is emptied and returned, and the
  // numeric accessors give 0.
  EXPECT_EQ(qo_axis_direction(unit.get(), buf), buf);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_axis_order(unit.get()), 0);
  EXPECT_EQ(qo_axis_coord_type(unit.get()), 0);
  EXPECT_EQ(qo_axis_unit(unit.get()), nullptr);
}

// ---- Setters, equality, copy ----

TEST(AxisUnit, SettersReplaceAndOwn) {
  ObjPtr a(qo_axis_new("Lon", "east", 1, Degree()));
  // One grad is pi/200 radians. The test keeps no pointer to the degree unit being replaced, so
  // releasing it is up to the setter.
  qo_axis_unit_set(a.get(), qo_angunit_new("Grad", 0.015707963267948967));
  EXPECT_EQ(Name(qo_axis_unit(a.get())), "Grad");
  qo_axis_unit_set(a.get(), nullptr);
  EXPECT_EQ(qo_axis_unit(a.get()), nullptr);
  qo_axis_set_meridian(a.get(), Degree(), 90.0);
  // The second call must replace both the unit and the angle of the first; again only the axis can
  // release the earlier unit.
  qo_axis_set_meridian(a.get(), Degree(), -45.0);
  EXPECT_EQ(qo_axis_get_meridian_angle(a.get()), -45.0);
  EXPECT_EQ(qo_angunit_p(qo_axis_get_meridian_unit(a.get())), 1);
  qo_axis_order_set(a.get(), 3);
  EXPECT_EQ(qo_axis_order(a.get()), 3);
  // Not an axis: nothing happens and the unit stays the caller's.
  ObjPtr deg(Degree());
  qo_axis_unit_set(deg.get(), nullptr);
  qo_axis_order_set(nullptr, 1);
}

TEST(AxisEq, DirectionsAndUnitsCountNotNames) {
  ObjPtr a(qo_axis_new("Lon", "east", 1, Degree()));
  // Name, order and letter case of the direction all differ from the first axis, and none of them
  // counts.
  ObjPtr b(qo_axis_new("Geodetic longitude (lon)", "EAST", 2, Degree()));
  ObjPtr west(qo_axis_new("Lon", "west", 1, Degree()));
  ObjPtr grad(qo_axis_new("Lon", "east", 1, qo_angunit_new("Grad", 0.015707963267948967)));
  ObjPtr no_unit(qo_axis_new("Lon", "east", 1, nullptr));
  ObjPtr no_unit2(qo_axis_new("Longitude", "east", 1, nullptr));
  // These two point the same way and lack units, so only their coordinate types, east-west and
  // north-south, can tell them apart.
  ObjPtr easting_north(qo_axis_new("Easting", "north", 1, nullptr));
  ObjPtr northing_north(qo_axis_new("Northing", "north", 1, nullptr));
  EXPECT_EQ(qo_axis_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_object_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_axis_eq(a.get(), west.get()), 0);
  EXPECT_EQ(qo_axis_eq(a.get(), grad.get()), 0);
  // A missing unit is not a wildcard: it equals another missing unit, as the next check shows, but
  // not a degree.
  EXPECT_EQ(qo_axis_eq(a.get(), no_unit.get()), 0);
  EXPECT_EQ(qo_axis_eq(no_unit.get(), no_unit2.get()), 1);
  EXPECT_EQ(qo_axis_eq(easting_north.get(), northing_north.get()), 0);
  EXPECT_EQ(qo_axis_eq(a.get(), nullptr), 0);
}

TEST(AxisClone, CopyIsDeep) {
  ObjPtr a(qo_axis_new("Geodetic longitude (Lon)", "east", 2, Degree()));
  qo_axis_set_meridian(a.get(), Degree(), 90.0);
  // Gives the axis an identity code, so that the copy can be checked for carrying identity as well
  // as the axis fields.
  qo_object_code_set(a.get(), 106, 106, 0, 1, "EPSG", "");
  ObjPtr copy(qo_object_clone(a.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Name(copy.get()), "Geodetic longitude");
  EXPECT_EQ(Abbrev(copy.get()), "Lon");
  EXPECT_EQ(Direction(copy.get()), "east");
  EXPECT_EQ(qo_axis_order(copy.get()), 2);
  EXPECT_EQ(qo_axis_code(copy.get()), 106);
  EXPECT_EQ(qo_axis_get_meridian_angle(copy.get()), 90.0);
  // Different pointers are required for both units, since each axis deletes its own.
  EXPECT_NE(qo_axis_get_meridian_unit(copy.get()), qo_axis_get_meridian_unit(a.get()));
  EXPECT_NE(qo_axis_unit(copy.get()), qo_axis_unit(a.get()));
  EXPECT_EQ(qo_axis_eq(copy.get(), a.get()), 1);
  // The original goes first, so that a unit shared with the copy would already be gone when it is
  // read below.
  a.reset();
  EXPECT_EQ(qo_angunit_p(qo_axis_unit(copy.get())), 1);
}

// A name of 79 characters without a blank before "(" is valid; its copy must not fail because
// "name (abbr)" would be one character longer.
TEST(AxisClone, LongNameWithAbbreviation) {
  // 74 letters and the 5 characters of "(lon)" make 79. Joined again with a blank, the same parts
  // would take 74 + 1 + 5 = 80, which the constructor refuses.
  std::string text(74, 'E');
  text.append("(lon)");
  ASSERT_EQ(text.size(), 79u);
  ObjPtr a(qo_axis_new(text.c_str(), "east", 0, nullptr));
  ASSERT_NE(a, nullptr);
  ObjPtr copy(qo_axis_clone(a.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Name(copy.get()), std::string(74, 'E'));
  EXPECT_EQ(Abbrev(copy.get()), "lon");
  // The name part may be empty as long as the abbreviation identifies the axis; the copy must keep
  // it empty.
  ObjPtr plain(qo_axis_new("(X)", "east", 0, nullptr));
  ASSERT_NE(plain, nullptr);
  ObjPtr plain_copy(qo_axis_clone(plain.get()));
  ASSERT_NE(plain_copy, nullptr);
  EXPECT_EQ(Name(plain_copy.get()), "");
  EXPECT_EQ(qo_axis_clone(nullptr), nullptr);
}

// ---- Order check ----

TEST(AxisCheckOrder, GeographicPairIsPlacedByOrder) {
  Axes ax;
  qo_struct_t *lat = qo_axis_new("Lat", "north", 2, Degree());
  qo_struct_t *lon = qo_axis_new("Lon", "east", 1, Degree());
  ax.a[0] = lat;
  ax.a[1] = lon;
  // The check does more than report: it moves the pointers. Latitude with order 2 leaves slot 0
  // for slot 1, and longitude with order 1 takes its place.
  EXPECT_EQ(qo_axis_check_order(QO_AXIS_KIND_GEOGRAPHIC, ax.a, 2), 0);
  EXPECT_EQ(ax.a[0], lon);
  EXPECT_EQ(ax.a[1], lat);
}

TEST(AxisCheckOrder, OrdersZeroAreNumberedInPlace) {
  Axes ax;
  ax.a[0] = qo_axis_new("Lat", "north", 0, Degree());
  ax.a[1] = qo_axis_new("Lon", "east", 0, Degree());
  qo_struct_t *first = ax.a[0];
  // With no orders given, the present positions count: the axes stay where they are and receive
  // the orders 1 and 2.
  EXPECT_EQ(qo_axis_check_order(QO_AXIS_KIND_GEOGRAPHIC, ax.a, 2), 0);
  EXPECT_EQ(ax.a[0], first);
  EXPECT_EQ(qo_axis_order(ax.a[0]), 1);
  EXPECT_EQ(qo_axis_order(ax.a[1]), 2);
}

TEST(AxisCheckOrder, MixedOrdersFillTheFreePositions) {
  Axes ax;
  qo_struct_t *h = qo_axis_new("Ellipsoidal height (h)", "up", 0, Meter());
  qo_struct_t *lat = qo_axis_new("Lat", "north", 1, Degree());
  qo_struct_t *lon = qo_axis_new("Lon", "east", 0, Degree());
  ax.a[0] = h;
  ax.a[1] = lat;
  ax.a[2] = lon;
  // Positions 2 and 3 are free: the height takes 2, the longitude 3, so the height is second.
  EXPECT_EQ(qo_axis_check_order(QO_AXIS_KIND_GEOGRAPHIC, ax.a, 3), QO_ERR_AXIS_TYPE);
  EXPECT_EQ(ax.a[0], lat);
  EXPECT_EQ(ax.a[1], h);
  EXPECT_EQ(ax.a[2], lon);
}

// For two axes the orders must be a permutation of 1 and 2. A repeated 1 gives 476, the values 3
// and -1 lie outside the range and give 482, and 2 with 1 is accepted.
TEST(AxisCheckOrder, RefusedOrders) {
  struct Case {
    int32_t lat_order;
    int32_t lon_order;
    int32_t expected;
  } cases[] = {{1, 1, 476}, {1, 3, 482}, {-1, 2, 482}, {2, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    Axes ax;
    ax.a[0] = qo_axis_new("Lat", "north", c.lat_order, Degree());
    ax.a[1] = qo_axis_new("Lon", "east", c.lon_order, Degree());
    EXPECT_EQ(qo_axis_check_order(QO_AXIS_KIND_GEOGRAPHIC, ax.a, 2), c.expected);
  }
}

// An absent array is accepted for kind 1 with two axes but not with three. The count is checked
// even without an array: 0 and 4 are dimension errors.
TEST(AxisCheckOrder, CountsAndMissingAxes) {
  EXPECT_EQ(qo_axis_check_order(0, nullptr, 3), 0);
  EXPECT_EQ(qo_axis_check_order(1, nullptr, 3), QO_ERR_AXIS_MISSING);
  EXPECT_EQ(qo_axis_check_order(1, nullptr, 2), 0);
  EXPECT_EQ(qo_axis_check_order(1, nullptr, 4), QO_ERR_AXIS_DIMENSION);
  EXPECT_EQ(qo_axis_check_order(1, nullptr, 0), QO_ERR_AXIS_DIMENSION);
  Axes none;
  // An array of null pointers is treated like an absent array.
  EXPECT_EQ(qo_axis_check_order(2, none.a, 2), 0);
  EXPECT_EQ(qo_axis_check_order(2, none.a, 3), QO_ERR_AXIS_MISSING);
  Axes some;
  some.a[0] = qo_axis_new("Lat", "north", 0, Degree());
  // All or nothing: one axis present out of two is an error, although none at all would be
  // accepted.
  EXPECT_EQ(qo_axis_check_order(1, some.a, 2), QO_ERR_AXIS_MISSING);
  // Something that is not an axis is no axis.
  Axes wrong;
  wrong.a[0] = qo_axis_new("Lat", "north", 0, Degree());
  wrong.a[1] = Degree();
  EXPECT_EQ(qo_axis_check_order(1, wrong.a, 2), QO_ERR_AXIS_MISSING);
}

TEST(AxisCheckOrder, ThreeAxes) {
  {
    Axes ax;  // an east-west axis in third place
    ax.a[0] = qo_axis_new("Lat", "north", 0, Degree());
    ax.a[1] = qo_axis_new("Lon", "east", 0, Degree());
    ax.a[2] = qo_axis_new("Easting", "east", 0, Meter());
    EXPECT_EQ(qo_axis_check_order(1, ax.a, 3), QO_ERR_AXIS_TYPE);
  }
  {
    Axes ax;  // height without unit in a geographic system
    ax.a[0] = qo_axis_new("Lon", "east", 0, Degree());
    ax.a[1] = qo_axis_new("Lat", "north", 0, Degree());
    ax.a[2] = qo_axis_new("Ellipsoidal height (h)", "up", 0, nullptr);
    EXPECT_EQ(qo_axis_check_order(1, ax.a, 3), QO_ERR_AXIS_MISSING);
    // Other kinds need no units.
    EXPECT_EQ(qo_axis_check_order(0, ax.a, 3), 0);
    qo_axis_unit_set(ax.a[2], Meter());
    EXPECT_EQ(qo_axis_check_order(1, ax.a, 3), 0);
    // The height must be linear; an angular unit is a mismatch, which is a different error from a
    // missing unit.
    qo_axis_unit_set(ax.a[2], Degree());
    EXPECT_EQ(qo_axis_check_order(1, ax.a, 3), QO_ERR_AXIS_MISMATCHED_UNITS);
  }
}

// A pair needs one east-west and one north-south axis, in either sequence. Easting with Westing
// repeats a coordinate type and gives 476; a vertical axis gives 485. Only coordinate types
// matter, so two axes that both point north can still form a valid pair.
TEST(AxisCheckOrder, HorizontalPairs) {
  struct Case {
    const char *n1;
    const char *d1;
    const char *n2;
    const char *d2;
    int32_t expected;
  } cases[] = {
      {"Easting", "east", "Northing", "north", 0},
      {"Easting", "east", "Westing", "west", 476},
      {"Easting", "east", "Depth", "down", 485},
      {"Northing", "north", "Easting", "north", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    Axes ax;
    ax.a[0] = qo_axis_new(c.n1, c.d1, 0, nullptr);
    ax.a[1] = qo_axis_new(c.n2, c.d2, 0, nullptr);
    // A null second axis would give a different error and hide the one under test.
    ASSERT_NE(ax.a[1], nullptr);
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), c.expected);
  }
}

// Both units must be linear and equal, or both must be absent. The block walks one pair through
// these states: metre and foot, two metres, one unit missing, then none.
TEST(AxisCheckOrder, ProjectedUnits) {
  {
    Axes ax;
    ax.a[0] = qo_axis_new("Easting", "east", 0, Meter());
    ax.a[1] = qo_axis_new("Northing", "north", 0, Foot());
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), QO_ERR_AXIS_MISMATCHED_UNITS);
    qo_axis_unit_set(ax.a[1], Meter());
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), 0);
    qo_axis_unit_set(ax.a[1], nullptr);
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), QO_ERR_AXIS_MISSING);
    qo_axis_unit_set(ax.a[0], nullptr);
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), 0);
  }
  {
    Axes ax;  // angular units in a projected system
    ax.a[0] = qo_axis_new("Lon", "east", 0, Degree());
    ax.a[1] = qo_axis_new("Lat", "north", 0, Degree());
    EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), QO_ERR_AXIS_MISMATCHED_UNITS);
    // The same degree axes are valid for kind 1, so the refusal above is due to the kind and not
    // to the axes.
    EXPECT_EQ(qo_axis_check_order(1, ax.a, 2), 0);
  }
}

TEST(AxisCheckOrder, SingleVerticalAxis) {
  Axes ax;
  ax.a[0] = qo_axis_new("Gravity-related height (H)", "up", 3, Meter());
  EXPECT_EQ(qo_axis_check_order(8, ax.a, 1), 0);
  // A lone axis has no position to hold, so the given order 3 is reset to 0 and not refused.
  EXPECT_EQ(qo_axis_order(ax.a[0]), 0);
  qo_axis_unit_set(ax.a[0], Degree());
  EXPECT_EQ(qo_axis_check_order(8, ax.a, 1), QO_ERR_AXIS_MISMATCHED_UNITS);
  Axes lat;
  lat.a[0] = qo_axis_new("Lat", "north", 0, nullptr);
  EXPECT_EQ(qo_axis_check_order(8, lat.a, 1), QO_ERR_AXIS_TYPE);
}

// ---- Default axes ----

struct Expected {
  const char *name;
  const char *abbr;
  const char *direction;
  // Counts from 1 in systems of two or three axes; a single vertical axis has 0.
  int32_t order;
};

// Looks only at as many axes as are expected, so leftover slots need their own check. A failed
// assertion leaves this helper but not the calling test.
void ExpectAxes(qo_struct_t *const *axes, const std::vector<Expected> &want) {
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(axes[i], nullptr);
    EXPECT_EQ(Name(axes[i]), want[i].name);
    EXPECT_EQ(Abbrev(axes[i]), want[i].abbr);
    EXPECT_EQ(Direction(axes[i]), want[i].direction);
    EXPECT_EQ(qo_axis_order(axes[i]), want[i].order);
  }
}

TEST(AxisFill, ProjectedDefaultsEachOwnAUnitCopy) {
  // The foot stays with the test. The axes must hold copies, distinct from it and from each other,
  // or the same unit would be deleted more than once.
  ObjPtr foot(Foot());
  Axes ax;
  ASSERT_EQ(qo_axis_fill(ax.a, 2, 2, 0, foot.get(), nullptr), 1);
  ExpectAxes(ax.a, {{"Easting", "X", "east", 1}, {"Northing", "Y", "north", 2}});
  EXPECT_EQ(ax.a[2], nullptr);
  qo_struct_t *u0 = qo_axis_unit(ax.a[0]);
  qo_struct_t *u1 = qo_axis_unit(ax.a[1]);
  ASSERT_NE(u0, nullptr);
  EXPECT_NE(u0, foot.get());
  EXPECT_NE(u0, u1);
  EXPECT_EQ(qo_linunit_factor(u0), 0.3048);
  // Default axes must satisfy the module's own order check, so a change to one side has to be
  // matched in the other.
  EXPECT_EQ(qo_axis_check_order(2, ax.a, 2), 0);
}

TEST(AxisFill, ProjectedCodes) {
  ObjPtr metre(Meter());
  {
    Axes ax;
    // The code sets both the sequence and the directions: 22 puts north first and west second,
    // while 19 keeps east first and turns the second axis south.
    ASSERT_EQ(qo_axis_fill(ax.a, 2, 2, 22, metre.get(), nullptr), 1);
    ExpectAxes(ax.a, {{"Northing", "Y", "north", 1}, {"Westing", "X", "west", 2}});
  }
  {
    Axes ax;
    ASSERT_EQ(qo_axis_fill(ax.a, 2, 2, 19, metre.get(), nullptr), 1);
    ExpectAxes(ax.a, {{"Easting", "X", "east", 1}, {"Southing", "Y", "south", 2}});
  }
}

TEST(AxisFill, GeographicWithHeight) {
  ObjPtr deg(Degree());
  ObjPtr metre(Meter());
  Axes ax;
  // The fifth argument is the unit of the horizontal axes and the sixth that of the height.
  ASSERT_EQ(qo_axis_fill(ax.a, 1, 3, 0, deg.get(), metre.get()), 1);
  ExpectAxes(ax.a, {{"Longitude", "lon", "east", 1},
                    {"Latitude", "lat", "north", 2},
                    {"Ellipsoidal height", "h", "up", 3}});
  EXPECT_EQ(qo_angunit_p(qo_axis_unit(ax.a[0])), 1);
  EXPECT_EQ(qo_linunit_p(qo_axis_unit(ax.a[2])), 1);
  EXPECT_EQ(qo_axis_check_order(1, ax.a, 3), 0);

  Axes down;
  // 56 is 48 + 8. The 8 selects the same horizontal pair as code 24, south then west, and a code
  // above 48 adds a downward height.
  ASSERT_EQ(qo_axis_fill(down.a, 1, 3, 56, deg.get(), metre.get()), 1);
  ExpectAxes(down.a, {{"Latitude", "lat", "south", 1},
                      {"Longitude", "lon", "west", 2},
                      {"Ellipsoidal height", "h", "down", 3}});

  // A unit of the wrong kind is not copied: the axes have none.
  Axes no_unit;
  ASSERT_EQ(qo_axis_fill(no_unit.a, 1, 2, 0, metre.get(), nullptr), 1);
  EXPECT_EQ(qo_axis_unit(no_unit.a[0]), nullptr);
}

TEST(AxisFill, VerticalAndRefusals) {
  ObjPtr metre(Meter());
  Axes ax;
  // The unit comes from the sixth argument, as for an ellipsoidal height. Code 2 means down, and
  // code 0 chooses the default, up.
  ASSERT_EQ(qo_axis_fill(ax.a, 8, 1, 2, nullptr, metre.get()), 1);
  ExpectAxes(ax.a, {{"Gravity-related height", "H", "down", 0}});
  Axes up;
  ASSERT_EQ(qo_axis_fill(up.a, 8, 1, 0, nullptr, metre.get()), 1);
  ExpectAxes(up.a, {{"Gravity-related height", "H", "up", 0}});

  Axes refused;
  // Refused in turn are a wrong count for the kind, unknown kinds, an unknown code and a missing
  // array.
  EXPECT_EQ(qo_axis_fill(refused.a, 8, 2, 0, nullptr, metre.get()), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 1, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 1, 4, 0, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 0, 2, 0, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 3, 2, 0, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 2, 2, 99, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(nullptr, 2, 2, 0, nullptr, nullptr), 0);
  // Codes that do not suit the kind make no axes.
  EXPECT_EQ(qo_axis_fill(refused.a, 2, 2, 1, nullptr, nullptr), 0);
  EXPECT_EQ(qo_axis_fill(refused.a, 8, 1, 17, nullptr, nullptr), 0);
  // All refused calls share this array, so one check proves that none of them left a partly built
  // set behind.
  for (qo_struct_t *a : refused.a) EXPECT_EQ(a, nullptr);
}

// ---- Axis codes ----

TEST(AxisCodes, TableFollowsItsPattern) {
  int rows = 0;
  // The table ends with a row whose code is 0. Without that row this loop would run past the end.
  for (const qo_axis_code_entry *r = qo_axis_codes_tbl; r->code != 0; ++r, ++rows) {
    SCOPED_TRACE(r->abbr);
    // Unused directions are 0 and come last, so the last one in use gives the number of axes.
    const int32_t count = r->dir_types[2] != 0 ? 3 : r->dir_types[1] != 0 ? 2 : 1;
    EXPECT_EQ(qo_axis_dir_types_to_axis_code(r->dir_types, count), r->code);
    EXPECT_EQ(qo_axis_abbr_to_code(r->abbr), r->code);
    char buf[QO_AXIS_CODE_ABBR_SIZE];
    EXPECT_STREQ(qo_axis_code_to_abbr(r->code, buf), r->abbr);
    // Codes above 16 are built from a horizontal pair and a height direction. For 38, 38 % 16 = 6
    // leads to row 22, north and west; 38 lies above 32 but not above 48, so the third direction
    // is up.
    if (r->code > 16) {
      const int32_t k = r->code % 16;
      const qo_axis_code_entry *pair = qo_axis_find_by_code(16 + k);
      ASSERT_NE(pair, nullptr);
      EXPECT_EQ(r->dir_types[0], pair->dir_types[0]);
      EXPECT_EQ(r->dir_types[1], pair->dir_types[1]);
      EXPECT_EQ(r->dir_types[2], r->code > 48   ? QO_AXIS_DIR_DOWN
                                 : r->code > 32 ? QO_AXIS_DIR_UP
                                                : 0);
    }
  }
  EXPECT_EQ(rows, 26);
}

TEST(AxisCodes, Conversions) {
  char buf[QO_AXIS_CODE_ABBR_SIZE];
  // A number that is not in the table is written out in decimal, without any error.
  EXPECT_STREQ(qo_axis_code_to_abbr(99, buf), "99");
  EXPECT_STREQ(qo_axis_code_to_abbr(-7, buf), "-7");
  EXPECT_EQ(qo_axis_code_to_abbr(17, nullptr), nullptr);
  EXPECT_EQ(qo_axis_abbr_to_code("enu"), 33);
  // Digits are accepted in place of an abbreviation. The 20-digit number further down is too large
  // for a code and must give 0, not a wrapped value.
  EXPECT_EQ(qo_axis_abbr_to_code("17"), 17);
  EXPECT_EQ(qo_axis_abbr_to_code("XYZ"), 0);
  EXPECT_EQ(qo_axis_abbr_to_code(""), 0);
  EXPECT_EQ(qo_axis_abbr_to_code(nullptr), 0);
  EXPECT_EQ(qo_axis_abbr_to_code("99999999999999999999"), 0);
  EXPECT_EQ(qo_axis_find_by_code(0), nullptr);
  EXPECT_EQ(qo_axis_find_by_code(3), nullptr);
  const int32_t ne[] = {QO_AXIS_DIR_NORTH, QO_AXIS_DIR_EAST};
  EXPECT_EQ(qo_axis_dir_types_to_axis_code(ne, 2), 21);
  // North alone has no code. Counts of 0 and 4 are out of range, and 4 must be refused before the
  // array is read, as it has only two entries.
  EXPECT_EQ(qo_axis_dir_types_to_axis_code(ne, 1), 0);
  EXPECT_EQ(qo_axis_dir_types_to_axis_code(ne, 0), 0);
  EXPECT_EQ(qo_axis_dir_types_to_axis_code(ne, 4), 0);
}

TEST(AxisCodes, DetermineFromAxes) {
  Axes ax;
  ax.a[0] = qo_axis_new("Lat", "north", 0, nullptr);
  ax.a[1] = qo_axis_new("Lon", "west", 0, nullptr);
  ax.a[2] = qo_axis_new("h", "up", 0, nullptr);
  // With the height the code is 38; the same array read with a count of 2 gives 22, lower by 16.
  // The missing units play no part.
  EXPECT_EQ(qo_axis_determine_axis_code(ax.a, 3), 38);
  EXPECT_EQ(qo_axis_determine_axis_code(ax.a, 2), 22);
  EXPECT_EQ(qo_axis_determine_axis_code(nullptr, 2), 0);
  Axes empty;
  EXPECT_EQ(qo_axis_determine_axis_code(empty.a, 2), 0);
  Axes one;
  one.a[0] = qo_axis_new("Depth", "down", 0, nullptr);
  // A downward axis gives 2, the same code that makes qo_axis_fill build a downward height.
  EXPECT_EQ(qo_axis_determine_axis_code(one.a, 1), 2);
}

TEST(AxisTables, CoordinateAndDirectionRows) {
  // Counting up to the zero row pins the table size, and the indexes below pin the sequence of
  // rows, so inserting or moving a row needs a change here too.
  int n = 0;
  while (qo_axis_coord_type_tbl[n].coord_type != 0) ++n;
  EXPECT_EQ(n, 11);
  EXPECT_STREQ(qo_axis_coord_type_tbl[0].name, "longitude");
  EXPECT_STREQ(qo_axis_coord_type_tbl[9].name, "gravity-related height");
  EXPECT_EQ(qo_axis_coord_type_tbl[9].unit_mask, QO_TYPE_LINUNIT);
  n = 0;
  while (qo_axis_dir_type_tbl[n].dir_type != 0) ++n;
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(qo_axis_dir_type_tbl[5].name, "down");
}

}  // namespace

}  // namespace axis_test

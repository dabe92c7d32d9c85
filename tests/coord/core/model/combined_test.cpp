// Tests of combined horizontal and vertical systems, adjusted systems and array objects:
// construction with its refusals, ownership, equality rules, copies, the array's values and the
// planar methods' default coefficients.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/coord/core/no_memory.h"
#include "tests/coord/core/model/sample_systems.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_object_ptr.h"

namespace combined_test {

namespace {

using ObjPtr = qo_family::ObjectPtr;

// Radians in one degree, pi/180, passed as the conversion factor of the angular unit.
constexpr double kDegree = 0.017453292519943295;
// The eight values compared in NamesCountsAndValues begin with these same six, so only the count
// can tell the two arrays apart.
constexpr double kAffine[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};

// Each call builds a new system that the caller owns. It has to go to a constructor that adopts it
// or into an ObjPtr, otherwise it leaks.
qo_struct_t *Gcs(const char *name = "GCS_WGS_1984") {
  return sample_systems::Wgs84Gcs(name);
}

// The same ownership as Gcs(). It gives the projected kind, for tests that must show both kinds
// are accepted as the horizontal part.
qo_struct_t *Pcs(const char *name = "World_Mercator") {
  return sample_systems::WorldMercator(name);
}

// The vertical datum is created inside the call and belongs to the system from then on, so one
// delete of the result is enough. Only the name varies between tests, which makes it the one
// difference that equality can see.
qo_struct_t *Vcs(const char *name = "NAVD88 height") {
  return qo_vertcs_new(name, qo_vdatum_new("NAVD88"), nullptr, nullptr);
}

// The constructor copies kAffine, so each call has values of its own and a test may overwrite them
// without touching the constant.
qo_struct_t *Coefficients(const char *name = "Coefficients") {
  return qo_array_new(name, 6, kAffine);
}

// The library writes into a buffer that the caller supplies and that must hold QO_HEADER_NAME_SIZE
// characters. Returning a std::string copies the text before that local buffer goes away.
std::string Name(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

// ---- Combined system ----

TEST(HvcoordsysNew, PartsAreAdopted) {
  // The parts are kept as raw pointers so that the getters can be compared by address, which shows
  // that the constructor stored these very objects and not copies. Once it succeeds they belong to
  // hv and must not be deleted here.
  qo_struct_t *h = Gcs();
  qo_struct_t *v = Vcs();
  qo_struct_t *md = qo_metadata_new("Area", nullptr, 0, 0.0);
  qo_struct_t *remark = qo_remark_new("note");
  qo_errext err;
  ObjPtr hv(qo_hvcoordsys_ext_new_errext("WGS 84 + NAVD88 height", h, v, md, remark, &err));
  ASSERT_NE(hv, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_hvcoordsys_p(hv.get()), 1);
  EXPECT_EQ(qo_hvcoordsys_type(hv.get()), QO_TYPE_HVCOORDSYS);
  EXPECT_EQ(Name(hv.get()), "WGS 84 + NAVD88 height");
  EXPECT_EQ(qo_hvcoordsys_coordsys(hv.get()), h);
  EXPECT_EQ(qo_hvcoordsys_vertcs(hv.get()), v);
  EXPECT_EQ(qo_hvcoordsys_metadata(hv.get()), md);
  EXPECT_EQ(qo_hvcoordsys_remark(hv.get()), remark);

  // Replacing the metadata passes next to the system as well. The old md is not touched after this
  // point, because the system owned it.
  qo_struct_t *next = qo_metadata_new("Other", nullptr, 0, 0.0);
  qo_hvcoordsys_metadata_set(hv.get(), next);
  EXPECT_EQ(qo_hvcoordsys_metadata(hv.get()), next);
  // Setting the part that is already in place must keep it alive. A setter that freed the old part
  // without comparing pointers would leave a dangling one, and the kind check on the next line
  // would then read freed memory.
  qo_hvcoordsys_metadata_set(hv.get(), next);
  EXPECT_EQ(qo_metadata_p(qo_hvcoordsys_metadata(hv.get())), 1);

  // The same constructor family takes a projected system as its horizontal half, and this shorter
  // form leaves the metadata null.
  ObjPtr projected(qo_hvcoordsys_new_extended("Mercator + height", Pcs(), Vcs()));
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(qo_projcs_p(qo_hvcoordsys_coordsys(projected.get())), 1);
  EXPECT_EQ(qo_hvcoordsys_metadata(projected.get()), nullptr);
}

// One null half is accepted on either side. Only the case of both being null, the first one in
// Refusals, is an error.
TEST(HvcoordsysNew, EitherHalfMayBeMissing) {
  qo_struct_t *v = Vcs();
  // This form takes no name, and the object then reads back an empty one instead of failing.
  ObjPtr vertical_only(qo_hvcoordsys_new(nullptr, v));
  ASSERT_NE(vertical_only, nullptr);
  EXPECT_EQ(Name(vertical_only.get()), "");
  EXPECT_EQ(qo_hvcoordsys_coordsys(vertical_only.get()), nullptr);
  EXPECT_EQ(qo_hvcoordsys_vertcs(vertical_only.get()), v);

  // The new system is passed without keeping a pointer, since the combined system owns it once
  // construction succeeds.
  ObjPtr horizontal_only(qo_hvcoordsys_new(Gcs(), nullptr));
  ASSERT_NE(horizontal_only, nullptr);
  EXPECT_EQ(qo_hvcoordsys_vertcs(horizontal_only.get()), nullptr);
}

// Each refusal must return null, fill in the error record and leave the arguments alone. The same
// err is reused throughout, so every call has to overwrite what the one before left in it.
TEST(HvcoordsysNew, Refusals) {
  qo_errext err;
  EXPECT_EQ(qo_hvcoordsys_new_errext(nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_EQ(err.code, QO_ERR_COORDSYS_VERTCS_OBJECTS);
  // The short form reports the name of the fullest constructor, not its own, so callers see one
  // routine name for the whole family.
  EXPECT_STREQ(err.routine, "qo_hvcoordsys_ext_new_errext");
  // An empty name leaves the code's own text.
  EXPECT_STREQ(err.text, "Null or invalid coordsys and vertcs object arguments");

  // A geocentric system is not a coordinate system in the horizontal sense.
  ObjPtr geocentric(qo_geoxyzcs_new("ITRF2008", Gcs(), qo_linunit_new("Meter", 1.0)));
  // The parts that will be refused sit in ObjPtr owners, which free them at the end of the test.
  // If a failing constructor deleted one of them, it would be freed twice.
  ObjPtr v(Vcs());
  EXPECT_EQ(qo_hvcoordsys_new_extended_errext("X", geocentric.get(), v.get(), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_COORDSYS_VERTCS_OBJECTS);
  EXPECT_STREQ(err.text, "X");
  // Halves given the wrong way round.
  ObjPtr h(Gcs());
  // Both arguments are real objects here, but each is of the wrong kind for its place, so testing
  // for null alone would not catch it.
  EXPECT_EQ(qo_hvcoordsys_new_errext(v.get(), h.get(), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_COORDSYS_VERTCS_OBJECTS);
  // The horizontal half may be null, yet the vertical one is still checked. A wrong object there
  // is refused and not treated as absent.
  EXPECT_EQ(qo_hvcoordsys_new_errext(nullptr, h.get(), &err), nullptr);
  EXPECT_EQ(err.code, QO_ERR_COORDSYS_VERTCS_OBJECTS);
  // Refused parts stay the caller's.
  EXPECT_EQ(qo_geoxyzcs_p(geocentric.get()), 1);
  EXPECT_EQ(qo_vertcs_p(v.get()), 1);
  EXPECT_EQ(qo_geogcs_p(h.get()), 1);

  // At 85 characters the name is over the limit, which gives a warning and not a refusal. The
  // object keeps the first 79 characters, while the error text carries all 85.
  const std::string name(85, 'c');
  ObjPtr long_named(qo_hvcoordsys_new_extended_errext(name.c_str(), Gcs(), nullptr, &err));
  ASSERT_NE(long_named, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(std::string(err.text), name);
  EXPECT_EQ(Name(long_named.get()), name.substr(0, 79));
}

// Each comparison starts from a, which has both halves, and changes one thing at a time. The
// result is an int that must be exactly 0 or 1.
TEST(HvcoordsysEq, PartsCountNamesDoNot) {
  ObjPtr a(qo_hvcoordsys_new_extended("A", Gcs(), Vcs()));
  // This one differs from a in its name and also has metadata and a remark that a lacks. None of
  // the three may affect equality.
  ObjPtr b(qo_hvcoordsys_ext_new("B", Gcs(), Vcs(), qo_metadata_new("Area", nullptr, 0, 0.0),
                                 qo_remark_new("note")));
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), b.get()), 1);
  // The general comparison must reach the same rule by way of the object's type, and the swapped
  // arguments check symmetry.
  EXPECT_EQ(qo_object_eq(b.get(), a.get()), 1);

  // A missing half matches only another missing half. The comparison with a runs in both
  // directions, so that a null is neither read through nor taken as a wildcard on either side.
  ObjPtr horizontal_only(qo_hvcoordsys_new(Gcs(), nullptr));
  ObjPtr horizontal_only2(qo_hvcoordsys_new(Gcs(), nullptr));
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), horizontal_only.get()), 0);
  EXPECT_EQ(qo_hvcoordsys_eq(horizontal_only.get(), a.get()), 0);
  EXPECT_EQ(qo_hvcoordsys_eq(horizontal_only.get(), horizontal_only2.get()), 1);

  ObjPtr vertical_only(qo_hvcoordsys_new(nullptr, Vcs()));
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), vertical_only.get()), 0);
  // Each of these has exactly one half, but on opposite sides, so no pair of parts can match.
  EXPECT_EQ(qo_hvcoordsys_eq(vertical_only.get(), horizontal_only.get()), 0);

  // The vertical systems differ by name alone, and that is enough to make the combined systems
  // unequal.
  ObjPtr other_vertical(qo_hvcoordsys_new(Gcs(), Vcs("NGVD29 height")));
  ObjPtr projected(qo_hvcoordsys_new(Pcs(), Vcs()));
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), other_vertical.get()), 0);
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), projected.get()), 0);
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), nullptr), 0);
  // The second argument is a valid object of another type, so the comparison has to check the kind
  // before it looks at any parts.
  EXPECT_EQ(qo_hvcoordsys_eq(a.get(), qo_hvcoordsys_coordsys(a.get())), 0);
}

// The copy is checked in three ways: it is equal by value, its parts are at other addresses, and
// it is still usable after the original is gone.
TEST(HvcoordsysClone, DeepCopy) {
  ObjPtr hv(qo_hvcoordsys_ext_new("WGS 84 + height", Pcs(), Vcs(),
                                  qo_metadata_new("Area", nullptr, 0, 0.0), qo_remark_new("note")));
  // Equality does not look at names, so the name and the code are compared separately below. A
  // copy that lost them would still pass the equality check.
  qo_object_code_set(hv.get(), 9705, 9705, 0, 1, "EPSG", "");
  ObjPtr copy(qo_object_clone(hv.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_hvcoordsys_eq(hv.get(), copy.get()), 1);
  EXPECT_EQ(Name(copy.get()), "WGS 84 + height");
  EXPECT_EQ(qo_hvcoordsys_code(copy.get()), 9705);
  // Different addresses show that the parts were cloned too. If they were shared, deleting both
  // systems would free them twice.
  EXPECT_NE(qo_hvcoordsys_coordsys(copy.get()), qo_hvcoordsys_coordsys(hv.get()));
  EXPECT_NE(qo_hvcoordsys_vertcs(copy.get()), qo_hvcoordsys_vertcs(hv.get()));
  EXPECT_NE(qo_hvcoordsys_metadata(copy.get()), nullptr);
  EXPECT_NE(qo_hvcoordsys_remark(copy.get()), nullptr);
  EXPECT_NE(qo_hvcoordsys_remark(copy.get()), qo_hvcoordsys_remark(hv.get()));
  // release() gives up ownership first, so that the typed delete is the only one to run. Reading
  // the copy's projected system afterwards would touch freed memory if the part were shared.
  qo_hvcoordsys_del(hv.release());
  EXPECT_EQ(qo_projcs_p(qo_hvcoordsys_coordsys(copy.get())), 1);

  // Cloning has to carry a null half across as null, without taking it for a failed copy of that
  // part.
  ObjPtr one_half(qo_hvcoordsys_new(nullptr, Vcs()));
  ObjPtr one_copy(qo_hvcoordsys_clone(one_half.get()));
  ASSERT_NE(one_copy, nullptr);
  EXPECT_EQ(qo_hvcoordsys_coordsys(one_copy.get()), nullptr);
  EXPECT_EQ(qo_hvcoordsys_clone(nullptr), nullptr);
  // Deleting null does nothing, so callers need no check of their own.
  qo_hvcoordsys_del(nullptr);
}

// ---- Array ----

TEST(ArrayNew, ValuesAreCopied) {
  // The source array is not const because it is changed after construction, to show that the
  // object does not refer to it.
  double values[6] = {1.5, 2.0, -3.0, 0.0, 1.0, 4.25};
  qo_errext err;
  ObjPtr arr(qo_array_new_errext("Coefficients", 6, values, &err));
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_array_p(arr.get()), 1);
  EXPECT_EQ(qo_array_type(arr.get()), QO_TYPE_ARRAY);
  EXPECT_EQ(qo_array_num_values(arr.get()), 6);
  values[0] = 99.0;  // the array holds its own copy
  const double *own = qo_array_values_pointer(arr.get());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own[0], 1.5);
  EXPECT_EQ(own[5], 4.25);
  // Slots beyond the count hold zeros up to the fixed capacity, so reading the whole block gives
  // defined values.
  for (int k = 6; k < QO_ARRAY_MAX_VALUES; ++k) EXPECT_EQ(own[k], 0.0);

  double sixteen[QO_ARRAY_MAX_VALUES];
  // The values run from 1 up to the capacity, so the last slot differs from all the others. Index
  // 15 holds 16.0, which shows that a full array loses nothing at its end.
  for (int k = 0; k < QO_ARRAY_MAX_VALUES; ++k) sixteen[k] = k + 1;
  ObjPtr full(qo_array_new("Full", QO_ARRAY_MAX_VALUES, sixteen));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(qo_array_values_pointer(full.get())[15], 16.0);
  // One value is the smallest count accepted, and a null name is stored as an empty one.
  ObjPtr one(qo_array_new(nullptr, 1, sixteen));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Name(one.get()), "");
}

// Counts are tested on both sides of the valid range, 0 and 17, and also as a negative number.
// Valid values go with them, so the count is the only possible reason for the refusal.
TEST(ArrayNew, Refusals) {
  // There are seventeen elements because the largest count tried is 17. Even a constructor that
  // read before checking would stay inside this array.
  const double values[17] = {};
  // For a bad count, text is the message followed by the name and the number, and a null name
  // leaves its place blank, as in ": : -3". For missing values it is the name alone.
  struct Case {
    const char *name;
    int32_t count;
    const double *values;
    int32_t code;
    const char *text;
  } cases[] = {
      {"Coefficients", 17, values, QO_ERR_ARRAY_NUM_VALUES,
       "Invalid num_values argument for array: Coefficients: 17"},
      {"Coefficients", 0, values, QO_ERR_ARRAY_NUM_VALUES,
       "Invalid num_values argument for array: Coefficients: 0"},
      {nullptr, -3, values, QO_ERR_ARRAY_NUM_VALUES, "Invalid num_values argument for array: : -3"},
      {"Coefficients", 6, nullptr, QO_ERR_ARRAY_VALUES, "Coefficients"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(qo_array_new_errext(c.name, c.count, c.values, &err), nullptr);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, "qo_array_new_errext");
    EXPECT_STREQ(err.text, c.text);
  }
  qo_errext err;
  // Eighty characters is the shortest length that has to be cut, since 79 are kept.
  const std::string name(80, 'a');
  ObjPtr long_named(qo_array_new_errext(name.c_str(), 1, values, &err));
  ASSERT_NE(long_named, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(Name(long_named.get()), name.substr(0, 79));
}

// The copy out and the replacement in place are tested on one array, whose count stays at the six
// given when it was made.
TEST(ArrayValues, CopyAndSet) {
  ObjPtr arr(Coefficients());
  // The destination needs room for the full capacity and not just the array's count, because the
  // copy also writes the zeros after the last value.
  double dst[QO_ARRAY_MAX_VALUES];
  // The fill value occurs in neither the array nor its padding, so a slot that the copy skipped
  // would still show -7.
  for (double &d : dst) d = -7.0;
  qo_array_values_copy(arr.get(), dst);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dst[k], kAffine[k]);
  for (int k = 6; k < QO_ARRAY_MAX_VALUES; ++k) EXPECT_EQ(dst[k], 0.0);

  // A count of 5 does not match the array's 6, so the call returns 0. The first value is still 1.0
  // and not 9, so no part of the new data was written before the refusal.
  const double five[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(qo_array_values_set(arr.get(), 5, five), 0);
  EXPECT_EQ(qo_array_values_pointer(arr.get())[0], 1.0);
  EXPECT_EQ(qo_array_values_set(arr.get(), 6, nullptr), 0);
  const double six[6] = {2, 0.5, 10, -0.5, 2, 20};
  EXPECT_EQ(qo_array_values_set(arr.get(), 6, six), 1);
  qo_array_values_copy(arr.get(), dst);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dst[k], six[k]);

  // Anything but an array: nothing is written.
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  // The buffer is filled again because the last copy left real values in it. Otherwise an
  // untouched buffer could not be told from a written one.
  for (double &d : dst) d = -7.0;
  qo_array_values_copy(unit.get(), dst);
  EXPECT_EQ(dst[0], -7.0);
  // A null destination must simply be ignored.
  qo_array_values_copy(arr.get(), nullptr);
  EXPECT_EQ(qo_array_values_set(unit.get(), 6, six), 0);
  // On an object of another kind the getters answer 0 and null, so callers can ask without
  // checking the type first.
  EXPECT_EQ(qo_array_num_values(unit.get()), 0);
  EXPECT_EQ(qo_array_values_pointer(unit.get()), nullptr);
}

// The setter checks the kind of its object. On a unit it returns 0 and the unit keeps its name.
TEST(ArrayValues, NameSet) {
  ObjPtr arr(Coefficients());
  EXPECT_EQ(qo_array_name_set(arr.get(), "Affine coefficients"), 1);
  EXPECT_EQ(Name(arr.get()), "Affine coefficients");
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  EXPECT_EQ(qo_array_name_set(unit.get(), "X"), 0);
  EXPECT_EQ(Name(unit.get()), "Meter");
}

// Values match within a small tolerance, while names and counts are decided separately. Each array
// differs from the first in one respect, except b, which combines two harmless differences.
TEST(ArrayEq, NamesCountsAndValues) {
  const double one[1] = {1.0};
  // This is about 8.9e-16 above 1 and must count as equal. The next one is about 9.1e-13 above 1
  // and must not, so the accepted difference lies between the two.
  const double near_one[1] = {1.0 + std::ldexp(1.0, -50)};
  const double apart[1] = {1.0 + std::ldexp(1.0, -40)};
  ObjPtr a(qo_array_new("C", 1, one));
  // The name differs only in case, which equality ignores, and the value differs by less than the
  // tolerance.
  ObjPtr b(qo_array_new("c", 1, near_one));
  ObjPtr far(qo_array_new("C", 1, apart));
  ObjPtr renamed(qo_array_new("D", 1, one));
  EXPECT_EQ(qo_array_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_object_eq(b.get(), a.get()), 1);
  EXPECT_EQ(qo_array_eq(a.get(), far.get()), 0);
  EXPECT_EQ(qo_array_eq(a.get(), renamed.get()), 0);

  // Different counts never match, even when the shared values agree.
  const double eight[8] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  ObjPtr six(qo_array_new("C", 6, kAffine));
  ObjPtr eight_values(qo_array_new("C", 8, eight));
  EXPECT_EQ(qo_array_eq(six.get(), eight_values.get()), 0);
  EXPECT_EQ(qo_array_eq(six.get(), nullptr), 0);
}

// The code is set by hand and then read from the copy, because array equality covers only the
// name, the count and the values.
TEST(ArrayClone, CopyKeepsIdentity) {
  ObjPtr arr(Coefficients());
  qo_object_code_set(arr.get(), 7, 7, 0, 1, "ESRI", "");
  ObjPtr copy(qo_object_clone(arr.get()));
  ASSERT_NE(copy, nullptr);
  // The values must have storage of their own, otherwise setting them in the copy would change the
  // original as well.
  EXPECT_NE(qo_array_values_pointer(copy.get()), qo_array_values_pointer(arr.get()));
  EXPECT_EQ(qo_array_eq(arr.get(), copy.get()), 1);
  EXPECT_EQ(qo_array_code(copy.get()), 7);
  EXPECT_EQ(qo_array_clone(nullptr), nullptr);
  qo_array_del(nullptr);
}

// The defaults are made in two ways, through the method list and through the array function, and
// the results must agree.
TEST(ArrayDefaults, PlanarMethodCoefficients) {
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  // A unit and a null both give null, so the function checks the kind of its argument before using
  // it.
  EXPECT_EQ(qo_array_htmethod_default(unit.get()), nullptr);
  EXPECT_EQ(qo_array_htmethod_default(nullptr), nullptr);
  // Each planar method's defaults are what its record makes: six affine or eight projective
  // coefficients named "Coefficients" once the method provides them.
  const struct {
    const char *method;
    int32_t count;
  } methods[] = {{"Affine_Parametric", 6}, {"2D_Projective_Parametric", 8}};
  for (const auto &m : methods) {
    SCOPED_TRACE(m.method);
    ObjPtr htmethod(qo_htmethod_new(m.method));
    ASSERT_NE(htmethod, nullptr);
    ObjPtr expected(qo_htmethlist_array(htmethod.get()));
    ObjPtr made(qo_array_htmethod_default(htmethod.get()));
    // The two sources must agree on whether defaults exist at all. When both give null there is
    // nothing more to compare, and the block below is skipped.
    EXPECT_EQ(made == nullptr, expected == nullptr);
    if (made != nullptr) {
      EXPECT_EQ(qo_array_eq(made.get(), expected.get()), 1);
      EXPECT_EQ(qo_array_num_values(made.get()), m.count);
      EXPECT_EQ(Name(made.get()), "Coefficients");
    }
  }
}

// ---- Adjusted system ----

TEST(AdjhcsNew, PartsAreAdopted) {
  // As in the combined system, the raw pointers are kept only for comparing addresses. After
  // construction adj owns all four parts.
  qo_struct_t *cs = Pcs();
  qo_struct_t *method = qo_htmethod_new("Affine_Parametric");
  qo_struct_t *arr = Coefficients();
  qo_struct_t *unit = qo_linunit_new("Meter", 1.0);
  qo_errext err;
  ObjPtr adj(qo_adjhcs_new_errext("Adjusted Mercator", cs, method, arr, unit, &err));
  ASSERT_NE(adj, nullptr);
  EXPECT_EQ(err.severity, QO_SEV_NONE);
  EXPECT_EQ(qo_adjhcs_p(adj.get()), 1);
  EXPECT_EQ(qo_adjhcs_type(adj.get()), QO_TYPE_ADJHCS);
  EXPECT_EQ(qo_adjhcs_coordsys(adj.get()), cs);
  EXPECT_EQ(qo_adjhcs_htmethod(adj.get()), method);
  EXPECT_EQ(qo_adjhcs_array(adj.get()), arr);
  EXPECT_EQ(qo_adjhcs_unit(adj.get()), unit);
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_adjhcs_name(adj.get(), buf), "Adjusted Mercator");

  // Angular and scale units serve too.
  ObjPtr angular(qo_adjhcs_new("A", Gcs(), qo_htmethod_new("Affine_Parametric"), Coefficients(),
                               qo_angunit_new("Degree", kDegree)));
  EXPECT_NE(angular, nullptr);
  ObjPtr scale(qo_adjhcs_new("S", Gcs(), qo_htmethod_new("Affine_Parametric"), Coefficients(),
                             qo_scaleunit_new("Unity", 1.0)));
  EXPECT_NE(scale, nullptr);
  // The unit is still alive here because adj holds it. It serves as an object of the wrong kind,
  // for which the getter answers null.
  EXPECT_EQ(qo_adjhcs_coordsys(unit), nullptr);
}

// Each row spoils one or two arguments and names the code expected, which fixes the order of the
// checks where more than one fails.
TEST(AdjhcsNew, FirstFailingTestReports) {
  // The same parts serve every row, so they must survive each refusal. A constructor that took one
  // on failure would break the rows after it, and the owner would free the part a second time.
  ObjPtr cs(Pcs());
  ObjPtr method(qo_htmethod_new("Affine_Parametric"));
  ObjPtr arr(Coefficients());
  ObjPtr unit(qo_linunit_new("Meter", 1.0));
  // Linear, angular and scale units are accepted, so an area unit is needed to show that not every
  // kind of unit will do.
  ObjPtr area(qo_areaunit_new("Square_Meter", 1.0));
  ObjPtr geocentric(qo_geoxyzcs_new("ITRF2008", Gcs(), qo_linunit_new("Meter", 1.0)));
  ObjPtr vertical(Vcs());
  // The field what is only a label for the failure trace. The error text is the same in each row,
  // since it is the name passed to the constructor.
  struct Case {
    const char *what;
    qo_struct_t *cs;
    qo_struct_t *method;
    qo_struct_t *array;
    qo_struct_t *unit;
    int32_t code;
  } cases[] = {
      {"no system", nullptr, method.get(), arr.get(), unit.get(), QO_ERR_COORDSYS_OBJECT},
      {"geocentric", geocentric.get(), method.get(), arr.get(), unit.get(), QO_ERR_COORDSYS_OBJECT},
      {"vertical", vertical.get(), method.get(), arr.get(), unit.get(), QO_ERR_COORDSYS_OBJECT},
      // The array is tested before the method.
      {"no array or method", cs.get(), nullptr, nullptr, unit.get(), QO_ERR_ARRAY_OBJECT},
      {"unit as array", cs.get(), method.get(), unit.get(), unit.get(), QO_ERR_ARRAY_OBJECT},
      {"no method", cs.get(), nullptr, arr.get(), unit.get(), QO_ERR_HTMETHOD_OBJECT},
      {"array as method", cs.get(), arr.get(), arr.get(), unit.get(), QO_ERR_HTMETHOD_OBJECT},
      {"no unit", cs.get(), method.get(), arr.get(), nullptr, QO_ERR_UNIT_OBJECT},
      {"area unit", cs.get(), method.get(), arr.get(), area.get(), QO_ERR_UNIT_OBJECT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    qo_errext err;
    EXPECT_EQ(qo_adjhcs_new_errext("Adjusted", c.cs, c.method, c.array, c.unit, &err), nullptr);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
    EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, "qo_adjhcs_new_errext");
    EXPECT_STREQ(err.text, "Adjusted");
  }
  // The shared parts are still valid after all the refusals above.
  EXPECT_EQ(qo_projcs_p(cs.get()), 1);
  EXPECT_EQ(qo_array_p(arr.get()), 1);
  EXPECT_EQ(qo_htmethod_p(method.get()), 1);

  // An overlong name is only a warning, so the object is made and adopts its parts. That is why
  // they can be created inside the call, unlike those in the table.
  const std::string name(81, 'n');
  qo_errext err;
  ObjPtr long_named(qo_adjhcs_new_errext(name.c_str(), Gcs(), qo_htmethod_new("Affine_Parametric"),
                                         Coefficients(), qo_linunit_new("Meter", 1.0), &err));
  ASSERT_NE(long_named, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(Name(long_named.get()), name.substr(0, 79));
}

// Builds a whole adjusted system in which a test can change one part and leave the others at their
// defaults. The count is fixed at six, so coefficients must point to at least six values.
qo_struct_t *Adjusted(const char *name, const double *coefficients = kAffine,
                      const char *method = "Affine_Parametric", const char *unit = "Meter",
                      double factor = 1.0) {
  return qo_adjhcs_new(name, Pcs(), qo_htmethod_new(method),
                       qo_array_new("Coefficients", 6, coefficients), qo_linunit_new(unit, factor));
}

// Unlike the combined system, the name counts here, though its case does not. Each variant changes
// one part against a.
TEST(AdjhcsEq, EveryPartAndTheNameCount) {
  // Only index 2 differs from kAffine, 100 instead of 0, so the comparison has to go through the
  // values and not stop at the first.
  const double shifted[6] = {1.0, 0.0, 100.0, 0.0, 1.0, 0.0};
  ObjPtr a(Adjusted("Adjusted"));
  ObjPtr same(Adjusted("adjusted"));
  EXPECT_EQ(qo_adjhcs_eq(a.get(), same.get()), 1);
  EXPECT_EQ(qo_object_eq(same.get(), a.get()), 1);
  ObjPtr renamed(Adjusted("Other"));
  ObjPtr other_values(Adjusted("Adjusted", shifted));
  ObjPtr other_method(Adjusted("Adjusted", kAffine, "2D_Projective_Parametric"));
  ObjPtr other_unit(Adjusted("Adjusted", kAffine, "Affine_Parametric", "Foot", 0.3048));
  ObjPtr other_system(qo_adjhcs_new("Adjusted", Gcs(), qo_htmethod_new("Affine_Parametric"),
                                    Coefficients(), qo_linunit_new("Meter", 1.0)));
  // The name is streamed into the message so that a failure shows which object was compared. It is
  // evaluated only when the check fails.
  for (qo_struct_t *o : {renamed.get(), other_values.get(), other_method.get(), other_unit.get(),
                         other_system.get()}) {
    EXPECT_EQ(qo_adjhcs_eq(a.get(), o), 0) << Name(o);
  }
  EXPECT_EQ(qo_adjhcs_eq(a.get(), nullptr), 0);
}

// All four parts must be copied and not shared, so each address is compared on its own.
TEST(AdjhcsClone, DeepCopy) {
  ObjPtr adj(Adjusted("Adjusted"));
  qo_object_code_set(adj.get(), 12, 12, 0, 1, "ESRI", "");
  ObjPtr copy(qo_object_clone(adj.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_adjhcs_eq(adj.get(), copy.get()), 1);
  EXPECT_EQ(qo_object_code(copy.get()), 12);
  EXPECT_NE(qo_adjhcs_coordsys(copy.get()), qo_adjhcs_coordsys(adj.get()));
  EXPECT_NE(qo_adjhcs_htmethod(copy.get()), qo_adjhcs_htmethod(adj.get()));
  EXPECT_NE(qo_adjhcs_array(copy.get()), qo_adjhcs_array(adj.get()));
  EXPECT_NE(qo_adjhcs_unit(copy.get()), qo_adjhcs_unit(adj.get()));
  // The original goes first, without its ObjPtr deleting it again. The count read next then comes
  // from the copy's own array.
  qo_adjhcs_del(adj.release());
  EXPECT_EQ(qo_array_num_values(qo_adjhcs_array(copy.get())), 6);
  EXPECT_EQ(qo_adjhcs_clone(nullptr), nullptr);
  qo_adjhcs_del(nullptr);
}

// ---- Running out of memory ----
using namespace no_memory;

// Exits 0 when every check holds, else the number of the first failed check.
void out_of_memory_checks() {
  install();
  qo_struct_t *h = Gcs();
  require_fresh();
  Checks expect;
  qo_struct_t *v = Vcs();
  qo_struct_t *method = qo_htmethod_new("Affine_Parametric");
  qo_struct_t *arr = Coefficients();
  qo_struct_t *unit = qo_linunit_new("Meter", 1.0);

  qo_errext err;
  // The switch is on only around calls that are expected to fail, and it must be off again before
  // anything else is built.
  g_fail_allocations = true;
  expect(qo_hvcoordsys_new_extended_errext("Compound", h, v, &err) == nullptr);
  expect(err.code == 1 && err.severity == 4 && err.category == 1);
  expect(std::string(err.routine) == "qo_hvcoordsys_ext_new_errext");
  expect(std::string(err.text) == "Compound");
  // The system h is passed again after the first refusal, which is valid only because a failed
  // constructor leaves its arguments with the caller.
  expect(qo_adjhcs_new_errext("Adjusted", h, method, arr, unit, &err) == nullptr);
  expect(err.code == 1 && std::string(err.routine) == "qo_adjhcs_new_errext");
  expect(std::string(err.text) == "Adjusted");
  expect(qo_array_new_errext("Coefficients", 6, kAffine, &err) == nullptr);
  expect(err.code == 1 && std::string(err.routine) == "qo_array_new_errext");
  expect(std::string(err.text) == "Coefficients");
  g_fail_allocations = false;
  // Nothing given was taken.
  expect(qo_geogcs_p(h) && qo_vertcs_p(v) && qo_htmethod_p(method) && qo_array_p(arr) &&
         qo_linunit_p(unit));

  // With allocation restored, the parts that were refused before are accepted now, so the failures
  // left them usable.
  qo_struct_t *hv = qo_hvcoordsys_new(h, v);
  // A new geographic system is needed because hv has just adopted h. Giving h to both would free
  // it twice.
  qo_struct_t *adj = qo_adjhcs_new("Adjusted", Gcs(), method, arr, unit);
  expect(hv != nullptr && adj != nullptr);
  g_fail_allocations = true;
  expect(qo_hvcoordsys_clone(hv) == nullptr);
  expect(qo_adjhcs_clone(adj) == nullptr);
  // The array now belongs to adj, so this copy has to be tried before adj is deleted.
  expect(qo_array_clone(arr) == nullptr);
  g_fail_allocations = false;
  // These two deletes free every part built above, since each has been adopted by one of the
  // systems.
  qo_hvcoordsys_del(hv);
  qo_adjhcs_del(adj);
  // _exit ends the child at once, without exit handlers or static destructors, so nothing that
  // runs at shutdown can change the status.
  _exit(0);
}

TEST(CombinedNoMemory, RefusedConstructionAndCopies) {
  // In this style the child starts the test binary again and runs only this test, instead of going
  // on from a fork of the current state. Earlier tests therefore leave nothing behind in its
  // memory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The predicate receives the child's exit status and decides whether the test passes.
  EXPECT_EXIT(out_of_memory_checks(), passed_or_not_fresh, "");
}

}  // namespace

}  // namespace combined_test

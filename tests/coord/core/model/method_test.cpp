// Transformation method objects: made from a name (through synonyms for the geographic and
// vertical kinds), copied from the list again, compared by code with the two equivalent pairs,
// flags and functions from the row of the code, and the services for the transformations.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_parmlist.h"

namespace method_test {

namespace {

// Owns a method object for the length of a test.
struct Obj {
  // Takes over ownership of the pointer, so a test must not delete it as well. Null is accepted,
  // which lets a test wrap the result first and assert on it afterwards.
  explicit Obj(qo_struct_t *o) : p(o) {}
  // The generic delete finds the kind of the object itself, so one holder serves geographic,
  // vertical and planar methods. It also runs when an ASSERT leaves the test early.
  ~Obj() { qo_object_del(p); }
  // Two holders with the same pointer would delete the object twice, so copying is ruled out.
  Obj(const Obj &) = delete;
  Obj &operator=(const Obj &) = delete;
  qo_struct_t *p;
};

// The name is written into a local buffer, so it is returned as a std::string; a pointer to the
// buffer would dangle once the function ends.
std::string name_of(const qo_struct_t *m) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(m, buf);
}

TEST(MethodNew, FromTheRowOfAName) {
  qo_errext err;
  Obj m(qo_method_new_errext("Coordinate_Frame", &err));
  ASSERT_NE(m.p, nullptr);
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(qo_method_p(m.p), 1);
  EXPECT_EQ(qo_method_type(m.p), QO_TYPE_METHOD);
  EXPECT_EQ(name_of(m.p), "Coordinate_Frame");
  EXPECT_EQ(qo_object_code_internal(m.p), 9607);
  EXPECT_EQ(qo_method_code(m.p), 9607);
  // An object made directly from a name has status 1. The list makers mark theirs differently, 2
  // by name and 4 by code, so the ways of making a method are not interchangeable.
  EXPECT_EQ(qo_method_status(m.p), 1);

  // Any spelling the comparison accepts makes the row's method under its canonical name.
  Obj v(qo_vtmethod_new("egm84 bl"));
  ASSERT_NE(v.p, nullptr);
  // Two steps meet here: the space and the small letters are matched loosely, and the synonym then
  // leads to the EGM84 row.
  EXPECT_EQ(name_of(v.p), "EGM84");
  EXPECT_EQ(qo_vtmethod_p(v.p), 1);
  // The kinds are distinct types, so a vertical method does not pass as a geographic one.
  EXPECT_EQ(qo_method_p(v.p), 0);

  Obj h(qo_htmethod_new("AFFINE_PARAMETRIC"));
  ASSERT_NE(h.p, nullptr);
  EXPECT_EQ(name_of(h.p), "Affine_Parametric");
  EXPECT_EQ(qo_htmethod_code(h.p), 119624);
  // The object reaches the functions of its row: these must be the same pointers as in the vector
  // of that method.
  EXPECT_EQ(qo_htmethod_forward(h.p), qo_htm_affine_parametric_vector.forward);
  EXPECT_EQ(qo_htmethod_inverse(h.p), qo_htm_affine_parametric_vector.inverse);
}

TEST(MethodNew, UnknownNamesAreWarnings) {
  struct Case {
    // The three functions share one signature, so they fit in the table without wrappers.
    qo_struct_t *(*make)(const char *, qo_errext *);
    int32_t code;
    const char *routine;
  };
  const Case cases[] = {
      {qo_method_new_errext, 305, "qo_method_new_errext"},
      {qo_vtmethod_new_errext, 307, "qo_vtmethod_new_errext"},
      {qo_htmethod_new_errext, 306, "qo_htmethod_new_errext"},
  };
  for (const Case &c : cases) {
    qo_errext err;
    EXPECT_EQ(c.make("Bogus", &err), nullptr);
    // An unknown name is reported here with severity 2. The list makers use the same codes 305 to
    // 307 but severity 4, so callers must not judge the failure by its code alone.
    EXPECT_EQ(err.severity, 2) << c.routine;
    EXPECT_EQ(err.category, 8) << c.routine;
    EXPECT_EQ(err.code, c.code) << c.routine;
    EXPECT_STREQ(err.routine, c.routine);
    EXPECT_STREQ(err.text, "Bogus");
    EXPECT_EQ(c.make(nullptr, &err), nullptr) << c.routine;
    EXPECT_EQ(err.code, c.code) << c.routine;
  }
  // The planar kind never tries a synonym.
  EXPECT_EQ(qo_htmethod_new("Affine"), nullptr);
  // Making a method from a row accepts a missing row and returns null, so a failed lookup can be
  // passed straight on.
  EXPECT_EQ(qo_method_new_methlist(nullptr, nullptr), nullptr);
}

TEST(MethodEq, ByInternalCodeWithTwoEquivalentPairs) {
  Obj bursa(qo_method_new("Bursa_Wolf"));
  Obj frame(qo_method_new("Coordinate_Frame"));
  Obj harn(qo_method_new("HARN"));
  Obj nadcon(qo_method_new("NADCON"));
  Obj ntv2(qo_method_new("NTv2"));
  // The two methods have different codes, 109607 and 9607, and still count as equal. Both
  // directions are tested because the rule must not depend on the order of the arguments.
  EXPECT_EQ(qo_method_eq(bursa.p, frame.p), 1);
  EXPECT_EQ(qo_method_eq(frame.p, bursa.p), 1);
  EXPECT_EQ(qo_method_eq(harn.p, nadcon.p), 1);
  EXPECT_EQ(qo_method_eq(nadcon.p, harn.p), 1);
  EXPECT_EQ(qo_method_eq(ntv2.p, nadcon.p), 0);
  // Each equivalence stays within its own pair; a member of one pair does not equal a member of
  // the other.
  EXPECT_EQ(qo_method_eq(bursa.p, harn.p), 0);
  EXPECT_EQ(qo_object_eq(ntv2.p, ntv2.p), 1);

  // Names play no part; codes do.
  qo_object_code_set(ntv2.p, 9613, 9613, 0, 0, nullptr, nullptr);
  // The object is still named NTv2 but now has the NADCON code 9613. HARN has 109613, so the two
  // are equal only through the equivalent pair.
  EXPECT_EQ(qo_method_eq(ntv2.p, harn.p), 1);

  Obj v1(qo_vtmethod_new("GEOID"));
  Obj v2(qo_vtmethod_new("geoid"));
  Obj h(qo_htmethod_new("Affine_Parametric"));
  EXPECT_EQ(qo_vtmethod_eq(v1.p, v2.p), 1);
  // The same two objects were just found equal by the vertical function. The geographic one
  // answers 0 because they are not of its kind.
  EXPECT_EQ(qo_method_eq(v1.p, v2.p), 0);
  EXPECT_EQ(qo_htmethod_eq(h.p, h.p), 1);
  EXPECT_EQ(qo_htmethod_eq(h.p, v1.p), 0);
}

TEST(MethodClone, FromTheListAgainWithTheIdentity) {
  Obj m(qo_methlist_method_from_code(9606, nullptr));
  ASSERT_NE(m.p, nullptr);
  Obj copy(qo_object_clone(m.p));
  ASSERT_NE(copy.p, nullptr);
  EXPECT_NE(copy.p, m.p);
  EXPECT_EQ(name_of(copy.p), "Position_Vector");
  // The status 4 comes from the lookup by code. A method newly made from its name would have
  // status 1, so this shows that the identity of the source is carried over to the copy.
  EXPECT_EQ(qo_method_status(copy.p), 4);
  EXPECT_EQ(qo_method_eq(copy.p, m.p), 1);

  Obj h(qo_htmethod_new("2D_Projective_Parametric"));
  Obj hcopy(qo_htmethod_clone(h.p));
  ASSERT_NE(hcopy.p, nullptr);
  EXPECT_EQ(qo_htmethod_forward(hcopy.p), qo_htmethod_forward(h.p));

  // A canonical name that no longer names a row cannot be copied.
  qo_header_set_name(qo_header_get(m.p), "Not_A_Method");
  // The code is still 9606, so a search by code would have succeeded. The null result shows that
  // cloning finds its row by the canonical name; renaming a method takes away its ability to be
  // cloned.
  EXPECT_EQ(qo_method_clone(m.p), nullptr);
  EXPECT_EQ(qo_method_clone(h.p), nullptr);  // wrong kind
  EXPECT_EQ(qo_vtmethod_clone(nullptr), nullptr);
}

TEST(MethodDel, OnlyItsOwnKind) {
  qo_struct_t *m = qo_method_new("Null");
  ASSERT_NE(m, nullptr);
  // If a delete function ignored the kind, the object would be gone here, and the check and the
  // final delete below would use freed memory.
  qo_vtmethod_del(m);  // another kind: ignored
  qo_htmethod_del(m);
  EXPECT_EQ(qo_method_p(m), 1);
  qo_method_del(m);
  qo_method_del(nullptr);
}

TEST(MethodFlags, FromTheRowOfTheCode) {
  Obj tb(qo_method_new("Time_Based_Helmert_Position_Vector"));
  Obj ntv2(qo_method_new("NTv2"));
  Obj molodensky(qo_method_new("Molodensky"));
  Obj pv(qo_method_new("Position_Vector"));
  Obj nadcon(qo_method_new("NADCON"));
  EXPECT_EQ(qo_method_rtn_type(tb.p), 2);
  EXPECT_EQ(qo_method_rtn_type(ntv2.p), 1);
  EXPECT_EQ(qo_method_needs_file(ntv2.p), 1);
  EXPECT_EQ(qo_method_needs_file(molodensky.p), 0);
  EXPECT_EQ(qo_method_height_aware(pv.p), 1);
  EXPECT_EQ(qo_method_height_aware(nadcon.p), 0);
  // Molodensky has no load function in its row, so null is a regular answer and callers must test
  // for it before calling.
  EXPECT_EQ(qo_method_constfunc(molodensky.p), nullptr);
  EXPECT_EQ(qo_method_constfunc(ntv2.p), qo_mth_ntv2_vector.load);
  // The comparison above would also pass if both sides were null; this check rules that out.
  EXPECT_NE(qo_method_constfunc(ntv2.p), nullptr);
  EXPECT_EQ(qo_method_unloadfunc(ntv2.p), qo_mth_ntv2_vector.unload);
  EXPECT_EQ(qo_method_forward(pv.p), qo_mth_position_vector_vector.forward);
  EXPECT_EQ(qo_method_inverse(pv.p), qo_mth_position_vector_vector.inverse);

  Obj geoid(qo_vtmethod_new("GEOID"));
  Obj offset(qo_vtmethod_new("Vertical_Offset"));
  // The answer agrees with the row flags: GEOID has 0x301 and Vertical_Offset 0x1, and only the
  // first contains 0x200.
  EXPECT_EQ(qo_vtmethod_coordsys_type(geoid.p), 1);
  EXPECT_EQ(qo_vtmethod_coordsys_type(offset.p), 0);
  EXPECT_EQ(qo_vtmethod_needs_file(geoid.p), 1);
  EXPECT_EQ(qo_vtmethod_rtn_type(offset.p), 1);
  EXPECT_EQ(qo_vtmethod_constfunc(offset.p), nullptr);
  EXPECT_EQ(qo_vtmethod_forward(geoid.p), qo_vtm_geoid_vector.forward);
  // The vertical accessors test the kind first.
  EXPECT_EQ(qo_vtmethod_needs_file(ntv2.p), 0);
  // NTv2 does have a forward function in the geographic list, but the vertical accessor does not
  // look there.
  EXPECT_EQ(qo_vtmethod_forward(ntv2.p), nullptr);

  // Codes overwritten with one no row bears: no flags, no functions.
  qo_object_code_set(pv.p, 1, 1, 0, 0, nullptr, nullptr);
  // The object keeps the name Position_Vector, yet all its answers become neutral, so the row is
  // found through the code and not the name.
  EXPECT_EQ(qo_method_rtn_type(pv.p), 0);
  EXPECT_EQ(qo_method_height_aware(pv.p), 0);
  EXPECT_EQ(qo_method_forward(pv.p), nullptr);
  EXPECT_EQ(qo_method_forward(nullptr), nullptr);
  EXPECT_EQ(qo_vtmethod_coordsys_type(nullptr), 0);
}

TEST(MethodValid, ArgumentsCodesAndTheRowsCheck) {
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
  qo_errext err;
  // Zero and negative codes skip the lookup and are accepted, even with all slots empty. Only a
  // positive code has to name a row.
  EXPECT_EQ(qo_method_valid(slots.data(), "T", 0, &err), 1);
  EXPECT_EQ(qo_vtmethod_valid(slots.data(), "T", -3, &err), 1);

  qo_err_clear(&err);
  EXPECT_EQ(qo_method_valid(slots.data(), "T", 12345, &err), 0);
  EXPECT_EQ(err.code, 350);
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 8);
  EXPECT_STREQ(err.routine, "qo_method_valid");
  // The text holds the name passed in as the second argument, not the code that was not found.
  EXPECT_STREQ(err.text, "T");

  qo_err_clear(&err);
  // 9615 is a geographic code, so for the vertical check it is as unknown as 12345 was above, with
  // its own error code 351.
  EXPECT_EQ(qo_vtmethod_valid(slots.data(), "V", 9615, &err), 0);
  EXPECT_EQ(err.code, 351);
  EXPECT_STREQ(err.routine, "qo_vtmethod_valid");

  // A null slot array is refused before the code is looked at: 0 would otherwise be accepted and
  // 12345 would give error 350, but all three give 330.
  for (int32_t code : {0, 9615, 12345}) {
    qo_err_clear(&err);
    EXPECT_EQ(qo_method_valid(nullptr, "T", code, &err), 0);
    EXPECT_EQ(err.code, 330);
    EXPECT_STREQ(err.text, "T");
  }

  // The no-op methods accept anything.
  qo_err_clear(&err);
  EXPECT_EQ(qo_method_valid(slots.data(), "T", 109600, &err), 1);
  EXPECT_EQ(err.code, 0);
}

TEST(MethodDefaults, SlotsAreClearedFirst) {
  Obj null_method(qo_method_new("Null"));
  int marker = 0;
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots;
  // The slots hold the address of a local int, which is no object at all. The function may
  // overwrite these pointers but must not delete or read through them.
  slots.fill(reinterpret_cast<qo_struct_t *>(&marker));
  EXPECT_EQ(qo_method_defaults(null_method.p, slots.data()), 0);
  for (qo_struct_t *s : slots) EXPECT_EQ(s, nullptr);

  slots.fill(reinterpret_cast<qo_struct_t *>(&marker));
  // Without a method the function returns before the clearing step, so the caller's slots keep
  // what they held.
  EXPECT_EQ(qo_method_defaults(nullptr, slots.data()), 0);
  EXPECT_EQ(slots[0], reinterpret_cast<qo_struct_t *>(&marker));  // untouched
  EXPECT_EQ(qo_method_defaults(null_method.p, nullptr), 0);

  Obj offset(qo_vtmethod_new("Vertical_Offset"));
  // The slots still hold the false pointers from above. The loop below may count and delete the
  // entries only because the call clears the array before storing its defaults.
  const int32_t n = qo_vtmethod_defaults(offset.p, slots.data());
  int32_t filled = 0;
  for (qo_struct_t *&s : slots) {
    filled += s != nullptr;
    qo_object_del(s);
  }
  EXPECT_EQ(n, filled);
}

TEST(MethodFilenames, BuffersAreEmptiedFirst) {
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
  char first[256] = "old";
  char second[256] = "old";
  Obj molodensky(qo_method_new("Molodensky"));
  // Molodensky uses no files, yet both buffers are emptied, so a caller never reads names left
  // over from an earlier call.
  EXPECT_EQ(qo_method_filenames(molodensky.p, slots.data(), first, second), 0);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "");

  std::strcpy(first, "old");
  // Emptying comes even before the check of the method, and a null second buffer is simply left
  // out.
  EXPECT_EQ(qo_method_filenames(nullptr, slots.data(), first, nullptr), 0);
  EXPECT_STREQ(first, "");

  Obj egm(qo_vtmethod_new("EGM96"));
  std::strcpy(second, "old");
  qo_vtmethod_filenames(egm.p, slots.data(), nullptr, second);
  EXPECT_STREQ(second, "");  // no dataset selects no file
}

}  // namespace

}  // namespace method_test

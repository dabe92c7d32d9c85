// Generic object operations: the table of operation records, dispatch of copy, delete and
// equality, names and display names, the authority made on demand, identity setters and the
// text-form members.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "tests/coord/core/model/bare_object.h"
#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_format.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_unit.h"

namespace objfamily_test {

namespace {

using bare_object::Bare;
// An object with an identity record, by default of a type bit that no operation record serves.
Bare make_bare(const char *name, int32_t type = QO_TYPE_EXTENT) {
  return bare_object::MakeBare(type, name);
}
using bare_object::ObjectOf;

TEST(ObjFamilyTable, ThirtyRecordsInAlphabeticalOrder) {
  // The expected records in table order. All types are single bits except unit, whose 0x400300
  // combines scaleunit (0x400000), angunit (0x200) and linunit (0x100).
  const struct {
    const char *name;
    int32_t type;
  } expected[] = {
      {"adjhcs", 0x20000},       {"angunit", 0x200},      {"areaunit", 0x4000000},
      {"array", 0x40000},        {"authority", 0x10000},  {"axis", 0x200000},
      {"conversion", 0x8000000}, {"datum", 0x20},         {"dispname", 0x800000},
      {"epoch", 0x10000000},     {"geogcs", 0x1},         {"geogtran", 0x80},
      {"geoxyzcs", 0x4},         {"htmethod", 0x2000},    {"hvcoordsys", 0x10},
      {"linunit", 0x100},        {"metadata", 0x1000000}, {"method", 0x1000},
      {"parameter", 0x8000},     {"primem", 0x400},       {"projcs", 0x2},
      {"projection", 0x4000},    {"remark", 0x20000000},  {"scaleunit", 0x400000},
      {"spheroid", 0x800},       {"unit", 0x400300},      {"vdatum", 0x40},
      {"vertcs", 0x8},           {"verttran", 0x80000},   {"vtmethod", 0x100000},
  };
  int rows = 0;
  while (qo_objvec_tbl[rows] != nullptr) ++rows;
  // An assertion is needed here, not an expectation: a longer table would make the loop below read
  // past the end of the expected array.
  ASSERT_EQ(rows, 30);
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(qo_objvec_tbl[i]->type, expected[i].type);
    EXPECT_STREQ(qo_type_to_name(qo_objvec_tbl[i]->type), expected[i].name);
    // The lookup must match the whole type value. If a shared bit were enough, a search for unit
    // (0x400300) could stop at angunit (0x200), which stands earlier in the table.
    EXPECT_EQ(qo_object_vector(expected[i].type), qo_objvec_tbl[i]);
    // Every type's own file defines its record with all three operations.
    EXPECT_NE(qo_objvec_tbl[i]->clone, nullptr);
    EXPECT_NE(qo_objvec_tbl[i]->del, nullptr);
    EXPECT_NE(qo_objvec_tbl[i]->eq, nullptr);
  }
  // The loop above compares the table only with itself. These lines tie some types to their own
  // records, so two swapped entries could not go unnoticed for them.
  EXPECT_EQ(qo_object_vector(QO_TYPE_AUTHORITY), &qo_authority_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_DISPNAME), &qo_dispname_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_EPOCH), &qo_epoch_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_REMARK), &qo_remark_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_UNIT), &qo_unit_objvec);
  // Masks of the dispatchers have no record.
  for (int32_t mask : {QO_TYPE_COORDSYS, QO_TYPE_HVDATUM, QO_TYPE_TRANSFORM, QO_TYPE_EXTENT, 0}) {
    EXPECT_EQ(qo_object_vector(mask), nullptr);
  }
}

TEST(ObjFamilyDispatch, TypesWithoutOperationsAreRefusedSafely) {
  for (int i = 0; qo_objvec_tbl[i] != nullptr; ++i) {
    // Records with a copy function are passed over; the body is meant for types that have none.
    if (qo_objvec_tbl[i]->clone != nullptr) continue;
    SCOPED_TRACE(qo_type_to_name(qo_objvec_tbl[i]->type));
    Bare bare = make_bare("Pending", qo_objvec_tbl[i]->type);
    EXPECT_EQ(qo_object_clone(ObjectOf(bare)), nullptr);
    EXPECT_EQ(qo_object_eq(ObjectOf(bare), ObjectOf(bare)), 0);
    qo_object_del(ObjectOf(bare));  // nothing happens
    EXPECT_EQ(qo_object_p(ObjectOf(bare)), 1);
  }
  Bare other = make_bare("Extent");
  EXPECT_EQ(qo_object_clone(ObjectOf(other)), nullptr);
  // Without a record there is no equality function to call, so even an object compared with itself
  // gives 0. Callers must not take 0 as proof that two objects differ.
  EXPECT_EQ(qo_object_eq(ObjectOf(other), ObjectOf(other)), 0);
  qo_object_del(ObjectOf(other));
  // Reading the object after the delete call shows that it was left alone; its owner is still the
  // local variable.
  EXPECT_EQ(qo_object_p(ObjectOf(other)), 1);
}

TEST(ObjFamilyDispatch, CloneDeleteAndEqualityReachTheType) {
  qo_struct_t *epoch = qo_epoch_new(2010.5);
  qo_struct_t *remark = qo_remark_new("Note");
  qo_struct_t *copy = qo_object_clone(epoch);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, epoch);
  // 2010.5 has an exact binary form, so the copied year can be compared without a tolerance.
  EXPECT_EQ(qo_epoch_decimal_year(copy), 2010.5);
  EXPECT_EQ(qo_object_eq(epoch, copy), 1);
  EXPECT_EQ(qo_object_eq(epoch, remark), 0);  // no common type bit
  EXPECT_EQ(qo_object_eq(epoch, nullptr), 0);
  EXPECT_EQ(qo_object_clone(nullptr), nullptr);
  qo_object_del(nullptr);

  // A type's own delete ignores other types; the generic one finds the type.
  qo_remark_del(epoch);
  // The remark function was handed an epoch and must have left it alone, since it is read here and
  // deleted properly below.
  EXPECT_EQ(qo_epoch_p(epoch), 1);
  qo_object_del(epoch);
  qo_object_del(copy);
  qo_object_del(remark);
}

TEST(ObjFamilyDispatch, EqualityAcrossAMaskAndASingleBit) {
  qo_struct_t *generic = qo_unit_new("Quarter_Radian", 0.25);
  qo_struct_t *angular = qo_angunit_new("Quarter_Radian", 0.25);
  qo_struct_t *linear = qo_linunit_new("Quarter_Radian", 0.25);
  ASSERT_NE(generic, nullptr);
  ASSERT_NE(angular, nullptr);
  ASSERT_NE(linear, nullptr);
  // The comparisons below depend on the generic unit carrying the full mask and not one of its
  // bits.
  ASSERT_EQ(qo_object_type(generic), QO_TYPE_UNIT);
  // The types differ, 0x200 against 0x400300, but share the bit 0x200, so the comparison goes on
  // to the units themselves. Angular and linear (0x200 and 0x100) share none and are unequal in
  // spite of the same name and factor.
  EXPECT_EQ(qo_object_eq(angular, generic), 1);
  EXPECT_EQ(qo_object_eq(angular, linear), 0);  // no common type bit
  qo_struct_t *copy = qo_object_clone(generic);
  // The copy must keep the whole mask; reduced to a single bit it would no longer compare with all
  // the unit kinds the original does.
  EXPECT_EQ(qo_object_type(copy), QO_TYPE_UNIT);
  EXPECT_EQ(qo_object_eq(copy, generic), 1);
  for (qo_struct_t *o : {generic, angular, linear, copy}) qo_object_del(o);
}

TEST(ObjFamilyNames, OriginalNameFirstCanonicalOnRequest) {
  Bare gcs = make_bare("WGS_1984");
  qo_header_set_orig_name(&gcs->header, "WGS 84");
  char buf[QO_HEADER_NAME_SIZE] = "stale";
  // The name as originally given wins over the canonical one; only the second function bypasses
  // it.
  EXPECT_STREQ(qo_object_name(ObjectOf(gcs), buf), "WGS 84");
  EXPECT_STREQ(qo_object_name_canon_or_custom(ObjectOf(gcs), buf), "WGS_1984");
  qo_header_set_orig_name(&gcs->header, "");
  // An empty original name counts as none, so the canonical name is used again.
  EXPECT_STREQ(qo_object_name(ObjectOf(gcs), buf), "WGS_1984");
  EXPECT_EQ(qo_object_name(ObjectOf(gcs), nullptr), nullptr);
  std::strcpy(buf, "stale");
  // For a null object the buffer is emptied rather than left alone, so the old content cannot be
  // mistaken for a name.
  EXPECT_STREQ(qo_object_name(nullptr, buf), "");
}

TEST(ObjFamilyNames, DisplayNamesAndTheirCombinations) {
  Bare gcs = make_bare("GCS_WGS_1984");
  // The extended size is used because modes 2 and 3 join two names and add a space and
  // parentheses.
  qo_uchar buf[QO_OBJECT_UNAME_EXT_SIZE];
  EXPECT_EQ(std::u16string(qo_object_uname(ObjectOf(gcs), buf)), u"GCS_WGS_1984");
  for (int32_t mode = 0; mode <= 3; ++mode) {  // only the name: it alone, whatever the mode
    EXPECT_EQ(std::u16string(qo_object_uname_ext(ObjectOf(gcs), mode, buf)), u"GCS_WGS_1984");
  }

  qo_object_uname_set(ObjectOf(gcs), u"Welt");
  ASSERT_NE(qo_object_dispname(ObjectOf(gcs)), nullptr);
  EXPECT_EQ(std::u16string(qo_object_uname(ObjectOf(gcs), buf)), u"Welt");
  // Mode 0 gives the display name and mode 1 the object's name. Modes 2 and 3 give both, with the
  // second one in parentheses: 2 starts with the display name, 3 with the object's name.
  EXPECT_EQ(std::u16string(qo_object_uname_ext(ObjectOf(gcs), 0, buf)), u"Welt");
  EXPECT_EQ(std::u16string(qo_object_uname_ext(ObjectOf(gcs), 1, buf)), u"GCS_WGS_1984");
  EXPECT_EQ(std::u16string(qo_object_uname_ext(ObjectOf(gcs), 2, buf)), u"Welt (GCS_WGS_1984)");
  EXPECT_EQ(std::u16string(qo_object_uname_ext(ObjectOf(gcs), 3, buf)), u"GCS_WGS_1984 (Welt)");

  qo_object_uname_set(ObjectOf(gcs), u"");
  // Setting an empty string removes the display name instead of storing an empty one, and null
  // does the same below. The name then falls back to that of the object.
  EXPECT_EQ(qo_object_dispname(ObjectOf(gcs)), nullptr);
  qo_object_uname_set(ObjectOf(gcs), u"Again");
  qo_object_uname_set(ObjectOf(gcs), nullptr);
  EXPECT_EQ(qo_object_dispname(ObjectOf(gcs)), nullptr);

  qo_struct_t *dn = qo_dispname_new("Shown");
  // The object takes over dn itself, not a copy, as the next line shows. The test must not delete
  // it afterwards.
  qo_object_dispname_set(ObjectOf(gcs), dn);
  EXPECT_EQ(qo_object_dispname(ObjectOf(gcs)), dn);
  qo_object_dispname_set(ObjectOf(gcs), nullptr);  // deletes dn
  EXPECT_EQ(qo_object_dispname(ObjectOf(gcs)), nullptr);

  EXPECT_EQ(qo_object_uname(ObjectOf(gcs), nullptr), nullptr);
  buf[0] = u'x';
  // A null object still yields a terminated empty string; the 'x' put in before shows that the
  // buffer was written.
  EXPECT_EQ(qo_object_uname(nullptr, buf)[0], 0);
}

TEST(ObjFamilyNames, ObjectsWithoutIdentityStoreNoDisplayName) {
  qo_struct_t *epoch = qo_epoch_new(2000.0);
  // An epoch has no identity record to keep a display name in, so the call has no effect and
  // reports nothing. The readers below give empty strings for the same reason.
  qo_object_uname_set(epoch, u"Never stored");
  EXPECT_EQ(qo_object_dispname(epoch), nullptr);
  qo_uchar buf[QO_OBJECT_UNAME_SIZE];
  EXPECT_EQ(qo_epoch_uname(epoch, buf)[0], 0);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_epoch_name(epoch, name), "");
  qo_epoch_del(epoch);
}

TEST(ObjFamilyAuthority, MadeOnceFromTheIdentityRecord) {
  Bare gcs = make_bare("GCS_WGS_1984");
  qo_object_code_set(ObjectOf(gcs), 4326, 4326, 0, 1, "EPSG", "10.0");
  qo_struct_t *auth = qo_object_authority(ObjectOf(gcs));
  ASSERT_NE(auth, nullptr);
  // The new authority is stored in the identity record, so the next call returns the same pointer.
  // It belongs to the object, and the caller must not delete it.
  EXPECT_EQ(qo_header_get_authority(&gcs->header), auth);
  EXPECT_EQ(qo_object_authority(ObjectOf(gcs)), auth);
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_authority_name(auth, buf), "EPSG");
  EXPECT_EQ(qo_authority_code(auth), 4326);
  EXPECT_STREQ(qo_authority_version(auth, buf), "10.0");
}

TEST(ObjFamilyAuthority, NoneWithoutCodeOrAuthorityName) {
  struct Case {
    int32_t code;
    const char *auth;
  };
  // An authority needs both parts: a code above zero and a name that is neither null nor empty.
  // Each case leaves out exactly one of them.
  for (const Case &c : {Case{-1, "EPSG"}, Case{0, "EPSG"}, Case{4326, ""}, Case{4326, nullptr}}) {
    SCOPED_TRACE(c.code);
    Bare gcs = make_bare("G");
    qo_object_code_set(ObjectOf(gcs), c.code, c.code, 0, 0, c.auth, nullptr);
    EXPECT_EQ(qo_object_authority(ObjectOf(gcs)), nullptr);
    // A refused request must not leave anything behind in the identity record.
    EXPECT_EQ(qo_header_get_authority(&gcs->header), nullptr);
  }
  EXPECT_EQ(qo_object_authority(nullptr), nullptr);
}

TEST(ObjFamilyAuthority, AnAuthoritySetIsReturnedWhateverTheCodes) {
  Bare gcs = make_bare("G");
  qo_object_code_set(ObjectOf(gcs), 4326, 4326, 0, 0, "EPSG", "");
  // The code 104000 differs on purpose from the object's 4326, so the checks can tell this
  // authority from one made out of the codes.
  qo_struct_t *given = qo_authority_new("ESRI", 104000, nullptr);
  qo_object_authority_set(ObjectOf(gcs), given);
  EXPECT_EQ(qo_object_authority(ObjectOf(gcs)), given);
  // The setter owns what it was given, so the variable given dangles after this line and must not
  // be used again.
  qo_object_authority_set(ObjectOf(gcs), nullptr);  // deletes it
  EXPECT_EQ(qo_header_get_authority(&gcs->header), nullptr);
  // Made again on demand from the codes.
  EXPECT_EQ(qo_authority_code(qo_object_authority(ObjectOf(gcs))), 4326);
}

TEST(ObjFamilyIdentity, CodesStatusAndHiddenFlag) {
  Bare gcs = make_bare("G");
  qo_struct_t *o = ObjectOf(gcs);
  EXPECT_EQ(qo_object_p(o), 1);
  EXPECT_EQ(qo_object_type(o), QO_TYPE_EXTENT);
  EXPECT_EQ(qo_object_status(o), 1);
  // Before any code is set both codes read -1, not 0.
  EXPECT_EQ(qo_object_code(o), -1);
  EXPECT_EQ(qo_object_get_orig_code(o), -1);

  // The internal code (100) and the external code (4326) differ here, so each getter shows which
  // one it reads. The original code is passed as 0 and then reads as the external one, 4326.
  qo_object_code_set(o, 100, 4326, 0, 5, "EPSG", "9.1");
  EXPECT_EQ(qo_object_code_internal(o), 100);
  EXPECT_EQ(qo_object_code(o), 4326);
  EXPECT_EQ(qo_object_code_external(o), 4326);
  EXPECT_EQ(qo_object_get_orig_code(o), 4326);
  EXPECT_EQ(qo_object_dbid(o), 5);
  EXPECT_STREQ(qo_header_get_auth_name(&gcs->header), "EPSG");
  EXPECT_STREQ(qo_header_get_auth_ver(&gcs->header), "9.1");
  // A non-zero original code is kept as given. Passing null for the authority name clears the
  // earlier EPSG, so a caller that only wants to change codes must pass the name again.
  qo_object_code_set(o, 100, 4326, 4269, 5, nullptr, nullptr);
  EXPECT_EQ(qo_object_get_orig_code(o), 4269);
  EXPECT_STREQ(qo_header_get_auth_name(&gcs->header), "");

  qo_object_status_set(o, QO_STATUS_CODE);
  qo_object_hidden_set(o, 1);
  EXPECT_EQ(qo_object_status(o), 4);
  EXPECT_EQ(qo_object_is_hidden(o), 1);
  qo_header_set_str_type(&gcs->header, 0x100000);
  EXPECT_EQ(qo_object_string_type(o), 0x100000);

  // Non-objects read neutral and ignore changes.
  qo_object_status_set(nullptr, 4);
  qo_object_code_set(nullptr, 1, 1, 1, 1, "EPSG", "");
  EXPECT_EQ(qo_object_p(nullptr), 0);
  EXPECT_EQ(qo_object_type(nullptr), 0);
  // A null object gives 0, whereas an object without a code gives -1 as seen above, so the two can
  // be told apart.
  EXPECT_EQ(qo_object_get_orig_code(nullptr), 0);
}

TEST(ObjFamilyText, WritersReturnTheBufferReadersReportWhy) {
  qo_struct_t *epoch = qo_epoch_new(2010.0);
  char buf[QO_OBJECT_STRING_SIZE] = "stale";
  // The writers return the buffer they were given, so a call can be used directly as a string
  // argument.
  EXPECT_EQ(qo_object_to_string(epoch, buf), buf);
  EXPECT_STREQ(buf, "EPOCH[2010.0]");
  EXPECT_EQ(qo_object_to_string_auth_ext(epoch, "EPSG", 0x100000, buf), buf);
  EXPECT_EQ(qo_epoch_to_string_ext(epoch, 0x40000, buf), buf);
  EXPECT_EQ(qo_object_to_string_len(epoch, 0, sizeof buf, buf), 0);
  // The variant with a length returns a status instead: 0 on success and -1 here. The same flag
  // 0x40000 was given to the plain writer above, whose return value is still the buffer and shows
  // no such failure.
  EXPECT_EQ(qo_object_to_string_len(epoch, 0x40000, sizeof buf, buf), -1);
  EXPECT_EQ(qo_epoch_to_string_auth_len(epoch, nullptr, 0x20000, sizeof buf, buf), 0);

  qo_errext err;
  EXPECT_EQ(qo_object_from_string_errext("GEOGCS[\"G\"]", &err), nullptr);
  EXPECT_EQ(err.severity, 4);
  // A string of blanks has its own error code even though the wanted type is given.
  EXPECT_EQ(qo_object_from_string_auth_by_type_errext(QO_TYPE_GEOGCS, " ", "EPSG", &err), nullptr);
  EXPECT_EQ(err.code, 456);
  EXPECT_EQ(qo_remark_from_string_errext("+proj=longlat", &err), nullptr);
  EXPECT_EQ(err.code, 463);
  // A bare name is not a text form, so this reader does not look it up among the known objects.
  EXPECT_EQ(qo_object_from_string("WGS_1984"), nullptr);
  qo_epoch_del(epoch);
}

TEST(ObjFamilyHelpers, NameTooLongWarnsWithTheName) {
  const std::string name85(85, 'N');
  qo_errext err;
  qo_err_clear(&err);
  // Here 1 means that the name was refused, so a maker can return at once when the helper answers
  // non-zero. The routine name is passed in so that the error names the caller and not the helper.
  EXPECT_EQ(qo_family::name_too_long(name85.c_str(), &err, "qo_test_new_errext"), 1);
  EXPECT_EQ(err.severity, 2);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 354);
  EXPECT_STREQ(err.routine, "qo_test_new_errext");
  // The error text must hold all 85 characters, although that is too long for an object name.
  EXPECT_EQ(std::string(err.text), name85);
  qo_err_clear(&err);
  // A name of 79 characters still fits. Null is not too long either, so a missing name has to be
  // caught elsewhere; in both cases the error record stays untouched.
  EXPECT_EQ(qo_family::name_too_long(std::string(79, 'N').c_str(), &err, "r"), 0);
  EXPECT_EQ(qo_family::name_too_long(nullptr, &err, "r"), 0);
  EXPECT_EQ(err.code, 0);
}

}  // namespace

}  // namespace objfamily_test

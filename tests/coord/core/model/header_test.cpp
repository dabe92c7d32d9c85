// The object header and its identity record: new values, bounded names, neutral reads of
// non-objects and of objects without identity, clear, delete, copy and the owned parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/coord/core/model/bare_object.h"
#include "coord/core/model/qo_authority.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_object.h"

namespace header_test {

namespace {

using bare_object::Bare;
using bare_object::BareRec;
using bare_object::MakeBare;

// Exercises the qo_header functions on bare records that MakeBare builds from a type and a name.
// The header itself carries the magic, the type and a data pointer; status, codes, texts and the
// two owned parts, authority and display name, sit behind getters that fall back to neutral values
// when data is null or the magic is wrong. The tests go from fresh values through setters, clear
// and delete to the two copy functions. Ownership runs through them: a setter that stores a part
// takes it over, while a part that was not stored stays with the caller.
TEST(HeaderInit, NewIdentityHoldsTheValuesOfANewObject) {
  Bare obj = MakeBare(QO_TYPE_DATUM, "D_WGS_1984");
  const qo_header *h = &obj->header;
  EXPECT_EQ(h->magic, 0x11235813u);
  EXPECT_EQ(qo_header_is_valid(h), 1);
  EXPECT_EQ(qo_header_get_type(h), 0x20);
  EXPECT_EQ(qo_header_get_status(h), 1);
  EXPECT_EQ(qo_header_get_dbid(h), 0);
  // A missing external or internal code is -1, while the original code and the dbid start at 0, so
  // one test for "not set" does not fit all four.
  EXPECT_EQ(qo_header_get_external_code(h), -1);
  EXPECT_EQ(qo_header_get_internal_code(h), -1);
  EXPECT_EQ(qo_header_get_orig_code(h), 0);
  EXPECT_EQ(qo_header_get_hidden(h), 0);
  EXPECT_EQ(qo_header_get_str_type(h), 0);
  EXPECT_STREQ(qo_header_get_name(h), "D_WGS_1984");
  // Unset texts read as empty strings, but unset owned parts read as null: texts can be used
  // without a null test, parts cannot.
  EXPECT_STREQ(qo_header_get_orig_name(h), "");
  EXPECT_STREQ(qo_header_get_auth_name(h), "");
  EXPECT_STREQ(qo_header_get_auth_ver(h), "");
  EXPECT_EQ(qo_header_get_authority(h), nullptr);
  EXPECT_EQ(qo_header_get_dispname(h), nullptr);
  // The generic object pointer leads to the very same header, not to a copy, so changes made
  // through either are seen by both.
  EXPECT_EQ(qo_header_get(reinterpret_cast<qo_struct_t *>(obj.get())), h);
}

// Of the 100 characters given, the first 79 are kept; the excess is dropped and the object is
// still built.
TEST(HeaderInit, LongNameIsCutTo79Characters) {
  const std::string name(100, 'n');
  Bare obj = MakeBare(QO_TYPE_DATUM, name.c_str());
  EXPECT_EQ(std::string(qo_header_get_name(&obj->header)), name.substr(0, 79));
}

// A null name leaves data null. The object stays valid through its magic, but has no place for
// status, codes or texts.
TEST(HeaderInit, NullNameGivesNoIdentityRecord) {
  Bare obj = MakeBare(QO_TYPE_DATUM, nullptr);
  qo_header *h = &obj->header;
  EXPECT_EQ(h->data, nullptr);
  EXPECT_EQ(qo_header_is_valid(h), 1);
  // Status 0 is the neutral value here; a new object with an identity record has status 1.
  EXPECT_EQ(qo_header_get_status(h), 0);
  EXPECT_STREQ(qo_header_get_name(h), "");
  // Setters of record fields do not create a missing record, so the 8 and the "X" are dropped and
  // the getters stay neutral.
  qo_header_set_status(h, 8);
  qo_header_set_name(h, "X");
  EXPECT_EQ(qo_header_get_status(h), 0);
  EXPECT_STREQ(qo_header_get_name(h), "");
  // The type still changes: it is in the header itself.
  qo_header_set_type(h, QO_TYPE_VDATUM);
  EXPECT_EQ(qo_header_get_type(h), QO_TYPE_VDATUM);
}

TEST(HeaderInit, SetterOfAnOwnedPartOnAnObjectWithoutIdentityLeavesItTheCaller) {
  Bare obj = MakeBare(QO_TYPE_DATUM, nullptr);
  qo_struct_t *auth = qo_authority_new("EPSG", 6326, nullptr);
  qo_struct_t *dn = qo_dispname_new("Datum");
  qo_header_set_authority(&obj->header, auth);
  qo_header_set_dispname(&obj->header, dn);
  EXPECT_EQ(qo_header_get_authority(&obj->header), nullptr);
  EXPECT_EQ(qo_header_get_dispname(&obj->header), nullptr);
  EXPECT_EQ(qo_authority_code(auth), 6326);  // still alive
  // The header took neither part, so these deletes are the only ones. Had it stored them, they
  // would be freed a second time with the object.
  qo_authority_del(auth);
  qo_dispname_del(dn);
}

// QO_TYPE_COORDSYS matches both a GEOGCS and a PROJCS but not a DATUM, so the type test accepts a
// group of types and is more than a plain comparison.
TEST(HeaderValidity, TypeTestsAndNonObjects) {
  Bare gcs = MakeBare(QO_TYPE_GEOGCS, "G");
  Bare pcs = MakeBare(QO_TYPE_PROJCS, "P");
  Bare datum = MakeBare(QO_TYPE_DATUM, "D");
  EXPECT_EQ(qo_header_is_type(&gcs->header, QO_TYPE_COORDSYS), 1);
  EXPECT_EQ(qo_header_is_type(&pcs->header, QO_TYPE_COORDSYS), 1);
  EXPECT_EQ(qo_header_is_type(&datum->header, QO_TYPE_COORDSYS), 0);
  // The value -1 has every bit set, and even this widest type argument does not make null match.
  EXPECT_EQ(qo_header_is_type(nullptr, -1), 0);
  EXPECT_EQ(qo_header_is_valid(nullptr), 0);
  EXPECT_EQ(qo_header_get_type(nullptr), 0);
  EXPECT_STREQ(qo_header_get_name(nullptr), "");
  qo_header_set_status(nullptr, 4);  // ignored, no crash

  // Wrong magic: not an object; reads neutral, ignores changes, and its record is left alone.
  qo_header_data data{};
  // A value other than 0 is needed here: a getter that read this record in spite of the wrong
  // magic would return 4 and not the neutral 0.
  data.status = 4;
  // The type is a real one and the record is present, so the magic is all that separates this
  // header from an object.
  qo_header fake{0x12345678u, QO_TYPE_DATUM, &data};
  EXPECT_EQ(qo_header_is_valid(&fake), 0);
  EXPECT_EQ(qo_header_is_type(&fake, QO_TYPE_DATUM), 0);
  EXPECT_EQ(qo_header_get_type(&fake), 0);
  EXPECT_EQ(qo_header_get_status(&fake), 0);
  EXPECT_STREQ(qo_header_get_name(&fake), "");
  qo_header_set_status(&fake, 8);
  qo_header_set_type(&fake, QO_TYPE_GEOGCS);
  // The fields are read directly because the getters return 0 for this header whatever the record
  // holds.
  EXPECT_EQ(data.status, 4);
  EXPECT_EQ(fake.type, QO_TYPE_DATUM);
}

// Each text has its own bound: of 200 characters the authority version keeps 23, the other three
// texts keep 79.
TEST(HeaderSetters, TextsAreBoundedByTheirFieldsAndNullGivesEmpty) {
  Bare obj = MakeBare(QO_TYPE_DATUM, "D");
  qo_header *h = &obj->header;
  const std::string longer(200, 'v');
  qo_header_set_auth_ver(h, longer.c_str());
  qo_header_set_auth_name(h, longer.c_str());
  qo_header_set_orig_name(h, longer.c_str());
  qo_header_set_name(h, longer.c_str());
  EXPECT_EQ(std::string(qo_header_get_auth_ver(h)), longer.substr(0, 23));
  EXPECT_EQ(std::string(qo_header_get_auth_name(h)), longer.substr(0, 79));
  EXPECT_EQ(std::string(qo_header_get_orig_name(h)), longer.substr(0, 79));
  EXPECT_EQ(std::string(qo_header_get_name(h)), longer.substr(0, 79));
  // Null replaces the 79 characters stored above by an empty text; it does not mean "leave
  // unchanged".
  qo_header_set_name(h, nullptr);
  qo_header_set_auth_ver(h, nullptr);
  EXPECT_STREQ(qo_header_get_name(h), "");
  EXPECT_STREQ(qo_header_get_auth_ver(h), "");

  // Each field gets a different number, so a setter that wrote into a neighbouring field would
  // show up in the reads below.
  qo_header_set_status(h, 4);
  qo_header_set_dbid(h, 7);
  qo_header_set_internal_code(h, 4326);
  qo_header_set_external_code(h, 4327);
  qo_header_set_orig_code(h, 4269);
  qo_header_set_hidden(h, 1);
  qo_header_set_str_type(h, 0x40000);
  EXPECT_EQ(qo_header_get_status(h), 4);
  EXPECT_EQ(qo_header_get_dbid(h), 7);
  EXPECT_EQ(qo_header_get_internal_code(h), 4326);
  EXPECT_EQ(qo_header_get_external_code(h), 4327);
  EXPECT_EQ(qo_header_get_orig_code(h), 4269);
  EXPECT_EQ(qo_header_get_hidden(h), 1);
  EXPECT_EQ(qo_header_get_str_type(h), 0x40000);
}

TEST(HeaderSetters, OwnedPartsAreReplacedAndTheSameObjectIsKept) {
  Bare obj = MakeBare(QO_TYPE_DATUM, "D");
  qo_header *h = &obj->header;
  qo_struct_t *first = qo_authority_new("EPSG", 6326, nullptr);
  qo_header_set_authority(h, first);
  // The getter hands out the stored pointer itself. It still belongs to the header, so the caller
  // must not delete it.
  EXPECT_EQ(qo_header_get_authority(h), first);
  // Storing the held object again must not free it.
  qo_header_set_authority(h, first);
  // Reading the code shows that the authority outlived being stored twice. A setter that freed the
  // old part without comparing pointers would leave freed memory here.
  EXPECT_EQ(qo_authority_code(qo_header_get_authority(h)), 6326);
  qo_header_set_authority(h, qo_authority_new("ESRI", 106326, nullptr));  // first deleted
  EXPECT_EQ(qo_authority_code(qo_header_get_authority(h)), 106326);
  // Null empties the slot, which is how a part is taken off without a successor.
  qo_header_set_authority(h, nullptr);
  EXPECT_EQ(qo_header_get_authority(h), nullptr);

  qo_struct_t *dn = qo_dispname_new("Name");
  qo_header_set_dispname(h, dn);
  qo_header_set_dispname(h, dn);
  EXPECT_NE(qo_dispname_uname_get(qo_header_get_dispname(h)), nullptr);
  qo_header_set_dispname(h, qo_dispname_new("Other"));
  // The name went in as narrow text and comes back as UTF-16, so it is wrapped in a u16string to
  // compare characters and not pointers.
  EXPECT_EQ(std::u16string(qo_dispname_uname_get(qo_header_get_dispname(h))), u"Other");
  // The last display name is freed with the object (checked by the leak sanitizer).
}

// Each field first gets a value unlike that of a new object, so both kept and reset fields can be
// told apart. Status, dbid, hidden and the two names survive; the external code, for example, goes
// from 4326 to -1 and the original code from 4325 to 0.
TEST(HeaderLifecycle, ClearRemovesTheExternalIdentityOnly) {
  Bare obj = MakeBare(QO_TYPE_GEOGCS, "GCS_WGS_1984");
  qo_header *h = &obj->header;
  qo_header_set_status(h, 4);
  qo_header_set_dbid(h, 3);
  qo_header_set_hidden(h, 1);
  qo_header_set_orig_name(h, "WGS 84");
  qo_header_set_external_code(h, 4326);
  qo_header_set_internal_code(h, 4326);
  qo_header_set_orig_code(h, 4325);
  qo_header_set_str_type(h, 0x10000);
  qo_header_set_auth_name(h, "EPSG");
  qo_header_set_auth_ver(h, "10.0");
  qo_header_set_authority(h, qo_authority_new("EPSG", 4326, nullptr));
  qo_header_set_dispname(h, qo_dispname_new("WGS 84"));

  // The authority and display name stored above belong to the header, so clear has to free them;
  // the test holds no pointer to do it.
  qo_header_clear(h);
  EXPECT_EQ(qo_header_get_status(h), 4);
  EXPECT_EQ(qo_header_get_dbid(h), 3);
  EXPECT_EQ(qo_header_get_hidden(h), 1);
  EXPECT_STREQ(qo_header_get_name(h), "GCS_WGS_1984");
  EXPECT_STREQ(qo_header_get_orig_name(h), "WGS 84");
  EXPECT_EQ(qo_header_get_external_code(h), -1);
  EXPECT_EQ(qo_header_get_internal_code(h), -1);
  EXPECT_EQ(qo_header_get_orig_code(h), 0);
  EXPECT_EQ(qo_header_get_str_type(h), 0);
  EXPECT_STREQ(qo_header_get_auth_name(h), "");
  EXPECT_STREQ(qo_header_get_auth_ver(h), "");
  EXPECT_EQ(qo_header_get_authority(h), nullptr);
  EXPECT_EQ(qo_header_get_dispname(h), nullptr);
}

TEST(HeaderLifecycle, DeleteMarksTheHeaderFreed) {
  // The record is allocated by hand because ending the header and releasing the memory around it
  // are two separate steps here.
  auto *rec = static_cast<BareRec *>(qo_memalloc(sizeof(BareRec)));
  qo_header_init(&rec->header, QO_TYPE_DATUM, "D");
  qo_header_set_authority(&rec->header, qo_authority_new("EPSG", 6326, nullptr));
  qo_header_set_dispname(&rec->header, qo_dispname_new("D"));
  // This frees what hangs on the header but not the record that contains it, which is why rec can
  // still be read below.
  qo_header_del(&rec->header);
  // The changed magic makes a late use of the header fail the validity test for as long as the
  // memory is still there.
  EXPECT_EQ(rec->header.magic, 0xAABBCCDDu);
  EXPECT_EQ(rec->header.data, nullptr);
  EXPECT_EQ(qo_header_is_valid(&rec->header), 0);
  qo_header_del(nullptr);  // ignored
  qo_memdealloc(rec);
}

TEST(HeaderCopy, CopyIntFromAnObjectWithoutIdentityChangesOnlyMagicAndType) {
  Bare src = MakeBare(QO_TYPE_VDATUM, nullptr);
  Bare dst = MakeBare(QO_TYPE_DATUM, "Target");
  qo_header_set_external_code(&dst->header, 55);
  dst->header.magic = 0;  // a retired header is revived by the copy
  // The target need not be valid beforehand. The source has no record to copy from, so the target
  // keeps its own, and with the magic restored its name and code 55 can be read again.
  qo_header_copy_int(&dst->header, &src->header);
  EXPECT_EQ(dst->header.magic, 0x11235813u);
  EXPECT_EQ(qo_header_get_type(&dst->header), QO_TYPE_VDATUM);
  EXPECT_STREQ(qo_header_get_name(&dst->header), "Target");
  EXPECT_EQ(qo_header_get_external_code(&dst->header), 55);
}

// Numbers and texts are carried over, and the type changes from DATUM to GEOGCS.
TEST(HeaderCopy, CopyIntCopiesIdentityButNotOwnedParts) {
  Bare src = MakeBare(QO_TYPE_GEOGCS, "GCS_WGS_1984");
  qo_header *s = &src->header;
  qo_header_set_status(s, 4);
  qo_header_set_dbid(s, 2);
  qo_header_set_internal_code(s, 4326);
  qo_header_set_external_code(s, 4326);
  qo_header_set_orig_code(s, 4325);
  qo_header_set_hidden(s, 1);
  qo_header_set_str_type(s, 0x100000);
  qo_header_set_orig_name(s, "WGS 84");
  qo_header_set_auth_name(s, "EPSG");
  qo_header_set_auth_ver(s, "9.8");
  qo_header_set_dispname(s, qo_dispname_new("World"));

  Bare dst = MakeBare(QO_TYPE_DATUM, nullptr);  // gains an identity record
  qo_header_copy_int(&dst->header, s);
  const qo_header *d = &dst->header;
  EXPECT_EQ(qo_header_get_type(d), QO_TYPE_GEOGCS);
  EXPECT_EQ(qo_header_get_status(d), 4);
  EXPECT_EQ(qo_header_get_dbid(d), 2);
  EXPECT_EQ(qo_header_get_internal_code(d), 4326);
  EXPECT_EQ(qo_header_get_external_code(d), 4326);
  EXPECT_EQ(qo_header_get_orig_code(d), 4325);
  EXPECT_EQ(qo_header_get_hidden(d), 1);
  EXPECT_EQ(qo_header_get_str_type(d), 0x100000);
  EXPECT_STREQ(qo_header_get_name(d), "GCS_WGS_1984");
  EXPECT_STREQ(qo_header_get_orig_name(d), "WGS 84");
  EXPECT_STREQ(qo_header_get_auth_name(d), "EPSG");
  EXPECT_STREQ(qo_header_get_auth_ver(d), "9.8");
  // The display name of the source is left out. With a shared pointer both headers would free the
  // same object.
  EXPECT_EQ(qo_header_get_dispname(d), nullptr);
}

TEST(HeaderCopy, CopyReplacesOwnedPartsByDeepCopies) {
  Bare src = MakeBare(QO_TYPE_DATUM, "S");
  qo_header_set_authority(&src->header, qo_authority_new("EPSG", 6326, "9.8"));
  qo_header_set_dispname(&src->header, qo_dispname_new("Shown"));
  Bare dst = MakeBare(QO_TYPE_DATUM, "T");
  // The target starts with an authority of its own, which the copy has to delete before the new
  // one takes its place.
  qo_header_set_authority(&dst->header, qo_authority_new("ESRI", 1, nullptr));
  qo_header_copy(&dst->header, &src->header);

  qo_struct_t *a = qo_header_get_authority(&dst->header);
  ASSERT_NE(a, nullptr);
  // A different pointer with the same content: each header owns its part, and either object can go
  // first.
  EXPECT_NE(a, qo_header_get_authority(&src->header));
  EXPECT_EQ(qo_authority_code(a), 6326);
  char ver[QO_AUTHORITY_VERSION_SIZE];
  EXPECT_STREQ(qo_authority_version(a, ver), "9.8");
  qo_struct_t *dn = qo_header_get_dispname(&dst->header);
  ASSERT_NE(dn, nullptr);
  EXPECT_NE(dn, qo_header_get_dispname(&src->header));
  EXPECT_EQ(std::u16string(qo_dispname_uname_get(dn)), u"Shown");

  // From a source without display name the target loses its own.
  Bare plain = MakeBare(QO_TYPE_DATUM, "P");
  // A part missing in the source is copied as missing, so authority 6326 and "Shown" are both
  // dropped from the target.
  qo_header_copy(&dst->header, &plain->header);
  EXPECT_EQ(qo_header_get_dispname(&dst->header), nullptr);
  EXPECT_EQ(qo_header_get_authority(&dst->header), nullptr);

  // Copying onto itself keeps its parts alive.
  qo_header_set_dispname(&src->header, qo_dispname_new("Again"));
  // Source and target parts are the same objects here, so freeing the target's parts first would
  // destroy what is to be copied.
  qo_header_copy(&src->header, &src->header);
  EXPECT_EQ(std::u16string(qo_dispname_uname_get(qo_header_get_dispname(&src->header))), u"Again");
}

// An authority has a header too, but that header does not take an authority. The given one stays
// with the caller, so both are deleted separately at the end.
TEST(HeaderCopy, SetAuthorityOnAnAuthorityStoresAndDeletesNothing) {
  qo_struct_t *holder = qo_authority_new("EPSG", 4326, nullptr);
  qo_struct_t *given = qo_authority_new("EPSG", 4258, nullptr);
  qo_header_set_authority(qo_header_get(holder), given);
  EXPECT_EQ(qo_header_get_authority(qo_header_get(holder)), nullptr);
  EXPECT_EQ(qo_authority_code(given), 4258);
  qo_authority_del(given);
  qo_authority_del(holder);
}

}  // namespace

}  // namespace header_test

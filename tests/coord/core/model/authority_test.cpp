// Authority and display-name objects: construction and its refusals with their exact messages,
// accessors, equality, deep copies and the neutral identity members.
#include <gtest/gtest.h>

#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_remark.h"

namespace authority_test {

namespace {

// The expected content of a qo_errext. The text is a std::string because some expected texts are
// built at run time, such as the 80-character name.
struct Report {
  int32_t severity;
  int32_t category;
  int32_t code;
  const char *routine;
  std::string text;
};

// Compares field by field, so a failure shows which part of the report differs. The routine and
// text are compared by content, not by pointer.
void expect_report(const qo_errext &err, const Report &want) {
  EXPECT_EQ(err.severity, want.severity);
  EXPECT_EQ(err.category, want.category);
  EXPECT_EQ(err.code, want.code);
  EXPECT_STREQ(err.routine, want.routine);
  EXPECT_EQ(std::string(err.text), want.text);
}

TEST(AuthorityNew, HoldsItsFieldsWithEmptyDefaults) {
  qo_struct_t *a = qo_authority_new("EPSG", 4326, nullptr);
  ASSERT_NE(a, nullptr);
  char buf[256];
  EXPECT_EQ(qo_authority_p(a), 1);
  EXPECT_EQ(qo_authority_code(a), 4326);
  EXPECT_EQ(qo_authority_authcode(a), 4326);
  EXPECT_STREQ(qo_authority_name(a, buf), "EPSG");
  EXPECT_STREQ(qo_authority_authname(a, buf), "EPSG");
  EXPECT_STREQ(qo_authority_version(a, buf), "");
  EXPECT_STREQ(qo_authority_citation(a, buf), "");
  EXPECT_STREQ(qo_authority_uri(a, buf), "");
  EXPECT_EQ(qo_header_get(a)->data, nullptr);  // no identity record of its own
  qo_authority_del(a);
}

TEST(AuthorityNew, ExtendedFormKeepsCitationAndUriAcrossClone) {
  qo_struct_t *a = qo_authority_ext_new("EPSG", 4326, "10.003", "IOGP geodetic registry",
                                        "urn:ogc:def:crs:EPSG::4326");
  ASSERT_NE(a, nullptr);
  qo_struct_t *c = qo_authority_clone(a);
  qo_authority_del(a);  // the clone owns its own copy
  ASSERT_NE(c, nullptr);
  char buf[256];
  EXPECT_STREQ(qo_authority_name(c, buf), "EPSG");
  EXPECT_EQ(qo_authority_code(c), 4326);
  EXPECT_STREQ(qo_authority_version(c, buf), "10.003");
  EXPECT_STREQ(qo_authority_citation(c, buf), "IOGP geodetic registry");
  EXPECT_STREQ(qo_authority_uri(c, buf), "urn:ogc:def:crs:EPSG::4326");
  qo_authority_del(c);
}

// Each case spoils one argument and leaves the others acceptable, so the report can only come from
// that argument's check. A bad code or a missing name gives severity 4 and a message; an overlong
// text gives severity 2, code 354 and the text itself.
TEST(AuthorityNew, RefusalsCarryTheirMessages) {
  const std::string name80(80, 'A');
  const std::string ver24(24, '9');
  // A report keeps at most 255 characters of this text, which is why the expected text is the
  // first 255 of 256.
  const std::string text256(256, 'c');
  struct Case {
    const char *name;
    int32_t code;
    const char *version;
    const char *citation;
    const char *uri;
    Report want;
  };
  const Case cases[] = {
      {"EPSG",
       0,
       nullptr,
       nullptr,
       nullptr,
       {4, 8, 311, "qo_authority_new_errext", "Invalid authority code argument: EPSG: 0"}},
      {"EPSG",
       -5,
       nullptr,
       nullptr,
       nullptr,
       {4, 8, 311, "qo_authority_new_errext", "Invalid authority code argument: EPSG: -5"}},
      {"",
       4326,
       nullptr,
       nullptr,
       nullptr,
       {4, 8, 320, "qo_authority_new_errext", "Null or invalid authority name argument"}},
      {nullptr,
       4326,
       nullptr,
       nullptr,
       nullptr,
       {4, 8, 320, "qo_authority_new_errext", "Null or invalid authority name argument"}},
      {name80.c_str(),
       4326,
       nullptr,
       nullptr,
       nullptr,
       {2, 8, 354, "qo_authority_new_errext", name80}},
      {"EPSG",
       4326,
       ver24.c_str(),
       nullptr,
       nullptr,
       {2, 8, 354, "qo_authority_new_errext", ver24}},
      {"EPSG",
       4326,
       nullptr,
       text256.c_str(),
       nullptr,
       {2, 8, 354, "qo_authority_new_errext", text256.substr(0, 255)}},
      {"EPSG",
       4326,
       nullptr,
       nullptr,
       text256.c_str(),
       {2, 8, 354, "qo_authority_new_errext", text256.substr(0, 255)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.want.code);
    qo_errext err;
    // The call goes through the extended constructor, yet the expected routine is
    // qo_authority_new_errext in every case. Callers that match on the routine name depend on
    // this.
    EXPECT_EQ(qo_authority_ext_new_errext(c.name, c.code, c.version, c.citation, c.uri, &err),
              nullptr);
    expect_report(err, c.want);
  }
  // The longest accepted texts.
  const std::string name79(79, 'A');
  // With the 79-character name, this sits one below the refused lengths of 80 and 24, so the two
  // tests together fix both limits exactly.
  const std::string ver23(23, '9');
  qo_errext err;
  qo_struct_t *a = qo_authority_new_errext(name79.c_str(), 1, ver23.c_str(), &err);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(err.code, 0);
  qo_authority_del(a);
}

// The first two differ in letter case and in version and still count as equal. The third shares
// the name but not the code, and the epoch is no authority at all.
TEST(AuthorityEq, ComparesNameWithoutCaseAndCodeOnly) {
  qo_struct_t *a = qo_authority_new("epsg", 4326, "9.0");
  qo_struct_t *b = qo_authority_new("EPSG", 4326, "10.0");
  qo_struct_t *c = qo_authority_new("EPSG", 4258, nullptr);
  qo_struct_t *e = qo_epoch_new(2010.0);
  EXPECT_EQ(qo_authority_eq(a, b), 1);
  EXPECT_EQ(qo_authority_eq(b, c), 0);
  EXPECT_EQ(qo_authority_eq(a, e), 0);
  // Two null pointers are not equal, so a result of 1 also tells the caller that both objects
  // exist.
  EXPECT_EQ(qo_authority_eq(nullptr, nullptr), 0);
  // The generic comparison must give the same answer as the authority's own.
  EXPECT_EQ(qo_object_eq(a, b), 1);
  for (qo_struct_t *o : {a, b, c, e}) qo_object_del(o);
}

TEST(AuthorityMembers, AccessorsOfOtherObjectsAreNeutral) {
  qo_struct_t *e = qo_epoch_new(2010.0);
  // The old text makes the check meaningful: an empty result proves that the accessor wrote to the
  // buffer and did not just leave it alone.
  char buf[256] = "stale";
  EXPECT_EQ(qo_authority_p(e), 0);
  EXPECT_EQ(qo_authority_code(e), 0);
  EXPECT_STREQ(qo_authority_name(e, buf), "");
  EXPECT_EQ(qo_authority_name(e, nullptr), nullptr);
  EXPECT_EQ(qo_authority_clone(e), nullptr);
  qo_authority_del(e);  // another type: ignored
  // The epoch must still be readable here. Had the authority delete freed it, this line and the
  // delete below would touch released memory.
  EXPECT_EQ(qo_epoch_p(e), 1);
  qo_epoch_del(e);
}

TEST(AuthorityMembers, IdentityForwardersReadNeutralValues) {
  qo_struct_t *a = qo_authority_new("EPSG", 4326, nullptr);
  qo_uchar u[QO_OBJECT_UNAME_SIZE] = {u'x', 0};
  EXPECT_EQ(qo_authority_status(a), 0);
  EXPECT_EQ(qo_authority_dbid(a), 0);
  EXPECT_EQ(qo_authority_type(a), QO_TYPE_AUTHORITY);
  EXPECT_EQ(qo_authority_dispname(a), nullptr);
  EXPECT_EQ(qo_authority_authority(a), nullptr);
  EXPECT_EQ(qo_authority_uname(a, u)[0], 0);
  qo_struct_t *dn = qo_dispname_new("Shown");
  // If the setter took ownership, dn would be freed twice, once below and once together with the
  // authority.
  qo_authority_dispname_set(a, dn);  // stores nothing: dn stays ours
  qo_authority_uname_set(a, u"Shown");
  EXPECT_EQ(qo_authority_dispname(a), nullptr);
  qo_dispname_del(dn);
  qo_authority_del(a);
}

TEST(DispnameNew, CutsLongTextsAndRefusesEmptyOnes) {
  // A display name of 100 characters is shortened to 79 without complaint, whereas an authority
  // name that is too long is refused.
  const std::u16string hundred(100, u'd');
  qo_struct_t *dn = qo_dispname_new_u(hundred.c_str());
  ASSERT_NE(dn, nullptr);
  EXPECT_EQ(std::u16string(qo_dispname_uname_get(dn)), hundred.substr(0, 79));
  qo_dispname_del(dn);

  // The casts give both elements the same type; without them the braced list could not be deduced
  // from a string literal and nullptr.
  for (const qo_uchar *text :
       {static_cast<const qo_uchar *>(u""), static_cast<const qo_uchar *>(nullptr)}) {
    qo_errext err;
    EXPECT_EQ(qo_dispname_new_errext_u(text, &err), nullptr);
    // The routine is reported without the _u suffix although the UTF-16 form was called.
    expect_report(err,
                  {4, 8, 346, "qo_dispname_new_errext", "Null or invalid dispname name argument"});
  }
  qo_errext err;
  EXPECT_EQ(qo_dispname_new_errext("", &err), nullptr);
  EXPECT_EQ(err.code, 346);
}

TEST(DispnameNew, DecodesUtf8) {
  // The bytes C3 BC decode to U+00FC (3 * 64 + 60 = 252) and E2 82 AC to U+20AC, so two-byte and
  // three-byte sequences are both covered. The letter after \xBC is no hex digit, which is what
  // ends the escape there.
  qo_struct_t *dn = qo_dispname_new("Z\xC3\xBCrich \xE2\x82\xAC");
  ASSERT_NE(dn, nullptr);
  qo_uchar buf[QO_DISPNAME_SIZE];
  EXPECT_EQ(std::u16string(qo_dispname_uname(dn, buf)), u"Z\u00FCrich \u20AC");
  EXPECT_EQ(qo_dispname_uname(dn, nullptr), nullptr);
  qo_dispname_del(dn);
}

TEST(DispnameMembers, EqualityCloneAndNeutralReads) {
  qo_struct_t *a = qo_dispname_new("World Geodetic System");
  // Differs from the first name in case and in its separators only: underscore and hyphen match
  // blanks.
  qo_struct_t *b = qo_dispname_new("world_geodetic-system");
  qo_struct_t *c = qo_dispname_new("Other");
  EXPECT_EQ(qo_dispname_eq(a, b), 1);
  EXPECT_EQ(qo_dispname_eq(a, c), 0);
  qo_struct_t *copy = qo_dispname_clone(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, a);
  EXPECT_EQ(qo_dispname_eq(copy, a), 1);

  qo_struct_t *e = qo_epoch_new(2000.0);
  qo_uchar buf[QO_DISPNAME_SIZE] = {u'x', 0};
  // The direct getter answers null for another type, while the copying form below empties the
  // buffer and returns it.
  EXPECT_EQ(qo_dispname_uname_get(e), nullptr);
  EXPECT_EQ(qo_dispname_uname(e, buf)[0], 0);
  EXPECT_EQ(qo_dispname_p(e), 0);
  char name[QO_HEADER_NAME_SIZE] = "stale";
  // The object does hold a name, but this accessor reads the identity name, which a display name
  // does not have.
  EXPECT_STREQ(qo_dispname_name(a, name), "");
  EXPECT_EQ(qo_dispname_code(a), 0);
  EXPECT_EQ(qo_dispname_status(a), 0);
  for (qo_struct_t *o : {a, b, c, copy, e}) qo_object_del(o);
}

}  // namespace

}  // namespace authority_test

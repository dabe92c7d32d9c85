// Tests of the synonym tables and their lookups in both directions, with and without the
// factory's callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"

namespace synonym_test {

namespace {

// Ties a type bit to the accessor of its synonym table and the size the table must have. Type and
// accessor are held separately so that a test can check that a search by type leads to the very
// set the accessor returns.
struct TableCase {
  int32_t type;
  const qo_synonym_set *(*rtn)(void);
  int32_t full_count;  // rows the table holds when complete; -1 where only part is compiled in
};

// The table-wide tests loop over this list, so a new synonym table is covered only once it has a
// row here. A count of -1 skips just the size check; order, end row and lookups are still tested.
// A count of 0 demands an empty set, not a null one.
const TableCase kTables[] = {
    {QO_TYPE_GEOGCS, qo_obj_geogcs_synonym_tbl_rtn, -1},
    {QO_TYPE_PROJCS, qo_obj_projcs_synonym_tbl_rtn, -1},
    {QO_TYPE_GEOXYZCS, qo_obj_geoxyzcs_synonym_tbl_rtn, 0},
    {QO_TYPE_VERTCS, qo_obj_vertcs_synonym_tbl_rtn, -1},
    {QO_TYPE_HVCOORDSYS, qo_obj_hvcoordsys_synonym_tbl_rtn, -1},
    {QO_TYPE_DATUM, qo_obj_datum_synonym_tbl_rtn, -1},
    {QO_TYPE_VDATUM, qo_obj_vdatum_synonym_tbl_rtn, 32},
    {QO_TYPE_GEOGTRAN, qo_obj_geogtran_synonym_tbl_rtn, -1},
    {QO_TYPE_LINUNIT, qo_obj_linunit_synonym_tbl_rtn, 59},
    {QO_TYPE_ANGUNIT, qo_obj_angunit_synonym_tbl_rtn, 11},
    {QO_TYPE_PRIMEM, qo_obj_primem_synonym_tbl_rtn, 1},
    {QO_TYPE_SPHEROID, qo_obj_spheroid_synonym_tbl_rtn, -1},
    {QO_TYPE_METHOD, qo_obj_method_synonym_tbl_rtn, 0},
    {QO_TYPE_HTMETHOD, qo_obj_htmethod_synonym_tbl_rtn, 0},
    {QO_TYPE_PROJECTION, qo_obj_projection_synonym_tbl_rtn, 42},
    {QO_TYPE_PARAMETER, qo_obj_parameter_synonym_tbl_rtn, 30},
    {QO_TYPE_VERTTRAN, qo_obj_verttran_synonym_tbl_rtn, -1},
    {QO_TYPE_VTMETHOD, qo_obj_vtmethod_synonym_tbl_rtn, 7},
    {QO_TYPE_SCALEUNIT, qo_obj_scaleunit_synonym_tbl_rtn, 0},
    {QO_TYPE_AREAUNIT, qo_obj_areaunit_synonym_tbl_rtn, 4},
};

// Rows without an authority hold a null pointer, which a string comparison cannot take. The empty
// text gives them a key that can be compared.
const char *Auth(const qo_synonym_entry &row) {
  return row.authority ? row.authority : "";
}

// The order is that of qo_strcmp_ci, not plain byte order: by synonym first, then by authority
// among rows with the same synonym. A row added in another order could be passed over by a binary
// search.
TEST(SynonymTable, EveryTableIsSortedForTheBinarySearch) {
  for (const TableCase &c : kTables) {
    const qo_synonym_set *set = c.rtn();
    ASSERT_NE(set, nullptr);
    // Each row is compared with the one before it, so the loop starts at 1 and tables with no row
    // or a single row pass without a comparison.
    for (int32_t i = 1; i < set->count; ++i) {
      const qo_synonym_entry &a = set->list[i - 1];
      const qo_synonym_entry &b = set->list[i];
      int by_syn = qo_strcmp_ci(a.synonym, b.synonym);
      EXPECT_LE(by_syn, 0) << "type " << c.type << " row " << i << " " << b.synonym;
      // The authority orders rows only within a run of equal synonyms; across different synonyms
      // it may go up or down freely.
      if (by_syn == 0) {
        EXPECT_LE(qo_strcmp_ci(Auth(a), Auth(b)), 0) << "type " << c.type << " row " << i;
      }
    }
  }
}

// Checks what the lookups and their callers rely on in each row: no null texts, texts that fit an
// 80-byte field and a flag of 0 or 1.
TEST(SynonymTable, RowsAreShortEndedAndCounted) {
  for (const TableCase &c : kTables) {
    const qo_synonym_set *set = c.rtn();
    if (c.full_count >= 0) {
      EXPECT_EQ(set->count, c.full_count) << "type " << c.type;
    }
    for (int32_t i = 0; i < set->count; ++i) {
      // These two are assertions because the strlen calls below would read through a null pointer.
      ASSERT_NE(set->list[i].synonym, nullptr);
      ASSERT_NE(set->list[i].actual, nullptr);
      // Callers pass buffers of 80 bytes, so 79 characters plus the terminator is the longest text
      // that fits.
      EXPECT_LT(std::strlen(set->list[i].synonym), 80u);
      EXPECT_LT(std::strlen(set->list[i].actual), 80u);
      EXPECT_TRUE(set->list[i].flag == 0 || set->list[i].flag == 1);
    }
    // The count leaves out the end row, so this index is one past the last real row. Each table
    // needs the all-null row there, even one with a count of 0.
    const qo_synonym_entry &end = set->list[set->count];
    EXPECT_EQ(end.synonym, nullptr);
    EXPECT_EQ(end.actual, nullptr);
    EXPECT_EQ(end.authority, nullptr);
  }
}

// Feeds each row's own key back into the lookup and expects that row's canonical name. Two rows
// with the same synonym and authority but different canonical names would make it fail.
TEST(SynonymTable, EveryRowIsFoundByItsSynonymAndAuthority) {
  for (const TableCase &c : kTables) {
    const qo_synonym_set *set = c.rtn();
    for (int32_t i = 0; i < set->count; ++i) {
      const qo_synonym_entry &row = set->list[i];
      // The "!" authority asks for a row that has none. Null would not do the same: in the cases
      // further down, Mercator_1SP with a null authority gets the same answer as with EPSG.
      const char *auth = row.authority != nullptr ? row.authority : "!";
      char buf[80];
      // The stale text shows whether the lookup writes the field at all, since it has to be
      // emptied when there is no original name to report.
      char orig[80] = "stale";
      const char *r = qo_synonym_lookup_by_syn(c.type, row.synonym, auth, buf, orig);
      EXPECT_STREQ(r, row.actual) << row.synonym << " / " << auth;
      // Flag 0 reports the caller's spelling as the original name; flag 1 still translates the
      // name but leaves the original empty.
      EXPECT_STREQ(orig, row.flag == 0 ? row.synonym : "") << row.synonym;
    }
  }
}

TEST(SynonymTable, FoundByExactTypeBitOnly) {
  // Compares addresses, so the search by type must return the same set object and not a copy of
  // it.
  for (const TableCase &c : kTables) EXPECT_EQ(qo_synonym_tbl(c.type), c.rtn());
  // Angular, linear, scale and area units have tables of their own, yet the general unit type must
  // give null and not one of those four.
  EXPECT_EQ(qo_synonym_tbl(QO_TYPE_AXIS), nullptr);
  EXPECT_EQ(qo_synonym_tbl(QO_TYPE_COORDSYS), nullptr);
  EXPECT_EQ(qo_synonym_tbl(QO_TYPE_UNIT), nullptr);
  EXPECT_EQ(qo_synonym_tbl(0), nullptr);
}

// One lookup from synonym to canonical name. The orig member is the text expected in the
// original-name buffer, where "" means that none was kept.
struct SynCase {
  int32_t type;
  const char *name;
  const char *auth;
  const char *expected;
  const char *orig;
};

TEST(SynonymBySyn, ResolvesAsRead) {
  // A null and an empty authority must act alike, and matching ignores case and separators, so
  // "mercator 1sp" is found and reported as the caller wrote it. A name without a match comes back
  // unchanged with an empty original. The reverse does not hold: "Lyttleton" becomes "Lyttelton"
  // and its original is empty too, so an empty original does not prove that the name was left
  // alone.
  const SynCase cases[] = {
      {QO_TYPE_PROJECTION, "Mercator_1SP", "EPSG", "Mercator_Auxiliary_Sphere", "Mercator_1SP"},
      {QO_TYPE_PROJECTION, "Mercator_1SP", "PostGIS", "Mercator", "Mercator_1SP"},
      {QO_TYPE_PROJECTION, "Mercator_1SP", nullptr, "Mercator_Auxiliary_Sphere", "Mercator_1SP"},
      {QO_TYPE_PROJECTION, "Mercator_1SP", "", "Mercator_Auxiliary_Sphere", "Mercator_1SP"},
      {QO_TYPE_PROJECTION, "mercator 1sp", "teradata", "Mercator", "mercator 1sp"},
      {QO_TYPE_PROJECTION, "Oblique Mercator", "Oracle", "Hotine_Oblique_Mercator_Azimuth_Center",
       "Oblique Mercator"},
      {QO_TYPE_PROJECTION, "Krovak (EPSG OP 19952)", "!", "Krovak (EPSG OP 19952)", ""},
      {QO_TYPE_PROJECTION, "World Mercator", "!", "Mercator", "World Mercator"},
      {QO_TYPE_ANGUNIT, "degrees", nullptr, "Degree", "degrees"},
      {QO_TYPE_ANGUNIT, "DECIMAL-DEGREES", nullptr, "Degree", "DECIMAL-DEGREES"},
      {QO_TYPE_LINUNIT, "US survey foot", nullptr, "Foot_US", "US survey foot"},
      {QO_TYPE_LINUNIT, "Clarke's foot", nullptr, "Foot_Clarke", "Clarke's foot"},
      {QO_TYPE_VDATUM, "Lyttleton", nullptr, "Lyttelton", ""},
      {QO_TYPE_VDATUM, "Lyttelton 1937", nullptr, "Lyttelton", "Lyttelton 1937"},
      {QO_TYPE_VDATUM, "Lyttelton 1937", "Oracle", "Lyttelton 1937", ""},
      {QO_TYPE_VDATUM, "National Vertical Network 1999", nullptr, "Slovenian_Vertical_System_2000",
       ""},
      {QO_TYPE_PRIMEM, "Greenwich (degree)", "Oracle", "Greenwich", "Greenwich (degree)"},
      {QO_TYPE_PRIMEM, "Greenwich (degree)", nullptr, "Greenwich (degree)", ""},
      {QO_TYPE_GEOGCS, "WGS 84", "SQLserver", "WGS_1984", "WGS 84"},
      {QO_TYPE_GEOGCS, "GCS_K0_1949", nullptr, "GCS_Kerguelen_Island_1949", ""},
      {QO_TYPE_PARAMETER, "Latitude of natural origin", nullptr, "Latitude_Of_Origin",
       "Latitude of natural origin"},
      {QO_TYPE_AREAUNIT, "Hectares", nullptr, "Hectare", "Hectares"},
      {QO_TYPE_VTMETHOD, "EGM96_bl", nullptr, "EGM96", "EGM96_bl"},
      {QO_TYPE_SPHEROID, "Airy Modified 1849 (EPSG ID 7002)", "Oracle", "Airy_Modified",
       "Airy Modified 1849 (EPSG ID 7002)"},
      {QO_TYPE_VERTTRAN, "NZVD2009_To_Lyttleton_1", nullptr, "NZVD2009_To_Lyttelton_1",
       "NZVD2009_To_Lyttleton_1"},
      {QO_TYPE_ANGUNIT, "Furlong", nullptr, "Furlong", ""},
      {QO_TYPE_AXIS, "Degrees", nullptr, "Degrees", ""},
      {QO_TYPE_SCALEUNIT, "Unity", nullptr, "Unity", ""},
  };
  for (const SynCase &c : cases) {
    char buf[80] = "x";
    char orig[80] = "stale";
    const char *r = qo_synonym_lookup_by_syn(c.type, c.name, c.auth, buf, orig);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, c.expected) << c.name << " / " << (c.auth ? c.auth : "(null)");
    EXPECT_STREQ(orig, c.orig) << c.name;
  }
}

// Compares pointers, not texts: the caller's own pointer comes back and not a copy in buf, so the
// result lives no longer than the argument. The last argument may be null when the original name
// is not wanted.
TEST(SynonymBySyn, UnknownNameIsReturnedItself) {
  const char *name = "No_Such_Unit";
  char buf[80];
  EXPECT_EQ(qo_synonym_lookup_by_syn(QO_TYPE_LINUNIT, name, nullptr, buf, nullptr), name);
}

// With "*" the authority does not narrow the search, so either Mercator_1SP row is a right answer
// and the test must not insist on one.
TEST(SynonymBySyn, AnyAuthorityFindsOneOfTheRows) {
  char buf[80];
  std::string r = qo_synonym_lookup_by_syn(QO_TYPE_PROJECTION, "Mercator_1SP", "*", buf, nullptr);
  EXPECT_TRUE(r == "Mercator" || r == "Mercator_Auxiliary_Sphere") << r;
  r = qo_synonym_lookup_by_syn(QO_TYPE_PROJECTION, "Winkel III", "*", buf, nullptr);
  EXPECT_EQ(r, "Winkel_Tripel");
}

// An empty or null name yields the caller's buffer, emptied, so that code reading buf instead of
// the return value does not pick up old text. Both directions are checked.
TEST(SynonymBySyn, EmptyNameGivesTheEmptiedBuffer) {
  char buf[80] = "garbage";
  char orig[80] = "garbage";
  EXPECT_EQ(qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, "", nullptr, buf, orig), buf);
  EXPECT_STREQ(buf, "");
  EXPECT_STREQ(orig, "");
  // Filled again because the first call has already emptied it; without this the next check would
  // prove nothing.
  std::strcpy(buf, "garbage");
  EXPECT_EQ(qo_synonym_lookup_by_act(QO_TYPE_ANGUNIT, nullptr, nullptr, buf, nullptr), buf);
  EXPECT_STREQ(buf, "");
  // Without a buffer there is still a text to return.
  const char *r = qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r, "");
}

// The name has 8 + 100 + 3 = 111 characters, more than the original-name field can hold, and still
// has to match.
TEST(SynonymBySyn, OriginalNameIsBoundedByItsField) {
  // Separators are ignored, so this long spelling is the synonym "Mercator_1SP".
  std::string name = "Mercator" + std::string(100, '_') + "1SP";
  char buf[80];
  // Eight bytes beyond the 80-byte field serve as a guard. The cut text takes indexes 0 to 78 and
  // its terminator 79, so index 80 must still hold the fill character.
  char orig[80 + 8];
  std::memset(orig, 'z', sizeof(orig));
  EXPECT_STREQ(qo_synonym_lookup_by_syn(QO_TYPE_PROJECTION, name.c_str(), "PostGIS", buf, orig),
               "Mercator");
  EXPECT_EQ(std::strlen(orig), 79u);
  EXPECT_EQ(std::string(orig), name.substr(0, 79));
  EXPECT_EQ(orig[80], 'z');
}

// The reverse direction takes a canonical name, returns it, and puts the spelling used by the
// given authority into orig.
TEST(SynonymByAct, FindsTheAuthoritysSpelling) {
  char buf[80];
  char orig[80] = "stale";
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "Krovak", "Oracle", buf, orig),
               "Krovak");
  EXPECT_STREQ(orig, "Krovak (EPSG OP 19952)");

  std::strcpy(orig, "stale");
  // The "*" authority, which does find a row in the other direction, gives no spelling here, and
  // the stale text must be cleared.
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "Krovak", "*", buf, orig), "Krovak");
  EXPECT_STREQ(orig, "");

  // The row's own spelling of the canonical name comes back.
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "krovak", "oracle", buf, orig),
               "Krovak");
  EXPECT_STREQ(orig, "Krovak (EPSG OP 19952)");

  // First row in table order wins.
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "Krovak", "!", buf, orig), "Krovak");
  EXPECT_STREQ(orig, "Krovak (North Orientated)");
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "Mercator", "PostGIS", buf, orig),
               "Mercator");
  EXPECT_STREQ(orig, "Mercator_1SP");
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_GEOGCS, "WGS_1984", "EPSG", buf, orig), "WGS_1984");
  EXPECT_STREQ(orig, "WGS 84");

  // No second search in this direction.
  std::strcpy(orig, "stale");
  // Kept in a variable because the check is on the pointer: an authority without a row gives back
  // the argument itself.
  const char *name = "Mercator";
  EXPECT_EQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, name, "Oracle2", buf, orig), name);
  EXPECT_STREQ(orig, "");
}

// The canonical name is returned in both calls, but the empty authority leads to a row whose
// spelling is withheld, while "EPSG" leads to one that reports "Lyttelton 1937".
TEST(SynonymByAct, RowWithFlagOneKeepsNoSpelling) {
  char buf[80];
  char orig[80] = "stale";
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_VDATUM, "Lyttelton", "", buf, orig), "Lyttelton");
  EXPECT_STREQ(orig, "");
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_VDATUM, "Lyttelton", "EPSG", buf, orig),
               "Lyttelton");
  EXPECT_STREQ(orig, "Lyttelton 1937");
}

// The factory's lookups are stood in for by two recording callbacks.
struct CallbackLog {
  // Each callback replaces the whole log but carries this count forward, so an unchanged count
  // proves that a later lookup did not come through here.
  int calls = 0;
  int32_t type = 0;
  std::string name, auth;
  // The state on entry, taken before the callback writes anything; a null pointer counts as empty.
  bool orig_was_empty = false;
};
// Global because the callbacks are plain functions with no context argument. A test that counts
// calls has to reset the log it uses first.
CallbackLog syn_log, act_log;

// Answers through the caller's buffer and returns it, while RecordAct returns a constant text and
// leaves both buffers alone. Together they cover both ways in which a callback may answer.
const char *RecordSyn(int32_t type, const char *name, const char *auth, char *buf, char *orig) {
  // Name and authority are turned into std::string here, so neither may arrive as null.
  syn_log = {syn_log.calls + 1, type, name, auth, orig == nullptr || orig[0] == '\0'};
  std::strcpy(buf, "FromSynCallback");
  if (orig != nullptr) std::strcpy(orig, "kept");
  return buf;
}
const char *RecordAct(int32_t type, const char *name, const char *auth, char *buf, char *orig) {
  act_log = {act_log.calls + 1, type, name, auth, orig == nullptr || orig[0] == '\0'};
  (void)buf;
  return "StaticFromActCallback";
}

TEST(SynonymCallback, CallbacksAnswerInsteadOfTheTables) {
  syn_log = {};
  act_log = {};
  qo_synonym_set_cb(RecordSyn, RecordAct);
  char buf[80];
  char orig[80] = "stale";
  const char *r = qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, "Degrees", nullptr, buf, orig);
  // The callback's own return pointer must be passed on, not a copy of its text.
  EXPECT_EQ(r, buf);
  EXPECT_STREQ(r, "FromSynCallback");
  EXPECT_STREQ(orig, "kept");
  EXPECT_EQ(syn_log.calls, 1);
  EXPECT_EQ(syn_log.type, QO_TYPE_ANGUNIT);
  EXPECT_EQ(syn_log.name, "Degrees");
  EXPECT_EQ(syn_log.auth, "");  // never null
  EXPECT_TRUE(syn_log.orig_was_empty);

  std::strcpy(orig, "stale");
  // The axis type has no synonym table, so this also shows that the callback is asked without a
  // table having to exist.
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_AXIS, "Krovak", "Oracle", buf, orig),
               "StaticFromActCallback");
  EXPECT_EQ(act_log.calls, 1);
  EXPECT_EQ(act_log.auth, "Oracle");
  EXPECT_TRUE(act_log.orig_was_empty);

  // An empty name never reaches a callback.
  EXPECT_EQ(qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, "", nullptr, buf, orig), buf);
  EXPECT_EQ(syn_log.calls, 1);

  // The registration outlives the test, so it must be undone. The counts below, still 1, prove
  // that the tables answered these two lookups.
  qo_synonym_set_cb(nullptr, nullptr);
  EXPECT_STREQ(qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, "Degrees", nullptr, buf, orig), "Degree");
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_PROJECTION, "Krovak", "Oracle", buf, orig),
               "Krovak");
  EXPECT_EQ(syn_log.calls, 1);
  EXPECT_EQ(act_log.calls, 1);
}

// The two callbacks are independent: a null one sends only its own direction to the tables.
TEST(SynonymCallback, OneCallbackAloneLeavesTheOtherDirectionToTheTables) {
  act_log = {};
  qo_synonym_set_cb(nullptr, RecordAct);
  char buf[80];
  EXPECT_STREQ(qo_synonym_lookup_by_syn(QO_TYPE_ANGUNIT, "Radians", nullptr, buf, nullptr),
               "Radian");
  EXPECT_STREQ(qo_synonym_lookup_by_act(QO_TYPE_ANGUNIT, "Radian", nullptr, buf, nullptr),
               "StaticFromActCallback");
  // Left registered, RecordAct would go on answering lookups in tests that run later.
  qo_synonym_set_cb(nullptr, nullptr);
}

}  // namespace

}  // namespace synonym_test

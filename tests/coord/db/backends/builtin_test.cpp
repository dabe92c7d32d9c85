// The built-in database back-end: opening, refusing writes, reading definitions back by code and by
// name with their parts, the auxiliary record kinds and the misses of every operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"

namespace builtin_test {

namespace {

// Each test gets its own opened built-in database and one search record. The find helpers build
// the key a search kind expects and pass through find(), which clears the record and calls
// qo_db_builtin_search; 0 means a hit and -1 a miss. A hit is read from rec_->data or, for
// auxiliary kinds, through as<>(). Since the next search overwrites the same record, a test must
// copy what it still needs before searching again.
class Builtin : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<qo_database>();
    // Both masks start wide, so what the tests see afterwards is what open itself leaves in them.
    // The object mask goes from 0x3fffffff to 0x658ffff.
    db_->objtypes = 0x3fffffff;
    db_->rectypes = QO_DB_REC_ALL;
    // A fatal failure in SetUp keeps the test body from running, so the tests may take db_ as
    // open.
    ASSERT_EQ(qo_db_builtin_open(db_.get(), &err_), 0);
    rec_ = std::make_unique<qo_factory_record>();
  }

  // Searches one record into a cleared search record.
  int find(int32_t type, int32_t rectype, const void *key, int32_t kind) {
    *rec_ = qo_factory_record{};
    // The key is untyped: kind alone tells the search whether it points at a code, a name, a pair
    // or a two-part text, so the two arguments must agree.
    return qo_db_builtin_search(db_.get(), type, rectype, key, kind, rec_.get());
  }
  int find_code(int32_t type, int32_t code, int32_t rectype = QO_DB_REC_DATA) {
    return find(type, rectype, &code, QO_DB_SEARCH_CODE);
  }
  int find_name(int32_t type, const char *name) {
    return find(type, QO_DB_REC_DATA, name, QO_DB_SEARCH_NAME);
  }
  // In the ensemble and 3D lookups a 0 in one half leaves that half open, so {6326, 0} asks for a
  // member of bucket 6326 and {0, member} for the bucket of a member. Exception records are looked
  // up with both halves given.
  int find_pair(int32_t type, int32_t rectype, int32_t a, int32_t b) {
    const int32_t key[2] = {a, b};
    return find(type, rectype, key, QO_DB_SEARCH_RELATION);
  }
  int find_synonym(int32_t type, int32_t kind, const char *name, const char *auth) {
    // The key is two fixed-width fields: the name from offset 0 and the authority from offset
    // QO_DB_NAME_SIZE, however short the name is. Joining the two texts directly would put the
    // authority where the search does not look.
    char key[QO_DB_NAME_SIZE + QO_DB_AUTH_VERSION_SIZE] = {};
    qo_strncpy(key, name, QO_DB_NAME_SIZE);
    qo_strncpy(key + QO_DB_NAME_SIZE, auth, QO_DB_AUTH_VERSION_SIZE);
    return find(type, QO_DB_REC_SYNONYM, key, kind);
  }
  template <class Rec>
  const Rec &as() const {
    // Auxiliary records are laid over the start of the factory record. The type must match the
    // record kind last searched, and the reference shows new contents after the next search.
    return *reinterpret_cast<const Rec *>(rec_.get());
  }
  // The parameter in the slot of a code, checked to hold that code.
  static const qo_db_parm &slot(const qo_db_parm *parms, int32_t code) {
    // The slot's position follows from the code, not from the order in which parameters were
    // stored. A slot without a parameter holds code 0, so tests compare .code as well where
    // presence matters.
    return parms[qo_parmlist_index_from_code(code)];
  }

  std::unique_ptr<qo_database> db_;
  std::unique_ptr<qo_factory_record> rec_;
  qo_errext err_{};
};

// An empty path is filled in while a given one is kept, and the requested masks are narrowed to
// what the back-end offers: 0xffcf lacks the bits 0x10 and 0x20.
TEST_F(Builtin, OpenCompletesTheDatabaseRecord) {
  EXPECT_STREQ(db_->path, "builtin");
  EXPECT_EQ(db_->mode & 0xc, 0xc);
  EXPECT_EQ(db_->rectypes, 0xffcf);
  EXPECT_EQ(db_->objtypes, 0x658ffff);
  EXPECT_EQ(db_->status, 4);
  EXPECT_EQ(err_.severity, 0);

  qo_database other{};
  qo_strncpy(other.path, "/some/where", sizeof other.path);
  // The mode is compared whole here, not through a mask as above, so a load request leaves no bit
  // besides 0xc. The code range kind is dropped from the record mask in the same way, and a null
  // error argument is accepted.
  other.mode = QO_DB_MODE_LOADDATA;
  other.rectypes = QO_DB_REC_DATA | QO_DB_REC_CODERANGE;
  ASSERT_EQ(qo_db_builtin_open(&other, nullptr), 0);
  EXPECT_STREQ(other.path, "/some/where");
  EXPECT_EQ(other.mode, 0xc);
  EXPECT_EQ(other.rectypes, QO_DB_REC_DATA);

  // A read-write request is the refused case: open returns -1 and reports 502, the same code that
  // the write operations give.
  qo_database rw{};
  rw.mode = QO_DB_MODE_READWRITE;
  qo_errext err{};
  EXPECT_EQ(qo_db_builtin_open(&rw, &err), -1);
  EXPECT_EQ(err.code, 502);
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 0x20);
  EXPECT_STREQ(err.routine, "builtin");
  EXPECT_EQ(qo_db_builtin_open(nullptr, nullptr), -1);
}

TEST_F(Builtin, EveryWriteIsRefusedAndTheTablesStay) {
  const qo_db_vector &v = *qo_db_builtin_vector(0, 0);
  EXPECT_EQ(v.search, qo_db_builtin_search);
  qo_factory_record rec{};
  const int32_t code = 4326;
  const int32_t before = v.count(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA);
  qo_database *db = db_.get();
  // The operations differ in their arguments, so each is wrapped to take just the error record and
  // one loop can check them alike.
  const std::function<int(qo_errext *)> writes[] = {
      [&](qo_errext *e) { return qo_db_builtin_create(db, 1, 1, e); },
      [&](qo_errext *e) { return qo_db_builtin_delete(db, 1, 1, e); },
      [&](qo_errext *e) { return qo_db_builtin_flush(db, 1, 1, e); },
      [&](qo_errext *e) { return qo_db_builtin_addrec(db, 1, 1, &rec, e); },
      [&](qo_errext *e) { return qo_db_builtin_updrec(db, 1, 1, &rec, e); },
      [&](qo_errext *e) { return qo_db_builtin_delrec(db, 1, 1, &code, e); },
  };
  for (const auto &w : writes) {
    // A fresh error record for each call keeps the message of one refusal from passing for that of
    // the next.
    qo_errext err{};
    EXPECT_EQ(w(&err), -1);
    EXPECT_EQ(err.code, 502);
    EXPECT_STREQ(err.routine, "builtin");
  }
  EXPECT_EQ(v.count(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA), before);
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4326), 0);
}

TEST_F(Builtin, Wgs84WithItsDatumSpheroidMeridianAndUnit) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4326), 0);
  EXPECT_STREQ(rec_->name, "GCS_WGS_1984");
  // Copied by value, because the searches for the datum, spheroid, meridian and unit below reuse
  // the record these codes came from.
  const qo_db_data_geogcs g = rec_->data.geogcs;
  EXPECT_EQ(g.code, 4326);
  EXPECT_EQ(g.primem, 8901);
  EXPECT_EQ(g.angunit, 9102);
  EXPECT_EQ(g.linunit, 0);  // two axes

  ASSERT_EQ(find_code(QO_TYPE_DATUM, g.datum), 0);
  EXPECT_EQ(rec_->data.datum.spheroid, 7030);
  ASSERT_EQ(find_code(QO_TYPE_SPHEROID, 7030), 0);
  EXPECT_STREQ(rec_->name, "WGS_1984");
  EXPECT_EQ(rec_->data.spheroid.axis, 6378137.0);
  // The record stores the flattening itself, about 0.00335281, not its inverse; hence the
  // reciprocal and the small tolerance.
  EXPECT_NEAR(1 / rec_->data.spheroid.flattening, 298.257223563, 1e-9);
  EXPECT_EQ(rec_->data.spheroid.linunit, 9001);
  ASSERT_EQ(find_code(QO_TYPE_PRIMEM, 8901), 0);
  EXPECT_STREQ(rec_->name, "Greenwich");
  EXPECT_EQ(rec_->data.primem.longitude, 0.0);
  ASSERT_EQ(find_code(QO_TYPE_ANGUNIT, 9102), 0);
  EXPECT_STREQ(rec_->name, "Degree");
  EXPECT_EQ(rec_->data.angunit.factor, M_PI / 180);

  // Its three-dimensional twin, axis order, area of use and version.
  ASSERT_EQ(find_pair(QO_TYPE_GEOGCS, QO_DB_REC_GCSVCS, 4326, 0), 0);
  EXPECT_EQ(as<qo_db_rec_gcsvcs>().gcs3d, 4979);
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4979), 0);
  // The linear unit tells the twins apart: 9001 for the height axis here, 0 in the two-dimensional
  // system above.
  EXPECT_EQ(rec_->data.geogcs.linunit, 9001);
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_AXIS), 0);
  EXPECT_EQ(as<qo_db_rec_axis>().axis, 21);  // latitude first
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_AREACODE), 0);
  // The area is linked by code only, so it takes a second search, and the code has to be copied
  // out before that search clears the record.
  const int32_t area = as<qo_db_rec_areacode>().area_code;
  ASSERT_EQ(find_code(QO_TYPE_EXTENT, area), 0);
  const qo_db_data_extent &e = as<qo_db_data_extent>();  // from the first byte of the record
  EXPECT_EQ(e.code, area);
  EXPECT_STREQ(e.name, "World");
  EXPECT_EQ(e.south, -90);
  EXPECT_EQ(e.north, 90);
  EXPECT_EQ(e.left, -180);
  EXPECT_EQ(e.right, 180);
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_VERSION), 0);
  EXPECT_STREQ(as<qo_db_rec_version>().auth_name, "EPSG");
  // Only the presence of a version is checked, so the test does not depend on which one the tables
  // carry.
  EXPECT_NE(as<qo_db_rec_version>().auth_version[0], 0);
}

TEST_F(Builtin, ProjectedSystemsWithProjectionUnitsAndParameters) {
  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 32633), 0);
  qo_db_data_projcs p = rec_->data.projcs;
  EXPECT_STREQ(rec_->name, "WGS_1984_UTM_Zone_33N");
  EXPECT_EQ(p.geogcs, 4326);
  EXPECT_EQ(p.projection, 43006);  // Transverse_Mercator
  EXPECT_EQ(p.linunit, 9001);
  EXPECT_EQ(p.hlinunit, 0);
  EXPECT_EQ(slot(p.parms, 100010).code, 100010);  // Central_Meridian
  // The meridian of a UTM zone is 6 * zone - 183 degrees, for zone 33 thus 198 - 183 = 15.
  EXPECT_EQ(slot(p.parms, 100010).value, 15.0);
  EXPECT_EQ(slot(p.parms, 100010).unit, 9102);
  EXPECT_EQ(slot(p.parms, 100003).value, 0.9996);
  EXPECT_EQ(slot(p.parms, 100001).value, 500000.0);
  EXPECT_EQ(slot(p.parms, 100001).unit, 9001);
  EXPECT_EQ(slot(p.parms, 100021).code, 100021);
  // Unused slots have code 0, so counting the others shows that the projection has its five
  // parameters and no stray one besides those looked up by code.
  int filled = 0;
  for (const qo_db_parm &s : p.parms) filled += s.code != 0;
  EXPECT_EQ(filled, 5);
  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 32633, QO_DB_REC_AXIS), 0);
  EXPECT_EQ(as<qo_db_rec_axis>().axis, 17);

  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 3857), 0);
  p = rec_->data.projcs;
  EXPECT_EQ(p.projection, 43104);  // Mercator_Auxiliary_Sphere
  EXPECT_EQ(p.geogcs, 4326);

  // A state plane zone in US survey feet, its parallels given sexagesimally by the dataset.
  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 2227), 0);
  p = rec_->data.projcs;
  EXPECT_EQ(p.geogcs, 4269);
  EXPECT_EQ(p.projection, 43092);  // Lambert_Conformal_Conic_2SP
  EXPECT_EQ(p.linunit, 9003);
  // 38 degrees 26 minutes must arrive as 38.4333 decimal degrees and 37 degrees 4 minutes as
  // 37.0667. Digits taken over unconverted, as 38.26, would be off by 0.17 and fail the tolerance.
  EXPECT_NEAR(slot(p.parms, 100025).value, 38 + 26 / 60.0, 1e-12);
  EXPECT_NEAR(slot(p.parms, 100026).value, 37 + 4 / 60.0, 1e-12);
  EXPECT_EQ(slot(p.parms, 100025).unit, 9102);
  // Linear parameters are in the system's own unit, not in metres: 6561666.667 US survey feet
  // times 1200/3937 is 2000000 m.
  EXPECT_EQ(slot(p.parms, 100001).unit, 9003);
  EXPECT_EQ(slot(p.parms, 100001).value, 6561666.667);
  ASSERT_EQ(find_code(QO_TYPE_LINUNIT, 9003), 0);
  EXPECT_STREQ(rec_->name, "Foot_US");
  EXPECT_DOUBLE_EQ(rec_->data.unit.factor, 1200.0 / 3937.0);
  EXPECT_EQ(rec_->data.unit.dispname[0], u'U');
}

TEST_F(Builtin, ParisMeridianInGrads) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4807), 0);
  EXPECT_STREQ(rec_->name, "GCS_NTF_Paris");
  const qo_db_data_geogcs g = rec_->data.geogcs;
  EXPECT_EQ(g.angunit, 9105);
  EXPECT_EQ(g.primem, 8903);
  ASSERT_EQ(find_code(QO_TYPE_PRIMEM, 8903), 0);
  EXPECT_STREQ(rec_->name, "Paris");
  EXPECT_EQ(rec_->data.primem.angunit, 9105);
  // The longitude stays in the meridian's own unit: 2.5969213 grads times 0.9 is about 2.337229
  // degrees. A reader must apply the factor of unit 9105, checked below, before mixing it with
  // degrees.
  EXPECT_EQ(rec_->data.primem.longitude, 2.5969213);
  ASSERT_EQ(find_code(QO_TYPE_ANGUNIT, 9105), 0);
  EXPECT_STREQ(rec_->name, "Grad");
  EXPECT_EQ(rec_->data.angunit.factor, M_PI / 200);
  // A projected system on it keeps its angles in grads.
  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 27561), 0);
  EXPECT_EQ(rec_->data.projcs.geogcs, 4807);
  // 55 grads is 49.5 degrees, so the value means nothing without the unit stored beside it in the
  // slot.
  EXPECT_EQ(slot(rec_->data.projcs.parms, 100021).value, 55.0);
  EXPECT_EQ(slot(rec_->data.projcs.parms, 100021).unit, 9105);
}

TEST_F(Builtin, VerticalAndCompoundSystems) {
  ASSERT_EQ(find_code(QO_TYPE_VERTCS, 5703), 0);
  EXPECT_STREQ(rec_->name, "NAVD88_height");
  qo_db_data_vertcs v = rec_->data.vertcs;
  EXPECT_EQ(v.datum, 5103);
  EXPECT_EQ(v.linunit, 9001);
  EXPECT_EQ(slot(v.parms, 100006).code, 100006);
  EXPECT_EQ(slot(v.parms, 100006).value, 0.0);
  // Parameter 100007 carries the sense of the axis: 1 for this height and -1 for the depth system
  // 5715 below.
  EXPECT_EQ(slot(v.parms, 100007).value, 1.0);
  ASSERT_EQ(find_code(QO_TYPE_VDATUM, 5103), 0);
  EXPECT_EQ(rec_->data.vdatum.code, 5103);
  ASSERT_EQ(find_code(QO_TYPE_VERTCS, 5715), 0);  // a depth
  EXPECT_EQ(slot(rec_->data.vertcs.parms, 100007).value, -1.0);

  ASSERT_EQ(find_code(QO_TYPE_HVCOORDSYS, 5498), 0);
  // A compound system holds only the codes of its two parts; their definitions are found by
  // searching each part's own type.
  EXPECT_EQ(rec_->data.hvcoordsys.coordsys, 4269);
  EXPECT_EQ(rec_->data.hvcoordsys.vertcs, 5703);
  ASSERT_EQ(find_code(QO_TYPE_GEOXYZCS, 4978), 0);
  EXPECT_EQ(rec_->data.geoxyzcs.geogcs, 4326);
  EXPECT_EQ(rec_->data.geoxyzcs.linunit, 9001);
}

TEST_F(Builtin, TransformationsWithMethodsParametersAndDatasets) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGTRAN, 1024), 0);  // seven-parameter Helmert
  // Copied because two more searches follow before the variable is reused for the grid
  // transformation.
  qo_db_data_geogtran t = rec_->data.geogtran;
  EXPECT_EQ(t.geogcs1, 4312);
  EXPECT_EQ(t.geogcs2, 4258);
  EXPECT_EQ(t.method, 9607);
  EXPECT_STREQ(t.dataset, "");
  EXPECT_EQ(slot(t.parms, 100040).value, 601.705);
  // Units are kept per parameter, not per transformation: 100043 is in 9104 while 100046 is in
  // 9202.
  EXPECT_EQ(slot(t.parms, 100043).unit, 9104);
  EXPECT_EQ(slot(t.parms, 100046).unit, 9202);
  EXPECT_EQ(slot(t.parms, 100046).value, -2.3887);
  ASSERT_EQ(find_code(QO_TYPE_GEOGTRAN, 1024, QO_DB_REC_DESCRIPTION), 0);
  const qo_db_rec_description &d = as<qo_db_rec_description>();
  EXPECT_EQ(d.code, 1024);
  // The 16-bit text is viewed as char16_t to use the string functions; the string ends at the
  // first zero unit. The rfind at position 0 below is a starts-with test, and the length of 204
  // shows that the text was not cut.
  const std::u16string text(reinterpret_cast<const char16_t *>(d.description));
  EXPECT_EQ(text.rfind(u"Parameter values from MGI to WGS 84 (8)", 0), 0u);
  EXPECT_EQ(text.size(), 204u);

  ASSERT_EQ(find_code(QO_TYPE_GEOGTRAN, 1313), 0);  // a grid
  t = rec_->data.geogtran;
  EXPECT_EQ(t.method, 9615);
  EXPECT_STREQ(t.dataset, "NTv2_0");
  // A grid method takes its values from the dataset, so its parameter slots must all be empty.
  for (const qo_db_parm &s : t.parms) EXPECT_EQ(s.code, 0);
  ASSERT_EQ(find_code(QO_TYPE_GEOGTRAN, 1313, QO_DB_REC_AREACODE), 0);
  EXPECT_GT(as<qo_db_rec_areacode>().accuracy, 0);

  ASSERT_EQ(find_code(QO_TYPE_VERTTRAN, 4441), 0);
  const qo_db_data_verttran &v = rec_->data.verttran;
  EXPECT_EQ(v.vtmethod, 129616);
  // The codes of a vertical transformation mean something only with the type beside them, as type1
  // and type2 say in which table code1 and code2 are to be looked up.
  EXPECT_EQ(v.type1, QO_TYPE_VERTCS);
  EXPECT_EQ(v.type2, QO_TYPE_VERTCS);
  EXPECT_EQ(v.code1, 4440);
  EXPECT_EQ(v.code2, 5767);
  EXPECT_EQ(slot(v.parms, 100060).code, 100060);
}

TEST_F(Builtin, NamesIgnoreCaseBlanksAndSeparators) {
  // With case, blanks, parentheses, hyphens, slashes, backslashes and underscores ignored, each of
  // these reduces to "gcswgs1984"; the last but one does so only if separators are skipped inside
  // words too.
  const char *spellings[] = {"GCS_WGS_1984",   "gcs wgs 1984",     "GCS-WGS-1984",
                             "(gcs wgs)/1984", "G\\CS W\\G_S 19_84", " GCSWGS1984 "};
  for (const char *s : spellings) {
    ASSERT_EQ(find_name(QO_TYPE_GEOGCS, s), 0) << s;
    EXPECT_EQ(rec_->data.code, 4326) << s;
  }
  ASSERT_EQ(find_name(QO_TYPE_PROJCS, "wgs 1984 / utm zone 33n"), 0);
  EXPECT_EQ(rec_->data.code, 32633);
  EXPECT_EQ(find_name(QO_TYPE_GEOGCS, "WGS 1985"), -1);
  EXPECT_EQ(find_name(QO_TYPE_GEOGCS, ""), -1);
  // The dataset's own spelling is a synonym of the canonical name, in both directions.
  ASSERT_EQ(find_synonym(QO_TYPE_PROJCS, QO_DB_SEARCH_SYNONYM, "WGS 84 / UTM zone 33N", "EPSG"), 0);
  EXPECT_STREQ(as<qo_db_rec_synonym>().actual, "WGS_1984_UTM_Zone_33N");
  EXPECT_STREQ(as<qo_db_rec_synonym>().authority, "EPSG");
  // The actual name given back is "WGS_1984", without the GCS_ prefix of the data record's name,
  // so it is not the same text as rec_->name for code 4326.
  ASSERT_EQ(find_synonym(QO_TYPE_GEOGCS, QO_DB_SEARCH_SYNONYM, "WGS 84", "EPSG"), 0);
  EXPECT_STREQ(as<qo_db_rec_synonym>().actual, "WGS_1984");
  // The same kind of row read the other way: the canonical name is the key and the authority picks
  // which synonym comes back.
  ASSERT_EQ(find_synonym(QO_TYPE_GEOGCS, QO_DB_SEARCH_ACTUAL, "WGS_1984", "PostGIS"), 0);
  EXPECT_STREQ(as<qo_db_rec_synonym>().synonym, "WGS 84");
  EXPECT_STREQ(as<qo_db_rec_synonym>().authority, "PostGIS");
  ASSERT_EQ(find_synonym(QO_TYPE_LINUNIT, QO_DB_SEARCH_SYNONYM, "US survey foot", "EPSG"), 0);
  EXPECT_STREQ(as<qo_db_rec_synonym>().actual, "Foot_US");  // a row without authority
  // The name exists, as the PostGIS search shows, so this miss comes from the authority. The next
  // one comes from a search kind that synonyms do not answer.
  EXPECT_EQ(find_synonym(QO_TYPE_GEOGCS, QO_DB_SEARCH_ACTUAL, "WGS_1984", "Nobody"), -1);
  EXPECT_EQ(find_synonym(QO_TYPE_GEOGCS, QO_DB_SEARCH_OLDCODE, "WGS 84", "EPSG"), -1);
}

// A key whose name hash equals a stored name's hash answers only a row of that name.
TEST_F(Builtin, NameHashCollisionDoesNotAnswerAnotherRow) {
  const uint32_t target = qo_str_hashcode("GCS_WGS_1984");
  // Meet in the middle over three-character halves: hash(p + s) = hash(p) * 65599^3 + hash(s).
  std::string chars;
  // Characters that name comparison ignores, and upper-case letters, are left out, so each of the
  // three characters counts and no two texts differ by case alone. Of the 94 printable ones 62
  // remain, giving 62^3 = 238328 halves and about 5.7e10 pairs against 2^32 hashes, so a match is
  // to be expected.
  for (int c = 0x21; c < 0x7f; c++) {
    if (!std::strchr("()-/\\_", c) && !(c >= 'A' && c <= 'Z')) chars += static_cast<char>(c);
  }
  const size_t n = chars.size();
  // The index is read as a three-digit number in base n: with n = 62, index 62 gives the digits 0,
  // 1, 0 and index 3844 gives 1, 0, 0.
  auto text = [&](size_t i) {
    return std::string{chars[i / (n * n)], chars[i / n % n], chars[i % n]};
  };
  std::vector<std::pair<uint32_t, uint32_t>> tails;  // {hash, index of the three characters}
  for (size_t i = 0; i < n * n * n; i++)
    tails.emplace_back(qo_str_hashcode(text(i).c_str()), static_cast<uint32_t>(i));
  // Sorted by hash, so the tail for a given head is found by binary search instead of by trying
  // each pair.
  std::sort(tails.begin(), tails.end());
  // Appending three characters multiplies the head's hash by 65599 three times. The unsigned
  // product wraps modulo 2^32 just as the hash does.
  const uint32_t cube = 65599u * 65599u * 65599u;
  std::string key;
  for (size_t i = 0; i < n * n * n && key.empty(); i++) {
    const std::string head = text(i);
    // Solves the formula for the tail. The subtraction may wrap below zero, which is right modulo
    // 2^32.
    const uint32_t need = target - qo_str_hashcode(head.c_str()) * cube;
    // Index 0 makes this the smallest possible pair with that hash, so lower_bound stops at the
    // first tail having it, or at a larger hash if there is none.
    auto it = std::lower_bound(tails.begin(), tails.end(), std::make_pair(need, 0u));
    if (it != tails.end() && it->first == need) key = head + text(it->second);
  }
  // Both checks are needed before the search: without a real collision the miss below would prove
  // nothing about comparing names after hashes.
  ASSERT_FALSE(key.empty());
  ASSERT_EQ(qo_str_hashcode(key.c_str()), target);
  EXPECT_EQ(find_name(QO_TYPE_GEOGCS, key.c_str()), -1) << key;
}

TEST_F(Builtin, DeprecationsCodeChangesAndEnsembles) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4035, QO_DB_REC_DEPRECATED), 0);
  EXPECT_EQ(as<qo_db_rec_deprecated>().status, 0x20);
  // A system in use has no deprecation record, so a miss, not a status of 0, is what tells it
  // apart.
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_DEPRECATED), -1);
  int32_t code = 4035;
  ASSERT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &code, QO_DB_SEARCH_OLDCODE), 0);
  EXPECT_EQ(as<qo_db_rec_codechange>().new_code, 4047);
  code = 4047;
  ASSERT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &code, QO_DB_SEARCH_NEWCODE), 0);
  EXPECT_EQ(as<qo_db_rec_codechange>().old_code, 4035);
  // The code 4047 does stand in a row, as the search just above shows, but code changes answer
  // only the old-code and new-code searches.
  EXPECT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, &code, QO_DB_SEARCH_CODE), -1);

  ASSERT_EQ(find_pair(QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, 6326, 0), 0);
  EXPECT_EQ(as<qo_db_rec_ensemble>().bucket, 6326);
  const int32_t member = as<qo_db_rec_ensemble>().member;
  EXPECT_NE(member, 0);
  // The first record of the bucket: the member of lowest sequence.
  const qo_db_builtin_tbl *ens = qo_db_builtin_data_find(QO_TYPE_DATUM)->ensemble;
  const auto *rows = static_cast<const qo_db_builtin_pair *>(ens->list);
  EXPECT_EQ(member, std::find_if(rows, rows + ens->count, [](const qo_db_builtin_pair &p) {
                      return p.a == 6326;
                    })->b);
  ASSERT_EQ(find_pair(QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, 0, member), 0);
  EXPECT_EQ(as<qo_db_rec_ensemble>().bucket, 6326);
  // A datum that is no ensemble has no bucket, so even with the member left open nothing is found.
  EXPECT_EQ(find_pair(QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, 6267, 0), -1);
}

TEST_F(Builtin, MacroNamesBothWays) {
  ASSERT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "qo_gcs_wgs_1984", QO_DB_SEARCH_NAME), 0);
  EXPECT_EQ(as<qo_db_rec_defstring>().code, 4326);
  // The search ignores case, yet the record gives the macro in its stored upper-case spelling and
  // not as the key was typed.
  EXPECT_STREQ(as<qo_db_rec_defstring>().macro, "QO_GCS_WGS_1984");
  ASSERT_EQ(find_code(QO_TYPE_PROJCS, 32633, QO_DB_REC_DEFSTRING), 0);
  EXPECT_STREQ(as<qo_db_rec_defstring>().macro, "QO_PCS_WGS_1984_UTM_ZONE_33N");
  // The 3D system has a name, and so a macro, of its own; the type prefix is left out.
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4979, QO_DB_REC_DEFSTRING), 0);
  EXPECT_STREQ(as<qo_db_rec_defstring>().macro, "QO_GCS_WGS_1984_3D");
  EXPECT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "QO_GCS_NOWHERE", QO_DB_SEARCH_NAME), -1);
  // This macro exists, as shown above, but belongs to a projected system; a search stays within
  // the type it is given.
  EXPECT_EQ(
      find(QO_TYPE_GEOGCS, QO_DB_REC_DEFSTRING, "QO_PCS_WGS_1984_UTM_ZONE_33N", QO_DB_SEARCH_NAME),
      -1);
}

TEST_F(Builtin, EpochsOfDynamicFrames) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4740, QO_DB_REC_EPOCH), 0);
  EXPECT_EQ(as<qo_db_rec_epoch>().code, 4740);
  EXPECT_EQ(as<qo_db_rec_epoch>().epoch, 1990.0);
  EXPECT_STREQ(as<qo_db_rec_epoch>().model, "");
  ASSERT_EQ(find_code(QO_TYPE_VERTCS, 5613, QO_DB_REC_EPOCH), 0);
  EXPECT_EQ(as<qo_db_rec_epoch>().epoch, 2000.0);
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_EPOCH), -1);
  EXPECT_EQ(find_code(QO_TYPE_PROJCS, 32633, QO_DB_REC_EPOCH), -1);  // no such table
}

std::string Utf8(const qo_uchar *text) {
  // Four bytes for each 16-bit unit is ample: one unit needs at most three bytes in UTF-8, and a
  // surrogate pair needs four for two units.
  char buf[4 * QO_DB_DESCRIPTION_SIZE];
  qo_str_uni_to_utf8(buf, text, static_cast<int>(sizeof buf));
  return buf;
}

// Descriptions by code, in UTF-8 where the dataset spells a name so; systems and datums that the
// dataset gives no remarks of are described by their EPSG name, scope and area of use.
TEST_F(Builtin, DescriptionsByCode) {
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4326, QO_DB_REC_DESCRIPTION), 0);
  EXPECT_EQ(as<qo_db_rec_description>().code, 4326);
  // The text is built from the parts in turn: the name, the datum, the scope and the area of use.
  EXPECT_EQ(Utf8(as<qo_db_rec_description>().description),
            "WGS 84, datum World Geodetic System 1984 ensemble. Horizontal component of 3D "
            "system. Area of use: World.");
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4142, QO_DB_REC_DESCRIPTION), 0);
  EXPECT_NE(Utf8(as<qo_db_rec_description>().description)
                .find("Area of use: C\xc3\xb4te d'Ivoire (Ivory Coast)"),
            std::string::npos);
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4314, QO_DB_REC_DESCRIPTION), 0);
  const std::string dhdn = Utf8(as<qo_db_rec_description>().description);
  EXPECT_EQ(dhdn.rfind("DHDN, datum Deutsches Hauptdreiecksnetz. Geodesy. Area of use: Germany", 0),
            0u)
      << dhdn;
  // A text past 255 characters ends in "..." at a word.
  ASSERT_EQ(find_code(QO_TYPE_GEOGCS, 4167, QO_DB_REC_DESCRIPTION), 0);
  const std::string nz = Utf8(as<qo_db_rec_description>().description);
  EXPECT_EQ(nz.rfind("NZGD2000, datum New Zealand Geodetic Datum 2000. ", 0), 0u) << nz;
  EXPECT_LE(nz.size(), 255u);
  // The tail is nine characters long, a blank, "Raoul" and three dots, so it shows that the cut
  // came after a whole word and that the dots are counted within the limit of 255.
  EXPECT_EQ(nz.substr(nz.size() - 9), " Raoul...") << nz;
  for (int32_t type : {QO_TYPE_DATUM, QO_TYPE_VERTCS, QO_TYPE_GEOXYZCS, QO_TYPE_HVCOORDSYS}) {
    const int32_t code = type == QO_TYPE_DATUM        ? 6326
                         : type == QO_TYPE_VERTCS     ? 5703
                         : type == QO_TYPE_GEOXYZCS   ? 4978
                                                      : 5498;
    ASSERT_EQ(find_code(type, code, QO_DB_REC_DESCRIPTION), 0) << code;
    EXPECT_NE(Utf8(as<qo_db_rec_description>().description).find("Area of use: "),
              std::string::npos)
        << code;
  }
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4001 - 1, QO_DB_REC_DESCRIPTION), -1);
  // The projected system exists, as the area test below reads it by index, but it has no
  // description; a missing text is a miss, not an empty record.
  EXPECT_EQ(find_code(QO_TYPE_PROJCS, 32632, QO_DB_REC_DESCRIPTION), -1);
}

// Area information is read by index only: every geographic, projected and vertical system with an
// area of use, its category prefixed by the kind of system; the kind-8 search is not answered.
TEST_F(Builtin, AreaInformationByIndex) {
  // In the expected areas the literal is split after \xb0 because a hex escape takes in each hex
  // digit that follows: the E of "E to" would otherwise become part of the number.
  struct Case {
    int32_t type, code;
    const char *category, *area;
  } cases[] = {
      {QO_TYPE_GEOGCS, 4326, "Geographic Coordinate Systems/World", "World"},
      {QO_TYPE_GEOGCS, 4314, "Geographic Coordinate Systems/Germany",
       "Germany - West Germany all states"},
      {QO_TYPE_PROJCS, 32632, "Projected Coordinate Systems/World",
       "World - N hemisphere - 6\xc2\xb0" "E to 12\xc2\xb0" "E - by country"},
      {QO_TYPE_VERTCS, 5703, "Vertical Coordinate Systems/North America",
       "North America - Mexico and USA - onshore"},
  };
  for (const Case &c : cases) {
    const int32_t n = qo_db_builtin_count(db_.get(), c.type, QO_DB_REC_AREAINFO);
    const int32_t data = qo_db_builtin_count(db_.get(), c.type, QO_DB_REC_DATA);
    // A few systems may lack an area, so the count lies between nine tenths of the definitions and
    // their full number. Multiplying before dividing matters in integers: 9 / 10 alone would be 0.
    ASSERT_GT(n, data * 9 / 10) << c.code;
    ASSERT_LE(n, data) << c.code;
    bool found = false;
    for (int32_t i = 0; i < n && !found; i++) {
      ASSERT_EQ(qo_db_builtin_index(db_.get(), c.type, QO_DB_REC_AREAINFO, i, rec_.get()), 0);
      const auto &r = as<qo_db_rec_areainfo>();
      if (r.code != c.code) continue;
      found = true;
      EXPECT_EQ(r.type, 0);
      EXPECT_EQ(Utf8(r.category), c.category);
      EXPECT_EQ(Utf8(r.area), c.area);
      // The part of the category after the slash must begin the area text: "North America" begins
      // "North America - Mexico and USA - onshore".
      EXPECT_EQ(Utf8(r.area).rfind(Utf8(r.category).substr(Utf8(r.category).find('/') + 1), 0),
                0u);
    }
    EXPECT_TRUE(found) << c.code;
  }
  // The key is well formed, two fixed-width 16-bit fields with the area first and then the
  // category, and both texts are in the table, so the miss below is due to the search kind.
  qo_uchar key[QO_DB_NAME_SIZE + QO_DB_DESCRIPTION_SIZE] = {};
  qo_str_asc_to_uni(key, "World", QO_DB_NAME_SIZE);
  qo_str_asc_to_uni(key + QO_DB_NAME_SIZE, "Geographic Coordinate Systems/World",
                    QO_DB_DESCRIPTION_SIZE);
  EXPECT_EQ(find(QO_TYPE_GEOGCS, QO_DB_REC_AREAINFO, key, QO_DB_SEARCH_AREAINFO), -1);
  for (int32_t type : {QO_TYPE_GEOXYZCS, QO_TYPE_DATUM, QO_TYPE_GEOGTRAN}) {
    EXPECT_EQ(qo_db_builtin_count(db_.get(), type, QO_DB_REC_AREAINFO), 0);
  }
}

// Exception records of geographic transformations by the pair of systems, lower code first: DHDN
// and ETRS89 have the BETA2007 grid as their path, from DHDN (the second system) to ETRS89, its
// non-grid fields repeating it.
TEST_F(Builtin, ExceptionRecordsByPair) {
  ASSERT_GT(qo_db_builtin_count(db_.get(), QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION), 10);
  ASSERT_EQ(find_pair(QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, 4258, 4314), 0);
  // Ten 32-bit fields in record order: the two system codes, then 15948, 1, 0, 0 for the path and
  // the same four again. The 1 marks a path that runs from the second system to the first; the
  // next pair has 0 there.
  const int32_t dhdn_etrs89[10] = {4258, 4314, 15948, 1, 0, 0, 15948, 1, 0, 0};
  EXPECT_EQ(std::memcmp(rec_.get(), dhdn_etrs89, sizeof dhdn_etrs89), 0);
  ASSERT_EQ(find_pair(QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, 4277, 4326), 0);
  const int32_t osgb36_wgs84[10] = {4277, 4326, 7710, 0, 0, 0, 7710, 0, 0, 0};
  EXPECT_EQ(std::memcmp(rec_.get(), osgb36_wgs84, sizeof osgb36_wgs84), 0);
  // The key is ordered; a pair without a record, and other search kinds, find nothing.
  EXPECT_EQ(find_pair(QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, 4314, 4258), -1);
  EXPECT_EQ(find_pair(QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, 4230, 4326), -1);
  EXPECT_EQ(find_code(QO_TYPE_GEOGTRAN, 4258, QO_DB_REC_EXCEPTION), -1);
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_VERTTRAN, QO_DB_REC_EXCEPTION), 0);
}

TEST_F(Builtin, CountsAndIndexFollowTheTablesAndTheMask) {
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_PROJECTION, QO_DB_REC_DATA),
            qo_projlist_count());
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_PARAMETER, QO_DB_REC_DATA), qo_parmlist_count());
  // Projections and parameters are counted from the core lists but yield no records here, so a
  // count above 0 does not promise that index or search will answer for these two types.
  EXPECT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_PROJECTION, QO_DB_REC_DATA, 0, rec_.get()), -1);
  int32_t code = 43006;
  EXPECT_EQ(find(QO_TYPE_PROJECTION, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE), -1);

  const int32_t n = qo_db_builtin_count(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA);
  ASSERT_GT(n, 600);
  // The last valid index is n - 1, and the code read there must also be found by the search, which
  // ties the two ways of reading together.
  ASSERT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA, n - 1, rec_.get()), 0);
  const int32_t last = rec_->data.code;
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, last), 0);
  // Out of range: -1 and the record is not written.
  for (int32_t i : {-1, n}) {
    // The pattern makes a write visible: a failed call that cleared or partly filled the name
    // would change its first byte.
    std::memset(rec_.get(), 0x5a, sizeof(qo_factory_record));
    EXPECT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA, i, rec_.get()), -1);
    EXPECT_EQ(static_cast<unsigned char>(rec_->name[0]), 0x5a);
  }
  const int32_t syn = qo_db_builtin_count(db_.get(), QO_TYPE_PROJCS, QO_DB_REC_SYNONYM);
  ASSERT_GT(syn, 1000);
  ASSERT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_PROJCS, QO_DB_REC_SYNONYM, 0, rec_.get()), 0);
  EXPECT_NE(as<qo_db_rec_synonym>().synonym[0], 0);

  // Record types the mask lacks (open removes coderange and dispname) and tables a type lacks.
  for (int32_t rt : {QO_DB_REC_CODERANGE, QO_DB_REC_DISPNAME}) {
    EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_GEOGCS, rt), 0);
    EXPECT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_GEOGCS, rt, 0, rec_.get()), -1);
    EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4326, rt), -1);
  }
  // The mask is consulted on each call, not only at open, so clearing the bit hides the
  // definitions at once. It must be set again for the checks that follow.
  db_->rectypes &= ~QO_DB_REC_DATA;
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_DATA), 0);
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 4326), -1);
  db_->rectypes |= QO_DB_REC_DATA;
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_GEOGCS, QO_DB_REC_EXCEPTION), 0);
  EXPECT_EQ(find_pair(QO_TYPE_GEOGCS, QO_DB_REC_EXCEPTION, 4326, 4258), -1);
  EXPECT_EQ(qo_db_builtin_count(db_.get(), QO_TYPE_AREAUNIT, QO_DB_REC_DATA), 0);
  EXPECT_EQ(qo_db_builtin_index(db_.get(), QO_TYPE_AREAUNIT, QO_DB_REC_DATA, 0, rec_.get()), -1);
  EXPECT_EQ(find_code(QO_TYPE_AREAUNIT, 9001), -1);
  for (int32_t type : {0, QO_TYPE_AUTHORITY, QO_TYPE_COORDSYS, -1}) {
    EXPECT_EQ(qo_db_builtin_count(db_.get(), type, QO_DB_REC_DATA), 0);
    EXPECT_EQ(find_code(type, 4326), -1);
  }
  // Zero and both ends of the integer range must miss like any unknown code.
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, 0), -1);
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, INT32_MIN), -1);
  EXPECT_EQ(find_code(QO_TYPE_GEOGCS, INT32_MAX), -1);
}

// A unit found by its display name or plural over a range of codes answers what searching the
// range code by code finds first: ranges cut at, before and after the units' codes, texts of
// each unit in other cases, and the kinds the reading leaves to the searches.
TEST_F(Builtin, UnitByTextAsTheSearchesCodeByCode) {
  // The first unit of the range whose record's display name or plural equals text, or "".
  auto by_codes = [this](int32_t type, int32_t low, int32_t high, const qo_uchar *text) {
    // This is the slow reference that the fast lookup is held against: lowest code first, gaps in
    // the range skipped.
    for (int32_t code = low; code <= high; code++) {
      if (find_code(type, code) != 0) continue;
      const qo_db_data_unit &u = rec_->data.unit;
      // An empty display name or plural is passed over, so an empty text cannot match a unit that
      // merely lacks one. The name is returned as a copy because the record is reused.
      if ((u.dispname[0] && qo_strcmp_ci_u(text, u.dispname) == 0) ||
          (u.plural[0] && qo_strcmp_ci_u(text, u.plural) == 0))
        return std::string(rec_->name);
    }
    return std::string();
  };
  int32_t checked = 0, found = 0;
  for (int32_t type : {QO_TYPE_LINUNIT, QO_TYPE_ANGUNIT, QO_TYPE_SCALEUNIT, QO_TYPE_AREAUNIT}) {
    const int32_t count = qo_db_builtin_count(db_.get(), type, QO_DB_REC_DATA);
    // Area units have no rows of their own: nothing is found, as no search by code finds one.
    ASSERT_EQ(count == 0, type == QO_TYPE_AREAUNIT);
    if (count == 0) {
      const qo_uchar text[] = {'s', 'q', 'u', 'a', 'r', 'e', ' ', 'm', 'e', 't', 'r', 'e', 0};
      const char *name = nullptr;
      EXPECT_EQ(qo_db_builtin_unit_by_text(type, db_->rectypes, 0, 99999, text, &name), 0);
      EXPECT_EQ(by_codes(type, 9000, 9999, text), "");
      continue;
    }
    // The texts are copied out first because the reference search inside the checking loop
    // overwrites the record they come from.
    std::vector<std::pair<int32_t, std::vector<qo_uchar>>> units;
    for (int32_t i = 0; i < count; i++) {
      ASSERT_EQ(qo_db_builtin_index(db_.get(), type, QO_DB_REC_DATA, i, rec_.get()), 0);
      const qo_db_data_unit &u = rec_->data.unit;
      for (const qo_uchar *t : {u.dispname, u.plural}) {
        // The whole fixed-size field is copied, its terminator with it, so data() can be handed on
        // as a text.
        std::vector<qo_uchar> text(t, t + QO_DB_NAME_SIZE);
        // Every other text in upper case, as the comparison ignores case.
        if (i % 2)
          for (qo_uchar &c : text)
            if (c < 128) c = static_cast<qo_uchar>(std::toupper(c));
        units.emplace_back(u.code, text);
      }
    }
    for (size_t k = 0; k < units.size(); k++) {
      const int32_t code = units[k].first;
      const qo_uchar *text = units[k].second.data();
      // For code 9003 the ranges are 9003..9003, 9002..9003, 9004..9043, 8963..9002 and
      // 8603..9403. The third and fourth leave the unit itself out, so only another unit with the
      // same text may answer there.
      const int32_t ranges[][2] = {{code, code},         {code - 1, code},  {code + 1, code + 40},
                                   {code - 40, code - 1}, {code - 400, code + 400}};
      for (const auto &r : ranges) {
        const char *name = nullptr;
        const int rc =
            qo_db_builtin_unit_by_text(type, db_->rectypes, r[0], r[1], text, &name);
        ASSERT_GE(rc, 0);
        const std::string expected = by_codes(type, r[0], r[1], text);
        // The name is read only when the call returned 1; a result of 0 is compared as an empty
        // string, which is what the reference gives for no match.
        EXPECT_EQ(rc == 1 ? std::string(name) : std::string(), expected)
            << type << " " << r[0] << ".." << r[1];
        ++checked;
        found += rc;
      }
    }
  }
  EXPECT_GT(checked, 500);
  // Two empty answers also agree, so a lookup that found nothing could pass many comparisons.
  // Requiring a quarter of them to be hits rules that out.
  EXPECT_GT(found, checked / 4);
  // No data records: no search finds a unit. Other kinds are left to the searches.
  const qo_uchar metre[] = {'m', 'e', 't', 'r', 'e', 0};
  const char *name = nullptr;
  EXPECT_EQ(qo_db_builtin_unit_by_text(QO_TYPE_LINUNIT, QO_DB_REC_SYNONYM, 0, 99999, metre, &name),
            0);
  // The two refusals differ: 0 above is a final answer that no unit matches, while -1 says the
  // type is not handled here and the caller must search by code itself.
  EXPECT_EQ(qo_db_builtin_unit_by_text(QO_TYPE_GEOGCS, db_->rectypes, 0, 99999, metre, &name), -1);
}

}  // namespace

}  // namespace builtin_test

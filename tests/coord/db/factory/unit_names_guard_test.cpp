// Guard of the factory's reading of unit names: the canonical name and the name kept as written
// that the synonym lookup answers for names of every unit kind (synonyms, display names and
// plurals of the built-in units, their spellings in other cases and with separators, names of
// other kinds, unknown and non-ASCII names) under several authorities, recorded as one
// checksum. The same answers are asked with a second database in the list, so that they come
// from searches code by code instead of the built-in unit rows read range by range.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/factory/qo_factory_internal.h"
#include "fnv_digest.h"

namespace unit_names_guard_test {

namespace {

constexpr int32_t kUnitTypes[] = {QO_TYPE_LINUNIT, QO_TYPE_ANGUNIT, QO_TYPE_SCALEUNIT,
                                  QO_TYPE_AREAUNIT};

std::string Utf8(const qo_uchar *text) {
  char buf[4 * QO_DB_NAME_SIZE];
  qo_str_uni_to_utf8(buf, text, sizeof buf);
  return buf;
}

// The built-in database's id.
int32_t BuiltinId() {
  for (int32_t pos = 0;; pos++) {
    const int32_t id = qo_database_id(pos);
    if (id < 0) return -1;
    qo_database_spec info;
    if (qo_database_info(id, &info) == 0 && std::strcmp(info.name, "builtin") == 0) return id;
  }
}

// The names asked: every unit's name, display name and plural of each kind (and for every
// fourth spellings in upper case, with separators, cut or lengthened), and a fixed list.
std::vector<std::string> Names() {
  std::vector<std::string> names = {
      "", "Meter", "meter", "metre", "METRES", "Metres", "m", "Degree", "degree", "degrees",
      "Deg", "Radian", "radians", "Grad", "gon", "Foot", "foot_us", "US survey foot",
      "Foot_US", "feet", "Kilometer", "kilometre", "km", "Unity", "unity", "parts per million",
      "Parts_Per_Million", "Square_Meter", "square metre", "square metres", "Hectare",
      "hectares", "Acre", "Mile", "miles", "Nautical mile", "Link", "Chain", "Yard", "Inch",
      "inch", "Centimeter", "Millimeter", "Decimeter", "Micron", "Arc-Second", "arc second",
      "arc-seconds", "Arc_Minute", "Mil_6400", "Gradian", "Semicircle", "Coefficient",
      "No_Such_Unit", "metre metre", "x", " ", "-", "_", "m\xC3\xA8tre", "\xC2\xB5m",
      "\xE7\xB1\xB3", "Meter\xC3\xA9", "WGS_1984", "Greenwich", "Transverse_Mercator",
      std::string(120, 'm'), "Meter(International)", "Meter/2", "Meter\\x"};
  const int32_t db = BuiltinId();
  auto rec = std::make_unique<qo_factory_record>();
  for (int32_t type : kUnitTypes) {
    const int32_t count = qo_database_count(db, nullptr, type, QO_DB_REC_DATA);
    for (int32_t i = 0; i < count; i++) {
      if (qo_database_index(db, type, QO_DB_REC_DATA, i, rec.get()) != 0) continue;
      const qo_db_data_unit &u = rec->data.unit;
      const std::string texts[] = {rec->name, Utf8(u.dispname), Utf8(u.plural)};
      for (const std::string &t : texts) {
        if (t.empty()) continue;
        names.push_back(t);
        if (i % 4 != 0) continue;
        std::string upper = t, spaced = t, cut = t;
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(upper);
        spaced.insert(spaced.size() / 2, i % 2 ? " - " : "_");
        names.push_back(spaced);
        cut.pop_back();
        names.push_back(cut);
        names.push_back(t + "s");
      }
    }
  }
  return names;
}

// Every lookup's answer: which pointer came back, the canonical name and the kept name.
uint64_t Digest(const std::vector<std::string> &names, int32_t *lookups) {
  const char *const auths[] = {nullptr, "EPSG", "ESRI", "*", "!"};
  test_digest::Fnv fnv;
  *lookups = 0;
  for (int32_t type : kUnitTypes) {
    for (size_t n = 0; n < names.size(); n++) {
      // The authorities other than none for every third name only: each full walk is costly.
      const size_t kinds = n % 3 == 0 ? 5 : 1;
      for (size_t a = 0; a < kinds; a++) {
        char buf[QO_DB_NAME_SIZE] = "?";
        char orig[QO_DB_NAME_SIZE] = "?";
        const char *name = names[n].c_str();
        const char *r = qo_factory_synonym_lookup_by_synonym(type, name, auths[a], buf, orig);
        fnv.Mix(static_cast<uint64_t>(type));
        fnv.Mix(r == name ? 1 : r == buf ? 2 : 3);
        for (const char *s : {r, static_cast<const char *>(orig)}) {
          for (const char *p = s; *p; p++) fnv.Byte(static_cast<uint8_t>(*p));
          fnv.Byte(0);
        }
        ++*lookups;
      }
    }
  }
  return fnv.h;
}

TEST(UnitNamesGuard, AnswersUnchanged) {
  qo_factory_init(nullptr, 1);
  const std::vector<std::string> names = Names();
  // The built-in database alone answers: its unit rows are read range by range.
  const qo_database *sole = qo_factory_detail::SoleSearchedDatabase();
  ASSERT_NE(sole, nullptr);
  EXPECT_EQ(sole->vector, &qo_db_builtin_vector_tbl);
  int32_t lookups = 0;
  const uint64_t alone = Digest(names, &lookups);
  EXPECT_EQ(lookups, 3744);
  EXPECT_EQ(alone, 4185894456034435766u);

  // A second built-in database in front: the same answers, searched record by record.
  qo_database_spec spec;
  ASSERT_EQ(qo_database_name_parse(&spec, "builtin(authname=GUARD)", 0, 0, 0), 0);
  const int32_t second = qo_database_open(&spec, nullptr);
  ASSERT_GT(second, 0);
  EXPECT_EQ(qo_factory_detail::SoleSearchedDatabase(), nullptr);
  int32_t again = 0;
  EXPECT_EQ(Digest(names, &again), alone);
  qo_database_close(second);
}

}  // namespace

}  // namespace unit_names_guard_test

// The CSV codecs of the directory database: every object type and record kind written as an
// entry and read back, the type word and token-count rules, the per-type checks and their
// messages, and the line splitter's refusal of unbalanced quotes.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_csv.h"
#include "coord/db/factory/qo_factory.h"
#include "tests/coord/db/backends/record_kinds.h"

namespace csv_codec_test {

namespace {

constexpr int32_t kOptionSets[] = {0, QO_DB_CSV_OPT_MACRO,
                                   QO_DB_CSV_OPT_MULTILINE | QO_DB_CSV_OPT_OBJNAME,
                                   QO_DB_CSV_OPT_MACRO | QO_DB_CSV_OPT_OBJNAME};

// A rendered entry joined back into one logical line, as the file reader gives it.
std::string Logical(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      i++;
      while (i + 1 < text.size() && text[i + 1] == ' ') i++;
    } else if (text[i] != '\n') {
      out += text[i];
    }
  }
  return out;
}

struct Loaded {
  int rc;
  qo_db_ff_entry entry;
  qo_errext err;
};

std::unique_ptr<Loaded> Load(qo_db_csv_load_fn load, int32_t type, const std::string &line) {
  auto l = std::make_unique<Loaded>();
  std::memset(&l->entry, 0, sizeof l->entry);
  qo_err_clear(&l->err);
  auto tokens = std::make_unique<qo_str_tokens>();
  if (qo_db_csv_split(tokens.get(), line.c_str(), "t.txt: 7", &l->err) < 0) {
    l->rc = -2;
    return l;
  }
  l->rc = load(&l->entry, type, tokens.get(), "t.txt: 7", &l->err);
  return l;
}

int32_t BuiltinId() {
  for (int32_t pos = 0; pos < qo_database_num_loaded(); pos++) {
    const int32_t id = qo_database_id(pos);
    qo_database_spec spec;
    if (qo_database_info(id, &spec) == 0 && qo_strcmp_ci(spec.name, "builtin") == 0) return id;
  }
  return -1;
}

std::string Save(qo_db_csv_save_fn save, int32_t type, const qo_db_ff_entry &e, int32_t options) {
  char buf[QO_DB_FF_LINE_SIZE];
  buf[0] = '\0';
  save(&e, type, buf, options);
  return buf;
}

// Every object type: the built-in database's first definitions of the type written in each
// option set, read back, and written again to the same text; the names survive.
TEST(CsvCodecs, EveryObjectTypeRoundTrips) {
  qo_factory_init(nullptr, 1);
  auto rec = std::make_unique<qo_factory_record>();
  for (const qo_db_csv_data *row = qo_db_csv_data_tbl; row->type; row++) {
    if (!row->load) continue;
    SCOPED_TRACE(qo_type_to_name(row->type));
    const int32_t n = qo_database_count(0, nullptr, row->type, QO_DB_REC_DATA);
    std::vector<qo_db_ff_entry> entries;
    for (int32_t i = 0; i < n && entries.size() < 12; i += std::max(1, n / 12)) {
      ASSERT_EQ(qo_database_index(BuiltinId(), row->type, QO_DB_REC_DATA, i, rec.get()), 0);
      qo_db_ff_entry e{};
      if (row->type == QO_TYPE_EXTENT) {
        std::memcpy(&e.part, rec.get(), sizeof(qo_db_data_extent));
      } else {
        std::memcpy(e.name, rec->name, sizeof e.name);
        std::memcpy(e.uname, rec->uname, sizeof e.uname);
        std::memcpy(&e.part, &rec->data, static_cast<size_t>(row->size));
      }
      entries.push_back(e);
    }
    if (entries.empty()) {
      // No built-in area units: one made up, tied to the metre.
      ASSERT_EQ(row->type, QO_TYPE_AREAUNIT);
      qo_db_ff_entry e{};
      std::strcpy(e.name, "Square_Test");
      e.part.data.unit.code = 209400;
      e.part.data.unit.factor = 2.25;
      e.part.data.unit.refcode = 9001;
      e.part.data.unit.abbr[0] = u'q';
      entries.push_back(e);
    }
    for (const qo_db_ff_entry &e : entries) {
      for (int32_t options : kOptionSets) {
        const std::string text = Save(row->save, row->type, e, options);
        SCOPED_TRACE(text);
        auto back = Load(row->load, row->type, Logical(text));
        // A vertical transformation between two vertical systems named by their macros, whose
        // method needs horizontal coordinates, names no horizontal system: such an entry is
        // refused (123), as it is when written by hand.
        if (back->rc != 0 && back->err.code == 123 && (options & QO_DB_CSV_OPT_MACRO)) continue;
        ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
        EXPECT_EQ(Save(row->save, row->type, back->entry, options), text);
        EXPECT_STREQ(back->entry.name, e.name);
        EXPECT_EQ(back->entry.part.data.code, e.part.data.code);
      }
    }
  }
}

// Every record kind, built by hand from built-in codes, comes back field for field.
TEST(CsvCodecs, EveryRecordKindRoundTrips) {
  qo_factory_init(nullptr, 1);
  const record_kinds::Texts kTexts{"WGS 84", u"Mètre", u"Monde, système géodésique", {0, 0}};
  for (const record_kinds::Case &c : record_kinds::EveryRecordKind(kTexts)) {
    SCOPED_TRACE(qo_database_rectype_to_recname(c.rectype));
    qo_db_ff_entry e{};
    c.fill(e.part);
    const qo_db_csv_load_fn load = qo_db_csv_loader(c.type, c.rectype);
    const qo_db_csv_save_fn save = qo_db_csv_saver(c.type, c.rectype);
    ASSERT_TRUE(load && save);
    const size_t size = static_cast<size_t>(qo_db_ff_rec_size(c.rectype));
    for (int32_t options : kOptionSets) {
      const std::string text = Save(save, c.type, e, options);
      SCOPED_TRACE(text);
      auto back = Load(load, c.type, Logical(text));
      ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
      EXPECT_EQ(std::memcmp(&back->entry.part, &e.part, size), 0);
    }
  }
}

// Refused entries: each gives its message with the entry's position as routine and the
// argument as text.
TEST(CsvCodecs, RefusedEntriesReportTheirMessage) {
  qo_factory_init(nullptr, 1);
  static const std::string kLong = "\"" + std::string(80, 'x') + "\", a";
  struct Case {
    int32_t type, rectype;
    const char *line;
    int32_t code;
    const char *text;
  } cases[] = {
      {QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, "4326, 4269, 4267", 103, "2"},
      {QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, "GEOGCS, 4326, 4269, 4267", 103, "4"},
      {QO_TYPE_GEOGCS, QO_DB_REC_AXIS, "PROJCS, 4326, 9001", 103, "2"},
      {QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, "4326, 999999", 101, "999999"},
      {QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, "4326, sometimes", 134, "sometimes"},
      {QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, kLong.c_str(), 133, nullptr},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, "4267, 4326, 1241, 1, 1188, 0, 1", 103, "6"},
      {QO_TYPE_SPHEROID, QO_DB_REC_DATA, "7030, \"S\", 6378137, 0.5", 112, "0.5"},
      {QO_TYPE_SPHEROID, QO_DB_REC_DATA, "7030, \"S\", -1, 298", 111, "-1"},
      {QO_TYPE_SPHEROID, QO_DB_REC_DATA, "7030, \"S\", 6378137x, 298", 475, "6378137x"},
      {QO_TYPE_PRIMEM, QO_DB_REC_DATA, "8901, \"P\", 181, 9122", 114, "181"},
      {QO_TYPE_ANGUNIT, QO_DB_REC_DATA, "9102, \"Degree\", 0.0174, \"d\"", 103, "3"},
      {QO_TYPE_LINUNIT, QO_DB_REC_DATA, "9001, \"M\", 1, \"m\", \"m\", \"m\"", 103, "5"},
      {QO_TYPE_ANGUNIT, QO_DB_REC_DATA, "9102, \"Degree\", 0", 113, "0"},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_DATA, "1188, \"T\", 4267, 4326, 9603, 100001", 109, "0"},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_DATA, "1188, \"T\", 4267, 00, 9603", 203, "00"},
      {QO_TYPE_GEOGCS, QO_DB_REC_DATA, "4326, \"G\", 9999999, 8901, 9122", 206, "9999999"},
      {QO_TYPE_HVCOORDSYS, QO_DB_REC_DATA, "5498, \"H\", 0, 0", 122, nullptr},
      {QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, "\"a\", \"b, c", 106, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    auto back = Load(qo_db_csv_loader(c.type, c.rectype), c.type, c.line);
    EXPECT_NE(back->rc, 0);
    EXPECT_EQ(back->err.code, c.code) << back->err.text;
    EXPECT_STREQ(back->err.routine, "t.txt: 7");
    if (c.text) {
      EXPECT_STREQ(back->err.text, c.text);
    }
  }
}

TEST(CsvCodecs, FieldRules) {
  qo_factory_init(nullptr, 1);
  // A leading type word of the table's type reads alike; a geogcs file accepts "coordsys".
  for (const char *line : {"4326, dead", "GEOGCS, 4326, dead", "coordsys, 4326, DEAD"}) {
    auto back = Load(qo_db_csv_load_deprecated, QO_TYPE_GEOGCS, line);
    ASSERT_EQ(back->rc, 0) << line;
    EXPECT_EQ(back->entry.part.deprecated.code, 4326);
    EXPECT_EQ(back->entry.part.deprecated.status, 0x40);
  }
  auto axis = Load(qo_db_csv_load_axis, QO_TYPE_GEOGCS, "GEOGCS, 4326, en");
  ASSERT_EQ(axis->rc, 0);
  EXPECT_EQ(axis->entry.part.axis.axis, qo_axis_abbr_to_code("EN"));
  EXPECT_EQ(Load(qo_db_csv_load_axis, QO_TYPE_GEOGCS, "4326, XY")->entry.part.axis.axis, 0);

  auto syn = Load(qo_db_csv_load_synonym, QO_TYPE_GEOGCS, "a, b, maybe");
  ASSERT_EQ(syn->rc, 0);
  EXPECT_EQ(syn->entry.part.synonym.mistake, 0);
  EXPECT_EQ(Load(qo_db_csv_load_synonym, QO_TYPE_GEOGCS, "a, b, Tru")->entry.part.synonym.mistake,
            1);
  EXPECT_EQ(
      Load(qo_db_csv_load_synonym, QO_TYPE_GEOGCS, ("\"" + std::string(79, 'x') + "\", a").c_str())
          ->rc,
      0);

  // Areacode accuracy: 999 when a transformation's is absent, 0 for systems whatever is given.
  EXPECT_EQ(
      Load(qo_db_csv_load_areacode, QO_TYPE_GEOGTRAN, "1188, 1262")->entry.part.areacode.accuracy,
      999);
  EXPECT_EQ(
      Load(qo_db_csv_load_areacode, QO_TYPE_GEOGCS, "4326, 1262, 7")->entry.part.areacode.accuracy,
      0);

  // Six exception values fill the non-grid fields with the grid fields.
  auto exc = Load(qo_db_csv_load_exception, QO_TYPE_GEOGTRAN, "4267, 4326, 1241, 1, 1188, 0");
  ASSERT_EQ(exc->rc, 0);
  EXPECT_EQ(exc->entry.part.exception.nong_code1, 1241);
  EXPECT_EQ(exc->entry.part.exception.nong_code2, 1188);
  EXPECT_EQ(exc->entry.part.exception.nong_dir1, 1);

  // Spheroid: the inverse flattening is stored as the flattening; 0 and -0.0 make a sphere.
  auto sph = Load(qo_db_csv_load_spheroid, QO_TYPE_SPHEROID, "7030, \"S\", 6378137, 298.257223563");
  ASSERT_EQ(sph->rc, 0);
  EXPECT_DOUBLE_EQ(sph->entry.part.data.spheroid.flattening, 1 / 298.257223563);
  EXPECT_EQ(sph->entry.part.data.spheroid.linunit, 9001);
  EXPECT_EQ(Load(qo_db_csv_load_spheroid, QO_TYPE_SPHEROID, "7030, \"S\", 6378137, -0.0")
                ->entry.part.data.spheroid.flattening,
            0);

  // A geogcs of five values has two axes; a sixth gives the height unit.
  auto g2 = Load(qo_db_csv_load_geogcs, QO_TYPE_GEOGCS, "4326, GCS_WGS_1984, 6326, 8901, 9122");
  ASSERT_EQ(g2->rc, 0);
  EXPECT_EQ(g2->entry.part.data.geogcs.linunit, 0);
  auto g3 =
      Load(qo_db_csv_load_geogcs, QO_TYPE_GEOGCS, "4326, GCS_WGS_1984, 6326, 8901, 9122, 9001");
  ASSERT_EQ(g3->rc, 0);
  EXPECT_EQ(g3->entry.part.data.geogcs.linunit, 9001);
  EXPECT_EQ(
      Save(qo_db_csv_save_geogcs, QO_TYPE_GEOGCS, g3->entry, QO_DB_CSV_OPT_MULTILINE)
          .substr(Save(qo_db_csv_save_geogcs, QO_TYPE_GEOGCS, g3->entry, QO_DB_CSV_OPT_MULTILINE)
                      .size() -
                  2),
      "\n\n");

  // A non-ASCII name goes to the 16-bit field only.
  auto uni = Load(qo_db_csv_load_vdatum, QO_TYPE_VDATUM, "5100, \"Niveau général\"");
  ASSERT_EQ(uni->rc, 0);
  EXPECT_STREQ(uni->entry.name, "");
  EXPECT_NE(uni->entry.uname[0], 0);

  // An extent's code is always written as a number, also with the macro option.
  auto ext = Load(qo_db_csv_load_extent, QO_TYPE_EXTENT, "1262, World, -90, 90, -180, 180");
  ASSERT_EQ(ext->rc, 0);
  EXPECT_EQ(Save(qo_db_csv_save_extent, QO_TYPE_EXTENT, ext->entry, QO_DB_CSV_OPT_MACRO),
            "  1262, \"World\", -90.0, 90.0, -180.0, 180.0\n");
}

TEST(CsvCodecs, ProjcsUnitsAndParameters) {
  qo_factory_init(nullptr, 1);
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t code = 32631;
  ASSERT_EQ(qo_database_search(0, nullptr, QO_TYPE_PROJCS, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE,
                               rec.get()),
            0);
  const qo_db_data_projcs &p = rec->data.projcs;
  const std::string head =
      "32631, \"P\", " + std::to_string(p.geogcs) + ", " + std::to_string(p.projection);
  auto before =
      Load(qo_db_csv_load_projcs, QO_TYPE_PROJCS, head + ", 9001, 100001, 500000:9002, 100002, 0");
  auto after =
      Load(qo_db_csv_load_projcs, QO_TYPE_PROJCS, head + ", 100002, 0, 100001, 500000:9002, 9001");
  ASSERT_EQ(before->rc, 0) << before->err.text;
  ASSERT_EQ(after->rc, 0) << after->err.text;
  EXPECT_EQ(std::memcmp(&before->entry.part.data.projcs, &after->entry.part.data.projcs,
                        sizeof(qo_db_data_projcs)),
            0);
  const std::string text = Save(qo_db_csv_save_projcs, QO_TYPE_PROJCS, before->entry, 0);
  EXPECT_NE(text.find("100001, 500000.0:9002"), std::string::npos) << text;

  auto three = Load(qo_db_csv_load_projcs, QO_TYPE_PROJCS, head + ", 9001, 9002, 9003");
  EXPECT_EQ(three->err.code, 130);
  auto none = Load(qo_db_csv_load_projcs, QO_TYPE_PROJCS, head + ", 100001, 5");
  EXPECT_EQ(none->err.code, 121);
  auto twice = Load(qo_db_csv_load_projcs, QO_TYPE_PROJCS, head + ", 9001, 100001, 5, 100001, 6");
  EXPECT_EQ(twice->err.code, 107);
  auto vert = Load(qo_db_csv_load_vertcs, QO_TYPE_VERTCS,
                   "5703, \"V\", 5103, 9001, 100006, 0.0, 100007, 1.0");
  ASSERT_EQ(vert->rc, 0) << vert->err.text;
  EXPECT_EQ(vert->entry.part.data.vertcs.parms[1].code, 100007);
  EXPECT_EQ(vert->entry.part.data.vertcs.parms[1].value, 1.0);
  EXPECT_EQ(
      Load(qo_db_csv_load_vertcs, QO_TYPE_VERTCS, "5703, \"V\", 5103, 9001, 100001, 1")->err.code,
      110);
}

}  // namespace

}  // namespace csv_codec_test

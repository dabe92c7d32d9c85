// The compiled-in tables of the built-in database: every table sorted as its search needs, rows
// referring only to what the tables and the object model's lists hold, and the committed sources
// equal to what the generator writes from the dataset (where the dataset is installed).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "generator_output.h"

namespace builtin_tables_test {

namespace {

// Rows are found by byte stride, since each table holds its own struct type. The index is widened
// to size_t before the multiplication so a large table cannot overflow int32_t. There is no bounds
// check: callers keep i within 0 and count - 1.
const char *entry(const qo_db_builtin_tbl *t, int32_t i) {
  return static_cast<const char *>(t->list) + static_cast<size_t>(i) * t->size;
}
// Copies the bytes out with memcpy, so the field can be read from a raw row pointer without
// depending on alignment or on the row's struct type.
int32_t int_at(const char *p, size_t offset) {
  int32_t v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
// Holds only for rows that start with a name reference. Extent rows are keyed at offset 0 instead,
// which the sorting test allows for.
constexpr size_t kDataCode = sizeof(qo_db_builtin_str);  // data rows: name, then code

// Walks a table and checks each neighbouring pair with less(previous, next).
template <class Less>
void expect_sorted(const qo_db_builtin_tbl *t, const char *what, int32_t type, Less less) {
  // A null table passes, because a type need not have every kind of table. A table that is present
  // must have at least one row. The assertions here leave only this helper, so the caller goes on
  // to its next table.
  if (!t) return;
  ASSERT_NE(t->list, nullptr) << what;
  ASSERT_GT(t->count, 0) << what;
  // Starts at 1 because each row is compared with the one before it; a table of one row passes
  // without any comparison.
  for (int32_t i = 1; i < t->count; i++) {
    ASSERT_TRUE(less(entry(t, i - 1), entry(t, i)))
        << what << " of type 0x" << std::hex << type << std::dec << " at entry " << i;
  }
}

// The comparison is strict, so a repeated key fails as well as a wrong order: 5, 7, 7 is rejected
// at entry 2. The offset is captured by value because the lambda outlives this call.
auto by_int_at(size_t offset) {
  return [offset](const char *a, const char *b) { return int_at(a, offset) < int_at(b, offset); };
}

TEST(BuiltinTables, EveryTableIsSortedAsItsSearchNeeds) {
  int rows = 0;
  // The list ends at a row whose type is 0, and rows counts the entries before it for the check at
  // the end.
  for (const qo_db_builtin_obj_data *r = qo_db_builtin_obj_data_tbl; r->type; r++, rows++) {
    const int32_t type = r->type;
    if (r->data) {
      const size_t at = type == QO_TYPE_EXTENT ? 0 : kDataCode;
      expect_sorted(r->data, "data", type, by_int_at(at));
    }
    if (r->names) {
      // The name index declares a row size of 0, which would make entry() return the first row for
      // every i. This temporary table gives the same list its real stride; its remaining fields
      // are not used by the walk.
      const qo_db_builtin_tbl names{r->names->list,
                                    r->names->count,
                                    static_cast<int32_t>(sizeof(qo_db_builtin_name)),
                                    nullptr,
                                    0,
                                    nullptr};
      // Equal hashes are allowed here, unlike in the code-keyed tables, since two different names
      // may share a hash.
      expect_sorted(&names, "name index", type, [](const char *a, const char *b) {
        return reinterpret_cast<const qo_db_builtin_name *>(a)->hash <=
               reinterpret_cast<const qo_db_builtin_name *>(b)->hash;
      });
      EXPECT_EQ(r->names->size, 0);
    }
    for (const qo_db_builtin_tbl *t :
         {r->deprecated, r->codechange, r->description, r->areacode, r->version, r->axis}) {
      expect_sorted(t, "code-keyed table", type, by_int_at(0));
    }
    expect_sorted(r->gcsvcs, "gcsvcs", type, by_int_at(0));
    // Ordered by the first code, then the second, so one first code may appear in several rows but
    // the same pair may not appear twice.
    expect_sorted(r->exception, "exception", type, [](const char *a, const char *b) {
      const auto *x = reinterpret_cast<const qo_db_builtin_exception *>(a);
      const auto *y = reinterpret_cast<const qo_db_builtin_exception *>(b);
      return x->codes[0] < y->codes[0] || (x->codes[0] == y->codes[0] && x->codes[1] < y->codes[1]);
    });
    // Area information: category, then area name, without regard to case, "-" equal to "_".
    const qo_db_builtin_tbl *inf = r->areainfo;
    // inf may be null for a type without area information. That is harmless because folded runs
    // only inside the comparison, which expect_sorted never reaches for a null table.
    auto folded = [inf](qo_db_builtin_str s) {
      std::string out = qo_db_builtin_text_at(inf, s);
      for (char &c : out) c = c == '-' ? '_' : static_cast<char>(std::tolower(c));
      return out;
    };
    // Rows with the same folded category and area must have rising codes, so one area name may
    // cover many codes but no row may be repeated.
    expect_sorted(inf, "areainfo", type, [&](const char *a, const char *b) {
      const auto *x = reinterpret_cast<const qo_db_builtin_areainfo *>(a);
      const auto *y = reinterpret_cast<const qo_db_builtin_areainfo *>(b);
      const std::string cx = folded(x->category), cy = folded(y->category);
      const std::string ax = folded(x->area), ay = folded(y->area);
      return cx < cy || (cx == cy && (ax < ay || (ax == ay && x->code < y->code)));
    });
    const qo_db_builtin_tbl *def = r->defstring;
    // Strict order without regard to case means two definition strings that differ only in letter
    // case count as duplicates and fail.
    expect_sorted(def, "defstring", type, [def](const char *a, const char *b) {
      return qo_strcmp_ci(
                 qo_db_builtin_text_at(def, reinterpret_cast<const qo_db_builtin_text *>(a)->text),
                 qo_db_builtin_text_at(def,
                                       reinterpret_cast<const qo_db_builtin_text *>(b)->text)) < 0;
    });
    if (r->synonyms) {
      const qo_synonym_set *set = r->synonyms();
      ASSERT_NE(set, nullptr);
      for (int32_t i = 1; i < set->count; i++) {
        const qo_synonym_entry &a = set->list[i - 1], &b = set->list[i];
        // The same synonym may occur under several authorities, and those entries are then ordered
        // by authority. A repeated pair of synonym and authority fails.
        const int c = qo_strcmp_ci(a.synonym, b.synonym);
        ASSERT_TRUE(c < 0 || (c == 0 && qo_strcmp_ci(a.authority, b.authority) < 0))
            << "synonyms of type 0x" << std::hex << type << std::dec << ": " << a.synonym << " / "
            << b.synonym;
      }
      // One entry past count must exist and hold a null synonym, so the list can also be walked up
      // to its terminator.
      EXPECT_EQ(set->list[set->count].synonym, nullptr);
    }
  }
  // Pins the number of object types. Adding or removing a row of the main list means changing this
  // figure too.
  EXPECT_EQ(rows, 21);
}

TEST(BuiltinTables, NameIndexHashesTheNamesOfItsRows) {
  for (const qo_db_builtin_obj_data *r = qo_db_builtin_obj_data_tbl; r->type; r++) {
    if (!r->names || !r->data) continue;
    // Equal counts, a match for each row and distinct codes together prove that index and data
    // rows pair off one to one, with no stray index entry left over.
    ASSERT_EQ(r->names->count, r->data->count);
    const auto *names = static_cast<const qo_db_builtin_name *>(r->names->list);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < r->data->count; i++) {
      const char *row = entry(r->data, i);
      const char *name = qo_db_builtin_text_at(r->data, int_at(row, 0));
      ASSERT_NE(name, nullptr);
      // At most 79 bytes, which leaves room for the terminator in an 80-byte buffer. The limit is
      // on bytes, not characters.
      EXPECT_LT(std::strlen(name), 80u) << name;
      const uint32_t hash = qo_str_hashcode(name);
      const int32_t code = int_at(row, kDataCode);
      bool found = false;
      // Hash and code must match in the same index row, since the hash alone may belong to another
      // name. The scan is linear, so it does not rely on the index being sorted.
      for (int32_t j = 0; j < r->names->count && !found; j++)
        found = names[j].hash == hash && names[j].code == code;
      EXPECT_TRUE(found) << name;
      seen.insert(code);
    }
    // A code used by two rows would enter the set once and leave it smaller than the row count.
    EXPECT_EQ(seen.size(), static_cast<size_t>(r->data->count));
  }
}

// Every code a row names is a row of its table or an entry of the object model's lists, and every
// parameter has a slot, so no definition loses a part when it is copied out.
TEST(BuiltinTables, RowsReferToWhatTheTablesHold) {
  qo_database db{};
  db.rectypes = QO_DB_REC_ALL;
  ASSERT_EQ(qo_db_builtin_open(&db, nullptr), 0);
  // The search returns 0 when it finds the code, so this is true only for an existing data row of
  // that type.
  auto has = [&](int32_t type, int32_t code) {
    qo_factory_record rec{};
    return qo_db_builtin_search(&db, type, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE, &rec) == 0;
  };
  // Code 0 stands for no unit and is accepted. Otherwise the code may be a linear, angular or
  // scale unit, as a parameter row does not say which kind it has.
  auto unit = [&](int32_t code) {
    return code == 0 || has(QO_TYPE_LINUNIT, code) || has(QO_TYPE_ANGUNIT, code) ||
           has(QO_TYPE_SCALEUNIT, code);
  };
  // The range is checked before the loop so that no parameter outside the table's pool is read.
  // With parm_count 10, start 8 and count 2 pass, while count 3 gives 11 and fails. A count of 0
  // passes without reading anything.
  auto parms_ok = [&](const qo_db_builtin_tbl *t, int32_t start, int32_t count) {
    if (start < 0 || count < 0 || start + count > t->parm_count) return false;
    for (int32_t i = start; i < start + count; i++) {
      if (qo_parmlist_index_from_code(t->parms[i].code) < 0 || !unit(t->parms[i].unit))
        return false;
    }
    return true;
  };
  // t is reused for each type below. The parameter checks depend on it, because start and count
  // index the pool of the table that holds the row.
  const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_GEOGCS)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *g = reinterpret_cast<const qo_db_builtin_geogcs *>(entry(t, i));
    EXPECT_TRUE(has(QO_TYPE_DATUM, g->datum) && has(QO_TYPE_PRIMEM, g->primem) &&
                has(QO_TYPE_ANGUNIT, g->angunit) &&
                (g->linunit == 0 || has(QO_TYPE_LINUNIT, g->linunit)))
        << g->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *p = reinterpret_cast<const qo_db_builtin_projcs *>(entry(t, i));
    EXPECT_TRUE(has(QO_TYPE_GEOGCS, p->geogcs) && qo_projlist_from_code(p->projection) &&
                has(QO_TYPE_LINUNIT, p->linunit) && parms_ok(t, p->parm_start, p->parm_count))
        << p->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_GEOGTRAN)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *g = reinterpret_cast<const qo_db_builtin_geogtran *>(entry(t, i));
    EXPECT_TRUE(has(QO_TYPE_GEOGCS, g->geogcs1) && has(QO_TYPE_GEOGCS, g->geogcs2) &&
                qo_methlist_from_code(g->method) && parms_ok(t, g->parm_start, g->parm_count))
        << g->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_VERTTRAN)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *v = reinterpret_cast<const qo_db_builtin_verttran *>(entry(t, i));
    // Each side carries its own type next to its code, so the lookup uses the type stored in the
    // row. The geographic system is optional, with 0 for none.
    EXPECT_TRUE(has(v->type1, v->code1) && has(v->type2, v->code2) &&
                (v->geogcs == 0 || has(QO_TYPE_GEOGCS, v->geogcs)) &&
                qo_vtmethlist_from_code(v->vtmethod) && parms_ok(t, v->parm_start, v->parm_count))
        << v->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_VERTCS)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *v = reinterpret_cast<const qo_db_builtin_vertcs *>(entry(t, i));
    EXPECT_TRUE(has(QO_TYPE_VDATUM, v->datum) && has(QO_TYPE_LINUNIT, v->linunit)) << v->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_HVCOORDSYS)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *h = reinterpret_cast<const qo_db_builtin_hvcoordsys *>(entry(t, i));
    // The row gives no type for its horizontal part, so a match as either a geographic or a
    // projected system is enough.
    EXPECT_TRUE((has(QO_TYPE_GEOGCS, h->coordsys) || has(QO_TYPE_PROJCS, h->coordsys)) &&
                has(QO_TYPE_VERTCS, h->vertcs))
        << h->code;
  }
  t = qo_db_builtin_data_find(QO_TYPE_DATUM)->data;
  for (int32_t i = 0; i < t->count; i++) {
    const auto *d = reinterpret_cast<const qo_db_builtin_datum *>(entry(t, i));
    EXPECT_TRUE(has(QO_TYPE_SPHEROID, d->spheroid)) << d->code;
  }
  // Descriptions, area information and exceptions name rows of their type; an exception's paths
  // are single transformations joining its two systems, each in the direction it gives.
  for (const qo_db_builtin_obj_data *r = qo_db_builtin_obj_data_tbl; r->type; r++) {
    for (const qo_db_builtin_tbl *aux : {r->description, r->areainfo}) {
      for (int32_t i = 0; aux && i < aux->count; i++) {
        // Both kinds of row begin with the code at offset 0 and have a text reference at offset 4,
        // which lets one loop read them without knowing the struct.
        const char *e = entry(aux, i);
        EXPECT_TRUE(has(r->type, int_at(e, 0))) << int_at(e, 0);
        const char *text = qo_db_builtin_text_at(aux, int_at(e, 4));
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_LE(qo_str_utf8_to_uni_len(text), 255);
      }
    }
    if (r->areainfo) {
      EXPECT_TRUE(r->type == QO_TYPE_GEOGCS || r->type == QO_TYPE_PROJCS ||
                  r->type == QO_TYPE_VERTCS);
      for (int32_t i = 0; i < r->areainfo->count; i++) {
        const auto *a = reinterpret_cast<const qo_db_builtin_areainfo *>(entry(r->areainfo, i));
        EXPECT_LT(qo_str_utf8_to_uni_len(qo_db_builtin_text_at(r->areainfo, a->area)), 80);
      }
    }
  }
  const qo_db_builtin_tbl *exc = qo_db_builtin_data_find(QO_TYPE_GEOGTRAN)->exception;
  ASSERT_NE(exc, nullptr);
  EXPECT_EQ(exc->size, static_cast<int32_t>(sizeof(qo_db_builtin_exception)));
  for (int32_t i = 0; i < exc->count; i++) {
    // The codes are laid out as the two systems at 0 and 1, then two paths of four values at 2 and
    // 6: transformation code, direction, and two values that must be 0.
    const int32_t *c = reinterpret_cast<const qo_db_builtin_exception *>(entry(exc, i))->codes;
    // Each pair is stored with the lower code first, which also rules out a system paired with
    // itself.
    EXPECT_LT(c[0], c[1]);
    EXPECT_TRUE(has(QO_TYPE_GEOGCS, c[0]) && has(QO_TYPE_GEOGCS, c[1])) << c[0] << " " << c[1];
    for (int path : {2, 6}) {
      EXPECT_EQ(c[path + 2], 0);
      EXPECT_EQ(c[path + 3], 0);
      qo_factory_record rec{};
      ASSERT_EQ(qo_db_builtin_search(&db, QO_TYPE_GEOGTRAN, QO_DB_REC_DATA, &c[path],
                                     QO_DB_SEARCH_CODE, &rec),
                0)
          << c[path];
      // Direction 0 runs from the first system to the second, and any other value runs back. For
      // systems 10 and 20, direction 0 needs a transformation from 10 to 20, and direction 1 needs
      // one stored from 20 to 10.
      const int32_t from = c[path + 1] == 0 ? c[0] : c[1], to = c[path + 1] == 0 ? c[1] : c[0];
      EXPECT_TRUE(rec.data.geogtran.geogcs1 == from && rec.data.geogtran.geogcs2 == to) << c[path];
      // The grid path names a dataset.
      if (path == 2) {
        EXPECT_NE(rec.data.geogtran.dataset[0], 0) << c[path];
      }
    }
  }
  for (int32_t type : {QO_TYPE_GEOGCS, QO_TYPE_PROJCS, QO_TYPE_VERTCS, QO_TYPE_GEOGTRAN}) {
    const qo_db_builtin_tbl *ac = qo_db_builtin_data_find(type)->areacode;
    ASSERT_NE(ac, nullptr);
    for (int32_t i = 0; i < ac->count; i++) {
      const auto *a = reinterpret_cast<const qo_db_builtin_areacode *>(entry(ac, i));
      EXPECT_TRUE(has(type, a->code) && has(QO_TYPE_EXTENT, a->area_code)) << a->code;
    }
  }
}

TEST(BuiltinTables, CommittedTablesMatchGenerator) {
  const char *dataset = "/usr/share/proj/proj.db";
  // Without the dataset, python3 or the generator script there is nothing to compare with, so the
  // test is skipped rather than failed.
  if (!std::ifstream(dataset).good()) GTEST_SKIP() << "no EPSG dataset at " << dataset;
  if (!test_generated::PythonAtHand()) GTEST_SKIP() << "no python3";
  const std::string root = test_generated::RepositoryRoot();
  if (!std::ifstream(root + "/tools/gen_builtin_db.py").good()) {
    GTEST_SKIP() << "generator not found from " << root;
  }
  const std::string command =
      "python3 '" + root + "/tools/gen_builtin_db.py' --db '" + dataset + "' --stdout";
  std::string generated;
  ASSERT_TRUE(test_generated::CommandOutput(command, &generated));
  // The output is each file after a "//// <path>" line.
  size_t at = 0;
  int files = 0;
  // For "//// a", "X", "//// b" on separate lines, at is 0 and eol is 6, so the path is "a". The
  // next marker's newline is at 8, next becomes 9, and the body is the two characters from 7: "X"
  // and its newline.
  while ((at = generated.find("//// ", at)) != std::string::npos) {
    const size_t eol = generated.find('\n', at);
    const std::string path = generated.substr(at + 5, eol - at - 5);
    // The search starts at eol itself, so a header followed directly by another header gives an
    // empty body. Requiring the newline keeps a marker in the middle of a line from splitting a
    // file.
    size_t next = generated.find("\n//// ", eol);
    next = next == std::string::npos ? generated.size() : next + 1;
    ASSERT_TRUE(std::ifstream(root + "/" + path).good()) << path;
    EXPECT_TRUE(generated.compare(eol + 1, next - eol - 1,
                                  test_generated::FileText(root + "/" + path)) == 0)
        << path
        << " is stale: run tools/gen_builtin_db.py (it reads the dataset and the object "
           "model's unit and synonym tables)";
    // next is either the start of the following marker or the end of the output, where find
    // returns npos and the loop stops.
    at = next;
    files++;
  }
  // Guards against output with few or no markers, which would otherwise pass with little or
  // nothing compared.
  EXPECT_GE(files, 6);
}

}  // namespace

}  // namespace builtin_tables_test

/* The built-in database back-end: read-only answers from the compiled-in definition tables.
 * Searches are binary searches over the sorted tables (a few kinds scan), and what is found is
 * copied into the caller's search record in the record kind's layout. */
#include <cctype>
#include <cstring>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/base/qo_version.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"

namespace {

// Bits of the object types this back-end answers for; open ANDs them into the caller's objtypes,
// so a type outside the mask is dropped without an error.
constexpr int32_t kObjectTypes = 0x658ffff;
// Open ANDs this into db->rectypes, and count, index and search AND each requested kind with that
// field. A kind whose bit is clear here therefore becomes 0, matches no case and ends as "nothing
// found".
constexpr int32_t kRecordTypes = 0xffcf;  // never coderange nor dispname
// Parameter codes that obj_copy writes into a vertical system's record, because its row stores
// just a direction and no parameter range.
constexpr int32_t kVerticalShift = 100006;
constexpr int32_t kDirection = 100007;

// Two comparisons instead of a - b, because a difference of two codes can overflow int32_t. For
// example 5 against 3 gives 1 - 0 = 1, and 3 against 5 gives 0 - 1 = -1.
int cmp(int32_t a, int32_t b) {
  return (a > b) - (a < b);
}

// The key of a synonym search: name[80] then authority[24].
struct SynonymKey {
  // The authority starts exactly QO_DB_NAME_SIZE bytes into the caller's key, however short the
  // name is; the search reads it from that offset.
  char name[QO_DB_NAME_SIZE];
  char authority[QO_DB_AUTH_VERSION_SIZE];
};

// The key of a relation search.
struct RelationKey {
  // Which half counts depends on the comparator: by_gcs reads code1, by_vcs reads code2,
  // by_exception reads both, and by_ensemble reads code2 only when code1 is 0.
  int32_t code1, code2;
};

// ---- Comparators: (key, entry) ----

int by_code(const void *key, const void *entry) {  // every table whose entries begin with a code
  // Valid only where the code is the first member. That holds for the auxiliary entries searched
  // with it, for the old code of a code change and for extent rows, but not for the other data
  // rows, which start with a name offset.
  return cmp(*static_cast<const int32_t *>(key), *static_cast<const int32_t *>(entry));
}
// Data rows (but extents) begin with their name and their code.
const int32_t *row_code(const void *row) {
  // Steps over the leading name offset to the code behind it. On an extent row this would yield
  // the name offset, since there the two members are the other way round.
  return reinterpret_cast<const int32_t *>(static_cast<const char *>(row) +
                                           sizeof(qo_db_builtin_str));
}
const char *row_name(const qo_db_builtin_tbl *t, const void *row) {
  return qo_db_builtin_text_at(t, *static_cast<const qo_db_builtin_str *>(row));
}

// Binary search with this comparator needs the data rows in ascending order of code.
int by_data_code(const void *key, const void *entry) {
  return cmp(*static_cast<const int32_t *>(key), *row_code(entry));
}
int by_new_code(const void *key, const void *entry) {
  // Code changes are ordered by old code (member a), so a search on the new code has to scan.
  return cmp(*static_cast<const int32_t *>(key), static_cast<const qo_db_builtin_pair *>(entry)->b);
}
int by_hash(const void *key, const void *entry) {
  // Hashes are compared as unsigned, so the index must be sorted that way: a hash of 0x80000000
  // comes after 0x7fffffff, where a signed comparison would put it first.
  const uint32_t k = *static_cast<const uint32_t *>(key);
  const uint32_t e = static_cast<const qo_db_builtin_name *>(entry)->hash;
  return (k > e) - (k < e);
}
// A macro name searched for, with the string pool of the table searched.
struct MacroKey {
  const char *name;
  // Macro entries hold offsets, not pointers, so the comparator needs the pool as well as the
  // name, and qo_search hands it nothing but the key and the entry.
  const char *strings;
};
// Needs the entries in qo_strcmp_ci order of their macro names for a binary search. That is not
// code order, which is why a search of the same table by code scans.
int by_macro(const void *key, const void *entry) {
  const auto *k = static_cast<const MacroKey *>(key);
  return qo_strcmp_ci(k->name, k->strings + static_cast<const qo_db_builtin_text *>(entry)->text);
}
// Only the first two of the entry's codes form the key, the second deciding when the first is
// equal: (4, 9) sorts before (5, 1). The table must be in this order.
int by_exception(const void *key, const void *entry) {
  const auto *k = static_cast<const RelationKey *>(key);
  const auto *e = static_cast<const qo_db_builtin_exception *>(entry);
  const int c = cmp(k->code1, e->codes[0]);
  return c ? c : cmp(k->code2, e->codes[1]);
}
int by_gcs(const void *key, const void *entry) {
  return cmp(static_cast<const RelationKey *>(key)->code1,
             static_cast<const qo_db_builtin_gcsvcs *>(entry)->gcs);
}
int by_vcs(const void *key, const void *entry) {
  return cmp(static_cast<const RelationKey *>(key)->code2,
             static_cast<const qo_db_builtin_gcsvcs *>(entry)->vcs);
}
// One comparator serves both directions: a non-zero code1 looks for a bucket, and a code1 of 0
// looks for a member. The key {0, 7} is compared by its 7 with each entry's b. No single order
// suits both, so the caller asks for a scan.
int by_ensemble(const void *key, const void *entry) {
  const auto *k = static_cast<const RelationKey *>(key);
  const auto *e = static_cast<const qo_db_builtin_pair *>(entry);
  return k->code1 != 0 ? cmp(k->code1, e->a) : cmp(k->code2, e->b);
}

// A null and an empty authority mean the same thing throughout the synonym searches.
bool no_authority(const char *a) {
  return !a || !*a;
}

// A synonym key's name as qo_strcmp_ci reads it: its significant characters (separators
// skipped) in lower case, so that each comparison of a search folds the key's side only once.
struct FoldedName {
  unsigned folded[QO_DB_NAME_SIZE];
  int count;
  unsigned end;  // the lower case of the terminator, as the comparison takes it
};

// The separators qo_strcmp_ci skips and its case folding.
bool ci_separator(unsigned c) {
  // isspace is defined only for unsigned char values and EOF, so callers convert each char through
  // unsigned char first; a negative char would be outside that range. This set must stay equal to
  // the one qo_strcmp_ci skips, or the binary search would disagree with the table's order.
  return std::isspace(static_cast<int>(c)) != 0 || c == '(' || c == ')' || c == '-' || c == '/' ||
         c == '\\' || c == '_';
}
unsigned ci_lower(unsigned c) {
  return static_cast<unsigned>(std::tolower(static_cast<int>(c & 0xFF)));
}

void fold_name(const char *name, FoldedName *out) {
  // The count covers kept characters only: "Foo_Bar (2)" becomes "foobar2" with count 7. A name
  // made of separators alone folds to count 0 and compares like an empty one.
  out->count = 0;
  for (const char *p = name; *p && out->count < QO_DB_NAME_SIZE; p++) {
    const unsigned c = static_cast<unsigned char>(*p);
    if (!ci_separator(c)) out->folded[out->count++] = ci_lower(c);
  }
  out->end = ci_lower(0);
}

// qo_strcmp_ci(name, text) for the folded name: the same steps, the same difference.
int compare_folded(const FoldedName &name, const char *text) {
  // An entry without a text compares as an empty string.
  if (!text) text = "";
  for (int i = 0;; i++) {
    const bool name_ended = i >= name.count;
    const unsigned a = name_ended ? name.end : name.folded[i];
    while (*text && ci_separator(static_cast<unsigned char>(*text))) text++;
    // Separators in the text are skipped before this read, including trailing ones. With the key
    // "foobar" against "Foo_Bar)", the underscore is passed over before "b" and the bracket before
    // the terminator, so both sides end together and the result is 0.
    const unsigned b = ci_lower(static_cast<unsigned char>(*text));
    // The text pointer moves on only when both characters are equal and neither side has ended,
    // which keeps it from stepping past the terminator.
    if (a != b || name_ended || !*text) return static_cast<int>(a) - static_cast<int>(b);
    text++;
  }
}

// Synonym name (kind 4): the entry whose synonym equals the key's name under qo_strcmp_ci, an
// entry without authority answering any key authority ("*": any entry, "!": entries without
// one). The key's name is folded once for the whole search; the halving is qo_search's (the C
// library's), so that among entries equal to the key the same one is met first.
const void *synonym_lookup(const qo_db_builtin_tbl *t, const SynonymKey &key) {
  if (!t || !t->list || t->count <= 0) return nullptr;
  FoldedName name;
  fold_name(key.name, &name);
  // "*" and "!" are wildcards only when they are the whole authority; otherwise the authority is
  // compared as text.
  const bool any = std::strcmp(key.authority, "*") == 0;
  const bool none = std::strcmp(key.authority, "!") == 0;
  const auto *list = static_cast<const qo_synonym_entry *>(t->list);
  // The candidates are the half-open range [lo, hi), so with count 1 the first probe is entry 0
  // and an exhausted range has lo == hi.
  size_t lo = 0, hi = static_cast<size_t>(t->count);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const qo_synonym_entry &e = list[mid];
    int c = compare_folded(name, e.synonym);
    // Equal names are not yet a match: the authority decides and also steers the halving, so
    // entries of one name must be ordered by authority. "*" accepts the entry at once and "!"
    // accepts one without authority. Otherwise an empty key authority against an entry that has
    // one compares lower, and the search goes on to the left.
    if (c == 0 && !any && !(none && no_authority(e.authority))) {
      const int a = qo_strcmp_ci(key.authority, e.authority);
      c = a == 0 || no_authority(e.authority) ? 0 : a;
    }
    if (c < 0) {
      hi = mid;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      // The result points into the table itself, so it stays valid after the temporary descriptor
      // built by synonym_table is gone.
      return &e;
    }
  }
  return nullptr;
}

// Actual name (kind 5): authorities must agree; "*", "!" and "" match an entry without one.
int by_actual(const void *key, const void *entry) {
  const auto *k = static_cast<const SynonymKey *>(key);
  const auto *e = static_cast<const qo_synonym_entry *>(entry);
  const int c = qo_strcmp_ci(k->name, e->actual);
  if (c) return c;
  if (std::strcmp(k->authority, "*") == 0) return 0;
  if (no_authority(e->authority)) {
    // Stricter than synonym_lookup: a key that names a particular authority does not match an
    // entry without one. The 1 only means "different" and is no ordering, so this comparator is
    // fit for a scan, not for a binary search.
    return (std::strcmp(k->authority, "!") == 0 || !*k->authority) ? 0 : 1;
  }
  return qo_strcmp_ci(k->authority, e->authority);
}

// ---- Table access that never reads outside a table ----

size_t entry_size(const qo_db_builtin_tbl *t) {
  // The name index leaves its size at 0, so 0 stands for the size of a name entry. Strides
  // computed from t->size directly would not move through that index.
  return t->size > 0 ? static_cast<size_t>(t->size) : sizeof(qo_db_builtin_name);
}

const void *lookup(const qo_db_builtin_tbl *t, const void *key, bool sorted,
                   qo_compare_fn compare) {
  // A missing or empty table gives null, the same answer as a key that is not there, so callers
  // can pass an absent table unchecked.
  if (!t || !t->list || t->count <= 0) return nullptr;
  // Passing sorted as true is a promise that the table is in the comparator's own order; on any
  // other order the halving can miss an entry that exists. The comparators cast their arguments by
  // position, the key first and the entry second.
  return qo_search(key, t->list, static_cast<size_t>(t->count), entry_size(t), sorted ? 1 : 0,
                   compare);
}

const void *entry_at(const qo_db_builtin_tbl *t, int32_t index) {
  // The valid range is 0 to count - 1; an index equal to count is refused.
  if (!t || !t->list || index < 0 || index >= t->count) return nullptr;
  return static_cast<const char *>(t->list) + static_cast<size_t>(index) * entry_size(t);
}

void copy_text(char *dst, const char *src, int size) {
  // qo_db_builtin_text_at gives null for the offset -1, so an absent text reaches the record as an
  // empty string.
  qo_strncpy(dst, src ? src : "", size);
}
void widen(qo_uchar *dst, const char *src, int size) {
  qo_str_utf8_to_uni(dst, src ? src : "", size);
}

// ---- Copies into the search record ----

void copy_parms(qo_db_parm *slots, const qo_db_builtin_tbl *t, int32_t start, int32_t count) {
  // A bad range is refused whole instead of being cut short. With parm_count 10, start 8 and count
  // 3, 3 exceeds the 2 that remain and nothing is copied. Subtracting avoids the overflow that
  // start + count could have before it is checked.
  if (!t->parms || start < 0 || count <= 0 || start > t->parm_count ||
      count > t->parm_count - start) {
    return;
  }
  for (int32_t i = start; i < start + count; i++) {
    const qo_db_builtin_parm &p = t->parms[i];
    // The slot follows from the parameter's code, not from its position in the row. A code without
    // a slot is skipped, a later parameter with the same slot overwrites the earlier one, and
    // slots that no parameter reaches keep what the caller's record held.
    const int32_t slot = qo_parmlist_index_from_code(p.code);
    if (slot < 0 || slot >= QO_DB_PARM_SLOTS) continue;
    slots[slot].code = p.code;
    slots[slot].unit = p.unit;
    slots[slot].value = p.value;
  }
}

// A template because angular units and the other units have separate record types that share these
// member names. The reference code is left to the caller, which sets it for the non-angular units.
template <class Data>
void copy_unit_texts(Data &d, const qo_db_builtin_unit *r, const qo_db_builtin_tbl *t) {
  d.code = r->code;
  d.factor = r->factor;
  widen(d.dispname, qo_db_builtin_text_at(t, r->dispname), QO_DB_NAME_SIZE);
  widen(d.plural, qo_db_builtin_text_at(t, r->plural), QO_DB_NAME_SIZE);
  widen(d.abbr, qo_db_builtin_text_at(t, r->abbr), QO_DB_ABBR_SIZE);
}

void obj_copy(qo_factory_record *out, const void *row, const qo_db_builtin_tbl *t, int32_t type) {
  // Extents must be handled before row_name is called below: their rows start with the code, so
  // reading the first member as a name offset would pick a wrong place in the pool. Their record
  // layout differs too, hence the cast of the whole record.
  if (type == QO_TYPE_EXTENT) {
    const auto *r = static_cast<const qo_db_builtin_extent *>(row);
    auto *e = reinterpret_cast<qo_db_data_extent *>(out);
    e->code = r->code;
    copy_text(e->name, qo_db_builtin_text_at(t, r->name), QO_DB_NAME_SIZE);
    e->south = r->south;
    e->north = r->north;
    e->left = r->left;
    e->right = r->right;
    return;
  }
  copy_text(out->name, row_name(t, row), QO_DB_NAME_SIZE);
  qo_db_data &d = out->data;
  switch (type) {
    case QO_TYPE_GEOGCS: {
      const auto *r = static_cast<const qo_db_builtin_geogcs *>(row);
      // The values are listed in the member order of the record's type, here and in the other
      // brace assignments; reordering members there would silently swap codes.
      d.geogcs = {r->code, r->datum, r->primem, r->angunit, r->linunit};
      break;
    }
    case QO_TYPE_PROJCS: {
      const auto *r = static_cast<const qo_db_builtin_projcs *>(row);
      d.projcs.code = r->code;
      d.projcs.geogcs = r->geogcs;
      d.projcs.projection = r->projection;
      d.projcs.linunit = r->linunit;
      d.projcs.hlinunit = r->hlinunit;
      copy_parms(d.projcs.parms, t, r->parm_start, r->parm_count);
      break;
    }
    case QO_TYPE_GEOXYZCS: {
      const auto *r = static_cast<const qo_db_builtin_geoxyzcs *>(row);
      d.geoxyzcs = {r->code, r->geogcs, r->linunit};
      break;
    }
    case QO_TYPE_HVCOORDSYS: {
      const auto *r = static_cast<const qo_db_builtin_hvcoordsys *>(row);
      d.hvcoordsys = {r->code, r->coordsys, r->vertcs};
      break;
    }
    case QO_TYPE_VERTCS: {
      const auto *r = static_cast<const qo_db_builtin_vertcs *>(row);
      d.vertcs.code = r->code;
      d.vertcs.datum = r->datum;
      d.vertcs.linunit = r->linunit;
      // The two slots are filled by position. The shift is 0.0 for every built-in vertical system
      // and only the direction comes from the row, 1 for heights or -1 for depths.
      d.vertcs.parms[0] = {kVerticalShift, 0, 0.0};
      d.vertcs.parms[1] = {kDirection, 0, r->direction};
      break;
    }
    case QO_TYPE_DATUM: {
      const auto *r = static_cast<const qo_db_builtin_datum *>(row);
      d.datum = {r->code, r->spheroid};
      break;
    }
    case QO_TYPE_VDATUM:
      d.vdatum.code = static_cast<const qo_db_builtin_vdatum *>(row)->code;
      break;
    case QO_TYPE_GEOGTRAN: {
      const auto *r = static_cast<const qo_db_builtin_geogtran *>(row);
      d.geogtran.code = r->code;
      d.geogtran.geogcs1 = r->geogcs1;
      d.geogtran.geogcs2 = r->geogcs2;
      d.geogtran.method = r->method;
      copy_text(d.geogtran.dataset, qo_db_builtin_text_at(t, r->dataset), QO_DB_NAME_SIZE);
      copy_parms(d.geogtran.parms, t, r->parm_start, r->parm_count);
      break;
    }
    case QO_TYPE_VERTTRAN: {
      const auto *r = static_cast<const qo_db_builtin_verttran *>(row);
      d.verttran.code = r->code;
      d.verttran.geogcs = r->geogcs;
      d.verttran.type1 = r->type1;
      d.verttran.type2 = r->type2;
      d.verttran.code1 = r->code1;
      d.verttran.code2 = r->code2;
      d.verttran.vtmethod = r->vtmethod;
      copy_text(d.verttran.dataset, qo_db_builtin_text_at(t, r->dataset), QO_DB_NAME_SIZE);
      copy_parms(d.verttran.parms, t, r->parm_start, r->parm_count);
      break;
    }
    case QO_TYPE_ANGUNIT:
      copy_unit_texts(d.angunit, static_cast<const qo_db_builtin_unit *>(row), t);
      break;
    case QO_TYPE_LINUNIT:
    case QO_TYPE_AREAUNIT:
    case QO_TYPE_SCALEUNIT: {
      const auto *r = static_cast<const qo_db_builtin_unit *>(row);
      copy_unit_texts(d.unit, r, t);
      // A scale unit gets 0 whatever its row holds; linear and area units pass the row's reference
      // code on.
      d.unit.refcode = type == QO_TYPE_SCALEUNIT ? 0 : r->refcode;
      break;
    }
    case QO_TYPE_PRIMEM: {
      const auto *r = static_cast<const qo_db_builtin_primem *>(row);
      d.primem = {r->code, r->angunit, r->longitude};
      break;
    }
    case QO_TYPE_SPHEROID: {
      const auto *r = static_cast<const qo_db_builtin_spheroid *>(row);
      d.spheroid = {r->code, r->linunit, r->axis, r->flattening};
      break;
    }
    default:
      // Types without a case of their own get just a name and a code, which works as long as their
      // rows begin with those two members.
      d.code = *row_code(row);
      break;
  }
}

const char *areainfo_prefix(int32_t type) {
  switch (type) {
    case QO_TYPE_GEOGCS:
      return "Geographic Coordinate Systems/";
    case QO_TYPE_PROJCS:
      return "Projected Coordinate Systems/";
    case QO_TYPE_VERTCS:
      return "Vertical Coordinate Systems/";
    default:
      // For other types the category is the table's text alone.
      return "";
  }
}

// t is the entry's table (its string pool); synonym entries carry their texts themselves.
void rec_copy(qo_factory_record *out, const void *entry, const qo_db_builtin_tbl *t, int32_t type,
              int32_t rectype) {
  auto text = [t](qo_db_builtin_str s) { return qo_db_builtin_text_at(t, s); };
  void *rec = out;
  switch (rectype) {
    case QO_DB_REC_CODECHANGE:
    case QO_DB_REC_DEPRECATED:
    case QO_DB_REC_AXIS:
    case QO_DB_REC_ENSEMBLE:
      // Both sides are taken as two leading int32_t values, so the pair's order carries over
      // unchanged: old then new code, or code then status.
      std::memcpy(rec, entry, sizeof(qo_db_builtin_pair));
      break;
    case QO_DB_REC_SYNONYM: {
      const auto *e = static_cast<const qo_synonym_entry *>(entry);
      auto *r = static_cast<qo_db_rec_synonym *>(rec);
      copy_text(r->synonym, e->synonym, QO_DB_NAME_SIZE);
      copy_text(r->actual, e->actual, QO_DB_NAME_SIZE);
      copy_text(r->authority, e->authority, QO_DB_AUTH_VERSION_SIZE);
      r->mistake = e->flag;
      break;
    }
    case QO_DB_REC_DESCRIPTION: {
      const auto *e = static_cast<const qo_db_builtin_text *>(entry);
      auto *r = static_cast<qo_db_rec_description *>(rec);
      r->code = e->code;
      widen(r->description, text(e->text), QO_DB_DESCRIPTION_SIZE);
      break;
    }
    case QO_DB_REC_DEFSTRING: {
      const auto *e = static_cast<const qo_db_builtin_text *>(entry);
      auto *r = static_cast<qo_db_rec_defstring *>(rec);
      r->code = e->code;
      copy_text(r->macro, text(e->text), QO_DB_NAME_SIZE);
      break;
    }
    case QO_DB_REC_AREAINFO: {
      const auto *e = static_cast<const qo_db_builtin_areainfo *>(entry);
      auto *r = static_cast<qo_db_rec_areainfo *>(rec);
      r->code = e->code;
      widen(r->area, text(e->area), QO_DB_NAME_SIZE);
      const char *prefix = areainfo_prefix(type);
      // The length n of the prefix is where the table's own text begins, over the prefix's
      // terminator, and what it used is taken off the room left. For a vertical system the prefix
      // has 28 characters, so the text starts at category[28] with QO_DB_DESCRIPTION_SIZE - 28
      // units available.
      const int n = qo_str_asc_to_uni(r->category, prefix, QO_DB_DESCRIPTION_SIZE);
      widen(r->category + n, text(e->category), QO_DB_DESCRIPTION_SIZE - n);
      break;
    }
    case QO_DB_REC_AREACODE: {
      const auto *e = static_cast<const qo_db_builtin_areacode *>(entry);
      auto *r = static_cast<qo_db_rec_areacode *>(rec);
      r->code = e->code;
      r->area_code = e->area_code;
      r->accuracy = e->accuracy;
      break;
    }
    case QO_DB_REC_VERSION: {
      const auto *e = static_cast<const qo_db_builtin_version *>(entry);
      auto *r = static_cast<qo_db_rec_version *>(rec);
      r->code = e->code;
      copy_text(r->auth_name, text(e->auth_name), QO_DB_NAME_SIZE);
      copy_text(r->auth_version, text(e->auth_version), QO_DB_AUTH_VERSION_SIZE);
      break;
    }
    case QO_DB_REC_EXCEPTION:
      // The size copied is the record's, here and for the next kind, so the table entry must have
      // the same layout and be at least as large.
      std::memcpy(rec, entry, sizeof(qo_db_rec_exception));
      break;
    case QO_DB_REC_GCSVCS:
      std::memcpy(rec, entry, sizeof(qo_db_rec_gcsvcs));
      break;
    case QO_DB_REC_EPOCH: {
      const auto *e = static_cast<const qo_db_builtin_epoch *>(entry);
      auto *r = static_cast<qo_db_rec_epoch *>(rec);
      r->code = e->code;
      r->epoch = e->epoch;
      copy_text(r->model, text(e->model), QO_DB_NAME_SIZE);
      break;
    }
    default:
      break;
  }
}

// The table of an auxiliary record kind (not data nor synonyms), or null.
const qo_db_builtin_tbl *aux_table(const qo_db_builtin_obj_data *row, int32_t rectype) {
  // The kind is matched as a whole, not bit by bit, so a request must name one kind. Null covers
  // both an unknown kind and a table the type lacks, and callers treat the two alike.
  switch (rectype) {
    case QO_DB_REC_CODECHANGE:
      return row->codechange;
    case QO_DB_REC_DEPRECATED:
      return row->deprecated;
    case QO_DB_REC_DESCRIPTION:
      return row->description;
    case QO_DB_REC_DEFSTRING:
      return row->defstring;
    case QO_DB_REC_AREAINFO:
      return row->areainfo;
    case QO_DB_REC_AREACODE:
      return row->areacode;
    case QO_DB_REC_VERSION:
      return row->version;
    case QO_DB_REC_EXCEPTION:
      return row->exception;
    case QO_DB_REC_GCSVCS:
      return row->gcsvcs;
    case QO_DB_REC_AXIS:
      return row->axis;
    case QO_DB_REC_ENSEMBLE:
      return row->ensemble;
    case QO_DB_REC_EPOCH:
      return row->epoch;
    default:
      return nullptr;
  }
}

// A synonym set as a table, so that it is searched and indexed like the others.
qo_db_builtin_tbl synonym_table(const qo_db_builtin_obj_data *row) {
  // Starts zeroed, so a type without synonyms yields a null list and a count of 0, which every
  // search and index call takes as empty. The pool stays null because synonym entries hold their
  // own texts.
  qo_db_builtin_tbl t{};
  const qo_synonym_set *set = row->synonyms ? row->synonyms() : nullptr;
  if (set && set->list && set->count > 0) {
    t.list = set->list;
    t.count = set->count;
    t.size = sizeof(qo_synonym_entry);
  }
  return t;
}

// Data row by name: through the name index, answering only a row whose name equals the key, else
// by a scan of the data rows.
const void *lookup_name(const qo_db_builtin_obj_data *row, const char *key) {
  const qo_db_builtin_tbl *data = row->data;
  if (!data || !data->list || data->count <= 0 || !key) return nullptr;
  const qo_db_builtin_tbl *names = row->names;
  if (names && names->list && names->count > 0) {
    // The index is usable only while its stored hashes come from this same function; a change to
    // qo_str_hashcode requires the index to be generated again.
    const uint32_t hash = qo_str_hashcode(key);
    const auto *first = static_cast<const qo_db_builtin_name *>(names->list);
    const auto *hit = static_cast<const qo_db_builtin_name *>(lookup(names, &hash, true, by_hash));
    // A binary search may land anywhere in a run of equal hashes, so the run is walked back to its
    // start, bounded by the first entry, and then forward. With hashes 3, 8, 8, 8, 9 and a hit on
    // the middle 8, all three are tried.
    if (hit) {
      // Equal hashes form one run: try each of its rows.
      const qo_db_builtin_name *lo = hit;
      while (lo > first && lo[-1].hash == hash) lo--;
      const qo_db_builtin_name *end = first + names->count;
      for (const qo_db_builtin_name *n = lo; n < end && n->hash == hash; n++) {
        // The index gives a code, not a row number, so each candidate costs a second binary search
        // in the data table.
        const void *r = lookup(data, &n->code, true, by_data_code);
        // An equal hash proves nothing by itself, as different names can share one; the stored
        // name has the final word.
        if (r && qo_strcmp_ci(key, row_name(data, r)) == 0) return r;
      }
    }
  }
  // Reached also when the index exists but gave no row, so an unknown name costs a pass over all
  // rows.
  const char *base = static_cast<const char *>(data->list);
  for (int32_t i = 0; i < data->count; i++) {
    const char *r = base + static_cast<size_t>(i) * static_cast<size_t>(data->size);
    if (qo_strcmp_ci(key, row_name(data, r)) == 0) return r;
  }
  return nullptr;
}

int32_t list_count(int32_t type) {
  switch (type) {
    case QO_TYPE_METHOD:
      return qo_methlist_count();
    case QO_TYPE_HTMETHOD:
      return qo_htmethlist_count();
    case QO_TYPE_PROJECTION:
      return qo_projlist_count();
    case QO_TYPE_PARAMETER:
      return qo_parmlist_count();
    case QO_TYPE_VTMETHOD:
      return qo_vtmethlist_count();
    default:
      // -1 says that the type is not kept in one of these lists, as distinct from a list that is
      // empty.
      return -1;
  }
}

// Every write: 502 with the database path in the routine field.
int read_only(qo_database *db, qo_errext *err) {
  qo_err_set(err, QO_SEV_ERROR, QO_CAT_DATABASE, 502, db ? db->path : "");
  return -1;
}

}  // namespace

extern "C" {

// The entries are positional and must follow the member order of qo_db_vector. Create, delete and
// flush have the same signature, as do the three record writes, so the compiler would not notice
// two of them being swapped.
const qo_db_vector qo_db_builtin_vector_tbl = {
    qo_db_builtin_open,  qo_db_builtin_close,  qo_db_builtin_create, qo_db_builtin_delete,
    qo_db_builtin_flush, qo_db_builtin_addrec, qo_db_builtin_updrec, qo_db_builtin_delrec,
    qo_db_builtin_count, qo_db_builtin_index,  qo_db_builtin_search,
};

// Both arguments are ignored: the same static table is returned for every request, and the caller
// does not own it.
const qo_db_vector *qo_db_builtin_vector(int32_t, int32_t) {
  return &qo_db_builtin_vector_tbl;
}

const qo_db_builtin_obj_data *qo_db_builtin_data_find(int32_t type) {
  // Type 0 marks the end of the table, so it is refused rather than looked for.
  if (type == 0) return nullptr;
  for (const qo_db_builtin_obj_data *r = qo_db_builtin_obj_data_tbl; r->type; r++) {
    if (r->type == type) return r;
  }
  return nullptr;
}

int32_t qo_db_builtin_geogtran_superseded_by(int32_t code) {
  const void *e = lookup(&qo_db_builtin_geogtran_superseded_tbl, &code, true, by_code);
  // Follows one step only: if A is replaced by B and B by C, the answer for A is B. A caller
  // wanting the last one has to ask again until it gets 0.
  return e ? static_cast<const qo_db_builtin_pair *>(e)->b : 0;
}

int qo_db_builtin_unit_by_text(int32_t type, int32_t rectypes, int32_t low, int32_t high,
                               const char16_t *text, const char **name) {
  if (type != QO_TYPE_LINUNIT && type != QO_TYPE_ANGUNIT && type != QO_TYPE_SCALEUNIT &&
      type != QO_TYPE_AREAUNIT) {
    return -1;
  }
  const qo_db_builtin_obj_data *row = qo_db_builtin_data_find(type);
  // Without data records every search by code fails.
  if ((rectypes & QO_DB_REC_DATA) == 0 || !row) return 0;
  const qo_db_builtin_tbl *t = row->data;
  if (!t || !t->list || t->count <= 0) return 0;
  // The rows are indexed below as an array of qo_db_builtin_unit, which is right only if the
  // table's stride is exactly that size.
  if (entry_size(t) != sizeof(qo_db_builtin_unit)) return -1;
  const auto *units = static_cast<const qo_db_builtin_unit *>(t->list);
  // With codes strictly ascending, a search by code finds the one row of each code, so the rows
  // in the range, in order, are what the searches code by code find.
  for (int32_t i = 1; i < t->count; i++) {
    // Equal codes fail as well as descending ones: with 5, 5 a search by code would find just one
    // of the two rows, while a walk would see both.
    if (units[i].code <= units[i - 1].code) return -1;
  }
  for (int32_t i = 0; i < t->count; i++) {
    const qo_db_builtin_unit &u = units[i];
    if (u.code < low) continue;
    // The ascending order checked above means no later row can be back in range.
    if (u.code > high) break;
    // The texts as obj_copy widens them into a record.
    qo_uchar disp[QO_DB_NAME_SIZE];
    // These buffers have the same size as the record's fields, so a text too long for a record is
    // compared in the same shortened form.
    qo_uchar plural[QO_DB_NAME_SIZE];
    widen(disp, qo_db_builtin_text_at(t, u.dispname), QO_DB_NAME_SIZE);
    widen(plural, qo_db_builtin_text_at(t, u.plural), QO_DB_NAME_SIZE);
    // An empty display name or plural is passed over; otherwise an empty search text would match a
    // unit that merely lacks one.
    if ((disp[0] && qo_strcmp_ci_u(text, disp) == 0) ||
        (plural[0] && qo_strcmp_ci_u(text, plural) == 0)) {
      // The result points into the table's string pool, so the caller must not free or change it.
      const char *found = qo_db_builtin_text_at(t, u.name);
      *name = found ? found : "";
      return 1;
    }
  }
  return 0;
}

int qo_db_builtin_open(qo_database *db, qo_errext *err) {
  qo_err_clear(err);
  if (!db) return -1;
  // Done before the mode check so that a refused read-write open already reports "builtin" as its
  // path.
  if (!db->path[0]) qo_strncpy(db->path, "builtin", sizeof db->path);
  if (db->mode & QO_DB_MODE_READWRITE) return read_only(db, err);
  // The two flags set again at the end were cleared for nothing but form; the net effect is that
  // LOADDATA is dropped and the other mode bits survive.
  db->mode = (db->mode & ~(QO_DB_MODE_ANYPATH | QO_DB_MODE_LOADED | QO_DB_MODE_LOADDATA)) |
             QO_DB_MODE_ANYPATH | QO_DB_MODE_LOADED;
  // The masks only narrow what the caller asked for; a bit that was not set on entry stays clear.
  db->objtypes &= kObjectTypes;
  db->rectypes &= kRecordTypes;
  db->version[0] = qo_version_major();
  db->version[1] = qo_version_minor();
  db->version[2] = qo_version_release();
  db->ff_options = 0;
  db->ff = nullptr;
  db->status = QO_STATUS_CODE;
  // No file and no private data are attached, which is why close has nothing to release.
  db->data = nullptr;
  return 0;
}

void qo_db_builtin_close(qo_database *) {}

// This and the other five write entries ignore their arguments beyond the database and fail alike
// through read_only, so the compiled-in tables stay constant.
int qo_db_builtin_create(qo_database *db, int32_t, int32_t, qo_errext *err) {
  return read_only(db, err);
}
int qo_db_builtin_delete(qo_database *db, int32_t, int32_t, qo_errext *err) {
  return read_only(db, err);
}
int qo_db_builtin_flush(qo_database *db, int32_t, int32_t, qo_errext *err) {
  return read_only(db, err);
}
int qo_db_builtin_addrec(qo_database *db, int32_t, int32_t, const void *, qo_errext *err) {
  return read_only(db, err);
}
int qo_db_builtin_updrec(qo_database *db, int32_t, int32_t, const void *, qo_errext *err) {
  return read_only(db, err);
}
int qo_db_builtin_delrec(qo_database *db, int32_t, int32_t, const void *, qo_errext *err) {
  return read_only(db, err);
}

int32_t qo_db_builtin_count(qo_database *db, int32_t type, int32_t rectype) {
  const qo_db_builtin_obj_data *row = qo_db_builtin_data_find(type);
  if (!db || !row) return 0;
  // The database's own mask applies too, so a kind excluded at open counts as 0 even when its
  // table has entries.
  const int32_t kind = rectype & db->rectypes;
  if (kind == QO_DB_REC_DATA) {
    // For the listed types the count comes from the model's lists and takes precedence over the
    // data table; a list count of 0 is an answer, not a reason to fall through.
    const int32_t listed = list_count(type);
    if (listed >= 0) return listed;
    return row->data && row->data->count > 0 ? row->data->count : 0;
  }
  if (kind == QO_DB_REC_SYNONYM) return synonym_table(row).count;
  const qo_db_builtin_tbl *t = aux_table(row, kind);
  return t && t->list && t->count > 0 ? t->count : 0;
}

int qo_db_builtin_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                        qo_factory_record *out) {
  const qo_db_builtin_obj_data *row = qo_db_builtin_data_find(type);
  if (!db || !row || !out) return -1;
  // Index order is the table's stored order: by code for data rows, but by synonym for synonym
  // entries.
  const int32_t kind = rectype & db->rectypes;
  if (kind == QO_DB_REC_DATA) {
    const void *e = entry_at(row->data, index);
    if (!e) return -1;
    obj_copy(out, e, row->data, type);
    return 0;
  }
  // Declared outside the branch because t points to it until rec_copy has finished.
  qo_db_builtin_tbl syn{};
  const qo_db_builtin_tbl *t = nullptr;
  if (kind == QO_DB_REC_SYNONYM) {
    syn = synonym_table(row);
    t = &syn;
  } else {
    t = aux_table(row, kind);
  }
  const void *e = entry_at(t, index);
  // On failure the caller's record has not been touched.
  if (!e) return -1;
  rec_copy(out, e, t, type, kind);
  return 0;
}

int qo_db_builtin_search(qo_database *db, int32_t type, int32_t rectype, const void *key,
                         int32_t kind, qo_factory_record *out) {
  const qo_db_builtin_obj_data *row = qo_db_builtin_data_find(type);
  if (!db || !row || !key || !out) return -1;
  // The type of key depends on the record kind and search kind: an int32_t code, a text, two
  // codes, or the two-field synonym key. Nothing here can check it, so a mismatch would be read as
  // the wrong type.
  const int32_t rt = rectype & db->rectypes;
  if (rt == QO_DB_REC_DATA) {
    const void *found = nullptr;
    if (kind == QO_DB_SEARCH_CODE) {
      // The extent's code is its first member, so it needs the other comparator; both need rows
      // sorted by code.
      found = lookup(row->data, key, true, type == QO_TYPE_EXTENT ? by_code : by_data_code);
    } else if (kind == QO_DB_SEARCH_NAME && type != QO_TYPE_EXTENT) {
      found = lookup_name(row, static_cast<const char *>(key));
    }
    if (!found) return -1;
    obj_copy(out, found, row->data, type);
    return 0;
  }
  // Held in a local for the whole call, since t may point to it and is read again by rec_copy at
  // the end.
  const qo_db_builtin_tbl syn = rt == QO_DB_REC_SYNONYM ? synonym_table(row) : qo_db_builtin_tbl{};
  const qo_db_builtin_tbl *t = rt == QO_DB_REC_SYNONYM ? &syn : aux_table(row, rt);
  const void *found = nullptr;
  switch (rt) {
    case QO_DB_REC_CODECHANGE:
      // Only the old code has a sorted order to use; the new code takes a scan.
      if (kind == QO_DB_SEARCH_OLDCODE) found = lookup(t, key, true, by_code);
      if (kind == QO_DB_SEARCH_NEWCODE) found = lookup(t, key, false, by_new_code);
      break;
    case QO_DB_REC_DEPRECATED:
    case QO_DB_REC_DESCRIPTION:
    case QO_DB_REC_AREACODE:
    case QO_DB_REC_VERSION:
      if (kind == QO_DB_SEARCH_CODE) found = lookup(t, key, true, by_code);
      break;
    case QO_DB_REC_SYNONYM: {
      SynonymKey k{};  // the key may be shorter than its two fields: copy up to the terminators
      copy_text(k.name, static_cast<const char *>(key), sizeof k.name);
      copy_text(k.authority, static_cast<const char *>(key) + QO_DB_NAME_SIZE, sizeof k.authority);
      // Synonyms are sorted by synonym name, so that direction halves, while the actual names are
      // in no usable order and are scanned.
      if (kind == QO_DB_SEARCH_SYNONYM) found = synonym_lookup(t, k);
      if (kind == QO_DB_SEARCH_ACTUAL) found = lookup(t, &k, false, by_actual);
      break;
    }
    case QO_DB_REC_DEFSTRING:
      if (kind == QO_DB_SEARCH_CODE) found = lookup(t, key, false, by_code);
      // The null test is needed here because t->strings is read before lookup can make its own
      // check.
      if (kind == QO_DB_SEARCH_NAME && t) {
        const MacroKey k{static_cast<const char *>(key), t->strings};
        found = lookup(t, &k, true, by_macro);
      }
      break;
    case QO_DB_REC_EXCEPTION:
      if (kind == QO_DB_SEARCH_RELATION) found = lookup(t, key, true, by_exception);
      break;
    case QO_DB_REC_GCSVCS:
      if (kind != QO_DB_SEARCH_RELATION) break;
      // The geographic type's table is sorted by its gcs code and is halved; the vertical type is
      // matched on the third code by a scan.
      if (type == QO_TYPE_GEOGCS) found = lookup(t, key, true, by_gcs);
      if (type == QO_TYPE_VERTCS) found = lookup(t, key, false, by_vcs);
      break;
    case QO_DB_REC_AXIS:
      // The search kind is not consulted for axis, ensemble and epoch records: each has one way to
      // be searched, chosen by the record kind alone.
      found = lookup(t, key, true, by_code);
      break;
    case QO_DB_REC_ENSEMBLE:
      found = lookup(t, key, false, by_ensemble);
      break;
    case QO_DB_REC_EPOCH:
      found = lookup(t, key, false, by_code);
      break;
    default:
      break;
  }
  // An unsupported pairing of record kind and search kind also arrives here with found still null,
  // so it cannot be told from a key that is absent.
  if (!found) return -1;
  rec_copy(out, found, t, type, rt);
  return 0;
}

}  // extern "C"

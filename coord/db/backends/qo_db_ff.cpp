/* The flat-file table engine: sorted in-memory tables per object type and record type, the ten
 * back-end operations the directory and temporary back-ends share, their common open, the sort
 * and find comparators and the code and macro-name conversions of the codecs. */
#include "coord/db/backends/qo_db_ff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_version.h"
#include "coord/db/factory/qo_factory.h"

namespace {

// Each constant is the bit position of its record type, so 1 << index turns it back into the
// record-type bit, as Store and MarkStored do. The same number selects the slot in a node's tables
// and dirty arrays, so the values must stay in step with the QO_DB_REC_ bits.
constexpr int kData = 0, kChg = 1, kDep = 2, kSyn = 3, kRng = 4, kDsp = 5, kDsc = 6, kDef = 7,
              kInf = 8, kAco = 9, kVer = 10, kExc = 11, kGve = 12, kAxi = 13, kEns = 14, kEpc = 15;

// Subtracting two comparisons gives -1, 0 or 1 without the overflow that a - b could meet on codes
// far apart: for 3 and 5 it is 0 - 1 = -1.
int Cmp(int32_t a, int32_t b) {
  return (a > b) - (a < b);
}

// Copying the bytes lets one helper read the first integer of a key, a table element or a data
// part, with no demand on the pointer's alignment or type.
int32_t Lead(const void *p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Reads the integer straight after the one Lead returns, so a key or record used with it must
// begin with two packed 32-bit codes.
int32_t Second(const void *p) {
  int32_t v;
  std::memcpy(&v, static_cast<const char *>(p) + sizeof(int32_t), sizeof v);
  return v;
}

const qo_db_ff_entry *Entry(const void *p) {
  return static_cast<const qo_db_ff_entry *>(p);
}

// The data part's code of a table element (the extent's code lies at the same place).
int32_t EntryCode(const void *p) {
  return Lead(reinterpret_cast<const char *>(p) + offsetof(qo_db_ff_entry, part));
}

// A name compared to a data entry: its 8-bit name, or its 16-bit name written as UTF-8.
int CompareName(const char *key, const qo_db_ff_entry *e) {
  // The 8-bit name wins when it is set, and also serves when both names are empty, so the key is
  // then compared to an empty string.
  if (e->name[0] || !e->uname[0]) return qo_strcmp_ci(key, e->name);
  // One 16-bit unit takes at most three bytes in UTF-8, hence a buffer of three times the name
  // size.
  char utf8[QO_DB_NAME_SIZE * 3];
  qo_str_uni_to_utf8(utf8, e->uname, sizeof utf8);
  return qo_strcmp_ci(key, utf8);
}

// Compares authorities with two special keys: "*" matches whatever the element holds and "!"
// matches an element with no authority. For "!" against a filled authority the answer is -1, which
// sends a binary search towards the front, where the sort by authority puts the empty one among
// equal synonyms.
int AuthorityRule(const char *key, const char *element) {
  if (std::strcmp(key, "*") == 0) return 0;
  if (std::strcmp(key, "!") == 0) return element[0] ? -1 : 0;
  return qo_strcmp_ci(key, element);
}

const qo_db_rec_synonym *Syn(const void *p) {
  return static_cast<const qo_db_rec_synonym *>(p);
}

// The key a relation search of gcsvcs records, and their insertions, use: {gcs code, vcs code}.
struct GveKey {
  // The order of the two members matters: the gcs comparator reads the key's first integer and the
  // vcs comparator its second, so one key serves both kinds of table.
  int32_t gcs, vcs;
};

// A relation search of ensemble records: a non-zero bucket with member 0 matches any member of
// that bucket, as the built-in database answers the question whether a datum is a bucket.
int FindEnsSearch(const void *key, const void *element) {
  // With records {10, 7} and {11, 5}, key {10, 0} matches the first through its bucket alone,
  // while key {0, 5} skips the bucket test and matches the second by member. Such matches do not
  // follow the table's order, so qo_db_ff_search scans the table from one end instead of halving
  // it.
  const int32_t kb = Lead(key), km = Second(key);
  const int32_t eb = Lead(element), em = Second(element);
  if (kb != 0 && kb != eb) return Cmp(kb, eb);
  if (kb != 0 && km == 0) return 0;
  return Cmp(km, em);
}

// Gate for the operations that change or flush tables; on refusal it leaves error 502 with the
// database's path in err, so callers need only return -1.
bool Writable(qo_database *db, qo_errext *err) {
  if (db->mode & QO_DB_MODE_READWRITE) return true;
  qo_err_set(err, QO_SEV_ERROR, QO_CAT_FACTORY, 502, db->path);
  return false;
}

// Returns -1 so that a caller can report error 501 and leave in a single statement.
int DbError(qo_database *db, qo_errext *err) {
  qo_err_set(err, QO_SEV_ERROR, QO_CAT_FACTORY, 501, db->path);
  return -1;
}

qo_db_ff_obj_tbl *Nodes(const qo_database *db) {
  return static_cast<qo_db_ff_obj_tbl *>(db->data);
}

// The table index of a record type asked for through the database's record-type mask; -1 when
// the mask lacks it or it is not one record type.
int MaskedIndex(const qo_database *db, int32_t rectype) {
  // The mask is applied before the single-bit test, so a type the database does not list becomes 0
  // and yields -1. Counts, reads, searches, updates and deletions by key come through here;
  // qo_db_ff_addrec does not, because it may store the first record of a type not yet in the mask.
  return qo_db_ff_rec_index(rectype & db->rectypes);
}

// Area information and area codes exist for certain object types, given by two type masks; the
// other record types are accepted here for any object type.
bool AllowedFor(int index, int32_t type) {
  if (index == kInf) return (type & QO_DB_FF_AREAINFO_TYPES) != 0;
  if (index == kAco) return (type & QO_DB_FF_AREACODE_TYPES) != 0;
  return true;
}

// Data elements vary with the object type, so their size comes from the node; for the other tables
// the record type alone fixes it.
int32_t ElementSize(const qo_db_ff_obj_tbl *node, int index) {
  return index == kData ? qo_db_ff_entry_size(node->size) : qo_db_ff_rec_size(1 << index);
}

// Copies a table element into a search record.
void ToRecord(const qo_db_ff_obj_tbl *node, int index, const void *element,
              qo_factory_record *out) {
  // Other record types are stored exactly as the search record begins, so one copy of the record's
  // size fills it.
  if (index != kData) {
    std::memcpy(out, element, static_cast<size_t>(qo_db_ff_rec_size(1 << index)));
    return;
  }
  const char *part = static_cast<const char *>(element) + offsetof(qo_db_ff_entry, part);
  // An extent's data part is copied to the very start of the output, and not to its data member,
  // so the separate name fields are not filled for it.
  if (node->type == QO_TYPE_EXTENT) {
    std::memcpy(out, part, static_cast<size_t>(node->size));
    return;
  }
  std::memcpy(out->name, Entry(element)->name, sizeof out->name);
  std::memcpy(out->uname, Entry(element)->uname, sizeof out->uname);
  std::memcpy(&out->data, part, static_cast<size_t>(node->size));
}

// Builds a table element from a search record (the reverse of ToRecord).
void FromRecord(const qo_db_ff_obj_tbl *node, int index, const void *rec,
                std::vector<unsigned char> &element) {
  // The zero fill covers the padding at the element's end and the entry fields that the record
  // does not supply, such as position.
  element.assign(static_cast<size_t>(ElementSize(node, index)), 0);
  if (index != kData) {
    std::memcpy(element.data(), rec, element.size());
    return;
  }
  auto *e = reinterpret_cast<qo_db_ff_entry *>(element.data());
  char *part = reinterpret_cast<char *>(element.data()) + offsetof(qo_db_ff_entry, part);
  if (node->type == QO_TYPE_EXTENT) {
    std::memcpy(part, rec, static_cast<size_t>(node->size));
    return;
  }
  const auto *r = static_cast<const qo_factory_record *>(rec);
  std::memcpy(e->name, r->name, sizeof e->name);
  std::memcpy(e->uname, r->uname, sizeof e->uname);
  // The names come from the caller and may fill their arrays, so the last unit is set to zero
  // before any comparator reads them as strings.
  e->name[QO_DB_NAME_SIZE - 1] = '\0';
  e->uname[QO_DB_NAME_SIZE - 1] = 0;
  std::memcpy(part, &r->data, static_cast<size_t>(node->size));
}

// The find comparator and key that place or locate a record of the table by its own key; the
// key is taken from the record (or given, for delrec). Areainfo and defstring are handled apart.
qo_compare_fn KeyCompare(const qo_db_ff_obj_tbl *node, int index) {
  // The comparator returned must agree with the order qo_db_ff_table_sort gives the same table,
  // since insertions and most lookups rely on that order. A gcsvcs table has an order for
  // geographic and vertical systems alone; for another object type the null result makes the
  // callers fail.
  switch (index) {
    case kData:
      return qo_db_ff_find_compare_data_code;
    case kChg:
      return qo_db_ff_find_compare_chgs_old;
    case kDep:
      return qo_db_ff_find_compare_deps;
    case kSyn:
      return qo_db_ff_find_compare_syns_s;
    case kRng:
      return qo_db_ff_find_compare_rngs;
    case kDsp:
      return qo_db_ff_find_compare_dsps;
    case kDsc:
      return qo_db_ff_find_compare_dscs;
    case kDef:
      return qo_db_ff_find_compare_defs_code;
    case kInf:
      return qo_db_ff_find_compare_infs;
    case kAco:
      return qo_db_ff_find_compare_acos;
    case kVer:
      return qo_db_ff_find_compare_vers;
    case kExc:
      return qo_db_ff_find_compare_excs;
    case kGve:
      if (node->type == QO_TYPE_GEOGCS) return qo_db_ff_find_compare_gves_by_gcs;
      if (node->type == QO_TYPE_VERTCS) return qo_db_ff_find_compare_gves_by_vcs;
      return nullptr;
    case kAxi:
      return qo_db_ff_find_compare_axis;
    case kEns:
      return qo_db_ff_find_compare_enss;
    case kEpc:
      return qo_db_ff_find_compare_epcs;
    default:
      return nullptr;
  }
}

// The key of a record as insertions and updates take it.
struct RecKey {
  // The pointer may lead into the element or to this struct's own gve or code member. The struct
  // must therefore be filled in place and not copied afterwards, and the element must outlive it.
  const void *key;
  GveKey gve;
  int32_t code;
};
void KeyOf(const qo_db_ff_obj_tbl *node, int index, const unsigned char *element, RecKey &k) {
  // The default suits records that begin with their key: the comparators read the leading codes,
  // or the synonym fields, directly from the record.
  k.key = element;
  if (index == kData) {
    // A data entry does not start with its code, so the code is lifted out of the data part into
    // k, where the comparator can read it as the first integer.
    k.code = EntryCode(element);
    k.key = &k.code;
  } else if (index == kGve) {
    const auto *g = reinterpret_cast<const qo_db_rec_gcsvcs *>(element);
    k.gve = {g->gcs, g->vcs};
    k.key = &k.gve;
  } else if (index == kInf) {
    // The areainfo comparator expects a pointer to the area name, with the category one name
    // length further on.
    k.key = element + offsetof(qo_db_rec_areainfo, area);
  }
  (void)node;
}

// Areainfo records go after every record of an equal or smaller key, so the table stays in the
// order the kind-8 binary search needs and equal records keep their order of addition.
int InsertAreainfo(qo_vector *table, const unsigned char *element) {
  const void *key = element + offsetof(qo_db_rec_areainfo, area);
  // The walk goes from the end and stops at the first record not greater than the key. With keys
  // A, B, B, C, a new B passes C, stops at the second B and goes in at index 3, after both equals.
  int32_t i = table->length;
  while (i > 0 && qo_db_ff_find_compare_infs(key, qo_vector_get_ptr(table, i - 1)) < 0) i--;
  return i == table->length ? qo_vector_add(table, element)
                            : qo_vector_insert_at_index(table, i, element);
}

// Defstring tables are kept in macro-name order: a record of the same code is removed, then the
// record goes to its name's place (replacing one of the same name).
int InsertDefstring(qo_vector *table, const unsigned char *element) {
  const auto *d = reinterpret_cast<const qo_db_rec_defstring *>(element);
  // The code lookup must not assume sorted order, because the table is ordered by macro name;
  // hence the 0. The result is ignored, as finding no record of that code is the normal case for a
  // new one.
  qo_vector_find_del(table, &d->code, 0, qo_db_ff_find_compare_defs_code);
  return qo_vector_insert(table, d->macro, element, qo_db_ff_find_compare_defs_name);
}

// Places a complete element in its table, creating the table when needed. The three outcomes of a
// missing table, a missing comparator and a failed insertion all reach the caller as a non-zero
// result.
int Store(qo_db_ff_obj_tbl *node, int index, const unsigned char *element) {
  qo_vector *table = qo_db_ff_table(node, 1 << index);
  if (!table) return -1;
  if (index == kInf) return InsertAreainfo(table, element);
  if (index == kDef) return InsertDefstring(table, element);
  const qo_compare_fn compare = KeyCompare(node, index);
  if (!compare) return -1;
  RecKey k{};
  KeyOf(node, index, element, k);
  return qo_vector_insert(table, k.key, element, compare);
}

// The start of every record change: the error record cleared, 502 without read-write (-1), and
// the node of the object type (none: the change does nothing and succeeds, 0).
struct Change {
  int rc;
  qo_db_ff_obj_tbl *node;
};
// Callers test node first and return rc when it is null, which covers both the refused write (-1)
// and the object type without a node (0).
Change Begin(qo_database *db, int32_t type, qo_errext *err) {
  qo_err_clear(err);
  if (!Writable(db, err)) return {-1, nullptr};
  return {0, qo_db_ff_obj_tbl_find(Nodes(db), type)};
}

void MarkStored(qo_database *db, qo_db_ff_obj_tbl *node, int index) {
  // The dirty flag records that this table differs from what was loaded, and the two masks are
  // widened so that MaskedIndex accepts the record type from now on.
  node->dirty[index] = 1;
  db->objtypes |= node->type;
  db->rectypes |= 1 << index;
}

}  // namespace

extern "C" {

/* ---- Nodes and tables ---- */

qo_db_ff_obj_tbl *qo_db_ff_obj_tbl_find(qo_db_ff_obj_tbl *first, int32_t type) {
  // The type must be equal to the node's, not just share a bit with it, so a mask of several
  // object types finds no node made for a single one.
  for (qo_db_ff_obj_tbl *n = first; n; n = n->next) {
    if (n->type == type) return n;
  }
  return nullptr;
}

qo_db_ff_obj_tbl *qo_db_ff_node_new(qo_database *db, int32_t type) {
  if (!db) return nullptr;
  auto *node = static_cast<qo_db_ff_obj_tbl *>(qo_memalloc(sizeof(qo_db_ff_obj_tbl)));
  if (!node) return nullptr;
  // Zeroing leaves the table slots null, which the other functions take to mean that no table has
  // been made yet.
  std::memset(node, 0, sizeof *node);
  node->type = type;
  node->size = qo_database_data_size(type);
  // The new node becomes the head of the database's list, which then owns it until qo_db_ff_close.
  // No check is made for an existing node of the type, so a caller should look with
  // qo_db_ff_obj_tbl_find first; otherwise the newer node hides the older from lookups.
  node->next = Nodes(db);
  db->data = node;
  return node;
}

int qo_db_ff_rec_index(int32_t rectype) {
  // A value with one bit set has no bit in common with itself minus one: 8 & 7 is 0 and passes,
  // while 12 & 11 is 8 and is refused. This also keeps the loop below finite, since zero never
  // reaches it.
  if (rectype <= 0 || rectype > QO_DB_REC_EPOCH || (rectype & (rectype - 1))) return -1;
  int i = 0;
  // Counts the shifts needed to bring the bit to the bottom, so 8 gives 3.
  while (!(rectype & 1)) {
    rectype >>= 1;
    i++;
  }
  return i;
}

// The data record type falls to the default and gives 0, because its size depends on the object
// type; ElementSize covers that case with qo_db_ff_entry_size.
int32_t qo_db_ff_rec_size(int32_t rectype) {
  switch (rectype) {
    case QO_DB_REC_CODECHANGE:
      return sizeof(qo_db_rec_codechange);
    case QO_DB_REC_DEPRECATED:
      return sizeof(qo_db_rec_deprecated);
    case QO_DB_REC_SYNONYM:
      return sizeof(qo_db_rec_synonym);
    case QO_DB_REC_CODERANGE:
      return sizeof(qo_db_rec_coderange);
    case QO_DB_REC_DISPNAME:
      return sizeof(qo_db_rec_dispname);
    case QO_DB_REC_DESCRIPTION:
      return sizeof(qo_db_rec_description);
    case QO_DB_REC_DEFSTRING:
      return sizeof(qo_db_rec_defstring);
    case QO_DB_REC_AREAINFO:
      return sizeof(qo_db_rec_areainfo);
    case QO_DB_REC_AREACODE:
      return sizeof(qo_db_rec_areacode);
    case QO_DB_REC_VERSION:
      return sizeof(qo_db_rec_version);
    case QO_DB_REC_EXCEPTION:
      return sizeof(qo_db_rec_exception);
    case QO_DB_REC_GCSVCS:
      return sizeof(qo_db_rec_gcsvcs);
    case QO_DB_REC_AXIS:
      return sizeof(qo_db_rec_axis);
    case QO_DB_REC_ENSEMBLE:
      return sizeof(qo_db_rec_ensemble);
    case QO_DB_REC_EPOCH:
      return sizeof(qo_db_rec_epoch);
    default:
      return 0;
  }
}

int32_t qo_db_ff_entry_size(int32_t size) {
  // Adds the type's data part to the fixed head of an entry and rounds up to a multiple of eight,
  // which keeps successive elements aligned in the vector: 61 becomes 68 and then 64, while 64
  // stays 64.
  const int32_t bytes = static_cast<int32_t>(offsetof(qo_db_ff_entry, part)) + size;
  return (bytes + 7) & ~7;
}

qo_vector *qo_db_ff_table(qo_db_ff_obj_tbl *node, int32_t rectype) {
  const int index = qo_db_ff_rec_index(rectype);
  if (!node || index < 0) return nullptr;
  // Tables are made on first request, so a null slot means nothing has been stored for that record
  // type. The node owns the vector, and qo_db_ff_close destroys it.
  if (!node->tables[index]) {
    const int32_t size = ElementSize(node, index);
    if (size <= 0) return nullptr;
    node->tables[index] = qo_vector_create(size, 0, QO_DB_FF_GROWTH);
  }
  return node->tables[index];
}

// Adds at the end without regard to order, which suits reading a whole table; qo_db_ff_table_sort
// has to run afterwards, before lookups that halve the table.
int qo_db_ff_table_append(qo_db_ff_obj_tbl *node, int32_t rectype, const qo_db_ff_entry *entry) {
  const int index = qo_db_ff_rec_index(rectype);
  qo_vector *table = qo_db_ff_table(node, rectype);
  if (!table || !entry) return -1;
  if (index == kData) {
    // The element size is rounded up, so the entry goes through a zeroed buffer and just the head
    // and the type's own data bytes are copied. The padding thus holds zeros.
    std::vector<unsigned char> element(static_cast<size_t>(table->elemsize), 0);
    std::memcpy(element.data(), entry,
                offsetof(qo_db_ff_entry, part) + static_cast<size_t>(node->size));
    return qo_vector_add(table, element.data());
  }
  // For the other record types the name and position fields are dropped and the record in the data
  // part is stored by itself.
  return qo_vector_add(table, &entry->part);
}

// Puts a table in the order its lookups expect. A table that does not exist, or a gcsvcs table of
// an object type without a defined order, is left as it is.
void qo_db_ff_table_sort(qo_db_ff_obj_tbl *node, int32_t rectype) {
  const int index = qo_db_ff_rec_index(rectype);
  if (!node || index < 0 || !node->tables[index]) return;
  qo_vector *table = node->tables[index];
  qo_compare_fn sort = nullptr;
  switch (index) {
    case kData:
      // Records of equal code are further ordered by position, except for extents, whose
      // comparator looks at the code alone.
      sort = node->type == QO_TYPE_EXTENT ? qo_db_ff_sort_compare_exts
                                          : qo_db_ff_sort_compare_data_code;
      break;
    case kChg:
      sort = qo_db_ff_sort_compare_chgs;
      break;
    case kDep:
      sort = qo_db_ff_sort_compare_deps;
      break;
    case kSyn:
      sort = qo_db_ff_sort_compare_syns;
      break;
    case kRng:
      sort = qo_db_ff_sort_compare_rngs;
      break;
    case kDsp:
      sort = qo_db_ff_sort_compare_dsps;
      break;
    case kDsc:
      sort = qo_db_ff_sort_compare_dscs;
      break;
    case kDef:
      sort = qo_db_ff_sort_compare_defs;
      break;
    case kAco:
      sort = qo_db_ff_sort_compare_acos;
      break;
    case kVer:
      sort = qo_db_ff_sort_compare_vers;
      break;
    case kExc:
      sort = qo_db_ff_sort_compare_excs;
      break;
    case kGve:
      if (node->type == QO_TYPE_GEOGCS) sort = qo_db_ff_sort_compare_gves_by_gcs;
      if (node->type == QO_TYPE_VERTCS) sort = qo_db_ff_sort_compare_gves_by_vcs;
      break;
    case kAxi:
      sort = qo_db_ff_sort_compare_axis;
      break;
    case kEns:
      sort = qo_db_ff_sort_compare_enss;
      break;
    case kEpc:
      sort = qo_db_ff_sort_compare_epcs;
      break;
    case kInf: {
      // Stable, so records of one category and area name keep the order they were read in.
      const int32_t n = table->length;
      // Elements are byte blocks whose size is known at run time, so the standard sort is run on a
      // list of indices and the blocks are moved afterwards.
      const size_t es = static_cast<size_t>(table->elemsize);
      if (n < 2) return;
      const auto *base = static_cast<const unsigned char *>(table->storage);
      std::vector<int32_t> order(static_cast<size_t>(n));
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return qo_db_ff_sort_compare_infs(base + a * es, base + b * es) < 0;
      });
      // The rearrangement reads from a copy, since writing one slot would destroy a block still to
      // be moved. Slot i receives block order[i]: with order 2, 0, 1 the third block comes first.
      std::vector<unsigned char> copy(base, base + n * es);
      auto *out = static_cast<unsigned char *>(table->storage);
      for (int32_t i = 0; i < n; i++) {
        std::memcpy(out + i * es, copy.data() + order[static_cast<size_t>(i)] * es, es);
      }
      return;
    }
    default:
      break;
  }
  if (sort) qo_vector_sort(table, sort);
}

// Reverses qo_db_ff_table_append: a data element brings its names and position back, while another
// record fills the data part and leaves the rest of the entry zero.
void qo_db_ff_element_to_entry(const qo_db_ff_obj_tbl *node, int32_t rectype, const void *element,
                               qo_db_ff_entry *entry) {
  const int index = qo_db_ff_rec_index(rectype);
  if (!node || !element || !entry || index < 0) return;
  std::memset(entry, 0, sizeof *entry);
  if (index == kData) {
    std::memcpy(entry, element, offsetof(qo_db_ff_entry, part) + static_cast<size_t>(node->size));
  } else {
    std::memcpy(&entry->part, element, static_cast<size_t>(qo_db_ff_rec_size(rectype)));
  }
}

/* ---- Comparators ---- */

int qo_db_ff_sort_compare_data_code(const void *a, const void *b) {
  // Position breaks ties, which gives duplicates of a code a fixed order even though the sort
  // itself may not be stable.
  const int c = Cmp(EntryCode(a), EntryCode(b));
  return c ? c : Cmp(Entry(a)->position, Entry(b)->position);
}
// Turns the first entry's name into a key in the same way CompareName treats the second, so 8-bit
// and 16-bit names can be mixed in one order; equal names fall back to position.
int qo_db_ff_sort_compare_data_name(const void *a, const void *b) {
  char name[QO_DB_NAME_SIZE * 3];
  const qo_db_ff_entry *ea = Entry(a);
  const char *ka = ea->name;
  if (!ea->name[0] && ea->uname[0]) {
    qo_str_uni_to_utf8(name, ea->uname, sizeof name);
    ka = name;
  }
  const int c = CompareName(ka, Entry(b));
  return c ? c : Cmp(ea->position, Entry(b)->position);
}
// Extents keep their code at the same place as other entries, but equal codes compare as equal
// here, without a look at position.
int qo_db_ff_sort_compare_exts(const void *a, const void *b) {
  return Cmp(EntryCode(a), EntryCode(b));
}
// Records ordered by their leading code, and by their two leading codes.
#define QO_DB_FF_SORT_LEAD(name)           \
  int name(const void *a, const void *b) { \
    return Cmp(Lead(a), Lead(b));          \
  }
// The second code decides when the first ones are equal, so {5, 2} comes before {5, 9} and both
// before {6, 1}.
#define QO_DB_FF_SORT_PAIR(name)              \
  int name(const void *a, const void *b) {    \
    const int c = Cmp(Lead(a), Lead(b));      \
    return c ? c : Cmp(Second(a), Second(b)); \
  }
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_chgs)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_deps)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_dsps)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_dscs)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_acos)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_vers)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_axis)
QO_DB_FF_SORT_LEAD(qo_db_ff_sort_compare_epcs)
QO_DB_FF_SORT_PAIR(qo_db_ff_sort_compare_rngs)
QO_DB_FF_SORT_PAIR(qo_db_ff_sort_compare_excs)
QO_DB_FF_SORT_PAIR(qo_db_ff_sort_compare_enss)
#undef QO_DB_FF_SORT_LEAD
#undef QO_DB_FF_SORT_PAIR
int qo_db_ff_sort_compare_syns(const void *a, const void *b) {
  const int c = qo_strcmp_ci(Syn(a)->synonym, Syn(b)->synonym);
  return c ? c : qo_strcmp_ci(Syn(a)->authority, Syn(b)->authority);
}
int qo_db_ff_sort_compare_defs(const void *a, const void *b) {
  return qo_strcmp_ci(static_cast<const qo_db_rec_defstring *>(a)->macro,
                      static_cast<const qo_db_rec_defstring *>(b)->macro);
}
int qo_db_ff_sort_compare_infs(const void *a, const void *b) {
  // Passing the address of the area name turns the first record into a search key. This holds as
  // long as the category follows the area name directly in the record, one name length on, because
  // the find comparator reads it there.
  return qo_db_ff_find_compare_infs(
      static_cast<const char *>(a) + offsetof(qo_db_rec_areainfo, area), b);
}
int qo_db_ff_sort_compare_gves_by_gcs(const void *a, const void *b) {
  return Cmp(static_cast<const qo_db_rec_gcsvcs *>(a)->gcs,
             static_cast<const qo_db_rec_gcsvcs *>(b)->gcs);
}
int qo_db_ff_sort_compare_gves_by_vcs(const void *a, const void *b) {
  return Cmp(static_cast<const qo_db_rec_gcsvcs *>(a)->vcs,
             static_cast<const qo_db_rec_gcsvcs *>(b)->vcs);
}

int qo_db_ff_find_compare_data_code(const void *key, const void *element) {
  return Cmp(Lead(key), EntryCode(element));
}
// Does the same as the data comparator, since EntryCode finds the code of an extent at the same
// offset.
int qo_db_ff_find_compare_exts(const void *key, const void *element) {
  return qo_db_ff_find_compare_data_code(key, element);
}
// Data tables are in code order, so this comparator must be used with a scan of the whole table.
int qo_db_ff_find_compare_data_name(const void *key, const void *element) {
  return CompareName(static_cast<const char *>(key), Entry(element));
}
int qo_db_ff_find_compare_chgs_old(const void *key, const void *element) {
  // The table is sorted by its first integer, so a binary search with this comparator relies on
  // old_code being the first member of the record.
  return Cmp(Lead(key), static_cast<const qo_db_rec_codechange *>(element)->old_code);
}
int qo_db_ff_find_compare_chgs_new(const void *key, const void *element) {
  // New codes follow no order in the table, which is why the search by new code scans it.
  return Cmp(Lead(key), static_cast<const qo_db_rec_codechange *>(element)->new_code);
}
#define QO_DB_FF_LEADING_CODE(name)                \
  int name(const void *key, const void *element) { \
    return Cmp(Lead(key), Lead(element));          \
  }
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_deps)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_dsps)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_dscs)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_defs_code)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_acos)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_vers)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_axis)
QO_DB_FF_LEADING_CODE(qo_db_ff_find_compare_epcs)
#undef QO_DB_FF_LEADING_CODE
int qo_db_ff_find_compare_defs_name(const void *key, const void *element) {
  return qo_strcmp_ci(static_cast<const char *>(key),
                      static_cast<const qo_db_rec_defstring *>(element)->macro);
}
int qo_db_ff_find_compare_rngs(const void *key, const void *element) {
  if (Lead(key) == Lead(element)) return 0;
  return Cmp(Second(key), Second(element));
}
int qo_db_ff_find_compare_excs(const void *key, const void *element) {
  return qo_db_ff_sort_compare_excs(key, element);
}
int qo_db_ff_find_compare_gves_by_gcs(const void *key, const void *element) {
  // The vcs part of the key is not compared, so a geographic table is searched by its gcs code
  // alone.
  return Cmp(Lead(key), static_cast<const qo_db_rec_gcsvcs *>(element)->gcs);
}
int qo_db_ff_find_compare_gves_by_vcs(const void *key, const void *element) {
  // Takes the second integer of the key, as vcs is the second member of GveKey; the gcs part plays
  // no role in a vertical table.
  return Cmp(Second(key), static_cast<const qo_db_rec_gcsvcs *>(element)->vcs);
}
int qo_db_ff_find_compare_enss(const void *key, const void *element) {
  const int32_t kb = Lead(key), eb = Lead(element);
  // A zero bucket in the key stands for any bucket, which leaves the member as the sole test.
  // Unlike FindEnsSearch, a zero member is not a wildcard here, so an insertion does not mistake
  // another member of the bucket for its own record.
  if (kb != 0 && kb != eb) return Cmp(kb, eb);
  return Cmp(Second(key), Second(element));
}
int qo_db_ff_find_compare_infs(const void *key, const void *element) {
  const auto *k = static_cast<const qo_uchar *>(key);
  const auto *e = static_cast<const qo_db_rec_areainfo *>(element);
  // The key is two name arrays in a row, area first and category second, yet the category is
  // compared first. The table is thus grouped by category and ordered by area within each.
  const int c = qo_strcmp_i_u(k + QO_DB_NAME_SIZE, e->category);
  return c ? c : qo_strcmp_i_u(k, e->area);
}
// The key has the layout of a synonym record, not of two bare strings; qo_db_ff_search builds such
// a record from the strings it is given.
int qo_db_ff_find_compare_syns_s(const void *key, const void *element) {
  const int c = qo_strcmp_ci(Syn(key)->synonym, Syn(element)->synonym);
  return c ? c : AuthorityRule(Syn(key)->authority, Syn(element)->authority);
}
// Compares the actual name in place of the synonym. The table is not ordered by that field, so
// this needs a full scan.
int qo_db_ff_find_compare_syns_a(const void *key, const void *element) {
  const int c = qo_strcmp_ci(Syn(key)->actual, Syn(element)->actual);
  return c ? c : AuthorityRule(Syn(key)->authority, Syn(element)->authority);
}

/* ---- Slots ---- */

int qo_db_ff_open(qo_database *db, qo_errext *err) {
  qo_err_clear(err);
  if (!db) return -1;
  // A database that already has nodes counts as open and is left untouched, so a repeated call
  // does not load its records a second time.
  if (db->data) return 0;
  // The temporary database needs no folder, so the path checks are skipped for it. For another
  // name an empty path gives 125, a folder that cannot be made 522 and a missing one 127; a
  // missing folder is created just in read-write mode.
  if (qo_strcmp_ci(db->name, "temp") != 0) {
    if (!db->path[0]) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 125, db->path);
      return -1;
    }
    if (!qo_path_dir_exists(db->path) && (db->mode & QO_DB_MODE_READWRITE) &&
        qo_path_make_dir(db->path, 1) != 0) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 522, db->path);
      return -1;
    }
    if (!qo_path_dir_exists(db->path)) {
      qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 127, db->path);
      return -1;
    }
  }
  const int32_t options =
      (db->ff && db->ff->options && db->options[0]) ? db->ff->options(db->options) : 0;
  db->data = nullptr;
  // These tables are already held in memory, so the two caching modes have no use here and their
  // bits are cleared.
  db->mode &= ~(QO_DB_MODE_LOADDATA | QO_DB_MODE_LOADLAZY);
  // The library's version numbers and the parsed options are in place before load runs, so the
  // format's loader can read them or put its own values there.
  db->version[0] = qo_version_major();
  db->version[1] = qo_version_minor();
  db->version[2] = qo_version_release();
  db->ff_options = options;
  if (db->ff && db->ff->load) db->ff->load(db, err);
  return 0;
}

void qo_db_ff_close(qo_database *db) {
  if (!db) return;
  // Saving comes first because the tables are freed just below; with a null error record, a failed
  // save is not reported to the caller.
  if (db->ff && db->ff->save) db->ff->save(db, 0, 0, nullptr);
  for (qo_db_ff_obj_tbl *n = Nodes(db); n;) {
    // The link is read before the node is freed, as it lies inside the node.
    qo_db_ff_obj_tbl *next = n->next;
    for (qo_vector *&t : n->tables) t = qo_vector_destroy(t);
    qo_memdealloc(n);
    n = next;
  }
  // A null list marks the database as closed, so qo_db_ff_open would load it afresh.
  db->data = nullptr;
}

int qo_db_ff_create(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  qo_err_clear(err);
  if (!Writable(db, err)) return -1;
  qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
  if (!node) return 0;
  const int index = qo_db_ff_rec_index(rectype);
  // The missing slot is tested before qo_db_ff_table makes it, so the dirty flag is set for a
  // newly made table; one that exists keeps its records and its flag.
  if (index >= 0 && AllowedFor(index, type) && !node->tables[index] &&
      qo_db_ff_table(node, rectype)) {
    node->dirty[index] = 1;
  }
  db->objtypes |= type;
  db->rectypes |= rectype;
  return 0;
}

int qo_db_ff_delete(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  qo_err_clear(err);
  if (!Writable(db, err)) return -1;
  qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
  const int index = qo_db_ff_rec_index(rectype);
  if (node && index >= 0 && node->tables[index]) {
    // The table is emptied but kept, and marked dirty so the removal counts as a change. The
    // database's type masks are not narrowed, and a table that does not exist counts as success.
    qo_vector_empty(node->tables[index]);
    node->dirty[index] = 1;
  }
  return 0;
}

// Hands the object type and record type on to the format's save; a back-end without one has
// nothing to write and succeeds.
int qo_db_ff_flush(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  qo_err_clear(err);
  if (!Writable(db, err)) return -1;
  if (db->ff && db->ff->save) db->ff->save(db, type, rectype, err);
  return 0;
}

int qo_db_ff_addrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                    qo_errext *err) {
  const Change c = Begin(db, type, err);
  if (!c.node) return c.rc;
  qo_db_ff_obj_tbl *node = c.node;
  // The index is taken without the database's mask, so the first record of a type can be added;
  // MarkStored then adds the type to the mask.
  const int index = qo_db_ff_rec_index(rectype);
  if (!rec || index < 0 || !AllowedFor(index, type)) return DbError(db, err);
  std::vector<unsigned char> element;
  FromRecord(node, index, rec, element);
  if (Store(node, index, element.data()) != 0) return DbError(db, err);
  MarkStored(db, node, index);
  return 0;
}

// Replaces the record with the same key, or adds the record when there is none. Unlike an
// addition, it requires the record type to be in the database's mask already.
int qo_db_ff_updrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                    qo_errext *err) {
  const Change c = Begin(db, type, err);
  if (!c.node) return c.rc;
  qo_db_ff_obj_tbl *node = c.node;
  const int index = MaskedIndex(db, rectype);
  if (!rec || index < 0 || !AllowedFor(index, type)) return DbError(db, err);
  std::vector<unsigned char> element;
  FromRecord(node, index, rec, element);
  qo_vector *table = node->tables[index];
  // Areainfo records may share a key, so no single one can be picked for replacement and the
  // record goes on to qo_db_ff_addrec.
  if (table && index != kInf) {
    const qo_compare_fn compare = KeyCompare(node, index);
    RecKey k{};
    KeyOf(node, index, element.data(), k);
    // Defstring tables are in name order, so their codes are looked up one by one.
    void *found = compare ? qo_vector_find_ptr(table, k.key, index != kDef, compare) : nullptr;
    // An update may change the macro name and with it the record's place in the table. The old
    // record is therefore removed and the new one inserted by qo_db_ff_addrec: code 10 renamed
    // from A to Z moves towards the end instead of being overwritten where it stood.
    if (found && index == kDef) {
      qo_vector_del_ptr(table, found);
      found = nullptr;
    } else if (found) {
      // The key is unchanged, so overwriting the element in place keeps the table in order.
      std::memcpy(found, element.data(), element.size());
      MarkStored(db, node, index);
      return 0;
    }
  }
  // The inner call gets no error record; a failure is reported here once, through err.
  if (qo_db_ff_addrec(db, type, rectype, rec, nullptr) != 0) return DbError(db, err);
  return 0;
}

// The key goes to the comparator as given, so it must have the layout KeyOf produces: a single
// code, a code pair, a synonym record, or an area name followed by its category.
int qo_db_ff_delrec(qo_database *db, int32_t type, int32_t rectype, const void *key,
                    qo_errext *err) {
  const Change c = Begin(db, type, err);
  if (!c.node) return c.rc;
  qo_db_ff_obj_tbl *node = c.node;
  const int index = MaskedIndex(db, rectype);
  if (!key || index < 0 || !AllowedFor(index, type) || !node->tables[index]) {
    return DbError(db, err);
  }
  const qo_compare_fn compare = KeyCompare(node, index);
  // Defstring tables are ordered by name while the key is a code, so theirs is the one deletion
  // that scans the table.
  if (!compare || qo_vector_find_del(node->tables[index], key, index != kDef, compare) != 0) {
    return DbError(db, err);
  }
  node->dirty[index] = 1;
  return 0;
}

// A null database, an unknown object type, a record type outside the mask and a table not yet made
// all count as 0 records.
int32_t qo_db_ff_count(qo_database *db, int32_t type, int32_t rectype) {
  if (!db) return 0;
  const qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
  const int index = MaskedIndex(db, rectype);
  if (!node || index < 0 || !node->tables[index]) return 0;
  return qo_vector_length(node->tables[index]);
}

// The index is a place in the table's current order, so insertions and deletions can shift which
// record it names.
int qo_db_ff_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                   qo_factory_record *out) {
  if (!db || !out) return -1;
  const qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
  const int t = MaskedIndex(db, rectype);
  if (!node || t < 0 || !node->tables[t]) return -1;
  const void *element = qo_vector_get_ptr(node->tables[t], index);
  if (!element) return -1;
  ToRecord(node, t, element, out);
  return 0;
}

// Each record type accepts certain kinds of search; the switch picks the comparator and says
// whether the table's order fits it. An unsupported kind leaves compare null and gives -1, the
// same result as a record not found.
int qo_db_ff_search(qo_database *db, int32_t type, int32_t rectype, const void *key, int32_t kind,
                    qo_factory_record *out) {
  if (!db || !key || !out) return -1;
  const qo_db_ff_obj_tbl *node = qo_db_ff_obj_tbl_find(Nodes(db), type);
  const int t = MaskedIndex(db, rectype);
  if (!node || t < 0 || !node->tables[t] || node->tables[t]->length == 0) return -1;
  const qo_vector *table = node->tables[t];
  qo_compare_fn compare = nullptr;
  bool sorted = true;
  qo_db_rec_synonym syn{};
  const void *k = key;
  switch (t) {
    case kData:
      if (kind == QO_DB_SEARCH_CODE) {
        compare = node->type == QO_TYPE_EXTENT ? qo_db_ff_find_compare_exts
                                               : qo_db_ff_find_compare_data_code;
      } else if (kind == QO_DB_SEARCH_NAME && node->type != QO_TYPE_EXTENT) {
        // Data tables are in code order, so a name has to be looked up one element at a time.
        // Extents have no search by name here.
        compare = qo_db_ff_find_compare_data_name;
        sorted = false;
      }
      break;
    case kChg:
      if (kind == QO_DB_SEARCH_OLDCODE) compare = qo_db_ff_find_compare_chgs_old;
      if (kind == QO_DB_SEARCH_NEWCODE) {
        compare = qo_db_ff_find_compare_chgs_new;
        sorted = false;
      }
      break;
    case kSyn:
      if (kind == QO_DB_SEARCH_SYNONYM || kind == QO_DB_SEARCH_ACTUAL) {
        const char *name = static_cast<const char *>(key);
        // The caller's key is the name in a field of QO_DB_NAME_SIZE bytes with the authority
        // directly after it. Both are copied into a synonym record because the comparators read
        // record fields; the name goes to the field that is searched.
        const char *auth = name + QO_DB_NAME_SIZE;
        qo_strncpy(kind == QO_DB_SEARCH_SYNONYM ? syn.synonym : syn.actual, name, QO_DB_NAME_SIZE);
        qo_strncpy(syn.authority, auth, QO_DB_AUTH_VERSION_SIZE);
        k = &syn;
        compare = kind == QO_DB_SEARCH_SYNONYM ? qo_db_ff_find_compare_syns_s
                                               : qo_db_ff_find_compare_syns_a;
        // The table is ordered by synonym, so a search by actual name must scan it.
        sorted = kind == QO_DB_SEARCH_SYNONYM;
      }
      break;
    case kDef:
      if (kind == QO_DB_SEARCH_CODE) {
        compare = qo_db_ff_find_compare_defs_code;
        // The table's order is by macro name; a code can stand anywhere in it, while the name
        // search below can use the order.
        sorted = false;
      } else if (kind == QO_DB_SEARCH_NAME) {
        compare = qo_db_ff_find_compare_defs_name;
      }
      break;
    case kInf:
      if (kind == QO_DB_SEARCH_AREAINFO) compare = qo_db_ff_find_compare_infs;
      break;
    case kDep:
    case kDsp:
    case kDsc:
    case kAco:
    case kVer:
    case kAxi:
      if (kind == QO_DB_SEARCH_CODE) compare = KeyCompare(node, t);
      break;
    case kEpc:
      if (kind == QO_DB_SEARCH_CODE) {
        compare = qo_db_ff_find_compare_epcs;
        sorted = false;
      }
      break;
    case kExc:
      if (kind == QO_DB_SEARCH_RELATION) compare = qo_db_ff_find_compare_excs;
      break;
    case kGve:
      if (kind == QO_DB_SEARCH_RELATION) {
        compare = KeyCompare(node, t);
        sorted = node->type == QO_TYPE_GEOGCS;
      }
      break;
    case kEns:
      if (kind == QO_DB_SEARCH_RELATION) {
        compare = FindEnsSearch;
        sorted = false;
      }
      break;
    default:
      break;
  }
  if (!compare) return -1;
  const void *found = qo_vector_find_ptr(table, k, sorted ? 1 : 0, compare);
  if (!found) return -1;
  ToRecord(node, t, found, out);
  return 0;
}

/* ---- Codes and macro names ---- */

int32_t qo_db_ff_mname_to_macro(int32_t type, int quiet, const char *text, qo_errext *err) {
  int32_t mask = 0;
  const int32_t code = qo_factory_defstring_to_int(type, &mask, text);
  if (code != 0 && !(mask & type)) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 101, "qo_db_ff_mname_to_macro", 'd', code);
    return -1;
  }
  if (code != 0) return code;
  if (!quiet)
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 131, "qo_db_ff_mname_to_macro", 's',
               text ? text : "");
  return 0;
}

int qo_db_ff_macro_to_mname(int32_t type, int32_t code, char *buffer, int macro) {
  if (!buffer) return -1;
  if (macro) return qo_factory_int_to_defstring(type, code, buffer);
  // Without macro names the code is written in decimal, so 4326 becomes "4326"; the buffer must
  // have room for QO_DB_NAME_SIZE bytes.
  std::snprintf(buffer, QO_DB_NAME_SIZE, "%d", code);
  return 0;
}

}  // extern "C"

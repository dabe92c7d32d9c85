/* The external-library database back-end: loads a library by bare name from the data home's
 * library folder, opens the library's own database record through the library's table, forwards
 * the eleven operations to it, and keeps per-object-type caches of its records for "loaddata"
 * (filled at open, library unloaded) and "loadlazy" (filled as records are found). */
#include "coord/db/backends/qo_db_extern.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"

namespace {

// These are bit positions, not the record-type bits themselves: 1 << index gives the bit and
// RecIndex goes the other way, so bit 8 is index 3, kSynonym. The same numbers index counts and
// caches in an object-type node.
constexpr int kData = 0, kCodechange = 1, kDeprecated = 2, kSynonym = 3, kCoderange = 4,
              kDispname = 5, kDescription = 6, kDefstring = 7, kAreainfo = 8, kAreacode = 9,
              kVersion = 10, kException = 11, kGcsvcs = 12, kAxis = 13, kEnsemble = 14, kEpoch = 15;

// Object types that get caches, in the order they are loaded.
constexpr int32_t kCachedTypes[] = {
    QO_TYPE_GEOGCS,  QO_TYPE_PROJCS, QO_TYPE_VERTCS,   QO_TYPE_GEOXYZCS, QO_TYPE_HVCOORDSYS,
    QO_TYPE_DATUM,   QO_TYPE_VDATUM, QO_TYPE_GEOGTRAN, QO_TYPE_VERTTRAN, QO_TYPE_ANGUNIT,
    QO_TYPE_LINUNIT, QO_TYPE_PRIMEM, QO_TYPE_SPHEROID, QO_TYPE_EXTENT};

// The index of a single record-type bit, -1 for anything else.
int RecIndex(int32_t rectype) {
  // The sign test comes first because __builtin_ctz is undefined for 0. A value with several bits
  // set fails the power-of-two test: 12 & 11 is 8, so 12 gives -1, while 8 & 7 is 0 and 8 gives 3.
  if (rectype <= 0 || rectype > QO_DB_REC_EPOCH || (rectype & (rectype - 1)) != 0) return -1;
  return __builtin_ctz(static_cast<unsigned>(rectype));
}

// Gives null both for a null database and for one whose data is unset, which is the state
// qo_db_extern_close leaves behind.
qo_db_extern_priv *Priv(const qo_database *db) {
  return db ? static_cast<qo_db_extern_priv *>(db->data) : nullptr;
}

// Turns null once CloseLibrary has run. After "loaddata" this is how the readers learn that they
// have nothing but the caches to answer from.
const qo_db_vector *Lib(const qo_db_extern_priv *p) {
  return p && p->inner ? p->inner->vector : nullptr;
}

int32_t Code(const void *p) {
  // Copying the bytes lets the code be read from an untyped pointer without assuming its alignment
  // or type.
  int32_t c;
  std::memcpy(&c, p, sizeof(c));
  return c;
}

int Cmp(int32_t a, int32_t b) {
  // Compares instead of subtracting, since a difference such as INT32_MIN - 1 would overflow and
  // give the wrong sign.
  return a < b ? -1 : (a > b ? 1 : 0);
}

const qo_db_extern_data_elem *DataHead(const void *e) {
  return static_cast<const qo_db_extern_data_elem *>(e);
}
// The record data starts QO_DB_EXTERN_DATA_OFFSET bytes into a data element, after the head with
// the names and the definition pointer, and its first four bytes are taken as the code.
int32_t DataCode(const void *e) {
  return Code(static_cast<const char *>(e) + QO_DB_EXTERN_DATA_OFFSET);
}

// ---- Sort comparators (element against element). ----
int SortDataCode(const void *a, const void *b) {
  return Cmp(DataCode(a), DataCode(b));
}
// Relies on the code being the first member of the record, so moving that member in one of the
// types that SortFn sends here would break both sorting and lookup.
int SortLeading(const void *a, const void *b) {
  return Cmp(Code(a), Code(b));
}
// Orders by synonym and then by authority, ignoring case. FindSynonym compares in the same order,
// which a sorted lookup depends on, so the two must change together.
int SortSynonym(const void *a, const void *b) {
  const auto *x = static_cast<const qo_db_rec_synonym *>(a);
  const auto *y = static_cast<const qo_db_rec_synonym *>(b);
  const int c = qo_strcmp_ci(x->synonym, y->synonym);
  return c ? c : qo_strcmp_ci(x->authority, y->authority);
}
// Cached code ranges are refused by qo_db_extern_search, so this order shows only in a walk by
// index.
int SortCoderange(const void *a, const void *b) {
  const auto *x = static_cast<const qo_db_rec_coderange *>(a);
  const auto *y = static_cast<const qo_db_rec_coderange *>(b);
  const int c = Cmp(x->low, y->low);
  return c ? c : Cmp(x->high, y->high);
}
int SortDefstring(const void *a, const void *b) {
  return qo_strcmp_ci(static_cast<const qo_db_rec_defstring *>(a)->macro,
                      static_cast<const qo_db_rec_defstring *>(b)->macro);
}
int SortPair(const void *a, const void *b) {  // exception and ensemble: two leading codes
  const int32_t *x = static_cast<const int32_t *>(a);
  const int32_t *y = static_cast<const int32_t *>(b);
  const int c = Cmp(x[0], y[0]);
  return c ? c : Cmp(x[1], y[1]);
}
// The same kind of record is sorted by gcs in the cache of geographic systems and by vcs in that
// of vertical systems, matching the half of the key that FindGcs and FindVcs compare.
int SortGcs(const void *a, const void *b) {
  return Cmp(static_cast<const qo_db_rec_gcsvcs *>(a)->gcs,
             static_cast<const qo_db_rec_gcsvcs *>(b)->gcs);
}
int SortVcs(const void *a, const void *b) {
  return Cmp(static_cast<const qo_db_rec_gcsvcs *>(a)->vcs,
             static_cast<const qo_db_rec_gcsvcs *>(b)->vcs);
}

// The order of a cache, null when it is kept unsorted.
qo_compare_fn SortFn(int32_t objtype, int index) {
  // This must agree with CacheLookup: wherever that passes true for sorted, the order chosen here
  // has to be the one its find comparator follows, or records that are present will be missed.
  switch (index) {
    case kData:
      return objtype == QO_TYPE_EXTENT ? SortLeading : SortDataCode;
    case kCodechange:
    case kDeprecated:
    case kDispname:
    case kDescription:
    case kAreacode:
    case kVersion:
    case kAxis:
    case kEpoch:
      return SortLeading;
    case kSynonym:
      return SortSynonym;
    case kCoderange:
      return SortCoderange;
    case kDefstring:
      return SortDefstring;
    case kException:
    case kEnsemble:
      return SortPair;
    case kGcsvcs:
      if (objtype == QO_TYPE_GEOGCS) return SortGcs;
      return objtype == QO_TYPE_VERTCS ? SortVcs : nullptr;
    // Area information ends up here and stays in the order in which the library delivered it.
    default:
      return nullptr;
  }
}

// ---- Find comparators (key against element). ----
int FindDataCode(const void *k, const void *e) {
  return Cmp(Code(k), DataCode(e));
}
// Data caches are ordered by code, so a lookup by name has to go through the elements unsorted.
int FindDataName(const void *k, const void *e) {
  return qo_strcmp_ci(static_cast<const char *>(k), DataHead(e)->name);
}
int FindLeading(const void *k, const void *e) {
  return Cmp(Code(k), Code(e));
}
// The cache is ordered by the leading code and not by new_code, which is why CacheLookup uses this
// without the sorted flag.
int FindNewCode(const void *k, const void *e) {
  return Cmp(Code(k), static_cast<const qo_db_rec_codechange *>(e)->new_code);
}
// The key is one buffer with the synonym at its start and the authority exactly QO_DB_NAME_SIZE
// bytes further on. A caller that passes a plain short string would make this read past its end.
int FindSynonym(const void *k, const void *e) {
  const auto *s = static_cast<const qo_db_rec_synonym *>(e);
  const char *key = static_cast<const char *>(k);
  const int c = qo_strcmp_ci(key, s->synonym);
  return c ? c : qo_strcmp_ci(key + QO_DB_NAME_SIZE, s->authority);
}
// Takes the same two-part key as FindSynonym, but matches the actual name, by which the cache is
// not ordered.
int FindActual(const void *k, const void *e) {
  const auto *s = static_cast<const qo_db_rec_synonym *>(e);
  const char *key = static_cast<const char *>(k);
  const int c = qo_strcmp_ci(key, s->actual);
  return c ? c : qo_strcmp_ci(key + QO_DB_NAME_SIZE, s->authority);
}
int FindDefByCode(const void *k, const void *e) {
  return Cmp(Code(k), static_cast<const qo_db_rec_defstring *>(e)->code);
}
int FindDefByName(const void *k, const void *e) {
  return qo_strcmp_ci(static_cast<const char *>(k),
                      static_cast<const qo_db_rec_defstring *>(e)->macro);
}
// The key holds two codes, gcs first and vcs second. FindGcs looks at the first alone and FindVcs
// at the second alone, so several records can match one key.
int FindGcs(const void *k, const void *e) {
  return Cmp(static_cast<const int32_t *>(k)[0], static_cast<const qo_db_rec_gcsvcs *>(e)->gcs);
}
int FindVcs(const void *k, const void *e) {
  return Cmp(static_cast<const int32_t *>(k)[1], static_cast<const qo_db_rec_gcsvcs *>(e)->vcs);
}
// A nonzero first code selects by bucket and a zero one selects by member: {7, 0} matches bucket
// 7, {0, 9} matches member 9. The member is not the leading sort field, so the lookup runs
// unsorted.
int FindEnsemble(const void *k, const void *e) {
  const int32_t *key = static_cast<const int32_t *>(k);
  const auto *x = static_cast<const qo_db_rec_ensemble *>(e);
  return key[0] != 0 ? Cmp(key[0], x->bucket) : Cmp(key[1], x->member);
}

// The element of a cache that answers a search; null when none does.
void *CacheLookup(const qo_vector *v, int32_t objtype, int index, int32_t kind, const void *key) {
  // The sorted flag is a promise that the cache is in the order of the given comparator. Passing
  // true for a comparator on another field can miss records.
  auto find = [&](qo_compare_fn fn, bool sorted) {
    return qo_vector_find_ptr(v, key, sorted ? 1 : 0, fn);
  };
  switch (index) {
    case kData:
      // Cached extents answer to a code alone. For another kind of search the null result counts
      // as a miss, and the caller then decides whether the library may still be asked.
      if (objtype == QO_TYPE_EXTENT)
        return kind == QO_DB_SEARCH_CODE ? find(FindLeading, true) : nullptr;
      if (kind == QO_DB_SEARCH_CODE) return find(FindDataCode, true);
      return kind == QO_DB_SEARCH_NAME ? find(FindDataName, false) : nullptr;
    case kCodechange:
      return kind == QO_DB_SEARCH_NEWCODE ? find(FindNewCode, false) : find(FindLeading, true);
    case kDeprecated:
    case kDispname:
    case kDescription:
    case kAreacode:
    case kVersion:
    case kAxis:
      return find(FindLeading, true);
    case kSynonym:
      return kind == QO_DB_SEARCH_ACTUAL ? find(FindActual, false) : find(FindSynonym, true);
    case kDefstring:
      if (kind == QO_DB_SEARCH_CODE) return find(FindDefByCode, false);
      return kind == QO_DB_SEARCH_NAME ? find(FindDefByName, true) : nullptr;
    // The sort comparator serves as find comparator too, because the key has the same layout as
    // the start of the element, two codes in a row.
    case kException:
      return find(SortPair, true);
    case kGcsvcs:
      if (objtype == QO_TYPE_GEOGCS) return find(FindGcs, true);
      return objtype == QO_TYPE_VERTCS ? find(FindVcs, true) : nullptr;
    case kEnsemble:
      return find(FindEnsemble, false);
    case kEpoch:
      return find(FindLeading, false);
    default:
      return nullptr;
  }
}

// ---- Conversions between search records and cache elements. ----
void ToCache(int32_t objtype, int index, void *elem, const qo_factory_record *rec) {
  // The element buffer must have at least this size. Clearing it first leaves the definition
  // pointer null when there is no text, and the padding after the data zero.
  const int32_t size = qo_db_extern_cache_size(objtype, 1 << index);
  std::memset(elem, 0, static_cast<size_t>(size));
  // Records other than data, and extents, are stored as they stand at the start of the search
  // record. Other data records get a compact head, with the definition held in a block of its own.
  if (index != kData || objtype == QO_TYPE_EXTENT) {
    std::memcpy(elem, rec, static_cast<size_t>(size));
    return;
  }
  auto *d = static_cast<qo_db_extern_data_elem *>(elem);
  std::memcpy(d->name, rec->name, sizeof(d->name));
  std::memcpy(d->uname, rec->uname, sizeof(d->uname));
  std::memcpy(d->auth_name, rec->auth_name, sizeof(d->auth_name));
  std::memcpy(d->auth_version, rec->auth_version, sizeof(d->auth_version));
  d->objtype = objtype;
  d->status = rec->status;
  // The length is capped one below the buffer size, so a definition without a terminator is cut
  // instead of read past its end.
  const size_t len = strnlen(rec->definition, sizeof(rec->definition) - 1);
  if (len > 0) {
    d->definition = static_cast<char *>(qo_memalloc(len + 1));
    // If the allocation fails the record is still cached, with a null definition, and FromCache
    // then returns it with an empty one.
    if (d->definition) {
      std::memcpy(d->definition, rec->definition, len);
      d->definition[len] = '\0';
    }
  }
  std::memcpy(static_cast<char *>(elem) + QO_DB_EXTERN_DATA_OFFSET, &rec->data,
              static_cast<size_t>(qo_database_data_size(objtype)));
}

void FromCache(int32_t objtype, int index, const void *elem, qo_factory_record *rec) {
  // Clearing the whole record leaves the fields that the cache does not hold at zero and the
  // definition empty when the element has none.
  std::memset(rec, 0, sizeof(*rec));
  if (index != kData || objtype == QO_TYPE_EXTENT) {
    std::memcpy(rec, elem, static_cast<size_t>(qo_db_extern_cache_size(objtype, 1 << index)));
    return;
  }
  const auto *d = DataHead(elem);
  std::memcpy(rec->name, d->name, sizeof(d->name));
  std::memcpy(rec->uname, d->uname, sizeof(d->uname));
  std::memcpy(rec->auth_name, d->auth_name, sizeof(d->auth_name));
  std::memcpy(rec->auth_version, d->auth_version, sizeof(d->auth_version));
  // The text is copied out, so the caller's record holds no pointer into the cache and stays valid
  // when the cache is refilled or freed.
  if (d->definition) qo_strncpy(rec->definition, d->definition, QO_DB_DEFINITION_SIZE);
  rec->status = d->status;
  rec->dbid = 0;
  std::memcpy(&rec->data, static_cast<const char *>(elem) + QO_DB_EXTERN_DATA_OFFSET,
              static_cast<size_t>(qo_database_data_size(objtype)));
}

void FreeCache(qo_vector *v, int32_t objtype, int index) {
  if (!v) return;
  // The elements own their definition blocks, which destroying the vector alone would leak.
  // Extents are excluded because they have no head, and their bytes would be misread as a pointer.
  if (index == kData && objtype != QO_TYPE_EXTENT) {
    const int32_t n = qo_vector_length(v);
    for (int32_t i = 0; i < n; i++) {
      qo_memdealloc(static_cast<qo_db_extern_data_elem *>(qo_vector_get_ptr(v, i))->definition);
    }
  }
  qo_vector_destroy(v);
}

// Fills an empty cache from the library's index.
void FillCache(qo_database *inner, qo_vector *v, int32_t objtype, int index, int32_t count) {
  const qo_db_vector *lib = inner->vector;
  if (!lib || !lib->index) return;
  const int32_t size = qo_db_extern_cache_size(objtype, 1 << index);
  auto rec = std::make_unique<qo_factory_record>();
  auto elem = std::make_unique<char[]>(static_cast<size_t>(size));
  for (int32_t i = 0; i < count; i++) {
    std::memset(rec.get(), 0, sizeof(*rec));
    // A record the library fails to deliver is skipped, so the cache can end up shorter than the
    // count. A cache in that state is not treated as complete by the index and search functions.
    if (lib->index(inner, objtype, 1 << index, i, rec.get()) != 0) continue;
    ToCache(objtype, index, elem.get(), rec.get());
    // After a successful add the cached element owns the definition. After a failed one this
    // function still does and must free it before the buffer is reused for the next record.
    if (qo_vector_add(v, elem.get()) != 0 && index == kData && objtype != QO_TYPE_EXTENT) {
      qo_memdealloc(reinterpret_cast<qo_db_extern_data_elem *>(elem.get())->definition);
    }
  }
  // Records are appended in the library's order and sorted once at the end, so the cache must not
  // be searched before this point.
  if (qo_compare_fn sort = SortFn(objtype, index)) qo_vector_sort(v, sort);
}

void LoadNode(qo_db_extern_priv *p, int32_t objtype, bool all) {
  if (!(p->inner->objtypes & objtype)) return;
  auto *node = static_cast<qo_db_extern_obj_tbl *>(qo_memalloc(sizeof(qo_db_extern_obj_tbl)));
  if (!node) return;
  std::memset(node, 0, sizeof(*node));
  node->objtype = objtype;
  // The node is linked in before its caches are made, so FreeNodes reclaims it however far the
  // loop gets.
  node->next = p->caches;
  p->caches = node;
  const qo_db_vector *lib = Lib(p);
  for (int i = 0; i < QO_DB_EXTERN_RECTYPES; i++) {
    int32_t count = lib && lib->count ? lib->count(p->inner, objtype, 1 << i) : 0;
    if (count < 0) count = 0;
    // The library's count is kept in both modes: qo_db_extern_count answers from it, and a lazy
    // cache is measured against it to tell whether it is complete.
    node->counts[i] = count;
    const int32_t size = qo_db_extern_cache_size(objtype, 1 << i);
    // A lazy cache starts empty and is filled later, by successful searches or by the first walk
    // by index.
    node->caches[i] = qo_vector_create(size, all ? count : 0, 16);
    if (all && node->caches[i]) FillCache(p->inner, node->caches[i], objtype, i, count);
  }
}

void CloseLibrary(qo_db_extern_priv *p) {
  // A null inner record marks a library that is already closed. This makes the call from
  // qo_db_extern_close harmless after "loaddata" has closed it during open.
  if (!p || !p->inner) return;
  const qo_db_vector *lib = p->inner->vector;
  // The library's own close has to run while its code is still loaded, and the inner record has to
  // outlive both steps because its mode decides about unloading.
  if (p->library && lib && lib->close) lib->close(p->inner);
  qo_loadlib_close(p->library, (p->inner->mode & QO_DB_MODE_NOUNLOAD) ? 0 : 1);
  p->library = nullptr;
  qo_memdealloc(p->inner);
  p->inner = nullptr;
}

void FreeNodes(qo_db_extern_priv *p) {
  while (p->caches) {
    qo_db_extern_obj_tbl *n = p->caches;
    // The next pointer is taken before the node is freed. The caches hold their own copies, so
    // this works after the library is gone.
    p->caches = n->next;
    for (int i = 0; i < QO_DB_EXTERN_RECTYPES; i++) FreeCache(n->caches[i], n->objtype, i);
    qo_memdealloc(n);
  }
}

// The path is read from db without a check, so callers must not pass a null database.
void Err(qo_errext *err, int32_t category, int32_t code, const qo_database *db,
         const char *text = nullptr) {
  if (text) {
    qo_err_str(err, QO_SEV_ERROR, category, code, db->path, text);
  } else {
    qo_err_set(err, QO_SEV_ERROR, category, code, db->path);
  }
}

// A bare library name: letters, digits, '_', '-' and '.', no "..", not too long for the lookup.
bool BareName(const char *name) {
  if (!name || !*name || std::strstr(name, "..")) return false;
  // The longest form tried puts "libqo_db_" before the name, which is 9 characters, and the
  // terminator makes 10.
  if (std::strlen(name) + 10 >= QO_DATAHOME_NAME_SIZE) return false;
  for (const char *c = name; *c; c++) {
    const unsigned char u = static_cast<unsigned char>(*c);
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                    u == '_' || u == '-' || u == '.';
    // Path separators are outside the accepted set, so a name cannot point to another folder.
    if (!ok) return false;
  }
  return true;
}

qo_loadlib *LoadFromFolder(const std::string &base) {
  const char *ext = qo_path_ext_get(base.c_str());
  std::string file = base;
  // A name without an extension gets the "lib" prefix unless it has it already, and "so" is passed
  // as its extension: "sample" becomes "libsample", and "libsample" stays. A name that brings an
  // extension is looked up exactly as given.
  if (!ext) {
    if (file.compare(0, 3, "lib") != 0) file = "lib" + file;
  }
  char path[QO_PATH_SIZE];
  if (!qo_datahome_find(path, QO_DB_EXTERN_FOLDER, nullptr, file.c_str(), ext ? nullptr : "so",
                        QO_DATAHOME_MODE_EXACT)) {
    return nullptr;
  }
  // A path in the folder: the loader takes it as given and searches nowhere else.
  return qo_loadlib_open(path);
}

// A write operation: forwarded to the library for read-write databases, refused otherwise.
template <typename Slot, typename... Args>
int Forward(qo_database *db, qo_errext *err, bool keep_mask, Slot qo_db_vector::*slot,
            Args... args) {
  qo_err_clear(err);
  qo_db_extern_priv *p = Priv(db);
  // Tests the mode stored at the end of open and not db->mode, so a later change to the public
  // field does not enable writing.
  if (!p || !(p->mode & QO_DB_MODE_READWRITE)) {
    // With a null database there is no path to report, so the call fails with err merely cleared.
    if (db) Err(err, QO_CAT_DATABASE, 502, db);
    return -1;
  }
  const qo_db_vector *lib = Lib(p);
  // An operation that the library's table leaves null fails without an error text.
  if (!lib || !(lib->*slot)) return -1;
  const int rc = (lib->*slot)(p->inner, args..., err);
  // A write may change which object types the library holds. The outer mask must follow, because
  // count, index and search turn away types that are missing from it.
  if (rc == 0 && keep_mask) db->objtypes = p->inner->objtypes;
  return rc;
}

}  // namespace

extern "C" {

// The entries are positional and must stay in the member order of qo_db_vector.
const qo_db_vector qo_db_extern_vector_tbl = {
    qo_db_extern_open,  qo_db_extern_close,  qo_db_extern_create, qo_db_extern_delete,
    qo_db_extern_flush, qo_db_extern_addrec, qo_db_extern_updrec, qo_db_extern_delrec,
    qo_db_extern_count, qo_db_extern_index,  qo_db_extern_search,
};

// Gives the element size in bytes, 0 for a mask that is not one known record type. For data, at
// least 4 bytes are counted so that the code can be read, then rounded up to a multiple of 8: 20
// bytes become (20 + 7) & ~7 = 24.
int32_t qo_db_extern_cache_size(int32_t objtype, int32_t rectype) {
  switch (RecIndex(rectype)) {
    case kData:
      if (objtype == QO_TYPE_EXTENT) return sizeof(qo_db_data_extent);
      // Rounded up so that every element of the cache keeps the head's alignment.
      return QO_DB_EXTERN_DATA_OFFSET +
             ((std::max<int32_t>(qo_database_data_size(objtype), 4) + 7) & ~7);
    case kCodechange:
      return sizeof(qo_db_rec_codechange);
    case kDeprecated:
      return sizeof(qo_db_rec_deprecated);
    case kSynonym:
      return sizeof(qo_db_rec_synonym);
    case kCoderange:
      return sizeof(qo_db_rec_coderange);
    case kDispname:
      return sizeof(qo_db_rec_dispname);
    case kDescription:
      return sizeof(qo_db_rec_description);
    case kDefstring:
      return sizeof(qo_db_rec_defstring);
    case kAreainfo:
      return sizeof(qo_db_rec_areainfo);
    case kAreacode:
      return sizeof(qo_db_rec_areacode);
    case kVersion:
      return sizeof(qo_db_rec_version);
    case kException:
      return sizeof(qo_db_rec_exception);
    case kGcsvcs:
      return sizeof(qo_db_rec_gcsvcs);
    case kAxis:
      return sizeof(qo_db_rec_axis);
    case kEnsemble:
      return sizeof(qo_db_rec_ensemble);
    case kEpoch:
      return sizeof(qo_db_rec_epoch);
    default:
      return 0;
  }
}

// Matches the type exactly, so a mask of several object types finds no node and its request goes
// to the library.
qo_db_extern_obj_tbl *qo_db_extern_obj_tbl_find(qo_db_extern_obj_tbl *first, int32_t objtype) {
  for (qo_db_extern_obj_tbl *n = first; n; n = n->next) {
    if (n->objtype == objtype) return n;
  }
  return nullptr;
}

qo_loadlib *qo_db_extern_load_library(const char *name) {
  if (!BareName(name)) return nullptr;
  // For "sample" this tries "libsample" first and "libqo_db_sample" second, so the plain name wins
  // if both exist.
  if (qo_loadlib *lib = LoadFromFolder(name)) return lib;
  return LoadFromFolder(std::string("qo_db_") + name);
}

// Builds a second database record for the library, opens it through the library's table, then
// copies the results back. db->data is set only after the library's open succeeds, so a failed
// open leaves nothing for qo_db_extern_close to release.
int qo_db_extern_open(qo_database *db, qo_errext *err) {
  qo_err_clear(err);
  if (!db) return -1;
  if (!db->name[0]) {
    Err(err, QO_CAT_DATABASE, 503, db);
    return -1;
  }
  auto *p = static_cast<qo_db_extern_priv *>(qo_memalloc(sizeof(qo_db_extern_priv)));
  auto *inner = static_cast<qo_database *>(qo_memalloc(sizeof(qo_database)));
  if (!p || !inner) {
    qo_memdealloc(p);
    qo_memdealloc(inner);
    Err(err, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, db);
    return -1;
  }
  std::memset(p, 0, sizeof(*p));
  std::memset(inner, 0, sizeof(*inner));
  // The library works on its own copy of the record, because data and vector mean something
  // different there: db->data holds this back-end's state.
  std::memcpy(inner->name, db->name, sizeof(inner->name));
  std::memcpy(inner->path, db->path, sizeof(inner->path));
  std::memcpy(inner->language, db->language, sizeof(inner->language));
  std::memcpy(inner->options, db->options, sizeof(inner->options));
  std::memcpy(inner->auth_name, db->auth_name, sizeof(inner->auth_name));
  std::memcpy(inner->auth_version, db->auth_version, sizeof(inner->auth_version));
  std::memcpy(inner->version, db->version, sizeof(inner->version));
  inner->id = db->id;
  inner->enabled = db->enabled;
  inner->err = db->err;
  inner->objtypes = db->objtypes;
  inner->rectypes = db->rectypes;
  inner->mode = db->mode;
  inner->status = db->status;
  inner->ff_options = db->ff_options;
  inner->ff = db->ff;

  // A name is a bare library name looked up in the data home's library folder only: no path
  // that a database definition names is ever loaded.
  p->library = qo_db_extern_load_library(db->name);
  if (!p->library) {
    // Tells two failures apart: 503 for a name that is not acceptable, 510 for a proper name whose
    // library could not be loaded.
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_DATABASE, BareName(db->name) ? 510 : 503, db->path,
               db->name);
    qo_memdealloc(inner);
    qo_memdealloc(p);
    return -1;
  }
  auto entry =
      reinterpret_cast<qo_db_extern_entry_fn>(qo_loadlib_address(p->library, QO_DB_EXTERN_ENTRY));
  const qo_db_vector *table = entry ? entry() : nullptr;
  if (!entry || !table) {
    // A library without the table is not a database library: closed, whatever the mode says.
    if (!entry) {
      Err(err, QO_CAT_DATABASE, 508, db, QO_DB_EXTERN_ENTRY);
    } else {
      Err(err, QO_CAT_DATABASE, 511, db);
    }
    qo_loadlib_close(p->library, 1);
    qo_memdealloc(inner);
    qo_memdealloc(p);
    return -1;
  }
  inner->vector = table;
  // When the library's open fails its close is not called. Any error text comes from the library,
  // and the mode decides whether it is unloaded.
  if (!table->open || table->open(inner, err) != 0) {
    qo_loadlib_close(p->library, (inner->mode & QO_DB_MODE_NOUNLOAD) ? 0 : 1);
    qo_memdealloc(inner);
    qo_memdealloc(p);
    return -1;
  }
  p->inner = inner;
  // The library may have changed these fields while opening, so they are copied back before the
  // mode and type mask are used below.
  db->mode = inner->mode;
  db->objtypes = inner->objtypes;
  db->rectypes = inner->rectypes;
  std::memcpy(db->version, inner->version, sizeof(db->version));
  db->status = inner->status;
  std::memcpy(db->auth_name, inner->auth_name, sizeof(db->auth_name));
  std::memcpy(db->auth_version, inner->auth_version, sizeof(db->auth_version));
  db->data = p;
  // Writes go straight to the library and do not touch the caches, which would then go stale. A
  // writable database therefore runs without them.
  if (db->mode & QO_DB_MODE_READWRITE) {
    db->mode &= ~(QO_DB_MODE_LOADDATA | QO_DB_MODE_LOADLAZY);
  }
  if (db->mode & (QO_DB_MODE_LOADDATA | QO_DB_MODE_LOADLAZY)) {
    // If both load modes are set, "loaddata" wins and the caches are filled now.
    const bool all = db->mode & QO_DB_MODE_LOADDATA;
    for (int32_t type : kCachedTypes) {
      if (db->objtypes & type) LoadNode(p, type, all);
    }
    // This has to wait until the last type is loaded, since filling a cache calls into the
    // library.
    if (all) CloseLibrary(p);
    db->mode |= QO_DB_MODE_LOADED;
  }
  // Stored last, so that the copy has the load modes already removed for writable databases.
  // Forward and the lazy path of search rely on it.
  p->mode = db->mode;
  return 0;
}

// Clearing db->data at the end makes a second close do nothing, and makes later calls through this
// back-end fail instead of using freed state.
void qo_db_extern_close(qo_database *db) {
  qo_db_extern_priv *p = Priv(db);
  if (!p) return;
  CloseLibrary(p);
  FreeNodes(p);
  qo_memdealloc(p);
  db->data = nullptr;
}

int qo_db_extern_create(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  return Forward(db, err, true, &qo_db_vector::create, type, rectype);
}

int qo_db_extern_delete(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  return Forward(db, err, true, &qo_db_vector::remove, type, rectype);
}

int qo_db_extern_flush(qo_database *db, int32_t type, int32_t rectype, qo_errext *err) {
  return Forward(db, err, true, &qo_db_vector::flush, type, rectype);
}

int qo_db_extern_addrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                        qo_errext *err) {
  return Forward(db, err, true, &qo_db_vector::addrec, type, rectype, rec);
}

int qo_db_extern_updrec(qo_database *db, int32_t type, int32_t rectype, const void *rec,
                        qo_errext *err) {
  return Forward(db, err, true, &qo_db_vector::updrec, type, rectype, rec);
}

int qo_db_extern_delrec(qo_database *db, int32_t type, int32_t rectype, const void *key,
                        qo_errext *err) {
  // The mask is left as it was: removing a record, unlike the other writes, does not refresh
  // db->objtypes.
  return Forward(db, err, false, &qo_db_vector::delrec, type, rectype, key);
}

int32_t qo_db_extern_count(qo_database *db, int32_t type, int32_t rectype) {
  qo_db_extern_priv *p = Priv(db);
  if (!p || !(db->objtypes & type)) return 0;
  const int index = RecIndex(rectype);
  const qo_db_extern_obj_tbl *node = qo_db_extern_obj_tbl_find(p->caches, type);
  // The count taken at open stays usable because databases with caches refuse writes through this
  // back-end. A mask of several record types has no index and is passed to the library, which
  // gives 0 once that is closed.
  if (node && index >= 0) return node->counts[index];
  const qo_db_vector *lib = Lib(p);
  return lib && lib->count ? lib->count(p->inner, type, rectype) : 0;
}

int qo_db_extern_index(qo_database *db, int32_t type, int32_t rectype, int32_t index,
                       qo_factory_record *out) {
  qo_db_extern_priv *p = Priv(db);
  if (!p || !out || !(db->objtypes & type)) return -1;
  const int k = RecIndex(rectype);
  qo_db_extern_obj_tbl *node = qo_db_extern_obj_tbl_find(p->caches, type);
  const qo_db_vector *lib = Lib(p);
  if (!node || k < 0)
    return lib && lib->index ? lib->index(p->inner, type, rectype, index, out) : -1;
  // With 100 records counted and 3 found so far, positions in the cache would mean nothing, so it
  // is rebuilt in full. Positions then follow the cache's sort order, which may differ from the
  // library's. After "loaddata" lib is null and the cache is used as it is.
  if (lib && qo_vector_length(node->caches[k]) < node->counts[k]) {
    // The first walk by index completes the cache from the library.
    FreeCache(node->caches[k], type, k);
    node->caches[k] = qo_vector_create(qo_db_extern_cache_size(type, rectype), node->counts[k], 16);
    if (node->caches[k]) FillCache(p->inner, node->caches[k], type, k, node->counts[k]);
  }
  const void *elem = qo_vector_get_ptr(node->caches[k], index);
  if (index < 0 || !elem) return -1;
  FromCache(type, k, elem, out);
  return 0;
}

int qo_db_extern_search(qo_database *db, int32_t type, int32_t rectype, const void *key,
                        int32_t kind, qo_factory_record *out) {
  qo_db_extern_priv *p = Priv(db);
  if (!p || !key || !out || !(db->objtypes & type)) return -1;
  const int k = RecIndex(rectype);
  qo_db_extern_obj_tbl *node = qo_db_extern_obj_tbl_find(p->caches, type);
  if (node && k >= 0) {
    // In a database with caches these two record types cannot be searched, even while the library
    // is open. Without caches the request reaches the library.
    if (k == kCoderange || k == kAreainfo) return -1;
    qo_vector *cache = node->caches[k];
    if (qo_vector_length(cache) > 0) {
      if (const void *elem = CacheLookup(cache, type, k, kind, key)) {
        FromCache(type, k, elem, out);
        return 0;
      }
    }
    // A miss is final once the cache holds as many records as were counted. Below that number the
    // library may still know the record.
    if (qo_vector_length(cache) >= node->counts[k]) return -1;  // the cache is complete
  }
  const qo_db_vector *lib = Lib(p);
  if (!lib || !lib->search) return -1;
  const int rc = lib->search(p->inner, type, rectype, key, kind, out);
  // In lazy mode a successful search also changes the cache, so even a read modifies shared state.
  if (rc == 0 && node && k >= 0 && (p->mode & QO_DB_MODE_LOADLAZY) && node->caches[k]) {
    const int32_t size = qo_db_extern_cache_size(type, rectype);
    auto elem = std::make_unique<char[]>(static_cast<size_t>(size));
    ToCache(type, k, elem.get(), out);
    const qo_compare_fn sort = SortFn(type, k);
    if (sort && k == kData && type != QO_TYPE_EXTENT) {
      // The record replaces an equal one (a name search can find a cached code): free its text.
      if (auto *old = static_cast<qo_db_extern_data_elem *>(
              qo_vector_find_ptr(node->caches[k], elem.get(), 1, sort))) {
        qo_memdealloc(old->definition);
        // Clearing the pointer keeps FreeCache from freeing the text a second time if the
        // insertion below fails and the old element stays.
        old->definition = nullptr;
      }
    }
    // The new element serves as both key and value, so it lands at its sorted place and the sorted
    // lookups keep working.
    const int added = sort ? qo_vector_insert(node->caches[k], elem.get(), elem.get(), sort)
                           : qo_vector_add(node->caches[k], elem.get());
    // A failed insertion leaves the definition with this function. The search itself still
    // succeeds, because out was filled before anything was cached.
    if (added != 0 && k == kData && type != QO_TYPE_EXTENT) {
      qo_memdealloc(reinterpret_cast<qo_db_extern_data_elem *>(elem.get())->definition);
    }
  }
  return rc;
}

}  // extern "C"

/* The transformation cache: sorted process-wide tables of the geographic and vertical
 * transformations and of the geographic, projected and vertical systems of the open databases,
 * built once per custom-directory state by walking each type's code ranges, looked up by binary
 * search, guarded by one recursive lock, and dumped as text after each load. */
#include "coord/db/search/qo_factory_xtlist.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

extern "C" {

qo_vector *qo_factory_xtlist_gtf_cache_vec = nullptr;
qo_vector *qo_factory_xtlist_vtf_cache_vec = nullptr;
qo_vector *qo_factory_xtlist_gcs_cache_vec = nullptr;
qo_vector *qo_factory_xtlist_pcs_cache_vec = nullptr;
qo_vector *qo_factory_xtlist_vcs_cache_vec = nullptr;
// The directory that the tables were last loaded for, empty for none. Each load compares its
// argument with it to decide whether the tables can be kept.
char qo_factory_xtlist_directory[QO_XTLIST_DIRECTORY_SIZE] = "";
// The directory's time as read at the end of the last load, or 0 after an unload.
int64_t qo_factory_xtlist_dir_time = 0;
qo_mutex *qo_factory_xtlist_mutex = nullptr;

}  // extern "C"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
// The type bits that the metadata lookup accepts; all five cached types, 0x1, 0x2, 0x8, 0x80 and
// 0x80000, are among them.
constexpr int32_t kMetadataTypes = 0x8009f;
constexpr int32_t kGeogtran = QO_TYPE_GEOGTRAN;
constexpr int32_t kVerttran = QO_TYPE_VERTTRAN;

// Gives the address of the global rather than the table, so that callers can fill or clear it. The
// result is null for a type without a table; the pointer behind a valid result is null until that
// table is loaded.
qo_vector **Table(int32_t type) {
  switch (type) {
    case QO_TYPE_GEOGCS:
      return &qo_factory_xtlist_gcs_cache_vec;
    case QO_TYPE_PROJCS:
      return &qo_factory_xtlist_pcs_cache_vec;
    case QO_TYPE_VERTCS:
      return &qo_factory_xtlist_vcs_cache_vec;
    case kGeogtran:
      return &qo_factory_xtlist_gtf_cache_vec;
    case kVerttran:
      return &qo_factory_xtlist_vtf_cache_vec;
    default:
      return nullptr;
  }
}

bool IsXtf(int32_t type) {
  return type == kGeogtran || type == kVerttran;
}
bool IsXcs(int32_t type) {
  return type == QO_TYPE_GEOGCS || type == QO_TYPE_PROJCS || type == QO_TYPE_VERTCS;
}

// Stands in as the area of use wherever none is recorded.
qo_gcs_extent World() {
  return {-180.0, -90.0, 180.0, 90.0, 0.0, kRadPerDeg};
}

std::unique_ptr<qo_factory_record> NewRecord() {
  return std::make_unique<qo_factory_record>();
}

// Searches without the deprecation check, so a dead record still counts as present. On success the
// record is left in rec for the caller to read.
bool HasRecord(int32_t type, int32_t code, qo_factory_record *rec) {
  return qo_factory_xtlist_cache_get_data_rec(type, code, rec, 0) == 1;
}

// Ensemble role of a system's datum: the datum itself when it is an ensemble, the ensemble it
// belongs to when it is a member.
void EnsembleOf(int32_t gcs, uint32_t bucket_bit, uint32_t member_bit, int32_t *dat,
                uint32_t *modes, qo_factory_record *scratch) {
  if (!HasRecord(QO_TYPE_GEOGCS, gcs, scratch)) return;
  const int32_t datum = scratch->data.geogcs.datum;
  if (datum <= 0) return;
  // The ensemble itself is tested first and returns, so one end never gets both the bucket and the
  // member bit. When neither applies, the datum code keeps the 0 from the row's reset.
  if (qo_factory_datum_is_ensemble_bucket(datum)) {
    *dat = datum;
    *modes |= bucket_bit;
    return;
  }
  // The answer is the code of the ensemble that the datum belongs to, not a yes or no, and it is
  // stored as such.
  const int32_t ensemble = qo_factory_datum_is_ensemble_member(datum);
  if (ensemble > 0) {
    *dat = ensemble;
    *modes |= member_bit;
  }
}

// The vertical end of a vertical transformation: a vertical system, and one on a vertical datum.
void VerticalEnd(int32_t end_type, int32_t code, uint32_t vcs_bit, uint32_t gravity_bit,
                 uint32_t *modes, qo_factory_record *scratch) {
  // A geographic end gets neither bit. A vertical system gets the first, and the gravity bit only
  // if its datum code is found among the vertical datums.
  if (end_type == QO_TYPE_GEOGCS || !HasRecord(QO_TYPE_VERTCS, code, scratch)) return;
  *modes |= vcs_bit;
  const int32_t datum = scratch->data.vertcs.datum;
  if (datum > 0 && HasRecord(QO_TYPE_VDATUM, datum, scratch)) *modes |= gravity_bit;
}

uint32_t CommonModes(const qo_factory_record &rec, int32_t temp_id) {
  uint32_t modes = 0;
  // The test for a positive id keeps records from being marked custom when the database reports no
  // valid temporary id.
  if (temp_id > 0 && rec.dbid == temp_id) modes |= QO_XTLIST_MODE_CUSTOM;
  if (rec.status & QO_STATUS_DISCONTINUED) modes |= QO_XTLIST_MODE_DEPRECATED;
  return modes;
}

uint32_t MethodModes(const qo_method_vector *m, const char *dataset) {
  uint32_t modes = 0;
  // A method without a usable function has nothing to object to, so it counts as usable; otherwise
  // the function judges the record's dataset name.
  if (!m->usable || m->usable(dataset) != 0) modes |= QO_XTLIST_MODE_USABLE;
  if (m->flags & QO_METHOD_NEEDS_FILE) modes |= QO_XTLIST_MODE_GRID;
  if (m->flags & QO_METHOD_RTN_TIME_BASED) modes |= QO_XTLIST_MODE_TIME_INTER;
  return modes;
}

// Fills a transformation row from its data record; false when the method is unknown.
bool FillXtf(int32_t type, const qo_factory_record &rec, int32_t temp_id, qo_xtlist_xtf_cache *row,
             qo_factory_record *scratch) {
  *row = qo_xtlist_xtf_cache{};
  if (type == kGeogtran) {
    const qo_db_data_geogtran &g = rec.data.geogtran;
    const qo_method_vector *m = qo_methlist_from_code(g.method);
    // The caller leaves a transformation with an unknown method out of the table, so a table can
    // hold fewer rows than the database has records.
    if (!m) return false;
    row->xtf_code = g.code;
    row->cs1_code = g.geogcs1;
    row->cs2_code = g.geogcs2;
    row->mth_code = g.method;
    row->modes = CommonModes(rec, temp_id) | MethodModes(m, g.dataset);
    // For geographic transformations the two time bits exclude each other: a time-based method
    // gets only the inter bit, even if it also has flag 0x4. The vertical branch below makes no
    // such exclusion.
    if ((m->flags & 0x4) && !(m->flags & QO_METHOD_RTN_TIME_BASED)) {
      row->modes |= QO_XTLIST_MODE_TIME_INTRA;
    }
    if (m->flags & QO_METHOD_HEIGHT_AWARE) row->modes |= QO_XTLIST_MODE_HEIGHTS;
    // The lookups overwrite scratch, which must therefore be a different record from rec: g refers
    // into rec and is still read for the second end.
    EnsembleOf(g.geogcs1, QO_XTLIST_MODE_CS1_BUCKET, QO_XTLIST_MODE_CS1_MEMBER, &row->dat1_code,
               &row->modes, scratch);
    EnsembleOf(g.geogcs2, QO_XTLIST_MODE_CS2_BUCKET, QO_XTLIST_MODE_CS2_MEMBER, &row->dat2_code,
               &row->modes, scratch);
  } else {
    const qo_db_data_verttran &v = rec.data.verttran;
    const qo_method_vector *m = qo_vtmethlist_from_code(v.vtmethod);
    if (!m) return false;
    row->xtf_code = v.code;
    row->cs1_code = v.code1;
    row->cs2_code = v.code2;
    row->crs_code = v.geogcs;
    row->mth_code = v.vtmethod;
    row->modes = CommonModes(rec, temp_id) | MethodModes(m, v.dataset);
    if (m->flags & 0x4) row->modes |= QO_XTLIST_MODE_TIME_INTRA;
    if (m->flags & QO_METHOD_NEEDS_COORDS) row->modes |= QO_XTLIST_MODE_NEEDS_COORDS;
    VerticalEnd(v.type1, v.code1, QO_XTLIST_MODE_CS1_VCS, QO_XTLIST_MODE_CS1_GRAVITY, &row->modes,
                scratch);
    VerticalEnd(v.type2, v.code2, QO_XTLIST_MODE_CS2_VCS, QO_XTLIST_MODE_CS2_GRAVITY, &row->modes,
                scratch);
  }
  // The lookup fills the extent and accuracy even when it fails, with the world and 999, so the
  // metadata bit is the only way to tell real values from these defaults.
  if (qo_factory_xtlist_cache_metadata_lookup(type, row->xtf_code, &row->extent, &row->accuracy)) {
    row->modes |= QO_XTLIST_MODE_METADATA;
  }
  return true;
}

void FillXcs(int32_t type, const qo_factory_record &rec, int32_t temp_id,
             qo_xtlist_xcs_cache *row) {
  *row = qo_xtlist_xcs_cache{};
  // The code is read through the shared data.code field, so the same line serves geographic,
  // projected and vertical systems.
  row->code = rec.data.code;
  row->modes = CommonModes(rec, temp_id);
  if (qo_factory_xtlist_cache_metadata_lookup(type, row->code, &row->extent, nullptr)) {
    row->modes |= QO_XTLIST_MODE_METADATA;
  }
}

// Looks up a row through a key in which only the code is set, which is enough because the
// comparison functions read nothing else. Row and compare must fit the type's table, which the two
// public find functions ensure by checking the type first.
template <typename Row>
Row *FindRow(int32_t type, int32_t code, int (*compare)(const void *, const void *)) {
  qo_vector **t = Table(type);
  if (!t || !*t) return nullptr;
  Row key{};
  std::memcpy(&key, &code, sizeof(code));  // the code leads both row kinds
  return static_cast<Row *>(qo_vector_find_ptr(*t, &key, 1, compare));
}

// The loop names only types that Table knows, so its result needs no null check here.
void DestroyTables() {
  for (int32_t type : {kGeogtran, kVerttran, QO_TYPE_GEOGCS, QO_TYPE_PROJCS, QO_TYPE_VERTCS}) {
    qo_vector **t = Table(type);
    *t = qo_vector_destroy(*t);
  }
}

}  // namespace

extern "C" {

int cache_xtf_sort_compare(const void *a, const void *b) {
  const int32_t x = static_cast<const qo_xtlist_xtf_cache *>(a)->xtf_code;
  const int32_t y = static_cast<const qo_xtlist_xtf_cache *>(b)->xtf_code;
  // Comparing avoids the overflow that subtracting could cause: -2147483648 minus 1 does not fit
  // in 32 bits. Only the sign of the result carries meaning.
  return x < y ? -1 : (x > y ? 1 : 0);
}

int cache_xcs_sort_compare(const void *a, const void *b) {
  const int32_t x = static_cast<const qo_xtlist_xcs_cache *>(a)->code;
  const int32_t y = static_cast<const qo_xtlist_xcs_cache *>(b)->code;
  return x < y ? -1 : (x > y ? 1 : 0);
}

/* ---- Lock ---- */

void qo_factory_xtlist_cache_lock_create(void) {
  // A repeated call keeps the existing mutex, which another thread may be holding.
  if (!qo_factory_xtlist_mutex) qo_factory_xtlist_mutex = qo_mutex_create();
}

void qo_factory_xtlist_cache_lock_delete(void) {
  if (qo_factory_xtlist_mutex) qo_mutex_delete(qo_factory_xtlist_mutex);
  // The null pointer turns enter and leave back into calls that do nothing, and lets a later
  // create make a new mutex.
  qo_factory_xtlist_mutex = nullptr;
}

void qo_factory_xtlist_cache_lock_enter(void) {
  if (qo_factory_xtlist_mutex) qo_mutex_enter(qo_factory_xtlist_mutex);
}

void qo_factory_xtlist_cache_lock_leave(void) {
  if (qo_factory_xtlist_mutex) qo_mutex_leave(qo_factory_xtlist_mutex);
}

/* ---- Lookups ---- */

int32_t qo_factory_xtlist_cache_get_data_rec(int32_t type, int32_t code, qo_factory_record *out,
                                             int32_t check) {
  if (!out) return 0;
  if (qo_database_search_internal(0, nullptr, type, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE, out,
                                  QO_DB_SEARCH_FLAG_TEMP) != 0) {
    return 0;
  }
  if (check) {
    // The second search needs its own record, because out already holds the data that the caller
    // asked for. Without a deprecation record, the status found in the data record stands.
    auto dep = NewRecord();
    if (qo_database_search(0, nullptr, type, QO_DB_REC_DEPRECATED, &code, QO_DB_SEARCH_CODE,
                           dep.get()) == 0) {
      qo_db_rec_deprecated d;
      std::memcpy(&d, dep.get(), sizeof(d));
      out->status = d.status;
      // The result is 0 although out has been filled by now, so callers must go by the return
      // value and not by the contents.
      if (out->status & QO_STATUS_DEAD) return 0;
    }
  }
  return 1;
}

int32_t qo_factory_xtlist_cache_metadata_lookup(int32_t type, int32_t code, qo_gcs_extent *out,
                                                double *accuracy) {
  // The defaults are set first, so that each way of failing below still leaves the world and 999
  // for the outputs.
  qo_gcs_extent extent = World();
  double acc = QO_XTLIST_ACCURACY_UNKNOWN;
  int32_t found = 0;
  // Refuses a type with a bit outside the mask: 0x100 masked gives 0, which differs from 0x100.
  // Type 0 would pass that comparison, hence its own test.
  if ((type & kMetadataTypes) == type && type != 0 && code > 0) {
    auto rec = NewRecord();
    if (qo_database_search(0, nullptr, type, QO_DB_REC_AREACODE, &code, QO_DB_SEARCH_CODE,
                           rec.get()) == 0) {
      qo_db_rec_areacode ac;
      // The lookup takes two steps: the code leads to an area code and an accuracy, and the area
      // code leads to the extent. This copy is needed because the second search writes into the
      // same buffer while its key and the accuracy still come from the first record.
      std::memcpy(&ac, rec.get(), sizeof(ac));
      if (qo_database_search(0, nullptr, QO_TYPE_EXTENT, QO_DB_REC_DATA, &ac.area_code,
                             QO_DB_SEARCH_CODE, rec.get()) == 0) {
        qo_db_data_extent e;
        std::memcpy(&e, rec.get(), sizeof(e));
        extent = {e.left, e.south, e.right, e.north, 0.0, kRadPerDeg};
        // The accuracy is taken only together with an extent, so a record whose area is not found
        // reports 999 and not its own accuracy.
        acc = ac.accuracy;
        found = 1;
      }
    }
  }
  if (out) *out = extent;
  if (accuracy) *accuracy = acc;
  return found;
}

int32_t qo_factory_xtlist_cache_extent_lookup(int32_t type, int32_t code, qo_gcs_extent *out) {
  qo_gcs_extent scratch;
  // A caller that only wants to know whether the area is recorded may pass null.
  if (!out) out = &scratch;
  if (IsXcs(type)) {
    if (const qo_xtlist_xcs_cache *r = qo_factory_xtlist_cache_xcs_find(type, code)) {
      *out = r->extent;
      // A cached row settles the answer, even when its extent is only the default world; the
      // metadata bit then makes the result 0. The databases are searched only when there is no
      // such row or no loaded table.
      return (r->modes & QO_XTLIST_MODE_METADATA) ? 1 : 0;
    }
  } else if (IsXtf(type)) {
    if (const qo_xtlist_xtf_cache *r = qo_factory_xtlist_cache_xtf_find(type, code)) {
      *out = r->extent;
      return (r->modes & QO_XTLIST_MODE_METADATA) ? 1 : 0;
    }
  }
  return qo_factory_xtlist_cache_metadata_lookup(type, code, out, nullptr);
}

qo_xtlist_xtf_cache *qo_factory_xtlist_cache_xtf_find(int32_t type, int32_t code) {
  // The check keeps the row type and the table in step; a system type let through here would have
  // its smaller rows read as transformations.
  if (!IsXtf(type)) return nullptr;
  return FindRow<qo_xtlist_xtf_cache>(type, code, cache_xtf_sort_compare);
}

qo_xtlist_xcs_cache *qo_factory_xtlist_cache_xcs_find(int32_t type, int32_t code) {
  if (!IsXcs(type)) return nullptr;
  return FindRow<qo_xtlist_xcs_cache>(type, code, cache_xcs_sort_compare);
}

qo_xtlist_xtf_cache *qo_factory_xtlist_cache_xtf_list(int32_t type) {
  // The type test has to come first, because Table returns null for other types and is
  // dereferenced right after.
  if (!IsXtf(type) || !*Table(type)) return nullptr;
  return static_cast<qo_xtlist_xtf_cache *>(qo_vector_array(*Table(type)));
}

qo_xtlist_xcs_cache *qo_factory_xtlist_cache_xcs_list(int32_t type) {
  if (!IsXcs(type) || !*Table(type)) return nullptr;
  return static_cast<qo_xtlist_xcs_cache *>(qo_vector_array(*Table(type)));
}

int32_t qo_factory_xtlist_cache_xtf_size(int32_t type) {
  return IsXtf(type) && *Table(type) ? qo_vector_length(*Table(type)) : 0;
}

int32_t qo_factory_xtlist_cache_xcs_size(int32_t type) {
  return IsXcs(type) && *Table(type) ? qo_vector_length(*Table(type)) : 0;
}

/* ---- Building ---- */

qo_vector *qo_factory_xtlist_cache_load_by_type(int32_t type) {
  const bool xtf = IsXtf(type);
  if (!xtf && !IsXcs(type)) return nullptr;
  const int32_t elemsize = xtf ? sizeof(qo_xtlist_xtf_cache) : sizeof(qo_xtlist_xcs_cache);
  int32_t room = qo_database_count(0, nullptr, type, QO_DB_REC_DATA);
  // The count only sets the starting room, so a negative result is treated as 0 and the walk goes
  // on.
  if (room < 0) room = 0;
  qo_vector *table = qo_vector_create(elemsize, room, 50);
  if (!table) return nullptr;
  const int32_t temp_id = qo_database_get_temp_id();
  const qo_coderange_tbl *ranges = qo_factory_coderanges_tbl(type);
  const int32_t nranges = qo_factory_coderanges_cnt_internal(ranges);
  auto rec = NewRecord();
  // Kept apart from rec, which FillXtf is still reading while it looks up the end systems.
  auto scratch = NewRecord();
  for (int32_t i = 0; i < nranges; i++) {
    qo_coderange buf;
    const qo_coderange *range = qo_factory_coderanges_entry_by_index_internal(ranges, &buf, i);
    // A missing or reversed range is passed over without ending the walk.
    if (!range || range->low > range->high) continue;
    // A negative index in the table means that no range is the internal one.
    const bool internal = ranges->internal >= 0 && i == ranges->internal;
    // The counter is 64 bits wide because a range may end at 2147483647, where a 32-bit counter
    // would overflow instead of passing the end of the loop.
    for (int64_t code = range->low; code <= range->high; code++) {
      if (!qo_factory_xtlist_cache_get_data_rec(type, static_cast<int32_t>(code), rec.get(), 1)) {
        if (internal) break;  // codes given out in order: the first gap ends them
        // In the other ranges codes may be missing anywhere, so a gap skips just that code.
        continue;
      }
      if (xtf) {
        qo_xtlist_xtf_cache row;
        if (FillXtf(type, *rec, temp_id, &row, scratch.get())) qo_vector_add(table, &row);
      } else {
        qo_xtlist_xcs_cache row;
        FillXcs(type, *rec, temp_id, &row);
        qo_vector_add(table, &row);
      }
    }
  }
  // The lookups by code depend on this order, and the walk alone does not ensure it, since it
  // follows the order of the ranges in their table.
  qo_vector_sort(table, xtf ? cache_xtf_sort_compare : cache_xcs_sort_compare);
  return table;
}

void qo_factory_xtlist_cache_load(int32_t xtf_types, int32_t xcs_types, const char *directory) {
  // Read before the temporary database is emptied or created below, so it tells the state on
  // entry.
  const int32_t temp_id = qo_database_get_temp_id();
  const char *dir = directory ? directory : "";
  // Null and an empty string both mean no directory. Going from one directory to another, or from
  // one to none, counts as a change and discards everything loaded for the old one.
  if (std::strcmp(dir, qo_factory_xtlist_directory) != 0) {
    Copy(qo_factory_xtlist_directory, dir);
    // The temporary database is emptied together with the tables; otherwise the old directory's
    // custom transformations would be read back into the new ones.
    qo_factory_dbtemp_empty();
    qo_factory_xtlist_cache_unload();
  } else if (qo_factory_xtlist_directory[0] &&
             qo_path_dir_time(qo_factory_xtlist_directory) > qo_factory_xtlist_dir_time) {
    // The same directory with a later time than the one stored may hold changed files, so they are
    // read afresh. With no directory set this case is not reached.
    qo_factory_dbtemp_empty();
    qo_factory_xtlist_cache_unload();
  }
  if (temp_id == 0 && qo_factory_xtlist_directory[0]) qo_factory_dbtemp_create();
  // The directory's custom transformation files go into the temporary database first.
  if ((xtf_types & kGeogtran) && !qo_factory_xtlist_gtf_cache_vec) {
    qo_factory_load_gtf_files(qo_factory_xtlist_directory);
    // A table that could not be created stays null, so the next load that asks for this type tries
    // again.
    qo_factory_xtlist_gtf_cache_vec = qo_factory_xtlist_cache_load_by_type(kGeogtran);
  }
  if ((xtf_types & kVerttran) && !qo_factory_xtlist_vtf_cache_vec) {
    qo_factory_load_vtf_files(qo_factory_xtlist_directory);
    qo_factory_xtlist_vtf_cache_vec = qo_factory_xtlist_cache_load_by_type(kVerttran);
  }
  for (int32_t type : {QO_TYPE_GEOGCS, QO_TYPE_VERTCS, QO_TYPE_PROJCS}) {
    qo_vector **t = Table(type);
    // Only the types asked for that are still absent are built, so repeated loads with an
    // unchanged directory keep their rows and the pointers into them.
    if ((xcs_types & type) && !*t) *t = qo_factory_xtlist_cache_load_by_type(type);
  }
  // Stored last, after the files have been read, as the time that the next load compares against.
  qo_factory_xtlist_dir_time = qo_path_dir_time(qo_factory_xtlist_directory);
  qo_factory_xtlist_cache_save();
}

/* ---- Life cycle ---- */

void qo_factory_xtlist_cache_unload(void) {
  // With the time at 0, the next load of the same directory finds it newer, provided its time is
  // above 0, and empties the temporary database before reading the files again. This function
  // takes no lock itself, so its callers must hold it.
  qo_factory_xtlist_dir_time = 0;
  DestroyTables();
}

void qo_factory_xtlist_cache_invalidate(void) {
  // The lock spans both steps, so another thread that takes it never finds tables whose custom
  // rows are already gone from the temporary database. The stored directory name is kept.
  qo_xtlist::CacheLock lock;
  qo_factory_dbtemp_empty();
  qo_factory_xtlist_cache_unload();
}

// Unlike the invalidation, this leaves the contents of the temporary database alone.
void qo_factory_xtlist_cache_uninit(void) {
  qo_xtlist::CacheLock lock;
  qo_factory_xtlist_cache_unload();
}

}  // extern "C"

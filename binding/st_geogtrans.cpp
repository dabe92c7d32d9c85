/* The per-process caches of reprojection: c_geogTrans keeps the geographic transformations chosen
 * for srid pairs or named by code, with their direction, and c_GeogcsToGeogcs the point plan of
 * each srid pair. Both follow the shared expiry policy of the reference caches (st_catalog.h). */
#include "binding/pg.h"

#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "binding/st_transform.h"
#include "coord/core/model/qo_geogtran.h"

namespace {

// Slots 0 to count - 1 are live. The cache owns the transformation object of each live slot until
// initGeogTransCache retires it.
struct GeogTransCache {
  int32_t count;
  int32_t start;
  GeogTransEntry entries[QRV_CACHE_CAPACITY];
};

// Parallel arrays: index i in all four describes one entry. Plans are held by value, so emptying
// has no object to release.
struct GeogcsCache {
  int32_t count;
  int32_t start;
  int32_t srid1[QRV_CACHE_CAPACITY];
  int32_t srid2[QRV_CACHE_CAPACITY];
  int32_t transformation_code[QRV_CACHE_CAPACITY];
  GeogcsPlan plan[QRV_CACHE_CAPACITY];
};

GeogTransCache c_geogTrans;
GeogcsCache c_GeogcsToGeogcs;

// Expiry is checked before the scan, so a returned index refers to the cache as it stands
// afterwards. The pair is ordered: an entry stored for 4326 to 3857 is not found when asked for
// 3857 to 4326. Without by_id the id is ignored and the earliest added entry of the pair wins.
int S_FindGeogTrans(bool by_id, int32_t id, int32_t srid1, int32_t srid2) {
  if (QrvCacheMustEmpty(c_geogTrans.count, c_geogTrans.start)) initGeogTransCache();
  for (int i = 0; i < c_geogTrans.count; ++i) {
    const GeogTransEntry &e = c_geogTrans.entries[i];
    if (e.srid1 == srid1 && e.srid2 == srid2 && (!by_id || e.id == id)) return i;
  }
  return -1;
}

}  // namespace

extern "C" {

void initGeogTransCache(void) {
  for (int i = 0; i < c_geogTrans.count; ++i) {
    GeogTransEntry &e = c_geogTrans.entries[i];
    // A statement may still hold the object it borrowed: it goes at the end of the transaction.
    QrvRetireObject(e.transformation);
    e = GeogTransEntry{-1, -1, -1, nullptr, QRV_DIRECTION_FORWARD};
  }
  c_geogTrans.count = 0;
  c_geogTrans.start = QrvCacheClock();
}

// The copy is shallow: the caller borrows the transformation and must not free it. A bad index
// leaves *entry unchanged.
void copyFromGeogTransCache(int index, GeogTransEntry *entry) {
  if (entry == nullptr || index < 0 || index >= c_geogTrans.count) return;
  *entry = c_geogTrans.entries[index];
}

// A null entry makes this a plain presence test, since the copy is skipped and 1 is still
// returned.
int checkGeogTransCache(int32_t srid1, int32_t srid2, GeogTransEntry *entry) {
  const int i = S_FindGeogTrans(false, 0, srid1, srid2);
  if (i < 0) return 0;
  copyFromGeogTransCache(i, entry);
  return 1;
}

int checkGeogTransIDCache(int32_t id, int32_t srid1, int32_t srid2, GeogTransEntry *entry) {
  const int i = S_FindGeogTrans(true, id, srid1, srid2);
  if (i < 0) return 0;
  copyFromGeogTransCache(i, entry);
  return 1;
}

// Takes over entry->transformation, so the caller must not release it afterwards. A full cache is
// emptied whole rather than evicting one entry.
void adoptGeogTransCache(const GeogTransEntry *entry) {
  if (entry == nullptr) return;
  if (c_geogTrans.count >= QRV_CACHE_CAPACITY) initGeogTransCache();
  c_geogTrans.entries[c_geogTrans.count] = *entry;
  c_geogTrans.count += 1;
}

// Stores a clone, so the caller keeps its own object. Cloning comes first: if it fails, the error
// is raised with the cache untouched.
void updateGeogTransCache(const GeogTransEntry *entry) {
  if (entry == nullptr) return;
  GeogTransEntry own = *entry;
  if (entry->transformation != nullptr) {
    own.transformation = QrvNoThrow([&] { return qo_geogtran_clone(entry->transformation); },
                                    static_cast<qo_struct_t *>(nullptr));
    if (own.transformation == nullptr) S_memory_error();
  }
  adoptGeogTransCache(&own);
}

void initGeogcsCache(void) {
  for (int i = 0; i < QRV_CACHE_CAPACITY; ++i) {
    c_GeogcsToGeogcs.srid1[i] = -1;
    c_GeogcsToGeogcs.srid2[i] = -1;
    c_GeogcsToGeogcs.transformation_code[i] = 0;
    c_GeogcsToGeogcs.plan[i] = GeogcsPlan{QRV_DIRECTION_NONE, 0, 0, 0, 0};
  }
  c_GeogcsToGeogcs.count = 0;
  c_GeogcsToGeogcs.start = QrvCacheClock();
}

// All three keys must match, so one srid pair can hold a separate plan for each transformation
// code.
int checkGeogcsCache(int32_t srid1, int32_t srid2, int32_t transformation_code, GeogcsPlan *plan) {
  if (QrvCacheMustEmpty(c_GeogcsToGeogcs.count, c_GeogcsToGeogcs.start)) initGeogcsCache();
  for (int i = 0; i < c_GeogcsToGeogcs.count; ++i) {
    if (c_GeogcsToGeogcs.srid1[i] != srid1 || c_GeogcsToGeogcs.srid2[i] != srid2 ||
        c_GeogcsToGeogcs.transformation_code[i] != transformation_code)
      continue;
    if (plan != nullptr) *plan = c_GeogcsToGeogcs.plan[i];
    return 1;
  }
  return 0;
}

void updateGeogcsCache(int32_t srid1, int32_t srid2, int32_t transformation_code,
                       const GeogcsPlan *plan) {
  if (plan == nullptr) return;
  if (c_GeogcsToGeogcs.count >= QRV_CACHE_CAPACITY) initGeogcsCache();
  // Read after the possible emptying above, which sets count back to 0.
  const int i = c_GeogcsToGeogcs.count;
  c_GeogcsToGeogcs.srid1[i] = srid1;
  c_GeogcsToGeogcs.srid2[i] = srid2;
  c_GeogcsToGeogcs.transformation_code[i] = transformation_code;
  c_GeogcsToGeogcs.plan[i] = *plan;
  c_GeogcsToGeogcs.count = i + 1;
}

}  // extern "C"

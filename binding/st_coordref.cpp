/* Coordinate references by srid: c_coordRef (the shape engine's grid and coordinate system of
 * each srid, with its cell-code grid) and c_projCoord (bare coordinate systems per srid), both
 * under the shared expiry policy, and the "same coordinate system" test of two srids. The
 * catalogue rows come from st_catalog.cpp. */
#include "binding/pg.h"

extern "C" {
#include "access/xact.h"
#include "storage/proc.h"
}

#include <cstdlib>
#include <cstring>

#include "binding/st_catalog.h"
#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "binding/st_value.h"
#include "coord/core/model/qo_coordsys.h"

namespace {

// The grid of an entry is computed on first use; a top edge of 0 or less means "not yet".
constexpr double kGridNotComputed = -1.0;

struct CoordRefCache {
  int32_t count;
  int32_t start;
  int32_t srid[QRV_CACHE_CAPACITY];
  TqCoordRef *reference[QRV_CACHE_CAPACITY];
  GeoShapeInfo *grid[QRV_CACHE_CAPACITY];
};

struct ProjCoordCache {
  int32_t count;
  int32_t start;
  int32_t srid[QRV_CACHE_CAPACITY];
  qo_struct_t *coordsys[QRV_CACHE_CAPACITY];
};

CoordRefCache c_coordRef;
ProjCoordCache c_projCoord;

// Objects of emptied entries. Callers may still hold them (a statement's locals, a call site's
// record) until the statement ends, so they are released at the end of the transaction.
struct Retired {
  TqCoordRef *reference;
  GeoShapeInfo *grid;
  qo_struct_t *object; /* a coordinate system or any other engine object */
  Retired *next;
};
Retired *g_retired = nullptr;
bool g_callback_registered = false;

void S_ReleaseRetired() {
  while (g_retired != nullptr) {
    Retired *r = g_retired;
    g_retired = r->next;
    if (r->reference != nullptr) TqCoordRefFree(r->reference);
    std::free(r->grid);
    if (r->object != nullptr) qo_object_del(r->object);
    std::free(r);
  }
}

void S_AtTransactionEnd(XactEvent event, void *) {
  switch (event) {
    case XACT_EVENT_COMMIT:
    case XACT_EVENT_ABORT:
    case XACT_EVENT_PARALLEL_COMMIT:
    case XACT_EVENT_PARALLEL_ABORT:
    case XACT_EVENT_PREPARE:
      S_ReleaseRetired();
      break;
    default:
      break;
  }
}

// Keeps an object until the end of the transaction; outside one, or when no room can be had
// for the note, it is released at once.
void S_Retire(TqCoordRef *reference, GeoShapeInfo *grid, qo_struct_t *object) {
  if (reference == nullptr && grid == nullptr && object == nullptr) return;
  Retired *r =
      IsTransactionState() ? static_cast<Retired *>(std::malloc(sizeof(Retired))) : nullptr;
  if (r == nullptr) {
    if (reference != nullptr) TqCoordRefFree(reference);
    std::free(grid);
    if (object != nullptr) qo_object_del(object);
    return;
  }
  *r = Retired{reference, grid, object, g_retired};
  g_retired = r;
}

void S_EnsureCallback() {
  if (g_callback_registered) return;
  RegisterXactCallback(S_AtTransactionEnd, nullptr);
  g_callback_registered = true;
}

// The entry of c_coordRef found last: a call site asks for the same srid row after row. Entries
// are only appended after a miss, so no srid has two and the entry found is the one a search
// finds.
int g_last_found = 0;

int S_FindCoordRef(int32_t srid) {
  if (g_last_found < c_coordRef.count && c_coordRef.srid[g_last_found] == srid) return g_last_found;
  for (int i = 0; i < c_coordRef.count; ++i) {
    if (c_coordRef.srid[i] == srid) {
      g_last_found = i;
      return i;
    }
  }
  return -1;
}

// The lifetime expiry of a cache (QrvCacheMustEmpty), with the clock read once per local
// transaction: within one the cache is not read as expired again, as a call site's kept reference
// is not (the expiry applies at least once a transaction). A cache that holds nothing must be
// emptied on every lookup, as before; outside a transaction the clock is read every time.
bool S_MustEmpty(int32_t count, int32_t start, LocalTransactionId *clock_read_in) {
  if (count <= 0) return true;
  const LocalTransactionId now = MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId;
  if (now != InvalidLocalTransactionId && now == *clock_read_in) return false;
  *clock_read_in = now;
  return QrvCacheMustEmpty(count, start) != 0;
}

LocalTransactionId g_coordref_clock_read_in = InvalidLocalTransactionId;
LocalTransactionId g_projcoord_clock_read_in = InvalidLocalTransactionId;

}  // namespace

extern "C" {

uint32_t QrvCoordRefEmptyings = 0;

void QrvRetireObject(qo_struct_t *object) {
  S_EnsureCallback();
  S_Retire(nullptr, nullptr, object);
}

void initCoordRefCache(void) {
  for (int i = 0; i < QRV_CACHE_CAPACITY; ++i) {
    S_Retire(c_coordRef.reference[i], c_coordRef.grid[i], nullptr);
    c_coordRef.reference[i] = nullptr;
    c_coordRef.grid[i] = nullptr;
    c_coordRef.srid[i] = -1;
  }
  c_coordRef.count = 0;
  c_coordRef.start = QrvCacheClock();
  ++QrvCoordRefEmptyings;
}

int checkCoordRefCache(int32_t srid, TqCoordRef **out) {
  if (S_MustEmpty(c_coordRef.count, c_coordRef.start, &g_coordref_clock_read_in))
    initCoordRefCache();
  const int i = S_FindCoordRef(srid);
  if (i < 0) return 0;
  if (out != nullptr) *out = c_coordRef.reference[i];
  return 1;
}

void updateCoordRefCache(int32_t srid, TqCoordRef *reference) {
  S_EnsureCallback();
  if (c_coordRef.count >= QRV_CACHE_CAPACITY) initCoordRefCache();
  GeoShapeInfo *grid = static_cast<GeoShapeInfo *>(std::calloc(1, sizeof(GeoShapeInfo)));
  if (grid == nullptr) {
    TqCoordRefFree(reference);
    S_memory_error();
  }
  grid->top_edge = kGridNotComputed;
  const int i = c_coordRef.count;
  c_coordRef.srid[i] = srid;
  c_coordRef.reference[i] = reference;
  c_coordRef.grid[i] = grid;
  c_coordRef.count = i + 1;
}

void initProjCoordCache(void) {
  for (int i = 0; i < QRV_CACHE_CAPACITY; ++i) {
    S_Retire(nullptr, nullptr, c_projCoord.coordsys[i]);
    c_projCoord.coordsys[i] = nullptr;
    c_projCoord.srid[i] = -1;
  }
  c_projCoord.count = 0;
  c_projCoord.start = QrvCacheClock();
}

int checkProjCoordCache(int32_t srid, qo_struct_t **out) {
  if (S_MustEmpty(c_projCoord.count, c_projCoord.start, &g_projcoord_clock_read_in))
    initProjCoordCache();
  for (int i = 0; i < c_projCoord.count; ++i) {
    if (c_projCoord.srid[i] != srid) continue;
    if (out != nullptr) *out = c_projCoord.coordsys[i];
    return 1;
  }
  return 0;
}

void updateProjCoordCache(int32_t srid, const qo_struct_t *coordsys) {
  S_EnsureCallback();
  if (c_projCoord.count >= QRV_CACHE_CAPACITY) initProjCoordCache();
  qo_struct_t *copy = coordsys != nullptr ? QrvNoThrow([&] { return qo_coordsys_clone(coordsys); },
                                                       static_cast<qo_struct_t *>(nullptr))
                                          : nullptr;
  if (coordsys != nullptr && copy == nullptr) S_memory_error();
  const int i = c_projCoord.count;
  c_projCoord.srid[i] = srid;
  c_projCoord.coordsys[i] = copy;
  c_projCoord.count = i + 1;
}

int Get_Coordref(int32_t srid, TqCoordRef **out) {
  if (checkCoordRefCache(srid, out)) return 0;
  SpatialRefRow *row = static_cast<SpatialRefRow *>(palloc0(sizeof(SpatialRefRow)));
  Get_Spatial_Ref(srid, row);
  TqCoordRef *reference = nullptr;
  int status = TqCoordRefCreate(&reference);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error creating coordinate references object [%d]: ", status);
  status = QrvMakeSpatialRef(row->definition, reference, row->x_offset, row->y_offset, row->xyunits,
                             row->z_offset, row->z_scale, row->m_offset, row->m_scale);
  pfree(row);
  if (status != 0) {
    TqCoordRefFree(reference);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making spatial references [%d]: ", status);
  }
  // The cache takes the reference over: a hit and a miss hand out the same object.
  updateCoordRefCache(srid, reference);
  if (out != nullptr) *out = reference;
  return 0;
}

TqCoordRef *Get_CoordrefKeep(CoordRefKept *kept, int32_t srid, uint32_t transaction) {
  kept->reference = nullptr;
  TqCoordRef *reference = nullptr;
  Get_Coordref(srid, &reference);
  // Counted after the lookup, which may have emptied a full cache before entering the srid.
  if (transaction != 0) /* a local transaction */
    *kept = CoordRefKept{reference, srid, QrvCoordRefEmptyings, transaction};
  return reference;
}

int Get_GeoShapeInfo(int32_t srid, TqCoordRef **reference, GeoShapeInfo **info) {
  if (reference != nullptr) *reference = nullptr;
  if (info != nullptr) *info = nullptr;
  TqCoordRef *ref = nullptr;
  Get_Coordref(srid, &ref);
  const int i = S_FindCoordRef(srid);
  if (i < 0) S_memory_error();
  GeoShapeInfo *grid = c_coordRef.grid[i];
  if (!(grid->top_edge > 0)) {
    const int status =
        QrvNoThrow([&] { return TqCoordRefCalcGeoShapeInfo(ref, grid); }, TQ_ERR_NO_MEMORY);
    if (status != 0) {
      std::memset(grid, 0, sizeof *grid);
      grid->top_edge = kGridNotComputed;
      if (status == TQ_ERR_NO_MEMORY) S_memory_error();
      QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error calculating GeoShape info [%d]:", status);
    }
  }
  if (reference != nullptr) *reference = ref;
  if (info != nullptr) *info = grid;
  return 0;
}

int isSameCoordref(int32_t srid1, int32_t srid2) {
  const int32_t cs_id1 = QrvSpatialRefCsId(srid1);
  if (cs_id1 == QrvSpatialRefCsId(srid2)) return 0;
  TqCoordRef *a = nullptr;
  TqCoordRef *b = nullptr;
  Get_Coordref(srid1, &a);
  Get_Coordref(srid2, &b);
  return qo_coordsys_eq(a->coordsys, b->coordsys) ? 0 : TQ_ERR_INCOMPATIBLE_COORDREF;
}

}  // extern "C"

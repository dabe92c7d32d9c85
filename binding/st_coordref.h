/* Coordinate references by srid: the shape engine's grid and coordinate system of a spatial
 * reference, built once per srid and kept per process (c_coordRef), the bare coordinate systems
 * per srid (c_projCoord), the cell-code grid of an srid and the "same coordinate system" test.
 * Everything handed out belongs to the caches: callers read it and never release or change it.
 * Includes no server header. */
#ifndef STGEOM_BINDING_ST_COORDREF_H
#define STGEOM_BINDING_ST_COORDREF_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "shape/model/tq_shape.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0 and the srid's reference (cached, or built from its catalogue row and entered); every
 * failure is raised. The reference stays valid until the end of the current transaction even
 * when the cache is emptied meanwhile. */
int Get_Coordref(int32_t srid, TqCoordRef **out);
/* A reference a call site keeps for its srid between calls: handed out again while the cache
 * has not been emptied since and the transaction is the same, else looked up afresh. All zero
 * keeps nothing. */
typedef struct CoordRefKept {
  TqCoordRef *reference;
  int32_t srid;
  uint32_t generation;  /* emptyings of c_coordRef when it was looked up */
  uint32_t transaction; /* the local transaction it was looked up in */
} CoordRefKept;

/* Emptyings of c_coordRef so far: a reference kept under an older count may have been retired. */
extern uint32_t QrvCoordRefEmptyings;

/* The srid's reference (as Get_Coordref gives it) looked up and kept for the local transaction
 * (0 for none, which keeps nothing); failures are raised, kept then keeps nothing. The lookup
 * applies the lifetime expiry, so that happens at least once a transaction. */
TqCoordRef *Get_CoordrefKeep(CoordRefKept *kept, int32_t srid, uint32_t transaction);

/* The reference kept for the srid while it still holds (same srid and local transaction, no
 * emptying of the cache since), else NULL. */
static inline TqCoordRef *Get_CoordrefKeptHit(const CoordRefKept *kept, int32_t srid,
                                              uint32_t transaction) {
  if (kept->reference != NULL && kept->srid == srid &&
      kept->generation == QrvCoordRefEmptyings && kept->transaction == transaction &&
      transaction != 0)
    return kept->reference;
  return NULL;
}

/* The same through the reference kept, when it still holds. */
static inline TqCoordRef *Get_CoordrefKept(CoordRefKept *kept, int32_t srid,
                                           uint32_t transaction) {
  TqCoordRef *hit = Get_CoordrefKeptHit(kept, srid, transaction);
  return hit != NULL ? hit : Get_CoordrefKeep(kept, srid, transaction);
}

/* 1 and the entry's reference on a hit, else 0 (applies the expiry first). */
int checkCoordRefCache(int32_t srid, TqCoordRef **out);
/* Enters the reference for the srid; the cache takes it over (emptying a full cache first). */
void updateCoordRefCache(int32_t srid, TqCoordRef *reference);
/* Empties c_coordRef (and counts one more emptying, which ends every kept reference). */
void initCoordRefCache(void);

/* 1 and the entry's coordinate system on a hit, else 0 (applies the expiry first). */
int checkProjCoordCache(int32_t srid, qo_struct_t **out);
/* Enters a deep copy of the coordinate system for the srid (emptying a full cache first);
 * raises the memory error when it cannot be copied. */
void updateProjCoordCache(int32_t srid, const qo_struct_t *coordsys);
/* Empties c_projCoord. */
void initProjCoordCache(void);

/* Keeps an engine object that a per-process cache no longer holds until the end of the
 * transaction (callers may still use it meanwhile), then deletes it; outside a transaction it is
 * deleted at once. Null is ignored. */
void QrvRetireObject(qo_struct_t *object);

/* 0, the srid's reference and its cell-code grid, computed once per cache entry; failures are
 * raised. The grid stays valid as long as the reference does. */
int Get_GeoShapeInfo(int32_t srid, TqCoordRef **reference, GeoShapeInfo **info);
/* 0 when both srids describe the same coordinate system (equal CS_ID, or equal systems),
 * -2020 when they do not; catalogue failures are raised. */
int isSameCoordref(int32_t srid1, int32_t srid2);

#ifdef __cplusplus
}
#endif

#endif

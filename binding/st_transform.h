/* Reprojection of values between srids: the per-process caches of chosen geographic
 * transformations (c_geogTrans) and of point plans per srid pair (c_GeogcsToGeogcs), the
 * coordinate systems by srid, the choice of a transformation and the conversion of single points.
 * Objects handed out by the caches are lent: callers never release them. No server header. */
#ifndef STGEOM_BINDING_ST_TRANSFORM_H
#define STGEOM_BINDING_ST_TRANSFORM_H

#include <stdint.h>

#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_object.h"

/* Transformation selectors of ST_Transform: a code of 0 or more names the transformation. */
/* -1: change datum without a transformation when none is found. */
#define QRV_TRANSFORM_ALLOW_NONE (-1)
#define QRV_TRANSFORM_CHOOSE (-2) /* let the system choose */

/* Directions of a geographic transformation. */
#define QRV_DIRECTION_NONE (-1)
#define QRV_DIRECTION_FORWARD 0
#define QRV_DIRECTION_INVERSE 1

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of c_geogTrans, and the record callers fill to insert and receive on a hit. */
typedef struct GeogTransEntry {
  int32_t srid1;
  int32_t srid2;
  int32_t id;                  /* the code of a named transformation, -1 when chosen for the pair */
  qo_struct_t *transformation; /* the cache's own copy in an entry; lent on a hit */
  int32_t direction;           /* 0 forward, 1 inverse */
} GeogTransEntry;

/* The point plan of a srid pair, kept in c_GeogcsToGeogcs. */
typedef struct GeogcsPlan {
  int32_t direction;              /* -1 no transformation, 0 forward, 1 inverse */
  int32_t both_geographic;        /* both systems geographic */
  int32_t projected_to_projected; /* both projected, through their common geographic system */
  int32_t first_projected;
  int32_t second_projected;
} GeogcsPlan;

/* ---- c_geogTrans ---- */
/* 1 and the first entry of the srid pair (whatever its id) copied out, else 0. */
int checkGeogTransCache(int32_t srid1, int32_t srid2, GeogTransEntry *entry);
/* 1 and the first entry with the id and the srid pair (an srid 0 given as -1), else 0. */
int checkGeogTransIDCache(int32_t id, int32_t srid1, int32_t srid2, GeogTransEntry *entry);
/* Appends an entry holding a copy of the entry's transformation (emptying a full cache first);
 * the caller keeps its own object. Raises the memory error when no copy can be made. */
void updateGeogTransCache(const GeogTransEntry *entry);
/* The same taking the entry's transformation over instead of copying it; never raises. */
void adoptGeogTransCache(const GeogTransEntry *entry);
/* Empties c_geogTrans; its transformations are released at the end of the transaction. */
void initGeogTransCache(void);
/* Copies the fields of an entry out; the transformation is the cache's own object. */
void copyFromGeogTransCache(int index, GeogTransEntry *entry);

/* ---- c_GeogcsToGeogcs ----
 * A plan's direction holds only for the transformation it was made with: two transformations
 * of one pair may be written in opposite directions. Entries are therefore keyed by the srid
 * pair and the code of that transformation (0 for none). */
/* 1 and the plan of the first entry of the srid pair and transformation code, else 0. */
int checkGeogcsCache(int32_t srid1, int32_t srid2, int32_t transformation_code, GeogcsPlan *plan);
void updateGeogcsCache(int32_t srid1, int32_t srid2, int32_t transformation_code,
                       const GeogcsPlan *plan);
void initGeogcsCache(void);

/* ---- Reprojection ---- */
/* 0 and the srid's coordinate system (lent by c_projCoord; null for a grid without one);
 * failures are raised. */
int Get_ProjCoord(int32_t srid, qo_struct_t **coordsys);
/* 0 and the transformation chosen for the pair (lent by c_geogTrans) with its direction, or -1
 * when none is found (the outputs are then untouched; that answer is cached too). area may be
 * null. */
int getGeoTransFromCoordSys(const qo_struct_t *coordsys1, const qo_struct_t *coordsys2,
                            int32_t srid1, int32_t srid2, const qo_gcs_extent *area,
                            qo_struct_t **transformation, int32_t *direction);
/* Converts one (x, y) pair in place from the first system to the second; allow lets the
 * geographic systems differ without a transformation. 0, or raises. */
int ST_PointChangeCoordRef(double point[2], qo_struct_t *coordsys1, qo_struct_t *coordsys2,
                           int32_t srid1, int32_t srid2, qo_struct_t *transformation, int allow);
/* The envelope (minx, miny, maxx, maxy) of srid1 moved into srid2: the bounds of points taken
 * along its edges, widened by a hundredth of their extent for the bulge of the edges between
 * them. 1, or 0 (raising nothing) when the pair cannot be joined or a point cannot be moved;
 * a srid missing from the catalogue is raised. */
int ST_EnvelopeChangeCoordRef(int32_t srid1, int32_t srid2, const double envelope[4],
                              double moved[4]);
/* 0 and the point (x, y) of srid1 expressed in srid2 in out; raises on failure. */
int getProjectedPoint(int32_t srid1, int32_t srid2, double out[2], int allow, double x, double y);

#ifdef __cplusplus
}
#endif

#endif

/* Horizons: the region of validity of a coordinate system as parts (rectangles, closed rings or cut
 * lines, each kept or cut out, optionally copied 360 degrees west or east), their allocation, the
 * entry points that generate a system's horizon in its own units from its projection's horizon
 * set, and the extents that the sets share. */
#ifndef STGEOM_QO_HORIZON_H
#define STGEOM_QO_HORIZON_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"

/* Kinds of part. */
#define QO_HORIZON_RECT 0              /* lower-left then upper-right corner */
#define QO_HORIZON_POLY 1              /* closed ring: the last point repeats the first */
#define QO_HORIZON_LINE 2              /* a cut: two points enclosing nothing */
#define QO_HORIZON_RECT_DENSIFIED 1001 /* rectangle whose sides the clipping densifies */

/* Copies of a geographic part that consumers add, one turn of the earth away. */
#define QO_HORIZON_REPLICATE_NONE 0
#define QO_HORIZON_REPLICATE_WEST 1
#define QO_HORIZON_REPLICATE_EAST 2
#define QO_HORIZON_REPLICATE_BOTH 3

STGEOM_EXTERN_C_BEGIN

/* One part; a horizon is one block of num_parts parts, the count repeated in every part. */
struct qo_horizon {
  int32_t num_parts;
  int32_t kind;
  int32_t inclusive; /* 1: the inside is valid; 0: the inside is cut out */
  int32_t replicate; /* QO_HORIZON_REPLICATE_*, geographic horizons only */
  int32_t num_points;
  double *coords; /* num_points x,y pairs, owned; null until a builder attaches them */
};

/* ---- The record ---- */
/* n parts, each with num_parts n, everything else 0 and no points; null when memory runs out. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_allocate(int32_t n);
/* Releases every part's points and the parts; null is ignored. */
STGEOM_EXPORT void qo_horizon_del(QO_HORIZON *horizon);

/* ---- Generation (new horizons owned by the caller, or null) ---- */
/* A projected system's horizon in its linear unit, false origin included. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_generate(const qo_struct_t *projcs);
/* The geographic horizon of a geographic or projected system, in the geographic system's
 * angular unit (longitudes from its prime meridian). */
STGEOM_EXPORT QO_HORIZON *qo_horizon_gcs_generate(const qo_struct_t *cs);
/* The same as qo_horizon_gcs_generate: the entry the clipping of shapes calls. */
STGEOM_EXPORT QO_HORIZON *qo_generate_horizon(const qo_struct_t *cs);
/* The raster horizons of a projected system: in its linear unit (the member adds the false
 * origin itself), and in the angular unit. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_raster_generate(const qo_struct_t *projcs);
STGEOM_EXPORT QO_HORIZON *qo_horizon_gcs_raster_generate(const qo_struct_t *projcs);

/* The normal-cylindrical world in radians: the turn of longitude about the central meridian
 * (parm[2]) ending 2e-7 short of its antimeridian, latitudes +-pi/2; a horizon member. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_gcs_normal_cylindrical(const double *sphere, double *parm);

/* ---- Extents (projected unit, false origin included; 1 on success, 0 on failure) ---- */
/* The corners (-180, -90) and (180, 90) degrees projected with the central meridian set to 0. */
STGEOM_EXPORT int32_t qo_horizon_world_box_pcsminmax(const qo_struct_t *projcs, double *min,
                                                     double *max);
/* Eight points of the world's outline (-180..180 by -90, 0, 90 degrees) projected likewise. */
STGEOM_EXPORT int32_t qo_horizon_world_oval_pcsminmax(const qo_struct_t *projcs, double *min,
                                                      double *max);
/* The extent of the generated projected horizon; 0 with NaN outputs when there is none. */
STGEOM_EXPORT int32_t qo_horizon_default_pcsminmax(const qo_struct_t *projcs, double *min,
                                                   double *max);

STGEOM_EXTERN_C_END

#endif

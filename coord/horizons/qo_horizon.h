/* Horizons: the region of validity of a coordinate system as parts (rectangles or closed rings,
 * each kept or cut out, optionally copied 360 degrees west or east), generated for a geographic
 * or projected system from its projection's horizon members. The members themselves live with
 * each projection's horizon set. */
#ifndef STGEOM_QO_HORIZON_H
#define STGEOM_QO_HORIZON_H

#include <stdint.h>

#include "coord/core/qo_export.h"
#include "coord/core/qo_object.h"
#include "coord/core/qo_projlist.h"

#define QO_HORIZON_RECTANGLE 0
#define QO_HORIZON_RING 1
#define QO_HORIZON_REPLICATE_NONE 0
#define QO_HORIZON_REPLICATE_WEST 1
#define QO_HORIZON_REPLICATE_EAST 2
#define QO_HORIZON_REPLICATE_BOTH 3

STGEOM_EXTERN_C_BEGIN

/* One part; a horizon is an array of num_parts parts, the count held in the first. A rectangle
 * has two points (xmin, ymin, xmax, ymax); a ring is closed. */
struct qo_horizon {
  int32_t num_parts;
  int32_t kind;
  int32_t inclusive;
  int32_t replicate;
  int32_t num_points;
  double *coords;
};

/* The horizon of a geographic system (the world, in its angular unit) or of a projected system
 * (its projection's geographic horizon, in the base system's angular unit); null when the object
 * is neither kind or its projection has no horizon. Owned by the caller. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_gcs_generate(const qo_struct_t *cs);
/* The horizon of a projected system in its own unit, false origin included; null when none. */
STGEOM_EXPORT QO_HORIZON *qo_horizon_pcs_generate(const qo_struct_t *projcs);
/* Releases every part's points and the parts; null is ignored. */
STGEOM_EXPORT void qo_horizon_del(QO_HORIZON *horizon);
/* The extent of a projected system's horizon: 1 with min and max set, else 0 with NaN outputs. */
STGEOM_EXPORT int32_t qo_horizon_default_pcsminmax(const qo_struct_t *projcs, double *min,
                                                   double *max);

STGEOM_EXTERN_C_END

#endif

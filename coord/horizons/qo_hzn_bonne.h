/* The projected horizon of the Bonne projection, which the library exports besides the horizon
 * set's record. */
#ifndef STGEOM_QO_HZN_BONNE_H
#define STGEOM_QO_HZN_BONNE_H

#include "coord/core/base/qo_export.h"
#include "coord/horizons/qo_horizon.h"

STGEOM_EXTERN_C_BEGIN

/* The map's outline in metres from the natural origin: a ring of 7201 points along both sides of
 * the antimeridian; sets parm[2] (central meridian) to 0. Null when memory runs out. */
STGEOM_EXPORT QO_HORIZON *qo_hzn_bonne_horizon_pcs(const double *sphere, double *parm);

STGEOM_EXTERN_C_END

#endif

/* The projected extent that the three Lambert conformal conic horizon sets share, from the
 * standard parallels and scale factor each set reads its own way. Internal to those sets. */
#ifndef STGEOM_QO_HZN_LAMBERT_CONFORMAL_CONIC_H
#define STGEOM_QO_HZN_LAMBERT_CONFORMAL_CONIC_H

#include <stdint.h>

#include "coord/core/qo_object.h"

/* The extent of a projected system through a few points on the edge of the valid area of the
 * cone of phi1, phi2 and k0 (both parallels 0 for the Mercator band, both at a pole for the
 * polar cap), projected with a copy whose central meridian is 0: 1, or 0 when no copy can be
 * made (min and max untouched). */
int32_t qo_hzn_lcc_pcsminmax(const qo_struct_t *projcs, double phi1, double phi2, double k0,
                             double *min, double *max);

#endif

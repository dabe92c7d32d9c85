/* What the three Lambert conformal conic horizon sets share: the projected extent from the
 * standard parallels and scale factor each set reads its own way, and the forms' members that
 * call the main set on a rebuilt parameter array. Internal to those sets. */
#ifndef STGEOM_QO_HZN_LAMBERT_CONFORMAL_CONIC_H
#define STGEOM_QO_HZN_LAMBERT_CONFORMAL_CONIC_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"

/* The extent of a projected system through a few points on the edge of the valid area of the
 * cone of phi1, phi2 and k0 (both parallels 0 for the Mercator band, both at a pole for the
 * polar cap), projected with a copy whose central meridian is 0: 1, or 0 when no copy can be
 * made (min and max untouched). */
int32_t qo_hzn_lcc_pcsminmax(const qo_struct_t *projcs, double phi1, double phi2, double k0,
                             double *min, double *max);

/* Horizons and information of a form of the projection: the main set's members called with a
 * fresh array that Rebuild fills from the caller's (which stays unchanged). */
template <void (*Rebuild)(const double *parm, double *v)>
struct QoHznLccRebuilt {
  static QO_HORIZON *horizon_gcs(const double *sphere, double *parm) {
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return qo_hzn_lambert_conformal_conic_vector.horizon_gcs(sphere, v);
  }
  static QO_HORIZON *horizon_pcs(const double *sphere, double *parm) {
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return qo_hzn_lambert_conformal_conic_vector.horizon_pcs(sphere, v);
  }
  static int32_t info(qo_pcsinfo *rec, const qo_struct_t *projcs, const double *sphere,
                      double *parm, double angunit_factor) {
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return qo_hzn_lambert_conformal_conic_vector.info(rec, projcs, sphere, v, angunit_factor);
  }
};

#endif

/* The frame of the equal-area world maps about a central parallel (Hammer, Eckert-Greifendorff,
 * quartic authalic, Wagner IV and VII on sphere and ellipsoid): the point carried to the
 * authalic sphere, the sphere turned about its east-west axis so that the centre
 * (Central_Meridian, Latitude_Of_Origin) comes to (0, 0), a spherical equal-area formula, and x
 * stretched and y shrunk by the same factor on the ellipsoid. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_TURNED_EQAREA_H
#define STGEOM_QO_PRJ_TURNED_EQAREA_H

#include <stdint.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_world.h"

/* The result of a spherical inverse on the unit sphere: the turned longitude and latitude and
 * the sine of that latitude as the formula yields it; NaN in lambda or phi refuses the point. */
struct QoPrjTurnedPoint {
  double lambda;
  double phi;
  double s;
};

/* One map's spherical formulas on the unit sphere. */
struct QoPrjTurnedMap {
  QoPrjPair (*forward)(double lambda, double phi);
  QoPrjTurnedPoint (*inverse)(double x, double y);
};

/* The constants all five share: {cos phi0, sin phi0} on a sphere; on an ellipsoid the authalic
 * radius, cos and sin of the authalic latitude of phi0, the factor k and the authalic block.
 * Returns 2 or 22, -1 when memory runs out. */
int32_t qo_prj_turned_constants(qo_constants *c, const double *sphere, double *parm);

/* Forward or inverse of n pairs in place; every point is counted, refused ones included. 0 when
 * the constants built for the call fail. */
int32_t qo_prj_turned_convert(const QoPrjTurnedMap &m, bool forward, const double *sphere,
                              double *parm, int32_t n, double (*xy)[2], const int32_t *ivals,
                              const double *dvals);

/* Record members over one map. */
template <const QoPrjTurnedMap &M>
struct QoPrjTurned {
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_turned_convert(M, true, sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    return qo_prj_turned_convert(M, false, sphere, parm, n, xy, ivals, dvals);
  }
};

#endif

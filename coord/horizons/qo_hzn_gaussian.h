/* What the Krovak, Laborde and two-point equidistant horizon sets share: the pole test, the
 * constants of the Gaussian conformal sphere of an ellipsoid about a centre latitude, and the
 * five-point box rings they cut out along meridians and poles. Internal to the horizon sets;
 * angles in radians. */
#ifndef STGEOM_QO_HZN_GAUSSIAN_H
#define STGEOM_QO_HZN_GAUSSIAN_H

#include <stdint.h>

#include "coord/horizons/qo_horizon.h"

/* Whether a latitude lies at a pole, exactly or by the engine's approximate equality. */
bool qo_hzn_at_pole(double lat);

/* The Gaussian sphere onto which an ellipsoid of eccentricity squared e2 is mapped conformally
 * about the centre latitude phic (whose conformal latitude is chic): its longitude scale alpha,
 * the constant K of its latitudes and the centre's latitude u0 on it. A centre at a pole gives
 * alpha 1, K ((1 + e)/(1 - e))^(e/2) (its reciprocal in the south) and u0 that pole. K is taken
 * with tan(pi/4 + x/2) whose pole flags are exact_poles. */
struct QoHznGaussianSphere {
  double alpha;
  double k;
  double u0;
};
QoHznGaussianSphere qo_hzn_gaussian_sphere(double e2, double phic, double chic, int exact_poles);

/* Fills one part with the box ring (x0, lo), (x0, hi), (x1, hi), (x1, lo), (x0, lo): kind ring,
 * the given inclusive flag and replicate code. False, the part untouched, when memory runs out. */
bool qo_hzn_box_ring(QO_HORIZON &part, double x0, double lo, double x1, double hi,
                     int32_t inclusive, int32_t replicate);

#endif

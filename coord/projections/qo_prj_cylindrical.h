/* The frame of the normal-aspect cylindrical projections: x proportional to the longitude
 * difference from the central meridian, y a function of the latitude alone, and the way back.
 * Internal to the projections. */
#ifndef STGEOM_QO_PRJ_CYLINDRICAL_H
#define STGEOM_QO_PRJ_CYLINDRICAL_H

#include <stdint.h>

#include <cmath>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"

/* The equal-area records under their short names. */
STGEOM_EXTERN_C_BEGIN
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_cylindrical_eqarea_vector;
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_transverse_cylindrical_eqarea_vector;
STGEOM_EXTERN_C_END

/* x = scale qo_delta(lambda - lam0), y = y_of(phi), for n pairs in place; returns n (0 for
 * n < 1 or no points). */
template <class Y>
int32_t qo_prj_cyl_forward(double scale, double lam0, int32_t n, double (*xy)[2], Y y_of) {
  if (n < 1 || xy == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double dlam = qo_delta(xy[i][0] - lam0);
    xy[i][1] = y_of(xy[i][1]);
    xy[i][0] = scale * dlam;
  }
  return n;
}

/* lambda = qo_delta(x / scale + lam0), phi = phi_of(y), for n pairs in place; returns n. */
template <class Phi>
int32_t qo_prj_cyl_inverse(double scale, double lam0, int32_t n, double (*xy)[2], Phi phi_of) {
  if (n < 1 || xy == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double lam = qo_delta(xy[i][0] / scale + lam0);
    xy[i][1] = phi_of(xy[i][1]);
    xy[i][0] = lam;
  }
  return n;
}

/* Newton's method from start: phi -= step(phi) at most 50 times, stopping after a step that is 0
 * or at most 2^-48; the last phi, converged or not. */
template <class Step>
double qo_prj_cyl_newton(double start, Step step) {
  double phi = start;
  for (int i = 0; i < 50; ++i) {
    const double delta = step(phi);
    phi -= delta;
    if (delta == 0.0 || std::fabs(delta) <= QO_EPS) break;
  }
  return phi;
}

#endif

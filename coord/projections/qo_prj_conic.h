/* Steps shared by the conic projections on two standard parallels: the pole test of their case
 * selection, the parameter check that puts the parallel nearer the equator first, and the
 * comparison that accepts exchanged parallels. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_CONIC_H
#define STGEOM_QO_PRJ_CONIC_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_valid.h"

/* Ney's modified conic record under its short name. */
STGEOM_EXTERN_C_BEGIN
STGEOM_EXPORT extern const QO_PRJ_VECTOR qo_prj_ney_vector;
STGEOM_EXTERN_C_END

/* phi lies at the pole of its own sign: equal to it exactly or by the engine's approximate
 * equality (a value just beyond the pole passes too; NaN never does). */
bool qo_prj_at_pole(double phi);

/* The check of a conic: every listed parameter reported as qo_prj_valid_check does, then the
 * pair rule: both standard parallels absent is an error with the text
 * "Standard_Parallel_1/Standard_Parallel_2" unless origin_will_do and Latitude_Of_Origin is
 * present; both present with |Standard_Parallel_1| > |Standard_Parallel_2| exchanges the two
 * parameter objects' values (and units and default factors when the angular units differ).
 * 1 when no error was reported, else 0. */
int32_t qo_prj_conic_valid(qo_struct_t **slots, const char *name, qo_errext *err,
                           const qo_prj_valid_parm *parms, int32_t count, bool origin_will_do);

/* The cone of a conformal conic through the standard parallels phi1 and phi2 (equal parallels:
 * the tangent cone, n = sin phi1): the cone constant n and a F, F = m1 / (n t1^n) with m the
 * radius of a parallel over a and t = tan(pi/4 - chi/2) of its conformal latitude (pole_exact
 * gives t its exact limits at the poles). block is the conformal-latitude block on the
 * ellipsoid, null on the sphere. */
struct QoPrjConformalCone {
  double n;
  double af;
};
QoPrjConformalCone qo_prj_conformal_cone(double a, double e2, const double *block, double phi1,
                                         double phi2, int pole_exact);

/* The double constants of a conformal conic: its cone constant n, a F, rho0 and, on the
 * ellipsoid, the conformal-latitude block. */
enum class QoPrjConformalConicK { Cone, AF, Rho0, ConformalBlock };

/* The constants a conformal conic attaches to c: the cone of the standard parallels in parm
 * slots 3 and 4, and on the ellipsoid the conformal-latitude block at ConformalBlock of the
 * doubles; the caller fills the slots before it. count is the number of doubles (null dvals when
 * attaching failed) and chi0 the conformal latitude of Latitude_Of_Origin (slot 6). */
struct QoPrjConformalConicSetup {
  double *dvals;
  int32_t count;
  const double *block;
  QoPrjConformalCone cone;
  double chi0;
};
QoPrjConformalConicSetup qo_prj_conformal_conic_setup(qo_constants *c, const double *sphere,
                                                      const double *parm, int pole_exact);

/* The radius (negative for a cone with n < 0) and polar angle about the apex of the point at
 * x, rho0 - y = dy. */
void qo_prj_cone_polar(double n, double x, double dy, double *rho, double *theta);

/* The parameters of a projection about an origin: False_Easting, False_Northing and
 * Latitude_Of_Origin optional, Central_Meridian required, reported in the order False_Easting,
 * False_Northing, Central_Meridian, Latitude_Of_Origin. */
extern const qo_prj_valid_parm qo_prj_origin_parms[4];

/* The check of those parameters alone: 0 when Central_Meridian is absent, else 1. */
int32_t qo_prj_origin_valid(qo_struct_t **slots, const char *name, qo_errext *err);

/* 1 when the listed slots of a and b are exactly equal and slots 3 and 4 are equal in order or
 * exchanged, else 0. */
int32_t qo_prj_conic_comp(const double *a, const double *b, const int *slots, int32_t count);

/* Constants, forward and inverse of a variant computed wholly by the Base record's functions on
 * a parameter array that Rebuild fills from the variant's own. A null array gives -1 for the
 * constants and 0 for the conversions. */
template <const QO_PRJ_VECTOR &Base, void (*Rebuild)(const double *parm, double *v)>
struct QoPrjRebuilt {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    if (parm == nullptr) return -1;
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return Base.constfunc(c, sphere, v);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if (parm == nullptr) return 0;
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return Base.forward(sphere, v, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if (parm == nullptr) return 0;
    double v[QO_PARM_ARRAY_SIZE] = {};
    Rebuild(parm, v);
    return Base.inverse(sphere, v, n, xy, ivals, dvals);
  }
};

#endif

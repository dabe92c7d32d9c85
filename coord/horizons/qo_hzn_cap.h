/* What the azimuthal and perspective horizon sets share: the cap horizon about a centre (the
 * geographic one from the circle builder, the projected one forward-projected in place), the pole
 * byte of a cap, authalic latitudes turned back into geodetic ones over a whole horizon, and the
 * extent from limit points with some angular parameters set to 0. Internal to the horizon sets;
 * angles in radians, steps in degrees. */
#ifndef STGEOM_QO_HZN_CAP_H
#define STGEOM_QO_HZN_CAP_H

#include <stdint.h>

#include "coord/core/qo_object.h"
#include "coord/core/qo_projlist.h"

/* Parameter codes and slots of the azimuthal and perspective projections beyond the common ones. */
#define QO_HZN_PARM_HEIGHT 100005
#define QO_HZN_PARM_LONGITUDE_OF_ORIGIN 100011
#define QO_HZN_PARM_LONGITUDE_OF_CENTER 100012
#define QO_HZN_PARM_LATITUDE_OF_CENTER 100022
#define QO_HZN_PARM_OPTION 100036
#define QO_HZN_SLOT_LONGITUDE_OF_CENTER 10
#define QO_HZN_SLOT_LATITUDE_OF_CENTER 11
#define QO_HZN_SLOT_HEIGHT 14

/* Projects the points of the first part of h in place with forward (no constants), the
 * parameters as they stand; points it cannot map stay NaN. Returns h (null stays null). */
QO_HORIZON *qo_hzn_project_first_part(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                      double *parm);

/* The projected cap horizon: the outline of the cap of radius r about (lon, lat) on the sphere of
 * radius sphere[0], every step degrees, forward-projected with forward; null when it cannot be
 * built. */
QO_HORIZON *qo_hzn_cap_pcs(QO_PRJ_FUNC forward, const double *sphere, double *parm, double lon,
                           double lat, double r, double step);

/* The pole byte of a valid cap of radius r about a centre at latitude phi0: both poles, one on
 * the boundary or inside, or none, each as a point. */
uint8_t qo_hzn_cap_pole(double r, double phi0);

/* Replaces every latitude of every part of h (when not null), read as an authalic latitude, by
 * its geodetic latitude through the block of qo_beta_authalic_constants for e2. */
void qo_hzn_authalic_to_geodetic(QO_HORIZON *h, const double *block, double e2);

/* Whether an auxiliary-sphere set maps authalic latitudes: an ellipsoid and Auxiliary_Sphere_Type
 * 3. */
bool qo_hzn_authalic_type(const double *sphere, const double *parm);

/* An angular parameter that an extent sets to 0 in its copy of the system. */
struct QoHznZeroedParm {
  int slot;
  const char *name;
};

/* Projects n (at most QO_HZN_MAX_FIXED_POINTS) longitude/latitude points in radians, overwritten,
 * with a copy of the projected system whose listed parameters are 0 in the geographic system's
 * angular unit, and writes their bounding box: 1, or 0 when the copy cannot be made. */
int32_t qo_hzn_limit_points_pcsminmax(const qo_struct_t *projcs, const QoHznZeroedParm *zeroed,
                                      int nzeroed, double (*pts)[2], int n, double *min,
                                      double *max);

#endif

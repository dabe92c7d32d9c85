/* What the stereographic, world azimuthal and perspective horizon sets add to the regional
 * helpers: the pole byte of a valid cap and authalic latitudes turned back into geodetic ones
 * over a whole horizon. Internal to the horizon sets; angles in radians. */
#ifndef STGEOM_QO_HZN_CAP_H
#define STGEOM_QO_HZN_CAP_H

#include <stdint.h>

#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_hzn_regional.h"

/* The pole byte of a valid cap of radius r about a centre at latitude phi0: both poles, one on
 * the boundary or inside, or none, each as a point. */
uint8_t qo_hzn_cap_pole(double r, double phi0);

/* Replaces every latitude of every part of h (when not null), read as an authalic latitude, by
 * its geodetic latitude through the block of qo_beta_authalic_constants for e2. */
void qo_hzn_authalic_to_geodetic(QO_HORIZON *h, const double *block, double e2);

#endif

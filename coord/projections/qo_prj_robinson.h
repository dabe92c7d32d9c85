/* The frame of the two Robinson maps: the latitude and distance columns they share (every 5
 * degrees, with a mirrored row at -5), the quadratic interpolation of a column, and forward and
 * inverse over a parallel-length column and the two scales. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_ROBINSON_H
#define STGEOM_QO_PRJ_ROBINSON_H

#include <stdint.h>

#include "coord/projections/qo_prj_world.h"

constexpr int kQoPrjRobinsonRows = 20;

/* The latitudes of the rows, -5 to 90 degrees (85 stored one unit in the last place low). */
extern const double qo_prj_robinson_lat[kQoPrjRobinsonRows];
/* Distance of each parallel from the equator, as a fraction of the pole's. */
extern const double qo_prj_robinson_y[kQoPrjRobinsonRows];

/* The quadratic through rows k-2, k-1 and k at t, k the first row from 2 whose latitude is at
 * least t; the last value when none is (t beyond 90 degrees, NaN). */
double qo_prj_robinson_interpolate(const double *nodes, const double *values, int count, double t);

/* Forward and inverse of n pairs with the parallel-length column x_column and the scales xs of x
 * and ys of y; every point is counted. The inverse refuses a point above the pole line or beyond
 * the edge meridian. */
int32_t qo_prj_robinson_forward(const double *x_column, double xs, double ys, double lam0,
                                int32_t n, double (*xy)[2]);
int32_t qo_prj_robinson_inverse(const double *x_column, double xs, double ys, double lam0,
                                int32_t n, double (*xy)[2]);

#endif

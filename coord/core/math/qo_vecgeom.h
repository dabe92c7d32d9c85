/* Small geometric routines of the coordinate engine on coordinate pairs (two doubles x, y) and
 * three-dimensional vectors (three doubles x, y, z), both passed as pointers to their first
 * double: products, orientation, triangles, planes, a line/circle cut and bounding boxes. */
#ifndef STGEOM_QO_VECGEOM_H
#define STGEOM_QO_VECGEOM_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Arrangement codes of qo_is_ccw for three collinear points (orient 0). */
#define QO_CCW_NOT_COLLINEAR 0
#define QO_CCW_ON_SEGMENT 3
#define QO_CCW_BEYOND_END 4
#define QO_CCW_BEHIND_START 5
#define QO_CCW_DEGENERATE 6

STGEOM_EXTERN_C_BEGIN

/* Three-dimensional vectors; null pointers give 0 (or leave out untouched). */
STGEOM_EXPORT double qo_vector3d_magnitude(const double *v);
STGEOM_EXPORT double qo_vector3d_dot_product(const double *a, const double *b);
STGEOM_EXPORT void qo_vector3d_cross_product(const double *a, const double *b, double *out);

/* Two-dimensional products. */
STGEOM_EXPORT double qo_vector2d_dot_product(const double *a, const double *b);
STGEOM_EXPORT double qo_vector2d_cross_product(const double *a, const double *b);

/* Coordinate pairs. */
STGEOM_EXPORT void qo_coord_set(double *p, double x, double y);
STGEOM_EXPORT void qo_coord_copy(const double *src, double *dst);
STGEOM_EXPORT double qo_coords_distance_squared(const double *a, const double *b);
STGEOM_EXPORT void qo_coords_interpolate(const double *a, const double *b, double *out, double t);
/* a + (b - a) t, each half computed from its nearer end: t 0 gives a and t 1 gives b exactly. */
STGEOM_EXPORT double qo_scalars_interpolate(double a, double b, double t);
/* Parameter of the point of the line p0->p1 nearest to q; 0.5 for a zero-length segment;
 * clamped to [0, 1] when unbounded is 0. */
STGEOM_EXPORT double qo_get_closest_coordinate(const double *p0, const double *p1, const double *q,
                                               int unbounded);
/* Bounding box of n interleaved pairs; later NaN coordinates never replace a bound. */
STGEOM_EXPORT void qo_xyminmax_from_coordarray(const double *points, int n, double *min,
                                               double *max);

/* Orientation of p2 against the directed line p0->p1: orient +1 left, -1 right, 0 collinear with
 * the arrangement (QO_CCW_*) in where. */
STGEOM_EXPORT void qo_is_ccw(int32_t *orient, int32_t *where, double x0, double y0, double x1,
                             double y1, double x2, double y2);
/* 1 when P lies inside the triangle or on its boundary, else 0. */
STGEOM_EXPORT int qo_is_point_in_triangle(double x0, double y0, double x1, double y1, double x2,
                                          double y2, double px, double py);

/* Plane A x + B y + C z + D = 0 through three points into coef[4]; normalise makes (A, B, C) a
 * unit vector; orient > 0 makes D negative (or, for a plane through the origin, C and then B
 * positive), orient < 0 the opposite. */
STGEOM_EXPORT void qo_plane_equation_coefficients(const double *p1, const double *p2,
                                                  const double *p3, double *coef, int normalise,
                                                  int orient);
/* Cut of the line p1-p2 with the circle (c, r): two points, or a tangent point and (0, 0), or
 * (0, 0) twice when they miss. */
STGEOM_EXPORT void qo_line_circle_intersection(const double *p1, const double *p2, const double *c,
                                               double *out1, double *out2, double r);

STGEOM_EXTERN_C_END

#endif

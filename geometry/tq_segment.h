/* Exact contact tests between segments and circular arcs on system-unit integers, and the
 * three-way comparators that sort points, linked segments and angle records. Crossing points are
 * computed in float64 on integer differences and rounded back to the grid; nothing here keeps
 * state or allocates. */
#ifndef STGEOM_TQ_SEGMENT_H
#define STGEOM_TQ_SEGMENT_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

STGEOM_EXTERN_C_BEGIN

/* A segment with z at both ends. */
typedef struct TqSegment3D {
  int64_t x0, y0, z0;
  int64_t x1, y1, z1;
} TqSegment3D;

/* A circular arc from its start to its end about a centre; which side of the circle it covers
 * is decided by TqsPointOnArc. */
typedef struct TqArc {
  int64_t start_x, start_y;
  int64_t end_x, end_y;
  int64_t center_x, center_y;
  double radius;
} TqArc;

/* A segment is two consecutive points: a[0] to a[1]. */
/* 0 no contact; 1 the segments cross or touch; 2 collinear with overlapping boxes. */
STGEOM_EXPORT int TqsSectync(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b);
/* Contact points of two segments into points[0..1]; returns how many were written. */
STGEOM_EXPORT int TqsGetSect(const TqSimpleIntPoint *a, const TqSimpleIntPoint *b,
                             TqSimpleIntPoint *points);
/* 0 none; 1 crossing at the same rounded z, point[0..2] = x, y, z; 2 collinear overlap. */
STGEOM_EXPORT int TqsLSect3D(const TqSegment3D *a, const TqSegment3D *b, int64_t *point);
/* Meeting points of a segment and an arc, in arc order; returns 0, 1 or 2. */
STGEOM_EXPORT int TqsSectAL(const TqSimpleIntPoint *s, const TqArc *arc, TqSimpleIntPoint *points);
/* Meeting points of two arcs, ordered from the first arc's start; returns 0, 1 or 2. */
STGEOM_EXPORT int TqsSectAA(const TqArc *a, const TqArc *b, TqSimpleIntPoint *points);
/* 1 when p lies within the arc's sweep. */
STGEOM_EXPORT int TqsPointOnArc(const TqSimpleIntPoint *p, const TqArc *arc);

/* Three-way comparators (-1, 0, 1), usable with qsort. Points: TqSimpleIntPoint (2D) or
 * TqIntPointZM (4D). */
STGEOM_EXPORT int TqsPComp(const void *p, const void *q);
STGEOM_EXPORT int TqsPComp3M(const void *p, const void *q);
/* 4D points by x, y, then z when mask bit 1 is set, then m when mask bit 2 is set. */
STGEOM_EXPORT int TqsPCompMask(const void *p, const void *q, int mask);
/* Linked segments (start point, end point, then the link fields): by start then end point, or
 * by end then start point. */
STGEOM_EXPORT int TqsLFComp(const void *p, const void *q);
STGEOM_EXPORT int TqsLF3MComp(const void *p, const void *q);
STGEOM_EXPORT int TqsLBComp(const void *p, const void *q);
STGEOM_EXPORT int TqsLB3MComp(const void *p, const void *q);
/* Angle records (a linked segment followed by a float64 angle): larger angle first (V) or
 * smaller first (VA); equal or NaN angles compare 0. */
STGEOM_EXPORT int TqsVComp(const void *p, const void *q);
STGEOM_EXPORT int TqsVComp3M(const void *p, const void *q);
STGEOM_EXPORT int TqsVAComp(const void *p, const void *q);
STGEOM_EXPORT int TqsVAComp3M(const void *p, const void *q);

STGEOM_EXTERN_C_END

#endif

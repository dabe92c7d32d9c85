/* An area, line or point set in float64 coordinates (FeatureInfo), the point-in-polygon test over
 * it, the closest point of a segment and the walks over a line's or ring's segments for the
 * closest point: plain routines with 1e-12 tolerances that the spatial predicates and distances
 * use without the shape engine. No server header is included. */
#ifndef STGEOM_BINDING_ST_PIP_H
#define STGEOM_BINDING_ST_PIP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FeatureInfo {
  int16_t entity;
  int32_t point_count;
  int32_t part_count;
  int32_t ring_count;
  int32_t *part_starts; /* part_count + 1 entries; for areas indexes of rings */
  int32_t *ring_starts; /* ring_count + 1 entries; areas only */
  double *points;       /* point_count (x, y) pairs */
  /* Filled by pointInPolygon: the bands over the edges, built once the area has answered a few
   * points (null before, and when the area is too small or no allocator is set). */
  const struct TqsRingBands *bands;
  int32_t queries;
} FeatureInfo;

/* Memory for the bands of an area that live as long as the area's FeatureInfo (owner), or null.
 * The server's allocator takes it from the memory context of owner: a FeatureInfo given to
 * pointInPolygon must then come from the server's allocator, zeroed. */
typedef void *(*PointInPolygonAllocator)(const FeatureInfo *owner, size_t size);
void setPointInPolygonAllocator(PointInPolygonAllocator allocator);

typedef struct DistanceInfo {
  double x1, y1, x2, y2; /* the segment */
  double px, py;         /* the query point */
  double best_x, best_y; /* the caller's */
  double closest_x, closest_y;
  double echo_x, echo_y;
  double distance;
  int32_t side; /* 0 inside the segment, 1 its start, 2 its end */
  int32_t kind; /* 0 general, 1 horizontal, 2 vertical */
} DistanceInfo;

#define ST_PIP_WRONG_KIND (-3)
#define ST_PIP_BAD_PART (-101)

int checkPointSide(const double *points, double x, double y, int32_t first, int32_t end);
int pointInPolygonTest(const FeatureInfo *info, int32_t first_ring, int32_t end_ring, double x,
                       double y);
int pointInPolygon(const FeatureInfo *info, double x, double y);
/* checkPointSide of (x, y) against ring `ring` of an area (0 <= ring < ring count), through the
 * area's bands once they are built: the same answer with the edges near y only. */
int ringPointSide(const FeatureInfo *info, int32_t ring, double x, double y);

/* The nearest point to (px, py) over the segments of points first .. end - 1 of a FeatureInfo:
 * lowers *best (the caller's best distance so far) with *cx, *cy its point. A segment whose box
 * lies farther than *best by more than the rounding of a closest point is passed over. With a
 * limit (not NaN: the distance test) only whether some segment lies within the limit matters:
 * segments whose box lies farther than the limit are passed over as well and the walk stops at
 * the first segment within it, so *best is then only an upper bound of the distance. */
void walkSegments(const FeatureInfo *info, int32_t first, int32_t end, double px, double py,
                  double limit, double *best, double *cx, double *cy);
/* walkSegments over ring `ring` of an area; with a limit it reads only the edges the area's bands
 * list near py, with the same answer to the distance test. */
void walkRingSegments(const FeatureInfo *info, int32_t ring, double px, double py, double limit,
                      double *best, double *cx, double *cy);
void initDistanceInfo(DistanceInfo *d);
int getClosestPoint(DistanceInfo *d);

#ifdef __cplusplus
}
#endif

#endif

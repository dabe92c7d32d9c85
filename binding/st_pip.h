/* An area, line or point set in float64 coordinates (FeatureInfo), the point-in-polygon test over
 * it and the closest point of a segment: plain routines with 1e-12 tolerances that the spatial
 * predicates and distances use without the shape engine. No server header is included. */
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
void initDistanceInfo(DistanceInfo *d);
int getClosestPoint(DistanceInfo *d);

#ifdef __cplusplus
}
#endif

#endif

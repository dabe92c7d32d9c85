/* Parts and rings of a shape's point array, sorted copies of large parts (the sort store) for
 * fast ring closure, appending one shape to another as a part, the code of a pair of geometry
 * kinds, and the entry points that ask the search test how two shapes meet. */
#ifndef STGEOM_TQ_PARTS_H
#define STGEOM_TQ_PARTS_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

/* Parts longer than this many points close their rings through a sorted copy. */
#define TQ_SORTED_RING_LIMIT 1000

/* Comparison types: the ordered pair of the kinds of two shapes. */
#define TQ_COMPARE_POINT_POINT 0
#define TQ_COMPARE_POINT_LINE 1
#define TQ_COMPARE_LINE_POINT 2
#define TQ_COMPARE_POINT_AREA 3
#define TQ_COMPARE_AREA_POINT 4
#define TQ_COMPARE_LINE_LINE 5
#define TQ_COMPARE_LINE_AREA 6
#define TQ_COMPARE_AREA_LINE 7
#define TQ_COMPARE_AREA_AREA 8

/* Slots of a hybrid relation. */
#define TQ_HYBRID_LINE_LINE 0
#define TQ_HYBRID_POINT_LINE 1
#define TQ_HYBRID_LINE_POINT 2
#define TQ_HYBRID_POINT_AREA 3
#define TQ_HYBRID_AREA_POINT 4
#define TQ_HYBRID_POINT_POINT 5
#define TQ_HYBRID_LINE_AREA 6
#define TQ_HYBRID_AREA_LINE 7
#define TQ_HYBRID_SLOTS 8

STGEOM_EXTERN_C_BEGIN

/* The relation of two shapes whose lines may have collapsed to points: one matrix and one flag
 * word per slot. */
typedef struct TqsHybridRelation {
  TqsRelationMatrix matrix[TQ_HYBRID_SLOTS];
  int32_t flags[TQ_HYBRID_SLOTS];
} TqsHybridRelation;

/* ---- Parts (numbered from 1; offsets index the point array) ---- */
STGEOM_EXPORT int TqsShapeGetPartCount(const TqShape *shape);
STGEOM_EXPORT int TqsShapeGetPartOffset(const TqShape *shape, int part);
STGEOM_EXPORT int TqsShapeGetPartSize(const TqShape *shape, int offset);
STGEOM_EXPORT int TqsShapeGetPartCounts(const TqShape *shape, int32_t *parts, int32_t *rings);
/* The offsets of the first count parts, found in one pass over the points: offsets[k] is where
 * part k + 1 begins, as TqsShapeGetPartOffset gives it. Answers how many parts it found (fewer
 * than count when the shape has fewer). Walking parts through this costs one pass, where asking
 * for each part by its number rescans the array from its start. */
int TqsShapeGetPartOffsets(const TqShape *shape, int32_t *offsets, int count);

/* ---- Rings of an area part ---- */
STGEOM_EXPORT int TqsShapeGetSubPartSize(const TqShape *shape, int start, int end,
                                         const POINT_REF *refs, int32_t ref_count);
STGEOM_EXPORT int TqsShapeGetSubPartOffset(const TqShape *shape, int part_start, int part_end,
                                           int n);
STGEOM_EXPORT int TqsShapeGetSubPartCount(const TqShape *shape, int part_start, int part_end);

/* ---- Sorted copies ---- */
STGEOM_EXPORT int TqsShapeSortPointArray(TqShape *shape, int start, int end, POINT_REF **refs,
                                         int32_t *ref_count);
STGEOM_EXPORT int TqsShapeSearchPointRef(const TqShape *shape, const POINT_REF *refs,
                                         int32_t ref_count, const POINT_REF **entry,
                                         const POINT_REF *key);
STGEOM_EXPORT int S_sort_POINT_REF(const void *a, const void *b);
STGEOM_EXPORT int S_search_POINT_REF(const void *key, const void *entry);
STGEOM_EXPORT int S_sort_TqSimpleIntPoint(const void *a, const void *b);

/* ---- Building ---- */
STGEOM_EXPORT int TqsShapeAddPart(const TqShape *source, TqShape *target);

/* ---- Relations ---- */
STGEOM_EXPORT int TqsFindComparisonType(int kind_a, int kind_b, int *code);
STGEOM_EXPORT int TqsShapeFindRelation(TqShape *a, TqShape *b, TqsRelationMatrix *matrix,
                                       int32_t *flags);
STGEOM_EXPORT int TqsShapeFindRelation2(TqsFeatureSpec *a, TqShape *b, TqsRelationMatrix *matrix,
                                        int32_t *flags);
STGEOM_EXPORT int TqsShapeFindRelation3(TqsFeatureSpec *a, TqsFeatureSpec *b,
                                        TqsRelationMatrix *matrix, int32_t *flags);
STGEOM_EXPORT int TqsShapeFindRelation4(TqsFeatureSpec *a, TqsFeatureSpec *b,
                                        TqsRelationMatrix *matrix, int32_t *flags);
STGEOM_EXPORT int TqsShapeFindHybridRelation(TqShape *a, TqShape *b, TqsHybridRelation *out);
STGEOM_EXPORT int TqsShapeMakeHybrid(TqShape *shape, TqShape **lines, TqShape **points);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include "shape/model/tq_held.h"

/* A shape's points in coordinates one part (or one run of points) at a time, for writers that
 * stream a shape: the buffers grow to its largest part and are reused, where copying out every
 * point at once takes arrays as large as the shape, which for large shapes cost more to fault in
 * than to fill. The points come out as TqShapeGetPoints gives them in the mode given. */
class TqsPartPoints {
 public:
  TqsPartPoints(TqShape *shape, int mode, bool z, bool m)
      : shape_(shape), mode_(mode), z_(z), m_(m) {}

  /* Part number part (from 1) of a line or area shape. An area part's rings are rings[r] up to
   * rings[r + 1] for r below ring_count. */
  int Part(int part);
  /* count points of a point shape from index first. */
  int Points(int32_t first, int32_t count);

  /* A part of up to kHeld points (a point, a short line, a small polygon) takes no heap. */
  static constexpr size_t kHeld = 32;
  TqHeldArray<TqSimplePoint, kHeld> xy;
  TqHeldArray<double, kHeld> z, m;
  TqHeldArray<int32_t, kHeld> rings;
  int32_t size = 0, ring_count = 0;

 private:
  bool Reserve(int32_t n);

  TqShape *shape_;
  int mode_;
  bool z_, m_;
};
#endif

#endif

/* Staged shapes: a line or area cut into paths, monotone chains and chain boxes, the pairwise
 * segment walk over two staged shapes, the point-in-ring and point-in-area tests, and the shape
 * scanner over parts and rings. Nothing here uses a tolerance; it does not relate or overlay. */
#ifndef STGEOM_TQS_STAGE_H
#define STGEOM_TQS_STAGE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Chains a box holds besides its first one. */
#define TQS_BOX_EXTRA_CHAINS 30
/* Parts larger than this close their rings through a sorted copy of their points. */
#define TQS_SCAN_SORT_LIMIT 1000

/* Direction classes of a chain, from its first segment. */
#define TQS_DIR_RIGHT_UP 0   /* dx > 0, dy >= 0 */
#define TQS_DIR_LEFT_UP 1    /* dx <= 0, dy > 0 */
#define TQS_DIR_LEFT_DOWN 2  /* dx < 0, dy <= 0 */
#define TQS_DIR_RIGHT_DOWN 3 /* dx >= 0, dy < 0 */
#define TQS_DIR_Z_FALLING 4  /* zero length, z falls */
#define TQS_DIR_Z_RISING 5   /* zero length, z rises or stays, or no z */

STGEOM_EXTERN_C_BEGIN

/* The nine intersection dimensions (-1 empty, 0, 1, 2) of two shapes in the order BB, BI, BE,
 * IB, II, IE, EB, EI, EE, which the search test fills. */
typedef struct TqsRelationMatrix {
  int32_t dim[9];
} TqsRelationMatrix;

typedef struct TqsFeatureChain {
  TqSimpleIntPoint *first;
  TqSimpleIntPoint *last;
  int16_t direction;
  int32_t path_number;
} TqsFeatureChain;

typedef struct TqsFeatureChainBox {
  TqsFeatureChain *first_chain;
  TqsFeatureChain *end_chain;
  int64_t minx, miny, maxx, maxy;
} TqsFeatureChainBox;

typedef struct TqsFeaturePath {
  TqSimpleIntPoint *first;
  TqSimpleIntPoint *last;
  TqsFeatureChain *first_chain;
  TqsFeatureChain *end_chain;
  TqsFeatureChainBox *first_box;
  TqsFeatureChainBox *end_box;
  double area;
  int64_t minx, miny, maxx, maxy;
  int32_t part_number;
  int32_t path_number;
  uint8_t touched;
  uint8_t coverage;
  uint8_t inside_other;
  uint8_t self_touched;
} TqsFeaturePath;

typedef struct TqsFeatureSpec {
  TqShape *shape;
  void *block;
  int64_t block_size;
  TqsFeatureChain *chains_begin;
  TqsFeatureChain *chains_end;
  TqsFeatureChainBox *boxes_begin;
  TqsFeatureChainBox *boxes_end;
  TqsFeaturePath *paths_begin;
  TqsFeaturePath *paths_end;
  int32_t part_count;
  int32_t path_count;
  int32_t chain_count;
  int32_t box_count;
} TqsFeatureSpec;

typedef struct TqsFeaturePair {
  TqSimpleIntPoint *segment_a;
  TqSimpleIntPoint *segment_b;
  TqsFeaturePath *path_a;
  TqsFeaturePath *path_b;
  TqsFeatureSpec *spec_a;
  TqsFeatureSpec *spec_b;
  void *argument;
} TqsFeaturePair;

/* A segment-pair callback: non-zero ends the walk and is returned. */
typedef int (*TqsPairCallback)(TqsFeaturePair *pair);

typedef struct TqsShapeScan {
  const TqShape *shape;
  int32_t end_of_shape;
  int32_t part_exhausted;
  int32_t part_start;
  int32_t part_count;
  int32_t part_last;
  int32_t next_ring;
  int32_t ring_length;
  POINT_REF *refs;
  int32_t ref_count;
  int32_t use_sorted;
  int32_t look_ahead;
  int32_t ahead_exhausted;
  int32_t ahead_start;
  int32_t ahead_length;
} TqsShapeScan;

/* Counts of a shape for staging. */
typedef struct TqsShapePathCounts {
  int32_t parts;
  int32_t rings;
  int32_t chains;
} TqsShapePathCounts;

STGEOM_EXPORT int TqsStageShape(TqsFeatureSpec *spec, const TqIntEnvelope *filter);
STGEOM_EXPORT void TqsFreeFeatureSpec(TqsFeatureSpec *spec);
STGEOM_EXPORT int TqsCopyFeatureSpec(const TqsFeatureSpec *src, TqsFeatureSpec *dst);
STGEOM_EXPORT int TqsCompareShapes(TqsFeatureSpec *a, TqsFeatureSpec *b, TqsPairCallback callback,
                                   int zero_length, void *argument);
STGEOM_EXPORT int TqsCompareShells(TqsFeaturePair *pair, int zero_length, TqsPairCallback callback,
                                   void *argument);
STGEOM_EXPORT int TqsPointInShell(const TqSimpleIntPoint *point, const TqsFeaturePath *path);
STGEOM_EXPORT int TqsPointInArea(const TqSimpleIntPoint *point, const TqsFeatureSpec *spec);
STGEOM_EXPORT int TqsPointInAreaWithIgnoreWindow(const TqSimpleIntPoint *point,
                                                 const TqsFeatureSpec *spec,
                                                 const TqIntEnvelope *window);
STGEOM_EXPORT void TqsReverseShell(TqsFeaturePath *path);

STGEOM_EXPORT int TqsShapeScanInit(const TqShape *shape, TqsShapeScan *scan);
STGEOM_EXPORT int TqsShapeScanNextPart(TqsShapeScan *scan, int32_t *start, int32_t *count);
STGEOM_EXPORT void TqsShapeScanSetPart(TqsShapeScan *scan, int32_t start, int32_t count);
STGEOM_EXPORT int TqsShapeScanNextSubpart(TqsShapeScan *scan, int32_t *start, int32_t *count);
STGEOM_EXPORT void TqsShapeScanFree(TqsShapeScan *scan);

STGEOM_EXPORT int TqsCalcShapePaths(const TqShape *shape, TqsShapePathCounts *counts);
STGEOM_EXPORT int TqsCalcShellPaths(const TqSimpleIntPoint *points, const int64_t *z, int32_t n);

STGEOM_EXTERN_C_END

#endif

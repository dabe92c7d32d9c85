/* The runs of a shape's point array: each line part, or each closed ring of an area part. An area
 * part stores its shell and then its holes with no separator between them, so any code that takes
 * segments between consecutive points walks the rings given here, never the part as one path.
 * Rings are closed as the shape scanner closes them (tqs_stage.h). Internal to the shape
 * operations. */
#ifndef STGEOM_TQS_RUNS_H
#define STGEOM_TQS_RUNS_H

#include <stdint.h>

#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

namespace tqs_runs {

inline bool IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

inline bool SamePoint(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

// Calls ring(start, count, part, index) for every ring of every area part (index 0 is the part's
// shell, later ones its holes) or for every line part (index 0), in array order; part counts from
// 0. Stops at the first non-zero status, which it returns. Nil, point and multipoint shapes have
// no rings (0). A part without points, or a ring that never closes, gives -2008.
template <typename Ring>
int ForEachRing(const TqShape *shape, Ring ring) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  if (shape->entity == TQ_ENTITY_NIL || (shape->entity & TQ_ENTITY_POINT) ||
      shape->num_points <= 0)
    return TQ_OK;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  TqsShapeScan scan;
  int status = TqsShapeScanInit(shape, &scan);
  if (status != TQ_OK) return status;
  int32_t part = 0, start = 0, count = 0;
  while (status == TQ_OK && TqsShapeScanNextPart(&scan, &start, &count) == 0) {
    if (count < 1 || IsSeparator(shape->points[start])) {
      status = TQ_ERR_INTEGRITY;
      break;
    }
    int32_t rs = 0, rc = 0, index = 0, r = 0;
    while ((r = TqsShapeScanNextSubpart(&scan, &rs, &rc)) == 0) {
      status = ring(rs, rc, part, index++);
      if (status != TQ_OK) break;
    }
    if (status == TQ_OK && r != 2) status = r;
    ++part;
  }
  TqsShapeScanFree(&scan);
  return status;
}

// Calls piece(start, end) (indices, end included) for every line part or area ring, as above.
template <typename Piece>
int ForEachPiece(const TqShape *shape, Piece piece) {
  return ForEachRing(shape, [&](int32_t start, int32_t count, int32_t, int32_t) {
    return piece(start, start + count - 1);
  });
}

}  // namespace tqs_runs

#endif

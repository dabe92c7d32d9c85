/* The runs of a shape's point array: each line part, or each ring of an area part running from
 * its first point to the last point of the part equal to it. Internal to the shape operations. */
#ifndef STGEOM_TQS_RUNS_H
#define STGEOM_TQS_RUNS_H

#include <stdint.h>

#include "shape/model/tq_shape.h"

namespace tqs_runs {

inline bool IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

inline bool SamePoint(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

// Calls piece(start, end) (indices, end included) for every piece in array order and stops at the
// first non-zero status, which it returns. An empty part, or a ring that finds only its own first
// point, gives -2008.
template <typename Piece>
int ForEachPiece(const TqShape *shape, Piece piece) {
  const int32_t n = shape->num_points;
  const TqSimpleIntPoint *p = shape->points;
  const bool area = (shape->entity & TQ_ENTITY_AREA) != 0;
  for (int32_t start = 0; start <= n;) {
    int32_t end = start;
    while (end < n && !IsSeparator(p[end])) ++end;
    if (end == start) return TQ_ERR_INTEGRITY;
    const int32_t last = end - 1;
    if (!area) {
      const int status = piece(start, last);
      if (status != TQ_OK) return status;
    } else {
      for (int32_t i = start; i <= last;) {
        int32_t j = last;
        while (j > i && !SamePoint(p[j], p[i])) --j;
        if (j == i) return TQ_ERR_INTEGRITY;
        const int status = piece(i, j);
        if (status != TQ_OK) return status;
        i = j + 1;
      }
    }
    start = end + 1;
  }
  return TQ_OK;
}

}  // namespace tqs_runs

#endif

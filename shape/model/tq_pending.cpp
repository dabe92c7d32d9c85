/* Stand-in for the reprojection that the shape model calls before it exists in this library:
 * it answers "not implemented". */
#include "shape/model/tq_pending.h"

int TqsPendingShapeChangeCoordRef(const TqShape *, const TqCoordRef *, const qo_struct_t *,
                                  TqShape *, int, int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

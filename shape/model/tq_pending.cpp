/* Stand-ins for operations of the overlays, weeding and reprojection that the
 * shape model calls before they exist in this library: each answers "not implemented". */
#include "shape/model/tq_pending.h"

int TqsPendingFilterFeat(TqShape *, double) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

int TqsPendingShapeChangeCoordRef(const TqShape *, const TqCoordRef *, const qo_struct_t *,
                                  TqShape *, int, int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

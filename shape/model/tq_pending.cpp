/* Stand-ins for operations of the search test, the overlays, weeding and reprojection that the
 * shape model calls before they exist in this library: each answers "not implemented". */
#include "shape/model/tq_pending.h"

int TqsPendingSrchComp(TqsFeatureSpec *, TqShape *, int, int32_t *, TqsRelationMatrix *, int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

int TqsPendingSrchComp2(TqsFeatureSpec *, TqsFeatureSpec *, int, int32_t *, TqsRelationMatrix *,
                        int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

int TqsPendingFilterFeat(TqShape *, double) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

int TqsPendingShapeChangeCoordRef(const TqShape *, const TqCoordRef *, const qo_struct_t *,
                                  TqShape *, int, int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

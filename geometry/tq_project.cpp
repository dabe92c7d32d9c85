/* Moving shapes between coordinate references. */
#include "geometry/tq_project.h"

int TqsShapeChangeCoordRef(const TqShape *, const TqCoordRef *, const qo_struct_t *, TqShape *,
                           int, int) {
  return TQ_ERR_NOT_IMPLEMENTED;
}

/* Records and constants that the shape model shares with the search test before the search
 * test's own header is in reach of every caller; nothing here is exported. */
#ifndef STGEOM_TQ_PENDING_H
#define STGEOM_TQ_PENDING_H

#include <stdint.h>

#include "coord/core/qo_export.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

STGEOM_EXTERN_C_BEGIN

/* The nine intersection dimensions (-1 empty, 0, 1, 2) of two shapes in the order BB, BI, BE,
 * IB, II, IE, EB, EI, EE. The search test's header takes this record over when it lands. */
#ifndef STGEOM_TQS_RELATION_MATRIX_DEFINED
#define STGEOM_TQS_RELATION_MATRIX_DEFINED
typedef struct TqsRelationMatrix {
  int32_t dim[9];
} TqsRelationMatrix;
#endif

STGEOM_EXTERN_C_END

/* Search method of the search test: any contact. */
#define TQS_SEARCH_ANY_CONTACT 6

#endif

/* Segment chaining for shape building: an indexer that turns loose segments into linked records,
 * each segment in both directions and each record naming the one that continues it, and a
 * connector that walks the links and hands every ring or path it finds to a callback. The plain
 * forms work on x and y; the 3M forms carry z and m as well. */
#ifndef STGEOM_TQ_CHAIN_H
#define STGEOM_TQ_CHAIN_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Connector modes: paths between nodes (then the remaining rings), rings of positive area,
 * rings of negative area, rings walked with the given direction, rings walked against it. */
#define TQ_CONNECT_PATHS 1
#define TQ_CONNECT_SHELLS 2
#define TQ_CONNECT_HOLES 3
#define TQ_CONNECT_FORWARD 4
#define TQ_CONNECT_BACKWARD 5

STGEOM_EXTERN_C_BEGIN

/* One directed segment. flow is 1 when it runs the way the segment was given; node is 1 when its
 * start point is a node (an end of a path). */
typedef struct TqLinkedSegment {
  TqSimpleIntPoint start;
  TqSimpleIntPoint end;
  int32_t successor;
  uint8_t flow;
  uint8_t visited;
  uint8_t node;
} TqLinkedSegment;

typedef struct TqLinkedSegment3M {
  TqIntPointZM start;
  TqIntPointZM end;
  int32_t successor;
  uint8_t flow;
  uint8_t visited;
  uint8_t node;
} TqLinkedSegment3M;

/* A ring (first point repeated at the end) or a path found by a connector; area is the ring's
 * signed area. Non-zero stops the connector, which returns it. */
typedef int (*TqsConnectCallback)(void *data, const TqSimpleIntPoint *points, int32_t count,
                                  double area);
typedef int (*TqsConnectCallback3M)(void *data, const TqIntPointZM *points, int32_t count,
                                    double area);

/* records has room for 2n records and begins with the n segments as point pairs (x0, y0, x1, y1,
 * or two TqIntPointZM); returns the number of linked records, 0 when a node cannot be ordered. */
STGEOM_EXPORT int TqsMLIndex(TqLinkedSegment *records, int32_t n, int keep_unordered,
                             int drop_shared);
STGEOM_EXPORT int TqsMLIndex3M(TqLinkedSegment3M *records, int32_t n, int keep_unordered,
                               int drop_shared);
/* The number of rings and paths handed over, a callback's non-zero result, -2018 without
 * memory, or -2003 for records whose links lead outside them. mask: z (1) and m (2) take part
 * in point equality. */
STGEOM_EXPORT int TqsMConnect(TqLinkedSegment *records, int32_t count, int mode,
                              TqsConnectCallback callback, void *data);
STGEOM_EXPORT int TqsMConnect3M(TqLinkedSegment3M *records, int32_t count, int mode, int mask,
                                TqsConnectCallback3M callback, void *data);
/* Signed shoelace area of a closed ring of 4D points over x and y, positive counter-clockwise. */
STGEOM_EXPORT double TqsShellArea3M(const TqIntPointZM *first, const TqIntPointZM *last);

STGEOM_EXTERN_C_END

#endif

/* Cancellation of long engine work from the server: the check the shape engine polls in its
 * long loops answers whether a cancel, a statement timeout or a terminate is pending. The engine
 * then returns TQ_ERR_INTERRUPTED, and the reporters let the server act on the request once no
 * C++ object is alive (QrvRaiseError does so before raising anything else). The module's load
 * also gives the point-in-area test its memory: the bands of an area go into the memory context
 * of the area's FeatureInfo and go with it. */
#include "binding/pg.h"

extern "C" {
#include "miscadmin.h"
#include "utils/memutils.h"
}

#include "binding/st_errors.h"
#include "binding/st_pip.h"
#include "shape/model/tq_interrupt.h"

namespace {

/* Only the flags of requests that end the statement: InterruptPending alone is also set for
 * harmless reasons (catch-up, notify). */
int S_interrupt_pending() {
  return QueryCancelPending || ProcDiePending ? 1 : 0;
}

/* Null when memory runs out: the test then walks the edges. */
void *S_area_memory(const FeatureInfo *owner, size_t size) {
  return MemoryContextAllocExtended(GetMemoryChunkContext(const_cast<FeatureInfo *>(owner)), size,
                                    MCXT_ALLOC_NO_OOM);
}

}  // namespace

extern "C" {

PGDLLEXPORT void _PG_init(void);

void _PG_init(void) {
  TqSetInterruptCheck(S_interrupt_pending);
  setPointInPolygonAllocator(S_area_memory);
}

void QrvServeInterrupts(void) {
  if (QueryCancelPending || ProcDiePending) CHECK_FOR_INTERRUPTS();
}

}  // extern "C"

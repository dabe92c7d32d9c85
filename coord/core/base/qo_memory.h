/* The coordinate engine's one replaceable allocator: every block the engine keeps is obtained and
 * released here. A host may install its own routines, but only before the first allocation. The
 * qo_sysmem family wraps the standard library and is never redirected. */
#ifndef STGEOM_QO_MEMORY_H
#define STGEOM_QO_MEMORY_H

#include <stddef.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

/* Hooks of a host allocator; the last argument is the routine's trailing word (always 0 from the
 * engine's own calls). */
typedef void *(*qo_mem_alloc_fn)(void *userdata, size_t size, int trailing);
typedef void *(*qo_mem_realloc_fn)(void *userdata, void *pointer, size_t size, int trailing);
typedef void (*qo_mem_dealloc_fn)(void *userdata, void *pointer, int trailing);
typedef void (*qo_mem_exit_fn)(void);

/* Installs the three hooks and the user data when all three are given and nothing has been
 * allocated yet; otherwise changes nothing. */
STGEOM_EXPORT void qo_memsetfunc(void *userdata, qo_mem_alloc_fn alloc_rtn,
                                 qo_mem_realloc_fn realloc_rtn, qo_mem_dealloc_fn dealloc_rtn);
/* Accepted and ignored. */
STGEOM_EXPORT void qo_mem_set_exitrtn(qo_mem_exit_fn routine);

/* The first trailing word is ignored; the second is handed to the hook. */
STGEOM_EXPORT void *qo_allocate_rtn(size_t size, int trailing1, int trailing2);
STGEOM_EXPORT void *qo_reallocate_rtn(void *pointer, size_t size, int trailing1, int trailing2);
STGEOM_EXPORT void qo_deallocate_rtn(void *pointer, int trailing1, int trailing2);

STGEOM_EXPORT void *qo_memalloc(size_t size);
STGEOM_EXPORT void *qo_memrealloc(void *pointer, size_t size);
STGEOM_EXPORT void qo_memdealloc(void *pointer);

/* The standard library, never redirected. */
STGEOM_EXPORT void *qo_sysmem_malloc(size_t size);
STGEOM_EXPORT void *qo_sysmem_realloc(void *pointer, size_t size);
STGEOM_EXPORT void qo_sysmem_free(void *pointer);
STGEOM_EXPORT void *qo_sysmem_calloc(size_t count, size_t size);
STGEOM_EXPORT char *qo_sysmem_strdup(const char *text);

STGEOM_EXTERN_C_END

#endif

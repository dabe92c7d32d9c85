/* The coordinate engine's one lock type: a recursive lock that counts its holds, taken by the
 * factory around database calls, by the transformation cache and graph and by grid files read on
 * demand. A null lock is accepted everywhere and locks nothing. */
#ifndef STGEOM_QO_MUTEX_H
#define STGEOM_QO_MUTEX_H

#include <pthread.h>
#include <stdint.h>

#include "coord/core/base/qo_export.h"

STGEOM_EXTERN_C_BEGIN

typedef struct qo_mutex {
  pthread_mutex_t lock;
  pthread_mutexattr_t attributes;
  int32_t holds; /* holds not yet released */
} qo_mutex;

/* New lock with no holds; null when memory runs out. */
STGEOM_EXPORT qo_mutex *qo_mutex_create(void);
/* Acquire (the same thread may acquire again) or release; the thread library's result. */
STGEOM_EXPORT int qo_mutex_enter(qo_mutex *mutex);
STGEOM_EXPORT int qo_mutex_leave(qo_mutex *mutex);
/* Releases the holds still counted, destroys the lock and frees the record. */
STGEOM_EXPORT int qo_mutex_delete(qo_mutex *mutex);

STGEOM_EXTERN_C_END

#endif

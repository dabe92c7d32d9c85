/* The engine's recursive lock with a hold count, over POSIX recursive mutexes. The record comes
 * from the engine allocator; a null lock locks nothing. */
#include "coord/core/base/qo_mutex.h"

#include "coord/core/base/qo_memory.h"

qo_mutex *qo_mutex_create(void) {
  auto *m = static_cast<qo_mutex *>(qo_allocate_rtn(sizeof(qo_mutex), 0, 0));
  if (!m) return nullptr;
  m->holds = 0;
  if (pthread_mutexattr_init(&m->attributes) != 0) {
    qo_deallocate_rtn(m, 0, 0);
    return nullptr;
  }
  if (pthread_mutexattr_settype(&m->attributes, PTHREAD_MUTEX_RECURSIVE) != 0 ||
      pthread_mutex_init(&m->lock, &m->attributes) != 0) {
    pthread_mutexattr_destroy(&m->attributes);
    qo_deallocate_rtn(m, 0, 0);
    return nullptr;
  }
  return m;
}

int qo_mutex_enter(qo_mutex *mutex) {
  if (!mutex) return 0;
  int rc = pthread_mutex_lock(&mutex->lock);
  if (rc == 0) mutex->holds++;
  return rc;
}

int qo_mutex_leave(qo_mutex *mutex) {
  if (!mutex) return 0;
  // Only the holder may release: an unheld lock is left alone so the count cannot go negative.
  if (mutex->holds <= 0) return pthread_mutex_unlock(&mutex->lock);
  mutex->holds--;
  int rc = pthread_mutex_unlock(&mutex->lock);
  if (rc != 0) mutex->holds++;
  return rc;
}

int qo_mutex_delete(qo_mutex *mutex) {
  if (!mutex) return 0;
  while (mutex->holds > 0) {
    mutex->holds--;
    if (pthread_mutex_unlock(&mutex->lock) != 0) break;
  }
  pthread_mutex_destroy(&mutex->lock);
  pthread_mutexattr_destroy(&mutex->attributes);
  qo_deallocate_rtn(mutex, 0, 0);
  return 0;
}

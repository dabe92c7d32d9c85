/* The record of precomputed constants that coordinate systems and transformations keep: it owns its
 * three arrays (engine allocator) and carries one data word it does not own. */
#include "coord/core/base/qo_constants.h"

#include "coord/core/base/qo_memory.h"

qo_constants *qo_constants_new(void) {
  auto *c = static_cast<qo_constants *>(qo_allocate_rtn(sizeof(qo_constants), 0, 0));
  if (!c) return nullptr;
  c->ivals = nullptr;
  c->fvals = nullptr;
  c->dvals = nullptr;
  c->data = nullptr;
  return c;
}

int qo_constants_p(const qo_constants *c) {
  return c != nullptr;
}
int32_t *qo_constants_ivals(const qo_constants *c) {
  return c ? c->ivals : nullptr;
}
float *qo_constants_fvals(const qo_constants *c) {
  return c ? c->fvals : nullptr;
}
double *qo_constants_dvals(const qo_constants *c) {
  return c ? c->dvals : nullptr;
}
void *qo_constants_data(const qo_constants *c) {
  return c ? c->data : nullptr;
}

namespace {
// Replacing an array by itself must not free what is kept.
template <class T>
void replace(T *&held, T *array) {
  if (held && held != array) qo_deallocate_rtn(held, 0, 0);
  held = array;
}
}  // namespace

void qo_constants_ivals_set(qo_constants *c, int32_t *array) {
  if (c) replace(c->ivals, array);
}
void qo_constants_fvals_set(qo_constants *c, float *array) {
  if (c) replace(c->fvals, array);
}
void qo_constants_dvals_set(qo_constants *c, double *array) {
  if (c) replace(c->dvals, array);
}

int qo_constants_data_set(qo_constants *c, void *data) {
  if (!c) return 0;
  c->data = data;
  return 1;
}

void qo_constants_del(qo_constants *c) {
  if (!c) return;
  if (c->ivals) qo_deallocate_rtn(c->ivals, 0, 0);
  if (c->fvals) qo_deallocate_rtn(c->fvals, 0, 0);
  if (c->dvals) qo_deallocate_rtn(c->dvals, 0, 0);
  qo_deallocate_rtn(c, 0, 0);
}

/* The coordinate engine's allocator: forwards to the standard library until a host installs its
 * own routines, which it may do only before the first allocation, so that every block of a process
 * comes from one allocator. No lock: hooks are installed once at start-up. */
#include "coord/core/base/qo_memory.h"

#include <cstdlib>
#include <cstring>

namespace {

qo_mem_alloc_fn qo_mem_alloc_rtn = nullptr;
qo_mem_realloc_fn qo_mem_realloc_rtn = nullptr;
qo_mem_dealloc_fn qo_mem_dealloc_rtn = nullptr;
void *qo_mem_userdata = nullptr;
// Set by the first allocation or reallocation and never cleared: from then on the hooks are fixed.
int qo_mem_called = 0;

}  // namespace

void qo_memsetfunc(void *userdata, qo_mem_alloc_fn alloc_rtn, qo_mem_realloc_fn realloc_rtn,
                   qo_mem_dealloc_fn dealloc_rtn) {
  if (qo_mem_called || !alloc_rtn || !realloc_rtn || !dealloc_rtn) return;
  qo_mem_alloc_rtn = alloc_rtn;
  qo_mem_realloc_rtn = realloc_rtn;
  qo_mem_dealloc_rtn = dealloc_rtn;
  qo_mem_userdata = userdata;
}

void qo_mem_set_exitrtn(qo_mem_exit_fn) {}

void *qo_allocate_rtn(size_t size, int, int trailing2) {
  qo_mem_called = 1;
  if (qo_mem_alloc_rtn) return qo_mem_alloc_rtn(qo_mem_userdata, size, trailing2);
  return qo_sysmem_malloc(size);
}

void *qo_reallocate_rtn(void *pointer, size_t size, int, int trailing2) {
  qo_mem_called = 1;
  if (qo_mem_realloc_rtn) return qo_mem_realloc_rtn(qo_mem_userdata, pointer, size, trailing2);
  return qo_sysmem_realloc(pointer, size);
}

void qo_deallocate_rtn(void *pointer, int, int trailing2) {
  if (qo_mem_dealloc_rtn) {
    qo_mem_dealloc_rtn(qo_mem_userdata, pointer, trailing2);
    return;
  }
  qo_sysmem_free(pointer);
}

void *qo_memalloc(size_t size) {
  return qo_allocate_rtn(size, 0, 0);
}
void *qo_memrealloc(void *pointer, size_t size) {
  return qo_reallocate_rtn(pointer, size, 0, 0);
}
void qo_memdealloc(void *pointer) {
  qo_deallocate_rtn(pointer, 0, 0);
}

void *qo_sysmem_malloc(size_t size) {
  return std::malloc(size);
}
void *qo_sysmem_realloc(void *pointer, size_t size) {
  return std::realloc(pointer, size);
}
void qo_sysmem_free(void *pointer) {
  std::free(pointer);
}
void *qo_sysmem_calloc(size_t count, size_t size) {
  return std::calloc(count, size);
}
char *qo_sysmem_strdup(const char *text) {
  return text ? ::strdup(text) : nullptr;
}

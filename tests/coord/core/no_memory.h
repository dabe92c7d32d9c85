// Running out of memory in the object model's tests: allocator hooks that fail on demand.
// The hooks can be installed only before the engine's first allocation, so the checks run in a
// fresh process (a death test re-runs the program); a process in which the engine had already
// allocated exits with kAlreadyAllocated and proves nothing. A check program calls install(),
// makes its first object, calls require_fresh(), and exits 0 when every Checks call held, else
// with the number of the first that failed.
#ifndef STGEOM_TESTS_COORD_CORE_NO_MEMORY_H
#define STGEOM_TESTS_COORD_CORE_NO_MEMORY_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "coord/core/base/qo_memory.h"

namespace no_memory {

inline constexpr int kAlreadyAllocated = 77;
inline bool g_fail_allocations = false;
inline int g_allocations = 0;
inline int g_fail_after = 0;  // allocations still granted once failing starts

inline void *failing_alloc(void *, size_t size, int) {
  ++g_allocations;
  if (g_fail_allocations) {
    if (g_fail_after == 0) return nullptr;
    --g_fail_after;
  }
  return std::malloc(size);
}
inline void *failing_realloc(void *, void *p, size_t size, int) {
  return g_fail_allocations ? nullptr : std::realloc(p, size);
}
inline void failing_dealloc(void *, void *p, int) {
  std::free(p);
}

inline void install() {
  qo_memsetfunc(nullptr, failing_alloc, failing_realloc, failing_dealloc);
}
// After the first object is made: a process whose hooks never saw it exits kAlreadyAllocated.
inline void require_fresh() {
  if (g_allocations == 0) _exit(kAlreadyAllocated);
}

// Numbers the checks in turn and exits with the number of the first that fails.
class Checks {
 public:
  void operator()(bool ok) {
    ++count_;
    if (!ok) _exit(count_);
  }

 private:
  int count_ = 0;
};

// The death test's verdict: every check held, or the process was not fresh.
inline bool passed_or_not_fresh(int status) {
  return WIFEXITED(status) &&
         (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kAlreadyAllocated);
}

}  // namespace no_memory

#endif  // STGEOM_TESTS_COORD_CORE_NO_MEMORY_H

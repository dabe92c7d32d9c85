/* Cancellation of long engine work: the host installs a function that says whether the work
 * should stop (a cancel request, a timeout, a shutdown); long loops ask it every so many steps
 * and give up with TQ_ERR_INTERRUPTED. The engine never jumps out of a loop: the caller gets the
 * status and reacts to the request once the engine has returned. */
#ifndef STGEOM_TQ_INTERRUPT_H
#define STGEOM_TQ_INTERRUPT_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Status of work given up because the host asked it to stop. */
#define TQ_ERR_INTERRUPTED (-2062)

/* Steps between two questions to the host in a loop over points, and in a loop whose every
 * step walks a list of rings or parts (a power of two each). */
#define TQ_INTERRUPT_STRIDE 4096
#define TQ_INTERRUPT_STRIDE_HEAVY 64

STGEOM_EXTERN_C_BEGIN

/* Non-zero when the work should stop. It must not raise, jump or block. */
typedef int (*TqInterruptCheck)(void);

/* Installs the check (null removes it) and answers the one it replaces. */
STGEOM_EXPORT TqInterruptCheck TqSetInterruptCheck(TqInterruptCheck check);
/* Non-zero when a check is installed and asks to stop. */
STGEOM_EXPORT int TqInterruptRequested(void);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <algorithm>
#include <cstddef>

/* For a loop at step i: asks the host every stride steps. */
inline bool TqsInterruptDue(int64_t i, int64_t stride = TQ_INTERRUPT_STRIDE) {
  return (i & (stride - 1)) == stride - 1 && TqInterruptRequested() != 0;
}

/* A loop whose steps differ in cost counts the units of work it does and asks the host after
 * every so many: Due(units) after a step of that many units. */
class TqsPoll {
 public:
  explicit TqsPoll(int64_t stride = TQ_INTERRUPT_STRIDE) : stride_(stride), left_(stride) {}
  bool Due(int64_t units = 1) {
    left_ -= units;
    if (left_ > 0) return false;
    left_ = stride_;
    return TqInterruptRequested() != 0;
  }

 private:
  int64_t stride_, left_;
};

/* Sorts [first, last) by less, keeping the order of equal elements, in runs that are then merged,
 * asking the host between steps, so that sorting millions of elements can be given up; false when
 * the host asked to stop (the range is then a permutation of what it was). */
template <class It, class Less>
bool TqsSortInterruptible(It first, It last, Less less) {
  constexpr std::ptrdiff_t kRun = std::ptrdiff_t{1} << 14;
  const std::ptrdiff_t n = last - first;
  // Short ranges, the usual case, by insertion: stable, and without the merge buffer the library's
  // stable sort allocates.
  if (n <= 32) {
    // Callers working through many small shapes hear the host here.
    if (TqInterruptRequested() != 0) return false;
    for (It i = first + (n > 0 ? 1 : 0); i < last; ++i) {
      auto v = std::move(*i);
      It j = i;
      for (; j != first && less(v, *(j - 1)); --j) *j = std::move(*(j - 1));
      *j = std::move(v);
    }
    return true;
  }
  for (std::ptrdiff_t i = 0; i < n; i += kRun) {
    if (TqInterruptRequested() != 0) return false;
    std::stable_sort(first + i, first + std::min(n, i + kRun), less);
  }
  for (std::ptrdiff_t width = kRun; width < n; width *= 2) {
    for (std::ptrdiff_t i = 0; i + width < n; i += 2 * width) {
      if (TqInterruptRequested() != 0) return false;
      std::inplace_merge(first + i, first + i + width, first + std::min(n, i + 2 * width), less);
    }
  }
  return true;
}
#endif

#endif

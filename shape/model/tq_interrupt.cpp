/* The host's cancellation check behind TqInterruptRequested: one pointer, set by the host when it
 * loads the engine and read by every long loop. */
#include "shape/model/tq_interrupt.h"

#include <atomic>

namespace {

std::atomic<TqInterruptCheck> s_check{nullptr};

}  // namespace

extern "C" {

TqInterruptCheck TqSetInterruptCheck(TqInterruptCheck check) {
  return s_check.exchange(check);
}

int TqInterruptRequested(void) {
  const TqInterruptCheck check = s_check.load(std::memory_order_relaxed);
  return check != nullptr && check() != 0 ? 1 : 0;
}

}  // extern "C"

/* Objects a thread keeps for itself (caches of axes, tables, work arrays), made on first use and
 * released when the thread ends. Each is reached through a thread variable that is a pointer
 * starting null, so that reaching it needs no guard of its initialisation: in the server module
 * every reach of a thread's variable is a call, and an object initialised on first use is reached
 * twice (its guard, then itself). The first thread that makes one (the server's only thread)
 * reaches its own through a plain variable instead, without the call. */
#ifndef STGEOM_TQ_THREAD_OWN_H
#define STGEOM_TQ_THREAD_OWN_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace tq_thread {

// The identity of the calling thread, read without a call where the platform has one: on
// x86-64 Linux the thread's control block, whose first word points to itself. 0 elsewhere (no
// thread then takes the first thread's road below).
inline uintptr_t ThreadSelf() {
#if defined(__x86_64__) && defined(__linux__)
  uintptr_t self;
  asm("mov %%fs:0, %0" : "=r"(self));
  return self;
#else
  return 0;
#endif
}

// The first thread to make a T owns a plain (not thread) variable that reaches its object: the
// server runs the module on one thread, and in the server module every reach of a thread variable
// is a call, while a plain one is a load. owner is the identity of that thread (0 while none owns
// it); only the owner writes object or gives owner back (when it ends, before its object is
// released), so no other thread reads the object through it.
template <typename T>
struct FirstOwner {
  std::atomic<uintptr_t> owner{0};
  T *object = nullptr;
};

// Makes the thread's T for Own or OwnOrNull, released when the thread ends (its variable *own set
// null first, and first's owner given back when it is this thread): an object of the thread with a
// destructor, reached only here. With kOrNull, null when memory is short.
template <typename T, bool kOrNull>
[[gnu::noinline, gnu::cold]] T *MakeOwn(T **own, FirstOwner<T> *first) {
  struct Release {
    T **own = nullptr;
    FirstOwner<T> *first = nullptr;
    ~Release() {
      if (own == nullptr) return;
      const uintptr_t self = ThreadSelf();
      if (self != 0 && first->owner.load(std::memory_order_relaxed) == self) {
        first->object = nullptr;
        first->owner.store(0, std::memory_order_release);
      }
      T *made = *own;
      *own = nullptr;
      delete made;
    }
  };
  static thread_local Release release;
  release.own = own;
  release.first = first;
  T *made;
  if constexpr (kOrNull)
    made = new (std::nothrow) T{};
  else
    made = new T{};
  uintptr_t none = 0;
  const uintptr_t self = ThreadSelf();
  if (made != nullptr && self != 0 &&
      first->owner.compare_exchange_strong(none, self, std::memory_order_acq_rel))
    first->object = made;
  return made;
}

// The thread's own T (a type local to its one user), made on first use and held for the thread.
template <typename T>
T &Own() {
  static FirstOwner<T> first;
  const uintptr_t self = ThreadSelf();
  if (self != 0 && first.owner.load(std::memory_order_relaxed) == self) return *first.object;
  static thread_local T *own = nullptr;
  if (own == nullptr) [[unlikely]] own = MakeOwn<T, false>(&own, &first);
  return *own;
}

// The same, or null when memory is short (the caller then makes what it needs for the call).
template <typename T>
T *OwnOrNull() {
  static FirstOwner<T> first;
  const uintptr_t self = ThreadSelf();
  if (self != 0 && first.owner.load(std::memory_order_relaxed) == self) return first.object;
  static thread_local T *own = nullptr;
  if (own == nullptr) [[unlikely]] own = MakeOwn<T, true>(&own, &first);
  return own;
}

// Bytes held by the given arrays (their capacities).
template <typename... V>
size_t CapacityBytes(const V &...v) {
  return (size_t{0} + ... + (v.capacity() * sizeof(typename V::value_type)));
}

// Work arrays a thread keeps between calls are released at the end of a call that left them
// holding more than this: a backend keeps the room of ordinary calls, not that of the largest
// one it ever made.
inline constexpr size_t kKeptWorkBytes = size_t{16} << 20;

// Resets the thread's work object `work` (a type with Bytes()) when the scope ends, if it then
// holds more than kKeptWorkBytes.
template <typename T>
class BoundAtExit {
 public:
  explicit BoundAtExit(T &work) : work_(work) {}
  BoundAtExit(const BoundAtExit &) = delete;
  BoundAtExit &operator=(const BoundAtExit &) = delete;
  ~BoundAtExit() {
    if (work_.Bytes() > kKeptWorkBytes) work_ = T{};
  }

 private:
  T &work_;
};

}  // namespace tq_thread

#endif

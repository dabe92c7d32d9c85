/* Objects a thread keeps for itself (caches of axes, tables, work arrays), made on first use and
 * released when the thread ends. Each is reached through a thread variable that is a pointer
 * starting null, so that reaching it needs no guard of its initialisation: in the server module
 * every reach of a thread's variable is a call, and an object initialised on first use is reached
 * twice (its guard, then itself). */
#ifndef STGEOM_TQ_THREAD_OWN_H
#define STGEOM_TQ_THREAD_OWN_H

#include <cstddef>
#include <new>

namespace tq_thread {

// Makes the thread's T for Own or OwnOrNull, released when the thread ends (its variable *own set
// null first): an object of the thread with a destructor, reached only here. With kOrNull, null
// when memory is short.
template <typename T, bool kOrNull>
[[gnu::noinline, gnu::cold]] T *MakeOwn(T **own) {
  struct Release {
    T **own = nullptr;
    ~Release() {
      if (own == nullptr) return;
      T *made = *own;
      *own = nullptr;
      delete made;
    }
  };
  static thread_local Release release;
  release.own = own;
  if constexpr (kOrNull)
    return new (std::nothrow) T{};
  else
    return new T{};
}

// The thread's own T (a type local to its one user), made on first use and held for the thread.
template <typename T>
T &Own() {
  static thread_local T *own = nullptr;
  if (own == nullptr) [[unlikely]] own = MakeOwn<T, false>(&own);
  return *own;
}

// The same, or null when memory is short (the caller then makes what it needs for the call).
template <typename T>
T *OwnOrNull() {
  static thread_local T *own = nullptr;
  if (own == nullptr) [[unlikely]] own = MakeOwn<T, true>(&own);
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

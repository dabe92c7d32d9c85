/* Equality, copies and clears of short records handled at every call, in line. */
#ifndef STGEOM_TQ_SAME_BYTES_H
#define STGEOM_TQ_SAME_BYTES_H

#include <emmintrin.h>

#include <cstddef>
#include <utility>

namespace tq_bytes {

// Whether the N bytes at a and b are equal, the answer of memcmp(a, b, N) == 0, compared in line
// sixteen bytes at a time, every step written out and none stopping at the first difference (the
// last sixteen overlap those before when N is not a multiple of sixteen). For the records
// compared at every move, which are equal nearly always: the library's call reads them all the
// same, and costs more.
template <size_t N>
inline bool SameBytes(const void *a, const void *b) {
  static_assert(N >= 16, "shorter spans are compared in line by the compiler already");
  const auto *p = static_cast<const unsigned char *>(a);
  const auto *q = static_cast<const unsigned char *>(b);
  auto equal16 = [&](size_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + at)));
  };
  constexpr size_t kSteps = (N + 15) / 16;
  auto all = [&]<size_t... k>(std::index_sequence<k...>) {
    __m128i r = equal16(0);
    ((r = _mm_and_si128(r, equal16(k + 1 < N / 16 ? (k + 1) * 16 : N - 16))), ...);
    return r;
  }(std::make_index_sequence<kSteps - 1>{});
  return _mm_movemask_epi8(all) == 0xFFFF;
}

// Copies the N bytes at from to to (which do not overlap), in line sixteen bytes at a time: every
// load, then every store (the last sixteen overlap those before when N is not a multiple of
// sixteen). For records of fixed size copied at every call, which GCC otherwise copies with a
// string instruction (rep movs) whose start costs more than the whole copy.
template <size_t N>
inline void CopyBytes(void *to, const void *from) {
  static_assert(N >= 16, "shorter spans are copied in line by the compiler already");
  const auto *p = static_cast<const unsigned char *>(from);
  auto *q = static_cast<unsigned char *>(to);
  constexpr size_t kSteps = (N + 15) / 16;
  [&]<size_t... k>(std::index_sequence<k...>) {
    constexpr size_t at[] = {(k + 1 < kSteps ? k * 16 : N - 16)...};
    const __m128i v[] = {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at[k]))...};
    (_mm_storeu_si128(reinterpret_cast<__m128i *>(q + at[k]), v[k]), ...);
  }(std::make_index_sequence<kSteps>{});
}

// Sets the N bytes at to to zero, in line sixteen bytes at a time (the last sixteen overlap those
// before when N is not a multiple of sixteen), for the same records and the same reason (rep stos).
template <size_t N>
inline void ClearBytes(void *to) {
  static_assert(N >= 16, "shorter spans are cleared in line by the compiler already");
  auto *q = static_cast<unsigned char *>(to);
  constexpr size_t kSteps = (N + 15) / 16;
  const __m128i zero = _mm_setzero_si128();
  [&]<size_t... k>(std::index_sequence<k...>) {
    (_mm_storeu_si128(reinterpret_cast<__m128i *>(q + (k + 1 < kSteps ? k * 16 : N - 16)), zero),
     ...);
  }(std::make_index_sequence<kSteps>{});
}

}  // namespace tq_bytes

#endif

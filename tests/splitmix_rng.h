// A small reproducible generator for tests that record checksums of generated cases: splitmix64,
// the same sequence on every compiler and library (unlike the distributions of <random>).
#ifndef STGEOM_TESTS_SPLITMIX_RNG_H
#define STGEOM_TESTS_SPLITMIX_RNG_H

#include <cstdint>

namespace test_rng {

struct SplitMix {
  uint64_t state;
  uint64_t Bits() {  // the next 64 bits of the sequence
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double Next() {  // uniform in [0, 1)
    return static_cast<double>(Bits() >> 11) / 9007199254740992.0;
  }
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
};

}  // namespace test_rng

#endif

/* Test helper: the 64-bit FNV-1a checksum the guard tests record their results with. Words are
 * mixed a byte at a time from the lowest, doubles by their bits, so the same values give the same
 * checksum on every platform. */
#ifndef STGEOM_TESTS_FNV_DIGEST_H
#define STGEOM_TESTS_FNV_DIGEST_H

#include <cstdint>
#include <cstring>

namespace test_digest {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Byte(uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  }
  void Mix(uint64_t v) {
    for (int k = 0; k < 8; ++k) Byte(static_cast<uint8_t>(v >> (8 * k)));
  }
  void MixBits(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    Mix(v);
  }
  // A double by its bits, every NaN as one (which NaN an operation passes on follows the
  // compiler's operand order).
  void MixValue(double d) {
    if (d != d) {
      Mix(0x7ff8000000000000ull);
    } else {
      MixBits(d);
    }
  }
};

}  // namespace test_digest

#endif

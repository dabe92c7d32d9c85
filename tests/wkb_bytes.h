/* Test helper: bytes of hand-made WKB values, words and doubles written in either byte order. */
#ifndef STGEOM_TESTS_WKB_BYTES_H
#define STGEOM_TESTS_WKB_BYTES_H

#include <cstdint>
#include <cstring>
#include <vector>

namespace test_wkb {

struct Bytes {
  std::vector<uint8_t> b;
  bool big = false;  // big-endian words and doubles
  void U8(uint8_t v) { b.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (big ? 24 - 8 * i : 8 * i)));
  }
  void F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (big ? 56 - 8 * i : 8 * i)));
  }
  // The byte-order mark and the type word.
  void Head(uint32_t code) {
    b.push_back(big ? 0 : 1);
    U32(code);
  }
};

}  // namespace test_wkb

#endif  // STGEOM_TESTS_WKB_BYTES_H

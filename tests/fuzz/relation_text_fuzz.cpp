// Feeds arbitrary text to the relation language compiler; every code it accepts is run by the
// interpreter against a matrix and flag word taken from the first bytes, and in hybrid mode.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "shape/relate/tqs_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 10) return 0;
  TqsRelationMatrix matrix;
  for (int k = 0; k < 9; ++k) matrix.dim[k] = static_cast<int32_t>(data[k] % 4) - 1;
  const std::string text(reinterpret_cast<const char *>(data + 10), size - 10);
  TqCode code = nullptr;
  if (TqCompareCompile(text.c_str(), &code) != 0) {
    if (code != nullptr) __builtin_trap();  // a refused text leaves no code
    return 0;
  }
  static const int kTypes[] = {1, 2, 4, 8};
  const int a = kTypes[data[9] & 3], b = kTypes[(data[9] >> 2) & 3];
  TqEvaluateRelation(a, b, 0x8000 | data[8], &matrix, code);
  TqsHybridRelation hybrid;
  std::memset(&hybrid, 0, sizeof hybrid);
  hybrid.flags[data[9] >> 5] = 0x8000;
  hybrid.matrix[data[9] >> 5] = matrix;
  TqsEvaluateHybridRelation(a, b, &hybrid, code);
  TqCodeRelease(code);
  TqCodeFree(code);
  return 0;
}

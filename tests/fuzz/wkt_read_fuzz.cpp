// Feeds arbitrary text to the shape text reader with each expected type; what is read is written
// again into a buffer of the estimated size and into a short one. The first byte chooses the
// expected type and the writer flags.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_grid.h"
#include "shape/model/tq_wkt.h"

namespace {

constexpr int kExpected[] = {0, 4, 8, 12, 16, 20, 24, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  TqShape *shape = nullptr;
  if (TqShapeCreate(FuzzGrid(), &shape) != 0) return 0;
  int type = 0;
  TqShapeFromText(kExpected[options & 7], text.c_str(), &type, shape);
  int text_size = 0;
  if (TqShapeGetTextSize(shape, &text_size) == 0 && text_size > 0 && text_size < (1 << 24)) {
    std::vector<char> out(static_cast<size_t>(text_size));
    TqShapeToTextEx(shape, 0, text_size, (options >> 3) & 3, out.data());
    std::vector<char> short_out(static_cast<size_t>(options >> 4) + 1);
    TqShapeToTextEx(shape, 0, static_cast<int>(short_out.size()), 0, short_out.data());
  }
  TqShapeFree(shape);
  return 0;
}

// Feeds arbitrary text to the shape text reader with each expected type; what is read is written
// again into a buffer of the estimated size and into a short one. The first byte chooses the
// expected type and the writer flags. A text the plain point takes must read with the full reader
// into the point the point builder makes of its numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_grid.h"
#include "shape/model/tq_build.h"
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
  const int read = TqShapeFromText(kExpected[options & 7], text.c_str(), &type, shape);
  TqSimplePoint xy{};
  if (TqShapeTextPlainPoint(text.c_str(), &xy) == 1) {
    TqShape *built = nullptr;
    if (TqShapeCreate(FuzzGrid(), &built) == 0) {
      const int made = TqShapeGeneratePoint(1, &xy, nullptr, nullptr, built);
      const int expected = kExpected[options & 7];
      const bool fits = expected == 0 || expected == 4 || expected == 7;
      if (fits && (made != read || (read == 0 && (type != 4 || built->num_points != 1 ||
                                                  shape->num_points != 1 ||
                                                  built->points[0].x != shape->points[0].x ||
                                                  built->points[0].y != shape->points[0].y ||
                                                  shape->z != nullptr || shape->m != nullptr))))
        std::abort();
      TqShapeFree(built);
    }
  }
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

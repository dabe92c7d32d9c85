// Feeds arbitrary bytes to the bounded shape binary readers with every option and to the bounded
// trusted polygon builder; what is read is written again. The first byte chooses the options.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/fuzz_grid.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  const uint8_t *buffer = bytes.empty() ? data : bytes.data();
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  TqShape *shape = nullptr;
  if (TqShapeCreate(FuzzGrid(), &shape) != 0) return 0;
  int32_t type = 0;
  TqShapePolygonFromTrustedBinaryBounded(buffer, length, shape);
  if (options & 8)
    TqShapeFromBinaryBounded(buffer, length, &type, shape);
  else
    TqShapeFromBinaryExBounded(buffer, length, &type, shape, options & 1, options & 2, options & 4);
  int32_t out_size = 0, out_length = 0;
  if (TqShapeGetBinarySize(shape, &out_size) == 0 && out_size > 0 && out_size < (1 << 24)) {
    std::vector<uint8_t> out(static_cast<size_t>(out_size));
    TqShapeToBinary(shape, out_size, &out_length, out.data());
  }
  TqShapeFree(shape);
  return 0;
}

// Feeds arbitrary bytes to the SQL Server geometry reader, plain and trusted, in both axis orders,
// and writes back whatever it read. The first byte chooses the options; the rest is the value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/fuzz_grid.h"
#include "shape/model/tq_sqlserver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const uint8_t options = data[0];
  // A copy of exactly the value's length, so any read past it is caught.
  std::vector<uint8_t> bytes(data + 1, data + size);
  const uint8_t *value = bytes.empty() ? data : bytes.data();
  const int32_t kind = (options & 2) ? TQ_SQLSERVER_KIND_LATLON : 1;
  TqShape *shape = nullptr;
  if (TqShapeCreate(FuzzGrid(), &shape) != 0) return 0;
  TqShapeFromSqlServerEx(value, static_cast<int32_t>(bytes.size()), kind,
                         (options & 1) ? TQ_SQLSERVER_READ_TRUSTED : 0, shape);
  int32_t out_size = 0, out_length = 0;
  if (TqShapeGetSqlServerSize(shape, &out_size) == 0 && out_size > 0 && out_size < (1 << 24)) {
    std::vector<uint8_t> out(static_cast<size_t>(out_size));
    TqShapeToSqlServer(shape, 4326, kind, out_size, &out_length, out.data());
  }
  TqShapeFree(shape);
  return 0;
}

// Feeds arbitrary bytes to every reader of WKB: the length check, the bounded extent and the
// bounded reader plain and trusted; a buffer the check accepts also goes through the forms that
// trust it. The first byte chooses the options; the rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/fuzz_grid.h"
#include "shape/model/tq_wkb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  // A copy of exactly the buffer's length, so any read past it is caught.
  std::vector<uint8_t> bytes(data + 1, data + size);
  const uint8_t *wkb = bytes.empty() ? data : bytes.data();
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  double env[4], zmin, zmax, mmin, mmax;
  TqShapeGetWkbExtentBounded(wkb, length, env, &zmin, &zmax, &mmin, &mmax);
  TqShape *shape = nullptr;
  if (TqShapeCreate(FuzzGrid(), &shape) != 0) return 0;
  int32_t type = 0;
  TqShapeFromWkbExBounded(wkb, length, &type, (options & 1) ? TQ_WKB_READ_TRUSTED : 0, shape);
  if (!bytes.empty() && TqShapeCheckWkb(wkb, length) == 0) {
    TqShapeGetWkbExtent(wkb, env, &zmin, &zmax, &mmin, &mmax);
    TqShapeFromWkbEx(wkb, &type, (options & 1) ? TQ_WKB_READ_TRUSTED : 0, shape);
  }
  // What was read is written again.
  int32_t out_size = 0, out_length = 0;
  if (!(options & 1) && TqShapeGetWkbSize(shape, &out_size) == 0 && out_size > 0 &&
      out_size < (1 << 24)) {
    std::vector<uint8_t> out(static_cast<size_t>(out_size));
    TqShapeToWkbEx(shape, out_size, 4, (options & 2) ? 1 : 2, options & 4, &out_length, out.data());
  }
  TqShapeFree(shape);
  return 0;
}

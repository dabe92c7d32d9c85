// Buffers generated shapes (points, lines and areas with collinear runs, repeated and spiky
// vertices, slivers, rings touching themselves, many parts) by distances from one grid unit to
// 2^16 grid units (far beyond the size of shapes on the finer lattices; from a fraction of a
// step to a few dozen steps on the coarsest), or 2^10 times that (far beyond the coarsest
// lattices' shapes too), outwards and, for areas, inwards. A buffer either
// fails with a status or verifies; an outward buffer of a shape holds all of it, and an inward
// one lies within it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_search.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

// Whether every part of `inner` lies in `outer` (interior or boundary).
bool Within(TqShape *inner, TqShape *outer) {
  int32_t flags = 0;
  TqsRelationMatrix m{};
  FuzzCheck(FuzzRelate(inner, outer, &flags, &m) == 0);
  return m.dim[TQS_IE] < 0 && m.dim[TQS_BE] < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  // A distance of 1 to 2^16 grid units, or of 2^10 to 2^26 when bit 2 of the second byte is
  // set, handed over in coordinate units (the fuzz grid has xy_units of them to one coordinate
  // unit); areas also shrink.
  const uint8_t d = data[0];
  const double grid_units = static_cast<double>(1 + (d & 0x7f)) * (1 << ((data[1] & 3) * 3)) *
                            ((data[1] & 4) ? 1024.0 : 1.0);
  const double distance = grid_units / FuzzGrid()->xy_units * ((d & 0x80) ? -1.0 : 1.0);
  const int vertices = 8 + 8 * (data[1] >> 6);
  FuzzBytes r{data + 2, size - 2};
  TqShape *in = FuzzShape(r);
  if (in == nullptr) return 0;
  TqShape *out = nullptr;
  FuzzCheck(TqShapeCreate(FuzzGrid(), &out) == 0);
  const int status = TqShapeGenerateBufferEx(in, vertices, 1 << 20, out, distance);
  if (status == 0 && out->num_points > 0) {
    FuzzCheck(TqsShapeVerify(out) == 0);
    TqsNvelop(out);
    const bool area = (in->entity & 0xff) == TQ_ENTITY_AREA;
    // Weeding moves the outline by up to 4 grid units: only wider buffers are sure to hold the
    // input.
    if (distance > 0 && grid_units >= 16.0) FuzzCheck(Within(in, out));
    if (area && distance < 0 && grid_units >= 16.0) FuzzCheck(Within(out, in));
  }
  TqShapeFree(out);
  TqShapeFree(in);
  return 0;
}

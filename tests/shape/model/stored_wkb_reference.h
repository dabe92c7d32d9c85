// The WKB of a value's stored bytes written both ways: by the shape-based writer (the bytes
// decoded into a shape on the grid, then written) and by the stored-shape writer that reads the
// bytes without building the shape. The codec tests and the decoder fuzz target hold the second
// to the first byte for byte.
#ifndef STGEOM_TESTS_SHAPE_MODEL_STORED_WKB_REFERENCE_H
#define STGEOM_TESTS_SHAPE_MODEL_STORED_WKB_REFERENCE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_wkb.h"

namespace stored_wkb_reference {

// The bytes in an exact-size heap block, so that the sanitizer sees any read past them.
inline uint8_t *HeapCopy(const uint8_t *bytes, size_t size) {
  uint8_t *copy = static_cast<uint8_t *>(std::malloc(size == 0 ? 1 : size));
  if (copy != nullptr && size > 0) std::memcpy(copy, bytes, size);
  return copy;
}

// The shape-based writer's WKB (0) or its failure.
inline int ShapeWkb(const uint8_t *bytes, size_t size, int32_t numpts, int16_t entity,
                    TqCoordRef *grid, std::vector<uint8_t> *out) {
  KRS_comp_feature f{};
  TqsShapeSetActive(&f.shape);
  f.buffer = HeapCopy(bytes, size);
  f.buffer_length = static_cast<int32_t>(size);
  f.shape.num_points = numpts;
  f.shape.entity = entity;
  f.shape.coordref = grid;
  int status = KRS_feature_uncompress(1, &f, nullptr);
  int32_t wkb_size = 0;
  if (status == 0) status = TqShapeGetWkbSize(&f.shape, &wkb_size);
  if (status == 0) {
    out->assign(static_cast<size_t>(wkb_size), 0);
    int32_t written = 0;
    status = TqShapeToWkb(&f.shape, wkb_size, &written, out->data());
    if (status == 0 && written != wkb_size) status = -1;
  }
  KRS_comp_feature_free(&f);
  std::free(f.shape.parametric);
  return status;
}

// The stored-shape writer's WKB (KRS_OK), or KRS_ERR_FAILED where it leaves the value to the
// shape-based writer.
inline int StoredWkb(KrsStoredShape *stored, const uint8_t *bytes, size_t size, int32_t numpts,
                     int16_t entity, TqCoordRef *grid, std::vector<uint8_t> *out) {
  uint8_t *copy = HeapCopy(bytes, size);
  int status = stored->Read(copy, static_cast<int32_t>(size), numpts, entity);
  if (status == KRS_OK) {
    const int64_t wkb_size = stored->WkbSize();
    out->assign(static_cast<size_t>(wkb_size < 0 ? 0 : wkb_size), 0);
    status = wkb_size < 0 ? KRS_ERR_FAILED : stored->WriteWkb(grid, out->data(), wkb_size);
  }
  std::free(copy);
  return status;
}

}  // namespace stored_wkb_reference

#endif

// The WKB and the coordinates of a value's stored bytes taken both ways: from the shape-based
// path (the bytes decoded into a shape on the grid, then written or copied out) and from the
// stored-shape reader that reads the bytes without building the shape. The codec tests and the
// decoder fuzz target hold the second to the first byte for byte.
#ifndef STGEOM_TESTS_SHAPE_MODEL_STORED_WKB_REFERENCE_H
#define STGEOM_TESTS_SHAPE_MODEL_STORED_WKB_REFERENCE_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_access.h"

namespace stored_wkb_reference {

// The bytes in an exact-size heap block, so that the sanitizer sees any read past them.
inline uint8_t *HeapCopy(const uint8_t *bytes, size_t size) {
  uint8_t *copy = static_cast<uint8_t *>(std::malloc(size == 0 ? 1 : size));
  if (copy != nullptr && size > 0) std::memcpy(copy, bytes, size);
  return copy;
}

// Decodes the bytes of a value of numpts points and the entity into f on the grid, as the
// binding reads a value (its other sections skipped); the decoder's status. f is to be released
// with Release whatever the answer.
inline int DecodeShape(const uint8_t *bytes, size_t size, int32_t numpts, int16_t entity,
                       TqCoordRef *grid, KRS_comp_feature *f) {
  TqsShapeSetActive(&f->shape);
  f->buffer = HeapCopy(bytes, size);
  f->buffer_length = static_cast<int32_t>(size);
  f->shape.num_points = numpts;
  f->shape.entity = entity;
  f->shape.coordref = grid;
  return KRS_feature_uncompress(1, f, nullptr);
}

inline void Release(KRS_comp_feature *f) {
  KRS_comp_feature_free(f);
  std::free(f->shape.parametric);
}

// The shape-based writer's WKB (0) or its failure.
inline int ShapeWkb(const uint8_t *bytes, size_t size, int32_t numpts, int16_t entity,
                    TqCoordRef *grid, std::vector<uint8_t> *out) {
  KRS_comp_feature f{};
  int status = DecodeShape(bytes, size, numpts, entity, grid, &f);
  int32_t wkb_size = 0;
  if (status == 0) status = TqShapeGetWkbSize(&f.shape, &wkb_size);
  if (status == 0) {
    out->assign(static_cast<size_t>(wkb_size), 0);
    int32_t written = 0;
    status = TqShapeToWkb(&f.shape, wkb_size, &written, out->data());
    if (status == 0 && written != wkb_size) status = -1;
  }
  Release(&f);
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

// A shape's coordinates (x, y, z, m bit patterns point after point) with its counts and the
// starts of its parts and rings.
struct Coordinates {
  int32_t count = 0, parts = 0, rings = 0;
  std::vector<uint64_t> values;
  std::vector<int32_t> part_starts, ring_starts;
  bool operator==(const Coordinates &) const = default;
};

inline void Flatten(int32_t count, const TqSimplePoint *xy, const double *z, const double *m,
                    Coordinates *out) {
  for (int32_t i = 0; i < count; ++i) {
    out->values.push_back(std::bit_cast<uint64_t>(xy[i].x));
    out->values.push_back(std::bit_cast<uint64_t>(xy[i].y));
    if (z != nullptr) out->values.push_back(std::bit_cast<uint64_t>(z[i]));
    if (m != nullptr) out->values.push_back(std::bit_cast<uint64_t>(m[i]));
  }
}

// The coordinates as the WKT writer copies them out of the decoded shape.
inline int ShapeCoordinates(const uint8_t *bytes, size_t size, int32_t numpts, int16_t entity,
                            TqCoordRef *grid, Coordinates *out) {
  KRS_comp_feature f{};
  int status = DecodeShape(bytes, size, numpts, entity, grid, &f);
  if (status == 0) status = TqShapeGetNumParts(&f.shape, &out->parts, &out->rings);
  if (status == 0) status = TqShapeGetNumPoints(&f.shape, 0, 0, &out->count);
  if (status == 0) {
    const size_t n = static_cast<size_t>(out->count > 0 ? out->count : 1);
    const size_t starts = static_cast<size_t>(std::max({out->parts, out->rings, 1}));
    std::vector<TqSimplePoint> xy(n);
    std::vector<double> z(n), m(n);
    out->part_starts.assign(starts, 0);
    out->ring_starts.assign(starts, 0);
    const bool has_z = f.shape.z != nullptr, has_m = f.shape.m != nullptr;
    status = TqShapeGetAllPoints(&f.shape, 0, out->part_starts.data(), out->ring_starts.data(),
                                 xy.data(), has_z ? z.data() : nullptr,
                                 has_m ? m.data() : nullptr);
    Flatten(out->count, xy.data(), has_z ? z.data() : nullptr, has_m ? m.data() : nullptr, out);
    out->part_starts.resize(static_cast<size_t>(out->parts));
    out->ring_starts.resize(static_cast<size_t>(out->rings));
  }
  Release(&f);
  return status;
}

// The same from the stored-shape reader (KRS_OK), or KRS_ERR_FAILED where it declines.
inline int StoredCoordinates(KrsStoredShape *stored, const uint8_t *bytes, size_t size,
                             int32_t numpts, int16_t entity, TqCoordRef *grid,
                             Coordinates *out) {
  uint8_t *copy = HeapCopy(bytes, size);
  int status = stored->Read(copy, static_cast<int32_t>(size), numpts, entity);
  std::free(copy);
  if (status != KRS_OK) return status;
  out->count = stored->Points();
  out->parts = stored->Parts();
  out->rings = stored->Runs();
  const size_t n = static_cast<size_t>(out->count > 0 ? out->count : 1);
  std::vector<TqSimplePoint> xy(n);
  std::vector<double> z(n), m(n);
  out->part_starts.assign(static_cast<size_t>(out->parts), 0);
  out->ring_starts.assign(static_cast<size_t>(out->rings), 0);
  status = stored->Coordinates(grid, xy.data(), stored->HasZ() ? z.data() : nullptr,
                               stored->HasM() ? m.data() : nullptr, out->part_starts.data(),
                               out->ring_starts.data());
  Flatten(out->count, xy.data(), stored->HasZ() ? z.data() : nullptr,
          stored->HasM() ? m.data() : nullptr, out);
  return status;
}

}  // namespace stored_wkb_reference

#endif

/* Test helper: shapes made directly from system-unit points, with an owning handle. */
#ifndef STGEOM_TESTS_TQS_SHAPE_MAKER_H
#define STGEOM_TESTS_TQS_SHAPE_MAKER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "shape/model/tq_shape.h"

// Exact equality of system-unit points, for comparing point vectors in tests.
inline bool operator==(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

namespace tqs_test {

struct ShapeDeleter {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using ShapePtr = std::unique_ptr<TqShape, ShapeDeleter>;

inline constexpr TqSimpleIntPoint kSep{-1, 0};

// A shape on a grid with the given units and false origins; points are stored as given.
inline ShapePtr MakeShape(int16_t entity, const std::vector<TqSimpleIntPoint> &points,
                          double units = 1.0, const std::vector<int64_t> &z = {},
                          const std::vector<int64_t> &m = {}, double false_x = 0.0,
                          double false_y = 0.0) {
  TqCoordRef *ref = nullptr;
  TqCoordRefCreate(&ref);
  TqCoordRefSetXY(ref, false_x, false_y, units);
  TqCoordRefSetZ(ref, 0.0, units);
  TqCoordRefSetM(ref, 0.0, units);
  TqShape *shape = nullptr;
  TqShapeCreate(ref, &shape);
  TqCoordRefFree(ref);
  const int n = static_cast<int>(points.size());
  if (n > 0) {
    TqsShapeAllocate(shape, n, z.empty() ? 0 : 1, m.empty() ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      shape->points[i] = points[i];
      if (!z.empty()) shape->z[i] = z[i];
      if (!m.empty()) shape->m[i] = m[i];
    }
  }
  shape->num_points = n;
  shape->entity = entity;
  return ShapePtr(shape);
}

// An empty shape on a grid of the given units.
inline ShapePtr MakeEmpty(double units = 1.0) {
  return MakeShape(TQ_ENTITY_NIL, {}, units);
}

}  // namespace tqs_test

#endif

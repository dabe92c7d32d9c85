/* Benchmark helper: shapes made directly from system-unit points on one shared grid of unit 1. */
#ifndef STGEOM_TESTS_BENCH_GRID_H
#define STGEOM_TESTS_BENCH_GRID_H

#include <vector>

#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_geom.h"

namespace bench {

inline TqCoordRef *Grid() {
  static TqCoordRef *ref = [] {
    TqCoordRef *r = nullptr;
    TqCoordRefCreate(&r);
    TqCoordRefSetXY(r, 0, 0, 1);
    return r;
  }();
  return ref;
}

// A shape of the given kind over the points, with its envelope current.
inline TqShape *FromPoints(const std::vector<TqSimpleIntPoint> &pts,
                           int16_t entity = TQ_ENTITY_AREA) {
  TqShape *s = nullptr;
  TqShapeCreate(Grid(), &s);
  TqsShapeAllocate(s, static_cast<int>(pts.size()), 0, 0);
  for (size_t k = 0; k < pts.size(); ++k) s->points[k] = pts[k];
  s->num_points = static_cast<int32_t>(pts.size());
  s->entity = entity;
  TqsNvelop(s);
  TqsShapeSetExtentFlag(s, 1);
  return s;
}

}  // namespace bench

#endif

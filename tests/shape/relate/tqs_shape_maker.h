/* Test helper: shapes made directly from system-unit points, with an owning handle. */
#ifndef STGEOM_TESTS_TQS_SHAPE_MAKER_H
#define STGEOM_TESTS_TQS_SHAPE_MAKER_H

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shape/model/tq_parts.h"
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

// Definitions of a geographic and a projected coordinate system for the unit-aware routines.
inline constexpr char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
inline constexpr char kUtm32[] =
    "PROJCS[\"WGS_1984_UTM_Zone_32N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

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

// Entries of the sorted copy of points start..end that no longer name the point they list, or -1
// when no copy can be had. An edit that moves points in place must drop the shape's copy.
inline int StaleSortedEntries(TqShape *s, int32_t start, int32_t end) {
  POINT_REF *refs = nullptr;
  int32_t count = 0;
  if (TqsShapeSortPointArray(s, start, end, &refs, &count) != 0) return -1;
  int stale = 0;
  for (int32_t k = 0; k < count; ++k) {
    const TqSimpleIntPoint &p = s->points[refs[k].index];
    stale += (p.x != refs[k].x || p.y != refs[k].y) ? 1 : 0;
  }
  std::free(refs);
  return stale;
}

}  // namespace tqs_test

#endif

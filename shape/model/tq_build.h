/* Shape builders: rectangles, points and multipoints, lines and simple lines from coordinates,
 * each in an unverified form that lays the points out and a verified form that also checks the
 * result; and whole-shape conversions: to another coordinate reference, to a point set, weeded. */
#ifndef STGEOM_TQ_BUILD_H
#define STGEOM_TQ_BUILD_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "shape/model/tq_shape.h"

/* Options of TqShapeChangeCoordRefEx: convert point by point without clipping to the systems'
 * horizons; cross two geographic systems without a transformation. */
#define TQ_CHANGE_DIRECT 0x1
#define TQ_CHANGE_NO_DATUM_CHECK 0x2

STGEOM_EXTERN_C_BEGIN

/* ---- Unverified builders ---- */
STGEOM_EXPORT int TqSubShapeGenerateRectangle(const TqEnvelope *envelope, TqShape *shape);
STGEOM_EXPORT int TqSubShapeGeneratePoint(int32_t count, const TqSimplePoint *xy, const double *z,
                                          const double *m, TqShape *shape);
STGEOM_EXPORT int TqSubGenerateLinearShape(int32_t point_count, int32_t part_count,
                                           const int32_t *part_offsets, const TqSimplePoint *xy,
                                           const double *z, const double *m, int kind,
                                           TqShape *shape);

/* ---- Verified builders ---- */
STGEOM_EXPORT int TqShapeGenerateRectangle(const TqEnvelope *envelope, TqShape *shape);
STGEOM_EXPORT int TqShapeGeneratePoint(int32_t count, const TqSimplePoint *xy, const double *z,
                                       const double *m, TqShape *shape);
STGEOM_EXPORT int S_GenerateLinearShape(int32_t point_count, int32_t part_count,
                                        const int32_t *part_offsets, const TqSimplePoint *xy,
                                        const double *z, const double *m, int kind, TqShape *shape);
STGEOM_EXPORT int TqShapeGenerateLine(int32_t point_count, int32_t part_count,
                                      const int32_t *part_offsets, const TqSimplePoint *xy,
                                      const double *z, const double *m, TqShape *shape);
STGEOM_EXPORT int TqShapeGenerateSimpleLine(int32_t point_count, int32_t part_count,
                                            const int32_t *part_offsets, const TqSimplePoint *xy,
                                            const double *z, const double *m, TqShape *shape);

/* ---- Whole-shape conversions ---- */
STGEOM_EXPORT int TqShapeChangeCoordRefEx(const TqShape *source, const TqCoordRef *target,
                                          const qo_struct_t *transformation, int options,
                                          TqShape *result);
/* TqShapeChangeCoordRefEx that also tells (one_ring 1, else 0) when the result was built as one
 * plain ring: one part of one ring, without counting its parts. */
STGEOM_EXPORT int TqShapeChangeCoordRefRing(const TqShape *source, const TqCoordRef *target,
                                            const qo_struct_t *transformation, int options,
                                            TqShape *result, int *one_ring);
STGEOM_EXPORT int TqShapeChangeCoordRef(const TqShape *source, const TqCoordRef *target,
                                        const qo_struct_t *transformation, TqShape *result);
STGEOM_EXPORT int TqShapeAsPoint(const TqShape *source, TqShape *result);
STGEOM_EXPORT int TqShapeFilterCoordinates(const TqShape *source, TqShape *result,
                                           double tolerance);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <limits>
#include <optional>

#include "shape/model/tq_grid.h"

/* One plain x/y point to the grid of a coordinate reference and back, with the axes of its x/y
 * grid built once for many points instead of once per point: the values TqsSimplePointsToSystem
 * and TqsValueToPlane give. Use() rebuilds the axes when the reference's x/y grid is not the one
 * they were built for. */
class TqPointGrid {
 public:
  void Use(const TqCoordRef *ref) {
    // Compared bit for bit: a NaN origin never matches, and the axes are simply built again.
    if (!built_ || ref->false_x != false_x_ || ref->false_y != false_y_ ||
        ref->xy_units != units_ || ref->precision_bits != precision_)
      Build(ref);
  }
  /* False when a value is off the grid (NaN, infinite, beyond its bounds). */
  bool ToSystem(const TqSimplePoint &p, TqSimpleIntPoint *out) const {
    return (*to_x_)(p.x, &out->x) && (*to_y_)(p.y, &out->y);
  }
  /* False when the global truncation switch asks for the truncating conversion instead. */
  bool ToPlane(const TqSimpleIntPoint &g, double *x, double *y) const {
    if (TqGlobalCoordinateTruncationFlag != 0) return false;
    // -1 is the missing value, which TqsValueToPlane gives as NaN.
    *x = g.x == -1 ? std::numeric_limits<double>::quiet_NaN() : (*from_x_)(g.x);
    *y = g.y == -1 ? std::numeric_limits<double>::quiet_NaN() : (*from_y_)(g.y);
    return true;
  }

 private:
  void Build(const TqCoordRef *ref);
  bool built_ = false;
  double false_x_ = 0, false_y_ = 0, units_ = 0;
  int32_t precision_ = 0;
  std::optional<tq_grid::SystemAxis> to_x_, to_y_;
  std::optional<tq_grid::PlaneAxis> from_x_, from_y_;
};
#endif

#endif

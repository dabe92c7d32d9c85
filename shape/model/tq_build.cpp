/* Builders that fill a shape from coordinates (converted to system units on the shape's own
 * coordinate reference, which the caller sets first) and verify it, and the conversions of a
 * whole shape to another reference, to its points and to a weeded copy. */
#include "shape/model/tq_build.h"

#include <cstdlib>
#include <limits>

#include "geometry/tq_filter.h"
#include "geometry/tq_project.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_verify.h"

namespace {

constexpr int kRectanglePoints = 5;

bool S_ReadOnly(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_READ_ONLY) != 0;
}

void S_DropZ(TqShape *shape) {
  std::free(shape->z);
  shape->z = nullptr;
}

void S_DropM(TqShape *shape) {
  std::free(shape->m);
  shape->m = nullptr;
}

// Verification of a freshly built shape: a failure leaves a nil shape, and the generic failure
// and the integrity failure are reported as an invalid shape.
int S_VerifyBuilt(TqShape *shape) {
  const int status = TqsShapeVerify(shape);
  if (status == TQ_OK) return TQ_OK;
  TqsShapeMakeEmpty(shape);
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// A rectangle laid out by TqSubShapeGenerateRectangle whose corners stay apart along both axes
// on the grid: its counter-clockwise ring of four distinct corners is what verification keeps,
// so the record takes here what verifying it sets (the envelope, the area and length, and the
// flags of a verified area of one ring) without the search for repeats, spikes and crossings.
// False for any other shape, which verification must judge.
bool S_RectangleAsVerified(TqShape *shape) {
  if (shape->num_points != kRectanglePoints || shape->entity != TQ_ENTITY_AREA) return false;
  const TqSimpleIntPoint *p = shape->points;
  if (!(p[0].x < p[2].x && p[0].y < p[2].y) || TqsNvelop(shape) != TQ_OK) return false;
  shape->flags &= static_cast<uint16_t>(~(TQ_FLAG_INCLUSIONS_ARE_RINGS | TQ_FLAG_TRUSTED_AREA));
  shape->area = TqsShapeArea(shape);
  shape->length = TqsShapeLength(shape);
  TqsShapeSetJoinedRingFlags(shape, 1, 0);
  TqsShapeSetCalcFlags(shape, 1);
  return true;
}

// Checks shared by the conversions that write a result from a source.
int S_CheckConversion(const TqShape *source, const TqShape *result) {
  if (!TqsShapeIsActive(source) || !TqsShapeIsActive(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (S_ReadOnly(result)) return TQ_ERR_READ_ONLY;
  return TQ_OK;
}

// Offsets of the parts of a line: below the point count (the stated rule), and besides not
// negative, starting at the first point and never decreasing, so that every output entry is
// written and every read stays inside the input.
int S_CheckOffsets(int32_t n, int32_t k, const int32_t *offsets) {
  for (int32_t i = 0; i < k; ++i)
    if (offsets[i] >= n || offsets[i] < 0) return TQ_ERR_PART_OFFSET;
  if (offsets[0] != 0) return TQ_ERR_PART_OFFSET;
  for (int32_t i = 1; i < k; ++i)
    if (offsets[i] < offsets[i - 1]) return TQ_ERR_PART_OFFSET;
  return TQ_OK;
}

}  // namespace

extern "C" {

int TqSubShapeGenerateRectangle(const TqEnvelope *envelope, TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (envelope == nullptr) return TQ_ERR_NULL_POINTER;
  if (S_ReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (envelope->minx > envelope->maxx || envelope->miny > envelope->maxy)
    return TQ_ERR_BAD_ENVELOPE;
  TqsShapeMakeEmpty(shape);
  S_DropZ(shape);
  S_DropM(shape);
  int status = TqsShapeAllocate(shape, kRectanglePoints, 0, 0);
  if (status != TQ_OK) return status;
  const TqSimplePoint corners[2] = {{envelope->minx, envelope->miny},
                                    {envelope->maxx, envelope->maxy}};
  TqSimpleIntPoint c[2];
  status =
      TqsSimplePointsToSystem(shape->coordref, 2, corners, nullptr, nullptr, c, nullptr, nullptr);
  if (status != TQ_OK) return status;
  TqSimpleIntPoint *p = shape->points;
  p[0] = {c[0].x, c[0].y};
  p[1] = {c[1].x, c[0].y};
  p[2] = {c[1].x, c[1].y};
  p[3] = {c[0].x, c[1].y};
  p[4] = p[0];
  shape->num_points = kRectanglePoints;
  shape->entity = TQ_ENTITY_AREA;
  return TQ_OK;
}

int TqSubShapeGeneratePoint(int32_t count, const TqSimplePoint *xy, const double *z,
                            const double *m, TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (xy == nullptr) return TQ_ERR_NULL_POINTER;
  if (count < 1) return TQ_ERR_BAD_VALUE;
  if (S_ReadOnly(shape)) return TQ_ERR_READ_ONLY;
  TqsShapeMakeEmpty(shape);
  if (z == nullptr) S_DropZ(shape);
  if (m == nullptr) S_DropM(shape);
  int status = TqsShapeAllocate(shape, count, z != nullptr, m != nullptr);
  if (status != TQ_OK) return status;
  status =
      TqsSimplePointsToSystem(shape->coordref, count, xy, z, m, shape->points, shape->z, shape->m);
  if (status != TQ_OK) return status;
  shape->num_points = count;
  shape->entity = count == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  return TQ_OK;
}

int TqSubGenerateLinearShape(int32_t n, int32_t k, const int32_t *offsets, const TqSimplePoint *xy,
                             const double *z, const double *m, int kind, TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (n < 1 || k < 1) return TQ_ERR_BAD_VALUE;
  if (xy == nullptr || (k > 1 && offsets == nullptr)) return TQ_ERR_NULL_POINTER;
  if (S_ReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (k > 1) {
    const int status = S_CheckOffsets(n, k, offsets);
    if (status != TQ_OK) return status;
  }
  const int64_t total = static_cast<int64_t>(n) + k - 1;
  if (total > INT32_MAX) return TQ_ERR_NO_MEMORY;
  TqsShapeMakeEmpty(shape);
  if (z == nullptr) S_DropZ(shape);
  if (m == nullptr) S_DropM(shape);
  int status = TqsShapeAllocate(shape, static_cast<int>(total), z != nullptr, m != nullptr);
  if (status != TQ_OK) return status;
  for (int32_t i = 0; i < k; ++i) {
    const int32_t d = k == 1 ? 0 : offsets[i];
    const int32_t g = k == 1 ? n : (i < k - 1 ? offsets[i + 1] - offsets[i] : n - offsets[i]);
    const int32_t at = i + d;
    if (i > 0) shape->points[at - 1] = TqSimpleIntPoint{-1, 0};
    status = TqsSimplePointsToSystem(
        shape->coordref, g, xy + d, z ? z + d : nullptr, m ? m + d : nullptr, shape->points + at,
        shape->z ? shape->z + at : nullptr, shape->m ? shape->m + at : nullptr);
    if (status != TQ_OK) return status;
  }
  shape->num_points = static_cast<int32_t>(total);
  int entity = kind == TQ_ENTITY_SIMPLE_LINE ? TQ_ENTITY_SIMPLE_LINE : TQ_ENTITY_LINE;
  if (k > 1) entity |= TQ_ENTITY_MULTIPART;
  shape->entity = static_cast<int16_t>(entity);
  return TQ_OK;
}

int TqShapeGenerateRectangle(const TqEnvelope *envelope, TqShape *shape) {
  const int status = TqSubShapeGenerateRectangle(envelope, shape);
  if (status != TQ_OK) return status;
  return S_RectangleAsVerified(shape) ? TQ_OK : S_VerifyBuilt(shape);
}

int TqShapeGeneratePoint(int32_t count, const TqSimplePoint *xy, const double *z, const double *m,
                         TqShape *shape) {
  const int status = TqSubShapeGeneratePoint(count, xy, z, m, shape);
  return status == TQ_OK ? S_VerifyBuilt(shape) : status;
}

int S_GenerateLinearShape(int32_t n, int32_t k, const int32_t *offsets, const TqSimplePoint *xy,
                          const double *z, const double *m, int kind, TqShape *shape) {
  const int status = TqSubGenerateLinearShape(n, k, offsets, xy, z, m, kind, shape);
  return status == TQ_OK ? S_VerifyBuilt(shape) : status;
}

int TqShapeGenerateLine(int32_t n, int32_t k, const int32_t *offsets, const TqSimplePoint *xy,
                        const double *z, const double *m, TqShape *shape) {
  return S_GenerateLinearShape(n, k, offsets, xy, z, m, TQ_ENTITY_LINE, shape);
}

int TqShapeGenerateSimpleLine(int32_t n, int32_t k, const int32_t *offsets, const TqSimplePoint *xy,
                              const double *z, const double *m, TqShape *shape) {
  return S_GenerateLinearShape(n, k, offsets, xy, z, m, TQ_ENTITY_SIMPLE_LINE, shape);
}

int TqShapeChangeCoordRefEx(const TqShape *source, const TqCoordRef *target,
                            const qo_struct_t *transformation, int options, TqShape *result) {
  return TqShapeChangeCoordRefRing(source, target, transformation, options, result, nullptr);
}

int TqShapeChangeCoordRefRing(const TqShape *source, const TqCoordRef *target,
                              const qo_struct_t *transformation, int options, TqShape *result,
                              int *one_ring) {
  if (one_ring != nullptr) *one_ring = 0;
  if (!TqsShapeIsActive(source) || !TqsShapeIsActive(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (!TqsCoordRefIsActive(target)) return TQ_ERR_INACTIVE_COORDREF;
  if (S_ReadOnly(result)) return TQ_ERR_READ_ONLY;
  return TqsShapeChangeCoordRefRing(source, target, transformation, result,
                                    (options & TQ_CHANGE_DIRECT) != 0,
                                    (options & TQ_CHANGE_NO_DATUM_CHECK) != 0, one_ring);
}

int TqShapeChangeCoordRef(const TqShape *source, const TqCoordRef *target,
                          const qo_struct_t *transformation, TqShape *result) {
  return TqShapeChangeCoordRefEx(source, target, transformation, 0, result);
}

int TqShapeAsPoint(const TqShape *source, TqShape *result) {
  int status = S_CheckConversion(source, result);
  if (status != TQ_OK) return status;
  if (source->entity == TQ_ENTITY_NIL) return TQ_ERR_INVALID_SHAPE;
  if (source != result && (status = TqsShapeDuplicate(source, result)) != TQ_OK) return status;
  if ((status = TqsShapeMakeNonParametric(result)) != TQ_OK) return status;
  result->entity = TQ_ENTITY_POINT;
  for (int32_t i = result->num_points - 1; i >= 0; --i) {
    const TqSimpleIntPoint &p = result->points[i];
    if (p.x != -1 || p.y != 0) continue;
    S_ShiftShapePoints(result, i + 1, -1);
    --result->num_points;
  }
  return S_VerifyBuilt(result);
}

int TqShapeFilterCoordinates(const TqShape *source, TqShape *result, double tolerance) {
  int status = S_CheckConversion(source, result);
  if (status != TQ_OK) return status;
  status = TqsShapeDuplicate(source, result);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(result);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(result);
    return status;
  }
  int32_t count = result->num_points;
  if (source->num_points > 2) {
    count = TqsFilterFeat(result, tolerance);
    if (count < 0) {
      TqsShapeMakeEmpty(result);
      return (count == TQ_ERR_FAILURE || count == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : count;
    }
  }
  result->num_points = count;
  result->flags = 0;
  return S_VerifyBuilt(result);
}

}  // extern "C"

void TqPointGrid::Build(const TqCoordRef *ref) {
  // The bounds of TqsSimplePointsToSystem: the 64-bit grid's, or the 32-bit one's.
  const double limit = TqsSystemUnitLimit(ref);
  to_x_.emplace(ref->false_x, ref->xy_units, limit);
  to_y_.emplace(ref->false_y, ref->xy_units, limit);
  from_x_.emplace(ref->false_x, ref->xy_units);
  from_y_.emplace(ref->false_y, ref->xy_units);
  false_x_ = ref->false_x;
  false_y_ = ref->false_y;
  units_ = ref->xy_units;
  precision_ = ref->precision_bits;
  built_ = true;
}


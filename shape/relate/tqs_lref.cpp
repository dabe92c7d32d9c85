/* Linear referencing: walks the parts of a measured shape run by run (a line part is one run, an
 * area part one run per ring) and lets the measure routines of the shape model collect points
 * and stretches; the results are verified before they are handed back. */
#include "shape/relate/tqs_lref.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace {

using tqs_runs::ForEachPiece;
using tqs_runs::IsSeparator;

struct Freer {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using Owned = std::unique_ptr<TqShape, Freer>;

bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

bool PointKind(const TqShape *s) {
  return (s->entity & 0xff) == TQ_ENTITY_POINT;
}

int Invalid(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// A measure in m system units; a NaN measure cannot be searched for.
int MeasureToSystem(const TqShape *shape, double measure, double false_origin, int64_t *out) {
  if (std::isnan(measure)) return TQ_ERR_OUT_OF_GRID;
  return TqsValueToSystem(out, false_origin, shape->coordref->m_units, measure);
}

// The points result and the lines result of a search, on the shape's coordinate reference.
struct Results {
  Owned points;
  Owned lines;
};

int MakeResults(const TqShape *shape, int point_room, int line_room, Results *r) {
  TqShape *p = nullptr, *l = nullptr;
  int status = TqShapeCreate(shape->coordref, &p);
  if (status != TQ_OK) return status;
  r->points.reset(p);
  status = TqShapeCreate(shape->coordref, &l);
  if (status != TQ_OK) return status;
  r->lines.reset(l);
  const int z = shape->z != nullptr ? 1 : 0;
  status = TqsShapeAllocate(p, point_room, z, 1);
  if (status == TQ_OK) status = TqsShapeAllocate(l, line_room, z, 1);
  return status == TQ_OK ? TQ_OK : TQ_ERR_NO_MEMORY;
}

// Point kinds: every point whose measure lies in [low, high] joins the points result.
void CollectPoints(const TqShape *shape, int64_t low, int64_t high, TqShape *out) {
  for (int32_t i = 0; i < shape->num_points; ++i) {
    const int64_t m = shape->m[i];
    if (m == TQ_NO_MEASURE || m < low || m > high) continue;
    S_CopyShapePointToShape(shape, i, out, out->num_points);
    ++out->num_points;
  }
  out->entity = static_cast<int16_t>(out->num_points > 1 ? TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART
                                                         : TQ_ENTITY_POINT);
}

// Verifies the non-empty results and hands them over, points first.
int Collect(Results *r, int32_t *count, TqShape ***shapes) {
  Owned found[2] = {std::move(r->points), std::move(r->lines)};
  int n = 0;
  for (Owned &s : found) {
    if (s->num_points == 0) {
      s.reset();
      continue;
    }
    const int status = TqsShapeVerify(s.get());
    if (status != TQ_OK) return Invalid(status);
    ++n;
  }
  if (n == 0) return TQ_OK;
  auto *array = static_cast<TqShape **>(std::calloc(static_cast<size_t>(n), sizeof(TqShape *)));
  if (array == nullptr) return TQ_ERR_NO_MEMORY;
  int k = 0;
  for (Owned &s : found)
    if (s) array[k++] = s.release();
  *shapes = array;
  *count = n;
  return TQ_OK;
}

// Common start of the searches: 1 when there is nothing to search (a nil shape or one without
// measures), else 0 or a failure.
int Prepare(TqShape *shape) {
  if (shape->entity == TQ_ENTITY_NIL || shape->m == nullptr) return 1;
  return TqsShapeGenerateParametricPts(shape);
}

// The common body of the searches: point kinds keep their points with a measure in
// [low, high]; other kinds pass every piece to run(start, end, points, lines).
template <typename Run>
int Search(const TqShape *shape, int64_t low, int64_t high, int32_t *count, TqShape ***shapes,
           Run run) {
  const int n = shape->num_points;
  Results r;
  int status = MakeResults(shape, n + 1, 3 * n + 2, &r);
  if (status != TQ_OK) return status;
  if (PointKind(shape)) {
    CollectPoints(shape, low, high, r.points.get());
  } else {
    r.points->entity = TQ_ENTITY_POINT;
    r.lines->entity = TQ_ENTITY_LINE;
    status = ForEachPiece(shape, [&](int32_t start, int32_t end) {
      return run(start, end, r.points.get(), r.lines.get());
    });
    if (status != TQ_OK) return status;
  }
  return Collect(&r, count, shapes);
}

}  // namespace

extern "C" {

int TqShapeFindAlong(TqShape *shape, int32_t *count, TqShape ***shapes, double measure) {
  if (!Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr || shapes == nullptr) return TQ_ERR_NULL_POINTER;
  *count = 0;
  *shapes = nullptr;
  int status = Prepare(shape);
  if (status != TQ_OK) return status > 0 ? TQ_OK : status;
  if (shape->m == nullptr) return TQ_OK;  // the generated points carry no measures
  int64_t a = 0;
  status = MeasureToSystem(shape, measure, shape->coordref->false_m, &a);
  if (status != TQ_OK) return status;
  return Search(shape, a, a, count, shapes,
                [&](int32_t start, int32_t end, TqShape *points, TqShape *lines) {
                  return S_FindAlongLinearSequence(shape, a, start, end, points, lines);
                });
}

int TqShapeFindBetween(TqShape *shape, int32_t *count, TqShape ***shapes, double from_measure,
                       double to_measure) {
  if (!Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr || shapes == nullptr) return TQ_ERR_NULL_POINTER;
  if (std::isnan(from_measure) || std::isnan(to_measure)) {
    *count = 0;
    *shapes = nullptr;
    return TQ_ERR_OUT_OF_GRID;
  }
  const double origin = shape->coordref->false_m;
  if (from_measure < origin) from_measure = origin;
  if (to_measure < origin) to_measure = origin;
  if (from_measure == to_measure) return TqShapeFindAlong(shape, count, shapes, from_measure);
  *count = 0;
  *shapes = nullptr;
  int status = Prepare(shape);
  if (status != TQ_OK) return status > 0 ? TQ_OK : status;
  if (shape->m == nullptr) return TQ_OK;
  int64_t low = 0, high = 0;
  status = MeasureToSystem(shape, std::fmin(from_measure, to_measure), origin, &low);
  if (status == TQ_OK)
    status = MeasureToSystem(shape, std::fmax(from_measure, to_measure), origin, &high);
  if (status != TQ_OK) return status;
  return Search(shape, low, high, count, shapes,
                [&](int32_t start, int32_t end, TqShape *points, TqShape *lines) {
                  return S_FindBetweenLinearSequence(shape, low, high, start, end, points, lines);
                });
}

int TqShapeInterpolateByMeasures(TqShape *shape, TqShape *result, double interval) {
  if (!Active(shape) || !Active(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (result->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (interval == 0.0) return TQ_ERR_BAD_VALUE;
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  // Densifying a shape into itself reads from a copy.
  Owned source_copy;
  const TqShape *source = shape;
  if (shape == result) {
    TqShape *copy = nullptr;
    status = TqShapeCreate(shape->coordref, &copy);
    if (status != TQ_OK) return status;
    source_copy.reset(copy);
    status = TqsShapeDuplicate(shape, copy);
    if (status != TQ_OK) return status;
    source = copy;
  } else {
    status = TqsShapeDuplicate(shape, result);
    if (status != TQ_OK) return status;
  }
  status = TqsShapeMakeNonParametric(result);
  if (status != TQ_OK) return status;
  if (source->entity == TQ_ENTITY_NIL || source->m == nullptr || PointKind(source)) return TQ_OK;
  int64_t step = 0;
  status = MeasureToSystem(source, std::fabs(interval), 0.0, &step);
  if (status != TQ_OK) return status;

  // The points are written again (over the source when it is its own result): sorted copies go.
  TqsShapeSortStoreFree(result);
  result->num_points = 0;
  bool first_part = true;
  status = ForEachPiece(source, [&](int32_t start, int32_t end) {
    const bool part_start = start == 0 || IsSeparator(source->points[start - 1]);
    if (part_start && !first_part) {
      if (result->num_points >= result->capacity &&
          TqsShapeAllocate(result, result->num_points + 1, result->z != nullptr, 1) != TQ_OK)
        return TQ_ERR_NO_MEMORY;
      const TqIntPointZM separator{-1, 0, 0, TQ_NO_MEASURE};
      S_CopyPointToShape(&separator, result, result->num_points);
      ++result->num_points;
    }
    first_part = false;
    return S_InterpolateLinearSegment(source, step, start, end, result);
  });
  TqsShapeSetCalcFlags(result, 0);
  if (status == TQ_OK) status = Invalid(TqsShapeVerify(result));
  if (status != TQ_OK) TqsShapeMakeEmpty(result);
  return status;
}

}  // extern "C"

/* Builders of areas from part offsets and coordinates, verified and rebuilt ring by ring when
 * verification refuses them, and conversions between line, simple line and area kinds. The
 * repairing builders need the cleaning of areas and the union of shapes, which are not here. */
#include "shape/relate/tqs_generate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace {

constexpr int64_t kMaxPoints = INT32_MAX;
constexpr TqSimpleIntPoint kSeparator{-1, 0};
constexpr int64_t kNoMeasure = -1;

bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// The status of a result that failed verification: nothing built or a broken ring is an
// invalid shape.
int S_Invalid(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

struct S_Input {
  int32_t count, parts;
  const int32_t *offsets;
  const TqSimplePoint *points;
  const double *z, *m;

  int32_t Start(int32_t part) const { return parts == 1 ? 0 : offsets[part]; }
  int32_t End(int32_t part) const { return part + 1 < parts ? offsets[part + 1] : count; }
};

// Argument checks shared by the polygon builders, in their order.
int S_Check(const S_Input &in, const TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (in.count < 1 || in.parts < 1) return TQ_ERR_BAD_VALUE;
  if (in.points == nullptr || (in.parts >= 2 && in.offsets == nullptr)) return TQ_ERR_NULL_POINTER;
  if (TqShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (in.parts >= 2) {
    for (int32_t j = 0; j < in.parts; ++j)
      if (in.offsets[j] >= in.count || in.offsets[j] < 0) return TQ_ERR_PART_OFFSET;
    // A part ending before it starts would be read backwards.
    for (int32_t j = 0; j < in.parts; ++j)
      if (in.End(j) < in.Start(j)) return TQ_ERR_PART_OFFSET;
  }
  return TQ_OK;
}

// Empties the shape, drops the z and m arrays no values are given for, and makes room.
int S_Prepare(const S_Input &in, TqShape *shape) {
  TqsShapeMakeEmpty(shape);
  if (in.z == nullptr && shape->z != nullptr) {
    std::free(shape->z);
    shape->z = nullptr;
  }
  if (in.m == nullptr && shape->m != nullptr) {
    std::free(shape->m);
    shape->m = nullptr;
  }
  const int64_t room = static_cast<int64_t>(in.parts) + (in.count / 3) * 5LL + 5;
  if (room > kMaxPoints) return TQ_ERR_NO_MEMORY;
  return TqsShapeAllocate(shape, static_cast<int>(room), in.z ? 1 : 0, in.m ? 1 : 0);
}

// Converts the points of one part into the shape's arrays from index at on.
int S_ConvertPart(const S_Input &in, int32_t part, TqShape *shape, int32_t at) {
  const int32_t from = in.Start(part);
  const int32_t n = in.End(part) - from;
  return TqsSimplePointsToSystem(shape->coordref, n, in.points + from, in.z ? in.z + from : nullptr,
                                 in.m ? in.m + from : nullptr, shape->points + at,
                                 shape->z ? shape->z + at : nullptr,
                                 shape->m ? shape->m + at : nullptr);
}

void S_PutSeparator(TqShape *shape, int32_t at) {
  shape->points[at] = kSeparator;
  if (shape->z != nullptr) shape->z[at] = 0;
  if (shape->m != nullptr) shape->m[at] = kNoMeasure;
}

// All parts one after another with separators between them; area kind.
int S_FillParts(const S_Input &in, TqShape *shape) {
  int32_t at = 0;
  for (int32_t j = 0; j < in.parts; ++j) {
    if (j > 0) S_PutSeparator(shape, at++);
    int status = S_ConvertPart(in, j, shape, at);
    if (status != TQ_OK) return status;
    at += in.End(j) - in.Start(j);
  }
  shape->num_points = at;
  shape->entity =
      static_cast<int16_t>(in.parts == 1 ? TQ_ENTITY_AREA : TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  return TQ_OK;
}

// A growable run of points with optional z and m, on the C allocator.
struct S_Run {
  TqSimpleIntPoint *points = nullptr;
  int64_t *z = nullptr;
  int64_t *m = nullptr;
  int64_t size = 0, capacity = 0;
  bool with_z = false, with_m = false;

  ~S_Run() {
    std::free(points);
    std::free(z);
    std::free(m);
  }
  template <typename T>
  static bool Grow(T **array, int64_t capacity) {
    void *p = std::realloc(*array, static_cast<size_t>(capacity) * sizeof(T));
    if (p == nullptr) return false;
    *array = static_cast<T *>(p);
    return true;
  }
  bool Reserve(int64_t want) {
    if (want <= capacity) return true;
    int64_t cap = capacity * 2 > want ? capacity * 2 : want;
    if (!Grow(&points, cap) || (with_z && !Grow(&z, cap)) || (with_m && !Grow(&m, cap)))
      return false;
    capacity = cap;
    return true;
  }
  bool Append(const TqShape *shape, int32_t from, int32_t n) {
    if (!Reserve(size + n)) return false;
    std::memcpy(points + size, shape->points + from, n * sizeof(TqSimpleIntPoint));
    for (int32_t i = 0; i < n; ++i) {
      if (with_z) z[size + i] = shape->z != nullptr ? shape->z[from + i] : 0;
      if (with_m) m[size + i] = shape->m != nullptr ? shape->m[from + i] : kNoMeasure;
    }
    size += n;
    return true;
  }
};

// Copies the run back into the shape's arrays as its whole point list.
int S_RunToShape(const S_Run &run, TqShape *shape) {
  if (run.size > kMaxPoints) return TQ_ERR_NO_MEMORY;
  const int n = static_cast<int>(run.size);
  int status = TqsShapeAllocate(shape, n, run.with_z ? 1 : 0, run.with_m ? 1 : 0);
  if (status != TQ_OK) return status;
  std::memcpy(shape->points, run.points, n * sizeof(TqSimpleIntPoint));
  for (int i = 0; i < n; ++i) {
    if (shape->z != nullptr) shape->z[i] = run.with_z ? run.z[i] : 0;
    if (shape->m != nullptr) shape->m[i] = run.with_m ? run.m[i] : kNoMeasure;
  }
  shape->num_points = n;
  return TQ_OK;
}

int S_SubGenerate(const S_Input &in, TqShape *shape) {
  int status = S_Prepare(in, shape);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return status;
  }
  S_Run work;
  work.with_z = in.z != nullptr;
  work.with_m = in.m != nullptr;
  if (in.parts >= 2) {
    const int64_t room = static_cast<int64_t>(in.parts) + (in.count / 2) * 4LL + 4;
    if (!work.Reserve(room)) {
      TqsShapeMakeEmpty(shape);
      return TQ_ERR_NO_MEMORY;
    }
  }
  for (int32_t j = 0; j < in.parts; ++j) {
    const int32_t n = in.End(j) - in.Start(j);
    status = TqsShapeAllocate(shape, n, in.z ? 1 : 0, in.m ? 1 : 0);
    if (status == TQ_OK) status = S_ConvertPart(in, j, shape, 0);
    if (status == TQ_OK) {
      shape->num_points = n;
      shape->entity = TQ_ENTITY_AREA;
      TqsShapeSetCalcFlags(shape, 0);
      status = TqsNvelop(shape);
    }
    if (status == TQ_OK) status = TqsParsePolys(shape);
    if (status == TQ_OK && in.parts >= 2 && !work.Append(shape, 0, shape->num_points))
      status = TQ_ERR_NO_MEMORY;
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(shape);
      return status;
    }
  }
  if (in.parts >= 2) {
    status = S_RunToShape(work, shape);
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(shape);
      return status;
    }
    shape->entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  } else {
    shape->entity = TQ_ENTITY_AREA;
  }
  TqsShapeSetCalcFlags(shape, 0);
  status = TqsOrderShells(shape);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return S_Invalid(status);
  }
  return TQ_OK;
}

/* ---- Kind conversions ---- */

// A private copy of the input when it is also the output, so that it is read as it was.
struct S_Source {
  const TqShape *shape = nullptr;
  TqShape *copy = nullptr;
  ~S_Source() {
    if (copy != nullptr) TqShapeFree(copy);
  }
};

int S_Source_Make(const TqShape *in, const TqShape *out, S_Source *src) {
  if (in != out) {
    src->shape = in;
    return TQ_OK;
  }
  int status = TqShapeCreate(in->coordref, &src->copy);
  if (status == TQ_OK) status = TqsShapeDuplicate(in, src->copy);
  src->shape = src->copy;
  return status;
}

// Every ring of every part of the area src as one line part of out.
int S_AddPolygonPointsToLine(const TqShape *src, TqShape *out) {
  const bool with_z = out->z != nullptr, with_m = out->m != nullptr;
  // Converted in place, the holes move past their new separators: no sorted copy survives.
  TqsShapeSortStoreFree(out);
  out->num_points = 0;
  return tqs_runs::ForEachRing(src, [&](int32_t at, int32_t n, int32_t, int32_t) {
    const int64_t want = static_cast<int64_t>(out->num_points) + n + 1;
    if (want > kMaxPoints) return TQ_ERR_NO_MEMORY;
    int status = TqsShapeAllocate(out, static_cast<int>(want), with_z ? 1 : 0, with_m ? 1 : 0);
    if (status != TQ_OK) return status;
    if (out->num_points > 0) S_PutSeparator(out, out->num_points++);
    std::memcpy(out->points + out->num_points, src->points + at, n * sizeof(TqSimpleIntPoint));
    for (int32_t i = 0; i < n; ++i) {
      if (with_z) out->z[out->num_points + i] = src->z != nullptr ? src->z[at + i] : 0;
      if (with_m) out->m[out->num_points + i] = src->m != nullptr ? src->m[at + i] : kNoMeasure;
    }
    out->num_points += n;
    return TQ_OK;
  });
}

// Checks and the copy shared by the conversions; the output ends up an ordinary shape.
int S_BeginConversion(const TqShape *in, TqShape *out) {
  if (!TqsShapeIsActive(in) || !TqsShapeIsActive(out)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(out)) return TQ_ERR_READ_ONLY;
  if (in->entity == TQ_ENTITY_NIL) return TQ_ERR_INVALID_SHAPE;
  if (in != out) {
    int status = TqsShapeDuplicate(in, out);
    if (status != TQ_OK) return status;
  }
  return TqsShapeMakeNonParametric(out);
}

int S_Finish(TqShape *out) {
  TqsShapeSetCalcFlags(out, 0);
  int status = TqsShapeVerify(out);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(out);
    return S_Invalid(status);
  }
  return TQ_OK;
}

int S_AsLineKind(const TqShape *in, TqShape *out, int16_t target) {
  int status = S_BeginConversion(in, out);
  if (status != TQ_OK) return status;
  S_Source src;
  // The input's geometry is read from its state before the call, also when it is the output.
  if ((in->entity & 0xff) == TQ_ENTITY_AREA) {
    status = S_Source_Make(out, out, &src);
    if (status == TQ_OK) status = S_AddPolygonPointsToLine(src.shape, out);
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(out);
      return status;
    }
  }
  bool several = false;
  for (int32_t i = 0; i < out->num_points && !several; ++i) several = S_IsSeparator(out->points[i]);
  out->entity = static_cast<int16_t>(several ? target | TQ_ENTITY_MULTIPART : target);
  return S_Finish(out);
}

// Enters the points from .. to - 1 into an open table of mask + 1 cleared slots (1 + their index,
// 0 free), found by a multiplicative hash: whether one of them repeats an earlier one.
bool S_RepeatsPoint(const TqSimpleIntPoint *p, int32_t from, int32_t to, int32_t *slots,
                    uint64_t mask) {
  for (int32_t k = from; k < to; ++k) {
    const uint64_t h = (static_cast<uint64_t>(p[k].x) * 0x9e3779b97f4a7c15ull) ^
                       (static_cast<uint64_t>(p[k].y) * 0xc2b2ae3d27d4eb4full);
    for (uint64_t at = (h >> 32) & mask;; at = (at + 1) & mask) {
      if (slots[at] == 0) {
        slots[at] = k + 1;
        break;
      }
      const TqSimpleIntPoint &q = p[slots[at] - 1];
      if (q.x == p[k].x && q.y == p[k].y) return true;
    }
  }
  return false;
}

// Whether a ring of the area passes a vertex twice (a spike out and straight back, or a ring
// pinched at a point). Verification passes such a ring when it is the only one, but a second
// pass splits it at that vertex and may then find a ring of no area or a loop outside its shell:
// the shape verification built is not always one it accepts again.
bool S_RingRepeatsVertex(const TqShape *shape) {
  const TqSimpleIntPoint *p = shape->points;
  const int32_t n = shape->num_points;
  auto same = [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x == b.x && a.y == b.y;
  };
  // The ring's points go into an open table of at least twice as many slots (1 + their index,
  // 0 free), found by a multiplicative hash: one pass, quicker than sorting them.
  std::vector<int32_t> slots;
  for (int32_t r = 0; r < n;) {
    if (S_IsSeparator(p[r])) {
      ++r;
      continue;
    }
    int32_t e = r + 1;  // the ring's closing point
    while (e < n && !same(p[e], p[r])) ++e;
    if (e >= n) return false;
    int bits = 2;
    while ((int64_t{1} << bits) < 2 * static_cast<int64_t>(e - r)) ++bits;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    slots.assign(static_cast<size_t>(mask + 1), 0);
    if (S_RepeatsPoint(p, r, e, slots.data(), mask)) return true;
    r = e + 1;
  }
  return false;
}

// A built area that verification passed with such a ring is verified once more on a copy: the
// builder hands on only what verification accepts again. 0, or the second verification's code.
int S_VerifyAgain(TqShape *shape) {
  if (!S_RingRepeatsVertex(shape)) return TQ_OK;
  TqShape *copy = nullptr;
  int status = TqShapeCreate(shape->coordref, &copy);
  if (status == TQ_OK) status = TqsShapeDuplicate(shape, copy);
  if (status == TQ_OK) status = TqsShapeVerify(copy);
  TqShapeFree(copy);
  return status;
}

// Whether the area just filled is one ring whose only repeated point is its closing point, in
// the grid's positive quadrant, without z or measures: what verification orients as a plain ring
// (see TqsShapeVerifyPlainRing), as the ring splitter would, without looking for repeated points
// again.
bool S_PlainRing(const TqShape *shape) {
  const int32_t n = shape->num_points;
  const TqSimpleIntPoint *p = shape->points;
  if (shape->entity != TQ_ENTITY_AREA || n < 4 || p == nullptr || shape->z != nullptr ||
      shape->m != nullptr || p[0].x != p[n - 1].x || p[0].y != p[n - 1].y)
    return false;
  // The points but the closing one in an open table of at least twice as many slots (1 + their
  // index, 0 free), by the hash S_RingRepeatsVertex uses, on the stack: rings of up to 512
  // points (bands and circles of buffers); longer ones take the general road.
  constexpr int kBits = 10;
  int bits = 2;
  while ((int64_t{1} << bits) < 2 * static_cast<int64_t>(n - 1)) ++bits;
  if (bits > kBits) return false;
  int32_t slots[int32_t{1} << kBits];
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  std::memset(slots, 0, static_cast<size_t>(mask + 1) * sizeof(int32_t));
  for (int32_t k = 0; k < n - 1; ++k)
    if (p[k].x < 0 || p[k].y < 0) return false;
  return !S_RepeatsPoint(p, 0, n - 1, slots, mask);
}

// TqsShapeVerify of a plain ring (see S_PlainRing): the same status and shape.
int S_VerifyPlainRing(TqShape *shape) {
  const int status = TqsNvelop(shape);
  return status != TQ_OK ? status : TqsShapeVerifyPlainRing(shape);
}

}  // namespace

int TqShapeGeneratePolygon(int32_t point_count, int32_t part_count, const int32_t *part_offsets,
                           const TqSimplePoint *points, const double *z, const double *m,
                           TqShape *shape) {
  const S_Input in{point_count, part_count, part_offsets, points, z, m};
  int status = S_Check(in, shape);
  if (status != TQ_OK) return status;
  status = S_Prepare(in, shape);
  if (status == TQ_OK) status = S_FillParts(in, shape);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return status;
  }
  // Verification leaves a plain ring's points as they are or turned round (one ring is never
  // re-traced): no vertex repeats, and S_VerifyAgain would have nothing to look at.
  const bool plain = S_PlainRing(shape);
  int first = plain ? S_VerifyPlainRing(shape) : TqsShapeVerify(shape);
  if (first == TQ_OK && !plain) first = S_VerifyAgain(shape);
  if (first == TQ_OK) return TQ_OK;
  TqsShapeMakeEmpty(shape);
  // Work the host stopped is not tried another way, and says so whichever reading stopped.
  if (first == TQ_ERR_INTERRUPTED) return first;
  status = S_SubGenerate(in, shape);
  if (status == TQ_OK) {
    status = TqsShapeVerify(shape);
    if (status == TQ_OK) status = S_VerifyAgain(shape);
    if (status == TQ_OK) return TQ_OK;
    TqsShapeMakeEmpty(shape);
    if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) return TQ_ERR_INVALID_SHAPE;
  }
  if (status == TQ_ERR_INTERRUPTED) return status;
  return first == TQS_ERR_SELF_CROSSING ? TQS_ERR_SELF_CROSSING : status;
}

int TqSubShapeGeneratePolygon(int32_t point_count, int32_t part_count, const int32_t *part_offsets,
                              const TqSimplePoint *points, const double *z, const double *m,
                              TqShape *shape) {
  const S_Input in{point_count, part_count, part_offsets, points, z, m};
  int status = S_Check(in, shape);
  if (status != TQ_OK) return status;
  return S_SubGenerate(in, shape);
}

int TqShapeGenerateCleanPolygon(int32_t point_count, int32_t part_count,
                                const int32_t *part_offsets, const TqSimplePoint *points,
                                const double *z, const double *m, TqShape *shape) {
  const S_Input in{point_count, part_count, part_offsets, points, z, m};
  int status = S_Check(in, shape);
  if (status != TQ_OK) return status;
  status = S_Prepare(in, shape);
  if (status == TQ_OK) status = S_FillParts(in, shape);
  if (status == TQ_OK) status = TqsNvelop(shape);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return status;
  }
  TqsShapeSetExtentFlag(shape, 1);
  TqShape *clean = nullptr;
  status = TqShapeCreate(shape->coordref, &clean);
  if (status == TQ_OK)
    status = TqsShapeAllocate(clean, 2 * shape->num_points, z != nullptr, m != nullptr);
  if (status == TQ_OK) status = TqsCleanAreaGrowing(shape, clean);
  if (status == TQ_OK) status = TqsShapeDuplicate(clean, shape);
  TqShapeFree(clean);
  if (status != TQ_OK) TqsShapeMakeEmpty(shape);
  return status;
}

int TqShapeGenerateCleanSimpleLine(int32_t point_count, int32_t part_count,
                                   const int32_t *part_offsets, const TqSimplePoint *points,
                                   const double *z, const double *m, TqShape *shape) {
  TqShape *first = nullptr, *second = nullptr;
  int status = TqShapeCreate(shape != nullptr && TqsShapeIsActive(shape) ? shape->coordref : nullptr,
                             &first);
  if (status != TQ_OK) {
    if (shape != nullptr && TqsShapeIsActive(shape)) TqsShapeMakeEmpty(shape);
    return status;
  }
  status = TqSubGenerateLinearShape(point_count, part_count, part_offsets, points, z, m,
                                    TQ_ENTITY_SIMPLE_LINE, first);
  if (status != TQ_OK) {
    TqShapeFree(first);
    return status;
  }
  status = TqShapeCreate(shape->coordref, &second);
  if (status == TQ_OK) status = TqShapeDuplicate(first, second);
  if (status == TQ_OK) {
    status = TqShapeUnion(first, second, shape);
    if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) status = TQ_ERR_INVALID_SHAPE;
  }
  if (status == TQ_OK && (shape->entity & TQ_ENTITY_LINE)) shape->entity += 2;
  TqShapeFree(first);
  TqShapeFree(second);
  if (status != TQ_OK) TqsShapeMakeEmpty(shape);
  return status;
}

int TqShapeAsLine(const TqShape *in, TqShape *out) {
  return S_AsLineKind(in, out, TQ_ENTITY_LINE);
}

int TqShapeAsSimpleLine(const TqShape *in, TqShape *out) {
  return S_AsLineKind(in, out, TQ_ENTITY_SIMPLE_LINE);
}

int TqShapeAsPolygon(const TqShape *in, TqShape *out) {
  const int low = in != nullptr ? (in->entity & 0xff) : 0;
  int status = S_BeginConversion(in, out);
  if (status != TQ_OK) return status;
  if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE) {
    out->entity = static_cast<int16_t>(TQ_ENTITY_AREA | (out->entity & TQ_ENTITY_MULTIPART));
    return S_Finish(out);
  }
  // Keep the line as it was: a failed verification may have changed the output in place.
  S_Source src;
  status = S_Source_Make(out, out, &src);
  if (status != TQ_OK) return status;
  out->entity = static_cast<int16_t>(TQ_ENTITY_AREA | (out->entity & TQ_ENTITY_MULTIPART));
  TqsShapeSetCalcFlags(out, 0);
  if (TqsNvelop(out) == TQ_OK && TqsShapeVerify(out) == TQ_OK) return TQ_OK;
  // Otherwise the rings are the line's points with the separators dropped, split and ordered.
  int32_t kept = 0;
  const TqShape *line = src.shape;
  status = TqsShapeAllocate(out, line->num_points, line->z ? 1 : 0, line->m ? 1 : 0);
  if (status != TQ_OK) return status;
  for (int32_t i = 0; i < line->num_points; ++i) {
    if (S_IsSeparator(line->points[i])) continue;
    out->points[kept] = line->points[i];
    if (out->z != nullptr) out->z[kept] = line->z != nullptr ? line->z[i] : 0;
    if (out->m != nullptr) out->m[kept] = line->m != nullptr ? line->m[i] : kNoMeasure;
    ++kept;
  }
  out->num_points = kept;
  out->entity = TQ_ENTITY_AREA;
  TqsShapeSetCalcFlags(out, 0);
  status = TqsParsePolys(out);
  if (status == TQ_OK) status = TqsOrderShells(out);
  if (status != TQ_OK) {
    // Like every failed conversion, this one leaves no half-built area behind.
    TqsShapeMakeEmpty(out);
    return status;
  }
  return S_Finish(out);
}

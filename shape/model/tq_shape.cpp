/* The shape record: creation, sizing, emptying, copying, release, predicates and flag word.
 * Conversions to and from coordinates, parts and rings, and the builders are elsewhere; this
 * file never looks at what the points mean. */
#include <cstdlib>
#include <cstring>

#include "shape/model/tq_neighbours.h"
#include "shape/model/tq_shape.h"

namespace {

// An active shape carries these four bytes in its marker field. TqsShapeInit writes them, the
// functions that check their arguments test them through S_Active before touching any other field,
// and TqShapeFree wipes them before the record goes back to the heap.
constexpr char kShapeMarker[4] = {'H', 'i', 'L', '\0'};
constexpr int64_t kInt32Max = 2147483647;

bool S_Active(const TqShape *shape) {
  return TqsShapeIsActive(shape) != 0;
}

// Reads the flag word without a null test, so callers must have passed S_Active first.
int S_ShapeIsReadOnly(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_READ_ONLY) ? 1 : 0;
}

// Needs both the definition and its flag: a definition without the flag, or a flag whose
// definition could not be allocated, counts as not parametric.
bool S_IsParametric(const TqShape *shape) {
  return shape->parametric != nullptr && (shape->flags & TQ_FLAG_PARAMETRIC);
}

// Any nonzero on sets the bits. The casts bring the result back to 16 bits after integer
// promotion, and bits outside mask keep their value.
void S_ToggleBitMask(uint16_t mask, int on, uint16_t *word) {
  if (on)
    *word = static_cast<uint16_t>(*word | mask);
  else
    *word = static_cast<uint16_t>(*word & ~mask);
}

// Grows one array to the new capacity; a fresh array is zero-filled.
template <class T>
bool S_GrowArray(T **array, int64_t capacity) {
  if (*array == nullptr) {
    *array = static_cast<T *>(std::calloc(static_cast<size_t>(capacity), sizeof(T)));
    return *array != nullptr;
  }
  // The result goes to a separate pointer because a failed realloc leaves the old block valid, and
  // the shape must still own it. Elements added by growth are not zeroed, unlike those of a fresh
  // array.
  T *grown = static_cast<T *>(std::realloc(*array, static_cast<size_t>(capacity) * sizeof(T)));
  if (grown == nullptr) return false;
  *array = grown;
  return true;
}

}  // namespace

extern "C" {

int TqsShapeSetActive(TqShape *shape) {
  std::memcpy(shape->marker, kShapeMarker, sizeof kShapeMarker);
  return TQ_OK;
}

int TqsShapeIsActive(const TqShape *shape) {
  return shape != nullptr && std::memcmp(shape->marker, kShapeMarker, sizeof kShapeMarker) == 0;
}

// Expects a zeroed record, as TqShapeCreate supplies: the arrays, capacity, sort store and
// definition are not set here, and TqsShapeAllocate reads the capacity and array pointers. A null
// coordref leaves the shape with a newly created one. On failure the coordref is released and its
// pointer cleared, so the caller has only the arrays and the record left to free.
int TqsShapeInit(const TqCoordRef *coordref, TqShape *shape) {
  shape->entity = TQ_ENTITY_NIL;
  shape->num_points = 0;
  shape->flags = 0;
  int status = TqCoordRefCreate(&shape->coordref);
  if (status != TQ_OK) return status;
  if (coordref != nullptr) {
    status = TqCoordRefDuplicate(coordref, shape->coordref);
    if (status != TQ_OK) {
      TqCoordRefFree(shape->coordref);
      shape->coordref = nullptr;
      return status;
    }
  }
  TqsShapeSetActive(shape);
  // A count of 0 still allocates points: with capacity 0 the request becomes TQ_SHAPE_ALLOC_STEP
  // entries, so a new shape has a point array from the start.
  status = TqsShapeAllocate(shape, 0, 0, 0);
  if (status != TQ_OK) {
    TqCoordRefFree(shape->coordref);
    shape->coordref = nullptr;
    std::memset(shape->marker, 0, sizeof shape->marker);
  }
  return status;
}

int TqShapeCreate(const TqCoordRef *coordref, TqShape **out) {
  if (out == nullptr) return TQ_ERR_NULL_POINTER;
  *out = nullptr;
  TqShape *shape = static_cast<TqShape *>(std::calloc(1, sizeof(TqShape)));
  if (shape == nullptr) return TQ_ERR_NO_MEMORY;
  int status = TqsShapeInit(coordref, shape);
  if (status != TQ_OK) {
    // TqShapeFree would not do here, since it returns at once for a shape whose marker is not set.
    TqsShapeFree(shape);
    std::free(shape);
    return status;
  }
  *out = shape;
  return TQ_OK;
}

void TqsShapeSortStoreFree(TqShape *shape) {
  if (shape == nullptr || shape->sort_store == nullptr) return;
  TqsSortNode *node = shape->sort_store;
  while (node != nullptr) {
    // The link must be read before its node is freed.
    TqsSortNode *next = node->next;
    std::free(node->refs);
    std::free(node);
    node = next;
  }
  shape->sort_store = nullptr;
}

// Releases the arrays and sorted copies but keeps the record, coordref, definition, marker and
// capacity. It asks for neither the marker nor the read-only flag, so it also serves a shape whose
// creation failed halfway.
void TqsShapeFree(TqShape *shape) {
  if (shape == nullptr) return;
  shape->num_points = 0;
  std::free(shape->points);
  std::free(shape->z);
  std::free(shape->m);
  shape->points = nullptr;
  shape->z = nullptr;
  shape->m = nullptr;
  TqsShapeSortStoreFree(shape);
}

void TqShapeFree(TqShape *shape) {
  // A read-only shape is left untouched, so its flag has to be lifted with TqShapeSetReadOnly
  // before it can be released.
  if (!S_Active(shape) || S_ShapeIsReadOnly(shape)) return;
  TqCoordRefFree(shape->coordref);
  shape->coordref = nullptr;
  TqsShapeFree(shape);
  // A definition left behind without its flag would otherwise leak.
  std::free(shape->parametric);
  shape->parametric = nullptr;
  std::memset(shape->marker, 0, sizeof shape->marker);
  std::free(shape);
}

void TqShapeFreeArray(int count, TqShape **shapes) {
  if (shapes == nullptr || count <= 0) return;
  for (int i = 0; i < count; ++i) TqShapeFree(shapes[i]);
  std::free(shapes);
}

// Makes room for count points without changing num_points. The three arrays share one capacity, so
// those that exist grow together, to count or to one step beyond the old capacity, whichever is
// larger. An array already there is never dropped when want_z or want_m is 0; a missing one is
// added only when the argument is exactly 1.
int TqsShapeAllocate(TqShape *shape, int count, int want_z, int want_m) {
  // Held in 64 bits so that adding the step to a capacity near the int32 limit cannot overflow
  // before the check below.
  const int64_t cap = shape->capacity;
  int64_t capacity = cap;
  if (cap == 0 || cap < count)
    capacity = count > cap + TQ_SHAPE_ALLOC_STEP ? count : cap + TQ_SHAPE_ALLOC_STEP;
  // The capacity field is an int32: a request beyond it cannot be met.
  if (capacity > kInt32Max) return TQ_ERR_NO_MEMORY;
  bool changed = false;
  if (shape->points == nullptr || cap < count) {
    if (!S_GrowArray(&shape->points, capacity)) return TQ_ERR_NO_MEMORY;
    changed = true;
  }
  if ((shape->z != nullptr && cap < count) || (shape->z == nullptr && want_z == 1)) {
    if (!S_GrowArray(&shape->z, capacity)) return TQ_ERR_NO_MEMORY;
    changed = true;
  }
  if ((shape->m != nullptr && cap < count) || (shape->m == nullptr && want_m == 1)) {
    if (!S_GrowArray(&shape->m, capacity)) return TQ_ERR_NO_MEMORY;
    changed = true;
  }
  // Written only after every array has grown. If a later one fails, the earlier ones are longer
  // than the field says, which does no harm, and the next call sizes them again.
  if (changed) shape->capacity = static_cast<int32_t>(capacity);
  return TQ_OK;
}

// Checked entry to TqsShapeAllocate: unlike the inner function it refuses a count below 1.
int TqShapeAllocate(TqShape *shape, int count, int want_z, int want_m) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (count < 1) return TQ_ERR_BAD_VALUE;
  if (S_ShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  return TqsShapeAllocate(shape, count, want_z, want_m);
}

namespace {

// What an emptied shape gives up: its parametric definition and its sorted copies. Out of line,
// so that emptying the many shapes that hold neither saves no registers.
[[gnu::noinline, gnu::cold]] void S_ReleaseOnEmpty(TqShape *shape) {
  if (S_IsParametric(shape)) {
    std::free(shape->parametric);
    shape->parametric = nullptr;
  }
  TqsShapeSortStoreFree(shape);
}

}  // namespace

// Keeps the arrays, their capacity and the coordref, so the shape can be refilled without
// allocating.
void TqsShapeMakeEmpty(TqShape *shape) {
  shape->num_points = 0;
  shape->envelope = TqIntEnvelope{0, 0, 0, 0};
  shape->zmin = shape->zmax = shape->mmin = shape->mmax = 0;
  shape->area = 0.0;
  shape->length = 0.0;
  // Has to come before the flags are cleared, because S_IsParametric reads the parametric flag to
  // decide whether the definition is freed.
  if (S_IsParametric(shape) || shape->sort_store != nullptr) S_ReleaseOnEmpty(shape);
  shape->flags = 0;
  shape->entity = TQ_ENTITY_NIL;
}

int TqShapeMakeNil(TqShape *shape) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (S_ShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  TqsShapeMakeEmpty(shape);
  return TQ_OK;
}

// Copies source over target without growing target's arrays: they must already hold source's
// points, which TqsShapeDuplicate arranges. All size and null checks come before the first change
// to target.
int TqsShapeMemcpy(TqShape *target, const TqShape *source) {
  if (target == nullptr || source == nullptr || target->points == nullptr) {
    return TQ_ERR_NULL_POINTER;
  }
  const bool parametric = S_IsParametric(source);
  // A parametric source whose points have not been generated has none worth copying, so its point
  // array may be missing and the capacity check is skipped.
  const bool copy_points = !(parametric && !TqsShapeArePointsGenerated(source));
  if (copy_points && source->points == nullptr && (source->entity != 0 || parametric)) {
    return TQ_ERR_NULL_POINTER;
  }
  if (copy_points && source->num_points > target->capacity) return TQ_ERR_NULL_POINTER;

  // The record is copied whole below, which would replace target's own pointers with source's and
  // leave two shapes owning the same memory. They are set aside here and put back afterwards.
  TqSimpleIntPoint *points = target->points;
  int64_t *z = target->z;
  int64_t *m = target->m;
  TqCoordRef *coordref = target->coordref;
  char marker[4];
  std::memcpy(marker, target->marker, sizeof marker);
  int32_t capacity = target->capacity;
  PARAMETRIC_SHAPE *definition = target->parametric;
  // Freed before the record copy overwrites the only pointer to the list. The sorted copies
  // describe the old points, and source's are not taken over.
  TqsShapeSortStoreFree(target);

  if (target != source) std::memcpy(static_cast<void *>(target), source, sizeof(TqShape));
  target->points = points;
  target->z = z;
  target->m = m;
  target->coordref = coordref;
  std::memcpy(target->marker, marker, sizeof marker);
  target->capacity = capacity;
  target->parametric = definition;
  target->sort_store = nullptr;
  if (target == source) return TQ_OK;

  if (copy_points) {
    const int32_t n = source->num_points > 0 ? source->num_points : 0;
    if (n > 0 && source->points != nullptr) {
      std::memcpy(target->points, source->points, sizeof(TqSimpleIntPoint) * n);
    }
    if (target->z != nullptr) {
      // Target decides whether z exists; where source has none the values become 0, while measures
      // below become -1.
      for (int32_t i = 0; i < n; ++i) target->z[i] = source->z != nullptr ? source->z[i] : 0;
    }
    if (target->m != nullptr) {
      for (int32_t i = 0; i < n; ++i) target->m[i] = source->m != nullptr ? source->m[i] : -1;
    }
  }
  if (!TqCoordRefIsEqual(target->coordref, source->coordref)) {
    TqsCoordRefMemcpy(target->coordref, source->coordref);
  }
  if (parametric) {
    if (target->parametric == nullptr) {
      target->parametric =
          static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
      if (target->parametric == nullptr) return TQ_ERR_NO_MEMORY;
    }
    *target->parametric = *source->parametric;
  }
  return TQ_OK;
}

// Matches target's arrays to source's before copying: z or m that source lacks is freed, and one
// that source has is added by TqsShapeAllocate. If room cannot be found, target is left empty.
int TqsShapeDuplicate(const TqShape *source, TqShape *target) {
  if (source == target) return TQ_OK;
  if (source->z == nullptr) {
    std::free(target->z);
    target->z = nullptr;
  }
  if (source->m == nullptr) {
    std::free(target->m);
    target->m = nullptr;
  }
  int64_t n = source->num_points > 0 ? source->num_points : 0;
  // Area shapes get spare room beyond their points. The division is done first, in integers: 10
  // points give 10 / 3 = 3, then 3 * 5 + 5 = 20 entries.
  if (source->entity & TQ_ENTITY_AREA) n = n / 3 * 5 + 5;
  int status = n > kInt32Max ? TQ_ERR_NO_MEMORY
                             : TqsShapeAllocate(target, static_cast<int>(n), source->z != nullptr,
                                                source->m != nullptr);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(target);
    return status;
  }
  // Allocated ahead of the copy, so that running out of memory is reported before target's record
  // is overwritten.
  if (S_IsParametric(source) && target->parametric == nullptr) {
    target->parametric = static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
    if (target->parametric == nullptr) return TQ_ERR_NO_MEMORY;
  }
  return TqsShapeMemcpy(target, source);
}

int TqShapeDuplicate(const TqShape *source, TqShape *target) {
  if (!S_Active(source) || !S_Active(target)) return TQ_ERR_INACTIVE_SHAPE;
  if (S_ShapeIsReadOnly(target)) return TQ_ERR_READ_ONLY;
  return TqsShapeDuplicate(source, target);
}

// Replaces the coordref only; the stored integer points are not converted. The shape gets its own
// copy, so the caller keeps ownership of the argument.
int TqShapeSetCoordRef(TqShape *shape, const TqCoordRef *coordref) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (!TqsCoordRefIsActive(coordref)) return TQ_ERR_INACTIVE_COORDREF;
  if (S_ShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (shape->coordref == nullptr) {
    int status = TqCoordRefCreate(&shape->coordref);
    if (status != TQ_OK) return status;
  }
  TqsCoordRefMemcpy(shape->coordref, coordref);
  return TQ_OK;
}

int TqShapeGetCoordRef(const TqShape *shape, TqCoordRef *coordref) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  return TqCoordRefDuplicate(shape->coordref, coordref);
}

int TqsShapeHasCoordRef(const TqShape *shape) {
  return shape != nullptr && shape->coordref != nullptr;
}

// Like the other public predicates below, answers 0 for a null or inactive shape, so a 0 does not
// prove the shape is valid.
int TqShapeIsParametric(const TqShape *shape) {
  return S_Active(shape) && shape->parametric != nullptr && (shape->flags & TQ_FLAG_PARAMETRIC);
}

int TqShapeIsReadOnly(const TqShape *shape) {
  return S_Active(shape) && S_ShapeIsReadOnly(shape);
}
int TqShapeIsMeasured(const TqShape *shape) {
  return S_Active(shape) && shape->m != nullptr;
}
int TqShapeIs3D(const TqShape *shape) {
  return S_Active(shape) && shape->z != nullptr;
}

// Looks at x and y only, not z or m. A coordinate of 2147483647 passes and 2147483648 fails; a
// shape with no points passes.
int TqShapeIs32bitSafe(const TqShape *shape) {
  if (!S_Active(shape)) return 0;
  if (shape->num_points <= 0) return 1;
  if (shape->points == nullptr) return 0;
  for (int32_t i = 0; i < shape->num_points; ++i) {
    if (shape->points[i].x > kInt32Max || shape->points[i].y > kInt32Max) return 0;
  }
  return 1;
}

int TqShapeIsMultipart(const TqShape *shape) {
  return S_Active(shape) && (shape->entity & TQ_ENTITY_MULTIPART);
}
int TqShapeIsNil(const TqShape *shape) {
  return S_Active(shape) && shape->entity == 0;
}
int TqShapeIsPolygon(const TqShape *shape) {
  return S_Active(shape) && (shape->entity & TQ_ENTITY_AREA);
}
int TqShapeIsSimpleLine(const TqShape *shape) {
  return S_Active(shape) && (shape->entity & TQ_ENTITY_SIMPLE_LINE);
}
int TqShapeIsLine(const TqShape *shape) {
  return S_Active(shape) && (shape->entity & TQ_ENTITY_LINE);
}
int TqShapeIsPoint(const TqShape *shape) {
  return S_Active(shape) && (shape->entity & TQ_ENTITY_POINT);
}

int TqShapeGetType(const TqShape *shape, int32_t *type) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (type == nullptr) return TQ_ERR_NULL_POINTER;
  *type = shape->entity;
  return TQ_OK;
}

int TqShapeGetParametricType(const TqShape *shape, int32_t *kind) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  // Kind 0 is the answer for a shape that is not parametric, with TQ_OK as the status.
  if (kind == nullptr) return TQ_ERR_NULL_POINTER;
  *kind = TqShapeIsParametric(shape) ? static_cast<int32_t>(shape->parametric->kind) : 0;
  return TQ_OK;
}

// Does not refuse a read-only shape, since this is also the way to lift the flag.
int TqShapeSetReadOnly(TqShape *shape, int on) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  S_ToggleBitMask(TQ_FLAG_READ_ONLY, on, &shape->flags);
  return TQ_OK;
}

int TqsShapeIsExtentFlagSet(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_EXTENT_CURRENT) ? 1 : 0;
}
int TqsShapeIsAreaFlagSet(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_AREA_CURRENT) ? 1 : 0;
}
int TqsShapeIsLengthFlagSet(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_LENGTH_CURRENT) ? 1 : 0;
}
// The flag alone is not enough: a set flag with no array or a zero count still answers 0, which
// makes TqsShapeMemcpy skip the points of a parametric source.
int TqsShapeArePointsGenerated(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_POINTS_GENERATED) && shape->points != nullptr &&
         shape->num_points != 0;
}
void TqsShapeSetExtentFlag(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_EXTENT_CURRENT, on, &shape->flags);
}
void TqsShapeSetAreaFlag(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_AREA_CURRENT, on, &shape->flags);
}
void TqsShapeSetLengthFlag(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_LENGTH_CURRENT, on, &shape->flags);
}
// Switches the extent, area and length flags in one step; the stored values themselves are
// untouched.
void TqsShapeSetCalcFlags(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT, on,
                  &shape->flags);
}
void TqsShapeSetPointsGenerated(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_POINTS_GENERATED, on, &shape->flags);
}
// Changes the flag only. The definition is neither allocated nor freed here, and the shape counts
// as parametric only once both are present.
void TqsShapeSetParametricShape(TqShape *shape, int on) {
  S_ToggleBitMask(TQ_FLAG_PARAMETRIC, on, &shape->flags);
}

}  // extern "C"

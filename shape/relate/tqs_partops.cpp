/* Part operations on a working copy: the copy is made with the target's coordinate reference,
 * edited, verified and copied back; the working copy is released on every path. */
#include "shape/relate/tqs_partops.h"

#include <memory>

#include "shape/model/tq_measure.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_verify.h"

namespace {

// Bits saying that the stored extent, area and length still match the points; any edit of the
// points has to clear them.
constexpr int16_t kCachedFlags =
    TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT;

// Lets a Work free its shape on every early return, so the error paths below need no cleanup of
// their own.
struct Freer {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using Work = std::unique_ptr<TqShape, Freer>;

bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

bool ReadOnly(const TqShape *s) {
  return (s->flags & TQ_FLAG_READ_ONLY) != 0;
}

// Only the low byte is compared, so a bit above it does not hide a point type.
bool PointKind(const TqShape *s) {
  return (s->entity & 0xff) == TQ_ENTITY_POINT;
}

// Folds a general failure or an integrity error into TQ_ERR_INVALID_SHAPE; other codes, TQ_OK
// included, pass unchanged.
int Invalid(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// A working copy of shape, made an ordinary (non-parametric) shape.
int Copy(const TqShape *shape, Work *out) {
  TqShape *t = nullptr;
  int status = TqShapeCreate(nullptr, &t);
  if (status != TQ_OK) return status;
  // Ownership passes to out before the duplication, so a failure there still frees t.
  out->reset(t);
  status = TqsShapeDuplicate(shape, t);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(t);
  return status;
}

// Sets or clears the multipart bit from the number of parts.
void SetMultipart(TqShape *s) {
  // With no points there are no parts to count, and the entity stays as it is.
  if (s->num_points == 0) return;
  const int parts = TqsShapeGetPartCount(s);
  if (parts > 1) {
    s->entity |= TQ_ENTITY_MULTIPART;
  } else {
    s->entity &= static_cast<int16_t>(~TQ_ENTITY_MULTIPART);
  }
}

// Verifies the working copy and copies it over the target on success.
int Commit(TqShape *t, TqShape *shape) {
  t->flags &= static_cast<int16_t>(~kCachedFlags);
  // A copy that lost its last point skips verification and is committed as an empty shape. When
  // verification fails, the target has not been written yet and keeps its old contents.
  int status = t->num_points == 0 ? TQ_OK : TqsShapeVerify(t);
  if (t->num_points == 0) TqsShapeMakeEmpty(t);
  if (status != TQ_OK) return Invalid(status);
  SetMultipart(t);
  return TqsShapeDuplicate(t, shape);
}

// Sizes t for count points, with z and m arrays when with_z or with_m; arrays that appear give
// t's own points z 0 and no measure.
int Size(TqShape *t, int count, bool with_z, bool with_m) {
  // Taken before the allocation, because afterwards a new array cannot be told from one that was
  // already there and holds real values.
  const bool had_z = t->z != nullptr, had_m = t->m != nullptr;
  const int status = TqsShapeAllocate(t, count, with_z ? 1 : 0, with_m ? 1 : 0);
  if (status != TQ_OK) return status;
  for (int32_t i = 0; !had_z && t->z != nullptr && i < t->num_points; ++i) t->z[i] = 0;
  for (int32_t i = 0; !had_m && t->m != nullptr && i < t->num_points; ++i) t->m[i] = -1;
  return TQ_OK;
}

// Writes p's points at index at of t; z and m where t has the arrays (0 when p has none).
void Write(const TqShape *p, TqShape *t, int32_t at) {
  // Leaves t->num_points alone: the caller sizes the arrays, opens the gap and adjusts the count.
  for (int32_t i = 0; i < p->num_points; ++i) {
    t->points[at + i] = p->points[i];
    if (t->z != nullptr) t->z[at + i] = p->z != nullptr ? p->z[i] : 0;
    if (t->m != nullptr) t->m[at + i] = p->m != nullptr ? p->m[i] : 0;
  }
}

// The checks shared by replace and insert: 1 when p is nil (nothing to do).
int CheckPart(TqShape *p, int number, TqShape *s) {
  if (!Active(p) || !Active(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (number <= 0) return TQ_ERR_BAD_PART;
  if (ReadOnly(s)) return TQ_ERR_READ_ONLY;
  if (!TqCoordRefIsEqual(p->coordref, s->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  // The positive 1 is no status code; replace and insert turn it into TQ_OK and leave s untouched.
  if (p->entity == TQ_ENTITY_NIL) return 1;
  // Both shapes need real points here, since the callers work with num_points and part offsets.
  // The points are generated in the arguments themselves, which is why neither is const.
  int status = TqsShapeGenerateParametricPts(s);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(p);
  if (status != TQ_OK) return status;
  // An empty target takes a part of any type; otherwise the low bytes of both entities must match.
  if (s->num_points > 0 && (s->entity & 0xff) != (p->entity & 0xff))
    return TQ_ERR_INCOMPATIBLE_TYPES;
  return TQ_OK;
}

}  // namespace

extern "C" {

int TqShapeGenerateFromPart(TqShape *a, int part, TqShape *q) {
  if (!Active(a) || !Active(q)) return TQ_ERR_INACTIVE_SHAPE;
  if (part < 1) return TQ_ERR_BAD_PART;
  if (ReadOnly(q)) return TQ_ERR_READ_ONLY;
  int status = TqsShapeGenerateParametricPts(a);
  if (status != TQ_OK) return status;
  const int offset = TqsShapeGetPartOffset(a, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  const int size = TqsShapeGetPartSize(a, offset);
  if (size < 1) return TQ_ERR_INTEGRITY;
  TqsShapeMakeEmpty(q);
  S_ReleaseUnwanted(q, a->z != nullptr, a->m != nullptr);
  if ((status = TqsShapeAllocate(q, size, a->z != nullptr, a->m != nullptr)) != TQ_OK) return status;
  for (int i = 0; i < size; ++i) S_CopyShapePointToShape(a, offset + i, q, i);
  q->num_points = size;
  // The source's multipart bit comes along with the entity; SetMultipart corrects it below from
  // the parts q really has.
  q->entity = a->entity;
  if ((status = TqsShapeVerify(q)) != TQ_OK) {
    TqsShapeMakeEmpty(q);
    return Invalid(status);
  }
  SetMultipart(q);
  TqsCoordRefMemcpy(q->coordref, a->coordref);
  return TQ_OK;
}

int TqShapeDeletePart(TqShape *s, int part) {
  if (!Active(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (part <= 0) return TQ_ERR_BAD_PART;
  if (ReadOnly(s)) return TQ_ERR_READ_ONLY;
  if (s->entity == TQ_ENTITY_NIL) return TQ_OK;
  int status = TqsShapeMakeNonParametric(s);
  if (status != TQ_OK) return status;
  const int offset = TqsShapeGetPartOffset(s, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  // In a point shape each point is a part of its own, with no separators, so one element goes.
  int32_t count = 1;
  if (!PointKind(s)) {
    count = TqsShapeGetPartSize(s, offset);
    if (count < 1) return TQ_ERR_INTEGRITY;
  }
  Work t;
  if ((status = Copy(s, &t)) != TQ_OK) return status;
  int32_t from = offset;
  // One separator must go with the part. With parts of 3 and 4 points, 8 entries in all, deleting
  // part 1 removes entries 0 to 3 and leaves 4; deleting part 2 starts at 3, removes 5 and leaves
  // 3. A sole part has no separator and leaves an empty shape.
  if (!PointKind(s)) {
    if (offset + count < t->num_points) {
      ++count;  // the separator after the part
    } else if (offset > 0) {
      --from;  // the separator before the last part
      ++count;
    }
  }
  S_ShiftShapePoints(t.get(), from + count, -count);
  t->num_points -= count;
  return Commit(t.get(), s);
}

int TqShapeReplacePart(TqShape *p, int part, TqShape *s) {
  int status = CheckPart(p, part, s);
  if (status != TQ_OK) return status == 1 ? TQ_OK : status;
  const int offset = TqsShapeGetPartOffset(s, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  const int size = PointKind(s) ? 1 : TqsShapeGetPartSize(s, offset);
  if (size < 1) return TQ_ERR_INTEGRITY;
  Work t;
  if ((status = Copy(s, &t)) != TQ_OK) return status;
  status = Size(t.get(), p->num_points + t->num_points - size + 1, p->z != nullptr,
                p->m != nullptr);
  if (status != TQ_OK) return status;
  // Separators stay, so only the tail moves, by the difference in size. Putting 5 points in place
  // of the first 3 of 8 entries moves the tail from index 3 to 5 and gives 10 entries. A last part
  // has no tail to move.
  if (offset + size < t->num_points) S_ShiftShapePoints(t.get(), offset + size, p->num_points - size);
  Write(p, t.get(), offset);
  t->num_points += p->num_points - size;
  return Commit(t.get(), s);
}

int TqShapeInsertPart(TqShape *p, int position, TqShape *s) {
  int status = CheckPart(p, position, s);
  if (status != TQ_OK) return status == 1 ? TQ_OK : status;
  const int offset = s->num_points > 0 ? TqsShapeGetPartOffset(s, position) : -1;
  // No part at this position: only the one just past the end is accepted, and it appends. With 2
  // parts, position 3 appends and 4 is refused; an empty shape takes only position 1.
  if (offset < 0) {
    const int parts = s->num_points > 0 ? TqsShapeGetPartCount(s) : 0;
    if (position != parts + 1) return TQ_ERR_BAD_PART;
    return TqShapeAddPart(p, s, 1);
  }
  Work t;
  if ((status = Copy(s, &t)) != TQ_OK) return status;
  status = Size(t.get(), p->num_points + t->num_points + 2, p->z != nullptr, p->m != nullptr);
  if (status != TQ_OK) return status;
  if (PointKind(t.get())) {
    S_ShiftShapePoints(t.get(), offset, p->num_points);
  } else {
    // The gap holds the new part and the separator after it. Inserting 5 points at offset 4 of 8
    // entries puts them at 4 to 8, the separator at 9 and the old part at 10, for 14 entries.
    S_ShiftShapePoints(t.get(), offset, p->num_points + 1);
    const int32_t sep = offset + p->num_points;
    t->points[sep] = TqSimpleIntPoint{-1, 0};
    if (t->z != nullptr) t->z[sep] = 0;
    if (t->m != nullptr) t->m[sep] = -1;
    ++t->num_points;
    // Set here because Commit verifies the copy before SetMultipart runs.
    t->entity |= TQ_ENTITY_MULTIPART;
  }
  Write(p, t.get(), offset);
  t->num_points += p->num_points;
  return Commit(t.get(), s);
}

// Edits a copy, so s keeps its contents if the addition fails. With verify zero the result is
// copied back unchecked, without the multipart update made by Commit.
int TqShapeAddPart(TqShape *p, TqShape *s, int verify) {
  if (!Active(p) || !Active(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (ReadOnly(s)) return TQ_ERR_READ_ONLY;
  Work t;
  int status = Copy(s, &t);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(p);
  if (status == TQ_OK) status = TqsShapeAddPart(p, t.get());
  if (status != TQ_OK) return status;
  if (verify) return Commit(t.get(), s);
  if ((status = TqsShapeDuplicate(t.get(), s)) != TQ_OK) return status;
  // This path bypasses Commit, so the outdated flags are cleared on s directly, along with the
  // remembered result of the joined test.
  s->flags &= static_cast<int16_t>(~(kCachedFlags | TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND));
  return TQ_OK;
}

}  // extern "C"

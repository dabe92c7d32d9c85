/* Union of two shapes of one dimension (points merged, lines through the general overlay, areas by
 * the exact area union with growth of the result and runs on finer grids), verification that
 * cleans what it can cure, and the repair and check of a shape built on it. */
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_measure.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_overlay_util.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_union_parts.h"
#include "shape/relate/tqs_verify.h"

using namespace tqs_overlay;

namespace {

// Attempts of an area union that grow the result before giving up.
constexpr int kGrowAttempts = 40;

bool Extra() {
  return std::getenv("TQEXTRAVERIFY") != nullptr;
}

// What an area union's result is known to be, as the union wrote it on the operands' own grid.
enum class Written {
  kUnknown,
  kApart,   // rings apart, their areas measured (see tq_overlay::UnionRingsApart)
  kJoined,  // the operands joined (see tq_overlay::UnionJoined)
};

int VerifyResult(TqShape *result, Written written = Written::kUnknown) {
  if (Extra()) return TQ_OK;
  TqsShapeSetCalcFlags(result, 0);
  int32_t split = 0;
  bool vouched[2] = {false, false};
  TqIntEnvelope envelopes[2];
  if (written == Written::kJoined && tq_overlay::UnionJoined(result, &split, vouched, envelopes)) {
    int distinct = 0;
    const int status =
        TqsShapeVerifyJoined(result, split, vouched[0] ? 1 : 0, vouched[1] ? 1 : 0, envelopes,
                             &distinct);
    // Its points shown distinct: the result is vouched for as such when it is united again.
    if (distinct != 0) tq_overlay::NoteUnionPointsDistinct(result);
    return status;
  }
  return written == Written::kApart
             ? TqsShapeVerifyRingsApartKnown(result, tq_overlay::UnionApartRings(result))
             : TqsShapeVerify(result);
}

// One attempt of the area union, growing the result while it lacks room.
int UnionAttempt(TqShape *a, TqShape *b, TqShape *result, bool rescaled) {
  int status = TQS_ERR_NO_ROOM;
  for (int attempt = 0; attempt < kGrowAttempts && status == TQS_ERR_NO_ROOM; ++attempt) {
    const int64_t capacity = result->capacity;
    status = rescaled ? TqsUnionAreas(a, b, result) : TqsUnionBufferAreas(a, b, result);
    if (status != TQS_ERR_NO_ROOM) break;
    const int64_t grown = capacity + capacity / 2 + 1;
    if (grown > INT32_MAX ||
        TqsShapeAllocate(result, static_cast<int>(grown), result->z != nullptr,
                         result->m != nullptr) != TQ_OK)
      return TQS_ERR_NO_ROOM;
  }
  if (status == TQS_ERR_NODE_DEGREE || status == TQS_ERR_NODE_ANGLE) status = TQ_ERR_FAILURE;
  return status;
}

int UnionAreas(TqShape *a, TqShape *b, TqShape *result) {
  const bool want_z = a->z != nullptr || b->z != nullptr;
  const bool want_m = a->m != nullptr || b->m != nullptr;
  const int64_t room = 2 * (static_cast<int64_t>(a->num_points) + b->num_points);
  if (room > INT32_MAX) return TQ_ERR_NO_MEMORY;
  int status = TqsShapeAllocate(result, static_cast<int>(room), want_z, want_m);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(result);
    return status;
  }
  for (TqShape *s : {a, b}) {
    if (!TqsShapeIsExtentFlagSet(s)) {
      status = TqsNvelop(s);
      if (status != TQ_OK) return status;
      TqsShapeSetExtentFlag(s, 1);
    }
  }
  Grid g{};
  if (std::getenv("TQMAXRESOVERLAY") != nullptr && !GridFactor(a, b, &g)) g.factor = 0;
  // Set when verification refused the run's result as parts overlapping: the run is made once
  // more and its result verified or cleaned, as an overlay's flagged result is.
  bool clean = false;
  // At most one forced run at double resolution, one run per tenth of the factor and one run to
  // clean.
  for (int run = 0; run < 24; ++run) {
    const bool rescaled = g.factor >= 2;
    if (rescaled) {
      Scale(a, g, true);
      Scale(b, g, true);
    }
    status = UnionAttempt(a, b, result, rescaled);
    if (rescaled) {
      Scale(a, g, false);
      Scale(b, g, false);
    }
    if (status != TQ_OK) {
      if (!rescaled && status == TQ_ERR_FAILURE) {
        g.factor = 2;
        continue;
      }
      TqsShapeMakeEmpty(result);
      return status;
    }
    // Only a result on the operands' own grid is as the union wrote it.
    Written written = Written::kUnknown;
    if (!rescaled && tq_overlay::UnionRingsApart(result))
      written = Written::kApart;
    else if (!rescaled && tq_overlay::UnionJoined(result, nullptr, nullptr))
      written = Written::kJoined;
    if (rescaled) {
      Scale(result, g, false);
      // Points scaled down onto the operands' grid may meet.
      tq_overlay::ForgetUnionPointsDistinct();
    }
    if (clean) {
      // A result whose cleaning fails keeps the refusal it had.
      if (TqsShapeVerifyOrClean(result) != TQ_OK) status = TQS_ERR_PARTS_OVERLAP;
      break;
    }
    status = VerifyResult(result, written);
    if (status == TQS_ERR_SELF_CROSSING && g.factor > 2) {
      g.factor /= 10;
      if (g.factor <= 1) g.factor = 2;
      continue;
    }
    // Verification refuses as overlapping parts also a valid region whose parts meet at a vertex
    // that a hole of each reaches (two holed squares meeting at the corner both holes reach): it
    // refuses every writing of that region. Cleaning writes it as the difference and the readers
    // hand it on; a real overlap stays refused by the cleaning. The run is made again because
    // verification may have changed the result in place before refusing it.
    if (status == TQS_ERR_PARTS_OVERLAP) {
      clean = true;
      continue;
    }
    break;
  }
  return status;
}

// Parts of a line cut at every vertex that the line passes more than once, so that a union of
// simple lines stays simple.
int SplitAtRepeats(TqShape *s) {
  auto sep = [&](int32_t k) { return s->points[k].x == -1 && s->points[k].y == 0; };
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (int32_t k = 0; k < s->num_points; ++k)
    if (!sep(k)) seen.push_back({s->points[k].x, s->points[k].y});
  std::sort(seen.begin(), seen.end());
  auto repeated = [&](int32_t k) {
    const std::pair<int64_t, int64_t> p{s->points[k].x, s->points[k].y};
    auto r = std::equal_range(seen.begin(), seen.end(), p);
    return r.second - r.first > 1;
  };
  std::vector<int32_t> order;  // point indices, -1 for a separator
  for (int32_t k = 0; k < s->num_points; ++k) {
    if (sep(k)) {
      order.push_back(-1);
      continue;
    }
    order.push_back(k);
    const bool interior = k > 0 && !sep(k - 1) && k + 1 < s->num_points && !sep(k + 1);
    if (interior && repeated(k)) {
      order.push_back(-1);
      order.push_back(k);
    }
  }
  if (static_cast<int32_t>(order.size()) == s->num_points) return TQ_OK;
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z, m;
  for (int32_t k : order) {
    pts.push_back(k < 0 ? TqSimpleIntPoint{-1, 0} : s->points[k]);
    if (s->z) z.push_back(k < 0 ? 0 : s->z[k]);
    if (s->m) m.push_back(k < 0 ? -1 : s->m[k]);
  }
  const int status = TqsShapeAllocate(s, static_cast<int>(pts.size()), s->z != nullptr,
                                      s->m != nullptr);
  if (status != TQ_OK) return status;
  std::copy(pts.begin(), pts.end(), s->points);
  if (s->z) std::copy(z.begin(), z.end(), s->z);
  if (s->m) std::copy(m.begin(), m.end(), s->m);
  s->num_points = static_cast<int32_t>(pts.size());
  s->entity = static_cast<int16_t>(s->entity | TQ_ENTITY_MULTIPART);
  return TQ_OK;
}

int UnionLines(TqShape *a, TqShape *b, TqShape *result) {
  const bool simple = Low(a) == TQ_ENTITY_SIMPLE_LINE && Low(b) == TQ_ENTITY_SIMPLE_LINE;
  TqShape *mixed = nullptr;
  if (Low(a) != Low(b)) mixed = Low(a) == TQ_ENTITY_SIMPLE_LINE ? a : b;
  if (mixed) mixed->entity ^= 6;
  TqShape *only_a = nullptr, *only_b = nullptr;
  TqShape **inter = nullptr;
  int32_t count = 0;
  int status = TqShapeCreate(a->coordref, &only_a);
  if (status == TQ_OK) status = TqShapeCreate(a->coordref, &only_b);
  if (status == TQ_OK) status = TqShapeOverlay(a, b, &count, only_a, &inter, only_b);
  if (mixed) mixed->entity ^= 6;
  auto add = [&](TqShape *part) {
    if (status != TQ_OK || part->num_points == 0) return;
    const int low = part->entity & 0xff;
    if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE) return;
    status = result->num_points == 0 ? TqsShapeDuplicate(part, result)
                                     : TqsShapeAddPart(part, result);
  };
  if (status == TQ_OK) {
    add(only_a);
    for (int32_t k = 0; k < count; ++k) add(inter[k]);
    add(only_b);
  }
  if (status == TQ_OK && simple) status = SplitAtRepeats(result);
  if (inter != nullptr) TqShapeFreeArray(count, inter);
  TqShapeFree(only_a);
  TqShapeFree(only_b);
  if (status != TQ_OK) TqsShapeMakeEmpty(result);
  return status;
}

int UnionPoints(TqShape *a, TqShape *b, TqShape *result) {
  const bool with_z = a->z != nullptr && b->z != nullptr;
  const bool with_m = a->m != nullptr && b->m != nullptr;
  if (!with_z) {
    std::free(result->z);
    result->z = nullptr;
  }
  if (!with_m) {
    std::free(result->m);
    result->m = nullptr;
  }
  int status = TqsShapeAllocate(result, a->num_points + b->num_points, with_z, with_m);
  if (status == TQ_OK) status = TqsPointUnion(a, b, result);
  if (status != TQ_OK) TqsShapeMakeEmpty(result);
  return status;
}

bool SameShape(const TqShape *a, const TqShape *b) {
  if (a->entity != b->entity || a->num_points != b->num_points) return false;
  const size_t n = static_cast<size_t>(a->num_points > 0 ? a->num_points : 0);
  if (n > 0 && std::memcmp(a->points, b->points, n * sizeof(TqSimpleIntPoint)) != 0) return false;
  if ((a->z == nullptr) != (b->z == nullptr) || (a->m == nullptr) != (b->m == nullptr))
    return false;
  if (a->z && n > 0 && std::memcmp(a->z, b->z, n * sizeof(int64_t)) != 0) return false;
  if (a->m && n > 0 && std::memcmp(a->m, b->m, n * sizeof(int64_t)) != 0) return false;
  return true;
}

bool Curable(int status) {
  return status == TQS_ERR_SELF_CROSSING || status == TQS_ERR_PARTS_OVERLAP ||
         status == TQS_ERR_HOLE_OUTSIDE || status == TQS_ERR_BACKWARD_PIECE ||
         status == TQ_ERR_INTEGRITY || status == TQ_ERR_FAILURE;
}

}  // namespace

extern "C" {

int TqShapeUnion(TqShape *a, TqShape *b, TqShape *result) {
  if (!Active(a) || !Active(b) || !Active(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(result)) return TQ_ERR_READ_ONLY;
  int status = TqsShapeGenerateParametricPts(a);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(b);
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(result);
  if ((a->entity == TQ_ENTITY_NIL) != (b->entity == TQ_ENTITY_NIL)) {
    TqShape *partner = a->entity == TQ_ENTITY_NIL ? b : a;
    TqShapeSetCoordRef(result, partner->coordref);
    return TqsShapeDuplicate(partner, result);
  }
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  const int la = Low(a), lb = Low(b);
  if (la != lb && (la | lb) != (TQ_ENTITY_LINE | TQ_ENTITY_SIMPLE_LINE))
    return TQ_ERR_INCOMPATIBLE_TYPES;
  TqShapeSetCoordRef(result, a->coordref);
  switch (la) {
    case TQ_ENTITY_POINT:
      status = UnionPoints(a, b, result);
      if (status == TQ_OK) status = VerifyResult(result);
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      status = UnionLines(a, b, result);
      if (status == TQ_OK) status = VerifyResult(result);
      break;
    case TQ_ENTITY_AREA:
      status = UnionAreas(a, b, result);
      break;
    default:
      break;
  }
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(result);
    if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) status = TQ_ERR_INVALID_SHAPE;
  }
  TqShapeSetCoordRef(result, a->coordref);
  return status;
}

int TqShapeUnionOfVerified(TqShape *a, TqShape *b, TqShape *result) {
  // Results are not verified when verification is left to a later check: nothing is vouched for.
  if (Extra()) return TqShapeUnion(a, b, result);
  const tq_overlay::TrustedOperands trust;  // until this call is left
  return TqShapeUnion(a, b, result);
}

int TqShapeUnionVouched(TqShape *a, TqShape *b, TqShape *result, int verified, int a_distinct,
                        int b_distinct, int *distinct) {
  // Verified operands whose points are distinct may be united by their parts, the parts that come
  // near nothing of the other operand handed on (see tqs_union_parts.cpp).
  if (verified && !Extra() &&
      TqsUnionVerifiedByParts(a, b, result, a_distinct, b_distinct, distinct) != 0)
    return TQ_OK;
  int status;
  {
    const tq_overlay::DistinctOperands vouched(a_distinct ? a : nullptr, b_distinct ? b : nullptr);
    status = verified ? TqShapeUnionOfVerified(a, b, result) : TqShapeUnion(a, b, result);
  }
  if (distinct != nullptr)
    *distinct = status == TQ_OK && tq_overlay::UnionPointsDistinct(result) ? 1 : 0;
  return status;
}

int TqsShapeVerifyOrClean(TqShape *shape) {
  TqShape *copy = nullptr;
  int status = TqShapeCreate(shape->coordref, &copy);
  if (status == TQ_OK) status = TqShapeDuplicate(shape, copy);
  if (status != TQ_OK) {
    TqShapeFree(copy);
    return status;
  }
  status = TqsShapeVerify(shape);
  const int low = Low(shape);
  if (status == TQ_OK || !Curable(status) ||
      (low != TQ_ENTITY_AREA && low != TQ_ENTITY_SIMPLE_LINE)) {
    TqShapeFree(copy);
    return status;
  }
  TqShape *rebuilt = nullptr;
  status = TqShapeCreate(shape->coordref, &rebuilt);
  if (status == TQ_OK)
    status = TqsShapeAllocate(rebuilt, 2 * copy->num_points + 2, copy->z != nullptr,
                              copy->m != nullptr);
  if (status == TQ_OK && low == TQ_ENTITY_AREA) {
    status = TqsCleanAreaGrowing(copy, rebuilt);
    if (status == TQ_OK && rebuilt->num_points == 0 && copy->num_points > 3)
      status = TQS_ERR_CLEANED_AWAY;
  } else if (status == TQ_OK) {
    TqShape *twin = nullptr;
    status = TqShapeCreate(shape->coordref, &twin);
    if (status == TQ_OK) status = TqShapeDuplicate(copy, twin);
    if (status == TQ_OK) status = TqShapeUnion(copy, twin, rebuilt);
    TqShapeFree(twin);
  }
  TqShapeFree(copy);
  if (status != TQ_OK) {
    TqShapeFree(rebuilt);
    // An area cleaned away is left empty: kept as it was, it would still be the invalid area
    // that verification refused, which a caller taking the status for "nothing left" hands on.
    if (status == TQS_ERR_CLEANED_AWAY) TqsShapeMakeEmpty(shape);
    return status;
  }
  // The shape takes over the rebuilt arrays and record, keeping its own coordinate reference.
  TqCoordRef *ref = shape->coordref;
  std::free(shape->points);
  std::free(shape->z);
  std::free(shape->m);
  std::free(shape->parametric);
  TqsShapeSortStoreFree(shape);
  char marker[4];
  std::memcpy(marker, shape->marker, sizeof marker);
  std::memcpy(static_cast<void *>(shape), rebuilt, sizeof(TqShape));
  std::memcpy(shape->marker, marker, sizeof marker);
  shape->coordref = ref;
  shape->sort_store = nullptr;
  rebuilt->points = nullptr;
  rebuilt->z = nullptr;
  rebuilt->m = nullptr;
  rebuilt->parametric = nullptr;
  rebuilt->sort_store = nullptr;
  TqShapeFree(rebuilt);
  if (shape->num_points > 0) {
    TqsShapeSetCalcFlags(shape, 0);
    TqsNvelop(shape);
  }
  return TQ_OK;
}

int TqShapeRepair(const TqShape *shape, TqShape *out) {
  if (!Active(shape) || !Active(out)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(out)) return TQ_ERR_READ_ONLY;
  int status = TqsShapeDuplicate(shape, out);
  if (status != TQ_OK) return status;
  status = TqsShapeVerifyOrClean(out);
  if (status == TQS_ERR_CLEANED_AWAY) {
    status = TQS_REPAIR_EMPTIED;
  } else if (status != TQ_OK) {
    TqsShapeMakeEmpty(out);
    return status;
  }
  return SameShape(shape, out) ? TQS_REPAIR_UNCHANGED : status;
}

int TqShapeTest(const TqShape *shape) {
  if (!Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  TqShape *copy = nullptr;
  int status = TqShapeCreate(shape->coordref, &copy);
  if (status == TQ_OK) status = TqsShapeDuplicate(shape, copy);
  if (status == TQ_OK) status = TqsShapeVerify(copy);
  if (status == TQ_OK && !SameShape(shape, copy)) status = TQS_CHECK_DIFFERS;
  TqShapeFree(copy);
  return status;
}

}  // extern "C"

/* Parts and rings found in a shape's point array, the sort store that keeps sorted copies of
 * large parts for ring closure, appending parts, and the relation entry points over the search
 * test (plain, staged and hybrid). The sort store is only a cache: dropping it changes nothing. */
#include "shape/model/tq_parts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_search.h"
#include "shape/relate/tqs_verify.h"

namespace {

inline bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

inline bool S_SamePoint(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

inline bool S_IsPointKind(const TqShape *shape) {
  return (shape->entity & TQ_ENTITY_POINT) != 0;
}

inline bool S_IsArea(const TqShape *shape) {
  return (shape->entity & 0xff) == TQ_ENTITY_AREA;
}

inline bool S_RefLess(const POINT_REF &a, const POINT_REF &b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.index < b.index;
}

// The entry equal to key in x, y and index, or null.
const POINT_REF *S_FindRef(const POINT_REF *refs, int32_t n, const POINT_REF &key) {
  const POINT_REF *end = refs + n;
  const POINT_REF *it = std::lower_bound(refs, end, key, S_RefLess);
  if (it == end || it->x != key.x || it->y != key.y || it->index != key.index) return nullptr;
  return it;
}

// The last entry at or after it with the same x and y.
const POINT_REF *S_LastOccurrence(const POINT_REF *it, const POINT_REF *end) {
  while (it + 1 < end && it[1].x == it->x && it[1].y == it->y) ++it;
  return it;
}

// Finds the last part entry before the next separator (or the array's end) from offset.
int32_t S_PartEnd(const TqShape *shape, int32_t offset) {
  int32_t i = offset;
  while (i < shape->num_points && !S_IsSeparator(shape->points[i])) ++i;
  return i - 1;
}

// Counts of the area parts: each part from its offset up to the next separator. The parts are
// walked in one pass: each begins just after the separator that ends the one before.
int S_AreaPartCounts(const TqShape *shape, int32_t *parts, int32_t *rings) {
  const int count = TqsShapeGetPartCount(shape);
  int32_t total = 0;
  int32_t offset = 0;
  for (int k = 1; k <= count; ++k, offset = S_PartEnd(shape, offset) + 2) {
    if (offset >= shape->num_points) return TQ_ERR_INTEGRITY;
    const int32_t end = S_PartEnd(shape, offset);
    if (end - offset + 1 <= 1) return TQ_ERR_INTEGRITY;
    const int n = TqsShapeGetSubPartCount(shape, offset, end);
    if (n < 1) return TQ_ERR_INTEGRITY;
    total += n;
  }
  *parts = count;
  *rings = total;
  return TQ_OK;
}

// A sort node is valid while the shape keeps the array and first point it was made from.
void S_PushSortNode(TqShape *shape, int start, int end, const POINT_REF *refs, int32_t n) {
  TqsSortNode *node = static_cast<TqsSortNode *>(std::calloc(1, sizeof(TqsSortNode)));
  if (node == nullptr) return;
  node->refs = static_cast<POINT_REF *>(std::malloc(sizeof(POINT_REF) * n));
  if (node->refs == nullptr) {
    std::free(node);
    return;
  }
  std::memcpy(node->refs, refs, sizeof(POINT_REF) * n);
  node->start = start;
  node->end = end;
  node->count = n;
  node->points = shape->points;
  node->first_x = shape->points[start].x;
  node->first_y = shape->points[start].y;
  node->next = shape->sort_store;
  shape->sort_store = node;
}

// The sort-store node that holds a shape's part index starts here; sorted copies start at 0 or
// later.
constexpr int32_t kPartIndexStart = -1;

// Unlinks and frees one node of a shape's sort store.
void S_DropSortNode(TqShape *shape, TqsSortNode *node) {
  for (TqsSortNode **at = &shape->sort_store; *at != nullptr; at = &(*at)->next) {
    if (*at != node) continue;
    *at = node->next;
    std::free(node->refs);
    std::free(node);
    return;
  }
}

// The part index of a line or area shape: where each part begins (refs[k].index for part k + 1),
// found in one pass and kept in the shape's sort store beside its sorted copies, so that it goes
// wherever they go (a copy of the shape starts without it, a rewrite of the points frees it). It
// serves while the shape keeps the point array and point count it was made from; null when no
// memory can be had (the caller then scans).
const TqsSortNode *S_PartIndex(const TqShape *shape) {
  TqShape *owner = const_cast<TqShape *>(shape);  // the store is a cache, not the value
  for (TqsSortNode *node = owner->sort_store; node != nullptr; node = node->next) {
    if (node->start != kPartIndexStart) continue;
    if (node->points == shape->points && node->end == shape->num_points) return node;
    S_DropSortNode(owner, node);
    break;
  }
  int32_t count = 1;
  for (int32_t i = 0; i + 1 < shape->num_points; ++i)
    if (S_IsSeparator(shape->points[i])) ++count;
  TqsSortNode *node = static_cast<TqsSortNode *>(std::calloc(1, sizeof(TqsSortNode)));
  if (node == nullptr) return nullptr;
  node->refs = static_cast<POINT_REF *>(std::malloc(sizeof(POINT_REF) * count));
  if (node->refs == nullptr) {
    std::free(node);
    return nullptr;
  }
  int32_t k = 0;
  node->refs[k++] = POINT_REF{0, 0, 0};
  for (int32_t i = 0; i + 1 < shape->num_points; ++i)
    if (S_IsSeparator(shape->points[i])) node->refs[k++] = POINT_REF{0, 0, i + 1};
  node->start = kPartIndexStart;
  node->end = shape->num_points;
  node->count = count;
  node->points = shape->points;
  node->next = owner->sort_store;
  owner->sort_store = node;
  return node;
}

// Low byte of an entity type as a geometry kind: 0 point, 1 line, 2 area; -1 for others.
int S_Kind(int entity) {
  switch (entity & 0xff) {
    case TQ_ENTITY_POINT:
      return 0;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      return 1;
    case TQ_ENTITY_AREA:
      return 2;
    default:
      return -1;
  }
}

bool S_RelatableKind(const TqShape *shape) {
  return S_Kind(shape->entity) >= 0;
}

// Envelope and length brought up to date before the search test reads them.
int S_ReadyForSearch(TqShape *shape) {
  if (!(shape->flags & TQ_FLAG_EXTENT_CURRENT)) {
    const int status = TqsNvelop(shape);
    if (status != TQ_OK) return status;
    shape->flags = static_cast<uint16_t>(shape->flags | TQ_FLAG_EXTENT_CURRENT);
  }
  if (!S_IsPointKind(shape) && !(shape->flags & TQ_FLAG_LENGTH_CURRENT)) {
    shape->length = TqsShapeLength(shape);
    shape->flags = static_cast<uint16_t>(shape->flags | TQ_FLAG_LENGTH_CURRENT);
  }
  return TQ_OK;
}

// Steps shared by the relation entry points before the search test runs.
int S_PrepareRelation(TqShape *a, TqShape *b, bool check_coordref) {
  if (a == nullptr || b == nullptr) return TQ_ERR_NULL_POINTER;
  if (check_coordref && !TqCoordRefIsEqual(a->coordref, b->coordref))
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  if (!S_RelatableKind(a) || !S_RelatableKind(b)) return TQ_ERR_BAD_ENTITY;
  if (a->points == nullptr || b->points == nullptr) return TQ_ERR_NULL_POINTER;
  int status = S_ReadyForSearch(a);
  if (status == TQ_OK) status = S_ReadyForSearch(b);
  return status;
}

// The search test answers -2000 when the shapes do not touch; its flags are the answer then too.
int S_SearchOutcome(int status, int32_t found, int32_t *flags) {
  if (status != TQ_OK && status != TQ_ERR_FAILURE) return status;
  *flags = found;
  return TQ_OK;
}

int S_FindRelationStaged(TqsFeatureSpec *a, TqsFeatureSpec *b, TqsRelationMatrix *matrix,
                         int32_t *flags, bool check_coordref) {
  if (a == nullptr || b == nullptr || matrix == nullptr || flags == nullptr)
    return TQ_ERR_NULL_POINTER;
  int status = S_PrepareRelation(a->shape, b->shape, check_coordref);
  if (status != TQ_OK) return status;
  *flags = 0;
  int32_t found = 0;
  status = TqsSrchComp2(a, b, TQS_METHOD_ANY_CONTACT, &found, matrix, 1);
  return S_SearchOutcome(status, found, flags);
}

// Shapes made here and freed on every way out.
struct S_Owned {
  TqShape *shape = nullptr;
  S_Owned() = default;
  S_Owned(const S_Owned &) = delete;
  S_Owned &operator=(const S_Owned &) = delete;
  ~S_Owned() { TqShapeFree(shape); }
  TqShape *release() {
    TqShape *s = shape;
    shape = nullptr;
    return s;
  }
};

// Overwrites the collapsed parts of lines (all points equal to the first) with separators and
// collects their points.
void S_SplitCollapsed(TqShape *lines, TqShape *points) {
  int32_t start = 0;
  const int32_t n = lines->num_points;
  while (start < n) {
    int32_t end = start;
    while (end < n && !S_IsSeparator(lines->points[end])) ++end;
    if (end > start) {
      const TqSimpleIntPoint first = lines->points[start];
      bool collapsed = true;
      for (int32_t i = start + 1; i < end && collapsed; ++i)
        collapsed = S_SamePoint(lines->points[i], first);
      if (collapsed) {
        points->points[points->num_points++] = first;
        for (int32_t i = start; i < end; ++i)
          if (i != 0) lines->points[i] = TqSimpleIntPoint{-1, 0};
      }
    }
    start = end + 1;
  }
}

int S_VerifyLines(TqShape *lines) {
  int status = TqsShapeVerify(lines);
  if (status != TQ_OK && (lines->entity & 0xff) == TQ_ENTITY_SIMPLE_LINE) {
    lines->entity = static_cast<int16_t>(lines->entity - 2);
    status = TqsShapeVerify(lines);
  }
  return status;
}

// Points sorted by x then y with adjacent duplicates dropped.
int S_UniquePoints(TqShape *points) {
  TqSimpleIntPoint *p = points->points;
  // Points that compare equal are equal in every byte, so any sort gives these bytes.
  std::sort(p, p + points->num_points, [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  int32_t kept = 1;
  for (int32_t i = 1; i < points->num_points; ++i)
    if (!S_SamePoint(p[i], p[kept - 1])) p[kept++] = p[i];
  points->num_points = kept;
  return TqsShapeVerify(points);
}

bool S_UsableLines(const TqShape *s) {
  return s != nullptr && s->num_points >= 2;
}

bool S_UsablePoints(const TqShape *s) {
  return s != nullptr && s->num_points >= 1;
}

// One sub-relation of a hybrid relation, made only when both shapes are usable.
struct S_SubRelation {
  TqShape *a;
  bool a_usable;
  TqShape *b;
  bool b_usable;
  int slot;
};

}  // namespace

extern "C" {

int TqsShapeGetPartCount(const TqShape *shape) {
  if (shape->entity == TQ_ENTITY_NIL) return 0;
  if (S_IsPointKind(shape)) return shape->num_points;
  if (shape->num_points <= 0) return 1;
  int count = 1;
  for (int32_t i = 0; i < shape->num_points; ++i)
    if (S_IsSeparator(shape->points[i])) ++count;
  return count;
}

int TqsShapeGetPartOffset(const TqShape *shape, int part) {
  if (part < 1 || shape->entity == TQ_ENTITY_NIL) return -1;
  if (S_IsPointKind(shape)) return part <= shape->num_points ? part - 1 : -1;
  if (shape->num_points <= 0) return -1;
  if (part == 1) return 0;
  if (const TqsSortNode *index = S_PartIndex(shape); index != nullptr) {
    if (part > index->count) return -1;
    const int32_t offset = index->refs[part - 1].index;
    // A part begins just after a separator; anything else means the points were rewritten in
    // place, and the index is made again.
    if (offset > 0 && offset < shape->num_points && S_IsSeparator(shape->points[offset - 1]))
      return offset;
    S_DropSortNode(const_cast<TqShape *>(shape), const_cast<TqsSortNode *>(index));
  }
  int separators = 0;
  for (int32_t i = 0; i < shape->num_points; ++i) {
    if (!S_IsSeparator(shape->points[i])) continue;
    if (++separators == part - 1) return i + 1 < shape->num_points ? i + 1 : -1;
  }
  return -1;
}

int TqsShapeGetPartOffsets(const TqShape *shape, int32_t *offsets, int count) {
  if (offsets == nullptr || count < 1 || shape->entity == TQ_ENTITY_NIL) return 0;
  if (S_IsPointKind(shape)) {
    const int n = count < shape->num_points ? count : shape->num_points;
    for (int k = 0; k < n; ++k) offsets[k] = k;
    return n > 0 ? n : 0;
  }
  if (shape->num_points <= 0) return 0;
  if (const TqsSortNode *index = S_PartIndex(shape); index != nullptr) {
    const int n = count < index->count ? count : index->count;
    bool valid = true;
    for (int k = 0; k < n && valid; ++k) {
      offsets[k] = index->refs[k].index;
      valid = k == 0 || S_IsSeparator(shape->points[offsets[k] - 1]);
    }
    if (valid) return n;
    S_DropSortNode(const_cast<TqShape *>(shape), const_cast<TqsSortNode *>(index));
  }
  int found = 0;
  offsets[found++] = 0;
  for (int32_t i = 0; i < shape->num_points && found < count; ++i)
    if (S_IsSeparator(shape->points[i]) && i + 1 < shape->num_points) offsets[found++] = i + 1;
  return found;
}

int TqsShapeGetPartSize(const TqShape *shape, int offset) {
  if (shape->entity == TQ_ENTITY_NIL) return 0;
  if (S_IsPointKind(shape)) return (offset >= 0 && offset < shape->num_points) ? 1 : 0;
  if (offset < 0 || offset >= shape->num_points) return 0;
  return S_PartEnd(shape, offset) - offset + 1;
}

int TqsShapeGetPartCounts(const TqShape *shape, int32_t *parts, int32_t *rings) {
  if (shape == nullptr || parts == nullptr) return TQ_ERR_NULL_POINTER;
  if (rings != nullptr && S_IsArea(shape)) return S_AreaPartCounts(shape, parts, rings);
  *parts = TqsShapeGetPartCount(shape);
  if (rings != nullptr) *rings = *parts;
  return TQ_OK;
}

int TqsShapeGetSubPartSize(const TqShape *shape, int start, int end, const POINT_REF *refs,
                           int32_t ref_count) {
  const TqSimpleIntPoint *pts = shape->points;
  const TqSimpleIntPoint first = pts[start];
  const bool rings = (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) != 0;
  if (refs != nullptr && end - start > TQ_SORTED_RING_LIMIT) {
    const POINT_REF key{first.x, first.y, start};
    const POINT_REF *it = S_FindRef(refs, ref_count, key);
    if (it == nullptr) return TQ_ERR_FAILURE;
    const POINT_REF *close;
    if (rings) {
      close = it + 1;
      if (close >= refs + ref_count || close->x != first.x || close->y != first.y)
        return TQ_ERR_INTEGRITY;
    } else {
      close = S_LastOccurrence(it, refs + ref_count);
    }
    return close->index > start ? close->index - start + 1 : 0;
  }
  if (rings) {
    for (int i = start + 1; i <= end; ++i)
      if (S_SamePoint(pts[i], first)) return i - start + 1;
  } else {
    for (int i = end; i > start; --i)
      if (S_SamePoint(pts[i], first)) return i - start + 1;
  }
  return TQ_ERR_INTEGRITY;
}

int TqsShapeGetSubPartOffset(const TqShape *shape, int part_start, int part_end, int n) {
  TqsShapeScan scan;
  int status = TqsShapeScanInit(shape, &scan);
  if (status != TQ_OK) return status;
  if (n < 1) {
    TqsShapeScanFree(&scan);
    return -1;
  }
  TqsShapeScanSetPart(&scan, part_start, part_end - part_start + 1);
  int32_t start = -1, count = 0;
  for (int i = 0; i < n && status == TQ_OK; ++i)
    status = TqsShapeScanNextSubpart(&scan, &start, &count);
  TqsShapeScanFree(&scan);
  if (status == 2) return -1;
  return status == TQ_OK ? start : status;
}

int TqsShapeGetSubPartCount(const TqShape *shape, int part_start, int part_end) {
  TqsShapeScan scan;
  int status = TqsShapeScanInit(shape, &scan);
  if (status != TQ_OK) return status;
  TqsShapeScanSetPart(&scan, part_start, part_end - part_start + 1);
  int rings = 0;
  int32_t start, count;
  while ((status = TqsShapeScanNextSubpart(&scan, &start, &count)) == TQ_OK) ++rings;
  TqsShapeScanFree(&scan);
  return status == 2 ? rings : status;
}

int TqsShapeSortPointArray(TqShape *shape, int start, int end, POINT_REF **refs,
                           int32_t *ref_count) {
  if (refs == nullptr || ref_count == nullptr) return TQ_ERR_NULL_POINTER;
  if (start < 0 || end < start || end >= shape->num_points) return TQ_ERR_BAD_VALUE;
  const int32_t m = end - start + 1;
  if (*ref_count != m || *refs == nullptr) {
    POINT_REF *grown =
        static_cast<POINT_REF *>(std::realloc(*refs, sizeof(POINT_REF) * static_cast<size_t>(m)));
    if (grown == nullptr) return TQ_ERR_NO_MEMORY;
    *refs = grown;
    *ref_count = m;
  }

  const TqsSortNode *match = nullptr;
  bool drop = false;
  int64_t visited = 0;
  for (const TqsSortNode *node = shape->sort_store; node != nullptr; node = node->next) {
    if (node->points != shape->points) {
      drop = true;
      break;
    }
    if (node->start == kPartIndexStart) continue;
    if (node->start == start && node->end == end) {
      if (shape->points[start].x != node->first_x || shape->points[start].y != node->first_y) {
        drop = true;
        break;
      }
      match = node;
    }
    visited += node->count;
  }
  if (drop || visited > shape->num_points) {
    TqsShapeSortStoreFree(shape);
    match = nullptr;
  }
  if (match != nullptr && match->count == m) {
    std::memcpy(*refs, match->refs, sizeof(POINT_REF) * static_cast<size_t>(m));
    return TQ_OK;
  }

  POINT_REF *r = *refs;
  for (int32_t i = 0; i < m; ++i)
    r[i] = POINT_REF{shape->points[start + i].x, shape->points[start + i].y, start + i};
  // The indexes are distinct, so the order is total and any sort gives these entries. The order
  // is handed over as a lambda, which the sort takes inline (a function pointer it calls).
  std::sort(r, r + m, [](const POINT_REF &a, const POINT_REF &b) { return S_RefLess(a, b); });
  S_PushSortNode(shape, start, end, r, m);
  return TQ_OK;
}

int TqsShapeSearchPointRef(const TqShape *shape, const POINT_REF *refs, int32_t ref_count,
                           const POINT_REF **entry, const POINT_REF *key) {
  if (refs == nullptr || entry == nullptr || key == nullptr || shape == nullptr)
    return TQ_ERR_NULL_POINTER;
  const POINT_REF *it = S_FindRef(refs, ref_count, *key);
  if (it == nullptr) return TQ_ERR_FAILURE;
  if (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) {
    if (it + 1 >= refs + ref_count) return TQ_ERR_FAILURE;
    *entry = it + 1;
  } else {
    *entry = S_LastOccurrence(it, refs + ref_count);
  }
  return TQ_OK;
}

int S_sort_POINT_REF(const void *a, const void *b) {
  const POINT_REF *p = static_cast<const POINT_REF *>(a);
  const POINT_REF *q = static_cast<const POINT_REF *>(b);
  if (S_RefLess(*p, *q)) return -1;
  if (S_RefLess(*q, *p)) return 1;
  return 0;
}

int S_search_POINT_REF(const void *key, const void *entry) {
  const POINT_REF *p = static_cast<const POINT_REF *>(key);
  const POINT_REF *q = static_cast<const POINT_REF *>(entry);
  if (p->x != q->x) return p->x < q->x ? -1 : 1;
  if (p->y != q->y) return p->y < q->y ? -1 : 1;
  return 0;
}

int S_sort_TqSimpleIntPoint(const void *a, const void *b) {
  const TqSimpleIntPoint *p = static_cast<const TqSimpleIntPoint *>(a);
  const TqSimpleIntPoint *q = static_cast<const TqSimpleIntPoint *>(b);
  if (p->x != q->x) return p->x < q->x ? -1 : 1;
  if (p->y != q->y) return p->y < q->y ? -1 : 1;
  return 0;
}

int TqsShapeAddPart(const TqShape *source, TqShape *target) {
  if (!TqCoordRefIsEqual(source->coordref, target->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  if (source->entity == TQ_ENTITY_NIL || source->num_points <= 0) return TQ_OK;
  if (target->num_points > 0 && (source->entity & 0xff) != (target->entity & 0xff))
    return TQ_ERR_INCOMPATIBLE_TYPES;
  const int64_t want = 2 * static_cast<int64_t>(source->num_points) +
                       2 * static_cast<int64_t>(target->num_points) + 2;
  if (want > INT32_MAX) return TQ_ERR_NO_MEMORY;
  const bool had_z = target->z != nullptr, had_m = target->m != nullptr;
  if (TqsShapeAllocate(target, static_cast<int>(want), source->z != nullptr,
                       source->m != nullptr) != TQ_OK)
    return TQ_ERR_NO_MEMORY;
  int32_t at = target->num_points;
  // Arrays the target gains now give its earlier points no z and no measure.
  if (!had_z && target->z != nullptr) std::fill(target->z, target->z + at, 0);
  if (!had_m && target->m != nullptr) std::fill(target->m, target->m + at, TQ_NO_MEASURE);
  if (at > 0 && !S_IsPointKind(target)) {
    target->points[at] = TqSimpleIntPoint{-1, 0};
    if (target->z != nullptr) target->z[at] = 0;
    if (target->m != nullptr) target->m[at] = TQ_NO_MEASURE;
    ++at;
  }
  const int32_t n = source->num_points;
  std::memcpy(target->points + at, source->points, sizeof(TqSimpleIntPoint) * n);
  if (target->z != nullptr) {
    for (int32_t i = 0; i < n; ++i) target->z[at + i] = source->z ? source->z[i] : 0;
  }
  if (target->m != nullptr) {
    for (int32_t i = 0; i < n; ++i) target->m[at + i] = source->m ? source->m[i] : TQ_NO_MEASURE;
  }
  if (target->num_points <= 0) target->entity = source->entity;
  target->num_points = at + n;
  target->entity = static_cast<int16_t>(target->entity | TQ_ENTITY_MULTIPART);
  target->flags = static_cast<uint16_t>(
      target->flags & ~(TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT));
  return TQ_OK;
}

int TqsFindComparisonType(int kind_a, int kind_b, int *code) {
  static constexpr int kCodes[3][3] = {
      {TQ_COMPARE_POINT_POINT, TQ_COMPARE_POINT_LINE, TQ_COMPARE_POINT_AREA},
      {TQ_COMPARE_LINE_POINT, TQ_COMPARE_LINE_LINE, TQ_COMPARE_LINE_AREA},
      {TQ_COMPARE_AREA_POINT, TQ_COMPARE_AREA_LINE, TQ_COMPARE_AREA_AREA}};
  const int a = S_Kind(kind_a), b = S_Kind(kind_b);
  if (a < 0 || b < 0) return TQ_ERR_FAILURE;
  if (code != nullptr) *code = kCodes[a][b];
  return TQ_OK;
}

int TqsShapeFindRelation(TqShape *a, TqShape *b, TqsRelationMatrix *matrix, int32_t *flags) {
  if (matrix == nullptr || flags == nullptr) return TQ_ERR_NULL_POINTER;
  int status = S_PrepareRelation(a, b, true);
  if (status != TQ_OK) return status;
  *flags = 0;
  TqsFeatureSpec spec;
  std::memset(&spec, 0, sizeof spec);
  spec.shape = a;
  int32_t found = 0;
  status = TqsSrchComp(&spec, b, TQS_METHOD_ANY_CONTACT, &found, matrix, 1);
  TqsFreeFeatureSpec(&spec);
  return S_SearchOutcome(status, found, flags);
}

int TqsShapeFindRelation2(TqsFeatureSpec *a, TqShape *b, TqsRelationMatrix *matrix,
                          int32_t *flags) {
  if (a == nullptr || matrix == nullptr || flags == nullptr) return TQ_ERR_NULL_POINTER;
  int status = S_PrepareRelation(a->shape, b, true);
  if (status != TQ_OK) return status;
  *flags = 0;
  int32_t found = 0;
  status = TqsSrchComp(a, b, TQS_METHOD_ANY_CONTACT, &found, matrix, 1);
  return S_SearchOutcome(status, found, flags);
}

int TqsShapeFindRelation3(TqsFeatureSpec *a, TqsFeatureSpec *b, TqsRelationMatrix *matrix,
                          int32_t *flags) {
  return S_FindRelationStaged(a, b, matrix, flags, true);
}

int TqsShapeFindRelation4(TqsFeatureSpec *a, TqsFeatureSpec *b, TqsRelationMatrix *matrix,
                          int32_t *flags) {
  return S_FindRelationStaged(a, b, matrix, flags, false);
}

int TqsShapeMakeHybrid(TqShape *shape, TqShape **lines_out, TqShape **points_out) {
  if (shape == nullptr || lines_out == nullptr || points_out == nullptr) return TQ_ERR_NULL_POINTER;
  int32_t parts = 0;
  int status = TqShapeGetNumParts(shape, &parts, nullptr);
  if (status != TQ_OK) return status;
  S_Owned lines, points;
  if ((status = TqShapeCreate(shape->coordref, &lines.shape)) != TQ_OK) return status;
  if ((status = TqShapeCreate(shape->coordref, &points.shape)) != TQ_OK) return status;
  if ((status = TqsShapeAllocate(lines.shape, std::max(shape->num_points, 1), 0, 0)) != TQ_OK)
    return status;
  if ((status = TqsShapeAllocate(points.shape, std::max(parts, 1), 0, 0)) != TQ_OK) return status;

  TqShape *l = lines.shape, *q = points.shape;
  if (shape->num_points > 0)
    std::memcpy(l->points, shape->points, sizeof(TqSimpleIntPoint) * shape->num_points);
  l->num_points = shape->num_points;
  l->entity = shape->entity;
  S_SplitCollapsed(l, q);
  if (q->num_points > 0) q->entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  if ((status = S_VerifyLines(l)) != TQ_OK) return status;

  S_Owned copy, merged;
  if ((status = TqShapeCreate(shape->coordref, &copy.shape)) != TQ_OK) return status;
  if ((status = TqShapeCreate(shape->coordref, &merged.shape)) != TQ_OK) return status;
  if ((status = TqsShapeDuplicate(l, copy.shape)) != TQ_OK) return status;
  // The union of the lines with themselves merges their overlapping stretches.
  if ((status = TqShapeUnion(l, copy.shape, merged.shape)) != TQ_OK) return status;
  if (q->num_points > 1 && (status = S_UniquePoints(q)) != TQ_OK) return status;
  *lines_out = merged.release();
  *points_out = points.release();
  return TQ_OK;
}

int TqsShapeFindHybridRelation(TqShape *a, TqShape *b, TqsHybridRelation *out) {
  if (a == nullptr || b == nullptr || out == nullptr) return TQ_ERR_NULL_POINTER;
  std::fill(out->flags, out->flags + TQ_HYBRID_SLOTS, 0);
  int type = -1;
  // Only pairs with a line can be split; a pair of unknown kinds is refused like a plain
  // relation refuses it.
  if (TqsFindComparisonType(a->entity, b->entity, &type) != TQ_OK) return TQ_ERR_BAD_ENTITY;
  const bool split_a =
      type == TQ_COMPARE_LINE_POINT || type == TQ_COMPARE_LINE_LINE || type == TQ_COMPARE_LINE_AREA;
  const bool split_b =
      type == TQ_COMPARE_POINT_LINE || type == TQ_COMPARE_LINE_LINE || type == TQ_COMPARE_AREA_LINE;
  if (!split_a && !split_b) return TQ_ERR_INCOMPATIBLE_TYPES;

  S_Owned la, pa, lb, pb;
  int status;
  if (split_a && (status = TqsShapeMakeHybrid(a, &la.shape, &pa.shape)) != TQ_OK) return status;
  if (split_b && (status = TqsShapeMakeHybrid(b, &lb.shape, &pb.shape)) != TQ_OK) return status;

  S_SubRelation list[4];
  int count = 0;
  switch (type) {
    case TQ_COMPARE_POINT_LINE:
      list[count++] = {a, true, lb.shape, S_UsableLines(lb.shape), TQ_HYBRID_POINT_LINE};
      list[count++] = {a, true, pb.shape, S_UsablePoints(pb.shape), TQ_HYBRID_POINT_POINT};
      break;
    case TQ_COMPARE_LINE_POINT:
      list[count++] = {la.shape, S_UsableLines(la.shape), b, true, TQ_HYBRID_LINE_POINT};
      list[count++] = {pa.shape, S_UsablePoints(pa.shape), b, true, TQ_HYBRID_POINT_POINT};
      break;
    case TQ_COMPARE_LINE_LINE:
      list[count++] = {la.shape, S_UsableLines(la.shape), lb.shape, S_UsableLines(lb.shape),
                       TQ_HYBRID_LINE_LINE};
      list[count++] = {pa.shape, S_UsablePoints(pa.shape), lb.shape, S_UsableLines(lb.shape),
                       TQ_HYBRID_POINT_LINE};
      list[count++] = {la.shape, S_UsableLines(la.shape), pb.shape, S_UsablePoints(pb.shape),
                       TQ_HYBRID_LINE_POINT};
      list[count++] = {pa.shape, S_UsablePoints(pa.shape), pb.shape, S_UsablePoints(pb.shape),
                       TQ_HYBRID_POINT_POINT};
      break;
    case TQ_COMPARE_LINE_AREA:
      list[count++] = {la.shape, S_UsableLines(la.shape), b, true, TQ_HYBRID_LINE_AREA};
      list[count++] = {pa.shape, S_UsablePoints(pa.shape), b, true, TQ_HYBRID_POINT_AREA};
      break;
    default:  // area, line
      list[count++] = {a, true, lb.shape, S_UsableLines(lb.shape), TQ_HYBRID_AREA_LINE};
      list[count++] = {a, true, pb.shape, S_UsablePoints(pb.shape), TQ_HYBRID_AREA_POINT};
      break;
  }
  int first_failure = TQ_OK;
  for (int i = 0; i < count; ++i) {
    const S_SubRelation &r = list[i];
    if (!r.a_usable || !r.b_usable) continue;
    status = TqsShapeFindRelation(r.a, r.b, &out->matrix[r.slot], &out->flags[r.slot]);
    if (first_failure == TQ_OK) first_failure = status;
  }
  return first_failure;
}

}  // extern "C"

// Room for n points and n + 1 ring starts; grown by doubling, so that a shape of growing parts
// allocates a few times only.
bool TqsPartPoints::Reserve(int32_t n) {
  const int64_t want = static_cast<int64_t>(n) + 1;
  if (rings.size() >= static_cast<size_t>(want)) return true;
  const int64_t room = std::max<int64_t>(want, 2 * static_cast<int64_t>(rings.size()));
  return xy.Reset(room) && (!z_ || z.Reset(room)) && (!m_ || m.Reset(room)) && rings.Reset(room);
}

int TqsPartPoints::Part(int part) {
  const int offset = TqsShapeGetPartOffset(shape_, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  const int n = TqsShapeGetPartSize(shape_, offset);
  if (n < 1) return TQ_ERR_INTEGRITY;
  if (!Reserve(n)) return TQ_ERR_NO_MEMORY;
  const bool area = S_IsArea(shape_);
  // The rings found are counted by the starts written over this mark.
  if (area) std::fill(rings.data(), rings.data() + n + 1, -1);
  const int status = TqShapeGetPoints(shape_, part, mode_, area ? rings.data() : nullptr, xy.data(),
                                      z_ ? z.data() : nullptr, m_ ? m.data() : nullptr);
  if (status != TQ_OK) return status;
  size = n;
  ring_count = 0;
  if (area)
    while (ring_count < n && rings[ring_count] >= 0) ++ring_count;
  rings[ring_count] = n;
  return TQ_OK;
}

int TqsPartPoints::Points(int32_t first, int32_t count) {
  if (first < 0 || count < 0 || first > shape_->num_points - count) return TQ_ERR_BAD_PART;
  if (!Reserve(count)) return TQ_ERR_NO_MEMORY;
  const int status =
      TqsSimplePointsToPlane(shape_->coordref, count, 0, shape_->points + first,
                             shape_->z != nullptr ? shape_->z + first : nullptr,
                             shape_->m != nullptr ? shape_->m + first : nullptr, xy.data(),
                             z_ ? z.data() : nullptr, m_ ? m.data() : nullptr);
  if (status != TQ_OK) return status;
  size = count;
  ring_count = 0;
  rings[0] = count;
  return TQ_OK;
}

/* Staging of lines and areas for search: paths, monotone chains and chain boxes in one block,
 * the segment-pair walk over two staged shapes, point-in-ring tests and the shape scanner. The
 * relation flags and overlays that use these walks are built elsewhere. */
#include "shape/relate/tqs_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"

namespace {

// A minimum starts here so that the first std::min replaces it, and an envelope nothing was added
// to keeps a minimum above ordinary coordinates.
constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
// Spare bytes added to a staged block beyond its three arrays.
constexpr int64_t kBlockSlack = 128;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}
// The point (-1, 0) is no vertex: it divides two parts in the point array.
inline bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}
// Closed boxes: boxes that share only an edge or a corner meet, so segments that merely touch are
// still reported.
inline bool S_Meets(int64_t aminx, int64_t aminy, int64_t amaxx, int64_t amaxy, int64_t bminx,
                    int64_t bminy, int64_t bmaxx, int64_t bmaxy) {
  return aminx <= bmaxx && bminx <= amaxx && aminy <= bmaxy && bminy <= amaxy;
}

// Class of the segment from p[0] to p[1]; z, when given, is the z of p[0].
int S_Class(const TqSimpleIntPoint *p, const int64_t *z) {
  const int64_t dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
  // Each class takes in exactly one axis direction: a step (3, 0) is right-up, (0, 3) left-up,
  // (-3, 0) left-down and (0, -3) right-down. Only a step with both differences zero gets past the
  // four tests.
  if (dx > 0 && dy >= 0) return TQS_DIR_RIGHT_UP;
  if (dx <= 0 && dy > 0) return TQS_DIR_LEFT_UP;
  if (dx < 0 && dy <= 0) return TQS_DIR_LEFT_DOWN;
  if (dx >= 0 && dy < 0) return TQS_DIR_RIGHT_DOWN;
  return (z != nullptr && z[1] < z[0]) ? TQS_DIR_Z_FALLING : TQS_DIR_Z_RISING;
}

// Index of the last point of the chain that starts at i; last is the path's last index.
int32_t S_ChainEnd(const TqSimpleIntPoint *pts, const int64_t *z, int32_t i, int32_t last,
                   int *direction) {
  const int c = S_Class(pts + i, z ? z + i : nullptr);
  *direction = c;
  int32_t e = i + 1;
  // Without z a zero-length segment forms a chain of its own; with z, a run of them continues
  // while z keeps the same trend.
  if (c >= TQS_DIR_Z_FALLING && z == nullptr) return e;
  while (e < last && S_Class(pts + e, z ? z + e : nullptr) == c) ++e;
  return e;
}

struct ChainEnv {
  int64_t minx, miny, maxx, maxy;
};
// The two end points give the whole envelope because a chain holds segments of one class, so
// neither x nor y turns back between them.
ChainEnv S_ChainEnv(const TqsFeatureChain &c) {
  return {std::min(c.first->x, c.last->x), std::min(c.first->y, c.last->y),
          std::max(c.first->x, c.last->x), std::max(c.first->y, c.last->y)};
}

bool S_IsZeroLength(const TqsFeatureChain &c) {
  return c.direction >= TQS_DIR_Z_FALLING;
}

// Sweep value of a point: 0 x, 1 y, 2 z.
int64_t S_Sweep(const TqSimpleIntPoint *p, int axis, const TqShape *shape) {
  if (axis == 0) return p->x;
  if (axis == 1) return p->y;
  // The z value is found by the point's offset in the array, so p has to point into this shape's
  // own points.
  return shape->z ? shape->z[p - shape->points] : 0;
}

// Walks two monotone chains together in their sweep coordinate and hands every pair of
// segments whose boxes meet to the callback.
int S_WalkChains(TqsFeaturePair *pair, const TqsFeatureChain &q, const TqsFeatureChain &s,
                 TqsPairCallback callback) {
  // The low bit of the direction picks the coordinate that changes strictly in every segment:
  // classes 0 and 2 have dx nonzero and sweep in x, 1 and 3 have dy nonzero and sweep in y. A
  // zero-length chain has no such coordinate, so the other chain decides, and z serves when both
  // are zero-length.
  int axis;
  if (!S_IsZeroLength(q))
    axis = q.direction & 1;
  else if (!S_IsZeroLength(s))
    axis = s.direction & 1;
  else
    axis = 2;
  const TqShape *sa = pair->spec_a->shape, *sb = pair->spec_b->shape;
  const int32_t na = static_cast<int32_t>(q.last - q.first);
  const int32_t nb = static_cast<int32_t>(s.last - s.first);
  // A chain that falls along the axis is walked from its end, so that both walks go upwards. With
  // points 0 to 3 there are three segments, and k = 0 then yields the one starting at point 2. The
  // segment itself stays in stored order, a[0] before a[1].
  const bool rev_a = S_Sweep(q.first, axis, sa) > S_Sweep(q.last, axis, sa);
  const bool rev_b = S_Sweep(s.first, axis, sb) > S_Sweep(s.last, axis, sb);
  auto seg_a = [&](int32_t k) { return rev_a ? q.last - 1 - k : q.first + k; };
  auto seg_b = [&](int32_t k) { return rev_b ? s.last - 1 - k : s.first + k; };
  auto range = [&](TqSimpleIntPoint *p, const TqShape *sh, int64_t *lo, int64_t *hi) {
    const int64_t v0 = S_Sweep(p, axis, sh), v1 = S_Sweep(p + 1, axis, sh);
    *lo = std::min(v0, v1);
    *hi = std::max(v0, v1);
  };
  // First segment of s that can still reach the current segment of q. It only moves forward, since
  // the lower bound alo never falls from one i to the next.
  int32_t j0 = 0;
  for (int32_t i = 0; i < na; ++i) {
    TqSimpleIntPoint *a = seg_a(i);
    int64_t alo, ahi;
    range(a, sa, &alo, &ahi);
    for (;;) {
      // All of s lies below this segment of q, and the later segments of q lie no lower, so no
      // pairs are left.
      if (j0 >= nb) return 0;
      int64_t blo, bhi;
      range(seg_b(j0), sb, &blo, &bhi);
      if (bhi >= alo) break;
      ++j0;
    }
    for (int32_t j = j0; j < nb; ++j) {
      TqSimpleIntPoint *b = seg_b(j);
      int64_t blo, bhi;
      range(b, sb, &blo, &bhi);
      // The segments after j begin no lower than this one, so none of them can reach a.
      if (blo > ahi) break;
      // Overlap along the sweep axis is not enough; the full boxes must meet as well. The callback
      // still has to decide whether the segments really intersect.
      if (!S_Meets(std::min(a[0].x, a[1].x), std::min(a[0].y, a[1].y), std::max(a[0].x, a[1].x),
                   std::max(a[0].y, a[1].y), std::min(b[0].x, b[1].x), std::min(b[0].y, b[1].y),
                   std::max(b[0].x, b[1].x), std::max(b[0].y, b[1].y)))
        continue;
      pair->segment_a = a;
      pair->segment_b = b;
      const int r = callback(pair);
      if (r != 0) return r;
    }
  }
  return 0;
}

// Narrows down from box against path, to box against box, to chain against box, to chain against
// chain, before any segment is looked at. The caller sets the paths and specs of the pair, and
// S_WalkChains fills in the segments. A non-zero callback result ends all loops and is passed up.
int fp_test_shells(TqsFeaturePair *pair, int zero_length, TqsPairCallback callback) {
  const TqsFeaturePath *p = pair->path_a, *q = pair->path_b;
  for (const TqsFeatureChainBox *ba = p->first_box; ba < p->end_box; ++ba) {
    if (!S_Meets(ba->minx, ba->miny, ba->maxx, ba->maxy, q->minx, q->miny, q->maxx, q->maxy))
      continue;
    for (const TqsFeatureChainBox *bb = q->first_box; bb < q->end_box; ++bb) {
      if (!S_Meets(ba->minx, ba->miny, ba->maxx, ba->maxy, bb->minx, bb->miny, bb->maxx, bb->maxy))
        continue;
      for (const TqsFeatureChain *ca = ba->first_chain; ca < ba->end_chain; ++ca) {
        if (!zero_length && S_IsZeroLength(*ca)) continue;
        const ChainEnv ea = S_ChainEnv(*ca);
        if (!S_Meets(ea.minx, ea.miny, ea.maxx, ea.maxy, bb->minx, bb->miny, bb->maxx, bb->maxy))
          continue;
        for (const TqsFeatureChain *cb = bb->first_chain; cb < bb->end_chain; ++cb) {
          // When a path is compared with itself a chain is not paired with itself, but two
          // different chains come up twice, once in each order.
          if (cb == ca || (!zero_length && S_IsZeroLength(*cb))) continue;
          const ChainEnv eb = S_ChainEnv(*cb);
          if (!S_Meets(ea.minx, ea.miny, ea.maxx, ea.maxy, eb.minx, eb.miny, eb.maxx, eb.maxy))
            continue;
          const int r = S_WalkChains(pair, *ca, *cb, callback);
          if (r != 0) return r;
        }
      }
    }
  }
  return 0;
}

// Parity of the ray from p towards smaller x against the segments of one chain.
int S_ChainParity(const TqSimpleIntPoint &p, const TqsFeatureChain &c) {
  const int64_t ylo = std::min(c.first->y, c.last->y), yhi = std::max(c.first->y, c.last->y);
  // The range is half open in y, so a vertex where one chain ends and the next goes on upwards
  // counts once. For a chain from (0, 0) to (4, 4) the point (5, 0) gives 1 and (5, 4) gives 0. A
  // horizontal chain has ylo equal to yhi and never counts.
  if (!(p.y >= ylo && p.y < yhi)) return 0;
  const int64_t xlo = std::min(c.first->x, c.last->x), xhi = std::max(c.first->x, c.last->x);
  if (p.x < xlo) return 0;
  // Right of the whole chain the ray crosses it exactly once, as y is monotone along it. Only a
  // point within the chain's x range needs its segments examined.
  if (p.x >= xhi) return 1;
  return TqsPointInsideShell(&p, c.first, c.last);
}

// Puts the ring state at the start of the part already set in the scan. The sorted copy belongs to
// the previous part and is released here, so refs must be null or owned by this scan.
void S_ResetRing(TqsShapeScan *scan) {
  scan->part_exhausted = 0;
  scan->next_ring = scan->part_start;
  scan->ring_length = 0;
  scan->look_ahead = 0;
  scan->use_sorted = 0;
  std::free(scan->refs);
  scan->refs = nullptr;
  scan->ref_count = 0;
}

// The next ring of the current part; k > 0 closes it at the k-th earlier occurrence of its
// start point instead of the last one.
int S_ShapeScanNextSubpart(TqsShapeScan *scan, int k, int32_t *start, int32_t *count) {
  // The result 2 means that the part has no more rings; callers tell it apart from 0, a ring
  // found, and from error codes.
  if (scan->part_exhausted) return 2;
  const TqShape *shape = scan->shape;
  // Only areas are divided into rings. A line part is handed out whole, as one path.
  if ((shape->entity & 0xff) != TQ_ENTITY_AREA) {
    *start = scan->part_start;
    *count = scan->part_count;
    scan->ring_length = scan->part_count;
    scan->part_exhausted = 1;
    return 0;
  }
  // Hands out the ring that TqsShapeScanNextSubpart already found while looking ahead, and moves
  // the scan past it.
  if (scan->look_ahead) {
    scan->look_ahead = 0;
    *start = scan->ahead_start;
    *count = scan->ahead_length;
    scan->ring_length = scan->ahead_length;
    scan->part_exhausted = scan->ahead_exhausted;
    scan->next_ring = scan->ahead_start + scan->ahead_length;
    return 0;
  }
  const TqSimpleIntPoint *pts = shape->points;
  const int32_t s = scan->next_ring;
  if (pts == nullptr) return TQ_ERR_NULL_POINTER;
  if (s > scan->part_last) {
    scan->part_exhausted = 1;
    return 2;
  }
  int32_t e = -1;
  // With this flag a ring closes at the first return to its start point; without it, at the last
  // one, so a ring may pass through its start point in between.
  const bool rings = (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) != 0;
  // Large parts close their rings through one sorted copy of the part's points.
  if (s == scan->part_start && scan->part_count > TQS_SCAN_SORT_LIMIT && scan->refs == nullptr) {
    POINT_REF *refs = nullptr;
    int32_t ref_count = 0;
    if (TqsShapeSortPointArray(const_cast<TqShape *>(shape), scan->part_start, scan->part_last,
                               &refs, &ref_count) == TQ_OK) {
      scan->refs = refs;
      scan->ref_count = ref_count;
      scan->use_sorted = 1;
    } else {
      std::free(refs);
    }
  }
  if (scan->use_sorted) {
    const POINT_REF key{pts[s].x, pts[s].y, s};
    const POINT_REF *entry = nullptr;
    if (TqsShapeSearchPointRef(shape, scan->refs, scan->ref_count, &entry, &key) == TQ_OK) {
      if (rings) {
        if (entry->x == key.x && entry->y == key.y && entry->index > s) {
          if (entry->index == s + 1) return TQ_ERR_INVALID_SHAPE;
          e = entry->index;
        }
      } else {
        const POINT_REF *alt = entry - k;
        // The lower bound is tested before alt is read. An entry with other coordinates means that
        // the start point has no k-th earlier occurrence.
        if (k > 0 && (alt < scan->refs || alt->x != key.x || alt->y != key.y))
          return TQ_ERR_FAILURE;
        if (alt->index > s) e = alt->index;
      }
    }
  } else if (rings) {
    for (int32_t i = s + 1; i <= scan->part_last; ++i)
      if (S_Eq(pts[i], pts[s])) {
        e = i;
        break;
      }
  } else {
    // Counts down the matches to pass over, from the end of the part. With the start point
    // repeated at indices 3 and 5, k = 0 closes the ring at 5 and k = 1 at 3.
    int skip = k;
    for (int32_t i = scan->part_last; i > s; --i) {
      if (!S_Eq(pts[i], pts[s])) continue;
      if (skip-- == 0) {
        e = i;
        break;
      }
    }
  }
  // The two codes matter to TqsShapeScanNextSubpart: the integrity error says that a ring cannot
  // close at all, the failure that no alternative is left for this k.
  if (e < 0) return k > 0 ? TQ_ERR_FAILURE : TQ_ERR_INTEGRITY;
  *start = s;
  *count = e - s + 1;
  scan->ring_length = *count;
  if (e >= scan->part_last)
    scan->part_exhausted = 1;
  else
    scan->next_ring = e + 1;
  return 0;
}

}  // namespace

extern "C" {

// Must come before any other scan call: clearing the record makes refs null, which S_ResetRing
// relies on when it frees it. Point shapes and shapes without an entity are refused.
int TqsShapeScanInit(const TqShape *shape, TqsShapeScan *scan) {
  if (shape == nullptr || scan == nullptr) return TQ_ERR_NULL_POINTER;
  std::memset(scan, 0, sizeof *scan);
  if (shape->entity == 0 || (shape->entity & TQ_ENTITY_POINT)) return TQ_ERR_BAD_ENTITY;
  scan->shape = shape;
  // With part_start at 0, the -1 makes the first part start at 0 + (-1) + 1 = 0.
  scan->part_count = -1;
  // A shape without points is a valid scan that yields no parts.
  scan->end_of_shape = (shape->num_points <= 0 || shape->points == nullptr) ? 1 : 0;
  return TQ_OK;
}

int TqsShapeScanNextPart(TqsShapeScan *scan, int32_t *start, int32_t *count) {
  if (scan->end_of_shape) return 1;
  const TqShape *shape = scan->shape;
  // The extra 1 steps over the separator: after a part at 0 with 4 points, the separator is at 4
  // and the next part starts at 5.
  const int32_t s = scan->part_start + scan->part_count + 1;
  int32_t e = s + 1;
  while (e < shape->num_points && !S_IsSeparator(shape->points[e])) ++e;
  // The search starts at s + 1, which can already lie past the array when s is at its end.
  if (e > shape->num_points) e = shape->num_points;
  scan->part_start = s;
  scan->part_count = e - s;
  scan->part_last = e - 1;
  scan->end_of_shape = e >= shape->num_points ? 1 : 0;
  S_ResetRing(scan);
  *start = s;
  *count = e - s;
  return 0;
}

// Places the scan on a known part without walking there. The scan must have been initialised,
// since its shape is read and its sorted copy freed. TqsShapeScanNextPart then continues after
// this part.
void TqsShapeScanSetPart(TqsShapeScan *scan, int32_t start, int32_t count) {
  scan->part_start = start;
  scan->part_count = count;
  scan->part_last = start + count - 1;
  scan->end_of_shape = start + count >= scan->shape->num_points ? 1 : 0;
  S_ResetRing(scan);
}

// Closes a ring at the last return to its start, and goes back to an earlier one if the following
// ring then cannot close. For A B C A D A E D the last A is at index 5, which leaves E D with no
// closed ring. The earlier A at 3 gives A B C A and then D A E D, so that is taken.
int TqsShapeScanNextSubpart(TqsShapeScan *scan, int32_t *start, int32_t *count) {
  const TqShape *shape = scan->shape;
  const bool plain_area =
      (shape->entity & 0xff) == TQ_ENTITY_AREA && !(shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS);
  if (!plain_area || scan->look_ahead || scan->part_exhausted)
    return S_ShapeScanNextSubpart(scan, 0, start, count);
  // Kept so that each alternative starts again from the state before this ring.
  TqsShapeScan saved = *scan;
  int status = S_ShapeScanNextSubpart(scan, 0, start, count);
  if (status != 0 || scan->part_exhausted) return status;
  // The alternatives share the sorted copy the first search may have made.
  saved.refs = scan->refs;
  saved.ref_count = scan->ref_count;
  saved.use_sorted = scan->use_sorted;
  // Look one ring ahead: when the ring after this one cannot close, this one closes too late.
  auto ahead = [](const TqsShapeScan &from, TqsShapeScan *into, int32_t *as, int32_t *ac) {
    // The search runs on a copy, so from is not moved on. The copy starts past the part's first
    // point and so never makes a sorted array of its own that would need freeing.
    TqsShapeScan copy = from;
    const int r = S_ShapeScanNextSubpart(&copy, 0, as, ac);
    if (r == 0) {
      into->look_ahead = 1;
      into->ahead_start = *as;
      into->ahead_length = *ac;
      into->ahead_exhausted = copy.part_exhausted;
    }
    return r;
  };
  int32_t as, ac;
  const int r = ahead(*scan, scan, &as, &ac);
  // Either the next ring closes and is now stored in the scan, or it failed for a reason that an
  // earlier closing would not cure.
  if (r != TQ_ERR_INTEGRITY) return 0;
  // Tries ever earlier closing points until one leaves a next ring that closes, or uses up the
  // part. When they run out, the first choice stands and the next call reports the error.
  for (int k = 1;; ++k) {
    TqsShapeScan alt = saved;
    int32_t s2, c2;
    if (S_ShapeScanNextSubpart(&alt, k, &s2, &c2) != 0) break;
    if (!alt.part_exhausted && ahead(alt, &alt, &as, &ac) != 0) continue;
    *scan = alt;
    *start = s2;
    *count = c2;
    return 0;
  }
  return 0;
}

void TqsShapeScanFree(TqsShapeScan *scan) {
  if (scan == nullptr) return;
  std::free(scan->refs);
  scan->refs = nullptr;
  scan->ref_count = 0;
}

// Counts the chains by the same S_ChainEnd steps that staging uses. Neighbouring chains share a
// vertex. A closed square has 4 chains, while the points (0, 0), (4, 0), (6, 3) make one, both
// steps being right-up.
int TqsCalcShellPaths(const TqSimpleIntPoint *points, const int64_t *z, int32_t n) {
  if (points == nullptr || n < 2) return 0;
  int chains = 0;
  int direction;
  for (int32_t i = 0; i < n - 1; i = S_ChainEnd(points, z, i, n - 1, &direction)) ++chains;
  return chains;
}

// TqsStageShape sizes its block from these counts, so the scan here has to cut the shape just as
// the staging pass does. The ring count stays 0 for lines, and an empty shape gives zeros and
// TQ_OK.
int TqsCalcShapePaths(const TqShape *shape, TqsShapePathCounts *counts) {
  if (shape == nullptr || counts == nullptr) return TQ_ERR_NULL_POINTER;
  *counts = TqsShapePathCounts{0, 0, 0};
  TqsShapeScan scan;
  int status = TqsShapeScanInit(shape, &scan);
  if (status != TQ_OK) return status;
  const bool area = (shape->entity & 0xff) == TQ_ENTITY_AREA;
  int32_t start, count;
  while (status == TQ_OK && TqsShapeScanNextPart(&scan, &start, &count) == 0) {
    ++counts->parts;
    int32_t rs, rc;
    int r;
    while ((r = TqsShapeScanNextSubpart(&scan, &rs, &rc)) == 0) {
      if (area) ++counts->rings;
      counts->chains +=
          TqsCalcShellPaths(shape->points + rs, shape->z ? shape->z + rs : nullptr, rc);
    }
    // Anything but the normal end of the part is an error; it ends the outer loop as well.
    if (r != 2) status = r;
  }
  TqsShapeScanFree(&scan);
  return status;
}

// Releases the block that holds all three arrays and clears the pointers into it, so a second call
// does no harm. The shape is not owned by the spec and stays.
void TqsFreeFeatureSpec(TqsFeatureSpec *spec) {
  if (spec == nullptr) return;
  std::free(spec->block);
  spec->block = nullptr;
  spec->block_size = 0;
  spec->chains_begin = spec->chains_end = nullptr;
  spec->boxes_begin = spec->boxes_end = nullptr;
  spec->paths_begin = spec->paths_end = nullptr;
  spec->part_count = spec->path_count = spec->chain_count = spec->box_count = 0;
}

// Works in two passes, counting first and then filling one block. Paths and chains point into the
// shape's own points, so these must stay in place while the spec is in use. With a filter, chains
// whose envelope misses it are left out while their paths are kept. On failure the spec has no
// block.
int TqsStageShape(TqsFeatureSpec *spec, const TqIntEnvelope *filter) {
  if (spec == nullptr || spec->shape == nullptr) return TQ_ERR_NULL_POINTER;
  // The old pointer is dropped without being freed, so a spec that is already staged has to go
  // through TqsFreeFeatureSpec first.
  spec->block = nullptr;
  TqShape *shape = spec->shape;
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA)
    return TQ_ERR_FAILURE;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  TqsShapePathCounts counts;
  int status = TqsCalcShapePaths(shape, &counts);
  if (status != TQ_OK) return status;
  // The multipart bit of the caller's shape is brought in line with the parts counted, and it
  // stays so even if staging fails later.
  if (counts.parts > 1)
    shape->entity = static_cast<int16_t>(shape->entity | TQ_ENTITY_MULTIPART);
  else
    shape->entity = static_cast<int16_t>(shape->entity & ~TQ_ENTITY_MULTIPART);
  const bool area = low == TQ_ENTITY_AREA;
  // A line has one path per part, an area one per ring.
  const int64_t paths = std::max(counts.parts, counts.rings);
  // A box holds up to 31 chains, so a path with n chains needs at most n / 31 + 1 boxes. One path
  // with 62 chains fills 2 boxes and has room for 1 + 2 + 1 = 4.
  const int64_t boxes = paths + counts.chains / TQS_BOX_EXTRA_CHAINS + 1;
  const int64_t size = paths * static_cast<int64_t>(sizeof(TqsFeaturePath)) +
                       counts.chains * static_cast<int64_t>(sizeof(TqsFeatureChain)) +
                       boxes * static_cast<int64_t>(sizeof(TqsFeatureChainBox)) + kBlockSlack;
  // The block is sized in 32-bit arithmetic by its readers; anything larger is refused.
  if (size > kInt32Max) return TQ_ERR_NO_MEMORY;
  // Zeroed memory gives the path marks, and the area of a line's path, their starting value of 0.
  auto *block = static_cast<unsigned char *>(std::calloc(1, static_cast<size_t>(size)));
  if (block == nullptr) return TQ_ERR_NO_MEMORY;
  auto *path0 = reinterpret_cast<TqsFeaturePath *>(block);
  // The order paths, chains, boxes is relied on by TqsCopyFeatureSpec, which takes the start of
  // the block as the first path.
  auto *chain0 = reinterpret_cast<TqsFeatureChain *>(path0 + paths);
  auto *box0 = reinterpret_cast<TqsFeatureChainBox *>(chain0 + counts.chains);
  TqsFeaturePath *path = path0;
  TqsFeatureChain *chain = chain0;
  TqsFeatureChainBox *box = box0;
  const int64_t *z = shape->z;
  TqsShapeScan scan;
  TqsShapeScanInit(shape, &scan);
  int32_t part = 0, start, count;
  while (status == TQ_OK && TqsShapeScanNextPart(&scan, &start, &count) == 0) {
    int32_t rs, rc, ring = 0;
    int r;
    while (status == TQ_OK && (r = TqsShapeScanNextSubpart(&scan, &rs, &rc)) == 0) {
      // Keeps the writes inside the room reserved for paths should this pass find more of them
      // than were counted.
      if (path - path0 >= paths) {
        status = TQ_ERR_FAILURE;
        break;
      }
      path->first = shape->points + rs;
      path->last = shape->points + rs + rc - 1;
      path->part_number = part;
      path->path_number = static_cast<int32_t>(path - path0);
      if (area) {
        path->area = TqsShellArea(path->first, path->last);
        // A NaN area passes: only a definite wrong sign is refused.
        if ((ring == 0 && path->area <= 0.0) || (ring > 0 && path->area >= 0.0)) {
          status = TQ_ERR_INTEGRITY;
          break;
        }
      }
      path->first_chain = chain;
      const int32_t last = rs + rc - 1;
      for (int32_t i = rs; i < last;) {
        int direction;
        const int32_t e = S_ChainEnd(shape->points, z, i, last, &direction);
        TqsFeatureChain c{shape->points + i, shape->points + e, static_cast<int16_t>(direction),
                          path->path_number};
        const ChainEnv ce = S_ChainEnv(c);
        if (filter == nullptr || S_Meets(ce.minx, ce.miny, ce.maxx, ce.maxy, filter->minx,
                                         filter->miny, filter->maxx, filter->maxy))
          *chain++ = c;
        i = e;
      }
      path->end_chain = chain;
      path->first_box = box;
      // A path left without chains by the filter keeps these values, and its first_box equals its
      // end_box, by which TqsCompareShapes skips it.
      path->minx = path->miny = kEmptyMin;
      path->maxx = path->maxy = 0;
      for (TqsFeatureChain *c = path->first_chain; c < path->end_chain;) {
        // Up to 31 chains in path order; the last box of a path takes what remains. Boxes never
        // span two paths.
        TqsFeatureChain *end = std::min(c + 1 + TQS_BOX_EXTRA_CHAINS, path->end_chain);
        box->first_chain = c;
        box->end_chain = end;
        box->minx = box->miny = kEmptyMin;
        box->maxx = box->maxy = std::numeric_limits<int64_t>::min();
        for (; c < end; ++c) {
          const ChainEnv ce = S_ChainEnv(*c);
          box->minx = std::min(box->minx, ce.minx);
          box->miny = std::min(box->miny, ce.miny);
          box->maxx = std::max(box->maxx, ce.maxx);
          box->maxy = std::max(box->maxy, ce.maxy);
        }
        path->minx = std::min(path->minx, box->minx);
        path->miny = std::min(path->miny, box->miny);
        path->maxx = std::max(path->maxx, box->maxx);
        path->maxy = std::max(path->maxy, box->maxy);
        ++box;
      }
      path->end_box = box;
      ++path;
      ++ring;
    }
    if (status == TQ_OK && r != 2) status = r;
    ++part;
  }
  TqsShapeScanFree(&scan);
  if (status != TQ_OK) {
    std::free(block);
    return status;
  }
  // The spec is filled in only now, after the whole shape has been staged without error.
  spec->block = block;
  spec->block_size = size;
  spec->paths_begin = path0;
  spec->paths_end = path;
  spec->chains_begin = chain0;
  spec->chains_end = chain;
  spec->boxes_begin = box0;
  spec->boxes_end = box;
  spec->part_count = part;
  spec->path_count = static_cast<int32_t>(path - path0);
  spec->chain_count = static_cast<int32_t>(chain - chain0);
  spec->box_count = static_cast<int32_t>(box - box0);
  return TQ_OK;
}

// Makes a copy with a block of its own, while the shape and its points stay shared. Whatever block
// dst held before is not freed here.
int TqsCopyFeatureSpec(const TqsFeatureSpec *src, TqsFeatureSpec *dst) {
  if (src == nullptr || dst == nullptr) return TQ_ERR_NULL_POINTER;
  *dst = *src;
  // Cleared before anything can fail, so that freeing dst on the error path cannot release the
  // block of src.
  dst->block = nullptr;
  if (src->block == nullptr) return TQ_OK;
  auto *block = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(src->block_size)));
  if (block == nullptr) {
    TqsFreeFeatureSpec(dst);
    return TQ_ERR_NO_MEMORY;
  }
  std::memcpy(block, src->block, static_cast<size_t>(src->block_size));
  const auto *old_base = static_cast<const unsigned char *>(src->block);
  // Carries a pointer over to the new block by keeping its byte offset. It fits only pointers into
  // the old block; the first and last pointers of paths and chains go to the shape's points and
  // are left alone.
  auto move = [&](auto *p) {
    using T = decltype(p);
    return p == nullptr ? p
                        : reinterpret_cast<T>(
                              block + (reinterpret_cast<const unsigned char *>(p) - old_base));
  };
  dst->block = block;
  dst->paths_begin = reinterpret_cast<TqsFeaturePath *>(block);
  dst->paths_end = dst->paths_begin + src->path_count;
  dst->chains_begin = move(src->chains_begin);
  dst->chains_end = dst->chains_begin + src->chain_count;
  dst->boxes_begin = move(src->boxes_begin);
  dst->boxes_end = dst->boxes_begin + src->box_count;
  for (TqsFeaturePath *p = dst->paths_begin; p < dst->paths_end; ++p) {
    p->first_chain = move(p->first_chain);
    p->end_chain = move(p->end_chain);
    p->first_box = move(p->first_box);
    p->end_box = move(p->end_box);
  }
  for (TqsFeatureChainBox *b = dst->boxes_begin; b < dst->boxes_end; ++b) {
    b->first_chain = move(b->first_chain);
    b->end_chain = move(b->end_chain);
  }
  return TQ_OK;
}

// Compares two paths the caller has chosen: path_a, path_b and both specs must already be set in
// the pair, as the sweep reads the shapes through them.
int TqsCompareShells(TqsFeaturePair *pair, int zero_length, TqsPairCallback callback,
                     void *argument) {
  if (pair == nullptr || callback == nullptr) return TQ_ERR_NULL_POINTER;
  pair->argument = argument;
  return fp_test_shells(pair, zero_length, callback);
}

int TqsCompareShapes(TqsFeatureSpec *a, TqsFeatureSpec *b, TqsPairCallback callback,
                     int zero_length, void *argument) {
  if (a == nullptr || b == nullptr || callback == nullptr) return TQ_ERR_NULL_POINTER;
  TqsFeaturePair pair{};
  pair.spec_a = a;
  pair.spec_b = b;
  pair.argument = argument;
  for (TqsFeaturePath *p = a->paths_begin; p < a->paths_end; ++p) {
    // A path with no boxes has no staged chains and so no segments to offer.
    if (p->first_box == p->end_box) continue;
    for (TqsFeaturePath *q = b->paths_begin; q < b->paths_end; ++q) {
      if (q->first_box == q->end_box ||
          !S_Meets(p->minx, p->miny, p->maxx, p->maxy, q->minx, q->miny, q->maxx, q->maxy))
        continue;
      pair.path_a = p;
      pair.path_b = q;
      const int r = fp_test_shells(&pair, zero_length, callback);
      if (r != 0) return r;
    }
  }
  return 0;
}

int TqsPointInShell(const TqSimpleIntPoint *point, const TqsFeaturePath *path) {
  int parity = 0;
  for (const TqsFeatureChainBox *b = path->first_box; b < path->end_box; ++b) {
    // Skips only boxes whose chains would all give 0 in S_ChainParity: the point is outside their
    // half-open y range or left of them all.
    if (!(b->miny <= point->y && point->y < b->maxy && point->x >= b->minx)) continue;
    for (const TqsFeatureChain *c = b->first_chain; c < b->end_chain; ++c)
      parity ^= S_ChainParity(*point, *c);
  }
  return parity;
}

// Combines the parity of every ring, so a point inside a shell and also inside its hole comes out
// as 0. With a window, only rings whose envelope contains the whole window are counted.
int TqsPointInAreaWithIgnoreWindow(const TqSimpleIntPoint *point, const TqsFeatureSpec *spec,
                                   const TqIntEnvelope *window) {
  int parity = 0;
  for (const TqsFeaturePath *p = spec->paths_begin; p < spec->paths_end; ++p) {
    if (!(p->minx <= point->x && point->x <= p->maxx && p->miny <= point->y && point->y <= p->maxy))
      continue;
    if (window != nullptr && !(p->minx <= window->minx && p->miny <= window->miny &&
                               p->maxx >= window->maxx && p->maxy >= window->maxy))
      continue;
    parity ^= TqsPointInShell(point, p);
  }
  return parity;
}

int TqsPointInArea(const TqSimpleIntPoint *point, const TqsFeatureSpec *spec) {
  return TqsPointInAreaWithIgnoreWindow(point, spec, nullptr);
}

// Turns the ring round in place by reversing what lies between its equal end points: A B C D A
// becomes A D C B A. With fewer than four points there is at most one inner point and nothing to
// swap. The path's area and chains are not recomputed.
void TqsReverseShell(TqsFeaturePath *path) {
  if (path == nullptr || path->last - path->first < 3) return;
  std::reverse(path->first + 1, path->last);
}

}  // extern "C"

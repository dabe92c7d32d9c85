/* Read-only accessors of a shape: envelope and ranges in coordinates, points copied out with
 * their part and ring starts, and counts. Parametric shapes answer from their definition; the
 * geometry itself is never changed here. */
#include "shape/relate/tqs_access.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_stage.h"

namespace {

// The inverted envelope of a shape without points, in coordinates.
constexpr double kNoExtent = 9.999e35;
// Grid value of a point that has no measure. TqShapeGetMRange skips it and also starts from it, so
// there it doubles as "nothing found yet".
constexpr int64_t kNoMeasure = -1;

bool S_Parametric(const TqShape *shape) {
  return (shape->flags & TQ_FLAG_PARAMETRIC) != 0;
}

// Locates a part; -2005 when it does not exist, -2008 when it has no points.
int S_FindPart(const TqShape *shape, int part, int *offset, int *size) {
  *offset = TqsAccPartOffset(shape, part);
  // The size lookup works from an offset, so a missing part has to be turned away before it.
  if (*offset < 0) return TQ_ERR_BAD_PART;
  *size = TqsAccPartSize(shape, *offset);
  if (*size < 1) return TQ_ERR_INTEGRITY;
  return TQ_OK;
}

// A sorted copy of a large part's points, released on every way out.
struct S_Sorted {
  // Owned by this struct and given back with std::free, so the array must come from the malloc
  // family. Keep the struct a local and don't copy it, as a copy would free the same block again.
  POINT_REF *refs = nullptr;
  int32_t count = 0;
  void Release() {
    // Clearing the fields after the free lets the destructor run after an explicit Release,
    // because freeing a null pointer does nothing.
    std::free(refs);
    refs = nullptr;
    count = 0;
  }
  ~S_Sorted() { Release(); }
};

using Converter = int (*)(const TqCoordRef *, int, int, const TqSimpleIntPoint *, const int64_t *,
                          const int64_t *, TqSimplePoint *, double *, double *);

// Converts count points from index from into the outputs at index to (in reverse order when
// asked), in pieces between which the host may ask the work to stop.
int S_Convert(Converter convert, const TqShape *shape, int from, int count, bool reverse, int to,
              TqSimplePoint *points, double *z, double *m) {
  constexpr int kPiece = 16 * TQ_INTERRUPT_STRIDE;
  for (int done = 0; done < count; done += kPiece) {
    // The first piece runs without asking, so a count of up to kPiece cannot be interrupted. After
    // an interrupt the outputs hold the pieces finished so far.
    if (done > 0 && TqInterruptRequested()) return TQ_ERR_INTERRUPTED;
    // The last piece may be shorter. Reversed with to = 0 and count = kPiece + 10, the first piece
    // goes to output index 10 and the remaining 10 points go to index 0, so the pieces meet
    // without gap or overlap.
    const int n = count - done < kPiece ? count - done : kPiece;
    const int in = from + done;
    // Reversed, the first input piece fills the last output piece.
    const int out = reverse ? to + count - done - n : to + done;
    // The converter turns the order round within a piece, while the choice of out turns round the
    // order of the pieces; a full reversal needs both. Absent z or m arrays stay null instead of
    // being offset.
    const int status = convert(shape->coordref, n, reverse ? 1 : 0, shape->points + in,
                               shape->z != nullptr ? shape->z + in : nullptr,
                               shape->m != nullptr ? shape->m + in : nullptr, points + out,
                               z != nullptr ? z + out : nullptr, m != nullptr ? m + out : nullptr);
    if (status != TQ_OK) return status;
  }
  return TQ_OK;
}

// Writes the rings of the part start..end one after another from output index *out on, each
// ring's start into ring_starts[*ring] when given.
int S_CopyRings(Converter convert, TqShape *shape, int start, int end, bool reverse,
                int32_t *ring_starts, int *ring, int *out, TqSimplePoint *points, double *z,
                double *m) {
  S_Sorted sorted;
  // The end index is inclusive, so sorting starts at parts of the limit plus two points. The
  // sorted copy just helps the ring search, which is why a failed sort is not reported.
  if (end - start > TQS_SORTED_RING_SEARCH_LIMIT &&
      TqsShapeSortPointArray(shape, start, end, &sorted.refs, &sorted.count) != TQ_OK)
    sorted.Release();  // the search goes on without the sorted copy
  int at = start;
  while (at <= end) {
    int size = TqsShapeGetSubPartSize(shape, at, end, sorted.refs, sorted.count);
    // A size below one would leave the position where it is and the loop would never end.
    if (size < 1) return TQ_ERR_INTEGRITY;
    if (ring_starts != nullptr) ring_starts[*ring] = *out;
    ++*ring;
    // Reversal is done ring by ring, so the rings keep their order and their start indexes and
    // just the points inside them run backwards.
    int status = S_Convert(convert, shape, at, size, reverse, *out, points, z, m);
    if (status != TQ_OK) return status;
    *out += size;
    // Rings of a part lie next to each other with no separator. With rings of 5 and 4 points in
    // 0..8, the second starts at 5 and the loop ends at 9.
    at += size;
  }
  return TQ_OK;
}

}  // namespace

/* ---- Part and ring walking, through the shape model's part routines ---- */

int TqsAccPartCount(const TqShape *shape) {
  return TqsShapeGetPartCount(shape);
}

int TqsAccPartOffset(const TqShape *shape, int part) {
  return TqsShapeGetPartOffset(shape, part);
}

// Takes the index of the part's first point, not the part number; TqsAccPartOffset turns one into
// the other.
int TqsAccPartSize(const TqShape *shape, int offset) {
  return TqsShapeGetPartSize(shape, offset);
}

// Measures the ring that begins at start, with end as the inclusive last point of the part. It
// passes no sorted copy, unlike S_CopyRings, which does so for large parts.
int TqsAccRingSize(const TqShape *shape, int start, int end) {
  return TqsShapeGetSubPartSize(shape, start, end, nullptr, 0);
}

int TqsAccRingCount(const TqShape *shape, int start, int end) {
  return TqsShapeGetSubPartCount(shape, start, end);
}

int TqsAccRingOffset(const TqShape *shape, int start, int end, int n) {
  return TqsShapeGetSubPartOffset(shape, start, end, n);
}

// Brings the stored envelope and the z and m ranges up to date on first need. Once the extent flag
// is set they are taken as they stand, so part 0 queries must come through here before reading
// them.
int TqsAccRefreshExtent(TqShape *shape) {
  if (TqsShapeIsExtentFlagSet(shape)) return TQ_OK;
  // A shape flagged parametric but without a definition is measured from its stored points.
  int status = (S_Parametric(shape) && shape->parametric != nullptr) ? TqsParametricNvelop(shape)
                                                                     : TqsNvelop(shape);
  if (status == TQ_ERR_FAILURE) return TQ_ERR_INTEGRITY;
  if (status != TQ_OK) return status;
  // Set after success alone, so a failed computation is tried again on the next call.
  TqsShapeSetExtentFlag(shape, 1);
  return TQ_OK;
}

/* ---- Extent and ranges ---- */

int TqShapeGetExtent(TqShape *shape, int part, TqEnvelope *envelope) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (envelope == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  // A nil shape answers before the part is looked up, so any part number from 0 up gets the
  // inverted envelope and TQ_OK.
  if (shape->entity == TQ_ENTITY_NIL) {
    *envelope = TqEnvelope{kNoExtent, kNoExtent, -kNoExtent, -kNoExtent};
    return TQ_OK;
  }
  // Part 0 stands for the whole shape here and in the range and count functions; real parts are
  // numbered from 1.
  if (part == 0) {
    int status = TqsAccRefreshExtent(shape);
    if (status != TQ_OK) return status;
    return TqsEnvelopeToPlane(shape->coordref, &shape->envelope, envelope);
  }
  if (S_Parametric(shape)) return TqsShapeGetParametricExtent(shape, part, envelope);
  int offset = 0, size = 0;
  int status = S_FindPart(shape, part, &offset, &size);
  if (status != TQ_OK) return status;
  // Starting inverted lets the first point set all four sides. S_FindPart has ensured at least one
  // point, so these limits never reach the conversion.
  TqIntEnvelope env{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  // The size leaves out the separator after the part, so its marker coordinates don't stretch the
  // envelope.
  for (int i = offset; i < offset + size; ++i) {
    const TqSimpleIntPoint &p = shape->points[i];
    if (p.x < env.minx) env.minx = p.x;
    if (p.y < env.miny) env.miny = p.y;
    if (p.x > env.maxx) env.maxx = p.x;
    if (p.y > env.maxy) env.maxy = p.y;
  }
  return TqsEnvelopeToPlane(shape->coordref, &env, envelope);
}

int TqShapeGetZRange(TqShape *shape, int part, double *min, double *max) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (min == nullptr || max == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  if (shape->entity == TQ_ENTITY_NIL || shape->z == nullptr) {
    // A parametric definition with z has no z array until its points exist.
    if (!(S_Parametric(shape) && shape->parametric != nullptr &&
          (shape->parametric->flags & TQ_PARAMETRIC_HAS_Z))) {
      *min = *max = 0.0;
      return TQ_OK;
    }
  }
  const TqCoordRef &c = *shape->coordref;
  int64_t lo = 0, hi = 0;
  if (part == 0) {
    int status = TqsAccRefreshExtent(shape);
    if (status != TQ_OK) return status;
    lo = shape->zmin;
    hi = shape->zmax;
  } else {
    // This return also protects the loop below: a shape without a z array gets this far only when
    // it is parametric, so shape->z is not null from here on.
    if (S_Parametric(shape)) return TqsShapeGetParametricZRange(shape, part, min, max);
    int offset = 0, size = 0;
    int status = S_FindPart(shape, part, &offset, &size);
    if (status != TQ_OK) return status;
    lo = INT64_MAX;
    hi = INT64_MIN;
    for (int i = offset; i < offset + size; ++i) {
      if (shape->z[i] < lo) lo = shape->z[i];
      if (shape->z[i] > hi) hi = shape->z[i];
    }
  }
  // The search ran on grid integers; just the two results are converted, with the offset, scale
  // and rounding values of the coordinate system.
  TqsValueToPlane(lo, min, c.false_z, c.z_units, c.z_round, c.z_half);
  TqsValueToPlane(hi, max, c.false_z, c.z_units, c.z_round, c.z_half);
  return TQ_OK;
}

int TqShapeGetMRange(TqShape *shape, int part, double *min, double *max) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (min == nullptr || max == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  // Without measures the answer is NaN, where the z range answers 0.0, so callers must test it
  // with isnan and not by comparison.
  if (shape->entity == TQ_ENTITY_NIL || shape->m == nullptr) {
    if (!(S_Parametric(shape) && shape->parametric != nullptr &&
          (shape->parametric->flags & TQ_PARAMETRIC_HAS_M))) {
      *min = *max = std::nan("");
      return TQ_OK;
    }
  }
  const TqCoordRef &c = *shape->coordref;
  // Both ends start as "no measure" and not as extreme values, so a part whose points all lack a
  // measure hands that marker to the conversion.
  int64_t lo = kNoMeasure, hi = kNoMeasure;
  if (part == 0) {
    int status = TqsAccRefreshExtent(shape);
    if (status != TQ_OK) return status;
    lo = shape->mmin;
    hi = shape->mmax;
  } else {
    if (S_Parametric(shape)) return TqsShapeGetParametricMRange(shape, part, min, max);
    int offset = 0, size = 0;
    int status = S_FindPart(shape, part, &offset, &size);
    if (status != TQ_OK) return status;
    for (int i = offset; i < offset + size; ++i) {
      int64_t v = shape->m[i];
      // For measures -1, 40, 25 the first is skipped, 40 sets both ends and 25 lowers lo, giving
      // 25 to 40. Without the skip, -1 would become the minimum.
      if (v == kNoMeasure) continue;
      if (lo == kNoMeasure || v < lo) lo = v;
      if (hi == kNoMeasure || v > hi) hi = v;
    }
  }
  TqsValueToPlane(lo, min, c.false_m, c.m_units, c.m_round, c.m_half);
  TqsValueToPlane(hi, max, c.false_m, c.m_units, c.m_round, c.m_half);
  return TQ_OK;
}

/* ---- Points ---- */

int TqsShapeGetAllPoints(TqShape *shape, int mode, int truncate, int32_t *part_starts,
                         int32_t *ring_starts, TqSimplePoint *points, double *z, double *m) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (points == nullptr) return TQ_ERR_NULL_POINTER;
  // Success with nothing written: the caller's arrays keep their old contents.
  if (shape->entity == TQ_ENTITY_NIL) return TQ_OK;
  // Parametric shapes get their points built here, which is why the shape is not const. The null
  // check on the points has to come after this step.
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  Converter convert = truncate ? TqsSimplePointsToPlaneTruncCoords : TqsSimplePointsToPlane;
  const bool area = TqsAccIsArea(shape);
  // Reversal applies to areas; for lines and points the mode has no effect.
  const bool reverse = area && mode == TQS_POINTS_REVERSED;

  // Points are stored without separators and each is a part and a ring of its own, so the whole
  // array converts in one run and the starts are simply 0, 1, 2 and so on.
  if (TqsAccIsPointKind(shape)) {
    status = S_Convert(convert, shape, 0, shape->num_points, false, 0, points, z, m);
    if (status != TQ_OK) return status;
    for (int i = 0; i < shape->num_points; ++i) {
      if (part_starts != nullptr) part_starts[i] = i;
      if (ring_starts != nullptr) ring_starts[i] = i;
    }
    return TQ_OK;
  }

  // The parts in one pass, each just after the separator that ends the one before; asking for
  // every part by its number would rescan the array from the start each time.
  const int parts = TqsAccPartCount(shape);
  // out counts written points and next walks the source, which also holds separators. For line
  // parts of 3 and 4 points the source offsets are 0 and 4, the output starts 0 and 3.
  int out = 0;
  int ring = 0;
  int next = 0;
  for (int part = 1; part <= parts; ++part) {
    const int offset = next;
    // Stops the walk when the part count promises more parts than the point array holds.
    if (offset >= shape->num_points) return TQ_ERR_BAD_PART;
    const int size = TqsAccPartSize(shape, offset);
    if (size < 1) return TQ_ERR_INTEGRITY;
    // Skips the part and the one separator point behind it. After the last part this lies past the
    // array, but the loop has ended by then.
    next = offset + size + 1;
    // An area needs the ring search only when ring starts are wanted or the rings must be
    // reversed; otherwise the part is copied whole, which is cheaper.
    if (!area || (ring_starts == nullptr && mode != TQS_POINTS_REVERSED)) {
      if (ring_starts != nullptr) {
        // Only non-area shapes get here with ring starts, and each of their parts counts as one
        // ring, so part and ring numbers are the same.
        ring_starts[part - 1] = out;
        if (part_starts != nullptr) part_starts[part - 1] = part - 1;
      } else if (part_starts != nullptr) {
        part_starts[part - 1] = out;
      }
      status = S_Convert(convert, shape, offset, size, false, out, points, z, m);
      if (status != TQ_OK) return status;
      out += size;
      continue;
    }
    // With ring starts given, a part start is an index into them, otherwise an index into the
    // points. For a first part with rings of 5 and 4 points, the second part starts at 2 in the
    // one case and at 9 in the other.
    if (part_starts != nullptr) part_starts[part - 1] = ring_starts != nullptr ? ring : out;
    status = S_CopyRings(convert, shape, offset, offset + size - 1, reverse, ring_starts, &ring,
                         &out, points, z, m);
    if (status != TQ_OK) return status;
  }
  return TQ_OK;
}

int TqShapeGetAllPoints(TqShape *shape, int mode, int32_t *part_starts, int32_t *ring_starts,
                        TqSimplePoint *points, double *z, double *m) {
  return TqsShapeGetAllPoints(shape, mode, 0, part_starts, ring_starts, points, z, m);
}

// Copies a single part, so the ring starts count from 0 at the part's first point and not from the
// start of the shape.
int TqShapeGetPoints(TqShape *shape, int part, int mode, int32_t *ring_starts,
                     TqSimplePoint *points, double *z, double *m) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (points == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  if (shape->entity == TQ_ENTITY_NIL) return TQ_OK;
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  int offset = 0, size = 0;
  status = S_FindPart(shape, part, &offset, &size);
  if (status != TQ_OK) return status;
  const bool area = TqsAccIsArea(shape);
  if (!area || (ring_starts == nullptr && mode != TQS_POINTS_REVERSED)) {
    if (ring_starts != nullptr) ring_starts[0] = 0;
    return S_Convert(TqsSimplePointsToPlane, shape, offset, size, false, 0, points, z, m);
  }
  int out = 0, ring = 0;
  return S_CopyRings(TqsSimplePointsToPlane, shape, offset, offset + size - 1,
                     mode == TQS_POINTS_REVERSED, ring_starts, &ring, &out, points, z, m);
}

/* ---- Counts ---- */

int TqShapeGetNumPoints(const TqShape *shape, int part, int ring, int32_t *count) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  if (S_Parametric(shape)) {
    int32_t n = 0;
    int status = TqsShapeGetNumParametricPts(shape, part, ring, &n);
    if (status != TQ_OK) return status;
    // A parametric count of zero is not taken as the answer; the stored points are counted
    // instead.
    if (n > 0) {
      *count = n;
      return TQ_OK;
    }
  }
  // Multipart lines and areas hold one separator between neighbouring parts, which must not be
  // counted. Parts of 3 and 4 points take 8 entries, and 8 - 2 + 1 gives 7. Multipoints have none,
  // so num_points stands.
  if (part == 0) {
    if (shape->entity == TQ_ENTITY_NIL) {
      *count = 0;
    } else if ((shape->entity & TQ_ENTITY_MULTIPART) && !(shape->entity & TQ_ENTITY_POINT)) {
      *count = shape->num_points - TqsAccPartCount(shape) + 1;
    } else {
      *count = shape->num_points;
    }
    return TQ_OK;
  }
  if (shape->entity == TQ_ENTITY_NIL) return TQ_ERR_BAD_PART;
  int offset = TqsAccPartOffset(shape, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  if (TqsAccIsPointKind(shape)) {
    *count = 1;
    return TQ_OK;
  }
  int size = TqsAccPartSize(shape, offset);
  // A ring number of zero or less asks for the whole part, and for lines the ring number is
  // ignored.
  if (!TqsAccIsArea(shape) || ring <= 0) {
    *count = size;
    return TQ_OK;
  }
  if (size < 1) return TQ_ERR_BAD_PART;
  int end = offset + size - 1;
  int start = TqsAccRingOffset(shape, offset, end, ring);
  if (start < 0) return TQ_ERR_BAD_PART;
  int n = TqsAccRingSize(shape, start, end);
  if (n < 1) return TQ_ERR_BAD_PART;
  *count = n;
  return TQ_OK;
}

int TqShapeGetNumSubParts(const TqShape *shape, int part, int32_t *count) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  if (S_Parametric(shape)) return TqsShapeGetNumParametricSubParts(shape, part, count);
  *count = 0;
  if (shape->entity == TQ_ENTITY_NIL) return TQ_OK;
  // For part 0 the result is the number of rings over all parts, not the number of parts.
  if (part == 0) {
    int32_t parts = 0, rings = 0;
    if (TqsShapeGetPartCounts(shape, &parts, &rings) != TQ_OK) return TQ_ERR_INTEGRITY;
    *count = rings;
    return TQ_OK;
  }
  int offset = TqsAccPartOffset(shape, part);
  if (offset < 0) return TQ_ERR_BAD_PART;
  if (!TqsAccIsArea(shape)) {
    *count = 1;
    return TQ_OK;
  }
  int size = TqsAccPartSize(shape, offset);
  if (size < 2) return TQ_ERR_INTEGRITY;
  int n = TqsAccRingCount(shape, offset, offset + size - 1);
  if (n < 1) return TQ_ERR_INTEGRITY;
  *count = n;
  return TQ_OK;
}

int TqShapeGetNumParts(const TqShape *shape, int32_t *parts, int32_t *rings) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (parts == nullptr) return TQ_ERR_NULL_POINTER;
  // The rings pointer is passed on as it came, so it may be null here; only parts has been
  // checked.
  if (S_Parametric(shape)) return TqsShapeGetNumParametricParts(shape, parts, rings);
  if (TqsAccIsArea(shape) && rings != nullptr) {
    // One part whose first point comes back only at its end is one ring, as the ring search
    // (from the last point down, for inclusions not marked as rings, below the size where it
    // sorts the points) finds it: a moved ring is told without the search.
    const TqSimpleIntPoint *p = shape->points;
    const int32_t last = shape->num_points - 1;
    if (p != nullptr && last >= 1 && last < TQS_SCAN_SORT_LIMIT &&
        (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) == 0 && p[0].x == p[last].x &&
        p[0].y == p[last].y) {
      // For a closed square of 5 points, i runs from 1 to 4 without a match and the answer is one
      // part, one ring. If the first point returns at index 4 of 9 points, the loop stops early
      // and the full count decides.
      int32_t i = 1;
      while (i < last && !(p[i].x == -1 && p[i].y == 0) && !(p[i].x == p[0].x && p[i].y == p[0].y))
        ++i;
      if (i == last) {
        *parts = 1;
        *rings = 1;
        return TQ_OK;
      }
    }
    return TqsShapeGetPartCounts(shape, parts, rings);
  }
  *parts = TqsAccPartCount(shape);
  // Lines and points have one ring per part.
  if (rings != nullptr) *rings = *parts;
  return TQ_OK;
}

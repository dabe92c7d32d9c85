/* The general overlay of two shapes: points compared directly, lines and areas handed to the exact
 * overlays of the geometry engine, with runs on a finer grid when an area overlay fails
 * topologically; intersection, difference and symmetric difference on top of it. */
#include "shape/relate/tqs_overlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "geometry/tq_arrange.h"
#include "geometry/tq_overlay.h"
#include "shape/model/tq_measure.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay_util.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace tqs_overlay {

// Tests for null before the call, so the public functions can hand over their arguments unchecked
// and turn a false into TQ_ERR_INACTIVE_SHAPE.
bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

// Drops whatever the entity carries above its low byte, so that comparing the result with
// TQ_ENTITY_AREA or a line type is not upset by those higher bits.
int Low(const TqShape *s) {
  return s->entity & 0xff;
}

// Brings an input into the state the overlays rely on: parametric points first, then the envelope,
// which has to cover the points just generated. An envelope whose flag is already set is kept, and
// a nil shape gets none. GridFactor, EnvelopesMeet and the point overlays read the envelope
// without computing it, so this must run before them.
int Prepare(TqShape *s) {
  int status = TqsShapeGenerateParametricPts(s);
  if (status != TQ_OK) return status;
  if (!TqsShapeIsExtentFlagSet(s) && s->entity != TQ_ENTITY_NIL) {
    status = TqsNvelop(s);
    if (status != TQ_OK) return status;
    TqsShapeSetExtentFlag(s, 1);
  }
  return TQ_OK;
}

// Takes the common lower corner of both envelopes as origin and the largest whole factor that
// keeps every offset from it within the grid limit. With a limit of 1000, an extent of 300 gives 3
// (offsets up to 900), while 600 gives 1, which refines nothing and returns false. Coinciding
// single points have extent 0 and get factor 0 instead of a division by zero. The factor is stored
// in either case.
bool GridFactor(const TqShape *a, const TqShape *b, Grid *g) {
  g->ox = std::min(a->envelope.minx, b->envelope.minx);
  g->oy = std::min(a->envelope.miny, b->envelope.miny);
  const int64_t range = std::max({a->envelope.maxx - g->ox, a->envelope.maxy - g->oy,
                                  b->envelope.maxx - g->ox, b->envelope.maxy - g->oy});
  g->factor = range > 0 ? static_cast<int64_t>(TQS_GRID_LIMIT) / range : 0;
  return g->factor >= 2;
}

// Moves a shape to the finer grid (up) or back (not up). Both directions need the same factor and
// origin, so g must not change between the two calls. Shapes without points are passed over, which
// lets the caller scale empty outputs back as well.
void Scale(TqShape *s, const Grid &g, bool up) {
  if (s != nullptr && s->points != nullptr) S_AdjustShapeResolution(s, g.factor, g.ox, g.oy, up);
}

// The statuses for which S_ShapeOverlay tries an area overlay again on a finer grid. Anything
// else, such as running out of memory, goes back to the caller unchanged.
bool TopologyFailure(int status) {
  return status == TQ_ERR_FAILURE || status == TQS_ERR_HOLE_OUTSIDE ||
         status == TQS_ERR_CLEANED_AWAY || status == TQS_ERR_NODE_DEGREE ||
         status == TQS_ERR_NODE_ANGLE;
}

// The overlay flag marks a result that still has to be verified or cleaned. It is cleared on the
// copy first, so the target does not carry it on. After a failure the target may already hold
// points; emptying it is left to the caller.
int CopyResult(const TqShape *source, TqShape *target) {
  int status = TqsShapeDuplicate(source, target);
  if (status != TQ_OK) return status;
  TqsShapeSetCalcFlags(target, 0);
  if (target->flags & TQ_FLAG_FROM_OVERLAY) {
    target->flags &= static_cast<uint16_t>(~TQ_FLAG_FROM_OVERLAY);
    status = TqsShapeVerifyOrClean(target);
  }
  return status;
}

// Either all n shapes exist or *array is null: when a creation fails, only the k shapes made
// before it are handed to the release, and the caller has nothing left to free.
int NewShapeArray(const TqCoordRef *ref, int n, TqShape ***array) {
  *array = static_cast<TqShape **>(std::calloc(static_cast<size_t>(n), sizeof(TqShape *)));
  if (*array == nullptr) return TQ_ERR_NO_MEMORY;
  for (int k = 0; k < n; ++k) {
    const int status = TqShapeCreate(ref, &(*array)[k]);
    if (status != TQ_OK) {
      TqShapeFreeArray(k, *array);
      *array = nullptr;
      return status;
    }
  }
  return TQ_OK;
}

// Envelopes that merely touch count as meeting, because the comparisons are strict: maxx 10
// against minx 10 passes. TqShapeIntersect depends on this to find areas that share just an edge
// or a corner.
bool EnvelopesMeet(const TqShape *a, const TqShape *b) {
  return !(a->envelope.minx > b->envelope.maxx || b->envelope.minx > a->envelope.maxx ||
           a->envelope.miny > b->envelope.maxy || b->envelope.miny > a->envelope.maxy);
}

}  // namespace tqs_overlay

using namespace tqs_overlay;

namespace {

// Also the mode for verifying any overlay other than area with area, since those ignore the
// requested mode and may fill every output.
constexpr int kAllModes = TQS_OVERLAY_ONLY_A | TQS_OVERLAY_BOTH | TQS_OVERLAY_ONLY_B;

// Resets the pointer and the count together, so a second call on the same pair does nothing and no
// caller sees a count without an array.
void ReleaseArray(int32_t *count, TqShape ***array) {
  if (*array != nullptr) TqShapeFreeArray(*count, *array);
  *array = nullptr;
  *count = 0;
}

// Types the point outputs, verifies them and keeps the intersection when it has points.
int FinishPoints(TqShape *only_a, int32_t *count, TqShape ***inter, TqShape *only_b) {
  TqShape *shapes[3] = {only_a, (*inter)[0], only_b};
  for (TqShape *s : shapes) {
    // An output without points becomes nil and skips verification; it is a valid outcome, not an
    // error.
    if (s->num_points == 0) {
      s->entity = TQ_ENTITY_NIL;
      continue;
    }
    s->entity = s->num_points > 1 ? TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART : TQ_ENTITY_POINT;
    TqsShapeSetCalcFlags(s, 0);
    // One bad output discards all three, and the caller gets TQ_ERR_INVALID_SHAPE whatever status
    // the verification gave.
    if (TqsShapeVerify(s) != TQ_OK) {
      S_OverlayCleanup(only_a, inter, only_b);
      *count = 0;
      return TQ_ERR_INVALID_SHAPE;
    }
  }
  // An empty intersection is released rather than returned as a nil shape, so a count of 0 means
  // that nothing is shared. The two remainders are passed as null to keep them out of this
  // cleanup.
  if ((*inter)[0]->num_points == 0) {
    S_OverlayCleanup(nullptr, inter, nullptr);
    *count = 0;
  } else {
    *count = 1;
  }
  return TQ_OK;
}

// Appends without checking capacity: the point array must already have room, so S_InitPointOverlay
// has to succeed before the first call.
void PushPoint(TqShape *s, const TqSimpleIntPoint &p) {
  s->points[s->num_points++] = p;
}

// Splits both point sets by binary search instead of comparing every pair. For a = (1,1), (2,2)
// and b = (2,2), (3,3), the first loop sends (2,2) to the intersection and (1,1) to only_a, and
// the second sends (3,3) to only_b. A point repeated in a is pushed once for each occurrence.
int OverlayPointPoint(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a, TqShape ***inter,
                      TqShape *only_b) {
  int status = S_InitPointOverlay(a, b, only_a, inter, only_b);
  if (status != TQ_OK) return status;
  TqShape *both = (*inter)[0];
  // Sorting works on a copy, so b keeps its point order and the outputs follow the order of their
  // inputs.
  std::vector<TqSimpleIntPoint> sorted_b(b->points, b->points + b->num_points);
  auto less = [](const TqSimpleIntPoint &p, const TqSimpleIntPoint &q) {
    return p.x != q.x ? p.x < q.x : p.y < q.y;
  };
  std::sort(sorted_b.begin(), sorted_b.end(), less);
  for (int32_t k = 0; k < a->num_points; ++k)
    PushPoint(std::binary_search(sorted_b.begin(), sorted_b.end(), a->points[k], less) ? both
                                                                                         : only_a,
              a->points[k]);
  // Searching the shared points is enough to filter b: they are exactly the points of a that also
  // occur in b, and they are never more numerous than a's.
  std::vector<TqSimpleIntPoint> shared(both->points, both->points + both->num_points);
  std::sort(shared.begin(), shared.end(), less);
  for (int32_t k = 0; k < b->num_points; ++k)
    if (!std::binary_search(shared.begin(), shared.end(), b->points[k], less))
      PushPoint(only_b, b->points[k]);
  return FinishPoints(only_a, count, inter, only_b);
}

// Whether a point lies on a segment of a line or the boundary of an area (ring by ring).
bool OnSegments(const TqShape *s, const TqSimpleIntPoint &p) {
  const tq_arrange::Pt q{p.x, p.y};
  return tqs_runs::ForEachRing(s, [&](int32_t start, int32_t count, int32_t, int32_t) {
           // Segments are formed within one ring only; the bound stops at the ring's last point,
           // so no false segment joins it to the start of the next ring.
           for (int32_t k = start; k + 1 < start + count; ++k) {
             const tq_arrange::Pt a{s->points[k].x, s->points[k].y};
             const tq_arrange::Pt b{s->points[k + 1].x, s->points[k + 1].y};
             // A zero turn alone only says that the point is on the endless line through a and b.
             // For (0,0) to (4,4), the point (6,6) also has turn zero, and the box test is what
             // rejects it.
             if (tq_arrange::WithinBox(a, b, q) && tq_arrange::Orient(a, b, q) == 0) return 1;
           }
           return 0;
         }) == 1;
}

// Sorts each point into the intersection or only_points; no point is pushed to only_other.
// Dispatch swaps the arguments when the points are the second shape, so the outputs still match
// their inputs.
int OverlayPointOther(TqShape *points, TqShape *other, int32_t *count, TqShape *only_points,
                      TqShape ***inter, TqShape *only_other, bool area) {
  int status = S_InitPointOverlay(points, other, only_points, inter, only_other);
  if (status != TQ_OK) return status;
  TqsFeatureSpec spec{};
  if (area) {
    // The area is staged once and serves every point of the loop; it is released after the last
    // one. If staging fails, the outputs already set up are cleaned up before returning.
    spec.shape = other;
    status = TqsStageShape(&spec, nullptr);
    if (status != TQ_OK) {
      S_OverlayCleanup(only_points, inter, only_other);
      return status;
    }
  }
  TqShape *both = (*inter)[0];
  const TqIntEnvelope &e = other->envelope;
  for (int32_t k = 0; k < points->num_points; ++k) {
    const TqSimpleIntPoint &p = points->points[k];
    bool in = p.x >= e.minx && p.x <= e.maxx && p.y >= e.miny && p.y <= e.maxy;
    // The boundary is tested first, so a point on an edge counts as shared whatever the area test
    // would say of it. For a line this is the only test.
    if (in) in = OnSegments(other, p) || (area && TqsPointInArea(&p, &spec));
    PushPoint(in ? both : only_points, p);
  }
  if (area) TqsFreeFeatureSpec(&spec);
  return FinishPoints(only_points, count, inter, only_other);
}

// Two lines can share stretches as well as single points, so the intersection holds up to two
// shapes: the shared lines first, then the points. If only one kind occurs, it takes slot 0.
int OverlayLineLine(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a, TqShape ***inter,
                    TqShape *only_b) {
  TqsShapeMakeEmpty(only_a);
  TqsShapeMakeEmpty(only_b);
  TqOverlayResult r{};
  TqShape *points = nullptr;
  int status = TqsLinearOverlay(a, b, &r, &points);
  if (status != TQ_OK) return status;
  const int n = (r.intersection ? 1 : 0) + (points ? 1 : 0);
  if (r.only_first) status = CopyResult(r.only_first, only_a);
  if (status == TQ_OK && n > 0) status = NewShapeArray(a->coordref, n, inter);
  if (status == TQ_OK && r.intersection) {
    // The count goes up before the copy starts, so when the copy fails the release below includes
    // the shape being filled.
    status = CopyResult(r.intersection, (*inter)[(*count)++]);
  }
  if (status == TQ_OK && points) status = CopyResult(points, (*inter)[(*count)++]);
  if (status == TQ_OK && r.only_second) status = CopyResult(r.only_second, only_b);
  TqsFreeOverlay(&r);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(only_a);
    TqsShapeMakeEmpty(only_b);
    ReleaseArray(count, inter);
  }
  return status;
}

int OverlayLineArea(TqShape *line, TqShape *area, int32_t *count, TqShape *only_line,
                    TqShape ***inter, TqShape *only_area) {
  TqsShapeMakeEmpty(only_line);
  TqsShapeMakeEmpty(only_area);
  TqOverlayResult r{};
  int status = TqsLineAreaOverlay(area, line, &r);
  if (status != TQ_OK) return status;
  if (r.only_first) status = CopyResult(r.only_first, only_line);
  if (status == TQ_OK && r.intersection) {
    status = NewShapeArray(line->coordref, 1, inter);
    if (status == TQ_OK) {
      *count = 1;
      status = CopyResult(r.intersection, (*inter)[0]);
    }
  }
  // Results are copies by now, so the engine's own are freed on success and failure alike.
  // only_area needs no second emptying: it was emptied at the start and nothing is written to it
  // here.
  TqsFreeOverlay(&r);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(only_line);
    ReleaseArray(count, inter);
  }
  return status;
}

int OverlayAreaArea(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a, TqShape ***inter,
                    TqShape *only_b, int mode) {
  TqsShapeMakeEmpty(only_a);
  TqsShapeMakeEmpty(only_b);
  TqOverlayResult r{};
  const double thin = (a->flags & TQ_FLAG_POINTS_GENERATED) ? TQS_OVERLAY_MAX_THIN_GENERATED
                                                             : TQS_OVERLAY_MAX_THIN;
  int status = TqsOverlay(a, b, &r, TQS_OVERLAY_MIN_AREA, thin);
  if (status != TQ_OK) return status;
  // Parts the mode leaves out are not copied, so no cleaning is spent on them and a fault in an
  // unwanted part cannot fail the call.
  if ((mode & TQS_OVERLAY_ONLY_A) && r.only_first) status = CopyResult(r.only_first, only_a);
  if (status == TQ_OK && (mode & TQS_OVERLAY_BOTH) && r.intersection) {
    status = NewShapeArray(a->coordref, 1, inter);
    if (status == TQ_OK) {
      *count = 1;
      status = CopyResult(r.intersection, (*inter)[0]);
    }
  }
  if (status == TQ_OK && (mode & TQS_OVERLAY_ONLY_B) && r.only_second)
    status = CopyResult(r.only_second, only_b);
  TqsFreeOverlay(&r);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(only_a);
    TqsShapeMakeEmpty(only_b);
    ReleaseArray(count, inter);
  }
  return status;
}

// For the mirrored types both the inputs and the two remainders change places: an area a with a
// point b runs as (b, a) with only_b before only_a. Swapping one pair without the other would
// return each remainder under the wrong shape. Only the area overlay receives the mode.
int Dispatch(int type, TqShape *a, TqShape *b, int32_t *count, TqShape *only_a, TqShape ***inter,
             TqShape *only_b, int mode) {
  switch (type) {
    case TQ_COMPARE_POINT_POINT:
      return OverlayPointPoint(a, b, count, only_a, inter, only_b);
    case TQ_COMPARE_POINT_LINE:
      return OverlayPointOther(a, b, count, only_a, inter, only_b, false);
    case TQ_COMPARE_LINE_POINT:
      return OverlayPointOther(b, a, count, only_b, inter, only_a, false);
    case TQ_COMPARE_POINT_AREA:
      return OverlayPointOther(a, b, count, only_a, inter, only_b, true);
    case TQ_COMPARE_AREA_POINT:
      return OverlayPointOther(b, a, count, only_b, inter, only_a, true);
    case TQ_COMPARE_LINE_LINE:
      return OverlayLineLine(a, b, count, only_a, inter, only_b);
    case TQ_COMPARE_LINE_AREA:
      return OverlayLineArea(a, b, count, only_a, inter, only_b);
    case TQ_COMPARE_AREA_LINE:
      return OverlayLineArea(b, a, count, only_b, inter, only_a);
    default:
      return OverlayAreaArea(a, b, count, only_a, inter, only_b, mode);
  }
}

// Runs after the outputs return to the original grid, where rounding can spoil a shape that was
// valid on the finer one. Outputs not asked for and empty ones are skipped; the first failure ends
// the check.
int VerifyOutputs(TqShape *only_a, int32_t count, TqShape **inter, TqShape *only_b, int mode) {
  int status = TQ_OK;
  if ((mode & TQS_OVERLAY_ONLY_A) && only_a->num_points > 0) status = TqsShapeVerify(only_a);
  if (status == TQ_OK && (mode & TQS_OVERLAY_ONLY_B) && only_b->num_points > 0)
    status = TqsShapeVerify(only_b);
  for (int32_t k = 0; status == TQ_OK && (mode & TQS_OVERLAY_BOTH) && k < count; ++k)
    if (inter[k]->num_points > 0) status = TqsShapeVerify(inter[k]);
  return status;
}

}  // namespace

extern "C" {

// Runs the overlay on the given grid first, and repeats it on finer grids only if an area overlay
// fails topologically or a finer grid is requested. The inputs are prepared and rescaled in place,
// so every way out of a rescaled run has to scale them back.
int S_ShapeOverlay(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a,
                   TqShape ***intersection, TqShape *only_b, int mode, int force) {
  if (!Active(a) || !Active(b) || !Active(only_a) || !Active(only_b)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr || intersection == nullptr) return TQ_ERR_NULL_POINTER;
  if (TqShapeIsReadOnly(only_a) || TqShapeIsReadOnly(only_b)) return TQ_ERR_READ_ONLY;
  *count = 0;
  *intersection = nullptr;
  // With a nil input the call succeeds with no intersection, and only_a and only_b stay as they
  // were. Callers that want the other shape as the remainder must handle nil themselves, as the
  // two difference functions do.
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) return TQ_OK;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  int status = Prepare(a);
  if (status == TQ_OK) status = Prepare(b);
  if (status != TQ_OK) return status;
  Grid g{};
  // The return value is not needed: the factor stays 0 unless computed here, and anything below 2
  // makes the loop do a single plain run.
  if (std::getenv("TQMAXRESOVERLAY") != nullptr || force) GridFactor(a, b, &g);
  // Each run on a finer grid halves the factor: at most 53 runs.
  for (int run = 0; run < 64; ++run) {
    const bool rescaled = g.factor >= 2;
    if (rescaled) {
      Scale(a, g, true);
      Scale(b, g, true);
    }
    TqShapeSetCoordRef(only_a, a->coordref);
    TqShapeSetCoordRef(only_b, a->coordref);
    int type = 0;
    if (TqsFindComparisonType(a->entity, b->entity, &type) != TQ_OK) {
      if (rescaled) {
        Scale(a, g, false);
        Scale(b, g, false);
      }
      return TQ_ERR_INVALID_SHAPE;
    }
    status = Dispatch(type, a, b, count, only_a, intersection, only_b, mode);
    // The first plain failure starts over with force set, and force blocks a second restart, so
    // the recursion is one level deep. In a forced run, an overlay whose result was cleaned away
    // entirely counts as a success with nothing left; the other topology failures become
    // TQ_ERR_FAILURE.
    if (type == TQ_COMPARE_AREA_AREA && TopologyFailure(status)) {
      if (!rescaled && !force)
        return S_ShapeOverlay(a, b, count, only_a, intersection, only_b, mode, 1);
      status = status == TQS_ERR_CLEANED_AWAY ? TQ_OK : TQ_ERR_FAILURE;
    }
    if (!rescaled) return status;
    // Inputs go back before the status is looked at, since they belong to the caller and the next
    // run scales them afresh with a smaller factor.
    Scale(a, g, false);
    Scale(b, g, false);
    Scale(only_a, g, false);
    Scale(only_b, g, false);
    for (int32_t k = 0; k < *count; ++k) Scale((*intersection)[k], g, false);
    if (status == TQ_OK)
      status = VerifyOutputs(only_a, *count, *intersection, only_b, type == TQ_COMPARE_AREA_AREA
                                                                          ? mode
                                                                          : kAllModes);
    if (status == TQ_OK) return TQ_OK;
    // Starting from factor 5, the runs use 5 and then 2; the next value, 1, would be the original
    // grid again, so the last status is returned.
    g.factor /= 2;
    if (g.factor < 2) return status;
    // Leftovers of the failed run must go before the next one, which would otherwise overwrite the
    // intersection array without freeing it.
    TqsShapeMakeEmpty(only_a);
    TqsShapeMakeEmpty(only_b);
    ReleaseArray(count, intersection);
  }
  return status;
}

int TqShapeOverlay(TqShape *a, TqShape *b, int32_t *count, TqShape *only_a,
                   TqShape ***intersection, TqShape *only_b) {
  return S_ShapeOverlay(a, b, count, only_a, intersection, only_b, kAllModes, 0);
}

// Asks for the common part in the inputs' own dimension first, then falls back to boundaries. Two
// squares sharing an edge have no common area, but their outlines overlap along that edge, which
// the second overlay returns as a line. The outputs are written by S_ShapeOverlay alone, so an
// error before it leaves them untouched.
int TqShapeIntersect(TqShape *a, TqShape *b, int32_t *count, TqShape ***intersection) {
  if (!Active(a) || !Active(b)) return TQ_ERR_INACTIVE_SHAPE;
  if (count == nullptr || intersection == nullptr) return TQ_ERR_NULL_POINTER;
  int status = Prepare(a);
  if (status == TQ_OK) status = Prepare(b);
  if (status != TQ_OK) return status;
  TqShape *only_a = nullptr, *only_b = nullptr, *line_a = nullptr, *line_b = nullptr;
  status = TqShapeCreate(a->coordref, &only_a);
  if (status == TQ_OK) status = TqShapeCreate(a->coordref, &only_b);
  if (status == TQ_OK)
    status = S_ShapeOverlay(a, b, count, only_a, intersection, only_b, TQS_OVERLAY_BOTH, 0);
  if (status == TQ_OK && *count == 0 && a->entity != TQ_ENTITY_NIL &&
      b->entity != TQ_ENTITY_NIL && EnvelopesMeet(a, b) &&
      (Low(a) == TQ_ENTITY_AREA || Low(b) == TQ_ENTITY_AREA)) {
    // Areas that only touch share their boundaries.
    TqShape *x = a, *y = b;
    status = TqShapeCreate(a->coordref, &line_a);
    if (status == TQ_OK) status = TqShapeCreate(a->coordref, &line_b);
    if (status == TQ_OK && Low(a) == TQ_ENTITY_AREA) {
      // Only an area is replaced by its outline; a point or line partner enters the second overlay
      // as it is.
      status = TqShapeAsLine(a, line_a);
      x = line_a;
    }
    if (status == TQ_OK && Low(b) == TQ_ENTITY_AREA) {
      status = TqShapeAsLine(b, line_b);
      y = line_b;
    }
    if (status == TQ_OK)
      status = S_ShapeOverlay(x, y, count, only_a, intersection, only_b, TQS_OVERLAY_BOTH, 0);
  }
  TqShapeFree(only_a);
  TqShapeFree(only_b);
  TqShapeFree(line_a);
  TqShapeFree(line_b);
  return status;
}

// Removes b from a. The result must be a shape other than a and b, because it is emptied before
// they are read.
int TqShapeDifference(TqShape *a, TqShape *b, TqShape *result) {
  if (!Active(a) || !Active(b) || !Active(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(result)) return TQ_ERR_READ_ONLY;
  TqShapeSetCoordRef(result, a->coordref);
  TqsShapeMakeEmpty(result);
  auto dimension = [](const TqShape *s, int *d) {
    switch (s->entity & 0xff) {
      case TQ_ENTITY_NIL: *d = -1; return true;
      case TQ_ENTITY_POINT: *d = 0; return true;
      case TQ_ENTITY_LINE:
      case TQ_ENTITY_SIMPLE_LINE: *d = 1; return true;
      case TQ_ENTITY_AREA: *d = 2; return true;
      default: return false;
    }
  };
  int da = 0, db = 0;
  if (!dimension(a, &da) || !dimension(b, &db)) return TQ_ERR_BAD_ENTITY;
  // Taking away something of lower dimension leaves a unchanged: an area (2) less a line (1) is
  // the whole area. Nil counts as -1, so any other shape less nil is also a plain copy.
  if (da > db) return TqsShapeDuplicate(a, result);
  int status = Prepare(a);
  if (status == TQ_OK) status = Prepare(b);
  if (status != TQ_OK) return status;
  TqShape *only_b = nullptr;
  status = TqShapeCreate(a->coordref, &only_b);
  int32_t count = 0;
  TqShape **inter = nullptr;
  if (status == TQ_OK)
    status = S_ShapeOverlay(a, b, &count, result, &inter, only_b, TQS_OVERLAY_ONLY_A, 0);
  // Point and line overlays fill the intersection even though only the remainder was requested, so
  // it has to be released here.
  ReleaseArray(&count, &inter);
  TqShapeFree(only_b);
  return status;
}

int TqShapeSymmetricalDifference(TqShape *a, TqShape *b, TqShape *result) {
  if (!Active(a) || !Active(b) || !Active(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(result)) return TQ_ERR_READ_ONLY;
  int status = Prepare(a);
  if (status == TQ_OK) status = Prepare(b);
  if (status != TQ_OK) return status;
  TqShapeSetCoordRef(result, a->coordref);
  TqsShapeMakeEmpty(result);
  // Nil inputs are settled here because S_ShapeOverlay would return success without filling a
  // remainder. Two nil shapes give the empty result.
  if (a->entity == TQ_ENTITY_NIL)
    return b->entity == TQ_ENTITY_NIL ? TQ_OK : TqsShapeDuplicate(b, result);
  if (b->entity == TQ_ENTITY_NIL) return TqsShapeDuplicate(a, result);
  const int la = Low(a), lb = Low(b);
  if (la != lb && (la | lb) != (TQ_ENTITY_LINE | TQ_ENTITY_SIMPLE_LINE))
    return TQ_ERR_INCOMPATIBLE_TYPES;
  TqShape *simple = la != lb ? (la == TQ_ENTITY_SIMPLE_LINE ? a : b) : nullptr;
  // Mixed line types are overlaid under one entity type. The flip changes the caller's own shape,
  // and since XOR with 6 undoes itself, the same statement after the overlay restores it, whatever
  // the status.
  if (simple) simple->entity ^= 6;
  TqShape *only_a = nullptr, *only_b = nullptr;
  int32_t count = 0;
  TqShape **inter = nullptr;
  status = TqShapeCreate(a->coordref, &only_a);
  if (status == TQ_OK) status = TqShapeCreate(a->coordref, &only_b);
  if (status == TQ_OK)
    status = S_ShapeOverlay(a, b, &count, only_a, &inter, only_b,
                            TQS_OVERLAY_ONLY_A | TQS_OVERLAY_ONLY_B, 0);
  if (simple) simple->entity ^= 6;
  ReleaseArray(&count, &inter);
  if (status == TQ_OK) {
    // The result is a's remainder with b's added as further parts, or whichever one has points.
    // Equal shapes leave neither, and the result stays empty with a success status.
    if (only_a->num_points > 0) {
      status = TqsShapeDuplicate(only_a, result);
      if (status == TQ_OK && only_b->num_points > 0) {
        status = TqsShapeAddPart(only_b, result);
        if (status == TQ_OK) {
          // Adding parts changes the shape, so the calculation flags copied with only_a are
          // cleared before the joined shape is verified.
          TqsShapeSetCalcFlags(result, 0);
          status = TqsShapeVerify(result);
        }
        // A half-joined result is not handed out: it is emptied, and the two internal statuses are
        // reported as an invalid shape.
        if (status != TQ_OK) {
          TqsShapeMakeEmpty(result);
          if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) status = TQ_ERR_INVALID_SHAPE;
        }
      }
    } else if (only_b->num_points > 0) {
      status = TqsShapeDuplicate(only_b, result);
    }
  }
  TqShapeFree(only_a);
  TqShapeFree(only_b);
  return status;
}

}  // extern "C"

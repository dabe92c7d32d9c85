/* Exact overlays on the integer grid: the area overlay into intersection and both differences, the
 * union of two areas, the cleaning of areas that cross or touch themselves, the overlay of two
 * lines with their crossing points, the union of point sets, and the clipping of lines by areas.
 * No tolerance is used; crossing points are rounded to the grid. */
#ifndef STGEOM_TQ_OVERLAY_H
#define STGEOM_TQ_OVERLAY_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Status of a walk whose nodes are reached by fewer than two edges, and of two edges leaving a
 * node the same way: the callers retry at another resolution. */
#define TQS_ERR_NODE_DEGREE (-3002)
#define TQS_ERR_NODE_ANGLE (-3003)
/* Cleaning left nothing of an area of more than three points. */
#define TQS_ERR_CLEANED_AWAY (-3001)

/* Parameters of the sliver rule that the shape operations pass. */
#define TQS_OVERLAY_MIN_AREA 0.5
#define TQS_OVERLAY_MAX_THIN 1e12
#define TQS_OVERLAY_MAX_THIN_GENERATED 1e8

STGEOM_EXTERN_C_BEGIN

/* Result of an overlay: every shape lives in `block`, released by TqsFreeOverlay. */
typedef struct TqOverlayResult {
  void *block;
  TqShape *intersection;
  TqShape *only_first;
  TqShape *only_second;
} TqOverlayResult;

/* Area overlay: intersection, first minus second, second minus first. A face whose area is below
 * `min_area` or whose squared longest envelope side over area exceeds `max_thin` is a sliver and is
 * given to the second input's side of its boundary. */
STGEOM_EXPORT int TqsOverlay(TqShape *first, TqShape *second, TqOverlayResult *result,
                             double min_area, double max_thin);
/* Union of two areas into `out`, whose capacity must suffice (-2012 otherwise). */
STGEOM_EXPORT int TqsUnionAreas(TqShape *first, TqShape *second, TqShape *out);
/* Whether the operands of the area unions this thread makes from now on are verified areas, as
 * the unions of an aggregate's own results are; such unions cut only where the operands come
 * near each other (same result). Off by default; a caller sets it around the calls it vouches for. */
STGEOM_EXPORT void TqsUnionTrustOperands(int trusted);
STGEOM_EXPORT void TqsFreeOverlay(TqOverlayResult *result);
/* A valid area covering what the rings of `in` cover: self-crossings become vertices, overlapping
 * rings merge, holes cut out what they cover. `in` may be re-oriented in place. */
STGEOM_EXPORT int TqsCleanArea(TqShape *in, TqShape *out);
/* The same, growing the arrays of `out` (an allocated shape of its own) when it lacks room. */
int TqsCleanAreaGrowing(TqShape *in, TqShape *out);

/* Line overlay: intersection the common stretches, only_first and only_second the rest of each
 * line; `points` receives the points where the lines meet outside common stretches, or null. */
STGEOM_EXPORT int TqsLinearOverlay(TqShape *first, TqShape *second, TqOverlayResult *result,
                                   TqShape **points);
/* Distinct points of two point shapes into `out`. */
STGEOM_EXPORT int TqsPointUnion(TqShape *first, TqShape *second, TqShape *out);

/* One clipped piece as raw records (x, y, z, m). */
typedef struct TqClipPiece {
  int64_t x, y, z, m;
} TqClipPiece;

/* Collector a raw clip callback's data begins with; status -2028 rejects the piece. */
typedef struct TqClipCollector {
  TqClipPiece *buffer;
  TqClipPiece *first;
  int32_t capacity;
  int32_t used;
  int32_t pieces;
  int32_t any_inside;
  int32_t any_outside;
  int32_t status;
} TqClipCollector;

typedef int (*TqsClipShapeCallback)(void *data, TqShape *piece);
typedef int (*TqsClipRawCallback)(void *data, TqClipPiece *records, int32_t count);

/* Pieces of `line` inside `area` (boundary included), handed over one by one; the number of
 * pieces or a negative status. */
STGEOM_EXPORT int TqsLinearFClipToArea(TqShape *area, TqShape *line, TqShape *piece,
                                       TqsClipShapeCallback callback, void *data);
STGEOM_EXPORT int TqsLinearClipToArea(TqShape *area, TqShape *line, TqsClipRawCallback callback,
                                      void *data);
/* intersection: the pieces of `line` inside `area`; only_first: those outside. */
STGEOM_EXPORT int TqsLineAreaOverlay(TqShape *area, TqShape *line, TqOverlayResult *result);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

struct TqsKnownRings;

namespace tq_arrange {
struct Pt;
struct Segment;
struct Chains;
}  // namespace tq_arrange

namespace tq_overlay {
/* How the unions of trusted operands went on this thread: tried, spread enough to leave segments
 * out, given up for a status of the cutting, for a kept segment that would be cut, met two
 * crossing segments of one lowest x (cut again in the full cutting's order: tie_ordered, when
 * that went through), and made with the near segments only; of the last, those whose
 * arrangement took runs of far segments as single edges (chained), and those that could not
 * (unchained). Of the unions whose operands come near each other nowhere, those made from the
 * operands' rings without an arrangement (apart). */
struct NearCuttingCounts {
  int64_t tried = 0, spread = 0, status = 0, kept_cut = 0, tie_crossing = 0, used = 0;
  int64_t chained = 0, unchained = 0, apart = 0, tie_ordered = 0;
  // Unions whose operands' envelopes are disjoint, written by joining the operands, and those
  // of them whose verification showed their points distinct (NoteUnionPointsDistinct).
  int64_t joined = 0, joined_distinct = 0;
  // Unions whose segments the near cutting told apart as far, kept or near (see NearKinds).
  int64_t marked = 0;
};
NearCuttingCounts &NearCutting();
/* For tests: the kinds the last near cutting of this thread that told its segments apart (see
 * NearCuttingCounts::marked) gave them, in their order: 0 far, 1 kept uncut, 2 near. */
const std::vector<uint8_t> &NearKinds();

/* Forgets what the last area union of this thread recorded of its result, for a caller that
 * writes a result of its own from such a union's: no later look-up then takes one for the other. */
void ForgetLastUnion();

/* Whether `out` holds the result that the last area union of this thread (TqsUnionAreas) wrote
 * through its arrangement, and that result's parts pass no point twice but at the closing points
 * of their rings, each part's first ring (its shell) holding the others (its holes) strictly
 * inside. The caller vouches that `out` has not been changed since the union wrote it; its
 * points and their count are checked to be the ones written. */
bool UnionRingsApart(const TqShape *out);
/* The rings of that result as the union wrote them, with their areas measured once on the
 * written points (see TqsKnownRings), when UnionRingsApart(out); null otherwise. Valid until the
 * thread's next area union starts; the caller vouches as for UnionRingsApart. */
const TqsKnownRings *UnionApartRings(const TqShape *out);

/* Whether `out` holds the result that the last area union of this thread (TqsUnionAreas) wrote,
 * and no point of that result comes twice but where a ring closes (its rings share no point and
 * none passes a point twice). The caller vouches that `out` has not been changed since but in
 * ways that keep its points distinct (rings turned round, verification that finds nothing to
 * mend); its points and their count are checked to be the ones written. */
bool UnionPointsDistinct(const TqShape *out);
/* Whether `out` holds the result that the last area union of this thread (TqsUnionAreas) wrote
 * by joining its operands, whose envelopes are disjoint: the first operand's points, a separator
 * and the second's, *split being the first operand's point count. vouched[k] tells whether
 * operand k was vouched for as a verified area (TrustedOperands) passing no point twice but where
 * its rings close (DistinctOperands), envelopes[k] its envelope then. Any may be null. The
 * caller vouches as for UnionRingsApart. */
bool UnionJoined(const TqShape *out, int32_t *split, bool vouched[2],
                 TqIntEnvelope envelopes[2] = nullptr);
/* Notes that `out`, the last area union's result as it is now, passes no point twice but where
 * its rings close (see UnionPointsDistinct): a check made since has shown it. */
void NoteUnionPointsDistinct(const TqShape *out);
/* Forgets the last union's distinct points: its result was changed in a way that may not keep
 * them distinct (scaled down onto a coarser grid). */
void ForgetUnionPointsDistinct();

/* Operands of the thread's area unions vouched for, for the life of the object, as passing no
 * point twice but where a ring closes (each null, or a shape for which UnionPointsDistinct held,
 * or such a shape's points scaled up in place, which keeps them distinct). A union whose two
 * operands are both vouched for, by their points and the count of them, cuts its far segments
 * into chains without looking up their points. */
class DistinctOperands {
 public:
  DistinctOperands(const TqShape *first, const TqShape *second);
  ~DistinctOperands();
  DistinctOperands(const DistinctOperands &) = delete;
  DistinctOperands &operator=(const DistinctOperands &) = delete;
};

/* Trust in the operands of the thread's area unions (TqsUnionTrustOperands) for the life of the
 * object: it ends with the scope, also when the scope is left by an exception. */
class TrustedOperands {
 public:
  TrustedOperands() { TqsUnionTrustOperands(1); }
  ~TrustedOperands() { TqsUnionTrustOperands(0); }
  TrustedOperands(const TrustedOperands &) = delete;
  TrustedOperands &operator=(const TrustedOperands &) = delete;
};

/* The runs of far segments (kind 0; 1 kept, 2 near) of a cutting made where the operands come
 * near each other only, as chains of the arrangement: each run's first-to-last segment (or the
 * segment alone) is appended to `pieces`. A run also stops where `owner` changes, when given; the
 * starts of kind 2 segments are checked against the chains' inner points when `look_at_near`.
 * `table` and `seen` are the caller's workspace. With `distinct` the caller vouches that no
 * point inside a run starts another segment that would be looked at and that no run passes a
 * point twice (the segments' points are all distinct but where rings close): those points are
 * then not looked up. False when the chains cannot stand for their segments (see
 * tq_overlay.cpp). */
bool FarChains(const std::vector<tq_arrange::Segment> &segs, const std::vector<uint8_t> &kind,
               const int32_t *owner, bool look_at_near, tq_arrange::Chains &chains,
               std::vector<tq_arrange::Segment> &pieces, std::vector<tq_arrange::Pt> &table,
               std::vector<uint8_t> &seen, bool distinct = false);
}  // namespace tq_overlay
#endif

#endif

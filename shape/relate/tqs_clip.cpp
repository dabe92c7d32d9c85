/* Clipping a shape to a rectangle given in coordinates: points filtered, lines cut against the
 * rectangle as an area, areas intersected with it by the exact area overlay with runs on a finer
 * grid when that fails topologically. */
#include <cstdlib>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_measure.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_overlay_util.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_verify.h"

using namespace tqs_overlay;

namespace {

// Runs on a finer grid halve the factor each time: at most 53.
constexpr int kMaxRuns = 64;

// Returns the overlay's status untranslated, because ClipAreas has to tell a topological failure
// from other errors before it decides on a finer grid.
int AreaClip(TqShape *a, TqShape *rect, TqShape *result) {
  S_ReleaseUnwanted(result, a->z != nullptr, a->m != nullptr);
  TqOverlayResult r{};
  const double thin = (a->flags & TQ_FLAG_POINTS_GENERATED) ? TQS_OVERLAY_MAX_THIN_GENERATED
                                                             : TQS_OVERLAY_MAX_THIN;
  int status = TqsOverlay(a, rect, &r, TQS_OVERLAY_MIN_AREA, thin);
  if (status != TQ_OK) return status;
  // Without an intersection the result stays as the caller left it, emptied, and the status is
  // still TQ_OK.
  if (r.intersection != nullptr) {
    status = TqsShapeAllocate(result, r.intersection->num_points, a->z != nullptr,
                              a->m != nullptr);
    if (status == TQ_OK) status = TqsShapeMemcpy(result, r.intersection);
    if (status == TQ_OK) {
      // An intersection carrying this flag is verified or cleaned here, and the flag is then
      // cleared whatever the outcome. Otherwise only the joined ring flags are set, and full
      // verification waits for Finish.
      if (result->flags & TQ_FLAG_FROM_OVERLAY) {
        status = TqsShapeVerifyOrClean(result);
        result->flags &= static_cast<uint16_t>(~TQ_FLAG_FROM_OVERLAY);
      } else {
        TqsShapeSetJoinedRingFlags(result, 0, 0);
      }
    }
  }
  // The result holds its own copy of the points by now, so the overlay's shapes can go.
  TqsFreeOverlay(&r);
  return status;
}

// Callback for the line clipper: data is the result shape, and each piece handed over is added to
// it as a part.
int AppendPiece(void *data, TqShape *piece) {
  return TqsShapeAddPart(piece, static_cast<TqShape *>(data));
}

// Common end of the clips. An empty result is a valid clip and skips verification; a failure
// empties the result, so no half-built shape reaches the caller.
int Finish(TqShape *result, int status) {
  if (status == TQ_OK && result->num_points > 0) {
    TqsShapeSetCalcFlags(result, 0);
    status = TqsShapeVerify(result);
  }
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(result);
    if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) status = TQ_ERR_INVALID_SHAPE;
  }
  return status;
}

// The rectangle is closed: with x from 0 to 10, a point at 10 is kept and one at 11 is dropped.
// Kept points are packed to the front in their old order, with z and m moved along.
int ClipPoints(TqShape *a, const TqShape *rect, TqShape *result) {
  int status = TqsShapeAllocate(result, a->num_points, a->z != nullptr, a->m != nullptr);
  if (status != TQ_OK) return status;
  int32_t n = 0;
  const TqIntEnvelope &e = rect->envelope;
  for (int32_t k = 0; k < a->num_points; ++k) {
    const TqSimpleIntPoint &p = a->points[k];
    if (p.x < e.minx || p.x > e.maxx || p.y < e.miny || p.y > e.maxy) continue;
    result->points[n] = p;
    // The result may have a z or m array that the source lacks; its entries are then filled with
    // fixed values instead of being left unset.
    if (result->z) result->z[n] = a->z ? a->z[k] : 0;
    if (result->m) result->m[n] = a->m ? a->m[k] : -1;
    ++n;
  }
  result->num_points = n;
  // The kind follows the number kept: none gives a nil shape, one a single point, three a
  // multipart point.
  result->entity = n == 0   ? TQ_ENTITY_NIL
                   : n == 1 ? TQ_ENTITY_POINT
                            : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  return Finish(result, TQ_OK);
}

int ClipLines(TqShape *a, TqShape *rect, TqShape *result) {
  TqShape *work = nullptr;
  // The steps below are chained through status, so a failure in any of them skips the rest and
  // still reaches the one release of work.
  int status = TqShapeCreate(result->coordref, &work);
  S_ReleaseUnwanted(result, a->z != nullptr, a->m != nullptr);
  if (status == TQ_OK)
    status = TqsShapeAllocate(result, 2 * a->num_points, a->z != nullptr, a->m != nullptr);
  if (status == TQ_OK)
    status = TqsShapeAllocate(work, 2 * a->num_points, a->z != nullptr, a->m != nullptr);
  if (status == TQ_OK) {
    // A negative return is an error code, otherwise it is the number of pieces. Zero pieces is no
    // error and leaves an empty result.
    const int pieces = TqsLinearFClipToArea(rect, a, work, AppendPiece, result);
    if (pieces < 0) status = pieces;
  }
  TqShapeFree(work);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(result);
    return status;
  }
  return Finish(result, TQ_OK);
}

int ClipAreas(TqShape *a, TqShape *rect, TqShape *result) {
  int status = AreaClip(a, rect, result);
  if (status == TQ_OK) return Finish(result, status);
  // A finer grid can only help against topological failures; other errors go back as they are.
  if (!TopologyFailure(status)) return status;
  Grid g{};
  if (!GridFactor(a, rect, &g)) return status;
  // The factor halves after each failed run: starting from 8, the runs use 8, 4 and 2, then the
  // loop ends and the last status is returned.
  for (int run = 0; run < kMaxRuns && g.factor >= 2; ++run, g.factor /= 2) {
    // A failed run may have left points in the result.
    TqsShapeMakeEmpty(result);
    // Both inputs are scaled in place, and a belongs to the caller. They must share one grid for
    // the overlay and be scaled back before any return.
    Scale(a, g, true);
    Scale(rect, g, true);
    status = AreaClip(a, rect, result);
    // Scaled back before the status is looked at, so success and failure alike leave a and rect on
    // their own grid.
    Scale(a, g, false);
    Scale(rect, g, false);
    // Being cleaned away on the finer grid means that nothing of the area is left, which counts as
    // an empty clip and not as an error.
    if (status == TQ_OK || status == TQS_ERR_CLEANED_AWAY) {
      // The result was built on the finer grid and has to come back to the shape's own before
      // Finish verifies it.
      Scale(result, g, false);
      if (status == TQS_ERR_CLEANED_AWAY) TqsShapeMakeEmpty(result);
      return Finish(result, TQ_OK);
    }
  }
  return status;
}

}  // namespace

extern "C" {

int TqShapeClip(TqShape *a, const TqEnvelope *envelope, TqShape *result) {
  if (!Active(a) || !Active(result)) return TQ_ERR_INACTIVE_SHAPE;
  if (envelope == nullptr) return TQ_ERR_NULL_POINTER;
  // Equal bounds pass this test; only reversed ones are refused.
  if (envelope->minx > envelope->maxx || envelope->miny > envelope->maxy)
    return TQ_ERR_BAD_ENVELOPE;
  if (TqShapeIsReadOnly(result)) return TQ_ERR_READ_ONLY;
  // Argument errors have returned by now and left the result untouched. From here it takes a's
  // coordinate system and starts empty, which the early success below relies on.
  TqShapeSetCoordRef(result, a->coordref);
  TqsShapeMakeEmpty(result);
  int status = TqsShapeGenerateParametricPts(a);
  if (status != TQ_OK) return status;
  // EnvelopesMeet below compares envelopes, so a stale one is recomputed first; a nil shape is
  // left out and handled by its own test.
  if (!TqsShapeIsExtentFlagSet(a) && a->entity != TQ_ENTITY_NIL) {
    status = TqsNvelop(a);
    if (status == TQ_ERR_FAILURE) return TQ_ERR_INTEGRITY;
    if (status != TQ_OK) return status;
    TqsShapeSetExtentFlag(a, 1);
  }
  TqShape *rect = nullptr;
  // The rectangle is made in a's coordinate system, so its system units can be compared directly
  // with a's points.
  status = TqShapeCreate(a->coordref, &rect);
  if (status == TQ_OK) status = TqShapeGenerateRectangle(envelope, rect);
  if (status != TQ_OK) {
    TqShapeFree(rect);
    return status;
  }
  // Nothing can remain when the envelopes are apart, so the emptied result is returned as success
  // without running a clip.
  if (a->entity == TQ_ENTITY_NIL || !EnvelopesMeet(a, rect)) {
    TqShapeFree(rect);
    return TQ_OK;
  }
  switch (Low(a)) {
    case TQ_ENTITY_POINT:
      status = ClipPoints(a, rect, result);
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      status = ClipLines(a, rect, result);
      break;
    case TQ_ENTITY_AREA:
      status = ClipAreas(a, rect, result);
      break;
    default:
      status = TQ_ERR_BAD_ENTITY;
  }
  TqShapeFree(rect);
  return status;
}

}  // extern "C"

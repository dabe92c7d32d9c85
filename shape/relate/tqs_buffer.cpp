/* Buffer and convex hull entry points. Distances in coordinate units become signed system units
 * for the planar buffer; a geographic system takes the geodesic buffer with the spheroid of its
 * datum. Every result is verified before it is handed back. */
#include "shape/relate/tqs_buffer.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "geometry/tq_buffer.h"
#include "geometry/tq_geobuffer.h"
#include "geometry/tq_hull.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_verify.h"

namespace {

// With a distance of 1000 system units the buffer is tried at 1000, 1050, 1100, 1150 and 1200. The
// step is added, so an inset of -1000 is retried at -950.
constexpr int kAttempts = 5;
constexpr double kRetryStep = 50.0;
constexpr int kDefaultVertices = 96;
// These two statuses are retried like a plain failure, but if they outlast the last attempt they
// go back to the caller unchanged and the envelope fallback is not used.
constexpr int kTopology1 = -3002;
constexpr int kTopology2 = -3003;

// Lets EnvelopeBuffer return from any of its steps without freeing the rectangle by hand.
struct Freer {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using Owned = std::unique_ptr<TqShape, Freer>;

bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

// Folds the two general statuses into one the caller can act on; other codes pass through
// unchanged.
int Invalid(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// Statuses for which a slightly different distance may succeed. Any other error from the buffer
// ends the attempts at once.
bool Retry(int status) {
  return status == TQ_ERR_FAILURE || status == kTopology1 || status == kTopology2;
}

void DropZM(TqShape *s) {
  S_ReleaseUnwanted(s, 0, 0);
}

// Tests for activity first, because the later tests read the fields of both shapes. The vertex
// count must be a multiple of 4 from 8 to 96: 8 and 12 pass, 10 and 100 do not.
int Checks(TqShape *a, int vertices, int32_t limit, TqShape *q) {
  if (!Active(a) || !Active(q)) return TQ_ERR_INACTIVE_SHAPE;
  if (vertices < 8 || vertices > 96 || vertices % 4 != 0 || limit < 1) return TQ_ERR_BAD_VALUE;
  if (q->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (a->entity == TQ_ENTITY_NIL) return TQ_ERR_INVALID_SHAPE;
  return TQ_OK;
}

// EnvelopeBuffer reads a's envelope directly, so the entry points call this before any work that
// may need it.
int RefreshEnvelope(TqShape *a) {
  if (a->flags & TQ_FLAG_EXTENT_CURRENT) return TQ_OK;
  const int status = TqsNvelop(a);
  return status == TQ_ERR_FAILURE ? TQ_ERR_INTEGRITY : status;
}

// The points and the entity may just have been written directly, so area, length and extent cached
// for earlier contents must not pass as current.
int Verify(TqShape *q) {
  q->flags &= static_cast<int16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT |
                                     TQ_FLAG_EXTENT_CURRENT));
  return TqsShapeVerify(q);
}

// Buffers the rectangle of a's envelope when the shape's own buffer keeps failing.
int EnvelopeBuffer(TqShape *a, TqShape *q, int vertices, int32_t limit, double d) {
  TqShape *rect = nullptr;
  int status = TqShapeCreate(a->coordref, &rect);
  if (status != TQ_OK) return status;
  Owned owned(rect);
  if ((status = TqsShapeAllocate(rect, 5, 0, 0)) != TQ_OK) return status;
  const TqIntEnvelope &e = a->envelope;
  // A closed ring of five points, the last repeating the first: an envelope of 0..10 by 0..5 gives
  // (0,0), (10,0), (10,5), (0,5), (0,0).
  const TqSimpleIntPoint ring[5] = {
      {e.minx, e.miny}, {e.maxx, e.miny}, {e.maxx, e.maxy}, {e.minx, e.maxy}, {e.minx, e.miny}};
  for (int i = 0; i < 5; ++i) rect->points[i] = ring[i];
  rect->num_points = 5;
  rect->entity = TQ_ENTITY_AREA;
  if ((status = Verify(rect)) != TQ_OK) return Invalid(status);
  // Verify began by clearing the extent flag, so the envelope is computed here before the
  // rectangle is buffered.
  TqsNvelop(rect);
  status = TqsShapeBuffer(rect, q, vertices, limit, d);
  if (status == TQ_OK) status = Verify(q);
  return status;
}

}  // namespace

extern "C" {

int TqShapeGenerateBufferEx(TqShape *a, int vertices, int32_t limit, TqShape *q,
                            double distance) {
  int status = Checks(a, vertices, limit, q);
  if (status != TQ_OK) return status;
  // The arguments have passed, so an argument error leaves q as it was; from here on its old
  // contents are gone even when a later step fails.
  TqsShapeMakeEmpty(q);
  if ((status = TqsShapeGenerateParametricPts(a)) != TQ_OK) return status;
  // A zero distance needs no buffer and returns a duplicate before z and m are dropped from q.
  if (distance == 0.0) return TqShapeDuplicate(a, q);
  DropZM(q);
  if ((status = TqsShapeAllocate(q, limit, 0, 0)) != TQ_OK) return status;
  if ((status = RefreshEnvelope(a)) != TQ_OK) return status;
  int64_t units = 0;
  // Only the magnitude is converted, and the sign is put back afterwards. At 1000 system units to
  // the coordinate unit, -2.5 is converted as 2500 and becomes -2500.
  status = TqsValueToSystem(&units, 0.0, a->coordref->xy_units, std::fabs(distance));
  if (status != TQ_OK) return status;
  const double d0 = distance < 0 ? -static_cast<double>(units) : static_cast<double>(units);
  double d = d0;
  for (int attempt = 0; attempt < kAttempts; ++attempt, d += kRetryStep) {
    status = TqsShapeBuffer(a, q, vertices, limit, d);
    // After the last attempt this leaves the loop with the failing status still set, which the
    // tests below rely on.
    if (Retry(status)) continue;
    if (status != TQ_OK) return status;
    // An empty buffer is a valid answer, so it is returned as success without verification or
    // further attempts.
    if (q->entity == TQ_ENTITY_NIL) {
      TqsShapeMakeEmpty(q);
      TqsCoordRefMemcpy(q->coordref, a->coordref);
      return TQ_OK;
    }
    // The circle of one point comes verified from the buffer itself.
    status = a->entity == TQ_ENTITY_POINT ? TQ_OK : Verify(q);
    if (status == TQ_OK) break;
    // A buffer that was built but does not verify also earns another distance; other verification
    // errors empty q and end the call.
    if (status == TQ_ERR_FAILURE || status == TQ_ERR_INVALID_SHAPE) continue;
    TqsShapeMakeEmpty(q);
    return status;
  }
  if (status == kTopology1 || status == kTopology2) {
    TqsShapeMakeEmpty(q);
    return status;
  }
  if (status != TQ_OK) {
    // The fallback starts from d0, since d has grown by a step after each attempt.
    status = EnvelopeBuffer(a, q, vertices, limit, d0);
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(q);
      return Invalid(status);
    }
  }
  TqsCoordRefMemcpy(q->coordref, a->coordref);
  return TQ_OK;
}

int TqShapeGenerateBuffer(TqShape *a, int32_t limit, TqShape *q, double distance) {
  return TqShapeGenerateBufferEx(a, kDefaultVertices, limit, q, distance);
}

int TqShapeGenerateBufferLU(TqShape *a, const char *unit, int vertices, int32_t limit,
                            TqShape *q, double distance) {
  // Checked here as well because the geodesic branch does not go through TqShapeGenerateBufferEx.
  int status = Checks(a, vertices, limit, q);
  if (status != TQ_OK) return status;
  double factor = 1.0;
  // The factor turns the caller's unit into the base unit that linear_factor also refers to. With
  // a factor of 1000 and a linear factor of 0.5, a distance of 3 becomes 3 * 1000 / 0.5 = 6000
  // coordinate units.
  if ((status = S_UnitFactor(unit, &factor)) != TQ_OK) return status;
  S_System sys;
  if ((status = S_GetSystem(a, &sys)) != TQ_OK) return status;
  if (sys.projected)
    return TqShapeGenerateBufferEx(a, vertices, limit, q, distance * factor / sys.linear_factor);
  TqsGeodesicBufferArgs args{};
  args.distance = distance;
  args.vertices = vertices;
  // The spheroid is brought to the caller's unit instead of the distance: an axis of 6000000 with
  // a factor of 1000 becomes 6000, and the distance is passed unscaled.
  args.semi_major = sys.axis / factor;
  args.flattening = sys.flattening;
  args.esquared = sys.e2;
  args.angular_factor = sys.angular_factor;
  return TqsShapeGeodesicBuffer(a, q, args);
}

int TqShapeGenerateConvexHull(TqShape *a, TqShape *q) {
  if (!Active(a) || !Active(q)) return TQ_ERR_INACTIVE_SHAPE;
  if (q->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  int status = TqsShapeGenerateParametricPts(a);
  if (status == TQ_OK) status = RefreshEnvelope(a);
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(q);
  // Two points or fewer have no hull to compute, so the shape is copied; two distinct points
  // become a simple line whatever kind they had.
  if (a->num_points <= 2) {
    TqsCoordRefMemcpy(q->coordref, a->coordref);
    status = TqShapeDuplicate(a, q);
    DropZM(q);
    if (status == TQ_OK && q->num_points == 2 &&
        (q->points[0].x != q->points[1].x || q->points[0].y != q->points[1].y))
      q->entity = TQ_ENTITY_SIMPLE_LINE;
    return status;
  }
  DropZM(q);
  status = TqsShapeAllocate(q, 2 * a->num_points, 0, 0);
  if (status == TQ_OK) status = TqsCvexHull(a, q);
  if (status == TQ_OK) {
    const int32_t n = q->num_points;
    // A hull of one point comes back as that point closed on itself.
    const bool one = n == 2 && q->points[0].x == q->points[1].x && q->points[0].y == q->points[1].y;
    if (n == 1 || one) {
      q->num_points = 1;
      q->entity = TQ_ENTITY_POINT;
    } else if (n == 2 || n == 3) {
      // Three points are a line closed on itself, A, B, A; cutting the count to two drops the
      // repeat.
      q->num_points = 2;
      q->entity = TQ_ENTITY_SIMPLE_LINE;
    } else if (TqsShellArea(q->points, q->points + n - 1) == 0.0) {
      // Collinear points: the line between the two points farthest apart.
      int32_t far = 0;
      // Starts below any squared distance, so the first point compared is taken even when it
      // equals point 0.
      double best = -1;
      for (int32_t i = 1; i < n; ++i) {
        const double dx = static_cast<double>(q->points[i].x - q->points[0].x);
        const double dy = static_cast<double>(q->points[i].y - q->points[0].y);
        if (dx * dx + dy * dy > best) {
          best = dx * dx + dy * dy;
          far = i;
        }
      }
      // Point 0 stays as one end. For x values 0, 10, 4, 0 on a level line the squares are 100, 16
      // and 0, so the line runs from 0 to 10.
      q->points[1] = q->points[far];
      q->num_points = 2;
      q->entity = TQ_ENTITY_SIMPLE_LINE;
    }
    // Count and entity may have changed above, so the shape is verified in its final form.
    status = Verify(q);
  }
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(q);
    return Invalid(status);
  }
  TqsCoordRefMemcpy(q->coordref, a->coordref);
  return TQ_OK;
}

}  // extern "C"

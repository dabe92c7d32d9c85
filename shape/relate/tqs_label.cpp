/* Label point, equality and distance of shapes. The label point of a line is the middle of its
 * longest segment and that of an area an interior point; equality compares kinds, envelopes,
 * points, z and m exactly; distances come from the minimum-distance search and are converted. */
#include "shape/relate/tqs_label.h"

#include "geometry/tq_distance.h"
#include "geometry/tq_filter.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_parametric.h"

namespace {

// Answers three kinds of question about shapes: where to put a label, whether two shapes match,
// and how far apart they are. The exported calls check activity and pointers first, then have
// parametric definitions turned into points before reading the arrays, so the shapes passed in can
// change. Geometry is worked out in integer system units and converted only at the end through the
// coordinate reference. The two-shape distances therefore require equal references, and the
// linear-unit variant also needs the coordinate system behind them.
bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

int Low(const TqShape *s) {
  return s->entity & 0xff;
}

// Matches whole values, not bits, so nil and a low byte mixing two kinds are both refused.
bool PlainKind(int low) {
  return low == TQ_ENTITY_POINT || low == TQ_ENTITY_LINE || low == TQ_ENTITY_SIMPLE_LINE ||
         low == TQ_ENTITY_AREA;
}

// A planar distance in system units to coordinate units.
double ToPlane(const TqShape *s, double value) {
  double out = 0.0;
  const TqCoordRef *r = s->coordref;
  // The offset is zero because a distance is a difference of coordinates and has no origin to add
  // back.
  TqsLFloatValueToPlane(&out, 0.0, r->xy_units, r->xy_round, r->xy_half, value);
  return out;
}

}  // namespace

extern "C" {

int TqShapeGenerateLabelPoint(TqShape *shape, TqSimplePoint *point) {
  if (!Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (point == nullptr) return TQ_ERR_NULL_POINTER;
  int status = TqsShapeGenerateParametricLabelPoint(shape, point);
  // Only TQ_ERR_FAILURE leads on to the general method below; any other status, success included,
  // is final.
  if (status != TQ_ERR_FAILURE) return status;
  // The point case reads the envelope, so a stale one is recomputed first.
  if (!(shape->flags & TQ_FLAG_EXTENT_CURRENT) && (status = TqsNvelop(shape)) != TQ_OK)
    return status;
  TqSimpleIntPoint p{};
  const TqIntEnvelope &e = shape->envelope;
  switch (Low(shape)) {
    case TQ_ENTITY_POINT:
      if (shape->num_points < 1) return TQ_ERR_INVALID_SHAPE;
      // Several points give the centre of their envelope, which need not be one of them. The half
      // is an integer: 10 to 15 gives 12.
      p.x = e.minx + (e.maxx - e.minx) / 2;
      p.y = e.miny + (e.maxy - e.miny) / 2;
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE: {
      if (shape->num_points < 2) return TQ_ERR_INVALID_SHAPE;
      const TqSimpleIntPoint *s = TqsLongestSegment(shape);
      if (s == nullptr) return TQ_ERR_INVALID_SHAPE;
      // Division truncates toward zero, so rounding leans to the segment's start: 5 to 10 gives 7,
      // but 10 to 5 gives 8.
      p.x = s[0].x + (s[1].x - s[0].x) / 2;
      p.y = s[0].y + (s[1].y - s[0].y) / 2;
      break;
    }
    case TQ_ENTITY_AREA:
      if (shape->num_points < 4) return TQ_ERR_INVALID_SHAPE;
      status = TqsCalcAreaLabelPoint(shape, &p);
      if (status == TQ_ERR_INVALID_SHAPE) {
        // When no interior point can be found, the label falls back to the first vertex, which
        // lies on the boundary.
        p = shape->points[0];
      } else if (status != TQ_OK) {
        return status;
      }
      break;
    default:
      return TQ_ERR_BAD_ENTITY;
  }
  return TqsSimplePointsToPlane(shape->coordref, 1, 0, &p, nullptr, nullptr, point, nullptr,
                                nullptr);
}

int TqShapeIsEqual(TqShape *a, TqShape *b) {
  const bool aa = Active(a), ab = Active(b);
  // Two inactive or null shapes count as equal; one of each does not.
  if (!aa || !ab) return aa == ab ? 1 : 0;
  // Nil is settled before the references are compared, so two nil shapes match whatever their
  // references.
  if (a->entity == TQ_ENTITY_NIL) return b->entity == TQ_ENTITY_NIL ? 1 : 0;
  if (b->entity == TQ_ENTITY_NIL) return 0;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return 0;
  if (TqsShapeGenerateParametricPts(a) != TQ_OK || TqsShapeGenerateParametricPts(b) != TQ_OK)
    return 0;
  if (a->num_points != b->num_points || a->entity != b->entity) return 0;
  // Later loops test only a's arrays for null, so this check is what allows them to index b's.
  if ((a->z == nullptr) != (b->z == nullptr) || (a->m == nullptr) != (b->m == nullptr)) return 0;
  // Envelopes are a quick way to reject and are compared only when both are current; a stale one
  // proves nothing.
  if ((a->flags & TQ_FLAG_EXTENT_CURRENT) && (b->flags & TQ_FLAG_EXTENT_CURRENT)) {
    const TqIntEnvelope &ea = a->envelope, &eb = b->envelope;
    if (ea.minx != eb.minx || ea.miny != eb.miny || ea.maxx != eb.maxx || ea.maxy != eb.maxy)
      return 0;
    if (a->z != nullptr && (a->zmin != b->zmin || a->zmax != b->zmax)) return 0;
    if (a->m != nullptr && (a->mmin != b->mmin || a->mmax != b->mmax)) return 0;
  }
  const int32_t n = a->num_points;
  for (int32_t i = 0; i < n; ++i) {
    const TqSimpleIntPoint &p = a->points[i], &q = b->points[i];
    if (p.x != q.x || p.y != q.y) return 0;
    // A part separator carries no real z or m. Both shapes get the same filler there, written into
    // their own arrays, so leftovers cannot make them differ; this must precede the z and m loops.
    if (p.x == -1 && p.y == 0) {
      if (a->z != nullptr) a->z[i] = b->z[i] = 0;
      if (a->m != nullptr) a->m[i] = b->m[i] = -1;
    }
  }
  for (int32_t i = 0; a->z != nullptr && i < n; ++i)
    if (a->z[i] != b->z[i]) return 0;
  for (int32_t i = 0; a->m != nullptr && i < n; ++i)
    if (a->m[i] != b->m[i]) return 0;
  return 1;
}

int TqShapeCalculateDistance(TqShape *a, TqShape *b, double *distance, int inside) {
  if (!Active(a) || !Active(b)) return TQ_ERR_INACTIVE_SHAPE;
  if (distance == nullptr) return TQ_ERR_NULL_POINTER;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  *distance = 0.0;
  // A nil shape gives distance 0 with success, so callers cannot tell it from touching shapes by
  // the result alone.
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) return TQ_OK;
  int status = TqsShapeGenerateParametricPts(a);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(b);
  if (status != TQ_OK) return status;
  double d = 0.0;
  if ((status = TqsProximity(a, b, &d, inside)) != TQ_OK) return status;
  *distance = ToPlane(a, d);
  return TQ_OK;
}

int TqShapeLinePointDistance(const TqSimpleIntPoint *line, int32_t n, int entity,
                             const TqSimpleIntPoint *point, const TqCoordRef *ref,
                             double *distance) {
  if (ref == nullptr || distance == nullptr) return TQ_ERR_NULL_POINTER;
  *distance = 0.0;
  // The search writes to a local, so a failure leaves the caller's distance at 0.
  double d = 0.0;
  const int status = TqsProximityLinePoint(line, n, entity, point, &d);
  if (status != TQ_OK) return status;
  TqsLFloatValueToPlane(distance, 0.0, ref->xy_units, ref->xy_round, ref->xy_half, d);
  return TQ_OK;
}

int TqShapeCalculateDistanceLU(TqShape *a, TqShape *b, const char *unit, double *distance,
                               int inside) {
  if (!Active(a) || !Active(b)) return TQ_ERR_INACTIVE_SHAPE;
  if (distance == nullptr) return TQ_ERR_NULL_POINTER;
  double unit_factor = 1.0;
  // The unit is resolved before the references are compared, so a bad name is reported first and
  // leaves *distance untouched.
  int status = S_UnitFactor(unit, &unit_factor);
  if (status != TQ_OK) return status;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  *distance = 0.0;
  const int la = Low(a);
  if (la > TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  // A nil first shape ends here with 0, before the kind of b is looked at.
  if (a->entity == TQ_ENTITY_NIL) return TQ_OK;
  if (!PlainKind(la)) return TQ_ERR_BAD_ENTITY;
  if (b->entity == TQ_ENTITY_NIL) return TQ_OK;
  if (!PlainKind(Low(b))) return TQ_ERR_BAD_ENTITY;
  status = TqsShapeGenerateParametricPts(a);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(b);
  if (status != TQ_OK) return status;
  S_System sys;
  if ((status = S_GetSystem(a, &sys)) != TQ_OK) return status;
  double d = 0.0;
  if (sys.projected) {
    if ((status = TqsProximity(a, b, &d, inside)) != TQ_OK) return status;
    // Coordinate units become metres here, and the division below turns them into the named unit:
    // 1000 units of 0.3048 m are 304.8 m, or 0.3048 in kilometres.
    d = ToPlane(a, d) * sys.linear_factor;
  } else {
    // The spheroid search works from the axis length, so its result needs no linear factor, only
    // the division by the named unit.
    status = TqsProximitySpheroid(a, b, &d, inside, sys.axis, sys.flattening, sys.angular_factor);
    if (status != TQ_OK) return status;
  }
  *distance = d / unit_factor;
  return TQ_OK;
}

}  // extern "C"

/* Circles, ellipses and wedges kept as definitions: checking and storing a definition given in
 * coordinates, generating its closed ring on demand, and its area, perimeter, envelope and label
 * point from the definition alone. The XDR coding of a definition lives in the storage codec. */
#include "shape/relate/tqs_parametric.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_verify.h"

namespace {

// Angles inside a definition are in radians; the public constructors take degrees and the getters
// give degrees back.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Below this |tan| an ellipse's axes count as aligned with the grid.
constexpr double kAlignedTangent = 2.220446049250313e-16;
// Start and end angles of a wedge closer than this are refused.
constexpr double kMinWedgeGap = 2.220446049250313e-16;
constexpr double kFullTurnDegrees = 360.0;
// Generated coordinates must fit an int64 before they are truncated.
constexpr double kInt64Bound = 9.2e18;

// XDR sizes of the items of a definition.
constexpr int kXdrNullDefinition = 76;
// A TQ_PARAMETRIC_NONE definition is coded as just these bytes, while the larger header size is
// the base for the three real kinds.
constexpr int kXdrKindAndFlags = 8;
constexpr int kXdrHeader = 24;
constexpr int kXdrOptional = 8;
constexpr int kXdrCircleTail = 12;
constexpr int kXdrEllipseTail = 28;
constexpr int kXdrWedgeTail = 36;

// Fewest points with which each kind still forms a ring.
constexpr int kMinRingPoints = 4;
// With 5 points a solid wedge has three points on its arc, the centre and the closing point. A
// wedge with an inner radius has two outer points, two inner points and the closing point.
constexpr int kMinWedgePoints = 5;

// Returns the definition only when the flag and the record are both there. A null result therefore
// covers a null shape, an ordinary shape and a flagged shape without its record, and callers that
// must tell these apart test the flag themselves.
const PARAMETRIC_SHAPE *S_Definition(const TqShape *shape) {
  if (shape == nullptr || (shape->flags & TQ_FLAG_PARAMETRIC) == 0) return nullptr;
  return shape->parametric;
}

// Relies on circle, ellipse and wedge having consecutive values. TQ_PARAMETRIC_NONE does not count
// as known, so callers that accept it handle it separately.
bool S_KnownKind(uint32_t kind) {
  return kind >= TQ_PARAMETRIC_CIRCLE && kind <= TQ_PARAMETRIC_WEDGE;
}

// Each kind keeps its count in its own member of the union, so the kind has to be looked at first.
// TQ_PARAMETRIC_NONE and unknown kinds count 0 points.
int32_t S_StoredPoints(const PARAMETRIC_SHAPE &p) {
  switch (p.kind) {
    case TQ_PARAMETRIC_CIRCLE:
      return p.u.circle.num_points;
    case TQ_PARAMETRIC_ELLIPSE:
      return p.u.ellipse.num_points;
    case TQ_PARAMETRIC_WEDGE:
      return p.u.wedge.num_points;
    default:
      return 0;
  }
}

// Arc swept counter-clockwise from start to end; equal angles are a full turn.
double S_Sweep(double start, double end) {
  // From 3pi/2 to pi/2 the arc crosses direction 0, so the result is pi/2 + 2pi - 3pi/2 = pi. One
  // added turn is enough because the constructors accept only angles from 0 up to but not
  // including 360 degrees.
  return end > start ? end - start : end + kTwoPi - start;
}

// Truncates towards zero; false when the value does not fit the integer grid.
bool S_Trunc(double v, int64_t *out) {
  // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
  // The bound lies just under 2^63, which keeps the cast defined.
  if (!(v > -kInt64Bound && v < kInt64Bound)) return false;
  *out = static_cast<int64_t>(v);
  return true;
}

// The outline's points in system units; ok turns false for a point off the grid (0 to the
// reference's largest system unit), which the outline may not hold either.
struct S_Ring {
  // Borrowed from the shape, which must already have room for every index passed to Put.
  TqSimpleIntPoint *points;
  double limit;
  bool ok = true;
  // Stores the point even when it is off the grid and only clears ok, which is never set again, so
  // the outline functions can run through and their caller tests ok once at the end. Fractions are
  // cut off, not rounded: 10.9 becomes 10.
  void Put(int index, double x, double y) {
    int64_t ix = 0, iy = 0;
    if (!S_Trunc(x, &ix) || !S_Trunc(y, &iy) || ix < 0 || iy < 0 ||
        static_cast<double>(ix) > limit || static_cast<double>(iy) > limit)
      ok = false;
    points[index] = TqSimpleIntPoint{ix, iy};
  }
};

// The largest coordinate the outline may reach. A shape without a coordinate reference, or one
// with TQ_PRECISION_0, gets the wide limit just as a 64-bit one does.
double S_GridLimit(const TqShape *shape) {
  const TqCoordRef *c = shape->coordref;
  const bool wide = c == nullptr || (c->precision_bits & (TQ_PRECISION_64 | TQ_PRECISION_0)) != 0;
  return wide ? TQ_SU_LIMIT_64 : TQ_SU_LIMIT_32;
}

// Writes n - 1 distinct positions and leaves slot n - 1 for the caller to close the ring. The
// angle falls from 2pi, so the ring runs clockwise: for n = 5 the offsets are (r, 0), (0, -r),
// (-r, 0) and (0, r).
void S_Circle(const PARAMETRIC_SHAPE &p, int n, S_Ring *ring) {
  const double r = static_cast<double>(p.u.circle.radius);
  const double cx = static_cast<double>(p.center_x), cy = static_cast<double>(p.center_y);
  const double step = kTwoPi / (n - 1);
  for (int k = 0; k <= n - 2; ++k) {
    const double angle = kTwoPi - k * step;
    ring->Put(k, cx + std::cos(angle) * r, cy + std::sin(angle) * r);
  }
}

// Steps evenly through the parameter t of the ellipse, not through the angle seen from the centre.
// (a cos t, b sin t) is turned into direction phi and distance rho, then placed at theta - phi,
// which applies the rotation and makes the ring clockwise like the circle's. For n = 5 and theta =
// 0 the offsets are (a, 0), (0, -b), (-a, 0) and (0, b).
void S_Ellipse(const PARAMETRIC_SHAPE &p, int n, S_Ring *ring) {
  const double a = static_cast<double>(p.u.ellipse.semi_major);
  const double b = static_cast<double>(p.u.ellipse.semi_minor);
  const double theta = p.u.ellipse.rotation;
  const double cx = static_cast<double>(p.center_x), cy = static_cast<double>(p.center_y);
  const double step = kTwoPi / (n - 1);
  // The cosine and sine of the step are taken once; ct and st then advance by the angle-sum
  // formulas instead of a trigonometric call for each point.
  const double cs = std::cos(step), ss = std::sin(step);
  double ct = 1.0, st = 0.0;
  for (int k = 0; k <= n - 2; ++k) {
    const double u = a * ct, v = b * st;
    const double phi = std::atan2(v, u);
    const double rho = std::sqrt(u * u + v * v);
    ring->Put(k, cx + std::cos(theta - phi) * rho, cy + std::sin(theta - phi) * rho);
    // Kept aside because the new sine below still needs the old cosine.
    const double next_c = ct * cs - st * ss;
    st = st * cs + ct * ss;
    ct = next_c;
  }
}

// Lays out the ring clockwise from the end angle: outer arc from end to start, then either the
// centre or the inner arc from start back to end. Slot n - 1 is left for the caller to close.
void S_Wedge(const PARAMETRIC_SHAPE &p, int n, S_Ring *ring) {
  const double start = p.u.wedge.start_angle, end = p.u.wedge.end_angle;
  const double sweep = S_Sweep(start, end);
  const double ro = static_cast<double>(p.u.wedge.outer_radius);
  const double ri = static_cast<double>(p.u.wedge.inner_radius);
  const double cx = static_cast<double>(p.center_x), cy = static_cast<double>(p.center_y);
  auto at = [&](int index, double angle, double radius) {
    ring->Put(index, cx + std::cos(angle) * radius, cy + std::sin(angle) * radius);
  };
  // A solid wedge. Slots 0 to n - 3 hold the arc, n - 2 the centre and n - 1 the closing point.
  if (p.u.wedge.inner_radius == 0) {
    const double step = sweep / (n - 2);
    for (int k = 0; k <= n - 3; ++k) at(k, end - k * step, ro);
    // The last arc slot is overwritten with the start angle itself, so the straight edge to the
    // centre leaves from the exact corner.
    at(n - 3, start, ro);
    ring->points[n - 2] = TqSimpleIntPoint{p.center_x, p.center_y};
    return;
  }
  // Both arcs have the same sweep, so their lengths are in proportion to their radii, and the n -
  // 1 free points are shared out that way. With n = 21, outer radius 300 and inner radius 100, the
  // inner arc gets 20 * 100 / 400 = 5 points and the outer one 15.
  int q = static_cast<int>(std::floor((n - 1) * ri / (ro + ri)));
  // A small inner radius would otherwise leave the inner arc without a point between its ends, or
  // without any points, and q - 1 is a divisor below.
  if (q <= 2) q = 3;
  // Keep at least two outer points so that every index stays inside the ring.
  if (q > n - 3) q = n - 3;
  // The outer arc fills slots 0 to m - 1 and the inner arc m to n - 2. For n = 21 and q = 5 these
  // are 0 to 14 and 15 to 19, with slot 20 closing.
  const int m = n - 1 - q;
  const double outer_step = sweep / m;
  for (int k = 0; k <= m - 1; ++k) at(k, end - k * outer_step, ro);
  at(m - 1, start, ro);
  const double inner_step = sweep / (q - 1);
  // Runs opposite to the outer arc so that the outline does not cross itself. The inner end corner
  // is written after the loop from the end angle itself, free of the rounding that summed steps
  // would bring.
  for (int k = 0; k <= q - 2; ++k) at(m + k, start + k * inner_step, ri);
  at(n - 2, end, ri);
}

// Which of the directions 0, pi/2, pi, 3pi/2 the arc from start to end passes.
void S_CheckExtremaContained(bool flags[4], double start, double end) {
  if (start == end) {
    // Equal angles are a full turn: every direction lies on the arc.
    flags[0] = flags[1] = flags[2] = flags[3] = true;
    return;
  }
  // An arc passes direction 0 only by wrapping round. One that starts exactly at 0 is not flagged,
  // but TqsParametricNvelop has its start corner at that extreme already.
  flags[0] = start > end;
  for (int k = 1; k < 4; ++k) {
    const double alpha = k * kPi / 2.0;
    // A wrapped arc covers what lies after start or before end. From 45 to 200 degrees the
    // directions 90 and 180 are flagged; from 300 to 60 none of these three is, only direction 0
    // above.
    flags[k] = start <= end ? (start <= alpha && alpha < end) : (start <= alpha || alpha < end);
  }
}

// Guards the per-part queries. A definition is one single part, so parts 0 and 1 both pass and the
// callers then ask about the whole shape.
int S_WrongKind(const TqShape *shape, int part) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr || !S_KnownKind(p->kind)) return TQ_ERR_INVALID_SHAPE;
  if (part > 1) return TQ_ERR_BAD_PART;
  return TQ_OK;
}

// Radius or axis in coordinates to system units, value * units + 0.5 truncated.
int S_ToSystemLength(const TqCoordRef &c, double value, int64_t *out) {
  // Only the scale is applied and no offset, since a length has no origin. With 1000 units per
  // coordinate unit, 1.23456 becomes 1235.06 and is stored as 1235.
  return S_Trunc(value * c.xy_units + 0.5, out) ? TQ_OK : TQ_ERR_OUT_OF_GRID;
}

// Definition values in coordinates for one kind; filled into the record after the centre.
using S_Fill = int (*)(const TqCoordRef &, PARAMETRIC_SHAPE *, const double *values);

// The fill functions read their values by position, so each must match the order of the values
// array in its public constructor.
int S_FillCircle(const TqCoordRef &c, PARAMETRIC_SHAPE *p, const double *v) {
  return S_ToSystemLength(c, v[0], &p->u.circle.radius);
}
// Expects semi-major axis, semi-minor axis and angle in degrees. If the first axis does not fit,
// the second is not converted and the first status is returned.
int S_FillEllipse(const TqCoordRef &c, PARAMETRIC_SHAPE *p, const double *v) {
  int status = S_ToSystemLength(c, v[0], &p->u.ellipse.semi_major);
  if (status == TQ_OK) status = S_ToSystemLength(c, v[1], &p->u.ellipse.semi_minor);
  p->u.ellipse.rotation = v[2] * kRadiansPerDegree;
  return status;
}
// Expects start angle, end angle, outer radius and inner radius, the angles in degrees.
int S_FillWedge(const TqCoordRef &c, PARAMETRIC_SHAPE *p, const double *v) {
  p->u.wedge.start_angle = v[0] * kRadiansPerDegree;
  p->u.wedge.end_angle = v[1] * kRadiansPerDegree;
  int status = S_ToSystemLength(c, v[2], &p->u.wedge.outer_radius);
  if (status == TQ_OK) status = S_ToSystemLength(c, v[3], &p->u.wedge.inner_radius);
  // Radii that differ in coordinates can meet once rounded: 1.0001 and 1.0 at 1000 units both
  // become 1000, which would leave a wedge without area. An inner radius that rounds to 0 is
  // accepted and makes a solid wedge.
  if (status == TQ_OK && p->u.wedge.outer_radius == p->u.wedge.inner_radius)
    return TQ_ERR_BAD_VALUE;
  return status;
}

// The default branch writes the wedge's count, so the kind must be one of the three real ones and
// must be set before this call.
void S_SetPointCount(PARAMETRIC_SHAPE *p, int n) {
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      p->u.circle.num_points = n;
      break;
    case TQ_PARAMETRIC_ELLIPSE:
      p->u.ellipse.num_points = n;
      break;
    default:
      p->u.wedge.num_points = n;
      break;
  }
}

// Length of the outline of a definition in system units, or more (an ellipse counts as the
// circle of its semi-major axis).
double S_OutlineUnits(const PARAMETRIC_SHAPE &p) {
  switch (p.kind) {
    case TQ_PARAMETRIC_CIRCLE: return 2.0 * kPi * static_cast<double>(p.u.circle.radius);
    case TQ_PARAMETRIC_ELLIPSE: return 2.0 * kPi * static_cast<double>(p.u.ellipse.semi_major);
    // Two arcs plus the two straight edges that join them. With inner radius 0 this becomes the
    // one arc and two radii.
    default: {
      const auto &w = p.u.wedge;
      double sweep = w.end_angle - w.start_angle;
      if (sweep < 0.0) sweep += 2.0 * kPi;
      const double outer = static_cast<double>(w.outer_radius);
      const double inner = static_cast<double>(w.inner_radius);
      return std::fabs(sweep) * (outer + inner) + 2.0 * std::fabs(outer - inner);
    }
  }
}

// Whether a ring of n points is more than the definition can hold (see TQS_PARAMETRIC_MAX_POINTS).
bool S_TooManyPoints(const PARAMETRIC_SHAPE &p, int n) {
  if (n > TQS_PARAMETRIC_MAX_POINTS) return true;
  // An outline of length L cut into n - 1 steps has steps shorter than one system unit once n
  // exceeds L + 1. A circle of radius 100 is about 628.3 units long, so 629 points pass and 630 do
  // not. Counts up to the minimum skip this test, and the negated comparison also refuses an
  // outline length that is NaN.
  return n > TQS_PARAMETRIC_MIN_POINTS && !(static_cast<double>(n) <= S_OutlineUnits(p) + 1.0);
}

// The common body of the three constructors, once their arguments passed their checks.
int S_Construct(uint32_t kind, int n, int has_z, int has_m, TqShape *shape, const TqPointZM *center,
                const double *values, S_Fill fill) {
  // This refusal and the two for too many points come before the shape is touched, so its old
  // content survives them. A failure after TqsShapeMakeEmpty below leaves the shape empty.
  if (TqShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (n > TQS_PARAMETRIC_MAX_POINTS) return TQS_ERR_TOO_MANY_POINTS;
  {
    // Refused before anything is allocated.
    PARAMETRIC_SHAPE sized{};
    // A trial run on a local record, just to learn the size of the outline. If the fill fails here
    // its status is not reported; the same fill runs again below on the real record and returns it
    // from there.
    sized.kind = kind;
    if (fill(*shape->coordref, &sized, values) == TQ_OK && S_TooManyPoints(sized, n))
      return TQS_ERR_TOO_MANY_POINTS;
  }
  TqsShapeMakeEmpty(shape);
  // The generator writes z and m wherever an array exists, so arrays left from earlier content
  // must go when the new definition does not carry them.
  S_ReleaseUnwanted(shape, has_z, has_m);
  int status = TqsShapeAllocate(shape, n, has_z ? 1 : 0, has_m ? 1 : 0);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return status;
  }
  // Zeroed, so fields that the fill does not set are 0. It must come from the malloc family
  // because TqsShapeMakeNonParametric releases it with std::free.
  auto *p = static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
  if (p == nullptr) {
    TqsShapeMakeEmpty(shape);
    return TQ_ERR_NO_MEMORY;
  }
  // The shape holds the record from here on. Pointer and flag must both be set before the points
  // are generated, since the generator finds its definition through S_Definition.
  shape->parametric = p;
  TqsShapeSetParametricShape(shape, 1);
  p->kind = kind;
  p->flags =
      static_cast<uint16_t>((has_z ? TQ_PARAMETRIC_HAS_Z : 0) | (has_m ? TQ_PARAMETRIC_HAS_M : 0));
  const TqCoordRef &c = *shape->coordref;
  // Values the switches leave out must not make the conversion fail.
  TqPointZM centre = *center;
  if (!has_z) centre.z = c.false_z;
  // A measure that is left out is given as NaN in coordinates, and as -1 in system units in the
  // record below.
  if (!has_m) centre.m = std::nan("");
  TqIntPointZM ic{};
  status = TqsPointsToSystem(shape->coordref, 1, &centre, &ic);
  if (status == TQ_OK) {
    p->center_x = ic.x;
    p->center_y = ic.y;
    p->center_z = has_z ? ic.z : 0;
    p->center_m = has_m ? ic.m : -1;
    status = fill(c, p, values);
  }
  if (status == TQ_OK) {
    // Has to precede the generation, which takes the size of the ring from the record.
    S_SetPointCount(p, n);
    status = TqsShapeGenerateParametricPts(shape);
  }
  // Run after the generation so that the shape ends up with the envelope of the true curve, which
  // can reach beyond the straight edges of the ring.
  if (status == TQ_OK) status = TqsParametricNvelop(shape);
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(shape);
    return status;
  }
  // Length and area also describe the true curve, not the generated ring, and are in system units
  // and squared system units.
  shape->length = TqsParametricShapeLength(shape);
  shape->area = TqsParametricShapeArea(shape);
  TqsShapeSetLengthFlag(shape, 1);
  TqsShapeSetAreaFlag(shape, 1);
  TqsShapeSetExtentFlag(shape, 1);
  return TQ_OK;
}

// 360 itself is refused, which keeps every stored angle below one full turn, as S_Sweep and
// S_CheckExtremaContained expect.
bool S_AngleOutOfRange(double degrees) {
  return degrees < 0.0 || degrees >= kFullTurnDegrees;
}

// Common checks of the getters: -2000 not this kind, -2004 no definition.
int S_GetDefinition(const TqShape *shape, uint32_t kind, const PARAMETRIC_SHAPE **out) {
  // Reads the shape without a null test, so the getters check that it is active first. The output
  // is set only on success.
  if ((shape->flags & TQ_FLAG_PARAMETRIC) == 0) return TQ_ERR_FAILURE;
  if (shape->parametric == nullptr) return TQ_ERR_INVALID_SHAPE;
  if (shape->parametric->kind != kind) return TQ_ERR_FAILURE;
  *out = shape->parametric;
  return TQ_OK;
}

// Converts the stored centre back to coordinates. Without the M flag the measure is passed as -1,
// whatever the record holds.
int S_Centre(const TqShape *shape, const PARAMETRIC_SHAPE &p, TqPointZM *center) {
  TqIntPointZM ic{p.center_x, p.center_y, p.center_z,
                  (p.flags & TQ_PARAMETRIC_HAS_M) ? p.center_m : -1};
  return TqsPointsToPlane(shape->coordref, 1, 0, &ic, center);
}

// Undoes the scaling of S_ToSystemLength but not its rounding: 1.23456 stored as 1235 at 1000
// units comes back as 1.235.
double S_Length(const TqShape *shape, int64_t v) {
  return static_cast<double>(v) / shape->coordref->xy_units;
}

}  // namespace

// The pointers are cleared as well as freed, because a null z or m is how the generator knows that
// there is nothing to fill.
void S_ReleaseUnwanted(TqShape *shape, int has_z, int has_m) {
  if (!has_z && shape->z != nullptr) {
    std::free(shape->z);
    shape->z = nullptr;
  }
  if (!has_m && shape->m != nullptr) {
    std::free(shape->m);
    shape->m = nullptr;
  }
}

/* ---- Definition queries ---- */

int TqsParametricShapeXDRBufferSize(const PARAMETRIC_SHAPE *definition) {
  // Without a definition the answer is the largest size any definition can have, that of a wedge
  // with Z and M: 24 + 8 + 8 + 36 = 76.
  if (definition == nullptr) return kXdrNullDefinition;
  if (definition->kind == TQ_PARAMETRIC_NONE) return kXdrKindAndFlags;
  // A circle with Z but no M takes 24 + 8 + 12 = 44 bytes. An unknown kind gives -1, so callers
  // must test the result before using it as a size.
  int size = kXdrHeader;
  if (definition->flags & TQ_PARAMETRIC_HAS_Z) size += kXdrOptional;
  if (definition->flags & TQ_PARAMETRIC_HAS_M) size += kXdrOptional;
  switch (definition->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      return size + kXdrCircleTail;
    case TQ_PARAMETRIC_ELLIPSE:
      return size + kXdrEllipseTail;
    case TQ_PARAMETRIC_WEDGE:
      return size + kXdrWedgeTail;
    default:
      return -1;
  }
}

// An ordinary shape and a TQ_PARAMETRIC_NONE definition both answer 0 with success; only a kind
// beyond the wedge is an error. The ring count may be left out by passing null.
int TqsShapeGetNumParametricParts(const TqShape *shape, int32_t *parts, int32_t *rings) {
  if (parts == nullptr) return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p != nullptr && p->kind > TQ_PARAMETRIC_WEDGE) return TQ_ERR_INVALID_SHAPE;
  const int32_t n = (p != nullptr && S_KnownKind(p->kind)) ? 1 : 0;
  *parts = n;
  if (rings != nullptr) *rings = n;
  return TQ_OK;
}

// Parts 0 and 1 mean the same single part, which has one ring when the kind is a real one.
int TqsShapeGetNumParametricSubParts(const TqShape *shape, int part, int32_t *rings) {
  if (rings == nullptr) return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p != nullptr && p->kind > TQ_PARAMETRIC_WEDGE) return TQ_ERR_INVALID_SHAPE;
  if (part > 1) return TQ_ERR_BAD_PART;
  *rings = (p != nullptr && S_KnownKind(p->kind)) ? 1 : 0;
  return TQ_OK;
}

// The count comes from the definition, so it is right even while no points have been generated.
int TqsShapeGetNumParametricPts(const TqShape *shape, int part, int ring, int32_t *count) {
  if (count == nullptr) return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (part > 1 || ring > 1) return TQ_ERR_BAD_PART;
  if (p != nullptr && p->kind > TQ_PARAMETRIC_WEDGE) return TQ_ERR_INVALID_SHAPE;
  *count = p != nullptr ? S_StoredPoints(*p) : 0;
  return TQ_OK;
}

/* ---- Generation ---- */

int TqsShapeGenerateParametricPts(TqShape *shape) {
  // Does nothing, with success, for an ordinary shape or when the points are already there, so
  // callers may call it freely before they read points.
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr || TqsShapeArePointsGenerated(shape)) return TQ_OK;
  if (p->kind == TQ_PARAMETRIC_NONE) {
    // There is nothing to build, but the flag is still set so that later calls return at once.
    TqsShapeSetPointsGenerated(shape, 1);
    return TQ_OK;
  }
  if (p->kind > TQ_PARAMETRIC_WEDGE) return TQ_ERR_INVALID_SHAPE;
  const int n = S_StoredPoints(*p);
  const int fewest = p->kind == TQ_PARAMETRIC_WEDGE ? kMinWedgePoints : kMinRingPoints;
  if (n < fewest) return TQ_ERR_INVALID_SHAPE;
  // The limits are tested again here, before any allocation, because a definition need not have
  // come through S_Construct; it can also be decoded from storage.
  if (S_TooManyPoints(*p, n)) return TQS_ERR_TOO_MANY_POINTS;
  const bool has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) != 0;
  const bool has_m = (p->flags & TQ_PARAMETRIC_HAS_M) != 0;
  S_ReleaseUnwanted(shape, has_z, has_m);
  int status = TqsShapeAllocate(shape, n, has_z ? 1 : 0, has_m ? 1 : 0);
  if (status != TQ_OK) return status;
  S_Ring ring{shape->points, S_GridLimit(shape)};
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      S_Circle(*p, n, &ring);
      break;
    case TQ_PARAMETRIC_ELLIPSE:
      S_Ellipse(*p, n, &ring);
      break;
    default:
      S_Wedge(*p, n, &ring);
      break;
  }
  // The slots may hold points off the grid, so the count goes back to 0 and the generated flag
  // stays clear.
  if (!ring.ok) {
    shape->num_points = 0;
    return TQ_ERR_OUT_OF_GRID;
  }
  // A copy rather than a computed point, so the first and last points are equal to the unit, which
  // closes the ring.
  shape->points[n - 1] = shape->points[0];
  shape->num_points = n;
  shape->entity = TQ_ENTITY_AREA;
  // The outline is flat: every point takes the z and m of the centre.
  for (int i = 0; i < n; ++i) {
    if (shape->z != nullptr) shape->z[i] = p->center_z;
    if (shape->m != nullptr) shape->m[i] = p->center_m;
  }
  status = TqsShapeVerify(shape);
  // Both statuses mean that the rounded outline is not a valid area, which is reported as a fault
  // of the definition. Other statuses go back unchanged.
  if (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) return TQ_ERR_INVALID_SHAPE;
  if (status != TQ_OK) return status;
  // Set only after the verification passed, so a failed run is tried again by the next call
  // instead of being taken as done.
  TqsShapeSetPointsGenerated(shape, 1);
  return TQ_OK;
}

// Clearing the flag is what lets TqsShapeGenerateParametricPts build the ring again, since it
// returns at once while the flag is set.
int TqsShapeRemoveParametricPts(TqShape *shape) {
  if (S_Definition(shape) != nullptr && TqsShapeArePointsGenerated(shape)) {
    TqsShapeFree(shape);
    TqsShapeSetPointsGenerated(shape, 0);
  }
  return TQ_OK;
}

// Turns the shape into an ordinary area made of its generated ring. The points must exist before
// the definition is dropped, as they cannot be made without it; if the generation fails, the shape
// keeps its definition and stays parametric.
int TqsShapeMakeNonParametric(TqShape *shape) {
  if (shape == nullptr || (shape->flags & TQ_FLAG_PARAMETRIC) == 0) return TQ_OK;
  int status = TqsShapeGenerateParametricPts(shape);
  if (status == TQ_OK) {
    TqsShapeSetParametricShape(shape, 0);
    std::free(shape->parametric);
    shape->parametric = nullptr;
  }
  // Measures taken from the curve do not fit the ring: a circle of radius 100 has area 31416, its
  // ring of 5 points only 20000. The flags are cleared even when the generation failed.
  TqsShapeSetCalcFlags(shape, 0);
  return status;
}

/* ---- Measures and envelope from the definition ---- */

double TqsParametricShapeArea(const TqShape *shape) {
  // Answers in squared system units and does not need the generated points. A shape without a
  // definition gives 0.
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr) return 0.0;
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE: {
      const double r = static_cast<double>(p->u.circle.radius);
      return kPi * r * r;
    }
    case TQ_PARAMETRIC_ELLIPSE:
      return kPi * static_cast<double>(p->u.ellipse.semi_major) *
             static_cast<double>(p->u.ellipse.semi_minor);
    case TQ_PARAMETRIC_WEDGE: {
      const double sweep = S_Sweep(p->u.wedge.start_angle, p->u.wedge.end_angle);
      const double ro = static_cast<double>(p->u.wedge.outer_radius);
      const double ri = static_cast<double>(p->u.wedge.inner_radius);
      if (p->u.wedge.inner_radius == 0) return sweep / kTwoPi * (kPi * ro * ro);
      // The swept share of the ring between the two circles. A quarter turn with radii 200 and 100
      // gives pi * (40000 - 10000) / 4, about 23562.
      return sweep / kTwoPi * (kPi * ro * ro - kPi * ri * ri);
    }
    default:
      return 0.0;
  }
}

double TqsParametricShapeLength(const TqShape *shape) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr) return 0.0;
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      return kTwoPi * static_cast<double>(p->u.circle.radius);
    case TQ_PARAMETRIC_ELLIPSE: {
      // Ramanujan's second approximation of the perimeter of an ellipse.
      const double a = static_cast<double>(p->u.ellipse.semi_major);
      const double b = static_cast<double>(p->u.ellipse.semi_minor);
      // For equal axes h is 0 and the formula below reduces to 2 pi a, the exact circle.
      const double h = ((a - b) / (a + b)) * ((a - b) / (a + b));
      return kPi * (a + b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
    }
    case TQ_PARAMETRIC_WEDGE: {
      const double sweep = S_Sweep(p->u.wedge.start_angle, p->u.wedge.end_angle);
      const double ro = static_cast<double>(p->u.wedge.outer_radius);
      const double ri = static_cast<double>(p->u.wedge.inner_radius);
      if (p->u.wedge.inner_radius == 0) return 2.0 * ro + sweep * ro;
      // Two straight edges and two arcs. A quarter turn with radii 200 and 100 gives 200 + 314.2 +
      // 157.1 = 671.2.
      return 2.0 * (ro - ri) + sweep * ro + sweep * ri;
    }
    default:
      return 0.0;
  }
}

// The outline lies at one height, so its length in space equals the flat one. Without Z the answer
// is 0, not the flat length.
double TqsParametricShapeLength3D(const TqShape *shape) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr || (p->flags & TQ_PARAMETRIC_HAS_Z) == 0) return 0.0;
  return TqsParametricShapeLength(shape);
}

// Works from the definition alone, so it may run before any points exist. Besides the envelope it
// sets the z and m ranges, each a single value taken from the centre.
int TqsParametricNvelop(TqShape *shape) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr) return TQ_ERR_FAILURE;
  if (!S_KnownKind(p->kind)) return TQ_ERR_INVALID_SHAPE;
  const double cx = static_cast<double>(p->center_x), cy = static_cast<double>(p->center_y);
  double minx = 0, miny = 0, maxx = 0, maxy = 0;
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE: {
      const double r = static_cast<double>(p->u.circle.radius);
      minx = cx - r, maxx = cx + r, miny = cy - r, maxy = cy + r;
      break;
    }
    case TQ_PARAMETRIC_ELLIPSE: {
      const double a = static_cast<double>(p->u.ellipse.semi_major);
      const double b = static_cast<double>(p->u.ellipse.semi_minor);
      const double theta = p->u.ellipse.rotation;
      double w = a, h = b;
      const double t = std::tan(theta);
      // For an axis-aligned ellipse the half-width is a and the half-height b. Skipping the branch
      // also avoids the division by t below when t is 0.
      if (std::fabs(t) > kAlignedTangent) {
        // phi1 and phi2 are the ellipse parameters where x and y are extreme, found where their
        // derivatives vanish. The arctangent may pick the opposite extreme, hence the absolute
        // values. With a = 200, b = 100 and 45 degrees, w and h both come to about 158.1.
        const double phi1 = std::atan(b * t / a);
        const double phi2 = std::atan(b / (t * a));
        w = std::fabs(a * std::cos(theta) * std::cos(phi1) + b * std::sin(theta) * std::sin(phi1));
        h = std::fabs(b * std::cos(theta) * std::sin(phi2) + a * std::sin(theta) * std::cos(phi2));
      }
      minx = cx - w, maxx = cx + w, miny = cy - h, maxy = cy + h;
      break;
    }
    default: {
      const double start = p->u.wedge.start_angle, end = p->u.wedge.end_angle;
      const double ro = static_cast<double>(p->u.wedge.outer_radius);
      const double ri = static_cast<double>(p->u.wedge.inner_radius);
      // Starts with the two outer corners and the centre, which is a corner of a solid wedge. With
      // an inner radius the wedge does not reach the centre, so the inner corners replace it
      // below.
      double xs[4] = {cx + std::cos(start) * ro, cx + std::cos(end) * ro, cx, cx};
      double ys[4] = {cy + std::sin(start) * ro, cy + std::sin(end) * ro, cy, cy};
      if (p->u.wedge.inner_radius != 0) {
        xs[2] = cx + std::cos(start) * ri, ys[2] = cy + std::sin(start) * ri;
        xs[3] = cx + std::cos(end) * ri, ys[3] = cy + std::sin(end) * ri;
      }
      minx = maxx = xs[0];
      miny = maxy = ys[0];
      for (int k = 1; k < 4; ++k) {
        minx = std::fmin(minx, xs[k]), maxx = std::fmax(maxx, xs[k]);
        miny = std::fmin(miny, ys[k]), maxy = std::fmax(maxy, ys[k]);
      }
      bool on_arc[4];
      // Between its corners a wedge reaches farthest where the outer arc passes an axis direction;
      // the inner arc passes the same directions nearer to the centre. From 45 to 135 degrees with
      // radius 100 and centre (1000, 1000), the corners give y up to 1070.7 and the flagged
      // direction pi/2 raises it to 1100.
      S_CheckExtremaContained(on_arc, start, end);
      if (on_arc[0]) maxx = std::fmax(maxx, cx + ro);
      if (on_arc[1]) maxy = std::fmax(maxy, cy + ro);
      if (on_arc[2]) minx = std::fmin(minx, cx - ro);
      if (on_arc[3]) miny = std::fmin(miny, cy - ro);
      break;
    }
  }
  // Collected in a local first, so a value that does not fit leaves the shape's envelope and
  // ranges as they were.
  TqIntEnvelope env{};
  if (!S_Trunc(minx, &env.minx) || !S_Trunc(miny, &env.miny) || !S_Trunc(maxx, &env.maxx) ||
      !S_Trunc(maxy, &env.maxy))
    return TQ_ERR_OUT_OF_GRID;
  shape->envelope = env;
  const bool has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) != 0;
  const bool has_m = (p->flags & TQ_PARAMETRIC_HAS_M) != 0;
  shape->zmin = shape->zmax = has_z ? p->center_z : 0;
  shape->mmin = shape->mmax = has_m ? p->center_m : -1;
  return TQ_OK;
}

// Needs neither the generated points nor an envelope. Circles and ellipses use their centre.
int TqsShapeGenerateParametricLabelPoint(const TqShape *shape, TqSimplePoint *point) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr) return TQ_ERR_FAILURE;
  if (!S_KnownKind(p->kind)) return TQ_ERR_INVALID_SHAPE;
  if (point == nullptr) return TQ_ERR_NULL_POINTER;
  TqSimpleIntPoint label{p->center_x, p->center_y};
  if (p->kind == TQ_PARAMETRIC_WEDGE) {
    // Half the sweep is added to the start instead of averaging the angles, which would fail
    // across direction 0: from 270 to 90 degrees this gives 360, the middle of the arc, where the
    // average of 180 points away from it.
    const double angle =
        p->u.wedge.start_angle + S_Sweep(p->u.wedge.start_angle, p->u.wedge.end_angle) / 2.0;
    // Midway between the radii, so the point falls inside the wedge; the centre would be a corner
    // of it or lie outside. For a solid wedge this is half the outer radius.
    const double radius = (static_cast<double>(p->u.wedge.outer_radius) +
                           static_cast<double>(p->u.wedge.inner_radius)) /
                          2.0;
    if (!S_Trunc(static_cast<double>(p->center_x) + std::cos(angle) * radius, &label.x) ||
        !S_Trunc(static_cast<double>(p->center_y) + std::sin(angle) * radius, &label.y))
      return TQ_ERR_OUT_OF_GRID;
  }
  return TqsSimplePointsToPlane(shape->coordref, 1, 0, &label, nullptr, nullptr, point, nullptr,
                                nullptr);
}

/* ---- Whole-shape answers for parts of a parametric shape ---- */

int TqsShapeGetParametricZRange(TqShape *shape, int part, double *min, double *max) {
  int status = S_WrongKind(shape, part);
  return status != TQ_OK ? status : TqShapeGetZRange(shape, 0, min, max);
}

int TqsShapeGetParametricMRange(TqShape *shape, int part, double *min, double *max) {
  int status = S_WrongKind(shape, part);
  return status != TQ_OK ? status : TqShapeGetMRange(shape, 0, min, max);
}

int TqsShapeGetParametricLength(TqShape *shape, int part, int three_d, double *length) {
  int status = S_WrongKind(shape, part);
  if (status != TQ_OK) return status;
  return three_d ? TqShapeGet3DLength(shape, 0, length) : TqShapeGetLength(shape, 0, length);
}

int TqsShapeGetParametricArea(TqShape *shape, int part, double *area) {
  int status = S_WrongKind(shape, part);
  return status != TQ_OK ? status : TqShapeGetArea(shape, 0, area);
}

int TqsShapeGetParametricExtent(TqShape *shape, int part, TqEnvelope *envelope) {
  int status = S_WrongKind(shape, part);
  return status != TQ_OK ? status : TqShapeGetExtent(shape, 0, envelope);
}

/* ---- Printing ---- */

void TqsShapePrintParameters(const TqShape *shape, const char *prefix, FILE *stream) {
  const PARAMETRIC_SHAPE *p = S_Definition(shape);
  if (p == nullptr || stream == nullptr) return;
  if (prefix == nullptr) prefix = "";
  static const char *const kNames[] = {"None\n", "Circle\n", "Ellipse\n", "Wedge\n"};
  // The table is indexed by kind, so its order must follow the kind constants. Each name brings
  // its own line end.
  std::fprintf(stream, "%sShape Type:     %s", prefix,
               p->kind <= TQ_PARAMETRIC_WEDGE ? kNames[p->kind] : "Unknown\n");
  std::fprintf(stream, "%sFlags:          %x\n", prefix, p->flags);
  const bool has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) != 0;
  const bool has_m = (p->flags & TQ_PARAMETRIC_HAS_M) != 0;
  if (has_z) std::fprintf(stream, "%s            Has Z\n", prefix);
  if (has_m) std::fprintf(stream, "%s            Has M\n", prefix);
  // For TQ_PARAMETRIC_NONE and unknown kinds the output ends after the flags, because the union
  // holds nothing that could be read.
  if (!S_KnownKind(p->kind)) return;
  TqPointZM c{};
  S_Centre(shape, *p, &c);
  std::fprintf(stream, "%sCenter Point:   %15.5f,%15.5f", prefix, c.x, c.y);
  if (has_z) std::fprintf(stream, ",%15.5f", c.z);
  if (has_m) std::fprintf(stream, ",%15.5f", c.m);
  std::fprintf(stream, "\n");
  switch (p->kind) {
    case TQ_PARAMETRIC_CIRCLE:
      std::fprintf(stream, "%sRadius:         %15.5f\n", prefix,
                   S_Length(shape, p->u.circle.radius));
      break;
    case TQ_PARAMETRIC_ELLIPSE:
      std::fprintf(stream, "%sSemi-Major Axis: %15.5f\n", prefix,
                   S_Length(shape, p->u.ellipse.semi_major));
      std::fprintf(stream, "%sSemi-Minor Axis: %15.5f\n", prefix,
                   S_Length(shape, p->u.ellipse.semi_minor));
      // Angles are printed as stored, in radians, while TqShapeGetEllipse and TqShapeGetWedge
      // return degrees.
      std::fprintf(stream, "%sAngle:           %15.5f\n", prefix, p->u.ellipse.rotation);
      break;
    default:
      std::fprintf(stream, "%sStart Angle:     %15.5f\n", prefix, p->u.wedge.start_angle);
      std::fprintf(stream, "%sEnd Angle:       %15.5f\n", prefix, p->u.wedge.end_angle);
      std::fprintf(stream, "%sOuter Radius:    %15.5f\n", prefix,
                   S_Length(shape, p->u.wedge.outer_radius));
      std::fprintf(stream, "%sInner Radius:    %15.5f\n", prefix,
                   S_Length(shape, p->u.wedge.inner_radius));
      break;
  }
  std::fprintf(stream, "%sNum of Points:  %d\n", prefix, S_StoredPoints(*p));
}

/* ---- Public constructors ---- */

int TqShapeGenerateCircleZM(int num_points, int has_z, int has_m, TqShape *shape, double radius,
                            const TqPointZM *center) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (center == nullptr) return TQ_ERR_NULL_POINTER;
  // Arguments are checked before S_Construct is entered, so a refused call leaves the shape
  // unchanged.
  if (num_points < TQS_PARAMETRIC_MIN_POINTS || radius <= 0.0) return TQ_ERR_BAD_VALUE;
  const double values[] = {radius};
  return S_Construct(TQ_PARAMETRIC_CIRCLE, num_points, has_z, has_m, shape, center, values,
                     S_FillCircle);
}

int TqShapeGenerateEllipseZM(int num_points, int has_z, int has_m, TqShape *shape,
                             double semi_major, double semi_minor, double angle,
                             const TqPointZM *center) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (center == nullptr) return TQ_ERR_NULL_POINTER;
  // The semi-major axis must not be the shorter one, because S_OutlineUnits takes it as the upper
  // bound of the outline.
  if (num_points < TQS_PARAMETRIC_MIN_POINTS || S_AngleOutOfRange(angle) || semi_major <= 0.0 ||
      semi_minor <= 0.0 || semi_major < semi_minor)
    return TQ_ERR_BAD_VALUE;
  const double values[] = {semi_major, semi_minor, angle};
  return S_Construct(TQ_PARAMETRIC_ELLIPSE, num_points, has_z, has_m, shape, center, values,
                     S_FillEllipse);
}

int TqShapeGenerateWedgeZM(int num_points, int has_z, int has_m, TqShape *shape, double start_angle,
                           double end_angle, double outer_radius, double inner_radius,
                           const TqPointZM *center) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (center == nullptr) return TQ_ERR_NULL_POINTER;
  // The start may be larger than the end: 350 to 10 degrees is a wedge of 20 degrees. Equal angles
  // are refused, so a full ring cannot be made this way.
  if (num_points < TQS_PARAMETRIC_MIN_POINTS || S_AngleOutOfRange(start_angle) ||
      S_AngleOutOfRange(end_angle) || std::fabs(start_angle - end_angle) < kMinWedgeGap ||
      outer_radius <= 0.0 || inner_radius < 0.0 || outer_radius <= inner_radius)
    return TQ_ERR_BAD_VALUE;
  // The order in which S_FillWedge reads them.
  const double values[] = {start_angle, end_angle, outer_radius, inner_radius};
  return S_Construct(TQ_PARAMETRIC_WEDGE, num_points, has_z, has_m, shape, center, values,
                     S_FillWedge);
}

int TqShapeGenerateCircle(int num_points, TqShape *shape, double center_x, double center_y,
                          double radius) {
  // The z and m given here are placeholders, since with both switches 0 S_Construct replaces them
  // before converting the centre.
  const TqPointZM c{center_x, center_y, 0.0, std::nan("")};
  return TqShapeGenerateCircleZM(num_points, 0, 0, shape, radius, &c);
}

int TqShapeGenerateEllipse(int num_points, TqShape *shape, double center_x, double center_y,
                           double semi_major, double semi_minor, double angle) {
  const TqPointZM c{center_x, center_y, 0.0, std::nan("")};
  return TqShapeGenerateEllipseZM(num_points, 0, 0, shape, semi_major, semi_minor, angle, &c);
}

int TqShapeGenerateWedge(int num_points, TqShape *shape, double center_x, double center_y,
                         double start_angle, double end_angle, double outer_radius,
                         double inner_radius) {
  const TqPointZM c{center_x, center_y, 0.0, std::nan("")};
  return TqShapeGenerateWedgeZM(num_points, 0, 0, shape, start_angle, end_angle, outer_radius,
                                inner_radius, &c);
}

/* ---- Public getters ---- */

int TqShapeGetCircle(const TqShape *shape, TqPointZM *center, double *radius, int32_t *num_points,
                     int32_t *has_z, int32_t *has_m) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (!center || !radius || !num_points || !has_z || !has_m) return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = nullptr;
  // The definition is all that is read, so the points need not have been generated. The radius,
  // count and switches are written only after the centre was converted.
  int status = S_GetDefinition(shape, TQ_PARAMETRIC_CIRCLE, &p);
  if (status == TQ_OK) status = S_Centre(shape, *p, center);
  if (status != TQ_OK) return status;
  *radius = S_Length(shape, p->u.circle.radius);
  *num_points = p->u.circle.num_points;
  *has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) ? 1 : 0;
  *has_m = (p->flags & TQ_PARAMETRIC_HAS_M) ? 1 : 0;
  return TQ_OK;
}

int TqShapeGetEllipse(const TqShape *shape, TqPointZM *center, double *semi_major,
                      double *semi_minor, double *angle, int32_t *num_points, int32_t *has_z,
                      int32_t *has_m) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (!center || !semi_major || !semi_minor || !angle || !num_points || !has_z || !has_m)
    return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = nullptr;
  // An angle given in degrees comes back through radians, so it can differ from the original in
  // its last digits.
  int status = S_GetDefinition(shape, TQ_PARAMETRIC_ELLIPSE, &p);
  if (status == TQ_OK) status = S_Centre(shape, *p, center);
  if (status != TQ_OK) return status;
  *semi_major = S_Length(shape, p->u.ellipse.semi_major);
  *semi_minor = S_Length(shape, p->u.ellipse.semi_minor);
  *angle = p->u.ellipse.rotation / kRadiansPerDegree;
  *num_points = p->u.ellipse.num_points;
  *has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) ? 1 : 0;
  *has_m = (p->flags & TQ_PARAMETRIC_HAS_M) ? 1 : 0;
  return TQ_OK;
}

int TqShapeGetWedge(const TqShape *shape, TqPointZM *center, double *start_angle, double *end_angle,
                    double *outer_radius, double *inner_radius, int32_t *num_points, int32_t *has_z,
                    int32_t *has_m) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (!center || !start_angle || !end_angle || !outer_radius || !inner_radius || !num_points ||
      !has_z || !has_m)
    return TQ_ERR_NULL_POINTER;
  const PARAMETRIC_SHAPE *p = nullptr;
  // An inner radius of 0 in the result marks a solid wedge, also when a tiny inner radius was
  // rounded down to 0 at construction.
  int status = S_GetDefinition(shape, TQ_PARAMETRIC_WEDGE, &p);
  if (status == TQ_OK) status = S_Centre(shape, *p, center);
  if (status != TQ_OK) return status;
  *start_angle = p->u.wedge.start_angle / kRadiansPerDegree;
  *end_angle = p->u.wedge.end_angle / kRadiansPerDegree;
  *outer_radius = S_Length(shape, p->u.wedge.outer_radius);
  *inner_radius = S_Length(shape, p->u.wedge.inner_radius);
  *num_points = p->u.wedge.num_points;
  *has_z = (p->flags & TQ_PARAMETRIC_HAS_Z) ? 1 : 0;
  *has_m = (p->flags & TQ_PARAMETRIC_HAS_M) ? 1 : 0;
  return TQ_OK;
}

/* Geographic extents: tests, area and measure on the ellipsoid, and the overlap of two extents
 * across the antimeridian with its relation codes. Extents are plain values of the caller's;
 * nothing here allocates or reports. */
#include "coord/core/math/qo_extent.h"

#include <cmath>
#include <utility>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
// Radius of the sphere on which the overlap tells extents with an area from degenerate ones.
constexpr double kKindSphereRadius = 1000000.0;
// An overlap has at most two longitude pieces.
constexpr int kMaxPieces = 2;

bool is_void(const qo_gcs_extent *x) {
  return x == nullptr || std::isnan(x->left);
}

double pm_radians(const qo_gcs_extent &x) {
  return x.primem * QO_DEG_TO_RAD;
}

// Bounds in radians relative to Greenwich, longitudes in [-pi, pi].
struct Bounds {
  double w, s, e, n;
};

Bounds bounds_of(const qo_gcs_extent &x) {
  const double pm = pm_radians(x);
  return {qo_delta(x.left * x.unit + pm), x.south * x.unit, qo_delta(x.right * x.unit + pm),
          x.north * x.unit};
}

// The longitude test of the point tests: across the antimeridian the extent holds the two ends.
bool longitude_in(const Bounds &b, double p) {
  return b.w > b.e ? (p >= b.w || p <= b.e) : (b.w <= p && p <= b.e);
}

bool between(double lo, double v, double hi) {
  return lo <= v && v <= hi;
}

// Longitude span of the area, a full turn added when right lies west of left.
double span(const qo_gcs_extent &x) {
  double dl = x.right * x.unit - x.left * x.unit;
  if (dl < 0.0) dl += kTwoPi;
  return dl;
}

// ---- Overlap ----

enum class Kind { kArea, kPoint, kParallel, kMeridian, kOther };
enum class Test { kStrict, kInclusive };

struct Interval {
  double lo, hi;
};

// Longitude intervals of one extent: one, or two shifted by a turn when it crosses the
// antimeridian.
int intervals_of(const Bounds &b, Interval out[2]) {
  if (b.w <= b.e) {
    out[0] = {b.w, b.e};
    return 1;
  }
  out[0] = {b.w - kTwoPi, b.e};
  out[1] = {b.w, b.e + kTwoPi};
  return 2;
}

bool meet(const Interval &a, const Interval &b, Test t) {
  return t == Test::kStrict ? (a.lo < b.hi && b.lo < a.hi) : (a.lo <= b.hi && b.lo <= a.hi);
}

Kind kind_of(const qo_gcs_extent &x, const Bounds &b) {
  if (qo_gcs_extent_area(&x, kKindSphereRadius, 0.0) != 0.0) return Kind::kArea;
  const bool flat = b.n == b.s;
  const bool thin = b.w == b.e;
  if (flat && thin) return Kind::kPoint;
  if (flat) return Kind::kParallel;
  if (thin) return Kind::kMeridian;
  return Kind::kOther;
}

// Bounds for the containment: a longitude range wider than a full turn is the whole circle.
Bounds containment_bounds_of(const qo_gcs_extent &x) {
  const double pm = pm_radians(x);
  const double w = x.left * x.unit + pm;
  const double e = x.right * x.unit + pm;
  Bounds b{0.0, x.south * x.unit, 0.0, x.north * x.unit};
  if (e - w < -kTwoPi || e - w > kTwoPi) {
    b.w = -kPi;
    b.e = kPi;
  } else {
    b.w = qo_delta(w);
    b.e = qo_delta(e);
  }
  return b;
}

struct Piece {
  double start, end;
};

// Adds one overlap piece: a duplicate is dropped, a piece continuing a collected one (also across
// the antimeridian) extends it, anything else is appended while there is room.
void collect(Piece pieces[kMaxPieces], int &count, double lo, double hi) {
  bool matched = false;
  for (int k = 0; k < count; ++k) {
    Piece &p = pieces[k];
    if (qo_eq(lo, p.start) && qo_eq(hi, p.end)) {
      matched = true;
    } else if (qo_eq(lo, p.end) || (qo_eq(lo, -kPi) && qo_eq(p.end, kPi))) {
      p.end = hi;
      matched = true;
    } else if (qo_eq(hi, p.start) || (qo_eq(hi, kPi) && qo_eq(p.start, -kPi))) {
      p.start = lo;
      matched = true;
    }
  }
  if (!matched && count < kMaxPieces) pieces[count++] = {lo, hi};
}

int32_t overlap(const qo_gcs_extent *a, const qo_gcs_extent *b, qo_gcs_extent *out,
                bool containment) {
  qo_gcs_extent scratch[kMaxPieces];
  if (out == nullptr) out = scratch;
  for (int k = 0; k < kMaxPieces; ++k) qo_gcs_extent_clear(&out[k]);
  if (is_void(a) || is_void(b)) return QO_EXTENT_NULL_OR_EMPTY;

  const Bounds ba = containment ? containment_bounds_of(*a) : bounds_of(*a);
  const Bounds bb = containment ? containment_bounds_of(*b) : bounds_of(*b);

  Test lat_test = Test::kInclusive;
  Test lon_test = Test::kInclusive;
  bool other = false;
  if (containment) {
    const Kind ka = kind_of(*a, ba);
    const Kind kb = kind_of(*b, bb);
    switch (ka) {
      case Kind::kArea:
        // A degenerate reference never holds an area.
        if (kb != Kind::kArea) return QO_EXTENT_DISJOINT;
        lat_test = lon_test = Test::kStrict;
        break;
      case Kind::kPoint:
        break;
      case Kind::kParallel:
        if (kb == Kind::kMeridian || kb == Kind::kPoint) return QO_EXTENT_DISJOINT;
        lon_test = Test::kStrict;
        break;
      case Kind::kMeridian:
        if (kb == Kind::kParallel || kb == Kind::kPoint) return QO_EXTENT_DISJOINT;
        lat_test = Test::kStrict;
        break;
      case Kind::kOther:
        lat_test = Test::kStrict;
        other = true;
        break;
    }
  }
  if (lat_test == Test::kStrict) {
    if (ba.s >= bb.n || bb.s >= ba.n) return QO_EXTENT_DISJOINT;
  } else if (ba.s > bb.n || bb.s > ba.n) {
    return QO_EXTENT_DISJOINT;
  }
  // A degenerate extent of no recognised shape meets the reference when its southern edge lies in
  // the reference's latitudes; its pieces are then found with the inclusive test.
  if (other && !between(bb.s, ba.s, bb.n)) return QO_EXTENT_DISJOINT;

  const double lo = between(bb.s, ba.s, bb.n) ? ba.s : bb.s;
  const double hi = between(bb.s, ba.n, bb.n) ? ba.n : bb.n;

  Interval ia[2], ib[2];
  const int na = intervals_of(ba, ia);
  const int nb = intervals_of(bb, ib);
  Piece pieces[kMaxPieces];
  int count = 0;
  for (int i = 0; i < na; ++i) {
    for (int j = 0; j < nb; ++j) {
      if (!meet(ia[i], ib[j], lon_test)) continue;
      const double start = between(ib[j].lo, ia[i].lo, ib[j].hi) ? ia[i].lo : ib[j].lo;
      const double end = between(ib[j].lo, ia[i].hi, ib[j].hi) ? ia[i].hi : ib[j].hi;
      collect(pieces, count, qo_delta(start), qo_delta(end));
    }
  }
  // No pair of longitude intervals meets: the extents are apart.
  if (count == 0) return QO_EXTENT_DISJOINT;

  double covered = 0.0;
  for (int k = 0; k < count; ++k) covered += pieces[k].end - pieces[k].start;
  const bool full_longitudes = qo_eq(covered, ba.e - ba.w);

  const double pm = pm_radians(*a);
  for (int k = 0; k < count; ++k) {
    out[k] = {qo_delta(pieces[k].start - pm) / a->unit,
              qo_delta(lo) / a->unit,
              qo_delta(pieces[k].end - pm) / a->unit,
              qo_delta(hi) / a->unit,
              a->primem,
              a->unit};
  }

  if (between(bb.s, ba.s, bb.n) && between(bb.s, ba.n, bb.n) && full_longitudes) {
    return QO_EXTENT_WITHIN;
  }
  return count == 2 ? QO_EXTENT_TWO_PIECES : QO_EXTENT_ONE_PIECE;
}

}  // namespace

int32_t qo_gcs_extent_is_empty(const qo_gcs_extent *x) {
  return is_void(x);
}

void qo_gcs_extent_clear(qo_gcs_extent *x) {
  if (x == nullptr) return;
  const double nan = qo_double_nan();
  *x = {nan, nan, nan, nan, nan, nan};
}

int32_t qo_gcs_extent_eq(const qo_gcs_extent *a, const qo_gcs_extent *b) {
  if (a == nullptr || b == nullptr) return 0;
  if (is_void(a) || is_void(b)) return is_void(a) && is_void(b);
  return qo_eq(a->left, b->left) && qo_eq(a->south, b->south) && qo_eq(a->right, b->right) &&
         qo_eq(a->north, b->north) && qo_eq(a->primem, b->primem) && qo_eq(a->unit, b->unit);
}

int32_t qo_gcs_extent_is_world(const qo_gcs_extent *x) {
  if (is_void(x)) return 0;
  const Bounds b = bounds_of(*x);
  if (!qo_eq(b.s, -kHalfPi) || !qo_eq(b.n, kHalfPi)) return 0;
  if (qo_eq(b.e - b.w, kTwoPi)) return 1;
  // An end a rounding step beyond the antimeridian (the world in grads: 200 grads is pi plus one
  // unit in the last place) would wrap to the other side; the unwrapped ends still tell.
  const double pm = pm_radians(*x);
  return qo_eq(x->left * x->unit + pm, -kPi) && qo_eq(x->right * x->unit + pm, kPi);
}

int32_t qo_gcs_extent_inside(const qo_gcs_extent *x, double lon, double lat, double unit,
                             double pm) {
  if (is_void(x)) return 0;
  const double p = qo_delta(lon * unit + pm * QO_DEG_TO_RAD);
  const double phi = lat * unit;
  Bounds b = bounds_of(*x);
  if (b.s > b.n) std::swap(b.s, b.n);
  return longitude_in(b, p) && between(b.s, phi, b.n);
}

int32_t qo_gcs_extent_relation(const qo_gcs_extent *x, double lon, double lat, double unit,
                               double pm) {
  if (is_void(x)) return QO_EXTENT_POINT_OUTSIDE;
  const double p = qo_delta(lon * unit + pm * QO_DEG_TO_RAD);
  const double phi = lat * unit;
  const Bounds b = bounds_of(*x);
  // Written so that a NaN latitude or bound answers outside.
  if (!between(b.s, phi, b.n) || !longitude_in(b, p)) return QO_EXTENT_POINT_OUTSIDE;
  const bool on_west = qo_eq(p, b.w);
  const bool on_south = qo_eq(phi, b.s);
  const bool on_east = qo_eq(p, b.e);
  const bool on_north = qo_eq(phi, b.n);
  if (!on_west && !on_south && !on_east && !on_north) return QO_EXTENT_POINT_INSIDE;
  if ((on_west || on_east) && (on_north || on_south)) return QO_EXTENT_POINT_ON_CORNER;
  return QO_EXTENT_POINT_ON_EDGE;
}

double qo_gcs_extent_area(const qo_gcs_extent *x, double a, double e2) {
  if (is_void(x)) return 0.0;
  return qo_lune_surface_area(a, e2, x->south * x->unit, x->north * x->unit, span(*x));
}

double qo_gcs_extent_area_wgs1984(const qo_gcs_extent *x) {
  return qo_gcs_extent_area(x, QO_EXTENT_WGS84_A, QO_EXTENT_WGS84_E2);
}

double qo_gcs_extent_measure(const qo_gcs_extent *x, double a, double e2) {
  if (is_void(x)) return 0.0;
  const double area = qo_gcs_extent_area(x, a, e2);
  if (area != 0.0) return area;
  const double w = qo_delta(x->left * x->unit);
  const double e = qo_delta(x->right * x->unit);
  const double s = x->south * x->unit;
  const double n = x->north * x->unit;
  if (n == s && w == e) return 0.0;
  // A parallel segment measures its arc, N(phi) cos(phi) dlambda.
  if (n == s) return qo_n(a, e2, n) * std::cos(n) * span(*x);
  // A meridian segment measures its meridian arc, negative when north lies south of south.
  if (w == e) return qo_q(a, e2, n) - qo_q(a, e2, s);
  return area;
}

double qo_gcs_extent_measure_wgs1984(const qo_gcs_extent *x) {
  return qo_gcs_extent_measure(x, QO_EXTENT_WGS84_A, QO_EXTENT_WGS84_E2);
}

int32_t qo_gcs_extent_containment(const qo_gcs_extent *a, const qo_gcs_extent *b,
                                  qo_gcs_extent *out) {
  return overlap(a, b, out, true);
}

int32_t qo_gcs_extent_intersect(const qo_gcs_extent *a, const qo_gcs_extent *b,
                                qo_gcs_extent *out) {
  return overlap(a, b, out, false);
}

/* Vector and planar geometry of the coordinate engine, shared by projections, horizon builders,
 * line types and the great-circle routines. Pure functions on caller-owned doubles; nothing here
 * allocates or reports. */
#include "coord/core/math/qo_vecgeom.h"

#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

// Squared lengths and plane coefficients within this of zero count as zero (2^-48).
constexpr double kVecgeomEps = QO_EPS;

}  // namespace

double qo_vector3d_magnitude(const double *v) {
  if (v == nullptr) return 0.0;
  // Nesting the two-argument hypotenuse keeps the squares from overflowing, which a plain sum of
  // three squares would not; (3, 4, 12) gives 5 from the inner call and 13 from the outer.
  return qo_zabs(qo_zabs(v[0], v[1]), v[2]);
}

double qo_vector3d_dot_product(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0.0;
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void qo_vector3d_cross_product(const double *a, const double *b, double *out) {
  if (a == nullptr || b == nullptr || out == nullptr) return;
  // Computed into locals first so that out may alias a or b.
  const double x = a[1] * b[2] - b[1] * a[2];
  const double y = a[2] * b[0] - b[2] * a[0];
  const double z = a[0] * b[1] - b[0] * a[1];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

double qo_vector2d_dot_product(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0.0;
  return a[0] * b[0] + a[1] * b[1];
}

// Positive when b is counter-clockwise of a, so (1, 0) and (0, 1) give 1 and swapping them gives
// -1.
double qo_vector2d_cross_product(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0.0;
  return a[0] * b[1] - b[0] * a[1];
}

void qo_coord_set(double *p, double x, double y) {
  if (p == nullptr) return;
  p[0] = x;
  p[1] = y;
}

void qo_coord_copy(const double *src, double *dst) {
  if (src == nullptr || dst == nullptr) return;
  dst[0] = src[0];
  dst[1] = src[1];
}

double qo_coords_distance_squared(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0.0;
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

void qo_coords_interpolate(const double *a, const double *b, double *out, double t) {
  if (a == nullptr || b == nullptr || out == nullptr) return;
  // Both results go through locals so that out may be a or b itself. t is not clamped: between 0
  // and 10, t 2 extrapolates to 20.
  const double x = a[0] * (1.0 - t) + b[0] * t;
  const double y = (1.0 - t) * a[1] + b[1] * t;
  out[0] = x;
  out[1] = y;
}

double qo_scalars_interpolate(double a, double b, double t) {
  // Measuring from the nearer end avoids losing a small end value. With a 1e16, b 1 and t 1, b - a
  // rounds to -1e16, so the first form would give 0, while the second subtracts a zero term and
  // gives 1.
  if (t <= 0.5) return a + (b - a) * t;
  return b - (b - a) * (1.0 - t);
}

double qo_get_closest_coordinate(const double *p0, const double *p1, const double *q,
                                 int unbounded) {
  if (p0 == nullptr || p1 == nullptr || q == nullptr) return 0.5;
  const double dx = p1[0] - p0[0];
  const double dy = p1[1] - p0[1];
  const double len2 = dx * dx + dy * dy;
  // Guards the division below; both ends coincide, so the parameter chosen makes no difference to
  // the point.
  if (len2 == 0.0) return 0.5;
  // Projects q - p0 on the direction of the line, in units of its length: p0 (0, 0), p1 (4, 0) and
  // q (1, 3) give 4 / 16 = 0.25.
  double t = (dx * (q[0] - p0[0]) + dy * (q[1] - p0[1])) / len2;
  if (unbounded == 0) {
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
  }
  return t;
}

void qo_xyminmax_from_coordarray(const double *points, int n, double *min, double *max) {
  if (min == nullptr || max == nullptr) return;
  // n counts pairs, not doubles. An empty input gives the same box as a single point at the
  // origin, so a caller that must tell them apart checks n itself.
  if (points == nullptr || n <= 0) {
    min[0] = min[1] = max[0] = max[1] = 0.0;
    return;
  }
  // The first pair seeds all four bounds, so a NaN in it stays: no later comparison against it is
  // true.
  min[0] = max[0] = points[0];
  min[1] = max[1] = points[1];
  for (int i = 1; i < n; ++i) {
    const double x = points[2 * i];
    const double y = points[2 * i + 1];
    // Strict comparisons: a NaN never replaces a bound.
    if (x < min[0]) min[0] = x;
    if (x > max[0]) max[0] = x;
    if (y < min[1]) min[1] = y;
    if (y > max[1]) max[1] = y;
  }
}

void qo_is_ccw(int32_t *orient, int32_t *where, double x0, double y0, double x1, double y1,
               double x2, double y2) {
  int32_t o = 0;
  int32_t w = QO_CCW_NOT_COLLINEAR;
  const double dx1 = x1 - x0;
  const double dy1 = y1 - y0;
  const double dx2 = x2 - x0;
  const double dy2 = y2 - y0;
  const double c1 = dx1 * dy2;
  const double c2 = dx2 * dy1;
  // The products are compared without a tolerance, so a point that is only nearly collinear still
  // gets a side.
  if (c1 > c2) {
    o = 1;
  } else if (c1 < c2) {
    o = -1;
  } else if (dx1 * dx2 < 0.0 || dy1 * dy2 < 0.0) {
    // A negative product means p2 lies on the other side of p0 from p1: with p0 0, p1 4 and p2 -1
    // on the x axis it is -4.
    w = QO_CCW_BEHIND_START;
  } else {
    const double len1 = dx1 * dx1 + dy1 * dy1;
    const double len2 = dx2 * dx2 + dy2 * dy2;
    // This test comes before the degenerate one, so p0 equal to p1 with p2 elsewhere reports
    // beyond the end. Degenerate is left for p2 practically at p0, a squared length near 2^-48
    // being a distance near 2^-24.
    if (len1 < len2) {
      w = QO_CCW_BEYOND_END;
    } else if (qo_zero_eps(len1, kVecgeomEps) || qo_zero_eps(len2, kVecgeomEps)) {
      w = QO_CCW_DEGENERATE;
    } else {
      w = QO_CCW_ON_SEGMENT;
    }
  }
  if (orient != nullptr) *orient = o;
  if (where != nullptr) *where = w;
}

namespace {

// P lies on the segment a-b, its ends included. qo_is_ccw reports P at a as degenerate (code 6)
// because the second squared length is zero; a end point of a segment is on it all the same.
bool S_on_segment(double ax, double ay, double bx, double by, double px, double py) {
  int32_t o = 0;
  int32_t w = 0;
  qo_is_ccw(&o, &w, ax, ay, bx, by, px, py);
  return o == 0 && (w == QO_CCW_ON_SEGMENT || w == QO_CCW_DEGENERATE);
}

}  // namespace

int qo_is_point_in_triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                            double px, double py) {
  int32_t o = 0;
  int32_t w = 0;
  qo_is_ccw(&o, &w, x0, y0, x1, y1, x2, y2);
  if (o != 0) {
    // Signed area of P with one edge; multiplying by o makes either winding work, and a zero area
    // passes, which keeps edges and corners inside. For (0, 0), (4, 0), (0, 4), P (1, 1) gives 2,
    // 4 and 2, while P (5, 1) gives -4 for the second edge and is rejected.
    const double a1 = ((x0 - px) * (y1 - py) - (y0 - py) * (x1 - px)) / 2.0;
    if (o * a1 < 0.0) return 0;
    const double a2 = ((x1 - px) * (y2 - py) - (y1 - py) * (x2 - px)) / 2.0;
    if (o * a2 < 0.0) return 0;
    const double a3 = ((y0 - py) * (x2 - px) - (x0 - px) * (y2 - py)) / 2.0;
    return o * a3 >= 0.0 ? 1 : 0;
  }
  // The triangle is a segment (or a point): test P against its two outermost points.
  switch (w) {
    case QO_CCW_ON_SEGMENT:
      return S_on_segment(x0, y0, x1, y1, px, py) ? 1 : 0;
    // The third corner lies past the second, or the first two coincide, so corners 0 and 2 span
    // the whole segment.
    case QO_CCW_BEYOND_END:
      return S_on_segment(x0, y0, x2, y2, px, py) ? 1 : 0;
    case QO_CCW_BEHIND_START:
      return S_on_segment(x1, y1, x2, y2, px, py) ? 1 : 0;
    case QO_CCW_DEGENERATE: {
      int32_t po = 0;
      int32_t pw = 0;
      qo_is_ccw(&po, &pw, x0, y0, x1, y1, px, py);
      return po == 0 && pw == QO_CCW_DEGENERATE ? 1 : 0;
    }
    default:
      return 0;
  }
}

void qo_plane_equation_coefficients(const double *p1, const double *p2, const double *p3,
                                    double *coef, int normalise, int orient) {
  if (p1 == nullptr || p2 == nullptr || p3 == nullptr || coef == nullptr) return;
  const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double v[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
  double n[3];
  qo_vector3d_cross_product(u, v, n);
  double a = n[0];
  double b = n[1];
  double c = n[2];
  // D is fixed by making p1 satisfy the equation: (0, 0, 2), (1, 0, 2), (0, 1, 2) give the normal
  // (0, 0, 1) and D -2.
  double d = -(p1[0] * a + p1[1] * b + p1[2] * c);

  // The orientation factor is chosen from the values before normalising; dividing by the
  // positive magnitude does not change a sign.
  double t = 1.0;
  // With orient 0 the signs follow the order of the points. Otherwise D decides, then C, then B;
  // if B is zero as well, A keeps its sign for a positive orient.
  if (orient != 0) {
    if (!qo_zero_eps(d, kVecgeomEps)) {
      t = d < 0.0 ? 1.0 : -1.0;
    } else if (!qo_zero_eps(c, kVecgeomEps)) {
      t = c < 0.0 ? -1.0 : 1.0;
    } else {
      t = b < 0.0 ? -1.0 : 1.0;
    }
    if (orient < 0) t = -t;
  }
  if (normalise != 0) {
    // The three points must not be collinear here, since their normal would be zero and the
    // divisions would give NaN.
    const double mag = qo_vector3d_magnitude(n);
    a /= mag;
    b /= mag;
    c /= mag;
    d /= mag;
  }
  if (orient != 0) {
    a *= t;
    b *= t;
    c *= t;
    d *= t;
  }
  coef[0] = a;
  coef[1] = b;
  coef[2] = c;
  coef[3] = d;
}

void qo_line_circle_intersection(const double *p1, const double *p2, const double *c, double *out1,
                                 double *out2, double r) {
  if (p1 == nullptr || p2 == nullptr || c == nullptr || out1 == nullptr || out2 == nullptr) return;
  const double dx = p2[0] - p1[0];
  const double dy = p2[1] - p1[1];
  const double len2 = dx * dx + dy * dy;
  const double det = (p1[0] - c[0]) * (p2[1] - c[1]) - (p2[0] - c[0]) * (p1[1] - c[1]);
  // det / sqrt(len2) is the signed distance of the line from the centre, so the sign of disc
  // compares r with it without dividing. For (-5, 3), (5, 3) and r 5 about the origin, det is -30
  // and disc 2500 - 900 = 1600, giving (4, 3) and (-4, 3).
  const double disc = r * r * len2 - det * det;
  const double cx = c[0];
  const double cy = c[1];
  if (disc > 0.0) {
    const double s = std::sqrt(disc);
    // sigma and ady make out1 the cut with the larger y whichever way the line runs; on a
    // horizontal line out1 is the one further along p1 to p2.
    const double sigma = dy < 0.0 ? -1.0 : 1.0;
    const double ady = std::fabs(dy);
    out1[0] = (det * dy + sigma * dx * s) / len2 + cx;
    out1[1] = (-det * dx + ady * s) / len2 + cy;
    out2[0] = (det * dy - sigma * dx * s) / len2 + cx;
    out2[1] = (-det * dx - ady * s) / len2 + cy;
  } else if (qo_zero_eps(disc, kVecgeomEps)) {
    // The tangent point is the foot of the perpendicular from the centre. p1 and p2 must differ,
    // because len2 divides here.
    out1[0] = cx + det * dy / len2;
    out1[1] = -det * dx / len2 + cy;
    out2[0] = 0.0;
    out2[1] = 0.0;
  } else {
    out1[0] = out1[1] = 0.0;
    out2[0] = out2[1] = 0.0;
  }
}

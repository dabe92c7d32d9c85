/* The horizons of the equal-area world maps that turn their authalic sphere about a central
 * parallel: the oblique map's outline is the equatorial one rescaled on an ellipsoid, its cut is
 * half a great circle opposite the centre, and the point-poles maps (Eckert-Greifendorff, the
 * ellipsoidal Hammer and quartic authalic maps) share one set of members. */
#include "coord/horizons/qo_hzn_oblique_world.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/math/qo_polyarea.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg = kPi / 180;
// Projected outlines move inward 3 m on an earth of this semi-major axis, proportionally on
// others.
constexpr double kInsetPerAxis = 3.0 / 6378137.0;
// The equatorial ring's edges stay this far inside the antimeridian.
constexpr double kEdgeOffset = 2e-13;
constexpr int32_t kRingPoints = 1465;
constexpr int32_t kHalfRing = 732;  // the north pole; the west half is points 0 to 732
constexpr int32_t kEquator = 366;   // the west end of the equator
// The band about a cut: half-width on the authalic sphere, sampled every 0.25 degree.
constexpr double kBandHalfWidth = 6e-6;
constexpr double kBandStep = 0.25 * kDeg;
// A band point next to a pole is kept within this much longitude of its side of the cut.
constexpr double kBandMaxWidth = kPi / 4;

bool at_pole(double phi) {
  return qo_eq(std::fabs(phi), kHalfPi);
}

// Moves points first to last of the pairs in c inward (to the right of travel) by d, each
// between its previous point as it was before it moved (start for the first) and its next point.
// Every segment between two moved points moves parallel to itself.
void mitred_offset(double *c, int32_t first, int32_t last, double px, double py, double d) {
  for (int32_t i = first; i <= last; ++i) {
    const double cx = c[2 * i], cy = c[2 * i + 1];
    const double a1 = std::atan2(cy - py, cx - px);
    const double a2 = std::atan2(c[2 * i + 3] - cy, c[2 * i + 2] - cx);
    const double turn = qo_delta(a2 - a1);
    const double dir = qo_delta(a1 + turn / 2 - kHalfPi);
    const double inner = turn < 0 ? turn + kPi : kPi - turn;
    const double m = d / std::sin(inner / 2);
    c[2 * i] = cx + qo_cos(dir) * m;
    c[2 * i + 1] = cy + qo_sin(dir) * m;
    px = cx;
    py = cy;
  }
}

// Runs the projection's forward or inverse over the points of h's first part with the central
// meridian and, when `flat` is set, Latitude_Of_Origin set to 0; both are put back.
void convert(const QO_PRJ_VECTOR &projection, bool forward, bool flat, const double *sphere,
             double *parm, QO_HORIZON *h, int32_t n) {
  const double lam0 = parm[qo_slot::Central_Meridian];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  parm[qo_slot::Central_Meridian] = 0.0;
  if (flat) parm[qo_slot::Latitude_Of_Origin] = 0.0;
  // A point the projection cannot map comes back NaN; the count is not examined.
  (forward ? projection.forward : projection.inverse)(
      sphere, parm, n, reinterpret_cast<double(*)[2]>(h->coords), nullptr, nullptr);
  parm[qo_slot::Central_Meridian] = lam0;
  parm[qo_slot::Latitude_Of_Origin] = phi0;
}

void shift_longitudes(QO_HORIZON *h, double by) {
  for (int32_t i = 0; i < h->num_points; ++i) h->coords[2 * i] += by;
}

// The ring of the equatorial aspect: the point-poles outline in authalic latitudes, its west
// half projected and moved inward (the poles and the west end of the equator stay), the east
// half its mirror image. Null in an oblique aspect.
QO_HORIZON *equatorial_ring(const QO_PRJ_VECTOR &projection, const double *sphere, double *parm) {
  if (qo_hzn_oblique(parm[qo_slot::Latitude_Of_Origin])) return nullptr;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  double *c = h->coords;
  const double e2 = sphere[1];
  const double west = -(kPi - kEdgeOffset);
  int32_t n = 0;
  auto put = [&](double lon, double beta_deg) {
    c[2 * n] = lon;
    c[2 * n + 1] = qo_beta_to_phi(e2, beta_deg * kDeg);
    ++n;
  };
  c[0] = 0.0;
  c[1] = -kHalfPi;
  n = 1;
  for (int i = 1; i <= 10; ++i) put(west, i * 0.1 - 90);
  for (int k = 1; k <= 712; ++k) put(west, k * 0.25 - 89);
  for (int d = 1; d <= 9; ++d) put(west, d * 0.1 + 89);
  c[2 * n] = 0.0;
  c[2 * n + 1] = kHalfPi;
  convert(projection, true, false, sphere, parm, h, kHalfRing + 1);
  const double d = kInsetPerAxis * sphere[0];
  mitred_offset(c, 1, kEquator - 1, c[0], c[1], d);
  mitred_offset(c, kEquator + 1, kHalfRing - 1, c[2 * kEquator], c[2 * kEquator + 1], d);
  for (int32_t j = kHalfRing + 1; j < kRingPoints; ++j) {
    c[2 * j] = -c[2 * (kRingPoints - 1 - j)];
    c[2 * j + 1] = c[2 * (kRingPoints - 1 - j) + 1];
  }
  return h;
}

}  // namespace

bool qo_hzn_oblique(double phi0) {
  return !(phi0 == 0.0 || std::fabs(phi0) <= QO_EPS);
}

double qo_hzn_oblique_scale(double a, double e2, double phi0) {
  if (at_pole(phi0)) return qo_auth_r(a, e2) / a;
  return std::cos(phi0) / qo_w(e2, phi0) / qo_cos(qo_phi_to_beta(e2, phi0));
}

QO_HORIZON *qo_hzn_oblique_rescale(QO_HORIZON *h, const double *sphere, double phi0) {
  if (h == nullptr || h->coords == nullptr || qo_hzn_is_sphere(sphere) || !qo_hzn_oblique(phi0))
    return h;
  const double k = qo_hzn_oblique_scale(sphere[0], sphere[1], phi0);
  for (int32_t i = 0; i < h->num_points; ++i) {
    h->coords[2 * i] *= k;
    h->coords[2 * i + 1] /= k;
  }
  return h;
}

int32_t qo_hzn_oblique_extent(const qo_struct_t *projcs, double (*pts)[2], int n, double *min,
                              double *max) {
  if (min == nullptr || max == nullptr || n < 1 || n > QO_HZN_MAX_FIXED_POINTS) return 0;
  static constexpr QoHznAngleParm kFlat[] = {
      {qo_slot::Central_Meridian, "Central_Meridian", 0.0},
      {qo_slot::Latitude_Of_Origin, "Latitude_Of_Origin", 0.0}};
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  const bool known = projcs != nullptr && qo_hzn_system_values(projcs, sphere, parm);
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_extent_clone(projcs, kFlat, 2, &f);
  if (copy == nullptr) return 0;
  for (int i = 0; i < n; ++i) {
    pts[i][0] /= f;
    pts[i][1] /= f;
  }
  qo_geog_to_proj(copy, n, pts);
  const double phi0 = known ? parm[qo_slot::Latitude_Of_Origin] : 0.0;
  if (known && !qo_hzn_is_sphere(sphere) && qo_hzn_oblique(phi0)) {
    // The false origin is read in metres and taken into the system's linear unit.
    const double k = qo_hzn_oblique_scale(sphere[0], sphere[1], phi0);
    const double unit = qo_linunit_factor(qo_projcs_unit(copy));
    double fe = parm[qo_slot::False_Easting], fn = parm[qo_slot::False_Northing];
    if (unit != 1.0 && unit > 0) {
      fe /= unit;
      fn /= unit;
    }
    for (int i = 0; i < n; ++i) {
      pts[i][0] = fe + (pts[i][0] - fe) * k;
      pts[i][1] = fn + (pts[i][1] - fn) / k;
    }
  }
  qo_xyminmax_from_coordarray(&pts[0][0], n, min, max);
  qo_projcs_del(copy);
  return 1;
}

int32_t qo_hzn_oblique_box_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double pts[8][2] = {{-kPi, 0.0}, {-kPi, kHalfPi}, {0.0, kHalfPi},   {kPi, kHalfPi},
                      {kPi, -0.0}, {kPi, -kHalfPi}, {-0.0, -kHalfPi}, {-kPi, -kHalfPi}};
  return qo_hzn_oblique_extent(projcs, pts, 8, min, max);
}

QO_HORIZON *qo_hzn_oblique_cut_band(const QoHznCutBand &band, const double *sphere,
                                    const double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (!std::isfinite(phi0) || !std::isfinite(c)) return nullptr;
  const double beta0 = qo_phi_to_beta(e2, phi0);
  // e is the pole on the cut; beta1 the authalic latitude of the cut's end on the central
  // meridian (the map's bottom for a northern centre, its top for a southern one).
  const double e = beta0 < 0 ? kHalfPi : -kHalfPi;
  const double s = beta0 < 0 ? -1.0 : 1.0;
  const double beta1 = e + beta0;
  const double f = qo_beta_to_phi(e2, beta1);
  QO_HORIZON *h = qo_horizon_allocate(3);
  if (h == nullptr) return nullptr;
  int32_t replicate = QO_HORIZON_REPLICATE_BOTH;
  if (qo_eq(c, -kPi)) {
    replicate = QO_HORIZON_REPLICATE_EAST;
  } else if (qo_eq(c, kPi)) {
    replicate = QO_HORIZON_REPLICATE_WEST;
  }
  // Steps along the central meridian (o) and along the far meridian through the pole (t); the
  // bounds only matter for a latitude of origin beyond a pole.
  auto steps = [](double arc) {
    const double q = std::ceil(std::fabs(arc) / kBandStep);
    return q < 1 ? 1 : q > 720 ? 720 : static_cast<int32_t>(q);
  };
  const int32_t o = steps(e - beta1);
  const int32_t t = steps(e + beta1);
  const int32_t u = o + t;
  const int32_t count = 2 * u + 7;
  h[0].kind = QO_HORIZON_POLY;
  h[0].inclusive = 0;
  h[0].replicate = replicate;
  h[0].coords = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * count, 0, 0));
  if (h[0].coords == nullptr) {
    qo_horizon_del(h);
    return nullptr;
  }
  h[0].num_points = count;
  double *q = h[0].coords;
  // The half-width in longitude of the band at authalic latitude beta; next to the pole the
  // width is held back so the ring keeps to its side of the cut.
  auto g = [](double beta) {
    const double cb = std::cos(beta);
    return cb > kBandHalfWidth / kBandMaxWidth ? kBandHalfWidth / cb : kBandMaxWidth;
  };
  auto phi = [e2](double beta) { return qo_beta_to_phi(e2, beta); };
  const double pole_beta = e + s * band.pole_offset;
  int32_t n = 0;
  auto put = [&](double x, double y) {
    q[2 * n] = x;
    q[2 * n + 1] = y;
    ++n;
  };
  // From the cut's far end down the far meridian to the pole, then up the central meridian.
  put(c - s * (kPi - g(beta1)), -f);
  for (int32_t j = 1; j < t; ++j) {
    double beta = -beta1 - s * j * kBandStep;
    if (s * (beta - pole_beta) < 0) beta = pole_beta;  // never past the pole point
    put(c - s * (kPi - g(beta)), phi(beta));
  }
  put(c - s * kHalfPi, phi(pole_beta));
  for (int32_t k = 1; k < o; ++k) {
    const double beta = e + s * k * kBandStep;
    put(c - s * g(beta), phi(beta));
  }
  put(c - s * g(beta1), f);
  // The other side of the cut, mirrored about the central meridian.
  for (int32_t m = 0; m <= u; ++m) put(2 * c - q[2 * (u - m)], q[2 * (u - m) + 1]);
  // Closed through the corners along the pole on the cut.
  put(c + s * kPi, -f);
  put(c + s * kPi, -s * kHalfPi);
  put(c - s * kPi, -s * kHalfPi);
  put(c - s * kPi, -f);
  put(q[0], q[1]);
  // The caps about the cut's end on the central meridian and about its other end.
  const double radii[2] = {band.near_cap, band.far_cap};
  for (int32_t part = 1; part <= 2; ++part) {
    QO_HORIZON *circle = qo_horizon_gcs_circle_setup(a, 0, c, beta1, radii[part - 1], 0.25);
    if (circle == nullptr) continue;
    QO_HORIZON &p = h[part];
    p.kind = circle->kind;
    p.replicate = circle->replicate;
    p.inclusive = 0;
    if (circle->coords != nullptr && circle->num_points > 0) {
      p.coords =
          static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * circle->num_points, 0, 0));
      if (p.coords == nullptr) {
        qo_horizon_del(circle);
        qo_horizon_del(h);
        return nullptr;
      }
      p.num_points = circle->num_points;
      for (int32_t i = 0; i < p.num_points; ++i) {
        p.coords[2 * i] = circle->coords[2 * i];
        p.coords[2 * i + 1] = phi(circle->coords[2 * i + 1]);
      }
    }
    qo_horizon_del(circle);
  }
  return h;
}

QO_HORIZON *qo_hzn_oblique_world_pcs(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (!qo_hzn_oblique(phi0)) return equatorial_ring(projection, sphere, parm);
  QO_HORIZON *h = qo_horizon_pcs_world_point_poles_setup(0.25, kEdgeOffset);
  if (h == nullptr) return nullptr;
  const int32_t n = h->num_points;
  if (h->coords == nullptr || n < 3) return h;
  convert(projection, true, true, sphere, parm, h, n);
  qo_hzn_oblique_rescale(h, sphere, phi0);
  // The whole closed ring moves inward, the poles too.
  double *c = h->coords;
  mitred_offset(c, 0, n - 2, c[2 * (n - 2)], c[2 * (n - 2) + 1], kInsetPerAxis * sphere[0]);
  c[2 * (n - 1)] = c[0];
  c[2 * (n - 1) + 1] = c[1];
  return h;
}

QO_HORIZON *qo_hzn_oblique_world_gcs(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  if (!qo_hzn_oblique(phi0)) {
    QO_HORIZON *h = equatorial_ring(projection, sphere, parm);
    if (h == nullptr) return nullptr;
    convert(projection, false, false, sphere, parm, h, h->num_points);
    constexpr double kNearAntimeridian = kPi - 1e-7;
    h->replicate = std::fabs(c) < kNearAntimeridian ? QO_HORIZON_REPLICATE_BOTH
                   : c > 0                          ? QO_HORIZON_REPLICATE_WEST
                                                    : QO_HORIZON_REPLICATE_EAST;
    shift_longitudes(h, c);
    return h;
  }
  QO_HORIZON *p = qo_hzn_oblique_world_pcs(projection, sphere, parm);
  if (p == nullptr) return nullptr;
  const int32_t n = p->num_points;
  if (p->coords == nullptr || n < 3) {
    qo_horizon_del(p);
    return nullptr;
  }
  const int32_t replicate = std::fabs(c) < kPi ? QO_HORIZON_REPLICATE_BOTH
                            : c > 0            ? QO_HORIZON_REPLICATE_WEST
                                               : QO_HORIZON_REPLICATE_EAST;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 0, replicate, n + 3);
  if (h == nullptr) {
    qo_horizon_del(p);
    return nullptr;
  }
  const int32_t m = (n - 1) / 2;  // the top of the map
  convert(projection, false, false, sphere, parm, p, n);
  const double *src = p->coords;
  double *q = h->coords;
  auto copy = [&](int32_t to, int32_t from, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      q[2 * (to + i)] = src[2 * (from + i)];
      q[2 * (to + i) + 1] = src[2 * (from + i) + 1];
    }
  };
  // The inverse-projected outline runs along both sides of the cut; the ring closes it along the
  // pole on the cut.
  double pole = -kHalfPi;
  if (phi0 > 0) {
    copy(0, m, n - m);
    q[0] = kPi;
    q[2 * (n - m - 1)] = 0.0;
    copy(n - m, 1, m);
  } else {
    copy(0, 0, n);
    q[0] = -kPi;
    q[2 * m] = 0.0;
    pole = kHalfPi;
  }
  const double side = phi0 > 0 ? -kPi : kPi;
  q[2 * (n - 1)] = side;
  q[2 * (n - 1) + 1] = q[1];
  q[2 * n] = side;
  q[2 * n + 1] = pole;
  q[2 * (n + 1)] = -side;
  q[2 * (n + 1) + 1] = pole;
  q[2 * (n + 2)] = q[0];
  q[2 * (n + 2) + 1] = q[1];
  qo_reverse_coord_array_2d(n + 3, q);
  shift_longitudes(h, c);
  qo_horizon_del(p);
  return h;
}

int32_t qo_hzn_oblique_info(qo_pcsinfo *info, const double *parm, double angunit_factor,
                            uint8_t equatorial_pole, uint8_t flags, uint8_t cleared,
                            uint8_t oblique) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double cm = parm[qo_slot::Central_Meridian];
  if (!qo_hzn_oblique(phi0)) {
    qo_hzn_write_info_bits(info, cm, angunit_factor, equatorial_pole, flags,
                           static_cast<uint8_t>(cleared | oblique));
  } else {
    qo_hzn_write_info_bits(info, cm, angunit_factor, phi0 > 0 ? 0x06 : 0x60,
                           static_cast<uint8_t>(flags | oblique), cleared);
  }
  return 0;
}

int32_t qo_hzn_oblique_world_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                  double *parm, double angunit_factor) {
  constexpr uint8_t kPolesPoints = 0x55, kFlags = 0x02 | 0x04 | 0x08 | 0x10;
  return qo_hzn_oblique_info(info, parm, angunit_factor, kPolesPoints, kFlags, 0, 0);
}

int32_t qo_hzn_oblique_world_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double pts[4][2] = {{kPi, 0.0}, {-kPi, 0.0}, {0.0, kHalfPi}, {0.0, -kHalfPi}};
  return qo_hzn_oblique_extent(projcs, pts, 4, min, max);
}

/* The geographic outline of an oblique Mercator whose central line is given by a centre point and
 * an azimuth. The map holds the whole earth but the two oblique poles and is cut along the line
 * joining them through the antipode of the natural origin: the outline is an excluded ring a
 * degree about that cut line, or in the (nearly) normal aspect an inclusive rectangle. */
#include <cmath>
#include <cstring>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 6.283185307179586;
// A centre at a pole moves this far off it.
constexpr double kPoleCentre = 1.5707961267948967;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr double kDegree = 0.017453292519943295;
constexpr double kDeg45 = 0.7853981633974483;
constexpr double kDeg88 = 1.53588974175501;
constexpr double kDeg89 = 1.5533430342749532;
constexpr double kDeg179 = 3.12413936106985;
constexpr double kDeg270 = 4.71238898038469;

// Points of a cap (half circle every quarter degree, both ends), of each half of the cut line
// (ends included) and of each side (the interior points of both halves and the antipode).
constexpr int32_t kCapPoints = 721;
constexpr int32_t kHalfLinePoints = 361;
constexpr int32_t kSidePoints = 2 * (kHalfLinePoints - 2) + 1;
constexpr int32_t kRingPoints = 2 * kCapPoints + 2 * kSidePoints + 1;

using Pt = double[2];

// An array of points from the engine's allocator, released with the object.
class Points {
 public:
  explicit Points(int32_t n)
      : p_(static_cast<Pt *>(qo_allocate_rtn(sizeof(Pt) * static_cast<size_t>(n), 0, 0))) {}
  ~Points() {
    if (p_ != nullptr) qo_deallocate_rtn(p_, 0, 0);
  }
  Points(const Points &) = delete;
  Points &operator=(const Points &) = delete;
  Pt *get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  Pt *p_;
};

bool at_pole(double lat) {
  return qo_eq(lat, kHalfPi) || qo_eq(lat, -kHalfPi);
}

// What the centre and azimuth fix: the centre moved off a pole, the azimuth folded into
// (-pi/2, pi/2], the azimuth of the line at the natural origin on the conformal sphere and the
// natural origin itself.
struct CentralLine {
  double lamc, phic, alpha;
  double ln_e, gamma0, lam0, phi0;
};

CentralLine central_line(double a, double e2, const double *parm) {
  CentralLine c{parm[QO_HZN_HOTINE_SLOT_LONGITUDE_OF_CENTER],
                parm[QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER],
                parm[QO_HZN_HOTINE_SLOT_AZIMUTH],
                0,
                0,
                0,
                0};
  if (qo_eq(c.phic, kHalfPi)) {
    c.lamc = qo_delta(c.alpha + kPi);
    c.phic = kPoleCentre;
    c.alpha = 0;
  } else if (qo_eq(c.phic, -kHalfPi)) {
    c.lamc = qo_delta(c.alpha);
    c.phic = -kPoleCentre;
    c.alpha = kPi;
  }
  double alpha = qo_delta(c.alpha);
  if (qo_eq(alpha, kHalfPi) || qo_eq(alpha, -kHalfPi)) {
    alpha = kHalfPi;
  } else if (std::fabs(alpha) > kHalfPi) {
    alpha += alpha > 0 ? -kPi : kPi;
  }
  c.alpha = alpha;
  double block[QO_AUXLAT_CONSTANTS_COUNT];
  const QoHotineLine line = qo_prj_hotine_line(a, e2, c.phic, block);
  // D is 1 on the equator, but its rounding grows to some 1e-8 in sqrt(D^2 - 1) and asin(1 / D):
  // within rounding of 1 it counts as 1, so an equatorial centre keeps its natural origin on the
  // equator and a central line along it stays the equator.
  const bool unit_d = qo_eq(line.d, 1);
  const double d = unit_d ? 1 : line.d;
  c.ln_e = unit_d ? -line.b * line.psic : line.ln_e;
  c.gamma0 = std::asin(std::sin(alpha) / d);
  QoHotineLine unit_line = line;
  unit_line.d = d;
  const double cos_a = alpha == kHalfPi ? 0 : std::cos(alpha);
  c.lam0 = qo_delta(c.lamc -
                    qo_prj_hotine_origin_angle(unit_line, c.phic, std::sin(alpha), cos_a) / line.b);
  // Where H + B psi = 0.
  const double chi0 = 2 * std::atan(std::pow(2.718281828459045, -c.ln_e / line.b)) - kHalfPi;
  c.phi0 = qo_chi_to_phi(e2, chi0);
  return c;
}

// The oblique poles: a quarter circle on the auxiliary sphere from the natural origin across the
// central line (Vincenty's direct formulae with sigma = pi/2), north one first.
struct ObliquePoles {
  double lon_n, lat_n, lon_s, lat_s;
};

ObliquePoles oblique_poles(double e2, const CentralLine &c) {
  const double f = 1 - std::sqrt(1 - e2);
  double z = c.gamma0 >= 0 ? c.gamma0 - kHalfPi : c.gamma0 + kHalfPi;
  if (qo_eq(z, kHalfPi) || qo_eq(z, -kHalfPi)) z = std::fabs(z);
  const double beta0 = qo_phi_to_eta(e2, c.phi0);
  const double cos_z = (z == kHalfPi || z == -kHalfPi) ? 0 : std::cos(z);
  const double cos_b = (beta0 == kHalfPi || beta0 == -kHalfPi) ? 0 : std::cos(beta0);
  const double sin_z = std::sin(z), sin_b = std::sin(beta0);
  const double sin_ae = cos_b * sin_z;
  const double c2 = 1 - sin_ae * sin_ae;
  double sigma1 = 0;
  if (std::sqrt(c2) != 0) {
    double q = sin_b / std::sqrt(c2);
    q = q < -1 ? -1 : (q > 1 ? 1 : q);
    sigma1 = std::asin(q);
  }
  const double omega = std::atan2(sin_z, -cos_z * sin_b);
  const double cc = f / 16 * c2 * (4 + f * (4 - 3 * c2));
  const double m = std::cos(2 * sigma1 + kHalfPi);
  const double l = omega - (1 - cc) * f * sin_ae * (kHalfPi + cc * m);
  const double lon_p = qo_delta(c.lam0 + l);
  const double lat_p =
      std::atan2(cos_b * cos_z, (1 - f) * std::sqrt(sin_ae * sin_ae + sin_b * sin_b));
  const double lon_q = qo_delta(lon_p + kPi);
  if (lat_p < 0) return {lon_q, -lat_p, lon_p, lat_p};
  return {lon_p, lat_p, lon_q, -lat_p};
}

// The offsets at distance r either side of the interior points of the geodesic from `from` to
// `to` (361 points): left[k - 1] and right[k - 1] for point k, facing `to`. False when the
// geodesic cannot be densified.
bool half_line_offsets(const double *sphere, double r, const double *from, const double *to,
                       Pt *left, Pt *right) {
  const double a = sphere[0], e2 = sphere[1];
  double pts[kHalfLinePoints][2];
  if (qo_geodesic_densify_segment(&pts[0][0], kHalfLinePoints, a, e2, from[0], from[1], to[0],
                                  to[1], 0) != kHalfLinePoints)
    return false;
  for (int32_t k = 1; k < kHalfLinePoints - 1; ++k) {
    double az = 0;
    qo_geodesic_distance(nullptr, &az, nullptr, a, e2, pts[k][0], pts[k][1], to[0], to[1]);
    qo_geodesic_coordinate(&left[k - 1][0], &left[k - 1][1], a, e2, pts[k][0], pts[k][1], r,
                           qo_delta(az - kHalfPi));
    qo_geodesic_coordinate(&right[k - 1][0], &right[k - 1][1], a, e2, pts[k][0], pts[k][1], r,
                           qo_delta(az + kHalfPi));
  }
  return true;
}

// A half circle of radius r about (lon, lat) from azimuth start, clockwise.
void cap(const double *sphere, double r, double lon, double lat, double start, Pt *out) {
  for (int32_t k = 0; k < kCapPoints; ++k)
    qo_geodesic_coordinate(&out[k][0], &out[k][1], sphere[0], sphere[1], lon, lat, r,
                           start + k * kQuarterDegree);
}

void put(Pt *out, int32_t &n, double lon, double lat) {
  out[n][0] = lon;
  out[n][1] = lat;
  ++n;
}

// The ring a degree about the cut line S', A', N' (longitudes relative to the cut meridian), its
// excluded area on the right: south cap, left side, north cap, right side, first point again.
bool cut_line_ring(const double *sphere, const double *s, const double *ap, const double *np,
                   double az_an, double az_na, double az_sa, Pt *ring) {
  const double a = sphere[0], e2 = sphere[1];
  double r = 0;
  qo_geodesic_distance(&r, nullptr, nullptr, a, e2, 0, kHalfPi, 0, kDeg89);
  constexpr int32_t kHalf = kHalfLinePoints - 2;
  Pt lower_left[kHalf], lower_right[kHalf], upper_left[kHalf], upper_right[kHalf];
  if (!half_line_offsets(sphere, r, s, ap, lower_left, lower_right)) return false;
  if (!half_line_offsets(sphere, r, ap, np, upper_left, upper_right)) return false;
  double at_left[2], at_right[2];
  qo_geodesic_coordinate(&at_left[0], &at_left[1], a, e2, ap[0], ap[1], r,
                         qo_delta(az_an - kHalfPi));
  qo_geodesic_coordinate(&at_right[0], &at_right[1], a, e2, ap[0], ap[1], r,
                         qo_delta(az_an + kHalfPi));
  int32_t n = 0;
  cap(sphere, r, s[0], s[1], az_sa + kHalfPi, ring);
  n += kCapPoints;
  for (const auto &p : lower_left) put(ring, n, p[0], p[1]);
  put(ring, n, at_left[0], at_left[1]);
  for (const auto &p : upper_left) put(ring, n, p[0], p[1]);
  cap(sphere, r, np[0], np[1], az_na + kHalfPi, ring + n);
  n += kCapPoints;
  for (int32_t k = kHalf - 1; k >= 0; --k) put(ring, n, upper_right[k][0], upper_right[k][1]);
  put(ring, n, at_right[0], at_right[1]);
  for (int32_t k = kHalf - 1; k >= 0; --k) put(ring, n, lower_right[k][0], lower_right[k][1]);
  put(ring, n, ring[0][0], ring[0][1]);
  return true;
}

// Copies the ring into out (when not null) with a detour over the pole inserted where the ring
// jumps across longitude 0 or +-pi near a pole; answers the number of points.
int32_t with_pole_detours(const Pt *ring, double az_an, Pt *out) {
  int32_t n = 0;
  auto emit = [&](double lon, double lat) {
    if (out != nullptr)
      put(out, n, lon, lat);
    else
      ++n;
  };
  emit(ring[0][0], ring[0][1]);
  for (int32_t i = 0; i + 1 < kRingPoints; ++i) {
    const double l0 = ring[i][0], l1 = ring[i + 1][0], lat = ring[i][1];
    const double dl = l1 - l0;
    if (std::fabs(dl) > kDeg45 && (l0 >= 0) != (l1 >= 0)) {
      const bool up = dl > 0;
      if ((up ? lat > kDeg45 : lat < -kDeg45) || az_an <= kDegree) {
        const double e = std::fabs(dl) > kDeg270 ? kPi : kHalfPi;
        const double s = up ? -e : e;  // the side the detour leaves by
        const double pole = up ? kHalfPi : -kHalfPi;
        if (std::fabs(l0) < e) emit(s, lat);
        emit(s, pole);
        emit(-s, pole);
        if (std::fabs(l1) < e) emit(-s, lat);
      }
    }
    emit(l1, ring[i + 1][1]);
  }
  return n;
}

double direction(const double *p, const double *q) {
  return std::atan2(q[1] - p[1], q[0] - p[0]);
}

void remove_point(Pt *g, Pt *p, int32_t &n, int32_t j) {
  std::memmove(g + j, g + j + 1, sizeof(Pt) * static_cast<size_t>(n - j - 1));
  std::memmove(p + j, p + j + 1, sizeof(Pt) * static_cast<size_t>(n - j - 1));
  --n;
}

// Drops the points whose image runs off toward infinity or back across the map's cut, walking the
// ring projected with the central line's own grid: a lone step longer than a, or a turn of more
// than 90 degrees against the ring's sense, removes the point reached; a sharp turn with the
// ring's sense removes the point before it. Points on a pole stay. Answers the new count, or -1
// when memory runs out.
int32_t clean_projected(const double *sphere, const CentralLine &c, Pt *g, int32_t n) {
  Points buf(n);
  if (!buf) return -1;
  Pt *p = buf.get();
  std::memcpy(p, g, sizeof(Pt) * static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) p[i][1] = std::fmax(-kHalfPi, std::fmin(kHalfPi, p[i][1]));
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[qo_slot::Scale_Factor] = 1;
  parm[QO_HZN_HOTINE_SLOT_AZIMUTH] = c.alpha;
  parm[QO_HZN_HOTINE_SLOT_LONGITUDE_OF_CENTER] = c.lamc;
  parm[QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER] = c.phic;
  qo_prj_hotine_azimuth_center_vector.forward(sphere, parm, n, p, nullptr, nullptr);
  const double a = sphere[0];
  auto pole = [&](int32_t k) { return at_pole(g[k][1]); };
  const double origin[2] = {0, 0};
  double prev[2] = {p[0][0], p[0][1]};
  // A step longer than a that the next point takes back: a lone point run off toward infinity
  // (a longer run of such steps is the outline itself, far from the origin).
  auto spike = [&](int32_t k) {
    return std::hypot(p[k][0] - prev[0], p[k][1] - prev[1]) > a &&
           std::hypot(p[k + 1][0] - prev[0], p[k + 1][1] - prev[1]) <= a;
  };
  double h = direction(p[n - 2], p[n - 1]);
  const bool left = qo_delta(direction(p[n - 2], origin) - h) > 0;
  // Every pass either advances j or removes a point, so 2n passes end the walk.
  int32_t j = 1;
  for (int32_t guard = 2 * n + 2; j < n && guard > 0; --guard) {
    const double d = std::hypot(p[j][0] - prev[0], p[j][1] - prev[1]);
    const double t = qo_delta(direction(prev, p[j]) - h);
    if (qo_zero(d) && pole(j) && pole(j - 1)) {
      prev[0] = p[j][0], prev[1] = p[j][1];
      ++j;
    } else if (j < n - 2 && (spike(j) || (t < -kHalfPi && left) || (t > kHalfPi && !left)) &&
               !pole(j) && !pole(j + 1)) {
      remove_point(g, p, n, j);
    } else if (j > 2 && ((t > kHalfPi && left) || (t < -kHalfPi && !left)) && !pole(j - 1) &&
               !pole(j - 2)) {
      remove_point(g, p, n, j - 1);
      h = direction(p[j - 3], p[j - 2]);
      prev[0] = p[j - 2][0], prev[1] = p[j - 2][1];
      --j;
    } else {
      h = direction(prev, p[j]);
      prev[0] = p[j][0], prev[1] = p[j][1];
      ++j;
    }
  }
  g[n - 1][0] = g[0][0];
  g[n - 1][1] = g[0][1];
  return n;
}

// The excluded ring about the cut line, in absolute (unfolded) longitudes.
QO_HORIZON *excluded_ring(const double *sphere, const CentralLine &c, const ObliquePoles &poles,
                          double lon_a, double az_an, double az_na, double az_sa) {
  const double s[2] = {qo_delta(poles.lon_s - lon_a), poles.lat_s};
  const double ap[2] = {0, -c.phi0};
  const double np[2] = {qo_delta(poles.lon_n - lon_a), poles.lat_n};
  Points ring(kRingPoints);
  if (!ring || !cut_line_ring(sphere, s, ap, np, az_an, az_na, az_sa, ring.get())) return nullptr;
  const int32_t detoured = with_pole_detours(ring.get(), az_an, nullptr);
  Points g(detoured);
  if (!g) return nullptr;
  with_pole_detours(ring.get(), az_an, g.get());
  for (int32_t i = 0; i < detoured; ++i) g.get()[i][0] += lon_a;
  const int32_t n = clean_projected(sphere, c, g.get(), detoured);
  if (n < 0) return nullptr;
  bool positive = false, negative = false;
  for (int32_t i = 0; i < n; ++i) {
    positive = positive || g.get()[i][0] > 0;
    negative = negative || g.get()[i][0] < 0;
  }
  const int32_t replicate = positive
                                ? (negative ? QO_HORIZON_REPLICATE_BOTH : QO_HORIZON_REPLICATE_WEST)
                                : QO_HORIZON_REPLICATE_EAST;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 0, replicate, n);
  if (h != nullptr) std::memcpy(h->coords, g.get(), sizeof(Pt) * static_cast<size_t>(n));
  return h;
}

}  // namespace

QO_HORIZON *qo_hzn_hotine_azimuth_horizon_gcs(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  const double a = sphere[0], e2 = sphere[1];
  const CentralLine c = central_line(a, e2, parm);
  if (qo_zero(c.phi0) && (qo_eq(c.gamma0, kHalfPi) || qo_eq(c.gamma0, -kHalfPi))) {
    // Normal aspect: the equator is the central line.
    const double l = qo_delta(c.lam0);
    const int32_t replicate = std::fabs(l) <= kDeg179 ? QO_HORIZON_REPLICATE_BOTH
                              : l > 0                 ? QO_HORIZON_REPLICATE_WEST
                                                      : QO_HORIZON_REPLICATE_EAST;
    return qo_hzn_rectangle(l - kDeg179, -kDeg89, l + kDeg179, kDeg89, replicate);
  }
  const ObliquePoles poles = oblique_poles(e2, c);
  const double lon_a = qo_delta(c.lam0 + kPi), lat_a = -c.phi0;
  double az_an = 0, az_na = 0, az_sa = 0;
  qo_geodesic_distance(nullptr, &az_an, &az_na, a, e2, lon_a, lat_a, poles.lon_n, poles.lat_n);
  qo_geodesic_distance(nullptr, nullptr, &az_sa, a, e2, lon_a, lat_a, poles.lon_s, poles.lat_s);
  if (!qo_zero(c.phi0) && qo_zero(az_an) && std::fabs(c.phi0) <= kDegree) {
    // Nearly normal: the band between +-88 degrees without the cut meridian.
    if (qo_zero(lon_a))
      return qo_hzn_rectangle(lon_a + kDegree, -kDeg88, lon_a + kTwoPi - kDegree, kDeg88,
                              QO_HORIZON_REPLICATE_WEST);
    if (lon_a > 0)
      return qo_hzn_rectangle(lon_a - kTwoPi + kDegree, -kDeg88, lon_a - kDegree, kDeg88,
                              QO_HORIZON_REPLICATE_BOTH);
    return qo_hzn_rectangle(lon_a + kDegree, -kDeg88, lon_a + kTwoPi - kDegree, kDeg88,
                            QO_HORIZON_REPLICATE_BOTH);
  }
  return excluded_ring(sphere, c, poles, lon_a, az_an, az_na, az_sa);
}

int32_t qo_hzn_hotine_azimuth_constants(qo_constants *constants, const double *sphere,
                                        double *parm) {
  return qo_prj_hotine_azimuth_constants(constants, sphere, parm);
}

/* The horizon set of the Krovak oblique conformal conic: the cap about the cone's oblique pole,
 * less thin strips along the cone's cut and a sliver at the geographic pole that the cut crosses;
 * projected as the conformal conic outline on the Gaussian sphere carried into the Krovak plane. */
#include <cmath>
#include <numbers>
#include <vector>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_polyarea.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_gaussian.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg179 = 3.12413936106985;
constexpr double kDeg46 = 0.8028514559173916;
constexpr double kCapStep = 0.25;
// Half-width of the central-meridian strip, and of the antimeridian strip on the sphere.
constexpr double kCutMargin = 2e-7;
// What the antimeridian strip adds on the ellipsoid to the gap of the Gaussian longitudes.
constexpr double kGapMargin = 2e-6;
// The polar sliver reaches this far from the equator.
constexpr double kSliverEdge = 1.5707763267948966;

constexpr int kPseudoParallel = 3;
constexpr int kScaleFactor = 5;
constexpr int kXScale = 12;
constexpr int kYScale = 13;
constexpr int kPlaneRotation = 14;

constexpr int32_t kParameters[] = {
    QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING, qo_parm::Pseudo_Standard_Parallel_1,
    QO_HZN_PARM_SCALE_FACTOR,       QO_HZN_PARM_AZIMUTH,        QO_HZN_PARM_LONGITUDE_OF_CENTER,
    QO_HZN_PARM_LATITUDE_OF_CENTER, qo_parm::X_Scale,           qo_parm::Y_Scale,
    qo_parm::XY_Plane_Rotation};

struct Pt {
  double x, y;
};

// The angular radius of the valid cap about the oblique pole, as the horizon computes it.
double cap_radius(double s0) {
  const double s = std::fabs(s0);
  return (kDeg179 - s) + s * kDeg46 / kHalfPi;
}

// The Gaussian sphere of the centre latitude (alpha = K = 1 on a sphere) and its latitudes taken
// back to geodetic ones.
struct Gauss {
  double e2;
  double alpha = 1;
  double k = 1;
  double lat(double y) const {
    const double chi =
        2 * std::atan(std::pow(qo_tan_pid4_plus_phid2(1, 1, y) / k, 1 / alpha)) - kHalfPi;
    return qo_chi_to_phi(e2, chi);
  }
};

Gauss gauss_of(const double *sphere, double phic) {
  Gauss g{sphere[1]};
  if (qo_hzn_is_sphere(sphere)) return g;
  const QoHznGaussianSphere s =
      qo_hzn_gaussian_sphere(sphere[1], phic, qo_phi_to_chi(sphere[1], phic), 0);
  g.alpha = s.alpha;
  g.k = s.k;
  return g;
}

int32_t replicate_by_sign(double x0, double x1) {
  if (x0 * x1 <= 0) return QO_HORIZON_REPLICATE_BOTH;
  return x0 <= 0 ? QO_HORIZON_REPLICATE_EAST : QO_HORIZON_REPLICATE_WEST;
}

// The point where the segment a-b meets longitude x.
Pt at_longitude(const Pt &a, const Pt &b, double x) {
  return {x, a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x)};
}

// The ring about a pole, running over two turns of longitude, cut to the turn between -pi and
// pi and closed along the pole. Empty when the ring does not cross both ends of that turn.
std::vector<Pt> cut_pole_ring(std::vector<Pt> q) {
  const int n = static_cast<int>(q.size());
  if (n < 4) return {};
  const bool north = qo_eq(q[0].y, kHalfPi) != 0;
  // The ring runs west about the north pole, east about the south pole.
  const double first = north ? kPi : -kPi, last = -first;
  const double s = north ? 1.0 : -1.0;
  int i = -1, j = -1;
  for (int k = 1; k <= n - 2 && i < 0; ++k)
    if (s * q[k].x >= s * first && s * q[k + 1].x < s * first) i = k;
  for (int k = n - 2; k >= 1 && j < 0; --k)
    if (s * q[k].x <= s * last && s * q[k - 1].x > s * last) j = k;
  if (i < 0 || j <= i) return {};
  if (s * q[i].x > s * first) q[i] = at_longitude(q[i + 1], q[i], first);
  if (s * q[j].x < s * last) q[j] = at_longitude(q[j], q[j - 1], last);
  const double pole = s * kHalfPi;
  std::vector<Pt> out;
  out.reserve(static_cast<size_t>(j - i + 4));
  out.push_back({q[i].x, pole});
  for (int k = i; k <= j; ++k) out.push_back(q[k]);
  out.push_back({q[j].x, pole});
  out.push_back(out.front());
  return out;
}

// Replaces part 0 of dst by the points of src's first part with its kind and flags.
bool adopt_part(QO_HORIZON &dst, const QO_HORIZON &src, const std::vector<Pt> &pts) {
  auto *c = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * pts.size(), 0, 0));
  if (c == nullptr) return false;
  for (size_t k = 0; k < pts.size(); ++k) {
    c[2 * k] = pts[k].x;
    c[2 * k + 1] = pts[k].y;
  }
  dst.kind = src.kind;
  dst.inclusive = src.inclusive;
  dst.replicate = src.replicate;
  dst.num_points = static_cast<int32_t>(pts.size());
  dst.coords = c;
  return true;
}

std::vector<Pt> points_of(const QO_HORIZON &h) {
  std::vector<Pt> pts(static_cast<size_t>(h.num_points));
  for (size_t k = 0; k < pts.size(); ++k) pts[k] = {h.coords[2 * k], h.coords[2 * k + 1]};
  return pts;
}

struct Oblique {
  double s0, az, lamc, phic, r;
  double phip;
  bool polar_centre;
};

// The source of the main part: the cap on the Gaussian sphere (or the sphere itself) with
// geodetic latitudes and, on the ellipsoid, longitudes; its replicate code set. Null when it
// cannot be made.
QO_HORIZON *main_source(const double *sphere, const Oblique &o, const Gauss &g,
                        std::vector<Pt> &pts) {
  const bool ellipsoid = !qo_hzn_is_sphere(sphere);
  QO_HORIZON *h = nullptr;
  const bool polar_axis = qo_hzn_at_pole(o.phip);
  if (polar_axis) {
    h = qo_horizon_allocate(1);
    const double lo = o.phip > 0 ? -kHalfPi : o.r - kHalfPi;
    const double hi = o.phip > 0 ? kHalfPi - o.r : kHalfPi;
    if (h != nullptr &&
        !qo_hzn_box_ring(*h, -kTwoPi, lo, kTwoPi, hi, 0, QO_HORIZON_REPLICATE_NONE)) {
      qo_horizon_del(h);
      return nullptr;
    }
  } else {
    const double lamp = o.az >= 0 ? 0.0 : kPi;
    const double lams = o.az >= 0 ? o.lamc : qo_delta(o.lamc + kPi);
    h = qo_horizon_gcs_circle_setup(sphere[0], 0, ellipsoid ? lamp : lams, o.phip, o.r, kCapStep);
  }
  if (h == nullptr || h->coords == nullptr) {
    qo_horizon_del(h);
    return nullptr;
  }
  pts = points_of(*h);
  if (!polar_axis && !ellipsoid) return h;
  for (Pt &p : pts) {
    if (o.polar_centre) {
      p.y = qo_chi_to_phi(g.e2, p.y);
    } else if (!qo_hzn_at_pole(p.y)) {
      p.y = g.lat(p.y);
    }
  }
  if (polar_axis) return h;
  // Gaussian longitudes scaled back by alpha, whole turns kept, about the central meridian.
  auto longitude = [&](double x, double shift) {
    const double d = qo_delta(x);
    return d / g.alpha + (x - d) + o.lamc - shift;
  };
  const double t = o.az >= 0 ? kPi : 0.0;
  if (std::fabs(o.phip) <= std::fabs(kHalfPi - o.r)) {
    const double shift = qo_eq(t, kPi) && o.lamc > 0 ? kTwoPi : 0.0;
    for (Pt &p : pts) p.x = longitude(p.x, shift);
    const double d = t + o.lamc - shift;
    h->replicate = d > -kHalfPi && d < kHalfPi ? QO_HORIZON_REPLICATE_BOTH
                   : d < 0                     ? QO_HORIZON_REPLICATE_EAST
                                               : QO_HORIZON_REPLICATE_WEST;
    return h;
  }
  for (Pt &p : pts) p.x = longitude(p.x, 0.0);
  std::vector<Pt> cut = cut_pole_ring(pts);
  if (cut.empty()) {
    // Left whole over its turns of longitude, needing no copies.
    h->replicate = QO_HORIZON_REPLICATE_NONE;
  } else {
    pts = std::move(cut);
    h->replicate = QO_HORIZON_REPLICATE_BOTH;
  }
  return h;
}

QO_HORIZON *qo_hzn_krovak_horizon_gcs(const double *sphere, double *parm) {
  Oblique o{};
  o.s0 = parm[kPseudoParallel];
  o.az = qo_delta(parm[qo_slot::Azimuth]);
  o.lamc = parm[qo_slot::Longitude_Of_Center];
  o.phic = parm[qo_slot::Latitude_Of_Center];
  o.r = cap_radius(o.s0);
  o.phip = o.az >= 0 ? kHalfPi - o.az : kHalfPi + o.az;
  if (std::sin(o.s0) < 0) o.phip = -o.phip;
  o.polar_centre = qo_hzn_at_pole(o.phic);
  const bool ellipsoid = !qo_hzn_is_sphere(sphere);
  const Gauss g = gauss_of(sphere, o.phic);
  const double eps = ellipsoid ? kPi - kPi / g.alpha + kGapMargin : kCutMargin;

  const bool az_zero = qo_zero(o.az) != 0;
  const bool az_half_turn = qo_eq(std::fabs(o.az), kPi) != 0;
  const bool antimeridian_strip = !(az_half_turn && o.polar_centre);
  const bool central_strip = !az_zero;
  int sliver = 0;
  if (!az_zero) {
    const int h = o.s0 * o.az >= 0 ? 1 : -1;
    const bool s0_polar = qo_hzn_at_pole(o.s0);
    if (g.alpha != 1 && s0_polar) {
      sliver = o.r >= std::fabs(o.az) ? (o.s0 >= 0 ? 1 : -1) : 0;
    } else if (!s0_polar) {
      if (o.az > 0) sliver = o.r >= o.az ? h : 0;
      if (o.az < 0) sliver = -o.az >= kPi - o.r ? h : 0;
    }
  }

  const int32_t parts = 1 + (antimeridian_strip ? 1 : 0) + (central_strip ? 1 : 0) + (sliver != 0);
  QO_HORIZON *out = qo_horizon_allocate(parts);
  if (out == nullptr) return nullptr;
  std::vector<Pt> pts;
  QO_HORIZON *src = main_source(sphere, o, g, pts);
  const bool main_ok = src != nullptr && adopt_part(out[0], *src, pts);
  qo_horizon_del(src);
  if (!main_ok) {
    qo_horizon_del(out);
    return nullptr;
  }
  // Latitudes on the Gaussian sphere of the strips' ends, geodetic on the ellipsoid.
  auto lat = [&](double y) { return ellipsoid ? g.lat(y) : y; };
  const double co = kHalfPi - std::fabs(o.az);
  const bool same_side = o.s0 * o.az > 0;
  int32_t k = 1;
  bool ok = true;
  if (antimeridian_strip) {
    const double xm = qo_delta(o.lamc + kPi);
    double lo = -kHalfPi, hi = kHalfPi;
    if (o.polar_centre) {
      if (same_side) {
        lo = lat(-co);
      } else {
        hi = lat(co);
      }
    }
    ok = qo_hzn_box_ring(out[k++], xm - eps, lo, xm + eps, hi, 0,
                         replicate_by_sign(xm - eps, xm + eps));
  }
  if (ok && central_strip) {
    const double x0 = o.lamc - kCutMargin, x1 = o.lamc + kCutMargin;
    const double lo = same_side ? lat(co) : -kHalfPi;
    const double hi = same_side ? kHalfPi : lat(-co);
    ok = qo_hzn_box_ring(out[k++], x0, lo, x1, hi, 0, replicate_by_sign(x0, x1));
  }
  if (ok && sliver != 0) {
    const double s = sliver;
    ok = qo_hzn_box_ring(out[k++], -kTwoPi * s, s * kSliverEdge, kTwoPi * s, s * kHalfPi, 0,
                         QO_HORIZON_REPLICATE_NONE);
  }
  if (!ok) {
    qo_horizon_del(out);
    return nullptr;
  }
  return out;
}

QO_HORIZON *qo_hzn_krovak_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double s0 = parm[kPseudoParallel];
  double rg = a;
  if (!qo_hzn_is_sphere(sphere)) {
    const double s = std::sin(parm[qo_slot::Latitude_Of_Center]);
    rg = a * std::sqrt(1 - e2) / (1 - e2 * s * s);
  }
  // The cone of the pseudo standard parallel on the Gaussian sphere, apex at the origin.
  double cone[QO_PARM_ARRAY_SIZE] = {};
  cone[qo_slot::Standard_Parallel_1] = s0;
  cone[qo_slot::Standard_Parallel_2] = s0;
  cone[qo_slot::Scale_Factor] = parm[kScaleFactor];
  cone[qo_slot::Latitude_Of_Origin] = std::sin(s0) > 0 ? kHalfPi : -kHalfPi;
  const double gaussian[2] = {rg, 0};
  QO_HORIZON *h = qo_hzn_lambert_conformal_conic_vector.horizon_pcs(gaussian, cone);
  if (h == nullptr) return nullptr;
  const double xs = parm[kXScale], ys = parm[kYScale];
  const double c = std::cos(parm[kPlaneRotation]), s = std::sin(parm[kPlaneRotation]);
  double *p = h->coords;
  for (int32_t i = 0; i < h->num_points; ++i) {
    // The axes swapped (a mirror), scaled and turned.
    const double x = -p[2 * i + 1] * xs, y = -p[2 * i] * ys;
    p[2 * i] = x * c - y * s;
    p[2 * i + 1] = x * s + y * c;
  }
  // The mirror turned the ring round; scales of one sign leave it so, and the order goes back.
  if (xs * ys > 0) qo_reverse_coord_array_2d(h->num_points, h->coords);
  return h;
}

uint8_t nibble_by(double v, double edge, bool inside_below) {
  if (qo_eq(v, edge)) return 0x5;
  return (inside_below ? v < edge : v > edge) ? 0x6 : 0;
}

int32_t qo_hzn_krovak_info(qo_pcsinfo *info, const qo_struct_t *, const double *sphere,
                           double *parm, double angunit_factor) {
  const double s0 = parm[kPseudoParallel];
  if (info == nullptr || qo_zero(s0)) return -1;
  const double a = parm[qo_slot::Azimuth];
  const double phic = parm[qo_slot::Latitude_Of_Center];
  uint8_t flags = static_cast<uint8_t>((info->flags & 0x7a) | 0x80);
  const double r = (179 + 46 * std::fabs(s0) / kHalfPi) * kPi / 180 - std::fabs(s0);
  const double r_far = kPi - r;
  const bool s0_polar = qo_hzn_at_pole(s0);
  const bool centre_polar = qo_hzn_at_pole(phic);
  const bool a_zero = qo_zero(a) != 0;
  const double sin_s0 = std::fabs(std::sin(s0));
  bool flag02;
  if (qo_hzn_is_sphere(sphere) || centre_polar) {
    if (s0_polar) {
      flag02 = true;
    } else if (sin_s0 > 0.5) {
      flag02 = false;
    } else {
      flag02 = a_zero || a > 0 || std::fabs(a) + r < kPi;
    }
  } else {
    flag02 = sin_s0 <= 0.5 && a_zero;
  }
  flags = static_cast<uint8_t>(flag02 ? flags | 0x02 : flags & ~0x02);
  // The near pole (the cone's side) first.
  const double abs_a = std::fabs(a);
  uint8_t near = 0, far = 0;
  if (a_zero) {
    near = s0_polar ? 0x6 : 0x5;
  } else if (centre_polar && s0_polar) {
    near = nibble_by(abs_a, r, true);
    far = nibble_by(abs_a, r_far, false);
  } else if (centre_polar) {
    if (a > 0) far = nibble_by(abs_a, r_far, false);
    if (a < 0) near = nibble_by(abs_a, r, true);
  } else {
    near = a < 0 && abs_a <= r ? 0x5 : 0;
    far = abs_a >= r_far ? 0x5 : 0;
  }
  const uint8_t pole =
      s0 < 0 ? static_cast<uint8_t>(far | near << 4) : static_cast<uint8_t>(near | far << 4);
  const bool east_north = qo_eq(parm[kXScale], -1) && qo_eq(parm[kYScale], 1) &&
                          qo_eq(parm[kPlaneRotation], kHalfPi) && a_zero;
  flags = static_cast<uint8_t>(east_north ? flags | 0x10 : flags & ~0x10);
  info->flags = flags;
  info->pole = pole;
  info->central_meridian = parm[qo_slot::Longitude_Of_Center] / angunit_factor;
  return 0;
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_krovak_vector = {
    QO_PRJ_KROVAK, qo_hzn_krovak_horizon_gcs, qo_hzn_krovak_horizon_pcs, nullptr,
    nullptr,       qo_hzn_krovak_info,        qo_hzn_dflts<kParameters>, nullptr,
};

/* The horizon set of the perspective cylindrical projection: the map drawn in its own rotated
 * frame up to the latitude the perspective can reach (at most 81 degrees seen from the
 * perspective point when it lies inside the sphere), a rectangle in projected metres; an oblique
 * map's geographic horizon is that rectangle traced back through the inverse projection. */
#include <cmath>
#include <numbers>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_polyarea.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/base/qo_vector.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr int kPseudoStandardParallel1 = 3;
constexpr int kPerspectiveRatio = 16;
constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   qo_parm::Pseudo_Standard_Parallel_1, qo_parm::Perspective_Ratio};

// The frame's rotated poles and antimeridian stay this far off the map; near-equatorial origins
// of a far perspective take the wider margin.
constexpr double kMargin = 1e-6;
constexpr double kWideMargin = 8e-6;
constexpr double kWideMarginBelow = 8.726646259971648e-6;  // 0.0005 degrees
constexpr double kWideMarginRatio = 0.85;
// The steepest view from the perspective point: 81 degrees.
constexpr double kSteepestView = 1.413716694115407;
constexpr double kHalfWidth = kPi - kMargin;

// Tracing the oblique outline: tolerances (radians, metres), the largest deviation along the
// side edges, and where the deviation along the top and bottom edges grows from 1 to 100.
constexpr double kTolGeo = 2e-11;
constexpr double kTolProj = 1e-4;
constexpr double kSideDeviation = 2.0;
constexpr double kMaxDeviation = 100.0;
constexpr double kDeviationFrom = 2e-7;
constexpr double kDeviationSpan = 0.15707943267948965;  // pi/20 - 2e-7
// Corner longitudes pulled this far off the antimeridian and the central meridian.
constexpr double kCornerNudge = 5.656854249492381e-10;
constexpr double kCornerNearAntimeridian = 3.141592650761366;

struct Perspective {
  double phi1, phi0, p, k;
  Perspective(double pseudo_parallel, double origin_lat, double ratio)
      : phi1(pseudo_parallel), phi0(origin_lat), p(ratio), k(std::cos(pseudo_parallel)) {}
  explicit Perspective(const double *parm)
      : Perspective(parm[kPseudoStandardParallel1], parm[qo_slot::Latitude_Of_Origin],
                    parm[kPerspectiveRatio]) {}

  // The parallel of true scale at a pole, or a perspective point at or beyond the far side of
  // the cylinder, leaves no map.
  bool admits() const {
    if (qo_eq(phi1, phi1 >= 0 ? kHalfPi : -kHalfPi)) return false;
    return !(p < -k || p == -k || qo_eq(p, -k));
  }
  bool normal_aspect() const { return qo_zero(phi0); }
};

// The margin m off the rotated poles and the limiting latitude pi/2 - m of the rotated frame.
struct Limit {
  double m, lat;
};

Limit limit_of(double p, double phi0, bool fixed_margin) {
  Limit l{kMargin, kHalfPi - kMargin};
  const double a0 = std::fabs(phi0);
  if (!fixed_margin && a0 > QO_EPS && a0 < kWideMarginBelow && p > kWideMarginRatio)
    l = {kWideMargin, kHalfPi - kWideMargin};
  // A perspective point inside the sphere sees the poles too steeply: stop where the view is
  // 81 degrees, the root of cos(phi) of atan2(sin phi, cos phi + P) = 81 degrees.
  if (p < 1 && (p < 0 || std::atan2(std::cos(l.m), std::sin(l.m) + p) > kSteepestView)) {
    const double t = std::tan(kSteepestView), g = t * t;
    const double r = std::sqrt((1 - p * p) * g + 1);
    const double r1 = (-p * g + r) / (1 + g), r2 = (-p * g - r) / (1 + g);
    l.lat = std::acos(std::fmax(r1, r2));
    l.m = kHalfPi - l.lat;
  }
  return l;
}

double half_height(double a, const Perspective &v, double lat) {
  return (v.p + v.k) * std::sin(lat) * a / (std::cos(lat) + v.p);
}

int32_t qo_hzn_perspective_cylindrical_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                            double *parm, double angunit_factor) {
  const Perspective v(parm);
  if (!v.admits()) return -1;
  const double m = limit_of(v.p, v.phi0, false).m;
  uint8_t pole = 0;
  if (!v.normal_aspect()) {
    // Only the pole toward which the origin tilts can be on the map.
    const double t = v.phi0 > 0 ? m - v.phi0 : m + v.phi0;
    const uint8_t inside = v.phi0 > 0 ? 0x06 : 0x60, boundary = v.phi0 > 0 ? 0x05 : 0x50;
    pole = t < 0 ? inside : t == 0 ? boundary : 0;
  }
  const uint8_t set = m <= kMargin ? 0x16 : 0x12;
  return qo_hzn_write_info_bits(info, parm[qo_slot::Central_Meridian], angunit_factor, pole, set,
                                0x0e);
}

QO_HORIZON *qo_hzn_perspective_cylindrical_horizon_pcs(const double *sphere, double *parm) {
  const Perspective v(parm);
  if (!v.admits()) return nullptr;
  const double a = sphere[0];
  const double x = a * v.k * kHalfWidth;
  const double y = half_height(a, v, limit_of(v.p, v.phi0, false).lat);
  return qo_hzn_rectangle(-x, -y, x, y, QO_HORIZON_REPLICATE_NONE);
}

double parameter_si(qo_struct_t *const *slots, int slot) {
  return slots != nullptr && slots[slot] != nullptr ? qo_parameter_value_si(slots[slot]) : 0.0;
}

int32_t qo_hzn_perspective_cylindrical_pcsminmax(const qo_struct_t *projcs, double *min,
                                                 double *max) {
  if (projcs == nullptr || min == nullptr || max == nullptr) return 0;
  const double a = qo_spheroid_axis(qo_datum_spheroid(qo_geogcs_datum(qo_projcs_geogcs(projcs))));
  const double c = qo_unit_factor(qo_projcs_unit(projcs));
  qo_struct_t *const *slots = qo_projcs_parameters_ptr(projcs);
  const Perspective v(parameter_si(slots, kPseudoStandardParallel1), 0.0,
                      parameter_si(slots, kPerspectiveRatio));
  const double lat = limit_of(v.p, 0.0, true).lat;
  double fe = parameter_si(slots, qo_slot::False_Easting);
  double fn = parameter_si(slots, qo_slot::False_Northing);
  double x = a * v.k * kPi;
  // Up to the pole itself when no steeper limit applies.
  double y = qo_eq(kHalfPi - lat, kMargin) ? a * (v.p + v.k) / v.p : half_height(a, v, lat);
  if (c != 1.0) {
    x /= c;
    y /= c;
    fe /= c;
    fn /= c;
  }
  min[0] = fe - x;
  min[1] = fn - y;
  max[0] = fe + x;
  max[1] = fn + y;
  return 1;
}

// The normal aspect: the normal-cylindrical turn of longitude with a 1e-6 margin, between the
// limiting latitudes.
QO_HORIZON *normal_rectangle(double c, double lat) {
  const double anti = qo_delta(c + kPi);
  if (std::fabs(anti) <= kMargin)
    return qo_hzn_rectangle(anti + kMargin, -lat, anti + 2 * kPi - kMargin, lat,
                            QO_HORIZON_REPLICATE_WEST);
  if (anti < 0)
    return qo_hzn_rectangle(anti + kMargin, -lat, anti + 2 * kPi - kMargin, lat,
                            QO_HORIZON_REPLICATE_BOTH);
  return qo_hzn_rectangle(anti - 2 * kPi + kMargin, -lat, anti - kMargin, lat,
                          QO_HORIZON_REPLICATE_BOTH);
}

// The six traced edges of the rectangle, each its own vector of longitude/latitude pairs.
struct Traces {
  static constexpr int kCount = 6;
  qo_vector *v[kCount] = {};
  Traces() {
    for (qo_vector *&t : v) t = qo_vector_create_pct(2 * sizeof(double), 40, 50);
  }
  ~Traces() {
    for (qo_vector *t : v) qo_vector_destroy(t);
  }
  Traces(const Traces &) = delete;
  Traces &operator=(const Traces &) = delete;
  bool made() const {
    for (qo_vector *t : v)
      if (t == nullptr) return false;
    return true;
  }
  int32_t total() const {
    int32_t n = 0;
    for (qo_vector *t : v) n += qo_vector_length(t);
    return n;
  }
};

// The oblique aspect: the rectangle's boundary traced counterclockwise from the centre of the
// edge nearest the tilted pole, relative to the central meridian.
QO_HORIZON *oblique_ring(const double *sphere, const Perspective &v, const Limit &l, double c) {
  const double a = sphere[0];
  const double x = a * v.k * kHalfWidth, y = half_height(a, v, l.lat);
  const double deviation =
      std::fmin(1 + 99 * (l.m - kDeviationFrom) / kDeviationSpan, kMaxDeviation);
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[kPseudoStandardParallel1] = v.phi1;
  parm[qo_slot::Latitude_Of_Origin] = v.phi0;
  parm[kPerspectiveRatio] = v.p;
  // For a southward tilt the trace is the northward one turned through 180 degrees.
  const double s = v.phi0 > 0 ? 1.0 : -1.0;
  const double corners[Traces::kCount + 1][2] = {{0, y},  {-x, y}, {-x, -y}, {0, -y},
                                                 {x, -y}, {x, y},  {0, y}};
  Traces traces;
  if (!traces.made()) return nullptr;
  const QO_PRJ_VECTOR &prj = qo_prj_perspective_cylindrical_vector;
  for (int i = 0; i < Traces::kCount; ++i) {
    const double segment[4] = {s * corners[i][0], s * corners[i][1], s * corners[i + 1][0],
                               s * corners[i + 1][1]};
    const double dev = (i == 1 || i == 4) ? kSideDeviation : deviation;
    qo_shape_preserve_inverse_gcs_segment(segment, 1, i == Traces::kCount - 1 ? 1 : 0, prj.forward,
                                          prj.inverse, nullptr, kTolGeo, kTolProj, dev, sphere,
                                          parm, traces.v[i]);
  }
  const bool pole_inside = std::fabs(v.phi0) > l.m;
  const int32_t traced = traces.total();
  if (traced < 2) return nullptr;
  const int32_t n = traced + (pole_inside ? 3 : 0);
  const int32_t replicate = c > kHalfWidth    ? QO_HORIZON_REPLICATE_WEST
                            : c < -kHalfWidth ? QO_HORIZON_REPLICATE_EAST
                                              : QO_HORIZON_REPLICATE_BOTH;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, pole_inside ? 0 : 1, replicate, n);
  if (h == nullptr) return nullptr;
  double *r = h->coords;
  int32_t k = 0;
  for (int i = 0; i < Traces::kCount; ++i) {
    const int32_t len = qo_vector_length(traces.v[i]);
    for (int32_t j = 0; j < len; ++j, ++k) {
      const double *pt = static_cast<const double *>(qo_vector_get_ptr(traces.v[i], j));
      double lon = pt[0];
      if (j == 0 && i == 0) {
        lon = pole_inside ? -s * kPi : 0.0;
      } else if (j == 0 && (i == 1 || i == 5)) {
        // The corners next to the rotated pole on the antimeridian.
        if (kPi - std::fabs(lon) < kCornerNudge) lon = std::copysign(kCornerNearAntimeridian, lon);
      } else if (j == 0 && (i == 2 || i == 4)) {
        // The corners next to the rotated pole on the central meridian.
        if (std::fabs(lon) < kCornerNudge) lon = std::copysign(kCornerNudge, lon);
      }
      r[2 * k] = lon;
      r[2 * k + 1] = pt[1];
    }
  }
  if (pole_inside) {
    // The ring encloses what is cut out: both rotated polar caps and the strip along the
    // rotated antimeridian, which meet at the far true pole.
    r[2 * (k - 1)] = s * kPi;
    const double closing[3][2] = {{s * kPi, -s * kHalfPi}, {-s * kPi, -s * kHalfPi}, {r[0], r[1]}};
    for (const auto &p : closing) {
      r[2 * k] = p[0];
      r[2 * k + 1] = p[1];
      ++k;
    }
  } else {
    r[2 * (k - 1)] = 0.0;
    qo_reverse_coord_array_2d(n, r);
  }
  for (int32_t i = 0; i < n; ++i) r[2 * i] += c;
  return h;
}

QO_HORIZON *qo_hzn_perspective_cylindrical_horizon_gcs(const double *sphere, double *parm) {
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  const Perspective v(parm);
  if (!v.admits()) return nullptr;
  const Limit l = limit_of(v.p, v.phi0, false);
  if (v.normal_aspect()) return normal_rectangle(c, l.lat);
  return oblique_ring(sphere, v, l, c);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_perspective_cylindrical_vector =
    qo_hzn_record(QO_PRJ_PERSPECTIVE_CYLINDRICAL, qo_hzn_perspective_cylindrical_horizon_gcs,
                  qo_hzn_perspective_cylindrical_horizon_pcs, qo_hzn_perspective_cylindrical_info,
                  qo_hzn_dflts<kParameters>, qo_hzn_perspective_cylindrical_pcsminmax);

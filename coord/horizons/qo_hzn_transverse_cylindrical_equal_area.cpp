/* The horizon set of the transverse cylindrical equal-area projection: the whole globe less a
 * small circle about each singular point on the equator, 90 degrees from the central meridian,
 * and a strip along the back half of the equator that joins them, drawn on the authalic sphere
 * and sized by the flattening. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = kPi / 180;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The strip is 2e-7 of authalic latitude either side of the equator.
constexpr double kStrip = 2e-7;
// Below this inverse flattening there is no horizon.
constexpr double kFlattest = 1.81;
constexpr int32_t kMaxHalvings = 501;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_CENTRAL_MERIDIAN, QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_SCALE_FACTOR};

// The radius of the circles about the singular points: the flatter the ellipsoid, the wider.
double circle_radius(double inverse_flattening) {
  struct Step {
    double above, radius;
  };
  static constexpr Step kSteps[] = {{275, 0.0004363323129985824},
                                    {140, 0.0008726646259971648},
                                    {30, 0.0017453292519943296},
                                    {7.5, 0.003490658503988659}};
  for (const Step &s : kSteps)
    if (inverse_flattening > s.above) return s.radius;
  return 0.008726646259971648;
}

// The circle of angular radius s about a point of the equator: offsets in longitude and (authalic)
// latitude at an azimuth in degrees.
struct Circle {
  double h, c;  // sin s, cos s
  double dlon(double az_deg) const { return std::atan2(std::sin(az_deg * kDegree) * h, c); }
  double lat(double az_deg) const { return std::asin(std::cos(az_deg * kDegree) * h); }
};

// The azimuth in degrees where the circle meets the strip's edge at latitude g, by bisection
// between north and east; 0 when the circle lies within the strip.
double crossing_azimuth(const Circle &circle, double s, double g) {
  if (s <= g) return 0;
  double lower = 0, upper = kHalfPi, t = kPi / 4;
  for (int32_t n = 0; n < kMaxHalvings; ++n) {
    const double lat = std::asin(std::cos(t) * circle.h);
    if (lat == g || qo_eq(lat, g)) break;
    if (lat > g) {
      lower = t;
    } else {
      upper = t;
    }
    t = (lower + upper) / 2;
  }
  return t * kDegreesPerRadian;
}

QO_HORIZON *qo_hzn_transverse_cylindrical_eqarea_gcs(const double *sphere, double *parm) {
  const double e2 = sphere[1];
  const double inverse_flattening = qo_hzn_is_sphere(sphere) ? 1e100 : 1 / (1 - std::sqrt(1 - e2));
  if (inverse_flattening < kFlattest) return nullptr;
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  const int32_t replicate = std::fabs(c) >= kHalfPi ? QO_HORIZON_REPLICATE_BOTH
                            : c >= 0                ? QO_HORIZON_REPLICATE_EAST
                                                    : QO_HORIZON_REPLICATE_WEST;
  // The east singular point, taken a turn west when the meridian is east of Greenwich, and the
  // west one half a turn east of it.
  const double east = c >= 0 ? c - 3 * kHalfPi : c + kHalfPi;
  const double west = east + kPi;
  const double g = qo_beta_to_phi(e2, kStrip);
  const double s = circle_radius(inverse_flattening);
  const Circle circle{std::sin(s), std::cos(s)};
  const double r = crossing_azimuth(circle, s, g);
  const int32_t n = static_cast<int32_t>(std::floor(r));
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 0, replicate, 4 * n + 545);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  int32_t k = 0;
  auto put = [&](double lon, double lat) {
    pt[k][0] = lon;
    pt[k][1] = lat;
    ++k;
  };
  auto arc = [&](double centre, int32_t from, int32_t to) {
    for (int32_t t = from; t <= to; ++t)
      put(centre + circle.dlon(t), qo_beta_to_phi(e2, circle.lat(t)));
  };
  // Round the east point from its south-east crossing by the west to its north-east one, east
  // along the top of the strip, round the west point from its north-west crossing by the east to
  // its south-west one, and back west along the bottom (clockwise).
  put(east + circle.dlon(-180 - r), -g);
  arc(east, -180 - n, n);
  put(east + circle.dlon(r), g);
  for (int32_t d = 2; d <= 178; d += 2) put(east + d * kDegree, g);
  put(west + circle.dlon(-r), g);
  arc(west, -n, 180 + n);
  put(west + circle.dlon(180 + r), -g);
  for (int32_t d = 2; d <= 178; d += 2) put(west - d * kDegree, -g);
  put(pt[0][0], pt[0][1]);
  return h;
}

// The geographic ring about central meridian 0, reversed: the outline of the valid area.
QO_HORIZON *qo_hzn_transverse_cylindrical_eqarea_pcs(const double *sphere, double *parm) {
  parm[qo_slot::Central_Meridian] = 0;
  return qo_hzn_reversed_ring(qo_hzn_transverse_cylindrical_eqarea_gcs(sphere, parm),
                              qo_prj_transverse_cylindrical_equal_area_vector.forward, sphere,
                              parm);
}

int32_t qo_hzn_transverse_cylindrical_eqarea_info(qo_pcsinfo *info, const qo_struct_t *,
                                                  const double *sphere, double *parm,
                                                  double angunit_factor) {
  const double cm = parm[qo_slot::Central_Meridian];
  if (qo_hzn_is_sphere(sphere))
    return qo_hzn_write_info_bits(info, cm, angunit_factor, 0x66, 0x16, 0x08);
  return qo_hzn_write_info_bits(info, cm, angunit_factor, 0x66, 0x14, 0x0a);
}

// Not a bounding box: the singular points give the width, the back equator the top, and the
// bottom mirrors the top about the image of the origin of longitude and latitude.
int32_t qo_hzn_transverse_cylindrical_eqarea_pcsminmax(const qo_struct_t *projcs, double *min,
                                                       double *max) {
  if (min == nullptr || max == nullptr) return 0;
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_meridian_clone(projcs, &f);
  if (copy == nullptr) return 0;
  double pts[4][2] = {{kHalfPi / f, 0}, {-kHalfPi / f, 0}, {0, 0}, {kPi / f, 0}};
  qo_geog_to_proj(copy, 4, pts);
  qo_projcs_del(copy);
  max[0] = pts[0][0];
  max[1] = pts[3][1];
  min[0] = pts[1][0];
  min[1] = 2 * pts[2][1] - pts[3][1];
  return 1;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_transverse_cylindrical_equal_area_vector =
    qo_hzn_record(
        QO_PRJ_TRANSVERSE_CYLINDRICAL_EQUAL_AREA, qo_hzn_transverse_cylindrical_eqarea_gcs,
        qo_hzn_transverse_cylindrical_eqarea_pcs, qo_hzn_transverse_cylindrical_eqarea_info,
        qo_hzn_dflts<kParameters>, qo_hzn_transverse_cylindrical_eqarea_pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_transverse_cylindrical_eqarea_vector
    __attribute__((alias("qo_hzn_transverse_cylindrical_equal_area_vector")));

/* What the six oblique Mercator horizon sets share: the outline of the projected horizon (the
 * geographic outline turned into one inclusive ring of longitude and latitude, which each set's
 * member projects with its own record) and the information record. */
#include "coord/horizons/qo_hzn_hotine.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/projections/qo_prj_hotine.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr uint8_t kFlagMeridianOrEquator = 0x10;

struct HorizonDel {
  void operator()(QO_HORIZON *h) const { qo_horizon_del(h); }
};
using Horizon = std::unique_ptr<QO_HORIZON, HorizonDel>;

bool at_pole(double lat) {
  return qo_eq(lat, kHalfPi) || qo_eq(lat, -kHalfPi);
}

// The excluded ring reversed into an inclusive one, without the pairs of consecutive points on
// one pole (whose images coincide).
QO_HORIZON *reversed_without_pole_pairs(const QO_HORIZON &geo) {
  const int32_t n = geo.num_points;
  if (n < 2) return nullptr;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, n);
  if (h == nullptr) return nullptr;
  const double *in = geo.coords;
  double *out = h->coords;
  int32_t i = 0;
  for (int32_t b = n - 1; b > 0;) {
    out[2 * i] = in[2 * b];
    out[2 * i + 1] = in[2 * b + 1];
    if (at_pole(in[2 * b + 1]) && qo_eq(in[2 * b - 1], in[2 * b + 1])) {
      b -= 2;
    } else {
      --b;
      ++i;
    }
  }
  out[2 * i] = out[0];
  out[2 * i + 1] = out[1];
  h->num_points = i + 1;
  return h;
}

// The rectangle as a ring every quarter degree: north along the west edge, east along the north
// edge, south along the east edge, west along the south edge. Each edge is stepped to its own
// length; the normal-aspect rectangle (178 by 358 degrees) gives 4289 points.
QO_HORIZON *stepped_rectangle(const QO_HORIZON &geo) {
  const double xmin = geo.coords[0], ymin = geo.coords[1];
  const double xmax = geo.coords[2], ymax = geo.coords[3];
  // Whole steps along each edge, a last shorter one where the edge is not a multiple.
  const int32_t my = static_cast<int32_t>(std::ceil((ymax - ymin) / kQuarterDegree - 1e-9));
  const int32_t mx = static_cast<int32_t>(std::ceil((xmax - xmin) / kQuarterDegree - 1e-9));
  if (my < 1 || mx < 1) return nullptr;
  QO_HORIZON *h =
      qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 2 * (mx + my) + 1);
  if (h == nullptr) return nullptr;
  double *p = h->coords;
  int32_t n = 0;
  auto put = [&](double x, double y) {
    p[2 * n] = x;
    p[2 * n + 1] = y;
    ++n;
  };
  for (int32_t i = 0; i < my; ++i) put(xmin, ymin + i * kQuarterDegree);
  put(xmin, ymax);
  for (int32_t i = 1; i < mx; ++i) put(xmin + i * kQuarterDegree, ymax);
  put(xmax, ymax);
  for (int32_t i = 1; i < my; ++i) put(xmax, ymax - i * kQuarterDegree);
  put(xmax, ymin);
  for (int32_t i = 1; i < mx; ++i) put(xmax - i * kQuarterDegree, ymin);
  put(xmin, ymin);
  return h;
}

bool near_any(double x, std::initializer_list<double> values) {
  for (double v : values)
    if (v == 0 ? qo_zero(x) : qo_eq(x, v)) return true;
  return false;
}

// Whether the central line is a meridian or the equator, by the projection's parameters; -1 for
// a code outside the family.
int meridian_or_equator(int32_t code, const double *parm) {
  const double phic = parm[QO_HZN_HOTINE_SLOT_LATITUDE_OF_CENTER];
  switch (code) {
    case QO_PRJ_HOTINE_TWO_POINT_CENTER:
    case QO_PRJ_HOTINE_TWO_POINT_NATORIGIN: {
      const double g = std::fabs(qo_delta(qo_delta(parm[QO_HZN_HOTINE_SLOT_LONGITUDE_1]) -
                                          qo_delta(parm[QO_HZN_HOTINE_SLOT_LONGITUDE_2])));
      const double phi1 = parm[QO_HZN_HOTINE_SLOT_LATITUDE_1];
      return near_any(g, {0, kPi}) ||
             (qo_zero(phi1) && qo_eq(parm[QO_HZN_HOTINE_SLOT_LATITUDE_2], phi1));
    }
    case QO_PRJ_HOTINE_AZIMUTH_CENTER:
    case QO_PRJ_HOTINE_AZIMUTH_NATORIGIN: {
      const double az = qo_delta(parm[QO_HZN_HOTINE_SLOT_AZIMUTH]);
      return near_any(az, {0, kPi, -kPi}) || (near_any(az, {kHalfPi, -kHalfPi}) && qo_zero(phic));
    }
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_CENTER:
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN: {
      const double az = qo_delta(parm[QO_HZN_HOTINE_SLOT_AZIMUTH]);
      const double rot = qo_delta(parm[QO_HZN_HOTINE_SLOT_XY_PLANE_ROTATION]);
      return (near_any(az, {0, kPi, -kPi}) && near_any(rot, {0, kPi, -kPi})) ||
             (near_any(az, {kHalfPi, -kHalfPi}) && near_any(rot, {kHalfPi, -kHalfPi}) &&
              qo_zero(phic));
    }
    default:
      return -1;
  }
}

}  // namespace

QO_HORIZON *qo_hzn_hotine_horizon_pcs(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  Horizon geo(qo_zero(parm[QO_HZN_HOTINE_SLOT_FORM])
                  ? qo_hzn_hotine_azimuth_horizon_gcs(sphere, parm)
                  : qo_hzn_hotine_two_point_horizon_gcs(sphere, parm));
  if (geo == nullptr || geo->coords == nullptr) return nullptr;
  return geo->kind == QO_HORIZON_RECT ? stepped_rectangle(*geo) : reversed_without_pole_pairs(*geo);
}

QO_HORIZON *qo_hzn_hotine_drop_repeats(QO_HORIZON *h) {
  if (h == nullptr || h->coords == nullptr || h->num_points < 1) return h;
  double *c = h->coords;
  int32_t n = 1;
  for (int32_t i = 1; i < h->num_points; ++i) {
    if (qo_eq(c[2 * i], c[2 * n - 2]) && qo_eq(c[2 * i + 1], c[2 * n - 1])) continue;
    c[2 * n] = c[2 * i];
    c[2 * n + 1] = c[2 * i + 1];
    ++n;
  }
  h->num_points = n;
  return h;
}

QO_HORIZON *qo_hzn_hotine_azimuth_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_hotine_horizon_pcs(sphere, parm);
}

QO_HORIZON *qo_hzn_hotine_two_point_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_hotine_horizon_pcs(sphere, parm);
}

int32_t qo_hzn_hotine_info(qo_pcsinfo *rec, const qo_struct_t *projcs, const double *sphere,
                           double *parm, double factor) {
  if (rec == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const int32_t code = qo_object_code(qo_projcs_projection(projcs));
  Horizon geo(qo_horizon_gcs_generate(projcs));
  if (geo == nullptr) return -1;
  // The poles the outline reaches: on the excluded ring they are cut out, on the inclusive
  // rectangles (which stop short of them) they are not shown.
  bool north = false, south = false;
  for (int32_t i = 0; i < geo->num_points && !(north && south); ++i) {
    const double lat = geo->coords[2 * i + 1] * factor;
    if (qo_eq(lat, kHalfPi)) {
      north = true;
    } else if (qo_eq(lat, -kHalfPi)) {
      south = true;
    }
  }
  const bool inclusive = geo->inclusive != 0;
  rec->pole =
      static_cast<uint8_t>((north == inclusive ? 0x06 : 0) | (south == inclusive ? 0x60 : 0));
  geo.reset();

  qo_constants *constants = qo_constants_new();
  if (constants != nullptr) {
    const bool two_point =
        code == QO_PRJ_HOTINE_TWO_POINT_CENTER || code == QO_PRJ_HOTINE_TWO_POINT_NATORIGIN;
    const int32_t made = two_point ? qo_prj_hotine_two_point_constants(constants, sphere, parm)
                                   : qo_prj_hotine_azimuth_constants(constants, sphere, parm);
    if (made > 0) rec->central_meridian = qo_constants_dvals(constants)[QO_HOTINE_LAMBDA0] / factor;
  }
  qo_constants_del(constants);

  const int line = meridian_or_equator(code, parm);
  if (line == 1) {
    rec->flags = static_cast<uint8_t>(rec->flags | kFlagMeridianOrEquator);
  } else if (line == 0) {
    rec->flags = static_cast<uint8_t>(rec->flags & ~kFlagMeridianOrEquator);
  }
  return 0;
}

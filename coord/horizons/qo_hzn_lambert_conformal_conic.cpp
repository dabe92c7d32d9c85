/* The horizon set of the Lambert conformal conic on two standard parallels. A true cone shows
 * its apex pole as a point and is valid down to a far latitude limit; equal parallels on a pole
 * make a polar stereographic cap sized by the scale factor, one parallel on a pole the cap whose
 * scale keeps the other parallel true, and mirrored parallels the Mercator band. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_hzn_lambert_conformal_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = 0.017453292519943295;
constexpr double kDeg89 = 1.5533430342749532;
// Projected outlines keep their antimeridian edges pi - 2e-13 from the centre.
constexpr double kEdge = 3.1415926535895933;
// Cap and far-limit outlines step 0.25 degrees.
constexpr double kCapStep = 0.25;
constexpr double kStep = kPi / 720;
constexpr int32_t kSteps = 1439;
constexpr int32_t kRingPoints = kSteps + 4;
// Just short of the pole: pi/2 less 25 units in the last place.
constexpr double kNearPole = 1.570796326794891;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,       QO_HZN_PARM_CENTRAL_MERIDIAN,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1,
                                   QO_HZN_PARM_STANDARD_PARALLEL_2};

double scale_factor(const double *parm) {
  return parm[qo_slot::Scale_Factor];
}

// The ring along the far latitude limit, closed through the apex pole.
QO_HORIZON *general_ring(const QoHznConicParallels &p) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  const double s = p.sign;
  const double far = qo_hzn_far_limit(p);
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  pt[0][0] = s * kEdge;
  pt[0][1] = far;
  for (int32_t j = 1; j <= kSteps; ++j) {
    pt[j][0] = s * (kPi - j * kStep);
    pt[j][1] = far;
  }
  pt[kSteps + 1][0] = -s * kEdge;
  pt[kSteps + 1][1] = far;
  pt[kSteps + 2][0] = 0;
  pt[kSteps + 2][1] = s * kHalfPi;
  pt[kSteps + 3][0] = pt[0][0];
  pt[kSteps + 3][1] = pt[0][1];
  return h;
}

QO_HORIZON *qo_hzn_lambert_conformal_conic_horizon_pcs(const double *sphere, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  QO_HORIZON *h = nullptr;
  switch (p.kind) {
    case QoHznConicCase::kSamePole:
      h = qo_horizon_pcs_circle_setup(sphere[0], 0, 0, p.phi1,
                                      qo_hzn_cap_radius(scale_factor(parm)), kCapStep);
      break;
    case QoHznConicCase::kMirrored:
      if (p.opposite_poles) return nullptr;
      h = qo_hzn_rectangle(-kEdge, -kDeg89, kEdge, kDeg89, QO_HORIZON_REPLICATE_NONE);
      break;
    case QoHznConicCase::kOnePole: {
      const double k = qo_hzn_polar_scale(sphere[1], p.other, p.polar > 0);
      h = qo_horizon_pcs_circle_setup(sphere[0], 0, 0, p.polar, qo_hzn_cap_radius(k, false),
                                      kCapStep);
      break;
    }
    case QoHznConicCase::kGeneral:
      h = general_ring(p);
      break;
  }
  if (h == nullptr) return nullptr;
  return qo_hzn_forward_first_part(h, qo_prj_lambert_conformal_conic_vector, sphere, parm);
}

QO_HORIZON *qo_hzn_lambert_conformal_conic_horizon_gcs(const double *sphere, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  switch (p.kind) {
    case QoHznConicCase::kSamePole: {
      const double r = qo_hzn_cap_radius(scale_factor(parm));
      return p.phi1 > 0 ? qo_hzn_two_turns(kHalfPi - r, kHalfPi)
                        : qo_hzn_two_turns(-kHalfPi, r - kHalfPi);
    }
    case QoHznConicCase::kMirrored:
      return qo_hzn_mercator_vector.horizon_gcs(sphere, parm);
    case QoHznConicCase::kOnePole: {
      double polar[QO_PARM_ARRAY_SIZE] = {};
      polar[qo_slot::Central_Meridian] = parm[qo_slot::Central_Meridian];
      polar[qo_slot::Standard_Parallel_1] = p.other;
      const QO_HZN_VECTOR &set = p.polar > 0 ? qo_hzn_stereographic_north_pole_vector
                                             : qo_hzn_stereographic_south_pole_vector;
      return set.horizon_gcs(sphere, polar);
    }
    case QoHznConicCase::kGeneral:
      break;
  }
  const double far = qo_hzn_far_limit(p);
  const double cm = parm[qo_slot::Central_Meridian];
  return p.sign > 0 ? qo_hzn_normal_cylindrical_band(cm, far, kHalfPi)
                    : qo_hzn_normal_cylindrical_band(cm, -kHalfPi, far);
}

int32_t qo_hzn_lambert_conformal_conic_info(qo_pcsinfo *info, const qo_struct_t *,
                                            const double *sphere, double *parm,
                                            double angunit_factor) {
  constexpr uint8_t kCleared = 0x01 | 0x04, kCylinderLike = 0x02, kCone = 0x08, kShown = 0x10;
  if (info == nullptr) return 0;
  info->flags &= static_cast<uint8_t>(~kCleared);
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  uint8_t pole = 0;
  uint8_t flags = kShown;
  switch (p.kind) {
    case QoHznConicCase::kSamePole:
      pole = p.phi1 > 0 ? 0x06 : 0x60;
      flags |= kCylinderLike;
      break;
    case QoHznConicCase::kMirrored:
      pole = QO_HZN_POLES_NOT_SHOWN;
      flags |= kCylinderLike;
      break;
    case QoHznConicCase::kOnePole:
      pole = p.polar > 0 ? 0x06 : 0x60;
      flags |= kCylinderLike;
      break;
    case QoHznConicCase::kGeneral: {
      // The apex pole is a point on the outline; the other pole is not shown.
      pole = p.sign > 0 ? 0x05 : 0x50;
      info->flags &= static_cast<uint8_t>(~kCylinderLike);
      const double n = qo_hzn_conformal_cone(sphere[1], p.phi1, p.phi2);
      if (n >= -0.5 && n <= 0.5) flags |= kCylinderLike;
      flags |= kCone;
      break;
    }
  }
  qo_hzn_write_info(info, parm, angunit_factor, pole, flags, 0);
  return 0;
}

int32_t qo_hzn_lambert_conformal_conic_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

// Four points on the parallel lat at longitudes 0, 90, -90 and 180 degrees.
int32_t parallel_points(double lat, double (*pts)[2]) {
  const double lons[] = {0, kHalfPi, -kHalfPi, kPi};
  for (int32_t i = 0; i < 4; ++i) {
    pts[i][0] = lons[i];
    pts[i][1] = lat;
  }
  return 4;
}

// The widest longitude of a cone with |n| > 0.5, rounded to the nearer quarter degree (the
// upper one on a tie); half a turn otherwise.
double widest_longitude(double n) {
  if (n <= 0.5) return kPi;
  const double x = kHalfPi / n / kDegree;
  const double lo = std::floor(4 * x) / 4, hi = std::ceil(4 * x) / 4;
  return (x - lo < hi - x ? lo : hi) * kDegree;
}

// Ten points across a true cone of |cone constant| n, mean parallel mean and apex sign: the
// parallel nearest the apex and the far limit, each at longitudes -180, -X, 0, X and 180 degrees.
int32_t cone_points(double n, double mean, double sign, double (*pts)[2]) {
  const double far = qo_hzn_far_limit(mean, sign);
  // A narrow cone keeps its apex parallel a hair short of the pole.
  const double apex = n < 0.5 ? kNearPole : kHalfPi;
  const double top = sign > 0 ? apex : far;
  const double bottom = sign > 0 ? far : -apex;
  const double widest = widest_longitude(n);
  const double lons[] = {-kPi, -widest, 0, widest, kPi};
  for (int32_t i = 0; i < 5; ++i) {
    pts[i][0] = pts[i + 5][0] = lons[i];
    pts[i][1] = top;
    pts[i + 5][1] = bottom;
  }
  if (n < 0.5) {
    // That parallel is so short that its ends at +-180 degrees are taken on the central meridian.
    for (int32_t i = 0; i < 10; ++i)
      if (qo_eq(std::fabs(pts[i][1]), kNearPole) && qo_eq(std::fabs(pts[i][0]), kPi)) pts[i][0] = 0;
  }
  return 10;
}

int32_t lcc_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  return qo_hzn_lcc_pcsminmax(projcs, parm[qo_slot::Standard_Parallel_1],
                              parm[qo_slot::Standard_Parallel_2], parm[qo_slot::Scale_Factor], min,
                              max);
}

}  // namespace

int32_t qo_hzn_lcc_pcsminmax(const qo_struct_t *projcs, double phi1, double phi2, double k0,
                             double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const QoHznConicParallels p = qo_hzn_conic_parallels(phi1, phi2);
  double pts[10][2];
  int32_t n = 0;
  switch (p.kind) {
    case QoHznConicCase::kSamePole:
      n = parallel_points((phi1 >= 0 ? 1 : -1) * (kHalfPi - qo_hzn_cap_radius(k0)), pts);
      break;
    case QoHznConicCase::kMirrored:
      pts[0][0] = -kPi;
      pts[0][1] = -kDeg89;
      pts[1][0] = kPi;
      pts[1][1] = kDeg89;
      n = 2;
      break;
    case QoHznConicCase::kOnePole: {
      const bool north = p.polar > 0;
      const double r = qo_hzn_cap_radius(qo_hzn_polar_scale(sphere[1], p.other, north));
      n = parallel_points(north ? kHalfPi - r : r - kHalfPi, pts);
      break;
    }
    case QoHznConicCase::kGeneral:
      n = cone_points(std::fabs(qo_hzn_conformal_cone(sphere[1], phi1, phi2)), p.mean, p.sign, pts);
      break;
  }
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, n, min, max);
}

extern "C" constinit const QO_HZN_VECTOR qo_hzn_lambert_conformal_conic_vector =
    qo_hzn_record(QO_PRJ_LAMBERT_CONFORMAL_CONIC, qo_hzn_lambert_conformal_conic_horizon_gcs,
                  qo_hzn_lambert_conformal_conic_horizon_pcs, qo_hzn_lambert_conformal_conic_info,
                  qo_hzn_lambert_conformal_conic_dflts, lcc_pcsminmax);

/* The horizon set of the equidistant conic: a true cone is valid from the pole away from its
 * apex up to a latitude just short of the apex pole (its projected ring a fan between the two),
 * its other cases follow the conic outline of the standard parallels; longitudes stop 2e-9
 * short of the antimeridian. The extent comes from ten points of the world's edge. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
// Geographic rectangles stop this short of the antimeridian, two turns this far beyond.
constexpr double kMargin = 2e-9;
// The ring's edges along the antimeridian, pi - 2e-9.
constexpr double kEdge = 3.141592651589793;
// The ring's 0.25-degree step, pi/720, and its steps per half turn less one.
constexpr double kStep = kPi / 720;
constexpr int32_t kSteps = 1439;
constexpr int32_t kRingPoints = 2 * kSteps + 5;

constexpr int32_t kParameters[] = {
    QO_HZN_PARM_FALSE_EASTING,       QO_HZN_PARM_FALSE_NORTHING,
    QO_HZN_PARM_CENTRAL_MERIDIAN,    QO_HZN_PARM_LATITUDE_OF_ORIGIN,
    QO_HZN_PARM_STANDARD_PARALLEL_1, QO_HZN_PARM_STANDARD_PARALLEL_2};

// The apex-side limit of a general cone.
double apex_limit(const double *sphere, const QoHznConicParallels &p) {
  const double n = qo_hzn_equidistant_cone(sphere[1], p.phi1, p.phi2);
  return qo_hzn_equidistant_apex_limit(sphere[1], p.phi1, n);
}

// The general cone's ring: along the far pole from the apex sign's antimeridian edge to the
// other, across to the apex-side limit, back along it, and closed.
QO_HORIZON *general_ring(const double *sphere, const QoHznConicParallels &p) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  const double c = p.sign;
  const double far = -c * kHalfPi;
  const double near = apex_limit(sphere, p);
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  int32_t k = 0;
  const auto put = [&](double lon, double lat) {
    pt[k][0] = lon;
    pt[k][1] = lat;
    ++k;
  };
  put(c * kEdge, far);
  for (int32_t i = 1; i <= kSteps; ++i) put(c * (kPi - i * kStep), far);
  put(-c * kEdge, far);
  put(-c * kEdge, near);
  for (int32_t i = 1; i <= kSteps; ++i) put(c * (i * kStep - kPi), near);
  put(c * kEdge, near);
  put(c * kEdge, far);
  return h;
}

QO_HORIZON *qo_hzn_equidistant_conic_horizon_pcs(const double *sphere, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  QO_HORIZON *h = p.kind == QoHznConicCase::kGeneral ? general_ring(sphere, p)
                                                     : qo_horizon_pcs_conic1(sphere, parm);
  if (h == nullptr) return nullptr;
  return qo_hzn_forward_first_part(h, qo_prj_equidistant_conic_vector, sphere, parm);
}

QO_HORIZON *qo_hzn_equidistant_conic_horizon_gcs(const double *sphere, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  if (p.kind == QoHznConicCase::kSamePole)
    return qo_hzn_rectangle(-(kTwoPi + kMargin), -kHalfPi, kTwoPi + kMargin, kHalfPi,
                            QO_HORIZON_REPLICATE_NONE);
  // The normal-cylindrical longitudes with the narrower margin.
  const double lam0 = qo_delta(parm[qo_slot::Central_Meridian]);
  const double anti = lam0 > 0 ? lam0 - kPi : lam0 + kPi;
  int32_t replicate = QO_HORIZON_REPLICATE_BOTH;
  double west = anti + kMargin, east = anti + kTwoPi - kMargin;
  if (std::fabs(anti) <= kMargin) {
    replicate = QO_HORIZON_REPLICATE_WEST;
  } else if (anti > 0) {
    west = anti - kTwoPi + kMargin;
    east = anti - kMargin;
  }
  double south = -kHalfPi, north = kHalfPi;
  if (p.kind == QoHznConicCase::kGeneral) {
    const double near = apex_limit(sphere, p);
    if (p.sign > 0) {
      north = near;
    } else {
      south = near;
    }
  }
  return qo_hzn_rectangle(west, south, east, north, replicate);
}

int32_t qo_hzn_equidistant_conic_info(qo_pcsinfo *info, const qo_struct_t *, const double *sphere,
                                      double *parm, double angunit_factor) {
  constexpr uint8_t kCleared = 0x01;
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  const double n = p.kind == QoHznConicCase::kOnePole
                       ? qo_hzn_equidistant_cone_info(sphere[0], sphere[1], p.phi1, p.phi2)
                       : 0.0;
  return qo_hzn_conic_area_info(info, p, n, kCleared, parm, angunit_factor);
}

int32_t qo_hzn_equidistant_conic_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  parm[qo_slot::Central_Meridian] = 0.0;
  // The widest longitude: where the cone's polar angle reaches a quarter turn.
  double widest = kPi;
  if (qo_hzn_conic_parallels(parm).kind != QoHznConicCase::kMirrored) {
    qo_constants *c = qo_constants_new();
    if (c == nullptr) return 0;
    const bool loaded = qo_prj_equidistant_conic_vector.constfunc(c, sphere, parm) > 0;
    const double n = loaded ? std::fabs(qo_constants_dvals(c)[0]) : 0.0;
    qo_constants_del(c);
    if (!loaded) return 0;
    if (n > 0.5) widest = kHalfPi / n;
  }
  const double lons[] = {-kPi, -widest, 0, widest, kPi};
  double pts[2 * std::size(lons)][2];
  for (size_t i = 0; i < std::size(lons); ++i) {
    pts[i][0] = pts[i + std::size(lons)][0] = lons[i];
    pts[i][1] = kHalfPi;
    pts[i + std::size(lons)][1] = -kHalfPi;
  }
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, static_cast<int>(std::size(pts)), min, max);
}

int32_t qo_hzn_equidistant_conic_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_equidistant_conic_vector =
    qo_hzn_record(QO_PRJ_EQUIDISTANT_CONIC, qo_hzn_equidistant_conic_horizon_gcs,
                  qo_hzn_equidistant_conic_horizon_pcs, qo_hzn_equidistant_conic_info,
                  qo_hzn_equidistant_conic_dflts, qo_hzn_equidistant_conic_pcsminmax);

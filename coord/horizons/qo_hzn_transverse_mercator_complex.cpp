/* The horizon set of the Transverse_Mercator_Complex projection: on the sphere the Gauss-Kruger
 * horizons; on the ellipsoid the area 80 degrees either side of the central meridian between the
 * latitudes -89 and 89 degrees, no pole shown. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kDeg80 = 1.3962634015954636;
constexpr double kDeg89 = 1.5533430342749532;
// The projected outline's latitude limit and its step of a tenth of a degree.
constexpr double kTop = 1.5533430342749535;
constexpr double kTenthDegree = 0.0017453292519943296;
// Tenth-degree steps down a side (from 89 to -89 degrees) and across the top or bottom (from 80
// to -80 degrees).
constexpr int32_t kSide = 1780;
constexpr int32_t kAcross = 1600;
constexpr int32_t kRingPoints = 2 * (kSide + kAcross) + 1;

QO_HORIZON *qo_hzn_tm_complex_horizon_gcs(const double *sphere, double *parm) {
  if (qo_hzn_is_sphere(sphere)) return qo_hzn_gauss_kruger_vector.horizon_gcs(sphere, parm);
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  const int32_t replicate = std::fabs(c) <= kDeg80 ? QO_HORIZON_REPLICATE_BOTH
                            : c > 0                ? QO_HORIZON_REPLICATE_WEST
                                                   : QO_HORIZON_REPLICATE_EAST;
  return qo_hzn_rectangle(c - kDeg80, -kDeg89, c + kDeg80, kDeg89, replicate);
}

// The rectangle +-80 degrees by +-89 degrees about the central meridian, down the east side
// first (clockwise), a point every tenth of a degree.
QO_HORIZON *rectangle_ring() {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  // Each side starts at its corner: east down, bottom west, west up, top east.
  const double corner[4][2] = {{kDeg80, kTop}, {kDeg80, -kTop}, {-kDeg80, -kTop}, {-kDeg80, kTop}};
  const double dir[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  const int32_t steps[4] = {kSide, kAcross, kSide, kAcross};
  int32_t n = 0;
  for (int32_t s = 0; s < 4; ++s) {
    for (int32_t i = 0; i < steps[s]; ++i, ++n) {
      pt[n][0] = corner[s][0] + dir[s][0] * kTenthDegree * i;
      pt[n][1] = corner[s][1] + dir[s][1] * kTenthDegree * i;
    }
  }
  pt[n][0] = pt[0][0];
  pt[n][1] = pt[0][1];
  return h;
}

QO_HORIZON *qo_hzn_tm_complex_horizon_pcs(const double *sphere, double *parm) {
  if (qo_hzn_is_sphere(sphere)) {
    return qo_hzn_reversed_ring(qo_hzn_gauss_kruger_vector.horizon_gcs(sphere, parm),
                                qo_prj_gauss_kruger_vector.forward, sphere, parm);
  }
  return qo_hzn_forward_first_part(rectangle_ring(), qo_prj_transverse_mercator_complex_vector,
                                   sphere, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_transverse_mercator_complex_vector = {
    QO_PRJ_TRANSVERSE_MERCATOR_COMPLEX,
    qo_hzn_tm_complex_horizon_gcs,
    qo_hzn_tm_complex_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_transverse_info<QO_HZN_POLES_NOT_SHOWN, 0x10, 0x06>,
    qo_hzn_dflts<qo_hzn_transverse_parameters>,
    nullptr,
};

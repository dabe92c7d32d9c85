/* The horizon set of the Cassini projection: on the sphere the whole globe less a sliver along
 * the back half of the equator, projected as the rectangle half a meridian wide and a whole
 * meridian high; on the ellipsoid the band 45 degrees either side of the central meridian. */
#include <numbers>

#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg45 = 0.7853981633974483;
constexpr double kTenthDegree = 0.0017453292519943296;
// Half the height of the back-equator sliver, and its overlap past the singular points.
constexpr double kSliver = 2e-7;
// The projected ring on the ellipsoid: a tenth of a degree down each side meridian.
constexpr int32_t kSide = 1800;
constexpr int32_t kRingPoints = 2 * kSide + 1;

// The sliver along the back half of the equator (clockwise).
QO_HORIZON *sphere_horizon_gcs(double c) {
  const double west = c >= 0 ? c - 3 * kHalfPi - kSliver : c + kHalfPi - kSliver;
  const double east = west + kPi + 2 * kSliver;
  const int32_t replicate = c >= kHalfPi || c <= -kHalfPi ? QO_HORIZON_REPLICATE_BOTH
                            : c >= 0                      ? QO_HORIZON_REPLICATE_EAST
                                                          : QO_HORIZON_REPLICATE_WEST;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 0, replicate, 5);
  if (h == nullptr) return nullptr;
  const double ring[5][2] = {
      {west, -kSliver}, {west, kSliver}, {east, kSliver}, {east, -kSliver}, {west, -kSliver}};
  for (int32_t i = 0; i < 5; ++i) {
    h->coords[2 * i] = ring[i][0];
    h->coords[2 * i + 1] = ring[i][1];
  }
  return h;
}

QO_HORIZON *qo_hzn_cassini_horizon_gcs(const double *sphere, double *parm) {
  // The ellipsoid's band is the Gauss-Kruger one.
  if (!qo_hzn_is_sphere(sphere)) return qo_hzn_gauss_kruger_vector.horizon_gcs(sphere, parm);
  return sphere_horizon_gcs(qo_delta(parm[qo_slot::Central_Meridian]));
}

// From the north pole down the meridian 45 degrees east and up the one 45 degrees west.
QO_HORIZON *band_ring() {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  pt[0][0] = 0;
  pt[0][1] = kHalfPi;
  for (int32_t i = 1; i < kSide; ++i) {
    pt[i][0] = kDeg45;
    pt[i][1] = kHalfPi - kTenthDegree * i;
    pt[kSide + i][0] = -kDeg45;
    pt[kSide + i][1] = kTenthDegree * i - kHalfPi;
  }
  pt[kSide][0] = 0;
  pt[kSide][1] = -kHalfPi;
  pt[2 * kSide][0] = pt[0][0];
  pt[2 * kSide][1] = pt[0][1];
  return h;
}

QO_HORIZON *qo_hzn_cassini_horizon_pcs(const double *sphere, double *parm) {
  if (qo_hzn_is_sphere(sphere)) {
    const double ak = sphere[0] * parm[qo_slot::Scale_Factor];
    const double p = parm[qo_slot::Latitude_Of_Origin];
    return qo_hzn_rectangle(-kHalfPi * ak, (-kPi - p) * ak, kHalfPi * ak, (kPi - p) * ak,
                            QO_HORIZON_REPLICATE_NONE);
  }
  return qo_hzn_forward_first_part(band_ring(), qo_prj_cassini_vector, sphere, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_cassini_vector = {
    QO_PRJ_CASSINI,
    qo_hzn_cassini_horizon_gcs,
    qo_hzn_cassini_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_transverse_info<0x55, 0x12, 0x04>,
    qo_hzn_dflts<qo_hzn_transverse_parameters>,
    qo_hzn_transverse_pcsminmax,
};

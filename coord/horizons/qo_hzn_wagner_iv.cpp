/* The horizon set of Wagner IV: in the equatorial aspect the straight-line-poles world outline
 * and the normal-cylindrical world; about any other Latitude_Of_Origin an outline of its own
 * rescaled into the oblique map, and the band about the map's cut with the caps at its ends left
 * out of the geographic horizon. */
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_oblique_world.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg = kPi / 180;
// The edges of the oblique outline stay this far inside the antimeridian.
constexpr double kEdge = 3.141592453589793;  // pi - 2e-7
constexpr double kPolarStep = 0.1 * kDeg;
constexpr double kBandStep = 0.25 * kDeg;
constexpr int32_t kBandPoints = 712;
constexpr QoHznCutBand kCut = {6e-6, 0.02 * kDeg, 179.98 * kDeg};

// The outline of the oblique aspect before projection: both edges from 89 degrees to the pole
// lines every 0.1 degree, every 0.25 degree between, the pole lines at the latitude whose
// authalic latitude is 2e-7 short of the pole.
QO_HORIZON *oblique_outline(double e2) {
  const double c = kHalfPi - qo_beta_to_phi(e2, 2e-7);
  int32_t count = static_cast<int32_t>((c - 89 * kDeg) / kPolarStep + 0.5);
  if (count < 1) count = 1;
  if (count > 10) count = 10;
  QO_HORIZON *h =
      qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 4 * count + 1427);
  if (h == nullptr) return nullptr;
  double *q = h->coords;
  int32_t n = 0;
  auto put = [&](double x, double y) {
    q[2 * n] = x;
    q[2 * n + 1] = y;
    ++n;
  };
  // num points from the last latitude by step along the edge at x.
  auto run = [&](double x, double step, int32_t num) {
    const double base = q[2 * n - 1];
    for (int32_t i = 1; i <= num; ++i) put(x, base + i * step);
  };
  put(-kEdge, -c);
  run(-kEdge, kPolarStep, count);
  run(-kEdge, kBandStep, kBandPoints);
  run(-kEdge, kPolarStep, count - 1);
  put(-kEdge, c);
  put(kEdge, c);
  run(kEdge, -kPolarStep, count);
  run(kEdge, -kBandStep, kBandPoints);
  run(kEdge, -kPolarStep, count - 1);
  put(kEdge, -c);
  put(-kEdge, -c);
  return h;
}

QO_HORIZON *qo_hzn_wagner_iv_horizon_pcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const bool oblique = qo_hzn_oblique(phi0);
  QO_HORIZON *h = oblique ? oblique_outline(sphere[1])
                          : qo_horizon_pcs_world_straight_line_poles_setup(0.25, 0.1, 89, 2e-13);
  parm[qo_slot::Latitude_Of_Origin] = 0.0;
  qo_hzn_forward_first_part(h, qo_prj_wagner_iv_vector, sphere, parm);
  return qo_hzn_oblique_rescale(h, sphere, phi0);
}

QO_HORIZON *qo_hzn_wagner_iv_horizon_gcs(const double *sphere, double *parm) {
  if (qo_hzn_oblique(parm[qo_slot::Latitude_Of_Origin]))
    return qo_hzn_oblique_cut_band(kCut, sphere, parm);
  return qo_horizon_gcs_normal_cylindrical(sphere, parm);
}

int32_t qo_hzn_wagner_iv_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                              double angunit_factor) {
  constexpr uint8_t kFlags = 0x1e, kOblique = 0x80;
  return qo_hzn_oblique_info(info, parm, angunit_factor, QO_HZN_POLES_STRAIGHT_LINES, kFlags, 0,
                             kOblique);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_wagner_iv_vector =
    qo_hzn_record(QO_PRJ_WAGNER_IV, qo_hzn_wagner_iv_horizon_gcs, qo_hzn_wagner_iv_horizon_pcs,
                  qo_hzn_wagner_iv_info, qo_hzn_dflts<qo_hzn_oblique_world_parameters>,
                  qo_hzn_oblique_box_pcsminmax);

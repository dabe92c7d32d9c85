/* The horizon set of the Bonne pseudoconic projection: every longitude and latitude is valid,
 * and the projected horizon is a dense ring along both sides of the antimeridian, pulled inward
 * near the pole on the standard parallel's side, where the map's edges curl around that pole. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_hzn_bonne.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/projections/qo_prj_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = 0.017453292519943295;
// The ring's latitude step, 0.05 degrees, and its steps along each edge.
constexpr double kStep = 0.0008726646259971648;
constexpr int32_t kSteps = 3599;
constexpr int32_t kRingPoints = 2 * kSteps + 3;
// Edges stay this far inside the antimeridian below the pull.
constexpr double kEdgeOffset = 2e-12;
// The pull grows by this much per 45 degrees of standard parallel.
constexpr double kPullPer45 = 0.0004;
// Past the pole: where the pull of an equatorial or polar standard parallel would start.
constexpr double kNoPull = 1.5707965267948965;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_CENTRAL_MERIDIAN, QO_HZN_PARM_STANDARD_PARALLEL_1};

// The edge pull of a standard parallel: side b (+1 north), the latitude A where it starts, its
// size e there, the span d from A to the pole, and the latitude c past which it grows with
// tan |lat|.
struct Pull {
  double b = 1, start = kNoPull, size = 0, span = 1, steep = kNoPull;

  explicit Pull(double phi1) {
    if (phi1 == 0.0 || qo_prj_at_pole(phi1)) return;
    b = phi1 >= 0 ? 1 : -1;
    start = (std::fabs(phi1) + kHalfPi) / 2;
    size = std::fabs(phi1) * kPullPer45 / (kPi / 4);
    const double s = std::sin(start);
    span = kHalfPi - start;
    steep = kHalfPi - s * (1 - s) * kPi / 8 - s * kDegree;
  }

  // How far inside the antimeridian the edge runs at latitude lat.
  double offset(double lat) const {
    const double l = b * lat;
    if (l < start) return kEdgeOffset;
    const double m = (std::fabs(l - start) / span + 1) * size;
    return l >= steep ? m * std::tan(std::fabs(lat)) : m;
  }
};

QO_HORIZON *qo_hzn_bonne_horizon_gcs(const double *sphere, double *parm) {
  return qo_horizon_gcs_normal_cylindrical(sphere, parm);
}

}  // namespace

// Up the western edge from the pole away from the standard parallel, through the other pole
// and down the eastern edge; each pole pulled in by the pull's size on its own side.
QO_HORIZON *qo_hzn_bonne_horizon_pcs(const double *sphere, double *parm) {
  const Pull pull(parm[qo_slot::Standard_Parallel_1]);
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) {
    parm[qo_slot::Central_Meridian] = 0.0;
    return nullptr;
  }
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  const double bottom = pull.b < 0 ? pull.size - kHalfPi : -kHalfPi;
  pt[0][0] = 0;
  pt[0][1] = bottom;
  for (int32_t j = 1; j <= kSteps; ++j) {
    const double lat = -kHalfPi + j * kStep;
    pt[j][0] = -kPi + pull.offset(lat);
    pt[j][1] = lat;
  }
  pt[kSteps + 1][0] = 0;
  pt[kSteps + 1][1] = pull.b > 0 ? kHalfPi - pull.size : kHalfPi;
  for (int32_t j = 1; j <= kSteps; ++j) {
    const double lat = kHalfPi - j * kStep;
    pt[kSteps + 1 + j][0] = kPi - pull.offset(lat);
    pt[kSteps + 1 + j][1] = lat;
  }
  pt[kRingPoints - 1][0] = 0;
  pt[kRingPoints - 1][1] = bottom;
  return qo_hzn_forward_first_part(h, qo_prj_bonne_vector, sphere, parm);
}

namespace {

int32_t qo_hzn_bonne_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                          double angunit_factor) {
  constexpr uint8_t kEquatorial = 0x02, kBits = 0x04 | 0x10;
  if (info == nullptr) return 0;
  info->flags &= static_cast<uint8_t>(~kEquatorial);
  const bool equatorial = std::fabs(parm[qo_slot::Standard_Parallel_1]) <= QO_EPS;
  // Both poles are points on the outline.
  qo_hzn_write_info(info, parm, angunit_factor, 0x55,
                    static_cast<uint8_t>(kBits | (equatorial ? kEquatorial : 0)), 0);
  return 0;
}

int32_t qo_hzn_bonne_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_bonne_vector = {
    QO_PRJ_BONNE, qo_hzn_bonne_horizon_gcs, qo_hzn_bonne_horizon_pcs, nullptr,
    nullptr,      qo_hzn_bonne_info,        qo_hzn_bonne_dflts,       nullptr,
};

/* The horizon set of the Natural Earth II projection: the world with flat poles, its outline
 * drawn a little further inside the antimeridian near the poles, where the map's corners round
 * off, than along the band between them. */
#include <numbers>

#include "coord/horizons/qo_hzn_pseudocylindrical.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr int32_t kRingPoints = 1467;
// Inside the antimeridian: the band, and the polar runs with the pole lines' corners.
constexpr double kBandEdge = kPi - 2e-13;
constexpr double kPolarEdge = kPi - 6e-13;

QO_HORIZON *qo_hzn_natural_earth_ii_horizon_pcs(const double *sphere, double *parm) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h != nullptr) {
    int32_t k = 0;
    auto put = [&](double lon, double lat_deg) {
      h->coords[2 * k] = lon;
      h->coords[2 * k + 1] = lat_deg * kDegree;
      ++k;
    };
    // Up the west edge, from the south pole line's west corner to the north one's.
    put(-kPolarEdge, -90);
    for (int i = 1; i <= 10; ++i) put(-kPolarEdge, -90 + 0.1 * i);
    for (int i = 1; i <= 355; ++i) put(-kBandEdge, -89 + 0.25 * i);
    put(-kBandEdge, 0);
    for (int i = 1; i <= 356; ++i) put(-kBandEdge, 0.25 * i);
    for (int i = 1; i <= 9; ++i) put(-kPolarEdge, 89 + 0.1 * i);
    put(-kPolarEdge, 90);
    // Down the east edge, and along the south pole line back to the start.
    put(kPolarEdge, 90);
    for (int i = 1; i <= 10; ++i) put(kPolarEdge, 90 - 0.1 * i);
    for (int i = 1; i <= 355; ++i) put(kBandEdge, 89 - 0.25 * i);
    put(kBandEdge, 0);
    for (int i = 1; i <= 356; ++i) put(kBandEdge, -0.25 * i);
    for (int i = 1; i <= 9; ++i) put(kPolarEdge, -89 - 0.1 * i);
    put(kPolarEdge, -90);
    put(-kPolarEdge, -90);
  }
  return qo_hzn_forward_first_part(h, qo_prj_natural_earth_ii_vector, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_natural_earth_ii_vector =
    qo_hzn_world_set(QO_PRJ_NATURAL_EARTH_II, qo_hzn_natural_earth_ii_horizon_pcs,
                     qo_hzn_straight_poles_info, qo_hzn_dflts<qo_hzn_origin_parameters>);

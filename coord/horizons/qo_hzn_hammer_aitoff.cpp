/* The horizon set of the Hammer-Aitoff projection: the oval world map with point poles. Its own
 * projected ring runs along the meridian 180 degrees a latitude-dependent hair inside, moved one
 * metre (on the earth) into the map; the geographic horizon is that ring taken back. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = kPi / 180;

// The ring: 733 points up the west edge from the south pole to the north pole, mirrored east.
constexpr int32_t kRingPoints = 1465;
constexpr int32_t kWestPoints = 733;
constexpr int32_t kNorthPole = 732;
constexpr int32_t kEquator = 366;
// The inward move, in metres on an earth of this semi-major axis.
constexpr double kEarthAxis = 6378137.0;
// Central meridians this close to the antimeridian put the ring's copy on one side only.
constexpr double kAntimeridian = 3.1415925535897933;

// How far inside the antimeridian (radians) the edge runs at a latitude in degrees: the oval's
// edge is steeper near the equator, so the margin grows towards the poles.
double localized_radian_delta(double lat) {
  const double l = std::fabs(lat);
  if (l == 0.0) return 2e-13;
  if (l < 45) return 1e-7;
  if (l < 60) return 1.5e-7;
  return 2e-7;
}

void edge_point(double *p, double lat) {
  p[0] = localized_radian_delta(lat) - kPi;
  p[1] = lat * kDegree;
}

// Moves points first..last one distance d along the mean of the directions towards their two
// neighbours, which on the west edge points into the map; prev is the point before first as it
// was.
void move_inward(double *c, int32_t first, int32_t last, double d) {
  double prev[2] = {c[2 * (first - 1)], c[2 * (first - 1) + 1]};
  for (int32_t i = first; i <= last; ++i) {
    double *p = c + 2 * i;
    const double *n = p + 2;
    const double theta =
        (std::atan2(prev[1] - p[1], prev[0] - p[0]) + std::atan2(n[1] - p[1], n[0] - p[0])) / 2;
    prev[0] = p[0];
    prev[1] = p[1];
    p[0] += d * std::cos(theta);
    p[1] += d * std::sin(theta);
  }
}

QO_HORIZON *qo_hzn_hammer_aitoff_horizon_pcs(const double *sphere, double *parm) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  double *c = h->coords;
  c[0] = 0.0;
  c[1] = -kHalfPi;
  int32_t k = 1;
  for (int32_t i = 1; i <= 10; ++i) edge_point(c + 2 * k++, 0.1 * i - 90);
  for (int32_t i = 1; i <= 712; ++i) edge_point(c + 2 * k++, 0.25 * i - 89);
  for (int32_t i = 1; i <= 9; ++i) edge_point(c + 2 * k++, 0.1 * i + 89);
  c[2 * kNorthPole] = 0.0;
  c[2 * kNorthPole + 1] = kHalfPi;
  parm[qo_slot::Central_Meridian] = 0.0;
  qo_prj_hammer_aitoff_vector.forward(sphere, parm, kWestPoints, reinterpret_cast<double(*)[2]>(c),
                                      nullptr, nullptr);
  // The poles and the equator's end stay where the projection puts them.
  const double d = sphere[0] / kEarthAxis;
  move_inward(c, 1, kEquator - 1, d);
  move_inward(c, kEquator + 1, kNorthPole - 1, d);
  for (int32_t j = kWestPoints; j < kRingPoints; ++j) {
    c[2 * j] = -c[2 * (kRingPoints - 1 - j)];
    c[2 * j + 1] = c[2 * (kRingPoints - 1 - j) + 1];
  }
  return h;
}

QO_HORIZON *qo_hzn_hammer_aitoff_horizon_gcs(const double *sphere, double *parm) {
  const double lam0 = qo_delta(parm[qo_slot::Central_Meridian]);
  QO_HORIZON *h = qo_hzn_hammer_aitoff_horizon_pcs(sphere, parm);
  if (h == nullptr) return nullptr;
  qo_prj_hammer_aitoff_vector.inverse(sphere, parm, h->num_points,
                                      reinterpret_cast<double(*)[2]>(h->coords), nullptr, nullptr);
  if (std::fabs(lam0) < kAntimeridian)
    h->replicate = QO_HORIZON_REPLICATE_BOTH;
  else
    h->replicate = lam0 > 0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_EAST;
  for (int32_t i = 0; i < h->num_points; ++i) h->coords[2 * i] += lam0;
  return h;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_hammer_aitoff_vector =
    qo_hzn_record(QO_PRJ_HAMMER_AITOFF, qo_hzn_hammer_aitoff_horizon_gcs,
                  qo_hzn_hammer_aitoff_horizon_pcs, qo_hzn_point_poles_info,
                  qo_hzn_dflts<qo_hzn_origin_parameters>, qo_horizon_world_oval_pcsminmax);

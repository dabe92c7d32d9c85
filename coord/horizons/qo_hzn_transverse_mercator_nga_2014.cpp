/* The horizon set of the Transverse_Mercator_NGA_2014 projection: the projected band whose
 * half-width follows from the flattening and whose height reaches the images of the back equator,
 * and, in longitude and latitude, the whole globe less the band's far sides (a ring about each
 * singular point on the equator) and a sliver along the back half of the equator. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kQuarterDegree = 0.004363323129985824;
// Half the height of the back-equator sliver.
constexpr double kSliver = 2e-7;
// Points of the sliver (each edge 720 quarter degrees long) and of an edge of the band.
constexpr int32_t kSliverSteps = 720;
constexpr int32_t kSliverPoints = 2 * (kSliverSteps + 1) + 1;
constexpr int32_t kEdgeSteps = 1440;
constexpr int32_t kEdgePoints = kEdgeSteps + 1;
// The projected band is pulled in from the back-equator images by this much per unit of scale.
constexpr double kPull = 0.005;
// Above this inverse flattening the band is as wide as it is high.
constexpr double kFlatEnough = 500;

// Half-width of the projected band per unit of its half-height: 1 on the sphere and for nearly
// spherical ellipsoids, otherwise a fit in the logarithm of the inverse flattening.
double width_factor(const double *sphere) {
  if (qo_hzn_is_sphere(sphere)) return 1.0;
  const double inverse_flattening = 1 / (1 - std::sqrt(1 - sphere[1]));
  if (inverse_flattening >= kFlatEnough) return 1.0;
  return 0.170026 * std::log(inverse_flattening) - 0.0634;
}

QO_HORIZON *qo_hzn_transverse_mercator_nga_2014_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double k = parm[qo_slot::Scale_Factor];
  const double q = 2 * qo_q90(a, e2) * k;
  const double m = qo_q(a, e2, parm[qo_slot::Latitude_Of_Origin]) * k;
  const double w = width_factor(sphere);
  return qo_hzn_rectangle(-q * w, -(q + m) + kPull * k, q * w, q - m - kPull * k,
                          QO_HORIZON_REPLICATE_NONE);
}

// The code of a part about longitude mid reaching half either way: both copies when it spans
// longitude 0, else the one on the other side.
int32_t replicate_about(double mid, double half) {
  if (half > std::fabs(mid)) return QO_HORIZON_REPLICATE_BOTH;
  return mid > 0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_EAST;
}

// The sliver about the back half of the equator, centred on longitude b: east along its top
// edge, west along its bottom (clockwise).
void back_equator_sliver(QO_HORIZON &part, double b) {
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(part.coords);
  for (int32_t i = 0; i <= kSliverSteps; ++i) {
    pt[i][0] = i * kQuarterDegree - kHalfPi + b;
    pt[i][1] = kSliver;
    pt[kSliverSteps + 1 + i][0] = kHalfPi - i * kQuarterDegree + b;
    pt[kSliverSteps + 1 + i][1] = -kSliver;
  }
  pt[kSliverPoints - 1][0] = pt[0][0];
  pt[kSliverPoints - 1][1] = pt[0][1];
  part.replicate = std::fabs(b) <= kHalfPi ? QO_HORIZON_REPLICATE_BOTH
                   : b > 0                 ? QO_HORIZON_REPLICATE_WEST
                                           : QO_HORIZON_REPLICATE_EAST;
}

// One side of the band, x fixed, from y0 in steps of dy, taken back to longitude and latitude
// and closed on the equator; then moved by shift in longitude.
void band_edge(QO_HORIZON &part, const double *sphere, double *own, double x, double y0, double dy,
               double shift) {
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(part.coords);
  double y = y0;
  pt[0][0] = x;
  pt[0][1] = y;
  for (int32_t j = 1; j < kEdgePoints; ++j) {
    y += dy;
    pt[j][0] = x;
    pt[j][1] = y;
  }
  qo_prj_transverse_mercator_nga_2014_vector.inverse(sphere, own, kEdgePoints, pt, nullptr,
                                                     nullptr);
  // Both ends lie on the back equator, the one from either side of it.
  pt[kEdgeSteps][0] = pt[0][0];
  pt[0][1] = pt[kEdgeSteps][1] = 0;
  for (int32_t j = 0; j < kEdgePoints; ++j) pt[j][0] += shift;
}

QO_HORIZON *qo_hzn_transverse_mercator_nga_2014_horizon_gcs(const double *sphere, double *parm) {
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  const double b = c > 0 ? c - kPi : c + kPi;
  QO_HORIZON *h = qo_horizon_allocate(3);
  if (h == nullptr) return nullptr;
  const int32_t counts[3] = {kSliverPoints, kEdgePoints, kEdgePoints};
  bool allocated = true;
  for (int32_t p = 0; p < 3; ++p) {
    h[p].kind = QO_HORIZON_POLY;
    h[p].inclusive = 0;
    h[p].num_points = counts[p];
    h[p].coords = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * counts[p], 0, 0));
    allocated = allocated && h[p].coords != nullptr;
  }
  if (!allocated) {
    qo_horizon_del(h);
    return nullptr;
  }
  back_equator_sliver(h[0], b);

  // The band is measured on the projection about (0, 0) at unit scale: its half-height is the
  // image of the back equator.
  double own[QO_PARM_ARRAY_SIZE] = {};
  own[qo_slot::Scale_Factor] = 1.0;
  double back[1][2] = {{kPi, 0}};
  qo_prj_transverse_mercator_nga_2014_vector.forward(sphere, own, 1, back, nullptr, nullptr);
  const double y = std::fabs(back[0][1]);
  const double x = width_factor(sphere) * y;
  const double dy = 2 * y / kEdgeSteps;
  const bool antimeridian = std::fabs(c) == kPi;
  // The west edge runs south, the east edge north, each with its singular point on the right.
  QO_HORIZON &west = h[1], &east = h[2];
  band_edge(west, sphere, own, -x, y, -dy, antimeridian ? kPi : c);
  band_edge(east, sphere, own, x, -y, dy, antimeridian ? -kPi : c);
  // Each ring crosses the equator at its ends, on the back side, and at its middle, on the front.
  constexpr int32_t middle = kEdgeSteps / 2;
  const double west_back = west.coords[0], west_front = west.coords[2 * middle];
  west.replicate = replicate_about((west_front + west_back) / 2, (west_front - west_back) / 2);
  const double east_back = east.coords[2 * kEdgeSteps], east_front = east.coords[2 * middle];
  east.replicate = replicate_about((east_back + east_front) / 2, (east_back - east_front) / 2);
  return h;
}

int32_t qo_hzn_transverse_mercator_nga_2014_info(qo_pcsinfo *info, const qo_struct_t *,
                                                 const double *, double *parm,
                                                 double angunit_factor) {
  return qo_hzn_write_info_bits(info, parm[qo_slot::Central_Meridian], angunit_factor, 0x66, 0x9a,
                                0x04);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_transverse_mercator_nga_2014_vector = qo_hzn_record(
    QO_PRJ_TRANSVERSE_MERCATOR_NGA_2014, qo_hzn_transverse_mercator_nga_2014_horizon_gcs,
    qo_hzn_transverse_mercator_nga_2014_horizon_pcs, qo_hzn_transverse_mercator_nga_2014_info,
    qo_hzn_dflts<qo_hzn_transverse_parameters>, nullptr);

/* The horizon set of the Gauss-Kruger (transverse Mercator) projection. On the sphere the map
 * holds the whole globe less a one-degree circle about each singular point on the equator, 90
 * degrees from the central meridian, and a thin strip along the back half of the equator that
 * joins them; on the ellipsoid it holds the band 45 degrees either side of the central meridian. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDegree = kPi / 180;
constexpr double kQuarterDegree = 0.004363323129985824;
constexpr double kDeg30 = 0.5235987755982988;
constexpr double kDeg35 = 0.6108652381980153;
constexpr double kDeg45 = 0.7853981633974483;
constexpr double kDeg70 = 1.2217304763960306;
constexpr double kDeg80 = 1.3962634015954636;
constexpr double kDeg89 = 1.5533430342749532;
// Half the width of the strip along the back equator, and the latitude below which a circle
// point on the strip's side is taken as the circle's own point on the equator.
constexpr double kStrip = 2e-7;
// Points on each circle about a singular point: one every quarter degree of azimuth.
constexpr int32_t kCirclePoints = 1440;
// The projected ring on the ellipsoid: a quarter of 421 points, mirrored three times.
constexpr int32_t kQuarter = 420;
constexpr int32_t kBandPoints = 4 * kQuarter + 1;

// Appends to out the points of the one-degree circle about (centre, 0) at azimuths start + i
// quarter degrees, longitudes kept within 90 degrees of the centre, leaving out the points on the
// equator in the half that faces the strip; answers how many it wrote.
template <typename FacesStrip>
int32_t singular_circle(double (*out)[2], const double *sphere, double centre, double start,
                        FacesStrip faces_strip) {
  int32_t n = 0;
  for (int32_t i = 0; i < kCirclePoints; ++i) {
    const double az = start + i * kQuarterDegree;
    double lon = 0, lat = 0;
    qo_geodesic_coordinate(&lon, &lat, sphere[0], sphere[1], centre, 0.0, sphere[0] * kDegree, az);
    if (std::fabs(lon - centre) > kHalfPi) lon += lon < centre ? kTwoPi : -kTwoPi;
    if (faces_strip(az) && std::fabs(lat) < kStrip) continue;
    out[n][0] = lon;
    out[n][1] = lat;
    ++n;
  }
  return n;
}

// The excluded ring of the sphere: the western circle from its east point round by the south,
// the top of the strip eastwards, the eastern circle from its west point round by the north and
// the bottom of the strip back (clockwise).
QO_HORIZON *sphere_horizon_gcs(const double *sphere, double c) {
  const double west = c >= 0 ? c - 3 * kHalfPi : c + kHalfPi;
  const double east = west + kPi;
  const int32_t replicate = std::fabs(c) >= kDeg89 ? QO_HORIZON_REPLICATE_BOTH
                            : c >= 0               ? QO_HORIZON_REPLICATE_EAST
                                                   : QO_HORIZON_REPLICATE_WEST;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 0, replicate, 2 * kCirclePoints + 5);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  int32_t n = singular_circle(pt, sphere, west, kHalfPi,
                              [](double az) { return (az > 0 && az < kPi) || az > kTwoPi; });
  const double west_end = west + kDegree, east_end = east - kDegree;
  const double top[][2] = {{west_end, kStrip}, {east_end, kStrip}};
  for (const auto &p : top) {
    pt[n][0] = p[0];
    pt[n++][1] = p[1];
  }
  n +=
      singular_circle(pt + n, sphere, east, -kHalfPi, [](double az) { return az < 0 || az > kPi; });
  const double bottom[][2] = {{east_end, -kStrip}, {west_end, -kStrip}, {pt[0][0], pt[0][1]}};
  for (const auto &p : bottom) {
    pt[n][0] = p[0];
    pt[n++][1] = p[1];
  }
  h->num_points = n;
  return h;
}

// The band 45 degrees either side of the central meridian, pole to pole.
QO_HORIZON *ellipsoid_horizon_gcs(double c) {
  const int32_t replicate = std::fabs(c) <= kHalfPi / 2 ? QO_HORIZON_REPLICATE_BOTH
                            : c > 0                     ? QO_HORIZON_REPLICATE_WEST
                                                        : QO_HORIZON_REPLICATE_EAST;
  return qo_hzn_rectangle(c - kDeg45, -kHalfPi, c + kDeg45, kHalfPi, replicate);
}

QO_HORIZON *qo_hzn_gauss_kruger_horizon_gcs(const double *sphere, double *parm) {
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  return qo_hzn_is_sphere(sphere) ? sphere_horizon_gcs(sphere, c) : ellipsoid_horizon_gcs(c);
}

// The north-east quarter of the ellipsoid's projected ring, relative to the central meridian:
// from the north pole down the meridian 30 degrees east to 80 degrees, along that parallel to 35
// degrees, down to 70 degrees, along to 45 degrees and down to the equator.
void band_quarter(double (*pt)[2]) {
  pt[0][0] = 0;
  pt[0][1] = kHalfPi;
  for (int32_t i = 1; i < kQuarter; ++i) {
    double lon = 0, lat = 0;
    if (i < 40) {
      lon = kDeg30, lat = kHalfPi - kQuarterDegree * i;
    } else if (i < 60) {
      lon = kDeg30 + kQuarterDegree * (i - 40), lat = kDeg80;
    } else if (i < 100) {
      lon = kDeg35, lat = kDeg80 - kQuarterDegree * (i - 60);
    } else if (i < 140) {
      lon = kDeg35 + kQuarterDegree * (i - 100), lat = kDeg70;
    } else {
      lon = kDeg45, lat = kDeg70 - kQuarterDegree * (i - 140);
    }
    pt[i][0] = lon;
    pt[i][1] = lat;
  }
  pt[kQuarter][0] = kDeg45;
  pt[kQuarter][1] = 0;
}

// The whole ring from its north-east quarter: down the east side to the south pole and up the
// west side (clockwise).
QO_HORIZON *band_ring() {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kBandPoints);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  band_quarter(pt);
  constexpr int32_t half = 2 * kQuarter, whole = 4 * kQuarter;
  for (int32_t i = kQuarter + 1; i < half; ++i) {
    pt[i][0] = pt[half - i][0];
    pt[i][1] = -pt[half - i][1];
  }
  for (int32_t i = half; i <= whole; ++i) {
    const int32_t j = i <= half + kQuarter ? i - half : whole - i;
    pt[i][0] = -pt[j][0];
    pt[i][1] = i <= half + kQuarter ? -pt[j][1] : pt[j][1];
  }
  return h;
}

QO_HORIZON *qo_hzn_gauss_kruger_horizon_pcs(const double *sphere, double *parm) {
  if (qo_hzn_is_sphere(sphere)) {
    // The ring about the cut-out area, reversed, outlines the valid area; its longitudes already
    // hold the central meridian.
    return qo_hzn_reversed_ring(qo_hzn_gauss_kruger_horizon_gcs(sphere, parm),
                                qo_prj_gauss_kruger_vector.forward, sphere, parm);
  }
  return qo_hzn_forward_first_part(band_ring(), qo_prj_gauss_kruger_vector, sphere, parm);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_gauss_kruger_vector = {
    QO_PRJ_GAUSS_KRUGER,
    qo_hzn_gauss_kruger_horizon_gcs,
    qo_hzn_gauss_kruger_horizon_pcs,
    nullptr,
    nullptr,
    qo_hzn_transverse_info<0x55, 0x18, 0x04>,
    qo_hzn_dflts<qo_hzn_transverse_parameters>,
    qo_hzn_transverse_pcsminmax,
};

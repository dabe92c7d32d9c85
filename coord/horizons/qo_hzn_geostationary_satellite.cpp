/* The horizon set of the geostationary satellite view: the edge of the disc of the ellipsoid seen
 * from above the equator, the section of the ellipsoid by a plane across the line of sight a
 * little nearer than the tangent cone, traced over one quadrant and mirrored into a ring. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
// One quadrant of the edge, and the ring of four mirrored quadrants sharing their ends.
constexpr int32_t kQuadrant = 300;
constexpr int32_t kRingPoints = 4 * kQuadrant - 3;
// The edge lies this far (in metres at the satellite's distance) inside the tangent cone.
constexpr double kEdgeTolerance = 0.1;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_CENTER, QO_HZN_PARM_HEIGHT,
                                   QO_HZN_PARM_OPTION};

// Writes the n (lon, lat) pairs of one quadrant of the edge of the visible disc, relative to the
// sub-satellite meridian, from the equator (pair 0) to the central meridian (pair n - 1), for a
// satellite at height h above the equator of (a, e2); returns the edge's longitude half-width on
// the equator, or 0 (nothing written) when no edge can be formed.
double qo_hzn_geostationary_satellite_horizon_edge_gcs(int32_t n, double (*q)[2], double a,
                                                       double e2, double h, double tol) {
  if (n < 2 || q == nullptr) return 0;
  const double s = std::sqrt(1 - e2);
  const double b = a * s;
  const double big_b = a * a * (1 - e2);
  const double big_k = (2 * a + h) * h;
  const double theta = qo_asin(b / std::sqrt(big_b + big_k)) - tol / h;
  const double t2 = std::tan(theta) * std::tan(theta);
  const double xr = (s * std::sqrt(big_b - t2 * big_k) + t2 * (a + h)) / ((1 - e2) + t2);
  // No plane cuts the ellipsoid (a NaN gives none either).
  if (!(xr <= a)) return 0;
  const double u = std::sqrt(a * a - xr * xr);
  const double phitop = qo_acos(s * xr / std::sqrt(a * a - e2 * xr * xr));
  const double lam0 = qo_acos(xr / a);
  q[0][0] = lam0;
  q[0][1] = 0;
  for (int32_t i = 1; i <= n - 2; ++i) {
    const double t = i * kHalfPi / (n - 1);
    double height = 0;
    qo_cart_to_curv(&q[i][1], &q[i][0], &height, a, e2, xr, u * std::cos(t), s * u * std::sin(t));
  }
  q[n - 1][0] = 0;
  q[n - 1][1] = phitop;
  return std::fabs(lam0);
}

// The one-part ring of the four quadrants of q about central longitude c, clockwise from the top
// of the disc; null when memory runs out.
QO_HORIZON *disc_ring(const double (*q)[2], double c) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  constexpr int32_t last = kQuadrant - 1;
  int32_t k = 0;
  auto put = [&](double lon, double lat) {
    pt[k][0] = lon;
    pt[k][1] = lat;
    ++k;
  };
  for (int32_t i = last; i >= 0; --i) put(q[i][0] + c, q[i][1]);       // east side, north half
  for (int32_t i = 1; i <= last; ++i) put(q[i][0] + c, -q[i][1]);      // east side, south half
  for (int32_t i = last - 1; i >= 0; --i) put(c - q[i][0], -q[i][1]);  // west side, south half
  for (int32_t i = 1; i <= last; ++i) put(c - q[i][0], q[i][1]);       // west side, north half
  return h;
}

// The ring about central longitude c with the edge's half-width on the equator; null when the
// height admits none or memory runs out.
QO_HORIZON *visible_disc(const double *sphere, const double *parm, double c, double *half_width) {
  const double h = parm[qo_slot::Height];
  if (!(h > QO_EPS)) return nullptr;
  auto *q = static_cast<double(*)[2]>(qo_allocate_rtn(sizeof(double[2]) * kQuadrant, 0, 0));
  if (q == nullptr) return nullptr;
  QO_HORIZON *ring = nullptr;
  *half_width = qo_hzn_geostationary_satellite_horizon_edge_gcs(kQuadrant, q, sphere[0], sphere[1],
                                                                h, kEdgeTolerance);
  if (*half_width > 0) ring = disc_ring(q, c);
  qo_deallocate_rtn(q, 0, 0);
  return ring;
}

QO_HORIZON *qo_hzn_geostationary_satellite_horizon_pcs(const double *sphere, double *parm) {
  double half_width = 0;
  QO_HORIZON *h = visible_disc(sphere, parm, 0, &half_width);
  // The ring is relative to the sub-satellite meridian.
  parm[qo_slot::Longitude_Of_Center] = 0;
  if (h == nullptr) return nullptr;
  // A sweep code the projection does not know converts nothing, which would leave radians where
  // metres belong: no horizon then.
  if (qo_prj_geostationary_satellite_vector.forward(sphere, parm, h->num_points,
                                                    reinterpret_cast<double(*)[2]>(h->coords),
                                                    nullptr, nullptr) == 0) {
    qo_horizon_del(h);
    return nullptr;
  }
  return h;
}

QO_HORIZON *qo_hzn_geostationary_satellite_horizon_gcs(const double *sphere, double *parm) {
  const double c = parm[qo_slot::Longitude_Of_Center];
  double half_width = 0;
  QO_HORIZON *h = visible_disc(sphere, parm, c, &half_width);
  if (h == nullptr) return nullptr;
  if (half_width >= std::fabs(c)) {
    h->replicate = QO_HORIZON_REPLICATE_BOTH;
  } else {
    h->replicate = c < 0 ? QO_HORIZON_REPLICATE_EAST : QO_HORIZON_REPLICATE_WEST;
  }
  return h;
}

int32_t qo_hzn_geostationary_satellite_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                            double *parm, double angunit_factor) {
  constexpr uint8_t kKept = 0xe0, kFlags = 0x1a;
  if (info == nullptr) return 0;
  info->pole = QO_HZN_POLES_NOT_SHOWN;
  info->flags = static_cast<uint8_t>((info->flags & kKept) | kFlags);
  info->central_meridian = parm[qo_slot::Longitude_Of_Center] / angunit_factor;
  return 0;
}

// The disc's ends on the equator and on the central meridian, seen from a copy above longitude 0.
int32_t qo_hzn_geostationary_satellite_pcsminmax(const qo_struct_t *projcs, double *min,
                                                 double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const double a = sphere[0], e2 = sphere[1], h = parm[qo_slot::Height];
  const double t1 = qo_acos(a / (a + h));
  const double t2 = qo_acos(a * std::sqrt((1 - e2) / ((1 - e2) * a * a + h * (2 * a + h))));
  return qo_hzn_centred_cross_pcsminmax(projcs, t1, t2, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_geostationary_satellite_vector =
    qo_hzn_record(QO_PRJ_GEOSTATIONARY_SATELLITE, qo_hzn_geostationary_satellite_horizon_gcs,
                  qo_hzn_geostationary_satellite_horizon_pcs, qo_hzn_geostationary_satellite_info,
                  qo_hzn_dflts<kParameters>, qo_hzn_geostationary_satellite_pcsminmax);

/* The polar stereographic horizons shared by the north and south pole sets and the variants on a
 * standard parallel: the cap about the pole, the projected ring round it, information, extent
 * and the pole's offset in the variant counted from the standard parallel. */
#include "coord/horizons/qo_hzn_polar_stereographic.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

// Works out how far from a pole the map stays valid and gives that cap as a geographic circle, as
// a projected ring and as four sample points for the extent. These routes take the scale from
// qo_hzn_polar_scale and pass it to qo_hzn_cap_radius; the ring then turns the angle into a plane
// distance through qo_hzn_polar_rho. The offset functions supply the y about which a ring is
// centred when northings count from the standard parallel. The sphere pair holds a and e squared.
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kCapStep = 0.25;
// The ring steps 0.25 degrees round the pole.
constexpr double kRingStep = 0.004363323129985824;
// 1440 steps of 0.25 degrees make the full 360; the ring holds one more point to close it.
constexpr int32_t kRingSteps = 1440;
constexpr uint8_t kFlags = 0x12;

// The ellipsoid's constant sqrt((1 + e)^(1 + e) (1 - e)^(1 - e)); 1 on a sphere.
double big_c(double e2) {
  if (qo_sphere(e2)) return 1;
  const double e = std::sqrt(e2);
  return std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
}

// The cap radius the scale at the pole leaves valid, at most 179 degrees.
double pole_radius(const double *sphere, const double *parm, bool north) {
  // The false matches the one in qo_hzn_polar_stereographic_pcs, so the geographic cap and the
  // projected ring share one radius.
  return qo_hzn_cap_radius(qo_hzn_polar_scale(sphere[1], parm[qo_slot::Standard_Parallel_1], north),
                           false);
}

}  // namespace

double qo_hzn_polar_rho(const double *sphere, double k, double r) {
  const double a = sphere[0], e2 = sphere[1];
  if (qo_sphere(e2)) return 2 * a * k * std::tan(r / 2);
  // r counts from the pole, so the parallel lies at latitude pi/2 - r; by symmetry the same
  // northern value serves the south pole.
  const double chi = qo_phi_to_chi(e2, kHalfPi - r);
  return 2 * a * k * std::tan((kHalfPi - chi) / 2) / big_c(e2);
}

double qo_hzn_polar_offset(double two_a_k, double c, double chi1, bool north) {
  if (north) return qo_tan_pid4_minus_phid2(0, 1, chi1) * two_a_k / c;
  return -qo_tan_pid4_plus_phid2(0, 1, chi1) * two_a_k / c;
}

double qo_hzn_polar_parallel_offset(const double *sphere, double phi1) {
  // The equator counts as north here and in QoHznPolarByParallel::pole_set; the two tests must
  // agree, or the offset would belong to the other pole.
  const bool north = phi1 >= 0;
  const double e2 = sphere[1];
  const double two_a_k = 2 * sphere[0] * qo_hzn_polar_scale(e2, phi1, north);
  return qo_hzn_polar_offset(two_a_k, big_c(e2), qo_phi_to_chi(e2, phi1), north);
}

QO_HORIZON *qo_hzn_polar_ring(double rho, double y0) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingSteps + 1);
  if (h == nullptr) return nullptr;
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  double t = 0;
  for (int32_t i = 0; i < kRingSteps; ++i) {
    pt[i][0] = rho * std::cos(t);
    pt[i][1] = y0 - rho * std::sin(t);
    t += kRingStep;
  }
  // t gathers rounding over 1440 additions, so the closing point is copied from the first to make
  // the two exactly equal.
  pt[kRingSteps][0] = pt[0][0];
  pt[kRingSteps][1] = pt[0][1];
  return h;
}

QO_HORIZON *qo_hzn_polar_stereographic_gcs(const double *sphere, const double *parm, bool north) {
  return qo_horizon_gcs_circle_setup(sphere[0], sphere[1], parm[qo_slot::Central_Meridian],
                                     north ? kHalfPi : -kHalfPi, pole_radius(sphere, parm, north),
                                     kCapStep);
}

QO_HORIZON *qo_hzn_polar_stereographic_pcs(const double *sphere, const double *parm, bool north,
                                           double y0) {
  const double k = qo_hzn_polar_scale(sphere[1], parm[qo_slot::Standard_Parallel_1], north);
  return qo_hzn_polar_ring(qo_hzn_polar_rho(sphere, k, qo_hzn_cap_radius(k, false)), y0);
}

int32_t qo_hzn_polar_stereographic_info(qo_pcsinfo *info, const double *parm, double angunit_factor,
                                        bool north) {
  // The north code sits in the low four bits of the pole byte, the south code in the high four.
  return qo_hzn_write_info(info, parm, angunit_factor, north ? 0x06 : 0x60, kFlags, 0);
}

int32_t qo_hzn_polar_stereographic_pcsminmax(const qo_struct_t *projcs, double *min, double *max,
                                             bool north) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const double k = qo_hzn_polar_scale(sphere[1], parm[qo_slot::Standard_Parallel_1], north);
  // A cap radius of 60 degrees gives latitude 30 about the north pole and -30 about the south.
  const double lat = (north ? 1 : -1) * (kHalfPi - qo_hzn_cap_radius(k));
  double pts[4][2] = {{0, lat}, {kHalfPi, lat}, {-kHalfPi, lat}, {2 * kHalfPi, lat}};
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, 4, min, max);
}

const QO_HZN_VECTOR &QoHznPolarByParallel::pole_set(const double *parm) {
  return parm[qo_slot::Standard_Parallel_1] >= 0 ? qo_hzn_stereographic_north_pole_vector
                                                 : qo_hzn_stereographic_south_pole_vector;
}

/* The horizon set of the Laborde oblique Mercator: the cap of 60 degrees about the centre, taken
 * on the Gaussian conformal sphere of the ellipsoid and carried back to geodetic longitudes and
 * latitudes; projected as that cap's outline through the projection. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_gaussian.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kCapRadius = 1.0471975511965976;  // 60 degrees
constexpr double kCapStep = 0.25;
constexpr double kPoleCentre = 0.5235987755982989;  // 30 degrees: the cap reaches the pole
constexpr double kPoleInfo = 0.5235987755982988;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,       QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,        QO_HZN_PARM_AZIMUTH,
                                   QO_HZN_PARM_LONGITUDE_OF_CENTER, QO_HZN_PARM_LATITUDE_OF_CENTER};

// The Gaussian sphere of the centre and the way back from it to geodetic coordinates.
struct Gauss {
  double e2;
  double lamc;
  double chic;
  QoHznGaussianSphere s;
  double block[QO_AUXLAT_CONSTANTS_COUNT];

  Gauss(double e2_, double lamc_, double phic) : e2(e2_), lamc(lamc_), chic(0), s{}, block{} {
    qo_chi_conformal_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
    chic = qo_phi_to_chi_wconst(block, e2, phic);
    s = qo_hzn_gaussian_sphere(e2, phic, chic, 1);
  }
  // Geodetic latitude of the Gaussian latitude y; a y within 2^-48 of 0 gives 0 exactly when
  // zero_case is set.
  double lat(double y, bool zero_case) const {
    double chi;
    if (qo_hzn_at_pole(y)) {
      chi = y >= 0 ? kHalfPi : -kHalfPi;
    } else if (zero_case && qo_zero(y)) {
      chi = 0;
    } else {
      const double sy = std::sin(y);
      const double e = std::pow((1 + sy) / ((1 - sy) * s.k * s.k), 1 / s.alpha);
      chi = std::asin(1 - 2 / (e + 1));
    }
    return qo_chi_to_phi_wconst(block, e2, chi);
  }
  // Converts every point of h's first part in place.
  void to_geodetic(QO_HORIZON &h, bool zero_case) const {
    for (int32_t i = 0; i < h.num_points; ++i) {
      h.coords[2 * i] = h.coords[2 * i] / s.alpha + lamc;
      h.coords[2 * i + 1] = lat(h.coords[2 * i + 1], zero_case);
    }
  }
};

QO_HORIZON *qo_hzn_laborde_horizon_pcs(const double *sphere, double *parm) {
  const double lamc = parm[qo_slot::Longitude_Of_Center];
  const double phic = parm[qo_slot::Latitude_Of_Center];
  QO_HORIZON *h = nullptr;
  if (qo_hzn_is_sphere(sphere)) {
    h = qo_horizon_pcs_circle_setup(sphere[0], sphere[1], lamc, phic, kCapRadius, kCapStep);
  } else {
    const Gauss g(sphere[1], lamc, phic);
    h = qo_horizon_pcs_circle_setup(sphere[0], 0, 0, g.s.u0, kCapRadius, kCapStep);
    if (h != nullptr) g.to_geodetic(*h, true);
  }
  return qo_hzn_forward_in_place(h, qo_prj_laborde_oblique_mercator_vector.forward, sphere, parm);
}

// The replicate code of a part about the centre lamc that reaches `half` either side of it.
int32_t replicate_about(double lamc, double half) {
  if (std::fabs(lamc) < half) return QO_HORIZON_REPLICATE_BOTH;
  return lamc < 0 ? QO_HORIZON_REPLICATE_EAST : QO_HORIZON_REPLICATE_WEST;
}

// The ring about the pole on the centre's side: the setup's edge points within one turn of
// Gaussian longitude, closed along the pole.
QO_HORIZON *pole_ring(const QO_HORIZON &s, double pole) {
  int32_t m = -1, c = 0;
  for (int32_t i = 0; i < s.num_points; ++i) {
    const double x = s.coords[2 * i];
    if (x >= -kPi && x <= kPi) {
      if (m < 0) m = i;
      ++c;
    }
  }
  if (m < 0) return nullptr;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_BOTH, c + 3);
  if (h == nullptr) return nullptr;
  double *p = h->coords;
  p[0] = s.coords[2 * m];
  p[1] = pole;
  for (int32_t k = 0; k < c; ++k) {
    p[2 * k + 2] = s.coords[2 * (m + k)];
    p[2 * k + 3] = s.coords[2 * (m + k) + 1];
  }
  p[2 * c + 2] = s.coords[2 * (m + c - 1)];
  p[2 * c + 3] = pole;
  p[2 * c + 4] = p[0];
  p[2 * c + 5] = p[1];
  return h;
}

QO_HORIZON *qo_hzn_laborde_horizon_gcs(const double *sphere, double *parm) {
  const double a = sphere[0];
  const double lamc = parm[qo_slot::Longitude_Of_Center];
  const double phic = parm[qo_slot::Latitude_Of_Center];
  if (qo_hzn_is_sphere(sphere))
    return qo_horizon_gcs_circle_setup(a, 0, lamc, phic, kCapRadius, kCapStep);
  const Gauss g(sphere[1], lamc, phic);
  if (qo_hzn_at_pole(phic)) {
    // The setup's polar rectangle: latitudes converted, longitudes kept.
    QO_HORIZON *h = qo_horizon_gcs_circle_setup(a, 0, 0, phic, kCapRadius, kCapStep);
    if (h != nullptr)
      for (int32_t i = 0; i < h->num_points; ++i)
        h->coords[2 * i + 1] = g.lat(h->coords[2 * i + 1], false);
    return h;
  }
  QO_HORIZON *s = qo_horizon_gcs_circle_setup(a, 0, 0, g.s.u0, kCapRadius, kCapStep);
  if (s == nullptr) return nullptr;
  if (std::fabs(g.chic) <= kPoleCentre) {
    g.to_geodetic(*s, false);
    s->replicate = replicate_about(lamc, kHalfPi);
    return s;
  }
  QO_HORIZON *h = pole_ring(*s, g.chic >= 0 ? kHalfPi : -kHalfPi);
  qo_horizon_del(s);
  if (h == nullptr) return nullptr;
  g.to_geodetic(*h, false);
  h->replicate = replicate_about(lamc, kPi / g.s.alpha);
  return h;
}

int32_t qo_hzn_laborde_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                            double angunit_factor) {
  constexpr uint8_t kAlongMeridian = 0x10;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double az = parm[qo_slot::Azimuth];
  uint8_t pole = 0;
  if (std::fabs(phic) >= kPoleInfo) pole = phic > 0 ? 0x06 : 0x60;
  const bool meridian = qo_zero(az) || qo_eq(std::fabs(az), kPi);
  qo_hzn_write_info_bits(info, parm[qo_slot::Longitude_Of_Center], angunit_factor, pole,
                         meridian ? kAlongMeridian : 0, meridian ? 0 : kAlongMeridian);
  return 0;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_laborde_oblique_mercator_vector = qo_hzn_record(
    QO_PRJ_LABORDE_OBLIQUE_MERCATOR, qo_hzn_laborde_horizon_gcs, qo_hzn_laborde_horizon_pcs,
    qo_hzn_laborde_info, qo_hzn_dflts<kParameters>, nullptr);

extern "C" const QO_HZN_VECTOR qo_hzn_laborde_vector
    __attribute__((alias("qo_hzn_laborde_oblique_mercator_vector")));

/* Hotine_Oblique_Mercator_Two_Point_Center, and the Hotine oblique Mercator core for a centre line
 * through two points: the constants derive the line's natural origin, skew angle, azimuth and
 * centre (at Latitude_Of_Center) from the points; forward and inverse are the azimuth core's per
 * point. The record turns (v, u) by the derived azimuth and counts u from the centre.
 * Formulas: after Snyder, Map Projections: A Working Manual, 9 (the two-point form). */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
// A latitude at a pole moves to pi/2 - 2e-7 of its sign.
constexpr double kPoleLatitude = 1.5707961267948967;
constexpr int32_t kIntegers = 2;

// Two points that fix no line: the same point, or both at one pole.
bool no_line(const double *parm) {
  const double phi1 = parm[qo_slot::Latitude_Of_1st_Point];
  const double phi2 = parm[qo_slot::Latitude_Of_2nd_Point];
  if (qo_eq(parm[qo_slot::Longitude_Of_1st_Point], parm[qo_slot::Longitude_Of_2nd_Point]) &&
      qo_eq(phi1, phi2))
    return true;
  return qo_prj_at_pole(phi1) && qo_prj_at_pole(phi2) && qo_eq(phi1, phi2);
}

double off_pole(double phi) {
  if (!qo_prj_at_pole(phi)) return phi;
  return phi < 0.0 ? -kPoleLatitude : kPoleLatitude;
}

// Fills the 29 constants for points that fix a line; false when the centre latitude lies beyond
// the line's reach (the azimuth's sine outside [-1, 1]).
bool fill(double *dvals, double a, double e2, const double *parm) {
  const QoPrjConsts<qo_hotine_dvals, double> d(dvals);
  const double phic = off_pole(parm[qo_slot::Latitude_Of_Center]);
  const double phi1 = off_pole(parm[qo_slot::Latitude_Of_1st_Point]);
  const double phi2 = off_pole(parm[qo_slot::Latitude_Of_2nd_Point]);
  const double lam1 = parm[qo_slot::Longitude_Of_1st_Point];
  double lam2 = parm[qo_slot::Longitude_Of_2nd_Point];
  double *block = d.at(QO_HOTINE_CONFORMAL);
  const QoHotineLine line = qo_prj_hotine_line(a, e2, phic, block);
  const double b = line.b;
  const double psi1 = qo_prj_hotine_isometric(block, e2, phi1);
  const double psi2 = qo_prj_hotine_isometric(block, e2, phi2);
  if (lam1 - lam2 > kPi) lam2 += 2.0 * kPi;
  if (lam1 - lam2 < -kPi) lam2 -= 2.0 * kPi;
  const double half_b = b * 0.5;
  const double j = std::tanh(half_b * (psi1 + psi2) + line.ln_e);
  const double p = std::tanh(half_b * (psi1 - psi2));
  const double lam0 =
      qo_delta((lam1 + lam2) / 2.0 - std::atan(std::tan(half_b * (lam1 - lam2)) * j / p) / b);
  double gamma0;
  if (qo_sphere(e2) && phi1 == 0.0) {
    double az = 0.0;
    qo_geodesic_distance(nullptr, &az, nullptr, a, 0.0, lam1, 0.0, qo_delta(lam2), phi2);
    gamma0 = az > kHalfPi ? az - kPi : (az < -kHalfPi ? az + kPi : az);
  } else {
    gamma0 = std::atan(std::sin(b * qo_delta(lam1 - lam0)) / std::sinh(b * psi1 + line.ln_e));
  }
  const double sigma = line.d * std::sin(gamma0);
  if (sigma < -1.0 || sigma > 1.0) return false;
  const double alpha = std::asin(sigma);
  const double cos_a = (alpha == kHalfPi || alpha == -kHalfPi) ? 0.0 : std::cos(alpha);
  double l = std::sinh(b * line.psic + line.ln_e) * std::tan(gamma0);
  l = l < -1.0 ? -1.0 : (l > 1.0 ? 1.0 : l);
  const double lamc = qo_delta(lam0 + std::asin(l) / b);
  qo_prj_hotine_store(dvals, line, parm[qo_slot::Scale_Factor], lam0, gamma0, sigma, cos_a, lamc);
  return true;
}

// Runs the azimuth core's forward or inverse on the constants given or built for the call; 0
// with the pairs untouched when the points admit none.
int32_t convert(QO_PRJ_FUNC core, const double *sphere, double *parm, int32_t n, double (*xy)[2],
                const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_hotine_two_point_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const int32_t *iv, const double *dv, QoPrjFigure) {
                       const QoPrjConsts<qo_hotine_dvals> d(dv);
                       return core(sphere, parm, n, xy, iv, dv);
                     });
}

}  // namespace

int32_t qo_prj_hotine_two_point_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr || no_line(parm)) return -1;
  double *dvals = qo_prj_constants_attach(c, kIntegers, QO_HOTINE_DVALS_COUNT);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<qo_hotine_dvals, double> d(dvals);
  if (!fill(dvals, sphere[0], sphere[1], parm)) {
    qo_constants_ivals_set(c, nullptr);
    qo_constants_dvals_set(c, nullptr);
    return -1;
  }
  return QO_HOTINE_DVALS_COUNT;
}

int32_t qo_prj_hotine_two_point_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return convert(qo_prj_hotine_azimuth_fwd, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_hotine_two_point_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return convert(qo_prj_hotine_azimuth_inv, sphere, parm, n, xy, ivals, dvals);
}

namespace {

using Members = QoPrjHotineGrid<qo_prj_hotine_two_point_constants, qo_prj_hotine_two_point_fwd,
                                qo_prj_hotine_two_point_inv, true>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_hotine_oblique_mercator_two_point_center_vector =
    qo_prj_record(QO_PRJ_HOTINE_TWO_POINT_CENTER, "Hotine_Oblique_Mercator_Two_Point_Center",
                  Members::forward, Members::inverse, qo_prj_hotine_two_point_constants,
                  qo_prj_hotine_two_point_valid);

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_two_point_center_vector
    __attribute__((alias("qo_prj_hotine_oblique_mercator_two_point_center_vector")));

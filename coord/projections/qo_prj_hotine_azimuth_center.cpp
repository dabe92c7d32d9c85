/* Hotine_Oblique_Mercator_Azimuth_Center, and the Hotine oblique Mercator core for a centre line
 * given by its centre point and the azimuth of the line there: constants, forward and inverse
 * between longitude/latitude and the unrectified coordinates (v across, u along the line, from
 * its natural origin, scale included). The record turns them by the line's azimuth and counts u
 * from the centre, so that the centre maps to (0, 0).
 * Formulas: Snyder, Map Projections: A Working Manual, 9; EPSG Guidance Note 7-2, Hotine Oblique
 * Mercator (variants A and B). */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kQuarterPi = kPi / 4.0;
// A centre at a pole moves to pi/2 - 2e-7 of its sign.
constexpr double kPoleCentre = 1.5707961267948967;
constexpr int32_t kIntegers = 2;

// Fills the 29 constants from the spheroid and the parameters.
void fill(double *dvals, double a, double e2, const double *parm) {
  const QoPrjConsts<qo_hotine_dvals, double> d(dvals);
  double phic = parm[qo_slot::Latitude_Of_Center];
  double lamc = parm[qo_slot::Longitude_Of_Center];
  double az = parm[qo_slot::Azimuth];
  if (qo_prj_at_pole(phic)) {
    // The centre moves just off the pole onto the meridian the azimuth names.
    if (phic >= 0.0) {
      lamc = qo_delta(az + kPi);
      phic = kPoleCentre;
      az = 0.0;
    } else {
      lamc = qo_delta(az);
      phic = -kPoleCentre;
      az = kPi;
    }
  }
  double alpha = qo_delta(az);
  double sin_a;
  double cos_a;
  if (alpha < 0.0 ? qo_eq(alpha, -kHalfPi) : qo_eq(alpha, kHalfPi)) {
    alpha = kHalfPi;
    sin_a = 1.0;
    cos_a = 0.0;
  } else {
    if (alpha > kHalfPi) alpha -= kPi;
    if (alpha < -kHalfPi) alpha += kPi;
    sin_a = std::sin(alpha);
    cos_a = (alpha == kHalfPi || alpha == -kHalfPi) ? 0.0 : std::cos(alpha);
  }
  const QoHotineLine line = qo_prj_hotine_line(a, e2, phic, d.at(QO_HOTINE_CONFORMAL));
  const double gamma0 = std::asin(sin_a / line.d);
  const double lam0 =
      qo_delta(lamc - qo_prj_hotine_origin_angle(line, phic, sin_a, cos_a) / line.b);
  qo_prj_hotine_store(dvals, line, parm[qo_slot::Scale_Factor], lam0, gamma0, sin_a, cos_a, lamc);
}

}  // namespace

double qo_prj_hotine_isometric(const double *block, double e2, double phi) {
  if (phi == 0.0) return 0.0;
  return std::log(std::tan(kQuarterPi + qo_phi_to_chi_wconst(block, e2, phi) / 2.0));
}

QoHotineLine qo_prj_hotine_line(double a, double e2, double phic, double *block) {
  const double sc = std::sin(phic);
  const double cc = std::cos(phic);
  QoHotineLine l;
  l.b = std::sqrt(1.0 + e2 * cc * cc * cc * cc / (1.0 - e2));
  l.big_a = a * l.b * std::sqrt(1.0 - e2) / (1.0 - e2 * sc * sc);
  qo_chi_conformal_constants(block, 0, e2);
  l.psic = qo_prj_hotine_isometric(block, e2, phic);
  l.d = l.big_a / (a * cc / qo_w(e2, phic));
  // D is exactly 1 on the equator; a rounding above it would tilt the equatorial line by 1e-8
  // and, through tan(gamma0) near 1e8, carry the natural origin up to a quarter turn away.
  if (l.d < 1.0 || qo_eq(l.d, 1.0)) l.d = 1.0;
  const double s = phic < 0.0 ? -1.0 : 1.0;
  l.ln_e = s * std::log(l.d + std::sqrt(l.d * l.d - 1.0)) - l.b * l.psic;
  return l;
}

double qo_prj_hotine_origin_angle(const QoHotineLine &line, double phic, double sin_a,
                                  double cos_a) {
  // sinh(B psi_c + ln E) is s sqrt(D^2 - 1) and tan(gamma0) is sin(a) / sqrt(D^2 - sin^2(a)), so
  // 1 - L^2 = D^2 cos^2(a) / (D^2 - sin^2(a)) and asin(L) = atan2(s sqrt(D^2 - 1) sin(a),
  // D cos(a)). Taken that way it keeps its accuracy where L nears 1: at an azimuth of 90 degrees
  // L rounds to 1 - 1 ulp and asin would lose 2e-8 rad (centimetres on the ground), while the
  // quotient gives exactly a quarter turn.
  const double s = phic < 0.0 ? -1.0 : 1.0;
  const double d = line.d;
  return std::atan2(s * std::sqrt((d - 1.0) * (d + 1.0)) * sin_a, d * cos_a);
}

void qo_prj_hotine_store(double *dvals, const QoHotineLine &line, double k0, double lam0,
                         double gamma0, double sin_a, double cos_a, double lamc) {
  const QoPrjConsts<qo_hotine_dvals, double> d(dvals);
  const double b = line.b;
  const double sin_g = std::sin(gamma0);
  const double cos_g = (gamma0 == kHalfPi || gamma0 == -kHalfPi) ? 0.0 : std::cos(gamma0);
  const double ak = k0 * line.big_a;
  const double dc = qo_delta(lamc - lam0);
  const double uc = std::fabs(cos_a) <= QO_EPS
                        ? ak * dc
                        : (ak / b) * std::atan2(cos_g * std::sinh(b * line.psic + line.ln_e) +
                                                    std::sin(b * dc) * sin_g,
                                                std::cos(b * dc));
  d[QO_HOTINE_B] = b;
  d[QO_HOTINE_LN_E] = line.ln_e;
  d[QO_HOTINE_LAMBDA0] = lam0;
  d[QO_HOTINE_SIN_GAMMA0] = sin_g;
  d[QO_HOTINE_COS_GAMMA0] = cos_g;
  d[QO_HOTINE_SIN_ALPHA] = sin_a;
  d[QO_HOTINE_COS_ALPHA] = cos_a;
  d[QO_HOTINE_U_CENTER] = uc;
  d[QO_HOTINE_HALF_GAMMA0] = gamma0 / 2.0;
  d[QO_HOTINE_AK_OVER_B] = ak / b;
  d[QO_HOTINE_B_OVER_AK] = 1.0 / (ak / b);
}

int32_t qo_prj_hotine_azimuth_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, kIntegers, QO_HOTINE_DVALS_COUNT);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<qo_hotine_dvals, double> d(dvals);
  fill(dvals, sphere[0], sphere[1], parm);
  return QO_HOTINE_DVALS_COUNT;
}

int32_t qo_prj_hotine_azimuth_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                  const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_hotine_azimuth_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<qo_hotine_dvals> d(dv);
        const double e2 = sphere[1];
        const double b = d[QO_HOTINE_B];
        const double scale = d[QO_HOTINE_AK_OVER_B];
        const double sin_g = d[QO_HOTINE_SIN_GAMMA0];
        const double cos_g = d[QO_HOTINE_COS_GAMMA0];
        for (int32_t i = 0; i < n; ++i) {
          const double phi = xy[i][1];
          double u;
          double v;
          if (qo_prj_at_pole(phi)) {
            const double half = d[QO_HOTINE_HALF_GAMMA0];
            u = scale * phi;
            v = half == 0.0 ? 0.0
                            : scale * std::log(std::tan(kQuarterPi - (phi < 0.0 ? -half : half)));
          } else {
            const double dl = qo_delta(xy[i][0] - d[QO_HOTINE_LAMBDA0]);
            const double q =
                b * qo_prj_hotine_isometric(d.at(QO_HOTINE_CONFORMAL), e2, phi) + d[QO_HOTINE_LN_E];
            const double s = std::sinh(q);
            const double vv = std::sin(b * dl);
            u = scale * std::atan2(s * cos_g + vv * sin_g, std::cos(b * dl));
            const double big_u = (vv * cos_g - s * sin_g) / std::cosh(q);
            v = scale * 0.5 * std::log((1.0 + big_u) / (1.0 - big_u));
          }
          xy[i][0] = v;
          xy[i][1] = u;
        }
        return n;
      });
}

int32_t qo_prj_hotine_azimuth_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                  const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_hotine_azimuth_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<qo_hotine_dvals> d(dv);
        const double e2 = sphere[1];
        const double b = d[QO_HOTINE_B];
        const double sin_g = d[QO_HOTINE_SIN_GAMMA0];
        const double cos_g = d[QO_HOTINE_COS_GAMMA0];
        for (int32_t i = 0; i < n; ++i) {
          const double u = xy[i][1] * d[QO_HOTINE_B_OVER_AK];
          const double v = xy[i][0] * d[QO_HOTINE_B_OVER_AK];
          const double lam =
              qo_delta(d[QO_HOTINE_LAMBDA0] +
                       std::atan2(std::sin(u) * sin_g + cos_g * std::sinh(v), std::cos(u)) / b);
          const double big_u = (std::sin(u) * cos_g - sin_g * std::sinh(v)) / std::cosh(v);
          double phi;
          if (big_u <= -1.0) {
            phi = -kHalfPi;
          } else if (big_u >= 1.0) {
            phi = kHalfPi;
          } else {
            const double psi =
                (0.5 * std::log((1.0 + big_u) / (1.0 - big_u)) - d[QO_HOTINE_LN_E]) / b;
            const double chi = 2.0 * std::atan(std::pow(2.718281828459045, psi)) - kHalfPi;
            phi = qo_chi_to_phi_wconst(d.at(QO_HOTINE_CONFORMAL), e2, chi);
          }
          xy[i][0] = lam;
          xy[i][1] = phi;
        }
        return n;
      });
}

namespace {

using Members = QoPrjHotineGrid<qo_prj_hotine_azimuth_constants, qo_prj_hotine_azimuth_fwd,
                                qo_prj_hotine_azimuth_inv, true>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_hotine_oblique_mercator_azimuth_center_vector =
    qo_prj_record(QO_PRJ_HOTINE_AZIMUTH_CENTER, "Hotine_Oblique_Mercator_Azimuth_Center",
                  Members::forward, Members::inverse, qo_prj_hotine_azimuth_constants,
                  qo_prj_hotine_azimuth_valid);

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_azimuth_center_vector
    __attribute__((alias("qo_prj_hotine_oblique_mercator_azimuth_center_vector")));

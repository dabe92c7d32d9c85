/* Aspect_Adaptive_Cylindrical: a spherical cylindrical projection whose y is an odd polynomial in
 * the latitude, chosen so that the map's height is Aspect_Ratio times its width over two (the
 * pole at y = a k pi, the map 2 pi a wide); above k = 0.7 a second polynomial joins at 45
 * degrees. The semi-major axis is the radius on any spheroid.
 * Formulas: after Jenny, Savric and Patterson, A compromise aspect-adaptive
 * cylindrical projection for world maps (2015). */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kQuarterPi = 0.7853981633974483;
// Y at 45 degrees whatever k above 0.7: where the second polynomial joins.
constexpr double kJoint = 0.8976597136622716;
constexpr double kLow = 0.7;

// Double constants: the coefficients of phi, phi^3 and phi^5 in y, and above a ratio of 0.7 the
// coefficients of t and t^3 of the second polynomial.
enum class K { Phi1, Phi3, Phi5, Short, T1 = Short, T3, Long };
constexpr int32_t kShortDoubles = qo_prj_count(K::Short);
constexpr int32_t kLongDoubles = qo_prj_count(K::Long);

// The working ratio: |Aspect_Ratio| clamped to [0.3, 1].
double ratio(const double *parm) {
  return std::fmin(1.0, std::fmax(0.3, std::fabs(parm[qo_slot::Aspect_Ratio])));
}

int32_t qo_prj_aspect_adaptive_cylindrical_constants(qo_constants *c, const double *sphere,
                                                     double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double k = ratio(parm);
  const int32_t count = k <= kLow ? kShortDoubles : kLongDoubles;
  double *dvals = qo_prj_constants_attach(c, 2, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double kk = std::fmin(k, kLow);
  const double h = kPi * kPi / 4.0;
  const double a3 = 9.684 + kk * (-33.44 + kk * (43.13 - 19.77 * kk));
  const double b3 = -0.569 + kk * (-0.875 + kk * (7.002 - 5.948 * kk));
  const double c3 = -0.509 + kk * (3.333 + kk * (-6.705 + 4.148 * kk));
  const double dd = (a3 + (b3 + c3 * h) * h) * kPi / 2.0;
  d[K::Phi1] = a3 * kk * kPi / dd;
  d[K::Phi3] = b3 * kk * kPi / dd;
  d[K::Phi5] = c3 * kk * kPi / dd;
  if (k > kLow) {
    const double e = 0.0186 - 0.0215 * k;
    const double f = -1.179 + 1.837 * k;
    const double g = (e + f * (kPi * kPi / 16.0)) * kPi / 4.0;
    d[K::T1] = (k - kLow) * e * kPi / g;
    d[K::T3] = (k - kLow) * f * kPi / g;
  }
  return count;
}

int32_t qo_prj_aspect_adaptive_cylindrical_fwd(const double *sphere, double *parm, int32_t n,
                                               double (*xy)[2], const int32_t *ivals,
                                               const double *dvals) {
  return qo_prj_call(qo_prj_aspect_adaptive_cylindrical_constants, sphere, parm, n, xy, ivals,
                     dvals, [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const bool joined = ratio(parm) > kLow;
                       return qo_prj_cyl_forward(
                           f.a, parm[qo_slot::Central_Meridian], n, xy, [&](double phi) {
                             const double p2 = phi * phi;
                             double y = phi * (d[K::Phi1] + p2 * (d[K::Phi3] + d[K::Phi5] * p2));
                             if (joined && std::fabs(phi) > kQuarterPi) {
                               const double t = qo_sgn(std::fabs(phi) - kQuarterPi, phi);
                               y += t * (d[K::T1] + d[K::T3] * t * t);
                             }
                             return f.a * y;
                           });
                     });
}

int32_t qo_prj_aspect_adaptive_cylindrical_inv(const double *sphere, double *parm, int32_t n,
                                               double (*xy)[2], const int32_t *ivals,
                                               const double *dvals) {
  return qo_prj_call(
      qo_prj_aspect_adaptive_cylindrical_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const bool joined = ratio(parm) > kLow;
        return qo_prj_cyl_inverse(f.a, parm[qo_slot::Central_Meridian], n, xy, [&](double y) {
          const double s = y / f.a;
          if (s == 0.0 || std::fabs(s) <= (1.0 + std::fabs(s) / 2.0) * QO_EPS) return 0.0;
          const bool high = joined && std::fabs(s) > kJoint;
          return qo_prj_cyl_newton(s / 2.0, [&](double phi) {
            const double p2 = phi * phi;
            double value = phi * (d[K::Phi1] + p2 * (d[K::Phi3] + d[K::Phi5] * p2)) - s;
            double slope = d[K::Phi1] + p2 * (3.0 * d[K::Phi3] + 5.0 * d[K::Phi5] * p2);
            if (high) {
              const double t = qo_sgn(std::fabs(phi) - kQuarterPi, s);
              value += t * (d[K::T1] + d[K::T3] * t * t);
              slope += d[K::T1] + 3.0 * d[K::T3] * t * t;
            }
            return value / slope;
          });
        });
      });
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Aspect_Ratio, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_aspect_adaptive_cylindrical_vector =
    qo_prj_record(QO_PRJ_ASPECT_ADAPTIVE_CYLINDRICAL, "Aspect_Adaptive_Cylindrical",
                  qo_prj_aspect_adaptive_cylindrical_fwd, qo_prj_aspect_adaptive_cylindrical_inv,
                  qo_prj_aspect_adaptive_cylindrical_constants, qo_prj_valid_list<kParameters>);

/* Behrmann: the cylindrical equal-area projection with its standard parallel fixed at 30
 * degrees; on the ellipsoid through closed formulas for q and an iteration of its own.
 * Formulas: after Snyder, Map Projections: A Working Manual, 10 (cylindrical equal-area). */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Cosine and radians of the same 30 degree parallel; a change to one needs the other.
constexpr double kCos30 = 0.8660254037844386;
constexpr double kLat30 = 0.5235987755982988;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// Double constants on the sphere: the scales of x and y.
enum class K {
  // Both layouts start at index 0, so on_sphere must be known before a slot is read.
  SphereX = 0,
  SphereY = 1,
  // On the ellipsoid: e, 2e, a k, a / (2k), 1 - e2, 2k, qp and a qp.
  E = 0,
  TwoE = 1,
  AK = 2,
  AOverTwoK = 3,
  OneMinusE2 = 4,
  TwoK = 5,
  Qp = 6,
  AQp = 7,
};
constexpr int32_t kSphereDoubles = 2;
constexpr int32_t kEllipsoidDoubles = 8;

int32_t qo_prj_behrmann_constants(qo_constants *c, const double *sphere, double *parm) {
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  if (on_sphere) {
    // The x and y scales multiply to a * a whatever the parallel, which keeps areas true; the
    // cosine only shifts stretch between the axes.
    d[K::SphereX] = a * kCos30;
    d[K::SphereY] = a / kCos30;
    return count;
  }
  // The formulas below divide by e, so the sphere has to be handled before this point.
  const double e = std::sqrt(e2);
  const double k = kCos30 / qo_w(e2, kLat30);
  // The forward's q at sin(phi) = 1, simplified. It tends to 2 as e goes to 0, matching q = 2
  // sin(phi) on a sphere.
  const double qp = 1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
  d[K::E] = e;
  d[K::TwoE] = 2.0 * e;
  d[K::AK] = a * k;
  d[K::AOverTwoK] = a / (2.0 * k);
  d[K::OneMinusE2] = 1.0 - e2;
  d[K::TwoK] = 2.0 * k;
  d[K::Qp] = qp;
  d[K::AQp] = a * qp;
  return count;
}

int32_t qo_prj_behrmann_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_behrmann_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double lam0 = parm[qo_slot::Central_Meridian];
        if (f.on_sphere) {
          return qo_prj_cyl_forward(d[K::SphereX], lam0, n, xy,
                                    [&](double phi) { return d[K::SphereY] * std::sin(phi); });
        }
        return qo_prj_cyl_forward(d[K::AK], lam0, n, xy, [&](double phi) {
          // With t the sine of latitude, the bracket times 1 - e2 is q, and y = a q / (2k). The
          // equator gives 0.
          const double t = std::sin(phi);
          return d[K::AOverTwoK] *
                 ((t / (1.0 - f.e2 * t * t) -
                   std::log((1.0 - d[K::E] * t) / (1.0 + d[K::E] * t)) / d[K::TwoE]) *
                  d[K::OneMinusE2]);
        });
      });
}

// The latitude of s = q / qp on the ellipsoid, not clamped: beyond the poles the start is NaN.
double ellipsoid_latitude(double s, QoPrjConsts<K> d, double e2) {
  if (s == 0.0 || std::fabs(s) <= QO_EPS) return 0.0;
  // The poles are answered directly because the iteration divides by cos(u), which vanishes there.
  const double pole = s < 0 ? -1.0 : 1.0;
  if (s == pole || qo_eq(s, pole)) return pole * kHalfPi;
  const double q = d[K::Qp] * s;
  // Starts from the sphere's exact answer, where q = 2 sin(phi), which is already close for a
  // small e2.
  double u = std::asin(q / 2.0);
  double phi = u;
  for (int i = 0; i < 10; ++i) {
    const double v = std::sin(u);
    const double c = 1.0 - e2 * v * v;
    // A Newton step on q(phi) = q: the misfit in q, with 1 - e2 divided out, over the derivative 2
    // cos(u) / (c * c).
    phi = u + c * c / (2.0 * std::cos(u)) *
                  (q / d[K::OneMinusE2] - v / c +
                   std::log((1.0 - d[K::E] * v) / (1.0 + d[K::E] * v)) / d[K::TwoE]);
    // Ends once a step no longer changes the angle noticeably, or after ten rounds with the last
    // value.
    if (std::fabs(u - phi) <= 1e-16) break;
    u = phi;
  }
  return phi;
}

int32_t qo_prj_behrmann_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_behrmann_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       if (f.on_sphere) {
                         return qo_prj_cyl_inverse(d[K::SphereX], lam0, n, xy, [&](double y) {
                           // Clamping sends a y past the map's edge to the pole: y = 1.2 * SphereY
                           // becomes 1 and gives pi/2.
                           return std::asin(std::fmax(-1.0, std::fmin(1.0, y / d[K::SphereY])));
                         });
                       }
                       return qo_prj_cyl_inverse(d[K::AK], lam0, n, xy, [&](double y) {
                         // Undoes y = a q / (2k) and divides by qp in one step, so the map's top
                         // edge arrives as s = 1.
                         return ellipsoid_latitude(y * d[K::TwoK] / d[K::AQp], d, f.e2);
                       });
                     });
}

}  // namespace

// Everything else in this source is file-local; callers reach the projection through this record.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_behrmann_vector =
    qo_prj_record(QO_PRJ_BEHRMANN, "Behrmann", qo_prj_behrmann_fwd, qo_prj_behrmann_inv,
                  qo_prj_behrmann_constants, qo_prj_valid_list<qo_prj_meridian_parms>);

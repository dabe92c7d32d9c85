/* Polyconic: the American polyconic projection. Every parallel is the arc of its own tangent
 * cone, true to scale, and so is the central meridian. The forward is closed-form; the inverse
 * finds the latitude by Newton's method (with its own step on the sphere and on the ellipsoid)
 * and the longitude from the arc angle.
 * Formulas: Snyder, Map Projections: A Working Manual, 18; EPSG Guidance Note 7-2, American
 * Polyconic. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants: the sphere holds only a phi0; the ellipsoid the meridian arc of the origin,
// the four coefficients of the arc's derivative, R and the rectifying block.
enum class K {
  // The slots overlap nothing: Derivative takes 1 to 4, RectRadius 5, and RectifyingBlock runs
  // from 6 to the end. On the sphere slot 0 is the only one allocated, so code on that path must
  // not read the others.
  OriginArc = 0,
  Derivative = 1,
  RectRadius = 5,
  RectifyingBlock = 6,
};
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::RectifyingBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxIterations = 500;

bool at_pole(double phi) {
  return qo_prj_at_pole(phi);
}

bool is_zero(double v) {
  return v == 0.0 || qo_eq(v, 0.0);
}

// Returns the number of doubles filled, or -1 for a null argument or when the constants cannot be
// attached.
int32_t qo_prj_polyconic_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  double *dvals = qo_prj_constants_attach(c, 2, on_sphere ? 1 : kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  if (on_sphere) {
    d[K::OriginArc] = a * parm[qo_slot::Latitude_Of_Origin];
    return 1;
  }
  double *block = d.at(K::RectifyingBlock);
  // The block must be filled before the origin's arc is computed from it below.
  qo_mu_rectifying_constants(block, 0, e2);
  const double r = qo_rect_r(a, e2);
  const double e4 = e2 * e2, e6 = e4 * e2;
  d[K::OriginArc] = r * qo_phi_to_mu_wconst(block, e2, parm[qo_slot::Latitude_Of_Origin]);
  // Series to e^6 for dM/dphi divided by a, used as c0 - c1 cos 2phi + c2 cos 4phi - c3 cos 6phi.
  // At the equator the four sum to exactly 1 - e2, a quick check after any edit.
  d.at(K::Derivative)[0] = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
  d.at(K::Derivative)[1] = 3.0 * e2 / 4.0 + 3.0 * e4 / 16.0 + 45.0 * e6 / 512.0;
  d.at(K::Derivative)[2] = 15.0 * e4 / 64.0 + 45.0 * e6 / 256.0;
  d.at(K::Derivative)[3] = 35.0 * e6 / 512.0;
  d[K::RectRadius] = r;
  return kEllipsoidDoubles;
}

// Meridian arc from the equator.
double arc(QoPrjConsts<K> d, double e2, double phi) {
  return d[K::RectRadius] * qo_phi_to_mu_wconst(d.at(K::RectifyingBlock), e2, phi);
}

// Converts in place. On the sphere with a = 1, phi0 = 0, phi = 30 degrees and dlam = 90 degrees, e
// is 45 degrees and the cotangent 1.7321, giving x = 1.2247 and y = 0.5236 + 0.5073 = 1.0309.
int32_t qo_prj_polyconic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double m0 = d[K::OriginArc];
    for (int32_t i = 0; i < n; ++i) {
      const double dlam = qo_delta(xy[i][0] - lam0);
      const double phi = xy[i][1];
      const double m = on_sphere ? a * phi : arc(d, e2, phi);
      // The pole's arc has radius zero, so all longitudes meet at x = 0.
      if (at_pole(phi)) {
        xy[i][0] = 0.0;
        xy[i][1] = on_sphere ? a * std::copysign(kHalfPi, phi) - m0 : m - m0;
      } else if (is_zero(phi)) {
        xy[i][0] = a * dlam;
        xy[i][1] = -m0;
      } else {
        // The arc has radius nn cot(phi) and its centre on the central meridian; e is the angle
        // turned about that centre.
        const double e = dlam * std::sin(phi);
        const double nn = on_sphere ? a : qo_n(a, e2, phi);
        const double cot = 1.0 / std::tan(phi);
        xy[i][0] = nn * std::sin(e) * cot;
        xy[i][1] = m - m0 + nn * (1.0 - std::cos(e)) * cot;
      }
    }
    return n;
  };
  return qo_prj_call(qo_prj_polyconic_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

// p folded into [-pi/2, pi/2] as the iteration requires.
double fold(double p) {
  // Each reflection keeps the sine, and two suffice below a full turn: 3.5 becomes -0.358 after
  // one, 6 becomes -2.858 and then -0.283.
  p = std::fmod(p, kTwoPi);
  for (int k = 0; k < 2 && std::fabs(p) > kHalfPi; ++k) p = std::copysign(kPi, p) - p;
  return p;
}

int32_t qo_prj_polyconic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                             const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double phi0 = parm[qo_slot::Latitude_Of_Origin];
    const double m0 = d[K::OriginArc];
    for (int32_t i = 0; i < n; ++i) {
      const double x = xy[i][0];
      const double y = xy[i][1];
      const double r = x * x / (a * a);
      const double t = y + m0;
      double phi;
      double dlam;
      // The equator is solved directly because the iteration divides by the tangent.
      if (is_zero(t)) {
        phi = 0.0;
        dlam = x / a;
      } else {
        const double aa = on_sphere ? y / a + phi0 : t / a;
        const double b = aa * aa + r;
        // The first guess is already the root on the sphere's central meridian, where r = 0.
        double est = aa / (1.0 + r);
        bool settled = false;
        for (int j = 1; j <= kMaxIterations; ++j) {
          const double pj = qo_prj_snap_pole(est);
          double p;
          if (on_sphere) {
            const double tn = std::tan(pj);
            // The numerator is zero when the point lies on the arc of latitude pj, with centre pj
            // + cot pj and radius cot pj in units of a. The slope is simplified with that same
            // equation, so it equals the true derivative only at the root.
            p = pj -
                (aa * (pj * tn + 1.0) - pj - (pj * pj + b) * tn / 2.0) / ((pj - aa) / tn - 1.0);
          } else {
            // 1 / c is the arc's radius in units of a, so c takes the place of the sphere's
            // tangent; ma and mp are the meridian arc and its derivative in the same units.
            const double c = qo_w(e2, pj) * std::tan(pj);
            const double ma = arc(d, e2, pj) / a;
            const double mp = d[K::Derivative] - d.at(K::Derivative)[1] * std::cos(2.0 * pj) +
                              d.at(K::Derivative)[2] * std::cos(4.0 * pj) -
                              d.at(K::Derivative)[3] * std::cos(6.0 * pj);
            const double s2 = std::sin(2.0 * pj);
            p = pj - (aa * (c * ma + 1.0) - ma - (ma * ma + b) * c / 2.0) /
                         (e2 * s2 * (ma * ma + b - 2.0 * aa * ma) / (4.0 * c) +
                          (aa - ma) * (c * mp - 2.0 / s2) - mp);
          }
          p = fold(p);
          // From step 471 on, a change of up to 3e-8 radians is accepted, so an iteration still
          // wavering in the last digits can finish.
          if (p == pj || qo_eq(pj, p) || (j > 470 && std::fabs(pj - p) <= 3e-8)) {
            est = p;
            settled = true;
            break;
          }
          // Latitude and t share their sign, so an iterate that crossed the equator is mirrored
          // back.
          est = (std::signbit(p) != std::signbit(t)) ? -p : p;
        }
        // One unsettled point ends the whole conversion with 0; the points before it are already
        // overwritten.
        if (!settled) return 0;
        phi = est;
        if (at_pole(phi)) {
          dlam = 0.0;
        } else {
          const double tn = std::tan(phi);
          if (on_sphere) {
            // The arguments are sin e and cos e, so atan2 also recovers angles beyond 90 degrees.
            // For the forward example both are 0.7071, and 45 degrees over sin 30 gives back 90.
            const double e = std::atan2(x * tn / a, 1.0 - tn * (aa - phi));
            dlam = std::copysign(std::fabs(e / std::sin(phi)), x >= 0.0 ? 1.0 : -1.0);
          } else {
            const double nn = qo_n(a, e2, phi);
            const double e = std::atan2(x * tn / nn, 1.0 - tn * (y + m0 - arc(d, e2, phi)) / nn);
            dlam = e / std::sin(phi);
          }
        }
      }
      // Rounding just past pi is pulled back to pi on the same side; a larger excess goes on to
      // qo_delta unchanged.
      if (std::fabs(dlam) > kPi && qo_eq(std::fabs(dlam), kPi)) dlam = std::copysign(kPi, dlam);
      xy[i][0] = qo_delta(dlam + lam0);
      xy[i][1] = phi;
    }
    return n;
  };
  return qo_prj_call(qo_prj_polyconic_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_polyconic_vector =
    qo_prj_record(QO_PRJ_POLYCONIC, "Polyconic", qo_prj_polyconic_fwd, qo_prj_polyconic_inv,
                  qo_prj_polyconic_constants, qo_prj_origin_valid);

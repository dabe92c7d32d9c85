/* Albers: the equal-area conic on two standard parallels, on the sphere or through the authalic
 * latitude on the ellipsoid. A cone that degenerates into a cylinder (cone constant 0, or
 * parallels symmetric about the equator) gives the cylindrical equal-area projection true at the
 * mean absolute latitude of the parallels; parallels at the two poles are refused.
 * Formulas: Snyder, Map Projections: A Working Manual, 14; EPSG Guidance Note 7-2, Albers Equal
 * Area. */
#include "coord/projections/qo_prj_albers.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants; the cone constant is exactly 0 in the cylindrical case.
enum class K {
  // Sphere and ellipsoid share one numbering, and slots 3 to 5 change meaning with the case, so a
  // reader must know the spheroid and test N before touching them. Neither cylindrical branch
  // writes N; the zero that forward and inverse look for has to come from the freshly attached
  // doubles.
  Rho0 = 0,
  C = 1,
  N = 2,
  Qp = 3,                // ellipsoid, conic
  SphereCylScale = 3,    // a cos phic
  SphereCylStretch = 4,  // a / cos phic
  SphereCylOrigin = 5,   // sin phi0
  CylScale = 4,          // ellipsoid: a kc
  CylStretch = 5,        // ellipsoid: Rq^2 / (a kc)
  CylOrigin = 6,         // ellipsoid: sin beta0
  AuthalicBlock = 7,
};
constexpr int32_t kSphereDoubles = 6;
// The authalic block runs from slot 7 to the end of the array, so a new constant has to go before
// it and move AuthalicBlock up.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::AuthalicBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

// Parallels of 30 and -30 degrees are symmetric, and so are two parallels on the equator.
bool symmetric(const double *parm) {
  return qo_eq(parm[qo_slot::Standard_Parallel_1], -parm[qo_slot::Standard_Parallel_2]);
}

// Parallels at the two poles define no projection.
bool refused(const double *parm) {
  // With such a pair the mean absolute latitude is 90 degrees, and the cylindrical formulas would
  // divide by a cosine of practically zero.
  return symmetric(parm) && qo_prj_at_pole(parm[qo_slot::Standard_Parallel_1]);
}

// cos(phi) / w(phi): the radius of the parallel over a.
double parallel_radius(double e2, double phi) {
  return std::cos(phi) / qo_w(e2, phi);
}

}  // namespace

// Returns the number of doubles stored, or -1 with nothing computed. Forward and inverse hand this
// function to qo_prj_call, so all three must agree on the layout in K.
int32_t qo_prj_albers_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr || refused(parm)) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  const int32_t count = on_sphere ? kSphereDoubles : kEllipsoidDoubles;
  double *dvals = qo_prj_constants_attach(c, 2, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);

  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double phi2 = parm[qo_slot::Standard_Parallel_2];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double phic = (std::fabs(phi1) + std::fabs(phi2)) / 2.0;
  const bool sym = symmetric(parm);
  if (on_sphere) {
    const double n = (std::sin(phi1) + std::sin(phi2)) / 2.0;
    // Both tests lead to the cylinder because the conic formulas divide by n. Parallels of 60 and
    // -60 degrees give n = 0 and phic = 60, hence a scale of 0.5 a and a stretch of 2 a; their
    // product stays a^2, which keeps areas true.
    if (qo_zero(n) || sym) {
      d[K::SphereCylScale] = a * std::cos(phic);
      d[K::SphereCylStretch] = a / std::cos(phic);
      d[K::SphereCylOrigin] = std::sin(phi0);
    } else {
      // For parallels at 0 and 90 degrees n is 0.5 and C is 1, so an origin on the equator gets
      // Rho0 = 2 a. A negative n, from a cone opening the other way, makes Rho0 negative too.
      const double cc = std::cos(phi1) * std::cos(phi1) + 2.0 * n * std::sin(phi1);
      d[K::Rho0] = a * std::sqrt(cc - 2.0 * n * std::sin(phi0)) / n;
      d[K::C] = cc;
      d[K::N] = n;
    }
    return count;
  }

  double *block = d.at(K::AuthalicBlock);
  // The block has to be filled before beta is first called, since the lambda reads it. Forward and
  // inverse later convert latitudes with the same stored block.
  qo_beta_authalic_constants(block, 0, e2);
  const auto beta = [&](double phi) { return qo_phi_to_beta_wconst(block, e2, phi); };
  double n = 0.0;
  if (!sym) {
    const double e = std::sqrt(e2);
    // The value of q at the pole, so that q = qp sin(beta). It tends to 2 as e goes to 0, matching
    // the 2 sin(phi) of the sphere, but the division by e is why the sphere has its own branch.
    const double qp = 1.0 - ((1.0 - e2) / (2.0 * e)) * std::log((1.0 - e) / (1.0 + e));
    const double q1 = qp * std::sin(beta(phi1));
    const double q2 = qp * std::sin(beta(phi2));
    double m1 = parallel_radius(e2, phi1);
    double m2 = parallel_radius(e2, phi2);
    // Coinciding parallels would make the quotient below 0 / 0; its limit is the sine of the
    // single parallel.
    if (qo_eq(q1, q2)) {
      n = std::sin(phi1);
    } else {
      if (qo_eq(m1, m2)) {
        m1 = std::sqrt(1.0 - std::sin(phi1) * std::sin(phi1)) / qo_w(e2, phi1);
        m2 = std::sqrt(1.0 - std::sin(phi2) * std::sin(phi2)) / qo_w(e2, phi2);
      }
      // On a sphere this quotient reduces to (sin phi1 + sin phi2) / 2, the value used in the
      // branch above.
      n = (m1 * m1 - m2 * m2) / (q2 - q1);
    }
    // A cone constant near zero is not stored; control falls through to the cylinder, just as for
    // symmetric parallels.
    if (!qo_zero(n)) {
      const double cc = m1 * m1 + n * q1;
      d[K::Rho0] = a * std::sqrt(cc - n * qp * std::sin(beta(phi0))) / n;
      d[K::C] = cc;
      d[K::N] = n;
      d[K::Qp] = qp;
      return count;
    }
  }
  const double kc = parallel_radius(e2, phic);
  const double rq = qo_auth_r(a, e2);
  d[K::CylScale] = a * kc;
  // CylScale times CylStretch is the square of the authalic radius, so the cylinder keeps the
  // ellipsoid's areas whatever kc is.
  d[K::CylStretch] = rq * (rq / a) / kc;
  d[K::CylOrigin] = std::sin(beta(phi0));
  return count;
}

int32_t qo_prj_albers_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *ivals, const double *dvals) {
  // parm is needed even when the caller supplies dvals, because the central meridian is read from
  // it and not from the constants.
  if (parm == nullptr || refused(parm)) return 0;
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const double cone = d[K::N];
    const double lam0 = parm[qo_slot::Central_Meridian];
    for (int32_t i = 0; i < n; ++i) {
      const double dlam = qo_delta(xy[i][0] - lam0);
      const double phi = xy[i][1];
      // The sine of the geodetic or the authalic latitude; with it both spheroids share the
      // formulas below and differ only in their constants.
      const double s = on_sphere ? std::sin(phi)
                                 : std::sin(qo_phi_to_beta_wconst(d.at(K::AuthalicBlock), e2, phi));
      // An exact comparison is enough, since a cone constant is stored only after qo_zero has
      // rejected values near zero.
      if (cone == 0.0) {
        if (on_sphere) {
          xy[i][0] = d[K::SphereCylScale] * dlam;
          xy[i][1] = (s - d[K::SphereCylOrigin]) * d[K::SphereCylStretch];
        } else {
          xy[i][0] = d[K::CylScale] * dlam;
          xy[i][1] = (s - d[K::CylOrigin]) * d[K::CylStretch];
        }
        continue;
      }
      const double q = on_sphere ? 2.0 * s : d[K::Qp] * s;
      // rho takes the sign of the cone. With parallels 0 and 90, origin latitude 0, phi = 30 and
      // dlam = 90 degrees: q = 1, rho = 1.414 a, theta = 45 degrees, and the point lands at x = a,
      // y = a.
      const double rho = a * std::sqrt(d[K::C] - cone * q) / cone;
      const double theta = cone * dlam;
      xy[i][0] = rho * std::sin(theta);
      xy[i][1] = d[K::Rho0] - rho * std::cos(theta);
    }
    return n;
  };
  return qo_prj_call(qo_prj_albers_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

int32_t qo_prj_albers_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                          const int32_t *ivals, const double *dvals) {
  if (parm == nullptr || refused(parm)) return 0;
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<K> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const double cone = d[K::N];
    const double lam0 = parm[qo_slot::Central_Meridian];
    // Structured bindings are captured through copies: older compilers cannot capture them.
    const auto latitude = [&, e2 = e2, on_sphere = on_sphere](double s) {
      // Callers bring s into [-1, 1] first, as asin gives NaN outside it.
      const double b = std::asin(s);
      return on_sphere ? b : qo_beta_to_phi_wconst(d.at(K::AuthalicBlock), e2, b);
    };
    for (int32_t i = 0; i < n; ++i) {
      const double x = xy[i][0];
      const double y = xy[i][1];
      double lam;
      double phi;
      if (cone != 0.0) {
        const double rho = qo_zabs(x, d[K::Rho0] - y);
        // For a negative cone forward's rho is negative, which flips both atan2 arguments;
        // flipping them back yields theta itself instead of an angle half a turn away.
        const double theta =
            cone < 0.0 ? std::atan2(-x, y - d[K::Rho0]) : std::atan2(x, d[K::Rho0] - y);
        const double nr = cone * rho / a;
        // Solves forward's rho for the sine. The point x = a, y = a of the example there has nr^2
        // = 0.5, so s = (1 - 0.5) / 0.5 / 2 = 0.5, which is 30 degrees again.
        double s = (d[K::C] - nr * nr) / cone / (on_sphere ? 2.0 : d[K::Qp]);
        // A point beyond the image of a pole is pulled to that pole. The negated test also catches
        // NaN, which becomes -1.
        if (!(std::fabs(s) <= 1.0)) {
          s = s > 0.0 ? 1.0 : -1.0;
        } else if (qo_zero(s)) {
          s = 0.0;
        }
        lam = theta / cone;
        phi = latitude(s);
      } else {
        double s;
        if (on_sphere) {
          s = y / d[K::SphereCylStretch] + d[K::SphereCylOrigin];
          lam = x / d[K::SphereCylScale];
        } else {
          s = y / d[K::CylStretch] + d[K::CylOrigin];
          lam = x / d[K::CylScale];
        }
        if (std::fabs(s) > 1.0) s = s > 0.0 ? 1.0 : -1.0;
        if (qo_zero(s)) {
          // The equator and the poles get exact values here and skip the latitude conversion with
          // its rounding.
          phi = 0.0;
        } else if (qo_eq(s, s > 0.0 ? 1.0 : -1.0)) {
          phi = s > 0.0 ? kHalfPi : -kHalfPi;
        } else {
          phi = latitude(s);
        }
      }
      lam = qo_delta(lam + lam0);
      // Replaces tiny remainders, and a negative zero, with plain 0.
      if (qo_zero(lam)) lam = 0.0;
      xy[i][0] = lam;
      xy[i][1] = phi;
    }
    return n;
  };
  return qo_prj_call(qo_prj_albers_constants, sphere, parm, n, xy, ivals, dvals, convert);
}

namespace {

// The standard parallels are not in this list, so comparing them is left to qo_prj_conic_comp.
constexpr int kCompared[] = {qo_slot::False_Easting, qo_slot::False_Northing,
                             qo_slot::Central_Meridian, qo_slot::Latitude_Of_Origin};

}  // namespace

int32_t qo_prj_albers_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_conic_valid(slots, name, err, qo_prj_origin_parms, 4, false);
}

int32_t qo_prj_albers_comp(const double *a, const double *b) {
  return qo_prj_conic_comp(a, b, kCompared, static_cast<int32_t>(std::size(kCompared)));
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_albers_vector =
    qo_prj_record(QO_PRJ_ALBERS, "Albers", qo_prj_albers_fwd, qo_prj_albers_inv,
                  qo_prj_albers_constants, qo_prj_albers_valid, qo_prj_albers_comp);

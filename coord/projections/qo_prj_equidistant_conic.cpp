/* Equidistant_Conic: the conic on two standard parallels that keeps distances true along every
 * meridian, with meridian arcs from the rectifying latitude on the ellipsoid. Parallels
 * symmetric about the equator give the equidistant cylindrical projection, true on the first
 * parallel. Its parameter check and comparison are Albers'.
 * Formulas: Snyder, Map Projections: A Working Manual, 16. */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_albers.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Parallels such as 30 and -30 degrees have equal cosines, so the cone constant would be 0 and
// dividing by it would fail. The constants, forward and inverse each ask this same question of
// parm, and their answers must agree, because it decides which layout the doubles have.
bool symmetric(const double *parm) {
  return qo_eq(parm[qo_slot::Standard_Parallel_1], -parm[qo_slot::Standard_Parallel_2]);
}

// The spherical layouts hold only the scale, or n, g and rho0, so those slots must come first in
// their enums. The ellipsoidal layouts end with the rectifying block.
int32_t doubles(bool sym, bool on_sphere) {
  if (sym) return on_sphere ? 1 : QO_EQC_CYL_BLOCK + QO_AUXLAT_CONSTANTS_COUNT;
  return on_sphere ? 3 : QO_EQC_BLOCK + QO_AUXLAT_CONSTANTS_COUNT;
}

}  // namespace

// Fills one of four layouts, by symmetry and by figure, and returns its number of doubles, or -1
// on a null argument or a failed attach.
int32_t qo_prj_equidistant_conic_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  const bool sym = symmetric(parm);
  const int32_t count = doubles(sym, on_sphere);
  double *dvals = qo_prj_constants_attach(c, 2, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<qo_equidistant_conic_dvals, double> d(dvals);

  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double phi2 = parm[qo_slot::Standard_Parallel_2];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (sym) {
    if (on_sphere) {
      // The x scale is the radius of the standard parallel: at 60 degrees it is a / 2, half the
      // equator's.
      d[QO_EQC_CYL_SCALE] = a * std::cos(phi1);
    } else {
      double *block = d.at(QO_EQC_CYL_BLOCK);
      // The block must be filled before any latitude is converted, since the conversions below
      // read it.
      qo_mu_rectifying_constants(block, 0, e2);
      const double r = qo_rect_r(a, e2);
      d[QO_EQC_CYL_SCALE] = a * std::cos(phi1) / qo_w(e2, phi1);
      // The meridian arc from the equator to the origin latitude; the forward subtracts it so that
      // y is 0 there.
      d[QO_EQC_CYL_M0] = r * qo_phi_to_mu_wconst(block, e2, phi0);
      d[QO_EQC_CYL_R] = r;
    }
    return count;
  }
  if (on_sphere) {
    // Equal parallels would give 0 / 0, so the limit sin(phi1) is used. For 20 and 60 degrees n =
    // (0.9397 - 0.5) / 0.6981 = 0.630 and g = 0.9397 / 0.630 + 0.3491 = 1.841. Two southern
    // parallels make n, g and the radii negative.
    const double n =
        qo_eq(phi1, phi2) ? std::sin(phi1) : (std::cos(phi1) - std::cos(phi2)) / (phi2 - phi1);
    const double g = std::cos(phi1) / n + phi1;
    d[QO_EQC_N] = n;
    d[QO_EQC_G] = g;
    d[QO_EQC_RHO0] = (g - phi0) * a;
    return count;
  }
  double *block = d.at(QO_EQC_BLOCK);
  qo_mu_rectifying_constants(block, 0, e2);
  const double r = qo_rect_r(a, e2);
  // Arcs are in the units of a, so the cone constant below multiplies the unit radii m1 and m2 by
  // a to match.
  const double arc1 = r * qo_phi_to_mu_wconst(block, e2, phi1);
  const double arc2 = r * qo_phi_to_mu_wconst(block, e2, phi2);
  const double m1 = std::cos(phi1) / qo_w(e2, phi1);
  const double m2 = std::cos(phi2) / qo_w(e2, phi2);
  const double n = qo_eq(arc1, arc2) ? std::sin(phi1) : (m1 - m2) * a / (arc2 - arc1);
  // Chosen so that n (a g - arc1) = a m1, which makes the first parallel true to scale.
  const double g = m1 / n + arc1 / a;
  d[QO_EQC_N] = n;
  d[QO_EQC_G] = g;
  d[QO_EQC_RHO0] = a * g - r * qo_phi_to_mu_wconst(block, e2, phi0);
  d[QO_EQC_R] = r;
  return count;
}

int32_t qo_prj_equidistant_conic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<qo_equidistant_conic_dvals> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const bool sym = symmetric(parm);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double phi0 = parm[qo_slot::Latitude_Of_Origin];
    for (int32_t i = 0; i < n; ++i) {
      // Both input coordinates are read before either is overwritten, because the result goes back
      // into the same array.
      const double dlam = qo_delta(xy[i][0] - lam0);
      const double phi = xy[i][1];
      if (sym) {
        xy[i][0] = d[QO_EQC_CYL_SCALE] * dlam;
        xy[i][1] = on_sphere
                       ? (phi - phi0) * a
                       : d[QO_EQC_CYL_R] * qo_phi_to_mu_wconst(d.at(QO_EQC_CYL_BLOCK), e2, phi) -
                             d[QO_EQC_CYL_M0];
        continue;
      }
      // The radius from the apex falls linearly with the meridian arc, which keeps distances along
      // meridians true. It is negative for a southern cone.
      const double rho =
          on_sphere
              ? (d[QO_EQC_G] - phi) * a
              : a * d[QO_EQC_G] - d[QO_EQC_R] * qo_phi_to_mu_wconst(d.at(QO_EQC_BLOCK), e2, phi);
      // With n = 0.630 the full 360 degrees of longitude open to a fan of about 227 degrees.
      const double theta = d[QO_EQC_N] * dlam;
      xy[i][0] = rho * std::sin(theta);
      xy[i][1] = d[QO_EQC_RHO0] - rho * std::cos(theta);
    }
    return n;
  };
  return qo_prj_call(qo_prj_equidistant_conic_constants, sphere, parm, n, xy, ivals, dvals,
                     convert);
}

int32_t qo_prj_equidistant_conic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *ivals, const double *dvals) {
  auto convert = [&](const double *dv, QoPrjFigure figure) {
    const QoPrjConsts<qo_equidistant_conic_dvals> d(dv);
    const auto [a, e2, on_sphere] = figure;
    const bool sym = symmetric(parm);
    const double lam0 = parm[qo_slot::Central_Meridian];
    const double phi0 = parm[qo_slot::Latitude_Of_Origin];
    // This slot has its meaning only in the conic layout; the symmetric branch leaves the value
    // unused.
    const double cone = d[QO_EQC_N];
    for (int32_t i = 0; i < n; ++i) {
      const double x = xy[i][0];
      const double y = xy[i][1];
      double lam;
      double phi;
      if (sym) {
        // Longitude and latitude separate here, so each coordinate is undone on its own.
        lam = x / d[QO_EQC_CYL_SCALE];
        phi = on_sphere ? y / a + phi0
                        : qo_mu_to_phi_wconst(d.at(QO_EQC_CYL_BLOCK), e2,
                                              (y + d[QO_EQC_CYL_M0]) / d[QO_EQC_CYL_R]);
      } else {
        const double rho0 = d[QO_EQC_RHO0];
        // The distance has no sign, so the sign of the cone constant is put back to match the
        // forward's radius.
        double rho = qo_zabs(x, rho0 - y);
        if (cone < 0.0) rho = -rho;
        // At the apex the direction is undefined; theta stays 0 and the point goes to the central
        // meridian.
        double theta = 0.0;
        if (!qo_eq(rho, 0.0)) {
          // A negative radius flips the signs of both sine and cosine, so both arguments are
          // negated. At x = y = 0 on a southern cone rho0 < 0, and atan2(0, -rho0) gives 0, where
          // the plain form would give pi.
          theta = cone < 0.0 ? std::atan2(-x, y - rho0) : std::atan2(x, rho0 - y);
        }
        phi = on_sphere ? d[QO_EQC_G] - rho / a
                        : qo_mu_to_phi_wconst(d.at(QO_EQC_BLOCK), e2,
                                              (a * d[QO_EQC_G] - rho) / d[QO_EQC_R]);
        // The cone constant is not 0 here, as symmetric parallels took the other branch.
        lam = theta / cone;
      }
      xy[i][0] = qo_delta(lam + lam0);
      xy[i][1] = phi;
    }
    return n;
  };
  return qo_prj_call(qo_prj_equidistant_conic_constants, sphere, parm, n, xy, ivals, dvals,
                     convert);
}

int32_t qo_prj_equidistant_conic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_albers_valid(slots, name, err);
}

int32_t qo_prj_equidistant_conic_comp(const double *a, const double *b) {
  return qo_prj_albers_comp(a, b);
}

// With constinit the record is built at compile time, so other static initializers can read it in
// whatever order they run.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_equidistant_conic_vector =
    qo_prj_record(QO_PRJ_EQUIDISTANT_CONIC, "Equidistant_Conic", qo_prj_equidistant_conic_fwd,
                  qo_prj_equidistant_conic_inv, qo_prj_equidistant_conic_constants,
                  qo_prj_equidistant_conic_valid, qo_prj_equidistant_conic_comp);

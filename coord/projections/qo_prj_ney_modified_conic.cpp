/* Ney_Modified_Conic: a conic on two standard parallels whose radii follow the Lambert
 * conformal law but whose polar angle about the apex is the longitude difference itself (with
 * the sign of the cone constant), so the whole circle of longitudes fills the circle about the
 * apex; both coordinates are then scaled by Scale_Factor. Equal parallels at a pole go to the
 * Stereographic record; opposite parallels and a single parallel at a pole are refused. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Maps points onto a cone or, when both parallels sit at one pole, hands them to the Stereographic
// record. Constants, forward and inverse each classify the parameters afresh with select, and the
// constants array has this enum's layout only in the cone case; in the polar case it holds
// Stereographic's constants. So the same parameters must reach the constants call and the point
// calls, or the array is read under the wrong layout. Points are converted in place.
enum class K {
  Cone,
  AF,
  Rho0,
  ConformalBlock,
};
// The shared conformal conic setup supplies the array and this code reads the latitude block
// through its own enum, so both must put the block in the same slot.
static_assert(static_cast<int>(K::ConformalBlock) ==
              static_cast<int>(QoPrjConformalConicK::ConformalBlock));
constexpr int kPolishSteps = 5;

enum class Case { kPolar, kRefused, kCone };

// The polar test must come first, because the second test would refuse any parallel at a pole.
// Parallels of 90 and 90 degrees are polar, 90 and 45 are refused, 30 and 30 make a cone. Two
// parallels on the equator are refused too, since 0 equals -0.
Case select(const double *parm) {
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double phi2 = parm[qo_slot::Standard_Parallel_2];
  if (qo_eq(phi1, phi2) && qo_prj_at_pole(phi1)) return Case::kPolar;
  if (qo_eq(phi1, -phi2) || qo_prj_at_pole(phi1) || qo_prj_at_pole(phi2)) return Case::kRefused;
  return Case::kCone;
}

// The Stereographic parameters of the polar case: centre at the pole of the parallels.
struct PolarArray {
  // Slots not copied stay zero. Working on a copy leaves the caller's array as it was.
  double v[QO_PARM_ARRAY_SIZE] = {};
  explicit PolarArray(const double *parm) {
    for (int slot : {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Central_Meridian,
                     qo_slot::Scale_Factor})
      v[slot] = parm[slot];
    v[qo_slot::Latitude_Of_Origin] = parm[qo_slot::Standard_Parallel_1];
  }
};

// tan(pi/4 -+ psi/2) on the side of the apex.
double half_tan(double cone, int south_exact, double psi) {
  // The two forms mirror each other: a positive cone at 30 degrees and a negative one at -30 both
  // give tan 30 degrees, 0.577. The value falls to 0 at the apex pole, and the radius with it.
  return cone > 0.0 ? qo_tan_pid4_minus_phid2(0, south_exact, psi)
                    : qo_tan_pid4_plus_phid2(0, south_exact, psi);
}

int32_t qo_prj_neys_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const Case which = select(parm);
  if (which == Case::kRefused) return -1;
  if (which == Case::kPolar) {
    PolarArray polar(parm);
    return qo_prj_stereographic_vector.constfunc(c, sphere, polar.v);
  }
  const QoPrjConformalConicSetup s = qo_prj_conformal_conic_setup(c, sphere, parm, 1);
  if (s.dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(s.dvals);
  const double n = s.cone.n;
  const double af = s.cone.af;
  const double t0 = std::fabs(half_tan(n, 1, s.chi0));
  d[K::Cone] = n;
  d[K::AF] = af;
  // The radius at the latitude of origin. Forward subtracts from it, so that latitude has northing
  // 0 on the central meridian.
  d[K::Rho0] = af * std::pow(t0, std::fabs(n));
  return s.count;
}

// The northing Stereographic gives (lambda0, phi0) in the polar case.
double polar_origin(const double *sphere, PolarArray &polar, const double *parm,
                    const int32_t *ivals, const double *dvals) {
  double xy[1][2] = {{parm[qo_slot::Central_Meridian], parm[qo_slot::Latitude_Of_Origin]}};
  qo_prj_stereographic_vector.forward(sphere, polar.v, 1, xy, ivals, dvals);
  return xy[0][1];
}

int32_t qo_prj_neys_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                        const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Case which = select(parm);
  if (which == Case::kRefused) return 0;
  if (which == Case::kPolar) {
    PolarArray polar(parm);
    const int32_t count = qo_prj_stereographic_vector.forward(sphere, polar.v, n, xy, ivals, dvals);
    // Stereographic already counts northings from the pole of the parallels, so no shift is needed
    // when that is the latitude of origin.
    if (qo_eq(parm[qo_slot::Latitude_Of_Origin], parm[qo_slot::Standard_Parallel_1])) return count;
    const double y0 = polar_origin(sphere, polar, parm, ivals, dvals);
    for (int32_t i = 0; i < n; ++i) xy[i][1] -= y0;
    return count;
  }
  return qo_prj_call(
      qo_prj_neys_constants, sphere, parm, n, xy, ivals, dvals, [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double e2 = sphere[1];
        const bool on_sphere = qo_sphere(e2);
        const double cone = d[K::Cone];
        const double sign = cone < 0.0 ? -1.0 : 1.0;
        const double k0 = parm[qo_slot::Scale_Factor];
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - parm[qo_slot::Central_Meridian]);
          const double phi = xy[i][1];
          const double psi =
              on_sphere ? phi : qo_phi_to_chi_wconst(d.at(K::ConformalBlock), e2, phi);
          const double rho = d[K::AF] * std::pow(half_tan(cone, 0, psi), std::fabs(cone));
          // The cone constant gives only its sign here. At a longitude difference of 90 degrees
          // the cosine is 0, so y is k0 times Rho0, the northing of the apex.
          const double theta = sign * dlam;
          xy[i][0] = k0 * rho * qo_sin(theta);
          xy[i][1] = k0 * (d[K::Rho0] - rho * qo_cos(theta));
        }
        return n;
      });
}

// -1 for a negative or NaN value, else +1.
double sign_of(double r) {
  return (r < 0.0 || std::isnan(r)) ? -1.0 : 1.0;
}

// q^(1/p), stepped by single units in the last place until t^p reproduces q.
double polished_root(double q, double p) {
  // The exponent p is positive, so t^p grows with t: a positive residual means t is too small and
  // must step up, a negative one that it must step down.
  double t = std::pow(q, 1.0 / p);
  const double r = q - std::pow(t, p);
  if (r == 0.0) return t;
  const double s1 = sign_of(r);
  for (int step = 0; step < kPolishSteps; ++step) {
    t = std::nextafter(t, t + s1);
    const double next = q - std::pow(t, p);
    // A change of sign means the root has just been passed, and t stays at that first value beyond
    // it. A NaN never meets either test, so the step limit ends the loop.
    if (next == 0.0 || sign_of(next) != s1) break;
  }
  return t;
}

int32_t qo_prj_neys_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                        const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Case which = select(parm);
  if (which == Case::kRefused) return 0;
  if (which == Case::kPolar) {
    PolarArray polar(parm);
    if (!qo_eq(parm[qo_slot::Latitude_Of_Origin], parm[qo_slot::Standard_Parallel_1])) {
      const double y0 = polar_origin(sphere, polar, parm, ivals, dvals);
      // Puts back the shift forward took off, before Stereographic inverts the points.
      for (int32_t i = 0; i < n; ++i) xy[i][1] += y0;
    }
    return qo_prj_stereographic_vector.inverse(sphere, polar.v, n, xy, ivals, dvals);
  }
  return qo_prj_call(
      qo_prj_neys_constants, sphere, parm, n, xy, ivals, dvals, [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double e2 = sphere[1];
        const bool on_sphere = qo_sphere(e2);
        const double cone = d[K::Cone];
        const double k0 = parm[qo_slot::Scale_Factor];
        for (int32_t i = 0; i < n; ++i) {
          const double x = xy[i][0] / k0;
          // Forward's y solved for rho cos(theta), the component from the apex along the central
          // meridian.
          const double dd = d[K::Rho0] - xy[i][1] / k0;
          double rho;
          double theta;
          qo_prj_cone_polar(cone, x, dd, &rho, &theta);
          const double sign = cone < 0.0 ? -1.0 : 1.0;
          const double t = polished_root(rho / d[K::AF], std::fabs(cone));
          // Undoes half_tan: t = 0.577 gives an arctangent of 30 degrees and so 90 - 60 = 30,
          // negated for a southern apex. At t = 0 it is the apex pole.
          const double chi = sign * (std::numbers::pi / 2.0 - 2.0 * std::atan(t));
          xy[i][1] = on_sphere ? chi : qo_chi_to_phi_wconst(d.at(K::ConformalBlock), e2, chi);
          // Forward multiplied the longitude difference by the same sign, so a second
          // multiplication cancels it.
          xy[i][0] = qo_delta(sign * theta + parm[qo_slot::Central_Meridian]);
        }
        return n;
      });
}

int32_t qo_prj_neys_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_conic_valid(slots, name, err, qo_prj_origin_parms, 4, false);
}

// The standard parallels are not in this list; any comparison of them happens inside
// qo_prj_conic_comp.
constexpr int kCompared[] = {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Scale_Factor,
                             qo_slot::Central_Meridian, qo_slot::Latitude_Of_Origin};

int32_t qo_prj_neys_comp(const double *a, const double *b) {
  return qo_prj_conic_comp(a, b, kCompared, static_cast<int32_t>(std::size(kCompared)));
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_ney_modified_conic_vector =
    qo_prj_record(QO_PRJ_NEY_MODIFIED_CONIC, "Ney_Modified_Conic", qo_prj_neys_fwd, qo_prj_neys_inv,
                  qo_prj_neys_constants, qo_prj_neys_valid, qo_prj_neys_comp);

// A second name for the same object, not a copy. The alias needs its target defined in this
// translation unit, under the unmangled name that extern "C" gives it.
extern "C" const QO_PRJ_VECTOR qo_prj_ney_vector
    __attribute__((alias("qo_prj_ney_modified_conic_vector")));

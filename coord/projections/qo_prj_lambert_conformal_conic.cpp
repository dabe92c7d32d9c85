/* Lambert_Conformal_Conic: the conformal conic on one (tangent) or two (secant) standard
 * parallels, on the sphere or through the conformal latitude on the ellipsoid. Its limiting cases
 * go to other records: a tangent cone at a pole to Stereographic, parallels symmetric about the
 * equator to Mercator, one parallel at a pole to Stereographic_North_Pole or _South_Pole.
 * Formulas: Snyder, Map Projections: A Working Manual, 15; EPSG Guidance Note 7-2, Lambert Conic
 * Conformal (1SP and 2SP). */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants of the general cone.
enum class K {
  // Layout of the array in the case kCone alone. In the limiting cases the array belongs to the
  // delegate record and these indices do not apply to it.
  ConeConstant,
  AF,
  Rho0,
  ConformalBlock,
};
// The block is read here through this index but written by the shared conic setup, so the two
// enums must agree on where it starts.
static_assert(static_cast<int>(K::ConformalBlock) ==
              static_cast<int>(QoPrjConformalConicK::ConformalBlock));

// kCone is the one case computed here; the others are limits in which the cone constant becomes 0
// or 1 in size, or the cone formulas break down.
enum class Case { kPolarTangent, kCylinder, kPolarParallel, kCone };

// The order of the tests matters. Two equal parallels at a pole must be caught before the
// single-pole test, which they would also pass. Parallels of 90 and -90 count as a cylinder
// because that test precedes the polar one, and so do 0 and 0.
Case select(const double *parm) {
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double phi2 = parm[qo_slot::Standard_Parallel_2];
  if (qo_eq(phi1, phi2) && qo_prj_at_pole(phi1)) return Case::kPolarTangent;
  if (qo_eq(phi1, -phi2)) return Case::kCylinder;
  if (qo_prj_at_pole(phi1) || qo_prj_at_pole(phi2)) return Case::kPolarParallel;
  return Case::kCone;
}

// The delegate of a limiting case other than the cylinder, and the parameter array it is given.
struct Delegate {
  // Points to one of the global records, so a Delegate owns nothing and can be copied freely.
  const QO_PRJ_VECTOR *record;
  double parm[QO_PARM_ARRAY_SIZE] = {};
  double origin_parallel;  // the latitude the delegate's y = 0 passes through
};

// Builds a fresh parameter array in which everything not set here is 0, so false origins and the
// caller's latitude of origin do not reach the delegate. Must not be called for kCylinder or
// kCone, which would fall into the pole branch.
Delegate delegate_of(Case c, const double *parm) {
  Delegate d{};
  d.parm[qo_slot::Central_Meridian] = parm[qo_slot::Central_Meridian];
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double phi2 = parm[qo_slot::Standard_Parallel_2];
  if (c == Case::kPolarTangent) {
    d.record = &qo_prj_stereographic_vector;
    // The tangent case passes the scale on to the delegate, so polar_call must not apply it a
    // second time.
    d.parm[qo_slot::Scale_Factor] = parm[qo_slot::Scale_Factor];
    d.parm[qo_slot::Latitude_Of_Origin] = phi1;
    d.origin_parallel = phi1;
  } else {
    // One parallel is the pole and the other becomes the standard parallel of the polar record.
    // The pole's sign picks the hemisphere.
    const bool first = qo_prj_at_pole(phi1);
    const double pole = first ? phi1 : phi2;
    d.record = pole > 0.0 ? &qo_prj_stereographic_north_pole_vector
                          : &qo_prj_stereographic_south_pole_vector;
    d.parm[qo_slot::Standard_Parallel_1] = first ? phi2 : phi1;
    d.origin_parallel = pole;
  }
  return d;
}

// The northing the delegate gives the point (lambda0, phi0).
double origin_northing(Delegate &d, const double *sphere, double lam0, double phi0,
                       const int32_t *ivals, const double *dvals) {
  // forward overwrites its input, so the point lives in a local array and its second value is the
  // northing afterwards.
  double xy[1][2] = {{lam0, phi0}};
  d.record->forward(sphere, d.parm, 1, xy, ivals, dvals);
  return xy[0][1];
}

// Returns the number of doubles stored or -1. It chooses with the same select as the forward and
// inverse, so the stored array fits the record that will later read it; a change to select affects
// all three together.
int32_t qo_prj_lambert_conformal_conic_constants(qo_constants *c, const double *sphere,
                                                 double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const Case which = select(parm);
  // Mercator takes the caller's parameter array as it is, unlike the polar cases, which get a
  // rebuilt one.
  if (which == Case::kCylinder) return qo_prj_mercator_vector.constfunc(c, sphere, parm);
  if (which != Case::kCone) {
    Delegate d = delegate_of(which, parm);
    return d.record->constfunc(c, sphere, d.parm);
  }

  const QoPrjConformalConicSetup s = qo_prj_conformal_conic_setup(c, sphere, parm, 0);
  if (s.dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(s.dvals);
  // At an origin on the north pole rounding can leave the tangent slightly negative, and a
  // negative base with a fractional exponent would make pow return NaN.
  const double t0 = std::fabs(qo_tan_pid4_minus_phid2(1, 1, s.chi0));
  const double n = s.cone.n;
  const double af = s.cone.af;
  const double rho0 = af * std::pow(t0, n);
  // The radius of the origin is unbounded when the origin lies at the pole away from the apex, and
  // no northing could be measured from it. The arrays already attached are cleared so that c is
  // not left with partly filled constants.
  if (qo_double_is_infinity(rho0)) {
    qo_constants_ivals_set(c, nullptr);
    qo_constants_dvals_set(c, nullptr);
    return -1;
  }
  d[K::ConeConstant] = n;
  d[K::AF] = af;
  d[K::Rho0] = rho0;
  return s.count;
}

// Forward or inverse of the two polar cases through their delegate.
int32_t polar_call(bool forward, Case which, const double *sphere, double *parm, int32_t n,
                   double (*xy)[2], const int32_t *ivals, const double *dvals) {
  Delegate d = delegate_of(which, parm);
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  // A northing shift is needed when the requested origin is not the parallel through which the
  // delegate's y = 0 passes.
  const bool shifted = !qo_eq(d.origin_parallel, phi0);
  // The pole records have no scale factor: it is applied around them.
  const double k0 = which == Case::kPolarParallel ? parm[qo_slot::Scale_Factor] : 1.0;
  if (forward) {
    const int32_t count = d.record->forward(sphere, d.parm, n, xy, ivals, dvals);
    const double y0 =
        shifted ? origin_northing(d, sphere, parm[qo_slot::Central_Meridian], phi0, ivals, dvals)
                : 0.0;
    for (int32_t i = 0; i < n; ++i) {
      xy[i][0] = k0 * xy[i][0];
      // Moves the origin first and scales afterwards, since y0 is in the delegate's unscaled
      // units. With k0 = 0.9, a delegate northing of 300 and y0 = 100 give 180.
      xy[i][1] = k0 * (xy[i][1] - y0);
    }
    return count;
  }
  const double y0 =
      shifted ? origin_northing(d, sphere, parm[qo_slot::Central_Meridian], phi0, ivals, dvals)
              : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    xy[i][0] = xy[i][0] / k0;
    // The forward reversed: 180 / 0.9 + 100 = 300. This has to happen before the delegate's
    // inverse, which expects its own coordinates.
    xy[i][1] = xy[i][1] / k0 + y0;
  }
  return d.record->inverse(sphere, d.parm, n, xy, ivals, dvals);
}

// Tests its pointers itself because select reads parm before qo_prj_call is reached. The limiting
// cases leave before that call, as their constants follow another layout.
int32_t qo_prj_lambert_conformal_conic_fwd(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Case which = select(parm);
  if (which == Case::kCylinder) {
    return qo_prj_mercator_vector.forward(sphere, parm, n, xy, ivals, dvals);
  }
  if (which != Case::kCone) return polar_call(true, which, sphere, parm, n, xy, ivals, dvals);

  return qo_prj_call(
      qo_prj_lambert_conformal_conic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        const double e2 = sphere[1];
        const bool on_sphere = qo_sphere(e2);
        const double cone = d[K::ConeConstant];
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double k0 = parm[qo_slot::Scale_Factor];
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - lam0);
          double phi = xy[i][1];
          // A latitude at or past a pole is replaced by kQoPrjPoleLatitude of the same sign, so
          // that the tangent is not taken at the pole itself. An input of 100 degrees is thus
          // drawn at the pole and not refused.
          if (qo_prj_at_pole(phi) || std::fabs(phi) > std::numbers::pi / 2.0) {
            phi = std::copysign(kQoPrjPoleLatitude, phi);
          }
          const double chi =
              on_sphere ? phi : qo_phi_to_chi_wconst(d.at(K::ConformalBlock), e2, phi);
          // Distance from the apex of the cone. On a southern cone the exponent is negative, which
          // turns the large tangents near the south pole into small radii.
          const double rho = d[K::AF] * std::pow(qo_tan_pid4_minus_phid2(1, 1, chi), cone);
          const double theta = cone * dlam;
          xy[i][0] = k0 * rho * std::sin(theta);
          // At the origin on the central meridian rho equals Rho0 and theta is 0, so y is 0 there.
          xy[i][1] = k0 * (d[K::Rho0] - rho * std::cos(theta));
        }
        return n;
      });
}

// The same guards and dispatch as in the forward, so a point goes back through the record it came
// from.
int32_t qo_prj_lambert_conformal_conic_inv(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Case which = select(parm);
  if (which == Case::kCylinder) {
    return qo_prj_mercator_vector.inverse(sphere, parm, n, xy, ivals, dvals);
  }
  if (which != Case::kCone) return polar_call(false, which, sphere, parm, n, xy, ivals, dvals);

  return qo_prj_call(qo_prj_lambert_conformal_conic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       const double e2 = sphere[1];
                       const bool on_sphere = qo_sphere(e2);
                       const double cone = d[K::ConeConstant];
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       const double k0 = parm[qo_slot::Scale_Factor];
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0] / k0;
                         // The scale is removed before subtracting, because Rho0 is stored without
                         // it. dy is then rho cos(theta), measured from the apex.
                         const double dy = d[K::Rho0] - xy[i][1] / k0;
                         double rho;
                         double theta;
                         qo_prj_cone_polar(cone, x, dy, &rho, &theta);
                         // Solves rho = AF * tan(pi/4 - chi/2)^cone for the tangent. At the apex
                         // rho is 0, so t is 0 for a northern cone and chi is 90 degrees; for a
                         // southern one t is infinite and chi is -90.
                         const double t = std::pow(rho / d[K::AF], 1.0 / cone);
                         const double chi = std::numbers::pi / 2.0 - 2.0 * std::atan(t);
                         const double phi =
                             on_sphere ? chi
                                       : qo_chi_to_phi_wconst(d.at(K::ConformalBlock), e2, chi);
                         double lam = theta / cone;
                         // Dividing by the cone constant can leave a longitude of 180 degrees a
                         // rounding error too large. Doubles just above pi are 4.4e-16 apart, so
                         // the limit of 1e-15 covers two such steps; the value is set back to pi
                         // with its sign kept before it reaches qo_delta.
                         if (lam0 == 0.0 && std::fabs(lam) > std::numbers::pi &&
                             std::fabs(lam) - std::numbers::pi < 1e-15) {
                           lam = lam < 0.0 ? -std::numbers::pi : std::numbers::pi;
                         }
                         xy[i][0] = qo_delta(lam + lam0);
                         xy[i][1] = phi;
                       }
                       return n;
                     });
}

// A missing central meridian is rated an error, while the other three listed here give warnings.
constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
};

int32_t qo_prj_lambert_conformal_conic_valid(qo_struct_t **slots, const char *name,
                                             qo_errext *err) {
  return qo_prj_conic_valid(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)), true);
}

// Slot indices, unlike the parameter codes listed for validation. The standard parallels are not
// among them; the comparison gets both whole arrays and can read them there.
constexpr int kCompared[] = {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Scale_Factor,
                             qo_slot::Central_Meridian, qo_slot::Latitude_Of_Origin};

int32_t qo_prj_lambert_conformal_conic_comp(const double *a, const double *b) {
  return qo_prj_conic_comp(a, b, kCompared, static_cast<int32_t>(std::size(kCompared)));
}

// Supports the form with one parallel: if neither parallel is given but the latitude of origin is,
// the cone touches at the origin. A single given parallel is enough to leave the array untouched.
void qo_prj_lambert_conformal_conic_parm(qo_struct_t **slots, double *parm) {
  if (slots == nullptr || parm == nullptr) return;
  if (slots[qo_slot::Standard_Parallel_1] == nullptr &&
      slots[qo_slot::Standard_Parallel_2] == nullptr &&
      slots[qo_slot::Latitude_Of_Origin] != nullptr) {
    parm[qo_slot::Standard_Parallel_1] = parm[qo_slot::Latitude_Of_Origin];
  }
}

}  // namespace

// Fills both optional places at the end, the comparison and the parameter defaults. The delegates
// are reached through records of this same type.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_lambert_conformal_conic_vector =
    qo_prj_record(QO_PRJ_LAMBERT_CONFORMAL_CONIC, "Lambert_Conformal_Conic",
                  qo_prj_lambert_conformal_conic_fwd, qo_prj_lambert_conformal_conic_inv,
                  qo_prj_lambert_conformal_conic_constants, qo_prj_lambert_conformal_conic_valid,
                  qo_prj_lambert_conformal_conic_comp, qo_prj_lambert_conformal_conic_parm);

/* The pole test, parameter check and comparison shared by the conic projections on two standard
 * parallels. */
#include "coord/projections/qo_prj_conic.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// Returns null for a null slots array, a code with no row in the parameter list, or an empty slot,
// so callers can treat all three as an absent parameter.
qo_struct_t *slot_of(qo_struct_t **slots, int32_t code) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  return (slots == nullptr || row == nullptr) ? nullptr : slots[row->index];
}

// Puts the value (with its unit and default factor when the units differ) of each parallel
// into the other.
void exchange(qo_struct_t *p1, qo_struct_t *p2) {
  // All units, values and factors are read before the first setter runs, since each parallel
  // receives what the other held.
  const qo_struct_t *u1 = qo_parameter_unit(p1);
  const qo_struct_t *u2 = qo_parameter_unit(p2);
  const double r1 = qo_parameter_value_actual(p1);
  const double r2 = qo_parameter_value_actual(p2);
  // With equal units only the numbers move. Otherwise each value must travel with its own unit, or
  // 60 degrees put into a parallel measured in grads would become another angle. A missing unit on
  // either side also takes this path and is passed on as null.
  if (u1 == nullptr || u2 == nullptr || !qo_angunit_eq(u1, u2)) {
    qo_struct_t *c1 = u1 != nullptr ? qo_angunit_clone(u1) : nullptr;
    qo_struct_t *c2 = u2 != nullptr ? qo_angunit_clone(u2) : nullptr;
    const double f1 = qo_parameter_dflt_factor(p1);
    const double f2 = qo_parameter_dflt_factor(p2);
    qo_parameter_unit_set(p1, c2);
    qo_parameter_unit_set(p2, c1);
    qo_parameter_dflt_factor_set(p1, f2);
    qo_parameter_dflt_factor_set(p2, f1);
  }
  qo_parameter_value_set(p1, r2);
  qo_parameter_value_set(p2, r1);
}

}  // namespace

const qo_prj_valid_parm qo_prj_origin_parms[4] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

int32_t qo_prj_origin_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<qo_prj_origin_parms>(slots, name, err);
}

bool qo_prj_at_pole(double phi) {
  // Zero counts as northern. The exact test in the next line settles a latitude that is the pole
  // itself before the approximate one is tried.
  const double pole = phi >= 0.0 ? kHalfPi : -kHalfPi;
  return phi == pole || qo_eq(phi, pole);
}

int32_t qo_prj_conic_valid(qo_struct_t **slots, const char *name, qo_errext *err,
                           const qo_prj_valid_parm *parms, int32_t count, bool origin_will_do) {
  int32_t valid = qo_prj_valid_check(slots, name, err, parms, count);
  qo_struct_t *p1 = slot_of(slots, qo_parm::Standard_Parallel_1);
  qo_struct_t *p2 = slot_of(slots, qo_parm::Standard_Parallel_2);
  if (p1 == nullptr && p2 == nullptr) {
    // Returns the earlier result rather than 1, because the listed parameters may already have
    // reported an error.
    if (origin_will_do && slot_of(slots, qo_parm::Latitude_Of_Origin) != nullptr) return valid;
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_MISSING_PARAMETER,
               name == nullptr ? "" : name, 's', "Standard_Parallel_1/Standard_Parallel_2");
    return 0;
  }
  // A single parallel leaves nothing to compare or exchange; whether its absence counts as an
  // error was settled by the check of the list above.
  if (p1 == nullptr || p2 == nullptr) return valid;
  // Magnitudes are compared in the SI unit because the two parallels may use different angular
  // units. Parallels of 60 and -30 degrees are exchanged to -30 and 60, while equal magnitudes
  // stay as they are. The parameter objects themselves are changed, and the returned result is
  // not.
  if (std::fabs(qo_parameter_value_si(p1)) > std::fabs(qo_parameter_value_si(p2))) {
    exchange(p1, p2);
  }
  return valid;
}

int32_t qo_prj_conic_comp(const double *a, const double *b, const int *slots, int32_t count) {
  if (a == nullptr || b == nullptr) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!(a[slots[i]] == b[slots[i]])) return 0;
  }
  // Both pairings must match as a whole: 30, 60 against 60, 30 gives 1, but 30, 60 against 30, 30
  // gives 0.
  const bool in_order = a[3] == b[3] && a[4] == b[4];
  const bool exchanged = a[3] == b[4] && a[4] == b[3];
  return (in_order || exchanged) ? 1 : 0;
}

QoPrjConformalCone qo_prj_conformal_cone(double a, double e2, const double *block, double phi1,
                                         double phi2, int pole_exact) {
  const auto m = [&](double phi) {
    return block == nullptr ? std::cos(phi) : std::cos(phi) / qo_w(e2, phi);
  };
  const auto t = [&](double phi) {
    const double chi = block == nullptr ? phi : qo_phi_to_chi_wconst(block, e2, phi);
    return qo_tan_pid4_minus_phid2(pole_exact, pole_exact, chi);
  };
  const double m1 = m(phi1);
  const double t1 = t(phi1);
  // Equal parallels would make the quotient 0/0, so its limit sin phi1 is used. On the sphere,
  // parallels of 30 and 60 degrees give m = 0.8660 and 0.5, t = 0.5774 and 0.2679, hence n =
  // 0.5493 / 0.7677 = 0.7156.
  const double n = qo_eq(phi1, phi2)
                       ? std::sin(phi1)
                       : (std::log(m1) - std::log(m(phi2))) / (std::log(t1) - std::log(t(phi2)));
  return {n, a * m1 / (n * std::pow(t1, n))};
}

QoPrjConformalConicSetup qo_prj_conformal_conic_setup(qo_constants *c, const double *sphere,
                                                      const double *parm, int pole_exact) {
  using K = QoPrjConformalConicK;
  // The index of the block equals the number of doubles before it, so a sphere gets those three
  // and nothing more.
  constexpr int32_t kBlock = qo_prj_count(K::ConformalBlock);
  QoPrjConformalConicSetup s{};
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  s.count = on_sphere ? kBlock : kBlock + QO_AUXLAT_CONSTANTS_COUNT;
  s.dvals = qo_prj_constants_attach(c, 2, s.count);
  // A failed attachment returns with a null block and a zero cone; the caller has to test dvals
  // before using either.
  if (s.dvals == nullptr) return s;
  if (!on_sphere) {
    const QoPrjConsts<K, double> d(s.dvals);
    qo_chi_conformal_constants(d.at(K::ConformalBlock), 0, e2);
    // The block must be filled before the cone is computed from it. On a sphere it stays null,
    // which makes qo_prj_conformal_cone use the plain latitude.
    s.block = d.at(K::ConformalBlock);
  }
  s.cone = qo_prj_conformal_cone(a, e2, s.block, parm[qo_slot::Standard_Parallel_1],
                                 parm[qo_slot::Standard_Parallel_2], pole_exact);
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  s.chi0 = on_sphere ? phi0 : qo_phi_to_chi_wconst(s.block, e2, phi0);
  return s;
}

// For n < 0 the radius and both atan2 arguments change sign together, so x = rho sin theta and dy
// = rho cos theta still hold. With n = -0.5, x = 3 and dy = -4, rho is -5 and theta is atan2(-3,
// 4) = -0.6435.
void qo_prj_cone_polar(double n, double x, double dy, double *rho, double *theta) {
  const double r = qo_zabs(x, dy);
  *rho = n < 0.0 ? -r : r;
  *theta = n > 0.0 ? std::atan2(x, dy) : std::atan2(-x, -dy);
}

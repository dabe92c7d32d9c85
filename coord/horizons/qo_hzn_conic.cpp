/* The cases of a cone's standard parallels and the quantities the conic horizon sets derive from
 * them (cap radius, polar scale, far latitude limit, cone constants), with the information,
 * caps and rectangles those sets share. */
#include "coord/horizons/qo_hzn_conic.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/projections/qo_prj_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = 0.017453292519943295;
constexpr double kDeg1 = kDegree;
constexpr double kDeg89 = 1.5533430342749532;
constexpr double kDeg179 = 3.12413936106985;
// The far limit lies 89 degrees beyond the mean parallel, and 46/90 of the mean farther.
constexpr double kFarSlope = 46.0 / 90.0;
// Half the 0.25-degree step of the equidistant outline, pi/1440.
constexpr double kHalfOutlineStep = 0.002181661564992912;

}  // namespace

// The order of the tests matters: two parallels at one pole are taken out first, and a pair at
// opposite poles counts as mirrored, not as one-pole. Two parallels on the equator are mirrored as
// well, while an equal pair elsewhere, such as 30 and 30, falls through to the general case.
QoHznConicParallels qo_hzn_conic_parallels(double phi1, double phi2) {
  QoHznConicParallels p{};
  p.phi1 = phi1;
  p.phi2 = phi2;
  const bool pole1 = qo_prj_at_pole(phi1);
  const bool pole2 = qo_prj_at_pole(phi2);
  if (qo_eq(phi1, phi2) && pole1) {
    p.kind = QoHznConicCase::kSamePole;
  } else if (qo_eq(phi1, -phi2)) {
    p.kind = QoHznConicCase::kMirrored;
    p.opposite_poles = pole1;
  } else if (pole1 || pole2) {
    p.kind = QoHznConicCase::kOnePole;
    // Filled in this case alone; readers of polar and other must check the kind first.
    p.polar = pole1 ? phi1 : phi2;
    p.other = pole1 ? phi2 : phi1;
  } else {
    p.kind = QoHznConicCase::kGeneral;
  }
  // A tie goes to phi2, so the mirrored pair 30, -30 leads with -30 and gets sign -1, while -30,
  // 30 gets +1.
  p.leading = std::fabs(phi1) > std::fabs(phi2) ? phi1 : phi2;
  p.sign = p.leading >= 0.0 ? 1.0 : -1.0;
  p.mean = (phi1 + phi2) / 2;
  return p;
}

QoHznConicParallels qo_hzn_conic_parallels(const double *parm) {
  return qo_hzn_conic_parallels(parm[qo_slot::Standard_Parallel_1],
                                parm[qo_slot::Standard_Parallel_2]);
}

// The radius falls 45 degrees per unit of k: 1 gives 135 degrees and 2 gives 90. k = 0 would give
// 180 and is held at 179. Without lower there is no floor, so k = 4 gives 0 and a larger k a
// negative radius.
double qo_hzn_cap_radius(double k, bool lower) {
  double r = kPi - k * kPi / 4;
  if (lower && r < kDeg1) r = kDeg1;
  if (r > kDeg179) r = kDeg179;
  return r;
}

// On the sphere this is (1 + sin phi) / 2 towards the chosen pole: 1 at that pole, 0.5 at the
// equator, 0 at the other pole. The ellipsoidal form is also 1 at the chosen pole, where c cancels
// the last root.
double qo_hzn_polar_scale(double e2, double phi, bool north) {
  if (qo_sphere(e2)) return (1 + std::cos(std::fabs(north ? kHalfPi - phi : kHalfPi + phi))) / 2;
  const double e = std::sqrt(e2);
  const double c = std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
  const double s = north ? std::sin(phi) : -std::sin(phi);
  return c * (1 + s) / 2 * std::sqrt(std::pow((1 - e * s) / (1 + e * s), e) / (1 - e2 * s * s));
}

// Mean 45 with sign 1 gives 45 - (89 + 23) = -67 degrees; mean 0 gives -89 and mean 90 gives -45,
// so the limit stays at least a degree short of the opposite pole.
double qo_hzn_far_limit(double mean, double sign) {
  return mean - sign * (kDeg89 + std::fabs(mean) * kFarSlope);
}

double qo_hzn_far_limit(const QoHznConicParallels &p) {
  return qo_hzn_far_limit(p.mean, p.sign);
}

double qo_hzn_albers_cone(double a, double e2, double phi1, double phi2) {
  if (qo_sphere(e2)) return (std::sin(phi1) + std::sin(phi2)) / 2;
  const double rq = qo_auth_r(a, e2) / a;
  const double q1 = 2 * rq * rq * std::sin(qo_phi_to_beta(e2, phi1));
  const double q2 = 2 * rq * rq * std::sin(qo_phi_to_beta(e2, phi2));
  // Equal q values would make the quotient 0 / 0; the sine of the shared parallel is its limit.
  if (qo_eq(q1, q2)) return std::sin(phi1);
  const double m1 = std::cos(phi1) / qo_w(e2, phi1);
  const double m2 = std::cos(phi2) / qo_w(e2, phi2);
  return (m1 * m1 - m2 * m2) / (q2 - q1);
}

namespace {

double equidistant_sphere_cone(double phi1, double phi2) {
  // The quotient tends to sin phi as the parallels meet. Apart, 0 and 60 degrees give (1 - 0.5) /
  // 1.0472 = 0.477, and a mirrored pair gives 0.
  if (qo_eq(phi1, phi2)) return std::sin(phi1);
  return (std::cos(phi1) - std::cos(phi2)) / (phi2 - phi1);
}

// m = cos phi / sqrt(1 - e2 sin^2 phi), the radius of a parallel over a.
double parallel_radius(double e2, double phi) {
  return std::cos(phi) / qo_w(e2, phi);
}

// (pi/2) / E(e2): rectifying latitude per meridian arc over a.
double rectifying_factor(double e2) {
  // E(0) is pi/2, so the factor becomes 1 as e2 goes to 0.
  return kHalfPi / qo_ellint2(e2);
}

}  // namespace

// Works with meridian arcs in the unit of a, hence the factor a on the difference of radii;
// equality is tested on the arcs, whereas qo_hzn_equidistant_cone tests the latitudes.
double qo_hzn_equidistant_cone_info(double a, double e2, double phi1, double phi2) {
  if (qo_sphere(e2)) return equidistant_sphere_cone(phi1, phi2);
  const double arc1 = qo_q(a, e2, phi1);
  const double arc2 = qo_q(a, e2, phi2);
  if (qo_eq(arc1, arc2)) return std::sin(phi1);
  return a * (parallel_radius(e2, phi1) - parallel_radius(e2, phi2)) / (arc2 - arc1);
}

double qo_hzn_equidistant_cone(double e2, double phi1, double phi2) {
  if (qo_sphere(e2) || qo_eq(phi1, phi2)) return equidistant_sphere_cone(phi1, phi2);
  const double mu1 = qo_phi_to_mu(e2, phi1);
  const double mu2 = qo_phi_to_mu(e2, phi2);
  return (parallel_radius(e2, phi1) - parallel_radius(e2, phi2)) * rectifying_factor(e2) /
         (mu2 - mu1);
}

// g is the latitude, rectifying on the ellipsoid, at which the cone's radius shrinks to zero; n
// must not be 0. For a single parallel at 30 degrees on the sphere, n = 0.5 and g is about 129
// degrees, beyond the pole.
double qo_hzn_equidistant_apex_limit(double e2, double phi1, double n) {
  const double pole = n >= 0 ? kHalfPi : -kHalfPi;
  const double g = qo_sphere(e2) ? std::cos(phi1) / n + phi1
                                 : qo_phi_to_mu(e2, phi1) +
                                       parallel_radius(e2, phi1) * rectifying_factor(e2) / n;
  // Dividing by the cosine of half a step's angle on the map lengthens the pole's radius just
  // enough that chords between outline points touch the pole's arc at their middle instead of
  // cutting inside it.
  return g + (pole - g) / std::cos(n * kHalfOutlineStep);
}

// The ratio of log differences of parallel radius and of tan(pi/4 - latitude/2), the latter taken
// at the conformal latitude on the ellipsoid. Equal parallels leave early because both differences
// would vanish.
double qo_hzn_conformal_cone(double e2, double phi1, double phi2) {
  if (qo_eq(phi1, phi2)) return std::sin(phi1);
  const bool sphere = qo_sphere(e2);
  const auto t = [&](double phi) {
    return std::log(qo_tan_pid4_minus_phid2(0, 0, sphere ? phi : qo_phi_to_chi(e2, phi)));
  };
  const auto m = [&](double phi) {
    return std::log(sphere ? std::cos(phi) : parallel_radius(e2, phi));
  };
  return (m(phi1) - m(phi2)) / (t(phi1) - t(phi2));
}

int32_t qo_hzn_conic_area_info(qo_pcsinfo *info, const QoHznConicParallels &p, double n,
                               uint8_t clear, const double *parm, double angunit_factor) {
  constexpr uint8_t kCylinderLike = 0x02, kConic = 0x04, kCone = 0x08, kShown = 0x10;
  if (info == nullptr) return -1;
  // Bits have to be cleared here, since qo_hzn_write_info only ORs flags in.
  info->flags = static_cast<uint8_t>((info->flags & ~clear) | kConic);
  uint8_t pole = 0;
  uint8_t flags = kShown;
  switch (p.kind) {
    case QoHznConicCase::kMirrored:
      // This exit answers -1 like a null record, but the flags have already been changed above.
      if (p.opposite_poles) return -1;
      pole = QO_HZN_POLES_STRAIGHT_LINES;
      flags |= kCylinderLike;
      break;
    case QoHznConicCase::kSamePole:
      // The pole of the parallels is a point inside, the other a curved line on the outline.
      pole = p.phi1 > 0 ? 0xd6 : 0x6d;
      flags |= kCylinderLike;
      break;
    case QoHznConicCase::kGeneral:
      pole = 0xdd;
      info->flags &= static_cast<uint8_t>(~kCylinderLike);
      flags |= kCone;
      break;
    case QoHznConicCase::kOnePole:
      // The pole of the polar parallel is a point on the outline, the other a curved line.
      pole = p.polar >= 0 ? 0xd5 : 0x5d;
      info->flags &= static_cast<uint8_t>(~kCylinderLike);
      flags |= kCone;
      // A flat cone, |n| up to 0.5, gets back the bit just cleared.
      if (n >= -0.5 && n <= 0.5) flags |= kCylinderLike;
      break;
  }
  return qo_hzn_write_info(info, parm, angunit_factor, pole, flags, 0);
}

// Centred on 0 rather than on the central meridian: one turn about any meridian in [-pi, pi] lies
// within 2 pi either way, so no replicas are needed.
QO_HORIZON *qo_hzn_two_turns(double south, double north) {
  constexpr double kTwoTurns = 6.283185507179586;  // 2 pi + 2e-7
  return qo_hzn_rectangle(-kTwoTurns, south, kTwoTurns, north, QO_HORIZON_REPLICATE_NONE);
}

// When there is no spheroid, both arrays are left untouched.
bool qo_hzn_system_values(const qo_struct_t *projcs, double *sphere, double *parm) {
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(qo_projcs_geogcs(projcs)));
  if (spheroid == nullptr) return false;
  sphere[0] = qo_spheroid_axis(spheroid);
  sphere[1] = qo_spheroid_esquared(spheroid);
  qo_projcs_parm_array(projcs, parm);
  return true;
}

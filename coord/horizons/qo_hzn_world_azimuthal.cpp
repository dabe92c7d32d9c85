/* The polar-centre shapes, auxiliary-sphere horizons and closed-form extents shared by the
 * azimuthal equidistant and Lambert azimuthal equal-area horizon sets. */
#include "coord/horizons/qo_hzn_world_azimuthal.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kPolarMargin = 2e-7;
constexpr double kCapStep = 0.25;
// The antipode ring: 1440 steps of 0.25 degrees at pi/2 - 2e-7 from the centre's pole.
constexpr int32_t kRingSteps = 1440;
constexpr double kRingStep = 0.25 * 0.017453292519943295;
constexpr double kAntipodeLatitude = 1.5707961267948964;

}  // namespace

// Strict on both sides: a centre exactly 2e-7 short of a pole does not count as polar. The sign of
// c picks the pole, so one comparison serves each hemisphere.
bool qo_hzn_polar_centre(double c) {
  return c < 0 ? c + kHalfPi < kPolarMargin : kHalfPi - c < kPolarMargin;
}

// The inner fabs folds south onto north, so both hemispheres give the same radius: a centre at
// +-pi/2 gives pi - 2e-7, and one 1e-7 short of its pole gives pi - 3e-7.
double qo_hzn_polar_centre_radius(double phi0) {
  constexpr double kAlmostPi = 3.141592453589793;  // pi - 2e-7
  return kAlmostPi - std::fabs(kHalfPi - std::fabs(phi0));
}

// With c = pi/2 - 1e-7 the antipode lies 1e-7 off the south pole and lat comes to -(pi/2 - 3e-7),
// so the ring clears the antipode by at least 2e-7 on every side.
QO_HORIZON *qo_hzn_antipode_ring(double c) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingSteps + 1);
  if (h == nullptr) return nullptr;
  const double sign = c >= 0 ? 1 : -1;
  // A centre short of its pole moves the antipode off the other pole by as much: the ring keeps
  // its 2e-7 from the antipode (and round it) by drawing nearer the pole.
  const double lat = -sign * (kAntipodeLatitude - (kHalfPi - std::fabs(c)));
  double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
  double lon = sign * kPi;
  for (int32_t i = 0; i < kRingSteps; ++i) {
    pt[i][0] = lon;
    pt[i][1] = lat;
    lon -= sign * kRingStep;
  }
  // Copied rather than stepped to: the running sum of lon would end near the opposite sign of pi
  // with rounding in it, and the ring would not close bit for bit.
  pt[kRingSteps][0] = pt[0][0];
  pt[kRingSteps][1] = pt[0][1];
  return h;
}

QO_HORIZON *qo_hzn_polar_world(double c, double limit) {
  return c > 0 ? qo_hzn_two_turns(-limit, kHalfPi) : qo_hzn_two_turns(-kHalfPi, limit);
}

// Overwrites the caller's parm on the authalic route, so the original latitude and sphere type
// must be read before this call.
QO_HORIZON *qo_hzn_world_auxs_pcs(QO_PRJ_FUNC forward, double radius, const double *sphere,
                                  double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  double pair[2] = {a, e2};
  double c = parm[qo_slot::Latitude_Of_Origin];
  if (qo_hzn_authalic_route(sphere, parm)) {
    // Authalic latitudes on the authalic sphere, projected as type 0.
    c = qo_phi_to_beta(e2, c);
    parm[qo_slot::Latitude_Of_Origin] = c;
    // Type 0 goes with the zero e2 in pair: the outline's latitudes are already authalic and must
    // not be converted again by forward.
    parm[qo_slot::Auxiliary_Sphere_Type] = 0;
    pair[0] = qo_auth_r(a, e2);
    pair[1] = 0;
  }
  QO_HORIZON *h =
      qo_hzn_polar_centre(c)
          ? qo_hzn_antipode_ring(c)
          : qo_horizon_pcs_circle_setup(a, 0, parm[qo_slot::Central_Meridian], c, radius, kCapStep);
  return qo_hzn_forward_in_place(h, forward, pair, parm);
}

// Works wholly in authalic latitudes when that route applies and converts the finished outline
// back at the end; unlike the projected member it leaves parm as it was.
QO_HORIZON *qo_hzn_world_auxs_gcs(double radius, const double *sphere, double *parm) {
  const double e2 = sphere[1];
  const bool authalic = qo_hzn_authalic_route(sphere, parm);
  qo_auxlat_constants block;
  double c = parm[qo_slot::Latitude_Of_Origin];
  double limit = QO_HZN_NEAR_POLE;
  if (authalic) {
    qo_beta_authalic_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
    c = qo_phi_to_beta_wconst(block, e2, c);
    // The limit is converted like the centre, so the comparison below sets like against like and
    // the band's edge returns to QO_HZN_NEAR_POLE in geodetic latitude.
    limit = qo_phi_to_beta_wconst(block, e2, QO_HZN_NEAR_POLE);
  }
  QO_HORIZON *h = std::fabs(c) > limit
                      ? qo_hzn_polar_world(c, limit)
                      : qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Central_Meridian],
                                                    c, radius, kCapStep);
  if (authalic) qo_hzn_authalic_to_geodetic(h, block, e2);
  return h;
}

// Without a parameter array the false origin is 0, 0 and the type 0. The results are in the
// system's linear unit.
int32_t qo_hzn_world_auxs_pcsminmax(const qo_struct_t *projcs, double *min, double *max,
                                    bool equidistant) {
  if (projcs == nullptr || min == nullptr || max == nullptr) return 0;
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(qo_projcs_geogcs(projcs)));
  const double a = qo_spheroid_axis(spheroid);
  const double f = qo_spheroid_flattening(spheroid);
  const double e2 = qo_spheroid_esquared(spheroid);
  const double u = qo_linunit_factor(qo_projcs_unit(projcs));
  qo_struct_t *const *slots = qo_projcs_parameters_ptr(projcs);
  double fe = 0, fn = 0, type = 0;
  if (slots != nullptr) {
    fe = qo_parameter_value_si(slots[qo_slot::False_Easting]);
    fn = qo_parameter_value_si(slots[qo_slot::False_Northing]);
    // Fractions are dropped before the type is compared, so 2.9 chooses the authalic radius as 2
    // does.
    type = std::trunc(qo_parameter_value_si(slots[qo_slot::Auxiliary_Sphere_Type]));
  }
  // Types other than 1, 2 and 3 keep the semi-major axis; type 1 takes the semi-minor.
  double r = a;
  if (type == 1) {
    r = a * (1 - f);
  } else if (type == 2 || type == 3) {
    r = qo_auth_r(a, e2);
  }
  // The antipode's distance from the centre on the map: half the circumference when equidistant,
  // the diameter when equal-area.
  double half = equidistant ? kPi * r : 2 * r;
  // The lengths so far are in metres. With R = 6371000, equal-area, a false easting of 500000 and
  // a unit of 1000 m, half becomes 12742 and x runs from -12242 to 13242.
  if (u != 1) {
    fe /= u;
    fn /= u;
    half /= u;
  }
  min[0] = fe - half;
  min[1] = fn - half;
  max[0] = fe + half;
  max[1] = fn + half;
  return 1;
}

/* The horizon set of the stereographic projection on an auxiliary sphere: the stereographic cap
 * and information; with authalic latitudes (type 3) on an ellipsoid the cap is drawn about the
 * authalic latitude of the centre and projected on the authalic sphere. */
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

// Draws the stereographic cap for a projection that may work in authalic latitudes. Each horizon
// function first asks qo_hzn_authalic_route: if it says no, the plain cap is made from the
// geodetic centre; if yes, the cap is built about the centre's authalic latitude. The geographic
// ring is then turned back to geodetic latitudes, while the projected one stays authalic and goes
// through the forward function on the authalic sphere. The extent traces no ring but projects four
// points of a recentred copy.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg1 = 0.017453292519943295;
constexpr double kDeg179 = 3.12413936106985;
constexpr double kCapStep = 0.25;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_SCALE_FACTOR,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

using Stereographic = qo_hzn_forward<qo_hzn_stereographic_vector>;

QO_HORIZON *qo_hzn_stereographic_auxs_horizon_gcs(const double *sphere, double *parm) {
  if (!qo_hzn_authalic_route(sphere, parm)) return Stereographic::horizon_gcs(sphere, parm);
  const double e2 = sphere[1];
  qo_auxlat_constants block;
  // Both directions are prepared because the block serves twice: forward for the centre latitude,
  // inverse for the finished ring.
  qo_beta_authalic_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
  const double beta0 = qo_phi_to_beta_wconst(block, e2, parm[qo_slot::Latitude_Of_Origin]);
  // The e2 of 0 makes this a circle on the sphere, which is why its latitudes are authalic until
  // the next call converts them.
  QO_HORIZON *h =
      qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Central_Meridian], beta0,
                                  qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]), kCapStep);
  qo_hzn_authalic_to_geodetic(h, block, e2);
  return h;
}

QO_HORIZON *qo_hzn_stereographic_auxs_horizon_pcs(const double *sphere, double *parm) {
  const double r = qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]);
  const double lam0 = parm[qo_slot::Central_Meridian];
  QO_PRJ_FUNC forward = qo_prj_stereographic_auxiliary_sphere_vector.forward;
  if (!qo_hzn_authalic_route(sphere, parm))
    return qo_hzn_cap_pcs(sphere[0], 0, lam0, parm[qo_slot::Latitude_Of_Origin], r, kCapStep,
                          forward, sphere, parm);
  // The outline in authalic latitudes, projected as type 0 on the authalic sphere.
  const double a = sphere[0], e2 = sphere[1];
  const double beta0 = qo_phi_to_beta(e2, parm[qo_slot::Latitude_Of_Origin]);
  // Overwrites the caller's array, and the changes remain after the return. The radius, the
  // meridian and the route test have been read by now; the test must come first, since type 0
  // would turn it false.
  parm[qo_slot::Latitude_Of_Origin] = beta0;
  parm[qo_slot::Auxiliary_Sphere_Type] = 0;
  const double authalic[2] = {qo_auth_r(a, e2), 0};
  QO_HORIZON *h = qo_horizon_pcs_circle_setup(a, 0, lam0, beta0, r, kCapStep);
  return qo_hzn_forward_in_place(h, forward, authalic, parm);
}

// The cap's ends on the equator and along the central meridian of a copy centred on (0, 0).
int32_t qo_hzn_stereographic_auxs_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  static constexpr QoHznAngleParm kCentre[] = {
      {qo_slot::Central_Meridian, "Central_Meridian", 0.0},
      {qo_slot::Latitude_Of_Origin, "Latitude_Of_Origin", 0.0}};
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (min == nullptr || max == nullptr || !qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const double r = qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]);
  // A cap wider than 90 degrees runs over the pole and ends on the opposite meridian: a radius of
  // 135 degrees ends at latitude 180 - 135 = 45 on longitude 180, one of 60 at latitude 60 on
  // longitude 0.
  double lat = r > kHalfPi ? kPi - r : r;
  // Keeps the meridian points at least a degree off the equator for very small or nearly global
  // caps: a radius of 179.5 degrees would give latitude 0.5 and gets 1.
  if (r <= kDeg1 || r >= kDeg179) lat = kDeg1;
  // The cap is round in authalic latitude, but the copy is given geodetic ones. The two points on
  // the equator need no such step, as latitude 0 is the same in both.
  if (qo_hzn_authalic_route(sphere, parm)) lat = qo_beta_to_phi(sphere[1], lat);
  const double x = r > kHalfPi ? kPi : 0;
  double pts[4][2] = {{-r, 0}, {x, lat}, {r, 0}, {x, -lat}};
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_extent_clone(projcs, kCentre, 2, &f);
  if (copy == nullptr) return 0;
  return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_stereographic_auxiliary_sphere_vector =
    qo_hzn_record(QO_PRJ_STEREOGRAPHIC_AUXILIARY_SPHERE, qo_hzn_stereographic_auxs_horizon_gcs,
                  qo_hzn_stereographic_auxs_horizon_pcs, Stereographic::info,
                  qo_hzn_dflts<kParameters>, qo_hzn_stereographic_auxs_pcsminmax);

// A second name for the same record, not a copy; an alias needs its target defined in the same
// translation unit.
extern "C" const QO_HZN_VECTOR qo_hzn_stereographic_auxs_vector
    __attribute__((alias("qo_hzn_stereographic_auxiliary_sphere_vector")));

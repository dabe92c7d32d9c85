/* The horizon set of the Mercator projection on an auxiliary sphere: Mercator's band from -89 to
 * 89 degrees projected on the sphere the Auxiliary_Sphere_Type chooses; with authalic latitudes
 * (type 3) on an ellipsoid the band's limit is the latitude whose authalic latitude is 89. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"

namespace {

// The geographic band, the projected rectangle and the extent each ask authalic() whether
// latitudes need converting, so a change to that test moves all three together. When it holds, the
// band converts its vertices, the rectangle its standard parallel and the extent its limit. No
// state is kept between calls, and the information record comes straight from Mercator's set,
// which reads no sphere.
constexpr double kPi = std::numbers::pi;
constexpr double kLimit = 1.5533430342749532;  // 89 degrees
constexpr int32_t kAuthalicLatitudes = 3;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1,
                                   QO_HZN_PARM_AUXILIARY_SPHERE_TYPE};

// On a sphere authalic and geodetic latitude coincide, so type 3 needs no conversion there.
bool authalic(const double *sphere, const double *parm) {
  return !qo_hzn_is_sphere(sphere) && qo_hzn_auxiliary_sphere_type(parm) == kAuthalicLatitudes;
}

QO_HORIZON *qo_hzn_mercator_auxiliary_sphere_horizon_gcs(const double *sphere, double *parm) {
  if (!authalic(sphere, parm))
    return qo_hzn_normal_cylindrical_band(parm[qo_slot::Central_Meridian], -kLimit, kLimit);
  const double e2 = sphere[1];
  qo_auxlat_constants block;
  // Both directions are needed: forward for the limit, inverse for the vertices below.
  qo_beta_authalic_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
  const double limit = qo_phi_to_beta_wconst(block, e2, kLimit);
  QO_HORIZON *h = qo_hzn_normal_cylindrical_band(parm[qo_slot::Central_Meridian], -limit, limit);
  if (h == nullptr) return nullptr;
  // Back from authalic to geodetic latitude: 89 degrees again, to the series' accuracy.
  for (int32_t i = 0; i < h->num_points; ++i)
    h->coords[2 * i + 1] = qo_beta_to_phi_wconst(block, e2, h->coords[2 * i + 1]);
  return h;
}

QO_HORIZON *qo_hzn_mercator_auxiliary_sphere_horizon_pcs(const double *sphere, double *parm) {
  double sp1 = parm[qo_slot::Standard_Parallel_1];
  // The scale must come from the cosine of the converted parallel, as the rectangle lies on the
  // sphere.
  if (authalic(sphere, parm)) sp1 = qo_phi_to_beta(sphere[1], sp1);
  const double f = qo_hzn_auxiliary_sphere_radius(sphere, parm) * std::cos(sp1);
  // ln tan(89.5 degrees) is about 4.741, so the rectangle is taller than wide: 4.741 f against
  // 3.142 f from its centre.
  const double c = std::log(qo_tan_pid4_plus_phid2(0, 0, kLimit));
  return qo_hzn_world_rectangle(kPi * f, -c * f, c * f);
}

int32_t qo_hzn_mercator_auxiliary_sphere_pcsminmax(const qo_struct_t *projcs, double *min,
                                                   double *max) {
  qo_sphere_pair sphere;
  qo_parm_array parm;
  qo_hzn_system_arrays(projcs, sphere, parm);
  // With e2 near 0.0067 this gives about 89.0045 degrees, which converts to authalic 89, the
  // rectangle's top.
  const double lat = authalic(sphere, parm) ? qo_beta_to_phi(sphere[1], kLimit) : kLimit;
  double pts[][2] = {{-kPi, -lat}, {kPi, lat}};
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, 2, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_mercator_auxiliary_sphere_vector = qo_hzn_record(
    QO_PRJ_MERCATOR_AUXILIARY_SPHERE, qo_hzn_mercator_auxiliary_sphere_horizon_gcs,
    qo_hzn_mercator_auxiliary_sphere_horizon_pcs, qo_hzn_forward<qo_hzn_mercator_vector>::info,
    qo_hzn_dflts<kParameters>, qo_hzn_mercator_auxiliary_sphere_pcsminmax);

// The alias attribute needs its target defined in this same source file.
extern "C" const QO_HZN_VECTOR qo_hzn_mercator_auxs_vector
    __attribute__((alias("qo_hzn_mercator_auxiliary_sphere_vector")));

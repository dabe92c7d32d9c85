/* The horizon set of the Lambert azimuthal equal-area projection: the cap of 179.75 degrees about
 * the centre, drawn about the authalic latitude of the centre on an ellipsoid, and for a centre
 * at a pole the world less a 2e-7 band about the other pole. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_hzn_world_azimuthal.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kCapStep = 0.25;
constexpr double kAntipodeLatitude = 1.5707961267948964;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

// The cap about the centre on a sphere; on an ellipsoid about its authalic latitude, the
// latitudes then turned back. The projected outline (pcs) is that of the circle builder.
QO_HORIZON *cap(const double *sphere, const double *parm, bool pcs) {
  const double e2 = sphere[1];
  const double lam0 = parm[qo_slot::Central_Meridian];
  double c = parm[qo_slot::Latitude_Of_Origin];
  qo_auxlat_constants block;
  const bool ellipsoid = !qo_hzn_is_sphere(sphere);
  if (ellipsoid) {
    qo_beta_authalic_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
    c = qo_phi_to_beta_wconst(block, e2, c);
  }
  QO_HORIZON *h =
      pcs ? qo_horizon_pcs_circle_setup(sphere[0], 0, lam0, c, QO_HZN_WORLD_CAP_RADIUS, kCapStep)
          : qo_horizon_gcs_circle_setup(sphere[0], 0, lam0, c, QO_HZN_WORLD_CAP_RADIUS, kCapStep);
  if (ellipsoid) qo_hzn_authalic_to_geodetic(h, block, e2);
  return h;
}

QO_HORIZON *qo_hzn_lambert_azimuthal_eqarea_horizon_gcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (qo_hzn_polar_centre(phi0)) return qo_hzn_polar_world(phi0, QO_HZN_NEAR_POLE);
  return cap(sphere, parm, false);
}

QO_HORIZON *qo_hzn_lambert_azimuthal_eqarea_horizon_pcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  QO_HORIZON *h = qo_hzn_polar_centre(phi0) ? qo_hzn_antipode_ring(phi0) : cap(sphere, parm, true);
  return qo_hzn_forward_in_place(h, qo_prj_lambert_azimuthal_equal_area_vector.forward, sphere,
                                 parm);
}

int32_t qo_hzn_lambert_azimuthal_eqarea_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                             double *parm, double angunit_factor) {
  constexpr uint8_t kCleared = 0x01, kFlags = 0x02 | 0x04 | 0x10;
  if (info == nullptr) return 0;
  info->flags &= static_cast<uint8_t>(~kCleared);
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double r =
      qo_hzn_polar_centre(phi0) ? qo_hzn_polar_centre_radius(phi0) : QO_HZN_WORLD_CAP_RADIUS;
  qo_hzn_write_info(info, parm, angunit_factor, qo_hzn_cap_pole(r, phi0), kFlags, 0);
  return 0;
}

// The cap's edge due north, east, south and west of a centre on central meridian 0; about a
// pole, four points of the ring about the other pole.
int32_t qo_hzn_lambert_azimuthal_eqarea_pcsminmax(const qo_struct_t *projcs, double *min,
                                                  double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  double pts[4][2];
  if (qo_hzn_polar_centre(phi0)) {
    const double lat = phi0 >= 0 ? -kAntipodeLatitude : kAntipodeLatitude;
    const double lons[] = {0, kHalfPi, kPi, -kHalfPi};
    for (int i = 0; i < 4; ++i) {
      pts[i][0] = lons[i];
      pts[i][1] = lat;
    }
  } else {
    const double e2 = sphere[1];
    const bool ellipsoid = !qo_hzn_is_sphere(sphere);
    qo_auxlat_constants block;
    double c = phi0;
    if (ellipsoid) {
      qo_beta_authalic_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
      c = qo_phi_to_beta_wconst(block, e2, c);
    }
    const double azimuths[] = {0, kHalfPi, kPi, -kHalfPi};
    for (int i = 0; i < 4; ++i) {
      qo_geodesic_coordinate(&pts[i][0], &pts[i][1], 1, 0, 0, c, QO_HZN_WORLD_CAP_RADIUS,
                             azimuths[i]);
      if (ellipsoid) pts[i][1] = qo_beta_to_phi_wconst(block, e2, pts[i][1]);
    }
  }
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, 4, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_lambert_azimuthal_equal_area_vector =
    qo_hzn_record(QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA, qo_hzn_lambert_azimuthal_eqarea_horizon_gcs,
                  qo_hzn_lambert_azimuthal_eqarea_horizon_pcs, qo_hzn_lambert_azimuthal_eqarea_info,
                  qo_hzn_dflts<kParameters>, qo_hzn_lambert_azimuthal_eqarea_pcsminmax);

extern "C" const QO_HZN_VECTOR qo_hzn_lambert_azimuthal_eqarea_vector
    __attribute__((alias("qo_hzn_lambert_azimuthal_equal_area_vector")));

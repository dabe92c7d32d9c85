/* The horizon set of the oblique stereographic projection: the cap about the centre whose radius
 * grows as the scale factor shrinks (135 degrees at scale 1, 90 at scale 2), its information by
 * the poles that cap reaches, and the default parameters. */
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"

namespace {

constexpr double kCapStep = 0.25;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_SCALE_FACTOR,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN};

double cap_radius(const double *parm) {
  return qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]);
}

QO_HORIZON *qo_hzn_stereographic_horizon_gcs(const double *sphere, double *parm) {
  return qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Central_Meridian],
                                     parm[qo_slot::Latitude_Of_Origin], cap_radius(parm), kCapStep);
}

QO_HORIZON *qo_hzn_stereographic_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_cap_pcs(sphere[0], 0, parm[qo_slot::Central_Meridian],
                        parm[qo_slot::Latitude_Of_Origin], cap_radius(parm), kCapStep,
                        qo_prj_stereographic_vector.forward, sphere, parm);
}

int32_t qo_hzn_stereographic_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                  double *parm, double angunit_factor) {
  constexpr uint8_t kCleared = 0x01 | 0x04, kFlags = 0x02 | 0x10;
  if (info == nullptr) return 0;
  info->flags &= static_cast<uint8_t>(~kCleared);
  const uint8_t pole = qo_hzn_cap_pole(cap_radius(parm), parm[qo_slot::Latitude_Of_Origin]);
  qo_hzn_write_info(info, parm, angunit_factor, pole, kFlags, 0);
  return 0;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_stereographic_vector = qo_hzn_record(
    QO_PRJ_STEREOGRAPHIC, qo_hzn_stereographic_horizon_gcs, qo_hzn_stereographic_horizon_pcs,
    qo_hzn_stereographic_info, qo_hzn_dflts<kParameters>, nullptr);

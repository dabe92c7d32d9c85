/* The horizon set of the double stereographic projection: the stereographic set's cap and
 * information, the projected outline mapped through the conformal sphere with its longitudes
 * folded into one turn, as that projection expects them. */
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kCapStep = 0.25;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_SCALE_FACTOR,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN};

using Stereographic = qo_hzn_forward<qo_hzn_stereographic_vector>;

QO_HORIZON *qo_hzn_double_stereographic_horizon_pcs(const double *sphere, double *parm) {
  QO_HORIZON *h = qo_horizon_pcs_circle_setup(
      sphere[0], 0, parm[qo_slot::Central_Meridian], parm[qo_slot::Latitude_Of_Origin],
      qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]), kCapStep);
  if (h == nullptr) return nullptr;
  for (int32_t i = 0; i < h->num_points; ++i) h->coords[2 * i] = qo_delta(h->coords[2 * i]);
  return qo_hzn_forward_in_place(h, qo_prj_double_stereographic_vector.forward, sphere, parm);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_double_stereographic_vector =
    qo_hzn_record(QO_PRJ_DOUBLE_STEREOGRAPHIC, Stereographic::horizon_gcs,
                  qo_hzn_double_stereographic_horizon_pcs, Stereographic::info,
                  qo_hzn_dflts<kParameters>, nullptr);

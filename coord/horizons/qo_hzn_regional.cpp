/* Helpers of the transverse and azimuthal horizon sets: information records, reversed rings and
 * projected caps. What each projection's horizon looks like stays in its own set's file. */
#include "coord/horizons/qo_hzn_regional.h"

#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"

int32_t qo_hzn_write_info_bits(qo_pcsinfo *info, double central_meridian, double angunit_factor,
                               uint8_t pole, uint8_t set, uint8_t clear) {
  if (info == nullptr) return 1;
  info->central_meridian = central_meridian / angunit_factor;
  info->pole = pole;
  info->flags = static_cast<uint8_t>((info->flags & ~clear) | set);
  return 0;
}

QO_HORIZON *qo_hzn_forward_in_place(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                    double *parm) {
  if (h == nullptr || h->coords == nullptr) return h;
  // The count is not examined: a point the projection cannot map stays in the ring as NaN.
  forward(sphere, parm, h->num_points, reinterpret_cast<double(*)[2]>(h->coords), nullptr,
          nullptr);
  return h;
}

QO_HORIZON *qo_hzn_reversed_ring(QO_HORIZON *geo, QO_PRJ_FUNC forward, const double *sphere,
                                 double *parm) {
  if (geo == nullptr) return nullptr;
  const int32_t n = geo->num_points;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, n);
  if (h != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      h->coords[2 * i] = geo->coords[2 * (n - 1 - i)];
      h->coords[2 * i + 1] = geo->coords[2 * (n - 1 - i) + 1];
    }
  }
  qo_horizon_del(geo);
  return qo_hzn_forward_in_place(h, forward, sphere, parm);
}

QO_HORIZON *qo_hzn_cap_pcs(double radius, double e2, double lon0, double lat0, double r,
                           double step, QO_PRJ_FUNC forward, const double *sphere, double *parm) {
  return qo_hzn_forward_in_place(qo_horizon_pcs_circle_setup(radius, e2, lon0, lat0, r, step),
                                 forward, sphere, parm);
}

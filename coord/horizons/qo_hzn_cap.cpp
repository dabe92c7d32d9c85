/* The cap horizons, the pole byte of a cap, the authalic latitude mapping of a horizon and the
 * limit-point extents that the azimuthal and perspective horizon sets share. */
#include "coord/horizons/qo_hzn_cap.h"

#include <cmath>
#include <numbers>

#include "coord/core/qo_auxlat.h"
#include "coord/core/qo_geogcs.h"
#include "coord/core/qo_number.h"
#include "coord/core/qo_pointconv.h"
#include "coord/core/qo_projcs.h"
#include "coord/core/qo_projection.h"
#include "coord/core/qo_unit.h"
#include "coord/core/qo_vecgeom.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

}  // namespace

QO_HORIZON *qo_hzn_project_first_part(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                      double *parm) {
  if (h == nullptr || h->coords == nullptr) return h;
  // The count is not examined: a point the projection cannot map comes back NaN.
  forward(sphere, parm, h->num_points, reinterpret_cast<double(*)[2]>(h->coords), nullptr,
          nullptr);
  return h;
}

QO_HORIZON *qo_hzn_cap_pcs(QO_PRJ_FUNC forward, const double *sphere, double *parm, double lon,
                           double lat, double r, double step) {
  return qo_hzn_project_first_part(qo_horizon_pcs_circle_setup(sphere[0], 0, lon, lat, r, step),
                                   forward, sphere, parm);
}

uint8_t qo_hzn_cap_pole(double r, double phi0) {
  const double lat = std::fabs(phi0);
  const bool north = phi0 > 0;
  const uint8_t near = north ? 0x06 : 0x60;
  if (qo_eq(r, kHalfPi)) return qo_zero(phi0) ? 0x55 : near;
  if (r > kHalfPi) {
    // The far pole is reached when the cap passes it by more than the centre's latitude.
    const double d = r - kHalfPi;
    if (qo_eq(lat, d)) return north ? 0x56 : 0x65;
    return d > lat ? 0x66 : near;
  }
  const double f = kHalfPi - r;
  if (qo_eq(lat, f)) return north ? 0x05 : 0x50;
  return f > lat ? 0x00 : near;
}

void qo_hzn_authalic_to_geodetic(QO_HORIZON *h, const double *block, double e2) {
  if (h == nullptr) return;
  for (int32_t k = 0; k < h[0].num_parts; ++k) {
    if (h[k].coords == nullptr) continue;
    for (int32_t i = 0; i < h[k].num_points; ++i)
      h[k].coords[2 * i + 1] = qo_beta_to_phi_wconst(block, e2, h[k].coords[2 * i + 1]);
  }
}

bool qo_hzn_authalic_type(const double *sphere, const double *parm) {
  constexpr int32_t kAuthalicLatitudes = 3;
  return !qo_hzn_is_sphere(sphere) && qo_hzn_auxiliary_sphere_type(parm) == kAuthalicLatitudes;
}

int32_t qo_hzn_limit_points_pcsminmax(const qo_struct_t *projcs, const QoHznZeroedParm *zeroed,
                                      int nzeroed, double (*pts)[2], int n, double *min,
                                      double *max) {
  if (min == nullptr || max == nullptr || n < 1 || n > QO_HZN_MAX_FIXED_POINTS) return 0;
  qo_struct_t *copy = qo_projcs_clone(projcs);
  if (copy == nullptr) return 0;
  const qo_struct_t *unit = qo_geogcs_unit(qo_projcs_geogcs(copy));
  const double f = qo_angunit_factor(unit);
  qo_struct_t **slots = qo_projcs_parameters_ptr(copy);
  for (int k = 0; k < nzeroed && slots != nullptr; ++k) {
    qo_struct_t *unit_copy = unit != nullptr ? qo_angunit_clone(unit) : nullptr;
    qo_struct_t *zero = qo_parameter_ext_new(zeroed[k].name, unit_copy, 0.0);
    if (zero == nullptr) {
      qo_object_del(unit_copy);
      continue;
    }
    qo_parameter_del(slots[zeroed[k].slot]);
    slots[zeroed[k].slot] = zero;
  }
  // The points are given in radians; the conversion takes the system's angular unit.
  for (int i = 0; i < n; ++i) {
    pts[i][0] /= f;
    pts[i][1] /= f;
  }
  qo_geog_to_proj(copy, n, pts);
  qo_xyminmax_from_coordarray(&pts[0][0], n, min, max);
  qo_projcs_del(copy);
  return 1;
}

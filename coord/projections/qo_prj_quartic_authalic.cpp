/* Quartic_Authalic: the equal-area pseudocylindrical map with quartic meridians and pointed
 * poles, on the sphere of the semi-major axis; no constants.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kSinQuarter = 0.7071067811865476;  // sin(phi / 2) at the pole

int32_t qo_prj_quartic_authalic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    return QoPrjPair{r * dlam * std::cos(phi) / std::cos(phi / 2.0), 2.0 * r * std::sin(phi / 2.0)};
  });
}

// The poles lie at |y| = 2 R sin(pi/4); a point above them is off the map.
int32_t qo_prj_quartic_authalic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double x, double y) {
    const double u = qo_prj_outline_clamp(y / (2.0 * r), kSinQuarter, 1.0);
    const double phi = 2.0 * std::asin(u);
    if (qo_prj_at_pole(phi)) return QoPrjPair{qo_prj_outline_pole(x, r), phi};
    const double dlam = x / r * std::cos(phi / 2.0) / std::cos(phi);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, r), phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_quartic_authalic_vector =
    qo_prj_record(QO_PRJ_QUARTIC_AUTHALIC, "Quartic_Authalic", qo_prj_quartic_authalic_fwd,
                  qo_prj_quartic_authalic_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);

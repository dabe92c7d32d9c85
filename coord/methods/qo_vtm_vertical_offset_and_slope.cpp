/* Vertical_Offset_and_Slope: a constant offset plus a plane tilted north and east about an
 * evaluation point, the tilt measured in metres along the meridian and the parallel of the
 * horizontal system's ellipsoid. Added forward, subtracted inverse. */
#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/methods/qo_mth_common.h"

namespace {

constexpr int32_t kParameters[] = {qo_parm::Vertical_Offset, qo_parm::Longitude_Of_Evaluation,
                                   qo_parm::Latitude_Of_Evaluation, qo_parm::Inclination_North,
                                   qo_parm::Inclination_East};
// Indexes into parm, which is laid out by fixed slots and not in the order of kParameters: the
// evaluation longitude is second in the list but sits in slot 2.
constexpr int kOffset = 0, kLongitude = 2, kLatitude = 6, kNorth = 13, kEast = 14;

int32_t qo_vtm_vertical_offset_and_slope_transform(const qo_struct_t *vt, const double *parm,
                                                   int32_t n, double (*xy)[2], double *h,
                                                   int32_t direction) {
  if (direction != QO_TRANSFORM_FORWARD && direction != QO_TRANSFORM_INVERSE) return -1;
  // Nothing to do counts as n points done. Missing positions are not refused here; they only drop
  // the tilt in the loop.
  if (n <= 0 || parm == nullptr || h == nullptr) return n;
  // The horizontal system gives the unit of the positions and the ellipsoid of the tilt; without
  // one the tilt has no length and only the offset applies.
  const qo_struct_t *gcs = qo_verttran_coordsys(vt);
  // A projected system is replaced by its geographic one, so the positions are taken as longitude
  // and latitude, not as eastings and northings.
  if (qo_projcs_p(gcs)) gcs = qo_projcs_geogcs(gcs);
  if (!qo_geogcs_p(gcs)) gcs = nullptr;
  const qo_struct_t *unit = gcs != nullptr ? qo_geogcs_unit(gcs) : nullptr;
  const double k = unit != nullptr ? qo_angunit_factor(unit) : QO_DEG_TO_RAD;
  const qo_mth::Sphere sphere = qo_mth::sphere_of(gcs);
  const double phi0 = parm[kLatitude], lambda0 = parm[kLongitude];
  // Radii at the evaluation latitude, which turn angle differences into metres. They depend on
  // phi0 alone, so they are computed once for all points.
  const double m0 = qo_m(sphere.a, sphere.e2, phi0);
  const double n0 = qo_n(sphere.a, sphere.e2, phi0);
  const bool forward = direction == QO_TRANSFORM_FORWARD;
  const double ds =
      qo_vertcs_direction(forward ? qo_verttran_vertcs1(vt) : qo_verttran_vertcs2(vt));
  const double dd =
      qo_vertcs_direction(forward ? qo_verttran_vertcs2(vt) : qo_verttran_vertcs1(vt));
  const double sign = forward ? 1.0 : -1.0;
  for (int32_t i = 0; i < n; ++i) {
    double slope = 0;
    if (xy != nullptr && gcs != nullptr) {
      const double lat = k * xy[i][1];
      // k converts only the position. phi0 and lambda0 are used as they come, so parm must already
      // hold them in radians.
      const double dphi = qo_delta(lat - phi0);
      const double dlambda = qo_delta(k * xy[i][0] - lambda0);
      // The inclinations act as metres of height per metre of distance: 0.000001 north, a radius
      // of 6,370,000 m and a latitude difference of 0.01 rad give 0.0637 m. The cosine is that of
      // the point's own latitude, since the length of a degree of longitude shrinks towards the
      // poles.
      slope = parm[kNorth] * m0 * dphi + parm[kEast] * n0 * dlambda * std::cos(lat);
    }
    // The inverse computes the same slope from the same positions and takes it off again, so it
    // restores a height only if the positions are those used forward. With offset 2, slope 0.5 and
    // both directions 1, a height of 10 becomes 12.5, and the inverse returns 10.
    h[i] = dd * (ds * h[i] + sign * (parm[kOffset] + slope));
  }
  return n;
}

int32_t qo_vtm_vertical_offset_and_slope_fwd(const qo_struct_t *vt, double *parm, const double *,
                                             int32_t n, double (*xy)[2], double *h) {
  return qo_vtm_vertical_offset_and_slope_transform(vt, parm, n, xy, h, QO_TRANSFORM_FORWARD);
}

int32_t qo_vtm_vertical_offset_and_slope_inv(const qo_struct_t *vt, double *parm, const double *,
                                             int32_t n, double (*xy)[2], double *h) {
  return qo_vtm_vertical_offset_and_slope_transform(vt, parm, n, xy, h, QO_TRANSFORM_INVERSE);
}

// Defaults and validity check share kParameters, so a parameter added there reaches both; the
// transform also needs its slot index.
int32_t qo_vtm_vertical_offset_and_slope_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, kParameters);
}

int32_t qo_vtm_vertical_offset_and_slope_valid(qo_struct_t **slots, const char *name,
                                               qo_errext *err) {
  return qo_mth::check(slots, name, err, kParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_vtm_vertical_offset_and_slope_vector = {
    QO_VTM_VERTICAL_OFFSET_AND_SLOPE,
    0x201,
    "Vertical_Offset_and_Slope",
    qo_vtm_vertical_offset_and_slope_fwd,
    qo_vtm_vertical_offset_and_slope_inv,
    nullptr,
    nullptr,
    qo_vtm_vertical_offset_and_slope_dflts,
    qo_vtm_vertical_offset_and_slope_valid,
    nullptr,
    nullptr,
};

// A second linker name for the same object, not a copy. The alias attribute needs its target
// defined in this same source file.
extern "C" const qo_method_vector qo_vtm_vertical_offset_slope_vector
    __attribute__((alias("qo_vtm_vertical_offset_and_slope_vector")));

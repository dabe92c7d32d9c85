/* The rectified skew orthomorphic grids, both forms: the Hotine core's (v, u) turned in the plane
 * by XY_Plane_Rotation, or by the skew angle when that parameter holds the marker +-4 pi, with u
 * counted from the natural origin or, in the centre form, from the projection centre. */
#include "coord/projections/qo_prj_rso.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/qo_number.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr int kPlaneRotation = 14;
// 720 degrees: rotate by the skew angle of the constants.
constexpr double kSkewMarker = 4.0 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;

struct Rotation {
  double s, c;
};

Rotation rotation(const double *parm, const double *d) {
  const double theta = parm[kPlaneRotation];
  const double marker = theta >= 0.0 ? kSkewMarker : -kSkewMarker;
  if (theta == marker || qo_eq(theta, marker)) {
    return {d[QO_HOTINE_SIN_GAMMA0], d[QO_HOTINE_COS_GAMMA0]};
  }
  const bool quarter = theta == (theta >= 0.0 ? kHalfPi : -kHalfPi);
  return {std::sin(theta), quarter ? 0.0 : std::cos(theta)};
}

constexpr qo_prj_valid_parm kParameters[] = {
    {100001 /* False_Easting */, QO_SEV_WARNING},
    {100002 /* False_Northing */, QO_SEV_WARNING},
    {100003 /* Scale_Factor */, QO_SEV_WARNING},
    {100012 /* Longitude_Of_Center */, QO_SEV_ERROR},
    {100022 /* Latitude_Of_Center */, QO_SEV_ERROR},
    {100004 /* Azimuth */, QO_SEV_ERROR},
    {100039 /* XY_Plane_Rotation */, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_rso_forward(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const QoPrjCallConstants k(qo_prj_hotine_azimuth_constants, sphere, parm, ivals, dvals);
  if (!k.ok()) return 0;
  const double *d = k.dvals();
  const int32_t count = qo_prj_hotine_azimuth_fwd(sphere, parm, n, xy, k.ivals(), d);
  const Rotation r = rotation(parm, d);
  const double shift = centre ? d[QO_HOTINE_U_CENTER] : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double v = xy[i][0];
    const double u = xy[i][1] - shift;
    xy[i][0] = v * r.c + u * r.s;
    xy[i][1] = u * r.c - v * r.s;
  }
  return count;
}

int32_t qo_prj_rso_inverse(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const QoPrjCallConstants k(qo_prj_hotine_azimuth_constants, sphere, parm, ivals, dvals);
  if (!k.ok()) return 0;
  const double *d = k.dvals();
  const Rotation r = rotation(parm, d);
  const double shift = centre ? d[QO_HOTINE_U_CENTER] : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0];
    const double y = xy[i][1];
    xy[i][0] = x * r.c - y * r.s;
    xy[i][1] = (y * r.c + x * r.s) + shift;
  }
  return qo_prj_hotine_azimuth_inv(sphere, parm, n, xy, k.ivals(), d);
}

int32_t qo_prj_rso_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)));
}

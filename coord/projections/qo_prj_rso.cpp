/* The rectified skew orthomorphic grids, both forms: the Hotine core's (v, u) turned in the plane
 * by XY_Plane_Rotation, or by the skew angle when that parameter holds the marker +-4 pi, with u
 * counted from the natural origin or, in the centre form, from the projection centre. */
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_rso.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// 720 degrees: rotate by the skew angle of the constants.
constexpr double kSkewMarker = 4.0 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;

QoHotineRotation rotation(const double *parm, const double *dvals) {
  const QoPrjConsts<qo_hotine_dvals> d(dvals);
  const double theta = parm[qo_slot::XY_Plane_Rotation];
  const double marker = theta >= 0.0 ? kSkewMarker : -kSkewMarker;
  if (theta == marker || qo_eq(theta, marker)) {
    return {d[QO_HOTINE_SIN_GAMMA0], d[QO_HOTINE_COS_GAMMA0]};
  }
  const bool quarter = theta == (theta >= 0.0 ? kHalfPi : -kHalfPi);
  return {std::sin(theta), quarter ? 0.0 : std::cos(theta)};
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR}, {qo_parm::Azimuth, QO_SEV_ERROR},
    {qo_parm::XY_Plane_Rotation, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_rso_forward(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_hotine_grid_fwd(qo_prj_hotine_azimuth_constants, qo_prj_hotine_azimuth_fwd, centre,
                                rotation, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_inverse(bool centre, const double *sphere, double *parm, int32_t n,
                           double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_hotine_grid_inv(qo_prj_hotine_azimuth_constants, qo_prj_hotine_azimuth_inv, centre,
                                rotation, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

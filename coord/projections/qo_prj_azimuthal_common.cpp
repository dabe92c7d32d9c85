/* Steps shared by the azimuthal projections: the point at a distance and a map direction from
 * the centre on a sphere, and the check of the projections about a centre. */
#include "coord/projections/qo_prj_azimuthal_common.h"

#include <cmath>
#include <iterator>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr qo_prj_valid_parm kCenterParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
};

}  // namespace

void qo_prj_azimuth_to_point(double x, double y, double rho, double c, double s0, double c0,
                             double *lam, double *phi) {
  const double sc = std::sin(c), cc = std::cos(c);
  const double east = x * sc;
  const double north = rho * cc * c0 - y * sc * s0;
  *lam = std::atan2(east, north);
  *phi = std::atan2(rho * cc * s0 + y * sc * c0, std::hypot(east, north));
}

int32_t qo_prj_center_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kCenterParameters>(slots, name, err);
}

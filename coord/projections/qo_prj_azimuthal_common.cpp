/* Steps shared by the azimuthal projections on a sphere: the point at a distance and a map
 * direction from the centre. */
#include "coord/projections/qo_prj_azimuthal_common.h"

#include <cmath>

void qo_prj_azimuth_to_point(double x, double y, double rho, double c, double s0, double c0,
                             double *lam, double *phi) {
  const double sc = std::sin(c), cc = std::cos(c);
  const double east = x * sc;
  const double north = rho * cc * c0 - y * sc * s0;
  *lam = std::atan2(east, north);
  *phi = std::atan2(rho * cc * s0 + y * sc * c0, std::hypot(east, north));
}

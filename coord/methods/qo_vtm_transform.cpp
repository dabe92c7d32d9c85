/* The height shift of every vertical grid method: each position brought into the grid's longitude
 * range, its grid value looked up, and the value added to or subtracted from the height with the
 * up or down directions of the two vertical systems. */
#include <cmath>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/methods/qo_vtm.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// The angular unit factor of a geographic system, or of a projected system's geographic one;
// 0 when the object has none.
double angular_factor(const qo_struct_t *cs) {
  if (cs == nullptr) return 0;
  if (qo_projcs_p(cs)) cs = qo_projcs_geogcs(cs);
  if (!qo_geogcs_p(cs)) return 0;
  const qo_struct_t *unit = qo_geogcs_unit(cs);
  return unit != nullptr ? qo_angunit_factor(unit) : QO_DEG_TO_RAD;
}

// Within the engine's tolerance of an edge: the edge itself.
double snap(double v, double lo, double hi) {
  if (qo_eq(v, lo)) return lo;
  if (qo_eq(v, hi)) return hi;
  return v;
}

}  // namespace

int32_t qo_vtm_std_transform(const qo_struct_t *vt, int32_t n, double (*xy)[2], double *h,
                             int32_t direction, qo_vtm_lookup lookup) {
  if (direction != QO_TRANSFORM_FORWARD && direction != QO_TRANSFORM_INVERSE) return -1;
  auto *grid = static_cast<qo_vtm_hdr *>(qo_constants_data(qo_verttran_constants(vt)));
  const bool forward = direction == QO_TRANSFORM_FORWARD;
  const qo_struct_t *s = forward ? qo_verttran_vertcs1(vt) : qo_verttran_vertcs2(vt);
  const qo_struct_t *d = forward ? qo_verttran_vertcs2(vt) : qo_verttran_vertcs1(vt);
  double k = angular_factor(qo_verttran_coordsys(vt));
  if (k == 0 && qo_geogcs_p(s)) k = angular_factor(s);
  if (k == 0 && qo_geogcs_p(d)) k = angular_factor(d);
  if (k == 0) k = QO_DEG_TO_RAD;
  const double ds = qo_vertcs_direction(s);
  const double dd = qo_vertcs_direction(d);
  if (grid == nullptr) return 0;
  double sign;
  if (grid->mode == QO_VTM_MODE_SUBTRACT) {
    sign = -1;
  } else if (grid->mode == QO_VTM_MODE_ADD) {
    sign = 1;
  } else {
    return 0;
  }
  if (n < 1 || xy == nullptr || h == nullptr) return 0;
  if (lookup == nullptr) lookup = qo_vtm_std_interpolate;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    double lon = qo_delta_center(xy[i][0] * k, grid->cm * QO_DEG_TO_RAD) * kRadToDeg;
    double lat = xy[i][1] * k * kRadToDeg;
    lon = snap(lon, grid->lon_min, grid->lon_max);
    lat = snap(lat, grid->lat_min, grid->lat_max);
    if (!(lon >= grid->lon_min && lon <= grid->lon_max && lat >= grid->lat_min &&
          lat <= grid->lat_max)) {
      continue;
    }
    double value;
    if (lookup(grid, &value, lon, lat) != 0) continue;
    h[i] = forward ? dd * (ds * h[i] + sign * value) : dd * (ds * h[i] - sign * value);
    ++count;
  }
  return count;
}

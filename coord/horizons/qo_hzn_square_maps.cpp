/* The radius of the conformal sphere and the signed ring area that the horizon sets of the
 * conformal square maps share. */
#include "coord/horizons/qo_hzn_square_maps.h"

#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/core/math/qo_trig.h"

// Gives the conformal maps of the world in a square their size and a way to measure a ring. The
// extent takes the radius of the conformal sphere for the latitude in one of the system's slots,
// scales it to a half-side or half-diagonal, and frames it about the false origin without
// projecting a point. The ring area stands apart from both and works on bare coordinate pairs.
double qo_hzn_square_map_radius(double a, double e2, double phi) {
  constexpr double kHalfPi = std::numbers::pi / 2;
  if (qo_sphere(e2)) return a;
  // At a pole cos phi and cos chi both go to 0, so the general quotient would be 0/0; its limit is
  // used instead.
  if (qo_eq(phi, phi >= 0 ? kHalfPi : -kHalfPi)) {
    const double e = std::sqrt(e2);
    return a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
  }
  if (qo_zero(phi)) return a;
  return a * std::cos(phi) / (qo_w(e2, phi) * std::cos(qo_phi_to_chi(e2, phi)));
}

double qo_hzn_ring_area_ccw(int32_t n, const double *p) {
  if (n < 3 || p == nullptr) return 0;
  const bool closed = qo_eq(p[2 * n - 2], p[0]) && qo_eq(p[2 * n - 1], p[1]);
  // The last step, back to the first point or onto its duplicate, adds 0, since offsets are taken
  // from that point. The unit square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1 + 0, giving area 1.
  const int32_t m = closed ? n - 1 : n;
  double sum = 0;
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t j = k % n;
    const double dx0 = p[2 * (k - 1)] - p[0], dy0 = p[2 * (k - 1) + 1] - p[1];
    const double dx1 = p[2 * j] - p[0], dy1 = p[2 * j + 1] - p[1];
    sum += dx0 * dy1 - dy0 * dx1;
  }
  return sum / 2;
}

int32_t qo_hzn_square_map_pcsminmax(const qo_struct_t *projcs, int lat_slot, int option_slot,
                                    double *min, double *max) {
  if (projcs == nullptr) return 0;
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  qo_hzn_system_arrays(projcs, sphere, parm);
  qo_struct_t *const *slots = qo_projcs_parameters_ptr(projcs);
  auto value = [slots](int slot, double otherwise) {
    return slots != nullptr && slots[slot] != nullptr ? qo_parameter_value_si(slots[slot])
                                                      : otherwise;
  };
  const double k0 = value(qo_slot::Scale_Factor, 1);
  // A negative option_slot means the diamond without any lookup, whereas an empty slot reads as 0
  // and gives the square.
  const bool diamond = option_slot < 0 || qo_hzn_square_map_diamond(value(option_slot, 0));
  double fe = value(qo_slot::False_Easting, 0), fn = value(qo_slot::False_Northing, 0);
  const double r = qo_hzn_square_map_radius(sphere[0], sphere[1], value(lat_slot, 0));
  // Both shapes are one square turned by 45 degrees: half-diagonal 2 and half-side sqrt 2 both
  // give side 2 sqrt 2.
  double s = (diamond ? 2 : qo_hzn_sqrt2) * qo_elliptic1_complete(0.5) * r * k0;
  const double u = qo_linunit_factor(qo_projcs_unit(projcs));
  if (u != 1) {
    fe /= u;
    fn /= u;
    s /= u;
  }
  const double corners[4][2] = {
      {fe - s, fn - s}, {fe + s, fn - s}, {fe + s, fn + s}, {fe - s, fn + s}};
  const double vertices[4][2] = {{fe - s, fn}, {fe, fn - s}, {fe + s, fn}, {fe, fn + s}};
  qo_xyminmax_from_coordarray(diamond ? &vertices[0][0] : &corners[0][0], 4, min, max);
  return 1;
}

/* The information members and the seven-point ring that the pseudocylindrical and modified
 * world-map horizon sets share. */
#include "coord/horizons/qo_hzn_pseudocylindrical.h"

#include <numbers>

// Supplies a closed outline of the whole world, and two information writers that differ only in
// their pole and flag bytes. The outline is filled in as longitudes and latitudes in radians, then
// handed to qo_hzn_forward_first_part with the caller's projection and parameters.
QO_HORIZON *qo_hzn_seven_point_ring(const QO_PRJ_VECTOR &projection, double offset,
                                    const double *sphere, double *parm) {
  constexpr double kHalfPi = std::numbers::pi / 2;
  // A positive offset keeps the two edges at distinct longitudes just inside -pi and pi, not on
  // the one meridian both of those name.
  const double l = std::numbers::pi - offset;
  const double ring[7][2] = {{-l, -kHalfPi}, {-l, 0.0},     {-l, kHalfPi}, {l, kHalfPi},
                             {l, 0.0},       {l, -kHalfPi}, {-l, -kHalfPi}};
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 7);
  // A failed allocation only skips the fill; the null still goes on to the forward step.
  if (h != nullptr)
    for (int i = 0; i < 7; ++i) {
      h->coords[2 * i] = ring[i][0];
      h->coords[2 * i + 1] = ring[i][1];
    }
  return qo_hzn_forward_first_part(h, projection, sphere, parm);
}

int32_t qo_hzn_point_poles_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                                double angunit_factor) {
  return qo_hzn_write_info(info, parm, angunit_factor, QO_HZN_POLES_POINTS,
                           QO_HZN_FLAGS_CYLINDRICAL, 0);
}

int32_t qo_hzn_straight_poles_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                   double *parm, double angunit_factor) {
  return qo_hzn_write_info(info, parm, angunit_factor, QO_HZN_POLES_STRAIGHT_LINES,
                           QO_HZN_FLAGS_FLAT_POLAR, 0);
}

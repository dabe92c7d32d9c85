/* What the pseudocylindrical and modified world-map horizon sets share: the normal-cylindrical
 * geographic rectangle with a projected outline of the whole world (point or straight-line
 * poles) drawn through the set's own projection, their information bytes and default
 * parameters, and a maker of the set's record. Internal to the horizon sets. */
#ifndef STGEOM_QO_HZN_PSEUDOCYLINDRICAL_H
#define STGEOM_QO_HZN_PSEUDOCYLINDRICAL_H

#include <stdint.h>

#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"

/* Both poles points on the boundary; flag bits of the flat-polar world maps. */
#define QO_HZN_POLES_POINTS 0x55
#define QO_HZN_FLAGS_FLAT_POLAR 0x1e

/* The default parameters of the world maps on standard parallels. */
inline constexpr int32_t qo_hzn_standard_parallel_parameters[] = {QO_HZN_PARMS_ORIGIN,
                                                                  QO_HZN_PARM_STANDARD_PARALLEL_1};

/* Information of the world maps with point poles (0x55, flags 0x16) and with straight-line
 * poles (0x99, flags 0x1e). */
int32_t qo_hzn_point_poles_info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                                double *parm, double angunit_factor);
int32_t qo_hzn_straight_poles_info(qo_pcsinfo *info, const qo_struct_t *projcs,
                                   const double *sphere, double *parm, double angunit_factor);

/* Offsets of the outlines' edges inside +-pi, steps and band limits near the poles, named so that
 * they can be template arguments. */
inline constexpr double qo_hzn_edge_offset = 2e-13;
inline constexpr double qo_hzn_edge_offset_wide = 2e-9;
inline constexpr double qo_hzn_edge_offset_mollweide = 2.2e-12;
inline constexpr double qo_hzn_polar_step = 0.1;
inline constexpr double qo_hzn_polar_step_fine = 0.01;
inline constexpr double qo_hzn_polar_step_quarter = 0.25;
inline constexpr double qo_hzn_polar_band = 89.0;
inline constexpr double qo_hzn_polar_band_loximuthal = 85.0;

/* The world outline with point poles (quarter-degree steps, edges offset inside +-pi) drawn
 * through the projection about the natural origin: slot 2 of parm is set to 0. */
template <const QO_PRJ_VECTOR &Projection, const double &Offset>
QO_HORIZON *qo_hzn_point_poles_pcs(const double *sphere, double *parm) {
  return qo_hzn_forward_first_part(qo_horizon_pcs_world_point_poles_setup(0.25, Offset), Projection,
                                   sphere, parm);
}

/* The world outline with straight-line poles: quarter-degree steps within band_lat, polar_step
 * beyond, drawn likewise. */
template <const QO_PRJ_VECTOR &Projection, const double &Offset,
          const double &PolarStep = qo_hzn_polar_step, const double &BandLat = qo_hzn_polar_band>
QO_HORIZON *qo_hzn_straight_poles_pcs(const double *sphere, double *parm) {
  return qo_hzn_forward_first_part(
      qo_horizon_pcs_world_straight_line_poles_setup(0.25, PolarStep, BandLat, Offset), Projection,
      sphere, parm);
}

/* The seven-point ring of the world maps whose edges are straight between the poles and the
 * equator: (-L, -pi/2), (-L, 0), (-L, pi/2), (L, pi/2), (L, 0), (L, -pi/2) and the first point
 * again, with L = pi - offset, drawn through the projection about the natural origin. */
QO_HORIZON *qo_hzn_seven_point_ring(const QO_PRJ_VECTOR &projection, double offset,
                                    const double *sphere, double *parm);
template <const QO_PRJ_VECTOR &Projection, const double &Offset>
QO_HORIZON *qo_hzn_seven_point_pcs(const double *sphere, double *parm) {
  return qo_hzn_seven_point_ring(Projection, Offset, sphere, parm);
}

#endif

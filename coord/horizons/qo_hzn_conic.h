/* What the conic horizon sets share: the cases of a cone's two standard parallels (both at one
 * pole, mirrored about the equator, one at a pole, or a true cone) with the leading and mean
 * parallel, the polar cap a scale factor leaves valid, the far latitude limit of a conformal
 * cone, the cone constants the sets need, the information of the equal-area and equidistant
 * cones, and the two-turn rectangles they make. Internal to the horizon sets;
 * angles in radians. */
#ifndef STGEOM_QO_HZN_CONIC_H
#define STGEOM_QO_HZN_CONIC_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"

/* The cases of two standard parallels, which never overlap. */
enum class QoHznConicCase {
  kSamePole,  // both parallels at one pole
  kMirrored,  // phi1 = -phi2: the cone is a cylinder (two opposite poles included)
  kOnePole,   // one parallel at a pole, the other not
  kGeneral,   // a true cone (equal parallels away from the poles included)
};

struct QoHznConicParallels {
  QoHznConicCase kind;
  double phi1;
  double phi2;
  bool opposite_poles;  // mirrored with both parallels at the poles
  double polar;         // one-pole case: the parallel at the pole
  double other;         // one-pole case: the remaining parallel
  double leading;       // the parallel farther from the equator (phi2 on a tie)
  double sign;          // +1 when the leading parallel is >= 0 (the apex in the north), else -1
  double mean;          // (phi1 + phi2) / 2
};

/* The case of the parallels phi1 and phi2 (a parallel lies at a pole when it is the pole of its
 * own sign by the engine's approximate equality). */
QoHznConicParallels qo_hzn_conic_parallels(double phi1, double phi2);
/* The same for Standard_Parallel_1 and _2 of a parameter array (slots 3 and 4). */
QoHznConicParallels qo_hzn_conic_parallels(const double *parm);

/* The angular radius about the pole of the valid cap of a polar stereographic map of central
 * scale k: pi - k pi/4, clamped to [1, 179] degrees (only the upper clamp when lower is false). */
double qo_hzn_cap_radius(double k, bool lower = true);

/* The scale at the pole (north or south) of a polar stereographic map that keeps the parallel
 * phi true to scale; e2 below 2^-48 is the sphere. */
double qo_hzn_polar_scale(double e2, double phi, bool north);

/* The latitude of a conformal cone's valid region farthest from its apex:
 * S - h (89 degrees + |S| 46/90) with S the mean and h the sign of the leading parallel. */
double qo_hzn_far_limit(double mean, double sign);
double qo_hzn_far_limit(const QoHznConicParallels &p);

/* Cone constants of the standard parallels, on the sphere for e2 below 2^-48:
 * Albers (equal-area), the equidistant cone as the information member and as the horizons
 * compute it (meridian arcs or rectifying latitudes), and Lambert's conformal cone. */
double qo_hzn_albers_cone(double a, double e2, double phi1, double phi2);
double qo_hzn_equidistant_cone_info(double a, double e2, double phi1, double phi2);
double qo_hzn_equidistant_cone(double e2, double phi1, double phi2);
double qo_hzn_conformal_cone(double e2, double phi1, double phi2);
/* The apex-side latitude of the equidistant outline of a general cone of constant n (horizon
 * form): the apex pole pulled back by the sagitta of a 0.25-degree step, so that the outline's
 * chords stay short of the apex. On the ellipsoid a rectifying latitude, used as a latitude. */
double qo_hzn_equidistant_apex_limit(double e2, double phi1, double n);

/* The information the equal-area and equidistant cones share: clears the flag bits clear, sets
 * 0x04, then the pole byte and bits by case (0x16 / 0x1c / 0x1c or 0x1e on a zero-filled
 * record; n is the cone constant of the one-pole case) and the central meridian. Answers 0, or
 * -1 for opposite poles with nothing else written. */
int32_t qo_hzn_conic_area_info(qo_pcsinfo *info, const QoHznConicParallels &p, double n,
                               uint8_t clear, const double *parm, double angunit_factor);

/* The inclusive rectangle over two turns of longitude (2e-7 beyond them, whatever the central
 * meridian, so no copies are asked for) between two latitudes; null when memory runs out. */
QO_HORIZON *qo_hzn_two_turns(double south, double north);

/* The spheroid of a projected system as a sphere pair and its parameter array; false when the
 * system has no spheroid. */
bool qo_hzn_system_values(const qo_struct_t *projcs, double *sphere, double *parm);

#endif

/* The square of the conformal world maps built on Jacobi's cn with parameter 1/2: the layouts of
 * their constants (which the horizon code reads too), the conformal sphere about the centre, the
 * solution of cn(z | 1/2) = w, the hemisphere about (0, 0) in and out of the square, and the
 * outline tests of the inverses. Internal to the projections and their horizons. */
#ifndef STGEOM_QO_PRJ_QUINCUNCIAL_H
#define STGEOM_QO_PRJ_QUINCUNCIAL_H

#include <stdint.h>

#include "coord/core/math/qo_complex.h"
#include "coord/core/base/qo_constants.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_world.h"

/* Integer and double constants of Peirce_Quincuncial, by index. */
enum qo_peirce_quincuncial_ivals {
  QO_PEIRCE_HEMISPHERE = 2, /* -1 when the latitude of origin is negative, else +1 */
  QO_PEIRCE_IVALS_COUNT = 3
};
enum qo_peirce_quincuncial_dvals {
  QO_PEIRCE_K = 0,         /* K(1/2) */
  QO_PEIRCE_G = 1,         /* k0 Rc, the map's unit in metres */
  QO_PEIRCE_COS_CHI0 = 2,  /* cosine and sine of the centre's conformal latitude */
  QO_PEIRCE_SIN_CHI0 = 3,
  QO_PEIRCE_CHI0 = 4,
  QO_PEIRCE_CONFORMAL = 5, /* ellipsoid only: conformal-latitude block, 18 doubles */
  QO_PEIRCE_SPHERE_COUNT = 5,
  QO_PEIRCE_ELLIPSOID_COUNT = 23
};

/* Double constants of Adams_Square_II, by index; the integer constants are {2, count}. */
enum qo_adams_square_ii_dvals {
  QO_ADAMS_K = 0,         /* K(1/2) */
  QO_ADAMS_G = 1,         /* Rc k0 */
  QO_ADAMS_COS_CHIC = 2,  /* cosine and sine of the centre's conformal latitude */
  QO_ADAMS_SIN_CHIC = 3,
  QO_ADAMS_CHIC = 4,
  QO_ADAMS_COS_GAMMA = 5, /* cosine and sine of the azimuth that becomes the map's north */
  QO_ADAMS_SIN_GAMMA = 6,
  QO_ADAMS_COS_ROT = 7,   /* cosine and sine of the turn of the finished map */
  QO_ADAMS_SIN_ROT = 8,
  QO_ADAMS_RC = 9,        /* radius of the conformal sphere, without k0 */
  QO_ADAMS_CONFORMAL = 10, /* ellipsoid only: conformal-latitude block, 18 doubles */
  QO_ADAMS_SPHERE_COUNT = 10,
  QO_ADAMS_ELLIPSOID_COUNT = 28
};

/* The parameter of the elliptic functions, and 1/sqrt 2 and sqrt 2 as the maps use them. */
constexpr double kQoQuincuncialM = 0.5;
constexpr double kQoQuincuncialRoot2 = 1.4142135623730951;
constexpr double kQoQuincuncialHalfRoot2 = 0.7071067811865476;

/* Where a centre latitude puts the map's centre: on the equator (|phi| <= 2^-48), at a pole
 * (+-pi/2 exactly or by the engine's approximate equality) or elsewhere. */
enum class QoQuincuncialAspect { kEquatorial, kPolar, kOblique };
QoQuincuncialAspect qo_prj_quincuncial_aspect(double phi);

/* The conformal sphere about a centre of geodetic latitude phi on {a, e2}: its conformal
 * latitude and the radius that keeps the scale at the centre 1 (a on the sphere and for an
 * equatorial centre; the polar limit at a pole). On the ellipsoid the conformal block (18
 * doubles) is filled first with flags 0; on the sphere it is not touched. */
struct QoQuincuncialCentre {
  double chi;
  double rc;
};
QoQuincuncialCentre qo_prj_quincuncial_centre(double a, double e2, double phi, double *block);

/* The stereographic coordinate w = p (-cos alpha + i sin alpha) of a point at azimuth alpha and
 * p = tan(c/2) from the centre (guarded cosine and sine). */
qo_dcomplex qo_prj_quincuncial_w(double alpha, double p);

/* z in the map's square (0 <= Re z <= 2K, |Im z| <= K) with cn(z | 1/2) = w. For |w| <= 1
 * Newton's method from F(arccos w | 1/2): at most 25 steps, ending when the residual is within
 * 2^-52, when a step changes nothing by 2^-51, or after the last step with the mean of the last
 * two values; a step that is not finite (a vanishing derivative) ends it with the value reached.
 * The root is then polished by at most 4 steps on whichever of cn, sn and dn is best conditioned
 * (cn has double roots at the square's edge midpoints). For |w| > 1 the same for -i/w, carried
 * over by the half-period K + iK into the square. The inner form solves |w| <= 1 only, in the
 * hemisphere |Im z| + |Re z - K| <= K about the centre. */
qo_dcomplex qo_prj_quincuncial_solve(qo_dcomplex w, double k);
qo_dcomplex qo_prj_quincuncial_solve_inner(qo_dcomplex w);

/* Azimuth alpha and angular distance c of cn(z | 1/2) as a stereographic coordinate
 * w = tan(c/2) (-cos alpha + i sin alpha), for z in the map's square; k is K(1/2). */
QoPrjPair qo_prj_quincuncial_azimuth(qo_dcomplex z, double k);

/* The azimuth alpha and p = tan(c/2) of a point from the centre, given sin c sin alpha (east),
 * sin c cos alpha (north) and cos c. */
QoPrjPair qo_prj_quincuncial_toward(double east, double north, double cosc);

/* The equatorial aspect about (0, 0): (dlam, chi) to (alpha, p = tan(c/2)), and (alpha, c) back
 * to (dlam, chi); the oblique aspect back about a centre of conformal latitude chi0 given by its
 * cosine and sine. */
QoPrjPair qo_prj_quincuncial_equatorial_fwd(double dlam, double chi);
QoPrjPair qo_prj_quincuncial_equatorial_inv(double alpha, double c);
QoPrjPair qo_prj_quincuncial_oblique_inv(double alpha, double c, double cchi0, double schi0);

/* The square layout: z to (-sqrt2 Im z, sqrt2 (Re z - K)), in which the hemisphere about the
 * centre is the diamond |X| + |Y| <= sqrt2 K; and back. */
QoPrjPair qo_prj_quincuncial_square(qo_dcomplex z, double k);
qo_dcomplex qo_prj_quincuncial_unsquare(double x, double y, double k);

/* Outline tests of the inverses, with the outline tolerance of the world maps relative to the
 * size: the square |x|, |y| <= half, and the diamond |x| + |y| <= half. */
bool qo_prj_quincuncial_in_square(double x, double y, double half);
bool qo_prj_quincuncial_in_diamond(double x, double y, double half);

/* Allocates nints integers and count doubles, count being the sphere or the ellipsoid count by
 * e2, attaches both zero-filled to c with {nints, count} at the head of the integers and K(1/2)
 * in the first double; the doubles, with *count set, or null (nothing attached). */
double *qo_prj_quincuncial_attach(qo_constants *c, const double *sphere, int32_t nints,
                                  int32_t sphere_count, int32_t ellipsoid_count, int32_t *count);

/* One forward or inverse call of a map whose Frame is made from (ivals, dvals, figure, parm) and
 * converts a point with fwd(dlam, phi) or inv(x, y): 0 for n < 1 or missing arguments, the
 * constants given or built for the call by fill (0 when that fails), then every point about the
 * central longitude in slot lam_slot. */
template <class Frame, bool Forward>
int32_t qo_prj_quincuncial_call(QO_PRJ_CONSTFUNC fill, int lam_slot, const double *sphere,
                                double *parm, int32_t n, double (*xy)[2], const int32_t *ivals,
                                const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const QoPrjCallConstants k(fill, sphere, parm, ivals, dvals);
  if (!k.ok()) return 0;
  const Frame fr(k.ivals(), k.dvals(), QoPrjFigure{sphere[0], sphere[1], qo_sphere(sphere[1]) != 0},
                 parm);
  if (Forward) {
    return qo_prj_world_fwd(parm[lam_slot], n, xy,
                            [&fr](double dlam, double phi) { return fr.fwd(dlam, phi); });
  }
  return qo_prj_world_inv(parm[lam_slot], n, xy, [&fr](double x, double y) { return fr.inv(x, y); });
}

#endif

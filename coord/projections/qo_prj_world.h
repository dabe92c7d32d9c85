/* The frame of the world maps: a forward from the longitude difference and the latitude, an
 * inverse that ends at a longitude difference and a latitude, and the outline tests by which an
 * inverse refuses a point off the map (NaN in both coordinates) instead of answering with a
 * wrong position. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_WORLD_H
#define STGEOM_QO_PRJ_WORLD_H

#include <stdint.h>

#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_solve.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_valid.h"

/* How far beyond the outline a point may lie and still be taken as on its edge, as a fraction of
 * the map's radius (6 mm on the Earth): the rounding of a forward at the edge stays far inside,
 * a point visibly off the map is refused. */
constexpr double kQoPrjOutlineTol = 1e-9;

constexpr double kQoPrjPi = std::numbers::pi;
constexpr double kQoPrjHalfPi = std::numbers::pi / 2.0;

/* A pair of results: (x, y) of a forward, (longitude difference, latitude) of an inverse. */
struct QoPrjPair {
  double u;
  double v;
};

/* v when |v| <= limit; +-limit when beyond by at most kQoPrjOutlineTol scale; else NaN (NaN
 * too for a NaN v). */
inline double qo_prj_outline_clamp(double v, double limit, double scale) {
  const double m = std::fabs(v);
  if (m <= limit) return v;
  if (m - limit <= kQoPrjOutlineTol * scale) return std::copysign(limit, v);
  return qo_double_nan();
}

/* The longitude difference dlam a pseudocylindrical inverse found for the easting x on a map of
 * radius r: kept within [-pi, pi]; snapped to +-pi when the easting lies beyond the edge
 * meridian by at most kQoPrjOutlineTol r along its parallel (|x| (1 - pi/|dlam|)); else NaN. An
 * easting of 0 divided by a vanishing width (0/0) is the central meridian. */
inline double qo_prj_outline_dlam(double dlam, double x, double r) {
  if (x == 0.0 && std::isnan(dlam)) return 0.0;
  const double m = std::fabs(dlam);
  if (m <= kQoPrjPi) return dlam;
  if (std::fabs(x) * (1.0 - kQoPrjPi / m) <= kQoPrjOutlineTol * r) {
    return std::copysign(kQoPrjPi, dlam);
  }
  return qo_double_nan();
}

/* The longitude difference at a pointed pole: 0 when the easting is within the outline
 * tolerance of the central meridian, else NaN. */
inline double qo_prj_outline_pole(double x, double r) {
  return std::fabs(x) <= kQoPrjOutlineTol * r ? 0.0 : qo_double_nan();
}

/* The arcsine of a sine that an inverse computes near a pole line where the map's coordinate
 * varies with the square of the distance from the pole: there rounding leaves distances below
 * about 4e-8 undetermined, so a sine within 8 units in the last place of +-1 is the pole
 * itself (the forward of a pole comes back exactly). Beyond +-1 it is limited to the pole. */
inline double qo_prj_asin_pole(double s) {
  if (std::fabs(s) >= 1.0 - 8.0 * QO_EPS_53) return std::copysign(kQoPrjHalfPi, s);
  return std::asin(s);
}

/* 2t + sin 2t - *p: the equation of Mollweide's auxiliary angle for the target *p. */
inline double qo_prj_mollweide_fun(void *p, double t) {
  return 2.0 * t + std::sin(2.0 * t) - *static_cast<const double *>(p);
}

/* Mollweide's auxiliary angle of the latitude phi: the root in [0, pi/2] of
 * 2 theta + sin 2 theta = pi sin |phi| from the bracketing root finder, polished by Newton steps
 * where its residual test leaves it loose (near the poles the equation is flat), then given the
 * sign of phi. */
inline double qo_prj_mollweide_angle(double phi) {
  double p = kQoPrjPi * std::sin(std::fabs(phi));
  double theta = qo_zeroin(&p, qo_prj_mollweide_fun);
  for (int i = 0; i < 3; ++i) {
    const double slope = 2.0 + 2.0 * std::cos(2.0 * theta);
    if (!(slope > 0.0)) break;
    const double next = theta - qo_prj_mollweide_fun(&p, theta) / slope;
    if (!(next >= 0.0 && next <= kQoPrjHalfPi) || next == theta) break;
    theta = next;
  }
  return phi < 0.0 ? -theta : theta;
}

/* Forward of n pairs in place: f(qo_delta(lambda - lam0), phi) gives (x, y). Returns n. */
template <class F>
int32_t qo_prj_world_fwd(double lam0, int32_t n, double (*xy)[2], F f) {
  if (n < 1 || xy == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const QoPrjPair p = f(qo_delta(xy[i][0] - lam0), xy[i][1]);
    xy[i][0] = p.u;
    xy[i][1] = p.v;
  }
  return n;
}

/* Inverse of n pairs in place: f(x, y) gives (dlam, phi), and the pair becomes
 * (qo_delta(dlam + lam0), phi); a NaN in either makes both NaN (the point is refused). Returns
 * the number of points not refused. */
template <class F>
int32_t qo_prj_world_inv(double lam0, int32_t n, double (*xy)[2], F f) {
  if (n < 1 || xy == nullptr) return 0;
  int32_t converted = 0;
  for (int32_t i = 0; i < n; ++i) {
    const QoPrjPair p = f(xy[i][0], xy[i][1]);
    if (std::isnan(p.u) || std::isnan(p.v)) {
      xy[i][0] = xy[i][1] = qo_double_nan();
      continue;
    }
    xy[i][0] = qo_delta(p.u + lam0);
    xy[i][1] = p.v;
    ++converted;
  }
  return converted;
}

/* Newton's method from start: t -= step(t) until a step is 0 or at most tol, or limit steps are
 * made. The root, or NaN when the limit is reached and residual(t) is not within 1e-12 of 0. */
template <class Step, class Residual>
double qo_prj_world_newton(double start, int limit, double tol, Step step, Residual residual) {
  double t = start;
  for (int i = 0; i < limit; ++i) {
    const double delta = step(t);
    t -= delta;
    if (delta == 0.0 || std::fabs(delta) <= tol) return t;
  }
  return std::fabs(residual(t)) <= 1e-12 ? t : qo_double_nan();
}

/* The parameter lists of the world maps: the central meridian with the central parallel, with
 * the latitude of origin (a warning), and with the layout Option (a warning). */
inline constexpr qo_prj_valid_parm qo_prj_meridian_central_parallel_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Central_Parallel, QO_SEV_ERROR},
};
inline constexpr qo_prj_valid_parm qo_prj_meridian_origin_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};
inline constexpr qo_prj_valid_parm qo_prj_meridian_option_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Option, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
};

#endif

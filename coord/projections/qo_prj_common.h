/* Steps shared by the conformal grid projections: attaching zero-filled constants, constants
 * built for one call when the caller keeps none, the frame of a forward or inverse call, the pole
 * latitude of the series, the closed transverse Mercator on the sphere and the Newton solution with
 * line search that the series inverses use. Internal to the projections. */
#ifndef STGEOM_QO_PRJ_COMMON_H
#define STGEOM_QO_PRJ_COMMON_H

#include <stdint.h>

#include <cmath>
#include <type_traits>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_solve.h"
#include "coord/projections/qo_prj_kit.h"

/* The latitude that stands for a pole in the series: the double nearest 1.570796326794891,
 * 25 units in the last place inside the quarter turn. */
constexpr double kQoPrjPoleLatitude = 1.570796326794891;

/* phi moved to +-kQoPrjPoleLatitude when it equals a pole exactly or by the engine's
 * approximate equality (the pole of its own sign); otherwise unchanged. */
double qo_prj_snap_pole(double phi);

/* Allocates nints integers and ndoubles doubles, attaches both zero-filled to c with
 * ivals[0] = nints and ivals[1] = ndoubles, and returns the doubles; null (both freed, nothing
 * attached) when memory runs out or c is null. */
double *qo_prj_constants_attach(qo_constants *c, int32_t nints, int32_t ndoubles);

/* Constants for one forward or inverse call: those given, or else a temporary record filled by
 * the projection's own constants function and released when this goes out of scope. ok() is
 * false when the temporary record could not be made or its function failed. */
class QoPrjCallConstants {
 public:
  QoPrjCallConstants(QO_PRJ_CONSTFUNC fill, const double *sphere, double *parm,
                     const int32_t *ivals, const double *dvals);
  ~QoPrjCallConstants();
  QoPrjCallConstants(const QoPrjCallConstants &) = delete;
  QoPrjCallConstants &operator=(const QoPrjCallConstants &) = delete;
  bool ok() const { return ok_; }
  const int32_t *ivals() const { return ivals_; }
  const double *dvals() const { return dvals_; }

 private:
  qo_constants *record_ = nullptr;
  const int32_t *ivals_;
  const double *dvals_;
  bool ok_ = true;
};

/* The figure a call projects on: semi-major axis, eccentricity squared, and whether that is
 * small enough to mean a sphere. */
struct QoPrjFigure {
  double a;
  double e2;
  bool on_sphere;
};

/* The constants of a projection with a sphere and an ellipsoid layout: {2, count} integers and
 * count zero-filled doubles attached to c, count being sphere_count on a sphere and
 * ellipsoid_count otherwise, and the figure. Null d (nothing attached) for a null argument or
 * when memory runs out. */
struct QoPrjAttached {
  double *d;
  int32_t count;
  QoPrjFigure f;
};
QoPrjAttached qo_prj_attach_figure(qo_constants *c, const double *sphere, const double *parm,
                                   int32_t sphere_count, int32_t ellipsoid_count);

/* One forward or inverse call, the way every projection takes its constants: 0 for n < 1 or
 * missing arguments, the constants given or built for the call (0 when that fails), else
 * body(dvals, figure), or body(ivals, dvals, figure) for a body that reads the integers too,
 * converts the points and returns the count. */
template <class Body>
int32_t qo_prj_call(QO_PRJ_CONSTFUNC fill, const double *sphere, double *parm, int32_t n,
                    double (*xy)[2], const int32_t *ivals, const double *dvals, Body body) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const QoPrjCallConstants k(fill, sphere, parm, ivals, dvals);
  if (!k.ok()) return 0;
  const QoPrjFigure figure{sphere[0], sphere[1], qo_sphere(sphere[1]) != 0};
  if constexpr (std::is_invocable_v<Body, const int32_t *, const double *, QoPrjFigure>) {
    return body(k.ivals(), k.dvals(), figure);
  } else {
    return body(k.dvals(), figure);
  }
}

/* The transverse Mercator on a sphere of radius a with scale k0 (ak0 = a k0), central meridian
 * lam0 and latitude of origin phi0: n pairs in place. The poles stay finite (the pole
 * latitude above) and so does the equator 90 degrees out (B = +-(1 - 2^-48)). */
void qo_prj_tm_sphere_fwd(double ak0, double lam0, double phi0, int32_t n, double (*xy)[2]);
void qo_prj_tm_sphere_inv(double ak0, double lam0, double phi0, int32_t n, double (*xy)[2]);

/* The double constants a transverse Mercator begins with on the sphere: a k0 and a k0 / 2. */
enum class QoPrjTmSphere { ScaledRadius, HalfScaledRadius, Count };

/* Attaches the constants of a transverse Mercator to c: nints integers and, with *count set to
 * it, sphere_count doubles on the sphere, where the first two are filled as QoPrjTmSphere, or
 * ellipsoid_count on the ellipsoid. Null when attaching fails. */
double *qo_prj_tm_attach(qo_constants *c, const double *sphere, double k0, int32_t nints,
                         int32_t sphere_count, int32_t ellipsoid_count, int32_t *count);

/* One forward or inverse call of a transverse Mercator projection: 0 for n < 1 or missing
 * arguments, the constants given or built for the call (0 when that fails), the closed forms on
 * the sphere (the double constants begin as QoPrjTmSphere), else ellipsoid(ivals, dvals) converts
 * the points and returns the count. */
template <class Ellipsoid>
int32_t qo_prj_tm_call(bool forward, QO_PRJ_CONSTFUNC fill, const double *sphere, double *parm,
                       int32_t n, double (*xy)[2], const int32_t *ivals, const double *dvals,
                       Ellipsoid ellipsoid) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const QoPrjCallConstants k(fill, sphere, parm, ivals, dvals);
  if (!k.ok()) return 0;
  if (sphere[1] < QO_EPS) {
    const QoPrjConsts<QoPrjTmSphere> d(k.dvals());
    (forward ? qo_prj_tm_sphere_fwd : qo_prj_tm_sphere_inv)(
        d[QoPrjTmSphere::ScaledRadius], parm[qo_slot::Central_Meridian],
        parm[qo_slot::Latitude_Of_Origin], n, xy);
    return n;
  }
  return ellipsoid(k.ivals(), k.dvals());
}

/* Solves a x = b for two unknowns in place, with the operations of qo_ludcmp and qo_lubksb for
 * n = 2 in their order (row-scaled partial pivoting, a zero pivot replaced by 1e-20, a zero row
 * leaving the matrix undecomposed), so that every result is bit for bit theirs; a is overwritten
 * by its decomposition and b by x. Inline: the Newton iterations solve one pair a step. */
inline __attribute__((always_inline)) void qo_prj_solve_pair(double a[2][2], double b[2]) {
  // A zero pivot is replaced by this so that the decomposition can go on (as qo_ludcmp does).
  constexpr double kLuTiny = 1e-20;
  // qo_ludcmp: row scales (a zero row stops the decomposition with the rows untouched and the
  // pivots at 0).
  int32_t pivot[2] = {0, 0};
  double scale[2];
  bool decomposed = true;
  for (int i = 0; i < 2 && decomposed; ++i) {
    double big = 0.0;
    big = qo_max(std::fabs(a[i][0]), big);
    big = qo_max(std::fabs(a[i][1]), big);
    if (big == 0.0) {
      decomposed = false;
    } else {
      scale[i] = 1.0 / big;
    }
  }
  if (decomposed) {
    auto swap_rows = [&](int p, int q) {
      for (int k = 0; k < 2; ++k) {
        const double t = a[p][k];
        a[p][k] = a[q][k];
        a[q][k] = t;
      }
    };
    // Column 0: the pivot row by its scaled size (the last of equals; NaN merits choose none).
    int imax = 0;
    double big = 0.0;
    for (int i = 0; i < 2; ++i) {
      const double merit = scale[i] * std::fabs(a[i][0]);
      if (merit >= big) {
        big = merit;
        imax = i;
      }
    }
    if (imax != 0) {
      swap_rows(imax, 0);
      scale[imax] = scale[0];
    }
    pivot[0] = imax;
    if (a[0][0] == 0.0) a[0][0] = kLuTiny;
    a[1][0] *= 1.0 / a[0][0];
    // Column 1: row 1 alone is a candidate; a NaN merit keeps the pivot of column 0.
    const double sum = a[1][1] - a[1][0] * a[0][1];
    a[1][1] = sum;
    if (scale[1] * std::fabs(sum) >= 0.0) imax = 1;
    if (imax != 1) {
      swap_rows(imax, 1);
      scale[imax] = scale[1];
    }
    pivot[1] = imax;
    if (a[1][1] == 0.0) a[1][1] = kLuTiny;
  }
  // qo_lubksb: forward substitution (row 1 takes row 0's term only when that entry is not 0),
  // then back substitution.
  const int32_t p0 = pivot[0];
  const double s0 = b[p0];
  b[p0] = b[0];
  b[0] = s0;
  const int32_t p1 = pivot[1];
  double s1 = b[p1];
  b[p1] = b[1];
  if (s0 != 0.0) s1 -= a[1][0] * b[0];
  b[1] = s1;
  b[1] = b[1] / a[1][1];
  double sum = b[0];
  sum -= a[0][1] * b[1];
  b[0] = sum / a[0][0];
}

/* Limits of the Newton solution of a pair: the largest step per unit of the estimate's length
 * (2.1 degrees in radians), the number of steps, and the residual and relative step that count as
 * settled. */
inline constexpr double kQoPrjNewtonMaxStep = 0.03665191429188092;
inline constexpr int kQoPrjNewtonMaxSteps = 200;
inline constexpr double kQoPrjNewtonResidual = QO_EPS_52;
inline constexpr double kQoPrjNewtonStep = 8.881784197001252e-16;  // 2^-50

/* Solves residual(x) = 0 for a pair x from the estimate start by Newton's method with the line
 * search of qo_lnsrch (maximum step 2.1 degrees times max(|start|, 2), at most 200 steps).
 * residual(x, f) writes the residual at x into f; jacobian(x, f, rows) writes its Jacobian at x
 * into the two rows and is only asked for the point that residual evaluated last, whose residual
 * f holds (it may write the same values to f again), so that a series can keep the terms the two
 * share. A line-search trial whose step is too small to matter is not evaluated (the solution is
 * then the point before it, whatever the residual there). Writes the solution to x, or the
 * estimate when the estimate's residual is infinite or already within 2^-52, when the line search
 * fails or when 200 steps do not settle. */
template <class Residual, class Jacobian>
inline __attribute__((always_inline)) void qo_prj_newton_pair_with(const double start[2],
                                                                   Residual &&residual,
                                                                   Jacobian &&jacobian,
                                                                   double x[2]) {
  auto settled = [](const double *f) {
    return qo_max(std::fabs(f[0]), std::fabs(f[1])) <= kQoPrjNewtonResidual;
  };
  x[0] = start[0];
  x[1] = start[1];
  double f[2];
  residual(static_cast<const double *>(x), f);
  if (std::isinf(f[0]) || std::isinf(f[1]) || settled(f)) return;

  double half_norm = (f[0] * f[0] + f[1] * f[1]) / 2.0;
  // max(|start|, 2): the length is only needed when it may pass 2.
  const double reach = std::fabs(start[0]) <= 1.4 && std::fabs(start[1]) <= 1.4
                           ? 2.0
                           : qo_max(std::hypot(start[0], start[1]), 2.0);
  const double max_step = kQoPrjNewtonMaxStep * reach;
  double jac[2][2];
  double *rows[2] = {jac[0], jac[1]};
  for (int iter = 0; iter < kQoPrjNewtonMaxSteps; ++iter) {
    // x is the point just evaluated (the start, or the point the line search accepted), and f
    // its residual.
    jacobian(static_cast<const double *>(x), f, rows);
    const double grad[2] = {jac[0][0] * f[0] + jac[1][0] * f[1],
                            jac[0][1] * f[0] + jac[1][1] * f[1]};
    const double old[2] = {x[0], x[1]};
    double step[2] = {-f[0], -f[1]};
    qo_prj_solve_pair(jac, step);
    int32_t check = 0;
    // A step too small to matter ends the solution at old whatever the residual there, so that
    // trial is not evaluated.
    if (qo_solve::line_search<false>(2, old, grad, max_step, x, f, step, &half_norm, &check,
                                     residual) == 0) {
      break;
    }
    if (check != 0 || settled(f)) return;
    double change = 0.0;
    for (int k = 0; k < 2; ++k) {
      change = qo_max(change, std::fabs(x[k] - old[k]) / qo_max(std::fabs(x[k]), 1.0));
    }
    if (change <= kQoPrjNewtonStep) return;
  }
  x[0] = start[0];
  x[1] = start[1];
}

/* qo_prj_newton_pair_with over a callback that gives the residual and, when asked, the Jacobian;
 * the callback receives a1, a2 and a3. */
void qo_prj_newton_pair(const double start[2], qo_lnsrch_fn residual, void *a1, void *a2, void *a3,
                        double x[2]);

/* The parameter check of the transverse Mercator projections: False_Easting, False_Northing and
 * Scale_Factor are warnings, Central_Meridian an error, Latitude_Of_Origin a warning, reported
 * in that order; 0 when Central_Meridian is absent, else 1. */
int32_t qo_prj_tm_valid(qo_struct_t **slots, const char *name, qo_errext *err);

#endif

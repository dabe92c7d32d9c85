/* Winkel_Tripel: the average of the Aitoff projection and the equidistant cylindrical
 * projection true to scale on Standard_Parallel_1, on the sphere of the semi-major axis. The
 * inverse has no closed form: a grid of forward-projected points (the integer constants) gives a
 * start by linear interpolation in a grid triangle, and alternating Newton solves for latitude and
 * longitude refine it. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr int kCells = 10;                          // rows of 10 degrees, columns of 20 degrees
constexpr int kNodes = kCells + 1;                  // per row and per column
constexpr int32_t kInts = 2 + 2 * kNodes * kNodes;  // 244
constexpr double kRowStep = 0.17453292519943295;    // 10 degrees
constexpr double kColumnStep = 0.3490658503988659;  // 20 degrees
constexpr double kUnits = 100000.0;                 // grid units per a/2
constexpr double kGridLimit = 1e8;                  // grid coordinates beyond any node

// Double constants: cos phi1 and a / 2.
enum class K { CosPhi1, HalfA, Count };
constexpr int kMaxPasses = 100;
constexpr int kMaxNewton = 100;
constexpr double kPassTolerance = 1e-16;
constexpr double kNewtonTolerance = 1e-12;
constexpr double kMaxCorrection = 1e12;
constexpr double kMaxStart = 1e10;

// alpha / sin alpha of the angular distance whose cosine is z (1 at the centre).
double aitoff_q(double z, double threshold) {
  const double s = std::sqrt(std::fmax(1.0 - z * z, 0.0));
  const double alpha = std::atan2(s, z);
  return alpha < threshold ? 1.0 : alpha / s;
}

int32_t qo_prj_winkel_tripel_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *, const double *dvals) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const double c1 = dvals != nullptr ? QoPrjConsts<K>(dvals)[K::CosPhi1]
                                     : std::cos(parm[qo_slot::Standard_Parallel_1]);
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [a, c1](double dlam, double phi) {
    const double alpha = std::acos(std::cos(phi) * std::cos(dlam / 2.0));
    const double q = (alpha == 0.0 || std::fabs(alpha) <= QO_EPS) ? 1.0 : alpha / std::sin(alpha);
    return QoPrjPair{(2.0 * a * q * std::cos(phi) * std::sin(dlam / 2.0) + a * dlam * c1) / 2.0,
                     (a * q * std::sin(phi) + a * phi) / 2.0};
  });
}

// The grid in units of 10^-5 of a/2, or -1 (nothing attached) when memory runs out or the
// parameters give a grid that is not a finite set of integers (no radius, a NaN meridian).
int32_t qo_prj_winkel_tripel_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  double grid[kNodes * kNodes][2];
  double lat = 0.0;
  for (int r = 0; r < kNodes; ++r, lat += kRowStep) {
    double offset = 0.0;
    for (int col = 0; col < kNodes; ++col, offset += kColumnStep) {
      grid[r * kNodes + col][0] = qo_delta(parm[qo_slot::Central_Meridian] + offset);
      grid[r * kNodes + col][1] = lat;
    }
  }
  qo_prj_winkel_tripel_fwd(sphere, parm, kNodes * kNodes, grid, nullptr, nullptr);
  for (auto &node : grid) {
    for (double &v : node) {
      v = std::fabs(v) / (a / 2.0) * kUnits + 0.5;
      if (!(v >= 0.0 && v < kGridLimit)) return -1;
    }
  }
  double *dvals = qo_prj_constants_attach(c, kInts, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::CosPhi1] = std::cos(parm[qo_slot::Standard_Parallel_1]);
  d[K::HalfA] = a / 2.0;
  auto *g = const_cast<int32_t *>(qo_constants_ivals(c)) + 2;
  for (int k = 0; k < kNodes * kNodes; ++k) {
    g[2 * k] = static_cast<int32_t>(grid[k][0]);
    g[2 * k + 1] = static_cast<int32_t>(grid[k][1]);
  }
  auto x_at = [g](int r, int col) -> int32_t & { return g[2 * (r * kNodes + col)]; };
  auto y_at = [g](int r, int col) -> int32_t & { return g[2 * (r * kNodes + col) + 1]; };
  // A row one unit above the pole line and a column 1/36 beyond the edge meridian.
  for (int col = 0; col < kCells; ++col) {
    x_at(kCells, col) = x_at(kCells - 1, col);
    y_at(kCells, col) = y_at(kCells - 1, col) + 1;
  }
  y_at(kCells, kCells) = y_at(kCells, kCells - 1);
  for (int r = 0; r < kCells; ++r) {
    x_at(r, kCells) = x_at(r, kCells - 1) + x_at(r, kCells - 1) / 36;
    y_at(r, kCells) = y_at(r, kCells - 1);
  }
  x_at(kCells, kCells) = x_at(kCells - 1, kCells);
  return qo_prj_count(K::Count);
}

// Solves t = b u + a sin(k u) for u by Newton's method from start; NaN when a correction runs
// away or 100 steps do not settle. For |t| > 1 the equation is divided by t first.
double solve(double t, double b, double a, double k, double start) {
  const bool divided = std::fabs(t) > 1.0;
  double bb = b, aa = a, kk = k, rhs = t, v = start;
  if (divided) {
    bb = b / (k * t);
    aa = a / t;
    kk = 1.0;
    rhs = 1.0;
    v = k * start;
  }
  for (int i = 0; i < kMaxNewton; ++i) {
    const double f = rhs - bb * v - aa * std::sin(kk * v);
    const double d = f / (-bb - aa * kk * std::cos(kk * v));
    if (!(std::fabs(d) <= kMaxCorrection)) return qo_double_nan();
    v -= d;
    if (std::fabs(f) <= kNewtonTolerance) return divided ? v / k : v;
  }
  return qo_double_nan();
}

// The start of (x, y) in grid units, folded into the first quadrant: linear interpolation in the
// grid triangle that holds it; false when none does.
bool start_point(const int32_t *g, double gx, double gy, double *lam, double *phi) {
  if (!(gx <= kGridLimit && gy <= kGridLimit)) return false;
  const auto xi = static_cast<int32_t>(gx + 0.5);
  const auto yi = static_cast<int32_t>(gy + 0.5);
  auto px = [g](int r, int col) { return static_cast<double>(g[2 * (r * kNodes + col)]); };
  auto py = [g](int r, int col) { return static_cast<double>(g[2 * (r * kNodes + col) + 1]); };
  for (int r = 0; r < kCells; ++r) {
    for (int col = 0; col < kCells; ++col) {
      if (!(px(r + 1, col) <= xi && xi <= px(r, col + 1) && py(r, col) <= yi &&
            yi <= py(r + 1, col + 1))) {
        continue;
      }
      // The two triangles of the cell, with their corners' (column, row).
      const int tri[2][3][2] = {{{col, r}, {col + 1, r}, {col + 1, r + 1}},
                                {{col, r}, {col + 1, r + 1}, {col, r + 1}}};
      for (const auto &t : tri) {
        double x[3], y[3];
        for (int i = 0; i < 3; ++i) {
          x[i] = px(t[i][1], t[i][0]);
          y[i] = py(t[i][1], t[i][0]);
        }
        if (!qo_is_point_in_triangle(x[0], y[0], x[1], y[1], x[2], y[2], gx, gy)) continue;
        const double w1 = (x[1] - gx) * (y[2] - gy) - (x[2] - gx) * (y[1] - gy);
        const double w2 = (x[2] - gx) * (y[0] - gy) - (x[0] - gx) * (y[2] - gy);
        const double w3 = (x[0] - gx) * (y[1] - gy) - (x[1] - gx) * (y[0] - gy);
        const double s = w1 + w2 + w3;
        if (s == 0.0 || std::fabs(s) <= QO_EPS) return false;
        *lam = (t[0][0] * w1 + t[1][0] * w2 + t[2][0] * w3) * kColumnStep / s;
        *phi = (t[0][1] * w1 + t[1][1] * w2 + t[2][1] * w3) * kRowStep / s;
        return std::fabs(*lam) <= kMaxStart && std::fabs(*phi) <= kMaxStart;
      }
    }
  }
  return false;
}

// The refined (lambda, phi) of the folded point (tx, ty) in units of a/2; NaN when it fails.
QoPrjPair refine(double c1, double tx, double ty, double lam, double phi) {
  const double nan = qo_double_nan();
  double d = 0.0;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    const double qa = aitoff_q(std::cos(phi) * std::cos(lam / 2.0), 1e-10);
    const double phi_n = solve(ty, 1.0, qa, 1.0, phi);
    if (std::isnan(phi_n)) return {nan, nan};
    const double qb = aitoff_q(std::cos(phi_n) * std::cos(lam / 2.0), 1e-10);
    const double lam_n = solve(tx, c1, 2.0 * qb * std::cos(phi_n), 0.5, lam);
    if (std::isnan(lam_n)) return {nan, nan};
    // The step in radians: a step weighted by the longitude equation's coefficient would end
    // the passes at once where cos phi1 vanishes.
    d = std::hypot((lam_n - lam) * std::cos(phi_n / 2.0), phi_n - phi);
    if (pass <= 2) {
      lam = lam_n;
      phi = phi_n;
    } else {
      lam = (lam + lam_n) / 2.0;
      phi = (phi + phi_n) / 2.0;
    }
    if (d <= kPassTolerance) break;
  }
  if (!(d == 0.0 || std::fabs(d) <= QO_EPS)) return {nan, nan};
  return {lam, phi};
}

// A point outside the grid, or whose refinement fails, is refused and left out of the count; so
// is one that settles beyond the edge meridian or above the pole line.
int32_t qo_prj_winkel_tripel_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  // Constants come as a pair: a grid without its doubles, or a short one, is rebuilt.
  const bool usable = ivals != nullptr && dvals != nullptr && ivals[0] >= kInts;
  return qo_prj_call(qo_prj_winkel_tripel_constants, sphere, parm, n, xy, usable ? ivals : nullptr,
                     usable ? dvals : nullptr,
                     [&](const int32_t *iv, const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       const int32_t *g = iv + 2;
                       const double a = sphere[0];
                       return qo_prj_world_inv(
                           parm[qo_slot::Central_Meridian], n, xy, [d, g, a](double x, double y) {
                             const double nan = qo_double_nan();
                             const double tx = std::fabs(x) / d[K::HalfA];
                             const double ty = std::fabs(y) / d[K::HalfA];
                             double lam, phi;
                             if (!start_point(g, tx * kUnits, ty * kUnits, &lam, &phi))
                               return QoPrjPair{nan, nan};
                             const QoPrjPair p = refine(d[K::CosPhi1], tx, ty, lam, phi);
                             lam = qo_prj_outline_dlam(p.u, std::fabs(x), a);
                             phi = qo_prj_outline_clamp(p.v, kQoPrjHalfPi, 1.0);
                             return QoPrjPair{x < 0.0 ? -lam : lam, y < 0.0 ? -phi : phi};
                           });
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_winkel_tripel_vector = qo_prj_record(
    QO_PRJ_WINKEL_TRIPEL, "Winkel_Tripel", qo_prj_winkel_tripel_fwd, qo_prj_winkel_tripel_inv,
    qo_prj_winkel_tripel_constants, qo_prj_valid_list<qo_prj_meridian_parallel_parms>);

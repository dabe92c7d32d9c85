/* The columns both Robinson maps share, their interpolation, and the forward and inverse over a
 * parallel-length column: the latitude by bisection on the interpolated distance column. */
#include <cmath>

#include "coord/projections/qo_prj_robinson.h"

// Turns latitudes into table values and back for a caller's parallel-length column. Forward reads
// both columns at the absolute latitude; the inverse first searches the distance column for the
// latitude, then divides x by the parallel's length there. Both rely on evenly spaced rows and on
// distances that grow from the equator to the pole.
const double qo_prj_robinson_lat[kQoPrjRobinsonRows] = {
    -0.08726646259971647, 0.0,                0.08726646259971647, 0.17453292519943295,
    0.2617993877991494,   0.3490658503988659, 0.4363323129985824,  0.5235987755982988,
    0.6108652381980153,   0.6981317007977318, 0.7853981633974483,  0.8726646259971648,
    0.9599310885968813,   1.0471975511965976, 1.1344640137963142,  1.2217304763960306,
    1.3089969389957472,   1.3962634015954636, 1.48352986419518,    1.5707963267948966};

const double qo_prj_robinson_y[kQoPrjRobinsonRows] = {
    -0.062, 0.0,    0.062,  0.124,  0.186,  0.248,  0.31,   0.372,  0.434,  0.4958,
    0.5571, 0.6176, 0.6769, 0.7346, 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0};

double qo_prj_robinson_interpolate(const double *nodes, const double *values, int count,
                                   double t) {
  for (int k = 2; k < count; ++k) {
    if (nodes[k] >= t) {
      const double u = (t - nodes[k - 1]) / (nodes[k] - nodes[k - 1]);
      return u * (u - 1.0) / 2.0 * values[k - 2] + (1.0 - u) * (1.0 + u) * values[k - 1] +
             u * (u + 1.0) / 2.0 * values[k];
    }
  }
  return values[count - 1];
}

namespace {

double column(const double *values, double t) {
  return qo_prj_robinson_interpolate(qo_prj_robinson_lat, values, kQoPrjRobinsonRows, t);
}

}  // namespace

int32_t qo_prj_robinson_forward(const double *x_column, double xs, double ys, double lam0,
                                int32_t n, double (*xy)[2]) {
  return qo_prj_world_fwd(lam0, n, xy, [=](double dlam, double phi) {
    // Apart from the mirrored row the table holds one hemisphere, so the lookup uses the absolute
    // latitude and the sign goes back on y alone.
    const double t = std::fabs(phi);
    const double y = ys * column(qo_prj_robinson_y, t);
    return QoPrjPair{xs * dlam * column(x_column, t), phi < 0.0 ? -y : y};
  });
}

int32_t qo_prj_robinson_inverse(const double *x_column, double xs, double ys, double lam0,
                                int32_t n, double (*xy)[2]) {
  if (n < 1 || xy == nullptr) return 0;
  qo_prj_world_inv(lam0, n, xy, [=](double x, double y) {
    const double v = qo_prj_outline_clamp(std::fabs(y) / ys, 1.0, 1.0);
    // A NaN has to leave here: no f < 0.0 test would hold below, so the search could never raise
    // lo from the equator.
    if (std::isnan(v)) return QoPrjPair{v, v};
    // Bisection on [0, pi/2]; ends within 49 evaluations.
    double lo = 0.0;
    double hi = kQoPrjHalfPi;
    double mid;
    for (;;) {
      mid = (lo + hi) * 0.5;
      // For v = 0.5 the first mid is 45 degrees, where the column gives 0.5571; f is positive, so
      // hi drops to 45 degrees.
      const double f = column(qo_prj_robinson_y, mid) - v;
      if (qo_zero(f) || qo_eq(lo, hi)) break;
      if (f < 0.0) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    // Neither parallel-length column falls to zero at 90 degrees, so the pole is a line and
    // longitude can still be solved there.
    const double dlam = x / (column(x_column, mid) * xs);
    return QoPrjPair{qo_prj_outline_dlam(dlam, x, xs), y < 0.0 ? -mid : mid};
  });
  return n;
}

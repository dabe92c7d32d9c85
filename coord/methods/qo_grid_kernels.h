/* The four interpolation kernels the GEOCON and NADCON5 grids share (bilinear, 2x2 smooth-step,
 * 4x4 cubic, 3x3 quadratic), over a grid whose values come from a lookup that answers 0 outside
 * it, so that every kernel falls to zero within one step outside the grid. Internal. */
#ifndef STGEOM_QO_GRID_KERNELS_H
#define STGEOM_QO_GRID_KERNELS_H

namespace qo_grid_kernels {

enum Kernel { kBilinear, kSmoothStep, kCubic, kQuadratic };

// The cell of a position counted in steps from the first node: its integer part, -1 below 0
// (saturated far outside, where every value reads as 0).
inline int cell_of(double x) {
  if (!(x >= 0)) return -1;
  return x < 1e9 ? static_cast<int>(x) : 1000000000;
}

// Four-point Lagrange cubic through p(-1), p(0), p(1), p(2) at s.
inline double cubic(double pm, double p0, double p1, double p2, double s) {
  const double a = pm - p0, b = p1 - p0, e = p2 - p0;
  const double a1 = b - (a / 3 + e / 6), a2 = (a + b) / 2, a3 = (e - a) / 6 - b / 2;
  return ((a3 * s + a2) * s + a1) * s + p0;
}

// The value at (lon, lat) of a grid with its first node at (west, south), steps dlon and dlat,
// nrows by ncols nodes; get(row, column) gives a node value as stored (0 outside the grid).
template <class Get>
double interpolate(Kernel kernel, double lon, double lat, double west, double south, double dlon,
                   double dlat, int nrows, int ncols, Get get) {
  const double x = (lon - west) / dlon, y = (lat - south) / dlat;
  int c0 = cell_of(x), r0 = cell_of(y);
  if (kernel != kQuadratic) {
    const double t = x - c0, u = y - r0;
    if (kernel == kCubic) {
      double col[4];
      for (int i = 0; i < 4; ++i) {
        const int c = c0 - 1 + i;
        col[i] = cubic(get(r0 - 1, c), get(r0, c), get(r0 + 1, c), get(r0 + 2, c), u);
      }
      return cubic(col[0], col[1], col[2], col[3], t);
    }
    const double z00 = get(r0, c0), z01 = get(r0, c0 + 1), z10 = get(r0 + 1, c0),
                 z11 = get(r0 + 1, c0 + 1);
    if (kernel == kBilinear)
      return z00 + (z01 - z00) * t + (z10 - z00) * u + (z00 - z01 - (z10 - z11)) * t * u;
    const double s = 1 - t, v = 1 - u;
    return z00 * s * s * v * v * (3 - 2 * s) * (3 - 2 * v) +
           z10 * s * s * u * u * (3 - 2 * s) * (3 - 2 * u) +
           z01 * t * t * v * v * (3 - 2 * t) * (3 - 2 * v) +
           z11 * t * t * u * u * (3 - 2 * t) * (3 - 2 * u);
  }
  // 3x3 quadratic: the window centred on the nearest node where the grid allows.
  if (c0 + 2 > ncols) c0 = ncols - 2;
  double t = ((lon - c0 * dlon) - west) / dlon;
  if (t < 0.5 && c0 > 0) {
    --c0;
    t += 1;
  }
  if (r0 + 2 > nrows) r0 = nrows - 2;
  double u = ((lat - r0 * dlat) - south) / dlat;
  if (u < 0.5 && r0 > 0) {
    --r0;
    u += 1;
  }
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const float w0 = get(r0 + i, c0), w1 = get(r0 + i, c0 + 1), w2 = get(r0 + i, c0 + 2);
    const float d1 = w1 - w0, d2 = w2 - w1;
    const float dd = d2 - d1;
    f[i] = w0 + t * (d1 + (t - 1) / 2 * dd);
  }
  const double g1 = f[1] - f[0], g2 = f[2] - f[1];
  return f[0] + u * (g1 + (u - 1) / 2 * (g2 - g1));
}

}  // namespace qo_grid_kernels

#endif

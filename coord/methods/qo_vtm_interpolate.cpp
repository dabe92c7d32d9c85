/* Interpolation in vertical grids: the five kernels over a window of nodes, the window reader with
 * its no-data fallback to the bilinear window, and the variable-step corner lookup of the global
 * 15-minute geoid grid. Reads on demand hold the grid's lock only around the seeks and reads. */
#include <sys/types.h>

#include <cmath>

#include "coord/core/base/qo_number.h"
#include "coord/methods/qo_vtm.h"

// Each row is a box of south latitude, north latitude, west longitude and east longitude in
// degrees, longitudes counted 0 to 360. quarter_degree_step takes the lower edges as inside and
// the upper edges as outside, so latitude 75, longitude 275 falls in the first box and latitude
// 75.5 does not.
extern "C" const double qo_vtm_egm96_vg_table[53][4] = {
    {74.5, 75.5, 273.5, 280.0},   {66.5, 67.5, 293.5, 295.0},   {62.5, 64.0, 133.0, 136.5},
    {60.5, 61.5, 208.5, 210.0},   {60.5, 61.0, 219.0, 220.5},   {51.0, 53.0, 172.0, 174.5},
    {52.0, 53.0, 192.5, 194.0},   {51.0, 52.0, 188.5, 191.0},   {50.0, 52.0, 178.0, 182.5},
    {43.0, 46.0, 148.0, 153.5},   {43.0, 45.0, 84.0, 89.5},     {40.0, 41.0, 70.5, 72.0},
    {36.5, 37.0, 78.5, 79.0},     {36.0, 37.0, 348.0, 349.5},   {35.0, 36.0, 171.0, 172.5},
    {34.0, 35.0, 140.5, 142.0},   {29.5, 31.0, 78.5, 81.0},     {28.5, 30.0, 81.5, 83.0},
    {26.5, 30.0, 142.0, 143.5},   {26.0, 29.0, 91.5, 96.0},     {27.5, 29.0, 84.0, 86.5},
    {28.0, 29.0, 342.5, 344.0},   {26.5, 28.0, 88.5, 90.0},     {25.0, 26.0, 189.0, 190.5},
    {23.0, 24.0, 195.0, 196.5},   {21.0, 21.5, 204.0, 204.5},   {20.0, 21.0, 283.5, 288.0},
    {18.5, 20.5, 204.0, 205.5},   {18.0, 20.0, 291.0, 296.5},   {17.0, 18.0, 298.0, 299.5},
    {15.0, 16.0, 122.0, 123.5},   {12.0, 14.0, 144.5, 147.0},   {11.0, 12.0, 141.5, 144.0},
    {9.5, 11.5, 125.0, 127.5},    {10.0, 11.0, 286.0, 287.5},   {6.0, 9.5, 287.0, 289.5},
    {5.0, 7.0, 124.0, 128.5},     {-1.0, 1.0, 125.0, 128.5},    {-3.0, -1.5, 281.0, 282.5},
    {-7.0, -5.0, 150.5, 155.0},   {-8.0, -7.0, 107.0, 108.5},   {-9.0, -7.0, 147.0, 149.5},
    {-11.0, -10.0, 161.5, 163.0}, {-14.5, -13.5, 166.0, 167.5}, {-18.5, -17.0, 186.5, 188.0},
    {-20.5, -20.0, 168.0, 169.5}, {-23.0, -20.0, 184.5, 187.0}, {-27.0, -24.0, 288.0, 290.5},
    {-53.0, -52.0, 312.0, 313.5}, {-56.0, -55.0, 333.0, 334.5}, {-61.5, -60.0, 312.5, 317.0},
    {-61.5, -60.5, 300.5, 303.0}, {-73.0, -72.0, 24.5, 26.0},
};

namespace {

constexpr int kMaxWindow = 4;

// Rises from 0 at t = 0 to 1 at t = 1 with zero slope at both ends. Since smooth(t) + smooth(1 -
// t) is 1, the four corner weights built from it sum to 1; smooth(0.25) is 0.15625.
double smooth(double t) {
  return t * t * (3 - 2 * t);
}

// Quadratic through three nodes at 0, 1, 2.
double quadratic(double t, double p0, double p1, double p2) {
  // First differences, then half their change as the curvature term. At t = 2 the sum is p0 + d1 +
  // d2, which is p2, so the curve meets all three nodes.
  const double d1 = p1 - p0, d2 = p2 - p1;
  return p0 + t * (d1 + (t - 1) / 2 * (d2 - d1));
}

// Cubic Lagrange through nodes at -1, 0, 1, 2.
double lagrange(double t, double p0, double p1, double p2, double p3) {
  // Working with differences from p1 makes t = 0 return p1 itself; at t = 1 the e0 and e3 terms
  // cancel and p1 + e2 = p2 remains.
  const double e0 = p0 - p1, e2 = p2 - p1, e3 = p3 - p1;
  return p1 + t * (e2 - e0 / 3 - e3 / 6) + t * t * (e0 + e2) / 2 +
         t * t * t * ((e3 - e0) / 6 - e2 / 2);
}

// Cubic convolution with Catmull-Rom tangents through nodes at -1, 0, 1, 2.
double catmull_rom(double t, double p0, double p1, double p2, double p3) {
  // The slope at t = 0 is (e2 - e0) / 2, that is (p2 - p0) / 2, so adjoining interior cells share
  // the slope at their common node.
  const double e0 = p0 - p1, e2 = p2 - p1, e3 = p3 - p1;
  return p1 + t * (e2 - e0) / 2 + t * t * (e0 + 2 * e2 - e3 / 2) +
         t * t * t * (e3 - e0 - 3 * e2) / 2;
}

template <class Cubic>
double bicubic(const float *w, double u, double v, Cubic f) {
  double col[4];
  // The window is stored row by row, so c, 4 + c, 8 + c and 12 + c are one column. Each column is
  // reduced along v first, then the four results along u.
  for (int c = 0; c < 4; ++c) col[c] = f(v, w[c], w[4 + c], w[8 + c], w[12 + c]);
  return f(u, col[0], col[1], col[2], col[3]);
}

// Window size and reference node of a kernel; 0 for a code without kernel.
int window_size(int32_t kernel, int *reference) {
  *reference = 0;
  switch (kernel) {
    case QO_VTM_KERNEL_BILINEAR:
    case QO_VTM_KERNEL_SMOOTH_STEP:
      return 2;
    case QO_VTM_KERNEL_QUADRATIC:
      return 3;
    case QO_VTM_KERNEL_LAGRANGE:
    case QO_VTM_KERNEL_CATMULL_ROM:
      *reference = 1;
      return 4;
    default:
      return 0;
  }
}

// The first node of a window of size nodes around node i of count.
int32_t first_node(int size, int32_t i, int32_t count) {
  // The caller has made sure that count is at least size. For size 4 and count 10, node 5 starts
  // at 4, node 0 at 0, node 8 at 6 and node 9 at 7; that last window reaches one node past the
  // end, which read_window fills by repeating the last.
  switch (size) {
    case 2:
      return i == count - 1 ? i - 1 : i;
    case 3:
      return i >= count - 2 ? count - 3 : i;
    default:
      if (i == 0) return 0;
      if (i == count - 2) return count - 4;
      if (i == count - 1) return count - 3;
      return i - 1;
  }
}

// Grid coordinates of a position in degrees; false outside the nodes.
bool grid_xy(const qo_vtm_hdr *h, double lon, double lat, double *x, double *y) {
  *x = (lon - h->lon_min) / h->delta_lon;
  *y = (lat - h->lat_min) / h->delta_lat;
  // The upper limit is the node count, not the last index, so positions up to one cell past the
  // last node pass and still truncate to a valid index. NaN fails the comparisons and is refused.
  return *x >= 0 && *x < h->ncols && *y >= 0 && *y < h->nrows;
}

int64_t file_row_offset(const qo_vtm_hdr *h, int32_t row) {
  int32_t file_row = row;
  // Rows are counted from the south everywhere else, so a file starting in the north is addressed
  // from its end: with 721 rows, row 0 is file row 720.
  if (h->lat_dir != QO_VTM_LAT_S_N) {
    file_row = h->nrows - 1 - row;
    if (file_row < 0) file_row = 0;
  }
  return int64_t{h->hdrlen} + int64_t{file_row} * h->reclen + h->l_pad;
}

// Reads `size` rows from r0 and `size` columns from c0 into w; rows and columns beyond the last
// are read as the last.
bool read_window(qo_vtm_hdr *h, int32_t r0, int32_t c0, int size, float *w) {
  // Number of columns that exist from c0 on, at most size; the rest of the window repeats the last
  // of them.
  const int32_t cols = h->ncols - c0 < size ? h->ncols - c0 : size;
  // Values in memory are used as they stand, without lock, byte swap or scaling; those steps
  // belong to the file path below.
  if (h->values != nullptr) {
    for (int i = 0; i < size; ++i) {
      const int32_t r = r0 + i < h->nrows ? r0 + i : h->nrows - 1;
      for (int j = 0; j < size; ++j) {
        const int32_t c = j < cols ? c0 + j : c0 + cols - 1;
        w[i * size + j] = h->values[int64_t{r} * h->ncols + c];
      }
    }
    return true;
  }
  if (h->fp == nullptr) return false;
  // The file position is shared by the users of fp, so each seek and its read must not be
  // separated by another lookup's seek.
  qo_mutex_enter(h->lock);
  bool ok = true;
  for (int i = 0; ok && i < size; ++i) {
    const int32_t r = r0 + i < h->nrows ? r0 + i : h->nrows - 1;
    const int64_t at = file_row_offset(h, r) + 4 * int64_t{c0};
    ok = fseeko(h->fp, static_cast<off_t>(at), SEEK_SET) == 0 &&
         fread(w + i * size, sizeof(float), static_cast<size_t>(cols), h->fp) ==
             static_cast<size_t>(cols);
  }
  qo_mutex_leave(h->lock);
  if (!ok) return false;
  // The missing columns are filled while the bytes are still in file order, so the swap and the
  // scaling below treat all size * size entries alike.
  for (int i = 0; i < size; ++i) {
    for (int j = cols; j < size; ++j) w[i * size + j] = w[i * size + cols - 1];
  }
  if (h->qbyteflip) qo_swap4_flt(w, size * size);
  if (h->scale != 1.0) {
    const float scale = static_cast<float>(h->scale);
    // The file holds values multiplied by the scale: with scale 1000 a stored 1234 becomes 1.234.
    for (int k = 0; k < size * size; ++k) w[k] /= scale;
  }
  return true;
}

}  // namespace

double qo_vtm_interpolate(int32_t kernel, const float *w, double u, double v) {
  if (w == nullptr) return 0;
  switch (kernel) {
    case QO_VTM_KERNEL_BILINEAR: {
      const double w00 = w[0], w01 = w[1], w10 = w[2], w11 = w[3];
      // w[1] is the next column and w[2] the next row. Corners 10, 20, 30, 40 at u = v = 0.5 give
      // 10 + 5 + 10 + 0 = 25.
      return w00 + u * (w01 - w00) + v * (w10 - w00) + u * v * ((w11 - w01) + (w00 - w10));
    }
    case QO_VTM_KERNEL_SMOOTH_STEP:
      return w[0] * smooth(1 - u) * smooth(1 - v) + w[1] * smooth(u) * smooth(1 - v) +
             w[2] * smooth(1 - u) * smooth(v) + w[3] * smooth(u) * smooth(v);
    case QO_VTM_KERNEL_QUADRATIC: {
      double row[3];
      for (int r = 0; r < 3; ++r) row[r] = quadratic(u, w[3 * r], w[3 * r + 1], w[3 * r + 2]);
      return quadratic(v, row[0], row[1], row[2]);
    }
    case QO_VTM_KERNEL_LAGRANGE:
      return bicubic(w, u, v, lagrange);
    case QO_VTM_KERNEL_CATMULL_ROM:
      return bicubic(w, u, v, catmull_rom);
    default:
      return 0;
  }
}

// Returns 0 with *value set, or -1 with *value untouched when the position is outside, the grid is
// too small, a read fails or no data is there.
int32_t qo_vtm_std_interpolate(qo_vtm_hdr *h, double *value, double lon, double lat) {
  if (h == nullptr || value == nullptr) return -1;
  double x, y;
  if (!grid_xy(h, lon, lat, &x, &y)) return -1;
  const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
  int32_t kernel = h->kernel;
  for (;;) {
    int reference;
    const int size = window_size(kernel, &reference);
    if (size == 0 || h->ncols < size || h->nrows < size) return -1;
    const int32_t c0 = first_node(size, ix, h->ncols);
    const int32_t r0 = first_node(size, iy, h->nrows);
    float w[kMaxWindow * kMaxWindow];
    if (!read_window(h, r0, c0, size, w)) return -1;
    // Narrowed to float so that the equality test compares it in the precision of the window
    // values.
    const float empty = static_cast<float>(h->empty);
    bool holds_empty = false;
    for (int k = 0; k < size * size; ++k) holds_empty |= w[k] == empty;
    if (holds_empty) {
      // A two-node window with a no-data node has nothing smaller to fall back to. Larger windows
      // retry once as bilinear, so the loop runs at most twice.
      if (size == 2) return -1;
      kernel = QO_VTM_KERNEL_BILINEAR;
      continue;
    }
    *value = qo_vtm_interpolate(kernel, w, x - (c0 + reference), y - (r0 + reference));
    return 0;
  }
}

namespace {

bool is_global_quarter_degree(const qo_vtm_hdr *h) {
  // Exact comparison works because 0.25 and the whole-degree limits are exact in binary.
  return h->lat_min == -90 && h->lat_max == 90 && h->lon_min == 0 && h->lon_max == 360 &&
         h->delta_lat == 0.25 && h->delta_lon == 0.25;
}

// Node steps of the variable-step lookup: finer cells where the geoid is rough.
int32_t quarter_degree_step(double lon, double lat) {
  for (const auto &box : qo_vtm_egm96_vg_table) {
    if (box[0] <= lat && lat < box[1] && box[2] <= lon && lon < box[3]) return 2;
  }
  // In quarter-degree nodes, 4 steps make a one-degree cell, 8 a two-degree cell, and the 2 of the
  // table boxes half a degree.
  return (-60 <= lat && lat < 60) ? 4 : 8;
}

int32_t steps_of(double step, int32_t count) {
  // Number of nodes that span about a quarter degree: spacing 0.05 gives 5, spacing 1 gives 0 and
  // is raised to 1. The negated test also sends NaN to 1, and the limit to count comes before the
  // cast so that a huge quotient is not converted.
  const double s = std::trunc(0.25 / step + 0.5);
  if (!(s >= 1)) return 1;
  return s > count ? count : static_cast<int32_t>(s);
}

}  // namespace

int32_t qo_vtm_egm96_interpolate(qo_vtm_hdr *h, double *value, double lon, double lat) {
  if (h == nullptr || value == nullptr || h->ncols < 1 || h->nrows < 1) return -1;
  double x, y;
  if (!grid_xy(h, lon, lat, &x, &y)) return -1;
  int32_t rs = 1, cs = 1;
  // Kernels of larger windows blend the four corners like the smooth step; codes without kernel
  // convert nothing.
  int32_t kernel = h->kernel;
  if (kernel == QO_VTM_KERNEL_QUADRATIC || kernel == QO_VTM_KERNEL_LAGRANGE ||
      kernel == QO_VTM_KERNEL_CATMULL_ROM) {
    kernel = QO_VTM_KERNEL_SMOOTH_STEP;
  }
  if (kernel != QO_VTM_KERNEL_BILINEAR && kernel != QO_VTM_KERNEL_SMOOTH_STEP) return -1;
  // This tests the grid's own kernel, not the replaced one: grids with a larger-window kernel keep
  // single-node steps.
  if (h->kernel == QO_VTM_KERNEL_SMOOTH_STEP) {
    if (is_global_quarter_degree(h)) {
      rs = cs = quarter_degree_step(lon, lat);
    } else {
      rs = steps_of(h->delta_lat, h->nrows);
      cs = steps_of(h->delta_lon, h->ncols);
    }
  }
  // Rounds down to a multiple of the step. With 1440 columns, x = 1437.6 and cs = 4, c0 is 1436,
  // c1 wraps to column 0 and u is 0.4.
  const int32_t r0 = rs * (static_cast<int32_t>(y) / rs);
  const int32_t c0 = cs * (static_cast<int32_t>(x) / cs);
  const int32_t c1 = (c0 + cs) % h->ncols;
  // Rows do not wrap: beyond the last row both corner rows are the same one, and v has no effect.
  const int32_t r1 = r0 + rs < h->nrows ? r0 + rs : r0;
  const int32_t rows[4] = {r0, r0, r1, r1}, cols[4] = {c0, c1, c0, c1};
  float w[4];
  if (h->values != nullptr) {
    for (int k = 0; k < 4; ++k) w[k] = h->values[int64_t{rows[k]} * h->ncols + cols[k]];
  } else {
    if (h->fp == nullptr) return -1;
    qo_mutex_enter(h->lock);
    bool ok = true;
    for (int k = 0; ok && k < 4; ++k) {
      const int64_t at = file_row_offset(h, rows[k]) + 4 * int64_t{cols[k]};
      ok = fseeko(h->fp, static_cast<off_t>(at), SEEK_SET) == 0 &&
           fread(&w[k], sizeof(float), 1, h->fp) == 1;
    }
    qo_mutex_leave(h->lock);
    if (!ok) return -1;
    if (h->qbyteflip) qo_swap4_flt(w, 4);
  }
  *value = qo_vtm_interpolate(kernel, w, (x - c0) / cs, (y - r0) / rs);
  return 0;
}

/* GEOCON: latitude, longitude and ellipsoidal height shifts interpolated with the 3x3 quadratic
 * kernel in a GEOCON grid from the data home's "geocon" folder; the node lookup, the kernels'
 * use, the forward and the iterative inverse with their angle and height factors. */
#include <sys/types.h>

#include <cmath>

#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_number.h"
#include "coord/methods/qo_geocon.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_grid_kernels.h"
#include "coord/methods/qo_grid_method.h"

namespace {

// Shifts points in place by offsets interpolated from a grid. The load entry stores the grid in
// the method's constants, the forward and inverse entries fetch it from there, and unload deletes
// it. A point is turned into degrees and tested against the grid's extent; one that fails is left
// as it was and not counted. Forward adds the shifts found at the point, while inverse searches
// for the position whose shifted value is the given point. Both take node values through one
// lookup, which reads memory or, under a lock, the open file.
constexpr double kTol51 = 4.440892098500626e-16;  // 2^-51
constexpr int kMaxIterations = 50;

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kTol51);
}
// Values equal to a bound, or within the tolerance of one, count as outside. A NaN fails the
// comparisons, so such a point is skipped.
bool strictly_inside(double v, double lo, double hi) {
  return v > lo && v < hi && !approx(v, lo) && !approx(v, hi);
}

qo_grid_kernels::Kernel kernel_of(int kernel) {
  switch (kernel) {
    case GEOCON_KERNEL_BILINEAR:
      return qo_grid_kernels::kBilinear;
    case GEOCON_KERNEL_CUBIC:
      return qo_grid_kernels::kCubic;
    case GEOCON_KERNEL_SMOOTH_STEP:
      return qo_grid_kernels::kSmoothStep;
    default:
      return qo_grid_kernels::kQuadratic;
  }
}

// The point's degrees and height, brought next to the grid; false outside its widened extent.
bool prepare(const geocon_file *g, const double *p, const double *h, double k, double hk,
             double *lat, double *lon, double *hgt) {
  *lat = p[1] * k;
  *lon = gc_delta(p[0] * k);
  *hgt = h != nullptr ? *h * hk : 0.0;
  // The longitude comes in within -180 to 180, but a grid may run across the date line. With a
  // grid from 170 to 190, -175 lies below 170 and becomes 185, which is inside.
  if (*lon < g->lon_min) {
    *lon += 360;
  } else if (*lon > g->lon_max) {
    *lon -= 360;
  }
  return strictly_inside(*lat, g->lat_min, g->lat_max) &&
         strictly_inside(*lon, g->lon_min, g->lon_max);
}

// Null until a load has stored a grid, and again after unload; the two callers then report 0
// points converted.
geocon_file *grid_of(const qo_struct_t *gt) {
  return static_cast<geocon_file *>(qo_constants_data(qo_geogtran_constants(gt)));
}

int32_t qo_mth_geocon_fwd(const qo_struct_t *gt, double *, const double *, int32_t n,
                          double (*xy)[2], double *h) {
  geocon_file *g = grid_of(gt);
  // Angles are multiplied by the factor on the way in and divided by it on the way out, so callers
  // keep radians; the factor 1 leaves heights in their own unit.
  return g != nullptr ? geocon_forward(g, 0, n, xy, h, QO_RAD_TO_DEG, 1) : 0;
}

int32_t qo_mth_geocon_inv(const qo_struct_t *gt, double *, const double *, int32_t n,
                          double (*xy)[2], double *h) {
  geocon_file *g = grid_of(gt);
  return g != nullptr ? geocon_inverse(g, 0, n, xy, h, QO_RAD_TO_DEG, 1) : 0;
}

int32_t qo_mth_geocon_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                           const qo_gcs_extent *extent) {
  if (c == nullptr) return -1;
  char path[QO_PATH_SIZE];
  if (!qo_grid_method::find(slots, "geocon", "gcb", QO_DATAHOME_MODE_ANYCASE, path)) return -1;
  double area[4];
  const double *ext = nullptr;
  if (extent != nullptr) {
    double wsen[4];
    qo_grid_method::extent_degrees(extent, wsen);
    // The area wants latitude before longitude, so each pair is swapped: {-80, 30, -70, 40}
    // becomes {30, -80, 40, -70}.
    area[0] = wsen[1];
    area[1] = wsen[0];
    area[2] = wsen[3];
    area[3] = wsen[2];
    ext = area;
  }
  geocon_file *g = geocon_load(path, ext, read_all, nullptr);
  if (g == nullptr) return -1;
  // From here the constants hold the grid, and qo_mth_geocon_unload must release it.
  qo_constants_data_set(c, g);
  return 1;
}

void qo_mth_geocon_unload(qo_constants *c) {
  geocon_delete(static_cast<geocon_file *>(qo_constants_data(c)));
  // Clearing the pointer keeps a later call from reaching the deleted grid.
  qo_constants_data_set(c, nullptr);
}

int32_t qo_mth_geocon_dflts(qo_struct_t **slots) {
  return qo_grid_method::dflts(slots);
}

int32_t qo_mth_geocon_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_grid_method::valid(slots, name, err);
}

int32_t qo_mth_geocon_usable(const char *dataset) {
  return qo_grid_method::usable(dataset, "geocon", "gcb", QO_DATAHOME_MODE_EXACT);
}

int32_t qo_mth_geocon_filenames(qo_struct_t **slots, char *first, char *second) {
  qo_grid_method::filenames(slots, "geocon", "gcb", first);
  // The method uses a single file, so the second name is emptied.
  if (second != nullptr) second[0] = '\0';
  return 1;
}

}  // namespace

extern "C" const qo_method_vector qo_mth_geocon_vector = {
    QO_MTH_GEOCON,
    0x501,
    "GEOCON",
    qo_mth_geocon_fwd,
    qo_mth_geocon_inv,
    qo_mth_geocon_load,
    qo_mth_geocon_unload,
    qo_mth_geocon_dflts,
    qo_mth_geocon_valid,
    qo_mth_geocon_usable,
    qo_mth_geocon_filenames,
};

// ---- Lookups ----

void gc_get_shift(geocon_file *g, float out[3], int row, int col) {
  // Zeroed first, so that a node outside the grid, a closed file or a failed read all give a zero
  // shift.
  out[0] = out[1] = out[2] = 0;
  if (g == nullptr || row < 0 || col < 0 || row >= g->nrows || col >= g->ncols) return;
  if (g->points != nullptr) {
    const geocon_point &p = g->points[static_cast<size_t>(row) * g->ncols + col];
    out[0] = p.lat;
    out[1] = p.lon;
    out[2] = p.hgt;
    return;
  }
  if (g->fp == nullptr) return;
  // A set direction flag means the file runs the other way: with 5 rows, row 0 is read from file
  // row 4. The array in memory is indexed without this, so it must already be in lookup order.
  const int64_t r = g->lat_dir ? g->nrows - 1 - row : row;
  const int64_t c = g->lon_dir ? g->ncols - 1 - col : col;
  const int64_t pos = g->data_offset + GEOCON_NODE_SIZE * (r * g->ncols + c);
  geocon_point p;
  // The seek and the read share one file position, so both stay under the lock; otherwise another
  // thread could move it in between.
  qo_mutex_enter(g->lock);
  const bool ok = fseeko(g->fp, static_cast<off_t>(pos), SEEK_SET) == 0 &&
                  fread(&p, 1, sizeof p, g->fp) == sizeof p;
  qo_mutex_leave(g->lock);
  if (!ok) return;
  if (g->swap_data) gc_flip_point(&p);
  out[0] = p.lat;
  out[1] = p.lon;
  out[2] = p.hgt;
}

void gc_calculate_shifts(geocon_file *g, int kernel, double *dlat, double *dlon, double *dh,
                         double lat, double lon) {
  // One interpolation runs per component, and each node fetch reads all three values to keep one.
  // The scales then bring the stored units to those of the point.
  double *out[3] = {dlat, dlon, dh};
  for (int k = 0; k < 3; ++k) {
    auto get = [g, k](int r, int c) {
      float v[3];
      gc_get_shift(g, v, r, c);
      return v[k];
    };
    *out[k] = qo_grid_kernels::interpolate(kernel_of(kernel), lon, lat, g->lon_west, g->lat_south,
                                           g->lon_delta, g->lat_delta, g->nrows, g->ncols, get);
  }
  *dlat /= g->horz_scale;
  *dlon /= g->horz_scale;
  *dh /= g->vert_scale;
}

double gc_delta(double lon) {
  if (lon < -180) {
    lon += 360;
  } else if (lon > 180) {
    lon -= 360;
  }
  // Both 180 and -180 are kept as they are, so the sign at the date line survives.
  if (approx(lon, 180) || approx(lon, -180)) return lon;
  // Reached only when one turn was not enough: 1000 becomes 640 above, 280 after fmod and -80 at
  // the end.
  if (lon < -180 || lon > 180) {
    lon = std::fmod(lon, 360.0);
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
  }
  return lon;
}

int geocon_forward(geocon_file *g, int kernel, int n, double (*xy)[2], double *h, double k,
                   double hk) {
  if (g == nullptr || xy == nullptr || n < 1) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lat, lon, hgt;
    if (!prepare(g, xy[i], h != nullptr ? &h[i] : nullptr, k, hk, &lat, &lon, &hgt)) continue;
    double dlat, dlon, dh;
    gc_calculate_shifts(g, kernel, &dlat, &dlon, &dh, lat, lon);
    xy[i][1] = (lat + dlat) / k;
    // Wrapped again, because prepare may have added a turn and the shift may cross the date line.
    xy[i][0] = gc_delta(lon + dlon) / k;
    if (h != nullptr) h[i] = (hgt + dh) / hk;
    ++count;
  }
  return count;
}

int geocon_inverse(geocon_file *g, int kernel, int n, double (*xy)[2], double *h, double k,
                   double hk) {
  if (g == nullptr || xy == nullptr || n < 1) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lat0, lon0, hgt0;
    if (!prepare(g, xy[i], h != nullptr ? &h[i] : nullptr, k, hk, &lat0, &lon0, &hgt0)) continue;
    double lat = lat0, lon = lon0, hgt = hgt0;
    for (int it = 0; it < kMaxIterations; ++it) {
      double dlat, dlon, dh;
      gc_calculate_shifts(g, kernel, &dlat, &dlon, &dh, lat, lon);
      // How far the shifted estimate misses the given point. With a constant shift of 0.001 and a
      // target of 40, the first miss is 0.001, the estimate becomes 39.999, and the next miss is
      // about zero.
      const double rlon = lon + dlon - lon0, rlat = lat + dlat - lat0, rh = hgt + dh - hgt0;
      // Tested before the correction, so an accepted estimate is the one just checked. After the
      // last round the current estimate is written and counted all the same.
      if (std::fabs(rlon) <= kTol51 && std::fabs(rlat) <= kTol51 && std::fabs(rh) <= kTol51) break;
      lon -= rlon;
      lat -= rlat;
      hgt -= rh;
    }
    xy[i][1] = lat / k;
    xy[i][0] = gc_delta(lon) / k;
    if (h != nullptr) h[i] = hgt / hk;
    ++count;
  }
  return count;
}

int geocon_transform(geocon_file *g, int kernel, int n, double (*xy)[2], double *h, int direction,
                     double k, double hk) {
  // Only 1 means forward; every other direction value, 0 included, runs the inverse.
  return direction == 1 ? geocon_forward(g, kernel, n, xy, h, k, hk)
                        : geocon_inverse(g, kernel, n, xy, h, k, hk);
}

/* NADCON and HARN grid pairs: opening the .las/.los pair a dataset names under the data home,
 * the header checked against both files' sizes before any value is read, the values read whole
 * (cut to an area of interest) or on demand under the pair's lock, the tapered bilinear shift,
 * the forward and iterative inverse, and the printers and writers of a loaded pair. */
#include "coord/methods/qo_nh.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/math/qo_trig.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_grid_method.h"

namespace {

// Limit in degrees on both residuals of the inverse.
constexpr double kEps = 3.552713678800501e-15;  // 2^-48
// Counts evaluations of the shift, not corrections: the last evaluation ends the loop without
// correcting, which leaves at most 50 corrections.
constexpr int kMaxEvaluations = 51;
// A header whose ncols reads above this in magnitude holds the other byte order.
constexpr int32_t kSwapLimit = 99999;
// Counts above this are not believed.
constexpr int32_t kMaxCount = 1 << 24;

// Copied out bytewise because the buffer need not be aligned for an int32_t.
int32_t get_i32(const unsigned char *b, int off, bool swap) {
  int32_t v;
  std::memcpy(&v, b + off, 4);
  if (swap) qo_swap4_int(&v, 1);
  return v;
}
float get_f32(const unsigned char *b, int off, bool swap) {
  float v;
  std::memcpy(&v, b + off, 4);
  if (swap) qo_swap4_flt(&v, 1);
  return v;
}

void close_files(qo_nh_grid *g) {
  if (g->las_fp != nullptr) fclose(g->las_fp);
  if (g->los_fp != nullptr) fclose(g->los_fp);
  // Cleared so that qo_mth_nh_close can follow without closing a file twice.
  g->las_fp = g->los_fp = nullptr;
}

// The cell of a position in degrees: column and row (clamped), the sides outside the grid and
// the fractions. False when the position lies beyond the last column or row.
struct Cell {
  // The column and row name the lower-left node of a full cell, so col + 1 and row + 1 exist too.
  // The sides are -1 before the first node, 1 from the last node on and 0 between.
  int col, row, xside, yside;
  double fx, fy;
};
bool locate(const qo_nh_grid *g, double lon, double lat, Cell *c) {
  const double u = (lon - g->xmin) / g->dx, v = (lat - g->ymin) / g->dy;
  if (u > g->ncols || v > g->nrows) return false;
  // Truncation would put -0.3 into column 0, so a position before the first node gets index -1.
  const int i = u >= 0 ? static_cast<int>(u) : -1;
  const int j = v >= 0 ? static_cast<int>(v) : -1;
  if (i > g->ncols - 1 || j > g->nrows - 1) return false;
  // With 10 columns, u = 9.4 gives index 9, side 1, cell 8 and fraction 0.4. The strip of one step
  // beyond the last node is thus accepted, with the last full cell standing in for it.
  c->xside = i < 0 ? -1 : i > g->ncols - 2 ? 1 : 0;
  c->yside = j < 0 ? -1 : j > g->nrows - 2 ? 1 : 0;
  c->col = i < 0 ? 0 : i > g->ncols - 2 ? g->ncols - 2 : i;
  c->row = j < 0 ? 0 : j > g->nrows - 2 ? g->nrows - 2 : j;
  // Taken from the unclamped index, so it stays between 0 and 1 within one step outside: u = -0.3
  // gives 0.7.
  c->fx = u - i;
  c->fy = v - j;
  return true;
}

// Degrees of a point, the southern mirror applied; false outside the grid and its margin.
bool start(const qo_nh_grid *g, const double *p, double *lon, double *lat, double *sign) {
  *lon = p[0] * QO_RAD_TO_DEG;
  // Continues the western longitudes past the 180th meridian: 170 becomes -190.
  if (*lon > 140) *lon -= 360;
  *lat = p[1] * QO_RAD_TO_DEG;
  *sign = 1;
  // South of the equator and west of -164 the point is looked up at its mirrored latitude: -14 is
  // sought at 14. The caller multiplies the resulting latitude by the sign to bring it back.
  if (*lat < 0 && *lon < -164) {
    *lat = -*lat;
    *sign = -1;
  }
  // One step around the outer nodes is accepted, its limits excluded.
  return g->xmin - g->dx < *lon && *lon < g->xmax + g->dx && g->ymin - g->dy < *lat &&
         *lat < g->ymax + g->dy;
}

void shifts_at(qo_nh_grid *g, const Cell &c, double *dlon, double *dlat) {
  *dlon = qo_mth_nh_calculate_shift(g, c.col, c.row, c.xside, c.yside, 1, c.fx, c.fy);
  *dlat = qo_mth_nh_calculate_shift(g, c.col, c.row, c.xside, c.yside, 0, c.fx, c.fy);
}

}  // namespace

// Tries the folders of a comma-separated list in order and answers the pair with both files open
// and nothing read yet. The caller owns the result.
qo_nh_grid *qo_mth_nh_open(const char *name, const char *dirs) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  auto *g = static_cast<qo_nh_grid *>(qo_memalloc(sizeof(qo_nh_grid)));
  if (g == nullptr) return nullptr;
  // Zeroed so that qo_mth_nh_close can release the pair at whatever stage loading stops.
  std::memset(g, 0, sizeof *g);
  std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : ".";
  size_t from = 0;
  while (from <= list.size()) {
    const size_t comma = list.find(',', from);
    const std::string dir =
        list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? list.size() + 1 : comma + 1;
    g->las_fp =
        qo_datahome_open(g->las_path, dir.c_str(), nullptr, name, "las", QO_DATAHOME_MODE_ANYCASE);
    if (g->las_fp == nullptr) continue;
    g->los_fp =
        qo_datahome_open(g->los_path, dir.c_str(), nullptr, name, "los", QO_DATAHOME_MODE_ANYCASE);
    if (g->los_fp != nullptr) return g;
    // Both files must come from the same folder. A .las file without its partner is closed and the
    // search goes on.
    fclose(g->las_fp);
    g->las_fp = nullptr;
  }
  qo_memdealloc(g);
  return nullptr;
}

// Takes the header from the .las file; the .los file is checked for its size and assumed to have
// the same layout. On failure the files are closed but the pair itself is left for the caller to
// release.
int qo_mth_nh_hdr_from_file(qo_nh_grid *g) {
  if (g == nullptr || g->las_fp == nullptr || g->los_fp == nullptr) return -1;
  unsigned char b[QO_NH_HDR_SIZE];
  if (fseeko(g->las_fp, 0, SEEK_SET) != 0 || fread(b, 1, sizeof b, g->las_fp) != sizeof b) {
    close_files(g);
    return -1;
  }
  int32_t ncols = get_i32(b, 64, false);
  // A count of 200 read in the wrong byte order comes out as -939524096, far beyond the limit.
  const bool swap = ncols > kSwapLimit || ncols < -kSwapLimit;
  g->swap = swap ? 1 : 0;
  g->ncols = ncols = get_i32(b, 64, swap);
  g->nrows = get_i32(b, 68, swap);
  g->nz = get_i32(b, 72, swap);
  g->xmin = get_f32(b, 76, swap);
  g->dx = get_f32(b, 80, swap);
  g->ymin = get_f32(b, 84, swap);
  g->dy = get_f32(b, 88, swap);
  g->angle = get_f32(b, 92, swap);
  // The upper limits are the positions of the last nodes, hence one step fewer than there are
  // nodes.
  g->xmax = g->xmin + g->dx * (g->ncols - 1);
  g->ymax = g->ymin + g->dy * (g->nrows - 1);
  // The grid must hold a cell, its header must fit its first record, its spacing must be a
  // positive number, and both files must hold every row the header announces.
  bool ok = g->ncols >= 2 && g->nrows >= 2 && g->nz >= 0 && g->ncols <= kMaxCount &&
            g->nrows <= kMaxCount && g->nz <= kMaxCount && std::isfinite(g->xmin) &&
            std::isfinite(g->ymin) && g->dx > 0 && g->dy > 0 && std::isfinite(g->dx) &&
            std::isfinite(g->dy);
  if (ok) {
    // A record is nz leading words followed by one row of values, and the header takes up a whole
    // record of its own. With 100 columns, nz = 1 and 50 rows, a record is 404 bytes and a file
    // needs 51 * 404 = 20604. The sizes are computed in 64 bits because the product can exceed 32.
    const int64_t reclen = (int64_t{g->ncols} + g->nz) * 4;
    const int64_t need = (int64_t{g->nrows} + 1) * reclen;
    ok = reclen >= QO_NH_HDR_SIZE && qo_grid_file::size_of(g->las_fp) >= need &&
         qo_grid_file::size_of(g->los_fp) >= need;
    g->reclen = static_cast<int32_t>(reclen);
  }
  // Leaves both files at the first row of values.
  ok = ok && fseeko(g->las_fp, g->reclen, SEEK_SET) == 0 &&
       fseeko(g->los_fp, g->reclen, SEEK_SET) == 0;
  if (!ok) {
    close_files(g);
    return -1;
  }
  return 0;
}

// Needs the header read before. Answers 1, -2 when the area misses the grid, or -1 on other
// failures; once given a pair, it frees it on failure, so the caller must not touch it again.
int qo_mth_nh_data_from_file(qo_nh_grid *g, const qo_gcs_extent *extent) {
  if (g == nullptr) return -1;
  // Rows to skip below the area, and words to skip before and after the kept part of each row. The
  // leading words count as part of the skip.
  int64_t skip_rows = 0, lead = g->nz, trail = 0;
  if (extent != nullptr && !qo_gcs_extent_is_empty(extent)) {
    const double f = extent->unit * QO_RAD_TO_DEG;
    const double west = extent->left * f + extent->primem;
    const double east = extent->right * f + extent->primem;
    const double south = extent->south * f, north = extent->north * f;
    // An area that merely touches the edge of the grid counts as a miss.
    if (g->xmax <= west || g->ymax <= south || g->xmin >= east || g->ymin >= north) {
      qo_mth_nh_close(g);
      return -2;
    }
    // Counts the whole steps that can be cut, rounded down so that the node just outside the area
    // stays. From -125 to -124.35 at a step of 0.25 is 2.6 steps, so two columns go and the grid
    // starts at -124.5.
    auto cells = [](double span, double step, int32_t limit) -> int64_t {
      const double k = std::floor(span / step);
      return k > 0 ? static_cast<int64_t>(std::fmin(k, limit)) : 0;
    };
    int64_t k = west > g->xmin ? cells(west - g->xmin, g->dx, g->ncols - 2) : 0;
    g->xmin += k * g->dx;
    g->ncols -= static_cast<int32_t>(k);
    lead += k;
    // The limit uses the count already reduced by the western cut, so at least two columns remain
    // after both. The rows are handled the same way.
    k = east < g->xmax ? cells(g->xmax - east, g->dx, g->ncols - 2) : 0;
    g->xmax -= k * g->dx;
    g->ncols -= static_cast<int32_t>(k);
    trail = k;
    k = south > g->ymin ? cells(south - g->ymin, g->dy, g->nrows - 2) : 0;
    g->ymin += k * g->dy;
    g->nrows -= static_cast<int32_t>(k);
    skip_rows = k;
    k = north < g->ymax ? cells(g->ymax - north, g->dy, g->nrows - 2) : 0;
    g->ymax -= k * g->dy;
    g->nrows -= static_cast<int32_t>(k);
  }
  const size_t n = static_cast<size_t>(g->nrows) * static_cast<size_t>(g->ncols);
  g->las_data = static_cast<float *>(qo_memalloc(n * sizeof(float)));
  g->los_data = static_cast<float *>(qo_memalloc(n * sizeof(float)));
  if (g->las_data == nullptr || g->los_data == nullptr) {
    qo_mth_nh_close(g);
    return -1;
  }
  for (int which = 0; which < 2; ++which) {
    FILE *fp = which == 0 ? g->las_fp : g->los_fp;
    float *dst = which == 0 ? g->las_data : g->los_data;
    // The 1 steps over the header record. The record length is still that of the file, not of the
    // cut grid.
    bool ok = fseeko(fp, static_cast<off_t>((1 + skip_rows) * g->reclen), SEEK_SET) == 0;
    for (int32_t r = 0; ok && r < g->nrows; ++r) {
      // The lead, the kept columns and the trail add up to one full record, so each pass ends at
      // the start of the next row.
      ok = fseeko(fp, static_cast<off_t>(lead * 4), SEEK_CUR) == 0 &&
           fread(dst + static_cast<size_t>(r) * g->ncols, sizeof(float), g->ncols, fp) ==
               static_cast<size_t>(g->ncols) &&
           fseeko(fp, static_cast<off_t>(trail * 4), SEEK_CUR) == 0;
    }
    if (!ok || ferror(fp)) {
      qo_mth_nh_close(g);
      return -1;
    }
  }
  if (g->swap) {
    qo_swap4_flt(g->las_data, static_cast<int>(n));
    qo_swap4_flt(g->los_data, static_cast<int>(n));
  }
  // The values are in memory now, so the lookups need neither the files nor a lock.
  close_files(g);
  return 1;
}

// Takes over the pair in every case: on success the constants hold it, on failure it has been
// released.
int qo_mth_nh_load_constants(qo_constants *c, qo_nh_grid *g, int read_all,
                             const qo_gcs_extent *extent) {
  if (c == nullptr || g == nullptr) {
    qo_mth_nh_close(g);
    return -1;
  }
  if (qo_mth_nh_hdr_from_file(g) != 0) {
    qo_mth_nh_close(g);
    return -1;
  }
  if (read_all) {
    const int r = qo_mth_nh_data_from_file(g, extent);
    // The pair has already been freed by the reader, so closing it here would free it twice.
    if (r != 1) return r;
  } else {
    // Reading on demand moves the position of shared files, so a seek and its read must not be
    // interleaved with another thread's. The extent is not applied in this mode.
    g->lock = qo_mutex_create();
    if (g->lock == nullptr) {
      qo_mth_nh_close(g);
      return -1;
    }
  }
  // Done last, so the constants do not hold a pair that is half loaded.
  qo_constants_data_set(c, g);
  return 1;
}

void qo_mth_nh_close(qo_nh_grid *g) {
  if (g == nullptr) return;
  close_files(g);
  if (g->lock != nullptr) qo_mutex_delete(g->lock);
  qo_memdealloc(g->las_data);
  qo_memdealloc(g->los_data);
  qo_memdealloc(g);
}

void qo_mth_nh_unload_constants(qo_constants *c) {
  qo_mth_nh_close(static_cast<qo_nh_grid *>(qo_constants_data(c)));
  // The pointer is cleared so that later conversions find no grid and answer 0.
  qo_constants_data_set(c, nullptr);
}

// Gives the stored unit, arc seconds, for the longitude grid when which is 1 and for the latitude
// grid otherwise. A cell without all four nodes inside the grid gives 0.
double qo_mth_nh_calculate_shift(qo_nh_grid *g, int col, int row, int xside, int yside, int which,
                                 double fx, double fy) {
  if (g == nullptr || col < 0 || row < 0 || col > g->ncols - 2 || row > g->nrows - 2) return 0;
  float q[4] = {0, 0, 0, 0};  // (col, row), (col + 1, row), (col, row + 1), (col + 1, row + 1)
  const float *data = which == 1 ? g->los_data : g->las_data;
  if (data != nullptr) {
    const size_t k = static_cast<size_t>(row) * g->ncols + col;
    q[0] = data[k];
    q[1] = data[k + 1];
    q[2] = data[k + g->ncols];
    q[3] = data[k + g->ncols + 1];
  } else {
    FILE *fp = which == 1 ? g->los_fp : g->las_fp;
    if (fp == nullptr) return 0;
    // Record 0 is the header, so row r is in record r + 1. With records of 404 bytes and nz = 1,
    // row 2 and column 5 start at 3 * 404 + 6 * 4 = 1236.
    const int64_t pos = (int64_t{row} + 1) * g->reclen + (int64_t{g->nz} + col) * 4;
    qo_mutex_enter(g->lock);
    // A short read leaves zeros: the lookup answers as if the cell held no shift.
    const bool ok = fseeko(fp, static_cast<off_t>(pos), SEEK_SET) == 0 &&
                    fread(q, sizeof(float), 2, fp) == 2 &&
                    fseeko(fp, static_cast<off_t>(pos + g->reclen), SEEK_SET) == 0 &&
                    fread(q + 2, sizeof(float), 2, fp) == 2;
    // Released before the result is tested, so a failed read does not leave the lock held.
    // Swapping can wait, as q is local.
    qo_mutex_leave(g->lock);
    if (!ok) return 0;
    if (g->swap) qo_swap4_flt(q, 4);
  }
  double z[2][2] = {{q[0], q[1]}, {q[2], q[3]}};
  // For a position in the margin, the values of the nearest full cell are reworked for the cell
  // outside before the interpolation. Between the nodes both sides are 0.
  qo_grid_file::margin_cell(z, qo_grid_file::margin_target(xside, 1),
                            qo_grid_file::margin_target(yside, 1));
  const double a = z[0][0], b = z[0][1], c = z[1][0], d = z[1][1];
  return a + (b - a) * fx + (c - a) * fy + (d - b - c + a) * fx * fy;
}

int qo_mth_nh_fwd(qo_nh_grid *g, int n, double (*xy)[2]) {
  if (g == nullptr || xy == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lon, lat, sign;
    Cell c;
    // A point outside the grid and its margin keeps its coordinates and is not counted.
    if (!start(g, xy[i], &lon, &lat, &sign) || !locate(g, lon, lat, &c)) continue;
    double dlon, dlat;
    shifts_at(g, c, &dlon, &dlat);
    // The longitude shift is positive to the west, hence the subtraction: 3.6 seconds move the
    // point by 0.001 degrees. The result passes through qo_delta because 360 degrees may have been
    // taken off for the lookup.
    xy[i][0] = qo_delta((lon - dlon / 3600) * QO_DEG_TO_RAD);
    xy[i][1] = (lat + dlat / 3600) * QO_DEG_TO_RAD * sign;
    ++count;
  }
  return count;
}

// Looks for the position whose forward result is the given point, starting from that point and
// subtracting the residual on each pass. Unlike the forward, it counts a point as soon as its
// start lies within the margin.
int qo_mth_nh_inv(qo_nh_grid *g, int n, double (*xy)[2]) {
  if (g == nullptr || xy == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lon0, lat0, sign;
    if (!start(g, xy[i], &lon0, &lat0, &sign)) continue;
    double lon = lon0, lat = lat0;
    for (int k = 1; k <= kMaxEvaluations; ++k) {
      Cell c;
      // An estimate that has left the grid ends the search, and the last estimate is written out.
      if (!locate(g, lon, lat, &c)) break;
      double dlon, dlat;
      shifts_at(g, c, &dlon, &dlat);
      const double r = (lon - dlon / 3600) - lon0, q = (lat + dlat / 3600) - lat0;
      // Stopping comes before the correction, so the estimate that met the limit is kept as it was
      // evaluated.
      if ((std::fabs(r) <= kEps && std::fabs(q) <= kEps) || k == kMaxEvaluations) break;
      lon -= r;
      lat -= q;
    }
    xy[i][0] = qo_delta(lon * QO_DEG_TO_RAD);
    xy[i][1] = lat * QO_DEG_TO_RAD * sign;
    ++count;
  }
  return count;
}

// ---- Tools ----

namespace {

// The file name of a path without its folder and extension.
std::string stem(const char *path) {
  std::string name = qo_path_basename(path);
  const size_t dot = name.rfind('.');
  // Cuts at the last dot, so a dataset name that contains dots loses just its extension.
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void put_i32(unsigned char *b, int32_t v, bool swap) {
  if (swap) qo_swap4_int(&v, 1);
  std::memcpy(b, &v, 4);
}
void put_f32(unsigned char *b, float v, bool swap) {
  if (swap) qo_swap4_flt(&v, 1);
  std::memcpy(b, &v, 4);
}

}  // namespace

// Answers the length of the final line, which has no line end; the heading and a name printed on
// its own are not counted.
int qo_mth_nh_dump_hdr(const qo_nh_grid *g, FILE *out, int heading) {
  if (g == nullptr || out == nullptr) return 0;
  const std::string name = stem(g->las_path);
  if (heading) {
    std::fputs(
        "name           cols rows   lon-min  lat-min  lon-max  lat-max  lon-inc  lat-inc\n"
        "-------------- ---- ---- --------- -------- -------- -------- -------- --------\n",
        out);
  }
  const char *shown = name.c_str();
  // A name wider than its column goes on a line of its own, which keeps the numbers aligned.
  if (name.size() > 14) {
    std::fprintf(out, "%s\n", shown);
    shown = "";
  }
  return std::fprintf(out, "%-14s %4d %4d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f", shown, g->ncols,
                      g->nrows, g->xmin, g->ymin, g->xmax, g->ymax, g->dx, g->dy);
}

// Prints nothing for a pair read on demand. For a pair cut to an area, rows and columns are
// numbered from the first node kept.
void qo_mth_nh_dump_data(const qo_nh_grid *g, FILE *out) {
  if (g == nullptr || out == nullptr || g->las_data == nullptr || g->los_data == nullptr) return;
  for (int32_t r = 0; r < g->nrows; ++r) {
    std::fputs(
        "\n row   col       longitude        latitude       lon-shift       lat-shift\n"
        "----  ----  --------------  --------------  --------------  --------------\n",
        out);
    for (int32_t c = 0; c < g->ncols; ++c) {
      const size_t k = static_cast<size_t>(r) * g->ncols + c;
      std::fprintf(out, "%4d  %4d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c, g->xmin + g->dx * c,
                   g->ymin + g->dy * r, static_cast<double>(g->los_data[k]),
                   static_cast<double>(g->las_data[k]));
    }
  }
}

int qo_mth_nh_write_latlon(qo_nh_grid *g, const char *path, const char *text, int which) {
  if (g == nullptr || path == nullptr) return -1;
  const float *data = which == 1 ? g->los_data : g->las_data;
  if (data == nullptr) return -1;  // a pair read on demand holds no values to write
  char file[QO_NH_PATH_SIZE];
  // A name that does not fit is refused, so no file is created under a shortened one.
  if (qo_snprintf(file, QO_NH_PATH_SIZE, "%s.%s", path, which == 1 ? "los" : "las") >=
      QO_NH_PATH_SIZE)
    return -1;
  FILE *fp = qo_path_fopen(file, "wb");
  if (fp == nullptr) return -1;
  // The pair takes the new path as soon as the file is open, even if writing fails later.
  qo_strncpy(which == 1 ? g->los_path : g->las_path, file, QO_NH_PATH_SIZE);
  // The file is written in the byte order the pair was read in, though the values in memory are in
  // host order.
  const bool swap = g->swap != 0;
  // Leading words enough for the header to fit its record.
  const int32_t nz = g->ncols + g->nz >= QO_NH_HDR_SIZE / 4 ? g->nz : QO_NH_HDR_SIZE / 4 - g->ncols;
  const size_t reclen = (static_cast<size_t>(g->ncols) + nz) * 4;
  std::vector<unsigned char> rec(reclen, 0);
  // The text goes in before the numbers, which start at byte 64 and must overwrite it if it
  // reaches that far.
  if (text != nullptr) qo_strncpy(reinterpret_cast<char *>(rec.data()), text, QO_NH_TEXT_SIZE);
  put_i32(&rec[64], g->ncols, swap);
  put_i32(&rec[68], g->nrows, swap);
  put_i32(&rec[72], nz, swap);
  put_f32(&rec[76], static_cast<float>(g->xmin), swap);
  put_f32(&rec[80], static_cast<float>(g->dx), swap);
  put_f32(&rec[84], static_cast<float>(g->ymin), swap);
  put_f32(&rec[88], static_cast<float>(g->dy), swap);
  put_f32(&rec[92], static_cast<float>(g->angle), swap);
  std::fwrite(rec.data(), 1, reclen, fp);
  for (int32_t r = 0; r < g->nrows; ++r) {
    // Clears the header, or the previous row, so that the leading words are written as zeros.
    std::fill(rec.begin(), rec.end(), 0);
    for (int32_t c = 0; c < g->ncols; ++c)
      put_f32(&rec[(static_cast<size_t>(nz) + c) * 4], data[static_cast<size_t>(r) * g->ncols + c],
              swap);
    std::fwrite(rec.data(), 1, reclen, fp);
  }
  // The error flag of the stream persists, so one test covers the writes above. Closing can fail
  // as well, when it flushes the last buffered bytes.
  const bool ok = !ferror(fp);
  return fclose(fp) == 0 && ok ? 0 : -1;
}

int qo_mth_nh_write_files(qo_nh_grid *g, const char *dir, int subset) {
  if (g == nullptr) return -1;
  // Must be taken before the writes, because qo_mth_nh_write_latlon replaces las_path.
  const std::string name = stem(g->las_path);
  char suffix[64] = "", text_suffix[64] = "";
  if (subset) {
    // Whole degrees for the name; a grid read from a damaged file may hold any value.
    const auto whole = [](double v) {
      // Converting a double outside the range of int is undefined, so such values are limited
      // first and NaN becomes 0.
      if (v > -2147483648.0 && v < 2147483647.0) return static_cast<int>(v);
      return v > 0 ? INT_MAX : (v < 0 ? INT_MIN : 0);
    };
    const int a = whole(g->xmin), b = whole(g->ymin);
    // Adding 0.999 before truncation rounds a positive upper limit up: latitudes 38.5 to 41.25 are
    // named 38 and 42.
    const int c = whole(g->xmax + 0.999), d = whole(g->ymax + 0.999);
    std::snprintf(suffix, sizeof suffix, "_%d_%d_%d_%d", a, b, c, d);
    std::snprintf(text_suffix, sizeof text_suffix, " subset (%d, %d) to (%d, %d)", a, b, c, d);
  }
  // The name is shortened, not the suffix, so that together they take at most 63 characters;
  // blanks then fill the text to its full size.
  std::string text = name.substr(0, 63 - std::min<size_t>(63, std::strlen(text_suffix)));
  text += text_suffix;
  text.resize(QO_NH_TEXT_SIZE, ' ');
  char path[QO_NH_PATH_SIZE];
  if (qo_snprintf(path, QO_NH_PATH_SIZE, "%s/%s%s", dir != nullptr ? dir : ".", name.c_str(),
                  suffix) >= QO_NH_PATH_SIZE)
    return -1;
  const int las = qo_mth_nh_write_latlon(g, path, text.c_str(), 0);
  const int los = qo_mth_nh_write_latlon(g, path, text.c_str(), 1);
  // The second file is attempted even when the first has failed, and success needs both.
  return las == 0 && los == 0 ? 0 : -1;
}

// ---- The entries of the NADCON and HARN records ----

namespace qo_nh_method {

int32_t convert(const qo_struct_t *gt, int32_t n, double (*xy)[2], bool forward) {
  auto *g = static_cast<qo_nh_grid *>(qo_constants_data(qo_geogtran_constants(gt)));
  if (g == nullptr) return 0;
  return forward ? qo_mth_nh_fwd(g, n, xy) : qo_mth_nh_inv(g, n, xy);
}

// The first folder is searched before the second. Once the pair is open, qo_mth_nh_load_constants
// owns it, so there is nothing to release here whatever it answers.
int32_t load(const Folders &f, qo_constants *c, qo_struct_t **slots, int32_t read_all,
             const qo_gcs_extent *extent) {
  if (c == nullptr) return -1;
  char name[QO_HEADER_NAME_SIZE];
  qo_grid_method::dataset_name(slots, name);
  const std::string dirs = std::string(f.first) + "," + f.second;
  qo_nh_grid *g = qo_mth_nh_open(name, dirs.c_str());
  if (g == nullptr) return -1;
  return qo_mth_nh_load_constants(c, g, read_all, extent);
}

int32_t usable(const Folders &f, const char *dataset) {
  if (dataset == nullptr || dataset[0] == '\0') return 0;
  // Both files must be in the same folder, the condition under which qo_mth_nh_open accepts a
  // pair.
  auto both = [&](const char *dir, int mode) {
    return qo_datahome_find(nullptr, dir, nullptr, dataset, "los", mode) &&
           qo_datahome_find(nullptr, dir, nullptr, dataset, "las", mode);
  };
  return both(f.first, f.first_mode) || both(f.second, f.second_mode) ? 1 : 0;
}

// Builds both names from the first folder alone, the longitude file first and the latitude file
// second.
int32_t filenames(const Folders &f, qo_struct_t **slots, char *first, char *second) {
  qo_grid_method::filenames(slots, f.first, "los", first);
  qo_grid_method::filenames(slots, f.first, "las", second);
  return 1;
}

}  // namespace qo_nh_method

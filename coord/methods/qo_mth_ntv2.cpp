/* NTv2: latitude and longitude shifts interpolated in an NTv2 grid file of nested sub-files,
 * forward by adding them and inverse by iterating on the forward. The grid lies in the data
 * home's "ntv2" folder and is owned by the transformation's constants. */
#include <cmath>

#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/methods/qo_grid_method.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_ntv2.h"

namespace {

// Serves twice: as the tolerance of the comparisons below, and as the largest residual, in
// degrees, at which the inverse stops. From 8 degrees upward neighbouring doubles lie at least
// 2^-49 apart, so there the residual must become exactly zero.
constexpr double kTol = 8.881784197001252e-16;  // 2^-50
// Bounds the corrections of the inverse for a point whose residual never gets within kTol; the
// last estimate is then kept.
constexpr int kMaxIterations = 50;

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kTol);
}
// Strictly less and also beyond the tolerance, so a point that practically touches the outer limit
// of the margin counts as outside it.
bool below(double a, double b) {
  return a < b && !approx(a, b);
}

// Where a point lies in a sub-file (the cases of the interpolation).
int point_case(const ntv2_subfile *s, double lon, double lat) {
  const double w = s->lon_min, e = s->lon_max, so = s->lat_min, no = s->lat_max;
  // The east and south edges belong to the inside, while the west and north edges are cases of
  // their own. Columns are counted westward from lon_max and rows northward from lat_min, so a
  // point on the west or north edge has no further node to interpolate towards.
  const bool east_in = lon < e || approx(lon, e);
  const bool south_in = lat > so || approx(lat, so);
  const bool on_w = approx(lon, w), on_n = approx(lat, no);
  const bool lon_in = east_in && lon > w && !on_w;
  const bool lat_in = lat < no && !on_n && south_in;
  if (lon_in && lat_in) return NTV2_CASE_INSIDE;
  if (lon_in && on_n) return NTV2_CASE_NORTH_EDGE;
  if (on_w && lat_in) return NTV2_CASE_WEST_EDGE;
  if (on_w && on_n) return NTV2_CASE_NW_CORNER;
  // Reached by points outside the sub-file. The margin is one cell wide with both limits excluded:
  // for longitudes 10 to 20 and an increment of 1, it accepts longitudes above 9 and below 21.
  if (below(w - s->lon_inc, lon) && below(lon, e + s->lon_inc) && below(so - s->lat_inc, lat) &&
      below(lat, no + s->lat_inc))
    return NTV2_CASE_MARGIN;
  return NTV2_CASE_NONE;
}

// Needs the edge codes to stay contiguous from NTV2_CASE_NORTH_EDGE to NTV2_CASE_NW_CORNER;
// ntv2_find_rec also ranks them by number.
bool edge_case(int c) {
  return c >= NTV2_CASE_NORTH_EDGE && c <= NTV2_CASE_NW_CORNER;
}

// The factor turns the caller's unit into degrees and is divided out again afterwards. Zero,
// negative or NaN becomes 1, which treats the coordinates as degrees already.
double to_factor(double factor) {
  return factor > 0 ? factor : 1.0;
}

// The grid a transformation holds, or null.
ntv2_file *grid_of(const qo_struct_t *gt) {
  return static_cast<ntv2_file *>(qo_constants_data(qo_geogtran_constants(gt)));
}

// Answers the number of points shifted, 0 when no grid is held. Heights, parameters and epoch play
// no part.
int32_t qo_mth_ntv2_fwd(const qo_struct_t *gt, double *, const double *, int32_t n, double (*xy)[2],
                        double *) {
  ntv2_file *grid = grid_of(gt);
  return grid != nullptr ? ntv2_forward(grid, n, xy, QO_RAD_TO_DEG) : 0;
}

int32_t qo_mth_ntv2_inv(const qo_struct_t *gt, double *, const double *, int32_t n, double (*xy)[2],
                        double *) {
  ntv2_file *grid = grid_of(gt);
  return grid != nullptr ? ntv2_inverse(grid, n, xy, QO_RAD_TO_DEG) : 0;
}

// Answers 1 with the grid handed to the constants, or -1 with nothing attached. The constants are
// tested before the file is opened, so a grid is not loaded without a holder.
int32_t qo_mth_ntv2_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                         const qo_gcs_extent *extent) {
  if (!qo_constants_p(c)) return -1;
  char path[QO_PATH_SIZE];
  if (!qo_grid_method::find(slots, "ntv2", "gsb", QO_DATAHOME_MODE_ANYCASE, path)) return -1;
  double area[4];
  const double *ext = nullptr;
  if (extent != nullptr) {
    qo_grid_method::extent_degrees(extent, area);
    ext = area;
  }
  ntv2_file *grid = ntv2_load_file(path, 0, read_all, ext, nullptr);
  if (grid == nullptr) return -1;
  qo_constants_data_set(c, grid);
  return 1;
}

void qo_mth_ntv2_unload(qo_constants *c) {
  ntv2_delete(static_cast<ntv2_file *>(qo_constants_data(c)));
  // Clearing the pointer after the delete keeps grid_of from handing out a freed grid.
  qo_constants_data_set(c, nullptr);
}

int32_t qo_mth_ntv2_dflts(qo_struct_t **slots) {
  return qo_grid_method::dflts(slots);
}

int32_t qo_mth_ntv2_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_grid_method::valid(slots, name, err);
}

// Folder, extension and matching mode must stay the same as in the load, or a dataset reported
// usable could fail to load.
int32_t qo_mth_ntv2_usable(const char *dataset) {
  return qo_grid_method::usable(dataset, "ntv2", "gsb", QO_DATAHOME_MODE_ANYCASE);
}

int32_t qo_mth_ntv2_filenames(qo_struct_t **slots, char *first, char *second) {
  qo_grid_method::filenames(slots, "ntv2", "gsb", first);
  // The method has a single file, so a caller that offers a second buffer gets an empty string.
  if (second != nullptr) second[0] = '\0';
  return 1;
}

}  // namespace

// The entries are matched by position, so their order must follow the fields of qo_method_vector.
extern "C" const qo_method_vector qo_mth_ntv2_vector = {
    QO_MTH_NTV2,
    0x101,
    "NTv2",
    qo_mth_ntv2_fwd,
    qo_mth_ntv2_inv,
    qo_mth_ntv2_load,
    qo_mth_ntv2_unload,
    qo_mth_ntv2_dflts,
    qo_mth_ntv2_valid,
    qo_mth_ntv2_usable,
    qo_mth_ntv2_filenames,
};

// ---- Lookups in a grid ----

ntv2_subfile *ntv2_find_rec(ntv2_file *hdr, int *status, double lon, double lat) {
  // Set before the first return, so a caller that gets null reads NTV2_CASE_NONE.
  if (status != nullptr) *status = NTV2_CASE_NONE;
  if (hdr == nullptr || hdr->first_parent == nullptr) return nullptr;
  ntv2_subfile *chosen = nullptr;
  int chosen_case = NTV2_CASE_NONE;
  for (ntv2_subfile *s = hdr->first_parent; s != nullptr; s = s->next) {
    const int c = point_case(s, lon, lat);
    if (c == NTV2_CASE_INSIDE) {
      chosen = s;
      chosen_case = c;
      break;
    }
    // A lower edge code replaces a higher one, and on a tie the earlier sub-file stays. On a
    // border shared by an eastern and a western neighbour, the point is on the west edge of the
    // first but inside the second, which ends the search.
    if (edge_case(c) && (chosen == nullptr || chosen_case > c)) {
      chosen = s;
      chosen_case = c;
    } else if (c == NTV2_CASE_MARGIN && chosen == nullptr) {
      chosen = s;
      chosen_case = c;
    }
  }
  if (chosen == nullptr) return nullptr;
  // Down the tree: a child holding the point wins over its parent, even on its edge.
  if (chosen_case != NTV2_CASE_MARGIN) {
    int best = NTV2_CASE_MARGIN + 1;
    for (ntv2_subfile *level = chosen; level->child != nullptr;) {
      ntv2_subfile *picked = nullptr;
      for (ntv2_subfile *ch = level->child; ch != nullptr; ch = ch->next) {
        const int c = point_case(ch, lon, lat);
        if (c == NTV2_CASE_INSIDE) {
          picked = ch;
          best = c;
          break;
        }
        // With <= the later of two siblings with the same edge case wins, unlike the strict
        // comparison among the top-level sub-files.
        if (edge_case(c) && c <= best) {
          picked = ch;
          best = c;
        }
      }
      if (picked == nullptr) break;
      chosen = picked;
      chosen_case = best;
      level = picked;
    }
  }
  // The case belongs to the sub-file returned; ntv2_calculate_shifts needs the two together.
  if (status != nullptr) *status = chosen_case;
  return chosen;
}

double ntv2_calculate_one_shift(ntv2_file *hdr, const ntv2_subfile *sub, int status, int col,
                                int row, int col_flag, double dx, double dy, int row_flag,
                                int component) {
  double z00 = 0, z01 = 0, z10 = 0, z11 = 0;
  auto at = [&](int r, int c) { return ntv2_get_shift(hdr, sub, r, c, component); };
  switch (status) {
    case NTV2_CASE_INSIDE:
      z00 = at(row, col);
      z01 = at(row, col + 1);
      z10 = at(row + 1, col);
      z11 = at(row + 1, col + 1);
      break;
    // No row lies above the north edge, so the row is repeated instead of read. The differences in
    // dy become zero and the interpolation runs along the edge alone.
    case NTV2_CASE_NORTH_EDGE:
      z00 = at(row, col);
      z01 = at(row, col + 1);
      z10 = z00;
      z11 = z01;
      break;
    case NTV2_CASE_WEST_EDGE:
      z00 = at(row, col);
      z10 = at(row + 1, col);
      z01 = z00;
      z11 = z10;
      break;
    case NTV2_CASE_NW_CORNER:
      z00 = at(row, col);
      z01 = z10 = z11 = z00;
      break;
    case NTV2_CASE_MARGIN: {
      double z[2][2] = {{at(row, col), at(row, col + 1)}, {at(row + 1, col), at(row + 1, col + 1)}};
      // The caller has moved col and row to a full cell within the grid; the flags tell on which
      // side the point really lies. They run in opposite senses: below index 0, col_flag is 1 but
      // row_flag is -1.
      qo_grid_file::margin_cell(z, qo_grid_file::margin_target(col_flag, 0),
                                qo_grid_file::margin_target(row_flag, 1));
      z00 = z[0][0];
      z01 = z[0][1];
      z10 = z[1][0];
      z11 = z[1][1];
      break;
    }
    default:
      return 0;
  }
  // Bilinear interpolation. With z00 = 1, z01 = 3, z10 = 2, z11 = 6 and both fractions 0.5, it
  // gives 1 + 1 + 0.5 + 2 * 0.25 = 3, the mean of the four.
  const double v =
      z00 + (z01 - z00) * dx + (z10 - z00) * dy + ((z11 - z01) - (z10 - z00)) * dx * dy;
  return v * hdr->scnv / 3600.0;
}

// Gives both shifts in degrees, to be added to the position. The longitude shift is negated
// because NTv2 counts longitude positive to the west.
void ntv2_calculate_shifts(ntv2_file *hdr, const ntv2_subfile *sub, int status, double *lon_shift,
                           double *lat_shift, double lon, double lat) {
  *lon_shift = *lat_shift = 0;
  if (hdr == nullptr || sub == nullptr) return;
  // With lon_max 20 and an increment of 0.5, longitude 18.75 gives 2.5: column 2 from the east,
  // fraction 0.5.
  const double c = (sub->lon_max - lon) / sub->lon_inc;
  const double r = (lat - sub->lat_min) / sub->lat_inc;
  // Cells as integers, saturated: a damaged header may give any ratio here.
  auto cell = [](double v) {
    // Converting a double outside the range of int is undefined. The negated test also catches
    // NaN, which ends as the negative limit.
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(v);
  };
  int col = 0, row = 0, col_flag = 0, row_flag = 0;
  if (status == NTV2_CASE_MARGIN) {
    // Truncation would turn -0.3 into cell 0, so a negative ratio is set to -1, which leaves a
    // fraction of 0.7.
    col = c < 0 ? -1 : cell(c);
    row = r < 0 ? -1 : cell(r);
    // Fractions and flags must be taken before the clamping below, since they describe the cell
    // the point is in, not the one that is read. With 5 columns, a ratio of 4.3 gives fraction 0.3
    // and flag -1, then column 3.
    const double dx = c - col, dy = r - row;
    col_flag = col < 0 ? 1 : col > sub->ncols - 2 ? -1 : 0;
    row_flag = row < 0 ? -1 : row > sub->nrows - 2 ? 1 : 0;
    if (col > sub->ncols - 2) col = sub->ncols - 2;
    if (col < 0) col = 0;
    if (row > sub->nrows - 2) row = sub->nrows - 2;
    if (row < 0) row = 0;
    *lon_shift =
        -ntv2_calculate_one_shift(hdr, sub, status, col, row, col_flag, dx, dy, row_flag, 0);
    *lat_shift =
        ntv2_calculate_one_shift(hdr, sub, status, col, row, col_flag, dx, dy, row_flag, 1);
    return;
  }
  // Truncation towards zero suits a point that passes the east or south edge within the tolerance:
  // its tiny negative ratio still gives cell 0.
  col = cell(c);
  row = cell(r);
  const double dx = c - col, dy = r - row;
  *lon_shift = -ntv2_calculate_one_shift(hdr, sub, status, col, row, 0, dx, dy, 0, 0);
  *lat_shift = ntv2_calculate_one_shift(hdr, sub, status, col, row, 0, dx, dy, 0, 1);
}

int ntv2_forward(ntv2_file *hdr, int n, double (*xy)[2], double factor) {
  if (hdr == nullptr || xy == nullptr || n < 1) return 0;
  factor = to_factor(factor);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const double lon = xy[i][0] * factor, lat = xy[i][1] * factor;
    int status = 0;
    const ntv2_subfile *s = ntv2_find_rec(hdr, &status, lon, lat);
    // A point outside the grid keeps its coordinates and is not counted.
    if (s == nullptr) continue;
    double dlon, dlat;
    ntv2_calculate_shifts(hdr, s, status, &dlon, &dlat, lon, lat);
    xy[i][0] = (lon + dlon) / factor;
    xy[i][1] = (lat + dlat) / factor;
    ++count;
  }
  return count;
}

// Solves g + shift(g) = t by repeated correction, starting at g = t. For t = 10 and a constant
// shift of 0.001, the first pass moves g to 9.999 and the second finds no residual.
int ntv2_inverse(ntv2_file *hdr, int n, double (*xy)[2], double factor) {
  if (hdr == nullptr || xy == nullptr || n < 1) return 0;
  factor = to_factor(factor);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const double tlon = xy[i][0] * factor, tlat = xy[i][1] * factor;
    double glon = tlon, glat = tlat;
    int k = 0;
    for (;;) {
      int status = 0;
      // Looked up anew on each pass, because a corrected estimate may fall in another sub-file.
      const ntv2_subfile *s = ntv2_find_rec(hdr, &status, glon, glat);
      if (s == nullptr) break;
      double dlon, dlat;
      ntv2_calculate_shifts(hdr, s, status, &dlon, &dlat, glon, glat);
      const double rlon = glon + dlon - tlon, rlat = glat + dlat - tlat;
      if (std::fabs(rlon) <= kTol && std::fabs(rlat) <= kTol) break;
      glon -= rlon;
      glat -= rlat;
      if (++k >= kMaxIterations) break;
    }
    // No correction was made: the point has no sub-file, or its shift is within the tolerance. It
    // stays as it was and is not counted.
    if (k < 1) continue;
    xy[i][0] = glon / factor;
    xy[i][1] = glat / factor;
    ++count;
  }
  return count;
}

int ntv2_transform(ntv2_file *hdr, int n, double (*xy)[2], int direction, double factor) {
  return direction != 0 ? ntv2_forward(hdr, n, xy, factor) : ntv2_inverse(hdr, n, xy, factor);
}

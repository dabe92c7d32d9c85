/* NADCON5: latitude, longitude and (with a third grid) ellipsoidal height shifts from the grid
 * files one dataset name gives by its ".lat." part, under the data home's "nadcon5" folder; the
 * kernel is chosen by Interpolation_Type in every call. Every header is checked against its
 * file's size before a value is read. */
#include "coord/methods/qo_n5.h"

#include <sys/types.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/math/qo_trig.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_grid_kernels.h"
#include "coord/methods/qo_grid_method.h"

namespace {

// Shifts points in place by values interpolated from two or three matching grid files. Loading
// opens the files, checks their headers, and then either reads all values into memory or creates a
// lock for reading them one at a time; that order is required, since each step relies on fields
// set by the one before. The finished set is kept in the method's constants, where forward and
// inverse find it and unload frees it. Forward adds the shifts at the given point, and inverse
// repeats the same lookup until its estimate shifts onto that point.
constexpr double kEps = 3.552713678800501e-15;  // 2^-48
constexpr int kMaxIterations = 50;
constexpr int kNameSize = 80;
// Counts above this are not believed (a row record stays within 32 bits).
constexpr int64_t kMaxValues = int64_t{1} << 28;
constexpr int kInterpolationSlot = 12;
// Tried in this order, so a placeholder part wins over a component part wherever each stands in
// the name.
constexpr const char *kParts[] = {".XXX.", ".xxx.", ".lat.", ".lon.", ".eht."};

// The order matters: n5_get_shift rejects any component below kLat or above kEht.
enum Component { kLat = 0, kLon = 1, kEht = 2 };

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kEps);
}
bool strictly_inside(double v, double lo, double hi) {
  return v > lo && v < hi && !approx(v, lo) && !approx(v, hi);
}

// The name with its part's three letters replaced.
std::string with_part(const char *name, int pos, const char *letters) {
  std::string s = name;
  // A position that leaves no room for three letters returns the name unchanged. With "a.lat.b",
  // position 2 and "lon" the result is "a.lon.b".
  if (pos >= 0 && static_cast<size_t>(pos) + 3 <= s.size())
    s.replace(static_cast<size_t>(pos), 3, letters);
  return s;
}

// The counts a grid can be looked up with, all of whose rows its file holds.
bool usable_grid(const qo_n5_file_hdr &h, FILE *fp) {
  // Widened to 64 bits before multiplying, so large counts from a damaged header cannot overflow
  // and slip under the limit.
  if (h.nrows < 1 || h.ncols < 1 || int64_t{h.nrows} * h.ncols > kMaxValues) return false;
  // Written as a negated comparison so that a NaN step is refused as well; infinite steps need the
  // separate test.
  if (!(h.lat_step > 0 && h.lon_step > 0) || !std::isfinite(h.lat_step) ||
      !std::isfinite(h.lon_step) || !std::isfinite(h.lat_min) || !std::isfinite(h.lon_min))
    return false;
  // Each row is a record of 4-byte values between two 4-byte markers. Three rows of five columns
  // need 3 * (20 + 8) = 84 bytes after the header.
  const int64_t need = QO_N5_HDR_SIZE + int64_t{h.nrows} * (int64_t{h.ncols} * 4 + 8);
  const int64_t size = qo_grid_file::size_of(fp);
  return size >= 0 && need <= size;
}

// Codes other than 2, 4 and 12, including the 0 that kernel_param returns for an unusable value,
// select the quadratic kernel.
qo_grid_kernels::Kernel kernel_of(int kernel) {
  switch (kernel) {
    case 2:
      return qo_grid_kernels::kBilinear;
    case 4:
      return qo_grid_kernels::kCubic;
    case 12:
      return qo_grid_kernels::kSmoothStep;
    default:
      return qo_grid_kernels::kQuadratic;
  }
}

// Drops the marker on either side of each row and packs the rows without gaps, so dst must have
// room for nrows * ncols values. A short read fails the whole grid.
bool read_values(FILE *fp, float *dst, int32_t nrows, int32_t ncols, bool swap) {
  if (fseeko(fp, QO_N5_HDR_SIZE, SEEK_SET) != 0) return false;
  size_t got = 0;
  for (int32_t r = 0; r < nrows; ++r) {
    int32_t marker;
    if (fread(&marker, 4, 1, fp) != 1) return false;
    got = fread(dst + static_cast<size_t>(r) * ncols, sizeof(float), ncols, fp);
    if (got != static_cast<size_t>(ncols) || fread(&marker, 4, 1, fp) != 1) return false;
  }
  if (ferror(fp)) return false;
  // The cast holds because usable_grid has limited the number of values.
  if (swap) qo_swap4_flt(dst, static_cast<int>(int64_t{nrows} * ncols));
  return true;
}

// The degrees and height of a point; false outside the widened extents.
bool prepare(const qo_n5_grid *s, const double *p, const double *h, double *lat, double *lon,
             double *hgt) {
  *lat = p[1] * QO_RAD_TO_DEG;
  *lon = n5_delta(p[0] * QO_RAD_TO_DEG);
  *hgt = h != nullptr ? *h : 0.0;
  // The longitude has been brought to the 0 to 360 scale and is compared with the header's values
  // directly, without trying another turn.
  if (!strictly_inside(*lat, s->w_lat_min, s->w_lat_max) ||
      !strictly_inside(*lon, s->w_lon_min, s->w_lon_max))
    return false;
  // With a height grid the point must lie in both extents; otherwise it is skipped entirely, not
  // shifted in latitude and longitude alone.
  return !s->has_eht || (strictly_inside(*lat, s->e_lat_min, s->e_lat_max) &&
                         strictly_inside(*lon, s->e_lon_min, s->e_lon_max));
}

// ---- The record's entries ----

qo_n5_grid *set_of(const qo_struct_t *gt) {
  return static_cast<qo_n5_grid *>(qo_constants_data(qo_geogtran_constants(gt)));
}

int kernel_param(const double *parm) {
  const double v = parm != nullptr ? std::trunc(parm[kInterpolationSlot]) : 0.0;
  // The bound keeps the conversion to int defined, and a NaN fails it and gives 0. A parameter of
  // 12.9 is truncated to 12.
  return std::fabs(v) < 1e6 ? static_cast<int>(v) : 0;
}

int32_t qo_mth_nadcon5_fwd(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                           double (*xy)[2], double *h) {
  qo_n5_grid *s = set_of(gt);
  return s != nullptr ? qo_mth_n5_fwd(s, kernel_param(parm), n, xy, h) : 0;
}

int32_t qo_mth_nadcon5_inv(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                           double (*xy)[2], double *h) {
  qo_n5_grid *s = set_of(gt);
  return s != nullptr ? qo_mth_n5_inv(s, kernel_param(parm), n, xy, h) : 0;
}

int32_t qo_mth_nadcon5_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                            const qo_gcs_extent *) {
  if (c == nullptr) return -1;
  char name[QO_HEADER_NAME_SIZE];
  qo_grid_method::dataset_name(slots, name);
  qo_n5_grid *s = qo_mth_n5_open(name, nullptr);
  if (s == nullptr) return -1;
  int code = qo_mth_n5_read_hdrs(s);
  if (code == 0 && read_all) code = qo_mth_n5_read_data(s);
  // Values will be read from the open files during conversions, so calls that share the set need a
  // lock around each seek and read.
  if (code == 0 && !read_all) {
    s->lock = qo_mutex_create();
    if (s->lock == nullptr) code = 1;
  }
  if (code != 0) {
    // Closing copes with a set at any stage of loading, so every failure after the open ends here.
    qo_mth_n5_close(s);
    return -1;
  }
  // Ownership passes to the constants; qo_mth_nadcon5_unload closes the set.
  qo_constants_data_set(c, s);
  return 1;
}

void qo_mth_nadcon5_unload(qo_constants *c) {
  qo_mth_n5_close(static_cast<qo_n5_grid *>(qo_constants_data(c)));
  qo_constants_data_set(c, nullptr);
}

int32_t qo_mth_nadcon5_dflts(qo_struct_t **slots) {
  return qo_grid_method::dflts(slots);
}

int32_t qo_mth_nadcon5_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_grid_method::valid(slots, name, err);
}

int32_t qo_mth_nadcon5_usable(const char *dataset) {
  if (dataset == nullptr) return 0;
  const int pos = qo_mth_n5_find_xxx(dataset);
  if (pos < 0) return 0;
  // Only these two grids are required; a missing height grid does not make the dataset unusable.
  for (const char *letters : {"lon", "lat"}) {
    const std::string name = with_part(dataset, pos, letters);
    if (!qo_datahome_find(nullptr, "nadcon5", nullptr, name.c_str(), "b", QO_DATAHOME_MODE_EXACT))
      return 0;
  }
  return 1;
}

int32_t qo_mth_nadcon5_filenames(qo_struct_t **slots, char *first, char *second) {
  // Emptied before anything can fail, so a return of 0 leaves no stale names behind. On success
  // the first is the longitude file and the second the latitude file, and each buffer must hold
  // QO_PATH_SIZE characters.
  if (first != nullptr) first[0] = '\0';
  if (second != nullptr) second[0] = '\0';
  char name[QO_HEADER_NAME_SIZE];
  qo_grid_method::dataset_name(slots, name);
  const char *base = qo_grid_method::strip_prefix(name);
  const int pos = qo_mth_n5_find_xxx(base);
  if (base[0] == '\0' || pos < 0) return 0;
  if (first != nullptr)
    qo_snprintf(first, QO_PATH_SIZE, "nadcon5/%s.b", with_part(base, pos, "lon").c_str());
  if (second != nullptr)
    qo_snprintf(second, QO_PATH_SIZE, "nadcon5/%s.b", with_part(base, pos, "lat").c_str());
  return 1;
}

}  // namespace

extern "C" const qo_method_vector qo_mth_nadcon5_vector = {
    QO_MTH_NADCON5,
    0x501,
    "NADCON5",
    qo_mth_nadcon5_fwd,
    qo_mth_nadcon5_inv,
    qo_mth_nadcon5_load,
    qo_mth_nadcon5_unload,
    qo_mth_nadcon5_dflts,
    qo_mth_nadcon5_valid,
    qo_mth_nadcon5_usable,
    qo_mth_nadcon5_filenames,
};

// ---- The grid set ----

int qo_mth_n5_find_xxx(const char *name) {
  if (name == nullptr) return -1;
  for (const char *part : kParts) {
    // The 1 steps over the leading dot to the letters that with_part replaces: "a.lat.b" gives 2.
    if (const char *at = std::strstr(name, part)) return static_cast<int>(at - name) + 1;
  }
  return -1;
}

// The code is 0 for success, 1 for no memory, 2 for a name without a known part, 3 for a missing
// latitude file and 4 for a missing longitude file.
qo_n5_grid *qo_mth_n5_open(const char *dataset, int *code) {
  auto done = [code](int c) {
    if (code != nullptr) *code = c;
  };
  done(0);
  char name[kNameSize];
  qo_strncpy(name, dataset != nullptr ? dataset : "", kNameSize);
  const int pos = qo_mth_n5_find_xxx(name);
  if (pos < 0) {
    done(2);
    return nullptr;
  }
  auto *s = static_cast<qo_n5_grid *>(qo_memalloc(sizeof(qo_n5_grid)));
  if (s == nullptr) {
    done(1);
    return nullptr;
  }
  // Zeroed so that qo_mth_n5_close can tell which files and lock exist when a later step fails.
  std::memset(s, 0, sizeof *s);
  auto open = [&](const char *letters, char *path) {
    return qo_datahome_open(path, "nadcon5", nullptr, with_part(name, pos, letters).c_str(), "b",
                            QO_DATAHOME_MODE_ANYCASE);
  };
  s->lat_fp = open("lat", s->lat_path);
  if (s->lat_fp == nullptr) {
    qo_mth_n5_close(s);
    done(3);
    return nullptr;
  }
  s->lon_fp = open("lon", s->lon_path);
  if (s->lon_fp == nullptr) {
    qo_mth_n5_close(s);
    done(4);
    return nullptr;
  }
  s->eht_fp = open("eht", s->eht_path);
  // A height file that does not open is no error; the set then shifts only latitude and longitude.
  s->has_eht = s->eht_fp != nullptr ? 1 : 0;
  return s;
}

int n5_read_file_hdr(FILE *fp, qo_n5_file_hdr *h, int *swapped) {
  std::memset(h, 0, sizeof *h);
  if (swapped != nullptr) *swapped = 0;
  unsigned char b[QO_N5_HDR_SIZE];
  if (fp == nullptr || fseeko(fp, 0, SEEK_SET) != 0 || fread(b, 1, sizeof b, fp) != sizeof b)
    return -1;
  // Copied field by field because the file packs its 8-byte values from offset 4, where a struct
  // would normally have padding.
  std::memcpy(&h->marker1, b, 4);
  std::memcpy(&h->lat_min, b + 4, 8);
  std::memcpy(&h->lon_min, b + 12, 8);
  std::memcpy(&h->lat_step, b + 20, 8);
  std::memcpy(&h->lon_step, b + 28, 8);
  std::memcpy(&h->nrows, b + 36, 4);
  std::memcpy(&h->ncols, b + 40, 4);
  std::memcpy(&h->kind, b + 44, 4);
  std::memcpy(&h->marker2, b + 48, 4);
  // Compared before any swapping, which works because equal markers have equal bytes in either
  // order.
  if (h->marker1 != h->marker2) return -1;
  // A kind that reads as 1 shows that the file has the machine's byte order; any other value is
  // taken as the opposite order.
  if (h->kind == 1) return 0;
  // Each call swaps a run of neighbouring fields, so the four doubles, and likewise the two
  // counts, must stay adjacent and in this order in the struct. The markers and the kind remain as
  // read.
  qo_swap8_dbl(&h->lat_min, 4);
  qo_swap4_int(&h->nrows, 2);
  if (swapped != nullptr) *swapped = 1;
  return 0;
}

// Returns 0, or 5, 6 or 7 for an unusable latitude, longitude or height header, or 8 when the
// grids do not match. The files must already be open.
int qo_mth_n5_read_hdrs(qo_n5_grid *s) {
  if (s == nullptr) return 5;
  qo_n5_file_hdr lat, lon;
  int swapped = 0, lon_swapped = 0;
  if (n5_read_file_hdr(s->lat_fp, &lat, &swapped) != 0 || !usable_grid(lat, s->lat_fp)) return 5;
  s->swap = swapped;
  if (n5_read_file_hdr(s->lon_fp, &lon, &lon_swapped) != 0 || !usable_grid(lon, s->lon_fp))
    return 6;
  // The kinds are compared as read, so their equality also proves a common byte order, and the one
  // swap flag serves both files.
  if (std::memcmp(&lat.marker1, &lon.marker1, 4) != 0 || lat.lat_min != lon.lat_min ||
      lat.lon_min != lon.lon_min || lat.lat_step != lon.lat_step || lat.lon_step != lon.lon_step ||
      lat.nrows != lon.nrows || lat.ncols != lon.ncols || lat.kind != lon.kind ||
      lat.marker2 != lon.marker2)
    return 8;
  // Placeholder steps keep the height extent computable without a height grid; prepare then
  // ignores that extent.
  s->eht_lat_step = s->eht_lon_step = 1.0;
  if (s->has_eht) {
    qo_n5_file_hdr eht;
    int eht_swapped = 0;
    // A height grid in the other byte order than the latitude grid is refused: the set's values
    // are read in one order.
    if (n5_read_file_hdr(s->eht_fp, &eht, &eht_swapped) != 0 || !usable_grid(eht, s->eht_fp) ||
        eht_swapped != swapped)
      return 7;
    // Only the origin has to agree. The height grid may have its own steps and counts, which is
    // why these are stored separately.
    if (eht.lat_min != lat.lat_min || eht.lon_min != lat.lon_min) return 8;
    s->eht_nrows = eht.nrows;
    s->eht_ncols = eht.ncols;
    s->eht_reclen = eht.ncols * 4 + 8;
    s->eht_lat_step = eht.lat_step;
    s->eht_lon_step = eht.lon_step;
  }
  s->nrows = lat.nrows;
  s->ncols = lat.ncols;
  s->reclen = lat.ncols * 4 + 8;
  s->lat_step = lat.lat_step;
  s->lon_step = lat.lon_step;
  // Latitude and longitude shifts are stored in seconds of arc and divided into degrees; heights
  // are used as stored.
  s->lat_divisor = s->lon_divisor = 3600.0;
  s->eht_divisor = 1.0;
  s->lat_min = lat.lat_min;
  // The last node is one step fewer than the count: 5 rows from 20 at a step of 0.5 end at 22, and
  // the widened extent below runs from 19.5 to 22.5.
  s->lat_max = lat.lat_min + lat.lat_step * (lat.nrows - 1);
  s->lon_min = lat.lon_min;
  s->lon_max = lat.lon_min + lat.lon_step * (lat.ncols - 1);
  s->w_lat_min = s->lat_min - s->lat_step;
  s->w_lat_max = s->lat_max + s->lat_step;
  s->w_lon_min = s->lon_min - s->lon_step;
  s->w_lon_max = s->lon_max + s->lon_step;
  s->e_lat_min = s->lat_min - s->eht_lat_step;
  s->e_lat_max = s->lat_max + s->eht_lat_step;
  s->e_lon_min = s->lon_min - s->eht_lon_step;
  s->e_lon_max = s->lon_max + s->eht_lon_step;
  return 0;
}

// Needs the counts from qo_mth_n5_read_hdrs. It returns 1 for lack of memory and 9, 10 or 11 for a
// failed latitude, longitude or height read; whatever was allocated by then is left for
// qo_mth_n5_close.
int qo_mth_n5_read_data(qo_n5_grid *s) {
  const size_t n = static_cast<size_t>(s->nrows) * static_cast<size_t>(s->ncols);
  s->lat_data = static_cast<float *>(qo_memalloc(n * sizeof(float)));
  s->lon_data = static_cast<float *>(qo_memalloc(n * sizeof(float)));
  if (s->has_eht)
    s->eht_data = static_cast<float *>(qo_memalloc(
        static_cast<size_t>(s->eht_nrows) * static_cast<size_t>(s->eht_ncols) * sizeof(float)));
  if (s->lat_data == nullptr || s->lon_data == nullptr || (s->has_eht && s->eht_data == nullptr))
    return 1;
  const bool swap = s->swap != 0;
  if (!read_values(s->lat_fp, s->lat_data, s->nrows, s->ncols, swap)) return 9;
  fclose(s->lat_fp);
  // Set to null so that qo_mth_n5_close does not close the same file twice.
  s->lat_fp = nullptr;
  if (!read_values(s->lon_fp, s->lon_data, s->nrows, s->ncols, swap)) return 10;
  fclose(s->lon_fp);
  s->lon_fp = nullptr;
  if (s->has_eht) {
    if (!read_values(s->eht_fp, s->eht_data, s->eht_nrows, s->eht_ncols, swap)) return 11;
    fclose(s->eht_fp);
    s->eht_fp = nullptr;
  }
  return 0;
}

// Accepts null and partly built sets. No conversion may still be using the set, since its lock is
// deleted too.
void qo_mth_n5_close(qo_n5_grid *s) {
  if (s == nullptr) return;
  for (FILE *fp : {s->lat_fp, s->lon_fp, s->eht_fp}) {
    if (fp != nullptr) fclose(fp);
  }
  if (s->lock != nullptr) qo_mutex_delete(s->lock);
  qo_memdealloc(s->lat_data);
  qo_memdealloc(s->lon_data);
  qo_memdealloc(s->eht_data);
  qo_memdealloc(s);
}

float n5_get_shift(qo_n5_grid *s, int component, int row, int col) {
  if (s == nullptr || component < kLat || component > kEht) return 0;
  const bool eht = component == kEht;
  const int32_t nrows = eht ? s->eht_nrows : s->nrows, ncols = eht ? s->eht_ncols : s->ncols;
  // Nodes beyond the edge count as zero shift, as do failed reads further down.
  if (row < 0 || col < 0 || row >= nrows || col >= ncols) return 0;
  const size_t k = static_cast<size_t>(row) * ncols + col;
  // The latitude array decides for all components whether values come from memory or from the
  // files.
  if (s->lat_data != nullptr) {
    const float *data = component == kLat   ? s->lat_data
                        : component == kLon ? s->lon_data
                                            : s->eht_data;
    return data != nullptr ? data[k] : 0;
  }
  FILE *fp = component == kLat ? s->lat_fp : component == kLon ? s->lon_fp : s->eht_fp;
  qo_mutex_enter(s->lock);
  if (fp == nullptr) {
    qo_mutex_leave(s->lock);
    return 0;
  }
  // Counts whole records, markers included: with 5 columns a record is 28 bytes, so row 2, column
  // 3 lies 2 * 28 + 12 = 68 bytes past the data offset.
  const int64_t pos =
      QO_N5_DATA_OFFSET + int64_t{row} * (eht ? s->eht_reclen : s->reclen) + int64_t{col} * 4;
  float v = 0;
  // Seek and read stay under one lock because they share the file's position.
  const bool ok = fseeko(fp, static_cast<off_t>(pos), SEEK_SET) == 0 && fread(&v, 4, 1, fp) == 1;
  qo_mutex_leave(s->lock);
  if (!ok) return 0;
  if (s->swap) qo_swap4_flt(&v, 1);
  return v;
}

double n5_calc_shift(qo_n5_grid *s, int kernel, int component, double lat, double lon) {
  if (s == nullptr || (component == kEht && !s->has_eht)) return 0;
  const bool eht = component == kEht;
  auto get = [s, component](int r, int c) { return n5_get_shift(s, component, r, c); };
  // The latitude grid's origin serves the height grid too, which is valid because the header check
  // requires equal origins.
  const double v = qo_grid_kernels::interpolate(
      kernel_of(kernel), lon, lat, s->lon_min, s->lat_min, eht ? s->eht_lon_step : s->lon_step,
      eht ? s->eht_lat_step : s->lat_step, eht ? s->eht_nrows : s->nrows,
      eht ? s->eht_ncols : s->ncols, get);
  return v / (component == kLat   ? s->lat_divisor
              : component == kLon ? s->lon_divisor
                                  : s->eht_divisor);
}

// Brings any finite longitude to the 0 to 360 scale that the extents are compared on: -75 becomes
// 285, and 540 becomes 180.
double n5_delta(double lon) {
  double r = std::fmod(lon, 360.0);
  if (r < -180) {
    r += 360;
  } else if (r > 180) {
    r -= 360;
  }
  if (r < 0) r += 360;
  return r;
}

int qo_mth_n5_fwd(qo_n5_grid *s, int kernel, int n, double (*xy)[2], double *h) {
  // Bad arguments give -1, unlike 0, which means that no point lay inside the grid.
  if (s == nullptr || xy == nullptr || n < 1) return -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lat, lon, hgt;
    if (!prepare(s, xy[i], h != nullptr ? &h[i] : nullptr, &lat, &lon, &hgt)) continue;
    // All three shifts are taken at the original position before anything is written back.
    const double dlat = n5_calc_shift(s, kernel, kLat, lat, lon);
    const double dlon = n5_calc_shift(s, kernel, kLon, lat, lon);
    const double dh = n5_calc_shift(s, kernel, kEht, lat, lon);
    xy[i][1] = (lat + dlat) * QO_DEG_TO_RAD;
    xy[i][0] = qo_delta((lon + dlon) * QO_DEG_TO_RAD);
    if (h != nullptr) h[i] = hgt + dh;
    ++count;
  }
  return count;
}

int qo_mth_n5_inv(qo_n5_grid *s, int kernel, int n, double (*xy)[2], double *h) {
  if (s == nullptr || xy == nullptr || n < 1) return -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lat0, lon0, hgt0;
    if (!prepare(s, xy[i], h != nullptr ? &h[i] : nullptr, &lat0, &lon0, &hgt0)) continue;
    double lat = lat0, lon = lon0, hgt = hgt0;
    for (int it = 0; it < kMaxIterations; ++it) {
      // The miss of the shifted estimate against the given point. A constant shift of 3.6 seconds
      // is 0.001 degrees, so a target of 40 gives 39.999 after one round.
      const double rlat = lat + n5_calc_shift(s, kernel, kLat, lat, lon) - lat0;
      const double rlon = lon + n5_calc_shift(s, kernel, kLon, lat, lon) - lon0;
      const double rh = hgt + n5_calc_shift(s, kernel, kEht, lat, lon) - hgt0;
      lat -= rlat;
      lon -= rlon;
      hgt -= rh;
      // Tested after the correction, so even the last tiny miss has been applied. If the rounds
      // run out, the latest estimate is still written and counted.
      if (std::fabs(rlon) <= kEps && std::fabs(rlat) <= kEps && std::fabs(rh) <= kEps) break;
    }
    xy[i][1] = lat * QO_DEG_TO_RAD;
    xy[i][0] = qo_delta(lon * QO_DEG_TO_RAD);
    if (h != nullptr) h[i] = hgt;
    ++count;
  }
  return count;
}

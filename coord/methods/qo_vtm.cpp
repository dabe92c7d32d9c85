/* Vertical grid files: opening a grid by its dataset name under the data home, reading the header
 * of each format into the internal header (byte order decided from the header itself), checking
 * the header's counts, spacings and layout against the file's size, reading the values whole or
 * cut to an area of interest, and holding an opened grid in a transformation's constants. */
#include "coord/methods/qo_vtm.h"

#include <sys/types.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_grid_file.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;
// The VTGridFile routine keeps its found path in a header-sized buffer.
constexpr int kVtgridPathSize = 240;
// A header's counts above this are not believed (2^28 nodes in one direction).
constexpr double kMaxCount = 268435456.0;

// The traits of a format that its header does not state: where its files live, and the starting
// values set_defaults copies into a header before the fields read from the file replace some of
// them.
struct Layout {
  const char *label;
  const char *dir;
  const char *ext;
  // Tells which row the file stores first. The values reader uses it to place rows and to decide
  // which skipped rows need a seek.
  int32_t lat_dir;
  int32_t mode;
  // A divisor, not a multiplier: the values reader divides by it, so with 1000 a stored 1500
  // becomes 1.5.
  double scale;
  double empty;
};
constexpr Layout kEgm84 = {"EGM84", "egm", "grd", QO_VTM_LAT_N_S, QO_VTM_MODE_SUBTRACT, 1, 9999};
constexpr Layout kEgm96 = {"EGM96", "egm", "grd", QO_VTM_LAT_N_S, QO_VTM_MODE_SUBTRACT, 1, 9999};
constexpr Layout kGeoid = {"geoid", "geoid", "bin", QO_VTM_LAT_S_N, QO_VTM_MODE_SUBTRACT, 1, 9999};
constexpr Layout kVdatum = {"vdatum",        "vdatum", "gtx",   QO_VTM_LAT_S_N,
                            QO_VTM_MODE_ADD, 1,        -88.8888};
constexpr Layout kVertcon = {"vertcon",       "vertcon", nullptr, QO_VTM_LAT_S_N,
                             QO_VTM_MODE_ADD, 1000,      9999};
constexpr Layout kVtgrid = {
    "VTGridFile", "vtgridfiles", "vtd", QO_VTM_LAT_S_N, QO_VTM_MODE_SUBTRACT, 1, 9999};

// Each length is the sum of the fields its reader picks out: 24 is six floats, 40 is four doubles
// and two integers, 44 adds one more integer, and 92 is 64 bytes of text and seven 4-byte numbers.
constexpr int kEgm96HdrLen = 24;
constexpr int kGeoidHdrLen = 44;
constexpr int kVdatumHdrLen = 40;
constexpr int kVertconHdrLen = 92;
constexpr int kVertconTextLen = 64;

int32_t host_is_little() {
  return qo_is_little_endian() ? 1 : 0;
}

// Numbers of a raw header buffer, in host order after an optional swap.
int32_t get_i32(const unsigned char *buf, int off, bool swap) {
  int32_t v;
  // Copying the bytes avoids a misaligned access, since the offset need not suit the type's
  // alignment.
  std::memcpy(&v, buf + off, sizeof v);
  if (swap) qo_swap4_int(&v, 1);
  return v;
}
float get_f32(const unsigned char *buf, int off, bool swap) {
  float v;
  std::memcpy(&v, buf + off, sizeof v);
  if (swap) qo_swap4_flt(&v, 1);
  return v;
}
double get_f64(const unsigned char *buf, int off, bool swap) {
  double v;
  std::memcpy(&v, buf + off, sizeof v);
  if (swap) qo_swap8_dbl(&v, 1);
  return v;
}

// A short read counts as failure, so a truncated header never reaches the field decoding.
bool read_exact(FILE *fp, void *buf, size_t n) {
  return fp != nullptr && fread(buf, 1, n, fp) == n;
}

// Gets the far edges from the counts: n nodes span n - 1 spacings, so 5 columns from 10 at 0.5 end
// at 12. The counts, spacings and minimums must be set first.
void derive(qo_vtm_hdr *h) {
  h->lon_max = h->lon_min + (h->ncols - 1) * h->delta_lon;
  h->lat_max = h->lat_min + (h->nrows - 1) * h->delta_lat;
}

// Needs both longitude limits in place. The wrap flag asks for exactly 360 between first and last
// node, so a grid from 0 to 359.75 does not count as wrapping.
void finish(qo_vtm_hdr *h) {
  h->cm = (h->lon_min + h->lon_max) / 2;
  h->wrap = (h->lon_max - h->lon_min) == 360.0 ? 1 : 0;
}

// Rounds the span to whole steps and adds the closing node: 180 at 0.25 gives 720 steps and 721
// nodes.
bool count_from(double span, double step, int32_t *count) {
  const double c = std::trunc(span / step + 0.5) + 1;
  // Written as a negated range test so that a NaN, as from 0 / 0, is refused along with infinities
  // and negative counts before the cast to an integer.
  if (!(c >= 1 && c <= kMaxCount)) return false;
  *count = static_cast<int32_t>(c);
  return true;
}

// The checks every header reader makes before a value is read: positive counts and spacings,
// finite extents whose last nodes agree with the counts, a record long enough for its row, and a
// file long enough for every row the header announces.
bool layout_ok(const qo_vtm_hdr *h) {
  // The upper limit also keeps later arithmetic in range: four bytes times 2^28 is 2^30, which
  // still fits 32 bits.
  if (h->ncols < 1 || h->nrows < 1 || h->ncols > kMaxCount || h->nrows > kMaxCount) return false;
  // The negated comparison also turns away NaN, which a plain "<= 0" test would let through.
  if (!(h->delta_lon > 0 && h->delta_lat > 0) || !std::isfinite(h->delta_lon) ||
      !std::isfinite(h->delta_lat)) {
    return false;
  }
  for (double v : {h->lon_min, h->lon_max, h->lat_min, h->lat_max, h->scale}) {
    if (!std::isfinite(v)) return false;
  }
  // The values are divided by the scale, so zero cannot be accepted.
  if (h->scale == 0) return false;
  // A hundredth of a spacing is allowed. A span of 10.1 at 0.25 rounds to 41 nodes ending at 10.0,
  // which is 0.1 off against a limit of 0.0025, so it is refused.
  const double lon_last = h->lon_min + (h->ncols - 1) * h->delta_lon;
  const double lat_last = h->lat_min + (h->nrows - 1) * h->delta_lat;
  if (std::fabs(lon_last - h->lon_max) > 0.01 * h->delta_lon) return false;
  if (std::fabs(lat_last - h->lat_max) > 0.01 * h->delta_lat) return false;
  if (h->hdrlen < 0 || h->l_pad < 0 || h->r_pad < 0) return false;
  if (h->lat_dir != QO_VTM_LAT_S_N && h->lat_dir != QO_VTM_LAT_N_S) return false;
  const int64_t row = int64_t{h->l_pad} + 4 * int64_t{h->ncols} + h->r_pad;
  if (int64_t{h->reclen} < row) return false;
  if (h->fp == nullptr) return false;
  const int64_t size = qo_grid_file::size_of(h->fp);
  // The last row needs just its left padding and values, not a full record: a 44-byte header with
  // 3 rows of 10 columns in 40-byte records needs 44 + 80 + 40 = 164 bytes.
  const int64_t need =
      int64_t{h->hdrlen} + int64_t{h->nrows - 1} * h->reclen + h->l_pad + 4 * int64_t{h->ncols};
  return size >= 0 && need <= size;
}

// Resets all but the path and the open file. The values and lock pointers are overwritten without
// being released, so call it before either is held.
void set_defaults(qo_vtm_hdr *h, const Layout &f, int32_t kernel, int32_t type_word) {
  if (h == nullptr) return;
  h->values = nullptr;
  h->lock = nullptr;
  qo_strncpy(h->info, f.label, QO_VTM_INFO_SIZE);
  h->ncols = h->nrows = h->hdrlen = h->reclen = 0;
  h->l_pad = h->r_pad = 0;
  h->lat_dir = f.lat_dir;
  h->mode = f.mode;
  h->version = 0;
  h->file_type = 0;
  h->type_word = type_word;
  h->wrap = 0;
  h->kernel = kernel;
  h->lon_min = h->lon_max = h->lat_min = h->lat_max = 0;
  h->delta_lon = h->delta_lat = 0;
  h->scale = f.scale;
  h->cm = 0;
  h->empty = f.empty;
  // Starts from the assumption of big-endian values, which a little-endian host must swap. EGM84
  // keeps this setting, having no header to tell; the readers that do parse a header overwrite it.
  h->qbyteflip = host_is_little();
}

// Returns a header the caller must release with qo_vtm_hdr_close. A stream passed in becomes the
// header's on success; when null is returned it still belongs to the caller.
qo_vtm_hdr *open_hdr(const char *name, FILE *fp, const Layout &f, int path_size) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  auto *h = static_cast<qo_vtm_hdr *>(qo_memalloc(sizeof(qo_vtm_hdr)));
  if (h == nullptr) return nullptr;
  // Zeroing leaves the values and lock null, so the header can be closed even if no reader has run
  // on it yet.
  std::memset(h, 0, sizeof *h);
  qo_strncpy(h->pathname, name, path_size);
  if (fp != nullptr) {
    // With a stream supplied, the data home is not searched and the name is merely recorded.
    h->fp = fp;
    return h;
  }
  h->fp = qo_datahome_open(h->pathname, "vertical", f.dir, name, f.ext, QO_DATAHOME_MODE_EXACT);
  if (h->fp == nullptr) {
    qo_memdealloc(h);
    return nullptr;
  }
  return h;
}

// Leaves the file at the first record, which may lie beyond the header bytes already read, as with
// VERTCON's padded record 0.
int32_t seek_data(qo_vtm_hdr *h) {
  return fseeko(h->fp, h->hdrlen, SEEK_SET) == 0 ? 0 : -1;
}

// Clears what the values reader leaves behind: the file closed, no lock.
void drop_file(qo_vtm_hdr *h) {
  if (h->fp != nullptr) fclose(h->fp);
  // Cleared so that a later qo_vtm_hdr_close does not close the stream a second time.
  h->fp = nullptr;
  h->lock = nullptr;
}

}  // namespace

// ---- Opening ----

qo_vtm_hdr *qo_vtm_egm84_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kEgm84, QO_VTM_PATHNAME_SIZE);
}
qo_vtm_hdr *qo_vtm_egm96_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kEgm96, QO_VTM_PATHNAME_SIZE);
}
qo_vtm_hdr *qo_vtm_geoid_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kGeoid, QO_VTM_PATHNAME_SIZE);
}
qo_vtm_hdr *qo_vtm_vdatum_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kVdatum, QO_VTM_PATHNAME_SIZE);
}
qo_vtm_hdr *qo_vtm_vertcon_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kVertcon, QO_VTM_PATHNAME_SIZE);
}
qo_vtm_hdr *qo_vtm_vtgridfile_hdr_open(const char *name, FILE *fp) {
  return open_hdr(name, fp, kVtgrid, kVtgridPathSize);
}

// ---- Defaults ----

void qo_vtm_egm84_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr) return;
  set_defaults(h, kEgm84, kernel, type_word);
  // Both 0 and 360 are stored, so 10-degree steps give 37 columns, and -90 to 90 gives 19 rows.
  h->ncols = 37;
  h->nrows = 19;
  h->reclen = 4 * 37;
  h->lon_min = 0;
  h->lon_max = 360;
  h->lat_min = -90;
  h->lat_max = 90;
  h->delta_lon = h->delta_lat = 10;
  h->cm = 180;
  h->wrap = 1;
}
void qo_vtm_egm96_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  set_defaults(h, kEgm96, kernel, type_word);
}
void qo_vtm_geoid_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  set_defaults(h, kGeoid, kernel, type_word);
}
void qo_vtm_vdatum_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  set_defaults(h, kVdatum, kernel, type_word);
}
void qo_vtm_vertcon_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  set_defaults(h, kVertcon, kernel, type_word);
  // Every VERTCON record begins with four bytes that are not grid values; the values reader steps
  // over them.
  if (h != nullptr) h->l_pad = 4;
}
void qo_vtm_vtgridfile_hdr_default(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  set_defaults(h, kVtgrid, kernel, type_word);
}

// ---- Header readers ----

int32_t qo_vtm_egm84_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr || h->fp == nullptr) return -1;
  // Nothing is read from the file, as the grid's shape is fixed. The layout check still requires
  // at least 19 * 148 = 2812 bytes.
  qo_vtm_egm84_hdr_default(h, kernel, type_word);
  return layout_ok(h) ? 0 : -1;
}

int32_t qo_vtm_egm96_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr || h->fp == nullptr) return -1;
  unsigned char buf[kEgm96HdrLen];
  if (!read_exact(h->fp, buf, sizeof buf)) return -1;
  // Another byte order shows as a magnitude no grid has; zeros and NaNs say nothing.
  bool swap = false;
  // One telling field is enough. A float 0.25 has the bytes 3E 80 00 00; reversed they form a
  // number near 4.6e-41, below the lower limit, so the swap is chosen.
  for (int k = 0; k < 6; ++k) {
    const float v = get_f32(buf, 4 * k, false);
    const float m = std::fabs(v);
    if (v != 0 && (m > 1e20f || m < 1e-20f)) swap = true;
  }
  // The defaults zero the extents, spacings and counts, so they must go in before the fields are
  // decoded.
  qo_vtm_egm96_hdr_default(h, kernel, type_word);
  h->lat_min = get_f32(buf, 0, swap);
  h->lat_max = get_f32(buf, 4, swap);
  h->lon_min = get_f32(buf, 8, swap);
  h->lon_max = get_f32(buf, 12, swap);
  h->delta_lat = get_f32(buf, 16, swap);
  h->delta_lon = get_f32(buf, 20, swap);
  h->qbyteflip = swap ? 1 : 0;
  // This header carries no counts, so they come from the extents and spacings, and the layout
  // check then confirms that the spans were whole numbers of steps.
  if (!count_from(h->lat_max - h->lat_min, h->delta_lat, &h->nrows) ||
      !count_from(h->lon_max - h->lon_min, h->delta_lon, &h->ncols)) {
    return -1;
  }
  h->hdrlen = kEgm96HdrLen;
  h->reclen = 4 * h->ncols;
  finish(h);
  return layout_ok(h) ? 0 : -1;
}

namespace {

// GEOID and VDATUM share their first 40 bytes: four doubles and the two counts.
int32_t geoid_like(qo_vtm_hdr *h, const unsigned char *buf, bool swap) {
  h->lat_min = get_f64(buf, 0, swap);
  h->lon_min = get_f64(buf, 8, swap);
  h->delta_lat = get_f64(buf, 16, swap);
  h->delta_lon = get_f64(buf, 24, swap);
  h->nrows = get_i32(buf, 32, swap);
  h->ncols = get_i32(buf, 36, swap);
  h->qbyteflip = swap ? 1 : 0;
  // Checked ahead of the record length so that the multiplication by four cannot overflow.
  if (h->ncols < 1 || h->nrows < 1 || h->ncols > kMaxCount || h->nrows > kMaxCount) return -1;
  if (h->ncols > INT32_MAX / 4) return -1;
  h->reclen = 4 * h->ncols;
  return 0;
}

}  // namespace

int32_t qo_vtm_geoid_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr || h->fp == nullptr) return -1;
  unsigned char buf[kGeoidHdrLen];
  if (!read_exact(h->fp, buf, sizeof buf)) return -1;
  // The integer at offset 40 is expected to be small: a 1 in the other byte order reads as
  // 16777216, well above 10.
  const bool swap = get_i32(buf, 40, false) > 10;
  qo_vtm_geoid_hdr_default(h, kernel, type_word);
  if (geoid_like(h, buf, swap) != 0) return -1;
  h->hdrlen = kGeoidHdrLen;
  // The far edges come from the decoded counts, and the centre and wrap flag need those edges, so
  // the order of these two calls matters.
  derive(h);
  finish(h);
  return layout_ok(h) ? 0 : -1;
}

int32_t qo_vtm_vdatum_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr || h->fp == nullptr) return -1;
  unsigned char buf[kVdatumHdrLen];
  if (!read_exact(h->fp, buf, sizeof buf)) return -1;
  // The row count read as unsigned: a count in the other byte order whose low byte has its high
  // bit set would otherwise read as negative and pass for this byte order.
  const bool swap = static_cast<uint32_t>(get_i32(buf, 32, false)) > 1000000u;
  qo_vtm_vdatum_hdr_default(h, kernel, type_word);
  if (geoid_like(h, buf, swap) != 0) return -1;
  // The start is moved by one turn before the far edge is derived, so the width is kept: a grid 10
  // degrees wide starting at 235 becomes -125 to -115.
  if (h->lon_min < -180) {
    h->lon_min += 360;
  } else if (h->lon_min > 180) {
    h->lon_min -= 360;
  }
  h->hdrlen = kVdatumHdrLen;
  derive(h);
  finish(h);
  if (!layout_ok(h)) return -1;
  return seek_data(h);
}

int32_t qo_vtm_vertcon_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t type_word) {
  if (h == nullptr || h->fp == nullptr) return -1;
  unsigned char buf[kVertconHdrLen];
  if (!read_exact(h->fp, buf, sizeof buf)) return -1;
  // The integer at offset 72 must be 1 in the file's own byte order; any other reading is taken as
  // a sign to swap.
  const bool swap = get_i32(buf, 72, false) != 1;
  qo_vtm_vertcon_hdr_default(h, kernel, type_word);
  // The file's text replaces the default label. It is a fixed 64-byte field with no promised
  // terminator, hence the one added after it.
  std::memcpy(h->info, buf, kVertconTextLen);
  h->info[kVertconTextLen] = '\0';
  h->ncols = get_i32(buf, 64, swap);
  h->nrows = get_i32(buf, 68, swap);
  h->lon_min = get_f32(buf, 76, swap);
  h->delta_lon = get_f32(buf, 80, swap);
  h->lat_min = get_f32(buf, 84, swap);
  h->delta_lat = get_f32(buf, 88, swap);
  h->qbyteflip = swap ? 1 : 0;
  if (h->ncols < 1 || h->nrows < 1 || h->ncols > kMaxCount || h->nrows > kMaxCount) return -1;
  // Record 0 holds the header, so a record shorter than it cannot be.
  if (4 * h->ncols + 4 < kVertconHdrLen) return -1;
  // The header fills one whole record, so the data begin one record in: 273 columns give 4 * 273 +
  // 4 = 1096 for both lengths. The smallest width that passes the test above is 22 columns, at 92
  // bytes.
  h->hdrlen = h->reclen = 4 * h->ncols + 4;
  derive(h);
  finish(h);
  if (!layout_ok(h)) return -1;
  return seek_data(h);
}

// The type word is ignored here, and the common header's conversion leaves the stored one at zero.
int32_t qo_vtm_vtgridfile_hdr_from_file(qo_vtm_hdr *h, int32_t kernel, int32_t) {
  return qo_vtm_std_hdr_from_file(h, kernel);
}

// ---- Common header ----

static_assert(sizeof(qo_vtm_file_hdr) == QO_VTM_FILE_HDR_SIZE, "the common header is 240 bytes");
// The header is read straight into the struct, so its members must sit exactly where the file puts
// them.
static_assert(offsetof(qo_vtm_file_hdr, ncols) == 144, "ncols at offset 144");
static_assert(offsetof(qo_vtm_file_hdr, lon_min) == 168, "lon_min at offset 168");

// The fields stay in the file's byte order; qo_vtm_file_hdr_to_intr_hdr does the swapping.
int32_t qo_vtm_file_hdr_read(qo_vtm_file_hdr *fh, FILE *fp) {
  if (fh == nullptr || fp == nullptr) return -1;
  return read_exact(fp, fh, sizeof *fh) ? 0 : -1;
}

// Accepts the magic number in either byte order, so a valid header may still need flipping.
int32_t qo_vtm_file_hdr_is_valid(const qo_vtm_file_hdr *fh) {
  if (fh == nullptr) return 0;
  int32_t magic = fh->magic;
  if (magic == QO_VTM_MAGIC) return 1;
  qo_swap4_int(&magic, 1);
  return magic == QO_VTM_MAGIC ? 1 : 0;
}

int32_t qo_vtm_file_hdr_needs_flipping(const qo_vtm_file_hdr *fh) {
  if (fh == nullptr) return 0;
  unsigned char first;
  // Just the first stored byte is examined: a 1 written little-endian starts with a nonzero byte,
  // and written big-endian with a zero one. This works without knowing the host's order.
  std::memcpy(&first, &fh->byte_order, 1);
  const int32_t file_little = first != 0 ? 1 : 0;
  return file_little != host_is_little() ? 1 : 0;
}

void qo_vtm_file_hdr_flip(qo_vtm_file_hdr *fh) {
  if (fh == nullptr) return;
  // Works on runs of neighbouring members: four integers from the magic number, six from ncols at
  // 144 to 168, then nine doubles filling 168 to 240. Reordering the struct would break it.
  qo_swap4_int(&fh->magic, 4);
  qo_swap4_int(&fh->ncols, 6);
  qo_swap8_dbl(&fh->lon_min, 9);
}

void qo_vtm_hdr_flip(qo_vtm_hdr *h) {
  if (h == nullptr) return;
  // The integers are swapped one by one, and just those that come from the file; the paddings,
  // kernel and flags are set by the host and must stay as they are.
  for (int32_t *v : {&h->ncols, &h->nrows, &h->hdrlen, &h->reclen, &h->lat_dir, &h->mode,
                     &h->version, &h->file_type}) {
    qo_swap4_int(v, 1);
  }
  // Relies on the nine doubles from lon_min onward being adjacent in the internal header too.
  qo_swap8_dbl(&h->lon_min, 9);
}

void qo_vtm_file_hdr_to_intr_hdr(const qo_vtm_file_hdr *fh, int32_t kernel, qo_vtm_hdr *h) {
  if (fh == nullptr || h == nullptr) return;
  std::memcpy(h->info, fh->info, QO_VTM_INFO_SIZE);
  h->info[QO_VTM_INFO_SIZE - 1] = '\0';
  h->values = nullptr;
  h->lock = nullptr;
  h->ncols = fh->ncols;
  h->nrows = fh->nrows;
  h->hdrlen = fh->hdrlen;
  h->reclen = fh->reclen;
  h->lat_dir = fh->lat_dir;
  h->mode = fh->mode;
  h->version = fh->version;
  h->file_type = fh->file_type;
  h->lon_min = fh->lon_min;
  h->lon_max = fh->lon_max;
  h->lat_min = fh->lat_min;
  h->lat_max = fh->lat_max;
  h->delta_lon = fh->delta_lon;
  h->delta_lat = fh->delta_lat;
  h->scale = fh->scale;
  h->cm = fh->cm;
  h->empty = fh->empty;
  h->qbyteflip = qo_vtm_file_hdr_needs_flipping(fh);
  h->l_pad = h->r_pad = 0;
  h->type_word = 0;
  h->kernel = kernel;
  // The flag stays set after the header is swapped, because the values reader uses it to swap the
  // grid values as well.
  if (h->qbyteflip) qo_vtm_hdr_flip(h);
  // Computed after the flip, since the longitudes mean nothing before it.
  h->wrap = (h->lon_max - h->lon_min) == 360.0 ? 1 : 0;
}

int32_t qo_vtm_std_hdr_from_file(qo_vtm_hdr *h, int32_t kernel) {
  if (h == nullptr || h->fp == nullptr) return -1;
  qo_vtm_file_hdr fh;
  if (qo_vtm_file_hdr_read(&fh, h->fp) != 0 || !qo_vtm_file_hdr_is_valid(&fh)) return -1;
  qo_vtm_file_hdr_to_intr_hdr(&fh, kernel, h);
  return layout_ok(h) ? 0 : -1;
}

// ---- Values ----

int32_t qo_vtm_std_read_data(qo_vtm_hdr *h, const qo_gcs_extent *extent) {
  // Returns 1 with the values loaded and the file closed, -2 when the area misses the grid, and -1
  // on failure. After a cut, the header's limits and counts describe the part kept, not the whole
  // file.
  if (h == nullptr || h->fp == nullptr) return -1;
  if (fseeko(h->fp, h->hdrlen, SEEK_SET) != 0) return -1;
  // Bytes to step over before and after the wanted values in each row. Cutting columns enlarges
  // them.
  int64_t lead = h->l_pad, trail = h->r_pad;
  int64_t skip_rows_south = 0, skip_rows_north = 0;
  if (extent != nullptr && !qo_gcs_extent_is_empty(extent)) {
    // Brings the extent's units to radians and then to degrees, the unit the grid limits are
    // compared in.
    const double k = extent->unit * kRadToDeg;
    const double l = extent->left * k, s = extent->south * k;
    const double r = extent->right * k, n = extent->north * k;
    // An area that merely touches an edge of the grid counts as a miss. This is tested before any
    // limit is changed.
    if (h->lon_max <= l || h->lat_max <= s || h->lon_min >= r || h->lat_min >= n) return -2;
    if (l > h->lon_min) {
      // Rounding down keeps the node at or just west of the edge, so the area stays enclosed. From
      // 0 at 0.25, an edge at 10.1 drops 40 columns, starts the grid at 10 and adds 160 bytes to
      // the lead.
      const double m = std::floor((l - h->lon_min) / h->delta_lon);
      if (m > 0 && m < h->ncols) {
        h->lon_min += m * h->delta_lon;
        h->ncols -= static_cast<int32_t>(m);
        lead += 4 * static_cast<int64_t>(m);
      }
    }
    if (r < h->lon_max) {
      const double o = std::floor((h->lon_max - r) / h->delta_lon);
      // Compared with the columns left after the western cut, so at least one always remains.
      if (o > 0 && o < h->ncols) {
        h->lon_max -= o * h->delta_lon;
        h->ncols -= static_cast<int32_t>(o);
        trail += 4 * static_cast<int64_t>(o);
      }
    }
    if (s > h->lat_min) {
      const double a = std::floor((s - h->lat_min) / h->delta_lat);
      if (a > 0 && a < h->nrows) {
        h->lat_min += a * h->delta_lat;
        h->nrows -= static_cast<int32_t>(a);
        skip_rows_south = static_cast<int64_t>(a);
      }
    }
    if (n < h->lat_max) {
      const double b = std::floor((h->lat_max - n) / h->delta_lat);
      if (b >= 1 && b < h->nrows) {
        h->lat_max -= b * h->delta_lat;
        h->nrows -= static_cast<int32_t>(b);
        skip_rows_north = static_cast<int64_t>(b);
      }
    }
  }
  const int64_t count = int64_t{h->ncols} * h->nrows;
  auto *values = static_cast<float *>(qo_memalloc(static_cast<size_t>(count) * sizeof(float)));
  bool ok = values != nullptr;
  const bool south_first = h->lat_dir == QO_VTM_LAT_S_N;
  // Rows are skipped by seeking only at the end of the grid the file stores first; those cut from
  // the other end are simply never reached.
  const int64_t skip = (south_first ? skip_rows_south : skip_rows_north) * h->reclen;
  if (ok && skip > 0) ok = fseeko(h->fp, static_cast<off_t>(skip), SEEK_CUR) == 0;
  for (int32_t i = 0; ok && i < h->nrows; ++i) {
    // Memory always runs from south to north. In a north-first file of 19 rows, the first record
    // read goes to row 18.
    const int32_t row = south_first ? i : h->nrows - 1 - i;
    float *dst = values + int64_t{row} * h->ncols;
    ok = (lead == 0 || fseeko(h->fp, static_cast<off_t>(lead), SEEK_CUR) == 0) &&
         fread(dst, sizeof(float), static_cast<size_t>(h->ncols), h->fp) ==
             static_cast<size_t>(h->ncols) &&
         (trail == 0 || fseeko(h->fp, static_cast<off_t>(trail), SEEK_CUR) == 0);
  }
  // A partial grid is discarded and the file closed, but the header itself is left for the caller
  // to close.
  if (!ok) {
    qo_memdealloc(values);
    drop_file(h);
    return -1;
  }
  // The swap has to come before the scaling, which needs real numbers in host order.
  if (h->qbyteflip) qo_swap4_flt(values, static_cast<int>(count));
  if (h->scale != 1.0) {
    const float scale = static_cast<float>(h->scale);
    for (int64_t k = 0; k < count; ++k) values[k] /= scale;
  }
  h->values = values;
  drop_file(h);
  return 1;
}

// Takes over the header whatever happens: on failure it is closed here, and on success the
// constants hold it until qo_vtm_std_unload_constants. The caller must not close it in either
// case.
int32_t qo_vtm_std_load_constants(qo_constants *c, qo_vtm_hdr *h, int32_t read_all,
                                  const qo_gcs_extent *extent) {
  if (c == nullptr || h == nullptr) {
    qo_vtm_hdr_close(h);
    return -1;
  }
  if (read_all) {
    const int32_t r = qo_vtm_std_read_data(h, extent);
    if (r != 1) {
      qo_vtm_hdr_close(h);
      // Passes the reader's code on, so a caller can tell an area outside the grid (-2) from a
      // failure (-1).
      return r;
    }
  } else {
    // Without a full read the file stays open and no values are held, and a mutex is kept beside
    // it in the header.
    h->lock = qo_mutex_create();
    if (h->lock == nullptr) {
      qo_vtm_hdr_close(h);
      return -1;
    }
  }
  qo_constants_data_set(c, h);
  return 1;
}

void qo_vtm_std_unload_constants(qo_constants *c) {
  if (c == nullptr) return;
  auto *h = static_cast<qo_vtm_hdr *>(qo_constants_data(c));
  if (h == nullptr) return;
  qo_vtm_hdr_close(h);
  // Cleared so that a second unload finds nothing and does not release the header twice.
  qo_constants_data_set(c, nullptr);
}

// Releases everything the header owns and then the header itself, so no pointer to it or to its
// values may be used afterwards. A null header is accepted, which the load routine relies on.
void qo_vtm_hdr_close(qo_vtm_hdr *h) {
  if (h == nullptr) return;
  if (h->lock != nullptr) qo_mutex_delete(h->lock);
  if (h->fp != nullptr) fclose(h->fp);
  qo_memdealloc(h->values);
  qo_memdealloc(h);
}

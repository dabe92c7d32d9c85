/* GEOCON grid files: the binary and text readers (whole, a window around an area of interest,
 * or the header only with nodes read on demand), the header's counts, steps and scales checked
 * against the file before a node is read, the reader's codes, the writer of both forms and the
 * printers. */
#include "coord/methods/qo_geocon.h"

#include <sys/types.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_ntv2.h"

// Loads, writes and prints grids of latitude, longitude and height shifts. A load picks binary or
// text from the file's extension, fills a geocon_hdr, checks it, then copies its counts and edges
// into working fields of the geocon_file, which a window may shrink while the header record keeps
// the file's own layout. Nodes in memory run from south to north and west to east whatever the
// stored order, so the reader and the writer apply the same index mirroring. A grid loaded on
// demand keeps its open file and a lock and has no node array, so the node printer and the writer
// have nothing to output for it. The caller releases a loaded grid with geocon_delete.
static_assert(sizeof(geocon_hdr) == GEOCON_HDR_SIZE, "the header record is the file's header");
// Nodes are read and written as whole structs, so padding would break the file layout: 3 floats of
// 4 bytes give 12.
static_assert(sizeof(geocon_point) == GEOCON_NODE_SIZE, "a node is three floats");

namespace {

// Relative tolerance for comparing grid edges. At 40 degrees two values count as equal when they
// differ by at most 41 * 2^-51, about 1.8e-14.
constexpr double kTol51 = 4.440892098500626e-16;  // 2^-51
// The largest node count whose bytes still fit a signed 32-bit integer: 2147483647 / 12 =
// 178956970.
constexpr int64_t kMaxNodes = INT32_MAX / GEOCON_NODE_SIZE;
constexpr int kLineSize = 256;
// The shortest node line of a text grid: three one-digit numbers.
constexpr int64_t kMinNodeLine = 6;

// The entry with code -1 ends the list, because the lookup stops at the first negative code. New
// entries need a code of 0 or more and must stand before it.
constexpr qo_grid_file::Message kErrList[] = {
    {GEOCON_ERR_OK, "No error"},
    {GEOCON_ERR_NO_MEMORY, "No memory"},
    {GEOCON_ERR_IOERR, "I/O error"},
    {GEOCON_ERR_NULL_PARAMETER, "NULL parameter"},
    {GEOCON_ERR_INVALID_EXTENT, "Invalid extent"},
    {GEOCON_ERR_FILE_NOT_FOUND, "File not found"},
    {GEOCON_ERR_INVALID_FILE, "Invalid file"},
    {GEOCON_ERR_CANNOT_OPEN_FILE, "Cannot open file"},
    {GEOCON_ERR_UNKNOWN_FILETYPE, "Unknown filetype"},
    {GEOCON_ERR_UNEXPECTED_EOF, "Unexpected EOF"},
    {GEOCON_ERR_INVALID_TOKEN_COUNT, "Invalid token count"},
    {-1, nullptr},
};

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kTol51);
}
// Less by more than the tolerance, so edges that differ only by rounding do not count as apart.
bool below(double a, double b) {
  return a < b && !approx(a, b);
}

// The common error exit of the loader. It releases whatever the grid holds so far, including its
// open file, and returns null so that the caller can return the result directly. Both g and out
// may be null.
geocon_file *fail(geocon_file *g, int code, int *out) {
  geocon_delete(g);
  if (out != nullptr) *out = code;
  return nullptr;
}

// A text field copied from a value, cut to its width less one.
void set_text(char *dst, size_t size, const char *value) {
  qo_strncpy(dst, value, static_cast<int>(size));
}

// The header values of one text line, by its position.
void set_field(geocon_hdr *h, int i, const char *v) {
  double *reals[] = {&h->lat_south, &h->lat_north, &h->lon_west,   &h->lon_east,
                     &h->lat_delta, &h->lon_delta, &h->horz_scale, &h->vert_scale};
  switch (i) {
    case 0:
      set_text(h->info, sizeof h->info, v);
      break;
    case 1:
      set_text(h->source, sizeof h->source, v);
      break;
    case 2:
      set_text(h->date, sizeof h->date, v);
      break;
    case 3:
      // Any word that does not match N-S gives 0, which means rows stored from the south; the
      // longitude direction below works the same way with E-W.
      h->lat_dir = ntv2_strcmp_i(v, "N-S") == 0 ? 1 : 0;
      break;
    case 4:
      h->lon_dir = ntv2_strcmp_i(v, "E-W") == 0 ? 1 : 0;
      break;
    case 5:
      h->nrows = static_cast<int32_t>(std::strtol(v, nullptr, 10));
      break;
    case 6:
      h->ncols = static_cast<int32_t>(std::strtol(v, nullptr, 10));
      break;
    case 15:
      set_text(h->from_gcs, sizeof h->from_gcs, v);
      break;
    case 16:
      set_text(h->from_vcs, sizeof h->from_vcs, v);
      break;
    case 17:
      h->from_semi_major = gc_atod(v);
      break;
    case 18:
      h->from_flattening = gc_atod(v);
      break;
    case 19:
      set_text(h->to_gcs, sizeof h->to_gcs, v);
      break;
    case 20:
      set_text(h->to_vcs, sizeof h->to_vcs, v);
      break;
    case 21:
      h->to_semi_major = gc_atod(v);
      break;
    case 22:
      h->to_flattening = gc_atod(v);
      break;
    default:
      if (i >= 7 && i <= 14) *reals[i - 7] = gc_atod(v);
      break;
  }
}

// The counts, steps and scales a grid can be looked up with: 0, or 6.
int check_header(const geocon_hdr &h) {
  // The product is taken in 64 bits because two valid 32-bit counts can overflow: 100000 by 100000
  // is 10^10. The limit also keeps the later node array size within 32 bits.
  if (h.nrows < 1 || h.ncols < 1 || int64_t{h.nrows} * h.ncols > kMaxNodes) return 6;
  for (double v : {h.lat_south, h.lat_north, h.lon_west, h.lon_east}) {
    if (!std::isfinite(v)) return 6;
  }
  // Written as a negated "greater than" so that a NaN step fails too. The steps are divisors when
  // a window is cut, so zero must not pass.
  if (!(h.lat_delta > 0 && h.lon_delta > 0) || !std::isfinite(h.lat_delta) ||
      !std::isfinite(h.lon_delta))
    return 6;
  if (h.horz_scale == 0 || h.vert_scale == 0 || !std::isfinite(h.horz_scale) ||
      !std::isfinite(h.vert_scale))
    return 6;
  return 0;
}

// Must run after the longitudes are unwrapped and a window is cut, since it derives the limits
// from the working edges and steps. A grid from 30 to 40 with step 0.25 gets 29.75 to 40.25.
void widen(geocon_file *g) {
  g->lat_min = g->lat_south - g->lat_delta;
  g->lat_max = g->lat_north + g->lat_delta;
  g->lon_min = g->lon_west - g->lon_delta;
  g->lon_max = g->lon_east + g->lon_delta;
}

const char *dir_text(int32_t v, const char *set, const char *unset) {
  return v != 0 ? set : unset;
}

// A text field that may fill its whole width without a terminator.
const char *field(const char *src, size_t size, char *buf) {
  // The buffer needs size + 1 bytes. The result is the buffer itself, so a second call with the
  // same buffer overwrites the first text; callers therefore print one field per call.
  std::memcpy(buf, src, size);
  buf[size] = '\0';
  return buf;
}

}  // namespace

// ---- Supporting routines ----

double gc_atod(const char *text) {
  // Null and empty text count as 0 and never reach the parser.
  return text != nullptr && text[0] != '\0' ? qo_atod(text) : 0.0;
}

char *gc_dtoa(double x, char *buf) {
  // The buffer must hold 64 characters. A float of the largest magnitude needs a sign, 39 digits,
  // a point and 9 decimals, 50 in all, so node values are not cut.
  std::snprintf(buf, 64, "%.9f", x);
  // snprintf follows the locale, so a decimal comma is turned back into a point to keep text grids
  // the same everywhere.
  const char point = qo_get_decimal_point_char();
  if (point != '.') {
    if (char *p = std::strchr(buf, point)) *p = '.';
  }
  return buf;
}

void gc_flip_hdr(geocon_hdr *h) {
  // Each call covers a run of adjacent fields of one type, so this depends on the field order in
  // geocon_hdr: magic to reserved, lat_dir to ncols, lat_south to vert_scale, then the two
  // ellipsoid pairs. The text fields between them have no byte order. Swapping twice restores the
  // record, so reader and writer share it.
  qo_swap4_int(&h->magic, 4);
  qo_swap4_int(&h->lat_dir, 4);
  qo_swap8_dbl(&h->lat_south, 8);
  qo_swap8_dbl(&h->from_semi_major, 2);
  qo_swap8_dbl(&h->to_semi_major, 2);
}

void gc_flip_point(geocon_point *p) {
  // Treats lat, lon and hgt as an array of three adjacent floats starting at lat.
  qo_swap4_flt(&p->lat, 3);
}

const char *geocon_errmsg(int code, char *buf) {
  // A code outside the list, such as 42, gives "42" in buf, or "?" when buf is null.
  return qo_grid_file::message(kErrList, code, buf);
}

int geocon_filetype(const char *path) {
  if (path == nullptr || path[0] == '\0') return 0;
  // Only the last dot counts, so "a.gcb.gca" is a text grid. A dot in a directory name does not
  // mislead it: "x.gcb/file" leaves "gcb/file", which matches neither extension.
  const char *dot = std::strrchr(path, '.');
  if (dot == nullptr) return 0;
  if (ntv2_strcmp_i(dot + 1, "gcb") == 0) return GEOCON_FILE_TYPE_BIN;
  if (ntv2_strcmp_i(dot + 1, "gca") == 0) return GEOCON_FILE_TYPE_ASC;
  return 0;
}

geocon_file *geocon_create(void) {
  auto *g = static_cast<geocon_file *>(qo_memalloc(sizeof(geocon_file)));
  if (g == nullptr) return nullptr;
  // Zeroing leaves fp, lock and points null, which lets geocon_delete release a grid at any stage
  // of loading. The magic, version and size set below give a grid read from text a header that can
  // be written as binary.
  std::memset(g, 0, sizeof *g);
  g->hdr.magic = GEOCON_MAGIC;
  g->hdr.version = 1;
  g->hdr.hdr_size = GEOCON_HDR_SIZE;
  return g;
}

void geocon_delete(geocon_file *g) {
  // Accepts null and half-built grids. The grid owns its file, lock and nodes, so none of them may
  // be used after this.
  if (g == nullptr) return;
  if (g->fp != nullptr) fclose(g->fp);
  if (g->lock != nullptr) qo_mutex_delete(g->lock);
  qo_memdealloc(g->points);
  qo_memdealloc(g);
}

// ---- Reading ----

geocon_file *geocon_load(const char *path, const double *extent, int read_all, int *code) {
  // Success is recorded up front; later only a failure changes the code.
  if (code != nullptr) *code = 0;
  if (path == nullptr || path[0] == '\0') return fail(nullptr, GEOCON_ERR_NULL_PARAMETER, code);
  const int type = geocon_filetype(path);
  if (type == 0) return fail(nullptr, GEOCON_ERR_UNKNOWN_FILETYPE, code);
  geocon_file *g = geocon_create();
  if (g == nullptr) return fail(nullptr, GEOCON_ERR_NO_MEMORY, code);
  qo_strncpy(g->path, path, GEOCON_PATH_SIZE);
  g->file_type = type;
  g->fp = qo_path_fopen(path, "rb");
  if (g->fp == nullptr) return fail(g, GEOCON_ERR_FILE_NOT_FOUND, code);
  // Measured before the header is read. The file position is kept, so reading still starts at the
  // beginning, and a result of -1 is rejected below together with files that are too short.
  const int64_t size = qo_grid_file::size_of(g->fp);
  geocon_hdr &h = g->hdr;
  if (type == GEOCON_FILE_TYPE_BIN) {
    if (fread(&h, 1, GEOCON_HDR_SIZE, g->fp) != GEOCON_HDR_SIZE)
      return fail(g, GEOCON_ERR_IOERR, code);
    g->data_offset = GEOCON_HDR_SIZE;
    // A magic number that reads with its bytes reversed means the file has the other byte order.
    // The header is swapped at once, and swap_data makes each node be swapped as it is read.
    if (h.magic == GEOCON_MAGIC_SWAPPED) {
      gc_flip_hdr(&h);
      g->swap_data = 1;
    }
    if (h.magic != GEOCON_MAGIC) return fail(g, GEOCON_ERR_INVALID_FILE, code);
  } else {
    // The 23 header values are taken by position: the first word of a line is its label and is not
    // checked, the second is the value.
    for (int i = 0; i < 23; ++i) {
      char line[kLineSize];
      char *words[2];
      const int n = ntv2_read_toks(g->fp, line, words, 2);
      if (n < 0) return fail(g, GEOCON_ERR_UNEXPECTED_EOF, code);
      ++g->line_count;
      if (n < 2) return fail(g, GEOCON_ERR_INVALID_TOKEN_COUNT, code);
      set_field(&h, i, words[1]);
    }
  }
  // Both forms pass the same check before any count or step is used for a size, an offset or a
  // division.
  if (check_header(h) != 0) return fail(g, GEOCON_ERR_INVALID_FILE, code);
  const int64_t nodes = int64_t{h.nrows} * h.ncols;
  // Every node the header announces must be in the file.
  if (size < 0 ||
      (type == GEOCON_FILE_TYPE_BIN && GEOCON_HDR_SIZE + nodes * GEOCON_NODE_SIZE > size) ||
      (type == GEOCON_FILE_TYPE_ASC && nodes * kMinNodeLine > size))
    return fail(g, GEOCON_ERR_INVALID_FILE, code);
  // From here on these working copies describe the grid in memory. The header keeps the file's own
  // counts, which are still needed to find rows in the file after a window has shrunk the copies.
  g->lat_dir = h.lat_dir;
  g->lon_dir = h.lon_dir;
  g->nrows = h.nrows;
  g->ncols = h.ncols;
  g->lat_south = h.lat_south;
  g->lat_north = h.lat_north;
  g->lon_west = h.lon_west;
  g->lon_east = h.lon_east;
  g->lat_delta = h.lat_delta;
  g->lon_delta = h.lon_delta;
  g->horz_scale = h.horz_scale;
  g->vert_scale = h.vert_scale;
  // A west edge beyond the east edge means the grid crosses the 180 degree meridian, so one edge
  // moves by 360 to make longitudes increase. West 175 and east -160 compare 20 with 5, giving
  // -185 to -160; west 170 and east -170 compare 10 with 10, giving 170 to 190.
  if (g->lon_west > g->lon_east) {
    if (g->lon_east + 180 > 180 - g->lon_west) {
      g->lon_west -= 360;
    } else {
      g->lon_east += 360;
    }
  }
  // A text grid cannot be read on demand: it is read whole.
  if (!read_all && type == GEOCON_FILE_TYPE_BIN) {
    // The file stays open and points stays null in this mode; swap_data and data_offset describe
    // how its nodes are stored. The extent is not looked at here.
    g->lock = qo_mutex_create();
    if (g->lock == nullptr) return fail(g, GEOCON_ERR_NO_MEMORY, code);
    widen(g);
    return g;
  }
  // An extent with no height or no width selects the whole grid rather than an error, and a text
  // grid ignores the extent.
  const bool window = type == GEOCON_FILE_TYPE_BIN && extent != nullptr &&
                      !approx(extent[1], extent[3]) && !approx(extent[0], extent[2]);
  int64_t drop_s = 0, drop_n = 0, drop_w = 0, drop_e = 0;
  if (window) {
    double south = extent[0], west = extent[1], north = extent[2], east = extent[3];
    if (north <= south || east <= west) return fail(g, GEOCON_ERR_INVALID_EXTENT, code);
    // The area must overlap the grid by more than the tolerance; one that merely touches an edge
    // is refused.
    if (!(below(south, g->lat_north) && below(g->lat_south, north) && below(west, g->lon_east) &&
          below(g->lon_west, east)))
      return fail(g, GEOCON_ERR_INVALID_EXTENT, code);
    // The area is clipped to the grid, so no side below can ask for a negative number of dropped
    // rows or columns.
    south = std::fmax(south, g->lat_south);
    north = std::fmin(north, g->lat_north);
    west = std::fmax(west, g->lon_west);
    east = std::fmin(east, g->lon_east);
    // Whole steps that can be dropped from one side. Rounding down keeps the node at or just
    // outside the area's edge, so the window still covers the area: with south 30, step 0.25 and
    // an area from 30.6, 2.4 becomes 2 and the window starts at 30.5. The limit leaves at least
    // one row or column.
    auto steps = [](double span, double step, int32_t limit) -> int64_t {
      const double n = std::floor(span / step);
      return n >= 1 ? static_cast<int64_t>(std::fmin(n, limit)) : 0;
    };
    if (below(g->lat_south, south))
      drop_s = steps(south - g->lat_south, g->lat_delta, g->nrows - 1);
    g->lat_south += drop_s * g->lat_delta;
    // The count shrinks before the north side is worked out, since its limit uses the rows still
    // left. With 5 rows and 4 dropped in the south, the north may drop none.
    g->nrows -= static_cast<int32_t>(drop_s);
    if (below(north, g->lat_north))
      drop_n = steps(g->lat_north - north, g->lat_delta, g->nrows - 1);
    g->lat_north -= drop_n * g->lat_delta;
    g->nrows -= static_cast<int32_t>(drop_n);
    if (below(g->lon_west, west)) drop_w = steps(west - g->lon_west, g->lon_delta, g->ncols - 1);
    g->lon_west += drop_w * g->lon_delta;
    g->ncols -= static_cast<int32_t>(drop_w);
    if (below(east, g->lon_east)) drop_e = steps(g->lon_east - east, g->lon_delta, g->ncols - 1);
    g->lon_east -= drop_e * g->lon_delta;
    g->ncols -= static_cast<int32_t>(drop_e);
  }
  const size_t count = static_cast<size_t>(g->nrows) * static_cast<size_t>(g->ncols);
  g->points = static_cast<geocon_point *>(qo_memalloc(count * sizeof(geocon_point)));
  if (g->points == nullptr) return fail(g, GEOCON_ERR_NO_MEMORY, code);
  int rc = 0;
  if (type == GEOCON_FILE_TYPE_BIN) {
    // Stored rows and columns dropped before the kept ones, in the file's order.
    const int64_t skip_rows = g->lat_dir ? drop_n : drop_s;
    // In a row stored from the east, the dropped eastern nodes come first. Lead and trail are
    // therefore exchanged according to the stored direction.
    const int64_t lead = g->lon_dir ? drop_e : drop_w, trail = g->lon_dir ? drop_w : drop_e;
    // Uses the header's column count, because a row in the file keeps its full width whatever the
    // window.
    const int64_t row_bytes = int64_t{h.ncols} * GEOCON_NODE_SIZE;
    if (fseeko(g->fp, static_cast<off_t>(GEOCON_HDR_SIZE + skip_rows * row_bytes), SEEK_SET) != 0)
      rc = GEOCON_ERR_IOERR;
    for (int32_t fr = 0; fr < g->nrows; ++fr) {
      if (fseeko(g->fp, static_cast<off_t>(lead * GEOCON_NODE_SIZE), SEEK_CUR) != 0)
        rc = GEOCON_ERR_IOERR;
      for (int32_t fc = 0; fc < g->ncols; ++fc) {
        geocon_point p;
        // After a failed read the loop goes on with this node unset. That does no harm, as a
        // nonzero rc discards the whole grid after the loops.
        if (fread(&p, 1, sizeof p, g->fp) != sizeof p) {
          rc = GEOCON_ERR_IOERR;
          continue;
        }
        if (g->swap_data) gc_flip_point(&p);
        // Turns the stored order into row 0 south and column 0 west. With 3 rows stored from the
        // north, file row 0 goes to row 2.
        const int r = g->lat_dir ? g->nrows - 1 - fr : fr;
        const int c = g->lon_dir ? g->ncols - 1 - fc : fc;
        g->points[static_cast<size_t>(r) * g->ncols + c] = p;
      }
      // Lead, kept and trailing nodes add up to one full stored row, which puts the file at the
      // start of the next one. With 10 columns, 2 dropped in the west, 3 in the east and rows
      // stored from the east, that is 3 + 5 + 2.
      if (fseeko(g->fp, static_cast<off_t>(trail * GEOCON_NODE_SIZE), SEEK_CUR) != 0)
        rc = GEOCON_ERR_IOERR;
    }
  } else {
    for (int64_t k = 0; k < static_cast<int64_t>(count) && rc == 0; ++k) {
      char line[kLineSize];
      char *words[3];
      const int n = ntv2_read_toks(g->fp, line, words, 3);
      if (n < 0) {
        rc = GEOCON_ERR_UNEXPECTED_EOF;
        break;
      }
      ++g->line_count;
      if (n < 3) {
        rc = GEOCON_ERR_INVALID_TOKEN_COUNT;
        break;
      }
      // Text nodes come one per line in stored order, and no window applies, so the line index
      // gives the position: with 5 columns, k = 7 is file row 1, column 2.
      const int fr = static_cast<int>(k / g->ncols), fc = static_cast<int>(k % g->ncols);
      const int r = g->lat_dir ? g->nrows - 1 - fr : fr;
      const int c = g->lon_dir ? g->ncols - 1 - fc : fc;
      geocon_point &p = g->points[static_cast<size_t>(r) * g->ncols + c];
      p.lat = static_cast<float>(gc_atod(words[0]));
      p.lon = static_cast<float>(gc_atod(words[1]));
      p.hgt = static_cast<float>(gc_atod(words[2]));
    }
  }
  if (rc != 0) return fail(g, rc, code);
  fclose(g->fp);
  // Cleared so that geocon_delete does not close the file a second time.
  g->fp = nullptr;
  widen(g);
  return g;
}

// ---- Writer and printers ----

int geocon_write(const geocon_file *g, const char *path, int mode, int *code) {
  // Stores the code if the caller wants it and turns it into the return value, 0 or -1.
  auto done = [&](int c) {
    if (code != nullptr) *code = c;
    return c == 0 ? 0 : -1;
  };
  if (g == nullptr || path == nullptr || path[0] == '\0') return done(GEOCON_ERR_NULL_PARAMETER);
  const int type = geocon_filetype(path);
  if (type == 0) return done(GEOCON_ERR_UNKNOWN_FILETYPE);
  // The nodes come from memory: a grid read on demand holds none to write.
  if (g->points == nullptr) return done(GEOCON_ERR_NULL_PARAMETER);
  // Works on a copy of the header with the working counts and edges put in, so a window is written
  // as a complete grid of its own and the const grid stays unchanged.
  geocon_hdr h = g->hdr;
  h.lat_dir = g->lat_dir;
  h.lon_dir = g->lon_dir;
  h.nrows = g->nrows;
  h.ncols = g->ncols;
  h.lat_south = g->lat_south;
  h.lat_north = g->lat_north;
  h.lon_west = g->lon_west;
  h.lon_east = g->lon_east;
  h.magic = GEOCON_MAGIC;
  if (type == GEOCON_FILE_TYPE_BIN) {
    const bool little = qo_is_little_endian() != 0;
    // Without one of the modes 1 to 3 the grid goes out in the byte order it was read in; mode 3
    // writes the host's order.
    bool swap = g->swap_data != 0;
    if (mode == 1)
      swap = swap != little;
    else if (mode == 2)
      swap = swap == little;
    else if (mode == 3)
      swap = false;
    FILE *fp = qo_path_fopen(path, "wb");
    if (fp == nullptr) return done(GEOCON_ERR_CANNOT_OPEN_FILE);
    // Once swapped, the counts in h are no longer usable on this host, which is why the loops
    // below take theirs from g.
    if (swap) gc_flip_hdr(&h);
    std::fwrite(&h, 1, GEOCON_HDR_SIZE, fp);
    for (int32_t fr = 0; fr < g->nrows; ++fr) {
      for (int32_t fc = 0; fc < g->ncols; ++fc) {
        // The reader's mirroring is its own inverse, so the same formula brings nodes back to the
        // order the header announces.
        const int r = g->lat_dir ? g->nrows - 1 - fr : fr;
        const int c = g->lon_dir ? g->ncols - 1 - fc : fc;
        // A copy, so that swapping does not touch the grid in memory.
        geocon_point p = g->points[static_cast<size_t>(r) * g->ncols + c];
        if (swap) gc_flip_point(&p);
        std::fwrite(&p, 1, sizeof p, fp);
      }
    }
    fclose(fp);
    return done(0);
  }
  FILE *fp = qo_path_fopen(path, "w");
  if (fp == nullptr) return done(GEOCON_ERR_CANNOT_OPEN_FILE);
  char t[GEOCON_TEXT_SIZE + 1];
  // The lines must keep the order of the positions in set_field, because the reader ignores the
  // labels. Reals use 17 significant digits, enough to tell any two doubles apart.
  std::fprintf(fp, "info             \"%s\"\n", field(h.info, sizeof h.info, t));
  std::fprintf(fp, "source           \"%s\"\n", field(h.source, sizeof h.source, t));
  std::fprintf(fp, "date             \"%s\"\n\n", field(h.date, sizeof h.date, t));
  std::fprintf(fp, "lat_dir          %s\n", dir_text(h.lat_dir, "N-S", "S-N"));
  std::fprintf(fp, "lon_dir          %s\n", h.lon_dir == 1 ? "E-W" : "W-E");
  std::fprintf(fp, "nrows            %d\nncols            %d\n\n", h.nrows, h.ncols);
  std::fprintf(fp, "lat_south        %.17g\nlat_north        %.17g\n", h.lat_south, h.lat_north);
  std::fprintf(fp, "lon_west         %.17g\nlon_east         %.17g\n", h.lon_west, h.lon_east);
  std::fprintf(fp, "lat_delta        %.17g\nlon_delta        %.17g\n\n", h.lat_delta, h.lon_delta);
  std::fprintf(fp, "horz_scale       %.17g\nvert_scale       %.17g\n\n", h.horz_scale,
               h.vert_scale);
  std::fprintf(fp, "from_gcs         \"%s\"\n", field(h.from_gcs, sizeof h.from_gcs, t));
  std::fprintf(fp, "from_vcs         \"%s\"\n", field(h.from_vcs, sizeof h.from_vcs, t));
  std::fprintf(fp, "from_semi_major  %.17g\nfrom_flattening  %.17g\n\n", h.from_semi_major,
               h.from_flattening);
  std::fprintf(fp, "to_gcs           \"%s\"\n", field(h.to_gcs, sizeof h.to_gcs, t));
  std::fprintf(fp, "to_vcs           \"%s\"\n", field(h.to_vcs, sizeof h.to_vcs, t));
  std::fprintf(fp, "to_semi_major    %.17g\nto_flattening    %.17g\n", h.to_semi_major,
               h.to_flattening);
  // One buffer per value: gc_dtoa returns the buffer it is given, so a shared one would print the
  // same number three times.
  char a[64], b[64], c[64];
  for (int32_t fr = 0; fr < g->nrows; ++fr) {
    std::fputs("\n", fp);
    for (int32_t fc = 0; fc < g->ncols; ++fc) {
      const int r = g->lat_dir ? g->nrows - 1 - fr : fr;
      const int col = g->lon_dir ? g->ncols - 1 - fc : fc;
      const geocon_point &p = g->points[static_cast<size_t>(r) * g->ncols + col];
      std::fprintf(fp, "%16s %16s %16s\n", gc_dtoa(p.lat, a), gc_dtoa(p.lon, b), gc_dtoa(p.hgt, c));
    }
  }
  fclose(fp);
  return done(0);
}

void geocon_dump_hdr(const geocon_file *g, FILE *out) {
  if (g == nullptr || out == nullptr) return;
  // Texts and ellipsoid values come from the header record, counts, edges and steps from the
  // working fields. A window thus shows its own extent, with longitudes as moved by the loader.
  const geocon_hdr &h = g->hdr;
  char t[GEOCON_TEXT_SIZE + 1];
  std::fprintf(out, "path              = %s\n", g->path);
  std::fprintf(out, "  info            = \"%s\"\n", field(h.info, sizeof h.info, t));
  std::fprintf(out, "  source          = \"%s\"\n", field(h.source, sizeof h.source, t));
  std::fprintf(out, "  date            = \"%s\"\n\n", field(h.date, sizeof h.date, t));
  std::fprintf(out, "  lat_dir         = %s\n", dir_text(g->lat_dir, "N-S", "S-N"));
  std::fprintf(out, "  lon_dir         = %s\n\n", g->lon_dir == 1 ? "E-W" : "W-E");
  std::fprintf(out, "  nrows           = %4d\n  ncols           = %4d\n\n", g->nrows, g->ncols);
  std::fprintf(out, "  lat_south       = %.17g\n  lat_north       = %.17g\n\n", g->lat_south,
               g->lat_north);
  std::fprintf(out, "  lon_west        = %.17g\n  lon_east        = %.17g\n\n", g->lon_west,
               g->lon_east);
  std::fprintf(out, "  lat_delta       = %.17g\n  lon_delta       = %.17g\n\n", g->lat_delta,
               g->lon_delta);
  std::fprintf(out, "  horz_scale      = %.17g\n  vert_scale      = %.17g\n\n", g->horz_scale,
               g->vert_scale);
  std::fprintf(out, "  from_gcs        = \"%s\"\n", field(h.from_gcs, sizeof h.from_gcs, t));
  std::fprintf(out, "  from_vcs        = \"%s\"\n", field(h.from_vcs, sizeof h.from_vcs, t));
  std::fprintf(out, "  from_semi_major = %.17g\n  from_flattening = %.17g\n\n", h.from_semi_major,
               h.from_flattening);
  std::fprintf(out, "  to_gcs          = \"%s\"\n", field(h.to_gcs, sizeof h.to_gcs, t));
  std::fprintf(out, "  to_vcs          = \"%s\"\n", field(h.to_vcs, sizeof h.to_vcs, t));
  std::fprintf(out, "  to_semi_major   = %.17g\n  to_flattening   = %.17g\n\n", h.to_semi_major,
               h.to_flattening);
}

void geocon_dump_data(const geocon_file *g, FILE *out) {
  // A grid opened on demand has no nodes in memory, so nothing is printed for it.
  if (g == nullptr || out == nullptr || g->points == nullptr) return;
  for (int32_t r = 0; r < g->nrows; ++r) {
    std::fputs(
        "     lat       lon         lat-shift         lon-shift         hgt-shift\n"
        "--------  --------  ----------------  ----------------  ----------------\n",
        out);
    for (int32_t c = 0; c < g->ncols; ++c) {
      const geocon_point &p = g->points[static_cast<size_t>(r) * g->ncols + c];
      // Positions are computed from the south-west corner: row 2 with south 30 and step 0.25
      // prints 30.500. The shifts are printed as stored, without the scales.
      std::fprintf(out, "%8.3f  %8.3f  %16.9f  %16.9f  %16.9f\n", g->lat_south + r * g->lat_delta,
                   g->lon_west + c * g->lon_delta, static_cast<double>(p.lat),
                   static_cast<double>(p.lon), static_cast<double>(p.hgt));
    }
    std::fputs("\n", out);
  }
}

void geocon_list_hdr(const geocon_file *g, FILE *out, int with_head) {
  if (g == nullptr || out == nullptr) return;
  if (with_head)
    std::fputs(
        "filename              lon-min lat-min  lon-max lat-max  d-lon  d-lat nrow ncol\n"
        "-------------------- -------- ------- -------- ------- ------ ------ ---- ----\n",
        out);
  const char *name = g->path;
  // A name wider than its 20-character column gets a line of its own, and the blank name that
  // follows keeps the numbers aligned under their headings.
  if (std::strlen(name) > 20) {
    std::fprintf(out, "%s\n", name);
    name = "";
  }
  std::fprintf(out, "%-20s %8.3f %7.3f %8.3f %7.3f %6.3f %6.3f %4d %4d\n", name, g->lon_west,
               g->lat_south, g->lon_east, g->lat_north, g->lon_delta, g->lat_delta, g->nrows,
               g->ncols);
}

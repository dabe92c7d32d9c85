/* NTv2 grid files: the binary and text readers, the tree of sub-files, trimming to an area of
 * interest, node values read whole or on demand under the grid's lock, and the reader's codes.
 * Every count and offset a header gives is checked against the file before anything is read or
 * allocated for it, and the parent walk is bounded, so a damaged file gets a code, not a crash. */
#include "coord/methods/qo_ntv2.h"

#include <sys/types.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_grid_file.h"

namespace {

constexpr double kTol = 8.881784197001252e-16;  // 2^-50
// Callers of ntv2_read_toks must pass a line buffer of this size. fgets takes at most 255
// characters at a time, so the rest of a longer line comes back as if it were the next line.
constexpr int kLineSize = 256;
// Used by ntv2_read_toks when max_words is zero or negative, in which case the caller's words
// array needs this many entries.
constexpr int kMaxWords = 64;
// Blank-padded to the full name length, so it can be compared with a cleaned parent name and
// copied as is into a kept header.
constexpr char kNone[] = "NONE    ";
// The smallest text lines: a sub-file header of 11 lines and one node, in bytes.
constexpr int64_t kMinAscLine = 4;

// How the 8 bytes behind a record's label are stored: a 4-byte integer, 8 characters, or a double.
enum Kind { kInt, kText, kReal };
// Indexed by record number. Records 0 to 2 hold the two record counts and the number of sub-files,
// and record 3 the GS_TYPE.
constexpr Kind kOverviewKinds[NTV2_NUM_RECS] = {kInt,  kInt,  kInt,  kText, kText, kText,
                                                kText, kReal, kReal, kReal, kReal};
// Records 0 and 1 are the names of the sub-file and its parent, 4 to 9 the limits and increments,
// and 10 the node count. ntv2_sf_to_rec picks its fields by the same numbers.
constexpr Kind kSubfileKinds[NTV2_NUM_RECS] = {kText, kText, kText, kText, kReal, kReal,
                                               kReal, kReal, kReal, kReal, kInt};

// The entry with the null text closes the table, so new codes belong above it.
constexpr qo_grid_file::Message kErrList[] = {
    {NTV2_ERR_NO_ERROR, "No error"},
    {NTV2_ERR_NO_MEMORY, "No memory"},
    {NTV2_ERR_IOERR, "I/O error"},
    {NTV2_ERR_NULL_HDR, "NULL header"},
    {NTV2_ERR_FILE_NEEDS_FIXING, "File needs fixing"},
    {NTV2_ERR_INVALID_LAT_MIN_MAX, "LAT_MIN >= LAT_MAX"},
    {NTV2_ERR_INVALID_LON_MIN_MAX, "LON_MIN >= LON_MAX"},
    {NTV2_ERR_INVALID_LAT_MIN, "Invalid LAT_MIN"},
    {NTV2_ERR_INVALID_LAT_MAX, "Invalid LAT_MAX"},
    {NTV2_ERR_INVALID_LAT_INC, "Invalid LAT_INC"},
    {NTV2_ERR_INVALID_LON_INC, "Invalid LON_INC"},
    {NTV2_ERR_INVALID_LON_MIN, "Invalid LON_MIN"},
    {NTV2_ERR_INVALID_LON_MAX, "Invalid LON_MAX"},
    {NTV2_ERR_INVALID_NUM_OREC, "Invalid NUM_OREC"},
    {NTV2_ERR_INVALID_NUM_SREC, "Invalid NUM_SREC"},
    {NTV2_ERR_INVALID_NUM_FILE, "Invalid NUM_FILE"},
    {NTV2_ERR_INVALID_GS_TYPE, "Invalid GS_TYPE"},
    {NTV2_ERR_INVALID_GS_COUNT, "Invalid GS_COUNT"},
    {NTV2_ERR_INVALID_DELTA, "Invalid lat/lon delta"},
    {NTV2_ERR_INVALID_PARENT_NAME, "Invalid parent name"},
    {NTV2_ERR_PARENT_NOT_FOUND, "Parent not found"},
    {NTV2_ERR_NO_TOP_LEVEL_PARENT, "No top-level parent"},
    {NTV2_ERR_PARENT_LOOP, "Parent loop"},
    {NTV2_ERR_PARENT_OVERLAP, "Parent overlap"},
    {NTV2_ERR_SUBFILE_OVERLAP, "Subfile overlap"},
    {NTV2_ERR_INVALID_EXTENT, "Invalid extent"},
    {NTV2_ERR_HDRS_NOT_READ, "Headers not read yet"},
    {NTV2_ERR_UNKNOWN_FILE_TYPE, "Unknown file type"},
    {NTV2_ERR_FILE_NOT_BINARY, "File not binary"},
    {NTV2_ERR_FILE_NOT_ASCII, "File not ascii"},
    {NTV2_ERR_NULL_PATH, "NULL pathname"},
    {NTV2_ERR_ORIG_DATA_NOT_KEPT, "Original data not kept"},
    {NTV2_ERR_DATA_NOT_READ, "Data not read yet"},
    {NTV2_ERR_CANNOT_OPEN_FILE, "Cannot open file"},
    {NTV2_ERR_UNEXPECTED_EOF, "Unexpected EOF"},
    {NTV2_ERR_INVALID_LINE, "Invalid line"},
    {-1, nullptr},
};

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kTol);
}

// ---- The kept headers: 11 records of 16 bytes, host order ----

unsigned char *rec(unsigned char *buf, int i) {
  // A record is an 8-byte label followed by an 8-byte value, which is why the accessors below add
  // 8 to this address.
  return buf + i * NTV2_REC_SIZE;
}
const unsigned char *rec(const unsigned char *buf, int i) {
  return buf + i * NTV2_REC_SIZE;
}
double rec_real(const unsigned char *buf, int i) {
  double v;
  // Copied byte by byte because a header is a plain byte buffer with no promise of the alignment a
  // double needs.
  std::memcpy(&v, rec(buf, i) + 8, sizeof v);
  return v;
}
int32_t rec_int(const unsigned char *buf, int i) {
  int32_t v;
  std::memcpy(&v, rec(buf, i) + 8, sizeof v);
  return v;
}
void set_rec_real(unsigned char *buf, int i, double v) {
  std::memcpy(rec(buf, i) + 8, &v, sizeof v);
}
void set_rec_int(unsigned char *buf, int i, int32_t v) {
  std::memcpy(rec(buf, i) + 8, &v, sizeof v);
  // An integer fills half of the value, so the other 4 bytes are cleared to keep the padding zero
  // whatever the record held before.
  std::memset(rec(buf, i) + 12, 0, 4);
}

// ---- Binary reading ----

struct Reader {
  // Borrowed from the grid, which closes it in ntv2_delete or once everything has been read.
  FILE *fp;
  // True when the file's byte order is the opposite of the host's.
  bool swap;
  // True when integer records carry 4 padding bytes and so take 16 bytes in the file instead of
  // 12.
  bool pads;
};

bool read_exact(FILE *fp, void *buf, size_t n) {
  // A short read counts as failure, whether it comes from the end of the file or from an error.
  return fread(buf, 1, n, fp) == n;
}

// One record into its 16-byte place of a kept header (padded layout, host order).
bool read_record(const Reader &r, unsigned char *dst, Kind kind) {
  // Clearing the whole place first leaves the padding of an integer record zero even when the file
  // has none, so both layouts end up the same in memory.
  std::memset(dst, 0, NTV2_REC_SIZE);
  if (!read_exact(r.fp, dst, 8)) return false;
  switch (kind) {
    case kText:
      return read_exact(r.fp, dst + 8, 8);
    case kReal: {
      double v;
      if (!read_exact(r.fp, &v, sizeof v)) return false;
      if (r.swap) qo_swap8_dbl(&v, 1);
      std::memcpy(dst + 8, &v, sizeof v);
      return true;
    }
    case kInt: {
      int32_t v;
      if (!read_exact(r.fp, &v, sizeof v)) return false;
      if (r.swap) qo_swap4_int(&v, 1);
      std::memcpy(dst + 8, &v, sizeof v);
      unsigned char pad[4];
      // The padding is read and dropped just to bring the stream to the next record. Without this,
      // each later label would start 4 bytes early.
      return !r.pads || read_exact(r.fp, pad, sizeof pad);
    }
  }
  return false;
}

// Sub-files whose node count agrees with their rows and columns are read row by row (and may be
// trimmed); any other is read as its nodes stand, and only its node count bounds the lookups.
bool consistent(const ntv2_subfile *s) {
  // The product is taken in 64 bits because ntv2_sf_to_rec can saturate both counts at INT_MAX,
  // which would overflow an int.
  return s->nrows >= 1 && s->ncols >= 1 && int64_t{s->nrows} * s->ncols == s->num_nodes;
}

// Sets the unit factors from a cleaned GS_TYPE; false for an unknown unit.
bool set_units(ntv2_file *hdr) {
  // dcnv turns a value in the file's unit into degrees and scnv turns it into seconds. For
  // MINUTES, 30 becomes 30 / 60 = 0.5 degree or 30 * 60 = 1800 seconds.
  struct Unit {
    const char *name;
    double dcnv, scnv;
  };
  static constexpr Unit kUnits[] = {
      {"SECONDS ", 1.0 / 3600, 1.0}, {"MINUTES ", 1.0 / 60, 60.0}, {"DEGREES ", 1.0, 3600.0}};
  for (const Unit &u : kUnits) {
    // All 8 characters are compared, including the trailing blanks, so gs_type must already be
    // padded by ntv2_cleanup_str.
    if (std::memcmp(hdr->gs_type, u.name, NTV2_NAME_LEN) == 0) {
      hdr->dcnv = u.dcnv;
      hdr->scnv = u.scnv;
      return true;
    }
  }
  return false;
}

// Allocates the sub-file array and, with headers kept, the header copies; false without memory.
bool allocate_subfiles(ntv2_file *hdr, const unsigned char *overview) {
  const size_t n = static_cast<size_t>(hdr->num_recs);
  hdr->subfiles = static_cast<ntv2_subfile *>(ntv2_memalloc(n * sizeof(ntv2_subfile)));
  // Whatever was allocated before a failure stays attached to the grid, and the caller releases it
  // through fail. num_recs must be set and checked before the call.
  if (hdr->subfiles == nullptr) return false;
  // ntv2_delete frees the value arrays of every sub-file, so the pointers of those not reached yet
  // must be null when loading stops early.
  std::memset(hdr->subfiles, 0, n * sizeof(ntv2_subfile));
  if (hdr->keep_orig) {
    hdr->overview = static_cast<unsigned char *>(ntv2_memalloc(NTV2_HDR_SIZE));
    hdr->sf_hdrs = static_cast<unsigned char *>(ntv2_memalloc(n * NTV2_HDR_SIZE));
    if (hdr->overview == nullptr || hdr->sf_hdrs == nullptr) return false;
    std::memcpy(hdr->overview, overview, NTV2_HDR_SIZE);
    std::memset(hdr->sf_hdrs, 0, n * NTV2_HDR_SIZE);
  }
  return true;
}

// The GS_TYPE of an overview cleaned strictly into the grid, and the unit factors set.
int take_gs_type(ntv2_file *hdr, const unsigned char *overview) {
  // Strict cleaning raises lower case, so "seconds" is accepted as SECONDS and the change is noted
  // in hdr->fixed. This must run before ntv2_sf_to_rec, which multiplies by dcnv.
  ntv2_cleanup_str(hdr, hdr->gs_type, reinterpret_cast<const char *>(rec(overview, 3) + 8), 0);
  return set_units(hdr) ? NTV2_ERR_NO_ERROR : NTV2_ERR_INVALID_GS_TYPE;
}

int fail(ntv2_file *hdr, int code, int *out) {
  // The grid and all it holds are gone after this call, so a loader must return at once and not
  // touch hdr again.
  ntv2_delete(hdr);
  if (out != nullptr) *out = code;
  return code;
}

// A new grid of the file, or null with the code of the failure.
ntv2_file *open_grid(const char *path, int type, int keep_orig, int *code) {
  int rc = 0;
  ntv2_file *hdr = ntv2_create(path, type, &rc);
  if (hdr == nullptr) {
    if (code != nullptr) *code = rc;
    return nullptr;
  }
  hdr->keep_orig = keep_orig ? 1 : 0;
  return hdr;
}

// Reads the node values of every active sub-file into memory.
int read_all_values(ntv2_file *hdr) {
  // Expects the links and the trimming to be settled. On failure the arrays made so far stay with
  // their sub-files for ntv2_delete to free.
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    const size_t n = static_cast<size_t>(s->num_nodes);
    s->shifts = static_cast<float *>(ntv2_memalloc(n * 2 * sizeof(float)));
    if (s->shifts == nullptr) return NTV2_ERR_NO_MEMORY;
    if (hdr->keep_orig) {
      s->accurs = static_cast<float *>(ntv2_memalloc(n * 2 * sizeof(float)));
      if (s->accurs == nullptr) return NTV2_ERR_NO_MEMORY;
    }
    // Seeking from the start of the file for each sub-file makes the read independent of where the
    // previous one ended. skip_before passes over the rows trimmed off in the south.
    if (fseeko(hdr->fp, static_cast<off_t>(s->offset + s->skip_before), SEEK_SET) != 0)
      return NTV2_ERR_IOERR;
    // A sub-file whose counts disagree is read as one long row of num_nodes nodes. This fits
    // because trim never cuts such a sub-file, so its skips are all zero.
    const bool rows = consistent(s);
    const int32_t nrows = rows ? s->nrows : 1;
    const int32_t ncols = rows ? s->ncols : s->num_nodes;
    std::vector<float> row(static_cast<size_t>(ncols) * 4);
    size_t k = 0;
    for (int32_t r = 0; r < nrows; ++r) {
      // Nodes run from east to west within a row, so the columns cut in the east come first and
      // those cut in the west follow the kept ones.
      if (s->skip_east > 0 && fseeko(hdr->fp, s->skip_east, SEEK_CUR) != 0) return NTV2_ERR_IOERR;
      if (!read_exact(hdr->fp, row.data(), row.size() * sizeof(float))) return NTV2_ERR_IOERR;
      if (hdr->swap_data) qo_swap4_flt(row.data(), static_cast<int>(row.size()));
      for (int32_t c = 0; c < ncols; ++c, ++k) {
        const float *node = &row[static_cast<size_t>(c) * 4];
        // The file gives latitude before longitude, while memory holds longitude first.
        // ntv2_get_shift relies on this order, with component 0 at the even index, and the
        // accuracies below are turned round likewise.
        s->shifts[2 * k] = node[1];
        s->shifts[2 * k + 1] = node[0];
        if (s->accurs != nullptr) {
          s->accurs[2 * k] = node[3];
          s->accurs[2 * k + 1] = node[2];
        }
      }
      if (s->skip_west > 0 && fseeko(hdr->fp, s->skip_west, SEEK_CUR) != 0) return NTV2_ERR_IOERR;
    }
  }
  return NTV2_ERR_NO_ERROR;
}

// floor(x) * ratio as a count of nodes, saturated so that it never wraps.
int64_t whole_steps(double x, double ratio) {
  // Whole steps are counted first and then scaled: x = 2.7 with ratio 4 gives 2 * 4 = 8 nodes, not
  // 10.
  const double v = std::floor(x) * ratio;
  // Written as a negated comparison so that a NaN also gives 0. The cap below keeps the cast to 64
  // bits in range and is still far larger than any row or column count, so trim sees nothing left.
  if (!(v >= 1)) return 0;
  return v > 1e15 ? int64_t{1000000000000000} : static_cast<int64_t>(v);
}

// Trims the active sub-files to {west, south, east, north}; 0 or 313.
int trim(ntv2_file *hdr, const double *ext) {
  // The limits are degrees with east positive, like the fields ntv2_sf_to_rec fills in. Links must
  // be set first, because the cuts depend on the parent's increments.
  const double west = ext[0], south = ext[1], east = ext[2], north = ext[3];
  // An area without width or height means no trimming rather than an empty result.
  if (approx(west, east) || approx(south, north)) return NTV2_ERR_NO_ERROR;
  int active = 0;
  for (int32_t i = 0; i < hdr->num_recs; ++i) active += hdr->subfiles[i].active ? 1 : 0;
  const int before = active;
  // Strictly less by more than the tolerance. A sub-file that merely shares an edge with the area
  // does not overlap it, and rounding noise at an edge does not cause a cut.
  auto lt = [](double a, double b) { return a < b && !approx(a, b); };
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    if (!(lt(west, s->lon_max) && lt(south, s->lat_max) && lt(s->lon_min, east) &&
          lt(s->lat_min, north))) {
      // This also drops all descendants. Those with a higher index are then passed over by the
      // active test at the top of the loop.
      active = ntv2_inactivate(hdr, s, active);
      continue;
    }
    // A sub-file that lies wholly inside the area needs no cut.
    if (!(lt(s->lon_min, west) || lt(s->lat_min, south) || lt(east, s->lon_max) ||
          lt(north, s->lat_max))) {
      continue;
    }
    // A sub-file that cannot be cut row by row stays whole.
    if (!consistent(s)) continue;
    // A child is cut in whole cells of its parent, so that its new edges still fall on the
    // parent's grid lines. With a parent step of 0.1 and a child step of 0.025 the ratio is 4, and
    // the child loses columns in groups of 4. Trimming leaves the increments alone, so it does not
    // matter whether the parent was cut before.
    double lat_step = s->lat_inc, lon_step = s->lon_inc, lat_ratio = 1, lon_ratio = 1;
    if (s->parent != nullptr) {
      lat_step = s->parent->lat_inc;
      lon_step = s->parent->lon_inc;
      lat_ratio = ntv2_dtoi(lat_step / s->lat_inc);
      lon_ratio = ntv2_dtoi(lon_step / s->lon_inc);
    }
    // Rounding down keeps the area covered. With lon_min -100, west -97.7 and a step of 1, 2.3
    // becomes 2 columns and the new lon_min is -98, still west of the limit.
    const int64_t w =
        lt(s->lon_min, west) ? whole_steps((west - s->lon_min) / lon_step, lon_ratio) : 0;
    const int64_t e =
        lt(east, s->lon_max) ? whole_steps((s->lon_max - east) / lon_step, lon_ratio) : 0;
    const int64_t so =
        lt(s->lat_min, south) ? whole_steps((south - s->lat_min) / lat_step, lat_ratio) : 0;
    const int64_t no =
        lt(north, s->lat_max) ? whole_steps((s->lat_max - north) / lat_step, lat_ratio) : 0;
    // Taken in 64 bits because a saturated step count can be far larger than an int holds. The
    // result then turns negative and the sub-file is dropped below.
    const int64_t rows = int64_t{s->nrows} - so - no;
    const int64_t cols = int64_t{s->ncols} - w - e;
    if (rows <= 0 || cols <= 0) {
      active = ntv2_inactivate(hdr, s, active);
      continue;
    }
    // The sub-file reaches beyond the area by less than one whole step on each side, so it stays
    // as it is.
    if (w + e + so + no == 0) continue;
    // Kept because s->ncols is overwritten below, while the skipped rows have the untrimmed width
    // in the file.
    const int64_t full_cols = s->ncols;
    s->lon_min += static_cast<double>(w) * s->lon_inc;
    s->lon_max -= static_cast<double>(e) * s->lon_inc;
    s->lat_min += static_cast<double>(so) * s->lat_inc;
    s->lat_max -= static_cast<double>(no) * s->lat_inc;
    s->nrows = static_cast<int32_t>(rows);
    s->ncols = static_cast<int32_t>(cols);
    s->num_nodes = static_cast<int32_t>(rows * cols);
    // The skips are byte counts. read_all_values and ntv2_get_shift use them to find the kept
    // nodes in the file, whose layout has not changed.
    s->skip_before = static_cast<int32_t>(so * full_cols * NTV2_NODE_SIZE);
    s->skip_after = static_cast<int32_t>(no * full_cols * NTV2_NODE_SIZE);
    s->skip_west = static_cast<int32_t>(w * NTV2_NODE_SIZE);
    s->skip_east = static_cast<int32_t>(e * NTV2_NODE_SIZE);
    // The kept header must describe the trimmed sub-file, so the new limits go back into it in the
    // file's unit and with west positive. That is why lon_max lands in record 6 and lon_min in
    // record 7.
    if (hdr->sf_hdrs != nullptr) {
      unsigned char *h = hdr->sf_hdrs + static_cast<size_t>(i) * NTV2_HDR_SIZE;
      set_rec_int(h, 10, s->num_nodes);
      set_rec_real(h, 4, s->lat_min / hdr->dcnv);
      set_rec_real(h, 5, s->lat_max / hdr->dcnv);
      // Subtracting from 0.0 instead of negating avoids a negative zero when the limit is 0.
      set_rec_real(h, 6, 0.0 - s->lon_max / hdr->dcnv);
      set_rec_real(h, 7, 0.0 - s->lon_min / hdr->dcnv);
    }
  }
  // Cutting rows or columns does not change the tree, so the links need rebuilding just when a
  // sub-file was dropped.
  if (active == before) return NTV2_ERR_NO_ERROR;
  if (active <= 0) return NTV2_ERR_INVALID_EXTENT;
  // Record 2 is the number of sub-files, and the kept overview has to match those still active.
  // hdr->num_recs keeps the full count, since it is the length of the array.
  if (hdr->overview != nullptr) set_rec_int(hdr->overview, 2, active);
  // Parents, children and siblings may still point at dropped sub-files, so the tree is rebuilt
  // from the active ones.
  return ntv2_fix_ptrs(hdr);
}

// Copies at most 8 characters of a text value, blank-padded, into a 16-byte record.
void put_text_record(unsigned char *dst, const char *label, const char *value) {
  std::memset(dst, 0, NTV2_REC_SIZE);
  // One character longer than the field because ntv2_strcpy_pad adds a terminator, which is not
  // copied into the record.
  char padded[NTV2_NAME_SIZE];
  ntv2_strcpy_pad(padded, label);
  std::memcpy(dst, padded, NTV2_NAME_LEN);
  ntv2_strcpy_pad(padded, value);
  std::memcpy(dst + 8, padded, NTV2_NAME_LEN);
}

// One text line of a header into its 16-byte place; a code on failure.
int read_asc_record(FILE *fp, unsigned char *dst, Kind kind) {
  char line[kLineSize];
  char *words[2];
  // With two words allowed, the second takes the rest of the line, so a value containing blanks
  // stays whole.
  const int n = ntv2_read_toks(fp, line, words, 2);
  if (n < 0) return NTV2_ERR_UNEXPECTED_EOF;
  // For numbers the value is first filled with blanks, then overwritten in full by the setters
  // below.
  put_text_record(dst, words[0], kind == kText ? words[1] : "");
  if (kind == kReal) set_rec_real(dst, 0, ntv2_atod(words[1]));
  // A missing value reads as 0. Every integer record is a count that the caller checks, so 0 is
  // refused there.
  if (kind == kInt) set_rec_int(dst, 0, static_cast<int32_t>(std::strtol(words[1], nullptr, 10)));
  return NTV2_ERR_NO_ERROR;
}

}  // namespace

// ---- Supporting routines ----

void *ntv2_memalloc(size_t size) {
  // Blocks made here must go back through ntv2_memdealloc, not free or delete.
  return qo_allocate_rtn(size, 0, 0);
}

void ntv2_memdealloc(void *p) {
  // Null is accepted, so ntv2_delete can pass on fields that were never filled.
  if (p != nullptr) qo_deallocate_rtn(p, 0, 0);
}

int ntv2_is_big_endian(void) {
  const uint16_t one = 1;
  unsigned char first;
  // The value 1 in two bytes is stored as 0, 1 when the high byte comes first, so a first byte of
  // 0 means big-endian.
  std::memcpy(&first, &one, 1);
  return first == 0 ? 1 : 0;
}

void ntv2_swap_int(int32_t *array, int count) {
  qo_swap4_int(array, count);
}
void ntv2_swap_flt(float *array, int count) {
  qo_swap4_flt(array, count);
}
void ntv2_swap_dbl(double *array, int count) {
  qo_swap8_dbl(array, count);
}

int ntv2_dtoi(double x) {
  // NaN arises from 0 / 0, for example when both the extent and the increment of a sub-file are
  // zero.
  if (x == 0 || std::isnan(x)) return 0;
  // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = x < 0 ? std::trunc(x - 0.5) : std::trunc(x + 0.5);
  // The limits are tested before the cast because converting a double that an int cannot hold is
  // undefined. An infinite quotient from a zero increment ends here as INT_MAX or INT_MIN.
  if (r >= INT_MAX) return INT_MAX;
  if (r <= INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

double ntv2_atod(const char *text) {
  return text != nullptr ? qo_atod(text) : 0.0;
}

int ntv2_strcmp_i(const char *a, const char *b) {
  for (;; ++a, ++b) {
    const int ca = qo_toupper(static_cast<unsigned char>(*a));
    const int cb = qo_toupper(static_cast<unsigned char>(*b));
    // When the characters are equal and one is the terminator, both strings have ended and the
    // difference is 0.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

char *ntv2_strcpy_pad(char *dst, const char *src) {
  // dst needs room for 9 characters. "AB" becomes AB and 6 blanks, longer text is cut after 8
  // characters, and null gives 8 blanks.
  int i = 0;
  if (src != nullptr) {
    for (; i < NTV2_NAME_LEN && src[i] != '\0'; ++i) dst[i] = src[i];
  }
  for (; i < NTV2_NAME_LEN; ++i) dst[i] = ' ';
  dst[NTV2_NAME_LEN] = '\0';
  return dst;
}

char *ntv2_strip(char *dst, const char *src) {
  if (src == nullptr) {
    dst[0] = '\0';
    return dst;
  }
  while (*src != '\0' && std::isspace(static_cast<unsigned char>(*src))) ++src;
  size_t n = std::strlen(src);
  while (n > 0 && std::isspace(static_cast<unsigned char>(src[n - 1]))) --n;
  // memmove, because dst and src may overlap: ntv2_strip_buf passes the same buffer twice, and
  // ntv2_read_toks shifts a word left by one character to drop its quote.
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

char *ntv2_strip_buf(char *buf) {
  return ntv2_strip(buf, buf);
}

int ntv2_cleanup_str(ntv2_file *hdr, char *dst, const char *src, int lenient) {
  // Reads exactly 8 bytes of src, which needs no terminator, and writes 9 to dst. The first
  // unacceptable character blanks everything from there on: in strict mode "AB-CD" becomes AB and
  // 6 blanks. Lenient mode keeps digits and punctuation, which names may contain.
  int flags = 0;
  bool blank_rest = false;
  for (int i = 0; i < NTV2_NAME_LEN; ++i) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    char out = static_cast<char>(c);
    if (blank_rest) {
      out = ' ';
    } else if (c < 0x20 || c > 0x7F) {
      // This also catches zero bytes, so a name padded with zeros comes out padded with blanks and
      // is flagged as changed.
      out = ' ';
      flags |= NTV2_FIX_UNPRINTABLE;
      blank_rest = true;
    } else if (c == ' ' || c == '_' || (c >= 'A' && c <= 'Z')) {
      // kept
    } else if (lenient) {
      // every other printable character is kept
    } else if (c >= 'a' && c <= 'z') {
      out = static_cast<char>(c - 'a' + 'A');
      flags |= NTV2_FIX_NAME_LOWERCASE;
    } else {
      out = ' ';
      flags |= NTV2_FIX_NAME_NOT_ALPHA;
      blank_rest = true;
    }
    dst[i] = out;
  }
  dst[NTV2_NAME_LEN] = '\0';
  // Flags add up over all names of the file. A null grid is allowed when just the cleaned text is
  // wanted.
  if (hdr != nullptr) hdr->fixed |= flags;
  return flags;
}

int ntv2_read_toks(FILE *fp, char *line, char **words, int max_words) {
  // Returns the number of words found, or -1 at the end of the file. The words point into line, so
  // they last as long as that buffer and are lost at the next call with it.
  if (max_words <= 0) max_words = kMaxWords;
  for (;;) {
    if (fp == nullptr || std::fgets(line, kLineSize, fp) == nullptr) {
      // Even at the end of the file each word is valid empty text, so a caller may look at words
      // before testing the result.
      line[0] = '\0';
      for (int i = 0; i < max_words; ++i) words[i] = line;
      return -1;
    }
    // A # starts a comment wherever it stands, even inside quotes. Lines left empty by this are
    // passed over.
    if (char *hash = std::strchr(line, '#')) *hash = '\0';
    ntv2_strip_buf(line);
    if (line[0] != '\0') break;
  }
  int n = 0;
  char *p = line;
  while (*p != '\0' && n < max_words) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') break;
    char *start = p;
    // The last allowed word takes the rest of the line: "A B C" with two words gives "A" and "B
    // C".
    if (n == max_words - 1) {
      p += std::strlen(p);
    } else {
      // Double quotes hold blanks together inside a word. Single quotes do not, though a matching
      // pair of either kind is removed below.
      bool quoted = false;
      while (*p != '\0' && (quoted || !std::isspace(static_cast<unsigned char>(*p)))) {
        if (*p == '"') quoted = !quoted;
        ++p;
      }
      // Ends the word in place and moves past the separator. At the end of the line there is
      // nothing to pass, and p must stay on the terminator.
      if (*p != '\0') *p++ = '\0';
    }
    ntv2_strip_buf(start);
    const size_t len = std::strlen(start);
    // At least two characters are required, so that a lone quote is not taken as both the opening
    // and the closing one.
    if (len >= 2 && (start[0] == '"' || start[0] == '\'') && start[len - 1] == start[0]) {
      start[len - 1] = '\0';
      ntv2_strip(start, start + 1);
    }
    words[n++] = start;
  }
  // Missing words read as empty text (the terminator at the end of the line).
  char *empty_word = line + std::strlen(line);
  for (int i = n; i < max_words; ++i) words[i] = empty_word;
  return n;
}

const char *ntv2_errmsg(int code, char *buf) {
  return qo_grid_file::message(kErrList, code, buf);
}

int ntv2_filetype(const char *path) {
  // The type follows from the extension alone, without regard to case; the contents are not looked
  // at. The result 0 makes ntv2_load_file report an unknown file type.
  if (path == nullptr || path[0] == '\0') return 0;
  const char *dot = std::strrchr(path, '.');
  if (dot == nullptr) return 0;
  if (ntv2_strcmp_i(dot + 1, "gsb") == 0) return NTV2_FILE_TYPE_BIN;
  if (ntv2_strcmp_i(dot + 1, "gsa") == 0) return NTV2_FILE_TYPE_ASC;
  return 0;
}

// ---- The grid ----

ntv2_file *ntv2_create(const char *path, int file_type, int *code) {
  auto *hdr = static_cast<ntv2_file *>(ntv2_memalloc(sizeof(ntv2_file)));
  if (hdr == nullptr) {
    if (code != nullptr) *code = NTV2_ERR_NO_MEMORY;
    return nullptr;
  }
  // A zeroed grid can be given to ntv2_delete at any stage of loading, because every pointer not
  // yet set is null.
  std::memset(hdr, 0, sizeof *hdr);
  qo_strncpy(hdr->path, path != nullptr ? path : "", NTV2_PATH_SIZE);
  hdr->file_type = file_type;
  // The limits start inside out so that the first sub-file replaces them in ntv2_sf_to_rec: any
  // latitude below 90 lowers lat_min and any above -90 raises lat_max.
  hdr->lat_min = 90;
  hdr->lat_max = -90;
  hdr->lon_min = 360;
  hdr->lon_max = -360;
  hdr->fp = qo_path_fopen(hdr->path, "rb");
  if (hdr->fp == nullptr) {
    // Nothing but the grid block itself is held at this point, so it is released directly.
    ntv2_memdealloc(hdr);
    if (code != nullptr) *code = NTV2_ERR_CANNOT_OPEN_FILE;
    return nullptr;
  }
  // The loaders check every count of a header against this size and refuse the file when it is
  // negative.
  hdr->file_size = qo_grid_file::size_of(hdr->fp);
  if (code != nullptr) *code = NTV2_ERR_NO_ERROR;
  return hdr;
}

void ntv2_delete(ntv2_file *hdr) {
  if (hdr == nullptr) return;
  // Null once a loader has read everything and closed the file itself.
  if (hdr->fp != nullptr) fclose(hdr->fp);
  if (hdr->lock != nullptr) qo_mutex_delete(hdr->lock);
  if (hdr->subfiles != nullptr) {
    // num_recs is set before the array is allocated and does not change afterwards, so it covers
    // inactive sub-files too.
    for (int32_t i = 0; i < hdr->num_recs; ++i) {
      ntv2_memdealloc(hdr->subfiles[i].shifts);
      ntv2_memdealloc(hdr->subfiles[i].accurs);
    }
  }
  ntv2_memdealloc(hdr->subfiles);
  ntv2_memdealloc(hdr->overview);
  ntv2_memdealloc(hdr->sf_hdrs);
  ntv2_memdealloc(hdr);
}

int ntv2_sf_to_rec(ntv2_file *hdr, const unsigned char *sf_hdr, int index) {
  ntv2_subfile *s = &hdr->subfiles[index];
  // sf_hdr must be in the kept form, padded and in host byte order. Names are cleaned leniently
  // because a strict pass would cut them at the first digit.
  ntv2_cleanup_str(hdr, s->name, reinterpret_cast<const char *>(rec(sf_hdr, 0) + 8), 1);
  ntv2_cleanup_str(hdr, s->parent_name, reinterpret_cast<const char *>(rec(sf_hdr, 1) + 8), 1);
  s->active = 1;
  s->parent = s->child = s->next = nullptr;
  s->num_children = 0;
  s->index = index;
  s->skip_before = s->skip_after = s->skip_west = s->skip_east = 0;
  s->lat_min = rec_real(sf_hdr, 4) * hdr->dcnv;
  s->lat_max = rec_real(sf_hdr, 5) * hdr->dcnv;
  // The file counts longitude positive to the west and the grid positive to the east, so signs
  // change here. In SECONDS, 360000 in record 6 gives lon_max -100 and 396000 in record 7 gives
  // lon_min -110.
  s->lon_max = 0.0 - rec_real(sf_hdr, 6) * hdr->dcnv;
  s->lon_min = 0.0 - rec_real(sf_hdr, 7) * hdr->dcnv;
  s->lat_inc = rec_real(sf_hdr, 8) * hdr->dcnv;
  s->lon_inc = rec_real(sf_hdr, 9) * hdr->dcnv;
  // Gives the number of steps, and the nodes are one more. Latitudes 40 to 50 with an increment of
  // 0.25 make 40 steps and so 41 rows. Rounding absorbs quotients such as 39.9999999.
  s->nrows = ntv2_dtoi((s->lat_max - s->lat_min) / s->lat_inc);
  s->ncols = ntv2_dtoi((s->lon_max - s->lon_min) / s->lon_inc);
  // A quotient saturated at INT_MAX must not be raised by one, since that would overflow.
  s->nrows = s->nrows < INT_MAX ? s->nrows + 1 : INT_MAX;
  s->ncols = s->ncols < INT_MAX ? s->ncols + 1 : INT_MAX;
  // Taken from the header as it stands, not computed from rows and columns. consistent tells
  // whether the two agree.
  s->num_nodes = rec_int(sf_hdr, 10);
  if (s->lat_min < hdr->lat_min) hdr->lat_min = s->lat_min;
  if (s->lat_max > hdr->lat_max) hdr->lat_max = s->lat_max;
  if (s->lon_min < hdr->lon_min) hdr->lon_min = s->lon_min;
  if (s->lon_max > hdr->lon_max) hdr->lon_max = s->lon_max;
  return 0;
}

int ntv2_fix_ptrs(ntv2_file *hdr) {
  // Rebuilds the tree from the names alone, so it can run again after trim has dropped sub-files.
  // Top-level sub-files are chained from first_parent through next, and children from their
  // parent's child through next.
  hdr->num_parents = 0;
  hdr->first_parent = nullptr;
  if (hdr->num_recs < 1 || hdr->subfiles == nullptr) return NTV2_ERR_NO_TOP_LEVEL_PARENT;
  const int32_t n = hdr->num_recs;
  // The first active sub-file of each name (without regard to case).
  std::unordered_map<std::string, ntv2_subfile *> first_of;
  // The key is the full 8 characters in upper case, matching the comparisons by ntv2_strcmp_i
  // below.
  auto key = [](const char *name) {
    std::string k(name, NTV2_NAME_LEN);
    for (char &c : k) c = static_cast<char>(qo_toupper(static_cast<unsigned char>(c)));
    return k;
  };
  for (int32_t i = 0; i < n; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    // emplace does not replace an existing entry, so with duplicate names the sub-file with the
    // lowest index becomes the parent.
    if (s->active) first_of.emplace(key(s->name), s);
  }
  ntv2_subfile *last_top = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    s->parent = s->child = s->next = nullptr;
    s->num_children = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    if (std::memcmp(s->name, "        ", NTV2_NAME_LEN) == 0)
      hdr->fixed |= NTV2_FIX_BLANK_SUBFILE_NAME;
    if (ntv2_strcmp_i(s->parent_name, kNone) != 0) {
      // A sub-file naming itself as its parent would be a loop of length one.
      if (ntv2_strcmp_i(s->parent_name, s->name) == 0) return NTV2_ERR_INVALID_PARENT_NAME;
      const auto found = first_of.find(key(s->parent_name));
      if (found != first_of.end() && found->second != s) {
        s->parent = found->second;
        continue;
      }
      // Reached when no other active sub-file bears the parent name. A blank name is then repaired
      // to NONE and the sub-file becomes top-level, while any other name is an error.
      if (std::memcmp(s->parent_name, "        ", NTV2_NAME_LEN) != 0)
        return NTV2_ERR_PARENT_NOT_FOUND;
      std::memcpy(s->parent_name, kNone, NTV2_NAME_LEN);
      // The parent name is the value of record 1, hence one record and 8 bytes into the sub-file's
      // header. The copy is repaired too, so that it agrees with the grid.
      if (hdr->sf_hdrs != nullptr)
        std::memcpy(hdr->sf_hdrs + static_cast<size_t>(i) * NTV2_HDR_SIZE + NTV2_REC_SIZE + 8,
                    kNone, NTV2_NAME_LEN);
      hdr->fixed |= NTV2_FIX_BLANK_PARENT_NAME;
    }
    ++hdr->num_parents;
    if (last_top == nullptr) {
      hdr->first_parent = s;
    } else {
      last_top->next = s;
    }
    last_top = s;
  }
  if (hdr->num_parents == 0) return NTV2_ERR_NO_TOP_LEVEL_PARENT;
  // The longest chain without a loop holds every sub-file that is not top-level plus one that is.
  // With 5 sub-files, 2 of them top-level, that is 5 - 2 + 1 = 4. Inactive ones are counted in n,
  // which merely loosens the bound.
  const int64_t limit = int64_t{n} - hdr->num_parents + 1;
  for (int32_t i = 0; i < n; ++i) {
    const ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    int64_t steps = 1;
    for (const ntv2_subfile *p = s->parent; p != nullptr; p = p->parent) {
      // A loop never reaches a null parent, so its step count must pass the limit. This has to
      // succeed before the child lists are built, because ntv2_inactivate follows them without a
      // bound.
      if (++steps > limit) return NTV2_ERR_PARENT_LOOP;
    }
  }
  // Children in index order: each appended behind the last child its parent has so far.
  std::vector<ntv2_subfile *> last_child(static_cast<size_t>(n), nullptr);
  for (int32_t i = 0; i < n; ++i) {
    ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active || s->parent == nullptr) continue;
    ntv2_subfile *p = s->parent;
    // A reference into the vector, so that the assignment below moves the parent's tail. Keeping
    // the tails avoids walking a sibling list for each new child.
    ntv2_subfile *&tail = last_child[static_cast<size_t>(p->index)];
    if (tail == nullptr) {
      p->child = s;
    } else {
      tail->next = s;
    }
    tail = s;
    ++p->num_children;
  }
  return NTV2_ERR_NO_ERROR;
}

int ntv2_inactivate(ntv2_file *hdr, ntv2_subfile *sub, int num_active) {
  if (hdr == nullptr || sub == nullptr) return num_active;
  // Through the child links only: the sub-file's own siblings are not its descendants.
  std::vector<ntv2_subfile *> todo = {sub};
  while (!todo.empty()) {
    ntv2_subfile *s = todo.back();
    todo.pop_back();
    // Sub-files already inactive are not counted again, so the result stays the number still
    // active.
    if (s->active) --num_active;
    s->active = 0;
    for (ntv2_subfile *c = s->child; c != nullptr; c = c->next) todo.push_back(c);
  }
  return num_active;
}

double ntv2_get_shift(ntv2_file *hdr, const ntv2_subfile *sub, int row, int col, int component) {
  if (hdr == nullptr || sub == nullptr) return 0;
  // Row 0 is the southernmost and column 0 the easternmost of the kept nodes. A position outside
  // gives 0, as does a failed read, so a caller cannot tell either from a true zero shift.
  if (row < 0 || col < 0 || row >= sub->nrows || col >= sub->ncols) return 0;
  const int64_t k = int64_t{row} * sub->ncols + col;
  // Needed for sub-files whose rows and columns promise more nodes than the file holds.
  if (k >= sub->num_nodes) return 0;
  const int which = component == 0 ? 0 : 1;
  // The value is returned in the file's unit. Scaling by scnv is left to the caller.
  if (sub->shifts != nullptr) return sub->shifts[2 * k + which];
  if (hdr->fp == nullptr) return 0;
  // The width of a row in the file, including the columns trimmed off on both sides, so that row
  // times this value steps correctly over a cut sub-file.
  const int64_t row_bytes =
      int64_t{sub->skip_east} + int64_t{sub->ncols} * NTV2_NODE_SIZE + sub->skip_west;
  // The longitude shift stands 4 bytes into the node. With 16-byte nodes, offset 352, 10 columns
  // and no trimming, row 2, column 3, component 0 is at 352 + 2 * 160 + 48 + 4 = 724.
  const int64_t pos = sub->offset + sub->skip_before + row * row_bytes + sub->skip_east +
                      int64_t{col} * NTV2_NODE_SIZE + (which == 0 ? 4 : 0);
  float v = 0;
  // Seek and read must happen under one lock, because all lookups share the position of the one
  // open file. A second thread seeking in between would make this one read the wrong node.
  qo_mutex_enter(hdr->lock);
  const bool ok =
      fseeko(hdr->fp, static_cast<off_t>(pos), SEEK_SET) == 0 && read_exact(hdr->fp, &v, sizeof v);
  qo_mutex_leave(hdr->lock);
  if (!ok) return 0;
  if (hdr->swap_data) qo_swap4_flt(&v, 1);
  return v;
}

// ---- Readers ----

ntv2_file *ntv2_load_file(const char *path, int keep_orig, int read_all, const double *extent,
                          int *code) {
  if (path == nullptr || path[0] == '\0') {
    if (code != nullptr) *code = NTV2_ERR_NULL_PATH;
    return nullptr;
  }
  const int type = ntv2_filetype(path);
  if (type == NTV2_FILE_TYPE_ASC)
    return ntv2_load_file_asc(path, keep_orig, read_all, extent, code);
  if (type != NTV2_FILE_TYPE_BIN) {
    if (code != nullptr) *code = NTV2_ERR_UNKNOWN_FILE_TYPE;
    return nullptr;
  }
  int rc = 0;
  // open_grid has already stored its code on failure. From here on each error goes through fail,
  // which closes the file and frees the grid.
  ntv2_file *hdr = open_grid(path, NTV2_FILE_TYPE_BIN, keep_orig, code);
  if (hdr == nullptr) return nullptr;
  Reader r = {hdr->fp, false, false};
  unsigned char ov[NTV2_HDR_SIZE] = {};

  // NUM_OREC decides the byte order, the 4 bytes behind it the layout.
  int32_t num_orec = 0;
  // Read by hand because read_record needs the byte order and the layout, and neither is known
  // yet.
  if (!read_exact(r.fp, ov, 8) || !read_exact(r.fp, &num_orec, sizeof num_orec)) {
    fail(hdr, NTV2_ERR_INVALID_NUM_OREC, code);
    return nullptr;
  }
  // The count must be 11. In the opposite byte order it appears as 184549376, so swapping it once
  // settles the question, and anything else is not such a file.
  if (num_orec != NTV2_NUM_RECS) {
    qo_swap4_int(&num_orec, 1);
    r.swap = true;
    if (num_orec != NTV2_NUM_RECS) {
      fail(hdr, NTV2_ERR_INVALID_NUM_OREC, code);
      return nullptr;
    }
  }
  set_rec_int(ov, 0, num_orec);
  unsigned char pad[4];
  // Four zero bytes are padding. Otherwise they already belong to the next label, and the stream
  // goes back to byte 12, just behind the integer.
  if (read_exact(r.fp, pad, sizeof pad) && std::memcmp(pad, "\0\0\0\0", 4) == 0) {
    r.pads = true;
  } else if (fseeko(r.fp, NTV2_NAME_LEN + 4, SEEK_SET) != 0) {
    fail(hdr, NTV2_ERR_IOERR, code);
    return nullptr;
  }
  hdr->pads = r.pads ? 1 : 0;
  // Kept in the grid because ntv2_get_shift and read_all_values still need it after the local
  // reader is gone.
  hdr->swap_data = r.swap ? 1 : 0;

  for (int i = 1; i < NTV2_NUM_RECS; ++i) {
    if (!read_record(r, rec(ov, i), kOverviewKinds[i])) {
      fail(hdr,
           i == 1   ? NTV2_ERR_INVALID_NUM_SREC
           : i == 2 ? NTV2_ERR_INVALID_NUM_FILE
                    : NTV2_ERR_IOERR,
           code);
      return nullptr;
    }
    // The counts are checked as soon as they are read, so the records behind them are not
    // interpreted with a wrong layout.
    if (i == 1 && rec_int(ov, 1) != NTV2_NUM_RECS) {
      fail(hdr, NTV2_ERR_INVALID_NUM_SREC, code);
      return nullptr;
    }
    if (i == 2 && rec_int(ov, 2) < 1) {
      fail(hdr, NTV2_ERR_INVALID_NUM_FILE, code);
      return nullptr;
    }
  }
  hdr->num_recs = rec_int(ov, 2);
  if (take_gs_type(hdr, ov) != 0) {
    fail(hdr, NTV2_ERR_INVALID_GS_TYPE, code);
    return nullptr;
  }
  // Every sub-file takes at least its header and one node: a count the file cannot hold is
  // refused before the array is made.
  const int64_t sf_hdr_size = r.pads ? NTV2_HDR_SIZE : NTV2_HDR_SIZE - 4;
  const off_t here = ftello(r.fp);
  if (hdr->file_size < 0 || here < 0 ||
      int64_t{hdr->num_recs} > (hdr->file_size - here) / (sf_hdr_size + NTV2_NODE_SIZE)) {
    fail(hdr, NTV2_ERR_INVALID_NUM_FILE, code);
    return nullptr;
  }
  if (!allocate_subfiles(hdr, ov)) {
    fail(hdr, NTV2_ERR_NO_MEMORY, code);
    return nullptr;
  }
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    unsigned char sf[NTV2_HDR_SIZE];
    for (int k = 0; k < NTV2_NUM_RECS; ++k) {
      if (!read_record(r, rec(sf, k), kSubfileKinds[k])) {
        fail(hdr, NTV2_ERR_IOERR, code);
        return nullptr;
      }
    }
    const int32_t count = rec_int(sf, 10);
    if (count < 1) {
      fail(hdr, NTV2_ERR_INVALID_GS_COUNT, code);
      return nullptr;
    }
    // The stream now stands on the first node. This position becomes the sub-file's offset, from
    // which all later reads are reckoned.
    const off_t data = ftello(r.fp);
    // The nodes must lie inside the file.
    if (data < 0 || int64_t{count} > (hdr->file_size - data) / NTV2_NODE_SIZE) {
      fail(hdr, NTV2_ERR_IOERR, code);
      return nullptr;
    }
    if (hdr->sf_hdrs != nullptr)
      std::memcpy(hdr->sf_hdrs + static_cast<size_t>(i) * NTV2_HDR_SIZE, sf, NTV2_HDR_SIZE);
    ntv2_sf_to_rec(hdr, sf, i);
    hdr->subfiles[i].offset = data;
    // Passes over the nodes to the next header. Values are read later, once trimming has settled
    // which of them are wanted.
    if (fseeko(r.fp, static_cast<off_t>(int64_t{count} * NTV2_NODE_SIZE), SEEK_CUR) != 0) {
      fail(hdr, NTV2_ERR_IOERR, code);
      return nullptr;
    }
  }
  unsigned char end[NTV2_REC_SIZE];
  if (!read_exact(r.fp, end, sizeof end)) {
    // A missing or odd end record is noted in fixed but does not refuse the file, since all
    // sub-files have been found by then.
    hdr->fixed |= NTV2_FIX_END_REC_NOT_FOUND;
  } else {
    if (std::memcmp(end, "END     ", 8) != 0) hdr->fixed |= NTV2_FIX_END_REC_NAME_NOT_ALPHA;
    if (std::memcmp(end + 8, "\0\0\0\0\0\0\0\0", 8) != 0)
      hdr->fixed |= NTV2_FIX_END_REC_PAD_NOT_ZERO;
  }
  // The order matters: trim needs the parent links for its ratios, and the values are read after
  // it so that dropped rows and columns take no memory.
  rc = ntv2_fix_ptrs(hdr);
  if (rc == 0 && extent != nullptr) rc = trim(hdr, extent);
  if (rc == 0 && read_all) {
    rc = read_all_values(hdr);
    if (rc == 0) {
      // With everything in memory the file is not needed. Setting fp to null keeps ntv2_delete
      // from closing it a second time.
      fclose(hdr->fp);
      hdr->fp = nullptr;
    }
  } else if (rc == 0) {
    // On demand the file stays open, and ntv2_get_shift takes this lock around each lookup.
    hdr->lock = qo_mutex_create();
    if (hdr->lock == nullptr) rc = NTV2_ERR_NO_MEMORY;
  }
  if (rc != 0) {
    fail(hdr, rc, code);
    return nullptr;
  }
  if (code != nullptr) *code = NTV2_ERR_NO_ERROR;
  return hdr;
}

// Neither read_all nor the extent has any effect here: the sub-files come back whole and
// untrimmed.
ntv2_file *ntv2_load_file_asc(const char *path, int keep_orig, int /*read_all*/,
                              const double * /*extent*/, int *code) {
  if (path == nullptr || path[0] == '\0') {
    if (code != nullptr) *code = NTV2_ERR_NULL_PATH;
    return nullptr;
  }
  int rc = 0;
  ntv2_file *hdr = open_grid(path, NTV2_FILE_TYPE_ASC, keep_orig, code);
  if (hdr == nullptr) return nullptr;
  FILE *fp = hdr->fp;
  unsigned char ov[NTV2_HDR_SIZE] = {};
  for (int i = 0; i < NTV2_NUM_RECS; ++i) {
    rc = read_asc_record(fp, rec(ov, i), kOverviewKinds[i]);
    if (rc != 0) {
      fail(hdr, rc, code);
      return nullptr;
    }
    // The same checks as in the binary reader, made as soon as each count is known.
    if (i == 0 && rec_int(ov, 0) != NTV2_NUM_RECS) rc = NTV2_ERR_INVALID_NUM_OREC;
    if (i == 1 && rec_int(ov, 1) != NTV2_NUM_RECS) rc = NTV2_ERR_INVALID_NUM_SREC;
    if (i == 2 && rec_int(ov, 2) < 1) rc = NTV2_ERR_INVALID_NUM_FILE;
    if (rc != 0) {
      fail(hdr, rc, code);
      return nullptr;
    }
  }
  hdr->num_recs = rec_int(ov, 2);
  hdr->pads = 1;
  if (take_gs_type(hdr, ov) != 0) {
    fail(hdr, NTV2_ERR_INVALID_GS_TYPE, code);
    return nullptr;
  }
  // Each sub-file takes at least twelve lines of the file.
  if (hdr->file_size < 0 || int64_t{hdr->num_recs} > hdr->file_size / (12 * kMinAscLine)) {
    // With 4 bytes for the shortest line a sub-file needs at least 48, so a file of 480 bytes may
    // claim no more than 10.
    fail(hdr, NTV2_ERR_UNEXPECTED_EOF, code);
    return nullptr;
  }
  if (!allocate_subfiles(hdr, ov)) {
    fail(hdr, NTV2_ERR_NO_MEMORY, code);
    return nullptr;
  }
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    unsigned char sf[NTV2_HDR_SIZE];
    for (int k = 0; k < NTV2_NUM_RECS; ++k) {
      rc = read_asc_record(fp, rec(sf, k), kSubfileKinds[k]);
      if (rc != 0) {
        fail(hdr, rc, code);
        return nullptr;
      }
    }
    // This count sizes the arrays below, so it is held against the file size before anything is
    // allocated for it.
    const int32_t count = rec_int(sf, 10);
    if (count < 1) {
      fail(hdr, NTV2_ERR_INVALID_GS_COUNT, code);
      return nullptr;
    }
    // A node takes at least one line of two numbers.
    if (int64_t{count} > hdr->file_size / kMinAscLine) {
      fail(hdr, NTV2_ERR_UNEXPECTED_EOF, code);
      return nullptr;
    }
    if (hdr->sf_hdrs != nullptr)
      std::memcpy(hdr->sf_hdrs + static_cast<size_t>(i) * NTV2_HDR_SIZE, sf, NTV2_HDR_SIZE);
    ntv2_sf_to_rec(hdr, sf, i);
    ntv2_subfile *s = &hdr->subfiles[i];
    // The text form is always read whole: it cannot be looked up on demand.
    s->shifts = static_cast<float *>(ntv2_memalloc(static_cast<size_t>(count) * 2 * sizeof(float)));
    if (hdr->keep_orig)
      s->accurs =
          static_cast<float *>(ntv2_memalloc(static_cast<size_t>(count) * 2 * sizeof(float)));
    // An array that was obtained already hangs on its sub-file, so fail frees it along with the
    // grid.
    if (s->shifts == nullptr || (hdr->keep_orig && s->accurs == nullptr)) {
      fail(hdr, NTV2_ERR_NO_MEMORY, code);
      return nullptr;
    }
    for (int32_t k = 0; k < count; ++k) {
      char line[kLineSize];
      char *words[4];
      // A node line holds the two shifts, optionally followed by the two accuracies. One or three
      // numbers are refused as an invalid line.
      const int n = ntv2_read_toks(fp, line, words, 4);
      if (n < 0)
        rc = NTV2_ERR_UNEXPECTED_EOF;
      else if (n != 2 && n != 4)
        rc = NTV2_ERR_INVALID_LINE;
      if (rc != 0) {
        fail(hdr, rc, code);
        return nullptr;
      }
      // The line gives latitude first and memory holds longitude first, the same order
      // read_all_values produces, so lookups need not know which form the file had.
      s->shifts[2 * k] = static_cast<float>(ntv2_atod(words[1]));
      s->shifts[2 * k + 1] = static_cast<float>(ntv2_atod(words[0]));
      if (s->accurs != nullptr) {
        // A line with just the shifts leaves its accuracies at 0.
        s->accurs[2 * k] = n == 4 ? static_cast<float>(ntv2_atod(words[3])) : 0.0f;
        s->accurs[2 * k + 1] = n == 4 ? static_cast<float>(ntv2_atod(words[2])) : 0.0f;
      }
    }
  }
  char line[kLineSize];
  char *words[1];
  // As in the binary reader, a missing END is noted and not treated as a failure.
  if (ntv2_read_toks(fp, line, words, 1) < 0 || ntv2_strcmp_i(words[0], "END") != 0)
    hdr->fixed |= NTV2_FIX_END_REC_NOT_FOUND;
  rc = ntv2_fix_ptrs(hdr);
  if (rc != 0) {
    fail(hdr, rc, code);
    return nullptr;
  }
  // All values are in memory, so the grid is returned without an open file and without a lock,
  // like a binary one read whole.
  fclose(hdr->fp);
  hdr->fp = nullptr;
  if (code != nullptr) *code = NTV2_ERR_NO_ERROR;
  return hdr;
}

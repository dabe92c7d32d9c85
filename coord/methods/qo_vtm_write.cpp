/* Writing a vertical grid held in memory back to a file in any of the six formats (the header
 * writers and the value writer), and the text dumps of a grid's header and values. Conversion and
 * inspection tools call them; no conversion path does. */
#include <cstring>
#include <initializer_list>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_number.h"
#include "coord/methods/qo_vtm.h"

namespace {

// 64 bytes of text plus seven 4-byte numbers. It is the longest header built in Out, so it also
// sets the size of its buffer.
constexpr int kVertconHdrLen = 92;
constexpr int kVertconTextLen = 64;
constexpr int kShortNameWidth = 15;
constexpr int kValuesPerLine = 10;

// A header built in a buffer, numbers in the output's byte order.
struct Out {
  unsigned char buf[kVertconHdrLen] = {};
  int len = 0;
  bool swap;
  explicit Out(const qo_vtm_hdr *h) : swap(h->qbyteflip != 0) {}
  void i32(int32_t v) {
    // v is the function's own copy, so swapping it in place leaves the grid header as it was.
    if (swap) qo_swap4_int(&v, 1);
    put(&v, sizeof v);
  }
  void f32(double d) {
    float v = static_cast<float>(d);
    if (swap) qo_swap4_flt(&v, 1);
    put(&v, sizeof v);
  }
  void f64(double v) {
    if (swap) qo_swap8_dbl(&v, 1);
    put(&v, sizeof v);
  }
  void put(const void *p, int n) {
    // There is no bounds check: the pieces put into one Out must not exceed kVertconHdrLen bytes
    // in total. The VERTCON header fills it exactly.
    std::memcpy(buf + len, p, n);
    len += n;
  }
  int32_t write(FILE *fp, bool flush) const {
    // Writes at the current file position, so the caller must have placed the file at the start of
    // the header.
    if (fwrite(buf, 1, len, fp) != static_cast<size_t>(len)) return -1;
    return flush && fflush(fp) != 0 ? -1 : 0;
  }
};

bool writable(const qo_vtm_hdr *h) {
  return h != nullptr && h->fp != nullptr;
}

// The four doubles and two counts GEOID and VDATUM headers begin with.
void geoid_like(Out &o, const qo_vtm_hdr *h) {
  // The order is fixed by the format: latitude before longitude, and rows before columns. These
  // are 4 * 8 + 2 * 4 = 40 bytes.
  o.f64(h->lat_min);
  o.f64(h->lon_min);
  o.f64(h->delta_lat);
  o.f64(h->delta_lon);
  o.i32(h->nrows);
  o.i32(h->ncols);
}

bool zeros(FILE *fp, int64_t n) {
  // A count of zero or less writes nothing and succeeds, so absent padding needs no test by the
  // callers.
  for (int64_t k = 0; k < n; ++k) {
    if (fputc(0, fp) == EOF) return false;
  }
  return true;
}

}  // namespace

int32_t qo_vtm_egm84_hdr_to_file(qo_vtm_hdr *h) {
  // This format has no header to write, so an open file is all that is asked for.
  return writable(h) ? 0 : -1;
}

int32_t qo_vtm_egm96_hdr_to_file(qo_vtm_hdr *h) {
  if (!writable(h)) return -1;
  Out o(h);
  // Six floats, 24 bytes, with both limits of an axis together and the spacings last.
  for (double v : {h->lat_min, h->lat_max, h->lon_min, h->lon_max, h->delta_lat, h->delta_lon}) {
    o.f32(v);
  }
  return o.write(h->fp, false);
}

int32_t qo_vtm_geoid_hdr_to_file(qo_vtm_hdr *h) {
  if (!writable(h)) return -1;
  Out o(h);
  geoid_like(o, h);
  // The closing word brings the 40 common bytes to the 44 of this header.
  o.i32(1);
  return o.write(h->fp, false);
}

int32_t qo_vtm_vdatum_hdr_to_file(qo_vtm_hdr *h) {
  if (!writable(h)) return -1;
  Out o(h);
  geoid_like(o, h);
  return o.write(h->fp, true);
}

int32_t qo_vtm_vertcon_hdr_to_file(qo_vtm_hdr *h) {
  if (!writable(h)) return -1;
  Out o(h);
  // Copies the full 64 bytes whatever the length of the text, so bytes behind its terminator go to
  // the file too.
  o.put(h->info, kVertconTextLen);
  // Columns come before rows here, and longitude before latitude, the reverse of geoid_like.
  o.i32(h->ncols);
  o.i32(h->nrows);
  o.i32(1);
  o.f32(h->lon_min);
  o.f32(h->delta_lon);
  o.f32(h->lat_min);
  o.f32(h->delta_lat);
  if (o.write(h->fp, false) != 0) return -1;
  // Zeros fill the rest of the header record so that the values can begin at hdrlen, where
  // qo_vtm_std_write_data seeks. A record of 400 bytes gets 308 zeros.
  if (!zeros(h->fp, int64_t{h->hdrlen} - kVertconHdrLen)) return -1;
  return fflush(h->fp) == 0 ? 0 : -1;
}

int32_t qo_vtm_vtgridfile_hdr_to_file(qo_vtm_hdr *h) {
  return qo_vtm_std_hdr_to_file(h);
}

void qo_vtm_intr_hdr_to_file_hdr(qo_vtm_file_hdr *fh, const qo_vtm_hdr *h) {
  if (fh == nullptr || h == nullptr) return;
  // Cleared first so that a short text leaves no stray bytes behind it; the copy stops one byte
  // early to keep a terminator.
  std::memset(fh->info, 0, sizeof fh->info);
  std::memcpy(fh->info, h->info, strnlen(h->info, QO_VTM_INFO_SIZE - 1));
  fh->magic = QO_VTM_MAGIC;
  fh->byte_order = 1;
  fh->version = h->version;
  fh->file_type = h->file_type;
  fh->ncols = h->ncols;
  fh->nrows = h->nrows;
  // The size of this format's header, not h->hdrlen, which may come from a grid read in another
  // format.
  fh->hdrlen = QO_VTM_FILE_HDR_SIZE;
  fh->reclen = h->reclen;
  fh->lat_dir = h->lat_dir;
  fh->mode = h->mode;
  fh->lon_min = h->lon_min;
  fh->lon_max = h->lon_max;
  fh->lat_min = h->lat_min;
  fh->lat_max = h->lat_max;
  fh->delta_lon = h->delta_lon;
  fh->delta_lat = h->delta_lat;
  fh->scale = h->scale;
  fh->cm = h->cm;
  fh->empty = h->empty;
  // Must stay last: the flip works on the finished header, and a field set after it would keep the
  // host's byte order.
  if (h->qbyteflip) qo_vtm_file_hdr_flip(fh);
}

int32_t qo_vtm_file_hdr_write(const qo_vtm_file_hdr *fh, FILE *fp) {
  if (fh == nullptr || fp == nullptr) return -1;
  // The struct goes out as its raw bytes, so its memory layout is the file layout; moving a member
  // changes the format.
  return fwrite(fh, 1, sizeof *fh, fp) == sizeof *fh ? 0 : -1;
}

int32_t qo_vtm_std_hdr_to_file(qo_vtm_hdr *h) {
  if (!writable(h)) return -1;
  qo_vtm_file_hdr fh;
  qo_vtm_intr_hdr_to_file_hdr(&fh, h);
  return qo_vtm_file_hdr_write(&fh, h->fp);
}

int32_t qo_vtm_std_write_data(qo_vtm_hdr *h) {
  // Seeks to the first value by itself, so it does not depend on where the header writer stopped,
  // but h->hdrlen must match the header written.
  if (!writable(h) || fseeko(h->fp, h->hdrlen, SEEK_SET) != 0) return -1;
  if (h->nrows <= 0) return 0;
  if (h->values == nullptr || h->ncols < 0) return -1;
  // The reverse of the division on reading: 1.234 with scale 1000 is stored as 1234.
  const float scale = static_cast<float>(h->scale);
  for (int32_t i = 0; i < h->nrows; ++i) {
    // Memory holds the southern row first. For a file from north to south with 3 rows, the rows go
    // out as 2, 1, 0.
    const int32_t row = h->lat_dir == QO_VTM_LAT_N_S ? h->nrows - 1 - i : i;
    const float *src = h->values + int64_t{row} * h->ncols;
    // Each record is the left padding, the values and the right padding; the lookup skips l_pad in
    // the same way.
    if (!zeros(h->fp, h->l_pad)) return -1;
    for (int32_t j = 0; j < h->ncols; ++j) {
      float v = src[j] * scale;
      if (h->qbyteflip) qo_swap4_flt(&v, 1);
      if (fwrite(&v, sizeof v, 1, h->fp) != 1) return -1;
    }
    // Flushing after each row makes a failed write show up as an error here instead of when the
    // file is closed.
    if (!zeros(h->fp, h->r_pad) || fflush(h->fp) != 0) return -1;
  }
  return 0;
}

// ---- Dumps ----

void qo_vtm_dump_hdr(FILE *out, const qo_vtm_hdr *h, int32_t long_form, int32_t heading) {
  if (out == nullptr || h == nullptr) return;
  const char *base = qo_path_basename(h->pathname);
  if (long_form) {
    const bool host_big = qo_is_big_endian() != 0;
    fprintf(out, "-----------\n");
    fprintf(out, "pathname  = %s\n", base);
    fprintf(out, "info      = %s\n", h->info);
    fprintf(out, "ncols     = %d\n", h->ncols);
    fprintf(out, "nrows     = %d\n", h->nrows);
    fprintf(out, "hdrlen    = %d\n", h->hdrlen);
    fprintf(out, "reclen    = %d\n", h->reclen);
    fprintf(out, "qbyteflip = %s  (file is %s-endian)\n", h->qbyteflip ? "yes" : "no",
            (h->qbyteflip != 0) == host_big ? "little" : "big");
    fprintf(out, "l_pad     = %d\n", h->l_pad);
    fprintf(out, "r_pad     = %d\n", h->r_pad);
    fprintf(out, "file-type = %d\n", h->type_word);
    fprintf(out, "lat-dir   = %s\n", h->lat_dir == QO_VTM_LAT_S_N ? "S-N" : "N-S");
    fprintf(out, "wrap      = %s\n", h->wrap ? "yes" : "no");
    fprintf(out, "mode      = %s\n", h->mode == QO_VTM_MODE_SUBTRACT ? "ABOVE" : "ADD");
    fprintf(out, "version   = %d\n", h->version);
    fprintf(out, "lon-min   = %8.3f\n", h->lon_min);
    fprintf(out, "lon-max   = %8.3f\n", h->lon_max);
    fprintf(out, "lat-min   = %8.3f\n", h->lat_min);
    fprintf(out, "lat-max   = %8.3f\n", h->lat_max);
    fprintf(out, "delta-lon = %8.3f\n", h->delta_lon);
    fprintf(out, "delta_lat = %8.3f\n", h->delta_lat);
    fprintf(out, "scale     = %8.3f\n", h->scale);
    fprintf(out, "cm        = %8.3f\n", h->cm);
    fprintf(out, "empty     = %8.3f\n", h->empty);
    return;
  }
  if (heading) {
    fprintf(out,
            "filename         nrow  ncol   lonmin   lonmax   latmin   latmax   d-lon   d-lat\n");
    fprintf(out,
            "--------------- ----- ----- -------- -------- -------- -------- ------- -------\n");
  }
  // A name wider than its column gets a line of its own, and the blank name then keeps the numbers
  // under their headings.
  if (strlen(base) > kShortNameWidth) {
    fprintf(out, "%s\n", base);
    base = "";
  }
  fprintf(out, "%-15s %5d %5d %8.3f %8.3f %8.3f %8.3f %7.3f %7.3f\n", base, h->nrows, h->ncols,
          h->lon_min, h->lon_max, h->lat_min, h->lat_max, h->delta_lon, h->delta_lat);
}

void qo_vtm_dump_data(FILE *out, const qo_vtm_hdr *h, int32_t headings, int32_t positions,
                      int32_t order, int32_t max_rows) {
  if (out == nullptr || h == nullptr) return;
  // Any other order code means the order of the file.
  if (order != QO_VTM_LAT_S_N && order != QO_VTM_LAT_N_S) order = h->lat_dir;
  for (int32_t i = 0; i < h->nrows && h->values != nullptr; ++i) {
    // A limit of zero or less prints all rows.
    if (max_rows > 0 && i >= max_rows) break;
    // row counts from the south whatever the printing order, so the latitude follows from it
    // directly; the record number in the heading counts printed rows from 1.
    const int32_t row = order == QO_VTM_LAT_S_N ? i : h->nrows - 1 - i;
    const double lat = h->lat_min + row * h->delta_lat;
    if (headings) {
      fprintf(out, "\n-------- Record %6d Row %6d - (%8.3f, %8.3f)\n", i + 1, row, h->lon_min, lat);
    }
    const float *src = h->values + int64_t{row} * h->ncols;
    for (int32_t j = 0; j < h->ncols; ++j) {
      fprintf(out, "%9.4f", src[j]);
      const bool last = j == h->ncols - 1;
      // Breaks after every tenth value except the last of the row: 25 columns give lines of 10, 10
      // and 5.
      if ((j + 1) % kValuesPerLine == 0 && !last) {
        fprintf(out, "\n");
        if (headings && positions) {
          // j + 1 is the next column, so the position printed is that of the first value on the
          // line that follows.
          fprintf(out, "--------                            (%8.3f, %8.3f)\n",
                  h->lon_min + (j + 1) * h->delta_lon, lat);
        }
      }
    }
    if (h->ncols % kValuesPerLine != 0) fprintf(out, "\n");
  }
  fprintf(out, "\n");
}

/* NTv2 grid tools: validation and repair of the kept headers, the listing, the dumps of headers,
 * records and nodes, and the writers of the binary and text forms. They work on a grid loaded
 * with its headers kept; nothing in the SQL functions reaches them. */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <vector>

#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_grid_file.h"
#include "coord/methods/qo_ntv2.h"

namespace {

// Tolerance behind approx. Edges and grid lines are recomputed below as products and sums of
// doubles, so an exact comparison would report faults that are nothing but rounding.
constexpr double kTol = 8.881784197001252e-16;  // 2^-50
// Size of a number buffer. ntv2_dtoa is not told the size of its buffer and may write up to this
// many bytes, so any buffer handed to num or ntv2_dtoa needs at least 64.
constexpr int kNumSize = 64;
constexpr int kTextSize = 64;

bool approx(double a, double b) {
  return qo_grid_file::approx(a, b, kTol);
}

// Labels are padded with blanks to exactly 8 characters, because the field checks compare and copy
// NTV2_NAME_LEN bytes without looking for a terminator. The position in the array is the record
// number within the header.
constexpr const char *kOverviewLabels[NTV2_NUM_RECS] = {
    "NUM_OREC", "NUM_SREC", "NUM_FILE", "GS_TYPE ", "VERSION ", "SYSTEM_F",
    "SYSTEM_T", "MAJOR_F ", "MINOR_F ", "MAJOR_T ", "MINOR_T "};
constexpr const char *kSubfileLabels[NTV2_NUM_RECS] = {
    "SUB_NAME", "PARENT  ", "CREATED ", "UPDATED ", "S_LAT   ", "N_LAT   ",
    "E_LONG  ", "W_LONG  ", "LAT_INC ", "LONG_INC", "GS_COUNT"};

// The index is widened before the multiplication so that the byte offset is not computed in 32
// bits. Neither the index nor sf_hdrs is checked here; callers must have done that.
const unsigned char *sf_hdr(const ntv2_file *hdr, int index) {
  return hdr->sf_hdrs + static_cast<size_t>(index) * NTV2_HDR_SIZE;
}
// A record is an 8-byte label followed by an 8-byte value, hence the offset of 8. The copy by
// memcpy avoids reading a double through a byte pointer that may not be aligned for it.
double hdr_real(const unsigned char *h, int i) {
  double v;
  std::memcpy(&v, h + i * NTV2_REC_SIZE + 8, sizeof v);
  return v;
}
// An integer fills just the first four of the eight value bytes; write_hdr zeroes the other four
// on output.
int32_t hdr_int(const unsigned char *h, int i) {
  int32_t v;
  std::memcpy(&v, h + i * NTV2_REC_SIZE + 8, sizeof v);
  return v;
}
// 8 bytes of a record without trailing blanks (and stopping at a zero byte).
const char *hdr_text(const unsigned char *h, int i, int part, char *buf) {
  // Here part is 0 for the label and 8 for the value. The header bytes carry no terminator, so buf
  // must hold 9 characters, the last one for the zero set next.
  std::memcpy(buf, h + i * NTV2_REC_SIZE + part, NTV2_NAME_LEN);
  buf[NTV2_NAME_LEN] = '\0';
  size_t n = std::strlen(buf);
  while (n > 0 && buf[n - 1] == ' ') buf[--n] = '\0';
  return buf;
}

// A sub-file whose rows and columns stay inside its stored nodes.
bool consistent_counts(const ntv2_subfile *s) {
  // The product is taken in 64 bits, since two large 32-bit counts could overflow. Having more
  // stored nodes than rows times columns is accepted, as indexing by row and column then still
  // stays inside the arrays.
  return s->nrows >= 1 && s->ncols >= 1 && int64_t{s->nrows} * s->ncols <= s->num_nodes;
}

// Returns buf itself, so several numbers in one fprintf call need a buffer each; sharing one would
// print the last converted text for all of them.
const char *num(double x, char *buf) {
  return ntv2_dtoa(x, buf);
}

// The heading of a report, printed before its first line.
void heading(const ntv2_file *hdr, FILE *out, int code) {
  // The running code doubles as the sign that something was already reported. Callers must
  // therefore pass the code as it was before their own fault, or the file name is left out of the
  // report.
  if (out != nullptr && code == 0) std::fprintf(out, "%s:\n", hdr->path);
}

// One fault of the record checks: the heading when nothing was printed before, the fault line.
int fault(const ntv2_file *hdr, FILE *out, int code, int new_code, int index, const char *text) {
  // The new code replaces the running one, so after several faults the caller ends up with the
  // code of the last one, while the report lists them all.
  heading(hdr, out, code);
  if (out != nullptr) std::fprintf(out, "  record %3d: %s\n", index, text);
  return new_code;
}

// A sub-file's step along one axis ("LAT" or "LON") that is not above 0, and its range that is
// empty.
int check_axis(const ntv2_file *hdr, FILE *out, int code, int inc_code, int range_code, int index,
               const char *axis, double min, double max, double inc) {
  char a[kNumSize], b[kNumSize], text[kTextSize];
  // Written as a negated comparison so that a NaN step is reported too; inc <= 0 would be false
  // for it. The range test below is negated for the same reason.
  if (!(inc > 0)) {
    std::snprintf(text, sizeof text, "%s_INC <= 0", axis);
    code = fault(hdr, out, code, inc_code, index, text);
    if (out) std::fprintf(out, "    %s_INC     = %s\n", axis, num(inc, a));
  }
  if (!(max > min)) {
    std::snprintf(text, sizeof text, "%s_MIN >= %s_MAX", axis, axis);
    code = fault(hdr, out, code, range_code, index, text);
    if (out)
      std::fprintf(out, "    %s_MIN     = %s\n    %s_MAX     = %s\n", axis, num(min, a), axis,
                   num(max, b));
  }
  return code;
}

// A sub-file's range along one axis ("LAT" or "LON") that its n nodes at steps inc do not span.
int check_range_steps(const ntv2_file *hdr, FILE *out, int code, int new_code, int index,
                      const char *axis, double min, double max, double inc, int n) {
  // A row of n nodes has n - 1 steps. With min 40, inc 0.25 and n 5 the top is 40 + 4 * 0.25 = 41,
  // so a max of 41 passes and a max of 41.1 is reported.
  const double top = min + (n - 1.0) * inc;
  if (approx(top, max)) return code;
  char text[kTextSize];
  std::snprintf(text, sizeof text, "%s range not a multiple of %s_INC", axis, axis);
  code = fault(hdr, out, code, new_code, index, text);
  if (out) {
    char a[kNumSize], b[kNumSize], c[kNumSize], d[kNumSize], e[kNumSize];
    std::fprintf(out,
                 "    %s_MIN     = %s\n    %s_MAX     = %s\n    range       = %s\n"
                 "    %s_INC     = %s\n    n           = %d\n    t           = %s\n",
                 axis, num(min, a), axis, num(max, b), num(max - min, c), axis, num(inc, d), n - 1,
                 num(top, e));
  }
  return code;
}

// Checks one sub-file's record; the running code.
int check_record(const ntv2_file *hdr, FILE *out, const ntv2_subfile *s, int code) {
  // Each check hands back the code it was given when it finds nothing, so the calls can be chained
  // and one record may yield several fault lines. The codes set here are all above 200, which
  // ntv2_validate relies on to decide whether the tree can be checked.
  const int i = s->index;
  code = check_axis(hdr, out, code, NTV2_ERR_INVALID_LAT_INC, NTV2_ERR_INVALID_LAT_MIN_MAX, i,
                    "LAT", s->lat_min, s->lat_max, s->lat_inc);
  code = check_axis(hdr, out, code, NTV2_ERR_INVALID_LON_INC, NTV2_ERR_INVALID_LON_MIN_MAX, i,
                    "LON", s->lon_min, s->lon_max, s->lon_inc);
  if (s->num_nodes < 1) {
    code = fault(hdr, out, code, NTV2_ERR_INVALID_GS_COUNT, i, "GS_COUNT <= 0");
    if (out) std::fprintf(out, "    num         = %d\n", s->num_nodes);
  }
  code = check_range_steps(hdr, out, code, NTV2_ERR_INVALID_LAT_INC, i, "LAT", s->lat_min,
                           s->lat_max, s->lat_inc, s->nrows);
  code = check_range_steps(hdr, out, code, NTV2_ERR_INVALID_LON_INC, i, "LON", s->lon_min,
                           s->lon_max, s->lon_inc, s->ncols);
  // Compared in 64 bits so that damaged counts cannot wrap round to a product that happens to
  // match.
  if (int64_t{s->nrows} * s->ncols != s->num_nodes) {
    code = fault(hdr, out, code, NTV2_ERR_INVALID_DELTA, i, "NROWS * NCOLS != COUNT");
    if (out)
      std::fprintf(out, "    nrows       = %d\n    ncols       = %d\n    num         = %d\n",
                   s->nrows, s->ncols, s->num_nodes);
  }
  return code;
}

// One fault of a child against its parent.
int child_fault(const ntv2_file *hdr, FILE *out, int code, int new_code, const ntv2_subfile *c,
                const ntv2_subfile *p, const char *text, bool spaced = false) {
  // The spaced flag changes nothing but the blank before the first colon of the line; check_step
  // sets it for latitude.
  heading(hdr, out, code);
  if (out != nullptr)
    std::fprintf(out, spaced ? "  record %3d : parent %3d: %s\n" : "  record %3d: parent %3d: %s\n",
                 c->index, p->index, text);
  return new_code;
}

// The side of an edge, and which of the two values a fault report prints first.
constexpr bool kMinimum = true;
constexpr bool kMaximum = false;
constexpr bool kChildFirst = true;
constexpr bool kParentFirst = false;

// A child's edge (name as "LAT_MIN", field as "lat_min") beyond the parent's edge of the same
// side: below it for a minimum, above it for a maximum.
int check_edge(const ntv2_file *hdr, FILE *out, int code, int new_code, const ntv2_subfile *c,
               const ntv2_subfile *p, const char *name, const char *field, double child,
               double parent, bool minimum, bool child_first) {
  // Equality within the tolerance wins over the comparison, so a child edge that misses its
  // parent's by rounding alone is accepted. With a parent minimum of 40, a child minimum of 39.5
  // is a fault and 40.5 is not.
  if (!(minimum ? child < parent : child > parent) || approx(child, parent)) return code;
  char text[kTextSize];
  std::snprintf(text, sizeof text, "subfile %s %c parent %s", name, minimum ? '<' : '>', name);
  code = child_fault(hdr, out, code, new_code, c, p, text);
  if (out) {
    char a[kNumSize], b[kNumSize];
    if (child_first)
      std::fprintf(out, "    sub %s = %s\n    par %s = %s\n", field, num(child, a), field,
                   num(parent, b));
    else
      std::fprintf(out, "    par %s = %s\n    sub %s = %s\n", field, num(parent, a), field,
                   num(child, b));
  }
  return code;
}

// A child's edge that is not on a grid line of its parent, counted in parent steps inc from the
// parent's edge of the same side.
int check_grid_line(const ntv2_file *hdr, FILE *out, int code, int new_code, const ntv2_subfile *c,
                    const ntv2_subfile *p, const char *name, const char *step, double child,
                    double parent, double inc, bool minimum) {
  // The distance is turned into a whole number of parent steps and the edge rebuilt from it. With
  // parent 40 and inc 0.5, a child minimum of 41 gives k = 2 and 40 + 2 * 0.5 = 41, which passes.
  // For 41.25 the ratio is 2.5, and neither 41 nor 41.5 matches. A maximum is counted downwards
  // from the parent's maximum. The division needs a non-zero inc, which the record checks have
  // established before ntv2_validate gets here.
  const int k = ntv2_dtoi(minimum ? (child - parent) / inc : (parent - child) / inc);
  const double should = minimum ? parent + k * inc : parent - k * inc;
  if (approx(should, child)) return code;
  char text[kTextSize];
  std::snprintf(text, sizeof text, "subfile %s not on parent grid line", name);
  code = child_fault(hdr, out, code, new_code, c, p, text);
  if (out) {
    char a[kNumSize], b[kNumSize], d[kNumSize], e[kNumSize];
    std::fprintf(out,
                 "    par %s = %s\n    par %s = %s\n    num cells   = %d\n"
                 "    sub %s = %s\n    should be   = %s\n",
                 name, num(parent, a), step, num(inc, b), k, name, num(child, d), num(should, e));
  }
  return code;
}

// A child's latitude (or longitude) step that does not divide its parent's; each axis keeps its
// own report layout.
int check_step(const ntv2_file *hdr, FILE *out, int code, int new_code, const ntv2_subfile *c,
               const ntv2_subfile *p, double child, double parent, bool latitude) {
  // A parent step of 0.5 over a child step of 0.25 gives k = 2 and 0.25 * 2 = 0.5, which passes. A
  // child step of 0.2 gives a ratio of 2.5, and both 0.4 and 0.6 miss 0.5. A child step wider than
  // the parent's fails as well, since no whole multiple of it equals the smaller value.
  const int k = ntv2_dtoi(parent / child);
  const double should = child * k;
  if (approx(should, parent)) return code;
  code = child_fault(hdr, out, code, new_code, c, p,
                     latitude ? "subfile LAT_INC not a multiple of parent LAT_INC"
                              : "subfile LON_INC not a multiple of parent LON_INC",
                     latitude);
  if (!out) return code;
  char a[kNumSize], b[kNumSize], d[kNumSize];
  if (latitude)
    std::fprintf(out,
                 "    sub lat_inc = %s\n    par lat_inc = %s\n    num cells   = %d\n"
                 "    should be   = %s\n",
                 num(child, a), num(parent, b), k, num(should, d));
  else
    std::fprintf(out,
                 "    sub lon_inc = %s\n    num cells   = %d\n    par lon_inc = %s\n"
                 "    should be   = %s\n",
                 num(child, a), k, num(parent, b), num(should, d));
  return code;
}

// What check_child compares along each axis, and where its report differs between them.
struct ChildAxis {
  // Pointers to members let one loop in check_child serve both axes. Only the minimum has a print
  // order of its own, because the maximum is reported parent first on both axes.
  bool latitude;
  int inc_code, min_code, max_code;
  const char *min_name, *min_field, *max_name, *max_field, *inc_name;
  double ntv2_subfile::*min;
  double ntv2_subfile::*max;
  double ntv2_subfile::*inc;
  bool min_child_first;
};
// Latitude comes before longitude, which fixes the order of the report lines and, because the last
// fault's code wins, also which code survives when both axes are wrong.
constexpr ChildAxis kChildAxes[] = {
    {true, NTV2_ERR_INVALID_LAT_INC, NTV2_ERR_INVALID_LAT_MIN, NTV2_ERR_INVALID_LAT_MAX, "LAT_MIN",
     "lat_min", "LAT_MAX", "lat_max", "LAT_INC", &ntv2_subfile::lat_min, &ntv2_subfile::lat_max,
     &ntv2_subfile::lat_inc, kChildFirst},
    {false, NTV2_ERR_INVALID_LON_INC, NTV2_ERR_INVALID_LON_MIN, NTV2_ERR_INVALID_LON_MAX, "LON_MIN",
     "lon_min", "LON_MAX", "lon_max", "LON_INC", &ntv2_subfile::lon_min, &ntv2_subfile::lon_max,
     &ntv2_subfile::lon_inc, kParentFirst},
};

// For each axis the step is checked first, then the minimum edge and its grid line, then the
// maximum edge and its grid line. One misplaced edge can be reported twice, once for lying outside
// the parent and once for missing its grid lines.
int check_child(const ntv2_file *hdr, FILE *out, const ntv2_subfile *c, const ntv2_subfile *p,
                int code) {
  for (const ChildAxis &x : kChildAxes) {
    // The parent's step, not the child's: a child's edges have to fall on the lines of the coarser
    // grid.
    const double inc = p->*x.inc;
    code = check_step(hdr, out, code, x.inc_code, c, p, c->*x.inc, inc, x.latitude);
    code = check_edge(hdr, out, code, x.min_code, c, p, x.min_name, x.min_field, c->*x.min,
                      p->*x.min, kMinimum, x.min_child_first);
    code = check_grid_line(hdr, out, code, x.min_code, c, p, x.min_name, x.inc_name, c->*x.min,
                           p->*x.min, inc, kMinimum);
    code = check_edge(hdr, out, code, x.max_code, c, p, x.max_name, x.max_field, c->*x.max,
                      p->*x.max, kMaximum, kParentFirst);
    code = check_grid_line(hdr, out, code, x.max_code, c, p, x.max_name, x.inc_name, c->*x.max,
                           p->*x.max, inc, kMaximum);
  }
  return code;
}

int overlap_fault(const ntv2_file *hdr, FILE *out, int code, int new_code, const ntv2_subfile *a,
                  const ntv2_subfile *b, const char *text) {
  heading(hdr, out, code);
  if (out != nullptr) std::fprintf(out, "  record %d: record %3d: %s\n", a->index, b->index, text);
  return new_code;
}

// The active sub-files in writing order: each top-level one followed by its descendants,
// depth first in child order.
std::vector<const ntv2_subfile *> tree_order(const ntv2_file *hdr) {
  // An explicit stack replaces recursion, so the depth of the tree does not use up call stack. For
  // a top-level A with children B and C, where B has a child D, the result is A, B, D, C, so a
  // parent precedes its children.
  std::vector<const ntv2_subfile *> order, stack;
  for (const ntv2_subfile *top = hdr->first_parent; top != nullptr; top = top->next) {
    stack.push_back(top);
    while (!stack.empty()) {
      const ntv2_subfile *s = stack.back();
      stack.pop_back();
      // Tested before the children are pushed, so an inactive sub-file takes its whole subtree out
      // of the order, including descendants that are still marked active.
      if (!s->active) continue;
      order.push_back(s);
      std::vector<const ntv2_subfile *> kids;
      for (const ntv2_subfile *c = s->child; c != nullptr; c = c->next) kids.push_back(c);
      // Pushed last to first, because the stack gives back the latest entry first and the first
      // child has to come out next.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }
  return order;
}

// The value is a parameter copy, so swapping it in place leaves the caller's number in host order.
void put_int(unsigned char *dst, int32_t v, bool swap) {
  if (swap) qo_swap4_int(&v, 1);
  std::memcpy(dst, &v, sizeof v);
}
void put_real(unsigned char *dst, double v, bool swap) {
  if (swap) qo_swap8_dbl(&v, 1);
  std::memcpy(dst, &v, sizeof v);
}

// A kept header in the chosen byte order: kinds of its records by position.
void write_hdr(FILE *fp, const unsigned char *h, bool overview, bool swap) {
  // Works on a copy: the kept header must stay in host order for the later readers of it, such as
  // hdr_int and the dumps.
  unsigned char buf[NTV2_HDR_SIZE];
  std::memcpy(buf, h, NTV2_HDR_SIZE);
  for (int i = 0; i < NTV2_NUM_RECS; ++i) {
    unsigned char *v = buf + i * NTV2_REC_SIZE + 8;
    // In the overview, records 0 to 2 are integers, 3 to 6 text and 7 to 10 reals. In a sub-file
    // header, 0 to 3 are text, 4 to 9 reals and 10 is the integer count. Text has no byte order
    // and is written as it stands.
    const bool is_int = overview ? i <= 2 : i == 10;
    const bool is_real = overview ? i >= 7 : (i >= 4 && i <= 9);
    if (is_int) {
      put_int(v, hdr_int(h, i), swap);
      // The integer uses half of its 8-byte slot; clearing the rest makes the output independent
      // of what the slot held before.
      std::memset(v + 4, 0, 4);
    } else if (is_real) {
      put_real(v, hdr_real(h, i), swap);
    }
  }
  // The result is not examined here. A failed write leaves the error mark set on the stream, and
  // ntv2_write_file tests that mark once at the end.
  std::fwrite(buf, 1, sizeof buf, fp);
}

// Node values as stored, through the lookups (whole or on demand).
void node(ntv2_file *hdr, const ntv2_subfile *s, int64_t k, float v[4]) {
  // Nodes are numbered along each row, so with 3 columns node 7 is row 7 / 3 = 2 and column 7 - 2
  // * 3 = 1. The fallback divisor of 1 avoids a division by zero when there are no columns.
  const int row = static_cast<int>(k / (s->ncols > 0 ? s->ncols : 1));
  const int col = static_cast<int>(k - int64_t{row} * s->ncols);
  if (s->shifts != nullptr) {
    // Memory holds longitude before latitude, while the file wants latitude first, so each pair is
    // turned round here. For node 3 the latitude shift is shifts[7] and the longitude shift is
    // shifts[6].
    v[0] = s->shifts[2 * k + 1];
    v[1] = s->shifts[2 * k];
  } else {
    // Values not held in memory are fetched one component at a time, with 1 for latitude and 0 for
    // longitude, matching their places in a shifts pair.
    v[0] = static_cast<float>(ntv2_get_shift(hdr, s, row, col, 1));
    v[1] = static_cast<float>(ntv2_get_shift(hdr, s, row, col, 0));
  }
  // Accuracies exist only when they were kept; otherwise zeros fill their two places so that a
  // node still has four values.
  v[2] = s->accurs != nullptr ? s->accurs[2 * k + 1] : 0.0f;
  v[3] = s->accurs != nullptr ? s->accurs[2 * k] : 0.0f;
}

}  // namespace

// ---- Number text and shown text ----

char ntv2_get_decimal_point_char(void) {
  // Only the first byte of the locale's point is used, and a missing or empty one falls back to a
  // full stop.
  const std::lconv *lc = std::localeconv();
  return lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0'
             ? lc->decimal_point[0]
             : '.';
}

// Writes x with 16 significant digits, or 15 where the 16th looks like binary rounding noise, then
// drops trailing zeros. Plain notation is preferred, with an exponent kept for very large, very
// small or overlong results. For example, 0.7999999999999999 has 9 as its 14th and 15th digits, so
// it is printed with 15 and comes out as 0.8.
char *ntv2_dtoa(double x, char *buf) {
  char e[kNumSize];
  std::snprintf(e, sizeof e, "%23.15e", x);
  const char *mant = e;
  while (*mant == ' ') ++mant;
  if (*mant == '-') ++mant;
  const char *exp = std::strchr(e, 'e');
  // Infinities and NaN have no digits to examine and would break the exponent arithmetic below, so
  // they are printed directly.
  if (exp == nullptr || !std::isfinite(x)) {
    std::snprintf(buf, kNumSize, "%.16g", x);
    return buf;
  }
  const int xp = std::atoi(exp + 1);
  int digits = 16;
  // The 14th and 15th significant digits: after the first digit and the point.
  if (xp <= 11 && std::strlen(mant) > 16) {
    // In the mantissa text index 0 is the first digit and index 1 the point, so from index 2 on
    // the index equals the number of the significant digit. The length test above makes sure both
    // positions exist.
    const char d14 = mant[14], d15 = mant[15];
    if ((d14 == '0' && d15 == '0') || (d14 == '9' && d15 == '9')) digits = 15;
  }
  // Places after the point that give the wanted number of significant digits. For 123.5 the
  // exponent is 2, so 15 digits leave 15 - 2 - 1 = 12 places. From an exponent of 16 on the result
  // is negative, and exponent notation is used.
  const int decimals = digits - xp - 1;
  bool exponent = decimals < 0;
  char fixed[kNumSize * 2];
  if (!exponent) {
    if (xp < 0 && (decimals > 60 || xp < -9)) exponent = true;
  }
  if (!exponent) {
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, x);
    // printf writes the point of the current locale, so searching for a full stop would fail under
    // a locale with a decimal comma and a second point would be appended.
    const char point = ntv2_get_decimal_point_char();
    char *dot = std::strchr(fixed, point);
    if (dot == nullptr) {
      const char tail[] = {point, '0', '\0'};
      std::strcat(fixed, tail);
    } else {
      // The bound keeps one digit after the point, so 5 is first written as 5.00000000000000 and
      // trimmed to 5.0, never to a bare point.
      size_t n = std::strlen(fixed);
      while (n > static_cast<size_t>(dot - fixed) + 2 && fixed[n - 1] == '0') fixed[--n] = '\0';
    }
    // Judged after trimming: 1e-9 shrinks to 0.000000001 and stays plain, whereas
    // 3.333333333333333e-9 needs 26 characters and goes to exponent notation.
    if (xp < 0 && std::strlen(fixed) > 24) exponent = true;
  }
  if (exponent) {
    std::snprintf(buf, kNumSize, "%.*g", digits, x);
  } else {
    qo_strncpy(buf, fixed, kNumSize);
  }
  return ntv2_strip_buf(buf);
}

// Reads exactly 8 bytes of src, which needs no terminator. An unprintable byte takes two
// characters, so buf must hold up to 17 including the final zero.
char *ntv2_printable(char *buf, const char *src) {
  char *p = buf;
  for (int i = 0; i < NTV2_NAME_LEN; ++i) {
    const signed char c = static_cast<signed char>(src[i]);
    if (c <= 31) {
      *p++ = '^';
      *p++ = static_cast<char>((static_cast<unsigned char>(c) + 64) % 256);
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  *p = '\0';
  return buf;
}

// The ranges must cross on both axes by more than the tolerance. Areas of 40 to 45 and 45 to 50
// degrees latitude share an edge but do not overlap, so neighbouring sub-files are not reported.
int ntv2_overlap(const ntv2_subfile *a, const ntv2_subfile *b) {
  auto lt = [](double x, double y) { return x < y && !approx(x, y); };
  return lt(a->lat_min, b->lat_max) && lt(b->lat_min, a->lat_max) && lt(a->lon_min, b->lon_max) &&
                 lt(b->lon_min, a->lon_max)
             ? 1
             : 0;
}

// ---- Validation ----

int ntv2_validate_ov_field(ntv2_file *hdr, FILE *out, int code, int offset, const char *should_be) {
  // The kept header is repaired in place whether or not there is a report, and the writers use
  // this with a null out to correct it silently. The overview must be present and should_be must
  // have at least 8 characters.
  unsigned char *f = hdr->overview + offset;
  if (std::memcmp(f, should_be, NTV2_NAME_LEN) == 0) return code;
  if (out != nullptr) {
    // The old bytes have to be shown before the copy below overwrites them.
    char shown[3 * NTV2_NAME_LEN];
    heading(hdr, out, code);
    std::fprintf(out, "  overview record: \"%s\" should be \"%s\"\n",
                 ntv2_printable(shown, reinterpret_cast<const char *>(f)), should_be);
  }
  std::memcpy(f, should_be, NTV2_NAME_LEN);
  // A repair raises the code only when it was reported, and never replaces a code that is already
  // 101 or higher, so a graver fault found earlier is not hidden.
  return out != nullptr && code < NTV2_ERR_FILE_NEEDS_FIXING ? NTV2_ERR_FILE_NEEDS_FIXING : code;
}

int ntv2_validate_sf_field(ntv2_file *hdr, FILE *out, int index, int code, int offset,
                           const char *should_be) {
  // Same contract as the overview version, with the index choosing the header; ntv2_validate_sf
  // checks the index and the pointer before calling.
  unsigned char *f = hdr->sf_hdrs + static_cast<size_t>(index) * NTV2_HDR_SIZE + offset;
  if (std::memcmp(f, should_be, NTV2_NAME_LEN) == 0) return code;
  if (out != nullptr) {
    char shown[3 * NTV2_NAME_LEN];
    heading(hdr, out, code);
    std::fprintf(out, "  subfile rec %3d: \"%s\" should be \"%s\"\n", index,
                 ntv2_printable(shown, reinterpret_cast<const char *>(f)), should_be);
  }
  std::memcpy(f, should_be, NTV2_NAME_LEN);
  return out != nullptr && code < NTV2_ERR_FILE_NEEDS_FIXING ? NTV2_ERR_FILE_NEEDS_FIXING : code;
}

int ntv2_validate_ov(ntv2_file *hdr, FILE *out, int code) {
  // Without kept headers there is nothing to compare, and the running code passes through
  // unchanged.
  if (hdr == nullptr || hdr->overview == nullptr) return code;
  for (int i = 0; i < NTV2_NUM_RECS; ++i)
    code = ntv2_validate_ov_field(hdr, out, code, i * NTV2_REC_SIZE, kOverviewLabels[i]);
  // Records 3 to 6 hold the text values. Each is compared with its own cleaned-up form, so a field
  // that cleaning leaves alone counts as correct.
  for (int i = 3; i <= 6; ++i) {
    char clean[NTV2_NAME_SIZE];
    ntv2_cleanup_str(nullptr, clean,
                     reinterpret_cast<const char *>(hdr->overview + i * NTV2_REC_SIZE + 8), 1);
    code = ntv2_validate_ov_field(hdr, out, code, i * NTV2_REC_SIZE + 8, clean);
  }
  return code;
}

int ntv2_validate_sf(ntv2_file *hdr, FILE *out, int index, int code) {
  if (hdr == nullptr || hdr->sf_hdrs == nullptr || index < 0 || index >= hdr->num_recs) return code;
  for (int i = 0; i < NTV2_NUM_RECS; ++i)
    code = ntv2_validate_sf_field(hdr, out, index, code, i * NTV2_REC_SIZE, kSubfileLabels[i]);
  // The four text values: name, parent name, and the created and updated stamps. The numeric
  // records are judged from the parsed sub-file in check_record instead.
  for (int i = 0; i <= 3; ++i) {
    char clean[NTV2_NAME_SIZE];
    ntv2_cleanup_str(nullptr, clean,
                     reinterpret_cast<const char *>(sf_hdr(hdr, index) + i * NTV2_REC_SIZE + 8), 1);
    code = ntv2_validate_sf_field(hdr, out, index, code, i * NTV2_REC_SIZE + 8, clean);
  }
  return code;
}

// Labels and texts come first, then each record on its own, then the relations between sub-files,
// and last the repairs noted while reading. It changes the kept headers as it goes, so a second
// run no longer reports the label and text repairs of the first.
int ntv2_validate(ntv2_file *hdr, FILE *out) {
  if (hdr == nullptr) return NTV2_ERR_NULL_HDR;
  int code = ntv2_validate_ov(hdr, out, 0);
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    code = ntv2_validate_sf(hdr, out, i, code);
    code = check_record(hdr, out, &hdr->subfiles[i], code);
  }
  // Record faults have codes above 200, and after one of them steps or ranges may be zero,
  // reversed or NaN, which the divisions and comparisons of the tree checks cannot take. A code of
  // 101, mere repairs, does not stop them.
  if (code <= 200) {
    for (const ntv2_subfile *a = hdr->first_parent; a != nullptr; a = a->next) {
      // Starting after a compares each pair once and never a sub-file with itself; the sibling
      // loop further down does the same.
      for (const ntv2_subfile *b = a->next; b != nullptr; b = b->next) {
        if (ntv2_overlap(a, b))
          code = overlap_fault(hdr, out, code, NTV2_ERR_PARENT_OVERLAP, a, b, "parent overlap");
      }
    }
    for (const ntv2_subfile *p = hdr->first_parent; p != nullptr; p = p->next) {
      for (const ntv2_subfile *c = p->child; c != nullptr; c = c->next) {
        code = check_child(hdr, out, c, p, code);
        for (const ntv2_subfile *d = c->next; d != nullptr; d = d->next) {
          if (ntv2_overlap(c, d))
            code = overlap_fault(hdr, out, code, NTV2_ERR_SUBFILE_OVERLAP, c, d, "subfile overlap");
        }
      }
    }
  }
  if (hdr->fixed != 0) {
    // Indexed by bit number, so the order must follow the NTV2_FIX_ values from 0x01 to 0x80. A
    // fixed value of 0x22 has bits 1 and 5 set and prints the lowercase line and the missing end
    // record line. A new flag needs a line here and a higher loop bound.
    static constexpr const char *kFixes[] = {
        "  fix: name contains unprintable character\n",
        "  fix: name contains lowercase letter\n",
        "  fix: name contains non-alphameric character\n",
        "  fix: parent name blank\n",
        "  fix: subfile name blank\n",
        "  fix: end record not found\n",
        "  fix: end record name not all alphameric\n",
        "  fix: end record pad not all zeros\n",
    };
    heading(hdr, out, code);
    for (int bit = 0; bit < 8; ++bit) {
      if ((hdr->fixed & (1 << bit)) != 0 && out != nullptr) std::fputs(kFixes[bit], out);
    }
    // Faults met while reading count even when no report is wanted, but they do not replace a code
    // found by the checks above.
    if (code == 0) code = NTV2_ERR_FILE_NEEDS_FIXING;
  }
  if (code != 0 && out != nullptr) std::fputs("\n", out);
  return code;
}

// ---- Listing and dumps ----

void ntv2_list(const ntv2_file *hdr, FILE *out, int flags, int with_header) {
  if (hdr == nullptr || out == nullptr) return;
  if ((flags & NTV2_LIST_SUMMARY) != 0) {
    if (with_header)
      std::fputs(
          "filename                             num  lon-min  lat-min  lon-max  lat-max\n"
          "-----------------------------------  --- -------- -------- -------- --------\n",
          out);
    // The path is padded to 36 characters but not cut, so a longer one pushes the columns to the
    // right.
    std::fprintf(out, "%-36s %3d %8.3f %8.3f %8.3f %8.3f\n", hdr->path, hdr->num_recs, hdr->lon_min,
                 hdr->lat_min, hdr->lon_max, hdr->lat_max);
    return;
  }
  if (with_header)
    std::fputs(
        "filename\n"
        "  num sub-file par  lon-min  lat-min  lon-max  lat-max  d-lon  d-lat nrow ncol\n"
        "  --- -------- --- -------- -------- -------- -------- ------ ------ ---- ----\n",
        out);
  std::fprintf(out, "%s\n", hdr->path);
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    const ntv2_subfile *s = &hdr->subfiles[i];
    if (!s->active) continue;
    // Stands in the parent column for a top-level sub-file, which has no parent index to show.
    char par[16] = " --";
    if (s->parent != nullptr) std::snprintf(par, sizeof par, "%3d", s->parent->index);
    std::fprintf(out, "  %3d %-8s %3s %8.3f %8.3f %8.3f %8.3f %6.3f %6.3f %4d %4d\n", s->index,
                 s->name, par, s->lon_min, s->lat_min, s->lon_max, s->lat_max, s->lon_inc,
                 s->lat_inc, s->nrows, s->ncols);
  }
  if (hdr->num_recs > 1)
    std::fprintf(out, "  %3s %-8s %3s %8.3f %8.3f %8.3f %8.3f\n", "tot", "--------", "",
                 hdr->lon_min, hdr->lat_min, hdr->lon_max, hdr->lat_max);
  std::fputs("\n", out);
}

void ntv2_dump_sf(const ntv2_file *hdr, FILE *out, int index, int flags) {
  const ntv2_subfile *s = &hdr->subfiles[index];
  if ((flags & NTV2_DUMP_HDRS_NONE) != 0 || !s->active || hdr->sf_hdrs == nullptr) return;
  const unsigned char *h = sf_hdr(hdr, index);
  char a[kNumSize], b[kNumSize], t[NTV2_NAME_SIZE], l[NTV2_NAME_SIZE];
  std::fprintf(out, "======== %4d ===================================\n", index);
  for (int i = 0; i <= 3; ++i)
    std::fprintf(out, "%-8s %s\n", hdr_text(h, i, 0, l), hdr_text(h, i, 8, t));
  // Each real is shown as stored in the file's unit and, in brackets, multiplied by dcnv into
  // degrees. Two buffers are needed because both texts are used by the same call.
  for (int i = 4; i <= 9; ++i)
    std::fprintf(out, "%-8s %-14s [ %13s ]\n", hdr_text(h, i, 0, l), num(hdr_real(h, i), a),
                 num(hdr_real(h, i) * hdr->dcnv, b));
  std::fprintf(out, "%-8s %d\n\n", hdr_text(h, 10, 0, l), hdr_int(h, 10));
}

void ntv2_dump_rec(const ntv2_file *hdr, FILE *out, int index, int flags) {
  const ntv2_subfile *s = &hdr->subfiles[index];
  if ((flags & NTV2_DUMP_HDRS_NONE) != 0 || !s->active) return;
  char a[kNumSize];
  // When the external header was asked for as well, ntv2_dump_sf has already printed a separator
  // for this sub-file.
  if ((flags & NTV2_DUMP_HDRS_EXT) == 0)
    std::fprintf(out, "======== sub-file %d ==============\n", index);
  std::fprintf(out, "name        %s\n", s->name);
  std::fprintf(out, "parent      %s", s->parent_name);
  if (s->parent != nullptr) std::fprintf(out, "  [ %d ]", s->parent->index);
  std::fprintf(out, "\nnum subs    %d\n", s->num_children);
  bool first = true;
  for (const ntv2_subfile *c = s->child; c != nullptr; c = c->next, first = false)
    std::fprintf(out, "%-11s %4d [ %s ]\n", first ? "sub files" : "", c->index, c->name);
  std::fprintf(out, "num recs    %d\nnum cols    %d\nnum rows    %d\n", s->num_nodes, s->ncols,
               s->nrows);
  std::fprintf(out, "lat min     %s\n", num(s->lat_min, a));
  std::fprintf(out, "lat max     %s\n", num(s->lat_max, a));
  std::fprintf(out, "lat inc     %s\n", num(s->lat_inc, a));
  std::fprintf(out, "lon min     %s\n", num(s->lon_min, a));
  std::fprintf(out, "lon max     %s\n", num(s->lon_max, a));
  std::fprintf(out, "lon inc     %s\n\n", num(s->lon_inc, a));
}

void ntv2_dump_data(const ntv2_file *hdr, FILE *out, int index, int flags) {
  const ntv2_subfile *s = &hdr->subfiles[index];
  // Prints only values held in memory and does not fetch them on demand, so a grid read without
  // its nodes gives no output here. The count check keeps the index below inside the arrays.
  if (s->shifts == nullptr || !consistent_counts(s)) return;
  // If accuracies are requested but were not kept, the table falls back to the layout with
  // coordinates.
  const bool acc = (flags & NTV2_DUMP_DATA_ACC) != 0 && s->accurs != nullptr;
  for (int32_t r = 0; r < s->nrows; ++r) {
    std::fputs(
        acc ? "   row     col       lat-shift       lon-shift    lat-accuracy    lon-accuracy\n"
            : "   row     col        latitude       longitude       lat-shift       lon-shift\n",
        out);
    std::fputs("------  ------  --------------  --------------  --------------  --------------\n",
               out);
    for (int32_t c = 0; c < s->ncols; ++c) {
      const int64_t k = int64_t{r} * s->ncols + c;
      const double lat = s->shifts[2 * k + 1], lon = s->shifts[2 * k];
      if (acc) {
        std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c, lat, lon,
                     static_cast<double>(s->accurs[2 * k + 1]),
                     static_cast<double>(s->accurs[2 * k]));
      } else {
        // Rows run north from lat_min and columns run west from lon_max. With lat_min 40, lon_max
        // -70 and steps of 0.5, row 2 and column 3 is the node at 41, -71.5.
        std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c,
                     s->lat_min + r * s->lat_inc, s->lon_max - c * s->lon_inc, lat, lon);
      }
    }
    std::fputs("\n", out);
  }
}

void ntv2_dump(const ntv2_file *hdr, FILE *out, int flags, int index) {
  if (hdr == nullptr || out == nullptr) return;
  char a[kNumSize], t[NTV2_NAME_SIZE], l[NTV2_NAME_SIZE];
  if ((flags & NTV2_DUMP_HDRS_EXT) != 0 && hdr->overview != nullptr) {
    const unsigned char *h = hdr->overview;
    std::fprintf(out, "filename %s\n", hdr->path);
    std::fputs("========  hdr ===================================\n", out);
    for (int i = 0; i <= 2; ++i)
      std::fprintf(out, "%-8s %d\n", hdr_text(h, i, 0, l), hdr_int(h, i));
    for (int i = 3; i <= 6; ++i)
      std::fprintf(out, "%-8s %s\n", hdr_text(h, i, 0, l), hdr_text(h, i, 8, t));
    for (int i = 7; i <= 10; ++i)
      std::fprintf(out, "%-8s %s\n", hdr_text(h, i, 0, l), num(hdr_real(h, i), a));
    std::fputs("\n", out);
  }
  if ((flags & NTV2_DUMP_HDRS_INT) != 0 && (flags & NTV2_DUMP_HDRS_NONE) == 0) {
    // The external part has already named the file, so the name is printed here only when that
    // part was not requested.
    if ((flags & NTV2_DUMP_HDRS_EXT) == 0) {
      std::fprintf(out, "filename    %s\n", hdr->path);
      std::fputs("========  overview ==============\n", out);
    }
    std::fprintf(out, "num-recs    %6d\n", hdr->num_recs);
    std::fprintf(out, "num-parents %6d\n", hdr->num_parents);
    bool first = true;
    for (const ntv2_subfile *s = hdr->first_parent; s != nullptr; s = s->next, first = false)
      std::fprintf(out, "%-11s %4d [ %s ]\n", first ? "parents  " : "", s->index, s->name);
    std::fprintf(out, "conversion  %s  [ %s ]\n\n", num(hdr->dcnv, a), hdr->gs_type);
  }
  for (int32_t i = 0; i < hdr->num_recs; ++i) {
    // A negative index selects all sub-files; one beyond the last matches none and prints nothing
    // more.
    if (index >= 0 && i != index) continue;
    if ((flags & NTV2_DUMP_HDRS_EXT) != 0) ntv2_dump_sf(hdr, out, i, flags);
    if ((flags & NTV2_DUMP_HDRS_INT) != 0) ntv2_dump_rec(hdr, out, i, flags);
    if ((flags & NTV2_DUMP_DATA) != 0) ntv2_dump_data(hdr, out, i, flags);
  }
}

// ---- Writers ----

void ntv2_write_sf_bin(ntv2_file *hdr, FILE *fp, const ntv2_subfile *s, int swap) {
  // Brings labels and texts into standard form before they are written; with no output stream the
  // result code carries no news and is dropped.
  ntv2_validate_sf(hdr, nullptr, s->index, 0);
  write_hdr(fp, sf_hdr(hdr, s->index), false, swap != 0);
  for (int64_t k = 0; k < s->num_nodes; ++k) {
    float v[4];
    node(hdr, s, k, v);
    // The four values are a local copy, so the swap does not disturb the grid in memory.
    if (swap) qo_swap4_flt(v, 4);
    std::fwrite(v, sizeof(float), 4, fp);
  }
}

void ntv2_write_sf_asc(ntv2_file *hdr, FILE *fp, const ntv2_subfile *s) {
  ntv2_validate_sf(hdr, nullptr, s->index, 0);
  const unsigned char *h = sf_hdr(hdr, s->index);
  char a[kNumSize], b[kNumSize], c[kNumSize], d[kNumSize], t[NTV2_NAME_SIZE];
  std::fprintf(fp, "\nSUB_NAME %s\n", hdr_text(h, 0, 8, t));
  std::fprintf(fp, "PARENT   %s\n", hdr_text(h, 1, 8, t));
  std::fprintf(fp, "CREATED  %s\n", hdr_text(h, 2, 8, t));
  std::fprintf(fp, "UPDATED  %s\n", hdr_text(h, 3, 8, t));
  // The labels carry their own padding to 9 characters, so the numbers line up with the text
  // fields above. The first entry belongs to header record 4, hence the offset of 4 in the loop.
  static constexpr const char *kReals[] = {"S_LAT    ", "N_LAT    ", "E_LONG   ",
                                           "W_LONG   ", "LAT_INC  ", "LONG_INC "};
  for (int i = 4; i <= 9; ++i) std::fprintf(fp, "%s%s\n", kReals[i - 4], num(hdr_real(h, i), a));
  std::fprintf(fp, "GS_COUNT %d\n\n", hdr_int(h, 10));
  for (int64_t k = 0; k < s->num_nodes; ++k) {
    float v[4];
    node(hdr, s, k, v);
    // Four buffers, since all four texts must exist at once when fprintf runs. The order is
    // latitude shift, longitude shift, then their accuracies, as node delivers them.
    std::fprintf(fp, "%-16s%-16s%-16s%s\n", num(v[0], a), num(v[1], b), num(v[2], c), num(v[3], d));
  }
}

// All the refusals except a failed open come before fopen, because opening for writing empties an
// existing file. A rejected call therefore leaves the target as it was.
int ntv2_write_file(ntv2_file *hdr, const char *path, int byte_order) {
  if (hdr == nullptr) return NTV2_ERR_NULL_HDR;
  if (path == nullptr || path[0] == '\0') return NTV2_ERR_NULL_PATH;
  if (hdr->subfiles == nullptr || hdr->num_recs < 1) return NTV2_ERR_HDRS_NOT_READ;
  if (!hdr->keep_orig || hdr->overview == nullptr || hdr->sf_hdrs == nullptr)
    return NTV2_ERR_ORIG_DATA_NOT_KEPT;
  if (hdr->first_parent == nullptr || hdr->first_parent->shifts == nullptr)
    return NTV2_ERR_DATA_NOT_READ;
  // The output form follows from the target path, not from the form the grid was read in, so this
  // call also converts between binary and text.
  const int type = ntv2_filetype(path);
  if (type == 0) return NTV2_ERR_UNKNOWN_FILE_TYPE;
  const std::vector<const ntv2_subfile *> order = tree_order(hdr);
  // Binary mode matters on Windows, where text mode would turn each byte 10 of the node data into
  // two bytes.
  FILE *fp = std::fopen(path, type == NTV2_FILE_TYPE_BIN ? "wb" : "w");
  if (fp == nullptr) return NTV2_ERR_CANNOT_OPEN_FILE;
  ntv2_validate_ov(hdr, nullptr, 0);
  const int32_t written = static_cast<int32_t>(order.size());
  // Inactive sub-files are left out, so NUM_FILE has to state what is really written: five records
  // with one inactive leaf give 4. It is stored in host order and must be set before write_hdr,
  // which does any swapping. The kept overview retains the new count afterwards.
  std::memcpy(hdr->overview + 2 * NTV2_REC_SIZE + 8, &written, sizeof written);
  if (type == NTV2_FILE_TYPE_BIN) {
    // By default the order of the input file is kept, where swap_data says that it differs from
    // the host's. On a little-endian host a request for big-endian gives true and one for
    // little-endian gives false. An unknown byte_order value acts like NTV2_ENDIAN_INPUT.
    bool swap = hdr->swap_data != 0;
    if (byte_order == NTV2_ENDIAN_NATIVE) swap = false;
    if (byte_order == NTV2_ENDIAN_BIG) swap = !ntv2_is_big_endian();
    if (byte_order == NTV2_ENDIAN_LITTLE) swap = ntv2_is_big_endian() != 0;
    write_hdr(fp, hdr->overview, true, swap);
    for (const ntv2_subfile *s : order) ntv2_write_sf_bin(hdr, fp, s, swap ? 1 : 0);
    // The closing record has the size of a header record: the word padded to 8 characters, then 8
    // zero bytes. The length is given explicitly because the zeros would end a string function
    // early.
    std::fwrite("END     \0\0\0\0\0\0\0\0", 1, NTV2_REC_SIZE, fp);
  } else {
    const unsigned char *h = hdr->overview;
    char a[kNumSize], t[NTV2_NAME_SIZE];
    std::fprintf(fp, "NUM_OREC %d\nNUM_SREC %d\nNUM_FILE %d\n", hdr_int(h, 0), hdr_int(h, 1),
                 hdr_int(h, 2));
    std::fprintf(fp, "GS_TYPE  %s\n", hdr_text(h, 3, 8, t));
    std::fprintf(fp, "VERSION  %s\n", hdr_text(h, 4, 8, t));
    std::fprintf(fp, "SYSTEM_F %s\n", hdr_text(h, 5, 8, t));
    std::fprintf(fp, "SYSTEM_T %s\n", hdr_text(h, 6, 8, t));
    std::fprintf(fp, "MAJOR_F  %s\n", num(hdr_real(h, 7), a));
    std::fprintf(fp, "MINOR_F  %s\n", num(hdr_real(h, 8), a));
    std::fprintf(fp, "MAJOR_T  %s\n", num(hdr_real(h, 9), a));
    std::fprintf(fp, "MINOR_T  %s\n", num(hdr_real(h, 10), a));
    for (const ntv2_subfile *s : order) ntv2_write_sf_asc(hdr, fp, s);
    std::fputs("\nEND\n", fp);
  }
  // The error mark stays set after any failed write, so this one test covers the whole file. It
  // must be read before fclose, after which the stream may no longer be used.
  const bool bad = std::ferror(fp) != 0;
  // Closing flushes the last buffered bytes, so a full disk may show up only here. The file is
  // closed even when an earlier write failed.
  const bool closed = std::fclose(fp) == 0;
  return bad || !closed ? NTV2_ERR_IOERR : NTV2_ERR_NO_ERROR;
}

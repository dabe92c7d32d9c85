/* Shape well-known text: a tokenizer over the text in place, the reader that counts once, reads
 * the coordinates into one data area and hands them to the builders, and the writer that never
 * writes past its buffer. Coordinate-system text is not read or written here. */
#include "shape/model/tq_wkt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "coord/core/base/qo_number.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"

namespace {

constexpr int64_t kInt32Max = 2147483647;
constexpr int kNilTextSize = 30;
constexpr int kPointTextSize = 131;
constexpr int kTextPerPoint = 51;
constexpr int kTextPerPointOneExtra = 76;
constexpr int kTextPerPointZM = 101;
constexpr int kTextBase = 30;

template <class T>
using S_Heap = std::unique_ptr<T[], decltype(&std::free)>;

template <class T>
S_Heap<T> S_Alloc(int64_t count) {
  return S_Heap<T>(
      static_cast<T *>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T))),
      &std::free);
}

// ---- SQL types ----

int S_Kind(int sql_type) {
  return sql_type & ~3;
}
bool S_HasZ(int sql_type) {
  return (sql_type & TQ_SQL_Z) != 0;
}
bool S_HasM(int sql_type) {
  return (sql_type & TQ_SQL_M) != 0;
}
bool S_IsPointKind(int kind) {
  return kind == TQ_SQL_POINT || kind == TQ_SQL_MULTIPOINT;
}
bool S_IsLineKind(int kind) {
  return kind == TQ_SQL_LINESTRING || kind == TQ_SQL_MULTILINESTRING;
}

const char *S_KindWord(int kind) {
  switch (kind) {
    case TQ_SQL_POINT:
      return "POINT";
    case TQ_SQL_MULTIPOINT:
      return "MULTIPOINT";
    case TQ_SQL_LINESTRING:
      return "LINESTRING";
    case TQ_SQL_POLYGON:
      return "POLYGON";
    case TQ_SQL_MULTILINESTRING:
      return "MULTILINESTRING";
    case TQ_SQL_MULTIPOLYGON:
      return "MULTIPOLYGON";
    default:
      return nullptr;
  }
}

// ---- Tokens ----

bool S_IsBlank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u != 0 && (u <= 0x20 || u >= 0x80);
}
bool S_IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool S_IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// On return the cursor points at the token and length is its length (0 at the end of the text);
// a syntax error clears the cursor and gives -2046.
int S_NextToken(const char **cursor, int *length) {
  const char *p = *cursor;
  while (S_IsBlank(*p)) ++p;
  *cursor = p;
  const char *q = p;
  if (*q == '\0') {
    *length = 0;
    return TQ_OK;
  }
  if (*q == '(' || *q == ')' || *q == ',') {
    *length = 1;
    return TQ_OK;
  }
  if (S_IsLetter(*q)) {
    while (S_IsLetter(*q)) ++q;
    *length = static_cast<int>(q - p);
    return TQ_OK;
  }
  // A number: sign, digits with at most one point and at least one digit, an optional exponent,
  // and then a delimiter; "1.2.3", "1-2" or "5x" are not two numbers but a syntax error.
  if (*q == '+' || *q == '-') ++q;
  int digits = 0;
  while (S_IsDigit(*q)) ++q, ++digits;
  if (*q == '.') {
    ++q;
    while (S_IsDigit(*q)) ++q, ++digits;
  }
  if (digits == 0) {
    *cursor = nullptr;
    return TQ_ERR_WKT_SYNTAX;
  }
  if (*q == 'e' || *q == 'E') {
    ++q;
    if (*q == '+' || *q == '-') ++q;
    if (!S_IsDigit(*q)) {
      *cursor = nullptr;
      return TQ_ERR_WKT_SYNTAX;
    }
    while (S_IsDigit(*q)) ++q;
  }
  if (*q != '\0' && !S_IsBlank(*q) && *q != '(' && *q != ')' && *q != ',') {
    *cursor = nullptr;
    return TQ_ERR_WKT_SYNTAX;
  }
  *length = static_cast<int>(q - p);
  return TQ_OK;
}

struct S_Token {
  const char *at = nullptr;
  int length = 0;
  std::string_view View() const { return std::string_view(at, static_cast<size_t>(length)); }
  bool Is(char c) const { return length == 1 && at[0] == c; }
  bool IsNumber() const {
    return length > 0 && (S_IsDigit(at[0]) || at[0] == '+' || at[0] == '-' || at[0] == '.');
  }
};

// Reads the token after the cursor and moves the cursor past it.
int S_Take(const char **cursor, S_Token *token) {
  const char *c = *cursor;
  int length = 0;
  const int status = S_NextToken(&c, &length);
  if (status != TQ_OK) return status;
  token->at = c;
  token->length = length;
  *cursor = c + length;
  return TQ_OK;
}

// The token after the cursor without moving it.
int S_Peek(const char *cursor, S_Token *token) {
  return S_Take(&cursor, token);
}

bool S_WordIs(const S_Token &t, const char *word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(t.length) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if ((t.at[i] | 0x20) != (word[i] | 0x20)) return false;
  }
  return true;
}

// Z, M, ZM or MZ after the keyword; consumed when present.
int S_CheckZM(const char **cursor, bool *z, bool *m) {
  S_Token t;
  *z = *m = false;
  int status = S_Peek(*cursor, &t);
  if (status != TQ_OK) return status;
  if (t.length == 0) return TQ_ERR_WKT_SYNTAX;
  if (S_WordIs(t, "M")) {
    *m = true;
  } else if (S_WordIs(t, "Z")) {
    *z = true;
  } else if (S_WordIs(t, "ZM") || S_WordIs(t, "MZ")) {
    *z = *m = true;
  } else {
    return TQ_OK;
  }
  *cursor = t.at + t.length;
  return TQ_OK;
}

bool S_IsNumberChar(char c) {
  return S_IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Powers of ten held exactly by a double.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The correctly rounded value of a number written [+-]digits[.digits][(e|E)[+-]digits] when its
// digits (leading zeros aside) make an integer w of at most 2^53 and its scale e is within
// 10^+-22: then w and 10^|e| are exact doubles and one multiplication or division rounds
// w * 10^e as every correct reader does. False (nothing read) for any other text.
bool S_ShortDecimal(std::string_view text, double *value) {
  const char *p = text.data();
  const char *const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t w = 0;
  int digits = 0;       // significant digits in w
  int any = 0;          // digits of the mantissa, zeros included
  int64_t scale = 0;    // the power of ten w is multiplied by
  for (; p != end && S_IsDigit(*p); ++p, ++any) {
    if (w == 0 && *p == '0') continue;
    if (++digits > 19) return false;
    w = w * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (p != end && *p == '.') {
    for (++p; p != end && S_IsDigit(*p); ++p, ++any) {
      --scale;
      if (w == 0 && *p == '0') continue;
      if (++digits > 19) return false;
      w = w * 10 + static_cast<uint64_t>(*p - '0');
    }
  }
  if (any == 0) return false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
    if (p == end || !S_IsDigit(*p)) return false;
    int64_t e = 0;
    for (; p != end && S_IsDigit(*p); ++p) {
      if (e > 100000) return false;
      e = e * 10 + (*p - '0');
    }
    scale += exp_negative ? -e : e;
  }
  if (p != end) return false;
  double v;
  if (w == 0) {
    v = 0.0;
  } else {
    if (w > (uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
    const double exact = static_cast<double>(w);
    v = scale >= 0 ? exact * kExactTens[scale] : exact / kExactTens[-scale];
  }
  *value = negative ? -v : v;
  return true;
}

// The value strtod gives a plain decimal number (digits, sign, point and exponent only), read
// without copying the token or consulting the locale; false when the text needs strtod's own
// reading (a sign it would not take, no digits, a value out of range).
bool S_PlainNumber(std::string_view text, double *value) {
  if (S_ShortDecimal(text, value)) return true;
  for (char c : text) {
    if (!S_IsNumberChar(c)) return false;
  }
  const char *first = text.data();
  const char *last = first + text.size();
  // strtod takes one leading '+', which from_chars does not.
  if (first != last && *first == '+' && last - first > 1 && (S_IsDigit(first[1]) || first[1] == '.'))
    ++first;
  double v = 0;
  const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
  if (error != std::errc{} || end == first) return false;
  *value = v;
  return true;
}

// A number token, or a word that does not read as 0.
int S_AToD(const S_Token &t, double *value) {
  const std::string_view view = t.View();
  if (!S_PlainNumber(view, value)) {
    const std::string text(view);
    *value = qo_atod(text.c_str());
  }
  if (*value == 0.0) {
    for (char c : view) {
      if (!S_IsNumberChar(c)) return TQ_ERR_WKT_SYNTAX;
    }
  }
  return TQ_OK;
}

// ---- Reading ----

// The reader's data area: part starts, coordinate pairs, z and m values, in one zeroed block;
// a small shape's block is the area's own room, a larger one comes from the heap.
struct S_Data {
  int sql_type = 0;
  int64_t estimate = 0;
  int64_t parts = 0;
  int32_t *starts = nullptr;
  TqSimplePoint *xy = nullptr;
  double *z = nullptr;
  double *m = nullptr;
  int64_t count = 0;       // points read
  int64_t part_count = 0;  // part starts recorded
  // The grid of the shape being read, and whether a ring of an area read so far closes in x and
  // y on it but not in z: such an area is refused, not repaired (the repair would drop every z
  // and m of the shape).
  const TqCoordRef *cr = nullptr;
  bool z_open = false;

  // Room for the arrays of estimate points in parts parts, z and m as asked; false when the
  // memory is not there.
  bool Allocate(int64_t parts_wanted, bool want_z, bool want_m) {
    const int64_t points = estimate > 0 ? estimate : 1;
    const int64_t start_bytes = ((parts_wanted > 0 ? parts_wanted : 1) * 4 + 7) / 8 * 8;
    const int64_t xy_bytes = points * static_cast<int64_t>(sizeof(TqSimplePoint));
    const int64_t extra_bytes = points * static_cast<int64_t>(sizeof(double));
    const int64_t total =
        start_bytes + xy_bytes + (want_z ? extra_bytes : 0) + (want_m ? extra_bytes : 0);
    unsigned char *block = local_;
    if (total > static_cast<int64_t>(sizeof local_)) {
      heap_.reset(static_cast<unsigned char *>(std::calloc(static_cast<size_t>(total), 1)));
      if (!heap_) return false;
      block = heap_.get();
    } else {
      std::memset(local_, 0, static_cast<size_t>(total));
    }
    starts = reinterpret_cast<int32_t *>(block);
    xy = reinterpret_cast<TqSimplePoint *>(block + start_bytes);
    unsigned char *next = block + start_bytes + xy_bytes;
    if (want_z) {
      z = reinterpret_cast<double *>(next);
      next += extra_bytes;
    }
    if (want_m) m = reinterpret_cast<double *>(next);
    return true;
  }

 private:
  alignas(TqSimplePoint) unsigned char local_[1024];
  S_Heap<unsigned char> heap_{nullptr, &std::free};
};

// One point at index i; for multipoint types the point may be in parentheses of its own.
int S_InputPoint(const char **cursor, S_Data *d, int64_t i, bool multipoint, bool want_z,
                 bool want_m) {
  const char *c = *cursor;
  S_Token t;
  int status;
  bool wrapped = false;
  if (multipoint) {
    if ((status = S_Peek(c, &t)) != TQ_OK) return status;
    if (t.Is('(')) {
      wrapped = true;
      c = t.at + 1;
    }
  }
  if (i >= d->estimate) return TQ_ERR_WKT_SYNTAX;
  double v[4] = {0, 0, 0, 0};
  const int n = 2 + (want_z ? 1 : 0) + (want_m ? 1 : 0);
  for (int k = 0; k < n; ++k) {
    if ((status = S_Take(&c, &t)) != TQ_OK) return status;
    if (t.length == 0) return TQ_ERR_WKT_SYNTAX;
    if (k >= 2 && (t.Is(',') || t.Is(')'))) return TQ_ERR_WKT_SYNTAX;
    if ((status = S_AToD(t, &v[k])) != TQ_OK) return status;
  }
  if (wrapped) {
    if ((status = S_Take(&c, &t)) != TQ_OK) return status;
    if (!t.Is(')')) return TQ_ERR_WKT_SYNTAX;
  }
  d->xy[i] = TqSimplePoint{v[0], v[1]};
  int k = 2;
  if (want_z) {
    if (d->z) d->z[i] = v[k];
    ++k;
  }
  if (want_m && d->m) d->m[i] = v[k];
  *cursor = c;
  return TQ_OK;
}

// "(" point {"," point} ")" into the arrays after the points already read.
int S_InputPointList(const char **cursor, S_Data *d) {
  const int kind = S_Kind(d->sql_type);
  const bool multipoint = kind == TQ_SQL_MULTIPOINT;
  S_Token t;
  int status = S_Take(cursor, &t);
  if (status != TQ_OK) return status;
  if (!t.Is('(')) return TQ_ERR_WKT_SYNTAX;
  bool first = true;
  for (;;) {
    if ((status = S_Peek(*cursor, &t)) != TQ_OK) return status;
    if (t.Is(')')) {
      *cursor = t.at + 1;
      return TQ_OK;
    }
    if (!first) {
      if (!t.Is(',')) return TQ_ERR_WKT_SYNTAX;
      *cursor = t.at + 1;
    }
    if (TqsInterruptDue(d->count)) return TQ_ERR_INTERRUPTED;
    status =
        S_InputPoint(cursor, d, d->count, multipoint, S_HasZ(d->sql_type), S_HasM(d->sql_type));
    if (status != TQ_OK) return status;
    ++d->count;
    first = false;
  }
}

int S_CheckEndOfLine(const char *cursor) {
  S_Token t;
  const int status = S_Peek(cursor, &t);
  if (status != TQ_OK) return status;
  return t.length == 0 ? TQ_OK : TQ_ERR_WKT_SYNTAX;
}

// Notes a ring first..last that closes in x and y on the grid but not in z.
void S_CheckRingZ(S_Data *d, int64_t first, int64_t last) {
  if (d->z == nullptr || d->cr == nullptr || d->z[first] == d->z[last]) return;
  TqSimpleIntPoint p[2];
  int64_t z[2];
  for (int k = 0; k < 2; ++k) {
    const int64_t i = k == 0 ? first : last;
    if (TqsSimplePointsToSystem(d->cr, 1, &d->xy[i], &d->z[i], nullptr, &p[k], &z[k], nullptr) !=
        TQ_OK)
      return;
  }
  if (p[0].x == p[1].x && p[0].y == p[1].y && z[0] != z[1]) d->z_open = true;
}

int S_RecordStart(S_Data *d) {
  if (d->part_count >= d->parts) return TQ_ERR_WKT_SYNTAX;
  d->starts[d->part_count++] = static_cast<int32_t>(d->count);
  return TQ_OK;
}

// Rings of polygons and lines of multilinestrings after the keyword.
int S_InputParts(const char **cursor, S_Data *d) {
  const int kind = S_Kind(d->sql_type);
  S_Token t;
  int status = S_Take(cursor, &t);
  if (status != TQ_OK) return status;
  if (!t.Is('(')) return TQ_ERR_WKT_SYNTAX;
  if (kind == TQ_SQL_MULTIPOLYGON) {
    if ((status = S_Take(cursor, &t)) != TQ_OK) return status;
    if (!t.Is('(')) return TQ_ERR_WKT_SYNTAX;
  }
  if (kind != TQ_SQL_MULTILINESTRING && (status = S_RecordStart(d)) != TQ_OK) return status;
  for (;;) {
    if (kind == TQ_SQL_MULTILINESTRING && (status = S_RecordStart(d)) != TQ_OK) return status;
    const int64_t first = d->count;
    if ((status = S_InputPointList(cursor, d)) != TQ_OK) return status;
    if (kind != TQ_SQL_MULTILINESTRING && d->count > first) S_CheckRingZ(d, first, d->count - 1);
    if ((status = S_Take(cursor, &t)) != TQ_OK) return status;
    if (t.Is(',')) continue;
    if (!t.Is(')')) return TQ_ERR_WKT_SYNTAX;
    if (kind != TQ_SQL_MULTIPOLYGON) break;
    if ((status = S_Take(cursor, &t)) != TQ_OK) return status;
    if (t.Is(')')) break;
    if (!t.Is(',')) return TQ_ERR_WKT_SYNTAX;
    if ((status = S_Take(cursor, &t)) != TQ_OK) return status;
    if (!t.Is('(')) return TQ_ERR_WKT_SYNTAX;
    if ((status = S_RecordStart(d)) != TQ_OK) return status;
  }
  return TQ_OK;
}

// ---- Builders ----

int S_Build(S_Data *d, TqShape *shape) {
  const int kind = S_Kind(d->sql_type);
  const int32_t n = static_cast<int32_t>(d->estimate);
  const int32_t k = static_cast<int32_t>(d->part_count);
  const double *z = d->z;
  const double *m = d->m;
  if (S_IsPointKind(kind)) return TqShapeGeneratePoint(n, d->xy, z, m, shape);
  if (S_IsLineKind(kind)) {
    if (TqShapeGenerateSimpleLine(n, k, d->starts, d->xy, z, m, shape) == TQ_OK)
      return TQ_OK;
    return TqShapeGenerateLine(n, k, d->starts, d->xy, z, m, shape);
  }
  const int first = TqsExchGeneratePolygon(n, k, d->starts, d->xy, z, m, shape);
  if (first == TQ_OK || !TqsWkbIsRepairable(first)) return first;
  if (d->z_open) return TQS_ERR_RING_NOT_CLOSED;
  const int repaired = TqsExchGenerateCleanPolygon(n, k, d->starts, d->xy, z, m, shape);
  if (repaired == TQ_ERR_INTERRUPTED) return repaired;
  if (repaired != TQ_OK) return first;
  if (shape->entity == TQ_ENTITY_NIL && n > 3) return first;
  return TQ_OK;
}

// Keyword, counting scan and structure checks; sets the SQL type, estimate and part count.
int S_Survey(const char *text, int *sql_type_out, S_Data *d, const char **body) {
  const char *c = text;
  S_Token keyword;
  int status = S_Take(&c, &keyword);
  if (status != TQ_OK) return status;
  bool z, m;
  if ((status = S_CheckZM(&c, &z, &m)) != TQ_OK) return status;
  static constexpr struct {
    const char *word;
    int length;
    int kind;
  } kKeywords[] = {{"point", 5, TQ_SQL_POINT},
                   {"multipoint", 10, TQ_SQL_MULTIPOINT},
                   {"linestring", 8, TQ_SQL_LINESTRING},
                   {"polygon", 7, TQ_SQL_POLYGON},
                   {"multilinestring", 15, TQ_SQL_MULTILINESTRING},
                   {"multipolygon", 12, TQ_SQL_MULTIPOLYGON}};
  int kind = 0;
  for (const auto &k : kKeywords) {
    if (keyword.length > 0 && TqsStrnicmp(keyword.at, k.word, k.length) == 0) {
      kind = k.kind;
      break;
    }
  }
  if (kind == 0) return TQ_ERR_WKT_KEYWORD;
  int type = kind + (z ? TQ_SQL_Z : 0) + (m ? TQ_SQL_M : 0);
  *body = c;

  int64_t commas = 0, opens = 0, closes = 0, depth = 0, parts = 0;
  for (const char *p = c; *p != '\0'; ++p) {
    if (*p == ',') {
      ++commas;
    } else if (*p == '(') {
      ++opens;
      ++depth;
    } else if (*p == ')') {
      ++closes;
      if (--depth == 1) ++parts;
    }
  }
  if (opens != closes) return TQ_ERR_WKT_PARENTHESES;
  int64_t estimate = commas + 1;
  if (kind == TQ_SQL_POINT && estimate != 1) return TQ_ERR_WKT_TOO_MANY_PARTS;
  if (opens == 0) {
    // The word EMPTY and nothing after it; a text that ends after the keyword is empty too.
    const char *p = c;
    S_Token rest;
    if ((status = S_Take(&p, &rest)) != TQ_OK) return status;
    if (rest.length != 0 && !S_WordIs(rest, "EMPTY")) return TQ_ERR_WKT_SYNTAX;
    if ((status = S_CheckEndOfLine(p)) != TQ_OK) return status;
    estimate = 0;
    parts = 1;
  } else {
    switch (kind) {
      case TQ_SQL_POINT:
      case TQ_SQL_LINESTRING:
        if (opens > 1) return TQ_ERR_WKT_TOO_MANY_PARTS;
        parts = 1;
        break;
      case TQ_SQL_MULTIPOINT:
        if (opens > 1 && parts != estimate) return TQ_ERR_WKT_SYNTAX;
        parts = estimate;
        break;
      case TQ_SQL_POLYGON:
        if (opens < 2) return TQ_ERR_WKT_SYNTAX;
        parts = 1;
        break;
      case TQ_SQL_MULTILINESTRING:
        if (opens < 2) return TQ_ERR_WKT_SYNTAX;
        parts = opens - 1;
        break;
      default:
        if (opens < 3) return TQ_ERR_WKT_SYNTAX;
        break;
    }
    if (!z && !m) {
      // A third ordinate written without the Z keyword makes the type Z.
      const char *p = c;
      S_Token t;
      for (;;) {
        if ((status = S_Peek(p, &t)) != TQ_OK) return status;
        if (t.length == 0) return TQ_ERR_WKT_SYNTAX;
        if (t.IsNumber()) break;
        p = t.at + t.length;
      }
      S_Data probe;
      TqSimplePoint probe_xy{};
      double probe_z = 0;
      probe.estimate = 1;
      probe.xy = &probe_xy;
      probe.z = &probe_z;
      if (S_InputPoint(&p, &probe, 0, false, true, false) == TQ_OK) type += TQ_SQL_Z;
    }
  }
  if (estimate > kInt32Max || parts > kInt32Max) return TQ_ERR_NO_MEMORY;
  *sql_type_out = type;
  d->sql_type = type;
  d->estimate = estimate;
  d->parts = parts;
  return TQ_OK;
}

int S_FromText(int expected, const char *text, int *sql_type_out, TqShape *shape) {
  S_Data d;
  const char *body = nullptr;
  int status = S_Survey(text, sql_type_out, &d, &body);
  if (status != TQ_OK) return status;
  const int type = d.sql_type;
  if (expected == TQ_SQL_POINT || expected == TQ_SQL_MULTIPOINT || expected == TQ_SQL_LINESTRING ||
      expected == TQ_SQL_POLYGON || expected == TQ_SQL_MULTILINESTRING ||
      expected == TQ_SQL_MULTIPOLYGON) {
    if (type < expected || type > expected + 3) return TQ_ERR_WKT_TYPE_MISMATCH;
  }
  if (d.estimate == 0) return TqShapeMakeNil(shape);

  if (!d.Allocate(d.parts, S_HasZ(type), S_HasM(type))) return TQ_ERR_NO_MEMORY;
  d.cr = shape->coordref;

  const char *c = body;
  const int kind = S_Kind(type);
  if (kind == TQ_SQL_POINT || kind == TQ_SQL_MULTIPOINT || kind == TQ_SQL_LINESTRING) {
    status = S_InputPointList(&c, &d);
    d.part_count = 1;
  } else {
    status = S_InputParts(&c, &d);
  }
  if (status != TQ_OK) return status;
  if (d.count != d.estimate) return TQ_ERR_WKT_SYNTAX;
  if ((status = S_CheckEndOfLine(c)) != TQ_OK) return status;
  if (kind == TQ_SQL_MULTIPOINT) d.part_count = d.estimate;

  if ((status = S_Build(&d, shape)) != TQ_OK) return status;
  if (shape->entity == (TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART) && kind == TQ_SQL_POLYGON) {
    *sql_type_out += TQ_SQL_MULTIPOLYGON - TQ_SQL_POLYGON;
    shape->flags |= TQ_FLAG_MADE_MULTI;
    if (expected != 0) {
      TqsShapeMakeEmpty(shape);
      return TQ_ERR_WKT_TOO_MANY_PARTS;
    }
  }
  return TQ_OK;
}

// "POINT (x y)" and nothing else: the keyword in any case, blanks anywhere between the tokens
// and two number tokens read as the full reader reads them.
bool S_PlainPointText(const char *text, TqSimplePoint *xy) {
  const char *p = text;
  while (S_IsBlank(*p)) ++p;
  static constexpr char kPoint[] = "point";
  for (int i = 0; i < 5; ++i, ++p)
    if ((*p | 0x20) != kPoint[i]) return false;
  if (S_IsLetter(*p)) return false;
  while (S_IsBlank(*p)) ++p;
  if (*p++ != '(') return false;
  double v[2];
  for (double &value : v) {
    S_Token t;
    if (S_Take(&p, &t) != TQ_OK || !t.IsNumber() || S_AToD(t, &value) != TQ_OK) return false;
  }
  while (S_IsBlank(*p)) ++p;
  if (*p++ != ')') return false;
  while (S_IsBlank(*p)) ++p;
  if (*p != '\0') return false;
  *xy = TqSimplePoint{v[0], v[1]};
  return true;
}

// ---- Writing ----

// The text being written; it never grows past size - 1 characters.
struct S_Text {
  char *buffer;
  int size;
  int length;

  bool Fits(size_t more) const {
    return static_cast<int64_t>(length) + static_cast<int64_t>(more) + 1 <= size;
  }
  void Append(const char *s, size_t n) {
    std::memcpy(buffer + length, s, n);
    length += static_cast<int>(n);
    buffer[length] = '\0';
  }
  void CloseLast() {
    if (length > 0) buffer[length - 1] = ')';
  }
};

struct S_Coords {
  const TqSimplePoint *xy;
  const double *z;
  const double *m;
};

int S_PutPointList(int32_t first, int32_t end, const S_Coords &pts, S_Text *t) {
  if (t->length > t->size - 2) return TQ_ERR_WKT_TOO_LONG;
  t->Append("(", 1);
  int status = TQ_OK;
  for (int32_t i = first; i < end; ++i) {
    char x[QO_DTOA_BUFSIZE], y[QO_DTOA_BUFSIZE], z[QO_DTOA_BUFSIZE], m[QO_DTOA_BUFSIZE];
    qo_dtoa(x, QO_DTOA_PRECISION, pts.xy[i].x);
    qo_dtoa(y, QO_DTOA_PRECISION, pts.xy[i].y);
    std::string point = std::string(" ") + x + " " + y;
    if (pts.z != nullptr) point += std::string(" ") + qo_dtoa(z, QO_DTOA_PRECISION, pts.z[i]);
    if (pts.m != nullptr) point += std::string(" ") + qo_dtoa(m, QO_DTOA_PRECISION, pts.m[i]);
    point += ",";
    if (!t->Fits(point.size())) {
      status = TQ_ERR_WKT_TOO_LONG;
      break;
    }
    t->Append(point.data(), point.size());
  }
  t->CloseLast();
  return status;
}

int S_PutPart(int32_t count, const int32_t *starts, const S_Coords &pts, S_Text *t) {
  if (t->length > t->size - 2) return TQ_ERR_WKT_TOO_LONG;
  t->Append("(", 1);
  int status = TQ_OK;
  for (int32_t i = 0; i < count && status == TQ_OK; ++i) {
    status = S_PutPointList(starts[i], starts[i + 1], pts, t);
    if (status != TQ_OK) break;
    if (t->length > t->size - 2) {
      status = TQ_ERR_WKT_TOO_LONG;
      break;
    }
    t->Append(",", 1);
  }
  t->CloseLast();
  return status;
}

int S_SqlTypeOf(const TqShape *shape, int *type) {
  int kind;
  switch (shape->entity) {
    case TQ_ENTITY_NIL:
      return TQ_ERR_WKT_NIL_UNTYPED;
    case TQ_ENTITY_POINT:
      kind = TQ_SQL_POINT;
      break;
    case TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART:
      kind = TQ_SQL_MULTIPOINT;
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      kind = TQ_SQL_LINESTRING;
      break;
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      kind = TQ_SQL_MULTILINESTRING;
      break;
    case TQ_ENTITY_AREA:
      kind = TQ_SQL_POLYGON;
      break;
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      kind = TQ_SQL_MULTIPOLYGON;
      break;
    default:
      return TQ_ERR_BAD_ENTITY;
  }
  *type = kind + (shape->z != nullptr ? TQ_SQL_Z : 0) + (shape->m != nullptr ? TQ_SQL_M : 0);
  return TQ_OK;
}

// The SQL kind must describe the same family of shape (points, lines or areas).
bool S_KindFits(int kind, int32_t entity) {
  const int low = entity & 0xff;
  if (low == TQ_ENTITY_NIL) return true;
  if (S_IsPointKind(kind)) return low == TQ_ENTITY_POINT;
  if (S_IsLineKind(kind)) return low == TQ_ENTITY_LINE || low == TQ_ENTITY_SIMPLE_LINE;
  return low == TQ_ENTITY_AREA;
}

int S_ToText(TqShape *shape, int sql_type, int buffer_size, int flags, char *buffer) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (buffer == nullptr) return TQ_ERR_NULL_POINTER;
  int32_t entity;
  int status = TqShapeGetType(shape, &entity);
  if (status != TQ_OK) return status;
  if ((status = TqsShapeGenerateParametricPts(shape)) != TQ_OK) return status;
  if (sql_type == 0 && (status = S_SqlTypeOf(shape, &sql_type)) != TQ_OK) return status;
  const int kind = S_Kind(sql_type);
  const char *word =
      sql_type >= TQ_SQL_POINT && sql_type <= TQ_SQL_MULTIPOLYGON + 3 ? S_KindWord(kind) : nullptr;
  if (buffer_size >= 1) buffer[0] = '\0';
  if (word == nullptr) return TQ_ERR_WKT_KEYWORD;
  if (!S_KindFits(kind, entity)) return TQ_ERR_INCOMPATIBLE_TYPES;
  static constexpr const char *kSuffix[4] = {" ", " M ", " Z ", " ZM "};
  const std::string keyword = std::string(word) + kSuffix[sql_type & 3];
  if (buffer_size < 1 || static_cast<size_t>(buffer_size) < keyword.size() + 1)
    return TQ_ERR_WKT_TOO_LONG;
  S_Text t{buffer, buffer_size, 0};
  t.Append(keyword.data(), keyword.size());

  TqShape *s = shape;
  TqShape *copy = nullptr;
  struct S_Release {
    TqShape **p;
    ~S_Release() {
      if (*p != nullptr) TqShapeFree(*p);
    }
  } release{&copy};
  if ((entity & 0xff) == TQ_ENTITY_AREA && TqsExchHasJoinedRings(shape)) {
    if ((status = TqShapeCreate(shape->coordref, &copy)) != TQ_OK) return status;
    if ((status = TqShapeDuplicate(shape, copy)) != TQ_OK) return status;
    if ((status = TqsExchInclusionsToRings(copy)) != TQ_OK) return status;
    s = copy;
  }
  if (s->entity == TQ_ENTITY_NIL) {
    if (!t.Fits(5)) return TQ_ERR_WKT_TOO_LONG;
    t.Append("EMPTY", 5);
    return TQ_OK;
  }
  int32_t parts = 0, rings = 0, n = 0;
  if ((status = TqShapeGetNumParts(s, &parts, &rings)) != TQ_OK) return status;
  if ((status = TqShapeGetNumPoints(s, 0, 0, &n)) != TQ_OK) return status;
  const bool area = (s->entity & 0xff) == TQ_ENTITY_AREA;
  auto part_starts = S_Alloc<int32_t>(int64_t{parts} + 1);
  auto ring_starts = S_Alloc<int32_t>(int64_t{rings} + 1);
  auto xy = S_Alloc<TqSimplePoint>(n);
  auto z = S_Alloc<double>(S_HasZ(sql_type) ? n : 0);
  auto m = S_Alloc<double>(S_HasM(sql_type) ? n : 0);
  if (!part_starts || !ring_starts || !xy || !z || !m) return TQ_ERR_NO_MEMORY;
  status = TqsShapeGetAllPoints(s, 1, (flags & TQ_WKT_TRUNCATE) ? 1 : 0, part_starts.get(),
                                area ? ring_starts.get() : nullptr, xy.get(),
                                S_HasZ(sql_type) ? z.get() : nullptr,
                                S_HasM(sql_type) ? m.get() : nullptr);
  if (status != TQ_OK) return status;
  if (S_HasM(sql_type)) {
    for (int32_t i = 0; i < n; ++i) {
      if (std::isnan(m[i])) m[i] = s->coordref->false_m;
    }
  }
  part_starts[parts] = area ? rings : n;
  ring_starts[rings] = n;
  const S_Coords pts{xy.get(), S_HasZ(sql_type) ? z.get() : nullptr,
                     S_HasM(sql_type) ? m.get() : nullptr};
  switch (kind) {
    case TQ_SQL_POINT:
      return S_PutPointList(0, 1, pts, &t);
    case TQ_SQL_LINESTRING:
      return S_PutPointList(0, n, pts, &t);
    case TQ_SQL_MULTIPOINT: {
      if (flags & TQ_WKT_FLAT_MULTIPOINT) return S_PutPointList(0, n, pts, &t);
      auto each = S_Alloc<int32_t>(int64_t{n} + 1);
      if (!each) return TQ_ERR_NO_MEMORY;
      for (int32_t i = 0; i <= n; ++i) each[i] = i;
      return S_PutPart(n, each.get(), pts, &t);
    }
    case TQ_SQL_POLYGON:
      return area ? S_PutPart(rings, ring_starts.get(), pts, &t) : TQ_ERR_INCOMPATIBLE_TYPES;
    case TQ_SQL_MULTILINESTRING:
      return S_PutPart(parts, part_starts.get(), pts, &t);
    default: {
      if (t.length > t.size - 2) return TQ_ERR_WKT_TOO_LONG;
      t.Append("(", 1);
      for (int32_t p = 0; p < parts; ++p) {
        status = S_PutPart(part_starts[p + 1] - part_starts[p], ring_starts.get() + part_starts[p],
                           pts, &t);
        if (status != TQ_OK) break;
        if (t.length > t.size - 2) {
          status = TQ_ERR_WKT_TOO_LONG;
          break;
        }
        t.Append(",", 1);
      }
      t.CloseLast();
      return status;
    }
  }
}

}  // namespace

extern "C" {

int TqShapeFromText(int expected_sql_type, const char *text, int *sql_type_out, TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (shape->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (text == nullptr || sql_type_out == nullptr) return TQ_ERR_NULL_POINTER;
  if (!TqsShapeHasCoordRef(shape)) return TQ_ERR_INACTIVE_COORDREF;
  return S_FromText(expected_sql_type, text, sql_type_out, shape);
}

// A parametric shape gets its points generated on the way out, as every reader of it does.
int TqShapeTextPlainPoint(const char *text, TqSimplePoint *xy) {
  return text != nullptr && xy != nullptr && S_PlainPointText(text, xy) ? 1 : 0;
}

int TqShapeToTextEx(const TqShape *shape, int sql_type, int buffer_size, int flags, char *buffer) {
  return S_ToText(const_cast<TqShape *>(shape), sql_type, buffer_size, flags, buffer);
}

int TqShapeToText(const TqShape *shape, int sql_type, int buffer_size, char *buffer) {
  return S_ToText(const_cast<TqShape *>(shape), sql_type, buffer_size, TQ_WKT_FLAT_MULTIPOINT,
                  buffer);
}

int TqShapeGetTextSize(const TqShape *const_shape, int *size) {
  TqShape *shape = const_cast<TqShape *>(const_shape);
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (size == nullptr) return TQ_ERR_NULL_POINTER;
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if (shape->entity == TQ_ENTITY_NIL) {
    *size = kNilTextSize;
    return TQ_OK;
  }
  if (shape->entity == TQ_ENTITY_POINT) {
    *size = kPointTextSize;
    return TQ_OK;
  }
  int32_t n = 0;
  if ((status = TqShapeGetNumPoints(shape, 0, 0, &n)) != TQ_OK) return status;
  const int extras = (shape->z != nullptr ? 1 : 0) + (shape->m != nullptr ? 1 : 0);
  const int per =
      extras == 0 ? kTextPerPoint : (extras == 1 ? kTextPerPointOneExtra : kTextPerPointZM);
  const int64_t bytes = int64_t{n} * per + kTextBase;
  if (bytes > kInt32Max) return TQ_ERR_NO_MEMORY;
  *size = static_cast<int>(bytes);
  return TQ_OK;
}

}  // extern "C"

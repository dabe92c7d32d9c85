/* The WKT text form of ST_Geometry values: the head of a text (type keyword and dimension) that
 * fixes the SQL type and is checked against a constructor's type, the constructors from WKT, and
 * the writer behind ST_AsText with its own empty forms and eight decimals. The body of a text is
 * parsed by the shape engine's reader; coordinate systems as text are not handled here. */
#include "binding/st_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_decimal.h"
#include "shape/model/tq_held.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"

namespace {

/* Error code of a text whose SQL type does not fit the function's type. */
constexpr int kWrongType = -6;

struct HeadType {
  const char *name;
  int sqltype;
};
/* The order in which a keyword is matched against the names. */
constexpr HeadType kHeadTypes[] = {{"POINT", 4},    {"MULTIPOINT", 8},       {"LINESTRING", 12},
                                   {"POLYGON", 16}, {"MULTILINESTRING", 20}, {"MULTIPOLYGON", 24}};

bool S_is_blank(unsigned char c) {
  return c <= ' ' || c >= 128;
}

bool S_token_equals(const char *token, int length, const char *word) {
  return static_cast<int>(std::strlen(word)) == length && pg_strncasecmp(token, word, length) == 0;
}

/* The empty form of an SQL type; null for a type without one. */
const char *S_empty_form(int sqltype) {
  static const char *const kForms[] = {"POINT EMPTY",
                                       "POINT M EMPTY",
                                       "POINT Z EMPTY",
                                       "POINT ZM EMPTY",
                                       "MULTIPOINT EMPTY",
                                       "MULTIPOINT M EMPTY",
                                       "MULTIPOINT Z EMPTY",
                                       "MULTIPOINT ZM EMPTY",
                                       "LINESTRING EMPTY",
                                       "LINESTRING M EMPTY",
                                       "LINESTRING Z EMPTY",
                                       "LINESTRING ZM EMPTY",
                                       "POLYGON EMPTY",
                                       "POLYGON M EMPTY",
                                       "POLYGON Z EMPTY",
                                       "POLYGON ZM EMPTY",
                                       "MULTILINESTRING EMPTY",
                                       "MULTILINESTRING M EMPTY",
                                       "MULTILINESTRING Z EMPTY",
                                       "MULTILINESTRING ZM EMPTY",
                                       "MULTIPOLYGON EMPTY",
                                       "MULTIPOLYGON M EMPTY",
                                       "MULTIPOLYGON Z EMPTY",
                                       "MULTIPOLYGON ZM EMPTY"};
  if (sqltype == 0) return "EMPTY";
  if (sqltype < 4 || sqltype > 27) return nullptr;
  return kForms[sqltype - 4];
}

const char *S_entity_keyword(int entity) {
  switch (entity) {
    case 0:
      return "";
    case 1:
      return "POINT ";
    case 2:
    case 4:
      return "LINESTRING ";
    case 8:
      return "POLYGON ";
    case 257:
      return "MULTIPOINT ";
    case 258:
    case 260:
      return "MULTILINESTRING ";
    case 264:
      return "MULTIPOLYGON ";
    default:
      return nullptr;
  }
}

/* Points a shape's text is written with in place. */
constexpr size_t kHeldPoints = 32;

/* The decoded points of a shape with the indexes where its parts and rings begin. */
struct ShapePoints {
  TqHeldArray<TqSimplePoint, kHeldPoints> xy;
  TqHeldArray<double, kHeldPoints> z, m;
  TqHeldArray<int32_t, kHeldPoints> part_starts, ring_starts;
  int32_t count = 0, parts = 0, rings = 0;
  bool has_z = false, has_m = false;
};

/* The text being written, straight into a server text value sized once from an upper bound of
 * its length: no second copy of the text is ever made. Nothing here raises. */
struct TextOut {
  text *value = nullptr;
  char *at = nullptr;  /* next byte to write */
  size_t left = 0;     /* room before the bound, terminating zero included */

  bool put(const char *s, size_t n) {
    if (n >= left) return false;
    std::memcpy(at, s, n);
    at += n;
    left -= n;
    return true;
  }
  bool put(char c) { return put(&c, 1); }
  bool put(const std::string &s) { return put(s.data(), s.size()); }
  /* " %.8f" of v; finite values in integers where they can be, else through to_chars: both
   * write the same digits without the cost of formatted printing. */
  bool put_number(double v) {
    if (left < 2) return false;
    if (std::isfinite(v)) {
      at[0] = ' ';
      if (char *end = tq_decimal::FixedEight(at + 1, at + left - 1, v); end != nullptr) {
        left -= static_cast<size_t>(end - at);
        at = end;
        return true;
      }
      const auto [end, error] =
          std::to_chars(at + 1, at + left - 1, v, std::chars_format::fixed, 8);
      if (error != std::errc{}) return false;
      left -= static_cast<size_t>(end - at);
      at = end;
      return true;
    }
    const int n = std::snprintf(at, left, " %.8f", v);
    if (n < 0 || static_cast<size_t>(n) >= left) return false;
    at += n;
    left -= static_cast<size_t>(n);
    return true;
  }
};

/* At least the length of " %.8f" of v: blank, sign, integer digits after rounding, point and
 * eight decimals ("nan" and "inf" are shorter). */
size_t S_number_bound(double v) {
  if (!std::isfinite(v)) return 5;
  const double a = std::fabs(v) + 1e-8;
  size_t digits = 1;
  for (double limit = 10.0; a >= limit && digits < 400; limit *= 10.0) ++digits;
  return 1 + (std::signbit(v) ? 1 : 0) + digits + 1 + 8;
}

/* Code of a text past the largest value the server holds. */
constexpr int kTextTooLarge = -113;

/* "(" and the points first .. end - 1 with "," between them, then ")"; TQ_ERR_INTERRUPTED when
 * the server asks the work to stop. */
int S_put_point_list(int32_t first, int32_t end, const ShapePoints &p, TextOut &out) {
  if (!out.put('(')) return QRV_SQL_ERR_FAILED;
  for (int32_t i = first; i < end; ++i) {
    if (TqsInterruptDue(i)) return TQ_ERR_INTERRUPTED;
    if (i > first && !out.put(',')) return QRV_SQL_ERR_FAILED;
    if (!out.put_number(p.xy[i].x) || !out.put_number(p.xy[i].y)) return QRV_SQL_ERR_FAILED;
    if (p.has_z && !out.put_number(p.z[i])) return QRV_SQL_ERR_FAILED;
    if (p.has_m && !out.put_number(p.m[i])) return QRV_SQL_ERR_FAILED;
  }
  return out.put(')') ? 0 : QRV_SQL_ERR_FAILED;
}

/* One part: its rings (ring indexes first .. end - 1) as point lists. */
int S_put_part(int32_t first, int32_t end, const ShapePoints &p, TextOut &out) {
  if (!out.put('(')) return QRV_SQL_ERR_FAILED;
  for (int32_t r = first; r < end; ++r) {
    if (r > first && !out.put(',')) return QRV_SQL_ERR_FAILED;
    const int32_t stop = r + 1 < p.rings ? p.ring_starts[r + 1] : p.count;
    const int status = S_put_point_list(p.ring_starts[r], stop, p, out);
    if (status != 0) return status;
  }
  return out.put(')') ? 0 : QRV_SQL_ERR_FAILED;
}

/* True when the first n starts never fall and stay within 0 .. limit. */
bool S_starts_hold(const TqHeldArray<int32_t, kHeldPoints> &starts, int32_t n, int32_t limit) {
  int32_t previous = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (starts[i] < previous || starts[i] > limit) return false;
    previous = starts[i];
  }
  return true;
}

/* Reserves the text value for the head (size bytes) plus at most bound more bytes and writes
 * the head. */
int S_open_text(const char *head, size_t size, size_t bound, TextOut &out, size_t *wanted) {
  const size_t total = VARHDRSZ + size + bound + 1;
  *wanted = total;
  if (total > MaxAllocSize) return kTextTooLarge;
  out.value = static_cast<text *>(palloc_extended(total, MCXT_ALLOC_NO_OOM));
  if (out.value == nullptr) return QRV_SQL_ERR_MEMORY;
  out.at = VARDATA(out.value);
  out.left = size + bound + 1;
  return out.put(head, size) ? 0 : QRV_SQL_ERR_FAILED;
}
int S_open_text(const std::string &head, size_t bound, TextOut &out, size_t *wanted) {
  return S_open_text(head.data(), head.size(), bound, out, wanted);
}

/* The text of a value holding one plain x/y point, as S_write_text writes it without the srid.
 * Nothing here raises. */
int S_write_plain_point(const TqSimplePoint &point, TextOut &out, size_t *wanted) {
  static constexpr char kHead[] = "POINT ";
  const size_t bound = 1 + 8 + S_number_bound(point.x) + S_number_bound(point.y);
  const int status = S_open_text(kHead, sizeof kHead - 1, bound, out, wanted);
  if (status != 0) return status;
  /* The point list of one point, as S_put_point_list writes it. */
  return out.put('(') && out.put_number(point.x) && out.put_number(point.y) && out.put(')')
             ? 0
             : QRV_SQL_ERR_FAILED;
}

/* The text of a shape's points (copied out as p) behind its head, in the form of its type. */
int S_write_points(const std::string &head, int32_t type, const ShapePoints &p, TextOut &out,
                   size_t *wanted) {
  int status = 0;
  /* The writer indexes the arrays by these starts: a decoded shape whose starts run backwards
   * or past the counts is refused rather than read out of bounds. */
  if (!S_starts_hold(p.part_starts, p.parts, p.rings) ||
      !S_starts_hold(p.ring_starts, p.rings, p.count))
    return QrvTqToPgError(TQ_ERR_INVALID_SHAPE);
  /* Room: every number at its longest, a "," per point, "(", ")" and "," per ring and part. */
  size_t bound = static_cast<size_t>(p.count) + 3 * (static_cast<size_t>(p.rings) + p.parts) + 8;
  for (int32_t i = 0; i < p.count; ++i) {
    if (TqsInterruptDue(i)) return TQ_ERR_INTERRUPTED;
    bound += S_number_bound(p.xy[i].x) + S_number_bound(p.xy[i].y);
    if (p.has_z) bound += S_number_bound(p.z[i]);
    if (p.has_m) bound += S_number_bound(p.m[i]);
  }
  if ((status = S_open_text(head, bound, out, wanted)) != 0) return status;
  switch (type) {
    case 1:
    case 2:
    case 4:
    case 257:
      return S_put_point_list(0, p.count, p, out);
    case 8:
      return S_put_part(0, p.rings, p, out);
    case 258:
    case 260:
      /* A line has one ring per part. */
      return S_put_part(0, p.parts, p, out);
    case 264:
      if (!out.put('(')) return QRV_SQL_ERR_FAILED;
      for (int32_t part = 0; part < p.parts; ++part) {
        if (part > 0 && !out.put(',')) return QRV_SQL_ERR_FAILED;
        const int32_t stop = part + 1 < p.parts ? p.part_starts[part + 1] : p.rings;
        if ((status = S_put_part(p.part_starts[part], stop, p, out)) != 0) return status;
      }
      return out.put(')') ? 0 : QRV_SQL_ERR_FAILED;
    default:
      return QrvTqToPgError(-2041);
  }
}

/* A copy of a shape, freed with the holder. */
struct ShapeCopy {
  TqShape *shape = nullptr;
  ShapeCopy() = default;
  ShapeCopy(const ShapeCopy &) = delete;
  ShapeCopy &operator=(const ShapeCopy &) = delete;
  ~ShapeCopy() {
    if (shape != nullptr) TqShapeFree(shape);
  }
};

/* The text names every ring of its own (st_shape_separate_joined_rings): the shape itself is
 * split when it is the writer's own (own), else a copy made into *copy. *out is the shape to
 * write. */
int S_separate_rings(TqShape *shape, bool own, ShapeCopy *copy, TqShape **out) {
  *out = shape;
  if (own && !(shape->flags & TQ_FLAG_READ_ONLY)) return st_shape_separate_joined_rings(shape);
  const int16_t entity = shape->entity;
  const bool joined = (entity & 0xff) == TQ_ENTITY_AREA && TqShapeHasJoinedRings(shape);
  shape->entity = entity;
  if (!joined) return TQ_OK;
  int status = TqShapeCreate(shape->coordref, &copy->shape);
  if (status == TQ_OK) status = TqShapeDuplicate(shape, copy->shape);
  if (status == TQ_OK) status = st_shape_separate_joined_rings(copy->shape);
  if (status == TQ_OK) *out = copy->shape;
  return status;
}

/* The writer's work; nothing here raises. -103 when memory runs out, -113 when the text would
 * pass the largest value (its size in *wanted). With release_points the shape's own arrays are
 * dropped once its coordinates are copied out, so that they never live beside the text. */
int S_write_text(TqShape *shape, int entity, int sqltype, int32_t srid, int with_srid,
                 bool release_points, TextOut &out, size_t *wanted) noexcept {
  try {
    std::string head;
    if (with_srid) head += std::to_string(srid) + ";";
    const char *keyword = S_entity_keyword(entity);
    if (keyword == nullptr) return -3;
    head += keyword;
    /* A parametric shape has its z and m arrays only once its points exist. */
    if (shape->entity != TQ_ENTITY_NIL && TqShapeIsParametric(shape)) {
      const int generated = TqsShapeGenerateParametricPts(shape);
      if (generated != TQ_OK) return QrvTqToPgError(generated);
    }
    const bool has_z = TqShapeIs3D(shape) != 0;
    const bool has_m = TqShapeIsMeasured(shape) != 0;
    if (has_z) head += 'Z';
    if (has_m) head += 'M';
    if (has_z || has_m) head += ' ';
    if (shape->entity == TQ_ENTITY_NIL) {
      if (entity == 0 || with_srid) {
        const char *empty = S_empty_form(sqltype);
        if (empty == nullptr) return -3;
        head += empty;
      } else {
        head += "EMPTY";
      }
      return S_open_text(head, 0, out, wanted);
    }
    int32_t type = 0;
    int status = TqShapeGetType(shape, &type);
    if (status != TQ_OK) return QrvTqToSqlError(status);
    if (type == 0) return S_open_text(head + "EMPTY", 0, out, wanted);
    TqShape *const source = shape;
    ShapeCopy copy;
    status = S_separate_rings(source, release_points, &copy, &shape);
    if (status != TQ_OK) return QrvTqToPgError(status);
    ShapePoints p;
    p.has_z = has_z;
    p.has_m = has_m;
    status = TqShapeGetNumParts(shape, &p.parts, &p.rings);
    if (status == TQ_OK) status = TqShapeGetNumPoints(shape, 0, 0, &p.count);
    if (status != TQ_OK) return QrvTqToSqlError(status);
    if (p.count < 0 || p.parts < 0 || p.rings < 0) return QrvTqToPgError(TQ_ERR_INVALID_SHAPE);
    /* Points give a start each; lines and areas one per part and per ring. */
    const bool points = (shape->entity & TQ_ENTITY_POINT) != 0;
    const int32_t starts = points ? std::max(p.count, 1) : std::max({p.parts, p.rings, 1});
    if (!p.xy.Reset(p.count) || (has_z && !p.z.Reset(p.count)) ||
        (has_m && !p.m.Reset(p.count)) || !p.part_starts.Reset(starts) ||
        !p.ring_starts.Reset(starts))
      return QRV_SQL_ERR_MEMORY;
    status = TqShapeGetAllPoints(shape, 0, p.part_starts.data(), p.ring_starts.data(), p.xy.data(),
                                 has_z ? p.z.data() : nullptr, has_m ? p.m.data() : nullptr);
    if (status == TQ_ERR_INTERRUPTED) return status;
    if (status != TQ_OK) return QrvTqToPgError(status);
    if (release_points) TqsShapeFree(source);
    return S_write_points(head, type, p, out, wanted);
  } catch (const std::bad_alloc &) {
    return QRV_SQL_ERR_MEMORY;
  } catch (...) {
    return QRV_SQL_ERR_FAILED;
  }
}

/* The writer's outcome: on success the text value, terminated by a zero after its last byte so
 * that its data is also a C string. A text past the largest value raises here. */
int S_finish_text(int status, TextOut &out, size_t wanted, struct varlena **value) {
  if (status == 0) {
    *out.at = '\0';
    SET_VARSIZE(out.value, out.at - reinterpret_cast<char *>(out.value));
    *value = out.value;
    return 0;
  }
  if (out.value != nullptr) pfree(out.value);
  if (status == kTextTooLarge) QrvRaiseTooLarge("text", wanted);
  return status;
}

/* A value built by the WKT reader, with the srid warning named by the function. */
Datum S_wkt_constructor(FunctionCallInfo fcinfo, const char *type_name, const char *family,
                        const char *warning_name) {
  text *input = PG_GETARG_TEXT_PP(0);
  const int32_t srid = PG_NARGS() == 2 ? PG_GETARG_INT32(1) : 0;
  char *wkt = text_to_cstring(input);
  st_geometry_datum *value = nullptr;
  const int status = type_name != nullptr ? st_geo_type(wkt, srid, &value, type_name, family)
                                          : st_geo(wkt, srid, &value);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]: %s", status,
                  QrvCodeText(status));
  pfree(wkt);
  PG_FREE_IF_COPY(input, 0);
  if (value->srid == 0) {
    if (warning_name != nullptr)
      QrvRaiseWarning(QRV_STATE_TYPE, "ZELK: %s with srid = %d:", warning_name, 0);
    else
      S_print_warning(value->entity, 0);
  }
  PG_RETURN_POINTER(value);
}

/* SQL types of a point and of a point with z and m, as the head of their text gives them. */
constexpr int kPoint = 4;
constexpr int kPointZM = 7;

/* The value of the shape that read(shape) builds on the srid's grid (an engine status), with
 * the SQL type given; raises as the WKT constructors do. */
template <typename Read>
int S_value_of_shape(int32_t srid, int sqltype, Read read, st_geometry_datum **value) {
  KRS_comp_feature f;
  st_feature_on_srid(srid, &f);
  const int status = QrvNoThrow([&] { return read(&f.shape); }, TQ_ERR_NO_MEMORY);
  if (status != TQ_OK) {
    QrvCompFeatureFree(&f);
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error generating shape [%d]: %s", status,
                  QrvCodeText(status));
  }
  const int params = st_geometry_from_feature(srid, sqltype, &f, value);
  QrvCompFeatureFree(&f);
  if (params == QRV_SQL_ERR_MEMORY) S_memory_error();
  if (params != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", params,
                  QRV_ERR_SHAPE_PARAMS);
  return 0;
}

}  // namespace

extern "C" {

/* ---- Head of a text ---- */

int S_NextToken(const char **cursor, int *length) {
  const char *p = *cursor;
  *length = 0;
  if (p == nullptr) return 0;
  while (*p != '\0' && S_is_blank(static_cast<unsigned char>(*p))) ++p;
  *cursor = p;
  if (*p == '\0') return 0;
  if (*p == '(' || *p == ')' || *p == ',') {
    *length = 1;
    return 0;
  }
  auto is_number_char = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  if (*p == '+' || *p == '-' || is_number_char(*p)) {
    const char *q = p + 1;
    while (is_number_char(*q)) ++q;
    if (*q == '+' || *q == '-') {
      *cursor = nullptr;
      return -1;
    }
    *length = static_cast<int>(q - p);
    return 0;
  }
  const char *q = p;
  while (*q != '\0' && !S_is_blank(static_cast<unsigned char>(*q)) && *q != '(' && *q != ')' &&
         *q != ',')
    ++q;
  *length = static_cast<int>(q - p);
  return 0;
}

int parse_geo_str(const char *text, const char **keyword, const char **dimension, int *sqltype,
                  int *empty) {
  *keyword = "";
  *dimension = "";
  *sqltype = 0;
  *empty = 0;
  const char *cursor = text;
  while (cursor != nullptr && *cursor != '\0' && S_is_blank(static_cast<unsigned char>(*cursor)))
    ++cursor;
  if (cursor == nullptr || *cursor == '\0') {
    *empty = 1;
    return 0;
  }
  int length = 0;
  if (S_NextToken(&cursor, &length) != 0 || length == 0) return -3;
  const char *word = cursor;
  const int word_length = length;
  const char *next = cursor + length;
  int next_length = 0;
  if (S_NextToken(&next, &next_length) != 0 || next_length == 0) return -1;
  int dims = 0;
  if (S_token_equals(next, next_length, "M")) {
    dims = 1;
    *dimension = "M";
  } else if (S_token_equals(next, next_length, "Z")) {
    dims = 2;
    *dimension = "Z";
  } else if (S_token_equals(next, next_length, "ZM") || S_token_equals(next, next_length, "MZ")) {
    dims = 3;
    *dimension = "ZM";
  }
  for (const HeadType &t : kHeadTypes) {
    if (word_length <= static_cast<int>(std::strlen(t.name)) &&
        pg_strncasecmp(word, t.name, word_length) == 0) {
      *keyword = t.name;
      *sqltype = t.sqltype + dims;
      return 0;
    }
  }
  *dimension = "";
  return -3;
}

void check_valid_type(const char *type_name, const char *family, int sqltype, const char *keyword) {
  struct Rule {
    const char *family;
    const char *name;
    int lo1, hi1, lo2, hi2;
  };
  static const Rule kRules[] = {
      {"ST_GEOMETRY", "ST_POINT", 4, 7, -1, -1},
      {"ST_GEOMETRY", "ST_LINESTRING", 12, 15, -1, -1},
      {"ST_GEOMETRY", "ST_POLYGON", 16, 19, -1, -1},
      {"ST_GEOMCOLLECTION", "ST_GEOMCOLLECTION", 8, 11, 20, 27},
      {"ST_GEOMCOLLECTION", "ST_MULTIPOINT", 8, 11, -1, -1},
      {"ST_GEOMCOLLECTION", "ST_MULTILINESTRING", 20, 23, -1, -1},
      {"ST_GEOMCOLLECTION", "ST_MULTIPOLYGON", 24, 27, -1, -1},
  };
  for (const Rule &r : kRules) {
    if (pg_strcasecmp(family, r.family) != 0 || pg_strcasecmp(type_name, r.name) != 0) continue;
    if ((sqltype >= r.lo1 && sqltype <= r.hi1) || (sqltype >= r.lo2 && sqltype <= r.hi2)) return;
    QrvRaiseError(QRV_STATE_TYPE, "ZELK: invalid input syntax for %s [%d]: \"%s\"", r.name,
                  kWrongType, keyword);
  }
  QrvRaiseError(QRV_STATE_TYPE, "ZELK: invalid type \"%s\"", type_name);
}

/* ---- Reading ---- */

int st_geo(const char *text, int32_t srid, st_geometry_datum **value) {
  const char *keyword;
  const char *dimension;
  int sqltype = 0, empty = 0;
  const int head = parse_geo_str(text, &keyword, &dimension, &sqltype, &empty);
  if (head != 0 || empty)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid input or geometry type[%d]: \"%s\"", head,
                  QrvEcho(text));
  /* A plain x/y point is written straight from its grid point; one off the grid takes the
   * general road, which reports it. */
  TqSimplePoint xy;
  if (sqltype == kPoint && TqShapeTextPlainPoint(text, &xy)) {
    const int direct = st_point_value_on_grid(srid, kPoint, &xy, value);
    if (direct == QRV_SQL_ERR_MEMORY) S_memory_error();
    if (direct == 1) return 0;
  }
  int read_type = 0;
  /* The value carries the SQL type of the head. */
  const auto read = [&](TqShape *shape) {
    return TqShapeFromText(sqltype, text, &read_type, shape);
  };
  return S_value_of_shape(srid, sqltype, read, value);
}

int st_point_of_values(const double *values, int dims, int32_t srid, st_geometry_datum **value) {
  const TqSimplePoint xy{values[0], values[1]};
  const bool zm = dims == 4;
  return S_value_of_shape(
      srid, zm ? kPointZM : kPoint,
      [&](TqShape *shape) {
        return TqShapeGeneratePoint(1, &xy, zm ? &values[2] : nullptr, zm ? &values[3] : nullptr,
                                    shape);
      },
      value);
}

int st_geo_type(const char *text, int32_t srid, st_geometry_datum **value, const char *type_name,
                const char *family) {
  const char *keyword;
  const char *dimension;
  int sqltype = 0, empty = 0;
  const int head = parse_geo_str(text, &keyword, &dimension, &sqltype, &empty);
  if (head != 0 || empty)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid input: \"%s\"", QrvEcho(text));
  check_valid_type(type_name, family, sqltype, keyword);
  const int status = st_geo(text, srid, value);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]: %s", status,
                  QrvCodeText(status));
  return 0;
}

int st_point(const char *text, int32_t srid, st_geometry_datum **value) {
  const char *keyword;
  const char *dimension;
  int sqltype = 0, empty = 0;
  const int head = parse_geo_str(text, &keyword, &dimension, &sqltype, &empty);
  if (head != 0 || empty) QrvRaiseError(QRV_STATE_INPUT, "invalid input: \"%s\"", QrvEcho(text));
  if (sqltype < 4 || sqltype > 11)
    QrvRaiseError(QRV_STATE_TYPE, "invalid input syntax for st_point [%d]: \"%s\"", kWrongType,
                  keyword);
  const int status = st_geo(text, srid, value);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "error generating shape [%d]: %s", status, QrvCodeText(status));
  return 0;
}

/* ---- Writing ---- */

int VxSqlAsText(TqShape *shape, int entity, int sqltype, int32_t srid, char **text, int with_srid) {
  TextOut out;
  size_t wanted = 0;
  struct varlena *value = nullptr;
  const int status = S_finish_text(
      S_write_text(shape, entity, sqltype, srid, with_srid, false, out, &wanted), out, wanted,
      &value);
  if (status == 0) *text = VARDATA(value);
  return status;
}

}  // extern "C"

namespace {

/* The points of stored lines and areas, kept between values: writing one allocates its arrays
 * only when it is larger than any before. Past this many points they go back after the value. */
KrsStoredShape g_stored_text;
constexpr int64_t kStoredKeep = 1 << 16;

/* The coordinates of the one-pass road as WKB, kept between values as the reader's arrays are:
 * allocated only for a value larger than any before, and given back past kStoredKeep points. */
class PlainCoordinates {
 public:
  PlainCoordinates() = default;
  PlainCoordinates(const PlainCoordinates &) = delete;
  PlainCoordinates &operator=(const PlainCoordinates &) = delete;
  ~PlainCoordinates() { std::free(bytes_); }
  /* Room for size bytes; null when the heap cannot give it. */
  uint8_t *Room(int64_t size) {
    if (size > capacity_) {
      std::free(bytes_);
      capacity_ = 0;
      bytes_ = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
      if (bytes_ == nullptr) return nullptr;
      capacity_ = size;
    }
    return bytes_;
  }
  void Trim(int64_t size) {
    if (capacity_ <= size) return;
    std::free(bytes_);
    bytes_ = nullptr;
    capacity_ = 0;
  }

 private:
  uint8_t *bytes_ = nullptr;
  int64_t capacity_ = 0;
};
PlainCoordinates g_plain_coordinates;

/* Below this magnitude every coordinate is written by FixedEight. */
constexpr double kFixedEightLimit = 9007199254740992.0;  // 2^53

/* The one-pass road for the plain values of KrsStoredShape::PlainWkbSize (a line or area of one
 * part and one ring, x and y only): the stored bytes are decoded and converted once, as WKB
 * (whose rings run backwards), and written from there in the text's order, the same characters
 * as S_write_points writes from the reader's coordinates. True with the writer's status; false
 * (nothing written) for every value the road turns down: not plain, unreadable here, a
 * coordinate past FixedEight's range, a text near the largest value. Nothing here raises. */
bool S_write_stored_plain(const st_geometry_datum *value, const uint8_t *block, int32_t room,
                          const TqCoordRef *ref, const char *keyword, int with_srid,
                          TextOut &out, size_t *wanted, int *status) noexcept {
  KrsStoredShape &s = g_stored_text;
  const int64_t size = s.PlainWkbSize(block, room, value->numpts, value->entity);
  if (size < 0) return false;
  const int64_t n = value->numpts;
  uint8_t *const wkb = g_plain_coordinates.Room(size);
  if (wkb == nullptr || s.WritePlainWkb(ref, wkb, size) != KRS_OK) {
    g_plain_coordinates.Trim(16 * kStoredKeep);
    return false;
  }
  const bool multi = (value->entity & TQ_ENTITY_MULTIPART) != 0;
  const bool area = (value->entity & 0xff) == TQ_ENTITY_AREA;
  /* The points behind the WKB's heads: order mark and type, a multi-part kind's count, mark and
   * type, an area's ring count, the point count. */
  const uint8_t *const points = wkb + 9 + (multi ? 9 : 0) + (area ? 4 : 0);
  /* Room: every number as long as the largest magnitude's with a sign. */
  double largest = 0;
  bool outside = false;
  for (int64_t i = 0; i < 2 * n; ++i) {
    double v;
    std::memcpy(&v, points + 8 * i, sizeof v);
    const double a = std::fabs(v);
    outside |= !(a < kFixedEightLimit);
    largest = a > largest ? a : largest;
  }
  if (outside) return false;
  const size_t number = S_number_bound(-largest);
  const int nesting = 1 + (multi ? 1 : 0) + (area ? 1 : 0);
  const size_t bound = static_cast<size_t>(n) * (1 + 2 * number) + 2 * nesting + 8;
  if (bound > MaxAllocSize / 2) return false;
  char head[40];
  int head_size = with_srid ? std::snprintf(head, sizeof head, "%d;", value->srid) : 0;
  if (head_size < 0) return false;
  const size_t keyword_size = std::strlen(keyword);
  if (static_cast<size_t>(head_size) + keyword_size >= sizeof head) return false;
  std::memcpy(head + head_size, keyword, keyword_size);
  head_size += static_cast<int>(keyword_size);
  if ((*status = S_open_text(head, static_cast<size_t>(head_size), bound, out, wanted)) != 0)
    return true;
  char *w = out.at;
  char *const end = out.at + out.left - 1;
  for (int k = 0; k < nesting; ++k) *w++ = '(';
  for (int64_t k = 0; k < n; ++k) {
    if (TqsInterruptDue(k)) {
      g_plain_coordinates.Trim(16 * kStoredKeep);
      *status = TQ_ERR_INTERRUPTED;
      return true;
    }
    const uint8_t *point = points + 16 * (area ? n - 1 - k : k);
    double x, y;
    std::memcpy(&x, point, sizeof x);
    std::memcpy(&y, point + 8, sizeof y);
    if (k > 0) *w++ = ',';
    *w++ = ' ';
    w = tq_decimal::FixedEight(w, end, x);
    if (w == nullptr) break;
    *w++ = ' ';
    w = tq_decimal::FixedEight(w, end, y);
    if (w == nullptr) break;
  }
  if (w == nullptr || end - w < nesting) {
    *status = QRV_SQL_ERR_FAILED;
    return true;
  }
  for (int k = 0; k < nesting; ++k) *w++ = ')';
  out.left -= static_cast<size_t>(w - out.at);
  out.at = w;
  g_plain_coordinates.Trim(16 * kStoredKeep);
  *status = 0;
  return true;
}

/* The text of a line or area value written from its stored bytes on the grid ref, as
 * S_write_text writes the decoded shape: true with the writer's status, or false (nothing
 * written) for every value that one must write. Nothing here raises. */
bool S_write_stored(const st_geometry_datum *value, const TqCoordRef *ref, int with_srid,
                    TextOut &out, size_t *wanted, int *status) noexcept {
  try {
    const int32_t room = st_geometry_block_room(value);
    const char *keyword = S_entity_keyword(value->entity);
    KrsStoredShape &s = g_stored_text;
    if (ref != nullptr && value->numpts > 0 && room > 0 && keyword != nullptr &&
        S_write_stored_plain(value, st_geometry_block(value) + 4, room, ref, keyword, with_srid,
                             out, wanted, status))
      return true;
    if (ref == nullptr || value->numpts <= 0 || room <= 0 || keyword == nullptr ||
        s.Read(st_geometry_block(value) + 4, room, value->numpts, value->entity) != KRS_OK) {
      s.Trim(kStoredKeep);
      return false;
    }
    ShapePoints p;
    p.has_z = s.HasZ();
    p.has_m = s.HasM();
    p.count = s.Points();
    p.parts = s.Parts();
    p.rings = s.Runs();
    const int32_t starts = std::max({p.parts, p.rings, 1});
    if (!p.xy.Reset(p.count) || (p.has_z && !p.z.Reset(p.count)) ||
        (p.has_m && !p.m.Reset(p.count)) || !p.part_starts.Reset(starts) ||
        !p.ring_starts.Reset(starts)) {
      s.Trim(kStoredKeep);
      *status = QRV_SQL_ERR_MEMORY;
      return true;
    }
    const int converted =
        s.Coordinates(ref, p.xy.data(), p.has_z ? p.z.data() : nullptr,
                      p.has_m ? p.m.data() : nullptr, p.part_starts.data(), p.ring_starts.data());
    s.Trim(kStoredKeep);
    if (converted != KRS_OK) return false;
    std::string head;
    if (with_srid) head += std::to_string(value->srid) + ";";
    head += keyword;
    if (p.has_z) head += 'Z';
    if (p.has_m) head += 'M';
    if (p.has_z || p.has_m) head += ' ';
    *status = S_write_points(head, value->entity, p, out, wanted);
    return true;
  } catch (const std::bad_alloc &) {
    *status = QRV_SQL_ERR_MEMORY;
    return true;
  } catch (...) {
    *status = QRV_SQL_ERR_FAILED;
    return true;
  }
}

/* The WKT of a plain x/y point as a text value. */
int S_point_as_text(const TqSimplePoint &point, struct varlena **text_value) {
  /* Coordinates below 999 in magnitude (degrees, small planes) take at most 13 characters each
   * ("-998.99999999"): "POINT ( x y)" is written into a room of fixed size, the characters
   * S_write_plain_point writes. */
  constexpr double kSmall = 999.0;
  constexpr size_t kRoom = 7 + 2 * (1 + 13) + 1 + 1;
  if (std::fabs(point.x) < kSmall && std::fabs(point.y) < kSmall) {
    text *value = static_cast<text *>(palloc_extended(VARHDRSZ + kRoom, MCXT_ALLOC_NO_OOM));
    if (value == nullptr) return QRV_SQL_ERR_MEMORY;
    char *w = VARDATA(value);
    char *const end = w + kRoom;
    std::memcpy(w, "POINT ( ", 8);
    w = tq_decimal::FixedEight(w + 8, end, point.x);
    if (w != nullptr) {
      *w++ = ' ';
      w = tq_decimal::FixedEight(w, end, point.y);
    }
    if (w == nullptr || end - w < 2) {
      pfree(value);
      return QRV_SQL_ERR_FAILED;
    }
    *w++ = ')';
    *w = '\0';
    SET_VARSIZE(value, w - reinterpret_cast<char *>(value));
    *text_value = value;
    return 0;
  }
  TextOut out;
  size_t wanted = 0;
  return S_finish_text(S_write_plain_point(point, out, &wanted), out, wanted, text_value);
}

/* The WKT of a stored value as a text value; its data is also a C string. The decoded points go
 * as soon as they are copied out, and the feature before anything can raise. */
int S_as_text(const st_geometry_datum *value, int with_srid, struct varlena **text_value,
              CoordRefKept *kept = nullptr) {
  TqSimplePoint point;
  if (!with_srid && (kept != nullptr ? st_geometry_plain_point_kept(value, kept, &point)
                                     : st_geometry_plain_point(value, &point)))
    return S_point_as_text(point, text_value);
  TextOut out;
  size_t wanted = 0;
  /* The empty value needs no grid: nothing is decoded. */
  TqCoordRef *ref = nullptr;
  if (value->entity != 0) {
    if (kept != nullptr)
      ref = st_coordref_kept(kept, value->srid);
    else
      Get_Coordref(value->srid, &ref);
  }
  int written = 0;
  if (S_write_stored(value, ref, with_srid, out, &wanted, &written))
    return S_finish_text(written, out, wanted, text_value);
  KRS_comp_feature f;
  QrvActivateFeature(&f);
  f.shape.entity = value->entity;
  f.shape.num_points = value->numpts;
  f.shape.coordref = ref;
  int status = QrvMakeShapeFromArgs(value->numpts, st_geometry_block(value),
                                    st_geometry_size(value) - ST_GEOMETRY_BLOCK_OFFSET, 1, 1, &f);
  if (status == 0)
    status = S_write_text(&f.shape, value->entity, value->sqltype, value->srid, with_srid, true,
                          out, &wanted);
  QrvCompFeatureFree(&f);
  return S_finish_text(status, out, wanted, text_value);
}

}  // namespace

extern "C" {

int AsText(const st_geometry_datum *value, char **text, int with_srid) {
  struct varlena *out = nullptr;
  const int status = S_as_text(value, with_srid, &out);
  if (status == 0) *text = VARDATA(out);
  return status;
}

int S_st_geo_out(const st_geometry_datum *value, char **text, int with_srid) {
  const int status = AsText(value, text, with_srid);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error generating text from shape [%d]: %s", status,
                  QrvCodeText(status));
  return 0;
}

}  // extern "C"

/* ---- SQL functions ---- */

STGEOM_SQL_FUNCTION(ST_Point_WKT) {
  return S_wkt_constructor(fcinfo, "ST_POINT", "ST_GEOMETRY", "st_point");
}
STGEOM_SQL_FUNCTION(ST_LineString_WKT) {
  return S_wkt_constructor(fcinfo, "ST_LINESTRING", "ST_GEOMETRY", "st_linestring");
}
STGEOM_SQL_FUNCTION(ST_Polygon_WKT) {
  return S_wkt_constructor(fcinfo, "ST_POLYGON", "ST_GEOMETRY", "st_polygon");
}
STGEOM_SQL_FUNCTION(ST_MultiPoint_WKT) {
  return S_wkt_constructor(fcinfo, "ST_MULTIPOINT", "ST_GEOMCOLLECTION", "ST_MULTIPOINT");
}
STGEOM_SQL_FUNCTION(ST_MultiLineString_WKT) {
  return S_wkt_constructor(fcinfo, "ST_MULTILINESTRING", "ST_GEOMCOLLECTION", "ST_MULTILINESTRING");
}
STGEOM_SQL_FUNCTION(ST_MultiPolygon_WKT) {
  return S_wkt_constructor(fcinfo, "ST_MULTIPOLYGON", "ST_GEOMCOLLECTION", "ST_MULTIPOLYGON");
}
STGEOM_SQL_FUNCTION(ST_GeomCollection_In) {
  return S_wkt_constructor(fcinfo, "ST_GEOMCOLLECTION", "ST_GEOMCOLLECTION", nullptr);
}
STGEOM_SQL_FUNCTION(ST_Geometry_WKT) {
  return S_wkt_constructor(fcinfo, nullptr, nullptr, nullptr);
}

/* ST_AsText(value): the WKT of a value. */
STGEOM_SQL_FUNCTION(ST_AsText) {
  /* The call site keeps the reference of the srid read last. */
  CoordRefKept *kept = fcinfo->flinfo != nullptr ? st_call_site_ref(fcinfo->flinfo) : nullptr;
  struct varlena *wkt = nullptr;
  int status;
  TqSimplePoint point;
  /* A plain point a row holds is read in place. */
  if (kept != nullptr && st_geometry_plain_point_stored(PG_GETARG_DATUM(0), kept, &point)) {
    status = S_point_as_text(point, &wkt);
  } else {
    st_geometry_room room;
    st_geometry_datum *value = st_geometry_detoast_into(PG_GETARG_DATUM(0), &room);
    status = S_as_text(value, 0, &wkt, kept);
    st_geometry_release(value, PG_GETARG_DATUM(0), &room);
  }
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape [%d]: %s", status,
                  QrvCodeText(status));
  if (std::strcmp(VARDATA(wkt), " ") == 0) PG_RETURN_NULL();
  PG_RETURN_TEXT_P(wkt);
}

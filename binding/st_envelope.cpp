/* The ST_ENVELOPE type (text and binary input and output, intersection, union and
 * equality of two envelopes, ST_MBR of a geometry) and the CHECK functions of the
 * geometry subtypes. The index that uses the envelope as its key is st_gist.cpp. */
#include "binding/st_value.h"

extern "C" {
#include "libpq/pqformat.h"
}

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "binding/st_envelope.h"

namespace {

constexpr double kEnvelopeTolerance = 1e-12;

/* Result of reading an envelope text. */
struct EnvelopeParse {
  bool ok;
  ST_ENVELOPE env;
};

bool S_is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool S_is_delim(char c) {
  return c == '\0' || c == '(' || c == ')' || c == ',' || S_is_blank(c);
}

void S_skip_blanks(const char *&p) {
  while (S_is_blank(*p)) ++p;
}

/* One number token: a run up to white space, a parenthesis or a comma that strtod
 * reads whole. Exponents and the server's NaN and Infinity spellings are read, so
 * that every text the output writes reads back. */
bool S_read_number(const char *&p, double *out) {
  const char *start = p;
  while (!S_is_delim(*p)) ++p;
  if (p == start) return false;
  char *end = nullptr;
  errno = 0;
  const double v = strtod(start, &end);
  if (end != p) return false;
  if (errno == ERANGE && std::isinf(v)) return false;
  *out = v;
  S_skip_blanks(p);
  return true;
}

/* Accepts "minx miny, maxx maxy", optionally wrapped as "ENVELOPE(...)" or
 * "ST_ENVELOPE(...)" (the output form), and puts min and max in order. */
/* The envelope of two corners as written: min and max put in order on each axis. fmin/fmax drop
 * a NaN; an axis with one keeps its values as written. */
ST_ENVELOPE S_ordered(const ST_ENVELOPE &corners) {
  ST_ENVELOPE e{std::fmin(corners.minx, corners.maxx), std::fmin(corners.miny, corners.maxy),
                std::fmax(corners.minx, corners.maxx), std::fmax(corners.miny, corners.maxy)};
  if (std::isnan(corners.minx) || std::isnan(corners.maxx))
    e.minx = corners.minx, e.maxx = corners.maxx;
  if (std::isnan(corners.miny) || std::isnan(corners.maxy))
    e.miny = corners.miny, e.maxy = corners.maxy;
  return e;
}

EnvelopeParse S_parse_envelope(const char *text) noexcept {
  EnvelopeParse r{false, {0, 0, 0, 0}};
  const char *p = text;
  S_skip_blanks(p);
  bool wrapped = false;
  for (const char *word : {"ST_ENVELOPE", "ENVELOPE"}) {
    const size_t n = strlen(word);
    if (strncasecmp(p, word, n) == 0) {
      const char *q = p + n;
      S_skip_blanks(q);
      if (*q != '(') return r;
      p = q + 1;
      S_skip_blanks(p);
      wrapped = true;
      break;
    }
  }
  double v[4];
  if (!S_read_number(p, &v[0]) || !S_read_number(p, &v[1])) return r;
  if (*p != ',') return r;
  ++p;
  S_skip_blanks(p);
  if (!S_read_number(p, &v[2]) || !S_read_number(p, &v[3])) return r;
  if (wrapped) {
    if (*p != ')') return r;
    ++p;
    S_skip_blanks(p);
    if (*p != '\0') return r;
  }
  r.env = S_ordered({v[0], v[1], v[2], v[3]});
  r.ok = true;
  return r;
}

ST_ENVELOPE *S_new_envelope(const ST_ENVELOPE &e) {
  auto *out = static_cast<ST_ENVELOPE *>(palloc(sizeof(ST_ENVELOPE)));
  *out = e;
  return out;
}

ST_ENVELOPE *S_arg_envelope(FunctionCallInfo fcinfo, int n) {
  return reinterpret_cast<ST_ENVELOPE *>(PG_GETARG_POINTER(n));
}

/* Subtype check: the entities one subtype accepts and the name its message shows. */
struct SubtypeRule {
  const char *subtype;
  int entities[6];
  int count;
};

constexpr SubtypeRule kPointRule{"ST_POINT", {0, 1}, 2};
constexpr SubtypeRule kLineRule{"ST_LINESTRING", {0, 2, 4}, 3};
constexpr SubtypeRule kPolygonRule{"ST_POLYGON", {0, 8}, 2};
constexpr SubtypeRule kMultiPointRule{"ST_MULTIPOINT", {0, 1, 257}, 3};
constexpr SubtypeRule kMultiLineRule{"ST_MULTILINESTRING", {0, 2, 4, 258, 260}, 5};
constexpr SubtypeRule kMultiPolygonRule{"ST_MULTIPOLYGON", {0, 8, 264}, 3};

bool S_rule_accepts(const SubtypeRule &rule, int entity) {
  for (int i = 0; i < rule.count; ++i)
    if (rule.entities[i] == entity) return true;
  return false;
}

bool S_collection_accepts(int entity, int sqltype) {
  static constexpr int kEntities[] = {0, 1, 2, 4, 8, 255, 256, 257, 258, 260, 264};
  bool known = false;
  for (int e : kEntities) known = known || e == entity;
  return known && ((sqltype >= 8 && sqltype <= 11) || (sqltype >= 20 && sqltype <= 27));
}

/* Raises the subtype error for a refused entity. */
void S_refuse_subtype(int entity, const char *subtype) {
  const char *name = "";
  if (!map_entity_to_type(entity, &name) || name == nullptr || name[0] == '\0')
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION), errmsg("ZELK: invalid type %s.", "")));
  ereport(ERROR, (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
                  errmsg("ZELK: invalid type %s for %s.", name, subtype)));
}

Datum S_check_subtype(FunctionCallInfo fcinfo, const SubtypeRule &rule) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int entity = v->entity;
  if (v != reinterpret_cast<st_geometry_datum *>(PG_GETARG_POINTER(0))) pfree(v);
  if (!S_rule_accepts(rule, entity)) S_refuse_subtype(entity, rule.subtype);
  PG_RETURN_BOOL(true);
}

}  // namespace

/* ---- The type ---------------------------------------------------------- */

STGEOM_SQL_FUNCTION(ST_ENVELOPE_In) {
  const char *text = PG_GETARG_CSTRING(0);
  const EnvelopeParse r = S_parse_envelope(text);
  if (!r.ok)
    ereport(
        ERROR,
        (errcode(ERRCODE_INVALID_TEXT_REPRESENTATION),
         errmsg("ZELK: could not parse. It should look like: ST_ENVELOPE(minx miny, maxx maxy)")));
  PG_RETURN_POINTER(S_new_envelope(r.env));
}

STGEOM_SQL_FUNCTION(ST_ENVELOPE_Out) {
  const ST_ENVELOPE *e = S_arg_envelope(fcinfo, 0);
  PG_RETURN_CSTRING(
      psprintf("ENVELOPE(%.15g %.15g, %.15g %.15g)", e->minx, e->miny, e->maxx, e->maxy));
}

/* Binary form: the four float8 in network order. */
STGEOM_SQL_FUNCTION(ST_ENVELOPE_Recv) {
  StringInfo buf = reinterpret_cast<StringInfo>(PG_GETARG_POINTER(0));
  ST_ENVELOPE e;
  e.minx = pq_getmsgfloat8(buf);
  e.miny = pq_getmsgfloat8(buf);
  e.maxx = pq_getmsgfloat8(buf);
  e.maxy = pq_getmsgfloat8(buf);
  /* A message is read as its text would be: a sender that wrote the corners in another order
   * must not leave an envelope whose minimum lies above its maximum. */
  PG_RETURN_POINTER(S_new_envelope(S_ordered(e)));
}

STGEOM_SQL_FUNCTION(ST_ENVELOPE_Send) {
  const ST_ENVELOPE *e = S_arg_envelope(fcinfo, 0);
  StringInfoData buf;
  pq_begintypsend(&buf);
  pq_sendfloat8(&buf, e->minx);
  pq_sendfloat8(&buf, e->miny);
  pq_sendfloat8(&buf, e->maxx);
  pq_sendfloat8(&buf, e->maxy);
  PG_RETURN_BYTEA_P(pq_endtypsend(&buf));
}

/* ST_MBR(geometry): the stored envelope. */
STGEOM_SQL_FUNCTION(ST_MBR) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const ST_ENVELOPE e{v->minx, v->miny, v->maxx, v->maxy};
  if (v != reinterpret_cast<st_geometry_datum *>(PG_GETARG_POINTER(0))) pfree(v);
  PG_RETURN_POINTER(S_new_envelope(e));
}

STGEOM_SQL_FUNCTION(st_geo_envelope_intersects) {
  const ST_ENVELOPE *a = S_arg_envelope(fcinfo, 0);
  const ST_ENVELOPE *b = S_arg_envelope(fcinfo, 1);
  const ST_ENVELOPE r{std::fmax(a->minx, b->minx), std::fmax(a->miny, b->miny),
                      std::fmin(a->maxx, b->maxx), std::fmin(a->maxy, b->maxy)};
  if (r.minx > r.maxx || r.maxy < r.miny) PG_RETURN_NULL();
  PG_RETURN_POINTER(S_new_envelope(r));
}

/* Not strict: one absent argument gives a copy of the other. */
STGEOM_SQL_FUNCTION(st_geo_envelope_union) {
  const bool has_a = !PG_ARGISNULL(0), has_b = !PG_ARGISNULL(1);
  if (!has_a && !has_b) PG_RETURN_NULL();
  if (!has_b) PG_RETURN_POINTER(S_new_envelope(*S_arg_envelope(fcinfo, 0)));
  if (!has_a) PG_RETURN_POINTER(S_new_envelope(*S_arg_envelope(fcinfo, 1)));
  const ST_ENVELOPE *a = S_arg_envelope(fcinfo, 0);
  const ST_ENVELOPE *b = S_arg_envelope(fcinfo, 1);
  PG_RETURN_POINTER(S_new_envelope({std::fmin(a->minx, b->minx), std::fmin(a->miny, b->miny),
                                    std::fmax(a->maxx, b->maxx), std::fmax(a->maxy, b->maxy)}));
}

STGEOM_SQL_FUNCTION(st_geo_envelope_equal) {
  const ST_ENVELOPE *a = S_arg_envelope(fcinfo, 0);
  const ST_ENVELOPE *b = S_arg_envelope(fcinfo, 1);
  const double t = kEnvelopeTolerance;
  PG_RETURN_BOOL(std::fabs(a->minx - b->minx) <= t && std::fabs(a->miny - b->miny) <= t &&
                 std::fabs(a->maxx - b->maxx) <= t && std::fabs(a->maxy - b->maxy) <= t);
}

/* ---- Subtype checks ---------------------------------------------------- */

STGEOM_SQL_FUNCTION(point_constraint) {
  return S_check_subtype(fcinfo, kPointRule);
}
STGEOM_SQL_FUNCTION(linestring_constraint) {
  return S_check_subtype(fcinfo, kLineRule);
}
STGEOM_SQL_FUNCTION(polygon_constraint) {
  return S_check_subtype(fcinfo, kPolygonRule);
}
STGEOM_SQL_FUNCTION(mpoint_constraint) {
  return S_check_subtype(fcinfo, kMultiPointRule);
}
STGEOM_SQL_FUNCTION(mlinestring_constraint) {
  return S_check_subtype(fcinfo, kMultiLineRule);
}
STGEOM_SQL_FUNCTION(mpolygon_constraint) {
  return S_check_subtype(fcinfo, kMultiPolygonRule);
}

STGEOM_SQL_FUNCTION(geomcollection_constraint) {
  st_geometry_datum *v = PG_GETARG_ST_GEOMETRY(0);
  const int entity = v->entity, sqltype = v->sqltype;
  if (v != reinterpret_cast<st_geometry_datum *>(PG_GETARG_POINTER(0))) pfree(v);
  if (!S_collection_accepts(entity, sqltype)) S_refuse_subtype(entity, "ST_Geomcollection");
  PG_RETURN_BOOL(true);
}

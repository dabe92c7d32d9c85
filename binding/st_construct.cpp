/* Constructors from plain numbers: points from x and y (or x, y, z and m) through their WKT, and
 * polygons outlined by a parametric circle, ellipse or wedge, stored as their definition. */
#include "binding/st_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

/* Room for " %.8f" of any double less its blank: sign, 309 integer digits, point, 8 decimals. */
constexpr int kFixed8Room = 1 + 309 + 1 + 8 + 1;

/* The srid at a position that exists in the call and is not null, else 0. */
int32_t S_optional_srid(FunctionCallInfo fcinfo, int position) {
  if (PG_NARGS() <= position || PG_ARGISNULL(position)) return 0;
  return PG_GETARG_INT32(position);
}

bool S_any_null(FunctionCallInfo fcinfo, int count) {
  for (int i = 0; i < count; ++i)
    if (PG_ARGISNULL(i)) return true;
  return false;
}

/* " %.8f" of v at w, which has room for the longest; the end of what was written. Finite
 * values go through to_chars, which writes the same digits without formatted printing. */
char *S_put_fixed8(char *w, double v) {
  *w++ = ' ';
  if (std::isfinite(v)) return std::to_chars(w, w + kFixed8Room, v, std::chars_format::fixed, 8).ptr;
  return w + std::snprintf(w, kFixed8Room, "%.8f", v);
}

/* A point from the first 2 or 4 arguments, written as WKT with eight decimals. */
Datum S_point(FunctionCallInfo fcinfo, int dims) {
  if (S_any_null(fcinfo, dims)) PG_RETURN_NULL();
  char wkt[16 + 4 * (kFixed8Room + 1)];
  char *w = wkt;
  const char *head = dims == 2 ? "POINT(" : "POINT ZM (";
  w = std::copy(head, head + std::strlen(head), w);
  for (int i = 0; i < dims; ++i) w = S_put_fixed8(w, PG_GETARG_FLOAT8(i));
  *w++ = ')';
  *w = '\0';
  st_geometry_datum *value = nullptr;
  const int status = st_point(wkt, S_optional_srid(fcinfo, dims), &value);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error generating shape [%d]:", status);
  PG_RETURN_POINTER(value);
}

/* A parametric polygon of a kind with `params` parameters after the centre; the longer form
 * (with z and m after x and y) is told by an argument count above `short_limit`. */
Datum S_parametric(FunctionCallInfo fcinfo, int kind, int params, int short_limit) {
  const bool with_zm = PG_NARGS() > short_limit;
  const int first = with_zm ? 4 : 2;
  if (PG_ARGISNULL(0) || PG_ARGISNULL(1)) PG_RETURN_NULL();
  for (int i = first; i < first + params; ++i)
    if (PG_ARGISNULL(i)) PG_RETURN_NULL();
  QrvParametricArgs a;
  std::memset(&a, 0, sizeof a);
  a.kind = kind;
  a.center_x = PG_GETARG_FLOAT8(0);
  a.center_y = PG_GETARG_FLOAT8(1);
  if (with_zm && !PG_ARGISNULL(2)) {
    a.center_z = PG_GETARG_FLOAT8(2);
    a.has_z = 1;
  }
  if (with_zm && !PG_ARGISNULL(3)) {
    a.center_m = PG_GETARG_FLOAT8(3);
    a.has_m = 1;
  }
  double p[4] = {0, 0, 0, 0};
  for (int i = 0; i < params; ++i) p[i] = PG_GETARG_FLOAT8(first + i);
  switch (kind) {
    case 1:
      a.radius = p[0];
      break;
    case 2:
      a.semi_major = p[0];
      a.semi_minor = p[1];
      a.angle = p[2];
      break;
    default:
      a.start_angle = p[0];
      a.end_angle = p[1];
      a.outer_radius = p[2];
      a.inner_radius = p[3];
      break;
  }
  const int count_at = first + params;
  a.num_points = PG_NARGS() > count_at && !PG_ARGISNULL(count_at) ? PG_GETARG_INT32(count_at) : 80;
  const int32_t srid = S_optional_srid(fcinfo, count_at + 1);
  st_geometry_datum *value = nullptr;
  const int status = st_geo_binary(ST_BINARY_KIND_PARAMETRIC, reinterpret_cast<const uint8_t *>(&a),
                                   static_cast<int32_t>(sizeof a), srid, &value);
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "error generating shape [%d]:", status);
  if (srid == 0) S_print_warning(value->entity, 0);
  PG_RETURN_POINTER(value);
}

}  // namespace

STGEOM_SQL_FUNCTION(st_point_coord1) { return S_point(fcinfo, 2); }
STGEOM_SQL_FUNCTION(st_point_coord2) { return S_point(fcinfo, 4); }
STGEOM_SQL_FUNCTION(st_geometry_circle) { return S_parametric(fcinfo, 1, 1, 5); }
STGEOM_SQL_FUNCTION(st_geometry_ellipse) { return S_parametric(fcinfo, 2, 3, 7); }
STGEOM_SQL_FUNCTION(st_geometry_wedge) { return S_parametric(fcinfo, 3, 4, 8); }

/* Constructors from plain numbers: points from x and y (or x, y, z and m) through their WKT, and
 * polygons outlined by a parametric circle, ellipse or wedge, stored as their definition. */
#include "binding/st_value.h"

extern "C" {
#include "storage/proc.h"
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>

#include "binding/st_coordref.h"
#include "shape/model/tq_decimal.h"

namespace {

/* The SQL type of a point without z or m. */
constexpr int kSqlPoint = 4;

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

/* The nearest double to v rounded to eight decimals (exact halves to even, as the text does),
 * computed exactly in integers: false when |v| * 10^8 reaches 2^53, where the rounded count of
 * 10^-8 steps could not be held exactly. */
bool S_rounded8_exact(double v, double *out) {
  constexpr double kLimit = 9007199254740992.0 / 1e8; /* 2^53 / 10^8 */
  const double a = std::fabs(v);
  uint64_t whole = 0, fraction = 0;
  if (!(a < kLimit) || !tq_decimal::EightDecimals(a, &whole, &fraction)) return false;
  const uint64_t n = whole * 100000000u + fraction;
  /* n and 10^8 are exact doubles: the quotient is the nearest double to n / 10^8. */
  const double r = static_cast<double>(n) / 1e8;
  *out = std::signbit(v) ? -r : r;
  return true;
}

/* The same as S_rounded8_exact in plain double arithmetic, for 2^-900 < |v| < 2^52 / 10^8 (false
 * otherwise). p = |v| * 10^8 rounded is below 2^52, so its unit in the last place is at most 1/2
 * and p's distance d to the nearest integer q is exact; the product's rounding error e is exact
 * too (Dekker's product: 10^8 has 19 significant bits, so each 26-bit half of |v| multiplies by it
 * exactly). The exact product p + e lies on q's side of the half-way points unless p is itself a
 * half-way point (|d| = 1/2, both multiples of p's last place, |e| at most half of it): then the
 * sign of e decides, and e = 0 is a true tie, which q already breaks to even. */
[[gnu::always_inline]] inline bool S_rounded8_quick(double v, double *out) {
  constexpr double kTwo52 = 4503599627370496.0;
  const double a = std::fabs(v);
  if (!(a < kTwo52 / 1e8 && a > 0x1p-900)) return false;
  /* Both products must be rounded on their own: a compiler that fuses a multiplication with the
   * addition after it (where the machine has fused multiply-add) would change p and the split. */
  const volatile double p_rounded = a * 1e8;
  const double p = p_rounded;
  double q = (p + kTwo52) - kTwo52; /* p to the nearest integer, halves to even */
  const double d = p - q;
  /* Only a half-way point (|d| = 1/2; q is the nearest integer, so |d| is never more) needs e,
   * and those are rare: the split is made for them alone. */
  if (std::fabs(d) >= 0.5) [[unlikely]] {
    const volatile double c_rounded = 134217729.0 * a; /* 2^27 + 1: splits a into 26-bit halves */
    const double c = c_rounded;
    const double hi = c - (c - a);
    const double lo = a - hi;
    const double e = (hi * 1e8 - p) + lo * 1e8;
    if (d == 0.5 && e > 0) q += 1;
    if (d == -0.5 && e < 0) q -= 1;
  }
  const double r = q / 1e8;
  *out = std::signbit(v) ? -r : r;
  return true;
}

/* S_rounded8 beyond the quick form's range. */
[[gnu::noinline]] double S_rounded8_wide(double v) {
  double exact = 0.0;
  if (S_rounded8_exact(v, &exact)) return exact;
  char text[kFixed8Room + 1];
  char *end = S_put_fixed8(text, v);
  double rounded = v;
  std::from_chars(text + 1, end, rounded, std::chars_format::fixed);
  return rounded;
}

/* v as the text " %.8f" of it reads back: the nearest double to v rounded to eight decimals.
 * v is finite. The quick form is inlined, so that the two coordinates of a point are rounded
 * side by side. */
[[gnu::always_inline]] inline double S_rounded8(double v) {
  double quick = 0.0;
  return S_rounded8_quick(v, &quick) ? quick : S_rounded8_wide(v);
}

/* What a call site of the x/y constructor keeps between rows: the reference of the last srid
 * and the axes of its grid. */
struct PointSite {
  CoordRefKept ref{};
  TqPointGrid grid;
};

/* st_point_value_on_grid for a finite x/y point, through the call site's kept reference and
 * axes when there is a call site. */
int S_point_on_grid(FunctionCallInfo fcinfo, int32_t srid, const TqSimplePoint &xy,
                    st_geometry_datum **value) {
  if (fcinfo->flinfo == nullptr) return st_point_value_on_grid(srid, kSqlPoint, &xy, value);
  PointSite *site = static_cast<PointSite *>(fcinfo->flinfo->fn_extra);
  if (site == nullptr) {
    void *room = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(PointSite));
    site = new (room) PointSite();
    fcinfo->flinfo->fn_extra = site;
  }
  const TqCoordRef *ref =
      Get_CoordrefKept(&site->ref, srid, MyProc != nullptr ? MyProc->lxid : InvalidLocalTransactionId);
  if (ref == nullptr) return 0;
  return st_point_value_on_prepared_grid(&site->grid, srid, ref, kSqlPoint, &xy, value);
}

/* A point from the first 2 or 4 arguments, with eight decimals as its WKT would carry them. A
 * point of finite numbers is built from them at once; one with an infinity or a NaN goes through
 * its text, whose reader decides what that means. */
template <int dims>
Datum S_point(FunctionCallInfo fcinfo) {
  if (S_any_null(fcinfo, dims)) PG_RETURN_NULL();
  double values[4];
  bool finite = true;
  for (int i = 0; i < dims; ++i) {
    values[i] = PG_GETARG_FLOAT8(i);
    finite = finite && std::isfinite(values[i]);
  }
  st_geometry_datum *value = nullptr;
  if (finite) {
    const int32_t srid = S_optional_srid(fcinfo, dims);
    /* An x/y point is written straight from its grid point; one off the grid takes the general
     * road, which reports it. The point's fields are written one by one, never read back as a
     * pair from the two stores that made them (a stall of the store buffer). */
    if constexpr (dims == 2) {
      TqSimplePoint xy;
      xy.x = values[0] = S_rounded8(values[0]);
      xy.y = values[1] = S_rounded8(values[1]);
      const int direct = S_point_on_grid(fcinfo, srid, xy, &value);
      if (direct == QRV_SQL_ERR_MEMORY) S_memory_error();
      if (direct == 1) PG_RETURN_POINTER(value);
    } else {
      for (int i = 0; i < dims; ++i) values[i] = S_rounded8(values[i]);
    }
    st_point_of_values(values, dims, srid, &value);
    PG_RETURN_POINTER(value);
  }
  char wkt[16 + 4 * (kFixed8Room + 1)];
  char *w = wkt;
  const char *head = dims == 2 ? "POINT(" : "POINT ZM (";
  w = std::copy(head, head + std::strlen(head), w);
  for (int i = 0; i < dims; ++i) w = S_put_fixed8(w, values[i]);
  *w++ = ')';
  *w = '\0';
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

STGEOM_SQL_FUNCTION(st_point_coord1) { return S_point<2>(fcinfo); }
STGEOM_SQL_FUNCTION(st_point_coord2) { return S_point<4>(fcinfo); }
STGEOM_SQL_FUNCTION(st_geometry_circle) { return S_parametric(fcinfo, 1, 1, 5); }
STGEOM_SQL_FUNCTION(st_geometry_ellipse) { return S_parametric(fcinfo, 2, 3, 7); }
STGEOM_SQL_FUNCTION(st_geometry_wedge) { return S_parametric(fcinfo, 3, 4, 8); }

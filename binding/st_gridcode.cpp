/* The grid-code SQL functions: geohash, geosquare, alphanumeric hexagon, colon-separated hexagon
 * and triangle codes of a value's envelope centre or of coordinates, and the cells of such codes
 * as polygons and points. The codes themselves are the shape engine's; this file picks the grid
 * of the srid, applies the defaults of the arguments and turns codes and shapes into results. */
#include "binding/st_value.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "binding/st_coordref.h"
#include "binding/st_gridcode.h"
#include "binding/st_transform.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_cellshape.h"

namespace {

constexpr int32_t kGeographicSrid = 4326;
constexpr int kDefaultGeohexLevel = 3;
constexpr int kDefaultOrientation = TQ_GEOHEXTRI_HORIZONTAL;
// Lies outside 1 .. 50, so S_precision turns it into the grid's default without a separate test;
// S_code_level compares with it to choose the code's own level.
constexpr int kNotGiven = -1;

// SQL types written into the values made here.
constexpr int kSqlPoint = 4;
constexpr int kSqlLine = 12;
constexpr int kSqlPolygon = 16;
// Used by getGeometryFromShapePoint for every point it builds, while a cell that shrinks to a
// point in S_cell_result gets kSqlPoint.
constexpr int kSqlShapePoint = 0;

// Answer of the point builder for a point outside the grid, which is clamped and built again.
constexpr int kOutOfBound = -112;

// ---- Arguments ----

int32_t S_int_arg(FunctionCallInfo fcinfo, int n, int32_t absent) {
  // The argument count is tested first, so one C function can serve SQL declarations of different
  // lengths; an explicit SQL null counts as absent too.
  return PG_NARGS() > n && !PG_ARGISNULL(n) ? PG_GETARG_INT32(n) : absent;
}

// A srid argument of the triangle-hexagon functions: -1 (and absent) means 4326.
int32_t S_srid_arg(FunctionCallInfo fcinfo, int n) {
  const int32_t srid = S_int_arg(fcinfo, n, kGeographicSrid);
  return srid == -1 ? kGeographicSrid : srid;
}

// Makes no test for absence or null, unlike S_int_arg, so the argument must be there. The string
// is a copy in server memory and is not released by the callers here.
char *S_text_arg(FunctionCallInfo fcinfo, int n) {
  return TEXT_TO_STRING(PG_GETARG_TEXT_PP(n));
}

// 1 or 2; -1 stands for 2 where accepted; anything else raises.
int32_t S_orientation(int32_t orientation, bool minus_one_is_default) {
  // Only ST_GeohexCode passes true here; in the other functions -1 falls through to the check
  // below and raises.
  if (orientation == -1 && minus_one_is_default) return kDefaultOrientation;
  if (orientation != TQ_GEOHEXTRI_VERTICAL && orientation != TQ_GEOHEXTRI_HORIZONTAL)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid triangle orientation[%d]: \"%d\"", orientation,
                  TQ_ERR_HEX_ORIENTATION);
  return orientation;
}

// A precision outside 1 .. 50 takes the grid's default.
int16_t S_precision(int32_t precision, const GeoShapeInfo *grid) {
  // The range is checked before narrowing, so the cast cannot change the number. For example 12
  // stays 12, while 0, -1 and 51 all end in level_base2.
  if (precision >= 1 && precision <= TQ_GEOHEXTRI_MAX_PRECISION)
    return static_cast<int16_t>(precision);
  return grid->level_base2;
}

// The precision of a hexagon code: its own third field wins over the argument.
int16_t S_code_precision(const char *code, int32_t precision, const GeoShapeInfo *grid) {
  // Starts at -1 as a value no code would be given. A field that is found replaces the argument
  // even when it is outside 1 .. 50, and then the grid's default is taken, not the argument.
  int16_t own = -1;
  if (TqsGeohexCodeHasPrecisionTri(code, &own)) precision = own;
  return S_precision(precision, grid);
}

// A GeoHex level: above 15 taken as an unsigned 16-bit number (negative ones included) is 3.
int16_t S_geohex_level(int32_t level) {
  // The cast wraps modulo 65536 before the comparison: -1 becomes 65535 and so gives level 3, 16
  // gives 3 as well, while 65537 becomes 1 and is accepted as level 1.
  const auto unsigned_level = static_cast<uint16_t>(level);
  return unsigned_level > TQ_GEOHEX_MAX_LEVEL ? kDefaultGeohexLevel
                                              : static_cast<int16_t>(unsigned_level);
}

// Looks up the grid of the srid. The callers only read it and never free it.
const GeoShapeInfo *S_grid(int32_t srid, TqCoordRef **reference = nullptr) {
  GeoShapeInfo *grid = nullptr;
  Get_GeoShapeInfo(srid, reference, &grid);
  return grid;
}

// The arguments of the triangle-hexagon code functions: code, srid (-1: 4326), precision as
// given (-1 when absent), orientation (1 or 2; checked first), and the grid of the srid.
struct TriangleArgs {
  const char *code;
  int32_t orientation;
  int32_t srid;
  const GeoShapeInfo *grid;
  // Kept as given because the functions that read a hexagon code let the code's own field win
  // first; each user must pass it through S_precision or S_code_precision before relying on its
  // range.
  int32_t precision;
};

// Fixes the argument order shared by these functions: code, srid, precision, orientation. A new
// function can use it only if its SQL declaration keeps that order; further arguments start at
// index 4.
TriangleArgs S_triangle_args(FunctionCallInfo fcinfo) {
  TriangleArgs a;
  a.code = S_text_arg(fcinfo, 0);
  // Checked before the grid is looked up, so a wrong orientation is the error reported even when
  // the srid is bad as well.
  a.orientation = S_orientation(S_int_arg(fcinfo, 3, kDefaultOrientation), false);
  a.srid = S_srid_arg(fcinfo, 1);
  a.grid = S_grid(a.srid);
  a.precision = S_int_arg(fcinfo, 2, kNotGiven);
  return a;
}

// Either sign of emptiness is enough. The code functions answer SQL null for such values, as there
// is no envelope centre to encode.
bool S_is_empty(const st_geometry_datum *value) {
  return value->entity == TQ_ENTITY_NIL || value->numpts == 0;
}

// ---- Results ----

// SQL text of a code from malloc (released here); an empty code gives SQL null.
Datum S_code_result(FunctionCallInfo fcinfo, char *code) {
  // A null pointer may reach std::free, which ignores it, so both cases share one path.
  if (code == nullptr || code[0] == '\0') {
    std::free(code);
    PG_RETURN_NULL();
  }
  // The text must be made before the release, as it copies out of the malloc buffer; code must not
  // be used by the caller afterwards.
  text *result = cstring_to_text(code);
  std::free(code);
  PG_RETURN_TEXT_P(result);
}

// Counterpart of S_code_result for buffers that did not come from malloc: nothing is freed, and
// because the text is a copy, a caller's stack array will do.
Datum S_buffer_result(FunctionCallInfo fcinfo, const char *code) {
  if (code[0] == '\0') PG_RETURN_NULL();
  PG_RETURN_TEXT_P(cstring_to_text(code));
}

// Raises after releasing the feature.
[[noreturn]] void S_fail(KRS_comp_feature *f, QrvSqlState state, const char *format, int status) {
  // The raise does not come back, so the feature has to be released first. The format must hold
  // exactly one %d, which takes the status.
  QrvCompFeatureFree(f);
  QrvRaiseError(state, format, status);
}

// The feature's shape as a value of the srid; the feature is released.
Datum S_shape_result(KRS_comp_feature *f, int32_t srid, int sqltype) {
  st_geometry_datum *value = nullptr;
  const int status = st_geometry_from_feature(srid, sqltype, f, &value);
  // Released before the status is tested, so the feature is gone on both the raising and the
  // returning path; the caller must not touch it again.
  QrvCompFeatureFree(f);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  PG_RETURN_POINTER(value);
}

// Both flags are 0, so the last two zeros are placeholders and the value has neither z nor m.
Datum S_point_result(int32_t srid, const TqSimplePoint &point) {
  st_geometry_datum *value = nullptr;
  getGeometryFromShapePoint(srid, 0, 0, &value, point.x, point.y, 0, 0);
  PG_RETURN_POINTER(value);
}

// The rectangle of a cell in the srid: a point or a two-point line when it has no width or
// height in system units.
Datum S_cell_result(const TqEnvelope &cell, int32_t srid) {
  KRS_comp_feature f;
  // Must come before the conversion below, which reads the coordinate reference that this puts
  // into the shape.
  st_feature_on_srid(srid, &f);
  TqIntEnvelope system;
  int status = TqsEnvelopeToSystem(f.shape.coordref, &cell, &system);
  if (status != TQ_OK)
    S_fail(&f, QRV_STATE_COORDREF,
           "ZELK: error converting planar to system coordinate [%d]:", status);
  // Flatness is judged on the integer system units and not on the doubles: a cell whose minx and
  // maxx differ by less than the grid can resolve may get equal integers, and a rectangle of it
  // would have no area.
  const bool flat_x = system.maxx == system.minx;
  const bool flat_y = system.maxy == system.miny;
  // Lower left and upper right corner. The point case uses only the first; the line case uses
  // both, which then share one system coordinate and so span the side that is left.
  const TqSimplePoint corners[2] = {{cell.minx, cell.miny}, {cell.maxx, cell.maxy}};
  int sqltype = kSqlPolygon;
  status = QrvNoThrow(
      [&] {
        if (flat_x && flat_y) return TqShapeGeneratePoint(1, corners, nullptr, nullptr, &f.shape);
        if (flat_x || flat_y) {
          // One part, starting at point 0.
          const int32_t offsets[1] = {0};
          return TqShapeGenerateSimpleLine(2, 1, offsets, corners, nullptr, nullptr, &f.shape);
        }
        return TqShapeGenerateRectangle(&cell, &f.shape);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  // Has to follow the same cases as the builder above, or the value would carry an SQL type that
  // does not match its shape.
  if (flat_x && flat_y)
    sqltype = kSqlPoint;
  else if (flat_x || flat_y)
    sqltype = kSqlLine;
  if (status != TQ_OK) S_fail(&f, QRV_STATE_COORDREF, "ZELK: error generating shape [%d]:", status);
  return S_shape_result(&f, srid, sqltype);
}

// The cell of a geosquare code on the srid's grid; raises for a bad code.
TqEnvelope S_geosquare_cell(const char *code, const GeoShapeInfo *grid, int32_t levels) {
  TqEnvelope cell;
  const int status = TqsEnvelopeFromGeosquare(code, grid, static_cast<int16_t>(levels), &cell);
  if (status != TQ_OK) QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]:", status);
  return cell;
}

// The length argument, or the whole code when it is absent. The default is capped at 32767 because
// the callers narrow it to 16 bits, where for instance 40000 would turn into -25536.
int32_t S_length_arg(FunctionCallInfo fcinfo, int n, const char *code) {
  return S_int_arg(fcinfo, n, static_cast<int32_t>(std::min<size_t>(std::strlen(code), INT16_MAX)));
}

// The cell of the geohash argument (its first length characters); raises for a bad code.
TqEnvelope S_geohash_cell(FunctionCallInfo fcinfo) {
  const char *code = S_text_arg(fcinfo, 0);
  TqEnvelope cell;
  const int status =
      TqsEnvelopeFromGeohash(code, static_cast<int16_t>(S_length_arg(fcinfo, 1, code)), &cell);
  if (status != TQ_OK) QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating shape [%d]:", status);
  return cell;
}

// Midpoint of the cell on each axis: a cell from (0, 40) to (10, 50) gives (5, 45).
TqSimplePoint S_centre(const TqEnvelope &cell) {
  return TqSimplePoint{(cell.minx + cell.maxx) * 0.5, (cell.miny + cell.maxy) * 0.5};
}

// A GeoHex code argument: at least two characters.
char *S_geohex_arg(FunctionCallInfo fcinfo) {
  // S_code_level subtracts 2 from the unsigned length, which would wrap to a huge number for a
  // shorter code, so every caller of it must take its code from here.
  char *code = S_text_arg(fcinfo, 0);
  if (std::strlen(code) < 2)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid Geohex string '%s':", QrvEcho(code));
  return code;
}

// The level of ST_GeometryFromGeohex and ST_PointFromGeohex: -1 is the code's own, at most 50.
int16_t S_code_level(const char *code, int32_t level) {
  // Clamped rather than wrapped, so an argument such as 70000 becomes 32767 and cannot turn into a
  // small, plausible level. Other negative numbers than -1 are passed on to the engine.
  if (level != kNotGiven) return static_cast<int16_t>(std::clamp(level, -32768, 32767));
  // Each character after the first two counts as one level: a code of 7 characters has level 5,
  // one of 2 characters level 0.
  return static_cast<int16_t>(std::min<size_t>(std::strlen(code) - 2, 50));
}

// Triangle grid and centre of a triangle code; raises for a bad code.
TqSimplePoint S_triangle_centre(const char *code, const GeoShapeInfo *grid, int32_t precision,
                                int32_t orientation, TriangleInfo *info) {
  // Fills info, which the centre call below reads, so the order matters. The caller keeps info as
  // well: ST_GeometryFromGeohexTriangle takes the triangle's edge from it.
  TqsGetTriangleInfoTri(grid, static_cast<int16_t>(precision), orientation, info);
  TqSimplePoint centre{0, 0};
  const int status =
      TqsCenterFromTriangleCodeTri(code, info, S_precision(precision, grid), orientation, &centre);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting center from triangle code [%d]:", status);
  return centre;
}

// Precision, orientation and the grid's top_edge together fix the hexagon layout. Callers that go
// on to build the polygon must pass S_hexagon_result the same three, or the hexagon would not fit
// its centre.
TqSimplePoint S_hexagon_centre(const char *code, int16_t precision, int32_t orientation,
                               const GeoShapeInfo *grid) {
  TqSimplePoint centre{0, 0};
  const int status =
      TqsCenterFromGeohexCodeTri(code, precision, orientation, &centre, grid->top_edge);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting center from geohex code [%d]:", status);
  return centre;
}

// The hexagon polygon of precision and orientation around a point.
Datum S_hexagon_result(int32_t srid, const GeoShapeInfo *grid, int16_t precision,
                       int32_t orientation, const TqSimplePoint &centre, const char *failure) {
  // The failure text is used as the format of S_fail, so it needs one %d for the status.
  KRS_comp_feature f;
  st_feature_on_srid(srid, &f);
  const int status = QrvNoThrow(
      [&] {
        return TqsCreatePolyFromPointTri(precision, orientation, &f.shape, centre.x, centre.y,
                                         grid->top_edge);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  if (status != TQ_OK) S_fail(&f, QRV_STATE_INPUT, failure, status);
  return S_shape_result(&f, srid, kSqlPolygon);
}

}  // namespace

extern "C" {

int getGeometryFromShapePoint(int32_t srid, int has_z, int has_m, st_geometry_datum **value,
                              double x, double y, double z, double m) {
  KRS_comp_feature f;
  st_feature_on_srid(srid, &f);
  // Not const, because the bounds check below gets its address to clamp it. The lambda captures it
  // by reference, so the second build sees the moved coordinates.
  TqSimplePoint point{x, y};
  auto generate = [&] {
    return QrvNoThrow(
        [&] {
          return TqShapeGeneratePoint(1, &point, has_z ? &z : nullptr, has_m ? &m : nullptr,
                                      &f.shape);
        },
        static_cast<int>(TQ_ERR_NO_MEMORY));
  };
  int status = generate();
  // Only one retry is made: if the clamped point is refused too, its status goes on to the raise
  // below.
  if (status == kOutOfBound) {
    check_out_of_bound(&f.shape, kSqlShapePoint, 1, &point);
    status = generate();
  }
  // A failed build skips this step and keeps its own status, so one release and one raise serve
  // both kinds of failure.
  if (status == TQ_OK) status = st_geometry_from_feature(srid, kSqlShapePoint, &f, value);
  QrvCompFeatureFree(&f);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape parameters [%d]: %d", status,
                  QRV_ERR_SHAPE_PARAMS);
  // Reached only on success, since each failure has raised above; callers such as S_point_result
  // can therefore ignore the answer.
  return 0;
}

}  // extern "C"

// ---- Codes of values and coordinates ----

/* ST_Geohash(value [, length]) */
STGEOM_SQL_FUNCTION(st_geohash) {
  const st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  if (S_is_empty(value)) PG_RETURN_NULL();
  TqSimplePoint centre = S_getCentroid(value);
  // Geohashes are made from longitude and latitude, so a centre in another system is reprojected
  // first. A value of srid 0 is taken to be in degrees already and is not moved.
  if (value->srid != 0 && value->srid != kGeographicSrid) {
    double moved[2];
    getProjectedPoint(value->srid, kGeographicSrid, moved, 0, centre.x, centre.y);
    centre = TqSimplePoint{moved[0], moved[1]};
  }
  char *code = nullptr;
  // An absent or null length is passed on as 0, leaving the choice of length to the engine.
  const int status = TqsGeohashFromPoint(&centre, S_int_arg(fcinfo, 1, 0), &code);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting geohash string [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_Geosquare(value [, levels]) */
STGEOM_SQL_FUNCTION(st_geosquare) {
  const st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  if (S_is_empty(value)) PG_RETURN_NULL();
  // Srid 0 borrows the grid of 4326 here, as in ST_Geohash; any other value is encoded on its own
  // grid without reprojection.
  const GeoShapeInfo *grid = S_grid(value->srid == 0 ? kGeographicSrid : value->srid);
  const TqSimplePoint centre{(value->minx + value->maxx) * 0.5, (value->miny + value->maxy) * 0.5};
  char *code = nullptr;
  const int status = QrvNoThrow(
      [&] {
        return TqsGeosquareFromPoint(&centre, grid, static_cast<int16_t>(S_int_arg(fcinfo, 1, 0)),
                                     &code);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  // Running out of memory is told apart from the other failures and reported as the server's
  // memory error.
  if (status == TQ_ERR_NO_MEMORY) S_memory_error();
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting geosquare string [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_Geohex(value [, level]) */
STGEOM_SQL_FUNCTION(st_geohex) {
  const st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  if (S_is_empty(value)) PG_RETURN_NULL();
  // The srid goes in as the value holds it; there is no replacement of 0 by 4326 as in
  // ST_Geosquare.
  const GeoShapeInfo *grid = S_grid(value->srid);
  const TqSimplePoint centre = S_getCentroid(value);
  char *code = nullptr;
  const int status = TqsGeohexFromPoint(
      &centre, S_geohex_level(S_int_arg(fcinfo, 1, kDefaultGeohexLevel)), grid, &code);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting geohex string [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_GeohexFromLatitudeLongitude(latitude, longitude [, level]) */
STGEOM_SQL_FUNCTION(st_geohexfromlatitudelongitude) {
  const double latitude = PG_GETARG_FLOAT8(0);
  const double longitude = PG_GETARG_FLOAT8(1);
  const GeoShapeInfo *grid = S_grid(kGeographicSrid);
  char *code = nullptr;
  // The SQL arguments come latitude first, but the engine takes longitude before latitude;
  // swapping them would give the code of another place without an error.
  const int status = TqsGeohexGetFromLocation(
      S_geohex_level(S_int_arg(fcinfo, 2, kDefaultGeohexLevel)), grid, &code, longitude, latitude);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting geohex string [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_GeohexFromCoordinate(column, row [, level [, srid]]) */
STGEOM_SQL_FUNCTION(st_geohexfromcoordinate) {
  const int32_t column = PG_GETARG_INT32(0);
  const int32_t row = PG_GETARG_INT32(1);
  // Read as a 16-bit integer, unlike the level of the other functions, which is why S_int_arg is
  // not used; the SQL declaration has to match.
  const int32_t level =
      PG_NARGS() > 2 && !PG_ARGISNULL(2) ? PG_GETARG_INT16(2) : kDefaultGeohexLevel;
  // Absent or null means 4326, but -1 is not translated here as S_srid_arg does for the
  // triangle-hexagon functions.
  const GeoShapeInfo *grid = S_grid(S_int_arg(fcinfo, 3, kGeographicSrid));
  char *code = nullptr;
  const int status = TqsGeohexFromCoordinate(column, row, S_geohex_level(level), grid, &code);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting geohex string [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_GeohexCode(value [, precision [, orientation [, with precision]]]) */
STGEOM_SQL_FUNCTION(st_geohexcode) {
  const st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  // Checked before the test for emptiness, so an orientation of 3 raises even for an empty value
  // instead of giving null.
  const int32_t orientation = S_orientation(S_int_arg(fcinfo, 2, kDefaultOrientation), true);
  // On by default, so the code carries the precision field that S_code_precision later finds, and
  // the code can be read back without a precision argument.
  const bool with_precision = PG_NARGS() > 3 && !PG_ARGISNULL(3) ? PG_GETARG_BOOL(3) : true;
  if (S_is_empty(value)) PG_RETURN_NULL();
  const GeoShapeInfo *grid = S_grid(value->srid);
  const TqSimplePoint centre = S_getCentroid(value);
  char *code = nullptr;
  const int status =
      TqsGeohexCodeFromPointTri(&centre, S_precision(S_int_arg(fcinfo, 1, kNotGiven), grid),
                                orientation, with_precision ? 1 : 0, &code, grid->top_edge);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting geohex code [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_GeohexTriangleCode(value [, precision [, orientation]]) */
STGEOM_SQL_FUNCTION(st_geohextrianglecode) {
  const st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
  const int32_t orientation = S_orientation(S_int_arg(fcinfo, 2, kDefaultOrientation), false);
  if (S_is_empty(value)) PG_RETURN_NULL();
  const GeoShapeInfo *grid = S_grid(value->srid);
  const TqSimplePoint centre = S_getCentroid(value);
  TriangleInfo info;
  // The triangle layout of the precision and orientation has to be computed first; the encoder
  // gets these two only through info.
  TqsGetTriangleInfoTri(grid, S_precision(S_int_arg(fcinfo, 1, kNotGiven), grid), orientation,
                        &info);
  char *code = nullptr;
  const int status = TqsEncodeTriangleTri(&centre, &info, &code);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting triangle information [%d]:", status);
  return S_code_result(fcinfo, code);
}

/* ST_TriangleCodeFromGeohexCode(hexagon code [, srid [, precision [, orientation]]]) */
STGEOM_SQL_FUNCTION(st_trianglecodefromgeohexcode) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  const int16_t precision = S_code_precision(a.code, a.precision, a.grid);
  // Sized for six codes at the highest precision, which S_precision never exceeds for an argument.
  // Zeroed, so a buffer left unwritten reads as an empty string and becomes SQL null.
  char *codes =
      static_cast<char *>(palloc0(TQ_GEOHEXTRI_SIX_CODES_SIZE(TQ_GEOHEXTRI_MAX_PRECISION)));
  const int status = QrvNoThrow(
      [&] {
        return TqTriangleCodeFromGeohexCodeTri(a.code, a.grid, precision, a.orientation, codes);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error getting triangle code from hexagon code [%d]:", status);
  return S_buffer_result(fcinfo, codes);
}

/* ST_GeohexCodeFromTriangleCode(triangle code [, srid [, precision [, orientation [, with
 * precision]]]]) */
STGEOM_SQL_FUNCTION(st_geohexcodefromtrianglecode) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  const bool with_precision = PG_NARGS() > 4 && !PG_ARGISNULL(4) ? PG_GETARG_BOOL(4) : true;
  // Zeroed for the same reason; S_buffer_result copies it into a text before this stack array goes
  // away.
  char out[TQ_GEOHEXTRI_CODE_SIZE] = {0};
  const int status = QrvNoThrow(
      [&] {
        // The input is a triangle code, so no precision field is looked for in it: the argument or
        // the grid's default decides.
        return TqGeohexCodeFromTriangleCodeTri(a.code, a.grid, S_precision(a.precision, a.grid),
                                               a.orientation, with_precision ? 1 : 0, out);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting geohex code [%d]:", status);
  return S_buffer_result(fcinfo, out);
}

// ---- Shapes of codes ----

/* ST_GeometryFromGeohash(geohash [, length]) */
STGEOM_SQL_FUNCTION(st_geometryfromgeohash) {
  return S_cell_result(S_geohash_cell(fcinfo), kGeographicSrid);
}

/* ST_GeometryFromGeosquare(code [, levels [, srid]]) */
STGEOM_SQL_FUNCTION(st_geometryfromgeosquare) {
  const char *code = S_text_arg(fcinfo, 0);
  const int32_t srid = S_int_arg(fcinfo, 2, kGeographicSrid);
  const GeoShapeInfo *grid = S_grid(srid);
  TqEnvelope cell = S_geosquare_cell(code, grid, S_length_arg(fcinfo, 1, code));
  // A cell wholly beyond the grid gives an empty polygon, made from a feature that is set up but
  // never filled. The comparisons are strict, so a cell that only touches the grid's edge goes on
  // to the clipping.
  if (cell.minx > grid->maxx || cell.miny > grid->maxy || grid->minx > cell.maxx ||
      grid->miny > cell.maxy) {
    KRS_comp_feature f;
    st_feature_on_srid(srid, &f);
    return S_shape_result(&f, srid, kSqlPolygon);
  }
  // Cuts the cell to the grid: with a grid starting at -180, a cell from -200 to -90 becomes -180
  // to -90. A cell that only touches the edge is left without width or height, and S_cell_result
  // makes a line or point of it.
  cell.minx = std::max(cell.minx, grid->minx);
  cell.miny = std::max(cell.miny, grid->miny);
  cell.maxx = std::min(cell.maxx, grid->maxx);
  cell.maxy = std::min(cell.maxy, grid->maxy);
  return S_cell_result(cell, srid);
}

/* ST_GeometryFromGeohex(code [, level]) and ST_GeometryFromGeohex(code, level, srid): with three
 * arguments the third is the srid and the level is the code's own. */
STGEOM_SQL_FUNCTION(st_geometryfromgeohex) {
  const char *code = S_geohex_arg(fcinfo);
  // The number of arguments decides what they mean: with two, the second is the level; with three,
  // the second is ignored and the third is the srid.
  const int32_t srid = PG_NARGS() > 2 ? S_int_arg(fcinfo, 2, kGeographicSrid) : kGeographicSrid;
  const int32_t level = PG_NARGS() == 2 ? S_int_arg(fcinfo, 1, kNotGiven) : kNotGiven;
  const GeoShapeInfo *grid = S_grid(srid);
  KRS_comp_feature f;
  st_feature_on_srid(srid, &f);
  const int status = QrvNoThrow(
      [&] { return TqsPolyCreateFromGeohex(code, S_code_level(code, level), grid, &f.shape); },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  if (status != TQ_OK)
    S_fail(&f, QRV_STATE_INPUT, "ZELK: error getting shape from geohex code [%d]:", status);
  return S_shape_result(&f, srid, kSqlPolygon);
}

/* ST_GeometryFromGeohexTri(hexagon code [, srid [, precision [, orientation]]]) */
STGEOM_SQL_FUNCTION(st_geometryfromgeohextri) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  // Worked out once and used for both the centre and the polygon, so a precision found in the code
  // shapes both.
  const int16_t precision = S_code_precision(a.code, a.precision, a.grid);
  const TqSimplePoint centre = S_hexagon_centre(a.code, precision, a.orientation, a.grid);
  return S_hexagon_result(a.srid, a.grid, precision, a.orientation, centre,
                          "ZELK: error getting shape from point [%d]:");
}

/* ST_GeometryFromTriangleCode(triangle code [, srid [, precision [, orientation]]]): the hexagon
 * that holds the triangle. */
STGEOM_SQL_FUNCTION(st_geometryfromtrianglecode) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  const int32_t given = a.precision;
  TriangleInfo info;
  // The hexagon is found in steps: the triangle's centre, the code of the hexagon around that
  // point, the hexagon's own centre, and the polygon about it. The triangle's centre would not do
  // for the last step, as it is not the hexagon's middle.
  const TqSimplePoint centre = S_triangle_centre(a.code, a.grid, given, a.orientation, &info);
  const int16_t precision = S_precision(given, a.grid);
  char *hexagon = nullptr;
  // The 0 leaves the precision out of the code, which is not needed as the same precision is
  // passed to the decoding below.
  int status =
      TqsGeohexCodeFromPointTri(&centre, precision, a.orientation, 0, &hexagon, a.grid->top_edge);
  if (status != TQ_OK) {
    std::free(hexagon);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting geohex code [%d]:", status);
  }
  // Success without a code is treated as a failure too, since there would be nothing to decode.
  if (hexagon == nullptr || hexagon[0] == '\0') {
    std::free(hexagon);
    QrvRaiseError(QRV_STATE_INPUT,
                  "ZELK: error creating hexagon code [%d]:", TQ_ERR_INVALID_GEOHEX);
  }
  TqSimplePoint middle{0, 0};
  status = TqsCenterFromGeohexCodeTri(hexagon, precision, a.orientation, &middle, a.grid->top_edge);
  // Released before the status is tested, so the raise below cannot leave the malloc buffer
  // behind.
  std::free(hexagon);
  if (status != TQ_OK)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting center from geohex code [%d]:", status);
  return S_hexagon_result(a.srid, a.grid, precision, a.orientation, middle,
                          "ZELK: error creating hexagon shape [%d]:");
}

/* ST_GeometryFromGeohexTriangle(triangle code [, srid [, precision [, orientation]]]) */
STGEOM_SQL_FUNCTION(st_geometryfromgeohextriangle) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  // Brought into range before use; S_triangle_centre applies S_precision again, which leaves this
  // result as it is.
  const int32_t given = S_precision(a.precision, a.grid);
  TriangleInfo info;
  const TqSimplePoint centre = S_triangle_centre(a.code, a.grid, given, a.orientation, &info);
  KRS_comp_feature f;
  st_feature_on_srid(a.srid, &f);
  const int status = QrvNoThrow(
      [&] {
        // Takes the edge from info, filled by S_triangle_centre above, where the hexagon functions
        // use the grid's top_edge.
        return TqsCreateTriangleFromPointTri(a.code, a.orientation, &f.shape, centre.x, centre.y,
                                             info.top_edge);
      },
      static_cast<int>(TQ_ERR_NO_MEMORY));
  if (status != TQ_OK) S_fail(&f, QRV_STATE_INPUT, "ZELK: error creating triangle [%d]:", status);
  return S_shape_result(&f, a.srid, kSqlPolygon);
}

// ---- Points of codes ----

/* ST_PointFromGeohash(geohash [, length]): the centre of the cell. */
STGEOM_SQL_FUNCTION(st_pointfromgeohash) {
  return S_point_result(kGeographicSrid, S_centre(S_geohash_cell(fcinfo)));
}

/* ST_PointFromGeosquare(code [, levels [, srid]]) */
STGEOM_SQL_FUNCTION(st_pointfromgeosquare) {
  const char *code = S_text_arg(fcinfo, 0);
  const int32_t srid = S_int_arg(fcinfo, 2, kGeographicSrid);
  // The cell is not clipped to the grid as in ST_GeometryFromGeosquare; a centre the point builder
  // finds out of bounds is clamped in getGeometryFromShapePoint.
  return S_point_result(
      srid, S_centre(S_geosquare_cell(code, S_grid(srid), S_length_arg(fcinfo, 1, code))));
}

/* ST_PointFromGeohex(code [, level [, srid]]) */
STGEOM_SQL_FUNCTION(st_pointfromgeohex) {
  const char *code = S_geohex_arg(fcinfo);
  const int32_t srid = S_int_arg(fcinfo, 2, kGeographicSrid);
  const GeoShapeInfo *grid = S_grid(srid);
  TqSimplePoint *centre = nullptr;
  const int status =
      TqsPointFromGeohex(code, S_code_level(code, S_int_arg(fcinfo, 1, kNotGiven)), grid, &centre);
  // A missing point counts as a failure whatever the status, as it is read below. The release
  // comes before either raise.
  if (status != TQ_OK || centre == nullptr) {
    std::free(centre);
    if (status == TQ_ERR_INVALID_GEOHEX)
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid Geohex string '%s' [%d]:", QrvEcho(code),
                    status);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating point [%d]:", status);
  }
  // Copied out so that the engine's malloc block can be released before S_point_result, which may
  // raise.
  const TqSimplePoint point = *centre;
  std::free(centre);
  return S_point_result(srid, point);
}

/* ST_PointFromGeohexTri(hexagon code [, srid [, precision [, orientation]]]) */
STGEOM_SQL_FUNCTION(st_pointfromgeohextri) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  const TqSimplePoint centre =
      S_hexagon_centre(a.code, S_precision(a.precision, a.grid), a.orientation, a.grid);
  return S_point_result(a.srid, centre);
}

/* ST_PointFromGeohexTriangle(triangle code [, srid [, precision [, orientation]]]) */
STGEOM_SQL_FUNCTION(st_pointfromgeohextriangle) {
  const TriangleArgs a = S_triangle_args(fcinfo);
  TriangleInfo info;
  const TqSimplePoint centre =
      S_triangle_centre(a.code, a.grid, S_precision(a.precision, a.grid), a.orientation, &info);
  return S_point_result(a.srid, centre);
}

/* Shapes from and to cell codes: cells built as points, lines, rectangles, triangles and hexagons
 * in a caller's shape or in a self-contained shape binary record, codes of the cell holding a
 * shape's envelope centre, the two triangle-hexagon codes converted into each other, and filters
 * widened to whole cells. The codes themselves are made by the cell-code modules. */
#include "shape/model/tq_cellshape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_envelope.h"
#include "shape/model/tq_neighbours.h"
#include "shape/model/tq_shapebin.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"

namespace {

constexpr int kOk = 0;
// Relative tolerance of the engine's equality of nearly equal doubles.
constexpr double kTolerance48 = 3.552713678800501e-15;  // 2^-48
// Geohash lengths the shape functions write; any other length is taken as the default.
constexpr int kGeohashShapeMaxLength = TQ_GEOHASH_CODE_SIZE - 1;
// The grid on which a shape is moved to longitude/latitude for a geohash cell.
constexpr double kGeohashFalseOrigin = -400.0;
constexpr double kGeohashUnits = 1000000000.0;
// An equatorial geohash cell, cut to the level, measures the edge of a geohash cell.
constexpr const char *kEquatorGeohash = "kpbpbpbpbp";

// These deleters let every early return below release what it holds, with no cleanup code of its
// own. A unique_ptr skips its deleter when it holds null, so a creation that yields nothing needs
// no special case.
struct ShapeDeleter {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
struct CoordRefDeleter {
  void operator()(TqCoordRef *c) const { TqCoordRefFree(c); }
};
// Codes and rings handed out by the cell-code functions end in std::free, so whatever produces one
// must allocate it with malloc or a relative of it, not with new.
struct MallocDeleter {
  void operator()(void *p) const { std::free(p); }
};
struct ObjectDeleter {
  void operator()(qo_struct_t *o) const { TqsNbDelete(o); }
};
using ShapePtr = std::unique_ptr<TqShape, ShapeDeleter>;
using CoordRefPtr = std::unique_ptr<TqCoordRef, CoordRefDeleter>;
using CodePtr = std::unique_ptr<char, MallocDeleter>;
using RingPtr = std::unique_ptr<TqSimplePoint, MallocDeleter>;
using ObjectPtr = std::unique_ptr<qo_struct_t, ObjectDeleter>;

// The tolerance grows with the mean magnitude, and the added 1 keeps it from shrinking to nothing
// near zero. Around 0 two values may differ by about 3.55e-15, around 1000000 by about 3.55e-9.
// The exact comparison comes first so that equal infinities match, since their difference is not a
// number.
bool nearly_equal(double a, double b) {
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * kTolerance48;
}

bool orientation_ok(int32_t orientation) {
  return orientation == TQ_GEOHEXTRI_VERTICAL || orientation == TQ_GEOHEXTRI_HORIZONTAL;
}

// Precisions outside 1..50 are replaced by the grid's level base 2.
int16_t grid_precision(int16_t precision, const GeoShapeInfo *grid) {
  // A caller passes 0 or -1 to ask for the grid's own level; 51 has the same effect. The
  // substituted level is returned without a range test, so code that depends on 1 to 50 tests the
  // result again, as TqTriangleCodeFromGeohexCodeTri does.
  if (precision >= 1 && precision <= TQ_GEOHEXTRI_MAX_PRECISION) return precision;
  return grid->level_base2;
}

// Any creation failure comes back as null and its status is dropped; the callers here report it as
// TQ_ERR_NO_MEMORY. The caller owns the shape and wraps it in a ShapePtr at once.
TqShape *new_shape(const TqCoordRef *coordref) {
  TqShape *shape = nullptr;
  return TqShapeCreate(coordref, &shape) == kOk ? shape : nullptr;
}

// The geographic system of a geographic or projected system, lent.
const qo_struct_t *geographic_of(const qo_struct_t *coordsys) {
  // The result belongs to coordsys and must not be deleted or kept beyond its life. A system that
  // is neither projected nor geographic gives null.
  if (TqsNbIsProjcs(coordsys)) return qo_projcs_geogcs(coordsys);
  return TqsNbIsGeogcs(coordsys) ? coordsys : nullptr;
}

// ---- Code to shape ----

// The common preamble: an active, writable shape, the arguments present, an active coordinate
// reference. The shape is then emptied and stripped of z and m (clear_target).
int prepare_target(TqShape *shape, bool arguments_present) {
  // Nothing is modified here, so a shape refused by these checks keeps its old contents. The
  // activity test has to come first because the later tests read the shape's fields.
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (TqShapeIsReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if (!arguments_present) return TQ_ERR_NULL_POINTER;
  if (!TqsCoordRefIsActive(shape->coordref)) return TQ_ERR_INACTIVE_COORDREF;
  return kOk;
}

// The pointers are set to null after being freed, which makes a second call harmless. That happens
// in practice: a function clears the shape before decoding, and finish clears it again when
// building fails.
void clear_target(TqShape *shape) {
  TqsShapeMakeEmpty(shape);
  std::free(shape->z);
  shape->z = nullptr;
  std::free(shape->m);
  shape->m = nullptr;
}

// A failure past the preamble leaves the shape empty.
int finish(TqShape *shape, int status) {
  if (status != kOk) clear_target(shape);
  return status;
}

int build_point(double x, double y, TqShape *shape) {
  const TqSimplePoint p{x, y};
  return TqShapeGeneratePoint(1, &p, nullptr, nullptr, shape);
}

// A rectangular cell: its centre as a point, or its outline, which collapses to a point or a
// two-point line where the cell is thinner than one system unit.
int build_rectangle_cell(const TqEnvelope &cell, bool outline, TqShape *shape) {
  if (!outline) return build_point((cell.minx + cell.maxx) / 2, (cell.miny + cell.maxy) / 2, shape);
  TqIntEnvelope units;
  // Thinness is judged on the integer grid of the shape's reference, not on the doubles, because
  // edges that differ as doubles may still land on one unit. With x units 500 and 500 but y units
  // 200 and 900 the result is the line from the lower-left to the upper-right corner; with both
  // pairs equal it is a single point.
  const int status = TqsEnvelopeToSystem(shape->coordref, &cell, &units);
  if (status != kOk) return status;
  const bool same_x = units.minx == units.maxx, same_y = units.miny == units.maxy;
  if (same_x && same_y) return build_point(cell.minx, cell.miny, shape);
  if (same_x || same_y) {
    const TqSimplePoint line[2] = {{cell.minx, cell.miny}, {cell.maxx, cell.maxy}};
    const int32_t offsets[1] = {0};
    return TqShapeGenerateSimpleLine(2, 1, offsets, line, nullptr, nullptr, shape);
  }
  return TqShapeGenerateRectangle(&cell, shape);
}

// Moves a shape's coordinate reference onto longitude/latitude of code 4326, unless its system
// has that code already.
int use_geohash_system(TqCoordRef *coordref) {
  // The shape's own reference is changed in place, and each step runs only if the one before
  // succeeded. A reference already on the code returns early with its status of success and keeps
  // its grid. The false origin of -400 lies below every longitude and latitude, so offsets from it
  // stay positive: -180 is 220 above it.
  int32_t id = 0;
  int status = TqCoordRefGetId(coordref, &id);
  if (status != kOk || id == TQ_GEOHASH_SRID) return status;
  status = TqCoordRefSetById(coordref, TQ_GEOHASH_SRID);
  if (status == kOk)
    status = TqCoordRefSetXY(coordref, kGeohashFalseOrigin, kGeohashFalseOrigin, kGeohashUnits);
  if (status == kOk) status = TqCoordRefSetSrId(coordref, TQ_GEOHASH_SRID);
  return status;
}

// ---- Shape to code ----

// The common checks, then the centre of the shape's envelope.
int shape_centre(const TqShape *shape, TqEnvelope *extent, TqSimplePoint *centre) {
  // The caller must have checked that the shape is active, since its fields are read straight
  // away. A shape without points still passes if it has a parametric part. The centre is the
  // middle of the envelope and may lie outside the shape: an L filling the box 0,0 to 10,10 gives
  // 5,5. The extent is handed back too, because TqShapeExtentToGeohash needs its corners.
  if (!TqsCoordRefIsActive(shape->coordref) || shape->coordref->coordsys == nullptr)
    return TQ_ERR_INACTIVE_COORDREF;
  if (shape->entity == TQ_ENTITY_NIL || (shape->num_points == 0 && shape->parametric == nullptr))
    return TQ_ERR_INACTIVE_SHAPE;
  const int status = TqShapeGetExtent(const_cast<TqShape *>(shape), 0, extent);
  if (status != kOk) return status;
  centre->x = (extent->minx + extent->maxx) / 2;
  centre->y = (extent->miny + extent->maxy) / 2;
  // An infinite or undefined centre, such as one from extremes whose sum overflows, is stopped
  // here before it reaches the encoders.
  if (!std::isfinite(centre->x) || !std::isfinite(centre->y)) return TQ_ERR_OUT_OF_GRID;
  return kOk;
}

// Copies a handed-out code into the caller's buffer of size characters.
int deliver(char *raw, char *out, size_t size, int too_long) {
  // Ownership of raw is taken on entry, so it is freed whether or not the copy is made; it must
  // not be null. A length equal to size is refused because the terminator needs a place: a buffer
  // of 13 takes 12 characters. On refusal the caller's buffer is left as it was.
  const CodePtr code(raw);
  const size_t length = std::strlen(code.get());
  if (length >= size) return too_long;
  std::memcpy(out, code.get(), length + 1);
  return kOk;
}

int geohash_length(int16_t length) {
  return length >= 1 && length <= kGeohashShapeMaxLength ? length : TQ_GEOHASH_DEFAULT_LENGTH;
}

// Longitude/latitude of code 4326 of n points of a shape's system: inverse-projected, then
// transformed. A conversion succeeds when it reports every point, or none.
int to_geohash_plane(const TqShape *shape, qo_struct_t *transformation, int32_t direction,
                     int32_t n, double (*xy)[2]) {
  // Coordinates are converted in place, and the order matters: the transformation works between
  // geographic systems, so projected values must become longitude and latitude first. A null
  // transformation means the geographic system is taken to match code 4326 already.
  qo_struct_t *coordsys = shape->coordref->coordsys;
  if (TqsNbIsProjcs(coordsys)) {
    const int32_t done = qo_proj_to_geog(coordsys, n, xy);
    // For two points a report of 2 or 0 passes and 1 fails, as that leaves one corner converted
    // and the other not. For a single point a report of 0 fails at this step.
    if (done != n && !(n > 1 && done == 0)) return TQ_ERR_POINT_CONVERSION;
  }
  if (transformation != nullptr) {
    const int32_t done = qo_geog_to_geog(transformation, n, xy, nullptr, direction);
    if (done != n && done != 0) return TQ_ERR_POINT_CONVERSION;
  }
  return kOk;
}

// ---- Shape binary records ----

// The bounding box of an outline; a point widens it only beyond the engine's tolerance.
TqEnvelope ring_envelope(const TqSimplePoint *ring, int count) {
  // The box starts at the first point, so count must be at least 1. The tolerance keeps rounding
  // noise between vertices of one straight side from shifting an edge: with minx at 5 the
  // allowance is about 2.1e-14, so a vertex at 5 - 1e-14 leaves it at 5.
  TqEnvelope e{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
  for (int i = 1; i < count; ++i) {
    const TqSimplePoint &p = ring[i];
    if (p.x < e.minx && !nearly_equal(p.x, e.minx)) e.minx = p.x;
    if (p.y < e.miny && !nearly_equal(p.y, e.miny)) e.miny = p.y;
    if (p.x > e.maxx && !nearly_equal(p.x, e.maxx)) e.maxx = p.x;
    if (p.y > e.maxy && !nearly_equal(p.y, e.maxy)) e.maxy = p.y;
  }
  return e;
}

// Writes a cell as a shape binary record on a grid of its own: the outline (the envelope's
// rectangle, or the seven-point ring when one is given) when asked for and the cell has width
// and height, else its centre.
int write_binary(const TqEnvelope &cell, const TqSimplePoint *ring, bool outline, int32_t size,
                 int32_t *length, uint8_t *buffer) {
  // A cell without width or height is written as its centre even when the outline was asked for;
  // there is no line form here, unlike in build_rectangle_cell. The test precedes the creation of
  // the reference, whose grid is then fitted to the cell's envelope, so the record needs no
  // reference from the caller.
  outline = outline && !nearly_equal(cell.minx, cell.maxx) && !nearly_equal(cell.miny, cell.maxy);
  TqCoordRef *raw_ref = nullptr;
  int status = TqCoordRefCreate(&raw_ref);
  if (status != kOk) return status;
  const CoordRefPtr coordref(raw_ref);
  status = TqCoordRefSetPrecision(coordref.get(), 64);
  if (status == kOk) status = TqCoordRefSetXYByEnvelope(coordref.get(), &cell);
  if (status != kOk) return status;
  const ShapePtr shape(new_shape(coordref.get()));
  if (!shape) return TQ_ERR_NO_MEMORY;
  if (!outline) {
    status = build_point((cell.minx + cell.maxx) / 2, (cell.miny + cell.maxy) / 2, shape.get());
  } else if (ring != nullptr) {
    // The ring is one part starting at index 0, and the count of 7 must match the ring exactly:
    // six corners and the first one repeated to close it.
    const int32_t offsets[1] = {0};
    status = TqShapeGeneratePolygon(7, 1, offsets, ring, nullptr, nullptr, shape.get());
  } else {
    status = TqShapeGenerateRectangle(&cell, shape.get());
  }
  if (status != kOk) return status;
  return TqShapeToBinary(shape.get(), size, length, buffer);
}

// Takes ownership of raw_ring and frees it on every path, so callers must not touch it afterwards.
// The hexagon bit, not the outline bit, selects the ring here; without it the record holds the
// centre of the ring's envelope.
int write_hexagon_binary(TqSimplePoint *raw_ring, int32_t flags, int32_t size, int32_t *length,
                         uint8_t *buffer) {
  const RingPtr ring(raw_ring);
  const TqEnvelope cell = ring_envelope(ring.get(), 7);
  return write_binary(cell, ring.get(), (flags & TQ_CELL_HEXAGON) != 0, size, length, buffer);
}

// The first step of a one-step transformation between two geographic systems, and its
// direction; null when the systems are equal. -2020 when they differ and none is known.
int geohash_transformation(const qo_struct_t *from, const qo_struct_t *to, ObjectPtr *step,
                           int32_t *direction) {
  *direction = 0;
  // Success with step still null means no transformation is needed, and to_geohash_plane reads a
  // null in that sense. A projected system is compared by its geographic part, while to has to be
  // geographic itself. A caller going the opposite way uses 1 - direction.
  if (qo_geogcs_eq(geographic_of(from), to)) return kOk;
  step->reset(TqsNbFactoryGeogtran(from, to, direction));
  return *step ? kOk : TQ_ERR_INCOMPATIBLE_COORDREF;
}

}  // namespace

// ---- Grid and envelope ----

int TqGeosquareGetEnvelope(const char *code, const GeoShapeInfo *grid, int16_t levels,
                           TqEnvelope *envelope) {
  if (code == nullptr || grid == nullptr || envelope == nullptr) return TQ_ERR_NULL_POINTER;
  return TqsEnvelopeFromGeosquare(code, grid, levels, envelope);
}

// The text is parsed into a temporary reference that lives only for this call; the grid
// information is computed from it, and the reference is released on every return.
int TqGeoShapeInfoFromSrText(const char *text, GeoShapeInfo *grid) {
  if (text == nullptr || grid == nullptr) return TQ_ERR_NULL_POINTER;
  TqCoordRef *raw = nullptr;
  int status = TqCoordRefCreate(&raw);
  if (status != kOk) return status;
  const CoordRefPtr coordref(raw);
  status = TqCoordRefSetByDescription(coordref.get(), text);
  if (status != kOk) return status;
  return TqCoordRefCalcGeoShapeInfo(coordref.get(), grid);
}

int TqCoordRefCalcGeohashTopEdge(const TqCoordRef *coordref, int level, const char *unit,
                                 double *top_edge) {
  // The edge is found by building the equatorial cell's outline, measuring its length and taking a
  // quarter, which is the mean side when width and height differ. An outline 11.25 by 5.625
  // measures 33.75 and gives 8.4375.
  if (top_edge == nullptr) return TQ_ERR_NULL_POINTER;
  if (!TqsCoordRefIsActive(coordref) || coordref->coordsys == nullptr)
    return TQ_ERR_INACTIVE_COORDREF;
  const ShapePtr cell(new_shape(coordref));
  const ShapePtr moved(new_shape(coordref));
  if (!cell || !moved) return TQ_ERR_NO_MEMORY;
  // Clamping before the cast keeps the value within int16_t: 70000 cast directly would wrap to
  // 4464 and pass for a level. Anything below -1 becomes -1.
  const auto length = static_cast<int16_t>(std::clamp(level, -1, TQ_GEOHASH_MAX_LENGTH));
  int status = TqShapeFromGeohash(kEquatorGeohash, length, TQ_CELL_OUTLINE, cell.get());
  if (status != kOk) return status;
  ObjectPtr step;
  int32_t direction = 0;
  // The status is not kept. The change of reference below is tried with whatever step holds, null
  // included, and its own result picks the measure: the moved cell in the units of coordref, or on
  // failure the unmoved cell in the unit named by the caller. The unit argument therefore matters
  // only in the second case.
  geohash_transformation(coordref->coordsys, cell->coordref->coordsys, &step, &direction);
  double measured = 0;
  if (TqShapeChangeCoordRefEx(cell.get(), coordref, step.get(), TQ_CHANGE_DIRECT, moved.get()) ==
      kOk) {
    status = TqShapeGetLength(moved.get(), 1, &measured);
  } else {
    status = TqShapeGetLengthLU(cell.get(), unit, &measured);
  }
  if (status != kOk) return status;
  *top_edge = measured / 4;
  return kOk;
}

// ---- Shape binary records ----

int TqBinaryShapeFromGeosquare(const char *code, const GeoShapeInfo *grid, int16_t levels,
                               int32_t flags, int32_t size, int32_t *length, uint8_t *buffer) {
  if (buffer == nullptr || code == nullptr || grid == nullptr || length == nullptr)
    return TQ_ERR_NULL_POINTER;
  TqEnvelope cell;
  const int status = TqsEnvelopeFromGeosquare(code, grid, levels, &cell);
  if (status != kOk) return status;
  // The cell is written whole. TqShapeFromGeosquare cuts the outline to the grid's extent and
  // leaves the shape empty for a cell outside it; neither happens here.
  return write_binary(cell, nullptr, (flags & TQ_CELL_OUTLINE) != 0, size, length, buffer);
}

int TqBinaryShapeFromGeohash(const char *code, int16_t length_of_code, int32_t flags, int32_t size,
                             int32_t *length, uint8_t *buffer) {
  if (buffer == nullptr || code == nullptr || length == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope cell;
  const int status = TqsEnvelopeFromGeohash(code, length_of_code, &cell);
  if (status != kOk) return status;
  return write_binary(cell, nullptr, (flags & TQ_CELL_OUTLINE) != 0, size, length, buffer);
}

int TqBinaryShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                            int32_t flags, int32_t size, int32_t *length, uint8_t *buffer) {
  if (buffer == nullptr || code == nullptr || grid == nullptr || length == nullptr)
    return TQ_ERR_NULL_POINTER;
  // A code needs at least two characters. Testing the first one before the second keeps an empty
  // string from being read past its terminator.
  if (code[0] == '\0' || code[1] == '\0') return TQ_ERR_INVALID_GEOHEX;
  TqSimplePoint *ring = nullptr;
  const int status = TqsCreateHexagonFromGeohex(code, level, grid, &ring);
  if (status != kOk) return status;
  return write_hexagon_binary(ring, flags, size, length, buffer);
}

int TqBinaryShapeFromGeohexTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                               int32_t orientation, int32_t flags, int32_t size, int32_t *length,
                               uint8_t *buffer) {
  if (buffer == nullptr || code == nullptr || grid == nullptr || length == nullptr)
    return TQ_ERR_NULL_POINTER;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  TqSimplePoint *ring = nullptr;
  // TqHexagonFromGeohexTri settles the precision, including one carried in the code, so it is
  // passed on unchanged. The ring it hands out becomes the property of write_hexagon_binary below.
  const int status = TqHexagonFromGeohexTri(code, grid, precision, orientation, &ring);
  if (status != kOk) return status;
  return write_hexagon_binary(ring, flags, size, length, buffer);
}

// ---- Code to shape ----

int TqShapeFromGeosquare(const char *code, const GeoShapeInfo *grid, int16_t levels, int32_t flags,
                         TqShape *shape) {
  int status = prepare_target(shape, code != nullptr && grid != nullptr);
  if (status != kOk) return status;
  // Emptying comes before decoding, so a code that cannot be decoded leaves an empty shape and not
  // the previous contents.
  clear_target(shape);
  TqEnvelope cell;
  status = TqsEnvelopeFromGeosquare(code, grid, levels, &cell);
  if (status != kOk) return status;
  // A cell beyond the grid is a success with an empty shape, so callers must look at the entity as
  // well as the status, as TqShapeExtendFilterToBin does. Touching counts as overlap: on a grid
  // ending at x 100, a cell from 100 to 110 goes on and is clipped to zero width, which
  // build_rectangle_cell turns into a line.
  if (cell.minx > grid->maxx || cell.miny > grid->maxy || grid->minx > cell.maxx ||
      grid->miny > cell.maxy)
    return kOk;
  const bool outline = (flags & TQ_CELL_OUTLINE) != 0;
  // Only an outline is clipped; a centre stays that of the full cell. With a grid ending at x 100,
  // a cell from 90 to 110 gives an outline from 90 to 100 but a point at x 100, not 95.
  if (outline) {
    cell.minx = std::max(cell.minx, grid->minx);
    cell.miny = std::max(cell.miny, grid->miny);
    cell.maxx = std::min(cell.maxx, grid->maxx);
    cell.maxy = std::min(cell.maxy, grid->maxy);
  }
  return finish(shape, build_rectangle_cell(cell, outline, shape));
}

int TqShapeFromGeohash(const char *code, int16_t length, int32_t flags, TqShape *shape) {
  int status = prepare_target(shape, code != nullptr);
  if (status != kOk) return status;
  clear_target(shape);
  // The reference must be switched before building, because build_rectangle_cell converts the
  // cell, given in degrees, through the shape's reference. The switch stays in force when the code
  // then fails to decode: the shape is left empty and on code 4326.
  status = use_geohash_system(shape->coordref);
  if (status != kOk) return status;
  TqEnvelope cell;
  status = TqsEnvelopeFromGeohash(code, length, &cell);
  if (status != kOk) return status;
  return finish(shape, build_rectangle_cell(cell, (flags & TQ_CELL_OUTLINE) != 0, shape));
}

int TqShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid, int32_t flags,
                      TqShape *shape) {
  int status = prepare_target(shape, grid != nullptr);
  if (status != kOk) return status;
  clear_target(shape);
  status = (flags & TQ_CELL_HEXAGON) != 0 ? TqsPolyCreateFromGeohex(code, level, grid, shape)
                                          : TqsPointCreateFromGeohex(code, level, grid, shape);
  return finish(shape, status);
}

int TqShapeFromGeohexTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                         int32_t orientation, int32_t flags, TqShape *shape) {
  int status = prepare_target(shape, code != nullptr && grid != nullptr);
  if (status != kOk) return status;
  // This test stands before the clearing, so a wrong orientation leaves the shape's contents
  // alone, whereas a bad code further down leaves it empty.
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  clear_target(shape);
  // A precision carried in the code overrides the argument, and only then does the grid's level
  // fill in for a value out of range. A code carrying 12 is read at 12 even if 20 was passed; one
  // carrying none, with 0 passed, is read at level_base2.
  int16_t own = -1;
  if (TqsGeohexCodeHasPrecisionTri(code, &own)) precision = own;
  precision = grid_precision(precision, grid);
  TqSimplePoint centre;
  status = TqsCenterFromGeohexCodeTri(code, precision, orientation, &centre, grid->top_edge);
  if (status != kOk) return status;
  if ((flags & TQ_CELL_HEXAGON) != 0)
    status = TqsCreatePolyFromPointTri(precision, orientation, shape, centre.x, centre.y,
                                       grid->top_edge);
  else
    status = build_point(centre.x, centre.y, shape);
  return finish(shape, status);
}

int TqShapeFromGeohexTriangleTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                                 int32_t orientation, int32_t flags, TqShape *shape) {
  int status = prepare_target(shape, code != nullptr && grid != nullptr);
  if (status != kOk) return status;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  clear_target(shape);
  precision = grid_precision(precision, grid);
  TriangleInfo info;
  TqsGetTriangleInfoTri(grid, precision, orientation, &info);
  TqSimplePoint centroid;
  status = TqsCenterFromTriangleCodeTri(code, &info, precision, orientation, &centroid);
  if (status != kOk) return status;
  // The outline bit is tested first, so the triangle wins when both bits are set. The triangle is
  // drawn with the orientation and edge held in info, while the hexagon below uses the caller's
  // orientation and the grid's edge.
  if ((flags & TQ_CELL_OUTLINE) != 0) {
    status = TqsCreateTriangleFromPointTri(code, info.orientation, shape, centroid.x, centroid.y,
                                           info.top_edge);
  } else if ((flags & TQ_CELL_HEXAGON) != 0) {
    char *raw = nullptr;
    // The hexagon is found by encoding the triangle's centroid as a hexagon code and decoding that
    // code to the hexagon's centre. The code is wanted without its precision, as the same
    // precision is passed to the decoder next.
    status = TqsGeohexCodeFromPointTri(&centroid, precision, orientation, 0, &raw, grid->top_edge);
    if (status != kOk) return finish(shape, status);
    const CodePtr hex(raw);
    TqSimplePoint centre;
    status = TqsCenterFromGeohexCodeTri(hex.get(), precision, orientation, &centre, grid->top_edge);
    if (status == kOk)
      status = TqsCreatePolyFromPointTri(precision, orientation, shape, centre.x, centre.y,
                                         grid->top_edge);
  } else {
    status = build_point(centroid.x, centroid.y, shape);
  }
  return finish(shape, status);
}

int TqHexagonFromGeohexTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                           int32_t orientation, TqSimplePoint **ring) {
  // The result pointer is set to null before the remaining checks, so a call refused by them never
  // leaves a stale pointer behind. A ring that is returned belongs to the caller and is released
  // with std::free.
  if (ring == nullptr) return TQ_ERR_NULL_POINTER;
  *ring = nullptr;
  if (code == nullptr || grid == nullptr) return TQ_ERR_NULL_POINTER;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  int16_t own = -1;
  if (TqsGeohexCodeHasPrecisionTri(code, &own)) precision = own;
  precision = grid_precision(precision, grid);
  TqSimplePoint centre;
  const int status =
      TqsCenterFromGeohexCodeTri(code, precision, orientation, &centre, grid->top_edge);
  if (status != kOk) return status;
  return TqsCreateHexagonFromPointTri(precision, orientation, ring, centre.x, centre.y,
                                      grid->top_edge);
}

// ---- Shape to code ----

int TqShapeCenterToGeosquare(const TqShape *shape, const GeoShapeInfo *grid, int16_t levels,
                             char *code) {
  // The activity test has to precede shape_centre, which reads the shape's reference without
  // testing the shape itself. The same order holds in the other functions that encode a shape.
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr || grid == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  char *raw = nullptr;
  status = TqsGeosquareFromPoint(&centre, grid, levels, &raw);
  if (status != kOk) return status;
  return deliver(raw, code, TQ_GEOSQUARE_CODE_SIZE, TQ_ERR_BAD_VALUE);
}

int TqShapeCenterToGeohash(const TqShape *shape, int16_t length, qo_struct_t *transformation,
                           int32_t direction, char *code) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  // The converter overwrites pairs in place, so the centre is copied into an array and the point
  // to encode is read back from it, x being longitude and y latitude.
  double xy[1][2] = {{centre.x, centre.y}};
  status = to_geohash_plane(shape, transformation, direction, 1, xy);
  if (status != kOk) return status;
  const TqSimplePoint point{xy[0][0], xy[0][1]};
  char *raw = nullptr;
  status = TqsGeohashFromPoint(&point, geohash_length(length), &raw);
  if (status != kOk) return status;
  return deliver(raw, code, TQ_GEOHASH_CODE_SIZE, TQ_ERR_INVALID_CODE);
}

int TqShapeExtentToGeohash(const TqShape *shape, int16_t length, qo_struct_t *transformation,
                           int32_t direction, char *code) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  double xy[2][2] = {{extent.minx, extent.miny}, {extent.maxx, extent.maxy}};
  status = to_geohash_plane(shape, transformation, direction, 2, xy);
  if (status != kOk) return status;
  // Both corners are encoded to the same length, which makes their characters comparable place by
  // place. A geohash prefix names a larger cell containing the longer code's cell, so the common
  // prefix names one cell that holds both opposite corners, and with them the whole box between.
  const int n = geohash_length(length);
  CodePtr corner[2];
  for (int i = 0; i < 2; ++i) {
    const TqSimplePoint point{xy[i][0], xy[i][1]};
    char *raw = nullptr;
    status = TqsGeohashFromPoint(&point, n, &raw);
    if (status != kOk) return status;
    corner[i].reset(raw);
  }
  // Corners coded 9q8yy and 9q8zn give 9q8. Corners that differ in the first character give an
  // empty string, still with success, so callers must expect a code of length 0. At most n
  // characters and a terminator are written.
  size_t common = 0;
  while (common < static_cast<size_t>(n) && corner[0].get()[common] != '\0' &&
         corner[0].get()[common] == corner[1].get()[common])
    ++common;
  std::memcpy(code, corner[0].get(), common);
  code[common] = '\0';
  return kOk;
}

int TqShapeCenterToGeohex(const TqShape *shape, int16_t level, const GeoShapeInfo *grid,
                          char *code) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr || grid == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  char *raw = nullptr;
  status = TqsGeohexFromPoint(&centre, level, grid, &raw);
  if (status != kOk) return status;
  return deliver(raw, code, TQ_GEOHEX_CODE_SIZE, TQ_ERR_INVALID_GEOHEX);
}

int TqShapeCenterToGeohexTri(const TqShape *shape, int16_t precision, int32_t orientation,
                             int32_t with_precision, char *code, double top_edge) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  // There is no grid argument to supply a level, only the edge length, so a precision out of range
  // becomes the finest one and not the grid's level as elsewhere.
  if (precision < 1 || precision > TQ_GEOHEXTRI_MAX_PRECISION)
    precision = TQ_GEOHEXTRI_MAX_PRECISION;
  char *raw = nullptr;
  status =
      TqsGeohexCodeFromPointTri(&centre, precision, orientation, with_precision, &raw, top_edge);
  if (status != kOk) return status;
  return deliver(raw, code, TQ_GEOHEXTRI_CODE_SIZE, TQ_ERR_INVALID_GEOHEX);
}

int TqShapeCenterToGeohexTriangleTri(const TqShape *shape, const GeoShapeInfo *grid,
                                     int16_t precision, int32_t orientation, char *code) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (code == nullptr || grid == nullptr) return TQ_ERR_NULL_POINTER;
  TqEnvelope extent;
  TqSimplePoint centre;
  int status = shape_centre(shape, &extent, &centre);
  if (status != kOk) return status;
  TriangleInfo info;
  TqsGetTriangleInfoTri(grid, grid_precision(precision, grid), orientation, &info);
  char *raw = nullptr;
  status = TqsEncodeTriangleTri(&centre, &info, &raw);
  if (status != kOk) return status;
  return deliver(raw, code, TQ_TRIANGLE_CODE_SIZE, TQ_ERR_HEX_PRECISION);
}

// ---- Code conversions ----

int TqTriangleCodeFromGeohexCodeTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                                    int32_t orientation, char *codes) {
  if (code == nullptr) return TQ_ERR_INVALID_GEOHEX;
  if (grid == nullptr || codes == nullptr) return TQ_ERR_NULL_POINTER;
  precision = grid_precision(precision, grid);
  // The range is tested after the grid's level may have been substituted, because that level can
  // itself be out of range. The buffer size passed to deliver below is computed from this
  // precision, so the caller must size codes for the precision in effect, not for a 0 it passed
  // in.
  if (precision < 1 || precision > TQ_GEOHEXTRI_MAX_PRECISION) return TQ_ERR_HEX_PRECISION;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  TriangleInfo info;
  TqsGetTriangleInfoTri(grid, precision, orientation, &info);
  TqSimplePoint centre;
  int status = TqsCenterFromGeohexCodeTri(code, precision, orientation, &centre, grid->top_edge);
  if (status != kOk) return status;
  char *raw = nullptr;
  status = TqsCreateTriangleCodeFromPointTri(precision, orientation, &info, &raw, centre.x,
                                             centre.y, grid->top_edge);
  if (status != kOk) return status;
  return deliver(raw, codes, TQ_GEOHEXTRI_SIX_CODES_SIZE(precision), TQ_ERR_HEX_PRECISION);
}

int TqGeohexCodeFromTriangleCodeTri(const char *code, const GeoShapeInfo *grid, int16_t precision,
                                    int32_t orientation, int32_t with_precision, char *out) {
  if (code == nullptr) return TQ_ERR_TRIANGLE_CODE;
  if (grid == nullptr || out == nullptr) return TQ_ERR_NULL_POINTER;
  precision = grid_precision(precision, grid);
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  TriangleInfo info;
  TqsGetTriangleInfoTri(grid, precision, orientation, &info);
  // The centroid stands for the triangle because it lies strictly inside, away from the edges and
  // corners shared with neighbours, where rounding could pick a different hexagon.
  TqSimplePoint centroid;
  int status = TqsCenterFromTriangleCodeTri(code, &info, precision, orientation, &centroid);
  if (status != kOk) return status;
  char *raw = nullptr;
  status = TqsGeohexCodeFromPointTri(&centroid, precision, orientation, with_precision, &raw,
                                     grid->top_edge);
  if (status != kOk) return status;
  return deliver(raw, out, TQ_GEOHEXTRI_CODE_SIZE, TQ_ERR_INVALID_GEOHEX);
}

// ---- Filter extension ----

int TqShapeExtendFilterToBin(const TqShape *filter, int32_t kind, int32_t level, TqShape *result) {
  // The filter's extent is widened by sending each corner through its cell code and back, then
  // moving it to the outer edge of that cell. With square cells of 10, an extent from 12 to 27
  // becomes 10 to 30. The result is a rectangle whatever the filter's shape.
  if (!TqsShapeIsActive(filter) || !TqsShapeIsActive(result)) return TQ_ERR_INACTIVE_SHAPE;
  const int32_t max_level =
      kind == TQ_BIN_GEOHASH ? TQ_GEOHASH_MAX_LENGTH : TQ_GEOHEXTRI_MAX_PRECISION;
  if (kind < TQ_BIN_GEOHASH || kind > TQ_BIN_GEOHEX_VERTICAL || level < 1 || level > max_level)
    return TQ_ERR_BAD_VALUE;
  const auto cell_level = static_cast<int16_t>(level);
  TqEnvelope extent;
  int status = TqShapeGetExtent(const_cast<TqShape *>(filter), 0, &extent);
  if (status != kOk) return status;
  if (filter->entity == TQ_ENTITY_NIL) return TQ_ERR_INVALID_SHAPE;
  const TqCoordRef *coordref = filter->coordref;

  // Geohash cells are taken in longitude/latitude of code 4326.
  ObjectPtr step;
  int32_t direction = 0;
  qo_struct_t *coordsys = coordref != nullptr ? coordref->coordsys : nullptr;
  if (kind == TQ_BIN_GEOHASH) {
    if (coordsys == nullptr) return TQ_ERR_INACTIVE_COORDREF;
    const ObjectPtr wgs84(TqsNbFactoryGeogcs(TQ_GEOHASH_SRID));
    if (!wgs84) return TQ_ERR_UNKNOWN_CS_ID;
    status = geohash_transformation(coordsys, wgs84.get(), &step, &direction);
    if (status != kOk) return status;
  }
  GeoShapeInfo grid{};
  // Square and hexagon cells are computed in the filter's own plane on a grid derived from its
  // reference. For geohash the grid stays zeroed and is not read.
  if (kind != TQ_BIN_GEOHASH) {
    status = TqCoordRefCalcGeoShapeInfo(coordref, &grid);
    if (status != kOk) return status;
  }
  const int32_t orientation =
      kind == TQ_BIN_GEOHEX_VERTICAL ? TQ_GEOHEXTRI_VERTICAL : TQ_GEOHEXTRI_HORIZONTAL;

  // Upper-right, upper-left, lower-left, lower-right; each keeps its own side of its cell.
  const TqSimplePoint corners[4] = {{extent.maxx, extent.maxy},
                                    {extent.minx, extent.maxy},
                                    {extent.minx, extent.miny},
                                    {extent.maxx, extent.miny}};
  TqSimplePoint kept[4];
  for (int i = 0; i < 4; ++i) {
    // Both shapes are made anew for each corner, because TqShapeFromGeohash switches the reference
    // of the cell it fills to code 4326.
    const ShapePtr point(new_shape(coordref));
    const ShapePtr cell(new_shape(coordref));
    if (!point || !cell) return TQ_ERR_NO_MEMORY;
    status = build_point(corners[i].x, corners[i].y, point.get());
    if (status != kOk) return status;
    if (!TqShapeIsPoint(point.get())) return TQ_ERR_INVALID_SHAPE;
    // One buffer serves all three kinds of code, and the encoders check only against their own
    // size constants. The hexagon size must therefore stay at least as large as the geohash and
    // square sizes.
    char code[TQ_GEOHEXTRI_CODE_SIZE];
    if (kind == TQ_BIN_GEOHASH) {
      status = TqShapeCenterToGeohash(point.get(), cell_level, step.get(), direction, code);
      if (status == kOk) status = TqShapeFromGeohash(code, cell_level, TQ_CELL_OUTLINE, cell.get());
    } else if (kind == TQ_BIN_GEOSQUARE) {
      status = TqShapeCenterToGeosquare(point.get(), &grid, cell_level, code);
      if (status == kOk)
        status = TqShapeFromGeosquare(code, &grid, cell_level, TQ_CELL_OUTLINE, cell.get());
    } else {
      // Asking for the precision inside the code lets TqShapeFromGeohexTri recover cell_level from
      // it; the maximum precision passed there is only a fallback.
      status =
          TqShapeCenterToGeohexTri(point.get(), cell_level, orientation, 1, code, grid.top_edge);
      if (status == kOk)
        status = TqShapeFromGeohexTri(code, &grid, TQ_GEOHEXTRI_MAX_PRECISION, orientation,
                                      TQ_CELL_HEXAGON, cell.get());
    }
    if (status != kOk) return status;
    if (cell->entity == TQ_ENTITY_NIL) {
      // A cell outside the grid or the reference's range widens nothing.
      kept[i] = corners[i];
      continue;
    }
    TqEnvelope box;
    status = TqShapeGetExtent(cell.get(), 0, &box);
    if (status != kOk) return status;
    // Corners 0 and 3 are on the right and 0 and 1 at the top, so each moves outwards only. The
    // lower-left corner 12,14 in a cell from 10,10 to 20,20 becomes 10,10; an upper-right corner
    // at the same place would become 20,20.
    kept[i].x = (i == 0 || i == 3) ? box.maxx : box.minx;
    kept[i].y = (i == 0 || i == 1) ? box.maxy : box.miny;
  }
  TqEnvelope box = TqEnvelopeOfPoints(kept);

  // Geohash cells come back from longitude/latitude of code 4326.
  if (kind == TQ_BIN_GEOHASH) {
    double xy[2][2] = {{box.minx, box.miny}, {box.maxx, box.maxy}};
    // The way back undoes to_geohash_plane in reverse order: first the transformation with its
    // direction flipped, 0 to 1 or 1 to 0, then the projection. A conversion that reports just one
    // of the two corners fails, since the box would mix two systems.
    if (step) {
      const int32_t done = qo_geog_to_geog(step.get(), 2, xy, nullptr, 1 - direction);
      if (done != 2 && done != 0) return TQ_ERR_POINT_CONVERSION;
    }
    if (TqsNbIsProjcs(coordsys)) {
      const int32_t done = qo_geog_to_proj(coordsys, 2, xy);
      if (done != 2 && done != 0) return TQ_ERR_POINT_CONVERSION;
    }
    // The corners are sorted again because a conversion need not keep their order on either axis.
    box = TqEnvelope{std::min(xy[0][0], xy[1][0]), std::min(xy[0][1], xy[1][1]),
                     std::max(xy[0][0], xy[1][0]), std::max(xy[0][1], xy[1][1])};
  }
  // Only two corners were converted back, and a projection can bend the sides between them, so the
  // box might fall short of the filter. Joining it with the original extent guarantees that the
  // result never shrinks: a minx of 10.2 against an extent starting at 10.1 becomes 10.1.
  box.minx = std::min(box.minx, extent.minx);
  box.miny = std::min(box.miny, extent.miny);
  box.maxx = std::max(box.maxx, extent.maxx);
  box.maxy = std::max(box.maxy, extent.maxy);
  // The result shape is written only here, so a failure in any earlier step leaves its contents as
  // they were.
  return TqShapeGenerateRectangle(&box, result);
}

// Shapes from and to cell codes: cells of every code kind built as points and outlines, shape
// binary records of cells, codes of shape centres and extents, code to shape to code round trips,
// the two triangle-hexagon codes converted into each other, filters widened to whole cells, and
// the failures of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/apply/qo_pointconv.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_cellshape.h"
#include "shape/model/tq_shapebin.h"
#include "shape/relate/tqs_access.h"

namespace cellshape_test {

namespace {

// The unit factor is radians per degree. This text serves both as the default system of Shape and
// as the source of WorldGrid, so codes and shapes in most tests here share one set of coordinates.
const char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Grads counted from Paris: a geographic system that differs from kWgs84 in datum, prime meridian
// and unit. FilterToBin.Failures uses it to reach the error for a system that would first have to
// be transformed.
const char kNtfParis[] =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
    "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";
// With a false easting of 500000 and a central meridian of 9, the point (500000, 0) is longitude
// 9, latitude 0. The probe below and the projected centre test both use that point.
const char kUtm32[] =
    "PROJCS[\"WGS_1984_UTM_Zone_32N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// Whether the engine can already inverse-project with the UTM system: the projected cases are
// skipped until its projection is in place.
bool Utm32Projects() {
  qo_struct_t *cs = qo_coordsys_from_string(kUtm32);
  double xy[1][2] = {{500000, 0}};
  // The null test comes first and short-circuits, so a text the engine cannot read gives false
  // without a call on a null system. The probe is the projection's own origin.
  const bool ok = cs != nullptr && qo_proj_to_geog(cs, 1, xy) == 1;
  if (cs != nullptr) qo_coordsys_del(cs);
  return ok;
}

// A shape on a coordinate reference of its own; freed with both.
struct Shape {
  // Both pointers belong to this struct: the constructor creates the pair and the destructor
  // releases it. Tests reach through them directly to set flags or read fields.
  TqCoordRef *cr = nullptr;
  TqShape *s = nullptr;
  // text: the system's definition, or null for a reference without a system.
  explicit Shape(const char *text = kWgs84, double false_origin = -400, double units = 1e9) {
    // The checks are EXPECT and not ASSERT because a fatal assertion returns from the function,
    // which GoogleTest does not allow in a constructor.
    EXPECT_EQ(TqCoordRefCreate(&cr), 0);
    if (text != nullptr) {
      EXPECT_EQ(TqCoordRefSetByDescription(cr, text), 0);
    }
    // One false origin serves both axes. With the defaults a step is 1e-9 degrees, and 2^53 steps
    // reach from -400 to about 9.0e6, so whole cells that stick out of the world extent, such as a
    // 360 degree triangle, can still be stored.
    EXPECT_EQ(TqCoordRefSetXY(cr, false_origin, false_origin, units), 0);
    EXPECT_EQ(TqShapeCreate(cr, &s), 0);
  }
  // The shape goes before the reference it was created on. Tests that mark a shape read-only clear
  // the mark again before this runs.
  ~Shape() {
    TqShapeFree(s);
    TqCoordRefFree(cr);
  }
  // A copy would hold the same two pointers and free them a second time.
  Shape(const Shape &) = delete;
  Shape &operator=(const Shape &) = delete;

  // A failed ASSERT in here leaves only the helper. The calling test goes on with whatever the
  // shape then holds, so later failures in that test may just follow from this one.
  void Point(double x, double y) {
    const TqSimplePoint p{x, y};
    ASSERT_EQ(TqShapeGeneratePoint(1, &p, nullptr, nullptr, s), 0);
  }
  // The builder verifies the ring, so a box without width or height fails here instead of becoming
  // a line or a point. Callers pass boxes with a real area.
  void Box(double minx, double miny, double maxx, double maxy) {
    const TqEnvelope e{minx, miny, maxx, maxy};
    ASSERT_EQ(TqShapeGenerateRectangle(&e, s), 0);
  }
  TqEnvelope Extent() const {
    // Zeroed first, so that a call that fails without writing yields a box of zeros and not
    // leftover stack values.
    TqEnvelope e{};
    EXPECT_EQ(TqShapeGetExtent(s, 0, &e), 0);
    return e;
  }
};

// Returned by value, so a test can alter its own grid, for example shrink maxx or raise
// level_base2, without touching the grid of another test.
GeoShapeInfo WorldGrid() {
  GeoShapeInfo g{};
  EXPECT_EQ(TqGeoShapeInfoFromSrText(kWgs84, &g), 0);
  return g;
}

// A tolerance of 0 demands exact equality. A point is checked with the same helper by giving its
// coordinates as both minimum and maximum.
void ExpectBox(const TqEnvelope &e, double minx, double miny, double maxx, double maxy,
               double tolerance = 1e-6) {
  EXPECT_NEAR(e.minx, minx, tolerance);
  EXPECT_NEAR(e.miny, miny, tolerance);
  EXPECT_NEAR(e.maxx, maxx, tolerance);
  EXPECT_NEAR(e.maxy, maxy, tolerance);
}

const char kWorldMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "UNIT[\"Meter\",1.0]]";

// The tolerance loosens the test: each side of outer may fall short of inner by that much. The
// default 1e-7 is a hundred steps of the default shape grid, well above the rounding of stored
// coordinates.
bool Covers(const TqEnvelope &outer, const TqEnvelope &inner, double tolerance = 1e-7) {
  return outer.minx <= inner.minx + tolerance && outer.miny <= inner.miny + tolerance &&
         outer.maxx >= inner.maxx - tolerance && outer.maxy >= inner.maxy - tolerance;
}

TEST(CellShapeGrid, ProjectedGridFromTheHorizon) {
  // Mercator: the extent of the band from -89 to 89 degrees, rounded outward; its geographic
  // horizon spans a whole turn, so the top edge is the projected width.
  GeoShapeInfo g{};
  ASSERT_EQ(TqGeoShapeInfoFromSrText(kWorldMercator, &g), 0);
  // Half the equator, about 20037508.34 m. The grid must reach at least this far and may exceed it
  // by up to 300 m through the outward rounding.
  const double half = 3.141592653589793 * 6378137.0;
  EXPECT_GE(g.maxx, half);
  EXPECT_LE(g.maxx, half + 300);
  EXPECT_EQ(g.minx, -g.maxx);
  // 89 degrees on the ellipsoid: a (atanh(sin 89) - e atanh(e sin 89)), about 3.0198e7 metres.
  EXPECT_GE(g.maxy, 30198000.0);
  EXPECT_LT(g.maxy, 30199000.0);
  EXPECT_EQ(g.span, 360.0);
  EXPECT_EQ(g.width, g.maxx - g.minx);
  EXPECT_EQ(g.top_edge, g.width);
  // The top edge is a little over 40075016 m, whose log2 is about 25.26, so the level is 26: the
  // first power of two, 67108864, that is not less than the edge.
  EXPECT_EQ(g.level_base2, static_cast<int16_t>(std::ceil(std::log2(g.top_edge))));
}

TEST(CellShapeGrid, WorldGridFromText) {
  const GeoShapeInfo g = WorldGrid();
  EXPECT_EQ(g.top_edge, 360.0);
  ExpectBox({g.minx, g.miny, g.maxx, g.maxy}, -180, -90, 180, 90, 0);
  GeoShapeInfo none{};
  EXPECT_EQ(TqGeoShapeInfoFromSrText("NOT A SYSTEM[]", &none), TQ_ERR_BAD_CS_DESCRIPTION);
  EXPECT_EQ(TqGeoShapeInfoFromSrText(nullptr, &none), TQ_ERR_NULL_POINTER);
  TqEnvelope e;
  // Lower case is accepted. A is (0, 0, 360, 360) and C is its lower left quarter, hence (0, 0,
  // 180, 180). This call does not cut the cell to the grid, whose top is at 90.
  ASSERT_EQ(TqGeosquareGetEnvelope("ac", &g, 0, &e), 0);
  ExpectBox(e, 0, 0, 180, 180, 0);
  EXPECT_EQ(TqGeosquareGetEnvelope("ABE", &g, 0, &e), TQ_ERR_INVALID_CODE);
  EXPECT_EQ(TqGeosquareGetEnvelope(nullptr, &g, 0, &e), TQ_ERR_NULL_POINTER);
}

TEST(CellShapeFromCode, GeohashCellAndCentre) {
  Shape t;
  // A length of 0 takes the whole code, and the flag chooses between the outline and, with 0, the
  // centre point: 22.5 is the middle of 0 to 45.
  ASSERT_EQ(TqShapeFromGeohash("s", 0, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_AREA);
  ExpectBox(t.Extent(), 0, 0, 45, 45, 0);
  ASSERT_EQ(TqShapeFromGeohash("s", 0, 0, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_POINT);
  ExpectBox(t.Extent(), 22.5, 22.5, 22.5, 22.5, 0);
  // The length cuts the code; a bad character is refused and leaves the shape empty.
  ASSERT_EQ(TqShapeFromGeohash("s0", 1, TQ_CELL_OUTLINE, t.s), 0);
  ExpectBox(t.Extent(), 0, 0, 45, 45, 0);
  EXPECT_EQ(TqShapeFromGeohash("sa", 0, TQ_CELL_OUTLINE, t.s), TQ_ERR_INVALID_CODE);
  // The shape held a good outline before this call, so the nil entity shows that a refused code
  // clears the earlier content. The read-only refusal in PreambleFailures leaves the content alone
  // instead.
  EXPECT_EQ(t.s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(TqShapeFromGeohash(nullptr, 0, 0, t.s), TQ_ERR_NULL_POINTER);
}

TEST(CellShapeFromCode, GeohashMovesTheShapeOntoLongitudeLatitude) {
  // The cast gives both elements of the braced list the type const char *. A bare nullptr has
  // another type, and the list's element type could then not be deduced.
  for (const char *text : {kUtm32, static_cast<const char *>(nullptr)}) {
    // The shape starts on a metre grid, or on no system at all, with another origin and scale. The
    // checks below show that the call replaces the whole reference, grid included, and not just
    // the system.
    Shape t(text, -5500000, 10000);
    ASSERT_EQ(TqShapeFromGeohash("u4pru", 0, TQ_CELL_OUTLINE, t.s), 0);
    int32_t id = 0, srid = 0;
    EXPECT_EQ(TqCoordRefGetId(t.s->coordref, &id), 0);
    EXPECT_EQ(id, 4326);
    EXPECT_EQ(TqCoordRefGetSrId(t.s->coordref, &srid), 0);
    EXPECT_EQ(srid, 4326);
    double fx, fy, units;
    EXPECT_EQ(TqCoordRefGetXY(t.s->coordref, &fx, &fy, &units), 0);
    EXPECT_EQ(fx, -400);
    EXPECT_EQ(fy, -400);
    EXPECT_EQ(units, 1e9);
    TqEnvelope cell;
    // The expected cell comes from the envelope function, which involves no shape. The tolerance
    // of 1e-9 is one step of the new grid, the most that storing the corners should cost.
    ASSERT_EQ(TqsEnvelopeFromGeohash("u4pru", 0, &cell), 0);
    ExpectBox(t.Extent(), cell.minx, cell.miny, cell.maxx, cell.maxy, 1e-9);
  }
}

TEST(CellShapeFromCode, GeosquareCutToTheGridAndCollapsed) {
  GeoShapeInfo g = WorldGrid();
  Shape t;
  // The cell A is (0, 0, 360, 360): its outline is cut to the grid extent.
  ASSERT_EQ(TqShapeFromGeosquare("A", &g, 0, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_AREA);
  ExpectBox(t.Extent(), 0, 0, 180, 90, 0);
  // The centre is that of the uncut cell: AC spans 0 to 180 both ways, so y is 90. Cutting to the
  // grid first would have given 45.
  ASSERT_EQ(TqShapeFromGeosquare("AC", &g, 0, 0, t.s), 0);
  ExpectBox(t.Extent(), 90, 90, 90, 90, 0);
  // AA is (180, 180, 360, 360), wholly above the grid: an empty shape.
  ASSERT_EQ(TqShapeFromGeosquare("AA", &g, 0, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(t.s->num_points, 0);
  // Cut to less than one system unit wide: a line; in both directions: a point.
  g.maxx = 1e-10;
  // The cut cell is now 1e-10 wide while a grid step is 1e-9, so its left and right sides fall on
  // the same step. The ring would be flat, which an area may not be, so two points along y remain.
  ASSERT_EQ(TqShapeFromGeosquare("A", &g, 0, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_SIMPLE_LINE);
  EXPECT_EQ(t.s->num_points, 2);
  // maxx is still 1e-10 from above, so now neither direction spans a step.
  g.maxy = 1e-10;
  ASSERT_EQ(TqShapeFromGeosquare("A", &g, 0, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_POINT);
  g = WorldGrid();
  // The code has two letters but the level says 3, and the mismatch is refused. In the round trip
  // below the level passed is the one the code was made with.
  EXPECT_EQ(TqShapeFromGeosquare("AB", &g, 3, TQ_CELL_OUTLINE, t.s), TQ_ERR_INVALID_CODE);
  EXPECT_EQ(TqShapeFromGeosquare("A", nullptr, 0, 0, t.s), TQ_ERR_NULL_POINTER);
}

TEST(CellShapeFromCode, AlphanumericHexagon) {
  const GeoShapeInfo g = WorldGrid();
  Shape t;
  ASSERT_EQ(TqShapeFromGeohex("OY", 0, &g, TQ_CELL_HEXAGON, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_AREA);
  // Six corners and the closing point. The cell is centred on the origin with its corners left and
  // right: half the height is 13.333333 * sqrt(3) / 2 = 11.547005.
  EXPECT_EQ(t.s->num_points, 7);
  ExpectBox(t.Extent(), -13.333333, -11.547005, 13.333333, 11.547005);
  ASSERT_EQ(TqShapeFromGeohex("OY", 0, &g, 0, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_POINT);
  ExpectBox(t.Extent(), 0, 0, 0, 0, 1e-9);
  EXPECT_EQ(TqShapeFromGeohex("O", 0, &g, 0, t.s), TQ_ERR_INVALID_GEOHEX);
  // A null code is reported as a bad code here, not as a null pointer as the geohash, geosquare
  // and colon builders do.
  EXPECT_EQ(TqShapeFromGeohex(nullptr, 0, &g, 0, t.s), TQ_ERR_INVALID_GEOHEX);
}

TEST(CellShapeFromCode, ColonHexagon) {
  // Not const, although this test leaves the grid unaltered. Its top edge of 360 is the hexagon
  // edge at precision 1, and two halvings give 90 at precision 3.
  GeoShapeInfo g = WorldGrid();
  Shape t;
  // Precision 3 on the top edge 360: the centre of 1:0 is (135, 77.942286), edge 90.
  ASSERT_EQ(TqShapeFromGeohexTri("1:0", &g, 3, 2, TQ_CELL_HEXAGON, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_AREA);
  // In orientation 2 column 1 is centred at x = 1.5 * 90 = 135 and y = 90 * sqrt(3) / 2 =
  // 77.942286. The corners lie 90 to the left and right, the flat sides 77.942286 above and below,
  // so the lower side is at 0.
  ExpectBox(t.Extent(), 45, 77.942286 - 77.942286, 225, 2 * 77.942286);
  // The code's own precision takes the argument's place.
  ASSERT_EQ(TqShapeFromGeohexTri("1:0:3", &g, 50, 2, 0, t.s), 0);
  ExpectBox(t.Extent(), 135, 77.942286, 135, 77.942286);
  ASSERT_EQ(TqShapeFromGeohexTri("1:0", &g, 3, 1, 0, t.s), 0);
  // In orientation 1 the neighbour lies straight to the right at 90 * sqrt(3) = 155.884573, with y
  // still 0. The same code thus names different places in the two orientations, and the
  // orientation must travel with the code.
  ExpectBox(t.Extent(), 155.884573, 0, 155.884573, 0);
  TqSimplePoint *ring = nullptr;
  // The function allocates the closed ring of seven points, and the caller releases it with free.
  ASSERT_EQ(TqHexagonFromGeohexTri("1:0", &g, 3, 1, &ring), 0);
  EXPECT_NEAR(ring[1].x, 155.884573, 1e-6);  // the top corner
  EXPECT_NEAR(ring[1].y, 90, 1e-9);
  EXPECT_EQ(ring[0].x, ring[6].x);
  std::free(ring);
  // A precision outside 1..50 is the grid's level base 2.
  ASSERT_EQ(TqShapeFromGeohexTri("1:0", &g, 0, 2, 0, t.s), 0);
  double edge = 0;
  // The 720 is twice the grid's top edge of 360, the same convention as in the test of the six
  // triangles below. The next line repeats the rule 1.5 * edge for the centre of column 1 in
  // orientation 2.
  ASSERT_EQ(TqsGetEdgeLengthTri(g.level_base2, &edge, 720), 0);
  EXPECT_NEAR(t.Extent().minx, 1.5 * edge, 1e-9);

  EXPECT_EQ(TqShapeFromGeohexTri("1:0", &g, 3, 3, 0, t.s), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqShapeFromGeohexTri("abc", &g, 3, 2, 0, t.s), TQ_ERR_INVALID_GEOHEX);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_NIL);
  // A precision written in the code must itself lie in 1..50. It does not fall back to the grid's
  // level as an argument out of range does.
  EXPECT_EQ(TqShapeFromGeohexTri("1:0:60", &g, 3, 2, 0, t.s), TQ_ERR_HEX_PRECISION);
  EXPECT_EQ(TqShapeFromGeohexTri(nullptr, &g, 3, 2, 0, t.s), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqHexagonFromGeohexTri("1:0", &g, 3, 0, &ring), TQ_ERR_HEX_ORIENTATION);
  // ring still held the address freed above, so null here shows that the failing call resets its
  // output and a caller cannot free it twice.
  EXPECT_EQ(ring, nullptr);
  // A hexagon beyond the reference's range is an empty shape.
  ASSERT_EQ(TqShapeFromGeohexTri("100000:0", &g, 1, 2, TQ_CELL_HEXAGON, t.s), 0);
  // At precision 1 the edge is 360, so column 100000 is centred at 1.5 * 360 * 100000 = 5.4e7,
  // beyond the roughly 9.0e6 this reference can store. The call still returns 0: being out of
  // range is no error here.
  EXPECT_EQ(t.s->entity, TQ_ENTITY_NIL);
}

TEST(CellShapeFromCode, TriangleCodes) {
  GeoShapeInfo g = WorldGrid();
  Shape t;
  ASSERT_EQ(TqShapeFromGeohexTriangleTri("A", &g, 1, 2, TQ_CELL_OUTLINE, t.s), 0);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_AREA);
  // Three corners and the closing point. The side is the top edge 360 and the height 360 * sqrt(3)
  // / 2 = 311.769145; the centroid checked below lies at a third of that, 103.923048.
  EXPECT_EQ(t.s->num_points, 4);
  ExpectBox(t.Extent(), -360, 0, 0, 311.769145);
  ASSERT_EQ(TqShapeFromGeohexTriangleTri("A", &g, 1, 2, 0, t.s), 0);
  ExpectBox(t.Extent(), -180, 103.923048, -180, 103.923048);
  // Bit 0x2: the hexagon of precision 1 that holds the centroid, 0:0.
  ASSERT_EQ(TqShapeFromGeohexTriangleTri("A", &g, 1, 2, TQ_CELL_HEXAGON, t.s), 0);
  EXPECT_EQ(t.s->num_points, 7);
  ExpectBox(t.Extent(), -360, -311.769145, 360, 311.769145);
  // Bit 0x1 wins over bit 0x2.
  ASSERT_EQ(TqShapeFromGeohexTriangleTri("B", &g, 1, 1, TQ_CELL_OUTLINE | TQ_CELL_HEXAGON, t.s), 0);
  // The box tells the two results apart: the hexagon would reach just as far to the left of 0 as
  // to the right, while the triangle starts at 0.
  ExpectBox(t.Extent(), 0, -180, 311.769145, 180);
  EXPECT_EQ(TqShapeFromGeohexTriangleTri("AZC", &g, 3, 2, 0, t.s), TQ_ERR_TRIANGLE_CODE);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(TqShapeFromGeohexTriangleTri("A", &g, 3, 5, 0, t.s), TQ_ERR_HEX_ORIENTATION);
}

TEST(CellShapeFromCode, PreambleFailures) {
  const GeoShapeInfo g = WorldGrid();
  Shape t;
  t.Point(1, 2);
  // The read-only state is tested before anything is written, so the point survives three refused
  // calls. The mark is cleared afterwards because the shape is used and freed later.
  ASSERT_EQ(TqShapeSetReadOnly(t.s, 1), 0);
  EXPECT_EQ(TqShapeFromGeohash("s", 0, 0, t.s), TQ_ERR_READ_ONLY);
  EXPECT_EQ(TqShapeFromGeosquare("A", &g, 0, 0, t.s), TQ_ERR_READ_ONLY);
  EXPECT_EQ(TqShapeFromGeohexTri("0:0", &g, 3, 2, 0, t.s), TQ_ERR_READ_ONLY);
  EXPECT_EQ(t.s->entity, TQ_ENTITY_POINT);  // untouched
  ASSERT_EQ(TqShapeSetReadOnly(t.s, 0), 0);
  // A zeroed record counts as inactive. A null shape gives the same status, not the null pointer
  // error that a null code or grid gives in other builders.
  TqShape dead{};
  EXPECT_EQ(TqShapeFromGeohash("s", 0, 0, &dead), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeFromGeohex("OY", 0, &g, 0, nullptr), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeFromGeohexTriangleTri("A", &g, 1, 2, 0, &dead), TQ_ERR_INACTIVE_SHAPE);

  // A result with z and m loses both.
  Shape zm;
  const TqSimplePoint p{1, 1};
  const double z = 5, m = 6;
  ASSERT_EQ(TqCoordRefSetZ(zm.cr, -1000, 1000), 0);
  ASSERT_EQ(TqCoordRefSetM(zm.cr, -1000, 1000), 0);
  // The z and m ranges were set on the reference after the shape was created, so the reference is
  // handed to the shape again before a point with z and m is built.
  ASSERT_EQ(TqShapeSetCoordRef(zm.s, zm.cr), 0);
  ASSERT_EQ(TqShapeGeneratePoint(1, &p, &z, &m, zm.s), 0);
  // Confirms that z is really there first; otherwise the null checks after the geohash call would
  // prove nothing.
  ASSERT_NE(zm.s->z, nullptr);
  ASSERT_EQ(TqShapeFromGeohash("s", 0, TQ_CELL_OUTLINE, zm.s), 0);
  EXPECT_EQ(zm.s->z, nullptr);
  EXPECT_EQ(zm.s->m, nullptr);
  EXPECT_EQ(TqShapeIs3D(zm.s), 0);
}

TEST(CellShapeToCode, CentresAndExtents) {
  const GeoShapeInfo g = WorldGrid();
  Shape t;
  t.Box(5, 5, 15, 15);  // centre (10, 10)
  // Sized for a list of six codes at precision 50, which makes it large enough for the single
  // codes written in this test.
  char code[TQ_GEOHEXTRI_SIX_CODES_SIZE(50)];
  ASSERT_EQ(TqShapeCenterToGeosquare(t.s, &g, 2, code), 0);
  EXPECT_STREQ(code, "AC");
  ASSERT_EQ(TqShapeCenterToGeohash(t.s, 1, nullptr, 0, code), 0);
  EXPECT_STREQ(code, "s");
  // Level 32 is a special value that gives ten characters, while 31 is still taken literally.
  // GeohashLevel32UsesTenCharacters checks that filters follow the same rule.
  ASSERT_EQ(TqShapeCenterToGeohash(t.s, 32, nullptr, 0, code), 0);
  EXPECT_EQ(std::strlen(code), 10u);
  ASSERT_EQ(TqShapeCenterToGeohash(t.s, 31, nullptr, 0, code), 0);
  EXPECT_EQ(std::strlen(code), 31u);
  ASSERT_EQ(TqShapeCenterToGeohex(t.s, 3, &g, code), 0);
  char *direct = nullptr;
  const TqSimplePoint c{10, 10};
  ASSERT_EQ(TqsGeohexFromPoint(&c, 3, &g, &direct), 0);
  EXPECT_STREQ(code, direct);
  std::free(direct);
  // The 1 after the orientation appends the precision, hence 0:0:3. The hexagon 0:0 at precision 3
  // has an edge of 90 around the origin and so holds (10, 10).
  ASSERT_EQ(TqShapeCenterToGeohexTri(t.s, 3, 2, 1, code, 360), 0);
  EXPECT_STREQ(code, "0:0:3");
  // Without a valid precision the finest, 50, whose int32 cells reach about 2e-3 degrees.
  EXPECT_EQ(TqShapeCenterToGeohexTri(t.s, 0, 1, 1, code, 360), TQ_ERR_OUT_OF_GRID);
  Shape near_origin;
  // At 1e-4 degrees the point is well inside the 2e-3 that precision 50 can index, so the same
  // fallback that failed for (10, 10) succeeds.
  near_origin.Point(1e-4, -1e-4);
  ASSERT_EQ(TqShapeCenterToGeohexTri(near_origin.s, 0, 1, 1, code, 360), 0);
  EXPECT_NE(std::strstr(code, ":50"), nullptr);
  ASSERT_EQ(TqShapeCenterToGeohexTriangleTri(t.s, &g, 1, 2, code), 0);
  EXPECT_STREQ(code, "B");  // (10, 10) is nearest the centroid of B

  // The extent's code is the longest common prefix of its corners' codes.
  TqEnvelope cell;
  ASSERT_EQ(TqsEnvelopeFromGeohash("u4pru", 0, &cell), 0);
  // The box is drawn in by a tenth on each side. A corner lying exactly on the cell's border could
  // be coded into the neighbouring cell and shorten the common prefix.
  const double dx = (cell.maxx - cell.minx) / 10, dy = (cell.maxy - cell.miny) / 10;
  t.Box(cell.minx + dx, cell.miny + dy, cell.maxx - dx, cell.maxy - dy);
  ASSERT_EQ(TqShapeExtentToGeohash(t.s, 5, nullptr, 0, code), 0);
  EXPECT_STREQ(code, "u4pru");
  ASSERT_EQ(TqShapeExtentToGeohash(t.s, 3, nullptr, 0, code), 0);
  EXPECT_STREQ(code, "u4p");
  t.Box(10, -1, 11, 1);  // across the equator
  ASSERT_EQ(TqShapeExtentToGeohash(t.s, 8, nullptr, 0, code), 0);
  // The corners below and above the equator already differ in the first character. An empty prefix
  // is a valid answer with status 0, so callers must be ready for an empty code.
  EXPECT_STREQ(code, "");
}

TEST(CellShapeToCode, ProjectedShapesAreCodedInLongitudeLatitude) {
  Shape t(kUtm32, -5500000, 10000);
  t.Point(500000, 0);  // the central meridian 9 degrees east on the equator
  char code[TQ_GEOHASH_CODE_SIZE];
  if (!Utm32Projects()) {
    // Without the projection the exact error is still checked before skipping, so the test covers
    // the failure path as well.
    EXPECT_EQ(TqShapeCenterToGeohash(t.s, 8, nullptr, 0, code), TQ_ERR_POINT_CONVERSION);
    GTEST_SKIP() << "transverse Mercator not available yet";
  }
  ASSERT_EQ(TqShapeCenterToGeohash(t.s, 8, nullptr, 0, code), 0);
  const TqSimplePoint p{9, 0};
  char *direct = nullptr;
  ASSERT_EQ(TqsGeohashFromPoint(&p, 8, &direct), 0);
  EXPECT_STREQ(code, direct);
  std::free(direct);
}

TEST(CellShapeToCode, Failures) {
  const GeoShapeInfo g = WorldGrid();
  char code[TQ_GEOHEXTRI_CODE_SIZE];
  // A marker to show that a failing call writes nothing to the caller's buffer. It is compared
  // after the failures for a missing system and again after those for arguments and levels.
  std::strcpy(code, "unchanged");
  Shape empty;
  // A shape without points is reported as inactive by these functions, whereas
  // TqShapeExtendFilterToBin calls an empty filter invalid.
  EXPECT_EQ(TqShapeCenterToGeohex(empty.s, 3, &g, code), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeCenterToGeosquare(empty.s, &g, 3, code), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeCenterToGeohash(empty.s, 5, nullptr, 0, code), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeCenterToGeohexTri(empty.s, 3, 2, 0, code, 360), TQ_ERR_INACTIVE_SHAPE);
  Shape plain(nullptr, -1000, 1000);
  plain.Point(1, 1);
  EXPECT_EQ(TqShapeCenterToGeosquare(plain.s, &g, 3, code), TQ_ERR_INACTIVE_COORDREF);
  EXPECT_EQ(TqShapeCenterToGeohash(plain.s, 5, nullptr, 0, code), TQ_ERR_INACTIVE_COORDREF);
  EXPECT_STREQ(code, "unchanged");
  Shape t;
  t.Point(1, 1);
  EXPECT_EQ(TqShapeCenterToGeosquare(t.s, nullptr, 3, code), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeCenterToGeohash(t.s, 5, nullptr, 0, nullptr), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqShapeCenterToGeohexTri(t.s, 3, 7, 0, code, 360), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqShapeCenterToGeohex(t.s, 16, &g, code), TQ_ERR_BAD_VALUE);
  // A grid whose level base 2 is beyond the code's letters.
  GeoShapeInfo deep = g;
  deep.level_base2 = 60;
  // Level 0 asks for the grid's level base 2, here 60. The geosquare coder reports this as a bad
  // code and the triangle coder as a bad precision, so the two statuses are not interchangeable.
  EXPECT_EQ(TqShapeCenterToGeosquare(t.s, &deep, 0, code), TQ_ERR_INVALID_CODE);
  EXPECT_EQ(TqShapeCenterToGeohexTriangleTri(t.s, &deep, 0, 2, code), TQ_ERR_HEX_PRECISION);
  EXPECT_STREQ(code, "unchanged");
  // Cell indices beyond an int32.
  t.Point(170, 80);
  // At precision 50 the edge is about 6.4e-13 degrees, which puts x = 170 in a column near 1.8e14,
  // far above the int32 limit of about 2.1e9.
  EXPECT_EQ(TqShapeCenterToGeohexTri(t.s, 50, 2, 0, code, 360), TQ_ERR_OUT_OF_GRID);
}

// Code to centre point to code, for every kind at several levels.
TEST(CellShapeRoundTrip, EveryKindAtSeveralLevels) {
  const GeoShapeInfo g = WorldGrid();
  // A fixed seed repeats the same points from run to run, so a failure can be reproduced; the
  // trace below names the point.
  std::mt19937 rng(4326);
  std::uniform_real_distribution<double> lon(-179, 179), lat(-89, 89);
  Shape t;
  char code[TQ_GEOHEXTRI_SIX_CODES_SIZE(50)];
  for (int i = 0; i < 40; ++i) {
    const TqSimplePoint p{lon(rng), lat(rng)};
    SCOPED_TRACE(::testing::Message() << p.x << " " << p.y);
    for (int16_t level : {1, 4, 9, 12}) {
      char *raw = nullptr;
      // The direct function supplies the reference code. Going through the centre keeps the trip
      // stable: a twelve character cell is about 1.7e-7 degrees high, so its centre is some 8e-8
      // from the border, and rounding to steps of 1e-9 cannot carry it across.
      ASSERT_EQ(TqsGeohashFromPoint(&p, level, &raw), 0);
      const std::string geohash(raw);
      // Copied and freed at once, because a failing ASSERT further down returns from the test and
      // would leak the buffer.
      std::free(raw);
      ASSERT_EQ(TqShapeFromGeohash(geohash.c_str(), 0, 0, t.s), 0);
      ASSERT_EQ(TqShapeCenterToGeohash(t.s, level, nullptr, 0, code), 0);
      EXPECT_EQ(geohash, code);
    }
    for (int16_t level : {1, 6, 14, 22}) {
      char *raw = nullptr;
      ASSERT_EQ(TqsGeosquareFromPoint(&p, &g, level, &raw), 0);
      const std::string square(raw);
      std::free(raw);
      ASSERT_EQ(TqShapeFromGeosquare(square.c_str(), &g, level, 0, t.s), 0);
      ASSERT_EQ(TqShapeCenterToGeosquare(t.s, &g, level, code), 0);
      EXPECT_EQ(square, code);
    }
    for (int16_t level : {0, 3, 8}) {
      char *raw = nullptr;
      ASSERT_EQ(TqsGeohexFromPoint(&p, level, &g, &raw), 0);
      const std::string hex(raw);
      std::free(raw);
      ASSERT_EQ(TqShapeFromGeohex(hex.c_str(), level, &g, 0, t.s), 0);
      if (t.s->entity == TQ_ENTITY_NIL) continue;  // a centre beyond the reference's range
      ASSERT_EQ(TqShapeCenterToGeohex(t.s, level, &g, code), 0);
      EXPECT_EQ(hex, code);
    }
    for (int32_t orientation : {1, 2}) {
      for (int16_t precision : {2, 9, 17, 26}) {
        char *raw = nullptr;
        ASSERT_EQ(TqsGeohexCodeFromPointTri(&p, precision, orientation, 1, &raw, 360), 0);
        const std::string hex(raw);
        std::free(raw);
        // The code was made with its precision appended, so the 50 passed here is overridden by
        // the code's own value.
        ASSERT_EQ(TqShapeFromGeohexTri(hex.c_str(), &g, 50, orientation, 0, t.s), 0);
        ASSERT_EQ(TqShapeCenterToGeohexTri(t.s, precision, orientation, 1, code, 360), 0);
        EXPECT_EQ(hex, code);

        // The shape holds a hexagon's centre, the corner where its six triangles meet, so which of
        // them is chosen is a matter of rounding. The test therefore fixes no expected code but
        // takes the one given, moves to that triangle's centroid and requires the same code from
        // there.
        ASSERT_EQ(TqShapeCenterToGeohexTriangleTri(t.s, &g, precision, orientation, code), 0);
        const std::string triangle(code);
        // A triangle code has one letter for each level of precision.
        EXPECT_EQ(triangle.size(), static_cast<size_t>(precision));
        ASSERT_EQ(
            TqShapeFromGeohexTriangleTri(triangle.c_str(), &g, precision, orientation, 0, t.s), 0);
        ASSERT_EQ(TqShapeCenterToGeohexTriangleTri(t.s, &g, precision, orientation, code), 0);
        EXPECT_EQ(triangle, code);
      }
    }
  }
}

TEST(CellShapeBinary, RecordsOfCells) {
  const GeoShapeInfo g = WorldGrid();
  std::vector<uint8_t> buffer(1024);
  const auto size = static_cast<int32_t>(buffer.size());
  int32_t length = 0, type = 0;
  Shape t;

  ASSERT_EQ(TqBinaryShapeFromGeohash("s", 0, 0, size, &length, buffer.data()), 0);
  EXPECT_EQ(length, 20);  // type and one x, y pair
  // Records are checked by reading them back into a shape, with the written length as the limit.
  // The coordinates thereby pass through the grid of t, hence a tolerance of one step.
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POINT);
  ExpectBox(t.Extent(), 22.5, 22.5, 22.5, 22.5, 1e-9);

  ASSERT_EQ(TqBinaryShapeFromGeohash("s", 0, TQ_CELL_OUTLINE, size, &length, buffer.data()), 0);
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POLYGON);
  ExpectBox(t.Extent(), 0, 0, 45, 45, 1e-9);

  ASSERT_EQ(TqBinaryShapeFromGeosquare("AC", &g, 0, TQ_CELL_OUTLINE, size, &length, buffer.data()),
            0);
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POLYGON);
  // Unlike TqShapeFromGeosquare with the outline flag, the record holds the whole cell: y reaches
  // 180 although the grid ends at 90.
  ExpectBox(t.Extent(), 0, 0, 180, 180, 1e-9);

  ASSERT_EQ(TqBinaryShapeFromGeohex("OY", 0, &g, TQ_CELL_HEXAGON, size, &length, buffer.data()), 0);
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POLYGON);
  EXPECT_EQ(t.s->num_points, 7);
  ExpectBox(t.Extent(), -13.333333, -11.547005, 13.333333, 11.547005);

  ASSERT_EQ(TqBinaryShapeFromGeohexTri("1:0:3", &g, 0, 2, 0, size, &length, buffer.data()), 0);
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POINT);
  ExpectBox(t.Extent(), 135, 77.942286, 135, 77.942286);

  ASSERT_EQ(
      TqBinaryShapeFromGeohexTri("1:0", &g, 3, 1, TQ_CELL_HEXAGON, size, &length, buffer.data()),
      0);
  ASSERT_EQ(TqShapeFromBinaryBounded(buffer.data(), length, &type, t.s), 0);
  EXPECT_EQ(type, TQ_SHP_POLYGON);
  // Orientation 1 has corners above and below: the height reaches a full edge of 90 to each side
  // of the centre, the width only 90 * sqrt(3) / 2 = 77.942286.
  ExpectBox(t.Extent(), 155.884573 - 77.942286, -90, 155.884573 + 77.942286, 90);

  EXPECT_EQ(TqBinaryShapeFromGeohash(nullptr, 0, 0, size, &length, buffer.data()),
            TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqBinaryShapeFromGeohash("s", 0, 0, size, &length, nullptr), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqBinaryShapeFromGeohash("sa", 0, 0, size, &length, buffer.data()),
            TQ_ERR_INVALID_CODE);
  EXPECT_EQ(TqBinaryShapeFromGeohex("O", 0, &g, 0, size, &length, buffer.data()),
            TQ_ERR_INVALID_GEOHEX);
  EXPECT_EQ(TqBinaryShapeFromGeohexTri("1:0", &g, 3, 4, 0, size, &length, buffer.data()),
            TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqBinaryShapeFromGeosquare("A", nullptr, 0, 0, size, &length, buffer.data()),
            TQ_ERR_NULL_POINTER);
}

TEST(CellCodeConversion, TriangleCodesOfAHexagonAndBack) {
  const GeoShapeInfo g = WorldGrid();
  char codes[TQ_GEOHEXTRI_SIX_CODES_SIZE(50)];
  ASSERT_EQ(TqTriangleCodeFromGeohexCodeTri("0:0", &g, 1, 2, codes), 0);
  EXPECT_STREQ(codes, "B, C, A, G, F, E");
  ASSERT_EQ(TqTriangleCodeFromGeohexCodeTri("0:0", &g, 1, 1, codes), 0);
  // The same cycle of letters as in orientation 2, begun one triangle later. The comparison fixes
  // the order of the list and its ", " separator, not just the set of codes.
  EXPECT_STREQ(codes, "C, A, G, F, E, B");
  ASSERT_EQ(TqTriangleCodeFromGeohexCodeTri("1:0", &g, 3, 2, codes), 0);
  EXPECT_STREQ(codes, "BCF, BCE, BBA, BBC, BBD, BCH");
  for (const char *triangle : {"BCF", "BCE", "BBA", "BBC", "BBD", "BCH"}) {
    char hex[TQ_GEOHEXTRI_CODE_SIZE];
    // The way back from each of the six codes listed above. The argument after the orientation
    // decides whether the precision is appended, as in 1:0:3.
    ASSERT_EQ(TqGeohexCodeFromTriangleCodeTri(triangle, &g, 3, 2, 0, hex), 0);
    EXPECT_STREQ(hex, "1:0") << triangle;
    ASSERT_EQ(TqGeohexCodeFromTriangleCodeTri(triangle, &g, 3, 2, 1, hex), 0);
    EXPECT_STREQ(hex, "1:0:3") << triangle;
  }
  // Each direction reports a null code with the status it uses for a malformed one; the null
  // pointer status is left for the missing grid.
  EXPECT_EQ(TqGeohexCodeFromTriangleCodeTri(nullptr, &g, 3, 2, 0, codes), TQ_ERR_TRIANGLE_CODE);
  EXPECT_EQ(TqTriangleCodeFromGeohexCodeTri(nullptr, &g, 3, 2, codes), TQ_ERR_INVALID_GEOHEX);
  EXPECT_EQ(TqTriangleCodeFromGeohexCodeTri("1:0", nullptr, 3, 2, codes), TQ_ERR_NULL_POINTER);
  EXPECT_EQ(TqTriangleCodeFromGeohexCodeTri("1:0", &g, 3, 0, codes), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqGeohexCodeFromTriangleCodeTri("BCF", &g, 3, 9, 0, codes), TQ_ERR_HEX_ORIENTATION);
  EXPECT_EQ(TqGeohexCodeFromTriangleCodeTri("BZF", &g, 3, 2, 0, codes), TQ_ERR_TRIANGLE_CODE);
  GeoShapeInfo deep = g;
  // One above the highest precision, 50. It takes effect because the call passes precision 0,
  // which falls back to this field.
  deep.level_base2 = 51;
  EXPECT_EQ(TqTriangleCodeFromGeohexCodeTri("1:0", &deep, 0, 2, codes), TQ_ERR_HEX_PRECISION);
}

// Every hexagon's six triangles lie in it, at several precisions and in both orientations. The
// triangles nest in the top hexagon (circumradius 360, inradius 311.77), so the hexagons are
// taken wholly inside it.
TEST(CellCodeConversion, SixTrianglesMapBackToTheirHexagon) {
  const GeoShapeInfo g = WorldGrid();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int32_t orientation : {1, 2}) {
    for (int16_t precision : {2, 5, 11, 20, 50}) {
      double edge = 0;
      ASSERT_EQ(TqsGetEdgeLengthTri(precision, &edge, 720), 0);
      // Within the int32 cells of the finest precisions too.
      const double reach = std::min((311.76 - 2 * edge) / std::sqrt(2.0), edge * 1e6);
      for (int i = 0; i < 12; ++i) {
        // The corner of the square of points is 311.76 - 2 * edge from the origin. A hexagon's
        // centre is at most one edge from its point and its corners one edge further, so it stays
        // inside the inradius. At precision 2 the edge is 180 and reach about -34; the sign does
        // not matter for a symmetric range, and such points fall in 0:0.
        const TqSimplePoint p{unit(rng) * reach, unit(rng) * reach};
        char *raw = nullptr;
        ASSERT_EQ(TqsGeohexCodeFromPointTri(&p, precision, orientation, 0, &raw, 360), 0);
        const std::string hex(raw);
        std::free(raw);
        SCOPED_TRACE(::testing::Message() << orientation << " " << precision << " " << hex);
        char codes[TQ_GEOHEXTRI_SIX_CODES_SIZE(50)];
        ASSERT_EQ(TqTriangleCodeFromGeohexCodeTri(hex.c_str(), &g, precision, orientation, codes),
                  0);
        // Six codes of precision letters each and five separators of two characters, which make
        // the 10.
        EXPECT_EQ(std::strlen(codes), static_cast<size_t>(6 * precision + 10));
        std::string list(codes);
        for (size_t start = 0; start < list.size();) {
          size_t end = list.find(", ", start);
          if (end == std::string::npos) end = list.size();
          const std::string triangle = list.substr(start, end - start);
          char back[TQ_GEOHEXTRI_CODE_SIZE];
          ASSERT_EQ(TqGeohexCodeFromTriangleCodeTri(triangle.c_str(), &g, precision, orientation, 0,
                                                    back),
                    0);
          EXPECT_EQ(hex, back) << triangle;
          // Steps over the two characters of the separator. After the last code end is the list's
          // size, so start passes it and the loop ends.
          start = end + 2;
        }
      }
    }
  }
}

TEST(CellGeohashTopEdge, EquatorialCell) {
  Shape t;
  double edge = 0;
  // The cell k is (0, 0) to (45, 45), measured in the reference's own units: degrees here.
  ASSERT_EQ(TqCoordRefCalcGeohashTopEdge(t.cr, 1, nullptr, &edge), 0);
  // The result is the mean of the cell's four sides, as the projected case below spells out; in
  // degrees each side is 45.
  EXPECT_NEAR(edge, 45, 1e-6);
  double finer = 0;
  ASSERT_EQ(TqCoordRefCalcGeohashTopEdge(t.cr, 5, nullptr, &finer), 0);
  // A cell of five characters is about 0.044 degrees on a side, far below 45 / 20 = 2.25.
  EXPECT_LT(finer, edge / 20);
  // In a projected system, metres: on the world Mercator the bottom and top sides are 45 degrees
  // of the equator, the two meridian sides the northing of 45 degrees (Snyder 7-7).
  Shape mercator(kWorldMercator, -1e9, 1e4);
  ASSERT_EQ(TqCoordRefCalcGeohashTopEdge(mercator.cr, 1, nullptr, &edge), 0);
  // The eccentricity from the inverse flattening: e squared is f * (2 - f) with f = 1 /
  // 298.257223563.
  const double a = 6378137.0, e = std::sqrt((2 - 1 / 298.257223563) / 298.257223563);
  const double phi = M_PI / 4, es = e * std::sin(phi);
  const double northing =
      a * std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - es) / (1 + es), e / 2));
  EXPECT_NEAR(edge, (2 * a * M_PI / 4 + 2 * northing) / 4, 1e-3);
  EXPECT_EQ(TqCoordRefCalcGeohashTopEdge(t.cr, 1, nullptr, nullptr), TQ_ERR_NULL_POINTER);
  Shape plain(nullptr);
  EXPECT_EQ(TqCoordRefCalcGeohashTopEdge(plain.cr, 1, nullptr, &edge), TQ_ERR_INACTIVE_COORDREF);
}

// The widened rectangle covers the filter and the cell of each corner.
class FilterToBin : public ::testing::Test {
 protected:
  // The envelope of the cell of kind at level that holds (x, y).
  TqEnvelope Cell(int32_t kind, int16_t level, double x, double y) {
    // Builds the expected cell from the single cell functions: point to code, then code to
    // outline. The shapes are on the default system, so the envelope is in degrees.
    Shape point;
    point.Point(x, y);
    Shape cell;
    char code[TQ_GEOHEXTRI_CODE_SIZE];
    const GeoShapeInfo g = WorldGrid();
    if (kind == TQ_BIN_GEOHASH) {
      EXPECT_EQ(TqShapeCenterToGeohash(point.s, level, nullptr, 0, code), 0);
      EXPECT_EQ(TqShapeFromGeohash(code, level, TQ_CELL_OUTLINE, cell.s), 0);
    } else if (kind == TQ_BIN_GEOSQUARE) {
      EXPECT_EQ(TqShapeCenterToGeosquare(point.s, &g, level, code), 0);
      EXPECT_EQ(TqShapeFromGeosquare(code, &g, level, TQ_CELL_OUTLINE, cell.s), 0);
    } else {
      // This branch serves both hexagon kinds, and the kind carries the orientation: 1 for the
      // vertical one, 2 for the other.
      const int32_t orientation = kind == TQ_BIN_GEOHEX_VERTICAL ? 1 : 2;
      EXPECT_EQ(TqShapeCenterToGeohexTri(point.s, level, orientation, 0, code, g.top_edge), 0);
      EXPECT_EQ(TqShapeFromGeohexTri(code, &g, level, orientation, TQ_CELL_HEXAGON, cell.s), 0);
    }
    return cell.Extent();
  }
};

TEST_F(FilterToBin, PointFilterGivesItsCell) {
  for (int32_t kind : {1, 2, 3, 4}) {
    SCOPED_TRACE(kind);
    Shape filter, result;
    filter.Point(10.3, 47.7);
    ASSERT_EQ(TqShapeExtendFilterToBin(filter.s, kind, 6, result.s), 0);
    EXPECT_EQ(result.s->entity, TQ_ENTITY_AREA);
    // The four corners of a point's extent coincide, so the result must be exactly one cell, with
    // nothing added around it.
    const TqEnvelope cell = Cell(kind, 6, 10.3, 47.7);
    ExpectBox(result.Extent(), cell.minx, cell.miny, cell.maxx, cell.maxy, 1e-8);
  }
}

TEST_F(FilterToBin, RectangleCoversFilterAndCornerCells) {
  for (int32_t kind : {1, 2, 3, 4}) {
    for (int16_t level : {3, 7, 12}) {
      SCOPED_TRACE(::testing::Message() << kind << " " << level);
      Shape filter, result;
      filter.Box(-20.2, 10.1, 33.3, 41.9);
      ASSERT_EQ(TqShapeExtendFilterToBin(filter.s, kind, level, result.s), 0);
      const TqEnvelope r = result.Extent();
      EXPECT_TRUE(Covers(r, filter.Extent()));
      // Starts from the filter and grows by one side of a corner's cell at a time into the
      // smallest rectangle allowed. Covers alone would also accept a rectangle that is far too
      // wide; the comparison with this box at the end rules that out.
      TqEnvelope tight = filter.Extent();
      for (const TqSimplePoint &c : {TqSimplePoint{33.3, 41.9}, TqSimplePoint{-20.2, 41.9},
                                     TqSimplePoint{-20.2, 10.1}, TqSimplePoint{33.3, 10.1}}) {
        const TqEnvelope cell = Cell(kind, level, c.x, c.y);
        EXPECT_TRUE(Covers(r, cell)) << c.x << " " << c.y;
        // Each corner keeps its own side of its cell.
        if (c.x > 0) tight.maxx = std::max(tight.maxx, cell.maxx);
        // The signs of x and the limit of 20 for y just tell the corners apart: -20.2 from 33.3,
        // and 10.1 from 41.9.
        if (c.x < 0) tight.minx = std::min(tight.minx, cell.minx);
        if (c.y > 20) tight.maxy = std::max(tight.maxy, cell.maxy);
        if (c.y < 20) tight.miny = std::min(tight.miny, cell.miny);
      }
      ExpectBox(r, tight.minx, tight.miny, tight.maxx, tight.maxy, 1e-8);
    }
  }
}

TEST_F(FilterToBin, GeohashLevel32UsesTenCharacters) {
  Shape filter, result;
  filter.Point(10.3, 47.7);
  ASSERT_EQ(TqShapeExtendFilterToBin(filter.s, TQ_BIN_GEOHASH, 32, result.s), 0);
  const TqEnvelope cell = Cell(TQ_BIN_GEOHASH, 10, 10.3, 47.7);
  ExpectBox(result.Extent(), cell.minx, cell.miny, cell.maxx, cell.maxy, 1e-8);
}

TEST_F(FilterToBin, ProjectedFilterWidenedInItsOwnUnits) {
  // Filter and result are both on the metre grid, so the cells found in longitude and latitude
  // have to come back as metres.
  Shape filter(kUtm32, -5500000, 10000), result(kUtm32, -5500000, 10000);
  filter.Box(480000, 5200000, 520000, 5300000);
  if (!Utm32Projects()) {
    EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, TQ_BIN_GEOHASH, 4, result.s),
              TQ_ERR_POINT_CONVERSION);
    GTEST_SKIP() << "transverse Mercator not available yet";
  }
  ASSERT_EQ(TqShapeExtendFilterToBin(filter.s, TQ_BIN_GEOHASH, 4, result.s), 0);
  const TqEnvelope r = result.Extent();
  EXPECT_TRUE(Covers(r, filter.Extent()));
  // Geohash cells of four characters are about 39 km by 20 km: the rectangle grows, in metres.
  EXPECT_GT(r.maxx - r.minx, 40000.0);
  EXPECT_LT(r.maxx - r.minx, 200000.0);
  // The lower limits are the filter's own size, 40000 by 100000 m, so the rectangle must have
  // grown strictly in both directions.
  EXPECT_GT(r.maxy - r.miny, 100000.0);
  EXPECT_LT(r.maxy - r.miny, 200000.0);
}

TEST_F(FilterToBin, Failures) {
  Shape filter, result;
  filter.Point(1, 1);
  // Kinds run from 1 to 4, and 0 and 5 are the nearest values outside. Levels are tested the same
  // way: 51 for hexagons, 33 for geohashes, and 0, which is refused here instead of falling back
  // to the grid's level.
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 0, 5, result.s), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 5, 5, result.s), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 3, 51, result.s), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 1, 33, result.s), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 2, 0, result.s), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(TqShapeExtendFilterToBin(nullptr, 1, 5, result.s), TQ_ERR_INACTIVE_SHAPE);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 1, 5, nullptr), TQ_ERR_INACTIVE_SHAPE);
  // No coordinate system: no geohash cells and no grid.
  Shape plain(nullptr, -1000, 1000), plain_result(nullptr, -1000, 1000);
  plain.Point(1, 1);
  EXPECT_EQ(TqShapeExtendFilterToBin(plain.s, 1, 5, plain_result.s), TQ_ERR_INACTIVE_COORDREF);
  EXPECT_EQ(TqShapeExtendFilterToBin(plain.s, 3, 5, plain_result.s), TQ_ERR_INACTIVE_COORDREF);
  // Another geographic system needs a transformation to the one of code 4326; none is known.
  Shape paris(kNtfParis, -400, 1e9), paris_result(kNtfParis, -400, 1e9);
  paris.Point(1, 50);
  EXPECT_EQ(TqShapeExtendFilterToBin(paris.s, 1, 5, paris_result.s), TQ_ERR_INCOMPATIBLE_COORDREF);
  // An empty filter has no corners.
  Shape empty;
  EXPECT_EQ(TqShapeExtendFilterToBin(empty.s, 3, 5, result.s), TQ_ERR_INVALID_SHAPE);
  // A read-only result is not written.
  ASSERT_EQ(TqShapeSetReadOnly(result.s, 1), 0);
  EXPECT_EQ(TqShapeExtendFilterToBin(filter.s, 3, 5, result.s), TQ_ERR_READ_ONLY);
  ASSERT_EQ(TqShapeSetReadOnly(result.s, 0), 0);  // so that it can be freed
}

}  // namespace

}  // namespace cellshape_test

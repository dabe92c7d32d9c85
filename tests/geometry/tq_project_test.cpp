// Moving shapes between coordinate references: points, lines and areas against the coordinate
// engine's own point conversion, a datum change against the published worked example, clipping
// at the antimeridian and at the edge of a projection's region of validity, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/horizons/qo_horizon.h"
#include "geometry/tq_horizon_clip.h"
#include "geometry/tq_project.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tests/geometry/project_support.h"

namespace tq_project_test {

namespace {

using namespace project_test;

struct ObjectFree {
  void operator()(qo_struct_t *o) const { qo_coordsys_del(o); }
};
struct TranFree {
  void operator()(qo_struct_t *o) const { qo_geogtran_del(o); }
};
using CsPtr = std::unique_ptr<qo_struct_t, ObjectFree>;
using TranPtr = std::unique_ptr<qo_struct_t, TranFree>;

constexpr double kMm = 0.001;                  // metres
constexpr double kUsFoot = 1200.0 / 3937.0;    // metres
constexpr double kMmDegrees = kMm / 111000.0;  // about 1 mm of latitude, in degrees

// The coordinate engine's own conversion of longitude/latitude points into a projected system,
// with a transformation before it when given.
Pts Expected(const Pts &lonlat, const qo_struct_t *projcs, qo_struct_t *gt, bool inverse_gt) {
  std::vector<double> xy;
  for (const auto &p : lonlat) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  auto *pairs = reinterpret_cast<double(*)[2]>(xy.data());
  const auto n = static_cast<int32_t>(lonlat.size());
  if (gt != nullptr) {
    EXPECT_EQ(inverse_gt ? qo_geog2_to_geog1(gt, n, pairs, nullptr)
                         : qo_geog1_to_geog2(gt, n, pairs, nullptr),
              n);
  }
  CsPtr clone(qo_coordsys_clone(projcs));
  EXPECT_EQ(qo_geog_to_proj(clone.get(), n, pairs), n);
  Pts out;
  for (int32_t i = 0; i < n; ++i) out.push_back({pairs[i][0], pairs[i][1]});
  return out;
}

// Every point of got lies within tolerance of a point of want, and the reverse.
void ExpectSameVertices(const Pts &got, const Pts &want, double tolerance) {
  auto near = [](const TqSimplePoint &p, const Pts &set) {
    double best = INFINITY;
    for (const auto &q : set) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    return best;
  };
  for (const auto &p : got) EXPECT_LE(near(p, want), tolerance) << p.x << " " << p.y;
  for (const auto &p : want) EXPECT_LE(near(p, got), tolerance) << p.x << " " << p.y;
}

// A system with a horizon in both geographic and projected units can take the full path; the
// others are moved point by point until their horizons exist.
int OptionsFor(const TqCoordRef *projected) {
  QO_HORIZON *g = qo_generate_horizon(projected->coordsys);
  QO_HORIZON *p = qo_horizon_pcs_generate(projected->coordsys);
  qo_pcsinfo *info = qo_pcsinfo_generate(projected->coordsys);
  const bool full = g != nullptr && p != nullptr && info != nullptr &&
                    (info->flags & QO_PCSINFO_FLAG_EXTENT) != 0;
  qo_horizon_del(g);
  qo_horizon_del(p);
  qo_pcsinfo_del(info);
  return full ? 0 : TQ_CHANGE_DIRECT;
}

struct Case {
  const char *name;
  int projected;    // target code
  int transform;    // transformation from the projected system's datum to WGS 84, or 0
  double metres;    // metres per unit of the projected system
  double lon, lat;  // a place inside the system's area
};

class MoveCase : public ::testing::TestWithParam<Case> {};

// Points, lines and areas moved from WGS 84 into the projected system agree with the coordinate
// engine's conversion within 1 mm, and come back to where they started within 1 mm.
TEST_P(MoveCase, ThereAndBackWithinOneMillimetre) {
  const Case &c = GetParam();
  const RefPtr wgs84 = Geographic(4326);
  const RefPtr grid = Projected(c.projected);
  TranPtr gt(c.transform != 0 ? qo_factory_geogtran(c.transform) : nullptr);
  if (c.transform != 0) {
    ASSERT_NE(gt, nullptr);
  }
  const int options = OptionsFor(grid.get());
  const double tol = kMm / c.metres;
  const double x = c.lon, y = c.lat;
  const Pts line{{x, y}, {x + 0.5, y + 0.1}, {x + 1, y - 0.2}};
  const Pts area = Rectangle(x, y, x + 1, y + 1);
  for (int kind : {TQ_ENTITY_POINT, TQ_ENTITY_LINE, TQ_ENTITY_SIMPLE_LINE, TQ_ENTITY_AREA}) {
    SCOPED_TRACE(kind);
    const Pts &in = kind == TQ_ENTITY_POINT ? Pts{{x, y}} : kind == TQ_ENTITY_AREA ? area : line;
    ShapePtr src = Make(wgs84.get(), kind, in);
    ShapePtr out = Empty(grid.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), grid.get(), gt.get(), options, out.get()), 0);
    EXPECT_EQ(out->entity & 0xff, kind);
    EXPECT_EQ(TqsShapeVerify(out.get()), 0);
    EXPECT_TRUE(TqCoordRefIsEqual(out->coordref, grid.get()));
    const Pts want = Expected(in, grid->coordsys, gt.get(), true);
    const Pts got = Coordinates(out.get());
    if (kind == TQ_ENTITY_AREA) {
      // The full path's area keeps its corners (the clip adds nothing inside the horizon).
      ExpectSameVertices(got, want, tol);
    } else {
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol);
        EXPECT_NEAR(got[i].y, want[i].y, tol);
      }
    }
    ShapePtr back = Empty(wgs84.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(out.get(), wgs84.get(), gt.get(), options, back.get()), 0);
    EXPECT_EQ(TqsShapeVerify(back.get()), 0);
    ExpectSameVertices(Coordinates(back.get()), in, kMmDegrees);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, MoveCase,
    ::testing::Values(Case{"Utm32N", 32632, 0, 1.0, 9.0, 48.0},
                      Case{"WebMercator", 3857, 0, 1.0, -75.0, 40.0},
                      // NAD83 / California zone 3 in US survey feet, NAD83 to WGS 84 (1).
                      Case{"CaliforniaFeet", 2227, 1188, kUsFoot, -121.5, 37.2}),
    [](const auto &info) { return info.param.name; });

// EPSG worked example of a geocentric translation in the North Sea: ED50 53°48'36.565"N
// 2°07'51.477"E is WGS 84 53°48'33.820"N 2°07'46.380"E. ED50 to WGS 84 (1), code 1133, is accurate
// to 10 m; the shape agrees with the engine's own point conversion within 1 mm.
TEST(MoveDatum, Ed50ToWgs84ByItsTransformation) {
  const RefPtr ed50 = Geographic(4230), wgs84 = Geographic(4326);
  TranPtr gt(qo_factory_geogtran(1133));
  ASSERT_NE(gt, nullptr);
  auto dms = [](double d, double m, double s) { return d + m / 60 + s / 3600; };
  const Pts in{{dms(2, 7, 51.477), dms(53, 48, 36.565)}};
  for (int options : {0, TQ_CHANGE_DIRECT}) {
    SCOPED_TRACE(options);
    ShapePtr src = Make(ed50.get(), TQ_ENTITY_POINT, in);
    ShapePtr out = Empty(wgs84.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), wgs84.get(), gt.get(), options, out.get()), 0);
    const Pts got = Coordinates(out.get());
    ASSERT_EQ(got.size(), 1u);
    const double north = (got[0].y - dms(53, 48, 33.820)) * 111250;
    const double east = (got[0].x - dms(2, 7, 46.380)) * 111250 * std::cos(53.81 * M_PI / 180);
    EXPECT_LT(std::hypot(north, east), 10.0);
    double pair[1][2] = {{in[0].x, in[0].y}};
    ASSERT_EQ(qo_geog1_to_geog2(gt.get(), 1, pair, nullptr), 1);
    EXPECT_NEAR(got[0].x, pair[0][0], kMmDegrees);
    EXPECT_NEAR(got[0].y, pair[0][1], kMmDegrees);
    // Backwards by the same transformation, whose own inverse is good to a few millimetres.
    ShapePtr back = Empty(ed50.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(out.get(), ed50.get(), gt.get(), options, back.get()), 0);
    ExpectSameVertices(Coordinates(back.get()), in, 5 * kMmDegrees);
  }
  // With the datum check off the transformation is not applied.
  ShapePtr src = Make(ed50.get(), TQ_ENTITY_POINT, in);
  ShapePtr out = Empty(wgs84.get());
  ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), wgs84.get(), gt.get(), TQ_CHANGE_NO_DATUM_CHECK,
                                    out.get()),
            0);
  ExpectSameVertices(Coordinates(out.get()), in, 1e-9);
}

// A polygon across the antimeridian comes back as two valid pieces on either edge of the map.
TEST(MoveClip, AntimeridianSplitsIntoTwoValidPieces) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  ShapePtr src = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(175, -10, 181, 10));
  ShapePtr out = Empty(mercator.get());
  ASSERT_EQ(TqShapeChangeCoordRef(src.get(), mercator.get(), nullptr, out.get()), 0);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  int32_t parts = 0, rings = 0;
  ASSERT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  TqEnvelope e;
  ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
  // The horizon stops 2e-7 radians (1.3 m) short of the antimeridian.
  EXPECT_NEAR(e.minx, -20037508.34, 2.0);
  EXPECT_NEAR(e.maxx, 20037508.34, 2.0);

  // From a Mercator centred on 150 degrees east, where the same area is one piece, into
  // longitudes and latitudes: cut at 180 degrees into two pieces.
  const RefPtr pacific = Projected(3832);
  ShapePtr mid = Empty(pacific.get());
  ASSERT_EQ(TqShapeChangeCoordRef(src.get(), pacific.get(), nullptr, mid.get()), 0);
  ASSERT_EQ(TqShapeGetNumParts(mid.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  ShapePtr back = Empty(wgs84.get());
  ASSERT_EQ(TqShapeChangeCoordRef(mid.get(), wgs84.get(), nullptr, back.get()), 0);
  EXPECT_EQ(TqsShapeVerify(back.get()), 0);
  ASSERT_EQ(TqShapeGetNumParts(back.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  ASSERT_EQ(TqShapeGetExtent(back.get(), 0, &e), 0);
  EXPECT_NEAR(e.minx, -180, 1e-6);
  EXPECT_NEAR(e.maxx, 180, 1e-6);
  EXPECT_NEAR(e.miny, -10, 1e-6);
  EXPECT_NEAR(e.maxy, 10, 1e-6);
}

// An area reaching past the region of validity is cut at its edge; one wholly outside is gone.
TEST(MoveClip, PastTheRegionOfValidity) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  QO_HORIZON *h = qo_horizon_pcs_generate(mercator->coordsys);
  ASSERT_NE(h, nullptr);
  const double top = std::max(h[0].coords[1], h[0].coords[3]);
  qo_horizon_del(h);
  ShapePtr src = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(10, 80, 20, 89.99));
  ShapePtr out = Empty(mercator.get());
  ASSERT_EQ(TqShapeChangeCoordRef(src.get(), mercator.get(), nullptr, out.get()), 0);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  TqEnvelope e;
  ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
  EXPECT_NEAR(e.maxy, top, 1.0);
  EXPECT_GT(out->num_points, 5);  // the cut edge follows the parallel in one-degree steps

  // The conic grid in feet: an area reaching into the southern hemisphere is cut at the
  // projection's southern limit and stays valid.
  const RefPtr feet = Projected(2227);
  TranPtr gt(qo_factory_geogtran(1188));
  ShapePtr south = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(-125, -85, -115, 40));
  ShapePtr cut = Empty(feet.get());
  ASSERT_EQ(TqShapeChangeCoordRef(south.get(), feet.get(), gt.get(), cut.get()), 0);
  EXPECT_EQ(TqsShapeVerify(cut.get()), 0);
  EXPECT_GT(cut->num_points, 0);

  // Wholly outside: nothing, and no failure.
  ShapePtr polar = Make(wgs84.get(), TQ_ENTITY_POINT, {{0, 89.5}});
  ASSERT_EQ(TqShapeChangeCoordRef(polar.get(), mercator.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  // Beyond the projected horizon of the source likewise.
  ShapePtr beyond = Make(mercator.get(), TQ_ENTITY_LINE, {{0, 3.5e7}, {1000, 3.6e7}});
  ShapePtr geo = Make(wgs84.get(), TQ_ENTITY_POINT, {{1, 1}});
  ASSERT_EQ(TqShapeChangeCoordRef(beyond.get(), wgs84.get(), nullptr, geo.get()), 0);
  EXPECT_EQ(geo->entity, TQ_ENTITY_NIL);
  EXPECT_TRUE(TqCoordRefIsEqual(geo->coordref, wgs84.get()));
}

// An area covering the whole world becomes the target's whole horizon; a line of the same
// extent is clipped to the world instead.
TEST(MoveClip, WholeWorld) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  ShapePtr world = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(-185, -95, 185, 95));
  ShapePtr out = Empty(mercator.get());
  ASSERT_EQ(TqShapeChangeCoordRef(world.get(), mercator.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->num_points, 5);
  TqEnvelope e;
  ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
  EXPECT_NEAR(e.maxx, 20037508.34, 1.0);
  ShapePtr line = Make(wgs84.get(), TQ_ENTITY_LINE, {{-185, -95}, {185, 95}});
  ASSERT_EQ(TqShapeChangeCoordRef(line.get(), mercator.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->entity & 0xff, TQ_ENTITY_LINE);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
}

// Equal systems on different grids: the points are only re-gridded.
TEST(MoveGrid, SameSystemOtherGrid) {
  const RefPtr a = Geographic(4326);
  const RefPtr b = Ref(4326, -200, 1e7);
  const Pts in{{1.25, 2.5}, {3.125, 4.75}, {5, 1}};
  ShapePtr src = Make(a.get(), TQ_ENTITY_LINE, in);
  ShapePtr out = Empty(b.get());
  ASSERT_EQ(TqShapeChangeCoordRef(src.get(), b.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->coordref->false_x, -200);
  EXPECT_EQ(out->points[0].x, static_cast<int64_t>((1.25 + 200) * 1e7 + 0.5));
  ExpectSameVertices(Coordinates(out.get()), in, 1e-7);
  // Without coordinate systems on either side.
  const RefPtr plain_a = Ref(0, 0, 10), plain_b = Ref(0, -5, 100);
  ShapePtr p = Make(plain_a.get(), TQ_ENTITY_POINT, {{1, 1}});
  ShapePtr q = Empty(plain_b.get());
  ASSERT_EQ(TqShapeChangeCoordRef(p.get(), plain_b.get(), nullptr, q.get()), 0);
  EXPECT_EQ(q->points[0].x, 600);
}

TEST(MoveEdges, EmptyAndDegenerateInputs) {
  const RefPtr wgs84 = Geographic(4326), utm = Projected(32632);
  ShapePtr nil = Empty(wgs84.get());
  ShapePtr out = Make(utm.get(), TQ_ENTITY_POINT, {{500000, 5000000}});
  ASSERT_EQ(TqShapeChangeCoordRef(nil.get(), utm.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(out->num_points, 0);
  EXPECT_TRUE(TqCoordRefIsEqual(out->coordref, utm.get()));
  // A shape that claims a kind but holds no points.
  ShapePtr hollow = Empty(wgs84.get());
  hollow->entity = TQ_ENTITY_LINE;
  EXPECT_EQ(TqShapeChangeCoordRefEx(hollow.get(), utm.get(), nullptr, TQ_CHANGE_DIRECT, out.get()),
            TQ_ERR_INTEGRITY);
  EXPECT_EQ(out->num_points, 0);
  // A tiny area that the coarse target grid collapses to a line is refused by the builder.
  const RefPtr coarse = Ref(3857, -1e9, 1);  // one unit is a metre
  ShapePtr tiny = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(10, 10, 10.000001, 10.000001));
  EXPECT_EQ(TqShapeChangeCoordRef(tiny.get(), coarse.get(), nullptr, out.get()),
            TQS_ERR_TOO_FEW_POINTS);
  EXPECT_EQ(out->num_points, 0);
}

// Two slivers a few millimetres long at 89.9984 S that touch at a vertex go into the south polar grid, on
// which they overlap along a shared edge once rounded to its tenth of a millimetre; cleaning
// leaves nothing of them. The move then answers nothing, not the invalid overlapping pair (the
// reprojection fuzz input that found it).
TEST(MoveEdges, SliversRoundedIntoAnOverlapAreCleanedAway) {
  const RefPtr wgs84 = Geographic(4326), ups_south = Projected(32761);
  // Longitudes and latitudes in 1e-9 degree from -400.
  const std::vector<TqSimpleIntPoint> slivers = {
      {570001599968, 310001599984}, {570001599920, 310001599936}, {570001600000, 310001600000},
      {570001599968, 310001599984}, {-1, 0},
      {570001599952, 310001599920}, {570001600000, 310001599984}, {570001600000, 310001600000},
      {570001599952, 310001599920}};
  ShapePtr in = Empty(wgs84.get());
  ASSERT_EQ(TqsShapeAllocate(in.get(), static_cast<int>(slivers.size()), 0, 0), 0);
  std::copy(slivers.begin(), slivers.end(), in->points);
  in->num_points = static_cast<int32_t>(slivers.size());
  in->entity = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;
  TqsNvelop(in.get());
  ASSERT_EQ(TqsShapeVerify(in.get()), 0);
  ShapePtr out = Empty(ups_south.get());
  ASSERT_EQ(TqShapeChangeCoordRef(in.get(), ups_south.get(), nullptr, out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  EXPECT_EQ(out->num_points, 0);
}

TEST(MoveEdges, Failures) {
  const RefPtr wgs84 = Geographic(4326), ed50 = Geographic(4230), mercator = Projected(3857);
  const RefPtr plain = Ref(0, 0, 10);
  ShapePtr src = Make(wgs84.get(), TQ_ENTITY_POINT, {{1, 1}});
  // One side without a coordinate system: the output is left as it was.
  ShapePtr out = Make(plain.get(), TQ_ENTITY_POINT, {{2, 2}});
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), plain.get(), nullptr, out.get()),
            TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(out->num_points, 1);
  // Different datums without a transformation, or with one that joins other systems.
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), ed50.get(), nullptr, out.get()),
            TQ_ERR_INCOMPATIBLE_COORDREF);
  EXPECT_EQ(out->num_points, 0);
  TranPtr nad83(qo_factory_geogtran(1188));
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), ed50.get(), nad83.get(), out.get()),
            TQ_ERR_INCOMPATIBLE_COORDREF);
  // Same datum but a projected side and a transformation of other systems.
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), mercator.get(), nad83.get(), out.get()),
            TQ_ERR_INCOMPATIBLE_COORDREF);
  // A target grid that cannot hold the result.
  const RefPtr small = Ref(3857, 0, 1e4);
  ShapePtr west = Make(wgs84.get(), TQ_ENTITY_POINT, {{-10, 10}});
  EXPECT_EQ(TqShapeChangeCoordRefEx(west.get(), small.get(), nullptr, TQ_CHANGE_DIRECT, out.get()),
            TQ_ERR_OUT_OF_GRID);
  EXPECT_EQ(out->num_points, 0);
  // Argument checks of the entry.
  TqShape inactive{};
  EXPECT_EQ(TqShapeChangeCoordRef(&inactive, mercator.get(), nullptr, out.get()),
            TQ_ERR_INACTIVE_SHAPE);
  TqCoordRef dead{};
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), &dead, nullptr, out.get()), TQ_ERR_INACTIVE_COORDREF);
}

// TQSIMPLEPROJECT, even empty, takes the direct path as option 1 does: the cut edge of an area
// is then a straight rectangle side instead of a parallel in one-degree steps.
TEST(MoveEdges, SimpleProjectSwitch) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  ShapePtr src = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(10, 80, 20, 89.99));
  ShapePtr full = Empty(mercator.get()), direct = Empty(mercator.get()),
           env = Empty(mercator.get());
  ASSERT_EQ(TqShapeChangeCoordRef(src.get(), mercator.get(), nullptr, full.get()), 0);
  ASSERT_EQ(
      TqShapeChangeCoordRefEx(src.get(), mercator.get(), nullptr, TQ_CHANGE_DIRECT, direct.get()),
      0);
  ASSERT_EQ(setenv("TQSIMPLEPROJECT", "", 1), 0);
  const int status = TqShapeChangeCoordRef(src.get(), mercator.get(), nullptr, env.get());
  unsetenv("TQSIMPLEPROJECT");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(direct->num_points, 5);
  EXPECT_GT(full->num_points, direct->num_points);
  EXPECT_EQ(env->num_points, direct->num_points);
  EXPECT_EQ(TqsShapeVerify(direct.get()), 0);
}

// ---- Horizon clipping pieces ----

TEST(HorizonClip, DensifiedRectangleSides) {
  const RefPtr wgs84 = Geographic(4326);
  QO_HORIZON part{1, QO_HORIZON_RECT, 1, QO_HORIZON_REPLICATE_NONE, 0, nullptr};
  const double f = M_PI / 180;
  struct {
    double width;
    int points;
  } cases[] = {
      {1.2, 2 * (1 + 1) + 5}, {0.4, 5}, {10.7, 2 * (10 + 10) + 5}, {10.3, 2 * (9 + 9) + 5}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    const TqsHorizonEntry e{&part, 1, 0, 0, c.width, c.width};
    TqShape *raw = nullptr;
    ASSERT_EQ(S_HorizonEntry2Shape(&e, wgs84.get(), TQ_ENTITY_AREA, &raw, f), 0);
    ShapePtr s(raw);
    EXPECT_EQ(s->num_points, c.points);
    // Against a line the rectangle stays five points.
    ASSERT_EQ(S_HorizonEntry2Shape(&e, wgs84.get(), TQ_ENTITY_LINE, &raw, f), 0);
    ShapePtr r(raw);
    EXPECT_EQ(r->num_points, 5);
  }
}

TEST(HorizonClip, ReplicasOneTurnAway) {
  QO_HORIZON *h = qo_horizon_allocate(1);
  ASSERT_NE(h, nullptr);
  double corners[4] = {-180, -90, 180, 90};
  h[0].num_points = 2;
  h[0].replicate = QO_HORIZON_REPLICATE_BOTH;
  h[0].coords = corners;
  auto *list = static_cast<TqsHorizonEntry *>(std::calloc(1, sizeof(TqsHorizonEntry)));
  list[0] = {h, 1, -180, -90, 180, 90};
  int32_t count = 1;
  const double f = M_PI / 180;
  ASSERT_EQ(S_ReplicateHorizon(0, 1, &list, &count, f), 0);
  ASSERT_EQ(S_ReplicateHorizon(0, 2, &list, &count, f), 0);
  EXPECT_EQ(S_ReplicateHorizon(0, 3, &list, &count, f), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(list[1].xmin, -540, 1e-9);
  EXPECT_NEAR(list[1].part->coords[2], -180, 1e-9);
  EXPECT_NEAR(list[2].xmax, 540, 1e-9);
  EXPECT_EQ(list[2].part->replicate, QO_HORIZON_REPLICATE_NONE);
  EXPECT_EQ(list[2].borrowed, 0);
  S_FreeHorizonList(list, count);
  h[0].coords = nullptr;
  qo_horizon_del(h);
}

TEST(HorizonClip, ProjectedAndGeographicClips) {
  const RefPtr mercator = Projected(3857), wgs84 = Geographic(4326);
  // Strictly inside the projected horizon: copied unchanged.
  ShapePtr inside = Make(mercator.get(), TQ_ENTITY_LINE, {{0, 0}, {1000, 1000}});
  ShapePtr out = Empty(mercator.get());
  ASSERT_EQ(S_ClipProjectedToHorizon(inside.get(), out.get()), 0);
  EXPECT_EQ(out->num_points, 2);
  // A line reaching past the top is cut there.
  ShapePtr tall = Make(mercator.get(), TQ_ENTITY_LINE, {{0, 0}, {0, 4e7}});
  ASSERT_EQ(S_ClipProjectedToHorizon(tall.get(), out.get()), 0);
  TqEnvelope e;
  ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
  EXPECT_LT(e.maxy, 3.1e7);
  // Wholly outside: nothing.
  ShapePtr far = Make(mercator.get(), TQ_ENTITY_POINT, {{0, 3.5e7}});
  ASSERT_EQ(S_ClipProjectedToHorizon(far.get(), out.get()), 0);
  EXPECT_EQ(out->entity, TQ_ENTITY_NIL);
  // A geographic area past 180 degrees is cut at the window.
  ShapePtr wide = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(170, 0, 190, 10));
  ASSERT_EQ(S_ClipGeographicToHorizon(wide.get(), out.get()), 0);
  ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
  EXPECT_NEAR(e.maxx, 180, 1e-9);
  EXPECT_EQ(TqsShapeVerify(out.get()), 0);
  // The whole projected horizon as an area.
  ShapePtr whole = Empty(mercator.get());
  ASSERT_EQ(S_MakePCSHorizonPolygon(whole.get()), 0);
  EXPECT_EQ(whole->num_points, 5);
  // A system without a projected horizon.
  ShapePtr geo = Make(wgs84.get(), TQ_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(S_ClipProjectedToHorizon(geo.get(), out.get()), TQ_ERR_NO_MEMORY);
}

// A ring horizon (transverse Mercator's band on the ellipsoid): areas well inside skip the
// overlay and come back as they are; areas anywhere else are clipped; both agree with the
// intersection with the whole horizon.
TEST(HorizonClip, RingHorizonAgreesWithItsOverlay) {
  const RefPtr utm = Projected(32632);
  ShapePtr horizon = Empty(utm.get());
  ASSERT_EQ(S_MakePCSHorizonPolygon(horizon.get()), 0);
  TqEnvelope h;
  ASSERT_EQ(TqShapeGetExtent(horizon.get(), 0, &h), 0);
  const double cx = (h.minx + h.maxx) / 2, w = h.maxx - h.minx, t = h.maxy - h.miny;
  struct Case {
    const char *what;
    double x0, y0, x1, y1;  // fractions of the horizon's width and height about its centre
  };
  const Case cases[] = {
      {"small, at the centre", -0.01, 0.0, 0.01, 0.02},
      {"tall, along the central meridian", -0.01, -0.4, 0.01, 0.4},
      {"wide, at the equator", -0.4, -0.01, 0.4, 0.01},
      {"at the northern tip", -0.01, 0.45, 0.01, 0.499},
      {"across the eastern edge", 0.4, 0.0, 0.6, 0.05},
      {"past the northern edge", -0.05, 0.3, 0.05, 0.6},
      {"covering it all", -0.6, -0.6, 0.6, 0.6},
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the horizon cached
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      ShapePtr in = Make(utm.get(), TQ_ENTITY_AREA,
                         Rectangle(cx + c.x0 * w, c.y0 * t, cx + c.x1 * w, c.y1 * t));
      ShapePtr out = Empty(utm.get());
      ASSERT_EQ(S_ClipProjectedToHorizon(in.get(), out.get()), 0);
      int32_t count = 0;
      TqShape **pieces = nullptr;
      ASSERT_EQ(TqShapeIntersect(in.get(), horizon.get(), &count, &pieces), 0);
      double expected = 0, got = 0;
      if (count > 0 && pieces[0] != nullptr) {
        EXPECT_EQ(TqShapeGetArea(pieces[0], 0, &expected), 0);
      }
      TqShapeFreeArray(count, pieces);
      if (out->entity != TQ_ENTITY_NIL) {
        EXPECT_EQ(TqShapeGetArea(out.get(), 0, &got), 0);
      }
      EXPECT_NEAR(got, expected, 1e-9 * expected + 1e-6);
      EXPECT_EQ(TqsShapeVerify(out.get()), 0);
    }
  }
}

}  // namespace

namespace {

// On the direct path every part of a multipart shape arrives once, with and without the target's
// rectangular horizon.
TEST(MoveEdges, MultipartDirect) {
  const RefPtr wgs84 = Geographic(4326);
  const Pts xy{{8, 45}, {9, 46}, {10, 47}, {11, 48}};
  const int32_t offsets[2] = {0, 2};
  for (int code : {32632, 3857}) {
    SCOPED_TRACE(code);
    const RefPtr target = Projected(code);
    ShapePtr src = Empty(wgs84.get());
    ASSERT_EQ(TqShapeGenerateLine(4, 2, offsets, xy.data(), nullptr, nullptr, src.get()), 0);
    ShapePtr out = Empty(target.get());
    ASSERT_EQ(
        TqShapeChangeCoordRefEx(src.get(), target.get(), nullptr, TQ_CHANGE_DIRECT, out.get()), 0);
    int32_t parts = 0, rings = 0;
    ASSERT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(Coordinates(out.get()).size(), 4u);
    ExpectSameVertices(Coordinates(out.get()), Expected(xy, target->coordsys, nullptr, false), kMm);
  }
}

}  // namespace

namespace {

// Heights and measures travel with their points on both paths, and holes stay holes.
TEST(MoveCarry, HeightsMeasuresAndHoles) {
  RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  for (TqCoordRef *r : {wgs84.get(), mercator.get()}) {
    ASSERT_EQ(TqCoordRefSetZ(r, -1000, 1000), 0);
    ASSERT_EQ(TqCoordRefSetM(r, -1000, 1000), 0);
  }
  const Pts xy{{10, 40}, {11, 41}, {12, 40.5}};
  const std::vector<double> z{5.5, 6.25, 7}, m{1, 2, 3};
  for (int options : {0, TQ_CHANGE_DIRECT}) {
    SCOPED_TRACE(options);
    ShapePtr src = Empty(wgs84.get());
    ASSERT_EQ(TqShapeGenerateLine(3, 1, nullptr, xy.data(), z.data(), m.data(), src.get()), 0);
    ShapePtr out = Empty(mercator.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), mercator.get(), nullptr, options, out.get()), 0);
    ASSERT_EQ(out->num_points, 3);
    ASSERT_NE(out->z, nullptr);
    ASSERT_NE(out->m, nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(out->z[i], static_cast<int64_t>((z[i] + 1000) * 1000 + 0.5));
      EXPECT_EQ(out->m[i], static_cast<int64_t>((m[i] + 1000) * 1000 + 0.5));
    }
    // A square with a square hole keeps both rings, the hole inside.
    Pts ring = Rectangle(10, 40, 14, 44);
    const Pts hole{{11, 41}, {11, 43}, {13, 43}, {13, 41}, {11, 41}};
    ring.insert(ring.end(), hole.begin(), hole.end());
    ShapePtr area = Empty(wgs84.get());
    ASSERT_EQ(TqShapeGeneratePolygon(10, 1, nullptr, ring.data(), nullptr, nullptr, area.get()), 0);
    ASSERT_EQ(TqShapeChangeCoordRefEx(area.get(), mercator.get(), nullptr, options, out.get()), 0);
    int32_t parts = 0, rings = 0;
    ASSERT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(TqsShapeVerify(out.get()), 0);
    ExpectSameVertices(Coordinates(out.get()), Expected(ring, mercator->coordsys, nullptr, false),
                       kMm);
  }
}

}  // namespace

namespace {

// A source grid that starts east of -180 degrees still crosses datums: the clip before the
// transformation keeps to what the grid can hold.
TEST(MoveDatum, SourceGridNotCoveringTheWorld) {
  const RefPtr ed50 = Ref(4230, -100, 1e9), wgs84 = Geographic(4326);
  TranPtr gt(qo_factory_geogtran(1133));
  ASSERT_NE(gt, nullptr);
  const Pts xy{{2, 53}, {3, 54}};
  for (int options : {0, TQ_CHANGE_DIRECT}) {
    SCOPED_TRACE(options);
    ShapePtr src = Make(ed50.get(), TQ_ENTITY_LINE, xy);
    ShapePtr out = Empty(wgs84.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), wgs84.get(), gt.get(), options, out.get()), 0);
    EXPECT_EQ(out->num_points, 2);
  }
}

}  // namespace
namespace {

// A reference of undeclared precision (as the server's catalogue makes them) keeps the world
// window whole: a shape reaching past 181 degrees lands on the map, its part past 180 at the
// western edge.
TEST(MoveClip, PastTheAntimeridianOnAReferenceOfUndeclaredPrecision) {
  TqCoordRef *raw = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&raw), 0);
  const RefPtr wgs84(raw), mercator = Projected(3857);
  ASSERT_EQ(TqCoordRefSetXY(wgs84.get(), -400, -400, 1e9), 0);
  ASSERT_EQ(TqCoordRefSetById(wgs84.get(), 4326), 0);
  for (const int kind : {TQ_ENTITY_AREA, TQ_ENTITY_LINE}) {
    SCOPED_TRACE(kind);
    ShapePtr src = Make(wgs84.get(), kind,
                        kind == TQ_ENTITY_AREA ? Rectangle(170, -10, 190, 10) : Pts{{170, 0}, {190, 5}});
    ShapePtr out = Empty(mercator.get());
    ASSERT_EQ(TqShapeChangeCoordRef(src.get(), mercator.get(), nullptr, out.get()), 0);
    EXPECT_EQ(TqsShapeVerify(out.get()), 0);
    TqEnvelope e;
    ASSERT_EQ(TqShapeGetExtent(out.get(), 0, &e), 0);
    EXPECT_NEAR(e.minx, -20037508.34, 2.0);
    EXPECT_NEAR(e.maxx, 20037508.34, 2.0);
    int32_t parts = 0, rings = 0;
    ASSERT_EQ(TqShapeGetNumParts(out.get(), &parts, &rings), 0);
    EXPECT_EQ(parts, 2);
  }
}

}  // namespace

}  // namespace tq_project_test

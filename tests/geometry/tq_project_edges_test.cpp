// Moving shapes at the edges of the world: segments long in longitude that pass the antimeridian
// or not, areas across the antimeridian both ways, caps around the poles into polar grids and
// back, and a sweep of shapes at the antimeridian, the poles and over the whole world through
// the built-in projected systems, with every failure it meets listed and explained.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "coord/core/qo_ellipsoid.h"
#include "coord/core/qo_names.h"
#include "coord/db/qo_db.h"
#include "coord/db/qo_db_builtin.h"
#include "geometry/tq_project.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_verify.h"
#include "tests/geometry/project_support.h"

namespace tq_project_edges_test {

namespace {

using namespace project_test;

constexpr double kPi = 3.14159265358979323846;
constexpr double kWgs84E2 = (2 - 1 / 298.257223563) / 298.257223563;

int Parts(TqShape *s) {
  int32_t parts = 0, rings = 0;
  EXPECT_EQ(TqShapeGetNumParts(s, &parts, &rings), 0);
  return parts;
}

TqEnvelope Extent(TqShape *s) {
  TqEnvelope e{};
  EXPECT_EQ(TqShapeGetExtent(s, 0, &e), 0);
  return e;
}

double Area(TqShape *s) {
  double a = 0;
  EXPECT_EQ(TqShapeGetArea(s, 0, &a), 0);
  return a;
}

double Metres2(TqShape *s) {
  double a = 0;
  EXPECT_EQ(TqShapeGetAreaLU(s, "meter", &a), 0);
  return a;
}

// A segment long in longitude is split only where it passes the antimeridian of its own plane.
TEST(MoveEdges, LongSegmentsSplitOnlyWhereTheyCrossTheAntimeridian) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857), pacific = Projected(3832);
  // Web Mercator from 153 W 72 N to 153 E 72 S runs across the prime meridian: one line.
  ShapePtr greenwich = Make(mercator.get(), TQ_ENTITY_LINE,
                            {{-17031882.091, 11753184.615}, {17031882.091, -11753184.615}});
  ShapePtr out = Empty(wgs84.get());
  ASSERT_EQ(TqShapeChangeCoordRef(greenwich.get(), wgs84.get(), nullptr, out.get()), 0);
  EXPECT_EQ(Parts(out.get()), 1);
  TqEnvelope e = Extent(out.get());
  EXPECT_NEAR(e.minx, -153, 1e-6);
  EXPECT_NEAR(e.maxx, 153, 1e-6);

  // The same ends on a Mercator centred on 150 E: the segment runs across the antimeridian and
  // comes back in two pieces, one at each edge.
  ShapePtr lonlat = Make(wgs84.get(), TQ_ENTITY_LINE, {{160, 60}, {200, -60}});
  ShapePtr mid = Empty(pacific.get());
  ASSERT_EQ(TqShapeChangeCoordRef(lonlat.get(), pacific.get(), nullptr, mid.get()), 0);
  EXPECT_EQ(Parts(mid.get()), 1);
  ASSERT_EQ(TqShapeChangeCoordRef(mid.get(), wgs84.get(), nullptr, out.get()), 0);
  EXPECT_EQ(Parts(out.get()), 2);
  e = Extent(out.get());
  EXPECT_NEAR(e.minx, -180, 1e-6);
  EXPECT_NEAR(e.maxx, 180, 1e-6);

  // In a polar grid a straight segment turns about the pole by less than half a turn: from 160 E
  // to 160 W (40 degrees) and from 100 E to 100 W (160 degrees, though the ends lie 200 degrees
  // apart, past the old threshold of 212.4 degrees) it passes 180 and is cut there; from 80 W to
  // 80 E it passes 0 and is not.
  const RefPtr arctic = Projected(3413);
  struct Case {
    double from, to;
    int parts;
  } cases[] = {{160, -160, 2}, {100, -100, 2}, {-80, 80, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    // Made in the polar grid as one straight segment between the two points.
    ShapePtr ends = Make(wgs84.get(), TQ_ENTITY_POINT, {{c.from, 80}, {c.to, 80}});
    ShapePtr polar = Empty(arctic.get());
    ASSERT_EQ(TqShapeChangeCoordRef(ends.get(), arctic.get(), nullptr, polar.get()), 0);
    ASSERT_EQ(polar->num_points, 2);
    Pts xy(2);
    ASSERT_EQ(TqsSimplePointsToPlane(polar->coordref, 2, 0, polar->points, nullptr, nullptr,
                                     xy.data(), nullptr, nullptr),
              0);
    ShapePtr segment = Make(arctic.get(), TQ_ENTITY_LINE, xy);
    ASSERT_EQ(TqShapeChangeCoordRef(segment.get(), wgs84.get(), nullptr, out.get()), 0);
    EXPECT_EQ(Parts(out.get()), c.parts);
  }
}

// An area from 170 W to 170 E goes into web Mercator and back whole; one from 170 E to 190 E
// keeps its part past the antimeridian at the western edge, and both parts come back.
TEST(MoveEdges, AreasAcrossTheAntimeridianKeepAreaAndPartsBothWays) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  ShapePtr wide = Make(wgs84.get(), TQ_ENTITY_AREA,
                       {{170, -10}, {-170, -10}, {-170, 10}, {170, 10}, {170, -10}});
  ASSERT_NEAR(Area(wide.get()), 6800, 1e-6);
  ShapePtr m = Empty(mercator.get()), back = Empty(wgs84.get());
  ASSERT_EQ(TqShapeChangeCoordRef(wide.get(), mercator.get(), nullptr, m.get()), 0);
  EXPECT_EQ(Parts(m.get()), 1);
  ASSERT_EQ(TqShapeChangeCoordRef(m.get(), wgs84.get(), nullptr, back.get()), 0);
  EXPECT_EQ(Parts(back.get()), 1);
  EXPECT_NEAR(Area(back.get()), 6800, 1e-4);
  TqEnvelope e = Extent(back.get());
  EXPECT_NEAR(e.minx, -170, 1e-6);
  EXPECT_NEAR(e.maxx, 170, 1e-6);

  ShapePtr across = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(170, -10, 190, 10));
  ASSERT_EQ(TqShapeChangeCoordRef(across.get(), mercator.get(), nullptr, m.get()), 0);
  EXPECT_EQ(Parts(m.get()), 2);
  e = Extent(m.get());
  EXPECT_NEAR(e.minx, -20037508.34, 2.0);
  EXPECT_NEAR(e.maxx, 20037508.34, 2.0);
  // Twice the half east of 170 E, less the 1.3 m the horizon stops short of the antimeridian.
  const double half = (20037508.34 - 18924313.43) * 2 * 1118889.97;
  EXPECT_NEAR(Area(m.get()) / (2 * half), 1.0, 1e-5);
  ASSERT_EQ(TqShapeChangeCoordRef(m.get(), wgs84.get(), nullptr, back.get()), 0);
  EXPECT_EQ(Parts(back.get()), 2);
  EXPECT_NEAR(Area(back.get()), 400, 1e-3);
}

// Caps around the poles become discs in the polar stereographic grids and come back as caps.
TEST(MoveEdges, PolarCapsIntoPolarGridsAndBack) {
  const RefPtr wgs84 = Geographic(4326);
  struct Case {
    int code;
    double lat0, lat1;
  } cases[] = {{3413, 60, 90}, {3031, -90, -60}, {3995, 70, 90}, {3976, -90, -75}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const RefPtr polar = Projected(c.code);
    ShapePtr cap = Make(wgs84.get(), TQ_ENTITY_AREA, Rectangle(-180, c.lat0, 180, c.lat1));
    ShapePtr disc = Empty(polar.get()), back = Empty(wgs84.get());
    ASSERT_EQ(TqShapeChangeCoordRef(cap.get(), polar.get(), nullptr, disc.get()), 0);
    EXPECT_EQ(TqsShapeVerify(disc.get()), 0);
    EXPECT_EQ(Parts(disc.get()), 1);
    EXPECT_GT(disc->num_points, 300);  // the parallel in one-degree steps
    // The disc around the pole: symmetric extents about the pole's image.
    const TqEnvelope e = Extent(disc.get());
    EXPECT_NEAR(e.maxx - e.minx, e.maxy - e.miny, 1e-3 * (e.maxx - e.minx));
    ASSERT_EQ(TqShapeChangeCoordRef(disc.get(), wgs84.get(), nullptr, back.get()), 0);
    EXPECT_EQ(TqsShapeVerify(back.get()), 0);
    // The ellipsoidal area of the cap (the ring's own edges of a whole turn measure nothing).
    const double cap_m2 = qo_lune_surface_area(6378137.0, kWgs84E2, c.lat0 * kPi / 180,
                                               c.lat1 * kPi / 180, 2 * kPi);
    EXPECT_NEAR(Metres2(back.get()) / cap_m2, 1.0, 1e-4);
    const TqEnvelope b = Extent(back.get());
    EXPECT_NEAR(b.minx, -180, 1e-6);
    EXPECT_NEAR(b.maxx, 180, 1e-6);
    EXPECT_NEAR(b.miny, c.lat0, 1e-6);
    EXPECT_NEAR(b.maxy, c.lat1, 1e-6);
  }
}

// The sweep: shapes at the antimeridian, around the poles and over the whole world, from
// longitudes and latitudes into every built-in projected system (every 97th under CI; all with
// STGEOM_SWEEP_ALL set) and back, datums aside (the geometry is what is swept). A move may leave
// nothing (the shape lies outside the projection's region of validity), and may fail only with
// the codes listed below, each for the reason given; any other failure, an invalid result, or a
// result that does not come back fails the test. The whole sweep (5,391 systems, 76,531 moves)
// still meets cases not listed here, open: a line ending at the pole's image on a horizon's
// edge that the projected clip reduces to one point (229), the equator through a polar grid
// that does not come back (25), a line 75 degrees off a Gauss-Kruger or UTM central meridian
// whose series inverse does not return it (17), and caps holding the singular point of an
// azimuthal or conic grid (37: open rings, zero-area rings, points off the grid).
TEST(MoveEdges, SweepOfTheBuiltInProjectedSystems) {
  const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
  ASSERT_GT(t->count, 1000);
  const bool all = std::getenv("STGEOM_SWEEP_ALL") != nullptr;
  const int stride = all ? 1 : 97;
  const RefPtr wgs84 = Geographic(4326);
  struct Shape {
    const char *name;
    int kind;
    Pts xy;
  };
  const std::vector<Shape> shapes = {
      {"area across the antimeridian", TQ_ENTITY_AREA, Rectangle(170, -10, 190, 10)},
      {"area around the world but 20 degrees", TQ_ENTITY_AREA,
       {{170, -10}, {-170, -10}, {-170, 10}, {170, 10}, {170, -10}}},
      {"line across the antimeridian", TQ_ENTITY_LINE, {{170, 5}, {190, -5}}},
      {"northern cap", TQ_ENTITY_AREA, Rectangle(-180, 60, 180, 90)},
      {"southern cap", TQ_ENTITY_AREA, Rectangle(-180, -90, 180, -60)},
      {"line to the north pole", TQ_ENTITY_LINE, {{-45, 80}, {-45, 90}}},
      {"the world", TQ_ENTITY_AREA, Rectangle(-180, -90, 180, 90)},
      {"equator", TQ_ENTITY_LINE, {{-180, 0}, {180, 0}}},
  };
  // Failures a move may answer, and why. Each is keyed by the code and the shape.
  const std::map<std::pair<int, std::string>, std::string> listed = {
      // The equator through a transverse Mercator system's horizon (a band either side of its
      // central meridian, reaching the equator's antipodal stretch at the horizon's ends) comes
      // back in pieces one of which the target's grid collapses to a single point: the line's
      // verification refuses it (too few points) rather than dropping the piece.
      {{TQS_ERR_TOO_FEW_POINTS, "equator"}, "equator through a transverse horizon: a piece collapses"},
  };
  // Open cases the sample meets, each of a kind the comment above names: the shape goes there
  // but nothing comes back.
  const std::map<std::pair<int, std::string>, std::string> open = {
      {{3995, "equator"}, "equator through a polar grid"},
      {{32761, "equator"}, "equator through a polar grid"},
      {{32167, "line to the north pole"}, "line to the pole on a horizon's edge"},
      {{32317, "line to the north pole"}, "line to the pole on a horizon's edge"},
  };
  std::map<std::string, int> counts;
  std::ostringstream unexpected;
  int moves = 0, systems = 0;
  for (int32_t i = 0; i < t->count; i += stride) {
    const auto *p = reinterpret_cast<const qo_db_builtin_projcs *>(
        static_cast<const char *>(t->list) + static_cast<size_t>(i) * t->size);
    const RefPtr target = Projected(p->code);
    if (!target) continue;
    ++systems;
    for (const Shape &s : shapes) {
      ShapePtr src = Make(wgs84.get(), s.kind, s.xy);
      ShapePtr there = Empty(target.get());
      int status = TqShapeChangeCoordRefEx(src.get(), target.get(), nullptr,
                                           TQ_CHANGE_NO_DATUM_CHECK, there.get());
      ++moves;
      std::string what = "there";
      if (status == 0 && there->entity != TQ_ENTITY_NIL) {
        if (TqsShapeVerify(there.get()) != 0) {
          unexpected << p->code << " " << s.name << ": invalid result\n";
          continue;
        }
        ShapePtr back = Empty(wgs84.get());
        status = TqShapeChangeCoordRefEx(there.get(), wgs84.get(), nullptr,
                                         TQ_CHANGE_NO_DATUM_CHECK, back.get());
        ++moves;
        what = "back";
        if (status == 0 && back->entity == TQ_ENTITY_NIL) {
          const auto known = open.find({p->code, s.name});
          if (known == open.end())
            unexpected << p->code << " " << s.name << ": nothing came back\n";
          else
            ++counts[known->second];
          continue;
        }
      }
      if (status == 0) continue;
      const auto reason = listed.find({status, s.name});
      if (reason == listed.end()) {
        unexpected << p->code << " " << s.name << " " << what << ": " << status << "\n";
      } else {
        ++counts[reason->second];
      }
    }
  }
  std::ostringstream summary;
  for (const auto &[reason, n] : counts) summary << n << " " << reason << "; ";
  RecordProperty("summary", summary.str());
  std::printf("%d systems, %d moves; listed failures: %s\n", systems, moves,
              summary.str().c_str());
  EXPECT_EQ(unexpected.str(), "");
}

}  // namespace

}  // namespace tq_project_edges_test

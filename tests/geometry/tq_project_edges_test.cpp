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

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "geometry/tq_horizon_clip.h"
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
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

// Whether nothing of s's own dimension lies inside its projected system's projected horizon:
// such a shape went into the system through its geographic horizon and cannot come out.
bool OutsideProjectedHorizon(TqShape *s) {
  ShapePtr clipped = Empty(s->coordref);
  if (S_ClipProjectedToHorizon(s, clipped.get()) != 0) return false;
  return clipped->entity == TQ_ENTITY_NIL || (clipped->entity & 0xff) < (s->entity & 0xff);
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

// Shapes through the places where a projection is singular or cut: a line ending on the
// antimeridian at a Gauss-Kruger horizon's edge, whose inverse answers a rounding past it; the
// equator around a polar grid, whose inverse starts on the far edge; caps through the pole of a
// conic or transverse grid, where the pole is one point of the plane and the inverse answers any
// longitude; and a cap around the antipode of a polar azimuthal grid, which becomes an annulus.
// Each goes there and comes back with its parts and its area (less what the horizons clip).
TEST(MoveEdges, ThroughSingularPlacesAndBack) {
  const RefPtr wgs84 = Geographic(4326);
  const double cap_m2 = qo_lune_surface_area(6378137.0, kWgs84E2, 60 * kPi / 180, kPi / 2, 2 * kPi);
  struct Case {
    int code;
    const char *what;
    int kind;
    Pts xy;
    double xmin, xmax;  // longitudes back
    double m2;          // area back (0: a line), to 1e-4
    int rings;          // rings of the projected area (0: not checked)
  } cases[] = {
      {2337, "line to the antimeridian at a band's edge", TQ_ENTITY_LINE, {{170, 5}, {190, -5}},
       170, 180, 0, 0},
      {3031, "equator around a south polar grid", TQ_ENTITY_LINE, {{-180, 0}, {180, 0}}, -180,
       180, 0, 0},
      {3033, "southern cap through a conic's pole", TQ_ENTITY_AREA, Rectangle(-180, -90, 180, -60),
       -180, 180, cap_m2, 1},
      {2251, "northern cap through a conic's pole", TQ_ENTITY_AREA, Rectangle(-180, 60, 180, 90),
       -180, 180, cap_m2, 1},
      {3408, "southern cap around a polar azimuthal's antipode", TQ_ENTITY_AREA,
       Rectangle(-180, -90, 180, -60), -180, 180, cap_m2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const RefPtr target = Projected(c.code);
    ASSERT_TRUE(target);
    ShapePtr src = Make(wgs84.get(), c.kind, c.xy);
    ShapePtr there = Empty(target.get()), back = Empty(wgs84.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), target.get(), nullptr, TQ_CHANGE_NO_DATUM_CHECK,
                                      there.get()),
              0);
    ASSERT_NE(there->entity, TQ_ENTITY_NIL);
    EXPECT_EQ(TqsShapeVerify(there.get()), 0);
    if (c.rings > 0) {
      int32_t parts = 0, rings = 0;
      ASSERT_EQ(TqShapeGetNumParts(there.get(), &parts, &rings), 0);
      EXPECT_EQ(parts, 1);
      EXPECT_EQ(rings, c.rings);
    }
    ASSERT_EQ(TqShapeChangeCoordRefEx(there.get(), wgs84.get(), nullptr, TQ_CHANGE_NO_DATUM_CHECK,
                                      back.get()),
              0);
    ASSERT_NE(back->entity, TQ_ENTITY_NIL);
    EXPECT_EQ(TqsShapeVerify(back.get()), 0);
    const TqEnvelope e = Extent(back.get());
    EXPECT_NEAR(e.minx, c.xmin, 1e-6);
    EXPECT_NEAR(e.maxx, c.xmax, 1e-6);
    if (c.m2 > 0) {
      EXPECT_NEAR(Metres2(back.get()) / c.m2, 1.0, 1e-4);
    }
  }
}

// The sweep: shapes at the antimeridian, around the poles and over the whole world, from longitudes
// and latitudes into every built-in projected system (every 97th under CI, every 389th under the
// sanitizers; all with STGEOM_SWEEP_ALL set) and back, datums aside (the geometry is what is
// swept). A move may leave nothing (the shape lies outside the projection's region of validity); a
// shape that went in and does not come back must lie outside the system's projected horizon (the
// ellipsoidal transverse Mercator's projected horizon narrows to 30 degrees either side of the
// central meridian above 80 degrees of latitude, its geographic horizon keeps 45 up to the poles: a
// line to the pole between the two goes in and cannot come out); a move may fail only in the
// systems listed below, each for the reason given. Any other failure, an invalid result, or a
// result that does not come back fails the test.
TEST(MoveEdges, SweepOfTheBuiltInProjectedSystems) {
  const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
  ASSERT_GT(t->count, 1000);
  const bool all = std::getenv("STGEOM_SWEEP_ALL") != nullptr;
  // Under the sanitizers a move costs some six times as much: the sample is thinner there.
  const int stride = all ? 1 : kSanitized ? 389 : 97;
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
  // Failures a move may answer, by system and shape, and why.
  const std::map<std::pair<int, std::string>, std::string> listed = {
      // The cap reaches the one-degree circles cut out about the singular points of a spherical
      // Gauss-Kruger (9191) and of the NGA 2014 transverse Mercator (9947) on the equator 90
      // degrees from the central meridian: along the cut, the inverse answers longitudes that
      // scatter by hundredths of a degree between neighbouring points, and the builder traces
      // no closed ring from them (-2030) or one without area (-2032).
      {{9191, "southern cap"}, "cap along the circle about a transverse singular point"},
      {{9947, "southern cap"}, "cap along the circle about a transverse singular point"},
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
          if (OutsideProjectedHorizon(there.get()))
            ++counts["outside the projected horizon"];
          else
            unexpected << p->code << " " << s.name << ": nothing came back\n";
          continue;
        }
      }
      if (status == 0) continue;
      const auto reason = listed.find({p->code, s.name});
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

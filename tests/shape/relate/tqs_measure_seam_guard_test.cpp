/* Guard of the linear-unit measures on geographic systems: a checksum of the geodesic areas and
 * lengths of generated shapes on two spheroids (WGS 84 in degrees, NTF in grads): boxes (with
 * vertices every 90 degrees or less, some bounded by the 180-degree meridian or reaching the
 * poles), star-shaped rings, rings with holes, parts on both sides of the meridian, caps stored
 * as boxes from -180 to 180, and lines and multilines, many of them crossing the meridian. The
 * areas checked are those of rings whose every edge stays within a half turn, and every length;
 * they must stay bit for bit what they were. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"
#include "tqs_guard_support.h"

namespace tqs_measure_seam_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Point = TqSimplePoint;
using Rings = std::vector<std::vector<Point>>;

constexpr char kNtfGrads[] =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
    "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";

struct System {
  const char *definition;
  double per_degree;  // system units per degree
  double units;       // grid units per system unit
};
const System kSystems[] = {{tqs_test::kWgs84, 1.0, 1e9},
                           {kNtfGrads, 200.0 / 180.0, 0.01570796326794897 / 1.7453292519943298e-11}};

ShapePtr Empty(const System &s) {
  const double origin = -400.0 * s.per_degree;
  ShapePtr shape = MakeShape(TQ_ENTITY_NIL, {}, s.units, {}, {}, origin, origin);
  EXPECT_EQ(TqCoordRefSetByDescription(shape->coordref, s.definition), 0);
  return shape;
}

// An area of the given rings (the builder nests holes and parts), or a line of one part per
// ring; points in degrees. Null when the builder refuses.
ShapePtr Build(const System &s, bool area, const Rings &rings) {
  ShapePtr shape = Empty(s);
  std::vector<Point> pts;
  std::vector<int32_t> parts;
  for (const auto &r : rings) {
    parts.push_back(static_cast<int32_t>(pts.size()));
    for (const Point &p : r) pts.push_back({p.x * s.per_degree, p.y * s.per_degree});
  }
  const int32_t n = static_cast<int32_t>(pts.size());
  const int32_t k = static_cast<int32_t>(parts.size());
  const int status =
      area ? TqShapeGeneratePolygon(n, k, parts.data(), pts.data(), nullptr, nullptr, shape.get())
           : TqShapeGenerateLine(n, k, parts.data(), pts.data(), nullptr, nullptr, shape.get());
  return status == 0 ? std::move(shape) : nullptr;
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// A box with vertices at most 90 degrees apart along its parallels.
std::vector<Point> Box(double x0, double y0, double x1, double y1) {
  std::vector<Point> r;
  const int steps = static_cast<int>(std::ceil((x1 - x0) / 90.0));
  for (int i = 0; i <= steps; ++i) r.push_back({x0 + (x1 - x0) * i / steps, y0});
  for (int i = steps; i >= 0; --i) r.push_back({x0 + (x1 - x0) * i / steps, y1});
  r.push_back(r[0]);
  return r;
}

// A star-shaped ring about (cx, cy): n vertices at increasing angles and radii in [r0, r1].
std::vector<Point> Star(tqs_test::GuardRng &g, double cx, double cy, double r0, double r1,
                        bool clockwise) {
  const int n = 3 + static_cast<int>(g.Next() * 10);
  std::vector<Point> r;
  const double turn = 2 * 3.14159265358979323846;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.2 + 0.6 * g.Next()) * turn / n * (clockwise ? -1 : 1);
    const double rad = g.In(r0, r1);
    r.push_back({Clamp(cx + rad * std::cos(t), -180, 180), Clamp(cy + rad * std::sin(t), -90, 90)});
  }
  r.push_back(r[0]);
  return r;
}

// Longitude wrapped into [-180, 180).
double Wrap(double x) { return x - 360.0 * std::floor((x + 180.0) / 360.0); }

struct Generated {
  bool area;
  bool area_checked;  // every edge within a half turn: the area is guarded too
  Rings rings;
};

Generated Make(tqs_test::GuardRng &g, int i) {
  Generated c{true, true, {}};
  const bool large = g.Next() < 0.2;
  const double size = large ? g.In(5, 150) : std::pow(10.0, g.In(-3, 0.7));
  switch (i % 8) {
    case 0: {  // a box, at times bounded by the meridian or reaching a pole
      double x0 = g.In(-180, 180 - size), y0 = g.In(-90, 90 - size / 2);
      const double u = g.Next();
      if (u < 0.15) x0 = -180;
      if (u > 0.85) x0 = 180 - size;
      if (g.Next() < 0.1) y0 = 90 - size / 2;
      c.rings = {Box(x0, y0, x0 + size, Clamp(y0 + size / 2, -90, 90))};
      break;
    }
    case 1:  // a star clear of the meridian
    case 2: {
      // The draws one at a time: the order in which arguments are evaluated is the compiler's.
      const double r = std::min(size, 40.0);
      const double cx = g.In(-179 + r, 179 - r), cy = g.In(-85 + r, 85 - r);
      const bool clockwise = g.Next() < 0.5;
      c.rings = {Star(g, cx, cy, r / 3, r, clockwise)};
      break;
    }
    case 3: {  // a star with a star-shaped hole
      const double r = std::min(size, 40.0);
      const double cx = g.In(-179 + r, 179 - r), cy = g.In(-85 + r, 85 - r);
      c.rings = {Star(g, cx, cy, r / 2, r, false), Star(g, cx, cy, r / 8, r / 3, true)};
      break;
    }
    case 4: {  // parts on both sides of the meridian, one of them touching it at times
      const double r = std::min(size, 20.0);
      const double y = g.In(-80 + r, 80 - r);
      const double w = g.Next() < 0.3 ? 0 : g.In(0.5, 10);
      c.rings = {Box(180 - w - r, y, 180 - w, y + r), Box(-180 + w, y - r / 2, -180 + w + r, y)};
      break;
    }
    case 5: {  // a cap stored as a box from -180 to 180, with or without vertices between
      const double away = g.In(40, 89.9);
      const double lat = g.Next() < 0.5 ? -away : away;
      const double pole = lat > 0 ? 90 : -90;
      if (g.Next() < 0.5)
        c.rings = {{{-180, lat}, {180, lat}, {180, pole}, {-180, pole}, {-180, lat}}};
      else
        c.rings = {Box(-180, std::min(lat, pole), 180, std::max(lat, pole))};
      break;
    }
    case 6: {  // an area crossing the meridian: only its perimeter is guarded
      const double r = std::min(size, 30.0);
      const double cx = g.Next() < 0.5 ? 180 - r / 3 : -180 + r / 3;
      const double cy = g.In(-80 + r, 80 - r);
      std::vector<Point> ring = Star(g, cx, cy, r / 2, r, false);
      for (Point &p : ring) p.x = Wrap(p.x);
      c.area_checked = false;
      c.rings = {ring};
      break;
    }
    default: {  // a line or multiline, each running across the meridian at times
      c.area = false;
      const int parts = 1 + static_cast<int>(g.Next() * 3);
      for (int p = 0; p < parts; ++p) {
        std::vector<Point> line;
        double x = g.In(-180, 180), y = g.In(-85, 85);
        const int n = 2 + static_cast<int>(g.Next() * 6);
        for (int k = 0; k < n; ++k) {
          line.push_back({Wrap(x), y});
          x += g.In(-size, size);
          y = Clamp(y + g.In(-size, size) / 2, -89.9, 89.9);
        }
        c.rings.push_back(line);
      }
      break;
    }
  }
  return c;
}

// Checksum of the areas and lengths of n generated shapes per system, in metres and in one other
// unit; counts of shapes built and measured.
struct Outcome {
  uint64_t digest;
  int built, areas;
};

Outcome Measure(int n) {
  test_digest::Fnv d;
  Outcome out{0, 0, 0};
  const char *units[] = {"meter", "Kilometer", "Foot_US"};
  for (const System &s : kSystems) {
    tqs_test::GuardRng g{0x5eed180};
    for (int i = 0; i < n; ++i) {
      const Generated c = Make(g, i);
      ShapePtr shape = Build(s, c.area, c.rings);
      d.Mix(static_cast<uint64_t>(shape != nullptr));
      if (shape == nullptr) continue;
      ++out.built;
      const char *unit = units[i % 3];
      double v = 0;
      d.Mix(static_cast<uint64_t>(TqShapeGetLengthLU(shape.get(), unit, &v)));
      d.MixBits(v);
      if (c.area && c.area_checked) {
        ++out.areas;
        d.Mix(static_cast<uint64_t>(TqShapeGetAreaLU(shape.get(), unit, &v)));
        d.MixBits(v);
      }
    }
  }
  out.digest = d.h;
  return out;
}

TEST(MeasureSeamGuard, GeodesicAreasAndLengthsUnchanged) {
  const Outcome o = Measure(1600);
  EXPECT_EQ(o.digest, 0xd9ca4c09a54556daull) << std::hex << o.digest;
  EXPECT_EQ(o.built, 3110);
  EXPECT_EQ(o.areas, 2380);
}

}  // namespace

}  // namespace tqs_measure_seam_guard_test

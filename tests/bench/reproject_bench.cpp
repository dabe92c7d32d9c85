// Speed of moving shapes between coordinate references: 10^5 points (one shape each, and as one
// multipoint) and 10^4 twenty-vertex polygons from WGS 84 longitudes and latitudes into UTM zone
// 32N, by the full path (horizon clips) and the direct path; web Mercator for comparison; and the
// polygons back from either system.
// Counters give points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kPolygons = 10000;
constexpr int kRing = 20;

TqCoordRef *Ref(int code, double false_xy, double units) {
  TqCoordRef *r = nullptr;
  TqCoordRefCreate(&r);
  TqCoordRefSetPrecision(r, 64);
  TqCoordRefSetXY(r, false_xy, false_xy, units);
  TqCoordRefSetById(r, code);
  return r;
}

TqShape *Shape(const TqCoordRef *ref) {
  TqShape *s = nullptr;
  TqShapeCreate(ref, &s);
  return s;
}

// A place in zone 32 (6 to 12 degrees east, 40 to 60 north) for index i of n.
TqSimplePoint Place(int i, int n) {
  const double t = static_cast<double>(i) / n;
  return {6.5 + 5.0 * t, 40.5 + 19.0 * std::fmod(t * 97.0, 1.0)};
}

struct Data {
  TqCoordRef *wgs84 = Ref(4326, -400, 1e9);
  std::vector<TqShape *> points, polygons;
  TqShape *multipoint = nullptr;
  Data() {
    std::vector<TqSimplePoint> all;
    for (int i = 0; i < kPoints; ++i) {
      const TqSimplePoint p = Place(i, kPoints);
      all.push_back(p);
      TqShape *s = Shape(wgs84);
      TqShapeGeneratePoint(1, &p, nullptr, nullptr, s);
      points.push_back(s);
    }
    multipoint = Shape(wgs84);
    TqShapeGeneratePoint(kPoints, all.data(), nullptr, nullptr, multipoint);
    for (int i = 0; i < kPolygons; ++i) {
      const TqSimplePoint c = Place(i, kPolygons);
      std::vector<TqSimplePoint> ring;
      for (int k = 0; k < kRing; ++k) {
        const double a = 2 * M_PI * k / kRing;
        ring.push_back({c.x + 0.05 * std::cos(a), c.y + 0.05 * std::sin(a)});
      }
      ring.push_back(ring.front());
      TqShape *s = Shape(wgs84);
      TqShapeGeneratePolygon(kRing + 1, 1, nullptr, ring.data(), nullptr, nullptr, s);
      polygons.push_back(s);
    }
  }
};

Data &Inputs() {
  static Data data;
  return data;
}

void Move(benchmark::State &state, const std::vector<TqShape *> &shapes, int code, int options,
          double points_per_shape) {
  TqCoordRef *target = Ref(code, -1e9, 1e4);
  TqShape *out = Shape(target);
  for (auto _ : state) {
    for (TqShape *s : shapes) {
      if (TqShapeChangeCoordRefEx(s, target, nullptr, options, out) != 0) {
        state.SkipWithError("the move failed (no horizon for this system?)");
        break;
      }
    }
  }
  state.counters["points/s"] =
      benchmark::Counter(points_per_shape * static_cast<double>(shapes.size()),
                         benchmark::Counter::kIsIterationInvariantRate);
  TqShapeFree(out);
  TqCoordRefFree(target);
}

void BM_Points(benchmark::State &state) {
  Move(state, Inputs().points, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
       1);
}
void BM_Multipoint(benchmark::State &state) {
  Move(state, {Inputs().multipoint}, static_cast<int>(state.range(0)),
       static_cast<int>(state.range(1)), kPoints);
}
void BM_Polygons(benchmark::State &state) {
  Move(state, Inputs().polygons, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
       kRing + 1);
}

// The polygons moved into the system of code, once, as the sources of the moves back.
const std::vector<TqShape *> &ProjectedPolygons(int code) {
  static std::vector<std::pair<int, std::vector<TqShape *>>> made;
  for (const auto &[c, shapes] : made)
    if (c == code) return shapes;
  TqCoordRef *ref = Ref(code, -1e9, 1e4);
  std::vector<TqShape *> shapes;
  for (TqShape *s : Inputs().polygons) {
    TqShape *moved = Shape(ref);
    TqShapeChangeCoordRefEx(s, ref, nullptr, 0, moved);
    shapes.push_back(moved);
  }
  made.emplace_back(code, std::move(shapes));
  return made.back().second;
}

// The same polygons from the projected system back into longitudes and latitudes.
void BM_PolygonsBack(benchmark::State &state) {
  const std::vector<TqShape *> &shapes = ProjectedPolygons(static_cast<int>(state.range(0)));
  TqCoordRef *target = Ref(4326, -400, 1e9);
  TqShape *out = Shape(target);
  for (auto _ : state) {
    for (TqShape *s : shapes) {
      if (TqShapeChangeCoordRefEx(s, target, nullptr, static_cast<int>(state.range(1)), out) != 0) {
        state.SkipWithError("the move failed");
        break;
      }
    }
  }
  state.counters["points/s"] =
      benchmark::Counter((kRing + 1) * static_cast<double>(shapes.size()),
                         benchmark::Counter::kIsIterationInvariantRate);
  TqShapeFree(out);
  TqCoordRefFree(target);
}

// Arguments: target code, options (0 full path, 1 direct path).
#define REPROJECT_ARGS   \
  ->Args({32632, 0})     \
      ->Args({32632, 1}) \
      ->Args({3857, 0})  \
      ->Args({3857, 1})  \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Points) REPROJECT_ARGS;
BENCHMARK(BM_Multipoint) REPROJECT_ARGS;
BENCHMARK(BM_Polygons) REPROJECT_ARGS;
// Arguments: source code, options.
BENCHMARK(BM_PolygonsBack) REPROJECT_ARGS;

}  // namespace

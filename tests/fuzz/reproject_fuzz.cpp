// Moves generated shapes (points, lines and areas with collinear runs, repeated and spiky
// vertices, slivers, rings touching themselves, many parts) from geographic coordinates into a
// projected system and back. The shapes are laid anywhere on the globe at any size: across the
// antimeridian, around and onto the poles, over a projection's edges, down to a few grid units. A
// move may refuse a shape with an error, but what it answers must verify, both ways.
#include <cstddef>
#include <cstdint>

#include "shape/model/tq_build.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

// Geographic WGS 84 on the grid of stored values (1e-9 degree from -400), and projected systems
// of every family the moves clip differently: cylindrical, transverse, polar, azimuthal, conic,
// oblique.
constexpr int kTargets[] = {3857, 32632, 3413, 3031, 3035, 2154, 5514, 3112, 27700, 3395, 32761, 3995};

TqCoordRef *Reference(int code, double origin, double units) {
  TqCoordRef *r = nullptr;
  if (TqCoordRefCreate(&r) != 0) return nullptr;
  if (TqCoordRefSetPrecision(r, 64) != 0 || TqCoordRefSetXY(r, origin, origin, units) != 0 ||
      TqCoordRefSetById(r, code) != 0) {
    TqCoordRefFree(r);
    return nullptr;
  }
  return r;
}

TqCoordRef *Geographic() {
  static TqCoordRef *r = Reference(4326, -400, 1e9);
  return r;
}

TqCoordRef *Projected(int i) {
  static TqCoordRef *made[sizeof kTargets / sizeof kTargets[0]] = {};
  if (made[i] == nullptr) made[i] = Reference(kTargets[i], -1e9, 1e4);
  return made[i];
}

// The generated shape moved onto the globe by an exact similarity of its integers (a shift and
// one whole scale), which keeps it valid; null when it leaves the globe.
TqShape *OnTheGlobe(const TqShape *plane, uint8_t place, uint8_t size) {
  constexpr int64_t kDegree = 1000000000;
  const int64_t lon = (-180 + (place % 37) * 10) + 400, lat = (-90 + (place / 37) * 30) + 400;
  const int64_t scale = int64_t{1} << (size % 40);
  TqShape *s = nullptr;
  if (TqShapeCreate(Geographic(), &s) != 0) return nullptr;
  if (TqsShapeAllocate(s, plane->num_points, 0, 0) != 0) {
    TqShapeFree(s);
    return nullptr;
  }
  for (int32_t i = 0; i < plane->num_points; ++i) {
    const TqSimpleIntPoint q = plane->points[i];
    if (q.x < 0) {  // a part separator
      s->points[i] = q;
      continue;
    }
    if (q.x > (int64_t{1} << 22) || q.y > (int64_t{1} << 22)) {
      TqShapeFree(s);
      return nullptr;
    }
    const __int128 x = __int128{lon} * kDegree + __int128{q.x} * scale;
    const __int128 y = __int128{lat} * kDegree + __int128{q.y} * scale;
    if (x > __int128{760} * kDegree || y < __int128{310} * kDegree || y > __int128{490} * kDegree) {
      TqShapeFree(s);
      return nullptr;
    }
    s->points[i] = {static_cast<int64_t>(x), static_cast<int64_t>(y)};
  }
  s->num_points = plane->num_points;
  s->entity = plane->entity;
  if (TqsNvelop(s) != 0 || TqsShapeVerify(s) != 0) {
    TqShapeFree(s);
    return nullptr;
  }
  return s;
}

// Moves the shape; traps when the move answers a shape that does not verify. Null when the move
// was refused or gave nothing.
TqShape *Move(const TqShape *from, const TqCoordRef *to) {
  TqShape *out = nullptr;
  if (to == nullptr || TqShapeCreate(to, &out) != 0) return nullptr;
  const int status = TqShapeChangeCoordRefEx(from, to, nullptr, TQ_CHANGE_NO_DATUM_CHECK, out);
  if (status != 0 || out->entity == TQ_ENTITY_NIL || out->num_points == 0) {
    TqShapeFree(out);
    return nullptr;
  }
  FuzzCheck(TqsShapeVerify(out) == 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzBytes r{data, size};
  const uint8_t target = r.Byte(), place = r.Byte(), scale = r.Byte();
  TqShape *plane = FuzzShape(r);
  if (plane == nullptr) return 0;
  TqShape *geo = OnTheGlobe(plane, place, scale);
  TqShapeFree(plane);
  if (geo == nullptr) return 0;
  TqShape *there = Move(geo, Projected(target % (sizeof kTargets / sizeof kTargets[0])));
  TqShape *back = there != nullptr ? Move(there, Geographic()) : nullptr;
  TqShapeFree(back);
  TqShapeFree(there);
  TqShapeFree(geo);
  return 0;
}

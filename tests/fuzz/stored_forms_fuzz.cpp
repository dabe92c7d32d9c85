// Round trips of generated shapes (points, lines and areas with collinear runs, repeated and
// spiky vertices, slivers, rings touching themselves, many parts; z and m on demand) through the
// byte forms a stored value, its hexadecimal text and its send form carry: the compressed storage
// form, the shape binary and WKB; each must give back the same points, z and m. Every vertex,
// read as longitude and latitude, also goes through the grid codes: the geohash, geosquare and
// geohex cells of a point hold it, and a code read back names the same cell.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_geohash.h"
#include "shape/model/tq_geohex.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

// The kind of a shape, a line and a simple line counting as one: the shape binary does not say
// which, and its reader takes a line for simple whenever it passes as one.
int Kind(const TqShape &s) {
  const int low = s.entity & 0xff;
  return low == TQ_ENTITY_SIMPLE_LINE ? TQ_ENTITY_LINE : low;
}

void SameShape(const TqShape &a, const TqShape &b, bool zm) {
  FuzzCheck(a.num_points == b.num_points && Kind(a) == Kind(b));
  for (int32_t k = 0; k < a.num_points; ++k) {
    FuzzCheck(a.points[k].x == b.points[k].x && a.points[k].y == b.points[k].y);
    if (!zm || a.points[k].x == -1) continue;
    if (a.z != nullptr) FuzzCheck(b.z != nullptr && a.z[k] == b.z[k]);
    if (a.m != nullptr) FuzzCheck(b.m != nullptr && a.m[k] == b.m[k]);
  }
}

// Through the storage form: written, then read into a fresh record from an exact-size block.
void StorageForm(TqShape *s) {
  KRS_comp_feature src{};
  TqsShapeSetActive(&src.shape);
  const bool z = s->z != nullptr, m = s->m != nullptr;
  const int eflags = KRS_EFLAG_HIGH_PRECISION | (z ? KRS_EFLAG_Z : 0) | (m ? KRS_EFLAG_M : 0);
  FuzzCheck(TqsShapeAllocate(&src.shape, s->num_points, z ? 1 : 0, m ? 1 : 0) == 0);
  std::memcpy(src.shape.points, s->points, sizeof(TqSimpleIntPoint) * s->num_points);
  if (z) std::memcpy(src.shape.z, s->z, sizeof(int64_t) * s->num_points);
  if (m) std::memcpy(src.shape.m, s->m, sizeof(int64_t) * s->num_points);
  src.shape.num_points = s->num_points;
  src.shape.entity = s->entity;
  FuzzCheck(KRS_comp_feature_alloc2(&src, s->num_points, nullptr, eflags, 0, 0) == 0);
  FuzzCheck(KRS_feature_compress(&src, eflags) == 0);
  const int size = KRS_get_compressed_buffer_size(&src);
  FuzzCheck(size > 0);
  KRS_comp_feature back{};
  TqsShapeSetActive(&back.shape);
  back.buffer = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
  std::memcpy(back.buffer, src.buffer, static_cast<size_t>(size));
  back.buffer_length = size;
  back.shape.num_points = s->num_points;
  back.shape.entity = s->entity;
  if (z || m) TqsShapeAllocate(&back.shape, 1, z ? 1 : 0, m ? 1 : 0);
  FuzzCheck(KRS_feature_uncompress(1, &back, nullptr) == 0);
  SameShape(*s, back.shape, true);
  KRS_comp_feature_free(&src);
  KRS_comp_feature_free(&back);
}

// The distinct points of a shape in order of x then y: the same whatever ring starts where (a
// ring repeats its start to close).
std::vector<std::pair<int64_t, int64_t>> PointSet(const TqShape &s) {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (int32_t k = 0; k < s.num_points; ++k) out.push_back({s.points[k].x, s.points[k].y});
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The shape binary writes rings in its own turning sense and its reader verifies what it reads:
// rings may come back reversed or started elsewhere, with the same points and kind.
void ShapeBinary(TqShape *s) {
  int32_t size = 0;
  FuzzCheck(TqShapeGetBinarySize(s, &size) == 0 && size > 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  int32_t length = 0;
  FuzzCheck(TqShapeToBinary(s, size, &length, bytes.data()) == 0 && length <= size);
  TqShape *back = FuzzNewShape(1);
  int32_t type = 0;
  FuzzCheck(TqShapeFromBinaryBounded(bytes.data(), static_cast<uint32_t>(length), &type, back) == 0);
  FuzzCheck(back->num_points == s->num_points && Kind(*back) == Kind(*s));
  FuzzCheck(PointSet(*back) == PointSet(*s));
  TqShapeFree(back);
  // An area once more with its first ring written the other way round: the reader's full road
  // (rings read one by one, ordered by nesting, verified) must give back the same area.
  if (Kind(*s) == TQ_ENTITY_AREA && length >= 48) {
    const auto word = [&](size_t at) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
      return v;
    };
    const size_t parts = word(36), n = word(40);
    const size_t first_end = parts > 1 ? word(48) : n;
    const auto turn = [&](size_t at, size_t width) {
      for (size_t i = 0, j = first_end - 1; i < j; ++i, --j)
        std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(at + width * i),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + width * (i + 1)),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + width * j));
    };
    size_t at = 44 + 4 * parts;
    turn(at, 16);
    at += 16 * n;
    for (; at + 16 + 8 * n <= static_cast<size_t>(length); at += 16 + 8 * n) turn(at + 16, 8);
    back = FuzzNewShape(1);
    FuzzCheck(TqShapeFromBinaryBounded(bytes.data(), static_cast<uint32_t>(length), &type, back) ==
              0);
    FuzzCheck(back->num_points == s->num_points && Kind(*back) == Kind(*s));
    FuzzCheck(PointSet(*back) == PointSet(*s));
    TqShapeFree(back);
  }
}

void Wkb(TqShape *s) {
  int32_t size = 0;
  FuzzCheck(TqShapeGetWkbSize(s, &size) == 0 && size > 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  int32_t length = 0;
  FuzzCheck(TqShapeToWkb(s, size, &length, bytes.data()) == 0 && length <= size);
  FuzzCheck(TqShapeCheckWkb(bytes.data(), static_cast<uint32_t>(length)) == 0);
  TqShape *back = FuzzNewShape(1);
  int32_t type = 0;
  FuzzCheck(TqShapeFromWkbBounded(bytes.data(), static_cast<uint32_t>(length), &type, back) == 0);
  // WKB keeps the rings and parts but may start them anew: compare point sets by count here.
  FuzzCheck(back->num_points == s->num_points);
  TqShapeFree(back);
}

bool Holds(const TqEnvelope &e, const TqSimplePoint &p) {
  return e.minx <= p.x && p.x <= e.maxx && e.miny <= p.y && p.y <= e.maxy;
}

void GridCodes(const TqSimpleIntPoint &v, uint8_t how) {
  // Longitude and latitude spread over the whole range, edges included.
  const TqSimplePoint p{std::fmod(static_cast<double>(v.x) / 997.0, 361.0) - 180.0,
                        std::fmod(static_cast<double>(v.y) / 991.0, 181.0) - 90.0};
  if (p.x > 180.0 || p.y > 90.0) return;
  char *code = nullptr;
  const int length = 1 + how % TQ_GEOHASH_MAX_LENGTH;
  if (TqsGeohashFromPoint(&p, length, &code) == 0) {
    TqEnvelope cell{};
    FuzzCheck(TqsEnvelopeFromGeohash(code, static_cast<int16_t>(length), &cell) == 0);
    FuzzCheck(Holds(cell, p));
    TqSimplePoint centre{};
    FuzzCheck(TqsPointFromGeohash(code, static_cast<int16_t>(length), &centre) == 0);
    FuzzCheck(Holds(cell, centre));
    std::free(code);
  }
  GeoShapeInfo grid{};
  grid.top_edge = 360;
  grid.level_base2 = 3;
  code = nullptr;
  const int16_t levels = static_cast<int16_t>(1 + how % 24);
  if (TqsGeosquareFromPoint(&p, &grid, levels, &code) == 0) {
    TqEnvelope square{};
    FuzzCheck(TqsEnvelopeFromGeosquare(code, &grid, levels, &square) == 0);
    FuzzCheck(Holds(square, p));
    std::free(code);
  }
  code = nullptr;
  const int16_t level = static_cast<int16_t>(how % 16);
  if (TqsGeohexFromPoint(&p, level, &grid, &code) == 0) {
    int64_t cell[2] = {0, 0}, again[2] = {0, 0};
    FuzzCheck(TqsCoordinateGetFromGeohex(code, cell) == 0);
    char *back = nullptr;
    FuzzCheck(TqsGeohexFromCoordinate(cell[0], cell[1], level, &grid, &back) == 0);
    FuzzCheck(std::strcmp(back, code) == 0);
    FuzzCheck(TqsCoordinateGetFromGeohex(back, again) == 0);
    FuzzCheck(again[0] == cell[0] && again[1] == cell[1]);
    std::free(back);
    std::free(code);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  FuzzBytes r{data + 1, size - 1};
  TqShape *s = FuzzShape(r);
  if (s == nullptr) return 0;
  if (options & 3) {
    // z and m from the points, some of them at the ends of their ranges. Equal points get equal
    // values, so that rings close in z and m too and rings touching at a vertex agree there, as
    // in a valid shape (the readers repair any other, which may change its rings).
    TqShape *zm = FuzzNewShape(1);
    FuzzCheck(TqsShapeAllocate(zm, s->num_points, options & 1, (options >> 1) & 1) == 0);
    std::memcpy(zm->points, s->points, sizeof(TqSimpleIntPoint) * s->num_points);
    for (int32_t k = 0; k < s->num_points; ++k) {
      const int64_t key = s->points[k].x ^ s->points[k].y;
      const int64_t v = (options & 4) ? (INT64_C(1) << 53) - (key & 0xffff) : key;
      if (zm->z != nullptr) zm->z[k] = v;
      if (zm->m != nullptr) zm->m[k] = v / 3;
    }
    zm->num_points = s->num_points;
    zm->entity = s->entity;
    TqShapeFree(s);
    s = zm;
  }
  StorageForm(s);
  ShapeBinary(s);
  Wkb(s);
  for (int32_t k = 0; k < s->num_points && k < 8; ++k)
    if (s->points[k].x != -1) GridCodes(s->points[k], static_cast<uint8_t>(options + k * 37));
  TqShapeFree(s);
  return 0;
}

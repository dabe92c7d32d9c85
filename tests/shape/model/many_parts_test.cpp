// Writers of shapes with many parts: the well-known binary and the shape binary, which stream a
// shape part by part, write exactly what the shape's points copied out all at once
// (TqShapeGetAllPoints with its part and ring starts) make, for generated shapes of every kind,
// with and without z and measures, parts of one point up to parts past the sorted-ring limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shape/model/tq_parts.h"
#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_access.h"
#include "tests/wkb_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Le = test_wkb::Bytes;  // little-endian

// Every point of a shape copied out at once, with part and ring starts closed by the totals.
struct AllPoints {
  int32_t parts = 0, rings = 0, n = 0;
  bool area = false, z = false, m = false;
  std::vector<int32_t> part_starts, ring_starts;
  std::vector<TqSimplePoint> xy;
  std::vector<double> zv, mv;

  AllPoints(TqShape *s, int mode) {
    int32_t entity = 0;
    EXPECT_EQ(TqShapeGetType(s, &entity), 0);
    area = (entity & 0xff) == TQ_ENTITY_AREA;
    z = s->z != nullptr;
    m = s->m != nullptr;
    EXPECT_EQ(TqShapeGetNumParts(s, &parts, &rings), 0);
    EXPECT_EQ(TqShapeGetNumPoints(s, 0, 0, &n), 0);
    part_starts.assign(static_cast<size_t>(parts) + 1, 0);
    ring_starts.assign(static_cast<size_t>(rings) + 1, 0);
    xy.resize(static_cast<size_t>(n));
    zv.resize(static_cast<size_t>(n));
    mv.resize(static_cast<size_t>(n));
    EXPECT_EQ(TqShapeGetAllPoints(s, mode, part_starts.data(), area ? ring_starts.data() : nullptr,
                                  xy.data(), z ? zv.data() : nullptr, m ? mv.data() : nullptr),
              0);
    part_starts[parts] = area ? rings : n;
    ring_starts[rings] = n;
  }
  void Point(Le *o, int32_t i) const {
    o->F64(xy[i].x);
    o->F64(xy[i].y);
    if (z) o->F64(zv[i]);
    if (m) o->F64(mv[i]);
  }
  void Run(Le *o, int32_t from, int32_t to) const {
    o->U32(static_cast<uint32_t>(to - from));
    for (int32_t i = from; i < to; ++i) Point(o, i);
  }
  void Rings(Le *o, int32_t first, int32_t last) const {
    o->U32(static_cast<uint32_t>(last - first));
    for (int32_t k = first; k < last; ++k) Run(o, ring_starts[k], ring_starts[k + 1]);
  }
};

// A line or polygon (base 2 or 3), or the collection of them, each part written by write.
template <class Write>
void Elements(Le *o, const AllPoints &a, uint32_t base, uint32_t dims, bool multi, Write write) {
  o->U32((multi ? base + 3 : base) + dims);
  if (!multi) return write(a.part_starts[0], a.part_starts[1]);
  o->U32(static_cast<uint32_t>(a.parts));
  for (int32_t p = 0; p < a.parts; ++p) {
    o->U8(1);
    o->U32(base + dims);
    write(a.part_starts[p], a.part_starts[p + 1]);
  }
}

// The ISO well-known binary of a shape, from its points copied out at once (of a copy whose
// joined rings are split, as the well-known forms have no joined rings).
Bytes ReferenceWkb(TqShape *shape) {
  int32_t entity = 0;
  TqShapeGetType(shape, &entity);
  TqShape *split = nullptr;
  TqShape *s = shape;
  if ((entity & 0xff) == TQ_ENTITY_AREA && TqsExchHasJoinedRings(shape)) {
    EXPECT_EQ(TqShapeCreate(shape->coordref, &split), 0);
    EXPECT_EQ(TqShapeDuplicate(shape, split), 0);
    EXPECT_EQ(TqsExchInclusionsToRings(split), 0);
    split->entity = static_cast<int16_t>(entity);
    s = split;
  }
  const AllPoints a(s, TQS_POINTS_REVERSED);
  const uint32_t dims = (a.z ? 1000u : 0u) + (a.m ? 2000u : 0u);
  Le o;
  o.U8(1);
  const bool multi = (entity & TQ_ENTITY_MULTIPART) != 0;
  switch (entity & 0xff) {
    case TQ_ENTITY_POINT:
      o.U32((multi ? 4 : 1) + dims);
      if (!multi) {
        a.Point(&o, 0);
        break;
      }
      o.U32(static_cast<uint32_t>(a.n));
      for (int32_t i = 0; i < a.n; ++i) {
        o.U8(1);
        o.U32(1 + dims);
        a.Point(&o, i);
      }
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      Elements(&o, a, 2, dims, multi, [&](int32_t from, int32_t to) { a.Run(&o, from, to); });
      break;
    default:
      Elements(&o, a, 3, dims, multi, [&](int32_t from, int32_t to) { a.Rings(&o, from, to); });
      break;
  }
  TqShapeFree(split);
  return o.b;
}

// The shape binary after its type and box (which the writer takes from the shape's type and
// extent), from the points copied out at once.
Bytes ReferenceBinaryBody(TqShape *s) {
  const AllPoints a(s, TQS_POINTS_REVERSED);
  int32_t entity = 0;
  TqShapeGetType(s, &entity);
  Le o;
  if (entity == TQ_ENTITY_POINT) {
    a.Point(&o, 0);
    return o.b;
  }
  const bool multipoint = entity == (TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART);
  const int32_t p = a.area ? a.rings : a.parts;
  if (!multipoint) o.U32(static_cast<uint32_t>(p));
  o.U32(static_cast<uint32_t>(a.n));
  if (!multipoint)
    for (int32_t i = 0; i < p; ++i)
      o.U32(static_cast<uint32_t>(a.area ? a.ring_starts[i] : a.part_starts[i]));
  for (int32_t i = 0; i < a.n; ++i) {
    o.F64(a.xy[i].x);
    o.F64(a.xy[i].y);
  }
  double lo = 0, hi = 0;
  if (a.z) {
    TqShapeGetZRange(s, 0, &lo, &hi);
    o.F64(lo);
    o.F64(hi);
    for (int32_t i = 0; i < a.n; ++i) o.F64(a.zv[i]);
  }
  if (a.m) {
    TqShapeGetMRange(s, 0, &lo, &hi);
    o.F64(lo);
    o.F64(hi);
    for (int32_t i = 0; i < a.n; ++i) o.F64(a.mv[i]);
  }
  return o.b;
}

// A coordinate tuple of the text, with z and m made from the position when asked.
std::string Xy(int x, int y, bool z, bool m, int k) {
  std::string t = std::to_string(x) + " " + std::to_string(y);
  if (z) t += " " + std::to_string(k % 7);
  if (m) t += " " + std::to_string(k % 5);
  return t;
}

std::string Ring(const std::vector<std::pair<int, int>> &v, bool z, bool m) {
  std::string t = "(";
  for (size_t i = 0; i < v.size(); ++i)
    t += (i ? ", " : "") + Xy(v[i].first, v[i].second, z, m, static_cast<int>(i % (v.size() - 1)));
  return t + ")";
}

std::string Dims(bool z, bool m) {
  return z && m ? " ZM " : z ? " Z " : m ? " M " : " ";
}

// count squares of side 8 in rows of 50, every third with a hole, every seventh a polygon of
// its own of many vertices (past the sorted-ring limit) with two holes.
std::string Polygons(int count, bool z, bool m) {
  std::string t = "MULTIPOLYGON" + Dims(z, m) + "(";
  for (int k = 0; k < count; ++k) {
    const int x = 10 * (k % 50), y = 10 * (k / 50);
    if (k) t += ", ";
    if (k % 7 == 3) {
      // 1200 vertices, a thousandth of a unit apart in their steps along the sides.
      constexpr int kSteps = 300;
      auto thousandths = [](int v) {
        const std::string f = std::to_string(1000 + v % 1000).substr(1);
        return std::to_string(v / 1000) + "." + f;
      };
      std::string r = "(";
      for (int i = 0; i <= 4 * kSteps; ++i) {
        const int side = (i / kSteps) % 4, d = (i % kSteps) * 8000 / kSteps;
        const int px = side == 0 ? d : side == 1 ? 8000 : side == 2 ? 8000 - d : 0;
        const int py = side == 0 ? 0 : side == 1 ? d : side == 2 ? 8000 : 8000 - d;
        r += (i ? ", " : "") + thousandths(1000 * x + px) + " " + thousandths(1000 * y + py) +
             (z ? " " + std::to_string(i % (4 * kSteps) % 4) : "") +
             (m ? " " + std::to_string(i % (4 * kSteps) % 3) : "");
      }
      r += ")";
      t += "(" + r + ", " +
           Ring({{x + 1, y + 1}, {x + 1, y + 3}, {x + 3, y + 3}, {x + 3, y + 1}, {x + 1, y + 1}},
                z, m) +
           ", " +
           Ring({{x + 5, y + 5}, {x + 5, y + 7}, {x + 7, y + 7}, {x + 7, y + 5}, {x + 5, y + 5}},
                z, m) +
           ")";
      continue;
    }
    t += "(" + Ring({{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}, {x, y}}, z, m);
    if (k % 3 == 0)
      t += ", " + Ring({{x + 2, y + 2}, {x + 2, y + 6}, {x + 6, y + 6}, {x + 6, y + 2}, {x + 2, y + 2}},
                       z, m);
    t += ")";
  }
  return t + ")";
}

std::string Lines(int count, bool z, bool m) {
  std::string t = "MULTILINESTRING" + Dims(z, m) + "(";
  for (int k = 0; k < count; ++k) {
    const int x = 10 * (k % 50), y = 10 * (k / 50);
    t += k ? ", (" : "(";
    const int n = 2 + k % 4;
    for (int i = 0; i < n; ++i) t += (i ? ", " : "") + Xy(x + 2 * i, y + (i % 2) * 3, z, m, i);
    t += ")";
  }
  return t + ")";
}

std::string Points(int count, bool z, bool m) {
  std::string t = "MULTIPOINT" + Dims(z, m) + "(";
  for (int k = 0; k < count; ++k)
    t += (k ? ", " : "") + Xy(3 * (k % 100), 2 * (k / 100), z, m, k);
  return t + ")";
}

class ManyPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TqCoordRefCreate(&cr_), 0);
    ASSERT_EQ(TqCoordRefSetXY(cr_, -100, -100, 1000), 0);
    ASSERT_EQ(TqCoordRefSetZ(cr_, -100, 1000), 0);
    ASSERT_EQ(TqCoordRefSetM(cr_, -100, 1000), 0);
    ASSERT_EQ(TqShapeCreate(cr_, &s_), 0);
  }
  void TearDown() override {
    TqShapeFree(s_);
    TqCoordRefFree(cr_);
  }

  // Writes the shape read from text both ways and compares with the references.
  void Check(const std::string &text) {
    SCOPED_TRACE(text.substr(0, 60));
    int type = 0;
    ASSERT_EQ(TqShapeFromText(0, text.c_str(), &type, s_), 0);
    int32_t size = 0, length = -1;
    ASSERT_EQ(TqShapeGetWkbSize(s_, &size), 0);
    Bytes wkb(static_cast<size_t>(size) + 16, 0xAB);
    ASSERT_EQ(TqShapeToWkbEx(s_, size, TQ_WKB_CODE_ISO, TQS_POINTS_REVERSED, 0, &length, wkb.data()),
              0);
    EXPECT_EQ(length, size);
    const Bytes tail(16, 0xAB);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), wkb.begin() + size));  // nothing past the end
    wkb.resize(static_cast<size_t>(size));
    EXPECT_TRUE(wkb == ReferenceWkb(s_));

    ASSERT_EQ(TqShapeGetBinarySize(s_, &size), 0);
    Bytes bin(static_cast<size_t>(size) + 16, 0xAB);
    ASSERT_EQ(TqShapeToBinary(s_, size, &length, bin.data()), 0);
    EXPECT_EQ(length, size);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bin.begin() + size));
    int32_t entity = 0;
    TqShapeGetType(s_, &entity);
    const size_t head = entity == TQ_ENTITY_POINT ? 4 : 36;  // type, and the box but for a point
    const Bytes body(bin.begin() + static_cast<std::ptrdiff_t>(head), bin.begin() + size);
    EXPECT_TRUE(body == ReferenceBinaryBody(s_));
  }

  TqCoordRef *cr_ = nullptr;
  TqShape *s_ = nullptr;
};

TEST_F(ManyPartsTest, WritersMatchThePointsCopiedOutAtOnce) {
  for (const bool z : {false, true})
    for (const bool m : {false, true}) {
      Check(Polygons(1, z, m));
      Check(Polygons(4, z, m));  // one of them past the sorted-ring limit
      Check(Polygons(400, z, m));
      Check(Lines(1, z, m));
      Check(Lines(700, z, m));
      Check("POINT" + Dims(z, m) + "(" + Xy(3, 4, z, m, 1) + ")");
      Check(Points(2, z, m));
      Check(Points(9000, z, m));  // more than one run of the writers
    }
  // Rings joined at a vertex, which the writers split first.
  Check("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 4 2, 2 4, 0 0))");
  Check("MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (5 5, 7 5, 7 7, 5 5)), "
        "((20 0, 30 0, 30 10, 20 10, 20 0), (20 0, 24 2, 22 4, 20 0)))");
}

}  // namespace

// Shape binary: exact record geometry written for every kind, sizes, the trusted polygon path and
// its fall-back, part-start rules, damaged and truncated records.
#include <gtest/gtest.h>

#include "tests/shape/model/grid_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "shape/model/tq_shapebin.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace shapebin_test {

namespace {

using Bytes = std::vector<uint8_t>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Little-endian record geometry built by hand.
struct Shp {
  Bytes b;
  Shp &I32(int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Shp &F64(std::initializer_list<double> values) {
    for (double d : values) {
      uint64_t v;
      std::memcpy(&v, &d, 8);
      for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return *this;
  }
};

class ShapeBinTest : public GridShapeTest {
 protected:
  Bytes Write(TqShape *s) {
    int32_t size = 0;
    EXPECT_EQ(TqShapeGetBinarySize(s, &size), 0);
    Bytes out(static_cast<size_t>(size));
    int32_t length = -1;
    EXPECT_EQ(TqShapeToBinary(s, size, &length, out.data()), 0);
    EXPECT_EQ(length, size);
    return out;
  }

  void ExpectSamePoints(const TqShape *a, const TqShape *b) {
    ASSERT_EQ(a->num_points, b->num_points);
    for (int i = 0; i < a->num_points; ++i) {
      EXPECT_EQ(a->points[i].x, b->points[i].x) << i;
      EXPECT_EQ(a->points[i].y, b->points[i].y) << i;
    }
  }
};

TEST_F(ShapeBinTest, NilIsOneZeroWord) {
  const Bytes b = Write(s_);
  EXPECT_EQ(b, (Bytes{0, 0, 0, 0}));
  int32_t type = -1;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, t_), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(t_->entity, 0);
}

TEST_F(ShapeBinTest, PointsWithZAndM) {
  Fill(s_, TQ_ENTITY_POINT, {{1, 2}}, {3}, {4});
  EXPECT_EQ(Write(s_), Shp().I32(11).F64({1, 2, 3, 4}).b);
  Fill(t_, TQ_ENTITY_POINT, {{1, 2}}, {}, {4});
  const Bytes m_only = Write(t_);
  EXPECT_EQ(m_only, Shp().I32(21).F64({1, 2, 4}).b);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(m_only.data(), &type, s_), 0);
  EXPECT_EQ(type, 21);
  EXPECT_EQ(s_->entity, TQ_ENTITY_POINT);
  EXPECT_EQ(s_->z, nullptr);
  EXPECT_EQ(s_->m[0], Su(4));
  EXPECT_EQ(s_->envelope.minx, Su(1));
  const Bytes nan_z = Shp().I32(9).F64({1, 2, kNaN}).b;
  EXPECT_EQ(TqShapeFromBinary(nan_z.data(), &type, s_), -2021);
}

TEST_F(ShapeBinTest, MultipointOfOnePointStaysMultipoint) {
  const Bytes b = Shp().I32(8).F64({1, 2, 1, 2}).I32(1).F64({1, 2}).b;
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, s_), 0);
  EXPECT_EQ(s_->entity, 257);
  EXPECT_EQ(type, 8);
  const Bytes none = Shp().I32(8).F64({1, 2, 1, 2}).I32(0).b;
  EXPECT_EQ(TqShapeFromBinary(none.data(), &type, s_), -2028);
}

TEST_F(ShapeBinTest, MultipointZMBytes) {
  Fill(s_, 257, {{1, 2}, {3, 4}}, {5, 6}, {7, kNaN});
  const Bytes b = Write(s_);
  EXPECT_EQ(b, Shp()
                   .I32(18)
                   .F64({1, 2, 3, 4})
                   .I32(2)
                   .F64({1, 2, 3, 4})
                   .F64({5, 6, 5, 6})
                   .F64({7, 7})
                   .F64({7})
                   .F64({kNaN})
                   .b);
  EXPECT_EQ(b.size(), 72u + 32 * 2);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, t_), 0);
  EXPECT_EQ(t_->m[1], -1);
  EXPECT_EQ(t_->z[1], Su(6));
}

TEST_F(ShapeBinTest, PolylineOfTwoParts) {
  Fill(s_, 260, {{0, 0}, {1, 0}, {2, 1}, {kNaN, kNaN}, {5, 5}, {6, 5}, {7, 6}, {8, 8}});
  const Bytes b = Write(s_);
  const Bytes want = Shp()
                         .I32(3)
                         .F64({0, 0, 8, 8})
                         .I32(2)
                         .I32(7)
                         .I32(0)
                         .I32(3)
                         .F64({0, 0, 1, 0, 2, 1, 5, 5, 6, 5, 7, 6, 8, 8})
                         .b;
  EXPECT_EQ(b, want);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, t_), 0);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(t_->entity, 260);
  ExpectSamePoints(s_, t_);
}

TEST_F(ShapeBinTest, PartStartRules) {
  const auto line = [](std::initializer_list<int32_t> starts, int32_t n) {
    Shp s;
    s.I32(3).F64({0, 0, 9, 9}).I32(static_cast<int32_t>(starts.size())).I32(n);
    for (int32_t v : starts) s.I32(v);
    for (int32_t i = 0; i < n; ++i) s.F64({static_cast<double>(i), static_cast<double>(i % 2)});
    return s.b;
  };
  int32_t type = 0;
  EXPECT_EQ(TqShapeFromBinary(line({0, 1}, 4).data(), &type, s_), -2019);
  EXPECT_EQ(TqShapeFromBinary(line({0, 3}, 4).data(), &type, s_), -2019);
  EXPECT_EQ(TqShapeFromBinary(line({1}, 4).data(), &type, s_), -2019);
  EXPECT_EQ(TqShapeFromBinary(line({0, 2}, 4).data(), &type, s_), 0);
  EXPECT_EQ(TqShapeFromBinary(line({}, 4).data(), &type, s_), -2038);
  EXPECT_EQ(TqShapeFromBinary(line({0}, 0).data(), &type, s_), -2028);
  EXPECT_EQ(TqShapeFromBinary(Shp().I32(7).b.data(), &type, s_), -2006);
}

TEST_F(ShapeBinTest, CrossingPolylineIsALine) {
  const Bytes b =
      Shp().I32(3).F64({0, 0, 2, 2}).I32(1).I32(4).I32(0).F64({0, 0, 2, 2, 2, 0, 0, 2}).b;
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, s_), 0);
  EXPECT_EQ(s_->entity, TQ_ENTITY_LINE);
}

TEST_F(ShapeBinTest, PolygonWithHoleReadsThroughTrustedBuilder) {
  Fill(s_, TQ_ENTITY_AREA,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}});
  const Bytes b = Write(s_);
  const Bytes want = Shp()
                         .I32(5)
                         .F64({0, 0, 10, 10})
                         .I32(2)
                         .I32(10)
                         .I32(0)
                         .I32(5)
                         .F64({0, 0, 0, 10, 10, 10, 10, 0, 0, 0})
                         .F64({2, 2, 8, 2, 8, 8, 2, 8, 2, 2})
                         .b;
  EXPECT_EQ(b, want);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, t_), 0);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(t_->entity, TQ_ENTITY_AREA);
  ExpectSamePoints(s_, t_);
  // The trusted builder takes it and marks it; verification then clears the mark.
  ASSERT_EQ(TqShapePolygonFromTrustedBinary(b.data(), t_), 0);
  EXPECT_TRUE(t_->flags & TQ_FLAG_TRUSTED_AREA);
  ExpectSamePoints(s_, t_);
  // The host order equals little-endian here.
  Bytes host(b.size());
  int32_t length = 0;
  ASSERT_EQ(TqShapeToBinaryByteOrder(s_, static_cast<int32_t>(host.size()), &length, host.data()),
            0);
  EXPECT_EQ(host, b);
}

TEST_F(ShapeBinTest, TrustedBinaryShellsAndHoles) {
  // One shell (clockwise in the file) and two holes: one part of three rings, no separators.
  const Bytes one = Shp()
                        .I32(5)
                        .F64({0, 0, 10, 10})
                        .I32(3)
                        .I32(15)
                        .I32(0)
                        .I32(5)
                        .I32(10)
                        .F64({0, 0, 0, 10, 10, 10, 10, 0, 0, 0})
                        .F64({1, 1, 2, 1, 2, 2, 1, 2, 1, 1})
                        .F64({5, 5, 6, 5, 6, 6, 5, 6, 5, 5})
                        .b;
  ASSERT_EQ(TqShapePolygonFromTrustedBinary(one.data(), s_), 0);
  EXPECT_EQ(s_->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(s_->num_points, 15);
  for (int i = 0; i < 15; ++i) EXPECT_NE(s_->points[i].x, -1);
  // Two shells, the second larger: the larger comes first.
  const Bytes two = Shp()
                        .I32(5)
                        .F64({0, 0, 30, 30})
                        .I32(2)
                        .I32(10)
                        .I32(0)
                        .I32(5)
                        .F64({0, 0, 0, 1, 1, 1, 1, 0, 0, 0})
                        .F64({10, 10, 10, 30, 30, 30, 30, 10, 10, 10})
                        .b;
  ASSERT_EQ(TqShapePolygonFromTrustedBinary(two.data(), t_), 0);
  EXPECT_EQ(t_->entity, 264);
  EXPECT_EQ(t_->num_points, 11);
  EXPECT_EQ(t_->points[0].x, Su(10));
  EXPECT_EQ(t_->points[5].x, -1);
  EXPECT_EQ(t_->points[6].x, Su(0));
  EXPECT_TRUE(t_->flags & TQ_FLAG_TRUSTED_AREA);
}

TEST_F(ShapeBinTest, CounterClockwiseFirstRingFallsBackToFullRead) {
  // First ring counter-clockwise in the file: a hole to the trusted builder.
  const Bytes b = Shp()
                      .I32(5)
                      .F64({0, 0, 6, 6})
                      .I32(2)
                      .I32(10)
                      .I32(0)
                      .I32(5)
                      .F64({0, 0, 1, 0, 1, 1, 0, 1, 0, 0})
                      .F64({5, 5, 5, 6, 6, 6, 6, 5, 5, 5})
                      .b;
  EXPECT_EQ(TqShapePolygonFromTrustedBinary(b.data(), s_), -2031);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinary(b.data(), &type, s_), 0);
  EXPECT_EQ(s_->entity, 264);
  EXPECT_FALSE(s_->flags & TQ_FLAG_TRUSTED_AREA);
  EXPECT_GT(TqsShellArea(s_->points, s_->points + 4), 0);
  // With a single ring it is read and its orientation left to verification.
  const Bytes single =
      Shp().I32(5).F64({0, 0, 1, 1}).I32(1).I32(5).I32(0).F64({0, 0, 1, 0, 1, 1, 0, 1, 0, 0}).b;
  EXPECT_EQ(TqShapePolygonFromTrustedBinary(single.data(), t_), 0);
  EXPECT_LT(TqsShellArea(t_->points, t_->points + 4), 0);
}

TEST_F(ShapeBinTest, SizesOfEveryKind) {
  struct Case {
    int16_t entity;
    std::vector<TqSimplePoint> xy;
    bool z, m;
    int32_t size;
  };
  const std::vector<Case> cases = {
      {TQ_ENTITY_POINT, {{1, 1}}, false, false, 20},
      {TQ_ENTITY_POINT, {{1, 1}}, true, false, 28},
      {TQ_ENTITY_POINT, {{1, 1}}, true, true, 36},
      {257, {{1, 1}, {2, 2}, {3, 3}}, false, false, 40 + 48},
      {257, {{1, 1}, {2, 2}, {3, 3}}, false, true, 56 + 72},
      {TQ_ENTITY_SIMPLE_LINE, {{1, 1}, {2, 2}}, true, true, 76 + 4 + 64},
      {TQ_ENTITY_AREA, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true, false, 60 + 4 + 96},
  };
  for (const Case &c : cases) {
    std::vector<double> zm(c.xy.size(), 1.0);
    Fill(s_, c.entity, c.xy, c.z ? zm : std::vector<double>{}, c.m ? zm : std::vector<double>{});
    int32_t size = 0;
    ASSERT_EQ(TqShapeGetBinarySize(s_, &size), 0);
    EXPECT_EQ(size, c.size) << c.entity;
    Bytes out(static_cast<size_t>(size));
    int32_t length = 0;
    EXPECT_EQ(TqShapeToBinary(s_, size - 1, &length, out.data()), -2039);
    EXPECT_EQ(TqShapeToBinary(s_, size, &length, out.data()), 0);
    TqShapeFree(s_);
    ASSERT_EQ(TqShapeCreate(cr_, &s_), 0);
  }
}

TEST_F(ShapeBinTest, BoundedReadersStopAtTheEnd) {
  Fill(s_, TQ_ENTITY_AREA,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}},
       std::vector<double>(10, 1.0), std::vector<double>(10, 2.0));
  const Bytes b = Write(s_);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinaryBounded(b.data(), static_cast<uint32_t>(b.size()), &type, t_), 0);
  EXPECT_EQ(type, 15);
  for (size_t cut = 0; cut < b.size(); ++cut) {
    EXPECT_NE(TqShapeFromBinaryBounded(b.data(), static_cast<uint32_t>(cut), &type, t_), 0) << cut;
  }
  const Bytes huge = Shp().I32(8).F64({0, 0, 1, 1}).I32(0x7fffffff).F64({1, 1}).b;
  EXPECT_EQ(TqShapeFromBinaryBounded(huge.data(), static_cast<uint32_t>(huge.size()), &type, t_),
            -2061);
  const Bytes parts = Shp().I32(5).F64({0, 0, 1, 1}).I32(0x40000000).I32(4).b;
  EXPECT_EQ(TqShapeFromBinaryBounded(parts.data(), static_cast<uint32_t>(parts.size()), &type, t_),
            -2061);
}

TEST_F(ShapeBinTest, ArgumentChecksAndKeepPartial) {
  int32_t type = 0;
  const Bytes b = Shp().I32(8).F64({0, 0, 1, 1}).I32(1).F64({kNaN, 1}).b;
  EXPECT_EQ(TqShapeFromBinaryEx(b.data(), &type, s_, 1, 0, 1), -2021);
  EXPECT_EQ(s_->entity, 257);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(TqShapeFromBinary(nullptr, &type, s_), -2002);
  EXPECT_EQ(TqShapeFromBinary(b.data(), nullptr, s_), -2002);
  TqShapeSetReadOnly(t_, 1);
  EXPECT_EQ(TqShapeFromBinary(b.data(), &type, t_), -2036);
  TqShapeSetReadOnly(t_, 0);
  int32_t length;
  EXPECT_EQ(TqShapeToBinary(s_, 4, &length, nullptr), -2002);
  EXPECT_EQ(TqShapeGetBinarySize(s_, nullptr), -2002);
}

// Three holes touching one another at vertices (each closed, in the order the area cleaning
// gives them), in a square shell.
const std::vector<TqSimplePoint> kJoinedHoles = {
    // the shell
    {-860, -670}, {-820, -670}, {-820, -630}, {-860, -630}, {-860, -670},
    // a triangle touching the third hole at (-845, -656.499)
    {-844.333, -655.832}, {-845, -656.499}, {-848, -657.499}, {-844.333, -655.832},
    // a hole touching the third at (-844.994, -656.497)
    {-842, -655.499}, {-839, -654.499}, {-838.625, -654.374}, {-843.7, -657.999},
    {-847.998, -657.999}, {-844.994, -656.497}, {-842, -655.499},
    // the third hole
    {-845, -656.499}, {-837, -652.499}, {-837, -652.5}, {-844.994, -656.497}, {-845, -656.499}};

// Three holes touching one another at vertices (each closed, in the order the area cleaning
// gives them). The verification joins them into one ring that starts at a vertex it passes again
// in its middle, right after a loop of its own; that ring must verify again as written, so that
// the shape binary's reader takes back what its writer wrote instead of repairing it into
// another shape.
TEST_F(ShapeBinTest, HolesJoinedAtVerticesComeBackAsWritten) {
  const std::vector<TqSimplePoint> &area = kJoinedHoles;
  Fill(s_, TQ_ENTITY_AREA, area);
  ASSERT_EQ(TqsShapeVerify(s_), 0);
  // One ring for the three holes, its start passed again in its middle.
  ASSERT_EQ(s_->num_points, 19);
  EXPECT_EQ(s_->points[5].x, Su(-845));
  EXPECT_EQ(s_->points[15].x, Su(-845));
  EXPECT_EQ(s_->points[14].x, Su(-844.994));

  // Verified again, the joined ring may start elsewhere: as many points and the same ones.
  const auto points = [](const TqShape *s) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int i = 0; i < s->num_points; ++i) out.emplace_back(s->points[i].x, s->points[i].y);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  ASSERT_EQ(TqShapeDuplicate(s_, t_), 0);
  EXPECT_EQ(TqsShapeVerify(t_), 0);
  EXPECT_EQ(t_->num_points, s_->num_points);
  EXPECT_EQ(points(t_), points(s_));

  const Bytes b = Write(s_);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromBinaryBounded(b.data(), static_cast<uint32_t>(b.size()), &type, t_), 0);
  EXPECT_EQ(type, TQ_SHP_POLYGON);
  EXPECT_EQ(t_->entity, TQ_ENTITY_AREA);
  EXPECT_EQ(t_->num_points, s_->num_points);
  EXPECT_EQ(points(t_), points(s_));
}

// The record with its first ring written the other way round: the trusted builder refuses it
// (or verification refuses what it builds), so the reader takes its full road: rings read one by
// one, ordered by nesting, verified.
Bytes FirstRingTurned(Bytes b) {
  const auto word = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
  };
  const size_t parts = word(36), n = word(40);
  const size_t first_end = parts > 1 ? word(48) : n;
  const auto turn = [&](size_t at, size_t width) {
    for (size_t i = 0, j = first_end - 1; i < j; ++i, --j)
      std::swap_ranges(b.begin() + static_cast<ptrdiff_t>(at + width * i),
                       b.begin() + static_cast<ptrdiff_t>(at + width * (i + 1)),
                       b.begin() + static_cast<ptrdiff_t>(at + width * j));
  };
  size_t at = 44 + 4 * parts;
  turn(at, 16);
  at += 16 * n;
  for (; at + 16 + 8 * n <= b.size(); at += 16 + 8 * n) turn(at + 16, 8);  // z, then m
  return b;
}

// The distinct points of a shape with their z (-7 without), in order, part separators left out.
std::vector<std::vector<int64_t>> PointTriples(const TqShape *s) {
  std::vector<std::vector<int64_t>> out;
  for (int i = 0; i < s->num_points; ++i)
    if (s->points[i].x != -1)
      out.push_back({s->points[i].x, s->points[i].y, s->z != nullptr ? s->z[i] : -7});
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Areas whose rings touch at vertices, with holes and islands so thin that the middle of a
// ring's first edge rounded to the grid lies on or beyond the boundary of the ring holding it.
// Both roads of the reader give back the verified area: the same points with their z, as many.
// Coordinates are in grid steps (one step is 0.001 here).
TEST_F(ShapeBinTest, ThinRingsTouchingAtVerticesComeBackOnBothRoads) {
  using Ring = std::vector<std::pair<int64_t, int64_t>>;
  using Parts = std::vector<std::vector<Ring>>;  // each part: its shell, then its holes
  struct Case {
    const char *name;
    Parts parts;
  };
  const Ring top_vertex = {{0, 0}, {10, 0}, {10, 10}, {2, 10}, {0, 10}, {0, 0}};
  const Ring right_vertex = {{0, 0}, {10, 0}, {10, 3}, {10, 10}, {0, 10}, {0, 0}};
  const Ring square20 = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
  const std::vector<Case> cases = {
      {"thin hole touching the shell's top", {{top_vertex, {{2, 10}, {5, 9}, {8, 9}, {2, 10}}}}},
      {"thin hole touching the shell's right side",
       {{right_vertex, {{10, 3}, {9, 5}, {9, 6}, {10, 3}}}}},
      {"island in a hole, touching the hole's top",
       {{square20, {{2, 2}, {18, 2}, {18, 18}, {5, 18}, {2, 18}, {2, 2}}},
        {{{5, 18}, {8, 17}, {11, 17}, {5, 18}}}}},
      {"two thin holes, each touching the shell at a vertex",
       {{{{0, 0}, {10, 0}, {10, 3}, {10, 10}, {2, 10}, {0, 10}, {0, 0}},
         {{2, 10}, {5, 9}, {8, 9}, {2, 10}},
         {{10, 3}, {9, 5}, {9, 6}, {10, 3}}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TqSimpleIntPoint> pts;
    for (const auto &part : c.parts) {
      if (!pts.empty()) pts.push_back({-1, 0});
      for (size_t k = 0; k < part.size(); ++k) {
        if (k > 0) pts.push_back({-1, -1});
        for (const auto &p : part[k]) pts.push_back({Su(0) + p.first, Su(0) + p.second});
      }
    }
    const int n = static_cast<int>(pts.size());
    ASSERT_EQ(TqsShapeAllocate(s_, n, 1, 0), 0);
    for (int i = 0; i < n; ++i) {
      s_->points[i] = pts[static_cast<size_t>(i)];
      s_->z[i] = pts[i].x < 0 ? 0 : 7 * (pts[i].x - Su(0)) + 3 * (pts[i].y - Su(0)) + 1;
    }
    s_->num_points = n;
    s_->entity = static_cast<int16_t>(c.parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                                         : TQ_ENTITY_AREA);
    ASSERT_EQ(TqsNvelop(s_), 0);
    ASSERT_EQ(TqsShapeVerify(s_), 0);
    const Bytes fast = Write(s_);
    const Bytes slow = FirstRingTurned(fast);
    ASSERT_EQ(slow.size(), fast.size());
    ASSERT_NE(slow, fast);
    // The turned record is not one the trusted builder's road takes.
    if (TqShapePolygonFromTrustedBinaryBounded(slow.data(), static_cast<uint32_t>(slow.size()),
                                               t_) == 0) {
      EXPECT_NE(TqsShapeVerify(t_), 0);
    }
    for (const Bytes *b : {&fast, &slow}) {
      SCOPED_TRACE(b == &fast ? "as written" : "first ring turned");
      int32_t type = 0;
      ASSERT_EQ(TqShapeFromBinaryBounded(b->data(), static_cast<uint32_t>(b->size()), &type, t_),
                0);
      EXPECT_EQ(type, TQ_SHP_POLYGON_Z);
      EXPECT_EQ(t_->entity, s_->entity);
      EXPECT_EQ(t_->num_points, s_->num_points);
      EXPECT_EQ(PointTriples(t_), PointTriples(s_));
      EXPECT_DOUBLE_EQ(TqsShapeArea(t_), TqsShapeArea(s_));
    }
  }
}

// The area of HolesJoinedAtVerticesComeBackAsWritten with z, its first ring turned: the full
// road orders the rings by nesting before verifying them, and must keep the thin triangle a hole
// (before, its rounded test point fell outside the shell, the triangle became a second shell,
// and the repair rebuilt the area without it: one point less and every z 0).
TEST_F(ShapeBinTest, HolesJoinedAtVerticesComeBackOnTheFullRoadWithZ) {
  const std::vector<TqSimplePoint> &area = kJoinedHoles;
  std::vector<double> z;
  for (const TqSimplePoint &p : area) z.push_back(std::round((p.x * 3 - p.y) * 1000) / 1000 + 5000);
  Fill(s_, TQ_ENTITY_AREA, area, z);
  ASSERT_EQ(TqsShapeVerify(s_), 0);
  ASSERT_EQ(s_->num_points, 19);
  const Bytes fast = Write(s_);
  for (const Bytes &b : {fast, FirstRingTurned(fast)}) {
    int32_t type = 0;
    ASSERT_EQ(TqShapeFromBinaryBounded(b.data(), static_cast<uint32_t>(b.size()), &type, t_), 0);
    EXPECT_EQ(type, TQ_SHP_POLYGON_Z);
    EXPECT_EQ(t_->entity, TQ_ENTITY_AREA);
    EXPECT_EQ(t_->num_points, s_->num_points);
    EXPECT_EQ(PointTriples(t_), PointTriples(s_));
  }
}

// The stored-forms fuzz input that first showed these holes (tests/fuzz/corpus/stored_forms_fuzz/
// holes-joined-at-start): its shape, with z as the fuzz target gives it, read from the shape
// binary with its first ring turned. The full road made one of its thin holes a shell (its
// rounded test point fell outside the shell) and repaired the area without it: 125 points of
// 126, and every z 0, as the cleaning that repairs an area writes it.
TEST_F(ShapeBinTest, FuzzAreaWithThinHolesComesBackOnTheFullRoad) {
  const std::vector<uint8_t> input = {
      0x4d, 0xfe, 0xa5, 0xce, 0x02, 0xe2, 0x07, 0xfe, 0x98, 0x29, 0xa8, 0x6c,
      0x90, 0x88, 0xc3, 0x76, 0x1d, 0x25, 0xa5, 0xce, 0xc0, 0xbb, 0x68, 0x45,
      0x0d, 0xe4, 0xa1, 0xd4, 0x09, 0x0c, 0xe1, 0x8d, 0x61, 0xf3, 0xbb, 0xb4,
      0x13, 0xf2, 0x28, 0x06, 0x33, 0x23, 0x2a, 0xf2, 0x7a, 0x76, 0x73, 0xc0,
      0xf6, 0xf8, 0x50, 0x3f, 0x45, 0x94, 0xe1, 0xb5, 0x10, 0x55, 0xf3, 0xbd,
      0xe7, 0x49, 0x6d, 0xf4, 0xdb, 0x21, 0xa2, 0x9c, 0x53, 0xf3, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0x06, 0xf3, 0xf3, 0x9b, 0x5e, 0x33, 0x02,
      0xc2, 0x33, 0xd7, 0x27, 0x00, 0xf3, 0xf3, 0x1f, 0xda, 0xcc, 0xff, 0xc7,
      0x13, 0x38, 0xd0, 0xaa, 0xe7, 0xf7, 0xa7, 0x29, 0x00, 0xaa, 0x04, 0xfb,
      0xe2, 0x9f, 0x89, 0x6a, 0x76, 0x9c, 0xfa, 0xe6, 0xc0, 0xb4, 0xb4, 0xb4,
      0xb4, 0xb4, 0xb4, 0xa2, 0x64, 0x4b, 0xe4, 0xf2, 0x28, 0x06, 0x34, 0x23,
      0x7a, 0x2a, 0xf2, 0x7a, 0xd2, 0x75, 0x16, 0x1d, 0x2d, 0x41, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xdb, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0x45, 0x0d, 0xe4, 0xa1, 0x38, 0xd0,
      0xaa, 0xe7, 0xf7, 0xa7, 0x29, 0x00, 0xa8, 0x04, 0x20, 0x90, 0x76, 0x73,
      0xc0, 0xb3, 0xb9, 0xc9, 0x51, 0xd8, 0x26, 0xf9, 0x2c, 0xc6, 0x99, 0x99,
      0x0c, 0xfb, 0xe2, 0xf3, 0xda, 0xcc, 0xff, 0xc7, 0x13, 0x38, 0xd0, 0xaa,
      0xe7, 0xc5, 0x07, 0x26, 0xc2, 0xae, 0x6c
  };
  const uint8_t options = input[0];
  FuzzBytes r{input.data() + 1, input.size() - 1};
  TqShape *raw = FuzzShape(r);
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(options & 3, 1);  // z only
  ASSERT_EQ(TqShapeDuplicate(raw, s_), 0);
  TqShapeFree(raw);
  // The target's z of the near range (its options ask for the far end, next to 2^53, where a
  // z in the record's doubles keeps only every other grid step; the rings are the same).
  ASSERT_EQ(TqsShapeAllocate(s_, s_->num_points, 1, 0), 0);
  for (int32_t k = 0; k < s_->num_points; ++k) s_->z[k] = s_->points[k].x ^ s_->points[k].y;
  ASSERT_EQ(s_->num_points, 126);
  const Bytes fast = Write(s_);
  for (const Bytes &b : {fast, FirstRingTurned(fast)}) {
    SCOPED_TRACE(&b == &fast ? "as written" : "first ring turned");
    int32_t type = 0;
    ASSERT_EQ(TqShapeFromBinaryBounded(b.data(), static_cast<uint32_t>(b.size()), &type, t_), 0);
    EXPECT_EQ(type, TQ_SHP_POLYGON_Z);
    EXPECT_EQ(t_->entity, s_->entity);
    EXPECT_EQ(t_->num_points, 126);
    EXPECT_EQ(PointTriples(t_), PointTriples(s_));
  }
}

}  // namespace

}  // namespace shapebin_test

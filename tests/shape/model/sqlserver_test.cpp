// SQL Server geometry serialization: exact bytes and sizes of each kind, round trips in both axis
// orders, reading hand-made values, and refusal of truncated values and bad figure and shape
// indices.
#include <gtest/gtest.h>

#include "tests/shape/model/grid_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_sqlserver.h"
#include "shape/relate/tqs_generate.h"

namespace sqlserver_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Builds little-endian values by hand.
struct Value {
  // Bytes are only ever appended, and each adder returns the object, so chained calls read in the
  // order in which the fields lie in the value.
  Bytes b;
  Value &Byte(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Value &I32(int32_t v) {
    // Going through uint32_t makes the right shift fill with zeros, and the low byte goes first.
    // So 4326, which is 0x10E6, becomes E6 10 00 00, and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8 * i));
    return *this;
  }
  Value &F64(std::initializer_list<double> values) {
    for (double d : values) {
      uint64_t v;
      // Copying the bit pattern into an integer lets the shifts below fix the byte order, whatever
      // the order of the host.
      std::memcpy(&v, &d, 8);
      for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> 8 * i));
    }
    return *this;
  }
  // Six bytes open each value: the four-byte srid, a byte fixed at 1, then the flags. Any counts
  // and coordinates follow, added by the caller.
  Value &Head(uint8_t flags, int32_t srid = 0) { return I32(srid).Byte(1).Byte(flags); }
  Value &Figure(uint8_t attribute, int32_t start) { return Byte(attribute).I32(start); }
  // A shape record takes 9 bytes and a figure record 5, which is what the size sums in the tests
  // rely on. An index of -1 means none, as for the parent of the first shape.
  Value &Shape(int32_t parent, int32_t figure, uint8_t type) {
    return I32(parent).I32(figure).Byte(type);
  }
};

// Tests mostly build a shape in s_, turn it into bytes with Write, and read bytes back into t_,
// both supplied by the base fixture.
class SqlServerTest : public GridShapeTest {
 protected:
  // Writes s with the reported size as the buffer size.
  Bytes Write(TqShape *s, int32_t srid = 0, int32_t kind = 1) {
    int32_t size = 0;
    EXPECT_EQ(TqShapeGetSqlServerSize(s, &size), 0);
    // The 0xAA fill makes a byte that the writer counts but never sets show up as a mismatch
    // wherever zero or another value is expected.
    Bytes out(static_cast<size_t>(size), 0xAA);
    // Starting at -1 makes the check below fail if the writer returns 0 without storing a length.
    int32_t length = -1;
    EXPECT_EQ(TqShapeToSqlServer(s, srid, kind, size, &length, out.data()), 0);
    EXPECT_GE(length, 0);
    EXPECT_LE(length, size);
    // The reported size is only required to be an upper bound, so the result is cut to the length
    // actually written before anyone compares it.
    out.resize(static_cast<size_t>(length));
    return out;
  }

  int Read(const Bytes &b, TqShape *s, int32_t kind = 1, int32_t flags = 0) {
    // data() of an empty vector may be null. With a real address, the zero-length prefix in
    // RefusesMalformedValues tests the length and not the pointer.
    static const uint8_t kNone = 0;  // an empty value still has an address
    return TqShapeFromSqlServerEx(b.empty() ? &kNone : b.data(), static_cast<int32_t>(b.size()),
                                  kind, flags, s);
  }

  // Returns void because ASSERT_EQ needs a void function. The ring is closed and
  // counter-clockwise, the order that the reversed ring in ReadsHandMadeValues must end up with.
  void Square(TqShape *s) {
    const TqSimplePoint p[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    ASSERT_EQ(TqShapeGeneratePolygon(5, 1, nullptr, p, nullptr, nullptr, s), 0);
  }

  // Two squares, the first with a square hole.
  void TwoPolygons(TqShape *s) {
    const TqSimplePoint p[] = {{0, 0},   {10, 0},  {10, 10}, {0, 10},  {0, 0},
                               {2, 2},   {2, 4},   {4, 4},   {4, 2},   {2, 2},
                               {20, 20}, {30, 20}, {30, 30}, {20, 30}, {20, 20}};
    // Offsets count points and mark where each polygon starts, not each ring: the hole at point 5
    // is not listed, yet it must come out as a figure of its own.
    const int32_t parts[] = {0, 10};
    ASSERT_EQ(TqShapeGeneratePolygon(15, 2, parts, p, nullptr, nullptr, s), 0);
  }
};

TEST_F(SqlServerTest, NilShapeBytes) {
  ASSERT_EQ(TqShapeMakeNil(s_), 0);
  // In order: srid 4326, the fixed 1, flags 0x04, zero points, zero figures, one shape, then that
  // shape with parent -1, figure -1 and type 7. That makes 27 bytes.
  const Bytes expected = {0xE6, 0x10, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07};
  EXPECT_EQ(Write(s_, 4326), expected);
}

TEST_F(SqlServerTest, PointAndSegmentForms) {
  const TqSimplePoint xy[] = {{1.5, -2}, {3, 4}};
  const double z[] = {7, 8}, m[] = {9, 10};
  ASSERT_EQ(TqShapeGeneratePoint(1, xy, z, nullptr, s_), 0);
  // A single point has no counts, figures or shapes: the coordinates follow the flags directly.
  // Flags are 0x0D with z alone and 0x0F once m is present.
  EXPECT_EQ(Write(s_), Value().Head(0x0D).F64({1.5, -2, 7}).b);
  ASSERT_EQ(TqShapeGeneratePoint(1, xy, z, m, s_), 0);
  int32_t size = 0;
  ASSERT_EQ(TqShapeGetSqlServerSize(s_, &size), 0);
  // 6 bytes of head plus four doubles of 8 bytes.
  EXPECT_EQ(size, 38);
  EXPECT_EQ(Write(s_), Value().Head(0x0F).F64({1.5, -2, 7, 9}).b);

  ASSERT_EQ(TqShapeGenerateLine(2, 1, nullptr, xy, nullptr, nullptr, s_), 0);
  // A line of exactly two points also drops counts, figures and shapes. With three points, as in
  // the next test, the full layout is used.
  EXPECT_EQ(Write(s_, 5), Value().Head(0x14, 5).F64({1.5, -2, 3, 4}).b);
  // Kind 3 writes (y, x).
  EXPECT_EQ(Write(s_, 5, 3), Value().Head(0x14, 5).F64({-2, 1.5, 4, 3}).b);
}

TEST_F(SqlServerTest, LineAndAreaLayouts) {
  const TqSimplePoint line[] = {{0, 0}, {1, 1}, {2, 0}};
  ASSERT_EQ(TqShapeGenerateLine(3, 1, nullptr, line, nullptr, nullptr, s_), 0);
  EXPECT_EQ(Write(s_), Value()
                           .Head(0x04)
                           .I32(3)
                           .F64({0, 0, 1, 1, 2, 0})
                           .I32(1)
                           .Figure(1, 0)
                           .I32(1)
                           .Shape(-1, 0, 2)
                           .b);

  TwoPolygons(s_);
  // Figure starts are point indices and shape starts are figure indices. The first polygon owns
  // figures 0 and 1, its ring and hole, so the second begins at figure 2. Attribute 2 marks an
  // outer ring and 0 a hole. Shape 0 is the parent of both polygons.
  const Bytes b = Write(s_);
  // Figures and shapes close the value: 3 figures, 3 shapes.
  const Bytes tail = Value()
                         .I32(3)
                         .Figure(2, 0)
                         .Figure(0, 5)
                         .Figure(2, 10)
                         .I32(3)
                         .Shape(-1, 0, 6)
                         .Shape(0, 0, 3)
                         .Shape(0, 2, 3)
                         .b;
  // The first 10 bytes are the head and the point count, followed by 15 points of two doubles
  // each.
  ASSERT_EQ(b.size(), 10 + 15 * 16 + tail.size());
  EXPECT_EQ(Bytes(b.end() - static_cast<long>(tail.size()), b.end()), tail);
  // Index 5 is the flags byte, after the four srid bytes and the fixed 1.
  EXPECT_EQ(b[5], 0x04);

  const TqSimplePoint pts[] = {{1, 1}, {2, 2}, {3, 3}};
  ASSERT_EQ(TqShapeGeneratePoint(3, pts, nullptr, nullptr, s_), 0);
  // Each point gets its own figure and its own child shape, so three points need four shapes,
  // counting the parent.
  EXPECT_EQ(Write(s_), Value()
                           .Head(0x04)
                           .I32(3)
                           .F64({1, 1, 2, 2, 3, 3})
                           .I32(3)
                           .Figure(1, 0)
                           .Figure(1, 1)
                           .Figure(1, 2)
                           .I32(4)
                           .Shape(-1, 0, 4)
                           .Shape(0, 0, 1)
                           .Shape(0, 1, 1)
                           .Shape(0, 2, 1)
                           .b);
}

TEST_F(SqlServerTest, WriterRefusals) {
  Square(s_);
  int32_t size = 0;
  ASSERT_EQ(TqShapeGetSqlServerSize(s_, &size), 0);
  // Head and point count, five points, one figure, the figure and shape counts, and one shape: 112
  // bytes.
  EXPECT_EQ(size, 10 + 5 * 16 + 5 + 8 + 9);
  Bytes buffer(static_cast<size_t>(size), 0xAA);
  // An unlikely start value, so the check after the refused call can tell that length was left
  // alone.
  int32_t length = -7;
  EXPECT_EQ(TqShapeToSqlServer(s_, 0, 1, size - 1, &length, buffer.data()), -2039);
  EXPECT_EQ(length, -7);
  EXPECT_EQ(buffer[0], 0xAA);
  EXPECT_EQ(TqShapeToSqlServer(s_, 0, 1, size, &length, nullptr), -2002);
  EXPECT_EQ(TqShapeGetSqlServerSize(s_, nullptr), -2002);
  // A zero-initialized shape that was never set up is refused with -2001, unlike the ready-made
  // s_.
  TqShape dead{};
  EXPECT_EQ(TqShapeGetSqlServerSize(&dead, &size), -2001);
  EXPECT_EQ(TqShapeToSqlServer(&dead, 0, 1, 100, &length, buffer.data()), -2001);
}

TEST_F(SqlServerTest, RoundTrips) {
  const TqSimplePoint line[] = {{0, 0}, {1, 1}, {2, 0}, {5, 5}, {6, 7}};
  // The NaN reaches only the multiline, the one maker that passes all five m values. It would
  // break a comparison of doubles, since NaN never equals itself, but the byte comparison below
  // handles it.
  const double z[] = {1, 2, 3, 4, 5}, m[] = {5, 4, 3, 2, NAN};
  // Splits the five points into paths of three and two.
  const int32_t parts[] = {0, 3};
  struct Maker {
    const char *name;
    std::function<int(TqShape *)> make;
  };
  const Maker makers[] = {
      {"point", [&](TqShape *s) { return TqShapeGeneratePoint(1, line, z, m, s); }},
      {"multipoint", [&](TqShape *s) { return TqShapeGeneratePoint(5, line, z, nullptr, s); }},
      {"segment",
       [&](TqShape *s) { return TqShapeGenerateSimpleLine(2, 1, nullptr, line, z, m, s); }},
      {"multiline",
       [&](TqShape *s) { return TqShapeGenerateSimpleLine(5, 2, parts, line, z, m, s); }},
      {"area",
       [&](TqShape *s) {
         // Square reports problems through its own assertions, so the lambda returns 0 just to fit
         // the maker signature.
         Square(s);
         return 0;
       }},
      {"multiarea",
       [&](TqShape *s) {
         TwoPolygons(s);
         return 0;
       }},
      {"nil", [&](TqShape *s) { return TqShapeMakeNil(s); }},
  };
  for (const Maker &maker : makers) {
    SCOPED_TRACE(maker.name);
    ASSERT_EQ(maker.make(s_), 0);
    for (int32_t kind : {1, 3}) {
      const Bytes b = Write(s_, 4326, kind);
      ASSERT_EQ(Read(b, t_, kind), 0);
      EXPECT_EQ(t_->entity, s_->entity);
      // Writing the shape that was read and comparing bytes covers coordinates, z, m and structure
      // in one check.
      EXPECT_EQ(Write(t_, 4326, kind), b);
      // For well-formed values the flag must not change the result.
      ASSERT_EQ(Read(b, t_, kind, TQ_SQLSERVER_READ_TRUSTED), 0);
      EXPECT_EQ(Write(t_, 4326, kind), b);
    }
  }
}

TEST_F(SqlServerTest, KindThreeReadAsKindOneSwaps) {
  const TqSimplePoint xy[] = {{1, 2}, {3, 5}, {4, 4}};
  ASSERT_EQ(TqShapeGenerateLine(3, 1, nullptr, xy, nullptr, nullptr, s_), 0);
  // The stored pairs are (2, 1), (5, 3) and (4, 4). Reading them as kind 1 takes the first number
  // as x, so the axes stay swapped.
  const Bytes b = Write(s_, 0, 3);
  ASSERT_EQ(Read(b, t_, 1), 0);
  const TqSimplePoint swapped[] = {{2, 1}, {5, 3}, {4, 4}};
  ASSERT_EQ(TqShapeGenerateLine(3, 1, nullptr, swapped, nullptr, nullptr, s_), 0);
  EXPECT_EQ(Write(t_), Write(s_));
}

TEST_F(SqlServerTest, ReadsHandMadeValues) {
  ASSERT_EQ(Read(Value().Head(0x04).I32(0).I32(0).I32(1).Shape(-1, -1, 7).b, t_), 0);
  EXPECT_EQ(t_->entity, 0);
  // With a point count of zero the value may end right there, after 10 bytes, and still reads as
  // nil.
  ASSERT_EQ(Read(Value().Head(0x04).I32(0).b, t_), 0);
  EXPECT_EQ(t_->entity, 0);

  // A ring written clockwise with its hole counter-clockwise is repaired by reversal.
  const Bytes cw = Value()
                       .Head(0x04)
                       .I32(5)
                       .F64({0, 0, 0, 10, 10, 10, 10, 0, 0, 0})
                       .I32(1)
                       .Figure(2, 0)
                       .I32(1)
                       .Shape(-1, 0, 3)
                       .b;
  // Reversing 0 0, 0 10, 10 10, 10 0, 0 0 gives exactly the points of Square in the same order, so
  // the two byte strings can be compared directly.
  ASSERT_EQ(Read(cw, t_), 0);
  Square(s_);
  EXPECT_EQ(Write(t_), Write(s_));

  // A collection as the first shape is not read.
  EXPECT_EQ(
      Read(Value().Head(0x04).I32(1).F64({1, 1}).I32(1).Figure(1, 0).I32(1).Shape(-1, 0, 7).b, t_),
      -2006);
  // Type 0 is refused in the same way. Type 7 is accepted above only in a value with no points and
  // no figures.
  EXPECT_EQ(
      Read(Value().Head(0x04).I32(1).F64({1, 1}).I32(1).Figure(1, 0).I32(1).Shape(-1, 0, 0).b, t_),
      -2006);
}

TEST_F(SqlServerTest, RefusesMalformedValues) {
  const Bytes line = Value()
                         .Head(0x04)
                         .I32(3)
                         .F64({0, 0, 1, 1, 2, 0})
                         .I32(1)
                         .Figure(1, 0)
                         .I32(1)
                         .Shape(-1, 0, 2)
                         .b;
  ASSERT_EQ(Read(line, t_), 0);
  // Every proper prefix is truncated.
  for (size_t n = 0; n < line.size(); ++n) {
    Bytes cut(line.begin(), line.begin() + static_cast<long>(n));
    EXPECT_EQ(Read(cut, t_), -2061) << n;
  }
  struct Case {
    const char *what;
    Bytes value;
    // Counts that are negative or exceed the bytes present, and a value with no shapes, give
    // -2061. Indices that do not fit give -2019. Figure starts must begin at 0 and strictly
    // increase, so 0 followed by 0 is refused.
    int status;
  } cases[] = {
      {"huge point count", Value().Head(0x04).I32(0x7fffffff).b, -2061},
      {"negative point count", Value().Head(0x04).I32(-1).b, -2061},
      {"single point without its bytes", Value().Head(0x0F).F64({1, 2, 3}).b, -2061},
      {"negative figure count",
       Value().Head(0x04).I32(1).F64({1, 1}).I32(-5).I32(1).Shape(-1, 0, 1).b, -2061},
      {"figure past the points",
       Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(1).Figure(1, 2).I32(1).Shape(-1, 0, 2).b,
       -2019},
      {"figures out of order",
       Value()
           .Head(0x04)
           .I32(3)
           .F64({0, 0, 1, 1, 2, 2})
           .I32(2)
           .Figure(1, 0)
           .Figure(1, 0)
           .I32(1)
           .Shape(-1, 0, 5)
           .b,
       -2019},
      {"first figure not at the first point",
       Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(1).Figure(1, 1).I32(1).Shape(-1, 0, 2).b,
       -2019},
      {"shape figure index out of range",
       Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(1).Figure(1, 0).I32(1).Shape(-1, 4, 2).b,
       -2019},
      {"shape parent index out of range",
       Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(1).Figure(1, 0).I32(1).Shape(3, 0, 2).b,
       -2019},
      {"no shapes", Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(1).Figure(1, 0).I32(0).b,
       -2061},
      {"line without figures",
       Value().Head(0x04).I32(2).F64({1, 1, 2, 2}).I32(0).I32(1).Shape(-1, -1, 2).b, -2019},
      {"area starting with a hole",
       Value()
           .Head(0x04)
           .I32(5)
           .F64({0, 0, 10, 0, 10, 10, 0, 10, 0, 0})
           .I32(1)
           .Figure(0, 0)
           .I32(1)
           .Shape(-1, 0, 3)
           .b,
       -2019},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Read(c.value, t_), c.status) << c.what;
    // The flag does not switch off these checks: the status must be the same with and without it.
    EXPECT_EQ(Read(c.value, t_, 1, TQ_SQLSERVER_READ_TRUSTED), c.status) << c.what;
  }
  EXPECT_EQ(TqShapeFromSqlServer(nullptr, 10, 1, t_), -2002);
  // A negative length gets the same status as a truncated value.
  EXPECT_EQ(TqShapeFromSqlServer(line.data(), -1, 1, t_), -2061);
  TqShape dead{};
  // The value itself is valid here, so the refusal comes from the target shape alone.
  EXPECT_EQ(TqShapeFromSqlServer(line.data(), static_cast<int32_t>(line.size()), 1, &dead), -2001);
}

}  // namespace

}  // namespace sqlserver_test

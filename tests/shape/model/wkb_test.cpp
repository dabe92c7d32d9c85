// Well-known binary: exact bytes written, sizes, the length check and extent on well-formed and
// damaged buffers, reading in both byte orders, ISO and flag codes, and the trusted builders.
#include <gtest/gtest.h>

#include "tests/shape/model/grid_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"

namespace wkb_test {

namespace {

using Bytes = std::vector<uint8_t>;
// A NaN pair for x and y stands for an empty point in WKB and for the break between two parts in
// the lists given to Fill; a NaN on its own can also stand for a missing measure.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds WKB by hand in either byte order.
struct Wkb {
  Bytes b;
  // Byte order of the numbers that follow. It stays in force until the next Order or Head call.
  bool big = false;
  Wkb &Order(bool big_endian) {
    big = big_endian;
    b.push_back(big ? 0 : 1);
    return *this;
  }
  // Appends a raw byte and leaves the order setting alone, so Byte(2).U32(1) gives a wrong order
  // mark followed by readable little-endian fields.
  Wkb &Byte(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Wkb &U32(uint32_t v) {
    // Takes the highest byte first for big-endian and the lowest first otherwise: for 0x01020304
    // the first byte is 0x01 with a shift of 24, or 0x04 with a shift of 0.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (big ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  Wkb &F64(double d) {
    uint64_t v;
    // Copies the bit pattern, so NaN and negative zero go out unchanged and the shifts below work
    // on an integer.
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (big ? 56 - 8 * i : 8 * i)));
    return *this;
  }
  // Each call sets the order anew and defaults to little-endian, so an element nested in a
  // big-endian parent must pass true again to stay big-endian.
  Wkb &Head(uint32_t code, bool big_endian = false) { return Order(big_endian).U32(code); }
  // Writes the ordinates one after the other with no count and no check of dimension. The caller
  // writes the count with U32 and lists x, y and then z and m as the code demands.
  Wkb &Pts(std::initializer_list<double> v) {
    for (double d : v) F64(d);
    return *this;
  }
};

// An order byte "0" (ASCII) selecting big-endian.
Wkb AsciiBig() {
  // Order can only write the binary marks 0 and 1, so the character is pushed by hand and the
  // order is set separately to match it.
  Wkb w;
  w.b.push_back('0');
  w.big = true;
  return w;
}

class WkbTest : public GridShapeTest {
 protected:
  // Asks for the size first, then writes into a buffer of exactly that many bytes, so every use
  // also checks that the size and the writer agree. The checks are EXPECT because an ASSERT cannot
  // be used in a function that returns a value.
  Bytes Write(TqShape *s, int32_t code = TQ_WKB_CODE_ISO, int32_t mode = 2) {
    int32_t size = 0;
    EXPECT_EQ(TqShapeGetWkbSize(s, &size), 0);
    Bytes out(static_cast<size_t>(size));
    // Starts at a length no writer can produce, so a call that leaves it unset fails the
    // comparison below.
    int32_t length = -1;
    EXPECT_EQ(TqShapeToWkbEx(s, size, code, mode, 0, &length, out.data()), 0);
    EXPECT_EQ(length, size);
    return out;
  }
};

// Adds nothing to WkbTest; it gives these tests a suite name of their own, by which they can be
// filtered.
class TrustedTest : public WkbTest {};

// ---- Byte-order routines ----

TEST(WkbByteOrder, ReadAndWriteBothOrders) {
  uint8_t buf[16] = {};
  uint8_t *w = buf;
  const int32_t v[2] = {0x01020304, -2};
  // The put routines return the bytes written, here 2 * 4, and move the cursor past them. The get
  // routines return a status instead, 0 for success.
  EXPECT_EQ(TqPutInteger(&w, TQ_BYTE_ORDER_BIG, 2, v), 8);
  EXPECT_EQ(buf[0], 0x01);
  EXPECT_EQ(buf[3], 0x04);
  EXPECT_EQ(w, buf + 8);
  const uint8_t *r = buf;
  int32_t back[2] = {};
  EXPECT_EQ(TqGetInteger(&r, TQ_BYTE_ORDER_BIG, 2, back), 0);
  EXPECT_EQ(back[0], v[0]);
  EXPECT_EQ(back[1], v[1]);
  // Rewinds to reuse the buffer. The bits of 1.5 are 0x3FF8000000000000, so in little-endian order
  // the top byte 0x3f lands last, at index 7.
  w = buf;
  const double d = 1.5;
  EXPECT_EQ(TqPutDouble(&w, TQ_BYTE_ORDER_LITTLE, 1, &d), 8);
  EXPECT_EQ(buf[7], 0x3f);
  r = buf;
  double e = 0;
  EXPECT_EQ(TqGetDouble(&r, TQ_BYTE_ORDER_LITTLE, 1, &e), 0);
  EXPECT_EQ(e, 1.5);
}

// A null cursor address, a null cursor, a null target and a count of zero or less all give the
// same status.
TEST(WkbByteOrder, ReadRefusesNullAndEmptyRequests) {
  uint8_t buf[8] = {};
  const uint8_t *r = buf;
  const uint8_t *null_cursor = nullptr;
  int32_t i;
  double d;
  EXPECT_EQ(TqGetInteger(nullptr, 1, 1, &i), -2002);
  EXPECT_EQ(TqGetInteger(&null_cursor, 1, 1, &i), -2002);
  EXPECT_EQ(TqGetInteger(&r, 1, 0, &i), -2002);
  EXPECT_EQ(TqGetDouble(&r, 1, 1, nullptr), -2002);
  EXPECT_EQ(TqGetDouble(&r, 1, -1, &d), -2002);
  // Three of the refused calls were given this cursor, and none of them may have moved it.
  EXPECT_EQ(r, buf);
}

// ---- Check ----

TEST(WkbCheck, TableOfBuffers) {
  struct Case {
    const char *name;
    Bytes bytes;
    int status;
  };
  // A header takes 5 bytes and a plane point 16, so a point is 21 bytes and the one missing a byte
  // has 5 + 8 + 4 + 3 = 20. The length must match exactly: left-over bytes give -2061 just as
  // missing ones do. An element must agree with its parent in kind and dimensions but may spell
  // the code differently, as 0x80000001 inside 1004 does; one code using both spellings at once is
  // refused.
  const std::vector<Case> cases = {
      {"count does not fit", Wkb().Head(2).b, -2061},
      {"point of 21 bytes", Wkb().Head(1).Pts({1, 2}).b, 0},
      {"point missing a byte", Wkb().Head(1).Pts({1}).U32(0).Byte(0).Byte(0).Byte(0).b, -2061},
      {"four bytes", Bytes{1, 1, 0, 0}, -2003},
      {"bad order byte", Wkb().Byte(2).U32(1).Pts({1, 2}).b, -2040},
      {"ascii order byte", Wkb().Byte('1').U32(1).Pts({1, 2}).b, 0},
      {"ascii big-endian", AsciiBig().U32(1).Pts({1, 2}).b, 0},
      {"line of one point", Wkb().Head(2).U32(1).Pts({1, 2}).b, -2028},
      {"multiline second of one point",
       Wkb().Head(5).U32(2).Head(2).U32(2).Pts({1, 2, 3, 4}).Head(2).U32(1).Pts({1, 2}).b, -2028},
      {"multipolygon second without rings",
       Wkb().Head(6).U32(2).Head(3).U32(1).U32(4).Pts({0, 0, 1, 0, 1, 1, 0, 0}).Head(3).U32(0).b,
       -2038},
      {"ring of three points", Wkb().Head(3).U32(1).U32(3).Pts({0, 0, 1, 0, 0, 0}).b, -2028},
      {"code 7 empty", Wkb().Head(7).U32(0).b, 0},
      {"code 7 with content", Wkb().Head(7).U32(1).b, -2006},
      {"mixed code", Wkb().Head(1001 | 0x80000000u).U32(1).Pts({1, 2, 3}).b, -2006},
      {"element of the wrong kind", Wkb().Head(4).U32(1).Head(2).U32(2).Pts({1, 2, 3, 4}).b, -2006},
      {"element with other z", Wkb().Head(1004).U32(1).Head(1).Pts({1, 2}).b, -2006},
      {"element in flag form", Wkb().Head(1004).U32(1).Head(0x80000001u).Pts({1, 2, 3}).b, 0},
      {"huge count", Wkb().Head(2).U32(0xffffffffu).Pts({1, 2}).b, -2061},
      {"element header cut", Wkb().Head(4).U32(2).Head(1).Pts({1, 2}).Byte(1).b, -2061},
      {"empty point", Wkb().Head(3001).Pts({kNaN, kNaN, kNaN, kNaN}).b, 0},
      {"trailing bytes after a point", Wkb().Head(1).Pts({1, 2, 3}).b, -2061},
      {"one trailing byte", Wkb().Head(2).U32(2).Pts({1, 2, 3, 4}).Byte(0).b, -2061},
      {"trailing bytes after an empty line", Wkb().Head(2).U32(0).U32(0).b, -2061},
      {"trailing bytes after an empty point", Wkb().Head(1).Pts({kNaN, kNaN, 0}).b, -2061},
      {"empty line", Wkb().Head(2).U32(0).b, 0},
      {"empty point", Wkb().Head(1).Pts({kNaN, kNaN}).b, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TqShapeCheckWkb(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.status)
        << c.name;
  }
  // The null test comes before any use of the length, which is plausible here on purpose.
  EXPECT_EQ(TqShapeCheckWkb(nullptr, 30), -2002);
}

// ---- Extent ----

TEST(WkbExtent, EmptyGivesTheInvertedEnvelope) {
  // With nothing to measure, each minimum is left above its maximum, so taking the union with a
  // real extent gives that extent back. The measure outputs are null here, which the call accepts.
  const Bytes b = Wkb().Head(1).Pts({kNaN, kNaN}).b;
  double env[4], zmin, zmax;
  EXPECT_EQ(TqShapeGetWkbExtent(b.data(), env, &zmin, &zmax, nullptr, nullptr), 0);
  EXPECT_EQ(env[0], 9.999e35);
  EXPECT_EQ(env[1], 9.999e35);
  EXPECT_EQ(env[2], -9.999e35);
  EXPECT_EQ(env[3], -9.999e35);
  EXPECT_EQ(zmin, 9.999e35);
  EXPECT_EQ(zmax, -9.999e35);
}

TEST(WkbExtent, MultipointSkipsAllNaNElementAndRangesZM) {
  // Three elements in three spellings: ISO little-endian, ISO big-endian with all ordinates NaN,
  // and flag form. The middle one adds nothing. From (1, 5, 7) and (-2, 3, -1) come x from -2 to
  // 1, y from 3 to 5 and z from -1 to 7. The first point has no measure, so m runs from 4 to 4.
  const Bytes b = Wkb()
                      .Head(3004)
                      .U32(3)
                      .Head(3001)
                      .Pts({1, 5, 7, kNaN})
                      .Head(3001, true)
                      .Pts({kNaN, kNaN, kNaN, kNaN})
                      .Head(0xC0000001u)
                      .Pts({-2, 3, -1, 4})
                      .b;
  double env[4], zmin, zmax, mmin, mmax;
  ASSERT_EQ(TqShapeGetWkbExtentBounded(b.data(), static_cast<uint32_t>(b.size()), env, &zmin, &zmax,
                                       &mmin, &mmax),
            0);
  EXPECT_EQ(env[0], -2);
  EXPECT_EQ(env[1], 3);
  EXPECT_EQ(env[2], 1);
  EXPECT_EQ(env[3], 5);
  EXPECT_EQ(zmin, -1);
  EXPECT_EQ(zmax, 7);
  EXPECT_EQ(mmin, 4);
  EXPECT_EQ(mmax, 4);
  // One byte less cuts the last ordinate, and the bounded call must notice it.
  EXPECT_EQ(TqShapeGetWkbExtentBounded(b.data(), static_cast<uint32_t>(b.size() - 1), env, nullptr,
                                       nullptr, nullptr, nullptr),
            -2061);
}

TEST(WkbExtent, CountRules) {
  double env[4];
  // The temporary builder lives until the end of the full expression, so the pointer to its bytes
  // stays valid throughout the call.
  EXPECT_EQ(TqShapeGetWkbExtent(Wkb().Head(2).U32(1).Pts({1, 2}).b.data(), env, nullptr, nullptr,
                                nullptr, nullptr),
            -2028);
  EXPECT_EQ(
      TqShapeGetWkbExtent(Wkb().Head(9).U32(1).b.data(), env, nullptr, nullptr, nullptr, nullptr),
      -2006);
  EXPECT_EQ(
      TqShapeGetWkbExtent(Wkb().Byte(7).U32(1).b.data(), env, nullptr, nullptr, nullptr, nullptr),
      -2040);
  EXPECT_EQ(TqShapeGetWkbExtent(nullptr, env, nullptr, nullptr, nullptr, nullptr), -2002);
}

// ---- Writer ----

TEST_F(WkbTest, NilShape) {
  uint8_t buf[16];
  int32_t length = -1, size = 0;
  // Without a requested code the shape has no kind to write, so the call is refused and leaves the
  // length as it was.
  EXPECT_EQ(TqShapeToWkb(s_, sizeof buf, &length, buf), -2048);
  EXPECT_EQ(length, -1);
  // With code 4 given, the same shape becomes a multipoint without elements: 1 order byte, 4 bytes
  // of code and 4 bytes of count, 9 in all.
  EXPECT_EQ(TqShapeToWkbEx(s_, sizeof buf, 4, 2, 0, &length, buf), 0);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(Bytes(buf, buf + 9), (Bytes{1, 4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(TqShapeGetWkbSize(s_, &size), 0);
  EXPECT_EQ(size, 9);
  // One byte short of the 9 needed.
  EXPECT_EQ(TqShapeToWkbEx(s_, 8, 4, 2, 0, &length, buf), -2039);
}

TEST_F(WkbTest, PointBytesAndSwap) {
  Fill(s_, TQ_ENTITY_POINT, {{1, 2}});
  EXPECT_EQ(Write(s_), Wkb().Head(1).Pts({1, 2}).b);
  uint8_t buf[21];
  int32_t length;
  // The fifth argument is 1 here, which writes y before x: the point (1, 2) comes out as 2, 1.
  ASSERT_EQ(TqShapeToWkbEx(s_, sizeof buf, -1, 2, 1, &length, buf), 0);
  EXPECT_EQ(Bytes(buf, buf + 21), Wkb().Head(1).Pts({2, 1}).b);
  // The point needs 1 + 4 + 16 = 21 bytes, so a limit of 20 is refused even though the buffer
  // itself is larger.
  EXPECT_EQ(TqShapeToWkbEx(s_, 20, -1, 2, 0, &length, buf), -2039);
  EXPECT_EQ(TqShapeToWkbEx(s_, 21, -1, 2, 0, nullptr, buf), -2002);
}

TEST_F(WkbTest, MultipointCodesIsoAndFlag) {
  // Two points with z. A code in flag form makes the element headers use flag form as well, while
  // the default call gives ISO codes at both levels; the coordinates are the same either way.
  Fill(s_, 257, {{1, 2}, {3, 4}}, {5, 6});
  EXPECT_EQ(Write(s_, 0x80000004), Wkb()
                                       .Head(0x80000004u)
                                       .U32(2)
                                       .Head(0x80000001u)
                                       .Pts({1, 2, 5})
                                       .Head(0x80000001u)
                                       .Pts({3, 4, 6})
                                       .b);
  EXPECT_EQ(Write(s_),
            Wkb().Head(1004).U32(2).Head(1001).Pts({1, 2, 5}).Head(1001).Pts({3, 4, 6}).b);
}

TEST_F(WkbTest, LineWithMissingMeasureWritesNaN) {
  Fill(s_, TQ_ENTITY_SIMPLE_LINE, {{0, 0}, {1, 1}}, {}, {7, kNaN});
  const Bytes b = Write(s_);
  // The 9 bytes are order, code and point count; each point then takes 24 for x, y and m.
  ASSERT_EQ(b.size(), 9u + 2 * 24);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 9), Wkb().Head(2002).U32(2).b);
  double m2;
  // Skips the header, the whole first point, and x and y of the second. The value is copied
  // because that offset is not aligned for a double, and tested with isnan because NaN never
  // compares equal.
  std::memcpy(&m2, b.data() + 9 + 24 + 16, 8);
  EXPECT_TRUE(std::isnan(m2));
}

TEST_F(WkbTest, AreaShellClockwiseHoleCounterClockwise) {
  // Stored: shell counter-clockwise, hole clockwise.
  Fill(s_, TQ_ENTITY_AREA,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}});
  // In the default mode both rings are written the other way round from how they are stored, but
  // each keeps its starting point: the shell goes (0, 0), (0, 10) instead of (0, 0), (10, 0).
  const Bytes b = Write(s_);
  const Bytes want = Wkb()
                         .Head(3)
                         .U32(2)
                         .U32(5)
                         .Pts({0, 0, 0, 10, 10, 10, 10, 0, 0, 0})
                         .U32(5)
                         .Pts({2, 2, 8, 2, 8, 8, 2, 8, 2, 2})
                         .b;
  EXPECT_EQ(b, want);
  // Stored order on request.
  const Bytes as_stored = Write(s_, -1, 1);
  // Byte 13 is where the first ring's points begin: 5 of header, 4 of ring count, 4 of point
  // count. The 32 bytes from there are two points, enough to tell the direction.
  EXPECT_EQ(Bytes(as_stored.begin() + 13, as_stored.begin() + 45), Wkb().Pts({0, 0, 10, 0}).b);
}

TEST_F(WkbTest, SizesFollowTheTable) {
  Fill(s_, 258, {{0, 0}, {1, 1}, {kNaN, kNaN}, {2, 2}, {3, 3}, {4, 4}}, {1, 1, 0, 1, 1, 1},
       {1, 1, 0, 1, 1, 1});
  int32_t size;
  ASSERT_EQ(TqShapeGetWkbSize(s_, &size), 0);
  // Five real points of 32 bytes with z and m, two line headers of 9 and the outer header of 9
  // make 187. The separator entry is not written and takes no room.
  EXPECT_EQ(size, 32 * 5 + 9 * 2 + 9);
  Fill(t_, 264, {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {kNaN, kNaN}, {5, 5}, {6, 5}, {6, 6}, {5, 5}});
  ASSERT_EQ(TqShapeGetWkbSize(t_, &size), 0);
  // Eight points of 16 bytes, a point count of 4 for each of the two rings, two polygon headers of
  // 9 that include the ring count, and the outer 9: 163 in all.
  EXPECT_EQ(size, 16 * 8 + 4 * 2 + 9 * 2 + 9);
  EXPECT_EQ(static_cast<int32_t>(Write(t_).size()), size);
}

// ---- Reader ----

TEST_F(WkbTest, EmptyAndUnknownCodes) {
  int32_t type = 0;
  Bytes b = Wkb().Head(1).Pts({kNaN, kNaN}).b;
  // An empty point still reports the type code it was read with, though the shape is left with
  // entity 0.
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(s_->entity, 0);
  // Only NaN in both coordinates means empty; a single NaN is an invalid coordinate.
  b = Wkb().Head(1).Pts({kNaN, 2}).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2021);
  b = Wkb().Head(7).U32(0).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  EXPECT_EQ(s_->entity, 0);
  b = Wkb().Head(7).U32(3).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2006);
  b = Wkb().Byte(9).U32(1).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2040);
  EXPECT_EQ(TqShapeFromWkb(nullptr, &type, s_), -2002);
  EXPECT_EQ(TqShapeFromWkb(b.data(), nullptr, s_), -2002);
  TqShapeSetReadOnly(s_, 1);
  // The buffer still has the order byte 9 that gave -2040 above, so this status shows that the
  // read-only test comes before the bytes are looked at.
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2036);
  TqShapeSetReadOnly(s_, 0);
}

TEST_F(WkbTest, PointWithZAndMissingM) {
  int32_t type = 0;
  const Bytes b = Wkb().Head(3001).Pts({1, 2, 3, kNaN}).b;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  EXPECT_EQ(type, 3001);
  EXPECT_EQ(s_->entity, TQ_ENTITY_POINT);
  EXPECT_EQ(s_->points[0].x, Su(1));
  EXPECT_EQ(s_->z[0], Su(3));
  // A missing measure is stored as -1, the value kept for none. A missing z has no such form, and
  // the NaN below is refused.
  EXPECT_EQ(s_->m[0], -1);
  const Bytes nan_z = Wkb().Head(1001).Pts({1, 2, kNaN}).b;
  EXPECT_EQ(TqShapeFromWkb(nan_z.data(), &type, s_), -2021);
}

TEST_F(WkbTest, MultipointOfOnePointIsAPoint) {
  int32_t type = 0;
  const Bytes b = Wkb().Head(4).U32(1).Head(1).Pts({1, 2}).b;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  // A multipoint with a single element is stored as a plain point, so the entity need not match
  // the kind in the WKB code.
  EXPECT_EQ(s_->entity, TQ_ENTITY_POINT);
  const Bytes two = Wkb().Head(4).U32(2).Head(1).Pts({1, 2}).Head(1).Pts({3, 4}).b;
  ASSERT_EQ(TqShapeFromWkb(two.data(), &type, s_), 0);
  EXPECT_EQ(s_->entity, 257);
  EXPECT_EQ(s_->num_points, 2);
  const Bytes wrong = Wkb().Head(4).U32(1).Head(1001).Pts({1, 2, 3}).b;
  // The element has z and its parent does not, so the dimensions disagree.
  EXPECT_EQ(TqShapeFromWkb(wrong.data(), &type, s_), -2006);
}

TEST_F(WkbTest, LineMeasureNaNIsNoMeasure) {
  int32_t type = 0;
  const Bytes b = Wkb().Head(2002).U32(2).Pts({0, 0, kNaN, 1, 1, 5}).b;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  EXPECT_EQ(s_->num_points, 2);
  // Each triple is x, y, m. The NaN in the first becomes -1, and the reader goes on to take the
  // second point normally.
  EXPECT_EQ(s_->m[0], -1);
  EXPECT_EQ(s_->m[1], Su(5));
  const Bytes one = Wkb().Head(2).U32(1).Pts({0, 0}).b;
  EXPECT_EQ(TqShapeFromWkb(one.data(), &type, s_), -2028);
}

TEST_F(WkbTest, LinesAreSimpleUnlessTheyCross) {
  struct Case {
    Bytes bytes;
    int16_t entity;
  };
  // The second line runs (0, 0) to (2, 2) and later (2, 0) to (0, 2), crossing itself at (1, 1),
  // so it stays a general line. In the multilines the parts are compared with each other too:
  // those apart give 260, those crossing give 258.
  const std::vector<Case> cases = {
      {Wkb().Head(2).U32(3).Pts({0, 0, 1, 1, 2, 0}).b, TQ_ENTITY_SIMPLE_LINE},
      {Wkb().Head(2).U32(4).Pts({0, 0, 2, 2, 2, 0, 0, 2}).b, TQ_ENTITY_LINE},
      {Wkb().Head(5).U32(2).Head(2).U32(2).Pts({0, 0, 1, 1}).Head(2).U32(2).Pts({3, 3, 4, 4}).b,
       260},
      {Wkb().Head(5).U32(2).Head(2).U32(2).Pts({0, 0, 2, 2}).Head(2).U32(2).Pts({0, 2, 2, 0}).b,
       258},
  };
  for (const Case &c : cases) {
    int32_t type = 0;
    ASSERT_EQ(TqShapeFromWkb(c.bytes.data(), &type, s_), 0);
    EXPECT_EQ(s_->entity, c.entity);
  }
  // Trusted lines skip the simple-line attempt.
  int32_t type = 0;
  // These are the bytes of the first case, which the ordinary read turned into a simple line.
  ASSERT_EQ(TqShapeFromWkbEx(cases[0].bytes.data(), &type, TQ_WKB_READ_TRUSTED, s_), 0);
  EXPECT_EQ(s_->entity, TQ_ENTITY_LINE);
}

TEST_F(WkbTest, ManyShortLines) {
  constexpr uint32_t kLines = 3000;
  Wkb w;
  w.Head(1005).U32(kLines);
  for (uint32_t i = 0; i < kLines; ++i) {
    // Every line is level, half a unit long and 0.01 higher than the one before, so no two of them
    // meet.
    const double x = i % 100, y = i / 100.0;
    w.Head(1002).U32(2).Pts({x, y, 1, x + 0.5, y, 2});
  }
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkbBounded(w.b.data(), static_cast<uint32_t>(w.b.size()), &type, s_), 0);
  // Two points a line and a separator between neighbours: 2 * 3000 + 2999 = 8999, which equals 3 *
  // 3000 - 1.
  EXPECT_EQ(s_->num_points, static_cast<int32_t>(3 * kLines - 1));
  EXPECT_EQ(s_->z[s_->num_points - 1], Su(2));
}

TEST_F(WkbTest, MultilineHasSeparators) {
  int32_t type = 0;
  const Bytes b =
      Wkb().Head(5).U32(2).Head(2).U32(2).Pts({0, 0, 1, 1}).Head(2).U32(2).Pts({3, 3, 4, 5}).b;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  // Two points, one separator, two points. The separator takes a place in the point array and is
  // known by its negative x.
  EXPECT_EQ(s_->num_points, 5);
  EXPECT_EQ(s_->points[2].x, -1);
  EXPECT_EQ(s_->entity & 0x100, 0x100);
}

// Every form other tools write reads into the same shape.
TEST_F(WkbTest, IsoFlagAndBigEndianFormsReadAlike) {
  // The builder is taken by value, so each form starts from an empty buffer. The ring has four
  // points of x, y, z and is closed in all three.
  const auto polygon = [](Wkb w, uint32_t outer, uint32_t inner, bool big_inner) {
    return w.Head(outer)
        .U32(1)
        .Head(inner, big_inner)
        .U32(1)
        .U32(4)
        .Pts({0, 0, 1, 7, 9, 2, 0, 8, 3, 0, 0, 1})
        .b;
  };
  const Bytes forms[] = {polygon(Wkb(), 1006, 1003, false),
                         polygon(Wkb(), 0x80000006u, 0x80000003u, false),
                         polygon(Wkb(), 1006, 0x80000003u, true)};
  std::vector<TqShape *> shapes;
  for (int i = 0; i < 3; ++i) {
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(cr_, &s), 0);
    int32_t type = 0;
    ASSERT_EQ(TqShapeCheckWkb(forms[i].data(), static_cast<uint32_t>(forms[i].size())), 0) << i;
    ASSERT_EQ(TqShapeFromWkb(forms[i].data(), &type, s), 0) << i;
    shapes.push_back(s);
  }
  // All big-endian.
  Wkb big;
  big.Head(1006, true)
      .U32(1)
      .Head(1003, true)
      .U32(1)
      .U32(4)
      .Pts({0, 0, 1, 7, 9, 2, 0, 8, 3, 0, 0, 1});
  TqShape *s = nullptr;
  ASSERT_EQ(TqShapeCreate(cr_, &s), 0);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkb(big.b.data(), &type, s), 0);
  // The type code tells of a multipolygon as written, while the entity checked below is a plain
  // area because it has only one part.
  EXPECT_EQ(type, 1006);
  shapes.push_back(s);
  // The first shape is the reference, so the count must be asserted before the loop below indexes
  // both sets of arrays.
  for (TqShape *other : shapes) {
    ASSERT_EQ(other->num_points, shapes[0]->num_points);
    EXPECT_EQ(other->entity, TQ_ENTITY_AREA);
    for (int i = 0; i < other->num_points; ++i) {
      EXPECT_EQ(other->points[i].x, shapes[0]->points[i].x);
      EXPECT_EQ(other->points[i].y, shapes[0]->points[i].y);
      EXPECT_EQ(other->z[i], shapes[0]->z[i]);
    }
    // Stored counter-clockwise.
    EXPECT_GT(TqsShellArea(other->points, other->points + other->num_points - 1), 0);
  }
  for (TqShape *x : shapes) TqShapeFree(x);
}

TEST_F(WkbTest, MixedByteOrderMultipolygonReadsLikeLittleEndian) {
  // Only the second polygon changes its order byte, so the reader must take the order afresh from
  // each element header and not carry over the outer one.
  const auto build = [](bool big_second) {
    return Wkb()
        .Head(6)
        .U32(2)
        .Head(3)
        .U32(1)
        .U32(4)
        .Pts({0, 0, 1, 0, 0, 1, 0, 0})
        .Head(3, big_second)
        .U32(1)
        .U32(4)
        .Pts({5, 5, 6, 5, 5, 6, 5, 5})
        .b;
  };
  const Bytes little = build(false), mixed = build(true);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkb(little.data(), &type, s_), 0);
  ASSERT_EQ(TqShapeFromWkb(mixed.data(), &type, t_), 0);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(s_->entity, 264);
  ASSERT_EQ(s_->num_points, t_->num_points);
  for (int i = 0; i < s_->num_points; ++i) {
    EXPECT_EQ(s_->points[i].x, t_->points[i].x);
    EXPECT_EQ(s_->points[i].y, t_->points[i].y);
  }
}

TEST_F(WkbTest, PolygonOfTwoSeparateRingsBecomesMultipolygon) {
  const Bytes b = Wkb()
                      .Head(2003)
                      .U32(2)
                      .U32(4)
                      .Pts({0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1})
                      .U32(4)
                      .Pts({5, 5, 1, 6, 5, 1, 5, 6, 1, 5, 5, 1})
                      .b;
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);
  // The input says polygon, 2003, but its rings lie apart and cannot be shell and hole. The reader
  // makes two parts, reports 2006 and marks the shape with a flag.
  EXPECT_EQ(type, 2006);
  EXPECT_EQ(s_->entity, 264);
  EXPECT_TRUE(s_->flags & TQ_FLAG_MADE_MULTI);
}

TEST_F(WkbTest, PolygonCountErrors) {
  int32_t type = 0;
  Bytes b = Wkb().Head(3).U32(0).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), 0);  // a count of 0 is empty
  // Zero rings is an empty polygon when it stands alone, but an error for a part of a
  // multipolygon.
  b = Wkb().Head(6).U32(1).Head(3).U32(0).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2038);
  b = Wkb().Head(3).U32(1).U32(3).Pts({0, 0, 1, 0, 0, 0}).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2028);
  // The buffer ends right after the second element's header, so the wrong kind must be refused
  // from the code alone, before a count is read.
  b = Wkb().Head(6).U32(2).Head(3).U32(1).U32(4).Pts({0, 0, 1, 0, 0, 1, 0, 0}).Head(2).b;
  EXPECT_EQ(TqShapeFromWkb(b.data(), &type, s_), -2006);
}

TEST_F(WkbTest, BoundedReaderStopsAtTheEnd) {
  // The second polygon announces one ring and then the bytes end, so even the uncut buffer is
  // incomplete and every length from 0 up must fail.
  const Bytes b =
      Wkb().Head(6).U32(2).Head(3).U32(1).U32(4).Pts({0, 0, 1, 0, 0, 1, 0, 0}).Head(3).U32(1).b;
  int32_t type = 0;
  for (size_t cut = 0; cut <= b.size(); ++cut) {
    const int status = TqShapeFromWkbBounded(b.data(), static_cast<uint32_t>(cut), &type, s_);
    EXPECT_NE(status, 0) << cut;
  }
  // The count claims over two thousand million elements where the bytes hold one. It must be
  // measured against the length given, not believed.
  const Bytes huge = Wkb().Head(4).U32(0x7fffffffu).Head(1).Pts({1, 2}).b;
  EXPECT_EQ(TqShapeFromWkbBounded(huge.data(), static_cast<uint32_t>(huge.size()), &type, s_),
            -2061);
  const Bytes lines = Wkb().Head(2).U32(0x7fffffffu).Pts({1, 2, 3, 4}).b;
  EXPECT_EQ(TqShapeFromWkbBounded(lines.data(), static_cast<uint32_t>(lines.size()), &type, s_),
            -2061);
}

// One shape read again and again, lines alternately with and without z and m: its room stays
// what the points need (it once doubled on every read that brought back a z or m array).
TEST_F(WkbTest, ReusedShapeKeepsItsRoomAcrossDimensions) {
  const Bytes flat = Wkb().Head(2).U32(3).Pts({1, 2, 3, 4, 5, 7}).b;
  const Bytes with_z = Wkb().Head(1002).U32(3).Pts({1, 2, 9, 3, 4, 9, 5, 7, 9}).b;
  const Bytes with_zm = Wkb().Head(3002).U32(3).Pts({1, 2, 9, 0, 3, 4, 9, 1, 5, 7, 9, 2}).b;
  int32_t type = 0;
  // Goes through plain, z, and z with m in turn, 32 times over. Room that doubled even once in
  // each turn would pass 1024 after at most 11 of them, since 2 to the 11th is 2048.
  for (int i = 0; i < 96; ++i) {
    const Bytes &b = i % 3 == 0 ? flat : i % 3 == 1 ? with_z : with_zm;
    ASSERT_EQ(TqShapeFromWkbBounded(b.data(), static_cast<uint32_t>(b.size()), &type, s_), 0)
        << i;
    ASSERT_EQ(s_->num_points, 3) << i;
    EXPECT_LE(s_->capacity, 1024) << i;
  }
}

TEST_F(WkbTest, WrittenAreaReadsBackCounterClockwise) {
  Fill(s_, TQ_ENTITY_AREA,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {2, 8}, {8, 8}, {8, 2}, {2, 2}});
  // Writing turns both rings round and reading turns them back, each about its own first point, so
  // the points must match one by one and not merely as a set.
  const Bytes b = Write(s_);
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkb(b.data(), &type, t_), 0);
  EXPECT_EQ(type, 3);
  ASSERT_EQ(t_->num_points, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(t_->points[i].x, s_->points[i].x) << i;
    EXPECT_EQ(t_->points[i].y, s_->points[i].y) << i;
  }
}

// Rings read one after the other are regrouped by where points repeat. A ring touching an earlier
// one at a vertex that is also where the next ring starts must not close through the step from
// one ring's end to the next ring's start: the rings come back with the same edges, none of them
// joining two rings. Each case is a valid shape written and read back.
TEST_F(WkbTest, TouchingRingsComeBackWithTheirOwnEdges) {
  const double kSep = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<TqSimplePoint>> cases = {
      // A generated shape: the triangle touches the second ring at its start, which the third
      // ring follows; read back, the triangle came through the third ring's start.
      {{3600, 4120}, {3720, 3920}, {5000, 4560}, {5000, 4561}, {5160, 4681}, {3840, 4480},
       {3720, 4280}, {3600, 4120}, {kSep, kSep},
       {9873, 4737}, {10880, 5240}, {10880, 5241}, {10880, 5321}, {10880, 5401}, {10880, 5481},
       {10880, 5561}, {10880, 5641}, {10880, 5721}, {10920, 5921}, {10840, 5921}, {10720, 5721},
       {10600, 5641}, {10480, 5441}, {10360, 5241}, {10240, 5081}, {9873, 4737}, {kSep, kSep},
       {0, 1920}, {1280, 2560}, {1280, 2561}, {1440, 2681}, {0, 1920}, {kSep, kSep},
       {9600, 4480}, {9873, 4737}, {9760, 4680}, {9600, 4480}, {kSep, kSep},
       {9600, 4480}, {10320, 4840}, {10320, 4841}, {9600, 4480}},
      // Rings touching at a vertex where no ring starts next: read as before.
      {{0, 0}, {10, 0}, {5, 5}, {0, 0}, {kSep, kSep}, {5, 5}, {10, 10}, {0, 10}, {5, 5}},
  };
  // The edges of a shape, each as its two ends in order, sorted.
  const auto edges = [](const TqShape *s) {
    std::vector<std::vector<int64_t>> out;
    // A separator has a negative x, so a pair that includes one is skipped and the end of one part
    // is never joined to the start of the next.
    for (int32_t k = 0; k + 1 < s->num_points; ++k) {
      const TqSimpleIntPoint a = s->points[k], b = s->points[k + 1];
      if (a.x < 0 || b.x < 0) continue;
      // Puts the smaller end first, by x and then y. With the sort below, neither the direction of
      // a ring nor the order of the rings affects the comparison.
      const bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
      out.push_back(swap ? std::vector<int64_t>{b.x, b.y, a.x, a.y}
                         : std::vector<int64_t>{a.x, a.y, b.x, b.y});
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    Fill(s_, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, cases[c]);
    // The case must be a valid shape to begin with; otherwise a difference after reading could
    // come from the input.
    ASSERT_EQ(TqsShapeVerify(s_), 0) << c;
    const Bytes b = Write(s_);
    int32_t type = 0;
    ASSERT_EQ(TqShapeFromWkbBounded(b.data(), static_cast<uint32_t>(b.size()), &type, t_), 0)
        << c;
    EXPECT_EQ(t_->num_points, s_->num_points) << c;
    // The point count alone would not show a wrong regrouping. An edge that joins two rings
    // appears in one list and not in the other.
    EXPECT_EQ(edges(t_), edges(s_)) << c;
  }
}

TEST_F(TrustedTest, WkbPolygonIsOrientedAndAreaCached) {
  // One clockwise ring.
  const Bytes b = Wkb().Head(3).U32(1).U32(4).Pts({0, 0, 0, 2, 2, 0, 0, 0}).b;
  int32_t type = 0;
  ASSERT_EQ(TqShapeFromWkbEx(b.data(), &type, TQ_WKB_READ_TRUSTED, s_), 0);
  EXPECT_EQ(s_->entity, TQ_ENTITY_AREA);
  // The second pointer is the closing point itself, not one past it. The ring came in clockwise,
  // so a positive area shows it was turned round.
  EXPECT_GT(TqsShellArea(s_->points, s_->points + 3), 0);
  // The triangle covers 2 square units, stored as 2e6; the 15 square units in the array builder
  // test are 15e6 on the same scale.
  EXPECT_EQ(s_->area, 2e6 * 1e6 / 1e6);
  EXPECT_TRUE(s_->flags & TQ_FLAG_AREA_CURRENT);
  EXPECT_TRUE(s_->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS);
  // Holes outweighing the shell, and structural errors, in trusted mode.
  const Bytes heavy = Wkb()
                          .Head(3)
                          .U32(2)
                          .U32(4)
                          .Pts({0, 0, 1, 0, 0, 1, 0, 0})
                          .U32(4)
                          .Pts({0, 0, 0, 5, 5, 0, 0, 0})
                          .b;
  // The second ring covers 12.5 against 0.5 for the first, so taking it away as a hole leaves less
  // than nothing.
  EXPECT_EQ(TqShapeFromWkbEx(heavy.data(), &type, TQ_WKB_READ_TRUSTED, s_), -2031);
  const Bytes broken = Wkb().Head(3).U32(1).U32(3).Pts({0, 0, 1, 0, 0, 0}).b;
  // The ordinary reader gives -2028 for a ring this short; this mode has its own status, shared
  // with the flat ring below, whose points lie on one line and enclose nothing.
  EXPECT_EQ(TqShapeFromWkbEx(broken.data(), &type, TQ_WKB_READ_TRUSTED, s_), -2032);
  const Bytes flat = Wkb().Head(3).U32(1).U32(4).Pts({0, 0, 1, 0, 2, 0, 0, 0}).b;
  EXPECT_EQ(TqShapeFromWkbEx(flat.data(), &type, TQ_WKB_READ_TRUSTED, s_), -2032);
}

// ---- Trusted builders ----

TEST_F(TrustedTest, ArrayBuilderOrientsAndCaches) {
  const TqSimplePoint pts[] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0},
                               {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
  // The index of each ring's first point. Both rings are given the wrong way round, the shell
  // clockwise and the hole counter-clockwise, so the area signs below show that each was reversed.
  const int32_t rings[] = {0, 5};
  ASSERT_EQ(
      TqShapeGeneratePolygonFromTrusted(10, 1, nullptr, 2, rings, pts, nullptr, nullptr, 1, s_), 0);
  EXPECT_EQ(s_->entity, TQ_ENTITY_AREA);
  EXPECT_GT(TqsShellArea(s_->points, s_->points + 4), 0);
  EXPECT_LT(TqsShellArea(s_->points + 5, s_->points + 9), 0);
  // The shell of 16 less the hole of 1 gives 15 square units.
  EXPECT_DOUBLE_EQ(s_->area, 15e6);
  // No ring starts: only conversion and envelope.
  ASSERT_EQ(
      TqShapeGeneratePolygonFromTrusted(5, 1, nullptr, 0, nullptr, pts, nullptr, nullptr, 1, t_),
      0);
  EXPECT_EQ(t_->entity, TQ_ENTITY_AREA);
  // The second point is still (0, 4): without ring starts the clockwise ring is left in the order
  // given, and no area is marked as current.
  EXPECT_EQ(t_->points[1].y, Su(4));
  EXPECT_EQ(t_->envelope.maxx, Su(4));
  EXPECT_FALSE(t_->flags & TQ_FLAG_AREA_CURRENT);
}

TEST_F(TrustedTest, ArrayBuilderErrors) {
  const TqSimplePoint pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}};
  const int32_t parts[] = {0, 4};
  // The first ring starts at 1 while the first part starts at 0, so that part would begin outside
  // any ring.
  const int32_t rings_bad[] = {1, 4};
  // There are only 8 points, so a ring cannot start at 9. The next array fails with the same
  // status because its starts go backwards.
  const int32_t rings_far[] = {0, 9};
  const int32_t rings_back[] = {4, 0};
  EXPECT_EQ(
      TqShapeGeneratePolygonFromTrusted(8, 2, parts, 2, rings_bad, pts, nullptr, nullptr, 1, s_),
      -2008);
  EXPECT_EQ(
      TqShapeGeneratePolygonFromTrusted(8, 2, parts, 2, rings_far, pts, nullptr, nullptr, 1, s_),
      -2019);
  EXPECT_EQ(
      TqShapeGeneratePolygonFromTrusted(8, 2, parts, 2, rings_back, pts, nullptr, nullptr, 1, s_),
      -2019);
  EXPECT_EQ(
      TqShapeGeneratePolygonFromTrusted(0, 1, nullptr, 0, nullptr, pts, nullptr, nullptr, 1, s_),
      -2003);
  // Two parts are announced without an array of their starts.
  EXPECT_EQ(
      TqShapeGeneratePolygonFromTrusted(8, 2, nullptr, 0, nullptr, pts, nullptr, nullptr, 1, s_),
      -2002);
  const int32_t rings[] = {0, 4};
  ASSERT_EQ(TqShapeGeneratePolygonFromTrusted(8, 2, parts, 2, rings, pts, nullptr, nullptr, 1, s_),
            0);
  EXPECT_EQ(s_->entity, 264);
  // Eight points given and one separator put between the parts, at index 4, where the second part
  // began in the input.
  EXPECT_EQ(s_->num_points, 9);
  EXPECT_EQ(s_->points[4].x, -1);
  const TqSimplePoint flat[] = {{0, 0}, {1, 0}, {2, 0}, {0, 0}};
  const int32_t one[] = {0};
  EXPECT_EQ(TqShapeGeneratePolygonFromTrusted(4, 1, nullptr, 1, one, flat, nullptr, nullptr, 1, s_),
            -2032);
}

}  // namespace

}  // namespace wkb_test

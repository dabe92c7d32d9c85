// varLONG and varINT64: exact byte forms, sizes, bounds and refusal of overlong forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "shape/model/krs_codec.h"

namespace krs_varint_test {

namespace {

// The encoder returns a pointer one past its last byte, so the vector's length is the encoded
// size. The longest form expected here is five bytes, which fits the buffer.
std::vector<uint8_t> EncodeLong(int32_t v) {
  uint8_t buf[8];
  uint8_t *end = KRS_encode_varLONG(v, buf);
  return std::vector<uint8_t>(buf, end);
}

std::vector<uint8_t> Encode64(int64_t v) {
  uint8_t buf[16];
  uint8_t *end = KRS_encode_varINT64(v, buf);
  return std::vector<uint8_t>(buf, end);
}

// The first byte holds a continuation bit (0x80), a sign bit (0x40) and the low six magnitude
// bits; later bytes hold seven more bits each, low ones first. So 300 is 44 + 4 * 64, giving 0xAC,
// 0x04, and -300 only adds 0x40 to the first byte. The minimum int32 has no positive counterpart
// in range: it is written as 0x00 and reads back as 0.
TEST(VarintLong, ExactBytes) {
  struct Case {
    int32_t value;
    std::vector<uint8_t> bytes;
    int32_t reads_back;
  } cases[] = {
      {0, {0x00}, 0},
      {1, {0x01}, 1},
      {-1, {0x41}, -1},
      {-2, {0x42}, -2},
      {63, {0x3F}, 63},
      {64, {0x80, 0x01}, 64},
      {-64, {0xC0, 0x01}, -64},
      {300, {0xAC, 0x04}, 300},
      {-300, {0xEC, 0x04}, -300},
      {8191, {0xBF, 0x7F}, 8191},
      {8192, {0x80, 0x80, 0x01}, 8192},
      {2147483647, {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}, 2147483647},
      {-2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -2147483647},
      {std::numeric_limits<int32_t>::min(), {0x00}, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(EncodeLong(c.value), c.bytes) << c.value;
    // A value that no case expects, so a reader that returns the right end but never stores a
    // result fails, even where 0 is expected. It is set again before the second reader.
    int32_t v = 12345;
    const uint8_t *end =
        KRS_decode_varLONG_bounded(c.bytes.data(), &v, c.bytes.data() + c.bytes.size());
    ASSERT_EQ(end, c.bytes.data() + c.bytes.size()) << c.value;
    EXPECT_EQ(v, c.reads_back);
    v = 12345;
    EXPECT_EQ(KRS_decode_varLONG(c.bytes.data(), &v), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(v, c.reads_back);
    EXPECT_EQ(KRS_size_varLONG_array(&c.value, 1), static_cast<int>(c.bytes.size()));
  }
  const int32_t values[] = {0, 64, 8192, std::numeric_limits<int32_t>::min()};
  EXPECT_EQ(KRS_size_varLONG_array(values, 4), 1 + 2 + 3 + 1);
  EXPECT_EQ(KRS_size_varLONG_array(values, 0), 0);
  EXPECT_EQ(KRS_size_varLONG_array(values, -3), 0);
}

TEST(VarintLong, BoundedReaderRefusesTruncatedAndOverlong) {
  const uint8_t truncated[] = {0x80, 0x80};
  int32_t v;
  EXPECT_EQ(KRS_decode_varLONG_bounded(truncated, &v, truncated + 2), nullptr);
  EXPECT_EQ(KRS_decode_varLONG_bounded(truncated, &v, truncated), nullptr);
  // The fifth byte still has its continuation bit set, so even the reader without an end pointer
  // must give up rather than go on to the sixth.
  const uint8_t six[] = {0x80, 0x80, 0x80, 0x80, 0x81, 0x01};
  EXPECT_EQ(KRS_decode_varLONG_bounded(six, &v, six + 6), nullptr);
  EXPECT_EQ(KRS_decode_varLONG(six, &v), nullptr);
  // Four bytes carry 6 + 3 * 7 = 27 bits, so the fifth starts at bit 27 and 0x10 lands on bit 31.
  // The largest fifth byte that fits is 0x0F.
  const uint8_t wide[] = {0x80, 0x80, 0x80, 0x80, 0x10};  // magnitude bit 31
  EXPECT_EQ(KRS_decode_varLONG_bounded(wide, &v, wide + 5), nullptr);
  EXPECT_EQ(KRS_decode_varLONG_bounded(wide, &v, nullptr), nullptr);
}

TEST(VarintInt64, ExactBytesAndSizes) {
  EXPECT_EQ(Encode64(INT64_C(1) << 53),
            (std::vector<uint8_t>{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20}));
  EXPECT_EQ(Encode64((INT64_C(1) << 62) - 1).size(), 9u);
  EXPECT_EQ(Encode64(INT64_C(1) << 62).size(), 10u);
  EXPECT_EQ(Encode64(std::numeric_limits<int64_t>::min()), std::vector<uint8_t>{0x00});
  // The largest magnitude for each length: n bytes hold 6 + 7 * (n - 1) bits, so two bytes reach
  // 2^13 - 1 and nine reach 2^62 - 1.
  struct Size {
    int64_t magnitude;
    size_t bytes;
  } sizes[] = {{63, 1},
               {(1 << 13) - 1, 2},
               {(1 << 20) - 1, 3},
               {(1 << 27) - 1, 4},
               {(INT64_C(1) << 34) - 1, 5},
               {(INT64_C(1) << 41) - 1, 6},
               {(INT64_C(1) << 48) - 1, 7},
               {(INT64_C(1) << 55) - 1, 8},
               {(INT64_C(1) << 62) - 1, 9},
               {std::numeric_limits<int64_t>::max(), 10}};
  for (const Size &s : sizes) {
    // Adding one to the maximum would overflow, so 0 stands in for it.
    const int64_t next = s.magnitude == std::numeric_limits<int64_t>::max() ? 0 : s.magnitude + 1;
    for (int64_t v : {s.magnitude, -s.magnitude, next}) {
      std::vector<uint8_t> b = Encode64(v);
      if (v == s.magnitude || v == -s.magnitude) {
        EXPECT_EQ(b.size(), s.bytes) << v;
      }
      EXPECT_EQ(KRS_size_varINT64_array(&v, 1), static_cast<int>(b.size()));
      int64_t back = 0;
      ASSERT_EQ(KRS_decode_varINT64_bounded(b.data(), &back, b.data() + b.size()),
                b.data() + b.size())
          << v;
      EXPECT_EQ(back, v);
      ASSERT_EQ(KRS_decode_varINT64(b.data(), &back), b.data() + b.size());
      EXPECT_EQ(back, v);
      // Every proper prefix is truncated.
      for (size_t k = 0; k < b.size(); ++k)
        EXPECT_EQ(KRS_decode_varINT64_bounded(b.data(), &back, b.data() + k), nullptr);
    }
  }
}

TEST(VarintInt64, OverlongFormsRefused) {
  std::vector<uint8_t> eleven(10, 0x80);
  eleven.push_back(0x01);
  int64_t v;
  EXPECT_EQ(KRS_decode_varINT64_bounded(eleven.data(), &v, eleven.data() + eleven.size()), nullptr);
  EXPECT_EQ(KRS_decode_varINT64(eleven.data(), &v), nullptr);
  // Nine bytes cover bits 0 to 61, so the tenth may only add bit 62, as 0x01.
  std::vector<uint8_t> wide(9, 0x80);
  wide.push_back(0x02);  // magnitude bit 63
  EXPECT_EQ(KRS_decode_varINT64_bounded(wide.data(), &v, wide.data() + wide.size()), nullptr);
}

}  // namespace

}  // namespace krs_varint_test

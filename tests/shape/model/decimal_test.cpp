// Fixed notation with eight decimals: the integer writer gives the characters std::to_chars
// gives, on generated doubles of every magnitude it takes, on exact ties at the eighth decimal,
// and at the edges; and declines what it does not take.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "shape/model/tq_decimal.h"

namespace decimal_test {

namespace {

std::string Reference(double v) {
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 8);
  EXPECT_EQ(error, std::errc{});
  return std::string(buffer, end);
}

std::string Fast(double v) {
  char buffer[64];
  char *end = tq_decimal::FixedEight(buffer, buffer + sizeof buffer, v);
  return end == nullptr ? std::string("(declined)") : std::string(buffer, end);
}

TEST(FixedEight, AgreesWithToCharsOnGeneratedValues) {
  uint64_t seed = 88172645463325252ull;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 400000; ++i) {
    // Exponents from the subnormals up to just below 2^53.
    const uint64_t exponent = next() % (1023 + 53);
    const uint64_t bits = (next() & 0x800fffffffffffffull) | (exponent << 52);
    const double v = std::bit_cast<double>(bits);
    ASSERT_EQ(Fast(v), Reference(v)) << std::bit_cast<uint64_t>(v);
    // Decimals of a few places, as coordinates are written in.
    const double d = static_cast<double>(static_cast<int64_t>(next() % 20000000000ull) -
                                         10000000000ll) /
                     std::pow(10.0, static_cast<double>(next() % 10));
    ASSERT_EQ(Fast(d), Reference(d)) << d;
  }
}

TEST(FixedEight, TiesRoundHalfToEven) {
  // k / 2^j with j from 9 to 40 land exactly halfway at the eighth decimal now and then.
  for (int j = 9; j <= 40; ++j) {
    for (int64_t k = -3000; k <= 3000; ++k) {
      const double v = std::ldexp(static_cast<double>(k), -j);
      ASSERT_EQ(Fast(v), Reference(v)) << k << " / 2^" << j;
    }
  }
  EXPECT_EQ(Fast(1.0 / 512), "0.00195312");
  EXPECT_EQ(Fast(3.0 / 512), "0.00585938");
}

TEST(FixedEight, EdgesAndDeclines) {
  const double cases[] = {0.0,
                          -0.0,
                          1e-9,
                          -1e-9,
                          5e-9,
                          0.000000005,
                          0.999999995,
                          99999999.999999999,
                          9007199254740991.0,
                          -9007199254740991.0,
                          4503599627370495.5,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::min(),
                          12.5,
                          -180.0,
                          66.024149,
                          // Whole parts of one, two and three digits and past them, and
                          // fractions that carry into the next digit count.
                          9.999999996,
                          -9.999999994,
                          99.999999995,
                          100.0,
                          -179.99999999,
                          999.999999996,
                          1000.0,
                          -123456.000000005};
  for (double v : cases) EXPECT_EQ(Fast(v), Reference(v)) << v;
  EXPECT_EQ(Fast(-0.0), "-0.00000000");
  for (double v : {9007199254740992.0, 1e300, -1e20, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(Fast(v), "(declined)") << v;
  // Exactly the room of "-12.50000000", and one short of it.
  char room[12];
  EXPECT_EQ(tq_decimal::FixedEight(room, room + 12, -12.5), room + 12);
  EXPECT_EQ(std::string(room, 12), "-12.50000000");
  EXPECT_EQ(tq_decimal::FixedEight(room, room + 11, -12.5), nullptr);
}

}  // namespace

}  // namespace decimal_test

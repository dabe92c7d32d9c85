// The plain point of a text ("POINT (x y)"), which a caller may build without the full reader:
// every text it takes reads with the full reader as SQL type 4 into the very point it reports,
// every other text is left to the full reader, and its numbers are strtod's values bit for bit
// in every written form (short decimals read in one multiplication or division, the rest as
// before).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/shape/model/grid_fixture.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_wkt.h"

namespace wkt_plain_point_test {

class PlainPointTest : public GridShapeTest {
 protected:
  // The full reader and the plain point agree on text: when the plain point takes it, the full
  // reader gives SQL type 4 and the point the point builder makes of the same numbers.
  void ExpectAgreement(const std::string &text) {
    TqSimplePoint xy{};
    const bool plain = TqShapeTextPlainPoint(text.c_str(), &xy) == 1;
    int type = 0;
    const int full = TqShapeFromText(0, text.c_str(), &type, s_);
    if (!plain) return;
    const int built = TqShapeGeneratePoint(1, &xy, nullptr, nullptr, t_);
    ASSERT_EQ(full, built) << text;
    if (full != 0) return;
    EXPECT_EQ(type, 4) << text;
    ASSERT_EQ(s_->entity, t_->entity) << text;
    ASSERT_EQ(s_->num_points, 1) << text;
    ASSERT_EQ(t_->num_points, 1) << text;
    EXPECT_EQ(s_->points[0].x, t_->points[0].x) << text;
    EXPECT_EQ(s_->points[0].y, t_->points[0].y) << text;
    EXPECT_EQ(s_->z, nullptr) << text;
    EXPECT_EQ(s_->m, nullptr) << text;
  }
};

namespace {

// strtod's value of a number text (one leading '+' taken, as strtod takes it).
double Strtod(const std::string &number) {
  return std::strtod(number.c_str(), nullptr);
}

// Number texts of every form the tokenizer takes: signs, bare points on either side, leading and
// trailing zeros, exponents of both signs, up to 25 digits, exact halves of the last place.
std::string GeneratedNumber(std::mt19937_64 &random) {
  std::string s;
  switch (random() % 4) {
    case 0: s += '-'; break;
    case 1: s += '+'; break;
    default: break;
  }
  const int whole = static_cast<int>(random() % 12);
  const int fraction = static_cast<int>(random() % 14);
  const int zeros = random() % 5 == 0 ? static_cast<int>(random() % 4) : 0;
  s.append(static_cast<size_t>(zeros), '0');
  for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + random() % 10);
  if (fraction > 0 || random() % 3 == 0) {
    s += '.';
    for (int i = 0; i < fraction; ++i) s += static_cast<char>('0' + random() % 10);
  }
  if (whole + zeros == 0 && fraction == 0) s += '7';
  if (random() % 4 == 0) {
    s += random() % 2 ? 'e' : 'E';
    if (random() % 2) s += random() % 2 ? '-' : '+';
    s += std::to_string(random() % 40);
  }
  return s;
}

}  // namespace

TEST_F(PlainPointTest, NumbersAreStrtodsValues) {
  std::mt19937_64 random(61);
  for (int n = 0; n < 300000; ++n) {
    const std::string number = GeneratedNumber(random);
    TqSimplePoint xy{};
    const std::string text = "POINT (" + number + " 0)";
    ASSERT_EQ(TqShapeTextPlainPoint(text.c_str(), &xy), 1) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(xy.x), std::bit_cast<uint64_t>(Strtod(number))) << text;
  }
  // Doubles written with 17 significant digits, and the decimal halfway between neighbours.
  for (int n = 0; n < 100000; ++n) {
    const double v = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFULL) ;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    TqSimplePoint xy{};
    const std::string text = std::string("POINT (") + buffer + " 1)";
    if (TqShapeTextPlainPoint(text.c_str(), &xy) != 1) continue;  // "inf" and the like
    ASSERT_EQ(std::bit_cast<uint64_t>(xy.x), std::bit_cast<uint64_t>(Strtod(buffer))) << text;
  }
  for (const char *number : {"9007199254740993", "9007199254740992", "4503599627370496.5",
                             "0.1", "1e22", "1e23", "123456789012345678e-22", "1.7976931348623157e308",
                             "4.9e-324", "2.2250738585072011e-308", "0.000000000000000000000001",
                             "-0", "-0.0e5", "+.5", "5.", "00000000000000000000000000001.5",
                             "1.00000000000000000000000000000000001", "1e100001", "1e-100001"}) {
    TqSimplePoint xy{};
    const std::string text = std::string("POINT (") + number + " 1)";
    ASSERT_EQ(TqShapeTextPlainPoint(text.c_str(), &xy), 1) << text;
    EXPECT_EQ(std::bit_cast<uint64_t>(xy.x), std::bit_cast<uint64_t>(Strtod(number))) << text;
  }
}

TEST_F(PlainPointTest, TakesOnlyWhatTheFullReaderReadsAsThatPoint) {
  const std::vector<std::string> texts = {
      "POINT (1 2)", "point(1 2)", "  PoInT\t(  1.5\n-2e-3 )  ", "POINT (1 2) ", "POINT (1 2 3)",
      "POINT Z (1 2 3)", "POINT M (1 2 3)", "POINT (1 2, 3 4)", "POINT ((1 2))", "POINT (1 2",
      "POINT 1 2)", "POINT (1 2))", "POINT (1 2) x", "POINT (1-2 3)", "POINT (1e 2)",
      "POINT (nan 2)", "POINT (inf 2)", "POINT (1 e5)", "POINT (e 5)", "POINT (+-1 2)",
      "POINT (. 2)", "POINT (5x 2)", "POINTS (1 2)", "POIN (1 2)", "POINT1 (1 2)", "POINT EMPTY",
      "POINT", "POINT ()", "POINT (1)", "POINT (1,2)", "POINT (1 2,)", "POINT (1e999 2)",
      "POINT (1e-400 2)", "POINT (-0 -0.0)", "POINT (+.5 -.5)", "\x80POINT (1 2)\xff",
      "MULTIPOINT (1 2)", "LINESTRING (1 2, 3 4)", "POINT (1 2)\x01", "POINT (12345.678 -999.9994)",
      "POINT (1000 2)", "POINT (1 (2)", "POINT (1\t\t2)", "POINT(-1000 -1000)", "POINT (-1000.0005 2)"};
  int taken = 0;
  for (const std::string &text : texts) {
    SCOPED_TRACE(text);
    TqSimplePoint xy{};
    taken += TqShapeTextPlainPoint(text.c_str(), &xy);
    ExpectAgreement(text);
  }
  EXPECT_EQ(taken, 15);
  // Generated texts: a plain point, damaged by one inserted, removed or changed character.
  std::mt19937_64 random(7);
  const std::string alphabet = "POINTpoint ()0123456789.,+-eEZM\t\x80";
  for (int n = 0; n < 20000; ++n) {
    std::string text = "POINT (" + GeneratedNumber(random) + " " + GeneratedNumber(random) + ")";
    const size_t at = random() % (text.size() + 1);
    switch (random() % 4) {
      case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
      case 1: if (at < text.size()) text.erase(at, 1); break;
      case 2: if (at < text.size()) text[at] = alphabet[random() % alphabet.size()]; break;
      default: break;
    }
    ExpectAgreement(text);
  }
}

TEST_F(PlainPointTest, RefusesMissingArguments) {
  TqSimplePoint xy{};
  EXPECT_EQ(TqShapeTextPlainPoint(nullptr, &xy), 0);
  EXPECT_EQ(TqShapeTextPlainPoint("POINT (1 2)", nullptr), 0);
}

}  // namespace wkt_plain_point_test

// Tests of the engine's numbers: the 16-digit number text, reading with '.' whatever the locale,
// the tolerant comparisons, byte order, NaN and infinity, sort and search.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "coord/core/base/qo_number.h"

namespace number_test {

namespace {

// Runs the engine's number formatting, parsing, comparison, byte swapping and searching against
// exact expected results. This helper wraps the formatter so that tables of cases can compare
// whole strings. A fixture switches the process to a numeric locale with a decimal comma, to show
// that the plain functions keep using '.' while those ending in _ld follow the locale. That switch
// is global to the process, so the fixture puts the locale and its environment variable back after
// the test.
std::string dtoa(int precision, double x) {
  char buf[QO_DTOA_BUFSIZE];
  return qo_dtoa(buf, precision, x);
}

struct TextCase {
  double x;
  int precision;
  const char *text;
};

// The texts are compared exactly, because both the choice of fixed or exponent form and the added
// ".0" are part of the contract. At 16 digits 1e15 is still written in full while 1e16 takes an
// exponent; 6378137.0 needs one at 6 digits but not at 16.
TEST(NumberText, SixteenDigitFormKeepsPointZeroAndDropsNoise) {
  const TextCase cases[] = {
      {0.0, 16, "0.0"},
      {-0.0, 16, "-0.0"},
      {6378137.0, 16, "6378137.0"},
      {298.257223563, 16, "298.257223563"},
      {M_PI / 180.0, 16, "0.0174532925199433"},
      {1.0 / 3.0, 16, "0.3333333333333333"},
      {3e-5, 16, "0.00003"},
      {1.5e-9, 16, "0.0000000015"},
      {1e-10, 16, "1e-10"},
      {1e15, 16, "1000000000000000.0"},
      {1e16, 16, "1e+16"},
      {1e23, 16, "9.999999999999999e+22"},
      // Noise digits "00" or "99" in places 14 and 15 lower the precision by one.
      {0.1 + 0.2, 16, "0.3"},
      {0.1 + 0.7, 16, "0.8"},
      {1.0, 16, "1.0"},
      {-2.5, 16, "-2.5"},
      {-6378137.0, 16, "-6378137.0"},
      {123456789012.5, 16, "123456789012.5"},
      {0.0174532925199433 * 1e-7, 16, "1.74532925199433e-09"},
      {1.234567890123456e-7, 16, "0.0000001234567890123456"},
      {1.234567890123456e-8, 16, "1.234567890123456e-08"},
      {M_PI / 180.0, 17, "0.017453292519943295"},
      {1.0 / 3.0, 17, "0.33333333333333331"},
      {6378137.0, 17, "6378137.0"},
      {6378137.0, 6, "6.37814e+06"},
      {298.257223563, 6, "298.257"},
      // Precision is clamped to 1..17.
      {M_PI / 180.0, 40, "0.017453292519943295"},
      {7.0, 0, "7.0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " p=" << c.precision);
    EXPECT_EQ(dtoa(c.precision, c.x), c.text);
  }
}

TEST(NumberText, NanAndInfinities) {
  EXPECT_EQ(dtoa(16, qo_double_nan()), "NaN");
  EXPECT_EQ(dtoa(16, qo_double_infinity(1)), "Inf");
  // The sign of an infinity is not written, so reading the text back cannot recover it.
  EXPECT_EQ(dtoa(16, qo_double_infinity(-1)), "Inf");
  EXPECT_EQ(qo_dtoa(nullptr, 16, 1.0), nullptr);
}

TEST(NumberText, FitsTheBufferForExtremeValues) {
  const double values[] = {-1.7976931348623157e308, 4.9e-324, -2.2250738585072014e-308,
                           -123456789012345678.0, -0.000123456789012345};
  for (double x : values) {
    // Eight bytes beyond the promised size are filled with 'Z', so a write past QO_DTOA_BUFSIZE
    // changes the byte checked below.
    char buf[QO_DTOA_BUFSIZE + 8];
    std::memset(buf, 'Z', sizeof buf);
    qo_dtoa(buf, 17, x);
    EXPECT_LT(std::strlen(buf), static_cast<size_t>(QO_DTOA_BUFSIZE));
    EXPECT_EQ(buf[QO_DTOA_BUFSIZE], 'Z');
    // The allowance scales with the value. For 4.9e-324 it underflows to 0, so the smallest
    // denormal has to come back exactly.
    EXPECT_NEAR(qo_atod(buf), x, std::fabs(x) * 1e-15) << buf;
  }
}

TEST(NumberRead, WholeTextCheck) {
  // Starts at a value that is neither 0 nor 1, so the first check proves that the flag was
  // written.
  int ok = -1;
  EXPECT_EQ(qo_atod_chk("1.5", &ok), 1.5);
  EXPECT_EQ(ok, 1);
  // The value read so far is returned even when the flag is 0; a single trailing space is enough
  // to clear it.
  EXPECT_EQ(qo_atod_chk("1.5 ", &ok), 1.5);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(qo_atod_chk("", &ok), 0.0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(qo_atod_chk(nullptr, &ok), 0.0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(qo_atod_chk("1e3", &ok), 1000.0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(qo_atod_chk("-0.25x", &ok), -0.25);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(qo_atod("6378137.0"), 6378137.0);
}

TEST(NumberRead, EndPosition) {
  const char *text = "2.5,3";
  char *end = nullptr;
  EXPECT_EQ(qo_strtod(text, &end), 2.5);
  // The end points at the first character not read, here the comma at offset 3.
  EXPECT_EQ(end, text + 3);
  // A non-null starting value shows that the null below was really stored by the call.
  end = reinterpret_cast<char *>(1);
  EXPECT_EQ(qo_strtod("", &end), 0.0);
  EXPECT_EQ(end, nullptr);
}

TEST(NumberRead, IntegersAndLocaleReaders) {
  EXPECT_EQ(qo_atoi("4326"), 4326);
  EXPECT_EQ(qo_atoi("-17x"), -17);
  EXPECT_EQ(qo_atoi(nullptr), 0);
  EXPECT_EQ(qo_atoi(""), 0);
  EXPECT_EQ(qo_atod_ld("2.5"), 2.5);
  EXPECT_EQ(qo_atod_ld(nullptr), 0.0);
  char buf[16];
  EXPECT_STREQ(qo_itoa(-42, buf), "-42");
  EXPECT_EQ(qo_itoa(1, nullptr), nullptr);
  // A program starts in the "C" locale, whose decimal point is '.', and the comma fixture restores
  // the locale it found.
  EXPECT_EQ(qo_get_decimal_point_char(), '.');
}

// A locale whose decimal point is ','. One installed on the machine is used when there is one;
// otherwise a minimal one is built into a temporary directory with localedef. The test is skipped
// when neither works.
class NumberCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    // A null name only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the storage it points to.
    saved_ = std::setlocale(LC_NUMERIC, nullptr);
    const char *installed[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                               "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8",
                               "pt_BR.UTF-8", "de_DE",       "fr_FR"};
    for (const char *name : installed) {
      // The name alone is not enough: the decimal point is checked, since an installed locale
      // might not use a comma.
      if (std::setlocale(LC_NUMERIC, name) && comma()) return;
    }
    // The order matters: build_locale has to set LOCPATH before setlocale can find "qo_comma" by
    // name.
    if (build_locale() && std::setlocale(LC_NUMERIC, "qo_comma") && comma()) return;
    // TearDown runs after a skip as well, so restore is called twice here. The second call finds
    // dir_ empty and only sets the locale again.
    restore();
    GTEST_SKIP() << "no locale with a decimal comma is available";
  }
  void TearDown() override { restore(); }

 private:
  static bool comma() { return std::localeconv()->decimal_point[0] == ','; }

  bool build_locale() {
    char templ[] = "/tmp/qo_locale_XXXXXX";
    if (!mkdtemp(templ)) return false;
    // Recorded at once, so that restore removes the directory even if a later step fails.
    dir_ = templ;
    const std::string src = dir_ + "/comma.src";
    FILE *f = std::fopen(src.c_str(), "w");
    if (!f) return false;
    std::fputs(
        "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\n"
        "END LC_NUMERIC\n",
        f);
    std::fclose(f);
    // The source defines LC_NUMERIC only, which makes localedef warn about the other categories;
    // -c makes it write its output despite warnings.
    const std::string cmd =
        "localedef -c -i " + src + " -f ANSI_X3.4-1968 " + dir_ + "/qo_comma >/dev/null 2>&1";
    // Only a failure to start the command is caught here. Whether the locale was built shows when
    // SetUp tries to select it.
    if (std::system(cmd.c_str()) == -1) return false;
    const char *old = std::getenv("LOCPATH");
    // Tells an unset variable from an empty one, so that restore knows whether to set it or remove
    // it.
    had_locpath_ = old != nullptr;
    if (old) old_locpath_ = old;
    setenv("LOCPATH", dir_.c_str(), 1);
    return true;
  }

  void restore() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    if (!dir_.empty()) {
      if (had_locpath_) {
        setenv("LOCPATH", old_locpath_.c_str(), 1);
      } else {
        unsetenv("LOCPATH");
      }
      std::system(("rm -rf '" + dir_ + "'").c_str());
      // Marks the directory as gone, so a second restore leaves the environment and the file
      // system alone.
      dir_.clear();
    }
  }

  std::string saved_;
  std::string dir_;
  std::string old_locpath_;
  bool had_locpath_ = false;
};

TEST_F(NumberCommaLocale, ReadsAndWritesWithDot) {
  EXPECT_EQ(qo_get_decimal_point_char(), ',');
  const char *text = "2.5 rest";
  char *end = nullptr;
  EXPECT_EQ(qo_strtod(text, &end), 2.5);
  EXPECT_EQ(end, text + 3);
  // A text written with the locale's own decimal point is refused.
  end = reinterpret_cast<char *>(1);
  // Stopping at the comma and returning 2.0 would silently lose the fraction; the text is refused
  // with 0.0 and a null end instead.
  EXPECT_EQ(qo_strtod("2,5", &end), 0.0);
  EXPECT_EQ(end, nullptr);
  int ok = 0;
  EXPECT_EQ(qo_atod_chk("-1.25e2", &ok), -125.0);
  EXPECT_EQ(ok, 1);

  EXPECT_EQ(dtoa(16, 2.5), "2.5");
  EXPECT_EQ(dtoa(16, 6378137.0), "6378137.0");
  EXPECT_EQ(dtoa(16, M_PI / 180.0), "0.0174532925199433");
  char buf[QO_DTOA_BUFSIZE];
  EXPECT_STREQ(qo_dtoa_ld(buf, 16, 2.5), "2,5");
  EXPECT_STREQ(qo_dtoa_ld(buf, 16, 1.0), "1,0");

  char dotted[] = "1,5 2,75";
  // Edits the text in place, which is why dotted is a writable array and not a literal. Both
  // commas are replaced.
  EXPECT_STREQ(qo_enforce_dot_decimal(dotted), "1.5 2.75");
  EXPECT_EQ(qo_atod_ld("2,5"), 2.5);
}

TEST(NumberCompare, ToleranceIsTwoToTheMinus48) {
  EXPECT_EQ(QO_EPS, std::ldexp(1.0, -48));
  EXPECT_EQ(QO_EPS_52, std::ldexp(1.0, -52));
  EXPECT_EQ(QO_EPS_53, std::ldexp(1.0, -53));
  // 2^-50 is a quarter of the tolerance.
  EXPECT_EQ(qo_eq(1.0, 1.0 + std::ldexp(1.0, -50)), 1);
  // Near zero the tolerance acts as an absolute one of about 3.55e-15, which lies between 1e-15
  // and 1e-14.
  EXPECT_EQ(qo_eq(0.0, 1e-15), 1);
  EXPECT_EQ(qo_eq(0.0, 1e-14), 0);
  // Relative for large values: (6378137 + 1) x 2^-48, about 2.27e-8, around the earth's radius.
  EXPECT_EQ(qo_eq(6378137.0, 6378137.0 + 2.2e-8), 1);
  EXPECT_EQ(qo_eq(6378137.0, 6378137.0 + 2.4e-8), 0);
  EXPECT_EQ(qo_ne(1.0, 1.0001), 1);
  EXPECT_EQ(qo_eq_eps(1.0, 1.1, 0.1), 1);
  // The allowance grows with the values here too: the gap of 0.3 exceeds roughly (1 + 1) x 0.1 =
  // 0.2, while the 0.1 above stays below it.
  EXPECT_EQ(qo_eq_eps(1.0, 1.3, 0.1), 0);
  // Infinity minus infinity is NaN, so a test on the difference alone would not find these equal.
  EXPECT_EQ(qo_eq(qo_double_infinity(1), qo_double_infinity(1)), 1);
}

TEST(NumberCompare, OrderingAndNan) {
  const double nan = qo_double_nan();
  EXPECT_EQ(qo_eq(nan, nan), 0);
  EXPECT_EQ(qo_le(nan, 1.0), 0);
  EXPECT_EQ(qo_lt(nan, 1.0), 1);
  // With NaN, qo_gt is true exactly where qo_le is false. Callers cannot rely on these functions
  // to reject NaN.
  EXPECT_EQ(qo_gt(nan, 1.0), 1);
  EXPECT_EQ(qo_le(1.0, 2.0), 1);
  // The next double after 2.0 is 2^-51 away, well within tolerance. The pair therefore counts as
  // equal: le and ge hold, lt and gt do not.
  const double above = std::nextafter(2.0, 3.0);
  EXPECT_EQ(qo_le(above, 2.0), 1);
  EXPECT_EQ(qo_lt(2.0, above), 0);
  EXPECT_EQ(qo_ge(2.0, above), 1);
  EXPECT_EQ(qo_gt(above, 2.0), 0);
  EXPECT_EQ(qo_gt(3.0, 2.0), 1);
  EXPECT_EQ(qo_gt(2.0, 2.0), 0);
  EXPECT_EQ(qo_lt_eps(1.0, 1.05, 0.1), 0);
  EXPECT_EQ(qo_gt_eps(1.3, 1.0, 0.1), 1);
  EXPECT_EQ(qo_gt_eps(1.2, 1.0, 0.1), 0);
}

TEST(NumberCompare, ZeroSphereAndMacros) {
  // 3e-15 lies below 2^-48, about 3.55e-15, and the 4e-15 of the next line above it.
  EXPECT_EQ(qo_zero(-3e-15), 1);
  EXPECT_EQ(qo_zero(4e-15), 0);
  EXPECT_EQ(qo_zero(0.0), 1);
  EXPECT_EQ(qo_zero_eps(0.05, 0.1), 1);
  EXPECT_EQ(qo_sphere(0.0), 1);
  EXPECT_EQ(qo_sphere(0.00669438), 0);
  // Minutes keep their own sign and are simply added: -10 + 30/60 = -9.5. A negative angle needs
  // negative minutes and seconds as well.
  EXPECT_EQ(qo_dd(-10, 30, 0), -9.5);
  EXPECT_DOUBLE_EQ(qo_dd(10, 30, 36), 10.51);
  EXPECT_EQ(qo_sgn(3.0, -1.0), -3.0);
  // The size comes from the first argument and the sign from the second, where zero counts as
  // positive and, as the next line shows, NaN as negative.
  EXPECT_EQ(qo_sgn(-3.0, 0.0), 3.0);
  EXPECT_EQ(qo_sgn(3.0, qo_double_nan()), -3.0);
  EXPECT_EQ(qo_max(1.0, 2.0), 2.0);
  EXPECT_EQ(qo_min(1.0, 2.0), 1.0);
  EXPECT_EQ(qo_abs(-0.5), 0.5);
  EXPECT_DOUBLE_EQ(qo_deg_to_rad(180.0), M_PI);
  EXPECT_DOUBLE_EQ(qo_rad_to_deg(M_PI), 180.0);
  EXPECT_DOUBLE_EQ(qo_murad_to_sec(4.84813681109536), 1.0);
  // A hundred centesimal seconds are 0.01 gon, or 0.009 degrees, and 0.009 x 3600 = 32.4.
  EXPECT_DOUBLE_EQ(qo_centsec_to_sec(100.0), 32.4);
}

TEST(NumberBytes, SwapsAndOrder) {
  // The expected bytes below assume a little-endian host: swapping 1.0 there leaves its most
  // significant byte, 0x3F, first in memory.
  EXPECT_EQ(qo_is_little_endian(), 1);
  EXPECT_EQ(qo_is_big_endian(), 0);
  double d = 1.0;
  qo_swap8_dbl(&d, 1);
  const unsigned char want8[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&d, want8, 8), 0);
  int32_t ints[2] = {0x01020304, -2};
  qo_swap4_int(ints, 2);
  EXPECT_EQ(ints[0], 0x04030201);
  // -2 is 0xFFFFFFFE, and reversing its bytes gives 0xFEFFFFFF. Comparing as unsigned avoids a
  // negative constant.
  EXPECT_EQ(static_cast<uint32_t>(ints[1]), 0xFEFFFFFFu);
  float f = 1.0f;
  qo_swap4_flt(&f, 1);
  const unsigned char want4[4] = {0x3F, 0x80, 0, 0};
  EXPECT_EQ(std::memcmp(&f, want4, 4), 0);
}

TEST(NumberBytes, NanAndInfinityBits) {
  const double nan = qo_double_nan();
  uint64_t bits;
  // Copying the bytes exposes the exact bit pattern, which a comparison of doubles cannot do for
  // NaN.
  std::memcpy(&bits, &nan, 8);
  EXPECT_EQ(bits, 0x7FF8000000000000ULL);
  EXPECT_EQ(qo_double_is_nan(nan), 1);
  // Negation may set the sign bit, so the test for NaN must not depend on it.
  EXPECT_EQ(qo_double_is_nan(-nan), 1);
  EXPECT_EQ(qo_double_is_nan(qo_double_infinity(1)), 0);
  EXPECT_EQ(qo_double_is_nan(1.0), 0);
  EXPECT_EQ(qo_double_infinity(-5), -HUGE_VAL);
  // Only a negative argument selects negative infinity; 0 gives the positive one.
  EXPECT_EQ(qo_double_infinity(0), HUGE_VAL);
  EXPECT_EQ(qo_double_is_infinity(-HUGE_VAL), 1);
  EXPECT_EQ(qo_double_is_pos_infinity(-HUGE_VAL), 0);
  EXPECT_EQ(qo_double_is_neg_infinity(-HUGE_VAL), 1);
  EXPECT_EQ(qo_double_is_pos_infinity(HUGE_VAL), 1);
  EXPECT_EQ(qo_double_is_infinity(1e308), 0);
}

// qo_search passes the key first and an item second, while qo_qsort passes two items. Both are
// read as int, so one function serves both.
int compare_int(const void *key, const void *item) {
  const int a = *static_cast<const int *>(key), b = *static_cast<const int *>(item);
  return (a > b) - (a < b);
}

TEST(NumberSearch, SortedAndLinear) {
  int items[] = {5, 3, 9, 1, 3};
  const int key = 3;
  // The value 3 stands at places 1 and 4, and the linear search returns the first.
  EXPECT_EQ(qo_search(&key, items, 5, sizeof(int), 0, compare_int), &items[1]);
  EXPECT_EQ(qo_search(&key, items, 0, sizeof(int), 0, compare_int), nullptr);
  qo_qsort(items, 5, sizeof(int), compare_int);
  const int sorted[] = {1, 3, 3, 5, 9};
  EXPECT_EQ(std::memcmp(items, sorted, sizeof sorted), 0);
  const int nine = 9, four = 4;
  // Sorted search is valid only after the sort above. The value 9 occurs once, so its place is
  // certain, which would not hold for the repeated 3.
  EXPECT_EQ(qo_search(&nine, items, 5, sizeof(int), 1, compare_int), &items[4]);
  EXPECT_EQ(qo_search(&four, items, 5, sizeof(int), 1, compare_int), nullptr);
}

}  // namespace

}  // namespace number_test

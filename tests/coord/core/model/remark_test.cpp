// Remark and epoch objects: limits of the remark text, the epoch year's range with its exact
// messages, equality, copies and the neutral identity members.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "coord/core/model/qo_remark.h"

namespace remark_test {

namespace {

TEST(RemarkNew, LongTextsAreCutUntilTheyAreRefused) {
  // Two limits apply: up to 767 characters are accepted, but only the first 255 are kept, and that
  // cut raises no warning.
  const std::string at_limit(767, 'r');
  qo_errext err;
  qo_struct_t *r = qo_remark_new_errext(at_limit.c_str(), &err);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(err.code, 0);
  char buf[QO_REMARK_UTF8_SIZE];
  EXPECT_EQ(std::string(qo_remark_text(r, buf)), at_limit.substr(0, 255));
  qo_remark_del(r);

  const std::string over(768, 'r');
  // One character more and the remark is refused outright instead of cut. The same err is used
  // again, so this call has to overwrite the clean report of the first.
  EXPECT_EQ(qo_remark_new_errext(over.c_str(), &err), nullptr);
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 357);
  EXPECT_STREQ(err.routine, "qo_remark_new_errext");
  EXPECT_STREQ(err.text, "Invalid remark");
}

TEST(RemarkNew, CharactersNotBytesCountAgainstTheLimit) {
  // 700 two-byte characters: 1400 bytes but only 700 characters.
  std::string text;
  // Each round adds one é, two bytes in UTF-8. Counting bytes would give 1400 and refuse the text,
  // while 700 characters pass the limit of 767.
  for (int i = 0; i < 700; ++i) text += "\xC3\xA9";
  qo_struct_t *r = qo_remark_new(text.c_str());
  ASSERT_NE(r, nullptr);
  char buf[QO_REMARK_UTF8_SIZE];
  std::string expected;
  // The kept part is 255 whole characters, or 510 bytes, so the cut must not fall inside a
  // two-byte sequence.
  for (int i = 0; i < 255; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(std::string(qo_remark_text(r, buf)), expected);
  qo_remark_del(r);
}

TEST(RemarkNew, NullTextAndUnicodeRoundTrip) {
  qo_struct_t *empty = qo_remark_new(nullptr);
  ASSERT_NE(empty, nullptr);
  // The buffer starts with other text so that an empty result proves it was written to.
  char buf[QO_REMARK_UTF8_SIZE] = "stale";
  EXPECT_STREQ(qo_remark_text(empty, buf), "");

  // The literal is split after \xB1 because a hex escape takes in every hex digit that follows,
  // and the 1 of "1 m" would become part of it.
  qo_struct_t *r = qo_remark_new(
      "Genauigkeit \xC2\xB1"
      "1 m \xE2\x80\x93 Stand 2021");
  EXPECT_STREQ(qo_remark_text(r, buf),
               "Genauigkeit \xC2\xB1"
               "1 m \xE2\x80\x93 Stand 2021");
  EXPECT_EQ(qo_remark_text(r, nullptr), nullptr);
  qo_struct_t *e = qo_epoch_new(2000.0);
  // An epoch is not a remark, so it reads as empty text and the previous content of the buffer is
  // replaced.
  EXPECT_STREQ(qo_remark_text(e, buf), "");
  for (qo_struct_t *o : {empty, r, e}) qo_object_del(o);
}

TEST(RemarkMembers, EqualityIgnoresCaseAndSeparatorsCloneIsDeep) {
  qo_struct_t *a = qo_remark_new("Derived from NAD 83");
  // Without case, blanks, underscores and hyphens, both texts come down to derivedfromnad83.
  qo_struct_t *b = qo_remark_new("derived_from-nad83");
  qo_struct_t *c = qo_remark_new("Derived from NAD 27");
  EXPECT_EQ(qo_remark_eq(a, b), 1);
  EXPECT_EQ(qo_remark_eq(a, c), 0);
  qo_struct_t *copy = qo_remark_clone(a);
  // The original goes before the copy is read, so a copy that shared its text would be caught.
  // That is also why a is missing from the clean-up loop.
  qo_remark_del(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_remark_eq(copy, b), 1);
  EXPECT_EQ(qo_remark_p(copy), 1);
  EXPECT_EQ(qo_remark_code(copy), 0);
  EXPECT_EQ(qo_remark_status(copy), 0);
  EXPECT_EQ(qo_remark_type(copy), QO_TYPE_REMARK);
  EXPECT_EQ(qo_remark_clone(nullptr), nullptr);
  for (qo_struct_t *o : {b, c, copy}) qo_remark_del(o);
}

TEST(EpochNew, YearRangeAndMessages) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double year;
    int32_t code;
    const char *text;
  };
  // Negative infinity counts as a year below 1900 and gets 355 with its value, while NaN and
  // positive infinity get 358 without one.
  const Case refused[] = {
      {1899.999, 355, "Invalid epoch year: 1899.999000"},
      {-inf, 355, "Invalid epoch year: -inf"},
      {0.0, 355, "Invalid epoch year: 0.000000"},
      {std::nan(""), 358, "NaN or Infinity encountered"},
      {inf, 358, "NaN or Infinity encountered"},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(qo_epoch_new_errext(c.year, &err), nullptr);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 8);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.routine, "qo_epoch_new_errext");
    EXPECT_STREQ(err.text, c.text);
  }
  qo_errext err;
  // 1900 itself is the lowest accepted year, so the limit is inclusive.
  qo_struct_t *e = qo_epoch_new_errext(1900.0, &err);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(qo_epoch_decimal_year(e), 1900.0);
  qo_epoch_del(e);
}

TEST(EpochMembers, EqualityWithinTheEngineTolerance) {
  qo_struct_t *a = qo_epoch_new(2010.0);
  // Doubles near 2010 are about 2.3e-13 apart, so this sum is a different number from a, and
  // equality really depends on the tolerance.
  qo_struct_t *b = qo_epoch_new(2010.0 + 1e-12);
  qo_struct_t *c = qo_epoch_new(2010.001);
  EXPECT_EQ(qo_epoch_eq(a, b), 1);
  EXPECT_EQ(qo_epoch_eq(a, c), 0);
  qo_struct_t *copy = qo_epoch_clone(c);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qo_epoch_decimal_year(copy), 2010.001);
  qo_struct_t *r = qo_remark_new("x");
  // A wrong type yields 0.0, which cannot be mistaken for a real epoch because that year is
  // refused on construction.
  EXPECT_EQ(qo_epoch_decimal_year(r), 0.0);
  EXPECT_EQ(qo_epoch_eq(a, r), 0);
  EXPECT_EQ(qo_epoch_clone(r), nullptr);
  EXPECT_EQ(qo_epoch_authority(a), nullptr);
  EXPECT_EQ(qo_epoch_dbid(a), 0);
  for (qo_struct_t *o : {a, b, c, copy, r}) qo_object_del(o);
}

}  // namespace

}  // namespace remark_test

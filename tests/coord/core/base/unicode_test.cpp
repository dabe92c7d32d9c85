// Tests of the engine's Unicode text: UTF-8 decoding with bad, overlong and four-byte forms made
// '?', encoding within the limit, folding to bytes, escapes and the composition of display names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coord/core/base/qo_string.h"

namespace unicode_test {

namespace {

// Decodes into a 64-unit buffer, so count must not exceed 64. The returned count has to match the
// terminated length: it excludes the terminator and no zero unit may be written before it.
std::u16string decode(const char *utf8, int count = 64) {
  qo_uchar buf[64];
  const int n = qo_str_utf8_to_uni(buf, utf8, count);
  EXPECT_EQ(n, qo_strlen_u(buf));
  return std::u16string(buf, static_cast<size_t>(n));
}

TEST(UnicodeDecode, ValidAndInvalidSequences) {
  // Where the letter A follows a byte escape it is spelled \x41, because A is a hex digit and C++
  // would otherwise read it as part of the preceding escape.
  const struct {
    const char *bytes;
    std::u16string units;
  } cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00e9"},
      {"\xE2\x82\xAC", u"\u20ac"},
      {"\xEF\xBF\xBF", u"\uffff"},
      {"\xC3\x41", u"?"},          // a plain byte inside a sequence: '?', the byte dropped
      {"\xE2\x82\xC3\xA9", u"?"},  // a lead byte inside a sequence is dropped too
      {"\x80\x41", u"A"},          // a stray continuation byte is ignored
      {"A\xF8Z", u"A?Z"},          // bytes 0xF8 to 0xFF are never valid
      {"A\xFF", u"A?"},
      {"ab\xC3", u"ab"},  // an unfinished sequence at the end writes nothing
      // Overlong forms and four-byte characters become '?' rather than another character.
      {"\xC0\xAF", u"?"},
      {"\xC1\xBF", u"?"},
      {"\xE0\x80\xAF", u"?"},
      {"\xE0\x9F\xBF", u"?"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xF0\x9F\x98\x80", u"?"},
      {"\xF0\x80\x80\xAF", u"?"},
      {"x\xF0\x9F\x98\x80y", u"x?y"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode(c.bytes), c.units);
    // The length function takes no limit and leaves out the terminator, so it must treat each
    // malformed sequence exactly as the decoder does.
    EXPECT_EQ(qo_str_utf8_to_uni_len(c.bytes), static_cast<int>(c.units.size()));
  }
}

TEST(UnicodeDecode, LimitAndNulls) {
  // The limit counts the terminator, so 4 leaves room for three units.
  EXPECT_EQ(decode("abcdef", 4), u"abc");
  // The limit is in units written, not bytes read: four bytes are consumed here for two units, and
  // the third unit is the terminator.
  EXPECT_EQ(decode("\xC3\xA9\xC3\xA9\xC3\xA9", 3), u"\u00e9\u00e9");
  EXPECT_EQ(decode("abc", 1), u"");
  // The filler shows that a null source still gets a terminator written, rather than leaving the
  // buffer as it was.
  qo_uchar buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(qo_str_utf8_to_uni(buf, nullptr, 4), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(qo_str_utf8_to_uni(nullptr, "abc", 4), 0);
  EXPECT_EQ(qo_str_utf8_to_uni_len(nullptr), 0);
  EXPECT_EQ(qo_str_utf8_to_uni_len(""), 0);
}

TEST(UnicodeEncode, WholeCharactersWithinTheLimit) {
  char buf[8];
  std::memset(buf, 'Z', sizeof buf);
  // The euro sign takes three bytes plus the terminator, so a limit of 3 yields an empty string
  // and 4 is the smallest that fits.
  EXPECT_EQ(qo_str_uni_to_utf8(buf, u"\u20ac", 3), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_str_uni_to_utf8(buf, u"\u20ac", 4), 3);
  EXPECT_STREQ(buf, "\xE2\x82\xAC");
  EXPECT_EQ(qo_str_uni_to_utf8(buf, u"a\u00e9\u20ac", 8), 6);
  EXPECT_STREQ(buf, "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(qo_str_uni_to_utf8(buf, u"a\u00e9\u20ac", 5), 3);
  EXPECT_STREQ(buf, "a\xC3\xA9");
  EXPECT_EQ(qo_str_uni_to_utf8_len(u"a\u00e9\u20ac"), 6);
  // These units sit on the edges between the one-, two- and three-byte forms.
  EXPECT_EQ(qo_str_uni_to_utf8_len(u"\u007f\u0080\u07ff\u0800"), 1 + 2 + 2 + 3);
  EXPECT_EQ(qo_str_uni_to_utf8_len(nullptr), 0);

  // Encoding and decoding are inverse over the 16-bit range (below the surrogates).
  std::u16string all;
  // Starts at 1 because a zero unit would end the text early.
  for (char16_t u = 1; u < 0xD800; u += 7) all.push_back(u);
  std::string bytes(static_cast<size_t>(qo_str_uni_to_utf8_len(all.c_str())) + 1, '\0');
  ASSERT_EQ(qo_str_uni_to_utf8(bytes.data(), all.c_str(), static_cast<int>(bytes.size())),
            static_cast<int>(bytes.size() - 1));
  // The extra unit receives the terminator and is popped before the comparison, since
  // std::u16string would count it as content.
  std::u16string back(all.size() + 1, u'\0');
  ASSERT_EQ(qo_str_utf8_to_uni(back.data(), bytes.c_str(), static_cast<int>(back.size())),
            static_cast<int>(all.size()));
  back.pop_back();
  EXPECT_EQ(back, all);
}

TEST(UnicodeAscii, WidenFoldAndTest) {
  char out[8];
  // The curly quotes fold to plain ones and the last unit, which has no byte form, is dropped:
  // four units give three bytes.
  EXPECT_EQ(qo_str_uni_to_asc(out, u"\u201cA\u201d\u4e2d", 8), 3);
  EXPECT_STREQ(out, "\"A\"");
  EXPECT_EQ(qo_str_uni_to_asc(out, u"\u2018\u2212\u2013\u02da\u00e9", 8), 5);
  EXPECT_STREQ(out, "'-_^\xE9");
  // Dropped units still count against the limit.
  EXPECT_EQ(qo_str_uni_to_asc(out, u"\u4e2d\u4e2dab", 4), 1);
  // Two dropped units and the a use up three of the four places, and the terminator takes the
  // last, so b is not reached.
  EXPECT_STREQ(out, "a");

  qo_uchar wide[8];
  // Each byte widens to the unit of the same value; 0xE9 is not read as UTF-8 here.
  EXPECT_EQ(qo_str_asc_to_uni(wide, "a\xE9z", 8), 3);
  EXPECT_EQ(std::u16string(wide), u"a\u00e9z");
  EXPECT_EQ(qo_str_asc_to_uni(wide, "abcdef", 3), 2);
  EXPECT_EQ(std::u16string(wide), u"ab");

  EXPECT_EQ(qo_str_uni_is_ascii("abc"), 1);
  EXPECT_EQ(qo_str_uni_is_ascii("ab\xC3\xA9"), 0);
  EXPECT_EQ(qo_str_uni_is_ascii(nullptr), 1);
  EXPECT_EQ(qo_str_uni_is_ascii_u(u"abc\u007f"), 1);
  EXPECT_EQ(qo_str_uni_is_ascii_u(u"\u0080"), 0);
  EXPECT_EQ(qo_str_uni_is_ascii_u(nullptr), 1);
}

TEST(UnicodeEscape, LengthsAndCopies) {
  // Each byte above 0x7F is escaped on its own, not each character: 3 + 2 * 6 = 15 here, and 3 + 2
  // * 4 = 11 for octal.
  EXPECT_EQ(qo_str_chr_to_esc_len("abc\xC3\xA9", QO_ESC_UNICODE), 15);
  EXPECT_EQ(qo_str_chr_to_esc_len("abc\xC3\xA9", QO_ESC_OCTAL), 11);
  EXPECT_EQ(qo_str_chr_to_esc_len("abc\xC3\xA9", 0), 5);
  EXPECT_EQ(qo_str_esc_to_chr_len("\\u00e9x"), 2);
  EXPECT_EQ(qo_str_esc_to_chr_len("\\x41\\101\\n\\"), 4);
  EXPECT_EQ(qo_str_esc_to_chr_len("\\xg"), 2);

  char buf[32];
  // The backslash itself is escaped, so that the text can be read back unambiguously: 1 + 6 + 1 =
  // 8.
  EXPECT_EQ(qo_str_chr_to_esc(buf, "a\\b", sizeof buf, QO_ESC_UNICODE), 8);
  EXPECT_STREQ(buf, "a\\u005cb");
  EXPECT_EQ(qo_str_chr_to_esc(buf, "a\\b", sizeof buf, QO_ESC_OCTAL), 6);
  EXPECT_STREQ(buf, "a\\134b");
  EXPECT_EQ(qo_str_chr_to_esc(buf, "a\\b", sizeof buf, QO_ESC_HEX), 6);
  EXPECT_STREQ(buf, "a\\x5cb");
  EXPECT_EQ(qo_str_chr_to_esc(buf, "a\\b", sizeof buf, 0), 3);
  EXPECT_STREQ(buf, "a\\b");
  // An escape that would not fit is not begun.
  EXPECT_EQ(qo_str_chr_to_esc(buf, "a\\b", 5, QO_ESC_UNICODE), 1);
  // Copying ends at the escape that does not fit; the b after it is not written, though there
  // would be room.
  EXPECT_STREQ(buf, "a");

  // Five single-byte characters, then two and three UTF-8 bytes for the last two escapes, make 10.
  EXPECT_EQ(qo_str_esc_to_chr(buf, "a\\u005cb\\x41\\101\\u00e9\\u20ac", sizeof buf), 10);
  EXPECT_STREQ(buf, "a\\bAA\xC3\xA9\xE2\x82\xAC");
  // An escaped zero is skipped, as writing it would cut the string short before b.
  EXPECT_EQ(qo_str_esc_to_chr(buf, "a\\u0000b", sizeof buf), 2);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(qo_str_esc_to_chr(buf, "abcdef", 4), 3);
  EXPECT_STREQ(buf, "abc");
}

TEST(UnicodeNames, ComposeNameAndDisplayName) {
  qo_uchar buf[QO_NAMES_BUF_SIZE_COMBINED];
  // Modes 0 and 1 pick one text, 2 and 3 put the other in parentheses, and 4 gives an empty
  // result. When one text is null or empty the other stands alone, whatever the mode prefers.
  const struct {
    const char *name;
    const char16_t *display;
    int mode;
    std::u16string text;
  } cases[] = {
      {"GCS_WGS_1984", u"WGS 84", 0, u"WGS 84"},
      {"GCS_WGS_1984", u"WGS 84", 1, u"GCS_WGS_1984"},
      {"GCS_WGS_1984", u"WGS 84", 2, u"WGS 84 (GCS_WGS_1984)"},
      {"GCS_WGS_1984", u"WGS 84", 3, u"GCS_WGS_1984 (WGS 84)"},
      {"GCS_WGS_1984", u"WGS 84", 4, u""},
      {"GCS_WGS_1984", nullptr, 2, u"GCS_WGS_1984"},
      {"GCS_WGS_1984", u"", 0, u"GCS_WGS_1984"},
      {"", u"WGS 84", 1, u"WGS 84"},
      {nullptr, nullptr, 0, u""},
      {"Caf\xC3\xA9", u"x", 1, u"Caf\u00e9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(qo_str_names_to_buf(buf, c.name, c.display, c.mode), buf);
    EXPECT_EQ(std::u16string(buf), c.text);
  }
  EXPECT_EQ(qo_str_names_to_buf(nullptr, "a", u"b", 0), nullptr);
}

TEST(UnicodeNames, EachPartIsCutTo79Units) {
  const std::string name(100, 'n');
  const std::u16string display(100, u'd');
  qo_uchar small[QO_NAMES_BUF_SIZE + 1];
  // A sentinel just past the documented size reveals a write beyond the buffer.
  small[QO_NAMES_BUF_SIZE] = u'Z';
  qo_str_names_to_buf(small, name.c_str(), display.c_str(), 0);
  EXPECT_EQ(std::u16string(small), std::u16string(79, u'd'));
  EXPECT_EQ(small[QO_NAMES_BUF_SIZE], u'Z');
  // With no display name, mode 3 gives the name alone, so the smaller buffer is enough.
  qo_str_names_to_buf(small, name.c_str(), nullptr, 3);
  EXPECT_EQ(std::u16string(small), std::u16string(79, u'n'));

  qo_uchar combined[QO_NAMES_BUF_SIZE_COMBINED + 1];
  combined[QO_NAMES_BUF_SIZE_COMBINED] = u'Z';
  qo_str_names_to_buf(combined, name.c_str(), display.c_str(), 2);
  EXPECT_EQ(std::u16string(combined),
            std::u16string(79, u'd') + u" (" + std::u16string(79, u'n') + u")");
  // The longest result is 79 + 2 + 79 + 1 = 161 units, which with the terminator fills the
  // combined buffer exactly.
  EXPECT_EQ(qo_strlen_u(combined), QO_NAMES_BUF_SIZE_COMBINED - 1);
  EXPECT_EQ(combined[QO_NAMES_BUF_SIZE_COMBINED], u'Z');
}

}  // namespace

}  // namespace unicode_test

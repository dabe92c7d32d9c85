// Tests of the engine's strings: bounded copies, both strengths of name comparison with their
// exact results, glob matching, trimming and logical lines, the tokenizer, the name hash, the kind
// of a definition text and the WKT layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "coord/core/base/qo_string.h"

namespace string_test {

namespace {

// Checks the engine's text functions on 8-bit strings and, for many of them, on 16-bit ones, with
// exact return values instead of just signs or truth values. Tests that concern bounds fill memory
// with 'Z' beforehand and look at the first byte or unit behind the permitted space. The functions
// that trim or lay out text in place get writable arrays, and the line reader works on a temporary
// file owned by a fixture.
TEST(StringCopy, BoundedCopies) {
  char buf[8];
  std::memset(buf, 'Z', sizeof buf);
  // The size of 5 includes the terminator, so four characters are copied and byte 5 keeps its 'Z'.
  EXPECT_EQ(qo_strncpy(buf, "GCS_WGS_1984", 5), 4);
  EXPECT_STREQ(buf, "GCS_");
  EXPECT_EQ(buf[5], 'Z');
  EXPECT_EQ(qo_strncpy(buf, nullptr, 8), 0);
  EXPECT_STREQ(buf, "");
  // A size of 1 leaves room for the terminator only.
  EXPECT_EQ(qo_strncpy(buf, "abc", 1), 0);
  EXPECT_STREQ(buf, "");

  qo_uchar u[4];
  // The size counts 16-bit units, not bytes: three units and the terminator.
  EXPECT_EQ(qo_strncpy_u(u, u"abcdef", 4), 3);
  EXPECT_EQ(qo_strlen_u(u), 3);
  EXPECT_EQ(qo_strlen_u(nullptr), 0);
  EXPECT_EQ(qo_strcmp_ci_u(u, u"ABC"), 0);
}

// A record with a fixed-size name field, as the object model keeps them.
struct Named {
  char name[8];
  // Each guard lies directly behind the field it watches, so a copy that overruns the field
  // changes the guard's first element.
  char guard[8];
  qo_uchar uname[4];
  qo_uchar uguard[4];
};

TEST(StringCopy, CopiesIntoFieldsAreBoundedByTheField) {
  Named r;
  std::memset(&r, 'Z', sizeof r);
  // No size is passed: it comes from the array type, 8 bytes here, which leaves room for 7
  // characters.
  EXPECT_EQ(qo_strcpy(r.name, "a name much longer than the field"), 7);
  EXPECT_STREQ(r.name, "a name ");
  EXPECT_EQ(r.guard[0], 'Z');
  EXPECT_EQ(qo_strupper(r.name, "abcdefghijk"), 7);
  EXPECT_STREQ(r.name, "ABCDEFG");
  EXPECT_EQ(qo_strlower(r.name, "XYZ"), 3);
  EXPECT_STREQ(r.name, "xyz");
  EXPECT_EQ(r.guard[0], 'Z');
  EXPECT_EQ(qo_strcpy_u(r.uname, u"abcdef"), 3);
  EXPECT_EQ(qo_strlen_u(r.uname), 3);
  // Filling bytes with 'Z' puts that character in both halves of each 16-bit unit.
  EXPECT_EQ(r.uguard[0], static_cast<qo_uchar>(('Z' << 8) | 'Z'));

  // Through a pointer the caller's buffer must hold the text.
  char big[64];
  // Going through a pointer matters: big itself is an array and would select the form bounded by
  // its size.
  char *p = big;
  EXPECT_EQ(qo_strcpy(p, "a name much longer than the field"), 33);
  EXPECT_STREQ(big, "a name much longer than the field");
  EXPECT_EQ(qo_strcpy(p, nullptr), 0);
  EXPECT_STREQ(big, "");
  EXPECT_EQ(qo_strupper(nullptr, "abc"), 0);
  EXPECT_EQ(qo_strupper(p, nullptr), 0);
  EXPECT_EQ(qo_strlower(p, "MiXeD"), 5);
  EXPECT_STREQ(big, "mixed");
}

// The result is the exact return value, so a change in how characters are folded fails even where
// the sign stays the same.
struct CompareCase {
  const char *a;
  const char *b;
  int result;
};

// Strength "i": case ignored, '-' counts as '_'; the result is the difference of the folded
// characters where the texts first differ.
TEST(StringCompare, CaseAndDashOnly) {
  // A text that ends early compares as if followed by 0: "abc" against "ab" gives 'c', and the
  // reverse gives -'c'. Null counts as an empty text. A space is not folded, so it differs from
  // '_'.
  const CompareCase whole[] = {
      {"GCS-WGS", "gcs_wgs", 0}, {"GCS WGS", "GCS_WGS", ' ' - '_'},
      {"abc", "abd", -1},        {"abc", "ab", 'c'},
      {"ab", "abc", -'c'},       {"A-B", "a_b", 0},
      {"a-b", "a.b", '_' - '.'}, {nullptr, "", 0},
      {nullptr, "x", -'x'},      {"Meter", "METER", 0},
  };
  for (const auto &c : whole) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " vs " << c.b);
    EXPECT_EQ(qo_strcmp_i(c.a, c.b), c.result);
  }
  EXPECT_EQ(qo_strncmp_i("abcX", "ABCY", 3), 0);
  EXPECT_EQ(qo_strncmp_i("abcX", "ABCY", 4), 'x' - 'y');
  EXPECT_EQ(qo_strncmp_i("ab", "ab", 10), 0);
  // The number of characters compared comes from the first text, so "ab" matches anything that
  // starts with it; in the "i2" form it comes from the second.
  EXPECT_EQ(qo_strncmp_i1("ab", "AB-anything"), 0);
  EXPECT_EQ(qo_strncmp_i1("abc", "AB"), 'c');
  EXPECT_EQ(qo_strncmp_i2("ABC_x", "ab"), 0);
  // The first text ends before the prefix does, so 0 minus 'b' is returned.
  EXPECT_EQ(qo_strncmp_i2("a", "ab"), -'b');

  // 16-bit texts fold to upper case; units above 254 compare as they are.
  EXPECT_EQ(qo_strcmp_i_u(u"abc-d", u"ABC_D"), 0);
  // Shows the direction of folding: 65 - 95 = -30 with 'A', where folding to lower case would give
  // 97 - 95 = 2.
  EXPECT_EQ(qo_strcmp_i_u(u"a", u"_"), 'A' - '_');
  // These two units are an upper and lower case pair, yet they differ by -1 because folding stops
  // below them.
  EXPECT_EQ(qo_strcmp_i_u(u"\u0100", u"\u0101"), -1);
  EXPECT_EQ(qo_strcmp_i_u(nullptr, u"a"), -'A');
}

// Strength "ci": case, white space and ( ) - / \ _ ignored.
TEST(StringCompare, CaseAndSeparators) {
  // Separators are skipped wherever they stand, also at the end: "ab" equals "ab_ ", and null
  // equals "__". A dot is not one of them, so "a.b" differs from "ab" at its second character.
  const CompareCase whole[] = {
      {"GCS_WGS_1984", "gcs wgs 1984", 0},
      {"Datum (WGS-84)", "datum_wgs84", 0},
      {"a/b\\c", "ABC", 0},
      {"abc", "abd", -1},
      {"ab", "ab_ ", 0},
      {"abc", "ab", 'c'},
      {"ab", "a_b_c", -'c'},
      {"a.b", "ab", '.' - 'b'},
      {nullptr, "__", 0},
      {nullptr, "a", -'a'},
  };
  for (const auto &c : whole) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "(null)") << " vs " << c.b);
    EXPECT_EQ(qo_strcmp_ci(c.a, c.b), c.result);
  }
  // The count covers only characters that take part in the comparison: three of them reach 'c' in
  // "a_b_c_d", and a fourth compares 'd' with 'x'.
  EXPECT_EQ(qo_strncmp_ci("a_b_c_d", "abcx", 3), 0);
  EXPECT_EQ(qo_strncmp_ci("a_b_c_d", "abcx", 4), 'd' - 'x');
  EXPECT_EQ(qo_strncmp_ci2("en_US", "en"), 0);
  EXPECT_EQ(qo_strncmp_ci2("en", "en_US"), -'u');
  EXPECT_EQ(qo_strncmp_ci2("x", ""), 0);
  // A prefix made only of separators is as good as empty and matches any text.
  EXPECT_EQ(qo_strncmp_ci2("x", "__"), 0);
  EXPECT_EQ(qo_strncmp_ci1("en", "EN-us"), 0);
  EXPECT_EQ(qo_strncmp_ci1("en_x", "EN"), 'x');

  // 16-bit texts ignore only white space, '-' and '_'.
  EXPECT_EQ(qo_strcmp_ci_u(u"GCS_WGS 1984", u"gcs-wgs1984"), 0);
  // Parentheses are significant here, unlike in the 8-bit comparison, so '(' is compared with 'a'.
  EXPECT_EQ(qo_strcmp_ci_u(u"(a)", u"a"), '(' - 'a');
  EXPECT_EQ(qo_strcmp_ci_u(u"\u0100b", u"\u0100B"), 0);
  EXPECT_EQ(qo_strncmp_ci_u(u"ab-c", u"abd", 2), 0);
  EXPECT_EQ(qo_strncmp_ci2_u(u"en_US", u"EN"), 0);
  EXPECT_EQ(qo_strncmp_ci1_u(u"en", u"e_n_x"), 0);
}

TEST(StringCompare, FindIgnoringSeparators) {
  const char *text = "Datum_D_WGS_1984";
  // The result points into the original text, separators included: "WGS" starts at offset 8, and
  // the match runs across the '_' before 1984.
  EXPECT_EQ(qo_strstr_ci(text, "wgs1984"), text + 8);
  EXPECT_EQ(qo_strstr_ci(text, "d wgs"), text + 6);
  EXPECT_EQ(qo_strstr_ci(text, "datum"), text);
  EXPECT_EQ(qo_strstr_ci(text, "wgs1985"), nullptr);
  // Reaching the end of the text with part of the search text left is no match.
  EXPECT_EQ(qo_strstr_ci(text, "1984x"), nullptr);
  EXPECT_EQ(qo_strstr_ci(text, ""), text);
  EXPECT_EQ(qo_strstr_ci(text, nullptr), text);
  EXPECT_EQ(qo_strstr_ci("", "a"), nullptr);
  EXPECT_EQ(qo_strstr_ci(nullptr, "a"), nullptr);
}

TEST(StringGlob, Patterns) {
  // An empty text matches nothing, not even "*", while an empty or null pattern matches the
  // nonempty text. "a*ab" on "aaab" and "*abd" on "abcabd" need the star to take more characters
  // after a partial match has failed.
  const struct {
    const char *text, *pattern;
    int match;
  } cases[] = {
      {"NTV2_0.GSB", "*.gsb", 1}, {"", "*", 0},        {"abc", "", 1},        {"abc", nullptr, 1},
      {"abc", "a?c", 1},          {"abc", "a?", 0},    {"abc", "*b", 0},      {"abc", "*c", 1},
      {"aXbXc", "a*b*c", 1},      {"aaab", "a*ab", 1}, {"abcabd", "*abd", 1}, {"abc", "abc*", 1},
      {"ab", "abc", 0},           {"abc", "***", 1},   {"\xff", "\xff", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " ~ " << (c.pattern ? c.pattern : "(null)"));
    EXPECT_EQ(qo_str_glob_match(c.text, c.pattern), c.match);
  }
  EXPECT_EQ(qo_str_glob_match(nullptr, "*"), 0);
  // '?' stands for one 16-bit unit.
  EXPECT_EQ(qo_str_glob_match_u(u"\u4e2d.GSB", "?.gsb"), 1);
  // The low byte of U+0161 is 0x61, the code of 'a', so a comparison cut to eight bits would match
  // wrongly.
  EXPECT_EQ(qo_str_glob_match_u(u"\u0161.gsb", "a.gsb"), 0);
  EXPECT_EQ(qo_str_glob_match_u(u"", "*"), 0);
}

TEST(StringTrim, StripTrimAndMove) {
  char a[] = "  a b \t\n";
  // Only trailing white space goes; the leading blanks stay.
  EXPECT_STREQ(qo_str_strip(a), "  a b");
  char b[] = "  a b \t";
  char *t = qo_str_trim(b);
  // Leading blanks are skipped by moving the returned pointer two places on, so b itself still
  // starts with them.
  EXPECT_EQ(t, b + 2);
  EXPECT_STREQ(t, "a b");
  char c[] = " \t x y  ";
  // Here the text is moved to the front of the buffer instead, and the address stays the same.
  EXPECT_EQ(qo_str_trim_buf(c), c);
  EXPECT_STREQ(c, "x y");
  EXPECT_EQ(qo_str_strip(nullptr), nullptr);
  EXPECT_EQ(qo_str_trim(nullptr), nullptr);
}

class StringReadline : public testing::Test {
 protected:
  void SetUp() override { file_ = std::tmpfile(); }
  // The temporary file may have failed to open, and fclose must not be given null.
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  void write(const char *text) {
    std::fputs(text, file_);
    // A stream must be repositioned between writing and reading, and the rewind also puts the
    // reader at the start.
    std::rewind(file_);
  }
  FILE *file_ = nullptr;
};

TEST_F(StringReadline, JoinsContinuedLines) {
  ASSERT_NE(file_, nullptr);
  write("a \\\n  b\n\n  plain  \nlast \\\n");
  char buf[64];
  // The result is the number of physical lines joined. The blank before the backslash is kept and
  // the indentation of the next line dropped, giving "a b".
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "a b");
  // An empty line returns 1, so it cannot be mistaken for the -1 at end of file.
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "plain");
  // End of file inside a continued line.
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), -1);
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), -1);
}

TEST_F(StringReadline, StaysInsideTheBuffer) {
  ASSERT_NE(file_, nullptr);
  write("abcdefgh \\\nijklmnop \\\nqrstuvwx\n");
  char buf[16];
  EXPECT_EQ(qo_str_readline(file_, buf, sizeof buf), 2);
  // Nine characters from the first line and six from the second make 15, which with the terminator
  // fills the 16 bytes.
  EXPECT_STREQ(buf, "abcdefgh ijklmn");
}

TEST(StringTokenize, SeparatorsQuotesAndLimits) {
  qo_str_tokens t;
  // A limit of 0 means no limit of the caller's own. White space around each token is removed.
  EXPECT_EQ(qo_str_tokenize(&t, "  a, b ,c  ", ",", 0), 3);
  EXPECT_STREQ(t.tokens[0], "a");
  EXPECT_STREQ(t.tokens[1], "b");
  EXPECT_STREQ(t.tokens[2], "c");
  // Places beyond the count hold empty strings up to the last, 255, so reading one gives "" and
  // not leftover text.
  EXPECT_STREQ(t.tokens[3], "");
  EXPECT_STREQ(t.tokens[255], "");

  EXPECT_EQ(qo_str_tokenize(&t, "  a, b ,c  ", ",", 2), 2);
  EXPECT_STREQ(t.tokens[0], "a");
  // The last permitted token takes the whole rest, separators included.
  EXPECT_STREQ(t.tokens[1], "b ,c");

  EXPECT_EQ(qo_str_tokenize(&t, "x,\"1,2\",'y'", ",", 0), 3);
  EXPECT_STREQ(t.tokens[0], "x");
  EXPECT_STREQ(t.tokens[1], "1,2");
  EXPECT_STREQ(t.tokens[2], "y");
  // Single quotes do not protect a separator, although a pair enclosing a whole token is removed,
  // as with 'y' above.
  EXPECT_EQ(qo_str_tokenize(&t, "'a,b'", ",", 0), 2);
  EXPECT_STREQ(t.tokens[0], "'a");

  // A separator at the end opens one more token, which is empty.
  EXPECT_EQ(qo_str_tokenize(&t, "a,", ",", 0), 2);
  EXPECT_STREQ(t.tokens[1], "");
  // Null separators mean white space, and a run of blanks counts as one separator.
  EXPECT_EQ(qo_str_tokenize(&t, "one  two\tthree", nullptr, 0), 3);
  EXPECT_STREQ(t.tokens[1], "two");
  EXPECT_EQ(qo_str_tokenize(&t, "\" padded \"", ",", 0), 1);
  EXPECT_STREQ(t.tokens[0], "padded");
  EXPECT_EQ(qo_str_tokenize(&t, "   ", ",", 0), 0);
  EXPECT_EQ(qo_str_tokenize(&t, nullptr, ",", 0), 0);
  EXPECT_EQ(qo_str_tokenize(nullptr, "a", ",", 0), -1);
}

TEST(StringTokenize, TextAndTokenLimits) {
  qo_str_tokens t;
  // 3071 characters are the longest text accepted; one more is refused as a whole.
  std::string text(3071, 'x');
  EXPECT_EQ(qo_str_tokenize(&t, text.c_str(), ",", 0), 1);
  text.push_back('x');
  EXPECT_EQ(qo_str_tokenize(&t, text.c_str(), ",", 0), -1);
  // The refusal also clears the count left by the successful call before it.
  EXPECT_EQ(t.count, 0);

  std::string many;
  for (int i = 0; i < 300; i++) many += "t,";
  // The limit of 1000 is cut to 256 places. The first 255 take one "t" each, and the last takes
  // the remaining text, which begins "t,t,".
  EXPECT_EQ(qo_str_tokenize(&t, many.c_str(), ",", 1000), 256);
  EXPECT_STREQ(t.tokens[254], "t");
  EXPECT_EQ(std::strncmp(t.tokens[255], "t,t,", 4), 0);

  EXPECT_EQ(qo_str_tokenize(&t, "a b c", " ", 0), 3);
  EXPECT_STREQ(qo_str_token_get(&t, 2, "dflt"), "c");
  // Any index outside 0 to count - 1 gives the default, although the places behind the count hold
  // empty strings.
  EXPECT_STREQ(qo_str_token_get(&t, 3, "dflt"), "dflt");
  EXPECT_STREQ(qo_str_token_get(&t, -1, "dflt"), "dflt");
  EXPECT_STREQ(qo_str_token_get(nullptr, 0, "dflt"), "dflt");
}

TEST(StringHash, EqualNamesHashAlike) {
  EXPECT_EQ(qo_str_hashcode(nullptr), 0u);
  EXPECT_EQ(qo_str_hashcode(""), 0u);
  EXPECT_EQ(qo_str_hashcode("a"), static_cast<uint32_t>('a'));
  // Letters are folded to lower case, and each step multiplies the hash by 65599 before adding the
  // next character.
  EXPECT_EQ(qo_str_hashcode("AB"), 'a' * 65599u + 'b');
  // Names that are equal with separators ignored must also hash alike, or a lookup by hash would
  // miss them.
  EXPECT_EQ(qo_str_hashcode("GCS_WGS_1984"), qo_str_hashcode("gcs wgs (1984)"));
  EXPECT_NE(qo_str_hashcode("GCS_WGS_1984"), qo_str_hashcode("GCS_WGS_1972"));
  // Wraps in unsigned 32-bit arithmetic.
  uint32_t h = 0;
  // Recomputes the hash independently. The literal is in lower case and has only spaces as
  // separators, so skipping those is enough.
  for (const char *p = "a long name to wrap the hash"; *p; p++) {
    if (*p != ' ') h = h * 65599u + static_cast<unsigned char>(*p);
  }
  EXPECT_EQ(qo_str_hashcode("a long name to wrap the hash"), h);
}

TEST(StringType, KindsOfDefinitionText) {
  // Small differences decide the kind: "qo-x" has a separator after the prefix and "qox" does not,
  // while a lone "+" is a code but "+proj" starts a PROJ4 text. A bracket after the keyword marks
  // WKT, even with a blank between.
  const struct {
    const char *text;
    int type;
  } cases[] = {
      {"  4326", QO_STRING_TYPE_CODE},
      {"+", QO_STRING_TYPE_CODE},
      {"-12", QO_STRING_TYPE_CODE},
      {"QO_GCS_WGS_1984", QO_STRING_TYPE_MACRO},
      {"qo-x", QO_STRING_TYPE_MACRO},
      {"qox", QO_STRING_TYPE_NAME},
      {"GEOGCS [", QO_STRING_TYPE_WKT},
      {"PARAM_MT(", QO_STRING_TYPE_WKT},
      {"+proj=longlat", QO_STRING_TYPE_PROJ4},
      {"<QO>", QO_STRING_TYPE_XML},
      {"WGS 1984", QO_STRING_TYPE_NAME},
      {"GCS_WGS_1984", QO_STRING_TYPE_NAME},
      {"", QO_STRING_TYPE_EMPTY},
      {" \t", QO_STRING_TYPE_EMPTY},
      {nullptr, QO_STRING_TYPE_EMPTY},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(qo_string_type(c.text), c.type);
  }
  // A leading UTF-8 byte order mark is skipped, as are the two bytes of the UTF-16 mark in the
  // next line.
  EXPECT_EQ(qo_formatters_string_type("\xEF\xBB\xBFGEOGCS["), QO_STRING_TYPE_WKT);
  EXPECT_EQ(qo_formatters_string_type("\xFE\xFF<x>"), QO_STRING_TYPE_XML);
  EXPECT_EQ(qo_formatters_string_type("+proj"), QO_STRING_TYPE_PROJ4);
  // Unlike qo_string_type, this function does not skip leading blanks, and codes and names give 0.
  EXPECT_EQ(qo_formatters_string_type(" GEOGCS["), 0);
  EXPECT_EQ(qo_formatters_string_type("4326"), 0);
  EXPECT_EQ(qo_formatters_string_type("WGS 1984"), 0);
  EXPECT_EQ(qo_str_isnumeric("12 3", 0), 0);
  // The second argument set to 1 lets blanks stand between the digits.
  EXPECT_EQ(qo_str_isnumeric("12 3", 1), 1);
  EXPECT_EQ(qo_str_isnumeric("", 0), 1);
  EXPECT_EQ(qo_str_isnumeric("1.5", 0), 0);
}

constexpr const char *kOneLine =
    "PROJCS[\"P\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Mercator\"],UNIT[\"Meter\",1.0]]";
// Each nested object begins a new line, indented by one blank per level, while plain values stay
// on their object's line after ", ".
constexpr const char *kLaidOut =
    "PROJCS[\"P\",\n"
    " GEOGCS[\"G\",\n"
    "  DATUM[\"D\",\n"
    "   SPHEROID[\"S\", 6378137.0, 298.257223563]],\n"
    "  PRIMEM[\"Greenwich\", 0.0],\n"
    "  UNIT[\"Degree\", 0.0174532925199433]],\n"
    " PROJECTION[\"Mercator\"],\n"
    " UNIT[\"Meter\", 1.0]]";

TEST(StringExpandWkt, OneLinePerObject) {
  char buf[1024];
  EXPECT_EQ(qo_str_expand_wkt(kOneLine, "", 0x100, sizeof buf, buf), buf);
  EXPECT_STREQ(buf, kLaidOut);

  // The second argument is put before every line, and the flag indents with tabs instead of
  // blanks.
  EXPECT_STREQ(qo_str_expand_wkt("A[\"a\",B[\"b\",1]]", "> ", QO_EXPAND_WKT_TABS, sizeof buf, buf),
               "> A[\"a\",\n> \tB[\"b\", 1]]");
  // Without text there is no line, so the prefix is not written either.
  EXPECT_STREQ(qo_str_expand_wkt("", "> ", 0, sizeof buf, buf), "");
  EXPECT_STREQ(qo_str_expand_wkt(nullptr, nullptr, 0, sizeof buf, buf), "");
  EXPECT_EQ(qo_str_expand_wkt(kOneLine, "", 0, sizeof buf, nullptr), nullptr);
}

TEST(StringExpandWkt, InPlaceAndBoundedBySize) {
  char buf[1024];
  std::strcpy(buf, kOneLine);
  // Source and target are the same buffer and the layout grows, so output must not overwrite text
  // that is still to be read.
  qo_str_expand_wkt(buf, "", 0, sizeof buf, buf);
  EXPECT_STREQ(buf, kLaidOut);

  // The layout is longer than its source: it is cut to the size given, never written past it.
  const size_t length = std::strlen(kOneLine);
  char exact[256];
  ASSERT_LT(length + 1, sizeof exact);
  std::memset(exact, 'Z', sizeof exact);
  std::strcpy(exact, kOneLine);
  // Exactly the source and its terminator, so there is no room for the added line breaks and
  // blanks, and the end of the layout is lost.
  const int size = static_cast<int>(length + 1);
  qo_str_expand_wkt(exact, "", 0, size, exact);
  EXPECT_EQ(std::strlen(exact), length);
  // What remains must be an exact beginning of the full layout, even though source and target
  // overlap.
  EXPECT_EQ(std::string(exact), std::string(kLaidOut).substr(0, length));
  EXPECT_EQ(exact[size], 'Z');

  char tiny[8];
  std::memset(tiny, 'Z', sizeof tiny);
  // The size of 5 is smaller than the array, so byte 5 shows whether the size given was respected.
  qo_str_expand_wkt(kOneLine, "", 0, 5, tiny);
  EXPECT_STREQ(tiny, "PROJ");
  EXPECT_EQ(tiny[5], 'Z');
}

TEST(StringChars, ClassesAndCase) {
  EXPECT_TRUE(qo_isalpha('a'));
  EXPECT_FALSE(qo_isalpha('1'));
  EXPECT_TRUE(qo_isalnum('1'));
  EXPECT_TRUE(qo_isdigit('9'));
  EXPECT_TRUE(qo_isxdigit('F'));
  EXPECT_TRUE(qo_isupper('Q'));
  EXPECT_TRUE(qo_islower('q'));
  EXPECT_TRUE(qo_isspace('\t'));
  // Only the low eight bits count.
  EXPECT_TRUE(qo_isdigit(0x100 + '5'));
  EXPECT_EQ(qo_toupper('a'), 'A');
  // 0x141 is cut to 0x41, the code of 'A', before it is folded, and the high bits do not come back
  // in the result.
  EXPECT_EQ(qo_tolower(0x100 + 'A'), 'a');
}

}  // namespace

}  // namespace string_test

// WKT tokenizer: normalisation, depths, limits and the messages of malformed text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coord/text/wkt/qo_wkt.h"

namespace wkt_token_test {

namespace {

using Tok = std::pair<std::string, int>;

struct Tokenized {
  int32_t rc;
  std::unique_ptr<qo_wkt_tokens> t;
  // Pairs each token with its depth, so one comparison covers count, order, text and nesting
  // together.
  std::vector<Tok> toks() const {
    std::vector<Tok> v;
    for (int i = 0; i < t->count; ++i) v.emplace_back(t->tokens[i].token, t->tokens[i].depth);
    return v;
  }
};

// With both keywords null there is no search, and the text itself has to begin with the element.
// The return code and the filled table are kept together, because a return of 0 can still come
// with a warning in severity.
Tokenized tokenize(const std::string &text, const char *kw = nullptr, const char *alt = nullptr) {
  Tokenized r{0, std::make_unique<qo_wkt_tokens>()};
  r.rc = qo_wkt_str_to_tokens(r.t.get(), text.c_str(), kw, alt);
  return r;
}

// Depth is the number of brackets open around a token. A keyword therefore lies one level above
// its own values: SPHEROID is at 2, inside GEOGCS and DATUM, and its name and numbers are at 3.
TEST(WktTokenTest, GeographicSystemTokensAndDepths) {
  Tokenized r = tokenize(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"
      "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.t->severity, 0);
  const std::vector<Tok> want = {
      {"GEOGCS", 0},   {"GCS_WGS_1984", 1},      {"DATUM", 1},     {"D_WGS_1984", 2},
      {"SPHEROID", 2}, {"WGS_1984", 3},          {"6378137.0", 3}, {"298.257223563", 3},
      {"PRIMEM", 1},   {"Greenwich", 2},         {"0.0", 2},       {"UNIT", 1},
      {"Degree", 2},   {"0.0174532925199433", 2}};
  EXPECT_EQ(r.toks(), want);
}

// Blanks at the ends of a quoted value go, but those inside stay: a and b keep their three blanks.
// A doubled double quote becomes one, within apostrophes too. Whatever follows the element's
// closing bracket is ignored. An empty value counts only when a comma follows it: K[1,,2] has an
// empty token in the middle, while K[1,] and DISPNAME[""] gain none.
TEST(WktTokenTest, NormalisationCases) {
  struct Case {
    const char *text;
    std::vector<Tok> want;
  } cases[] = {
      {"UNIT[\"Meter\",1.0]", {{"UNIT", 0}, {"Meter", 1}, {"1.0", 1}}},
      {"  unit ( ' Meter ' , 1.0 ) ", {{"unit", 0}, {"Meter", 1}, {"1.0", 1}}},
      {"X[\"  a   b  \"]", {{"X", 0}, {"a   b", 1}}},
      {"X[\"a b\"]", {{"X", 0}, {"a b", 1}}},
      {"X[\"a\"\"b\"]", {{"X", 0}, {"a\"b", 1}}},
      {"X['a\"\"b']", {{"X", 0}, {"a\"b", 1}}},
      {"UNIT[\"Meter\",1.0]]abc", {{"UNIT", 0}, {"Meter", 1}, {"1.0", 1}}},
      {"UNIT[\"Meter\",1.0][", {{"UNIT", 0}, {"Meter", 1}, {"1.0", 1}}},
      {"K[1,,2]", {{"K", 0}, {"1", 1}, {"", 1}, {"2", 1}}},
      {"K[1,]", {{"K", 0}, {"1", 1}}},
      {"K[I[],w]", {{"K", 0}, {"I", 1}, {"w", 1}}},
      {"DISPNAME[\"\"]", {{"DISPNAME", 0}}},
      {"X[\"a\"\t,\n\"b\"]", {{"X", 0}, {"a", 1}, {"b", 1}}},
  };
  for (const Case &c : cases) {
    Tokenized r = tokenize(c.text);
    ASSERT_EQ(r.rc, 0) << c.text;
    EXPECT_EQ(r.t->severity, 0) << c.text;
    EXPECT_EQ(r.toks(), c.want) << c.text;
  }
}

// Blank text is only severity 2 when no keyword is asked for, though the return code is still -1.
// With a keyword, the same blanks give 466, and the message is the keyword that was not found.
// After a value or a closed element only a separator or a closing bracket may follow, which is why
// A[1][2] and A[1]b inside X fail.
TEST(WktTokenTest, MalformedTextMessages) {
  struct Case {
    const char *text;
    const char *kw;
    int32_t sev, num;
    const char *msg;
  } cases[] = {
      {"   ", nullptr, 2, 457, "Empty WKT string"},
      {"   ", "geogcs", 4, 466, "geogcs"},
      {"[X]", nullptr, 4, 463, "Invalid syntax"},
      {"1X[]", nullptr, 4, 463, "Invalid syntax"},
      {"GEOGCS[\"a\"", nullptr, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"X[\"a\" b]", nullptr, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"X[A[1][2]]", nullptr, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"X[A[1]b]", nullptr, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"X[\"abc", nullptr, 4, 469, "Unbalanced quotes in WKT string"},
      {"PROJCS[\"x\"]", "geogcs", 4, 466, "geogcs"},
  };
  for (const Case &c : cases) {
    Tokenized r = tokenize(c.text, c.kw);
    EXPECT_EQ(r.rc, -1) << c.text;
    EXPECT_EQ(r.t->severity, c.sev) << c.text;
    EXPECT_EQ(r.t->msgnum, c.num) << c.text;
    EXPECT_STREQ(r.t->msg, c.msg) << c.text;
  }
}

// The call succeeds with a warning, so a return of 0 alone does not prove the text complete. The
// message is the number of brackets left open: two are opened and one closed, hence 1. Compare
// GEOGCS["a" with no closing bracket at all, which fails with 458.
TEST(WktTokenTest, UnclosedBracketsWarnAndStillSplit) {
  Tokenized r = tokenize("GEOGCS[\"a\",UNIT[\"Degree\",0.01745]");
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.t->severity, 2);
  EXPECT_EQ(r.t->msgnum, 464);
  EXPECT_STREQ(r.t->msg, "1");
  const std::vector<Tok> want = {
      {"GEOGCS", 0}, {"a", 1}, {"UNIT", 1}, {"Degree", 2}, {"0.01745", 2}};
  EXPECT_EQ(r.toks(), want);
}

// One table serves both calls. The first leaves an error in it, and the second must clear
// severity, number and message, or a good text would seem to carry the old error.
TEST(WktTokenTest, MessagesAreResetOnEveryCall) {
  auto t = std::make_unique<qo_wkt_tokens>();
  EXPECT_EQ(qo_wkt_str_to_tokens(t.get(), "[", nullptr, nullptr), -1);
  EXPECT_EQ(qo_wkt_str_to_tokens(t.get(), "A[1]", nullptr, nullptr), 0);
  EXPECT_EQ(t->severity, 0);
  EXPECT_EQ(t->msgnum, 0);
  EXPECT_STREQ(t->msg, "");
}

TEST(WktTokenTest, KeywordSearch) {
  // A nested element is found by its keyword.
  Tokenized r =
      tokenize("PROJCS[\"p\",GEOGCS[\"g\",UNIT[\"Degree\",1.0]],UNIT[\"m\",1.0]]", "geogcs");
  ASSERT_EQ(r.rc, 0);
  ASSERT_GE(r.t->count, 2);
  EXPECT_STREQ(r.t->tokens[0].token, "GEOGCS");
  EXPECT_STREQ(r.t->tokens[1].token, "g");
  // GEOGCS, g, UNIT, Degree and 1.0. Splitting stops at the bracket that closes the found element,
  // so the UNIT of the enclosing PROJCS is not included.
  EXPECT_EQ(r.t->count, 5);

  // An occurrence followed by letters and no bracket is passed over.
  r = tokenize("GEOGCSX = 1, GEOGCS[\"b\"]", "geogcs");
  ASSERT_EQ(r.rc, 0);
  EXPECT_STREQ(r.t->tokens[0].token, "GEOGCS");
  EXPECT_STREQ(r.t->tokens[1].token, "b");

  // Followed by letters and then a bracket, the occurrence starts the element.
  r = tokenize("GEOGCSX[\"c\"]", "geogcs");
  ASSERT_EQ(r.rc, 0);
  // The token is the whole word from the text, not the keyword that was searched for.
  EXPECT_STREQ(r.t->tokens[0].token, "GEOGCSX");

  // The alternative is sought only when the keyword is nowhere.
  r = tokenize("ID[\"EPSG\",4326]", "authority", "ID");
  ASSERT_EQ(r.rc, 0);
  EXPECT_STREQ(r.t->tokens[0].token, "ID");

  // A keyword inside a longer word.
  r = tokenize("ANGUNIT[\"Degree\",0.0174532925199433]", "unit");
  ASSERT_EQ(r.rc, 0);
  // The element starts where the match starts, so ANG is dropped. The token keeps the capitals of
  // the text although the search was for unit in small letters.
  EXPECT_STREQ(r.t->tokens[0].token, "UNIT");
}

// The limit is 3071 characters after normalisation, counting keyword, brackets and quotes. A name
// of 3066 letters plus those 5 just fits; one more letter fails, and the message gives the limit
// itself.
TEST(WktTokenTest, TextLengthLimit) {
  auto text_of = [](size_t normalised) {
    // K[" + name + "] is 5 characters around the name.
    return "K[\"" + std::string(normalised - 5, 'a') + "\"]";
  };
  Tokenized ok = tokenize(text_of(3071));
  EXPECT_EQ(ok.rc, 0);
  EXPECT_EQ(ok.t->count, 2);
  EXPECT_EQ(std::string(ok.t->tokens[1].token).size(), 3066u);

  Tokenized bad = tokenize(text_of(3072));
  EXPECT_EQ(bad.rc, -1);
  EXPECT_EQ(bad.t->severity, 4);
  EXPECT_EQ(bad.t->msgnum, 467);
  EXPECT_STREQ(bad.t->msg, "3071");

  // Blanks outside values do not count.
  Tokenized blanks = tokenize("K[" + std::string(5000, ' ') + "1]");
  // The blanks alone exceed the limit, but only the four characters of K[1] remain to be counted.
  EXPECT_EQ(blanks.rc, 0);

  // A doubled quote that would cross the limit.
  Tokenized pair = tokenize("K[\"" + std::string(3066, 'a') + "\"\"\"]");
  // The text has 3 + 3066 + 2 + 2 = 3073 characters. Even with the doubled quote counted as one,
  // 3072 is still over the limit.
  EXPECT_EQ(pair.rc, -1);
  EXPECT_EQ(pair.t->msgnum, 467);
}

// The keyword takes a place in the table as well: 255 values make 256 tokens and fit, while 256
// values make 257 and fail. The message is the limit, 256.
TEST(WktTokenTest, TokenCountLimit) {
  auto text_of = [](int values) {
    std::string s = "K[";
    for (int i = 0; i < values; ++i) s += (i ? ",1" : "1");
    return s + "]";
  };
  Tokenized ok = tokenize(text_of(255));
  EXPECT_EQ(ok.rc, 0);
  EXPECT_EQ(ok.t->count, 256);

  Tokenized bad = tokenize(text_of(256));
  EXPECT_EQ(bad.rc, -1);
  EXPECT_EQ(bad.t->severity, 4);
  EXPECT_EQ(bad.t->msgnum, 468);
  EXPECT_STREQ(bad.t->msg, "256");
}

TEST(WktTokenTest, DeepNesting) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "A[";
  text += "1";
  for (int i = 0; i < 200; ++i) text += "]";
  Tokenized r = tokenize(text);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.t->count, 201);
  // Each A is one level below the one before, so index and depth agree: the 200th A has index 199
  // and depth 199, and the value 1 inside it has depth 200.
  EXPECT_EQ(r.t->tokens[199].depth, 199);
  EXPECT_EQ(r.t->tokens[200].depth, 200);

  // Nesting deeper than the token table still ends with the token-count message.
  std::string deep;
  // None of the 300 brackets is closed, but the table is full after 256 keywords, and that error
  // is the one reported.
  for (int i = 0; i < 300; ++i) deep += "A[";
  Tokenized d = tokenize(deep);
  EXPECT_EQ(d.rc, -1);
  EXPECT_EQ(d.t->msgnum, 468);
}

TEST(WktTokenTest, ApostropheValueHoldingDoubleQuoteEndsSafely) {
  Tokenized r = tokenize("K['a\"b',1]");
  ASSERT_EQ(r.rc, 0);
  ASSERT_GE(r.t->count, 2);
  // A single double quote ends the stored value even between apostrophes, unlike the doubled one
  // in NormalisationCases, which is kept as one character.
  EXPECT_STREQ(r.t->tokens[1].token, "a");
}

// The one tokenizer under each dialect's rules: the two differ only where their rules do, and each
// dialect's entry point is the tokenizer under its rules.
TEST(WktTokenTest, DialectRulesOfTheSharedTokenizer) {
  // Each row gives the return code and message number expected from both dialects, with 0 and 0
  // for a clean split. The lone apostrophe before Meter opens a quote that never closes under
  // version 1, hence 469, but is an ordinary character under WKT2.
  struct Case {
    const char *text;
    std::vector<const char *> keywords;  // empty: the text begins with the element
    int32_t rc1, msg1;                   // under the WKT (version 1) rules
    int32_t rc2, msg2;                   // under the WKT2 rules
  };
  const Case cases[] = {
      // An apostrophe quotes in WKT (version 1) only; in WKT2 it is a character of the token.
      {"UNIT['Meter',1.0]", {}, 0, 0, 0, 0},
      {"UNIT['Me ter' ,1.0]", {}, 0, 0, 0, 0},
      {"UNIT['Meter,1.0]", {}, -1, 469, 0, 0},
      // An empty keyword of the list matches at the search position in WKT (version 1) only.
      {"x UNIT[\"Meter\",1.0]", {"nothing", ""}, 0, 0, -1, 466},
      {"x UNIT[\"Meter\",1.0]", {"", "unit"}, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The tokenizer reads the list up to a null entry, so one is appended to a copy. A row without
    // keywords passes a null list instead, which means no search; a list holding just the null
    // entry would be a different request.
    std::vector<const char *> list = c.keywords;
    list.push_back(nullptr);
    const char *const *keywords = c.keywords.empty() ? nullptr : list.data();
    auto one = std::make_unique<qo_wkt_tokens>();
    auto two = std::make_unique<qo_wkt_tokens>();
    EXPECT_EQ(qo_wkt_frame::str_to_tokens(one.get(), c.text, keywords, qo_wkt_frame::kWkt1Tokens),
              c.rc1);
    EXPECT_EQ(one->msgnum, c.msg1);
    EXPECT_EQ(qo_wkt_frame::str_to_tokens(two.get(), c.text, keywords, qo_wkt_frame::kWkt2Tokens),
              c.rc2);
    EXPECT_EQ(two->msgnum, c.msg2);
    // Only the first two rows get here: both dialects split them and they contain apostrophes.
    // Token 1 is the value, Meter without its apostrophes under version 1 and with them under
    // WKT2.
    if (c.rc1 == 0 && c.rc2 == 0 && std::string(c.text).find('\'') != std::string::npos) {
      ASSERT_GE(one->count, 2);
      ASSERT_GE(two->count, 2);
      EXPECT_EQ(std::string(one->tokens[1].token).find('\''), std::string::npos);
      EXPECT_NE(std::string(two->tokens[1].token).find('\''), std::string::npos);
    }
  }
}

// The header leaves its bracket open for the caller to add the remaining values and close it. A
// null name omits the quotes as well, so epoch gives just EPOCH[ and a number can follow directly.
TEST(WktTokenTest, HeaderWritesKeywordUpperAndNameQuoted) {
  char buf[QO_WKT_PART_SIZE];
  EXPECT_STREQ(qo_wkt_header(buf, "geogcs", "a\"b"), "GEOGCS[\"a\"b\"");
  EXPECT_STREQ(qo_wkt_header(buf, "epoch", nullptr), "EPOCH[");
}

}  // namespace

}  // namespace wkt_token_test

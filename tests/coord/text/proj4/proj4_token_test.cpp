// PROJ.4 token sets: cutting strings and argument vectors, titles and quotes, the token limit,
// appends and merges behind the end marker, and the prefix rule of the name lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "coord/text/proj4/qo_proj4.h"

namespace proj4_token_test {

namespace {

// Copies the tokens into strings, so the result can be compared as a whole and no longer depends
// on the set's area.
std::vector<std::string> tokens_of(const qo_str_tokens &t) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.count; ++i) out.emplace_back(t.tokens[i]);
  return out;
}

// Gives the offset of the first 0xFF byte, which ends the used part of the area, or the area's
// size if there is none. The search is sound because the tokenizer refuses texts that hold this
// byte.
size_t end_mark(const qo_str_tokens &t) {
  const void *p = std::memchr(t.buffer, 0xFF, sizeof t.buffer);
  return p ? static_cast<const char *>(p) - t.buffer : sizeof t.buffer;
}

using Tokens = std::vector<std::string>;

// A title runs on to the next '+' token, keeps its inner spaces and has '|' turned into a space.
// Elsewhere a space always cuts, even between quotes: b="x y" becomes two tokens, each with its
// one quote left. Quotes around a whole value are removed. "<>" adds no token.
TEST(Proj4TokenTest, StringsCutIntoTokens) {
  struct Case {
    const char *text;
    Tokens expected;
  } cases[] = {
      {" +proj=longlat   +datum=WGS84 +no_defs ", {"proj=longlat", "datum=WGS84", "no_defs"}},
      {"+proj=lcc +title=Zone II Nord +lat_1=45",
       {"proj=lcc", "title=Zone II Nord", "lat_1=45"}},
      {"+title=a|b  c +proj=x", {"title=a b  c", "proj=x"}},
      {"+datum=\"WGS84\" +pm=\"\" +a=\" +b=\"x y\"",
       {"datum=WGS84", "pm=", "a=", "b=\"x", "y\""}},
      {"+proj=merc <>", {"proj=merc"}},
      {"proj=x\t+south\n", {"proj=x", "south"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_str_tokens t;
    EXPECT_EQ(qo_proj4_tokenize_str(&t, c.text), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(tokens_of(t), c.expected);
  }
  qo_str_tokens t;
  EXPECT_EQ(qo_proj4_tokenize_str(&t, nullptr), 0);
  // Even an empty set holds one terminator at offset 0, with the marker after it.
  EXPECT_EQ(end_mark(t), 1u);
  EXPECT_EQ(qo_proj4_tokenize_str(nullptr, "+a=1"), -1);
}

TEST(Proj4TokenTest, PointersDesignateNamesInsideTheArea) {
  qo_str_tokens t;
  ASSERT_EQ(qo_proj4_tokenize_str(&t, " +proj=longlat   +datum=WGS84 +no_defs "), 3);
  EXPECT_EQ(t.tokens[0], t.buffer + 1);  // after the '+' of the trimmed text
  EXPECT_EQ(std::string(t.tokens[2]), "no_defs");
  // The area keeps the trimmed text with its '+' signs and gaps: 37 characters, the terminator at
  // 37 and the marker at 38.
  EXPECT_EQ(end_mark(t), std::strlen("+proj=longlat   +datum=WGS84 +no_defs") + 1);
}

TEST(Proj4TokenTest, LimitsOfTokensAndText) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "+p" + std::to_string(i) + "=1 ";
  qo_str_tokens t;
  // The 256th token is not cut further: it takes the whole rest of the text, from p256 to p300, so
  // nothing is lost.
  ASSERT_EQ(qo_proj4_tokenize_str(&t, text.c_str()), 256);
  EXPECT_EQ(std::string(t.tokens[254]), "p255=1");
  const std::string last = t.tokens[255];
  EXPECT_EQ(last.rfind("p256=1 +p257=1 ", 0), 0u);
  EXPECT_EQ(last.substr(last.size() - 6), "p300=1");

  // The longest text has 3070 characters, which puts the terminator at 3070 and the marker at
  // 3071. One more is refused, and the set is left empty and not with its former tokens.
  std::string longest(3070, 'x');
  longest[0] = '+';
  EXPECT_EQ(qo_proj4_tokenize_str(&t, longest.c_str()), 1);
  EXPECT_EQ(qo_proj4_tokenize_str(&t, (longest + "x").c_str()), -1);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(end_mark(t), 1u);
  // The end marker byte never enters a set.
  EXPECT_EQ(qo_proj4_tokenize_str(&t, "+a=\xff"), -1);
}

// Only arguments that start with '+' are taken; "zone=32" and the null are skipped. They are
// stored packed and without the '+', so the marker is at 8 + 10 + 2 = 20. The answer is 0 for
// success, not a count, and an empty vector puts the marker at 0 instead of 1.
TEST(Proj4TokenTest, ArgumentVectors) {
  const char *argv[] = {"+proj=utm", "zone=32", "+ellps=intl", nullptr, "+x=1"};
  qo_str_tokens t;
  ASSERT_EQ(qo_proj4_tokenize_argv(&t, 5, argv), 0);
  EXPECT_EQ(tokens_of(t), (Tokens{"proj=utm", "ellps=intl"}));
  EXPECT_EQ(end_mark(t), std::strlen("proj=utm") + std::strlen("ellps=intl") + 2);
  ASSERT_EQ(qo_proj4_tokenize_argv(&t, 0, argv), 0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(end_mark(t), 0u);

  // Each argument would fit alone, but not both together. Too many arguments are refused outright,
  // whereas a string keeps its surplus in the last token.
  const std::string big = "+" + std::string(2000, 'a');
  const char *over[] = {big.c_str(), big.c_str()};
  EXPECT_EQ(qo_proj4_tokenize_argv(&t, 2, over), -1);
  std::vector<const char *> many(300, "+k=1");
  EXPECT_EQ(qo_proj4_tokenize_argv(&t, 300, many.data()), -1);
}

TEST(Proj4TokenTest, TokenAddStaysInsideTheArea) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, "+proj=longlat");
  qo_proj4_token_add(&t, "towgs84=0,0,0");
  EXPECT_EQ(tokens_of(t), (Tokens{"proj=longlat", "towgs84=0,0,0"}));
  EXPECT_EQ(end_mark(t), std::strlen("+proj=longlat") + std::strlen("towgs84=0,0,0") + 2);

  const std::string filler(3050, 'f');
  qo_proj4_tokenize_str(&t, ("+" + filler).c_str());  // end marker at 3052
  // The new marker lands at 3052 + 18 + 1 = 3071, the last offset that is allowed.
  qo_proj4_token_add(&t, std::string(18, 'g').c_str());  // 3052 + 18 < 3071: fits
  EXPECT_EQ(t.count, 2);
  qo_proj4_token_add(&t, "h");  // end marker now at 3071: nothing more
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(end_mark(t), 3071u);
}

// Tokens already in dst win, so proj stays utm. The ellipse is also held back when dst has its own
// axis or datum, since it would compete with them, and enters only in the third case, where dst
// has neither.
TEST(Proj4TokenTest, MergeKeepsTheUsersTokens) {
  qo_str_tokens dst, src;
  qo_proj4_tokenize_str(&dst, "+proj=utm +a=6378137");
  qo_proj4_tokenize_str(&src, "+ellps=WGS84 +proj=tmerc +lat_0=5");
  ASSERT_EQ(qo_proj4_tokens_merge(&dst, &src), 0);
  EXPECT_EQ(tokens_of(dst), (Tokens{"proj=utm", "a=6378137", "lat_0=5"}));

  qo_proj4_tokenize_str(&dst, "+proj=utm +datum=NAD27");
  qo_proj4_tokenize_str(&src, "+ellps=clrk66 +k=1 +k_0=2");
  ASSERT_EQ(qo_proj4_tokens_merge(&dst, &src), 0);
  // k merged first answers the lookup of k_0 (prefix rule): k_0 is held back.
  EXPECT_EQ(tokens_of(dst), (Tokens{"proj=utm", "datum=NAD27", "k=1"}));

  qo_proj4_tokenize_str(&dst, "+proj=utm");
  qo_proj4_tokenize_str(&src, "+ellps=intl");
  ASSERT_EQ(qo_proj4_tokens_merge(&dst, &src), 0);
  EXPECT_EQ(tokens_of(dst), (Tokens{"proj=utm", "ellps=intl"}));

  const std::string filler(3030, 'f');  // end marker at 3032; 3032 + 45 >= 3071
  qo_proj4_tokenize_str(&dst, ("+" + filler).c_str());
  qo_proj4_tokenize_str(&src, "+towgs84=1,2,3,4,5,6,7 +nadgrids=conus +zz=1");
  // The merge is all or nothing: towgs84 alone would still fit, but nothing may be copied when the
  // whole does not, so the area is compared byte by byte.
  char before[sizeof dst.buffer];
  std::memcpy(before, dst.buffer, sizeof before);
  EXPECT_EQ(qo_proj4_tokens_merge(&dst, &src), -1);
  EXPECT_EQ(dst.count, 1);
  EXPECT_EQ(std::memcmp(before, dst.buffer, sizeof before), 0);
}

// Token order decides and not the best match: lat_0 finds lat=5 although lat_0=7 follows. A
// leading '+' in the asked name is skipped and case counts, so r does not find R. The asked name
// may be longer than the token's but not shorter: la finds nothing.
TEST(Proj4TokenTest, LookupTakesTheFirstTokenWhoseNameIsAPrefix) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, "+lat=5 +lat_0=7 +k=0.9996 +a=6378137 +R=1 +e=0.08 +south");
  struct Case {
    const char *asked;
    const char *found;
  } cases[] = {
      {"lat_0", "lat=5"},  {"lat_ts", "lat=5"}, {"+lat", "lat=5"},  {"k_0", "k=0.9996"},
      {"alpha", "a=6378137"}, {"azi", "a=6378137"}, {"R_A", "R=1"}, {"R_lat_a", "R=1"},
      {"es", "e=0.08"},    {"ellps", "e=0.08"}, {"south", "south"}, {"la", nullptr},
      {"x_0", nullptr},    {"r", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.asked);
    const char *tok = qo_proj4_parm_lookup(&t, c.asked);
    if (c.found == nullptr) {
      EXPECT_EQ(tok, nullptr);
      EXPECT_EQ(qo_proj4_parm_lookup_present(&t, c.asked), 0);
    } else {
      ASSERT_NE(tok, nullptr);
      EXPECT_STREQ(tok, c.found);
      EXPECT_EQ(qo_proj4_parm_lookup_present(&t, c.asked), 1);
    }
  }
  // The lone '+' becomes a token with an empty name, which is a prefix of every name.
  qo_proj4_tokenize_str(&t, "+proj=x + +b=1");
  EXPECT_STREQ(qo_proj4_parm_lookup(&t, "anything"), "");  // an empty name answers all
}

}  // namespace

}  // namespace proj4_token_test

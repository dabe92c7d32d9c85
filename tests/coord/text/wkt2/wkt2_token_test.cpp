// The WKT2 tokenizer and token search: finding the element by a keyword list, normalising and
// splitting, the limits and messages, and the searches, checks and writer helpers over tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/text/wkt2/qo_wkt2.h"

namespace wkt2_token_test {

namespace {

struct Tok {
  std::string text;
  int32_t depth;
  bool operator==(const Tok &o) const { return text == o.text && depth == o.depth; }
};

std::ostream &operator<<(std::ostream &os, const Tok &t) {
  return os << "{" << t.text << "," << t.depth << "}";
}

std::unique_ptr<qo_wkt_tokens> make() {
  return std::make_unique<qo_wkt_tokens>();
}

std::vector<Tok> tokens_of(const qo_wkt_tokens &t) {
  std::vector<Tok> out;
  for (int32_t i = 0; i < t.count; ++i) out.push_back({t.tokens[i].token, t.tokens[i].depth});
  return out;
}

const char *const kGeog[] = {"geogcrs", "geodeticcrs", nullptr};

TEST(Wkt2TokenTest, SplitsAnElementWithDepths) {
  auto t = make();
  ASSERT_EQ(
      qo_wkt2_str_to_tokens(t.get(),
                            "  GEOGCRS[\"WGS 84\",DATUM[\"D\",ELLIPSOID[\"E\",6378137,298.25]],"
                            "CS(ellipsoidal, 2)]",
                            nullptr),
      0);
  EXPECT_EQ(t->severity, 0);
  const std::vector<Tok> want = {
      {"GEOGCRS", 0}, {"WGS 84", 1}, {"DATUM", 1}, {"D", 2},           {"ELLIPSOID", 2}, {"E", 3},
      {"6378137", 3}, {"298.25", 3}, {"CS", 1},    {"ellipsoidal", 2}, {"2", 2}};
  EXPECT_EQ(tokens_of(*t), want);
  // The normalised text keeps the closing bracket; round brackets became square.
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), 0), 10);
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), 8), 2);   // CS[ellipsoidal,2]
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), 1), 0);   // a plain value
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), 10), 0);  // the last token
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), 11), 0);  // at the token count
  EXPECT_EQ(qo_wkt2_subobj_count(t.get(), -1), 0);
}

TEST(Wkt2TokenTest, KeywordListInListOrder) {
  auto t = make();
  // GEODCRS is in no list: 466 with the first keyword of the list as text.
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), "GEODCRS[\"x\",DATUM[\"d\"]]", kGeog), -1);
  EXPECT_EQ(t->msgnum, 466);
  EXPECT_EQ(t->severity, 4);
  EXPECT_STREQ(t->msg, "geogcrs");
  EXPECT_EQ(t->count, 0);

  // "geogcrs" is tried first and is found inside BASEGEOGCRS, although GEODETICCRS comes first.
  ASSERT_EQ(qo_wkt2_str_to_tokens(
                t.get(), "GEODETICCRS[\"a\",X[1]],PROJCRS[\"p\",BASEGEOGCRS[\"b\",Y[2]]]", kGeog),
            0);
  ASSERT_GE(t->count, 2);
  EXPECT_STREQ(t->tokens[0].token, "GEOGCRS");
  EXPECT_STREQ(t->tokens[1].token, "b");

  // A keyword followed by a blank and a word is passed over; the next one with a bracket counts.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "geogcrs is here: GeogCRS [\"c\"]", kGeog), 0);
  EXPECT_EQ(tokens_of(*t), (std::vector<Tok>{{"GeogCRS", 0}, {"c", 1}}));

  // A candidate at the end of the text gives 466.
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), "only geogcrs", kGeog), -1);
  EXPECT_EQ(t->msgnum, 466);

  // With the first keyword nowhere, the second one starts the element.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "x GEODETICCRS [\"d\"]", kGeog), 0);
  EXPECT_EQ(tokens_of(*t), (std::vector<Tok>{{"GEODETICCRS", 0}, {"d", 1}}));
  EXPECT_EQ(qo_wkt2_str_to_tokens(nullptr, "A[1]", kGeog), -1);

  // The list's keyword is found ignoring case, blanks and ( ) - / \ _.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "Geodetic_CRS[\"g\"]", kGeog), 0);
  EXPECT_STREQ(t->tokens[0].token, "Geodetic_CRS");
}

TEST(Wkt2TokenTest, QuotedValues) {
  auto t = make();
  // Apostrophes are ordinary characters; two double quotes stand for one.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "PRIMEM['Greenwich',0]", nullptr), 0);
  EXPECT_EQ(tokens_of(*t), (std::vector<Tok>{{"PRIMEM", 0}, {"'Greenwich'", 1}, {"0", 1}}));
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "PRIMEM[\"Green\"\"wich\",0]", nullptr), 0);
  EXPECT_STREQ(t->tokens[1].token, "Green\"wich");
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "PRIMEM[\"it's\",0]", nullptr), 0);
  EXPECT_STREQ(t->tokens[1].token, "it's");
  // Outer blanks go, inner ones stay one for one (a tab becomes a space).
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "PRIMEM[\"  Two   Words  \",0]", nullptr), 0);
  EXPECT_STREQ(t->tokens[1].token, "Two   Words");
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "PRIMEM[\"a\tb\",0]", nullptr), 0);
  EXPECT_STREQ(t->tokens[1].token, "a b");
  // Round brackets and commas inside a quoted value are kept.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "AXIS[\"Easting (E)\",east]", nullptr), 0);
  EXPECT_STREQ(t->tokens[1].token, "Easting (E)");
}

TEST(Wkt2TokenTest, TextAfterTheElementAndUnclosedBrackets) {
  auto t = make();
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "UNIT[\"m\",1] trailing ]] garbage", nullptr), 0);
  EXPECT_EQ(t->severity, 0);
  EXPECT_EQ(tokens_of(*t), (std::vector<Tok>{{"UNIT", 0}, {"m", 1}, {"1", 1}}));

  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "A[\"x\",B[C[1", nullptr), 0);
  EXPECT_EQ(t->severity, 2);
  EXPECT_EQ(t->msgnum, 464);
  EXPECT_STREQ(t->msg, "3");
  EXPECT_EQ(tokens_of(*t), (std::vector<Tok>{{"A", 0}, {"x", 1}, {"B", 1}, {"C", 2}, {"1", 3}}));
}

struct Bad {
  const char *text;
  int32_t code;
  int32_t severity;
  const char *msg;
};

TEST(Wkt2TokenTest, MalformedTexts) {
  const Bad cases[] = {
      {"   ", 457, 2, "Empty WKT string"},
      {"", 457, 2, "Empty WKT string"},
      {"[\"x\"]", 463, 4, "Invalid syntax"},
      {"1UNIT[\"x\"]", 463, 4, "Invalid syntax"},
      {"UNIT[\"m\" x,1]", 458, 4, "Expecting ',' or '[' in WKT string"},
      {"A[B[1] C,2]", 458, 4, "Expecting ',' or '[' in WKT string"},
      {"UNIT[\"m,1]", 469, 4, "Unbalanced quotes in WKT string"},
  };
  for (const Bad &c : cases) {
    SCOPED_TRACE(c.text);
    auto t = make();
    EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), c.text, nullptr), -1);
    EXPECT_EQ(t->msgnum, c.code);
    EXPECT_EQ(t->severity, c.severity);
    EXPECT_STREQ(t->msg, c.msg);
    EXPECT_EQ(t->count, 0);
  }
}

TEST(Wkt2TokenTest, Limits) {
  auto t = make();
  // 3071 normalised characters fit, 3072 do not.
  std::string fits = "A[\"" + std::string(3071 - 5, 'x') + "\"]";
  ASSERT_EQ(fits.size(), 3071u);
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), fits.c_str(), nullptr), 0);
  EXPECT_EQ(t->tokens[1].token, std::string(3066, 'x'));
  std::string too_long = "A[\"" + std::string(3072 - 5, 'x') + "\"]";
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), too_long.c_str(), nullptr), -1);
  EXPECT_EQ(t->msgnum, 467);
  EXPECT_STREQ(t->msg, "3071");
  // Blanks outside quoted values do not count.
  std::string blanks = "A[" + std::string(5000, ' ') + "1]";
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), blanks.c_str(), nullptr), 0);

  // 256 tokens fit, 257 do not.
  std::string many = "A[";
  for (int i = 0; i < 255; ++i) many += (i ? ",1" : "1");
  many += "]";
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), many.c_str(), nullptr), 0);
  EXPECT_EQ(t->count, 256);
  many.insert(2, "1,");
  EXPECT_EQ(qo_wkt2_str_to_tokens(t.get(), many.c_str(), nullptr), -1);
  EXPECT_EQ(t->msgnum, 468);
  EXPECT_STREQ(t->msg, "256");
  EXPECT_EQ(t->count, 0);
}

TEST(Wkt2TokenTest, FindToken) {
  auto t = make();
  ASSERT_EQ(qo_wkt2_str_to_tokens(
                t.get(),
                "COORDINATEOPERATION[\"op\",SOURCECRS[VERTCRS[\"v\",VDATUM[\"d\"]]],"
                "TARGETCRS[GEOGCRS[\"g\"]],Vert_CRS[\"top\"],METHOD[\"m\",ID[\"E\",1]]]",
                nullptr),
            0);
  // VERTCRS stands at depth 2 inside SOURCECRS: not found from the top; Vert_CRS at depth 1 is.
  const int32_t top = qo_wkt2_find_token(t.get(), "vertcrs", -1);
  ASSERT_GE(top, 0);
  EXPECT_STREQ(t->tokens[top].token, "Vert_CRS");
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "vertcrs", 0), top);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "VERTCRS", t->count), top);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "geogcrs", -1), -1);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "nothing", -1), -1);
  // From inside an element, one level below it: SOURCECRS holds VERTCRS.
  const int32_t source = qo_wkt2_find_token(t.get(), "sourcecrs", -1);
  ASSERT_GE(source, 0);
  const int32_t inner = qo_wkt2_find_token(t.get(), "vertcrs", source);
  ASSERT_GE(inner, 0);
  EXPECT_STREQ(t->tokens[inner].token, "VERTCRS");
  EXPECT_EQ(t->tokens[inner].depth, 2);
}

TEST(Wkt2TokenTest, FindTokenRunEnds) {
  auto t = make();
  // From C (depth 2) the keywords at depth 3 are sought within the run of tokens of depth 2 or
  // more around it. When the run reaches the end of the token set its last token is searched.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "A[B[C[y,K]]]", nullptr), 0);
  ASSERT_EQ(t->count, 5);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "K", 2), 4);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "y", 2), 3);
  // Otherwise the run's last token is not searched.
  ASSERT_EQ(qo_wkt2_str_to_tokens(t.get(), "A[B[C[y,K]],D]", nullptr), 0);
  ASSERT_EQ(t->count, 6);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "y", 2), 3);
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "K", 2), -1);
  // From B the run is B to D, which reaches the end: C is found one level below B.
  EXPECT_EQ(qo_wkt2_find_token(t.get(), "C", 1), 2);
  EXPECT_EQ(qo_wkt2_find_token(nullptr, "C", 1), -1);
}

TEST(Wkt2TokenTest, NameCheckIgnoresCaseBlanksAndSeparators) {
  for (const char *k : {"Geodetic-CRS", "GEODETICCRS", "geodetic_crs", "geodetic (crs)",
                        "Geodetic/CRS", "geodetic\\crs", " geogCRS "})
    EXPECT_EQ(qo_wkt2_name_check(k, kGeog), 1) << k;
  EXPECT_EQ(qo_wkt2_name_check("geodcrs", kGeog), 0);
  EXPECT_EQ(qo_wkt2_name_check("geogcrsx", kGeog), 0);
  EXPECT_EQ(qo_wkt2_name_check(nullptr, kGeog), 0);
  EXPECT_EQ(qo_wkt2_name_check("geogcrs", nullptr), 0);
}

TEST(Wkt2TokenTest, FixStrDoublesQuotesWhenTheyFit) {
  char text[8] = "a\"b";
  EXPECT_STREQ(qo_wkt2_fix_str(text, 4), "a\"b");
  EXPECT_STREQ(qo_wkt2_fix_str(text, 5), "a\"\"b");
  char two[16] = "\"x\"";
  EXPECT_STREQ(qo_wkt2_fix_str(two, 16), "\"\"x\"\"");
  char none[8] = "it's";
  EXPECT_STREQ(qo_wkt2_fix_str(none, 8), "it's");
  EXPECT_EQ(qo_wkt2_fix_str(nullptr, 8), nullptr);
}

TEST(Wkt2TokenTest, Header) {
  char buf[QO_WKT2_HEAD_SIZE];
  EXPECT_STREQ(qo_wkt2_header(buf, "geogcrs", "A \"B\" C"), "GEOGCRS[\"A \"\"B\"\" C\"");
  EXPECT_STREQ(qo_wkt2_header(buf, "geogcrs", nullptr), "GEOGCRS[");
  EXPECT_STREQ(qo_wkt2_header(buf, "Id", ""), "ID[\"\"");
  // A name of quotes only still fits the head's buffer.
  const std::string quotes(79, '"');
  EXPECT_EQ(std::strlen(qo_wkt2_header(buf, "lengthunit", quotes.c_str())), 11u + 2 + 158);
}

}  // namespace

}  // namespace wkt2_token_test

// Guard of the tokenizer's search for an element's keyword: generated texts of keyword pieces in
// mixed case with separators, brackets, quotes and non-ASCII bytes, searched in both dialects
// for keyword lists (present, absent, partly present, empty), with the token sets recorded as
// one checksum.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_string.h"
#include "coord/text/wkt/qo_wkt.h"
#include "fnv_digest.h"
#include "splitmix_rng.h"

namespace wkt_keyword_guard_test {

namespace {

const char *const kPieces[] = {
    "VERTCS", "vert_cs", "Vert CS", "VERT-CS", "VERTCRS", "VerticalCRS", "VERTICALCRS",
    "GEOGCS", "geog cs", "PROJCS", "Proj_CS", "DATUM", "VDATUM", "UNIT", "LengthUnit",
    "BASEVERTCRS", "V", "v", "ERT", "CS", "CRS", "[", "]", "(", ")", ",", "\"name\"",
    "\"VERTCS[\"", "'x'", " ", "  ", "\t", "_", "-", "/", "\\", "\xC3\xA9", "\xC4\xB0",
    "\xFF", "1.5", "0", "\"\"", "AUTHORITY[\"EPSG\",5703]", "VERTCS[\"h\",VDATUM[\"d\"]]"};

const char *const kKeywordLists[][3] = {
    {"vertcs", nullptr, nullptr},   {"VERTCRS", "VERTICALCRS", nullptr},
    {"geogcs", "projcs", nullptr},  {"datum", nullptr, nullptr},
    {"vert_cs", nullptr, nullptr},  {"", "vertcs", nullptr},
    {"v", nullptr, nullptr},        {"unit", "lengthunit", nullptr},
    {"BASEVERTCRS", "VERTCRS", nullptr}};

void MixTokens(test_digest::Fnv &fnv, int32_t rc, const qo_wkt_tokens &t) {
  fnv.Mix(static_cast<uint64_t>(rc));
  fnv.Mix(static_cast<uint64_t>(t.severity));
  fnv.Mix(static_cast<uint64_t>(t.msgnum));
  for (const char *p = t.msg; *p; p++) fnv.Byte(static_cast<uint8_t>(*p));
  fnv.Mix(static_cast<uint64_t>(t.count));
  for (int32_t i = 0; i < t.count && i < QO_WKT_MAX_TOKENS; i++) {
    for (const char *p = t.tokens[i].token; *p; p++) fnv.Byte(static_cast<uint8_t>(*p));
    fnv.Byte(0);
    fnv.Mix(static_cast<uint64_t>(t.tokens[i].depth));
  }
}

TEST(WktKeywordGuard, TokenSetsUnchanged) {
  test_rng::SplitMix rng{20261215};
  constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];
  constexpr int kListCount = sizeof kKeywordLists / sizeof kKeywordLists[0];
  auto tokens = std::make_unique<qo_wkt_tokens>();
  test_digest::Fnv fnv;
  int32_t found = 0;
  for (int n = 0; n < 6000; n++) {
    std::string text;
    const int pieces = 1 + static_cast<int>(rng.Next() * 24);
    for (int k = 0; k < pieces; k++) text += kPieces[static_cast<int>(rng.Next() * kPieceCount)];
    const char *const *list = kKeywordLists[n % kListCount];
    const qo_wkt_frame::TokenDialect &dialect =
        n % 2 ? qo_wkt_frame::kWkt2Tokens : qo_wkt_frame::kWkt1Tokens;
    const int32_t rc = qo_wkt_frame::str_to_tokens(tokens.get(), text.c_str(), list, dialect);
    MixTokens(fnv, rc, *tokens);
    found += rc == 0;
  }
  // The exported entry (a keyword and an alternative) on a definition of each kind.
  const char *const texts[] = {
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
      "VERTCS[\"EGM96_Geoid\",VDATUM[\"EGM96_Geoid\"],PARAMETER[\"Vertical_Shift\",0.0],"
      "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]",
      "COMPD_CS[\"x\", PROJCS[\"p\", GEOGCS[\"g\"]], vert cs [\"v\"]]", "", "   "};
  for (const char *text : texts) {
    for (const char *kw : {"vertcs", "geogcs", "unit", "", "spheroid"}) {
      for (const char *alt : {static_cast<const char *>(nullptr), "datum", "vdatum"}) {
        const int32_t rc = qo_wkt_str_to_tokens(tokens.get(), text, kw, alt);
        MixTokens(fnv, rc, *tokens);
        found += rc == 0;
      }
    }
  }
  EXPECT_EQ(found, 1210);
  EXPECT_EQ(fnv.h, 13322152181485062397u);
}

// The tokenizer's search answers the very place the engine's case- and separator-blind search
// does: texts and needles of the same pieces, needles beginning with a separator, longer than
// the text, empty or null.
TEST(WktKeywordGuard, SearchAsTheEngines) {
  test_rng::SplitMix rng{7};
  constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];
  auto piece = [&] { return std::string(kPieces[static_cast<int>(rng.Next() * kPieceCount)]); };
  int32_t hits = 0;
  for (int n = 0; n < 20000; n++) {
    std::string text, needle;
    const int pieces = static_cast<int>(rng.Next() * 12);
    for (int k = 0; k < pieces; k++) text += piece();
    needle = piece();
    if (n % 3 == 0) needle += piece();
    if (n % 7 == 0) needle = text.substr(static_cast<size_t>(rng.Next() * (text.size() + 1)));
    const char *found = qo_wkt_frame::find_ci(text.c_str(), needle.c_str());
    EXPECT_EQ(found, qo_strstr_ci(text.c_str(), needle.c_str())) << text << " / " << needle;
    hits += found != nullptr;
  }
  EXPECT_GT(hits, 4000);
  EXPECT_LT(hits, 16000);
  EXPECT_EQ(qo_wkt_frame::find_ci(nullptr, "v"), nullptr);
  EXPECT_EQ(qo_wkt_frame::find_ci("", "v"), nullptr);
  const char *text = "VERTCS";
  EXPECT_EQ(qo_wkt_frame::find_ci(text, ""), text);
  EXPECT_EQ(qo_wkt_frame::find_ci(text, nullptr), text);
}

}  // namespace

}  // namespace wkt_keyword_guard_test

// "+init=" expansion from init files the tests write under a fresh data home: single and
// multi-line records, comments, defaults from proj_def.dat, the messages, refused file names,
// records naming further init references, and the numeric code of a reference.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/qo_textforms.h"

namespace proj4_init_test {

namespace {

// Gives each test its own data home with a proj4 directory full of init files, and puts the
// previous home back afterwards. Tests can therefore change nothing for one another.
class Proj4InitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *old = qo_datahome_getdir();
    old_home_ = old ? old : "";
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/proj4_init_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    // home_ must be set before any call of save, which builds its paths from it.
    qo_datahome_setdir(home_.c_str());
    // The records cover one line, several lines with comment and blank line, an empty name, and an
    // "+init" inside a record. Code 4326 appears twice, and the first record is the one that
    // counts. Record 9 has no no_defs, so the defaults apply to it.
    save("epsg",
         "# a comment line\n"
         "<4326> +proj=longlat +datum=WGS84 +no_defs <>\n"
         "<4327>\n"
         "+proj=longlat # the rest is a comment +ellps=bessel\n"
         "\n"
         "+datum=WGS84 +no_defs <>\n"
         "<9> +proj=longlat +ellps=intl +towgs84=1,2,3 <>\n"
         "<10> +proj=longlat +init=other:1 +no_defs <>\n"
         "<> +proj=empty +no_defs <>\n"
         "<4326> +proj=second +no_defs <>\n");
    // The extension is part of the file name only: a reference to "other:1" finds this file.
    save("other.txt", "<1> +proj=longlat +ellps=GRS80 +pm=paris +no_defs <>\n");
    save("proj_def.dat",
         "<longlat>\n+lat_0=1 +ellps=bessel <>\n"
         "<general> +ellps=WGS84 +towgs84=0,0,0 +k=1 <>\n");
    // Twenty lines of a little over 300 characters make a record of about 6100 characters, too
    // long for one token set.
    std::string big = "<big> +proj=longlat\n";
    for (int i = 0; i < 20; ++i) big += "+x" + std::to_string(i) + "=" + std::string(300, '1') + "\n";
    big += "+no_defs <>\n";
    save("large", big);
  }
  void TearDown() override {
    // The old home is restored before the files go, so the library never points at a deleted
    // directory.
    qo_datahome_setdir(old_home_.c_str());
    // The files have to go first, because a directory can only be removed when it is empty.
    for (const std::string &f : files_) std::remove(f.c_str());
    std::remove((home_ + "/proj4").c_str());
    std::remove(home_.c_str());
  }
  void save(const std::string &name, const std::string &text) {
    const std::string dir = home_ + "/proj4";
    qo_path_make_dir(dir.c_str(), 1);
    const std::string path = dir + "/" + name;
    FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    // A path is noted only once the file has been written, so TearDown removes just what was
    // created.
    files_.push_back(path);
  }
  // Runs only the expansion, without building an object, and returns the resulting tokens without
  // their plus signs. The files are found through the data home that SetUp has set.
  static std::vector<std::string> expand(const char *text, qo_errext *err, int32_t *result) {
    qo_str_tokens t;
    qo_proj4_tokenize_str(&t, text);
    qo_err_clear(err);
    *result = qo_proj4_init(&t, err);
    std::vector<std::string> out;
    // The tokens are copied out because the token set is local to this function.
    for (int32_t i = 0; i < t.count; ++i) out.emplace_back(t.tokens[i]);
    return out;
  }

  std::string home_, old_home_;
  std::vector<std::string> files_;
};

using Tokens = std::vector<std::string>;

TEST_F(Proj4InitTest, RecordsMergeBehindTheUsersTokens) {
  struct Case {
    const char *text;
    // The order is the user's tokens, then the record's, then the defaults, and a token is left
    // out when an earlier one already answers it. A user's datum=NAD27 thus drops the record's
    // datum=WGS84, and for epsg:9 also its ellps=intl. The token no_defs keeps all defaults out,
    // and a string without "+init" gets none.
    Tokens tokens;
  } cases[] = {
      {"+init=epsg:4326", {"init=epsg:4326", "proj=longlat", "datum=WGS84", "no_defs"}},
      {"+init=epsg:4327", {"init=epsg:4327", "proj=longlat", "datum=WGS84", "no_defs"}},
      {"+init=epsg:4326 +datum=NAD27", {"init=epsg:4326", "datum=NAD27", "proj=longlat",
                                        "no_defs"}},
      {"+init=other:1", {"init=other:1", "proj=longlat", "ellps=GRS80", "pm=paris", "no_defs"}},
      // Defaults: the projection's record, then "general"; nothing the set answers is added.
      {"+init=epsg:9", {"init=epsg:9", "proj=longlat", "ellps=intl", "towgs84=1,2,3", "lat_0=1",
                        "k=1"}},
      {"+init=epsg:9 +datum=NAD27", {"init=epsg:9", "datum=NAD27", "proj=longlat",
                                     "towgs84=1,2,3", "lat_0=1", "k=1"}},
      {"+init=epsg:", {"init=epsg:", "proj=empty", "no_defs"}},
      // A record's own "+init" is never followed.
      {"+init=epsg:10", {"init=epsg:10", "proj=longlat", "no_defs"}},
      {"+proj=longlat +ellps=intl", {"proj=longlat", "ellps=intl"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    int32_t result = 0;
    EXPECT_EQ(expand(c.text, &err, &result), c.tokens);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err.severity, 0);
  }
}

TEST_F(Proj4InitTest, RecordsTooLargeForATokenSetAreRefused) {
  qo_errext err;
  int32_t result = 0;
  // The refused record adds nothing, not even its proj token. With no projection known, the
  // longlat defaults with lat_0=1 stay out as well.
  const Tokens tokens = expand("+init=large:big", &err, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(err.code, 705);
  EXPECT_STREQ(err.text, "large:big");
  // Only the defaults of all strings join.
  EXPECT_EQ(tokens, (Tokens{"init=large:big", "ellps=WGS84", "towgs84=0,0,0", "k=1"}));
}

TEST_F(Proj4InitTest, Messages) {
  struct Case {
    const char *text;
    // The result is 0 when the reference is malformed or its file cannot be opened, and 1 once the
    // file is open, even if the record is missing. So 705 comes with a result of 1, and callers
    // must check the error too.
    int32_t result;
    int32_t code;
    const char *message;
  } cases[] = {
      {"+init=epsg", 0, 719, "epsg"},
      {"+init=nofile:1", 0, 720, "nofile"},
      {"+init=epsg:999999", 1, 705, "epsg:999999"},
      // File names a text chooses stay plain names under the data home.
      {"+init=../proj4/epsg:4326", 0, 719, "../proj4/epsg:4326"},
      {"+init=/etc/passwd:1", 0, 719, "/etc/passwd:1"},
      {"+init=proj4/epsg:4326", 0, 719, "proj4/epsg:4326"},
      {"+init=..:1", 0, 719, "..:1"},
      {"+init=:4326", 0, 719, ":4326"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    // Starting at -1 shows that the expansion really set a result, as it returns only 0 or 1 here.
    int32_t result = -1;
    expand(c.text, &err, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.text, c.message);
    EXPECT_EQ(err.category, 16);
  }
  // A file name of 75 characters is refused as malformed, with 719, before any file is looked for;
  // a missing file would give 720.
  const std::string long_ref = "+init=" + std::string(75, 'e') + ":4326";
  qo_errext err;
  int32_t result = -1;
  expand(long_ref.c_str(), &err, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(err.code, 719);
  // Opening refuses such names itself.
  EXPECT_EQ(qo_proj4_init_fp_open("../epsg"), nullptr);
  EXPECT_EQ(qo_proj4_init_fp_open(""), nullptr);
  // This path would lead back to the epsg file that exists, so the null can only come from the
  // check of the name.
  EXPECT_EQ(qo_proj4_init_fp_open_dir((home_ + "/proj4").c_str(), "../proj4/epsg"), nullptr);
  // A plain name opens, and the .txt extension is tried without being asked for.
  FILE *f = qo_proj4_init_fp_open_dir((home_ + "/proj4").c_str(), "other");
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);
}

TEST_F(Proj4InitTest, ThroughTheEntryPoint) {
  qo_errext err;
  // The raw pointer is owned by this test and has to be deleted by hand below.
  qo_struct_t *g = qo_proj4_str_to_object(0, "+init=epsg:4326", nullptr, &err);
  ASSERT_NE(g, nullptr);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_object_name(qo_geogcs_datum(g), name), "D_WGS_1984");
  qo_object_del(g);
  EXPECT_EQ(qo_proj4_str_to_object(0, "+init=nofile:1", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 720);
  // 705 stays the first error when no constructor runs after it.
  EXPECT_EQ(qo_proj4_str_to_object(0, "+init=epsg:999999", nullptr, &err), nullptr);
  // The defaults carry no proj keyword, so no system can be made, yet the missing record is
  // reported rather than the 701 that would follow from it.
  EXPECT_EQ(err.code, 705);
}

// Works on the text alone, so it needs no init files and no fixture. The number after the last
// colon counts, as in "a:b:27700", and a sign is kept. Trailing characters as in "3001x" give 0,
// and a number too large for the type is held at 2147483647.
TEST(Proj4InitCodeTest, CodesOfReferences) {
  struct Case {
    const char *text;
    int32_t code;
  } cases[] = {
      {"+init=epsg:4326 +no_defs", 4326}, {"+proj=longlat", 0},       {"+init=nad83:-1", -1},
      {"+init=nad27:3001x", 0},           {"+init=a:b:27700", 27700}, {"+init=epsg:", 0},
      {"", 0},                            {"+init=epsg:99999999999", 2147483647},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qo_proj4_init_code(c.text), c.code);
  }
  // Null gives 0, the same answer as a string without a reference, so 0 cannot be used to tell the
  // cases apart.
  EXPECT_EQ(qo_proj4_init_code(nullptr), 0);
}

}  // namespace

}  // namespace proj4_init_test

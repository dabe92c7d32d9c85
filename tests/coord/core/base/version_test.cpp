// Version texts and numbers, and the shared-library loader against the system's
// own C mathematics library (always present), a missing library and a missing
// symbol.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/base/qo_version.h"

namespace version_test {

namespace {

TEST(Version, NumbersBeforeAnyOtherCall) {
  // The numbers are parsed from the text on first use, whichever function comes first.
  EXPECT_EQ(qo_version_major(), 11);
  EXPECT_EQ(qo_version_buildno(), 2560);
  EXPECT_EQ(qo_version_minor(), 1);
  EXPECT_EQ(qo_version_release(), 0);
}

TEST(Version, Texts) {
  EXPECT_STREQ(qo_version(), "Zelk Qorvane version 11.1.0.2560");
  EXPECT_STREQ(qo_version_string(), "11.1.0.2560");
  EXPECT_STREQ(qo_sccs_id, "@(#)Zelk Qorvane version 11.1.0.2560");
}

using CosFn = double (*)(double);

TEST(Library, LoadsSystemLibraryAndFindsSymbol) {
  qo_loadlib *lib = qo_loadlib_open("libm.so.6");
  ASSERT_NE(lib, nullptr);
  EXPECT_STREQ(lib->path, "libm.so.6");
  EXPECT_EQ(lib->upath[0], u'l');
  EXPECT_EQ(lib->upath[8], u'6');
  EXPECT_EQ(lib->upath[9], 0);
  auto cosine = reinterpret_cast<CosFn>(qo_loadlib_address(lib, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(qo_loadlib_address(lib, "qo_no_such_symbol_anywhere"), nullptr);
  EXPECT_EQ(qo_loadlib_address(lib, nullptr), nullptr);
  qo_loadlib_close(lib, 1);
}

TEST(Library, RefusesEmptyMissingAndOverlongNames) {
  EXPECT_EQ(qo_loadlib_open(nullptr), nullptr);
  EXPECT_EQ(qo_loadlib_open(""), nullptr);
  EXPECT_EQ(qo_loadlib_open("qo_no_such_library"), nullptr);
  EXPECT_EQ(qo_loadlib_open("/nonexistent/dir/qo_no_such_library.so.1"), nullptr);
  EXPECT_EQ(qo_loadlib_open("x.dll"), nullptr);
  const std::string longname(800, 'a');
  EXPECT_EQ(qo_loadlib_open(longname.c_str()), nullptr);
  EXPECT_EQ(qo_loadlib_address(nullptr, "cos"), nullptr);
  qo_loadlib_close(nullptr, 1);  // ignored
}

// A scratch directory holding links to the C mathematics library under the
// names the loader composes, so that the composed paths can be seen to load.
class LibraryNames : public ::testing::Test {
 protected:
  void SetUp() override {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(static_cast<CosFn>(&::cos)), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    target_ = info.dli_fname;
    char tmpl[] = "/tmp/qo_loadlib_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char *name : {"libqotest.so", "qoplain.so.1", "qowin.dll"}) {
      const std::string link = dir_ + "/" + name;
      ASSERT_EQ(symlink(target_.c_str(), link.c_str()), 0);
      links_.push_back(link);
    }
  }
  void TearDown() override {
    for (const std::string &l : links_) unlink(l.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  // Opens name, checks the composed path and closes the record (leaving the
  // library loaded).
  void ExpectLoads(const std::string &name, const std::string &path) {
    qo_loadlib *lib = qo_loadlib_open(name.c_str());
    ASSERT_NE(lib, nullptr) << name;
    EXPECT_EQ(std::string(lib->path), path);
    EXPECT_NE(qo_loadlib_address(lib, "sin"), nullptr);
    qo_loadlib_close(lib, 0);
  }
  std::string target_;
  std::string dir_;
  std::vector<std::string> links_;
};

TEST_F(LibraryNames, ComposesPathFromShortName) {
  ExpectLoads(dir_ + "/qotest", dir_ + "/libqotest.so");
  ExpectLoads(dir_ + "/libqotest", dir_ + "/libqotest.so");
  ExpectLoads(dir_ + "/libqotest.so", dir_ + "/libqotest.so");
  ExpectLoads(dir_ + "/qoplain.so.1", dir_ + "/qoplain.so.1");
  ExpectLoads(dir_ + "/qowin.dll", dir_ + "/qowin.dll");
  // The "lib" prefix test is case-sensitive: "LIBqotest" becomes
  // libLIBqotest.so, not there.
  EXPECT_EQ(qo_loadlib_open((dir_ + "/LIBqotest").c_str()), nullptr);
  // The extension is kept as given: "qoplain.so" has no link.
  EXPECT_EQ(qo_loadlib_open((dir_ + "/qoplain.so").c_str()), nullptr);
}

TEST_F(LibraryNames, CloseWithAndWithoutUnload) {
  // The library stays usable through a second record after the first is freed
  // without unloading.
  qo_loadlib *first = qo_loadlib_open((dir_ + "/qotest").c_str());
  ASSERT_NE(first, nullptr);
  qo_loadlib *second = qo_loadlib_open((dir_ + "/qotest").c_str());
  ASSERT_NE(second, nullptr);
  qo_loadlib_close(first, 0);
  auto cosine = reinterpret_cast<CosFn>(qo_loadlib_address(second, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  qo_loadlib_close(second, 1);
}

}  // namespace

}  // namespace version_test

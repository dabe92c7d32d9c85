// Paths, files, directory walks, bounded formatting and the data home search. File system cases
// run in a fresh temporary directory; the first read of QODATAHOME runs in a fresh process.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"

namespace file_test {

namespace fs = std::filesystem;

namespace {

// RunChild sets this variable and kChild reads it. Its presence is what turns a run of this test
// binary into a child that checks one scenario and exits.
constexpr const char *kScenarioVar = "QO_FILE_TEST_SCENARIO";

// Runs in a child before main when the scenario variable is set: exit status 0 means the data
// home behaved as expected.
const int kChild = [] {
  const char *scenario = getenv(kScenarioVar);
  // In a normal run the variable is absent, so the initializer does nothing and main runs the
  // tests.
  if (scenario == nullptr) return 0;
  const std::string s = scenario;
  // The exit codes tell failures apart: 1 is an unknown scenario name, 2 a wrong data home, and 4,
  // set in RunChild, a failed exec.
  int status = 1;
  if (s == "first-read") {
    // Read at the first use, then never again.
    const std::string first = qo_datahome_getdir();
    // Changing the variable after the first read is the point of the scenario: a second read would
    // return "/elsewhere".
    setenv("QODATAHOME", "/elsewhere", 1);
    const std::string second = qo_datahome_getdir();
    status = first == "/opt/a;/opt/b" && second == first ? 0 : 2;
  } else if (s == "setter-first") {
    // The setter runs before any get while the parent has put "/opt/a" in the environment. The
    // first get must not replace the set value with it.
    qo_datahome_setdir("/set");
    status = std::string(qo_datahome_getdir()) == "/set" ? 0 : 2;
  } else if (s == "unset") {
    // Both forms of the list must be empty. The parent also uses this scenario with a value that
    // is too long.
    status = std::string(qo_datahome_getdir()).empty() && qo_datahome_getdir_u()[0] == 0 ? 0 : 2;
  }
  // Leaves at once, so main and the test runner never start in the child, and no exit handlers
  // run.
  _exit(status);
}();

// Forks and then executes the same binary again. A fork alone would copy the library's state, in
// which the environment may already have been read; only a fresh program image starts before the
// first use. Returns the child's exit code, or -1 if it did not exit normally.
int RunChild(const std::string &scenario, const char *datahome) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A null value removes the variable, so that a setting inherited from the tester's shell
    // cannot influence the scenario.
    if (datahome != nullptr)
      setenv("QODATAHOME", datahome, 1);
    else
      unsetenv("QODATAHOME");
    setenv(kScenarioVar, scenario.c_str(), 1);
    // This link names the running program itself on Linux, so no path to the test binary is
    // needed. The child inherits the environment prepared above.
    execl("/proc/self/exe", "file_test_child", static_cast<char *>(nullptr));
    // Reached only if the exec failed, since a successful one does not return.
    _exit(4);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Widens byte by byte, which is right for ASCII only. The test with accented letters therefore
// uses 16-bit literals instead.
std::u16string U(const std::string &s) {
  return std::u16string(s.begin(), s.end());
}

// The way back, also for ASCII only. Null gives an empty string, so tests that must tell null from
// empty compare the pointer itself.
std::string A(const qo_uchar *s) {
  std::string out;
  for (; s != nullptr && *s != 0; ++s) out += static_cast<char>(*s);
  return out;
}

// Creates missing parent directories, so a test can name a nested file directly. The stream is a
// temporary that closes at the end of its statement, so the content is written before the function
// returns.
void Touch(const fs::path &p, const std::string &content = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/qo_file_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Removes symbolic links themselves without following them, which matters for the tests that
  // link back up the tree.
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string &rel) const { return dir_ + "/" + rel; }
  std::string dir_;
};

// Paths.

TEST(FilePath, Separators) {
  EXPECT_EQ(qo_path_sep_char(), '/');
  EXPECT_EQ(qo_path_sep_char_type(1), '/');
  EXPECT_EQ(qo_path_sep_char_type(2), '\\');
  // Only types 1 and 2 name a separator; other values fall back to that of the platform.
  EXPECT_EQ(qo_path_sep_char_type(0), '/');
  EXPECT_EQ(qo_path_sep_char_type(7), '/');

  // The path is changed in place, so one array serves both directions: first each separator
  // becomes a backslash, then each becomes a slash.
  char path[] = "a\\b/c\\";
  EXPECT_STREQ(qo_path_fix(path, 2), "a\\b\\c\\");
  EXPECT_STREQ(qo_path_fix(path, 0), "a/b/c/");
  EXPECT_EQ(qo_path_fix(nullptr, 1), nullptr);
  std::u16string u = U("x\\y/z");
  EXPECT_EQ(A(qo_path_fix_u(u.data(), 1)), "x/y/z");
}

// Both separators count on input, and the last one splits the path. Each case runs through the
// 8-bit and the 16-bit functions with the same expectations.
TEST(FilePath, BaseNameDirectoryAndExtension) {
  struct Case {
    const char *path;
    const char *base;
    const char *dir;
    const char *ext;  // null: none
  };
  // The edge cases carry the rules. A bare name has directory ".", but an empty path has an empty
  // one, and "/x" gives "" and not "/". A dot in a directory name is no extension, and "a." has an
  // empty extension, which differs from having none.
  const Case cases[] = {
      {"a/b\\c.txt", "c.txt", "a/b", "txt"},
      {"x", "x", ".", nullptr},
      {"/x", "x", "", nullptr},
      {"/a/b", "b", "/a", nullptr},
      {"dir/", "", "dir", nullptr},
      {"a.b/c", "c", "a.b", nullptr},
      {"grid.tar.GZ", "grid.tar.GZ", ".", "GZ"},
      {"a.", "a.", ".", ""},
      {"", "", "", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(qo_path_basename(c.path), c.base);
    char dir[QO_PATH_SIZE];
    EXPECT_STREQ(qo_path_dirname(dir, c.path), c.dir);
    if (c.ext == nullptr)
      EXPECT_EQ(qo_path_ext_get(c.path), nullptr);
    else
      EXPECT_STREQ(qo_path_ext_get(c.path), c.ext);

    const std::u16string u = U(c.path);
    EXPECT_EQ(A(qo_path_basename_u(u.c_str())), c.base);
    qo_uchar dir_u[QO_PATH_SIZE_U];
    EXPECT_EQ(A(qo_path_dirname_u(dir_u, u.c_str())), c.dir);
    if (c.ext == nullptr)
      EXPECT_EQ(qo_path_ext_get_u(u.c_str()), nullptr);
    else
      EXPECT_EQ(A(qo_path_ext_get_u(u.c_str())), c.ext);
  }
  EXPECT_EQ(qo_path_basename(nullptr), nullptr);
  EXPECT_EQ(qo_path_ext_get(nullptr), nullptr);
  // The junk shows that a null path still writes an empty result.
  char dir[QO_PATH_SIZE] = "junk";
  EXPECT_STREQ(qo_path_dirname(dir, nullptr), "");
  EXPECT_EQ(qo_path_dirname(nullptr, "a/b"), nullptr);
  // Cut in place.
  char path[QO_PATH_SIZE] = "/data/ntv2/grid.gsb";
  // Source and destination are the same buffer, so the function must not clear the destination
  // before it has read the path.
  EXPECT_STREQ(qo_path_dirname(path, path), "/data/ntv2");
  char name[QO_PATH_SIZE] = "grid.gsb";
  EXPECT_STREQ(qo_path_dirname(name, name), ".");
}

// A directory part that is too long gives an empty result and not a shortened one, since a cut
// path would name a different directory.
TEST(FilePath, DirectoryPartThatDoesNotFitIsRefused) {
  const std::string src = std::string(800, 'd') + "/f";
  struct {
    char dir[QO_PATH_SIZE];
    char guard[16];
  } out;
  memset(&out, 'g', sizeof out);
  EXPECT_STREQ(qo_path_dirname(out.dir, src.c_str()), "");
  EXPECT_EQ(std::string(out.guard, sizeof out.guard), std::string(16, 'g'));
  // The whole path is 769 characters long and still accepted: the limit applies to the directory
  // part, whose 767 characters fit with the terminator.
  const std::string fits = std::string(767, 'd') + "/f";
  EXPECT_EQ(std::string(qo_path_dirname(out.dir, fits.c_str())), std::string(767, 'd'));
}

// An extension is added unless the path already ends in it, and a different one is kept: "a.txt"
// with "gsb" becomes "a.txt.gsb". The comparison ignores case and a leading dot and takes '-' and
// '_' as equal, so "a.b-c" already has "b_c". An empty extension or a lone dot adds nothing.
TEST(FilePath, ExtensionSet) {
  struct Case {
    const char *path;
    const char *ext;
    const char *result;
  };
  const Case cases[] = {
      {"grid.GSB", ".gsb", "grid.GSB"},
      {"grid.gsb", "GSB", "grid.gsb"},
      {"a.txt", "gsb", "a.txt.gsb"},
      {"a", "gsb", "a.gsb"},
      {"a", "", "a"},
      {"a", ".", "a"},
      {"dir.d/a", "las", "dir.d/a.las"},
      {"a.b-c", "b_c", "a.b-c"},
  };
  for (const Case &c : cases) {
    char path[QO_PATH_SIZE];
    strcpy(path, c.path);
    EXPECT_STREQ(qo_path_ext_set(path, c.ext), c.result) << c.path << " " << c.ext;
    std::u16string u = U(c.path);
    // The function appends in place, so the string is widened to the full path size first.
    u.resize(QO_PATH_SIZE_U);
    const std::u16string ext = U(c.ext);
    EXPECT_EQ(A(qo_path_ext_set_u(u.data(), ext.c_str())), c.result);
  }
  char path[QO_PATH_SIZE] = "a";
  EXPECT_STREQ(qo_path_ext_set(path, nullptr), "a");
  EXPECT_EQ(qo_path_ext_set(nullptr, "x"), nullptr);
}

// A separator is added only if the path is not empty and does not already end in one of either
// kind. An empty name still gets its separator, so "a" becomes "a/".
TEST(FilePath, Concatenation) {
  struct Case {
    const char *dst;
    const char *name;
    const char *result;
  };
  const Case cases[] = {
      {"", "x", "x"},       {"a", "b", "a/b"},    {"a/", "b", "a/b"},
      {"a\\", "b", "a\\b"}, {"/", "etc", "/etc"}, {"a", "", "a/"},
  };
  for (const Case &c : cases) {
    char dst[QO_PATH_SIZE];
    strcpy(dst, c.dst);
    EXPECT_STREQ(qo_path_dircat(dst, c.name), c.result);
    // The first append changed the buffer, so the starting path is restored for the second
    // function.
    strcpy(dst, c.dst);
    EXPECT_STREQ(qo_path_filecat(dst, c.name), c.result);
    std::u16string u = U(c.dst);
    u.resize(QO_PATH_SIZE_U);
    const std::u16string name = U(c.name);
    EXPECT_EQ(A(qo_path_dircat_u(u.data(), name.c_str())), c.result);
  }
  char dst[QO_PATH_SIZE] = "a";
  // Unlike an empty name, a null name does not even add the separator.
  EXPECT_STREQ(qo_path_filecat(dst, nullptr), "a");
  EXPECT_EQ(qo_path_filecat(nullptr, "b"), nullptr);
}

// Starting from 760 characters, a separator or dot plus 10 more would make 771, which is over the
// limit of 767. Such an append is refused as a whole and signalled by null.
TEST(FilePath, AppendsNeverRunPastThePathBuffer) {
  struct {
    char path[QO_PATH_SIZE];
    char guard[16];
  } buf;
  memset(&buf, 'g', sizeof buf);
  const std::string base(760, 'p');
  strcpy(buf.path, base.c_str());
  EXPECT_EQ(qo_path_filecat(buf.path, "0123456789"), nullptr);
  EXPECT_EQ(qo_path_dircat(buf.path, "0123456789"), nullptr);
  EXPECT_EQ(qo_path_ext_set(buf.path, "abcdefghij"), nullptr);
  // Not even the separator may have been written by the refused calls.
  EXPECT_EQ(std::string(buf.path), base);  // unchanged
  EXPECT_EQ(std::string(buf.guard, sizeof buf.guard), std::string(16, 'g'));
  // Exactly 767 bytes still fit.
  EXPECT_NE(qo_path_filecat(buf.path, "012345"), nullptr);
  // 760 + 1 + 6 = 767, the longest path that leaves room for the terminator.
  EXPECT_EQ(strlen(buf.path), 767u);

  struct {
    qo_uchar path[QO_PATH_SIZE_U];
    qo_uchar guard[8];
  } ubuf;
  std::fill(std::begin(ubuf.guard), std::end(ubuf.guard), u'g');
  const std::u16string ubase = U(std::string(250, 'p'));
  // The extra unit copies the terminator, which the append needs to find the end of the path.
  std::copy(ubase.c_str(), ubase.c_str() + ubase.size() + 1, ubuf.path);
  const std::u16string name = U("0123456789");
  // The same check in 16-bit units with a shorter path buffer: 250 + 1 + 10 = 261 units do not
  // fit.
  EXPECT_EQ(qo_path_filecat_u(ubuf.path, name.c_str()), nullptr);
  EXPECT_EQ(qo_path_ext_set_u(ubuf.path, name.c_str()), nullptr);
  EXPECT_EQ(A(ubuf.path), std::string(250, 'p'));
  EXPECT_EQ(std::u16string(ubuf.guard, 8), std::u16string(8, u'g'));
}

// Files and directories.

using FileSystem = TempDir;

TEST_F(FileSystem, TypesAndTimes) {
  Touch(P("f.txt"));
  fs::create_directory(P("d"));
  EXPECT_EQ(qo_path_type(P("missing").c_str()), QO_PATH_TYPE_NONE);
  EXPECT_EQ(qo_path_type(P("f.txt").c_str()), QO_PATH_TYPE_FILE);
  EXPECT_EQ(qo_path_type(P("d").c_str()), QO_PATH_TYPE_DIR);
  // A device is neither a file nor a directory, so it has a type of its own.
  EXPECT_EQ(qo_path_type("/dev/null"), QO_PATH_TYPE_OTHER);
  EXPECT_EQ(qo_path_type(nullptr), QO_PATH_TYPE_NONE);
  EXPECT_EQ(qo_path_type(""), QO_PATH_TYPE_NONE);
  EXPECT_EQ(qo_path_type_u(U(P("d")).c_str()), QO_PATH_TYPE_DIR);
  EXPECT_TRUE(qo_path_file_exists(P("f.txt").c_str()));
  EXPECT_FALSE(qo_path_file_exists(P("d").c_str()));
  EXPECT_TRUE(qo_path_dir_exists(P("d").c_str()));
  EXPECT_FALSE(qo_path_dir_exists(P("f.txt").c_str()));
  EXPECT_TRUE(qo_path_file_exists_u(U(P("f.txt")).c_str()));
  EXPECT_TRUE(qo_path_dir_exists_u(U(P("d")).c_str()));

  // A link is followed.
  fs::create_symlink(P("d"), P("link"));
  EXPECT_EQ(qo_path_type(P("link").c_str()), QO_PATH_TYPE_DIR);

  // The directory was made moments ago, so its time must be close to now. Five seconds leave room
  // for a slow machine and for the clock behind file times. A missing directory gives 0.
  const int64_t now = time(nullptr);
  EXPECT_NEAR(static_cast<double>(qo_path_dir_time(P("d").c_str())), static_cast<double>(now), 5);
  EXPECT_NEAR(static_cast<double>(qo_path_dir_time_u(U(P("d")).c_str())), static_cast<double>(now),
              5);
  EXPECT_EQ(qo_path_dir_time(P("missing").c_str()), 0);
}

// Each function answers with its own failure value: no type, -1 or null. A shortened path could
// otherwise name, create or open something else.
TEST_F(FileSystem, LongSixteenBitPathsAreRefused) {
  const std::u16string tooLong = U(dir_ + "/" + std::string(300, 'x'));
  EXPECT_EQ(qo_path_type_u(tooLong.c_str()), QO_PATH_TYPE_NONE);
  EXPECT_EQ(qo_path_mkdir_u(tooLong.c_str()), -1);
  EXPECT_EQ(qo_path_fopen_u(tooLong.c_str(), "w"), nullptr);
}

// Two functions create directories. qo_path_mkdir makes a single level and fails if it exists;
// qo_path_make_dir accepts an existing directory and creates missing parents only when its flag is
// 1.
TEST_F(FileSystem, MakeAndDeleteDirectoriesAndFiles) {
  EXPECT_EQ(qo_path_mkdir(P("one").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(P("one")));
  EXPECT_EQ(qo_path_mkdir(P("one").c_str()), -1);  // exists
  EXPECT_EQ(qo_path_mkdir_u(U(P("two")).c_str()), 0);
  EXPECT_EQ(qo_path_mkdir(P("x/y").c_str()), -1);  // no parent

  EXPECT_EQ(qo_path_make_dir(P("one").c_str(), 0), 0);  // exists
  EXPECT_EQ(qo_path_make_dir(P("p/q").c_str(), 0), -1);
  // Mixed separators and a trailing one are accepted when parents are created.
  EXPECT_EQ(qo_path_make_dir(P("p/q\\r/").c_str(), 1), 0);
  EXPECT_TRUE(fs::is_directory(P("p/q/r")));
  EXPECT_EQ(qo_path_make_dir_u(U(P("u1/u2")).c_str(), 1), 0);
  EXPECT_TRUE(fs::is_directory(P("u1/u2")));

  Touch(P("plain"));
  // A plain file stands where a parent directory is needed, so even the flag cannot help.
  EXPECT_EQ(qo_path_make_dir(P("plain/sub").c_str(), 1), -1);
  EXPECT_EQ(qo_path_make_dir("", 1), -1);

  EXPECT_EQ(qo_path_file_delete(P("plain").c_str()), 0);
  EXPECT_FALSE(fs::exists(P("plain")));
  EXPECT_EQ(qo_path_file_delete(P("plain").c_str()), -1);
  EXPECT_EQ(qo_path_file_delete(P("one").c_str()), -1);  // not a file
  Touch(P("u.txt"));
  EXPECT_EQ(qo_path_file_delete_u(U(P("u.txt")).c_str()), 0);
}

// The working directory belongs to the whole process. It is put back before the checks, and the
// result is kept until then, so that later tests do not run inside a directory that TearDown
// removes.
TEST_F(FileSystem, MakeDirectoryRelativeToTheWorkingDirectory) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  const int result = qo_path_make_dir("a/b/c", 1);
  fs::current_path(saved);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs::is_directory(P("a/b/c")));
}

// Loading turns the text into one line: the tab becomes a space, line ends are dropped and blanks
// at both ends are trimmed. That is why "line" and "second" end up joined.
TEST_F(FileSystem, LoadAndSaveText) {
  Touch(P("in.txt"), "  first\tline\nsecond \n\n");
  char buffer[64] = "junk";
  EXPECT_EQ(qo_path_load_str(P("in.txt").c_str(), buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "first linesecond");
  // Six bytes leave room for five characters and the terminator. The five read are two blanks and
  // "fir", which trimming reduces to "fir".
  char small[6];
  EXPECT_EQ(qo_path_load_str(P("in.txt").c_str(), small, sizeof small), 0);
  EXPECT_STREQ(small, "fir");  // five bytes read, then trimmed
  EXPECT_EQ(qo_path_load_str_u(U(P("in.txt")).c_str(), buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "first linesecond");

  // The buffer is filled again to show that a failed load empties it and does not leave old text
  // behind.
  strcpy(buffer, "junk");
  EXPECT_EQ(qo_path_load_str(P("missing").c_str(), buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(qo_path_load_str("", buffer, sizeof buffer), -1);
  EXPECT_EQ(qo_path_load_str(P("in.txt").c_str(), nullptr, 10), -1);

  // Without the flag a missing parent directory makes the save fail; with it the parents are
  // created.
  EXPECT_EQ(qo_path_save_str(P("deep/er/out.txt").c_str(), "hello", 0), -1);
  EXPECT_EQ(qo_path_save_str(P("deep/er/out.txt").c_str(), "hello", 1), 0);
  std::ifstream in(P("deep/er/out.txt"));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Saving adds a line end, so even the empty text below gives a file of one byte.
  EXPECT_EQ(content, "hello\n");
  EXPECT_EQ(qo_path_save_str_u(U(P("u.txt")).c_str(), "", 0), 0);
  EXPECT_EQ(fs::file_size(P("u.txt")), 1u);
  EXPECT_EQ(qo_path_save_str(P("x.txt").c_str(), nullptr, 0), -1);
  EXPECT_EQ(qo_path_save_str(nullptr, "x", 0), -1);

  // The caller owns the stream and has to close it.
  FILE *f = qo_path_fopen_u(U(P("u.txt")).c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(qo_path_fopen(P("missing").c_str(), "rb"), nullptr);
}

// Directory walks.

class FileWalk : public TempDir {
 protected:
  void SetUp() override {
    // The base class must run first, because P builds its paths from the directory made there.
    TempDir::SetUp();
    for (const char *f :
         {"top.gsb", "TOP2.GSB", "note.txt", "sub/a.gsb", "sub/deeper/b.gsb", "sub/deeper/c.txt"})
      Touch(P(f));
  }
};

// Gathers paths in a set because the order of a walk is not fixed. Returning 0 lets the walk go
// on.
int Collect(void *usrdata, const qo_uchar *path) {
  static_cast<std::set<std::string> *>(usrdata)->insert(A(path));
  return 0;
}

// A nonzero return ends the walk and becomes its result, so the test expects both the 7 and a
// count of exactly 2.
int StopAtSecond(void *usrdata, const qo_uchar *) {
  return ++*static_cast<int *>(usrdata) == 2 ? 7 : 0;
}

TEST_F(FileWalk, ProcessVisitsMatchingFiles) {
  std::set<std::string> seen;
  // Flag 0 stays in the top directory. The pattern ignores case, so TOP2.GSB matches "*.gsb".
  EXPECT_EQ(qo_dir_process(dir_.c_str(), "*.gsb", &seen, 0, Collect), 0);
  EXPECT_EQ(seen, (std::set<std::string>{P("top.gsb"), P("TOP2.GSB")}));

  // The set is emptied between walks, or paths from the previous one would count as found.
  seen.clear();
  EXPECT_EQ(qo_dir_process_u(U(dir_).c_str(), "*.GSB", &seen, 1, Collect), 0);
  EXPECT_EQ(seen, (std::set<std::string>{P("top.gsb"), P("TOP2.GSB"), P("sub/a.gsb"),
                                         P("sub/deeper/b.gsb")}));

  seen.clear();
  // An empty pattern matches all six files, including those without the usual extension.
  EXPECT_EQ(qo_dir_process((dir_ + "/").c_str(), "", &seen, 1, Collect), 0);
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.count(P("note.txt")), 1u);  // no doubled separator

  int count = 0;
  EXPECT_EQ(qo_dir_process(dir_.c_str(), "*", &count, 1, StopAtSecond), 7);
  EXPECT_EQ(count, 2);

  // A missing or empty directory and a null callback count as a walk with nothing to visit, not as
  // an error.
  EXPECT_EQ(qo_dir_process(P("missing").c_str(), "*", &seen, 1, Collect), 0);
  EXPECT_EQ(qo_dir_process("", "*", &seen, 1, Collect), 0);
  EXPECT_EQ(qo_dir_process(dir_.c_str(), "*", &seen, 1, nullptr), 0);
}

// One link leads from sub to the top, the other from sub/deeper to sub, so a walk that followed
// them freely would not end. A file reached again through a link would have a different path text
// and make the set larger than 4.
TEST_F(FileWalk, LinksBackUpTheTreeDoNotLoop) {
  fs::create_directory_symlink(dir_, P("sub/up"));
  fs::create_directory_symlink(P("sub"), P("sub/deeper/again"));
  std::set<std::string> seen;
  EXPECT_EQ(qo_dir_process(dir_.c_str(), "*.gsb", &seen, 1, Collect), 0);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(FileWalk, ListsAreSortedAndFoldedByName) {
  Touch(P("sub/deeper/B.GSB"));  // same file name in another case: a separate entry on disk
  qo_vector *list = qo_dir_list(dir_.c_str(), "*.gsb", 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(qo_vector_elemsize(list), QO_PATH_SIZE);
  std::vector<std::string> paths;
  for (int32_t i = 0; i < qo_vector_length(list); ++i)
    paths.push_back(static_cast<const char *>(qo_vector_get_ptr(list, i)));
  // The list belongs to the caller. Its paths were copied into strings above, so it can go before
  // the checks.
  qo_vector_destroy(list);
  // b.gsb and B.GSB are one path under the name comparison; "sub/a" sorts after "top2".
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0], P("sub/a.gsb"));
  // Five files match but four entries remain. Which of the two spellings is kept depends on the
  // order in which the file system lists them, so both are accepted.
  EXPECT_TRUE(paths[1] == P("sub/deeper/b.gsb") || paths[1] == P("sub/deeper/B.GSB"));
  EXPECT_EQ(paths[2], P("top.gsb"));
  EXPECT_EQ(paths[3], P("TOP2.GSB"));

  qo_vector *ulist = qo_dir_list_u(U(dir_).c_str(), "*.txt", 0);
  ASSERT_NE(ulist, nullptr);
  // The element size is in bytes: 256 units of 16 bits each.
  EXPECT_EQ(qo_vector_elemsize(ulist), 512);
  ASSERT_EQ(qo_vector_length(ulist), 1);
  EXPECT_EQ(A(static_cast<const qo_uchar *>(qo_vector_get_ptr(ulist, 0))), P("note.txt"));
  qo_vector_destroy(ulist);

  // An empty directory name gives an empty list and not null, and that list has to be destroyed
  // too.
  qo_vector *empty = qo_dir_list("", "*", 1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(qo_vector_length(empty), 0);
  qo_vector_destroy(empty);
}

TEST_F(FileWalk, FindFileGivesTheBaseNameAsSpelledOnDisk) {
  char buffer[QO_PATH_SIZE] = "top2.gsb";
  // The name and the result share one buffer, so the search may not write the result before it is
  // done with the name.
  EXPECT_EQ(qo_dir_find_file(dir_.c_str(), buffer, buffer, 0), 1);
  EXPECT_STREQ(buffer, "TOP2.GSB");
  char result[QO_PATH_SIZE] = "untouched";
  // The file lies in sub/deeper, so a search without subdirectories fails and leaves the result
  // alone. With flag 1 it is found, and only the base name is given.
  EXPECT_EQ(qo_dir_find_file(dir_.c_str(), "c.TXT", result, 0), 0);
  EXPECT_STREQ(result, "untouched");
  EXPECT_EQ(qo_dir_find_file(dir_.c_str(), "c.TXT", result, 1), 1);
  EXPECT_STREQ(result, "c.txt");
}

// Formatting and environment.

TEST(FileFormat, BoundedFormatting) {
  char buffer[16];
  // The result is the number of characters stored, 3, where the standard snprintf would return the
  // 6 it wanted to write.
  EXPECT_EQ(qo_snprintf(buffer, 4, "%s", "abcdef"), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(qo_snprintf(buffer, sizeof buffer, "%d-%s", 12, "ab"), 5);
  EXPECT_STREQ(buffer, "12-ab");
  // A size of 1 holds just the terminator.
  EXPECT_EQ(qo_snprintf(buffer, 1, "%s", "abc"), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(qo_snprintf(nullptr, 10, "%s", "abc"), 0);
  EXPECT_EQ(qo_snprintf(buffer, 4, "abc"), 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST(FileFormat, FormattingFailureGivesAnEmptyText) {
  // In the "C" character type a character beyond ASCII cannot be converted: the standard library
  // reports an error, and the result is the full size less one with an empty text.
  const std::string saved = setlocale(LC_CTYPE, nullptr);
  // The name of the old locale was copied into a string first, because this call may overwrite the
  // text that setlocale returned.
  setlocale(LC_CTYPE, "C");
  char buffer[16] = "junk";
  const int n = qo_snprintf(buffer, sizeof buffer, "%ls", L"\u00e9x");
  qo_odprintf("%ls", L"\u00e9x");
  // Restored before the checks, since the locale applies to the whole process and would affect
  // later tests. The expected 15 is the buffer's 16 less one.
  setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(n, 15);
  EXPECT_STREQ(buffer, "");
}

TEST(FileFormat, ConsoleAndPlatformStubs) {
  qo_odprintf("qo console test %d", 1);
  qo_odprintf("%s", std::string(5000, 'c').c_str());  // longer than the console buffer
  qo_odprintf("%s", "");
  EXPECT_EQ(qo_get_windows_registry(), 0);
  EXPECT_EQ(qo_getenv(nullptr), nullptr);
  setenv("QO_FILE_TEST_VALUE", "v", 1);
  EXPECT_STREQ(qo_getenv("QO_FILE_TEST_VALUE"), "v");
  unsetenv("QO_FILE_TEST_VALUE");
}

// Saves and clears the variables that the directory search reads, so that settings of the machine
// running the tests cannot change the results.
class FileDataDirs : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    for (const char *v : {"UNIXHOME", "INSTALLDIR", "installDir"}) {
      // The value is copied before unsetenv, which may invalidate the pointer from getenv.
      if (const char *old = getenv(v)) saved_[v] = old;
      unsetenv(v);
    }
  }
  void TearDown() override {
    // Drops whatever the test has set, then puts back only the variables that existed before.
    for (const char *v : {"UNIXHOME", "INSTALLDIR", "installDir"}) unsetenv(v);
    for (const auto &[k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    TempDir::TearDown();
  }
  std::map<std::string, std::string> saved_;
};

// The value is trimmed, backslashes become slashes and "/qodata" is added, so "C:\two" gives
// "C:/two/qodata". The file in the subdirectory is not read, and INSTALLDIR does not count once a
// properties file has named a directory.
TEST_F(FileDataDirs, PropertiesFilesInTheHomeDirectory) {
  Touch(P(".ZELK.properties"), "x=1\nCoordinateSystemsData=/opt/one  \n");
  Touch(P(".ZELK.properties.local"), "CoordinateSystemsData=C:\\two\nother\n");
  Touch(P("sub/.ZELK.properties"), "CoordinateSystemsData=/not/listed\n");
  setenv("UNIXHOME", dir_.c_str(), 1);
  setenv("INSTALLDIR", "/ignored", 1);
  char list[QO_DATAHOME_SIZE] = "";
  qo_get_zorvel_data_dirs(list);
  EXPECT_STREQ(list, "/opt/one/qodata;C:/two/qodata");
}

// The home directory holds no properties files here, so the installation directory is used. The
// new entry goes behind the one already in the list, and its ".." is left as it is.
TEST_F(FileDataDirs, InstallDirectoryWhenNoPropertiesSayMore) {
  setenv("UNIXHOME", dir_.c_str(), 1);
  setenv("installDir", "D:\\inst", 1);
  char list[QO_DATAHOME_SIZE] = "/first";
  qo_get_zorvel_data_dirs(list);
  EXPECT_STREQ(list, "/first;D:/inst/../coordinatesystemsdata/qodata");
  qo_get_zorvel_data_dirs(nullptr);
}

// Data home.

class DataHome : public TempDir {
 protected:
  // Two roots are set up. "both" exists in each, to show which root wins, while the other files
  // exist once. The two files named secret are the targets that one or two steps up from a/ntv2
  // would reach.
  void SetUp() override {
    TempDir::SetUp();
    Touch(P("a/ntv2/both.gsb"));
    Touch(P("b/ntv2/both.gsb"));
    Touch(P("b/ntv2/NTV2_0.GSB"));
    Touch(P("a/ntv2/sub/x.gsb"));
    Touch(P("b/ntv2/canada/Ntv2_0.gsb"));
    Touch(P("a/vertical/egm/egm96.grd"));
    Touch(P("secret.gsb"));
    Touch(P("a/secret.gsb"));
    Touch(P("a/vertical/vertcon/vertconw"));
    // The second root gets a trailing separator on purpose; results must not contain it twice.
    qo_datahome_setdir((P("a") + ";" + P("b") + "/").c_str());
  }
  void TearDown() override {
    // The list is state of the whole process, so it is emptied before the directories it names
    // disappear.
    qo_datahome_setdir(nullptr);
    TempDir::TearDown();
  }
  // Returns "-" when nothing is found, so that each search can be checked with one string
  // comparison.
  std::string Find(const char *sub1, const char *sub2, const char *name, const char *ext,
                   int mode) {
    char path[QO_PATH_SIZE] = "";
    return qo_datahome_find(path, sub1, sub2, name, ext, mode) ? path : "-";
  }
};

// Setting either form updates both, with trailing separators removed from each entry. A list that
// is too long leaves both forms empty instead of being cut or keeping the previous value.
TEST_F(DataHome, ListIsKeptInBothForms) {
  qo_datahome_setdir("/opt/a;/opt/b/");
  EXPECT_STREQ(qo_datahome_getdir(), "/opt/a;/opt/b");
  EXPECT_EQ(A(qo_datahome_getdir_u()), "/opt/a;/opt/b");

  const std::u16string u = U("/u/x;/u/y\\");
  qo_datahome_setdir_u(u.c_str());
  EXPECT_STREQ(qo_datahome_getdir(), "/u/x;/u/y");
  EXPECT_EQ(A(qo_datahome_getdir_u()), "/u/x;/u/y");

  // The UTF-8 bytes c3 a9 and c3 a0 must become the single units U+00E9 and U+00E0, which a plain
  // widening of bytes would not give.
  const std::string utf8 = "/d\xc3\xa9j\xc3\xa0";
  qo_datahome_setdir(utf8.c_str());
  EXPECT_EQ(std::u16string(qo_datahome_getdir_u()), u"/d\u00e9j\u00e0");

  // 2047 characters are the most an 8-bit list can have. One more empties it, although a valid
  // list was set just before.
  qo_datahome_setdir(std::string(2047, 'h').c_str());
  EXPECT_EQ(strlen(qo_datahome_getdir()), 2047u);
  qo_datahome_setdir(std::string(2048, 'h').c_str());
  EXPECT_STREQ(qo_datahome_getdir(), "");
  EXPECT_EQ(qo_datahome_getdir_u()[0], 0);

  // The 16-bit setter has a lower limit: 255 units are accepted and 256 are not.
  qo_datahome_setdir_u(U(std::string(255, 'h')).c_str());
  EXPECT_EQ(strlen(qo_datahome_getdir()), 255u);
  qo_datahome_setdir_u(U(std::string(256, 'h')).c_str());
  EXPECT_STREQ(qo_datahome_getdir(), "");

  // The routine's return value is treated like a value given to the setter, so its trailing
  // separator goes too. A null routine leaves an empty list.
  qo_datahome_setfunc([]() -> const char * { return "/from/routine/"; });
  EXPECT_STREQ(qo_datahome_getdir(), "/from/routine");
  qo_datahome_setfunc(nullptr);
  EXPECT_STREQ(qo_datahome_getdir(), "");
}

// Each scenario needs its own process, because the fixture has already set the data home in this
// one.
TEST_F(DataHome, EnvironmentIsReadOnceAtFirstUse) {
  EXPECT_EQ(RunChild("first-read", "/opt/a;/opt/b/"), 0);
  EXPECT_EQ(RunChild("setter-first", "/opt/a"), 0);
  EXPECT_EQ(RunChild("unset", nullptr), 0);
  // A value over the length limit counts as no value at all.
  EXPECT_EQ(RunChild("unset", std::string(3000, 'x').c_str()), 0);
}

TEST_F(DataHome, SearchOrderAndModes) {
  // Both roots have this file, and the first one in the list wins.
  EXPECT_EQ(Find("ntv2", nullptr, "both", "gsb", 0), P("a/ntv2/both.gsb"));
  // Mode 1 ignores case and drops a leading "Dataset_" from the name. The next line shows that '-'
  // does as well as '_' there.
  EXPECT_EQ(Find("ntv2", nullptr, "Dataset_ntv2_0", "gsb", 1), P("b/ntv2/NTV2_0.GSB"));
  EXPECT_EQ(Find("ntv2", nullptr, "dataset-ntv2_0", "gsb", 1), P("b/ntv2/NTV2_0.GSB"));
  EXPECT_EQ(Find("ntv2", nullptr, "ntv2_0", "gsb", 0), "-");  // exact spelling only
  // The name already ends in the extension, apart from case, so none is added.
  EXPECT_EQ(Find("ntv2", nullptr, "NTV2_0.GSB", "gsb", 0), P("b/ntv2/NTV2_0.GSB"));
  EXPECT_EQ(Find("ntv2", nullptr, "both", "gsb", 2), "-");
  EXPECT_EQ(Find("ntv2", nullptr, "sub/x", "gsb", 0), P("a/ntv2/sub/x.gsb"));
  EXPECT_EQ(Find("ntv2", nullptr, "sub\\x", "gsb", 0), P("a/ntv2/sub/x.gsb"));
  EXPECT_EQ(Find("ntv2", nullptr, "canada/Ntv2_0", "gsb", 1), P("b/ntv2/canada/Ntv2_0.gsb"));
  EXPECT_EQ(Find("vertical", "egm", "EGM96", "grd", 1), P("a/vertical/egm/egm96.grd"));
  // An empty extension adds no dot.
  EXPECT_EQ(Find("vertical", "vertcon", "vertconw", "", 0), P("a/vertical/vertcon/vertconw"));
  // Without subdirectories the search looks in the root itself.
  EXPECT_EQ(Find(nullptr, nullptr, "secret", "gsb", 0), P("a/secret.gsb"));
  EXPECT_EQ(Find("ntv2", nullptr, "", "gsb", 0), "-");
  EXPECT_EQ(Find("ntv2", nullptr, nullptr, "gsb", 0), "-");

  // The path of a failed search holds the last candidate tried.
  char path[QO_PATH_SIZE];
  EXPECT_EQ(qo_datahome_find(path, "ntv2", nullptr, "nothing", "gsb", 0), 0);
  EXPECT_EQ(std::string(path), P("b/ntv2/nothing.gsb"));
  // The path may be null when only the answer matters.
  EXPECT_EQ(qo_datahome_find(nullptr, "ntv2", nullptr, "both", "gsb", 0), 1);

  // Finds the file as above and opens it; the caller closes the stream.
  FILE *f = qo_datahome_open(path, "ntv2", nullptr, "both", "gsb", 0);
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(std::string(path), P("a/ntv2/both.gsb"));
  EXPECT_EQ(qo_datahome_open(nullptr, "ntv2", nullptr, "none", "gsb", 0), nullptr);
}

// The cut comes before the extension is added: "tail" is dropped, yet ".gsb" still follows the 79
// n's.
TEST_F(DataHome, LongNamesKeepTheirFirst79Characters) {
  const std::string name79(79, 'n');
  Touch(P("a/ntv2/" + name79 + ".gsb"));
  EXPECT_EQ(Find("ntv2", nullptr, (name79 + "tail").c_str(), "gsb", 0),
            P("a/ntv2/" + name79 + ".gsb"));
}

// A ".." between separators of either kind or a leading separator makes the search fail in both
// modes. This holds even for "sub/../both", which would end up inside the data home.
TEST_F(DataHome, NamesNeverLeaveTheDataHome) {
  for (const char *name : {"../secret", "..\\secret", "/etc/passwd", "\\secret",
                           "ntv2/../../secret", "sub/../both", ".."}) {
    EXPECT_EQ(Find("ntv2", nullptr, name, "gsb", 0), "-") << name;
    EXPECT_EQ(Find("ntv2", nullptr, name, "gsb", 1), "-") << name;
  }
  // The subdirectory arguments follow the same rule as the name.
  EXPECT_EQ(Find("..", nullptr, "secret", "gsb", 0), "-");
  EXPECT_EQ(Find("ntv2", "../..", "secret", "gsb", 0), "-");
  // A cut at 79 characters that would leave a parent reference at the end is refused too.
  const std::string cut = std::string(76, 'c') + "/..tail";
  // The directory is created so that the shortened path would exist. With 76 c's, "/.." ends
  // exactly at character 79; before the cut the last part is "..tail", an ordinary name, so the
  // check has to look at the shortened text.
  fs::create_directories(P("a/ntv2/" + std::string(76, 'c')));
  EXPECT_EQ(Find("ntv2", nullptr, cut.c_str(), "", 0), "-");
  EXPECT_EQ(Find("ntv2", nullptr, cut.c_str(), "", 1), "-");
  // Dots inside a name are no parent reference.
  Touch(P("a/ntv2/..both.gsb"));
  EXPECT_EQ(Find("ntv2", nullptr, "..both", "gsb", 0), P("a/ntv2/..both.gsb"));
}

TEST_F(DataHome, EmptyEntriesAreNotTheWorkingDirectory) {
  const fs::path saved = fs::current_path();
  // The working directory becomes a root that does hold ntv2/both.gsb. If an empty or blank entry
  // were joined as a relative path, the search would find that file.
  fs::current_path(P("a"));
  qo_datahome_setdir(";  ;/nowhere");
  const std::string found = Find("ntv2", nullptr, "both", "gsb", 0);
  fs::current_path(saved);
  EXPECT_EQ(found, "-");
  qo_datahome_setdir("");
  EXPECT_EQ(Find("ntv2", nullptr, "both", "gsb", 0), "-");
}

}  // namespace

}  // namespace file_test

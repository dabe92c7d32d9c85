// The message log: its line format, its destinations and the masks read from QOLOGFILE,
// QOLOGLEVEL and QOLOGCATEGORY. The log reads its environment once per process, so every case
// runs its reports in a fresh copy of this program started with the case's environment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "coord/core/base/qo_error.h"

namespace log_test {

namespace {

constexpr const char *kScenarioVar = "QO_LOG_TEST_SCENARIO";
constexpr const char *kDirVar = "QO_LOG_TEST_DIR";

// The reports every "basic" child makes, in this order.
void BasicReports() {
  qo_err_arg(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 's', "Scale_Difference");
  qo_err_set(nullptr, QO_SEV_INFO, QO_CAT_MEMORY, 1, "M");
  qo_err_set(nullptr, QO_SEV_WARNING, 0x40, 354, "W");
  qo_err_set(nullptr, QO_SEV_ERROR, 0x100, 501, "X");
  qo_err_set(nullptr, 0, QO_CAT_ARGUMENT, 0, "Z");
  qo_err_set(nullptr, 8, QO_CAT_ARGUMENT, 463, "Q");
  qo_err_fmt(nullptr, QO_SEV_WARNING, QO_CAT_STRING, 461, "F", "%s", "FOO");
}

// Runs in the child before main when the scenario variable is set, then leaves.
const int kChild = [] {
  const char *scenario = getenv(kScenarioVar);
  if (scenario == nullptr) return 0;
  const std::string s = scenario;
  if (s == "basic") {
    BasicReports();
  } else if (s == "late-dir") {
    qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "before");
    const std::string dir = std::string(getenv(kDirVar)) + "/late";
    mkdir(dir.c_str(), 0700);
    qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "after");
  }
  fflush(stderr);
  _exit(0);
}();

// The coarse clock that time() reads may differ by a tick between two processes on two cores,
// so the bounds taken around a child are widened by one second each way.
std::string Stamp(time_t shift = 0) {
  char text[32];
  const time_t now = time(nullptr) + shift;
  struct tm local;
  localtime_r(&now, &local);
  strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
  return text;
}

class MessageLog : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qo_log_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts this program again with the scenario and environment; its standard error goes to
  // stderr_path when one is given. Returns the child's exit status.
  int RunChild(const std::string &scenario, const std::map<std::string, std::string> &env,
               const std::string &stderr_path = "") {
    before_ = Stamp(-1);
    const pid_t pid = fork();
    if (pid == 0) {
      unsetenv("QOLOGFILE");
      unsetenv("QOLOGLEVEL");
      unsetenv("QOLOGCATEGORY");
      for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      setenv(kScenarioVar, scenario.c_str(), 1);
      setenv(kDirVar, dir_.c_str(), 1);
      if (!stderr_path.empty() && freopen(stderr_path.c_str(), "w", stderr) == nullptr) _exit(3);
      execl("/proc/self/exe", "log_test_child", static_cast<char *>(nullptr));
      _exit(4);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    after_ = Stamp(1);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The lines of a file, each checked for its time stamp, which is returned stripped.
  std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    static const std::regex kLine(R"(^QO: (\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d): (.*)$)");
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, kLine)) {
        ADD_FAILURE() << "malformed log line: " << line;
        continue;
      }
      EXPECT_GE(m[1].str(), before_) << line;
      EXPECT_LE(m[1].str(), after_) << line;
      lines.push_back(m[2].str());
    }
    return lines;
  }

  std::string dir_;
  std::string before_, after_;
};

const std::vector<std::string> kDefaultLines = {
    "R [error] Missing parameter: Scale_Difference",
    "M [info] No memory: No memory",
    "W [warning] Name too long: Name too long",
    "F [warning] Unrecognized object keyword in WKT string: "
    "Unrecognized object keyword in WKT string: FOO",
};

TEST_F(MessageLog, FileGetsOneLinePerReportWithDefaultMasks) {
  const std::string log = dir_ + "/qo.log";
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", log}}), 0);
  EXPECT_EQ(Lines(log), kDefaultLines);
  // A second process appends.
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", log}, {"QOLOGLEVEL", ""}}), 0);
  std::vector<std::string> twice = kDefaultLines;
  twice.insert(twice.end(), kDefaultLines.begin(), kDefaultLines.end());
  EXPECT_EQ(Lines(log), twice);
}

TEST_F(MessageLog, LevelAndCategoryMasksAreDecimal) {
  struct Case {
    const char *level;
    const char *category;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"4", nullptr, {"R [error] Missing parameter: Scale_Difference"}},
      {"8", "8", {"Q [?] Invalid syntax: Invalid syntax"}},
      {"15", "256", {"X [error] Database error: Database error"}},
      {nullptr, "0x7f", {}},  // hexadecimal reads as 0: nothing passes
      {"0", nullptr, {}},
  };
  int i = 0;
  for (const Case &c : cases) {
    const std::string log = dir_ + "/mask" + std::to_string(i++) + ".log";
    std::map<std::string, std::string> env = {{"QOLOGFILE", log}};
    if (c.level) env["QOLOGLEVEL"] = c.level;
    if (c.category) env["QOLOGCATEGORY"] = c.category;
    ASSERT_EQ(RunChild("basic", env), 0);
    EXPECT_EQ(Lines(log), c.lines)
        << (c.level ? c.level : "-") << " " << (c.category ? c.category : "-");
  }
}

TEST_F(MessageLog, NoDestinationNoLog) {
  const std::string err = dir_ + "/stderr.txt";
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", ""}}, err), 0);
  EXPECT_EQ(std::filesystem::file_size(err), 0u);
}

TEST_F(MessageLog, DashWritesToStandardError) {
  const std::string err = dir_ + "/stderr.txt";
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", "-"}}, err), 0);
  EXPECT_EQ(Lines(err), kDefaultLines);
}

TEST_F(MessageLog, BangWritesToTheConsoleQuietly) {
  const std::string err = dir_ + "/stderr.txt";
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", "!"}}, err), 0);
  EXPECT_EQ(std::filesystem::file_size(err), 0u);
}

TEST_F(MessageLog, UnopenableFileStopsTheLogForGood) {
  const std::string log = dir_ + "/late/qo.log";
  ASSERT_EQ(RunChild("late-dir", {{"QOLOGFILE", log}}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/late"));
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(MessageLog, OverlongDestinationIsRefused) {
  // Longer than a path buffer, below existing directories: rather no log than a log in a file
  // whose name was cut.
  std::string deep = dir_;
  for (int i = 0; i < 3; ++i) {
    deep += "/" + std::string(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
  }
  const std::string log = deep + "/" + std::string(200, 'f');
  ASSERT_GT(log.size(), 767u);
  const std::string err = dir_ + "/stderr.txt";
  ASSERT_EQ(RunChild("basic", {{"QOLOGFILE", log}}, err), 0);
  EXPECT_EQ(std::filesystem::file_size(err), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(deep));
}

}  // namespace

}  // namespace log_test

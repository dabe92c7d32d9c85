// The tests that compare a table committed in the sources with what its generator in tools/
// writes now (run where Python 3 and the generator are at hand, skipped elsewhere).
#ifndef STGEOM_TESTS_GENERATOR_OUTPUT_H
#define STGEOM_TESTS_GENERATOR_OUTPUT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace test_generated {

// The repository root: where this header's path leaves off "tests/".
inline std::string RepositoryRoot() {
  std::string root = __FILE__;
  root = root.substr(0, root.rfind("tests/generator_output.h"));
  return root.empty() ? "." : root.substr(0, root.size() - 1);
}

inline bool PythonAtHand() {
  return std::system("python3 --version >/dev/null 2>&1") == 0;
}

// Everything a command prints; false when it could not start or did not exit with 0.
inline bool CommandOutput(const std::string &command, std::string *out) {
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, got);
  return pclose(pipe) == 0;
}

inline std::string FileText(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The committed data_file (from the root) is what `tools/generator --stdout` prints.
inline void ExpectCommittedMatchesGenerator(const std::string &generator,
                                            const std::string &data_file) {
  if (!PythonAtHand()) GTEST_SKIP() << "no python3";
  const std::string root = RepositoryRoot();
  if (!std::ifstream(root + "/tools/" + generator).good()) {
    GTEST_SKIP() << "generator not found from " << root;
  }
  std::string generated;
  ASSERT_TRUE(CommandOutput("python3 '" + root + "/tools/" + generator + "' --stdout", &generated));
  ASSERT_TRUE(std::ifstream(root + "/" + data_file).good()) << data_file;
  EXPECT_TRUE(generated == FileText(root + "/" + data_file))
      << data_file << " is stale: run tools/" << generator;
}

}  // namespace test_generated

#endif

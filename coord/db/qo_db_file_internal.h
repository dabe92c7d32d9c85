/* Shared by the directory back-ends: writing a table file whole or not at all (the text goes to
 * a temporary file beside the target, which replaces the target only when every byte was
 * written), and the option words of a database specification. Nothing here is exported. */
#ifndef STGEOM_QO_DB_FILE_INTERNAL_H
#define STGEOM_QO_DB_FILE_INTERNAL_H

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "coord/core/qo_file.h"
#include "coord/core/qo_string.h"

namespace qo_db_file {

class AtomicFile {
 public:
  explicit AtomicFile(const std::string &path)
      : path_(path), temp_(path + "." + std::to_string(::getpid()) + ".tmp") {
    file_ = qo_path_fopen(temp_.c_str(), "w");
  }
  ~AtomicFile() { Abandon(); }
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  FILE *get() const { return file_; }

  // Closes the temporary file and puts it in place of the target; false (the target left as it
  // was) when writing, closing or renaming failed.
  bool Commit() {
    if (!file_) return false;
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && closed && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
    qo_path_file_delete(temp_.c_str());
    return false;
  }

 private:
  void Abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    qo_path_file_delete(temp_.c_str());
  }

  std::string path_, temp_;
  FILE *file_ = nullptr;
};

struct OptionWord {
  const char *word;
  int32_t bit;
};

// The bits of the option words of the text: tokens split at "+", "-" and "|" (double quotes
// protect them), each compared with the words under qo_strcmp_ci; unknown tokens are ignored.
template <size_t N>
int32_t OptionBits(const char *text, const OptionWord (&words)[N]) {
  if (!text || !*text) return 0;
  auto tokens = std::make_unique<qo_str_tokens>();
  const int n = qo_str_tokenize(tokens.get(), text, "+-|", QO_STR_TOKENS_MAX);
  int32_t bits = 0;
  for (int i = 0; i < n; i++) {
    for (const OptionWord &w : words) {
      if (qo_strcmp_ci(tokens->tokens[i], w.word) == 0) bits |= w.bit;
    }
  }
  return bits;
}

}  // namespace qo_db_file

#endif

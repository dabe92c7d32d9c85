/* Shared by the directory back-ends: writing a table file whole or not at all (the text goes to
 * a temporary file beside the target, which replaces the target only when every byte was
 * written), the option words of a database's open string, and the record kinds the text
 * codecs carry with the look-up of a codec. Nothing here is exported. */
#ifndef STGEOM_QO_DB_FILE_INTERNAL_H
#define STGEOM_QO_DB_FILE_INTERNAL_H

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_ff.h"

// The record kinds other than data that the text codecs carry, each as X(bit, kind), where kind
// names the kind's load, save and syntax routines.
#define QO_DB_TEXT_RECORD_KINDS(X)              \
  X(QO_DB_REC_CODECHANGE, codechange)           \
  X(QO_DB_REC_DEPRECATED, deprecated)           \
  X(QO_DB_REC_SYNONYM, synonym)                 \
  X(QO_DB_REC_CODERANGE, coderange)             \
  X(QO_DB_REC_DISPNAME, dispname)               \
  X(QO_DB_REC_DESCRIPTION, description)         \
  X(QO_DB_REC_DEFSTRING, defstring)             \
  X(QO_DB_REC_AREAINFO, areainfo)               \
  X(QO_DB_REC_AREACODE, areacode)               \
  X(QO_DB_REC_VERSION, version)                 \
  X(QO_DB_REC_EXCEPTION, exception)             \
  X(QO_DB_REC_GCSVCS, gcsvcs)                   \
  X(QO_DB_REC_AXIS, axis)                       \
  X(QO_DB_REC_ENSEMBLE, ensemble)               \
  X(QO_DB_REC_EPOCH, epoch)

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

// The back-end table of a flat-file back-end: its own open slot, the flat-file engine's others.
constexpr qo_db_vector FlatFileTable(int (*open)(qo_database *, qo_errext *)) {
  return {open,           qo_db_ff_close,  qo_db_ff_create, qo_db_ff_delete,
          qo_db_ff_flush, qo_db_ff_addrec, qo_db_ff_updrec, qo_db_ff_delrec,
          qo_db_ff_count, qo_db_ff_index,  qo_db_ff_search};
}

// The open slot of a flat-file back-end: stores the back-end's load, save and option routines in
// db->ff and opens the tables; -1 without a database.
inline int FlatFileOpen(qo_database *db, const qo_db_ff_vector *ff, qo_errext *err) {
  if (!db) return -1;
  db->ff = ff;
  return qo_db_ff_open(db, err);
}

// The row of object type `type` in a table ended by a row of type 0; null when there is none.
template <typename Row>
const Row *FindRow(const Row *rows, int32_t type) {
  for (const Row *r = rows; r->type; r++) {
    if (r->type == type) return r;
  }
  return nullptr;
}

// A codec routine of a record of object type `type` and kind `rectype`: for data records the
// field of the object type's row that find(type) gives, for the other kinds the field of the
// kind's row in kinds; null when there is none.
template <typename Fn, typename Data, typename Kind, size_t N>
Fn CodecOf(int32_t type, int32_t rectype, const Data *(*find)(int32_t), Fn Data::*data_fn,
           const Kind (&kinds)[N], Fn Kind::*kind_fn) {
  if (rectype == QO_DB_REC_DATA) {
    const Data *row = find(type);
    return row ? row->*data_fn : nullptr;
  }
  for (const Kind &k : kinds) {
    if (k.rectype == rectype) return k.*kind_fn;
  }
  return nullptr;
}

}  // namespace qo_db_file

#endif

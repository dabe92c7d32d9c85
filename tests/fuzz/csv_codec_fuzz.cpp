// Feeds arbitrary lines to the CSV codecs of the directory database: the line is split as the
// file reader splits it and read by the codec of one object type or record kind; an entry that
// is read is written again in the chosen options and the text read once more. The first byte
// chooses the table (object type and record type), the second the writer options.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_csv.h"
#include "coord/db/factory/qo_factory.h"

namespace {

constexpr int32_t kTypes[] = {
    QO_TYPE_GEOGCS,     QO_TYPE_PROJCS,  QO_TYPE_VERTCS,   QO_TYPE_GEOXYZCS,
    QO_TYPE_HVCOORDSYS, QO_TYPE_DATUM,   QO_TYPE_VDATUM,   QO_TYPE_GEOGTRAN,
    QO_TYPE_VERTTRAN,   QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT,  QO_TYPE_SCALEUNIT,
    QO_TYPE_AREAUNIT,   QO_TYPE_PRIMEM,  QO_TYPE_SPHEROID, QO_TYPE_EXTENT};

// Splits and reads one line; 0 when the codec accepted it.
int Read(qo_db_csv_load_fn load, int32_t type, const std::string &line, qo_db_ff_entry *entry,
         qo_str_tokens *tokens) {
  qo_errext err{};
  *entry = qo_db_ff_entry{};
  if (qo_db_csv_split(tokens, line.c_str(), "fuzz.txt: 1", &err) < 0) return -1;
  return load(entry, type, tokens, "fuzz.txt: 1", &err);
}

// A rendered entry as one logical line: continuations joined, line ends dropped.
std::string Logical(const char *text) {
  std::string out;
  for (const char *p = text; *p; p++) {
    if (p[0] == '\\' && p[1] == '\n') {
      out += ' ';
      p++;
    } else if (*p != '\n') {
      out += *p;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  static const bool started = (qo_factory_init(nullptr, 1), true);
  (void)started;
  const int32_t type = kTypes[data[0] % 16];
  const int kind = (data[0] >> 4) & 15;  // 0 data, else a record-type bit number
  const int32_t options = data[1] & 0x10f;
  std::string line(reinterpret_cast<const char *>(data + 2), size - 2);
  line = line.substr(0, line.find('\0'));
  if (line.size() > QO_DB_FF_LINE_SIZE - 1) line.resize(QO_DB_FF_LINE_SIZE - 1);
  const int32_t rectype = 1 << kind;
  qo_db_csv_load_fn load = qo_db_csv_loader(type, rectype);
  qo_db_csv_save_fn save = qo_db_csv_saver(type, rectype);
  if (kind == 0 && (data[1] & 0x80)) {
    load = qo_db_csv_load_metadata;
    save = qo_db_objedit_csv_metadata;
  }
  if (!load || !save) return 0;
  auto entry = std::make_unique<qo_db_ff_entry>();
  auto tokens = std::make_unique<qo_str_tokens>();
  const int32_t read_type = load == qo_db_csv_load_metadata ? QO_TYPE_METADATA : type;
  if (Read(load, read_type, line, entry.get(), tokens.get()) != 0) return 0;
  auto text = std::make_unique<char[]>(QO_DB_FF_LINE_SIZE);
  text[0] = '\0';
  save(entry.get(), type, text.get(), options);
  Read(load, read_type, Logical(text.get()), entry.get(), tokens.get());
  return 0;
}

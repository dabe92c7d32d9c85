// Feeds arbitrary documents to the XML reader and the XML codecs of the directory database: the
// document is parsed, printed and parsed again; each record under the root is read by the codec
// of one object type or record kind, and a record that is read is written and read once more.
// The first byte chooses the table (object type and record kind), the second the options.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db_xml.h"
#include "coord/db/factory/qo_factory.h"

namespace {

constexpr int32_t kTypes[] = {
    QO_TYPE_GEOGCS,     QO_TYPE_PROJCS,  QO_TYPE_VERTCS,   QO_TYPE_GEOXYZCS,
    QO_TYPE_HVCOORDSYS, QO_TYPE_DATUM,   QO_TYPE_VDATUM,   QO_TYPE_GEOGTRAN,
    QO_TYPE_VERTTRAN,   QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT,  QO_TYPE_SCALEUNIT,
    QO_TYPE_AREAUNIT,   QO_TYPE_PRIMEM,  QO_TYPE_SPHEROID, QO_TYPE_EXTENT};

int StringWriter(void *dest, const char *data, int length, char *) {
  static_cast<std::string *>(dest)->append(data, static_cast<size_t>(length));
  return 0;
}

std::string Print(const qo_xd *list, int32_t flags) {
  std::string out;
  qo_vxml_put(&out, StringWriter, list, flags, nullptr);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  static const bool started = (qo_factory_init(nullptr, 1), true);
  (void)started;
  const int32_t type = kTypes[data[0] % 16];
  const int32_t rectype = 1 << ((data[0] >> 4) & 15);
  const int32_t options = data[1] & 0x101;
  const int32_t flags = (data[1] >> 1) & 0x3f;
  std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
  text = text.substr(0, text.find('\0'));
  char err[QO_XD_ERR_SIZE];
  qo_xd *root = qo_vxml_load_buf(text.c_str(), err);
  if (!root) return 0;
  // The printed tree parses again.
  qo_xd_free_list(qo_vxml_load_buf(Print(root, flags).c_str(), err));
  const qo_db_xml_load_fn load = qo_db_xml_loader(type, rectype);
  const qo_db_xml_save_fn save = qo_db_xml_saver(type, rectype);
  auto entry = std::make_unique<qo_db_ff_entry>();
  qo_errext e{};
  for (const qo_xd *record = root->children; load && save && record; record = record->next) {
    *entry = qo_db_ff_entry{};
    if (load(entry.get(), type, record, "fuzz.xml: 1", &e) != 0) continue;
    qo_xd *element = save(entry.get(), type, options, QO_DB_XML_FLAGS);
    if (!element) continue;
    qo_xd *again = qo_vxml_load_buf(Print(element, QO_DB_XML_FLAGS).c_str(), err);
    if (again) {
      *entry = qo_db_ff_entry{};
      load(entry.get(), type, again, "fuzz.xml: 1", &e);
    }
    qo_xd_free_list(again);
    qo_xd_free_list(element);
  }
  qo_xd_free_list(root);
  return 0;
}

// Feeds arbitrary text to the PROJ.4 reader with each object type; whatever is read is written
// again, plainly and with explicit values, into a buffer of the size the writer asks for and
// into a short one, and the written text is read once more. The first byte chooses the type, the
// writer flags and the short buffer's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/qo_textforms.h"

namespace {

constexpr int32_t kTypes[] = {0,     0x1,   0x2,   0x3,   0x20,  0x80,     0x100, 0x200,
                              0x400, 0x800, 0x8,   0x60,  0x1,   0x80,     0x2,   0x20000000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const int32_t type = kTypes[options & 15];
  const int32_t flags = options & 0x10 ? 0x80 : 0;
  qo_errext err;
  qo_struct_t *obj = qo_proj4_str_to_object(type, text.c_str(), nullptr, &err);
  qo_proj4_init_code(text.c_str());
  if (obj == nullptr) return 0;
  std::vector<char> small(static_cast<size_t>(options >> 5) * 9 + 1);
  const int32_t need =
      qo_proj4_object_to_str(obj, nullptr, flags, static_cast<int32_t>(small.size()), small.data());
  std::vector<char> big(need > 0 && need < (1 << 20) ? static_cast<size_t>(need) + 12 : 4096);
  if (qo_proj4_object_to_str(obj, nullptr, flags, static_cast<int32_t>(big.size()), big.data()) ==
      0) {
    qo_struct_t *again = qo_proj4_str_to_object(type, big.data(), nullptr, &err);
    qo_object_del(again);
  }
  qo_object_del(obj);
  return 0;
}

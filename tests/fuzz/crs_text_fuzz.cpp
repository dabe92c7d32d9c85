// Feeds arbitrary text to the coordinate-reference text readers (WKT and WKT2, by type or by the
// text's own keyword); whatever is read is written again in both forms, into a buffer of the size
// the writer asks for and into a short one. The first byte chooses the type and the writer flags.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/text/qo_textforms.h"

namespace {

constexpr int32_t kTypes[] = {0,    0x1,   0x2,   0x3,   0x8,    0x10,    0x20,     0x60,
                              0x80, 0x100, 0x400, 0x800, 0x4000, 0x80080, 0x200000, 0x400300};

void write_back(const qo_struct_t *obj, int32_t flags, size_t short_size) {
  using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);
  for (Writer write : {Writer{qo_wkt_object_to_str}, Writer{qo_wkt2_object_to_str}}) {
    std::vector<char> small(short_size);
    const int32_t need =
        write(obj, nullptr, flags, static_cast<int32_t>(small.size()), small.data());
    if (need > 0 && need < (1 << 24)) {
      std::vector<char> big(static_cast<size_t>(need) + 1);
      write(obj, nullptr, flags, static_cast<int32_t>(big.size()), big.data());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const int32_t type = kTypes[options & 15];
  const int32_t flags = (options & 0x10 ? 0x3 : 0) | (options & 0x20 ? 0x100 : 0) |
                        (options & 0x40 ? 0x200 : 0) | (options & 0x80 ? 0x30 : 0);
  for (auto read : {qo_wkt_str_to_object, qo_wkt2_str_to_object}) {
    qo_errext err;
    qo_struct_t *obj = read(type, text.c_str(), nullptr, &err);
    if (obj == nullptr) continue;
    write_back(obj, flags, static_cast<size_t>(options % 61) + 1);
    qo_object_del(obj);
  }
  return 0;
}

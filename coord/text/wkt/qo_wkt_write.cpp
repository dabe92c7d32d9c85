/* The steps around a writer that both WKT dialects' entry points take: what they answer before
 * looking at the object's type, and the layout of a written text on request; also where a reader
 * by type starts in its text. */
#include <cstring>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

// The writer flag that writes a hidden object (the entry points' QO_WKT_WRITE_HIDDEN).
constexpr int32_t kWriteHidden = 0x4000;

// Room the laid-out form of a one-line text can need: each piece after a comma gains at most a
// line break and one indentation character per open bracket.
size_t layout_room(const char *text) {
  size_t commas = 0, brackets = 0;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p == ',') ++commas;
    if (*p == '[') ++brackets;
  }
  return std::strlen(text) + (commas + 1) * (brackets + 2) + 1;
}

// Lays the written text out anew in the caller's buffer (written: the writer's answer).
int32_t lay_out(qo_wkt_to_str_fn write, const qo_struct_t *obj, const char *auth, int32_t flags,
                int32_t size, char *buf, int32_t written) {
  char *line = buf;
  char *own = nullptr;
  if (written > 0) {
    // The one-line text did not fit: write it once more into room of its own.
    own = static_cast<char *>(qo_memalloc(static_cast<size_t>(written) + 1));
    if (own == nullptr) return written;
    if (write(obj, auth, flags, written + 1, own) != 0) {
      qo_memdealloc(own);
      return written;
    }
    line = own;
  }
  const size_t room = layout_room(line);
  char *laid = static_cast<char *>(qo_memalloc(room));
  int32_t result = written;
  if (laid != nullptr) {
    qo_str_expand_wkt(line, "", flags, static_cast<int>(room), laid);
    const size_t n = std::strlen(laid);
    if (n < static_cast<size_t>(size)) {
      std::memcpy(buf, laid, n + 1);
      result = 0;
    } else {
      if (size > 0) buf[0] = '\0';
      result = static_cast<int32_t>(n);
    }
    qo_memdealloc(laid);
  }
  if (own != nullptr) qo_memdealloc(own);
  return result;
}

}  // namespace

namespace qo_wkt_frame {

int32_t writer_prelude(const qo_struct_t *obj, int32_t flags, int32_t len, char *buf) {
  if (buf == nullptr) return -1;
  if (len > 0) buf[0] = '\0';
  if (!qo_object_p(obj)) return 0;
  if (qo_object_is_hidden(obj) && (flags & kWriteHidden) == 0) return 0;
  return 1;
}

int32_t write_laid_out(qo_wkt_to_str_fn write, const qo_struct_t *obj, const char *auth,
                       int32_t flags, int32_t size, char *buf) {
  const int32_t written = write(obj, auth, flags, size, buf);
  if ((flags & (QO_WKT_LAYOUT | QO_WKT_LAYOUT_TABS)) == 0 || written < 0) return written;
  if (written == 0 && (size <= 0 || buf[0] == '\0')) return 0;
  return lay_out(write, obj, auth, flags, size, buf, written);
}

const char *first_letter(const char *text) {
  if (text == nullptr) return nullptr;
  while (*text != '\0' && !qo_isalpha(static_cast<unsigned char>(*text))) ++text;
  return *text != '\0' ? text : nullptr;
}

}  // namespace qo_wkt_frame

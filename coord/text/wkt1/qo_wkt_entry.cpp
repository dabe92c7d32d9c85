/* Entry points of the WKT and WKT2 text forms as the formatter table calls them. The WKT (version
 * 1) entries dispatch by object type through the WKT type table and lay the written text out on
 * request. The WKT2 entries are in their own file. */
#include <cstring>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

const char *first_letter(const char *text) {
  if (text == nullptr) return nullptr;
  while (*text != '\0' && !qo_isalpha(static_cast<unsigned char>(*text))) ++text;
  return *text != '\0' ? text : nullptr;
}

// Every row of the type table has a reader; a type the table does not hold reads nothing.
qo_struct_t *read_with(const qo_wkt_type_entry *entry, const char *text, const char *auth,
                       qo_errext *err) {
  return entry != nullptr ? entry->from_str(text, auth, err) : nullptr;
}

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

// Lays the written text out anew in the caller's buffer. The layout never runs past the buffer:
// when it does not fit, the buffer is emptied and the length the laid-out text needs is answered.
int32_t lay_out(const qo_wkt_type_entry *entry, const qo_struct_t *obj, const char *auth,
                int32_t flags, int32_t size, char *buf, int32_t written) {
  char *line = buf;
  char *own = nullptr;
  if (written > 0) {
    // The one-line text did not fit: write it once more into room of its own.
    own = static_cast<char *>(qo_memalloc(static_cast<size_t>(written) + 1));
    if (own == nullptr) return written;
    if (entry->to_str(obj, auth, flags, written + 1, own) != 0) {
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

// What both WKT writers answer before they look at the object's type: -1 for a null buffer, and
// 0 with the empty text for a non-object or a hidden object the flags do not ask for; else 1.
int32_t writer_prelude(const qo_struct_t *obj, int32_t flags, int32_t len, char *buf) {
  if (buf == nullptr) return -1;
  if (len > 0) buf[0] = '\0';
  if (!qo_object_p(obj)) return 0;
  if (qo_object_is_hidden(obj) && (flags & QO_WKT_WRITE_HIDDEN) == 0) return 0;
  return 1;
}

}  // namespace qo_wkt_frame

int32_t qo_wkt_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t len,
                             char *buf) {
  const int32_t prelude = qo_wkt_frame::writer_prelude(obj, flags, len, buf);
  if (prelude <= 0) return prelude;
  const qo_wkt_type_entry *entry = qo_wkt_type_entry_get(qo_object_type(obj));
  if (entry == nullptr || entry->to_str == nullptr || entry->keyword == nullptr) return -1;
  const int32_t written = entry->to_str(obj, auth, flags, len, buf);
  if ((flags & (QO_WKT_LAYOUT | QO_WKT_LAYOUT_TABS)) == 0 || written < 0) return written;
  if (written == 0 && (len <= 0 || buf[0] == '\0')) return 0;
  return lay_out(entry, obj, auth, flags, len, buf, written);
}

qo_struct_t *qo_wkt_str_to_object(int32_t type, const char *text, const char *auth,
                                  qo_errext *err) {
  if (type == 0) return qo_wkt_str_to_object_no_type(text, auth, err);
  const char *start = first_letter(text);
  if (start == nullptr) return nullptr;
  return read_with(qo_wkt_type_entry_get(type), start, auth, err);
}

qo_struct_t *qo_wkt_str_to_object_no_type(const char *text, const char *auth, qo_errext *err) {
  const char *start = first_letter(text);
  if (start == nullptr) return nullptr;
  struct Guess {
    const char *prefix;
    int32_t type;
  };
  static constexpr Guess kGuesses[] = {
      {"ADJHCS", QO_TYPE_ADJHCS},
      {"VERTTRAN", QO_TYPE_VERTTRAN},
      {"HVCOORDSYS", QO_TYPE_HVCOORDSYS},
      {"COMPD_CS", QO_TYPE_HVCOORDSYS},
      {nullptr, QO_TYPE_HVCOORDSYS},  // a horizontal and a vertical system together
      {"GEOGTRAN", QO_TYPE_GEOGTRAN},
      {"PROJCS", QO_TYPE_PROJCS},
      {"GEOGCS", QO_TYPE_GEOGCS},
      {"VERTCS", QO_TYPE_VERTCS},
      {"GEOXYZCS", QO_TYPE_GEOXYZCS},
      {"DATUM", QO_TYPE_DATUM},
      {"VDATUM", QO_TYPE_VDATUM},
      {"VERT_DATUM", QO_TYPE_VDATUM},
      {"ANGUNIT", QO_TYPE_ANGUNIT},
      {"LINUNIT", QO_TYPE_LINUNIT},
      {"SCALEUNIT", QO_TYPE_SCALEUNIT},
      {"AREAUNIT", QO_TYPE_AREAUNIT},
      {"UNIT", QO_TYPE_UNIT},
      {"PRIMEM", QO_TYPE_PRIMEM},
      {"SPHEROID", QO_TYPE_SPHEROID},
      {"ELLIPSOID", QO_TYPE_SPHEROID},
      {"METHOD", QO_TYPE_METHOD},
      {"HTMETHOD", QO_TYPE_HTMETHOD},
      {"PROJECTION", QO_TYPE_PROJECTION},
      {"PARAMETER", QO_TYPE_PARAMETER},
      {"AUTHORITY", QO_TYPE_AUTHORITY},
      {"DISPNAME", QO_TYPE_DISPNAME},
      {"METADATA", QO_TYPE_METADATA},
      {"EPOCH", QO_TYPE_EPOCH},
      {"ARRAY", QO_TYPE_ARRAY},
      {"VTMETHOD", QO_TYPE_VTMETHOD},
  };
  for (const Guess &g : kGuesses) {
    bool match;
    if (g.prefix == nullptr) {
      const bool horizontal =
          qo_strstr_ci(start, "projcs") != nullptr || qo_strstr_ci(start, "geogcs") != nullptr;
      match = horizontal && qo_strstr_ci(start, "vertcs") != nullptr;
    } else {
      match = qo_strncmp_ci2(start, g.prefix) == 0;
    }
    if (match) return read_with(qo_wkt_type_entry_get(g.type), start, auth, err);
  }
  return nullptr;
}

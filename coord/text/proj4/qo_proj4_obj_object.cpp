/* Entry points of the PROJ.4 text form as the formatter table calls them: the reader cuts the
 * text into a token set, expands "+init=" and reads the asked type; the writer dispatches on the
 * object's type and ends a whole text with " +no_defs". Also the small steps all readers and
 * writers of the form share. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/qo_textforms.h"

namespace qo_proj4_impl {

// The size contract the single-piece writers share: 0 means the text is in the buffer or is empty;
// otherwise nothing is copied and the text's length comes back. A null buffer counts as size 0, so
// a caller can ask for the length alone.
int32_t one_piece(const char *piece, int32_t size, char *buf) {
  if (buf == nullptr) size = 0;
  if (size > 0) buf[0] = '\0';
  const int32_t n = static_cast<int32_t>(std::strlen(piece));
  if (n == 0) return 0;
  if (n < size - 1) {
    std::memcpy(buf, piece, static_cast<size_t>(n) + 1);
    return 0;
  }
  return n;
}

// Null is accepted, so a reader can hand over a constructor's result unchecked and then return it.
void mark(qo_struct_t *obj) {
  if (obj == nullptr) return;
  qo_header *h = qo_header_get(obj);
  qo_header_set_status(h, QO_PROJ4_STATUS_STRING);
  qo_header_set_str_type(h, QO_PROJ4_FORMAT_FLAG);
}

void error(qo_errext *err, int32_t code, const char *routine, const char *text) {
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_STRING, code, routine, 's', text ? text : "");
}

void error_num(qo_errext *err, int32_t code, const char *routine, double value) {
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_STRING, code, routine, 'f', value);
}

// Holds the token that the lookup returned against the whole name and a following "=": for "lat_1"
// the token "lat_1=45" gives "45", while a bare "lat_1" is refused. On false, value is left as it
// was.
bool lookup_exact(const qo_str_tokens *tokens, const char *name, const char **value) {
  const char *tok = qo_proj4_parm_lookup(tokens, name);
  if (tok == nullptr) return false;
  const size_t n = std::strlen(name);
  if (std::strncmp(tok, name, n) != 0 || tok[n] != '=') return false;
  *value = tok + n + 1;
  return true;
}

// Refuses path separators, the drive colon and "..", so that a grid name taken from the text
// carries no path. The test for ".." looks at the whole name, so "a..b" is refused too.
bool plain_file_name(const char *name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strpbrk(name, "/\\:") != nullptr) return false;
  return std::strstr(name, "..") == nullptr;
}

}  // namespace qo_proj4_impl

qo_struct_t *qo_proj4_str_to_object(int32_t type, const char *text, const char *,
                                    qo_errext *err) {
  // The readers below get a usable error record even when the caller passes none. It is cleared
  // first, so an earlier error is not taken for one from this text.
  qo_errext own = {};
  if (err == nullptr) err = &own;
  qo_err_clear(err);
  qo_str_tokens tokens;
  qo_proj4_tokenize_str(&tokens, text);
  if (!qo_proj4_init(&tokens, err)) return nullptr;
  switch (type) {
    case 0x1:
      return qo_proj4_str_to_geogcs(&tokens, 0, err);
    case 0x2:
      return qo_proj4_str_to_projcs(&tokens, 0, err);
    case 0x20:
      return qo_proj4_str_to_datum(&tokens, 0, err);
    case 0x80:
      return qo_proj4_str_to_geogtran(&tokens, 0, err);
    case 0x100:
      return qo_proj4_str_to_linunit(&tokens, 0, err);
    case 0x200:
      return qo_proj4_str_to_angunit(&tokens, 0, err);
    case 0x400:
      return qo_proj4_str_to_primem(&tokens, 0, err);
    case 0x800:
      return qo_proj4_str_to_spheroid(&tokens, 0, err);
    default:
      // Only coordinate systems remain: a string never reads as an object of another type.
      if (type == 0 || (type & 0x3) != 0) return qo_proj4_str_to_coordsys(&tokens, 0, err);
      return nullptr;
  }
}

int32_t qo_proj4_object_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                               char *buf) {
  // Emptied before the dispatch, so a type without a writer returns -1 with an empty string in the
  // buffer.
  if (buf != nullptr && size > 0) buf[0] = '\0';
  const int32_t mode = flags & QO_PROJ4_FLAG_EXPLICIT ? QO_PROJ4_MODE_EXPLICIT : 0;
  int32_t result = -1;
  switch (qo_object_type(obj)) {
    case 0x1:
      result = qo_proj4_str_from_geogcs(obj, mode, size, buf);
      break;
    case 0x2:
      result = qo_proj4_str_from_projcs(obj, mode, size, buf);
      break;
    case 0x3:
      result = qo_proj4_str_from_coordsys(obj, mode, size, buf);
      break;
    case 0x20:
      result = qo_proj4_str_from_datum(obj, mode, size, buf);
      break;
    case 0x80:
      result = qo_proj4_str_from_geogtran(obj, mode, size, buf);
      break;
    case 0x100:
      result = qo_proj4_str_from_linunit(obj, mode, size, buf);
      break;
    case 0x200:
      result = qo_proj4_str_from_angunit(obj, mode, size, buf);
      break;
    case 0x400:
      result = qo_proj4_str_from_primem(obj, mode, size, buf);
      break;
    case 0x800:
      result = qo_proj4_str_from_spheroid(obj, mode, size, buf);
      break;
    default:
      return -1;
  }
  // Added only here, because the part writers' texts are joined into longer ones and the suffix
  // belongs once, at the end. The ten bytes copied are its nine characters and the terminator.
  if (result == 0 && buf != nullptr && size > 0 && buf[0] != '\0') {
    const size_t n = std::strlen(buf);
    if (static_cast<int64_t>(n) + 10 < size) std::memcpy(buf + n, " +no_defs", 10);
  }
  return result;
}

/* Conversions of the coordinate engine between 8-bit text (ASCII or UTF-8) and 16-bit text (one
 * unit per character, no pairs), their lengths, the escape notation and the composition of display
 * names. Bad UTF-8 (stray, overlong or four-byte forms) becomes '?', never another character. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_string.h"

namespace {

// A name or display name contributes at most this many units to a composed display text.
constexpr int kNameMax = QO_NAMES_BUF_SIZE - 1;
constexpr char16_t kReplacement = u'?';

inline unsigned byte(const char *p) {
  return static_cast<unsigned char>(*p);
}

// UTF-8 decoder as a state machine over the bytes; emit(unit) is called for each unit it yields
// and returns false to stop. Sequences of four bytes, and two- or three-byte sequences that encode
// a value a shorter form would hold (overlong), yield '?' like every other bad byte, so that no
// byte sequence can stand for a character it does not spell.
template <class Emit>
void utf8_decode(const char *src, Emit emit) {
  int pending = 0;  // continuation bytes still expected
  int length = 0;   // bytes of the current sequence
  unsigned value = 0;
  for (const char *p = src; *p; p++) {
    const unsigned b = byte(p);
    if (b >= 0xF8) {
      pending = 0;
      if (!emit(kReplacement)) return;
    } else if (b >= 0x80 && b <= 0xBF) {
      if (pending == 0) continue;  // a continuation byte outside a sequence is ignored
      value = (value << 6) | (b & 0x3F);
      if (--pending > 0) continue;
      const bool overlong = (length == 2 && value < 0x80) || (length == 3 && value < 0x800);
      const bool good = length < 4 && !overlong;
      if (!emit(good ? static_cast<char16_t>(value) : kReplacement)) return;
    } else if (pending > 0) {
      // A plain byte or a lead byte inside a sequence: the sequence is bad, the byte dropped.
      pending = 0;
      if (!emit(kReplacement)) return;
    } else if (b < 0x80) {
      if (!emit(static_cast<char16_t>(b))) return;
    } else if (b <= 0xDF) {
      pending = 1, length = 2, value = b & 0x1F;
    } else if (b <= 0xEF) {
      pending = 2, length = 3, value = b & 0x0F;
    } else {
      pending = 3, length = 4, value = b & 0x07;
    }
  }
}

inline int utf8_length(unsigned u) {
  return u <= 0x7F ? 1 : (u <= 0x7FF ? 2 : 3);
}

// The ASCII character a typographic unit stands for, or 0 when the unit is dropped.
char typographic_ascii(unsigned u) {
  switch (u) {
    case 0x2B9:
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
    case 0x2035:
      return '\'';
    case 0x2BA:
    case 0x2BB:
    case 0x2BC:
    case 0x2BD:
    case 0x2DD:
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2033:
    case 0x2036:
      return '"';
    case 0x2DA:
      return '^';
    case 0x2010:
    case 0x2011:
    case 0x2013:
      return '_';
    case 0x2212:
      return '-';
    default:
      return 0;
  }
}

inline int hex_value(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Reads the escape that starts after a backslash at p: its value and the bytes it takes (at least
// one). Without an escape letter or digits, the character after the backslash stands for itself.
const char *read_escape(const char *p, unsigned *value) {
  const unsigned c = byte(p);
  if (c == 'u' || c == 'U' || c == 'x' || c == 'X') {
    const int max_digits = (c == 'u' || c == 'U') ? 4 : 2;
    unsigned v = 0;
    int n = 0;
    for (; n < max_digits && hex_value(byte(p + 1 + n)) >= 0; n++) {
      v = v * 16 + static_cast<unsigned>(hex_value(byte(p + 1 + n)));
    }
    *value = n > 0 ? v : c;
    return p + 1 + n;
  }
  if (c >= '0' && c <= '7') {
    unsigned v = 0;
    int n = 0;
    for (; n < 3 && byte(p + n) >= '0' && byte(p + n) <= '7'; n++) v = v * 8 + (byte(p + n) - '0');
    *value = v & 0xFF;
    return p + n;
  }
  switch (c) {
    case 'n':
      *value = '\n';
      break;
    case 't':
      *value = '\t';
      break;
    case 'r':
      *value = '\r';
      break;
    default:
      *value = c;
      break;
  }
  return p + 1;
}

}  // namespace

int qo_str_uni_is_ascii(const char *text) {
  for (; text && *text; text++) {
    if (byte(text) >= 0x80) return 0;
  }
  return 1;
}

int qo_str_uni_is_ascii_u(const qo_uchar *text) {
  for (; text && *text; text++) {
    if (*text > 127) return 0;
  }
  return 1;
}

int qo_str_asc_to_uni(qo_uchar *dst, const char *src, int n) {
  if (!dst || n < 1) return 0;
  int k = 0;
  for (; src && src[k] && k < n - 1; k++) dst[k] = static_cast<qo_uchar>(byte(src + k));
  dst[k] = 0;
  return k;
}

int qo_str_uni_to_asc(char *dst, const qo_uchar *src, int n) {
  if (!dst || n < 1) return 0;
  int k = 0;
  for (int i = 0; src && src[i] && i < n - 1; i++) {
    const unsigned u = src[i];
    const char c = u <= 0xFF ? static_cast<char>(u) : typographic_ascii(u);
    if (c) dst[k++] = c;
  }
  dst[k] = '\0';
  return k;
}

int qo_str_utf8_to_uni(qo_uchar *dst, const char *src, int count) {
  if (!dst || count < 1) return 0;
  int k = 0;
  if (src && count > 1) {
    utf8_decode(src, [&](char16_t u) {
      dst[k++] = u;
      return k < count - 1;
    });
  }
  dst[k] = 0;
  return k;
}

int qo_str_utf8_to_uni_len(const char *src) {
  int k = 0;
  if (src) utf8_decode(src, [&](char16_t) { return ++k, true; });
  return k;
}

int qo_str_uni_to_utf8(char *dst, const qo_uchar *src, int n) {
  if (!dst || n < 1) return 0;
  int k = 0;
  for (; src && *src; src++) {
    const unsigned u = *src;
    const int len = utf8_length(u);
    if (k + len > n - 1) break;
    if (len == 1) {
      dst[k++] = static_cast<char>(u);
    } else if (len == 2) {
      dst[k++] = static_cast<char>(0xC0 | (u >> 6));
      dst[k++] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      dst[k++] = static_cast<char>(0xE0 | (u >> 12));
      dst[k++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      dst[k++] = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  dst[k] = '\0';
  return k;
}

int qo_str_uni_to_utf8_len(const qo_uchar *src) {
  int k = 0;
  for (; src && *src; src++) k += utf8_length(*src);
  return k;
}

int qo_str_chr_to_esc_len(const char *src, int type) {
  const int wide =
      type == QO_ESC_OCTAL || type == QO_ESC_HEX ? 4 : (type == QO_ESC_UNICODE ? 6 : 1);
  int k = 0;
  for (; src && *src; src++) k += byte(src) < 0x80 ? 1 : wide;
  return k;
}

int qo_str_chr_to_esc(char *dst, const char *src, int size, int type) {
  if (!dst || size < 1) return 0;
  int k = 0;
  for (; src && *src; src++) {
    char esc[8] = {*src, 0};
    if (*src == '\\') {
      if (type == QO_ESC_OCTAL) std::snprintf(esc, sizeof esc, "\\%03o", 92u);
      if (type == QO_ESC_HEX) std::snprintf(esc, sizeof esc, "\\x%02x", 92u);
      if (type == QO_ESC_UNICODE) std::snprintf(esc, sizeof esc, "\\u%04x", 92u);
    }
    const int len = static_cast<int>(std::strlen(esc));
    if (k + len > size - 1) break;
    std::memcpy(dst + k, esc, static_cast<size_t>(len));
    k += len;
  }
  dst[k] = '\0';
  return k;
}

int qo_str_esc_to_chr_len(const char *src) {
  int k = 0;
  for (const char *p = src; p && *p; k++) {
    if (*p != '\\' || !p[1]) {
      p++;
      continue;
    }
    unsigned v;
    p = read_escape(p + 1, &v);
  }
  return k;
}

int qo_str_esc_to_chr(char *dst, const char *src, int size) {
  if (!dst || size < 1) return 0;
  int k = 0;
  for (const char *p = src; p && *p;) {
    char out[4];
    int len = 1;
    if (*p != '\\' || !p[1]) {
      out[0] = *p++;
    } else {
      unsigned v;
      const bool unicode = p[1] == 'u' || p[1] == 'U';
      p = read_escape(p + 1, &v);
      if (v == 0) continue;  // a NUL would end the text: dropped
      if (unicode && v >= 0x80) {
        // A Unicode escape comes back as the UTF-8 form of its character.
        const qo_uchar u[2] = {static_cast<qo_uchar>(v), 0};
        len = qo_str_uni_to_utf8(out, u, sizeof out);
      } else {
        out[0] = static_cast<char>(v);
      }
    }
    if (len == 0 || k + len > size - 1) break;
    std::memcpy(dst + k, out, static_cast<size_t>(len));
    k += len;
  }
  dst[k] = '\0';
  return k;
}

qo_uchar *qo_str_names_to_buf(qo_uchar *dst, const char *name, const qo_uchar *display, int mode) {
  if (!dst) return dst;
  dst[0] = 0;
  const bool has_name = name && *name;
  const bool has_display = display && *display;
  qo_uchar n16[QO_NAMES_BUF_SIZE];
  qo_uchar d16[QO_NAMES_BUF_SIZE];
  if (has_name) qo_str_utf8_to_uni(n16, name, kNameMax + 1);
  if (has_display) qo_strncpy_u(d16, display, kNameMax + 1);

  auto append = [dst](const qo_uchar *s) {
    int k = qo_strlen_u(dst);
    while (*s) dst[k++] = *s++;
    dst[k] = 0;
  };
  static const qo_uchar open[] = u" (";
  static const qo_uchar close[] = u")";
  if (has_name && !has_display) {
    append(n16);
  } else if (has_display && !has_name) {
    append(d16);
  } else if (has_name && has_display) {
    switch (mode) {
      case 0:
        append(d16);
        break;
      case 1:
        append(n16);
        break;
      case 2:
        append(d16), append(open), append(n16), append(close);
        break;
      case 3:
        append(n16), append(open), append(d16), append(close);
        break;
      default:
        break;
    }
  }
  return dst;
}

/* Numbers of the coordinate engine: byte order, NaN and infinity, reading decimal numbers with '.'
 * whatever the locale, and the engine's number text (16 significant digits, noise digits dropped,
 * ".0" kept on integral values). The comparison helpers are inline in the header. */
#include "coord/core/base/qo_number.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kExponentMask = 0x7FF0000000000000ULL;
constexpr uint64_t kSignMask = 0x8000000000000000ULL;
constexpr uint64_t kQuietNan = 0x7FF8000000000000ULL;
// A number read under a locale with another decimal point is converted from a copy of this size.
constexpr size_t kStrtodCopySize = 128;
// Bounds of the precision of the number text.
constexpr int kMinPrecision = 1;
constexpr int kMaxPrecision = 17;
// Longest fixed-point text (leading blank included) before the exponent form is preferred, and the
// smallest decimal exponent still written in fixed point.
constexpr size_t kMaxFixedSmallLength = 25;
constexpr int kMinFixedSmallExponent = -9;
// The noise rule looks at the 14th and 15th digits only for numbers below 10^12.
constexpr int kNoiseMaxExponent = 11;

uint64_t bits_of(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double double_of(uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

template <size_t N>
void swap_bytes(void *array, int count) {
  auto *p = static_cast<unsigned char *>(array);
  for (int i = 0; i < count; i++, p += N) {
    for (size_t j = 0; j < N / 2; j++) {
      unsigned char t = p[j];
      p[j] = p[N - 1 - j];
      p[N - 1 - j] = t;
    }
  }
}

// Removes trailing zeros of a fixed-point text and puts one back when the decimal point would end
// it, so that integral values keep ".0" (",0" in the locale's form).
void strip_fraction_zeros(char *s, char c) {
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == '0') s[--n] = '\0';
  if (n > 0 && s[n - 1] == c) {
    s[n++] = '0';
    s[n] = '\0';
  }
}

// Removes leading and trailing white space in place.
void trim_blanks(char *s) {
  size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) s[--n] = '\0';
  size_t k = 0;
  while (s[k] == ' ' || s[k] == '\t') k++;
  if (k > 0) std::memmove(s, s + k, n - k + 1);
}

}  // namespace

int qo_is_big_endian(void) {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0;
}

int qo_is_little_endian(void) {
  return !qo_is_big_endian();
}

void qo_swap4_int(int32_t *array, int count) {
  if (array) swap_bytes<4>(array, count);
}
void qo_swap4_flt(float *array, int count) {
  if (array) swap_bytes<4>(array, count);
}
void qo_swap8_dbl(double *array, int count) {
  if (array) swap_bytes<8>(array, count);
}

double qo_double_nan(void) {
  return double_of(kQuietNan);
}
int qo_double_is_nan(double x) {
  return (bits_of(x) & ~kSignMask) > kExponentMask;
}
double qo_double_infinity(int32_t sign) {
  return double_of(sign < 0 ? (kExponentMask | kSignMask) : kExponentMask);
}
int qo_double_is_infinity(double x) {
  return (bits_of(x) & ~kSignMask) == kExponentMask;
}
int qo_double_is_pos_infinity(double x) {
  return bits_of(x) == kExponentMask;
}
int qo_double_is_neg_infinity(double x) {
  return bits_of(x) == (kExponentMask | kSignMask);
}

char qo_get_decimal_point_char(void) {
  // Read from the locale's table: every number read asks for it, so no formatting here.
  const std::lconv *lc = std::localeconv();
  const char *point = lc != nullptr ? lc->decimal_point : nullptr;
  return point != nullptr && point[0] != '\0' && point[1] == '\0' ? point[0] : '.';
}

double qo_strtod(const char *text, char **end) {
  if (end) *end = nullptr;
  if (!text || !*text) return 0.0;
  const char c = qo_get_decimal_point_char();
  if (c == '.') return std::strtod(text, end);

  // Another decimal point: a text already holding it is refused, '.' is translated to it.
  char copy[kStrtodCopySize];
  size_t n = std::strlen(text);
  if (n > kStrtodCopySize - 1) n = kStrtodCopySize - 1;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  if (std::strchr(copy, c)) return 0.0;
  for (char *p = copy; *p; p++) {
    if (*p == '.') *p = c;
  }
  char *stop = nullptr;
  double v = std::strtod(copy, &stop);
  if (end) *end = const_cast<char *>(text) + (stop - copy);
  return v;
}

double qo_atod_chk(const char *text, int *ok) {
  char *end = nullptr;
  double v = qo_strtod(text, &end);
  if (ok) *ok = text && *text && end && *end == '\0';
  return v;
}

double qo_atod(const char *text) {
  return qo_atod_chk(text, nullptr);
}

double qo_atod_ld(const char *text) {
  if (!text || !*text) return 0.0;
  return std::strtod(text, nullptr);
}

int qo_atoi(const char *text) {
  if (!text || !*text) return 0;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

char *qo_itoa(int value, char *buffer) {
  if (!buffer) return nullptr;
  std::sprintf(buffer, "%d", value);
  return buffer;
}

char *qo_enforce_dot_decimal(char *text) {
  if (!text) return text;
  const char c = qo_get_decimal_point_char();
  if (c == '.') return text;
  for (char *p = text; *p; p++) {
    if (*p == c) *p = '.';
  }
  return text;
}

char *qo_dtoa_ld(char *buffer, int precision, double x) {
  if (!buffer) return buffer;
  if (qo_double_is_infinity(x)) {
    std::strcpy(buffer, "Inf");
    return buffer;
  }
  if (qo_double_is_nan(x)) {
    std::strcpy(buffer, "NaN");
    return buffer;
  }
  const char c = qo_get_decimal_point_char();
  int p = precision < kMinPrecision ? kMinPrecision
                                    : (precision > kMaxPrecision ? kMaxPrecision : precision);

  // The decimal exponent, from the exponent form.
  char e[128];
  if (p >= 16) {
    std::snprintf(e, sizeof e, "%*.*e", p + 7, p - 1, x);
  } else {
    std::snprintf(e, sizeof e, "%*.*e", p + 8, p, x);
  }
  const char *sign = nullptr;
  for (const char *q = e; *q; q++) {
    if (*q == '+' || *q == '-') sign = q;
  }
  const int E = sign ? std::atoi(sign) : 0;

  // Noise rule: "00" or "99" in the 14th and 15th digits (for 16 digits) marks a binary
  // representation error, so one digit less is shown.
  if ((p == 16 || p == 17) && E <= kNoiseMaxExponent) {
    const char *mark = std::strchr(e, 'e');
    if (mark && mark - e >= 3) {
      char d1 = mark[-3], d2 = mark[-2];
      if ((d1 == '0' && d2 == '0') || (d1 == '9' && d2 == '9')) p--;
    }
  }

  const int f = p - 1 - E;  // decimals that show p significant digits
  char out[256];
  bool general = false;
  if (E < 0) {
    if (f + 3 > 63) {
      general = true;
    } else {
      std::snprintf(out, sizeof out, "%*.*f", f + 3, f, x);
      strip_fraction_zeros(out, c);
      if (std::strlen(out) > kMaxFixedSmallLength || E < kMinFixedSmallExponent) general = true;
    }
  } else if (f < 0) {
    general = true;
  } else {
    std::snprintf(out, sizeof out, "%*.*f", p + 2, f, x);
    if (!std::strchr(out, c)) {
      size_t n = std::strlen(out);
      out[n] = c;
      out[n + 1] = '0';
      out[n + 2] = '\0';
    }
    strip_fraction_zeros(out, c);
  }
  if (general) std::snprintf(out, sizeof out, "%*.*g", p + 8, p, x);
  trim_blanks(out);

  size_t n = std::strlen(out);
  if (n > QO_DTOA_BUFSIZE - 1) n = QO_DTOA_BUFSIZE - 1;
  std::memcpy(buffer, out, n);
  buffer[n] = '\0';
  return buffer;
}

char *qo_dtoa(char *buffer, int precision, double x) {
  if (!qo_dtoa_ld(buffer, precision, x)) return buffer;
  const char c = qo_get_decimal_point_char();
  if (c != '.') {
    char *p = std::strchr(buffer, c);
    if (p) *p = '.';
  }
  return buffer;
}

void qo_qsort(void *items, size_t count, size_t size, qo_compare_fn compare) {
  if (!items || count < 2 || size == 0 || !compare) return;
  std::qsort(items, count, size, compare);
}

void *qo_search(const void *key, const void *items, size_t count, size_t size, int sorted,
                qo_compare_fn compare) {
  if (count == 0 || !items || size == 0 || !compare) return nullptr;
  if (sorted) return std::bsearch(key, items, count, size, compare);
  const auto *p = static_cast<const unsigned char *>(items);
  for (size_t i = 0; i < count; i++, p += size) {
    if (compare(key, p) == 0) return const_cast<unsigned char *>(p);
  }
  return nullptr;
}

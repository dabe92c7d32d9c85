/* Strings of the coordinate engine: bounded copies of 8-bit and 16-bit texts, the name
 * comparisons, glob matching, trimming and logical lines, the tokenizer, the name hash, the kind of
 * a definition text and the WKT layout; and the conversions between ASCII, UTF-8 and 16-bit text
 * with the composition of display names. Number text is in qo_number.h. */
#ifndef STGEOM_QO_STRING_H
#define STGEOM_QO_STRING_H

#include <stdint.h>
#include <stdio.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#include "coord/core/base/qo_export.h"

/* Size of the tokenizer's text buffer (texts of at most 3071 characters) and its token limit. */
#define QO_STR_TOKENS_BUFSIZE 3072
#define QO_STR_TOKENS_MAX 256

/* Kinds of a definition text, as qo_string_type gives them. */
#define QO_STRING_TYPE_EMPTY 0
#define QO_STRING_TYPE_NAME 1
#define QO_STRING_TYPE_CODE 2
#define QO_STRING_TYPE_MACRO 3
#define QO_STRING_TYPE_WKT 4
#define QO_STRING_TYPE_XML 5
#define QO_STRING_TYPE_PROJ4 6

/* Flag of qo_str_expand_wkt: indent with tabs instead of blanks. */
#define QO_EXPAND_WKT_TABS 0x200

/* Escape notations of qo_str_chr_to_esc. */
#define QO_ESC_OCTAL 1
#define QO_ESC_HEX 2
#define QO_ESC_UNICODE 3

STGEOM_EXTERN_C_BEGIN

/* One unit of a 16-bit text; a 16-bit text is a zero-terminated array of them. */
typedef char16_t qo_uchar;

/* The tokenizer's record; tokens point into buffer, places after the last token point to "". */
typedef struct qo_str_tokens {
  char buffer[QO_STR_TOKENS_BUFSIZE];
  char *tokens[QO_STR_TOKENS_MAX];
  int32_t count;
} qo_str_tokens;

/* Character classes and case of the low eight bits, in the current locale. */
STGEOM_EXPORT int qo_isalpha(int c);
STGEOM_EXPORT int qo_isalnum(int c);
STGEOM_EXPORT int qo_isdigit(int c);
STGEOM_EXPORT int qo_isxdigit(int c);
STGEOM_EXPORT int qo_isupper(int c);
STGEOM_EXPORT int qo_islower(int c);
STGEOM_EXPORT int qo_isspace(int c);
STGEOM_EXPORT int qo_toupper(int c);
STGEOM_EXPORT int qo_tolower(int c);

/* Copies; the result is the number of characters (units) copied. From C++, qo_strcpy,
 * qo_strcpy_u, qo_strupper and qo_strlower into an array (a fixed-size field) are bounded by that
 * array: a longer text is cut and always terminated (see below). */
STGEOM_EXPORT int qo_strcpy(char *dst, const char *src);
STGEOM_EXPORT int qo_strncpy(char *dst, const char *src, int size);
STGEOM_EXPORT int qo_strlen_u(const qo_uchar *s);
STGEOM_EXPORT int qo_strcpy_u(qo_uchar *dst, const qo_uchar *src);
STGEOM_EXPORT int qo_strncpy_u(qo_uchar *dst, const qo_uchar *src, int size);
STGEOM_EXPORT int qo_strupper(char *dst, const char *src);
STGEOM_EXPORT int qo_strlower(char *dst, const char *src);

/* Case-insensitive comparisons counting '-' as '_'. */
STGEOM_EXPORT int qo_strncmp_i(const char *a, const char *b, int n);
STGEOM_EXPORT int qo_strcmp_i(const char *a, const char *b);
STGEOM_EXPORT int qo_strncmp_i1(const char *a, const char *b);
STGEOM_EXPORT int qo_strncmp_i2(const char *a, const char *b);
STGEOM_EXPORT int qo_strcmp_i_u(const qo_uchar *a, const qo_uchar *b);

/* Case-insensitive comparisons ignoring white space and ( ) - / \ _ (16-bit: white space, - and
 * _); n counts significant characters. */
STGEOM_EXPORT int qo_strncmp_ci(const char *a, const char *b, int n);
STGEOM_EXPORT int qo_strcmp_ci(const char *a, const char *b);
STGEOM_EXPORT int qo_strncmp_ci1(const char *a, const char *b);
STGEOM_EXPORT int qo_strncmp_ci2(const char *a, const char *b);
STGEOM_EXPORT int qo_strncmp_ci_u(const qo_uchar *a, const qo_uchar *b, int n);
STGEOM_EXPORT int qo_strcmp_ci_u(const qo_uchar *a, const qo_uchar *b);
STGEOM_EXPORT int qo_strncmp_ci1_u(const qo_uchar *a, const qo_uchar *b);
STGEOM_EXPORT int qo_strncmp_ci2_u(const qo_uchar *a, const qo_uchar *b);
STGEOM_EXPORT char *qo_strstr_ci(const char *text, const char *needle);

/* Glob matching with '*' and '?', case-insensitive. */
STGEOM_EXPORT int qo_str_glob_match(const char *text, const char *pattern);
STGEOM_EXPORT int qo_str_glob_match_u(const qo_uchar *text, const char *pattern);

/* Trimming and logical lines. */
STGEOM_EXPORT char *qo_str_strip(char *s);
STGEOM_EXPORT char *qo_str_trim(char *s);
STGEOM_EXPORT char *qo_str_trim_buf(char *s);
STGEOM_EXPORT int qo_str_readline(FILE *file, char *buffer, int size);

/* Tokens, hash, tests. */
STGEOM_EXPORT int qo_str_tokenize(qo_str_tokens *tokens, const char *text, const char *separators,
                                  int max);
STGEOM_EXPORT const char *qo_str_token_get(const qo_str_tokens *tokens, int index,
                                           const char *dflt);
STGEOM_EXPORT uint32_t qo_str_hashcode(const char *name);
STGEOM_EXPORT int qo_str_isnumeric(const char *text, int blanks_allowed);
STGEOM_EXPORT int qo_string_type(const char *text);
STGEOM_EXPORT int qo_formatters_string_type(const char *text);

/* Indented layout of a one-line WKT text; dst holds size characters (terminator included) and the
 * layout is cut to fit. dst may be src. */
STGEOM_EXPORT char *qo_str_expand_wkt(const char *src, const char *prefix, int flags, int size,
                                      char *dst);

/* Unicode text: n, count and size are the destination's capacity, terminator included. */
STGEOM_EXPORT int qo_str_uni_is_ascii(const char *text);
STGEOM_EXPORT int qo_str_uni_is_ascii_u(const qo_uchar *text);
STGEOM_EXPORT int qo_str_asc_to_uni(qo_uchar *dst, const char *src, int n);
STGEOM_EXPORT int qo_str_uni_to_asc(char *dst, const qo_uchar *src, int n);
STGEOM_EXPORT int qo_str_utf8_to_uni(qo_uchar *dst, const char *src, int count);
STGEOM_EXPORT int qo_str_uni_to_utf8(char *dst, const qo_uchar *src, int n);
STGEOM_EXPORT int qo_str_uni_to_utf8_len(const qo_uchar *src);
STGEOM_EXPORT int qo_str_utf8_to_uni_len(const char *src);
STGEOM_EXPORT int qo_str_chr_to_esc_len(const char *src, int type);
STGEOM_EXPORT int qo_str_chr_to_esc(char *dst, const char *src, int size, int type);
STGEOM_EXPORT int qo_str_esc_to_chr_len(const char *src);
STGEOM_EXPORT int qo_str_esc_to_chr(char *dst, const char *src, int size);

/* Display text of a name and a display name. dst holds 80 units for modes 0 and 1 and 162 units
 * for modes 2 and 3; each of the two texts contributes at most 79 units. */
#define QO_NAMES_BUF_SIZE 80
#define QO_NAMES_BUF_SIZE_COMBINED 162
STGEOM_EXPORT qo_uchar *qo_str_names_to_buf(qo_uchar *dst, const char *name,
                                            const qo_uchar *display, int mode);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <type_traits>

/* Copies into a fixed-size field never run past it: when the destination is an array its size
 * bounds the copy, otherwise the caller's buffer must hold the text. */
namespace qo_field {
template <class T>
inline constexpr int size_of = std::is_array_v<std::remove_reference_t<T>>
                                   ? static_cast<int>(std::extent_v<std::remove_reference_t<T>>)
                                   : 0;
inline int strcpy(char *dst, const char *src, int size) {
  return size > 0 ? qo_strncpy(dst, src, size) : (qo_strcpy)(dst, src);
}
inline int strcpy_u(qo_uchar *dst, const qo_uchar *src, int size) {
  return size > 0 ? qo_strncpy_u(dst, src, size) : (qo_strcpy_u)(dst, src);
}
// Case mapping works in place, so a bounded copy mapped in place is the bounded mapping.
inline int strupper(char *dst, const char *src, int size) {
  if (size <= 0 || dst == nullptr) return (qo_strupper)(dst, src);
  qo_strncpy(dst, src, size);
  return (qo_strupper)(dst, dst);
}
inline int strlower(char *dst, const char *src, int size) {
  if (size <= 0 || dst == nullptr) return (qo_strlower)(dst, src);
  qo_strncpy(dst, src, size);
  return (qo_strlower)(dst, dst);
}
}  // namespace qo_field

#define qo_strcpy(dst, src) qo_field::strcpy((dst), (src), qo_field::size_of<decltype(dst)>)
#define qo_strcpy_u(dst, src) qo_field::strcpy_u((dst), (src), qo_field::size_of<decltype(dst)>)
#define qo_strupper(dst, src) qo_field::strupper((dst), (src), qo_field::size_of<decltype(dst)>)
#define qo_strlower(dst, src) qo_field::strlower((dst), (src), qo_field::size_of<decltype(dst)>)
#endif

#endif

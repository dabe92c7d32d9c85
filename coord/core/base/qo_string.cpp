/* Strings of the coordinate engine: bounded copies, the name comparisons ("i": case and '-' as
 * '_'; "ci": case and separators ignored), glob matching, trimming, logical lines, the tokenizer,
 * the name hash, the kind of a definition text and the WKT layout. The conversions between ASCII,
 * UTF-8 and 16-bit text are in qo_unicode.cpp. */
#include "coord/core/base/qo_string.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Longest text the tokenizer and the WKT layout take in.
constexpr int kMaxTextLength = QO_STR_TOKENS_BUFSIZE - 1;
// 16-bit units up to this value are folded like 8-bit characters; larger ones compare as they are.
constexpr unsigned kMaxFoldedUnit = 254;
// The name hash multiplier.
constexpr uint32_t kHashMultiplier = 65599;

// Fills the unused token places so a caller can read them without a null test. It points to a
// string literal, so nothing may be written through it.
char *const kEmptyToken = const_cast<char *>("");

// The mask keeps the argument within 0 to 255, the range the C library's character functions
// accept besides EOF. Callers can therefore pass a full unsigned without a check of their own.
inline unsigned lower8(unsigned c) {
  return static_cast<unsigned>(std::tolower(c & 0xFF));
}
inline unsigned upper8(unsigned c) {
  return static_cast<unsigned>(std::toupper(c & 0xFF));
}
inline bool space8(unsigned c) {
  return std::isspace(c & 0xFF) != 0;
}
// Reads a character as 0 to 255 even where char is signed, so letters above 127 do not turn into
// huge unsigned values when they are folded or compared.
inline unsigned byte(const char *p) {
  return static_cast<unsigned char>(*p);
}

// The separators the "ci" comparisons and the name hash skip.
inline bool is_separator(unsigned c) {
  return space8(c) || c == '(' || c == ')' || c == '-' || c == '/' || c == '\\' || c == '_';
}
// A narrower set than is_separator: brackets and slashes are significant in 16-bit texts, so "a/b"
// and "ab" differ here but are equal in the 8-bit comparison.
inline bool is_separator_u(unsigned u) {
  return (u <= kMaxFoldedUnit && space8(u)) || u == '-' || u == '_';
}

// Folding of the "i" family: lower case, then '-' counts as '_'.
inline unsigned fold_i(unsigned c) {
  c = lower8(c);
  return c == '-' ? '_' : c;
}
// Folds to upper case where fold_i folds to lower case. Equality comes out the same for plain
// letters, but the order does not: "a_" sorts before "ab" in 8-bit text (95 against 98) and after
// it in 16-bit text (95 against 66).
inline unsigned fold_i_u(unsigned u) {
  if (u <= kMaxFoldedUnit) u = upper8(u);
  return u == '-' ? '_' : u;
}
inline unsigned fold_ci_u(unsigned u) {
  return u <= kMaxFoldedUnit ? lower8(u) : u;
}

// The "ci" comparison of two texts of 8-bit or 16-bit units over at most n significant characters
// (n < 0: no limit).
template <class Ch, class IsSep, class Fold>
int compare_ci(const Ch *a, const Ch *b, long n, IsSep is_sep, Fold fold) {
  static const Ch empty[1] = {0};
  if (!a) a = empty;
  if (!b) b = empty;
  for (long count = 0;; count++) {
    // The limit is tested before anything is read, so n = 0 makes two texts equal whatever they
    // hold. The count grows once per matched pair, and skipped separators do not use it up.
    if (n >= 0 && count >= n) return 0;
    while (*a && is_sep(static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(*a)))) a++;
    while (*b && is_sep(static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(*b)))) b++;
    const unsigned ca = fold(static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(*a)));
    const unsigned cb = fold(static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(*b)));
    // Separators were skipped just before this, so a trailing one does not matter: "WGS_84_" and
    // "wgs84" both arrive at their terminators together and give 0. If one text ends first, its 0
    // is subtracted as a character and the shorter text sorts first.
    if (ca != cb || !*a || !*b) return static_cast<int>(ca) - static_cast<int>(cb);
    a++;
    b++;
  }
}

int ci8(const char *a, const char *b, long n) {
  // Equal texts are equal however they are folded: names compared with copies of themselves
  // (a system with its cached copy) take no folding walk.
  if (a != nullptr && b != nullptr && std::strcmp(a, b) == 0) return 0;
  return compare_ci(a, b, n, is_separator, lower8);
}
int ci16(const qo_uchar *a, const qo_uchar *b, long n) {
  return compare_ci(a, b, n, is_separator_u, fold_ci_u);
}

// Counts what compare_ci counts, so the result can serve directly as its limit. It must use the
// same separator test as that comparison. Null counts as 0.
long significant8(const char *s) {
  long n = 0;
  for (; s && *s; s++) n += !is_separator(byte(s));
  return n;
}
long significant16(const qo_uchar *s) {
  long n = 0;
  for (; s && *s; s++) n += !is_separator_u(*s);
  return n;
}

// Glob matching with '*' and '?' by the greedy star-backtracking walk: linear in practice and
// never recursive.
template <class Ch, class Fold>
int glob_match(const Ch *text, const char *pattern, Fold fold) {
  // An empty or null text matches no pattern, not even "*". This test comes first, so it also wins
  // over the empty pattern, which accepts every other text.
  if (!text || !*text) return 0;
  if (!pattern || !*pattern) return 1;
  const Ch *t = text;
  const char *p = pattern;
  const Ch *star_t = nullptr;
  const char *star_p = nullptr;
  while (*t) {
    const unsigned tc = static_cast<std::make_unsigned_t<Ch>>(*t);
    // The star is tested before the literal case, so a '*' in the text cannot consume it as an
    // ordinary character. The star first takes nothing, and only the latest star is remembered.
    // For "abcbd" and "a*bd", the walk matches b, fails at c, then restarts "bd" one character
    // further on until it meets the last two characters.
    if (*p == '*') {
      star_p = ++p;
      star_t = t;
    } else if (*p && (*p == '?' || fold(tc) == fold(byte(p)))) {
      t++;
      p++;
    } else if (star_p) {
      p = star_p;
      t = ++star_t;
    } else {
      return 0;
    }
  }
  while (*p == '*') p++;
  // The text is used up here, so the match holds only if the pattern is too, apart from trailing
  // stars, which may stand for nothing.
  return *p == '\0';
}

inline unsigned fold_glob(unsigned c) {
  return c > kMaxFoldedUnit ? c : lower8(c);
}

}  // namespace

int qo_isalpha(int c) {
  return std::isalpha(c & 0xFF);
}
int qo_isalnum(int c) {
  return std::isalnum(c & 0xFF);
}
int qo_isdigit(int c) {
  return std::isdigit(c & 0xFF);
}
int qo_isxdigit(int c) {
  return std::isxdigit(c & 0xFF);
}
int qo_isupper(int c) {
  return std::isupper(c & 0xFF);
}
int qo_islower(int c) {
  return std::islower(c & 0xFF);
}
int qo_isspace(int c) {
  return std::isspace(c & 0xFF);
}
int qo_toupper(int c) {
  return std::toupper(c & 0xFF);
}
int qo_tolower(int c) {
  return std::tolower(c & 0xFF);
}

/* The names are parenthesised: qo_string.h gives C++ callers a macro of the same name that bounds
 * copies into arrays. */
int(qo_strcpy)(char *dst, const char *src) {
  // There is no bound here: dst must hold the whole text and its terminator. A null source is
  // copied as an empty text, and memmove allows the two to overlap.
  if (!dst) return 0;
  if (!src) src = "";
  size_t n = std::strlen(src);
  std::memmove(dst, src, n + 1);
  return static_cast<int>(n);
}

int qo_strncpy(char *dst, const char *src, int size) {
  if (!dst || size < 1) return 0;
  if (!src) src = "";
  // Reads at most size - 1 characters, so the source needs no terminator within that length. With
  // size 8, a 10-character text gives 7 characters and a terminator, and the result is 7.
  size_t n = strnlen(src, static_cast<size_t>(size - 1));
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return static_cast<int>(n);
}

int qo_strlen_u(const qo_uchar *s) {
  int n = 0;
  while (s && s[n]) n++;
  return n;
}

int(qo_strcpy_u)(qo_uchar *dst, const qo_uchar *src) {
  if (!dst) return 0;
  int n = qo_strlen_u(src);
  // The test keeps a null source, whose length is 0, away from memmove.
  if (n) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(qo_uchar));
  dst[n] = 0;
  return n;
}

int qo_strncpy_u(qo_uchar *dst, const qo_uchar *src, int size) {
  if (!dst || size < 1) return 0;
  int n = 0;
  while (src && n < size - 1 && src[n]) n++;
  if (n) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(qo_uchar));
  dst[n] = 0;
  return n;
}

int(qo_strupper)(char *dst, const char *src) {
  if (!dst) return 0;
  if (!src) src = "";
  int n = 0;
  // Each character is read and written at the same index, so dst may be src itself. The bounded
  // mapping in the header relies on this.
  for (; src[n]; n++) dst[n] = static_cast<char>(qo_toupper(byte(src + n)));
  dst[n] = '\0';
  return n;
}

int(qo_strlower)(char *dst, const char *src) {
  if (!dst) return 0;
  if (!src) src = "";
  int n = 0;
  for (; src[n]; n++) dst[n] = static_cast<char>(qo_tolower(byte(src + n)));
  dst[n] = '\0';
  return n;
}

int qo_strncmp_i(const char *a, const char *b, int n) {
  if (!a) a = "";
  if (!b) b = "";
  for (int i = 0; i < n; i++) {
    const unsigned ca = fold_i(byte(a + i)), cb = fold_i(byte(b + i));
    // Testing a[i] alone is enough to stop at the end: when the folded values are equal and a has
    // ended, b has ended as well.
    if (ca != cb || !a[i]) return static_cast<int>(ca) - static_cast<int>(cb);
  }
  return 0;
}

int qo_strcmp_i(const char *a, const char *b) {
  if (!a) a = "";
  if (!b) b = "";
  for (size_t i = 0;; i++) {
    const unsigned ca = fold_i(byte(a + i)), cb = fold_i(byte(b + i));
    if (ca != cb || !a[i]) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

// Tests whether b begins with a, so "WGS" against "wgs-84" gives 0. An empty or null a sets the
// limit to 0 and equals every b.
int qo_strncmp_i1(const char *a, const char *b) {
  return qo_strncmp_i(a, b, a ? static_cast<int>(std::strlen(a)) : 0);
}

int qo_strncmp_i2(const char *a, const char *b) {
  return qo_strncmp_i(a, b, b ? static_cast<int>(std::strlen(b)) : 0);
}

int qo_strcmp_i_u(const qo_uchar *a, const qo_uchar *b) {
  static const qo_uchar empty[1] = {0};
  if (!a) a = empty;
  if (!b) b = empty;
  for (size_t i = 0;; i++) {
    const unsigned ca = fold_i_u(a[i]), cb = fold_i_u(b[i]);
    if (ca != cb || !a[i]) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

// A negative n becomes 0 because ci8 takes a negative limit as no limit at all.
int qo_strncmp_ci(const char *a, const char *b, int n) {
  return ci8(a, b, n < 0 ? 0 : n);
}
int qo_strcmp_ci(const char *a, const char *b) {
  return ci8(a, b, -1);
}
int qo_strncmp_ci1(const char *a, const char *b) {
  return ci8(a, b, significant8(a));
}
int qo_strncmp_ci2(const char *a, const char *b) {
  return ci8(a, b, significant8(b));
}
int qo_strncmp_ci_u(const qo_uchar *a, const qo_uchar *b, int n) {
  return ci16(a, b, n < 0 ? 0 : n);
}
int qo_strcmp_ci_u(const qo_uchar *a, const qo_uchar *b) {
  return ci16(a, b, -1);
}
int qo_strncmp_ci1_u(const qo_uchar *a, const qo_uchar *b) {
  return ci16(a, b, significant16(a));
}
int qo_strncmp_ci2_u(const qo_uchar *a, const qo_uchar *b) {
  return ci16(a, b, significant16(b));
}

char *qo_strstr_ci(const char *text, const char *needle) {
  if (!text || !*text) return nullptr;
  if (!needle || !*needle) return const_cast<char *>(text);
  // Only this many significant characters are compared at each start, so whatever follows the
  // match in the text is ignored. "wgs84" is found in "my WGS 84 zone", and the result points at
  // the W inside the caller's text.
  const long want = significant8(needle);
  const unsigned first = lower8(byte(needle));
  long rest = significant8(text);  // significant characters from the current start on
  for (const char *p = text; *p && rest >= want; p++) {
    if (lower8(byte(p)) == first && ci8(p, needle, want) == 0) return const_cast<char *>(p);
    // Keeps rest in step with p, which lets the loop stop once fewer significant characters remain
    // than the needle has.
    rest -= !is_separator(byte(p));
  }
  return nullptr;
}

int qo_str_glob_match(const char *text, const char *pattern) {
  return glob_match(text, pattern, fold_glob);
}

int qo_str_glob_match_u(const qo_uchar *text, const char *pattern) {
  return glob_match(text, pattern, fold_glob);
}

char *qo_str_strip(char *s) {
  if (!s) return s;
  size_t n = std::strlen(s);
  while (n > 0 && space8(byte(s + n - 1))) s[--n] = '\0';
  return s;
}

// The result may point past the start of s, so it must not be freed in place of s. qo_str_trim_buf
// is the form that keeps the text at the start of its buffer.
char *qo_str_trim(char *s) {
  if (!s) return s;
  qo_str_strip(s);
  while (*s && space8(byte(s))) s++;
  return s;
}

char *qo_str_trim_buf(char *s) {
  if (!s) return s;
  char *t = qo_str_trim(s);
  if (t != s) std::memmove(s, t, std::strlen(t) + 1);
  return s;
}

// Returns the number of physical lines joined, or -1 when a read fails or the file has ended. The
// line "abc \" followed by "  def" leaves "abc def" in the buffer and returns 2.
int qo_str_readline(FILE *file, char *buffer, int size) {
  if (!buffer || size < 1) return -1;
  buffer[0] = '\0';
  if (!file) return -1;
  int lines = 0;
  size_t used = 0;
  for (;;) {
    const size_t room = static_cast<size_t>(size) - used;
    if (room < 2) return lines;  // the buffer is full: the logical line ends here
    if (!std::fgets(buffer + used, static_cast<int>(room), file)) return -1;
    lines++;
    char *line = qo_str_trim_buf(buffer + used);
    size_t len = std::strlen(line);
    if (len == 0 || line[len - 1] != '\\') return lines;
    line[len - 1] = ' ';
    // Strips the whole buffer, not just the new part, so blanks before the backslash go too and
    // the one added below is the only blank at the joint.
    qo_str_strip(buffer);
    used = std::strlen(buffer);
    if (used + 1 < static_cast<size_t>(size)) {
      buffer[used++] = ' ';
      buffer[used] = '\0';
    }
  }
}

int qo_str_tokenize(qo_str_tokens *tokens, const char *text, const char *separators, int max) {
  if (!tokens) return -1;
  tokens->count = 0;
  tokens->buffer[0] = '\0';
  for (char *&t : tokens->tokens) t = nullptr;
  if (max <= 0 || max > QO_STR_TOKENS_MAX) max = QO_STR_TOKENS_MAX;
  if (!text) text = "";
  if (!separators) separators = "";
  // Looks one character past the limit, enough to recognise a text that is too long without
  // measuring all of it. Such a text returns -1 with count 0 and all token places null.
  const size_t len = strnlen(text, kMaxTextLength + 1);
  if (len > static_cast<size_t>(kMaxTextLength)) return -1;

  char *buf = tokens->buffer;
  std::memcpy(buf, text, len + 1);
  qo_str_trim_buf(buf);
  int count = 0;
  if (*buf) {
    // An empty separator list means white space. Zero is excluded because strchr also finds the
    // terminator of the list.
    auto is_sep = [separators](unsigned c) {
      return *separators ? (c != 0 && std::strchr(separators, static_cast<int>(c)) != nullptr)
                         : space8(c);
    };
    tokens->tokens[count++] = buf;
    bool quoted = false;
    // Splitting stops once max tokens exist, so the last one keeps the rest of the text: "a,b,c"
    // with max 2 gives "a" and "b,c". Double quotes switch splitting off, so a separator between
    // them stays in its token.
    for (char *p = buf; *p && count < max;) {
      if (*p == '"') {
        quoted = !quoted;
        p++;
        continue;
      }
      if (quoted || !is_sep(byte(p))) {
        p++;
        continue;
      }
      *p = '\0';
      qo_str_strip(tokens->tokens[count - 1]);
      p++;
      while (*p && space8(byte(p))) p++;
      // Only white space is skipped after a separator, so blank-separated words may stand any
      // distance apart, while "a,,b" split at commas gives three tokens with an empty one in the
      // middle.
      tokens->tokens[count++] = p;
    }
    // Quotes around a whole token are removed; what they held is trimmed.
    for (int i = 0; i < count; i++) {
      char *t = tokens->tokens[i];
      const size_t n = std::strlen(t);
      // The length test keeps a lone quote character from counting as both the opening and the
      // closing one.
      if (n >= 2 && (t[0] == '"' || t[0] == '\'') && t[n - 1] == t[0]) {
        t[n - 1] = '\0';
        tokens->tokens[i] = qo_str_trim(t + 1);
      }
    }
  }
  // Places from count up to max get the empty text; those beyond max stay null.
  for (int i = count; i < max; i++) tokens->tokens[i] = kEmptyToken;
  tokens->count = count;
  return count;
}

const char *qo_str_token_get(const qo_str_tokens *tokens, int index, const char *dflt) {
  // The default stands in only for a token that does not exist; an empty token is returned as it
  // is.
  if (!tokens || index < 0 || index >= tokens->count) return dflt;
  return tokens->tokens[index];
}

uint32_t qo_str_hashcode(const char *name) {
  uint32_t h = 0;
  for (; name && *name; name++) {
    // Skips and folds exactly as qo_strcmp_ci does, so names equal there hash alike; a change to
    // one must be made to the other. "A-b" and "ab" both give 97 * 65599 + 98 = 6363201. The sum
    // wraps at 32 bits.
    if (!is_separator(byte(name))) h = h * kHashMultiplier + lower8(byte(name));
  }
  return h;
}

// Signs are accepted at any position and a decimal point is not, so "1.5" fails. An empty or null
// text passes, so callers that care must test for it first, as qo_string_type does.
int qo_str_isnumeric(const char *text, int blanks_allowed) {
  for (; text && *text; text++) {
    const unsigned c = byte(text);
    if (std::isdigit(c) || c == '+' || c == '-') continue;
    if (blanks_allowed && space8(c)) continue;
    return 0;
  }
  return 1;
}

namespace {
// After a word of letters, digits and '_' and white space: '[' or '(' opens a WKT text.
bool opens_wkt(const char *p) {
  while (*p && (std::isalnum(byte(p)) || *p == '_')) p++;
  while (*p && space8(byte(p))) p++;
  return *p == '[' || *p == '(';
}
}  // namespace

int qo_string_type(const char *text) {
  if (!text) return QO_STRING_TYPE_EMPTY;
  while (*text && space8(byte(text))) text++;
  if (!*text) return QO_STRING_TYPE_EMPTY;
  // Comes before the '+' test below: "+5" is a code, while "+proj=utm" fails here on its letters
  // and is taken as PROJ4.
  if (qo_str_isnumeric(text, 0)) return QO_STRING_TYPE_CODE;
  if (lower8(byte(text)) == 'q' && lower8(byte(text + 1)) == 'o' &&
      (text[2] == '_' || text[2] == '-'))
    return QO_STRING_TYPE_MACRO;
  if (*text == '<') return QO_STRING_TYPE_XML;
  if (*text == '+') return QO_STRING_TYPE_PROJ4;
  return opens_wkt(text) ? QO_STRING_TYPE_WKT : QO_STRING_TYPE_NAME;
}

int qo_formatters_string_type(const char *text) {
  if (!text) return QO_STRING_TYPE_EMPTY;
  // Byte-order marks of UTF-8 and UTF-16 texts.
  while (*text && (byte(text) == 0xEF || byte(text) == 0xBB || byte(text) == 0xBF ||
                   byte(text) == 0xFE || byte(text) == 0xFF))
    text++;
  if (*text == '<') return QO_STRING_TYPE_XML;
  if (*text == '+') return QO_STRING_TYPE_PROJ4;
  // Unlike qo_string_type, a text of no known format is reported as empty, not as a name.
  return opens_wkt(text) ? QO_STRING_TYPE_WKT : QO_STRING_TYPE_EMPTY;
}

char *qo_str_expand_wkt(const char *src, const char *prefix, int flags, int size, char *dst) {
  if (!dst) return nullptr;
  if (size < 1) return dst;
  if (!src) src = "";
  if (!prefix) prefix = "";
  // The source may be the destination: work on a copy.
  std::string text =
      src == dst
          ? std::string(
                src, strnlen(src, static_cast<size_t>(size - 1 < kMaxTextLength ? size - 1
                                                                                : kMaxTextLength)))
          : std::string(src);
  // Copied before the first write to dst, so a prefix lying inside dst is not overwritten while
  // still in use.
  const std::string pre(prefix);
  const char indent = (flags & QO_EXPAND_WKT_TABS) ? '\t' : ' ';

  const size_t room = static_cast<size_t>(size) - 1;
  size_t used = 0;
  // Cuts each piece to the space left. As used never exceeds room, which is size - 1, the final
  // terminator always fits.
  auto put = [&](std::string_view s) {
    const size_t n = s.size() < room - used ? s.size() : room - used;
    std::memcpy(dst + used, s.data(), n);
    used += n;
  };
  dst[0] = '\0';
  if (text.empty()) return dst;
  put(pre);
  long depth = 0;
  size_t start = 0;
  while (start < text.size() && used < room) {
    size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma + 1;
    const std::string_view seg(text.data() + start, end - start);
    // The indent is the depth before the segment, since its own brackets change depth for the
    // segments after it. In A["x",B["y",1]] the segment B["y", starts on a new line with one
    // indent, and 1]] follows it after a blank.
    const long seg_depth = depth;
    bool bracket = false;
    for (char ch : seg) {
      if (ch == '[') {
        bracket = true;
        depth++;
      } else if (ch == ']') {
        depth--;
      }
    }
    // The outermost element stays on the first line. The depth test also keeps a text with too
    // many closing brackets from turning a negative depth into a huge indent length.
    if (bracket && seg_depth > 0) {
      put("\n");
      put(pre);
      put(std::string(static_cast<size_t>(seg_depth), indent));
    } else if (!bracket) {
      put(" ");
    }
    put(seg);
    start = end;
  }
  dst[used] = '\0';
  return dst;
}

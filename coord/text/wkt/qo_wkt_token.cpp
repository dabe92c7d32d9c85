/* The tokenizer of both WKT dialects: finds an element by the first keyword of a list that opens
 * one, normalises its text (blanks, quotes, round brackets) and cuts it into tokens with their
 * nesting depths. What the dialects do differently is a TokenDialect; the WKT (version 1) entry
 * point is here, the WKT2 one beside the other WKT2 token searches. It reads no object; the
 * per-type readers walk the token set it fills. */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

constexpr int32_t kMsgEmpty = 457;
constexpr int32_t kMsgExpecting = 458;
constexpr int32_t kMsgSyntax = 463;
constexpr int32_t kMsgUnclosed = 464;
constexpr int32_t kMsgNoKeyword = 466;
constexpr int32_t kMsgTooLong = 467;
constexpr int32_t kMsgTooManyTokens = 468;
constexpr int32_t kMsgQuotes = 469;

using qo_wkt_frame::split_tokens;
using qo_wkt_frame::token_msg;

bool is_blank(char c) {
  return c != '\0' && qo_isspace(static_cast<unsigned char>(c));
}
bool is_letter(char c) {
  return c != '\0' && qo_isalpha(static_cast<unsigned char>(c));
}

using qo_wkt_frame::TokenDialect;

// Stage 1: the element starts at the first keyword of the list (in list order, not text order)
// that occurs after the search position and is followed, past letters, blanks, '_' and '-', by an
// opening bracket. A candidate that is not moves the search position on and the list is tried
// again from its first keyword.
const char *find_element(const char *text, const char *const *keywords,
                         const TokenDialect &dialect) {
  const char *pos = text;
  while (*pos != '\0') {
    const char *hit = nullptr;
    for (const char *const *k = keywords; *k != nullptr && hit == nullptr; ++k)
      if (!dialect.skip_empty_keywords || (*k)[0] != '\0') hit = qo_wkt_frame::find_ci(pos, *k);
    if (hit == nullptr) return nullptr;
    const char *q = hit;
    while (is_letter(*q) || is_blank(*q) || *q == '_' || *q == '-') ++q;
    if (*q == '[' || *q == '(') return hit;
    if (*q == '\0') return nullptr;
    pos = q > pos ? q : pos + 1;
  }
  return nullptr;
}

// Stage 2: the normalised copy of the element in the token set's text: blanks dropped outside
// quoted values, round brackets made square, the element cut after the bracket closing its first
// one. The double quote quotes, and in a dialect that allows it the apostrophe (a value is closed
// by the quote that opened it). Answers 0 (maybe with warning 464 set), or -1 with the message set.
int32_t normalise(qo_wkt_tokens *t, const char *s, const TokenDialect &dialect) {
  while (is_blank(*s)) ++s;
  if (*s == '\0') return token_msg(t, QO_SEV_WARNING, kMsgEmpty, nullptr);
  if (!is_letter(*s)) return token_msg(t, QO_SEV_ERROR, kMsgSyntax, nullptr);
  char *out = t->text;
  int32_t n = 0;
  out[n++] = *s++;
  bool quoted = false;
  char opener = 0;
  int32_t brackets = 0;
  for (;;) {
    char c = *s;
    if (c == '\0') {
      out[n] = '\0';
      if (quoted) return token_msg(t, QO_SEV_ERROR, kMsgQuotes, nullptr);
      break;
    }
    if (!quoted) {
      if (c == '(') c = '[';
      if (c == ')') c = ']';
    }
    const bool pair = quoted && c == '"' && s[1] == '"';
    if (n >= QO_WKT_MAX_TEXT || (pair && n + 2 > QO_WKT_MAX_TEXT)) {
      out[n] = '\0';
      return token_msg(t, QO_SEV_ERROR, kMsgTooLong, "3071");
    }
    if (pair) {
      // Kept as a pair so that the splitter can tell it from the closing quote.
      out[n++] = '"';
      out[n++] = '"';
      s += 2;
      continue;
    }
    if (c == '"' || (c == '\'' && dialect.apostrophe_quotes)) {
      if (!quoted) {
        out[n++] = '"';
        ++s;
        while (is_blank(*s)) ++s;
        quoted = true;
        opener = c;
        continue;
      }
      if (c == opener) {
        while (n > 0 && out[n - 1] == ' ') --n;
        out[n++] = '"';
        ++s;
        while (is_blank(*s)) ++s;
        if (*s != ',' && *s != ']' && *s != ')') {
          out[n] = '\0';
          return token_msg(t, QO_SEV_ERROR, kMsgExpecting, nullptr);
        }
        quoted = false;
        continue;
      }
      out[n++] = c;
      ++s;
      continue;
    }
    if (quoted) {
      out[n++] = is_blank(c) ? ' ' : c;
      ++s;
      continue;
    }
    if (is_blank(c)) {
      ++s;
      continue;
    }
    if (c != ']' && c != ',' && n > 0 && out[n - 1] == ']') {
      out[n] = '\0';
      return token_msg(t, QO_SEV_ERROR, kMsgExpecting, nullptr);
    }
    if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      if (brackets == 0) {
        out[n] = '\0';
        break;
      }
      if (brackets == 1) {
        brackets = 0;
        out[n++] = ']';
        out[n] = '\0';
        break;
      }
      --brackets;
    }
    out[n++] = c;
    ++s;
  }
  if (brackets > 0) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", brackets);
    token_msg(t, QO_SEV_WARNING, kMsgUnclosed, count);
  }
  return 0;
}

}  // namespace

namespace qo_wkt_frame {

const char *find_ci(const char *text, const char *needle) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  if (needle == nullptr || needle[0] == '\0') return text;
  // A place is tried where the character's lower case is the needle's first character's, and
  // the needle is found there when all its significant characters follow. (qo_strstr_ci also
  // stops once fewer significant characters are left than the needle has; no place there could
  // match.)
  const int first = std::tolower(static_cast<unsigned char>(needle[0]));
  // Per byte value: -1 not yet known, else whether its lower case is the first character's.
  signed char starts[256];
  std::memset(starts, -1, sizeof starts);
  for (const char *p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (starts[c] < 0) starts[c] = std::tolower(c) == first ? 1 : 0;
    if (starts[c] != 0 && qo_strncmp_ci2(p, needle) == 0) return p;
  }
  return nullptr;
}

int32_t str_to_tokens(qo_wkt_tokens *tokens, const char *text, const char *const *keywords,
                      const TokenDialect &dialect) {
  if (tokens == nullptr) return -1;
  tokens->severity = 0;
  tokens->msgnum = 0;
  tokens->msg[0] = '\0';
  tokens->count = 0;
  tokens->text[0] = '\0';
  if (text == nullptr) text = "";
  const char *start = text;
  if (keywords != nullptr) {
    start = find_element(text, keywords, dialect);
    if (start == nullptr)
      return token_msg(tokens, QO_SEV_ERROR, kMsgNoKeyword,
                       keywords[0] != nullptr ? keywords[0] : "");
  }
  if (normalise(tokens, start, dialect) != 0) return -1;
  // A warning of stage 2 survives a successful split.
  const int32_t severity = tokens->severity;
  if (split_tokens(tokens) != 0) {
    tokens->count = 0;
    return -1;
  }
  tokens->severity = severity;
  return 0;
}

int32_t token_msg(qo_wkt_tokens *t, int32_t severity, int32_t code, const char *text) {
  t->severity = severity;
  t->msgnum = code;
  if (text != nullptr) {
    std::snprintf(t->msg, sizeof t->msg, "%s", text);
  } else {
    char buf[QO_ERR_TEXT_SIZE];
    qo_err_num_to_str(buf, code);
    std::snprintf(t->msg, sizeof t->msg, "%s", buf);
  }
  return -1;
}

static bool is_delimiter(char c) {
  return c == '[' || c == ']' || c == ',';
}

// Reduces each pair of double quotes in a token to one.
static void unpair_quotes(char *token) {
  char *w = token;
  for (const char *r = token; *r != '\0'; ++r) {
    *w++ = *r;
    if (r[0] == '"' && r[1] == '"') ++r;
  }
  *w = '\0';
}

int32_t split_tokens(qo_wkt_tokens *t) {
  char *p = t->text;
  int32_t depth = 0;
  int32_t count = 0;
  char previous = 0;  // 0 stands for "none" and for the end of the text
  for (;;) {
    char *token = p;
    char delimiter;
    bool was_quoted = false;
    if (*p == '"') {
      was_quoted = true;
      token = p + 1;
      char *q = token;
      while (*q != '\0' && !(q[0] == '"' && q[1] != '"')) q += (q[0] == '"') ? 2 : 1;
      if (*q == '\0') {
        delimiter = '\0';
        p = q;
      } else {
        *q = '\0';
        delimiter = q[1];
        p = delimiter == '\0' ? q + 1 : q + 2;
      }
    } else if (*p == '\0') {
      delimiter = '\0';
    } else {
      char *q = p;
      while (*q != '\0' && !is_delimiter(*q)) ++q;
      delimiter = *q;
      if (*q != '\0') {
        *q = '\0';
        p = q + 1;
      } else {
        p = q;
      }
    }
    if (was_quoted) unpair_quotes(token);
    const bool empty = token[0] == '\0';
    bool store;
    if (delimiter == '[') {
      store = true;
    } else if (delimiter == ']' || delimiter == '\0') {
      store = !empty;
    } else {
      // A comma, or the character after a value whose quotes ended early.
      store = !(empty && previous == ']');
    }
    if (store) {
      if (count >= QO_WKT_MAX_TOKENS) return token_msg(t, QO_SEV_ERROR, kMsgTooManyTokens, "256");
      t->tokens[count].token = token;
      t->tokens[count].depth = depth;
      ++count;
    }
    if (delimiter == '[') ++depth;
    if (delimiter == ']' || delimiter == '\0') --depth;
    previous = delimiter;
    if (depth == 0 || delimiter == '\0') break;
  }
  t->count = count;
  return 0;
}

}  // namespace qo_wkt_frame

int32_t qo_wkt_str_to_tokens(qo_wkt_tokens *tokens, const char *text, const char *keyword,
                             const char *alt_keyword) {
  // No keyword: the text begins with the element.
  const char *const keywords[] = {keyword, alt_keyword, nullptr};
  const bool search = keyword != nullptr && keyword[0] != '\0';
  return qo_wkt_frame::str_to_tokens(tokens, text, search ? keywords : nullptr,
                                     qo_wkt_frame::kWkt1Tokens);
}

char *qo_wkt_header(char *buf, const char *keyword, const char *name) {
  return qo_wkt_frame::write_head(buf, QO_WKT_PART_SIZE, keyword, name, false);
}

char *qo_wkt_frame::write_head(char *buf, size_t size, const char *keyword, const char *name,
                               bool double_quotes) {
  if (buf == nullptr) return buf;
  const size_t name_max = head_name_max(size);
  size_t n = 0;
  for (const char *k = keyword != nullptr ? keyword : ""; *k != '\0' && n < kHeadKeywordMax; ++k)
    buf[n++] = static_cast<char>(qo_toupper(static_cast<unsigned char>(*k)));
  buf[n++] = '[';
  if (name != nullptr) {
    buf[n++] = '"';
    size_t taken = 0;
    for (const char *c = name; *c != '\0' && taken < name_max; ++c, ++taken) {
      buf[n++] = *c;
      if (double_quotes && *c == '"') buf[n++] = '"';
    }
    buf[n++] = '"';
  }
  buf[n] = '\0';
  return buf;
}

/* The WKT (version 1) tokenizer: finds an element by its keyword, normalises its text (blanks,
 * quotes, round brackets) and cuts it into tokens with their nesting depths. It reads no object;
 * the per-type readers walk the token set it fills. */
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

// Stage 1: the element starts at an occurrence of the keyword followed (after letters, blanks,
// '_' and '-') by an opening bracket.
const char *find_element(const char *text, const char *keyword, const char *alt) {
  const char *pos = text;
  while (*pos != '\0') {
    const char *hit = qo_strstr_ci(pos, keyword);
    if (hit == nullptr && alt != nullptr) hit = qo_strstr_ci(pos, alt);
    if (hit == nullptr) return nullptr;
    const char *q = hit;
    while (is_letter(*q) || is_blank(*q) || *q == '_' || *q == '-') ++q;
    if (*q == '[' || *q == '(') return hit;
    if (*q == '\0') return nullptr;
    pos = q > pos ? q : pos + 1;
  }
  return nullptr;
}

// Stage 2: the normalised copy of the element. Answers 0, or -1 with the message set.
int32_t normalise(qo_wkt_tokens *t, const char *s) {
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
      out[n++] = '"';
      out[n++] = '"';
      s += 2;
      continue;
    }
    if (c == '"' || c == '\'') {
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

// ---- Shared with the WKT2 tokenizer ----

namespace qo_wkt_frame {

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
  if (tokens == nullptr) return -1;
  tokens->severity = 0;
  tokens->msgnum = 0;
  tokens->msg[0] = '\0';
  tokens->count = 0;
  tokens->text[0] = '\0';
  if (text == nullptr) text = "";
  const char *start = text;
  if (keyword != nullptr && keyword[0] != '\0') {
    start = find_element(text, keyword, alt_keyword);
    if (start == nullptr) return token_msg(tokens, QO_SEV_ERROR, kMsgNoKeyword, keyword);
  }
  if (normalise(tokens, start) != 0) return -1;
  // A warning of stage 2 survives a successful split.
  const int32_t severity = tokens->severity;
  if (split_tokens(tokens) != 0) return -1;
  tokens->severity = severity;
  return 0;
}

char *qo_wkt_header(char *buf, const char *keyword, const char *name) {
  if (buf == nullptr) return buf;
  int32_t n = 0;
  for (const char *k = keyword != nullptr ? keyword : ""; *k != '\0'; ++k)
    buf[n++] = static_cast<char>(qo_toupper(static_cast<unsigned char>(*k)));
  buf[n++] = '[';
  if (name != nullptr) {
    buf[n++] = '"';
    for (const char *c = name; *c != '\0'; ++c) buf[n++] = *c;
    buf[n++] = '"';
  }
  buf[n] = '\0';
  return buf;
}

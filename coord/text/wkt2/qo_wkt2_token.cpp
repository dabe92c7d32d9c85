/* The WKT2 tokenizer and the searches over a token set: finds an element by the first keyword of a
 * list that opens one, normalises its text (blanks, double quotes, round brackets) and cuts it
 * into the WKT token set; also the keyword test, the element head and quote doubling of writers.
 * It reads no object; the per-type readers walk the token set it fills. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

constexpr int32_t kMsgEmpty = 457;
constexpr int32_t kMsgExpecting = 458;
constexpr int32_t kMsgSyntax = 463;
constexpr int32_t kMsgUnclosed = 464;
constexpr int32_t kMsgNoKeyword = 466;
constexpr int32_t kMsgTooLong = 467;
constexpr int32_t kMsgQuotes = 469;

using qo_wkt_frame::split_tokens;
using qo_wkt_frame::token_msg;

bool is_blank(char c) {
  return c != '\0' && qo_isspace(static_cast<unsigned char>(c));
}
bool is_letter(char c) {
  return c != '\0' && qo_isalpha(static_cast<unsigned char>(c));
}

// The element starts at the first keyword of the list (in list order, not text order) that
// occurs after the search position and is followed, past letters, blanks, '-' and '_', by an
// opening bracket. A candidate that is not moves the search position on and the list is tried
// again from its first keyword.
const char *find_element(const char *text, qo_wkt2_kwd_list keywords) {
  const char *pos = text;
  while (*pos != '\0') {
    const char *hit = nullptr;
    for (qo_wkt2_kwd_list k = keywords; *k != nullptr && hit == nullptr; ++k)
      if ((*k)[0] != '\0') hit = qo_strstr_ci(pos, *k);
    if (hit == nullptr) return nullptr;
    const char *q = hit;
    while (is_letter(*q) || is_blank(*q) || *q == '_' || *q == '-') ++q;
    if (*q == '[' || *q == '(') return hit;
    if (*q == '\0') return nullptr;
    pos = q > pos ? q : pos + 1;
  }
  return nullptr;
}

// The normalised copy of the element in the token set's text: blanks dropped outside quoted
// values, round brackets made square, the element cut after the bracket closing its first one.
// Only the double quote quotes; an apostrophe is an ordinary character. Answers 0 (maybe with
// warning 464 set), or -1 with the message set.
int32_t normalise(qo_wkt_tokens *t, const char *s) {
  while (is_blank(*s)) ++s;
  if (*s == '\0') return token_msg(t, QO_SEV_WARNING, kMsgEmpty, nullptr);
  if (!is_letter(*s)) return token_msg(t, QO_SEV_ERROR, kMsgSyntax, nullptr);
  char *out = t->text;
  int32_t n = 0;
  out[n++] = *s++;
  bool quoted = false;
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
    if (c == '"') {
      if (!quoted) {
        out[n++] = '"';
        ++s;
        while (is_blank(*s)) ++s;
        quoted = true;
        continue;
      }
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
        out[n++] = ']';
        out[n] = '\0';
        brackets = 0;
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

int32_t qo_wkt2_str_to_tokens(qo_wkt_tokens *tokens, const char *text, qo_wkt2_kwd_list keywords) {
  if (tokens == nullptr) return -1;
  tokens->severity = 0;
  tokens->msgnum = 0;
  tokens->msg[0] = '\0';
  tokens->count = 0;
  tokens->text[0] = '\0';
  if (text == nullptr) text = "";
  const char *start = text;
  if (keywords != nullptr) {
    start = find_element(text, keywords);
    if (start == nullptr)
      return token_msg(tokens, QO_SEV_ERROR, kMsgNoKeyword,
                       keywords[0] != nullptr ? keywords[0] : "");
  }
  if (normalise(tokens, start) != 0) return -1;
  // A warning of the normalisation survives a successful split.
  const int32_t severity = tokens->severity;
  if (split_tokens(tokens) != 0) {
    tokens->count = 0;
    return -1;
  }
  tokens->severity = severity;
  return 0;
}

int32_t qo_wkt2_subobj_count(const qo_wkt_tokens *tokens, int32_t index) {
  if (tokens == nullptr || index < 0 || index >= tokens->count) return 0;
  const int32_t depth = tokens->tokens[index].depth;
  int32_t i = index + 1;
  while (i < tokens->count && tokens->tokens[i].depth > depth) ++i;
  return i - index - 1;
}

int32_t qo_wkt2_find_token(const qo_wkt_tokens *tokens, const char *word, int32_t index) {
  if (tokens == nullptr || word == nullptr || tokens->count <= 0) return -1;
  int32_t first = 0;
  int32_t last = tokens->count;  // one past the last token searched
  int32_t sought = 1;
  if (index >= 0 && index < tokens->count) {
    const int32_t d = tokens->tokens[index].depth;
    first = index;
    while (first > 0 && tokens->tokens[first - 1].depth >= d) --first;
    int32_t stop = index;
    while (stop + 1 < tokens->count && tokens->tokens[stop + 1].depth >= d) ++stop;
    // The run's last token is searched only when the run reaches the end of the token set.
    last = stop + 1 == tokens->count ? tokens->count : stop;
    sought = d + 1;
  }
  for (int32_t i = first; i < last; ++i)
    if (tokens->tokens[i].depth == sought && qo_strcmp_ci(tokens->tokens[i].token, word) == 0)
      return i;
  return -1;
}

int32_t qo_wkt2_name_check(const char *keyword, qo_wkt2_kwd_list keywords) {
  if (keyword == nullptr || keywords == nullptr) return 0;
  for (qo_wkt2_kwd_list k = keywords; *k != nullptr; ++k)
    if (qo_strcmp_ci(keyword, *k) == 0) return 1;
  return 0;
}

char *qo_wkt2_fix_str(char *text, int32_t size) {
  if (text == nullptr) return text;
  const size_t n = std::strlen(text);
  size_t q = 0;
  for (size_t i = 0; i < n; ++i) q += text[i] == '"';
  if (q == 0 || size <= 0 || n + q >= static_cast<size_t>(size)) return text;
  // From the end, so that every character moves only once.
  size_t w = n + q;
  text[w] = '\0';
  for (size_t r = n; r-- > 0;) {
    text[--w] = text[r];
    if (text[r] == '"') text[--w] = '"';
  }
  return text;
}

char *qo_wkt2_header(char *buf, const char *keyword, const char *name) {
  if (buf == nullptr) return buf;
  // Both parts are bounded so that the head always fits its QO_WKT2_HEAD_SIZE buffer.
  constexpr size_t kKeywordMax = 64;
  constexpr size_t kNameMax = (QO_WKT2_HEAD_SIZE - kKeywordMax - 4) / 2;
  size_t n = 0;
  for (const char *k = keyword != nullptr ? keyword : ""; *k != '\0' && n < kKeywordMax; ++k)
    buf[n++] = static_cast<char>(qo_toupper(static_cast<unsigned char>(*k)));
  buf[n++] = '[';
  if (name != nullptr) {
    buf[n++] = '"';
    size_t taken = 0;
    for (const char *c = name; *c != '\0' && taken < kNameMax; ++c, ++taken) {
      buf[n++] = *c;
      if (*c == '"') buf[n++] = '"';
    }
    buf[n++] = '"';
  }
  buf[n] = '\0';
  return buf;
}

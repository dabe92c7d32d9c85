/* The WKT2 entry of the shared tokenizer (only the double quote quotes) and the searches over a
 * token set: the nesting count, the keyword search and test, the element head and quote doubling
 * of writers. It reads no object; the per-type readers walk the token set it fills. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_string.h"
#include "coord/text/wkt2/qo_wkt2.h"

int32_t qo_wkt2_str_to_tokens(qo_wkt_tokens *tokens, const char *text, qo_wkt2_kwd_list keywords) {
  return qo_wkt_frame::str_to_tokens(tokens, text, keywords, qo_wkt_frame::kWkt2Tokens);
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
  return qo_wkt_frame::write_head(buf, QO_WKT2_HEAD_SIZE, keyword, name, true);
}

/* PROJ.4 token sets: a string or argument vector cut into name=value tokens held in one fixed
 * text area ended by a 0xFF marker, appends of single tokens and of whole sets behind it, and
 * the name lookup (first token whose name is a prefix of the asked name) every reader uses. */
#include <cstring>

#include "coord/text/proj4/qo_proj4.h"

namespace {

constexpr size_t kArea = QO_STR_TOKENS_BUFSIZE;
constexpr int32_t kMaxTokens = QO_STR_TOKENS_MAX;
constexpr size_t kNameSize = 80;

bool space(char c) {
  return qo_isspace(static_cast<unsigned char>(c)) != 0;
}

void set_empty(qo_str_tokens *t) {
  t->count = 0;
  t->buffer[0] = '\0';
  t->buffer[1] = QO_PROJ4_END_MARK;
}

// Offset of the end marker; the whole area when there is none (nothing more fits then).
size_t end_offset(const qo_str_tokens *t) {
  const void *p = std::memchr(t->buffer, static_cast<unsigned char>(QO_PROJ4_END_MARK), kArea);
  return p ? static_cast<size_t>(static_cast<const char *>(p) - t->buffer) : kArea;
}

bool holds_end_mark(const char *text, size_t len) {
  return std::memchr(text, static_cast<unsigned char>(QO_PROJ4_END_MARK), len) != nullptr;
}

// "+title=" words stay together: blanks up to the next '+' become '|' unless a '+' follows.
bool protect_title(char *buf) {
  char *title = std::strstr(buf, "+title=");
  if (title == nullptr) return false;
  for (char *p = title + 1; *p != '\0' && *p != '+'; ++p) {
    if (!space(*p)) continue;
    if (p[1] == '+') break;
    *p = '|';
  }
  return true;
}

void restore_title(qo_str_tokens *t) {
  for (int32_t i = 0; i < t->count; ++i) {
    char *tok = t->tokens[i];
    if (std::strncmp(tok, "+title=", 7) != 0) continue;
    for (char *p = tok; *p != '\0'; ++p)
      if (*p == '|') *p = ' ';
    qo_str_strip(tok);
    return;
  }
}

// A value wholly in double quotes loses them.
void unquote(char *tok) {
  char *eq = std::strchr(tok, '=');
  if (eq == nullptr || eq[1] != '"') return;
  char *v = eq + 1;
  const size_t n = std::strlen(v);
  if (n == 1) {
    v[0] = '\0';
  } else if (v[n - 1] == '"') {
    std::memmove(v, v + 1, n - 2);
    v[n - 2] = '\0';
  }
}

}  // namespace

int32_t qo_proj4_tokenize_str(qo_str_tokens *t, const char *text) {
  if (t == nullptr) return -1;
  set_empty(t);
  if (text == nullptr) text = "";
  const size_t len = strnlen(text, QO_PROJ4_MAX_TEXT + 1);
  if (len > QO_PROJ4_MAX_TEXT || holds_end_mark(text, len)) return -1;

  char *buf = t->buffer;
  std::memcpy(buf, text, len + 1);
  qo_str_trim_buf(buf);
  const size_t n = std::strlen(buf);
  buf[n + 1] = QO_PROJ4_END_MARK;
  if (n == 0) return 0;

  const bool titled = protect_title(buf);
  int32_t count = 0;
  t->tokens[count++] = buf;
  for (char *p = buf; *p != '\0' && count < kMaxTokens; ++p) {
    if (!space(*p)) continue;
    *p++ = '\0';
    while (space(*p)) ++p;
    t->tokens[count++] = p;
  }
  t->count = count;
  if (titled) restore_title(t);
  for (int32_t i = 0; i < count; ++i) {
    if (t->tokens[i][0] == '+') ++t->tokens[i];
    unquote(t->tokens[i]);
  }
  if (std::strcmp(t->tokens[count - 1], "<>") == 0) --t->count;
  return t->count;
}

int32_t qo_proj4_tokenize_argv(qo_str_tokens *t, int32_t argc, const char *const *argv) {
  if (t == nullptr) return -1;
  set_empty(t);
  size_t pos = 0;
  for (int32_t i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    if (argv[i][0] != '+') continue;
    const char *arg = argv[i] + 1;
    const size_t n = std::strlen(arg);
    // The copy, its terminator and the end marker must fit; so must its pointer.
    if (pos + n + 2 > kArea || t->count >= kMaxTokens || holds_end_mark(arg, n)) return -1;
    std::memcpy(t->buffer + pos, arg, n + 1);
    t->tokens[t->count++] = t->buffer + pos;
    pos += n + 1;
  }
  t->buffer[pos] = QO_PROJ4_END_MARK;
  return 0;
}

void qo_proj4_token_add(qo_str_tokens *t, const char *text) {
  if (t == nullptr || text == nullptr || t->count >= kMaxTokens) return;
  const size_t n = std::strlen(text);
  const size_t e = end_offset(t);
  if (e + n >= QO_PROJ4_APPEND_LIMIT || holds_end_mark(text, n)) return;
  std::memcpy(t->buffer + e, text, n + 1);
  t->buffer[e + n + 1] = QO_PROJ4_END_MARK;
  t->tokens[t->count++] = t->buffer + e;
}

int32_t qo_proj4_tokens_merge(qo_str_tokens *dst, const qo_str_tokens *src) {
  if (dst == nullptr || src == nullptr) return -1;
  const size_t src_end = end_offset(src);
  if (src_end >= kArea) return -1;
  const size_t len = src_end + 1;
  const size_t e = end_offset(dst);
  if (e + len >= QO_PROJ4_APPEND_LIMIT) return -1;
  std::memcpy(dst->buffer + e, src->buffer, len);

  for (int32_t i = 0; i < src->count && dst->count < kMaxTokens; ++i) {
    const char *tok = src->tokens[i];
    if (tok == nullptr) continue;
    char *copy = nullptr;
    if (tok >= src->buffer && tok < src->buffer + len) {
      copy = dst->buffer + e + (tok - src->buffer);
    } else {
      copy = const_cast<char *>(tok);  // a token added by reference to a constant text
    }
    char name[kNameSize];
    qo_strncpy(name, copy[0] == '+' ? copy + 1 : copy, sizeof name);
    if (char *eq = std::strchr(name, '=')) *eq = '\0';
    if (qo_proj4_parm_lookup_present(dst, name)) continue;
    if (std::strcmp(name, "ellps") == 0 &&
        (qo_proj4_parm_lookup_present(dst, "datum") || qo_proj4_parm_lookup_present(dst, "R") ||
         qo_proj4_parm_lookup_present(dst, "a")))
      continue;
    dst->tokens[dst->count++] = copy;
  }
  return 0;
}

const char *qo_proj4_parm_lookup(const qo_str_tokens *t, const char *name) {
  if (t == nullptr || name == nullptr) return nullptr;
  if (*name == '+') ++name;
  const int32_t count = t->count < kMaxTokens ? t->count : kMaxTokens;
  for (int32_t i = 0; i < count; ++i) {
    const char *tok = t->tokens[i];
    if (tok == nullptr) continue;
    if (*tok == '+') ++tok;
    const size_t n = std::strcspn(tok, "=");
    if (std::strncmp(name, tok, n) == 0) return tok;
  }
  return nullptr;
}

int32_t qo_proj4_parm_lookup_present(const qo_str_tokens *t, const char *name) {
  return qo_proj4_parm_lookup(t, name) != nullptr ? 1 : 0;
}

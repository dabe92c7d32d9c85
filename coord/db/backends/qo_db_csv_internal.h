/* Shared by the CSV codecs of record kinds and of object types: the values of an entry after its
 * optional type word, code reading and writing, messages under the entry's position, and the
 * single- and multi-line rendering of an entry. Nothing here is exported. */
#ifndef STGEOM_QO_DB_CSV_INTERNAL_H
#define STGEOM_QO_DB_CSV_INTERNAL_H

#include <cstdio>
#include <string>
#include <vector>

#include "coord/db/backends/qo_db_csv.h"

namespace qo_csv {

// The value tokens of an entry: the tokens after a leading type word that shares a bit with the
// table's type (the extra word, when given, is accepted as a type word as well).
class Values {
 public:
  Values(const qo_str_tokens *tokens, int32_t type, const char *extra_word = nullptr);
  int count() const { return count_; }
  const char *operator[](int i) const;
  bool present(int i) const { return i < count_; }
  // The argument of message 103: the token count, less one when there is no type word.
  int count_argument() const { return offset_ ? count_ + offset_ : count_ - 1; }

 private:
  const qo_str_tokens *tokens_;
  int offset_ = 0;
  int count_ = 0;
};

// Reports message 103 and answers false when the count is not accepted.
bool CountOk(const Values &v, bool accepted, const char *position, qo_errext *err);

void Report(qo_errext *err, int32_t code, const char *position, const char *text);
void ReportInt(qo_errext *err, int32_t code, const char *position, int32_t value);
void ReportNumber(qo_errext *err, const char *position, const char *token);

// A code of the type: a decimal code inside one of the type's code ranges, or a macro name of
// the type's defstring records. *ok is false when neither.
int32_t ReadCode(int32_t type, const char *token, bool *ok);
// A code of a list type (method, projection, parameter): decimal, or a macro name.
int32_t ReadListCode(int32_t type, const char *token);
// A real read whole with '.' as the decimal point; *ok false when it is not a number.
double ReadReal(const char *token, bool *ok);

// Bounded copies of a token into an 8-bit or a 16-bit field (from UTF-8).
template <size_t N>
void Text(char (&dst)[N], const char *src) {
  qo_strncpy(dst, src ? src : "", static_cast<int>(N));
}
template <size_t N>
void Uni(qo_uchar (&dst)[N], const char *src) {
  qo_str_utf8_to_uni(dst, src ? src : "", static_cast<int>(N));
}
std::string Utf8(const qo_uchar *src);

// The name of a data entry: plain ASCII into the 8-bit field, anything else into the 16-bit
// one; and back as UTF-8 from whichever field holds it.
void LoadName(qo_db_ff_entry *e, const char *token);
std::string EntryNameUtf8(const qo_db_ff_entry *e);

// The entry's own code; an invalid one is reported with 101 carrying the token, or with
// value_argument the value it read as (0).
int32_t OwnCode(int32_t type, const char *token, bool value_argument, bool *failed,
                const char *position, qo_errext *err);
// A code of another object: the given message with the token when invalid. With zero allowed,
// an empty token or a number of 0 or less means none.
int32_t PartCode(int32_t type, const char *token, int32_t message, bool zero_allowed, bool *failed,
                 const char *position, qo_errext *err);

// The first or second system of a vertical transformation: a decimal code of unknown type
// (*type 0), or a macro name of a geographic or vertical system, whose type is then known; 0
// when it is neither. Written back as a code of its type, or in decimal when the type is unknown.
int32_t SystemCode(const char *token, int32_t *type);
std::string SystemText(int32_t type, int32_t code, int32_t options);

// The texts of a code (decimal or, with the macro option, its macro name) and of a real.
std::string Code(int32_t type, int32_t code, int32_t options);
std::string Decimal(int32_t value);
std::string Real(double value);
std::string Quoted(const std::string &text);
std::string Padded(const std::string &text);  // right-aligned in six columns

// Writes the fields of one entry into the buffer: one line joined by ", ", or, with the
// multi-line option where the kind has that form, joined by ", \" line ends and a three-space
// indent and followed by an empty line; the object-name option puts "TYPE, " in front.
char *Render(char *buffer, int32_t type, int32_t options, const std::vector<std::string> &fields,
             bool multiline_form);

// The syntax line: "# syntax: TYPE, " (single-file option) or "# syntax: [TYPE,] ", then text.
void Syntax(FILE *file, const char *type_name, int32_t options, const char *text,
            bool always_bracketed = false);

}  // namespace qo_csv

#endif

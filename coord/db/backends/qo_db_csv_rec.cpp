/* CSV codecs of the fifteen auxiliary record kinds and of the old metadata line, the conventions
 * every CSV codec shares (type word, token counts, codes, numbers, texts, messages, rendering),
 * and the reader that splits one line of a database file into tokens. */
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/db/backends/qo_db_csv_internal.h"
#include "coord/db/factory/qo_factory.h"

namespace qo_csv {

// Steps over an optional leading type word, so that the loaders can number their values from 0
// whether or not the line names its type. For a geographic system, "GEOGCS, 4326, 4979" and "4326,
// 4979" both give a count of 2 with "4326" at index 0. A null or empty token list gives a count of
// 0.
Values::Values(const qo_str_tokens *tokens, int32_t type, const char *extra_word)
    : tokens_(tokens) {
  const int n = tokens ? tokens->count : 0;
  if (n > 0) {
    const char *first = tokens->tokens[0];
    // The type is tested as a bit mask, so a mask that covers several kinds accepts the name of
    // any one of them. An unknown word maps to 0 and shares no bit, which leaves it in place as
    // the first value. With type 0 only the extra word can be skipped.
    if ((type != 0 && (qo_name_to_type(first) & type)) ||
        (extra_word && qo_strcmp_i(first, extra_word) == 0)) {
      offset_ = 1;
    }
  }
  count_ = n - offset_;
  // Keeps the index check in operator[] sound should the token list carry a negative count.
  if (count_ < 0) count_ = 0;
}

// An index outside the values yields an empty string and not null. The loaders rely on this: they
// read optional trailing values without looking at the count first, and pass the result straight
// to strlen or test its first character.
const char *Values::operator[](int i) const {
  if (i < 0 || i >= count_) return "";
  return tokens_->tokens[i + offset_];
}

// The caller works out whether the count fits its record and passes the verdict in; this function
// only adds the report, error 103. It hands the verdict back so that a loader can check and leave
// in one statement.
bool CountOk(const Values &v, bool accepted, const char *position, qo_errext *err) {
  if (!accepted) ReportInt(err, 103, position, v.count_argument());
  return accepted;
}

// The letter passed on has to match the argument after it: 's' goes with a string here, 'd' with
// an integer in ReportInt. A null text is replaced by an empty one before it is handed over.
void Report(qo_errext *err, int32_t code, const char *position, const char *text) {
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, code, position, 's', text ? text : "");
}

void ReportInt(qo_errext *err, int32_t code, const char *position, int32_t value) {
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, code, position, 'd', value);
}

// A malformed number is filed under the string category with the fixed code 475, unlike the other
// reports here, which belong to the object editing category.
void ReportNumber(qo_errext *err, const char *position, const char *token) {
  qo_err_arg(err, QO_SEV_ERROR, QO_CAT_STRING, 475, position, 's', token ? token : "");
}

// Success is judged by the type mask the factory fills in, not by the code itself: a token that is
// known, but as another type, leaves no common bit and is refused. The result is 0 whenever *ok is
// false.
int32_t ReadCode(int32_t type, const char *token, bool *ok) {
  int32_t mask = 0;
  const int32_t code = qo_factory_defstring_to_int(type, &mask, token);
  *ok = (mask & type) != 0;
  if (*ok) return code;
  // A type without code ranges of its own (geocentric systems) takes any positive decimal code:
  // no range could ever hold one, and its definitions would otherwise all be refused.
  const qo_coderange_tbl *t = qo_factory_coderanges_tbl(type);
  // The first character must be a digit, which rules out signs and leading blanks before strtol
  // could skip them.
  if (t && t->count == 0 && token && qo_isdigit(static_cast<unsigned char>(*token))) {
    char *end = nullptr;
    const long v = std::strtol(token, &end, 10);
    // The whole token has to be used up and the number has to be positive and fit 32 bits: "12"
    // gives 12, while "12x" and "0" leave *ok false.
    if (*end == '\0' && v > 0 && v <= INT32_MAX) {
      *ok = true;
      return static_cast<int32_t>(v);
    }
  }
  return 0;
}

// A more lenient reader than ReadCode: a token that starts with a digit is taken as a number
// without asking the factory whether the code exists, and text after the digits is ignored. There
// is no separate success flag, so 0 stands for an empty, unknown or out-of-range token alike.
int32_t ReadListCode(int32_t type, const char *token) {
  if (!token || !*token) return 0;
  if (qo_isdigit(static_cast<unsigned char>(*token))) {
    const long v = std::strtol(token, nullptr, 10);
    return v > 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
  }
  int32_t mask = 0;
  const int32_t code = qo_factory_defstring_to_int(type, &mask, token);
  return (mask & type) ? code : 0;
}

// The value is returned even when *ok is false, so the caller decides whether a bad number rejects
// the record or is only reported, as the areacode loader does.
double ReadReal(const char *token, bool *ok) {
  int valid = 0;
  const double v = qo_atod_chk(token, &valid);
  *ok = valid != 0;
  return v;
}

// The buffer has room for three bytes per source unit, up to the size of a description, plus the
// terminator. A longer kind of text field would need a larger buffer here.
std::string Utf8(const qo_uchar *src) {
  char buf[QO_DB_DESCRIPTION_SIZE * 3 + 1];
  qo_str_uni_to_utf8(buf, src, sizeof buf);
  return buf;
}

// Whether the code comes out as a number or as a macro name depends on QO_DB_CSV_OPT_MACRO in the
// options. Savers that must have a number in every case use Decimal instead.
std::string Code(int32_t type, int32_t code, int32_t options) {
  char buf[QO_DB_NAME_SIZE];
  return qo_db_csv_macro_to_mname(type, code, buf, options);
}

// The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
std::string Decimal(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return buf;
}

std::string Real(double value) {
  char buf[QO_DTOA_BUFSIZE];
  return qo_dtoa(buf, QO_DTOA_PRECISION, value);
}

std::string Quoted(const std::string &text) {
  return "\"" + text + "\"";
}

// Right-aligns short codes in a column of six: "4326" becomes "  4326". Six is a minimum and not a
// limit, so longer numbers and macro names pass through uncut.
std::string Padded(const std::string &text) {
  return text.size() >= 6 ? text : std::string(6 - text.size(), ' ') + text;
}

// Every saver ends here. The record is put together in a string and then copied with
// QO_DB_FF_LINE_SIZE as the limit, so the caller's buffer must be at least that large. A null
// buffer is returned as it is. The multi-line layout needs both the saver's consent and the option
// bit; short records pass false and stay on one line whatever the options say.
char *Render(char *buffer, int32_t type, int32_t options, const std::vector<std::string> &fields,
             bool multiline_form) {
  if (!buffer) return buffer;
  const bool ml = multiline_form && (options & QO_DB_CSV_OPT_MULTILINE);
  std::string text;
  // With this option the line starts with the upper-case type name, the same word that Values
  // skips when the line is read back.
  if (options & QO_DB_CSV_OPT_OBJNAME) {
    char upper[QO_DB_NAME_SIZE];
    qo_strupper(upper, qo_type_to_name(type));
    text += upper;
    text += ", ";
  }
  for (size_t i = 0; i < fields.size(); i++) {
    // In the multi-line layout each separator ends in a backslash and a line feed, and the next
    // field is indented by three blanks. Fields that belong on one line must therefore be joined
    // by the saver beforehand, as the exception and metadata savers do with their pairs.
    if (i) text += ml ? ", \\\n   " : ", ";
    text += fields[i];
  }
  // A multi-line record is closed by an extra empty line, which sets it apart from the next one.
  text += ml ? "\n\n" : "\n";
  // A record always fits: the longest (24 parameters, names of 79 units) stays far below.
  qo_strncpy(buffer, text.c_str(), QO_DB_FF_LINE_SIZE);
  return buffer;
}

// Writes the syntax comment for a table. The text must bring its own line feed, since none is
// added here.
void Syntax(FILE *file, const char *type_name, int32_t options, const char *text,
            bool always_bracketed) {
  if (!file) return;
  // Square brackets mark the type word as optional. In a single-file database it is shown as
  // required, except for the kinds that ask for brackets in every case: gcsvcs, axis and ensemble.
  if ((options & QO_DB_CSV_OPT_SINGLEFILE) && !always_bracketed) {
    std::fprintf(file, "# syntax: %s, %s", type_name, text);
  } else {
    std::fprintf(file, "# syntax: [%s,] %s", type_name, text);
  }
}

}  // namespace qo_csv

using namespace qo_csv;

namespace {

// The longest name that still leaves room for the terminator.
constexpr int kName = QO_DB_NAME_SIZE - 1;

// A code(T) field: reports 101 with the token when it is not a code of the type. With zero
// allowed, a result of 0 or less is taken as it is.
int32_t CodeField(int32_t type, const char *token, bool zero_allowed, bool *failed,
                  const char *position, qo_errext *err) {
  if (zero_allowed) {
    // An empty token or a number of 0 or less means none; any other token must be a code.
    char *end = nullptr;
    const long v = std::strtol(token, &end, 10);
    // The check on the end pointer keeps a word from passing as zero: for "abc" strtol also
    // returns 0, but stops at the first letter, so the token goes on to ReadCode. "0", "-5" and an
    // empty token return 0 here without an error.
    if (!*token || (end && *end == '\0' && v <= 0)) return 0;
  }
  bool ok = false;
  const int32_t code = ReadCode(type, token, &ok);
  if (ok) return code;
  // The flag is set on failure and never cleared, so a loader can pass the same one for several
  // fields, have every bad code reported in one pass, and test it once at the end.
  Report(err, 101, position, token);
  *failed = true;
  return 0;
}

// The token count check and the leading code(T) of an entry: false when either failed.
bool LeadingCode(const Values &v, bool count_accepted, int32_t type, int32_t *code,
                 const char *position, qo_errext *err) {
  // The count is checked first, so a line of the wrong length yields one report and no further
  // complaint about its code. In that case *code is left as it was.
  if (!CountOk(v, count_accepted, position, err)) return false;
  bool failed = false;
  *code = CodeField(type, v[0], false, &failed, position, err);
  return !failed;
}

}  // namespace

extern "C" {

// Splits at commas. Returns -1 for null arguments or unbalanced quotes, otherwise whatever the
// tokenizer returns.
int qo_db_csv_split(qo_str_tokens *tokens, const char *line, const char *position, qo_errext *err) {
  if (!tokens || !line) return -1;
  int quotes = 0;
  for (const char *p = line; *p; p++) quotes += *p == '"';
  // An odd number of quotes means that a text was left open, so it is unclear which commas
  // separate values: 4326, "a, b has one quote and is refused with error 106. The count is set to
  // 0 so that tokens from an earlier line are not taken for this one.
  if (quotes % 2) {
    Report(err, 106, position, line);
    tokens->count = 0;
    return -1;
  }
  return qo_str_tokenize(tokens, line, ",", QO_STR_TOKENS_MAX);
}

char *qo_db_csv_macro_to_mname(int32_t type, int32_t code, char *buffer, int32_t options) {
  if (!buffer) return buffer;
  // The tested option bit is reduced to true or false, because the callee takes a plain flag and
  // not the option mask.
  qo_db_ff_macro_to_mname(type, code, buffer, (options & QO_DB_CSV_OPT_MACRO) != 0);
  return buffer;
}

/* ---- codechange ---- */

int qo_db_csv_load_codechange(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                              const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() == 2, position, err)) return -1;
  bool failed = false;
  // Both codes are read before the flag is tested, so a line with two bad codes gets two reports.
  // The entry is written only when both are good.
  const int32_t old_code = CodeField(type, v[0], false, &failed, position, err);
  const int32_t new_code = CodeField(type, v[1], false, &failed, position, err);
  if (failed) return -1;
  entry->part.codechange = {old_code, new_code};
  return 0;
}
char *qo_db_csv_save_codechange(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                                int32_t options) {
  const qo_db_rec_codechange &r = entry->part.codechange;
  // The old code is written as a number even when macro names are asked for; only the new code
  // follows the option.
  return Render(buffer, type, options,
                {Padded(Decimal(r.old_code)), Code(type, r.new_code, options)}, false);
}
void qo_db_csv_syntax_codechange(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "old-code, new-code\n");
}

/* ---- deprecated ---- */

int qo_db_csv_load_deprecated(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                              const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() == 2, position, err)) return -1;
  bool failed = false;
  const int32_t code = CodeField(type, v[0], false, &failed, position, err);
  const int32_t status = qo_string_to_status(v[1]);
  // A status of 0 or less counts as unknown and is reported as error 134. The return waits until
  // after this check, so a bad code and a bad status on one line are both reported.
  if (status <= 0) {
    Report(err, 134, position, v[1]);
    failed = true;
  }
  if (failed) return -1;
  entry->part.deprecated = {code, status};
  return 0;
}
char *qo_db_csv_save_deprecated(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                                int32_t options) {
  const qo_db_rec_deprecated &r = entry->part.deprecated;
  // A status that its name does not give back (such as "do not use" alone, whose name is that
  // of no status) is written as its number, which reads back unchanged.
  std::string status = qo_status_to_string(r.status);
  if (status.empty() || qo_string_to_status(status.c_str()) != r.status) {
    status = Decimal(r.status);
  }
  return Render(buffer, type, options, {Padded(Code(type, r.code, options)), status}, false);
}
void qo_db_csv_syntax_deprecated(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "factory-code, status\n");
}

/* ---- synonym ---- */

int qo_db_csv_load_synonym(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                           const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 2, position, err)) return -1;
  bool failed = false;
  for (int i = 0; i < 2; i++) {
    // A name that is too long is refused with error 133 and not shortened, since a cut name would
    // stand for a different object. Both names are looked at before the loader gives up.
    if (std::strlen(v[i]) > static_cast<size_t>(kName)) {
      Report(err, 133, position, v[i]);
      failed = true;
    }
  }
  if (std::strlen(v[3]) > QO_DB_AUTH_VERSION_SIZE - 1) {
    Report(err, 133, position, v[3]);
    return -1;
  }
  if (failed) return -1;
  qo_db_rec_synonym &r = entry->part.synonym;
  Text(r.synonym, v[0]);
  Text(r.actual, v[1]);
  // Only the first letter counts, in either case: "TRUE", "true" and "t" set the flag. Any other
  // text, or a missing value, leaves it false.
  r.mistake = v[2][0] == 't' || v[2][0] == 'T';
  Text(r.authority, v[3]);
  return 0;
}
char *qo_db_csv_save_synonym(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                             int32_t options) {
  const qo_db_rec_synonym &r = entry->part.synonym;
  // All four values are written, although the loader needs just the first two, so the flag and the
  // authority survive a round trip.
  return Render(
      buffer, type, options,
      {Quoted(r.synonym), Quoted(r.actual), r.mistake ? "TRUE" : "FALSE", Quoted(r.authority)},
      true);
}
void qo_db_csv_syntax_synonym(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "\"synonym-name\", \"actual-name\" [, mistake (T|F) [, \"authority\"]]\n");
}

/* ---- coderange ---- */

int qo_db_csv_load_coderange(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                             const char *position, qo_errext *err) {
  const Values v(tokens, type);
  // The fourth value, the authority version, is optional and is stored as empty text when it is
  // missing.
  if (!CountOk(v, v.count() >= 3, position, err)) return -1;
  qo_db_rec_coderange &r = entry->part.coderange;
  // The limits are plain decimal numbers and are not looked up in the factory, unlike the codes in
  // the other records.
  r.low = static_cast<int32_t>(std::strtol(v[0], nullptr, 10));
  r.high = static_cast<int32_t>(std::strtol(v[1], nullptr, 10));
  Text(r.auth_name, v[2]);
  Text(r.auth_version, v[3]);
  return 0;
}
char *qo_db_csv_save_coderange(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                               int32_t options) {
  const qo_db_rec_coderange &r = entry->part.coderange;
  return Render(buffer, type, options,
                {Padded(Decimal(r.low)), Padded(Decimal(r.high)), Quoted(r.auth_name),
                 Quoted(r.auth_version)},
                false);
}
void qo_db_csv_syntax_coderange(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "min-code, max-code, authname [, authver]\n");
}

/* ---- dispname and description ---- */

#define QO_DB_CSV_CODE_UNI(kind, field, syntax_text)                                          \
  int qo_db_csv_load_##kind(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens, \
                            const char *position, qo_errext *err) {                           \
    const Values v(tokens, type);                                                             \
    int32_t code = 0;                                                                         \
    if (!LeadingCode(v, v.count() == 2, type, &code, position, err)) return -1;               \
    entry->part.kind.code = code;                                                             \
    Uni(entry->part.kind.field, v[1]);                                                        \
    return 0;                                                                                 \
  }                                                                                           \
  char *qo_db_csv_save_##kind(const qo_db_ff_entry *entry, int32_t type, char *buffer,        \
                              int32_t options) {                                              \
    return Render(buffer, type, options,                                                      \
                  {Padded(Code(type, entry->part.kind.code, options)),                        \
                   Quoted(Utf8(entry->part.kind.field))},                                     \
                  false);                                                                     \
  }                                                                                           \
  void qo_db_csv_syntax_##kind(FILE *file, const char *type_name, int32_t options) {          \
    Syntax(file, type_name, options, syntax_text);                                            \
  }
// Each use defines a load, a save and a syntax function. The first argument names both the
// functions and the member of entry->part, the second the text field in it. The loaders take
// exactly two values and convert the text with Uni; the savers turn it back with Utf8.
QO_DB_CSV_CODE_UNI(dispname, dispname, "code, \"utf8-name\"\n")
QO_DB_CSV_CODE_UNI(description, description, "code, \"utf8-description\"\n")
#undef QO_DB_CSV_CODE_UNI

/* ---- defstring ---- */

int qo_db_csv_load_defstring(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                             const char *position, qo_errext *err) {
  const Values v(tokens, type);
  int32_t code = 0;
  if (!LeadingCode(v, v.count() == 2, type, &code, position, err)) return -1;
  entry->part.defstring.code = code;
  Text(entry->part.defstring.macro, v[1]);
  return 0;
}
char *qo_db_csv_save_defstring(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                               int32_t options) {
  const qo_db_rec_defstring &r = entry->part.defstring;
  // The code is written as a number whatever the options say. This record ties the name to its
  // code, so with Code() the macro option could put the name in both places and lose the number.
  // The name goes out without quotes.
  return Render(buffer, type, options, {Padded(Decimal(r.code)), r.macro}, false);
}
void qo_db_csv_syntax_defstring(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "code, \"defstring\"\n");
}

/* ---- areainfo ---- */

int qo_db_csv_load_areainfo(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  // Besides the type word, the literal word "areainfo" is accepted in front and not counted as a
  // value.
  const Values v(tokens, type, "areainfo");
  qo_db_rec_areainfo &r = entry->part.areainfo;
  // Two layouts are told apart by their count. Three values are code, category, area, with the
  // type supplied by the caller. Four values are code, type name, area, category: the two texts
  // are in the opposite order, so the assignments below must not be merged.
  if (v.count() == 3) {
    // Without a type the code cannot be resolved. The line is refused here without a report.
    if (type == 0) return -1;
    bool failed = false;
    const int32_t code = CodeField(type, v[0], false, &failed, position, err);
    if (failed) return -1;
    r.code = code;
    r.type = type;
    Uni(r.category, v[1]);
    Uni(r.area, v[2]);
    return 0;
  }
  if (!CountOk(v, v.count() == 4, position, err)) return -1;
  // The type name is resolved before the code, although it comes second on the line, because the
  // code is checked against that type and not against the caller's.
  const int32_t named = qo_name_to_type(v[1]);
  if (named == 0) {
    Report(err, 223, position, v[1]);
    return -1;
  }
  bool failed = false;
  const int32_t code = CodeField(named, v[0], false, &failed, position, err);
  if (failed) return -1;
  r.code = code;
  r.type = named;
  Uni(r.area, v[2]);
  Uni(r.category, v[3]);
  return 0;
}
char *qo_db_csv_save_areainfo(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_rec_areainfo &r = entry->part.areainfo;
  // Writes the three-value layout, which carries no type value, so reading the line back needs a
  // non-zero type from the caller.
  return Render(
      buffer, type, options,
      {Padded(Code(type, r.code, options)), Quoted(Utf8(r.category)), Quoted(Utf8(r.area))}, true);
}
void qo_db_csv_syntax_areainfo(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "coordsys-code, \"category\", \"area-name\"\n");
}

/* ---- areacode ---- */

int qo_db_csv_load_areacode(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  int32_t code = 0;
  if (!LeadingCode(v, v.count() >= 2, type, &code, position, err)) return -1;
  qo_db_rec_areacode &r = entry->part.areacode;
  r.code = code;
  r.area_code = qo_atoi(v[1]);
  r.accuracy = 0;
  // Accuracy belongs to transformations only; other types keep 0 even if the line has a third
  // value. A transformation without one gets 999, which keeps a missing accuracy distinct from a
  // stated 0.
  if (type & QO_TYPE_TRANSFORM) {
    if (!*v[2]) {
      r.accuracy = 999;
    } else {
      bool ok = false;
      r.accuracy = ReadReal(v[2], &ok);
      if (!ok) ReportNumber(err, position, v[2]);  // reported, the entry still accepted
    }
  }
  return 0;
}
char *qo_db_csv_save_areacode(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_rec_areacode &r = entry->part.areacode;
  // Transformations are tested first because they alone get the accuracy column. A type outside
  // both masks leaves an empty string in the buffer, so the caller receives no record.
  if (type & QO_TYPE_TRANSFORM) {
    return Render(buffer, type, options,
                  {Padded(Code(type, r.code, options)), Decimal(r.area_code), Real(r.accuracy)},
                  false);
  }
  if (type & QO_DB_FF_AREACODE_TYPES) {
    return Render(buffer, type, options,
                  {Padded(Code(type, r.code, options)), Decimal(r.area_code)}, false);
  }
  if (buffer) buffer[0] = '\0';
  return buffer;
}
void qo_db_csv_syntax_areacode(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "object-code, areacode [, accuracy]\n");
}

/* ---- version ---- */

int qo_db_csv_load_version(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                           const char *position, qo_errext *err) {
  const Values v(tokens, type);
  int32_t code = 0;
  // Two values are enough: a missing version is stored as empty text, whereas the code must be
  // valid.
  if (!LeadingCode(v, v.count() >= 2, type, &code, position, err)) return -1;
  qo_db_rec_version &r = entry->part.version;
  r.code = code;
  Text(r.auth_name, v[1]);
  Text(r.auth_version, v[2]);
  return 0;
}
char *qo_db_csv_save_version(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                             int32_t options) {
  const qo_db_rec_version &r = entry->part.version;
  return Render(buffer, type, options,
                {Padded(Code(type, r.code, options)), Quoted(r.auth_name), Quoted(r.auth_version)},
                false);
}
void qo_db_csv_syntax_version(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "object-code, authority, version\n");
}

/* ---- exception ---- */

int qo_db_csv_load_exception(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                             const char *position, qo_errext *err) {
  if (type != QO_TYPE_GEOGTRAN && type != QO_TYPE_VERTTRAN) return -1;
  const Values v(tokens, type);
  if (!CountOk(v, v.count() == 6 || v.count() == 10, position, err)) return -1;
  // The two system codes are checked against the kind of system that the transformation type works
  // on: geographic systems for geographic transformations, vertical ones for vertical
  // transformations.
  const int32_t sys = type == QO_TYPE_GEOGTRAN ? QO_TYPE_GEOGCS : QO_TYPE_VERTCS;
  // The six-value form: the non-grid fields take the grid values.
  const int n = v.count() == 10 ? 6 : 2;
  bool failed = false;
  // The record is built in a local copy and stored at the very end, so a refused line leaves the
  // entry as it was.
  qo_db_rec_exception r{};
  r.crs_code1 = CodeField(sys, v[0], false, &failed, position, err);
  r.crs_code2 = CodeField(sys, v[1], false, &failed, position, err);
  r.grid_code1 = CodeField(type, v[2], false, &failed, position, err);
  // The second step of each pair may be absent, hence zero is allowed here and for nong_code2,
  // while the first step must be a real code.
  r.grid_code2 = CodeField(type, v[4], true, &failed, position, err);
  // With ten values n is 6, so these fields come from values 6 to 9. With six values n is 2, so
  // values 2 to 5 are read again and the non-grid fields equal the grid ones.
  r.nong_code1 = CodeField(type, v[n], false, &failed, position, err);
  bool last = false;
  r.nong_code2 = CodeField(type, v[n + 2], true, &last, position, err);
  if (last || failed) return -1;
  r.grid_dir1 = static_cast<int32_t>(std::strtol(v[3], nullptr, 10));
  r.grid_dir2 = static_cast<int32_t>(std::strtol(v[5], nullptr, 10));
  r.nong_dir1 = static_cast<int32_t>(std::strtol(v[n + 1], nullptr, 10));
  r.nong_dir2 = static_cast<int32_t>(std::strtol(v[n + 3], nullptr, 10));
  entry->part.exception = r;
  return 0;
}
char *qo_db_csv_save_exception(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                               int32_t options) {
  if (type != QO_TYPE_GEOGTRAN && type != QO_TYPE_VERTTRAN) {
    if (buffer) buffer[0] = '\0';
    return buffer;
  }
  const qo_db_rec_exception &r = entry->part.exception;
  const int32_t sys = type == QO_TYPE_GEOGTRAN ? QO_TYPE_GEOGCS : QO_TYPE_VERTCS;
  auto pair = [&](int32_t code, int32_t dir) {
    return Code(type, code, options) + ", " + Decimal(dir);
  };
  // Always writes the ten-value form, even if the line was read from six. Joining each code with
  // its direction gives five fields, so the multi-line layout breaks between pairs and never
  // inside one.
  return Render(buffer, type, options,
                {Code(sys, r.crs_code1, options) + ", " + Code(sys, r.crs_code2, options),
                 pair(r.grid_code1, r.grid_dir1), pair(r.grid_code2, r.grid_dir2),
                 pair(r.nong_code1, r.nong_dir1), pair(r.nong_code2, r.nong_dir2)},
                true);
}
void qo_db_csv_syntax_exception(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "crs_code1, crs_code2, grid_code1, grid_dir1, grid_code2, grid_dir2 [, nong_code1, "
         "nong_dir1, nong_code2, nong_dir2]\n");
}

/* ---- gcsvcs ---- */

int qo_db_csv_load_gcsvcs(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  if (type != QO_TYPE_GEOGCS && type != QO_TYPE_VERTCS) return -1;
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 2, position, err)) return -1;
  bool failed = false;
  qo_db_rec_gcsvcs r{};
  r.gcs = CodeField(QO_TYPE_GEOGCS, v[0], false, &failed, position, err);
  // The three-dimensional system and the vertical system may be none. A missing third value
  // arrives as an empty string and becomes 0 in the same way as a written 0.
  r.gcs3d = CodeField(QO_TYPE_GEOGCS, v[1], true, &failed, position, err);
  bool last = false;
  r.vcs = CodeField(QO_TYPE_VERTCS, v[2], true, &last, position, err);
  if (last || failed) return -1;
  entry->part.gcsvcs = r;
  return 0;
}
char *qo_db_csv_save_gcsvcs(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                            int32_t options) {
  if (type != QO_TYPE_GEOGCS && type != QO_TYPE_VERTCS) {
    if (buffer) buffer[0] = '\0';
    return buffer;
  }
  const qo_db_rec_gcsvcs &r = entry->part.gcsvcs;
  std::vector<std::string> fields = {Code(QO_TYPE_GEOGCS, r.gcs, options),
                                     Code(QO_TYPE_GEOGCS, r.gcs3d, options)};
  // The vertical code is left out when there is none; the resulting two-value line loads back with
  // vcs equal to 0.
  if (r.vcs > 0) fields.push_back(Code(QO_TYPE_VERTCS, r.vcs, options));
  return Render(buffer, type, options, fields, false);
}
void qo_db_csv_syntax_gcsvcs(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "gcs-code, gcs3d-code [, vcs-code]\n", true);
}

/* ---- axis ---- */

int qo_db_csv_load_axis(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                        const char *position, qo_errext *err) {
  if (!(type == QO_TYPE_GEOGCS || type == QO_TYPE_PROJCS || type == QO_TYPE_VERTCS)) return -1;
  const Values v(tokens, type);
  int32_t code = 0;
  if (!LeadingCode(v, v.count() == 2, type, &code, position, err)) return -1;
  entry->part.axis.code = code;
  // A value that starts with a digit is taken as the numeric axis code, anything else as an
  // abbreviation to look up.
  entry->part.axis.axis = qo_isdigit(static_cast<unsigned char>(v[1][0]))
                              ? static_cast<int32_t>(std::strtol(v[1], nullptr, 10))
                              : qo_axis_abbr_to_code(v[1]);
  return 0;
}
char *qo_db_csv_save_axis(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                          int32_t options) {
  if (!(type == QO_TYPE_GEOGCS || type == QO_TYPE_PROJCS || type == QO_TYPE_VERTCS)) {
    if (buffer) buffer[0] = '\0';
    return buffer;
  }
  const qo_db_rec_axis &r = entry->part.axis;
  char abbr[QO_DB_NAME_SIZE];
  // The abbreviation is copied into the field list, so the local buffer need only last for this
  // call.
  return Render(buffer, type, options,
                {Code(type, r.code, options), qo_axis_code_to_abbr(r.axis, abbr)}, false);
}
void qo_db_csv_syntax_axis(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "cs-code, axis-code\n", true);
}

/* ---- ensemble ---- */

int qo_db_csv_load_ensemble(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  if (type != QO_TYPE_DATUM) return -1;
  const Values v(tokens, QO_TYPE_DATUM);
  if (!CountOk(v, v.count() == 2, position, err)) return -1;
  bool failed = false;
  qo_db_rec_ensemble r{};
  // Both codes are read as datums, the group as well as its member, and both are checked before
  // the line is refused.
  r.bucket = CodeField(QO_TYPE_DATUM, v[0], false, &failed, position, err);
  r.member = CodeField(QO_TYPE_DATUM, v[1], false, &failed, position, err);
  if (failed) return -1;
  entry->part.ensemble = r;
  return 0;
}
char *qo_db_csv_save_ensemble(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                              int32_t options) {
  if (type != QO_TYPE_DATUM) {
    if (buffer) buffer[0] = '\0';
    return buffer;
  }
  const qo_db_rec_ensemble &r = entry->part.ensemble;
  return Render(buffer, type, options,
                {Code(QO_TYPE_DATUM, r.bucket, options), Code(QO_TYPE_DATUM, r.member, options)},
                false);
}
void qo_db_csv_syntax_ensemble(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "bucket-code, member-code\n", true);
}

/* ---- epoch ---- */

int qo_db_csv_load_epoch(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                         const char *position, qo_errext *err) {
  const Values v(tokens, type);
  int32_t code = 0;
  if (!LeadingCode(v, v.count() >= 2, type, &code, position, err)) return -1;
  qo_db_rec_epoch &r = entry->part.epoch;
  r.code = code;
  // The epoch is converted without a validity check, unlike the accuracy of an areacode, so a
  // malformed number is not reported here. The model is optional and empty when missing.
  r.epoch = qo_atod(v[1]);
  Text(r.model, v[2]);
  return 0;
}
char *qo_db_csv_save_epoch(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                           int32_t options) {
  const qo_db_rec_epoch &r = entry->part.epoch;
  return Render(buffer, type, options,
                {Padded(Code(type, r.code, options)), Real(r.epoch), Quoted(r.model)}, false);
}
void qo_db_csv_syntax_epoch(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "code, epoch [,model]\"\n");
}

/* ---- the old metadata line ---- */

int qo_db_csv_load_metadata(qo_db_ff_entry *entry, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  // All eleven values must be present, although values 7 and 8 are not used below; the saver fills
  // those two places with constants to keep the count.
  if (!CountOk(v, v.count() == 11, position, err)) return -1;
  const int32_t named = qo_name_to_type(v[1]);
  // Without a known type the code cannot be checked either, so both values are reported: 104 for
  // the type name and 101 for the code.
  if (named == 0) {
    Report(err, 104, position, v[1]);
    Report(err, 101, position, v[0]);
    return -1;
  }
  bool failed = false;
  const int32_t code = CodeField(named, v[0], false, &failed, position, err);
  if (failed) return -1;
  qo_db_rec_metadata &r = entry->part.metadata;
  r.type = named;
  r.code = code;
  Text(r.name, v[2]);
  // The bounds come as two corner pairs, left and south, then right and north. The saver has to
  // keep this order.
  r.left = qo_atod(v[3]);
  r.south = qo_atod(v[4]);
  r.right = qo_atod(v[5]);
  r.north = qo_atod(v[6]);
  r.accuracy = qo_atod(v[9]);
  r.area_code = qo_atoi(v[10]);
  return 0;
}
char *qo_db_objedit_csv_metadata(const qo_db_ff_entry *entry, int32_t type, char *buffer,
                                 int32_t options) {
  const qo_db_rec_metadata &r = entry->part.metadata;
  (void)type;
  // The type word is that of the metadata kind, while the code is written with the type stored in
  // the record; the caller's type plays no part. Nine fields make eleven values, because each
  // corner pair is joined into one field and so stays on one line.
  return Render(buffer, QO_TYPE_METADATA, options,
                {Code(r.type, r.code, options), qo_type_to_name(r.type), Quoted(r.name),
                 Real(r.left) + ", " + Real(r.south), Real(r.right) + ", " + Real(r.north), "0",
                 Real(QO_DEG_TO_RAD), Real(r.accuracy), Decimal(r.area_code)},
                true);
}

}  // extern "C"

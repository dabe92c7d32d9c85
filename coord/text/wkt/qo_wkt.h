/* The WKT (version 1) reader and writer frame: the token set every WKT reader walks, the
 * tokenizer, the per-type readers and writers of units, metadata, authorities, display names and
 * epochs, and the table through which the entry points reach each object type's functions.
 * The entry points themselves are declared in qo_textforms.h. */
#ifndef STGEOM_QO_WKT_H
#define STGEOM_QO_WKT_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Limits of one WKT text: characters after normalisation and tokens. */
#define QO_WKT_MAX_TEXT 3071
#define QO_WKT_TEXT_SIZE 3072
#define QO_WKT_MAX_TOKENS 256
#define QO_WKT_MSG_SIZE 256

/* Sizes of the part texts that writers assemble. */
#define QO_WKT_PART_SIZE 512
#define QO_WKT_LARGE_PART_SIZE 3072

/* Writer options. */
#define QO_WKT_AUTH_MASK 0x3
#define QO_WKT_AUTH_TOP 0x1
#define QO_WKT_AUTH_ALL 0x2
#define QO_WKT_AUTH_VERSION 0x4
#define QO_WKT_DISP_MASK 0x30
#define QO_WKT_DISP_TOP 0x10
#define QO_WKT_DISP_ALL 0x20
#define QO_WKT_UNIT_TEXTS 0x40
#define QO_WKT_STORED_NAME 0x80
#define QO_WKT_LAYOUT 0x100
#define QO_WKT_LAYOUT_TABS 0x200
#define QO_WKT_NO_METADATA 0x8000
#define QO_WKT_PART_FLAG ((int32_t)0x80000000u)

/* What readers stamp on the objects they make. */
#define QO_WKT_STATUS_STRING 2
#define QO_WKT_FORMAT_FLAG 0x10000

STGEOM_EXTERN_C_BEGIN

/* One token: a zero-terminated text inside the normalised text and its nesting depth. */
typedef struct qo_wkt_token {
  char *token;
  int32_t depth;
} qo_wkt_token;

/* The token set of one WKT element; the caller owns it (usually on its stack). */
typedef struct qo_wkt_tokens {
  char text[QO_WKT_TEXT_SIZE];
  qo_wkt_token tokens[QO_WKT_MAX_TOKENS];
  int32_t count;
  int32_t severity;
  int32_t msgnum;
  char msg[QO_WKT_MSG_SIZE];
} qo_wkt_tokens;

/* The three functions of one object type. */
typedef qo_struct_t *(*qo_wkt_from_tokens_fn)(const qo_wkt_tokens *tokens, const char *auth,
                                              int32_t index, int32_t *end, qo_errext *err);
typedef qo_struct_t *(*qo_wkt_from_str_fn)(const char *text, const char *auth, qo_errext *err);
typedef int32_t (*qo_wkt_to_str_fn)(const qo_struct_t *obj, const char *auth, int32_t flags,
                                    int32_t size, char *buf);

/* One row of the type table: type bit or mask, the keyword the tokenizer seeks and its
 * alternative, the keyword written, and the functions (null while a type has none). */
typedef struct qo_wkt_type_entry {
  int32_t type;
  const char *keyword;
  const char *alt_keyword;
  const char *written;
  qo_wkt_from_tokens_fn from_tokens;
  qo_wkt_from_str_fn from_str;
  qo_wkt_to_str_fn to_str;
} qo_wkt_type_entry;

/* The table, ended by a row of type 0, and the row of a type (null when none). */
STGEOM_EXPORT extern const qo_wkt_type_entry qo_wkt_type_tbl[];
STGEOM_EXPORT const qo_wkt_type_entry *qo_wkt_type_entry_get(int32_t type);

/* Tokenizer and element head. */
STGEOM_EXPORT int32_t qo_wkt_str_to_tokens(qo_wkt_tokens *tokens, const char *text,
                                           const char *keyword, const char *alt_keyword);
/* The head of an element into buf, which holds QO_WKT_PART_SIZE characters: the keyword in
 * upper case, '[' and, when name is not null, the name between double quotes as it is. A keyword
 * of more than 64 characters and a name of more than 222 are cut, so the head always fits. */
STGEOM_EXPORT char *qo_wkt_header(char *buf, const char *keyword, const char *name);

/* Reading a text whose kind is guessed from its first keyword. */
STGEOM_EXPORT qo_struct_t *qo_wkt_str_to_object_no_type(const char *text, const char *auth,
                                                        qo_errext *err);

/* Per-type functions built so far. */
#define QO_WKT_DECLARE_TYPE(t)                                                                     \
  STGEOM_EXPORT qo_struct_t *qo_wkt_##t##_from_tokens(                                             \
      const qo_wkt_tokens *tokens, const char *auth, int32_t index, int32_t *end, qo_errext *err); \
  STGEOM_EXPORT qo_struct_t *qo_wkt_##t##_from_str(const char *text, const char *auth,             \
                                                   qo_errext *err);                                \
  STGEOM_EXPORT int32_t qo_wkt_##t##_to_str(const qo_struct_t *obj, const char *auth,              \
                                            int32_t flags, int32_t size, char *buf);

QO_WKT_DECLARE_TYPE(angunit)
QO_WKT_DECLARE_TYPE(linunit)
QO_WKT_DECLARE_TYPE(scaleunit)
QO_WKT_DECLARE_TYPE(areaunit)
QO_WKT_DECLARE_TYPE(unit)
QO_WKT_DECLARE_TYPE(metadata)
QO_WKT_DECLARE_TYPE(authority)
QO_WKT_DECLARE_TYPE(dispname)
QO_WKT_DECLARE_TYPE(epoch)

/* Object types read and written in their own files. */
QO_WKT_DECLARE_TYPE(geogcs)
QO_WKT_DECLARE_TYPE(projcs)
QO_WKT_DECLARE_TYPE(geoxyzcs)
QO_WKT_DECLARE_TYPE(vertcs)
QO_WKT_DECLARE_TYPE(hvcoordsys)
QO_WKT_DECLARE_TYPE(datum)
QO_WKT_DECLARE_TYPE(vdatum)
QO_WKT_DECLARE_TYPE(geogtran)
QO_WKT_DECLARE_TYPE(primem)
QO_WKT_DECLARE_TYPE(spheroid)
QO_WKT_DECLARE_TYPE(method)
QO_WKT_DECLARE_TYPE(htmethod)
QO_WKT_DECLARE_TYPE(projection)
QO_WKT_DECLARE_TYPE(parameter)
QO_WKT_DECLARE_TYPE(adjhcs)
QO_WKT_DECLARE_TYPE(array)
QO_WKT_DECLARE_TYPE(verttran)
QO_WKT_DECLARE_TYPE(vtmethod)

/* Dispatchers over the kinds of one family (no element of their own to read from tokens). */
#define QO_WKT_DECLARE_DISPATCH(t)                                                     \
  STGEOM_EXPORT qo_struct_t *qo_wkt_##t##_from_str(const char *text, const char *auth, \
                                                   qo_errext *err);                    \
  STGEOM_EXPORT int32_t qo_wkt_##t##_to_str(const qo_struct_t *obj, const char *auth,  \
                                            int32_t flags, int32_t size, char *buf);
QO_WKT_DECLARE_DISPATCH(coordsys)
QO_WKT_DECLARE_DISPATCH(hvdatum)
QO_WKT_DECLARE_DISPATCH(transform)

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
#include <initializer_list>

#include "coord/core/model/qo_parmlist.h"

/* Shared steps of the WKT readers and writers of both dialects (internal to the text forms). */
namespace qo_wkt_frame {

// The element head of both dialects into buf of size characters: the keyword upper-cased, '['
// and, when name is not null, the name between double quotes (its quotes doubled when
// double_quotes). At most kHeadKeywordMax characters of the keyword and head_name_max(size) of
// the name are taken, so that the head fits even with every character of the name doubled.
inline constexpr size_t kHeadKeywordMax = 64;
constexpr size_t head_name_max(size_t size) {
  return (size - kHeadKeywordMax - 4) / 2;
}
char *write_head(char *buf, size_t size, const char *keyword, const char *name, bool double_quotes);

// What qo_strstr_ci answers (the first place in text where needle begins, case and separators
// ignored), found the same way with the needle's first character told by a table of the byte
// values met, each converted to lower case once per call.
const char *find_ci(const char *text, const char *needle);

// Sets the tokenizer's message: severity, number and text (the number's own text when null).
// Answers -1.
int32_t token_msg(qo_wkt_tokens *t, int32_t severity, int32_t code, const char *text);

// What the tokenizers of the two dialects do differently.
struct TokenDialect {
  // An apostrophe quotes a value as a double quote does (the value ends at the quote opening it).
  bool apostrophe_quotes;
  // Empty keywords of a search list are passed over (else one matches at the search position).
  bool skip_empty_keywords;
};
inline constexpr TokenDialect kWkt1Tokens = {true, false};
inline constexpr TokenDialect kWkt2Tokens = {false, true};

// The tokenizer of both dialects: finds the element at the first keyword of the null-ended list
// that opens one (null: the text begins with the element; 466 with the first keyword when none
// does), normalises it and cuts it into tokens. 0 when the tokens were made (maybe with warning
// 464 in the set), -1 on failure with the message in the set and no tokens.
int32_t str_to_tokens(qo_wkt_tokens *tokens, const char *text, const char *const *keywords,
                      const TokenDialect &dialect);

// Cuts the normalised text of t in place into tokens with their depths: a keyword stands at the
// depth of its element, the values and keywords inside it one deeper. 0, or -1 with the message
// set when the text holds more than QO_WKT_MAX_TOKENS tokens.
int32_t split_tokens(qo_wkt_tokens *t);

// The first steps of a reader from tokens in either dialect: clears the record, checks the index
// (462 under routine, the index), writes the end to *end and *span, and checks that the element
// has min_tokens tokens, its keyword included (459 under routine). False after a message.
bool begin_element(const qo_wkt_tokens *tokens, int32_t index, int32_t *end, qo_errext *err,
                   const char *routine, int32_t min_tokens, int32_t *span);

// The reader from a string in either dialect: a null or empty text gives null silently; the text
// is tokenized with the keywords (null: the text begins with the element) under the dialect's
// rules, the tokenizer's message is reported under routine (with prefixed, as the number's text,
// ": " and the message), and the element is read from index 0 unless the tokenizer failed. With
// clear_first the record is cleared before all else.
qo_struct_t *read_text(const char *text, const char *auth, qo_errext *err,
                       const char *const *keywords, const TokenDialect &dialect,
                       const char *routine, qo_wkt_from_tokens_fn reader, bool clear_first,
                       bool prefixed);

// Stamps what a reader of either dialect made: status 2, the dialect's format flag and the
// original name.
void stamp_as(qo_struct_t *obj, const char *orig_name, int32_t format_flag);

// Reports one message of the text forms (category 16).
void report(qo_errext *err, int32_t severity, int32_t code, const char *routine, const char *text);
inline void fail(qo_errext *err, int32_t code, const char *routine, const char *text) {
  report(err, QO_SEV_ERROR, code, routine, text);
}

// Index of the first token after the element that starts at index.
int32_t span_end(const qo_wkt_tokens *tokens, int32_t index);

// The first steps of a reader from tokens: clears the record, checks the index (462), writes the
// end, checks the element has min_tokens tokens (459) and that its keyword is one of keywords
// (466 with msg466). Returns false after reporting.
bool begin(const qo_wkt_tokens *tokens, int32_t index, int32_t *end, qo_errext *err,
           const char *routine, int32_t min_tokens, std::initializer_list<const char *> keywords,
           const char *msg466, int32_t *span);

// True when the token at i stands in a nested element (a keyword with contents).
bool has_contents(const qo_wkt_tokens *tokens, int32_t i, int32_t span);

// Index past the token at i and every following token nested deeper, within the span.
int32_t skip(const qo_wkt_tokens *tokens, int32_t i, int32_t span);

// The identity children of an element (AUTHORITY or ID, and DISPNAME), deleted unless taken.
struct IdChildren {
  qo_struct_t *authority = nullptr;
  qo_struct_t *dispname = nullptr;
  bool noted = false;  // a failure noted while reading without an error record
  IdChildren() = default;
  IdChildren(const IdChildren &) = delete;
  IdChildren &operator=(const IdChildren &) = delete;
  ~IdChildren();
};

// Reads the child at *i when it is AUTHORITY, ID or DISPNAME and moves *i past it: 1 when read
// (or noted), 0 when the token is no such child, -1 when the read must stop (a duplicate, 403 or
// 470 under the owner's name, or a failing child, with an error record given).
int read_id_child(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                  qo_errext *err, const char *owner, IdChildren &children);

// The reader from a string: tokenizes, reports the tokenizer's message, then reads from index 0.
qo_struct_t *read_str(const char *text, const char *auth, qo_errext *err, const char *keyword,
                      const char *alt_keyword, const char *routine, qo_wkt_from_tokens_fn reader);

// Stamps what a reader made: status 2, format 0x10000 and the original name.
void stamp(qo_struct_t *obj, const char *orig_name);

// Appends the pieces of one element to the caller's buffer under the measuring rule: a piece
// goes in only while the running length after it stays below size; finish() answers 0 when the
// whole text fitted, else empties the buffer and answers the length the text needs.
class Assembler {
 public:
  Assembler(char *buf, int32_t size);
  void head(const char *keyword, const char *name);
  void raw(const char *text);
  void piece(const char *text);  // a comma and the text, when the text is not empty
  int32_t finish(bool hidden_written);
  int32_t length() const { return len_; }

 private:
  char *buf_;
  int32_t size_;
  int32_t len_;
};

// The name a writer writes for an object of type bit `type` (buffer of 80 characters).
const char *name_to_write(const qo_struct_t *obj, int32_t type, const char *auth, int32_t flags,
                          char *buf);

// The authority and display-name texts of an object under the flags; each adjusts the flags
// passed on to the parts. auth_buf holds 512 characters, disp_buf 3072.
void authority_text(qo_struct_t *authority, int32_t *part_flags, int32_t flags, char *auth_buf);
void dispname_text(const qo_struct_t *dispname, int32_t *part_flags, int32_t flags, char *disp_buf);

// What both WKT writers answer before they look at the object's type: -1 for a null buffer, and
// 0 with the empty text for a non-object or a hidden object the flags do not ask for; else 1.
int32_t writer_prelude(const qo_struct_t *obj, int32_t flags, int32_t len, char *buf);

// Writes obj with write into the caller's buffer and, when the flags ask for a layout (0x100,
// 0x200), lays the text out anew. The layout never runs past the buffer and never cuts the text:
// when it does not fit, the buffer is emptied and the length the laid-out text needs is answered,
// as for a one-line text that does not fit.
int32_t write_laid_out(qo_wkt_to_str_fn write, const qo_struct_t *obj, const char *auth,
                       int32_t flags, int32_t size, char *buf);

// The first letter of text, where a reader by type starts; null when there is none.
const char *first_letter(const char *text);

// Start of every writer: empties the buffer; false (answer 0) for an object that is not of the
// writer's type or is hidden without 0x4000.
bool writable(const qo_struct_t *obj, bool of_type, int32_t flags, int32_t size, char *buf);

// A part read from the text, deleted unless the new object takes it.
struct Part {
  qo_struct_t *obj = nullptr;
  Part() = default;
  Part(const Part &) = delete;
  Part &operator=(const Part &) = delete;
  ~Part();
  qo_struct_t *release() {
    qo_struct_t *o = obj;
    obj = nullptr;
    return o;
  }
};

// The parameter slots being read, deleted unless a constructor takes them.
struct Slots {
  qo_struct_t *slot[QO_PARM_ARRAY_SIZE] = {};
  Slots() = default;
  Slots(const Slots &) = delete;
  Slots &operator=(const Slots &) = delete;
  ~Slots();
  void release() {
    for (qo_struct_t *&p : slot) p = nullptr;
  }
};

// True when the token is the keyword, in any case.
bool is(const char *token, const char *keyword);

// Closes a nested reader's span: the position after it, never behind the current one.
int32_t next_position(int32_t end, int32_t i, int32_t span);

// The name as read, through the synonyms of the type; orig receives the name as written when a
// synonym replaced it, else "" (a null name reads as ""). Both hold QO_SYNONYM_NAME_SIZE.
void canonical_name(int32_t type, const char *name, const char *auth, char *canon, char *orig);

// The message that refuses a parameter called name for an object of type bit type: 423 when the
// name is not in the parameter list, 424 when the parameter does not belong to such objects, 411
// when slot_filled(its slot) tells the slot is taken already; 0 (with *row set) when it goes in.
template <class SlotFilled>
int32_t parameter_slot(const char *name, int32_t type, SlotFilled slot_filled,
                       const qo_parmlist_entry **row) {
  *row = qo_parmlist_from_name(name);
  if (*row == nullptr) return 423;
  const int32_t index = (*row)->index;
  if (((*row)->mask & type) == 0 || index < 0 || index >= QO_PARM_ARRAY_SIZE) return 424;
  if (slot_filled(index)) return 411;
  return 0;
}

// Reports the message of parameter_slot under the owner: the owner's name and the parameter's.
void parameter_error(qo_errext *err, int32_t code, const char *owner, const char *name);

// Hands the identity children read to the object that now owns them.
void adopt_children(qo_struct_t *obj, IdChildren &children);

// Stamps what a reader made (see stamp) and hands it the identity children read.
void finish_object(qo_struct_t *obj, const char *orig, IdChildren &ids);

// Reads the PARAMETER child at *i into its slot. The child fails when the parameter reader fails,
// or its name is not in the parameter list (423), does not belong to objects of type `type` (424)
// or names a slot already filled (411); the parameter is then deleted. A failing child answers
// false (the reading must stop) with an error record, and is noted in ids without one.
bool read_parameter_child(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                          qo_errext *err, const char *owner, int32_t type, Slots &slots,
                          IdChildren &ids);

// Reads one child into part with reader; a second one of its kind gives `duplicate`. Sets
// *failed when the child's reader fails. Answers false when the reading must stop (with an error
// record given); without one a duplicate is noted in ids and a failing child is left out.
bool read_once(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
               qo_errext *err, const char *owner, qo_wkt_from_tokens_fn reader, Part &part,
               int32_t duplicate, IdChildren &ids, bool *failed = nullptr);

// A child element that an element reads at most once.
struct ChildSpec {
  const char *keyword;
  const char *alt_keyword;  // or null
  qo_wkt_from_tokens_fn reader;
  int32_t duplicate;  // message of a second one
};

// How read_children treats what is not one of the specs.
struct ChildOptions {
  // A failing child is noted in ids without an error record (else it is left out as if absent).
  bool note_failed = false;
  // When set, PARAMETER children of objects of parameter_type go to these slots; a failing one is
  // noted in ids without an error record.
  Slots *slots = nullptr;
  int32_t parameter_type = 0;
};

// Reads the children from i to the span's end into parts (one per child kind). With an error
// record a duplicate or a failing child stops the reading (false). Without one a duplicate and a
// failing AUTHORITY or DISPNAME are noted in ids and make the read fail later; other failing
// children follow the options. Unknown tokens are passed over with their contents.
bool read_children(const qo_wkt_tokens *tokens, const char *auth, int32_t i, int32_t span,
                   qo_errext *err, const char *owner, IdChildren &ids, const ChildSpec *specs,
                   Part *parts, int32_t count, const ChildOptions &options = {});

// The identity texts of an object and the flags its parts are written with.
struct IdTexts {
  char name[QO_HEADER_NAME_SIZE];
  char authority[QO_WKT_PART_SIZE];
  char dispname[QO_WKT_LARGE_PART_SIZE];
  int32_t part_flags;
};
void identity_texts(const qo_struct_t *obj, int32_t type, const char *auth, int32_t flags,
                    IdTexts *t);

// Ends a writer's text with the display name and the identifier: Assembler::finish.
int32_t finish_text(Assembler &out, const qo_struct_t *obj, const IdTexts &t);

// One part's text; a part that is absent, hidden or too long for its buffer gives "".
template <size_t N>
void part_text(qo_wkt_to_str_fn writer, const qo_struct_t *part, const char *auth, int32_t flags,
               char (&text)[N]) {
  text[0] = '\0';
  if (part == nullptr || writer(part, auth, flags, static_cast<int32_t>(N), text) != 0)
    text[0] = '\0';
}

// Appends the text of each filled parameter slot in slot order (none for null slots).
void parameter_pieces(Assembler &out, qo_struct_t *const *slots, const char *auth, int32_t flags);

// The metadata's text, or "" when the flags leave metadata out.
void metadata_text(const qo_struct_t *metadata, const char *auth, int32_t flags,
                   char (&text)[QO_WKT_PART_SIZE]);

// ---- Values of units, spheroids, prime meridians and parameters (both dialects) ----

// How the value token of an element was read.
enum class Value {
  kRead,       // a number, in *value
  kNotNumber,  // 475 reported under the element's name
  kMissing     // the element's missing-value message reported: the read stops
};

// Reads the number at token k of the element whose keyword is at index (named name). The token
// must stand at the element's own level and, with plain_only, open no element of its own: else
// `missing` is reported (name, name).
Value read_value(const qo_wkt_tokens *tokens, int32_t index, int32_t k, int32_t span,
                 const char *name, int32_t missing, qo_errext *err, double *value,
                 bool plain_only = false);

// After a failure that was reported: true when the read must stop (there is an error record),
// else the failure is noted in *noted and the read goes on.
bool stop_or_note(qo_errext *err, bool *noted);

// A value refused by its range: code, with the text "name: value".
void range_error(qo_errext *err, int32_t code, const char *name, double value);

// Each of these reads the values after an element's name and answers false when the read stops.
// A unit's factor: 455 missing; 475 not a number or 422 not above 0, after which the read stops
// when at_once or with an error record, else the failure is noted.
bool read_unit_factor(const qo_wkt_tokens *tokens, int32_t index, int32_t span, const char *name,
                      qo_errext *err, bool at_once, double *factor, bool *noted);
// A spheroid's semi-major axis and inverse flattening: 451 and 452 missing; 475 not a number,
// 420 an axis not above 0 and 421 an inverse flattening below 1 other than 0 stop the read with
// an error record, else are noted.
bool read_spheroid_values(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                          const char *name, qo_errext *err, double *axis, double *inverse,
                          bool *noted);
// A prime meridian's longitude: 449 missing; 475 not a number (stops with an error record, else
// noted); 419 outside -180..180 as written, whatever the unit, stops.
bool read_meridian_longitude(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                             const char *name, qo_errext *err, double *longitude, bool *noted);
// A parameter's value: 450 missing (with plain_only also when an element stands there); 475 not a
// number (stops with an error record, else noted).
bool read_parameter_value(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                          const char *name, qo_errext *err, bool plain_only, double *value,
                          bool *noted);

// ---- Units (both dialects) ----

using UnitMaker = qo_struct_t *(*)(const char *name, const char *display, const char *plural,
                                   const char *abbr, double factor, qo_errext *err);
using ChildSetter = void (*)(qo_struct_t *obj, qo_struct_t *child);

// One unit kind as both dialects read it: type bit, the table that snaps a factor read (null: the
// factor is kept), the constructor, the setters of its identifier and display name, and whether a
// factor that is not a number or not above 0 ends the read at once (else, without an error
// record, only after the children).
struct UnitModel {
  int32_t type;
  double (*snap)(const char *name, double factor);
  UnitMaker make;
  ChildSetter set_authority;
  ChildSetter set_dispname;
  bool factor_at_once;
};
extern const UnitModel kAngularUnit;
extern const UnitModel kLinearUnit;
extern const UnitModel kScaleUnit;
extern const UnitModel kAreaUnit;
extern const UnitModel kAnyUnit;

// The constructor of the kind of type bit type; the untyped one for any other.
UnitMaker unit_maker(int32_t type);

// The name of an untyped unit as read: the angular, then the linear, then the scale synonyms,
// each asked only when the one before did not replace the name (see canonical_name).
void untyped_unit_name(const char *name, const char *auth, char *canon, char *orig);

// The name a unit writer writes for a unit of type bit type (QO_TYPE_UNIT: an untyped unit, whose
// name under an authority is the first spelling the linear, angular or scale synonyms keep for
// it, else the stored name). buf holds QO_HEADER_NAME_SIZE characters.
const char *unit_name_to_write(const qo_struct_t *obj, int32_t type, const char *auth,
                               int32_t flags, char *buf);

// One unit kind's accessors, so that one writer serves all kinds.
struct UnitAccess {
  double (*factor)(const qo_struct_t *);
  char *(*display)(const qo_struct_t *, char *);
  char *(*plural)(const qo_struct_t *, char *);
  char *(*abbr)(const qo_struct_t *, char *);
  qo_struct_t *(*authority)(qo_struct_t *);
  qo_struct_t *(*dispname)(const qo_struct_t *);
};
// The accessors of the kind of type bit type; the untyped unit's for any other.
const UnitAccess &unit_access(int32_t type);

// A dialect's writers of each unit kind.
struct UnitWriters {
  qo_wkt_to_str_fn angular;
  qo_wkt_to_str_fn linear;
  qo_wkt_to_str_fn scale;
  qo_wkt_to_str_fn untyped;
};
// The writer of a unit of any kind but area: the kind's own writer.
int32_t write_unit_of_any_kind(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf, const UnitWriters &writers);

}  // namespace qo_wkt_frame
#endif

#endif

/* The WKT2 reader and writer family: the WKT2 tokenizer and token search over the token set the
 * WKT (version 1) readers also use, the keyword lists and checks of every object type, and each
 * type's reader from tokens, reader from a string and writer. The entry points the formatter
 * table calls are declared in qo_textforms.h. */
#ifndef STGEOM_QO_WKT2_H
#define STGEOM_QO_WKT2_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/text/wkt/qo_wkt.h"

/* What WKT2 readers stamp on the objects they make (status as for WKT). */
#define QO_WKT2_FORMAT_FLAG 0x100000

/* Writer flags of the WKT2 family beyond those shared with WKT (qo_wkt.h). */
#define QO_WKT2_WRITE_HIDDEN 0x4000

/* Room for the head of an element: any keyword and a name of 79 characters with every character
 * doubled. */
#define QO_WKT2_HEAD_SIZE 512

STGEOM_EXTERN_C_BEGIN

/* A keyword list: lower-case keywords ended by a null pointer; the first one is written. */
typedef const char *const *qo_wkt2_kwd_list;

/* Tokenizer: finds the element by the first keyword of the list that starts one (null: the text
 * begins with the element), normalises and cuts it. 0 when the tokens were made (maybe with a
 * warning in the set), -1 on failure; the message is in the token set. */
STGEOM_EXPORT int32_t qo_wkt2_str_to_tokens(qo_wkt_tokens *tokens, const char *text,
                                            qo_wkt2_kwd_list keywords);
/* Number of tokens nested inside the token at index. */
STGEOM_EXPORT int32_t qo_wkt2_subobj_count(const qo_wkt_tokens *tokens, int32_t index);
/* Index of the keyword token one level inside the element holding index (index out of range:
 * inside the top element) that equals word, ignoring case, blanks and ( ) - / \ _; else -1. */
STGEOM_EXPORT int32_t qo_wkt2_find_token(const qo_wkt_tokens *tokens, const char *word,
                                         int32_t index);
/* 1 when keyword is in the list (same comparison), else 0. */
STGEOM_EXPORT int32_t qo_wkt2_name_check(const char *keyword, qo_wkt2_kwd_list keywords);
/* Doubles the double quotes of text in place when the result stays below size characters. */
STGEOM_EXPORT char *qo_wkt2_fix_str(char *text, int32_t size);
/* Writes KEYWORD[ and, when name is not null, the name quoted with its quotes doubled. buf holds
 * QO_WKT2_HEAD_SIZE characters; a keyword of more than 64 characters and a name of more than 222
 * are cut, as qo_wkt_header cuts them. */
STGEOM_EXPORT char *qo_wkt2_header(char *buf, const char *keyword, const char *name);

/* Reading a text whose kind its own leading keyword decides. */
STGEOM_EXPORT qo_struct_t *qo_wkt2_str_to_object_no_type(const char *text, const char *auth,
                                                         qo_errext *err);

/* The function family of one object type t: reader from tokens (index of the element's keyword,
 * out end = index of the first token after it), reader from a string, writer (0 when written,
 * else the length needed with the buffer emptied), keyword check and keyword list. */
#define QO_WKT2_DECLARE_FROM_TOKENS(t)                  \
  STGEOM_EXPORT qo_struct_t *qo_wkt2_##t##_from_tokens( \
      const qo_wkt_tokens *tokens, const char *auth, int32_t index, int32_t *end, qo_errext *err);
#define QO_WKT2_DECLARE_FROM_STR(t)                                                     \
  STGEOM_EXPORT qo_struct_t *qo_wkt2_##t##_from_str(const char *text, const char *auth, \
                                                    qo_errext *err);
#define QO_WKT2_DECLARE_TO_STR(t)                                                      \
  STGEOM_EXPORT int32_t qo_wkt2_##t##_to_str(const qo_struct_t *obj, const char *auth, \
                                             int32_t flags, int32_t size, char *buf);
#define QO_WKT2_DECLARE_CHECK(t) STGEOM_EXPORT int32_t qo_wkt2_##t##_check(const char *keyword);
#define QO_WKT2_DECLARE_KWDS(t) STGEOM_EXPORT extern const char *const qo_wkt2_##t##_kwds[];

/* A type with an element of its own. */
#define QO_WKT2_DECLARE_TYPE(t)  \
  QO_WKT2_DECLARE_FROM_TOKENS(t) \
  QO_WKT2_DECLARE_FROM_STR(t)    \
  QO_WKT2_DECLARE_TO_STR(t)      \
  QO_WKT2_DECLARE_CHECK(t)       \
  QO_WKT2_DECLARE_KWDS(t)

/* A dispatcher over the kinds of one family: the keyword decides which kind's functions run. */
#define QO_WKT2_DECLARE_DISPATCH(t) \
  QO_WKT2_DECLARE_FROM_TOKENS(t)    \
  QO_WKT2_DECLARE_FROM_STR(t)       \
  QO_WKT2_DECLARE_TO_STR(t)         \
  QO_WKT2_DECLARE_CHECK(t)

/* Systems. */
QO_WKT2_DECLARE_TYPE(geogcs)
QO_WKT2_DECLARE_TYPE(base_geogcrs)
QO_WKT2_DECLARE_TYPE(projcs)
QO_WKT2_DECLARE_TYPE(conversion)
QO_WKT2_DECLARE_TYPE(vertcs)
QO_WKT2_DECLARE_TYPE(hvcoordsys)
QO_WKT2_DECLARE_DISPATCH(coordsys)

/* Datums, ellipsoid, prime meridian. */
QO_WKT2_DECLARE_TYPE(datum)
QO_WKT2_DECLARE_TYPE(vdatum)
QO_WKT2_DECLARE_DISPATCH(hvdatum)
QO_WKT2_DECLARE_TYPE(primem)
QO_WKT2_DECLARE_TYPE(spheroid)

/* Coordinate operations. */
QO_WKT2_DECLARE_TYPE(geogtran)
QO_WKT2_DECLARE_TYPE(verttran)
QO_WKT2_DECLARE_DISPATCH(transform)
QO_WKT2_DECLARE_TYPE(coordop)

/* Units. */
QO_WKT2_DECLARE_TYPE(angunit)
QO_WKT2_DECLARE_TYPE(linunit)
QO_WKT2_DECLARE_TYPE(scaleunit)
QO_WKT2_DECLARE_TYPE(unit)

/* Methods, projections, parameters. */
QO_WKT2_DECLARE_TYPE(method)
QO_WKT2_DECLARE_TYPE(vtmethod)
QO_WKT2_DECLARE_TYPE(projection)
QO_WKT2_DECLARE_TYPE(parameter)
QO_WKT2_DECLARE_TYPE(paramfile)

/* Identifier, usage (no reader from a string), axis, epoch, remark. */
QO_WKT2_DECLARE_TYPE(authority)
QO_WKT2_DECLARE_FROM_TOKENS(metadata)
QO_WKT2_DECLARE_TO_STR(metadata)
QO_WKT2_DECLARE_CHECK(metadata)
QO_WKT2_DECLARE_KWDS(metadata)
QO_WKT2_DECLARE_TYPE(axis)
QO_WKT2_DECLARE_TYPE(epoch)
QO_WKT2_DECLARE_TYPE(remark)

STGEOM_EXTERN_C_END

#ifdef __cplusplus

/* Shared steps of every WKT2 reader and writer (internal to the text forms). The steps that the
 * two families share are the WKT frame's own (qo_wkt.h), named here too. */
namespace qo_wkt2_frame {

using qo_wkt_frame::Assembler;       // writer's assembling and measuring (use head() below)
using qo_wkt_frame::canonical_name;  // the name as read through the type's synonyms
using qo_wkt_frame::fail;            // an error of the text forms (category 16)
using qo_wkt_frame::has_contents;    // the token at i opens a nested element
using qo_wkt_frame::name_to_write;   // the name a writer writes (flag 0x80, synonyms, original)
using qo_wkt_frame::part_text;       // one part's text, "" when absent, hidden or too long
using qo_wkt_frame::report;          // a message of any severity (category 16)
using qo_wkt_frame::skip;            // past the token at i and all nested in it, within the span
using qo_wkt_frame::span_end;        // first token after the element at index
using qo_wkt_frame::writable;        // writer start: empties buf; false for another type or hidden

// Message numbers every WKT2 reader may give.
constexpr int32_t kMsgFewTokens = 459;  // "Insufficient tokens in WKT string"
constexpr int32_t kMsgIndex = 462;      // "Token start in WKT string is out of range"

// How a failing child reader ends the reading of its parent.
enum class ChildFail {
  kStop,   // S: the reading ends at once, with or without an error record
  kNote,   // N: at once with an error record, else noted (result null) and reading goes on
  kAbsent  // A: at once with an error record, else the child counts as absent
};

// One part a reader has read: deleted unless released to the object that adopts it.
class Part {
 public:
  Part() = default;
  Part(const Part &) = delete;
  Part &operator=(const Part &) = delete;
  ~Part();
  qo_struct_t *get() const { return obj_; }
  qo_struct_t *release();
  void reset(qo_struct_t *obj);  // deletes the part held
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  qo_struct_t *obj_ = nullptr;
};

// The first steps of a reader from tokens (the shared begin_element): clears the record; 462 for
// an index out of range (routine, the index); writes the end to *end and *span; 459 when the
// element holds fewer than min_inside tokens (at least one) inside. The keyword is not checked.
// False after a message.
bool begin(const qo_wkt_tokens *tokens, int32_t index, int32_t *end, qo_errext *err,
           const char *routine, int32_t min_inside, int32_t *span);

// Reads the child at *i into slot with reader and moves *i past it. A slot already filled: with
// dup_code 0 the child is skipped silently (second ID, second USAGE); otherwise dup_code is
// reported under owner and the answer is -1 with an error record, else the failure is noted in
// *noted and the child skipped. A failing reader is handled by how. Answers 1 to read on, -1 to
// stop (the result is then null).
int read_child(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
               qo_errext *err, const char *owner, qo_wkt_from_tokens_fn reader, Part &slot,
               int32_t dup_code, ChildFail how, bool *noted);

// The identifier child: 0 when the token at *i is no ID or AUTHORITY, else as read_child with a
// silent duplicate and kind N.
int read_id(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span, qo_errext *err,
            const char *owner, Part &id, bool *noted);

// The reader from a string: a null or empty text gives null silently; tokenizes with keywords,
// reports the tokenizer's message under routine (with prefixed true, as the number's text, ": "
// and the message), and reads from index 0 unless the tokenizer failed.
qo_struct_t *read_str(const char *text, const char *auth, qo_errext *err, qo_wkt2_kwd_list keywords,
                      const char *routine, qo_wkt_from_tokens_fn reader, bool prefixed = false);

// Stamps what a reader made: status 2, format 0x100000 and the original name.
void stamp(qo_struct_t *obj, const char *orig_name);

// The identifier text of a writer (buffer of QO_WKT_PART_SIZE): written with flag bits 0x3 of 1
// or 2; with 1 the bits are cleared from *part_flags, the flags the parts are written with.
void authority_text(qo_struct_t *authority, int32_t *part_flags, int32_t flags, char *buf);

// The head of an element through qo_wkt2_header (name may be null).
void head(Assembler &out, const char *keyword, const char *name);

// text between double quotes with its own quotes doubled (qo_wkt2_fix_str with limit), into out
// of out_size characters; an empty text gives "" between the quotes.
void quoted(const char *text, int32_t limit, char *out, int32_t out_size);

// A number as every WKT2 writer writes it: 16 significant digits, '.' (QO_DTOA_BUFSIZE).
void number(double value, char *out);

// A whole number in decimal.
void decimal(int32_t value, char *out, size_t size);

// True for a null or empty text.
bool text_empty(const char *text);

// True when text holds word, in any case.
bool text_contains(const char *text, const char *word);

// The parameter-list row of the parameter called name, read for an object of type bit type into
// the slots. Null when the name is not in the list (423), the parameter does not belong to such
// objects (424) or its slot is filled already (411): reported under owner, *rc is then -1 with an
// error record, else the failure is noted in *noted and *rc is 1 (read on).
const qo_parmlist_entry *parameter_row(const char *name, int32_t type,
                                       const Part (&slots)[QO_PARM_ARRAY_SIZE], qo_errext *err,
                                       const char *owner, bool *noted, int *rc);

// Reads the PARAMETER child at *i (a child of kind N) into the slot its parameter-list row gives,
// checked by parameter_row for objects of type bit type. Answers 1 to read on, -1 to stop; the
// row of a parameter stored goes to *stored when given (else it stays as it was).
int read_parameter_slot(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                        qo_errext *err, const char *owner, int32_t type,
                        Part (&slots)[QO_PARM_ARRAY_SIZE], bool *noted,
                        const qo_parmlist_entry **stored = nullptr);

}  // namespace qo_wkt2_frame
#endif

#endif

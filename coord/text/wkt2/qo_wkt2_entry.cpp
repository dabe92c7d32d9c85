/* Entry points of the WKT2 text form as the formatter table calls them, the reader that lets a
 * text's own leading keyword decide its type, and the frame every WKT2 reader and writer shares
 * (first steps, children, stamps, identifier and head texts). It reads or writes no type itself. */
#include <cstdio>
#include <cstring>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

// The types the entry points reach by their type bit. Types that are absent (geocentric system,
// height method, display name, adjusted system, array, area unit, conversion, extent) have no
// WKT2 entry; the usage is written but never read on its own.
struct EntryType {
  // One exact type value, compared with ==; a mask that joins several types matches no row unless
  // the table lists that very value.
  int32_t type;
  // Null when the type can be written but not read on its own.
  qo_wkt_from_str_fn from_str;
  // Null when the type can be read but has no writer here; the caller then gets -1.
  qo_wkt_to_str_fn to_str;
};

// Rows are looked up by type, so their order has no effect as long as no type occurs twice. Either
// function may be null, and both entry points test for that before they call. The family rows have
// a reader and no writer, while QO_TYPE_METADATA has a writer and no reader.
constexpr EntryType kEntryTypes[] = {
    {QO_TYPE_GEOGCS, qo_wkt2_geogcs_from_str, qo_wkt2_geogcs_to_str},
    {QO_TYPE_PROJCS, qo_wkt2_projcs_from_str, qo_wkt2_projcs_to_str},
    {QO_TYPE_COORDSYS, qo_wkt2_coordsys_from_str, nullptr},
    {QO_TYPE_VERTCS, qo_wkt2_vertcs_from_str, qo_wkt2_vertcs_to_str},
    {QO_TYPE_HVCOORDSYS, qo_wkt2_hvcoordsys_from_str, qo_wkt2_hvcoordsys_to_str},
    {QO_TYPE_DATUM, qo_wkt2_datum_from_str, qo_wkt2_datum_to_str},
    {QO_TYPE_VDATUM, qo_wkt2_vdatum_from_str, qo_wkt2_vdatum_to_str},
    {QO_TYPE_HVDATUM, qo_wkt2_hvdatum_from_str, nullptr},
    {QO_TYPE_GEOGTRAN, qo_wkt2_geogtran_from_str, qo_wkt2_geogtran_to_str},
    {QO_TYPE_LINUNIT, qo_wkt2_linunit_from_str, qo_wkt2_linunit_to_str},
    {QO_TYPE_ANGUNIT, qo_wkt2_angunit_from_str, qo_wkt2_angunit_to_str},
    {QO_TYPE_PRIMEM, qo_wkt2_primem_from_str, qo_wkt2_primem_to_str},
    {QO_TYPE_SPHEROID, qo_wkt2_spheroid_from_str, qo_wkt2_spheroid_to_str},
    {QO_TYPE_METHOD, qo_wkt2_method_from_str, qo_wkt2_method_to_str},
    {QO_TYPE_PROJECTION, qo_wkt2_projection_from_str, qo_wkt2_projection_to_str},
    {QO_TYPE_PARAMETER, qo_wkt2_parameter_from_str, qo_wkt2_parameter_to_str},
    {QO_TYPE_AUTHORITY, qo_wkt2_authority_from_str, qo_wkt2_authority_to_str},
    {QO_TYPE_VERTTRAN, qo_wkt2_verttran_from_str, qo_wkt2_verttran_to_str},
    {QO_TYPE_TRANSFORM, qo_wkt2_transform_from_str, nullptr},
    {QO_TYPE_VTMETHOD, qo_wkt2_vtmethod_from_str, qo_wkt2_vtmethod_to_str},
    {QO_TYPE_AXIS, qo_wkt2_axis_from_str, qo_wkt2_axis_to_str},
    {QO_TYPE_SCALEUNIT, qo_wkt2_scaleunit_from_str, qo_wkt2_scaleunit_to_str},
    {QO_TYPE_UNIT, qo_wkt2_unit_from_str, qo_wkt2_unit_to_str},
    {QO_TYPE_METADATA, nullptr, qo_wkt2_metadata_to_str},
    {QO_TYPE_EPOCH, qo_wkt2_epoch_from_str, qo_wkt2_epoch_to_str},
    {QO_TYPE_REMARK, qo_wkt2_remark_from_str, qo_wkt2_remark_to_str},
};

// Returns a pointer into the static table, so the caller has nothing to free. Null means that the
// type has no row, which the callers treat like a row without the function they need.
const EntryType *entry_of(int32_t type) {
  for (const EntryType &e : kEntryTypes)
    if (e.type == type) return &e;
  return nullptr;
}

}  // namespace

// A prelude result of zero or less goes back unchanged. After that, -1 means that the object's
// type has no writer. Otherwise the type's writer is handed to write_laid_out, which supplies the
// result.
int32_t qo_wkt2_object_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t len,
                              char *buf) {
  // This comes before the type lookup, so an object or buffer that the prelude turns down never
  // reaches a writer.
  const int32_t prelude = qo_wkt_frame::writer_prelude(obj, flags, len, buf);
  if (prelude <= 0) return prelude;
  const EntryType *entry = entry_of(qo_object_type(obj));
  if (entry == nullptr || entry->to_str == nullptr) return -1;
  return qo_wkt_frame::write_laid_out(entry->to_str, obj, auth, flags, len, buf);
}

// Type 0 leaves the choice to the leading keyword. Any other type picks the reader from the table,
// whatever keyword the text starts with, and that reader must then accept the text. The reader
// starts at the first letter, so anything before it is dropped. Null comes back when there is no
// letter or the type has no reader.
qo_struct_t *qo_wkt2_str_to_object(int32_t type, const char *text, const char *auth,
                                   qo_errext *err) {
  if (type == 0) return qo_wkt2_str_to_object_no_type(text, auth, err);
  const char *start = qo_wkt_frame::first_letter(text);
  if (start == nullptr) return nullptr;
  const EntryType *entry = entry_of(type);
  if (entry == nullptr || entry->from_str == nullptr) return nullptr;
  return entry->from_str(start, auth, err);
}

// Compares the start of the text with a short list of keywords and hands the whole text to the
// first reader that matches. A text that starts with a keyword outside the list, such as DATUM,
// gives null and writes nothing to err here; such texts need a type passed to
// qo_wkt2_str_to_object.
qo_struct_t *qo_wkt2_str_to_object_no_type(const char *text, const char *auth, qo_errext *err) {
  const char *start = qo_wkt_frame::first_letter(text);
  if (start == nullptr) return nullptr;
  struct Lead {
    const char *prefix;
    qo_wkt_from_str_fn reader;
  };
  // No prefix here is the beginning of another, so the order is free. A new keyword that begins
  // with a shorter one must stand before it.
  static constexpr Lead kLeads[] = {
      {"COMPOUNDCRS", qo_wkt2_hvcoordsys_from_str},
      {"COORDINATEOPERATION", qo_wkt2_coordop_from_str},
      {"POINTMOTIONOPERATION", qo_wkt2_coordop_from_str},
      {"GEOGCRS", qo_wkt2_geogcs_from_str},
      {"PROJCRS", qo_wkt2_projcs_from_str},
      {"VERTCRS", qo_wkt2_vertcs_from_str},
  };
  for (const Lead &lead : kLeads)
    if (qo_strncmp_ci2(start, lead.prefix) == 0) return lead.reader(start, auth, err);
  return nullptr;
}

namespace qo_wkt2_frame {

// A reader can return early at any point, because each part it still holds is deleted here. Parts
// handed on through release() are null by then and are left alone.
Part::~Part() {
  if (obj_ != nullptr) qo_object_del(obj_);
}

// Ownership passes to the caller; the slot is empty afterwards and tests as false.
qo_struct_t *Part::release() {
  qo_struct_t *obj = obj_;
  obj_ = nullptr;
  return obj;
}

// Takes ownership of obj and deletes what the slot held before. The second test covers a reset to
// the object already held, which would otherwise be deleted and then kept as a dangling pointer.
void Part::reset(qo_struct_t *obj) {
  if (obj_ != nullptr && obj_ != obj) qo_object_del(obj_);
  obj_ = obj;
}

// min_inside counts the tokens after the keyword and is raised to at least 1. The keyword itself
// is added below, so both 0 and 1 ask for 2 tokens, and 2 asks for 3.
bool begin(const qo_wkt_tokens *tokens, int32_t index, int32_t *end, qo_errext *err,
           const char *routine, int32_t min_inside, int32_t *span) {
  // The keyword and at least one token inside.
  const int32_t need = min_inside < 1 ? 1 : min_inside;
  return qo_wkt_frame::begin_element(tokens, index, end, err, routine, need + 1, span);
}

// Reads the child at *i into slot. The result is 1 when the child is dealt with and *i has moved
// past it, or -1 when the caller must give up. The value 0 is left free for callers, who use it
// for a token that nobody has consumed.
int read_child(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
               qo_errext *err, const char *owner, qo_wkt_from_tokens_fn reader, Part &slot,
               int32_t dup_code, ChildFail how, bool *noted) {
  // The first child wins. With dup_code 0 a repeat is skipped silently. With a code it is an
  // error: the read stops if err can carry it, otherwise it is noted and reading goes on.
  if (slot) {
    if (dup_code != 0) {
      fail(err, dup_code, owner, owner);
      if (err != nullptr) return -1;
      if (noted != nullptr) *noted = true;
    }
    *i = skip(tokens, *i, span);
    return 1;
  }
  int32_t next = span;
  qo_struct_t *child = reader(tokens, auth, *i, &next, err);
  // A reader that wrote no end leaves next at the span: move past the child by its depth.
  const int32_t after = next > *i ? (next < span ? next : span) : skip(tokens, *i, span);
  // With an err record any failed child ends the read, whatever how says. The three modes differ
  // only when err is null: kStop still ends it, kNote marks the parent as failed but reads on, and
  // kAbsent carries on as if the child had not been written.
  if (child == nullptr) {
    if (how == ChildFail::kStop || err != nullptr) return -1;
    if (how == ChildFail::kNote && noted != nullptr) *noted = true;
    *i = after;
    return 1;
  }
  slot.reset(child);
  *i = after;
  return 1;
}

// Returns 0 without moving *i when the token is no identifier, so a caller can try other keywords.
// The duplicate code is 0, so a second identifier is skipped and the first is kept.
int read_id(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span, qo_errext *err,
            const char *owner, Part &id, bool *noted) {
  if (qo_wkt2_authority_check(tokens->tokens[*i].token) == 0) return 0;
  return read_child(tokens, auth, i, span, err, owner, qo_wkt2_authority_from_tokens, id, 0,
                    ChildFail::kNote, noted);
}

qo_struct_t *read_str(const char *text, const char *auth, qo_errext *err, qo_wkt2_kwd_list keywords,
                      const char *routine, qo_wkt_from_tokens_fn reader, bool prefixed) {
  // The record tells of this read only: a message left from an earlier call, as severe as the
  // tokenizer's, would otherwise hide it.
  return qo_wkt_frame::read_text(text, auth, err, keywords, qo_wkt_frame::kWkt2Tokens, routine,
                                 reader, true, prefixed);
}

void stamp(qo_struct_t *obj, const char *orig_name) {
  qo_wkt_frame::stamp_as(obj, orig_name, QO_WKT2_FORMAT_FLAG);
}

// Writes the object's identifier into buf, which must hold QO_WKT_PART_SIZE bytes, or leaves it
// empty. In the top mode the identifier bits are also cleared from *part_flags, even if the object
// has no identifier, so parts written with those flags carry none. Callers must therefore write
// the parts after this call.
void authority_text(qo_struct_t *authority, int32_t *part_flags, int32_t flags, char *buf) {
  buf[0] = '\0';
  const int32_t mode = flags & QO_WKT_AUTH_MASK;
  if (mode != QO_WKT_AUTH_TOP && mode != QO_WKT_AUTH_ALL) return;
  if (mode == QO_WKT_AUTH_TOP && part_flags != nullptr) *part_flags &= ~QO_WKT_AUTH_MASK;
  // A nonzero result counts as failure, and whatever the writer left in buf is discarded.
  if (authority != nullptr &&
      qo_wkt2_authority_to_str(authority, nullptr, flags, QO_WKT_PART_SIZE, buf) != 0)
    buf[0] = '\0';
}

void head(Assembler &out, const char *keyword, const char *name) {
  char text[QO_WKT2_HEAD_SIZE];
  char cut[QO_HEADER_NAME_SIZE];
  if (name != nullptr) qo_strncpy(cut, name, sizeof cut);
  qo_wkt2_header(text, keyword, name != nullptr ? cut : nullptr);
  out.raw(text);
}

// Builds the quoted value in place in out; a null text gives two quotes with nothing between.
// Fewer than 3 bytes cannot hold two quotes and a terminator, so out is then left empty.
void quoted(const char *text, int32_t limit, char *out, int32_t out_size) {
  if (out == nullptr || out_size <= 0) return;
  if (out_size < 3) {
    out[0] = '\0';
    return;
  }
  // The value with its quotes doubled, cut to fit between the two quotes of out.
  const int32_t inner = out_size - 2;
  // A limit of 0 or less means no limit besides out itself. With out_size 10, room is 8: a value
  // of 7 characters and its terminator fill it, the closing quote lands at index 8 and the final
  // terminator at index 9.
  const int32_t room = limit > 0 && limit < inner ? limit : inner;
  char *value = out + 1;
  qo_strncpy(value, text != nullptr ? text : "", room);
  qo_wkt2_fix_str(value, room);
  const size_t n = std::strlen(value);
  out[0] = '"';
  out[n + 1] = '"';
  out[n + 2] = '\0';
}

// out needs room for a number at QO_DTOA_PRECISION; callers size it with QO_DTOA_BUFSIZE.
void number(double value, char *out) {
  qo_dtoa(out, QO_DTOA_PRECISION, value);
}

void decimal(int32_t value, char *out, size_t size) {
  std::snprintf(out, size, "%d", value);
}

bool text_empty(const char *text) {
  return text == nullptr || text[0] == '\0';
}

bool text_contains(const char *text, const char *word) {
  return qo_wkt_frame::find_ci(text, word) != nullptr;
}

// Finds the table row whose index tells where a parameter belongs, given which slots are already
// filled. On a refusal it returns null and sets *rc to -1 if err takes the error, or to 1 with
// *noted set. Unlike in read_child, noted must not be null here.
const qo_parmlist_entry *parameter_row(const char *name, int32_t type,
                                       const Part (&slots)[QO_PARM_ARRAY_SIZE], qo_errext *err,
                                       const char *owner, bool *noted, int *rc) {
  const qo_parmlist_entry *row = nullptr;
  const int32_t code = qo_wkt_frame::parameter_slot(
      name, type, [&](int32_t k) { return static_cast<bool>(slots[k]); }, &row);
  if (code == 0) {
    *rc = 1;
    return row;
  }
  qo_wkt_frame::parameter_error(err, code, owner, name);
  *rc = err != nullptr ? -1 : 1;
  if (err == nullptr) *noted = true;
  return nullptr;
}

// Reads one parameter and files it under the index of its row. It stays in a local Part until the
// row is known, so a refused parameter is deleted on return. *stored is written only on success.
int read_parameter_slot(const qo_wkt_tokens *tokens, const char *auth, int32_t *i, int32_t span,
                        qo_errext *err, const char *owner, int32_t type,
                        Part (&slots)[QO_PARM_ARRAY_SIZE], bool *noted,
                        const qo_parmlist_entry **stored) {
  Part parameter;
  const int rc = read_child(tokens, auth, i, span, err, owner, qo_wkt2_parameter_from_tokens,
                            parameter, 0, ChildFail::kNote, noted);
  // A result of 1 with an empty part is a failed child that was noted; there is no name to look
  // up.
  if (rc < 0 || !parameter) return rc;
  char name[QO_HEADER_NAME_SIZE];
  name[0] = '\0';
  qo_parameter_name(parameter.get(), name);
  int result = 1;
  const qo_parmlist_entry *row = parameter_row(name, type, slots, err, owner, noted, &result);
  if (row == nullptr) return result;
  // release() comes first so that a single owner remains; with get() both the local part and the
  // slot would delete the object.
  slots[row->index].reset(parameter.release());
  if (stored != nullptr) *stored = row;
  return 1;
}

}  // namespace qo_wkt2_frame

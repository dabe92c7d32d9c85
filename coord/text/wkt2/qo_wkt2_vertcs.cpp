/* WKT2 VERTCRS (also read as VERTICALCRS) and COMPOUNDCRS elements: vertical systems with their
 * datum, axis, unit, geoid model and dynamic frame, and compound systems of a horizontal and a
 * vertical system, read into objects and written back. Their parts have readers of their own. */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using namespace qo_wkt2_frame;

// Codes 409, 481, 489 and 490 carry the same numbers here as in the projected system's reader, so
// a change to one of them has to be made in both places.
constexpr int32_t kMsgDuplicateCoordsys = 404;
constexpr int32_t kMsgDuplicateHvdatum = 408;
constexpr int32_t kMsgDuplicateLinunit = 409;
constexpr int32_t kMsgDuplicateVertcs = 418;
constexpr int32_t kMsgNoCoordsysNorVertcs = 430;
constexpr int32_t kMsgNoHvdatum = 437;
constexpr int32_t kMsgDuplicateRemark = 481;
constexpr int32_t kMsgCsType = 489;
constexpr int32_t kMsgNoCs = 490;

// Both readers below ask begin for at least this one nested token, the name, which is what allows
// them to read index + 1 without a test of their own.
constexpr int32_t kMinInside = 1;
// CS and DYNAMIC hold at least two tokens: type and dimension, FRAMEEPOCH and its epoch.
constexpr int32_t kPairInside = 2;
// DYNAMIC[FRAMEEPOCH[e],MODEL["m"]]: the model name is the fourth token nested in DYNAMIC.
constexpr int32_t kModelInside = 4;
// The reader accepts this dimension alone, and kCsText repeats it as fixed text for the writer, so
// the two constants have to change together.
constexpr int32_t kVerticalDimension = 1;
constexpr char kCsType[] = "vertical";
constexpr char kCsText[] = "CS[vertical,1]";
// Direction value of heights measured downwards.
constexpr double kDownwards = -1.0;
// A built axis holds its name and direction beside a whole unit element of QO_WKT_PART_SIZE.
constexpr int32_t kBuiltAxisSize = QO_WKT_PART_SIZE + 64;

// The index is not tested here; callers have to know from the nesting count that token i exists.
bool keyword_is(const qo_wkt_tokens *tokens, int32_t i, const char *keyword) {
  return qo_strcmp_ci(tokens->tokens[i].token, keyword) == 0;
}

// The first failure a reader notes itself while reading its children. The child readers that run
// after it clear the error record, which would leave a failed reading without a message; it is
// given again when the record holds no error once the children are read.
class FirstNote {
 public:
  // Each failure goes to the record at once, but only the first is kept for restore, so a later
  // one cannot replace it there.
  void note(qo_errext *err, int32_t code, const char *routine, const char *text) {
    fail(err, code, routine, text);
    if (set_) return;
    set_ = true;
    code_ = code;
    // The strings are copied, not pointed to, because a caller may pass a short-lived buffer: the
    // text of a wrong dimension lives in a block of the read loop that has ended before restore
    // runs.
    qo_strncpy(routine_, routine, sizeof routine_);
    qo_strncpy(text_, text, sizeof text_);
  }
  void restore(qo_errext *err) const {
    // A record that already holds an error keeps it; a clear record, or one with a lesser
    // severity, gets the first failure again. With no failure noted or no record given, nothing
    // happens.
    if (set_ && err != nullptr && err->severity < QO_SEV_ERROR) fail(err, code_, routine_, text_);
  }

 private:
  bool set_ = false;
  int32_t code_ = 0;
  char routine_[QO_HEADER_NAME_SIZE] = {};
  char text_[QO_WKT_MSG_SIZE] = {};
};

// The dynamic frame of a DYNAMIC element: FRAMEEPOCH, then MODEL or VELOCITYGRID and its name.
struct Dynamic {
  // Zero stands for no dynamic frame: the writer leaves DYNAMIC out when the epoch it gets from
  // the object is 0.
  double epoch = 0.0;
  char model[QO_VERTCS_TEXT_SIZE] = {};
};

// The caller has to make sure that DYNAMIC holds at least two tokens, since i + 1 and i + 2 are
// read without a test. In DYNAMIC[FRAMEEPOCH[e],MODEL["m"]] the keyword FRAMEEPOCH is i + 1, e is
// i + 2, MODEL is i + 3 and m is i + 4, which makes the count inside 4.
void read_dynamic(const qo_wkt_tokens *tokens, int32_t i, Dynamic *dynamic) {
  const int32_t inside = qo_wkt2_subobj_count(tokens, i);
  // An element that starts with anything but FRAMEEPOCH changes nothing and gives no message.
  if (!keyword_is(tokens, i + 1, "FRAMEEPOCH")) return;
  dynamic->epoch = qo_atod(tokens->tokens[i + 2].token);
  // Emptied first, so that a second DYNAMIC element without a model does not pair its epoch with
  // the model name of the one before.
  dynamic->model[0] = '\0';
  // Both keywords fill the same field, which does not record which of them was read; the writer
  // gives MODEL in either case.
  if (inside >= kModelInside &&
      (keyword_is(tokens, i + 3, "MODEL") || keyword_is(tokens, i + 3, "VELOCITYGRID")))
    qo_strncpy(dynamic->model, tokens->tokens[i + 4].token, QO_VERTCS_TEXT_SIZE);
}

// The axis of a system that has no axis object, from its direction and datum, carrying the
// system's unit.
template <size_t N>
void built_axis(const qo_struct_t *vcs, const char *auth, int32_t flags, char (&text)[N]) {
  // These defaults stay for a direction that is not negative on a datum that qo_datum_p does not
  // accept.
  const char *name = "gravity-related height";
  const char *direction = "up";
  // The direction is tested before the datum, so a system measured downwards is a depth whatever
  // datum it has; the datum only chooses between the two names for heights measured upwards.
  if (qo_vertcs_direction(vcs) < 0.0) {
    name = "depth";
    direction = "down";
  } else if (qo_datum_p(qo_vertcs_hvdatum(vcs))) {
    name = "ellipsoidal height";
  }
  char unit[QO_WKT_PART_SIZE];
  // The unit goes inside the axis because the system's writer puts no LENGTHUNIT of its own among
  // its pieces. A downward system gives AXIS["depth",down,LENGTHUNIT[...]]; when the unit has no
  // text, the second form avoids a comma with nothing after it.
  part_text(qo_wkt2_linunit_to_str, qo_vertcs_unit(vcs), auth, flags, unit);
  if (unit[0] != '\0')
    std::snprintf(text, N, "AXIS[\"%s\",%s,%s]", name, direction, unit);
  else
    std::snprintf(text, N, "AXIS[\"%s\",%s]", name, direction);
}

// A quoted value of at most 79 characters, its quotes doubled while they fit.
void fixed(const char *value, char (&text)[QO_VERTCS_TEXT_SIZE]) {
  // Copied first because the doubling works in place: the caller's value stays as it is, and the
  // copy of a"b becomes a""b.
  qo_strncpy(text, value, QO_VERTCS_TEXT_SIZE);
  qo_wkt2_fix_str(text, QO_VERTCS_TEXT_SIZE);
}

}  // namespace

/* ---- VERTCRS ---- */

qo_struct_t *qo_wkt2_vertcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                        int32_t index, int32_t *end, qo_errext *err) {
  // Children are taken in whatever order they come and gathered in parts. Most failures only set
  // noted, so that reading goes on and further ones are reported too; the object is made only when
  // none was noted.
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "vertcrs", kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  Part id, remark, datum, usage, axis, linunit;
  Part slots[QO_PARM_ARRAY_SIZE];
  int32_t dimension = 0;
  Dynamic dynamic;
  char geoid_model[QO_VERTCS_TEXT_SIZE] = {};
  bool noted = false;
  FirstNote first;

  // Tokens index and index + 1 are the keyword and the name, so children start at index + 2. A
  // positive rc means that a reader has taken the element and moved i itself; 0 means that i still
  // stands on it; a negative one ends the read.
  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    if (qo_strcmp_ci(token, "CS") == 0) {
      // CS[vertical] holds one token, so it is noted here and leaves dimension at 0, which brings
      // the message for a missing CS after the loop as well. CS[vertical,2] sets dimension to 2
      // and gets only the message for a wrong dimension.
      if (qo_wkt2_subobj_count(tokens, i) < kPairInside) {
        first.note(err, kMsgFewTokens, name, "CS");
        noted = true;
      } else {
        const char *type = tokens->tokens[i + 1].token;
        dimension = qo_atoi(tokens->tokens[i + 2].token);
        if (qo_strcmp_i(type, kCsType) != 0) {
          first.note(err, kMsgCsType, name, type);
          noted = true;
        }
        if (dimension != kVerticalDimension) {
          char text[16];
          decimal(dimension, text, sizeof text);
          first.note(err, QO_ERR_AXIS_DIMENSION, name, text);
          noted = true;
        }
      }
    } else if ((rc = read_id(tokens, auth, &i, span, err, name, id, &noted)) != 0) {
    } else if (qo_wkt2_remark_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_remark_from_tokens, remark,
                      kMsgDuplicateRemark, ChildFail::kNote, &noted);
    } else if (qo_wkt2_hvdatum_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_hvdatum_from_tokens, datum,
                      kMsgDuplicateHvdatum, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_metadata_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_metadata_from_tokens, usage, 0,
                      ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_axis_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_axis_from_tokens, axis,
                      QO_ERR_AXIS_DUPLICATE, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_linunit_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_linunit_from_tokens, linunit,
                      kMsgDuplicateLinunit, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_parameter_check(token)) {
      // The slot comes from the parameter list and not from the position in the text, so a
      // Direction parameter may stand before or after the axis.
      rc = read_parameter_slot(tokens, auth, &i, span, err, name, QO_TYPE_VERTCS, slots, &noted);
    } else if (qo_strcmp_ci(token, "DYNAMIC") == 0) {
      if (qo_wkt2_subobj_count(tokens, i) < kPairInside) {
        first.note(err, kMsgFewTokens, name, "DYNAMIC");
        noted = true;
      } else {
        read_dynamic(tokens, i, &dynamic);
      }
    } else if (qo_strcmp_ci(token, "GEOIDMODEL") == 0) {
      // The name may be followed by an identifier of the model, which is not kept.
      if (qo_wkt2_subobj_count(tokens, i) < 1) {
        first.note(err, kMsgFewTokens, name, "GEOIDMODEL");
        noted = true;
      } else {
        // A later GEOIDMODEL replaces the name of an earlier one without a message.
        qo_strncpy(geoid_model, tokens->tokens[i + 1].token, QO_VERTCS_TEXT_SIZE);
      }
    }
    if (rc < 0) return nullptr;
    // CS, DYNAMIC and GEOIDMODEL are only looked at in place and leave rc at 0, as do unknown
    // elements, so this step is what moves past them; without it the loop would not end.
    if (rc == 0) i = skip(tokens, i, span);
  }

  // Has to come after the loop, when no child reader can clear the record any more, and before the
  // checks below, since an error they put in the record would keep the first failure from being
  // given again.
  first.restore(err);
  if (dimension == 0) {
    fail(err, kMsgNoCs, name, name);
    noted = true;
  }
  if (!datum) {
    fail(err, kMsgNoHvdatum, name, name);
    noted = true;
  }
  if (axis) {
    // The single axis of a vertical system has no place among others; one that does not point
    // up measures heights downwards unless a Direction parameter says otherwise.
    qo_axis_order_set(axis.get(), 0);
    // Decided after the loop, when it is known whether the text holds a Direction parameter. An
    // axis pointing down without one puts -1 in the slot; with a Direction of 1 in the text, the 1
    // stays.
    if (qo_axis_dir_type(axis.get()) != QO_AXIS_DIR_UP && !slots[QO_VERTCS_DIRECTION_SLOT])
      slots[QO_VERTCS_DIRECTION_SLOT].reset(
          qo_parmlist_parameter_from_code_value(QO_VERTCS_DIRECTION_CODE, kDownwards, err));
  }
  // Tested only after the checks for CS and datum, so that a text lacking both has both reported.
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_VERTCS, name, auth, canon, orig);
  qo_struct_t *slot_ptrs[QO_PARM_ARRAY_SIZE];
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slot_ptrs[k] = slots[k].get();
  // The constructor gets plain pointers while the parts still own the objects. Only when it
  // succeeds are they released to the new system; after a failure the parts still hold them. The
  // identifier is not among the arguments and is handed over separately below.
  qo_struct_t *vcs = qo_vertcs_ext_new_errext(canon, datum.get(), slot_ptrs, axis.get(),
                                              linunit.get(), usage.get(), remark.get(), err);
  if (vcs == nullptr) return nullptr;
  for (Part *part : {&datum, &axis, &linunit, &usage, &remark}) part->release();
  for (Part &slot : slots) slot.release();

  stamp(vcs, orig);
  qo_vertcs_authority_set(vcs, id.release());
  // The constructor takes neither the dynamic frame nor the geoid model, so both are set
  // afterwards. Without such elements the values are epoch 0 and empty texts, for which the writer
  // writes nothing.
  qo_vertcs_set_dynamic(vcs, dynamic.model, dynamic.epoch);
  qo_vertcs_set_geoid_model(vcs, geoid_model);
  return vcs;
}

// The compound reader also calls this with a pointer into a longer text, so other elements may
// follow the vertical one.
qo_struct_t *qo_wkt2_vertcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_vertcs_kwds, "vertcrs", qo_wkt2_vertcs_from_tokens);
}

int32_t qo_wkt2_vertcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  if (!writable(obj, qo_vertcs_p(obj) != 0, flags, size, buf)) return 0;
  // A shifted system has no WKT2 form: its heights are not those of its datum.
  const double shift = qo_vertcs_shift(obj);
  // Written as a negated equality so that a shift that is not a number is refused too: NaN == 0.0
  // is false.
  if (!(shift == 0.0)) return 0;

  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_VERTCS, auth, flags, name);
  char id[QO_WKT_PART_SIZE];
  int32_t pf = flags;
  // The parts are written with pf, a copy that authority_text may change, while the metadata test
  // further down goes by the caller's own flags.
  authority_text(qo_vertcs_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id);

  char dynamic[QO_WKT_PART_SIZE];
  dynamic[0] = '\0';
  char model[QO_VERTCS_TEXT_SIZE];
  const double epoch = qo_vertcs_get_dynamic(obj, model);
  if (epoch != 0.0) {
    char value[QO_DTOA_BUFSIZE];
    number(epoch, value);
    // n is the offset at which the next piece starts. DYNAMIC stays open here, takes the model if
    // there is one, and is closed by the last call in both cases.
    int n = std::snprintf(dynamic, sizeof dynamic, "DYNAMIC[FRAMEEPOCH[%s]", value);
    if (model[0] != '\0') {
      char quoted_model[QO_VERTCS_TEXT_SIZE];
      fixed(model, quoted_model);
      n += std::snprintf(dynamic + n, sizeof dynamic - n, ",MODEL[\"%s\"]", quoted_model);
    }
    std::snprintf(dynamic + n, sizeof dynamic - n, "]");
  }

  char datum[QO_WKT_LARGE_PART_SIZE];
  part_text(qo_wkt2_hvdatum_to_str, qo_vertcs_hvdatum(obj), auth, pf, datum);

  char axis[kBuiltAxisSize];
  // The system's own axis goes before one built from direction and datum.
  if (const qo_struct_t *own = qo_vertcs_axis(obj)) {
    char text[QO_WKT_PART_SIZE];
    part_text(qo_wkt2_axis_to_str, own, auth, pf, text);
    // The whole part buffer is copied; it fits because axis is 64 bytes larger than
    // QO_WKT_PART_SIZE.
    std::memcpy(axis, text, sizeof text);
  } else {
    built_axis(obj, auth, pf, axis);
  }

  char geoid[QO_WKT_PART_SIZE];
  geoid[0] = '\0';
  char geoid_model[QO_VERTCS_TEXT_SIZE];
  qo_vertcs_get_geoid_model(obj, geoid_model);
  if (geoid_model[0] != '\0') {
    char quoted_geoid[QO_VERTCS_TEXT_SIZE];
    fixed(geoid_model, quoted_geoid);
    std::snprintf(geoid, sizeof geoid, "GEOIDMODEL[\"%s\"]", quoted_geoid);
  }

  char usage[QO_WKT_LARGE_PART_SIZE];
  char remark[QO_WKT_LARGE_PART_SIZE];
  // Both start empty because they are handed to the assembler even when the flags leave the
  // metadata out.
  usage[0] = remark[0] = '\0';
  if ((flags & QO_WKT_NO_METADATA) == 0) {
    part_text(qo_wkt2_metadata_to_str, qo_vertcs_metadata(obj), auth, pf, usage);
    part_text(qo_wkt2_remark_to_str, qo_vertcs_remark(obj), auth, pf, remark);
  }

  Assembler out(buf, size);
  head(out, "VERTCRS", name);
  // The list fixes the order in which the elements are written; the reader above does not depend
  // on it.
  for (const char *piece :
       std::initializer_list<const char *>{dynamic, datum, kCsText, axis, geoid, usage, id, remark})
    out.piece(piece);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- COMPOUNDCRS ---- */

qo_struct_t *qo_wkt2_hvcoordsys_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                            int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "compoundcrs", kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  Part id, remark, coordsys, vertcs, usage;
  bool noted = false;
  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    // The identifier is tried first, and its branch is empty because read_id has then done all the
    // work. A result of 0 means that the token is no identifier and lets the other tests run.
    if ((rc = read_id(tokens, auth, &i, span, err, name, id, &noted)) != 0) {
    } else if (qo_wkt2_remark_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_remark_from_tokens, remark,
                      kMsgDuplicateRemark, ChildFail::kNote, &noted);
    } else if (qo_wkt2_coordsys_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_coordsys_from_tokens, coordsys,
                      kMsgDuplicateCoordsys, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_vertcs_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_vertcs_from_tokens, vertcs,
                      kMsgDuplicateVertcs, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_metadata_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_metadata_from_tokens, usage, 0,
                      ChildFail::kAbsent, &noted);
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }

  // One system is enough: COMPOUNDCRS["x",VERTCRS[...]] passes this check, and the constructor
  // gets null for the horizontal one.
  if (!coordsys && !vertcs) {
    fail(err, kMsgNoCoordsysNorVertcs, name, name);
    return nullptr;
  }
  // A noted failure rejects the whole element, even when one of its systems was read.
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  canonical_name(QO_TYPE_HVCOORDSYS, name, auth, canon, orig);
  qo_struct_t *hv = qo_hvcoordsys_ext_new_errext(canon, coordsys.get(), vertcs.get(), usage.get(),
                                                 remark.get(), err);
  if (hv == nullptr) return nullptr;
  // Ownership moves only now that the compound system exists; on the return above, the parts still
  // hold what was read.
  for (Part *part : {&coordsys, &vertcs, &usage, &remark}) part->release();
  stamp(hv, orig);
  qo_hvcoordsys_authority_set(hv, id.release());
  return hv;
}

qo_struct_t *qo_wkt2_hvcoordsys_from_str(const char *text, const char *auth, qo_errext *err) {
  // Returns before the error record is touched, so a message already in it stays.
  if (text == nullptr || text[0] == '\0') return nullptr;
  // The keyword is looked for anywhere in the text, without regard to case, and its presence alone
  // chooses this way of reading; a failure here does not fall back to the search for separate
  // systems.
  if (qo_wkt_frame::find_ci(text, "compoundcrs") != nullptr) {
    // The compound reader leaves the tokenizer's messages unreported.
    auto *tokens = static_cast<qo_wkt_tokens *>(qo_memalloc(sizeof(qo_wkt_tokens)));
    if (tokens == nullptr) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, "hvcoordsys", nullptr);
      return nullptr;
    }
    qo_struct_t *hv = nullptr;
    if (qo_wkt2_str_to_tokens(tokens, text, qo_wkt2_hvcoordsys_kwds) == 0)
      hv = qo_wkt2_hvcoordsys_from_tokens(tokens, auth, 0, nullptr, err);
    // Freed on success and failure alike, but only after the reader has returned, since it works
    // on the texts held in the token set.
    qo_memdealloc(tokens);
    return hv;
  }
  // A horizontal and a vertical system side by side make an unnamed compound system. A projected
  // text holds "geogcrs" in its BASEGEOGCRS, so the projected keyword decides first.
  // Like every reader, this one starts with a clear record, also when it finds no system to read.
  qo_err_clear(err);
  Part coordsys, vertcs;
  if (const char *at = qo_wkt_frame::find_ci(text, "projcrs"))
    coordsys.reset(qo_wkt2_projcs_from_str(at, auth, err));
  else if (const char *at = qo_wkt_frame::find_ci(text, "geogcrs"))
    coordsys.reset(qo_wkt2_geogcs_from_str(at, auth, err));
  // Searched from the start of the text and apart from the horizontal system, so the two may stand
  // in either order and either may be absent.
  if (const char *at = qo_wkt_frame::find_ci(text, "vertcrs"))
    vertcs.reset(qo_wkt2_vertcs_from_str(at, auth, err));
  if (!coordsys && !vertcs) {
    fail(err, kMsgNoCoordsysNorVertcs, "hvcoordsys", nullptr);
    return nullptr;
  }
  qo_struct_t *hv = qo_hvcoordsys_new(coordsys.get(), vertcs.get());
  if (hv == nullptr) return nullptr;
  coordsys.release();
  vertcs.release();
  // The empty text takes the place of an original name, as this system was read without one.
  stamp(hv, "");
  return hv;
}

int32_t qo_wkt2_hvcoordsys_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                  int32_t size, char *buf) {
  if (!writable(obj, qo_hvcoordsys_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_HVCOORDSYS, auth, flags, name);
  char id[QO_WKT_PART_SIZE];
  int32_t pf = flags;
  authority_text(qo_hvcoordsys_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id);

  char horizontal[QO_WKT_LARGE_PART_SIZE];
  char vertical[QO_WKT_LARGE_PART_SIZE];
  part_text(qo_wkt2_coordsys_to_str, qo_hvcoordsys_coordsys(obj), auth, pf, horizontal);
  part_text(qo_wkt2_vertcs_to_str, qo_hvcoordsys_vertcs(obj), auth, pf, vertical);
  char usage[QO_WKT_LARGE_PART_SIZE];
  char remark[QO_WKT_LARGE_PART_SIZE];
  usage[0] = remark[0] = '\0';
  // One flag leaves out usage and remark together; the identifier does not depend on this test.
  if ((flags & QO_WKT_NO_METADATA) == 0) {
    part_text(qo_wkt2_metadata_to_str, qo_hvcoordsys_metadata(obj), auth, pf, usage);
    part_text(qo_wkt2_remark_to_str, qo_hvcoordsys_remark(obj), auth, pf, remark);
  }

  Assembler out(buf, size);
  head(out, "COMPOUNDCRS", name);
  // The horizontal system is written before the vertical one, whichever came first in the text
  // that was read.
  for (const char *piece :
       std::initializer_list<const char *>{horizontal, vertical, usage, id, remark})
    out.piece(piece);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

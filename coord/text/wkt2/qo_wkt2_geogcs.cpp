/* WKT2 GEOGCRS (also read as GEODETICCRS) and BASEGEOGCRS (also BASEGEODCRS) elements: geographic
 * systems with their datum, prime meridian, coordinate system, axes, unit, usage, remark and
 * dynamic frame, read into objects and written back. Projected systems have readers of their own.
 */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/text/wkt/qo_wkt_fixups.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgDuplicateAngunit = 401;
constexpr int32_t kMsgDuplicateDatum = 405;
constexpr int32_t kMsgDuplicatePrimem = 412;
constexpr int32_t kMsgDuplicateRemark = 481;
constexpr int32_t kMsgNoDatum = 431;
constexpr int32_t kMsgCsType = 489;
constexpr int32_t kMsgNoCs = 490;

// The name. Together with the keyword this makes tokens[index + 1] readable once begin() has
// succeeded.
constexpr int32_t kMinInside = 1;
// CS and DYNAMIC hold at least two tokens: type and dimension, FRAMEEPOCH and its epoch.
constexpr int32_t kPairInside = 2;
// DYNAMIC[FRAMEEPOCH[e],MODEL["m"]]: the model name is the fourth token nested in DYNAMIC.
constexpr int32_t kModelInside = 4;
// Used for a base system that has neither a CS element nor axes.
constexpr int32_t kDefaultDimension = 2;
constexpr int32_t kMinDimension = 2;
constexpr int32_t kMaxDimension = 3;
constexpr char kCsType[] = "ellipsoidal";

// Which of the two elements a reader or writer handles.
struct Element {
  const char *keyword;  // as written
  const char *routine;  // of the string reader
  // If false, a missing CS is no error and the dimension is taken from the axes.
  bool cs_required;
  // If true, the finished system goes through qo_wkt2_geogcs_special_cases.
  bool fixups;
};
constexpr Element kGeogcrs = {"GEOGCRS", "geogcrs", true, true};
constexpr Element kBaseGeogcrs = {"BASEGEOGCRS", "basegeogcrs", false, false};

// The caller must know that i lies inside the token set; nothing is checked here.
bool keyword_is(const qo_wkt_tokens *tokens, int32_t i, const char *keyword) {
  return qo_strcmp_ci(tokens->tokens[i].token, keyword) == 0;
}

// The dynamic frame of a DYNAMIC element: FRAMEEPOCH, then MODEL or VELOCITYGRID and its name.
struct Dynamic {
  // 0.0 stands for no dynamic frame, and the writer then leaves DYNAMIC out.
  double epoch = 0.0;
  char model[QO_GEOGCS_FRAME_SIZE] = {};
};

// Reads by position: DYNAMIC at i, FRAMEEPOCH at i + 1, its epoch at i + 2, the model keyword at i
// + 3 and its name at i + 4. The caller must have checked for two tokens inside. If the first is
// not FRAMEEPOCH, dynamic stays as it was and no error is raised.
void read_dynamic(const qo_wkt_tokens *tokens, int32_t i, Dynamic *dynamic) {
  const int32_t inside = qo_wkt2_subobj_count(tokens, i);
  if (!keyword_is(tokens, i + 1, "FRAMEEPOCH")) return;
  dynamic->epoch = qo_atod(tokens->tokens[i + 2].token);
  // A second DYNAMIC element replaces the first completely, so a model read earlier must not
  // survive next to the new epoch.
  dynamic->model[0] = '\0';
  if (inside >= kModelInside &&
      (keyword_is(tokens, i + 3, "MODEL") || keyword_is(tokens, i + 3, "VELOCITYGRID")))
    qo_strncpy(dynamic->model, tokens->tokens[i + 4].token, QO_GEOGCS_FRAME_SIZE);
}

// Collects the children by keyword in whatever order they come, checks them as a whole, and then
// builds the object. Errors found here mostly set noted and let the loop run on, so that later
// ones are met too; a result of -1 from a child ends the read at once. Until the object exists the
// Parts own every child, so each early return frees them.
qo_struct_t *read_geogcs(const Element &element, const qo_wkt_tokens *tokens, const char *auth,
                         int32_t index, int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "geogcrs", kMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;

  Part id, datum, primem, angunit, usage, remark;
  Part axes[QO_GEOGCS_MAX_AXES];
  // Counts the axis elements met, including those that failed to read.
  int32_t axis_count = 0;
  // 0 means that no CS element has given a dimension yet.
  int32_t dimension = 0;
  Dynamic dynamic;
  bool noted = false;

  // Starts after the keyword and the name. Each pass must move i: either read_child does it, or rc
  // stays 0 and the skip at the bottom steps over the whole element, which also covers unknown
  // keywords.
  for (int32_t i = index + 2; i < span;) {
    const char *token = tokens->tokens[i].token;
    int rc = 0;
    if (qo_strcmp_ci(token, "CS") == 0) {
      const int32_t inside = qo_wkt2_subobj_count(tokens, i);
      if (inside < kPairInside) {
        fail(err, kMsgFewTokens, name, "CS");
        noted = true;
      } else {
        // Type and dimension are checked separately, so one CS element can raise both errors.
        const char *type = tokens->tokens[i + 1].token;
        dimension = qo_atoi(tokens->tokens[i + 2].token);
        if (qo_strcmp_i(type, kCsType) != 0) {
          fail(err, kMsgCsType, name, type);
          noted = true;
        }
        if (dimension < kMinDimension || dimension > kMaxDimension) {
          char text[16];
          std::snprintf(text, sizeof text, "%d", dimension);
          fail(err, QO_ERR_AXIS_DIMENSION, name, text);
          noted = true;
        }
      }
    } else if (qo_wkt2_authority_check(token)) {
      rc = read_id(tokens, auth, &i, span, err, name, id, &noted);
    } else if (qo_wkt2_datum_check(token)) {
      // A datum that fails without an err record counts as absent here and is caught by the test
      // for a missing datum after the loop.
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_datum_from_tokens, datum,
                      kMsgDuplicateDatum, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_primem_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_primem_from_tokens, primem,
                      kMsgDuplicatePrimem, ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_axis_check(token)) {
      // Must come before the read, since axis_count is the index into axes. Without an err record
      // the surplus axis is noted and skipped.
      if (axis_count == QO_GEOGCS_MAX_AXES) {
        fail(err, QO_ERR_AXIS_DUPLICATE, name, name);
        if (err != nullptr) return nullptr;
        noted = true;
      } else {
        // A failed axis still takes its place among the axes read.
        rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_axis_from_tokens,
                        axes[axis_count++], 0, ChildFail::kAbsent, &noted);
      }
    } else if (qo_wkt2_angunit_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_angunit_from_tokens, angunit,
                      kMsgDuplicateAngunit, ChildFail::kStop, &noted);
    } else if (qo_wkt2_metadata_check(token)) {
      // The duplicate code 0 means that a second usage is passed over silently and the first is
      // kept.
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_metadata_from_tokens, usage, 0,
                      ChildFail::kAbsent, &noted);
    } else if (qo_wkt2_remark_check(token)) {
      rc = read_child(tokens, auth, &i, span, err, name, qo_wkt2_remark_from_tokens, remark,
                      kMsgDuplicateRemark, ChildFail::kStop, &noted);
    } else if (qo_strcmp_ci(token, "DYNAMIC") == 0) {
      if (qo_wkt2_subobj_count(tokens, i) < kPairInside) {
        fail(err, kMsgFewTokens, name, "DYNAMIC");
        noted = true;
      } else {
        read_dynamic(tokens, i, &dynamic);
      }
    }
    if (rc < 0) return nullptr;
    if (rc == 0) i = skip(tokens, i, span);
  }

  // A GEOGCRS without CS is refused. A BASEGEOGCRS takes its number of axes, so three axes give 3,
  // and none gives 2.
  if (dimension == 0) {
    if (element.cs_required) {
      fail(err, kMsgNoCs, name, name);
      noted = true;
    } else {
      dimension = axis_count > 0 ? axis_count : kDefaultDimension;
    }
  }
  // Leaving out all axes is allowed, but a partial or surplus list is not: dimension 3 with two
  // axes reports a missing axis, and dimension 2 with three axes reports a wrong dimension.
  if (axis_count > 0 && axis_count != dimension) {
    fail(err, axis_count < dimension ? QO_ERR_AXIS_MISSING : QO_ERR_AXIS_DIMENSION, name, name);
    noted = true;
  }
  if (!datum) {
    fail(err, kMsgNoDatum, name, name);
    noted = true;
  }
  // Everything noted above takes effect here, so a caller without an err record still gets null
  // instead of a half-read system.
  if (noted) return nullptr;

  char canon[QO_SYNONYM_NAME_SIZE];
  char orig[QO_SYNONYM_NAME_SIZE];
  // canon becomes the name of the object; orig is kept for the stamp below.
  canonical_name(QO_TYPE_GEOGCS, name, auth, canon, orig);
  // An axis that failed to read leaves a null in its place, so the others keep their positions.
  qo_struct_t *axis_slots[QO_GEOGCS_MAX_AXES] = {axes[0].get(), axes[1].get(), axes[2].get()};
  qo_struct_t *gcs = qo_geogcs_ext_new_errext(canon, datum.get(), primem.get(), dimension,
                                              axis_count > 0 ? axis_slots : nullptr, angunit.get(),
                                              usage.get(), remark.get(), err);
  // The parts are still owned here and are freed on return.
  if (gcs == nullptr) return nullptr;
  // The new system has taken over its parts. Without the release they would be deleted at the end
  // of this function while gcs still uses them. The identifier is not among them because it is
  // handed over separately below.
  for (Part *part : {&datum, &primem, &angunit, &usage, &remark, &axes[0], &axes[1], &axes[2]})
    part->release();

  stamp(gcs, orig);
  qo_geogcs_authority_set(gcs, id.release());
  qo_geogcs_set_dynamic(gcs, dynamic.model, dynamic.epoch);
  // Comes last, so the special cases see the system with its name stamp, identifier and dynamic
  // frame in place.
  if (element.fixups) qo_wkt2_geogcs_special_cases(gcs);
  return gcs;
}

// Appends each non-empty piece after a comma.
void pieces(Assembler &out, std::initializer_list<const char *> texts) {
  for (const char *text : texts) out.piece(text);
}

// Writes each part into a buffer of its own and then joins them in a fixed order. An empty buffer
// adds nothing, not even a comma, so an absent part only has to leave its buffer empty.
int32_t write_geogcs(const Element &element, const qo_struct_t *obj, const char *auth,
                     int32_t flags, int32_t size, char *buf) {
  if (!writable(obj, qo_geogcs_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_HEADER_NAME_SIZE];
  name_to_write(obj, QO_TYPE_GEOGCS, auth, flags, name);
  char id[QO_WKT_PART_SIZE];
  // The flags for the parts. authority_text may clear the identifier bits in them, so it has to
  // run before any part is written.
  int32_t pf = flags;
  authority_text(qo_geogcs_authority(const_cast<qo_struct_t *>(obj)), &pf, flags, id);

  char dynamic[QO_WKT_PART_SIZE];
  dynamic[0] = '\0';
  char model[QO_GEOGCS_FRAME_SIZE];
  const double epoch = qo_geogcs_get_dynamic(obj, model);
  if (epoch != 0.0) {
    char value[QO_DTOA_BUFSIZE];
    number(epoch, value);
    // n is the length so far, and each further write starts on the terminator of the last. An
    // epoch of 2010 with model m gives DYNAMIC[FRAMEEPOCH[2010],MODEL["m"]]; without a model the
    // closing bracket follows the epoch directly.
    int n = std::snprintf(dynamic, sizeof dynamic, "DYNAMIC[FRAMEEPOCH[%s]", value);
    if (model[0] != '\0') {
      // Works on the local copy of the model name, so the object is not changed.
      qo_wkt2_fix_str(model, sizeof model);
      n += std::snprintf(dynamic + n, sizeof dynamic - n, ",MODEL[\"%s\"]", model);
    }
    std::snprintf(dynamic + n, sizeof dynamic - n, "]");
  }

  char datum[QO_WKT_LARGE_PART_SIZE];
  char primem[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_datum_to_str, qo_geogcs_datum(obj), auth, pf, datum);
  part_text(qo_wkt2_primem_to_str, qo_geogcs_primem(obj), auth, pf, primem);
  const int32_t dimension = qo_geogcs_dimension(obj);
  char cs[32];
  // Two dimensions give CS[ellipsoidal,2]. Even the longest int32_t value needs 27 characters and
  // a terminator, which fits the 32 bytes.
  std::snprintf(cs, sizeof cs, "CS[%s,%d]", kCsType, dimension);
  char axes[QO_GEOGCS_MAX_AXES][QO_WKT_PART_SIZE];
  // Buffers past the dimension are emptied too, because all three are passed on below. The order
  // numbers of axes start at 1, the buffers at 0.
  for (int32_t n = 0; n < QO_GEOGCS_MAX_AXES; ++n) {
    axes[n][0] = '\0';
    if (n < dimension)
      part_text(qo_wkt2_axis_to_str, qo_geogcs_axis_by_order(obj, n + 1), auth, pf, axes[n]);
  }
  // Axes that carry their own units make a unit of the system superfluous.
  const qo_struct_t *unit = qo_geogcs_angunit(obj);
  // A unit set on the system itself is written in any case. Failing that, the first axis decides
  // for all: if it has no unit, the one from qo_geogcs_unit is written.
  if (unit == nullptr && qo_axis_unit(qo_geogcs_axis_by_order(obj, 1)) == nullptr)
    unit = qo_geogcs_unit(obj);
  char angunit[QO_WKT_PART_SIZE];
  part_text(qo_wkt2_angunit_to_str, unit, auth, pf, angunit);
  char usage[QO_WKT_LARGE_PART_SIZE];
  char remark[QO_WKT_LARGE_PART_SIZE];
  // Both are emptied first because the flag can skip the branch, and the assembly below reads them
  // regardless.
  usage[0] = remark[0] = '\0';
  if ((flags & QO_WKT_NO_METADATA) == 0) {
    part_text(qo_wkt2_metadata_to_str, qo_geogcs_metadata(obj), auth, pf, usage);
    part_text(qo_wkt2_remark_to_str, qo_geogcs_remark(obj), auth, pf, remark);
  }

  Assembler out(buf, size);
  head(out, element.keyword, name);
  // This list sets the order of the output: the identifier follows the usage and comes before the
  // remark.
  pieces(out, {dynamic, datum, primem, cs, axes[0], axes[1], axes[2], angunit, usage, id, remark});
  return out.finish(qo_object_is_hidden(obj) != 0);
}

}  // namespace

/* ---- GEOGCRS ---- */

qo_struct_t *qo_wkt2_geogcs_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                        int32_t index, int32_t *end, qo_errext *err) {
  return read_geogcs(kGeogcrs, tokens, auth, index, end, err);
}

// Tokenizes the text and comes back through the token reader above, so both ways in apply the same
// checks.
qo_struct_t *qo_wkt2_geogcs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_geogcs_kwds, kGeogcrs.routine,
                  qo_wkt2_geogcs_from_tokens, true);
}

int32_t qo_wkt2_geogcs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                              char *buf) {
  return write_geogcs(kGeogcrs, obj, auth, flags, size, buf);
}

/* ---- BASEGEOGCRS ---- */

qo_struct_t *qo_wkt2_base_geogcrs_from_tokens(const qo_wkt_tokens *tokens, const char *auth,
                                              int32_t index, int32_t *end, qo_errext *err) {
  // The same reader with looser rules: CS may be missing, and the special cases are not applied.
  return read_geogcs(kBaseGeogcrs, tokens, auth, index, end, err);
}

qo_struct_t *qo_wkt2_base_geogcrs_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_base_geogcrs_kwds, kBaseGeogcrs.routine,
                  qo_wkt2_base_geogcrs_from_tokens, true);
}

// CS is written here as well although the reader can do without it, so a three-dimensional base
// system without axes keeps its dimension when read back.
int32_t qo_wkt2_base_geogcrs_to_str(const qo_struct_t *obj, const char *auth, int32_t flags,
                                    int32_t size, char *buf) {
  return write_geogcs(kBaseGeogcrs, obj, auth, flags, size, buf);
}

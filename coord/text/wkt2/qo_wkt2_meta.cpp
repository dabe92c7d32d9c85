/* WKT2 elements that stand beside the geodetic content of a definition: ID (also read as
 * AUTHORITY), USAGE with its extents and area code, AXIS, EPOCH (also COORDEPOCH) and REMARK, read
 * into authority, metadata, axis, epoch and remark objects and written back. No system here. */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace {

using namespace qo_wkt2_frame;

constexpr int32_t kMsgNoName = 465;
constexpr int32_t kMsgDuplicateUnit = 416;
constexpr int32_t kMsgEpoch = 480;

// Tokens each element holds inside its brackets, at the least.
constexpr int32_t kAuthorityMinInside = 2;
constexpr int32_t kAxisMinInside = 2;
constexpr int32_t kEpochMinInside = 1;
constexpr int32_t kRemarkMinInside = 1;
constexpr int32_t kMeridianMinInside = 2;

// Room for a remark written back: its UTF-8 text with every character a doubled quote.
constexpr int32_t kRemarkTextSize = 2 * QO_REMARK_UTF8_SIZE;
// Room for an axis name written back: name, blank, abbreviation in brackets.
constexpr int32_t kAxisNameSize = 2 * QO_AXIS_TEXT_SIZE + 4;

// The tokens nested in the token at i when they are exactly `count`.
bool holds(const qo_wkt_tokens *tokens, int32_t i, int32_t count) {
  // The match is exact, not a minimum: a BBOX with five tokens inside is refused just like one
  // with three.
  return qo_wkt2_subobj_count(tokens, i) == count;
}

bool keyword_is(const qo_wkt_tokens *tokens, int32_t i, const char *keyword) {
  return qo_strcmp_ci(tokens->tokens[i].token, keyword) == 0;
}

// Appends each non-empty piece after a comma.
void pieces(Assembler &out, std::initializer_list<const char *> texts) {
  for (const char *text : texts) out.piece(text);
}

}  // namespace

/* ---- ID ---- */

qo_struct_t *qo_wkt2_authority_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                           int32_t *end, qo_errext *err) {
  int32_t span = 0;
  // Once begin succeeds, at least two tokens stand inside the brackets, so index + 1 and index + 2
  // below need no bounds check of their own.
  if (!begin(tokens, index, end, err, "id", kAuthorityMinInside, &span)) return nullptr;
  const char *name = tokens->tokens[index + 1].token;
  const int32_t code = qo_atoi(tokens->tokens[index + 2].token);
  const char *version = nullptr;
  int32_t i = index + 3;
  // The version is known by its place alone: it is the token right after the code, provided it has
  // no contents of its own. In ID["X",12,"3.1"] it is "3.1" and the loop starts one token later;
  // in ID["X",12,URI["u"]] the third token has contents, so version stays null and the loop reads
  // the URI.
  if (i < span && !has_contents(tokens, i, span)) version = tokens->tokens[i++].token;

  const char *citation = nullptr;
  const char *uri = nullptr;
  // Remembers a failure independently of err, which a caller may pass as null.
  bool noted = false;
  // Children other than CITATION and URI are passed over without a message, and a repeated one
  // replaces the earlier text. A malformed one does not end the walk; the element is refused after
  // the loop.
  while (i < span) {
    const bool is_citation = keyword_is(tokens, i, "CITATION");
    if (is_citation || keyword_is(tokens, i, "URI")) {
      if (holds(tokens, i, 1)) {
        (is_citation ? citation : uri) = tokens->tokens[i + 1].token;
      } else {
        fail(err, kMsgFewTokens, name, is_citation ? "CITATION" : "URI");
        noted = true;
      }
    }
    i = skip(tokens, i, span);
  }
  if (noted) return nullptr;
  qo_struct_t *id = qo_authority_ext_new_errext(name, code, version, citation, uri, err);
  if (id != nullptr) stamp(id, "");
  return id;
}

qo_struct_t *qo_wkt2_authority_from_str(const char *text, const char *auth, qo_errext *err) {
  // The keyword list says which element the text may hold and "id" is the name used in messages;
  // the reading itself is done by the token reader passed in, so text and token input follow the
  // same rules.
  return read_str(text, auth, err, qo_wkt2_authority_kwds, "id", qo_wkt2_authority_from_tokens);
}

int32_t qo_wkt2_authority_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                                 char *buf) {
  if (!writable(obj, qo_authority_p(obj) != 0, flags, size, buf)) return 0;
  char name[QO_AUTHORITY_NAME_SIZE];
  char version[QO_AUTHORITY_VERSION_SIZE];
  char citation[QO_AUTHORITY_CITATION_SIZE];
  char uri[QO_AUTHORITY_URI_SIZE];
  qo_authority_authname(obj, name);
  Assembler out(buf, size);
  head(out, "ID", name);
  char text[QO_WKT_PART_SIZE];
  std::snprintf(text, sizeof text, "%d", qo_authority_authcode(obj));
  out.piece(text);
  // Name and code are written in any case; version, citation and URI only when the caller sets
  // this flag. The version has to come first of the three, because the reader accepts it only
  // directly after the code.
  if ((flags & QO_WKT_AUTH_VERSION) != 0) {
    if (qo_authority_version(obj, version)[0] != '\0') {
      quoted(version, QO_AUTHORITY_VERSION_SIZE, text, sizeof text);
      out.piece(text);
    }
    // CITATION[] adds ten characters to a text of at most QO_WKT_PART_SIZE - 1, and sizeof counts
    // eleven with the terminator, so the longest element fits without being cut. URI[] is shorter
    // and shares the buffer.
    char element[QO_WKT_PART_SIZE + sizeof "CITATION[]"];
    if (qo_authority_citation(obj, citation)[0] != '\0') {
      quoted(citation, QO_AUTHORITY_CITATION_SIZE, text, sizeof text);
      std::snprintf(element, sizeof element, "CITATION[%s]", text);
      out.piece(element);
    }
    if (qo_authority_uri(obj, uri)[0] != '\0') {
      quoted(uri, QO_AUTHORITY_URI_SIZE, text, sizeof text);
      std::snprintf(element, sizeof element, "URI[%s]", text);
      out.piece(element);
    }
  }
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- USAGE ---- */

qo_struct_t *qo_wkt2_metadata_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                          int32_t *end, qo_errext *err) {
  // A usage needs no child at all, so the frame's check of the contents does not apply.
  qo_err_clear(err);
  // Stands in for the index check of begin. On this failure *end is left untouched, so the caller
  // must not advance by it.
  if (tokens == nullptr || index < 0 || index >= tokens->count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", index);
    fail(err, kMsgIndex, "usage", text);
    return nullptr;
  }
  const int32_t span = span_end(tokens, index);
  // Set before any child is read, so a usage refused further down still tells the caller where it
  // ends.
  if (end != nullptr) *end = span;

  struct Child {
    const char *keyword;
    const char *routine;  // as messages name it
    int32_t values;
  };
  // These values index kChild, so both lists must keep the same order. kChildren is the number of
  // entries and also the result of a search that matched no keyword.
  enum { kArea, kScope, kAreaCode, kBbox, kVertical, kTime, kChildren };
  static constexpr Child kChild[kChildren] = {
      {"AREA", "area", 1},
      {"SCOPE", "scope", 1},
      {"AREACODE", "AREACODE", 1},
      {"BBOX", "bbox", 4},
      {"VERTICALEXTENT", "verticalextent", 2},
      {"TIMEEXTENT", "timeextent", 2},
  };

  const char *area = nullptr;
  const char *scope = nullptr;
  int32_t area_code = 0;
  qo_gcs_extent bbox;
  qo_vcs_extent vertical;
  qo_time_extent time;
  // A child that is absent leaves its extent in this cleared state, so the extents must be cleared
  // before the loop and not inside it.
  qo_gcs_extent_clear(&bbox);
  qo_vcs_extent_clear(&vertical);
  qo_time_extent_clear(&time);
  bool noted = false;

  // The step sits in the loop header so that both continue statements below still move past the
  // whole child, contents included.
  for (int32_t i = index + 1; i < span; i = skip(tokens, i, span)) {
    int32_t k = 0;
    while (k < kChildren && !keyword_is(tokens, i, kChild[k].keyword)) ++k;
    if (k == kChildren) continue;
    if (!holds(tokens, i, kChild[k].values)) {
      // The remaining children are still read after a wrong count, but the usage as a whole is
      // refused once the loop ends.
      fail(err, kMsgFewTokens, kChild[k].routine, nullptr);
      noted = true;
      continue;
    }
    // Numbers are read leniently: a date such as 2013-01-01 gives its year.
    auto value = [&](int32_t n) { return qo_atod(tokens->tokens[i + 1 + n].token); };
    // A child that occurs twice is no error: the later one overwrites the earlier.
    switch (k) {
      case kArea:
        area = tokens->tokens[i + 1].token;
        break;
      case kScope:
        scope = tokens->tokens[i + 1].token;
        break;
      case kAreaCode:
        area_code = qo_atoi(tokens->tokens[i + 1].token);
        break;
      case kBbox:
        // This system writes and reads the box longitude first: west, south, east, north.
        bbox = {value(0), value(1), value(2), value(3), 0.0, QO_DEG_TO_RAD};
        break;
      case kVertical:
        vertical = {value(0), value(1)};
        break;
      // Only kTime can arrive here, since an unmatched keyword has already left through the
      // continue above. TIMEEXTENT[2013-01-01,2014-12-31] gives 2013 and 2014; month and day are
      // lost.
      default:
        time = {value(0), value(1)};
        break;
    }
  }
  if (noted) return nullptr;
  return qo_metadata_ext_new_errext(area, scope, &bbox, &vertical, &time, area_code, 0.0, err);
}

int32_t qo_wkt2_metadata_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                                char *buf) {
  if (!writable(obj, qo_metadata_p(obj) != 0, flags, size, buf)) return 0;
  char area[QO_HEADER_NAME_SIZE];
  char scope[QO_METADATA_SCOPE_SIZE];
  qo_object_name(obj, area);
  // Scope and area are set between quotes by the format strings below instead of by quoted(), so
  // both pass through qo_wkt2_fix_str in place first.
  qo_wkt2_fix_str(area, sizeof area);
  qo_metadata_scope(obj, scope);
  qo_wkt2_fix_str(scope, sizeof scope);

  Assembler out(buf, size);
  char text[QO_WKT_PART_SIZE];
  // Four buffers, because the box needs all its numbers at once in a single snprintf; the other
  // elements reuse the first one or two.
  char n[4][QO_DTOA_BUFSIZE];
  const double accuracy = qo_metadata_accuracy(obj);
  // The accuracy goes in front of USAGE as an element of its own with its own comma, so the result
  // can be two siblings, as in OPERATIONACCURACY[0.5],USAGE[...]. The token reader above takes no
  // accuracy from a USAGE. Zero or less writes nothing.
  if (accuracy > 0.0) {
    number(accuracy, n[0]);
    std::snprintf(text, sizeof text, "OPERATIONACCURACY[%s],", n[0]);
    out.raw(text);
  }
  out.raw("USAGE[");
  bool first = true;
  // Any of the pieces may be missing, so the comma depends on whether something was written before
  // and not on the kind of piece: without a scope, AREA comes first and gets no comma. With no
  // pieces at all the brackets stay empty, which the reader accepts.
  auto add = [&](const char *piece) {
    if (!first) out.raw(",");
    out.raw(piece);
    first = false;
  };
  if (scope[0] != '\0') {
    std::snprintf(text, sizeof text, "SCOPE[\"%s\"]", scope);
    add(text);
  }
  if (area[0] != '\0') {
    std::snprintf(text, sizeof text, "AREA[\"%s\"]", area);
    add(text);
  }
  const qo_gcs_extent *bbox = qo_metadata_gcs_extent_ptr(obj);
  if (!qo_gcs_extent_is_empty(bbox)) {
    number(bbox->left, n[0]);
    number(bbox->south, n[1]);
    number(bbox->right, n[2]);
    number(bbox->north, n[3]);
    std::snprintf(text, sizeof text, "BBOX[%s,%s,%s,%s]", n[0], n[1], n[2], n[3]);
    add(text);
  }
  const qo_vcs_extent *vertical = qo_metadata_vcs_extent_ptr(obj);
  if (!qo_vcs_extent_is_empty(vertical)) {
    number(vertical->lower, n[0]);
    number(vertical->upper, n[1]);
    std::snprintf(text, sizeof text, "VERTICALEXTENT[%s,%s]", n[0], n[1]);
    add(text);
  }
  const qo_time_extent *time = qo_metadata_time_extent_ptr(obj);
  if (!qo_time_extent_is_empty(time)) {
    number(time->start, n[0]);
    number(time->end, n[1]);
    std::snprintf(text, sizeof text, "TIMEEXTENT[%s,%s]", n[0], n[1]);
    add(text);
  }
  // Zero is what the reader starts from when there is no AREACODE, so it is not written.
  if (qo_metadata_areacode(obj) > 0) {
    std::snprintf(text, sizeof text, "AREACODE[%d]", qo_metadata_areacode(obj));
    add(text);
  }
  // The usage carries neither identifier nor hidden marker.
  return out.finish(false);
}

/* ---- AXIS ---- */

qo_struct_t *qo_wkt2_axis_from_tokens(const qo_wkt_tokens *tokens, const char *auth, int32_t index,
                                      int32_t *end, qo_errext *err) {
  int32_t span = 0;
  if (!begin(tokens, index, end, err, "axis", kAxisMinInside, &span)) return nullptr;
  // Depth of the tokens that belong directly to the axis. With AXIS at depth 3, name and direction
  // stand at 4; if the name is itself an element, the token at index + 2 is that element's content
  // at depth 5, and the axis is refused.
  const int32_t level = tokens->tokens[index].depth + 1;
  const char *name = tokens->tokens[index + 1].token;
  const char *direction = tokens->tokens[index + 2].token;
  // A name written as an element pushes the direction one level down.
  if (tokens->tokens[index + 2].depth > level) {
    fail(err, kMsgNoName, "axis", nullptr);
    return nullptr;
  }

  int32_t order = 0;
  Part unit;
  Part meridian_unit;
  double meridian = 0.0;
  bool noted = false;
  // The message of a meridian unit that could not be read outlives the constructor's clearing.
  qo_errext meridian_err = {};
  bool meridian_failed = false;

  int32_t i = index + 3;
  // The branches advance i themselves, because read_child moves it past the unit while the others
  // use skip. ORDER, unit and MERIDIAN may therefore come in any order, and a new branch must
  // advance i too or the loop will not end.
  while (i < span) {
    if (keyword_is(tokens, i, "ORDER")) {
      if (holds(tokens, i, 1)) {
        order = qo_atoi(tokens->tokens[i + 1].token);
      } else {
        fail(err, kMsgFewTokens, name, "ORDER");
        noted = true;
      }
      i = skip(tokens, i, span);
    } else if (qo_wkt2_unit_check(tokens->tokens[i].token)) {
      if (read_child(tokens, auth, &i, span, err, name, qo_wkt2_unit_from_tokens, unit,
                     kMsgDuplicateUnit, ChildFail::kAbsent, &noted) < 0)
        return nullptr;
    } else if (keyword_is(tokens, i, "MERIDIAN")) {
      // A minimum, unlike the exact count asked of ORDER: the angle and its unit must be there.
      // Too few tokens refuse the whole axis, whereas a unit that cannot be read costs only the
      // meridian.
      if (qo_wkt2_subobj_count(tokens, i) < kMeridianMinInside) {
        fail(err, kMsgFewTokens, name, "MERIDIAN");
        noted = true;
      } else {
        meridian = qo_atod(tokens->tokens[i + 1].token);
        // The end of the unit goes into a local so that i stays on MERIDIAN, from where the skip
        // below passes the whole element.
        int32_t unit_end = span;
        meridian_unit.reset(qo_wkt2_angunit_from_tokens(tokens, auth, i + 2, &unit_end, err));
        if (!meridian_unit && err != nullptr) {
          meridian_err = *err;
          meridian_failed = true;
        }
      }
      i = skip(tokens, i, span);
    } else {
      i = skip(tokens, i, span);
    }
  }
  if (noted) return nullptr;

  // The unit is only lent here and stays in its Part until the axis exists, so a failed
  // construction does not leave it without an owner.
  qo_struct_t *axis = qo_axis_new_errext(name, direction, order, unit.get(), err);
  if (axis == nullptr) return nullptr;
  // The axis holds the unit from here on; if the Part kept it as well, it would be freed twice.
  unit.release();
  stamp(axis, "");
  // An angle whose unit was not read is dropped, as the two are set together or not at all.
  if (meridian_unit) qo_axis_set_meridian(axis, meridian_unit.release(), meridian);
  // Put back only if the constructor left no message of its own. The axis is returned all the
  // same, so a caller must judge success by the pointer and not by an empty err.
  if (meridian_failed && err != nullptr && err->severity == QO_SEV_NONE) *err = meridian_err;
  return axis;
}

qo_struct_t *qo_wkt2_axis_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_axis_kwds, "axis", qo_wkt2_axis_from_tokens);
}

int32_t qo_wkt2_axis_to_str(const qo_struct_t *obj, const char *auth, int32_t flags, int32_t size,
                            char *buf) {
  if (!writable(obj, qo_axis_p(obj) != 0, flags, size, buf)) return 0;
  const qo_header *header = qo_header_get(obj);
  char abbr[QO_AXIS_TEXT_SIZE];
  char direction[QO_AXIS_TEXT_SIZE];
  qo_axis_abbrev(obj, abbr);
  qo_axis_direction(obj, direction);
  // The head doubles the quotes of the whole written name, so each is doubled once.
  char name[kAxisNameSize];
  const char *stored = header != nullptr ? qo_header_get_name(header) : "";
  // "Easting" with abbreviation "E" becomes "Easting (E)"; without a stored name it is "(E)", with
  // no leading blank.
  if (abbr[0] == '\0')
    std::snprintf(name, sizeof name, "%s", stored);
  else
    std::snprintf(name, sizeof name, "%s%s(%s)", stored, stored[0] != '\0' ? " " : "", abbr);

  // MERIDIAN[, ] takes twelve characters besides value and unit, so the 16 extra bytes cover it
  // and the terminator.
  char meridian[QO_WKT_PART_SIZE + QO_DTOA_BUFSIZE + 16];
  // An empty string marks a part as absent here and for order and unit below; pieces() then leaves
  // it out together with its comma.
  meridian[0] = '\0';
  if (const qo_struct_t *munit = qo_axis_get_meridian_unit(obj)) {
    char unit_text[QO_WKT_PART_SIZE];
    char value[QO_DTOA_BUFSIZE];
    if (qo_wkt2_angunit_to_str(munit, auth, flags, sizeof unit_text, unit_text) != 0)
      unit_text[0] = '\0';
    number(qo_axis_get_meridian_angle(obj), value);
    std::snprintf(meridian, sizeof meridian, "MERIDIAN[%s, %s]", value, unit_text);
  }
  char order[32];
  order[0] = '\0';
  // Order 0 means that none was given, which is also the reader's starting value.
  if (qo_axis_order(obj) != 0) std::snprintf(order, sizeof order, "ORDER[%d]", qo_axis_order(obj));
  char unit[QO_WKT_PART_SIZE];
  unit[0] = '\0';
  if (const qo_struct_t *u = qo_axis_unit(obj)) {
    // A nonzero result means the unit did not fit its buffer; the axis is then written without it
    // instead of failing.
    if (qo_wkt2_unit_to_str(u, auth, flags, sizeof unit, unit) != 0) unit[0] = '\0';
  }

  Assembler out(buf, size);
  head(out, "AXIS", name);
  // The direction must follow the name directly, because the reader takes it by position; the
  // others are found by keyword.
  pieces(out, {direction, meridian, order, unit});
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- EPOCH ---- */

qo_struct_t *qo_wkt2_epoch_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                       int32_t *end, qo_errext *err) {
  // No span is asked for, since only the first token inside is used and further children are
  // ignored.
  if (!begin(tokens, index, end, err, "epoch", kEpochMinInside, nullptr)) return nullptr;
  const char *text = tokens->tokens[index + 1].token;
  int ok = 0;
  // Stricter than the lenient reading of numbers in USAGE: the conversion reports through ok
  // whether the text is a number, and if not, the epoch is refused with the text quoted in the
  // message.
  const double year = qo_atod_chk(text, &ok);
  if (!ok) {
    fail(err, kMsgEpoch, "epoch", text);
    return nullptr;
  }
  // Shares its message number with the unreadable text above; the detail tells them apart, here
  // the parsed year.
  if (year < QO_EPOCH_MIN_YEAR) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgEpoch, "epoch", "%f", year);
    return nullptr;
  }
  qo_struct_t *epoch = qo_epoch_new_errext(year, err);
  if (epoch != nullptr) stamp(epoch, "");
  return epoch;
}

qo_struct_t *qo_wkt2_epoch_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_epoch_kwds, "epoch", qo_wkt2_epoch_from_tokens);
}

int32_t qo_wkt2_epoch_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                             char *buf) {
  if (!writable(obj, qo_epoch_p(obj) != 0, flags, size, buf)) return 0;
  char year[QO_DTOA_BUFSIZE];
  number(qo_epoch_decimal_year(obj), year);
  Assembler out(buf, size);
  head(out, "EPOCH", nullptr);
  // Written raw because the element has no name before it: piece() would put a comma in front of
  // the year.
  out.raw(year);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

/* ---- REMARK ---- */

qo_struct_t *qo_wkt2_remark_from_tokens(const qo_wkt_tokens *tokens, const char *, int32_t index,
                                        int32_t *end, qo_errext *err) {
  if (!begin(tokens, index, end, err, "remark", kRemarkMinInside, nullptr)) return nullptr;
  qo_struct_t *remark = qo_remark_new_errext(tokens->tokens[index + 1].token, err);
  if (remark != nullptr) stamp(remark, "");
  return remark;
}

qo_struct_t *qo_wkt2_remark_from_str(const char *text, const char *auth, qo_errext *err) {
  return read_str(text, auth, err, qo_wkt2_remark_kwds, "remark", qo_wkt2_remark_from_tokens);
}

int32_t qo_wkt2_remark_to_str(const qo_struct_t *obj, const char *, int32_t flags, int32_t size,
                              char *buf) {
  if (!writable(obj, qo_remark_p(obj) != 0, flags, size, buf)) return 0;
  char text[QO_REMARK_UTF8_SIZE];
  qo_remark_text(obj, text);
  // The two extra bytes are for the enclosing quotes. If QO_REMARK_UTF8_SIZE were 100, a text of
  // 99 quotes would double to 198 and need 201 bytes with quotes and terminator, against 202 here.
  char remark[kRemarkTextSize + 2];
  quoted(text, kRemarkTextSize, remark, sizeof remark);
  Assembler out(buf, size);
  head(out, "REMARK", nullptr);
  out.raw(remark);
  return out.finish(qo_object_is_hidden(obj) != 0);
}

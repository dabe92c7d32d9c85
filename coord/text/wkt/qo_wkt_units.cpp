/* What the unit readers and writers of both WKT dialects share: the unit kinds with their
 * constructors and factor rules, the names of a unit read or written (an untyped unit through the
 * angular, linear and scale synonyms), each kind's accessors, and the writer of a unit of any kind.
 * The dialects differ in keywords and in how a unit's display texts are written. */
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt/qo_wkt.h"

namespace qo_wkt_frame {

// The null entries in this table and the next four mean that a kind has no validate function: only
// the angular and linear kinds carry one, so code working through a UnitModel has to test that
// pointer before calling it.
const UnitModel kAngularUnit = {
    QO_TYPE_ANGUNIT,          qo_angunit_validate,     qo_angunit_ext_utf8_new_errext,
    qo_angunit_authority_set, qo_angunit_dispname_set, true};
const UnitModel kLinearUnit = {
    QO_TYPE_LINUNIT,          qo_linunit_validate,     qo_linunit_ext_utf8_new_errext,
    qo_linunit_authority_set, qo_linunit_dispname_set, true};
const UnitModel kScaleUnit = {QO_TYPE_SCALEUNIT,
                              nullptr,
                              qo_scaleunit_ext_utf8_new_errext,
                              qo_scaleunit_authority_set,
                              qo_scaleunit_dispname_set,
                              false};
const UnitModel kAreaUnit = {
    QO_TYPE_AREAUNIT,         nullptr, qo_areaunit_ext_utf8_new_errext, qo_areaunit_authority_set,
    qo_areaunit_dispname_set, true};
const UnitModel kAnyUnit = {
    QO_TYPE_UNIT,         nullptr, qo_unit_ext_utf8_new_errext, qo_unit_authority_set,
    qo_unit_dispname_set, false};

// Picks a constructor by type code alone. Any code without a case gets the untyped constructor,
// and that includes QO_TYPE_AREAUNIT, whose own constructor is reached through kAreaUnit instead.
UnitMaker unit_maker(int32_t type) {
  switch (type) {
    case QO_TYPE_ANGUNIT:
      return qo_angunit_ext_utf8_new_errext;
    case QO_TYPE_LINUNIT:
      return qo_linunit_ext_utf8_new_errext;
    case QO_TYPE_SCALEUNIT:
      return qo_scaleunit_ext_utf8_new_errext;
    default:
      return qo_unit_ext_utf8_new_errext;
  }
}

// Tries the synonyms of each kind in turn, angular before linear before scale, and stops at the
// first pass that leaves orig non-empty. A name that none of them changes ends with orig empty and
// canon as the scale pass left it.
void untyped_unit_name(const char *name, const char *auth, char *canon, char *orig) {
  char current[QO_SYNONYM_NAME_SIZE];
  qo_strncpy(current, name, sizeof current);
  for (int32_t type : {QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT, QO_TYPE_SCALEUNIT}) {
    canonical_name(type, current, auth, canon, orig);
    if (orig[0] != '\0') return;
    // The next pass starts from this pass's canon, copied out first because canon is also the
    // output buffer of that call.
    qo_strncpy(current, canon, sizeof current);
  }
}

// Returns the name to write, using buf as working space; on the untyped path buf must hold
// QO_HEADER_NAME_SIZE bytes.
const char *unit_name_to_write(const qo_struct_t *obj, int32_t type, const char *auth,
                               int32_t flags, char *buf) {
  // Only an untyped unit with a non-empty authority and without QO_WKT_STORED_NAME goes on to the
  // search below. An untyped unit sent to name_to_write here goes with a null authority, even if
  // the caller gave one.
  if (type != QO_TYPE_UNIT || (flags & QO_WKT_STORED_NAME) != 0 || auth == nullptr ||
      auth[0] == '\0')
    return name_to_write(obj, type, type != QO_TYPE_UNIT ? auth : nullptr, flags, buf);
  const qo_header *header = qo_header_get(obj);
  const char *stored = header != nullptr ? qo_header_get_name(header) : "";
  if (stored == nullptr) stored = "";
  // The stored name goes in first, so it is the answer when no kind has a spelling for this
  // authority.
  qo_strncpy(buf, stored, QO_HEADER_NAME_SIZE);
  // Linear comes first here, while untyped_unit_name starts with angular. The order decides the
  // result when two kinds both know the name: the linear spelling wins over an angular one.
  for (int32_t kind : {QO_TYPE_LINUNIT, QO_TYPE_ANGUNIT, QO_TYPE_SCALEUNIT}) {
    char canon[QO_SYNONYM_NAME_SIZE];
    char spelling[QO_SYNONYM_NAME_SIZE] = "";
    // Each kind is asked about the stored name itself, not about an earlier kind's result; canon
    // is required by the call but not used.
    qo_synonym_lookup_by_act(kind, stored, auth, canon, spelling);
    if (spelling[0] != '\0') {
      qo_strncpy(buf, spelling, QO_HEADER_NAME_SIZE);
      break;
    }
  }
  return buf;
}

namespace {

// These tables are filled by position, so the functions must stay in the order of UnitAccess's
// fields.
constexpr UnitAccess kAngularAccess = {qo_angunit_factor,    qo_angunit_display,
                                       qo_angunit_plural,    qo_angunit_abbr,
                                       qo_angunit_authority, qo_angunit_dispname};
constexpr UnitAccess kLinearAccess = {qo_linunit_factor, qo_linunit_display,   qo_linunit_plural,
                                      qo_linunit_abbr,   qo_linunit_authority, qo_linunit_dispname};
constexpr UnitAccess kScaleAccess = {qo_scaleunit_factor,    qo_scaleunit_display,
                                     qo_scaleunit_plural,    qo_scaleunit_abbr,
                                     qo_scaleunit_authority, qo_scaleunit_dispname};
constexpr UnitAccess kAreaAccess = {qo_areaunit_factor,    qo_areaunit_display,
                                    qo_areaunit_plural,    qo_areaunit_abbr,
                                    qo_areaunit_authority, qo_areaunit_dispname};
constexpr UnitAccess kAnyAccess = {qo_unit_factor, qo_unit_display,   qo_unit_plural,
                                   qo_unit_abbr,   qo_unit_authority, qo_unit_dispname};

}  // namespace

// The reference is to a table with static storage, so callers may keep it. Unlike unit_maker, this
// has a case for area units; other unlisted codes get the untyped accessors.
const UnitAccess &unit_access(int32_t type) {
  switch (type) {
    case QO_TYPE_ANGUNIT:
      return kAngularAccess;
    case QO_TYPE_LINUNIT:
      return kLinearAccess;
    case QO_TYPE_SCALEUNIT:
      return kScaleAccess;
    case QO_TYPE_AREAUNIT:
      return kAreaAccess;
    default:
      return kAnyAccess;
  }
}

// Checks the object once, then hands it to the dialect's writer for its kind and returns that
// writer's result unchanged; 0 means writable refused it.
int32_t write_unit_of_any_kind(const qo_struct_t *obj, const char *auth, int32_t flags,
                               int32_t size, char *buf, const UnitWriters &writers) {
  const int32_t type = qo_object_type(obj);
  // Area units are written by their own writer only.
  const bool of_type = qo_object_p(obj) && type != QO_TYPE_AREAUNIT && (type & QO_TYPE_UNIT) != 0;
  if (!writable(obj, of_type, flags, size, buf)) return 0;
  switch (type) {
    case QO_TYPE_ANGUNIT:
      return writers.angular(obj, auth, flags, size, buf);
    case QO_TYPE_LINUNIT:
      return writers.linear(obj, auth, flags, size, buf);
    case QO_TYPE_SCALEUNIT:
      return writers.scale(obj, auth, flags, size, buf);
    default:
      return writers.untyped(obj, auth, flags, size, buf);
  }
}

}  // namespace qo_wkt_frame

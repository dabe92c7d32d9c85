/* XML codecs of the object definitions (record kind data) of the sixteen object types of an
 * xmledit database, the parameter children of projected and vertical systems and of
 * transformations, and the table of codecs by object type. */
#include <cstdlib>
#include <cstring>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/db/backends/qo_db_xml_internal.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/factory/qo_factory.h"

using namespace qo_csv;
using namespace qo_xmlc;

namespace {

// Converts object definitions between database records and XML elements, with one save and one
// load function per object type. A saver builds the element through Header and appends its
// attributes. A loader fills a zeroed local struct, notes failures in a flag so that several
// faults can be reported in one pass, and touches the record only once nothing has failed. Types
// with parameters share Params and ReadParams, and the four unit types share SaveUnit and
// LoadUnit. The table near the end ties each object type to its pair, and the two lookups after it
// choose a codec by object type and record kind.
constexpr int32_t kDataset = 100047;
// This code and the next are the only two parameters ReadParams accepts under a vertical system.
constexpr int32_t kVerticalShift = 100006;
constexpr int32_t kDirection = 100007;

// The element with its "code" and "name"; null when it cannot be made.
qo_xd *Header(const qo_db_ff_entry *rec, int32_t type, int32_t options, int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (e) qo_db_xml_save_hdr(rec, e, type, options);
  return e;
}

// Writes the numeric slots first, then the data set name as one more "parameter" child, because
// that name is text and has no slot of its own. Projected and vertical systems pass null for it.
void Params(qo_xd *e, const qo_db_parm *slots, const char *dataset, int32_t options,
            int32_t flags) {
  for (int i = 0; i < QO_DB_PARM_SLOTS; i++) qo_db_xml_add_param(e, &slots[i], options, flags);
  if (!dataset || !dataset[0]) return;
  // If this child cannot be made, the data set is left out and the rest of the element still
  // stands.
  if (qo_xd *child = qo_xd_new_grp_e("parameter", flags)) {
    Add(child, "code", Code(QO_TYPE_PARAMETER, kDataset, options));
    Add(child, "value", dataset);
    qo_xd_add_item(e, child);
  }
}

// Reads the parameter children into the slots (and the data set name of a transformation);
// false when any was refused, after reporting each.
bool ReadParams(int32_t type, const qo_xd *e, qo_db_parm *slots, char *dataset, const char *context,
                qo_errext *err) {
  // This flag alone guards the copy into dataset below, so a caller with a transformation type
  // must pass a buffer. The other callers pass null.
  const bool transform = (type & QO_TYPE_TRANSFORM) != 0;
  // The message number for a slot that is filled twice depends on the type: 128 for the two
  // transformation types, 107 for the rest.
  const int32_t duplicate = type == QO_TYPE_GEOGTRAN || type == QO_TYPE_VERTTRAN ? 128 : 107;
  if (dataset) dataset[0] = '\0';
  bool good = true;
  // A bad child is reported and skipped rather than ending the loop, so one load reports the
  // faults of all children. The result stays false once any child was refused.
  for (const qo_xd *c = e->children; c; c = c->next) {
    // Case is ignored because the writer flags can put element names in upper case. A child with
    // any other name refuses the whole record.
    if (qo_strcmp_ci(c->name, "parameter") != 0) {
      Report(err, 604, context, c->name);
      good = false;
      continue;
    }
    const char *code_text = Attr(c, "code");
    const char *value = Attr(c, "value");
    // Attr gives the empty text for a missing attribute, so a missing and an empty value are
    // refused alike. The report names the parameter's code, since there is no value to show.
    if (!*value) {
      Report(err, 116, context, code_text);
      good = false;
      continue;
    }
    const int32_t code = ReadListCode(QO_TYPE_PARAMETER, code_text);
    // The row supplies both the slot index and the mask of object types the parameter applies to.
    // No row means the code is not in the parameter list.
    const qo_parmlist_entry *row = qo_parmlist_from_code(code);
    int32_t refused = 0;
    // Vertical systems are tested against the two fixed codes instead of the row's mask, and an
    // unlisted code gives 110 there. For the other types an unlisted code gives 218, and a listed
    // one whose mask lacks the type gives 110.
    if (type == QO_TYPE_VERTCS) {
      if ((code != kVerticalShift && code != kDirection) || !row) refused = 110;
    } else if (!row) {
      refused = 218;
    } else if (!(row->mask & type)) {
      refused = 110;
    }
    // The index is about to be used as a subscript of slots, so anything outside 0 to
    // QO_DB_PARM_SLOTS - 1 must be refused here. The data set parameter of a transformation is
    // exempt because it never reaches a slot.
    if (!refused && row && (row->index < 0 || row->index >= QO_DB_PARM_SLOTS) &&
        !(transform && code == kDataset)) {
      refused = 110;
    }
    if (refused) {
      Report(err, refused, context, code_text);
      good = false;
      continue;
    }
    // Handled before the number is parsed, since this value is a name and would fail as a real.
    if (transform && code == kDataset) {
      qo_strncpy(dataset, value, QO_DB_NAME_SIZE);
      continue;
    }
    qo_db_parm &slot = slots[row->index];
    // Code 0 marks a free slot, which is why callers must hand in zeroed slots, as the loaders do
    // with their value-initialised structs. The test is on the slot, so two different codes that
    // share an index would collide as well.
    if (slot.code != 0) {
      Report(err, duplicate, context, code_text);
      good = false;
      continue;
    }
    bool ok = false;
    const double number = ReadReal(value, &ok);
    // The slot is filled only after the number has parsed. A bad number therefore leaves it free,
    // and a later child for the same slot is not reported as a duplicate, though the record is
    // still refused.
    if (!ok) {
      ReportNumber(err, context, value);
      good = false;
      continue;
    }
    // A unit is a decimal code or, as the writer puts it with "macro", a unit's macro name.
    slot = {code, ReadListCode(QO_TYPE_UNIT, Attr(c, "unit")), number};
  }
  return good;
}

// A number attribute: 475 (category 16) when it is not one.
double Number(const qo_xd *e, const char *name, bool *failed, const char *context, qo_errext *err) {
  // The flag passed as failed is set but never cleared, so one flag can collect the outcome of
  // several calls. A loader that also checks a range passes a separate flag, so that text which is
  // no number does not draw a range message too.
  bool ok = false;
  const double v = ReadReal(Attr(e, name), &ok);
  if (!ok) {
    ReportNumber(err, context, Attr(e, name));
    *failed = true;
  }
  // A value is returned even after a failure, so callers must consult the flag before using it.
  return v;
}

// A unit attribute that may be missing (0) but, when given, must be a unit of the type.
bool UnitAttr(int32_t type, const qo_xd *e, const char *name, int32_t message, int32_t *unit,
              const char *context, qo_errext *err) {
  const char *text = Attr(e, name);
  *unit = 0;
  // A missing attribute is accepted and leaves the unit at 0, which the savers in turn leave out.
  if (!*text) return true;
  bool ok = false;
  *unit = ReadCode(type, text, &ok);
  if (ok) return true;
  Report(err, message, context, text);
  return false;
}

// Last step of most loaders, to be called only once every check has passed. The member pointer
// selects the part of the record to fill, and because Data is deduced from both arguments, a
// struct that does not match its member fails to compile. It returns 0 so that a loader can return
// the call directly.
template <typename Data>
int Store(qo_db_ff_entry *rec, const qo_xd *e, const Data &d, Data qo_db_data::*member) {
  LoadName(rec, Attr(e, "name"));
  rec->part.data.*member = d;
  return 0;
}

}  // namespace

extern "C" {

/* ---- geogcs ---- */

qo_xd *qo_db_xml_save_geogcs(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_geogcs &d = rec->part.data.geogcs;
  Add(e, "datum", Code(QO_TYPE_DATUM, d.datum, options));
  Add(e, "primem", Code(QO_TYPE_PRIMEM, d.primem, options));
  Add(e, "angunit", Code(QO_TYPE_ANGUNIT, d.angunit, options));
  // Optional: 0 is not written, and the loader turns the missing attribute back into 0.
  if (d.linunit > 0) Add(e, "linunit", Code(QO_TYPE_LINUNIT, d.linunit, options));
  return e;
}
int qo_db_xml_load_geogcs(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_geogcs d{};
  d.code = OwnCode(type, Attr(e, "code"), true, &failed, context, err);
  d.datum = PartCode(QO_TYPE_DATUM, Attr(e, "datum"), 206, false, &failed, context, err);
  d.primem = PartCode(QO_TYPE_PRIMEM, Attr(e, "primem"), 213, false, &failed, context, err);
  d.angunit = PartCode(QO_TYPE_ANGUNIT, Attr(e, "angunit"), 211, false, &failed, context, err);
  // Unlike the three parts above, a missing or unknown linear unit does not refuse the record; it
  // simply becomes 0.
  d.linunit = Optional(QO_TYPE_LINUNIT, Attr(e, "linunit"));
  // Tested only after all the parts are read, so that each faulty one gets its own report.
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::geogcs);
}

/* ---- projcs ---- */

qo_xd *qo_db_xml_save_projcs(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_projcs &d = rec->part.data.projcs;
  Add(e, "geogcs", Code(QO_TYPE_GEOGCS, d.geogcs, options));
  Add(e, "projection", Code(QO_TYPE_PROJECTION, d.projection, options));
  Add(e, "linunit", Code(QO_TYPE_LINUNIT, d.linunit, options));
  // The field hlinunit travels under the attribute name "vertunit", which the loader must match.
  if (d.hlinunit > 0) Add(e, "vertunit", Code(QO_TYPE_LINUNIT, d.hlinunit, options));
  Params(e, d.parms, nullptr, options, flags);
  return e;
}
int qo_db_xml_load_projcs(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_projcs d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  d.geogcs = PartCode(QO_TYPE_GEOGCS, Attr(e, "geogcs"), 203, false, &failed, context, err);
  d.projection = ReadListCode(QO_TYPE_PROJECTION, Attr(e, "projection"));
  // Projections come from a built-in list, so the code is accepted by finding its row there rather
  // than through PartCode.
  if (!qo_projlist_from_code(d.projection)) {
    Report(err, 217, context, Attr(e, "projection"));
    failed = true;
  }
  d.linunit = PartCode(QO_TYPE_LINUNIT, Attr(e, "linunit"), 212, false, &failed, context, err);
  d.hlinunit = Optional(QO_TYPE_LINUNIT, Attr(e, "vertunit"));
  // Called even when an attribute has already failed, so that parameter faults are reported in the
  // same pass.
  if (!ReadParams(type, e, d.parms, nullptr, context, err)) failed = true;
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::projcs);
}

/* ---- vertcs ---- */

qo_xd *qo_db_xml_save_vertcs(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_vertcs &d = rec->part.data.vertcs;
  // The field datum travels as "hvdatum" and is written and read as QO_TYPE_HVDATUM, not as
  // QO_TYPE_VDATUM. Both directions must keep the same type, or the code would be read back
  // against another one.
  Add(e, "hvdatum", Code(QO_TYPE_HVDATUM, d.datum, options));
  Add(e, "linunit", Code(QO_TYPE_LINUNIT, d.linunit, options));
  Params(e, d.parms, nullptr, options, flags);
  return e;
}
int qo_db_xml_load_vertcs(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_vertcs d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  d.datum = PartCode(QO_TYPE_HVDATUM, Attr(e, "hvdatum"), 208, false, &failed, context, err);
  d.linunit = PartCode(QO_TYPE_LINUNIT, Attr(e, "linunit"), 212, false, &failed, context, err);
  if (!ReadParams(type, e, d.parms, nullptr, context, err)) failed = true;
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::vertcs);
}

/* ---- geoxyzcs and hvcoordsys ---- */

qo_xd *qo_db_xml_save_geoxyzcs(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  Add(e, "geogcs", Code(QO_TYPE_GEOGCS, rec->part.data.geoxyzcs.geogcs, options));
  Add(e, "linunit", Code(QO_TYPE_LINUNIT, rec->part.data.geoxyzcs.linunit, options));
  return e;
}
int qo_db_xml_load_geoxyzcs(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  qo_db_data_geoxyzcs d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  d.geogcs = PartCode(QO_TYPE_GEOGCS, Attr(e, "geogcs"), 203, false, &failed, context, err);
  d.linunit = PartCode(QO_TYPE_LINUNIT, Attr(e, "linunit"), 212, false, &failed, context, err);
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::geoxyzcs);
}

qo_xd *qo_db_xml_save_hvcoordsys(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                                 int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_hvcoordsys &d = rec->part.data.hvcoordsys;
  // Either part may be absent, and only the parts with a positive code are written.
  if (d.coordsys > 0) Add(e, "coordsys", Code(QO_TYPE_COORDSYS, d.coordsys, options));
  if (d.vertcs > 0) Add(e, "vertcs", Code(QO_TYPE_VERTCS, d.vertcs, options));
  return e;
}
int qo_db_xml_load_hvcoordsys(qo_db_ff_entry *rec, int32_t type, const qo_xd *e,
                              const char *context, qo_errext *err) {
  bool failed = false;
  qo_db_data_hvcoordsys d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  // Optional gives 0 both for a missing attribute and for text that is not a code of the type, so
  // neither is reported here. The check below decides whether enough is left.
  d.coordsys = Optional(QO_TYPE_COORDSYS, Attr(e, "coordsys"));
  d.vertcs = Optional(QO_TYPE_VERTCS, Attr(e, "vertcs"));
  if (failed) return -1;
  // At least one part must remain. An element with only a valid "vertcs" is accepted, while one
  // with neither attribute, or with two unknown codes, is refused with 122.
  if (d.coordsys == 0 && d.vertcs == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 122, context);
    return -1;
  }
  return Store(rec, e, d, &qo_db_data::hvcoordsys);
}

/* ---- datum and vdatum ---- */

qo_xd *qo_db_xml_save_datum(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                            int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (e) Add(e, "spheroid", Code(QO_TYPE_SPHEROID, rec->part.data.datum.spheroid, options));
  return e;
}
int qo_db_xml_load_datum(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                         qo_errext *err) {
  bool failed = false;
  qo_db_data_datum d{};
  d.code = OwnCode(type, Attr(e, "code"), true, &failed, context, err);
  d.spheroid = PartCode(QO_TYPE_SPHEROID, Attr(e, "spheroid"), 214, false, &failed, context, err);
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::datum);
}

qo_xd *qo_db_xml_save_vdatum(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  // This type has no attributes beyond the code and name of the header.
  return Header(rec, type, options, flags);
}
int qo_db_xml_load_vdatum(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_vdatum d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::vdatum);
}

/* ---- geogtran and verttran ---- */

qo_xd *qo_db_xml_save_geogtran(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_geogtran &d = rec->part.data.geogtran;
  Add(e, "geogcs1", Code(QO_TYPE_GEOGCS, d.geogcs1, options));
  Add(e, "geogcs2", Code(QO_TYPE_GEOGCS, d.geogcs2, options));
  Add(e, "method", Code(QO_TYPE_METHOD, d.method, options));
  Params(e, d.parms, d.dataset, options, flags);
  return e;
}
int qo_db_xml_load_geogtran(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  qo_db_data_geogtran d{};
  d.code = OwnCode(type, Attr(e, "code"), true, &failed, context, err);
  d.geogcs1 = PartCode(QO_TYPE_GEOGCS, Attr(e, "geogcs1"), 203, false, &failed, context, err);
  // The exact text "0" is accepted as no second system and leaves geogcs2 at its initial 0. A
  // missing attribute reads as the empty text, which is not "0", so it still goes through
  // PartCode.
  if (std::strcmp(Attr(e, "geogcs2"), "0") != 0) {
    d.geogcs2 = PartCode(QO_TYPE_GEOGCS, Attr(e, "geogcs2"), 203, false, &failed, context, err);
  }
  d.method = ReadListCode(QO_TYPE_METHOD, Attr(e, "method"));
  // As with projections, the method counts as known when the method list has a row for its code.
  if (!qo_methlist_from_code(d.method)) {
    Report(err, 215, context, Attr(e, "method"));
    failed = true;
  }
  if (!ReadParams(type, e, d.parms, d.dataset, context, err)) failed = true;
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::geogtran);
}

qo_xd *qo_db_xml_save_verttran(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_verttran &d = rec->part.data.verttran;
  // The field geogcs travels as "coordsys" and is coded as QO_TYPE_COORDSYS. It is left out at 0,
  // and the loader reads the gap back as 0.
  if (d.geogcs != 0) Add(e, "coordsys", Code(QO_TYPE_COORDSYS, d.geogcs, options));
  // Each end carries its own type next to its code, so the text has to hold both. SystemCode
  // splits it again on loading.
  Add(e, "cs1", SystemText(d.type1, d.code1, options));
  Add(e, "cs2", SystemText(d.type2, d.code2, options));
  Add(e, "vtmethod", Code(QO_TYPE_VTMETHOD, d.vtmethod, options));
  Params(e, d.parms, d.dataset, options, flags);
  return e;
}
int qo_db_xml_load_verttran(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  qo_db_data_verttran d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  d.geogcs = Optional(QO_TYPE_COORDSYS, Attr(e, "coordsys"));
  // Returns the code and stores the system's type through the pointer. Code 0 means that the text
  // named no system.
  d.code1 = SystemCode(Attr(e, "cs1"), &d.type1);
  if (d.code1 == 0) {
    Report(err, 220, context, Attr(e, "cs1"));
    failed = true;
  }
  d.code2 = SystemCode(Attr(e, "cs2"), &d.type2);
  if (d.code2 == 0) {
    Report(err, 221, context, Attr(e, "cs2"));
    failed = true;
  }
  d.vtmethod = ReadListCode(QO_TYPE_VTMETHOD, Attr(e, "vtmethod"));
  const qo_method_vector *method = qo_vtmethlist_from_code(d.vtmethod);
  if (!method) {
    Report(err, 222, context, Attr(e, "vtmethod"));
    failed = true;
  }
  if (!ReadParams(type, e, d.parms, d.dataset, context, err)) failed = true;
  // This return must stay ahead of the flags test below: an unknown method leaves the pointer null
  // and sets failed, so past this point it can be dereferenced.
  if (failed) return -1;
  // Some methods need a coordinate system. The rule is tested only on a record that is otherwise
  // good, and a missing or unknown "coordsys" fails it because Optional made both 0.
  if ((method->flags & QO_METHOD_NEEDS_COORDS) && d.geogcs == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 123, context);
    return -1;
  }
  return Store(rec, e, d, &qo_db_data::verttran);
}

}  // extern "C"

/* ---- units ---- */

namespace {

// Only linear and area units carry a reference code, and each refers to a unit of the other kind.
bool Referenced(int32_t type) {
  return type == QO_TYPE_LINUNIT || type == QO_TYPE_AREAUNIT;
}

// Serves all four unit types, reading the shared leading fields through the angular unit's struct.
// Those fields must keep the same layout in both unit structs.
qo_xd *SaveUnit(const qo_db_ff_entry *rec, int32_t type, int32_t options, int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  // The angular unit's fields up to the abbreviation lie as the other units' do.
  const qo_db_data_angunit &d = rec->part.data.angunit;
  Add(e, "factor", Real(d.factor));
  // The limits count the terminator, so the display and plural names take at most 239 bytes of
  // UTF-8 and the abbreviation at most 47.
  Add(e, "display", Utf8Cut(d.dispname, 240));
  Add(e, "plural", Utf8Cut(d.plural, 240));
  Add(e, "abbr", Utf8Cut(d.abbr, 48));
  const int32_t ref = rec->part.data.unit.refcode;
  if (Referenced(type) && ref != 0) {
    // The code is written as the opposite type: a linear unit names an area unit, and an area unit
    // names a linear one. LoadUnit makes the same swap.
    Add(e, "refcode",
        Code(type == QO_TYPE_LINUNIT ? QO_TYPE_AREAUNIT : QO_TYPE_LINUNIT, ref, options));
  }
  return e;
}

// Reads all four unit types into the general unit struct and converts at the end for the angular
// unit, whose data part is a struct of its own.
int LoadUnit(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
             qo_errext *err) {
  bool failed = false;
  qo_db_data_unit d{};
  d.code = OwnCode(type, Attr(e, "code"), true, &failed, context, err);
  bool number_failed = false;
  d.factor = Number(e, "factor", &number_failed, context, err);
  // A separate flag keeps the two reports apart: a factor of "0" parses and draws 113, while text
  // that is no number draws only the number report.
  if (number_failed) {
    failed = true;
  } else if (d.factor <= 0) {
    Report(err, 113, context, Attr(e, "factor"));
    failed = true;
  }
  Uni(d.dispname, Attr(e, "display"));
  Uni(d.plural, Attr(e, "plural"));
  Uni(d.abbr, Attr(e, "abbr"));
  const char *ref = Attr(e, "refcode");
  // A missing reference and the text "0" both mean none, and refcode keeps its initial 0.
  if (Referenced(type) && *ref && std::strcmp(ref, "0") != 0) {
    const int32_t other = type == QO_TYPE_LINUNIT ? QO_TYPE_AREAUNIT : QO_TYPE_LINUNIT;
    bool ok = false;
    d.refcode = ReadCode(other, ref, &ok);
    if (!ok) {
      // The message follows the kind that was expected: 124 for the area unit of a linear unit,
      // 212 for the linear unit of an area unit. Faults found earlier have already been reported,
      // so returning at once loses none of them.
      Report(err, type == QO_TYPE_LINUNIT ? 124 : 212, context, ref);
      return -1;
    }
  }
  if (failed) return -1;
  LoadName(rec, Attr(e, "name"));
  // The angular unit is copied field by field. The copy lengths are those of the destination
  // arrays, so the general struct's arrays must be at least as large. The reference code is not
  // carried over.
  if (type == QO_TYPE_ANGUNIT) {
    qo_db_data_angunit &a = rec->part.data.angunit;
    a.code = d.code;
    a.factor = d.factor;
    std::memcpy(a.dispname, d.dispname, sizeof a.dispname);
    std::memcpy(a.plural, d.plural, sizeof a.plural);
    std::memcpy(a.abbr, d.abbr, sizeof a.abbr);
  } else {
    rec->part.data.unit = d;
  }
  return 0;
}

}  // namespace

extern "C" {

// Generates the save and load pair of one unit type. The type argument is left unnamed and
// ignored; the fixed type_bit decides how the shared functions behave.
#define QO_DB_XML_UNIT(kind, type_bit)                                                         \
  qo_xd *qo_db_xml_save_##kind(const qo_db_ff_entry *rec, int32_t, int32_t options,            \
                               int32_t flags) {                                                \
    return SaveUnit(rec, type_bit, options, flags);                                            \
  }                                                                                            \
  int qo_db_xml_load_##kind(qo_db_ff_entry *rec, int32_t, const qo_xd *e, const char *context, \
                            qo_errext *err) {                                                  \
    return LoadUnit(rec, type_bit, e, context, err);                                           \
  }
QO_DB_XML_UNIT(angunit, QO_TYPE_ANGUNIT)
QO_DB_XML_UNIT(linunit, QO_TYPE_LINUNIT)
QO_DB_XML_UNIT(scaleunit, QO_TYPE_SCALEUNIT)
QO_DB_XML_UNIT(areaunit, QO_TYPE_AREAUNIT)
#undef QO_DB_XML_UNIT

/* ---- primem and spheroid ---- */

qo_xd *qo_db_xml_save_primem(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_primem &d = rec->part.data.primem;
  Add(e, "longitude", Real(d.longitude));
  // A unit of 0 is left out, and UnitAttr reads the missing attribute back as 0.
  if (d.angunit > 0) Add(e, "unit", Code(QO_TYPE_ANGUNIT, d.angunit, options));
  return e;
}
int qo_db_xml_load_primem(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_primem d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  bool number_failed = false;
  d.longitude = Number(e, "longitude", &number_failed, context, err);
  if (number_failed) {
    failed = true;
  } else if (d.longitude < -180 || d.longitude > 180) {
    Report(err, 114, context, Attr(e, "longitude"));
    failed = true;
  }
  // A unit that is given but unknown refuses the record at once. The longitude has been checked by
  // then, so its fault is already reported.
  if (!UnitAttr(QO_TYPE_ANGUNIT, e, "unit", 211, &d.angunit, context, err)) return -1;
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::primem);
}

qo_xd *qo_db_xml_save_spheroid(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Header(rec, type, options, flags);
  if (!e) return nullptr;
  const qo_db_data_spheroid &d = rec->part.data.spheroid;
  Add(e, "axis", Real(d.axis));
  // The record holds the flattening as a fraction and the file holds its inverse: 0.005 is written
  // as 200. Zero is written unchanged, which also avoids dividing by it.
  Add(e, "flattening", Real(d.flattening > 0 ? 1 / d.flattening : d.flattening));
  if (d.linunit > 0) Add(e, "unit", Code(QO_TYPE_LINUNIT, d.linunit, options));
  return e;
}
int qo_db_xml_load_spheroid(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  qo_db_data_spheroid d{};
  d.code = OwnCode(type, Attr(e, "code"), false, &failed, context, err);
  bool number_failed = false;
  d.axis = Number(e, "axis", &number_failed, context, err);
  if (number_failed) {
    failed = true;
  } else if (d.axis <= 0) {
    Report(err, 111, context, Attr(e, "axis"));
    failed = true;
  }
  // No range is checked here, so the shared flag can be passed directly. If parsing fails, the
  // value derived from it is dropped with the whole record.
  const double f = Number(e, "flattening", &failed, context, err);
  // Accepts both forms: 200 is taken as an inverse and becomes 0.005, while 0.005 or 0 is taken as
  // the fraction itself.
  d.flattening = f > 1 ? 1 / f : f;
  if (!UnitAttr(QO_TYPE_LINUNIT, e, "unit", 212, &d.linunit, context, err)) return -1;
  if (failed) return -1;
  return Store(rec, e, d, &qo_db_data::spheroid);
}

/* ---- extent ---- */

qo_xd *qo_db_xml_save_extent(const qo_db_ff_entry *rec, int32_t type, int32_t, int32_t flags) {
  // Header is bypassed because an extent has its own code attribute, "areacode", and keeps its
  // name inside the data part. The options are ignored, so the code is written in decimal even
  // when macro names are asked for.
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_data_extent &d = rec->part.data.extent;
  Add(e, "areacode", Decimal(d.code));
  Add(e, "name", d.name);
  Add(e, "slat", Real(d.south));
  Add(e, "nlat", Real(d.north));
  Add(e, "llon", Real(d.left));
  Add(e, "rlon", Real(d.right));
  return e;
}
int qo_db_xml_load_extent(qo_db_ff_entry *rec, int32_t, const qo_xd *e, const char *context,
                          qo_errext *err) {
  bool failed = false;
  qo_db_data_extent d{};
  d.code = qo_atoi(Attr(e, "areacode"));
  Text(d.name, Attr(e, "name"));
  // The four bounds share one flag, so each one that is not a number is reported before the record
  // is refused.
  d.south = Number(e, "slat", &failed, context, err);
  d.north = Number(e, "nlat", &failed, context, err);
  d.left = Number(e, "llon", &failed, context, err);
  d.right = Number(e, "rlon", &failed, context, err);
  if (failed) return -1;
  // Assigned directly instead of through Store, which would also load the record's own name; here
  // the name is already part of the data.
  rec->part.data.extent = d;
  return 0;
}

/* ---- The table of codecs ---- */

#define QO_DB_XML_ROW(kind, bit, data) \
  { bit, sizeof(data), qo_db_xml_load_##kind, qo_db_xml_save_##kind }
// The size in each row must be that of the struct its codecs fill. The linear, scale and area
// units share qo_db_data_unit, whereas the angular unit has its own. New rows go before the final
// row of type 0, which ends the table.
const qo_db_xml_data qo_db_xml_tbl[] = {
    QO_DB_XML_ROW(geogcs, QO_TYPE_GEOGCS, qo_db_data_geogcs),
    QO_DB_XML_ROW(projcs, QO_TYPE_PROJCS, qo_db_data_projcs),
    QO_DB_XML_ROW(vertcs, QO_TYPE_VERTCS, qo_db_data_vertcs),
    QO_DB_XML_ROW(geoxyzcs, QO_TYPE_GEOXYZCS, qo_db_data_geoxyzcs),
    QO_DB_XML_ROW(hvcoordsys, QO_TYPE_HVCOORDSYS, qo_db_data_hvcoordsys),
    QO_DB_XML_ROW(datum, QO_TYPE_DATUM, qo_db_data_datum),
    QO_DB_XML_ROW(vdatum, QO_TYPE_VDATUM, qo_db_data_vdatum),
    QO_DB_XML_ROW(geogtran, QO_TYPE_GEOGTRAN, qo_db_data_geogtran),
    QO_DB_XML_ROW(verttran, QO_TYPE_VERTTRAN, qo_db_data_verttran),
    QO_DB_XML_ROW(angunit, QO_TYPE_ANGUNIT, qo_db_data_angunit),
    QO_DB_XML_ROW(linunit, QO_TYPE_LINUNIT, qo_db_data_unit),
    QO_DB_XML_ROW(scaleunit, QO_TYPE_SCALEUNIT, qo_db_data_unit),
    QO_DB_XML_ROW(areaunit, QO_TYPE_AREAUNIT, qo_db_data_unit),
    QO_DB_XML_ROW(primem, QO_TYPE_PRIMEM, qo_db_data_primem),
    QO_DB_XML_ROW(spheroid, QO_TYPE_SPHEROID, qo_db_data_spheroid),
    QO_DB_XML_ROW(extent, QO_TYPE_EXTENT, qo_db_data_extent),
    {QO_TYPE_METHOD, 0, nullptr, nullptr},
    {QO_TYPE_HTMETHOD, 0, nullptr, nullptr},
    {QO_TYPE_VTMETHOD, 0, nullptr, nullptr},
    {QO_TYPE_PROJECTION, 0, nullptr, nullptr},
    {QO_TYPE_PARAMETER, 0, nullptr, nullptr},
    {0, 0, nullptr, nullptr},
};
#undef QO_DB_XML_ROW

const qo_db_xml_data *qo_db_xml_find_data(int32_t type) {
  return qo_db_file::FindRow(qo_db_xml_tbl, type);
}

namespace {
// The codecs of a record kind other than the object data. They are keyed by kind alone, as the
// same functions serve whichever object type is passed to them.
struct XmlKindCodecs {
  int32_t rectype;
  qo_db_xml_load_fn load;
  qo_db_xml_save_fn save;
};
// The trailing comma belongs to the row, because the list macro expands the rows one after
// another. Each kind in that list needs load and save functions whose names end in it.
#define QO_DB_XML_KIND(bit, kind) {bit, qo_db_xml_load_##kind, qo_db_xml_save_##kind},
constexpr XmlKindCodecs kXmlKinds[] = {QO_DB_TEXT_RECORD_KINDS(QO_DB_XML_KIND)};
#undef QO_DB_XML_KIND
}  // namespace

// Object data takes its codec from the type's row and the other kinds take theirs from kXmlKinds.
// The method, projection and parameter rows hold null codecs, so callers must be ready for a null
// result.
qo_db_xml_load_fn qo_db_xml_loader(int32_t type, int32_t rectype) {
  return qo_db_file::CodecOf(type, rectype, qo_db_xml_find_data, &qo_db_xml_data::load,
                             kXmlKinds, &XmlKindCodecs::load);
}

// Searches the same two tables as the loader lookup and differs only in the member it picks, which
// keeps reading and writing paired.
qo_db_xml_save_fn qo_db_xml_saver(int32_t type, int32_t rectype) {
  return qo_db_file::CodecOf(type, rectype, qo_db_xml_find_data, &qo_db_xml_data::save,
                             kXmlKinds, &XmlKindCodecs::save);
}

}  // extern "C"

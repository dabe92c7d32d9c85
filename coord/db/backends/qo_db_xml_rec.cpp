/* XML codecs of the fifteen auxiliary record kinds of an xmledit database, the header and
 * parameter helpers the object-type codecs share, and the element helpers of every XML codec.
 * Each record is one element named after its object type; its fields are attributes. */
#include <cstdlib>
#include <cstring>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/db/backends/qo_db_xml_internal.h"
#include "coord/db/factory/qo_factory.h"

using namespace qo_csv;

namespace qo_xmlc {

// The tag is the object type's name alone, so records of different kinds for one type carry the
// same tag. Nothing in the element tells the kind apart; the reader has to know it from the file.
// Save codecs test the result for null before adding attributes.
qo_xd *Element(int32_t type, int32_t flags) {
  return qo_xd_new_grp_e(qo_type_to_name(type), flags);
}

void Add(qo_xd *element, const char *name, const std::string &value) {
  qo_xd_add_attr(element, name, value.c_str());
}

// An absent attribute comes back as empty text, not null, so callers can measure it, look at its
// first character or parse it without a test. The price is that an absent attribute and an empty
// one look the same to the loaders.
const char *Attr(const qo_xd *element, const char *name) {
  return qo_xd_get_attr(element, name, "");
}

// Converts into a zero-filled buffer of the given number of bytes, which bounds the UTF-8 length
// and not the count of characters. Text with many multi-byte characters therefore reaches the
// limit with fewer characters than plain ASCII does.
std::string Utf8Cut(const qo_uchar *text, int bytes) {
  std::string buf(static_cast<size_t>(bytes), '\0');
  qo_str_uni_to_utf8(buf.data(), text, bytes);
  // Going through c_str ends the result at the first zero byte. With a limit of 240 and a name of
  // 5 bytes, buf itself is 240 characters long, while the returned string has 5.
  return buf.c_str();
}

// Reads a code the record can do without. Text that does not read as a code gives 0, with no
// report and no failure flag, so the record still loads; a code that must be there goes through
// PartCode instead.
int32_t Optional(int32_t type, const char *text) {
  bool ok = false;
  const int32_t code = ReadCode(type, text, &ok);
  return ok ? code : 0;
}

}  // namespace qo_xmlc

using namespace qo_xmlc;

namespace {

// Handed to PartCode for the codes without which a loader gives up the record.
constexpr int32_t kRequired = 101;

// Takes the leading digits and ignores the rest: "12abc" gives 12, while empty or non-numeric text
// gives 0. Nothing is reported, so it suits fields whose absence may stand as 0.
int32_t Decimal32(const char *text) {
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Types are bit masks. The test needs at least one allowed bit and no bit outside the allowed set:
// with allowed bits 0110, type 0100 passes and so does 0110, while 1100 and 0 fail.
bool Systems(int32_t type, int32_t allowed) {
  return (type & allowed) != 0 && (type & ~allowed) == 0;
}

}  // namespace

extern "C" {

/* ---- Shared helpers ---- */

int qo_db_xml_save_hdr(const qo_db_ff_entry *record, qo_xd *element, int32_t type,
                       int32_t options) {
  if (!record || !element) return -1;
  Add(element, "code", Code(type, record->part.data.code, options));
  Add(element, "name", EntryNameUtf8(record));
  return 0;
}

// The code is resolved before the record is touched, so a code below 1 returns -1 and leaves the
// record as it was. This function reports nothing itself; err goes to the lookup.
int qo_db_xml_load_hdr(qo_db_ff_entry *record, const qo_xd *element, int32_t type, qo_errext *err) {
  if (!record || !element) return -1;
  const int32_t code = qo_db_ff_mname_to_macro(type, 0, Attr(element, "code"), err);
  if (code < 1) return -1;
  record->part.data.code = code;
  LoadName(record, Attr(element, "name"));
  return 0;
}

// An unused slot is no error: a null slot or a code below 1 adds nothing and returns 0, so a
// caller can pass every slot of a parameter array in turn. With a usable slot, -1 means that the
// child element could not be made.
int qo_db_xml_add_param(qo_xd *element, const qo_db_parm *slot, int32_t options, int32_t flags) {
  if (!element || !slot || slot->code < 1) return 0;
  qo_xd *child = qo_xd_new_grp_e("parameter", flags);
  if (!child) return -1;
  Add(child, "code", Code(QO_TYPE_PARAMETER, slot->code, options));
  Add(child, "value", Real(slot->value));
  // Unit 0 stands for no unit, and the attribute is then left out instead of being written with a
  // code of 0.
  if (slot->unit != 0) Add(child, "unit", Code(QO_TYPE_UNIT, slot->unit, options));
  qo_xd_add_item(element, child);
  return 0;
}

/* ---- codechange ---- */

qo_xd *qo_db_xml_save_codechange(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                                 int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  // The old code goes out as a plain number whatever the options are, whereas the new code goes
  // through Code, which is given the options.
  Add(e, "old_code", Decimal(rec->part.codechange.old_code));
  Add(e, "new_code", Code(type, rec->part.codechange.new_code, options));
  return e;
}
int qo_db_xml_load_codechange(qo_db_ff_entry *rec, int32_t type, const qo_xd *e,
                              const char *context, qo_errext *err) {
  // Both codes are read before the flag is tested, so a bad old code does not keep the new one
  // from being looked at. PartCode shares the one flag between the calls, and the record is
  // assigned only when neither call has set it.
  bool failed = false;
  const int32_t old_code =
      PartCode(type, Attr(e, "old_code"), kRequired, false, &failed, context, err);
  const int32_t new_code =
      PartCode(type, Attr(e, "new_code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  rec->part.codechange = {old_code, new_code};
  return 0;
}

/* ---- deprecated ---- */

qo_xd *qo_db_xml_save_deprecated(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                                 int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_deprecated &r = rec->part.deprecated;
  // A status that its word does not give back is written as its number, which does.
  std::string status = qo_status_to_string(r.status);
  if (status.empty() || qo_string_to_status(status.c_str()) != r.status) status = Decimal(r.status);
  Add(e, "code", Code(type, r.code, options));
  Add(e, "status", status);
  return e;
}
int qo_db_xml_load_deprecated(qo_db_ff_entry *rec, int32_t type, const qo_xd *e,
                              const char *context, qo_errext *err) {
  bool failed = false;
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  // The attribute may hold a status word or the number that the saver falls back on, so this one
  // call has to take both forms. A result below 1 counts as no status.
  const int32_t status = qo_string_to_status(Attr(e, "status"));
  if (status < 1) {
    Report(err, 134, context, Attr(e, "status"));
    // Setting the flag instead of returning at once keeps the two checks alike: a bad code and a
    // bad status both lead to the single return below, before the record is changed.
    failed = true;
  }
  if (failed) return -1;
  rec->part.deprecated = {code, status};
  return 0;
}

/* ---- synonym ---- */

qo_xd *qo_db_xml_save_synonym(const qo_db_ff_entry *rec, int32_t type, int32_t, int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_synonym &r = rec->part.synonym;
  Add(e, "syn_name", r.synonym);
  Add(e, "act_name", r.actual);
  Add(e, "mistake", r.mistake ? "TRUE" : "FALSE");
  Add(e, "authority", r.authority);
  return e;
}
int qo_db_xml_load_synonym(qo_db_ff_entry *rec, int32_t, const qo_xd *e, const char *context,
                           qo_errext *err) {
  bool failed = false;
  // Lengths are checked before anything is copied, so a long name refuses the record instead of
  // being stored cut. A name of exactly QO_DB_NAME_SIZE - 1 bytes still passes, since that leaves
  // one byte for the terminator. The loop runs on after a fault so that both names can be
  // reported.
  for (const char *name : {"syn_name", "act_name"}) {
    if (std::strlen(Attr(e, name)) > QO_DB_NAME_SIZE - 1) {
      Report(err, 133, context, Attr(e, name));
      failed = true;
    }
  }
  // The authority has its own, separate limit. Returning at once loses no report, because both
  // names have been checked by now.
  if (std::strlen(Attr(e, "authority")) > QO_DB_AUTH_VERSION_SIZE - 1) {
    Report(err, 133, context, Attr(e, "authority"));
    return -1;
  }
  if (failed) return -1;
  qo_db_rec_synonym &r = rec->part.synonym;
  Text(r.synonym, Attr(e, "syn_name"));
  Text(r.actual, Attr(e, "act_name"));
  // Only the first letter counts, in either case: "TRUE", "true" and "t" all read as a mistake.
  // Any other text, and an absent attribute, reads as false.
  r.mistake = Attr(e, "mistake")[0] == 't' || Attr(e, "mistake")[0] == 'T';
  Text(r.authority, Attr(e, "authority"));
  return 0;
}

/* ---- coderange ---- */

qo_xd *qo_db_xml_save_coderange(const qo_db_ff_entry *rec, int32_t type, int32_t, int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_coderange &r = rec->part.coderange;
  // Range ends are written as plain numbers and read back the same way, so a range needs no name
  // for its first or last code.
  Add(e, "min_code", Decimal(r.low));
  Add(e, "max_code", Decimal(r.high));
  Add(e, "authority", r.auth_name);
  Add(e, "version", r.auth_version);
  return e;
}
int qo_db_xml_load_coderange(qo_db_ff_entry *rec, int32_t, const qo_xd *e, const char *,
                             qo_errext *) {
  // This codec refuses nothing: an absent end becomes 0 and the order of the ends is not looked
  // at. The clash with ranges already known is tested afterwards by the caller, once both ends are
  // in the record.
  qo_db_rec_coderange &r = rec->part.coderange;
  r.low = Decimal32(Attr(e, "min_code"));
  r.high = Decimal32(Attr(e, "max_code"));
  Text(r.auth_name, Attr(e, "authority"));
  Text(r.auth_version, Attr(e, "version"));
  return 0;
}

/* ---- dispname and description ---- */

#define QO_DB_XML_CODE_UNI(kind, field, attr, bytes)                                               \
  qo_xd *qo_db_xml_save_##kind(const qo_db_ff_entry *rec, int32_t type, int32_t options,           \
                               int32_t flags) {                                                    \
    qo_xd *e = Element(type, flags);                                                               \
    if (!e) return nullptr;                                                                        \
    Add(e, "code", Code(type, rec->part.kind.code, options));                                      \
    Add(e, attr, Utf8Cut(rec->part.kind.field, bytes));                                            \
    return e;                                                                                      \
  }                                                                                                \
  int qo_db_xml_load_##kind(qo_db_ff_entry *rec, int32_t type, const qo_xd *e,                     \
                            const char *context, qo_errext *err) {                                 \
    bool failed = false;                                                                           \
    const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err); \
    if (failed) return -1;                                                                         \
    rec->part.kind.code = code;                                                                    \
    Uni(rec->part.kind.field, Attr(e, attr));                                                      \
    return 0;                                                                                      \
  }
// Expands to a save and load pair per kind. The first argument names both the functions and the
// member of the record's union, the second the text field, the third its attribute. The last is
// the byte limit on the UTF-8 text when saving, 240 for a name and 768 for a description; the
// loader does not use it. A loader changes the record only after its code has been accepted.
QO_DB_XML_CODE_UNI(dispname, dispname, "name", 240)
QO_DB_XML_CODE_UNI(description, description, "desc", 768)
#undef QO_DB_XML_CODE_UNI

/* ---- defstring ---- */

qo_xd *qo_db_xml_save_defstring(const qo_db_ff_entry *rec, int32_t type, int32_t, int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  // The number is written whatever the options are, because this record is what ties the number to
  // its macro name; a name in its place would need the very pairing that the record supplies.
  Add(e, "code", Decimal(rec->part.defstring.code));
  Add(e, "macro", rec->part.defstring.macro);
  return e;
}
int qo_db_xml_load_defstring(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                             qo_errext *err) {
  bool failed = false;
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  rec->part.defstring.code = code;
  Text(rec->part.defstring.macro, Attr(e, "macro"));
  return 0;
}

/* ---- areainfo ---- */

qo_xd *qo_db_xml_save_areainfo(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_areainfo &r = rec->part.areainfo;
  Add(e, "code", Code(type, r.code, options));
  // The 240-byte limit applies to the category and the area name separately, so one long text does
  // not shorten the other.
  Add(e, "category", Utf8Cut(r.category, 240));
  Add(e, "areaname", Utf8Cut(r.area, 240));
  return e;
}
int qo_db_xml_load_areainfo(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  qo_db_rec_areainfo &r = rec->part.areainfo;
  r.code = code;
  // The type is not an attribute of the element. It is filled in from the caller's argument, so a
  // record built by hand has to set this field as well.
  r.type = type;
  Uni(r.category, Attr(e, "category"));
  Uni(r.area, Attr(e, "areaname"));
  return 0;
}

/* ---- areacode ---- */

qo_xd *qo_db_xml_save_areacode(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_areacode &r = rec->part.areacode;
  Add(e, "code", Code(type, r.code, options));
  Add(e, "areacode", Decimal(r.area_code));
  // Accuracy belongs to the two transformation types alone; for other types the attribute is not
  // written, and the loader does not look for it.
  if (type == QO_TYPE_GEOGTRAN || type == QO_TYPE_VERTTRAN) Add(e, "accuracy", Real(r.accuracy));
  return e;
}
int qo_db_xml_load_areacode(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  bool failed = false;
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  // Three outcomes are kept apart. Types other than the two transformation types store 0 without
  // looking at the attribute. A transformation with no accuracy gets 999.0, and one with "0.5"
  // gets 0.5. Text that ReadReal turns down is reported and refuses the record, so a typing error
  // does not pass for a missing value.
  double accuracy = 0;
  if (type == QO_TYPE_GEOGTRAN || type == QO_TYPE_VERTTRAN) {
    const char *text = Attr(e, "accuracy");
    accuracy = 999.0;
    if (*text) {
      bool ok = false;
      accuracy = ReadReal(text, &ok);
      if (!ok) {
        ReportNumber(err, context, text);
        return -1;
      }
    }
  }
  // The whole member is assigned in one step, after the last point at which the record can be
  // refused.
  rec->part.areacode = {code, qo_atoi(Attr(e, "areacode")), accuracy};
  return 0;
}

/* ---- version ---- */

qo_xd *qo_db_xml_save_version(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                              int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_version &r = rec->part.version;
  Add(e, "code", Code(type, r.code, options));
  Add(e, "authority", r.auth_name);
  Add(e, "version", r.auth_version);
  return e;
}
int qo_db_xml_load_version(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                           qo_errext *err) {
  bool failed = false;
  // The code is the one field that can refuse this record. An absent authority or version is
  // copied as empty text.
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  qo_db_rec_version &r = rec->part.version;
  r.code = code;
  Text(r.auth_name, Attr(e, "authority"));
  Text(r.auth_version, Attr(e, "version"));
  return 0;
}

/* ---- exception ---- */

qo_xd *qo_db_xml_save_exception(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                                int32_t flags) {
  // Exceptions exist for geographic and vertical transformations only. A null result makes the
  // table writer pass over the record and go on with the next.
  if (type != QO_TYPE_GEOGTRAN && type != QO_TYPE_VERTTRAN) return nullptr;
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_exception &r = rec->part.exception;
  // The two system codes belong to the kind of system that the transformation works on: GEOGCS for
  // a GEOGTRAN, VERTCS for a VERTTRAN. The grid and nong codes are transformations, so they use
  // the record's own type. The loader must make the same choice, or the codes would be looked up
  // under the wrong type.
  const int32_t sys = type == QO_TYPE_GEOGTRAN ? QO_TYPE_GEOGCS : QO_TYPE_VERTCS;
  Add(e, "code1", Code(sys, r.crs_code1, options));
  Add(e, "code2", Code(sys, r.crs_code2, options));
  Add(e, "grid-code1", Code(type, r.grid_code1, options));
  Add(e, "grid-dir1", Decimal(r.grid_dir1));
  Add(e, "grid-code2", Code(type, r.grid_code2, options));
  Add(e, "grid-dir2", Decimal(r.grid_dir2));
  Add(e, "nong-code1", Code(type, r.nong_code1, options));
  Add(e, "nong-dir1", Decimal(r.nong_dir1));
  Add(e, "nong-code2", Code(type, r.nong_code2, options));
  Add(e, "nong-dir2", Decimal(r.nong_dir2));
  return e;
}
int qo_db_xml_load_exception(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                             qo_errext *err) {
  if (type != QO_TYPE_GEOGTRAN && type != QO_TYPE_VERTTRAN) return -1;
  const int32_t sys = type == QO_TYPE_GEOGTRAN ? QO_TYPE_GEOGCS : QO_TYPE_VERTCS;
  bool failed = false;
  // Built aside and zeroed, so a failure part way through leaves the caller's record as it was.
  qo_db_rec_exception r{};
  r.crs_code1 = PartCode(sys, Attr(e, "code1"), kRequired, false, &failed, context, err);
  r.crs_code2 = PartCode(sys, Attr(e, "code2"), kRequired, false, &failed, context, err);
  r.grid_code1 = PartCode(type, Attr(e, "grid-code1"), kRequired, false, &failed, context, err);
  // The second grid code, like the second nong code below, may be missing and is then 0. The first
  // of each pair is required.
  r.grid_code2 = Optional(type, Attr(e, "grid-code2"));
  r.nong_code1 = PartCode(type, Attr(e, "nong-code1"), kRequired, false, &failed, context, err);
  r.nong_code2 = Optional(type, Attr(e, "nong-code2"));
  if (failed) return -1;
  // Directions are plain numbers and cannot refuse the record; an absent one becomes 0. They are
  // read after the flag test because they have no part in it.
  r.grid_dir1 = Decimal32(Attr(e, "grid-dir1"));
  r.grid_dir2 = Decimal32(Attr(e, "grid-dir2"));
  r.nong_dir1 = Decimal32(Attr(e, "nong-dir1"));
  r.nong_dir2 = Decimal32(Attr(e, "nong-dir2"));
  rec->part.exception = r;
  return 0;
}

/* ---- gcsvcs ---- */

qo_xd *qo_db_xml_save_gcsvcs(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                             int32_t flags) {
  // Either type may own the record, and it sets nothing but the element's tag. The codes inside
  // keep fixed types of their own, whichever type is passed.
  if (type != QO_TYPE_GEOGCS && type != QO_TYPE_VERTCS) return nullptr;
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  const qo_db_rec_gcsvcs &r = rec->part.gcsvcs;
  Add(e, "gcs-code", Code(QO_TYPE_GEOGCS, r.gcs, options));
  Add(e, "g3d-code", Code(QO_TYPE_GEOGCS, r.gcs3d, options));
  // The vertical code is left out when there is none, and the loader turns the missing attribute
  // back into 0.
  if (r.vcs > 0) Add(e, "vcs-code", Code(QO_TYPE_VERTCS, r.vcs, options));
  return e;
}
int qo_db_xml_load_gcsvcs(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                          qo_errext *err) {
  if (type != QO_TYPE_GEOGCS && type != QO_TYPE_VERTCS) return -1;
  bool failed = false;
  qo_db_rec_gcsvcs r{};
  r.gcs = PartCode(QO_TYPE_GEOGCS, Attr(e, "gcs-code"), kRequired, false, &failed, context, err);
  // Only the gcs code decides whether the record loads. A missing or unreadable 3D or vertical
  // code becomes 0 without a report.
  r.gcs3d = Optional(QO_TYPE_GEOGCS, Attr(e, "g3d-code"));
  r.vcs = Optional(QO_TYPE_VERTCS, Attr(e, "vcs-code"));
  if (failed) return -1;
  rec->part.gcsvcs = r;
  return 0;
}

/* ---- axis ---- */

qo_xd *qo_db_xml_save_axis(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                           int32_t flags) {
  if (!Systems(type, QO_TYPE_GEOGCS | QO_TYPE_PROJCS | QO_TYPE_VERTCS)) return nullptr;
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  char abbr[QO_DB_NAME_SIZE];
  Add(e, "cs-code", Code(type, rec->part.axis.code, options));
  Add(e, "axis-code", qo_axis_code_to_abbr(rec->part.axis.axis, abbr));
  return e;
}
int qo_db_xml_load_axis(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                        qo_errext *err) {
  // The same test guards saving and loading, so a type with no axes is refused before any
  // attribute is read.
  if (!Systems(type, QO_TYPE_GEOGCS | QO_TYPE_PROJCS | QO_TYPE_VERTCS)) return -1;
  bool failed = false;
  const int32_t code = PartCode(type, Attr(e, "cs-code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  const char *text = Attr(e, "axis-code");
  rec->part.axis.code = code;
  // The saver writes an abbreviation, but a file may also give the number: "3" is stored as 3,
  // while text that starts with anything but a digit is looked up as an abbreviation. The cast
  // keeps a byte above 127 from reaching qo_isdigit as a negative value.
  rec->part.axis.axis = qo_isdigit(static_cast<unsigned char>(text[0]))
                            ? Decimal32(text)
                            : qo_axis_abbr_to_code(text);
  return 0;
}

/* ---- ensemble ---- */

qo_xd *qo_db_xml_save_ensemble(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                               int32_t flags) {
  if (type != QO_TYPE_DATUM) return nullptr;
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  Add(e, "bucket", Code(QO_TYPE_DATUM, rec->part.ensemble.bucket, options));
  Add(e, "member", Code(QO_TYPE_DATUM, rec->part.ensemble.member, options));
  return e;
}
int qo_db_xml_load_ensemble(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                            qo_errext *err) {
  // Both codes are datum codes, so no other type can own an ensemble record; the type argument
  // serves only for this test.
  if (type != QO_TYPE_DATUM) return -1;
  bool failed = false;
  qo_db_rec_ensemble r{};
  // One record links one member to its bucket, so an ensemble of three members takes three
  // records. Both codes are required, and both are read before the flag is tested.
  r.bucket = PartCode(QO_TYPE_DATUM, Attr(e, "bucket"), kRequired, false, &failed, context, err);
  r.member = PartCode(QO_TYPE_DATUM, Attr(e, "member"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  rec->part.ensemble = r;
  return 0;
}

/* ---- epoch ---- */

qo_xd *qo_db_xml_save_epoch(const qo_db_ff_entry *rec, int32_t type, int32_t options,
                            int32_t flags) {
  qo_xd *e = Element(type, flags);
  if (!e) return nullptr;
  Add(e, "code", Code(type, rec->part.epoch.code, options));
  Add(e, "epoch", Real(rec->part.epoch.epoch));
  Add(e, "model", rec->part.epoch.model);
  return e;
}
int qo_db_xml_load_epoch(qo_db_ff_entry *rec, int32_t type, const qo_xd *e, const char *context,
                         qo_errext *err) {
  bool failed = false;
  // As with versions, only the code can refuse the record. The epoch is stored as qo_atod returns
  // it, and an absent model becomes empty text.
  const int32_t code = PartCode(type, Attr(e, "code"), kRequired, false, &failed, context, err);
  if (failed) return -1;
  rec->part.epoch.code = code;
  rec->part.epoch.epoch = qo_atod(Attr(e, "epoch"));
  Text(rec->part.epoch.model, Attr(e, "model"));
  return 0;
}

}  // extern "C"

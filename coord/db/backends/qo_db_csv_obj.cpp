/* CSV codecs of the object definitions (record type "data") of the sixteen object types a CSV
 * directory database holds, with the parameter reader and writer of projected and vertical
 * systems and of transformations, and the table of CSV formats by object type. */
#include <cstdlib>
#include <cstring>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/db/backends/qo_db_csv_internal.h"
#include "coord/db/backends/qo_db_file_internal.h"
#include "coord/db/factory/qo_factory.h"

using namespace qo_csv;

namespace qo_csv {

// Both fields are cleared first because EntryNameUtf8 takes the 16-bit field whenever its first
// unit is not zero; a wide name left from an earlier load would hide a new ASCII one. The loaders
// call this only after their checks have passed, so a refused entry keeps its old name.
void LoadName(qo_db_ff_entry *e, const char *token) {
  std::memset(e->name, 0, sizeof e->name);
  std::memset(e->uname, 0, sizeof e->uname);
  if (qo_str_uni_is_ascii(token)) {
    Text(e->name, token);
  } else {
    Uni(e->uname, token);
  }
}

// The 16-bit field wins when it holds anything; when both are empty the result is an empty string.
std::string EntryNameUtf8(const qo_db_ff_entry *e) {
  return e->uname[0] ? Utf8(e->uname) : std::string(e->name);
}

// The first code of a verttran system: a decimal code of unknown type, or a macro name of a
// geographic or vertical system, whose type is then known. 0 when it is neither.
int32_t SystemCode(const char *token, int32_t *type) {
  *type = 0;
  // The first character decides the form: a digit means a decimal code, anything else, a minus
  // sign included, has to be a macro name.
  if (qo_isdigit(static_cast<unsigned char>(token[0]))) {
    const long v = std::strtol(token, nullptr, 10);
    // The range is tested on the long before the cast, so a token such as 3000000000 cannot wrap
    // into a negative code. The answer 0 is the failure value that the verttran loader turns into
    // message 220 or 221.
    return v > 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
  }
  int32_t want = 0;
  // ReadCode searches the macro names of one given type, so the prefix has to settle the type
  // before the lookup. A word with neither prefix is refused without a lookup.
  if (qo_strncmp_ci2(token, "QO_GCS_") == 0) want = QO_TYPE_GEOGCS;
  if (qo_strncmp_ci2(token, "QO_VCS_") == 0) want = QO_TYPE_VERTCS;
  if (!want) return 0;
  bool ok = false;
  const int32_t code = ReadCode(want, token, &ok);
  // The type is set only after the lookup has succeeded, so a result of 0 leaves *type at 0 too.
  if (!ok) return 0;
  *type = want;
  return code;
}

// Type 0 marks a system that was read in decimal. Such a code stays decimal even with the macro
// option, as there is no type whose macro names could be searched.
std::string SystemText(int32_t type, int32_t code, int32_t options) {
  return type ? Code(type, code, options) : Decimal(code);
}

// The entry's own code. Types whose messages give the value an invalid code reads as (0) pass
// value_argument.
int32_t OwnCode(int32_t type, const char *token, bool value_argument, bool *failed,
                const char *position, qo_errext *err) {
  // The failure flag is only ever raised here and in PartCode, never lowered. A loader can
  // therefore pass one flag through several calls, collect a message for each bad code and test
  // the flag once at the end.
  bool ok = false;
  const int32_t code = ReadCode(type, token, &ok);
  if (ok) return code;
  if (value_argument) {
    ReportInt(err, 101, position, 0);
  } else {
    Report(err, 101, position, token);
  }
  *failed = true;
  // The 0 is a filler, not a signal; callers must look at *failed.
  return 0;
}

// A code of another object: reports the given message with the token when invalid. With zero
// allowed, an empty token or a number of 0 or less means none.
int32_t PartCode(int32_t type, const char *token, int32_t message, bool zero_allowed, bool *failed,
                 const char *position, qo_errext *err) {
  if (zero_allowed) {
    char *end = nullptr;
    const long v = std::strtol(token, &end, 10);
    // The number counts as "none" only when strtol consumed the whole token. "", "0" and "-3"
    // return 0 without raising the flag, while "12" or a macro name goes on to ReadCode, and "0x"
    // is left to ReadCode as well because the "x" remains.
    if (!*token || (end && *end == '\0' && v <= 0)) return 0;
  }
  bool ok = false;
  const int32_t code = ReadCode(type, token, &ok);
  if (ok) return code;
  Report(err, message, position, token);
  *failed = true;
  return 0;
}

}  // namespace qo_csv

namespace {

// For transformation types this parameter carries a text, not a number: ReadPair puts it in the
// record's dataset field, and SavePairs writes it from there after the numeric parameters.
constexpr int32_t kDataset = 100047;
// This code and the next are the only parameters ReadPair accepts for a vertical system.
constexpr int32_t kVerticalShift = 100006;
constexpr int32_t kDirection = 100007;

std::string SaveName(const qo_db_ff_entry *e) {
  return Quoted(EntryNameUtf8(e));
}

// One parameter pair of the type's list; false (after its one message) when it is refused.
bool ReadPair(int32_t type, const char *code_token, const char *value_token, qo_db_parm *slots,
              char *dataset, const char *position, qo_errext *err) {
  // Transformations differ from coordinate systems in two ways: they may carry a dataset text, and
  // their checks run in another order with another message for a repeated parameter.
  const bool transform = (type & QO_TYPE_TRANSFORM) != 0;
  const int32_t code = ReadListCode(QO_TYPE_PARAMETER, code_token);
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  // Reports against the code token, even when it is the value that is absent, and returns false so
  // that a check can end the method in one statement.
  auto fail = [&](int32_t message) {
    Report(err, message, position, code_token);
    return false;
  };
  // A slot is free while its code is 0, which is why callers must hand in zeroed slots. The row is
  // tested first because its index selects the slot. Two parameters whose rows share an index
  // exclude each other, just like one parameter given twice.
  const bool taken =
      row && (code == kDataset && transform ? dataset[0] != '\0' : slots[row->index].code != 0);
  // Only the first check that fails is reported, so the order of the tests decides the message. A
  // projected system given an unknown code without a value gets 116; a transformation with the
  // same pair would get 218. Each branch refuses a null value and a null row, which the code below
  // relies on.
  if (type == QO_TYPE_PROJCS) {
    if (!value_token) return fail(116);
    if (!row) return fail(218);
    if (!(row->mask & type)) return fail(110);
    if (taken) return fail(107);
  } else if (type == QO_TYPE_VERTCS) {
    if (!value_token) return fail(116);
    // A vertical system is limited to these two codes instead of by the row's type mask. The row
    // test that follows is still needed, since the slot is found through row->index.
    if (code != kVerticalShift && code != kDirection) return fail(110);
    if (!row) return fail(110);
    if (taken) return fail(107);
  } else {
    if (!row) return fail(218);
    if (!(row->mask & type)) return fail(110);
    if (taken) return fail(128);
    if (!value_token) return fail(116);
  }
  // The dataset text is copied as it stands, with no number parsed and no slot used. It has to
  // leave here, before the value is read as a real.
  if (transform && code == kDataset) {
    qo_strncpy(dataset, value_token, QO_DB_NAME_SIZE);
    return true;
  }
  // The value is cut at the colon in a local copy, because the token is const and must stay whole
  // for the message about a bad number.
  char value[256];
  qo_strncpy(value, value_token, sizeof value);
  int32_t unit = 0;
  // An optional unit follows the number after a colon: "1.5:NAME" is split into the number 1.5 and
  // the unit text NAME. A text that does not name a unit type leaves the unit at 0, which
  // SavePairs treats as having no unit suffix.
  if (char *colon = std::strchr(value, ':')) {
    *colon = '\0';
    int32_t mask = 0;
    unit = qo_factory_defstring_to_int(QO_TYPE_UNIT, &mask, qo_str_trim(colon + 1));
    if (!(mask & QO_TYPE_UNIT)) unit = 0;
  }
  bool ok = false;
  const double number = ReadReal(qo_str_trim(value), &ok);
  if (!ok) {
    ReportNumber(err, position, value_token);
    return false;
  }
  // The slot comes from the parameter list, not from the position in the line, so pairs may appear
  // in any order and are written back in slot order.
  slots[row->index] = {code, unit, number};
  return true;
}

// The pairs from value index first on; false when any was refused.
bool ReadPairs(int32_t type, const Values &v, int first, qo_db_parm *slots, char *dataset,
               const char *position, qo_errext *err) {
  // The loop goes on after a refused pair, so one load reports each bad pair. The &= form matters
  // here: it still calls ReadPair when an earlier pair has failed, which && would skip.
  bool good = true;
  for (int i = first; i < v.count(); i += 2) {
    const bool has_value = v.present(i + 1);
    if (!has_value && (type & QO_TYPE_TRANSFORM)) break;  // the odd count was reported
    // For types other than transformations a last code without its value arrives as a null
    // pointer, and ReadPair answers with 116.
    good &= ReadPair(type, v[i], has_value ? v[i + 1] : nullptr, slots, dataset, position, err);
  }
  return good;
}

void SavePairs(std::vector<std::string> &fields, const qo_db_parm *slots, const char *dataset,
               int32_t options) {
  for (int i = 0; i < QO_DB_PARM_SLOTS; i++) {
    const qo_db_parm &p = slots[i];
    // The test is on the code, not the value, so a parameter whose value is 0 is still written.
    if (p.code == 0) continue;
    // Code, value and unit form one field, so the multi-line form keeps a pair together on its
    // line. The result has the shape "code, value" or "code, value:unit", which is what ReadPair
    // splits again.
    std::string f = Code(QO_TYPE_PARAMETER, p.code, options) + ", " + Real(p.value);
    if (p.unit > 0) f += ":" + Code(QO_TYPE_UNIT, p.unit, options);
    fields.push_back(f);
  }
  // The dataset has no slot and therefore goes last. Types without a dataset pass null.
  if (dataset && dataset[0]) {
    fields.push_back(Code(QO_TYPE_PARAMETER, kDataset, options) + ", " + Quoted(dataset));
  }
}

}  // namespace

extern "C" {

/* ---- geogcs ---- */

int qo_db_csv_load_geogcs(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  // The loaders share one pattern: check the value count, read into a zeroed local record, gather
  // failures in a flag, and copy name and record into the entry only when nothing failed. A
  // refused line thus leaves the entry's data part unwritten.
  const Values v(tokens, type);
  // The count has to be checked before the fixed positions are read. Positions beyond it, such as
  // the optional sixth value here, are read without a further test, so Values must give a readable
  // empty string for an absent index.
  if (!CountOk(v, v.count() >= 5, position, err)) return -1;
  bool failed = false;
  qo_db_data_geogcs d{};
  d.code = OwnCode(type, v[0], true, &failed, position, err);
  d.datum = PartCode(QO_TYPE_DATUM, v[2], 206, false, &failed, position, err);
  d.primem = PartCode(QO_TYPE_PRIMEM, v[3], 213, false, &failed, position, err);
  d.angunit = PartCode(QO_TYPE_ANGUNIT, v[4], 211, false, &failed, position, err);
  bool last = false;
  // The linear unit is optional: an absent token, or a number of 0 or less, is stored as 0.
  d.linunit = PartCode(QO_TYPE_LINUNIT, v[5], 212, true, &last, position, err);
  if (last || failed) return -1;
  LoadName(e, v[1]);
  e->part.data.geogcs = d;
  return 0;
}
char *qo_db_csv_save_geogcs(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_geogcs &d = e->part.data.geogcs;
  std::vector<std::string> f = {
      Padded(Code(type, d.code, options)), SaveName(e), Code(QO_TYPE_DATUM, d.datum, options),
      Code(QO_TYPE_PRIMEM, d.primem, options), Code(QO_TYPE_ANGUNIT, d.angunit, options)};
  // The unit is written only when set, so an entry read from five values is written with five
  // again.
  if (d.linunit > 0) f.push_back(Code(QO_TYPE_LINUNIT, d.linunit, options));
  return Render(buffer, type, options, f, true);
}
void qo_db_csv_syntax_geogcs(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "geogcs-code, \"name\", datum-code, primem-code, angunit-code [, linunit-code]\n");
}

/* ---- projcs ---- */

int qo_db_csv_load_projcs(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 5, position, err)) return -1;
  bool failed = false;
  qo_db_data_projcs d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  d.geogcs = PartCode(QO_TYPE_GEOGCS, v[2], 203, false, &failed, position, err);
  // ReadListCode has no success flag, so the code is proved valid by finding it in the projection
  // list.
  d.projection = ReadListCode(QO_TYPE_PROJECTION, v[3]);
  if (!qo_projlist_from_code(d.projection)) {
    Report(err, 217, position, v[3]);
    failed = true;
  }
  // ReadPair wants a dataset buffer but touches it only for transformation types, so this one
  // stays empty.
  char unused[QO_DB_NAME_SIZE] = "";
  int units = 0;
  // Units and parameter pairs may be mixed. Each token in code position is first tried as a linear
  // unit, which takes one step; otherwise it starts a pair, which takes two. With unit, parameter,
  // value, unit at 4 to 7, the index visits 4, 5 and 7, so a value is never tried as a unit. This
  // works only while no parameter code also reads as a linear unit.
  for (int i = 4; i < v.count();) {
    bool is_unit = false;
    const int32_t unit = ReadCode(QO_TYPE_LINUNIT, v[i], &is_unit);
    if (is_unit) {
      // The first unit found becomes linunit and the second hlinunit; a third or later one is
      // refused with 130.
      if (units == 0) d.linunit = unit;
      if (units == 1) d.hlinunit = unit;
      if (units >= 2) {
        Report(err, 130, position, v[i]);
        failed = true;
      }
      units++;
      i++;
      continue;
    }
    const bool has_value = v.present(i + 1);
    if (!ReadPair(type, v[i], has_value ? v[i + 1] : nullptr, d.parms, unused, position, err)) {
      failed = true;
    }
    // The index moves past the pair even when it was refused, so the next token examined is again
    // one in code position.
    i += 2;
  }
  // At least one unit is required. The counter is tested, so units placed after the parameters
  // count as well.
  if (units == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 121, position);
    failed = true;
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.projcs = d;
  return 0;
}
char *qo_db_csv_save_projcs(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_projcs &d = e->part.data.projcs;
  std::vector<std::string> f = {
      Padded(Code(type, d.code, options)), SaveName(e), Code(QO_TYPE_GEOGCS, d.geogcs, options),
      Code(QO_TYPE_PROJECTION, d.projection, options), Code(QO_TYPE_LINUNIT, d.linunit, options)};
  // The second unit must follow the first directly in meaning: the loader tells the two apart only
  // by their order.
  if (d.hlinunit > 0) f.push_back(Code(QO_TYPE_LINUNIT, d.hlinunit, options));
  SavePairs(f, d.parms, nullptr, options);
  return Render(buffer, type, options, f, true);
}
void qo_db_csv_syntax_projcs(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "projcs-code, \"name\", geogcs-code, projection-code, linunit-code [, parameter-code, "
         "value] ...\n");
}

/* ---- vertcs ---- */

int qo_db_csv_load_vertcs(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 4, position, err)) return -1;
  bool failed = false;
  qo_db_data_vertcs d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  // The combined type lets this field name either a datum or a vertical datum.
  d.datum = PartCode(QO_TYPE_HVDATUM, v[2], 208, false, &failed, position, err);
  d.linunit = PartCode(QO_TYPE_LINUNIT, v[3], 212, false, &failed, position, err);
  char unused[QO_DB_NAME_SIZE] = "";
  // Pairs start at value 4 and are read even if a code above was refused, so their messages are
  // reported in the same pass.
  if (!ReadPairs(type, v, 4, d.parms, unused, position, err)) failed = true;
  // A unit code refused above also reads as 0, so message 121 then follows 212.
  if (d.linunit == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 121, position);
    failed = true;
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.vertcs = d;
  return 0;
}
char *qo_db_csv_save_vertcs(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_vertcs &d = e->part.data.vertcs;
  std::vector<std::string> f = {Padded(Code(type, d.code, options)), SaveName(e),
                                Code(QO_TYPE_HVDATUM, d.datum, options),
                                Code(QO_TYPE_LINUNIT, d.linunit, options)};
  SavePairs(f, d.parms, nullptr, options);
  return Render(buffer, type, options, f, true);
}
void qo_db_csv_syntax_vertcs(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "vertcs-code, \"name\", datum-or-vdatum-code, linunit-code [, parameter-code, value] "
         "...\n");
}

/* ---- geoxyzcs and hvcoordsys ---- */

int qo_db_csv_load_geoxyzcs(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  // The format has no optional fields, so the count must match exactly; extra values are refused
  // too.
  if (!CountOk(v, v.count() == 4, position, err)) return -1;
  bool failed = false;
  qo_db_data_geoxyzcs d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  d.geogcs = PartCode(QO_TYPE_GEOGCS, v[2], 203, false, &failed, position, err);
  bool last = false;
  d.linunit = PartCode(QO_TYPE_LINUNIT, v[3], 212, false, &last, position, err);
  if (last || failed) return -1;
  LoadName(e, v[1]);
  e->part.data.geoxyzcs = d;
  return 0;
}
char *qo_db_csv_save_geoxyzcs(const qo_db_ff_entry *e, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_data_geoxyzcs &d = e->part.data.geoxyzcs;
  return Render(
      buffer, type, options,
      {Padded(Code(type, d.code, options)), SaveName(e), Code(QO_TYPE_GEOGCS, d.geogcs, options),
       Code(QO_TYPE_LINUNIT, d.linunit, options)},
      true);
}
void qo_db_csv_syntax_geoxyzcs(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "geoxyzcs-code, \"name\", geogcs-code, linunit-code\n");
}

int qo_db_csv_load_hvcoordsys(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                              const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() == 4, position, err)) return -1;
  bool failed = false;
  qo_db_data_hvcoordsys d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  // Either system may be absent, given as an empty token or 0, and is then stored as 0.
  d.coordsys = PartCode(QO_TYPE_COORDSYS, v[2], 219, true, &failed, position, err);
  d.vertcs = PartCode(QO_TYPE_VERTCS, v[3], 205, true, &failed, position, err);
  // At least one of the two systems has to be given. The test waits until nothing has failed,
  // because a refused code also reads as 0 and would otherwise draw message 122 on top of its own.
  if (!failed && d.coordsys == 0 && d.vertcs == 0) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 122, position);
    failed = true;
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.hvcoordsys = d;
  return 0;
}
char *qo_db_csv_save_hvcoordsys(const qo_db_ff_entry *e, int32_t type, char *buffer,
                                int32_t options) {
  const qo_db_data_hvcoordsys &d = e->part.data.hvcoordsys;
  // Both system fields are written even when one is 0, since the loader accepts exactly four
  // values.
  return Render(
      buffer, type, options,
      {Padded(Code(type, d.code, options)), SaveName(e),
       Code(QO_TYPE_COORDSYS, d.coordsys, options), Code(QO_TYPE_VERTCS, d.vertcs, options)},
      true);
}
void qo_db_csv_syntax_hvcoordsys(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "hvcoordsys-code, \"name\", coordsys-code (or 0), vertcs-code (or 0)\n");
}

/* ---- datum and vdatum ---- */

int qo_db_csv_load_datum(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                         const char *position, qo_errext *err) {
  const Values v(tokens, type);
  // Exactly code, name and spheroid; none of them may be left out.
  if (!CountOk(v, v.count() == 3, position, err)) return -1;
  bool failed = false;
  qo_db_data_datum d{};
  d.code = OwnCode(type, v[0], true, &failed, position, err);
  bool last = false;
  d.spheroid = PartCode(QO_TYPE_SPHEROID, v[2], 214, false, &last, position, err);
  if (last || failed) return -1;
  LoadName(e, v[1]);
  e->part.data.datum = d;
  return 0;
}
char *qo_db_csv_save_datum(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_datum &d = e->part.data.datum;
  return Render(buffer, type, options,
                {Padded(Code(type, d.code, options)), SaveName(e),
                 Code(QO_TYPE_SPHEROID, d.spheroid, options)},
                true);
}
void qo_db_csv_syntax_datum(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "datum-code, \"name\", spheroid-code\n");
}

int qo_db_csv_load_vdatum(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() == 2, position, err)) return -1;
  bool failed = false;
  const int32_t code = OwnCode(type, v[0], false, &failed, position, err);
  if (failed) return -1;
  LoadName(e, v[1]);
  // The code is the only member the loader fills in this record, so it is stored directly without
  // a local record.
  e->part.data.vdatum.code = code;
  return 0;
}
char *qo_db_csv_save_vdatum(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  return Render(buffer, type, options,
                {Padded(Code(type, e->part.data.vdatum.code, options)), SaveName(e)}, true);
}
void qo_db_csv_syntax_vdatum(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "vdatum-code, \"name\"\n");
}

/* ---- geogtran ---- */

int qo_db_csv_load_geogtran(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 5, position, err)) return -1;
  bool failed = false;
  qo_db_data_geogtran d{};
  d.code = OwnCode(type, v[0], true, &failed, position, err);
  d.geogcs1 = PartCode(QO_TYPE_GEOGCS, v[2], 203, false, &failed, position, err);
  // A literal "0" means that there is no second system, and the zeroed record already says so. Any
  // other text must be a valid geographic system code.
  if (std::strcmp(v[3], "0") != 0) {
    d.geogcs2 = PartCode(QO_TYPE_GEOGCS, v[3], 203, false, &failed, position, err);
  }
  d.method = ReadListCode(QO_TYPE_METHOD, v[4]);
  if (!qo_methlist_from_code(d.method)) {
    Report(err, 215, position, v[4]);
    failed = true;
  }
  // After the five fixed values the rest must form pairs. With 8 values, 3 are left over, and the
  // message carries (8 - 6) / 2 = 1, the number of complete pairs.
  if ((v.count() - 5) % 2) {
    ReportInt(err, 109, position, (v.count() - 6) / 2);
    failed = true;
  }
  // The pairs are still read after an odd count, so their own errors are reported; ReadPairs drops
  // the unpaired last code. A dataset goes straight into the local record.
  if (!ReadPairs(type, v, 5, d.parms, d.dataset, position, err)) failed = true;
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.geogtran = d;
  return 0;
}
char *qo_db_csv_save_geogtran(const qo_db_ff_entry *e, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_data_geogtran &d = e->part.data.geogtran;
  std::vector<std::string> f = {
      Padded(Code(type, d.code, options)), SaveName(e), Code(QO_TYPE_GEOGCS, d.geogcs1, options),
      Code(QO_TYPE_GEOGCS, d.geogcs2, options), Code(QO_TYPE_METHOD, d.method, options)};
  // The dataset follows the numeric parameters as one more pair, which ReadPair recognises by its
  // code wherever it stands.
  SavePairs(f, d.parms, d.dataset, options);
  return Render(buffer, type, options, f, true);
}
void qo_db_csv_syntax_geogtran(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "geogtran-code, \"name\", geogcs1-code, geogcs2-code, method-code [, parameter-code, "
         "value] ...\n");
}

/* ---- verttran ---- */

int qo_db_csv_load_verttran(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 6, position, err)) return -1;
  bool failed = false;
  qo_db_data_verttran d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  if (std::strcmp(v[2], "0") != 0) {
    bool ok = false;
    d.geogcs = ReadCode(QO_TYPE_GEOGCS, v[2], &ok);
  }
  // SystemCode also sets the type, which stays 0 for a decimal code. Here 0 as the code is the
  // failure signal, as there is no separate flag.
  d.code1 = SystemCode(v[3], &d.type1);
  if (d.code1 == 0) {
    Report(err, 220, position, v[3]);
    failed = true;
  }
  d.code2 = SystemCode(v[4], &d.type2);
  if (d.code2 == 0) {
    Report(err, 221, position, v[4]);
    failed = true;
  }
  d.vtmethod = ReadListCode(QO_TYPE_VTMETHOD, v[5]);
  // The row is kept, not just tested for null, because its flags are needed once the systems are
  // known.
  const qo_method_vector *method = qo_vtmethlist_from_code(d.vtmethod);
  if (!method) {
    Report(err, 222, position, v[5]);
    failed = true;
  }
  // Six values are fixed here. With 9 values, 3 remain, and the message carries (9 - 7) / 2 = 1
  // complete pair.
  if ((v.count() - 6) % 2) {
    ReportInt(err, 109, position, (v.count() - 7) / 2);
    failed = true;
  }
  if (!ReadPairs(type, v, 6, d.parms, d.dataset, position, err)) failed = true;
  // A method that needs coordinates must have a geographic system when both of its systems are
  // vertical. The types are known only for systems given by macro name; one given in decimal has
  // type 0, so the test does not apply to it. The method pointer is checked first because it is
  // null for an unknown method.
  if (method && (method->flags & QO_METHOD_NEEDS_COORDS) && d.geogcs == 0 &&
      d.type1 == QO_TYPE_VERTCS && d.type2 == QO_TYPE_VERTCS) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_OBJEDIT, 123, position);
    return -1;
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.verttran = d;
  return 0;
}
char *qo_db_csv_save_verttran(const qo_db_ff_entry *e, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_data_verttran &d = e->part.data.verttran;
  std::vector<std::string> f = {
      Padded(Code(type, d.code, options)),       SaveName(e),
      Code(QO_TYPE_COORDSYS, d.geogcs, options), SystemText(d.type1, d.code1, options),
      SystemText(d.type2, d.code2, options),     Code(QO_TYPE_VTMETHOD, d.vtmethod, options)};
  SavePairs(f, d.parms, d.dataset, options);
  return Render(buffer, type, options, f, true);
}
void qo_db_csv_syntax_verttran(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         " verttran-code, \"name\", coordsys-code (or 0), cs1-code, cs2-code, method-code [, "
         "parameter-code, value] ...\n");
}

}  // extern "C"

namespace {

// The unit types: angular and scale units have three or six values, linear and area units three
// or seven (the last the code of the matching unit of the other kind).
int LoadUnit(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens, const char *position,
             qo_errext *err) {
  // Linear and area units can refer to each other, which adds one value to their full form and a
  // check at the end.
  const bool referenced = type == QO_TYPE_LINUNIT || type == QO_TYPE_AREAUNIT;
  const Values v(tokens, type);
  const int full = referenced ? 7 : 6;
  // Only the short and the full form are accepted. For a linear unit that means 3 or 7 values; 4,
  // 5 or 6 are refused, so display texts cannot be given in part.
  if (!CountOk(v, v.count() == 3 || v.count() == full, position, err)) return -1;
  bool failed = false;
  qo_db_data_unit d{};
  d.code = OwnCode(type, v[0], true, &failed, position, err);
  bool number = false;
  d.factor = ReadReal(v[2], &number);
  // The factor must be above 0. A token that is no number and a number out of range get different
  // messages.
  if (!number || d.factor <= 0) {
    if (!number) {
      ReportNumber(err, position, v[2]);
    } else {
      Report(err, 113, position, v[2]);
    }
    // Angular and scale units have nothing left to check and stop here. Linear and area units go
    // on, so that a bad reference code is reported in the same pass.
    if (!referenced) return -1;
    failed = true;
  }
  // In the short form these three tokens are absent and the texts end up empty.
  Uni(d.dispname, v[3]);
  Uni(d.plural, v[4]);
  Uni(d.abbr, v[5]);
  if (referenced && v.present(6)) {
    bool last = false;
    // The reference points to the other kind: a linear unit names an area unit, an area unit names
    // a linear one. A 0 or an empty token means that there is none.
    d.refcode = PartCode(type == QO_TYPE_LINUNIT ? QO_TYPE_AREAUNIT : QO_TYPE_LINUNIT, v[6],
                         type == QO_TYPE_LINUNIT ? 124 : 212, true, &last, position, err);
    if (last) return -1;
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  // The angular unit has a record type of its own, so its members are copied one by one. The copy
  // sizes come from the target, so the text fields of the general unit record must be at least as
  // large.
  if (type == QO_TYPE_ANGUNIT) {
    qo_db_data_angunit &a = e->part.data.angunit;
    a.code = d.code;
    a.factor = d.factor;
    std::memcpy(a.dispname, d.dispname, sizeof a.dispname);
    std::memcpy(a.plural, d.plural, sizeof a.plural);
    std::memcpy(a.abbr, d.abbr, sizeof a.abbr);
  } else {
    e->part.data.unit = d;
  }
  return 0;
}

char *SaveUnit(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  // The angular unit's fields up to the abbreviation lie as the other units' do.
  const qo_db_data_angunit &d = e->part.data.angunit;
  // The three texts are written even when empty, because the loader does not accept a form with
  // only some of them.
  std::vector<std::string> f = {Padded(Code(type, d.code, options)),
                                SaveName(e),
                                Real(d.factor),
                                Quoted(Utf8(d.dispname)),
                                Quoted(Utf8(d.plural)),
                                Quoted(Utf8(d.abbr))};
  if (type == QO_TYPE_LINUNIT || type == QO_TYPE_AREAUNIT) {
    // The reference is read through the general unit member, since the layout shared with the
    // angular unit is relied on only up to the abbreviation.
    const int32_t ref = e->part.data.unit.refcode;
    // A missing reference is written as "0" to keep the count at seven, the full form the loader
    // expects.
    f.push_back(
        ref > 0 ? Code(type == QO_TYPE_LINUNIT ? QO_TYPE_AREAUNIT : QO_TYPE_LINUNIT, ref, options)
                : "0");
  }
  return Render(buffer, type, options, f, true);
}

}  // namespace

extern "C" {

// Generates the three codecs of one unit kind. The type argument is ignored in favour of the fixed
// bit, because LoadUnit and SaveUnit compare the type for equality and need exactly one kind.
#define QO_DB_CSV_UNIT(kind, type_bit, syntax_text)                                       \
  int qo_db_csv_load_##kind(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens, \
                            const char *position, qo_errext *err) {                       \
    (void)type;                                                                           \
    return LoadUnit(e, type_bit, tokens, position, err);                                  \
  }                                                                                       \
  char *qo_db_csv_save_##kind(const qo_db_ff_entry *e, int32_t type, char *buffer,        \
                              int32_t options) {                                          \
    (void)type;                                                                           \
    return SaveUnit(e, type_bit, buffer, options);                                        \
  }                                                                                       \
  void qo_db_csv_syntax_##kind(FILE *file, const char *type_name, int32_t options) {      \
    Syntax(file, type_name, options, syntax_text);                                        \
  }
QO_DB_CSV_UNIT(angunit, QO_TYPE_ANGUNIT,
               "angunit-code, \"name\", factor [, \"display\", \"plural\", \"abbr\"]\n")
QO_DB_CSV_UNIT(scaleunit, QO_TYPE_SCALEUNIT,
               "scaleunit-code, \"name\", factor [, \"display\", \"plural\", \"abbr\"]\n")
QO_DB_CSV_UNIT(linunit, QO_TYPE_LINUNIT,
               "linunit-code, \"name\", factor [, \"display\", \"plural\", \"abbr\", "
               "areaunit-refcode (or 0)]\n")
QO_DB_CSV_UNIT(areaunit, QO_TYPE_AREAUNIT,
               "areaunit-code, \"name\", factor [, \"display\", \"plural\", \"abbr\", "
               "linunit-refcode (or 0)]\n")
#undef QO_DB_CSV_UNIT

/* ---- primem ---- */

int qo_db_csv_load_primem(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 3, position, err)) return -1;
  bool failed = false;
  qo_db_data_primem d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  bool number = false;
  d.longitude = ReadReal(v[2], &number);
  // The range is tested only after the token has been read as a number, so one bad token gives one
  // message. The limits -180 and 180 themselves are accepted.
  if (!number) {
    ReportNumber(err, position, v[2]);
    failed = true;
  } else if (d.longitude < -180 || d.longitude > 180) {
    Report(err, 114, position, v[2]);
    failed = true;
  }
  // An absent or empty unit gets this default code, the same one the save method falls back on. A
  // unit that is given but invalid ends the load at once.
  if (!*v[3]) {
    d.angunit = 9102;
  } else {
    bool ok = false;
    d.angunit = ReadCode(QO_TYPE_ANGUNIT, v[3], &ok);
    if (!ok) {
      Report(err, 113, position, v[3]);
      return -1;
    }
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.primem = d;
  return 0;
}
char *qo_db_csv_save_primem(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_primem &d = e->part.data.primem;
  // A record whose unit is 0 is written with the default code, so the text names the unit a reader
  // would have assumed.
  return Render(buffer, type, options,
                {Padded(Code(type, d.code, options)), SaveName(e), Real(d.longitude),
                 Code(QO_TYPE_ANGUNIT, d.angunit ? d.angunit : 9102, options)},
                true);
}
void qo_db_csv_syntax_primem(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "primem-code, \"name\", longitude [, unit]\n");
}

/* ---- spheroid ---- */

int qo_db_csv_load_spheroid(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                            const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 4, position, err)) return -1;
  bool failed = false;
  qo_db_data_spheroid d{};
  d.code = OwnCode(type, v[0], false, &failed, position, err);
  bool number = false;
  d.axis = ReadReal(v[2], &number);
  // The semi-axis must be a number above 0; otherwise message 111, or the number message, is
  // reported and the inverse flattening is still checked.
  if (!number) {
    ReportNumber(err, position, v[2]);
    failed = true;
  } else if (d.axis <= 0) {
    Report(err, 111, position, v[2]);
    failed = true;
  }
  // The file holds the inverse flattening, the record the flattening itself: 200 becomes 1 / 200 =
  // 0.005. A 0 stands for a sphere and is stored as 0, which also avoids the division. Other
  // values below 1, negative ones included, are refused with 112.
  const double inverse = ReadReal(v[3], &number);
  if (!number) {
    ReportNumber(err, position, v[3]);
    failed = true;
  } else if (inverse == 0) {
    d.flattening = 0;
  } else if (inverse < 1) {
    Report(err, 112, position, v[3]);
    failed = true;
  } else {
    d.flattening = inverse == 1 ? 1 : 1 / inverse;
  }
  // As with the prime meridian, an empty unit takes a fixed default, which the save method also
  // uses for 0.
  if (!*v[4]) {
    d.linunit = 9001;
  } else {
    bool ok = false;
    d.linunit = ReadCode(QO_TYPE_LINUNIT, v[4], &ok);
    if (!ok) {
      Report(err, 113, position, v[4]);
      return -1;
    }
  }
  if (failed) return -1;
  LoadName(e, v[1]);
  e->part.data.spheroid = d;
  return 0;
}
char *qo_db_csv_save_spheroid(const qo_db_ff_entry *e, int32_t type, char *buffer,
                              int32_t options) {
  const qo_db_data_spheroid &d = e->part.data.spheroid;
  // Turns the flattening back into its inverse: 0.005 is written as 200. A value within QO_EPS of
  // zero is written unchanged, so a sphere comes out as 0 and nothing is divided by zero.
  const double inverse = qo_abs(d.flattening) > QO_EPS ? 1 / d.flattening : d.flattening;
  return Render(buffer, type, options,
                {Padded(Code(type, d.code, options)), SaveName(e), Real(d.axis), Real(inverse),
                 Code(QO_TYPE_LINUNIT, d.linunit ? d.linunit : 9001, options)},
                true);
}
void qo_db_csv_syntax_spheroid(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options,
         "spheroid-code, \"name\", axis, inverse-flattening (or 0) [, units]\n");
}

/* ---- extent ---- */

int qo_db_csv_load_extent(qo_db_ff_entry *e, int32_t type, const qo_str_tokens *tokens,
                          const char *position, qo_errext *err) {
  const Values v(tokens, type);
  if (!CountOk(v, v.count() >= 6, position, err)) return -1;
  qo_db_data_extent d{};
  // An area code is a plain number, not checked against the code ranges of a type, and the name
  // goes into the record's own field, not through LoadName.
  d.code = qo_atoi(v[0]);
  Text(d.name, v[1]);
  bool failed = false;
  // The array fixes the token order: values 2 to 5 are south, north, left and right. The save and
  // syntax methods list them in the same order and must change together with it.
  double *bounds[] = {&d.south, &d.north, &d.left, &d.right};
  for (int i = 0; i < 4; i++) {
    bool ok = false;
    *bounds[i] = ReadReal(v[2 + i], &ok);
    // The loop continues after a bad bound, so each of the four can draw its own message.
    if (!ok) {
      ReportNumber(err, position, v[2 + i]);
      failed = true;
    }
  }
  if (failed) return -1;
  e->part.data.extent = d;
  return 0;
}
char *qo_db_csv_save_extent(const qo_db_ff_entry *e, int32_t type, char *buffer, int32_t options) {
  const qo_db_data_extent &d = e->part.data.extent;
  // Only two fields are handed to Render, so the multi-line form puts code and name on the first
  // line and the four bounds on the second.
  return Render(buffer, type, options,
                {Padded(Decimal(d.code)) + ", " + Quoted(d.name),
                 Real(d.south) + ", " + Real(d.north) + ", " + Real(d.left) + ", " + Real(d.right)},
                true);
}
void qo_db_csv_syntax_extent(FILE *file, const char *type_name, int32_t options) {
  Syntax(file, type_name, options, "areacode, name, slat, nlat, llon, rlon\n");
}

/* ---- The table of CSV formats ---- */

#define QO_DB_CSV_ROW(kind, bit)                                                  \
  {                                                                               \
    bit, sizeof(qo_db_data_##kind), qo_db_csv_load_##kind, qo_db_csv_save_##kind, \
        qo_db_csv_syntax_##kind                                                   \
  }
// The array is declared without a length, so the closing row of type 0 is its end mark and new
// rows belong before it. Linear, scale and area units are spelled out because they share
// qo_db_data_unit, while the row macro would derive a record name from each kind.
const qo_db_csv_data qo_db_csv_data_tbl[] = {
    QO_DB_CSV_ROW(geogcs, QO_TYPE_GEOGCS),
    QO_DB_CSV_ROW(projcs, QO_TYPE_PROJCS),
    QO_DB_CSV_ROW(vertcs, QO_TYPE_VERTCS),
    QO_DB_CSV_ROW(geoxyzcs, QO_TYPE_GEOXYZCS),
    QO_DB_CSV_ROW(hvcoordsys, QO_TYPE_HVCOORDSYS),
    QO_DB_CSV_ROW(datum, QO_TYPE_DATUM),
    QO_DB_CSV_ROW(vdatum, QO_TYPE_VDATUM),
    QO_DB_CSV_ROW(geogtran, QO_TYPE_GEOGTRAN),
    QO_DB_CSV_ROW(verttran, QO_TYPE_VERTTRAN),
    QO_DB_CSV_ROW(angunit, QO_TYPE_ANGUNIT),
    {QO_TYPE_LINUNIT, sizeof(qo_db_data_unit), qo_db_csv_load_linunit, qo_db_csv_save_linunit,
     qo_db_csv_syntax_linunit},
    {QO_TYPE_SCALEUNIT, sizeof(qo_db_data_unit), qo_db_csv_load_scaleunit, qo_db_csv_save_scaleunit,
     qo_db_csv_syntax_scaleunit},
    {QO_TYPE_AREAUNIT, sizeof(qo_db_data_unit), qo_db_csv_load_areaunit, qo_db_csv_save_areaunit,
     qo_db_csv_syntax_areaunit},
    QO_DB_CSV_ROW(primem, QO_TYPE_PRIMEM),
    QO_DB_CSV_ROW(spheroid, QO_TYPE_SPHEROID),
    QO_DB_CSV_ROW(extent, QO_TYPE_EXTENT),
    {QO_TYPE_METHOD, 0, nullptr, nullptr, nullptr},
    {QO_TYPE_HTMETHOD, 0, nullptr, nullptr, nullptr},
    {QO_TYPE_VTMETHOD, 0, nullptr, nullptr, nullptr},
    {QO_TYPE_PROJECTION, 0, nullptr, nullptr, nullptr},
    {QO_TYPE_PARAMETER, 0, nullptr, nullptr, nullptr},
    {0, 0, nullptr, nullptr, nullptr},
};
#undef QO_DB_CSV_ROW

const qo_db_csv_data *qo_db_csv_find_data(int32_t type) {
  return qo_db_file::FindRow(qo_db_csv_data_tbl, type);
}

namespace {
// Codecs of the record kinds whose format is chosen by record type instead of by object type. Its
// members have the same function types as those of qo_db_csv_data, so one lookup can serve both
// tables.
struct KindCodecs {
  int32_t rectype;
  qo_db_csv_load_fn load;
  qo_db_csv_save_fn save;
  qo_db_csv_syntax_fn syntax;
};
#define QO_DB_CSV_KIND(bit, kind) \
  {bit, qo_db_csv_load_##kind, qo_db_csv_save_##kind, qo_db_csv_syntax_##kind},
// The rows are expanded from the shared list of text record kinds. A kind added to that list needs
// load, save and syntax functions named after it, or this table does not compile.
constexpr KindCodecs kKinds[] = {QO_DB_TEXT_RECORD_KINDS(QO_DB_CSV_KIND)};
#undef QO_DB_CSV_KIND
}  // namespace

// CodecOf receives both tables and a pointer to the wanted member of each, so loader, saver and
// syntaxer differ only in the member they name.
qo_db_csv_load_fn qo_db_csv_loader(int32_t type, int32_t rectype) {
  return qo_db_file::CodecOf(type, rectype, qo_db_csv_find_data, &qo_db_csv_data::load, kKinds,
                             &KindCodecs::load);
}

// Uses the same tables as the loader, so that a record is written by the counterpart of the codec
// that reads it.
qo_db_csv_save_fn qo_db_csv_saver(int32_t type, int32_t rectype) {
  return qo_db_file::CodecOf(type, rectype, qo_db_csv_find_data, &qo_db_csv_data::save, kKinds,
                             &KindCodecs::save);
}

qo_db_csv_syntax_fn qo_db_csv_syntaxer(int32_t type, int32_t rectype) {
  return qo_db_file::CodecOf(type, rectype, qo_db_csv_find_data, &qo_db_csv_data::syntax, kKinds,
                             &KindCodecs::syntax);
}

}  // extern "C"

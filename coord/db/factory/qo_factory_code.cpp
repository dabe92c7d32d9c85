/* Object codes: an object read from text or built by hand gets the codes, authority and display
 * name of the equal database object, down to its parts; and code changes, the maps between a
 * geographic system, its 3-D twin and its vertical system, and macro names. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/core/model/qo_verttran.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

namespace {

// Parameter code whose name is itself data: LookupObj gives the parameter it makes for this code
// the name found on the object being coded, not the one that comes with the code.
constexpr int32_t kDatasetParm = 100047;

struct ObjDel {
  void operator()(qo_struct_t *o) const {
    if (o) qo_object_del(o);
  }
};
using Obj = std::unique_ptr<qo_struct_t, ObjDel>;

// These types are found by their external code alone, with no search by name and no comparison,
// and CodeImpl looks them up again when they have a code but no authority name.
bool IsListType(int32_t type) {
  return type == QO_TYPE_METHOD || type == QO_TYPE_HTMETHOD || type == QO_TYPE_PROJECTION ||
         type == QO_TYPE_VTMETHOD;
}

// The main parts of an object, in pairs that correspond between two objects of one type.
std::vector<qo_struct_t *> Parts(const qo_struct_t *o, bool with_parms) {
  // The pointers are borrowed from o, and a part that is absent stays in the list as null, so
  // index i means the same part in two objects of one type. Callers must accept null entries.
  std::vector<qo_struct_t *> v;
  auto parms = [&](qo_struct_t **p) {
    if (!with_parms) return;
    // An object without a parameter array still adds a full run of nulls, which keeps the list as
    // long as that of an object that has one.
    for (int i = 0; i < QO_PARM_ARRAY_SIZE; i++) v.push_back(p ? p[i] : nullptr);
  };
  switch (qo_object_type(o)) {
    case QO_TYPE_GEOGCS:
      v = {qo_geogcs_datum(o), qo_geogcs_primem(o), qo_geogcs_angunit(o)};
      // The vertical unit goes in under the same switch as the parameters, so CodeCopy and
      // CodeSubObjs reach it while Validate, which passes false, does not count it.
      if (with_parms) v.push_back(qo_geogcs_vert_unit(o));
      break;
    case QO_TYPE_PROJCS:
      v = {qo_projcs_geogcs(o), qo_projcs_projection(o), qo_projcs_linunit(o)};
      parms(qo_projcs_parameters_ptr(o));
      break;
    case QO_TYPE_GEOXYZCS:
      v = {qo_geoxyzcs_geogcs(o), qo_geoxyzcs_unit(o)};
      break;
    case QO_TYPE_VERTCS:
      v = {qo_vertcs_hvdatum(o), qo_vertcs_unit(o)};
      parms(qo_vertcs_parameters_ptr(o));
      break;
    case QO_TYPE_HVCOORDSYS:
      v = {qo_hvcoordsys_coordsys(o), qo_hvcoordsys_vertcs(o)};
      break;
    case QO_TYPE_DATUM:
      v = {qo_datum_spheroid(o)};
      break;
    case QO_TYPE_GEOGTRAN:
      v = {qo_geogtran_geogcs1(o), qo_geogtran_geogcs2(o), qo_geogtran_method(o)};
      parms(qo_geogtran_parameters_ptr(o));
      break;
    case QO_TYPE_VERTTRAN:
      v = {qo_verttran_coordsys(o), qo_verttran_vertcs1(o), qo_verttran_vertcs2(o),
           qo_verttran_vtmethod(o)};
      parms(qo_verttran_parameters_ptr(o));
      break;
    case QO_TYPE_PRIMEM:
      v = {qo_primem_unit(o)};
      break;
    case QO_TYPE_SPHEROID:
      v = {qo_spheroid_unit(o)};
      break;
    case QO_TYPE_PARAMETER:
      v = {qo_parameter_unit(o)};
      break;
    default:
      break;
  }
  return v;
}

// Walks two objects side by side and overwrites the codes and authority of the second with those
// of the first. It compares nothing: the caller must already know that the two are equal. A null
// on either side ends that branch, which is how empty parts and parameter slots are passed over.
void CodeCopy(const qo_struct_t *from, qo_struct_t *to) {
  if (!from || !to || !qo_object_p(from) || !qo_object_p(to)) return;
  const qo_header *hf = qo_header_get(from);
  qo_object_code_set(to, qo_object_code_internal(from), qo_object_code_external(from),
                     qo_object_get_orig_code(from), qo_object_dbid(from),
                     qo_header_get_auth_name(hf), qo_header_get_auth_ver(hf));
  // A display name already present is kept. A missing one is cloned, because the source object is
  // deleted by the caller after the copy and must not share it.
  if (!qo_object_dispname(to) && qo_object_dispname(from)) {
    qo_object_dispname_set(to, qo_object_clone(qo_object_dispname(from)));
  }
  const int32_t type = qo_object_type(from);
  // The codes above are copied whatever the types, but the unit reference codes and the pairing of
  // parts below make sense just for two objects of one type.
  if (type != qo_object_type(to)) return;
  qo_uchar disp[QO_DB_NAME_SIZE] = {0}, plural[QO_DB_NAME_SIZE] = {0}, abbr[QO_DB_NAME_SIZE] = {0};
  switch (type) {
    case QO_TYPE_LINUNIT: {
      const int32_t c = qo_linunit_get_refcode(from, disp, plural, abbr);
      qo_linunit_set_refcode(to, c, disp, plural, abbr);
      return;
    }
    case QO_TYPE_AREAUNIT: {
      const int32_t c = qo_areaunit_get_refcode(from, disp, plural, abbr);
      qo_areaunit_set_refcode(to, c, disp, plural, abbr);
      return;
    }
    default:
      break;
  }
  const std::vector<qo_struct_t *> a = Parts(from, true), b = Parts(to, true);
  for (size_t i = 0; i < a.size() && i < b.size(); i++) CodeCopy(a[i], b[i]);
}

qo_struct_t *LookupObj(const qo_struct_t *obj, bool internal);

// Codes an object from the top down. A part that is found as a whole takes its codes and those of
// its own parts in one copy, and the descent stops there; otherwise its codes are cleared and its
// parts are tried one by one. For a projected system with unknown parameters but a known
// geographic system, the first ends with code 0 and the second with its database code.
void CodeSubObjs(qo_struct_t *obj, bool try_self, bool internal) {
  if (!obj || !qo_object_p(obj)) return;
  if (try_self) {
    Obj found(LookupObj(obj, internal));
    if (found) {
      CodeCopy(found.get(), obj);
      return;
    }
  }
  // Clearing comes before the descent so that an object with no equal in the databases does not
  // keep a code or authority it brought along. The 0 also lets a later CodeImpl call return at
  // once.
  qo_object_code_set(obj, 0, 0, 0, 0, "", "");
  for (qo_struct_t *part : Parts(obj, true)) CodeSubObjs(part, true, internal);
}

// Returns a new object that the caller owns, or null, and leaves obj as it was. List types and
// parameters go by code; the other types must match a database record by name and then compare
// equal.
qo_struct_t *LookupObj(const qo_struct_t *obj, bool internal) {
  int32_t type = qo_factory_type(obj);
  if (IsListType(type)) return qo_factory_by_type(type, qo_object_code_external(obj));
  if (type == QO_TYPE_PARAMETER) {
    qo_struct_t *p = qo_factory_by_type(type, qo_object_code_external(obj));
    if (!p) return nullptr;
    qo_struct_t *unit = qo_parameter_unit(obj);
    // The parameter made from the code knows nothing of this use of it, so it gets a copy of the
    // object's unit and the object's value before it is returned as the match.
    qo_parameter_unit_set(p, unit ? qo_object_clone(unit) : nullptr);
    qo_parameter_value_set_si(p, qo_parameter_value_si(obj));
    if (qo_object_code_external(obj) == kDatasetParm) {
      char name[QO_DB_NAME_SIZE];
      qo_parameter_name_set(p, qo_object_name(obj, name));
    }
    return p;
  }
  // Just one type bit may be set, and it must be a factory type. The test type & (type - 1)
  // removes the lowest bit: 8 & 7 is 0 and passes, while a mask of 9 gives 9 & 8 = 8 and is
  // refused.
  if (!(type & QO_FACTORY_TYPES) || (type & (type - 1))) return nullptr;
  char name[QO_DB_NAME_SIZE];
  qo_object_name(obj, name);
  auto rec = std::make_unique<qo_factory_record>();
  Obj clone;
  const qo_struct_t *target = obj;
  if (qo_factory_find_syn(0, nullptr, type, name, "", rec.get())) {
    qo_db_rec_synonym syn;
    std::memcpy(&syn, rec.get(), sizeof(syn));
    // The database object bears the actual name, so an object that uses a synonym is compared
    // through a renamed clone. The caller's object keeps its own name.
    clone.reset(qo_object_clone(obj));
    if (clone) {
      qo_header_set_name(qo_header_get(clone.get()), syn.actual);
      target = clone.get();
    }
  }
  const int32_t temp_id = qo_database_get_temp_id();
  Obj found;
  // Kept apart from the record because the same buffer is filled again by the code search after
  // the loop.
  int32_t found_db = 0;
  // Runs from the last database position to the first and stops at the first equal object, so when
  // two databases hold equal objects the one at the higher position wins.
  for (int32_t pos = qo_database_num_loaded() - 1; pos >= 0 && !found; pos--) {
    const int32_t id = qo_database_id(pos);
    // Objects of the temporary database have external code 0, so that database is searched just
    // for callers that ask for internal codes.
    if (id < 0 || (id == temp_id && !internal)) continue;
    const int32_t t = qo_factory_find_by_name(id, type, name, "!", rec.get(), 1);
    if (!t || DoNotUse(rec->status)) continue;
    Obj made(qo_factory_create_obj_by_type(id, t, nullptr, rec.get(), nullptr));
    // A matching name is not enough: a record with the same name but other contents is dropped
    // here and the search goes on in the next database.
    if (made && qo_object_eq(made.get(), target)) {
      found = std::move(made);
      found_db = id;
    }
  }
  if (!found) return nullptr;
  const int32_t code = qo_object_code_internal(found.get());
  // The code has to lead back to the database the object came from. If a search by code ends in
  // another database, handing the code out would name that other record, so the match is given up.
  if (!qo_factory_find_by_code(0, type, code, rec.get(), QO_DB_SEARCH_FLAG_TEMP) ||
      rec->dbid != found_db) {
    return nullptr;
  }
  return found.release();
}

// Common path of the four code functions. With change set, obj is written to: it takes all codes
// of its match, or has them cleared where nothing matches. The return value is the internal or
// external code, and 0 stands for no code or an unsuitable object.
int32_t CodeImpl(qo_struct_t *obj, bool lookup_zero, bool change, bool internal) {
  qo_factory_init(nullptr, 1);
  if (!obj || !qo_object_p(obj)) return 0;
  const int32_t type = qo_object_type(obj);
  if (type == 0 || !(type & QO_FACTORY_TYPES)) return 0;
  const int32_t own = internal ? qo_object_code_internal(obj) : qo_object_code_external(obj);
  const bool unauthored_list = (IsListType(type) || type == QO_TYPE_PARAMETER) &&
                               !qo_header_get_auth_name(qo_header_get(obj))[0];
  // A stored code of 1 or more is the answer, and 0 means an earlier search failed unless
  // lookup_zero asks for another; a negative code goes on to the search. List objects and
  // parameters without an authority name skip this shortcut when changes are allowed, so that the
  // copy can fill the name in.
  if (!(change && unauthored_list)) {
    if (own >= 1) return own;
    if (own == 0 && !lookup_zero) return 0;
  }
  Obj found(LookupObj(obj, internal));
  int32_t result = 0;
  if (found) {
    result = internal ? qo_object_code_internal(found.get()) : qo_object_code_external(found.get());
    if (!change) return result;
    CodeCopy(found.get(), obj);
  } else {
    if (!change) return 0;
    // The object itself has just been looked up in vain, so try_self is false and the search
    // starts with its parts.
    CodeSubObjs(obj, false, internal);
  }
  // Axes are filled in just where the object has none, so axes read from text are kept. Without a
  // code of 1 or more the axis code passed on is 0.
  const int32_t axis_code = result >= 1 ? qo_factory_find_axis_code(type, result) : 0;
  if (type == QO_TYPE_PROJCS && !qo_projcs_axis_by_order(obj, 1)) {
    qo_projcs_check_axes(obj, axis_code);
  } else if (type == QO_TYPE_VERTCS && !qo_vertcs_axis(obj)) {
    qo_vertcs_check_axes(obj, axis_code);
  } else if (type == QO_TYPE_GEOGCS && !qo_geogcs_axis_by_order(obj, 1)) {
    qo_geogcs_check_axes(obj, axis_code);
  }
  return result;
}

// Counts the objects in the tree that end with code 0, and codes them on the way. If a projected
// system, its geographic system and its datum are all unknown but the units, prime meridian and
// spheroid are found, the result is 1 + 1 + 1 = 3.
int32_t Validate(qo_struct_t *obj) {
  if (!obj || !qo_object_p(obj)) return 0;
  int32_t count = qo_factory_code(obj) == 0 ? 1 : 0;
  std::vector<qo_struct_t *> parts;
  switch (qo_object_type(obj)) {
    case QO_TYPE_GEOGCS:
    case QO_TYPE_GEOXYZCS:
    case QO_TYPE_VERTCS:
    case QO_TYPE_HVCOORDSYS:
    case QO_TYPE_DATUM:
      parts = Parts(obj, false);
      break;
    case QO_TYPE_PROJCS:
      // The projection and the parameters are left out of the count, as are the methods of the
      // transformations below.
      parts = {qo_projcs_geogcs(obj), qo_projcs_linunit(obj)};
      break;
    case QO_TYPE_GEOGTRAN:
      parts = {qo_geogtran_geogcs1(obj), qo_geogtran_geogcs2(obj)};
      break;
    case QO_TYPE_VERTTRAN:
      parts = {qo_verttran_coordsys(obj), qo_verttran_vertcs1(obj), qo_verttran_vertcs2(obj)};
      break;
    default:
      break;
  }
  for (qo_struct_t *p : parts) count += Validate(p);
  return count;
}

// One side of a code change: its authority from the data record, else from the code range.
void FillSide(qo_factory_codechange_side *side) {
  // A side that already has an authority name is left alone, so the values ChangeLookup takes from
  // the change record come first.
  if (!side || side->auth_name[0]) return;
  auto rec = std::make_unique<qo_factory_record>();
  if (qo_factory_find_by_code(0, side->type, side->code, rec.get(), QO_DB_SEARCH_FLAG_TEMP) &&
      rec->auth_name[0]) {
    Copy(side->auth_name, rec->auth_name);
    Copy(side->auth_version, rec->auth_version);
    return;
  }
  // No usable data record was found, so the first member type with a code range that holds the
  // code supplies the authority. If there is none, the name stays empty and the lookup still
  // succeeds.
  int32_t members[3];
  const int n = MemberTypes(side->type, true, members);
  for (int i = 0; i < n; i++) {
    qo_coderange range;
    const qo_coderange *r = qo_factory_coderanges_entry(members[i], &range, side->code);
    if (r) {
      Copy(side->auth_name, r->auth_name);
      Copy(side->auth_version, r->auth_version);
      return;
    }
  }
}

// Returns 0 on success and -1 when there is no change record or no place to put a result. On
// failure neither output is touched. Either output may be null.
int ChangeLookup(int32_t type, int32_t code, int32_t kind, qo_factory_codechange_side *old_side,
                 qo_factory_codechange_side *new_side) {
  qo_factory_init(nullptr, 1);
  if (!old_side && !new_side) return -1;
  auto rec = std::make_unique<qo_factory_record>();
  if (!qo_factory_find_chg(0, nullptr, type, code, kind, rec.get(), nullptr)) return -1;
  qo_db_rec_codechange chg;
  std::memcpy(&chg, rec.get(), sizeof(chg));
  qo_factory_codechange_side o{type, chg.old_code, "", ""}, n{type, chg.new_code, "", ""};
  // The authority in the record is given to the side whose code was searched for; FillSide finds
  // that of the other side.
  qo_factory_codechange_side &asked = kind == QO_DB_SEARCH_OLDCODE ? o : n;
  Copy(asked.auth_name, rec->auth_name);
  Copy(asked.auth_version, rec->auth_version);
  FillSide(&o);
  FillSide(&n);
  if (old_side) *old_side = o;
  if (new_side) *new_side = n;
  return 0;
}

// gcsvcs record field of a code map: 0 geographic, 1 3-D geographic, 2 vertical.
int32_t CodeMap(int32_t type, int32_t code, int field, int32_t flags) {
  qo_factory_init(nullptr, 1);
  auto rec = std::make_unique<qo_factory_record>();
  const bool by_gcs = type == QO_TYPE_GEOGCS;
  // One of the two keys is the code and the other is 0, depending on which system the caller
  // starts from. A type other than geographic is taken as a vertical key.
  if (!qo_factory_find_gve(0, nullptr, type, by_gcs ? code : 0, by_gcs ? 0 : code, rec.get(),
                           flags)) {
    return 0;
  }
  qo_db_rec_gcsvcs g;
  std::memcpy(&g, rec.get(), sizeof(g));
  return field == 0 ? g.gcs : field == 1 ? g.gcs3d : g.vcs;
}

}  // namespace

extern "C" {

int32_t qo_factory_code(qo_struct_t *obj) {
  return CodeImpl(obj, false, true, false);
}
int32_t qo_factory_code_internal(qo_struct_t *obj) {
  return CodeImpl(obj, false, true, true);
}
int32_t qo_factory_code_const(const qo_struct_t *obj) {
  // The cast is for the shared signature: with change false, CodeImpl returns before the steps
  // that write to the object. A stored internal code of 0 is returned as it is.
  return CodeImpl(const_cast<qo_struct_t *>(obj), false, false, true);
}
int32_t qo_factory_code_const_internal(const qo_struct_t *obj) {
  // Differs from the function above in that a stored 0 does not end the call but starts a new
  // search.
  return CodeImpl(const_cast<qo_struct_t *>(obj), true, false, true);
}
int32_t qo_factory_code_validate(qo_struct_t *obj) {
  return Validate(obj);
}

int qo_factory_codechange_lookup_old(int32_t type, int32_t code,
                                     qo_factory_codechange_side *old_side,
                                     qo_factory_codechange_side *new_side) {
  return ChangeLookup(type, code, QO_DB_SEARCH_OLDCODE, old_side, new_side);
}
int qo_factory_codechange_lookup_new(int32_t type, int32_t code,
                                     qo_factory_codechange_side *old_side,
                                     qo_factory_codechange_side *new_side) {
  return ChangeLookup(type, code, QO_DB_SEARCH_NEWCODE, old_side, new_side);
}
int qo_factory_codechange_lookup(int32_t type, int32_t code, qo_factory_codechange_side *old_side,
                                 qo_factory_codechange_side *new_side) {
  // The code is first taken as an old one. A code that is old in one change and new in another is
  // therefore reported from the first.
  if (qo_factory_codechange_lookup_old(type, code, old_side, new_side) == 0) return 0;
  return qo_factory_codechange_lookup_new(type, code, old_side, new_side);
}

int32_t qo_factory_gcs_code_to_g3d_code(int32_t code) {
  return CodeMap(QO_TYPE_GEOGCS, code, 1, 0);
}
int32_t qo_factory_gcs_code_to_vcs_code(int32_t code) {
  return CodeMap(QO_TYPE_GEOGCS, code, 2, 0);
}
int32_t qo_factory_vcs_code_to_gcs_code(int32_t code) {
  return CodeMap(QO_TYPE_VERTCS, code, 0, 0);
}
int32_t qo_factory_gcs_code_to_g3d_code_internal(int32_t code) {
  return CodeMap(QO_TYPE_GEOGCS, code, 1, QO_DB_SEARCH_FLAG_TEMP);
}
int32_t qo_factory_gcs_code_to_vcs_code_internal(int32_t code) {
  return CodeMap(QO_TYPE_GEOGCS, code, 2, QO_DB_SEARCH_FLAG_TEMP);
}
int32_t qo_factory_vcs_code_to_gcs_code_internal(int32_t code) {
  return CodeMap(QO_TYPE_VERTCS, code, 0, QO_DB_SEARCH_FLAG_TEMP);
}

// Returns 0 just when a macro name was found. Otherwise it returns -1, yet a non-null buffer still
// holds the code as decimal text. The buffer needs room for QO_DB_NAME_SIZE characters.
int qo_factory_int_to_defstring(int32_t type, int32_t code, char *buffer) {
  qo_factory_init(nullptr, 1);
  if (!buffer) return -1;
  if (code == 0) {
    std::strcpy(buffer, "0");
    return -1;
  }
  auto rec = std::make_unique<qo_factory_record>();
  int32_t members[3];
  const int n = MemberTypes(type, true, members);
  for (int i = 0; i < n; i++) {
    if (qo_database_search(0, nullptr, members[i], QO_DB_REC_DEFSTRING, &code, QO_DB_SEARCH_CODE,
                           rec.get()) == 0) {
      qo_db_rec_defstring d;
      std::memcpy(&d, rec.get(), sizeof(d));
      qo_strncpy(buffer, d.macro, QO_DB_NAME_SIZE);
      return 0;
    }
  }
  // Sixteen bytes are enough for any 32-bit value: -2147483648 takes 11 characters and the
  // terminator.
  std::snprintf(buffer, 16, "%d", code);
  return -1;
}

// Accepts a number or a macro name after optional white space and returns its code, or 0. The mask
// is cleared first, so it is 0 after each failure.
int32_t qo_factory_defstring_to_int(int32_t type, int32_t *mask, const char *text) {
  qo_factory_init(nullptr, 1);
  if (mask) *mask = 0;
  while (text && *text && qo_isspace(static_cast<unsigned char>(*text))) text++;
  if (!text || !*text) return 0;
  if (qo_isdigit(static_cast<unsigned char>(*text))) {
    const long v = std::strtol(text, nullptr, 10);
    // Checked before the narrowing cast: with a 64-bit long, 4294967297 would otherwise become
    // code 1. Text after the digits is ignored, and a leading minus sign sends the text to the
    // macro search instead.
    if (v <= 0 || v > INT32_MAX) return 0;
    const int32_t code = static_cast<int32_t>(v);
    // A number counts as a code just if it falls in a known range for the type; the mask then
    // tells which types own it.
    const int32_t owners = qo_factory_coderanges_mask(type, code);
    if (!owners) return 0;
    if (mask) *mask = owners;
    return code;
  }
  char key[QO_DB_NAME_SIZE];
  Copy(key, text);
  auto rec = std::make_unique<qo_factory_record>();
  int32_t members[3];
  int n = MemberTypes(type, true, members);
  // A mask of several types (as the entry points pass for "any type") tries each of its bits.
  std::vector<int32_t> types(members, members + n);
  // A single member with several bits means the mask was not split up. For a mask of 9, table
  // entries of type 1 and type 8 each share a bit with it and are tried in table order.
  if (n == 1 && (type & (type - 1))) {
    types.clear();
    for (const qo_coderange_tbl *t = qo_coderanges_tbl; t->type; t++) {
      if (type & t->type) types.push_back(t->type);
    }
  }
  for (int32_t t : types) {
    if (qo_database_search(0, nullptr, t, QO_DB_REC_DEFSTRING, key, QO_DB_SEARCH_NAME,
                           rec.get()) == 0) {
      qo_db_rec_defstring d;
      std::memcpy(&d, rec.get(), sizeof(d));
      // A caller that asked for a unit of no special kind gets that same general type back, not
      // the kind that matched.
      if (mask) *mask = type == QO_TYPE_UNIT ? QO_TYPE_UNIT : t;
      return d.code;
    }
  }
  return 0;
}

}  // extern "C"

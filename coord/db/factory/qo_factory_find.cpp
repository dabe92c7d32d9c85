/* Record lookup: the data record of an object type by code (through a code change) or by name
 * (through synonyms and the "GCS_" / "HVC_" / "D_" prefixes), its header completed with display
 * name, authority and status; the small finders of the other record kinds; and the step that
 * turns a code into an object. */
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

namespace {

// Types whose records are searched directly under their own type. A type that is neither here nor
// in IsListType must expand to several members in MemberTypes, or FindByKey finds nothing for it.
constexpr int32_t kSingleTypes[] = {
    QO_TYPE_GEOGCS,   QO_TYPE_PROJCS,   QO_TYPE_GEOXYZCS,  QO_TYPE_VERTCS,   QO_TYPE_HVCOORDSYS,
    QO_TYPE_DATUM,    QO_TYPE_VDATUM,   QO_TYPE_GEOGTRAN,  QO_TYPE_VERTTRAN, QO_TYPE_LINUNIT,
    QO_TYPE_ANGUNIT,  QO_TYPE_SCALEUNIT, QO_TYPE_AREAUNIT, QO_TYPE_PRIMEM,   QO_TYPE_SPHEROID};

bool IsSingle(int32_t type) {
  for (int32_t t : kSingleTypes) {
    if (t == type) return true;
  }
  return false;
}

// These types are answered by the method, projection and parameter lists through ListLookup,
// without a database search.
bool IsListType(int32_t type) {
  return type == QO_TYPE_METHOD || type == QO_TYPE_HTMETHOD || type == QO_TYPE_PROJECTION ||
         type == QO_TYPE_PARAMETER || type == QO_TYPE_VTMETHOD;
}

// The {name, authority} key of the synonym searches.
struct SynKey {
  char name[QO_DB_NAME_SIZE];
  char authority[QO_DB_AUTH_VERSION_SIZE];
};

// Zeroing the struct first leaves no stray stack bytes behind the two strings. A null authority
// becomes an empty string in Copy, and text that is too long is cut to its field.
SynKey MakeSynKey(const char *name, const char *authority) {
  SynKey k{};
  Copy(k.name, name);
  Copy(k.authority, authority);
  return k;
}

// Name and code of a list entry (method, planar method, projection, parameter, vertical method).
bool ListLookup(int32_t type, const void *key, int32_t kind, qo_factory_record *out) {
  // The name doubles as the hit flag: it stays null when the list has no entry or the kind is
  // neither code nor name, and then out is left untouched.
  const char *name = nullptr;
  int32_t code = 0;
  // Generic because the lists need not share an entry type; a null entry changes nothing.
  auto take = [&](const auto *entry) {
    if (entry) {
      name = entry->name;
      code = entry->code;
    }
  };
  if (kind == QO_DB_SEARCH_CODE) {
    int32_t c;
    // The key arrives as an untyped pointer, so the code is copied out rather than read through a
    // cast.
    std::memcpy(&c, key, sizeof(c));
    switch (type) {
      case QO_TYPE_METHOD: take(qo_methlist_from_code(c)); break;
      case QO_TYPE_HTMETHOD: take(qo_htmethlist_from_code(c)); break;
      case QO_TYPE_PROJECTION: take(qo_projlist_from_code(c)); break;
      case QO_TYPE_PARAMETER: take(qo_parmlist_from_code(c)); break;
      case QO_TYPE_VTMETHOD: take(qo_vtmethlist_from_code(c)); break;
      default: break;
    }
  } else if (kind == QO_DB_SEARCH_NAME) {
    const char *n = static_cast<const char *>(key);
    switch (type) {
      case QO_TYPE_METHOD: take(qo_methlist_from_name(n)); break;
      case QO_TYPE_HTMETHOD: take(qo_htmethlist_from_name(n)); break;
      case QO_TYPE_PROJECTION: take(qo_projlist_from_name(n)); break;
      case QO_TYPE_PARAMETER: take(qo_parmlist_from_name(n)); break;
      case QO_TYPE_VTMETHOD: take(qo_vtmethlist_from_name(n)); break;
      default: break;
    }
  }
  if (!name) return false;
  // Empty name, authority and database fields matter here: qo_factory_find_hdr_update fills what
  // is still empty, and with a zero dbid it takes nothing from a database's own settings.
  std::memset(out, 0, sizeof(*out));
  Copy(out->name, name);
  out->data.code = code;
  out->status = QO_STATUS_CODE;
  return true;
}

// Returns the concrete type that answered, which for a composite type is one of its members, or 0
// on a miss. The key is an int32_t code or a name, as kind says.
int32_t FindByKey(int32_t id, const char *language, int32_t type, const void *key, int32_t kind,
                  int32_t former_code, qo_factory_record *out, int32_t flags) {
  int32_t found = 0;
  if (IsSingle(type)) {
    if (qo_database_search_internal(id, language, type, QO_DB_REC_DATA, key, kind, out, flags) ==
        0) {
      found = type;
    }
  } else if (IsListType(type)) {
    if (ListLookup(type, key, kind, out)) found = type;
  } else {
    int32_t members[3];
    const int n = MemberTypes(type, false, members);
    // MemberTypes gives one member for a type it does not expand and none for type 0; both end
    // here as not found, since the searchable single types were handled above.
    if (n > 1) {
      // The first member that answers wins, so for a coordinate system a geographic record hides a
      // projected one with the same key.
      for (int i = 0; i < n && !found; i++) {
        if (qo_database_search_internal(id, language, members[i], QO_DB_REC_DATA, key, kind, out,
                                        flags) == 0) {
          found = members[i];
        }
      }
    }
  }
  // A do-not-use record still counts as found but keeps its bare header; qo_factory_create_by_type
  // turns that status into an error.
  if (found && out->status != QO_STATUS_DO_NOT_USE) {
    qo_factory_find_hdr_update(found, former_code, out);
  }
  return found;
}

// The prefix a type's names may carry, and its retry rule.
const char *TypePrefix(int32_t type) {
  switch (type) {
    case QO_TYPE_GEOGCS:
    // The composite is retried with the geographic prefix; FindByKey then tries both of its
    // members with that name.
    case QO_TYPE_COORDSYS:
      return "GCS_";
    case QO_TYPE_HVCOORDSYS:
      return "HVC_";
    case QO_TYPE_DATUM:
      return "D_";
    default:
      return nullptr;
  }
}

// Strips the prefix if the name has it, else puts it in front: with "D_", "D_Foo" becomes "Foo"
// and "Foo" becomes "D_Foo".
std::string TogglePrefix(const char *name, const char *prefix, bool ignore_case) {
  const size_t n = std::strlen(prefix);
  const bool has = ignore_case ? qo_strncmp_i(name, prefix, static_cast<int>(n)) == 0
                               : std::strncmp(name, prefix, n) == 0;
  std::string out = has ? std::string(name + n) : std::string(prefix) + name;
  // Cut to what a name field holds beside its terminator, as a prefixed name may have outgrown it.
  if (out.size() > QO_DB_NAME_SIZE - 1) out.resize(QO_DB_NAME_SIZE - 1);
  return out;
}

// Tries the name with the given authority, then with an empty one, so a synonym stored without an
// authority serves as fallback.
bool SearchSyn(int32_t id, const char *language, int32_t type, const char *name,
               const char *authority, qo_factory_record *out) {
  SynKey k = MakeSynKey(name, authority);
  if (qo_database_search(id, language, type, QO_DB_REC_SYNONYM, &k, QO_DB_SEARCH_SYNONYM, out) ==
      0) {
    return true;
  }
  // With a null or empty authority the first search already used the empty key, so a second one
  // would repeat it.
  if (authority && *authority) {
    k = MakeSynKey(name, "");
    return qo_database_search(id, language, type, QO_DB_REC_SYNONYM, &k, QO_DB_SEARCH_SYNONYM,
                              out) == 0;
  }
  return false;
}

// A finder over the members of a type in the synonym order: 1 when one answers.
template <typename Fn>
int ForMembers(int32_t type, Fn &&fn) {
  // Three slots match the largest set MemberTypes writes. The walk stops at the first member whose
  // callback returns true.
  int32_t members[3];
  const int n = MemberTypes(type, true, members);
  for (int i = 0; i < n; i++) {
    if (fn(members[i])) return 1;
  }
  return 0;
}

}  // namespace

namespace qo_factory_detail {

int MemberTypes(int32_t type, bool synonym_order, int32_t out[3]) {
  switch (type) {
    case QO_TYPE_COORDSYS:
      out[0] = QO_TYPE_GEOGCS;
      out[1] = QO_TYPE_PROJCS;
      return 2;
    case QO_TYPE_HVDATUM:
      out[0] = QO_TYPE_DATUM;
      out[1] = QO_TYPE_VDATUM;
      return 2;
    case QO_TYPE_TRANSFORM:
      out[0] = QO_TYPE_GEOGTRAN;
      out[1] = QO_TYPE_VERTTRAN;
      return 2;
    case QO_TYPE_UNIT:
      // The order decides which unit wins when two kinds share a name or code: synonym-like
      // searches try angular units first, data searches linear units first.
      out[0] = synonym_order ? QO_TYPE_ANGUNIT : QO_TYPE_LINUNIT;
      out[1] = synonym_order ? QO_TYPE_LINUNIT : QO_TYPE_ANGUNIT;
      out[2] = QO_TYPE_SCALEUNIT;
      return 3;
    default:
      // Any other type is its own single member. Type 0 yields a count of 0, so callers' loops do
      // not run.
      out[0] = type;
      return type ? 1 : 0;
  }
}

}  // namespace qo_factory_detail

extern "C" {

// Follows one code change, then looks up the data record. With a change record from 100 to 200,
// asking for 100 searches 200 and hands 100 on as the former code, which sets the status to
// QO_STATUS_CODECHANGE. If 200 has no record the result is 0; the old code is not tried again.
int32_t qo_factory_find_by_code(int32_t id, int32_t type, int32_t code, qo_factory_record *out,
                                int32_t flags) {
  qo_factory_init(nullptr, 1);
  if (!out) return 0;
  int32_t former = 0;
  // The caller's record serves as scratch space for the code change record here.
  if (qo_factory_find_chg(id, nullptr, type, code, QO_DB_SEARCH_OLDCODE, out, nullptr)) {
    qo_db_rec_codechange chg;
    std::memcpy(&chg, out, sizeof(chg));
    // A record without a positive new code, or one that maps the code to itself, leaves the lookup
    // on the code asked for.
    if (chg.new_code > 0 && chg.new_code != code) {
      former = code;
      code = chg.new_code;
    }
  }
  // Clears the bytes of the code change record, which would otherwise be taken for name and
  // authority fields that are already filled.
  std::memset(out, 0, sizeof(*out));
  return FindByKey(id, nullptr, type, &code, QO_DB_SEARCH_CODE, former, out, flags);
}

int32_t qo_factory_find_by_name(int32_t id, int32_t type, const char *name, const char *authority,
                                qo_factory_record *out, int32_t flags) {
  qo_factory_init(nullptr, 1);
  if (!out || !name) return 0;
  std::memset(out, 0, sizeof(*out));
  // The name to search lives in its own buffer because out is overwritten by the synonym lookups.
  char key[QO_DB_NAME_SIZE];
  Copy(key, name);
  int32_t members[3];
  const int n = MemberTypes(type, true, members);
  for (int i = 0; i < n; i++) {
    // Synonyms are looked up with id 0, while the data record is searched under the caller's id.
    // The first member with a synonym replaces the key by the actual name; without one the key
    // stays as given.
    if (qo_factory_find_syn(0, nullptr, members[i], name, authority, out)) {
      qo_db_rec_synonym syn;
      std::memcpy(&syn, out, sizeof(syn));
      Copy(key, syn.actual);
      break;
    }
  }
  std::memset(out, 0, sizeof(*out));
  int32_t found = FindByKey(id, nullptr, type, key, QO_DB_SEARCH_NAME, 0, out, flags);
  if (found) return found;
  const char *prefix = TypePrefix(type);
  if (!prefix) return 0;
  const size_t plen = std::strlen(prefix);
  // A name that already has the prefix, compared with case, was just searched in that form, so
  // there is nothing to add.
  if (std::strncmp(key, prefix, plen) == 0) return 0;
  // Prefix and name together must fit the key; a cut name could match a different record.
  if (std::strlen(key) > QO_DB_NAME_SIZE - 1 - plen) return 0;
  char retry[QO_DB_NAME_SIZE];
  Copy(retry, (std::string(prefix) + key).c_str());
  // Drops whatever the failed search left in the record before the second try.
  std::memset(out, 0, sizeof(*out));
  return FindByKey(id, nullptr, type, retry, QO_DB_SEARCH_NAME, 0, out, flags);
}

// Completes a record in place, filling fields that are still empty. The status is settled in a
// fixed order: code change, deprecation record, the status the record already has, the database's
// status, then QO_STATUS_USER.
void qo_factory_find_hdr_update(int32_t type, int32_t former_code, qo_factory_record *rec) {
  if (!rec) return;
  rec->former_code = former_code;
  const int32_t code = rec->data.code;
  // db stays null for records that come from no database, such as list entries, so each later use
  // tests it.
  const qo_database *db = rec->dbid > 0 ? qo_factory_database_find(rec->dbid) : nullptr;
  // Takes the display name, version and deprecation records, so that rec is not overwritten by
  // these searches.
  auto tmp = std::make_unique<qo_factory_record>();
  if (rec->uname[0] == 0 &&
      qo_database_search(0, nullptr, type, QO_DB_REC_DISPNAME, &code, QO_DB_SEARCH_CODE,
                         tmp.get()) == 0) {
    qo_db_rec_dispname d;
    std::memcpy(&d, tmp.get(), sizeof(d));
    qo_strncpy_u(rec->uname, d.dispname, QO_DB_NAME_SIZE);
  }
  // Name and version are filled as a pair, and not at all if either is set, so parts of two
  // sources are not mixed.
  if (!rec->auth_name[0] && !rec->auth_version[0]) {
    bool found = false;
    // The version record of the former code is preferred when the record's database asks for old
    // versions; otherwise, or on a miss, the current code's record is used.
    if (former_code > 0 && db && (db->mode & QO_DB_MODE_USEOLDVER)) {
      found = qo_database_search(0, nullptr, type, QO_DB_REC_VERSION, &former_code,
                                 QO_DB_SEARCH_CODE, tmp.get()) == 0;
    }
    if (!found) {
      found = qo_database_search(0, nullptr, type, QO_DB_REC_VERSION, &code, QO_DB_SEARCH_CODE,
                                 tmp.get()) == 0;
    }
    if (found) {
      qo_db_rec_version v;
      std::memcpy(&v, tmp.get(), sizeof(v));
      Copy(rec->auth_name, v.auth_name);
      Copy(rec->auth_version, v.auth_version);
    }
    // Fallbacks run from specific to general: version record, the database's own authority, the
    // code range that holds the code, and at last "CUSTOM".
    if (!rec->auth_name[0] && db && db->auth_name[0]) {
      Copy(rec->auth_name, db->auth_name);
      Copy(rec->auth_version, db->auth_version);
    }
    qo_coderange range;
    const qo_coderange *r;
    if (!rec->auth_name[0] && (r = qo_factory_coderanges_entry(type, &range, code)) != nullptr) {
      Copy(rec->auth_name, r->auth_name);
      Copy(rec->auth_version, r->auth_version);
    }
    if (!rec->auth_name[0]) Copy(rec->auth_name, "CUSTOM");
  }
  // A changed code outranks deprecation, so the deprecation search is skipped.
  if (former_code >= 1) {
    rec->status = QO_STATUS_CODECHANGE;
    return;
  }
  if (qo_database_search(0, nullptr, type, QO_DB_REC_DEPRECATED, &code, QO_DB_SEARCH_CODE,
                         tmp.get()) == 0) {
    qo_db_rec_deprecated d;
    std::memcpy(&d, tmp.get(), sizeof(d));
    rec->status = d.status;
  }
  // Zero means no status yet; a status from the deprecation record or the search stands.
  if (rec->status != 0) return;
  rec->status = db && db->status ? db->status : QO_STATUS_USER;
}

// The same completion for a finished object instead of a record. It differs in that the former
// code's version record is tried without asking a database mode, and no database supplies an
// authority or a status.
void qo_factory_find_obj_update(int32_t type, int32_t former_code, qo_struct_t *obj) {
  if (!obj || !qo_object_p(obj)) return;
  qo_header *h = qo_header_get(obj);
  const int32_t code = qo_object_code_external(obj);
  // Written even when former_code is 0, so an older original code does not linger.
  qo_header_set_orig_code(h, former_code);
  auto tmp = std::make_unique<qo_factory_record>();
  if (!qo_object_dispname(obj) &&
      qo_database_search(0, nullptr, type, QO_DB_REC_DISPNAME, &code, QO_DB_SEARCH_CODE,
                         tmp.get()) == 0) {
    qo_db_rec_dispname d;
    std::memcpy(&d, tmp.get(), sizeof(d));
    qo_struct_t *dn = qo_dispname_new_errext_u(d.dispname, nullptr);
    // If the display name cannot be created the object simply goes without one; no error is
    // reported.
    if (dn) qo_object_dispname_set(obj, dn);
  }
  if (!qo_header_get_auth_name(h)[0] && !qo_header_get_auth_ver(h)[0]) {
    bool found = false;
    if (former_code > 0) {
      found = qo_database_search(0, nullptr, type, QO_DB_REC_VERSION, &former_code,
                                 QO_DB_SEARCH_CODE, tmp.get()) == 0;
    }
    if (!found) {
      found = qo_database_search(0, nullptr, type, QO_DB_REC_VERSION, &code, QO_DB_SEARCH_CODE,
                                 tmp.get()) == 0;
    }
    qo_coderange range;
    const qo_coderange *r;
    if (found) {
      qo_db_rec_version v;
      std::memcpy(&v, tmp.get(), sizeof(v));
      qo_header_set_auth_name(h, v.auth_name);
      qo_header_set_auth_ver(h, v.auth_version);
    } else if ((r = qo_factory_coderanges_entry(type, &range, code)) != nullptr) {
      qo_header_set_auth_name(h, r->auth_name);
      qo_header_set_auth_ver(h, r->auth_version);
    }
    if (!qo_header_get_auth_name(h)[0]) qo_header_set_auth_name(h, "CUSTOM");
  }
  if (former_code >= 1) {
    qo_header_set_status(h, QO_STATUS_CODECHANGE);
    return;
  }
  if (qo_database_search(0, nullptr, type, QO_DB_REC_DEPRECATED, &code, QO_DB_SEARCH_CODE,
                         tmp.get()) == 0) {
    qo_db_rec_deprecated d;
    std::memcpy(&d, tmp.get(), sizeof(d));
    qo_header_set_status(h, d.status);
  }
  if (qo_header_get_status(h) == 0) qo_header_set_status(h, QO_STATUS_USER);
}

// Finds the record, refuses a do-not-use one, then builds the object from it. A missing record
// returns null with err left cleared, while a refused one sets error 509, so callers can tell the
// two apart.
qo_struct_t *qo_factory_create_by_type(int32_t id, int32_t type, const char *authority,
                                       int32_t code, qo_errext *err) {
  qo_err_clear(err);
  auto rec = std::make_unique<qo_factory_record>();
  const int32_t found = qo_factory_find_by_code(id, type, code, rec.get(), QO_DB_SEARCH_FLAG_TEMP);
  if (!found) return nullptr;
  if (DoNotUse(rec->status)) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_DATABASE, 509, "qo_factory_create_by_type", "%d", code);
    return nullptr;
  }
  // Passes the concrete type that answered, not the requested type, which may be composite.
  qo_struct_t *obj = qo_factory_create_obj_by_type(id, found, authority, rec.get(), err);
  if (obj && rec->uname[0]) qo_object_uname_set(obj, rec->uname);
  return obj;
}

// For each member tries the name as given and then with its prefix toggled, both with and without
// the authority, before going on to the next member. That makes up to four searches per member.
int qo_factory_find_syn(int32_t id, const char *language, int32_t type, const char *name,
                        const char *authority, qo_factory_record *out) {
  if (!name || !out) return 0;
  return ForMembers(type, [&](int32_t t) {
    if (SearchSyn(id, language, t, name, authority, out)) return true;
    // The prefix follows the member, not the requested type, so within a coordinate system the
    // toggled name is tried for geographic systems and not for projected ones.
    const char *prefix = t == QO_TYPE_GEOGCS     ? "GCS_"
                         : t == QO_TYPE_HVCOORDSYS ? "HVC_"
                         : t == QO_TYPE_DATUM      ? "D_"
                                                   : nullptr;
    if (!prefix) return false;
    // Case is ignored when stripping: "gcs_Foo" becomes "Foo".
    const std::string other = TogglePrefix(name, prefix, true);
    return SearchSyn(id, language, t, other.c_str(), authority, out);
  });
}

// QO_DB_SEARCH_OLDCODE and QO_DB_SEARCH_NEWCODE match the code on one side of a change;
// QO_DB_SEARCH_CODE tries the old side first, then the new one. Other kinds find nothing.
int qo_factory_find_chg(int32_t id, const char *language, int32_t type, int32_t code, int32_t kind,
                        qo_factory_record *out, int32_t *type_out) {
  if (!out) return 0;
  if (kind != QO_DB_SEARCH_CODE && kind != QO_DB_SEARCH_OLDCODE && kind != QO_DB_SEARCH_NEWCODE) {
    return 0;
  }
  return ForMembers(type, [&](int32_t t) {
    // Set before the search, so after a hit it names the member that answered and after a miss the
    // last one tried. Callers should read it only when 1 is returned.
    if (type_out) *type_out = t;
    if (kind != QO_DB_SEARCH_NEWCODE &&
        qo_database_search(id, language, t, QO_DB_REC_CODECHANGE, &code, QO_DB_SEARCH_OLDCODE,
                           out) == 0) {
      return true;
    }
    return kind != QO_DB_SEARCH_OLDCODE &&
           qo_database_search(id, language, t, QO_DB_REC_CODECHANGE, &code, QO_DB_SEARCH_NEWCODE,
                              out) == 0;
  });
}

// A composite type is tried in synonym order, so for units an angular unit's description comes
// before a linear unit's.
int qo_factory_find_dsc(int32_t id, const char *language, int32_t type, int32_t code,
                        qo_factory_record *out) {
  if (!out) return 0;
  return ForMembers(type, [&](int32_t t) {
    return qo_database_search(id, language, t, QO_DB_REC_DESCRIPTION, &code, QO_DB_SEARCH_CODE,
                              out) == 0;
  });
}

// Axis records are looked up for these three concrete types; a composite type gives 0 rather than
// being expanded.
int qo_factory_find_axi(int32_t id, const char *language, int32_t type, int32_t code,
                        qo_factory_record *out) {
  if (!out || (type != QO_TYPE_GEOGCS && type != QO_TYPE_PROJCS && type != QO_TYPE_VERTCS)) {
    return 0;
  }
  return qo_database_search(id, language, type, QO_DB_REC_AXIS, &code, QO_DB_SEARCH_CODE, out) ==
         0;
}

// Reads the axis field of the record found with id 0, or returns 0 when there is no axis record.
int32_t qo_factory_find_axis_code(int32_t type, int32_t code) {
  auto rec = std::make_unique<qo_factory_record>();
  if (!qo_factory_find_axi(0, nullptr, type, code, rec.get())) return 0;
  qo_db_rec_axis a;
  std::memcpy(&a, rec.get(), sizeof(a));
  return a.axis;
}

int qo_factory_find_epc(int32_t id, const char *language, int32_t type, int32_t code,
                        qo_factory_record *out) {
  if (!out || (type != QO_TYPE_GEOGCS && type != QO_TYPE_VERTCS)) return 0;
  return qo_database_search(id, language, type, QO_DB_REC_EPOCH, &code, QO_DB_SEARCH_CODE, out) ==
         0;
}

int qo_factory_find_exc(int32_t id, const char *language, int32_t type, int32_t code1,
                        int32_t code2, qo_factory_record *out) {
  if (!out || (type != QO_TYPE_GEOGTRAN && type != QO_TYPE_VERTTRAN)) return 0;
  // The key holds the two codes in argument order; a swapped pair is not tried here.
  const int32_t key[2] = {code1, code2};
  return qo_database_search(id, language, type, QO_DB_REC_EXCEPTION, key, QO_DB_SEARCH_RELATION,
                            out) == 0;
}

int qo_factory_find_gve(int32_t id, const char *language, int32_t type, int32_t code1,
                        int32_t code2, qo_factory_record *out, int32_t flags) {
  if (!out) return 0;
  // The type picks which half of the pair is searched, and the other half stays 0. For
  // QO_TYPE_GEOGCS with codes 10 and 20 the key is {10, 0}, and the 20 is ignored.
  int32_t key[2] = {0, 0};
  if (type == QO_TYPE_GEOGCS) {
    key[0] = code1;
  } else if (type == QO_TYPE_VERTCS) {
    key[1] = code2;
  } else {
    return 0;
  }
  return qo_database_search_internal(id, language, type, QO_DB_REC_GCSVCS, key,
                                     QO_DB_SEARCH_RELATION, out, flags) == 0;
}

// Tests data record names alone: neither synonyms nor prefix variants count as existing. A name
// longer than the field is compared in its cut form.
int qo_factory_name_exists(int32_t type, const char *name) {
  if (!name || !*name) return 0;
  char key[QO_DB_NAME_SIZE];
  Copy(key, name);
  auto rec = std::make_unique<qo_factory_record>();
  return ForMembers(type, [&](int32_t t) {
    return qo_database_search_internal(0, nullptr, t, QO_DB_REC_DATA, key, QO_DB_SEARCH_NAME,
                                       rec.get(), QO_DB_SEARCH_FLAG_TEMP) == 0;
  });
}

}  // extern "C"

/* The factory's entry points: objects by type and code (the code ranges choosing the type when
 * none is given), objects from any text (name, code, macro name, WKT, XML, PROJ.4), the area of
 * use of a code, the synonym lookups the object model calls back, the concrete type of a unit,
 * unit cross references and datum ensembles. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_format.h"
#include "coord/core/model/qo_unit.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory_internal.h"

using namespace qo_factory_detail;

namespace {

constexpr int32_t kSeverityError = QO_SEV_ERROR;
// These two names are what errors report as their source. The short forms all pass through the
// same routine, so an error raised there carries this name whichever of them was called.
constexpr const char *kByType = "qo_factory_by_type_errext";
constexpr const char *kFromString = "qo_factory_object_from_string_by_type_errext";

// Tries the name as given, then with its type prefix added or removed, then, for units when asked,
// the display and plural names. A hit fills buf and returns it; a miss returns the caller's own
// name pointer, so callers must use the return value and not buf. The argument kind chooses
// whether the name is matched as a synonym or as an actual name.
const char *SynonymLookup(int32_t type, const char *name, const char *authority, char *buf,
                          char *orig, int32_t kind, bool unit_walk) {
  if (orig) orig[0] = '\0';
  // Without a buffer there is nowhere to put a result, so the name comes back without a search.
  if (!buf) return name;
  if (!name || !*name) {
    buf[0] = '\0';
    return buf;
  }
  auto rec = std::make_unique<qo_factory_record>();
  auto try_name = [&](const char *n) {
    // The search takes the key as raw memory, name first and authority directly after it, so the
    // order and sizes of these two fields must stay as they are.
    struct {
      char name[QO_DB_NAME_SIZE];
      char authority[QO_DB_AUTH_VERSION_SIZE];
    } key{};
    Copy(key.name, n);
    Copy(key.authority, authority);
    bool found = qo_database_search(0, nullptr, type, QO_DB_REC_SYNONYM, &key, kind, rec.get()) ==
                 0;
    // Only a search made without an authority is repeated under EPSG; an authority the caller gave
    // is not replaced.
    if (!found && !key.authority[0]) {
      Copy(key.authority, "EPSG");
      found = qo_database_search(0, nullptr, type, QO_DB_REC_SYNONYM, &key, kind, rec.get()) == 0;
    }
    if (!found) return false;
    qo_db_rec_synonym syn;
    // The search fills a general record buffer; the synonym is copied out of it into its own type
    // instead of being read through a cast pointer.
    std::memcpy(&syn, rec.get(), sizeof(syn));
    qo_strncpy(buf, syn.actual, QO_DB_NAME_SIZE);
    // The original gets the caller's spelling, not the variant with the changed prefix. For a
    // synonym marked as a mistake it stays empty, so the caller can tell a misspelling from a true
    // alias.
    if (orig && syn.mistake == 0) qo_strncpy(orig, name, QO_DB_NAME_SIZE);
    return true;
  };
  if (try_name(name)) return buf;
  const char *prefix = type == QO_TYPE_GEOGCS       ? "GCS_"
                       : type == QO_TYPE_HVCOORDSYS ? "HVC_"
                       : type == QO_TYPE_DATUM      ? "D_"
                                                    : nullptr;
  if (prefix) {
    const size_t n = std::strlen(prefix);
    // For a geographic system "GCS_X" is retried as "X", and "X" as "GCS_X". The longer form is
    // cut to fit the key field with its terminator.
    std::string other = std::strncmp(name, prefix, n) == 0 ? std::string(name + n)
                                                           : std::string(prefix) + name;
    if (other.size() > QO_DB_NAME_SIZE - 1) other.resize(QO_DB_NAME_SIZE - 1);
    if (try_name(other.c_str())) return buf;
  }
  // The last resort and the costliest step, as it may search for each code of each range.
  // RecordName turns it off.
  if (unit_walk && (type == QO_TYPE_LINUNIT || type == QO_TYPE_ANGUNIT ||
                    type == QO_TYPE_SCALEUNIT || type == QO_TYPE_AREAUNIT)) {
    qo_uchar uname[QO_DB_NAME_SIZE];
    qo_str_utf8_to_uni(uname, name, QO_DB_NAME_SIZE);
    const qo_coderange_tbl *t = qo_factory_coderanges_tbl(type);
    const int32_t n = qo_factory_coderanges_cnt(t);
    // When the built-in database alone answers searches, its unit rows in each range are read
    // in place of a search per code of the range (same rows, same order, same texts).
    const qo_database *sole = SoleSearchedDatabase();
    const bool builtin_alone = sole && sole->vector == &qo_db_builtin_vector_tbl;
    for (int32_t i = 0; i < n; i++) {
      qo_coderange tmp;
      const qo_coderange *r = qo_factory_coderanges_entry_by_index(t, &tmp, i);
      // Codes of the INTERNAL ranges are handed out at run time by the temporary database, so they
      // are left out of the walk.
      if (!r || qo_strcmp_ci(r->auth_name, "INTERNAL") == 0) continue;
      if (builtin_alone) {
        const char *found = nullptr;
        const int rc =
            qo_db_builtin_unit_by_text(type, sole->rectypes, r->low, r->high, uname, &found);
        // Zero means that no unit of this range matches, so the next range is tried. A negative
        // result settles nothing and falls through to the search code by code below.
        if (rc == 0) continue;
        if (rc > 0) {
          // As a record holds the name, then as it is copied from the record.
          char held[QO_DB_NAME_SIZE];
          qo_strncpy(held, found, QO_DB_NAME_SIZE);
          qo_strncpy(buf, held, QO_DB_NAME_SIZE);
          if (orig) qo_strncpy(orig, name, QO_DB_NAME_SIZE);
          return buf;
        }
      }
      // Both ends of the range belong to it. Codes without a record are ordinary gaps and are
      // skipped.
      for (int32_t code = r->low; code <= r->high; code++) {
        if (qo_database_search(0, nullptr, type, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE,
                               rec.get()) != 0) {
          continue;
        }
        const qo_db_data_unit &u = rec->data.unit;
        // Angular and scale units are read through one record layout, linear and area units
        // through another. A new unit type needs its layout chosen here and for the plural below.
        const qo_uchar *disp = type == QO_TYPE_ANGUNIT || type == QO_TYPE_SCALEUNIT
                                   ? rec->data.angunit.dispname
                                   : u.dispname;
        const qo_uchar *plural = type == QO_TYPE_ANGUNIT || type == QO_TYPE_SCALEUNIT
                                     ? rec->data.angunit.plural
                                     : u.plural;
        // An empty display or plural name is skipped, so it cannot match. The comparison ignores
        // case, and what goes into buf is the record's name, not the text that matched.
        if ((disp[0] && qo_strcmp_ci_u(uname, disp) == 0) ||
            (plural[0] && qo_strcmp_ci_u(uname, plural) == 0)) {
          qo_strncpy(buf, rec->name, QO_DB_NAME_SIZE);
          if (orig) qo_strncpy(orig, name, QO_DB_NAME_SIZE);
          return buf;
        }
      }
    }
  }
  return name;
}

// Works in two steps: the object's code leads to an area code and an accuracy, and the area code
// leads to the extent with its bounds. For the metadata type the code already is an area code, so
// the first step is skipped and the accuracy keeps its starting value of 999.0.
qo_struct_t *Metadata(int32_t type, int32_t code, qo_errext *err) {
  auto rec = std::make_unique<qo_factory_record>();
  int32_t area = code;
  double accuracy = 999.0;
  if (type != QO_TYPE_METADATA) {
    // A code that has been replaced is exchanged for its successor before the area is looked up.
    // The result then carries the new code, not the one asked for.
    if (qo_factory_find_chg(0, nullptr, type, code, QO_DB_SEARCH_OLDCODE, rec.get(), nullptr)) {
      qo_db_rec_codechange chg;
      std::memcpy(&chg, rec.get(), sizeof(chg));
      if (chg.new_code > 0) code = chg.new_code;
    }
    if (qo_database_search(0, nullptr, type, QO_DB_REC_AREACODE, &code, QO_DB_SEARCH_CODE,
                           rec.get()) != 0) {
      return nullptr;
    }
    qo_db_rec_areacode ac;
    std::memcpy(&ac, rec.get(), sizeof(ac));
    area = ac.area_code;
    accuracy = ac.accuracy;
  }
  if (qo_database_search(0, nullptr, QO_TYPE_EXTENT, QO_DB_REC_DATA, &area, QO_DB_SEARCH_CODE,
                         rec.get()) != 0) {
    return nullptr;
  }
  qo_db_data_extent ext;
  std::memcpy(&ext, rec.get(), sizeof(ext));
  // A second record, zeroed when made, because the object builder expects the metadata at the
  // start of a record buffer and the first one still holds the extent.
  auto meta = std::make_unique<qo_factory_record>();
  qo_db_rec_metadata m{};
  m.area_code = area;
  Copy(m.name, ext.name);
  m.south = ext.south;
  m.north = ext.north;
  m.left = ext.left;
  m.right = ext.right;
  m.accuracy = accuracy;
  m.type = type;
  m.code = code;
  std::memcpy(meta.get(), &m, sizeof(m));
  return qo_factory_create_obj_by_type(0, QO_TYPE_METADATA, nullptr, meta.get(), err);
}

}  // namespace

namespace qo_factory_detail {

const char *RecordName(int32_t type, const char *name, const char *authority, char *buf) {
  // Passes no place for the original spelling and leaves out the walk over unit names.
  return SynonymLookup(type, name, authority, buf, nullptr, QO_DB_SEARCH_SYNONYM, false);
}

}  // namespace qo_factory_detail

extern "C" {

qo_struct_t *qo_factory_by_type_auth_errext(int32_t type, const char *authority, int32_t code,
                                            qo_errext *err) {
  // Initialisation comes before the code ranges are consulted, and the error is cleared so that
  // what it holds on return belongs to this call.
  qo_factory_init(nullptr, 1);
  qo_err_clear(err);
  if (type == 0) {
    // The mask has one bit for each type whose ranges hold the code; no bit at all is error 225.
    const int32_t mask = qo_factory_coderanges_mask(QO_FACTORY_TYPES, code);
    if (mask == 0) {
      qo_err_fmt(err, kSeverityError, QO_CAT_FACTORY, 225, kByType, "%d", code);
      return nullptr;
    }
    // Taking 1 away and combining clears the lowest bit, so something is left only when several
    // types match: 6 & 5 is 4, an ambiguous code and error 226, while 4 & 3 is 0.
    if (mask & (mask - 1)) {
      qo_err_fmt(err, kSeverityError, QO_CAT_FACTORY, 226, kByType, "%d", code);
      return nullptr;
    }
    // With exactly one bit left, the mask is itself the type value.
    type = mask;
  } else if (!qo_factory_coderanges_check_type(type, code)) {
    // A code outside the ranges of the requested type is refused here, before any object is built.
    qo_err_fmt(err, kSeverityError, QO_CAT_FACTORY, 201, kByType, "%d", code);
    return nullptr;
  }
  return qo_factory_create_by_type(0, type, authority, code, err);
}

qo_struct_t *qo_factory_by_type_errext(int32_t type, int32_t code, qo_errext *err) {
  return qo_factory_by_type_auth_errext(type, nullptr, code, err);
}
qo_struct_t *qo_factory_by_type_auth(int32_t type, const char *authority, int32_t code) {
  return qo_factory_by_type_auth_errext(type, authority, code, nullptr);
}
qo_struct_t *qo_factory_by_type(int32_t type, int32_t code) {
  return qo_factory_by_type_auth_errext(type, nullptr, code, nullptr);
}
qo_struct_t *qo_factory(int32_t code) {
  return qo_factory_by_type_auth_errext(0, nullptr, code, nullptr);
}
qo_struct_t *qo_factory_errext(int32_t code, qo_errext *err) {
  return qo_factory_by_type_auth_errext(0, nullptr, code, err);
}

// Each use defines two functions, one with an error argument and one without, their names pasted
// together from the first argument. A search of the source for such a name therefore finds no
// definition; a new type needs one more line in the list below.
#define QO_FACTORY_DEFINE_TYPE(t, bit)                                 \
  qo_struct_t *qo_factory_##t(int32_t code) {                          \
    return qo_factory_by_type_auth_errext(bit, nullptr, code, nullptr); \
  }                                                                    \
  qo_struct_t *qo_factory_##t##_errext(int32_t code, qo_errext *err) { \
    return qo_factory_by_type_auth_errext(bit, nullptr, code, err);     \
  }
QO_FACTORY_DEFINE_TYPE(geogcs, QO_TYPE_GEOGCS)
QO_FACTORY_DEFINE_TYPE(projcs, QO_TYPE_PROJCS)
QO_FACTORY_DEFINE_TYPE(geoxyzcs, QO_TYPE_GEOXYZCS)
QO_FACTORY_DEFINE_TYPE(vertcs, QO_TYPE_VERTCS)
QO_FACTORY_DEFINE_TYPE(hvcoordsys, QO_TYPE_HVCOORDSYS)
QO_FACTORY_DEFINE_TYPE(datum, QO_TYPE_DATUM)
QO_FACTORY_DEFINE_TYPE(vdatum, QO_TYPE_VDATUM)
QO_FACTORY_DEFINE_TYPE(geogtran, QO_TYPE_GEOGTRAN)
QO_FACTORY_DEFINE_TYPE(linunit, QO_TYPE_LINUNIT)
QO_FACTORY_DEFINE_TYPE(angunit, QO_TYPE_ANGUNIT)
QO_FACTORY_DEFINE_TYPE(primem, QO_TYPE_PRIMEM)
QO_FACTORY_DEFINE_TYPE(spheroid, QO_TYPE_SPHEROID)
QO_FACTORY_DEFINE_TYPE(method, QO_TYPE_METHOD)
QO_FACTORY_DEFINE_TYPE(htmethod, QO_TYPE_HTMETHOD)
QO_FACTORY_DEFINE_TYPE(projection, QO_TYPE_PROJECTION)
QO_FACTORY_DEFINE_TYPE(parameter, QO_TYPE_PARAMETER)
QO_FACTORY_DEFINE_TYPE(verttran, QO_TYPE_VERTTRAN)
QO_FACTORY_DEFINE_TYPE(vtmethod, QO_TYPE_VTMETHOD)
QO_FACTORY_DEFINE_TYPE(scaleunit, QO_TYPE_SCALEUNIT)
QO_FACTORY_DEFINE_TYPE(areaunit, QO_TYPE_AREAUNIT)
QO_FACTORY_DEFINE_TYPE(coordsys, QO_TYPE_COORDSYS)
QO_FACTORY_DEFINE_TYPE(hvdatum, QO_TYPE_HVDATUM)
QO_FACTORY_DEFINE_TYPE(transform, QO_TYPE_TRANSFORM)
QO_FACTORY_DEFINE_TYPE(unit, QO_TYPE_UNIT)
#undef QO_FACTORY_DEFINE_TYPE

qo_struct_t *qo_factory_object_from_string_by_type_errext(int32_t type, const char *text,
                                                          qo_errext *err) {
  // Sorts the text by its form and sends it to the matching lookup or parser. Leading blanks are
  // skipped first, so a text of blanks only is treated like a null one.
  qo_factory_init(nullptr, 1);
  qo_err_clear(err);
  while (text && *text && qo_isspace(static_cast<unsigned char>(*text))) text++;
  if (!text || !*text) {
    qo_err_str(err, kSeverityError, QO_CAT_STRING, 456, kFromString, "Null WKT string");
    return nullptr;
  }
  qo_struct_t *obj = nullptr;
  switch (qo_string_type(text)) {
    case QO_STRING_TYPE_NAME: {
      // A name without a type is not searched, because names are looked up per type; it ends in
      // error 463 below.
      if (type != 0) {
        auto rec = std::make_unique<qo_factory_record>();
        const int32_t found = qo_factory_find_by_name(0, type, text, "*", rec.get(), 0);
        // The object is built with the type the search reports, since the requested one may cover
        // several.
        if (found) obj = qo_factory_create_obj_by_type(0, found, nullptr, rec.get(), err);
      }
      break;
    }
    case QO_STRING_TYPE_CODE: {
      const long value = std::strtol(text, nullptr, 10);
      // A number too large for a code, such as 3000000000, becomes 0 instead of wrapping to a
      // negative one.
      const int32_t code = value > INT32_MAX ? 0 : static_cast<int32_t>(value);
      // A bare code with no type is taken as a coordinate system when one of its ranges holds
      // it, since the ranges of several types overlap and would refuse it.
      int32_t as = type;
      if (as == 0 && qo_factory_coderanges_check_type(QO_TYPE_COORDSYS, code)) {
        as = QO_TYPE_COORDSYS;
      }
      // If no coordinate system range holds the code, the type is still 0 here and the ranges of
      // all types decide, with their errors for none or several.
      obj = qo_factory_by_type_errext(as, code, err);
      break;
    }
    case QO_STRING_TYPE_MACRO: {
      int32_t mask = 0;
      // Macros of every type are searched, so that one of another type is told apart.
      const int32_t code = qo_factory_defstring_to_int(QO_FACTORY_TYPES, &mask, text);
      // An unknown macro is error 227 and a known one of another type is error 228. Both return at
      // once, so the general error 463 does not follow them.
      if (code < 1) {
        qo_err_str(err, kSeverityError, QO_CAT_STRING, 227, kFromString, text);
        return nullptr;
      }
      if (type != 0 && !(type & mask)) {
        qo_err_str(err, kSeverityError, QO_CAT_STRING, 228, kFromString, text);
        return nullptr;
      }
      // The macro's own type is used, which may be narrower than the one requested.
      obj = qo_factory_by_type_errext(mask, code, err);
      break;
    }
    case QO_STRING_TYPE_WKT:
    case QO_STRING_TYPE_XML:
      obj = qo_object_from_string_by_type_errext(type, text, err);
      break;
    case QO_STRING_TYPE_PROJ4: {
      const int32_t code = qo_proj4_init_code(text);
      if (code > 0) {
        // A definition that names a code is first looked up as a coordinate system. The lookup
        // reports into a throwaway error, so a miss leaves the caller's clean for the parser that
        // runs next.
        qo_errext tmp{};
        obj = qo_factory_coordsys_errext(code, &tmp);
        if (obj) return obj;
      }
      // Returns directly, so the parser's own error reaches the caller without error 463 on top,
      // and the code lookup at the end is not made.
      return qo_object_from_string_by_type_errext(type, text, err);
    }
    default:
      break;
  }
  if (!obj) {
    qo_err_str(err, kSeverityError, QO_CAT_STRING, 463, kFromString, text);
    return nullptr;
  }
  // The return value is dropped; the call is made for its effect on the object alone.
  qo_factory_code(obj);
  return obj;
}

qo_struct_t *qo_factory_object_from_string_by_type(int32_t type, const char *text) {
  return qo_factory_object_from_string_by_type_errext(type, text, nullptr);
}
qo_struct_t *qo_factory_object_from_string_errext(const char *text, qo_errext *err) {
  return qo_factory_object_from_string_by_type_errext(0, text, err);
}
qo_struct_t *qo_factory_object_from_string(const char *text) {
  return qo_factory_object_from_string_by_type_errext(0, text, nullptr);
}

qo_struct_t *qo_factory_metadata_errext(int32_t type, int32_t code, qo_errext *err) {
  qo_err_clear(err);
  qo_factory_init(nullptr, 1);
  switch (type) {
    case QO_TYPE_GEOGCS:
    case QO_TYPE_PROJCS:
    case QO_TYPE_GEOXYZCS:
    case QO_TYPE_VERTCS:
    case QO_TYPE_HVCOORDSYS:
    case QO_TYPE_GEOGTRAN:
    case QO_TYPE_VERTTRAN:
    case QO_TYPE_METADATA:
      return Metadata(type, code, err);
    case QO_TYPE_COORDSYS: {
      // Tries the two types in turn and the first hit wins, so a code known to both gives the area
      // of the geographic system.
      qo_struct_t *m = Metadata(QO_TYPE_GEOGCS, code, err);
      return m ? m : Metadata(QO_TYPE_PROJCS, code, err);
    }
    case QO_TYPE_TRANSFORM: {
      // As above, with geographic transformations ahead of vertical ones.
      qo_struct_t *m = Metadata(QO_TYPE_GEOGTRAN, code, err);
      return m ? m : Metadata(QO_TYPE_VERTTRAN, code, err);
    }
    default:
      // Any other type has no area of use here and gives null with the error left clear.
      return nullptr;
  }
}

qo_struct_t *qo_factory_metadata(int32_t type, int32_t code) {
  return qo_factory_metadata_errext(type, code, nullptr);
}

// The name is matched against the synonyms, and buf receives the actual name. It must hold
// QO_DB_NAME_SIZE bytes, and the result may be the name pointer itself, so buf has to live as long
// as the result is used.
const char *qo_factory_synonym_lookup_by_synonym(int32_t type, const char *name,
                                                 const char *authority, char *buf, char *orig) {
  return SynonymLookup(type, name, authority, buf, orig, QO_DB_SEARCH_SYNONYM, true);
}

// The same search with the name matched against the actual names.
const char *qo_factory_synonym_lookup_by_name(int32_t type, const char *name,
                                              const char *authority, char *buf, char *orig) {
  return SynonymLookup(type, name, authority, buf, orig, QO_DB_SEARCH_ACTUAL, true);
}

int32_t qo_factory_type(const qo_struct_t *obj) {
  if (!obj || !qo_object_p(obj)) return 0;
  const int32_t type = qo_object_type(obj);
  // Only the general unit type needs narrowing; other objects already have a concrete type.
  if (type != QO_TYPE_UNIT) return type;
  const int32_t code = qo_object_code(obj);
  if (code >= 1) {
    // The ranges are tried in this order and the first that holds the code decides. If none does,
    // the unit stays general and its name is not consulted.
    for (int32_t t : {QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT, QO_TYPE_SCALEUNIT}) {
      if (qo_factory_coderanges_check_type(t, code)) return t;
    }
    return type;
  }
  char name[QO_DB_NAME_SIZE];
  qo_object_name(obj, name);
  int32_t kind = QO_TYPE_UNIT;
  // A unit without a code is judged by its name and factor. The kind starts as the general type,
  // which is also the answer if validation leaves it unchanged.
  qo_anyunit_validate(name, qo_unit_factor(obj), &kind);
  return kind;
}

qo_struct_t *qo_factory_linunit_to_areaunit(const qo_struct_t *unit) {
  // The reference code belongs to a unit the factory knows, so one without a code of at least 1
  // has no counterpart and gives null.
  if (qo_factory_code_const(unit) < 1) return nullptr;
  return qo_factory_areaunit(qo_linunit_refcode(unit));
}

qo_struct_t *qo_factory_areaunit_to_linunit(const qo_struct_t *unit) {
  if (qo_factory_code_const(unit) < 1) return nullptr;
  return qo_factory_linunit(qo_areaunit_refcode(unit));
}

int32_t qo_factory_datum_is_ensemble_member(int32_t code) {
  qo_factory_init(nullptr, 1);
  // The key is a pair of ensemble and member, with 0 on the side being asked for. Here the member
  // is given and its ensemble is sought.
  const int32_t key[2] = {0, code};
  auto rec = std::make_unique<qo_factory_record>();
  if (qo_database_search(0, nullptr, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, key,
                         QO_DB_SEARCH_RELATION, rec.get()) != 0) {
    return 0;
  }
  qo_db_rec_ensemble e;
  std::memcpy(&e, rec.get(), sizeof(e));
  // Returns the ensemble's code and not just 1, so the result serves both as a yes or no and as
  // the code to look up next.
  return e.bucket;
}

int32_t qo_factory_datum_is_ensemble_bucket(int32_t code) {
  qo_factory_init(nullptr, 1);
  // The pair the other way round: the ensemble is given and any member will do. One relation found
  // is enough, and the answer is only 1 or 0.
  const int32_t key[2] = {code, 0};
  auto rec = std::make_unique<qo_factory_record>();
  return qo_database_search(0, nullptr, QO_TYPE_DATUM, QO_DB_REC_ENSEMBLE, key,
                            QO_DB_SEARCH_RELATION, rec.get()) == 0
             ? 1
             : 0;
}

}  // extern "C"

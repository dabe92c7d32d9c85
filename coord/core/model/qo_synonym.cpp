/* Name resolution through the synonym tables: a name as read becomes the canonical name, a
 * canonical name becomes an authority's spelling. The tables themselves are data of their own;
 * when the object factory installs its callbacks, they answer instead of the tables. */
#include "coord/core/model/qo_synonym.h"

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"

namespace {

// Process-wide, written only when the factory starts or stops (no lookup runs then).
qo_synonym_cb_t syn_callback = nullptr;
qo_synonym_cb_t act_callback = nullptr;

const char *syn_text(const char *s) {
  return s != nullptr ? s : "";
}

bool syn_no_authority(const qo_synonym_entry &row) {
  return row.authority == nullptr || row.authority[0] == '\0';
}

// Reading comparison of a key (name, authority) with a row: by synonym, then "*" matches any
// authority, "!" matches rows without one, anything else compares with the row's authority.
int syn_compare(const char *name, const char *auth, const qo_synonym_entry &row) {
  int c = qo_strcmp_ci(name, row.synonym);
  if (c != 0) return c;
  if (auth[0] == '*' && auth[1] == '\0') return 0;
  if (auth[0] == '!' && auth[1] == '\0' && syn_no_authority(row)) return 0;
  return qo_strcmp_ci(auth, syn_text(row.authority));
}

const qo_synonym_entry *syn_search(const qo_synonym_set &set, const char *name, const char *auth) {
  int32_t lo = 0;
  int32_t hi = set.count - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = syn_compare(name, auth, set.list[mid]);
    if (c == 0) return &set.list[mid];
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return nullptr;
}

bool act_authority_matches(const char *auth, const qo_synonym_entry &row) {
  if (auth[0] == '!' && auth[1] == '\0') return syn_no_authority(row);
  return qo_strcmp_ci(auth, syn_text(row.authority)) == 0;
}

// Steps shared by both directions. Returns true with *result set when the lookup is answered
// before the table is searched; otherwise *set is the table to search.
bool syn_prologue(qo_synonym_cb_t callback, int32_t type, const char *name, const char *&auth,
                  char *buf, char *orig_buf, const char **result, const qo_synonym_set **set) {
  if (orig_buf != nullptr) orig_buf[0] = '\0';
  if (name == nullptr || name[0] == '\0') {
    if (buf == nullptr) {
      *result = "";
    } else {
      buf[0] = '\0';
      *result = buf;
    }
    return true;
  }
  auth = syn_text(auth);
  if (callback != nullptr) {
    *result = callback(type, name, auth, buf, orig_buf);
    return true;
  }
  *set = qo_synonym_tbl(type);
  if (*set == nullptr || (*set)->count <= 0 || (*set)->list == nullptr) {
    *result = name;
    return true;
  }
  return false;
}

}  // namespace

const qo_synonym_set *qo_synonym_tbl(int32_t type) {
  switch (type) {
    case QO_TYPE_GEOGCS:
      return qo_obj_geogcs_synonym_tbl_rtn();
    case QO_TYPE_PROJCS:
      return qo_obj_projcs_synonym_tbl_rtn();
    case QO_TYPE_GEOXYZCS:
      return qo_obj_geoxyzcs_synonym_tbl_rtn();
    case QO_TYPE_VERTCS:
      return qo_obj_vertcs_synonym_tbl_rtn();
    case QO_TYPE_HVCOORDSYS:
      return qo_obj_hvcoordsys_synonym_tbl_rtn();
    case QO_TYPE_DATUM:
      return qo_obj_datum_synonym_tbl_rtn();
    case QO_TYPE_VDATUM:
      return qo_obj_vdatum_synonym_tbl_rtn();
    case QO_TYPE_GEOGTRAN:
      return qo_obj_geogtran_synonym_tbl_rtn();
    case QO_TYPE_LINUNIT:
      return qo_obj_linunit_synonym_tbl_rtn();
    case QO_TYPE_ANGUNIT:
      return qo_obj_angunit_synonym_tbl_rtn();
    case QO_TYPE_PRIMEM:
      return qo_obj_primem_synonym_tbl_rtn();
    case QO_TYPE_SPHEROID:
      return qo_obj_spheroid_synonym_tbl_rtn();
    case QO_TYPE_METHOD:
      return qo_obj_method_synonym_tbl_rtn();
    case QO_TYPE_HTMETHOD:
      return qo_obj_htmethod_synonym_tbl_rtn();
    case QO_TYPE_PROJECTION:
      return qo_obj_projection_synonym_tbl_rtn();
    case QO_TYPE_PARAMETER:
      return qo_obj_parameter_synonym_tbl_rtn();
    case QO_TYPE_VERTTRAN:
      return qo_obj_verttran_synonym_tbl_rtn();
    case QO_TYPE_VTMETHOD:
      return qo_obj_vtmethod_synonym_tbl_rtn();
    case QO_TYPE_SCALEUNIT:
      return qo_obj_scaleunit_synonym_tbl_rtn();
    case QO_TYPE_AREAUNIT:
      return qo_obj_areaunit_synonym_tbl_rtn();
    default:
      return nullptr;
  }
}

const char *qo_synonym_lookup_by_syn(int32_t type, const char *name, const char *auth, char *buf,
                                     char *orig_buf) {
  const char *result = nullptr;
  const qo_synonym_set *set = nullptr;
  if (syn_prologue(syn_callback, type, name, auth, buf, orig_buf, &result, &set)) return result;

  const qo_synonym_entry *row = syn_search(*set, name, auth);
  if (row == nullptr) {
    // A name without authority may be EPSG's spelling; a foreign authority's name may be one
    // the engine knows without authority.
    row = syn_search(*set, name, auth[0] == '\0' ? "EPSG" : "");
    if (row == nullptr) return name;
  }
  if (orig_buf != nullptr && row->flag == 0) qo_strncpy(orig_buf, name, QO_SYNONYM_NAME_SIZE);
  return row->actual;
}

const char *qo_synonym_lookup_by_act(int32_t type, const char *name, const char *auth, char *buf,
                                     char *orig_buf) {
  const char *result = nullptr;
  const qo_synonym_set *set = nullptr;
  if (syn_prologue(act_callback, type, name, auth, buf, orig_buf, &result, &set)) return result;

  for (int32_t i = 0; i < set->count; ++i) {
    const qo_synonym_entry &row = set->list[i];
    if (qo_strcmp_ci(name, row.actual) != 0 || !act_authority_matches(auth, row)) continue;
    if (orig_buf != nullptr && row.flag == 0) {
      qo_strncpy(orig_buf, row.synonym, QO_SYNONYM_NAME_SIZE);
    }
    return row.actual;
  }
  return name;
}

void qo_synonym_set_cb(qo_synonym_cb_t syn_cb, qo_synonym_cb_t act_cb) {
  syn_callback = syn_cb;
  act_callback = act_cb;
}

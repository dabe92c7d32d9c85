/* The transformation method lists: lookups by code, index and name, the flag and member getters
 * for a method object, and the makers of method objects from a list. The lists only name the
 * records; they call none of the functions they hand out except the planar array maker. */
#include "coord/core/model/qo_methlist.h"

#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"

// Each row macro uses only the file token of an entry and ignores the rest, so ntv2 becomes
// &qo_mth_ntv2_vector followed by a comma. The codes, record declarations and tables all expand
// from the same lists, which keeps their order and membership in step.
#define QO_MTH_ROW(file, macro, code, flags, name, members) &qo_mth_##file##_vector,
#define QO_VTM_ROW(file, macro, code, flags, name, members) &qo_vtm_##file##_vector,
#define QO_HTM_ROW(file, macro, code, name) &qo_htm_##file##_vector,
// The extra slot holds the null that ends the scans in find_code and find_name. The count must be
// changed together with the list: a longer list has too many initializers and does not compile,
// while a shorter one leaves extra nulls, so the count would promise indexes that yield null.
const qo_method_vector *const qo_methlist_tbl[QO_METHLIST_COUNT + 1] = {
    QO_METHOD_LIST(QO_MTH_ROW) nullptr};
const qo_method_vector *const qo_vtmethlist_tbl[QO_VTMETHLIST_COUNT + 1] = {
    QO_VTMETHOD_LIST(QO_VTM_ROW) nullptr};
const qo_htmethod_vector *const qo_htmethlist_tbl[QO_HTMETHLIST_COUNT + 1] = {
    QO_HTMETHOD_LIST(QO_HTM_ROW) nullptr};
#undef QO_MTH_ROW
#undef QO_VTM_ROW
#undef QO_HTM_ROW

const int32_t qo_methlist_tbl_cnt = QO_METHLIST_COUNT;
const int32_t qo_vtmethlist_tbl_cnt = QO_VTMETHLIST_COUNT;
const int32_t qo_htmethlist_tbl_cnt = QO_HTMETHLIST_COUNT;

// Message codes of the list makers.
#define QO_ERR_METHOD_FACTORY_CODE 215
#define QO_ERR_HTMETHOD_FACTORY_CODE 216
#define QO_ERR_VTMETHOD_FACTORY_CODE 222

namespace {

// Room of the name a synonym lookup resolves to.
constexpr int kSynonymBufSize = 88;

// Object status of an object made from a code, and from a name.
constexpr int32_t kStatusFromCode = 4;
constexpr int32_t kStatusFromName = 2;

// Walks the table row by row until the code matches or the null terminator is reached, so the
// table passed in must be null-terminated. Were two rows to share a code, the earlier one would
// win.
template <class Rec>
const Rec *find_code(const Rec *const *table, int32_t code) {
  // Listed codes are all positive, so zero and negative codes are turned away without a scan.
  if (code < 1) return nullptr;
  for (const Rec *const *row = table; *row != nullptr; ++row) {
    if ((*row)->code == code) return *row;
  }
  return nullptr;
}

// Count cannot be deduced from an array bound written as Count + 1, so callers spell out both
// template arguments. Taking the table by reference to its exact size makes a count that does not
// belong to the table a compile error. Valid indexes run from 0 to Count - 1: for the 18
// geographic rows, 17 is the last and 18 gives null.
template <class Rec, int32_t Count>
const Rec *find_index(const Rec *const (&table)[Count + 1], int32_t index) {
  return index >= 0 && index < Count ? table[index] : nullptr;
}

// synonym_type 0: the name is used as given.
template <class Rec>
const Rec *find_name(const Rec *const *table, const char *name, int32_t synonym_type) {
  if (name == nullptr) return nullptr;
  // The buffer lives at function scope because the resolved name may point into it and is still
  // read in the loop below.
  char buf[kSynonymBufSize] = "";
  const char *actual = name;
  if (synonym_type != 0) {
    actual = qo_synonym_lookup_by_syn(synonym_type, name, nullptr, buf, nullptr);
    // A name without a synonym is not an error; it is compared as given, which is how canonical
    // names are still found.
    if (actual == nullptr) actual = name;
  }
  for (const Rec *const *row = table; *row != nullptr; ++row) {
    if (qo_strcmp_ci(actual, (*row)->name) == 0) return *row;
  }
  return nullptr;
}

// Goes from the object to its code and from the code to the record, so the getters depend on the
// code alone. A code absent from the geographic table gives null, which the helpers below turn
// into 0 or null.
const qo_method_vector *mth_of(const qo_struct_t *method) {
  return method != nullptr ? qo_methlist_from_code(qo_method_code(method)) : nullptr;
}
const qo_method_vector *vtm_of(const qo_struct_t *vtmethod) {
  return vtmethod != nullptr ? qo_vtmethlist_from_code(qo_vtmethod_code(vtmethod)) : nullptr;
}
const qo_htmethod_vector *htm_of(const qo_struct_t *htmethod) {
  return htmethod != nullptr ? qo_htmethlist_from_code(qo_htmethod_code(htmethod)) : nullptr;
}

// Treating a missing record as flags 0 lets the three helpers below answer 0 without a null check
// of their own.
int32_t flags_of(const qo_method_vector *row) {
  return row != nullptr ? row->flags : 0;
}
// Keeps the low byte only: GEOCON has 0x501 and gives 0x1, while the time-based Helmert methods
// have 0x402 and give 0x2.
int32_t rtn_type(const qo_method_vector *row) {
  return flags_of(row) & QO_METHOD_RTN_MASK;
}
// The mask covers bits 0x2 and 0x4, and either one is enough. 0x402 & 0x6 is 0x2, giving 1; 0x401
// & 0x6 is 0, giving 0.
int32_t time_based(const qo_method_vector *row) {
  return (flags_of(row) & QO_METHOD_TIME_BASED_MASK) != 0 ? 1 : 0;
}
// Reduces the masked value to 0 or 1, since the raw result would be the bit itself: NTv2 with
// 0x101 tested for 0x100 gives 1, not 256.
int32_t has_flag(const qo_method_vector *row, int32_t bit) {
  return (flags_of(row) & bit) != 0 ? 1 : 0;
}

// Makes the object of a row and marks how it was made (nothing happens when it could not be).
template <class Rec, class Make>
qo_struct_t *make_from(const Rec *row, qo_errext *err, Make make, int32_t status) {
  qo_struct_t *obj = make(row, err);
  if (obj != nullptr) qo_object_status_set(obj, status);
  return obj;
}

}  // namespace

// ---- Geographic methods ----

const qo_method_vector *qo_methlist_from_code(int32_t code) {
  return find_code(qo_methlist_tbl, code);
}
const qo_method_vector *qo_methlist_from_indx(int32_t index) {
  return find_index<qo_method_vector, QO_METHLIST_COUNT>(qo_methlist_tbl, index);
}
int32_t qo_methlist_count(void) {
  return QO_METHLIST_COUNT;
}
const qo_method_vector *qo_methlist_from_name(const char *name) {
  return find_name(qo_methlist_tbl, name, QO_TYPE_METHOD);
}

int32_t qo_methlist_get_rtn_type(const qo_struct_t *method) {
  return rtn_type(mth_of(method));
}
int32_t qo_methlist_get_time_based(const qo_struct_t *method) {
  return time_based(mth_of(method));
}
int32_t qo_methlist_get_is_no_op(const qo_struct_t *method) {
  return has_flag(mth_of(method), QO_METHOD_NO_OP);
}
int32_t qo_methlist_get_needs_file(const qo_struct_t *method) {
  return has_flag(mth_of(method), QO_METHOD_NEEDS_FILE);
}
int32_t qo_methlist_get_height_aware(const qo_struct_t *method) {
  return has_flag(mth_of(method), QO_METHOD_HEIGHT_AWARE);
}

// Defines one exported getter per use. The row is declared with auto because geographic and
// vertical records differ in type from planar ones. A null result has two possible causes, no
// record for the code or a record without that member, so callers must test the pointer before
// calling it.
#define QO_METHLIST_GETTER(list, of, member, type, field)    \
  type qo_##list##_get_##member(const qo_struct_t *method) { \
    const auto *row = of(method);                            \
    return row != nullptr ? row->field : nullptr;            \
  }
// The public member name and the record field differ in places: constfunc reads load and filefunc
// reads filenames. The planar list gets only forward and inverse, as its record has none of the
// other fields used here.
QO_METHLIST_GETTER(methlist, mth_of, forward, QO_MTH_FUNC, forward)
QO_METHLIST_GETTER(methlist, mth_of, inverse, QO_MTH_FUNC, inverse)
QO_METHLIST_GETTER(methlist, mth_of, constfunc, QO_MTH_LOADFUNC, load)
QO_METHLIST_GETTER(methlist, mth_of, unloadfunc, QO_MTH_UNLOADFUNC, unload)
QO_METHLIST_GETTER(methlist, mth_of, dfltsfunc, QO_MTH_DFLTSFUNC, dflts)
QO_METHLIST_GETTER(methlist, mth_of, validfunc, QO_MTH_VALIDFUNC, valid)
QO_METHLIST_GETTER(methlist, mth_of, usablefunc, QO_MTH_USABLEFUNC, usable)
QO_METHLIST_GETTER(methlist, mth_of, filefunc, QO_MTH_FILEFUNC, filenames)
QO_METHLIST_GETTER(vtmethlist, vtm_of, forward, QO_MTH_FUNC, forward)
QO_METHLIST_GETTER(vtmethlist, vtm_of, inverse, QO_MTH_FUNC, inverse)
QO_METHLIST_GETTER(vtmethlist, vtm_of, constfunc, QO_MTH_LOADFUNC, load)
QO_METHLIST_GETTER(vtmethlist, vtm_of, unloadfunc, QO_MTH_UNLOADFUNC, unload)
QO_METHLIST_GETTER(vtmethlist, vtm_of, dfltsfunc, QO_MTH_DFLTSFUNC, dflts)
QO_METHLIST_GETTER(vtmethlist, vtm_of, validfunc, QO_MTH_VALIDFUNC, valid)
QO_METHLIST_GETTER(vtmethlist, vtm_of, usablefunc, QO_MTH_USABLEFUNC, usable)
QO_METHLIST_GETTER(vtmethlist, vtm_of, filefunc, QO_MTH_FILEFUNC, filenames)
QO_METHLIST_GETTER(htmethlist, htm_of, forward, QO_HTM_FUNC, forward)
QO_METHLIST_GETTER(htmethlist, htm_of, inverse, QO_HTM_FUNC, inverse)
#undef QO_METHLIST_GETTER

qo_struct_t *qo_methlist_method_from_code(int32_t code, qo_errext *err) {
  // Cleared first, so an error left from an earlier call is not mistaken for the result of this
  // one.
  qo_err_clear(err);
  const qo_method_vector *row = qo_methlist_from_code(code);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_FACTORY, QO_ERR_METHOD_FACTORY_CODE,
               "qo_methlist_method_from_code", 'd', code);
    return nullptr;
  }
  return make_from(row, err, qo_method_new_methlist, kStatusFromCode);
}

qo_struct_t *qo_methlist_method_from_name(const char *name, qo_errext *err) {
  qo_err_clear(err);
  const qo_method_vector *row = qo_methlist_from_name(name);
  if (row == nullptr) {
    // A null name also ends up here, because find_name gives null for it; the message then carries
    // an empty text in place of a null string. Unlike an unknown code, an unknown name is reported
    // in the argument category.
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_METHOD_NAME,
               "qo_methlist_method_from_name", 's', name != nullptr ? name : "");
    return nullptr;
  }
  return make_from(row, err, qo_method_new_methlist, kStatusFromName);
}

// ---- Vertical methods ----

const qo_method_vector *qo_vtmethlist_from_code(int32_t code) {
  // Only the vertical table is searched, so a geographic code such as 9615 gives null here.
  return find_code(qo_vtmethlist_tbl, code);
}
const qo_method_vector *qo_vtmethlist_from_indx(int32_t index) {
  return find_index<qo_method_vector, QO_VTMETHLIST_COUNT>(qo_vtmethlist_tbl, index);
}
int32_t qo_vtmethlist_count(void) {
  return QO_VTMETHLIST_COUNT;
}
const qo_method_vector *qo_vtmethlist_from_name(const char *name) {
  return find_name(qo_vtmethlist_tbl, name, QO_TYPE_VTMETHOD);
}

// Vertical records share the geographic record type, so the same flag helpers serve both; only the
// lookup of the row differs.
int32_t qo_vtmethlist_rtn_type(const qo_struct_t *vtmethod) {
  return rtn_type(vtm_of(vtmethod));
}
int32_t qo_vtmethlist_time_based(const qo_struct_t *vtmethod) {
  return time_based(vtm_of(vtmethod));
}
int32_t qo_vtmethlist_is_no_op(const qo_struct_t *vtmethod) {
  return has_flag(vtm_of(vtmethod), QO_METHOD_NO_OP);
}
int32_t qo_vtmethlist_needs_file(const qo_struct_t *vtmethod) {
  return has_flag(vtm_of(vtmethod), QO_METHOD_NEEDS_FILE);
}
// Set for the grid methods (0x301) and for Vertical_Offset_and_Slope (0x201), but not for
// Vertical_Offset (0x1).
int32_t qo_vtmethlist_needs_coords(const qo_struct_t *vtmethod) {
  return has_flag(vtm_of(vtmethod), QO_METHOD_NEEDS_COORDS);
}

qo_struct_t *qo_vtmethlist_vtmethod_from_code(int32_t code, qo_errext *err) {
  qo_err_clear(err);
  const qo_method_vector *row = qo_vtmethlist_from_code(code);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_FACTORY, QO_ERR_VTMETHOD_FACTORY_CODE,
               "qo_vtmethlist_vtmethod_from_code", 'd', code);
    return nullptr;
  }
  return make_from(row, err, qo_vtmethod_new_vtmethlist, kStatusFromCode);
}

qo_struct_t *qo_vtmethlist_vtmethod_from_name(const char *name, qo_errext *err) {
  qo_err_clear(err);
  const qo_method_vector *row = qo_vtmethlist_from_name(name);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_VTMETHOD_NAME,
               "qo_vtmethlist_vtmethod_from_name", 's', name != nullptr ? name : "");
    return nullptr;
  }
  return make_from(row, err, qo_vtmethod_new_vtmethlist, kStatusFromName);
}

// ---- Planar methods ----

const qo_htmethod_vector *qo_htmethlist_from_code(int32_t code) {
  return find_code(qo_htmethlist_tbl, code);
}
const qo_htmethod_vector *qo_htmethlist_from_indx(int32_t index) {
  return find_index<qo_htmethod_vector, QO_HTMETHLIST_COUNT>(qo_htmethlist_tbl, index);
}
int32_t qo_htmethlist_count(void) {
  return QO_HTMETHLIST_COUNT;
}
const qo_htmethod_vector *qo_htmethlist_from_name(const char *name) {
  // Type 0 skips the synonym step, so an alias of a planar method is not recognised.
  return find_name(qo_htmethlist_tbl, name, 0);
}

qo_struct_t *qo_htmethlist_array(const qo_struct_t *htmethod) {
  const qo_htmethod_vector *row = htm_of(htmethod);
  // Runs the maker of the record on each call, so every successful call hands the caller another
  // array to release.
  return row != nullptr && row->array != nullptr ? row->array() : nullptr;
}

qo_struct_t *qo_htmethlist_htmethod_from_code(int32_t code, qo_errext *err) {
  qo_err_clear(err);
  const qo_htmethod_vector *row = qo_htmethlist_from_code(code);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_FACTORY, QO_ERR_HTMETHOD_FACTORY_CODE,
               "qo_htmethlist_htmethod_from_code", 'd', code);
    return nullptr;
  }
  // The row is known to exist here, so a null result means that the constructor failed; make_from
  // then sets no status and passes the null on.
  return make_from(row, err, qo_htmethod_new_htmethlist, kStatusFromCode);
}

qo_struct_t *qo_htmethlist_htmethod_from_name(const char *name, qo_errext *err) {
  qo_err_clear(err);
  const qo_htmethod_vector *row = qo_htmethlist_from_name(name);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_HTMETHOD_NAME,
               "qo_htmethlist_htmethod_from_name", 's', name != nullptr ? name : "");
    return nullptr;
  }
  return make_from(row, err, qo_htmethod_new_htmethlist, kStatusFromName);
}

/* The projection list and the horizon list: lookups by code, index and name, and the getters that
 * hand out a record's members for a projection object. The lists only name the records; they
 * call none of the functions they hand out. */
#include "coord/core/model/qo_projlist.h"

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"

// Builds two parallel tables of record pointers and answers lookups over them. Both tables expand
// from the same list macro, so a given index means the same projection in each. The getters that
// take a projection object read its code, scan the matching table for that code and return one
// member of the row found. Name lookup first passes through the synonyms and then scans the
// projection table.
#define QO_PRJ_ROW(file, ...) &qo_prj_##file##_vector,
// The explicit bound makes a list longer than QO_PROJLIST_COUNT fail to compile. A shorter one
// would compile and leave extra nulls at the end.
const QO_PRJ_VECTOR *const qo_projlist_tbl[QO_PROJLIST_COUNT + 1] = {
    QO_PROJECTION_LIST(QO_PRJ_ROW) nullptr};
#undef QO_PRJ_ROW

#define QO_HZN_ROW(file, ...) &qo_hzn_##file##_vector,
const QO_HZN_VECTOR *const qo_horzlist_tbl[QO_PROJLIST_COUNT + 1] = {
    QO_PROJECTION_LIST(QO_HZN_ROW) nullptr};
#undef QO_HZN_ROW

const int32_t qo_projlist_tbl_cnt = QO_PROJLIST_COUNT;
const int32_t qo_horzlist_tbl_cnt = QO_PROJLIST_COUNT;

namespace {

// Room of the name the projection synonyms resolve to.
constexpr int kSynonymBufSize = 88;

// Works for either record type because both have a code member. The scan is linear because rows
// are in name order, not code order: 43087 comes before 43043.
template <class Rec>
const Rec *find_code(const Rec *const *table, int32_t code) {
  if (code < 1) return nullptr;
  for (const Rec *const *row = table; *row != nullptr; ++row) {
    if ((*row)->code == code) return *row;
  }
  return nullptr;
}

const QO_PRJ_VECTOR *prj_of(const qo_struct_t *projection) {
  return projection != nullptr ? qo_projlist_from_code(qo_object_code(projection)) : nullptr;
}

const QO_HZN_VECTOR *hzn_of(const qo_struct_t *projection) {
  return projection != nullptr ? qo_horzlist_from_code(qo_object_code(projection)) : nullptr;
}

}  // namespace

const QO_PRJ_VECTOR *qo_projlist_from_code(int32_t code) {
  return find_code(qo_projlist_tbl, code);
}

const QO_PRJ_VECTOR *qo_projlist_from_indx(int32_t index) {
  // Index 104 would yield the closing null, and anything above it would read past the array.
  if (index < 0 || index >= QO_PROJLIST_COUNT) return nullptr;
  return qo_projlist_tbl[index];
}

int32_t qo_projlist_count(void) {
  return QO_PROJLIST_COUNT;
}

const QO_PRJ_VECTOR *qo_projlist_from_name(const char *name) {
  if (name == nullptr) return nullptr;
  // Must stay alive through the loop below, since the resolved name may point into it.
  char buf[kSynonymBufSize] = "";
  const char *actual = qo_synonym_lookup_by_syn(QO_TYPE_PROJECTION, name, nullptr, buf, nullptr);
  // Without a synonym the given name is tried as it stands, which is how a canonical name matches.
  if (actual == nullptr) actual = name;
  for (const QO_PRJ_VECTOR *const *row = qo_projlist_tbl; *row != nullptr; ++row) {
    if (qo_strcmp_ci(actual, (*row)->name) == 0) return *row;
  }
  return nullptr;
}

// A null result has two causes the caller cannot tell apart: no row, or a row without that member,
// such as compfunc for Aitoff.
#define QO_PRJ_GETTER(member, type, field)                       \
  type qo_projlist_get_##member(const qo_struct_t *projection) { \
    const QO_PRJ_VECTOR *row = prj_of(projection);               \
    return row != nullptr ? row->field : nullptr;                \
  }
QO_PRJ_GETTER(forward, QO_PRJ_FUNC, forward)
QO_PRJ_GETTER(inverse, QO_PRJ_FUNC, inverse)
QO_PRJ_GETTER(constfunc, QO_PRJ_CONSTFUNC, constfunc)
QO_PRJ_GETTER(validfunc, QO_PRJ_VALIDFUNC, validfunc)
QO_PRJ_GETTER(compfunc, QO_PRJ_COMPFUNC, compfunc)
QO_PRJ_GETTER(parmfunc, QO_PRJ_PARMFUNC, parmfunc)
#undef QO_PRJ_GETTER

const QO_HZN_VECTOR *qo_horzlist_from_code(int32_t code) {
  return find_code(qo_horzlist_tbl, code);
}

// Each use defines two functions, the qo_projlist_ one forwarding to the qo_horzlist_ one. The
// member and field arguments differ for the raster horizons.
#define QO_HZN_GETTER(member, type, field)                       \
  type qo_horzlist_get_##member(const qo_struct_t *projection) { \
    const QO_HZN_VECTOR *row = hzn_of(projection);               \
    return row != nullptr ? row->field : nullptr;                \
  }                                                              \
  type qo_projlist_get_##member(const qo_struct_t *projection) { \
    return qo_horzlist_get_##member(projection);                 \
  }
QO_HZN_GETTER(horizon_gcs, QO_HZN_HORIZON_FUNC, horizon_gcs)
QO_HZN_GETTER(horizon_pcs, QO_HZN_HORIZON_FUNC, horizon_pcs)
QO_HZN_GETTER(raster_gcs, QO_HZN_HORIZON_FUNC, horizon_gcs_raster)
QO_HZN_GETTER(raster_pcs, QO_HZN_HORIZON_FUNC, horizon_pcs_raster)
QO_HZN_GETTER(infofunc, QO_HZN_INFO_FUNC, info)
QO_HZN_GETTER(dfltsfunc, QO_HZN_DFLTS_FUNC, dflts)
#undef QO_HZN_GETTER

QO_HZN_PCSMINMAX_FUNC qo_horzlist_get_pcsminmaxfunc(const qo_struct_t *projection) {
  // Written out because the macro would also define a qo_projlist_ twin, which the header does not
  // declare.
  const QO_HZN_VECTOR *row = hzn_of(projection);
  return row != nullptr ? row->pcsminmax : nullptr;
}

/* Projection objects: one row of the projection list made into an object that carries the row's
 * canonical name, code and point functions, with its validity check and default parameters
 * found through the lists by code. The projections themselves live in their own files. */
#include "coord/core/model/qo_projection.h"

#include <cstdio>

#include "coord/core/base/qo_names.h"

namespace {

// Builds projection objects from list rows. The constructor by name and both list makers look up a
// row and hand it to qo_projection_new_projlist, while cloning copies an existing record without a
// lookup. The forward, inverse and constants functions are kept in the record, so reading them
// needs no search; horizon functions, validity checks and defaults are asked of the list at each
// call. The paired valid and defaults entry points share one helper each.
constexpr char kNewRoutine[] = "qo_projection_new_errext";
constexpr char kProjlistRoutine[] = "qo_projection_new_projlist";
constexpr char kFromCodeRoutine[] = "qo_projlist_projection_from_code";
constexpr char kFromNameRoutine[] = "qo_projlist_projection_from_name";

struct ProjectionRec {
  qo_header header;
  QO_PRJ_FUNC forward;
  QO_PRJ_FUNC inverse;
  QO_PRJ_CONSTFUNC constfunc;
};

ProjectionRec *projection_of(const qo_struct_t *obj) {
  return qo_family::as<ProjectionRec>(obj, QO_TYPE_PROJECTION);
}

// The array is tested before the code, so code 0 with a null array gives 0, while code 0 with an
// array gives 1. Unlike the constructors, this does not clear err itself, and routine is the name
// reported in its own messages.
int32_t check_slots(qo_struct_t **slots, const char *name, int32_t code, qo_errext *err,
                    const char *routine) {
  if (name == nullptr) name = "";
  if (slots == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, routine, name);
    return 0;
  }
  if (code < 1) return 1;
  const QO_PRJ_VECTOR *row = qo_projlist_from_code(code);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_PROJECTION_CODE, routine, name);
    return 0;
  }
  // A row without a check function accepts the array as it is.
  return row->validfunc != nullptr ? row->validfunc(slots, name, err) : 1;
}

// Old slot pointers are overwritten, not released, so a caller that owns parameters in the array
// must free them first. The slots are emptied before the lookup, so they end up null even when the
// projection has no defaults function; the result is then 0, as it is for null arguments.
int32_t fill_defaults(const qo_struct_t *projection, qo_struct_t **slots) {
  if (projection == nullptr || slots == nullptr) return 0;
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE; ++k) slots[k] = nullptr;
  QO_HZN_DFLTS_FUNC dflts = qo_projlist_get_dfltsfunc(projection);
  return dflts != nullptr ? dflts(slots) : 0;
}

}  // namespace

int32_t qo_projection_p(const qo_struct_t *p) {
  return projection_of(p) != nullptr;
}

// A null row returns null with err cleared and no message, so callers that want an error must
// report the failed lookup themselves.
qo_struct_t *qo_projection_new_projlist(const QO_PRJ_VECTOR *row, qo_errext *err) {
  qo_err_clear(err);
  if (row == nullptr) return nullptr;
  auto *rec = qo_family::alloc<ProjectionRec>(err, kProjlistRoutine, row->name);
  if (rec == nullptr) return nullptr;
  // The name comes from the row, so an object requested by a synonym still carries the list's own
  // name.
  qo_header_init(&rec->header, QO_TYPE_PROJECTION, row->name);
  qo_header_set_internal_code(&rec->header, row->code);
  qo_header_set_external_code(&rec->header, row->code);
  rec->forward = row->forward;
  rec->inverse = row->inverse;
  rec->constfunc = row->constfunc;
  return qo_family::object(rec);
}

// An unknown name is only a warning here, and no status is set on the new object;
// qo_projlist_projection_from_name differs in both.
qo_struct_t *qo_projection_new_errext(const char *name, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  const QO_PRJ_VECTOR *row = qo_projlist_from_name(name);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_PROJECTION_NAME, kNewRoutine, name);
    return nullptr;
  }
  return qo_projection_new_projlist(row, err);
}

qo_struct_t *qo_projection_new(const char *name) {
  return qo_projection_new_errext(name, nullptr);
}

qo_struct_t *qo_projection_clone(const qo_struct_t *p) {
  const ProjectionRec *rec = projection_of(p);
  if (rec == nullptr) return nullptr;
  // The copy takes the record's functions and header as they are: coordinate systems are copied
  // with every shape, and a lookup of the list by name would dominate the copy.
  const char *name = qo_header_get_name(&rec->header);
  // No err is passed, so a failed allocation looks to the caller just like a non-projection
  // argument: both give null.
  auto *copy = qo_family::alloc<ProjectionRec>(nullptr, kProjlistRoutine, name);
  if (copy == nullptr) return nullptr;
  qo_header_init(&copy->header, QO_TYPE_PROJECTION, name);
  copy->forward = rec->forward;
  copy->inverse = rec->inverse;
  copy->constfunc = rec->constfunc;
  qo_header_copy(&copy->header, &rec->header);
  return qo_family::object(copy);
}

void qo_projection_del(qo_struct_t *p) {
  qo_family::release(projection_of(p));
}

// Only the internal codes decide; names, external codes and function pointers are not compared.
// Two null arguments are unequal, because both objects must be projections.
int32_t qo_projection_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const ProjectionRec *ra = projection_of(a);
  const ProjectionRec *rb = projection_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  const int32_t ca = qo_header_get_internal_code(&ra->header);
  const int32_t cb = qo_header_get_internal_code(&rb->header);
  if (ca == cb) return 1;
  // Gauss_Kruger is the transverse Mercator under another name.
  const auto gk_tm = [](int32_t x, int32_t y) {
    return x == QO_PRJ_GAUSS_KRUGER && y == QO_PRJ_TRANSVERSE_MERCATOR;
  };
  // Tested in both orders to keep the equality symmetric.
  return gk_tm(ca, cb) || gk_tm(cb, ca);
}

// Null can mean either that p is no projection or that its row has no such function; the same
// holds for the next two accessors.
QO_PRJ_FUNC qo_projection_forward(const qo_struct_t *p) {
  const ProjectionRec *rec = projection_of(p);
  return rec ? rec->forward : nullptr;
}
QO_PRJ_FUNC qo_projection_inverse(const qo_struct_t *p) {
  const ProjectionRec *rec = projection_of(p);
  return rec ? rec->inverse : nullptr;
}
QO_PRJ_CONSTFUNC qo_projection_constfunc(const qo_struct_t *p) {
  const ProjectionRec *rec = projection_of(p);
  return rec ? rec->constfunc : nullptr;
}

// The type is checked first, so the list is never asked about another kind of object.
QO_HZN_HORIZON_FUNC qo_projection_horizon_gcs(const qo_struct_t *p) {
  return qo_projection_p(p) ? qo_projlist_get_horizon_gcs(p) : nullptr;
}
QO_HZN_HORIZON_FUNC qo_projection_horizon_pcs(const qo_struct_t *p) {
  return qo_projection_p(p) ? qo_projlist_get_horizon_pcs(p) : nullptr;
}
QO_HZN_HORIZON_FUNC qo_projection_horizon_gcs_raster(const qo_struct_t *p) {
  return qo_projection_p(p) ? qo_projlist_get_raster_gcs(p) : nullptr;
}
QO_HZN_HORIZON_FUNC qo_projection_horizon_pcs_raster(const qo_struct_t *p) {
  return qo_projection_p(p) ? qo_projlist_get_raster_pcs(p) : nullptr;
}

int32_t qo_projection_valid(qo_struct_t **slots, const char *name, int32_t code, qo_errext *err) {
  return check_slots(slots, name, code, err, "qo_projection_valid");
}

int32_t qo_parameter_projection_valid(qo_struct_t **slots, const char *name, int32_t code,
                                      qo_errext *err) {
  return check_slots(slots, name, code, err, "qo_parameter_projection_valid");
}

int32_t qo_projection_defaults(const qo_struct_t *projection, qo_struct_t **slots) {
  return fill_defaults(projection, slots);
}

int32_t qo_parameter_projection_defaults(const qo_struct_t *projection, qo_struct_t **slots) {
  return fill_defaults(projection, slots);
}

qo_struct_t *qo_projlist_projection_from_code(int32_t code, qo_errext *err) {
  qo_err_clear(err);
  const QO_PRJ_VECTOR *row = qo_projlist_from_code(code);
  if (row == nullptr) {
    // The longest value, -2147483648, takes 11 characters plus the terminator, so 16 bytes
    // suffice.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(code));
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_FACTORY, QO_ERR_PROJECTION_FACTORY_CODE, kFromCodeRoutine,
               text);
    return nullptr;
  }
  qo_struct_t *p = qo_projection_new_projlist(row, err);
  // Records that the object was made from a code; the maker by name sets QO_STATUS_STRING instead.
  qo_object_status_set(p, QO_STATUS_CODE);
  return p;
}

qo_struct_t *qo_projlist_projection_from_name(const char *name, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  const QO_PRJ_VECTOR *row = qo_projlist_from_name(name);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_PROJECTION_NAME, kFromNameRoutine, name);
    return nullptr;
  }
  qo_struct_t *p = qo_projection_new_projlist(row, err);
  qo_object_status_set(p, QO_STATUS_STRING);
  return p;
}

// The entries are positional: type, clone, delete, equality, in the field order of qo_objvec.
const qo_objvec qo_projection_objvec = {QO_TYPE_PROJECTION, qo_projection_clone, qo_projection_del,
                                        qo_projection_eq};

QO_FAMILY_DEFINE_STANDARD(projection, QO_TYPE_PROJECTION)

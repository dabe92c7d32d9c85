/* Transformation method objects of the three kinds: geographic, vertical and planar. A method
 * object is a header naming one row of its method list; everything it answers comes from that row,
 * looked up again by the object's code on every use (the planar kind keeps its two functions). */
#include "coord/core/model/qo_method.h"

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"

namespace {

// Code pairs of methods that apply the same formula or grids under two names.
constexpr int32_t kEquivalentCodes[][2] = {
    {QO_MTH_BURSA_WOLF, QO_MTH_COORDINATE_FRAME},
    {QO_MTH_HARN, QO_MTH_NADCON},
};

// Geographic and vertical objects add nothing after the header. Their functions, flags and checks
// are found through the code in the header, so that code must stay one the list knows.
struct ListRecord {
  qo_header header;
};

// The two functions are stored in the object, so reading them needs no list lookup. The header
// must stay the first member, because an object pointer is the address of its header and the
// allocator asserts offset 0.
struct PlanarRecord {
  qo_header header;
  QO_HTM_FUNC forward;
  QO_HTM_FUNC inverse;
};

// What differs between the kinds: the type bit, the list, the record and the messages.
struct GeographicKind {
  using Row = qo_method_vector;
  using Rec = ListRecord;
  // Serves both as the type written into a new header and as the mask that record tests, so
  // construction and type checks cannot disagree.
  static constexpr int32_t kType = QO_TYPE_METHOD;
  static constexpr int32_t kNameError = QO_ERR_METHOD_NAME;
  static constexpr int32_t kCodeError = QO_ERR_METHOD_CODE;
  static constexpr const char *kNewRoutine = "qo_method_new_errext";
  static constexpr const char *kListRoutine = "qo_method_new_methlist";
  static constexpr const char *kValidRoutine = "qo_method_valid";
  static const Row *from_name(const char *name) { return qo_methlist_from_name(name); }
  static const Row *from_code(int32_t code) { return qo_methlist_from_code(code); }
  static void take(Rec *, const Row *) {}
};

// Has the same members as the geographic kind but reads the vertical list, so one code can name
// different rows in the two kinds.
struct VerticalKind {
  using Row = qo_method_vector;
  using Rec = ListRecord;
  static constexpr int32_t kType = QO_TYPE_VTMETHOD;
  static constexpr int32_t kNameError = QO_ERR_VTMETHOD_NAME;
  static constexpr int32_t kCodeError = QO_ERR_VTMETHOD_CODE;
  static constexpr const char *kNewRoutine = "qo_vtmethod_new_errext";
  static constexpr const char *kListRoutine = "qo_vtmethod_new_vtmethlist";
  static constexpr const char *kValidRoutine = "qo_vtmethod_valid";
  static const Row *from_name(const char *name) { return qo_vtmethlist_from_name(name); }
  static const Row *from_code(int32_t code) { return qo_vtmethlist_from_code(code); }
  static void take(Rec *, const Row *) {}
};

// There is no from_code and no code error here, so row_of and the templates built on it or on
// from_code cannot be instantiated for this kind. Templates compile per use, so the gap costs
// nothing until someone calls one of them.
struct PlanarKind {
  using Row = qo_htmethod_vector;
  using Rec = PlanarRecord;
  static constexpr int32_t kType = QO_TYPE_HTMETHOD;
  static constexpr int32_t kNameError = QO_ERR_HTMETHOD_NAME;
  static constexpr const char *kNewRoutine = "qo_htmethod_new_errext";
  static constexpr const char *kListRoutine = "qo_htmethod_new_htmethlist";
  static const Row *from_name(const char *name) { return qo_htmethlist_from_name(name); }
  // Runs for each new planar object, including the one a clone starts from. That is how a copy
  // gets its functions, since the header copied afterwards does not hold them.
  static void take(Rec *rec, const Row *row) {
    rec->forward = row->forward;
    rec->inverse = row->inverse;
  }
};

// The gate for nearly all access to an object: null, a dead object or one of another type gives
// null, and callers turn that into their neutral answer. The result is not const even for a const
// object, so readers must not write through it.
template <class K>
typename K::Rec *record(const qo_struct_t *m) {
  return qo_family::as<typename K::Rec>(m, K::kType);
}

// Builds an object from a list row, and the caller owns the result. A null row gives null with the
// error record cleared, not set, so a caller that wants a message must report the missing row
// itself, as new_from_name does.
template <class K>
qo_struct_t *new_from_row(const typename K::Row *row, qo_errext *err) {
  qo_err_clear(err);
  if (row == nullptr) return nullptr;
  auto *rec = qo_family::alloc<typename K::Rec>(err, K::kListRoutine, nullptr);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, K::kType, row->name);
  // qo_header_init returns nothing, so a missing identity record is the only sign that its
  // allocation failed. The half-built record is released here, because without an identity the
  // code setters below would do nothing.
  if (rec->header.data == nullptr) {
    qo_family::release(rec);
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, K::kListRoutine);
    return nullptr;
  }
  // Both codes are needed: same_code compares the internal one, while row_of finds the row by the
  // external one.
  qo_header_set_internal_code(&rec->header, row->code);
  qo_header_set_external_code(&rec->header, row->code);
  K::take(rec, row);
  return qo_family::object(rec);
}

template <class K>
qo_struct_t *new_from_name(const char *name, qo_errext *err) {
  qo_err_clear(err);
  // An unnamed request is looked up as an empty name, so the lookup and the warning below always
  // receive a real string.
  if (name == nullptr) name = "";
  const typename K::Row *row = K::from_name(name);
  if (row == nullptr) {
    qo_err_arg(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, K::kNameError, K::kNewRoutine, 's', name);
    return nullptr;
  }
  return new_from_row<K>(row, err);
}

// A copy is made from the list again by the canonical name, then takes the original's identity.
template <class K>
qo_struct_t *clone(const qo_struct_t *m) {
  // The lookup uses the name in the header, so a name the list does not know gives a null copy. No
  // error record is passed on, so the null result is the only signal.
  const auto *rec = record<K>(m);
  if (rec == nullptr) return nullptr;
  qo_struct_t *copy = new_from_name<K>(qo_header_get_name(&rec->header), nullptr);
  if (copy != nullptr) qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

// An object of another type is left alone, because record gives null and release ignores null.
template <class K>
void del(qo_struct_t *m) {
  qo_family::release(record<K>(m));
}

// Names, external codes and planar functions play no part. Two null pointers are not equal: both
// sides must be live objects of this kind.
template <class K>
int32_t same_code(const qo_struct_t *a, const qo_struct_t *b) {
  const auto *ra = record<K>(a);
  const auto *rb = record<K>(b);
  if (ra == nullptr || rb == nullptr) return 0;
  return qo_header_get_internal_code(&ra->header) == qo_header_get_internal_code(&rb->header);
}

// The list row of a geographic or vertical method object, by its external code.
template <class K>
const qo_method_vector *row_of(const qo_struct_t *m) {
  // The kind is tested before the code is used. Otherwise an object of another type whose code
  // happens to occur in this list would be given a row that is not its own.
  return record<K>(m) != nullptr ? K::from_code(qo_object_code(m)) : nullptr;
}

template <class K>
int32_t flag(const qo_struct_t *m, int32_t bit) {
  const qo_method_vector *row = row_of<K>(m);
  // The masked value is reduced to 1 or 0, so callers never see the position of the bit.
  return row != nullptr && (row->flags & bit) != 0 ? 1 : 0;
}

template <class K>
int32_t rtn_type(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<K>(m);
  // The masked bits are returned in place, not shifted down, so they compare directly with the
  // flag constants. A result of 0 also covers an object without a row.
  return row != nullptr ? (row->flags & QO_METHOD_RTN_MASK) : 0;
}

template <class K>
int32_t valid(qo_struct_t **parms, const char *name, int32_t code, qo_errext *err) {
  const char *text = name != nullptr ? name : "";
  // Null slots are refused before the code is looked at. With code 0, null slots give 0 and an
  // error, while any slot array gives 1.
  if (parms == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NULL_PARAMETERS, K::kValidRoutine, text);
    return 0;
  }
  // Codes below 1, such as the -1 of a fresh identity record, name no list row, so there is no
  // method to check against.
  if (code < 1) return 1;
  const qo_method_vector *row = K::from_code(code);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, K::kCodeError, K::kValidRoutine, text);
    return 0;
  }
  // Every row has a check; a row without one has nothing to refuse.
  return row->valid != nullptr ? row->valid(parms, name, err) : 1;
}

template <class K>
int32_t defaults(const qo_struct_t *m, qo_struct_t **parms) {
  if (m == nullptr || parms == nullptr) return 0;
  // The old pointers are overwritten, not deleted, so the caller must first release any parameters
  // it still owns. This happens before the row lookup: an object without a row still leaves all
  // slots empty and answers 0, whereas a null object leaves them untouched.
  for (int32_t i = 0; i < QO_PARM_ARRAY_SIZE; ++i) parms[i] = nullptr;
  const qo_method_vector *row = row_of<K>(m);
  return row != nullptr && row->dflts != nullptr ? row->dflts(parms) : 0;
}

template <class K>
int32_t filenames(const qo_struct_t *m, qo_struct_t **parms, char *buf1, char *buf2) {
  // Emptied before anything can return, so a result of 0 for a missing row never leaves old text
  // in the buffers.
  if (buf1 != nullptr) buf1[0] = '\0';
  if (buf2 != nullptr) buf2[0] = '\0';
  const qo_method_vector *row = row_of<K>(m);
  if (row == nullptr || row->filenames == nullptr) return 0;
  return row->filenames(parms, buf1, buf2);
}

}  // namespace

// ---- Geographic method ----

int32_t qo_method_p(const qo_struct_t *m) {
  return record<GeographicKind>(m) != nullptr;
}
qo_struct_t *qo_method_new_errext(const char *name, qo_errext *err) {
  return new_from_name<GeographicKind>(name, err);
}
qo_struct_t *qo_method_new(const char *name) {
  return new_from_name<GeographicKind>(name, nullptr);
}
qo_struct_t *qo_method_new_methlist(const qo_method_vector *row, qo_errext *err) {
  return new_from_row<GeographicKind>(row, err);
}
qo_struct_t *qo_method_clone(const qo_struct_t *m) {
  return clone<GeographicKind>(m);
}
void qo_method_del(qo_struct_t *m) {
  del<GeographicKind>(m);
}
int32_t qo_method_eq(const qo_struct_t *a, const qo_struct_t *b) {
  if (same_code<GeographicKind>(a, b)) return 1;
  // The internal code can be read from an object of any type, so without this test a different
  // kind of object with a matching code could pass as an equivalent method.
  if (!qo_method_p(a) || !qo_method_p(b)) return 0;
  const int32_t ca = qo_object_code_internal(a);
  const int32_t cb = qo_object_code_internal(b);
  for (const auto &pair : kEquivalentCodes) {
    // Both orders are tested so that equality does not depend on which argument comes first.
    if ((ca == pair[0] && cb == pair[1]) || (ca == pair[1] && cb == pair[0])) return 1;
  }
  return 0;
}

// The row is looked up on each call, so a changed external code changes the function returned.
QO_MTH_FUNC qo_method_forward(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<GeographicKind>(m);
  return row != nullptr ? row->forward : nullptr;
}
QO_MTH_FUNC qo_method_inverse(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<GeographicKind>(m);
  return row != nullptr ? row->inverse : nullptr;
}
QO_MTH_LOADFUNC qo_method_constfunc(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<GeographicKind>(m);
  return row != nullptr ? row->load : nullptr;
}
QO_MTH_UNLOADFUNC qo_method_unloadfunc(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<GeographicKind>(m);
  return row != nullptr ? row->unload : nullptr;
}

// The geographic flag accessors are the list's, which look at the code alone.
int32_t qo_method_rtn_type(const qo_struct_t *m) {
  return qo_methlist_get_rtn_type(m);
}
int32_t qo_method_needs_file(const qo_struct_t *m) {
  return qo_methlist_get_needs_file(m);
}
int32_t qo_method_height_aware(const qo_struct_t *m) {
  return qo_methlist_get_height_aware(m);
}

int32_t qo_method_valid(qo_struct_t **parms, const char *name, int32_t code, qo_errext *err) {
  return valid<GeographicKind>(parms, name, code, err);
}
int32_t qo_method_defaults(const qo_struct_t *m, qo_struct_t **parms) {
  return defaults<GeographicKind>(m, parms);
}
int32_t qo_method_filenames(const qo_struct_t *m, qo_struct_t **parms, char *buf1, char *buf2) {
  return filenames<GeographicKind>(m, parms, buf1, buf2);
}

// The record through which the generic clone, delete and compare operations reach this type.
extern "C" const qo_objvec qo_method_objvec = {QO_TYPE_METHOD, qo_method_clone, qo_method_del,
                                               qo_method_eq};
// The type bit is used only by the generated from_string functions, which pass it to the parser as
// the expected type. The other generated functions forward to the generic object calls without
// checking the type.
QO_FAMILY_DEFINE_STANDARD(method, QO_TYPE_METHOD)

// ---- Vertical method ----

int32_t qo_vtmethod_p(const qo_struct_t *m) {
  return record<VerticalKind>(m) != nullptr;
}
qo_struct_t *qo_vtmethod_new_errext(const char *name, qo_errext *err) {
  return new_from_name<VerticalKind>(name, err);
}
qo_struct_t *qo_vtmethod_new(const char *name) {
  return new_from_name<VerticalKind>(name, nullptr);
}
qo_struct_t *qo_vtmethod_new_vtmethlist(const qo_method_vector *row, qo_errext *err) {
  return new_from_row<VerticalKind>(row, err);
}
qo_struct_t *qo_vtmethod_clone(const qo_struct_t *m) {
  return clone<VerticalKind>(m);
}
void qo_vtmethod_del(qo_struct_t *m) {
  del<VerticalKind>(m);
}
// Equal internal codes are the whole test; the equivalent pairs apply to geographic methods only.
int32_t qo_vtmethod_eq(const qo_struct_t *a, const qo_struct_t *b) {
  return same_code<VerticalKind>(a, b);
}

QO_MTH_FUNC qo_vtmethod_forward(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<VerticalKind>(m);
  return row != nullptr ? row->forward : nullptr;
}
QO_MTH_FUNC qo_vtmethod_inverse(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<VerticalKind>(m);
  return row != nullptr ? row->inverse : nullptr;
}
QO_MTH_LOADFUNC qo_vtmethod_constfunc(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<VerticalKind>(m);
  return row != nullptr ? row->load : nullptr;
}
QO_MTH_UNLOADFUNC qo_vtmethod_unloadfunc(const qo_struct_t *m) {
  const qo_method_vector *row = row_of<VerticalKind>(m);
  return row != nullptr ? row->unload : nullptr;
}

// Goes through row_of, so the object's type is checked before its code is looked up.
int32_t qo_vtmethod_rtn_type(const qo_struct_t *m) {
  return rtn_type<VerticalKind>(m);
}
int32_t qo_vtmethod_needs_file(const qo_struct_t *m) {
  return flag<VerticalKind>(m, QO_METHOD_NEEDS_FILE);
}
int32_t qo_vtmethod_needs_coords(const qo_struct_t *m) {
  return flag<VerticalKind>(m, QO_METHOD_NEEDS_COORDS);
}
int32_t qo_vtmethod_coordsys_type(const qo_struct_t *m) {
  return qo_vtmethod_needs_coords(m) != 0 ? 1 : 0;
}

int32_t qo_vtmethod_valid(qo_struct_t **parms, const char *name, int32_t code, qo_errext *err) {
  return valid<VerticalKind>(parms, name, code, err);
}
int32_t qo_vtmethod_defaults(const qo_struct_t *m, qo_struct_t **parms) {
  return defaults<VerticalKind>(m, parms);
}
int32_t qo_vtmethod_filenames(const qo_struct_t *m, qo_struct_t **parms, char *buf1, char *buf2) {
  return filenames<VerticalKind>(m, parms, buf1, buf2);
}

extern "C" const qo_objvec qo_vtmethod_objvec = {QO_TYPE_VTMETHOD, qo_vtmethod_clone,
                                                 qo_vtmethod_del, qo_vtmethod_eq};
QO_FAMILY_DEFINE_STANDARD(vtmethod, QO_TYPE_VTMETHOD)

// ---- Planar method ----

int32_t qo_htmethod_p(const qo_struct_t *m) {
  return record<PlanarKind>(m) != nullptr;
}
qo_struct_t *qo_htmethod_new_errext(const char *name, qo_errext *err) {
  return new_from_name<PlanarKind>(name, err);
}
qo_struct_t *qo_htmethod_new(const char *name) {
  return new_from_name<PlanarKind>(name, nullptr);
}
// Only the name, code and two functions are taken from the row; the object keeps no pointer to it.
qo_struct_t *qo_htmethod_new_htmethlist(const qo_htmethod_vector *row, qo_errext *err) {
  return new_from_row<PlanarKind>(row, err);
}
qo_struct_t *qo_htmethod_clone(const qo_struct_t *m) {
  return clone<PlanarKind>(m);
}
void qo_htmethod_del(qo_struct_t *m) {
  del<PlanarKind>(m);
}
int32_t qo_htmethod_eq(const qo_struct_t *a, const qo_struct_t *b) {
  return same_code<PlanarKind>(a, b);
}
// Answers from the stored copy, so changing the object's code later does not change the function,
// unlike the other two kinds.
QO_HTM_FUNC qo_htmethod_forward(const qo_struct_t *m) {
  const PlanarRecord *rec = record<PlanarKind>(m);
  return rec != nullptr ? rec->forward : nullptr;
}
QO_HTM_FUNC qo_htmethod_inverse(const qo_struct_t *m) {
  const PlanarRecord *rec = record<PlanarKind>(m);
  return rec != nullptr ? rec->inverse : nullptr;
}

extern "C" const qo_objvec qo_htmethod_objvec = {QO_TYPE_HTMETHOD, qo_htmethod_clone,
                                                 qo_htmethod_del, qo_htmethod_eq};
QO_FAMILY_DEFINE_STANDARD(htmethod, QO_TYPE_HTMETHOD)

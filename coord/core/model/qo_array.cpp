/* Array objects: a named list of 1 to 16 numbers, such as the coefficients of an adjusted system
 * and the default coefficient sets of the planar methods. The values are copied in, never adopted;
 * what the numbers mean is up to the method that reads them. */
#include <cstring>

#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"

namespace {

// Keeps a counted list of doubles inside the record itself, so copying and deleting need no second
// buffer. The constructor fixes the count; later calls can read the numbers, overwrite them as a
// full set or rename the object, but not change its length. Equality asks for the same name, count
// and numbers in the same order.
constexpr char kRoutine[] = "qo_array_new_errext";

struct ArrayRec {
  qo_header header;
  // Set once, by the constructor. Only the first count entries of values carry data, so readers
  // must stop there.
  int32_t count;
  double values[QO_ARRAY_MAX_VALUES];
};

ArrayRec *array_of(const qo_struct_t *obj) {
  return qo_family::as<ArrayRec>(obj, QO_TYPE_ARRAY);
}

}  // namespace

int32_t qo_array_p(const qo_struct_t *obj) {
  return array_of(obj) != nullptr;
}

qo_struct_t *qo_array_new_errext(const char *name, int32_t count, const double *values,
                                 qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);
  // This range test also guards the copy further down, which writes count numbers into a fixed
  // array. A name of "k" with 17 values is reported as "k: 17".
  if (count < 1 || count > QO_ARRAY_MAX_VALUES) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_ARRAY_NUM_VALUES, kRoutine, "%s: %d",
               name, static_cast<int>(count));
    return nullptr;
  }
  if (values == nullptr) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_ARRAY_VALUES, kRoutine, name);
    return nullptr;
  }
  auto *rec = qo_family::alloc<ArrayRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_ARRAY, name);
  if (rec->header.data == nullptr) {
    qo_family::release(rec);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
    return nullptr;
  }
  rec->count = count;
  std::memcpy(rec->values, values, sizeof(double) * static_cast<size_t>(count));
  return qo_family::object(rec);
}

qo_struct_t *qo_array_new(const char *name, int32_t count, const double *values) {
  return qo_array_new_errext(name, count, values, nullptr);
}

qo_struct_t *qo_array_clone(const qo_struct_t *arr) {
  const ArrayRec *rec = array_of(arr);
  if (rec == nullptr) return nullptr;
  qo_struct_t *copy = qo_array_new(qo_header_get_name(&rec->header), rec->count, rec->values);
  if (copy == nullptr) return nullptr;
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_array_del(qo_struct_t *arr) {
  qo_family::release(array_of(arr));
}

int32_t qo_array_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const ArrayRec *ra = array_of(a);
  const ArrayRec *rb = array_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) != 0) {
    return 0;
  }
  // Equal counts let one index run over both lists. The first pair that differs decides, so {1, 2}
  // and {2, 1} are not equal.
  if (ra->count != rb->count) return 0;
  for (int32_t k = 0; k < ra->count; ++k) {
    if (!qo_eq(ra->values[k], rb->values[k])) return 0;
  }
  return 1;
}

int32_t qo_array_num_values(const qo_struct_t *arr) {
  const ArrayRec *rec = array_of(arr);
  return rec ? rec->count : 0;
}

// Lends a writable pointer into the record, even through a const object. It is valid until the
// array is deleted, and qo_array_num_values gives its length.
double *qo_array_values_pointer(const qo_struct_t *arr) {
  ArrayRec *rec = array_of(arr);
  return rec ? rec->values : nullptr;
}

void qo_array_values_copy(const qo_struct_t *arr, double *dst) {
  const ArrayRec *rec = array_of(arr);
  if (rec == nullptr || dst == nullptr) return;
  // dst must have room for QO_ARRAY_MAX_VALUES numbers, not just count. An array of 3 fills the
  // first three places and sets the other 13 to zero.
  for (int32_t k = 0; k < QO_ARRAY_MAX_VALUES; ++k) dst[k] = k < rec->count ? rec->values[k] : 0.0;
}

int32_t qo_array_values_set(qo_struct_t *arr, int32_t count, const double *src) {
  ArrayRec *rec = array_of(arr);
  // The count must match the stored one exactly; a call with any other count changes nothing and
  // returns 0.
  if (rec == nullptr || src == nullptr || count != rec->count) return 0;
  std::memcpy(rec->values, src, sizeof(double) * static_cast<size_t>(count));
  return 1;
}

int32_t qo_array_name_set(qo_struct_t *arr, const char *name) {
  ArrayRec *rec = array_of(arr);
  if (rec == nullptr) return 0;
  qo_header_set_name(&rec->header, name != nullptr ? name : "");
  return 1;
}

qo_struct_t *qo_array_htmethod_default(const qo_struct_t *htmethod) {
  return qo_htmethlist_array(htmethod);
}

extern "C" const qo_objvec qo_array_objvec = {QO_TYPE_ARRAY, qo_array_clone, qo_array_del,
                                              qo_array_eq};

QO_FAMILY_DEFINE_STANDARD(array, QO_TYPE_ARRAY)

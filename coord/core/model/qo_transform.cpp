/* Transformation dispatch: the operations that accept a geographic or a vertical transformation
 * and pass each call on to the object's own kind. No transformation is made here; applying one to
 * points is in qo_transapply.cpp. */
#include "coord/core/model/qo_transform.h"

#include "coord/core/base/qo_names.h"

namespace {

// Compares with one exact type code. A null t is not filtered here but handed to qo_object_type as
// it is.
bool is_geographic(const qo_struct_t *t) {
  return qo_object_type(t) == QO_TYPE_GEOGTRAN;
}

bool is_vertical(const qo_struct_t *t) {
  return qo_object_type(t) == QO_TYPE_VERTTRAN;
}

// The geographic member, the vertical member, or the neutral result.
template <class R, class G, class V>
R dispatch(const qo_struct_t *t, G geographic, V vertical, R otherwise) {
  // An object has one type code, so at most one branch applies and a member function never
  // receives an object of the other kind.
  if (is_geographic(t)) return geographic(t);
  if (is_vertical(t)) return vertical(t);
  return otherwise;
}

}  // namespace

int32_t qo_transform_p(const qo_struct_t *t) {
  return is_geographic(t) || is_vertical(t);
}

// The result is a geographic system for one kind and a vertical one for the other, so callers must
// check which they hold.
qo_struct_t *qo_transform_crs1(const qo_struct_t *t) {
  return dispatch<qo_struct_t *>(t, qo_geogtran_geogcs1, qo_verttran_vertcs1, nullptr);
}

qo_struct_t *qo_transform_crs2(const qo_struct_t *t) {
  return dispatch<qo_struct_t *>(t, qo_geogtran_geogcs2, qo_verttran_vertcs2, nullptr);
}

// Only vertical transformations have this member; a geographic one gives null, just like an
// unrelated object.
qo_struct_t *qo_transform_coordsys(const qo_struct_t *t) {
  return is_vertical(t) ? qo_verttran_coordsys(t) : nullptr;
}

qo_struct_t **qo_transform_parameters_ptr(const qo_struct_t *t) {
  return dispatch<qo_struct_t **>(t, qo_geogtran_parameters_ptr, qo_verttran_parameters_ptr,
                                  nullptr);
}

qo_struct_t *qo_transform_metadata(const qo_struct_t *t) {
  return dispatch<qo_struct_t *>(t, qo_geogtran_metadata, qo_verttran_metadata, nullptr);
}

qo_struct_t *qo_transform_remark(const qo_struct_t *t) {
  return dispatch<qo_struct_t *>(t, qo_geogtran_remark, qo_verttran_remark, nullptr);
}

int32_t qo_transform_usable(const qo_struct_t *t) {
  return dispatch<int32_t>(t, qo_geogtran_usable, qo_verttran_usable, 0);
}

int32_t qo_transform_method_transforms_coords(const qo_struct_t *t) {
  return is_geographic(t) ? 1 : 0;
}

// Vertical transformations answer 1 without being asked, while for geographic ones the answer
// depends on the object. qo_transform_method_needs_coords has the roles reversed.
int32_t qo_transform_method_transforms_heights(const qo_struct_t *t) {
  return dispatch<int32_t>(
      t, qo_geogtran_transforms_heights, [](const qo_struct_t *) { return 1; }, 0);
}

int32_t qo_transform_method_needs_coords(const qo_struct_t *t) {
  return dispatch<int32_t>(
      t, [](const qo_struct_t *) { return 1; }, qo_verttran_needs_coords, 0);
}

int32_t qo_transform_method_needs_file(const qo_struct_t *t) {
  return dispatch<int32_t>(t, qo_geogtran_needs_file, qo_verttran_needs_file, 0);
}

int32_t qo_transform_method_rtn_type(const qo_struct_t *t) {
  return dispatch<int32_t>(
      t, qo_geogtran_method_rtn_type, [](const qo_struct_t *) { return 1; }, 0);
}

// Written out because dispatch passes on the object alone and these members also take the two
// buffers. For any other object the result is 0 and both buffers stay untouched, so check the
// result before reading them.
int32_t qo_transform_method_filenames(const qo_struct_t *t, char *buf1, char *buf2) {
  if (is_geographic(t)) return qo_geogtran_filenames(t, buf1, buf2);
  if (is_vertical(t)) return qo_verttran_filenames(t, buf1, buf2);
  return 0;
}

// Both objects must be of the same kind; a geographic and a vertical transformation are unequal
// without their contents being compared.
int32_t qo_transform_eq(const qo_struct_t *a, const qo_struct_t *b) {
  if (qo_geogtran_p(a) && qo_geogtran_p(b)) return qo_geogtran_eq(a, b);
  if (qo_verttran_p(a) && qo_verttran_p(b)) return qo_verttran_eq(a, b);
  return 0;
}

qo_struct_t *qo_transform_clone(const qo_struct_t *t) {
  if (qo_geogtran_p(t)) return qo_geogtran_clone(t);
  if (qo_verttran_p(t)) return qo_verttran_clone(t);
  return nullptr;
}

// An object of neither kind is left alone, not freed.
void qo_transform_del(qo_struct_t *t) {
  if (qo_geogtran_p(t)) {
    qo_geogtran_del(t);
  } else if (qo_verttran_p(t)) {
    qo_verttran_del(t);
  }
}

QO_FAMILY_DEFINE_STANDARD(transform, QO_TYPE_TRANSFORM)

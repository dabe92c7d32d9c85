/* Metadata objects (area of use, vertical and time extents, scope, area code, accuracy) with their
 * constructors, accessors, copy, delete, equality and standard members, and the time and vertical
 * extent values. Geographic extents have their own file. */
#include "coord/core/model/qo_metadata.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"

namespace {

// All the constructors run through qo_metadata_ext_new_errext, so their errors carry this one
// name.
constexpr char kRoutine[] = "qo_metadata_new_errext";

// The header must be the first member, because qo_header_get casts the object pointer to it.
// Extents and scope are held by value, so the record has no separate parts to delete, and an
// absent extent is stored as an empty one rather than as a null.
struct MetadataRec {
  qo_header header;
  qo_gcs_extent gcs_extent;
  qo_vcs_extent vcs_extent;
  qo_time_extent time_extent;
  char scope[QO_METADATA_SCOPE_SIZE];
  double accuracy;
  int32_t area_code;
};

MetadataRec *metadata_of(const qo_struct_t *obj) {
  return qo_family::as<MetadataRec>(obj, QO_TYPE_METADATA);
}

// ---- One-dimensional extents ----
// The time and the vertical extent are the same value under two names; these templates serve both.

double &first(qo_time_extent &x) {
  return x.start;
}
double &second(qo_time_extent &x) {
  return x.end;
}
double &first(qo_vcs_extent &x) {
  return x.lower;
}
double &second(qo_vcs_extent &x) {
  return x.upper;
}
// The overloads for const extents return plain values for reading. The reference versions above
// are chosen for non-const extents, which is how clear_1d and intersect_1d can assign through
// first and second.
double first(const qo_time_extent &x) {
  return x.start;
}
double second(const qo_time_extent &x) {
  return x.end;
}
double first(const qo_vcs_extent &x) {
  return x.lower;
}
double second(const qo_vcs_extent &x) {
  return x.upper;
}

// The first value alone decides: a NaN start or lower limit means empty whatever the second value
// is. Null counts as empty too, so callers may dereference after a false answer.
template <class X>
bool void_1d(const X *x) {
  return x == nullptr || std::isnan(first(*x));
}

template <class X>
void clear_1d(X *x) {
  if (x == nullptr) return;
  // Both values are set, although one NaN would do to mark the extent empty, so no old limit
  // remains behind.
  first(*x) = second(*x) = qo_double_nan();
}

// Limits are included within the engine tolerance; a NaN value passes neither test.
template <class X>
int32_t inside_1d(const X *x, double value) {
  if (void_1d(x)) return 0;
  return qo_ge(value, first(*x)) && qo_le(value, second(*x));
}

// A null pointer equals nothing, not even another null, whereas two empty extents are equal. The
// empty case needs its own test because its limits are NaN, which ordinary comparison never finds
// equal.
template <class X>
int32_t eq_1d(const X *a, const X *b) {
  if (a == nullptr || b == nullptr) return 0;
  if (void_1d(a) || void_1d(b)) return void_1d(a) && void_1d(b);
  return qo_eq(first(*a), first(*b)) && qo_eq(second(*a), second(*b));
}

// Like the geographic overlap: 0 apart (out emptied), 4 when a lies within b, else 3, with the
// common span in out; touching ends meet. Limits given the wrong way round are taken in order.
template <class X>
int32_t intersect_1d(const X *a, const X *b, X *out) {
  // An empty or null input returns before out is touched, so out keeps its earlier content in this
  // case only.
  if (void_1d(a) || void_1d(b)) return QO_EXTENT1D_NULL_OR_EMPTY;
  // With a = 10 to 2 and b = 5 to 20, a is read as 2 to 10, the common span is 5 to 10, and the
  // answer is overlap because 2 lies below 5. With a = 6 to 8 the answer is within.
  const double a_lo = std::min(first(*a), second(*a)), a_hi = std::max(first(*a), second(*a));
  const double b_lo = std::min(first(*b), second(*b)), b_hi = std::max(first(*b), second(*b));
  // All limits are in local values before out is written, so out may be the same extent as a or b.
  const double lo = std::max(a_lo, b_lo), hi = std::min(a_hi, b_hi);
  // Also answers apart when a second value is NaN.
  if (!qo_le(lo, hi)) {
    clear_1d(out);
    return QO_EXTENT1D_DISJOINT;
  }
  if (out != nullptr) {
    first(*out) = lo;
    // The test above allows for tolerance, so hi may be a hair below lo when the ends just touch.
    // Taking the larger keeps the result from running backwards.
    second(*out) = std::max(lo, hi);
  }
  // The answer depends on the order of arguments: a = 0 to 10 with b = 2 to 3 gives overlap, while
  // the reverse gives within.
  return qo_ge(a_lo, b_lo) && qo_le(a_hi, b_hi) ? QO_EXTENT1D_WITHIN : QO_EXTENT1D_OVERLAP;
}

// The emptiness test must answer true for null, since the other branch dereferences given. An
// extent with a NaN first value is stored with both values NaN, whatever its second one was.
template <class X>
void copy_or_clear(X &field, const X *given, bool (*is_void)(const X *)) {
  if (is_void(given)) {
    clear_1d(&field);
  } else {
    field = *given;
  }
}

bool gcs_void(const qo_gcs_extent *x) {
  return qo_gcs_extent_is_empty(x) != 0;
}

}  // namespace

// ---- Time and vertical extents ----

int32_t qo_time_extent_is_empty(const qo_time_extent *ext) {
  return void_1d(ext);
}
void qo_time_extent_clear(qo_time_extent *ext) {
  clear_1d(ext);
}
int32_t qo_time_extent_inside(const qo_time_extent *ext, double value) {
  return inside_1d(ext, value);
}
int32_t qo_time_extent_eq(const qo_time_extent *a, const qo_time_extent *b) {
  return eq_1d(a, b);
}
// The result is one of the QO_EXTENT1D codes, not a yes or no: the empty case has its own code,
// apart from the disjoint one. A null out is allowed when only the relation is wanted.
int32_t qo_time_extent_intersect(const qo_time_extent *a, const qo_time_extent *b,
                                 qo_time_extent *out) {
  return intersect_1d(a, b, out);
}

int32_t qo_vcs_extent_is_empty(const qo_vcs_extent *ext) {
  return void_1d(ext);
}
void qo_vcs_extent_clear(qo_vcs_extent *ext) {
  clear_1d(ext);
}
int32_t qo_vcs_extent_inside(const qo_vcs_extent *ext, double value) {
  return inside_1d(ext, value);
}
int32_t qo_vcs_extent_eq(const qo_vcs_extent *a, const qo_vcs_extent *b) {
  return eq_1d(a, b);
}
int32_t qo_vcs_extent_intersect(const qo_vcs_extent *a, const qo_vcs_extent *b,
                                qo_vcs_extent *out) {
  return intersect_1d(a, b, out);
}

// ---- Metadata object ----

int32_t qo_metadata_p(const qo_struct_t *obj) {
  return metadata_of(obj) != nullptr;
}

// Every argument is checked before anything is allocated, so a refusal needs no cleanup. The
// extents and texts are copied, and the caller keeps its own.
qo_struct_t *qo_metadata_ext_new_errext(const char *name, const char *scope,
                                        const qo_gcs_extent *gcs_extent,
                                        const qo_vcs_extent *vcs_extent,
                                        const qo_time_extent *time_extent, int32_t area_code,
                                        double accuracy, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  if (scope == nullptr) scope = "";
  if (qo_family::name_too_long(name, err, kRoutine)) return nullptr;
  // The equal sign leaves room for the terminator: with a size of 8, a scope of 7 characters would
  // fit and one of 8 would be refused. The scope is refused here rather than shortened.
  if (std::strlen(scope) >= QO_METADATA_SCOPE_SIZE) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kRoutine, scope);
    return nullptr;
  }
  // Zero is accepted, which qo_metadata_clone relies on. Negative infinity is caught here, but NaN
  // compares false and passes on to the next test.
  if (accuracy < 0.0) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_INVALID_ACCURACY, kRoutine, "%s: %f",
               name, accuracy);
    return nullptr;
  }
  // Catches what the sign test lets through: NaN and positive infinity.
  if (!std::isfinite(accuracy)) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NAN_OR_INFINITY, kRoutine);
    return nullptr;
  }
  auto *rec = qo_family::alloc<MetadataRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_METADATA, name);
  qo_strncpy(rec->scope, scope, QO_METADATA_SCOPE_SIZE);
  rec->accuracy = accuracy;
  rec->area_code = area_code;
  // The geographic extent has its own clear function, so it cannot go through copy_or_clear. The
  // emptiness test has to hold for a null pointer, because the other branch dereferences it.
  if (gcs_void(gcs_extent)) {
    qo_gcs_extent_clear(&rec->gcs_extent);
  } else {
    rec->gcs_extent = *gcs_extent;
  }
  copy_or_clear(rec->vcs_extent, vcs_extent, void_1d<qo_vcs_extent>);
  copy_or_clear(rec->time_extent, time_extent, void_1d<qo_time_extent>);
  return qo_family::object(rec);
}

qo_struct_t *qo_metadata_ext_new(const char *name, const char *scope,
                                 const qo_gcs_extent *gcs_extent, const qo_vcs_extent *vcs_extent,
                                 const qo_time_extent *time_extent, int32_t area_code,
                                 double accuracy) {
  return qo_metadata_ext_new_errext(name, scope, gcs_extent, vcs_extent, time_extent, area_code,
                                    accuracy, nullptr);
}

// The nulls stand for scope, vertical extent and time extent: the object gets an empty scope and
// two empty extents.
qo_struct_t *qo_metadata_new_errext(const char *name, const qo_gcs_extent *gcs_extent,
                                    int32_t area_code, double accuracy, qo_errext *err) {
  return qo_metadata_ext_new_errext(name, nullptr, gcs_extent, nullptr, nullptr, area_code,
                                    accuracy, err);
}

qo_struct_t *qo_metadata_new(const char *name, const qo_gcs_extent *gcs_extent, int32_t area_code,
                             double accuracy) {
  return qo_metadata_ext_new_errext(name, nullptr, gcs_extent, nullptr, nullptr, area_code,
                                    accuracy, nullptr);
}

// Points into the object, so it is valid only while the object lives. Null means the object is not
// metadata; metadata without an extent gives a pointer to an empty one, so test for emptiness as
// well.
const qo_gcs_extent *qo_metadata_gcs_extent_ptr(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  return rec ? &rec->gcs_extent : nullptr;
}
const qo_vcs_extent *qo_metadata_vcs_extent_ptr(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  return rec ? &rec->vcs_extent : nullptr;
}
const qo_time_extent *qo_metadata_time_extent_ptr(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  return rec ? &rec->time_extent : nullptr;
}

// These three copy the extent out, so the result outlives the object. For anything but metadata,
// out is emptied rather than left with old values.
void qo_metadata_gcs_extent(const qo_struct_t *md, qo_gcs_extent *out) {
  if (out == nullptr) return;
  if (const MetadataRec *rec = metadata_of(md)) {
    *out = rec->gcs_extent;
  } else {
    qo_gcs_extent_clear(out);
  }
}
void qo_metadata_vcs_extent(const qo_struct_t *md, qo_vcs_extent *out) {
  if (out == nullptr) return;
  if (const MetadataRec *rec = metadata_of(md)) {
    *out = rec->vcs_extent;
  } else {
    clear_1d(out);
  }
}
void qo_metadata_time_extent(const qo_struct_t *md, qo_time_extent *out) {
  if (out == nullptr) return;
  if (const MetadataRec *rec = metadata_of(md)) {
    *out = rec->time_extent;
  } else {
    clear_1d(out);
  }
}

// A result of 0 may be a stored accuracy or mean that the object is not metadata; the area code
// getter has the same double meaning.
double qo_metadata_accuracy(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  return rec ? rec->accuracy : 0.0;
}
void qo_metadata_accuracy_set(qo_struct_t *md, double accuracy) {
  if (MetadataRec *rec = metadata_of(md)) rec->accuracy = accuracy;
}

int32_t qo_metadata_areacode(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  return rec ? rec->area_code : 0;
}
void qo_metadata_areacode_set(qo_struct_t *md, int32_t code) {
  if (MetadataRec *rec = metadata_of(md)) rec->area_code = code;
}

// The buffer must hold QO_METADATA_SCOPE_SIZE characters. It is emptied first, so an object that
// is not metadata yields an empty string, and null comes back only for a null buffer.
char *qo_metadata_scope(const qo_struct_t *md, char *buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const MetadataRec *rec = metadata_of(md)) qo_strncpy(buf, rec->scope, QO_METADATA_SCOPE_SIZE);
  return buf;
}
void qo_metadata_scope_set(qo_struct_t *md, const char *scope) {
  if (MetadataRec *rec = metadata_of(md)) {
    qo_strncpy(rec->scope, scope != nullptr ? scope : "", QO_METADATA_SCOPE_SIZE);
  }
}
// The area name is the object's name in the header, so changing it also affects qo_metadata_eq.
void qo_metadata_areaname_set(qo_struct_t *md, const char *name) {
  if (MetadataRec *rec = metadata_of(md)) qo_header_set_name(&rec->header, name);
}

qo_struct_t *qo_metadata_clone(const qo_struct_t *md) {
  const MetadataRec *rec = metadata_of(md);
  if (rec == nullptr) return nullptr;
  // The accuracy is copied after construction: qo_metadata_accuracy_set stores any value, and a
  // copy must not be refused for one the constructor would not take.
  qo_struct_t *copy =
      qo_metadata_ext_new(qo_header_get_name(&rec->header), rec->scope, &rec->gcs_extent,
                          &rec->vcs_extent, &rec->time_extent, rec->area_code, 0.0);
  if (copy == nullptr) return nullptr;
  // The 0.0 passed above was only a value the constructor accepts; the real accuracy replaces it
  // here. The lookup cannot fail, as the object was just built with the metadata type.
  metadata_of(copy)->accuracy = rec->accuracy;
  // Adds what the constructor does not take: status, codes, the remaining texts, and clones of the
  // authority and display name.
  qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_metadata_del(qo_struct_t *md) {
  qo_family::release(metadata_of(md));
}

// Compares name, the three extents and accuracy. Scope and area code are left out, so objects
// differing only in those are equal. Extents absent on both sides match, because empty equals
// empty in eq_1d.
int32_t qo_metadata_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const MetadataRec *ra = metadata_of(a);
  const MetadataRec *rb = metadata_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  return qo_strcmp_ci(qo_header_get_name(&ra->header), qo_header_get_name(&rb->header)) == 0 &&
         qo_gcs_extent_eq(&ra->gcs_extent, &rb->gcs_extent) &&
         qo_vcs_extent_eq(&ra->vcs_extent, &rb->vcs_extent) &&
         qo_time_extent_eq(&ra->time_extent, &rb->time_extent) && qo_eq(ra->accuracy, rb->accuracy);
}

// The entries are positional: type, copy, delete, compare. Code working through this table reaches
// the functions above without knowing the metadata record.
const qo_objvec qo_metadata_objvec = {QO_TYPE_METADATA, qo_metadata_clone, qo_metadata_del,
                                      qo_metadata_eq};

QO_FAMILY_DEFINE_STANDARD(metadata, QO_TYPE_METADATA)

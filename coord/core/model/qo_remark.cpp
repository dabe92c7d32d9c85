/* Remark and epoch objects: the free text and the decimal year that coordinate systems and
 * transformations adopt. Their constructors, accessors, copy, delete, equality and standard
 * members; they carry no identity record. */
#include "coord/core/model/qo_remark.h"

#include <cmath>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"

namespace {

constexpr int32_t kErrInvalidEpochYear = 355;
constexpr int32_t kErrInvalidRemark = 357;
// Longest UTF-8 remark accepted, in characters; longer ones are refused, shorter ones are cut to
// the 255 units the remark holds.
constexpr int32_t kRemarkMaxChars = QO_REMARK_UTF8_SIZE - 1;

constexpr char kRemarkRoutine[] = "qo_remark_new_errext";
constexpr char kEpochRoutine[] = "qo_epoch_new_errext";

// The text sits inline as 255 units plus a terminator, so a record owns no second allocation and
// freeing it frees the text.
struct RemarkRec {
  qo_header header;
  qo_uchar text[QO_REMARK_SIZE];
};

struct EpochRec {
  qo_header header;
  double year;
};

// Gives null for an object that is not a remark. The functions below rely on that to pick their
// neutral result, so none reads a record unchecked.
RemarkRec *remark_of(const qo_struct_t *obj) {
  return qo_family::as<RemarkRec>(obj, QO_TYPE_REMARK);
}

EpochRec *epoch_of(const qo_struct_t *obj) {
  return qo_family::as<EpochRec>(obj, QO_TYPE_EPOCH);
}

}  // namespace

// ---- Remark ----

int32_t qo_remark_p(const qo_struct_t *obj) {
  return remark_of(obj) != nullptr;
}

qo_struct_t *qo_remark_new_errext(const char *text, qo_errext *err) {
  qo_err_clear(err);
  // A null text makes an empty remark rather than an error.
  if (text == nullptr) text = "";
  // The length is tested before allocation, so a refusal has nothing to release. A plain ASCII
  // text of 300 characters passes and is cut to 255 by the conversion below; one of 768 is
  // refused.
  if (qo_str_utf8_to_uni_len(text) > kRemarkMaxChars) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kErrInvalidRemark, kRemarkRoutine);
    return nullptr;
  }
  auto *rec = qo_family::alloc<RemarkRec>(err, kRemarkRoutine, nullptr);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_REMARK, nullptr);
  qo_str_utf8_to_uni(rec->text, text, QO_REMARK_SIZE);
  return qo_family::object(rec);
}

qo_struct_t *qo_remark_new(const char *text) {
  return qo_remark_new_errext(text, nullptr);
}

char *qo_remark_text(const qo_struct_t *remark, char *buf) {
  if (buf == nullptr) return nullptr;
  // Terminated before the type test, so an object that is not a remark yields an empty string, not
  // the buffer's old content.
  buf[0] = '\0';
  if (const RemarkRec *rec = remark_of(remark)) {
    // A 16-bit unit takes at most 3 bytes in UTF-8, so 255 units need 765 bytes plus the
    // terminator, which fits the 768 the caller must provide.
    qo_str_uni_to_utf8(buf, rec->text, QO_REMARK_UTF8_SIZE);
  }
  return buf;
}

qo_struct_t *qo_remark_clone(const qo_struct_t *remark) {
  const RemarkRec *rec = remark_of(remark);
  if (rec == nullptr) return nullptr;
  // The 16-bit text is copied as it is: a round trip through UTF-8 could change it.
  auto *copy = qo_family::alloc<RemarkRec>(nullptr, kRemarkRoutine, nullptr);
  if (copy == nullptr) return nullptr;
  qo_header_init(&copy->header, QO_TYPE_REMARK, nullptr);
  qo_strncpy_u(copy->text, rec->text, QO_REMARK_SIZE);
  qo_header_copy(&copy->header, &rec->header);
  return qo_family::object(copy);
}

void qo_remark_del(qo_struct_t *remark) {
  qo_family::release(remark_of(remark));
}

// Gives 0 when either side is not a remark, even if both pointers are null.
int32_t qo_remark_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const RemarkRec *ra = remark_of(a);
  const RemarkRec *rb = remark_of(b);
  return ra != nullptr && rb != nullptr && qo_strcmp_ci_u(ra->text, rb->text) == 0;
}

// The entries are positional: type code, clone, delete, equality.
const qo_objvec qo_remark_objvec = {QO_TYPE_REMARK, qo_remark_clone, qo_remark_del, qo_remark_eq};

QO_FAMILY_DEFINE_STANDARD(remark, QO_TYPE_REMARK)

// ---- Epoch ----

int32_t qo_epoch_p(const qo_struct_t *obj) {
  return epoch_of(obj) != nullptr;
}

qo_struct_t *qo_epoch_new_errext(double year, qo_errext *err) {
  qo_err_clear(err);
  // The order of the two tests decides the code reported. Negative infinity is below 1900 and gets
  // the year error; NaN fails the comparison and positive infinity passes it, so both fall to the
  // finiteness test. 1900.0 itself is accepted, and there is no upper limit.
  if (year < QO_EPOCH_MIN_YEAR) {
    qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, kErrInvalidEpochYear, kEpochRoutine, "%f", year);
    return nullptr;
  }
  if (!std::isfinite(year)) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_NAN_OR_INFINITY, kEpochRoutine);
    return nullptr;
  }
  auto *rec = qo_family::alloc<EpochRec>(err, kEpochRoutine, nullptr);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_EPOCH, nullptr);
  rec->year = year;
  return qo_family::object(rec);
}

qo_struct_t *qo_epoch_new(double year) {
  return qo_epoch_new_errext(year, nullptr);
}

// The 0.0 for a non-epoch cannot be mistaken for a stored year, since the constructor admits
// nothing below 1900.
double qo_epoch_decimal_year(const qo_struct_t *epoch) {
  const EpochRec *rec = epoch_of(epoch);
  return rec ? rec->year : 0.0;
}

qo_struct_t *qo_epoch_clone(const qo_struct_t *epoch) {
  const EpochRec *rec = epoch_of(epoch);
  if (rec == nullptr) return nullptr;
  // The stored year already passed the constructor's checks, so they cannot refuse it here. The
  // new object starts with a fresh header, hence the separate header copy.
  qo_struct_t *copy = qo_epoch_new(rec->year);
  if (copy != nullptr) qo_header_copy(qo_header_get(copy), &rec->header);
  return copy;
}

void qo_epoch_del(qo_struct_t *epoch) {
  qo_family::release(epoch_of(epoch));
}

int32_t qo_epoch_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const EpochRec *ra = epoch_of(a);
  const EpochRec *rb = epoch_of(b);
  return ra != nullptr && rb != nullptr && qo_eq(ra->year, rb->year);
}

const qo_objvec qo_epoch_objvec = {QO_TYPE_EPOCH, qo_epoch_clone, qo_epoch_del, qo_epoch_eq};

QO_FAMILY_DEFINE_STANDARD(epoch, QO_TYPE_EPOCH)

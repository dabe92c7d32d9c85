/* The leading values of WKT elements as both dialects read them: the factor of a unit, the axis
 * and inverse flattening of a spheroid, the longitude of a prime meridian and the value of a
 * parameter, each with the messages that refuse it. The readers of the two dialects differ in the
 * elements' keywords and children, not in how these numbers are taken. */
#include "coord/core/base/qo_number.h"
#include "coord/text/wkt/qo_wkt.h"

namespace {

constexpr int32_t kMsgLongitudeRange = 419;
constexpr int32_t kMsgAxisRange = 420;
constexpr int32_t kMsgFlatteningRange = 421;
constexpr int32_t kMsgFactor = 422;
constexpr int32_t kMsgNoLongitude = 449;
constexpr int32_t kMsgNoValue = 450;
constexpr int32_t kMsgNoAxis = 451;
constexpr int32_t kMsgNoFlattening = 452;
constexpr int32_t kMsgNoFactor = 455;
constexpr int32_t kMsgNumber = 475;

// The smallest inverse flattening of an ellipsoid (flattening 1).
constexpr double kMinInverseFlattening = 1.0;
constexpr double kMaxLongitude = 180.0;

}  // namespace

namespace qo_wkt_frame {

Value read_value(const qo_wkt_tokens *tokens, int32_t index, int32_t k, int32_t span,
                 const char *name, int32_t missing, qo_errext *err, double *value,
                 bool plain_only) {
  const qo_wkt_token &token = tokens->tokens[k];
  if (token.depth > tokens->tokens[index].depth + 1 ||
      (plain_only && has_contents(tokens, k, span))) {
    fail(err, missing, name, name);
    return Value::kMissing;
  }
  int ok = 0;
  *value = qo_atod_chk(token.token, &ok);
  if (ok) return Value::kRead;
  fail(err, kMsgNumber, name, token.token);
  return Value::kNotNumber;
}

bool stop_or_note(qo_errext *err, bool *noted) {
  if (err != nullptr) return true;
  *noted = true;
  return false;
}

void range_error(qo_errext *err, int32_t code, const char *name, double value) {
  qo_err_fmt(err, QO_SEV_ERROR, QO_CAT_STRING, code, name, "%s: %f", name, value);
}

bool read_unit_factor(const qo_wkt_tokens *tokens, int32_t index, int32_t span, const char *name,
                      qo_errext *err, bool at_once, double *factor, bool *noted) {
  const Value read = read_value(tokens, index, index + 2, span, name, kMsgNoFactor, err, factor);
  if (read == Value::kMissing) return false;
  if (read == Value::kRead && *factor > 0.0) return true;
  if (read == Value::kRead) range_error(err, kMsgFactor, name, *factor);
  return !at_once && !stop_or_note(err, noted);
}

bool read_spheroid_values(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                          const char *name, qo_errext *err, double *axis, double *inverse,
                          bool *noted) {
  Value read = read_value(tokens, index, index + 2, span, name, kMsgNoAxis, err, axis);
  if (read == Value::kMissing) return false;
  if (read == Value::kRead && *axis <= 0.0) range_error(err, kMsgAxisRange, name, *axis);
  if ((read != Value::kRead || *axis <= 0.0) && stop_or_note(err, noted)) return false;

  read = read_value(tokens, index, index + 3, span, name, kMsgNoFlattening, err, inverse);
  if (read == Value::kMissing) return false;
  const bool refused = *inverse != 0.0 && *inverse < kMinInverseFlattening;
  if (read == Value::kRead && refused) range_error(err, kMsgFlatteningRange, name, *inverse);
  return !((read != Value::kRead || refused) && stop_or_note(err, noted));
}

bool read_meridian_longitude(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                             const char *name, qo_errext *err, double *longitude, bool *noted) {
  const Value read =
      read_value(tokens, index, index + 2, span, name, kMsgNoLongitude, err, longitude);
  if (read == Value::kMissing) return false;
  if (read == Value::kNotNumber) return !stop_or_note(err, noted);
  // The range is that of the number as written, whatever its unit.
  if (*longitude < -kMaxLongitude || *longitude > kMaxLongitude) {
    range_error(err, kMsgLongitudeRange, name, *longitude);
    return false;
  }
  return true;
}

bool read_parameter_value(const qo_wkt_tokens *tokens, int32_t index, int32_t span,
                          const char *name, qo_errext *err, bool plain_only, double *value,
                          bool *noted) {
  const Value read =
      read_value(tokens, index, index + 2, span, name, kMsgNoValue, err, value, plain_only);
  if (read == Value::kMissing) return false;
  return read == Value::kRead || !stop_or_note(err, noted);
}

}  // namespace qo_wkt_frame

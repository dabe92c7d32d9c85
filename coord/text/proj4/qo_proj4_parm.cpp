/* PROJ.4 parameter values: typed lookups over a token set, the setter that stores a token's value
 * in a projected system's parameter slot, the number writer, and the conversions between degrees
 * and PROJ.4 angle texts (decimal, radians with "r", degrees-minutes-seconds with hemisphere). */
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

// The engine's number reader looks at the first 31 characters of a value.
constexpr size_t kNumberText = 32;
// Angles whose whole degrees need more digits than this are written as decimal degrees, which
// keeps every angle text inside QO_PROJ4_DMS_SIZE.
constexpr double kDmsDegreesLimit = 1000.0;

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Leading decimal integer (sign allowed), 0 when there is none; clamped to the int range.
int32_t leading_int(const char *s) {
  const long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(v);
}

// Digits read as a number (0 when none); p moves past them.
double read_digits(const char *&p) {
  double v = 0;
  for (; digit(*p); ++p) v = v * 10 + (*p - '0');
  return v;
}

// The seconds of a degree-minute-second text: digits and points up to the end or a '"'.
double read_seconds(const char *p) {
  char buf[kNumberText];
  size_t n = 0;
  for (; *p != '\0' && *p != '"'; ++p) {
    if (!digit(*p) && *p != '.') return qo_double_nan();
    if (n + 1 < sizeof buf) buf[n++] = *p;
  }
  buf[n] = '\0';
  int ok = 0;
  const double v = qo_atod_chk(buf, &ok);
  return ok ? v : qo_double_nan();
}

// Seconds text: the number cut at a run of five zeros (keeping a digit after the point); a run of
// five nines is cut with the digit before it raised. False when the nines follow the decimal point (the seconds then round up).
bool seconds_text(char *out, double seconds) {
  qo_proj4_dtoa(out, seconds);
  if (char *z = std::strstr(out, "00000")) {
    // A cut right after the decimal point keeps one zero: whole seconds read "59.0".
    if (z > out && z[-1] == '.') ++z;
    *z = '\0';
    return true;
  }
  char *nines = std::strstr(out, "99999");
  if (nines == nullptr) return true;
  if (nines == out || nines[-1] == '.') return false;
  *nines = '\0';
  ++nines[-1];
  return true;
}

}  // namespace

int32_t qo_proj4_parm_lookup_string(const qo_str_tokens *t, const char *name, const char **value) {
  const char *tok = qo_proj4_parm_lookup(t, name);
  const char *eq = tok ? std::strchr(tok, '=') : nullptr;
  if (eq == nullptr) return 0;
  if (value) *value = eq + 1;
  return 1;
}

int32_t qo_proj4_parm_lookup_dms(const qo_str_tokens *t, const char *name, double *degrees) {
  const char *v = nullptr;
  if (!qo_proj4_parm_lookup_string(t, name, &v)) return 0;
  const double d = qo_proj4_dms_to_dd(v);
  if (qo_double_is_nan(d)) return 0;
  if (degrees) *degrees = d;
  return 1;
}

int32_t qo_proj4_parm_lookup_bool(const qo_str_tokens *t, const char *name, int32_t *value) {
  const char *v = nullptr;
  if (!qo_proj4_parm_lookup_string(t, name, &v)) return 0;
  int32_t b = 0;
  if (*v == 't' || *v == 'T')
    b = 1;
  else if (*v == 'f' || *v == 'F')
    b = 0;
  else
    b = leading_int(v) != 0;
  if (value) *value = b;
  return 1;
}

int32_t qo_proj4_parm_lookup_double(const qo_str_tokens *t, const char *name, double *value) {
  const char *v = nullptr;
  if (!qo_proj4_parm_lookup_string(t, name, &v)) return 0;
  char buf[kNumberText];
  qo_strncpy(buf, v, sizeof buf);
  int ok = 0;
  const double d = qo_atod_chk(buf, &ok);
  if (value) *value = d;
  return ok ? 1 : 0;
}

int32_t qo_proj4_parm_lookup_int(const qo_str_tokens *t, const char *name, int32_t *value) {
  const char *v = nullptr;
  if (!qo_proj4_parm_lookup_string(t, name, &v)) return 0;
  if (value) *value = leading_int(v);
  return 1;
}

int32_t qo_proj4_parm_set(const qo_str_tokens *t, const char *name, const char *alt_name,
                          qo_struct_t **parms, int32_t code, int32_t kind, int32_t required,
                          qo_errext *err) {
  static const char kRoutine[] = "qo_proj4_parm_set";
  const char *v = nullptr;
  int32_t found = qo_proj4_parm_lookup_string(t, name, &v);
  if (!found && alt_name != nullptr && *alt_name != '\0')
    found = qo_proj4_parm_lookup_string(t, alt_name, &v);
  if (!found) {
    if (!required) return 0;
    qo_proj4_impl::error(err, QO_ERR_PROJ4_NO_PARAMETER, kRoutine, name);
    return -1;
  }
  double x = 0;
  bool readable = false;
  if (kind == QO_PROJ4_KIND_ANGLE) {
    x = qo_proj4_dms_to_dd(v);
    readable = !qo_double_is_nan(x);
  } else if (kind == QO_PROJ4_KIND_LENGTH || kind == QO_PROJ4_KIND_NUMBER) {
    int ok = 0;
    x = qo_atod_chk(v, &ok);
    readable = ok != 0;
  } else {
    return -1;
  }
  if (!readable) {
    qo_proj4_impl::error(err, QO_ERR_PROJ4_BAD_VALUE, kRoutine, v);
    return -1;
  }
  return qo_proj4_parm_set_value(parms, code, err, x);
}

int32_t qo_proj4_parm_set_value(qo_struct_t **parms, int32_t code, qo_errext *err, double value) {
  const int32_t slot = qo_parmlist_index_from_code(code);
  if (parms == nullptr || slot < 0 || slot >= QO_PARM_ARRAY_SIZE) return 0;
  qo_parameter_del(parms[slot]);
  // The factory clears its own record; only its failure reaches the caller's.
  qo_errext own = {};
  parms[slot] = qo_parmlist_parameter_from_code_value(code, value, &own);
  if (parms[slot] == nullptr && own.severity != QO_SEV_NONE)
    qo_err_str(err, own.severity, own.category, own.code, own.routine, own.text);
  return 0;
}

char *qo_proj4_dtoa(char *buf, double value) {
  return qo_dtoa(buf, QO_DTOA_PRECISION, value);
}

char *qo_proj4_dd_to_dms(int32_t kind, char *buf, double degrees) {
  if (kind != QO_PROJ4_DMS_LAT && kind != QO_PROJ4_DMS_LON) return qo_proj4_dtoa(buf, degrees);
  if (!std::isfinite(degrees) || std::fabs(degrees) >= kDmsDegreesLimit)
    return qo_proj4_dtoa(buf, degrees);
  char letter = kind == QO_PROJ4_DMS_LAT ? 'N' : 'E';
  double v = degrees;
  if (v < 0) {
    letter = kind == QO_PROJ4_DMS_LAT ? 'S' : 'W';
    v = -v;
  }
  int d = static_cast<int>(v);
  const double minutes = 60.0 * (v - d);
  int m = static_cast<int>(minutes);
  const double sigma = 60.0 * (minutes - m);
  int s = static_cast<int>(sigma);
  const double r = sigma - s;
  double sec = r >= 1e-8 ? sigma : s;

  char text[QO_DTOA_BUFSIZE];
  bool round_up = r > 0.99999999;
  if (!round_up && sec > 1e-8) round_up = !seconds_text(text, sec);
  if (round_up) {
    sec = s + 1;
    if (s == 59) {
      sec = 0;
      if (++m == 60) {
        std::snprintf(buf, QO_PROJ4_DMS_SIZE, "%dd%c", d + 1, letter);
        return buf;
      }
    }
  }
  char out[QO_DTOA_BUFSIZE * 2];
  int n = std::snprintf(out, sizeof out, "%dd", d);
  if (m != 0 || sec != 0) {
    n += std::snprintf(out + n, sizeof out - n, "%d'", m);
    if (sec > 1e-8) {
      seconds_text(text, sec);
      n += std::snprintf(out + n, sizeof out - n, "%s\"", text);
    }
  }
  std::snprintf(out + n, sizeof out - n, "%c", letter);
  qo_strncpy(buf, out, QO_PROJ4_DMS_SIZE);
  return buf;
}

double qo_proj4_dms_to_dd(const char *text) {
  if (text == nullptr || *text == '\0') return 0;
  char buf[kNumberText];
  qo_strncpy(buf, text, sizeof buf);
  char *p = buf;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  const char *q = p;
  while (digit(*q)) ++q;
  double v = 0;
  if (*q == '.') {
    const size_t n = std::strlen(p);
    bool radians = false;
    if (n > 0 && (p[n - 1] == 'r' || p[n - 1] == 'R')) {
      p[n - 1] = '\0';
      radians = true;
    }
    int ok = 0;
    v = qo_atod_chk(p, &ok);
    if (!ok) return qo_double_nan();
    if (radians) v *= QO_RAD_TO_DEG;
  } else {
    if (char *h = std::strpbrk(p, "NnSsEeWw")) {
      if (std::strchr("SsWw", *h) != nullptr) negative = true;
      *h = '\0';
    }
    q = p;
    v = read_digits(q);
    if (*q != '\0') {
      if (*q != 'd' && *q != 'D') return qo_double_nan();
      ++q;
      if (*q != '\0') {
        v += read_digits(q) / 60.0;
        if (*q != '\0') {
          if (*q != '\'') return qo_double_nan();
          ++q;
          if (*q != '\0') {
            const double s = read_seconds(q);
            if (qo_double_is_nan(s)) return s;
            v += s / 3600.0;
          }
        }
      }
    }
  }
  return negative ? -v : v;
}

/* Spheroids in PROJ.4 strings: read from "+R", "+ellps" or "+a" with one of "+b", "+e", "+es",
 * "+rf", "+f" and the sphere options ("+R_A" and the others), written as "+ellps=" when a table
 * row fits and as "+a= +rf=" otherwise, and as the sphere of an auxiliary-sphere projection. */
#include <cmath>
#include <cstdio>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

// Reads a spheroid from PROJ.4 tokens and writes one back as text. Reading goes by precedence:
// "R", then "ellps", then "a" with the first shape key that reads. Each shape key is reduced to
// the same three values, f, es and b, so that the sphere options can work on one form. A failed
// check posts its error and returns null. The writers start from the axis and flattening of the
// spheroid and format a single piece.
constexpr char kRoutine[] = "qo_proj4_str_to_spheroid";
constexpr char kUnnamed[] = "unnamed_spheroid";

bool nearly_zero(double v) {
  return std::fabs(v) <= QO_EPS;
}

// Below 0 and not equal to it within the engine's tolerance.
bool negative(double v) {
  return v < 0 && !qo_eq(v, 0);
}

// The shortcut sphere of a radius or of a shape that is nearly round; not marked.
qo_struct_t *sphere(double a, qo_errext *err) {
  return qo_spheroid_new_errext(kUnnamed, a, 0, err);
}

// The sphere options: the first one whose token reads true gives the radius.
bool sphere_radius(const qo_str_tokens *t, double a, double b, double es, double *r) {
  // An option that is present but reads false falls through to the next one. R_A and R_V are
  // series in es, cut after the third power, that give back a when es is 0.
  int32_t on = 0;
  if (qo_proj4_parm_lookup_bool(t, "R_A", &on) && on) {
    *r = a * (1 - es * (0.16666666666666666 +
                        es * (0.04722222222222222 + es * 0.022156084656084655)));
    return true;
  }
  if (qo_proj4_parm_lookup_bool(t, "R_V", &on) && on) {
    *r = a * (1 - es * (0.16666666666666666 +
                        es * (0.06944444444444445 + es * 0.04243827160493827)));
    return true;
  }
  // This option and the next two take the arithmetic, geometric and harmonic means of the axes: a
  // 4 and b 1 give 2.5, 2 and 1.6.
  if (qo_proj4_parm_lookup_bool(t, "R_a", &on) && on) {
    *r = (a + b) / 2;
    return true;
  }
  if (qo_proj4_parm_lookup_bool(t, "R_g", &on) && on) {
    *r = std::sqrt(a * b);
    return true;
  }
  if (qo_proj4_parm_lookup_bool(t, "R_h", &on) && on) {
    *r = 2 * a * b / (a + b);
    return true;
  }
  double lat = 0;
  const bool lat_a = qo_proj4_parm_lookup_dms(t, "R_lat_a", &lat) != 0;
  if (lat_a || qo_proj4_parm_lookup_dms(t, "R_lat_g", &lat)) {
    // Latitudes beyond a pole are held at 90 degrees. R_lat_a averages the two principal radii of
    // curvature at phi, R_lat_g takes their geometric mean; at the equator tt is 1, so they give a
    // * (1 - es / 2) and a * sqrt(1 - es).
    const double phi = std::fmax(-M_PI / 2, std::fmin(M_PI / 2, lat * QO_DEG_TO_RAD));
    const double sp = std::sin(phi);
    const double tt = 1 - es * sp * sp;
    *r = lat_a ? a * ((1 - es) + tt) / 2 / (tt * std::sqrt(tt)) : a * std::sqrt(1 - es) / tt;
    return true;
  }
  return false;
}

}  // namespace

qo_struct_t *qo_proj4_impl::spheroid_from_row(const qo_proj4_ellipse_row *row, qo_errext *err) {
  const double rf = row->inv_flattening;
  // A row with inverse flattening 0 makes a sphere, so the 0 must not reach the division; 200
  // becomes 0.005.
  const double f = rf == 0 || nearly_zero(rf) ? 0 : 1 / rf;
  return qo_spheroid_new_errext(row->engine ? row->engine : row->name, row->axis, f, err);
}

qo_struct_t *qo_proj4_str_to_spheroid(qo_str_tokens *t, int32_t, qo_errext *err) {
  using qo_proj4_impl::error;
  using qo_proj4_impl::error_num;
  double a = 0;
  if (qo_proj4_parm_lookup_double(t, "R", &a)) return sphere(a, err);

  // Only a token named "ellps" names an ellipse: "+e=" answers the lookup by prefix too.
  const char *ellps = nullptr;
  if (qo_proj4_impl::lookup_exact(t, "ellps", &ellps)) {
    const qo_proj4_ellipse_row *row = qo_proj4_tbl_lookup_ellipse(ellps);
    if (row == nullptr) {
      error(err, QO_ERR_PROJ4_ELLIPSE_NAME, kRoutine, ellps);
      return nullptr;
    }
    return qo_proj4_impl::spheroid_from_row(row, err);
  }

  if (!qo_proj4_parm_lookup_double(t, "a", &a)) {
    error(err, QO_ERR_PROJ4_NO_AXIS, kRoutine);
    return nullptr;
  }
  // An axis within the tolerance of 0 is refused as well, since a is a divisor further down.
  if (a <= 0 || qo_eq(a, 0)) {
    error_num(err, QO_ERR_PROJ4_SEMIMAJOR, kRoutine, a);
    return nullptr;
  }
  double v = 0, b = 0, f = 0, es = 0;
  bool have_b = false;
  // The first shape key that reads as a number decides, in the order b, e, es, rf, f. An
  // unreadable value counts as absent and the chain moves on.
  if (qo_proj4_parm_lookup_double(t, "b", &v)) {
    if (v <= 0 || qo_eq(v, 0)) {
      error_num(err, QO_ERR_PROJ4_SEMIMINOR, kRoutine, v);
      return nullptr;
    }
    // Skipping the sphere options here loses nothing: with equal axes each of their formulas gives
    // a.
    if (qo_eq(v, a)) return sphere(a, err);
    b = v;
    have_b = true;
    // With a 200 and b 199, f is 0.005 and es is 0.005 * 1.995 = 0.009975.
    f = (a - b) / a;
    es = f * (2 - f);
  } else if (qo_proj4_parm_lookup_double(t, "e", &v)) {
    // From 1 upwards 1 - es would be zero or negative under the square root below. A value just
    // under 0 but within the tolerance passes and ends as a sphere.
    if (negative(v) || v >= 1 || qo_eq(v, 1)) {
      error_num(err, QO_ERR_PROJ4_ECCENTRICITY, kRoutine, v);
      return nullptr;
    }
    if (nearly_zero(v)) return sphere(a, err);
    // An eccentricity of 0.6 gives es 0.36 and f 1 - 0.8 = 0.2.
    es = v * v;
    f = 1 - std::sqrt(1 - es);
  } else if (qo_proj4_parm_lookup_double(t, "es", &v)) {
    if (negative(v) || v >= 1 || qo_eq(v, 1)) {
      error_num(err, QO_ERR_PROJ4_ESQUARED, kRoutine, v);
      return nullptr;
    }
    if (nearly_zero(v)) return sphere(a, err);
    es = v;
    f = 1 - std::sqrt(1 - es);
  } else if (qo_proj4_parm_lookup_double(t, "rf", &v)) {
    if (negative(v)) {
      error_num(err, QO_ERR_PROJ4_INV_FLATTENING, kRoutine, v);
      return nullptr;
    }
    // Has to come before the division: "+rf=0" means a sphere, not an infinite flattening.
    if (nearly_zero(v)) return sphere(a, err);
    f = 1 / v;
    es = f * (2 - f);
  } else if (qo_proj4_parm_lookup_double(t, "f", &v)) {
    if (negative(v)) {
      error_num(err, QO_ERR_PROJ4_FLATTENING, kRoutine, v);
      return nullptr;
    }
    if (nearly_zero(v)) return sphere(a, err);
    f = v;
    es = f * (2 - f);
  } else {
    error(err, QO_ERR_PROJ4_NO_FLATTENING, kRoutine);
    return nullptr;
  }
  // A semi-minor axis that was read is kept as given; otherwise it follows from es, so a 200 with
  // es 0.009975 gives 199.
  if (!have_b) b = a * std::sqrt(1 - es);

  double r = 0;
  qo_struct_t *s = sphere_radius(t, a, b, es, &r) ? qo_spheroid_new_errext(kUnnamed, r, 0, err)
                                                  : qo_spheroid_new_errext(kUnnamed, a, f, err);
  qo_proj4_impl::mark(s);
  return s;
}

int32_t qo_proj4_str_from_spheroid(const qo_struct_t *sph, int32_t mode, int32_t size, char *buf) {
  const double a = qo_spheroid_axis(sph);
  const double f = qo_spheroid_flattening(sph);
  // A round spheroid keeps its near-zero flattening as rf, which the reader above takes as a
  // sphere again.
  const double rf = f == 0 || nearly_zero(f) ? f : 1 / f;
  char piece[QO_PROJ4_PIECE_SIZE];
  const qo_proj4_ellipse_row *row = nullptr;
  if (!(mode & QO_PROJ4_MODE_EXPLICIT)) {
    char name[QO_HEADER_NAME_SIZE];
    row = qo_proj4_tbl_lookup_ellipse(qo_spheroid_name(sph, name));
    // The axis and inverse flattening are compared only when the name has no row; explicit mode
    // skips both lookups and so ends in the "+a= +rf=" form.
    if (row == nullptr) row = qo_proj4_tbl_lookup_ellipse_val(a, rf);
  }
  if (row != nullptr) {
    std::snprintf(piece, sizeof piece, "+ellps=%s", row->name);
  } else {
    char ta[QO_DTOA_BUFSIZE], tr[QO_DTOA_BUFSIZE];
    std::snprintf(piece, sizeof piece, "+a=%s +rf=%s", qo_proj4_dtoa(ta, a),
                  qo_proj4_dtoa(tr, rf));
  }
  return qo_proj4_impl::one_piece(piece, size, buf);
}

// Writes the sphere whose radius radius_kind selects: 0 the semi-major axis, 1 the semi-minor
// axis, 2 the result of qo_auth_r. A spheroid that is already round is written with its own axis,
// whatever the kind.
int32_t qo_proj4_str_from_spheroid_auxs(const qo_struct_t *sph, int32_t radius_kind, int32_t size,
                                        char *buf) {
  const double a = qo_spheroid_axis(sph);
  const double f = qo_spheroid_flattening(sph);
  char piece[QO_PROJ4_PIECE_SIZE] = "";
  char ta[QO_DTOA_BUFSIZE], tr[QO_DTOA_BUFSIZE];
  if (f == 0 || nearly_zero(f)) {
    std::snprintf(piece, sizeof piece, "+a=%s +f=0", qo_proj4_dtoa(ta, a));
  } else {
    const double es = f * (2 - f);
    double r = 0;
    if (radius_kind == 0)
      r = a;
    else if (radius_kind == 1)
      r = a * std::sqrt(1 - es);
    else if (radius_kind == 2)
      r = qo_auth_r(a, es);
    // A kind outside 0 to 2 leaves r at 0 and the piece empty. Otherwise the radius is written as
    // both axes, which the reader finds equal and turns into a sphere: kind 1 with a 200 and f
    // 0.005 writes 199 twice.
    if (r != 0 && !nearly_zero(r)) {
      qo_proj4_dtoa(ta, r);
      std::snprintf(piece, sizeof piece, "+a=%s +b=%s", ta, qo_proj4_dtoa(tr, r));
    }
  }
  return qo_proj4_impl::one_piece(piece, size, buf);
}

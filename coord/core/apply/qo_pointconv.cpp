/* Point conversion through a projected system: the angular and linear unit factors, the latitude
 * limit, the false easting and northing and the projection constants are applied here, around the
 * projection's forward and inverse functions. No prime-meridian shift is applied: longitudes count
 * from the base system's prime meridian on both sides. */
#include "coord/core/apply/qo_pointconv.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "coord/core/base/qo_constants.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_divide.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kFalseEasting = 0;
constexpr int kFalseNorthing = 1;

bool bad_arguments(qo_struct_t *projcs, int32_t n, double (*xy)[2]) {
  return !qo_projcs_p(projcs) || xy == nullptr || n < 0;
}

// The steps around a projection's call, one point at a time, shared by runs and single points:
// longitude and latitude in the system's angular unit to radians (the latitude clamped to the
// poles) and back; grid coordinates in the system's linear unit to metres from the natural
// origin (the false easting and northing taken off) and back.
inline void S_to_radians(const qo_pointconv_prepared &s, double *xy) {
  double lat = xy[1] * s.af;
  xy[0] *= s.af;
  if (lat < -kHalfPi) lat = -kHalfPi;
  if (lat > kHalfPi) lat = kHalfPi;
  xy[1] = lat;
}
inline void S_from_radians(const qo_pointconv_prepared &s, double *xy) {
  xy[0] /= s.af;
  xy[1] /= s.af;
}
inline void S_to_natural(const qo_pointconv_prepared &s, const double *parm, double *xy) {
  xy[0] = xy[0] * s.lf - parm[kFalseEasting];
  xy[1] = xy[1] * s.lf - parm[kFalseNorthing];
}
inline void S_from_natural(const qo_pointconv_prepared &s, const double *parm, double *xy) {
  xy[0] = (xy[0] + parm[kFalseEasting]) / s.lf;
  xy[1] = (xy[1] + parm[kFalseNorthing]) / s.lf;
}

// Whether the projection may write to its parameter array (the auxiliary-sphere projections
// carry their latitude parameter to the authalic sphere there, variants adjust it before their
// base reads it), so that every call needs a copy. Known to read it only: Mercator, Gauss_Kruger
// and Transverse_Mercator (which hands its calls to Gauss_Kruger unchanged), and
// Mercator_Auxiliary_Sphere whose type slot holds 0, 1 or 2 exactly (any sphere type but the
// authalic sphere).
bool S_runs(const qo_pointconv_prepared &s, const QO_PRJ_VECTOR &record) {
  return s.forward == record.forward && s.inverse == record.inverse;
}

int32_t S_parm_scratch(const qo_pointconv_prepared &s) {
  if (S_runs(s, qo_prj_mercator_vector) || S_runs(s, qo_prj_gauss_kruger_vector) ||
      S_runs(s, qo_prj_transverse_mercator_vector))
    return 0;
  if (!S_runs(s, qo_prj_mercator_auxiliary_sphere_vector)) return 1;
  const double type = s.parm[qo_slot::Auxiliary_Sphere_Type];
  return type == 0.0 || type == 1.0 || type == 2.0 ? 0 : 1;
}

// The parameter array a call hands the projection: the record's own, or a copy in scratch.
double *S_call_parm(const qo_pointconv_prepared &s, qo_parm_array scratch) {
  if (s.parm_scratch == 0) return const_cast<double *>(s.parm);
  std::memcpy(scratch, s.parm, sizeof(qo_parm_array));
  return scratch;
}

}  // namespace

int32_t qo_pointconv_prepare(qo_struct_t *projcs, qo_pointconv_prepared *s) {
  if (s == nullptr || !qo_projcs_p(projcs)) return 0;
  const qo_struct_t *projection = qo_projcs_projection(projcs);
  s->forward = qo_projection_forward(projection);
  s->inverse = qo_projection_inverse(projection);
  qo_struct_t *gcs = qo_projcs_geogcs(projcs);
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(gcs));
  s->sphere[0] = qo_spheroid_axis(spheroid);
  s->sphere[1] = qo_spheroid_esquared(spheroid);
  const qo_struct_t *angunit = qo_geogcs_unit(gcs);
  s->af = angunit != nullptr ? qo_angunit_factor(angunit) : QO_DEG_TO_RAD;
  const qo_struct_t *linunit = qo_projcs_unit(projcs);
  s->lf = linunit != nullptr ? qo_linunit_factor(linunit) : 1.0;
  qo_projcs_parm_array(projcs, s->parm);
  s->ivals = nullptr;
  s->dvals = nullptr;
  if (qo_projcs_load_constants(projcs)) {
    const qo_constants *c = qo_projcs_constants(projcs);
    s->ivals = qo_constants_ivals(c);
    s->dvals = qo_constants_dvals(c);
  }
  s->parm_scratch = S_parm_scratch(*s);
  return 1;
}

int32_t qo_pointconv_forward(const qo_pointconv_prepared *s, int32_t n, double (*xy)[2]) {
  if (s == nullptr || xy == nullptr || n < 0) return -1;
  if (s->forward == nullptr) return 0;
  // The projection may use its parameter array as scratch: each call then works on its own copy.
  qo_parm_array scratch;
  double *parm = S_call_parm(*s, scratch);
  {
    // S_to_radians a point at a time in the two lanes of a vector: both coordinates times the
    // factor, the latitude then held within the poles. max(lo, v) is lo where lo > v, else v (a
    // NaN passes), as the tests of S_to_radians; the longitude's bounds are infinite.
    const __m128d af = _mm_set1_pd(s->af);
    const __m128d lo = _mm_setr_pd(-kInfinity, -kHalfPi), hi = _mm_setr_pd(kInfinity, kHalfPi);
    for (int32_t i = 0; i < n; ++i) {
      const __m128d v = _mm_mul_pd(_mm_loadu_pd(xy[i]), af);
      _mm_storeu_pd(xy[i], _mm_min_pd(hi, _mm_max_pd(lo, v)));
    }
  }
  const int32_t r = s->forward(s->sphere, parm, n, xy, s->ivals, s->dvals);
  if (r < 1) {
    for (int32_t i = 0; i < n; ++i) S_from_radians(*s, xy[i]);
    return r;
  }
  // S_from_natural a point at a time in the two lanes of a vector.
  const __m128d lf = _mm_set1_pd(s->lf);
  const __m128d origin = _mm_setr_pd(parm[kFalseEasting], parm[kFalseNorthing]);
  for (int32_t i = 0; i < n; ++i)
    _mm_storeu_pd(xy[i], _mm_div_pd(_mm_add_pd(_mm_loadu_pd(xy[i]), origin), lf));
  return r;
}

int32_t qo_pointconv_inverse(const qo_pointconv_prepared *s, int32_t n, double (*xy)[2],
                             double center) {
  if (s == nullptr || xy == nullptr || n < 0) return -1;
  if (s->inverse == nullptr) return 0;
  qo_parm_array scratch;
  double *parm = S_call_parm(*s, scratch);
  {
    // S_to_natural a point at a time in the two lanes of a vector.
    const __m128d lf = _mm_set1_pd(s->lf);
    const __m128d origin = _mm_setr_pd(parm[kFalseEasting], parm[kFalseNorthing]);
    for (int32_t i = 0; i < n; ++i)
      _mm_storeu_pd(xy[i], _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(xy[i]), lf), origin));
  }
  const int32_t r = s->inverse(s->sphere, parm, n, xy, s->ivals, s->dvals);
  if (r <= 0) {
    for (int32_t i = 0; i < n; ++i) S_from_natural(*s, parm, xy[i]);
    return r;
  }
  const double af = s->af;
  const double c = af * center;
  // A NaN centre is not zero, so it takes the normalising path.
  const bool no_center = c == 0.0 || std::fabs(c) <= QO_EPS;
  if (no_center) {
    qo_divide_pairs(xy, n, af);
    return r;
  }
  for (int32_t i = 0; i < n; ++i) {
    xy[i][0] = qo_delta_center(xy[i][0], c);
    xy[i][1] /= af;
    xy[i][0] /= af;
  }
  return r;
}

int32_t qo_pointconv_forward_point(const qo_pointconv_prepared *s, double xy[2]) {
  if (s->forward == nullptr) return 0;
  qo_parm_array scratch;
  double *parm = S_call_parm(*s, scratch);
  S_to_radians(*s, xy);
  const int32_t r =
      s->forward(s->sphere, parm, 1, reinterpret_cast<double(*)[2]>(xy), s->ivals, s->dvals);
  if (r < 1) {
    S_from_radians(*s, xy);
    return r;
  }
  S_from_natural(*s, parm, xy);
  return r;
}

int32_t qo_pointconv_inverse_point(const qo_pointconv_prepared *s, double xy[2]) {
  if (s->inverse == nullptr) return 0;
  qo_parm_array scratch;
  double *parm = S_call_parm(*s, scratch);
  S_to_natural(*s, parm, xy);
  const int32_t r =
      s->inverse(s->sphere, parm, 1, reinterpret_cast<double(*)[2]>(xy), s->ivals, s->dvals);
  if (r <= 0) {
    S_from_natural(*s, parm, xy);
    return r;
  }
  S_from_radians(*s, xy);
  return r;
}

int32_t qo_geog_to_proj(qo_struct_t *projcs, int32_t n, double (*xy)[2]) {
  if (bad_arguments(projcs, n, xy)) return -1;
  qo_pointconv_prepared s;
  qo_pointconv_prepare(projcs, &s);
  return qo_pointconv_forward(&s, n, xy);
}

int32_t qo_proj_to_geog_center(qo_struct_t *projcs, int32_t n, double (*xy)[2], double center) {
  if (bad_arguments(projcs, n, xy)) return -1;
  qo_pointconv_prepared s;
  qo_pointconv_prepare(projcs, &s);
  return qo_pointconv_inverse(&s, n, xy, center);
}

int32_t qo_proj_to_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2]) {
  return qo_proj_to_geog_center(projcs, n, xy, 0.0);
}

int32_t qo_proj_geog(qo_struct_t *projcs, int32_t n, double (*xy)[2], int32_t direction) {
  if (direction == 1) return qo_geog_to_proj(projcs, n, xy);
  if (direction == 0) return qo_proj_to_geog(projcs, n, xy);
  return 0;
}

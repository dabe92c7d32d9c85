/* Applying geographic and vertical transformations to points: the angular and vertical units, the
 * prime meridians and the latitude limit of the two systems around the method's forward or
 * inverse function, which works in radians from Greenwich and in metres. The methods' mathematics
 * and the transformation objects live elsewhere. */
#include <cmath>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// A centre this close to 0 leaves the longitudes where the transformation put them.
constexpr double kCenterEps = 3.552713678800501e-15;  // 2^-48
// The slot of the Dataset_ parameter: its value 0 reads a grid whole, any other on demand.
constexpr int kDatasetSlot = 15;

// What a geographic system contributes to a call: prime meridian in radians, radians per
// angular unit, metres per vertical unit.
struct GeogFrame {
  double pm;
  double af;
  double lf;
};

GeogFrame geog_frame(const qo_struct_t *gcs) {
  const qo_struct_t *unit = qo_geogcs_unit(gcs);
  const qo_struct_t *vert = qo_geogcs_vert_unit(gcs);
  return {qo_primem_longitude(qo_geogcs_primem(gcs)) * QO_DEG_TO_RAD,
          unit != nullptr ? qo_angunit_factor(unit) : QO_DEG_TO_RAD,
          vert != nullptr ? qo_linunit_factor(vert) : 1.0};
}

// Exact comparisons: NaN stays NaN.
double limit_latitude(double lat) {
  if (lat > kHalfPi) return kHalfPi;
  if (lat < -kHalfPi) return -kHalfPi;
  return lat;
}

bool geog_arguments_ok(const qo_struct_t *gt, int32_t n, double (*xy)[2], int32_t direction) {
  return qo_geogtran_p(gt) && xy != nullptr && n >= 0 &&
         (direction == QO_TRANSFORM_FORWARD || direction == QO_TRANSFORM_INVERSE);
}

}  // namespace

int32_t qo_geog_to_geog_time_based(qo_struct_t *gt, const double *epoch, int32_t n, double (*xy)[2],
                                   double *h, int32_t direction) {
  if (!geog_arguments_ok(gt, n, xy, direction)) return -1;
  qo_struct_t *const *slots = qo_geogtran_parameters_ptr(gt);
  const qo_struct_t *method = qo_geogtran_method(gt);
  const bool forward = direction == QO_TRANSFORM_FORWARD;
  const qo_struct_t *source = forward ? qo_geogtran_geogcs1(gt) : qo_geogtran_geogcs2(gt);
  const qo_struct_t *target = forward ? qo_geogtran_geogcs2(gt) : qo_geogtran_geogcs1(gt);
  const QO_MTH_FUNC f = forward ? qo_method_forward(method) : qo_method_inverse(method);
  if (f == nullptr) return -1;  // a method whose row is gone cannot convert anything

  const GeogFrame s = geog_frame(source);
  const GeogFrame t = geog_frame(target);
  if (qo_methlist_get_is_no_op(method) && s.pm == t.pm && s.af == t.af && s.lf == t.lf) return n;

  qo_parm_array parm;
  qo_geogtran_parm_array(slots, parm);
  const int32_t read_all = parm[kDatasetSlot] == 0.0 ? 1 : 0;
  if (!qo_geogtran_load_constants_with_extent(gt, read_all, nullptr)) return 0;
  if (n == 0) return f(gt, parm, epoch, 0, xy, h);

  for (int32_t i = 0; i < n; ++i) {
    double &lon = xy[i][0];
    double &lat = xy[i][1];
    lat *= s.af;
    lon *= s.af;
    if (h != nullptr) h[i] *= s.lf;
    lon = qo_delta(lon + s.pm);
    lat = limit_latitude(lat);
  }
  const int32_t r = f(gt, parm, epoch, n, xy, h);
  // Points the method left alone still come back in the target's units and prime meridian.
  for (int32_t i = 0; i < n; ++i) {
    double &lon = xy[i][0];
    double &lat = xy[i][1];
    lat = limit_latitude(lat);
    if (!(t.pm == 0.0)) lon = qo_delta(lon - t.pm);
    lat /= t.af;
    lon /= t.af;
    if (h != nullptr) h[i] /= t.lf;
  }
  return r;
}

int32_t qo_geog_to_geog(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h, int32_t direction) {
  return qo_geog_to_geog_time_based(gt, nullptr, n, xy, h, direction);
}

int32_t qo_geog1_to_geog2(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h) {
  return qo_geog_to_geog_time_based(gt, nullptr, n, xy, h, QO_TRANSFORM_FORWARD);
}

int32_t qo_geog2_to_geog1(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h) {
  return qo_geog_to_geog_time_based(gt, nullptr, n, xy, h, QO_TRANSFORM_INVERSE);
}

int32_t qo_geog_to_geog_center(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h,
                               int32_t direction, double center) {
  const int32_t r = qo_geog_to_geog(gt, n, xy, h, direction);
  // Refused arguments leave the arrays as they were, here too.
  if (!geog_arguments_ok(gt, n, xy, direction)) return r;
  if (center == 0.0 || std::fabs(center) <= kCenterEps) return r;
  const qo_struct_t *target =
      direction == QO_TRANSFORM_FORWARD ? qo_geogtran_geogcs2(gt) : qo_geogtran_geogcs1(gt);
  const qo_struct_t *unit = qo_geogcs_unit(target);
  const double f = unit != nullptr ? qo_angunit_factor(unit) : QO_DEG_TO_RAD;
  const double c = center * f;
  for (int32_t i = 0; i < n; ++i) xy[i][0] = qo_delta_center(xy[i][0] * f, c) / f;
  return r;
}

int32_t qo_vert_to_vert_time_based(qo_struct_t *vt, const double *epoch, int32_t n, double (*xy)[2],
                                   double *h, int32_t direction) {
  if (!qo_verttran_p(vt) || h == nullptr || n < 0) return -1;
  if (xy == nullptr && qo_verttran_needs_coords(vt)) return -1;
  if (direction != QO_TRANSFORM_FORWARD && direction != QO_TRANSFORM_INVERSE) return -1;
  const qo_struct_t *method = qo_verttran_vtmethod(vt);
  const bool forward = direction == QO_TRANSFORM_FORWARD;
  const qo_struct_t *source = forward ? qo_verttran_vertcs1(vt) : qo_verttran_vertcs2(vt);
  const qo_struct_t *target = forward ? qo_verttran_vertcs2(vt) : qo_verttran_vertcs1(vt);
  const QO_MTH_FUNC f = forward ? qo_vtmethod_forward(method) : qo_vtmethod_inverse(method);
  if (f == nullptr) return -1;

  const qo_struct_t *unit_s = qo_tran_impl::vertical_unit(source);
  const qo_struct_t *unit_t = qo_tran_impl::vertical_unit(target);
  const double lf_s = unit_s != nullptr ? qo_linunit_factor(unit_s) : 1.0;
  const double lf_t = unit_t != nullptr ? qo_linunit_factor(unit_t) : 1.0;
  const double shift_s = qo_tran_impl::vertical_shift(source);
  const double shift_t = qo_tran_impl::vertical_shift(target);
  if (qo_vtmethlist_is_no_op(method) && lf_s == lf_t) return n;

  qo_parm_array parm;
  qo_verttran_parm_array(vt, parm);
  const int32_t read_all = parm[kDatasetSlot] == 0.0 ? 1 : 0;
  if (!qo_verttran_load_constants_with_extent(vt, read_all, nullptr)) return 0;
  if (n == 0) return f(vt, parm, epoch, 0, xy, h);

  for (int32_t i = 0; i < n; ++i) h[i] = lf_s * (h[i] - shift_s);
  const int32_t r = f(vt, parm, epoch, n, xy, h);
  for (int32_t i = 0; i < n; ++i) h[i] = h[i] / lf_t + shift_t;
  return r;
}

int32_t qo_vert_to_vert(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h, int32_t direction) {
  return qo_vert_to_vert_time_based(vt, nullptr, n, xy, h, direction);
}

int32_t qo_vert1_to_vert2(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h) {
  return qo_vert_to_vert_time_based(vt, nullptr, n, xy, h, QO_TRANSFORM_FORWARD);
}

int32_t qo_vert2_to_vert1(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h) {
  return qo_vert_to_vert_time_based(vt, nullptr, n, xy, h, QO_TRANSFORM_INVERSE);
}

int32_t qo_transform_points(qo_struct_t *t, int32_t n, double (*xy)[2], double *h,
                            int32_t direction) {
  switch (qo_object_type(t)) {
    case QO_TYPE_GEOGTRAN:
      return qo_geog_to_geog(t, n, xy, h, direction);
    case QO_TYPE_VERTTRAN:
      return qo_vert_to_vert(t, n, xy, h, direction);
    default:
      return -1;
  }
}

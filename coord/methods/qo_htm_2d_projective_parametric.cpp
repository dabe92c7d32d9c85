/* 2D_Projective_Parametric: the planar map x' = (a x + b y + c) / w, y' = (d x + e y + f) / w with
 * w = g x + h y + 1, of eight coefficients, and its inverse through the adjugate, which refuses a
 * zero determinant; the array member makes the identity set. */
#include <cmath>

#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_methlist.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0, 0, 0};

int32_t qo_htm_2d_projective_parametric_fwd(const qo_struct_t *, const double *k, int32_t n,
                                            double (*xy)[2]) {
  if (n <= 0 || k == nullptr || xy == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    const double w = k[6] * x + k[7] * y + 1.0;
    xy[i][0] = (k[0] * x + k[1] * y + k[2]) / w;
    xy[i][1] = (k[3] * x + k[4] * y + k[5]) / w;
  }
  return n;
}

int32_t qo_htm_2d_projective_parametric_inv(const qo_struct_t *, const double *k, int32_t n,
                                            double (*xy)[2]) {
  if (n <= 0 || k == nullptr || xy == nullptr) return 0;
  const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5], g = k[6], h = k[7];
  const double l = b * f - c * e;
  const double mc = c * d - a * f;
  const double o = a * e - b * d;
  const double det = l * g + mc * h + o;
  if (det == 0.0 || std::isnan(det)) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    const double u = (d * h - e * g) * x + (b * g - a * h) * y + o;
    xy[i][0] = ((e - f * h) * x + (c * h - b) * y + l) / u;
    xy[i][1] = ((f * g - d) * x + (a - c * g) * y + mc) / u;
  }
  return n;
}

qo_struct_t *qo_htm_2d_projective_parametric_array(void) {
  return qo_array_new("Coefficients", 8, kIdentity);
}

}  // namespace

extern "C" const qo_htmethod_vector qo_htm_2d_projective_parametric_vector = {
    QO_HTM_2D_PROJECTIVE_PARAMETRIC,     0,
    "2D_Projective_Parametric",          qo_htm_2d_projective_parametric_fwd,
    qo_htm_2d_projective_parametric_inv, qo_htm_2d_projective_parametric_array,
};

/* Affine_Parametric: the planar map x' = a x + b y + c, y' = d x + e y + f of six coefficients,
 * and its inverse, which refuses a singular matrix; the array member makes the identity set. */
#include <cmath>

#include "coord/core/model/qo_hvcoordsys.h"
#include "coord/core/model/qo_methlist.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0};

int32_t qo_htm_affine_parametric_fwd(const qo_struct_t *, const double *k, int32_t n,
                                     double (*xy)[2]) {
  if (n <= 0 || k == nullptr || xy == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    xy[i][0] = k[0] * x + k[1] * y + k[2];
    xy[i][1] = k[3] * x + k[4] * y + k[5];
  }
  return n;
}

int32_t qo_htm_affine_parametric_inv(const qo_struct_t *, const double *k, int32_t n,
                                     double (*xy)[2]) {
  if (n <= 0 || k == nullptr || xy == nullptr) return 0;
  const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5];
  const double det = a * e - b * d;
  if (det == 0.0 || std::isnan(det)) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    xy[i][0] = (e * x - b * y + (b * f - c * e)) / det;
    xy[i][1] = (-d * x + a * y + (c * d - a * f)) / det;
  }
  return n;
}

qo_struct_t *qo_htm_affine_parametric_array(void) {
  return qo_array_new("Coefficients", 6, kIdentity);
}

}  // namespace

extern "C" const qo_htmethod_vector qo_htm_affine_parametric_vector = {
    QO_HTM_AFFINE_PARAMETRIC,     0,
    "Affine_Parametric",          qo_htm_affine_parametric_fwd,
    qo_htm_affine_parametric_inv, qo_htm_affine_parametric_array,
};

/* Rectified_Skew_Orthomorphic_Center: the rectified skew orthomorphic grid measured from the
 * projection centre. The Hotine oblique Mercator core in its azimuth form, turned in the plane by
 * XY_Plane_Rotation (or by the skew angle when that parameter holds +-720 degrees). */
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_rso.h"

namespace {

int32_t qo_prj_rso_center_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_hotine_azimuth_constants(c, sphere, parm);
}

int32_t qo_prj_rso_center_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  return qo_prj_rso_forward(true, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_center_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                              const int32_t *ivals, const double *dvals) {
  return qo_prj_rso_inverse(true, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_center_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_rso_valid(slots, name, err);
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_rectified_skew_orthomorphic_center_vector = {
    QO_PRJ_RSO_CENTER,
    "Rectified_Skew_Orthomorphic_Center",
    qo_prj_rso_center_fwd,
    qo_prj_rso_center_inv,
    qo_prj_rso_center_constants,
    qo_prj_rso_center_valid,
    nullptr,
    nullptr,
};

extern "C" const QO_PRJ_VECTOR qo_prj_rso_center_vector
    __attribute__((alias("qo_prj_rectified_skew_orthomorphic_center_vector")));

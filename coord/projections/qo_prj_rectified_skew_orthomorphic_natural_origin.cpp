/* Rectified_Skew_Orthomorphic_Natural_Origin: the rectified skew orthomorphic grid measured from
 * the natural origin of the centre line. The Hotine oblique Mercator core in its azimuth form,
 * turned in the plane by XY_Plane_Rotation (or by the skew angle when that parameter holds +-720
 * degrees). */
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_rso.h"

namespace {

int32_t qo_prj_rso_natorigin_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_hotine_azimuth_constants(c, sphere, parm);
}

int32_t qo_prj_rso_natorigin_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  return qo_prj_rso_forward(false, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_natorigin_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  return qo_prj_rso_inverse(false, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_rso_natorigin_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_rso_valid(slots, name, err);
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_rectified_skew_orthomorphic_natural_origin_vector = {
    QO_PRJ_RSO_NATORIGIN,
    "Rectified_Skew_Orthomorphic_Natural_Origin",
    qo_prj_rso_natorigin_fwd,
    qo_prj_rso_natorigin_inv,
    qo_prj_rso_natorigin_constants,
    qo_prj_rso_natorigin_valid,
    nullptr,
    nullptr,
};

extern "C" const QO_PRJ_VECTOR qo_prj_rso_natorigin_vector
    __attribute__((alias("qo_prj_rectified_skew_orthomorphic_natural_origin_vector")));

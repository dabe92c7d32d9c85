/* Hotine_Oblique_Mercator_Two_Point_Natural_Origin: the Hotine oblique Mercator with its centre
 * line through two points, the core's (v, u) turned by the line's azimuth at Latitude_Of_Center
 * and measured from the line's natural origin. */
#include "coord/projections/qo_prj_hotine.h"

namespace {

int32_t qo_prj_hotine_two_point_natorigin_constants(qo_constants *c, const double *sphere,
                                                    double *parm) {
  return qo_prj_hotine_two_point_constants(c, sphere, parm);
}

int32_t qo_prj_hotine_two_point_natorigin_fwd(const double *sphere, double *parm, int32_t n,
                                              double (*xy)[2], const int32_t *ivals,
                                              const double *dvals) {
  return qo_prj_hotine_grid_fwd(qo_prj_hotine_two_point_natorigin_constants,
                                qo_prj_hotine_two_point_fwd, false, qo_prj_hotine_azimuth_rotation,
                                sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_hotine_two_point_natorigin_inv(const double *sphere, double *parm, int32_t n,
                                              double (*xy)[2], const int32_t *ivals,
                                              const double *dvals) {
  return qo_prj_hotine_grid_inv(qo_prj_hotine_two_point_natorigin_constants,
                                qo_prj_hotine_two_point_inv, false, qo_prj_hotine_azimuth_rotation,
                                sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_hotine_two_point_natorigin_valid(qo_struct_t **slots, const char *name,
                                                qo_errext *err) {
  return qo_prj_hotine_two_point_valid(slots, name, err);
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_oblique_mercator_two_point_natural_origin_vector = {
    QO_PRJ_HOTINE_TWO_POINT_NATORIGIN,
    "Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
    qo_prj_hotine_two_point_natorigin_fwd,
    qo_prj_hotine_two_point_natorigin_inv,
    qo_prj_hotine_two_point_natorigin_constants,
    qo_prj_hotine_two_point_natorigin_valid,
    nullptr,
    nullptr,
};

extern "C" const QO_PRJ_VECTOR qo_prj_hotine_two_point_natorigin_vector
    __attribute__((alias("qo_prj_hotine_oblique_mercator_two_point_natural_origin_vector")));

/* Stereographic_South_Pole: the polar stereographic projection about the south pole, true to
 * scale along Standard_Parallel_1.
 * Formulas: Snyder, Map Projections: A Working Manual, 21. */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polar_stereographic.h"

int32_t qo_prj_stereographic_sp_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_polar_stereo_constants(false, c, sphere, parm);
}

int32_t qo_prj_stereographic_sp_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return qo_prj_polar_stereo_convert(false, true, qo_prj_stereographic_sp_constants, sphere, parm,
                                     n, xy, ivals, dvals);
}

int32_t qo_prj_stereographic_sp_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return qo_prj_polar_stereo_convert(false, false, qo_prj_stereographic_sp_constants, sphere, parm,
                                     n, xy, ivals, dvals);
}

int32_t qo_prj_stereographic_sp_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_polar_stereo_pole_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_stereographic_south_pole_vector = qo_prj_record(
    QO_PRJ_STEREOGRAPHIC_SOUTH_POLE, "Stereographic_South_Pole", qo_prj_stereographic_sp_fwd,
    qo_prj_stereographic_sp_inv, qo_prj_stereographic_sp_constants, qo_prj_stereographic_sp_valid);

/* Stereographic_South_Pole: the polar stereographic projection about the south pole, true to
 * scale along Standard_Parallel_1. */
#include <iterator>

#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_polar_stereographic.h"
#include "coord/projections/qo_prj_valid.h"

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

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {100001 /* False_Easting */, QO_SEV_WARNING},
    {100002 /* False_Northing */, QO_SEV_WARNING},
    {100010 /* Central_Meridian */, QO_SEV_ERROR},
    {100025 /* Standard_Parallel_1 */, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_stereographic_sp_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)));
}

extern "C" const QO_PRJ_VECTOR qo_prj_stereographic_south_pole_vector = {
    QO_PRJ_STEREOGRAPHIC_SOUTH_POLE,
    "Stereographic_South_Pole",
    qo_prj_stereographic_sp_fwd,
    qo_prj_stereographic_sp_inv,
    qo_prj_stereographic_sp_constants,
    qo_prj_stereographic_sp_valid,
    nullptr,
    nullptr,
};

/* Polar_Stereographic_Variant_C: as variant B, with northings counted from the standard parallel
 * on the central meridian instead of from the pole (EPSG variant C).
 * Formulas: EPSG Guidance Note 7-2, Polar Stereographic (variant C). */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polar_stereographic.h"

namespace {

// Both conversions: the constants given or built for the call, the pole's record, and the shift
// F that moves (lambda0, phi1) to northing 0, the negated northing the record gives that point.
int32_t convert(bool forward, const double *sphere, double *parm, int32_t n, double (*xy)[2],
                const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_polar_stereographic_variant_c_constants, sphere, parm, n, xy, ivals,
                     dvals, [&](const int32_t *iv, const double *d, QoPrjFigure) {
                       const QO_PRJ_VECTOR &pole = qo_prj_polar_stereo_record(parm);
                       double origin[1][2] = {
                           {parm[qo_slot::Central_Meridian], parm[qo_slot::Standard_Parallel_1]}};
                       pole.forward(sphere, parm, 1, origin, iv, d);
                       const double shift = -origin[0][1];
                       if (forward) {
                         const int32_t count = pole.forward(sphere, parm, n, xy, iv, d);
                         for (int32_t i = 0; i < n; ++i) xy[i][1] += shift;
                         return count;
                       }
                       for (int32_t i = 0; i < n; ++i) xy[i][1] -= shift;
                       return pole.inverse(sphere, parm, n, xy, iv, d);
                     });
}

}  // namespace

int32_t qo_prj_polar_stereographic_variant_c_constants(qo_constants *c, const double *sphere,
                                                       double *parm) {
  return QoPrjPolarStereoTowardsParallel::constants(c, sphere, parm);
}

int32_t qo_prj_polar_stereographic_variant_c_fwd(const double *sphere, double *parm, int32_t n,
                                                 double (*xy)[2], const int32_t *ivals,
                                                 const double *dvals) {
  return convert(true, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_polar_stereographic_variant_c_inv(const double *sphere, double *parm, int32_t n,
                                                 double (*xy)[2], const int32_t *ivals,
                                                 const double *dvals) {
  return convert(false, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_polar_stereographic_variant_c_valid(qo_struct_t **slots, const char *name,
                                                   qo_errext *err) {
  return qo_prj_polar_stereo_variant_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_polar_stereographic_variant_c_vector =
    qo_prj_record(
        QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_C, "Polar_Stereographic_Variant_C",
        qo_prj_polar_stereographic_variant_c_fwd, qo_prj_polar_stereographic_variant_c_inv,
        qo_prj_polar_stereographic_variant_c_constants, qo_prj_polar_stereographic_variant_c_valid);

/* Polar_Stereographic_Variant_B: the polar stereographic projection true along
 * Standard_Parallel_1, about the pole that parallel lies towards (EPSG variant B); the record of
 * that pole does all the work.
 * Formulas: EPSG Guidance Note 7-2, Polar Stereographic (variant B). */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polar_stereographic.h"

QO_PRJ_MEMBERS_NAMED(qo_prj_polar_stereographic_variant_b, QoPrjPolarStereoTowardsParallel)

int32_t qo_prj_polar_stereographic_variant_b_valid(qo_struct_t **slots, const char *name,
                                                   qo_errext *err) {
  return qo_prj_polar_stereo_variant_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_polar_stereographic_variant_b_vector =
    qo_prj_record(
        QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_B, "Polar_Stereographic_Variant_B",
        qo_prj_polar_stereographic_variant_b_fwd, qo_prj_polar_stereographic_variant_b_inv,
        qo_prj_polar_stereographic_variant_b_constants, qo_prj_polar_stereographic_variant_b_valid);

/* Stereographic_South_Pole: the polar stereographic projection about the south pole, true to
 * scale along Standard_Parallel_1.
 * Formulas: Snyder, Map Projections: A Working Manual, 21. */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polar_stereographic.h"

QO_PRJ_MEMBERS_NAMED(qo_prj_stereographic_sp, QoPrjPolarStereoPole<false>)

int32_t qo_prj_stereographic_sp_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_polar_stereo_pole_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_stereographic_south_pole_vector = qo_prj_record(
    QO_PRJ_STEREOGRAPHIC_SOUTH_POLE, "Stereographic_South_Pole", qo_prj_stereographic_sp_fwd,
    qo_prj_stereographic_sp_inv, qo_prj_stereographic_sp_constants, qo_prj_stereographic_sp_valid);

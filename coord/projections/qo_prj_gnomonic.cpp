/* Gnomonic: the spherical gnomonic on the sphere of radius a, that is Gnomonic_Ellipsoidal on the
 * sphere {a, 0} whatever the spheroid.
 * Formulas: Snyder, Map Projections: A Working Manual, 22. */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"

QO_PRJ_DELEGATE_NAMED(qo_prj_gnomonic, qo_prj_gnomonic_ellipsoidal_vector, nullptr,
                      QoPrjBaseFigure::SemiMajorSphere)

int32_t qo_prj_gnomonic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_gnomonic_ellipsoidal_vector.validfunc(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_gnomonic_vector =
    qo_prj_record(QO_PRJ_GNOMONIC, "Gnomonic", qo_prj_gnomonic_fwd, qo_prj_gnomonic_inv,
                  qo_prj_gnomonic_constants, qo_prj_gnomonic_valid);

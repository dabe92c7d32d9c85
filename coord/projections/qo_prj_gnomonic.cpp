/* Gnomonic: the spherical gnomonic on the sphere of radius a, that is Gnomonic_Ellipsoidal on the
 * sphere {a, 0} whatever the spheroid. */
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

struct OnSphere {
  double v[2];
  explicit OnSphere(const double *sphere) : v{sphere != nullptr ? sphere[0] : 0.0, 0.0} {}
};

}  // namespace

int32_t qo_prj_gnomonic_constants(qo_constants *c, const double *sphere, double *parm) {
  if (sphere == nullptr) return -1;
  return qo_prj_gnomonic_ellipsoidal_vector.constfunc(c, OnSphere(sphere).v, parm);
}

int32_t qo_prj_gnomonic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  if (sphere == nullptr) return 0;
  return qo_prj_gnomonic_ellipsoidal_vector.forward(OnSphere(sphere).v, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_gnomonic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  if (sphere == nullptr) return 0;
  return qo_prj_gnomonic_ellipsoidal_vector.inverse(OnSphere(sphere).v, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_gnomonic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_gnomonic_ellipsoidal_vector.validfunc(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_gnomonic_vector =
    qo_prj_record(QO_PRJ_GNOMONIC, "Gnomonic", qo_prj_gnomonic_fwd, qo_prj_gnomonic_inv,
                  qo_prj_gnomonic_constants, qo_prj_gnomonic_valid);

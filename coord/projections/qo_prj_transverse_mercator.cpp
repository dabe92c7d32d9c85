/* Transverse_Mercator, the projection of the UTM grids and of most national transverse Mercator
 * grids: every member hands its call unchanged to the same member of the Gauss_Kruger record,
 * so both names project identically and differ only in the code and name they carry. */
#include "coord/core/model/qo_projlist.h"

namespace {

int32_t qo_prj_transverse_mercator_fwd(const double *sphere, double *parm, int32_t n,
                                       double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_gauss_kruger_vector.forward(sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_transverse_mercator_inv(const double *sphere, double *parm, int32_t n,
                                       double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_gauss_kruger_vector.inverse(sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_transverse_mercator_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_gauss_kruger_vector.constfunc(c, sphere, parm);
}

int32_t qo_prj_transverse_mercator_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_gauss_kruger_vector.validfunc(slots, name, err);
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_transverse_mercator_vector = {
    QO_PRJ_TRANSVERSE_MERCATOR,
    "Transverse_Mercator",
    qo_prj_transverse_mercator_fwd,
    qo_prj_transverse_mercator_inv,
    qo_prj_transverse_mercator_constants,
    qo_prj_transverse_mercator_valid,
    nullptr,
    nullptr,
};

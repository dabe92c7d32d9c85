/* Lambert_Conformal_Conic_2SP: the Lambert conformal conic on two standard parallels with the
 * scale factor fixed at 1, whatever the definition holds. Every computation is the
 * Lambert_Conformal_Conic record's, on a parameter array whose scale factor is 1. */
#include <iterator>

#include "coord/core/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

struct Rebuilt {
  double v[QO_PARM_ARRAY_SIZE] = {};
  explicit Rebuilt(const double *parm) {
    for (int i = 0; i <= 6; ++i) v[i] = parm[i];
    v[5] = 1.0;
  }
};

const QO_PRJ_VECTOR &lcc() {
  return qo_prj_lambert_conformal_conic_vector;
}

int32_t qo_prj_lambert_conformal_conic_2sp_constants(qo_constants *c, const double *sphere,
                                                     double *parm) {
  if (parm == nullptr) return -1;
  Rebuilt r(parm);
  return lcc().constfunc(c, sphere, r.v);
}

int32_t qo_prj_lambert_conformal_conic_2sp_fwd(const double *sphere, double *parm, int32_t n,
                                               double (*xy)[2], const int32_t *ivals,
                                               const double *dvals) {
  if (parm == nullptr) return 0;
  Rebuilt r(parm);
  return lcc().forward(sphere, r.v, n, xy, ivals, dvals);
}

int32_t qo_prj_lambert_conformal_conic_2sp_inv(const double *sphere, double *parm, int32_t n,
                                               double (*xy)[2], const int32_t *ivals,
                                               const double *dvals) {
  if (parm == nullptr) return 0;
  Rebuilt r(parm);
  return lcc().inverse(sphere, r.v, n, xy, ivals, dvals);
}

int32_t qo_prj_lambert_conformal_conic_2sp_valid(qo_struct_t **slots, const char *name,
                                                 qo_errext *err) {
  return lcc().validfunc(slots, name, err);
}

constexpr int kCompared[] = {0, 1, 2, 6};

int32_t qo_prj_lambert_conformal_conic_2sp_comp(const double *a, const double *b) {
  return qo_prj_conic_comp(a, b, kCompared, static_cast<int32_t>(std::size(kCompared)));
}

void qo_prj_lambert_conformal_conic_2sp_parm(qo_struct_t **slots, double *parm) {
  lcc().parmfunc(slots, parm);
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_lambert_conformal_conic_2sp_vector = {
    QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP,           "Lambert_Conformal_Conic_2SP",
    qo_prj_lambert_conformal_conic_2sp_fwd,       qo_prj_lambert_conformal_conic_2sp_inv,
    qo_prj_lambert_conformal_conic_2sp_constants, qo_prj_lambert_conformal_conic_2sp_valid,
    qo_prj_lambert_conformal_conic_2sp_comp,      qo_prj_lambert_conformal_conic_2sp_parm,
};

/* Lambert_Conformal_Conic_2SP: the Lambert conformal conic on two standard parallels with the
 * scale factor fixed at 1, whatever the definition holds. Every computation is the
 * Lambert_Conformal_Conic record's, on a parameter array whose scale factor is 1.
 * Formulas: EPSG Guidance Note 7-2, Lambert Conic Conformal (2SP). */
#include <iterator>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

void rebuild(const double *parm, double *v) {
  for (int i = 0; i <= 6; ++i) v[i] = parm[i];
  v[qo_slot::Scale_Factor] = 1.0;
}

const QO_PRJ_VECTOR &lcc() {
  return qo_prj_lambert_conformal_conic_vector;
}

using Lcc = QoPrjRebuilt<qo_prj_lambert_conformal_conic_vector, rebuild>;

int32_t qo_prj_lambert_conformal_conic_2sp_valid(qo_struct_t **slots, const char *name,
                                                 qo_errext *err) {
  return lcc().validfunc(slots, name, err);
}

constexpr int kCompared[] = {qo_slot::False_Easting, qo_slot::False_Northing,
                             qo_slot::Central_Meridian, qo_slot::Latitude_Of_Origin};

int32_t qo_prj_lambert_conformal_conic_2sp_comp(const double *a, const double *b) {
  return qo_prj_conic_comp(a, b, kCompared, static_cast<int32_t>(std::size(kCompared)));
}

void qo_prj_lambert_conformal_conic_2sp_parm(qo_struct_t **slots, double *parm) {
  lcc().parmfunc(slots, parm);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_lambert_conformal_conic_2sp_vector =
    qo_prj_record(QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP, "Lambert_Conformal_Conic_2SP", Lcc::forward,
                  Lcc::inverse, Lcc::constants, qo_prj_lambert_conformal_conic_2sp_valid,
                  qo_prj_lambert_conformal_conic_2sp_comp, qo_prj_lambert_conformal_conic_2sp_parm);

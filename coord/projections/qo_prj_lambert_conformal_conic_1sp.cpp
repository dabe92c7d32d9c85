/* Lambert_Conformal_Conic_1SP: the Lambert conformal conic defined by its latitude of origin,
 * which is also its single standard parallel, and a scale factor. Every computation is the
 * Lambert_Conformal_Conic record's, on a parameter array with both parallels set to the origin. */
#include <iterator>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

void rebuild(const double *parm, double *v) {
  for (int i = 0; i <= 6; ++i) v[i] = parm[i];
  v[3] = parm[6];
  v[4] = parm[6];
}

using Lcc = QoPrjRebuilt<qo_prj_lambert_conformal_conic_vector, rebuild>;

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
};

int32_t qo_prj_lambert_conformal_conic_1sp_valid(qo_struct_t **slots, const char *name,
                                                 qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)));
}

int32_t qo_prj_lambert_conformal_conic_1sp_comp(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0;
  for (int slot : {0, 1, 5, 2, 6}) {
    if (!(a[slot] == b[slot])) return 0;
  }
  return 1;
}

}  // namespace

extern "C" const QO_PRJ_VECTOR qo_prj_lambert_conformal_conic_1sp_vector = {
    QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP,           "Lambert_Conformal_Conic_1SP",
    Lcc::forward,                                 Lcc::inverse,
    Lcc::constants,                               qo_prj_lambert_conformal_conic_1sp_valid,
    qo_prj_lambert_conformal_conic_1sp_comp,      nullptr,
};

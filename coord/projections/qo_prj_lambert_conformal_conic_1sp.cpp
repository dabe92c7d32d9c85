/* Lambert_Conformal_Conic_1SP: the Lambert conformal conic defined by its latitude of origin,
 * which is also its single standard parallel, and a scale factor. Every computation is the
 * Lambert_Conformal_Conic record's, on a parameter array with both parallels set to the origin.
 * Formulas: EPSG Guidance Note 7-2, Lambert Conic Conformal (1SP). */
#include <iterator>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

void rebuild(const double *parm, double *v) {
  for (int i = 0; i <= 6; ++i) v[i] = parm[i];
  v[qo_slot::Standard_Parallel_1] = parm[qo_slot::Latitude_Of_Origin];
  v[qo_slot::Standard_Parallel_2] = parm[qo_slot::Latitude_Of_Origin];
}

using Lcc = QoPrjRebuilt<qo_prj_lambert_conformal_conic_vector, rebuild>;

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
};

int32_t qo_prj_lambert_conformal_conic_1sp_valid(qo_struct_t **slots, const char *name,
                                                 qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

int32_t qo_prj_lambert_conformal_conic_1sp_comp(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0;
  for (int slot : {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Scale_Factor,
                   qo_slot::Central_Meridian, qo_slot::Latitude_Of_Origin}) {
    if (!(a[slot] == b[slot])) return 0;
  }
  return 1;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_lambert_conformal_conic_1sp_vector =
    qo_prj_record(QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP, "Lambert_Conformal_Conic_1SP", Lcc::forward,
                  Lcc::inverse, Lcc::constants, qo_prj_lambert_conformal_conic_1sp_valid,
                  qo_prj_lambert_conformal_conic_1sp_comp);

/* Eckert_IV_Auxiliary_Sphere: the Eckert IV projection on the auxiliary sphere that
 * Auxiliary_Sphere_Type chooses; constants only for the authalic sphere. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr QoPrjAuxsMember kMember = {&qo_prj_eckert_iv_vector, -1, 0, nullptr};
using Members = QoPrjAuxs<kMember>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_eckert_iv_auxiliary_sphere_vector = qo_prj_record(
    QO_PRJ_ECKERT_IV_AUXILIARY_SPHERE, "Eckert_IV_Auxiliary_Sphere", Members::forward,
    Members::inverse, Members::constants, qo_prj_valid_list<qo_prj_meridian_auxs_parms>);

extern "C" const QO_PRJ_VECTOR qo_prj_eckert_iv_auxs_vector
    __attribute__((alias("qo_prj_eckert_iv_auxiliary_sphere_vector")));

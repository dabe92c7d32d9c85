/* Mercator_Variant_A: the Mercator projection under the parameters it demands. The one-parallel
 * form (EPSG variant A): true to scale, times Scale_Factor, along the equator. The points and
 * constants are Mercator's own; only the parameter check differs. */
#include <iterator>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_mercator.h"
#include "coord/projections/qo_prj_valid.h"

int32_t qo_prj_mercator_variant_a_constants(qo_constants *c, const double *sphere, double *parm) {
  return qo_prj_mercator_vector.constfunc(c, sphere, parm);
}

int32_t qo_prj_mercator_variant_a_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_mercator_vector.forward(sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_mercator_variant_a_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_mercator_vector.inverse(sphere, parm, n, xy, ivals, dvals);
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Scale_Factor, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_mercator_variant_a_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)));
}

extern "C" const QO_PRJ_VECTOR qo_prj_mercator_variant_a_vector = {
    QO_PRJ_MERCATOR_VARIANT_A,
    "Mercator_Variant_A",
    qo_prj_mercator_variant_a_fwd,
    qo_prj_mercator_variant_a_inv,
    qo_prj_mercator_variant_a_constants,
    qo_prj_mercator_variant_a_valid,
    nullptr,
    nullptr,
};

/* Mercator_Variant_C: the Mercator projection under the parameters it demands. The two-parallel
 * form with northings counted from Latitude_Of_Origin (EPSG variant C). The points and constants
 * are Mercator's own; only the parameter check differs.
 * Formulas: EPSG Guidance Note 7-2, Mercator (variant C). */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_mercator.h"

QO_PRJ_DELEGATE_NAMED(qo_prj_mercator_variant_c, qo_prj_mercator_vector)

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},     {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},      {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR}, {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_mercator_variant_c_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_mercator_variant_c_vector =
    qo_prj_record(QO_PRJ_MERCATOR_VARIANT_C, "Mercator_Variant_C", qo_prj_mercator_variant_c_fwd,
                  qo_prj_mercator_variant_c_inv, qo_prj_mercator_variant_c_constants,
                  qo_prj_mercator_variant_c_valid);

/* The parameter check shared by the projections' validity members: each listed parameter whose
 * slot is empty is reported as 347 "Missing parameter". Internal to the projections. */
#ifndef STGEOM_QO_PRJ_VALID_H
#define STGEOM_QO_PRJ_VALID_H

#include <stdint.h>

#include <iterator>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parm_codes.h"

/* One parameter a projection takes, and the severity of its absence (QO_SEV_WARNING for the
 * optional ones, QO_SEV_ERROR for the required ones). */
typedef struct qo_prj_valid_parm {
  int32_t code;
  int32_t severity;
} qo_prj_valid_parm;

/* Reports every listed parameter whose slot is empty, in list order, with the report name as
 * routine (null counts as "") and the parameter's canonical name as text; 1 when no required
 * parameter is missing, else 0. A null slot array counts as all slots empty. */
int32_t qo_prj_valid_check(qo_struct_t **slots, const char *name, qo_errext *err,
                           const qo_prj_valid_parm *parms, int32_t count);

/* The check over a constant list, as a projection record's validity member. */
template <const auto &List>
int32_t qo_prj_valid_list(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, List, static_cast<int32_t>(std::size(List)));
}

/* The lists of the cylindrical projections: False_Easting and False_Northing optional,
 * Central_Meridian required, and with the second Standard_Parallel_1 required too. */
inline constexpr qo_prj_valid_parm qo_prj_meridian_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
};
inline constexpr qo_prj_valid_parm qo_prj_meridian_parallel_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};
/* The list of the auxiliary-sphere projections about a central meridian alone: the sphere type
 * required too. */
inline constexpr qo_prj_valid_parm qo_prj_meridian_auxs_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Auxiliary_Sphere_Type, QO_SEV_ERROR},
};

#endif

/* Horizon-set records under their short names: the same records as those the projection list
 * names, for callers that spell them the short way. */
#ifndef STGEOM_QO_HZN_NAMES_H
#define STGEOM_QO_HZN_NAMES_H

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_projlist.h"

/* Gives callers linkable declarations of horizon-set records and defines no storage itself. C
   linkage keeps the symbol names unmangled, which the alias attributes in the defining sources
   rely on when they name a target as a string. Those sources include this header too, so the
   compiler checks their definitions against these types. */
STGEOM_EXTERN_C_BEGIN
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_orthographic_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_gnomonic_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_transverse_cylindrical_eqarea_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_stereographic_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_azimuthal_equidistant_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_lambert_azimuthal_eqarea_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_lambert_azimuthal_eqarea_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_mollweide_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_eckert_iv_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_eckert_vi_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_van_der_grinten_i_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_laborde_vector;
/* Bound by alias to the Ney modified conic record, so both names yield one address and comparing
   pointers cannot tell them apart. */
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_ney_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_mercator_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_miller_cylindrical_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_equidistant_cylindrical_auxs_vector;
STGEOM_EXPORT extern const QO_HZN_VECTOR qo_hzn_cylindrical_eqarea_vector;
STGEOM_EXTERN_C_END

#endif

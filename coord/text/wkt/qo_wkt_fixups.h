/* Corrections the WKT and WKT2 readers apply to a datum, geographic system or projected system
 * they have just made, when it is one of the few foreign definitions known to differ from the
 * engine's own by a name or a rounded parameter. They read no text and report nothing. */
#ifndef STGEOM_QO_WKT_FIXUPS_H
#define STGEOM_QO_WKT_FIXUPS_H

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

STGEOM_EXTERN_C_BEGIN

/* Each changes only the object given (its name or a parameter value it owns); anything that is
 * not of the routine's type, null included, is left alone. The WKT2 twins behave identically. */
STGEOM_EXPORT void qo_wkt_datum_special_cases(qo_struct_t *datum);
STGEOM_EXPORT void qo_wkt_geogcs_special_cases(qo_struct_t *geogcs);
STGEOM_EXPORT void qo_wkt_projcs_special_cases(qo_struct_t *projcs);
STGEOM_EXPORT void qo_wkt2_datum_special_cases(qo_struct_t *datum);
STGEOM_EXPORT void qo_wkt2_geogcs_special_cases(qo_struct_t *geogcs);
STGEOM_EXPORT void qo_wkt2_projcs_special_cases(qo_struct_t *projcs);

STGEOM_EXTERN_C_END

#endif

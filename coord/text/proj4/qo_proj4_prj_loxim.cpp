/* PROJ.4 converter of "+proj=loxim": the loximuthal projection and its central parallel. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(loxim, 43023, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_1", qo_parm::Central_Parallel, Form::kLatitude, true})

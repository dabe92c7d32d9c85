/* PROJ.4 converter of "+proj=wink1": the Winkel I projection and its standard parallel. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(wink1, 43018, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_ts", qo_parm::Standard_Parallel_1, Form::kLatitude, true})

/* PROJ.4 converter of "+proj=cea": the cylindrical equal-area projection and its standard
 * parallel ("+lat_ts"). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(cea, 43034, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_ts", qo_parm::Standard_Parallel_1, Form::kLatitude, true})

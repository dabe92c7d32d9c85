/* PROJ.4 converter of "+proj=poly": the polyconic projection. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(poly, 43021, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfOrigin, Form::kLatitude, true})

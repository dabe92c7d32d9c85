/* PROJ.4 converter of "+proj=gnom": the gnomonic projection, read as its ellipsoidal form. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(gnom, 43065, {"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, true})

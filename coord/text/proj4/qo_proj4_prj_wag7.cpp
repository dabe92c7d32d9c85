/* PROJ.4 converter of "+proj=wag7": the Wagner VII projection and its latitude of origin. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(wag7, 43076, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true})

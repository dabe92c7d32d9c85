/* PROJ.4 converter of "+proj=eck_greif": the Eckert-Greifendorff projection and its latitude of
 * origin. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eck_greif, 43073, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true})

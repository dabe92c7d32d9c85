/* PROJ.4 converter of "+proj=nsper": the vertical near-side perspective, its centre and the
 * height of the point of view. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(nsper, 43049, {"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, true},
                    {"h", qo_parm::Height, Form::kNumber, true})

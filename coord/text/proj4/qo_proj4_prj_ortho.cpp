/* PROJ.4 converter of "+proj=ortho": the orthographic projection. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(ortho, 43041, {"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, true})

/* PROJ.4 converter of "+proj=ortho": the orthographic projection. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(ortho, 43041, {"lon_0", kLongitudeOfCenter, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfCenter, Form::kLatitude, true})

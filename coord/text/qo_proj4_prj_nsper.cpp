/* PROJ.4 converter of "+proj=nsper": the vertical near-side perspective, its centre and the
 * height of the point of view. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(nsper, 43049, {"lon_0", kLongitudeOfCenter, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfCenter, Form::kLatitude, true},
                    {"h", kHeight, Form::kNumber, true})

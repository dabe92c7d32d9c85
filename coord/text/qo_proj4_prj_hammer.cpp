/* PROJ.4 converter of "+proj=hammer": Hammer's projection about a central parallel and its
 * latitude of origin. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(hammer, 43071, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfOrigin, Form::kLatitude, true})

/* PROJ.4 converter of "+proj=eqdc": the equidistant conic, with its origin and two standard
 * parallels. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eqdc, 43027, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfOrigin, Form::kLatitude, true},
                    {"lat_1", kStandardParallel1, Form::kLatitude, true},
                    {"lat_2", kStandardParallel2, Form::kLatitude, true})

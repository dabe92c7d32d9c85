/* PROJ.4 converter of "+proj=sterea": the double stereographic projection, with its scale factor.
 */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(sterea, 43038, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfOrigin, Form::kLatitude, true},
                    {"k_0", kScaleFactor, Form::kNumber, false})

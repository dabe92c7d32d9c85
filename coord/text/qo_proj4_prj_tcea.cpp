/* PROJ.4 converter of "+proj=tcea": the transverse cylindrical equal-area projection, with its
 * scale factor ("k" read for "k_0"). */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(tcea, 43082, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfOrigin, Form::kLatitude, true},
                    {"k_0", kScaleFactor, Form::kNumber, false})

/* PROJ.4 converter of "+proj=labrd": the Laborde oblique Mercator about a centre, with its scale
 * factor and the azimuth of the central line ("+azi", plain degrees). */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(labrd, 43063, {"lon_0", kLongitudeOfCenter, Form::kLongitude, true},
                    {"lat_0", kLatitudeOfCenter, Form::kLatitude, true},
                    {"k_0", kScaleFactor, Form::kNumber, false},
                    {"azi", kAzimuth, Form::kDegrees, true})

/* PROJ.4 converter of "+proj=labrd": the Laborde oblique Mercator about a centre, with its scale
 * factor and the azimuth of the central line ("+azi", plain degrees). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(labrd, 43063, {"lon_0", qo_parm::Longitude_Of_Center, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Center, Form::kLatitude, true},
                    {"k_0", qo_parm::Scale_Factor, Form::kNumber, false},
                    {"azi", qo_parm::Azimuth, Form::kDegrees, true})

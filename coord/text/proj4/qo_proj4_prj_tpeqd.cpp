/* PROJ.4 converter of "+proj=tpeqd": the two-point equidistant projection and its two points. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(tpeqd, 43031, {"lat_1", qo_parm::Latitude_Of_1st_Point, Form::kLatitude, true},
                    {"lat_2", qo_parm::Latitude_Of_2nd_Point, Form::kLatitude, true},
                    {"lon_1", qo_parm::Longitude_Of_1st_Point, Form::kLongitude, true},
                    {"lon_2", qo_parm::Longitude_Of_2nd_Point, Form::kLongitude, true})

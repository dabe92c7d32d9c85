/* PROJ.4 converter of "+proj=tpeqd": the two-point equidistant projection and its two points. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(tpeqd, 43031, {"lat_1", kLatitudeOf1st, Form::kLatitude, true},
                    {"lat_2", kLatitudeOf2nd, Form::kLatitude, true},
                    {"lon_1", kLongitudeOf1st, Form::kLongitude, true},
                    {"lon_2", kLongitudeOf2nd, Form::kLongitude, true})

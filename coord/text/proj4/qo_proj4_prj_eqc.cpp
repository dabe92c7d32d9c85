/* PROJ.4 converter of "+proj=eqc": the equidistant cylindrical projection and its standard
 * parallel ("+lat_ts"); a string reads as the ellipsoidal form. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eqc, 43061, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_ts", qo_parm::Standard_Parallel_1, Form::kLatitude, true})

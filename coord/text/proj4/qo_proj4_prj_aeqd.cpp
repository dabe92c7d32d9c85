/* PROJ.4 converter of "+proj=aeqd": the azimuthal equidistant projection (its auxiliary-sphere form
 * written alike). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(aeqd, 43032, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true})

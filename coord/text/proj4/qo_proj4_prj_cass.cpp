/* PROJ.4 converter of "+proj=cass": the Cassini projection, with its scale factor ("k" read for
 * "k_0"). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(cass, 43028, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true},
                    {"k_0", qo_parm::Scale_Factor, Form::kNumber, false})

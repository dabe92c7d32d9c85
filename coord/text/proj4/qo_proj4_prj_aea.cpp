/* PROJ.4 converter of "+proj=aea": the Albers equal-area conic, with its origin and two standard
 * parallels. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(aea, 43007, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true},
                    {"lat_0", qo_parm::Latitude_Of_Origin, Form::kLatitude, true},
                    {"lat_1", qo_parm::Standard_Parallel_1, Form::kLatitude, true},
                    {"lat_2", qo_parm::Standard_Parallel_2, Form::kLatitude, true})

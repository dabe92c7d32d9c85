/* PROJ.4 converter of "+proj=eck3": the Eckert III projection about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eck3, 43013, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

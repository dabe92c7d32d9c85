/* PROJ.4 converter of "+proj=eck2": the Eckert II projection about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eck2, 43014, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

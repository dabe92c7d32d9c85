/* PROJ.4 converter of "+proj=aitoff": the Aitoff projection about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(aitoff, 43043, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

/* PROJ.4 converter of "+proj=natearth2": the Natural Earth II projection about its central
 * meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(natearth2, 43078, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

/* PROJ.4 converter of "+proj=gall": the Gall stereographic projection about its central
 * meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(gall, 43016, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

/* PROJ.4 converter of "+proj=sinu": the sinusoidal projection about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(sinu, 43008, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

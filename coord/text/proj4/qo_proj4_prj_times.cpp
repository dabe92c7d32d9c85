/* PROJ.4 converter of "+proj=times": the Times projection about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(times, 43048, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

/* PROJ.4 converter of "+proj=eck4": the Eckert IV projection (and its auxiliary-sphere form,
 * written under the same name) about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(eck4, 43012, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

/* PROJ.4 converter of "+proj=moll": the Mollweide projection (and its auxiliary-sphere form,
 * written under the same name) about its central meridian. */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(moll, 43009, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

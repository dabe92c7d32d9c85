/* PROJ.4 converter of "+proj=qua_aut": the quartic authalic projection about its central
 * meridian, read as its ellipsoidal form (both forms are written under this name). */
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(qua_aut, 43072, {"lon_0", qo_parm::Central_Meridian, Form::kLongitude, true})

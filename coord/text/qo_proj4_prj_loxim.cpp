/* PROJ.4 converter of "+proj=loxim": the loximuthal projection and its central parallel. */
#include "coord/text/qo_proj4_prj.h"

using namespace qo_proj4_prj;

QO_PROJ4_PLAIN_PAIR(loxim, 43023, {"lon_0", kCentralMeridian, Form::kLongitude, true},
                    {"lat_1", kCentralParallel, Form::kLatitude, true})

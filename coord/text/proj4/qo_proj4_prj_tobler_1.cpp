/* PROJ.4 converter of "+proj=tobler_1": the Tobler cylindrical I projection; a missing or
 * unreadable "+lon_0" reads as the meridian 0. */
#include "coord/text/proj4/qo_proj4_prj.h"

QO_PROJ4_MERIDIAN_OR_ZERO_PAIR(tobler_1, 43088)

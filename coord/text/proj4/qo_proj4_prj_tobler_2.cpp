/* PROJ.4 converter of "+proj=tobler_2": the Tobler cylindrical II projection; a missing or
 * unreadable "+lon_0" reads as the meridian 0. */
#include "coord/text/proj4/qo_proj4_prj.h"

QO_PROJ4_MERIDIAN_OR_ZERO_PAIR(tobler_2, 43089)

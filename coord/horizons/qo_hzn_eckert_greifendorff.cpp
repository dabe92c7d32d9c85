/* The horizon set of the Eckert-Greifendorff map: the point-poles world outline
 * moved inward, in the equatorial aspect and, about any other Latitude_Of_Origin, rescaled
 * into the oblique map with the band about the map's cut left out of the geographic horizon. */
#include "coord/horizons/qo_hzn_oblique_world.h"

QO_HZN_OBLIQUE_WORLD_SET(eckert_greifendorff, ECKERT_GREIFENDORFF);

/* Longitude_Rotation: a change of prime meridian only. The method itself changes nothing; the
 * conversion around it moves the longitudes from the source's prime meridian to the target's. */
#include "coord/methods/qo_mth_common.h"

QO_MTH_NO_OP_RECORD(longitude_rotation, LONGITUDE_ROTATION, "Longitude_Rotation")

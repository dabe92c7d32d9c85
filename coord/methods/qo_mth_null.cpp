/* Null: the transformation between two systems on the same datum. It changes nothing; the
 * conversion around it still applies the two systems' units and prime meridians. */
#include "coord/methods/qo_mth_common.h"

QO_MTH_NO_OP_RECORD(null, NULL, "Null")

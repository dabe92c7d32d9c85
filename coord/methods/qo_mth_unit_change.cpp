/* Unit_Change: a change of angular or vertical unit only. The method itself changes nothing; the
 * conversion around it rescales the coordinates from the source's units to the target's. */
#include "coord/methods/qo_mth_common.h"

QO_MTH_NO_OP_RECORD(unit_change, UNIT_CHANGE, "Unit_Change")

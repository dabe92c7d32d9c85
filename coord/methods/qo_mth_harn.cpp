/* HARN: latitude and longitude shifts to a high-accuracy network from a .las/.los grid pair,
 * looked for in the data home's "harn" folder, then in "nadcon". */
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/methods/qo_grid_method.h"
#include "coord/methods/qo_nh.h"

namespace {
constexpr qo_nh_method::Folders kFolders = {"harn", QO_DATAHOME_MODE_EXACT, "nadcon",
                                            QO_DATAHOME_MODE_ANYCASE};
}

QO_NH_METHOD(harn, HARN, "HARN", kFolders)

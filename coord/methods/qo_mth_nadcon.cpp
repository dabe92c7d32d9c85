/* NADCON: latitude and longitude shifts from a .las/.los grid pair, looked for in the data
 * home's "nadcon" folder, then in "harn". */
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/methods/qo_grid_method.h"
#include "coord/methods/qo_nh.h"

namespace {
constexpr qo_nh_method::Folders kFolders = {"nadcon", QO_DATAHOME_MODE_ANYCASE, "harn",
                                            QO_DATAHOME_MODE_EXACT};
}

QO_NH_METHOD(nadcon, NADCON, "NADCON", kFolders)

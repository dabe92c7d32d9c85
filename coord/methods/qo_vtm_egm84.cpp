/* EGM84: geoid undulations from the headerless 10-degree world grid, interpolated bilinearly and
 * subtracted from ellipsoidal heights forward. The grid lies in the data home's vertical/egm. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_egm84_hdr_open,  qo_vtm_egm84_hdr_from_file, "egm", "grd",
    QO_VTM_KERNEL_BILINEAR, qo_vtm_std_interpolate,     false};
}

QO_VTM_GRID_METHOD(egm84_bl, egm84, EGM84, "EGM84", kGrid)

/* VDATUM: differences between height datums from .gtx grids with a 40-byte header, added
 * forward. The grid lies in the data home's vertical/vdatum. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_vdatum_hdr_open, qo_vtm_vdatum_hdr_from_file, "vdatum", "gtx",
    QO_VTM_KERNEL_BILINEAR, qo_vtm_std_interpolate,      false};
}

QO_VTM_GRID_METHOD(vdatum, vdatum, VDATUM, "VDATUM", kGrid)

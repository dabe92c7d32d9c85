/* VERTCON: differences between height datums in millimetres, one record per row behind a header
 * record, added forward. The grid lies in the data home's vertical/vertcon. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_vertcon_hdr_open, qo_vtm_vertcon_hdr_from_file, "vertcon", nullptr,
    QO_VTM_KERNEL_BILINEAR,  qo_vtm_std_interpolate,       false};
}

QO_VTM_GRID_METHOD(vertcon, vertcon, VERTCON, "VERTCON", kGrid)

/* EGM96: geoid undulations from grids with a 24-byte header of six floats (north row first),
 * interpolated bilinearly. The grid lies in the data home's vertical/egm. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_egm96_hdr_open,  qo_vtm_egm96_hdr_from_file, "egm", "grd",
    QO_VTM_KERNEL_BILINEAR, qo_vtm_std_interpolate,     false};
}

QO_VTM_GRID_METHOD(egm96_bl, egm96, EGM96, "EGM96", kGrid)

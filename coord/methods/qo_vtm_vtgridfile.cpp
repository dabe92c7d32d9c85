/* VTGridFile: heights shifted by grids of the system's own self-describing format (.vtd), whose
 * header says the row order and whether the value is added or subtracted; Interpolation_Type is
 * required. The grid lies in the data home's vertical/vtgridfiles. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_vtgridfile_hdr_open, qo_vtm_vtgridfile_hdr_from_file, "vtgridfiles", "vtd",
    QO_VTM_KERNEL_BILINEAR,     qo_vtm_std_interpolate,          true};
}

QO_VTM_GRID_METHOD(vtgridfile, vtgridfile, VTGRIDFILE, "VTGridFile", kGrid)

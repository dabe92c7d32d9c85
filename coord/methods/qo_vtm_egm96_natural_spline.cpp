/* EGM96_Natural_Spline: the EGM96 grids looked up at the corners of variable-step cells (finer
 * where the geoid is rough) and blended by the smooth step. The grid lies in vertical/egm. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_egm96_hdr_open,     qo_vtm_egm96_hdr_from_file, "egm", "grd",
    QO_VTM_KERNEL_SMOOTH_STEP, qo_vtm_egm96_interpolate,   false};
}

QO_VTM_GRID_METHOD(egm96_ns, egm96_natural_spline, EGM96_NATURAL_SPLINE, "EGM96_Natural_Spline",
                   kGrid)

extern "C" const qo_method_vector qo_vtm_egm96_ns_vector
    __attribute__((alias("qo_vtm_egm96_natural_spline_vector")));

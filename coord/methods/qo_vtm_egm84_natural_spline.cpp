/* EGM84_Natural_Spline: the 10-degree world geoid grid of EGM84, interpolated by the smooth-step
 * blend unless Interpolation_Type names another kernel. The grid lies in vertical/egm. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_egm84_hdr_open,     qo_vtm_egm84_hdr_from_file, "egm", "grd",
    QO_VTM_KERNEL_SMOOTH_STEP, qo_vtm_std_interpolate,     false};
}

QO_VTM_GRID_METHOD(egm84_ns, egm84_natural_spline, EGM84_NATURAL_SPLINE, "EGM84_Natural_Spline",
                   kGrid)

extern "C" const qo_method_vector qo_vtm_egm84_ns_vector
    __attribute__((alias("qo_vtm_egm84_natural_spline_vector")));

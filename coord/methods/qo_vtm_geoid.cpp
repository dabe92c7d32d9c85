/* GEOID: geoid undulations from grids with a 44-byte header (south row first), subtracted from
 * ellipsoidal heights forward. The grid lies in the data home's vertical/geoid. */
#include "coord/methods/qo_vtm_family.h"

namespace {
constexpr qo_vtm_family::Grid kGrid = {
    qo_vtm_geoid_hdr_open,  qo_vtm_geoid_hdr_from_file, "geoid", "bin",
    QO_VTM_KERNEL_BILINEAR, qo_vtm_std_interpolate,     false};
}

QO_VTM_GRID_METHOD(geoid, geoid, GEOID, "GEOID", kGrid)

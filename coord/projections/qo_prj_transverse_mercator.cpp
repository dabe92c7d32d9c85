/* Transverse_Mercator, the projection of the UTM grids and of most national transverse Mercator
 * grids: every member hands its call unchanged to the same member of the Gauss_Kruger record,
 * so both names project identically and differ only in the code and name they carry.
 * Formulas: those of Gauss_Kruger, after Snyder, Map Projections: A Working Manual, 8. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

using GaussKruger = QoPrjDelegate<qo_prj_gauss_kruger_vector>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_transverse_mercator_vector =
    qo_prj_record(QO_PRJ_TRANSVERSE_MERCATOR, "Transverse_Mercator", GaussKruger::forward,
                  GaussKruger::inverse, GaussKruger::constants, GaussKruger::valid);

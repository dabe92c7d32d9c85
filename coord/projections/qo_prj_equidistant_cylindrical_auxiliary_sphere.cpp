/* Equidistant_Cylindrical_Auxiliary_Sphere: the spherical equidistant cylindrical projection on
 * the auxiliary sphere that Auxiliary_Sphere_Type chooses; constants only for the authalic
 * sphere. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// The member points at the record of the plain spherical projection, and QoPrjAuxs makes from it
// the forward, inverse and constants functions registered below.
constexpr QoPrjAuxsMember kMember = {&qo_prj_equidistant_cylindrical_vector, 3, 0, nullptr};
using Members = QoPrjAuxs<kMember>;

// Auxiliary_Sphere_Type carries the same error severity as the meridian and the parallel, while
// the false origin only warns.
constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},       {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},      {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
    {qo_parm::Auxiliary_Sphere_Type, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_equidistant_cylindrical_auxiliary_sphere_vector =
    qo_prj_record(QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE,
                  "Equidistant_Cylindrical_Auxiliary_Sphere", Members::forward, Members::inverse,
                  Members::constants, qo_prj_valid_list<kParameters>);

// A second name for the same object, not a copy. The alias string must match the symbol exactly,
// which extern "C" ensures by leaving the name unmangled.
extern "C" const QO_PRJ_VECTOR qo_prj_equidistant_cylindrical_auxs_vector
    __attribute__((alias("qo_prj_equidistant_cylindrical_auxiliary_sphere_vector")));

/* Gnomonic_Auxiliary_Sphere: the spherical gnomonic projection on the auxiliary sphere that
 * Auxiliary_Sphere_Type chooses. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Gnomonic begins its constants with cos phic and sin phic.
constexpr QoPrjAuxsMember kMember = {
    &qo_prj_gnomonic_vector, 11, qo_prj_count(QoPrjAuxsCosSin::Count), qo_prj_auxs_cos_sin_lead};
using Members = QoPrjAuxs<kMember>;

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},       {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},   {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Auxiliary_Sphere_Type, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_gnomonic_auxiliary_sphere_vector =
    qo_prj_record(QO_PRJ_GNOMONIC_AUXILIARY_SPHERE, "Gnomonic_Auxiliary_Sphere", Members::forward,
                  Members::inverse, Members::constants, qo_prj_valid_list<kParameters>);

extern "C" const QO_PRJ_VECTOR qo_prj_gnomonic_auxs_vector
    __attribute__((alias("qo_prj_gnomonic_auxiliary_sphere_vector")));

/* Azimuthal_Equidistant_Auxiliary_Sphere: the spherical azimuthal equidistant projection on the
 * auxiliary sphere that Auxiliary_Sphere_Type chooses. */
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

using K = QoPrjAuxsAzimuthal;  // the leading doubles, as the base lays them out on the sphere

// Writes the same two slots as the base's spherical branch; a static_assert in the base's source
// ties the two layouts together. Only the latitude matters here, so the other arguments are
// unnamed.
void qo_prj_azimuthal_equidistant_auxs_lead(double *dvals, double, double lat, const double *) {
  const QoPrjConsts<K, double> d(dvals);
  d[K::SinPhi0] = qo_sin(lat);
  d[K::CosPhi0] = qo_cos(lat);
}

// Ties the base record to the number of leading doubles and the function that writes them.
// Changing the base's spherical layout means changing both here.
constexpr QoPrjAuxsMember kMember = {&qo_prj_azimuthal_equidistant_vector, 6,
                                     qo_prj_count(K::Count),
                                     qo_prj_azimuthal_equidistant_auxs_lead};
using Members = QoPrjAuxs<kMember>;

// A problem with Latitude_Of_Origin is listed as a warning only, while the central meridian and
// the sphere type are errors.
constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},      {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},     {qo_parm::Auxiliary_Sphere_Type, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_azimuthal_equidistant_auxiliary_sphere_vector =
    qo_prj_record(QO_PRJ_AZIMUTHAL_EQUIDISTANT_AUXILIARY_SPHERE,
                  "Azimuthal_Equidistant_Auxiliary_Sphere", Members::forward, Members::inverse,
                  Members::constants, qo_prj_valid_list<kParameters>);

// A second symbol for the same object, not a copy. The string must match the record's symbol name,
// so rename both together.
extern "C" const QO_PRJ_VECTOR qo_prj_azimuthal_equidistant_auxs_vector
    __attribute__((alias("qo_prj_azimuthal_equidistant_auxiliary_sphere_vector")));

/* Stereographic_Auxiliary_Sphere: the spherical stereographic projection on the auxiliary
 * sphere that Auxiliary_Sphere_Type chooses, with Scale_Factor at the origin. */
#include <cmath>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

using K = QoPrjAuxsStereographic;  // the leading doubles, as the base lays them out on the sphere

// Writes the doubles that the base projection's spherical branch reads, from the radius and
// latitude it is handed. The formulas have to match those in qo_prj_stereographic_constants,
// because the same forward and inverse use them.
void qo_prj_stereographic_auxs_lead(double *dvals, double r, double lat, const double *parm) {
  const QoPrjConsts<K, double> d(dvals);
  d[K::R2] = 2.0 * r * parm[qo_slot::Scale_Factor];
  d[K::SinPhi0] = std::sin(lat);
  d[K::CosPhi0] = std::cos(lat);
}

// Ties the base record to the lead function; the count is the three doubles the lead fills, which
// the base file checks against its own layout at build time.
constexpr QoPrjAuxsMember kMember = {&qo_prj_stereographic_vector, 6, qo_prj_count(K::Count),
                                     qo_prj_stereographic_auxs_lead};
using Members = QoPrjAuxs<kMember>;

// A latitude of origin problem is only a warning here, while the central meridian and the sphere
// type are errors.
constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},       {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},        {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Auxiliary_Sphere_Type, QO_SEV_ERROR}, {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_stereographic_auxiliary_sphere_vector =
    qo_prj_record(QO_PRJ_STEREOGRAPHIC_AUXILIARY_SPHERE, "Stereographic_Auxiliary_Sphere",
                  Members::forward, Members::inverse, Members::constants,
                  qo_prj_valid_list<kParameters>);

// An alias is a second symbol for the same object, so both names give one address and cannot drift
// apart.
extern "C" const QO_PRJ_VECTOR qo_prj_stereographic_auxs_vector
    __attribute__((alias("qo_prj_stereographic_auxiliary_sphere_vector")));

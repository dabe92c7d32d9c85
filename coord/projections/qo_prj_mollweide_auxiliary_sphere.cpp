/* Mollweide_Auxiliary_Sphere: the Mollweide projection on the auxiliary sphere that
 * Auxiliary_Sphere_Type chooses; its constants begin with the two scales of Mollweide on that
 * sphere. */
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

using K = QoPrjAuxsMollweide;  // the leading doubles, as the base lays them out on the sphere

void qo_prj_mollweide_auxs_lead(double *dvals, double r, double, const double *) {
  const QoPrjConsts<K, double> d(dvals);
  d[K::YScale] = 1.4142135623730951 * r;  // sqrt 2 R
  d[K::XScale] = d[K::YScale] / kQoPrjHalfPi;
}

constexpr QoPrjAuxsMember kMember = {&qo_prj_mollweide_vector, -1, qo_prj_count(K::Count),
                                     qo_prj_mollweide_auxs_lead};
using Members = QoPrjAuxs<kMember>;

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_mollweide_auxiliary_sphere_vector = qo_prj_record(
    QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE, "Mollweide_Auxiliary_Sphere", Members::forward,
    Members::inverse, Members::constants, qo_prj_valid_list<qo_prj_meridian_auxs_parms>);

extern "C" const QO_PRJ_VECTOR qo_prj_mollweide_auxs_vector
    __attribute__((alias("qo_prj_mollweide_auxiliary_sphere_vector")));

/* Mercator_Auxiliary_Sphere: the spherical Mercator on the auxiliary sphere, the projection of
 * the web Mercator systems (type 0: geodetic latitudes on the sphere of the semi-major axis).
 * Northings count from the equator and no scale factor enters. */
#include <cmath>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

using K = QoPrjAuxsMercator;  // the leading doubles, as the base lays them out on the sphere

void qo_prj_mercator_auxs_lead(double *dvals, double r, double lat, const double *) {
  const QoPrjConsts<K, double> d(dvals);
  d[K::Radius] = r * std::cos(lat);
  d[K::OriginTerm] = 0.0;
}

constexpr QoPrjAuxsMember kMember = {&qo_prj_mercator_vector, 3, qo_prj_count(K::Count),
                                     qo_prj_mercator_auxs_lead};
using Members = QoPrjAuxs<kMember>;

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},         {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Auxiliary_Sphere_Type, QO_SEV_WARNING}, {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_WARNING},
};

// Slots 0, 1, 2, 3 and 12 decide; equal exactly (a NaN equals nothing).
int32_t qo_prj_mercator_auxs_comp(const double *a, const double *b) {
  if (a == nullptr || b == nullptr) return 0;
  for (const int slot : {qo_slot::False_Easting, qo_slot::False_Northing, qo_slot::Central_Meridian,
                         qo_slot::Standard_Parallel_1, qo_slot::Auxiliary_Sphere_Type}) {
    if (!(a[slot] == b[slot])) return 0;
  }
  return 1;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_mercator_auxiliary_sphere_vector =
    qo_prj_record(QO_PRJ_MERCATOR_AUXILIARY_SPHERE, "Mercator_Auxiliary_Sphere", Members::forward,
                  Members::inverse, Members::constants, qo_prj_valid_list<kParameters>,
                  qo_prj_mercator_auxs_comp);

extern "C" const QO_PRJ_VECTOR qo_prj_mercator_auxs_vector
    __attribute__((alias("qo_prj_mercator_auxiliary_sphere_vector")));

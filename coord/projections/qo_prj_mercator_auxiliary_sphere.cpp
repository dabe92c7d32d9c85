/* Mercator_Auxiliary_Sphere: the spherical Mercator on the auxiliary sphere, the projection of
 * the web Mercator systems (type 0: geodetic latitudes on the sphere of the semi-major axis).
 * Northings count from the equator and no scale factor enters. */
#include <cmath>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_mercator_sphere.h"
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

// The calls a projected system makes, with its constants, on the ellipsoid with a sphere type
// other than the authalic sphere: the Mercator record's step on the sphere of the type, whose
// constants the lead wrote, and nothing else (no latitude carried, the parameter array only
// read). What the members would do for them, without going through the record; every other call
// goes through the members.
bool mercator_auxs_direct(const double *sphere, const double *parm, int32_t n, double (*xy)[2],
                          const double *dvals) {
  return dvals != nullptr && sphere != nullptr && parm != nullptr && xy != nullptr && n >= 1 &&
         !qo_sphere(sphere[1]) &&
         qo_prj_auxs_type(parm[qo_slot::Auxiliary_Sphere_Type]) != QO_AUXS_AUTHALIC_SPHERE;
}

// The forward takes each point with its sphere's constants.
int32_t qo_prj_mercator_auxs_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  if (!mercator_auxs_direct(sphere, parm, n, xy, dvals))
    return Members::forward(sphere, parm, n, xy, ivals, dvals);
  const QoPrjConsts<K> d(dvals);
  const double radius = d[K::Radius];
  const double origin = d[K::OriginTerm];
  const double lam0 = parm[qo_slot::Central_Meridian];
  for (int32_t i = 0; i < n; ++i) qo_prj_mercator_sphere_fwd(radius, origin, lam0, xy[i][1], xy[i]);
  return n;
}

// The inverse divides every point by the radius first, as many points to a division as the
// processor's vectors hold (qo_divide_pairs), then takes each from its quotients.
int32_t qo_prj_mercator_auxs_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  if (!mercator_auxs_direct(sphere, parm, n, xy, dvals))
    return Members::inverse(sphere, parm, n, xy, ivals, dvals);
  const QoPrjConsts<K> d(dvals);
  // A single point (the point road) in line, without the call.
  if (n == 1)
    qo_divide_pair(xy[0], d[K::Radius], xy[0]);
  else
    qo_divide_pairs(xy, n, d[K::Radius]);
  const double origin = d[K::OriginTerm];
  const double lam0 = parm[qo_slot::Central_Meridian];
  for (int32_t i = 0; i < n; ++i)
    xy[i][1] = qo_prj_mercator_sphere_inv_quotients(origin, lam0, xy[i]);
  return n;
}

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
    qo_prj_record(QO_PRJ_MERCATOR_AUXILIARY_SPHERE, "Mercator_Auxiliary_Sphere",
                  qo_prj_mercator_auxs_fwd, qo_prj_mercator_auxs_inv, Members::constants,
                  qo_prj_valid_list<kParameters>, qo_prj_mercator_auxs_comp);

extern "C" const QO_PRJ_VECTOR qo_prj_mercator_auxs_vector
    __attribute__((alias("qo_prj_mercator_auxiliary_sphere_vector")));

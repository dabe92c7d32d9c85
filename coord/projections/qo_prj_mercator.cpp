/* The normal-aspect Mercator projection: conformal and cylindrical, true to scale along
 * Standard_Parallel_1 (times Scale_Factor), northings counted from Latitude_Of_Origin; on the
 * ellipsoid through the conformal latitude. The poles map to finite lines, never to infinity.
 * Formulas: EPSG Guidance Note 7-2, Mercator variants A, B and C. */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_mercator.h"
#include "coord/projections/qo_prj_mercator_sphere.h"

namespace {

// Layout of the double constants: the radius R, the northing term L0 of the origin and, on the
// ellipsoid, the conformal-latitude block.
enum class K { Radius, OriginTerm, ConformalBlock, SphereCount = ConformalBlock };
// Mercator_Auxiliary_Sphere's lead writes the sphere's constants.
static_assert(qo_prj_same_slot(K::Radius, QoPrjAuxsMercator::Radius) &&
              qo_prj_same_slot(K::OriginTerm, QoPrjAuxsMercator::OriginTerm) &&
              qo_prj_same_slot(K::SphereCount, QoPrjAuxsMercator::Count));
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::ConformalBlock) + QO_AUXLAT_CONSTANTS_COUNT;

double isometric(double chi) {
  return qo_prj_mercator_isometric(chi);
}

}  // namespace

int32_t qo_prj_mercator_constants(qo_constants *c, const double *sphere, double *parm) {
  const QoPrjAttached at =
      qo_prj_attach_figure(c, sphere, parm, qo_prj_count(K::SphereCount), kEllipsoidDoubles);
  if (at.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(at.d);
  const auto [a, e2, on_sphere] = at.f;
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const double k0 = parm[qo_slot::Scale_Factor];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (on_sphere) {
    d[K::Radius] = a * k0 * std::cos(phi1);
    d[K::OriginTerm] = isometric(phi0);
  } else {
    double *block = d.at(K::ConformalBlock);
    qo_chi_conformal_constants(block, 0, e2);
    d[K::Radius] = a * k0 * std::cos(phi1) / qo_w(e2, phi1);
    d[K::OriginTerm] = isometric(qo_phi_to_chi_wconst(block, e2, phi0));
  }
  return at.count;
}

namespace {

// Both directions, on the constants given or built for the call.
int32_t convert(bool forward, const double *sphere, double *parm, int32_t n, double (*xy)[2],
                const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_mercator_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> k(dv);
        const double radius = k[K::Radius];
        const double origin = k[K::OriginTerm];
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double *block = k.at(K::ConformalBlock);
        for (int32_t i = 0; i < n; ++i) {
          if (forward) {
            const double phi = xy[i][1];
            const double chi = f.on_sphere ? phi : qo_phi_to_chi_wconst(block, f.e2, phi);
            qo_prj_mercator_sphere_fwd(radius, origin, lam0, chi, xy[i]);
          } else {
            const double chi = qo_prj_mercator_sphere_inv(radius, origin, lam0, xy[i]);
            xy[i][1] = f.on_sphere ? chi : qo_chi_to_phi_wconst(block, f.e2, chi);
          }
        }
        return n;
      });
}

}  // namespace

int32_t qo_prj_mercator_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return convert(true, sphere, parm, n, xy, ivals, dvals);
}

int32_t qo_prj_mercator_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  return convert(false, sphere, parm, n, xy, ivals, dvals);
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_mercator_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_mercator_vector =
    qo_prj_record(QO_PRJ_MERCATOR, "Mercator", qo_prj_mercator_fwd, qo_prj_mercator_inv,
                  qo_prj_mercator_constants, qo_prj_mercator_valid);

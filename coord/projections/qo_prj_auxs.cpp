/* The rule the auxiliary-sphere projections share: the sphere type read from its slot, the
 * sphere's radius, constants that begin as the base's own on that sphere, and calls of the base
 * on the sphere, with latitudes carried to the authalic sphere and back for type 3. */
#include "coord/projections/qo_prj_auxs.h"

#include <climits>
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

int32_t qo_prj_auxs_type(double value) {
  // The nudge lets a value stored a hair under a whole number count as that number: 2.9995 becomes
  // 3.0005 and reads as 3, while 2.5 still reads as 2.
  const double v = value + 0.001;
  // Converting a double outside the int range is undefined in C++, so the range is tested before
  // the cast. The bounds are one wider than int because the cast truncates toward zero, and the
  // negation sends NaN to the default.
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) {
    return QO_AUXS_SEMI_MAJOR_RADIUS;
  }
  const auto t = static_cast<int32_t>(v);
  if (t == QO_AUXS_SEMI_MINOR_RADIUS || t == QO_AUXS_AUTHALIC_RADIUS_ONLY ||
      t == QO_AUXS_AUTHALIC_SPHERE) {
    return t;
  }
  return QO_AUXS_SEMI_MAJOR_RADIUS;
}

double qo_prj_auxs_radius(const double *sphere, int32_t type) {
  const double a = sphere[0];
  const double e2 = sphere[1];
  if (qo_sphere(e2)) return a;
  switch (type) {
    case QO_AUXS_SEMI_MINOR_RADIUS:
      return a * std::sqrt(1.0 - e2);
    case QO_AUXS_AUTHALIC_RADIUS_ONLY:
    case QO_AUXS_AUTHALIC_SPHERE:
      return qo_auth_r(a, e2);
    default:
      return a;
  }
}

namespace {

// Type 3 on an ellipsoid: latitudes go to the authalic sphere.
bool authalic(const double *sphere, int32_t type) {
  // Types 2 and 3 use the same radius; this latitude change is all that separates them.
  return type == QO_AUXS_AUTHALIC_SPHERE && !qo_sphere(sphere[1]);
}

}  // namespace

void qo_prj_auxs_cos_sin_lead(double *dvals, double, double lat, const double *) {
  // The radius is ignored because these two values do not depend on it. For type 3 lat is already
  // authalic.
  const QoPrjConsts<QoPrjAuxsCosSin, double> d(dvals);
  d[QoPrjAuxsCosSin::CosPhic] = std::cos(lat);
  d[QoPrjAuxsCosSin::SinPhic] = std::sin(lat);
}

int32_t qo_prj_auxs_constants(const QoPrjAuxsMember &m, qo_constants *c, const double *sphere,
                              double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double e2 = sphere[1];
  const int32_t type = qo_prj_auxs_type(parm[qo_slot::Auxiliary_Sphere_Type]);
  const bool to_authalic = authalic(sphere, type);
  // Returning 0 here means there is nothing to store, which callers must keep apart from the -1 of
  // a failure.
  if (m.leading == 0 && !to_authalic) return 0;
  const int32_t count = m.leading + (to_authalic ? QO_AUXLAT_CONSTANTS_COUNT : 0);
  double *d = qo_prj_constants_attach(c, 2, count);
  if (d == nullptr) return -1;
  double lat = m.lat_slot >= 0 ? parm[m.lat_slot] : 0.0;
  if (to_authalic) {
    double *block = d + m.leading;
    // Order matters: the block is filled first, then used to convert the latitude, and only then
    // does lead compute the base's constants from the converted value.
    qo_beta_authalic_constants(block, 0, e2);
    lat = qo_phi_to_beta_wconst(block, e2, lat);
  }
  if (m.lead != nullptr) m.lead(d, qo_prj_auxs_radius(sphere, type), lat, parm);
  return count;
}

int32_t qo_prj_auxs_convert(const QoPrjAuxsMember &m, bool forward, QO_PRJ_CONSTFUNC fill,
                            const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *ivals, const double *dvals) {
  if (sphere == nullptr) return 0;
  const QO_PRJ_FUNC base = forward ? m.base->forward : m.base->inverse;
  // On a sphere the base gets the caller's arguments untouched, including dvals, so the leading
  // doubles must match the base's own layout.
  if (qo_sphere(sphere[1])) return base(sphere, parm, n, xy, ivals, dvals);
  if (parm == nullptr) return 0;

  const double e2 = sphere[1];
  const int32_t type = qo_prj_auxs_type(parm[qo_slot::Auxiliary_Sphere_Type]);
  return qo_prj_call(
      fill, sphere, parm, n, xy, ivals, dvals,
      [&](const int32_t *iv, const double *d, QoPrjFigure) {
        // A squared eccentricity of 0 makes the base use its spherical formulas.
        const double on_sphere[2] = {qo_prj_auxs_radius(sphere, type), 0.0};
        const bool to_authalic = authalic(sphere, type) && d != nullptr;
        const double *block = to_authalic ? d + m.leading : nullptr;

        if (to_authalic) {
          // Done inside the callback because fill expects the geodetic latitude and converts it
          // itself; changing the slot before the constants are built would convert it twice.
          if (m.lat_slot >= 0)
            parm[m.lat_slot] = qo_phi_to_beta_wconst(block, e2, parm[m.lat_slot]);
          if (forward && xy != nullptr) {
            for (int32_t i = 0; i < n; ++i) xy[i][1] = qo_phi_to_beta_wconst(block, e2, xy[i][1]);
          }
        }
        // The base reads its constants from the front of d; the authalic block behind them is used
        // only here.
        const int32_t count = base(on_sphere, parm, n, xy, iv, d);
        // Forward: points the base refused hold authalic latitudes until carried back. Inverse:
        // converted points hold authalic latitudes (NaN stays NaN).
        if (to_authalic && xy != nullptr && n > 0 && (forward ? count == 0 : count != 0)) {
          for (int32_t i = 0; i < n; ++i) xy[i][1] = qo_beta_to_phi_wconst(block, e2, xy[i][1]);
        }
        return count;
      });
}

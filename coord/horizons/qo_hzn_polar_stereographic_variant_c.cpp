/* The horizon set of the polar stereographic projection whose northings count from the standard
 * parallel on the central meridian (EPSG variant C): the pole sets' members and extent, the
 * projected ring and the extent moved by the pole's offset from that parallel. */
#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_constants.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "coord/horizons/qo_hzn_polar_stereographic.h"

namespace {

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_LONGITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_STANDARD_PARALLEL_1};
// The constants of the pole projections: 2 a k, then on the ellipsoid C and the conformal block.
constexpr int kTwoAK = 0, kBigC = 1, kConformalBlock = 2;

QO_HORIZON *qo_hzn_polar_stereographic_variant_c_horizon_pcs(const double *sphere, double *parm) {
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  return qo_hzn_polar_stereographic_pcs(sphere, parm, phi1 >= 0,
                                        qo_hzn_polar_parallel_offset(sphere, phi1));
}

// The pole's offset from the constants the projection loads into the system; 0 when they cannot
// be loaded.
double loaded_offset(const qo_struct_t *projcs, double e2, double phi1) {
  qo_struct_t *cs = const_cast<qo_struct_t *>(projcs);
  if (qo_projcs_isconstloaded(cs) == 0 && qo_projcs_load_constants(cs) != 1) return 0;
  const double *d = qo_constants_dvals(qo_projcs_constants(cs));
  if (d == nullptr) return 0;
  const bool sphere = qo_sphere(e2) != 0;
  const double c = sphere ? 1 : d[kBigC];
  const double chi1 = sphere ? phi1 : qo_phi_to_chi_wconst(d + kConformalBlock, e2, phi1);
  return qo_hzn_polar_offset(d[kTwoAK], c, chi1, phi1 >= 0);
}

// The pole projection's system with copies of the geographic system, unit and parameters; null
// when it cannot be made (nothing is left behind).
qo_struct_t *pole_system(const qo_struct_t *projcs, bool north) {
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  qo_struct_t *const *slots = qo_projcs_parameters_ptr(projcs);
  for (int i = 0; i < QO_PARM_ARRAY_SIZE && slots != nullptr; ++i)
    parms[i] = qo_parameter_clone(slots[i]);
  qo_struct_t *geogcs = qo_geogcs_clone(qo_projcs_geogcs(projcs));
  qo_struct_t *unit = qo_linunit_clone(qo_projcs_unit(projcs));
  qo_struct_t *projection =
      qo_projection_new(north ? "Stereographic_North_Pole" : "Stereographic_South_Pole");
  qo_struct_t *tmp = qo_projcs_new("tmp", geogcs, projection, parms, unit);
  if (tmp != nullptr) return tmp;
  qo_projection_del(projection);
  qo_geogcs_del(geogcs);
  qo_linunit_del(unit);
  for (qo_struct_t *p : parms) qo_parameter_del(p);
  return nullptr;
}

int32_t qo_hzn_polar_stereographic_variant_c_pcsminmax(const qo_struct_t *projcs, double *min,
                                                       double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (min == nullptr || max == nullptr || !qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const bool north = phi1 >= 0;
  const double y0 = loaded_offset(projcs, sphere[1], phi1);
  qo_struct_t *tmp = pole_system(projcs, north);
  if (tmp == nullptr) return 0;
  const QO_HZN_VECTOR &set =
      north ? qo_hzn_stereographic_north_pole_vector : qo_hzn_stereographic_south_pole_vector;
  const int32_t result = set.pcsminmax(tmp, min, max);
  qo_projcs_del(tmp);
  // The pole projection counts from the pole; this one from the parallel.
  if (result == 1) {
    const double u = qo_linunit_factor(qo_projcs_unit(projcs));
    min[1] += y0 / u;
    max[1] += y0 / u;
  }
  return result;
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_polar_stereographic_variant_c_vector =
    qo_hzn_record(QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_C, QoHznPolarByParallel::horizon_gcs,
                  qo_hzn_polar_stereographic_variant_c_horizon_pcs, QoHznPolarByParallel::info,
                  qo_hzn_dflts<kParameters>, qo_hzn_polar_stereographic_variant_c_pcsminmax);

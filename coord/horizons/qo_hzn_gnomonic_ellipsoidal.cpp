/* The horizon set of the ellipsoidal gnomonic projection: the cap of 75 degrees about the centre,
 * drawn on the sphere whose radius is the ellipsoid's normal section at the centre and taken to
 * geodetic latitudes from geocentric ones. The plain and auxiliary-sphere gnomonic sets build on
 * it. */
#include <memory>

#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_regional.h"

namespace {

constexpr double kRadius = 1.3089969389957472;  // 75 degrees
constexpr double kStep = 0.25;
// A centre this far from the equator has the nearer pole on the cap's edge.
constexpr double kPoleThreshold = 0.26179938779914935;

// The cap by the builder on the sphere of the normal section at the centre, latitudes of the
// first part taken from geocentric to geodetic on an ellipsoid.
QO_HORIZON *cap(QoHznCapBuilder builder, const double *sphere, const double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  const double lon = parm[qo_slot::Longitude_Of_Center];
  const double lat = parm[qo_slot::Latitude_Of_Center];
  if (qo_hzn_is_sphere(sphere)) return builder(a, 0, lon, lat, kRadius, kStep);
  QO_HORIZON *h = builder(a * qo_w(e2, lat), 0, lon, lat, kRadius, kStep);
  if (h == nullptr || h->coords == nullptr) return h;
  for (int32_t i = 0; i < h->num_points; ++i) {
    double &y = h->coords[2 * i + 1];
    y = qo_phig_to_phi(e2, y);
  }
  return h;
}

QO_HORIZON *qo_hzn_gnomonic_ellipsoidal_horizon_gcs(const double *sphere, double *parm) {
  return cap(qo_horizon_gcs_circle_setup, sphere, parm);
}

QO_HORIZON *qo_hzn_gnomonic_ellipsoidal_horizon_pcs(const double *sphere, double *parm) {
  return qo_hzn_forward_in_place(cap(qo_horizon_pcs_circle_setup, sphere, parm),
                                 qo_prj_gnomonic_ellipsoidal_vector.forward, sphere, parm);
}

int32_t qo_hzn_gnomonic_ellipsoidal_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                         double *parm, double angunit_factor) {
  return qo_hzn_cap_info(info, parm, angunit_factor, kPoleThreshold);
}

struct ObjectDel {
  void operator()(qo_struct_t *obj) const { qo_object_del(obj); }
};
using Part = std::unique_ptr<qo_struct_t, ObjectDel>;

// A system like the copy but on the sphere of radius r, every part named "tmp"; null when it
// cannot be made. The copy stays the caller's.
qo_struct_t *on_sphere(const qo_struct_t *copy, double r) {
  const qo_struct_t *gcs = qo_projcs_geogcs(copy);
  Part spheroid(qo_spheroid_new("tmp", r, 0));
  if (!spheroid) return nullptr;
  Part datum(qo_datum_new("tmp", spheroid.get()));
  if (!datum) return nullptr;
  spheroid.release();
  Part primem(qo_object_clone(qo_geogcs_primem(gcs)));
  Part unit(qo_object_clone(qo_geogcs_unit(gcs)));
  Part base(qo_geogcs_new("tmp", datum.get(), primem.get(), unit.get()));
  if (!base) return nullptr;
  datum.release(), primem.release(), unit.release();
  Part projection(qo_object_clone(qo_projcs_projection(copy)));
  qo_struct_t *const *old = qo_projcs_parameters_ptr(copy);
  Part parts[QO_PARM_ARRAY_SIZE];
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (int32_t k = 0; k < QO_PARM_ARRAY_SIZE && old != nullptr; ++k) {
    if (old[k] == nullptr) continue;
    parts[k].reset(qo_parameter_clone(old[k]));
    if (!parts[k]) return nullptr;
    slots[k] = parts[k].get();
  }
  Part linunit(qo_object_clone(qo_projcs_unit(copy)));
  if (!projection) return nullptr;
  qo_struct_t *made = qo_projcs_new("tmp", base.get(), projection.get(), slots, linunit.get());
  if (made == nullptr) return nullptr;
  base.release(), projection.release(), linunit.release();
  for (Part &p : parts) p.release();
  return made;
}

// The cap's edge on the axes about the centre moved to (0, 0); on an ellipsoid projected on the
// sphere of the normal section at the system's own centre, as the horizons are drawn.
int32_t qo_hzn_gnomonic_ellipsoidal_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  if (min == nullptr || max == nullptr) return 0;
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  qo_hzn_system_arrays(projcs, sphere, parm);
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_centred_clone(projcs, &f);
  if (copy == nullptr) return 0;
  if (!qo_hzn_is_sphere(sphere)) {
    const double r = sphere[0] * qo_w(sphere[1], parm[qo_slot::Latitude_Of_Center]);
    qo_struct_t *made = on_sphere(copy, r);
    qo_projcs_del(copy);
    if (made == nullptr) return 0;
    copy = made;
  }
  double pts[4][2];
  qo_hzn_cross_points(kRadius, kRadius, pts);
  return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_gnomonic_ellipsoidal_vector =
    qo_hzn_record(QO_PRJ_GNOMONIC_ELLIPSOIDAL, qo_hzn_gnomonic_ellipsoidal_horizon_gcs,
                  qo_hzn_gnomonic_ellipsoidal_horizon_pcs, qo_hzn_gnomonic_ellipsoidal_info,
                  qo_hzn_dflts<qo_hzn_centre_parameters>, qo_hzn_gnomonic_ellipsoidal_pcsminmax);

/* The horizon set of the Ney modified conic, a conformal cone whose longitudes fill the whole
 * circle about its apex. Both parallels on one pole give the polar stereographic cap sized by
 * the scale factor; a true cone is valid from its apex pole to the far latitude limit. Mirrored
 * parallels and a single parallel on a pole admit no map. */
#include <iterator>
#include <numbers>

#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/horizons/qo_hzn_conic.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
// The outlines step 0.25 degrees.
constexpr double kCapStep = 0.25;
constexpr double kStep = kPi / 720;
constexpr int32_t kSteps = 1439;
constexpr int32_t kRingPoints = kSteps + 2;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,      QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,       QO_HZN_PARM_CENTRAL_MERIDIAN,
                                   QO_HZN_PARM_LATITUDE_OF_ORIGIN, QO_HZN_PARM_STANDARD_PARALLEL_1,
                                   QO_HZN_PARM_STANDARD_PARALLEL_2};

bool mapped(const QoHznConicParallels &p) {
  return p.kind == QoHznConicCase::kSamePole || p.kind == QoHznConicCase::kGeneral;
}

// The latitude of the valid region's edge: the cap's parallel, or the cone's far limit.
double edge_latitude(const QoHznConicParallels &p, const double *parm) {
  if (p.kind == QoHznConicCase::kGeneral) return qo_hzn_far_limit(p);
  const double r = qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]);
  return p.phi1 > 0 ? kHalfPi - r : r - kHalfPi;
}

// The pole inside the map: that of the parallels, or the cone's apex.
bool north_inside(const QoHznConicParallels &p) {
  return p.kind == QoHznConicCase::kSamePole ? p.phi1 > 0 : p.sign > 0;
}

QO_HORIZON *qo_hzn_neys_horizon_pcs(const double *sphere, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  if (!mapped(p)) return nullptr;
  QO_HORIZON *h = nullptr;
  if (p.kind == QoHznConicCase::kSamePole) {
    h = qo_horizon_pcs_circle_setup(sphere[0], 0, 0, p.phi1,
                                    qo_hzn_cap_radius(parm[qo_slot::Scale_Factor]), kCapStep);
  } else {
    // The whole far-limit parallel: its longitudes go once round the apex.
    h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kRingPoints);
    if (h == nullptr) return nullptr;
    const double far = qo_hzn_far_limit(p);
    double(*pt)[2] = reinterpret_cast<double(*)[2]>(h->coords);
    for (int32_t j = 0; j <= kSteps; ++j) {
      pt[j][0] = p.sign * (kPi - j * kStep);
      pt[j][1] = far;
    }
    pt[kSteps + 1][0] = pt[0][0];
    pt[kSteps + 1][1] = pt[0][1];
  }
  if (h == nullptr) return nullptr;
  return qo_hzn_forward_first_part(h, qo_prj_ney_modified_conic_vector, sphere, parm);
}

QO_HORIZON *qo_hzn_neys_horizon_gcs(const double *, double *parm) {
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  if (!mapped(p)) return nullptr;
  const double edge = edge_latitude(p, parm);
  return north_inside(p) ? qo_hzn_two_turns(edge, kHalfPi) : qo_hzn_two_turns(-kHalfPi, edge);
}

int32_t qo_hzn_neys_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                         double angunit_factor) {
  constexpr uint8_t kCleared = 0x01 | 0x04, kCylinderLike = 0x02, kCone = 0x08, kShown = 0x10;
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  if (info == nullptr) return -1;
  info->flags &= static_cast<uint8_t>(~kCleared);
  if (!mapped(p)) return -1;
  // The inner pole is a point inside the map; the other pole is not shown.
  const uint8_t pole = north_inside(p) ? 0x06 : 0x60;
  const uint8_t flags =
      p.kind == QoHznConicCase::kSamePole ? kCylinderLike | kShown : kCylinderLike | kCone | kShown;
  return qo_hzn_write_info(info, parm, angunit_factor, pole, flags, 0);
}

int32_t qo_hzn_neys_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  if (!qo_hzn_system_values(projcs, sphere, parm)) return 0;
  const QoHznConicParallels p = qo_hzn_conic_parallels(parm);
  if (!mapped(p)) return 0;
  const double lat = edge_latitude(p, parm);
  double pts[][2] = {{0, lat}, {kHalfPi, lat}, {-kHalfPi, lat}, {kPi, lat}};
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, static_cast<int>(std::size(pts)), min, max);
}

int32_t qo_hzn_neys_dflts(qo_struct_t **slots) {
  return qo_hzn_defaults_store(slots, kParameters, static_cast<int32_t>(std::size(kParameters)));
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_ney_modified_conic_vector = {
    QO_PRJ_NEY_MODIFIED_CONIC, qo_hzn_neys_horizon_gcs, qo_hzn_neys_horizon_pcs, nullptr, nullptr,
    qo_hzn_neys_info,          qo_hzn_neys_dflts,       qo_hzn_neys_pcsminmax,
};

extern "C" const QO_HZN_VECTOR qo_hzn_ney_vector
    __attribute__((alias("qo_hzn_ney_modified_conic_vector")));

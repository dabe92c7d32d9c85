/* The horizon set of Wagner VII: dense outlines of its own that run just inside the curved pole
 * lines, rescaled into the oblique map about any Latitude_Of_Origin but 0; geographically the
 * world short of the poles in the equatorial aspect, else the band about the map's cut with the
 * caps at its ends left out. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_oblique_world.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr QoHznCutBand kCut = {0.0002 * kDeg, 0.25 * kDeg, 179.75 * kDeg};
constexpr int32_t kEquatorialPoints = 6245;
constexpr int32_t kObliquePoints = 6241;
constexpr int32_t kGeographicPoints = 4321;

// Appends points to a ring of fixed size.
struct Ring {
  double *q;
  int32_t n = 0;
  void put(double x, double y) {
    q[2 * n] = x;
    q[2 * n + 1] = y;
    ++n;
  }
};

// The outline before projection: edges at longitude +-edge every 0.25 degree, the parallels of
// 89.99 degrees every 0.15 degree, corners at +-corner on those parallels and, when inner is not
// 0, a second corner at +-inner beside each. The edges end at the parallels, not at the poles: a
// corner at a pole would stand out past the parallel beside it and fold the ring.
void outline(Ring &r, double edge, double corner, double inner) {
  const double top = 89.99 * kDeg;
  r.put(-corner, -top);
  for (int i = 1; i <= 719; ++i) r.put(-edge, (-90 + 0.25 * i) * kDeg);
  r.put(-corner, top);
  if (inner != 0) r.put(-inner, top);
  for (int i = 1; i <= 2399; ++i) r.put((-180 + 0.15 * i) * kDeg, top);
  if (inner != 0) r.put(inner, top);
  r.put(corner, top);
  for (int i = 1; i <= 719; ++i) r.put(edge, (90 - 0.25 * i) * kDeg);
  r.put(corner, -top);
  if (inner != 0) r.put(inner, -top);
  for (int i = 1; i <= 2399; ++i) r.put((180 - 0.15 * i) * kDeg, -top);
  if (inner != 0) r.put(-inner, -top);
  r.put(-corner, -top);
}

QO_HORIZON *qo_hzn_wagner_vii_horizon_pcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const bool oblique = qo_hzn_oblique(phi0);
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE,
                                     oblique ? kObliquePoints : kEquatorialPoints);
  if (h != nullptr) {
    Ring r{h->coords};
    if (oblique) {
      outline(r, kPi - 4e-12, kPi - 2e-8, 0);
    } else {
      outline(r, kPi - 2e-13, kPi - 2e-13, kPi - 2e-12);
    }
  }
  parm[qo_slot::Latitude_Of_Origin] = 0.0;
  qo_hzn_forward_first_part(h, qo_prj_wagner_vii_vector, sphere, parm);
  return qo_hzn_oblique_rescale(h, sphere, phi0);
}

// The equatorial aspect: one turn of longitude from 2e-7 east of the meridian opposite the
// centre, between the latitudes whose authalic latitudes are 89.989 degrees.
QO_HORIZON *equatorial_gcs(const double *sphere, const double *parm) {
  constexpr double kMargin = 2e-7;
  const double b = qo_beta_to_phi(sphere[1], 89.989 * kDeg);
  const double d = qo_delta(qo_delta(parm[qo_slot::Central_Meridian]) + kPi);
  int32_t replicate = QO_HORIZON_REPLICATE_BOTH;
  double west = d + kMargin, east = d + 2 * kPi - kMargin;
  if (std::fabs(d) <= kMargin) {
    replicate = QO_HORIZON_REPLICATE_WEST;
  } else if (d > 0) {
    west = d - 2 * kPi + kMargin;
    east = d - kMargin;
  }
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, replicate, kGeographicPoints);
  if (h == nullptr) return nullptr;
  Ring r{h->coords};
  for (int i = 0; i < 1440; ++i) r.put(west + 0.25 * i * kDeg, b);
  r.put(east, b);
  for (int i = 1; i <= 719; ++i) r.put(east, (90 - 0.25 * i) * kDeg);
  for (int i = 0; i < 1440; ++i) r.put(east - 0.25 * i * kDeg, -b);
  r.put(west, -b);
  for (int i = 1; i <= 719; ++i) r.put(west, (-90 + 0.25 * i) * kDeg);
  r.put(west, b);
  return h;
}

QO_HORIZON *qo_hzn_wagner_vii_horizon_gcs(const double *sphere, double *parm) {
  if (qo_hzn_oblique(parm[qo_slot::Latitude_Of_Origin]))
    return qo_hzn_oblique_cut_band(kCut, sphere, parm);
  return equatorial_gcs(sphere, parm);
}

int32_t qo_hzn_wagner_vii_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                               double angunit_factor) {
  constexpr uint8_t kPolesCurvedLines = 0xdd, kFlags = 0x1c, kCleared = 0x02, kOblique = 0x80;
  return qo_hzn_oblique_info(info, parm, angunit_factor, kPolesCurvedLines, kFlags, kCleared,
                             kOblique);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_wagner_vii_vector =
    qo_hzn_record(QO_PRJ_WAGNER_VII, qo_hzn_wagner_vii_horizon_gcs, qo_hzn_wagner_vii_horizon_pcs,
                  qo_hzn_wagner_vii_info, qo_hzn_dflts<qo_hzn_oblique_world_parameters>,
                  qo_hzn_oblique_box_pcsminmax);

/* The horizon set of the Goode homolosine projection: for the interrupted layouts the lobed
 * outline traced along both sides of every cut and projected, and the globe less a thin sliver
 * along each cut; for the whole map the world with point poles. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDegree = 0.017453292519943295;
constexpr double kSide = 2e-7;                  // the sides of a cut from its meridian
constexpr double kStep = 0.004363323129985824;  // 0.25 degree of latitude
constexpr int32_t kQuarterSteps = 360;          // from the equator to a pole
constexpr int32_t kEdges = 6;
constexpr int32_t kEdgePoints = 2 * kQuarterSteps;
constexpr int32_t kOutlinePoints = kEdges * kEdgePoints + 1;  // 4321
constexpr int32_t kSlivers = 5;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_OPTION};

// Degrees to radians, the edges of the map kept at pi exactly.
constexpr double radians(double degrees) {
  return degrees == 180 ? kPi : degrees == -180 ? -kPi : degrees * kDegree;
}

enum class Edge { kWest, kEast, kNorthCut, kSouthCut };

// One edge of the outline: the pole point it starts from, how it runs and along which meridian.
struct OutlineEdge {
  double pole_lon;  // degrees
  bool north;
  Edge kind;
  double meridian;  // degrees
};

// A sliver of the geographic horizon: its offset from the central meridian and which part of
// the meridian it covers (0 whole, 1 north, -1 south).
struct Sliver {
  double offset;  // degrees
  int hemisphere;
};

struct Layout {
  OutlineEdge edges[kEdges];
  Sliver slivers[kSlivers];
};

// The interrupted layouts 1 and 2: the outline clockwise from the first lobe's south pole, and
// the slivers.
constexpr Layout kLayouts[2] = {
    {{{-160, false, Edge::kWest, -180},
      {-100, true, Edge::kNorthCut, -40},
      {30, true, Edge::kEast, 180},
      {140, false, Edge::kSouthCut, 80},
      {20, false, Edge::kSouthCut, -20},
      {-60, false, Edge::kSouthCut, -100}},
     {{180, 0}, {-40, 1}, {-100, -1}, {-20, -1}, {80, -1}}},
    {{{-110, false, Edge::kWest, -180},
      {-140, true, Edge::kNorthCut, -100},
      {-10, true, Edge::kNorthCut, 60},
      {130, true, Edge::kEast, 180},
      {140, false, Edge::kSouthCut, 100},
      {20, false, Edge::kSouthCut, -60}},
     {{180, 0}, {-100, 1}, {60, 1}, {-60, -1}, {100, -1}}},
};

// The interrupted layout of the parameters, or null for the whole map.
const Layout *layout_of(const double *parm) {
  const int32_t o = qo_hzn_integer_parameter(parm[qo_slot::Option]);
  return o == 1 || o == 2 ? &kLayouts[o - 1] : nullptr;
}

// Writes the 720 points of one edge from its pole point; answers the points written.
int32_t trace_edge(double (*pts)[2], const OutlineEdge &e) {
  const double m = radians(e.meridian);
  QoHznPointWriter put{pts, kEdgePoints};
  put(radians(e.pole_lon), e.north ? kHalfPi : -kHalfPi);
  switch (e.kind) {
    case Edge::kWest:
      for (int32_t k = 1; k < kEdgePoints; ++k) put(m + kSide, -kHalfPi + k * kStep);
      break;
    case Edge::kEast:
      for (int32_t k = 1; k < kEdgePoints; ++k) put(m - kSide, kHalfPi - k * kStep);
      break;
    case Edge::kNorthCut:
      for (int32_t k = 1; k < kQuarterSteps; ++k) put(m - kSide, kHalfPi - k * kStep);
      put(m, 0.0);
      for (int32_t k = 1; k < kQuarterSteps; ++k) put(m + kSide, k * kStep);
      break;
    case Edge::kSouthCut:
      for (int32_t k = 1; k < kQuarterSteps; ++k) put(m + kSide, -kHalfPi + k * kStep);
      put(m, 0.0);
      for (int32_t k = 1; k < kQuarterSteps; ++k) put(m - kSide, -k * kStep);
      break;
  }
  return put.n;
}

QO_HORIZON *qo_hzn_goode_homolosine_horizon_pcs(const double *sphere, double *parm) {
  const Layout *layout = layout_of(parm);
  if (layout == nullptr) {
    return qo_hzn_forward_first_part(qo_horizon_pcs_world_point_poles_setup(0.25, kSide),
                                     qo_prj_goode_homolosine_vector, sphere, parm);
  }
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kOutlinePoints);
  if (h == nullptr) {
    parm[qo_slot::Central_Meridian] = 0.0;
    return nullptr;
  }
  auto *pts = reinterpret_cast<double(*)[2]>(h->coords);
  int32_t n = 0;
  for (const OutlineEdge &e : layout->edges) n += trace_edge(pts + n, e);
  pts[n][0] = pts[0][0];
  pts[n][1] = pts[0][1];
  // The outline is relative to the central meridian; the forward takes the layout from the
  // same Option.
  return qo_hzn_forward_first_part(h, qo_prj_goode_homolosine_vector, sphere, parm);
}

QO_HORIZON *qo_hzn_goode_homolosine_horizon_gcs(const double *sphere, double *parm) {
  const Layout *layout = layout_of(parm);
  if (layout == nullptr) return qo_horizon_gcs_normal_cylindrical(sphere, parm);
  const double l0 = qo_delta(parm[qo_slot::Central_Meridian]);
  QO_HORIZON *h = qo_horizon_allocate(kSlivers);
  if (h == nullptr) return nullptr;
  for (int32_t k = 0; k < kSlivers; ++k) {
    const Sliver &s = layout->slivers[k];
    const double f = qo_delta(l0 + radians(s.offset));
    const int32_t count =
        s.hemisphere == 0 ? QO_HZN_WHOLE_SLIVER_POINTS : QO_HZN_HALF_SLIVER_POINTS;
    double *c = qo_hzn_part_points(h, k, QO_HORIZON_POLY, 0, qo_hzn_sliver_replicate(f), count);
    if (c == nullptr) {
      qo_horizon_del(h);
      return nullptr;
    }
    if (s.hemisphere == 0) {
      qo_hzn_whole_sliver(c, f);
    } else {
      qo_hzn_half_sliver(c, f, s.hemisphere > 0);
    }
  }
  return h;
}

int32_t qo_hzn_goode_homolosine_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                     double *parm, double angunit_factor) {
  constexpr uint8_t kPolesOnBoundary = 0x55;
  constexpr uint8_t kInterrupted = 0x01;
  constexpr uint8_t kSet = 0x04;
  constexpr uint8_t kCleared = 0x10;
  const bool interrupted = layout_of(parm) != nullptr;
  const int32_t r = qo_hzn_write_info(info, parm, angunit_factor, kPolesOnBoundary,
                                      interrupted ? kSet | kInterrupted : kSet, 0);
  if (r == 0 && !interrupted) info->flags &= static_cast<uint8_t>(~kInterrupted);
  if (r == 0) info->flags &= static_cast<uint8_t>(~kCleared);
  return r;
}

int32_t qo_hzn_goode_homolosine_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double pts[4][2] = {{-kPi, 0}, {0, kHalfPi}, {kPi, 0}, {0, -kHalfPi}};
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, 4, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_goode_homolosine_vector =
    qo_hzn_record(QO_PRJ_GOODE_HOMOLOSINE, qo_hzn_goode_homolosine_horizon_gcs,
                  qo_hzn_goode_homolosine_horizon_pcs, qo_hzn_goode_homolosine_info,
                  qo_hzn_dflts<kParameters>, qo_hzn_goode_homolosine_pcsminmax);

/* Horizon set of the icosahedral (Fuller) map: a single face or piece is its spherical triangle
 * and its net triangle; the whole net is the globe less thin bands along the cut edges, and in
 * metres the net's outline drawn a small margin inside. From fixed tables; no central meridian. */
#include "coord/horizons/qo_hzn_fuller.h"

#include <cmath>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_fuller.h"

namespace qo_hzn_fuller {

int32_t face_code(const double *parm) {
  const double v = parm[qo_slot::Option] + 0.001;
  if (!(v >= 1.0 && v < 1000.0)) return 0;
  const auto o = static_cast<int32_t>(v);
  return o <= 20 || o == 106 || o == 117 || o == 206 || o == 217 ? o : 0;
}

int32_t replicate_of(const double *xy, int32_t n) {
  bool pos = false, neg = false;
  for (int32_t i = 0; i < n; ++i) {
    pos = pos || xy[2 * i] > 0.0;
    neg = neg || xy[2 * i] < 0.0;
  }
  return pos && neg ? QO_HORIZON_REPLICATE_BOTH
         : pos      ? QO_HORIZON_REPLICATE_WEST
                    : QO_HORIZON_REPLICATE_EAST;
}

}  // namespace qo_hzn_fuller

namespace {

using namespace qo_hzn_fuller;
using qo_fuller_net::kVertex;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   qo_parm::Option};

// Points of one traced edge, both ends included.
constexpr int kEdgePoints = 260;

// A face code as a row of the face tables: faces 1 to 20, then 106, 117, 206, 217 as 21 to 24.
int face_row(int32_t code) {
  switch (code) {
    case 106:
      return 21;
    case 117:
      return 22;
    case 206:
      return 23;
    case 217:
      return 24;
    default:
      return code;
  }
}

// The net triangle of each face code (indices into the net's vertices); 117 has four corners.
constexpr int kPcsFace[25][4] = {
    {0, 0, 0, 0},    {1, 2, 7, 0},    {2, 8, 7, 0},     {2, 3, 8, 0},    {4, 10, 9, 0},
    {5, 11, 10, 0},  {6, 13, 12, 0},  {6, 7, 13, 0},    {7, 14, 13, 0},  {7, 8, 14, 0},
    {8, 15, 14, 0},  {8, 9, 15, 0},   {9, 16, 15, 0},   {9, 10, 16, 0},  {10, 17, 16, 0},
    {10, 11, 17, 0}, {13, 23, 22, 0}, {13, 14, 23, 0},  {14, 15, 24, 0}, {15, 16, 25, 0},
    {16, 26, 25, 0}, {11, 18, 17, 0}, {13, 14, 20, 23}, {12, 13, 19, 0}, {14, 24, 21, 0},
};

// The whole net's outline (the last entry repeats the first), and at each net vertex the
// direction into the net along the bisector of its corner and the corner's interior angle, in
// degrees.
constexpr int kOutline[27] = {1,  2,  3,  8,  9,  4,  10, 5,  11, 18, 17, 16, 26, 25,
                              15, 24, 21, 14, 20, 23, 22, 19, 12, 13, 6,  7,  1};
constexpr double kCorner[27][2] = {
    {0, 0},     {-30, 60},   {-90, 180}, {-150, 60}, {-90, 60},   {-90, 60}, {-30, 60},
    {-30, 300}, {-150, 300}, {-60, 240}, {-90, 300}, {-165, 150}, {-15, 30}, {-30, 300},
    {60, 300},  {90, 300},   {150, 300}, {90, 180},  {135, 90},   {15, 270}, {150, 240},
    {30, 120},  {30, 60},    {135, 90},  {105, 90},  {60, 120},   {150, 60},
};
constexpr double kArcStep = 0.1308996938995747;  // 7.5 degrees

// The spherical triangle of each face code (indices into kGVertex) and the turn that makes it
// continuous across the antimeridian: +1 adds 2 pi to negative longitudes, -1 subtracts it from
// positive ones. Faces 10 and 15 hold a pole; 117 has four corners.
struct GFace {
  int v[4];
  int shift;
};
constexpr GFace kGFace[25] = {
    {{0, 0, 0, 0}, 0},    {{1, 3, 2, 0}, 0},  {{1, 4, 3, 0}, 0},   {{1, 5, 4, 0}, 0},
    {{1, 6, 5, 0}, 0},    {{1, 2, 6, 0}, 0},  {{2, 8, 7, 0}, 1},   {{2, 3, 8, 0}, 0},
    {{3, 9, 8, 0}, 0},    {{3, 4, 9, 0}, 0},  {{4, 10, 9, 0}, 0},  {{4, 5, 10, 0}, 0},
    {{5, 11, 10, 0}, 0},  {{5, 6, 11, 0}, 0}, {{6, 7, 11, 0}, 0},  {{6, 2, 7, 0}, 0},
    {{7, 8, 12, 0}, 1},   {{8, 9, 12, 0}, 0}, {{9, 10, 12, 0}, 1}, {{10, 11, 12, 0}, -1},
    {{7, 12, 11, 0}, -1}, {{2, 13, 7, 0}, 1}, {{12, 8, 9, 0}, 0},  {{2, 8, 13, 0}, 0},
    {{0, 9, 12, 0}, 0},
};

// The cut edges of the whole net: ends, a cap at the second end too, longitudes made continuous
// across the antimeridian, replicate code.
struct CutEdge {
  int i, j;
  bool two_caps, antimeridian;
  int32_t replicate;
};
constexpr CutEdge kCuts[13] = {
    {1, 2, true, false, 3},   {1, 5, true, false, 2},  {2, 13, true, false, 1},
    {12, 0, true, false, 1},  {7, 12, true, true, 1},  {7, 13, true, true, 1},
    {1, 6, false, false, 2},  {2, 3, false, false, 1}, {2, 8, false, false, 1},
    {5, 4, false, false, 3},  {7, 11, false, true, 1}, {0, 9, false, false, 1},
    {12, 10, false, true, 1},
};
constexpr double kCapStep = 0.2617993877991494;  // 15 degrees

double *alloc_points(int32_t n) {
  return static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * n, 0, 0));
}

// Traces the great circle between two table points into kEdgePoints points; false when it
// cannot (coincident ends).
bool trace(double (*out)[2], double a, int from, int to) {
  return qo_geodesic_densify_segment(&out[0][0], kEdgePoints, a, 0.0, kGVertex[from][0],
                                     kGVertex[from][1], kGVertex[to][0], kGVertex[to][1],
                                     0.0) == kEdgePoints;
}

// ---- Projected horizon ----

// The margin by which the whole net's outline is drawn inside, by the size of the radius.
double margin_of(double a) {
  const double e = std::floor(std::log10(a));
  return e >= 7.0 ? 1.0 : e >= 3.0 ? 0.1 : 0.01;
}

// The points of the arc about a reflex corner of interior angle u (radians), else 1.
int corner_points(double u) {
  if (u <= kPi || qo_eq_eps(u, kPi, QO_EPS)) return 1;
  return static_cast<int>((u - kPi) / kArcStep + 1.0 + 0.05);
}

QO_HORIZON *whole_net_pcs(double a) {
  const double m = margin_of(a);
  int32_t n = 0;
  for (int v : kOutline) n += corner_points(kCorner[v][1] * kDeg);
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, 0, n);
  if (h == nullptr) return nullptr;
  int32_t k = 0;
  for (int v : kOutline) {
    const double x = a * kVertex[v][0], y = a * kVertex[v][1];
    const double b = kCorner[v][0] * kDeg, u = kCorner[v][1] * kDeg;
    const int points = corner_points(u);
    if (points == 1) {
      const double r = m / std::sin(u / 2.0);
      h->coords[2 * k] = x + r * std::cos(b);
      h->coords[2 * k + 1] = y + r * std::sin(b);
      ++k;
      continue;
    }
    const double start = qo_delta(b - (u - kPi) / 2.0);
    for (int j = 0; j < points; ++j) {
      const double d = qo_delta(start + j * kArcStep);
      h->coords[2 * k] = x + m * std::cos(d);
      h->coords[2 * k + 1] = y + m * std::sin(d);
      ++k;
    }
  }
  return h;
}

QO_HORIZON *qo_hzn_fuller_horizon_pcs(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  const double a = sphere[0];
  const int32_t code = face_code(parm);
  if (code == 0) return whole_net_pcs(a);
  const int *v = kPcsFace[face_row(code)];
  const int corners = code == 117 ? 4 : 3;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, 0, corners + 1);
  if (h == nullptr) return nullptr;
  for (int i = 0; i <= corners; ++i) {
    const int w = v[i % corners];
    h->coords[2 * i] = a * kVertex[w][0];
    h->coords[2 * i + 1] = a * kVertex[w][1];
  }
  return h;
}

// ---- Geographic horizon ----

// The ring of an ordinary face (or of piece 117): each edge traced, the first point of each
// edge after the first left out, the closing point the ring's first; then the face's turn.
QO_HORIZON *face_gcs(double a, const GFace &face, int corners) {
  const int32_t n = kEdgePoints + (corners - 1) * (kEdgePoints - 1);
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, 0, n);
  if (h == nullptr) return nullptr;
  auto *ring = reinterpret_cast<double(*)[2]>(h->coords);
  double edge[kEdgePoints][2];
  int32_t k = 0;
  for (int e = 0; e < corners; ++e) {
    if (!trace(edge, a, face.v[e], face.v[(e + 1) % corners])) {
      qo_horizon_del(h);
      return nullptr;
    }
    for (int i = e == 0 ? 0 : 1; i < kEdgePoints; ++i) {
      ring[k][0] = edge[i][0];
      ring[k][1] = edge[i][1];
      ++k;
    }
  }
  ring[n - 1][0] = ring[0][0];
  ring[n - 1][1] = ring[0][1];
  if (face.shift == 1) {
    for (int32_t i = 0; i < n; ++i) ring[i][0] += ring[i][0] < 0.0 ? kTwoPi : 0.0;
    h->replicate = QO_HORIZON_REPLICATE_WEST;
  } else if (face.shift == -1) {
    for (int32_t i = 0; i < n; ++i) ring[i][0] -= ring[i][0] > 0.0 ? kTwoPi : 0.0;
    h->replicate = QO_HORIZON_REPLICATE_EAST;
  } else {
    h->replicate = replicate_of(h->coords, n - 1);
  }
  return h;
}

// The ring of a polar face (s = +1 north, face 10; -1 south, face 15) with corners v0, v1, v2:
// the edge v0 to v1 crosses longitude 0 once. One run about the pole, longitudes made
// continuous from where that edge crosses 0, then the run again one turn on, closed along the
// pole.
QO_HORIZON *polar_gcs(double a, const GFace &face, double s) {
  double e01[kEdgePoints][2], e12[kEdgePoints][2], e20[kEdgePoints][2];
  if (!trace(e01, a, face.v[0], face.v[1]) || !trace(e12, a, face.v[1], face.v[2]) ||
      !trace(e20, a, face.v[2], face.v[0])) {
    return nullptr;
  }
  int first = 0;  // the first point past longitude 0
  for (int i = 1; i < kEdgePoints && first == 0; ++i) {
    if (s * e01[i][0] < 0.0) first = i;
  }
  if (first == 0) return nullptr;
  const double l0 = e01[first - 1][0];
  constexpr int32_t kRun = 3 * (kEdgePoints - 1);
  const int32_t n = 2 * kRun + 4;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, 0, n);
  if (h == nullptr) return nullptr;
  auto *ring = reinterpret_cast<double(*)[2]>(h->coords);
  int32_t k = 0;
  auto put = [&](double lon, double lat) {
    ring[k][0] = lon;
    ring[k][1] = lat;
    ++k;
  };
  // Past the crossing the longitudes go on by a turn: +2 pi in the north, -2 pi in the south.
  auto turned = [&](const double *p) { put(s * p[0] < s * l0 ? p[0] + s * kTwoPi : p[0], p[1]); };
  put(l0 + s * kTwoPi, e01[first - 1][1]);
  for (int i = first; i < kEdgePoints; ++i) turned(e01[i]);
  for (int i = 1; i < kEdgePoints; ++i) turned(e12[i]);
  for (int i = 1; i < kEdgePoints; ++i) put(e20[i][0], e20[i][1]);
  for (int i = 1; i <= first - 2; ++i) put(e01[i][0], e01[i][1]);
  for (int32_t i = 0; i < kRun; ++i) put(ring[i][0] - s * kTwoPi, ring[i][1]);
  const double lon0 = ring[0][0], lat0 = ring[0][1];
  put(lon0 - 2.0 * s * kTwoPi, lat0);
  put(lon0 - 2.0 * s * kTwoPi, s * kPi / 2.0);
  put(lon0, s * kPi / 2.0);
  put(lon0, lat0);
  return h;
}

// The excluded band of half-width d about a cut edge, with a half circle about its first end and,
// for two caps, about its second; closed.
bool cut_band(QO_HORIZON *part, double a, double d, const CutEdge &cut) {
  const int32_t n = cut.two_caps ? 543 : 531;
  part->coords = alloc_points(n);
  if (part->coords == nullptr) return false;
  part->kind = QO_HORIZON_POLY;
  part->inclusive = 0;
  part->replicate = cut.replicate;
  part->num_points = n;
  auto *band = reinterpret_cast<double(*)[2]>(part->coords);
  double edge[kEdgePoints][2];
  if (!trace(edge, a, cut.i, cut.j)) return false;
  const double *vi = kGVertex[cut.i], *vj = kGVertex[cut.j];
  auto at = [&](double *out, const double *p, double az) {
    qo_geodesic_coordinate(&out[0], &out[1], a, 0.0, p[0], p[1], d, az);
  };
  double az0 = 0.0, az1 = 0.0;
  qo_geodesic_distance(nullptr, &az0, nullptr, a, 0.0, vi[0], vi[1], vj[0], vj[1]);
  qo_geodesic_distance(nullptr, &az1, nullptr, a, 0.0, vj[0], vj[1], vi[0], vi[1]);
  for (int k = 0; k <= 12; ++k) at(band[k], vi, qo_delta(az0 + kPi / 2.0) + k * kCapStep);
  const int back = n - 1;
  for (int m = 1; m <= kEdgePoints - 2; ++m) {
    double azm = 0.0;
    qo_geodesic_distance(nullptr, &azm, nullptr, a, 0.0, edge[m][0], edge[m][1], vj[0], vj[1]);
    at(band[12 + m], edge[m], qo_delta(azm - kPi / 2.0));
    at(band[back - m], edge[m], qo_delta(azm + kPi / 2.0));
  }
  if (cut.two_caps) {
    for (int k = 0; k <= 12; ++k) at(band[271 + k], vj, qo_delta(az1 + kPi / 2.0) + k * kCapStep);
  } else {
    band[271][0] = vj[0];
    band[271][1] = vj[1];
  }
  band[back][0] = band[0][0];
  band[back][1] = band[0][1];
  if (cut.antimeridian) {
    for (int32_t k = 0; k < n; ++k) band[k][0] += band[k][0] < 0.0 ? kTwoPi : 0.0;
  }
  return true;
}

QO_HORIZON *whole_net_gcs(double a) {
  QO_HORIZON *h = qo_horizon_allocate(13);
  if (h == nullptr) return nullptr;
  const double d = a / 6378137.0 * 50.0;
  for (int p = 0; p < 13; ++p) {
    if (!cut_band(&h[p], a, d, kCuts[p])) {
      qo_horizon_del(h);
      return nullptr;
    }
  }
  return h;
}

QO_HORIZON *qo_hzn_fuller_horizon_gcs(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  const double a = sphere[0];
  const int32_t code = face_code(parm);
  if (code == 0) return whole_net_gcs(a);
  const GFace &face = kGFace[face_row(code)];
  if (code == 10) return polar_gcs(a, face, 1.0);
  if (code == 15) return polar_gcs(a, face, -1.0);
  return face_gcs(a, face, code == 117 ? 4 : 3);
}

// ---- Information, extent ----

int32_t qo_hzn_fuller_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                           double angunit_factor) {
  if (info == nullptr || parm == nullptr) return 1;
  constexpr double kCentralMeridian = 1.4835298641951802;  // 85 degrees
  info->central_meridian = kCentralMeridian / angunit_factor;
  info->pole = 0x66;
  info->flags = static_cast<uint8_t>((info->flags | 0x08) & ~0x10);
  const int32_t code = face_code(parm);
  if (code == 0) {
    info->flags = static_cast<uint8_t>((info->flags | 0x01 | 0x04 | 0x80) & ~0x02);
  } else if (code == 117) {
    info->flags = static_cast<uint8_t>(info->flags & ~(0x01 | 0x02 | 0x04));
  } else {
    info->flags = static_cast<uint8_t>((info->flags | 0x02) & ~(0x01 | 0x04));
  }
  return 0;
}

// The box of the selected net vertices, from the table rather than by projecting.
int32_t qo_hzn_fuller_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  if (projcs == nullptr || min == nullptr || max == nullptr) return 0;
  double sphere[2];
  qo_parm_array parm;
  qo_hzn_system_arrays(projcs, sphere, parm);
  const double f = qo_linunit_factor(qo_projcs_unit(projcs));
  const int32_t code = face_code(parm);
  static constexpr int kWholeNet[4] = {4, 12, 18, 22};
  const int *v = code == 0 ? kWholeNet : kPcsFace[face_row(code)];
  const int n = code == 0 || code == 117 ? 4 : 3;
  double pts[4][2];
  for (int i = 0; i < n; ++i) {
    pts[i][0] = (sphere[0] * kVertex[v[i]][0] + parm[qo_slot::False_Easting]) / f;
    pts[i][1] = (sphere[0] * kVertex[v[i]][1] + parm[qo_slot::False_Northing]) / f;
  }
  qo_xyminmax_from_coordarray(&pts[0][0], n, min, max);
  return 1;
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_fuller_vector = {
    QO_PRJ_FULLER,
    qo_hzn_fuller_horizon_gcs,
    qo_hzn_fuller_horizon_pcs,
    qo_hzn_fuller_horizon_gcs_raster,
    qo_hzn_fuller_horizon_pcs_raster,
    qo_hzn_fuller_info,
    qo_hzn_dflts<kParameters>,
    qo_hzn_fuller_pcsminmax,
};

/* Raster horizons of the icosahedral (Fuller) map: the net face by face, each face or piece one or
 * two included rings in longitude and latitude, cut at the antimeridian and closed along the pole
 * where the face holds one, and the same rings projected through their face. */
#include <cmath>

#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_hzn_fuller.h"
#include "coord/linetype/qo_linetype.h"

namespace {

using qo_hzn_fuller::kGVertex;
using qo_hzn_fuller::replicate_of;

constexpr double kPi = 3.141592653589793;
constexpr int kOptionSlot = 15;

// A closed ring of signed indices into kGVertex: a negative index names the same point with the
// longitude -pi (antimeridian points and poles only).
struct Ring {
  int n;  // indices, the first repeated last
  int idx[6];
};
struct RasterFace {
  int code;
  int rings;
  Ring ring[2];
};

// The faces in the order of the whole net (faces 6 and 17 appear there as their pieces), then
// the two that only a single-face Option selects.
constexpr RasterFace kFaces[24] = {
    {1, 1, {{4, {2, 1, 3, 2}}}},
    {2, 1, {{4, {1, 4, 3, 1}}}},
    {3, 1, {{4, {1, 5, 4, 1}}}},
    {4, 1, {{4, {1, 6, 5, 1}}}},
    {5, 1, {{4, {1, 2, 6, 1}}}},
    {106, 2, {{5, {14, 19, 2, 13, 14}}, {4, {-19, -14, 7, -19}}}},
    {7, 1, {{4, {2, 3, 8, 2}}}},
    {8, 1, {{4, {3, 9, 8, 3}}}},
    {9, 1, {{4, {3, 4, 9, 3}}}},
    {11, 1, {{4, {4, 5, 10, 4}}}},
    {12, 1, {{4, {5, 11, 10, 5}}}},
    {13, 1, {{4, {5, 6, 11, 5}}}},
    {14, 1, {{4, {6, 7, 11, 6}}}},
    {117, 1, {{5, {8, 9, 0, 12, 8}}}},
    {217, 1, {{4, {9, 12, 0, 9}}}},
    {206, 1, {{4, {2, 8, 13, 2}}}},
    {16, 2, {{5, {15, 14, 8, 12, 15}}, {4, {-14, -15, 7, -14}}}},
    {18, 2, {{5, {16, 17, 12, 9, 16}}, {4, {-17, -16, 10, -17}}}},
    {19, 2, {{4, {17, 18, 12, 17}}, {5, {-18, -17, 10, 11, -18}}}},
    {20, 2, {{4, {18, 15, 12, 18}}, {5, {-15, -18, 11, 7, -15}}}},
    {10, 2, {{5, {20, 16, 9, 4, 20}}, {5, {20, 4, 10, -16, -20}}}},
    {15, 2, {{4, {21, 2, 19, 21}}, {6, {-21, -19, 7, 6, 2, 21}}}},
    {6, 2, {{5, {14, 19, 2, 8, 14}}, {4, {-19, -14, 7, -19}}}},
    {17, 1, {{4, {8, 9, 12, 8}}}},
};
constexpr int kWholeNetFaces = 22;

// Points traced per edge are about four a degree; an edge is never longer than half a turn.
constexpr int kMaxEdgeSteps = 4 * 180 + 1;

bool antimeridian(int i) {
  const int k = std::abs(i);
  return k >= 14 && k <= 19;
}
bool pole(int i) {
  const int k = std::abs(i);
  return k == 20 || k == 21;
}
double lon_of(int i) {
  return i < 0 ? -kPi : kGVertex[i][0];
}
double lat_of(int i) {
  return kGVertex[std::abs(i)][1];
}
double side(int i) {
  return i < 0 ? -kPi : kPi;
}

// The faces a face code selects: one, or the whole net's.
struct Selection {
  const RasterFace *first;
  int count;
};
Selection select(const double *parm) {
  const int32_t code = qo_hzn_fuller::face_code(parm);
  if (code == 0) return {kFaces, kWholeNetFaces};
  for (const RasterFace &f : kFaces) {
    if (f.code == code) return {&f, 1};
  }
  return {kFaces, kWholeNetFaces};
}

bool polar(const RasterFace &f) {
  return f.code == 10 || f.code == 15;
}

// The steps of the edge from F to G on the sphere of radius a: about four a degree; 0 when the
// ends coincide or the count is out of bounds.
int edge_steps(double a, int from, int to) {
  double dist = 0.0;
  qo_geodesic_distance(&dist, nullptr, nullptr, a, 0.0, lon_of(from), lat_of(from), lon_of(to),
                       lat_of(to));
  const double steps = dist / a * 57.29577951308232 * 4.0 + 0.5;
  if (!(steps >= 1.0 && steps <= kMaxEdgeSteps)) return 0;
  return static_cast<int>(steps);
}

// The point count of a ring, or 0 when an edge cannot be traced.
int32_t ring_points(double a, const RasterFace &f, const Ring &r) {
  int32_t total = polar(f) ? 2 : 1;
  for (int e = 0; e + 1 < r.n; ++e) {
    const int n = edge_steps(a, r.idx[e], r.idx[e + 1]);
    if (n == 0) return 0;
    // The first edge of a polar ring gives n - 1 points, its last n + 1, every other edge n.
    total += n + (polar(f) && e == 0 ? -1 : 0) + (polar(f) && e + 2 == r.n ? 1 : 0);
  }
  return total;
}

// Traces the ring into out, which has room for exactly count points; false on failure.
bool trace_ring(double (*out)[2], int32_t count, double a, const RasterFace &f, const Ring &r) {
  double edge[kMaxEdgeSteps + 1][2];
  int32_t k = 0;
  const bool is_polar = polar(f);
  for (int e = 0; e + 1 < r.n; ++e) {
    const int from = r.idx[e], to = r.idx[e + 1];
    const int n = edge_steps(a, from, to);
    if (n == 0 || qo_geodesic_densify_segment(&edge[0][0], n + 1, a, 0.0, lon_of(from),
                                              lat_of(from), lon_of(to), lat_of(to), 0.0) != n + 1) {
      return false;
    }
    // Points on the antimeridian or on a pole's meridian take the longitude the ring means.
    if (!is_polar) {
      if (antimeridian(from) && antimeridian(to)) {
        for (int i = 0; i <= n; ++i) edge[i][0] = side(from);
      } else if (antimeridian(from)) {
        edge[0][0] = side(from);
      }
    } else if (!pole(from) && !antimeridian(from) && pole(to)) {
      for (int i = 0; i <= n; ++i) edge[i][0] = lon_of(from);
    } else if (pole(from) && !pole(to) && !antimeridian(to)) {
      for (int i = 0; i <= n; ++i) edge[i][0] = lon_of(to);
    } else if ((pole(from) && antimeridian(to)) || (antimeridian(from) && pole(to))) {
      for (int i = 0; i <= n; ++i) edge[i][0] = side(to);
    } else if (antimeridian(from) && !pole(to)) {
      edge[0][0] = side(from);
    }
    const int first = is_polar && e == 0 ? 1 : 0;
    const int last = is_polar && e + 2 == r.n ? n : n - 1;
    for (int i = first; i <= last; ++i) {
      if (k >= count) return false;
      out[k][0] = edge[i][0];
      out[k][1] = edge[i][1];
      ++k;
    }
  }
  if (k == 0 || k + (is_polar ? 2 : 1) != count) return false;
  if (is_polar) {
    out[k][0] = out[0][0];
    out[k][1] = f.code == 10 ? kPi / 2.0 : -kPi / 2.0;
    ++k;
  }
  out[k][0] = out[0][0];
  out[k][1] = out[0][1];
  return true;
}

int32_t part_count(const Selection &s) {
  int32_t parts = 0;
  for (int i = 0; i < s.count; ++i) parts += s.first[i].rings;
  return parts;
}

// One part of kind 1, inclusive 1, with room for n points; false when memory runs out.
bool make_part(QO_HORIZON *part, int32_t n) {
  part->coords = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * n, 0, 0));
  if (part->coords == nullptr) return false;
  part->kind = QO_HORIZON_POLY;
  part->inclusive = 1;
  part->replicate = 0;
  part->num_points = n;
  return true;
}

}  // namespace

QO_HORIZON *qo_hzn_fuller_horizon_gcs_raster(const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return nullptr;
  const double a = sphere[0];
  const Selection s = select(parm);
  // Every ring's size is known before anything is allocated.
  int32_t counts[2 * kWholeNetFaces];
  int32_t parts = 0;
  for (int i = 0; i < s.count; ++i) {
    for (int r = 0; r < s.first[i].rings; ++r) {
      counts[parts] = ring_points(a, s.first[i], s.first[i].ring[r]);
      if (counts[parts] < 3) return nullptr;
      ++parts;
    }
  }
  QO_HORIZON *h = qo_horizon_allocate(parts);
  if (h == nullptr) return nullptr;
  int32_t p = 0;
  for (int i = 0; i < s.count; ++i) {
    for (int r = 0; r < s.first[i].rings; ++r, ++p) {
      if (!make_part(&h[p], counts[p]) ||
          !trace_ring(reinterpret_cast<double(*)[2]>(h[p].coords), counts[p], a, s.first[i],
                      s.first[i].ring[r])) {
        qo_horizon_del(h);
        return nullptr;
      }
      h[p].replicate = replicate_of(h[p].coords, counts[p]);
    }
  }
  return h;
}

QO_HORIZON *qo_hzn_fuller_horizon_pcs_raster(const double *sphere, double *parm) {
  QO_HORIZON *g = qo_hzn_fuller_horizon_gcs_raster(sphere, parm);
  if (g == nullptr) return nullptr;
  const Selection s = select(parm);
  const int32_t parts = part_count(s);
  QO_HORIZON *h = parts == g->num_parts ? qo_horizon_allocate(parts) : nullptr;
  if (h == nullptr) {
    qo_horizon_del(g);
    return nullptr;
  }
  int32_t p = 0;
  for (int i = 0; i < s.count; ++i) {
    const RasterFace &f = s.first[i];
    // The rings of faces 6, 10 and 15 drop their last point but one.
    const bool drop = f.code == 6 || f.code == 10 || f.code == 15;
    qo_parm_array face_parm = {};
    face_parm[kOptionSlot] = f.code;
    for (int r = 0; r < f.rings; ++r, ++p) {
      const int32_t n = g[p].num_points - (drop ? 1 : 0);
      if (n < 2 || !make_part(&h[p], n)) {
        qo_horizon_del(h);
        qo_horizon_del(g);
        return nullptr;
      }
      for (int32_t k = 0; k < n; ++k) {
        const int32_t from = drop && k == n - 1 ? k + 1 : k;
        h[p].coords[2 * k] = g[p].coords[2 * from];
        h[p].coords[2 * k + 1] = g[p].coords[2 * from + 1];
      }
      qo_prj_fuller_vector.forward(sphere, face_parm, n,
                                   reinterpret_cast<double(*)[2]>(h[p].coords), nullptr, nullptr);
    }
  }
  qo_horizon_del(g);
  return h;
}

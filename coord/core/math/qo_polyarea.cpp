/* Ring areas: on the ellipsoid by way of the authalic sphere, which keeps areas, as a sum of
 * spherical triangles between each edge and the south pole; in the plane by a fan of triangles.
 * Distances and densification along a line type belong to the line types. */
#include "coord/core/math/qo_polyarea.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kQuarterPi = kPi / 4.0;
constexpr double kFourPi = 4.0 * kPi;

// Edges are densified at 1000 units on an ellipsoid of 6378137 units, scaled with a.
constexpr double kStepLength = 1000.0;
constexpr double kStepReferenceAxis = 6378137.0;
// A ring is closed when its ends are this close along the line.
constexpr double kClosureTolerance = QO_EPS;
// Latitudes, longitude differences and poles are compared to 2^-52.
constexpr double kAngleEps = QO_EPS_52;
// A negative sum at most this small is rounding of a tiny area, not the whole sphere less it.
constexpr double kTinyNegative = -4e-13;
constexpr int32_t kInitialBuffer = 2;

bool same_lat(double a, double b) {
  return a == b || qo_eq_eps(a, b, kAngleEps);
}

// At a pole within 2^-52 (strict) or 2^-48 (ordinary), on the side of the latitude's sign.
bool pole_strict(double lat) {
  const double pole = lat >= 0 ? kHalfPi : -kHalfPi;
  return lat == pole || qo_eq_eps(lat, pole, kAngleEps);
}
bool pole_ordinary(double lat) {
  const double pole = lat >= 0 ? kHalfPi : -kHalfPi;
  return lat == pole || qo_eq(lat, pole);
}
bool north_pole(double lat) {
  return lat >= 0 && pole_strict(lat);
}

// Engine memory released with its owner.
template <typename T>
struct EngineArray {
  T *data = nullptr;
  int32_t capacity = 0;
  EngineArray() = default;
  EngineArray(const EngineArray &) = delete;
  EngineArray &operator=(const EngineArray &) = delete;
  ~EngineArray() { qo_memdealloc(data); }
  bool reserve(int32_t n) {
    if (n <= capacity) return true;
    qo_memdealloc(data);
    data = static_cast<T *>(qo_memalloc(sizeof(T) * static_cast<size_t>(n)));
    capacity = data != nullptr ? n : 0;
    return data != nullptr;
  }
};

// The surface the ring is summed on: the sphere itself, or the ellipsoid's authalic sphere.
struct Surface {
  double a, e2;
  bool sphere;
  qo_auxlat_constants block;
  double beta(double phi) const { return sphere ? phi : qo_phi_to_beta_wconst(block, e2, phi); }
};

// to - from reduced to a half turn either way (qo_delta). Across the antimeridian each end is
// first taken from its own half turn, which is exact, so that the step keeps the accuracy of a
// step elsewhere instead of the rounding of a difference near 2 pi: a ring crossing there twice
// would otherwise be off by some 1e-16 radians a crossing, 4e-6 of 5,000 m^2.
double lon_step(double from, double to) {
  const double d = to - from;
  if (std::fabs(d) > kPi && std::fabs(from) <= kPi && std::fabs(to) <= kPi && (from < 0) != (to < 0))
    return (to - std::copysign(kPi, to)) - (from - std::copysign(kPi, from));
  return qo_delta(d);
}

// Signed area, on the unit sphere, of the triangle between the great-circle arc q -> r and the
// south pole, signed as the longitude difference: its spherical excess E from the polar-triangle
// formula tan(E / 2) = t_q t_r sin(dl) / (1 + t_q t_r cos(dl)), t = tan(pi / 4 + beta / 2) the
// tangent of half the distance from the south pole. It is the excess the two azimuths at q and r
// give, pi - az1 - |az2| + |dl| with the signs of the travel, but computed without differences of
// angles near pi: those lose some 1e-15 on every edge, which is 1e-5 of a ring of 5,000 m^2,
// while this loses only rounding relative to each triangle.
double triangle(double qlon, double qbeta, double rlon, double rbeta, double sense) {
  const double dlp = lon_step(qlon, rlon) * sense;
  const double tt = std::tan(kQuarterPi + qbeta / 2.0) * std::tan(kQuarterPi + rbeta / 2.0);
  return 2.0 * std::atan2(tt * std::sin(dlp), 1.0 + tt * std::cos(dlp));
}

}  // namespace

double qo_geodetic_polygon_area(double a, double e2, int32_t count, const double *points,
                                int32_t orientation, int32_t parallels, int32_t linetype) {
  const double step = a * kStepLength / kStepReferenceAxis;
  if (count < 3 || points == nullptr) return 0.0;
  const double sense = orientation != 0 ? 1.0 : -1.0;
  const int32_t lt =
      linetype >= QO_LINETYPE_GEODESIC && linetype <= QO_LINETYPE_NORMAL_SECTION ? linetype : 0;
  auto lon_of = [&](int32_t i) { return points[2 * i]; };
  auto lat_of = [&](int32_t i) { return points[2 * i + 1]; };

  double closure = 0.0;
  qo_geodetic_distance(&closure, nullptr, nullptr, lt, a, e2, lon_of(0), lat_of(0),
                       lon_of(count - 1), lat_of(count - 1));
  const bool closed = closure == 0.0 || std::fabs(closure) <= kClosureTolerance;

  // The traversal starts at a point off the poles, so that the first edge has a direction.
  EngineArray<int32_t> order;
  if (!order.reserve(count + 2)) return qo_double_nan();
  int32_t m = 0;
  if (!pole_strict(lat_of(0))) {
    for (int32_t i = 0; i < count; ++i) order.data[m++] = i;
    if (!closed) order.data[m++] = 0;
  } else {
    int32_t k = 0;
    while (k < count && pole_ordinary(lat_of(k))) ++k;
    if (k == count) return 0.0;
    for (int32_t i = k; i <= (closed ? count - 2 : count - 1); ++i) order.data[m++] = i;
    for (int32_t i = 0; i <= k; ++i) order.data[m++] = i;
  }

  Surface surface{a, e2, qo_sphere(e2) != 0, {}};
  double radius = a;
  if (!surface.sphere) {
    radius = qo_auth_r(a, e2);
    qo_beta_authalic_constants(surface.block, QO_AUXLAT_FORWARD, e2);
  }
  const bool densify = !surface.sphere || lt == QO_LINETYPE_LOXODROME;

  EngineArray<double> buffer;
  if (!buffer.reserve(2 * kInitialBuffer)) return qo_double_nan();
  int32_t buffer_points = kInitialBuffer;

  double sum = 0.0;
  double plon = lon_of(order.data[0]), plat = lat_of(order.data[0]);
  for (int32_t e = 1; e < m; ++e) {
    double clon = lon_of(order.data[e]);
    const double clat = lat_of(order.data[e]);
    double dl = lon_step(plon, clon) * sense;
    const bool lats_equal = same_lat(plat, clat);
    if (lats_equal && (pole_strict(plat) || dl == 0.0 || std::fabs(dl) <= kAngleEps)) continue;
    if (pole_strict(clat)) {
      clon = plon;
      dl = 0.0;
    }
    double contribution = 0.0;
    if ((parallels != 0 || lt == QO_LINETYPE_LOXODROME) && lats_equal) {
      // Along the parallel: the band between it and the south pole.
      contribution = (1.0 + std::sin(surface.beta(plat))) * dl;
    } else if (pole_strict(clat)) {
      contribution = 0.0;
    } else if (north_pole(plat)) {
      contribution = 2.0 * dl;  // the lune between the two meridians
    } else if (pole_strict(plat)) {
      contribution = 0.0;
    } else if (plon == clon || qo_eq_eps(plon, clon, kAngleEps)) {
      contribution = 0.0;
    } else {
      double length = 0.0;
      if (densify)
        qo_geodetic_distance(&length, nullptr, nullptr, lt, a, e2, plon, plat, clon, clat);
      if (densify && length > step) {
        const double needed = std::ceil(length / step) + 1.0;
        if (!(needed < static_cast<double>(INT32_MAX / 2))) return qo_double_nan();
        const int32_t k = static_cast<int32_t>(needed);
        if (k > buffer_points) {
          if (!buffer.reserve(2 * k)) return qo_double_nan();
          buffer_points = k;
        }
        int n = qo_geodetic_densify_segment(buffer.data, buffer_points, lt, a, e2, plon, plat, clon,
                                            clat, step);
        if (n < 0) {
          // The densifier measured the edge a piece longer than we did: give it the room.
          if (!buffer.reserve(2 * -n)) return qo_double_nan();
          buffer_points = -n;
          n = qo_geodetic_densify_segment(buffer.data, buffer_points, lt, a, e2, plon, plat, clon,
                                          clat, step);
        }
        if (n >= 2) {
          const double *b = buffer.data;
          double qbeta = surface.beta(b[1]);
          for (int i = 1; i < n; ++i) {
            const double rbeta = surface.beta(b[2 * i + 1]);
            contribution += triangle(b[2 * (i - 1)], qbeta, b[2 * i], rbeta, sense);
            qbeta = rbeta;
          }
        }
      } else {
        contribution = triangle(plon, surface.beta(plat), clon, surface.beta(clat), sense);
      }
    }
    sum += contribution;
    plon = clon;
    plat = clat;
  }
  // The sum weighs every point by the number of times the ring winds round it as seen from the
  // north pole, the one point the triangles with the south pole cannot be taken round. A ring
  // that never crosses itself winds at most once round any point: its sum lies within a sphere
  // either way, and a negative one is the region on the other side less the whole sphere. A ring
  // whose edges cross each other round the north pole can wind round part of the surface twice
  // or more: its sum then lies whole spheres beyond its net area, negative or above 4 pi, and is
  // returned so; the shape engine's measure brings it back by whole surfaces.
  if (sum < 0) sum = sum <= kTinyNegative ? sum + kFourPi : -sum;
  return radius * sum * radius;
}

double qo_cartesian_polygon_area(int32_t count, const double *points) {
  if (count < 3 || points == nullptr) return 0.0;
  const double x0 = points[0], y0 = points[1];
  const bool closed =
      qo_eq(points[0], points[2 * (count - 1)]) && qo_eq(points[1], points[2 * (count - 1) + 1]);
  const int32_t c = closed ? count - 1 : count;
  double sum = 0.0;
  for (int32_t i = 1; i <= c; ++i) {
    const int32_t p = i - 1, q = i % count;
    sum += (points[2 * p] - x0) * (points[2 * q + 1] - y0) -
           (points[2 * p + 1] - y0) * (points[2 * q] - x0);
  }
  return std::fabs(sum) / 2.0;
}

void qo_reverse_coord_array_2d(int32_t count, double *points) {
  if (points == nullptr) return;
  for (int32_t i = 0, j = count - 1; i < count / 2; ++i, --j) {
    double t[2];
    std::memcpy(t, points + 2 * i, sizeof t);
    std::memcpy(points + 2 * i, points + 2 * j, sizeof t);
    std::memcpy(points + 2 * j, t, sizeof t);
  }
}

/* The longitude/latitude outlines that horizon sets project into their projected horizons. Every
 * ring is written point by point into a block sized from the counts its arguments give, and runs
 * with the valid region on its right (west edge northward, east edge southward). */
#include "coord/horizons/qo_horizon_rtns_pcs.h"

#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg = kPi / 180;
constexpr double kTenthDegree = 0.0017453292519943296;
constexpr double kQuarterDegree = 0.004363323129985824;
// Conic outlines end this far inside +-pi: on the far pole, and for mirrored parallels.
constexpr double kConicEdge = 2e-9;
constexpr double kConicFanEdge = 2e-13;
// The near side of a conic fan stops this far short of the pole.
constexpr double kConicNearPole = 2e-6;
// Points of the quarter-degree parallels of the conic outlines.
constexpr int32_t kQuarterDegreeSteps = 1440;

// No outline is drawn with more points than this; a step that would ask for more draws none.
constexpr double kMaxCount = 1 << 22;

int32_t count_of(double span, double step) {
  const double count = span / step + 0.5;
  return count < kMaxCount ? static_cast<int32_t>(count) : -1;
}

bool is_polar(double lat) {
  return qo_eq(lat, lat >= 0 ? kHalfPi : -kHalfPi) != 0;
}

// Writes points into a new ring of exactly n points; the fill function is handed put(x, y) and
// must write n points. Null when memory runs out or the count came out otherwise.
template <typename Fill>
QO_HORIZON *ring(int32_t n, Fill fill) {
  if (n < 4) return nullptr;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, n);
  if (h == nullptr) return nullptr;
  int32_t k = 0;
  auto put = [&](double x, double y) {
    if (k < n) {
      h->coords[2 * k] = x;
      h->coords[2 * k + 1] = y;
    }
    ++k;
  };
  fill(put);
  if (k != n) {
    qo_horizon_del(h);
    return nullptr;
  }
  return h;
}

// A ring copied from the points of a part, by index, closed again with its first point.
template <typename Index>
QO_HORIZON *ring_from(const QO_HORIZON &g, int32_t count, Index index) {
  return ring(count + 1, [&](auto put) {
    for (int32_t i = 0; i < count; ++i) put(g.coords[2 * index(i)], g.coords[2 * index(i) + 1]);
    put(g.coords[2 * index(0)], g.coords[2 * index(0) + 1]);
  });
}

}  // namespace

QO_HORIZON *qo_horizon_pcs_world_point_poles_setup(double step, double offset) {
  if (!(step > 0)) return nullptr;
  const int32_t count = count_of(178.0, step);
  const double g = step * kDeg, w = offset - kPi, e = kPi - offset;
  return ring(2 * count + 41, [&](auto put) {
    put(0.0, -kHalfPi);
    double lat = -kHalfPi;
    for (int i = 1; i <= 10; ++i) put(w, lat = -kHalfPi + i * kTenthDegree);
    const double lat10 = lat;
    for (int32_t j = 1; j <= count; ++j) put(w, lat = lat10 + j * g);
    const double latc = lat;
    for (int k = 1; k <= 9; ++k) put(w, latc + k * kTenthDegree);
    put(0.0, kHalfPi);
    for (int i = 1; i <= 10; ++i) put(e, lat = kHalfPi - i * kTenthDegree);
    const double lat10e = lat;
    for (int32_t j = 1; j <= count; ++j) put(e, lat = lat10e - j * g);
    const double latce = lat;
    for (int k = 1; k <= 9; ++k) put(e, latce - k * kTenthDegree);
    put(0.0, -kHalfPi);
  });
}

QO_HORIZON *qo_horizon_pcs_world_straight_line_poles_setup(double band_step, double polar_step,
                                                           double band_lat, double offset) {
  const double c = std::fabs(band_lat);
  if (!(band_step > 0) || !(polar_step > 0) || !(c <= 90.0)) return nullptr;
  const int32_t count = count_of(90.0 - c, polar_step);
  const int32_t f = count_of(c, band_step);
  // Each polar zone needs a step; a band reaching the poles would draw its corners twice.
  if (count < 1) return nullptr;
  const double b = polar_step * kDeg, s = band_step * kDeg;
  const double w = offset - kPi, e = kPi - offset;
  return ring(4 * count + 4 * f + 3, [&](auto put) {
    put(w, -kHalfPi);
    double lat = -kHalfPi;
    for (int32_t i = 1; i <= count; ++i) put(w, lat = i * b - kHalfPi);
    double from = lat;
    for (int32_t i = 1; i <= 2 * f; ++i) put(w, lat = from + i * s);
    from = lat;
    for (int32_t i = 1; i <= count - 1; ++i) put(w, from + i * b);
    put(w, kHalfPi);
    put(e, kHalfPi);
    for (int32_t j = 0; j <= count - 1; ++j) put(e, lat = kHalfPi - (j + 1) * b);
    from = lat;
    for (int32_t k = 1; k <= 2 * f; ++k) put(e, lat = from - k * s);
    from = lat;
    for (int32_t l = 1; l <= count - 1; ++l) put(e, from - l * b);
    put(e, -kHalfPi);
    put(w, -kHalfPi);
  });
}

QO_HORIZON *qo_horizon_pcs_world_curved_line_poles_setup(double step, double offset) {
  if (!(step > 0)) return nullptr;
  const int32_t m = count_of(180.0, step), n = count_of(360.0, step);
  const double e = step * kDeg, west = offset - kPi, east = kPi - offset;
  return ring(2 * m + 2 * n + 1, [&](auto put) {
    for (int32_t i = 0; i <= m - 1; ++i) put(west, i * e - kHalfPi);
    put(west, kHalfPi);
    for (int32_t j = 1; j <= n - 1; ++j) put(j * e - kPi, kHalfPi);
    put(east, kHalfPi);
    for (int32_t k = 1; k <= m - 1; ++k) put(east, kHalfPi - k * e);
    put(east, -kHalfPi);
    for (int32_t l = 1; l <= n - 1; ++l) put(kPi - l * e, -kHalfPi);
    put(west, -kHalfPi);
  });
}

QO_HORIZON *qo_horizon_pcs_circle_setup(double a, double e2, double lon0, double lat0, double r,
                                        double step) {
  if (!(step > 0)) return nullptr;
  const int32_t n = count_of(360.0, step);
  if (is_polar(lat0)) {
    const double s = lat0 > 0 ? 1.0 : -1.0;
    return ring(n + 1, [&](auto put) {
      for (int32_t i = 0; i < n; ++i) put(s * (kPi - i * step * kDeg), s * (kHalfPi - r));
      put(s * kPi, s * (kHalfPi - r));
    });
  }
  if (qo_eq(r, kHalfPi) && std::fabs(lat0) <= QO_EPS) {
    const int32_t h = n / 2;
    const double t = step * kPi / 180;
    return ring(n + 1, [&](auto put) {
      put(lon0, kHalfPi);
      for (int32_t i = 1; i <= h - 1; ++i) put(lon0 + kHalfPi, kHalfPi - i * t);
      put(lon0, -kHalfPi);
      for (int32_t i = 1; i <= n - h - 1; ++i) put(lon0 - kHalfPi, i * t - kHalfPi);
      put(lon0, kHalfPi);
    });
  }
  QO_HORIZON *g = qo_horizon_gcs_circle_setup(a, e2, lon0, lat0, r, step);
  if (g == nullptr) return nullptr;
  QO_HORIZON *out = nullptr;
  const double c = std::fabs(kHalfPi - r), alat = std::fabs(lat0);
  const bool excluded = g->inclusive == 0;
  const int32_t gn = g->num_points;
  if (g->kind == QO_HORIZON_POLY && qo_eq(alat, c)) {
    // The edge through a pole: one of the two pole points stays.
    if (gn == n + 1) {
      out = excluded ? ring_from(*g, n - 1, [&](int32_t i) { return n - 1 - i; })
                     : ring_from(*g, n - 1, [](int32_t i) { return i; });
    }
  } else if (g->kind == QO_HORIZON_POLY && alat < c) {
    if (gn == n + 1) {
      out = excluded ? ring_from(*g, n, [&](int32_t i) { return n - i; })
                     : ring_from(*g, n, [](int32_t i) { return i; });
    }
  } else if (g->kind == QO_HORIZON_POLY && gn >= n - 2 && n > 4) {
    // A cap about a pole: its edge over one turn from the crossing of longitude 0.
    out = excluded ? ring_from(*g, n - 3, [&](int32_t i) { return n - 3 - i; })
                   : ring_from(*g, n - 3, [](int32_t i) { return i + 1; });
  }
  qo_horizon_del(g);
  return out;
}

QO_HORIZON *qo_horizon_pcs_conic1(const double *, double *parm) {
  const double p1 = parm[qo_slot::Standard_Parallel_1];
  const double p2 = parm[qo_slot::Standard_Parallel_2];
  const int32_t n = kQuarterDegreeSteps;
  if (qo_eq(p1, p2) && is_polar(p1)) {
    // Both parallels at one pole: the map is a disc about it, bounded by the other pole.
    const double s = p1 > 0 ? 1.0 : -1.0;
    return ring(n + 1, [&](auto put) {
      for (int32_t i = 0; i < n; ++i) put(s * (kPi - i * kQuarterDegree), -s * kHalfPi);
      put(s * kPi, -s * kHalfPi);
    });
  }
  if (qo_eq(p1, -p2)) {
    if (is_polar(p1)) return nullptr;
    return qo_hzn_rectangle(-(kPi - kConicEdge), -kHalfPi, kPi - kConicEdge, kHalfPi,
                            QO_HORIZON_REPLICATE_NONE);
  }
  if (is_polar(p1) || is_polar(p2)) {
    const double s = (is_polar(p1) ? p1 : p2) > 0 ? 1.0 : -1.0;
    return ring(n + 3, [&](auto put) {
      put(s * (kPi - kConicEdge), -s * kHalfPi);
      for (int32_t i = 1; i < n; ++i) put(s * (kPi - i * kQuarterDegree), -s * kHalfPi);
      put(-s * (kPi - kConicEdge), -s * kHalfPi);
      put(0.0, s * kHalfPi);
      put(s * (kPi - kConicEdge), -s * kHalfPi);
    });
  }
  const double larger = std::fabs(p1) > std::fabs(p2) ? p1 : p2;
  const double s = larger > 0 ? 1.0 : -1.0;
  const double far = -s * kHalfPi, near = s * (kHalfPi - kConicNearPole);
  return ring(2 * n + 3, [&](auto put) {
    put(s * (kPi - kConicFanEdge), far);
    for (int32_t i = 1; i < n; ++i) put(s * (kPi - i * kQuarterDegree), far);
    put(-s * (kPi - kConicFanEdge), far);
    put(-s * (kPi - kConicFanEdge), near);
    for (int32_t i = 1; i < n; ++i) put(s * (i * kQuarterDegree - kPi), near);
    put(s * (kPi - kConicFanEdge), near);
    put(s * (kPi - kConicFanEdge), far);
  });
}

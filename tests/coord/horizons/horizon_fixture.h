// Helpers of the horizon tests: coordinate systems from WKT, owned horizons, and the checks that
// a ring is closed, runs one way round and does not cross itself.
#ifndef STGEOM_TESTS_HORIZON_FIXTURE_H
#define STGEOM_TESTS_HORIZON_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon.h"

namespace hzn_test {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84InvF = 298.257223563;
constexpr double kWgs84E2 = (2 - 1 / kWgs84InvF) / kWgs84InvF;
constexpr double kHalfPi = kPi / 2;
// Sphere pairs: a sphere and WGS 84.
constexpr double kSphere[2] = {kWgs84A, 0.0};
constexpr double kEllipsoid[2] = {kWgs84A, kWgs84E2};

// A horizon set with its projection and the projection's name in the text forms.
struct HznSet {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
};

// The parameter array of a transverse map in radians: central meridian, scale factor and
// latitude of origin.
struct OriginParm {
  double v[QO_PARM_ARRAY_SIZE] = {};
  explicit OriginParm(double cm_deg = 0, double phi0_deg = 0, double k0 = 1) {
    v[2] = cm_deg * kDeg;
    v[5] = k0;
    v[6] = phi0_deg * kDeg;
  }
};

struct HorizonDel {
  void operator()(QO_HORIZON *h) const { qo_horizon_del(h); }
};
using Horizon = std::unique_ptr<QO_HORIZON, HorizonDel>;

struct Cs {
  qo_struct_t *obj;
  explicit Cs(const std::string &text) : obj(qo_coordsys_from_string(text.c_str())) {}
  ~Cs() { qo_object_del(obj); }
  Cs(const Cs &) = delete;
  Cs &operator=(const Cs &) = delete;
};

inline std::string geogcs(double inv_f = kWgs84InvF, const char *unit = "Degree",
                          double factor = 0.0174532925199433) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "GEOGCS[\"GCS\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,%.17g]],PRIMEM[\"Greenwich\","
                "0.0],UNIT[\"%s\",%.17g]]",
                inv_f, unit, factor);
  return buf;
}

// A projected system on WGS 84 (or a sphere of the same axis with inv_f 0) with the parameters
// given as name/value pairs in degrees and metres.
inline std::string projcs(const char *projection,
                          const std::vector<std::pair<const char *, double>> &parms,
                          double inv_f = kWgs84InvF, const char *linunit = "Meter",
                          double linfactor = 1.0) {
  std::string s = "PROJCS[\"P\"," + geogcs(inv_f) + ",PROJECTION[\"" + projection + "\"]";
  for (const auto &[name, value] : parms) {
    char buf[160];
    std::snprintf(buf, sizeof buf, ",PARAMETER[\"%s\",%.17g]", name, value);
    s += buf;
  }
  char unit[96];
  std::snprintf(unit, sizeof unit, ",UNIT[\"%s\",%.17g]]", linunit, linfactor);
  return s + unit;
}

using Parms = std::vector<std::pair<const char *, double>>;

// The parameters of a transverse map with false origin (500000, 100000).
inline Parms origin_parms(double cm, double phi0, double k0 = 1) {
  return {{"False_Easting", 500000},
          {"False_Northing", 100000},
          {"Central_Meridian", cm},
          {"Scale_Factor", k0},
          {"Latitude_Of_Origin", phi0}};
}

inline Parms mercator_parms(double fe, double fn, double cm, double sp1 = 0) {
  return {{"False_Easting", fe},
          {"False_Northing", fn},
          {"Central_Meridian", cm},
          {"Standard_Parallel_1", sp1}};
}

// Signed area of a closed ring (positive counter-clockwise).
inline double ring_area(const double *c, int n) {
  double sum = 0;
  for (int i = 0; i + 1 < n; ++i) sum += c[2 * i] * c[2 * i + 3] - c[2 * i + 2] * c[2 * i + 1];
  return sum / 2;
}

// Whether (x, y) lies inside the closed ring of n points (crossing number).
inline bool in_ring(const double *c, int n, double x, double y) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = c[2 * i], yi = c[2 * i + 1], xj = c[2 * j], yj = c[2 * j + 1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}
inline bool in_ring(const QO_HORIZON &p, double x, double y) {
  return in_ring(p.coords, p.num_points, x, y);
}

// Whether (x, y) lies inside a part: a rectangle, or a ring by its crossing number.
inline bool in_part(const QO_HORIZON &p, double x, double y) {
  if (p.kind == QO_HORIZON_RECT)
    return p.coords[0] <= x && x <= p.coords[2] && p.coords[1] <= y && y <= p.coords[3];
  return p.kind == QO_HORIZON_POLY && in_ring(p, x, y);
}

inline double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Whether the open segments p-q and r-s cross or touch (other than at a shared end point of
// neighbouring segments, which the caller skips).
inline bool segments_meet(const double *p, const double *q, const double *r, const double *s) {
  const double d1 = cross(p[0], p[1], q[0], q[1], r[0], r[1]);
  const double d2 = cross(p[0], p[1], q[0], q[1], s[0], s[1]);
  const double d3 = cross(r[0], r[1], s[0], s[1], p[0], p[1]);
  const double d4 = cross(r[0], r[1], s[0], s[1], q[0], q[1]);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto on = [](const double *a, const double *b, const double *c, double d) {
    return d == 0 && std::fmin(a[0], b[0]) <= c[0] && c[0] <= std::fmax(a[0], b[0]) &&
           std::fmin(a[1], b[1]) <= c[1] && c[1] <= std::fmax(a[1], b[1]);
  };
  return on(p, q, r, d1) || on(p, q, s, d2) || on(r, s, p, d3) || on(r, s, q, d4);
}

// Checks one part: a rectangle with its corners in order, or a closed ring of finite points
// without repeated neighbours whose edges meet only at shared corners, running clockwise when
// the part is inclusive (the way every horizon set lays its rings down) and, when it is cut out,
// counter-clockwise for excluded_sign +1 or clockwise for -1. Segments are compared in a sweep
// over their x or y ranges.
inline void expect_valid_part(const QO_HORIZON &p, const std::string &what, int excluded_sign) {
  SCOPED_TRACE(what);
  ASSERT_NE(p.coords, nullptr);
  if (p.kind == QO_HORIZON_RECT) {
    ASSERT_EQ(p.num_points, 2);
    EXPECT_LT(p.coords[0], p.coords[2]);
    EXPECT_LT(p.coords[1], p.coords[3]);
    return;
  }
  ASSERT_EQ(p.kind, QO_HORIZON_POLY);
  const int n = p.num_points;
  const double *c = p.coords;
  ASSERT_GE(n, 4);
  EXPECT_EQ(c[0], c[2 * n - 2]);
  EXPECT_EQ(c[1], c[2 * n - 1]);
  for (int i = 0; i < 2 * n; ++i) ASSERT_TRUE(std::isfinite(c[i])) << "coordinate " << i;
  for (int i = 0; i + 1 < n; ++i)
    ASSERT_FALSE(c[2 * i] == c[2 * i + 2] && c[2 * i + 1] == c[2 * i + 3]) << "repeat at " << i;
  const double area = ring_area(c, n);
  if (p.inclusive != 0) {
    EXPECT_LT(area, 0) << "an inclusive ring runs clockwise";
  } else {
    EXPECT_GT(area * excluded_sign, 0) << "orientation of an excluded ring";
  }
  const int m = n - 1;  // segments
  // Sweep along the axis on which fewer segment ranges overlap (the image of a circle can be a
  // straight line of one x).
  auto range = [&](int axis, int i, bool upper) {
    const double a = c[2 * i + axis], b = c[2 * i + 2 + axis];
    return upper ? std::fmax(a, b) : std::fmin(a, b);
  };
  auto overlaps = [&](int axis) {
    std::vector<double> starts(m);
    for (int i = 0; i < m; ++i) starts[i] = range(axis, i, false);
    std::sort(starts.begin(), starts.end());
    long long pairs = 0;
    for (int i = 0; i < m; ++i)
      pairs += std::upper_bound(starts.begin(), starts.end(), range(axis, i, true)) -
               std::lower_bound(starts.begin(), starts.end(), range(axis, i, false));
    return pairs;
  };
  const int axis = overlaps(1) < overlaps(0) ? 1 : 0;
  std::vector<int> order(m);
  for (int i = 0; i < m; ++i) order[i] = i;
  auto lo = [&](int i) { return range(axis, i, false); };
  auto hi = [&](int i) { return range(axis, i, true); };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return lo(a) < lo(b); });
  int crossings = 0;
  for (int a = 0; a < m && crossings < 5; ++a) {
    const int i = order[a];
    for (int b = a + 1; b < m && lo(order[b]) <= hi(i); ++b) {
      const int j = order[b];
      const int gap = std::abs(i - j);
      if (gap == 1 || gap == m - 1) continue;  // neighbours share a corner
      if (segments_meet(c + 2 * i, c + 2 * i + 2, c + 2 * j, c + 2 * j + 2)) {
        ADD_FAILURE() << "segments " << i << " and " << j << " meet";
        ++crossings;
      }
    }
  }
}

inline void expect_valid(const QO_HORIZON *h, const std::string &what, int excluded_sign = 1) {
  ASSERT_NE(h, nullptr) << what;
  for (int k = 0; k < h[0].num_parts; ++k) {
    EXPECT_EQ(h[k].num_parts, h[0].num_parts);
    expect_valid_part(h[k], what + " part " + std::to_string(k), excluded_sign);
  }
}

// Checks that every point of every part of a geographic horizon maps to finite coordinates
// through the projection's forward function (on a copy of the parameter array).
inline void expect_forward_finite(const QO_HORIZON *h, const QO_PRJ_VECTOR &prj,
                                  const double *sphere, const double *parm,
                                  const std::string &what) {
  SCOPED_TRACE(what);
  ASSERT_NE(h, nullptr);
  for (int k = 0; k < h[0].num_parts; ++k) {
    std::vector<double> pts(h[k].coords, h[k].coords + 2 * h[k].num_points);
    std::vector<double> v(parm, parm + QO_PARM_ARRAY_SIZE);
    prj.forward(sphere, v.data(), h[k].num_points, reinterpret_cast<double(*)[2]>(pts.data()),
                nullptr, nullptr);
    for (int i = 0; i < 2 * h[k].num_points; ++i)
      ASSERT_TRUE(std::isfinite(pts[i])) << "part " << k << " coordinate " << i;
  }
}

// A system at work: (lon, lat) in its geographic unit is inside its generated geographic horizon,
// its image inside the projected one, and the generated information record's extent holds that
// image.
inline void expect_inside(const Cs &cs, double lon, double lat) {
  ASSERT_NE(cs.obj, nullptr);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_GEOGRAPHIC, lon, lat),
            QO_HORIZON_REL_INSIDE);
  double xy[1][2] = {{lon, lat}};
  ASSERT_EQ(qo_geog_to_proj(cs.obj, 1, xy), 1);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_PROJECTED, xy[0][0],
                                         xy[0][1]),
            QO_HORIZON_REL_INSIDE);
  qo_pcsinfo *info = qo_pcsinfo_generate_extended(cs.obj, QO_PCSINFO_EXTENT_EXACT);
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->flags & QO_PCSINFO_FLAG_EXTENT, 0);
  EXPECT_LE(info->xmin, xy[0][0]);
  EXPECT_GE(info->xmax, xy[0][0]);
  EXPECT_LE(info->ymin, xy[0][1]);
  EXPECT_GE(info->ymax, xy[0][1]);
  qo_pcsinfo_del(info);
}

}  // namespace hzn_test

#endif

// The horizon sets of the cube, Goode homolosine and Berghaus star maps: their parts over the
// layouts and aspects, the projected outline taken back through the inverse, the excluded
// slivers taken forward onto the outline, information, default parameters and extents.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "azimuthal_fixture.h"
#include "horizon_fixture.h"

namespace polyhedral_horizons_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kEllipsoid;
using hzn_test::kHalfPi;
using hzn_test::kPi;
using hzn_test::kSphere;
using hzn_test::kWgs84A;

constexpr double kTwoPi = 2 * kPi;
constexpr double kEps = 2e-7;

// Central meridian, Option and latitude of origin in degrees (Option as it stands).
azm_test::Parm parm_of(double cm, double option = 0, double phi0 = 0) {
  azm_test::Parm p;
  p.v[2] = cm * kDeg;
  p.v[6] = phi0 * kDeg;
  p.v[15] = option;
  return p;
}

std::string label(double cm, double option, double phi0 = 0) {
  return "cm " + std::to_string(cm) + " option " + std::to_string(option) + " phi0 " +
         std::to_string(phi0);
}

// Every part is well formed: a cut line two distinct finite points, a rectangle or ring as the
// shared check has it, excluded rings running clockwise like the included ones.
void expect_parts_valid(const QO_HORIZON *h, const std::string &what) {
  ASSERT_NE(h, nullptr) << what;
  for (int k = 0; k < h[0].num_parts; ++k) {
    const QO_HORIZON &p = h[k];
    EXPECT_EQ(p.num_parts, h[0].num_parts);
    if (p.kind == QO_HORIZON_LINE) {
      ASSERT_EQ(p.num_points, 2) << what << " part " << k;
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(p.coords[i])) << what;
      EXPECT_FALSE(p.coords[0] == p.coords[2] && p.coords[1] == p.coords[3]) << what;
      continue;
    }
    hzn_test::expect_valid_part(p, what + " part " + std::to_string(k), -1);
  }
}

using hzn_test::in_part;
using hzn_test::in_ring;

// A geographic horizon with the longitude and latitude box of each part.
struct GcsHorizon {
  const QO_HORIZON *h;
  std::vector<std::array<double, 4>> boxes;  // west, south, east, north

  explicit GcsHorizon(const QO_HORIZON *horizon) : h(horizon) {
    for (int k = 0; k < h[0].num_parts; ++k) {
      std::array<double, 4> b = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      for (int i = 0; i < h[k].num_points; ++i) {
        b[0] = std::fmin(b[0], h[k].coords[2 * i]);
        b[1] = std::fmin(b[1], h[k].coords[2 * i + 1]);
        b[2] = std::fmax(b[2], h[k].coords[2 * i]);
        b[3] = std::fmax(b[3], h[k].coords[2 * i + 1]);
      }
      boxes.push_back(b);
    }
  }

  bool in_copy(int k, double lon, double lat) const {
    const std::array<double, 4> &b = boxes[k];
    return lon >= b[0] && lon <= b[2] && lat >= b[1] && lat <= b[3] && in_part(h[k], lon, lat);
  }

  // Whether (lon, lat) in radians is valid: in no excluded part and, when there are included
  // parts, in one of them; each part counted with its replicated copies.
  bool inside(double lon, double lat) const {
    bool any_included = false, included = false;
    for (int k = 0; k < h[0].num_parts; ++k) {
      const QO_HORIZON &p = h[k];
      if (p.kind == QO_HORIZON_LINE) continue;
      bool hit = in_copy(k, lon, lat);
      if ((p.replicate & QO_HORIZON_REPLICATE_WEST) != 0)
        hit = hit || in_copy(k, lon + kTwoPi, lat);
      if ((p.replicate & QO_HORIZON_REPLICATE_EAST) != 0)
        hit = hit || in_copy(k, lon - kTwoPi, lat);
      if (p.inclusive != 0) {
        any_included = true;
        included = included || hit;
      } else if (hit) {
        return false;
      }
    }
    return !any_included || included;
  }
};

// Points a hair (d metres) inside the projected horizon. On a ring (clockwise, so the inside is
// on the right): with samples 0, every stride-th vertex from the first moved d along the mean
// of its two edges' right normals (the vertices lie on the map's edge, the chords between them
// need not); else, on every stride-th edge, samples points spread along it moved d to the right.
// On a rectangle, points along its sides moved d inwards.
std::vector<double> inside_points(const QO_HORIZON *pcs, double d, int first, int stride,
                                  int samples) {
  std::vector<double> out;
  for (int k = 0; k < pcs[0].num_parts; ++k) {
    const QO_HORIZON &p = pcs[k];
    const double *c = p.coords;
    if (p.kind == QO_HORIZON_RECT) {
      for (int i = 1; i < 16; ++i) {
        const double t = i / 16.0;
        const double x = c[0] + t * (c[2] - c[0]), y = c[1] + t * (c[3] - c[1]);
        out.insert(out.end(), {x, c[1] + d, x, c[3] - d, c[0] + d, y, c[2] - d, y});
      }
      continue;
    }
    if (p.kind != QO_HORIZON_POLY) continue;
    const int m = p.num_points - 1;  // distinct points
    // The unit right normal of edge i (from point i to i + 1).
    auto normal = [&](int i, double *nx, double *ny) {
      const double dx = c[2 * i + 2] - c[2 * i], dy = c[2 * i + 3] - c[2 * i + 1];
      const double len = std::hypot(dx, dy);
      *nx = dy / len;
      *ny = -dx / len;
      return len;
    };
    for (int i = first; i < m; i += stride) {
      double nx, ny;
      const double len = normal(i, &nx, &ny);
      if (samples == 0) {
        double px, py;
        normal((i + m - 1) % m, &px, &py);
        const double bx = nx + px, by = ny + py, b = std::hypot(bx, by);
        if (b < 1e-6) continue;
        out.push_back(c[2 * i] + d * bx / b);
        out.push_back(c[2 * i + 1] + d * by / b);
        continue;
      }
      if (len <= 4 * d) continue;
      for (int j = 0; j < samples; ++j) {
        const double t = (j + 0.5) / samples;
        out.push_back(c[2 * i] + t * (c[2 * i + 2] - c[2 * i]) + d * nx);
        out.push_back(c[2 * i + 1] + t * (c[2 * i + 3] - c[2 * i + 1]) + d * ny);
      }
    }
  }
  return out;
}

// The projected outline pulled a hair inside and taken through the inverse with the caller's
// parameters comes back as points that the geographic horizon holds.
void expect_outline_inverts_inside(const QO_HORIZON *pcs, const QO_HORIZON *gcs,
                                   const QO_PRJ_VECTOR &prj, const double *sphere, azm_test::Parm p,
                                   double d, int first, int stride, const std::string &what,
                                   int samples = 0) {
  SCOPED_TRACE(what);
  ASSERT_NE(pcs, nullptr);
  ASSERT_NE(gcs, nullptr);
  std::vector<double> pts = inside_points(pcs, d, first, stride, samples);
  const std::vector<double> xy = pts;
  const int n = static_cast<int>(pts.size() / 2);
  ASSERT_GT(n, 0);
  prj.inverse(sphere, p.v, n, reinterpret_cast<double(*)[2]>(pts.data()), nullptr, nullptr);
  const GcsHorizon valid(gcs);
  int failures = 0;
  for (int i = 0; i < n && failures < 5; ++i) {
    const double lon = pts[2 * i], lat = pts[2 * i + 1];
    if (!std::isfinite(lon) || !std::isfinite(lat) || !valid.inside(lon, lat)) {
      ADD_FAILURE() << "(" << xy[2 * i] << ", " << xy[2 * i + 1] << ") inverts to (" << lon / kDeg
                    << ", " << lat / kDeg << ") degrees";
      ++failures;
    }
  }
}

double segment_distance(const double *a, const double *b, double x, double y) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / l2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(a[0] + t * dx - x, a[1] + t * dy - y);
}

// Distance from (x, y) to the nearest edge of the projected horizon.
double outline_distance(const QO_HORIZON *pcs, double x, double y) {
  double best = HUGE_VAL;
  for (int k = 0; k < pcs[0].num_parts; ++k) {
    const QO_HORIZON &p = pcs[k];
    const double *c = p.coords;
    if (p.kind == QO_HORIZON_RECT) {
      const double corners[5][2] = {
          {c[0], c[1]}, {c[0], c[3]}, {c[2], c[3]}, {c[2], c[1]}, {c[0], c[1]}};
      for (int i = 0; i < 4; ++i)
        best = std::fmin(best, segment_distance(corners[i], corners[i + 1], x, y));
    } else if (p.kind == QO_HORIZON_POLY) {
      for (int i = 0; i + 1 < p.num_points; ++i)
        best = std::fmin(best, segment_distance(c + 2 * i, c + 2 * i + 2, x, y));
    }
  }
  return best;
}

// Whether (x, y) lies within tol of an edge of the projected horizon; edges whose box is
// farther away are passed over without measuring.
bool near_outline(const QO_HORIZON *pcs, double x, double y, double tol) {
  for (int k = 0; k < pcs[0].num_parts; ++k) {
    const QO_HORIZON &p = pcs[k];
    if (p.kind != QO_HORIZON_POLY) continue;
    const double *c = p.coords;
    for (int i = 0; i + 1 < p.num_points; ++i) {
      const double *a = c + 2 * i, *b = a + 2;
      if (x < std::fmin(a[0], b[0]) - tol || x > std::fmax(a[0], b[0]) + tol ||
          y < std::fmin(a[1], b[1]) - tol || y > std::fmax(a[1], b[1]) + tol)
        continue;
      if (segment_distance(a, b, x, y) <= tol) return true;
    }
  }
  return outline_distance(pcs, x, y) <= tol;
}

// Points on every stride-th edge of every excluded ring (its start and samples - 1 more along
// it), taken forward with the caller's parameters, lie within tol metres of the projected
// outline: the slivers follow the map's cuts.
void expect_slivers_on_outline(const QO_HORIZON *gcs, const QO_HORIZON *pcs,
                               const QO_PRJ_VECTOR &prj, const double *sphere, azm_test::Parm p,
                               double tol, int stride, const std::string &what, int samples = 1) {
  SCOPED_TRACE(what);
  int failures = 0;
  for (int k = 0; k < gcs[0].num_parts && failures < 5; ++k) {
    const QO_HORIZON &part = gcs[k];
    if (part.kind != QO_HORIZON_POLY || part.inclusive != 0) continue;
    const double *c = part.coords;
    for (int e = 0; e + 1 < part.num_points && failures < 5; e += stride) {
      for (int j = 0; j < samples && failures < 5; ++j) {
        const double t = static_cast<double>(j) / samples;
        double pt[1][2] = {{c[2 * e] + t * (c[2 * e + 2] - c[2 * e]),
                            c[2 * e + 1] + t * (c[2 * e + 3] - c[2 * e + 1])}};
        azm_test::Parm q = p;
        prj.forward(sphere, q.v, 1, pt, nullptr, nullptr);
        if (!near_outline(pcs, pt[0][0], pt[0][1], tol)) {
          ADD_FAILURE() << "part " << k << " edge " << e << " at " << t << " lies "
                        << outline_distance(pcs, pt[0][0], pt[0][1]) << " m from the outline";
          ++failures;
        }
      }
    }
  }
}

// The extent a set's pcsminmax gives for a system.
void extent_of(const QO_HZN_VECTOR &set, const std::string &text, double *min, double *max) {
  Cs cs(text);
  ASSERT_NE(cs.obj, nullptr);
  ASSERT_EQ(set.pcsminmax(cs.obj, min, max), 1);
}

// ---- Cube ----

int cube_layout(double option) {
  const int o = static_cast<int>(std::trunc(option + 0.001));
  if (o < 0) return 0;
  return o > 15 && o != 901 && o != 902 ? 15 : o;
}

TEST(CubeHorizon, EveryLayoutAndMeridian) {
  // Excluded ring sizes of the layouts whose polar faces lie two or three faces apart.
  struct Split {
    int option, first, second;
  } splits[] = {{2, 9, 13}, {3, 11, 11}, {7, 13, 9}, {8, 9, 13}, {12, 11, 11}, {13, 13, 9}};
  std::vector<double> options;
  for (int o = 0; o <= 15; ++o) options.push_back(o);
  for (double o : {901.0, 902.0, -3.0, 0.9995, 16.0, 900.0, 901.4}) options.push_back(o);
  for (double option : options) {
    const int o = cube_layout(option);
    for (double cm : {0.0, 180.0, -179.0, 30.0}) {
      const std::string what = label(cm, option);
      SCOPED_TRACE(what);
      azm_test::Parm p = parm_of(cm, option);
      azm_test::Parm scratch = p;
      Horizon gcs(qo_hzn_cube_vector.horizon_gcs(kSphere, scratch.v));
      Horizon pcs(qo_hzn_cube_vector.horizon_pcs(kSphere, scratch.v));
      ASSERT_NE(gcs, nullptr);
      ASSERT_NE(pcs, nullptr);
      expect_parts_valid(gcs.get(), what + " gcs");
      expect_parts_valid(pcs.get(), what + " pcs");
      if (o == 901 || o == 902) {
        ASSERT_EQ(gcs->num_parts, 5);
        ASSERT_EQ(pcs->num_parts, 3);
        EXPECT_EQ(gcs->kind, QO_HORIZON_RECT);
        EXPECT_EQ(gcs->coords[0], -6.283185507179586);
        EXPECT_EQ(gcs->coords[2], 6.283185507179586);
        EXPECT_EQ(gcs->coords[o == 901 ? 1 : 3], 0.0);
        // The square of the hemisphere: side pi a.
        EXPECT_NEAR(pcs->coords[2] - pcs->coords[0], kPi * kWgs84A, 1e-6);
        EXPECT_NEAR(pcs->coords[3] - pcs->coords[1], kPi * kWgs84A, 1e-6);
        for (int k = 1; k < 5; ++k) {
          EXPECT_EQ(gcs.get()[k].kind, QO_HORIZON_LINE);
          EXPECT_EQ(gcs.get()[k].coords[0], gcs.get()[k].coords[2]);
        }
      } else {
        const Split *split = nullptr;
        for (const Split &s : splits)
          if (s.option == o) split = &s;
        ASSERT_EQ(gcs->num_parts, split != nullptr ? 12 : 11);
        ASSERT_EQ(pcs->num_parts, 5);
        EXPECT_EQ(pcs->num_points, 15);
        const int rings = split != nullptr ? 2 : 1;
        for (int k = 0; k < gcs->num_parts; ++k) {
          EXPECT_EQ(gcs.get()[k].kind, k < rings ? QO_HORIZON_POLY : QO_HORIZON_LINE);
          EXPECT_EQ(gcs.get()[k].inclusive, k < rings ? 0 : 1);
        }
        EXPECT_EQ(gcs.get()[0].num_points, split != nullptr ? split->first : 19);
        if (split != nullptr) {
          EXPECT_EQ(gcs.get()[1].num_points, split->second);
        }
        // The net covers 2 pi a by pi a/2 in the band and two faces of (pi a/2)^2.
        const double net = -hzn_test::ring_area(pcs->coords, pcs->num_points);
        EXPECT_NEAR(net, 1.5 * kPi * kPi * kWgs84A * kWgs84A, 1.0);
        expect_slivers_on_outline(gcs.get(), pcs.get(), qo_prj_cube_vector, kSphere, p, 5.0, 1,
                                  what, 8);
      }
      // The slivers keep 2e-7 radian (1.3 m) inside the net's free edges.
      expect_outline_inverts_inside(pcs.get(), gcs.get(), qo_prj_cube_vector, kSphere, p, 5.0, 0, 1,
                                    what);
      expect_outline_inverts_inside(pcs.get(), gcs.get(), qo_prj_cube_vector, kSphere, p, 5.0, 0, 1,
                                    what, 16);
    }
  }
}

// The geographic longitudes of a part, smallest and largest.
void lon_range(const QO_HORIZON &p, double *lo, double *hi) {
  *lo = HUGE_VAL;
  *hi = -HUGE_VAL;
  for (int i = 0; i < p.num_points; ++i) {
    *lo = std::fmin(*lo, p.coords[2 * i]);
    *hi = std::fmax(*hi, p.coords[2 * i]);
  }
}

TEST(CubeHorizon, RingPlacementAndReplicates) {
  struct Case {
    double cm, option;
    double west, east;  // degrees, the excluded ring's longitude range
    int replicate;
  } cases[] = {
      // Moved by a turn so that it does not begin west of -360 degrees.
      {30, 0, -60, 210 + kEps / kDeg, QO_HORIZON_REPLICATE_BOTH},
      {0, 6, 0, 360, QO_HORIZON_REPLICATE_WEST},
      {0, 0, -90, 180 + kEps / kDeg, QO_HORIZON_REPLICATE_BOTH},
      // Two rings from the central meridian: copies both ways unless it is the antimeridian.
      {0, 2, -180 - 1e-7 / kDeg, 0, QO_HORIZON_REPLICATE_BOTH},
      {180, 3, -360 - 1e-7 / kDeg, -90, QO_HORIZON_REPLICATE_EAST},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(label(c.cm, c.option));
    azm_test::Parm p = parm_of(c.cm, c.option);
    Horizon h(qo_hzn_cube_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    double lo, hi;
    lon_range(h.get()[0], &lo, &hi);
    EXPECT_NEAR(lo / kDeg, c.west, 1e-9);
    EXPECT_NEAR(hi / kDeg, c.east, 1e-9);
    EXPECT_EQ(h->replicate, c.replicate);
  }
  // Cut lines: the meridians through the caps (0 replicated both ways, pi west only), then the
  // joins of the south and north faces.
  azm_test::Parm p = parm_of(0, 1);
  Horizon h(qo_hzn_cube_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(h, nullptr);
  const QO_HORIZON *lines = h.get() + 1;
  const double meridians[4] = {0, kHalfPi, kPi, -kHalfPi};
  const int replicates[4] = {3, 1, 1, 2};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(lines[k].coords[0], meridians[k % 4]);
    EXPECT_EQ(lines[k].replicate, replicates[k % 4]);
    EXPECT_EQ(lines[k].coords[1], k < 4 ? kPi / 4 : -kHalfPi);
    EXPECT_EQ(lines[k].coords[3], k < 4 ? kHalfPi : -kPi / 4);
  }
  // South face below face 1 (-90 to 0 degrees), north face above face 0 (-180 to -90).
  EXPECT_EQ(lines[8].coords[0], -kHalfPi);
  EXPECT_EQ(lines[8].coords[2], 0.0);
  EXPECT_EQ(lines[8].coords[1], -kPi / 4);
  EXPECT_EQ(lines[8].replicate, QO_HORIZON_REPLICATE_BOTH);
  EXPECT_EQ(lines[9].coords[0], -kPi);
  EXPECT_EQ(lines[9].coords[1], kPi / 4);
  EXPECT_EQ(lines[9].replicate, QO_HORIZON_REPLICATE_EAST);
}

TEST(CubeHorizon, RasterLayout) {
  // Only Option 1 about central meridian 0 has one.
  struct Case {
    double option, cm_rad;
    bool made;
  } cases[] = {{1, 0, true},      {0.9995, std::ldexp(1.0, -50), true},
               {1, 1e-14, false}, {0, 0, false},
               {2, 0, false},     {901, 0, false},
               {-1, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.cm_rad));
    azm_test::Parm p;
    p.v[2] = c.cm_rad;
    p.v[15] = c.option;
    Horizon gcs(qo_hzn_cube_vector.horizon_gcs_raster(kSphere, p.v));
    Horizon pcs(qo_hzn_cube_vector.horizon_pcs_raster(kSphere, p.v));
    EXPECT_EQ(gcs != nullptr, c.made);
    EXPECT_EQ(pcs != nullptr, c.made);
  }
  azm_test::Parm p = parm_of(0, 1);
  p.v[0] = 500000;
  p.v[1] = -100000;
  Horizon gcs(qo_hzn_cube_vector.horizon_gcs_raster(kSphere, p.v));
  Horizon pcs(qo_hzn_cube_vector.horizon_pcs_raster(kSphere, p.v));
  ASSERT_NE(gcs, nullptr);
  ASSERT_NE(pcs, nullptr);
  ASSERT_EQ(gcs->num_parts, 9);
  ASSERT_EQ(pcs->num_parts, 9);
  expect_parts_valid(gcs.get(), "raster gcs");
  expect_parts_valid(pcs.get(), "raster pcs");
  const int replicates[9] = {3, 2, 2, 1, 1, 2, 2, 1, 1};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const QO_HORIZON &g = gcs.get()[k];
    const QO_HORIZON &q = pcs.get()[k];
    EXPECT_EQ(g.num_points, 5);
    EXPECT_EQ(q.num_points, k == 0 ? 5 : 4);
    EXPECT_EQ(g.replicate, replicates[k]);
    EXPECT_EQ(q.replicate, 0);
    // Each geographic piece taken forward lands on the corners of its projected piece (the two
    // pole corners of a quadrant on the face's centre).
    for (int i = 0; i + 1 < g.num_points; ++i) {
      double pt[1][2] = {{g.coords[2 * i], g.coords[2 * i + 1]}};
      azm_test::Parm f = parm_of(0, 1);
      // Quadrant corners on the edge of the band are taken a hair poleward of it.
      if (k > 0 && std::fabs(pt[0][1]) == kPi / 4) pt[0][1] *= 1 + 1e-15;
      qo_prj_cube_vector.forward(kSphere, f.v, 1, pt, nullptr, nullptr);
      double best = HUGE_VAL;
      for (int j = 0; j + 1 < q.num_points; ++j)
        best = std::fmin(best, std::hypot(q.coords[2 * j] - 500000 - pt[0][0],
                                          q.coords[2 * j + 1] + 100000 - pt[0][1]));
      EXPECT_LT(best, 1e-3) << "corner " << i;
    }
  }
}

TEST(CubeHorizon, InformationDefaultsAndExtent) {
  for (uint8_t start : {uint8_t{0}, uint8_t{0xff}}) {
    const qo_pcsinfo info = azm_test::info_of(qo_hzn_cube_vector, kSphere, parm_of(-179, 3), start);
    EXPECT_EQ(info.pole, 0x66);
    EXPECT_EQ(info.flags, start == 0 ? 0x4d : 0xef);
    EXPECT_NEAR(info.central_meridian, -179, 1e-12);
  }
  azm_test::expect_defaults(qo_hzn_cube_vector, {0, 1, 2, 15});
  double min[2], max[2];
  const double a = kWgs84A;
  for (double option : {0.0, 7.0, 15.0, 16.0}) {
    SCOPED_TRACE(option);
    extent_of(qo_hzn_cube_vector,
              hzn_test::projcs("Cube",
                               {{"False_Easting", 1000},
                                {"False_Northing", 2000},
                                {"Central_Meridian", 100},
                                {"Option", option}},
                               0),
              min, max);
    EXPECT_NEAR(min[0], 1000 - kPi * a, 1e-6);
    EXPECT_NEAR(max[0], 1000 + kPi * a, 1e-6);
    EXPECT_NEAR(min[1], 2000 - 0.75 * kPi * a, 1);
    EXPECT_NEAR(max[1], 2000 + 0.75 * kPi * a, 1);
  }
  for (double option : {901.0, 902.0}) {
    SCOPED_TRACE(option);
    extent_of(qo_hzn_cube_vector,
              hzn_test::projcs("Cube", {{"Central_Meridian", -40}, {"Option", option}}, 0), min,
              max);
    const double x0 = option == 901 ? -1.25 * kPi * a : -0.75 * kPi * a;
    const double y0 = option == 901 ? 0 : -kPi * a;
    EXPECT_NEAR(min[0], x0, 1e-6);
    EXPECT_NEAR(max[0], x0 + kPi * a, 1e-6);
    EXPECT_NEAR(min[1], y0, 1e-6);
    EXPECT_NEAR(max[1], y0 + kPi * a, 1e-6);
  }
  EXPECT_EQ(qo_hzn_cube_vector.pcsminmax(nullptr, min, max), 0);
}

// ---- Goode homolosine ----

bool goode_interrupted(double option) {
  const int o = static_cast<int>(std::trunc(option + 0.001));
  return o == 1 || o == 2;
}

TEST(GoodeHomolosineHorizon, EveryLayoutAndMeridian) {
  for (double option : {1.0, 2.0, 1.9995, 0.0, 3.0, -1.0}) {
    for (double cm : {0.0, 180.0, -179.0}) {
      const std::string what = label(cm, option);
      SCOPED_TRACE(what);
      const azm_test::Parm p = parm_of(cm, option);
      azm_test::Parm scratch = p;
      Horizon gcs(qo_hzn_goode_homolosine_vector.horizon_gcs(kSphere, scratch.v));
      Horizon pcs(qo_hzn_goode_homolosine_vector.horizon_pcs(kSphere, scratch.v));
      EXPECT_EQ(scratch.v[2], 0.0);
      ASSERT_NE(gcs, nullptr);
      ASSERT_NE(pcs, nullptr);
      expect_parts_valid(gcs.get(), what + " gcs");
      if (cm == 0) expect_parts_valid(pcs.get(), what + " pcs");
      ASSERT_EQ(pcs->num_parts, 1);
      if (goode_interrupted(option)) {
        ASSERT_EQ(gcs->num_parts, 5);
        for (int k = 0; k < 5; ++k) {
          EXPECT_EQ(gcs.get()[k].inclusive, 0);
          EXPECT_EQ(gcs.get()[k].num_points, k == 0 ? 1443 : 722);
        }
        EXPECT_EQ(pcs->num_points, 4321);
        // The ring starts and ends at the first lobe's south pole point.
        const double pole_lon = goode_interrupted(option) && option < 1.5 ? -160 : -110;
        EXPECT_NEAR(pcs->coords[0], pole_lon * kDeg * kWgs84A, 1e-6);
        expect_slivers_on_outline(gcs.get(), pcs.get(), qo_prj_goode_homolosine_vector, kSphere, p,
                                  2.0, 7, what);
      } else {
        EXPECT_EQ(gcs->kind, QO_HORIZON_RECT);
        EXPECT_EQ(pcs->num_points, 1465);
      }
      expect_outline_inverts_inside(pcs.get(), gcs.get(), qo_prj_goode_homolosine_vector, kSphere,
                                    p, 0.01, 0, 3, what);
    }
  }
}

TEST(GoodeHomolosineHorizon, SliverMeridians) {
  struct Case {
    double cm, option;
    double meridians[5];  // degrees
    int replicates[5];
  } cases[] = {
      {0, 1, {180, -40, -100, -20, 80}, {1, 2, 2, 2, 1}},
      {180, 1, {0, 140, 80, 160, -100}, {3, 1, 1, 1, 2}},
      {0, 2, {180, -100, 60, -60, 100}, {1, 2, 1, 2, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(label(c.cm, c.option));
    azm_test::Parm p = parm_of(c.cm, c.option);
    Horizon h(qo_hzn_goode_homolosine_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    // The whole sliver's top corners lie either side of its meridian; a half sliver starts on
    // the equator exactly on its meridian.
    const QO_HORIZON &whole = h.get()[0];
    EXPECT_NEAR((whole.coords[1440] + whole.coords[1442]) / 2 / kDeg, c.meridians[0], 1e-9);
    EXPECT_EQ(whole.coords[1441], kHalfPi);
    EXPECT_EQ(whole.replicate, c.replicates[0]);
    for (int k = 1; k < 5; ++k) {
      const QO_HORIZON &half = h.get()[k];
      EXPECT_NEAR(half.coords[0] / kDeg, c.meridians[k], 1e-9) << k;
      EXPECT_EQ(half.coords[1], 0.0);
      EXPECT_EQ(half.replicate, c.replicates[k]) << k;
      // Northern slivers reach the north pole, southern ones the south pole.
      const bool north = (c.option < 1.5 && k == 1) || (c.option > 1.5 && k <= 2);
      EXPECT_EQ(half.coords[2 * 360 + 1], north ? kHalfPi : -kHalfPi) << k;
    }
  }
}

TEST(GoodeHomolosineHorizon, InformationDefaultsAndExtent) {
  struct Case {
    double option;
    uint8_t start, flags;
  } cases[] = {{1, 0, 0x05}, {1.9995, 0x10, 0x05}, {0, 0xff, 0xee}, {3, 0x01, 0x04}, {-1, 0, 0x04}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    const qo_pcsinfo info = azm_test::info_of(qo_hzn_goode_homolosine_vector, kSphere,
                                              parm_of(-179, c.option), c.start);
    EXPECT_EQ(info.pole, 0x55);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_NEAR(info.central_meridian, -179, 1e-12);
  }
  azm_test::expect_defaults(qo_hzn_goode_homolosine_vector, {0, 1, 2, 15});
  for (double option : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(option);
    Cs cs(hzn_test::projcs("Goode_Homolosine",
                           {{"False_Easting", 1000},
                            {"False_Northing", -500},
                            {"Central_Meridian", 70},
                            {"Option", option}},
                           0));
    ASSERT_NE(cs.obj, nullptr);
    double min[2], max[2], dmin[2], dmax[2];
    ASSERT_EQ(qo_hzn_goode_homolosine_vector.pcsminmax(cs.obj, min, max), 1);
    EXPECT_NEAR(min[0], 1000 - kPi * kWgs84A, 1e-6);
    EXPECT_NEAR(max[0], 1000 + kPi * kWgs84A, 1e-6);
    // The generated outline reaches the same poles and keeps 2e-7 radian inside the edges.
    ASSERT_EQ(qo_horizon_default_pcsminmax(cs.obj, dmin, dmax), 1);
    EXPECT_NEAR(min[1], dmin[1], 1e-6);
    EXPECT_NEAR(max[1], dmax[1], 1e-6);
    EXPECT_NEAR(min[0], dmin[0], 2);
    EXPECT_NEAR(max[0], dmax[0], 2);
  }
}

// ---- Berghaus star ----

TEST(BerghausStarHorizon, EveryAspectAndMeridian) {
  // The projected outline does not depend on the central meridian: it is checked with the
  // first of each case's meridians.
  const std::vector<double> all = {0.0, 180.0, -179.0};
  struct Case {
    double phi0;
    const double *sphere;
    std::vector<double> cms;
  } cases[] = {{90, kSphere, all},     {-90, kSphere, {180}}, {0, kSphere, all},
               {30, kSphere, {180}},   {-30, kSphere, all},   {88, kSphere, {0}},
               {-60, kSphere, {-179}}, {90, kEllipsoid, {0}}, {45, kEllipsoid, {-179}},
               {-30, kEllipsoid, {0}}};
  for (const Case &c : cases) {
    for (double cm : c.cms) {
      const bool polar = std::fabs(c.phi0) == 90;
      const std::string what = label(cm, 0, c.phi0) + (c.sphere == kSphere ? " sphere" : "");
      SCOPED_TRACE(what);
      azm_test::Parm p = parm_of(cm, 0, c.phi0);
      p.v[14] = 20 * kDeg;  // the outline turns with the plane
      azm_test::Parm scratch = p;
      Horizon gcs(qo_hzn_berghaus_star_vector.horizon_gcs(c.sphere, scratch.v));
      Horizon pcs(qo_hzn_berghaus_star_vector.horizon_pcs(c.sphere, scratch.v));
      ASSERT_NE(gcs, nullptr);
      ASSERT_NE(pcs, nullptr);
      EXPECT_EQ(scratch.v[2], 0.0);
      EXPECT_EQ(scratch.v[6], kHalfPi);
      expect_parts_valid(gcs.get(), what + " gcs");
      if (cm == c.cms.front()) expect_parts_valid(pcs.get(), what + " pcs");
      const int steps = std::fabs(c.phi0) > 85 ? 3600 : 900;
      if (polar) {
        ASSERT_EQ(gcs->num_parts, 5);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(gcs.get()[k].num_points, 722);
        EXPECT_EQ(pcs->num_points, 3601);
      } else {
        ASSERT_EQ(gcs->num_parts, c.phi0 < 0 ? 8 : 6);
        EXPECT_EQ(gcs.get()[1].num_points, 2 * (steps + 1));
        EXPECT_EQ(gcs.get()[gcs->num_parts - 1].num_points, 361);
        EXPECT_EQ(pcs->num_points, 10 * steps + 1);
      }
      for (int k = 0; k < gcs->num_parts; ++k) EXPECT_EQ(gcs.get()[k].inclusive, 0);
      // The oblique tips lie in the small circle cut out about the centre's antipode: the
      // vertices are taken from the first after a tip, at a stride that never meets one.
      expect_outline_inverts_inside(pcs.get(), gcs.get(), qo_prj_berghaus_star_vector, c.sphere, p,
                                    polar ? 0.01 : 20.0, polar ? 0 : 1, polar ? 5 : steps / 60,
                                    what);
      expect_slivers_on_outline(gcs.get(), pcs.get(), qo_prj_berghaus_star_vector, c.sphere, p,
                                polar ? 2.0 : 200.0, polar ? 11 : 41, what);
    }
  }
}

TEST(BerghausStarHorizon, CutPlacement) {
  // Polar centres: the slivers on the cut meridians, southern about the north pole and northern
  // about the south pole.
  struct Polar {
    double phi0, cm;
    double meridians[5];
  } polar[] = {{90, 10, {46, -26, 118, -98, -170}}, {-90, 10, {10, 82, -62, 154, -134}}};
  for (const Polar &c : polar) {
    SCOPED_TRACE(c.phi0);
    azm_test::Parm p = parm_of(c.cm, 0, c.phi0);
    Horizon h(qo_hzn_berghaus_star_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(h.get()[k].coords[0] / kDeg, c.meridians[k], 1e-9);
      EXPECT_EQ(h.get()[k].coords[2 * 360 + 1], c.phi0 > 0 ? -kHalfPi : kHalfPi);
    }
  }
  // An equatorial centre: the first cut runs from the north pole (longitude pi) to the antipode.
  azm_test::Parm p = parm_of(0, 0, 0);
  Horizon eq(qo_hzn_berghaus_star_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(eq, nullptr);
  ASSERT_EQ(eq->num_parts, 6);
  EXPECT_EQ(eq->coords[0], kPi);
  EXPECT_EQ(eq->coords[1], kHalfPi);
  // South of the equator the cut towards the north pole is split there: the sixth part runs
  // from 60 degrees on the central meridian to the pole, then comes the polar band.
  p = parm_of(25, 0, -30);
  Horizon south(qo_hzn_berghaus_star_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(south, nullptr);
  ASSERT_EQ(south->num_parts, 8);
  const QO_HORIZON &to_pole = south.get()[5];
  EXPECT_NEAR(to_pole.coords[0] / kDeg, 25, 1e-9);
  EXPECT_NEAR(to_pole.coords[1] / kDeg, 60, 1e-9);
  EXPECT_EQ(to_pole.coords[2 * (to_pole.num_points / 2) + 1], kHalfPi);
  EXPECT_EQ(south.get()[6].num_points, 724);
  EXPECT_EQ(south.get()[0].coords[1], kHalfPi);
  p = parm_of(0, 0, 30);
  Horizon north(qo_hzn_berghaus_star_vector.horizon_gcs(kSphere, p.v));
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->num_parts, 6);
}

TEST(BerghausStarHorizon, InformationDefaultsAndExtent) {
  struct Case {
    double phi0, rotation;
    uint8_t pole, flags;
  } cases[] = {{90, 0, 0x56, 0x95}, {90, 180, 0x56, 0x95}, {-90, -180, 0x60, 0x95},
               {0, 90, 0x65, 0x85}, {-30, 0, 0x60, 0x95},  {30, 45, 0x66, 0x85}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi0) + " " + std::to_string(c.rotation));
    azm_test::Parm p = parm_of(12, 0, c.phi0);
    p.v[14] = c.rotation * kDeg;
    const qo_pcsinfo info = azm_test::info_of(qo_hzn_berghaus_star_vector, kSphere, p, 0x10);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_NEAR(info.central_meridian, 12, 1e-12);
  }
  azm_test::expect_defaults(qo_hzn_berghaus_star_vector, {0, 1, 2, 6, 14});
  // The tips of the north-polar star whatever the centre: pi a from the middle at 0, +-72 and
  // +-144 degrees.
  double min[2], max[2];
  extent_of(qo_hzn_berghaus_star_vector,
            hzn_test::projcs("Berghaus_Star",
                             {{"False_Easting", 1000},
                              {"False_Northing", 2000},
                              {"Central_Meridian", 100},
                              {"Latitude_Of_Origin", -30},
                              {"XY_Plane_Rotation", 0}},
                             0),
            min, max);
  const double r = kPi * kWgs84A;
  EXPECT_NEAR(min[0], 1000 - r * std::sin(72 * kDeg), 1e-6);
  EXPECT_NEAR(max[0], 1000 + r * std::sin(72 * kDeg), 1e-6);
  EXPECT_NEAR(min[1], 2000 - r, 1e-6);
  EXPECT_NEAR(max[1], 2000 + r * std::cos(36 * kDeg), 1e-6);
  EXPECT_EQ(qo_hzn_berghaus_star_vector.pcsminmax(nullptr, min, max), 0);
}

}  // namespace

}  // namespace polyhedral_horizons_test

// Horizons of the icosahedral map: information, defaults and extent from the tables, the projected
// outlines of a face and of the whole net, the geographic rings of faces, polar faces and the cut
// bands of the whole net, the raster rings face by face, and the agreement of each projected
// outline with its geographic horizon through the projection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_fuller.h"
#include "coord/projections/qo_prj_fuller.h"
#include "horizon_fixture.h"

namespace fuller_horizons_test {

namespace {

using namespace hzn_test;
using namespace qo_fuller_net;

const QO_HZN_VECTOR &kSet = qo_hzn_fuller_vector;
const QO_PRJ_VECTOR &kPrj = qo_prj_fuller_vector;

struct FullerParm {
  double v[QO_PARM_ARRAY_SIZE] = {};
  explicit FullerParm(double option) { v[15] = option; }
};

// Every face code, and what the projection's layout under it covers (facets of the net).
struct Layout {
  int code;
  std::vector<int> facets;
};
const std::vector<Layout> &layouts() {
  static const std::vector<Layout> all = [] {
    std::vector<Layout> v;
    for (int k = 1; k <= 20; ++k) v.push_back({k, {k == 6 ? 24 : k == 17 ? 25 : k}});
    v.push_back({106, {6}});
    v.push_back({206, {21}});
    v.push_back({117, {17, 23}});
    v.push_back({217, {22}});
    return v;
  }();
  return all;
}

Horizon gcs(double option, double a = kWgs84A) {
  const double sphere[2] = {a, 0.0};
  FullerParm p(option);
  return Horizon(kSet.horizon_gcs(sphere, p.v));
}
Horizon pcs(double option, double a = kWgs84A) {
  const double sphere[2] = {a, 0.0};
  FullerParm p(option);
  return Horizon(kSet.horizon_pcs(sphere, p.v));
}

Horizon gcs_raster(double option) {
  FullerParm p(option);
  return Horizon(kSet.horizon_gcs_raster(kSphere, p.v));
}
Horizon pcs_raster(double option) {
  FullerParm p(option);
  return Horizon(kSet.horizon_pcs_raster(kSphere, p.v));
}

double deg(double rad) {
  return rad / kDeg;
}

using hzn_test::in_ring;
// The same for a geographic ring, trying the longitude one turn either way.
bool in_geo_ring(const QO_HORIZON &p, double lon, double lat) {
  return in_ring(p, lon, lat) || in_ring(p, lon + 2 * kPi, lat) || in_ring(p, lon - 2 * kPi, lat);
}

// Whether (u, v) (units of the radius) lies in one of the facets, or within tol of one.
bool in_facets(const std::vector<int> &facets, double u, double v, double tol) {
  for (int f : facets) {
    const double *p = kVertex[kFacet[f][0]], *q = kVertex[kFacet[f][1]], *r = kVertex[kFacet[f][2]];
    if (qo_is_point_in_triangle(p[0], p[1], q[0], q[1], r[0], r[1], u, v)) return true;
    const double cx = (p[0] + q[0] + r[0]) / 3, cy = (p[1] + q[1] + r[1]) / 3;
    const double d = std::hypot(u - cx, v - cy);
    if (d > 0 && qo_is_point_in_triangle(p[0], p[1], q[0], q[1], r[0], r[1], u - (u - cx) / d * tol,
                                         v - (v - cy) / d * tol)) {
      return true;
    }
  }
  return false;
}

TEST(FullerHorizons, RecordInformationDefaults) {
  EXPECT_EQ(kSet.code, 43052);
  EXPECT_NE(kSet.horizon_gcs_raster, nullptr);
  EXPECT_NE(kSet.horizon_pcs_raster, nullptr);
  EXPECT_NE(kSet.pcsminmax, nullptr);
  struct Case {
    double option;
    uint8_t before, flags;
  };
  const Case cases[] = {{0, 0, 0x8d},    {-2, 0, 0x8d},   {21, 0, 0x8d},     {300, 0, 0x8d},
                        {3, 0, 0x0a},    {206, 0, 0x0a},  {5.9995, 0, 0x0a}, {117, 0, 0x08},
                        {0, 0x72, 0xed}, {4, 0xf5, 0xea}, {117, 0xff, 0xe8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    qo_pcsinfo info{};
    info.flags = c.before;
    FullerParm p(c.option);
    EXPECT_EQ(kSet.info(&info, nullptr, kSphere, p.v, kDeg), 0);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.pole, 0x66);
    EXPECT_NEAR(info.central_meridian, 85.0, 1e-12);
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  EXPECT_EQ(kSet.dflts(slots), 3);
  for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i) {
    EXPECT_EQ(slots[i] != nullptr, i == 0 || i == 1 || i == 15) << i;
    qo_object_del(slots[i]);
  }
}

// The extent comes from the table: the face's vertices (the whole net's four outermost ones)
// times a, in the system's unit, plus the false origin (given in that unit).
TEST(FullerHorizons, ProjectedExtent) {
  struct Case {
    double option;
    std::vector<int> vertices;
  };
  const Case cases[] = {{1, {1, 2, 7}}, {117, {13, 14, 20, 23}}, {0, {4, 12, 18, 22}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    Cs cs(projcs("Fuller",
                 {{"False_Easting", 1000}, {"False_Northing", -2000}, {"Option", c.option}}, 0.0,
                 "Foot", 0.3048));
    ASSERT_NE(cs.obj, nullptr);
    double min[2], max[2];
    ASSERT_EQ(kSet.pcsminmax(cs.obj, min, max), 1);
    double want_min[2] = {1e300, 1e300}, want_max[2] = {-1e300, -1e300};
    for (int k : c.vertices) {
      for (int i = 0; i < 2; ++i) {
        const double w = kWgs84A * kVertex[k][i] / 0.3048 + (i == 0 ? 1000.0 : -2000.0);
        want_min[i] = std::fmin(want_min[i], w);
        want_max[i] = std::fmax(want_max[i], w);
      }
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(min[i], want_min[i], 1e-6);
      EXPECT_NEAR(max[i], want_max[i], 1e-6);
    }
  }
  double min[2] = {7, 7}, max[2] = {7, 7};
  EXPECT_EQ(kSet.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 7);
}

TEST(FullerHorizons, ProjectedOutlines) {
  Horizon face1 = pcs(1);
  expect_valid(face1.get(), "face 1");
  ASSERT_EQ(face1->num_points, 4);
  const int ring1[] = {1, 2, 7, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(face1->coords[2 * i], kWgs84A * kVertex[ring1[i]][0]);
    EXPECT_EQ(face1->coords[2 * i + 1], kWgs84A * kVertex[ring1[i]][1]);
  }
  Horizon piece = pcs(117);
  ASSERT_EQ(piece->num_points, 5);
  EXPECT_EQ(piece->coords[4], kWgs84A * kVertex[20][0]);
  for (const Layout &l : layouts())
    expect_valid(pcs(l.code).get(), "face " + std::to_string(l.code));
  // The whole net: 167 points a margin inside the outline, the margin by the size of a.
  struct Case {
    double a, margin;
  };
  for (const Case &c : {Case{999, 0.01}, Case{1000, 0.1}, Case{kWgs84A, 0.1}, Case{1e7, 1.0}}) {
    SCOPED_TRACE(c.a);
    for (double option : {0.0, -2.0, 21.0, 300.0}) {
      Horizon h = pcs(option, c.a);
      ASSERT_NE(h, nullptr);
      ASSERT_EQ(h->num_parts, 1);
      ASSERT_EQ(h->num_points, 167);
      EXPECT_NEAR(h->coords[0], c.a * kVertex[1][0] + 2 * c.margin * std::cos(-kPi / 6),
                  1e-9 * c.a);
      EXPECT_NEAR(h->coords[1], c.a * kVertex[1][1] + 2 * c.margin * std::sin(-kPi / 6),
                  1e-9 * c.a);
    }
    expect_valid(pcs(0, c.a).get(), "whole net");
  }
}

TEST(FullerHorizons, GeographicFaces) {
  for (const Layout &l : layouts()) {
    Horizon h = gcs(l.code);
    expect_valid(h.get(), "face " + std::to_string(l.code));
    ASSERT_EQ(h->num_parts, 1);
    EXPECT_EQ(h->inclusive, 1);
    const int n = l.code == 10 || l.code == 15 ? 1558 : l.code == 117 ? 1037 : 778;
    EXPECT_EQ(h->num_points, n) << l.code;
  }
  struct Span {
    double option, lo, hi;
    int replicate;
  };
  for (const Span &s :
       {Span{1, -5.2454, 58.1577, 3}, Span{6, 36.52, 190.54, 1}, Span{19, -185.25, -121.84, 2}}) {
    Horizon h = gcs(s.option);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < h->num_points; ++i) {
      lo = std::fmin(lo, deg(h->coords[2 * i]));
      hi = std::fmax(hi, deg(h->coords[2 * i]));
    }
    EXPECT_NEAR(lo, s.lo, 0.01) << s.option;
    EXPECT_NEAR(hi, s.hi, 0.01) << s.option;
    EXPECT_EQ(h->replicate, s.replicate) << s.option;
  }
  // The north polar face runs twice about the pole and closes along it.
  Horizon north = gcs(10);
  EXPECT_EQ(north->replicate, 0);
  EXPECT_NEAR(deg(north->coords[0]), 360.35, 0.01);
  EXPECT_NEAR(deg(north->coords[1]), 73.29, 0.01);
  const double *end = north->coords + 2 * (north->num_points - 3);
  EXPECT_NEAR(deg(end[0]), -359.65, 0.01);
  EXPECT_EQ(end[1], kHalfPi);
  EXPECT_NEAR(deg(end[2]), 360.35, 0.01);
  EXPECT_EQ(end[3], kHalfPi);
  // The poles lie inside their faces.
  EXPECT_TRUE(in_geo_ring(*north, 0.3, 1.5));
  EXPECT_TRUE(in_geo_ring(*gcs(15), -2.0, -1.5));
  EXPECT_FALSE(in_geo_ring(*north, 0.3, 0.2));
}

// The whole net is the globe less a 50-metre band about each cut edge.
TEST(FullerHorizons, GeographicWholeNet) {
  Horizon h = gcs(0);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->num_parts, 13);
  expect_valid(h.get(), "whole net", -1);
  int long_bands = 0;
  for (int p = 0; p < 13; ++p) {
    EXPECT_EQ(h.get()[p].inclusive, 0);
    long_bands += h.get()[p].num_points == 543;
    EXPECT_TRUE(h.get()[p].num_points == 543 || h.get()[p].num_points == 531);
  }
  EXPECT_EQ(long_bands, 6);
  const QO_HORIZON &band = h.get()[10];  // about the edge 7-11
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < band.num_points; ++i) {
    lo = std::fmin(lo, deg(band.coords[2 * i]));
    hi = std::fmax(hi, deg(band.coords[2 * i]));
  }
  EXPECT_NEAR(lo, 190.5, 0.1);
  EXPECT_NEAR(hi, 238.2, 0.1);
  EXPECT_EQ(band.replicate, 1);
  // The half-width scales with the radius.
  Horizon small = gcs(0, 6378.137);
  ASSERT_NE(small, nullptr);
  EXPECT_NEAR(small->coords[0], h->coords[0], 1e-9);
}

// Each single face's projected outline, drawn slightly inside, comes back through the
// projection's inverse inside the face's geographic ring; points just outside the face's
// outline come back outside it.
TEST(FullerHorizons, ProjectedFaceInsideGeographicFace) {
  for (const Layout &l : layouts()) {
    SCOPED_TRACE(l.code);
    Horizon p = pcs(l.code), g = gcs(l.code);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    // Off each edge by 1e-4 a to its right (into the clockwise outline) and to its left.
    for (int i = 0; i + 1 < p->num_points; ++i) {
      const double *a = p->coords + 2 * i, *b = p->coords + 2 * i + 2;
      const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
      const double nx = (b[1] - a[1]) / len * 1e-4 * kWgs84A;
      const double ny = -(b[0] - a[0]) / len * 1e-4 * kWgs84A;
      for (double t : {0.2, 0.5, 0.8}) {
        const double x = a[0] + t * (b[0] - a[0]), y = a[1] + t * (b[1] - a[1]);
        for (double s : {1.0, -1.0}) {
          double xy[1][2] = {{x + s * nx, y + s * ny}};
          FullerParm parm(l.code);
          const int32_t got = kPrj.inverse(kSphere, parm.v, 1, xy, nullptr, nullptr);
          if (s > 0) {
            ASSERT_EQ(got, 1) << i << " " << t;
            EXPECT_TRUE(in_geo_ring(*g, xy[0][0], xy[0][1])) << i << " " << t;
          } else if (got == 1) {
            EXPECT_FALSE(in_geo_ring(*g, xy[0][0], xy[0][1])) << i << " " << t;
          }
        }
      }
    }
  }
}

// The whole net's projected outline follows the cuts: through the inverse every point falls in
// a cut band, and a kilometre further into the net outside every band.
TEST(FullerHorizons, ProjectedNetAlongTheCuts) {
  Horizon p = pcs(0), g = gcs(0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(g, nullptr);
  // The outline's corners, in order, to find the corner each point was drawn about.
  const int outline[] = {1,  2,  3,  8,  9,  4,  10, 5,  11, 18, 17, 16, 26, 25,
                         15, 24, 21, 14, 20, 23, 22, 19, 12, 13, 6,  7,  1};
  for (int i = 0; i < p->num_points; ++i) {
    SCOPED_TRACE(i);
    const double x = p->coords[2 * i], y = p->coords[2 * i + 1];
    int near = 0;
    for (int v : outline) {
      if (near == 0 ||
          std::hypot(x - kWgs84A * kVertex[v][0], y - kWgs84A * kVertex[v][1]) <
              std::hypot(x - kWgs84A * kVertex[near][0], y - kWgs84A * kVertex[near][1])) {
        near = v;
      }
    }
    const double vx = kWgs84A * kVertex[near][0], vy = kWgs84A * kVertex[near][1];
    const double d = std::hypot(x - vx, y - vy);
    double xy[2][2] = {{x, y}, {vx + (x - vx) / d * 1000.0, vy + (y - vy) / d * 1000.0}};
    FullerParm parm(0);
    ASSERT_EQ(kPrj.inverse(kSphere, parm.v, 2, xy, nullptr, nullptr), 2);
    bool on_cut = false, inner_cut = false;
    for (int k = 0; k < 13; ++k) {
      on_cut = on_cut || in_geo_ring(g.get()[k], xy[0][0], xy[0][1]);
      inner_cut = inner_cut || in_geo_ring(g.get()[k], xy[1][0], xy[1][1]);
    }
    // Where a cut ends inside the globe its band narrows to the vertex, which the outline
    // rounds within a metre.
    bool at_vertex = false;
    for (const auto &v : qo_hzn_fuller::kGVertex) {
      const double dlat = xy[0][1] - v[1], dlon = xy[0][0] - v[0];
      const double h =
          std::sin(dlat / 2) * std::sin(dlat / 2) +
          std::cos(v[1]) * std::cos(xy[0][1]) * std::sin(dlon / 2) * std::sin(dlon / 2);
      at_vertex = at_vertex || 2 * std::asin(std::sqrt(h)) * kWgs84A < 1.0;
    }
    EXPECT_TRUE(on_cut || at_vertex);
    EXPECT_FALSE(inner_cut);
  }
}

TEST(FullerHorizons, RasterFaces) {
  Horizon g1 = gcs_raster(1), p1 = pcs_raster(1);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(g1->num_parts, 1);
  EXPECT_EQ(g1->num_points, 763);
  EXPECT_EQ(g1->replicate, 3);
  EXPECT_EQ(p1->num_points, 763);
  expect_valid(g1.get(), "raster face 1");
  expect_valid(p1.get(), "projected raster face 1");

  const int gcounts[] = {763, 763, 763, 763, 763, 596, 94,  763, 763, 763, 763, 763, 763, 763, 809,
                         555, 615, 740, 246, 659, 497, 108, 739, 293, 736, 656, 582, 444, 774};
  for (double option : {0.0, -4.0, 300.0}) {
    Horizon g = gcs_raster(option), p = pcs_raster(option);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(g->num_parts, 29);
    ASSERT_EQ(p->num_parts, 29);
    if (option == 0.0) {
      expect_valid(g.get(), "raster net");
      expect_valid(p.get(), "projected raster net");
    }
    for (int k = 0; k < 29; ++k) {
      EXPECT_EQ(g.get()[k].num_points, gcounts[k]) << k;
      EXPECT_EQ(p.get()[k].num_points, gcounts[k] - (k >= 25 ? 1 : 0)) << k;
      EXPECT_EQ(g.get()[k].inclusive, 1);
      EXPECT_EQ(p.get()[k].replicate, 0);
    }
  }

  Horizon g10 = gcs_raster(10);
  ASSERT_EQ(g10->num_parts, 2);
  const QO_HORIZON &r0 = g10.get()[0];
  EXPECT_EQ(r0.coords[0], kPi);
  EXPECT_GT(r0.coords[1], 1.5);
  const double *tail = r0.coords + 2 * (r0.num_points - 3);
  EXPECT_EQ(tail[0], qo_hzn_fuller::kGVertex[4][0]);
  EXPECT_EQ(tail[1], kHalfPi);
  EXPECT_EQ(tail[2], kPi);
  EXPECT_EQ(tail[3], kHalfPi);
  EXPECT_EQ(r0.replicate, 1);
  EXPECT_EQ(g10.get()[1].replicate, 3);

  Horizon g6 = gcs_raster(6), p6 = pcs_raster(6);
  ASSERT_EQ(g6->num_parts, 2);
  const QO_HORIZON &west = g6.get()[1];
  EXPECT_EQ(west.replicate, 2);
  EXPECT_EQ(west.coords[0], -kPi);
  EXPECT_EQ(p6.get()[1].num_points, 93);
}

// Every raster ring of every layout, and of the whole net face by face, projects into the
// facets of the projection's layout for its face.
TEST(FullerHorizons, RasterRingsProjectIntoTheirLayout) {
  for (const Layout &l : layouts()) {
    SCOPED_TRACE(l.code);
    Horizon g = gcs_raster(l.code), p = pcs_raster(l.code);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < p->num_parts; ++k) {
      const QO_HORIZON &part = p.get()[k];
      for (int i = 0; i < part.num_points; i += 7) {
        EXPECT_TRUE(in_facets(l.facets, part.coords[2 * i] / kWgs84A,
                              part.coords[2 * i + 1] / kWgs84A, 1e-9))
            << k << " " << i;
      }
    }
    expect_valid(g.get(), "raster " + std::to_string(l.code));
    expect_valid(p.get(), "projected raster " + std::to_string(l.code));
  }
}

}  // namespace

}  // namespace fuller_horizons_test

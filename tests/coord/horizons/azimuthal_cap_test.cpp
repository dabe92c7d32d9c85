// The hemisphere and small-cap azimuthal horizon sets (orthographic, Local, the gnomonic sets,
// the New Zealand map grid and IGAC plane Cartesian): every outline is a valid ring over a table
// of centres, the radii and ring shapes each set's rule gives, the authalic route of the
// auxiliary spheres, information records, defaults, extents, and the horizons of systems at work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/linetype/qo_linetype.h"
#include "horizon_fixture.h"

namespace azimuthal_cap_test {

namespace {

using namespace hzn_test;


// Parameters in radians: the centre at slots 10 and 11 (2 and 6 for the map grid), the
// auxiliary sphere type, scale 1, azimuth and height.
struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
  Parm(double lon_deg, double lat_deg, bool origin = false, double aux = 0, double az_deg = 0) {
    v[origin ? 2 : 10] = lon_deg * kDeg;
    v[origin ? 6 : 11] = lat_deg * kDeg;
    v[5] = 1;
    v[7] = az_deg * kDeg;
    v[12] = aux;
  }
};

struct Set {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
  bool origin;   // centred by Longitude_ and Latitude_Of_Origin
  // The nearest the centre comes to a pole, degrees: the map grid's series is fitted to the
  // latitudes of its own country, and folds over near a pole.
  double limit;
};

const Set kSets[] = {
    {"Orthographic", qo_hzn_orthographic_vector, qo_prj_orthographic_vector, false, 90},
    {"Orthographic_Auxiliary_Sphere", qo_hzn_orthographic_auxiliary_sphere_vector,
     qo_prj_orthographic_auxiliary_sphere_vector, false, 90},
    {"Local", qo_hzn_local_vector, qo_prj_local_vector, false, 90},
    {"Gnomonic_Ellipsoidal", qo_hzn_gnomonic_ellipsoidal_vector,
     qo_prj_gnomonic_ellipsoidal_vector, false, 90},
    {"Gnomonic", qo_hzn_gnomonic_vector, qo_prj_gnomonic_vector, false, 90},
    {"Gnomonic_Auxiliary_Sphere", qo_hzn_gnomonic_auxiliary_sphere_vector,
     qo_prj_gnomonic_auxiliary_sphere_vector, false, 90},
    {"New_Zealand_Map_Grid", qo_hzn_new_zealand_map_grid_vector,
     qo_prj_new_zealand_map_grid_vector, true, 50},
    {"IGAC_Plano_Cartesiano", qo_hzn_igac_plano_cartesiano_vector,
     qo_prj_igac_plano_cartesiano_vector, false, 89.5},
};

struct Centre {
  double lon, lat;
};
constexpr Centre kCentres[] = {{0, 0},     {180, 0},    {-179, 0},    {0, 90},      {-179, -90},
                               {100, -45}, {-179, 0.3}, {180, -0.5},  {30, 1e-3},   {4, 60},
                               {173, -41}, {-60, 87},   {120, 2e-5}, {-179, -89.5}};

bool is_auxiliary(const Set &s) {
  return std::strstr(s.name, "Auxiliary") != nullptr;
}

TEST(AzimuthalCapHorizon, EveryOutlineIsAValidRing) {
  for (const Set &s : kSets) {
    for (const double *sphere : {kSphere, kEllipsoid}) {
      for (double aux : {0.0, 3.0}) {
        if (aux != 0 && !is_auxiliary(s)) continue;
        for (const Centre &c : kCentres) {
          if (std::fabs(c.lat) > s.limit) continue;
          const std::string what = std::string(s.name) + (sphere == kSphere ? " sphere" : "") +
                                   " aux " + std::to_string(aux) + " at " +
                                   std::to_string(c.lon) + ", " + std::to_string(c.lat);
          Parm g(c.lon, c.lat, s.origin, aux);
          Horizon gcs(s.hzn.horizon_gcs(sphere, g.v));
          expect_valid(gcs.get(), what + " gcs");
          expect_forward_finite(gcs.get(), s.prj, sphere, Parm(c.lon, c.lat, s.origin, aux).v,
                                what + " gcs");
          Parm p(c.lon, c.lat, s.origin, aux);
          Horizon pcs(s.hzn.horizon_pcs(sphere, p.v));
          expect_valid(pcs.get(), what + " pcs");
          ASSERT_EQ(pcs->num_parts, 1);
          EXPECT_EQ(pcs->inclusive, 1);
        }
      }
    }
  }
}

// The great-circle arc from (lon0, lat0) to (lon, lat), radians.
double arc(double lon0, double lat0, double lon, double lat) {
  return std::acos(std::fmin(1.0, std::sin(lat0) * std::sin(lat) +
                                      std::cos(lat0) * std::cos(lat) * std::cos(lon - lon0)));
}

double max_lat(const QO_HORIZON &h) {
  double m = -10;
  for (int i = 0; i < h.num_points; ++i) m = std::fmax(m, h.coords[2 * i + 1]);
  return m;
}

TEST(AzimuthalCapHorizon, HemisphereRule) {
  // Within half a degree of the equator the nearer pole stays 6e-5 outside the cap.
  struct Case {
    double lat_deg, radius;
    int kind, points;
  } cases[] = {
      {0, kHalfPi - 6e-5, QO_HORIZON_POLY, 3601},
      {0.3, kHalfPi - 0.3 * kDeg - 6e-5, QO_HORIZON_POLY, 3601},
      {-0.3, kHalfPi - 0.3 * kDeg - 6e-5, QO_HORIZON_POLY, 3601},
      {0.5, kHalfPi - 6e-5, QO_HORIZON_POLY, 0},
      {45, kHalfPi - 6e-5, QO_HORIZON_POLY, 0},
      {90, kHalfPi - 6e-5, QO_HORIZON_RECT, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lat_deg);
    Parm p(-30, c.lat_deg);
    Horizon h(qo_hzn_orthographic_vector.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, c.kind);
    EXPECT_EQ(h->inclusive, 1);
    if (c.kind == QO_HORIZON_RECT) {
      EXPECT_NEAR(h->coords[1], 6e-5, 1e-15);
      EXPECT_EQ(h->coords[3], kHalfPi);
      EXPECT_NEAR(h->coords[2], 2 * kPi + 2e-7, 1e-9);
      continue;
    }
    if (c.points != 0) {
      // A ring about the centre, every point on the cap's edge, the pole left outside.
      EXPECT_EQ(h->num_points, c.points);
      EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_BOTH);
      for (int i = 0; i < h->num_points; ++i)
        ASSERT_NEAR(arc(-30 * kDeg, c.lat_deg * kDeg, h->coords[2 * i], h->coords[2 * i + 1]),
                    c.radius, 1e-9)
            << i;
      EXPECT_LT(max_lat(*h), kHalfPi - 5e-5);
    } else {
      // Along the contained pole over two turns of longitude.
      EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_NONE);
      EXPECT_EQ(max_lat(*h), kHalfPi);
      EXPECT_NEAR(h->coords[0], 2 * kPi, 1e-12);
    }
  }
  // Local shares the geographic horizon.
  Parm a(12, 0.2), b(12, 0.2);
  Horizon o(qo_hzn_orthographic_vector.horizon_gcs(kEllipsoid, a.v));
  Horizon l(qo_hzn_local_vector.horizon_gcs(kEllipsoid, b.v));
  ASSERT_EQ(o->num_points, l->num_points);
  EXPECT_EQ(std::memcmp(o->coords, l->coords, sizeof(double) * 2 * o->num_points), 0);
}

TEST(AzimuthalCapHorizon, ProjectedHemisphereRings) {
  // Orthographic and Local project the cap 2e-5 inside the hemisphere; the auxiliary sphere's
  // follows the hemisphere rule.
  struct Case {
    const QO_HZN_VECTOR *set;
    double lat_deg;
    int points;
  } cases[] = {{&qo_hzn_orthographic_vector, 90, 3601},
               {&qo_hzn_orthographic_vector, -90, 3601},
               {&qo_hzn_orthographic_vector, 0, 3601},
               {&qo_hzn_orthographic_vector, 1e-5 / kDeg, 3601},
               {&qo_hzn_orthographic_vector, 2e-5 / kDeg, 3600},
               {&qo_hzn_orthographic_vector, 0.3, 3598},
               {&qo_hzn_local_vector, -40, 3598},
               {&qo_hzn_orthographic_auxiliary_sphere_vector, 0.3, 3601},
               {&qo_hzn_orthographic_auxiliary_sphere_vector, 90, 3601},
               {&qo_hzn_orthographic_auxiliary_sphere_vector, 10, 3598}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lat_deg);
    Parm p(50, c.lat_deg);
    Horizon h(c.set->horizon_pcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_points, c.points);
    // On the sphere every point lies just inside the circle of radius a about the origin.
    for (int i = 0; i < h->num_points; ++i) {
      const double r = std::hypot(h->coords[2 * i], h->coords[2 * i + 1]);
      ASSERT_LT(r, kWgs84A);
      ASSERT_GT(r, kWgs84A * std::cos(0.31 * kDeg));
    }
  }
}

TEST(AzimuthalCapHorizon, GnomonicCaps) {
  // On the sphere: every point 75 degrees from the centre.
  Parm s(-179, 13);
  Horizon h(qo_hzn_gnomonic_ellipsoidal_vector.horizon_gcs(kSphere, s.v));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->num_points, 1441);
  for (int i = 0; i < h->num_points; ++i)
    ASSERT_NEAR(arc(-179 * kDeg, 13 * kDeg, h->coords[2 * i], h->coords[2 * i + 1]), 75 * kDeg,
                1e-9);
  // On the ellipsoid the latitudes are geodetic ones of a geocentric circle.
  Parm e(-179, 13);
  Horizon g(qo_hzn_gnomonic_ellipsoidal_vector.horizon_gcs(kEllipsoid, e.v));
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < g->num_points; ++i) {
    const double geocentric = std::atan((1 - kWgs84E2) * std::tan(g->coords[2 * i + 1]));
    ASSERT_NEAR(arc(-179 * kDeg, 13 * kDeg, g->coords[2 * i], geocentric), 75 * kDeg, 1e-9);
  }
  // Gnomonic on an ellipsoid is Gnomonic_Ellipsoidal on the sphere of the semi-major axis.
  for (auto member : {&QO_HZN_VECTOR::horizon_gcs, &QO_HZN_VECTOR::horizon_pcs}) {
    Parm a(10, -20), b(10, -20);
    Horizon x((qo_hzn_gnomonic_vector.*member)(kEllipsoid, a.v));
    Horizon y((qo_hzn_gnomonic_ellipsoidal_vector.*member)(kSphere, b.v));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->num_points, y->num_points);
    EXPECT_EQ(std::memcmp(x->coords, y->coords, sizeof(double) * 2 * x->num_points), 0);
  }
}

TEST(AzimuthalCapHorizon, AuthalicRoute) {
  // Type 3 on an ellipsoid: the cap about the authalic latitude of the centre, its latitudes
  // taken back to geodetic ones; any other type or a sphere works on the latitudes as they are.
  struct Case {
    const QO_HZN_VECTOR *set;
    double lat_deg;
  } cases[] = {{&qo_hzn_orthographic_auxs_vector, 0.2}, {&qo_hzn_gnomonic_auxs_vector, 10}};
  for (const Case &c : cases) {
    const double lat = c.lat_deg * kDeg, beta = qo_phi_to_beta(kWgs84E2, lat);
    const bool gnomonic = c.set == &qo_hzn_gnomonic_auxs_vector;
    auto radius = [&](double l) { return gnomonic ? 75 * kDeg : kHalfPi - l - 6e-5; };
    Parm p(20, c.lat_deg, false, 3);
    Horizon h(c.set->horizon_gcs(kEllipsoid, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(p.v[11], lat);
    for (int i = 0; i < h->num_points; i += 7) {
      const double b = qo_phi_to_beta(kWgs84E2, h->coords[2 * i + 1]);
      ASSERT_NEAR(arc(20 * kDeg, beta, h->coords[2 * i], b), radius(beta), 1e-9) << i;
    }
    Parm q(20, c.lat_deg, false, 3);
    Horizon r(c.set->horizon_pcs(kEllipsoid, q.v));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(q.v[11], beta);
    EXPECT_EQ(q.v[12], 0);
    // Off the route nothing is converted.
    Parm t(20, c.lat_deg, false, 2);
    Horizon u(c.set->horizon_gcs(kEllipsoid, t.v));
    for (int i = 0; i < u->num_points; i += 7)
      ASSERT_NEAR(arc(20 * kDeg, lat, u->coords[2 * i], u->coords[2 * i + 1]), radius(lat), 1e-9);
    Parm w(20, c.lat_deg, false, 2);
    Horizon v(c.set->horizon_pcs(kEllipsoid, w.v));
    EXPECT_EQ(w.v[11], lat);
  }
}

TEST(AzimuthalCapHorizon, MapGridAndIgacCaps) {
  // The map grid's circles are geodesic: every point the same geodesic distance from the
  // origin.
  Parm m(173, -41, true);
  Horizon g(qo_hzn_new_zealand_map_grid_vector.horizon_gcs(kEllipsoid, m.v));
  ASSERT_NE(g, nullptr);
  double d0 = 0;
  qo_geodesic_distance(&d0, nullptr, nullptr, kWgs84A, kWgs84E2, 173 * kDeg, -41 * kDeg,
                       g->coords[0], g->coords[1]);
  for (int i = 1; i < g->num_points; i += 13) {
    double d = 0;
    qo_geodesic_distance(&d, nullptr, nullptr, kWgs84A, kWgs84E2, 173 * kDeg, -41 * kDeg,
                         g->coords[2 * i], g->coords[2 * i + 1]);
    ASSERT_NEAR(d, d0, 1e-3) << i;
  }
  EXPECT_NEAR(d0, 20 * kDeg * kWgs84A, 0.01 * d0);
  // The projected ring is the same ring, projected.
  Parm p(173, -41, true);
  Horizon h(qo_hzn_new_zealand_map_grid_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->num_points, g->num_points);
  double first[1][2] = {{g->coords[0], g->coords[1]}};
  Parm f(173, -41, true);
  qo_prj_new_zealand_map_grid_vector.forward(kEllipsoid, f.v, 1, first, nullptr, nullptr);
  EXPECT_NEAR(h->coords[0], first[0][0], 1e-6);
  EXPECT_NEAR(h->coords[1], first[0][1], 1e-6);

  // IGAC: 5 degrees, narrowed beyond 84.9 degrees, none from 89.8 degrees.
  struct Case {
    double lat_deg, radius_deg;
  } cases[] = {{4.6, 5}, {-84.8, 5}, {87, 2.9}, {-89.5, 0.4}, {89.8, 0}, {-90, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lat_deg);
    Parm a(-74, c.lat_deg);
    Horizon x(qo_hzn_igac_plano_cartesiano_vector.horizon_gcs(kEllipsoid, a.v));
    Parm b(-74, c.lat_deg);
    Horizon y(qo_hzn_igac_plano_cartesiano_vector.horizon_pcs(kEllipsoid, b.v));
    if (c.radius_deg == 0) {
      EXPECT_EQ(x, nullptr);
      EXPECT_EQ(y, nullptr);
      continue;
    }
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->num_points, 1441);
    EXPECT_NEAR(arc(-74 * kDeg, c.lat_deg * kDeg, x->coords[0], x->coords[1]),
                c.radius_deg * kDeg, 1e-9);
  }
  // A height the projection refuses: no projected horizon.
  Parm low(-74, 4.6);
  low.v[14] = -0.995 * kWgs84A;
  EXPECT_EQ(Horizon(qo_hzn_igac_plano_cartesiano_vector.horizon_pcs(kEllipsoid, low.v)), nullptr);
}

TEST(AzimuthalCapHorizon, InformationRecords) {
  struct Case {
    const QO_HZN_VECTOR *set;
    Parm parm;
    double meridian_deg;
    uint8_t pole, flags, from_full;
  } cases[] = {
      {&qo_hzn_orthographic_vector, Parm(25, 1e-5 / kDeg), 25, 0x00, 0x12, 0xfa},
      {&qo_hzn_orthographic_vector, Parm(25, 2e-5 / kDeg), 25, 0x05, 0x12, 0xfa},
      {&qo_hzn_orthographic_vector, Parm(25, -45), 25, 0x60, 0x12, 0xfa},
      {&qo_hzn_orthographic_auxs_vector, Parm(25, 45, false, 3), 25, 0x06, 0x12, 0xfa},
      {&qo_hzn_local_vector, Parm(25, 90, false, 0, 30), 150, 0x06, 0x12, 0xfa},
      {&qo_hzn_local_vector, Parm(25, -90, false, 0, 30), 30, 0x06 << 4, 0x12, 0xfa},
      {&qo_hzn_local_vector, Parm(25, 40, false, 0, 30), 25, 0x06, 0x02, 0xea},
      {&qo_hzn_local_vector, Parm(25, 40, false, 0, 180), 25, 0x06, 0x12, 0xfa},
      {&qo_hzn_local_vector, Parm(25, 40, false, 0, -180), 25, 0x06, 0x12, 0xfa},
      {&qo_hzn_gnomonic_ellipsoidal_vector, Parm(25, 15), 25, 0x05, 0x12, 0xfa},
      {&qo_hzn_gnomonic_vector, Parm(25, 20), 25, 0x06, 0x12, 0xfa},
      {&qo_hzn_gnomonic_auxs_vector, Parm(25, -10), 25, 0x00, 0x12, 0xfa},
      {&qo_hzn_new_zealand_map_grid_vector, Parm(173, -41, true), 173, 0x00, 0x00, 0xef},
      {&qo_hzn_new_zealand_map_grid_vector, Parm(173, -75, true), 173, 0x60, 0x00, 0xef},
      {&qo_hzn_igac_plano_cartesiano_vector, Parm(-74, 4.6), -74, 0x00, 0x10, 0xff},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.meridian_deg);
    qo_pcsinfo info{}, full{};
    full.flags = 0xff;
    ASSERT_EQ(c.set->info(&info, nullptr, kEllipsoid, c.parm.v, kDeg), 0);
    c.set->info(&full, nullptr, kEllipsoid, c.parm.v, kDeg);
    EXPECT_NEAR(info.central_meridian, c.meridian_deg, 1e-12);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(full.flags, c.from_full);
  }
}

TEST(AzimuthalCapHorizon, DefaultParameters) {
  struct Case {
    const QO_HZN_VECTOR *set;
    std::vector<int> slots;
  } cases[] = {{&qo_hzn_orthographic_vector, {0, 1, 10, 11}},
               {&qo_hzn_gnomonic_ellipsoidal_vector, {0, 1, 10, 11}},
               {&qo_hzn_gnomonic_vector, {0, 1, 10, 11}},
               {&qo_hzn_orthographic_auxs_vector, {0, 1, 10, 11, 12}},
               {&qo_hzn_gnomonic_auxs_vector, {0, 1, 10, 11, 12}},
               {&qo_hzn_local_vector, {0, 1, 5, 10, 11, 7}},
               {&qo_hzn_new_zealand_map_grid_vector, {0, 1, 2, 6}},
               {&qo_hzn_igac_plano_cartesiano_vector, {0, 1, 5, 10, 11, 14}}};
  for (const Case &c : cases) {
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.set->dflts(slots), static_cast<int>(c.slots.size()));
    int stored = 0;
    for (qo_struct_t *s : slots) stored += s != nullptr;
    EXPECT_EQ(stored, static_cast<int>(c.slots.size()));
    for (int k : c.slots) EXPECT_NE(slots[k], nullptr) << k;
    for (qo_struct_t *s : slots) qo_object_del(s);
  }
  EXPECT_EQ(qo_hzn_local_vector.pcsminmax, nullptr);
  EXPECT_EQ(qo_hzn_new_zealand_map_grid_vector.pcsminmax, nullptr);
  EXPECT_EQ(qo_hzn_igac_plano_cartesiano_vector.pcsminmax, nullptr);
}

Parms centre_parms(double lon, double lat) {
  return {{"False_Easting", 1000},
          {"False_Northing", 2000},
          {"Longitude_Of_Center", lon},
          {"Latitude_Of_Center", lat}};
}

Parms auxiliary_parms(double lon, double lat, double aux) {
  Parms p = centre_parms(lon, lat);
  p.push_back({"Auxiliary_Sphere_Type", aux});
  return p;
}

TEST(AzimuthalCapHorizon, Extents) {
  double min[2], max[2];
  // The orthographic hemisphere: a disc of radius a on the sphere, whatever the centre.
  Cs o(projcs("Orthographic", centre_parms(30, 40), 0.0));
  ASSERT_NE(o.obj, nullptr);
  ASSERT_EQ(qo_hzn_orthographic_vector.pcsminmax(o.obj, min, max), 1);
  EXPECT_NEAR(min[0], 1000 - kWgs84A, 1e-6);
  EXPECT_NEAR(max[0], 1000 + kWgs84A, 1e-6);
  EXPECT_NEAR(min[1], 2000 - kWgs84A, 1e-6);
  EXPECT_NEAR(max[1], 2000 + kWgs84A, 1e-6);
  // The gnomonic cap: R tan 75 degrees, R the normal section at the centre on an ellipsoid.
  const double t = std::tan(75 * kDeg);
  Cs g(projcs("Gnomonic_Ellipsoidal", centre_parms(30, 40)));
  ASSERT_NE(g.obj, nullptr);
  ASSERT_EQ(qo_hzn_gnomonic_ellipsoidal_vector.pcsminmax(g.obj, min, max), 1);
  const double r = kWgs84A * qo_w(kWgs84E2, 40 * kDeg);
  EXPECT_NEAR(max[0] - 1000, r * t, 1e-3);
  EXPECT_NEAR(min[1] - 2000, -r * t, 1e-3);
  Cs gs(projcs("Gnomonic", centre_parms(30, 40)));
  ASSERT_EQ(qo_hzn_gnomonic_vector.pcsminmax(gs.obj, min, max), 1);
  EXPECT_NEAR(max[0] - 1000, kWgs84A * t, 1e-3);
  // On the authalic route the north and south points come from the authalic latitude 75.
  for (double aux : {0.0, 3.0}) {
    SCOPED_TRACE(aux);
    Cs a(projcs("Gnomonic_Auxiliary_Sphere", auxiliary_parms(30, 40, aux)));
    ASSERT_NE(a.obj, nullptr);
    ASSERT_EQ(qo_hzn_gnomonic_auxs_vector.pcsminmax(a.obj, min, max), 1);
    Cs c(projcs("Gnomonic_Auxiliary_Sphere", auxiliary_parms(0, 0, aux)));
    const double k = aux == 3 ? qo_beta_to_phi(kWgs84E2, 75 * kDeg) / kDeg : 75;
    double pts[][2] = {{75, 0}, {0, k}};
    ASSERT_EQ(qo_geog_to_proj(c.obj, 2, pts), 2);
    EXPECT_NEAR(max[0], pts[0][0], 1e-6);
    EXPECT_NEAR(max[1], pts[1][1], 1e-6);
  }
  Cs ax(projcs("Orthographic_Auxiliary_Sphere", auxiliary_parms(30, 40, 0), 0.0));
  ASSERT_EQ(qo_hzn_orthographic_auxs_vector.pcsminmax(ax.obj, min, max), 1);
  EXPECT_NEAR(max[0], 1000 + kWgs84A, 1e-6);
  min[0] = 5;
  EXPECT_EQ(qo_hzn_gnomonic_ellipsoidal_vector.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 5);
}

TEST(AzimuthalCapHorizon, SystemsAtWork) {
  for (const Set &s : kSets) {
    for (double inv_f : {kWgs84InvF, 0.0}) {
      for (const Centre &c : kCentres) {
        if (std::fabs(c.lat) > s.limit) continue;
        const std::string what = std::string(s.name) + (inv_f == 0 ? " sphere" : "") + " at " +
                                 std::to_string(c.lon) + ", " + std::to_string(c.lat);
        SCOPED_TRACE(what);
        Parms parms = s.origin ? Parms{{"Longitude_Of_Origin", c.lon}, {"Latitude_Of_Origin", c.lat}}
                               : centre_parms(c.lon, c.lat);
        if (is_auxiliary(s)) parms.push_back({"Auxiliary_Sphere_Type", 3});
        if (std::strcmp(s.name, "IGAC_Plano_Cartesiano") == 0) {
          parms.push_back({"Scale_Factor", 1});
          parms.push_back({"Height", 100});
        }
        if (std::strcmp(s.name, "Local") == 0) {
          parms.push_back({"Scale_Factor", 1});
          parms.push_back({"Azimuth", 30});
        }
        Cs cs(projcs(s.name, parms, inv_f));
        // A point by the centre (a polar centre lies on its rectangle's edge) is inside.
        expect_inside(cs, c.lon, std::fmax(-89.9, std::fmin(89.9, c.lat)));
      }
    }
  }
}

}  // namespace

}  // namespace azimuthal_cap_test

// The auxiliary-sphere projections: web Mercator against the EPSG Guidance Note 7-2 example (by
// its record and as projected system 3857 of the built-in database), each sphere type against
// its closed form, the reading of the type, the authalic sphere's latitudes, the constants of
// every member, the comparison and the parameter checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/text/qo_textforms.h"
#include "prj_test_util.h"

namespace auxiliary_sphere_test {

namespace {

using namespace prjtest;

constexpr int kType = 12;

// Closed forms on the ellipsoid, written out here rather than taken from the engine.
double e_of(const double *s) {
  return std::sqrt(s[1]);
}
// q of the authalic latitude: (1 - e2) (sin / (1 - e2 sin^2) - ln((1 - e sin) / (1 + e sin)) / 2e).
double q_of(const double *s, double phi) {
  const double e = e_of(s), e2 = s[1], t = std::sin(phi);
  return (1 - e2) * (t / (1 - e2 * t * t) - std::log((1 - e * t) / (1 + e * t)) / (2 * e));
}
double authalic_radius(const double *s) {
  return s[0] * std::sqrt(q_of(s, kPi / 2) / 2);
}
double authalic_latitude(const double *s, double phi) {
  return std::asin(q_of(s, phi) / q_of(s, kPi / 2));
}

Parms web(double type = 0.0) {
  return Parms().set(kType, type);
}

// EPSG Guidance Note 7-2, Popular Visualisation Pseudo Mercator (EPSG 1024), WGS 84 /
// Pseudo-Mercator: 24 22 54.433 N, 100 20 00.000 W (0.425542460 rad, -1.751147016 rad) gives
// E -11 169 055.58 m, N 2 800 000.00 m, and back.
constexpr double kLat = (24 + 22 / 60.0 + 54.433 / 3600.0) * kDeg;
constexpr double kLon = -(100 + 20 / 60.0) * kDeg;
constexpr double kEasting = -11169055.58;
constexpr double kNorthing = 2800000.00;

void expect_dms(double rad, int deg, int min, double sec) {
  const double v = std::fabs(rad) / kDeg;
  const int d = static_cast<int>(v);
  const int m = static_cast<int>((v - d) * 60);
  EXPECT_EQ(d, deg);
  EXPECT_EQ(m, min);
  EXPECT_NEAR((v - d - m / 60.0) * 3600, sec, 0.0005);
}

TEST(WebMercator, GuidanceNoteExampleByRecord) {
  const QO_PRJ_VECTOR &m = qo_prj_mercator_auxs_vector;
  EXPECT_EQ(m.code, 43104);
  EXPECT_EQ(QO_PRJ_MERCATOR_AUXS, 43104);
  EXPECT_STREQ(m.name, "Mercator_Auxiliary_Sphere");
  EXPECT_NEAR(kLat, 0.425542460, 5e-10);
  EXPECT_NEAR(kLon, -1.751147016, 5e-10);

  const Point p = forward(m, wgs84(), web(), kLon, kLat);
  EXPECT_NEAR(p.x, kEasting, 0.005);
  EXPECT_NEAR(p.y, kNorthing, 0.005);

  // Back from the easting and northing as printed (to the centimetre, that is within 8e-10 rad).
  const Point g = inverse(m, wgs84(), web(), kEasting, kNorthing);
  EXPECT_NEAR(g.y, 0.425542460, 1e-9);
  EXPECT_NEAR(g.x, -1.751147016, 1e-9);
  expect_dms(g.y, 24, 22, 54.433);
  expect_dms(g.x, 100, 20, 0.000);
  EXPECT_LT(g.x, 0.0);
}

struct ObjDel {
  void operator()(qo_struct_t *o) const { qo_object_del(o); }
};

TEST(WebMercator, SystemOfTheBuiltInDatabase) {
  std::unique_ptr<qo_struct_t, ObjDel> pcs(qo_factory_projcs(3857));
  ASSERT_TRUE(pcs);
  double xy[1][2] = {{kLon / kDeg, kLat / kDeg}};
  ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], kEasting, 0.005);
  EXPECT_NEAR(xy[0][1], kNorthing, 0.005);
  xy[0][0] = kEasting;
  xy[0][1] = kNorthing;
  ASSERT_EQ(qo_proj_to_geog(pcs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], kLon / kDeg, 1e-9 / kDeg);
  EXPECT_NEAR(xy[0][1], kLat / kDeg, 1e-9 / kDeg);
}

// Web Mercator systems read from WKT: the authalic sphere converts by its closed form, and two
// systems that differ only in parameters the projection ignores are equal.
std::unique_ptr<qo_struct_t, ObjDel> web_system(const char *extra) {
  const std::string text =
      std::string(
          "PROJCS[\"Web\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
          "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
          "0.0174532925199433]],PROJECTION[\"Mercator_Auxiliary_Sphere\"],"
          "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
          "PARAMETER[\"Central_Meridian\",0.0]") +
      extra + ",UNIT[\"Meter\",1.0]]";
  qo_errext err{};
  std::unique_ptr<qo_struct_t, ObjDel> o(
      qo_wkt_str_to_object(QO_TYPE_PROJCS, text.c_str(), nullptr, &err));
  EXPECT_TRUE(o) << err.text;
  return o;
}

TEST(WebMercator, SystemsFromText) {
  const auto authalic = web_system(
      ",PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",3.0]");
  ASSERT_TRUE(authalic);
  const Sphere s = wgs84();
  const double rq = authalic_radius(s);
  double xy[1][2] = {{180.0, 45.0}};
  ASSERT_EQ(qo_geog_to_proj(authalic.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], rq * kPi, 1e-7);
  EXPECT_NEAR(xy[0][1], rq * std::log(std::tan(kPi / 4 + authalic_latitude(s, kPi / 4) / 2)), 1e-7);
  ASSERT_EQ(qo_proj_to_geog(authalic.get(), 1, xy), 1);
  EXPECT_NEAR(std::fabs(xy[0][0]), 180.0, 1e-12);
  EXPECT_NEAR(xy[0][1], 45.0, 1e-9);

  const auto plain = web_system(",PARAMETER[\"Standard_Parallel_1\",0.0]");
  const auto origin =
      web_system(",PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Latitude_Of_Origin\",30.0]");
  const auto parallel = web_system(",PARAMETER[\"Standard_Parallel_1\",10.0]");
  ASSERT_TRUE(plain && origin && parallel);
  EXPECT_TRUE(qo_coordsys_eq(plain.get(), origin.get()));
  EXPECT_FALSE(qo_coordsys_eq(plain.get(), parallel.get()));
  EXPECT_FALSE(qo_coordsys_eq(plain.get(), authalic.get()));
}

// A prepared record hands the projection its own parameter array only where the projection
// reads it alone (web Mercator of the built-in database, UTM); the authalic sphere writes its
// latitude parameter, so its calls get a copy: the record keeps its parameters and repeated
// calls give the same bits.
TEST(WebMercator, PreparedRecordsKeepTheirParameters) {
  std::unique_ptr<qo_struct_t, ObjDel> web(qo_factory_projcs(3857));
  const auto authalic = web_system(
      ",PARAMETER[\"Standard_Parallel_1\",40.0],PARAMETER[\"Auxiliary_Sphere_Type\",3.0]");
  const auto semi_minor = web_system(
      ",PARAMETER[\"Standard_Parallel_1\",40.0],PARAMETER[\"Auxiliary_Sphere_Type\",1.0]");
  // UTM (Transverse_Mercator) reads its parameters; the polar stereographic of variant A (UPS
  // North) writes the pole into its latitude of origin.
  std::unique_ptr<qo_struct_t, ObjDel> utm(qo_factory_projcs(32632));
  std::unique_ptr<qo_struct_t, ObjDel> ups(qo_factory_projcs(32661));
  ASSERT_TRUE(web && authalic && semi_minor && utm && ups);
  struct Case {
    qo_struct_t *pcs;
    int32_t scratch;
  };
  for (const Case &c : {Case{web.get(), 0}, Case{authalic.get(), 1}, Case{semi_minor.get(), 0},
                        Case{utm.get(), 0}, Case{ups.get(), 1}}) {
    qo_pointconv_prepared prepared;
    ASSERT_EQ(qo_pointconv_prepare(c.pcs, &prepared), 1);
    EXPECT_EQ(prepared.parm_scratch, c.scratch);
    qo_parm_array before;
    std::copy(std::begin(prepared.parm), std::end(prepared.parm), before);
    double first[2] = {12.5, 47.25}, second[2] = {12.5, 47.25};
    ASSERT_EQ(qo_pointconv_forward_point(&prepared, first), 1);
    ASSERT_EQ(qo_pointconv_forward_point(&prepared, second), 1);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    ASSERT_EQ(qo_pointconv_inverse_point(&prepared, first), 1);
    ASSERT_EQ(qo_pointconv_inverse(&prepared, 1, reinterpret_cast<double(*)[2]>(second), 0.0), 1);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    EXPECT_NEAR(first[0], 12.5, 1e-12);
    EXPECT_NEAR(first[1], 47.25, 1e-12);
    for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(prepared.parm[k], before[k]) << k;
  }
}

// The square of side 2 pi a: (180, 45) and the latitude whose northing is pi a.
TEST(WebMercator, SquareWorld) {
  const double a = 6378137.0;
  const double top = 2 * std::atan(std::exp(kPi)) - kPi / 2;
  Point p = forward(qo_prj_mercator_auxs_vector, wgs84(), web(), kPi, kPi / 4);
  EXPECT_NEAR(p.x, kPi * a, 1e-6);
  EXPECT_NEAR(p.y, a * std::log(std::tan(67.5 * kDeg)), 1e-6);
  p = forward(qo_prj_mercator_auxs_vector, wgs84(), web(), 0.0, top);
  EXPECT_NEAR(p.y, kPi * a, 1e-6);
  EXPECT_NEAR(inverse(qo_prj_mercator_auxs_vector, wgs84(), web(), 0.0, kPi * a).y, top, 1e-15);
}

// Each sphere type on WGS 84 against its closed form, at (180, 45), and back.
TEST(WebMercator, SphereTypesAgainstClosedForms) {
  const Sphere s = wgs84();
  const double a = s.v[0];
  const double rq = authalic_radius(s);
  struct Case {
    double type, radius, lat_on_sphere;
  } cases[] = {
      {0, a, kPi / 4},
      {1, a * std::sqrt(1 - s.v[1]), kPi / 4},
      {2, rq, kPi / 4},
      {3, rq, authalic_latitude(s, kPi / 4)},
  };
  EXPECT_LT(cases[3].lat_on_sphere, kPi / 4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    const Point p = forward(qo_prj_mercator_auxs_vector, s, web(c.type), kPi, kPi / 4);
    EXPECT_NEAR(p.x, c.radius * kPi, 1e-7);
    EXPECT_NEAR(p.y, c.radius * std::log(std::tan(kPi / 4 + c.lat_on_sphere / 2)), 1e-7);
    const Point g = inverse(qo_prj_mercator_auxs_vector, s, web(c.type), p.x, p.y);
    EXPECT_NEAR(std::fabs(g.x), kPi, 1e-14);
    EXPECT_NEAR(g.y, kPi / 4, 1e-9 * kDeg);
  }
}

TEST(WebMercator, TypeReading) {
  EXPECT_EQ(qo_prj_auxs_type(2.9995), 3);
  EXPECT_EQ(qo_prj_auxs_type(3.9995), 0);
  EXPECT_EQ(qo_prj_auxs_type(-0.5), 0);
  EXPECT_EQ(qo_prj_auxs_type(1.0), 1);
  EXPECT_EQ(qo_prj_auxs_type(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(qo_prj_auxs_type(1e300), 0);
  EXPECT_EQ(qo_prj_auxs_type(-1e300), 0);

  const Sphere s = wgs84();
  auto at = [&](double type) {
    return forward(qo_prj_mercator_auxs_vector, s, web(type), 1.0, 0.7);
  };
  EXPECT_EQ(at(2.9995).y, at(3).y);
  EXPECT_EQ(at(3.9995).y, at(0).y);
  EXPECT_EQ(at(-0.5).y, at(0).y);
  EXPECT_NE(at(3).y, at(2).y);
}

const QO_PRJ_VECTOR *const kMembers[] = {
    &qo_prj_mercator_auxs_vector,
    &qo_prj_azimuthal_equidistant_auxs_vector,
    &qo_prj_equidistant_cylindrical_auxs_vector,
    &qo_prj_gnomonic_auxs_vector,
    &qo_prj_lambert_azimuthal_eqarea_auxs_vector,
    &qo_prj_miller_cylindrical_auxs_vector,
    &qo_prj_orthographic_auxs_vector,
    &qo_prj_stereographic_auxs_vector,
};
const QO_PRJ_VECTOR *const kBases[] = {
    &qo_prj_mercator_vector,
    &qo_prj_azimuthal_equidistant_vector,
    &qo_prj_equidistant_cylindrical_vector,
    &qo_prj_gnomonic_vector,
    &qo_prj_lambert_azimuthal_equal_area_vector,
    &qo_prj_miller_cylindrical_vector,
    &qo_prj_orthographic_vector,
    &qo_prj_stereographic_vector,
};

// A parameter array every member can use: centre and parallels at 30 degrees.
Parms member_parms(double type) {
  return Parms()
      .set(2, 10 * kDeg)
      .set(3, 30 * kDeg)
      .set(6, 30 * kDeg)
      .set(10, 10 * kDeg)
      .set(11, 30 * kDeg)
      .set(kType, type);
}

TEST(AuxiliarySphere, RecordsCodesAndNames) {
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    const QO_PRJ_VECTOR *m = kMembers[i];
    EXPECT_EQ(m->code, kBases[i]->code + 100) << m->name;
    EXPECT_EQ(qo_projlist_from_code(m->code), m) << m->name;
    EXPECT_EQ(std::string(m->name), std::string(kBases[i]->name) + "_Auxiliary_Sphere");
    EXPECT_NE(m->constfunc, nullptr);
    EXPECT_EQ(m->parmfunc, nullptr);
    EXPECT_EQ(m->compfunc != nullptr, i == 0) << m->name;
  }
}

// On a sphere every member is its base with the same six arguments, whatever the type, and
// the parameter array stays as it was.
TEST(AuxiliarySphere, OnASphereTheBaseItself) {
  const Sphere s(6371000.0, 0.0);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    for (double type : {0.0, 1.0, 3.0}) {
      SCOPED_TRACE(kMembers[i]->name);
      Parms pm = member_parms(type), pb = member_parms(type);
      double xm[2][2] = {{15 * kDeg, 40 * kDeg}, {5 * kDeg, 20 * kDeg}};
      double xb[2][2] = {{15 * kDeg, 40 * kDeg}, {5 * kDeg, 20 * kDeg}};
      EXPECT_EQ(kMembers[i]->forward(s, pm.v, 2, xm, nullptr, nullptr),
                kBases[i]->forward(s, pb.v, 2, xb, nullptr, nullptr));
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(xm[k][0], xb[k][0]);
        EXPECT_EQ(xm[k][1], xb[k][1]);
      }
      EXPECT_EQ(kMembers[i]->inverse(s, pm.v, 2, xm, nullptr, nullptr),
                kBases[i]->inverse(s, pb.v, 2, xb, nullptr, nullptr));
      for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(pm.v[k], member_parms(type).v[k]);
    }
  }
}

// Types 0 to 2 on the ellipsoid: the base on the sphere of the type's radius, with constants
// the base would build there; the parameter array stays as it was.
TEST(AuxiliarySphere, OnTheEllipsoidTheBaseOnTheTypesSphere) {
  const Sphere s = wgs84();
  const double radii[] = {s.v[0], s.v[0] * std::sqrt(1 - s.v[1]), authalic_radius(s)};
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    for (int type = 0; type <= 2; ++type) {
      SCOPED_TRACE(kMembers[i]->name);
      SCOPED_TRACE(type);
      EXPECT_NEAR(qo_prj_auxs_radius(s, type), radii[type], 1e-8);
      const Sphere on(qo_prj_auxs_radius(s, type), 0.0);
      Parms pm = member_parms(type), pb = member_parms(type);
      double xm[1][2] = {{15 * kDeg, 40 * kDeg}};
      double xb[1][2] = {{15 * kDeg, 40 * kDeg}};
      const int32_t cm = kMembers[i]->forward(s, pm.v, 1, xm, nullptr, nullptr);
      int32_t cb;
      if (i == 0) {
        // Mercator's constants on the sphere: R cos phi1 and a northing from the equator.
        const double d[2] = {on.v[0] * std::cos(30 * kDeg), 0.0};
        cb = kBases[i]->forward(on, pb.v, 1, xb, nullptr, d);
      } else {
        cb = kBases[i]->forward(on, pb.v, 1, xb, nullptr, nullptr);
      }
      EXPECT_EQ(cm, cb);
      EXPECT_EQ(xm[0][0], xb[0][0]);
      EXPECT_EQ(xm[0][1], xb[0][1]);
      for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) EXPECT_EQ(pm.v[k], member_parms(type).v[k]);
    }
  }
}

// Counts and leading doubles of every member's constants.
TEST(AuxiliarySphere, Constants) {
  struct Case {
    const QO_PRJ_VECTOR *m;
    int32_t plain, authalic;
  } cases[] = {
      {&qo_prj_mercator_auxs_vector, 2, 20},
      {&qo_prj_azimuthal_equidistant_auxs_vector, 2, 20},
      {&qo_prj_equidistant_cylindrical_auxs_vector, 0, 18},
      {&qo_prj_gnomonic_auxs_vector, 2, 20},
      {&qo_prj_lambert_azimuthal_eqarea_auxs_vector, 3, 21},
      {&qo_prj_miller_cylindrical_auxs_vector, 0, 18},
      {&qo_prj_orthographic_auxs_vector, 2, 20},
      {&qo_prj_stereographic_auxs_vector, 3, 21},
  };
  const Sphere s = wgs84();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.m->name);
    for (double type : {0.0, 1.0, 2.0, 3.0}) {
      for (const Sphere &on : {s, Sphere(6371000.0, 0.0)}) {
        Constants k;
        Parms p = member_parms(type);
        const int32_t want = (type == 3.0 && on.v[1] > 0) ? c.authalic : c.plain;
        EXPECT_EQ(c.m->constfunc(k.c, on, p.v), want);
        if (want == 0) {
          EXPECT_EQ(k.ivals(), nullptr);
          EXPECT_EQ(k.dvals(), nullptr);
        } else {
          ASSERT_NE(k.ivals(), nullptr);
          EXPECT_EQ(k.ivals()[0], 2);
          EXPECT_EQ(k.ivals()[1], want);
        }
      }
    }
  }
  // Leading doubles: the radius of the type, the latitude parameter as the base reads it.
  const double beta = authalic_latitude(s, 30 * kDeg);
  const double rq = authalic_radius(s);
  Constants merc, laea, stereo, ortho;
  Parms p = member_parms(3).set(5, 0.5);
  ASSERT_EQ(qo_prj_mercator_auxs_vector.constfunc(merc.c, s, p.v), 20);
  EXPECT_NEAR(merc.dvals()[0], rq * std::cos(beta), 1e-8);
  EXPECT_EQ(merc.dvals()[1], 0.0);
  ASSERT_EQ(qo_prj_lambert_azimuthal_eqarea_auxs_vector.constfunc(laea.c, s, p.v), 21);
  EXPECT_NEAR(laea.dvals()[0], 2 * rq, 1e-8);
  EXPECT_NEAR(laea.dvals()[1], std::cos(beta), 1e-14);
  EXPECT_NEAR(laea.dvals()[2], std::sin(beta), 1e-14);
  ASSERT_EQ(qo_prj_stereographic_auxs_vector.constfunc(stereo.c, s, p.v), 21);
  EXPECT_NEAR(stereo.dvals()[0], 2 * rq * 0.5, 1e-8);
  EXPECT_NEAR(stereo.dvals()[1], std::sin(beta), 1e-14);
  p = member_parms(1);
  ASSERT_EQ(qo_prj_orthographic_auxs_vector.constfunc(ortho.c, s, p.v), 2);
  EXPECT_NEAR(ortho.dvals()[0], std::cos(30 * kDeg), 1e-15);
  EXPECT_NEAR(ortho.dvals()[1], std::sin(30 * kDeg), 1e-15);
}

// Type 3: points and the latitude parameter go to the authalic sphere; the parameter slot keeps
// the authalic latitude; Miller has no latitude parameter; kept and per-call constants agree.
TEST(AuxiliarySphere, AuthalicSphere) {
  const Sphere s = wgs84();
  const double beta = authalic_latitude(s, 30 * kDeg);
  const int slots[] = {3, 6, 3, 11, 6, -1, 11, 6};
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    SCOPED_TRACE(kMembers[i]->name);
    Parms p = member_parms(3);
    double xy[1][2] = {{12 * kDeg, 35 * kDeg}};
    kMembers[i]->forward(s, p.v, 1, xy, nullptr, nullptr);
    for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      if (k == slots[i]) {
        EXPECT_NEAR(p.v[k], beta, 1e-14);
      } else {
        EXPECT_EQ(p.v[k], member_parms(3).v[k]) << k;
      }
    }
  }
  for (const QO_PRJ_VECTOR *m :
       {&qo_prj_mercator_auxs_vector, &qo_prj_miller_cylindrical_auxs_vector,
        &qo_prj_equidistant_cylindrical_auxs_vector}) {
    SCOPED_TRACE(m->name);
    Constants k;
    Parms kept = member_parms(3);
    ASSERT_GT(m->constfunc(k.c, s, kept.v), 0);
    Pairs pts;
    for (double lat = -90; lat <= 90; lat += 15)
      for (double lon = -180; lon <= 180; lon += 45) pts.push_back({lon * kDeg, lat * kDeg});
    const Pairs in = pts;
    Pairs other = pts;
    const auto n = static_cast<int32_t>(pts.size());
    Parms p1 = member_parms(3), p2 = member_parms(3);
    ASSERT_EQ(m->forward(s, p1.v, n, raw(pts), k.ivals(), k.dvals()), n);
    ASSERT_EQ(m->forward(s, p2.v, n, raw(other), nullptr, nullptr), n);
    for (size_t j = 0; j < pts.size(); ++j) {
      EXPECT_EQ(pts[j][0], other[j][0]);
      EXPECT_EQ(pts[j][1], other[j][1]);
    }
    Parms p3 = member_parms(3);
    ASSERT_EQ(m->inverse(s, p3.v, n, raw(pts), k.ivals(), k.dvals()), n);
    for (size_t j = 0; j < pts.size(); ++j) {
      if (std::fabs(in[j][1]) < kPi / 2 - 1e-9) {
        EXPECT_NEAR(qo_delta(pts[j][0] - in[j][0]), 0.0, 1e-9 * kDeg) << j;
      }
      EXPECT_NEAR(pts[j][1], in[j][1], 1e-9 * kDeg) << j;
    }
  }
}

// Forward then inverse over the whole map, poles and antimeridian included, for every type on
// the ellipsoid and on a sphere, within 1e-9 degree.
TEST(AuxiliarySphere, RoundTripsForEveryType) {
  for (const QO_PRJ_VECTOR *m :
       {&qo_prj_mercator_auxs_vector, &qo_prj_miller_cylindrical_auxs_vector,
        &qo_prj_equidistant_cylindrical_auxs_vector}) {
    for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
      for (double type : {0.0, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE(m->name);
        SCOPED_TRACE(type);
        Pairs pts;
        for (double lat = -90; lat <= 90; lat += 15)
          for (double lon : {-180.0, -179.999, -100.0, 0.0, 45.0, 179.999, 180.0})
            pts.push_back({lon * kDeg, lat * kDeg});
        expect_points_back(*m, s, member_parms(type), pts, true);
      }
    }
  }
}

// Type 3 forward through a base that converts none of the points (the orthographic far side):
// each pair is NaN or comes back with its geodetic latitude.
TEST(AuxiliarySphere, AuthalicForwardWithNothingConverted) {
  const Sphere s = wgs84();
  Parms p = Parms().set(10, 0.0).set(11, 0.0).set(kType, 3);
  double xy[2][2] = {{kPi, 40 * kDeg}, {-170 * kDeg, -20 * kDeg}};
  EXPECT_EQ(qo_prj_orthographic_auxs_vector.forward(s, p.v, 2, xy, nullptr, nullptr), 0);
  const double lat[2] = {40 * kDeg, -20 * kDeg};
  for (int k = 0; k < 2; ++k) {
    if (std::isnan(xy[k][0])) {
      EXPECT_TRUE(std::isnan(xy[k][1]));
    } else {
      EXPECT_NEAR(xy[k][1], lat[k], 1e-13);
    }
  }
}

TEST(AuxiliarySphere, BasesOfTheCylindricalMembers) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  // Equidistant cylindrical on any spheroid: x = a cos phi1 dlam, y = a phi.
  Point p = forward(qo_prj_equidistant_cylindrical_vector, wgs84(),
                    Parms().set(2, 10 * kDeg).set(3, 60 * kDeg), 40 * kDeg, 50 * kDeg);
  EXPECT_NEAR(p.x, 6378137.0 * 0.5 * 30 * kDeg, 1e-7);
  EXPECT_NEAR(p.y, 6378137.0 * 50 * kDeg, 1e-7);
  // Miller: y(pi/2) = 2.303412543376391 a, and back at +-80 degrees.
  p = forward(qo_prj_miller_cylindrical_vector, s, Parms(), 0.0, kPi / 2);
  EXPECT_NEAR(p.y / a, 2.303412543376391, 1e-15);
  EXPECT_EQ(forward(qo_prj_miller_cylindrical_vector, s, Parms(), 0.0, 0.0).y, 0.0);
  for (double lat : {80.0, -80.0}) {
    p = forward(qo_prj_miller_cylindrical_vector, s, Parms(), 0.3, lat * kDeg);
    EXPECT_NEAR(inverse(qo_prj_miller_cylindrical_vector, s, Parms(), p.x, p.y).y, lat * kDeg,
                1e-14);
  }
}

TEST(WebMercator, Comparison) {
  const QO_PRJ_COMPFUNC comp = qo_prj_mercator_auxs_vector.compfunc;
  Parms a = member_parms(0), b = member_parms(0);
  b.set(5, 0.9).set(6, 1.0).set(11, 2.0);
  EXPECT_EQ(comp(a.v, b.v), 1);
  for (int slot : {0, 1, 2, 3, kType}) {
    Parms c = member_parms(0);
    c.set(slot, c.v[slot] + 1e-12);
    EXPECT_EQ(comp(a.v, c.v), 0) << slot;
    Parms n1 = member_parms(0), n2 = member_parms(0);
    n1.set(slot, std::numeric_limits<double>::quiet_NaN());
    n2.set(slot, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(comp(n1.v, n2.v), 0) << slot;
  }
}

class AuxiliarySphereValid : public ValidMessages {};

TEST_F(AuxiliarySphereValid, EveryMembersList) {
  const int W = QO_SEV_WARNING, E = QO_SEV_ERROR;
  Expect(qo_prj_mercator_auxs_vector, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {W, "Auxiliary_Sphere_Type"},
          {E, "Central_Meridian"},
          {W, "Standard_Parallel_1"}});
  Expect(qo_prj_mercator_auxs_vector, {100001, 100002, 100010}, 1,
         {{W, "Auxiliary_Sphere_Type"}, {W, "Standard_Parallel_1"}});
  Expect(qo_prj_azimuthal_equidistant_auxs_vector, {100001, 100002, 100010}, 0,
         {{E, "Auxiliary_Sphere_Type"}, {W, "Latitude_Of_Origin"}});
  Expect(qo_prj_equidistant_cylindrical_auxs_vector, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {E, "Central_Meridian"},
          {E, "Standard_Parallel_1"},
          {E, "Auxiliary_Sphere_Type"}});
  Expect(qo_prj_gnomonic_auxs_vector, {100001, 100002}, 0,
         {{E, "Longitude_Of_Center"}, {E, "Latitude_Of_Center"}, {E, "Auxiliary_Sphere_Type"}});
  Expect(qo_prj_lambert_azimuthal_eqarea_auxs_vector, {100035, 100010}, 1,
         {{W, "False_Easting"}, {W, "False_Northing"}, {W, "Latitude_Of_Origin"}});
  Expect(qo_prj_miller_cylindrical_auxs_vector, {100001, 100002, 100010}, 0,
         {{E, "Auxiliary_Sphere_Type"}});
  Expect(qo_prj_orthographic_auxs_vector, {100001, 100002, 100012, 100022, 100035}, 1, {});
  Expect(qo_prj_stereographic_auxs_vector, {100001, 100002}, 0,
         {{W, "Scale_Factor"},
          {E, "Central_Meridian"},
          {E, "Auxiliary_Sphere_Type"},
          {W, "Latitude_Of_Origin"}});
}

TEST_F(AuxiliarySphereValid, CylindricalBases) {
  const int W = QO_SEV_WARNING, E = QO_SEV_ERROR;
  Expect(qo_prj_equidistant_cylindrical_vector, {}, 0,
         {{W, "False_Easting"},
          {W, "False_Northing"},
          {E, "Central_Meridian"},
          {E, "Standard_Parallel_1"}});
  Expect(qo_prj_miller_cylindrical_vector, {100010}, 1,
         {{W, "False_Easting"}, {W, "False_Northing"}});
}

}  // namespace

}  // namespace auxiliary_sphere_test

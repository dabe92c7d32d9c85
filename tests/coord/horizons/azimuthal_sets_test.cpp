// Horizon sets of the stereographic, world azimuthal and perspective projections over a table of
// centres, central meridians, scales and spheroids: every outline is a valid ring, the projected
// horizon holds the image of the centre and is finite, the geographic horizon holds the centre
// and maps to finite points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_names.h"
#include "azimuthal_fixture.h"
#include "horizon_fixture.h"

namespace azimuthal_sets_test {

namespace {

using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kPi;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;

using azm_test::kEllipsoid;
using azm_test::kSphere;
using azm_test::Parm;

using hzn_test::in_ring;

// Whether a part, or one of the copies its replicate code asks for, holds (lon, lat).
bool part_holds(const QO_HORIZON &p, double lon, double lat) {
  // A replicate code stands for copies of the part one full turn west or east, so the part as
  // stored (shift 0) is tested first and each copy adds one shift.
  std::vector<double> shifts = {0};
  if (p.replicate == QO_HORIZON_REPLICATE_WEST || p.replicate == QO_HORIZON_REPLICATE_BOTH)
    shifts.push_back(-2 * kPi);
  if (p.replicate == QO_HORIZON_REPLICATE_EAST || p.replicate == QO_HORIZON_REPLICATE_BOTH)
    shifts.push_back(2 * kPi);
  for (double s : shifts) {
    // Moving the point back by s equals moving the part by s. A west copy (s = -2 pi) tests
    // longitude -3.5 as -3.5 + 6.283 = 2.783 against the stored coordinates.
    const double x = lon - s;
    if (p.kind == QO_HORIZON_RECT) {
      // A rectangle stores west, south, east, north. The bounds are inclusive, so a centre at
      // latitude pi/2 counts as held by a rectangle that ends at the pole.
      if (p.coords[0] <= x && x <= p.coords[2] && p.coords[1] <= lat && lat <= p.coords[3])
        return true;
    } else if (in_ring(p.coords, p.num_points, x, lat)) {
      return true;
    }
  }
  return false;
}

// Whether a geographic horizon keeps (lon, lat) valid: inside an inclusive part (when it has
// any) and outside every excluded one.
bool valid_at(const QO_HORIZON *h, double lon, double lat) {
  // Two flags are needed to tell "no inclusive part exists" from "inclusive parts exist but none
  // holds the point"; the first leaves the point valid, the second does not.
  bool any_inclusive = false, in_inclusive = false;
  // The horizon is an array of parts, and the first element carries the count for the whole array.
  for (int k = 0; k < h[0].num_parts; ++k) {
    const bool holds = part_holds(h[k], lon, lat);
    if (h[k].inclusive != 0) {
      any_inclusive = true;
      // No early return on a hit, because a later excluded part may still reject the point.
      in_inclusive = in_inclusive || holds;
    } else if (holds) {
      // An excluded part wins over any inclusive one, whatever their order in the array.
      return false;
    }
  }
  return !any_inclusive || in_inclusive;
}

// The vectors are held by reference, so a copied Set still refers to the same global records. The
// tests rely on this when they compare &set.hzn with a vector's address.
struct Set {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
  // The point the map is centred on, which both horizons must hold.
  std::function<void(const double *parm, double *lon, double *lat)> centre;
};

// Reads the centre straight from the parameter array in radians: slot 2 is the longitude and slot
// 6 the latitude.
void origin_centre(const double *v, double *lon, double *lat) {
  *lon = v[2];
  *lat = v[6];
}
// The sign of the standard parallel in slot 3 picks the pole, with 0 counting as north: 71 degrees
// gives +pi/2, -30 degrees gives -pi/2.
void polar_centre(const double *v, double *lon, double *lat) {
  *lon = v[2];
  *lat = v[3] >= 0 ? kPi / 2 : -kPi / 2;
}
// Same sign rule as polar_centre, but read from the latitude in slot 6, so a latitude of 45
// degrees still gives the north pole as the centre.
void variant_a_centre(const double *v, double *lon, double *lat) {
  *lon = v[2];
  *lat = v[6] >= 0 ? kPi / 2 : -kPi / 2;
}
// The perspective sets take their centre from slots 10 and 11 instead of 2 and 6.
void perspective_centre(const double *v, double *lon, double *lat) {
  *lon = v[10];
  *lat = v[11];
}

// Checks both horizons of one set for one parameter array and spheroid.
void check_set(const Set &set, const double *sphere, const Parm &p, const std::string &what) {
  // A failing ASSERT in this helper returns from the helper alone and the caller's loops go on, so
  // the trace is what ties a failure to its combination of parameters.
  SCOPED_TRACE(what);
  double lon = 0, lat = 0;
  set.centre(p.v, &lon, &lat);
  // The calls take a writable array, so each one gets a fresh copy of p; a value changed by one
  // call then cannot leak into the next.
  Parm gscratch = p;
  Horizon gcs(set.hzn.horizon_gcs(sphere, gscratch.v));
  ASSERT_NE(gcs, nullptr);
  hzn_test::expect_valid(gcs.get(), what + " gcs", -1);
  EXPECT_TRUE(valid_at(gcs.get(), lon, lat)) << "the centre is valid";
  for (int k = 0; k < gcs->num_parts; ++k) {
    // Rectangular parts are skipped, so a horizon made up of rectangles alone gets no edge mapping
    // check here.
    if (gcs.get()[k].kind != QO_HORIZON_POLY) continue;
    // The edge lies where the projection maps, but for the corners that a cap about a pole
    // puts on the seams two turns apart (interpolated along a chord, they may lie a hair
    // outside the cap).
    std::vector<double> xy;
    const QO_HORIZON &part = gcs.get()[k];
    for (int i = 0; i < part.num_points; ++i) {
      // The comparison is exact on purpose: seam corners are expected to carry exactly 2 pi. A
      // corner off by a rounding error would be projected with the rest of the edge.
      if (std::fabs(part.coords[2 * i]) == 2 * kPi) continue;
      xy.push_back(part.coords[2 * i]);
      xy.push_back(part.coords[2 * i + 1]);
    }
    Parm fscratch = p;
    // The flat vector is viewed as coordinate pairs, hence size / 2 points. The projection
    // overwrites them in place, so the loop below reads projected values, not longitudes and
    // latitudes.
    set.prj.forward(sphere, fscratch.v, static_cast<int32_t>(xy.size() / 2),
                    reinterpret_cast<double(*)[2]>(xy.data()), nullptr, nullptr);
    for (double v : xy) ASSERT_TRUE(std::isfinite(v)) << "the geographic edge maps";
  }
  Parm pscratch = p;
  Horizon pcs(set.hzn.horizon_pcs(sphere, pscratch.v));
  ASSERT_NE(pcs, nullptr);
  // The ring test further down looks at the first part's coordinates and knows nothing of other
  // parts, exclusion or copies, so these three properties have to hold for its answer to mean
  // anything.
  ASSERT_EQ(pcs->num_parts, 1);
  EXPECT_EQ(pcs->inclusive, 1);
  EXPECT_EQ(pcs->replicate, QO_HORIZON_REPLICATE_NONE);
  hzn_test::expect_valid(pcs.get(), what + " pcs");
  // Holds radians going in and the projected point coming out, since forward works in place.
  double centre[1][2] = {{lon, lat}};
  Parm cscratch = p;
  set.prj.forward(sphere, cscratch.v, 1, centre, nullptr, nullptr);
  // Checked before the ring test, because a NaN would otherwise show up as a point that is merely
  // outside.
  ASSERT_TRUE(std::isfinite(centre[0][0]) && std::isfinite(centre[0][1]));
  EXPECT_TRUE(in_ring(pcs->coords, pcs->num_points, centre[0][0], centre[0][1]))
      << "the centre's image (" << centre[0][0] << ", " << centre[0][1] << ") is inside";
}

// Centres at 180 and -179 degrees push outlines across the antimeridian: a 90 degree cap about 180
// runs from 90 to 270, and one about -179 from -269 to -89.
const double kMeridians[] = {0, 180, -179};

TEST(AzimuthalHorizonSets, ShortNamesAreTheSameRecords) {
  // Addresses are compared, not contents: a short name must be the very same object, as an equal
  // copy would break code that identifies a set by its address.
  EXPECT_EQ(&qo_hzn_stereographic_auxs_vector, &qo_hzn_stereographic_auxiliary_sphere_vector);
  EXPECT_EQ(&qo_hzn_azimuthal_equidistant_auxs_vector,
            &qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector);
  EXPECT_EQ(&qo_hzn_lambert_azimuthal_eqarea_vector, &qo_hzn_lambert_azimuthal_equal_area_vector);
  EXPECT_EQ(&qo_hzn_lambert_azimuthal_eqarea_auxs_vector,
            &qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector);
  // The horizon list finds each set by its projection's code.
  for (const QO_HZN_VECTOR *set :
       {&qo_hzn_stereographic_vector, &qo_hzn_double_stereographic_vector,
        &qo_hzn_polar_stereographic_variant_c_vector, &qo_hzn_azimuthal_equidistant_vector,
        &qo_hzn_geostationary_satellite_vector, &qo_hzn_vertical_near_side_perspective_vector})
    EXPECT_EQ(qo_horzlist_from_code(set->code), set);
}

TEST(AzimuthalHorizonSets, CapAboutAPoleMeetsTheSeamOnItsEdge) {
  // The corners on the seams lie on the cap's edge (great-circle distance r from the centre),
  // not on a chord between edge points far apart in longitude; no vertex repeats.
  struct Case {
    // Angles in degrees. In each case the radius exceeds the distance from the centre to the
    // nearer pole, so the cap covers that pole: 30.19 against 30 for the first, 20 against 15 for
    // the second, 12 against 10 for the last.
    double lon0, lat0, r, step;
  } cases[] = {{-179, 60, 30.19, 0.1}, {0.3, -75, 20, 0.25}, {-179, -89.99999, 90, 0.25},
               {180, 89.99999, 90, 0.25}, {17, 80, 12, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.lon0) + " " + std::to_string(c.lat0));
    const double lon0 = c.lon0 * kDeg, lat0 = c.lat0 * kDeg;
    // Centre and radius are converted to radians, while the step is passed as it stands in the
    // table.
    Horizon h(qo_horizon_gcs_circle_setup(kWgs84A, 0, lon0, lat0, c.r * kDeg, c.step));
    ASSERT_NE(h, nullptr);
    hzn_test::expect_valid(h.get(), "cap", -1);
    int corners = 0;
    for (int i = 0; i < h->num_points; ++i) {
      const double lon = h->coords[2 * i], lat = h->coords[2 * i + 1];
      // Keeps the vertices on either seam but drops those at a pole latitude, which belong to the
      // run along the pole and not to the cap's edge.
      if (std::fabs(lon) != 2 * kPi || std::fabs(lat) == kPi / 2) continue;
      ++corners;
      // The spherical law of cosines gives the distance from the centre. A longitude of plus or
      // minus 2 pi needs no reduction because the cosine is periodic. For the last case (17, 80,
      // radius 12) the corner comes out near latitude 68.8 degrees.
      const double d = std::acos(std::sin(lat0) * std::sin(lat) +
                                 std::cos(lat0) * std::cos(lat) * std::cos(lon - lon0));
      // The tolerance is in radians; 1e-9 is about 6 mm on a sphere of the WGS 84 equatorial
      // radius.
      EXPECT_NEAR(d, c.r * kDeg, 1e-9);
    }
    // One corner on each seam. The count also keeps the loop from passing without having tested
    // anything.
    EXPECT_EQ(corners, 2);
  }
}

TEST(AzimuthalHorizonSets, StereographicOutlinesAreValidRings) {
  const Set sets[] = {
      {"Stereographic", qo_hzn_stereographic_vector, qo_prj_stereographic_vector, origin_centre},
      {"Stereographic_Auxiliary_Sphere", qo_hzn_stereographic_auxiliary_sphere_vector,
       qo_prj_stereographic_auxiliary_sphere_vector, origin_centre},
      {"Double_Stereographic", qo_hzn_double_stereographic_vector,
       qo_prj_double_stereographic_vector, origin_centre},
      {"Polar_Stereographic_Variant_A", qo_hzn_polar_stereographic_variant_a_vector,
       qo_prj_polar_stereographic_variant_a_vector, variant_a_centre},
  };
  // The last two values lie close to a pole without being equal to it, so they go in as ordinary
  // oblique centres; 0.00001 degrees is roughly a metre on the ground.
  const double latitudes[] = {0, 90, -90, 45, -30, 60, 89.9, -89.99999};
  const double scales[] = {1, 2, 3, 0.01, 5, 0.9996};
  for (const Set &set : sets) {
    for (double cm : kMeridians) {
      for (double lat : latitudes) {
        for (double k : scales) {
          for (int type : {0, 3}) {
            for (const double *sphere : {kSphere, kEllipsoid}) {
              // Type 3 is run for the auxiliary sphere set alone, recognised by the address of its
              // vector; the other sets go through once, with type 0.
              if (type == 3 && &set.hzn != &qo_hzn_stereographic_auxiliary_sphere_vector) continue;
              Parm p;
              p.v[2] = cm * kDeg;
              p.v[5] = k;
              p.v[6] = lat * kDeg;
              p.v[12] = type;
              check_set(set, sphere, p,
                        std::string(set.name) + " cm " + std::to_string(cm) + " lat " +
                            std::to_string(lat) + " k " + std::to_string(k) + " type " +
                            std::to_string(type) + (sphere[1] == 0 ? " sphere" : " ellipsoid"));
            }
          }
        }
      }
    }
  }
}

TEST(AzimuthalHorizonSets, PolarStereographicOutlinesAreValidRings) {
  const Set sets[] = {
      {"Stereographic_North_Pole", qo_hzn_stereographic_north_pole_vector,
       qo_prj_stereographic_north_pole_vector, polar_centre},
      {"Stereographic_South_Pole", qo_hzn_stereographic_south_pole_vector,
       qo_prj_stereographic_south_pole_vector, polar_centre},
      {"Polar_Stereographic_Variant_B", qo_hzn_polar_stereographic_variant_b_vector,
       qo_prj_polar_stereographic_variant_b_vector, polar_centre},
      {"Polar_Stereographic_Variant_C", qo_hzn_polar_stereographic_variant_c_vector,
       qo_prj_polar_stereographic_variant_c_vector, polar_centre},
  };
  // Both signs and zero are listed because the sign decides the pole for the variant B and C sets.
  const double parallels[] = {90, 71, 0, -30, -60, -90, 45};
  for (const Set &set : sets) {
    const bool north_set = &set.hzn == &qo_hzn_stereographic_north_pole_vector;
    const bool south_set = &set.hzn == &qo_hzn_stereographic_south_pole_vector;
    for (double cm : kMeridians) {
      for (double sp : parallels) {
        for (const double *sphere : {kSphere, kEllipsoid}) {
          // The pole sets keep their own pole; a parallel at the other pole leaves no map.
          if ((north_set && sp == -90) || (south_set && sp == 90)) continue;
          Parm p;
          p.v[2] = cm * kDeg;
          p.v[3] = sp * kDeg;
          // The table entry is const, so the centre is replaced in a copy.
          Set fixed = set;
          // Needed for parallels of the other sign: at -30 degrees polar_centre would answer the
          // south pole, though this set stays centred on the north one.
          if (north_set) fixed.centre = [](const double *v, double *lo, double *la) {
            *lo = v[2];
            *la = kPi / 2;
          };
          // The mirror case, which also matters at parallel 0, where polar_centre would answer
          // north.
          if (south_set) fixed.centre = [](const double *v, double *lo, double *la) {
            *lo = v[2];
            *la = -kPi / 2;
          };
          check_set(fixed, sphere, p,
                    std::string(set.name) + " cm " + std::to_string(cm) + " sp " +
                        std::to_string(sp) + (sphere[1] == 0 ? " sphere" : " ellipsoid"));
        }
      }
    }
  }
}

TEST(AzimuthalHorizonSets, WorldAzimuthalOutlinesAreValidRings) {
  const Set sets[] = {
      {"Azimuthal_Equidistant", qo_hzn_azimuthal_equidistant_vector,
       qo_prj_azimuthal_equidistant_vector, origin_centre},
      {"Azimuthal_Equidistant_Auxiliary_Sphere",
       qo_hzn_azimuthal_equidistant_auxiliary_sphere_vector,
       qo_prj_azimuthal_equidistant_auxiliary_sphere_vector, origin_centre},
      {"Lambert_Azimuthal_Equal_Area", qo_hzn_lambert_azimuthal_equal_area_vector,
       qo_prj_lambert_azimuthal_equal_area_vector, origin_centre},
      {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere",
       qo_hzn_lambert_azimuthal_equal_area_auxiliary_sphere_vector,
       qo_prj_lambert_azimuthal_equal_area_auxiliary_sphere_vector, origin_centre},
  };
  // The values near 90 degrees close in on the pole by steps, from a quarter of a degree to a
  // hundred-thousandth.
  const double latitudes[] = {0, 90, -90, 45, -30, 60, 89.75, 89.9999, 89.99999, -89.99999};
  for (const Set &set : sets) {
    for (double cm : kMeridians) {
      for (double lat : latitudes) {
        for (int type : {0, 1, 2, 3}) {
          // The label decides which sets get types 1 to 3, so renaming a table entry without
          // "Auxiliary" would silently drop those runs.
          const bool auxiliary = std::string(set.name).find("Auxiliary") != std::string::npos;
          if (type != 0 && !auxiliary) continue;
          for (const double *sphere : {kSphere, kEllipsoid}) {
            Parm p;
            p.v[2] = cm * kDeg;
            p.v[6] = lat * kDeg;
            p.v[12] = type;
            check_set(set, sphere, p,
                      std::string(set.name) + " cm " + std::to_string(cm) + " lat " +
                          std::to_string(lat) + " type " + std::to_string(type) +
                          (sphere[1] == 0 ? " sphere" : " ellipsoid"));
          }
        }
      }
    }
  }
}

TEST(AzimuthalHorizonSets, PerspectiveOutlinesAreValidRings) {
  const Set vertical = {"Vertical_Near_Side_Perspective",
                        qo_hzn_vertical_near_side_perspective_vector,
                        qo_prj_vertical_near_side_perspective_vector, perspective_centre};
  // The centre is on the equator by definition, so the latitude is a fixed 0 and slot 11 is not
  // read.
  const Set geostationary = {"Geostationary_Satellite", qo_hzn_geostationary_satellite_vector,
                             qo_prj_geostationary_satellite_vector,
                             [](const double *v, double *lon, double *lat) {
                               *lon = v[10];
                               *lat = 0;
                             }};
  const double latitudes[] = {0, 90, -90, 45, -30, 60, 89.9};
  // Metres above the surface. On a sphere the visible cap has radius acos(a / (a + h)): 60 degrees
  // for h = a, about 81.3 for 35786 km and only about 0.1 for 10 m.
  const double heights[] = {1000e3, 35786e3, kWgs84A / 10, kWgs84A, 10};
  for (double cm : kMeridians) {
    for (double h : heights) {
      for (const double *sphere : {kSphere, kEllipsoid}) {
        const std::string tail = " cm " + std::to_string(cm) + " h " + std::to_string(h) +
                                 (sphere[1] == 0 ? " sphere" : " ellipsoid");
        for (double lat : latitudes) {
          // A viewpoint 10 m above a flattened earth stands inside the sphere of radius a away
          // from the equator; that case has its own test.
          if (h == 10 && sphere[1] != 0 && lat != 0) continue;
          Parm p;
          p.v[10] = cm * kDeg;
          p.v[11] = lat * kDeg;
          p.v[14] = h;
          check_set(vertical, sphere, p, "vertical lat " + std::to_string(lat) + tail);
        }
        // Stands outside the latitude loop because this projection takes no latitude. The 10 m
        // height is kept on the ellipsoid too, as the viewpoint is above the equator.
        for (int option : {0, 1}) {
          Parm p;
          p.v[10] = cm * kDeg;
          p.v[14] = h;
          p.v[15] = option;
          check_set(geostationary, sphere, p, "geostationary option " + std::to_string(option) + tail);
        }
      }
    }
  }
}

TEST(AzimuthalHorizonSets, SystemsGenerateTheirHorizons) {
  // Through a projected system: the projected horizon in feet about the false origin, which lies
  // inside it, and the geographic horizon in degrees.
  using hzn_test::Cs;
  using hzn_test::Parms;
  // In the system's linear unit, the foot, so the false origin is 304.8 m east and 609.6 m south
  // of the unshifted one.
  const Parms origin = {{"False_Easting", 1000}, {"False_Northing", -2000}};
  struct Case {
    const char *projection;
    Parms parms;
  } cases[] = {
      {"Stereographic", {{"Central_Meridian", -179}, {"Scale_Factor", 1}, {"Latitude_Of_Origin", 45}}},
      {"Stereographic_Auxiliary_Sphere",
       {{"Central_Meridian", 180}, {"Scale_Factor", 2}, {"Auxiliary_Sphere_Type", 3}}},
      {"Double_Stereographic",
       {{"Central_Meridian", 5.38763888888889}, {"Scale_Factor", 0.9999079},
        {"Latitude_Of_Origin", 52.15616055555555}}},
      {"Stereographic_North_Pole", {{"Central_Meridian", 0}, {"Standard_Parallel_1", 71}}},
      {"Stereographic_South_Pole", {{"Central_Meridian", 180}, {"Standard_Parallel_1", -71}}},
      {"Polar_Stereographic_Variant_A",
       {{"Longitude_Of_Origin", 0}, {"Scale_Factor", 0.994}, {"Latitude_Of_Origin", 90}}},
      {"Polar_Stereographic_Variant_B", {{"Longitude_Of_Origin", 140}, {"Standard_Parallel_1", -71}}},
      {"Polar_Stereographic_Variant_C", {{"Longitude_Of_Origin", 140}, {"Standard_Parallel_1", -67}}},
      {"Azimuthal_Equidistant", {{"Central_Meridian", -179}, {"Latitude_Of_Origin", 30}}},
      {"Azimuthal_Equidistant_Auxiliary_Sphere",
       {{"Central_Meridian", 0}, {"Latitude_Of_Origin", 90}, {"Auxiliary_Sphere_Type", 1}}},
      {"Lambert_Azimuthal_Equal_Area", {{"Central_Meridian", 10}, {"Latitude_Of_Origin", 52}}},
      {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere",
       {{"Central_Meridian", 10}, {"Latitude_Of_Origin", -90}, {"Auxiliary_Sphere_Type", 3}}},
      {"Vertical_Near_Side_Perspective",
       {{"Longitude_Of_Center", 180}, {"Latitude_Of_Center", 60}, {"Height", 35786000}}},
      {"Geostationary_Satellite", {{"Longitude_Of_Center", -75}, {"Height", 35786000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.projection);
    Parms parms = origin;
    parms.insert(parms.end(), c.parms.begin(), c.parms.end());
    Cs cs(hzn_test::projcs(c.projection, parms, hzn_test::kWgs84InvF, "Foot", 0.3048));
    // Unlike in check_set, a failing ASSERT here ends the whole test, and the projections after
    // this one are not tried.
    ASSERT_NE(cs.obj, nullptr);
    Horizon pcs(qo_horizon_pcs_generate(cs.obj));
    ASSERT_NE(pcs, nullptr);
    hzn_test::expect_valid(pcs.get(), c.projection);
    // The point is the false origin in feet; using metres here would test a different place.
    EXPECT_TRUE(in_ring(pcs->coords, pcs->num_points, 1000, -2000));
    Horizon gcs(qo_horizon_gcs_generate(cs.obj));
    ASSERT_NE(gcs, nullptr);
    // Only the ring's validity is checked. This horizon is in degrees, whereas valid_at shifts
    // copies by 2 pi and so works in radians.
    hzn_test::expect_valid(gcs.get(), c.projection, -1);
  }
}

}  // namespace

}  // namespace azimuthal_sets_test

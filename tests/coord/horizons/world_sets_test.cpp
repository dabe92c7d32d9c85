// The world-map horizon sets: the Hammer-Aitoff ring moved inside the oval, the pseudocylindrical
// and modified world maps' projected outlines, and the perspective cylindrical rectangle with its
// traced oblique outline. Every horizon is checked as a ring over a table of central meridians,
// with the map's centre inside and its points mapping to finite coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/horizon_fixture.h"
#include "coord/horizons/qo_hzn_names.h"

namespace world_sets_test {

namespace {

using namespace hzn_test;

// A centred map, one whose edge meridian is longitude 0 so that its ring runs from 0 to 2 pi, and
// one whose ring runs past -180 degrees. The three lead to different replicate flags.
constexpr double kCentralMeridians[] = {0.0, 180.0, -179.0};

// Whether a point is valid under a horizon: inside an inclusive part (when there is one) and in
// no excluded part, the copies that replicate asks for included.
bool valid_at(const QO_HORIZON *h, double x, double y) {
  // The first part's num_parts gives the length of the whole array, so h must point at part 0 and
  // not at a later part.
  bool any_inclusive = false, inside = false, excluded = false;
  for (int k = 0; k < h[0].num_parts; ++k) {
    const QO_HORIZON &p = h[k];
    std::vector<double> shifts = {0.0};
    // The point is shifted, not the ring: a copy of the part lying 2 pi to the west holds x
    // exactly when the part itself holds x + 2 pi. The east copy works the other way round.
    if (p.replicate & QO_HORIZON_REPLICATE_WEST) shifts.push_back(2 * kPi);
    if (p.replicate & QO_HORIZON_REPLICATE_EAST) shifts.push_back(-2 * kPi);
    bool hit = false;
    for (double s : shifts) hit = hit || in_part(p, x + s, y);
    if (p.inclusive != 0) {
      any_inclusive = true;
      inside = inside || hit;
    } else {
      excluded = excluded || hit;
    }
  }
  // An excluded part wins over an inclusive one. When the horizon has only excluded parts, as the
  // oblique perspective map with its pole inside, a point outside them is valid.
  return (inside || !any_inclusive) && !excluded;
}

// Checks a projected ring after dropping consecutive repeats: where an outline's pole line
// shrinks to a point on the map, its two corners land on the same spot.
void expect_valid_ring(const QO_HORIZON *h, const std::string &what) {
  ASSERT_NE(h, nullptr) << what;
  std::vector<double> pts;
  for (int i = 0; i < h->num_points; ++i) {
    const double x = h->coords[2 * i], y = h->coords[2 * i + 1];
    // Only a point equal to the one just kept is dropped, by exact comparison. The closing point,
    // which repeats the first one, stays, because other points lie between them.
    if (!pts.empty() && pts[pts.size() - 2] == x && pts.back() == y) continue;
    pts.push_back(x);
    pts.push_back(y);
  }
  // A shallow copy with its own point count and coordinates leaves the caller's horizon untouched.
  // Its coords point into pts, so the view must not outlive this function.
  QO_HORIZON view = *h;
  view.coords = pts.data();
  view.num_points = static_cast<int32_t>(pts.size() / 2);
  expect_valid_part(view, what, 1);
}

// One row of expectations per map: the horizon set under test, the projection it must agree with,
// and the values the shared tests compare. The vectors are held by reference, so their addresses
// identify them.
struct WorldSet {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
  int points;  // of the projected outline
  // In the table 0x55 goes with flags 0x16 and 0x99 with 0x1e, which is 0x16 plus bit 0x08. The
  // Winkel tripel test below shows one map switching between the two pairs.
  uint8_t pole, flags;
  // The number of slots that dflts reports as filled: 3 for slots 0 to 2, and 4 when extra_slot
  // names one more.
  int defaults;
  int extra_slot;  // of the fourth default parameter, or -1
  bool ellipsoid;  // drawn on WGS 84 (else on the sphere)
};

const WorldSet kWorldSets[] = {
    {"hammer aitoff", qo_hzn_hammer_aitoff_vector, qo_prj_hammer_aitoff_vector, 1465, 0x55, 0x16, 3,
     -1, false},
    {"aitoff", qo_hzn_aitoff_vector, qo_prj_aitoff_vector, 1465, 0x55, 0x16, 3, -1, false},
    {"craster", qo_hzn_craster_parabolic_vector, qo_prj_craster_parabolic_vector, 1465, 0x55, 0x16,
     3, -1, false},
    {"eckert i", qo_hzn_eckert_i_vector, qo_prj_eckert_i_vector, 7, 0x99, 0x1e, 3, -1, false},
    {"eckert ii", qo_hzn_eckert_ii_vector, qo_prj_eckert_ii_vector, 7, 0x99, 0x1e, 3, -1, false},
    {"eckert iii", qo_hzn_eckert_iii_vector, qo_prj_eckert_iii_vector, 1467, 0x99, 0x1e, 3, -1,
     false},
    {"eckert iv", qo_hzn_eckert_iv_vector, qo_prj_eckert_iv_vector, 1467, 0x99, 0x1e, 3, -1, false},
    {"eckert iv aux", qo_hzn_eckert_iv_auxs_vector, qo_prj_eckert_iv_auxiliary_sphere_vector, 1467,
     0x99, 0x1e, 4, 12, true},
    {"eckert v", qo_hzn_eckert_v_vector, qo_prj_eckert_v_vector, 1467, 0x99, 0x1e, 3, -1, false},
    {"eckert vi", qo_hzn_eckert_vi_vector, qo_prj_eckert_vi_vector, 1467, 0x99, 0x1e, 3, -1, false},
    {"eckert vi aux", qo_hzn_eckert_vi_auxs_vector, qo_prj_eckert_vi_auxiliary_sphere_vector, 1467,
     0x99, 0x1e, 4, 12, true},
    {"equal earth", qo_hzn_equal_earth_vector, qo_prj_equal_earth_vector, 1467, 0x99, 0x1e, 3, -1,
     true},
    {"flat polar quartic", qo_hzn_flat_polar_quartic_vector, qo_prj_flat_polar_quartic_vector, 1467,
     0x99, 0x1e, 3, -1, false},
    {"loximuthal", qo_hzn_loximuthal_vector, qo_prj_loximuthal_vector, 3363, 0x55, 0x16, 4, 6,
     false},
    {"mollweide", qo_hzn_mollweide_vector, qo_prj_mollweide_vector, 1465, 0x55, 0x16, 3, -1, false},
    {"mollweide aux", qo_hzn_mollweide_auxs_vector, qo_prj_mollweide_auxiliary_sphere_vector, 1465,
     0x55, 0x16, 4, 12, true},
    {"natural earth", qo_hzn_natural_earth_vector, qo_prj_natural_earth_vector, 1467, 0x99, 0x1e, 3,
     -1, false},
    {"natural earth ii", qo_hzn_natural_earth_ii_vector, qo_prj_natural_earth_ii_vector, 1467, 0x99,
     0x1e, 3, -1, false},
    {"polyconic", qo_hzn_polyconic_vector, qo_prj_polyconic_vector, 1465, 0x55, 0x16, 4, 6, true},
    {"quartic authalic", qo_hzn_quartic_authalic_vector, qo_prj_quartic_authalic_vector, 1465, 0x55,
     0x16, 3, -1, false},
    {"robinson", qo_hzn_robinson_vector, qo_prj_robinson_vector, 1467, 0x99, 0x1e, 3, -1, false},
    {"robinson mervant", qo_hzn_robinson_mervant_vector, qo_prj_robinson_mervant_vector, 1467, 0x99,
     0x1e, 3, -1, false},
    {"sinusoidal", qo_hzn_sinusoidal_vector, qo_prj_sinusoidal_vector, 1465, 0x55, 0x16, 3, -1,
     true},
    {"times", qo_hzn_times_vector, qo_prj_times_vector, 1467, 0x99, 0x1e, 3, -1, false},
    {"van der grinten i", qo_hzn_van_der_grinten_i_vector, qo_prj_van_der_grinten_i_vector, 1465,
     0x55, 0x16, 3, -1, false},
    {"van der grinten i aux", qo_hzn_van_der_grinten_i_auxs_vector,
     qo_prj_van_der_grinten_i_auxiliary_sphere_vector, 1465, 0x55, 0x16, 4, 12, true},
    {"wagner v", qo_hzn_wagner_v_vector, qo_prj_wagner_v_vector, 1443, 0x99, 0x1e, 3, -1, false},
    {"winkel i", qo_hzn_winkel_i_vector, qo_prj_winkel_i_vector, 1467, 0x99, 0x1e, 4, 3, false},
    {"winkel ii", qo_hzn_winkel_ii_vector, qo_prj_winkel_ii_vector, 1467, 0x99, 0x1e, 4, 3, false},
    {"winkel tripel", qo_hzn_winkel_tripel_vector, qo_prj_winkel_tripel_vector, 1467, 0x99, 0x1e, 4,
     3, false},
};

// The parameter array of a world map: central meridian, a standard or central parallel for the
// sets that take one, and authalic latitudes on the auxiliary spheres.
std::vector<double> world_parm(const WorldSet &s, double cm_deg) {
  std::vector<double> v(QO_PARM_ARRAY_SIZE, 0.0);
  v[2] = cm_deg * kDeg;
  // A parallel short of the pole keeps the Winkel tripel's poles as lines, which its 0x99 and 0x1e
  // in the table rely on; at 90 degrees it would report 0x55 and 0x16.
  if (s.extra_slot == 3) v[3] = 50.467 * kDeg;
  if (s.extra_slot == 6) v[6] = 30 * kDeg;
  if (s.extra_slot == 12) v[12] = 3;
  return v;
}

// Walks every set over the central meridians with its sphere pair and a fresh parameter array.
template <typename Check>
void each_world_case(Check check) {
  // The check receives a newly built array in each case because the horizon calls write to it, for
  // example by setting slot 2 to zero. A shared array would carry one case's changes into the
  // next.
  for (const WorldSet &s : kWorldSets) {
    for (double cm : kCentralMeridians) {
      const std::string what = std::string(s.name) + " cm " + std::to_string(cm);
      SCOPED_TRACE(what);
      check(s, s.ellipsoid ? kEllipsoid : kSphere, cm, world_parm(s, cm), what);
    }
  }
}

// Asks for the outline with the table's central meridians in slot 2, yet expects a ring about x =
// 0, since the projected horizon is drawn before any central meridian or false origin is applied.
TEST(WorldHorizonSets, ProjectedOutlinesAreRingsAboutTheNaturalOrigin) {
  each_world_case([](const WorldSet &s, const double *sphere, double, std::vector<double> parm,
                     const std::string &what) {
    Horizon h(s.hzn.horizon_pcs(sphere, parm.data()));
    // A failed ASSERT inside the lambda leaves only that lambda, so the walk goes on with the next
    // case.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_points, s.points);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, QO_HORIZON_REPLICATE_NONE);
    EXPECT_EQ(parm[2], 0.0);  // drawn about the natural origin
    expect_valid_ring(h.get(), what);
    EXPECT_TRUE(valid_at(h.get(), 0.0, 0.0));
    // Symmetric about x = 0 whatever the central meridian: its widest points balance.
    double lo = 0, hi = 0;
    // Starting both bounds at 0 is sound because the origin was just found inside the ring, so lo
    // ends at or below 0 and hi at or above it.
    for (int i = 0; i < h->num_points; ++i) {
      lo = std::fmin(lo, h->coords[2 * i]);
      hi = std::fmax(hi, h->coords[2 * i]);
    }
    // The tolerance is relative to the half-width, so it suits maps of different widths.
    EXPECT_NEAR(lo, -hi, 1e-6 * hi);
  });
}

// Checks the longitude/latitude ring against the projection itself: points of the ring must map to
// finite coordinates, and the map's centre must be valid. It then compares the reported
// information with the table.
TEST(WorldHorizonSets, GeographicHorizonAndInformation) {
  each_world_case([](const WorldSet &s, const double *sphere, double cm, std::vector<double> parm,
                     const std::string &what) {
    // The untouched copy is needed twice: the forward check must see the real central meridian,
    // and info gets it back after horizon_gcs has had the chance to change the array.
    const std::vector<double> given = parm;
    Horizon g(s.hzn.horizon_gcs(sphere, parm.data()));
    ASSERT_NE(g, nullptr);
    expect_valid(g.get(), what);
    expect_forward_finite(g.get(), s.prj, sphere, given.data(), what);
    // Brings the central meridian into the range -pi to pi, where the ring is expected to be
    // centred; 180 degrees stays at pi and -179 stays as it is.
    const double c = std::remainder(cm * kDeg, 2 * kPi);
    EXPECT_TRUE(valid_at(g.get(), c, 0.0));
    EXPECT_TRUE(valid_at(g.get(), c, 60 * kDeg));
    // A ring about 180 degrees covers about 0 to 360, so only a copy to the west is needed to
    // reach negative longitudes. Rings about 0 and -179 are expected to be copied both ways.
    const int replicate = cm == 180.0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_BOTH;
    EXPECT_EQ(g->replicate, replicate);
    // Only sets with a plain rectangle are held to these corners; the others return a polygon with
    // its own margins. Longitudes stop 2e-7 radians short of the antimeridian, while latitudes
    // reach the poles exactly.
    if (cm == 0.0 && g->kind == QO_HORIZON_RECT) {
      EXPECT_EQ(g->coords[0], -kPi + 2e-7);
      EXPECT_EQ(g->coords[2], kPi - 2e-7);
      EXPECT_EQ(g->coords[1], -kPi / 2);
      EXPECT_EQ(g->coords[3], kPi / 2);
    }
    // Zeroed first, so that the exact comparisons of flags and flags2 do not depend on leftover
    // bits.
    qo_pcsinfo info{};
    parm = given;
    // The array holds radians and kDeg is passed as the angular unit, so the central meridian
    // comes back in degrees and can be compared with cm directly.
    ASSERT_EQ(s.hzn.info(&info, nullptr, sphere, parm.data(), kDeg), 0);
    EXPECT_NEAR(info.central_meridian, cm, 1e-9);
    EXPECT_EQ(info.pole, s.pole);
    EXPECT_EQ(info.flags, s.flags);
    EXPECT_EQ(info.flags2, 0);
  });
}

// Checks which default parameters a set supplies, and which optional members of its vector are
// present.
TEST(WorldHorizonSets, DefaultsExtentAndRasterMembers) {
  for (const WorldSet &s : kWorldSets) {
    // The slots must start as null: the loop takes a non-null slot as one that dflts filled, and
    // then deletes what it finds there.
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(s.hzn.dflts(slots), s.defaults) << s.name;
    for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i) {
      // An extra_slot of -1 never equals an index, so rows without a fourth parameter expect slots
      // 0 to 2 and nothing else.
      const bool expected = i <= 2 || i == s.extra_slot;
      EXPECT_EQ(slots[i] != nullptr, expected) << s.name << " slot " << i;
      qo_object_del(slots[i]);
    }
    // Compared by address: the polyconic set is the one row expected to have no pcsminmax, and the
    // rest must have it.
    EXPECT_EQ(s.hzn.pcsminmax == nullptr, &s.hzn == &qo_hzn_polyconic_vector) << s.name;
    EXPECT_EQ(s.hzn.horizon_gcs_raster, nullptr);
    EXPECT_EQ(s.hzn.horizon_pcs_raster, nullptr);
  }
}

// ---- Hammer-Aitoff ----

double hammer_margin(double lat) {
  // The margin, in radians, depends on the size of the latitude alone: -29 degrees gives 1e-7,
  // -46.5 gives 1.5e-7 and -66.5 gives 2e-7. Exactly 0 has its own, far smaller margin, so the
  // equator must be passed as a true zero.
  const double l = std::fabs(lat);
  return l == 0 ? 2e-13 : l < 45 ? 1e-7 : l < 60 ? 1.5e-7 : 2e-7;
}

// The west edge point at latitude lat (degrees) as the projection draws it.
std::pair<double, double> hammer_edge(double lat) {
  // The point goes in as longitude and latitude in radians about a zero central meridian. The
  // forward call works in place, so the same array holds x and y when it is read below.
  double p[1][2] = {{hammer_margin(lat) - kPi, lat * kDeg}};
  double parm[QO_PARM_ARRAY_SIZE] = {};
  qo_prj_hammer_aitoff_vector.forward(kSphere, parm, 1, p, nullptr, nullptr);
  return {p[0][0], p[0][1]};
}

// Recomputes chosen edge points with the projection and measures how far the ring's points lie
// from them, which separates the one-metre move from the angular margin.
TEST(HammerAitoffHorizon, RingMovesOneMetreInsideTheEdgeButNotAtPolesAndEquator) {
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[2] = 1.0;
  Horizon h(qo_hzn_hammer_aitoff_vector.horizon_pcs(kSphere, parm));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(parm[2], 0.0);
  const double *c = h->coords;
  // Index, latitude (degrees) of the edge point before it moved; whether it moved.
  struct Pt {
    // Index 0 is the south pole. Steps are 0.1 degrees up to index 10 at -89, then 0.25 degrees up
    // to index 722 at 89, then 0.1 again to the north pole at 732. So index 100 is -89 + 90 * 0.25
    // = -66.5, and the equator is 10 + 89 / 0.25 = 366.
    int index;
    double lat;
    bool moved;
  } const pts[] = {{1, -89.9, true},   {10, -89.0, true},  {11, -88.75, true}, {100, -66.5, true},
                   {180, -46.5, true}, {250, -29.0, true}, {366, 0.0, false},  {367, 0.25, true},
                   {500, 33.5, true},  {600, 58.5, true},  {722, 89.0, true},  {731, 89.9, true}};
  for (const Pt &p : pts) {
    SCOPED_TRACE(p.index);
    const auto [x, y] = hammer_edge(p.lat);
    const double moved = std::hypot(c[2 * p.index] - x, c[2 * p.index + 1] - y);
    if (p.moved) {
      EXPECT_NEAR(moved, 1.0, 1e-6);
      EXPECT_GT(c[2 * p.index], x);  // into the map
    } else {
      // Exact equality: the equator point must be the projection's own result, with no rounding
      // from a move of zero length.
      EXPECT_EQ(moved, 0.0);
    }
    // The east half mirrors the west.
    EXPECT_EQ(c[2 * (1464 - p.index)], -c[2 * p.index]);
    // West point i pairs with east point 1464 - i at the same height, so index 1 at -89.9 degrees
    // matches index 1463.
    EXPECT_EQ(c[2 * (1464 - p.index) + 1], c[2 * p.index + 1]);
  }
  for (int pole : {0, 732, 1464}) EXPECT_EQ(c[2 * pole], 0.0) << pole;
  // With x zero at both ends, as checked above, equal y values mean that the ring closes exactly
  // on the south pole.
  EXPECT_EQ(c[1], c[2 * 1464 + 1]);
  EXPECT_LT(c[1], 0);
  EXPECT_GT(c[2 * 732 + 1], 0);
}

// Builds a reference ring for central meridian 0 and expects the other rings to be that ring
// shifted in longitude, with copies requested to suit where the shifted ring lies.
TEST(HammerAitoffHorizon, GeographicRingFollowsTheCentralMeridian) {
  struct Case {
    double cm;
    int replicate;
  } const cases[] = {{0, QO_HORIZON_REPLICATE_BOTH},
                     {90, QO_HORIZON_REPLICATE_BOTH},
                     {180, QO_HORIZON_REPLICATE_WEST},
                     {-180, QO_HORIZON_REPLICATE_EAST},
                     {-179, QO_HORIZON_REPLICATE_BOTH}};
  double base[QO_PARM_ARRAY_SIZE] = {};
  Horizon ref(qo_hzn_hammer_aitoff_vector.horizon_gcs(kSphere, base));
  ASSERT_NE(ref, nullptr);
  for (const Case &k : cases) {
    const std::string what = "cm " + std::to_string(k.cm);
    SCOPED_TRACE(what);
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[2] = k.cm * kDeg;
    // Saved before the call because horizon_gcs sets slot 2 to zero, which the test then confirms;
    // the forward check and the shift below still need the real value.
    const double given = parm[2];
    Horizon g(qo_hzn_hammer_aitoff_vector.horizon_gcs(kSphere, parm));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(parm[2], 0.0);
    EXPECT_EQ(g->num_points, 1465);
    EXPECT_EQ(g->inclusive, 1);
    EXPECT_EQ(g->replicate, k.replicate);
    expect_valid(g.get(), what);
    double fparm[QO_PARM_ARRAY_SIZE] = {};
    fparm[2] = given;
    expect_forward_finite(g.get(), qo_prj_hammer_aitoff_vector, kSphere, fparm, what);
    const double c = std::remainder(given, 2 * kPi);
    // Comparing point by point also fixes the order and the start of the ring. For -180 degrees
    // the shift is -pi, so the ring covers about -2 pi to 0 and needs only the copy to the east.
    for (int i = 0; i < g->num_points; ++i)
      ASSERT_NEAR(g->coords[2 * i], ref->coords[2 * i] + c, 1e-12) << i;
    EXPECT_TRUE(valid_at(g.get(), c, 0.0));
    // 3.14 is about 0.0016 radians short of pi, far more than the ring's margin, so the point must
    // still be inside.
    EXPECT_TRUE(valid_at(g.get(), c + 3.14, 0.5));
    EXPECT_FALSE(valid_at(g.get(), c + kPi, 0.5));  // the antimeridian of the map
  }
  // Near the equator the ring lies within a hair of the antimeridian; near the poles it is
  // pulled in by its metre more.
  EXPECT_NEAR(ref->coords[2 * 366], -kPi + 2e-13, 1e-12);
  // Index 100 is latitude -66.5, where the margin alone is 2e-7. A longitude further in than that
  // shows that the metre's move carries over into the geographic ring, and the upper bound keeps
  // the move small.
  EXPECT_GT(ref->coords[2 * 100], -kPi + 2e-7);
  EXPECT_LT(ref->coords[2 * 100], -kPi + 1e-4);
  EXPECT_NEAR(ref->coords[1], -kPi / 2, 1e-12);
  EXPECT_NEAR(ref->coords[2 * 732 + 1], kPi / 2, 1e-12);
}

// Takes the extent from a full coordinate system, so the false easting and northing are included
// and must be subtracted before comparing with the oval's axes.
TEST(HammerAitoffHorizon, InformationDefaultsAndExtent) {
  Cs cs(projcs("Hammer_Aitoff",
               {{"False_Easting", 1000}, {"False_Northing", -2000}, {"Central_Meridian", 10}}));
  ASSERT_NE(cs.obj, nullptr);
  double min[2], max[2];
  ASSERT_EQ(qo_hzn_hammer_aitoff_vector.pcsminmax(cs.obj, min, max), 1);
  // The oval's semi-axes are 2 sqrt 2 a and sqrt 2 a.
  EXPECT_NEAR(max[0] - 1000, 2 * std::sqrt(2.0) * kWgs84A, 1e-3);
  EXPECT_NEAR(min[0] - 1000, -2 * std::sqrt(2.0) * kWgs84A, 1e-3);
  EXPECT_NEAR(max[1] + 2000, std::sqrt(2.0) * kWgs84A, 1e-3);
  expect_inside(cs, 10, 0);
  // With the central meridian at 10 the map's west edge is at -170 degrees, so -169.9 is a point
  // only a tenth of a degree inside it.
  expect_inside(cs, -169.9, 70);
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  EXPECT_EQ(qo_hzn_hammer_aitoff_vector.dflts(slots), 3);
  EXPECT_EQ(slots[6], nullptr);
  for (qo_struct_t *s : slots) qo_object_del(s);
}

// ---- Pseudocylindrical sets' own outlines ----

// Expects the projected ring's points at the given indices to be the projection's images of the
// given longitude/latitude points (radians).
void expect_images(const QO_HORIZON *h, const QO_PRJ_VECTOR &prj,
                   const std::vector<std::pair<int, std::pair<double, double>>> &pts) {
  for (const auto &[index, ll] : pts) {
    double p[1][2] = {{ll.first, ll.second}};
    // The parameters stay zero here, so a ring matches only if it was drawn about the natural
    // origin, whatever central meridian the caller asked for.
    double parm[QO_PARM_ARRAY_SIZE] = {};
    prj.forward(kSphere, parm, 1, p, nullptr, nullptr);
    // No tolerance: the ring must come from the same doubles put through the same projection, so
    // even a slightly different margin may show up as a failure.
    EXPECT_EQ(h->coords[2 * index], p[0][0]) << index;
    EXPECT_EQ(h->coords[2 * index + 1], p[0][1]) << index;
  }
}

// Pins the exact edge longitudes of three outlines. The margins differ by map, and for Natural
// Earth II by latitude as well.
TEST(PseudocylindricalHorizon, OwnRingsAreTheGivenPointsProjected) {
  const double hp = kPi / 2, w2 = kPi - 2e-13, w6 = kPi - 6e-13, w9 = kPi - 2e-9;
  double parm[QO_PARM_ARRAY_SIZE] = {};
  // A central meridian of 0.3 radians must leave no trace in the projected rings, because
  // expect_images projects with zero.
  parm[2] = 0.3;
  Horizon e2(qo_hzn_eckert_ii_vector.horizon_pcs(kSphere, parm));
  ASSERT_NE(e2, nullptr);
  expect_images(e2.get(), qo_prj_eckert_ii_vector,
                {{0, {-w2, -hp}},
                 {1, {-w2, 0}},
                 {2, {-w2, hp}},
                 {3, {w2, hp}},
                 {4, {w2, 0}},
                 {5, {w2, -hp}},
                 {6, {-w2, -hp}}});
  Horizon e1(qo_hzn_eckert_i_vector.horizon_pcs(kSphere, parm));
  ASSERT_NE(e1, nullptr);
  EXPECT_EQ(-w9, -3.141592651589793);
  expect_images(e1.get(), qo_prj_eckert_i_vector, {{0, {-w9, -hp}}, {3, {w9, hp}}});
  Horizon ne(qo_hzn_natural_earth_ii_vector.horizon_pcs(kSphere, parm));
  ASSERT_NE(ne, nullptr);
  // The west side runs north over indices 0 to 732 and the east side south over 733 to 1465, with
  // 1466 closing the ring. The wider margin w6 applies beyond 89 degrees on both sides, so indices
  // 10 and 11 lie on either side of a change.
  expect_images(ne.get(), qo_prj_natural_earth_ii_vector,
                {{0, {-w6, -hp}},
                 {10, {-w6, -89 * kDeg}},
                 {11, {-w2, -88.75 * kDeg}},
                 {366, {-w2, 0}},
                 {722, {-w2, 89 * kDeg}},
                 {723, {-w6, 89.1 * kDeg}},
                 {732, {-w6, hp}},
                 {733, {w6, hp}},
                 {1099, {w2, 0}},
                 {1455, {w2, -89 * kDeg}},
                 {1465, {w6, -hp}},
                 {1466, {-w6, -hp}}});
  // Includes both east pole corners, so this also shows that the poles are lines with width and
  // not points at x = 0.
  for (int i = 733; i <= 1465; ++i) ASSERT_GT(ne->coords[2 * i], 0) << i;
}

// The Winkel tripel averages the Aitoff map, whose poles are points, with a cylindrical map scaled
// by the cosine of the standard parallel. At 90 or -90 degrees that scale vanishes, and the pole
// lines vanish with it.
TEST(PseudocylindricalHorizon, WinkelTripelPolesArePointsOnlyWithAPolarParallel) {
  struct Case {
    double sp1;
    uint8_t pole, flags;
  } const cases[] = {{90, 0x55, 0x16}, {-90, 0x55, 0x16}, {50.467, 0x99, 0x1e}, {0, 0x99, 0x1e}};
  for (const Case &k : cases) {
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[3] = k.sp1 * kDeg;
    qo_pcsinfo info{};
    ASSERT_EQ(qo_hzn_winkel_tripel_vector.info(&info, nullptr, kSphere, parm, kDeg), 0);
    EXPECT_EQ(info.pole, k.pole) << k.sp1;
    EXPECT_EQ(info.flags, k.flags) << k.sp1;
    // The outline keeps its pole lines, which shrink to points with a polar parallel.
    Horizon h(qo_hzn_winkel_tripel_vector.horizon_pcs(kSphere, parm));
    ASSERT_NE(h, nullptr);
    // The point count does not follow the pole code: with a polar parallel it is still 1467 and
    // not the 1465 of the maps with pole points.
    EXPECT_EQ(h->num_points, 1467);
    expect_valid_ring(h.get(), "winkel tripel " + std::to_string(k.sp1));
  }
}

// Compares each plain map with its auxiliary-sphere twin, first in the information they report and
// then in the size of their outlines.
TEST(PseudocylindricalHorizon, AuxiliarySphereReportsAsThePlainMapAndDrawsOnItsSphere) {
  struct Pair {
    const QO_HZN_VECTOR &plain, &aux;
  } const pairs[] = {
      {qo_hzn_mollweide_vector, qo_hzn_mollweide_auxiliary_sphere_vector},
      {qo_hzn_eckert_iv_vector, qo_hzn_eckert_iv_auxiliary_sphere_vector},
      {qo_hzn_eckert_vi_vector, qo_hzn_eckert_vi_auxiliary_sphere_vector},
      {qo_hzn_van_der_grinten_i_vector, qo_hzn_van_der_grinten_i_auxiliary_sphere_vector}};
  for (const Pair &p : pairs) {
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[2] = 0.2;
    parm[12] = 0;
    qo_pcsinfo a{}, b{};
    ASSERT_EQ(p.plain.info(&a, nullptr, kEllipsoid, parm, kDeg), 0);
    ASSERT_EQ(p.aux.info(&b, nullptr, kEllipsoid, parm, kDeg), 0);
    EXPECT_EQ(a.pole, b.pole);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.central_meridian, b.central_meridian);
    // Type 0 draws on the semi-major axis, as the plain map does; type 1 on the semi-minor one.
    Horizon plain(p.plain.horizon_pcs(kSphere, parm));
    // The plain set gets a sphere and the auxiliary one an ellipsoid, so equal coordinates show
    // that type 0 ignores the flattening.
    Horizon same(p.aux.horizon_pcs(kEllipsoid, parm));
    parm[12] = 1;
    Horizon minor(p.aux.horizon_pcs(kEllipsoid, parm));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(same, nullptr);
    ASSERT_NE(minor, nullptr);
    ASSERT_EQ(plain->num_points, minor->num_points);
    // Integer division gives 366 for both 1465 and 1467 points: the west end of the equator, where
    // x is far from zero and the ratio below is well defined.
    const int i = plain->num_points / 4;
    EXPECT_NEAR(same->coords[2 * i], plain->coords[2 * i], 1e-6);
    // The semi-minor axis is a * sqrt(1 - e2), and the outline scales with the radius, so the
    // ratio of the two x values is that square root.
    EXPECT_NEAR(minor->coords[2 * i] / plain->coords[2 * i], std::sqrt(1 - kWgs84E2), 1e-12);
  }
}

// The loximuthal map is not widest at its central parallel. For 40 degrees the half-width is cos
// 40 = 0.766 of pi a at the central parallel and 0.698 / 0.763 = 0.915 at the equator, and it
// peaks a little further on, in the other hemisphere.
TEST(PseudocylindricalHorizon, LoximuthalExtentTakesTheWidestLatitude) {
  struct Case {
    double cp;      // Central_Parallel, degrees
    double widest;  // latitude of the widest point, degrees
  } const cases[] = {{40, -20.6722}, {-40, 20.6722}, {0, 0}, {1e-15 / kDeg, 0}};
  // The last case is a central parallel of 1e-15 radians, close enough to zero that its widest
  // point must come out at the equator like that of an exact zero.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.cp);
    Cs cs(projcs("Loximuthal", {{"False_Easting", 100},
                                {"False_Northing", 0},
                                {"Central_Meridian", 25},
                                {"Central_Parallel", k.cp}}));
    ASSERT_NE(cs.obj, nullptr);
    double min[2], max[2];
    ASSERT_EQ(qo_hzn_loximuthal_vector.pcsminmax(cs.obj, min, max), 1);
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[6] = k.cp * kDeg;
    // Three points on the east edge: the expected widest latitude, the equator and the central
    // parallel. The forward call replaces them with projected coordinates.
    double edge[3][2] = {{kPi, k.widest * kDeg}, {kPi, 0}, {kPi, k.cp * kDeg}};
    qo_prj_loximuthal_vector.forward(kEllipsoid, parm, 3, edge, nullptr, nullptr);
    EXPECT_NEAR(max[0] - 100, edge[0][0], 1.0);
    EXPECT_NEAR(min[0] - 100, -edge[0][0], 1.0);
    // The extent may not be narrower than the map at either of the other two latitudes. The small
    // slack is for a central parallel of 0, where the three points coincide.
    EXPECT_GE(max[0] - 100, edge[1][0] - 1e-6);
    EXPECT_GE(max[0] - 100, edge[2][0] - 1e-6);
    expect_inside(cs, 25, k.cp);
  }
}

// Goes through the generator that works from a coordinate system, not through the vector's own
// member, so here the false easting does appear in the ring.
TEST(PseudocylindricalHorizon, GeneratedOutlineCarriesTheFalseOrigin) {
  Cs cs(projcs("Mollweide",
               {{"False_Easting", 500000}, {"False_Northing", 0}, {"Central_Meridian", 120}}));
  ASSERT_NE(cs.obj, nullptr);
  Horizon h(qo_horizon_pcs_generate(cs.obj));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->num_points, 1465);
  // The first and last points are the south pole, at x = 0 about the natural origin, so what
  // remains is exactly the false easting.
  EXPECT_EQ(h->coords[0], 500000.0);
  EXPECT_EQ(h->coords[2 * 1464], 500000.0);
  expect_inside(cs, 120, 0);
  // The central meridian is 120, so the map's edge is at -60 degrees and this point lies 0.01
  // degrees inside the east edge, reached across the antimeridian.
  expect_inside(cs, -60.01, -80);
  // Polyconic has no extent member: the extent comes from its generated outline.
  Cs poly(projcs("Polyconic", {{"False_Easting", 0},
                               {"False_Northing", 0},
                               {"Central_Meridian", -179},
                               {"Latitude_Of_Origin", 10}}));
  expect_inside(poly, -179, 10);
}

// ---- Perspective cylindrical ----

struct Perspective {
  const char *name;
  double phi1, phi0, p;  // degrees, degrees, ratio
  // A value of -1 means that the limit is not a fixed one and has to come from steep_limit for
  // this row's ratio.
  double lat_limit;      // of the rotated frame, radians
  // The pole code depends on whether the tilted pole falls within lat_limit. With a tilt of 45 the
  // pole sits at 45 degrees in the rotated frame, inside 81, giving 0x06; with a tilt of 5 it sits
  // at 85, cut off, giving 0x00.
  uint8_t pole, flags;
};

// Other tests pick rows by position: 0 for the normal aspect, 1 for the central perspective and 5
// for the north oblique one. New rows belong at the end, or those indices must change too.
const Perspective kPerspectives[] = {
    {"P 1", 0, 0, 1, kPi / 2 - 1e-6, 0x00, 0x16},
    {"central P 0", 0, 0, 0, 81 * kDeg, 0x00, 0x12},
    {"P 0.5", 0, 0, 0.5, kPi / 2 - 1e-6, 0x00, 0x16},
    {"P 0.1", 20, 0, 0.1, -1, 0x00, 0x12},
    {"P -0.5", 0, 0, -0.5, -1, 0x00, 0x12},
    {"north oblique", 0, 30, 1, kPi / 2 - 1e-6, 0x06, 0x16},
    {"south oblique", 10, -30, 1, kPi / 2 - 1e-6, 0x60, 0x16},
    {"near equatorial", 0, 0.0001, 1, kPi / 2 - 8e-6, 0x00, 0x12},
    {"oblique capped", 0, 45, 0, 81 * kDeg, 0x06, 0x12},
    {"oblique within the cap", 0, 5, 0, 81 * kDeg, 0x00, 0x12},
    {"south oblique P 2", 30, -60, 2, kPi / 2 - 1e-6, 0x60, 0x16},
};

std::vector<double> perspective_parm(const Perspective &c, double cm) {
  // Slot 2 takes the central meridian, 3 the standard parallel, 6 the latitude of origin and 16
  // the perspective ratio, which is the one value that is not an angle.
  std::vector<double> v(QO_PARM_ARRAY_SIZE, 0.0);
  v[2] = cm * kDeg;
  v[3] = c.phi1 * kDeg;
  v[6] = c.phi0 * kDeg;
  v[16] = c.p;
  return v;
}

// The 81-degree view's latitude for a perspective point inside the sphere.
double steep_limit(double p) {
  // Solves sin(lat) = tan(81) * (cos(lat) + p) as a quadratic in cos(lat) and takes the larger
  // root. For p = 0 this gives 81 degrees itself, for p = 0.1 about 86.7 and for p = -0.5 about
  // 51.4. The square root needs p between -1 and 1 to be sure of a real value.
  const double g = std::pow(std::tan(81 * kDeg), 2), r = std::sqrt((1 - p * p) * g + 1);
  return std::acos((-p * g + r) / (1 + g));
}

// Checks the projected rectangle against the perspective formula for each row. The tilt does not
// enter the expected corners, because the rectangle belongs to the rotated frame.
TEST(PerspectiveCylindricalHorizon, ProjectedRectangleAndInformation) {
  for (const Perspective &c : kPerspectives) {
    SCOPED_TRACE(c.name);
    std::vector<double> parm = perspective_parm(c, 17);
    const double lat = c.lat_limit > 0 ? c.lat_limit : steep_limit(c.p);
    const double k = std::cos(c.phi1 * kDeg), a = kWgs84A;
    Horizon h(qo_hzn_perspective_cylindrical_vector.horizon_pcs(kEllipsoid, parm.data()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_RECT);
    // The half-width is the semi-major axis times the cosine of the standard parallel times pi,
    // less the margin of 1e-6 radians of longitude.
    EXPECT_NEAR(h->coords[2], a * k * (kPi - 1e-6), 1e-6);
    EXPECT_NEAR(h->coords[3], a * (c.p + k) * std::sin(lat) / (std::cos(lat) + c.p), 1e-3);
    EXPECT_EQ(h->coords[0], -h->coords[2]);
    EXPECT_EQ(h->coords[1], -h->coords[3]);
    qo_pcsinfo info{};
    // Bit 0x08 is set beforehand because a zeroed structure could not show that info clears it;
    // the expected flags in the table do not contain it.
    info.flags = 0x08;  // cleared
    ASSERT_EQ(
        qo_hzn_perspective_cylindrical_vector.info(&info, nullptr, kSphere, parm.data(), kDeg), 0);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_NEAR(info.central_meridian, 17, 1e-12);
  }
  // The central perspective stops at 81 degrees: a tan 81 degrees.
  std::vector<double> central = perspective_parm(kPerspectives[1], 0);
  Horizon h(qo_hzn_perspective_cylindrical_vector.horizon_pcs(kSphere, central.data()));
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(h->coords[3], kWgs84A * std::tan(81 * kDeg), 1e-3);
}

TEST(PerspectiveCylindricalHorizon, ParametersWithoutAMap) {
  struct Case {
    double phi1, p;
  } const cases[] = {{90, 1}, {-90, 0.5}, {0, -1}, {60, -0.5}, {0, -1.0000001}, {0, -3}};
  // Three ways to have no map: cos(phi1) is zero at 90 degrees, so the width vanishes; p +
  // cos(phi1) is zero, as for 60 degrees with -0.5, so the height vanishes; or p is below -1.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi1) + " " + std::to_string(c.p));
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[3] = c.phi1 * kDeg;
    parm[16] = c.p;
    EXPECT_EQ(qo_hzn_perspective_cylindrical_vector.horizon_pcs(kSphere, parm), nullptr);
    EXPECT_EQ(qo_hzn_perspective_cylindrical_vector.horizon_gcs(kSphere, parm), nullptr);
    // A tilt takes the oblique aspect, which must refuse the same parameters as the normal one.
    parm[6] = 20 * kDeg;
    EXPECT_EQ(qo_hzn_perspective_cylindrical_vector.horizon_gcs(kSphere, parm), nullptr);
    qo_pcsinfo info{};
    EXPECT_EQ(qo_hzn_perspective_cylindrical_vector.info(&info, nullptr, kSphere, parm, kDeg), -1);
  }
}

// Without a tilt the horizon is a rectangle just under 2 pi wide. Its west side is the central
// meridian less pi plus the margin, with no wrapping: for -179 that is -359 degrees, written here
// as 1 degree less 2 pi.
TEST(PerspectiveCylindricalHorizon, NormalAspectIsABandOfLatitudes) {
  struct Case {
    double cm;
    double west;
    int replicate;
  } const cases[] = {{0, -kPi + 1e-6, QO_HORIZON_REPLICATE_BOTH},
                     {180, 1e-6, QO_HORIZON_REPLICATE_WEST},
                     {-179, 1 * kDeg - 2 * kPi + 1e-6, QO_HORIZON_REPLICATE_BOTH},
                     {90, -kPi / 2 + 1e-6, QO_HORIZON_REPLICATE_BOTH}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.cm);
    std::vector<double> parm = perspective_parm(kPerspectives[0], k.cm);
    Horizon g(qo_hzn_perspective_cylindrical_vector.horizon_gcs(kSphere, parm.data()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, QO_HORIZON_RECT);
    EXPECT_EQ(g->replicate, k.replicate);
    EXPECT_NEAR(g->coords[0], k.west, 1e-12);
    EXPECT_NEAR(g->coords[2] - g->coords[0], 2 * kPi - 2e-6, 1e-12);
    // Unlike the rectangles of the world maps above, this one stops short of the poles, by 1e-6
    // radians.
    EXPECT_EQ(g->coords[3], kPi / 2 - 1e-6);
    EXPECT_EQ(g->coords[1], -(kPi / 2 - 1e-6));
  }
}

// The oblique aspect: the traced ring's points lie on the projected rectangle's edge, the origin
// and (for a tilt beyond the margin) the tilted pole are valid, the rotated pole is not.
TEST(PerspectiveCylindricalHorizon, ObliqueRingsFollowTheRectangle) {
  for (const Perspective &c : kPerspectives) {
    // Rows without a tilt return a rectangle and are covered by the test of the normal aspect.
    if (c.phi0 == 0) continue;
    for (double cm : kCentralMeridians) {
      const std::string what = std::string(c.name) + " cm " + std::to_string(cm);
      SCOPED_TRACE(what);
      std::vector<double> parm = perspective_parm(c, cm);
      const std::vector<double> given = parm;
      Horizon rect(qo_hzn_perspective_cylindrical_vector.horizon_pcs(kSphere, parm.data()));
      // This call takes the array as the projected call left it, so horizon_pcs must not disturb
      // the central meridian or the tilt here; the checks below compare the ring with both.
      Horizon g(qo_hzn_perspective_cylindrical_vector.horizon_gcs(kSphere, parm.data()));
      ASSERT_NE(rect, nullptr);
      ASSERT_NE(g, nullptr);
      const bool pole_inside = c.pole != 0;
      // When the tilted pole is on the map, the ring goes round the strip left out about the far
      // pole, so it is an excluded part. Otherwise it goes round the map itself.
      EXPECT_EQ(g->inclusive, pole_inside ? 0 : 1);
      EXPECT_EQ(g->replicate, cm == 180 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_BOTH);
      expect_valid(g.get(), what, -1);
      expect_forward_finite(g.get(), qo_prj_perspective_cylindrical_vector, kSphere, given.data(),
                            what);
      const double lam0 = std::remainder(cm * kDeg, 2 * kPi), phi0 = c.phi0 * kDeg;
      EXPECT_TRUE(valid_at(g.get(), lam0, phi0));
      EXPECT_TRUE(valid_at(g.get(), lam0 + 0.5, phi0 / 2));
      if (pole_inside) {
        EXPECT_TRUE(valid_at(g.get(), lam0 + 1, std::copysign(89.9 * kDeg, phi0)));
        // The ring closes through the far pole's corners.
        const int n = g->num_points;
        // The last three points are the two corners at the far pole and the closing point, so n -
        // 2 is a corner and n - 4 is the last traced point. The first and last traced points lie
        // pi to either side of the central meridian, and the sides swap with the sign of the tilt.
        EXPECT_EQ(g->coords[2 * (n - 2) + 1], phi0 > 0 ? -kPi / 2 : kPi / 2);
        EXPECT_NEAR(g->coords[0], lam0 - std::copysign(kPi, phi0), 1e-12);
        EXPECT_NEAR(g->coords[2 * (n - 4)], lam0 + std::copysign(kPi, phi0), 1e-12);
      }
      // Just off the rotated pole, on the antimeridian beyond the tilted true pole, on both
      // sides of it.
      const double rotated_pole = std::copysign(kPi / 2, phi0) - phi0;
      // An offset of 1e-7 radians is less than the outline's margin of 1e-6, so both points fall
      // in the strip that the map leaves out.
      EXPECT_FALSE(valid_at(g.get(), lam0 + kPi - 1e-7, rotated_pole));
      EXPECT_FALSE(valid_at(g.get(), lam0 - kPi + 1e-7, rotated_pole));
      // Each traced point maps onto the rectangle's edge.
      const double x = rect->coords[2], y = rect->coords[3];
      // The corner points and the closing point at the far pole only complete the excluded ring
      // and do not lie on the rectangle's edge, so they are left out of the comparison.
      const int traced = g->num_points - (pole_inside ? 3 : 0);
      // Copied because the forward call overwrites its points in place, and the horizon's own
      // coordinates should stay as they were.
      std::vector<double> pts(g->coords, g->coords + 2 * traced);
      std::vector<double> fparm = given;
      qo_prj_perspective_cylindrical_vector.forward(kSphere, fparm.data(), traced,
                                                    reinterpret_cast<double(*)[2]>(pts.data()),
                                                    nullptr, nullptr);
      for (int i = 0; i < traced; ++i) {
        const double px = pts[2 * i], py = pts[2 * i + 1];
        // The distance to the nearer pair of sides, vertical or horizontal. Absolute values let
        // one corner of the symmetric rectangle stand for all four.
        const double off = std::fmin(std::fabs(std::fabs(px) - x), std::fabs(std::fabs(py) - y));
        // The tolerance grows with the height of the map: where y is 2 a, about 1.28e7 metres, it
        // is 0.01 + 0.013 metres.
        ASSERT_LT(off, 1e-2 + 1e-9 * y) << "point " << i << " at " << px << ", " << py;
        // Needed besides the distance check, since a point level with one side could still lie
        // beyond the end of the other.
        ASSERT_LE(std::fabs(px), x + 1e-2);
        ASSERT_LE(std::fabs(py), y + 1e-2);
      }
    }
  }
}

// 180 and -180 name the same meridian, but the ring stays on the side given, so the copy goes west
// for the first and east for the second.
TEST(PerspectiveCylindricalHorizon, ObliqueRingOnTheAntimeridianIsCopiedOneWay) {
  for (double cm : {180.0, -180.0}) {
    std::vector<double> parm = perspective_parm(kPerspectives[5], cm);
    Horizon g(qo_hzn_perspective_cylindrical_vector.horizon_gcs(kSphere, parm.data()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->replicate, cm > 0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_EAST);
  }
}

// Expected extents are in units of the semi-major axis: x is pi * cos(phi1), and y is (p +
// cos(phi1)) / p at the pole, so p = 0.5 gives 1.5 / 0.5 = 3. For p = 0 that would be unbounded,
// and the 81-degree limit takes over.
TEST(PerspectiveCylindricalHorizon, ExtentAndDefaults) {
  struct Case {
    double phi1, p;
    double x, y;  // in units of a
  } const cases[] = {
      {0, 1, kPi, 2}, {0, 0.5, kPi, 3}, {0, 0, kPi, std::tan(81 * kDeg)}, {60, 1, kPi / 2, 1.5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi1) + " " + std::to_string(c.p));
    Cs cs(projcs("Perspective_Cylindrical",
                 {{"False_Easting", 3000},
                  {"False_Northing", 4000},
                  {"Central_Meridian", 30},
                  {"Latitude_Of_Origin", 0},
                  {"Pseudo_Standard_Parallel_1", c.phi1},
                  {"Perspective_Ratio", c.p}},
                 kWgs84InvF, "Foot", 0.3048));
    ASSERT_NE(cs.obj, nullptr);
    double min[2], max[2];
    ASSERT_EQ(qo_hzn_perspective_cylindrical_vector.pcsminmax(cs.obj, min, max), 1);
    // The false origin is in feet, as the system gives it.
    EXPECT_NEAR(max[0] - 3000, c.x * kWgs84A / 0.3048, 1e-3);
    // The extent uses the full pi, not the outline's pi less 1e-6: that margin is worth over 6
    // metres at the equator, far beyond this tolerance.
    EXPECT_NEAR(min[0] - 3000, -c.x * kWgs84A / 0.3048, 1e-3);
    EXPECT_NEAR(max[1] - 4000, c.y * kWgs84A / 0.3048, 1e-3);
    EXPECT_NEAR(min[1] - 4000, -c.y * kWgs84A / 0.3048, 1e-3);
    expect_inside(cs, 30, 0);
    expect_inside(cs, -120, 45);
  }
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  EXPECT_EQ(qo_hzn_perspective_cylindrical_vector.dflts(slots), 6);
  // The six slots are the usual three plus the standard parallel, the latitude of origin and the
  // perspective ratio, the ones that perspective_parm fills.
  for (int i : {0, 1, 2, 3, 6, 16}) EXPECT_NE(slots[i], nullptr) << i;
  for (qo_struct_t *s : slots) qo_object_del(s);
}

}  // namespace

}  // namespace world_sets_test

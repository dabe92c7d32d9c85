// Vertical methods: the grid methods through vertical transformations (every format and kernel,
// in memory and read on demand, edges, no-data, modes, file lookup, the kernel parameter), the
// interpolation kernels and the variable-step lookup, the offset methods, their checks and file
// names, and the real 15-minute world geoid grid at published points of its model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_vertcs.h"
#include "tests/coord/methods/method_fixture.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace vtm_method_test {

namespace {

using namespace vtest;
using mtest::ParmList;
using mtest::Slots;

qo_struct_t *gcs2d() {
  return mtest::wgs84();
}

qo_struct_t *gcs3d() {
  qo_struct_t *axes[3] = {
      qo_axis_new("Longitude (lon)", "east", 1, qo_angunit_new("Degree", M_PI / 180)),
      qo_axis_new("Latitude (lat)", "north", 2, qo_angunit_new("Degree", M_PI / 180)),
      qo_axis_new("Ellipsoidal height (h)", "up", 3, qo_linunit_new("Meter", 1.0))};
  return qo_geogcs_ext_new("GCS_WGS_1984_3D",
                           qo_datum_new("D", qo_spheroid_new("S", 6378137.0, 1 / 298.257223563)),
                           nullptr, 3, axes, nullptr, nullptr, nullptr);
}

qo_struct_t *vertcs(double direction = 1.0) {
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  parms[QO_VERTCS_DIRECTION_SLOT] = qo_parameter_new("Direction", direction);
  return qo_vertcs_new(direction > 0 ? "Up" : "Down", qo_vdatum_new("V"), parms,
                       qo_linunit_new("Meter", 1.0));
}

// From ellipsoidal heights (first system) to heights of a vertical system (second).
qo_struct_t *vtran(const char *method, const ParmList &parms, qo_struct_t *second = nullptr) {
  Slots slots(parms);
  return mtest::verttran("VT", gcs2d(), gcs3d(), second != nullptr ? second : vertcs(),
                         qo_vtmethod_new(method), slots.s, nullptr);
}

qo_vtm_hdr *grid_of(qo_struct_t *vt) {
  return static_cast<qo_vtm_hdr *>(qo_constants_data(qo_verttran_constants(vt)));
}

struct Method {
  const char *name;
  int format;  // index into formats()
  int32_t kernel;
};
const Method kMethods[] = {
    {"EGM84", 0, 2},   {"EGM84_Natural_Spline", 0, 12},
    {"EGM96", 1, 2},   {"EGM96_Natural_Spline", 1, 12},
    {"GEOID", 2, 2},   {"VDATUM", 3, 2},
    {"VERTCON", 4, 2}, {"VTGridFile", 5, 2},
};

TEST(VtmMethods, EveryGridMethodShiftsHeightsInMemoryAndOnDemand) {
  for (const Method &m : kMethods) {
    const Format &f = formats()[m.format];
    for (double on_demand : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(m.name) + (on_demand != 0 ? " on demand" : " in memory"));
      TempHome home;
      MemGrid g(f, 25, 6, -100.0, 30.0, 0.5, f.fixed ? qo_is_little_endian() : 0);
      ASSERT_EQ(g.write(f, home.path(f.dir, file_name(f, "grid"))), 0);
      ParmList parms = {{"Dataset_grid", on_demand}};
      if (std::string(m.name) == "VTGridFile") parms.push_back({"Interpolation_Type", 0});
      mtest::Tran t(vtran(m.name, parms));
      ASSERT_NE(t.p, nullptr);
      // A node, a point between nodes, and a point outside the grid.
      const double lon0 = g.h.lon_min, lat0 = g.h.lat_min, d = g.h.delta_lon;
      double xy[3][2] = {{lon0 + 3 * d, lat0 + 2 * d},
                         {lon0 + 4.5 * d, lat0 + 1.25 * d},
                         {lon0 - 3 * d, lat0 - 3 * d}};
      double h[3] = {100.0, 100.0, 100.0};
      const int32_t expected = 2;
      ASSERT_EQ(qo_vert1_to_vert2(t.p, 3, xy, h), expected);
      ASSERT_NE(grid_of(t.p), nullptr);
      EXPECT_EQ(grid_of(t.p)->kernel, m.kernel);
      EXPECT_EQ(grid_of(t.p)->fp != nullptr, on_demand != 0);
      // Geoid grids are subtracted, datum-difference grids added.
      const double sign = g.h.mode == QO_VTM_MODE_SUBTRACT ? -1.0 : 1.0;
      EXPECT_NEAR(h[0], 100.0 + sign * surface_at(xy[0][0], xy[0][1], lon0, lat0, d), 1e-5);
      if (m.kernel == 2) {
        EXPECT_NEAR(h[1], 100.0 + sign * surface_at(xy[1][0], xy[1][1], lon0, lat0, d), 1e-5);
      }
      EXPECT_EQ(h[2], 100.0);
      ASSERT_EQ(qo_vert2_to_vert1(t.p, 3, xy, h), expected);
      EXPECT_NEAR(h[0], 100.0, 1e-9);
      EXPECT_NEAR(h[1], 100.0, 1e-9);
    }
  }
}

TEST(VtmMethods, MissingGridAndKernelParameter) {
  TempHome home;
  mtest::Tran missing(vtran("GEOID", {{"Dataset_nowhere", 0}}));
  double xy[1][2] = {{0, 0}};
  double h[1] = {5};
  EXPECT_EQ(qo_vert1_to_vert2(missing.p, 1, xy, h), 0);
  EXPECT_EQ(qo_verttran_constants_status(missing.p), QO_TRANSFORM_CONSTANTS_FAILED);
  EXPECT_EQ(h[0], 5);
  // The failure is kept even once the file is there, until a parameter value changes.
  const Format &geoid = formats()[2];
  MemGrid there(geoid, 4, 4, -1, -1, 1, 0);
  ASSERT_EQ(there.write(geoid, home.path("geoid", "nowhere.bin")), 0);
  EXPECT_EQ(qo_vert1_to_vert2(missing.p, 1, xy, h), 0);
  ASSERT_EQ(qo_verttran_parameter_value_set(missing.p, 100047, 0), 0);
  EXPECT_EQ(qo_vert1_to_vert2(missing.p, 1, xy, h), 1);
  EXPECT_EQ(h[0], 5 - surface(1, 1));

  const Format &egm84 = formats()[0];
  MemGrid g(egm84, 0, 0, 0, 0, 0, qo_is_little_endian());
  ASSERT_EQ(g.write(egm84, home.path("egm", "ww15.grd")), 0);
  struct Case {
    const char *method;
    double type;
    int32_t kernel;
  } cases[] = {{"EGM84_Natural_Spline", 0, 12},
               {"EGM84_Natural_Spline", 4, 4},
               {"EGM84", 0, 2},
               {"EGM84", 5, 5}};
  for (const Case &c : cases) {
    mtest::Tran t(vtran(c.method, {{"Dataset_ww15", 0}, {"Interpolation_Type", c.type}}));
    ASSERT_EQ(qo_verttran_load_constants(t.p, 1), 1);
    EXPECT_EQ(grid_of(t.p)->kernel, c.kernel) << c.method << " " << c.type;
  }
}

// An in-memory grid of the test surface for the lookups, south row first, with a kernel.
struct Grid : MemGrid {
  Grid(int32_t ncols, int32_t nrows, double lon0, double lat0, double d, int32_t kernel)
      : MemGrid(formats()[2], ncols, nrows, lon0, lat0, d, 0) {
    h.kernel = kernel;
  }
};

TEST(VtmInterpolate, KernelsOnTheirWindows) {
  const float w2[4] = {1, 2, 3, 5};
  EXPECT_DOUBLE_EQ(qo_vtm_interpolate(12, w2, 0.5, 0.5), (1 + 2 + 3 + 5) / 4.0);
  EXPECT_DOUBLE_EQ(qo_vtm_interpolate(12, w2, 0, 0), 1);
  EXPECT_DOUBLE_EQ(qo_vtm_interpolate(2, w2, 1, 1), 5);
  EXPECT_DOUBLE_EQ(qo_vtm_interpolate(2, w2, 0.5, 0), 1.5);
  // Quadratic and cubic kernels reproduce a quadratic surface x^2 + y exactly.
  float w3[9], w4[16];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) w3[3 * r + c] = static_cast<float>(c * c + r);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) w4[4 * r + c] = static_cast<float>((c - 1) * (c - 1) + (r - 1));
  EXPECT_NEAR(qo_vtm_interpolate(3, w3, 0.5, 1.5), 0.25 + 1.5, 1e-12);
  EXPECT_NEAR(qo_vtm_interpolate(4, w4, 0.3, 0.6), 0.09 + 0.6, 1e-12);
  // Catmull-Rom reproduces straight lines.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) w4[4 * r + c] = static_cast<float>(2 * c - r);
  EXPECT_NEAR(qo_vtm_interpolate(5, w4, 0.3, 0.6), 2 * 1.3 - 1.6, 1e-12);
  EXPECT_EQ(qo_vtm_interpolate(7, w2, 0.5, 0.5), 0);
  EXPECT_EQ(qo_vtm_interpolate(2, nullptr, 0.5, 0.5), 0);
}

TEST(VtmInterpolate, EdgesWindowsAndNoData) {
  for (int32_t kernel : {2, 3, 4, 5}) {
    SCOPED_TRACE(kernel);
    Grid g(6, 5, 0, -10, 1, kernel);
    double value;
    // The corners and edges take the nodes' own values.
    ASSERT_EQ(qo_vtm_std_interpolate(&g.h, &value, 5, -8), 0);
    EXPECT_NEAR(value, surface(5, 2), 1e-12);
    ASSERT_EQ(qo_vtm_std_interpolate(&g.h, &value, 3, -6), 0);
    EXPECT_NEAR(value, surface(3, 4), 1e-12);
    ASSERT_EQ(qo_vtm_std_interpolate(&g.h, &value, 4.5, -9.25), 0);
    EXPECT_NEAR(value, 10.0 + 0.5 * 4.5 - 0.25 * 0.75, 1e-12);
    EXPECT_EQ(qo_vtm_std_interpolate(&g.h, &value, 6.5, 0), -1);
    EXPECT_EQ(qo_vtm_std_interpolate(&g.h, &value, NAN, 0), -1);
  }
  // A 4x4 window holding no-data falls back to the 2x2 window; when that holds it too, no value.
  Grid g(6, 6, 0, 0, 1, 4);
  g.values[0] = 9999;
  double value;
  ASSERT_EQ(qo_vtm_std_interpolate(&g.h, &value, 1.5, 1.5), 0);
  EXPECT_NEAR(value, 10.0 + 0.5 * 1.5 - 0.25 * 1.5, 1e-12);
  EXPECT_EQ(qo_vtm_std_interpolate(&g.h, &value, 0.5, 0.5), -1);
  // A grid smaller than the window gives no value instead of reading outside it.
  Grid tiny(3, 3, 0, 0, 1, 4);
  EXPECT_EQ(qo_vtm_std_interpolate(&tiny.h, &value, 1, 1), -1);
}

TEST(VtmInterpolate, VariableStepsOnTheWorldQuarterDegreeGrid) {
  Grid g(1441, 721, 0, -90, 0.25, 12);
  for (int32_t r = 0; r < 721; ++r)
    for (int32_t c = 0; c < 1441; ++c) g.values[r * 1441 + c] = static_cast<float>(c);
  struct Case {
    double lon, lat, value;  // the value tells the cell: corners 2, 4 or 8 columns apart
  } cases[] = {
      {126.25, 10.2, 505.0},         // inside a rough box: half-degree cells
      {0.25, 10.0, 4 * 0.15625},     // between -60 and 60: one-degree cells
      {0.25, 70.0, 8 * 0.04296875},  // beyond: two-degree cells
  };
  for (const Case &c : cases) {
    double value;
    ASSERT_EQ(qo_vtm_egm96_interpolate(&g.h, &value, c.lon, c.lat), 0);
    EXPECT_NEAR(value, c.value, 1e-9) << c.lon << " " << c.lat;
  }
  // Bilinear keeps the single-node cells.
  g.h.kernel = 2;
  double value;
  ASSERT_EQ(qo_vtm_egm96_interpolate(&g.h, &value, 0.3, 70.0), 0);
  EXPECT_NEAR(value, 1.2, 1e-9);
}

TEST(VtmMethods, ShiftRulesThroughTheTransformation) {
  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g(geoid, 37, 5, 0.0, -10.0, 10.0, 0);  // 0 to 360: centre 180
  ASSERT_EQ(g.write(geoid, home.path("geoid", "world.bin")), 0);
  mtest::Tran t(vtran("GEOID", {{"Dataset_world", 0}}));
  double xy[3][2] = {{-170, 0}, {0, -10 - 1e-15}, {0, -10 - 1e-9}};
  double h[3] = {0, 0, 0};
  ASSERT_EQ(qo_vert1_to_vert2(t.p, 3, xy, h), 2);
  EXPECT_NEAR(h[0], -surface(19, 1), 1e-12);  // looked up at 190
  EXPECT_NEAR(h[1], -surface(0, 0), 1e-12);   // snapped onto the south edge
  EXPECT_EQ(h[2], 0);                         // outside

  // Any direction between up and down systems: forward then inverse restores the heights.
  mtest::Tran down(vtran("GEOID", {{"Dataset_world", 0}}, vertcs(-1)));
  double p[1][2] = {{20, 0}};
  double hd[1] = {50};
  ASSERT_EQ(qo_vert1_to_vert2(down.p, 1, p, hd), 1);
  EXPECT_NEAR(hd[0], -(50 - surface(2, 1)), 1e-12);
  ASSERT_EQ(qo_vert2_to_vert1(down.p, 1, p, hd), 1);
  EXPECT_NEAR(hd[0], 50, 1e-12);

  // A grid whose mode is neither: nothing changes.
  grid_of(t.p)->mode = 3;
  EXPECT_EQ(qo_vert1_to_vert2(t.p, 1, p, hd), 0);
  EXPECT_EQ(hd[0], 50);
  EXPECT_EQ(qo_vtm_std_transform(t.p, 1, p, hd, 2, nullptr), -1);

  // A VDATUM grid's no-data value stops the conversion of that point.
  const Format &vdatum = formats()[3];
  MemGrid v(vdatum, 4, 4, 10.0, 10.0, 1.0, 0);
  v.values[0] = -88.8888f;
  ASSERT_EQ(v.write(vdatum, home.path("vdatum", "v.gtx")), 0);
  mtest::Tran vt(vtran("VDATUM", {{"Dataset_v", 0}}));
  double q[2][2] = {{10.5, 10.5}, {12.5, 12.5}};
  double hq[2] = {1, 1};
  ASSERT_EQ(qo_vert1_to_vert2(vt.p, 2, q, hq), 1);
  EXPECT_EQ(hq[0], 1);
}

TEST(VtmMethods, OffsetMethods) {
  mtest::Tran t(qo_verttran_new("O", nullptr, vertcs(1), vertcs(-1),
                                qo_vtmethod_new("Vertical_Offset"),
                                Slots({{"Vertical_Offset", 10}}).s));
  ASSERT_NE(t.p, nullptr);
  double h[1] = {100};
  ASSERT_EQ(qo_vert1_to_vert2(t.p, 1, nullptr, h), 1);
  EXPECT_EQ(h[0], -110);
  ASSERT_EQ(qo_vert2_to_vert1(t.p, 1, nullptr, h), 1);
  EXPECT_EQ(h[0], 100);

  // The slope: M0 dphi iN + N0 dlambda cos(phi) iE metres, about the evaluation point.
  const double deg = M_PI / 180, arcsec = deg / 3600;
  const ParmList slope = {{"Vertical_Offset", 0.5},
                          {"Longitude_Of_Evaluation", 0},
                          {"Latitude_Of_Evaluation", 0},
                          {"Inclination_North", 2},
                          {"Inclination_East", -1}};
  mtest::Tran s(qo_verttran_new("S", gcs2d(), vertcs(), vertcs(),
                                qo_vtmethod_new("Vertical_Offset_and_Slope"), Slots(slope).s));
  ASSERT_NE(s.p, nullptr);
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  double xy[2][2] = {{0, 0}, {1, 1}};
  double hs[2] = {10, 10};
  ASSERT_EQ(qo_vert1_to_vert2(s.p, 2, xy, hs), 2);
  EXPECT_NEAR(hs[0], 10.5, 1e-12);
  const double m0 = a * (1 - e2), n0 = a;
  EXPECT_NEAR(hs[1], 10.5 + 2 * arcsec * m0 * deg - arcsec * n0 * deg * std::cos(deg), 1e-9);
  ASSERT_EQ(qo_vert2_to_vert1(s.p, 2, xy, hs), 2);
  EXPECT_NEAR(hs[1], 10, 1e-12);
  // Without inclinations it is the plain offset.
  const ParmList flat = {{"Vertical_Offset", 0.5},
                         {"Longitude_Of_Evaluation", 3},
                         {"Latitude_Of_Evaluation", 4},
                         {"Inclination_North", 0},
                         {"Inclination_East", 0}};
  mtest::Tran fl(qo_verttran_new("F", gcs2d(), vertcs(), vertcs(),
                                 qo_vtmethod_new("Vertical_Offset_and_Slope"), Slots(flat).s));
  double hf[2] = {1, 2};
  ASSERT_EQ(qo_vert1_to_vert2(fl.p, 2, xy, hf), 2);
  EXPECT_EQ(hf[0], 1.5);
  EXPECT_EQ(hf[1], 2.5);
}

TEST(VtmMethods, ChecksDefaultsFileNamesAndUsability) {
  qo_errext err;
  Slots none({});
  EXPECT_EQ(mtest::verttran("VG", gcs2d(), gcs3d(), vertcs(), qo_vtmethod_new("VTGridFile"), none.s,
                            &err),
            nullptr);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  EXPECT_STREQ(err.text, "Interpolation_Type");
  EXPECT_STREQ(err.routine, "VG");

  struct Case {
    const char *method;
    int count;
  } counts[] = {{"GEOID", 1},
                {"EGM96_Natural_Spline", 1},
                {"VTGridFile", 2},
                {"Vertical_Offset", 1},
                {"Vertical_Offset_and_Slope", 5}};
  for (const Case &c : counts) {
    qo_struct_t *m = qo_vtmethod_new(c.method);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(qo_vtmethod_defaults(m, slots), c.count) << c.method;
    for (qo_struct_t *p : slots) qo_object_del(p);
    qo_object_del(m);
  }

  struct Name {
    const char *method, *dataset, *file;
  } names[] = {{"VERTCON", "Dataset_vertconw.94", "vertical/vertcon/vertconw.94"},
               {"GEOID", "Dataset_g2012bu0", "vertical/geoid/g2012bu0.bin"},
               {"VDATUM", "DATASET_egm96_15.GTX", "vertical/vdatum/egm96_15.GTX"},
               {"VTGridFile", "Dataset_x", "vertical/vtgridfiles/x.vtd"}};
  for (const Name &n : names) {
    qo_struct_t *m = qo_vtmethod_new(n.method);
    Slots s({{n.dataset, 0}});
    char first[QO_PATH_SIZE] = "junk", second[QO_PATH_SIZE] = "junk";
    EXPECT_EQ(qo_vtmethod_filenames(m, s.s, first, second), 1);
    EXPECT_STREQ(first, n.file);
    EXPECT_STREQ(second, "");
    for (qo_struct_t *p : s.s) qo_object_del(p);
    qo_object_del(m);
  }

  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g(geoid, 4, 4, 0, 0, 1, 0);
  ASSERT_EQ(g.write(geoid, home.path("geoid", "G2012BU0.BIN")), 0);
  const QO_MTH_USABLEFUNC usable = qo_vtm_geoid_vector.usable;
  EXPECT_EQ(usable("Dataset_g2012bu0"), 0);  // the exact spelling only
  ASSERT_EQ(g.write(geoid, home.path("geoid", "g2012bu0.bin")), 0);
  EXPECT_EQ(usable("Dataset_g2012bu0"), 1);
  EXPECT_EQ(usable(""), 0);
  EXPECT_EQ(usable(nullptr), 0);
  EXPECT_EQ(usable("../geoid/g2012bu0"), 0);
}

// EGM96 geoid heights at the test points published with the model (computed from its spherical
// harmonics), looked up in the 15-minute grid as a .gtx file (big-endian, rows of 1440 columns).
TEST(VtmMethods, WorldGeoidGridAtPublishedPoints) {
  const char *real = "/usr/share/proj/egm96_15.gtx";
  if (access(real, R_OK) != 0) GTEST_SKIP() << "no " << real;
  TempHome home;
  ASSERT_EQ(symlink(real, home.path("vdatum", "egm96_15.gtx").c_str()), 0);
  struct Point {
    double lat, lon, n;
  } points[] = {
      {38.6281550, 269.7791550, -31.628}, {-14.6212170, 305.0211140, -2.969},
      {46.8743190, 102.4487290, -43.575}, {-23.6174460, 133.8747120, 15.871},
      {38.6254730, 359.9995000, 50.066},  {-0.4667440, 0.0023000, 17.329},
  };
  // Bilinear interpolation of the 15-minute grid is good to a few centimetres, the 4x4 Lagrange
  // kernel to a centimetre; both in memory and read on demand.
  struct Kernel {
    double type, tolerance;
  } kernels[] = {{2, 0.06}, {4, 0.01}};
  for (const Kernel &k : kernels) {
    for (double on_demand : {0.0, 1.0}) {
      mtest::Tran t(
          vtran("VDATUM", {{"Dataset_egm96_15", on_demand}, {"Interpolation_Type", k.type}}));
      for (const Point &p : points) {
        double xy[1][2] = {{p.lon, p.lat}};
        double h[1] = {0};
        // The grid's value is added: from heights above the geoid to ellipsoidal ones.
        ASSERT_EQ(qo_vert2_to_vert1(t.p, 1, xy, h), 1);
        EXPECT_NEAR(-h[0], p.n, k.tolerance) << p.lat << " " << p.lon << " kernel " << k.type;
      }
    }
  }
}

}  // namespace

}  // namespace vtm_method_test

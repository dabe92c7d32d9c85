// The NTv2 method: the choice of sub-file, the interpolation cases with the margin outside a
// grid, the iterative inverse, units, the method record through a transformation (files under
// the data home, names that would leave it), and the grids Debian's proj-data ships.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_transform.h"
#include "tests/coord/methods/method_fixture.h"
#include "tests/coord/methods/ntv2_fixture.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace ntv2_method_test {

namespace {

using namespace ntest;

// The shifts of a sub-file's plane at fractional (row, column), in degrees (longitude east).
void plane(const Sub &s, double r, double c, double *dlon, double *dlat) {
  *dlat = (s.lat0 + s.lat_r * r + s.lat_c * c) / 3600;
  *dlon = -(s.lon0 + s.lon_r * r + s.lon_c * c) / 3600;
}

struct Point {
  double lon, lat;
};

// Forward of one point in degrees; the count.
int fwd(ntv2_file *g, Point *p) {
  double xy[1][2] = {{p->lon, p->lat}};
  const int n = ntv2_forward(g, 1, xy, 1.0);
  p->lon = xy[0][0];
  p->lat = xy[0][1];
  return n;
}

TEST(Ntv2Method, InterpolationCasesInsideOnEdgesAndInTheMargin) {
  TempDir t;
  const auto subs = two_level();
  Grid g(t.file("g.gsb", gsb(subs)), 0, 1);
  ASSERT_NE(g.g, nullptr);
  const Sub &par = subs[0], &ch = subs[1];
  struct Case {
    const char *what;
    Point at;
    int status;
    const Sub *sub;
    double r, c;  // plane position, or r < -10: a factor times node (0, 0) of the parent
    double factor;
  };
  const Case cases[] = {
      {"node", {-3, 41}, 1, &par, 1, 3, 1},
      {"between nodes", {-3.25, 40.5}, 1, &par, 0.5, 3.25, 1},
      {"east edge", {0, 40.5}, 1, &par, 0.5, 0, 1},
      {"south edge", {-2.5, 40}, 1, &par, 0, 2.5, 1},
      {"west edge", {-4, 40.5}, 3, &par, 0.5, 4, 1},
      {"north edge", {-3.5, 42}, 2, &par, 2, 3.5, 1},
      {"north-west corner", {-4, 42}, 4, &par, 2, 4, 1},
      {"child inside", {-1.75, 41.25}, 1, &ch, 0.5, 1.5, 1},
      {"child's west edge inside the parent", {-2, 41.5}, 3, &ch, 1, 2, 1},
      {"child's north edge", {-1.5, 42}, 2, &ch, 2, 1, 1},
      {"child's east edge on a parent node line", {-1, 41.5}, 1, &ch, 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    const ntv2_subfile *s = ntv2_find_rec(g.g, &status, c.at.lon, c.at.lat);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(s->index, c.sub == &par ? 0 : 1);
    double dlon, dlat;
    plane(*c.sub, c.r, c.c, &dlon, &dlat);
    Point p = c.at;
    EXPECT_EQ(fwd(g.g, &p), 1);
    EXPECT_NEAR(p.lon, c.at.lon + dlon, 1e-13);
    EXPECT_NEAR(p.lat, c.at.lat + dlat, 1e-13);
  }
  // Half a step east of the parent, on a node row: half the edge node's shifts.
  double dlon, dlat;
  plane(par, 1, 0, &dlon, &dlat);
  Point half = {0.5, 41};
  int status = 0;
  ntv2_find_rec(g.g, &status, half.lon, half.lat);
  EXPECT_EQ(status, NTV2_CASE_MARGIN);
  EXPECT_EQ(fwd(g.g, &half), 1);
  EXPECT_NEAR(half.lon, 0.5 + dlon / 2, 1e-13);
  EXPECT_NEAR(half.lat, 41 + dlat / 2, 1e-13);
  // South-east of the south-east corner: the corner's shifts times d * e.
  plane(par, 0, 0, &dlon, &dlat);
  Point corner = {0.25, 39.75};
  EXPECT_EQ(fwd(g.g, &corner), 1);
  EXPECT_NEAR(corner.lon, 0.25 + dlon * 0.75 * 0.75, 1e-13);
  EXPECT_NEAR(corner.lat, 39.75 + dlat * 0.75 * 0.75, 1e-13);
  // One and a half steps out, and on the margin's outer border: untouched, not counted.
  for (Point out : {Point{1.5, 41}, Point{1, 41}, Point{-2, 38.9}, Point{-2, 43}}) {
    const Point before = out;
    EXPECT_EQ(fwd(g.g, &out), 0);
    EXPECT_EQ(out.lon, before.lon);
    EXPECT_EQ(out.lat, before.lat);
  }
  EXPECT_EQ(ntv2_find_rec(nullptr, &status, 0, 0), nullptr);
  EXPECT_EQ(status, 0);
  double none[1][2] = {{0, 0}};
  EXPECT_EQ(ntv2_forward(g.g, 0, none, 1), 0);
  EXPECT_EQ(ntv2_inverse(nullptr, 1, none, 1), 0);
}

TEST(Ntv2Method, SharedEdgesAndOverlapsChooseAsTheTreeSays) {
  TempDir t;
  // Two top-level sub-files side by side, the eastern one first in the file.
  std::vector<Sub> side = {
      {"EAST", "NONE", 0., 3600., 0., 3600., 3600., 3600., -1, 1, 0, 0, 1, 0, 0},
      {"WEST", "NONE", 0., 3600., 3600., 7200., 3600., 3600., -1, 2, 0, 0, 2, 0, 0},
      {"NORTH", "NONE", 3600., 7200., 0., 3600., 3600., 3600., -1, 3, 0, 0, 3, 0, 0},
  };
  Grid g(t.file("s.gsb", gsb(side)), 0, 1);
  ASSERT_NE(g.g, nullptr) << g.code;
  int status = 0;
  EXPECT_STREQ(ntv2_find_rec(g.g, &status, -1, 0.5)->name, "WEST    ");
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(ntv2_find_rec(g.g, &status, -0.5, 1)->name, "NORTH   ");
  EXPECT_EQ(status, 1);
  // Two overlapping children whose north edges both hold a point: the later one.
  std::vector<Sub> kids = {
      {"TOP", "NONE", 0., 7200., 0., 7200., 3600., 3600., -1, 0, 0, 0, 0, 0, 0},
      {"KID1", "TOP", 0., 3600., 0., 3600., 1800., 1800., -1, 1, 0, 0, 1, 0, 0},
      {"KID2", "TOP", 0., 3600., 0., 7200., 1800., 1800., -1, 2, 0, 0, 2, 0, 0},
  };
  Grid k(t.file("k.gsb", gsb(kids)), 0, 1);
  ASSERT_NE(k.g, nullptr) << k.code;
  EXPECT_STREQ(ntv2_find_rec(k.g, &status, -0.5, 1)->name, "KID2    ");
  EXPECT_EQ(status, 2);
  // Strictly inside both: the first.
  EXPECT_STREQ(ntv2_find_rec(k.g, &status, -0.5, 0.5)->name, "KID1    ");
  EXPECT_EQ(status, 1);
}

TEST(Ntv2Method, InverseUndoesForwardAndUnitsAgree) {
  TempDir t;
  const auto subs = two_level();
  Grid g(t.file("g.gsb", gsb(subs)), 0, 1);
  Grid d(t.file("d.gsb", gsb(subs)), 0, 0);
  ASSERT_NE(g.g, nullptr);
  ASSERT_NE(d.g, nullptr);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(-3.9, -0.1), lat(40.1, 41.9);
  for (int i = 0; i < 200; ++i) {
    const Point start = {lon(rng), lat(rng)};
    double xy[1][2] = {{start.lon * mtest::kDegree, start.lat * mtest::kDegree}};
    double xy2[1][2] = {{xy[0][0], xy[0][1]}};
    ASSERT_EQ(ntv2_forward(g.g, 1, xy, QO_RAD_TO_DEG), 1);
    ASSERT_EQ(ntv2_forward(d.g, 1, xy2, QO_RAD_TO_DEG), 1);
    EXPECT_EQ(xy[0][0], xy2[0][0]);  // read whole or on demand
    EXPECT_EQ(xy[0][1], xy2[0][1]);
    ASSERT_EQ(ntv2_transform(g.g, 1, xy, 0, QO_RAD_TO_DEG), 1);
    EXPECT_NEAR(xy[0][0] * QO_RAD_TO_DEG, start.lon, 1e-12);
    EXPECT_NEAR(xy[0][1] * QO_RAD_TO_DEG, start.lat, 1e-12);
  }
  // Zero shifts: the forward counts the point, the inverse leaves it and does not.
  std::vector<Sub> zero = {
      {"ZERO", "NONE", 0., 3600., 0., 3600., 3600., 3600., -1, 0, 0, 0, 0, 0, 0}};
  Grid z(t.file("z.gsb", gsb(zero)), 0, 1);
  double p[1][2] = {{-0.5, 0.5}};
  EXPECT_EQ(ntv2_forward(z.g, 1, p, 1), 1);
  EXPECT_EQ(ntv2_inverse(z.g, 1, p, 1), 0);
  EXPECT_EQ(p[0][0], -0.5);
  // The same grid in minutes.
  std::vector<Sub> minutes = subs;
  for (Sub &s : minutes) {
    for (double *v : {&s.s_lat, &s.n_lat, &s.e_long, &s.w_long, &s.lat_inc, &s.long_inc, &s.lat0,
                      &s.lat_r, &s.lat_c, &s.lon0, &s.lon_r, &s.lon_c})
      *v /= 60;
  }
  Options o;
  o.gs_type = "MINUTES ";
  Grid m(t.file("m.gsb", gsb(minutes, o)), 0, 1);
  ASSERT_NE(m.g, nullptr) << m.code;
  // Shifts a sixtieth as large are stored in single precision: alike to its rounding.
  for (Point at : {Point{-3.25, 40.5}, Point{-1.75, 41.25}, Point{0.5, 41}}) {
    Point a = at, b = at;
    EXPECT_EQ(fwd(g.g, &a), 1);
    EXPECT_EQ(fwd(m.g, &b), 1);
    EXPECT_NEAR(a.lon, b.lon, 1e-10);
    EXPECT_NEAR(a.lat, b.lat, 1e-10);
  }
}

// ---- Through a transformation ----

qo_struct_t *ntv2_tran(const char *dataset, double value) {
  return mtest::tran("NTv2", mtest::wgs84(), mtest::wgs84(), {{dataset, value}});
}

TEST(Ntv2Method, RecordThroughATransformation) {
  vtest::TempHome home;
  const auto subs = two_level();
  std::filesystem::create_directories(home.dir + "/ntv2/sub");
  spill(home.dir + "/ntv2/sub/Grid.GSB", gsb(subs));
  const qo_method_vector *rec = qo_methlist_from_code(QO_MTH_NTV2);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->flags, 0x101);
  EXPECT_STREQ(rec->name, "NTv2");
  EXPECT_EQ(rec->usable("Dataset_sub/grid"), 1);  // any case
  EXPECT_EQ(rec->usable("sub/other"), 0);
  EXPECT_EQ(rec->usable(""), 0);
  for (const char *unsafe :
       {"Dataset_../ntv2/sub/grid", "Dataset_/ntv2/sub/grid", "Dataset_sub/../sub/grid"}) {
    SCOPED_TRACE(unsafe);
    EXPECT_EQ(rec->usable(unsafe), 0);
    mtest::Tran tr(ntv2_tran(unsafe, 0));
    ASSERT_NE(tr.p, nullptr);
    double xy[1][2] = {{-3 * mtest::kDegree, 41 * mtest::kDegree}};
    EXPECT_EQ(qo_geog1_to_geog2(tr.p, 1, xy, nullptr), 0);
  }
  double dlon, dlat;
  plane(subs[0], 1, 3, &dlon, &dlat);
  for (double value : {0.0, 1.0}) {
    SCOPED_TRACE(value);
    mtest::Tran tr(ntv2_tran("Dataset_sub/grid", value));
    ASSERT_NE(tr.p, nullptr);
    double xy[2][2] = {{-3, 41}, {20, 20}};
    EXPECT_EQ(qo_geog1_to_geog2(tr.p, 2, xy, nullptr), 1);
    EXPECT_NEAR(xy[0][0], -3 + dlon, 1e-12);
    EXPECT_NEAR(xy[0][1], 41 + dlat, 1e-12);
    EXPECT_EQ(xy[1][0], 20);
    EXPECT_EQ(qo_geog2_to_geog1(tr.p, 2, xy, nullptr), 1);
    EXPECT_NEAR(xy[0][0], -3, 1e-12);
    EXPECT_NEAR(xy[0][1], 41, 1e-12);
  }
  // A missing grid: nothing converted, now and later.
  mtest::Tran missing(ntv2_tran("Dataset_nothere", 0));
  double xy[1][2] = {{-3, 41}};
  EXPECT_EQ(qo_geog1_to_geog2(missing.p, 1, xy, nullptr), 0);
  EXPECT_EQ(qo_geog1_to_geog2(missing.p, 1, xy, nullptr), 0);
  EXPECT_EQ(xy[0][0], -3);
  // Defaults, checks and file names.
  mtest::Slots slots({{"Dataset_canada/Ntv2_0", 0}});
  char first[QO_PATH_SIZE] = "x", second[QO_PATH_SIZE] = "y";
  EXPECT_EQ(rec->filenames(slots.s, first, second), 1);
  EXPECT_STREQ(first, "ntv2/canada/Ntv2_0.gsb");
  EXPECT_STREQ(second, "");
  mtest::Slots named({{"Dataset_grid.GSB", 0}});
  rec->filenames(named.s, first, second);
  EXPECT_STREQ(first, "ntv2/grid.GSB");
  qo_struct_t *empty[QO_PARM_ARRAY_SIZE] = {};
  qo_errext err = {};
  EXPECT_EQ(rec->valid(empty, "T", &err), 0);
  EXPECT_EQ(err.code, 347);
  EXPECT_EQ(rec->dflts(empty), 1);
  EXPECT_NE(empty[15], nullptr);
  EXPECT_EQ(rec->valid(empty, "T", nullptr), 1);
  for (qo_struct_t *&p : empty) qo_object_del(p);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_object_del(slots.s[k]);
    qo_object_del(named.s[k]);
  }
}

// ---- The grids of proj-data ----

// Nodes of a padded-layout binary file read straight from its bytes: sub-file name and its
// (latitude, longitude) shifts in seconds, node by node.
struct RawSub {
  std::string name;
  double s_lat, n_lat, e_long, w_long, lat_inc, long_inc;
  std::vector<float> lat, lon;
};

std::vector<RawSub> raw_subfiles(const std::string &path) {
  const std::vector<unsigned char> b = vtest::slurp(path);
  std::vector<RawSub> out;
  if (b.size() < 176) return out;
  int32_t num;
  std::memcpy(&num, &b[40], 4);
  size_t pos = 176;
  auto real = [&](size_t at) {
    double v;
    std::memcpy(&v, &b[at], 8);
    return v;
  };
  for (int i = 0; i < num && pos + 176 <= b.size(); ++i) {
    RawSub s;
    s.name.assign(reinterpret_cast<const char *>(&b[pos + 8]), 8);
    s.s_lat = real(pos + 72);
    s.n_lat = real(pos + 88);
    s.e_long = real(pos + 104);
    s.w_long = real(pos + 120);
    s.lat_inc = real(pos + 136);
    s.long_inc = real(pos + 152);
    int32_t count;
    std::memcpy(&count, &b[pos + 168], 4);
    pos += 176;
    for (int32_t k = 0; k < count; ++k, pos += 16) {
      float v[2];
      std::memcpy(v, &b[pos], 8);
      s.lat.push_back(v[0]);
      s.lon.push_back(v[1]);
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(Ntv2Method, ProjDataGrids) {
  const char *names[] = {"ntf_r93.gsb",  "nzgd2kgrid0005.gsb", "BETA2007.gsb",
                         "CHENYX06.gsb", "CHENYX06a.gsb",      "CHENYX06_etrs.gsb"};
  int found = 0;
  vtest::TempHome home;
  std::filesystem::create_directories(home.dir + "/ntv2");
  for (const char *name : names) {
    const std::string real = std::string("/usr/share/proj/") + name;
    if (access(real.c_str(), R_OK) != 0) continue;
    ++found;
    SCOPED_TRACE(name);
    const std::string link = home.dir + "/ntv2/" + name;
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    Grid g(link, 1, 1);
    ASSERT_NE(g.g, nullptr) << g.code;
    // Some of these files pad their end record with other bytes than zeros (a repairable 101).
    EXPECT_LE(ntv2_validate(g.g, nullptr), NTV2_ERR_FILE_NEEDS_FIXING);
    const std::vector<RawSub> raw = raw_subfiles(real);
    ASSERT_EQ(static_cast<int>(raw.size()), g.g->num_recs);
    std::mt19937 rng(11);
    for (int i = 0; i < g.g->num_recs; ++i) {
      const ntv2_subfile &s = g.g->subfiles[i];
      const RawSub &r = raw[static_cast<size_t>(i)];
      ASSERT_EQ(static_cast<size_t>(s.num_nodes), r.lat.size());
      // Nodes that no child covers read exactly as stored.
      std::uniform_int_distribution<int> row(0, s.nrows - 1), col(0, s.ncols - 1);
      for (int k = 0; k < 50; ++k) {
        const int rr = row(rng), cc = col(rng);
        Point p = {s.lon_max - cc * s.lon_inc, s.lat_min + rr * s.lat_inc};
        int status = 0;
        const ntv2_subfile *chosen = ntv2_find_rec(g.g, &status, p.lon, p.lat);
        if (chosen != &s) continue;
        const size_t node = static_cast<size_t>(rr) * s.ncols + cc;
        const Point at = p;
        ASSERT_EQ(fwd(g.g, &p), 1);
        EXPECT_NEAR(p.lat - at.lat, r.lat[node] / 3600.0, 1e-12);
        EXPECT_NEAR(p.lon - at.lon, -r.lon[node] / 3600.0, 1e-12);
      }
      // Bilinear between nodes: the middle of a cell has the mean of its corners.
      if (s.nrows > 1 && s.ncols > 1) {
        std::uniform_int_distribution<int> r2(0, s.nrows - 2), c2(0, s.ncols - 2);
        for (int k = 0; k < 20; ++k) {
          const int rr = r2(rng), cc = c2(rng);
          Point p = {s.lon_max - (cc + 0.5) * s.lon_inc, s.lat_min + (rr + 0.5) * s.lat_inc};
          if (ntv2_find_rec(g.g, nullptr, p.lon, p.lat) != &s) continue;
          const size_t n00 = static_cast<size_t>(rr) * s.ncols + cc;
          const size_t n10 = n00 + static_cast<size_t>(s.ncols);
          const double mean_lat =
              (double{r.lat[n00]} + r.lat[n00 + 1] + r.lat[n10] + r.lat[n10 + 1]) / 4;
          const Point at = p;
          ASSERT_EQ(fwd(g.g, &p), 1);
          EXPECT_NEAR(p.lat - at.lat, mean_lat / 3600.0, 1e-12);
        }
      }
    }
    // Forward and inverse round trips, whole and on demand; points off every grid untouched.
    Grid d(link, 0, 0);
    ASSERT_NE(d.g, nullptr);
    std::uniform_real_distribution<double> lon(g.g->lon_min, g.g->lon_max),
        lat(g.g->lat_min, g.g->lat_max);
    int converted = 0;
    for (int k = 0; k < 300; ++k) {
      const Point start = {lon(rng), lat(rng)};
      double xy[1][2] = {{start.lon * mtest::kDegree, start.lat * mtest::kDegree}};
      double xy2[1][2] = {{xy[0][0], xy[0][1]}};
      if (ntv2_forward(g.g, 1, xy, QO_RAD_TO_DEG) != 1) continue;
      ++converted;
      ASSERT_EQ(ntv2_forward(d.g, 1, xy2, QO_RAD_TO_DEG), 1);
      EXPECT_EQ(xy[0][0], xy2[0][0]);
      EXPECT_EQ(xy[0][1], xy2[0][1]);
      ntv2_inverse(g.g, 1, xy, QO_RAD_TO_DEG);
      EXPECT_NEAR(xy[0][0] * QO_RAD_TO_DEG, start.lon, 1e-9);
      EXPECT_NEAR(xy[0][1] * QO_RAD_TO_DEG, start.lat, 1e-9);
    }
    EXPECT_GT(converted, 0);
    Point off = {g.g->lon_max + 5, g.g->lat_max + 5};
    EXPECT_EQ(fwd(g.g, &off), 0);
    EXPECT_EQ(off.lon, g.g->lon_max + 5);
    // The method record finds the file by its dataset name.
    const std::string dataset = std::string("Dataset_") + name;
    mtest::Tran tr(ntv2_tran(dataset.substr(0, dataset.size() - 4).c_str(), 0));
    double xy[1][2] = {{(g.g->lon_min + g.g->lon_max) / 2, (g.g->lat_min + g.g->lat_max) / 2}};
    EXPECT_EQ(qo_geog1_to_geog2(tr.p, 1, xy, nullptr), 1);
  }
  if (found == 0) GTEST_SKIP() << "no NTv2 grids of proj-data in /usr/share/proj";
}

}  // namespace

}  // namespace ntv2_method_test

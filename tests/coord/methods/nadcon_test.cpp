// NADCON and HARN: grid pairs written by the writers and read back in either byte order, shifts
// at nodes, the taper of the one-cell margin, the longitude wrap and southern mirror, the
// inverse, values on demand, areas of interest, folder search and names, damaged files and the
// printers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_transform.h"
#include "coord/methods/qo_nh.h"
#include "tests/coord/methods/method_fixture.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace nadcon_test {

namespace {

// Shifts in arc-seconds, exact in single precision.
double las_at(int c, int r) {
  // Both formulas are linear in c and r, so interpolation inside a cell can be worked out by hand.
  // At node (2, 2) the latitude shift is 1 + 1 + 0.5 = 2.5 and the longitude shift 2 - 0.5 + 0.25
  // = 1.75.
  return 1.0 + 0.5 * c + 0.25 * r;
}
double los_at(int c, int r) {
  return 2.0 - 0.25 * c + 0.125 * r;
}

// A pair in memory: 5 columns and 4 rows of a quarter degree from (xmin, ymin).
struct MemPair {
  // The grid points into las and los below, so a copied MemPair would still refer to the vectors
  // of its source. Each test builds its pairs in place.
  qo_nh_grid g;
  std::vector<float> las, los;
  MemPair(double xmin, double ymin, int swap) {
    std::memset(&g, 0, sizeof g);
    g.ncols = 5;
    g.nrows = 4;
    g.nz = 1;
    g.dx = g.dy = 0.25;
    g.xmin = xmin;
    g.ymin = ymin;
    g.xmax = xmin + 1;
    g.ymax = ymin + 0.75;
    g.swap = swap;
    // Rows run from ymin north and columns from xmin east, with the column changing fastest: node
    // (c, r) is value r * 5 + c of each vector.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) {
        las.push_back(static_cast<float>(las_at(c, r)));
        los.push_back(static_cast<float>(los_at(c, r)));
      }
    // Taken after the loops, because push_back may move the storage of a vector while it grows.
    g.las_data = las.data();
    g.los_data = los.data();
    std::strcpy(g.las_path, "grid.las");
  }
  // Both files under <dir>/<name>.las and .los.
  void write(const std::string &dir, const std::string &name) {
    std::filesystem::create_directories(dir);
    std::strcpy(g.las_path, (name + ".las").c_str());
    // A failed ASSERT leaves this function but not the test that called it, so the test goes on to
    // its own check of the load status.
    ASSERT_EQ(qo_mth_nh_write_files(&g, dir.c_str(), 0), 0);
  }
};

// Both ends are built by the same call, which leaves the grid shift as the change to be seen in
// the result.
qo_struct_t *tran(const char *method, const char *dataset, double value) {
  return mtest::tran(method, mtest::wgs84(), mtest::wgs84(), {{dataset, value}});
}

// Forward of one point in degrees through a loaded pair; the count.
int fwd(qo_nh_grid *g, double *lon, double *lat) {
  // A point is longitude first, then latitude. The factor mtest::kDegree is applied on the way in
  // and divided out again on the way back.
  double xy[1][2] = {{*lon * mtest::kDegree, *lat * mtest::kDegree}};
  const int n = qo_mth_nh_fwd(g, 1, xy);
  *lon = xy[0][0] / mtest::kDegree;
  *lat = xy[0][1] / mtest::kDegree;
  return n;
}

// Opens a pair and hands it to a set of constants for the length of a scope. The status is 1 for a
// loaded pair, -1 when it can't be opened or read, and -2 when the area of interest misses it.
// Tests look at it before they use g.
struct Loaded {
  qo_constants *c = qo_constants_new();
  qo_nh_grid *g = nullptr;
  int status;
  Loaded(const char *name, const char *dirs, int read_all, const qo_gcs_extent *extent = nullptr) {
    qo_nh_grid *opened = qo_mth_nh_open(name, dirs);
    status = opened != nullptr ? qo_mth_nh_load_constants(c, opened, read_all, extent) : -1;
    g = static_cast<qo_nh_grid *>(qo_constants_data(c));
  }
  ~Loaded() {
    // The grid is reached through the constants, so it has to be unloaded while they still exist.
    qo_mth_nh_unload_constants(c);
    qo_constants_del(c);
  }
};

TEST(Nadcon, WrittenPairsReadBackInEitherByteOrder) {
  vtest::TempHome home;
  // The second pass overwrites the files of the first under the same names. Each Loaded is gone by
  // then, as it lives in the inner loop.
  for (int swap : {0, 1}) {
    SCOPED_TRACE(swap);
    MemPair p(-100, 30, swap);
    p.write(home.dir + "/nadcon", "conus");
    for (int read_all : {1, 0}) {
      Loaded l("conus", "nadcon", read_all);
      ASSERT_EQ(l.status, 1);
      EXPECT_EQ(l.g->swap, swap);
      EXPECT_EQ(l.g->ncols, 5);
      EXPECT_EQ(l.g->nrows, 4);
      EXPECT_EQ(l.g->nz, 19);  // raised so that the header fits its record
      EXPECT_DOUBLE_EQ(l.g->xmax, -99.0);
      // Values fetched on demand need a lock; a pair read whole into memory has none.
      EXPECT_EQ(l.g->lock != nullptr, read_all == 0);
      // The loops stop one short of the last column and row because the second check reads node (c
      // + 1, r + 1). At c = 3, r = 2 that is the corner node (4, 3).
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
          // The last argument picks the value, 0 for latitude and 1 for longitude. The shifts are
          // multiples of 1/4 and 1/8, so exact comparison holds.
          EXPECT_EQ(qo_mth_nh_calculate_shift(l.g, c, r, 0, 0, 0, 0, 0), las_at(c, r));
          EXPECT_EQ(qo_mth_nh_calculate_shift(l.g, c, r, 0, 0, 1, 1, 1), los_at(c + 1, r + 1));
        }
    }
  }
}

TEST(Nadcon, ShiftsAtNodesInTheMarginAndAcrossTheMirror) {
  vtest::TempHome home;
  MemPair p(-100, 30, 0);
  p.write(home.dir + "/nadcon", "conus");
  Loaded l("conus", "nadcon", 1);
  ASSERT_EQ(l.status, 1);
  struct Case {
    const char *what;
    double lon, lat;
    double dlat, dlon;  // arc-seconds expected
  };
  // In the margin the edge value fades to zero over one cell. Half a cell west of node (0, 1) the
  // latitude shift is 1.25 / 2 = 0.625. The point between nodes is the middle of cell (0, 0),
  // where it is (1 + 1.75) / 2 = 1.375.
  const Case cases[] = {
      {"inner node", -99.5, 30.5, las_at(2, 2), los_at(2, 2)},
      {"last column and row", -99, 30.75, las_at(4, 3), los_at(4, 3)},
      {"between nodes", -99.875, 30.125, (las_at(0, 0) + las_at(1, 1)) / 2,
       (los_at(0, 0) + los_at(1, 1)) / 2},
      {"half a cell west", -100.125, 30.25, las_at(0, 1) / 2, los_at(0, 1) / 2},
      {"half a cell north", -99.75, 30.875, las_at(1, 3) / 2, los_at(1, 3) / 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    double lon = c.lon, lat = c.lat;
    ASSERT_EQ(fwd(l.g, &lon, &lat), 1);
    // Shifts are arc-seconds, hence the 3600. The latitude shift is added and the longitude shift
    // subtracted, since longitude shifts count positive to the west.
    EXPECT_NEAR(lat, c.lat + c.dlat / 3600, 1e-12);
    EXPECT_NEAR(lon, c.lon - c.dlon / 3600, 1e-12);
    // The inverse takes the result back.
    double xy[1][2] = {{lon * mtest::kDegree, lat * mtest::kDegree}};
    ASSERT_EQ(qo_mth_nh_inv(l.g, 1, xy), 1);
    EXPECT_NEAR(xy[0][0] / mtest::kDegree, c.lon, 1e-12);
    EXPECT_NEAR(xy[0][1] / mtest::kDegree, c.lat, 1e-12);
  }
  // A full cell west, or further: unchanged and not counted.
  for (double lon0 : {-100.25, -101.0}) {
    // The western edge is at -100, so -100.25 is where the taper has just reached zero.
    double lon = lon0, lat = 30.25;
    EXPECT_EQ(fwd(l.g, &lon, &lat), 0);
    EXPECT_EQ(lon, lon0);
  }
  // Longitudes above 140 east are taken 360 degrees west; south of the equator west of -164 the
  // latitude is mirrored.
  MemPair far(-211, 13.5, 0);
  far.write(home.dir + "/harn", "pacific");
  Loaded f("pacific", "harn", 1);
  ASSERT_EQ(f.status, 1);
  // 149.5 - 360 = -210.5, which is two columns east of -211, and 14 is two rows north of 13.5, so
  // node (2, 2) applies. The result comes back near 149.5, not near -210.5.
  double lon = 149.5, lat = 14;
  ASSERT_EQ(fwd(f.g, &lon, &lat), 1);
  EXPECT_NEAR(lat, 14 + las_at(2, 2) / 3600, 1e-12);
  EXPECT_NEAR(lon, 149.5 - los_at(2, 2) / 3600, 1e-12);
  // This grid holds positive latitudes from 13.5 to 14.25. The point at -14 is looked up at 14,
  // again node (2, 2), and the shifted latitude gets its minus sign back, so the shift points
  // south.
  MemPair south(-170.5, 13.5, 0);
  south.write(home.dir + "/harn", "samoa");
  Loaded s("samoa", "harn", 1);
  lon = -170;
  lat = -14;
  ASSERT_EQ(fwd(s.g, &lon, &lat), 1);
  EXPECT_NEAR(lat, -(14 + las_at(2, 2) / 3600), 1e-12);
}

TEST(Nadcon, AreasOfInterestAndDamagedFiles) {
  vtest::TempHome home;
  MemPair p(-100, 30, 0);
  p.write(home.dir + "/nadcon", "conus");
  // The extent gives its west, south, east and north edges, here in degrees. It starts at -90,
  // nine degrees east of the last column.
  const qo_gcs_extent east = {-90, 30, -80, 31, 0, mtest::kDegree};
  Loaded miss("conus", "nadcon", 1, &east);
  EXPECT_EQ(miss.status, -2);
  // The west edge is 2.4 cells inside the grid and the south edge 1.2, so two columns and one row
  // go. Cutting whole cells keeps the nodes around the area. The east and north edges lie outside
  // the grid and cut nothing.
  const qo_gcs_extent part = {-99.4, 30.3, -98, 31, 0, mtest::kDegree};
  Loaded cut("conus", "nadcon", 1, &part);
  ASSERT_EQ(cut.status, 1);
  EXPECT_EQ(cut.g->ncols, 3);  // two whole cells dropped in the west
  EXPECT_DOUBLE_EQ(cut.g->xmin, -99.5);
  EXPECT_EQ(cut.g->nrows, 3);
  // Node (0, 0) of the cut grid is node (2, 1) of the full one, with a latitude shift of 1 + 1 +
  // 0.25 = 2.25.
  EXPECT_EQ(qo_mth_nh_calculate_shift(cut.g, 0, 0, 0, 0, 0, 0, 0), las_at(2, 1));
  // Truncated files and impossible counts are refused.
  const std::string las = home.dir + "/nadcon/conus.las";
  const std::vector<unsigned char> bytes = vtest::slurp(las);
  // The .las file is cut inside its header, after 96 bytes, and just before its last four-byte
  // value. The .los file stays whole, so one bad file is enough to refuse the pair.
  for (size_t n : {size_t{50}, size_t{96}, bytes.size() - 4}) {
    SCOPED_TRACE(n);
    vtest::spill(las, bytes, n);
    Loaded bad("conus", "nadcon", 1);
    EXPECT_EQ(bad.status, -1);
  }
  std::vector<unsigned char> huge = bytes;
  const int32_t rows = 1 << 20;
  // The row count is at byte 68. The pair was written with swap 0, so the number goes in as it is
  // in memory.
  std::memcpy(&huge[68], &rows, 4);
  vtest::spill(las, huge, huge.size());
  // Without reading the values, loading still has to compare the counts with the file, or the
  // fault would first show in a later lookup.
  Loaded bad("conus", "nadcon", 0);
  EXPECT_EQ(bad.status, -1);
}

TEST(Nadcon, RecordsSearchTheirFoldersAndNameTheirFiles) {
  vtest::TempHome home;
  MemPair p(-100, 30, 0);
  p.write(home.dir + "/harn", "Conus");
  // Only a .las in "nadcon": NADCON goes on to "harn".
  std::filesystem::create_directories(home.dir + "/nadcon");
  std::filesystem::copy_file(home.dir + "/harn/Conus.las", home.dir + "/nadcon/conus.las");
  const qo_method_vector *nadcon = qo_methlist_from_code(QO_MTH_NADCON);
  const qo_method_vector *harn = qo_methlist_from_code(QO_MTH_HARN);
  EXPECT_EQ(harn->usable("Conus"), 1);
  EXPECT_EQ(harn->usable("conus"), 0);  // exact names in "harn"
  // The folder "nadcon" has the .las without its .los, and "harn" knows the name with a capital,
  // so neither gives a full pair here.
  EXPECT_EQ(nadcon->usable("conus"), 0);
  std::filesystem::copy_file(home.dir + "/harn/Conus.los", home.dir + "/nadcon/CONUS.LOS");
  EXPECT_EQ(nadcon->usable("conus"), 1);  // any case in "nadcon"
  std::filesystem::remove(home.dir + "/nadcon/CONUS.LOS");
  // With the .los gone again, both methods must take the pair from "harn". It is found there as
  // Conus although the dataset says conus, which usable() did not accept. Both parameter values
  // give the same shift.
  for (const char *method : {"NADCON", "HARN"}) {
    for (double value : {0.0, 1.0}) {
      SCOPED_TRACE(testing::Message() << method << " " << value);
      mtest::Tran t(tran(method, "Dataset_conus", value));
      ASSERT_NE(t.p, nullptr);
      double xy[2][2] = {{-99.5, 30.5}, {10, 10}};
      // The second point, (10, 10), is far outside the grid and isn't counted, so the result is 1
      // of 2.
      EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, nullptr), 1);
      EXPECT_NEAR(xy[0][1], 30.5 + las_at(2, 2) / 3600, 1e-12);
      EXPECT_EQ(qo_geog2_to_geog1(t.p, 2, xy, nullptr), 1);
      EXPECT_NEAR(xy[0][0], -99.5, 1e-12);
    }
  }
  // The pair named here does exist, but a dataset name that leads out of its folder must not reach
  // it: no point is shifted.
  mtest::Tran unsafe(tran("NADCON", "Dataset_../harn/Conus", 0));
  double xy[1][2] = {{-99.5, 30.5}};
  EXPECT_EQ(qo_geog1_to_geog2(unsafe.p, 1, xy, nullptr), 0);
  mtest::Slots slots({{"Dataset_conus", 0}});
  char first[QO_PATH_SIZE], second[QO_PATH_SIZE];
  EXPECT_EQ(nadcon->filenames(slots.s, first, second), 1);
  EXPECT_STREQ(first, "nadcon/conus.los");
  EXPECT_STREQ(second, "nadcon/conus.las");
  mtest::Slots upper({{"DATASET_conus.LAS", 0}});
  harn->filenames(upper.s, first, second);
  EXPECT_STREQ(first, "harn/conus.LAS.los");
  EXPECT_STREQ(second, "harn/conus.LAS");
  // The slot objects are deleted by the test, after the last call that reads them.
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    qo_object_del(slots.s[k]);
    qo_object_del(upper.s[k]);
  }
}

TEST(Nadcon, Printers) {
  MemPair p(-100, 30, 0);
  std::strcpy(p.g.las_path, "/x/conus.las");
  char *buf = nullptr;
  size_t len = 0;
  // The stream sets buf and len when it is closed or flushed, so the text is read after fclose.
  // The buffer then belongs to the caller and is freed.
  FILE *out = open_memstream(&buf, &len);
  const int n = qo_mth_nh_dump_hdr(&p.g, out, 1);
  qo_mth_nh_dump_data(&p.g, out);
  std::fclose(out);
  const std::string text(buf, len);
  std::free(buf);
  const std::string row =
      "conus             5    4 -100.000   30.000  -99.000   30.750    0.250    0.250";
  // The header printer returns the length of the data row alone, without the headings or the line
  // end.
  EXPECT_EQ(n, static_cast<int>(row.size()));
  EXPECT_NE(text.find("----\n" + row), std::string::npos) << text;
  // This is the last node, row 3 and column 4 counted from zero. Its longitude shift 2 - 1 + 0.375
  // = 1.375 is printed before its latitude shift 1 + 2 + 0.75 = 3.75.
  EXPECT_NE(
      text.find("   3     4    -99.00000000     30.75000000      1.37500000      3.75000000\n"),
      std::string::npos)
      << text;
}

}  // namespace

}  // namespace nadcon_test

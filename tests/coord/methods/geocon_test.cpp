// GEOCON: grids written by the writer in both forms and every byte order and read back, the
// directions of the stored rows, the antimeridian, windows around an area, damaged files, the
// kernels at nodes, in the margin and through the inverse, nodes on demand, the method record
// with heights, and the printers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_transform.h"
#include "coord/methods/qo_geocon.h"
#include "tests/coord/methods/method_fixture.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace geocon_test {

namespace {

// Shifts of node (row, column): arc-seconds for latitude and longitude, metres for height.
double lat_at(int r, int c) {
  // The steps are binary fractions, so the float kept in a node holds each value exactly and the
  // tests can compare with EXPECT_EQ. Latitude and longitude together name one node: the first
  // grows with 2r + c, the second with 2r - c, so a swapped or mirrored row or column shows up.
  // Node (3, 2) has 1 + 1.5 + 0.5 = 3 arc-seconds of latitude.
  return 1 + 0.5 * r + 0.25 * c;
}
double lon_at(int r, int c) {
  // Longitude shifts are negative near the south-west corner, so a lost sign is noticed: node (3,
  // 2) gives -2 + 0.75 - 0.25 = -1.5.
  return -2 + 0.25 * r - 0.125 * c;
}
double hgt_at(int r, int c) {
  return 0.5 + 0.125 * c - 0.0625 * r;
}

// Takes over a grid and hands it to geocon_delete at the end of the scope, also when an ASSERT
// leaves the test early. Copying is deleted because two owners would delete the same grid. Load
// results are wrapped before they are checked, so the pointer may be null.
struct Owned {
  geocon_file *g;
  explicit Owned(geocon_file *p) : g(p) {}
  ~Owned() { geocon_delete(g); }
  Owned(const Owned &) = delete;
  Owned &operator=(const Owned &) = delete;
};

// A grid of 6 columns and 5 rows of a quarter degree from (west, south), held in memory.
geocon_file *grid(double west, double south, int lat_dir = 0, int lon_dir = 0) {
  geocon_file *g = geocon_create();
  g->nrows = g->hdr.nrows = 5;
  g->ncols = g->hdr.ncols = 6;
  g->lat_delta = g->hdr.lat_delta = g->lon_delta = g->hdr.lon_delta = 0.25;
  g->lat_south = south;
  g->lat_north = south + 1;
  g->lon_west = west;
  // Six columns span five steps, 5 * 0.25 = 1.25 degrees; the five rows above span four, 1 degree.
  g->lon_east = west + 1.25;
  // The min and max limits lie one step outside the outer nodes. For west = -100 the nodes end at
  // -98.75, while the limits are -100.25 and -98.5; points in between fall in the margin.
  g->lat_min = south - 0.25;
  g->lat_max = south + 1.25;
  g->lon_min = west - 0.25;
  g->lon_max = west + 1.5;
  g->lat_dir = lat_dir;
  g->lon_dir = lon_dir;
  // Shifts are divided by these scales when applied: 3600 turns arc-seconds into degrees, and 1
  // leaves heights in metres.
  g->horz_scale = g->hdr.horz_scale = 3600;
  g->vert_scale = g->hdr.vert_scale = 1;
  // The comma and the quotes are there for the text form, which has to bring this field back
  // unchanged.
  std::strcpy(g->hdr.info, "test grid, \"quoted\" text");
  std::strcpy(g->hdr.from_gcs, "GCS_A");
  g->hdr.to_semi_major = 6378137;
  g->points = static_cast<geocon_point *>(std::calloc(30, sizeof(geocon_point)));
  // In memory row 0 is the southern row and column 0 the western one, whatever lat_dir and lon_dir
  // say; node (3, 2) sits at index 20.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c)
      g->points[r * 6 + c] = {static_cast<float>(lat_at(r, c)), static_cast<float>(lon_at(r, c)),
                              static_cast<float>(hgt_at(r, c))};
  return g;
}

// Reads through gc_get_shift and not from points, so it also works on a grid loaded without its
// nodes in memory. A failed ASSERT on the counts leaves only this helper, and the calling test
// goes on.
void expect_same_nodes(geocon_file *a, geocon_file *b, double tol = 0) {
  ASSERT_EQ(a->nrows, b->nrows);
  ASSERT_EQ(a->ncols, b->ncols);
  for (int r = 0; r < a->nrows; ++r)
    for (int c = 0; c < a->ncols; ++c) {
      float x[3], y[3];
      gc_get_shift(a, x, r, c);
      gc_get_shift(b, y, r, c);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], y[k], tol);
    }
}

// The caller owns *back, which is null if loading failed. The null extent asks for the whole grid
// and the 1 for all nodes in memory.
std::string write_read(geocon_file *g, const std::string &path, int mode, geocon_file **back) {
  int code = -1;
  EXPECT_EQ(geocon_write(g, path.c_str(), mode, &code), 0);
  *back = geocon_load(path.c_str(), nullptr, 1, &code);
  return vtest::slurp(path).empty() ? "" : path;
}

// Both directions are 1 here, so rows are stored from the north and columns from the east, and
// reading has to turn both round to give the same nodes.
TEST(Geocon, WrittenGridsReadBackInEveryFormAndOrder) {
  vtest::TempHome home;
  Owned g(grid(-100, 30, 1, 1));
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    const std::string path = home.dir + "/g.gcb";
    geocon_file *back = nullptr;
    write_read(g.g, path, mode, &back);
    Owned b(back);
    ASSERT_NE(b.g, nullptr);
    const std::vector<unsigned char> bytes = vtest::slurp(path);
    EXPECT_EQ(bytes[0] == 0x47, mode == 1) << "big-endian only for mode 1 on this host";
    EXPECT_EQ(b.g->lat_dir, 1);
    expect_same_nodes(g.g, b.g);
    // The first stored node is the north-east corner.
    geocon_point first;
    // The nodes start right after the header. The bytes are copied out because their address need
    // not be aligned for a geocon_point.
    std::memcpy(&first, &bytes[GEOCON_HDR_SIZE], sizeof first);
    // The raw bytes are still in the file's order, so they are flipped where that differs from the
    // host's; node (4, 5) then reads 1 + 2 + 1.25 = 4.25.
    if (b.g->swap_data) gc_flip_point(&first);
    EXPECT_EQ(first.lat, static_cast<float>(lat_at(4, 5)));
    for (int read_all : {1, 0}) {
      int code = -1;
      Owned d(geocon_load(path.c_str(), nullptr, read_all, &code));
      ASSERT_NE(d.g, nullptr) << code;
      EXPECT_EQ(d.g->points == nullptr, read_all == 0);
      expect_same_nodes(g.g, d.g);
    }
  }
  geocon_file *back = nullptr;
  // The ending picks the text form, in capitals too.
  write_read(g.g, home.dir + "/g.GCA", 0, &back);
  Owned t(back);
  ASSERT_NE(t.g, nullptr);
  EXPECT_STREQ(t.g->hdr.info, "test grid, \"quoted\" text");
  EXPECT_STREQ(t.g->hdr.from_gcs, "GCS_A");
  EXPECT_EQ(t.g->hdr.to_semi_major, 6378137);
  EXPECT_DOUBLE_EQ(t.g->lon_east, -98.75);
  expect_same_nodes(g.g, t.g, 1e-9);
}

TEST(Geocon, DamagedFilesAndWindows) {
  vtest::TempHome home;
  Owned g(grid(-100, 30));
  const std::string path = home.dir + "/w.gcb";
  ASSERT_EQ(geocon_write(g.g, path.c_str(), 3, nullptr), 0);
  const std::vector<unsigned char> bytes = vtest::slurp(path);
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    int code;
  };
  std::vector<unsigned char> magic = bytes, rows = bytes, cut(bytes.begin(), bytes.end() - 1);
  magic[0] = 'X';
  const int32_t many = 1 << 20;
  // The row count is stored at byte 208. With 1048576 rows the header is still whole, but it
  // promises far more nodes than follow.
  std::memcpy(&rows[208], &many, 4);
  const Case cases[] = {
      {"bad magic", magic, GEOCON_ERR_INVALID_FILE},
      {"short header", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 600),
       GEOCON_ERR_IOERR},
      {"more rows than the file holds", rows, GEOCON_ERR_INVALID_FILE},
      {"one byte short", cut, GEOCON_ERR_INVALID_FILE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vtest::spill(home.dir + "/d.gcb", c.bytes, c.bytes.size());
    // Without reading the nodes, the load must still refuse the file at once, not at the first
    // node asked for.
    for (int read_all : {1, 0}) {
      int code = -1;
      EXPECT_EQ(geocon_load((home.dir + "/d.gcb").c_str(), nullptr, read_all, &code), nullptr);
      EXPECT_EQ(code, c.code);
    }
  }
  int code = -1;
  // No grid.txt is made here, so this code shows that the ending is judged before the file is
  // looked for.
  EXPECT_EQ(geocon_load("grid.txt", nullptr, 1, &code), nullptr);
  EXPECT_EQ(code, GEOCON_ERR_UNKNOWN_FILETYPE);
  EXPECT_EQ(geocon_load((home.dir + "/none.gcb").c_str(), nullptr, 1, &code), nullptr);
  EXPECT_EQ(code, GEOCON_ERR_FILE_NOT_FOUND);
  char buf[16];
  EXPECT_STREQ(geocon_errmsg(GEOCON_ERR_INVALID_TOKEN_COUNT, nullptr), "Invalid token count");
  // A code without a text comes back as its number.
  EXPECT_STREQ(geocon_errmsg(77, buf), "77");
  // Text faults: a key alone, a file that ends inside the nodes.
  const std::string text_path = home.dir + "/t.gca";
  ASSERT_EQ(geocon_write(g.g, text_path.c_str(), 0, nullptr), 0);
  std::vector<unsigned char> text = vtest::slurp(text_path);
  std::string s(text.begin(), text.end());
  std::string keyless = s;
  // Cuts the value off the nrows line and leaves the key, so the line has one token too few.
  keyless.replace(keyless.find("nrows"),
                  keyless.find('\n', keyless.find("nrows")) - keyless.find("nrows"), "nrows");
  vtest::spill(text_path, std::vector<unsigned char>(keyless.begin(), keyless.end()),
               keyless.size());
  EXPECT_EQ(geocon_load(text_path.c_str(), nullptr, 1, &code), nullptr);
  EXPECT_EQ(code, GEOCON_ERR_INVALID_TOKEN_COUNT);
  vtest::spill(text_path, text, text.size() - 60);
  EXPECT_EQ(geocon_load(text_path.c_str(), nullptr, 1, &code), nullptr);
  EXPECT_EQ(code, GEOCON_ERR_UNEXPECTED_EOF);
  // Windows: north of the grid, equal longitudes, inside.
  const double north[4] = {32, -100, 33, -99};
  // Extents are given as south, west, north, east, with latitude first, unlike the points, which
  // have longitude first. This one starts at 32, beyond the upper limit of 31.25.
  EXPECT_EQ(geocon_load(path.c_str(), north, 1, &code), nullptr);
  EXPECT_EQ(code, GEOCON_ERR_INVALID_EXTENT);
  const double line[4] = {30.1, -99.5, 30.6, -99.5};
  Owned whole(geocon_load(path.c_str(), line, 1, &code));
  ASSERT_NE(whole.g, nullptr);
  // An extent of no width does not narrow the columns: all six stay.
  EXPECT_EQ(whole.g->ncols, 6);
  const double inside[4] = {30.3, -99.6, 30.6, -99.3};
  Owned w(geocon_load(path.c_str(), inside, 1, &code));
  ASSERT_NE(w.g, nullptr) << code;
  EXPECT_EQ(w.g->nrows, 3);  // 30.25 .. 30.75
  EXPECT_EQ(w.g->ncols, 3);  // -99.75 .. -99.25
  EXPECT_DOUBLE_EQ(w.g->lat_south, 30.25);
  // The margin is set anew around the window: its west column is -99.75, less one step of 0.25.
  EXPECT_DOUBLE_EQ(w.g->lon_min, -100.0);
  float v[3];
  gc_get_shift(w.g, v, 0, 0);
  // Node (0, 0) of the window is node (1, 1) of the whole grid, 1 + 0.5 + 0.25 = 1.75.
  EXPECT_EQ(v[0], static_cast<float>(lat_at(1, 1)));
}

TEST(Geocon, KernelsNodesMarginInverseAndTheAntimeridian) {
  vtest::TempHome home;
  Owned g(grid(-100, 30));
  for (int kernel : {GEOCON_KERNEL_BILINEAR, GEOCON_KERNEL_CUBIC, GEOCON_KERNEL_QUADRATIC,
                     GEOCON_KERNEL_SMOOTH_STEP}) {
    SCOPED_TRACE(kernel);
    // On a node: that node's shifts.
    double xy[1][2] = {{-99.5, 30.75}}, h[1] = {10};
    // The result is the number of points shifted. The point lies at row (30.75 - 30) / 0.25 = 3
    // and column 2, where every kernel has to give the node's own value.
    ASSERT_EQ(geocon_forward(g.g, kernel, 1, xy, h, 1, 1), 1);
    EXPECT_NEAR(xy[0][1], 30.75 + lat_at(3, 2) / 3600, 1e-13);
    EXPECT_NEAR(xy[0][0], -99.5 + lon_at(3, 2) / 3600, 1e-13);
    EXPECT_NEAR(h[0], 10 + hgt_at(3, 2), 1e-6);
    ASSERT_EQ(geocon_inverse(g.g, kernel, 1, xy, h, 1, 1), 1);
    EXPECT_NEAR(xy[0][0], -99.5, 1e-13);
    EXPECT_NEAR(xy[0][1], 30.75, 1e-13);
    EXPECT_NEAR(h[0], 10, 1e-12);
    // Between nodes, forward then inverse.
    double p[1][2] = {{-99.37, 30.41}};
    ASSERT_EQ(geocon_forward(g.g, kernel, 1, p, nullptr, 1, 1), 1);
    // The inverse is given only the shifted point, yet must take off the shift that belongs to the
    // point it came from.
    ASSERT_EQ(geocon_inverse(g.g, kernel, 1, p, nullptr, 1, 1), 1);
    EXPECT_NEAR(p[0][0], -99.37, 1e-12);
    EXPECT_NEAR(p[0][1], 30.41, 1e-12);
    // Half a step west: a shift brought down towards zero; on the widened edge and beyond:
    // unchanged and not counted.
    double m[1][2] = {{-100.125, 30.5}};
    ASSERT_EQ(geocon_forward(g.g, kernel, 1, m, nullptr, 1, 1), 1);
    // The nearest node, (2, 0), has 2 arc-seconds; the result must stay below that.
    EXPECT_LT(std::fabs(m[0][1] - 30.5), lat_at(2, 0) / 3600);
    for (double lon : {-100.25, -100.5}) {
      double o[1][2] = {{lon, 30.5}};
      EXPECT_EQ(geocon_forward(g.g, kernel, 1, o, nullptr, 1, 1), 0);
      EXPECT_EQ(o[0][0], lon);
    }
  }
  // A grid across the 180th meridian, most of it west of it: held as 179 .. 180.25.
  Owned a(grid(179, 30));
  // The east edge is given to the writer in wrapped form, 180.25 - 360 = -179.75, so it is smaller
  // than the west edge.
  a.g->lon_east = -179.75;
  const std::string path = home.dir + "/a.gcb";
  ASSERT_EQ(geocon_write(a.g, path.c_str(), 0, nullptr), 0);
  int code;
  Owned b(geocon_load(path.c_str(), nullptr, 1, &code));
  ASSERT_NE(b.g, nullptr) << code;
  EXPECT_DOUBLE_EQ(b.g->lon_west, 179.0);
  EXPECT_DOUBLE_EQ(b.g->lon_east, 180.25);
  double xy[1][2] = {{-179.75, 30.5}};
  ASSERT_EQ(geocon_forward(b.g, 0, 1, xy, nullptr, 1, 1), 1);
  // The point is matched to 180.25, column 5, but the result keeps the caller's range near
  // -179.75.
  EXPECT_NEAR(xy[0][0], -179.75 + lon_at(2, 5) / 3600, 1e-12);
  ASSERT_EQ(geocon_inverse(b.g, 0, 1, xy, nullptr, 1, 1), 1);
  EXPECT_NEAR(xy[0][0], -179.75, 1e-12);
}

TEST(Geocon, RecordThroughATransformationAndPrinters) {
  vtest::TempHome home;
  Owned g(grid(-100, 30));
  // The method looks for its grid in the geocon folder, under the parameter's name without
  // "Dataset_".
  std::filesystem::create_directories(home.dir + "/geocon");
  ASSERT_EQ(geocon_write(g.g, (home.dir + "/geocon/shifts.gcb").c_str(), 0, nullptr), 0);
  const qo_method_vector *rec = qo_methlist_from_code(QO_MTH_GEOCON);
  EXPECT_EQ(rec->flags, 0x501);
  EXPECT_EQ(rec->usable("Dataset_shifts"), 1);
  EXPECT_EQ(rec->usable("SHIFTS"), 0);
  // Both values of the dataset parameter must give the same shift; the number does not turn the
  // direction round.
  for (double value : {0.0, 1.0}) {
    mtest::Tran t(mtest::tran("GEOCON", mtest::wgs84(), mtest::wgs84(),
                              {{"Dataset_shifts", value}, {"Interpolation_Type", 1}}));
    ASSERT_NE(t.p, nullptr);
    double xy[2][2] = {{-99.5, 30.75}, {0, 0}}, h[2] = {1, 1};
    // Only the first point counts: (0, 0) is outside the grid, and its height stays 1.
    EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 1);
    EXPECT_NEAR(xy[0][1], 30.75 + lat_at(3, 2) / 3600, 1e-12);
    EXPECT_NEAR(h[0], 1 + hgt_at(3, 2), 1e-6);
    EXPECT_EQ(h[1], 1);
    EXPECT_EQ(qo_geog2_to_geog1(t.p, 2, xy, h), 1);
    EXPECT_NEAR(xy[0][0], -99.5, 1e-12);
    EXPECT_NEAR(h[0], 1, 1e-9);
  }
  mtest::Tran unsafe(
      mtest::tran("GEOCON", mtest::wgs84(), mtest::wgs84(), {{"Dataset_../geocon/shifts", 0}}));
  double xy[1][2] = {{-99.5, 30.75}};
  // Followed literally, the name would lead to the grid written above, so the 0 shows that the
  // name itself is turned down.
  EXPECT_EQ(qo_geog1_to_geog2(unsafe.p, 1, xy, nullptr), 0);
  mtest::Slots slots({{"Dataset_gc_nad83_harn_2007_conus_shifts", 0}});
  char first[QO_PATH_SIZE], second[QO_PATH_SIZE];
  // No such grid is made here: only the path is built. The second name stays empty because the
  // method uses one file.
  EXPECT_EQ(rec->filenames(slots.s, first, second), 1);
  EXPECT_STREQ(first, "geocon/gc_nad83_harn_2007_conus_shifts.gcb");
  EXPECT_STREQ(second, "");
  for (qo_struct_t *p : slots.s) qo_object_del(p);

  // A path this long gets a line of its own in the listing, with the figures on the next line.
  std::strcpy(g.g->path, "123456789012345678901");
  char *buf = nullptr;
  size_t len = 0;
  FILE *out = open_memstream(&buf, &len);
  geocon_list_hdr(g.g, out, 1);
  geocon_dump_hdr(g.g, out);
  geocon_dump_data(g.g, out);
  // The stream has to be closed before buf and len are read, since they are valid only after a
  // flush or close; the buffer is then the caller's to free.
  std::fclose(out);
  const std::string text(buf, len);
  std::free(buf);
  EXPECT_NE(
      text.find("123456789012345678901\n                     -100.000  30.000  -98.750  31.000"
                "  0.250  0.250    5    6\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("  lat_dir         = S-N\n"), std::string::npos);
  EXPECT_NE(text.find("  nrows           =    5\n"), std::string::npos);
  // The first node printed is the south-west one, with its shifts 1, -2 and 0.5 as stored, not
  // divided by 3600.
  EXPECT_NE(text.find("  30.000  -100.000       1.000000000      -2.000000000       0.500000000\n"),
            std::string::npos)
      << text;
}

}  // namespace

}  // namespace geocon_test

// NADCON5: grid sets named from one dataset name, with and without a height grid, in either
// byte order, the kernel chosen by Interpolation_Type, longitudes looked up in [0, 360), the
// inverse, damaged and inconsistent headers, and the record's names and usability.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_transform.h"
#include "coord/methods/qo_n5.h"
#include "tests/coord/methods/method_fixture.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace nadcon5_test {

namespace {

// Writes small grid files into a temporary home directory, then has the library find, read and
// interpolate them. The files of a set share this dataset name, with its "lat" part replaced by
// "lon" or "eht". Some tests go through a transformation in degrees; others open the grid set
// directly and must read headers, then data, before they shift points in radians. The fault test
// damages one file at a time and checks at which stage the set is refused.
constexpr char kName[] = "nadcon5.nad27.nad83_1986.test.lat.trn.20160901";

// Shifts in arc-seconds for latitude and longitude, and a height change that is added as it
// stands. Node (2, 4) has a latitude shift of 1 + 1 + 1 = 3 and a longitude shift of -2 + 0.5 - 2
// = -3.5. All values are multiples of 1/8, so storing them as float loses nothing.
double value_at(int which, int r, int c) {
  return which == 0 ? 1 + 0.5 * r + 0.25 * c : which == 1 ? -2 + 0.25 * r - 0.5 * c : 0.125 * r;
}

// The default nodes cover latitudes 30 to 31 and longitudes 259 to 260.25 east, with rows counted
// from the south and columns from the west.
struct Spec {
  double lat_min = 30, lon_min = 259, step = 0.25;
  int nrows = 5, ncols = 6;
  bool swap = false;
};

// One grid file of the record layout; which: 0 latitude, 1 longitude, 2 height.
void write_grid(const std::string &path, const Spec &s, int which) {
  std::vector<unsigned char> b;
  // Appends n bytes, in reverse order when the other byte order is wanted. The buffer holds 8
  // bytes, so nothing longer than a double may be passed.
  auto put = [&](const void *p, size_t n, bool swap) {
    unsigned char t[8];
    std::memcpy(t, p, n);
    if (swap) std::reverse(t, t + n);
    b.insert(b.end(), t, t + n);
  };
  // Each record stands between two copies of its length in bytes. The header has four doubles and
  // three 4-byte integers, 32 + 12 = 44, and a row of 6 floats has 24. The markers keep the native
  // byte order even in a swapped file.
  const int32_t marker = 44, kind = 1, row_marker = s.ncols * 4;
  put(&marker, 4, false);
  for (double v : {s.lat_min, s.lon_min, s.step, s.step}) put(&v, 8, s.swap);
  put(&s.nrows, 4, s.swap);
  put(&s.ncols, 4, s.swap);
  // This is the value 1 with its bytes reversed, so writing it unswapped gives the same bytes as
  // writing 1 swapped.
  const int32_t shown_kind = s.swap ? 0x01000000 : kind;
  put(&shown_kind, 4, false);
  put(&marker, 4, false);
  for (int r = 0; r < s.nrows; ++r) {
    put(&row_marker, 4, false);
    for (int c = 0; c < s.ncols; ++c) {
      const float v = static_cast<float>(value_at(which, r, c));
      put(&v, 4, s.swap);
    }
    put(&row_marker, 4, false);
  }
  vtest::spill(path, b, b.size());
}

std::string file_of(const vtest::TempHome &home, const char *letters) {
  std::string name = kName;
  // Replaces the three letters after the first dot of ".lat.", so the dataset name has to contain
  // that part.
  name.replace(name.find(".lat.") + 1, 3, letters);
  std::filesystem::create_directories(home.dir + "/nadcon5");
  return home.dir + "/nadcon5/" + name + ".b";
}

void write_set(const vtest::TempHome &home, const Spec &s, bool with_eht, Spec eht = {}) {
  write_grid(file_of(home, "lat"), s, 0);
  write_grid(file_of(home, "lon"), s, 1);
  // The height grid has a Spec of its own, since its cells may differ from those of the shift
  // grids. Leaving it out writes no file but does not remove an earlier one.
  if (with_eht) write_grid(file_of(home, "eht"), eht, 2);
}

qo_struct_t *tran(double value, double type, bool with_type = true) {
  // The parameter list holds bare character pointers, so the string is static to outlive the lists
  // that point to it.
  static const std::string dataset = std::string("Dataset_") + kName;
  mtest::ParmList parms = {{dataset.c_str(), value}};
  if (with_type) parms.push_back({"Interpolation_Type", type});
  return mtest::tran("NADCON5", mtest::wgs84(), mtest::wgs84(), parms);
}

TEST(Nadcon5, SetsWithAndWithoutHeights) {
  vtest::TempHome home;
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    Spec s;
    s.swap = swap;
    write_set(home, s, false);
    for (double value : {0.0, 1.0}) {
      mtest::Tran t(tran(value, 2));
      ASSERT_NE(t.p, nullptr);
      // A node at longitude -100 (260 east): its shifts, height unchanged.
      double xy[2][2] = {{-100, 30.5}, {0, 0}}, h[2] = {5, 5};
      // The second point lies outside the grid and is not counted, so the call returns 1 and not
      // 2.
      EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 1);
      EXPECT_NEAR(xy[0][1], 30.5 + value_at(0, 2, 4) / 3600, 1e-12);
      EXPECT_NEAR(xy[0][0], -100 + value_at(1, 2, 4) / 3600, 1e-12);
      EXPECT_EQ(h[0], 5);
      EXPECT_EQ(qo_geog2_to_geog1(t.p, 2, xy, h), 1);
      EXPECT_NEAR(xy[0][0], -100, 1e-12);
      EXPECT_NEAR(xy[0][1], 30.5, 1e-12);
    }
  }
  // A height grid of coarser steps: its widened extent is narrower in the north.
  Spec s, eht;
  eht.step = 0.5;
  eht.nrows = 2;
  eht.ncols = 3;
  write_set(home, s, true, eht);
  mtest::Tran t(tran(0, 0));
  double xy[2][2] = {{-100.5, 30.5}, {-100.5, 31.45}}, h[2] = {5, 5};
  // The height grid's nodes end at 30.5 north. The second point, at 31.45, is outside its extent
  // and gets no shift at all, not even in latitude.
  EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 1);
  EXPECT_NEAR(h[0], 5 + 0.125, 1e-9);  // height node (1, 1) at 30.5, 259.5
  EXPECT_DOUBLE_EQ(xy[1][1], 31.45);   // untouched but for the unit round trip
}

TEST(Nadcon5, KernelsByInterpolationType) {
  vtest::TempHome home;
  write_set(home, Spec{}, false);
  qo_constants *c = qo_constants_new();
  qo_n5_grid *s = qo_mth_n5_open(kName, nullptr);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(qo_mth_n5_read_hdrs(s), 0);
  ASSERT_EQ(qo_mth_n5_read_data(s), 0);
  const double at[2] = {-99.87 * mtest::kDegree, 30.61 * mtest::kDegree};
  struct Case {
    double type;
    bool given;
    int kernel;
  };
  // The type is cut to a whole number, so 12.9 selects kernel 12. A type of 3 and a missing
  // parameter both give kernel 0.
  for (const Case &k : {Case{12, true, 12}, Case{12.9, true, 12}, Case{3, true, 0},
                        Case{0, false, 0}, Case{4, true, 4}, Case{2, true, 2}}) {
    SCOPED_TRACE(k.type);
    double expect[1][2] = {{at[0], at[1]}};
    // Shifts the same point straight through the grid set with the expected kernel, which gives
    // the value the transformation has to match.
    ASSERT_EQ(qo_mth_n5_fwd(s, k.kernel, 1, expect, nullptr), 1);
    mtest::Tran t(tran(0, k.type, k.given));
    double xy[1][2] = {{-99.87, 30.61}};
    ASSERT_EQ(qo_geog1_to_geog2(t.p, 1, xy, nullptr), 1);
    EXPECT_NEAR(xy[0][0], expect[0][0] / mtest::kDegree, 1e-12);
    EXPECT_NEAR(xy[0][1], expect[0][1] / mtest::kDegree, 1e-12);
    // Forward then inverse with the same kernel.
    ASSERT_EQ(qo_mth_n5_inv(s, k.kernel, 1, expect, nullptr), 1);
    EXPECT_NEAR(expect[0][0], at[0], 1e-14);
    EXPECT_NEAR(expect[0][1], at[1], 1e-14);
  }
  double none[1][2] = {{0, 0}};
  // Unlike the Molodensky entries, which return a zero count as it is, this call answers an empty
  // request with -1, as it does a null grid set.
  EXPECT_EQ(qo_mth_n5_fwd(s, 0, 0, none, nullptr), -1);
  EXPECT_EQ(qo_mth_n5_fwd(nullptr, 0, 1, none, nullptr), -1);
  qo_mth_n5_close(s);
  qo_constants_del(c);
  EXPECT_DOUBLE_EQ(n5_delta(-100), 260);
  EXPECT_DOUBLE_EQ(n5_delta(540), 180);
  EXPECT_DOUBLE_EQ(n5_delta(-0.0), 0);
}

TEST(Nadcon5, FaultsNamesAndUsability) {
  vtest::TempHome home;
  write_set(home, Spec{}, false);
  const qo_method_vector *rec = qo_methlist_from_code(QO_MTH_NADCON5);
  EXPECT_EQ(rec->usable(kName), 1);
  EXPECT_EQ(rec->usable("nadcon5_without_part"), 0);
  // Starts at a value the checks do not expect, so a code that was not written would show. A name
  // without the part gives 2, a file that is not there gives 3.
  int code = -1;
  EXPECT_EQ(qo_mth_n5_open("no_part_here", &code), nullptr);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(qo_mth_n5_open("missing.lat.x", &code), nullptr);
  EXPECT_EQ(code, 3);
  // Headers that differ, a truncated file, impossible counts: the load fails.
  Spec other;
  other.step = 0.5;
  write_grid(file_of(home, "lon"), other, 1);
  qo_n5_grid *s = qo_mth_n5_open(kName, &code);
  ASSERT_NE(s, nullptr);
  // Opening succeeds although the cell sizes differ, 0.25 against 0.5. The files are compared only
  // when the headers are read.
  EXPECT_EQ(qo_mth_n5_read_hdrs(s), 8);
  qo_mth_n5_close(s);
  // The longitude file is put right first, so the cut latitude file is the only fault in the next
  // step.
  write_grid(file_of(home, "lon"), Spec{}, 1);
  std::vector<unsigned char> lat = vtest::slurp(file_of(home, "lat"));
  // The two missing bytes belong to the length marker that closes the last row, yet reading the
  // headers already fails, before any data is read.
  vtest::spill(file_of(home, "lat"), lat, lat.size() - 2);
  s = qo_mth_n5_open(kName, &code);
  EXPECT_EQ(qo_mth_n5_read_hdrs(s), 5);
  qo_mth_n5_close(s);
  const int32_t rows = 1 << 27;
  // Offset 36 is the row count: 4 bytes of marker and 32 of doubles come before it. With 32 bytes
  // per row, 1 << 27 rows make exactly 2^32 bytes, a size that would wrap to 0 in 32 bits.
  std::memcpy(&lat[36], &rows, 4);
  vtest::spill(file_of(home, "lat"), lat, lat.size());
  mtest::Tran t(tran(1, 0));
  double xy[1][2] = {{-100, 30.5}};
  EXPECT_EQ(qo_geog1_to_geog2(t.p, 1, xy, nullptr), 0);
  // Names.
  mtest::Slots slots({{"Dataset_nadcon5.nad27.nad83_1986.alaska.lat.trn.20160901", 0}});
  char first[QO_PATH_SIZE], second[QO_PATH_SIZE];
  // The longitude file comes first and the latitude file second, both with a path relative to the
  // data directory. A name without the "lat" part returns 0 and leaves the first name empty.
  EXPECT_EQ(rec->filenames(slots.s, first, second), 1);
  EXPECT_STREQ(first, "nadcon5/nadcon5.nad27.nad83_1986.alaska.lon.trn.20160901.b");
  EXPECT_STREQ(second, "nadcon5/nadcon5.nad27.nad83_1986.alaska.lat.trn.20160901.b");
  mtest::Slots bare({{"Dataset_plain", 0}});
  EXPECT_EQ(rec->filenames(bare.s, first, second), 0);
  EXPECT_STREQ(first, "");
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
    // No transformation took these parameters over and Slots has no destructor, so the test
    // deletes them itself.
    qo_object_del(slots.s[k]);
    qo_object_del(bare.s[k]);
  }
}

}  // namespace

}  // namespace nadcon5_test

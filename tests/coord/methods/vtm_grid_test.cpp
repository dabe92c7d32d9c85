// Vertical grid files: every format written by its writers in both byte orders and read back
// (header and values), the byte-order marks, refusals of truncated and inconsistent files,
// reading cut to an area of interest, the lookup under the data home, and the text dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/math/qo_extent.h"
#include "tests/coord/methods/vtm_fixture.h"

namespace vtm_grid_test {

namespace {

using namespace vtest;

// Nodes run from longitude -100 to -88 and latitude 30 to 32.5. The origin and step are exact in
// binary, so the tests can compare coordinates derived from them with EXPECT_EQ.
constexpr int32_t kCols = 25, kRows = 6;
constexpr double kLon0 = -100.0, kLat0 = 30.0, kStep = 0.5;

MemGrid grid_of(const Format &f, int32_t flip) {
  return MemGrid(f, kCols, kRows, kLon0, kLat0, kStep, flip);
}

// Opens by name with no stream, so the file has to be found under the data home first. A header
// that is refused is closed here, so the caller owns only a non-null result. Null therefore means
// either not opened or refused.
qo_vtm_hdr *read_header(const Format &f, const char *name) {
  qo_vtm_hdr *h = f.open(name, nullptr);
  if (h != nullptr && f.from_file(h, 2, 0) != 0) {
    qo_vtm_hdr_close(h);
    return nullptr;
  }
  return h;
}

TEST(VtmGrid, EveryFormatRoundTripsInBothByteOrders) {
  for (const Format &f : formats()) {
    for (int32_t flip : {0, 1}) {
      // flip is relative to the host: a big-endian file is flip 1 on a little-endian host and flip
      // 0 on a big-endian one. Comparing the two directly relies on qo_is_little_endian returning
      // exactly 0 or 1.
      if (f.fixed && flip != qo_is_little_endian()) continue;  // EGM84 is big-endian only
      SCOPED_TRACE(std::string(f.name) + (flip ? " swapped" : " host order"));
      TempHome home;
      MemGrid g = grid_of(f, flip);
      ASSERT_EQ(g.write(f, home.path(f.dir, file_name(f, "grid"))), 0);

      qo_vtm_hdr *h = read_header(f, "Dataset_grid");
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->ncols, g.h.ncols);
      EXPECT_EQ(h->nrows, g.h.nrows);
      EXPECT_EQ(h->hdrlen, g.h.hdrlen);
      EXPECT_EQ(h->reclen, g.h.reclen);
      EXPECT_EQ(h->qbyteflip, flip);
      EXPECT_EQ(h->lon_min, g.h.lon_min);
      EXPECT_EQ(h->lon_max, g.h.lon_max);
      EXPECT_EQ(h->lat_min, g.h.lat_min);
      EXPECT_EQ(h->lat_max, g.h.lat_max);
      EXPECT_EQ(h->delta_lat, g.h.delta_lat);
      EXPECT_EQ(h->lat_dir, g.h.lat_dir);
      EXPECT_EQ(h->mode, g.h.mode);
      EXPECT_EQ(h->scale, g.h.scale);
      // The central meridian is the middle of the two outer longitudes: for -100 and -88 that is
      // -94.
      EXPECT_EQ(h->cm, (g.h.lon_min + g.h.lon_max) / 2);
      EXPECT_NE(std::string(h->pathname).find("/vertical/"), std::string::npos);
      // A null extent asks for the whole grid, and 1 reports success. The reader is also expected
      // to let go of the file once the values are in memory, hence the null fp checked next.
      ASSERT_EQ(qo_vtm_std_read_data(h, nullptr), 1);
      EXPECT_EQ(h->fp, nullptr);
      ASSERT_NE(h->values, nullptr);
      int bad = 0;
      // Mismatches are counted and reported once per grid rather than once per node. Equality is
      // exact even for VERTCON, whose values pass through millimetres on the way.
      for (size_t k = 0; k < g.values.size(); ++k) bad += h->values[k] != g.values[k];
      EXPECT_EQ(bad, 0);
      qo_vtm_hdr_close(h);
    }
  }
}

TEST(VtmGrid, ByteOrderMarksAndVertconRecords) {
  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g = grid_of(geoid, qo_is_little_endian());  // big-endian on this host
  const std::string gp = home.path("geoid", "g.bin");
  ASSERT_EQ(g.write(geoid, gp), 0);
  const auto bytes = slurp(gp);
  // A 44-byte header and 150 four-byte values make 644 bytes. The header's last word, at offset
  // 40, holds the integer 1, so in a big-endian file its bytes read 0 0 0 1.
  ASSERT_EQ(bytes.size(), 44u + 4u * kCols * kRows);
  EXPECT_EQ(bytes[40], 0);
  EXPECT_EQ(bytes[43], 1);

  const Format &vtd = formats()[5];
  for (int32_t flip : {0, 1}) {
    MemGrid v = grid_of(vtd, flip);
    const std::string vp = home.path("vtgridfiles", "v.vtd");
    ASSERT_EQ(v.write(vtd, vp), 0);
    const auto b = slurp(vp);
    // The file is big-endian when it is swapped on a little-endian host or unswapped on a
    // big-endian one. The mark is the integer 1 at offset 4, so its nonzero byte is the last of
    // the four in big-endian order and the first otherwise.
    const bool big = (flip == 1) == (qo_is_little_endian() != 0);
    EXPECT_EQ(b[4], big ? 0 : 1);
    EXPECT_EQ(b[7], big ? 1 : 0);
  }

  // VERTCON: one record per row of 4 ncols + 4 bytes, the header padded to a record, values
  // in millimetres behind a leading word.
  const Format &vertcon = formats()[4];
  // With 461 columns a record takes 4 * 461 + 4 = 1848 bytes, and the header record plus three
  // rows gives the four records checked below.
  MemGrid w(vertcon, 461, 3, -130.0, 20.0, 0.125, 0);
  w.values[0] = 1.0f;
  const std::string wp = home.path("vertcon", "vertconw.94");
  ASSERT_EQ(w.write(vertcon, wp), 0);
  const auto wb = slurp(wp);
  ASSERT_EQ(wb.size(), 1848u * 4);
  float first;
  // Skips the header record and the first row's leading word to reach the first stored value: 1.0
  // in memory has to be 1000 in the file.
  std::memcpy(&first, &wb[1848 + 4], 4);
  EXPECT_EQ(first, 1000.0f);
  qo_vtm_hdr *h = read_header(vertcon, "Dataset_vertconw.94");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->hdrlen, 1848);
  EXPECT_EQ(h->l_pad, 4);
  EXPECT_STREQ(h->info, "test grid");
  ASSERT_EQ(qo_vtm_std_read_data(h, nullptr), 1);
  EXPECT_EQ(h->values[0], 1.0f);
  qo_vtm_hdr_close(h);
}

TEST(VtmGrid, EveryShortenedFileIsRefused) {
  for (const Format &f : formats()) {
    SCOPED_TRACE(f.name);
    TempHome home;
    MemGrid g = grid_of(f, f.fixed ? qo_is_little_endian() : 0);
    const std::string path = home.path(f.dir, file_name(f, "grid"));
    ASSERT_EQ(g.write(f, path), 0);
    auto bytes = slurp(path);
    // Every length short of the whole file, read from memory.
    for (size_t n = 1; n <= bytes.size(); ++n) {
      // The stream ends after n bytes of the same buffer, so bytes has to outlive it. Lengths
      // start at 1 because fmemopen may reject a size of zero.
      FILE *fp = fmemopen(bytes.data(), n, "rb");
      ASSERT_NE(fp, nullptr);
      // A given stream is used instead of the lookup by name. The test does not close fp itself
      // but leaves it to the header.
      qo_vtm_hdr *h = f.open("grid", fp);
      ASSERT_NE(h, nullptr);
      // The header step alone has to notice missing data: a GEOID file of 643 bytes has its header
      // intact and still gives -1, while all 644 bytes give 0.
      const int32_t r = f.from_file(h, 2, 0);
      EXPECT_EQ(r, n == bytes.size() ? 0 : -1) << n;
      if (r == 0) {
        EXPECT_EQ(qo_vtm_std_read_data(h, nullptr), 1);
      }
      qo_vtm_hdr_close(h);
    }
  }
}

// A GEOID header whose fields are replaced one at a time.
TEST(VtmGrid, InconsistentHeadersAreRefused) {
  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g = grid_of(geoid, 0);
  const std::string path = home.path("geoid", "g.bin");
  ASSERT_EQ(g.write(geoid, path), 0);
  const auto good = slurp(path);
  // One replaced field: offset is its byte position, and is_int selects whether i (4 bytes) or d
  // (8 bytes) is written, in host order to match the unswapped file. Seven rows would need 44 + 4
  // * 25 * 7 = 744 bytes against the 644 present, and the huge column count makes the data size
  // exceed 32 bits.
  struct Patch {
    const char *what;
    int offset;
    double d;
    int32_t i;
    bool is_int;
  } patches[] = {
      {"zero latitude step", 16, 0.0, 0, false},
      {"negative longitude step", 24, -0.5, 0, false},
      {"NaN latitude", 0, NAN, 0, false},
      {"no rows", 32, 0, 0, true},
      {"negative columns", 36, 0, -5, true},
      {"more rows than the file", 32, 0, kRows + 1, true},
      {"huge columns", 36, 0, 0x7fffffff, true},
  };
  for (const Patch &p : patches) {
    SCOPED_TRACE(p.what);
    // Starts again from the good bytes, so a refusal can only come from the one field replaced.
    auto bytes = good;
    if (p.is_int) {
      std::memcpy(&bytes[p.offset], &p.i, 4);
    } else {
      std::memcpy(&bytes[p.offset], &p.d, 8);
    }
    spill(path, bytes, bytes.size());
    qo_vtm_hdr *h = read_header(geoid, "g");
    EXPECT_EQ(h, nullptr);
    // h is null when the test passes, so closing has to accept null; the call matters only if a
    // header was wrongly accepted.
    qo_vtm_hdr_close(h);
  }

  // The common format: a magic in neither byte order, a row order that is neither.
  const Format &vtd = formats()[5];
  MemGrid v = grid_of(vtd, 0);
  const std::string vp = home.path("vtgridfiles", "v.vtd");
  ASSERT_EQ(v.write(vtd, vp), 0);
  const auto vgood = slurp(vp);
  for (int offset : {0, 160}) {
    auto bytes = vgood;
    const int32_t junk = 7;
    std::memcpy(&bytes[offset], &junk, 4);
    spill(vp, bytes, bytes.size());
    EXPECT_EQ(read_header(vtd, "v"), nullptr) << offset;
  }
}

TEST(VtmGrid, NamesLeavingTheDataHomeAreNotOpened) {
  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g = grid_of(geoid, 0);
  ASSERT_EQ(g.write(geoid, home.path("geoid", "g2012bu0.bin")), 0);
  ASSERT_EQ(g.write(geoid, home.path("geoid/sub", "inner.bin")), 0);
  // A valid grid one level above the geoid directory. Without it the "../outside" names would fail
  // merely because no file was there.
  ASSERT_EQ(g.write(geoid, home.dir + "/vertical/outside.bin"), 0);
  // The path through "sub" can be resolved because inner.bin created that directory. The
  // upper-case name checks that spelling must match exactly.
  for (const char *name : {"../outside", "Dataset_../outside", "sub/../../outside", "/etc/passwd",
                           "G2012BU0", "", "missing"}) {
    EXPECT_EQ(geoid.open(name, nullptr), nullptr) << name;
  }
  // The prefix is dropped in either case, the extension is added only where it is lacking, and a
  // subdirectory below the format's own is allowed.
  for (const char *name : {"g2012bu0", "Dataset_g2012bu0", "DATASET_g2012bu0.bin", "sub/inner"}) {
    qo_vtm_hdr *h = geoid.open(name, nullptr);
    EXPECT_NE(h, nullptr) << name;
    qo_vtm_hdr_close(h);
  }
}

TEST(VtmGrid, AreaOfInterestCutsTheGrid) {
  TempHome home;
  const Format &geoid = formats()[2];
  MemGrid g = grid_of(geoid, 0);
  ASSERT_EQ(g.write(geoid, home.path("geoid", "g.bin")), 0);
  const double deg = M_PI / 180;
  // Wholly east of the grid: nothing read.
  qo_gcs_extent east = {-80.0, 30.0, -70.0, 32.0, 0.0, deg};
  qo_vtm_hdr *h = read_header(geoid, "g");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(qo_vtm_std_read_data(h, &east), -2);
  qo_vtm_hdr_close(h);
  // Inside: whole nodes around it are kept, the values those of the same positions.
  qo_gcs_extent inside = {-97.3, 30.6, -95.1, 31.2, 0.0, deg};
  h = read_header(geoid, "g");
  ASSERT_EQ(qo_vtm_std_read_data(h, &inside), 1);
  // The area is widened outwards to nodes: -97.3 to -97.5, -95.1 to -95.0, 30.6 to 30.5 and 31.2
  // to 31.5. At a step of 0.5 that leaves 6 columns and 3 rows.
  EXPECT_EQ(h->lon_min, -97.5);
  EXPECT_EQ(h->lon_max, -95.0);
  EXPECT_EQ(h->lat_min, 30.5);
  EXPECT_EQ(h->lat_max, 31.5);
  EXPECT_EQ(h->ncols, 6);
  EXPECT_EQ(h->nrows, 3);
  // Cut node (0, 0) is column 5, row 1 of the full grid, since (-97.5 + 100) / 0.5 = 5. The last
  // one, column 5 of row 2, is column 10, row 3.
  EXPECT_EQ(h->values[0], surface(5, 1));
  EXPECT_EQ(h->values[2 * 6 + 5], surface(10, 3));
  qo_vtm_hdr_close(h);
  // The same on a north-first grid.
  const Format &egm96 = formats()[1];
  MemGrid e = grid_of(egm96, 0);
  ASSERT_EQ(e.write(egm96, home.path("egm", "e.grd")), 0);
  h = read_header(egm96, "e");
  ASSERT_EQ(qo_vtm_std_read_data(h, &inside), 1);
  // The same indices hold the same values as before, so rows are kept south first in memory
  // whatever their order in the file.
  EXPECT_EQ(h->values[0], surface(5, 1));
  EXPECT_EQ(h->values[2 * 6 + 5], surface(10, 3));
  qo_vtm_hdr_close(h);
}

TEST(VtmGrid, HeaderRulesOfTheFormats) {
  TempHome home;
  // A VDATUM grid east of 180 is moved to negative longitudes.
  const Format &vdatum = formats()[3];
  MemGrid v(vdatum, 4, 3, 235.0, 40.0, 1.0, 0);
  ASSERT_EQ(v.write(vdatum, home.path("vdatum", "v.gtx")), 0);
  qo_vtm_hdr *h = read_header(vdatum, "v");
  ASSERT_NE(h, nullptr);
  // Columns 235 to 238 less 360 give -125 to -122.
  EXPECT_EQ(h->lon_min, -125.0);
  EXPECT_EQ(h->lon_max, -122.0);
  EXPECT_EQ(h->empty, -88.8888);
  EXPECT_EQ(h->mode, QO_VTM_MODE_ADD);
  qo_vtm_hdr_close(h);
  // A global EGM96 header in either byte order: 721 rows, 1441 columns, centre 180, wrapping.
  const Format &egm96 = formats()[1];
  for (int32_t flip : {0, 1}) {
    // 1440 steps of 0.25 cover 360 degrees, so the first and last columns are the same meridian.
    MemGrid e(egm96, 1441, 721, 0.0, -90.0, 0.25, flip);
    ASSERT_EQ(e.write(egm96, home.path("egm", "w.grd")), 0);
    h = read_header(egm96, "w");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nrows, 721);
    EXPECT_EQ(h->ncols, 1441);
    EXPECT_EQ(h->cm, 180.0);
    EXPECT_EQ(h->wrap, 1);
    EXPECT_EQ(h->qbyteflip, flip);
    qo_vtm_hdr_close(h);
  }
}

// Runs a dump function into memory and returns its text. fn is a plain function pointer, so only
// lambdas without captures fit, and they fix the dump's flags themselves.
std::string dump(void (*fn)(FILE *, const qo_vtm_hdr *), const qo_vtm_hdr *h) {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  fn(out, h);
  // The stream has to be closed before text and size are read, as they are settled only by a flush
  // or close. The buffer is then the caller's to free.
  fclose(out);
  std::string s(text, size);
  free(text);
  return s;
}

TEST(VtmGrid, Dumps) {
  const Format &geoid = formats()[2];
  MemGrid g(geoid, 37, 2, 0.0, -10.0, 10.0, 0);
  // Only the part after the last slash is printed. Its 18 characters overflow the 15-wide filename
  // column, so the numbers move to a line of their own.
  std::strcpy(g.h.pathname, "/data/vertical/geoid/sixteen_chars_.bin");
  const std::string short_form =
      dump([](FILE *o, const qo_vtm_hdr *h) { qo_vtm_dump_hdr(o, h, 0, 1); }, &g.h);
  EXPECT_EQ(short_form,
            "filename         nrow  ncol   lonmin   lonmax   latmin   latmax   d-lon   d-lat\n"
            "--------------- ----- ----- -------- -------- -------- -------- ------- -------\n"
            "sixteen_chars_.bin\n"
            "                    2    37    0.000  360.000  -10.000    0.000  10.000  10.000\n");
  const std::string long_form =
      dump([](FILE *o, const qo_vtm_hdr *h) { qo_vtm_dump_hdr(o, h, 1, 0); }, &g.h);
  EXPECT_NE(long_form.find("lat-dir   = S-N\n"), std::string::npos);
  EXPECT_NE(long_form.find("mode      = ABOVE\n"), std::string::npos);
  EXPECT_NE(long_form.find("lon-max   =  360.000\n"), std::string::npos);

  const std::string values =
      dump([](FILE *o, const qo_vtm_hdr *h) { qo_vtm_dump_data(o, h, 1, 1, 2, 1); }, &g.h);
  // North first: the row of latitude 0 (memory row 1), lines of 10, 10, 10 and 7 values.
  const char *expected_head = "\n-------- Record      1 Row      1 - (   0.000,    0.000)\n";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(values.rfind(expected_head, 0), 0u);
  size_t lines = 0, positions = 0;
  for (size_t at = 0; (at = values.find('\n', at)) != std::string::npos; ++at) ++lines;
  // The blanks after the dashes tell a continuation heading from the record's first one, where
  // "Record" follows. Four lines of values need three of them, at columns 10, 20 and 30.
  for (size_t at = 0; (at = values.find("--------           ", at)) != std::string::npos; ++at) {
    ++positions;
  }
  EXPECT_EQ(positions, 3u);
  EXPECT_EQ(lines, 2u + 4u + 3u + 1u);
  // Column 10 at a step of 10 degrees lies at longitude 100.
  EXPECT_NE(values.find("( 100.000,    0.000)"), std::string::npos);
  // Row 1 begins at 10 - 0.25 = 9.75 and rises by 0.5 per column.
  EXPECT_NE(values.find("   9.7500  10.2500"), std::string::npos);
}

}  // namespace

}  // namespace vtm_grid_test

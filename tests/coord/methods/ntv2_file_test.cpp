// NTv2 grid files: both layouts and byte orders, units, the sub-file tree and its faults, the end
// record, trimming to an area, values on demand, the text form, damaged files, and the tools
// (validation, listing, dumps, writers read back).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/coord/methods/ntv2_fixture.h"

namespace ntv2_file_test {

namespace {

using namespace ntest;

// Reads in binary mode, so the string holds the bytes of the file unchanged, zeros included. A
// file that can't be opened gives an empty string.
std::string read_text(const std::string &path) {
  std::string s;
  if (FILE *fp = std::fopen(path.c_str(), "rb")) {
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(fp)) != EOF) s.push_back(static_cast<char>(c));
    std::fclose(fp);
  }
  return s;
}

// What a tool prints into a stream.
template <class F>
std::string printed(F f) {
  // The callback writes to the stream but must not close it. buf and len are good once fclose has
  // run, and the buffer has to be freed here after it is copied.
  char *buf = nullptr;
  size_t len = 0;
  FILE *out = open_memstream(&buf, &len);
  f(out);
  std::fclose(out);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

// Records and values equal between two grids.
void expect_same(const ntv2_file *a, const ntv2_file *b) {
  // Stops this helper on a mismatch, because the loop uses the indices of a for b as well.
  ASSERT_EQ(a->num_recs, b->num_recs);
  for (int i = 0; i < a->num_recs; ++i) {
    const ntv2_subfile &x = a->subfiles[i], &y = b->subfiles[i];
    SCOPED_TRACE(i);
    EXPECT_STREQ(x.name, y.name);
    EXPECT_STREQ(x.parent_name, y.parent_name);
    EXPECT_EQ(x.nrows, y.nrows);
    EXPECT_EQ(x.ncols, y.ncols);
    EXPECT_EQ(x.num_nodes, y.num_nodes);
    EXPECT_DOUBLE_EQ(x.lat_min, y.lat_min);
    EXPECT_DOUBLE_EQ(x.lon_max, y.lon_max);
    EXPECT_DOUBLE_EQ(x.lon_inc, y.lon_inc);
    // The parent pointers lead into two different arrays and can't be equal, so the positions of
    // the parents are compared, with -1 for a top-level sub-file.
    EXPECT_EQ((x.parent ? x.parent->index : -1), (y.parent ? y.parent->index : -1));
    // Goes through get_shift, not the stored arrays, so that a grid read on demand can be compared
    // with one held in memory.
    for (int r = 0; r < x.nrows; ++r)
      for (int c = 0; c < x.ncols; ++c)
        for (int k = 0; k < 2; ++k)
          EXPECT_EQ(ntv2_get_shift(const_cast<ntv2_file *>(a), &x, r, c, k),
                    ntv2_get_shift(const_cast<ntv2_file *>(b), &y, r, c, k));
  }
}

TEST(Ntv2File, LayoutsAndByteOrdersReadAlike) {
  TempDir t;
  const auto subs = two_level();
  // The two numbers after the path are whether to keep the original headers and whether to read
  // all values at once. The reference has both, and the variants below are compared with it.
  Grid ref(t.file("ref.gsb", gsb(subs)), 1, 1);
  ASSERT_NE(ref.g, nullptr) << ref.code;
  EXPECT_EQ(ref.g->pads, 1);
  EXPECT_EQ(ref.g->num_parents, 1);
  EXPECT_EQ(ref.g->fixed, 0);
  const ntv2_subfile &p = ref.g->subfiles[0], &c = ref.g->subfiles[1];
  EXPECT_EQ(p.nrows, 3);
  EXPECT_EQ(p.ncols, 5);
  // The file counts longitude in seconds, positive to the west. Loading turns it into degrees
  // positive to the east, so the west limit becomes the minimum, -4.
  EXPECT_DOUBLE_EQ(p.lon_min, -4.0);
  EXPECT_DOUBLE_EQ(p.lon_max, 0.0);
  EXPECT_EQ(c.parent, &p);
  EXPECT_EQ(p.child, &c);
  EXPECT_EQ(p.num_children, 1);
  // Stored (row, column) values, longitude first.
  EXPECT_EQ(ntv2_get_shift(ref.g, &p, 2, 3, 1), subs[0].lat_shift(2, 3));
  EXPECT_EQ(ntv2_get_shift(ref.g, &p, 2, 3, 0), subs[0].lon_shift(2, 3));
  EXPECT_EQ(ntv2_get_shift(ref.g, &p, 3, 0, 0), 0.0);  // outside the rows
  EXPECT_DOUBLE_EQ(ref.g->lat_min, 40.0);
  EXPECT_DOUBLE_EQ(ref.g->lon_min, -4.0);
  for (bool pads : {true, false}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << "pads " << pads << " swap " << swap);
      Options o;
      o.pads = pads;
      o.swap = swap;
      // The same file is read whole and on demand, since each way has its own path for swapped and
      // unpadded values. As with the NADCON grids, a lock exists when values are read on demand.
      for (int read_all : {1, 0}) {
        Grid g(t.file("x.gsb", gsb(subs, o)), 0, read_all);
        ASSERT_NE(g.g, nullptr) << g.code;
        EXPECT_EQ(g.g->pads, pads ? 1 : 0);
        EXPECT_EQ(g.g->swap_data, swap ? 1 : 0);
        EXPECT_EQ(g.g->lock != nullptr, read_all == 0);
        expect_same(ref.g, g.g);
      }
    }
  }
}

TEST(Ntv2File, HeaderCodes) {
  TempDir t;
  auto subs = two_level();
  struct Case {
    const char *what;
    Options o;
    int code;
    int fixed;
  };
  // Each set of options differs from the defaults in what its name says, so a code can be traced
  // to one cause.
  Options lower, radians, orec12, orec12_swapped, no_end, minutes;
  lower.gs_type = "seconds ";
  radians.gs_type = "RADIANS ";
  orec12.num_orec = 12;
  orec12_swapped.num_orec = 12;
  orec12_swapped.swap = true;
  no_end.end = false;
  minutes.gs_type = "MINUTES ";
  // Two of the oddities, the lower-case unit and the missing end record, still load and leave a
  // bit in fixed. A wrong NUM_OREC has to give the same code in both byte orders, so a swapped 12
  // isn't taken for some other fault.
  const Case cases[] = {
      {"lower-case unit", lower, 0, NTV2_FIX_NAME_LOWERCASE},
      {"unknown unit", radians, NTV2_ERR_INVALID_GS_TYPE, 0},
      {"NUM_OREC 12", orec12, NTV2_ERR_INVALID_NUM_OREC, 0},
      {"NUM_OREC 12 swapped", orec12_swapped, NTV2_ERR_INVALID_NUM_OREC, 0},
      {"no end record", no_end, 0, NTV2_FIX_END_REC_NOT_FOUND},
      {"minutes", minutes, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(t.file("h.gsb", gsb(subs, c.o)), 0, 1);
    EXPECT_EQ(g.code, c.code);
    // A code of zero and a grid go together: a failed load returns no grid, and a repaired one
    // returns code 0.
    EXPECT_EQ(g.g == nullptr, c.code != 0);
    if (g.g != nullptr) {
      EXPECT_EQ(g.g->fixed, c.fixed);
    }
  }
  Grid m(t.file("m.gsb", gsb(subs, minutes)), 0, 1);
  ASSERT_NE(m.g, nullptr);
  // The fixture writes the same numbers under either unit. The 144000 that means 40 degrees in
  // seconds is 144000 / 60 = 2400 degrees when read as minutes. No range check on latitude stops
  // the load.
  EXPECT_DOUBLE_EQ(m.g->subfiles[0].lat_min, 40.0 * 60);
  EXPECT_DOUBLE_EQ(m.g->scnv, 60.0);
  char buf[32];
  EXPECT_STREQ(ntv2_errmsg(NTV2_ERR_PARENT_LOOP, nullptr), "Parent loop");
  // An unknown code can be shown as a number when the caller passes a buffer for it; without one
  // the text is just "?".
  EXPECT_STREQ(ntv2_errmsg(999, nullptr), "?");
  EXPECT_STREQ(ntv2_errmsg(999, buf), "999");
  EXPECT_EQ(ntv2_filetype("a/b.GSB"), NTV2_FILE_TYPE_BIN);
  EXPECT_EQ(ntv2_filetype("b.Gsa"), NTV2_FILE_TYPE_ASC);
  EXPECT_EQ(ntv2_filetype("b.txt"), 0);
  // Starts at a value that none of the checks below expects, so a call that left it unset would
  // show.
  int code = -1;
  EXPECT_EQ(ntv2_load_file("", 0, 1, nullptr, &code), nullptr);
  EXPECT_EQ(code, NTV2_ERR_NULL_PATH);
  // The extension is judged before the file is opened, so this gives the type fault and not the
  // one for a file that can't be opened.
  EXPECT_EQ(ntv2_load_file("x.txt", 0, 1, nullptr, &code), nullptr);
  EXPECT_EQ(code, NTV2_ERR_UNKNOWN_FILE_TYPE);
  EXPECT_EQ(ntv2_load_file((t.dir + "/none.gsb").c_str(), 0, 1, nullptr, &code), nullptr);
  EXPECT_EQ(code, NTV2_ERR_CANNOT_OPEN_FILE);
}

TEST(Ntv2File, TreeLinksAndTheirFaults) {
  TempDir t;
  auto base = two_level();
  Sub extra = base[1];
  extra.name = "OTHER";
  struct Case {
    const char *what;
    std::vector<Sub> subs;
    int code;
  };
  // Each block below works on its own copy of base, so the faults don't add up.
  std::vector<Case> cases;
  {
    auto s = base;
    s[1].parent = "parent";  // case does not matter
    cases.push_back({"parent in lower case", s, 0});
  }
  {
    auto s = base;
    s[1].parent = "CHILD";
    cases.push_back({"own parent", s, NTV2_ERR_INVALID_PARENT_NAME});
  }
  {
    auto s = base;
    s[1].parent = "NOBODY";
    cases.push_back({"parent missing", s, NTV2_ERR_PARENT_NOT_FOUND});
  }
  {
    // PARENT names CHILD and CHILD names PARENT, so no sub-file is left at the top and that is
    // what gets reported, not the loop.
    auto s = base;
    s[0].parent = "CHILD";
    cases.push_back({"two sub-files parents of each other", s, NTV2_ERR_NO_TOP_LEVEL_PARENT});
  }
  {
    auto s = base;
    // PARENT stays at the top while CHILD and OTHER name each other. Having a top-level sub-file
    // is therefore not enough: the loop must be found by following the links.
    extra.parent = "CHILD";
    s[1].parent = "OTHER";
    s.push_back(extra);
    cases.push_back({"a loop beside a top-level sub-file", s, NTV2_ERR_PARENT_LOOP});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(t.file("t.gsb", gsb(c.subs)), 1, 1);
    EXPECT_EQ(g.code, c.code);
    if (c.code == 0) {
      ASSERT_NE(g.g, nullptr);
      EXPECT_EQ(g.g->subfiles[1].parent, &g.g->subfiles[0]);
    }
  }
  // A blank parent name makes a top-level sub-file, and the kept header says so.
  auto s = base;
  s[1].parent = "";
  Grid g(t.file("b.gsb", gsb(s)), 1, 1);
  ASSERT_NE(g.g, nullptr) << g.code;
  EXPECT_EQ(g.g->num_parents, 2);
  // Masked, so that other repair bits would not disturb the check.
  EXPECT_EQ(g.g->fixed & NTV2_FIX_BLANK_PARENT_NAME, NTV2_FIX_BLANK_PARENT_NAME);
  // The second sub-file's header starts one header size in. A record is an 8-byte name and an
  // 8-byte value, so the value of its second record, PARENT, is at 16 + 8 = 24. The text is padded
  // with blanks to 8 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(g.g->sf_hdrs) + NTV2_HDR_SIZE + 24, 8),
            "NONE    ");
}

TEST(Ntv2File, TrimmingToAnArea) {
  TempDir t;
  const std::string path = t.file("a.gsb", gsb(two_level()));
  // An area that misses every sub-file; one that covers them all.
  const double miss[4] = {10, 10, 11, 11};
  // The area is given as west, south, east and north in degrees. When nothing is left of any
  // sub-file the load fails with a code instead of returning an empty grid.
  Grid none(path, 0, 1, miss);
  EXPECT_EQ(none.g, nullptr);
  EXPECT_EQ(none.code, NTV2_ERR_INVALID_EXTENT);
  const double all[4] = {-10, 30, 10, 50};
  Grid whole(path, 0, 1, all);
  Grid ref(path, 0, 1);
  ASSERT_NE(whole.g, nullptr);
  expect_same(ref.g, whole.g);
  // A west edge 2.5 cells inside the parent: the parent loses 2 columns; the child, half a
  // parent cell inside, keeps all of its columns (whole parent cells only).
  const double cut[4] = {-1.5, 40.2, 0, 42};
  // Trimming must come out the same whether values are in memory or read on demand, and whether or
  // not the headers are kept.
  for (int read_all : {1, 0}) {
    for (int keep : {0, 1}) {
      Grid g(path, keep, read_all, cut);
      ASSERT_NE(g.g, nullptr) << g.code;
      const ntv2_subfile &p = g.g->subfiles[0], &c = g.g->subfiles[1];
      // The west edge is (-1.5 + 4) / 1 = 2.5 cells in, and rounding down to 2 keeps the node west
      // of the area.
      EXPECT_EQ(p.ncols, 3);  // -2, -1, 0
      EXPECT_DOUBLE_EQ(p.lon_min, -2.0);
      EXPECT_EQ(p.nrows, 3);  // 40.2 is less than one cell above 40
      // The child's west trim counts whole parent cells: floor(0.5 / 1) = 0.
      EXPECT_EQ(c.ncols, 3);
      EXPECT_TRUE(c.active);
      // Values of the kept nodes are those of the full grid.
      const ntv2_subfile &rp = ref.g->subfiles[0];
      // The same indices serve both grids: columns count from the east, so a cut in the west takes
      // nodes off the far end of each row and doesn't renumber the rest.
      for (int r = 0; r < p.nrows; ++r)
        for (int col = 0; col < p.ncols; ++col)
          for (int k = 0; k < 2; ++k)
            EXPECT_EQ(ntv2_get_shift(g.g, &p, r, col, k), ntv2_get_shift(ref.g, &rp, r, col, k));
      if (keep) {
        const unsigned char *h = g.g->sf_hdrs;
        double w;
        // W_LONG is the eighth record, so its value is at 7 * 16 + 8. The kept header must follow
        // the trim, as the writers use it: -2 degrees is stored as 7200 seconds, positive to the
        // west.
        std::memcpy(&w, h + 7 * 16 + 8, 8);
        EXPECT_DOUBLE_EQ(w, 2 * 3600.0);
      }
    }
  }
  // A finer child trimmed on its west side by whole parent cells times the step ratio.
  std::vector<Sub> fine = two_level();
  // The parent has whole-degree cells from 40 to 44 north and from 0 to 8 west.
  fine[0] = {"PARENT", "NONE", 40 * 3600., 44 * 3600., 0.,  8 * 3600., 3600., 3600.,
             -1,       1.0,    0.5,        0.25,       2.0, -0.25,     0.125};
  // The child has half-degree cells from 41 to 43 north and from 0 to 6 west, which makes 13
  // columns and two child steps to each parent cell.
  fine[1] = {"CHILD", "PARENT", 41 * 3600., 43 * 3600., 0.,   6 * 3600., 1800., 1800.,
             -1,      10.0,     0.5,        -0.5,       -5.0, 0.25,      0.75};
  const std::string fpath = t.file("f.gsb", gsb(fine));
  const double west[4] = {-3.5, 39, 1, 45};  // 2.5 parent cells east of the child's -6
  Grid f(fpath, 1, 1, west);
  ASSERT_NE(f.g, nullptr) << f.code;
  const ntv2_subfile &fc = f.g->subfiles[1];
  // Of the 2.5 parent cells, 2 whole ones are cut. With a step ratio of 2 that is 4 child columns,
  // so the west limit moves from -6 to -6 + 4 * 0.5 = -4. It stays on a parent grid line.
  EXPECT_DOUBLE_EQ(fc.lon_min, -4.0);
  EXPECT_EQ(fc.ncols, 13 - 4);
  // Counted in bytes. A row in the file is still 13 nodes long although 9 are kept, so the reader
  // has to step over the other 4.
  EXPECT_EQ(fc.skip_west, 4 * NTV2_NODE_SIZE);
  Grid ffull(fpath, 0, 1);
  Grid fdemand(fpath, 0, 0, west);
  // Row 0 would be right even with a wrong skip, because rows start at the east. From row 1 on,
  // each forgotten skip would move the values by 4 more nodes, so every row is compared.
  for (int r = 0; r < fc.nrows; ++r) {
    for (int c = 0; c < fc.ncols; ++c) {
      EXPECT_EQ(ntv2_get_shift(f.g, &fc, r, c, 1),
                ntv2_get_shift(ffull.g, &ffull.g->subfiles[1], r, c, 1));
      EXPECT_EQ(ntv2_get_shift(fdemand.g, &fdemand.g->subfiles[1], r, c, 0),
                ntv2_get_shift(ffull.g, &ffull.g->subfiles[1], r, c, 0));
    }
  }
}

TEST(Ntv2File, DamagedFilesGetCodesNotCrashes) {
  TempDir t;
  const auto bytes = gsb(two_level());
  // Every truncation: a code, never a grid that reads past the end.
  for (size_t n = 0; n + 16 < bytes.size(); n += 4) {
    // The loop ends before the length that lacks just the 16-byte end record, since such a file
    // does load, with a repair bit set.
    SCOPED_TRACE(n);
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    Grid g(t.file("c.gsb", cut), 0, 1);
    EXPECT_EQ(g.g, nullptr);
    EXPECT_NE(g.code, 0);
  }
  // Counts beyond what the file holds.
  std::vector<unsigned char> big = bytes;
  const int32_t nodes = 1 << 30;
  // The offset passes the file header, the parent's header and its 3 * 5 = 15 nodes of 16 bytes,
  // then goes to the value of the child's eleventh record, 10 * 16 + 8 = 168.
  std::memcpy(big.data() + 176 + 176 + 15 * 16 + 168, &nodes, 4);  // the child's GS_COUNT
  Grid g1(t.file("b.gsb", big), 0, 1);
  EXPECT_EQ(g1.code, NTV2_ERR_IOERR);
  std::vector<unsigned char> many = bytes;
  const int32_t huge = 0x7fffffff;
  // NUM_FILE is the third record, with its value at 2 * 16 + 8 = 40. The largest int must be
  // refused as a count before room for that many sub-files is worked out.
  std::memcpy(many.data() + 40, &huge, 4);
  Grid g2(t.file("n.gsb", many), 0, 1);
  EXPECT_EQ(g2.code, NTV2_ERR_INVALID_NUM_FILE);
  // A node count that disagrees with rows and columns loads, and lookups stay inside it.
  auto odd = two_level();
  odd[0].count = 7;
  Grid g3(t.file("o.gsb", gsb(odd)), 1, 1);
  ASSERT_NE(g3.g, nullptr) << g3.code;
  // Node (2, 4) is number 2 * 5 + 4 = 14, inside the rows and columns but past the 7 nodes that
  // the count declares, so the lookup gives zero.
  EXPECT_EQ(ntv2_get_shift(g3.g, &g3.g->subfiles[0], 2, 4, 1), 0.0);
  EXPECT_EQ(ntv2_validate(g3.g, nullptr), NTV2_ERR_INVALID_DELTA);
}

TEST(Ntv2File, TextFormReadsAndWritesBack) {
  TempDir t;
  // The text has a comment, blank lines, an end mark in lower case, and node lines of two or four
  // numbers. A node line is the latitude shift, the longitude shift and then, if given, their
  // accuracies in the same order.
  const std::string text =
      "# a small grid\n"
      "NUM_OREC 11\nNUM_SREC 11\nNUM_FILE 1\nGS_TYPE SECONDS\nVERSION \"NT v2\"\n"
      "SYSTEM_F A\nSYSTEM_T B\nMAJOR_F 6378137.0\nMINOR_F 6356752.3\nMAJOR_T 6378137.0\n"
      "MINOR_T 6356752.3\n\n"
      "SUB_NAME ONE\nPARENT NONE\nCREATED x\nUPDATED y\nS_LAT 0.0\nN_LAT 3600.0\n"
      "E_LONG 0.0\nW_LONG 3600.0\nLAT_INC 3600.0\nLONG_INC 3600.0\nGS_COUNT 4\n"
      "1.5 2.5\n1.25 -2.5 0.5 0.25\n0.125 3\n-1 1\nend\n";
  const std::string path = t.dir + "/g.gsa";
  spill(path, std::vector<unsigned char>(text.begin(), text.end()));
  // Values on demand are asked for, yet the writes below succeed: a text grid is read whole either
  // way. A binary grid loaded like this is refused by the writer.
  Grid g(path, 1, 0);
  ASSERT_NE(g.g, nullptr) << g.code;
  const ntv2_subfile &s = g.g->subfiles[0];
  EXPECT_EQ(g.g->fixed, 0);
  EXPECT_EQ(s.num_nodes, 4);
  EXPECT_EQ(ntv2_get_shift(g.g, &s, 0, 1, 1), 1.25);
  EXPECT_EQ(ntv2_get_shift(g.g, &s, 0, 1, 0), -2.5);
  EXPECT_EQ(s.accurs[0], 0.0f);  // two numbers: no accuracies
  // Accuracies are stored in pairs with longitude first, the reverse of the text line. Node 1 has
  // entries 2 and 3, and its line ends in 0.5 0.25.
  EXPECT_EQ(s.accurs[2], 0.25f);
  EXPECT_EQ(s.accurs[3], 0.5f);
  // Text and binary written and read back.
  for (const char *name : {"w.gsa", "w.gsb"}) {
    SCOPED_TRACE(name);
    const std::string out = t.dir + "/" + name;
    ASSERT_EQ(ntv2_write_file(g.g, out.c_str(), NTV2_ENDIAN_INPUT), 0);
    Grid back(out, 1, 1);
    ASSERT_NE(back.g, nullptr) << back.code;
    expect_same(g.g, back.g);
    EXPECT_EQ(back.g->subfiles[0].accurs[2], 0.25f);
  }
  // Faults of the text form.
  const std::string bad_line = text.substr(0, text.find("0.125 3")) + "0.125 3 4\n-1 1\nEND\n";
  // Three numbers on a node line are neither a pair of shifts nor a pair with accuracies, so the
  // line is refused.
  spill(path, std::vector<unsigned char>(bad_line.begin(), bad_line.end()));
  Grid b1(path, 0, 1);
  EXPECT_EQ(b1.code, NTV2_ERR_INVALID_LINE);
  // GS_COUNT promises 4 nodes but the text stops after 2.
  const std::string short_text = text.substr(0, text.find("0.125 3"));
  spill(path, std::vector<unsigned char>(short_text.begin(), short_text.end()));
  Grid b2(path, 0, 1);
  EXPECT_EQ(b2.code, NTV2_ERR_UNEXPECTED_EOF);
}

TEST(Ntv2Tools, WritersInEveryOrderReadBackIdentical) {
  TempDir t;
  // The input is unpadded and swapped, so neither its layout nor its byte order matches what a
  // plain copy of memory would give.
  Options compact;
  compact.pads = false;
  compact.swap = true;
  Grid g(t.file("in.gsb", gsb(two_level(), compact)), 1, 1);
  ASSERT_NE(g.g, nullptr) << g.code;
  for (int order : {NTV2_ENDIAN_INPUT, NTV2_ENDIAN_BIG, NTV2_ENDIAN_LITTLE, NTV2_ENDIAN_NATIVE}) {
    SCOPED_TRACE(order);
    const std::string out = t.dir + "/out.gsb";
    ASSERT_EQ(ntv2_write_file(g.g, out.c_str(), order), 0);
    Grid back(out, 1, 1);
    ASSERT_NE(back.g, nullptr) << back.code;
    EXPECT_EQ(back.g->pads, 1);  // always the padded layout
    EXPECT_EQ(back.g->fixed, 0);
    expect_same(g.g, back.g);
    const std::string bytes = read_text(out);
    // NUM_OREC is 11 in four bytes, so its first byte is 0 in big-endian order and 11 in
    // little-endian order.
    const bool big = bytes[8] == 0;  // NUM_OREC's first byte
    // What the other two orders give depends on the machine or the input, so no fixed answer can
    // be tested for them here.
    if (order == NTV2_ENDIAN_BIG || order == NTV2_ENDIAN_LITTLE) {
      EXPECT_EQ(big, order == NTV2_ENDIAN_BIG);
    }
    // Both grids are read on the same machine, so equal swap flags mean equal byte order in the
    // two files.
    if (order == NTV2_ENDIAN_INPUT) {
      EXPECT_EQ(back.g->swap_data, g.g->swap_data);
    }
  }
  // A trimmed grid is written with its kept sub-files only.
  const double area[4] = {-1.5, 40, 0, 42};
  // The headers are kept here, because the writer needs them. The area cuts two of the parent's
  // five columns.
  Grid trimmed(t.file("in2.gsb", gsb(two_level())), 1, 1, area);
  ASSERT_NE(trimmed.g, nullptr);
  const std::string out = t.dir + "/trim.gsb";
  ASSERT_EQ(ntv2_write_file(trimmed.g, out.c_str(), NTV2_ENDIAN_NATIVE), 0);
  Grid back(out, 1, 1);
  ASSERT_NE(back.g, nullptr) << back.code;
  EXPECT_EQ(back.g->subfiles[0].ncols, 3);
  // Passing validation shows that the limits and node counts in the written headers agree with the
  // trimmed values.
  EXPECT_EQ(ntv2_validate(back.g, nullptr), 0);
  // Refusals.
  Grid plain(t.file("p.gsb", gsb(two_level())), 0, 1);
  EXPECT_EQ(ntv2_write_file(plain.g, (t.dir + "/x.gsb").c_str(), 0), NTV2_ERR_ORIG_DATA_NOT_KEPT);
  // The refusal has to come before the output is opened, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(t.dir + "/x.gsb"));
  // Headers are kept but the values are still in the file, which the writer reports with a code of
  // its own.
  Grid demand(t.file("d.gsb", gsb(two_level())), 1, 0);
  EXPECT_EQ(ntv2_write_file(demand.g, (t.dir + "/x.gsb").c_str(), 0), NTV2_ERR_DATA_NOT_READ);
  EXPECT_EQ(ntv2_write_file(nullptr, "x.gsb", 0), NTV2_ERR_NULL_HDR);
  EXPECT_EQ(ntv2_write_file(g.g, "", 0), NTV2_ERR_NULL_PATH);
  EXPECT_EQ(ntv2_write_file(g.g, (t.dir + "/x.txt").c_str(), 0), NTV2_ERR_UNKNOWN_FILE_TYPE);
  EXPECT_EQ(ntv2_write_file(g.g, (t.dir + "/no/dir/x.gsb").c_str(), 0), NTV2_ERR_CANNOT_OPEN_FILE);
}

TEST(Ntv2Tools, ValidationReports) {
  TempDir t;
  Grid clean(t.file("c.gsb", gsb(two_level())), 1, 1);
  ASSERT_NE(clean.g, nullptr);
  EXPECT_EQ(printed([&](FILE *o) { EXPECT_EQ(ntv2_validate(clean.g, o), 0); }), "");

  Options no_end;
  no_end.end = false;
  Grid open_end(t.file("e.gsb", gsb(two_level(), no_end)), 1, 1);
  ASSERT_NE(open_end.g, nullptr);
  // Loading accepts a file without an end record, but validation reports the repair and returns a
  // code other than zero.
  EXPECT_EQ(printed([&](FILE *o) { EXPECT_EQ(ntv2_validate(open_end.g, o), 101); }),
            open_end.g->path + std::string(":\n  fix: end record not found\n\n"));

  // A child half a parent step off the parent's grid lines.
  auto off = two_level();
  // The child now runs from -1.5 to -0.5 degrees, while the parent's lines are at whole degrees.
  off[1].e_long = 1800;
  off[1].w_long = 1800 + 3600;
  Grid shifted(t.file("s.gsb", gsb(off)), 1, 1);
  ASSERT_NE(shifted.g, nullptr);
  const std::string report = printed([&](FILE *o) { ntv2_validate(shifted.g, o); });
  // The distance from the parent's west limit is (-1.5 + 4) / 1 = 2.5 cells. That is rounded to 3,
  // so the suggested limit is -4 + 3 = -1.
  EXPECT_NE(report.find("  record   1: parent   0: subfile LON_MIN not on parent grid line\n"
                        "    par LON_MIN = -4.0\n    par LON_INC = 1.0\n    num cells   = 3\n"
                        "    sub LON_MIN = -1.5\n    should be   = -1.0\n"),
            std::string::npos)
      << report;

  // A latitude range that the parent's rows do not span: the report shows the range's start and
  // the end its rows reach, each its own number.
  auto ragged = two_level();
  // The range is 2.4 degrees with a step of 1. Two whole steps fit, so the rows end at 40 + 2 * 1
  // = 42 and not at 42.4.
  ragged[0].n_lat = 42.4 * 3600;
  Grid r(t.file("r.gsb", gsb(ragged)), 1, 1);
  ASSERT_NE(r.g, nullptr) << r.code;
  const std::string range_report = printed([&](FILE *o) { ntv2_validate(r.g, o); });
  EXPECT_NE(range_report.find("  record   0: LAT range not a multiple of LAT_INC\n"
                              "    LAT_MIN     = 40.0\n"),
            std::string::npos)
      << range_report;
  EXPECT_NE(range_report.find("    n           = 2\n    t           = 42.0\n"), std::string::npos)
      << range_report;

  // A negative latitude step and a count that disagrees: the later fault's code.
  auto neg = two_level();
  neg[0].lat_inc = -3600;
  neg[0].count = 15;
  Grid n(t.file("n.gsb", gsb(neg)), 1, 1);
  // Neither fault stops the load, so it is left to validation to report them.
  ASSERT_NE(n.g, nullptr) << n.code;
  EXPECT_EQ(ntv2_validate(n.g, nullptr), NTV2_ERR_INVALID_DELTA);

  // Two overlapping top-level sub-files.
  auto two = two_level();
  // The child's area lies inside the parent's. That is right for a child, but two top-level
  // sub-files may not share an area.
  two[1].parent = "NONE";
  Grid ov(t.file("o.gsb", gsb(two)), 1, 1);
  ASSERT_NE(ov.g, nullptr);
  EXPECT_EQ(ntv2_validate(ov.g, nullptr), NTV2_ERR_PARENT_OVERLAP);

  // Lower-case names are kept as they are (the lenient cleaning of names).
  auto lower = two_level();
  // The name and the reference to it change together, so the link is still found and the case of
  // the letters is no fault.
  lower[0].name = "parent";
  lower[1].parent = "parent";
  Grid l(t.file("l.gsb", gsb(lower)), 1, 1);
  ASSERT_NE(l.g, nullptr) << l.code;
  EXPECT_EQ(ntv2_validate(l.g, nullptr), 0);
}

TEST(Ntv2Tools, ListingAndDumps) {
  TempDir t;
  Grid g(t.file("g.gsb", gsb(two_level())), 1, 1);
  ASSERT_NE(g.g, nullptr);
  const std::string table = printed([&](FILE *o) { ntv2_list(g.g, o, 0, 1); });
  // A row gives the index, the name, the index of the parent, the west, south, east and north
  // limits, the two steps, and the rows and columns. A top-level sub-file shows "--" for its
  // parent.
  EXPECT_NE(table.find(
                "    0 PARENT    --   -4.000   40.000    0.000   42.000  1.000  1.000    3    5\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find(
                "    1 CHILD      0   -2.000   41.000   -1.000   42.000  0.500  0.500    3    3\n"),
            std::string::npos)
      << table;
  // The total is the area around all sub-files. The child lies inside the parent, so it equals the
  // parent's.
  EXPECT_NE(table.find("  tot --------       -4.000   40.000    0.000   42.000\n"),
            std::string::npos);
  const std::string summary = printed([&](FILE *o) { ntv2_list(g.g, o, NTV2_LIST_SUMMARY, 0); });
  EXPECT_NE(summary.find("   2   -4.000   40.000    0.000   42.000\n"), std::string::npos);
  const std::string dump = printed([&](FILE *o) {
    // The parts to print are bits and can be combined in one call.
    ntv2_dump(g.g, o, NTV2_DUMP_HDRS_EXT | NTV2_DUMP_HDRS_INT | NTV2_DUMP_DATA, 1);
  });
  EXPECT_NE(dump.find("NUM_OREC 11\n"), std::string::npos) << dump;
  // The stored number comes first and the converted one in brackets: 147600 / 3600 = 41 degrees.
  EXPECT_NE(dump.find("S_LAT    147600.0       [          41.0 ]\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("parent      PARENT    [ 0 ]\n"), std::string::npos) << dump;
  // The first node of the child is its south-east corner, at latitude 41 and longitude -1.
  EXPECT_NE(
      dump.find("     0       0     41.00000000     -1.00000000     10.00000000     -5.00000000\n"),
      std::string::npos)
      << dump;
  char buf[64];
  // The text is short but still reads as a real number: 0.1 has no trailing digits, and a whole
  // number gets ".0".
  EXPECT_STREQ(ntv2_dtoa(0.1, buf), "0.1");
  EXPECT_STREQ(ntv2_dtoa(147600, buf), "147600.0");
  EXPECT_STREQ(ntv2_dtoa(-1.5e-12, buf), "-1.5e-12");
  // The number texts use the locale's decimal point: '.' in the C locale the tests run in.
  EXPECT_EQ(ntv2_get_decimal_point_char(), '.');
  // A control byte or one from the upper half becomes '^' and the byte plus 0x40: 0x01 gives "^A"
  // and 0x80 gives '^' and 0xC0. The result can be longer than the input, here 10 characters from
  // 8. The literal is split because B is a hex digit and would otherwise join the escape before
  // it.
  EXPECT_STREQ(ntv2_printable(buf,
                              "A\x01"
                              "B\x80    "),
               "A^AB^\xC0    ");
}

}  // namespace

}  // namespace ntv2_file_test

// Small NTv2 grids for the tests: the bytes of a binary file built here from a list of sub-files
// (either layout, either byte order), a parent with one child whose shifts follow known planes,
// and the data home of the method tests.
#ifndef STGEOM_TESTS_COORD_METHODS_NTV2_FIXTURE_H
#define STGEOM_TESTS_COORD_METHODS_NTV2_FIXTURE_H

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coord/methods/qo_ntv2.h"

namespace ntest {

struct Sub {
  std::string name, parent;
  // Seconds, longitudes positive west as in the file.
  double s_lat, n_lat, e_long, w_long, lat_inc, long_inc;
  int32_t count = -1;  // -1: rows * columns
  // Shifts of node (row, column) in seconds: latitude, longitude (west positive).
  double lat0, lat_r, lat_c, lon0, lon_r, lon_c;
  int rows() const { return static_cast<int>((n_lat - s_lat) / lat_inc + 0.5) + 1; }
  int cols() const { return static_cast<int>((w_long - e_long) / long_inc + 0.5) + 1; }
  float lat_shift(int r, int c) const { return static_cast<float>(lat0 + lat_r * r + lat_c * c); }
  float lon_shift(int r, int c) const { return static_cast<float>(lon0 + lon_r * r + lon_c * c); }
};

// Parent: 40..42 N, 4 W..0, one degree; child: 41..42 N, 2 W..1 W, half a degree.
inline std::vector<Sub> two_level() {
  return {
      {"PARENT", "NONE", 40 * 3600., 42 * 3600., 0., 4 * 3600., 3600., 3600., -1, 1.0, 0.5, 0.25,
       2.0, -0.25, 0.125},
      {"CHILD", "PARENT", 41 * 3600., 42 * 3600., 3600., 2 * 3600., 1800., 1800., -1, 10.0, 0.5,
       -0.5, -5.0, 0.25, 0.75},
  };
}

struct Options {
  bool pads = true;
  bool swap = false;
  const char *gs_type = "SECONDS ";
  int32_t num_orec = 11;
  bool end = true;
};

class Bytes {
 public:
  explicit Bytes(const Options &o) : o_(o) {}
  void label(const char *l) {
    char b[8];
    std::memset(b, ' ', 8);
    std::memcpy(b, l, std::min<size_t>(8, std::strlen(l)));
    raw(b, 8);
  }
  void text(const char *l, const std::string &v) {
    label(l);
    label(v.c_str());
  }
  void integer(const char *l, int32_t v) {
    label(l);
    put(&v, 4);
    if (o_.pads) {
      const int32_t z = 0;
      raw(&z, 4);
    }
  }
  void real(const char *l, double v) {
    label(l);
    put(&v, 8);
  }
  void flt(float v) { put(&v, 4); }
  void raw(const void *p, size_t n) {
    const auto *c = static_cast<const unsigned char *>(p);
    data.insert(data.end(), c, c + n);
  }
  std::vector<unsigned char> data;

 private:
  void put(const void *p, size_t n) {
    unsigned char b[8];
    std::memcpy(b, p, n);
    if (o_.swap) std::reverse(b, b + n);
    raw(b, n);
  }
  Options o_;
};

inline std::vector<unsigned char> gsb(const std::vector<Sub> &subs, const Options &o = {}) {
  Bytes b(o);
  b.integer("NUM_OREC", o.num_orec);
  b.integer("NUM_SREC", 11);
  b.integer("NUM_FILE", static_cast<int32_t>(subs.size()));
  b.text("GS_TYPE", o.gs_type);
  b.text("VERSION", "NTv2.0");
  b.text("SYSTEM_F", "FROM");
  b.text("SYSTEM_T", "TO");
  b.real("MAJOR_F", 6378137.0);
  b.real("MINOR_F", 6356752.314);
  b.real("MAJOR_T", 6378137.0);
  b.real("MINOR_T", 6356752.314);
  for (const Sub &s : subs) {
    b.text("SUB_NAME", s.name);
    b.text("PARENT", s.parent);
    b.text("CREATED", "20260101");
    b.text("UPDATED", "20260102");
    b.real("S_LAT", s.s_lat);
    b.real("N_LAT", s.n_lat);
    b.real("E_LONG", s.e_long);
    b.real("W_LONG", s.w_long);
    b.real("LAT_INC", s.lat_inc);
    b.real("LONG_INC", s.long_inc);
    const int32_t count = s.count >= 0 ? s.count : s.rows() * s.cols();
    b.integer("GS_COUNT", count);
    for (int32_t k = 0; k < count; ++k) {
      const int r = k / s.cols(), c = k % s.cols();
      b.flt(s.lat_shift(r, c));
      b.flt(s.lon_shift(r, c));
      b.flt(0.01f * static_cast<float>(k));
      b.flt(0.02f * static_cast<float>(k));
    }
  }
  if (o.end) {
    b.label("END");
    b.raw("\0\0\0\0\0\0\0\0", 8);
  }
  return b.data;
}

inline void spill(const std::string &path, const std::vector<unsigned char> &bytes) {
  FILE *fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
}

// A folder of its own for the length of a test.
struct TempDir {
  std::string dir;
  TempDir() {
    char tmpl[] = "/tmp/ntv2_test_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string file(const std::string &name, const std::vector<unsigned char> &bytes) const {
    const std::string path = dir + "/" + name;
    spill(path, bytes);
    return path;
  }
};

// Owns a loaded grid.
struct Grid {
  ntv2_file *g = nullptr;
  int code = -1;
  Grid(const std::string &path, int keep, int read_all, const double *extent = nullptr) {
    g = ntv2_load_file(path.c_str(), keep, read_all, extent, &code);
  }
  ~Grid() { ntv2_delete(g); }
  Grid(const Grid &) = delete;
  Grid &operator=(const Grid &) = delete;
};

}  // namespace ntest

#endif

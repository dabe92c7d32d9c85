// Small vertical grids for the tests: a data home in a temporary folder, grids of a known linear
// surface held in memory, and their files written in any of the six formats by the writers.
#ifndef STGEOM_TESTS_COORD_METHODS_VTM_FIXTURE_H
#define STGEOM_TESTS_COORD_METHODS_VTM_FIXTURE_H

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coord/core/base/qo_file.h"
#include "coord/methods/qo_vtm.h"

namespace vtest {

// A data home of its own for the length of a test.
struct TempHome {
  std::string dir;
  TempHome() {
    char tmpl[] = "/tmp/vtm_home_XXXXXX";
    dir = mkdtemp(tmpl);
    qo_datahome_setdir(dir.c_str());
  }
  ~TempHome() {
    qo_datahome_setdir("");
    std::filesystem::remove_all(dir);
  }
  TempHome(const TempHome &) = delete;
  TempHome &operator=(const TempHome &) = delete;
  // <home>/vertical/<sub>/<file>, its folder made.
  std::string path(const std::string &sub, const std::string &file) const {
    const std::string folder = dir + "/vertical/" + sub;
    std::filesystem::create_directories(folder);
    return folder + "/" + file;
  }
};

// One format: its folder and extension, its routines, and the layout a writer must be given.
struct Format {
  const char *name;
  const char *dir;
  const char *ext;  // "" when none is added
  qo_vtm_hdr *(*open)(const char *, FILE *);
  void (*dflt)(qo_vtm_hdr *, int32_t, int32_t);
  int32_t (*from_file)(qo_vtm_hdr *, int32_t, int32_t);
  int32_t (*to_file)(qo_vtm_hdr *);
  int32_t hdrlen;  // -1: one record (VERTCON)
  int32_t l_pad;
  bool fixed;  // EGM84: one fixed layout and byte order
};

inline const std::vector<Format> &formats() {
  static const std::vector<Format> all = {
      {"EGM84", "egm", "grd", qo_vtm_egm84_hdr_open, qo_vtm_egm84_hdr_default,
       qo_vtm_egm84_hdr_from_file, qo_vtm_egm84_hdr_to_file, 0, 0, true},
      {"EGM96", "egm", "grd", qo_vtm_egm96_hdr_open, qo_vtm_egm96_hdr_default,
       qo_vtm_egm96_hdr_from_file, qo_vtm_egm96_hdr_to_file, 24, 0, false},
      {"GEOID", "geoid", "bin", qo_vtm_geoid_hdr_open, qo_vtm_geoid_hdr_default,
       qo_vtm_geoid_hdr_from_file, qo_vtm_geoid_hdr_to_file, 44, 0, false},
      {"VDATUM", "vdatum", "gtx", qo_vtm_vdatum_hdr_open, qo_vtm_vdatum_hdr_default,
       qo_vtm_vdatum_hdr_from_file, qo_vtm_vdatum_hdr_to_file, 40, 0, false},
      {"VERTCON", "vertcon", "", qo_vtm_vertcon_hdr_open, qo_vtm_vertcon_hdr_default,
       qo_vtm_vertcon_hdr_from_file, qo_vtm_vertcon_hdr_to_file, -1, 4, false},
      {"VTGridFile", "vtgridfiles", "vtd", qo_vtm_vtgridfile_hdr_open,
       qo_vtm_vtgridfile_hdr_default, qo_vtm_vtgridfile_hdr_from_file,
       qo_vtm_vtgridfile_hdr_to_file, 240, 0, false},
  };
  return all;
}

// The surface every test grid samples: exact in single precision at the nodes.
inline float surface(int32_t col, int32_t row) {
  return 10.0f + 0.5f * col - 0.25f * row;
}
inline double surface_at(double lon, double lat, double lon_min, double lat_min, double d) {
  return 10.0 + 0.5 * (lon - lon_min) / d - 0.25 * (lat - lat_min) / d;
}

// A grid of the format in memory (row 0 south), laid out for writing; the caller owns it and
// its values (free with release()).
struct MemGrid {
  qo_vtm_hdr h;
  std::vector<float> values;
  MemGrid(const Format &f, int32_t ncols, int32_t nrows, double lon_min, double lat_min, double d,
          int32_t flip) {
    std::memset(&h, 0, sizeof h);
    f.dflt(&h, 2, 0);
    if (!f.fixed) {
      h.ncols = ncols;
      h.nrows = nrows;
      h.lon_min = lon_min;
      h.lat_min = lat_min;
      h.delta_lon = h.delta_lat = d;
      h.lon_max = lon_min + (ncols - 1) * d;
      h.lat_max = lat_min + (nrows - 1) * d;
      h.cm = (h.lon_min + h.lon_max) / 2;
      h.reclen = f.l_pad + 4 * ncols;
      h.hdrlen = f.hdrlen >= 0 ? f.hdrlen : h.reclen;
      h.l_pad = f.l_pad;
      h.qbyteflip = flip;
      std::strcpy(h.info, "test grid");
    }
    values.resize(static_cast<size_t>(h.ncols) * h.nrows);
    for (int32_t r = 0; r < h.nrows; ++r) {
      for (int32_t c = 0; c < h.ncols; ++c) values[r * h.ncols + c] = surface(c, r);
    }
    h.values = values.data();
  }
  // Writes header and values to path; 0 when both writers succeed.
  int32_t write(const Format &f, const std::string &path) {
    h.fp = fopen(path.c_str(), "wb");
    if (h.fp == nullptr) return -1;
    const int32_t r = f.to_file(&h) == 0 && qo_vtm_std_write_data(&h) == 0 ? 0 : -1;
    fclose(h.fp);
    h.fp = nullptr;
    return r;
  }
};

inline std::string file_name(const Format &f, const std::string &base) {
  return f.ext[0] != '\0' ? base + "." + f.ext : base;
}

inline std::vector<unsigned char> slurp(const std::string &path) {
  std::vector<unsigned char> bytes;
  if (FILE *fp = fopen(path.c_str(), "rb")) {
    int c;
    while ((c = fgetc(fp)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    fclose(fp);
  }
  return bytes;
}

inline void spill(const std::string &path, const std::vector<unsigned char> &bytes, size_t n) {
  FILE *fp = fopen(path.c_str(), "wb");
  if (fp == nullptr) return;
  fwrite(bytes.data(), 1, n < bytes.size() ? n : bytes.size(), fp);
  fclose(fp);
}

}  // namespace vtest

#endif

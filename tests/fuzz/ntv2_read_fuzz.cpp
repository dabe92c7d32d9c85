// Feeds arbitrary bytes to the NTv2 readers as a grid file: the first byte chooses the text or
// binary form, headers kept or not, and an area to trim to; the grid is then read whole and on
// demand, its points shifted forward and back, validated, listed, dumped and written again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "coord/methods/qo_ntv2.h"

namespace {

const std::string &scratch(const char *ext) {
  static const std::string base = "/tmp/ntv2_fuzz_" + std::to_string(getpid());
  static std::string path;
  path = base + "." + ext;
  return path;
}

void shift_around(ntv2_file *g) {
  const double lons[] = {g->lon_min, g->lon_max, (g->lon_min + g->lon_max) / 2, g->lon_max + 0.01,
                         g->lon_min - 1e9};
  const double lats[] = {g->lat_min, g->lat_max, (g->lat_min + g->lat_max) / 2, g->lat_min - 0.01};
  for (double lon : lons) {
    for (double lat : lats) {
      double xy[1][2] = {{lon, lat}};
      ntv2_forward(g, 1, xy, 1.0);
      ntv2_inverse(g, 1, xy, 1.0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const char *ext = (mode & 1) != 0 ? "gsa" : "gsb";
  const std::string path = scratch(ext);
  FILE *fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, fp);
  std::fclose(fp);

  const int keep = (mode & 2) != 0 ? 1 : 0;
  const double area[4] = {-2.5, 40.3, -0.7, 41.6};
  const double *extent = (mode & 4) != 0 ? area : nullptr;
  FILE *null_out = std::fopen("/dev/null", "w");
  for (int read_all : {1, 0}) {
    int code = 0;
    ntv2_file *g = ntv2_load_file(path.c_str(), keep, read_all, extent, &code);
    ntv2_errmsg(code, nullptr);
    if (g == nullptr) continue;
    shift_around(g);
    if (read_all) {
      ntv2_validate(g, null_out);
      ntv2_list(g, null_out, 0, 1);
      ntv2_list(g, null_out, NTV2_LIST_SUMMARY, 1);
      ntv2_dump(g, null_out, NTV2_DUMP_HDRS_EXT | NTV2_DUMP_HDRS_INT | NTV2_DUMP_DATA, -1);
      const std::string out = scratch((mode & 8) != 0 ? "out.gsa" : "out.gsb");
      if (ntv2_write_file(g, out.c_str(), mode >> 4) == 0) {
        ntv2_file *back = ntv2_load_file(out.c_str(), 1, 1, nullptr, &code);
        ntv2_delete(back);
      }
      std::remove(out.c_str());
    }
    ntv2_delete(g);
  }
  if (null_out != nullptr) std::fclose(null_out);
  std::remove(path.c_str());
  return 0;
}

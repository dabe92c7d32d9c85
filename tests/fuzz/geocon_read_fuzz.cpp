// Feeds arbitrary bytes to the GEOCON readers as a grid file: the first byte chooses the binary
// or text form and an area to read as a window; the grid is read whole and on demand, its
// points shifted with every kernel forward and back, printed and written again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "coord/methods/qo_geocon.h"

namespace {

std::string scratch(const char *ext) {
  return "/tmp/geocon_fuzz_" + std::to_string(getpid()) + "." + ext;
}

// Every kernel in memory; on demand (a file read per node) the method's own kernel only.
void shift_around(geocon_file *g) {
  const double lons[] = {g->lon_west, g->lon_east, (g->lon_west + g->lon_east) / 2,
                         g->lon_west - g->lon_delta / 2, 1e300};
  const double lats[] = {g->lat_south, g->lat_north, (g->lat_south + g->lat_north) / 2,
                         g->lat_north + g->lat_delta / 2};
  const int first = g->points != nullptr ? 1 : 3, last = g->points != nullptr ? 4 : 3;
  for (int kernel = first; kernel <= last; ++kernel) {
    for (double lon : lons) {
      for (double lat : lats) {
        double xy[1][2] = {{lon, lat}}, h[1] = {0};
        geocon_forward(g, kernel, 1, xy, h, 1, 1);
        geocon_inverse(g, kernel, 1, xy, h, 1, 1);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const std::string path = scratch((mode & 1) != 0 ? "gca" : "gcb");
  FILE *fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, fp);
  std::fclose(fp);
  const double area[4] = {30.3, -99.6, 30.6, -99.3};
  FILE *null_out = std::fopen("/dev/null", "w");
  for (int read_all : {1, 0}) {
    int code = 0;
    geocon_file *g = geocon_load(path.c_str(), (mode & 2) != 0 ? area : nullptr, read_all, &code);
    geocon_errmsg(code, nullptr);
    if (g == nullptr) continue;
    shift_around(g);
    geocon_dump_hdr(g, null_out);
    geocon_dump_data(g, null_out);
    geocon_list_hdr(g, null_out, 1);
    const std::string out = scratch((mode & 4) != 0 ? "out.gca" : "out.gcb");
    if (geocon_write(g, out.c_str(), mode >> 4, &code) == 0) {
      geocon_delete(geocon_load(out.c_str(), nullptr, 1, &code));
    }
    std::remove(out.c_str());
    geocon_delete(g);
  }
  if (null_out != nullptr) std::fclose(null_out);
  std::remove(path.c_str());
  return 0;
}

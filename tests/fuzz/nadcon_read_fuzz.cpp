// Feeds arbitrary bytes to the NADCON-format readers: the first byte chooses between a .las/.los
// pair (the bytes cut in two) and a NADCON5 latitude/longitude set (the same bytes for both),
// reading whole, cut to an area, or on demand; points are shifted forward and back and the pair
// is printed and written again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/methods/qo_n5.h"
#include "coord/methods/qo_nh.h"

namespace {

// The lambda runs once, on the first call: it makes both subdirectories, which fopen in spill
// would not create, and sets the data home. The process id in the path keeps fuzzers running side
// by side out of each other's files.
const std::string &home() {
  static const std::string dir = [] {
    const std::string d = "/tmp/nadcon_fuzz_" + std::to_string(getpid());
    std::filesystem::create_directories(d + "/nadcon");
    std::filesystem::create_directories(d + "/nadcon5");
    qo_datahome_setdir(d.c_str());
    return d;
  }();
  return dir;
}

// Mode "wb" truncates, so a shorter input leaves no tail of the previous one. A failed open is
// passed over silently.
void spill(const std::string &path, const uint8_t *data, size_t size) {
  if (FILE *fp = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
  }
}

void pair(const uint8_t *data, size_t size, uint8_t mode) {
  // An odd byte goes to the .las file: 5 bytes split into 3 and 2, and a single byte leaves the
  // .los file empty.
  const size_t half = size / 2;
  spill(home() + "/nadcon/f.las", data, size - half);
  spill(home() + "/nadcon/f.los", data + (size - half), half);
  const qo_gcs_extent area = {-99.4, 30.3, -98, 31, 0, 0.017453292519943295};
  qo_constants *c = qo_constants_new();
  qo_nh_grid *g = qo_mth_nh_open("f", "nadcon");
  if (g != nullptr && qo_mth_nh_load_constants(c, g, (mode & 2) != 0 ? 0 : 1,
                                               (mode & 4) != 0 ? &area : nullptr) == 1) {
    // Edges of the loaded grid, points half a cell outside it and fixed positions, in degrees; xy
    // below takes them in radians.
    const double lons[] = {g->xmin, g->xmax, g->xmin - g->dx / 2, 150, -170};
    const double lats[] = {g->ymin, g->ymax, g->ymax + g->dy / 2, -14};
    for (double lon : lons) {
      for (double lat : lats) {
        double xy[1][2] = {{lon * 0.017453292519943295, lat * 0.017453292519943295}};
        // Both calls share xy, so the inverse starts from whatever the forward shift left there.
        qo_mth_nh_fwd(g, 1, xy);
        qo_mth_nh_inv(g, 1, xy);
      }
    }
    if (FILE *out = std::fopen("/dev/null", "w")) {
      qo_mth_nh_dump_hdr(g, out, 1);
      qo_mth_nh_dump_data(g, out);
      std::fclose(out);
    }
    qo_mth_nh_write_files(g, (home() + "/out").c_str(), 1);
    std::filesystem::remove_all(home() + "/out");
  }
  // Reached also when the open or the load failed, since c is made before either.
  qo_mth_nh_unload_constants(c);
  qo_constants_del(c);
}

void set5(const uint8_t *data, size_t size, uint8_t mode) {
  for (const char *f : {"/nadcon5/g.lat.b", "/nadcon5/g.lon.b"}) spill(home() + f, data, size);
  qo_n5_grid *s = qo_mth_n5_open("g.lat", nullptr);
  if (s == nullptr) return;
  int code = qo_mth_n5_read_hdrs(s);
  // With bit 1 of the mode set, only the headers are read before the shifts below.
  if (code == 0 && (mode & 2) == 0) code = qo_mth_n5_read_data(s);
  if (code == 0) {
    const int kernels[] = {2, 4, 12, 0};
    for (int kernel : kernels) {
      for (double lon : {s->lon_min, s->lon_max, s->lon_min - s->lon_step / 2}) {
        for (double lat : {s->lat_min, s->lat_max, s->lat_max + s->lat_step / 2}) {
          double xy[1][2] = {{lon * 0.017453292519943295, lat * 0.017453292519943295}};
          double h[1] = {0};
          qo_mth_n5_fwd(s, kernel, 1, xy, h);
          qo_mth_n5_inv(s, kernel, 1, xy, h);
        }
      }
    }
  }
  // A failed header or data read still comes through here; only a null set returns earlier.
  qo_mth_n5_close(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // One byte for the mode and at least one for the file contents.
  if (size < 2) return 0;
  if ((data[0] & 1) != 0) {
    set5(data + 1, size - 1, data[0]);
  } else {
    pair(data + 1, size - 1, data[0]);
  }
  return 0;
}

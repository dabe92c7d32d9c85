// Feeds arbitrary bytes to the vertical grid readers as a grid file: the header reader of the
// format the first byte chooses, then lookups read on demand, the values read whole and cut to an
// area of interest, and lookups in memory. The first byte also chooses the kernel.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "coord/core/math/qo_extent.h"
#include "coord/methods/qo_vtm.h"

namespace {

using HdrOpen = qo_vtm_hdr *(*)(const char *, FILE *);
using HdrRead = int32_t (*)(qo_vtm_hdr *, int32_t, int32_t);
struct Reader {
  HdrOpen open;
  HdrRead read;
};
const Reader kReaders[] = {
    {qo_vtm_egm84_hdr_open, qo_vtm_egm84_hdr_from_file},
    {qo_vtm_egm96_hdr_open, qo_vtm_egm96_hdr_from_file},
    {qo_vtm_geoid_hdr_open, qo_vtm_geoid_hdr_from_file},
    {qo_vtm_vdatum_hdr_open, qo_vtm_vdatum_hdr_from_file},
    {qo_vtm_vertcon_hdr_open, qo_vtm_vertcon_hdr_from_file},
    {qo_vtm_vtgridfile_hdr_open, qo_vtm_vtgridfile_hdr_from_file},
};
const int32_t kKernels[] = {2, 3, 4, 5, 12, 7};

// Lookups at the corners, the centre and just outside the grid.
void look(qo_vtm_hdr *h) {
  const double lons[] = {h->lon_min, h->lon_max, (h->lon_min + h->lon_max) / 2, h->lon_max + 1};
  const double lats[] = {h->lat_min, h->lat_max, (h->lat_min + h->lat_max) / 2, h->lat_min - 1};
  for (double lon : lons) {
    for (double lat : lats) {
      double value;
      qo_vtm_std_interpolate(h, &value, lon, lat);
      qo_vtm_egm96_interpolate(h, &value, lon, lat);
    }
  }
}

// The header read from a copy of the bytes; null when the reader refuses them.
qo_vtm_hdr *open_bytes(const Reader &r, std::vector<uint8_t> &bytes, int32_t kernel) {
  FILE *fp = fmemopen(bytes.data(), bytes.size(), "rb");
  if (fp == nullptr) return nullptr;
  qo_vtm_hdr *h = r.open("fuzz", fp);
  if (h == nullptr) {
    fclose(fp);
    return nullptr;
  }
  if (r.read(h, kernel, 0) != 0) {
    qo_vtm_hdr_close(h);
    return nullptr;
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const Reader &reader = kReaders[data[0] % 6];
  const int32_t kernel = kKernels[(data[0] / 6) % 6];
  std::vector<uint8_t> bytes(data + 1, data + size);

  // Read on demand.
  if (qo_vtm_hdr *h = open_bytes(reader, bytes, kernel)) {
    h->lock = qo_mutex_create();
    look(h);
    qo_vtm_hdr_close(h);
  }
  // Read whole, and cut to an area around the grid's centre.
  for (bool cut : {false, true}) {
    qo_vtm_hdr *h = open_bytes(reader, bytes, kernel);
    if (h == nullptr) break;
    const double lon = (h->lon_min + h->lon_max) / 2, lat = (h->lat_min + h->lat_max) / 2;
    const qo_gcs_extent area = {lon - 1, lat - 1, lon + 1, lat + 1, 0.0, 0.017453292519943295};
    if (qo_vtm_std_read_data(h, cut ? &area : nullptr) == 1) look(h);
    qo_vtm_hdr_close(h);
  }
  return 0;
}

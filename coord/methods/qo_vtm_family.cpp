/* The shared entries of the vertical grid methods: opening the grid a dataset names and holding
 * it, the height shift through the method's lookup, the Dataset_ and Interpolation_Type
 * parameters, and the grid file's place under the data home. */
#include "coord/methods/qo_vtm_family.h"

#include <cmath>

#include "coord/core/qo_file.h"
#include "coord/core/qo_parmlist.h"
#include "coord/core/qo_projection.h"
#include "coord/core/qo_string.h"
#include "coord/methods/qo_mth_common.h"

namespace qo_vtm_family {

namespace {

constexpr int kInterpolationSlot = 12;
constexpr int kDatasetSlot = 15;
constexpr int32_t kInterpolationType = 100065;
constexpr int32_t kDataset = 100047;
constexpr char kVertical[] = "vertical";
constexpr char kDatasetPrefix[] = "dataset_";

// The dataset name of slot 15: the parameter's name, "" when the slot is empty.
void dataset_name(qo_struct_t **slots, char *buf) {
  buf[0] = '\0';
  if (slots != nullptr && slots[kDatasetSlot] != nullptr)
    qo_parameter_name(slots[kDatasetSlot], buf);
}

}  // namespace

int32_t convert(const Grid &g, const qo_struct_t *vt, int32_t n, double (*xy)[2], double *h,
                int32_t direction) {
  return qo_vtm_std_transform(vt, n, xy, h, direction, g.lookup);
}

int32_t load(const Grid &g, qo_constants *c, qo_struct_t **slots, int32_t read_all,
             const qo_gcs_extent *extent) {
  char name[QO_HEADER_NAME_SIZE];
  dataset_name(slots, name);
  const double type = std::trunc(qo_mth::slot_value(slots, kInterpolationSlot));
  const int32_t kernel = type != 0 && std::fabs(type) < 1e6 ? static_cast<int32_t>(type) : g.kernel;
  if (c == nullptr) return -1;
  qo_vtm_hdr *hdr = g.open(name, nullptr);
  if (hdr == nullptr) return -1;
  if (g.from_file(hdr, kernel, 0) != 0) {
    qo_vtm_hdr_close(hdr);
    return -1;
  }
  return qo_vtm_std_load_constants(c, hdr, read_all, extent);
}

int32_t dflts(const Grid &g, qo_struct_t **slots) {
  if (g.needs_interpolation_type) {
    constexpr int32_t both[] = {kInterpolationType, kDataset};
    return qo_mth::defaults(slots, both);
  }
  constexpr int32_t dataset[] = {kDataset};
  return qo_mth::defaults(slots, dataset);
}

int32_t valid(const Grid &g, qo_struct_t **slots, const char *name, qo_errext *err) {
  if (g.needs_interpolation_type) {
    constexpr int32_t both[] = {kInterpolationType, kDataset};
    return qo_mth::check(slots, name, err, both);
  }
  constexpr int32_t dataset[] = {kDataset};
  return qo_mth::check(slots, name, err, dataset);
}

int32_t usable(const Grid &g, const char *dataset) {
  if (dataset == nullptr || dataset[0] == '\0') return 0;
  return qo_datahome_find(nullptr, kVertical, g.dir, dataset, g.ext, QO_DATAHOME_MODE_EXACT) ? 1
                                                                                             : 0;
}

int32_t filenames(const Grid &g, qo_struct_t **slots, char *first, char *second) {
  if (first != nullptr) first[0] = '\0';
  if (second != nullptr) second[0] = '\0';
  char name[QO_HEADER_NAME_SIZE];
  dataset_name(slots, name);
  if (name[0] == '\0' || first == nullptr) return 1;
  const char *base = name;
  if (qo_strncmp_i2(base, kDatasetPrefix) == 0) base += sizeof kDatasetPrefix - 1;
  char path[QO_PATH_SIZE];
  qo_snprintf(path, QO_PATH_SIZE, "%s/%s/%s", kVertical, g.dir, base);
  if (g.ext != nullptr) qo_path_ext_set(path, g.ext);
  qo_strncpy(first, path, QO_PATH_SIZE);
  return 1;
}

}  // namespace qo_vtm_family

/* The shared steps of the grid-file methods: the Dataset_ parameter's name as the grid's
 * dataset, its file under the data home, and the relative names the file-name entries give. */
#include "coord/methods/qo_grid_method.h"

#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_mth_common.h"

namespace qo_grid_method {

namespace {
// The array's size counts the terminating null, so strip_prefix steps over sizeof - 1 = 8
// characters.
constexpr char kDatasetPrefix[] = "dataset_";
}

void dataset_name(qo_struct_t *const *slots, char *buf) {
  buf[0] = '\0';
  if (slots != nullptr && slots[kDatasetSlot] != nullptr)
    qo_parameter_name(slots[kDatasetSlot], buf);
}

// The result points into name and is no copy, so it lives only as long as that string:
// "Dataset_abc" gives the address of its "abc".
const char *strip_prefix(const char *name) {
  if (qo_strncmp_i2(name, kDatasetPrefix) == 0) return name + sizeof kDatasetPrefix - 1;
  return name;
}

// The lookup gets the dataset's name with its prefix still on; filenames is the one that strips
// it.
bool find(qo_struct_t *const *slots, const char *dir, const char *ext, int mode, char *path) {
  char name[QO_HEADER_NAME_SIZE];
  dataset_name(slots, name);
  return qo_datahome_find(path, dir, nullptr, name, ext, mode) != 0;
}

int32_t dflts(qo_struct_t **slots) {
  constexpr int32_t codes[] = {kDataset};
  return qo_mth::defaults(slots, codes);
}

int32_t valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  constexpr int32_t codes[] = {kDataset};
  return qo_mth::check(slots, name, err, codes);
}

int32_t usable(const char *dataset, const char *dir, const char *ext, int mode) {
  if (dataset == nullptr || dataset[0] == '\0') return 0;
  return qo_datahome_find(nullptr, dir, nullptr, dataset, ext, mode) ? 1 : 0;
}

// Works on text alone and does not look for the file: dir "grids", dataset "Dataset_abc" and
// extension "gsb" give "grids/abc.gsb".
void filenames(qo_struct_t *const *slots, const char *dir, const char *ext, char *out) {
  if (out == nullptr) return;
  out[0] = '\0';
  char name[QO_HEADER_NAME_SIZE];
  dataset_name(slots, name);
  if (name[0] == '\0') return;
  char path[QO_PATH_SIZE];
  qo_snprintf(path, QO_PATH_SIZE, "%s/%s", dir, strip_prefix(name));
  if (ext != nullptr) qo_path_ext_set(path, ext);
  qo_strncpy(out, path, QO_PATH_SIZE);
}

void extent_degrees(const qo_gcs_extent *extent, double out[4]) {
  // The unit is in radians, so f is degrees per unit: for grads 0.015708 gives 0.9, and a left
  // edge of 100 with a prime meridian of 2.5 becomes 92.5. The prime meridian is added unscaled,
  // so it must already be in degrees, and the sums are not wrapped at 180.
  const double f = extent->unit > 0 ? extent->unit * QO_RAD_TO_DEG : 1.0;
  out[0] = extent->left * f + extent->primem;
  out[1] = extent->south * f;
  out[2] = extent->right * f + extent->primem;
  out[3] = extent->north * f;
}

}  // namespace qo_grid_method

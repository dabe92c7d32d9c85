/* The shared entries of the vertical grid methods: opening the grid a dataset names and holding
 * it, the height shift through the method's lookup, the Dataset_ and Interpolation_Type
 * parameters, and the grid file's place under the data home. */
#include "coord/methods/qo_vtm_family.h"

#include <cmath>

#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/base/qo_string.h"
#include "coord/methods/qo_grid_method.h"
#include "coord/methods/qo_mth_common.h"

namespace qo_vtm_family {

namespace {

// Carries out the entries of one grid method from its Grid record and keeps no state of its own:
// what load builds goes into the constants, and convert later works from the transformation it is
// given. Load opens a header, has the format fill it and then hands it on, so those steps must
// stay in that order.
constexpr int kInterpolationSlot = 12;
constexpr int32_t kDataset = qo_grid_method::kDataset;
constexpr char kVertical[] = "vertical";

}  // namespace

int32_t convert(const Grid &g, const qo_struct_t *vt, int32_t n, double (*xy)[2], double *h,
                int32_t direction) {
  return qo_vtm_std_transform(vt, n, xy, h, direction, g.lookup);
}

int32_t load(const Grid &g, qo_constants *c, qo_struct_t **slots, int32_t read_all,
             const qo_gcs_extent *extent) {
  char name[QO_HEADER_NAME_SIZE];
  qo_grid_method::dataset_name(slots, name);
  const double type = std::trunc(qo_mth::slot_value(slots, kInterpolationSlot));
  // The fraction is already gone here, so 3.7 selects kernel 3, while 0.4 becomes 0 and takes the
  // grid's default. The magnitude test keeps the cast within int32_t, and since NaN fails it, NaN
  // takes the default too.
  const int32_t kernel = type != 0 && std::fabs(type) < 1e6 ? static_cast<int32_t>(type) : g.kernel;
  // Tested before the open, so a null c returns with no header to close.
  if (c == nullptr) return -1;
  qo_vtm_hdr *hdr = g.open(name, nullptr);
  if (hdr == nullptr) return -1;
  // Until the hand-over below, the header belongs to this function, which is why a failed read
  // closes it here.
  if (g.from_file(hdr, kernel, 0) != 0) {
    qo_vtm_hdr_close(hdr);
    return -1;
  }
  return qo_vtm_std_load_constants(c, hdr, read_all, extent);
}

int32_t dflts(const Grid &g, qo_struct_t **slots) {
  if (g.needs_interpolation_type) {
    constexpr int32_t both[] = {qo_parm::Interpolation_Type, kDataset};
    return qo_mth::defaults(slots, both);
  }
  return qo_grid_method::dflts(slots);
}

int32_t valid(const Grid &g, qo_struct_t **slots, const char *name, qo_errext *err) {
  if (g.needs_interpolation_type) {
    constexpr int32_t both[] = {qo_parm::Interpolation_Type, kDataset};
    return qo_mth::check(slots, name, err, both);
  }
  return qo_grid_method::valid(slots, name, err);
}

int32_t usable(const Grid &g, const char *dataset) {
  if (dataset == nullptr || dataset[0] == '\0') return 0;
  return qo_datahome_find(nullptr, kVertical, g.dir, dataset, g.ext, QO_DATAHOME_MODE_EXACT) ? 1
                                                                                             : 0;
}

int32_t filenames(const Grid &g, qo_struct_t **slots, char *first, char *second) {
  if (second != nullptr) second[0] = '\0';
  char dir[QO_PATH_SIZE];
  qo_snprintf(dir, QO_PATH_SIZE, "%s/%s", kVertical, g.dir);
  qo_grid_method::filenames(slots, dir, g.ext, first);
  return 1;
}

}  // namespace qo_vtm_family

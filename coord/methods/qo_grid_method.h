/* Steps every grid-file method shares: the dataset name of the Dataset_ slot, finding its file
 * under the data home, the Dataset_ default and check, the usable test and the relative file
 * names. Internal to the methods. */
#ifndef STGEOM_QO_GRID_METHOD_H
#define STGEOM_QO_GRID_METHOD_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parm_codes.h"

typedef struct qo_gcs_extent qo_gcs_extent;

namespace qo_grid_method {

constexpr int kDatasetSlot = 15;
constexpr int32_t kDataset = qo_parm::Dataset;

// The name of slot 15 into buf (QO_HEADER_NAME_SIZE characters); "" when the slot is empty.
void dataset_name(qo_struct_t *const *slots, char *buf);
// The name without a leading "dataset_" (any case).
const char *strip_prefix(const char *name);
// The file the dataset of slot 15 names under <home>/<dir>, with the extension; false when
// there is none. path holds QO_PATH_SIZE characters.
bool find(qo_struct_t *const *slots, const char *dir, const char *ext, int mode, char *path);
int32_t dflts(qo_struct_t **slots);
int32_t valid(qo_struct_t **slots, const char *name, qo_errext *err);
// 1 when the dataset's file is found under <home>/<dir>; 0 for an empty name.
int32_t usable(const char *dataset, const char *dir, const char *ext, int mode);
// "<dir>/<dataset without its prefix>.<ext>" into out (emptied first; left empty without a
// dataset); out holds QO_PATH_SIZE characters or is null. An extension already there is kept.
void filenames(qo_struct_t *const *slots, const char *dir, const char *ext, char *out);

// An area of interest as {west, south, east, north} in degrees, longitudes Greenwich-based:
// its values times its angular unit (degrees when the unit is not positive), the prime meridian
// added to the longitudes.
void extent_degrees(const qo_gcs_extent *extent, double out[4]);

}  // namespace qo_grid_method

#endif

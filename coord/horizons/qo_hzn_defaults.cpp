/* The maker of default parameter objects that the horizon sets' dflts members use. */
#include "coord/horizons/qo_hzn_defaults.h"

#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"

// Slots must have room for QO_PARM_ARRAY_SIZE pointers, each null or a valid object; a count of
// zero or less stores nothing.
int32_t qo_hzn_defaults_store(qo_struct_t **slots, const int32_t *codes, int32_t count) {
  if (slots == nullptr || codes == nullptr) return 0;
  int32_t stored = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t slot = qo_parmlist_index_from_code(codes[i]);
    // Checked before the object is made, so an occupied slot keeps its object and a repeated code
    // is stored at most once.
    if (slot < 0 || slot >= QO_PARM_ARRAY_SIZE || slots[slot] != nullptr) continue;
    qo_struct_t *parameter = qo_parmlist_parameter_from_code(codes[i], nullptr);
    if (parameter == nullptr) continue;
    slots[slot] = parameter;
    ++stored;
  }
  return stored;
}


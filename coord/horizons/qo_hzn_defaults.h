/* The maker of default parameter objects that the horizon sets' dflts members use. Internal to
 * the horizon sets. */
#ifndef STGEOM_QO_HZN_DEFAULTS_H
#define STGEOM_QO_HZN_DEFAULTS_H

#include <stdint.h>

#include "coord/core/model/qo_projlist.h"

/* Stores a new parameter object with the parameter list's default value at the slot of each of
 * the count codes, in order; answers how many it stored. Nothing is stored while parameter
 * objects cannot be made. */
int32_t qo_hzn_defaults_store(qo_struct_t **slots, const int32_t *codes, int32_t count);

#endif

/* Members shared by the horizon sets that are not built yet, and the maker of default parameter
 * objects that the sets' dflts members use. Internal to the horizon sets. */
#ifndef STGEOM_QO_HZN_DEFAULTS_H
#define STGEOM_QO_HZN_DEFAULTS_H

#include <stdint.h>

#include "coord/core/qo_projlist.h"

/* No horizon yet: null. */
QO_HORIZON *qo_hzn_defaults_horizon(const double *sphere, double *parm);
/* No extent yet: answers 0, so the caller takes the extent of the generated horizon. */
int32_t qo_hzn_defaults_pcsminmax(const qo_struct_t *projcs, double *min, double *max);
/* No information yet: answers 1, so the caller makes no information record. */
int32_t qo_hzn_defaults_info(qo_pcsinfo *info, const qo_struct_t *projcs, const double *sphere,
                             double *parm, double angunit_factor);
/* Stores nothing and answers 0. */
int32_t qo_hzn_defaults_dflts(qo_struct_t **slots);
/* Stores a new parameter object with the parameter list's default value at the slot of each of
 * the count codes, in order; answers how many it stored. Nothing is stored while parameter
 * objects cannot be made. */
int32_t qo_hzn_defaults_store(qo_struct_t **slots, const int32_t *codes, int32_t count);

#endif

/* Projected-system information (central meridian, how the poles appear, shape flags and the
 * extent of the whole valid area) and the properties and class of a projection with their keyword
 * texts. The per-projection facts come from the horizon sets; nothing here projects points. */
#ifndef STGEOM_QO_PCSINFO_H
#define STGEOM_QO_PCSINFO_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"

/* Pole byte: low four bits the north pole, high four bits the south pole; in each half bits 0-1
 * the location and bits 2-3 the shape. */
#define QO_PCSINFO_POLE_NOT_ON_MAP 0x0
#define QO_PCSINFO_POLE_ON_OUTLINE 0x1
#define QO_PCSINFO_POLE_INSIDE 0x2
#define QO_PCSINFO_POLE_POINT 0x4
#define QO_PCSINFO_POLE_STRAIGHT_LINE 0x8
#define QO_PCSINFO_POLE_CURVED_LINE 0xc

/* Flag set by the generator when the extent fields hold an extent. */
#define QO_PCSINFO_FLAG_EXTENT 0x20

/* Options of qo_pcsinfo_generate_extended (two low bits). */
#define QO_PCSINFO_NO_EXTENT 0
#define QO_PCSINFO_EXTENT_ROUNDED 1
#define QO_PCSINFO_EXTENT_EXACT 3

/* Property bits and class values. */
#define QO_PROJ_PROPERTY_NONE 0x1
#define QO_PROJ_PROPERTY_CONFORMAL 0x2
#define QO_PROJ_PROPERTY_EQ_AREA 0x4
#define QO_PROJ_PROPERTY_EQ_DIST_ONE_PT 0x8
#define QO_PROJ_PROPERTY_EQ_DIST_TWO_PT 0x10
#define QO_PROJ_PROPERTY_EQ_DIST_MERID 0x20
#define QO_PROJ_PROPERTY_EQ_DIST_PARALLEL 0x40
#define QO_PROJ_PROPERTY_EQ_DIST_OTHER 0x80
#define QO_PROJ_PROPERTY_TRUE_DIRECTION_CENTER 0x100
#define QO_PROJ_PROPERTY_TRUE_DIRECTION_LOXODROMES 0x200
#define QO_PROJ_PROPERTY_STRAIGHT_LOXODROMES 0x400
#define QO_PROJ_PROPERTY_STRAIGHT_LOXODROMES_CENTER 0x800
#define QO_PROJ_PROPERTY_STRAIGHT_GREAT_CIRCLES 0x1000
#define QO_PROJ_PROPERTY_STRAIGHT_GREAT_ELLIPTICS 0x2000
#define QO_PROJ_PROPERTY_INTERRUPTED 0x4000
#define QO_PROJ_PROPERTY_NOT_ENTIRE_WORLD 0x8000
#define QO_PROJ_PROPERTY_ENTIRE_WORLD 0x10000
#define QO_PROJ_PROPERTY_WORLD_APHYLACTIC 0x20000
#define QO_PROJ_PROPERTY_PERSPECTIVE 0x40000

#define QO_PROJ_CLASS_AZIMUTHAL 10
#define QO_PROJ_CLASS_MODIFIED_AZIMUTHAL 19
#define QO_PROJ_CLASS_CYLINDRIC 20
#define QO_PROJ_CLASS_PSEUDOCYLINDRIC 21
#define QO_PROJ_CLASS_MODIFIED_CYLINDRIC 29
#define QO_PROJ_CLASS_CONIC 30
#define QO_PROJ_CLASS_PSEUDOCONIC 31
#define QO_PROJ_CLASS_POLYCONIC 32
#define QO_PROJ_CLASS_MODIFIED_CONIC 39
#define QO_PROJ_CLASS_FACED 40

/* Room for the longest keyword text: every property macro name joined by '|'. */
#define QO_PCS_PROJ_KWD_STR_SIZE 1024

STGEOM_EXTERN_C_BEGIN

/* The information record; fields no one writes read 0. */
struct qo_pcsinfo {
  double central_meridian; /* in the base system's angular unit */
  double xmin;             /* extent in the projected system's unit, false origin included */
  double ymin;
  double xmax;
  double ymax;
  uint8_t pole;
  uint8_t flags;
  uint8_t flags2;
};

/* A row of the keyword tables; a row of value 0 ends each. */
typedef struct qo_pcs_proj_kwd {
  int32_t value;
  const char *macro;
  const char *name;
} qo_pcs_proj_kwd;

STGEOM_EXPORT extern const qo_pcs_proj_kwd qo_pcs_proj_props_kwds[];
STGEOM_EXPORT extern const qo_pcs_proj_kwd qo_pcs_proj_class_kwds[];
STGEOM_EXPORT const qo_pcs_proj_kwd *qo_pcs_proj_props_list(void);
STGEOM_EXPORT const qo_pcs_proj_kwd *qo_pcs_proj_class_list(void);

/* A new record (free it with qo_pcsinfo_del) or null. */
STGEOM_EXPORT qo_pcsinfo *qo_pcsinfo_generate(const qo_struct_t *projcs);
STGEOM_EXPORT qo_pcsinfo *qo_pcsinfo_generate_extended(const qo_struct_t *projcs, int32_t options);
STGEOM_EXPORT void qo_pcsinfo_del(qo_pcsinfo *info);

/* out holds four values: properties, class, 0, 0. */
STGEOM_EXPORT void qo_projcs_properties(const qo_struct_t *projcs, int32_t *out);
STGEOM_EXPORT int32_t qo_proj_props(int32_t code, const double *parm, double e2);
STGEOM_EXPORT int32_t qo_proj_class(int32_t code);

/* Keyword texts; buf holds QO_PCS_PROJ_KWD_STR_SIZE characters. */
STGEOM_EXPORT int32_t qo_pcs_proj_props_str_to_val(const char *text);
STGEOM_EXPORT int32_t qo_pcs_proj_class_str_to_val(const char *text);
STGEOM_EXPORT char *qo_pcs_proj_props_val_to_macro_str(int32_t value, char *buf);
STGEOM_EXPORT char *qo_pcs_proj_props_val_to_name_str(int32_t value, char *buf);
STGEOM_EXPORT char *qo_pcs_proj_class_val_to_macro_str(int32_t value, char *buf);
STGEOM_EXPORT char *qo_pcs_proj_class_val_to_name_str(int32_t value, char *buf);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
namespace qo_pcsinfo_impl {

// Grows an extent in a unit of `factor` metres by 100 metres on every side and moves its corners
// outward to multiples of a step suited to the unit, keeping 16 significant digits.
void round_extent(double factor, double *min, double *max);

}  // namespace qo_pcsinfo_impl
#endif

#endif

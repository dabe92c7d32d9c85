/* Synonyms of object names: the built-in tables that map a name as some source spells it to the
 * engine's canonical name (reading) and a canonical name back to an authority's spelling (writing),
 * and the two callbacks through which the object factory answers instead of the tables. */
#ifndef STGEOM_QO_SYNONYM_H
#define STGEOM_QO_SYNONYM_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Room of the name buffers of the lookups (result and original name), terminator included. */
#define QO_SYNONYM_NAME_SIZE 80

STGEOM_EXTERN_C_BEGIN

/* One row of a synonym table. An absent authority counts as "" in every comparison. */
typedef struct qo_synonym_entry {
  const char *synonym;   /* a name as some source spells it */
  const char *actual;    /* the canonical name it stands for */
  const char *authority; /* whose spelling the synonym is, or null */
  int32_t flag;          /* 0: keep the name as given as the object's original name; 1: do not */
} qo_synonym_entry;

/* The table of one object type; the rows are followed by one row of absent fields (not counted).
 * Sorted by synonym, then by authority, under qo_strcmp_ci. */
typedef struct qo_synonym_set {
  const qo_synonym_entry *list;
  int32_t count;
} qo_synonym_set;

/* A lookup installed by the object factory: (type, name, authority ("" for none), buf, orig_buf)
 * giving the name to use. */
typedef const char *(*qo_synonym_cb_t)(int32_t type, const char *name, const char *authority,
                                       char *buf, char *orig_buf);

/* The table of the type whose bit equals type exactly, or null. */
STGEOM_EXPORT const qo_synonym_set *qo_synonym_tbl(int32_t type);

STGEOM_EXPORT const qo_synonym_set *qo_obj_geogcs_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_projcs_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_geoxyzcs_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_vertcs_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_hvcoordsys_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_datum_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_vdatum_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_geogtran_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_linunit_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_angunit_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_primem_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_spheroid_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_method_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_htmethod_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_projection_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_parameter_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_verttran_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_vtmethod_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_scaleunit_synonym_tbl_rtn(void);
STGEOM_EXPORT const qo_synonym_set *qo_obj_areaunit_synonym_tbl_rtn(void);

/* Reading direction: the canonical name of a name as read. auth is an authority name, "*" (any),
 * "!" (only rows without authority) or null (""). buf and orig_buf (may be null) hold at least
 * QO_SYNONYM_NAME_SIZE characters; orig_buf receives the name to keep as original name, or "". */
STGEOM_EXPORT const char *qo_synonym_lookup_by_syn(int32_t type, const char *name, const char *auth,
                                                   char *buf, char *orig_buf);
/* Writing direction: the row of a canonical name for an authority; orig_buf receives the
 * authority's spelling when the row keeps it, or "". */
STGEOM_EXPORT const char *qo_synonym_lookup_by_act(int32_t type, const char *name, const char *auth,
                                                   char *buf, char *orig_buf);
/* Installs both callbacks; null pointers bring the built-in tables back. */
STGEOM_EXPORT void qo_synonym_set_cb(qo_synonym_cb_t syn_cb, qo_synonym_cb_t act_cb);

STGEOM_EXTERN_C_END

#endif

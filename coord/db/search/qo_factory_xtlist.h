/* The transformation cache: every geographic and vertical transformation of the open databases
 * with its end systems, method, mode bits, area of use and accuracy, and every geographic,
 * projected and vertical system with its area of use, read once into sorted process-wide tables
 * under one recursive lock, and dumped as text after each load. */
#ifndef STGEOM_QO_FACTORY_XTLIST_H
#define STGEOM_QO_FACTORY_XTLIST_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/base/qo_mutex.h"
#include "coord/core/base/qo_vector.h"
#include "coord/db/backends/qo_db.h"

/* Mode bits of a cached row (the letter is the dump column's). */
#define QO_XTLIST_MODE_CUSTOM 0x1            /* C: from the temporary database */
#define QO_XTLIST_MODE_DEPRECATED 0x2        /* D: status "discontinued" */
#define QO_XTLIST_MODE_USABLE 0x4            /* U: the method accepts the record's grid files */
#define QO_XTLIST_MODE_GRID 0x8              /* G: the method needs a grid file */
#define QO_XTLIST_MODE_TIME_INTER 0x10       /* A: time-based method */
#define QO_XTLIST_MODE_TIME_INTRA 0x20       /* B: time-intra method */
#define QO_XTLIST_MODE_METADATA 0x40         /* M: area of use and accuracy are real */
#define QO_XTLIST_MODE_CS1_BUCKET 0x100      /* gtf: source datum is an ensemble */
#define QO_XTLIST_MODE_CS2_BUCKET 0x200      /* gtf: target datum is an ensemble */
#define QO_XTLIST_MODE_CS1_MEMBER 0x400      /* gtf: source datum is an ensemble member */
#define QO_XTLIST_MODE_CS2_MEMBER 0x800      /* gtf: target datum is an ensemble member */
#define QO_XTLIST_MODE_HEIGHTS 0x1000        /* H: gtf method changes heights */
#define QO_XTLIST_MODE_CS1_GRAVITY 0x10000   /* vtf: source datum is a vertical datum */
#define QO_XTLIST_MODE_CS2_GRAVITY 0x20000   /* vtf: target datum is a vertical datum */
#define QO_XTLIST_MODE_CS1_VCS 0x40000       /* vtf: source is a vertical system */
#define QO_XTLIST_MODE_CS2_VCS 0x80000       /* vtf: target is a vertical system */
#define QO_XTLIST_MODE_NEEDS_COORDS 0x100000 /* N: vtf method needs horizontal coordinates */

/* Room of the stored custom directory, terminator included. */
#define QO_XTLIST_DIRECTORY_SIZE 768
/* Accuracy of a transformation whose accuracy is unknown. */
#define QO_XTLIST_ACCURACY_UNKNOWN 999.0

STGEOM_EXTERN_C_BEGIN

/* One cached geographic (type 0x80) or vertical (0x80000) transformation. The extent is in
 * degrees from Greenwich (prime meridian 0, unit factor pi/180); the whole world when the area
 * of use is unknown. */
typedef struct qo_xtlist_xtf_cache {
  int32_t xtf_code;
  int32_t cs1_code;  /* source geographic (gtf) or vertical (vtf) system */
  int32_t dat1_code; /* gtf: ensemble datum of the source (modes 0x100, 0x400), else 0 */
  int32_t cs2_code;
  int32_t dat2_code; /* gtf: ensemble datum of the target (modes 0x200, 0x800), else 0 */
  int32_t crs_code;  /* vtf: the system the transformation is bound to, 0 for none */
  int32_t mth_code;
  uint32_t modes;
  qo_gcs_extent extent;
  double accuracy; /* 999 when unknown */
} qo_xtlist_xtf_cache;

/* One cached geographic (0x1), projected (0x2) or vertical (0x8) system; modes only C, D, M. */
typedef struct qo_xtlist_xcs_cache {
  int32_t code;
  uint32_t modes;
  qo_gcs_extent extent;
} qo_xtlist_xcs_cache;

/* The process-wide state. The tables are null until loaded and sorted by code once loaded. */
STGEOM_EXPORT extern qo_vector *qo_factory_xtlist_gtf_cache_vec;
STGEOM_EXPORT extern qo_vector *qo_factory_xtlist_vtf_cache_vec;
STGEOM_EXPORT extern qo_vector *qo_factory_xtlist_gcs_cache_vec;
STGEOM_EXPORT extern qo_vector *qo_factory_xtlist_pcs_cache_vec;
STGEOM_EXPORT extern qo_vector *qo_factory_xtlist_vcs_cache_vec;
STGEOM_EXPORT extern char qo_factory_xtlist_directory[QO_XTLIST_DIRECTORY_SIZE];
STGEOM_EXPORT extern int64_t qo_factory_xtlist_dir_time;
STGEOM_EXPORT extern qo_mutex *qo_factory_xtlist_mutex;

/* Loads the absent tables of the transformation types (0x80, 0x80000) and coordinate-system types
 * (0x1, 0x2, 0x8) asked for; a new or newer custom directory (null means none) discards all
 * tables first. Writes the dumps afterwards. Callers hold the lock around the load and their walk
 * of the rows. */
STGEOM_EXPORT void qo_factory_xtlist_cache_load(int32_t xtf_types, int32_t xcs_types,
                                                const char *directory);
/* A new table of one type (0x1, 0x2, 0x8, 0x80 or 0x80000) sorted by code; null otherwise. */
STGEOM_EXPORT qo_vector *qo_factory_xtlist_cache_load_by_type(int32_t type);

/* Rows by code (binary search), the first row and the row count of a loaded table; null or 0
 * when the type is another or its table is not loaded. The pointers stay valid until the next
 * load that rebuilds the table, an unload, an uninit or an invalidate. */
STGEOM_EXPORT qo_xtlist_xtf_cache *qo_factory_xtlist_cache_xtf_find(int32_t type, int32_t code);
STGEOM_EXPORT qo_xtlist_xcs_cache *qo_factory_xtlist_cache_xcs_find(int32_t type, int32_t code);
STGEOM_EXPORT qo_xtlist_xtf_cache *qo_factory_xtlist_cache_xtf_list(int32_t type);
STGEOM_EXPORT qo_xtlist_xcs_cache *qo_factory_xtlist_cache_xcs_list(int32_t type);
STGEOM_EXPORT int32_t qo_factory_xtlist_cache_xtf_size(int32_t type);
STGEOM_EXPORT int32_t qo_factory_xtlist_cache_xcs_size(int32_t type);

/* Area of use of a code: from its cached row, else from the databases. 1 when known; out is
 * always filled (the world when unknown). */
STGEOM_EXPORT int32_t qo_factory_xtlist_cache_extent_lookup(int32_t type, int32_t code,
                                                            qo_gcs_extent *out);
/* Area of use and accuracy from the databases' areacode and extent records. 1 when found; the
 * outputs (each may be null) are always filled: the world and 999 when not found. */
STGEOM_EXPORT int32_t qo_factory_xtlist_cache_metadata_lookup(int32_t type, int32_t code,
                                                              qo_gcs_extent *out, double *accuracy);
/* The data record of (type, code) from every open database, the temporary one included; with
 * check, a deprecated record's status replaces the record's and a dead record is not found. */
STGEOM_EXPORT int32_t qo_factory_xtlist_cache_get_data_rec(int32_t type, int32_t code,
                                                           qo_factory_record *out, int32_t check);

/* Dumps the tables into the temporary database's directory and flushes that database; 0 when
 * there is nothing to do. */
STGEOM_EXPORT int qo_factory_xtlist_cache_save(void);
/* Writes one table as "<directory>/xtlist_<abbreviation>.txt" (format 0) or ".csv" (format 1);
 * a null table deletes the file. */
STGEOM_EXPORT void qo_factory_xtlist_cache_save_xtf_fmt(const qo_vector *table, int32_t type,
                                                        const char *directory, int32_t format);
STGEOM_EXPORT void qo_factory_xtlist_cache_save_xcs_fmt(const qo_vector *table, int32_t type,
                                                        const char *directory, int32_t format);

/* The cache lock; enter and leave do nothing before it is created. */
STGEOM_EXPORT void qo_factory_xtlist_cache_lock_create(void);
STGEOM_EXPORT void qo_factory_xtlist_cache_lock_delete(void);
STGEOM_EXPORT void qo_factory_xtlist_cache_lock_enter(void);
STGEOM_EXPORT void qo_factory_xtlist_cache_lock_leave(void);

/* Unload drops the five tables and the directory time; invalidate (under the lock) also empties
 * the temporary database; uninit (under the lock) unloads. */
STGEOM_EXPORT void qo_factory_xtlist_cache_unload(void);
STGEOM_EXPORT void qo_factory_xtlist_cache_uninit(void);
STGEOM_EXPORT void qo_factory_xtlist_cache_invalidate(void);

/* Orders of sort and binary search: the first row's code minus the second's. */
STGEOM_EXPORT int cache_xtf_sort_compare(const void *a, const void *b);
STGEOM_EXPORT int cache_xcs_sort_compare(const void *a, const void *b);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
namespace qo_xtlist {
// Holds the cache lock for a scope (nothing when the lock was not created).
class CacheLock {
 public:
  CacheLock() { qo_factory_xtlist_cache_lock_enter(); }
  ~CacheLock() { qo_factory_xtlist_cache_lock_leave(); }
  CacheLock(const CacheLock &) = delete;
  CacheLock &operator=(const CacheLock &) = delete;
};
}  // namespace qo_xtlist
#endif

#endif

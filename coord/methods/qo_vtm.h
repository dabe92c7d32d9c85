/* Vertical grid files: the internal grid header every format is read into, the 240-byte common
 * header of the system's own format, the per-format header readers and writers (EGM84, EGM96,
 * GEOID, VDATUM, VERTCON, VTGridFile), the value reader and the constants holding an opened grid,
 * the interpolation kernels and lookups, the height shift, and the text dumps. */
#ifndef STGEOM_QO_VTM_H
#define STGEOM_QO_VTM_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_mutex.h"
#include "coord/core/model/qo_object.h"

#define QO_VTM_PATHNAME_SIZE 768
#define QO_VTM_INFO_SIZE 128
#define QO_VTM_FILE_HDR_SIZE 240
#define QO_VTM_MAGIC 0x11235813

/* Latitude directions: the file's first row is the southernmost or the northernmost. */
#define QO_VTM_LAT_S_N 1
#define QO_VTM_LAT_N_S 2
/* How the grid value enters a height forward: subtracted or added. */
#define QO_VTM_MODE_SUBTRACT 1
#define QO_VTM_MODE_ADD 2

/* Interpolation kernels. */
#define QO_VTM_KERNEL_BILINEAR 2
#define QO_VTM_KERNEL_QUADRATIC 3
#define QO_VTM_KERNEL_LAGRANGE 4
#define QO_VTM_KERNEL_CATMULL_ROM 5
#define QO_VTM_KERNEL_SMOOTH_STEP 12

STGEOM_EXTERN_C_BEGIN

/* The internal header of one opened grid, owned by a vertical transformation's constants. */
typedef struct qo_vtm_hdr {
  FILE *fp;       /* open file, or null once every value is in memory */
  qo_mutex *lock; /* present only while values are read on demand */
  float *values;  /* nrows rows of ncols values, row 0 the southernmost; owned */
  char pathname[QO_VTM_PATHNAME_SIZE];
  char info[QO_VTM_INFO_SIZE];
  int32_t ncols;
  int32_t nrows;
  int32_t hdrlen;    /* file offset of the first row */
  int32_t reclen;    /* bytes from one row of the file to the next */
  int32_t qbyteflip; /* 1: the file's byte order is not the host's */
  int32_t l_pad;     /* bytes before a row's values */
  int32_t r_pad;     /* bytes after them */
  int32_t lat_dir;   /* QO_VTM_LAT_S_N or QO_VTM_LAT_N_S */
  int32_t mode;      /* QO_VTM_MODE_SUBTRACT or QO_VTM_MODE_ADD */
  int32_t version;
  int32_t file_type;
  int32_t type_word;
  int32_t wrap; /* 1 when the longitudes span exactly 360 degrees */
  int32_t kernel;
  double lon_min, lon_max, lat_min, lat_max; /* degrees of the first and last nodes */
  double delta_lon, delta_lat;               /* node spacing in degrees */
  double scale;                              /* file values are divided by it */
  double cm;                                 /* central meridian of the lookups */
  double empty;                              /* no-data value */
} qo_vtm_hdr;

/* The common header of a VTGridFile, every number in the file's byte order. */
typedef struct qo_vtm_file_hdr {
  int32_t magic;
  int32_t byte_order; /* written as 1 */
  int32_t version;
  int32_t file_type;
  char info[QO_VTM_INFO_SIZE];
  int32_t ncols;
  int32_t nrows;
  int32_t hdrlen;
  int32_t reclen;
  int32_t lat_dir;
  int32_t mode;
  double lon_min, lon_max, lat_min, lat_max;
  double delta_lon, delta_lat;
  double scale, cm, empty;
} qo_vtm_file_hdr;

/* ---- Per format: open (dataset name, or an already open file), defaults (fixed values of the
 * format), header reader (0 or -1), header writer (0 or -1). ---- */
#define QO_VTM_FORMAT_DECL(fmt)                                                       \
  STGEOM_EXPORT qo_vtm_hdr *qo_vtm_##fmt##_hdr_open(const char *name, FILE *fp);      \
  STGEOM_EXPORT void qo_vtm_##fmt##_hdr_default(qo_vtm_hdr *hdr, int32_t kernel,      \
                                                int32_t type_word);                   \
  STGEOM_EXPORT int32_t qo_vtm_##fmt##_hdr_from_file(qo_vtm_hdr *hdr, int32_t kernel, \
                                                     int32_t type_word);              \
  STGEOM_EXPORT int32_t qo_vtm_##fmt##_hdr_to_file(qo_vtm_hdr *hdr);
QO_VTM_FORMAT_DECL(egm84)
QO_VTM_FORMAT_DECL(egm96)
QO_VTM_FORMAT_DECL(geoid)
QO_VTM_FORMAT_DECL(vdatum)
QO_VTM_FORMAT_DECL(vertcon)
QO_VTM_FORMAT_DECL(vtgridfile)
#undef QO_VTM_FORMAT_DECL

/* ---- Common header ---- */
STGEOM_EXPORT int32_t qo_vtm_file_hdr_read(qo_vtm_file_hdr *fh, FILE *fp);
STGEOM_EXPORT int32_t qo_vtm_file_hdr_write(const qo_vtm_file_hdr *fh, FILE *fp);
STGEOM_EXPORT int32_t qo_vtm_file_hdr_is_valid(const qo_vtm_file_hdr *fh);
STGEOM_EXPORT int32_t qo_vtm_file_hdr_needs_flipping(const qo_vtm_file_hdr *fh);
STGEOM_EXPORT void qo_vtm_file_hdr_flip(qo_vtm_file_hdr *fh);
STGEOM_EXPORT void qo_vtm_hdr_flip(qo_vtm_hdr *hdr);
STGEOM_EXPORT void qo_vtm_file_hdr_to_intr_hdr(const qo_vtm_file_hdr *fh, int32_t kernel,
                                               qo_vtm_hdr *hdr);
STGEOM_EXPORT void qo_vtm_intr_hdr_to_file_hdr(qo_vtm_file_hdr *fh, const qo_vtm_hdr *hdr);
STGEOM_EXPORT int32_t qo_vtm_std_hdr_from_file(qo_vtm_hdr *hdr, int32_t kernel);
STGEOM_EXPORT int32_t qo_vtm_std_hdr_to_file(qo_vtm_hdr *hdr);

/* ---- Values ----
 * Every reader has checked the header's counts, spacings and layout against the file's size, so
 * no read goes past the end of the file. */
STGEOM_EXPORT int32_t qo_vtm_std_read_data(qo_vtm_hdr *hdr, const qo_gcs_extent *extent);
STGEOM_EXPORT int32_t qo_vtm_std_write_data(qo_vtm_hdr *hdr);
STGEOM_EXPORT int32_t qo_vtm_std_load_constants(qo_constants *c, qo_vtm_hdr *hdr, int32_t read_all,
                                                const qo_gcs_extent *extent);
STGEOM_EXPORT void qo_vtm_std_unload_constants(qo_constants *c);
STGEOM_EXPORT void qo_vtm_hdr_close(qo_vtm_hdr *hdr);

/* ---- Interpolation and height shift ---- */
typedef int32_t (*qo_vtm_lookup)(qo_vtm_hdr *hdr, double *value, double lon, double lat);
STGEOM_EXPORT extern const double qo_vtm_egm96_vg_table[53][4];
STGEOM_EXPORT double qo_vtm_interpolate(int32_t kernel, const float *window, double u, double v);
STGEOM_EXPORT int32_t qo_vtm_std_interpolate(qo_vtm_hdr *hdr, double *value, double lon,
                                             double lat);
STGEOM_EXPORT int32_t qo_vtm_egm96_interpolate(qo_vtm_hdr *hdr, double *value, double lon,
                                               double lat);
STGEOM_EXPORT int32_t qo_vtm_std_transform(const qo_struct_t *verttran, int32_t n, double (*xy)[2],
                                           double *h, int32_t direction, qo_vtm_lookup lookup);

/* ---- Dumps ---- */
STGEOM_EXPORT void qo_vtm_dump_hdr(FILE *out, const qo_vtm_hdr *hdr, int32_t long_form,
                                   int32_t heading);
STGEOM_EXPORT void qo_vtm_dump_data(FILE *out, const qo_vtm_hdr *hdr, int32_t headings,
                                    int32_t positions, int32_t order, int32_t max_rows);

STGEOM_EXTERN_C_END

#endif

/* GEOCON grids: latitude, longitude and height shifts at the nodes of a regular grid, in a
 * binary (.gcb) or text (.gca) file; the reader (whole, a window around an area, or on demand),
 * the lookups and forward and inverse of the GEOCON method, the writer and the printers. */
#ifndef STGEOM_QO_GEOCON_H
#define STGEOM_QO_GEOCON_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_mutex.h"

#define GEOCON_MAGIC 0x47434F4E
#define GEOCON_MAGIC_SWAPPED 0x4E4F4347
#define GEOCON_HDR_SIZE 632
#define GEOCON_TEXT_SIZE 80
#define GEOCON_DATE_SIZE 24
#define GEOCON_PATH_SIZE 1024
#define GEOCON_NODE_SIZE 12

#define GEOCON_FILE_TYPE_BIN 1
#define GEOCON_FILE_TYPE_ASC 2

/* Codes of the reader and writer. */
#define GEOCON_ERR_OK 0
#define GEOCON_ERR_NO_MEMORY 1
#define GEOCON_ERR_IOERR 2
#define GEOCON_ERR_NULL_PARAMETER 3
#define GEOCON_ERR_INVALID_EXTENT 4
#define GEOCON_ERR_FILE_NOT_FOUND 5
#define GEOCON_ERR_INVALID_FILE 6
#define GEOCON_ERR_CANNOT_OPEN_FILE 7
#define GEOCON_ERR_UNKNOWN_FILETYPE 8
#define GEOCON_ERR_UNEXPECTED_EOF 9
#define GEOCON_ERR_INVALID_TOKEN_COUNT 10

/* Kernels of geocon_forward and geocon_inverse. */
#define GEOCON_KERNEL_BILINEAR 1
#define GEOCON_KERNEL_CUBIC 2
#define GEOCON_KERNEL_QUADRATIC 3
#define GEOCON_KERNEL_SMOOTH_STEP 4

STGEOM_EXTERN_C_BEGIN

/* The header record as it lies in a file (host order once read). */
typedef struct geocon_hdr {
  int32_t magic;
  int32_t version;
  int32_t hdr_size;
  int32_t reserved;
  char info[GEOCON_TEXT_SIZE];
  char source[GEOCON_TEXT_SIZE];
  char date[GEOCON_DATE_SIZE];
  int32_t lat_dir; /* nonzero: the first stored row is the northernmost */
  int32_t lon_dir; /* nonzero: the first node of a stored row is the easternmost */
  int32_t nrows;
  int32_t ncols;
  double lat_south, lat_north, lon_west, lon_east;
  double lat_delta, lon_delta;
  double horz_scale, vert_scale;
  char from_gcs[GEOCON_TEXT_SIZE];
  char from_vcs[GEOCON_TEXT_SIZE];
  double from_semi_major, from_flattening;
  char to_gcs[GEOCON_TEXT_SIZE];
  char to_vcs[GEOCON_TEXT_SIZE];
  double to_semi_major, to_flattening;
} geocon_hdr;

/* One node: shifts in stored units (latitude, longitude, height). */
typedef struct geocon_point {
  float lat, lon, hgt;
} geocon_point;

typedef struct geocon_file {
  geocon_hdr hdr;
  char path[GEOCON_PATH_SIZE];
  int32_t file_type;
  int32_t swap_data;
  int64_t data_offset;
  int32_t line_count;
  int32_t nrows, ncols;
  double lat_south, lat_north, lon_west, lon_east;
  int32_t lat_dir, lon_dir;
  double lat_delta, lon_delta, horz_scale, vert_scale;
  double lat_min, lat_max, lon_min, lon_max; /* the extent widened by one step */
  FILE *fp;
  qo_mutex *lock;
  geocon_point *points; /* nrows * ncols, row 0 south, column 0 west */
} geocon_file;

STGEOM_EXPORT geocon_file *geocon_create(void);
STGEOM_EXPORT int geocon_filetype(const char *path);
/* extent: {south, west, north, east} in degrees, or null. */
STGEOM_EXPORT geocon_file *geocon_load(const char *path, const double *extent, int read_all,
                                       int *code);
STGEOM_EXPORT void geocon_delete(geocon_file *grid);
STGEOM_EXPORT const char *geocon_errmsg(int code, char *buf);

STGEOM_EXPORT int geocon_forward(geocon_file *grid, int kernel, int n, double (*xy)[2], double *h,
                                 double k, double hk);
STGEOM_EXPORT int geocon_inverse(geocon_file *grid, int kernel, int n, double (*xy)[2], double *h,
                                 double k, double hk);
STGEOM_EXPORT int geocon_transform(geocon_file *grid, int kernel, int n, double (*xy)[2], double *h,
                                   int direction, double k, double hk);

STGEOM_EXPORT int geocon_write(const geocon_file *grid, const char *path, int mode, int *code);
STGEOM_EXPORT void geocon_dump_hdr(const geocon_file *grid, FILE *out);
STGEOM_EXPORT void geocon_dump_data(const geocon_file *grid, FILE *out);
STGEOM_EXPORT void geocon_list_hdr(const geocon_file *grid, FILE *out, int with_head);

/* Internal routines, exported with the rest. */
STGEOM_EXPORT void gc_get_shift(geocon_file *grid, float out[3], int row, int col);
STGEOM_EXPORT void gc_calculate_shifts(geocon_file *grid, int kernel, double *dlat, double *dlon,
                                       double *dh, double lat, double lon);
STGEOM_EXPORT double gc_delta(double lon);
STGEOM_EXPORT char *gc_dtoa(double x, char *buf);
STGEOM_EXPORT double gc_atod(const char *text);
STGEOM_EXPORT void gc_flip_hdr(geocon_hdr *hdr);
STGEOM_EXPORT void gc_flip_point(geocon_point *p);

STGEOM_EXTERN_C_END

#endif

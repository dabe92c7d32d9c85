/* NTv2 grid-shift files: the in-memory grid with its tree of sub-files, the binary (.gsb) and
 * text (.gsa) readers, values read whole or on demand, trimming to an area of interest, the
 * lookups and interpolation of the NTv2 method, and the tools that validate, list, dump and
 * write a grid. Every reader answers with a code of the message list (ntv2_errmsg). */
#ifndef STGEOM_QO_NTV2_H
#define STGEOM_QO_NTV2_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_mutex.h"

#define NTV2_NAME_LEN 8
#define NTV2_NAME_SIZE 12
#define NTV2_PATH_SIZE 1024
#define NTV2_GS_TYPE_SIZE 9
/* The overview and every sub-file header as kept: 11 records of 16 bytes (padded layout). */
#define NTV2_REC_SIZE 16
#define NTV2_NUM_RECS 11
#define NTV2_HDR_SIZE 176
/* One node in the binary file: latitude shift, longitude shift and their accuracies (float32). */
#define NTV2_NODE_SIZE 16

#define NTV2_FILE_TYPE_BIN 1
#define NTV2_FILE_TYPE_ASC 2

/* Codes of the readers and tools. */
#define NTV2_ERR_NO_ERROR 0
#define NTV2_ERR_NO_MEMORY 1
#define NTV2_ERR_IOERR 2
#define NTV2_ERR_NULL_HDR 3
#define NTV2_ERR_FILE_NEEDS_FIXING 101
#define NTV2_ERR_INVALID_LAT_MIN_MAX 201
#define NTV2_ERR_INVALID_LON_MIN_MAX 202
#define NTV2_ERR_INVALID_LAT_MIN 203
#define NTV2_ERR_INVALID_LAT_MAX 204
#define NTV2_ERR_INVALID_LAT_INC 205
#define NTV2_ERR_INVALID_LON_INC 206
#define NTV2_ERR_INVALID_LON_MIN 207
#define NTV2_ERR_INVALID_LON_MAX 208
#define NTV2_ERR_INVALID_NUM_OREC 301
#define NTV2_ERR_INVALID_NUM_SREC 302
#define NTV2_ERR_INVALID_NUM_FILE 303
#define NTV2_ERR_INVALID_GS_TYPE 304
#define NTV2_ERR_INVALID_GS_COUNT 305
#define NTV2_ERR_INVALID_DELTA 306
#define NTV2_ERR_INVALID_PARENT_NAME 307
#define NTV2_ERR_PARENT_NOT_FOUND 308
#define NTV2_ERR_NO_TOP_LEVEL_PARENT 309
#define NTV2_ERR_PARENT_LOOP 310
#define NTV2_ERR_PARENT_OVERLAP 311
#define NTV2_ERR_SUBFILE_OVERLAP 312
#define NTV2_ERR_INVALID_EXTENT 313
#define NTV2_ERR_HDRS_NOT_READ 314
#define NTV2_ERR_UNKNOWN_FILE_TYPE 315
#define NTV2_ERR_FILE_NOT_BINARY 316
#define NTV2_ERR_FILE_NOT_ASCII 317
#define NTV2_ERR_NULL_PATH 318
#define NTV2_ERR_ORIG_DATA_NOT_KEPT 319
#define NTV2_ERR_DATA_NOT_READ 320
#define NTV2_ERR_CANNOT_OPEN_FILE 321
#define NTV2_ERR_UNEXPECTED_EOF 322
#define NTV2_ERR_INVALID_LINE 323

/* Repair flags: faults met while reading that do not stop it. */
#define NTV2_FIX_UNPRINTABLE 0x01
#define NTV2_FIX_NAME_LOWERCASE 0x02
#define NTV2_FIX_NAME_NOT_ALPHA 0x04
#define NTV2_FIX_BLANK_PARENT_NAME 0x08
#define NTV2_FIX_BLANK_SUBFILE_NAME 0x10
#define NTV2_FIX_END_REC_NOT_FOUND 0x20
#define NTV2_FIX_END_REC_NAME_NOT_ALPHA 0x40
#define NTV2_FIX_END_REC_PAD_NOT_ZERO 0x80

/* Interpolation cases of a point in a sub-file. */
#define NTV2_CASE_NONE 0
#define NTV2_CASE_INSIDE 1
#define NTV2_CASE_NORTH_EDGE 2
#define NTV2_CASE_WEST_EDGE 3
#define NTV2_CASE_NW_CORNER 4
#define NTV2_CASE_MARGIN 5

/* Flags of ntv2_list and ntv2_dump. */
#define NTV2_DUMP_HDRS_EXT 0x01
#define NTV2_DUMP_HDRS_INT 0x02
#define NTV2_DUMP_HDRS_NONE 0x04
#define NTV2_DUMP_DATA 0x10
#define NTV2_DUMP_DATA_ACC 0x20
#define NTV2_LIST_SUMMARY 0x04

/* Byte orders of the binary writer: 0 the order the file was read in, 1 big-endian,
 * 2 little-endian, 3 the host's. */
#define NTV2_ENDIAN_INPUT 0
#define NTV2_ENDIAN_BIG 1
#define NTV2_ENDIAN_LITTLE 2
#define NTV2_ENDIAN_NATIVE 3

STGEOM_EXTERN_C_BEGIN

/* One sub-file: a grid of nodes, rows from the south, columns from the east. Angles in degrees,
 * longitudes positive towards the east. */
typedef struct ntv2_subfile {
  char name[NTV2_NAME_SIZE];
  char parent_name[NTV2_NAME_SIZE];
  struct ntv2_subfile *parent;
  struct ntv2_subfile *child;
  struct ntv2_subfile *next; /* next child of the same parent, or next top-level sub-file */
  int32_t active;
  int32_t num_children;
  int32_t index;
  int32_t num_nodes;
  int32_t nrows;
  int32_t ncols;
  double lat_min, lat_max, lat_inc;
  double lon_min, lon_max, lon_inc;
  int64_t offset;      /* file position of the first node */
  int32_t skip_before; /* bytes before the first kept row */
  int32_t skip_after;  /* bytes after the last kept row */
  int32_t skip_west;   /* bytes at the west end of every kept row */
  int32_t skip_east;   /* bytes at the east end of every kept row */
  float *shifts;       /* num_nodes pairs (longitude shift west positive, latitude shift) */
  float *accurs;       /* num_nodes pairs (longitude, latitude accuracy), only with headers kept */
} ntv2_subfile;

typedef struct ntv2_file {
  char path[NTV2_PATH_SIZE];
  int32_t file_type;
  int32_t num_recs;
  int32_t num_parents;
  int32_t keep_orig;
  int32_t pads;
  int32_t swap_data;
  int32_t fixed;
  double dcnv; /* file unit to degrees */
  double scnv; /* file unit to arc-seconds */
  char gs_type[NTV2_GS_TYPE_SIZE];
  double lat_min, lat_max, lon_min, lon_max;
  ntv2_subfile *subfiles;
  ntv2_subfile *first_parent;
  FILE *fp;
  qo_mutex *lock;
  unsigned char *overview; /* NTV2_HDR_SIZE bytes, padded layout, host order; headers kept only */
  unsigned char *sf_hdrs;  /* num_recs * NTV2_HDR_SIZE bytes likewise */
  /* Bytes in the file, for the checks of counts against it (binary form). */
  int64_t file_size;
} ntv2_file;

/* ---- Reading ---- */
STGEOM_EXPORT ntv2_file *ntv2_load_file(const char *path, int keep_orig, int read_all,
                                        const double *extent, int *code);
STGEOM_EXPORT ntv2_file *ntv2_load_file_asc(const char *path, int keep_orig, int read_all,
                                            const double *extent, int *code);
STGEOM_EXPORT int ntv2_filetype(const char *path);
STGEOM_EXPORT ntv2_file *ntv2_create(const char *path, int file_type, int *code);
STGEOM_EXPORT void ntv2_delete(ntv2_file *hdr);
STGEOM_EXPORT int ntv2_sf_to_rec(ntv2_file *hdr, const unsigned char *sf_hdr, int index);
STGEOM_EXPORT int ntv2_fix_ptrs(ntv2_file *hdr);
STGEOM_EXPORT int ntv2_inactivate(ntv2_file *hdr, ntv2_subfile *sub, int num_active);
STGEOM_EXPORT double ntv2_get_shift(ntv2_file *hdr, const ntv2_subfile *sub, int row, int col,
                                    int component);
STGEOM_EXPORT const char *ntv2_errmsg(int code, char *buf);

/* ---- Supporting routines ---- */
STGEOM_EXPORT int ntv2_cleanup_str(ntv2_file *hdr, char *dst, const char *src, int lenient);
STGEOM_EXPORT int ntv2_strcmp_i(const char *a, const char *b);
STGEOM_EXPORT char *ntv2_strcpy_pad(char *dst, const char *src);
STGEOM_EXPORT char *ntv2_strip(char *dst, const char *src);
STGEOM_EXPORT char *ntv2_strip_buf(char *buf);
STGEOM_EXPORT double ntv2_atod(const char *text);
STGEOM_EXPORT int ntv2_dtoi(double x);
/* The decimal point of the current locale, which the number texts of ntv2_dtoa use. */
STGEOM_EXPORT char ntv2_get_decimal_point_char(void);
STGEOM_EXPORT char *ntv2_dtoa(double x, char *buf);
STGEOM_EXPORT int ntv2_is_big_endian(void);
STGEOM_EXPORT void ntv2_swap_int(int32_t *array, int count);
STGEOM_EXPORT void ntv2_swap_flt(float *array, int count);
STGEOM_EXPORT void ntv2_swap_dbl(double *array, int count);
STGEOM_EXPORT void *ntv2_memalloc(size_t size);
STGEOM_EXPORT void ntv2_memdealloc(void *p);
/* The next non-empty line split into at most max_words words (64 when 0 or less) in line, which
 * holds 256 characters; -1 at end of file, else the number of words. */
STGEOM_EXPORT int ntv2_read_toks(FILE *fp, char *line, char **words, int max_words);

/* ---- The NTv2 method ---- */
STGEOM_EXPORT int ntv2_forward(ntv2_file *hdr, int n, double (*xy)[2], double factor);
STGEOM_EXPORT int ntv2_inverse(ntv2_file *hdr, int n, double (*xy)[2], double factor);
STGEOM_EXPORT int ntv2_transform(ntv2_file *hdr, int n, double (*xy)[2], int direction,
                                 double factor);
STGEOM_EXPORT ntv2_subfile *ntv2_find_rec(ntv2_file *hdr, int *status, double lon, double lat);
STGEOM_EXPORT void ntv2_calculate_shifts(ntv2_file *hdr, const ntv2_subfile *sub, int status,
                                         double *lon_shift, double *lat_shift, double lon,
                                         double lat);
STGEOM_EXPORT double ntv2_calculate_one_shift(ntv2_file *hdr, const ntv2_subfile *sub, int status,
                                              int col, int row, int col_flag, double dx, double dy,
                                              int row_flag, int component);

/* ---- Tools ---- */
STGEOM_EXPORT int ntv2_validate(ntv2_file *hdr, FILE *out);
STGEOM_EXPORT int ntv2_validate_ov(ntv2_file *hdr, FILE *out, int code);
STGEOM_EXPORT int ntv2_validate_ov_field(ntv2_file *hdr, FILE *out, int code, int offset,
                                         const char *should_be);
STGEOM_EXPORT int ntv2_validate_sf(ntv2_file *hdr, FILE *out, int index, int code);
STGEOM_EXPORT int ntv2_validate_sf_field(ntv2_file *hdr, FILE *out, int index, int code, int offset,
                                         const char *should_be);
STGEOM_EXPORT int ntv2_overlap(const ntv2_subfile *a, const ntv2_subfile *b);
STGEOM_EXPORT char *ntv2_printable(char *buf, const char *src);
STGEOM_EXPORT void ntv2_list(const ntv2_file *hdr, FILE *out, int flags, int with_header);
STGEOM_EXPORT void ntv2_dump(const ntv2_file *hdr, FILE *out, int flags, int index);
STGEOM_EXPORT void ntv2_dump_sf(const ntv2_file *hdr, FILE *out, int index, int flags);
STGEOM_EXPORT void ntv2_dump_rec(const ntv2_file *hdr, FILE *out, int index, int flags);
STGEOM_EXPORT void ntv2_dump_data(const ntv2_file *hdr, FILE *out, int index, int flags);
STGEOM_EXPORT int ntv2_write_file(ntv2_file *hdr, const char *path, int byte_order);
STGEOM_EXPORT void ntv2_write_sf_asc(ntv2_file *hdr, FILE *fp, const ntv2_subfile *sub);
STGEOM_EXPORT void ntv2_write_sf_bin(ntv2_file *hdr, FILE *fp, const ntv2_subfile *sub, int swap);

STGEOM_EXTERN_C_END

#endif

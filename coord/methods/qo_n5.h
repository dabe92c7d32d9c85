/* NADCON5 grid sets: a latitude, a longitude and an optional ellipsoidal height grid named from
 * one dataset name, read whole or on demand, interpolated with the shared kernels, with the
 * forward and iterative inverse of the NADCON5 method. */
#ifndef STGEOM_QO_N5_H
#define STGEOM_QO_N5_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_mutex.h"

#define QO_N5_PATH_SIZE 768
#define QO_N5_HDR_SIZE 52
#define QO_N5_DATA_OFFSET 56

STGEOM_EXTERN_C_BEGIN

/* The header record of one grid file, decoded (numbers in host order). */
typedef struct qo_n5_file_hdr {
  int32_t marker1;
  double lat_min, lon_min, lat_step, lon_step;
  int32_t nrows, ncols, kind;
  int32_t marker2;
} qo_n5_file_hdr;

typedef struct qo_n5_grid {
  FILE *lat_fp, *lon_fp, *eht_fp;
  qo_mutex *lock;
  float *lat_data, *lon_data, *eht_data;
  char lat_path[QO_N5_PATH_SIZE], lon_path[QO_N5_PATH_SIZE], eht_path[QO_N5_PATH_SIZE];
  int32_t swap, has_eht;
  double lat_divisor, lon_divisor, eht_divisor;
  int32_t ncols, nrows, reclen;
  double lat_step, lon_step;
  int32_t eht_ncols, eht_nrows, eht_reclen;
  double eht_lat_step, eht_lon_step;
  double lat_min, lat_max, lon_min, lon_max;
  double w_lat_min, w_lat_max, w_lon_min, w_lon_max; /* widened by one step */
  double e_lat_min, e_lat_max, e_lon_min, e_lon_max; /* widened by the height steps */
} qo_n5_grid;

STGEOM_EXPORT int qo_mth_n5_find_xxx(const char *name);
STGEOM_EXPORT qo_n5_grid *qo_mth_n5_open(const char *name, int *code);
STGEOM_EXPORT int qo_mth_n5_read_hdrs(qo_n5_grid *set);
STGEOM_EXPORT int n5_read_file_hdr(FILE *fp, qo_n5_file_hdr *hdr, int *swapped);
STGEOM_EXPORT int qo_mth_n5_read_data(qo_n5_grid *set);
STGEOM_EXPORT void qo_mth_n5_close(qo_n5_grid *set);
STGEOM_EXPORT float n5_get_shift(qo_n5_grid *set, int component, int row, int col);
STGEOM_EXPORT double n5_calc_shift(qo_n5_grid *set, int kernel, int component, double lat,
                                   double lon);
STGEOM_EXPORT int qo_mth_n5_fwd(qo_n5_grid *set, int kernel, int n, double (*xy)[2], double *h);
STGEOM_EXPORT int qo_mth_n5_inv(qo_n5_grid *set, int kernel, int n, double (*xy)[2], double *h);
STGEOM_EXPORT double n5_delta(double lon);

STGEOM_EXTERN_C_END

#endif

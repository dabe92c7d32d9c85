/* NADCON and HARN grids: a pair of .las (latitude shifts) and .los (longitude shifts) files of
 * one layout, read whole (or cut to an area) or on demand, the shifts with their one-cell taper
 * outside the grid, the forward and iterative inverse, and the tools that print and write a
 * loaded pair. The NADCON and HARN method records differ only in the folders they search. */
#ifndef STGEOM_QO_NH_H
#define STGEOM_QO_NH_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_mutex.h"

#define QO_NH_PATH_SIZE 768
#define QO_NH_HDR_SIZE 96
#define QO_NH_TEXT_SIZE 64

STGEOM_EXTERN_C_BEGIN

typedef struct qo_gcs_extent qo_gcs_extent;

typedef struct qo_nh_grid {
  FILE *las_fp;
  FILE *los_fp;
  float *las_data; /* nrows rows of ncols latitude shifts (arc-seconds), row 0 south */
  float *los_data; /* the same for the longitude shifts (west positive) */
  qo_mutex *lock;  /* present only while values are read on demand */
  char las_path[QO_NH_PATH_SIZE];
  char los_path[QO_NH_PATH_SIZE];
  int32_t ncols, nrows, nz;
  int32_t reclen;
  int32_t swap;
  double xmin, xmax, dx, ymin, ymax, dy, angle;
} qo_nh_grid;

STGEOM_EXPORT qo_nh_grid *qo_mth_nh_open(const char *name, const char *dirs);
STGEOM_EXPORT int qo_mth_nh_hdr_from_file(qo_nh_grid *grid);
STGEOM_EXPORT int qo_mth_nh_data_from_file(qo_nh_grid *grid, const qo_gcs_extent *extent);
STGEOM_EXPORT int qo_mth_nh_load_constants(qo_constants *c, qo_nh_grid *grid, int read_all,
                                           const qo_gcs_extent *extent);
STGEOM_EXPORT void qo_mth_nh_close(qo_nh_grid *grid);
STGEOM_EXPORT void qo_mth_nh_unload_constants(qo_constants *c);
STGEOM_EXPORT int qo_mth_nh_fwd(qo_nh_grid *grid, int n, double (*xy)[2]);
STGEOM_EXPORT int qo_mth_nh_inv(qo_nh_grid *grid, int n, double (*xy)[2]);
STGEOM_EXPORT double qo_mth_nh_calculate_shift(qo_nh_grid *grid, int col, int row, int xside,
                                               int yside, int which, double fx, double fy);

/* Tools. */
STGEOM_EXPORT int qo_mth_nh_dump_hdr(const qo_nh_grid *grid, FILE *out, int heading);
STGEOM_EXPORT void qo_mth_nh_dump_data(const qo_nh_grid *grid, FILE *out);
STGEOM_EXPORT int qo_mth_nh_write_latlon(qo_nh_grid *grid, const char *path, const char *text,
                                         int which);
STGEOM_EXPORT int qo_mth_nh_write_files(qo_nh_grid *grid, const char *dir, int subset);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include "coord/core/model/qo_object.h"

/* The entries NADCON and HARN share: the folders searched by the load (first, then second) and
 * by usable (each with its search mode) are all they differ in. */
namespace qo_nh_method {

struct Folders {
  const char *first;
  int first_mode;
  const char *second;
  int second_mode;
};

int32_t convert(const qo_struct_t *gt, int32_t n, double (*xy)[2], bool forward);
int32_t load(const Folders &f, qo_constants *c, qo_struct_t **slots, int32_t read_all,
             const qo_gcs_extent *extent);
int32_t usable(const Folders &f, const char *dataset);
int32_t filenames(const Folders &f, qo_struct_t **slots, char *first, char *second);

}  // namespace qo_nh_method

/* The record qo_mth_<file>_vector of a NADCON-format method. */
#define QO_NH_METHOD(file, macro, name, folders)                                          \
  namespace {                                                                             \
  int32_t qo_mth_##file##_fwd(const qo_struct_t *gt, double *, const double *, int32_t n, \
                              double (*xy)[2], double *) {                                \
    return qo_nh_method::convert(gt, n, xy, true);                                        \
  }                                                                                       \
  int32_t qo_mth_##file##_inv(const qo_struct_t *gt, double *, const double *, int32_t n, \
                              double (*xy)[2], double *) {                                \
    return qo_nh_method::convert(gt, n, xy, false);                                       \
  }                                                                                       \
  int32_t qo_mth_##file##_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,    \
                               const qo_gcs_extent *extent) {                             \
    return qo_nh_method::load(folders, c, slots, read_all, extent);                       \
  }                                                                                       \
  void qo_mth_##file##_unload(qo_constants *c) {                                          \
    qo_mth_nh_unload_constants(c);                                                        \
  }                                                                                       \
  int32_t qo_mth_##file##_dflts(qo_struct_t **slots) {                                    \
    return qo_grid_method::dflts(slots);                                                  \
  }                                                                                       \
  int32_t qo_mth_##file##_valid(qo_struct_t **slots, const char *n, qo_errext *err) {     \
    return qo_grid_method::valid(slots, n, err);                                          \
  }                                                                                       \
  int32_t qo_mth_##file##_usable(const char *dataset) {                                   \
    return qo_nh_method::usable(folders, dataset);                                        \
  }                                                                                       \
  int32_t qo_mth_##file##_filenames(qo_struct_t **slots, char *first, char *second) {     \
    return qo_nh_method::filenames(folders, slots, first, second);                        \
  }                                                                                       \
  }                                                                                       \
  extern "C" const qo_method_vector qo_mth_##file##_vector = {                            \
      QO_MTH_##macro,                                                                     \
      0x101,                                                                              \
      (name),                                                                             \
      qo_mth_##file##_fwd,                                                                \
      qo_mth_##file##_inv,                                                                \
      qo_mth_##file##_load,                                                               \
      qo_mth_##file##_unload,                                                             \
      qo_mth_##file##_dflts,                                                              \
      qo_mth_##file##_valid,                                                              \
      qo_mth_##file##_usable,                                                             \
      qo_mth_##file##_filenames,                                                          \
  };
#endif

#endif

/* The family of the eight vertical grid methods: each names its grid format, directory,
 * extension, default kernel and lookup, and the shared entries do the rest (load, unload, height
 * shift, defaults, checks, usability and file names). Internal to the methods. */
#ifndef STGEOM_QO_VTM_FAMILY_H
#define STGEOM_QO_VTM_FAMILY_H

#include "coord/methods/qo_vtm.h"

namespace qo_vtm_family {

// Describes one grid method as a constant record that the shared entries take as their first
// argument. The macro below wraps each of them in a function with the signature the method vector
// needs, which has no place for a Grid. Forward and inverse meet in convert, told apart by
// direction 0 or 1, and load has to succeed first, since the lookup works on an opened header.
// Unload needs nothing from the Grid and goes straight to the standard release. The wrappers stay
// local to the file using the macro; the vector has external linkage.
struct Grid {
  // Load passes the dataset name with a null fp, and a null result makes it return -1.
  qo_vtm_hdr *(*open)(const char *name, FILE *fp);
  // Called straight after open with the chosen kernel and a type_word of 0; a nonzero result makes
  // load close the header and fail.
  int32_t (*from_file)(qo_vtm_hdr *hdr, int32_t kernel, int32_t type_word);
  // Joined with a slash for file names, so "egm" gives "vertical/egm".
  const char *dir; /* under "vertical" */
  const char *ext; /* null: none added */
  int32_t kernel;  /* when Interpolation_Type is 0 or absent */
  // Serves both directions through convert, so a method's forward and inverse read the grid in the
  // same way.
  qo_vtm_lookup lookup;
  // When true, defaults and checks cover Interpolation_Type along with the dataset; load reads
  // that parameter in either case.
  bool needs_interpolation_type;
};

// The kernel is no argument here because it was already given to the header reader at load.
int32_t convert(const Grid &g, const qo_struct_t *vt, int32_t n, double (*xy)[2], double *h,
                int32_t direction);
// Returns -1 when c is null, the grid can't be opened or its header can't be read; otherwise the
// result is that of qo_vtm_std_load_constants, which gets read_all and extent unchanged.
int32_t load(const Grid &g, qo_constants *c, qo_struct_t **slots, int32_t read_all,
             const qo_gcs_extent *extent);
int32_t dflts(const Grid &g, qo_struct_t **slots);
int32_t valid(const Grid &g, qo_struct_t **slots, const char *name, qo_errext *err);
// Gives 1 when an exact search of the data home finds the dataset under the method's directory and
// extension, and 0 otherwise, including for a null or empty name. Neither open nor from_file is
// called, so 1 doesn't promise that load will succeed.
int32_t usable(const Grid &g, const char *dataset);
// A method here has one grid file: its name goes to first, while second may be null and otherwise
// comes back as an empty string. The result is 1 whatever the slots hold.
int32_t filenames(const Grid &g, qo_struct_t **slots, char *first, char *second);

}  // namespace qo_vtm_family

/* The entries qo_vtm_<prefix>_* and the record qo_vtm_<file>_vector of one grid method. */
#define QO_VTM_GRID_METHOD(prefix, file, macro, name, grid)                                 \
  namespace {                                                                               \
  int32_t qo_vtm_##prefix##_fwd(const qo_struct_t *vt, double *, const double *, int32_t n, \
                                double (*xy)[2], double *h) {                               \
    return qo_vtm_family::convert(grid, vt, n, xy, h, 0);                                   \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_inv(const qo_struct_t *vt, double *, const double *, int32_t n, \
                                double (*xy)[2], double *h) {                               \
    return qo_vtm_family::convert(grid, vt, n, xy, h, 1);                                   \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_load(qo_constants *c, qo_struct_t **slots, int32_t read_all,    \
                                 const qo_gcs_extent *extent) {                             \
    return qo_vtm_family::load(grid, c, slots, read_all, extent);                           \
  }                                                                                         \
  void qo_vtm_##prefix##_unload(qo_constants *c) {                                          \
    qo_vtm_std_unload_constants(c);                                                         \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_dflts(qo_struct_t **slots) {                                    \
    return qo_vtm_family::dflts(grid, slots);                                               \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_valid(qo_struct_t **slots, const char *n, qo_errext *err) {     \
    return qo_vtm_family::valid(grid, slots, n, err);                                       \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_usable(const char *dataset) {                                   \
    return qo_vtm_family::usable(grid, dataset);                                            \
  }                                                                                         \
  int32_t qo_vtm_##prefix##_filenames(qo_struct_t **slots, char *first, char *second) {     \
    return qo_vtm_family::filenames(grid, slots, first, second);                            \
  }                                                                                         \
  }                                                                                         \
  extern "C" const qo_method_vector qo_vtm_##file##_vector = {                              \
      QO_VTM_##macro,                                                                       \
      0x301,                                                                                \
      (name),                                                                               \
      qo_vtm_##prefix##_fwd,                                                                \
      qo_vtm_##prefix##_inv,                                                                \
      qo_vtm_##prefix##_load,                                                               \
      qo_vtm_##prefix##_unload,                                                             \
      qo_vtm_##prefix##_dflts,                                                              \
      qo_vtm_##prefix##_valid,                                                              \
      qo_vtm_##prefix##_usable,                                                             \
      qo_vtm_##prefix##_filenames,                                                          \
  };

#endif

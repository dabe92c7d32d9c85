/* The PROJ.4 text form: token sets cut from "+name=value" strings, typed parameter lookups and
 * angle texts, the tables joining PROJ.4 keywords to engine names, the readers and writers of
 * coordinate systems and their parts, datum shifts, and "+init=" expansion from init files.
 * The two entry points the formatter table calls are declared in qo_textforms.h. */
#ifndef STGEOM_QO_PROJ4_H
#define STGEOM_QO_PROJ4_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_format.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

/* Limits: characters of a string read into a token set, and the bound that appends stay under. */
#define QO_PROJ4_MAX_TEXT 3070
#define QO_PROJ4_APPEND_LIMIT 3071
/* The byte after the last token's terminator. */
#define QO_PROJ4_END_MARK ((char)0xFF)

/* What readers stamp on the objects they build from explicit values. */
#define QO_PROJ4_STATUS_STRING 2
#define QO_PROJ4_FORMAT_FLAG 0x40000

/* Writer modes: the geographic part of a projected system, and explicit values. */
#define QO_PROJ4_MODE_GEOG_PART 1
#define QO_PROJ4_MODE_EXPLICIT 2
/* Entry-point flag asking for explicit values. */
#define QO_PROJ4_FLAG_EXPLICIT 0x80

/* Buffer of one piece made by a sub-writer, and of an angle text. */
#define QO_PROJ4_PIECE_SIZE 256
#define QO_PROJ4_DMS_SIZE 32

/* Kinds of a value read into a parameter, and of an angle written. */
#define QO_PROJ4_KIND_ANGLE 1
#define QO_PROJ4_KIND_LENGTH 2
#define QO_PROJ4_KIND_NUMBER 3
#define QO_PROJ4_DMS_LAT 0
#define QO_PROJ4_DMS_LON 1
#define QO_PROJ4_DMS_DECIMAL 2

/* Messages of the PROJ.4 readers. */
#define QO_ERR_PROJ4_BAD_VALUE 423
#define QO_ERR_PROJ4_NO_PROJ 701
#define QO_ERR_PROJ4_NO_AXIS 702
#define QO_ERR_PROJ4_NO_FLATTENING 703
#define QO_ERR_PROJ4_NO_PARAMETER 704
#define QO_ERR_PROJ4_INIT_NAME 705
#define QO_ERR_PROJ4_ELLIPSE_NAME 706
#define QO_ERR_PROJ4_DATUM_NAME 707
#define QO_ERR_PROJ4_PROJ_NAME 708
#define QO_ERR_PROJ4_LINUNIT_NAME 709
#define QO_ERR_PROJ4_LINUNIT_FACTOR 710
#define QO_ERR_PROJ4_SEMIMAJOR 711
#define QO_ERR_PROJ4_SEMIMINOR 712
#define QO_ERR_PROJ4_ECCENTRICITY 713
#define QO_ERR_PROJ4_ESQUARED 714
#define QO_ERR_PROJ4_FLATTENING 715
#define QO_ERR_PROJ4_INV_FLATTENING 716
#define QO_ERR_PROJ4_TOWGS84 717
#define QO_ERR_PROJ4_NADGRIDS 718
#define QO_ERR_PROJ4_INIT_SYNTAX 719
#define QO_ERR_PROJ4_INIT_FILE 720
#define QO_ERR_PROJ4_GEOCENT 721

STGEOM_EXTERN_C_BEGIN

/* ---- Token sets ---- */
STGEOM_EXPORT int32_t qo_proj4_tokenize_str(qo_str_tokens *tokens, const char *text);
STGEOM_EXPORT int32_t qo_proj4_tokenize_argv(qo_str_tokens *tokens, int32_t argc,
                                             const char *const *argv);
STGEOM_EXPORT void qo_proj4_token_add(qo_str_tokens *tokens, const char *text);
STGEOM_EXPORT int32_t qo_proj4_tokens_merge(qo_str_tokens *dst, const qo_str_tokens *src);
STGEOM_EXPORT const char *qo_proj4_parm_lookup(const qo_str_tokens *tokens, const char *name);
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_present(const qo_str_tokens *tokens, const char *name);

/* ---- Typed lookups, parameter setting, number and angle texts ---- */
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_string(const qo_str_tokens *tokens, const char *name,
                                                  const char **value);
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_dms(const qo_str_tokens *tokens, const char *name,
                                               double *degrees);
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_bool(const qo_str_tokens *tokens, const char *name,
                                                int32_t *value);
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_double(const qo_str_tokens *tokens, const char *name,
                                                  double *value);
STGEOM_EXPORT int32_t qo_proj4_parm_lookup_int(const qo_str_tokens *tokens, const char *name,
                                               int32_t *value);
/* parms holds QO_PARM_ARRAY_SIZE (24) parameter pointers. */
STGEOM_EXPORT int32_t qo_proj4_parm_set(const qo_str_tokens *tokens, const char *name,
                                        const char *alt_name, qo_struct_t **parms, int32_t code,
                                        int32_t kind, int32_t required, qo_errext *err);
STGEOM_EXPORT int32_t qo_proj4_parm_set_value(qo_struct_t **parms, int32_t code, qo_errext *err,
                                              double value);
/* buf holds QO_PROJ4_DMS_SIZE bytes or more. */
STGEOM_EXPORT char *qo_proj4_dtoa(char *buf, double value);
STGEOM_EXPORT char *qo_proj4_dd_to_dms(int32_t kind, char *buf, double degrees);
STGEOM_EXPORT double qo_proj4_dms_to_dd(const char *text);

/* ---- Name tables ---- */
/* A projection converter: reader (token set, 24 parameter slots, error record) -> projection or
 * null; writer (projected system, mode, size, buffer) -> writer convention. */
typedef qo_struct_t *(*qo_proj4_prj_reader_fn)(qo_str_tokens *tokens, qo_struct_t **parms,
                                               qo_errext *err);
typedef int32_t (*qo_proj4_prj_writer_fn)(const qo_struct_t *pcs, int32_t mode, int32_t size,
                                          char *buf);

typedef struct qo_proj4_projection_row {
  const char *name;
  qo_proj4_prj_reader_fn reader; /* null while the projection has no converter */
  qo_proj4_prj_writer_fn writer;
} qo_proj4_projection_row;

typedef struct qo_proj4_pid_row {
  const char *name;
  int32_t code;
} qo_proj4_pid_row;

typedef struct qo_proj4_ellipse_row {
  const char *name;
  double axis;
  double inv_flattening; /* 0 for a sphere */
  const char *engine;    /* null: spheroids take the PROJ.4 name */
} qo_proj4_ellipse_row;

typedef struct qo_proj4_datum_row {
  const char *name;
  const char *ellipse;
  const char *shift; /* token text added when the datum is read */
  const char *engine;
} qo_proj4_datum_row;

typedef struct qo_proj4_linunit_row {
  const char *name;
  double factor;
  const char *engine; /* null: units take the PROJ.4 name */
} qo_proj4_linunit_row;

typedef struct qo_proj4_primem_row {
  const char *name;
  double longitude;
} qo_proj4_primem_row;

/* Each table ends with a row whose name is null. */
STGEOM_EXPORT extern const qo_proj4_projection_row pj_projections[];
STGEOM_EXPORT extern const qo_proj4_pid_row pj_pids[];
STGEOM_EXPORT extern const qo_proj4_ellipse_row pj_ellipses[];
STGEOM_EXPORT extern const qo_proj4_datum_row pj_datums[];
STGEOM_EXPORT extern const qo_proj4_linunit_row pj_linunits[];
STGEOM_EXPORT extern const qo_proj4_primem_row pj_primems[];

STGEOM_EXPORT const qo_proj4_projection_row *qo_proj4_tbl_lookup_projection(const char *name);
STGEOM_EXPORT const qo_proj4_pid_row *qo_proj4_tbl_lookup_pid(int32_t code);
STGEOM_EXPORT const qo_proj4_ellipse_row *qo_proj4_tbl_lookup_ellipse(const char *name);
STGEOM_EXPORT const qo_proj4_datum_row *qo_proj4_tbl_lookup_datum(const char *name);
STGEOM_EXPORT const qo_proj4_linunit_row *qo_proj4_tbl_lookup_linunit(const char *name);
STGEOM_EXPORT const qo_proj4_primem_row *qo_proj4_tbl_lookup_primem(const char *name);
STGEOM_EXPORT const qo_proj4_ellipse_row *qo_proj4_tbl_lookup_ellipse_val(double axis,
                                                                        double inv_flattening);
STGEOM_EXPORT const qo_proj4_linunit_row *qo_proj4_tbl_lookup_linunit_val(double factor);
STGEOM_EXPORT const qo_proj4_primem_row *qo_proj4_tbl_lookup_primem_val(double longitude);

/* ---- Coordinate systems and entry helpers ---- */
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_coordsys(qo_str_tokens *tokens, int32_t name_flag,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_geogcs(qo_str_tokens *tokens, int32_t name_flag,
                                                  qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_projcs(qo_str_tokens *tokens, int32_t name_flag,
                                                  qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_projection(qo_str_tokens *tokens, const char *name,
                                                      qo_struct_t **parms, qo_errext *err);
STGEOM_EXPORT int32_t qo_proj4_str_from_coordsys(const qo_struct_t *obj, int32_t mode,
                                                 int32_t size, char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_geogcs(const qo_struct_t *gcs, int32_t mode, int32_t size,
                                               char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_geogcs_auxs(const qo_struct_t *gcs, int32_t radius_kind,
                                                    int32_t size, char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_projcs(const qo_struct_t *pcs, int32_t mode, int32_t size,
                                               char *buf);
STGEOM_EXPORT int32_t qo_proj4_projcs_prolog(const qo_struct_t *pcs, const char *name,
                                             int32_t mode, int32_t write_offsets, int32_t size,
                                             char *buf);

/* ---- Parts: spheroids, datums, prime meridians, units ---- */
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_spheroid(qo_str_tokens *tokens, int32_t flag,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_datum(qo_str_tokens *tokens, int32_t flag,
                                                 qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_primem(qo_str_tokens *tokens, int32_t flag,
                                                  qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_linunit(qo_str_tokens *tokens, int32_t flag,
                                                   qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_angunit(qo_str_tokens *tokens, int32_t flag,
                                                   qo_errext *err);
STGEOM_EXPORT int32_t qo_proj4_str_from_spheroid(const qo_struct_t *sph, int32_t mode,
                                                 int32_t size, char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_spheroid_auxs(const qo_struct_t *sph, int32_t radius_kind,
                                                      int32_t size, char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_datum(const qo_struct_t *datum, int32_t mode, int32_t size,
                                              char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_primem(const qo_struct_t *pm, int32_t mode, int32_t size,
                                               char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_linunit(const qo_struct_t *unit, int32_t mode,
                                                int32_t size, char *buf);
STGEOM_EXPORT int32_t qo_proj4_str_from_angunit(const qo_struct_t *unit, int32_t mode,
                                                int32_t size, char *buf);

/* ---- Datum shifts ---- */
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_geogtran(qo_str_tokens *tokens, int32_t name_flag,
                                                    qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_geogtran_towgs84(qo_struct_t *source,
                                                            qo_struct_t *target,
                                                            const char *value, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_proj4_str_to_geogtran_nadgrids(qo_struct_t *source,
                                                             qo_struct_t *target,
                                                             const char *value, qo_errext *err);
STGEOM_EXPORT int32_t qo_proj4_str_from_geogtran(const qo_struct_t *gt, int32_t mode,
                                                 int32_t size, char *buf);

/* ---- "+init=" expansion ---- */
STGEOM_EXPORT int32_t qo_proj4_init(qo_str_tokens *tokens, qo_errext *err);
STGEOM_EXPORT void qo_proj4_init_lookup(qo_str_tokens *tokens, FILE *fp, const char *file_name,
                                        const char *code, int32_t report, qo_errext *err);
STGEOM_EXPORT FILE *qo_proj4_init_fp_open(const char *file_name);
STGEOM_EXPORT FILE *qo_proj4_init_fp_open_dir(const char *dir, const char *file_name);
/* qo_proj4_init_code: declared in coord/core/model/qo_format.h. */

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <cstring>

/* Shared steps of the PROJ.4 readers and writers (internal to the text forms). */
namespace qo_proj4_impl {

// The writer convention: a running total of the pieces' lengths (plus one blank each after a
// fixed first piece), a piece appended only while the total stays below size - 1.
class Pieces {
 public:
  // A null buffer takes nothing: only the total is counted.
  Pieces(int32_t size, char *buf, int32_t total = 0)
      : size_(buf != nullptr ? size : 0), buf_(buf), total_(total) {
    if (total_ == 0 && size_ > 0) buf_[0] = '\0';
  }
  // The fixed first piece: counted without a blank.
  void first(const char *piece) {
    const int32_t n = static_cast<int32_t>(std::strlen(piece));
    total_ = n;
    if (n < size_ - 1) std::memcpy(buf_, piece, static_cast<size_t>(n) + 1);
  }
  void add(const char *piece) {
    const int32_t n = static_cast<int32_t>(std::strlen(piece));
    if (n == 0) return;
    total_ += n + 1;
    if (total_ >= size_ - 1) return;
    size_t used = std::strlen(buf_);
    if (used > 0) buf_[used++] = ' ';
    std::memcpy(buf_ + used, piece, static_cast<size_t>(n) + 1);
  }
  int32_t total() const { return total_; }
  int32_t result() const { return total_ == 0 || total_ < size_ - 1 ? 0 : total_; }

 private:
  int32_t size_;
  char *buf_;
  int32_t total_;
};

// A single-piece writer's result: the piece is appended when it fits.
int32_t one_piece(const char *piece, int32_t size, char *buf);

// A sub-writer's piece, made into a QO_PROJ4_PIECE_SIZE buffer; empty unless made whole.
template <class Fn>
const char *piece_of(char (&piece)[QO_PROJ4_PIECE_SIZE], Fn &&write) {
  if (write(QO_PROJ4_PIECE_SIZE, piece) != 0) piece[0] = '\0';
  return piece;
}

// Marks an object as read from PROJ.4 explicit values.
void mark(qo_struct_t *obj);

// Records a PROJ.4 message (severity error, category text forms) with a text argument.
void error(qo_errext *err, int32_t code, const char *routine, const char *text = "");
void error_num(qo_errext *err, int32_t code, const char *routine, double value);

// The name of the token that answers a lookup equals the asked name exactly.
bool lookup_exact(const qo_str_tokens *tokens, const char *name, const char **value);

// An object's name: the "+title" value when the name flag is 0 and one is given, else dflt.
const char *title_or(const qo_str_tokens *tokens, int32_t name_flag, const char *dflt);

// A spheroid from a row of the ellipse table, named after its engine name (its PROJ.4 name when
// it has none); not marked.
qo_struct_t *spheroid_from_row(const qo_proj4_ellipse_row *row, qo_errext *err);

// The projection of a converter row, marked; 708 with the name when there is no row or the row
// has no converter yet.
qo_struct_t *projection_from_row(qo_str_tokens *tokens, const char *name,
                                 const qo_proj4_projection_row *row, qo_struct_t **parms,
                                 qo_errext *err);

// The projected-system reader and writer behind a given converter row (the entry points pass
// the row that pj_projections holds for the name).
qo_struct_t *projcs_from_row(qo_str_tokens *tokens, int32_t name_flag,
                             const qo_proj4_projection_row *row, qo_errext *err);
int32_t projcs_to_str_with(const qo_struct_t *pcs, const qo_proj4_projection_row *row,
                           int32_t mode, int32_t size, char *buf);

// A file name that a user's text chose is a plain name: no directory separator, no "..", no
// drive or leading separator.
bool plain_file_name(const char *name);

}  // namespace qo_proj4_impl
#endif

#endif

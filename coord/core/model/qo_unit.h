/* Unit objects of the coordinate engine: angular, linear, scale and area units with one factor to
 * the base unit of their kind, the generic unit of any linear, angular or scale kind, the standard
 * unit tables, and the validation that snaps units and spheroids read from text to those tables. */
#ifndef STGEOM_QO_UNIT_H
#define STGEOM_QO_UNIT_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/base/qo_string.h"

/* Fields of a unit, in 16-bit units with the terminator: display and plural names, abbreviation. */
#define QO_UNIT_DISPLAY_SIZE 80
#define QO_UNIT_PLURAL_SIZE 80
#define QO_UNIT_ABBR_SIZE 16
/* UTF-8 buffers of the same texts: three bytes per 16-bit unit. */
#define QO_UNIT_DISPLAY_UTF8_SIZE 240
#define QO_UNIT_PLURAL_UTF8_SIZE 240
#define QO_UNIT_ABBR_UTF8_SIZE 48
/* Room for the longest standard unit name (33 characters) and its terminator. */
#define QO_UNIT_VALUE_STR_SIZE 34

/* Message codes of the unit constructors. */
#define QO_ERR_UNIT_FACTOR 304

STGEOM_EXTERN_C_BEGIN

/* One row of a standard unit table; a row of code 0 ends the table. */
typedef struct qo_unit_tbl_entry {
  int32_t code;
  const char *name;
  double factor;
} qo_unit_tbl_entry;

STGEOM_EXPORT extern const qo_unit_tbl_entry qo_angunit_tbl[];
STGEOM_EXPORT extern const qo_unit_tbl_entry qo_linunit_tbl[];
STGEOM_EXPORT extern const qo_unit_tbl_entry qo_scaleunit_tbl[];
STGEOM_EXPORT extern const qo_unit_tbl_entry qo_areaunit_tbl[];

/* One row of the spheroid table: semi-major axis in metres, flattening (0 for a sphere). A row
 * whose values are not compiled in holds NaN in both and code -1; such a row snaps nothing. */
typedef struct qo_spheroid_tbl_entry {
  int32_t code;
  const char *name;
  double axis;
  double flattening;
} qo_spheroid_tbl_entry;

STGEOM_EXPORT extern const qo_spheroid_tbl_entry qo_spheroid_tbl[];
STGEOM_EXPORT extern const int32_t qo_spheroid_tbl_cnt;

/* The members of one unit kind t (angunit, linunit, scaleunit, areaunit). */
#define QO_UNIT_DECLARE_KIND(t)                                                                    \
  STGEOM_EXPORT int32_t qo_##t##_p(const qo_struct_t *u);                                          \
  STGEOM_EXPORT double qo_##t##_factor(const qo_struct_t *u);                                      \
  STGEOM_EXPORT int32_t qo_##t##_get_refcode(const qo_struct_t *u, qo_uchar *display,              \
                                             qo_uchar *plural, qo_uchar *abbr);                    \
  STGEOM_EXPORT void qo_##t##_set_refcode(qo_struct_t *u, int32_t code, const qo_uchar *display,   \
                                          const qo_uchar *plural, const qo_uchar *abbr);           \
  STGEOM_EXPORT qo_uchar *qo_##t##_udisplay(const qo_struct_t *u, qo_uchar *buffer);               \
  STGEOM_EXPORT qo_uchar *qo_##t##_uplural(const qo_struct_t *u, qo_uchar *buffer);                \
  STGEOM_EXPORT qo_uchar *qo_##t##_uabbr(const qo_struct_t *u, qo_uchar *buffer);                  \
  STGEOM_EXPORT char *qo_##t##_display(const qo_struct_t *u, char *buffer);                        \
  STGEOM_EXPORT char *qo_##t##_plural(const qo_struct_t *u, char *buffer);                         \
  STGEOM_EXPORT char *qo_##t##_abbr(const qo_struct_t *u, char *buffer);                           \
  STGEOM_EXPORT double qo_##t##_conversion_factor(const qo_struct_t *from, const qo_struct_t *to); \
  STGEOM_EXPORT double qo_##t##_factor_from_code(int32_t code);                                    \
  STGEOM_EXPORT double qo_##t##_conversion_factor_from_codes(int32_t from, int32_t to);            \
  STGEOM_EXPORT qo_struct_t *qo_##t##_ext_new_errext(const char *name, const qo_uchar *display,    \
                                                     const qo_uchar *plural, const qo_uchar *abbr, \
                                                     double factor, qo_errext *err);               \
  STGEOM_EXPORT qo_struct_t *qo_##t##_ext_new(const char *name, const qo_uchar *display,           \
                                              const qo_uchar *plural, const qo_uchar *abbr,        \
                                              double factor);                                      \
  STGEOM_EXPORT qo_struct_t *qo_##t##_ext_utf8_new_errext(const char *name, const char *display,   \
                                                          const char *plural, const char *abbr,    \
                                                          double factor, qo_errext *err);          \
  STGEOM_EXPORT qo_struct_t *qo_##t##_ext_utf8_new(                                                \
      const char *name, const char *display, const char *plural, const char *abbr, double factor); \
  STGEOM_EXPORT qo_struct_t *qo_##t##_new_errext(const char *name, double factor, qo_errext *err); \
  STGEOM_EXPORT qo_struct_t *qo_##t##_new(const char *name, double factor);                        \
  STGEOM_EXPORT qo_struct_t *qo_##t##_clone(const qo_struct_t *u);                                 \
  STGEOM_EXPORT void qo_##t##_del(qo_struct_t *u);                                                 \
  STGEOM_EXPORT int32_t qo_##t##_eq(const qo_struct_t *a, const qo_struct_t *b);                   \
  STGEOM_EXPORT double qo_##t##_validate(const char *name, double factor);                         \
  STGEOM_EXPORT char *qo_##t##_value_to_str(double factor, char *buffer);                          \
  STGEOM_EXPORT double qo_##t##_str_to_value(const char *text);                                    \
  QO_FAMILY_DECLARE_STANDARD(t)

QO_UNIT_DECLARE_KIND(angunit)
QO_UNIT_DECLARE_KIND(linunit)
QO_UNIT_DECLARE_KIND(scaleunit)
QO_UNIT_DECLARE_KIND(areaunit)

/* Reference codes of linear and area units (0 for anything else). */
STGEOM_EXPORT int32_t qo_linunit_refcode(const qo_struct_t *u);
STGEOM_EXPORT int32_t qo_areaunit_refcode(const qo_struct_t *u);

/* The generic unit: any unit whose type word shares a bit with QO_TYPE_UNIT. Its constructors
 * make a unit of the standard kind when name and factor are a standard pair. */
STGEOM_EXPORT int32_t qo_unit_p(const qo_struct_t *u);
STGEOM_EXPORT double qo_unit_factor(const qo_struct_t *u);
STGEOM_EXPORT double qo_unit_conversion_factor(const qo_struct_t *from, const qo_struct_t *to);
STGEOM_EXPORT qo_uchar *qo_unit_udisplay(const qo_struct_t *u, qo_uchar *buffer);
STGEOM_EXPORT qo_uchar *qo_unit_uplural(const qo_struct_t *u, qo_uchar *buffer);
STGEOM_EXPORT qo_uchar *qo_unit_uabbr(const qo_struct_t *u, qo_uchar *buffer);
STGEOM_EXPORT char *qo_unit_display(const qo_struct_t *u, char *buffer);
STGEOM_EXPORT char *qo_unit_plural(const qo_struct_t *u, char *buffer);
STGEOM_EXPORT char *qo_unit_abbr(const qo_struct_t *u, char *buffer);
STGEOM_EXPORT qo_struct_t *qo_unit_ext_new_errext(const char *name, const qo_uchar *display,
                                                  const qo_uchar *plural, const qo_uchar *abbr,
                                                  double factor, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_unit_ext_new(const char *name, const qo_uchar *display,
                                           const qo_uchar *plural, const qo_uchar *abbr,
                                           double factor);
STGEOM_EXPORT qo_struct_t *qo_unit_ext_utf8_new_errext(const char *name, const char *display,
                                                       const char *plural, const char *abbr,
                                                       double factor, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_unit_ext_utf8_new(const char *name, const char *display,
                                                const char *plural, const char *abbr,
                                                double factor);
STGEOM_EXPORT qo_struct_t *qo_unit_new_errext(const char *name, double factor, qo_errext *err);
STGEOM_EXPORT qo_struct_t *qo_unit_new(const char *name, double factor);
STGEOM_EXPORT qo_struct_t *qo_unit_clone(const qo_struct_t *u);
STGEOM_EXPORT void qo_unit_del(qo_struct_t *u);
STGEOM_EXPORT int32_t qo_unit_eq(const qo_struct_t *a, const qo_struct_t *b);
QO_FAMILY_DECLARE_STANDARD(unit)

/* Classifies a name and factor against the angular, linear and scale tables: writes
 * QO_TYPE_ANGUNIT, QO_TYPE_LINUNIT, QO_TYPE_SCALEUNIT or QO_TYPE_UNIT into *kind and returns the
 * factor to use. */
STGEOM_EXPORT double qo_anyunit_validate(const char *name, double factor, int32_t *kind);
/* Replaces the semi-major axis and flattening by the table's values when the name is a tabled
 * spheroid and both values agree with it. */
STGEOM_EXPORT void qo_spheroid_validate(const char *name, double *semi_major_axis,
                                        double *flattening);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* The record all unit kinds share, and the two constructor paths the generic unit reuses. */
namespace qo_unit_impl {

struct Record {
  qo_header header;
  qo_uchar display[QO_UNIT_DISPLAY_SIZE];
  qo_uchar plural[QO_UNIT_PLURAL_SIZE];
  qo_uchar abbr[QO_UNIT_ABBR_SIZE];
  double factor;
  int32_t refcode;
};

// The order in which the UTF-8 constructor tests the factor: after the three texts (angular,
// linear, area units), or infinity and NaN before them (scale and generic units).
enum class Utf8Order { kFactorLast, kFiniteFirst };

qo_struct_t *make_from_u16(int32_t type, const char *routine, const char *name,
                           const qo_uchar *display, const qo_uchar *plural, const qo_uchar *abbr,
                           double factor, qo_errext *err);
qo_struct_t *make_from_utf8(int32_t type, const char *routine, Utf8Order order, const char *name,
                            const char *display, const char *plural, const char *abbr,
                            double factor, qo_errext *err);

}  // namespace qo_unit_impl
#endif

#endif

/* Text-form dispatch: the table of formatters through which objects are written as WKT, WKT2 or
 * PROJ.4 text and read back. The writers and readers themselves belong to the text-form code; the
 * object model reaches them only through this table. */
#ifndef STGEOM_QO_FORMAT_H
#define STGEOM_QO_FORMAT_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* Bits of a writer's flags word that choose the text form, and the value an object's header keeps
 * for the form it was read from. */
typedef enum qo_format_flag {
  QO_FORMAT_WKT = 0x10000, /* the default */
  QO_FORMAT_PROJ4 = 0x40000,
  QO_FORMAT_WKT2 = 0x100000,
  QO_FORMAT_AS_READ = 0x200000 /* the form the object was read from; WKT when none */
} qo_format_flag;
#define QO_FORMAT_MASK 0x170000

STGEOM_EXTERN_C_BEGIN

/* Writer: (object, authority name or null, flags, buffer length, buffer) -> 0 written, the needed
 * length when it did not fit, -1 when the object's type has no such form. */
typedef int32_t (*qo_formatter_writer_fn)(const qo_struct_t *obj, const char *auth, int32_t flags,
                                          int32_t len, char *buf);
/* Reader: (type bit, combined mask or 0 for any kind; text; authority name or null; error record,
 * never null) -> a new object or null. */
typedef qo_struct_t *(*qo_formatter_reader_fn)(int32_t type, const char *text, const char *auth,
                                               qo_errext *err);

/* One row of qo_formatters; the table ends with a row whose flag is 0. */
typedef struct qo_formatter {
  int32_t flag;
  int32_t string_type; /* the qo_string_type of the texts the row reads */
  qo_formatter_writer_fn writer;
  qo_formatter_reader_fn reader;
} qo_formatter;

/* WKT, WKT2, PROJ.4, in that order: several format bits write the first row's form, and a WKT text
 * goes to the WKT reader before the WKT2 reader. */
STGEOM_EXPORT extern const qo_formatter qo_formatters[4];

/* Writes the text form chosen by flags into buf of len characters; 0 for a null buf or when no row
 * has the chosen form (buf then holds ""), otherwise the writer's result. */
STGEOM_EXPORT int32_t qo_formatter_object_to_str(const qo_struct_t *obj, const char *auth,
                                                 int32_t flags, int32_t len, char *buf);
/* A new object read from text by the rows whose string type matches the text; null with the error
 * record filled (456 for a null or blank text, 463 when no reader gave an object or a reason). */
STGEOM_EXPORT qo_struct_t *qo_formatter_str_to_object(int32_t type, const char *text,
                                                      const char *auth, qo_errext *err);

/* The code that a PROJ.4 text names by "+init=" (4326 for "+init=epsg:4326"), for the factory to
 * make the system from; 0 when there is none or it is not a number. Declared here for the
 * factory, defined by the PROJ.4 form (coord/text/proj4/qo_proj4_init.cpp). */
STGEOM_EXPORT int32_t qo_proj4_init_code(const char *text);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* The same dispatch over any formatter table (ended by a row whose flag is 0). */
namespace qo_format_dispatch {
int32_t object_to_str(const qo_formatter *rows, const qo_struct_t *obj, const char *auth,
                      int32_t flags, int32_t len, char *buf);
qo_struct_t *str_to_object(const qo_formatter *rows, int32_t type, const char *text,
                           const char *auth, qo_errext *err);
}  // namespace qo_format_dispatch
#endif

#endif

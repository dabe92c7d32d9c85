/* The coordinate engine's name and version numbers, and the loader of shared libraries by path or
 * short name through which the databases reach external back-ends. Nothing here reports errors:
 * a library or symbol that cannot be found gives null. */
#ifndef STGEOM_QO_VERSION_H
#define STGEOM_QO_VERSION_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_string.h"

/* Room of the version text, terminator included. */
#define QO_VERSION_TEXT_SIZE 24

STGEOM_EXTERN_C_BEGIN

/* A loaded library, allocated from the engine allocator by qo_loadlib_open. */
typedef struct qo_loadlib {
  void *handle;                   /* the dynamic loader's handle */
  char path[QO_PATH_SIZE];        /* the path that was loaded */
  qo_uchar upath[QO_PATH_SIZE_U]; /* the same path in 16-bit units (at most 255) */
} qo_loadlib;

/* What-string marker followed by the banner, for identification tools. */
STGEOM_EXPORT extern const char qo_sccs_id[];

/* "Zelk Qorvane version 11.1.0.2560". */
STGEOM_EXPORT const char *qo_version(void);
/* "11.1.0.2560". */
STGEOM_EXPORT const char *qo_version_string(void);
STGEOM_EXPORT int32_t qo_version_major(void);
STGEOM_EXPORT int32_t qo_version_minor(void);
STGEOM_EXPORT int32_t qo_version_release(void);
STGEOM_EXPORT int32_t qo_version_buildno(void);

/* Loads a library: a base name without extension gets the extension "so" and, unless it begins
 * with "lib", the prefix "lib" ("mydb" loads libmydb.so); a name with an extension is loaded as
 * given. Null for a null or empty name, a name of more than 767 bytes, no memory, or a library
 * the loader cannot load. */
STGEOM_EXPORT qo_loadlib *qo_loadlib_open(const char *name);
/* Address of symbol in the library, null when it is not there. */
STGEOM_EXPORT void *qo_loadlib_address(qo_loadlib *library, const char *symbol);
/* Frees the record; with unload non-zero the library is unloaded first. Null is ignored. */
STGEOM_EXPORT void qo_loadlib_close(qo_loadlib *library, int unload);

STGEOM_EXTERN_C_END

#endif

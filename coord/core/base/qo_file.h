/* Files, directories, the environment and the data home of the coordinate engine.
 * A thin layer over the operating system for 8-bit (UTF-8) and 16-bit (_u) paths, and the search
 * for grid, geoid and init files under the ';'-separated data home list taken from QODATAHOME. */
#ifndef STGEOM_QO_FILE_H
#define STGEOM_QO_FILE_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/base/qo_vector.h"

/* Path buffers: 767 UTF-8 bytes or 255 16-bit units, each with its terminator. */
#define QO_PATH_SIZE 768
#define QO_PATH_SIZE_U 256
/* The data home list: at most 2047 bytes (255 units from a 16-bit text), at most 256 entries. */
#define QO_DATAHOME_SIZE 2048
#define QO_DATAHOME_SIZE_U 256
#define QO_DATAHOME_MAX_ENTRIES 256
/* A data-set name in the data home search keeps at most 79 characters. */
#define QO_DATAHOME_NAME_SIZE 80
/* Buffer of the debug console output. */
#define QO_ODPRINTF_SIZE 4096

/* Results of qo_path_type. */
#define QO_PATH_TYPE_NONE 0
#define QO_PATH_TYPE_FILE 1
#define QO_PATH_TYPE_DIR 2
#define QO_PATH_TYPE_OTHER 3

/* Separator choice of qo_path_sep_char_type and qo_path_fix. */
#define QO_PATH_SEP_SLASH 1
#define QO_PATH_SEP_BACKSLASH 2

/* Search modes of qo_datahome_find: 0 the name as spelled, 1 any case (and glob characters). */
#define QO_DATAHOME_MODE_EXACT 0
#define QO_DATAHOME_MODE_ANYCASE 1

STGEOM_EXTERN_C_BEGIN

/* Called by the directory walks with each matching file's full 16-bit path; non-zero stops. */
typedef int (*qo_dir_process_fn)(void *usrdata, const qo_uchar *path);
/* Gives the data home list to qo_datahome_setfunc. */
typedef const char *(*qo_datahome_fn)(void);

/* Paths. Texts returned point into the argument unless said otherwise. */
STGEOM_EXPORT char qo_path_sep_char(void);
STGEOM_EXPORT char qo_path_sep_char_type(int type);
STGEOM_EXPORT char *qo_path_fix(char *path, int type);
STGEOM_EXPORT qo_uchar *qo_path_fix_u(qo_uchar *path, int type);
STGEOM_EXPORT const char *qo_path_basename(const char *path);
STGEOM_EXPORT const qo_uchar *qo_path_basename_u(const qo_uchar *path);
/* dst holds QO_PATH_SIZE bytes (QO_PATH_SIZE_U units). */
STGEOM_EXPORT char *qo_path_dirname(char *dst, const char *src);
STGEOM_EXPORT qo_uchar *qo_path_dirname_u(qo_uchar *dst, const qo_uchar *src);
STGEOM_EXPORT const char *qo_path_ext_get(const char *path);
STGEOM_EXPORT const qo_uchar *qo_path_ext_get_u(const qo_uchar *path);
/* The path buffers of these appends hold QO_PATH_SIZE bytes (QO_PATH_SIZE_U units); an append
 * that would not fit changes nothing and gives null. */
STGEOM_EXPORT char *qo_path_ext_set(char *path, const char *ext);
STGEOM_EXPORT qo_uchar *qo_path_ext_set_u(qo_uchar *path, const qo_uchar *ext);
STGEOM_EXPORT char *qo_path_dircat(char *dst, const char *name);
STGEOM_EXPORT char *qo_path_filecat(char *dst, const char *name);
STGEOM_EXPORT qo_uchar *qo_path_dircat_u(qo_uchar *dst, const qo_uchar *name);
STGEOM_EXPORT qo_uchar *qo_path_filecat_u(qo_uchar *dst, const qo_uchar *name);

/* Files and directories. */
STGEOM_EXPORT int qo_path_type(const char *path);
STGEOM_EXPORT int qo_path_type_u(const qo_uchar *path);
STGEOM_EXPORT int qo_path_file_exists(const char *path);
STGEOM_EXPORT int qo_path_file_exists_u(const qo_uchar *path);
STGEOM_EXPORT int qo_path_dir_exists(const char *path);
STGEOM_EXPORT int qo_path_dir_exists_u(const qo_uchar *path);
STGEOM_EXPORT int64_t qo_path_dir_time(const char *path);
STGEOM_EXPORT int64_t qo_path_dir_time_u(const qo_uchar *path);
STGEOM_EXPORT int qo_path_mkdir(const char *path);
STGEOM_EXPORT int qo_path_mkdir_u(const qo_uchar *path);
STGEOM_EXPORT int qo_path_make_dir(const char *path, int parents);
STGEOM_EXPORT int qo_path_make_dir_u(const qo_uchar *path, int parents);
STGEOM_EXPORT int qo_path_file_delete(const char *path);
STGEOM_EXPORT int qo_path_file_delete_u(const qo_uchar *path);
STGEOM_EXPORT FILE *qo_path_fopen(const char *path, const char *mode);
STGEOM_EXPORT FILE *qo_path_fopen_u(const qo_uchar *path, const char *mode);
STGEOM_EXPORT int qo_path_load_str(const char *path, char *buffer, int size);
STGEOM_EXPORT int qo_path_load_str_u(const qo_uchar *path, char *buffer, int size);
STGEOM_EXPORT int qo_path_save_str(const char *path, const char *text, int make_dirs);
STGEOM_EXPORT int qo_path_save_str_u(const qo_uchar *path, const char *text, int make_dirs);

/* Directory walks; patterns are globs matched against the base name, case ignored. */
STGEOM_EXPORT int qo_dir_process_u(const qo_uchar *dir, const char *pattern, void *usrdata,
                                   int recurse, qo_dir_process_fn callback);
STGEOM_EXPORT int qo_dir_process(const char *dir, const char *pattern, void *usrdata, int recurse,
                                 qo_dir_process_fn callback);
/* New vectors of QO_PATH_SIZE_U-unit (512-byte) or QO_PATH_SIZE-byte elements, sorted. */
STGEOM_EXPORT qo_vector *qo_dir_list_u(const qo_uchar *dir, const char *pattern, int recurse);
STGEOM_EXPORT qo_vector *qo_dir_list(const char *dir, const char *pattern, int recurse);
/* result holds QO_PATH_SIZE bytes and may be the pattern's own buffer. */
STGEOM_EXPORT int qo_dir_find_file(const char *dir, const char *pattern, char *result, int recurse);

/* Environment and output. */
STGEOM_EXPORT const char *qo_getenv(const char *name);
STGEOM_EXPORT int qo_vsnprintf(char *buffer, int size, const char *format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
STGEOM_EXPORT int qo_snprintf(char *buffer, int size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
STGEOM_EXPORT void qo_odprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
STGEOM_EXPORT int qo_atexit(void (*routine)(void));
STGEOM_EXPORT int qo_get_windows_registry(void);
/* list holds QO_DATAHOME_SIZE bytes. */
STGEOM_EXPORT void qo_get_zorvel_data_dirs(char *list);

/* Data home. */
STGEOM_EXPORT void qo_datahome_setdir(const char *text);
STGEOM_EXPORT void qo_datahome_setdir_u(const qo_uchar *text);
STGEOM_EXPORT const char *qo_datahome_getdir(void);
STGEOM_EXPORT const qo_uchar *qo_datahome_getdir_u(void);
STGEOM_EXPORT void qo_datahome_setfunc(qo_datahome_fn routine);
/* path holds QO_PATH_SIZE bytes or is null. */
STGEOM_EXPORT int qo_datahome_find(char *path, const char *sub1, const char *sub2, const char *name,
                                   const char *ext, int mode);
STGEOM_EXPORT FILE *qo_datahome_open(char *path, const char *sub1, const char *sub2,
                                     const char *name, const char *ext, int mode);

STGEOM_EXTERN_C_END

#endif

/* Error records, the message table and the message log of the coordinate engine.
 * One routine (qo_err_str) fills the caller's record, calls the host's message callback and
 * writes the log chosen by QOLOGFILE; it never changes what the reporting function returns. */
#ifndef STGEOM_QO_ERROR_H
#define STGEOM_QO_ERROR_H

#include <stdarg.h>
#include <stdint.h>

#include "coord/core/base/qo_export.h"

/* Severities are bits, so masks select them. */
#define QO_SEV_NONE 0
#define QO_SEV_INFO 1
#define QO_SEV_WARNING 2
#define QO_SEV_ERROR 4
#define QO_SEV_ALL 7

/* Category bits of the reporting layer. */
#define QO_CAT_MEMORY 0x1    /* always with code QO_ERR_NO_MEMORY */
#define QO_CAT_OBJEDIT 0x2   /* objedit entries and database records */
#define QO_CAT_FACTORY 0x4   /* factory codes */
#define QO_CAT_ARGUMENT 0x8  /* argument checks */
#define QO_CAT_STRING 0x10   /* text forms: WKT, WKT2, PROJ.4 */
#define QO_CAT_DATABASE 0x20 /* databases */
#define QO_CAT_0X40 0x40     /* used by a few reports */
#define QO_CAT_0X100 0x100   /* used by a few reports; outside the default log mask */

/* Field sizes of the error record and of the message tables. */
#define QO_ERR_ROUTINE_SIZE 256
#define QO_ERR_TEXT_SIZE 256
#define QO_ERR_LANGUAGE_SIZE 64
#define QO_ERR_MESSAGE_COUNT 260
#define QO_LOG_LINE_SIZE 3072

/* Message codes used throughout the engine (the table holds the full list). */
#define QO_ERR_NONE 0
#define QO_ERR_NO_MEMORY 1
#define QO_ERR_MISSING_PARAMETER 347
#define QO_ERR_NAME_TOO_LONG 354
#define QO_ERR_NAN_OR_INFINITY 358

STGEOM_EXTERN_C_BEGIN

/* The caller's error record: 524 bytes, fields in this order. */
typedef struct qo_errext {
  int32_t severity; /* 0 empty, 1 information, 2 warning, 4 error */
  int32_t category; /* QO_CAT_* bit */
  int32_t code;     /* message code */
  char routine[QO_ERR_ROUTINE_SIZE];
  char text[QO_ERR_TEXT_SIZE];
} qo_errext;

/* One row of a message table; a row {-1, null} ends the table. */
typedef struct qo_errlist {
  int32_t code;
  const char *text;
} qo_errlist;

/* One language's message table. */
typedef struct qo_errtbl {
  char language[QO_ERR_LANGUAGE_SIZE];
  const qo_errlist *list;
  int32_t count;
} qo_errtbl;

/* The host's message callback; its result is ignored. */
typedef int (*qo_msg_rtn_t)(void *usrdata, const qo_errext *record);

/* The English table (260 rows and the ending row), its language record, and the
 * null-terminated list of available tables. */
STGEOM_EXPORT extern const qo_errlist qo_errlist_en[];
STGEOM_EXPORT extern const qo_errtbl qo_errtbl_en;
STGEOM_EXPORT extern const qo_errtbl *const qo_msg_tbl_list[];

/* Reporting. The record may be null everywhere. */
STGEOM_EXPORT void qo_err_clear(qo_errext *record);
STGEOM_EXPORT void qo_err_str(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine, const char *text);
STGEOM_EXPORT void qo_err_set(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine);
/* Reports one value formatted by its letter: 'd' int32, 'f' double, 's' text, 'x' int32 in hex.
 * The letter is an int, the type a char argument is passed as, since the argument list starts
 * after it. */
STGEOM_EXPORT void qo_err_arg(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine, int letter, ...);
/* Reports the code's text, ": " and the formatted arguments, cut to 255 characters. */
STGEOM_EXPORT void qo_err_fmt(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine, const char *format, ...)
    __attribute__((format(printf, 6, 7)));
STGEOM_EXPORT void qo_err_var(qo_errext *record, int32_t severity, int32_t category, int32_t code,
                              const char *routine, const char *format, va_list arguments)
    __attribute__((format(printf, 6, 0)));
/* Formats one value by its letter into buffer (at least 256 bytes); the code is not used. */
STGEOM_EXPORT char *qo_err_buf(char *buffer, int32_t code, int letter, ...);

/* Message texts and language. */
STGEOM_EXPORT char *qo_err_num_to_str(char *buffer, int32_t code);
STGEOM_EXPORT void qo_err_language_set(const char *language);
STGEOM_EXPORT char *qo_err_language_get(char *buffer);

/* Message callback. A mask of -1 keeps the current mask. */
STGEOM_EXPORT void qo_msg_setrtn(void *usrdata, int32_t level_mask, int32_t category_mask,
                                 qo_msg_rtn_t callback);
STGEOM_EXPORT void qo_msg_getrtn(void **usrdata, int32_t *level_mask, int32_t *category_mask,
                                 qo_msg_rtn_t *callback);

STGEOM_EXTERN_C_END

#endif

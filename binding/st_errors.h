/* How the binding reports failures to the server: the shared reporters, the SQLSTATE of each
 * kind of failure, the binding's own codes, the three maps from shape-engine codes and the
 * message tables looked up by server code. It does not hold the shape engine's own error map
 * (shape/model) and includes no server header, so any binding file may include it. */
#ifndef STGEOM_BINDING_ST_ERRORS_H
#define STGEOM_BINDING_ST_ERRORS_H

#include <stddef.h>

/* ---- Binding codes carried in messages ---- */
#define QRV_ERR_COMPRESS 20602        /* compress or decompress failed */
#define QRV_ERR_INCOMPATIBLE_CR 20603 /* coordinate references incompatible */
#define QRV_ERR_EMPTY_INPUT 20605     /* empty input string */
#define QRV_ERR_SHAPE_PARAMS 20610    /* shape parameters */
#define QRV_ERR_CS_DESCRIPTION 20806  /* coordinate-system description */
#define QRV_ERR_SREF_NOT_FOUND 20809  /* spatial reference not found */
#define QRV_ERR_BYTES_SIZE 20013      /* byte-form size */
#define QRV_ERR_BYTES_CONVERT 20014   /* byte-form conversion */
#define QRV_ERR_HEX_INPUT 30000       /* hexadecimal input */
#define QRV_ERR_HEX_INPUT_2 30001     /* hexadecimal input */
#define QRV_ERR_UNMAPPED 38999        /* anything not mapped */

/* ---- SQL-level codes of QrvTqToSqlError ---- */
#define QRV_SQL_ERR_FAILED (-100)
#define QRV_SQL_ERR_MEMORY (-103)

/* ---- Server codes used by the lookups ---- */
#define QRV_SE_INVALID_POINTER (-65)
#define QRV_SE_INVALID_PARAM (-66)

/* Room a caller of QrvGetErrorString provides, terminator included; texts are cut to fit. */
#define QRV_ERROR_TEXT_SIZE 256

/* Sizes of the message tables behind QrvGetErrorString: codes 0 to -641, and -1000 to -1023;
 * slots with no message hold "Invalid Error Code". */
#define QRV_ERROR_MESSAGE_COUNT 642
#define QRV_WARNING_MESSAGE_COUNT 24

/* The SQLSTATE a raise carries. */
typedef enum QrvSqlState {
  QRV_STATE_INPUT = 0,    /* 22P02: bad input, shape-engine and allocation failures */
  QRV_STATE_COORDREF = 1, /* 25P02: coordinate references, shape parameters, shapes */
  QRV_STATE_TYPE = 2,     /* 42804: wrong geometry kind, srid mismatch, srid warnings */
  QRV_STATE_RELATION = 3, /* 22000: relation failures */
  QRV_STATE_ARGUMENT = 4, /* 22023: an argument naming what does not exist or cannot serve */
  QRV_STATE_INTERNAL = 5  /* XX000: the server's default */
} QrvSqlState;

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Code maps (pure) ---- */
/* Server code of a shape-engine code. */
int QrvTqToPgError(int shape_code);
/* Binding code (20xxx, 38999) of a shape-engine code. */
int QrvTqToPGError(int shape_code);
/* SQL-level code (-100 to -112) of a shape-engine code. */
int QrvTqToSqlError(int shape_code);
/* Copies the text of a server code into buffer (QRV_ERROR_TEXT_SIZE bytes); 0, -65 for a null
 * buffer, -66 for a code without text (the buffer is then left as it was, or holds "Invalid
 * Error Code" when the slot is empty). */
int QrvGetErrorString(int code, char *buffer);

/* Input quoted in a message: the text itself when short, else its first characters (whole
 * characters, at most QRV_ECHO_LIMIT bytes) and "..." in server memory. Raises only when memory
 * runs out. */
#define QRV_ECHO_LIMIT 64
#define QRV_MESSAGE_LIMIT 1024
const char *QrvEcho(const char *input);

/* The engine's message text of a shape-engine code (-2000 to -2999), of a server code (0 to -641,
 * -1000 to -1023) or of a binding code; "" when the code has none. Never null. */
const char *QrvCodeText(int code);

/* ---- Reporters ----
 * Each raises an ERROR and does not return, except the warnings. Call them only where no C++
 * object with a destructor is alive in the frames between the call and the SQL entry point. */
/* ERROR "ZELK: error allocating memeory[-103]:" (22P02). */
void S_memory_error(void) __attribute__((noreturn));
/* ERROR "ZELK: invalid type [%d]:" (42804). */
void S_print_type_error(int type) __attribute__((noreturn));
/* ERROR "ZELK: invalid type for %s [%d]:" with the function name and the type (42804). */
void S_print_type_error_func(int type, const char *function_name) __attribute__((noreturn));
/* WARNING "ZELK: %s with srid = %d:" with the entity's type name (42804); an entity with no type
 * name raises ERROR "ZELK: invalid type %s." with the empty name (22P02). */
void S_print_warning(int entity, int srid);
/* ERROR "ZELK: the <what> would take <bytes> bytes, more than the largest value of <limit>
 * bytes" (54000), for an output the server could not hold. */
void QrvRaiseTooLarge(const char *what, size_t bytes) __attribute__((noreturn));
/* ERROR "ZELK: srids are not same [%d, %d]:" (42804). */
void printMismatchSRIDMessage(int srid1, int srid2) __attribute__((noreturn));

/* Raises the server's own error when a cancel, a statement timeout or a terminate is pending
 * (engine work given up with TQ_ERR_INTERRUPTED leaves one pending); returns otherwise. */
void QrvServeInterrupts(void);

/* An ERROR with the given SQLSTATE and a printf-style message (the caller writes the "ZELK: ").
 * A message longer than QRV_MESSAGE_LIMIT bytes is cut there and ends in "...", so that no input
 * echoed in it fills the server log.
 * A pending cancel or timeout is raised first: a failure it caused is reported as what it is. */
void QrvRaiseError(QrvSqlState state, const char *format, ...)
    __attribute__((noreturn, format(printf, 2, 3)));
/* A WARNING with the given SQLSTATE and a printf-style message; the statement goes on. */
void QrvRaiseWarning(QrvSqlState state, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}

/* Runs an engine call whose code may use the C++ allocator (the WKT shape reader, the
 * coordinate-system readers and copies) and answers failure instead of letting an exception
 * reach the server, where it would end the backend. */
template <typename Call, typename Result>
Result QrvNoThrow(Call &&call, Result failure) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}
#endif

#endif

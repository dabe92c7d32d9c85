/* The XML document layer of the xmledit database: a tree of elements with attributes and text,
 * a reader that builds it with the expat parser (optionally handing each finished top-level
 * record to a callback), and a writer that prints a tree with entity escapes. */
#ifndef STGEOM_QO_XML_H
#define STGEOM_QO_XML_H

#include <stdint.h>
#include <stdio.h>

#include "coord/core/base/qo_export.h"

#define QO_XD_NAME_SIZE 64   /* element and attribute names, terminator included */
#define QO_XD_TEXT_SIZE 1024 /* element texts and attribute values, terminator included */
#define QO_XD_ERR_SIZE 256   /* the error text buffers of the reader and writer */

#define QO_XD_GROUP 1 /* an element that has or may have child elements */
#define QO_XD_ITEM 2  /* a leaf element with text */

/* Writer flags. */
#define QO_VXML_INDENT_SPACE 0x1
#define QO_VXML_INDENT_TAB 0x2
#define QO_VXML_LINE_ENDS 0x4
#define QO_VXML_ATTR_LINES 0x8
#define QO_VXML_NO_SELF_CLOSE 0x10
#define QO_VXML_UPPER_NAMES 0x20
#define QO_VXML_NO_PROLOG 0x40

/* Limits of the reader: a document beyond any of them is refused with its line and column. */
#define QO_VXML_MAX_DEPTH 64         /* nesting of elements */
#define QO_VXML_MAX_ATTRS 256        /* attributes of one element */
#define QO_VXML_MAX_NODES 262144     /* elements and attributes held at once */
#define QO_VXML_MAX_MARKUP (1 << 20) /* bytes of one tag (start tag with its attributes) */

STGEOM_EXTERN_C_BEGIN

typedef struct qo_xd_attr {
  struct qo_xd_attr *previous;
  struct qo_xd_attr *next;
  char name[QO_XD_NAME_SIZE];
  char value[QO_XD_TEXT_SIZE];
} qo_xd_attr;

typedef struct qo_xd {
  struct qo_xd *previous;
  struct qo_xd *next;
  struct qo_xd *parent;
  struct qo_xd *children;
  qo_xd_attr *attributes;
  int32_t kind;
  char name[QO_XD_NAME_SIZE];
  char text[QO_XD_TEXT_SIZE];
} qo_xd;

/* Reader: (source, buffer, size, error text) -> bytes delivered, 0 at the end, negative on error.
 * Writer: (destination, data, length, error text) -> 0 or an error.
 * Record callback: (argument, node) -> 0 when it took the record (the reader frees it). */
typedef int (*qo_vxml_reader)(void *source, char *buffer, int size, char *err);
typedef int (*qo_vxml_writer)(void *destination, const char *data, int length, char *err);
typedef int (*qo_vxml_record_cb)(void *argument, qo_xd *node);

/* ---- Memory ---- */
STGEOM_EXPORT void *qo_vxml_malloc(size_t size);
STGEOM_EXPORT void qo_vxml_free(void *block);

/* ---- Tree ---- */
STGEOM_EXPORT int qo_vxml_strcmp_ci(const char *a, const char *b);
STGEOM_EXPORT char *qo_vxml_strip(char *text);
STGEOM_EXPORT qo_xd *qo_xd_new(void);
STGEOM_EXPORT qo_xd *qo_xd_new_grp(const char *name);
STGEOM_EXPORT qo_xd *qo_xd_new_grp_e(const char *name, int32_t flags);
STGEOM_EXPORT qo_xd *qo_xd_new_item(const char *name, const char *text);
STGEOM_EXPORT qo_xd *qo_xd_new_item_e(const char *name, const char *text, int32_t flags);
STGEOM_EXPORT qo_xd *qo_xd_append(qo_xd *list, qo_xd *node);
STGEOM_EXPORT qo_xd *qo_xd_add_item(qo_xd *parent, qo_xd *child);
STGEOM_EXPORT int qo_xd_add_attr(qo_xd *node, const char *name, const char *value);
STGEOM_EXPORT const char *qo_xd_get_attr(const qo_xd *node, const char *name, const char *dflt);
STGEOM_EXPORT int qo_xd_count(const qo_xd *node);
STGEOM_EXPORT qo_xd *qo_xd_find(qo_xd *list, const char *name);
STGEOM_EXPORT qo_xd *qo_xd_find_next(qo_xd *list, const char *name);
STGEOM_EXPORT qo_xd *qo_xd_find_down(qo_xd *node, const char *name);
STGEOM_EXPORT qo_xd *qo_xd_find_patt(qo_xd *node, const char *pattern);
STGEOM_EXPORT const char *qo_xd_find_attr(const qo_xd *list, const char *element, const char *attr,
                                          const char *value, const char *dflt);
STGEOM_EXPORT int qo_xd_free(qo_xd *node);
STGEOM_EXPORT int qo_xd_free_list(qo_xd *list);

/* ---- Reader ---- */
STGEOM_EXPORT int qo_vxml_load_buf_rtn(void *source, char *buffer, int size, char *err);
STGEOM_EXPORT int qo_vxml_load_fp_rtn(void *source, char *buffer, int size, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_get(void *source, qo_vxml_reader reader, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_get_cb(void *source, qo_vxml_reader reader, qo_vxml_record_cb cb,
                                    void *argument, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_buf(const char *text, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_buf_cb(const char *text, qo_vxml_record_cb cb, void *argument,
                                         char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_fp(FILE *stream, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_fp_cb(FILE *stream, qo_vxml_record_cb cb, void *argument,
                                        char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_file(const char *path, char *err);
STGEOM_EXPORT qo_xd *qo_vxml_load_file_cb(const char *path, qo_vxml_record_cb cb, void *argument,
                                          char *err);

/* ---- Writer ---- */
/* Writes the text with the escapes of attribute values and texts into the buffer (size bytes,
 * cut there); returns the buffer. */
STGEOM_EXPORT char *qo_vxml_cvt_str(char *buffer, int size, const char *text);
STGEOM_EXPORT int qo_vxml_save_pm_rtn(void *destination, const char *data, int length, char *err);
STGEOM_EXPORT int qo_vxml_put(void *destination, qo_vxml_writer writer, const qo_xd *list,
                              int32_t flags, char *err);
STGEOM_EXPORT int qo_vxml_save_beg(FILE *stream, const char *root, int32_t flags, char *err);
STGEOM_EXPORT int qo_vxml_save_ent(FILE *stream, const qo_xd *node, int32_t flags, char *err);
STGEOM_EXPORT int qo_vxml_save_end(FILE *stream, const char *root, int32_t flags, char *err);

STGEOM_EXTERN_C_END

#endif

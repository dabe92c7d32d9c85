/* The xmledit back-end: a coordinate-reference database kept as a directory of XML files, one
 * per object type and record kind, each record one element under the root "QO"; with the codecs
 * that turn one record into its element and back. */
#ifndef STGEOM_QO_DB_XML_H
#define STGEOM_QO_DB_XML_H

#include <stdint.h>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_export.h"
#include "coord/db/backends/qo_db_ff.h"
#include "coord/db/backends/qo_xml.h"

/* Option bits of the xmledit back-end, handed to every codec. */
#define QO_DB_XML_OPT_MACRO 0x1     /* codes written as macro names */
#define QO_DB_XML_OPT_MULTILINE 0x2 /* files written indented */
#define QO_DB_XML_OPT_VALIDATE 0x80 /* duplicate names and codes dropped at load */
#define QO_DB_XML_OPT_NOSYNAUTHS 0x100

/* Writer flags of the files: upper-case element names and line ends, plus one blank of
 * indentation per level with "ml". */
#define QO_DB_XML_FLAGS 0x24
#define QO_DB_XML_FLAGS_ML 0x25

STGEOM_EXTERN_C_BEGIN

/* Writer: the record's element (named after the object type), null when it cannot be made or the
 * kind does not apply to the type. Reader: fills the record from the element; 0 when accepted,
 * -1 when refused after reporting why under the context text "<file>: <record>". */
typedef qo_xd *(*qo_db_xml_save_fn)(const qo_db_ff_entry *record, int32_t type, int32_t options,
                                    int32_t flags);
typedef int (*qo_db_xml_load_fn)(qo_db_ff_entry *record, int32_t type, const qo_xd *element,
                                 const char *context, qo_errext *err);

typedef struct qo_db_xml_data {
  int32_t type;
  int32_t size; /* bytes of the type's data part */
  qo_db_xml_load_fn load;
  qo_db_xml_save_fn save;
} qo_db_xml_data;

/* Rows 1 to 16 carry data parts; the method, projection and parameter rows have size 0 and no
 * codecs; a row of type 0 ends the table. */
STGEOM_EXPORT extern const qo_db_xml_data qo_db_xml_tbl[];
STGEOM_EXPORT const qo_db_xml_data *qo_db_xml_find_data(int32_t type);
/* The codecs of a record kind (data: the type's row). */
STGEOM_EXPORT qo_db_xml_load_fn qo_db_xml_loader(int32_t type, int32_t rectype);
STGEOM_EXPORT qo_db_xml_save_fn qo_db_xml_saver(int32_t type, int32_t rectype);

/* Header attributes "code" and "name", and one "parameter" child of a parameter slot. */
STGEOM_EXPORT int qo_db_xml_save_hdr(const qo_db_ff_entry *record, qo_xd *element, int32_t type,
                                     int32_t options);
STGEOM_EXPORT int qo_db_xml_load_hdr(qo_db_ff_entry *record, const qo_xd *element, int32_t type,
                                     qo_errext *err);
STGEOM_EXPORT int qo_db_xml_add_param(qo_xd *element, const qo_db_parm *slot, int32_t options,
                                      int32_t flags);

#define QO_DB_XML_DECLARE(kind)                                                          \
  STGEOM_EXPORT qo_xd *qo_db_xml_save_##kind(const qo_db_ff_entry *record, int32_t type, \
                                             int32_t options, int32_t flags);            \
  STGEOM_EXPORT int qo_db_xml_load_##kind(qo_db_ff_entry *record, int32_t type,          \
                                          const qo_xd *element, const char *context,     \
                                          qo_errext *err);
/* Record kinds. */
QO_DB_XML_DECLARE(codechange)
QO_DB_XML_DECLARE(deprecated)
QO_DB_XML_DECLARE(synonym)
QO_DB_XML_DECLARE(coderange)
QO_DB_XML_DECLARE(dispname)
QO_DB_XML_DECLARE(description)
QO_DB_XML_DECLARE(defstring)
QO_DB_XML_DECLARE(areainfo)
QO_DB_XML_DECLARE(areacode)
QO_DB_XML_DECLARE(version)
QO_DB_XML_DECLARE(exception)
QO_DB_XML_DECLARE(gcsvcs)
QO_DB_XML_DECLARE(axis)
QO_DB_XML_DECLARE(ensemble)
QO_DB_XML_DECLARE(epoch)
/* Object types. */
QO_DB_XML_DECLARE(geogcs)
QO_DB_XML_DECLARE(projcs)
QO_DB_XML_DECLARE(vertcs)
QO_DB_XML_DECLARE(geoxyzcs)
QO_DB_XML_DECLARE(hvcoordsys)
QO_DB_XML_DECLARE(datum)
QO_DB_XML_DECLARE(vdatum)
QO_DB_XML_DECLARE(geogtran)
QO_DB_XML_DECLARE(verttran)
QO_DB_XML_DECLARE(angunit)
QO_DB_XML_DECLARE(linunit)
QO_DB_XML_DECLARE(scaleunit)
QO_DB_XML_DECLARE(areaunit)
QO_DB_XML_DECLARE(primem)
QO_DB_XML_DECLARE(spheroid)
QO_DB_XML_DECLARE(extent)
#undef QO_DB_XML_DECLARE

/* ---- The xmledit back-end ---- */
STGEOM_EXPORT extern const qo_db_vector qo_db_xmledit_ff_vector_tbl;
STGEOM_EXPORT extern const qo_db_ff_vector qo_db_xmledit_ff_vector;
STGEOM_EXPORT const qo_db_vector *qo_db_xmledit_vector(int32_t, int32_t);
STGEOM_EXPORT int qo_db_xmledit_ff_open(qo_database *db, qo_errext *err);
STGEOM_EXPORT int32_t qo_db_xmledit_opts(const char *text);
STGEOM_EXPORT int qo_db_xmledit_load(qo_database *db, qo_errext *err);
STGEOM_EXPORT void qo_db_xmledit_save(qo_database *db, int32_t type, int32_t rectype,
                                      qo_errext *err);
/* Finds the file of a pair: 1 with its path (QO_PATH_SIZE bytes) when found, 0 with the last
 * name tried; the slot (QO_DB_FF_FILE_SIZE bytes) receives the file part of the name. */
STGEOM_EXPORT int qo_db_xmledit_pathname(char *buffer, char *slot, const char *directory,
                                         const char *language, int32_t type, int32_t rectype);
/* Reads the one file of a row's object type and a record kind into the node's table. */
STGEOM_EXPORT void qo_db_xmledit_load_obj(qo_database *db, const qo_db_xml_data *row,
                                          int32_t rectype, int32_t rectypes, qo_errext *err);
/* Writes one changed table into its file (an empty table deletes the file). */
STGEOM_EXPORT void qo_db_xmledit_save_obj(const qo_db_xml_data *row, const char *directory,
                                          qo_db_ff_obj_tbl *node, int32_t rectype, int32_t options);
#define QO_DB_XMLEDIT_DECLARE_CB(kind) \
  STGEOM_EXPORT int qo_db_xmledit_load_obj_##kind##_cb(void *context, qo_xd *node);
QO_DB_XMLEDIT_DECLARE_CB(data)
QO_DB_XMLEDIT_DECLARE_CB(chgs)
QO_DB_XMLEDIT_DECLARE_CB(deps)
QO_DB_XMLEDIT_DECLARE_CB(syns)
QO_DB_XMLEDIT_DECLARE_CB(rngs)
QO_DB_XMLEDIT_DECLARE_CB(dsps)
QO_DB_XMLEDIT_DECLARE_CB(dscs)
QO_DB_XMLEDIT_DECLARE_CB(defs)
QO_DB_XMLEDIT_DECLARE_CB(infs)
QO_DB_XMLEDIT_DECLARE_CB(acos)
QO_DB_XMLEDIT_DECLARE_CB(vers)
QO_DB_XMLEDIT_DECLARE_CB(excs)
QO_DB_XMLEDIT_DECLARE_CB(gves)
QO_DB_XMLEDIT_DECLARE_CB(axis)
QO_DB_XMLEDIT_DECLARE_CB(enss)
QO_DB_XMLEDIT_DECLARE_CB(epcs)
#undef QO_DB_XMLEDIT_DECLARE_CB
#define QO_DB_XMLEDIT_DECLARE_SAVE(kind)                                                         \
  STGEOM_EXPORT void qo_db_xmledit_save_##kind(const qo_db_xml_data *row, const char *directory, \
                                               qo_db_ff_obj_tbl *node, int32_t options);
QO_DB_XMLEDIT_DECLARE_SAVE(excs)
QO_DB_XMLEDIT_DECLARE_SAVE(gves)
QO_DB_XMLEDIT_DECLARE_SAVE(axis)
QO_DB_XMLEDIT_DECLARE_SAVE(enss)
QO_DB_XMLEDIT_DECLARE_SAVE(epcs)
#undef QO_DB_XMLEDIT_DECLARE_SAVE
/* Exported twins of qo_db_xml_save_hdr, qo_db_xml_add_param and qo_db_xml_load_hdr. */
STGEOM_EXPORT int qo_db_xmledit_hdr_to_xd(const qo_db_ff_entry *record, qo_xd *element,
                                          int32_t type, int32_t options);
STGEOM_EXPORT int qo_db_xmledit_add_param(qo_xd *element, const qo_db_parm *slot, int32_t options,
                                          int32_t flags);
STGEOM_EXPORT int qo_db_xmledit_xd_to_hdr(qo_db_ff_entry *record, const qo_xd *element,
                                          int32_t type, qo_errext *err);

STGEOM_EXTERN_C_END

#endif

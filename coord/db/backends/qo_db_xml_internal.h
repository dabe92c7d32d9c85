/* Shared by the XML codecs of record kinds and of object types: the record's element, its
 * attributes read and written, and texts cut to their capacity. Codes, numbers and messages
 * follow the CSV codecs' rules, whose helpers are used as they are. Nothing here is exported. */
#ifndef STGEOM_QO_DB_XML_INTERNAL_H
#define STGEOM_QO_DB_XML_INTERNAL_H

#include <string>

#include "coord/db/backends/qo_db_csv_internal.h"
#include "coord/db/backends/qo_db_xml.h"

namespace qo_xmlc {

// A new element named after the object type (upper case with writer flag 0x20).
qo_xd *Element(int32_t type, int32_t flags);
// Adds an attribute; one that does not fit is left out.
void Add(qo_xd *element, const char *name, const std::string &value);
// An attribute's value, the empty text when it is missing.
const char *Attr(const qo_xd *element, const char *name);
// A 16-bit text as UTF-8 of at most bytes - 1 bytes.
std::string Utf8Cut(const qo_uchar *text, int bytes);
// An optional code of the type: 0 when missing or not a code of the type.
int32_t Optional(int32_t type, const char *text);

}  // namespace qo_xmlc

#endif

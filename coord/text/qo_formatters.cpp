/* The formatter rows of the text forms: the object model declares the table and dispatches
 * through it, the text forms fill it with their writers and readers (WKT, WKT2, PROJ.4). */
#include "coord/core/model/qo_format.h"

#include "coord/core/base/qo_string.h"
#include "coord/text/qo_textforms.h"

const qo_formatter qo_formatters[4] = {
    {QO_FORMAT_WKT, QO_STRING_TYPE_WKT, qo_wkt_object_to_str, qo_wkt_str_to_object},
    {QO_FORMAT_WKT2, QO_STRING_TYPE_WKT, qo_wkt2_object_to_str, qo_wkt2_str_to_object},
    {QO_FORMAT_PROJ4, QO_STRING_TYPE_PROJ4, qo_proj4_object_to_str, qo_proj4_str_to_object},
    {0, 0, nullptr, nullptr},
};

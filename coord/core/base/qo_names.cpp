/* Names, abbreviations and macro names of the coordinate engine's object types and statuses, and
 * the auxiliary-sphere type names. Conversions only: no object is looked at here. */
#include "coord/core/base/qo_names.h"

#include "coord/core/base/qo_string.h"

// Three constant tables, each closed by an ending row, hold the texts, and every conversion is a
// linear scan of one of them. Number-to-text calls for types and statuses go through a shared row
// finder and then pick one column, while text-to-number calls compare the text with the rows
// directly. Nothing here is written after start-up, so no call order or lock is needed. Returned
// texts belong to the tables and must not be freed or changed.
STGEOM_EXTERN_C_BEGIN

const qo_name_type_row qo_name_types[] = {
    {QO_TYPE_GEOGCS, "geogcs", "gcs"},
    {QO_TYPE_PROJCS, "projcs", "pcs"},
    {QO_TYPE_COORDSYS, "coordsys", "crs"},
    {QO_TYPE_VERTCS, "vertcs", "vcs"},
    {QO_TYPE_GEOXYZCS, "geoxyzcs", "xyz"},
    {QO_TYPE_HVCOORDSYS, "hvcoordsys", "hvc"},
    {QO_TYPE_DATUM, "datum", "dat"},
    {QO_TYPE_VDATUM, "vdatum", "vdt"},
    {QO_TYPE_HVDATUM, "hvdatum", "hvd"},
    {QO_TYPE_GEOGTRAN, "geogtran", "gtf"},
    {QO_TYPE_VERTTRAN, "verttran", "vtf"},
    {QO_TYPE_TRANSFORM, "transform", "tfm"},
    {QO_TYPE_LINUNIT, "linunit", "lin"},
    {QO_TYPE_ANGUNIT, "angunit", "ang"},
    {QO_TYPE_SCALEUNIT, "scaleunit", "scl"},
    {QO_TYPE_AREAUNIT, "areaunit", "are"},
    {QO_TYPE_UNIT, "unit", "uni"},
    {QO_TYPE_PRIMEM, "primem", "pri"},
    {QO_TYPE_SPHEROID, "spheroid", "sph"},
    {QO_TYPE_METHOD, "method", "mth"},
    {QO_TYPE_HTMETHOD, "htmethod", "htm"},
    {QO_TYPE_VTMETHOD, "vtmethod", "vtm"},
    {QO_TYPE_PROJECTION, "projection", "prj"},
    {QO_TYPE_PARAMETER, "parameter", "par"},
    {QO_TYPE_AUTHORITY, "authority", "ath"},
    {QO_TYPE_DISPNAME, "dispname", "dsp"},
    {QO_TYPE_ADJHCS, "adjhcs", "adj"},
    {QO_TYPE_ARRAY, "array", "arr"},
    {QO_TYPE_AXIS, "axis", "axi"},
    {QO_TYPE_EPOCH, "epoch", "epc"},
    {QO_TYPE_REMARK, "remark", "rem"},
    {QO_TYPE_CONVERSION, "conversion", "cnv"},
    {QO_TYPE_METADATA, "metadata", "mda"},
    {QO_TYPE_EXTENT, "extent", "ext"},
    {0, nullptr, nullptr},
};

// The ending row is -1 because 0 is a real status here, so scans run while the status is not
// negative.
const qo_name_status_row qo_name_statuses[] = {
    {QO_STATUS_NONE, "QO_STATUS_NONE", "none"},
    {QO_STATUS_NEW, "QO_STATUS_NEW", "new"},
    {QO_STATUS_STRING, "QO_STATUS_STRING", "string"},
    {QO_STATUS_CODE, "QO_STATUS_CODE", "code"},
    {QO_STATUS_USER, "QO_STATUS_USER", "user"},
    {QO_STATUS_CODECHANGE, "QO_STATUS_CODECHANGE", "codechange"},
    {QO_STATUS_DISCONTINUED, "QO_STATUS_DISCONTINUED", "discontinued"},
    {QO_STATUS_DEAD, "QO_STATUS_DEAD", "dead"},
    {QO_STATUS_DONOTUSE, "QO_STATUS_DONOTUSE", "do_not_use"},
    {-1, nullptr, nullptr},
};

// Code 0 is a real entry, so the null name, not the code, ends this table.
const qo_auxs_code_name_row qo_auxs_code_name_tbl[] = {
    {QO_AUXS_SEMI_MAJOR_RADIUS, "Use_Semi_Major_Radius"},
    {QO_AUXS_SEMI_MINOR_RADIUS, "Use_Semi_Minor_Radius"},
    {QO_AUXS_AUTHALIC_RADIUS_ONLY, "Use_Authalic_Radius_Only"},
    {QO_AUXS_AUTHALIC_SPHERE, "Use_Authalic_Sphere"},
    {0, nullptr},
};

STGEOM_EXTERN_C_END

static_assert(sizeof(qo_name_types) / sizeof(qo_name_types[0]) == QO_NAME_TYPES_COUNT + 1);

namespace {

// Matches the whole value, not single bits: 0x3 finds the coordsys row, but 0x5 (geogcs with
// geoxyzcs) finds none and gives null.
const qo_name_type_row *type_row(int32_t type) {
  if (type <= 0) return nullptr;
  for (const qo_name_type_row *r = qo_name_types; r->type != 0; ++r)
    if (r->type == type) return r;
  return nullptr;
}

bool is_empty(const char *text) {
  return text == nullptr || text[0] == '\0';
}

// Status 0 stays "", and so does the do-not-use flag alone outside the low eight bits; the flag
// itself is never named, only the status it accompanies.
const qo_name_status_row *status_row(int32_t status) {
  // Bits above the low eight are ignored, so 0x100 counts as status 0 and gets no row.
  if ((status & 0xff) == 0) return nullptr;
  // Dropping the flag turns 0x84 into 0x4, named "code"; 0x80 alone becomes 0 and finds the "none"
  // row.
  const int32_t proper = status & QO_STATUS_MASK;
  for (const qo_name_status_row *r = qo_name_statuses; r->status >= 0; ++r)
    if (r->status == proper) return r;
  return nullptr;
}

}  // namespace

const char *qo_type_to_name(int32_t type) {
  const qo_name_type_row *r = type_row(type);
  return r ? r->name : "";
}

const char *qo_type_to_abbr(int32_t type) {
  const qo_name_type_row *r = type_row(type);
  return r ? r->abbr : "";
}

int32_t qo_name_to_type(const char *text) {
  if (is_empty(text)) return 0;
  for (const qo_name_type_row *r = qo_name_types; r->type != 0; ++r)
    if (qo_strcmp_i(text, r->name) == 0) return r->type;
  return 0;
}

// Accepts the full name as well as the abbreviation, so "datum" and "dat" both give 0x20.
int32_t qo_abbr_to_type(const char *text) {
  if (is_empty(text)) return 0;
  for (const qo_name_type_row *r = qo_name_types; r->type != 0; ++r)
    if (qo_strcmp_i(text, r->name) == 0 || qo_strcmp_i(text, r->abbr) == 0) return r->type;
  return 0;
}

const char *qo_status_to_string(int32_t status) {
  const qo_name_status_row *r = status_row(status);
  return r ? r->name : "";
}

const char *qo_status_to_macro(int32_t status) {
  const qo_name_status_row *r = status_row(status);
  return r ? r->macro : "";
}

// A leading digit selects the numeric reading, which is not checked against the table: "6" returns
// 6 although no row has it. Other texts may be a name or a macro name. The result 0 stands for
// "none" as well as for empty or unknown text.
int32_t qo_string_to_status(const char *text) {
  if (is_empty(text)) return 0;
  if (text[0] >= '0' && text[0] <= '9') {
    // Read the leading digits ourselves: the standard conversions stop at overflow, and only the
    // low eight bits matter, which unsigned wrap-around keeps.
    uint32_t value = 0;
    // Wrapping is modulo 2^32, a multiple of 256, so the low byte stays right: "4294967300" wraps
    // to 4. Reading stops at the first non-digit, so "16x" gives 16.
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p) value = value * 10u + (*p - '0');
    return static_cast<int32_t>(value & 0xffu);
  }
  for (const qo_name_status_row *r = qo_name_statuses; r->status >= 0; ++r)
    if (qo_strcmp_i(text, r->name) == 0 || qo_strcmp_i(text, r->macro) == 0) return r->status;
  return 0;
}

const char *qo_auxiliary_sphere_code_to_name(int32_t code) {
  for (const qo_auxs_code_name_row *r = qo_auxs_code_name_tbl; r->name != nullptr; ++r)
    if (r->code == code) return r->name;
  return "";
}

// Failure is -1 because 0 is the code of "Use_Semi_Major_Radius".
int32_t qo_auxiliary_sphere_name_to_code(const char *text) {
  if (is_empty(text)) return -1;
  for (const qo_auxs_code_name_row *r = qo_auxs_code_name_tbl; r->name != nullptr; ++r)
    if (qo_strcmp_i(text, r->name) == 0) return r->code;
  return -1;
}

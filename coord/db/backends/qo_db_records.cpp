/* The record vocabulary shared by every database back-end: record-type names and abbreviations,
 * and the size of each object type's data part. */
#include <cstddef>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"

extern "C" {

// Maps record-type bits to names and abbreviations and back by scanning one table, and gives the
// byte size of each object type's data struct. Scans stop at the row with type 0 and take the
// first match, so row order matters: QO_DB_REC_DATA appears twice, and its first row supplies
// "data" and "dat" while the last only lets "object" and "obj" be understood as input. The
// abbreviations become part of the file names the objedit and temp back-ends write, so changing
// one changes those names.
const qo_db_recname qo_factory_database_recnames[] = {
    {QO_DB_REC_DATA, "data", "dat"},
    {QO_DB_REC_CODECHANGE, "codechange", "chg"},
    {QO_DB_REC_DEPRECATED, "deprecated", "dep"},
    {QO_DB_REC_SYNONYM, "synonym", "syn"},
    {QO_DB_REC_CODERANGE, "coderange", "rng"},
    {QO_DB_REC_DISPNAME, "dispname", "dsp"},
    {QO_DB_REC_DESCRIPTION, "description", "dsc"},
    {QO_DB_REC_DEFSTRING, "defstring", "def"},
    {QO_DB_REC_AREAINFO, "areainfo", "inf"},
    {QO_DB_REC_AREACODE, "areacode", "aco"},
    {QO_DB_REC_VERSION, "version", "ver"},
    {QO_DB_REC_EXCEPTION, "exception", "exc"},
    {QO_DB_REC_GCSVCS, "gcsvcs", "gve"},
    {QO_DB_REC_AXIS, "axis", "axi"},
    {QO_DB_REC_ENSEMBLE, "ensemble", "ens"},
    {QO_DB_REC_EPOCH, "epoch", "epc"},
    {QO_DB_REC_DATA, "object", "obj"},
    {0, nullptr, nullptr},
};

// Matches one exact type value, not a mask; anything without a case gives 0. Linear, scale and
// area units share one struct, while angular units have their own.
int32_t qo_database_data_size(int32_t type) {
  switch (type) {
    case QO_TYPE_GEOGCS:
      return sizeof(qo_db_data_geogcs);
    case QO_TYPE_PROJCS:
      return sizeof(qo_db_data_projcs);
    case QO_TYPE_GEOXYZCS:
      return sizeof(qo_db_data_geoxyzcs);
    case QO_TYPE_HVCOORDSYS:
      return sizeof(qo_db_data_hvcoordsys);
    case QO_TYPE_VERTCS:
      return sizeof(qo_db_data_vertcs);
    case QO_TYPE_DATUM:
      return sizeof(qo_db_data_datum);
    case QO_TYPE_VDATUM:
      return sizeof(qo_db_data_vdatum);
    case QO_TYPE_GEOGTRAN:
      return sizeof(qo_db_data_geogtran);
    case QO_TYPE_VERTTRAN:
      return sizeof(qo_db_data_verttran);
    case QO_TYPE_LINUNIT:
    case QO_TYPE_SCALEUNIT:
    case QO_TYPE_AREAUNIT:
      return sizeof(qo_db_data_unit);
    case QO_TYPE_ANGUNIT:
      return sizeof(qo_db_data_angunit);
    case QO_TYPE_PRIMEM:
      return sizeof(qo_db_data_primem);
    case QO_TYPE_SPHEROID:
      return sizeof(qo_db_data_spheroid);
    case QO_TYPE_EXTENT:
      return sizeof(qo_db_data_extent);
    default:
      return 0;
  }
}

namespace {

// The first row of exactly one bit; null for 0, negative values, several bits or an unknown bit.
const qo_db_recname *row_of_bit(int32_t rectype) {
  // A single bit shares no bits with itself minus one: 8 & 7 is 0 and passes, 12 & 11 is 8 and is
  // refused. Testing the sign first also keeps the subtraction from overflowing on the smallest
  // int32_t.
  if (rectype <= 0 || (rectype & (rectype - 1)) != 0) return nullptr;
  for (const qo_db_recname *r = qo_factory_database_recnames; r->type; r++) {
    if (r->type == rectype) return r;
  }
  return nullptr;
}

}  // namespace

// Gives an empty string rather than null for an unknown bit, so callers can print or append the
// result without a check.
const char *qo_database_rectype_to_recname(int32_t rectype) {
  const qo_db_recname *r = row_of_bit(rectype);
  return r ? r->name : "";
}

const char *qo_database_rectype_to_recabbr(int32_t rectype) {
  const qo_db_recname *r = row_of_bit(rectype);
  return r ? r->abbr : "";
}

// Accepts the abbreviation or the full name, so "dat", "data", "obj" and "object" all give
// QO_DB_REC_DATA. Null, empty or unknown text gives 0, which no real row uses.
int32_t qo_database_recabbr_to_rectype(const char *text) {
  if (!text || !*text) return 0;
  for (const qo_db_recname *r = qo_factory_database_recnames; r->type; r++) {
    if (qo_strcmp_ci(text, r->abbr) == 0 || qo_strcmp_ci(text, r->name) == 0) return r->type;
  }
  return 0;
}

// Stricter than the abbreviation lookup: "data" is found, but "dat" gives 0.
int32_t qo_database_recname_to_rectype(const char *text) {
  if (!text || !*text) return 0;
  for (const qo_db_recname *r = qo_factory_database_recnames; r->type; r++) {
    if (qo_strcmp_ci(text, r->name) == 0) return r->type;
  }
  return 0;
}

}  // extern "C"

// Every record kind of the directory databases, built by hand from built-in codes, for the round
// trips of the CSV and XML codecs. The formats differ in what their texts may hold (the XML form
// carries markup characters, quotes and line breaks) and in the exception's second non-grid
// step, which only the XML form writes.
#ifndef STGEOM_TESTS_COORD_DB_BACKENDS_RECORD_KINDS_H
#define STGEOM_TESTS_COORD_DB_BACKENDS_RECORD_KINDS_H

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "coord/core/model/qo_axis.h"
#include "coord/db/backends/qo_db.h"

namespace record_kinds {

// What a format's cases hold of their own.
struct Texts {
  const char *synonym;            // the synonym record's name
  std::u16string display_name;    // the display name of a linear unit
  std::u16string description;     // the description of a geographic system
  int32_t second_step[2];         // the exception's second non-grid step: code and direction
};

struct Case {
  int32_t rectype, type;
  std::function<void(qo_db_ff_part &)> fill;
};

inline std::vector<Case> EveryRecordKind(const Texts &t) {
  return {
      {QO_DB_REC_CODECHANGE, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.codechange = {4326, 4269};
       }},
      {QO_DB_REC_DEPRECATED, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.deprecated = {4326, 0x20};
       }},
      // "Do not use" alone has no name of its own; it is written as its number.
      {QO_DB_REC_DEPRECATED, QO_TYPE_PROJCS,
       [](qo_db_ff_part &p) {
         p.deprecated = {3857, 0x80};
       }},
      {QO_DB_REC_SYNONYM, QO_TYPE_GEOGCS,
       [&t](qo_db_ff_part &p) {
         p.synonym = {"", "GCS_WGS_1984", "EPSG", 1};
         std::strcpy(p.synonym.synonym, t.synonym);
       }},
      {QO_DB_REC_CODERANGE, QO_TYPE_DATUM,
       [](qo_db_ff_part &p) {
         p.coderange = {600000, 600099, "ACME", "2.1"};
       }},
      {QO_DB_REC_DISPNAME, QO_TYPE_LINUNIT,
       [&t](qo_db_ff_part &p) {
         p.dispname.code = 9001;
         std::copy(t.display_name.begin(), t.display_name.end(), p.dispname.dispname);
       }},
      {QO_DB_REC_DESCRIPTION, QO_TYPE_GEOGCS,
       [&t](qo_db_ff_part &p) {
         p.description.code = 4326;
         std::copy(t.description.begin(), t.description.end(), p.description.description);
       }},
      {QO_DB_REC_DEFSTRING, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.defstring = {4326, "QO_GCS_TEST_MACRO"};
       }},
      {QO_DB_REC_AREAINFO, QO_TYPE_PROJCS,
       [](qo_db_ff_part &p) {
         p.areainfo.code = 3857;
         p.areainfo.type = QO_TYPE_PROJCS;
         std::u16string a = u"Europe", c = u"Continent";
         std::copy(a.begin(), a.end(), p.areainfo.area);
         std::copy(c.begin(), c.end(), p.areainfo.category);
       }},
      {QO_DB_REC_AREACODE, QO_TYPE_GEOGTRAN,
       [](qo_db_ff_part &p) {
         p.areacode = {1188, 1262, 4.5};
       }},
      {QO_DB_REC_AREACODE, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.areacode = {4326, 1262, 0};
       }},
      {QO_DB_REC_VERSION, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.version = {4326, "EPSG", "9.8.6"};
       }},
      {QO_DB_REC_EXCEPTION, QO_TYPE_GEOGTRAN,
       [&t](qo_db_ff_part &p) {
         p.exception = {4267, 4326, 1241, 1, 1188, 0, 1173, 1, t.second_step[0],
                        t.second_step[1]};
       }},
      {QO_DB_REC_GCSVCS, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.gcsvcs = {4326, 4979, 0};
       }},
      {QO_DB_REC_GCSVCS, QO_TYPE_VERTCS,
       [](qo_db_ff_part &p) {
         p.gcsvcs = {4326, 0, 5703};
       }},
      {QO_DB_REC_AXIS, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         p.axis = {4326, qo_axis_abbr_to_code("NE")};
       }},
      {QO_DB_REC_ENSEMBLE, QO_TYPE_DATUM,
       [](qo_db_ff_part &p) {
         p.ensemble = {6326, 6269};
       }},
      {QO_DB_REC_EPOCH, QO_TYPE_GEOGCS,
       [](qo_db_ff_part &p) {
         // Field by field, so the padding after the code stays zero.
         p.epoch.code = 4326;
         p.epoch.epoch = 2010.5;
         std::strcpy(p.epoch.model, "plate model");
       }},
  };
}

}  // namespace record_kinds

#endif  // STGEOM_TESTS_COORD_DB_BACKENDS_RECORD_KINDS_H

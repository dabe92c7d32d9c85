// The object factory over the built-in database: objects made by code, name, macro name and text
// with their parts, codes, authority and status; code changes and deprecations; the errors of
// the entry points; object codes of objects read from text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/core/model/qo_object_ptr.h"

namespace factory_objects_test {

namespace {

using Obj = qo_family::ObjectPtr;

std::string Name(const qo_struct_t *o) {
  char buf[QO_DB_NAME_SIZE] = "";
  return o ? qo_object_name(o, buf) : "";
}
std::string Auth(const qo_struct_t *o) {
  return o ? qo_header_get_auth_name(qo_header_get(o)) : "";
}

// Descriptions by code through the factory: a geographic system's, also asked for as a coordinate
// system; a transformation's remarks; none for a projected system, which has no description.
TEST(FactoryRoad, DescriptionsByCode) {
  auto rec = std::make_unique<qo_factory_record>();
  auto text = [&rec] {
    char buf[4 * QO_DB_DESCRIPTION_SIZE];
    qo_str_uni_to_utf8(buf, reinterpret_cast<const qo_db_rec_description *>(rec.get())->description,
                       static_cast<int>(sizeof buf));
    return std::string(buf);
  };
  for (int32_t type : {QO_TYPE_GEOGCS, QO_TYPE_COORDSYS}) {
    ASSERT_EQ(qo_factory_find_dsc(0, nullptr, type, 4326, rec.get()), 1) << type;
    EXPECT_EQ(text().rfind("WGS 84, datum World Geodetic System 1984 ensemble. ", 0), 0u) << text();
  }
  ASSERT_EQ(qo_factory_find_dsc(0, nullptr, QO_TYPE_TRANSFORM, 1314, rec.get()), 1);
  EXPECT_FALSE(text().empty());
  EXPECT_EQ(qo_factory_find_dsc(0, nullptr, QO_TYPE_COORDSYS, 32632, rec.get()), 0);
}

TEST(FactoryRoad, GeographicSystemByCodeCarriesItsPartsCodes) {
  qo_errext err{};
  Obj gcs(qo_factory_geogcs_errext(4326, &err));
  ASSERT_TRUE(gcs) << err.code << " " << err.text;
  EXPECT_EQ(qo_object_type(gcs.get()), QO_TYPE_GEOGCS);
  EXPECT_EQ(qo_object_code(gcs.get()), 4326);
  EXPECT_EQ(qo_object_code_external(gcs.get()), 4326);
  EXPECT_EQ(Name(gcs.get()), "GCS_WGS_1984");
  EXPECT_EQ(Name(qo_geogcs_datum(gcs.get())), "D_WGS_1984");
  EXPECT_EQ(Auth(gcs.get()), "EPSG");
  EXPECT_EQ(qo_object_status(gcs.get()), QO_STATUS_CODE);
  EXPECT_GT(qo_object_dbid(gcs.get()), 0);
  const qo_struct_t *datum = qo_geogcs_datum(gcs.get());
  EXPECT_EQ(qo_object_code(datum), 6326);
  EXPECT_EQ(qo_object_code(qo_datum_spheroid(datum)), 7030);
  EXPECT_EQ(qo_spheroid_axis(qo_datum_spheroid(datum)), 6378137.0);
  EXPECT_EQ(qo_object_code(qo_geogcs_primem(gcs.get())), 8901);
  EXPECT_EQ(qo_object_code(qo_geogcs_unit(gcs.get())), 9102);
  EXPECT_EQ(qo_geogcs_dimension(gcs.get()), 2);
  // The same object through the coordinate-system entry and with the ranges choosing the type.
  Obj cs(qo_factory_coordsys(4326));
  ASSERT_TRUE(cs);
  EXPECT_TRUE(qo_object_eq(cs.get(), gcs.get()));
  // A code only the projected ranges hold, which the built-in tables lack: null, no error.
  qo_err_clear(&err);
  EXPECT_FALSE(Obj(qo_factory_errext(102100, &err)));
  EXPECT_EQ(err.code, 0);
}

// Every object type of the built-in tables, made from one of its codes.
TEST(FactoryRoad, EveryTypeFromACode) {
  struct Case {
    int32_t type, code;
  } cases[] = {
      {QO_TYPE_GEOGCS, 4326},     {QO_TYPE_GEOGCS, 4979},     {QO_TYPE_PROJCS, 32633},
      {QO_TYPE_PROJCS, 3857},     {QO_TYPE_VERTCS, 5703},
      {QO_TYPE_HVCOORDSYS, 5498}, {QO_TYPE_DATUM, 6326},      {QO_TYPE_VDATUM, 5103},
      {QO_TYPE_GEOGTRAN, 1241},   {QO_TYPE_LINUNIT, 9001},    {QO_TYPE_ANGUNIT, 9102},
      {QO_TYPE_SCALEUNIT, 9201},  {QO_TYPE_PRIMEM, 8903},     {QO_TYPE_SPHEROID, 7019},
      {QO_TYPE_PROJECTION, 43006}, {QO_TYPE_METHOD, 9603},    {QO_TYPE_PARAMETER, 100001},
      {QO_TYPE_COORDSYS, 2154},   {QO_TYPE_UNIT, 9003},       {QO_TYPE_HVDATUM, 5103},
  };
  for (const Case &c : cases) {
    qo_errext err{};
    Obj o(qo_factory_by_type_errext(c.type, c.code, &err));
    ASSERT_TRUE(o) << std::hex << c.type << std::dec << " " << c.code << ": " << err.code << " "
                   << err.routine << " " << err.text;
    EXPECT_NE(qo_object_type(o.get()) & c.type, 0) << c.code;
    if (c.type != QO_TYPE_PROJECTION && c.type != QO_TYPE_METHOD &&
        c.type != QO_TYPE_PARAMETER) {
      EXPECT_EQ(qo_object_code(o.get()), c.code);
    }
  }
}

// Geocentric systems own no code range, so only the record step makes them.
TEST(FactoryRoad, GeocentricSystemHasNoRangeButARecord) {
  qo_errext err{};
  EXPECT_FALSE(Obj(qo_factory_geoxyzcs_errext(4978, &err)));
  EXPECT_EQ(err.code, 201);
  Obj xyz(qo_factory_create_by_type(0, QO_TYPE_GEOXYZCS, nullptr, 4978, &err));
  ASSERT_TRUE(xyz) << err.code;
  EXPECT_EQ(qo_object_code(xyz.get()), 4978);
}

TEST(FactoryRoad, VerticalTransformationFromACode) {
  // Any vertical transformation the tables hold is made with its parts.
  qo_factory_record rec{};
  int found = 0;
  for (int32_t i = 0; i < 50 && !found; i++) {
    if (qo_database_index(qo_database_id(0), QO_TYPE_VERTTRAN, QO_DB_REC_DATA, i, &rec) != 0) {
      break;
    }
    qo_errext err{};
    Obj vt(qo_factory_verttran_errext(rec.data.code, &err));
    if (vt) {
      found = 1;
      EXPECT_EQ(qo_object_code(vt.get()), rec.data.code);
    }
  }
  EXPECT_TRUE(found);
}

TEST(FactoryRoad, ProjectedSystemByCodeConvertsAsItsWkt) {
  Obj pcs(qo_factory_projcs(32633));
  ASSERT_TRUE(pcs);
  EXPECT_EQ(qo_object_code(pcs.get()), 32633);
  EXPECT_EQ(qo_object_code(qo_projcs_geogcs(pcs.get())), 4326);
  EXPECT_EQ(qo_object_code(qo_projcs_linunit(pcs.get())), 9001);
  char wkt[QO_OBJECT_STRING_SIZE];
  ASSERT_TRUE(qo_object_to_string(pcs.get(), wkt));
  Obj read(qo_object_from_string(wkt));
  ASSERT_TRUE(read) << wkt;
  double a[1][2] = {{15.0, 52.0}}, b[1][2] = {{15.0, 52.0}};
  ASSERT_EQ(qo_geog_to_proj(pcs.get(), 1, a), 1);
  ASSERT_EQ(qo_geog_to_proj(read.get(), 1, b), 1);
  EXPECT_EQ(a[0][0], b[0][0]);
  EXPECT_EQ(a[0][1], b[0][1]);
  // On the central meridian: false easting, and a northing of the meridian arc.
  EXPECT_NEAR(a[0][0], 500000.0, 1e-6);
  EXPECT_NEAR(a[0][1], 5761038.2, 1.0);
  // The object read from the text gets the database codes back.
  EXPECT_EQ(qo_factory_code(read.get()), 32633);
  EXPECT_EQ(qo_object_code(qo_projcs_geogcs(read.get())), 4326);
}

TEST(FactoryRoad, CodeChangeAndDeprecation) {
  // 4035 was replaced by 4047: the object is 4047's, remembers 4035 and says so by its status.
  Obj changed(qo_factory_geogcs(4035));
  ASSERT_TRUE(changed);
  EXPECT_EQ(qo_object_code(changed.get()), 4047);
  EXPECT_EQ(qo_object_get_orig_code(changed.get()), 4035);
  EXPECT_EQ(qo_object_status(changed.get()), QO_STATUS_CODECHANGE);
  qo_factory_codechange_side o{}, n{};
  ASSERT_EQ(qo_factory_codechange_lookup(QO_TYPE_GEOGCS, 4047, &o, &n), 0);
  EXPECT_EQ(o.code, 4035);
  EXPECT_EQ(n.code, 4047);
  EXPECT_STREQ(o.auth_name, "EPSG");
  EXPECT_STREQ(n.auth_name, "EPSG");
  EXPECT_EQ(qo_factory_codechange_lookup_old(QO_TYPE_GEOGCS, 4326, &o, &n), -1);
  // A deprecated code without a replacement is made, marked discontinued by its record.
  Obj deprecated(qo_factory_geogcs(4001));
  ASSERT_TRUE(deprecated);
  EXPECT_EQ(qo_object_code(deprecated.get()), 4001);
  EXPECT_EQ(qo_object_status(deprecated.get()), QO_STATUS_DISCONTINUED);
  EXPECT_EQ(qo_factory_codechange_lookup_old(QO_TYPE_GEOGCS, 4035, nullptr, nullptr), -1);
}

TEST(FactoryRoad, EntryPointErrors) {
  struct Case {
    int32_t type, code, error;
  } cases[] = {
      {QO_TYPE_PROJCS, 37001, 201},   // a code of the geographic ranges only
      {QO_TYPE_PROJCS, 4326, 0},      // in the projected ranges, but no projected record
      {0, 4326, 226},                 // nine types own the EPSG range
      {0, 99999999, 225},             // no type owns it
      {QO_TYPE_GEOGCS, 204000, 0},    // a custom code no database holds
      {QO_TYPE_LINUNIT, 9102, 201},   // an angular unit asked as linear
      {QO_TYPE_UNIT, 9102, 0},        // found as angular unit
  };
  for (const Case &c : cases) {
    qo_errext err{};
    Obj o(qo_factory_by_type_errext(c.type, c.code, &err));
    EXPECT_EQ(err.code, c.error) << c.code;
    if (c.error) {
      EXPECT_FALSE(o) << c.code;
      EXPECT_STREQ(err.routine, "qo_factory_by_type_errext");
      EXPECT_EQ(std::string(err.text).find(std::to_string(c.code)) != std::string::npos, true);
    }
  }
  // Inside the ranges but in no database: null and no error.
  qo_errext err{};
  EXPECT_FALSE(Obj(qo_factory_geogcs_errext(31999, &err)));
  EXPECT_EQ(err.code, 0);
}

TEST(FactoryText, CodesNamesMacrosAndTexts) {
  qo_errext err{};
  Obj a(qo_factory_object_from_string_by_type_errext(0, "4326", &err));
  ASSERT_TRUE(a) << err.code;
  EXPECT_EQ(qo_object_code(a.get()), 4326);
  Obj b(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "  4326"));
  ASSERT_TRUE(b);
  // A name: only with a type; the dataset's spelling is a synonym.
  Obj c(qo_factory_object_from_string_by_type(QO_TYPE_PROJCS, "WGS 84 / UTM zone 33N"));
  ASSERT_TRUE(c);
  EXPECT_EQ(qo_object_code(c.get()), 32633);
  Obj d(qo_factory_object_from_string_by_type_errext(0, "WGS_1984", &err));
  EXPECT_FALSE(d);
  EXPECT_EQ(err.code, 463);
  // The dataset's spelling through its synonym; the name without its prefix through the "GCS_"
  // retry, which only adds the prefix.
  Obj e(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "WGS 84"));
  ASSERT_TRUE(e);
  EXPECT_EQ(qo_object_code(e.get()), 4326);
  Obj e2(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "WGS_1984"));
  ASSERT_TRUE(e2);
  EXPECT_EQ(qo_object_code(e2.get()), 4326);
  EXPECT_FALSE(Obj(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "GCS_GCS_WGS_1984")));
  // Macro names, and a macro of the wrong type.
  Obj f(qo_factory_object_from_string_by_type(QO_TYPE_GEOGCS, "QO_GCS_WGS_1984"));
  ASSERT_TRUE(f);
  EXPECT_EQ(qo_object_code(f.get()), 4326);
  Obj g(qo_factory_object_from_string_by_type_errext(QO_TYPE_GEOGCS, "QO_PCS_WGS_1984_UTM_ZONE_33N",
                                                     &err));
  EXPECT_FALSE(g);
  EXPECT_EQ(err.code, 228);
  Obj h(qo_factory_object_from_string_by_type_errext(QO_TYPE_GEOGCS, "QO_GCS_NO_SUCH", &err));
  EXPECT_FALSE(h);
  EXPECT_EQ(err.code, 227);
  Obj i(qo_factory_object_from_string_errext("   ", &err));
  EXPECT_FALSE(i);
  EXPECT_EQ(err.code, 456);
  // An over-long name finds nothing.
  const std::string longname(200, 'x');
  Obj j(qo_factory_object_from_string_by_type_errext(QO_TYPE_GEOGCS, longname.c_str(), &err));
  EXPECT_FALSE(j);
  EXPECT_EQ(err.code, 463);
  // PROJ.4 with an init code gives the database's system.
  Obj k(qo_factory_object_from_string("+init=epsg:4326 +no_defs"));
  ASSERT_TRUE(k);
  EXPECT_EQ(qo_object_code(k.get()), 4326);
}

TEST(FactoryText, MacroNamesBothWays) {
  char buf[QO_DB_NAME_SIZE];
  EXPECT_EQ(qo_factory_int_to_defstring(QO_TYPE_COORDSYS, 4326, buf), 0);
  EXPECT_STREQ(buf, "QO_GCS_WGS_1984");
  EXPECT_NE(qo_factory_int_to_defstring(QO_TYPE_GEOGCS, 31999, buf), 0);
  EXPECT_STREQ(buf, "31999");
  EXPECT_EQ(qo_factory_int_to_defstring(QO_TYPE_GEOGCS, 0, buf), -1);
  EXPECT_STREQ(buf, "0");
  int32_t mask = 0;
  EXPECT_EQ(qo_factory_defstring_to_int(QO_TYPE_COORDSYS, &mask, " 4326"), 4326);
  EXPECT_EQ(mask, QO_TYPE_COORDSYS);
  EXPECT_EQ(qo_factory_defstring_to_int(QO_TYPE_GEOGCS, &mask, "4326"), 4326);
  EXPECT_EQ(mask, QO_TYPE_GEOGCS);
  EXPECT_EQ(qo_factory_defstring_to_int(QO_TYPE_GEOGCS, &mask, "999999999"), 0);
  EXPECT_EQ(qo_factory_defstring_to_int(QO_TYPE_GEOGCS, &mask, "-1"), 0);
  EXPECT_EQ(qo_factory_defstring_to_int(QO_TYPE_COORDSYS, &mask, "QO_PCS_WGS_1984_UTM_ZONE_33N"),
            32633);
  EXPECT_EQ(mask, QO_TYPE_PROJCS);
}

TEST(FactoryText, SynonymLookupCallbacks) {
  char buf[QO_DB_NAME_SIZE], orig[QO_DB_NAME_SIZE];
  // The dataset's spelling with no authority given: found through the retry with "EPSG".
  const char *r = qo_factory_synonym_lookup_by_synonym(QO_TYPE_GEOGCS, "WGS 84", nullptr, buf, orig);
  EXPECT_STREQ(r, "WGS_1984");
  EXPECT_STREQ(orig, "WGS 84");
  const char *same = "No_Such_Name";
  EXPECT_EQ(qo_factory_synonym_lookup_by_synonym(QO_TYPE_GEOGCS, same, nullptr, buf, orig), same);
  EXPECT_EQ(qo_factory_synonym_lookup_by_synonym(QO_TYPE_GEOGCS, same, nullptr, nullptr, orig),
            same);
}

TEST(FactoryCodes, ObjectsReadFromTextGetDatabaseCodes) {
  Obj gcs(qo_factory_geogcs(4326));
  ASSERT_TRUE(gcs);
  char wkt[QO_OBJECT_STRING_SIZE];
  ASSERT_TRUE(qo_object_to_string(gcs.get(), wkt));
  Obj read(qo_object_from_string(wkt));
  ASSERT_TRUE(read);
  // Code 0 is looked up only by the const-internal form; a new object's code always.
  qo_object_code_set(read.get(), 0, 0, 0, 0, "", "");
  EXPECT_EQ(qo_factory_code_const(read.get()), 0);
  EXPECT_EQ(qo_factory_code_const_internal(read.get()), 4326);
  EXPECT_EQ(qo_object_code(read.get()), 0);
  qo_object_code_set(read.get(), -1, -1, 0, 0, "", "");
  EXPECT_EQ(qo_factory_code_validate(read.get()), 0);
  EXPECT_EQ(qo_object_code(read.get()), 4326);
  EXPECT_EQ(qo_object_code(qo_geogcs_datum(read.get())), 6326);
  EXPECT_EQ(Auth(read.get()), "EPSG");
  // With another datum name the system is no database object; its spheroid and unit still are.
  std::string text(wkt);
  const std::string datum = "\"D_WGS_1984\",SPHEROID";
  const size_t at = text.find(datum);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, datum.size(), "\"D_Someplace\",SPHEROID");
  Obj other(qo_object_from_string(text.c_str()));
  ASSERT_TRUE(other);
  EXPECT_EQ(qo_factory_code(other.get()), 0);
  EXPECT_EQ(qo_object_code(qo_datum_spheroid(qo_geogcs_datum(other.get()))), 7030);
  EXPECT_EQ(qo_object_code(qo_geogcs_unit(other.get())), 9102);
}

TEST(FactoryMetadata, AreaOfUse) {
  Obj m(qo_factory_metadata(QO_TYPE_PROJCS, 32633));
  ASSERT_TRUE(m);
  EXPECT_EQ(qo_object_type(m.get()), QO_TYPE_METADATA);
  EXPECT_FALSE(Obj(qo_factory_metadata(QO_TYPE_DATUM, 6326)));
  EXPECT_FALSE(Obj(qo_factory_metadata(QO_TYPE_GEOGCS, 31999)));
}

TEST(FactoryMisc, EnsemblesCodeMapsAndUnitTypes) {
  EXPECT_EQ(qo_factory_datum_is_ensemble_bucket(6326), 1);
  EXPECT_EQ(qo_factory_datum_is_ensemble_bucket(6267), 0);
  EXPECT_EQ(qo_factory_gcs_code_to_g3d_code(4326), 4979);
  Obj deg(qo_unit_new("Degree", 0.017453292519943295));
  ASSERT_TRUE(deg);
  EXPECT_EQ(qo_factory_type(deg.get()), QO_TYPE_ANGUNIT);
  Obj metre(qo_factory_linunit(9001));
  ASSERT_TRUE(metre);
  EXPECT_EQ(qo_factory_type(metre.get()), QO_TYPE_LINUNIT);
}

}  // namespace

}  // namespace factory_objects_test

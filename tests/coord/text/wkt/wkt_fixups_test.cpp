// Fix-ups of known foreign definitions: each row's effect on the definitions it names, the
// near misses it leaves alone, idempotence, and the WKT2 twins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt/qo_wkt_fixups.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_fixups_test {

namespace {

using Obj = qo_family::ObjectPtr;

// Copies the name out of the object's header into a string of its own, so a value taken before a
// fix-up call can still be compared after it. Datums, geographic systems and projections are all
// read this way.
std::string stored_name(const qo_struct_t *o) {
  return qo_header_get_name(qo_header_get(o));
}

// Only name and datum are quoted here; spheroid, primem and unit arrive as finished bracket
// contents with their own quotes and numbers. kDegree, for example, yields
// UNIT["Degree",0.0174532925199433].
std::string geogcs_text(const std::string &name, const std::string &datum,
                        const std::string &spheroid, const std::string &primem,
                        const std::string &unit) {
  return "GEOGCS[\"" + name + "\",DATUM[\"" + datum + "\",SPHEROID[" + spheroid + "]],PRIMEM[" +
         primem + "],UNIT[" + unit + "]]";
}

// These constants are the text between an element's brackets: the quoted name, then the numbers.
// The same string can therefore go into geogcs_text or straight into a DATUM text.
const char kIntl1924[] = "\"International_1924\",6378388.0,297.0";
const char kClarkeIgn[] = "\"Clarke_1880_IGN\",6378249.2,293.4660212936269";
const char kGreenwich[] = "\"Greenwich\",0.0";
const char kDegree[] = "\"Degree\",0.0174532925199433";
const char kGrad[] = "\"Grad\",0.01570796326794897";

// A failed read is recorded without ending the test, because a fatal gtest assertion cannot be
// used in a function that returns a value. The result may then be null, so callers check it before
// use.
Obj read_geogcs(const std::string &text) {
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(text.c_str(), nullptr, &err));
  EXPECT_NE(g, nullptr) << text << ": " << err.code << " " << err.text;
  return g;
}

// The rename needs the datum name, spheroid name, axis and inverse flattening to match together.
// The last three rows each alter one spheroid property (axis 6378388.1, inverse flattening 296.0,
// name Hayford_1909), and each keeps the old datum name.
TEST(WktFixupsTest, HongKongDatum) {
  struct Case {
    const char *spheroid;
    const char *expected;
  } cases[] = {
      {kIntl1924, "D_Hong_Kong_1963_67"},
      {"\"International_1924\",6378388.1,297.0", "D_Hong_Kong_1963"},
      {"\"International_1924\",6378388.0,296.0", "D_Hong_Kong_1963"},
      {"\"Hayford_1909\",6378388.0,297.0", "D_Hong_Kong_1963"},
  };
  for (const Case &c : cases) {
    qo_errext err = {};
    const std::string text =
        std::string("DATUM[\"D_Hong_Kong_1963\",SPHEROID[") + c.spheroid + "]]";
    Obj d(qo_wkt_datum_from_str(text.c_str(), nullptr, &err));
    ASSERT_NE(d, nullptr) << text;
    EXPECT_EQ(stored_name(d.get()), c.expected) << text;
  }
  // Other datums keep their names; a second pass changes nothing.
  qo_errext err = {};
  // The spheroid is the very one that triggers the rename in the first row, so the datum name
  // alone decides here.
  Obj other(
      qo_wkt_datum_from_str("DATUM[\"D_Hong_Kong_1980\",SPHEROID[\"International_1924\","
                            "6378388.0,297.0]]",
                            nullptr, &err));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(stored_name(other.get()), "D_Hong_Kong_1980");
  // This datum comes from the object model instead of the reader, and the fix-up is called by
  // hand, twice. The constructor is given the flattening, 1/297, where the text form carries the
  // inverse, 297.0.
  Obj d(qo_datum_new("D_Hong_Kong_1963",
                     qo_spheroid_new("International_1924", 6378388.0, 1.0 / 297.0)));
  ASSERT_NE(d, nullptr);
  qo_wkt_datum_special_cases(d.get());
  qo_wkt_datum_special_cases(d.get());
  EXPECT_EQ(stored_name(d.get()), "D_Hong_Kong_1963_67");
}

// The Hong Kong system follows its datum: an axis of 6378388.1 keeps the old datum name, and the
// system name stays too. The Carthage and Voirol rows gain _Grad only with the unit in grads, the
// Greenwich meridian and the matching datum; a degree unit, the Paris meridian or D_Carthage_1934
// each prevents it. A match made despite different case or blanks still stores the canonical
// spelling.
TEST(WktFixupsTest, GeographicRows) {
  struct Case {
    std::string text;
    const char *expected;
  } cases[] = {
      // The datum is fixed first, so both renames happen in one read.
      {geogcs_text("GCS_Hong_Kong_1963", "D_Hong_Kong_1963", kIntl1924, kGreenwich, kDegree),
       "GCS_Hong_Kong_1963_67"},
      {geogcs_text("GCS_Hong_Kong_1963", "D_Hong_Kong_1963",
                   "\"International_1924\",6378388.1,297.0", kGreenwich, kDegree),
       "GCS_Hong_Kong_1963"},
      {geogcs_text("GCS_Hong_Kong_1963", "D_Hong_Kong_1963", kIntl1924, kGreenwich, kGrad),
       "GCS_Hong_Kong_1963"},
      {geogcs_text("GCS_Carthage", "D_Carthage", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Carthage_Grad"},
      {geogcs_text("GCS_Carthage", "D_Carthage", kClarkeIgn, kGreenwich, kDegree), "GCS_Carthage"},
      {geogcs_text("GCS_Carthage", "D_Carthage", kClarkeIgn, "\"Paris\",2.33722917", kGrad),
       "GCS_Carthage"},
      {geogcs_text("GCS_Carthage", "D_Carthage_1934", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Carthage"},
      {geogcs_text("GCS_Voirol_1875", "D_Voirol_1875", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Voirol_1875_Grad"},
      // Case, blanks and underscores do not count in the names compared.
      {geogcs_text("gcs voirol 1879", "D_Voirol_1879", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Voirol_1879_Grad"},
      {geogcs_text("GCS_Voirol_1879", "d voirol 1879", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Voirol_1879_Grad"},
      {geogcs_text("GCS_Voirol_1879", "D_Voirol_1875", kClarkeIgn, kGreenwich, kGrad),
       "GCS_Voirol_1879"},
  };
  for (const Case &c : cases) {
    Obj g = read_geogcs(c.text);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(stored_name(g.get()), c.expected) << c.text;
    // The read has already applied the fix-ups, so this is the settled name. The explicit call
    // after it must change nothing, whether the row was renamed or left alone.
    const std::string once = stored_name(g.get());
    qo_wkt_geogcs_special_cases(g.get());
    EXPECT_EQ(stored_name(g.get()), once) << c.text;
  }
  // Reads the first row again to check the datum inside the system, since the loop looks at the
  // system's own name only. That row has to stay the Hong Kong case in which both names change.
  Obj hk = read_geogcs(cases[0].text);
  EXPECT_EQ(stored_name(qo_geogcs_datum(hk.get())), "D_Hong_Kong_1963_67");
}

// A projected system made by the object model, as the projected readers make it.
struct Projected {
  Obj pcs;
  // Borrowed from pcs and valid only while pcs lives. It stays null when construction fails, so
  // tests assert pcs before indexing it.
  qo_struct_t **slots = nullptr;
};

// Builds the system without parsing a PROJCS text, so the tests can call the projected fix-up
// themselves and see its effect. Each parameter goes to the slot qo_parameter_index gives it,
// whatever its place in the list. Any failure is recorded and an empty Projected is returned.
Projected make_projcs(const char *name, const std::string &geogcs, const char *projection,
                      const std::vector<std::pair<const char *, double>> &parameters,
                      const char *unit_name, double unit_factor) {
  Projected out;
  qo_errext err = {};
  Obj gcs = read_geogcs(geogcs);
  Obj prj(qo_projlist_projection_from_name(projection, &err));
  EXPECT_NE(prj, nullptr) << projection;
  // Leaves before any parameter or unit exists; the two Obj holders free whatever was made.
  if (gcs == nullptr || prj == nullptr) return out;
  // Slots without a parameter stay null, and the constructor gets the whole array. The clean-up
  // loop below also passes these nulls to qo_object_del.
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (const auto &[parm, value] : parameters) {
    qo_struct_t *p = qo_parameter_new(parm, value);
    // A negative index means the name has no slot, so the parameter is deleted at once because
    // nothing else would hold it. List each parameter only once: a second one with the same index
    // would overwrite the first pointer.
    const int32_t k = qo_parameter_index(p);
    EXPECT_GE(k, 0) << parm;
    if (k < 0) {
      qo_object_del(p);
      continue;
    }
    slots[k] = p;
  }
  qo_struct_t *unit = qo_linunit_new(unit_name, unit_factor);
  // The holders keep the geographic system and projection during the call. Only a successful call
  // hands over those two, the parameters and the unit; after a failure all of them still belong to
  // this function.
  out.pcs.reset(qo_projcs_new_errext(name, gcs.get(), prj.get(), slots, unit, &err));
  EXPECT_NE(out.pcs, nullptr) << name << ": " << err.code << " " << err.text;
  if (out.pcs == nullptr) {
    for (qo_struct_t *p : slots) qo_object_del(p);
    qo_object_del(unit);
    return out;
  }
  // The new system now owns both objects. Without the releases they would be deleted twice, and
  // releasing before the null check would leak them on failure.
  gcs.release();
  prj.release();
  // Taken from the finished object, because the local slots array ends with this function.
  out.slots = qo_projcs_parameters_ptr(out.pcs.get());
  return out;
}

const std::string kOsgb = geogcs_text("GCS_OSGB_1936", "D_OSGB_1936",
                                      "\"Airy_1830\",6377563.396,299.3249646", kGreenwich, kDegree);
const std::string kBelge =
    geogcs_text("GCS_Belge_1972", "D_Belge_1972", kIntl1924, kGreenwich, kDegree);

// The defaults give exactly the definition the fix-up corrects, and each argument turns it into a
// near miss. The scale 0.999601272 is only 3e-10 above the corrected 0.9996012717.
Projected british_grid(const char *unit_name = "Meter", double unit_factor = 1.0,
                       double scale = 0.999601272) {
  return make_projcs("British_National_Grid", kOsgb, "Transverse_Mercator",
                     {{"False_Easting", 400000.0},
                      {"False_Northing", -100000.0},
                      {"Central_Meridian", -2.0},
                      {"Scale_Factor", scale},
                      {"Latitude_Of_Origin", 49.0}},
                     unit_name, unit_factor);
}

Projected belge_lambert(double sp1 = 49.8333339) {
  return make_projcs("Belge_Lambert_1972", kBelge, "Lambert_Conformal_Conic",
                     {{"False_Easting", 150000.01256},
                      {"False_Northing", 5400088.4378},
                      {"Central_Meridian", 4.367486666666666},
                      {"Standard_Parallel_1", sp1},
                      {"Standard_Parallel_2", 51.16666723333333},
                      {"Latitude_Of_Origin", 90.0}},
                     "Meter", 1.0);
}

TEST(WktFixupsTest, BritishNationalGridScaleFactor) {
  Projected bng = british_grid();
  ASSERT_NE(bng.pcs, nullptr);
  qo_wkt_projcs_special_cases(bng.pcs.get());
  // Slot 5 holds the scale factor, slot 0 the false easting and slot 1 the false northing. The
  // comparison is exact, so the fix-up has to store this very number and not one merely close to
  // it.
  EXPECT_EQ(qo_parameter_value(bng.slots[5]), 0.9996012717);
  qo_wkt_projcs_special_cases(bng.pcs.get());
  EXPECT_EQ(qo_parameter_value(bng.slots[5]), 0.9996012717);
  EXPECT_EQ(qo_parameter_value(bng.slots[0]), 400000.0);

  // The grid in feet is another definition and keeps its value.
  Projected feet = british_grid("Foot", 0.3048);
  ASSERT_NE(feet.pcs, nullptr);
  qo_wkt_projcs_special_cases(feet.pcs.get());
  EXPECT_EQ(qo_parameter_value(feet.slots[5]), 0.999601272);

  Projected other = british_grid("Meter", 1.0, 0.9996);
  ASSERT_NE(other.pcs, nullptr);
  qo_wkt_projcs_special_cases(other.pcs.get());
  EXPECT_EQ(qo_parameter_value(other.slots[5]), 0.9996);
}

// Both false origin values are rounded to three decimals: 150000.01256 becomes 150000.013 and
// 5400088.4378 becomes 5400088.438.
TEST(WktFixupsTest, BelgeLambertFalseOrigin) {
  Projected bl = belge_lambert();
  ASSERT_NE(bl.pcs, nullptr);
  qo_wkt_projcs_special_cases(bl.pcs.get());
  EXPECT_EQ(qo_parameter_value(bl.slots[0]), 150000.013);
  EXPECT_EQ(qo_parameter_value(bl.slots[1]), 5400088.438);
  qo_wkt_projcs_special_cases(bl.pcs.get());
  EXPECT_EQ(qo_parameter_value(bl.slots[0]), 150000.013);

  // Only the first parallel differs, yet both false origin values must survive, so the fix-up may
  // not judge by the easting and northing alone.
  Projected near = belge_lambert(49.8333333);
  ASSERT_NE(near.pcs, nullptr);
  qo_wkt_projcs_special_cases(near.pcs.get());
  EXPECT_EQ(qo_parameter_value(near.slots[0]), 150000.01256);
  EXPECT_EQ(qo_parameter_value(near.slots[1]), 5400088.4378);
}

TEST(WktFixupsTest, Wkt2TwinsAndOtherObjects) {
  // The text names D_Hong_Kong_1980, which the reader leaves alone. Setting the 1963 name
  // afterwards gives a datum that no fix-up has touched, so the rename below can only come from
  // the WKT2 function.
  Obj hk = read_geogcs(
      geogcs_text("GCS_Hong_Kong_1963", "D_Hong_Kong_1980", kIntl1924, kGreenwich, kDegree));
  ASSERT_NE(hk, nullptr);
  qo_struct_t *datum = qo_geogcs_datum(hk.get());
  qo_header_set_name(qo_header_get(datum), "D_Hong_Kong_1963");
  qo_wkt2_datum_special_cases(datum);
  EXPECT_EQ(stored_name(datum), "D_Hong_Kong_1963_67");
  qo_wkt2_geogcs_special_cases(hk.get());
  EXPECT_EQ(stored_name(hk.get()), "GCS_Hong_Kong_1963_67");

  Projected bng = british_grid();
  Projected bl = belge_lambert();
  ASSERT_NE(bng.pcs, nullptr);
  ASSERT_NE(bl.pcs, nullptr);
  qo_wkt2_projcs_special_cases(bng.pcs.get());
  qo_wkt2_projcs_special_cases(bl.pcs.get());
  EXPECT_EQ(qo_parameter_value(bng.slots[5]), 0.9996012717);
  EXPECT_EQ(qo_parameter_value(bl.slots[0]), 150000.013);
  EXPECT_EQ(qo_parameter_value(bl.slots[1]), 5400088.438);

  // Objects of another type, and null, are left alone.
  for (auto fn :
       {qo_wkt_datum_special_cases, qo_wkt_geogcs_special_cases, qo_wkt_projcs_special_cases,
        qo_wkt2_datum_special_cases, qo_wkt2_geogcs_special_cases, qo_wkt2_projcs_special_cases}) {
    // All six functions share one signature, which lets them sit in one list. Each gets null
    // first, then a projection, a type none of them handles; the check after the loop shows its
    // name unchanged.
    fn(nullptr);
    fn(bng.pcs.get() == nullptr ? nullptr : qo_projcs_projection(bng.pcs.get()));
  }
  EXPECT_EQ(stored_name(qo_projcs_projection(bng.pcs.get())), "Transverse_Mercator");
}

}  // namespace

}  // namespace wkt_fixups_test

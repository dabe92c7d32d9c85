// Projected-system information and projection properties: the refusals of the information record,
// the property bits and classes by projection and parameters, and the keyword texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace pcsinfo_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// Squared eccentricity of the WGS 84 ellipsoid, f * (2 - f) with f = 1 / 298.257223563.
constexpr double kWgs84E2 = 0.0066943799901413165;

// An inverse flattening of 0 stands for a sphere: it is passed on as flattening 0 instead of being
// divided into 1.
qo_struct_t *gcs(double inverse_flattening) {
  qo_struct_t *datum = qo_datum_new(
      "D", qo_spheroid_new("S", 6378137.0, inverse_flattening ? 1 / inverse_flattening : 0.0));
  return qo_geogcs_new("GCS", datum, nullptr, qo_angunit_new("Degree", kDegree));
}

TEST(PcsinfoTest, GenerateRefusesWhatIsNotAProjectedSystem) {
  EXPECT_EQ(qo_pcsinfo_generate(nullptr), nullptr);
  qo_struct_t *g = gcs(298.257223563);
  // A geographic system is a valid object but not a projected one. The refusal leaves it with the
  // caller, who deletes it below.
  EXPECT_EQ(qo_pcsinfo_generate_extended(g, QO_PCSINFO_EXTENT_EXACT), nullptr);
  qo_object_del(g);
  qo_pcsinfo_del(nullptr);
}

// factor is the unit's length in metres. The wanted values fit a margin of 100 m, turned into
// units, followed by rounding outward to a step of 100, 100, 10 and 0.1. In feet the margin is
// about 328, so 1000 becomes 1328 and then 1400. In kilometres it is 0.1, so 2.03 becomes 1.93 and
// then 1.9.
TEST(PcsinfoTest, ExtentGrowsAndRoundsOutwardByUnit) {
  struct Case {
    double factor;
    double min[2], max[2];
    double want_min[2], want_max[2];
  } cases[] = {
      {1.0, {-512.5, -20.0}, {512.5, 20.0}, {-700.0, -200.0}, {700.0, 200.0}},
      {0.3048, {-512.5, 0.0}, {512.5, 1000.0}, {-900.0, -400.0}, {900.0, 1400.0}},
      {10.0, {-1.0, 3.0}, {1.0, 4.0}, {-20.0, -10.0}, {20.0, 20.0}},
      {1000.0, {-1.25, 2.03}, {1.25, 2.98}, {-1.4, 1.9}, {1.4, 3.1}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.factor);
    qo_pcsinfo_impl::round_extent(c.factor, c.min, c.max);
    for (int i = 0; i < 2; ++i) {
      // The comparison is exact, so a bound such as -1.4 must come out as the very double the
      // literal gives.
      EXPECT_EQ(c.min[i], c.want_min[i]);
      EXPECT_EQ(c.max[i], c.want_max[i]);
    }
  }
}

TEST(PcsinfoTest, ClassesByCode) {
  EXPECT_EQ(qo_proj_class(43001), QO_PROJ_CLASS_CYLINDRIC);
  EXPECT_EQ(qo_proj_class(0), 0);
  EXPECT_EQ(qo_proj_class(43040), QO_PROJ_CLASS_MODIFIED_CYLINDRIC);
  EXPECT_EQ(qo_proj_class(43024), QO_PROJ_CLASS_PSEUDOCONIC);
  EXPECT_EQ(qo_proj_class(43062), QO_PROJ_CLASS_MODIFIED_CONIC);
  EXPECT_EQ(qo_proj_class(43052), QO_PROJ_CLASS_FACED);
  EXPECT_EQ(qo_proj_class(43042), QO_PROJ_CLASS_MODIFIED_AZIMUTHAL);
  // Every listed projection has a class.
  for (int32_t i = 0; i < qo_projlist_count(); ++i) {
    // A projection added to the list without a class fails here and is named in the message.
    EXPECT_NE(qo_proj_class(qo_projlist_from_indx(i)->code), 0) << qo_projlist_from_indx(i)->name;
  }
}

TEST(PcsinfoTest, PropertiesByProjectionAndParameters) {
  qo_parm_array parm = {};
  EXPECT_EQ(qo_proj_props(0, parm, 0.0), QO_PROJ_PROPERTY_ENTIRE_WORLD);
  EXPECT_EQ(qo_proj_props(QO_PRJ_MERCATOR, parm, kWgs84E2), 0x8602);
  // The third argument is the squared eccentricity. On an ellipsoid the auxiliary-sphere variant
  // loses the conformal bit 0x2; with 0 it has the same properties as plain Mercator.
  EXPECT_EQ(qo_proj_props(QO_PRJ_MERCATOR_AUXILIARY_SPHERE, parm, kWgs84E2), 0x8001);
  EXPECT_EQ(qo_proj_props(QO_PRJ_MERCATOR_AUXILIARY_SPHERE, parm, 0.0), 0x8602);
  EXPECT_EQ(qo_proj_props(QO_PRJ_PLATE_CARREE, parm, 0.0), 0x10020);

  // Stereographic on the ellipsoid: true direction from the centre only at a pole.
  const int32_t tdc = QO_PROJ_PROPERTY_TRUE_DIRECTION_CENTER;
  parm[6] = 90.0 * kDegree;
  EXPECT_TRUE(qo_proj_props(QO_PRJ_STEREOGRAPHIC, parm, kWgs84E2) & tdc);
  parm[6] = -kPi / 2;
  EXPECT_TRUE(qo_proj_props(QO_PRJ_STEREOGRAPHIC, parm, kWgs84E2) & tdc);
  parm[6] = 89.9 * kDegree;
  EXPECT_FALSE(qo_proj_props(QO_PRJ_STEREOGRAPHIC, parm, kWgs84E2) & tdc);
  // A NaN latitude must count as not being at a pole.
  parm[6] = std::nan("");
  EXPECT_FALSE(qo_proj_props(QO_PRJ_STEREOGRAPHIC, parm, kWgs84E2) & tdc);
  parm[6] = 0.0;

  // Option and auxiliary-sphere type are read as integers with a small nudge.
  parm[15] = 0.9995;
  EXPECT_EQ(qo_proj_props(QO_PRJ_FULLER, parm, 0.0), 0x8001);
  parm[15] = 0.0;
  EXPECT_EQ(qo_proj_props(QO_PRJ_FULLER, parm, 0.0), 0x14001);
  // -2 + 0.001 truncates to -1, an option other than 0, and bit 0x4000 disappears. With -1 the
  // option would read as 0 and the bit would stay.
  parm[15] = -2.0;  // -1 + 0.001 truncates to 0
  EXPECT_EQ(qo_proj_props(QO_PRJ_FULLER, parm, 0.0), 0x10001);
  parm[15] = 1.0;
  EXPECT_EQ(qo_proj_props(QO_PRJ_GOODE_HOMOLOSINE, parm, 0.0), 0x14004);
  // 2.9995 is read as type 3, which keeps the equal-area bit 0x4 on the ellipsoid; type 2 does
  // not.
  parm[12] = 2.9995;
  EXPECT_EQ(qo_proj_props(QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE, parm, kWgs84E2), 0x10004);
  parm[12] = 2.0;
  EXPECT_EQ(qo_proj_props(QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE, parm, kWgs84E2), 0x10001);
}

TEST(PcsinfoTest, SystemPropertiesComeFromItsProjectionAndSpheroid) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  slots[2] = qo_parameter_new("Central_Meridian", 0.0);
  slots[3] = qo_parameter_new("Standard_Parallel_1", 0.0);
  qo_struct_t *p = qo_projcs_new("P", gcs(0.0), qo_projection_new("Mercator"), slots, nullptr);
  // Starting from -1 shows that all four entries are written, including the two that end up 0.
  int32_t out[4] = {-1, -1, -1, -1};
  qo_projcs_properties(p, out);
  EXPECT_EQ(out[0], 0x8602);
  EXPECT_EQ(out[1], QO_PROJ_CLASS_CYLINDRIC);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 0);
  // Without a system the entries are cleared, so the Mercator values from the call before do not
  // linger.
  qo_projcs_properties(nullptr, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  qo_projcs_properties(p, nullptr);
  qo_projcs_del(p);
}

TEST(PcsinfoTest, KeywordTexts) {
  char buf[QO_PCS_PROJ_KWD_STR_SIZE];
  // Words follow the bits from low to high: 0x4 comes before 0x10000.
  EXPECT_STREQ(qo_pcs_proj_props_val_to_name_str(0x10004, buf), "eq-area,entire-world");
  EXPECT_STREQ(qo_pcs_proj_props_val_to_macro_str(0x10004, buf),
               "QO_PROJ_PROPERTY_EQ_AREA|QO_PROJ_PROPERTY_ENTIRE_WORLD");
  // A value with no known bit is written as a hexadecimal number instead of words.
  EXPECT_STREQ(qo_pcs_proj_props_val_to_macro_str(0x80000, buf), "0x80000");
  EXPECT_STREQ(qo_pcs_proj_props_val_to_name_str(0, buf), "0");
  EXPECT_EQ(qo_pcs_proj_props_val_to_name_str(1, nullptr), nullptr);
  EXPECT_EQ(qo_pcs_proj_props_str_to_val("conformal|QO_PROJ_PROPERTY_NOT_ENTIRE_WORLD"), 0x8002);
  // An unknown word is skipped and the words around it still count.
  EXPECT_EQ(qo_pcs_proj_props_str_to_val("eq-area,bogus"), 0x4);
  // Case does not matter, a space can stand for the hyphen, and a plus sign separates words like a
  // comma or a bar: 0x4 + 0x40000.
  EXPECT_EQ(qo_pcs_proj_props_str_to_val("EQ AREA + perspective"), 0x40004);
  EXPECT_EQ(qo_pcs_proj_props_str_to_val(""), 0);
  EXPECT_EQ(qo_pcs_proj_props_str_to_val(nullptr), 0);
  // Every property set writes to text and reads back.
  const int32_t all = 0x7ffff;
  EXPECT_EQ(qo_pcs_proj_props_str_to_val(qo_pcs_proj_props_val_to_macro_str(all, buf)), all);
  EXPECT_EQ(qo_pcs_proj_props_str_to_val(qo_pcs_proj_props_val_to_name_str(all, buf)), all);

  EXPECT_STREQ(qo_pcs_proj_class_val_to_name_str(21, buf), "pseudocylindric");
  EXPECT_STREQ(qo_pcs_proj_class_val_to_macro_str(40, buf), "QO_PROJ_CLASS_FACED");
  EXPECT_STREQ(qo_pcs_proj_class_val_to_name_str(0, buf), "0");
  // Classes are plain numbers, not bits, so an unknown one is written in decimal.
  EXPECT_STREQ(qo_pcs_proj_class_val_to_macro_str(25, buf), "25");
  EXPECT_EQ(qo_pcs_proj_class_str_to_val("Modified Conic"), 39);
  EXPECT_EQ(qo_pcs_proj_class_str_to_val("QO_PROJ_CLASS_AZIMUTHAL"), 10);
  // A system has one class, so a list of two is no match and gives 0 rather than a combination.
  EXPECT_EQ(qo_pcs_proj_class_str_to_val("conic,faced"), 0);
  EXPECT_EQ(qo_pcs_proj_class_str_to_val(nullptr), 0);
  EXPECT_EQ(qo_pcs_proj_props_list(), qo_pcs_proj_props_kwds);
  EXPECT_EQ(qo_pcs_proj_class_list()[9].value, 40);
  // The table has ten classes; an entry with value 0 ends it, so a caller can walk it without a
  // count.
  EXPECT_EQ(qo_pcs_proj_class_list()[10].value, 0);
}

}  // namespace

}  // namespace pcsinfo_test

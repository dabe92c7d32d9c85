// Coordinate-system dispatch over geographic and projected systems, and the geocentric system:
// construction with its refusals, ownership, equality by name, copies and metadata.
#include <gtest/gtest.h>

#include <string>

#include "tests/coord/core/model/sample_systems.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace coordsys_test {

namespace {

constexpr double kDegree = 0.017453292519943295;

qo_struct_t *gcs(const char *name = "GCS_WGS_1984") {
  return sample_systems::Wgs84Gcs(name);
}

qo_struct_t *pcs(const char *name = "World_Mercator") {
  return sample_systems::WorldMercator(name);
}

// The geographic system and the unit are made inside the call and belong to the result, so one
// delete frees all three.
qo_struct_t *geocentric(const char *name) {
  return qo_geoxyzcs_new(name, gcs(), qo_linunit_new("Meter", 1.0));
}

std::string name_of(const qo_struct_t *obj) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(obj, buf);
}

// The objects are raw pointers, freed by hand at the end, because the typed delete is itself under
// test. The geocentric system x is the odd one out: each dispatching call must treat it as no
// coordinate system.
TEST(CoordsysTest, DispatchOnEachKind) {
  qo_struct_t *g = gcs();
  qo_struct_t *p = pcs();
  qo_struct_t *x = geocentric("ITRF2008");
  EXPECT_TRUE(qo_coordsys_p(g));
  EXPECT_TRUE(qo_coordsys_p(p));
  EXPECT_FALSE(qo_coordsys_p(x));
  EXPECT_FALSE(qo_coordsys_p(nullptr));

  qo_struct_t *gc = qo_coordsys_clone(g);
  qo_struct_t *pc = qo_coordsys_clone(p);
  // Asserted, because the comparisons below make sense only if each copy has the kind of its
  // source.
  ASSERT_TRUE(qo_geogcs_p(gc));
  ASSERT_TRUE(qo_projcs_p(pc));
  EXPECT_TRUE(qo_coordsys_eq(g, gc));
  EXPECT_TRUE(qo_coordsys_eq(p, pc));
  EXPECT_EQ(qo_coordsys_clone(x), nullptr);
  EXPECT_EQ(qo_coordsys_clone(nullptr), nullptr);

  // One of each kind never matches, even over the same geographic system.
  EXPECT_TRUE(qo_geogcs_eq(qo_projcs_geogcs(p), g));
  EXPECT_FALSE(qo_coordsys_eq(p, g));
  EXPECT_FALSE(qo_coordsys_eq(g, p));
  // A second geocentric system with the same name equals x by its own rule, so the refusal of the
  // dispatching comparison comes from the kind and not from a difference in content.
  qo_struct_t *x2 = geocentric("ITRF2008");
  EXPECT_TRUE(qo_geoxyzcs_eq(x, x2));
  EXPECT_FALSE(qo_coordsys_eq(x, x2));

  qo_struct_t *other = pcs("Other");
  EXPECT_FALSE(qo_coordsys_eq(p, other));

  // Metadata goes to the member of the kind.
  qo_struct_t *meta = qo_metadata_new("Area", nullptr, 0, 0.0);
  ASSERT_NE(meta, nullptr);
  qo_coordsys_metadata_set(p, meta);
  // Read through both the dispatching getter and the projected one, which shows that the two refer
  // to the same member.
  EXPECT_EQ(qo_coordsys_metadata(p), meta);
  EXPECT_EQ(qo_projcs_metadata(p), meta);
  EXPECT_EQ(qo_coordsys_metadata(g), nullptr);
  qo_struct_t *meta2 = qo_metadata_new("Area", nullptr, 0, 0.0);
  qo_coordsys_metadata_set(x, meta2);  // not a coordinate system: nothing happens
  EXPECT_EQ(qo_geoxyzcs_metadata(x), nullptr);
  // The setter did not adopt it, so it is still the caller's to free. The earlier meta went to p
  // and is deleted along with it.
  qo_object_del(meta2);

  EXPECT_EQ(name_of(p), "World_Mercator");
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_coordsys_name(g, buf), "GCS_WGS_1984");

  qo_coordsys_del(nullptr);
  qo_coordsys_del(x);  // not a coordinate system: left alone
  EXPECT_TRUE(qo_geoxyzcs_p(x));
  for (qo_struct_t *o : {g, p, gc, pc, other}) qo_coordsys_del(o);
  // The general delete works for every kind, so it frees the two geocentric systems that the
  // coordinate-system delete skips.
  qo_object_del(x);
  qo_object_del(x2);
}

// The system g is refused along with a bad unit first and then used in a construction that
// succeeds, which shows that the failure did not consume it.
TEST(GeoxyzcsTest, RefusalsReportAndLeaveThePartsToTheCaller) {
  qo_errext err;
  qo_struct_t *g = gcs();
  qo_struct_t *deg = qo_angunit_new("Degree", kDegree);
  // An angular unit is refused, as the axes of a geocentric system need a linear one.
  EXPECT_EQ(qo_geoxyzcs_new_errext("X", g, deg, &err), nullptr);
  EXPECT_EQ(err.code, 323);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_STREQ(err.routine, "qo_geoxyzcs_ext_new_errext");
  EXPECT_STREQ(err.text, "X");
  qo_struct_t *m = qo_linunit_new("Meter", 1.0);
  // Here the unit is right, and the object in the place of the geographic system is wrong, which
  // gives a different code.
  EXPECT_EQ(qo_geoxyzcs_new_errext("X", deg, m, &err), nullptr);
  EXPECT_EQ(err.code, 331);
  EXPECT_STREQ(err.text, "X");

  // Of these 85 characters the object keeps 79, and the construction still succeeds with a
  // warning.
  std::string long_name(85, 'x');
  qo_struct_t *x =
      qo_geoxyzcs_ext_new_errext(long_name.c_str(), g, m, nullptr, qo_remark_new("note"), &err);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(err.code, QO_ERR_NAME_TOO_LONG);
  EXPECT_EQ(err.severity, QO_SEV_WARNING);
  EXPECT_EQ(name_of(x).size(), 79u);
  EXPECT_EQ(qo_geoxyzcs_geogcs(x), g);
  EXPECT_EQ(qo_geoxyzcs_unit(x), m);
  EXPECT_NE(qo_geoxyzcs_remark(x), nullptr);
  // This frees g, m and the remark too, since x adopted them. The degree unit was never adopted
  // and needs a delete of its own.
  qo_object_del(x);
  qo_object_del(deg);
}

TEST(GeoxyzcsTest, EqualityByNameWithoutPrefixRule) {
  qo_struct_t *a = geocentric("ITRF2008");
  // Case and the space are ignored, so this matches "ITRF2008".
  qo_struct_t *b = geocentric("itrf 2008");
  // The "GCS_" prefix is not dropped for geocentric systems, so this name counts as a different
  // one.
  qo_struct_t *c = geocentric("GCS_ITRF2008");
  // The name is the same and only the unit differs, so equality is not decided by the name alone.
  qo_struct_t *feet = qo_geoxyzcs_new("ITRF2008", gcs(), qo_linunit_new("Foot", 0.3048));
  EXPECT_TRUE(qo_geoxyzcs_eq(a, b));
  EXPECT_FALSE(qo_geoxyzcs_eq(a, c));
  EXPECT_FALSE(qo_geoxyzcs_eq(a, feet));
  EXPECT_FALSE(qo_geoxyzcs_eq(a, nullptr));
  for (qo_struct_t *o : {a, b, c, feet}) qo_object_del(o);
}

// The metadata and the code are set before copying, so that both can be looked for in the copy.
TEST(GeoxyzcsTest, CloneIsDeep) {
  qo_struct_t *a = geocentric("ITRF2008");
  qo_object_code_set(a, 5332, 5332, 0, 0, "EPSG", "");
  qo_geoxyzcs_metadata_set(a, qo_metadata_new("Area", nullptr, 0, 0.0));
  qo_struct_t *copy = qo_object_clone(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(qo_object_eq(a, copy));
  EXPECT_NE(qo_geoxyzcs_geogcs(copy), qo_geoxyzcs_geogcs(a));
  EXPECT_NE(qo_geoxyzcs_metadata(copy), nullptr);
  EXPECT_NE(qo_geoxyzcs_metadata(copy), qo_geoxyzcs_metadata(a));
  EXPECT_EQ(qo_object_code(copy), 5332);
  // The unit's name is read after the original is gone, which would fail if the copy shared its
  // parts.
  qo_object_del(a);
  EXPECT_EQ(name_of(qo_geoxyzcs_unit(copy)), "Meter");
  // Null is a valid argument that removes the metadata.
  qo_geoxyzcs_metadata_set(copy, nullptr);
  EXPECT_EQ(qo_geoxyzcs_metadata(copy), nullptr);
  qo_object_del(copy);
}

}  // namespace

}  // namespace coordsys_test

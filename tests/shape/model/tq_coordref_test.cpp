// Coordinate reference: grid setters, range derivation, precision switch, equality, cluster
// tolerances, descriptions and the string comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_spheroid.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_shape.h"

namespace tq_coordref_test {

namespace {

// Checks a coordinate reference through its C-style calls: grid values go in through setters that
// answer 0 or a negative status, and the tests read back either the fields or the getters. Ref
// owns one created reference for the length of a test and frees it on the way out, early ASSERT
// exits included. Call order matters throughout, since changing the grid, a tolerance or a system
// clears the srid, and an equal non-zero srid decides both comparison and duplication before the
// grid is looked at.
struct Ref {
  TqCoordRef *c = nullptr;
  Ref() { EXPECT_EQ(TqCoordRefCreate(&c), 0); }
  ~Ref() { TqCoordRefFree(c); }
};

// A fresh reference has to be usable at once: one unit per coordinate unit, rounding 1 and half of
// that as the half step. The stored precision_bits is 2 while the getter answers 0, so the field
// is an encoding and not the precision itself.
TEST(CoordRefLifecycle, CreateResetsToDefaults) {
  Ref r;
  // Four bytes are compared, so the terminating zero after the three letters belongs to the marker
  // too.
  EXPECT_EQ(std::memcmp(r.c->marker, "CrS", 4), 0);
  EXPECT_EQ(r.c->xy_units, 1);
  EXPECT_EQ(r.c->xy_round, 1);
  EXPECT_EQ(r.c->xy_half, 0.5);
  EXPECT_EQ(r.c->precision_bits, 2);
  int32_t precision = -1;
  EXPECT_EQ(TqCoordRefGetPrecision(r.c, &precision), 0);
  EXPECT_EQ(precision, 0);
  EXPECT_EQ(TqCoordRefCreate(nullptr), -2002);
  // A zero-filled reference carries no marker and is refused with -2023, while a null argument
  // gives -2002. Callers can therefore tell a missing pointer from a reference that was never
  // created.
  TqCoordRef inactive{};
  EXPECT_EQ(TqCoordRefSetSrId(&inactive, 1), -2023);
  double t;
  EXPECT_EQ(TqCoordRefGetXYClusterTol(r.c, nullptr), -2002);
  EXPECT_EQ(TqCoordRefGetXYClusterTol(&inactive, &t), -2023);
}

TEST(CoordRefGrid, SetXYRoundingAndLimits) {
  struct Case {
    double units, rounding;
  } cases[] = {{1000, 0.001}, {100, 0.01}, {10, 0.1}, {2, 0.1}, {1, 1}};
  Ref r;
  for (const Case &c : cases) {
    ASSERT_EQ(TqCoordRefSetXY(r.c, 0, 0, c.units), 0);
    EXPECT_DOUBLE_EQ(r.c->xy_round, c.rounding) << c.units;
    EXPECT_DOUBLE_EQ(r.c->xy_half, c.rounding / 2) << c.units;
  }
  // Units below 1 are refused on each axis with the same status.
  EXPECT_EQ(TqCoordRefSetXY(r.c, 0, 0, 0.5), -2003);
  EXPECT_EQ(TqCoordRefSetZ(r.c, 0, 0.5), -2003);
  EXPECT_EQ(TqCoordRefSetM(r.c, 0, 0.5), -2003);
  // The srid is set first so that the Z setter can be seen to clear it. A reference that kept its
  // srid after a grid change would still compare equal to one with the old grid.
  TqCoordRefSetSrId(r.c, 4326);
  EXPECT_EQ(TqCoordRefSetZ(r.c, -5, 10), 0);
  EXPECT_EQ(r.c->srid, 0);
  EXPECT_EQ(TqCoordRefSetSrId(r.c, -1), -2003);
}

// The units come from the longer side of the envelope: 2147483645 / 100 = 21474836.45 for both
// axes. The origin is then moved one grid step below the minimum, so that the minimum lands on 1
// and not on 0.
TEST(CoordRefGrid, EnvelopeDerivationMapsMinimumToOne) {
  Ref r;
  TqEnvelope e{0, 0, 100, 50};
  ASSERT_EQ(TqCoordRefSetXYByEnvelope(r.c, &e), 0);
  EXPECT_DOUBLE_EQ(r.c->xy_units, 21474836.45);
  EXPECT_DOUBLE_EQ(r.c->false_x, -1 / 21474836.45);
  EXPECT_DOUBLE_EQ(r.c->false_y, -1 / 21474836.45);
  EXPECT_EQ(r.c->derived_bits & TQ_DERIVED_XY, TQ_DERIVED_XY);
  // The second point has y = 100, above the envelope's top of 50, yet it still fits because both
  // axes share the units of the longer side: 100 * 21474836.45 + 1 = 2147483646.
  TqSimplePoint pts[2] = {{0, 0}, {100, 100}};
  TqSimpleIntPoint out[2];
  ASSERT_EQ(TqsSimplePointsToSystem(r.c, 2, pts, nullptr, nullptr, out, nullptr, nullptr), 0);
  EXPECT_EQ(out[0].x, 1);
  EXPECT_EQ(out[1].y, 2147483646);

  // An envelope of no width is refused although its height is 1.
  TqEnvelope bad{5, 0, 5, 1};
  EXPECT_EQ(TqCoordRefSetXYByEnvelope(r.c, &bad), -2022);
  EXPECT_EQ(TqCoordRefSetXYByEnvelope(r.c, nullptr), -2002);
  EXPECT_EQ(TqCoordRefSetZByRange(r.c, 3, 3), -2003);
  EXPECT_EQ(TqCoordRefSetMByRange(r.c, 0, 10), 0);
  // The same rule as for x and y, on a range of 10: 2147483645 / 10.
  EXPECT_DOUBLE_EQ(r.c->m_units, 214748364.5);
  EXPECT_EQ(r.c->derived_bits & TQ_DERIVED_M, TQ_DERIVED_M);
}

// Units worked out from a range are rescaled with the precision so that they go on filling the
// integer range, while units the caller gave stay as given. The derived_bits flags tell the two
// apart.
TEST(CoordRefPrecision, SwitchScalesDerivedUnitsOnly) {
  Ref r;
  TqEnvelope e{0, 0, 100, 50};
  ASSERT_EQ(TqCoordRefSetXYByEnvelope(r.c, &e), 0);
  ASSERT_EQ(TqCoordRefSetZ(r.c, 0, 1000), 0);  // given directly: never scaled
  const double u = r.c->xy_units;
  // Set after the grid calls, which would clear it. The precision switch itself keeps the srid.
  TqCoordRefSetSrId(r.c, 7);
  ASSERT_EQ(TqCoordRefSetPrecision(r.c, 64), 0);
  // The factor is the ratio of the two integer ranges, 9007199254740990 / 2147483645, which is
  // slightly more than 2^22.
  EXPECT_DOUBLE_EQ(r.c->xy_units, u * 4194304.005859374);
  EXPECT_EQ(r.c->z_units, 1000);
  EXPECT_EQ(r.c->srid, 7);
  int32_t p = 0;
  TqCoordRefGetPrecision(r.c, &p);
  EXPECT_EQ(p, 64);
  ASSERT_EQ(TqCoordRefSetPrecision(r.c, 0), 0);
  // Scaling up and back down goes through floating point, so only a relative error of 1e-15 is
  // allowed for, not exact equality.
  EXPECT_NEAR(r.c->xy_units, u, u * 1e-15);
  TqCoordRefGetPrecision(r.c, &p);
  EXPECT_EQ(p, 0);
  ASSERT_EQ(TqCoordRefSetPrecision(r.c, 32), 0);
  TqCoordRefGetPrecision(r.c, &p);
  EXPECT_EQ(p, 32);
  // A precision of 48 is accepted, but the getter still reads 32 afterwards; only the negative
  // value is an error.
  EXPECT_EQ(TqCoordRefSetPrecision(r.c, 48), 0);
  TqCoordRefGetPrecision(r.c, &p);
  EXPECT_EQ(p, 32);
  EXPECT_EQ(TqCoordRefSetPrecision(r.c, -1), -2003);
}

// Equality is decided in steps: two equal non-zero srids settle it at once, otherwise the grids,
// the cluster tolerances and the precision are compared. The steps below change one of these at a
// time.
TEST(CoordRefEquality, SridsGridsAndPrecision) {
  Ref a, b;
  TqCoordRefSetXY(a.c, -400, -400, 1000);
  TqCoordRefSetXY(b.c, -400, -400, 10);
  TqCoordRefSetSrId(a.c, 4326);
  TqCoordRefSetSrId(b.c, 4326);
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));  // same srid wins
  TqCoordRefSetSrId(b.c, 4269);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));

  // With no srid on b, the grids are compared. An origin difference of 0.0004 * 1000 = 0.4 grid
  // units is tolerated, while 0.001 below makes a whole unit and is not.
  TqCoordRefSetXY(b.c, -400.0004, -400, 1000);  // 0.4 system units apart
  TqCoordRefSetSrId(b.c, 0);
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));
  TqCoordRefSetXY(b.c, -400.001, -400, 1000);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));
  TqCoordRefSetXY(b.c, -400, -400, 1000);
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));

  TqCoordRefSetXYClusterTol(b.c, 0.5);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));
  // The last argument of 1 leaves the cluster tolerance out of the comparison.
  EXPECT_TRUE(TqCoordRefIsEqualEx(a.c, b.c, 1));
  TqCoordRefSetXYClusterTol(b.c, 0);

  TqCoordRefSetSrId(a.c, 0);
  TqCoordRefSetPrecision(b.c, 64);           // no derived units, so nothing is scaled
  // Precision 0 is compatible with 64, so an unset precision does not make two references differ;
  // two set precisions have to agree.
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));  // precision 0 against 64
  TqCoordRefSetPrecision(a.c, 32);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));  // 32 against 64

  TqCoordRef inactive{};
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, &inactive));
}

// Duplicating skips the copy when both sides already carry the same non-zero srid. A caller that
// edits a grid field directly, as done here with false_x, will not get it restored from the
// source.
TEST(CoordRefEquality, DuplicateCopiesGridButNotSameSrid) {
  Ref a, b;
  TqCoordRefSetXY(a.c, 1, 2, 100);
  TqCoordRefSetSrId(a.c, 9);
  EXPECT_EQ(TqCoordRefDuplicate(a.c, b.c), 0);
  EXPECT_EQ(b.c->xy_units, 100);
  EXPECT_EQ(b.c->srid, 9);
  b.c->false_x = 55;  // same non-zero srid: nothing copied
  EXPECT_EQ(TqCoordRefDuplicate(a.c, b.c), 0);
  EXPECT_EQ(b.c->false_x, 55);
  TqCoordRef inactive{};
  EXPECT_EQ(TqCoordRefDuplicate(&inactive, b.c), -2023);
}

// The units of basic must be a whole multiple of those of high, and its origin must not lie above
// the high one. Ratios of 2 and 1 pass, 1.5 fails, and so does an origin of -50 against -100.
TEST(CoordRefEquality, HighBasicCompatibility) {
  Ref high, basic;
  TqCoordRefSetXY(high.c, -100, -100, 1000);
  TqCoordRefSetXY(basic.c, -100, -100, 2000);  // ratio 2
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 0, 0), 0);
  TqCoordRefSetXY(basic.c, -100, -100, 1500);  // ratio 1.5
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 0, 0), -2020);
  TqCoordRefSetXY(basic.c, -50, -100, 1000);  // basic origin above the high one
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 0, 0), -2020);
  TqCoordRefSetXY(basic.c, -200, -200, 1000);
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 0, 0), 0);
  TqCoordRefSetZ(basic.c, 0, 3);
  TqCoordRefSetZ(high.c, 0, 2);
  // The Z units have a ratio of 3 / 2 = 1.5, which counts only when the third argument asks for Z
  // to be checked.
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 0, 0), 0);
  EXPECT_EQ(TqCoordrefHighBasicCompatible(high.c, basic.c, 1, 0), -2020);
}

// Without a coordinate system the default tolerance is two grid steps: 2 / 1000 = 0.002 for x and
// y, 2 / 10 = 0.2 for z. M was never set here and gives 2.0.
TEST(CoordRefClusterTol, DefaultsWithoutCoordinateSystem) {
  Ref r;
  TqCoordRefSetXY(r.c, 0, 0, 1000);
  TqCoordRefSetZ(r.c, 0, 10);
  TqCoordRefSetSrId(r.c, 5);
  EXPECT_EQ(TqCoordRefSetDefaultXYClusterTol(r.c), 0);
  EXPECT_EQ(TqCoordRefSetDefaultZClusterTol(r.c), 0);
  EXPECT_EQ(TqCoordRefSetDefaultMClusterTol(r.c), 0);
  double t = 0;
  EXPECT_EQ(TqCoordRefGetXYClusterTol(r.c, &t), 0);
  EXPECT_DOUBLE_EQ(t, 0.002);
  TqCoordRefGetZClusterTol(r.c, &t);
  EXPECT_DOUBLE_EQ(t, 0.2);
  TqCoordRefGetMClusterTol(r.c, &t);
  EXPECT_DOUBLE_EQ(t, 2.0);
  EXPECT_EQ(r.c->srid, 5);  // defaults keep the srid
  EXPECT_EQ(TqCoordRefSetXYClusterTol(r.c, -1), -2003);
  EXPECT_EQ(TqCoordRefSetXYClusterTol(r.c, 0.01), 0);
  // A tolerance chosen by the caller clears the srid, unlike the defaults above.
  EXPECT_EQ(r.c->srid, 0);
  // This flag makes the getter fail even though a tolerance of 0.01 is stored.
  r.c->derived_bits |= TQ_DERIVED_NO_CLUSTER_TOL;
  EXPECT_EQ(TqCoordRefGetXYClusterTol(r.c, &t), -2051);
}

// The upper end is the origin plus the largest usable grid value over the units: 2147483645 in the
// basic precision and 2^53 - 2 = 9007199254740990 in precision 64. The units of 100 were given
// directly, so the switch widens the range and leaves the step alone.
TEST(CoordRefRanges, EnvelopeAndRangeGetters) {
  Ref r;
  TqCoordRefSetXY(r.c, -10, -20, 100);
  TqEnvelope e;
  ASSERT_EQ(TqCoordRefGetXYEnvelope(r.c, &e), 0);
  EXPECT_EQ(e.minx, -10);
  EXPECT_DOUBLE_EQ(e.maxx, -10 + 2147483645.0 / 100);
  TqCoordRefSetPrecision(r.c, 64);
  TqCoordRefGetXYEnvelope(r.c, &e);
  EXPECT_DOUBLE_EQ(e.maxy, -20 + 9007199254740990.0 / 100);
  double lo, hi;
  TqCoordRefSetM(r.c, 5, 2);
  ASSERT_EQ(TqCoordRefGetMRange(r.c, &lo, &hi), 0);
  EXPECT_EQ(lo, 5);
  EXPECT_DOUBLE_EQ(hi, 5 + 9007199254740990.0 / 2);
  EXPECT_EQ(TqCoordRefGetZRange(r.c, nullptr, &hi), -2002);
}

// A description may also name a system by its code or its name, as the object factory knows it.
TEST(CoordRefSystems, DescriptionByCodeOrName) {
  // The reference is reused on purpose: each description replaces the system before it, and the
  // unknown code at the end also leaves the slot empty, not holding the last good system.
  Ref r;
  ASSERT_EQ(TqCoordRefSetByDescription(r.c, "3857"), 0);
  ASSERT_NE(r.c->coordsys, nullptr);
  EXPECT_TRUE(qo_projcs_p(r.c->coordsys));
  EXPECT_EQ(qo_object_code(r.c->coordsys), 3857);
  ASSERT_EQ(TqCoordRefSetByDescription(r.c, "4230"), 0);
  EXPECT_TRUE(qo_geogcs_p(r.c->coordsys));
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, "987654321"), -2025);
  EXPECT_EQ(r.c->coordsys, nullptr);
}

// The two placeholder words count as success and leave the reference untouched, in either letter
// case. A text that names nothing fails with -2025, an empty one with -2003 and a code of no
// system with -2024.
TEST(CoordRefSystems, DescriptionAndCodesWithoutSystems) {
  Ref r;
  TqCoordRefSetSrId(r.c, 3);
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, "unspecified"), 0);
  EXPECT_EQ(r.c->coordsys, nullptr);
  EXPECT_EQ(r.c->srid, 3);  // nothing deleted or set
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, "UNKNOWN"), 0);
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, "NOT A SYSTEM[]"), -2025);
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, ""), -2003);
  EXPECT_EQ(TqCoordRefSetByDescription(r.c, nullptr), -2002);
  char text[TQ_DESCRIPTION_SIZE];
  EXPECT_EQ(TqCoordRefGetDescription(r.c, text), 0);
  EXPECT_STREQ(text, "UNKNOWN");
  int32_t code = -5;
  EXPECT_EQ(TqCoordRefGetId(r.c, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(TqCoordRefSetById(r.c, 99999999), -2024);  // a code of no system
  EXPECT_EQ(TqCoordRefSetVertCsById(r.c, 99999999), -2024);
  // Starts as a non-null dummy so that the check can tell that the getter wrote null.
  qo_struct_t *cs = reinterpret_cast<qo_struct_t *>(0x1);
  EXPECT_EQ(TqCoordRefGetCoordSys(r.c, &cs), 0);
  EXPECT_EQ(cs, nullptr);
  GeoShapeInfo info;
  EXPECT_EQ(TqCoordRefCalcGeoShapeInfo(r.c, &info), -2023);
  EXPECT_EQ(TqCoordRefCalcGeoShapeInfo(r.c, nullptr), -2002);
}

// The setters answer 0 for an object of another kind but store nothing, so a caller cannot rely on
// the status alone to know that a system was taken.
TEST(CoordRefSystems, ObjectsOfOtherKindsAreNotTakenAsSystems) {
  Ref r;
  qo_struct_t *spheroid = qo_spheroid_new("WGS 84", 6378137.0, 1 / 298.257223563);
  ASSERT_NE(spheroid, nullptr);
  TqCoordRefSetSrId(r.c, 4);
  EXPECT_EQ(TqCoordRefSetCoordSys(r.c, spheroid), 0);
  EXPECT_EQ(r.c->coordsys, nullptr);
  EXPECT_EQ(r.c->srid, 4);  // nothing removed, nothing set
  EXPECT_EQ(TqCoordRefSetVertCs(r.c, spheroid), 0);
  EXPECT_EQ(r.c->vertcs, nullptr);
  // A reset leaves a pointer alone that is not a system of its slot.
  r.c->coordsys = spheroid;
  TqsCoordRefReset(r.c);
  EXPECT_EQ(r.c->coordsys, spheroid);
  // The spheroid belongs to the test. The slot is emptied before the delete so that the destructor
  // of Ref does not meet a pointer to freed memory.
  r.c->coordsys = nullptr;
  qo_spheroid_del(spheroid);
}

// Builds a new geographic system that the caller deletes with qo_geogcs_del. The name is the only
// thing that varies, so two results with different names test whether the name alone makes systems
// unequal.
qo_struct_t *Wgs84(const char *name = "GCS_WGS_1984") {
  return qo_geogcs_new(
      name, qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563)),
      nullptr, nullptr);
}

// Follows one system through set, compare, duplicate, get, default grid and description. The
// reference holds a clone, so gcs stays with the test and is deleted at the end, as is the copy
// got from the getter.
TEST(CoordRefSystems, GeographicSystemIsClonedComparedAndSizesItsGrid) {
  qo_struct_t *gcs = Wgs84();
  qo_struct_t *other = Wgs84("GCS_Other");
  ASSERT_NE(gcs, nullptr);
  Ref a, b;
  TqCoordRefSetSrId(a.c, 4);
  ASSERT_EQ(TqCoordRefSetCoordSys(a.c, gcs), 0);
  EXPECT_NE(a.c->coordsys, nullptr);
  EXPECT_NE(a.c->coordsys, gcs);  // a clone
  EXPECT_EQ(a.c->srid, 0);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));
  ASSERT_EQ(TqCoordRefDuplicate(a.c, b.c), 0);
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));
  TqCoordRefSetCoordSys(b.c, other);
  EXPECT_FALSE(TqCoordRefIsEqual(a.c, b.c));
  qo_struct_t *got = nullptr;
  ASSERT_EQ(TqCoordRefGetCoordSys(a.c, &got), 0);
  EXPECT_TRUE(qo_geogcs_eq(got, gcs));
  qo_geogcs_del(got);

  // Defaults of a geographic system in degrees: origin -400, 1e9 units per degree, and 1 mm at
  // the equator (0.001 / 6378137 radians) as the cluster tolerance.
  ASSERT_EQ(KRS_coordref_get_default_offsets_units_using_cs(gcs, 0, a.c), 0);
  EXPECT_DOUBLE_EQ(a.c->false_x, -400);
  EXPECT_DOUBLE_EQ(a.c->false_y, -400);
  EXPECT_NEAR(a.c->xy_units, 1e9, 1e-3);
  // In degrees: 0.001 / 6378137 is about 1.568e-10 radians, and times 180 / pi that gives
  // 8.983e-9.
  EXPECT_NEAR(a.c->xy_cluster_tol, 8.983152841195214e-09, 1e-20);
  // With a system present the default comes from the system; two grid steps would give 2 / 1e9 =
  // 2e-9 instead.
  ASSERT_EQ(TqCoordRefSetDefaultXYClusterTol(a.c), 0);
  EXPECT_NEAR(a.c->xy_cluster_tol, 8.983152841195214e-09, 1e-20);

  GeoShapeInfo info;
  ASSERT_EQ(TqCoordRefCalcGeoShapeInfo(a.c, &info), 0);
  EXPECT_EQ(info.minx, -180);
  EXPECT_EQ(info.maxy, 90);
  EXPECT_EQ(info.top_edge, 360);
  EXPECT_EQ(info.width, 360);
  EXPECT_EQ(info.span, 720);
  // 360 * 111320 = 40075200, which lies between 2^25 = 33554432 and 2^26 = 67108864. Base 3
  // follows the same rule with 3^16 = 43046721.
  EXPECT_EQ(info.level_base2, 26);  // 2^26 m just above 360 * 111320 m
  EXPECT_EQ(info.level_base3, 16);

  // The description is the system's own WKT, which reads back as the same system.
  char text[TQ_DESCRIPTION_SIZE];
  ASSERT_EQ(TqCoordRefGetDescription(a.c, text), 0);
  EXPECT_TRUE(std::string_view(text).starts_with("GEOGCS[\"GCS_WGS_1984\"")) << text;
  EXPECT_EQ(std::strstr(text, "VERTCS"), nullptr);
  Ref c;
  ASSERT_EQ(TqCoordRefSetByDescription(c.c, text), 0);
  EXPECT_TRUE(qo_geogcs_eq(c.c->coordsys, gcs));
  EXPECT_EQ(c.c->vertcs, nullptr);
  TqCoordRefSetCoordSys(a.c, nullptr);
  EXPECT_EQ(a.c->coordsys, nullptr);
  qo_geogcs_del(gcs);
  qo_geogcs_del(other);
}

// A horizontal and a vertical system side by side: both are read from the one text, and the
// description writes both, so that it reads back as the same pair.
TEST(CoordRefSystems, DescriptionWithVerticalSystemRoundTrips) {
  const char *kText =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"
      "Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
  Ref a, b;
  ASSERT_EQ(TqCoordRefSetByDescription(a.c, kText), 0);
  ASSERT_NE(a.c->coordsys, nullptr);
  ASSERT_NE(a.c->vertcs, nullptr);
  char text[TQ_DESCRIPTION_SIZE];
  ASSERT_EQ(TqCoordRefGetDescription(a.c, text), 0);
  EXPECT_NE(std::strstr(text, "GEOGCS[\"GCS_WGS_1984\""), nullptr) << text;
  EXPECT_NE(std::strstr(text, "VERTCS[\"NAVD_1988\""), nullptr) << text;
  ASSERT_EQ(TqCoordRefSetByDescription(b.c, text), 0);
  EXPECT_TRUE(TqCoordRefIsEqual(a.c, b.c));

  // A vertical system alone.
  ASSERT_EQ(TqCoordRefSetByDescription(b.c, std::strstr(kText, "VERTCS")), 0);
  // b held a horizontal system from the round trip above; a description of only a vertical one
  // removes it.
  EXPECT_EQ(b.c->coordsys, nullptr);
  ASSERT_NE(b.c->vertcs, nullptr);
  ASSERT_EQ(TqCoordRefGetDescription(b.c, text), 0);
  EXPECT_TRUE(std::string_view(text).starts_with("VERTCS[\"NAVD_1988\"")) << text;
}

// Points are snapped in place and in order, so a failure leaves the array partly changed: the
// first point is on the grid, the later ones are as they were. The second point fails because x =
// -5 lies below the origin of 0. A NaN measure is passed over without an error.
TEST(CoordRefSnap, SnapsOntoGridAndStopsAtFirstFailure) {
  Ref r;
  TqCoordRefSetXY(r.c, 0, 0, 1000);
  TqSimplePoint pts[3] = {{1.23456, 2.00049}, {-5, 1}, {3.3333, 3}};
  double m[3] = {NAN, 1, 1};
  EXPECT_EQ(TqCoordRefSnapPointArray(r.c, pts, nullptr, m, 3), -2021);
  // 1.23456 * 1000 = 1234.56 rounds to 1235, and 2.00049 * 1000 = 2000.49 rounds to 2000.
  EXPECT_DOUBLE_EQ(pts[0].x, 1.235);
  EXPECT_DOUBLE_EQ(pts[0].y, 2.0);
  EXPECT_TRUE(std::isnan(m[0]));
  EXPECT_EQ(pts[2].x, 3.3333);  // untouched after the failure
  EXPECT_EQ(TqCoordRefSnapPointArray(r.c, nullptr, nullptr, nullptr, 1), -2002);
}

// TqsStricmp stops at the end of its first string, so 0 means only that this string is a prefix,
// and an empty one matches everything. Where a full match matters, TqsStrnicmp with the length of
// the longer string tells "un" from "UNKNOWN".
TEST(CoordRefStrings, CaseInsensitivePrefixRules) {
  EXPECT_EQ(TqsStricmp("unknown", "UNKNOWN"), 0);
  EXPECT_EQ(TqsStricmp("un", "UNKNOWN"), 0);  // a prefix compares equal
  EXPECT_EQ(TqsStricmp("", "X"), 0);
  EXPECT_LT(TqsStricmp("abc", "ABD"), 0);
  EXPECT_LT(TqsStrnicmp("un", "UNKNOWN", 7), 0);
  EXPECT_EQ(TqsStrnicmp("unknown", "UNKNOWN", 7), 0);
  EXPECT_EQ(TqsStrnicmp("abc", "abd", 2), 0);
  EXPECT_EQ(TqsStrnicmp("abc", "xyz", 0), 0);
  EXPECT_GT(TqsStrnicmp("b", "A", 1), 0);
}

// Copies of a reference share its systems: a copy outlives the original, a change through one
// reference leaves the others as they were, and a system taken out is the caller's own.
TEST(CoordRefSystems, CopiesShareSystemsSafely) {
  // A plain pointer instead of Ref, because the original is freed halfway through while its copies
  // live on.
  TqCoordRef *original = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&original), 0);
  ASSERT_EQ(TqCoordRefSetById(original, 32632), 0);
  ASSERT_EQ(TqCoordRefSetVertCsById(original, 5703), 0);
  ASSERT_EQ(TqCoordRefSetXY(original, -5120900, -9998100, 10000), 0);
  char before[TQ_DESCRIPTION_SIZE];
  ASSERT_EQ(TqCoordRefGetDescription(original, before), 0);

  Ref memcpy_copy, duplicate, set_copy;
  TqsCoordRefMemcpy(memcpy_copy.c, original);
  ASSERT_EQ(TqCoordRefDuplicate(original, duplicate.c), 0);
  EXPECT_EQ(memcpy_copy.c->coordsys, original->coordsys);  // shared, not cloned
  EXPECT_EQ(duplicate.c->vertcs, original->vertcs);
  // A system already held by a reference is shared when set on another one, in contrast to the
  // caller's own system further down, which is cloned.
  ASSERT_EQ(TqCoordRefSetCoordSys(set_copy.c, original->coordsys), 0);
  EXPECT_EQ(set_copy.c->coordsys, original->coordsys);
  TqShape *shape = nullptr;
  ASSERT_EQ(TqShapeCreate(original, &shape), 0);
  // Letting go of the target's systems before taking hold of the source's would lose them here,
  // where both are the same reference.
  TqsCoordRefMemcpy(memcpy_copy.c, memcpy_copy.c);  // onto itself: nothing changes
  TqsCoordRefMemcpy(memcpy_copy.c, duplicate.c);    // onto a reference sharing the same systems
  TqCoordRefFree(original);

  // set_copy is left out because it took only the horizontal system, so its description would
  // differ.
  for (TqCoordRef *c : {memcpy_copy.c, duplicate.c, shape->coordref}) {
    char text[TQ_DESCRIPTION_SIZE];
    ASSERT_EQ(TqCoordRefGetDescription(c, text), 0);
    EXPECT_STREQ(text, before);
    int32_t code = 0;
    EXPECT_EQ(TqCoordRefGetId(c, &code), 0);
    EXPECT_EQ(code, 32632);
    EXPECT_TRUE(TqCoordRefIsEqual(c, duplicate.c));
  }
  TqShapeFree(shape);
  int32_t code = 0;
  EXPECT_EQ(TqCoordRefGetId(set_copy.c, &code), 0);
  EXPECT_EQ(code, 32632);

  // A new system through one reference; the other keeps its own.
  ASSERT_EQ(TqCoordRefSetById(memcpy_copy.c, 4326), 0);
  ASSERT_EQ(TqCoordRefSetVertCs(duplicate.c, nullptr), 0);
  EXPECT_EQ(TqCoordRefGetId(duplicate.c, &code), 0);
  EXPECT_EQ(code, 32632);
  // The horizontal system was replaced and the vertical one dropped from the other copy, yet this
  // reference still has its own vertical system.
  EXPECT_EQ(TqCoordRefGetVertCsId(memcpy_copy.c, &code), 0);
  EXPECT_EQ(code, 5703);
  EXPECT_EQ(TqCoordRefGetId(memcpy_copy.c, &code), 0);
  EXPECT_EQ(code, 4326);

  // A system given to a reference stays the caller's to change or delete.
  qo_struct_t *mine = Wgs84();
  ASSERT_EQ(TqCoordRefSetCoordSys(set_copy.c, mine), 0);
  EXPECT_NE(set_copy.c->coordsys, mine);
  // Renaming and then deleting the caller's object shows that the reference kept neither the
  // pointer nor a view of its name.
  qo_header_set_name(reinterpret_cast<qo_header *>(mine), "GCS_Changed");
  qo_geogcs_del(mine);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_object_name(set_copy.c->coordsys, name), "GCS_WGS_1984");

  // A system taken out of a reference is a copy the caller may change.
  qo_struct_t *got = nullptr;
  ASSERT_EQ(TqCoordRefGetCoordSys(duplicate.c, &got), 0);
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, duplicate.c->coordsys);
  qo_header_set_name(reinterpret_cast<qo_header *>(got), "Changed");
  EXPECT_STRNE(qo_object_name(duplicate.c->coordsys, name), "Changed");
  qo_object_del(got);
}

// The projected extent is worked out once per system and answers as the system's own record.
TEST(CoordRefSystems, ProjectedExtentMatchesTheSystemsRecord) {
  for (int32_t code : {32632, 3857, 4326}) {
    Ref a, b;
    ASSERT_EQ(TqCoordRefSetById(a.c, code), 0) << code;
    TqsCoordRefMemcpy(b.c, a.c);
    qo_pcsinfo *info = qo_pcsinfo_generate(a.c->coordsys);
    const bool has = info != nullptr && (info->flags & QO_PCSINFO_FLAG_EXTENT) != 0;
    // The first reference is asked twice, with the one sharing its system in between, so a
    // remembered answer has to agree with the freshly worked out one.
    for (TqCoordRef *c : {a.c, b.c, a.c}) {
      double e[4] = {0, 0, 0, 0};
      ASSERT_EQ(TqsCoordRefProjectedExtent(c, e), has ? 0 : -1) << code;
      // Without an extent the record may be null, so its fields must not be read.
      if (!has) continue;
      EXPECT_EQ(e[0], info->xmin) << code;
      EXPECT_EQ(e[1], info->ymin) << code;
      EXPECT_EQ(e[2], info->xmax) << code;
      EXPECT_EQ(e[3], info->ymax) << code;
    }
    qo_pcsinfo_del(info);
  }
  double e[4];
  EXPECT_EQ(TqsCoordRefProjectedExtent(nullptr, e), -1);
}

}  // namespace

}  // namespace tq_coordref_test

// Metadata objects and the time and vertical extents: construction and its refusals with their
// exact messages, accessors, equality, deep copies, and the one-dimensional extent tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_remark.h"

namespace metadata_test {

namespace {

// Drives the metadata functions through qo_struct_t pointers: objects are built by the plain or
// the extended constructor, read back through accessors and deleted by hand. The _errext forms
// report a refusal as a null result and as details in the caller's qo_errext. Extents are read
// either through a pointer into the object or as a copy in the caller's struct, and an empty
// extent holds NaN. The last tests leave metadata aside and treat time and vertical extents as
// plain structs. The constant d is the unit given to the geographic extents.
constexpr double d = 0.017453292519943295;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The plain constructor takes name, scope, area code and accuracy but no extents, so all three
// extents start out empty.
TEST(MetadataNew, DefaultsAreEmptyExtentsAndEmptyScope) {
  qo_errext err;
  qo_struct_t *md = qo_metadata_new_errext("World", nullptr, 0, 0.0, &err);
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(qo_metadata_p(md), 1);
  EXPECT_EQ(qo_metadata_type(md), QO_TYPE_METADATA);
  EXPECT_EQ(qo_gcs_extent_is_empty(qo_metadata_gcs_extent_ptr(md)), 1);
  EXPECT_EQ(qo_vcs_extent_is_empty(qo_metadata_vcs_extent_ptr(md)), 1);
  EXPECT_EQ(qo_time_extent_is_empty(qo_metadata_time_extent_ptr(md)), 1);
  // Emptied extents hold NaN in every value.
  EXPECT_TRUE(std::isnan(qo_metadata_gcs_extent_ptr(md)->unit));
  // NaN is unequal even to itself, so an emptied value can be recognised by isnan but not by a
  // comparison.
  EXPECT_TRUE(std::isnan(qo_metadata_time_extent_ptr(md)->end));
  // The buffer starts with text in it, so an accessor that returned without writing would be
  // noticed.
  char scope[QO_METADATA_SCOPE_SIZE] = "stale";
  EXPECT_STREQ(qo_metadata_scope(md, scope), "");
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_metadata_name(md, name), "World");
  EXPECT_EQ(qo_metadata_status(md), 1);
  EXPECT_EQ(qo_metadata_code(md), -1);
  qo_metadata_del(md);

  // A null name is accepted and reads as an empty one; it is not a reason to refuse.
  md = qo_metadata_new(nullptr, nullptr, 0, 0.0);
  ASSERT_NE(md, nullptr);
  EXPECT_STREQ(qo_metadata_name(md, name), "");
  // The generic delete also accepts metadata, so code that holds an object of unknown type can use
  // it.
  qo_object_del(md);
}

TEST(MetadataNew, ExtentsAreCopiedIn) {
  // Left is greater than right here, 170 against -170. The pair must come back in this order, so
  // the constructor may not sort or swap the two sides.
  qo_gcs_extent gcs = {170, -10, -170, 10, 0, d};
  qo_vcs_extent vcs = {-100, 2000};
  qo_time_extent time = {2000, 2010};
  qo_struct_t *md = qo_metadata_ext_new("Fiji - onshore", "Cadastre", &gcs, &vcs, &time, 1094, 2.5);
  ASSERT_NE(md, nullptr);
  gcs.left = vcs.lower = time.start = 0;  // the object holds copies
  qo_gcs_extent g;
  qo_metadata_gcs_extent(md, &g);
  EXPECT_EQ(g.left, 170);
  EXPECT_EQ(g.right, -170);
  EXPECT_EQ(g.unit, d);
  qo_vcs_extent v;
  qo_metadata_vcs_extent(md, &v);
  EXPECT_EQ(v.lower, -100);
  EXPECT_EQ(v.upper, 2000);
  qo_time_extent t;
  qo_metadata_time_extent(md, &t);
  EXPECT_EQ(t.start, 2000);
  EXPECT_EQ(t.end, 2010);
  EXPECT_EQ(qo_metadata_areacode(md), 1094);
  EXPECT_EQ(qo_metadata_accuracy(md), 2.5);
  char scope[QO_METADATA_SCOPE_SIZE];
  EXPECT_STREQ(qo_metadata_scope(md, scope), "Cadastre");
  qo_metadata_gcs_extent(md, nullptr);  // ignored

  // An empty extent passed in leaves the field empty (both values NaN).
  qo_vcs_extent half = {kNaN, 5};
  // One NaN is enough to make an extent empty. The upper value 5 is not kept: the object stores
  // NaN for both.
  qo_struct_t *md2 = qo_metadata_ext_new("A", nullptr, nullptr, &half, nullptr, 0, 0);
  ASSERT_NE(md2, nullptr);
  EXPECT_TRUE(std::isnan(qo_metadata_vcs_extent_ptr(md2)->upper));
  qo_metadata_del(md);
  qo_metadata_del(md2);
}

// The constructor refuses texts that are too long and does not cut them as the setters do. For the
// name, 80 characters are refused and 79 accepted.
TEST(MetadataNew, RefusalsAndTheirMessages) {
  qo_errext err;
  const std::string long_name(80, 'n');
  EXPECT_EQ(qo_metadata_new_errext(long_name.c_str(), nullptr, 0, 0.0, &err), nullptr);
  EXPECT_EQ(err.severity, 2);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 354);
  EXPECT_STREQ(err.routine, "qo_metadata_new_errext");
  // The error text is the refused name itself, here with all 80 characters.
  EXPECT_EQ(std::string(err.text), long_name);

  const std::string name79(79, 'n');
  qo_struct_t *ok = qo_metadata_new_errext(name79.c_str(), nullptr, 0, 0.0, &err);
  ASSERT_NE(ok, nullptr);
  // The error still held code 354 from the refusal above, so the 0 shows that a successful call
  // resets it.
  EXPECT_EQ(err.code, 0);
  qo_metadata_del(ok);

  // The scope has a wider limit than the name: 256 characters are refused and 255 accepted.
  const std::string long_scope(256, 's');
  EXPECT_EQ(
      qo_metadata_ext_new_errext("A", long_scope.c_str(), nullptr, nullptr, nullptr, 0, 0.0, &err),
      nullptr);
  EXPECT_EQ(err.code, 354);
  EXPECT_EQ(err.severity, 2);
  // The error text holds 255 characters of the scope, so the last of the 256 is missing from the
  // message.
  EXPECT_EQ(std::string(err.text), long_scope.substr(0, 255));
  const std::string scope255(255, 's');
  ok = qo_metadata_ext_new_errext("A", scope255.c_str(), nullptr, nullptr, nullptr, 0, 0.0, &err);
  ASSERT_NE(ok, nullptr);
  char scope[QO_METADATA_SCOPE_SIZE];
  EXPECT_EQ(std::string(qo_metadata_scope(ok, scope)), scope255);
  qo_metadata_del(ok);

  // A negative accuracy gives severity 4, against 2 for a text that is too long. The message joins
  // the area name and the value with six decimals, so -0.5 appears as -0.500000.
  EXPECT_EQ(qo_metadata_new_errext("Area", nullptr, 0, -0.5, &err), nullptr);
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 8);
  EXPECT_EQ(err.code, 352);
  EXPECT_STREQ(err.routine, "qo_metadata_new_errext");
  EXPECT_STREQ(err.text, "Invalid accuracy: Area: -0.500000");

  // Negative infinity counts as a negative accuracy and gets code 352, not the code for values
  // that are not finite. The order of the two checks decides this.
  EXPECT_EQ(qo_metadata_new_errext("Area", nullptr, 0, -kInf, &err), nullptr);
  EXPECT_EQ(err.code, 352);
  EXPECT_STREQ(err.text, "Invalid accuracy: Area: -inf");
  // Neither value is less than zero, so both pass the check for negative accuracy and are refused
  // with 358. This message does not name the area.
  for (double bad : {kInf, kNaN}) {
    EXPECT_EQ(qo_metadata_new_errext("Area", nullptr, 0, bad, &err), nullptr);
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 8);
    EXPECT_EQ(err.code, 358);
    EXPECT_STREQ(err.routine, "qo_metadata_new_errext");
    EXPECT_STREQ(err.text, "NaN or Infinity encountered");
  }
}

TEST(MetadataMembers, SettersAndNeutralValues) {
  qo_struct_t *md = qo_metadata_new("Area", nullptr, 7, 1.0);
  ASSERT_NE(md, nullptr);
  // The constructor would refuse -3.0, but the setter does not check. Code that reads an accuracy
  // cannot count on it being zero or more.
  qo_metadata_accuracy_set(md, -3.0);  // stored as given
  EXPECT_EQ(qo_metadata_accuracy(md), -3.0);
  qo_metadata_areacode_set(md, 1262);
  EXPECT_EQ(qo_metadata_areacode(md), 1262);
  char scope[QO_METADATA_SCOPE_SIZE];
  // The setter cuts where the constructor refuses: of 300 characters the first 255 are stored.
  qo_metadata_scope_set(md, std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(qo_metadata_scope(md, scope)), std::string(255, 'x'));
  qo_metadata_scope_set(md, nullptr);
  EXPECT_STREQ(qo_metadata_scope(md, scope), "");
  // Without a buffer there is nowhere to write, and the result is null instead of an empty text.
  EXPECT_EQ(qo_metadata_scope(md, nullptr), nullptr);
  char name[QO_HEADER_NAME_SIZE];
  // The area name is the name in the object's header and is cut to 79 characters, here from 90.
  qo_metadata_areaname_set(md, std::string(90, 'a').c_str());
  EXPECT_EQ(std::string(qo_metadata_name(md, name)), std::string(79, 'a'));
  qo_metadata_areaname_set(md, nullptr);
  EXPECT_STREQ(qo_metadata_name(md, name), "");

  // A non-metadata gives neutral values and is not changed.
  qo_struct_t *remark = qo_remark_new("not metadata");
  EXPECT_EQ(qo_metadata_p(remark), 0);
  EXPECT_EQ(qo_metadata_accuracy(remark), 0.0);
  EXPECT_EQ(qo_metadata_areacode(remark), 0);
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(remark), nullptr);
  EXPECT_EQ(qo_metadata_vcs_extent_ptr(nullptr), nullptr);
  EXPECT_EQ(qo_metadata_time_extent_ptr(remark), nullptr);
  // The extent starts with real numbers to show that reading from a wrong object overwrites the
  // caller's struct with NaN and does not leave it as it was.
  qo_time_extent t = {1, 2};
  qo_metadata_time_extent(remark, &t);
  EXPECT_TRUE(std::isnan(t.start) && std::isnan(t.end));
  qo_vcs_extent v = {1, 2};
  qo_metadata_vcs_extent(nullptr, &v);
  EXPECT_TRUE(std::isnan(v.lower) && std::isnan(v.upper));
  qo_gcs_extent g = {1, 2, 3, 4, 0, d};
  qo_metadata_gcs_extent(remark, &g);
  EXPECT_TRUE(qo_gcs_extent_is_empty(&g));
  char buf[QO_METADATA_SCOPE_SIZE] = "stale";
  EXPECT_STREQ(qo_metadata_scope(remark, buf), "");
  qo_metadata_del(remark);  // ignored: not metadata
  // The remark still answers after the metadata delete, so it was not freed and needs its own
  // delete below.
  EXPECT_EQ(qo_remark_p(remark), 1);
  qo_remark_del(remark);
  qo_metadata_del(md);
}

TEST(MetadataMembers, EqualityIgnoresScopeAndAreaCode) {
  const qo_gcs_extent gcs = {-10, -10, 10, 10, 0, d};
  const qo_time_extent time = {2000, 2010};
  qo_struct_t *a = qo_metadata_ext_new("North Sea", "Offshore", &gcs, nullptr, &time, 1, 1.0);
  // Differs from the first object in scope, area code and the spelling of the name, and still
  // counts as equal: letter case and an underscore in place of a space do not matter.
  qo_struct_t *b = qo_metadata_ext_new("north_sea", "Geodesy", &gcs, nullptr, &time, 2, 1.0);
  // Only the accuracy differs, 2.0 against 1.0, and that alone makes the objects unequal.
  qo_struct_t *c = qo_metadata_ext_new("North Sea", "Offshore", &gcs, nullptr, &time, 1, 2.0);
  qo_struct_t *no_time =
      qo_metadata_ext_new("North Sea", "Offshore", &gcs, nullptr, nullptr, 1, 1.0);
  qo_struct_t *no_gcs =
      qo_metadata_ext_new("North Sea", "Offshore", nullptr, nullptr, &time, 1, 1.0);
  const qo_vcs_extent vcs = {0, 100};
  qo_struct_t *with_vcs = qo_metadata_ext_new("North Sea", "Offshore", &gcs, &vcs, &time, 1, 1.0);
  EXPECT_EQ(qo_metadata_eq(a, b), 1);
  EXPECT_EQ(qo_object_eq(a, b), 1);
  EXPECT_EQ(qo_metadata_eq(a, c), 0);
  // An extent present on one side only makes the objects differ; a missing extent does not stand
  // for "any". The same holds for the geographic and vertical extents below.
  EXPECT_EQ(qo_metadata_eq(a, no_time), 0);
  EXPECT_EQ(qo_metadata_eq(a, no_gcs), 0);
  EXPECT_EQ(qo_metadata_eq(a, with_vcs), 0);
  EXPECT_EQ(qo_metadata_eq(a, nullptr), 0);
  for (qo_struct_t *o : {a, b, c, no_time, no_gcs, with_vcs}) qo_metadata_del(o);
}

TEST(MetadataMembers, CloneIsDeepAndCarriesTheIdentity) {
  const qo_gcs_extent gcs = {170, -10, -170, 10, 0, d};
  const qo_vcs_extent vcs = {-5, 5};
  qo_struct_t *md = qo_metadata_ext_new("Pacific", "Navigation", &gcs, &vcs, nullptr, 4444, 0.5);
  ASSERT_NE(md, nullptr);
  // A new object has code -1, so the 3001 read from the copy must have come from this identity.
  qo_object_code_set(md, 3001, 3001, 0, 0, "EPSG", "10.0");
  qo_metadata_accuracy_set(md, -1.0);  // the copy keeps even a value the constructor refuses
  qo_struct_t *copy = qo_object_clone(md);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, md);
  // Each object has its own extent storage, so writing through one pointer does not change the
  // other object.
  EXPECT_NE(qo_metadata_gcs_extent_ptr(copy), qo_metadata_gcs_extent_ptr(md));
  EXPECT_EQ(qo_metadata_eq(copy, md), 1);
  EXPECT_EQ(qo_metadata_accuracy(copy), -1.0);
  EXPECT_EQ(qo_metadata_areacode(copy), 4444);
  EXPECT_EQ(qo_metadata_code(copy), 3001);
  char scope[QO_METADATA_SCOPE_SIZE];
  EXPECT_STREQ(qo_metadata_scope(copy, scope), "Navigation");
  // The original goes first on purpose: a copy that shared its extents would read freed memory on
  // the next line.
  qo_metadata_del(md);
  EXPECT_EQ(qo_metadata_vcs_extent_ptr(copy)->upper, 5);
  EXPECT_EQ(qo_metadata_clone(nullptr), nullptr);
  qo_metadata_del(copy);
}

TEST(MetadataTimeExtent, InsideWithinTheEngineTolerance) {
  const qo_time_extent t = {2000.0, 2010.0};
  // Both ends belong to the extent, so 2000 and 2010 count as inside.
  for (double v : {2000.0, 2010.0, 2005.0, 2010.0 * (1 + 1e-16)}) {
    EXPECT_EQ(qo_time_extent_inside(&t, v), 1) << v;
  }
  // The tolerance is narrow: 2010.001 is already outside. NaN is outside as well.
  for (double v : {2010.001, 1999.0, kNaN}) EXPECT_EQ(qo_time_extent_inside(&t, v), 0) << v;
  qo_time_extent e = t;
  qo_time_extent_clear(&e);
  EXPECT_TRUE(std::isnan(e.start) && std::isnan(e.end));
  EXPECT_EQ(qo_time_extent_is_empty(&e), 1);
  EXPECT_EQ(qo_time_extent_is_empty(nullptr), 1);
  // An empty extent contains no value, and a null extent is treated in the same way.
  EXPECT_EQ(qo_time_extent_inside(&e, 2005.0), 0);
  EXPECT_EQ(qo_time_extent_inside(nullptr, 2005.0), 0);
  qo_time_extent_clear(nullptr);

  const qo_vcs_extent v = {-10.0, 10.0};
  EXPECT_EQ(qo_vcs_extent_inside(&v, -10.0), 1);
  EXPECT_EQ(qo_vcs_extent_inside(&v, 10.5), 0);
}

TEST(MetadataTimeExtent, Equality) {
  qo_time_extent e1, e2;
  qo_time_extent_clear(&e1);
  qo_time_extent_clear(&e2);
  const qo_time_extent a = {2000.0, 2010.0};
  const qo_time_extent close = {2000.0 * (1 + 1e-16), 2010.0};
  const qo_time_extent other = {2000.0, 2011.0};
  // Two empty extents are equal although their NaN values are not, so emptiness has to be decided
  // before the values are compared.
  EXPECT_EQ(qo_time_extent_eq(&e1, &e2), 1);
  // Empty against filled is tested in both orders, because the check must look at either argument.
  EXPECT_EQ(qo_time_extent_eq(&e1, &a), 0);
  EXPECT_EQ(qo_time_extent_eq(&a, &e1), 0);
  EXPECT_EQ(qo_time_extent_eq(&a, &close), 1);
  EXPECT_EQ(qo_time_extent_eq(&a, &other), 0);
  EXPECT_EQ(qo_time_extent_eq(&a, nullptr), 0);
  qo_vcs_extent v1, v2;
  qo_vcs_extent_clear(&v1);
  qo_vcs_extent_clear(&v2);
  EXPECT_EQ(qo_vcs_extent_eq(&v1, &v2), 1);
  EXPECT_EQ(qo_vcs_extent_is_empty(&v1), 1);
}

// The result tells how the two extents lie: 0 for apart, 1 when one of them is empty or null, 3
// for a partial overlap and 4 when the first lies within the second.
TEST(MetadataTimeExtent, Intersection) {
  const qo_vcs_extent a = {0, 100};
  qo_vcs_extent e;
  qo_vcs_extent_clear(&e);
  // These values lie outside any result expected below, so it shows whether the output was
  // written. With result 1 it is not, and a caller must not read it as an intersection.
  qo_vcs_extent out = {7, 8};
  EXPECT_EQ(qo_vcs_extent_intersect(&e, &a, &out), 1);
  EXPECT_EQ(qo_vcs_extent_intersect(&a, &e, &out), 1);
  EXPECT_EQ(qo_vcs_extent_intersect(nullptr, &a, &out), 1);
  EXPECT_EQ(out.lower, 7);  // left as it was
  EXPECT_EQ(out.upper, 8);

  const qo_vcs_extent inner = {10, 20}, overlap = {50, 150}, apart = {200, 300}, touch = {100, 120};
  EXPECT_EQ(qo_vcs_extent_intersect(&inner, &a, &out), 4);
  EXPECT_EQ(out.lower, 10);
  EXPECT_EQ(out.upper, 20);
  // The intersection takes the larger lower and the smaller upper value: 0 to 100 with 50 to 150
  // gives 50 to 100.
  EXPECT_EQ(qo_vcs_extent_intersect(&a, &overlap, &out), 3);
  EXPECT_EQ(out.lower, 50);
  EXPECT_EQ(out.upper, 100);
  // A shared end counts as overlap. The result is the single point 100, which is not an empty
  // extent.
  EXPECT_EQ(qo_vcs_extent_intersect(&a, &touch, &out), 3);
  EXPECT_EQ(out.lower, 100);
  EXPECT_EQ(out.upper, 100);
  // Here the output is written: extents that lie apart empty it, unlike the empty input above,
  // which leaves it alone.
  EXPECT_EQ(qo_vcs_extent_intersect(&a, &apart, &out), 0);
  EXPECT_EQ(qo_vcs_extent_is_empty(&out), 1);
  // The output is optional, so a caller can ask for the relation alone.
  EXPECT_EQ(qo_vcs_extent_intersect(&a, &overlap, nullptr), 3);

  const qo_time_extent t1 = {2000, 2010}, t2 = {2005, 2020};
  qo_time_extent tout;
  // Time extents follow the same rule: the later start 2005 and the earlier end 2010.
  EXPECT_EQ(qo_time_extent_intersect(&t1, &t2, &tout), 3);
  EXPECT_EQ(tout.start, 2005);
  EXPECT_EQ(tout.end, 2010);
}

}  // namespace

}  // namespace metadata_test

// The projection and horizon lists: their 104 rows in name order, lookups by code, index and name
// (through the projection synonyms), which members each row has, and the getters that hand the
// members out for an object by its code.
#include <gtest/gtest.h>

#include <array>
#include <strings.h>

#include <cstring>
#include <set>
#include <string>

#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/base/qo_string.h"

namespace projlist_test {

namespace {

// The predicate is a plain function pointer, so a lambda passed here must capture nothing; it gets
// a row number and indexes the global table itself. The row total comes from the projection list,
// even when the predicate looks at the horizon list.
int count_rows(bool (*has)(int)) {
  int n = 0;
  for (int i = 0; i < qo_projlist_count(); ++i) n += has(i) ? 1 : 0;
  return n;
}

TEST(ProjlistTable, HundredAndFourRowsInNameOrderWithUniqueCodes) {
  EXPECT_EQ(qo_projlist_count(), 104);
  EXPECT_EQ(qo_projlist_tbl_cnt, 104);
  // The array has one entry past the rows, a null terminator. The suffix loop further down has no
  // counter and stops on it.
  EXPECT_EQ(qo_projlist_tbl[104], nullptr);
  std::set<int32_t> codes;
  for (int i = 0; i < 104; ++i) {
    const QO_PRJ_VECTOR *p = qo_projlist_tbl[i];
    ASSERT_NE(p, nullptr) << i;
    // The two code ranges leave a gap from 43093 to 43101. They offer 92 + 46 = 138 codes for 104
    // rows, so codes may be absent but not outside the ranges.
    EXPECT_TRUE((p->code >= 43001 && p->code <= 43092) || (p->code >= 43102 && p->code <= 43147))
        << p->name;
    codes.insert(p->code);
    // A strict less-than on neighbours, ignoring case, proves the order and also rules out two
    // rows whose names differ only in case.
    if (i > 0) {
      EXPECT_LT(strcasecmp(qo_projlist_tbl[i - 1]->name, p->name), 0) << p->name;
    }
  }
  // The set drops repeated codes, so its size equals the row count only if no two rows share one.
  EXPECT_EQ(codes.size(), 104u);
  // Every auxiliary-sphere variant carries its base projection's code plus 100.
  for (const QO_PRJ_VECTOR *const *row = qo_projlist_tbl; *row != nullptr; ++row) {
    const std::string name = (*row)->name;
    const std::string suffix = "_Auxiliary_Sphere";
    // The length test comes first because the subtraction after it is unsigned and would wrap for
    // a name shorter than the suffix. "Mercator_Auxiliary_Sphere" has 25 characters and the suffix
    // 17, so the comparison starts at position 8.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    // Taking 100 off the second range, 43102 to 43147, lands in 43002 to 43047, inside the first
    // range. A variant whose base row is absent stops the test here, before its name is read.
    const QO_PRJ_VECTOR *base = qo_projlist_from_code((*row)->code - 100);
    ASSERT_NE(base, nullptr) << name;
    EXPECT_EQ(name, std::string(base->name) + suffix);
  }
}

TEST(ProjlistLookup, ByCodeAndIndex) {
  const QO_PRJ_VECTOR *p = qo_projlist_from_code(43057);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, "Robinson_MERVANT");
  // Comparing addresses shows that the lookup hands out the table's own record and not a copy.
  EXPECT_EQ(qo_projlist_from_code(QO_PRJ_MERCATOR), &qo_prj_mercator_vector);
  EXPECT_EQ(qo_projlist_from_code(0), nullptr);
  // A negated code must not match by its absolute value; 43093 below is the first number past the
  // lower range.
  EXPECT_EQ(qo_projlist_from_code(-43004), nullptr);
  EXPECT_EQ(qo_projlist_from_code(43093), nullptr);

  EXPECT_STREQ(qo_projlist_from_indx(0)->name, "Adams_Square_II");
  EXPECT_STREQ(qo_projlist_from_indx(103)->name, "Winkel_Tripel");
  // Index 104 is where the terminator sits and -1 is before the array, so both ends of the range
  // are covered.
  EXPECT_EQ(qo_projlist_from_indx(104), nullptr);
  EXPECT_EQ(qo_projlist_from_indx(-1), nullptr);
  for (int i = 0; i < 104; ++i) {
    EXPECT_EQ(qo_projlist_from_code(qo_projlist_tbl[i]->code), qo_projlist_tbl[i]);
  }
}

TEST(ProjlistLookup, ByNameThroughSynonyms) {
  struct Case {
    const char *name;
    const char *expected;  // null: no record
  };
  // The inputs vary case, blanks, hyphens and synonyms. An expected name that differs from the
  // input by more than spelling, such as Plate_Carree for Equirectangular, has to come from the
  // synonyms.
  const Case cases[] = {
      {"albers", "Albers"},
      {"Albers_Equal_Area_Conic", "Albers"},
      {"Equirectangular", "Plate_Carree"},
      {"Mercator_1SP", "Mercator_Auxiliary_Sphere"},  // no authority: the EPSG spelling answers
      {"MERCATOR VARIANT A", "Mercator_Variant_A"},
      {"transverse-mercator", "Transverse_Mercator"},
      {"Bogus_Projection", nullptr},
      {"", nullptr},
  };
  for (const Case &c : cases) {
    const QO_PRJ_VECTOR *p = qo_projlist_from_name(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(p, nullptr) << c.name;
    } else {
      ASSERT_NE(p, nullptr) << c.name;
      EXPECT_STREQ(p->name, c.expected) << c.name;
    }
  }
  EXPECT_EQ(qo_projlist_from_name(nullptr), nullptr);
  // Every canonical name finds its own row.
  for (int i = 0; i < 104; ++i) {
    // A synonym must not redirect a canonical name to another row, which is why the pointers are
    // compared and not just checked for null.
    EXPECT_EQ(qo_projlist_from_name(qo_projlist_tbl[i]->name), qo_projlist_tbl[i]);
  }
}

TEST(ProjlistMembers, WhichRowsHaveWhich) {
  // This counts the rows without the member, so 74 of the 104 have a constfunc. The next two
  // counts go the other way and count the rows that have the member.
  EXPECT_EQ(count_rows([](int i) { return qo_projlist_tbl[i]->constfunc == nullptr; }), 30);
  EXPECT_EQ(count_rows([](int i) { return qo_projlist_tbl[i]->compfunc != nullptr; }), 7);
  EXPECT_EQ(count_rows([](int i) { return qo_projlist_tbl[i]->parmfunc != nullptr; }), 3);
  for (int i = 0; i < 104; ++i) {
    const QO_PRJ_VECTOR *p = qo_projlist_tbl[i];
    EXPECT_NE(p->forward, nullptr) << p->name;
    EXPECT_NE(p->inverse, nullptr) << p->name;
    EXPECT_NE(p->validfunc, nullptr) << p->name;
  }
  EXPECT_EQ(qo_projlist_from_name("Plate_Carree")->constfunc, nullptr);
  EXPECT_NE(qo_projlist_from_name("Mercator")->constfunc, nullptr);
  // Seven names stand against the count of 7 above, so the list is meant to be complete: a row
  // that gains or loses a compfunc needs a change in both places. The three parmfunc names below
  // pair with the count of 3 in the same way.
  for (const char *name :
       {"Albers", "Equidistant_Conic", "Lambert_Conformal_Conic", "Lambert_Conformal_Conic_1SP",
        "Lambert_Conformal_Conic_2SP", "Mercator_Auxiliary_Sphere", "Ney_Modified_Conic"}) {
    EXPECT_NE(qo_projlist_from_name(name)->compfunc, nullptr) << name;
  }
  for (const char *name : {"Krovak", "Lambert_Conformal_Conic", "Lambert_Conformal_Conic_2SP"}) {
    EXPECT_NE(qo_projlist_from_name(name)->parmfunc, nullptr) << name;
  }
}

// Every member that callers reach on any row answers sensibly: no points from an empty call, a
// parameter check on empty slots, defaults into empty slots.
TEST(ProjlistMembers, EveryRowIsCallable) {
  // Semi-major axis in metres and squared eccentricity of WGS 84, the two values handed to the
  // projection functions as the ellipsoid.
  const double sphere[2] = {6378137.0, 0.0066943799901413165};
  for (int i = 0; i < 104; ++i) {
    const QO_PRJ_VECTOR *p = qo_projlist_tbl[i];
    double parm[QO_PARM_ARRAY_SIZE] = {};
    parm[5] = 1.0;
    double xy[1][2] = {{0.1, 0.2}};
    // With a point count of 0 the function has nothing to convert, so the two null arguments must
    // not be followed and the result must be 0.
    EXPECT_EQ(p->forward(sphere, parm, 0, xy, nullptr, nullptr), 0) << p->name;
    EXPECT_EQ(p->inverse(sphere, parm, 0, xy, nullptr, nullptr), 0) << p->name;
    // The slots are still empty when validfunc sees them; dflts fills the same array only
    // afterwards, so this order matters.
    std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
    const int32_t valid = p->validfunc(slots.data(), p->name, nullptr);
    // Either verdict is accepted, since the test asks only for a clean yes or no on empty slots.
    EXPECT_TRUE(valid == 0 || valid == 1) << p->name;

    // The same index is used in both lists. That pairs the right rows only because the lists share
    // one order, which SameOrderAndHorizonMembers checks.
    const QO_HZN_VECTOR *h = qo_horzlist_tbl[i];
    const int32_t stored = h->dflts(slots.data());
    int32_t filled = 0;
    // Taking each slot by reference lets the loop clear the array entry itself after deleting its
    // object, so no stale pointer is left behind.
    for (qo_struct_t *&s : slots) {
      if (s != nullptr) ++filled;
      qo_object_del(s);
      s = nullptr;
    }
    // The returned number must match the slots really filled, which also holds when nothing could
    // be made and both are 0.
    EXPECT_EQ(stored, filled) << p->name;
    alignas(double) unsigned char info[256] = {};
    // The answer is discarded, as the call only has to return. The last argument is pi / 180, the
    // radians in one degree.
    const int32_t answer =
        h->info(reinterpret_cast<qo_pcsinfo *>(info), nullptr, sphere, parm, 0.017453292519943295);
    (void)answer;
  }
}

// Mercator takes False_Easting, False_Northing, Central_Meridian and Standard_Parallel_1; the
// objects are made only where parameter objects can be made at all.
TEST(HorzlistDefaults, MercatorTakesFourParameters) {
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
  const int32_t stored = qo_hzn_mercator_vector.dflts(slots.data());
  // Defaults come as a complete set or not at all; a partial set of one to three objects fails
  // here.
  ASSERT_TRUE(stored == 0 || stored == 4) << stored;
  // The position in this array is the slot number, so False_Easting belongs in slot 0 and
  // Standard_Parallel_1 in slot 3.
  const int32_t codes[] = {100001, 100002, 100010, 100025};
  for (int slot = 0; slot < QO_PARM_ARRAY_SIZE; ++slot) {
    if (stored == 0 || slot > 3) {
      EXPECT_EQ(slots[slot], nullptr) << slot;
    } else {
      ASSERT_NE(slots[slot], nullptr) << slot;
      EXPECT_EQ(qo_object_code(slots[slot]), codes[slot]) << slot;
      EXPECT_EQ(qo_object_status(slots[slot]), 4) << slot;
    }
    // This runs for empty slots too, so the delete call also receives null here.
    qo_object_del(slots[slot]);
  }
}

TEST(HorzlistTable, SameOrderAndHorizonMembers) {
  EXPECT_EQ(qo_horzlist_tbl_cnt, 104);
  EXPECT_EQ(qo_horzlist_tbl[104], nullptr);
  for (int i = 0; i < 104; ++i) {
    const QO_HZN_VECTOR *h = qo_horzlist_tbl[i];
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->code, qo_projlist_tbl[i]->code);
    // Looking a row up by its own code must return that same record, which also means no earlier
    // horizon row carries the code.
    EXPECT_EQ(qo_horzlist_from_code(h->code), h);
    EXPECT_NE(h->horizon_gcs, nullptr) << h->code;
    EXPECT_NE(h->horizon_pcs, nullptr) << h->code;
    EXPECT_NE(h->info, nullptr) << h->code;
    EXPECT_NE(h->dflts, nullptr) << h->code;
    const bool raster = h->code == QO_PRJ_CUBE || h->code == QO_PRJ_FULLER;
    // Comparing two booleans checks both directions: the cube and Fuller rows must have the raster
    // members and the other rows must not.
    EXPECT_EQ(h->horizon_gcs_raster != nullptr, raster) << h->code;
    EXPECT_EQ(h->horizon_pcs_raster != nullptr, raster) << h->code;
  }
  // The row count used here is the projection list's, which is valid for this table because both
  // hold 104 rows. With 23 nulls, 81 rows have a pcsminmax.
  EXPECT_EQ(count_rows([](int i) { return qo_horzlist_tbl[i]->pcsminmax == nullptr; }), 23);
  EXPECT_EQ(qo_horzlist_from_code(QO_PRJ_ALBERS)->pcsminmax, nullptr);
  EXPECT_NE(qo_horzlist_from_code(QO_PRJ_MERCATOR)->pcsminmax, nullptr);
  EXPECT_EQ(qo_horzlist_from_code(0), nullptr);
  EXPECT_EQ(qo_horzlist_from_code(12345), nullptr);
}

// The getters read only the object's external code; a method object recoded with a projection
// code stands in for a projection object.
class ProjlistGetters : public ::testing::Test {
 protected:
  // The result is not checked here, so each test using this fixture first asserts that the object
  // exists.
  void SetUp() override { obj_ = qo_method_new("Null"); }
  void TearDown() override { qo_method_del(obj_); }
  // The code goes in twice and the authority strings stay null, because the lookup under test
  // needs no more than the number.
  void Recode(int32_t code) { qo_object_code_set(obj_, code, code, 0, 0, nullptr, nullptr); }
  qo_struct_t *obj_ = nullptr;
};

TEST_F(ProjlistGetters, HandOutTheRowMembers) {
  ASSERT_NE(obj_, nullptr);
  Recode(QO_PRJ_MERCATOR);
  // Each getter is compared with the field of the Mercator record itself, so one that returned a
  // neighbouring member would fail.
  EXPECT_EQ(qo_projlist_get_forward(obj_), qo_prj_mercator_vector.forward);
  EXPECT_EQ(qo_projlist_get_inverse(obj_), qo_prj_mercator_vector.inverse);
  EXPECT_EQ(qo_projlist_get_constfunc(obj_), qo_prj_mercator_vector.constfunc);
  EXPECT_EQ(qo_projlist_get_validfunc(obj_), qo_prj_mercator_vector.validfunc);
  EXPECT_EQ(qo_projlist_get_compfunc(obj_), nullptr);
  EXPECT_EQ(qo_projlist_get_parmfunc(obj_), nullptr);
  EXPECT_EQ(qo_projlist_get_horizon_gcs(obj_), qo_hzn_mercator_vector.horizon_gcs);
  EXPECT_EQ(qo_projlist_get_horizon_pcs(obj_), qo_hzn_mercator_vector.horizon_pcs);
  EXPECT_EQ(qo_projlist_get_infofunc(obj_), qo_hzn_mercator_vector.info);
  EXPECT_EQ(qo_projlist_get_dfltsfunc(obj_), qo_hzn_mercator_vector.dflts);
  EXPECT_EQ(qo_horzlist_get_pcsminmaxfunc(obj_), qo_hzn_mercator_vector.pcsminmax);
  // The raster getters exist under both prefixes. Mercator tries one pair and the cube below the
  // other, so the four are covered between them.
  EXPECT_EQ(qo_projlist_get_raster_gcs(obj_), nullptr);
  EXPECT_EQ(qo_horzlist_get_raster_pcs(obj_), nullptr);

  // The same object now carries another code, so the getters must look the row up on each call and
  // not remember Mercator's.
  Recode(QO_PRJ_CUBE);
  EXPECT_NE(qo_horzlist_get_raster_gcs(obj_), nullptr);
  EXPECT_NE(qo_projlist_get_raster_pcs(obj_), nullptr);
  Recode(QO_PRJ_PLATE_CARREE);
  // The row is found here but has no such member. Null from a getter can therefore mean an absent
  // member as well as an unknown code.
  EXPECT_EQ(qo_projlist_get_constfunc(obj_), nullptr);
  Recode(QO_PRJ_ALBERS);
  EXPECT_EQ(qo_horzlist_get_pcsminmaxfunc(obj_), nullptr);
  EXPECT_NE(qo_projlist_get_compfunc(obj_), nullptr);
}

TEST_F(ProjlistGetters, UnknownCodeOrNullGivesNull) {
  ASSERT_NE(obj_, nullptr);
  for (qo_struct_t *arg : {static_cast<qo_struct_t *>(nullptr), obj_}) {
    // Recoding acts on obj_, so it is skipped in the null round. 99999 lies outside both code
    // ranges.
    if (arg != nullptr) Recode(99999);
    EXPECT_EQ(qo_projlist_get_forward(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_inverse(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_constfunc(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_validfunc(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_compfunc(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_parmfunc(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_horizon_gcs(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_horizon_pcs(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_raster_gcs(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_raster_pcs(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_infofunc(arg), nullptr);
    EXPECT_EQ(qo_projlist_get_dfltsfunc(arg), nullptr);
    EXPECT_EQ(qo_horzlist_get_horizon_gcs(arg), nullptr);
    EXPECT_EQ(qo_horzlist_get_pcsminmaxfunc(arg), nullptr);
  }
}

}  // namespace

}  // namespace projlist_test

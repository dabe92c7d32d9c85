// Tests of the generic unit: recognition of standard units by name and factor, generic units of
// the whole unit mask, and the operations that accept a unit of any linear, angular or scale kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_unit.h"

namespace genunit_test {

namespace {

// Uses the general delete because one pointer type owns units of every kind here, area units among
// them. `qo_unit_del` would leave an area unit alive, as the last test shows.
struct UnitDeleter {
  void operator()(qo_struct_t *u) const { qo_object_del(u); }
};
using UnitPtr = std::unique_ptr<qo_struct_t, UnitDeleter>;

TEST(GenunitNew, StandardPairsBecomeUnitsOfTheirKind) {
  // `factor` is what the caller passes and `stored` what the unit must hold afterwards. They
  // differ where a recognised unit takes the exact factor of the standard one.
  struct Case {
    const char *name;
    double factor;
    int32_t type;
    double stored;
  };
  // Recognition needs both name and factor. "degree" with 0.01745329251994 is off by about
  // 3.3e-15, still matches, and is stored as 0.017453292519943295. "Degree" with 1 matches by name
  // only, so it stays generic and keeps the 1.
  const Case cases[] = {
      {"Degree", 0.017453292519943295, QO_TYPE_ANGUNIT, 0.017453292519943295},
      {"degree", 0.01745329251994, QO_TYPE_ANGUNIT, 0.017453292519943295},
      {"Foot_US", 0.3048006096012192, QO_TYPE_LINUNIT, 0.30480060960121924},
      {"Unity", 1, QO_TYPE_SCALEUNIT, 1},
      {"Meter", 1, QO_TYPE_LINUNIT, 1},
      {"Degree", 1, QO_TYPE_UNIT, 1},
      {"Acre", 4046.8564224, QO_TYPE_UNIT, 4046.8564224},  // area units are never recognised
      {"Furlong", 201.168, QO_TYPE_UNIT, 201.168},
  };
  for (const Case &c : cases) {
    // Both constructors must classify alike. Path 1 passes null for the three optional texts,
    // which must not influence the recognition.
    for (int path = 0; path < 2; ++path) {
      UnitPtr u(path == 0 ? qo_unit_new(c.name, c.factor)
                          : qo_unit_ext_new(c.name, nullptr, nullptr, nullptr, c.factor));
      ASSERT_TRUE(u) << c.name;
      EXPECT_EQ(qo_object_type(u.get()), c.type) << c.name << " path " << path;
      // Compared exactly and not within a tolerance, since the point is whether the stored value
      // is the standard factor to the last bit or merely the caller's close one.
      EXPECT_EQ(qo_unit_factor(u.get()), c.stored) << c.name;
      char name[80];
      EXPECT_STREQ(qo_unit_name(u.get(), name), c.name);  // the caller's spelling is kept
    }
  }
}

TEST(GenunitNew, GenericUnitPassesEveryKindTestButArea) {
  UnitPtr u(qo_unit_new("Degree", 1));
  ASSERT_TRUE(u);
  // The generic type word covers the angular, linear and scale kinds together, which is why each
  // of those kind tests accepts it. The area kind lies outside, so code that branches on a kind
  // test must expect a generic unit to pass several of them.
  EXPECT_EQ(qo_object_type(u.get()), 0x400300);
  EXPECT_EQ(qo_unit_p(u.get()), 1);
  EXPECT_EQ(qo_angunit_p(u.get()), 1);
  EXPECT_EQ(qo_linunit_p(u.get()), 1);
  EXPECT_EQ(qo_scaleunit_p(u.get()), 1);
  EXPECT_EQ(qo_areaunit_p(u.get()), 0);
  EXPECT_EQ(qo_angunit_factor(u.get()), 1.0);
  EXPECT_EQ(qo_object_vector(QO_TYPE_UNIT), &qo_unit_objvec);
  EXPECT_EQ(qo_unit_objvec.type, 0x400300);
}

TEST(GenunitNew, ReportsUnderItsOwnRoutineOrTheKinds) {
  struct Case {
    const char *what;
    qo_struct_t *(*make)(qo_errext *);
    int32_t code, severity, category;
    const char *routine, *text;
  };
  // Static so that the lambdas below can use the strings without capturing them. A lambda with a
  // capture would not convert to the plain function pointer in `Case`.
  static const std::string name80(80, 'u');
  static const std::string display80(80, 'd');
  // The order of the tests decides the code. Minus infinity is both infinite and below zero: the
  // UTF-8 constructor looks for infinity first and gives 358, the 16-bit one looks at the sign
  // first and gives 304. A text that is too long has severity 2, yet these UTF-8 constructors
  // still return null.
  const Case cases[] = {
      {"factor 0 matches no table factor",
       [](qo_errext *e) { return qo_unit_new_errext("Meter", 0, e); }, 304, 4, 8,
       "qo_unit_new_errext", "Unit factor argument is <= 0: Meter: 0.000000"},
      {"NaN", [](qo_errext *e) { return qo_unit_new_errext("X", NAN, e); }, 358, 4, 8,
       "qo_unit_new_errext", "NaN or Infinity encountered: X: nan"},
      {"-inf, UTF-8 generic: infinity is tested first",
       [](qo_errext *e) { return qo_unit_new_errext("X", -INFINITY, e); }, 358, 4, 8,
       "qo_unit_new_errext", "NaN or Infinity encountered: X: -inf"},
      {"-inf, 16-bit generic",
       [](qo_errext *e) {
         return qo_unit_ext_new_errext("X", nullptr, nullptr, nullptr, -INFINITY, e);
       },
       304, 4, 8, "qo_unit_new_errext", "Unit factor argument is <= 0: X: -inf"},
      {"name of 80, UTF-8", [](qo_errext *e) { return qo_unit_new_errext(name80.c_str(), 2, e); },
       354, 2, 8, "qo_unit_new_errext", name80.c_str()},
      {"long display before a bad factor, UTF-8",
       [](qo_errext *e) {
         // The factor -2 would be refused too, but the length of the display text is examined
         // earlier, so 354 is reported instead of 304.
         return qo_unit_ext_utf8_new_errext("X", display80.c_str(), nullptr, nullptr, -2, e);
       },
       354, 2, 8, "qo_unit_new_errext", display80.c_str()},
      {"standard pair with a too long text reports under the kind",
       [](qo_errext *e) {
         // "Meter" with 1 is recognised first and passed to the linear constructor, so that
         // routine's name stands in the report.
         return qo_unit_ext_utf8_new_errext("Meter", display80.c_str(), nullptr, nullptr, 1, e);
       },
       354, 2, 8, "qo_linunit_new_errext", display80.c_str()},
  };
  for (const Case &c : cases) {
    qo_errext err;
    // Fills the record with a pattern so that a field the constructor fails to set shows up as a
    // strange value instead of a plausible zero.
    std::memset(&err, 0x5a, sizeof err);
    qo_struct_t *u = c.make(&err);
    EXPECT_EQ(u, nullptr) << c.what;
    // Null is expected here. The call matters only if a constructor did return a unit, which would
    // otherwise leak.
    qo_object_del(u);
    EXPECT_EQ(err.code, c.code) << c.what;
    EXPECT_EQ(err.severity, c.severity) << c.what;
    EXPECT_EQ(err.category, c.category) << c.what;
    EXPECT_STREQ(err.routine, c.routine) << c.what;
    EXPECT_STREQ(err.text, c.text) << c.what;
  }
}

TEST(GenunitNew, SixteenBitGenericCutsTooLongTexts) {
  // Both texts exceed what a unit stores: a name keeps 79 characters and an abbreviation 15, so 80
  // and 20 are cut by 1 and 5.
  const std::string name80(80, 'g');
  const std::u16string abbr(20, u'a');
  qo_errext err;
  // Unlike the UTF-8 constructor, this one succeeds with a shortened text and leaves 354 in the
  // record as a warning. A caller must therefore judge by the returned pointer and not by the
  // code.
  UnitPtr u(qo_unit_ext_new_errext(name80.c_str(), u"gee", nullptr, abbr.c_str(), 3, &err));
  ASSERT_TRUE(u);
  EXPECT_EQ(qo_object_type(u.get()), QO_TYPE_UNIT);
  EXPECT_EQ(err.code, 354);
  EXPECT_STREQ(err.routine, "qo_unit_new_errext");
  // The report carries the full 80 characters, whereas the name read back from the unit below has
  // 79.
  EXPECT_EQ(std::string(err.text), name80);
  char16_t buf[80];
  EXPECT_EQ(std::u16string(qo_unit_uabbr(u.get(), buf)), std::u16string(15, u'a'));
  EXPECT_EQ(std::u16string(qo_unit_udisplay(u.get(), buf)), u"gee");
  char text[240];
  // The display text was given in 16-bit characters and is read here as bytes, so the unit
  // converts between the two. The plural passed as null reads back as an empty text.
  EXPECT_STREQ(qo_unit_display(u.get(), text), "gee");
  EXPECT_STREQ(qo_unit_plural(u.get(), text), "");
  char name[80];
  EXPECT_EQ(std::string(qo_unit_name(u.get(), name)), name80.substr(0, 79));
}

TEST(GenunitOps, FactorConversionAndEquality) {
  UnitPtr ft(qo_linunit_new("Foot", 0.3048));
  UnitPtr deg(qo_angunit_new("Degree", 0.017453292519943295));
  UnitPtr area(qo_areaunit_new("Acre", 4046.8564224));
  EXPECT_EQ(qo_unit_p(area.get()), 0);
  // The neutral value for something outside the unit mask, not the acre's own 4046.8564224. Null
  // gives the same 1.0, so this result alone does not prove that a unit was there.
  EXPECT_EQ(qo_unit_factor(area.get()), 1.0);
  EXPECT_EQ(qo_unit_factor(nullptr), 1.0);
  // No kind test: the quotient of any two units.
  EXPECT_EQ(qo_unit_conversion_factor(ft.get(), deg.get()), 0.3048 / 0.017453292519943295);
  // The conversion does not fall back on the neutral 1.0: an area unit or null on either side
  // gives NaN, which cannot be mistaken for a real ratio.
  EXPECT_TRUE(std::isnan(qo_unit_conversion_factor(ft.get(), area.get())));
  EXPECT_TRUE(std::isnan(qo_unit_conversion_factor(nullptr, ft.get())));

  UnitPtr x(qo_linunit_new("X", 2));
  UnitPtr y(qo_angunit_new("x", 2));
  // The names differ in case and the units in kind, yet they are equal because only the name
  // without case and the factor count. The linear comparison next refuses the same pair, since the
  // second unit is not linear.
  EXPECT_EQ(qo_unit_eq(x.get(), y.get()), 1);
  EXPECT_EQ(qo_linunit_eq(x.get(), y.get()), 0);
  EXPECT_EQ(qo_unit_eq(x.get(), area.get()), 0);
  // Doubling the factor keeps the pair from matching the standard degree, so the unit stays
  // generic and can be compared with an angular unit of the same name and factor.
  UnitPtr generic(qo_unit_new("Degree", 0.017453292519943295 * 2));
  UnitPtr twice(qo_angunit_new("degree", 0.017453292519943295 * 2));
  EXPECT_EQ(qo_object_type(generic.get()), QO_TYPE_UNIT);
  EXPECT_EQ(qo_unit_eq(generic.get(), twice.get()), 1);
  EXPECT_EQ(qo_object_eq(twice.get(), generic.get()), 1);  // angular unit against generic unit
}

TEST(GenunitOps, CloneKeepsTheSourcesTypeWord) {
  UnitPtr generic(qo_unit_ext_new("Chains", u"chain", u"chains", u"ch", 20.1168 * 1.5));
  ASSERT_TRUE(generic);
  // The two codes differ on purpose: `qo_unit_code` on the copy must return 6, the second one, so
  // a clone that mixed them up would be noticed.
  qo_object_code_set(generic.get(), 5, 6, 0, 1, "Local", "");
  UnitPtr copy(qo_unit_clone(generic.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(qo_object_type(copy.get()), QO_TYPE_UNIT);
  EXPECT_EQ(qo_unit_code(copy.get()), 6);
  EXPECT_EQ(qo_unit_eq(copy.get(), generic.get()), 1);
  char16_t buf[80];
  EXPECT_EQ(std::u16string(qo_unit_uplural(copy.get(), buf)), u"chains");

  UnitPtr ang(qo_angunit_new("Grad", 0.015707963267948967));
  UnitPtr ang_copy(qo_unit_clone(ang.get()));
  ASSERT_TRUE(ang_copy);
  EXPECT_EQ(qo_object_type(ang_copy.get()), QO_TYPE_ANGUNIT);

  // A unit of a standard kind whose type word the classification would change keeps its own.
  UnitPtr odd(qo_angunit_new("Meter", 1));
  // Building the copy through `qo_unit_new` would not do: "Meter" with 1 is recognised as linear
  // there, and the angular unit would change its kind by being copied.
  UnitPtr odd_copy(qo_unit_clone(odd.get()));
  ASSERT_TRUE(odd_copy);
  EXPECT_EQ(qo_object_type(odd_copy.get()), QO_TYPE_ANGUNIT);

  // Through the kind's clone, a generic unit stays generic too.
  UnitPtr via_kind(qo_angunit_clone(generic.get()));
  ASSERT_TRUE(via_kind);
  EXPECT_EQ(qo_object_type(via_kind.get()), QO_TYPE_UNIT);

  // The generic operations reach the generic unit's record by its whole mask.
  UnitPtr via_object(qo_object_clone(generic.get()));
  ASSERT_TRUE(via_object);
  EXPECT_EQ(qo_object_type(via_object.get()), QO_TYPE_UNIT);
  EXPECT_EQ(qo_object_eq(via_object.get(), generic.get()), 1);

  EXPECT_EQ(qo_unit_clone(nullptr), nullptr);
  UnitPtr area(qo_areaunit_new("Are", 100));
  // The area unit lies outside the mask, so it is treated like null and no copy is made.
  EXPECT_EQ(qo_unit_clone(area.get()), nullptr);
}

TEST(GenunitOps, DeleteAnyUnitButArea) {
  qo_struct_t *lin = qo_linunit_new("Meter", 1);
  qo_struct_t *generic = qo_unit_new("Thing", 3);
  qo_struct_t *area = qo_areaunit_new("Are", 100);
  qo_unit_del(lin);
  qo_unit_del(generic);
  qo_unit_del(area);  // outside the mask: nothing happens
  // Reads the unit after the call above, which is valid only because that call left it alone. It
  // still has to be released through its own kind's delete, while `lin` and `generic` are gone by
  // now.
  EXPECT_EQ(qo_areaunit_p(area), 1);
  qo_areaunit_del(area);
  qo_unit_del(nullptr);
}

}  // namespace

}  // namespace genunit_test

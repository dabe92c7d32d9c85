// Tests of the angular, linear, scale and area unit objects, their standard tables and the
// validation of units and spheroids against the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_unit.h"

namespace unit_test {

namespace {

// Defined here because M_PI is not part of standard C++, and so that the expected values do not
// come from the code under test.
constexpr double kPi = 3.14159265358979323846;

// Frees through the generic delete, which picks the function for the object's kind, so one pointer
// type serves all four kinds of unit. A unique_ptr does not call its deleter for null, so a
// refused construction needs no special care.
struct UnitDeleter {
  void operator()(qo_struct_t *u) const { qo_object_del(u); }
};
using UnitPtr = std::unique_ptr<qo_struct_t, UnitDeleter>;

// Widens byte by byte, which is right for ASCII only; a multi-byte UTF-8 sequence would become
// several wrong characters.
std::u16string U(const char *s) {
  return std::u16string(s, s + std::strlen(s));
}
std::u16string Repeat16(char16_t c, size_t n) {
  return std::u16string(n, c);
}

// ---- Standard tables ----

int RowCount(const qo_unit_tbl_entry *table) {
  // Rows are counted up to the one with code 0, so no real unit may use that code. The checks are
  // EXPECT because the ASSERT macros return without a value and cannot be used in a function that
  // returns int.
  int n = 0;
  while (table[n].code != 0) ++n;
  EXPECT_EQ(table[n].name, nullptr);
  EXPECT_EQ(table[n].factor, 0.0);
  return n;
}

TEST(UnitTable, AngularRowsArePublishedFractionsOfPi) {
  struct Row {
    int32_t code;
    const char *name;
    double factor;
  };
  // Compared by index, so the order is fixed too, with names ascending. Half a turn is 180
  // degrees, hence 180 * 60 = 10800 arcminutes and 648000 arcseconds. Gon and Grad share one
  // factor, and Gon comes first, which decides the name found for that factor.
  const Row rows[] = {
      {9103, "Arcminute", kPi / 10800},
      {9104, "Arcsecond", kPi / 648000},
      {9102, "Degree", kPi / 180},
      {9106, "Gon", kPi / 200},
      {9105, "Grad", kPi / 200},
      {9109, "Microradian", 1e-6},
      {9114, "Mil_6400", kPi / 3200},
      {1031, "Milliarcsecond", kPi / 648000000},
      {9112, "Minute_Centesimal", kPi / 20000},
      {9101, "Radian", 1.0},
      {9113, "Second_Centesimal", kPi / 2000000},
  };
  // An assertion, because the loop below would run past the end of a shorter table.
  ASSERT_EQ(RowCount(qo_angunit_tbl), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(qo_angunit_tbl[i].code, rows[i].code);
    EXPECT_STREQ(qo_angunit_tbl[i].name, rows[i].name);
    // The tolerance is scaled by the factor. A fixed 1e-15 would be far too loose for the
    // milliarcsecond, whose factor is about 4.8e-9.
    EXPECT_NEAR(qo_angunit_tbl[i].factor, rows[i].factor, 1e-15 * rows[i].factor) << rows[i].name;
  }
  // Checked bit for bit, because the same value is expected elsewhere as the default angular
  // factor and as the result of snapping.
  EXPECT_EQ(qo_angunit_tbl[2].factor, 0.017453292519943295);
}

TEST(UnitTable, LinearAndScaleRows) {
  // The 67 rows are 62 in name order plus 5 repeats; the loops below depend on that split.
  ASSERT_EQ(RowCount(qo_linunit_tbl), 67);
  ASSERT_EQ(RowCount(qo_scaleunit_tbl), 2);
  EXPECT_STREQ(qo_scaleunit_tbl[0].name, "Parts_Per_Million");
  EXPECT_EQ(qo_scaleunit_tbl[0].factor, 1e-6);
  EXPECT_EQ(qo_scaleunit_tbl[1].code, 9201);
  // The first 62 rows are sorted by name; the last five repeat names under second codes.
  for (int i = 1; i < 62; ++i) {
    // Strictly less, so this also proves that no name occurs twice among the first 62. The order
    // is by bytes, unlike that of the synonym tables.
    EXPECT_LT(std::strcmp(qo_linunit_tbl[i - 1].name, qo_linunit_tbl[i].name), 0) << i;
  }
  const char *repeated[] = {"Yard", "Chain", "Link", "Centimeter", "Millimeter"};
  for (int i = 0; i < 5; ++i) {
    const qo_unit_tbl_entry &again = qo_linunit_tbl[62 + i];
    EXPECT_STREQ(again.name, repeated[i]);
    bool found = false;
    for (int j = 0; j < 62; ++j) {
      if (std::strcmp(qo_linunit_tbl[j].name, again.name) == 0) {
        // A repeated name must have the same factor in both places, or the result would depend on
        // which row a search meets. Codes 9096 and 109001, for instance, both have to give 0.9144.
        EXPECT_EQ(qo_linunit_tbl[j].factor, again.factor);
        found = true;
      }
    }
    EXPECT_TRUE(found) << again.name;
  }
  // Published definitions: international foot, US survey foot 1200/3937, statute mile.
  EXPECT_EQ(qo_linunit_factor_from_code(9002), 0.3048);
  // Doubles near 0.3048 are about 5.6e-17 apart, so this allows a difference of one step and no
  // more.
  EXPECT_NEAR(qo_linunit_factor_from_code(9003), 1200.0 / 3937.0, 1e-16);
  EXPECT_EQ(qo_linunit_factor_from_code(9093), 1609.344);
  EXPECT_EQ(qo_linunit_factor_from_code(9030), 1852.0);
}

TEST(UnitTable, AreaRowsAreSquaresOfLinearRows) {
  ASSERT_EQ(RowCount(qo_areaunit_tbl), 66);
  int squares = 0;
  for (int i = 0; i < 66; ++i) {
    const qo_unit_tbl_entry &row = qo_areaunit_tbl[i];
    // Only names with this prefix have a linear row to be checked against. That is 62 of the 66
    // rows, and the count after the loop makes sure that they were really visited.
    if (std::strncmp(row.name, "Square_", 7) != 0) continue;
    ++squares;
    const qo_unit_tbl_entry *lin = nullptr;
    // Stops at the first row of that name, so one of the five repeats at the end of the linear
    // table is not reached.
    for (const qo_unit_tbl_entry *r = qo_linunit_tbl; r->code != 0 && !lin; ++r) {
      // Skipping the seven characters of "Square_" turns "Square_Foot" into "Foot".
      if (std::strcmp(r->name, row.name + 7) == 0) lin = r;
    }
    ASSERT_NE(lin, nullptr) << row.name;
    // Exact equality: the stored area factor must be the very double that the multiplication
    // gives, such as 0.3048 * 0.3048 for the square foot.
    EXPECT_EQ(row.factor, lin->factor * lin->factor) << row.name;
  }
  EXPECT_EQ(squares, 62);
  EXPECT_EQ(qo_areaunit_factor_from_code(109405), 0.09290304);
  EXPECT_EQ(qo_areaunit_factor_from_code(109404), 1.0);
  EXPECT_EQ(qo_areaunit_factor_from_code(109402), 4046.8564224);
  EXPECT_EQ(qo_areaunit_factor_from_code(109401), 10000.0);
}

// The buffer constant has to follow the tables. A longer name makes the first check fail, and the
// second holds only if the constant is the longest length plus one for the terminator, here 33 + 1
// = 34.
TEST(UnitTable, LongestNameFitsTheValueBuffer) {
  size_t longest = 0;
  for (const qo_unit_tbl_entry *t :
       {qo_angunit_tbl, qo_linunit_tbl, qo_scaleunit_tbl, qo_areaunit_tbl}) {
    for (const qo_unit_tbl_entry *r = t; r->code != 0; ++r) {
      longest = std::max(longest, std::strlen(r->name));
    }
  }
  EXPECT_EQ(longest, 33u);
  EXPECT_EQ(longest + 1, static_cast<size_t>(QO_UNIT_VALUE_STR_SIZE));
}

// A conversion is the first unit's factor divided by the second's: a degree over an arcsecond is
// (pi/180) / (pi/648000) = 3600. An unknown code on either side gives NaN, which has to be tested
// with isnan because NaN is not equal to itself.
TEST(UnitTable, ConversionsByCode) {
  EXPECT_EQ(qo_linunit_conversion_factor_from_codes(9002, 9001), 0.3048);
  EXPECT_TRUE(std::isnan(qo_linunit_factor_from_code(0)));
  EXPECT_TRUE(std::isnan(qo_linunit_factor_from_code(12345)));
  EXPECT_TRUE(std::isnan(qo_linunit_conversion_factor_from_codes(9002, 12345)));
  EXPECT_EQ(qo_linunit_factor_from_code(9096), 0.9144);
  EXPECT_EQ(qo_linunit_factor_from_code(109001), 0.9144);
  EXPECT_NEAR(qo_angunit_conversion_factor_from_codes(9102, 9104), 3600.0, 1e-12);
  EXPECT_EQ(qo_scaleunit_factor_from_code(9202), 1e-6);
  // Codes belong to their own kind's table.
  EXPECT_TRUE(std::isnan(qo_angunit_factor_from_code(9001)));
}

// ---- Objects ----

TEST(UnitObject, KindTestsAndDefaultFactors) {
  // Null is no error here: it counts as a degree for angles and as factor 1 for the other kinds. A
  // caller therefore cannot tell a missing unit from a real one by its factor.
  EXPECT_EQ(qo_angunit_factor(nullptr), 0.017453292519943295);
  EXPECT_EQ(qo_linunit_factor(nullptr), 1.0);
  EXPECT_EQ(qo_scaleunit_factor(nullptr), 1.0);
  EXPECT_EQ(qo_areaunit_factor(nullptr), 1.0);

  UnitPtr ang(qo_angunit_new("Degree", 0.017453292519943295));
  UnitPtr lin(qo_linunit_new("Foot", 0.3048));
  UnitPtr scl(qo_scaleunit_new("Unity", 1));
  UnitPtr area(qo_areaunit_new("Acre", 4046.8564224));
  ASSERT_TRUE(ang && lin && scl && area);
  EXPECT_EQ(qo_object_type(ang.get()), QO_TYPE_ANGUNIT);
  EXPECT_EQ(qo_object_type(lin.get()), QO_TYPE_LINUNIT);
  EXPECT_EQ(qo_object_type(scl.get()), QO_TYPE_SCALEUNIT);
  EXPECT_EQ(qo_object_type(area.get()), QO_TYPE_AREAUNIT);
  EXPECT_EQ(qo_angunit_p(ang.get()), 1);
  EXPECT_EQ(qo_angunit_p(lin.get()), 0);
  EXPECT_EQ(qo_linunit_p(lin.get()), 1);
  EXPECT_EQ(qo_areaunit_p(lin.get()), 0);
  EXPECT_EQ(qo_linunit_factor(ang.get()), 1.0);  // not of the kind: the kind's default
  EXPECT_EQ(qo_angunit_factor(lin.get()), 0.017453292519943295);
  EXPECT_EQ(qo_areaunit_factor(area.get()), 4046.8564224);
}

// Fixes what a unit built from just a name and a factor carries: status 1, code -1 and reference
// code 0. A reference code of 0 is ambiguous, since asking through another kind's function gives 0
// as well.
TEST(UnitObject, NewUnitHasStandardIdentity) {
  UnitPtr u(qo_linunit_new("Meter", 1.0));
  ASSERT_TRUE(u);
  char name[80];
  EXPECT_STREQ(qo_linunit_name(u.get(), name), "Meter");
  EXPECT_EQ(qo_linunit_status(u.get()), 1);
  EXPECT_EQ(qo_linunit_code(u.get()), -1);
  EXPECT_EQ(qo_linunit_type(u.get()), QO_TYPE_LINUNIT);
  EXPECT_EQ(qo_linunit_refcode(u.get()), 0);
  EXPECT_EQ(qo_areaunit_refcode(u.get()), 0);
}

// One constructor call and the report it must leave. The made member is separate from the code
// because some calls report a problem and still return a unit.
struct ErrCase {
  const char *what;
  qo_struct_t *(*make)(qo_errext *);
  int32_t code;
  int32_t severity;
  const char *routine;
  const char *text;
  bool made;
};

// These two lengths sit on either side of the name limit: 79 characters and a terminator fill the
// 80-byte field. They are at namespace scope so that the lambdas below can use them without
// capturing.
const std::string kName80(80, 'n');
const std::string kName79(79, 'n');

TEST(UnitConstructor, ReportsAndRefusals) {
  // Static for the same reason: a lambda that captures does not convert to the plain function
  // pointer in ErrCase.
  static const std::u16string long_display = Repeat16(u'd', 80);
  static const std::u16string abbr15 = Repeat16(u'a', 15), abbr16 = Repeat16(u'a', 16);
  static const std::string utf8_display80(80, 'd');
  // Bad factors are refused with severity 4. Texts that are too long get code 354 with severity 2,
  // but the outcome depends on the variant: those taking 16-bit texts cut the text and return a
  // unit, those taking UTF-8 return null.
  const ErrCase cases[] = {
      {"factor 0", [](qo_errext *e) { return qo_linunit_new_errext("Meter", 0, e); }, 304, 4,
       "qo_linunit_new_errext", "Unit factor argument is <= 0: Meter: 0.000000", false},
      {"factor -1 (16-bit)",
       [](qo_errext *e) {
         // The report names the plain constructor although the ext variant was called, so the
         // routine text does not tell which of the two was used.
         return qo_angunit_ext_new_errext("Grad", nullptr, nullptr, nullptr, -1, e);
       },
       304, 4, "qo_angunit_new_errext", "Unit factor argument is <= 0: Grad: -1.000000", false},
      {"factor NaN", [](qo_errext *e) { return qo_areaunit_new_errext("A", NAN, e); }, 358, 4,
       "qo_areaunit_new_errext", "NaN or Infinity encountered: A: nan", false},
      {"factor +inf",
       [](qo_errext *e) {
         return qo_linunit_ext_new_errext("L", nullptr, nullptr, nullptr, INFINITY, e);
       },
       358, 4, "qo_linunit_new_errext", "NaN or Infinity encountered: L: inf", false},
      {"factor -inf", [](qo_errext *e) { return qo_angunit_new_errext("X", -INFINITY, e); }, 304, 4,
       "qo_angunit_new_errext", "Unit factor argument is <= 0: X: -inf", false},
      {"factor -inf, UTF-8 scale",
       [](qo_errext *e) { return qo_scaleunit_new_errext("X", -INFINITY, e); }, 358, 4,
       "qo_scaleunit_new_errext", "NaN or Infinity encountered: X: -inf", false},
      {"factor -inf, 16-bit scale",
       [](qo_errext *e) {
         // Minus infinity fails both the sign test and the finite test, so the code reported shows
         // which one runs first. Here it is the sign test, while the UTF-8 scale constructor above
         // reports the infinity.
         return qo_scaleunit_ext_new_errext("X", nullptr, nullptr, nullptr, -INFINITY, e);
       },
       304, 4, "qo_scaleunit_new_errext", "Unit factor argument is <= 0: X: -inf", false},
      {"name of 80, UTF-8",
       [](qo_errext *e) { return qo_linunit_new_errext(kName80.c_str(), 1, e); }, 354, 2,
       "qo_linunit_new_errext", kName80.c_str(), false},
      {"name of 80, 16-bit",
       [](qo_errext *e) {
         // The same name of 80 characters that the UTF-8 constructor refuses is cut here, and the
         // unit is made.
         return qo_linunit_ext_new_errext(kName80.c_str(), nullptr, nullptr, nullptr, 1, e);
       },
       354, 2, "qo_linunit_new_errext", kName80.c_str(), true},
      {"name of 79, UTF-8",
       [](qo_errext *e) { return qo_linunit_new_errext(kName79.c_str(), 1, e); }, 0, 0, "", "",
       true},
      {"long display, 16-bit: warning names the unit",
       [](qo_errext *e) {
         return qo_angunit_ext_new_errext("Deg", long_display.c_str(), nullptr, nullptr, 1, e);
       },
       354, 2, "qo_angunit_new_errext", "Deg", true},
      {"long display, UTF-8: warning quotes the display",
       [](qo_errext *e) {
         return qo_angunit_ext_utf8_new_errext("Deg", utf8_display80.c_str(), nullptr, nullptr, 1,
                                               e);
       },
       354, 2, "qo_angunit_new_errext", utf8_display80.c_str(), false},
      {"long display and NaN, UTF-8 angular",
       [](qo_errext *e) {
         // Two things are wrong at once, which fixes the order of the checks: the angular
         // constructor looks at the texts before the factor.
         return qo_angunit_ext_utf8_new_errext("Deg", utf8_display80.c_str(), nullptr, nullptr, NAN,
                                               e);
       },
       354, 2, "qo_angunit_new_errext", utf8_display80.c_str(), false},
      {"long display and NaN, UTF-8 scale",
       [](qo_errext *e) {
         // The scale constructor does it the other way round, so the same pair of bad arguments is
         // reported as a bad factor.
         return qo_scaleunit_ext_utf8_new_errext("S", utf8_display80.c_str(), nullptr, nullptr, NAN,
                                                 e);
       },
       358, 4, "qo_scaleunit_new_errext", "NaN or Infinity encountered: S: nan", false},
      {"abbreviation of 15",
       [](qo_errext *e) {
         // An abbreviation field holds 16 units with its terminator, so 15 is the longest that
         // passes without a report.
         return qo_linunit_ext_new_errext("L", nullptr, nullptr, abbr15.c_str(), 1, e);
       },
       0, 0, "", "", true},
      {"abbreviation of 16, 16-bit",
       [](qo_errext *e) {
         return qo_linunit_ext_new_errext("L", nullptr, nullptr, abbr16.c_str(), 1, e);
       },
       354, 2, "qo_linunit_new_errext", "L", true},
      {"abbreviation of 16, UTF-8",
       [](qo_errext *e) {
         return qo_linunit_ext_utf8_new_errext("L", nullptr, nullptr, "aaaaaaaaaaaaaaaa", 1, e);
       },
       354, 2, "qo_linunit_new_errext", "aaaaaaaaaaaaaaaa", false},
  };
  for (const ErrCase &c : cases) {
    qo_errext err;
    std::memset(&err, 0x5a, sizeof err);  // every constructor clears the record first
    // Takes ownership at once, so units that are made in spite of a warning are freed at the end
    // of each round.
    UnitPtr u(c.make(&err));
    EXPECT_EQ(u != nullptr, c.made) << c.what;
    EXPECT_EQ(err.code, c.code) << c.what;
    EXPECT_EQ(err.severity, c.severity) << c.what;
    // Rows that expect no report carry empty texts only to fill the struct, so category, routine
    // and text are compared just for real reports.
    if (c.code != 0) {
      EXPECT_EQ(err.category, QO_CAT_ARGUMENT) << c.what;
      EXPECT_STREQ(err.routine, c.routine) << c.what;
      EXPECT_STREQ(err.text, c.text) << c.what;
    }
  }
}

// The constructor without an error record must cut silently: 100 characters to 79, 30 to 15 and
// the name from 80 to 79, each leaving room for the terminator.
TEST(UnitConstructor, CutsTooLongTextsToTheirFields) {
  const std::u16string display = Repeat16(u'd', 100), abbr = Repeat16(u'a', 30);
  UnitPtr u(
      qo_linunit_ext_new(kName80.c_str(), display.c_str(), display.c_str(), abbr.c_str(), 2.0));
  ASSERT_TRUE(u);
  char name[80];
  EXPECT_EQ(std::string(qo_linunit_name(u.get(), name)), kName79);
  char16_t buf[80];
  EXPECT_EQ(std::u16string(qo_linunit_udisplay(u.get(), buf)), Repeat16(u'd', 79));
  EXPECT_EQ(std::u16string(qo_linunit_uplural(u.get(), buf)), Repeat16(u'd', 79));
  char16_t abuf[16];
  EXPECT_EQ(std::u16string(qo_linunit_uabbr(u.get(), abuf)), Repeat16(u'a', 15));
}

// The literals are split before the "d" because a hex escape takes in all hex digits that follow
// it, so \xA1d would be read as one number.
TEST(UnitConstructor, Utf8TextsBecome16BitTexts) {
  // "Grad" with a-acute, plural with the euro sign: two- and three-byte sequences.
  UnitPtr u(qo_angunit_ext_utf8_new("Gon",
                                    "Gr\xC3\xA1"
                                    "d",
                                    "Grads \xE2\x82\xAC", "gon", 0.015707963267948967));
  ASSERT_TRUE(u);
  char16_t buf[80];
  EXPECT_EQ(std::u16string(qo_angunit_udisplay(u.get(), buf)), u"Gr\u00E1d");
  EXPECT_EQ(std::u16string(qo_angunit_uplural(u.get(), buf)), u"Grads \u20AC");
  // One 16-bit unit needs at most three bytes in UTF-8, so a display field of 80 units calls for
  // 240 bytes and an abbreviation of 16 units for 48.
  char utf8[240];
  EXPECT_STREQ(qo_angunit_display(u.get(), utf8),
               "Gr\xC3\xA1"
               "d");
  EXPECT_STREQ(qo_angunit_plural(u.get(), utf8), "Grads \xE2\x82\xAC");
  char abbr[48];
  EXPECT_STREQ(qo_angunit_abbr(u.get(), abbr), "gon");
  // 79 three-byte characters fill the display field exactly.
  std::string wide;
  // The text is 79 * 3 = 237 bytes long and still fits, so the limit counts 16-bit units and not
  // bytes. One character more is refused with null instead of being cut.
  for (int i = 0; i < 79; ++i) wide += "\xE2\x82\xAC";
  UnitPtr full(qo_angunit_ext_utf8_new("E", wide.c_str(), nullptr, nullptr, 1));
  ASSERT_TRUE(full);
  EXPECT_STREQ(qo_angunit_display(full.get(), utf8), wide.c_str());
  EXPECT_EQ(qo_angunit_ext_utf8_new("E", (wide + "\xE2\x82\xAC").c_str(), nullptr, nullptr, 1),
            nullptr);
}

// For null and for a unit of another kind, the accessors return the caller's buffer with an empty
// text, so the result can be used as a string unless the buffer itself was null.
TEST(UnitObject, TextAccessorsOnNonUnitsGiveEmptyTexts) {
  char16_t buf[80] = u"junk";
  EXPECT_EQ(qo_linunit_udisplay(nullptr, buf), buf);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(qo_linunit_udisplay(nullptr, nullptr), nullptr);
  char text[240] = "junk";
  EXPECT_EQ(qo_scaleunit_abbr(nullptr, text), text);
  EXPECT_STREQ(text, "");
  UnitPtr ang(qo_angunit_new("Degree", 0.017453292519943295));
  // Put back because the call before has emptied the buffer, which would hide an accessor that
  // writes nothing.
  std::strcpy(text, "junk");
  EXPECT_STREQ(qo_linunit_plural(ang.get(), text), "");
}

TEST(UnitObject, ReferenceCodeAndTexts) {
  UnitPtr u(
      qo_linunit_ext_new("Foot", U("foot").c_str(), U("feet").c_str(), U("ft").c_str(), 0.3048));
  ASSERT_TRUE(u);
  char16_t d[80], p[80], a[16];
  // The three texts are copied although the code is 0, so a return of 0 does not mean that nothing
  // was written.
  EXPECT_EQ(qo_linunit_get_refcode(u.get(), d, p, a), 0);
  EXPECT_EQ(std::u16string(d), u"foot");
  EXPECT_EQ(std::u16string(p), u"feet");
  EXPECT_EQ(std::u16string(a), u"ft");

  // Null texts stay as they are.
  qo_linunit_set_refcode(u.get(), 109405, nullptr, u"pieds", nullptr);
  EXPECT_EQ(qo_linunit_refcode(u.get()), 109405);
  // Output pointers may be null one by one; here the abbreviation is simply not asked for.
  EXPECT_EQ(qo_linunit_get_refcode(u.get(), d, p, nullptr), 109405);
  EXPECT_EQ(std::u16string(d), u"foot");
  EXPECT_EQ(std::u16string(p), u"pieds");

  // Longer texts are cut to their fields, never written past them.
  const std::u16string long_text = Repeat16(u'x', 200);
  qo_linunit_set_refcode(u.get(), 7, long_text.c_str(), long_text.c_str(), long_text.c_str());
  // Larger than the fields, so a text that had been stored too long would show its real length
  // here instead of overrunning the test's own buffer.
  char16_t big[256];
  EXPECT_EQ(std::u16string(qo_linunit_udisplay(u.get(), big)), Repeat16(u'x', 79));
  EXPECT_EQ(std::u16string(qo_linunit_uplural(u.get(), big)), Repeat16(u'x', 79));
  EXPECT_EQ(std::u16string(qo_linunit_uabbr(u.get(), big)), Repeat16(u'x', 15));
  EXPECT_DOUBLE_EQ(qo_linunit_factor(u.get()), 0.3048);  // the neighbouring field is intact

  // Not of the kind: nothing copied, nothing stored.
  d[0] = u'z';
  // Unlike the single-text accessors, which empty the buffer for a unit of another kind, this one
  // leaves it as it was, and its return of 0 looks the same as an unset code.
  EXPECT_EQ(qo_angunit_get_refcode(u.get(), d, nullptr, nullptr), 0);
  EXPECT_EQ(d[0], u'z');
  qo_angunit_set_refcode(u.get(), 99, nullptr, nullptr, nullptr);
  EXPECT_EQ(qo_linunit_refcode(u.get()), 7);
}

// The result is the first factor over the second: degree to radian is 0.01745... / 1 and the way
// back is its inverse, about 57.3. Null or another kind gives NaN on either side, whereas
// qo_angunit_factor would have put in the degree.
TEST(UnitObject, ConversionFactor) {
  UnitPtr deg(qo_angunit_new("Degree", 0.017453292519943295));
  UnitPtr rad(qo_angunit_new("Radian", 1));
  EXPECT_EQ(qo_angunit_conversion_factor(deg.get(), rad.get()), 0.017453292519943295);
  EXPECT_EQ(qo_angunit_conversion_factor(rad.get(), deg.get()), 1 / 0.017453292519943295);
  EXPECT_TRUE(std::isnan(qo_angunit_conversion_factor(deg.get(), nullptr)));
  EXPECT_TRUE(std::isnan(qo_angunit_conversion_factor(nullptr, rad.get())));
  UnitPtr ft(qo_linunit_new("Foot", 0.3048));
  EXPECT_TRUE(std::isnan(qo_angunit_conversion_factor(deg.get(), ft.get())));
}

TEST(UnitObject, EqualityByNameAndFactor) {
  UnitPtr a(qo_angunit_new("Degree", 0.017453292519943295));
  // Equal to the first unit in spite of the capitals, the added display text and a factor that
  // differs by about 5e-18.
  UnitPtr b(qo_angunit_ext_new("DEGREE", u"degree", nullptr, nullptr, 0.0174532925199433));
  UnitPtr grad(qo_angunit_new("Grad", 0.017453292519943295));
  // About 4.3e-14 away from the degree, which is already too far to count as equal.
  UnitPtr off(qo_angunit_new("Degree", 0.0174532925199));
  ASSERT_TRUE(a && b && grad && off);
  EXPECT_EQ(qo_angunit_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_object_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qo_angunit_eq(a.get(), grad.get()), 0);
  EXPECT_EQ(qo_angunit_eq(a.get(), off.get()), 0);
  EXPECT_EQ(qo_angunit_eq(a.get(), nullptr), 0);
  // Same name and same factor, so only the kind keeps it apart from the angular unit.
  UnitPtr lin(qo_linunit_new("Degree", 0.017453292519943295));
  EXPECT_EQ(qo_angunit_eq(a.get(), lin.get()), 0);
  EXPECT_EQ(qo_linunit_eq(lin.get(), lin.get()), 1);
}

TEST(UnitObject, CloneIsDeepAndKeepsTheIdentity) {
  // A raw pointer, since the source is deleted in the middle of the test.
  qo_struct_t *src = qo_linunit_ext_new("Foot_US", u"US survey foot", u"US survey feet", u"ftUS",
                                        0.30480060960121924);
  ASSERT_NE(src, nullptr);
  qo_linunit_set_refcode(src, 109406, nullptr, nullptr, nullptr);
  qo_object_code_set(src, 9003, 9003, 0, 7, "EPSG", "10.0");
  qo_object_status_set(src, 4);
  qo_linunit_authority_set(src, qo_authority_new("EPSG", 9003, "10.0"));

  qo_struct_t *copy = qo_linunit_clone(src);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, src);
  // Fetched while the source still exists and used only to compare addresses; it must not be read
  // through after the delete below.
  qo_struct_t *src_auth = qo_linunit_authority(src);
  // Deleting before the checks matters: if the copy shared a text or the authority with its
  // source, the reads below would touch freed memory.
  qo_linunit_del(src);  // the copy owns nothing of its source

  EXPECT_EQ(qo_object_type(copy), QO_TYPE_LINUNIT);
  EXPECT_EQ(qo_linunit_refcode(copy), 109406);
  EXPECT_EQ(qo_linunit_code(copy), 9003);
  EXPECT_EQ(qo_object_code_internal(copy), 9003);
  EXPECT_EQ(qo_linunit_status(copy), 4);
  EXPECT_EQ(qo_linunit_dbid(copy), 7);
  qo_struct_t *auth = qo_linunit_authority(copy);
  ASSERT_NE(auth, nullptr);
  EXPECT_NE(auth, src_auth);
  EXPECT_EQ(qo_authority_code(auth), 9003);
  char name[80];
  EXPECT_STREQ(qo_linunit_name(copy, name), "Foot_US");
  char16_t buf[80];
  EXPECT_EQ(std::u16string(qo_linunit_udisplay(copy, buf)), u"US survey foot");
  EXPECT_EQ(std::u16string(qo_linunit_uabbr(copy, buf)), u"ftUS");
  EXPECT_EQ(qo_linunit_factor(copy), 0.30480060960121924);
  qo_object_del(copy);

  EXPECT_EQ(qo_linunit_clone(nullptr), nullptr);
}

TEST(UnitObject, DeleteIgnoresOtherKindsAndObjectDelDispatches) {
  qo_struct_t *lin = qo_linunit_new("Meter", 1);
  // The check that follows reads the object again, so it also proves that the wrong delete did not
  // free it.
  qo_angunit_del(lin);  // another kind: nothing happens
  EXPECT_EQ(qo_linunit_p(lin), 1);
  qo_angunit_del(nullptr);
  // Each kind has one vector of functions, found by its type. The generic clone, compare and
  // delete called at the end have to reach the linear functions with nothing but the object to go
  // by.
  EXPECT_EQ(qo_object_vector(QO_TYPE_LINUNIT), &qo_linunit_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_ANGUNIT), &qo_angunit_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_SCALEUNIT), &qo_scaleunit_objvec);
  EXPECT_EQ(qo_object_vector(QO_TYPE_AREAUNIT), &qo_areaunit_objvec);
  EXPECT_EQ(qo_linunit_objvec.clone, &qo_linunit_clone);
  EXPECT_EQ(qo_linunit_objvec.del, &qo_linunit_del);
  EXPECT_EQ(qo_linunit_objvec.eq, &qo_linunit_eq);
  qo_struct_t *copy = qo_object_clone(lin);
  EXPECT_EQ(qo_object_eq(copy, lin), 1);
  qo_object_del(lin);
  qo_object_del(copy);
}

// ---- Validation ----

TEST(UnitValidate, ClassifiesStandardPairs) {
  struct Case {
    const char *name;
    double factor;
    int32_t kind;
    double result;
  };
  // A pair is classified only if name and factor fit the same row: "Degree" with factor 1 stays a
  // general unit and keeps its 1. The second case is about 3.3e-15 off and still snaps to the
  // table value, and "Foot US" shows that separators do not matter. The area name is not
  // classified even though its factor is right.
  const Case cases[] = {
      {"Degree", 0.0174532925199433, QO_TYPE_ANGUNIT, 0.017453292519943295},
      {"degree", 0.01745329251994, QO_TYPE_ANGUNIT, 0.017453292519943295},
      {"Degree", 1, QO_TYPE_UNIT, 1},
      {"Unity", 1, QO_TYPE_SCALEUNIT, 1},
      {"Meter", 1, QO_TYPE_LINUNIT, 1},
      {"Square_Meter", 1, QO_TYPE_UNIT, 1},
      {"Foot US", 0.3048006096012192, QO_TYPE_LINUNIT, 0.30480060960121924},
      {"", 1, QO_TYPE_UNIT, 1},
  };
  for (const Case &c : cases) {
    // A value that no case expects, so an output that was left unwritten is noticed.
    int32_t kind = -7;
    EXPECT_EQ(qo_anyunit_validate(c.name, c.factor, &kind), c.result) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
  }
  int32_t kind = -7;
  EXPECT_EQ(qo_anyunit_validate(nullptr, 1, &kind), 1.0);
  EXPECT_EQ(kind, QO_TYPE_UNIT);
  EXPECT_EQ(qo_anyunit_validate("Meter", 1, nullptr), 1.0);
}

// With a null name the factor alone decides. The first value is about 2.4e-16 from the US foot and
// snaps to it; the second is about 9.2e-15 away and is returned as given. A name does not pull a
// foreign factor over: "Foot" with the US factor keeps the US factor.
TEST(UnitValidate, SnapsToTheFirstAgreeingRow) {
  EXPECT_EQ(qo_linunit_validate(nullptr, 0.304800609601219), 0.30480060960121924);
  EXPECT_EQ(qo_linunit_validate(nullptr, 0.30480060960121), 0.30480060960121);
  EXPECT_EQ(qo_linunit_validate("Foot", 0.30480060960121924), 0.30480060960121924);
  EXPECT_EQ(qo_linunit_validate("Foot", 0.30480000000000001), 0.3048);
  EXPECT_EQ(qo_angunit_validate(nullptr, 0.0157079632679490), 0.015707963267948967);
  EXPECT_EQ(qo_angunit_validate("grad", 0.0157079632679490), 0.015707963267948967);
  EXPECT_EQ(qo_scaleunit_validate("parts per million", 1.000000000000001e-6), 1e-6);
  EXPECT_EQ(qo_areaunit_validate("square foot", 0.0929030400000001), 0.09290304);
}

// The first row with the factor gives the name, so the value shared by Gon and Grad yields "Gon".
// No match gives an empty text, and only a null buffer gives null.
TEST(UnitValidate, FactorToName) {
  char buf[QO_UNIT_VALUE_STR_SIZE] = "junk";
  EXPECT_STREQ(qo_angunit_value_to_str(0.015707963267948967, buf), "Gon");
  EXPECT_STREQ(qo_linunit_value_to_str(0.9144, buf), "Yard");
  EXPECT_STREQ(qo_linunit_value_to_str(0.5, buf), "");
  EXPECT_STREQ(qo_scaleunit_value_to_str(1, buf), "Unity");
  EXPECT_STREQ(qo_areaunit_value_to_str(1609.344 * 1609.344, buf), "Square_Statute_Mile");
  EXPECT_EQ(qo_linunit_value_to_str(1, nullptr), nullptr);
  // Sized exactly for this name of 33 characters, so the constant is tested at its limit.
  char longest[QO_UNIT_VALUE_STR_SIZE];
  EXPECT_STREQ(qo_areaunit_value_to_str(20.116756 * 20.116756, longest),
               "Square_Chain_Sears_1922_Truncated");
}

// The text is tried as a unit name first, ignoring leading blanks, case and separators, and then
// read as a number. Text that is neither gives 0, so callers have to treat 0 as no usable factor.
TEST(UnitValidate, NameOrNumberToFactor) {
  EXPECT_EQ(qo_linunit_str_to_value("  foot_us"), 0.30480060960121924);
  EXPECT_EQ(qo_linunit_str_to_value("0.3048"), 0.3048);
  EXPECT_EQ(qo_linunit_str_to_value(" 1852"), 1852.0);
  EXPECT_EQ(qo_linunit_str_to_value(""), 0.0);
  EXPECT_EQ(qo_linunit_str_to_value(nullptr), 0.0);
  EXPECT_EQ(qo_linunit_str_to_value("Furlong"), 0.0);  // no row: read as a number
  EXPECT_EQ(qo_angunit_str_to_value("MIL 6400"), 0.0009817477042468104);
  EXPECT_EQ(qo_scaleunit_str_to_value("unity"), 1.0);
  EXPECT_EQ(qo_areaunit_str_to_value("hectare"), 10000.0);
}

// Matches the exact spelling, unlike the validation, and returns null for an unknown name, so
// callers assert on the result before using it.
const qo_spheroid_tbl_entry *Spheroid(const char *name) {
  for (int i = 0; i < qo_spheroid_tbl_cnt; ++i) {
    if (std::strcmp(qo_spheroid_tbl[i].name, name) == 0) return &qo_spheroid_tbl[i];
  }
  return nullptr;
}

TEST(UnitSpheroidTable, NamesAreUniqueAndPublishedValuesHold) {
  ASSERT_EQ(qo_spheroid_tbl_cnt, 285);
  EXPECT_EQ(qo_spheroid_tbl[285].code, 0);
  EXPECT_EQ(qo_spheroid_tbl[285].name, nullptr);
  for (int i = 0; i < 285; ++i) {
    for (int j = i + 1; j < 285; ++j) {
      // All 285 * 284 / 2 = 40470 pairs are compared with the comparison that ignores case. Names
      // equal under it would leave a lookup by name unable to tell the two rows apart.
      EXPECT_NE(qo_strcmp_ci(qo_spheroid_tbl[i].name, qo_spheroid_tbl[j].name), 0)
          << qo_spheroid_tbl[i].name << " " << qo_spheroid_tbl[j].name;
    }
  }
  struct Published {
    const char *name;
    int32_t code;
    // The table stores the flattening itself, while definitions give its inverse. A sphere has
    // flattening 0 and so no finite inverse, which is why 0 marks it here and is handled apart
    // below.
    double a, inverse_f;  // inverse flattening; 0 for a sphere
  };
  const Published rows[] = {
      {"WGS_1984", 7030, 6378137, 298.257223563},
      {"GRS_1980", 7019, 6378137, 298.257222101},
      {"CGCS2000", 1024, 6378137, 298.257222101},
      {"WGS_1972", 7043, 6378135, 298.26},
      {"International_1924", 7022, 6378388, 297},
      {"Clarke_1866", 7008, 6378206.4, 294.9786982},
      {"Sphere", 7035, 6371000, 0},
      {"Sphere_MERVANT", 107008, 6370997, 0},
      {"WGS_1984_Major_Auxiliary_Sphere", 7059, 6378137, 0},
      {"Moon_2000_IAU_IAG", 107903, 1737400, 0},
      {"Mars_2000_(Sphere)", 107971, 3396190, 0},
      {"GRS_1980_Adj_WI_AL", 107800, 6378471.92, 298.272883775229},
      {"S_GRS_1980_Adj_MN_Anoka", 107700, 6378418.941, 298.2572221008827},
      {"Bessel_1841", -1, 6377397.155, 299.1528128},
      {"Airy_1830", -1, 6377563.396, 299.3249646},
      {"Krasovsky_1940", -1, 6378245, 298.3},
  };
  for (const Published &p : rows) {
    const qo_spheroid_tbl_entry *row = Spheroid(p.name);
    ASSERT_NE(row, nullptr) << p.name;
    EXPECT_EQ(row->code, p.code) << p.name;
    EXPECT_EQ(row->axis, p.a) << p.name;
    // Exact equality, so a stored flattening must be the double that 1 / inverse_f gives and not a
    // value rounded to fewer digits.
    EXPECT_EQ(row->flattening, p.inverse_f == 0 ? 0.0 : 1 / p.inverse_f) << p.name;
  }
  // Used without a null check because the loop above has already asserted that these rows exist;
  // the same goes for Clarke_1866 below.
  EXPECT_EQ(Spheroid("WGS_1984")->flattening, 0.0033528106647474805);
  EXPECT_EQ(Spheroid("GRS_1980")->flattening, 0.003352810681182319);
  // Clarke 1866 by its defining semi-minor axis, 6356583.8 m.
  const qo_spheroid_tbl_entry *clarke = Spheroid("Clarke_1866");
  // The semi-minor axis is a * (1 - f). The inverse flattening is a rounded figure, so the result
  // is held to a millimetre and not to equality.
  EXPECT_NEAR(clarke->axis * (1 - clarke->flattening), 6356583.8, 1e-3);
}

TEST(UnitSpheroidValidate, SnapsOnlyWhenNameAndValuesAgree) {
  // The axis is one millimetre off, which is close enough; both values are then replaced in place
  // by those of the table.
  double a = 6378137.001, f = 0.00335281066474748;
  qo_spheroid_validate("wgs 1984", &a, &f);
  EXPECT_EQ(a, 6378137.0);
  EXPECT_EQ(f, 0.0033528106647474805);

  a = 6378138.0;
  f = 0.00335281066474748;
  qo_spheroid_validate("WGS_1984", &a, &f);  // one metre off
  // The flattening alone would have matched, but it is not touched either: both values are
  // replaced or neither is.
  EXPECT_EQ(a, 6378138.0);
  EXPECT_EQ(f, 0.00335281066474748);

  a = 6378137.0;
  f = 1 / 298.0;
  qo_spheroid_validate("WGS_1984", &a, &f);  // flattening off
  EXPECT_EQ(a, 6378137.0);
  EXPECT_EQ(f, 1 / 298.0);

  // These cases vary the spelling of the name as well as the axis, which is off by 1e-7 and has to
  // come back exact.
  a = 6376896.0000001;
  f = 1 / 302.78;
  qo_spheroid_validate("WALBECK", &a, &f);
  EXPECT_EQ(a, 6376896.0);

  a = 6378135.0000001;
  f = 1 / 298.257;
  qo_spheroid_validate("ats-1977", &a, &f);
  EXPECT_EQ(a, 6378135.0);

  a = 6370997.0000001;
  // A sphere has to match on a flattening of exactly 0, and that 0 must come back unchanged.
  f = 0;
  qo_spheroid_validate("Sphere MERVANT", &a, &f);
  EXPECT_EQ(a, 6370997.0);
  EXPECT_EQ(f, 0.0);

  // Unknown names and rows without values change nothing; null arguments are harmless.
  a = 1.5;
  f = 0.25;
  qo_spheroid_validate("No such spheroid", &a, &f);
  qo_spheroid_validate("Io_2000_IAU_IAG", &a, &f);
  qo_spheroid_validate(nullptr, &a, &f);
  qo_spheroid_validate("WGS_1984", nullptr, &f);
  // The values are not reset between the four calls, so this one pair of checks catches a change
  // made by any of them.
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(f, 0.25);
}

}  // namespace

}  // namespace unit_test

// The transformation method lists: rows, order and flags of the geographic, vertical and planar
// lists, lookups by code, index and name (synonyms only for the first two), the flag and member
// getters, and the makers of method objects with their exact errors.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_parmlist.h"

namespace methlist_test {

namespace {

// Expected content of one published row. The four booleans record only whether the matching
// function pointer is set. The forward, inverse, dflts and valid members have no field here
// because ExpectRows requires them on each row it checks.
struct Row {
  const char *name;
  int32_t code;
  int32_t flags;
  bool load, unload, usable, filenames;
};

// The rows as the method list publishes them.
constexpr Row kGeographic[] = {
    {"Bursa_Wolf", 109607, 0x401, true, false, false, false},
    {"Coordinate_Frame", 9607, 0x401, true, false, false, false},
    {"GEOCON", 109614, 0x501, true, true, true, true},
    {"Geocentric_Translation", 9603, 0x401, false, false, false, false},
    {"Geographic_2D_Offset", 9619, 0x1, false, false, false, false},
    {"HARN", 109613, 0x101, true, true, true, true},
    {"Longitude_Rotation", 9601, 0x1001, false, false, false, false},
    {"Molodensky", 9604, 0x401, false, false, false, false},
    {"Molodensky_Abridged", 9605, 0x401, false, false, false, false},
    {"Molodensky_Badekas", 9636, 0x401, true, false, false, false},
    {"NADCON", 9613, 0x101, true, true, true, true},
    {"NADCON5", 109615, 0x501, true, true, true, true},
    {"NTv2", 9615, 0x101, true, true, true, true},
    {"Null", 109600, 0x1001, false, false, false, false},
    {"Position_Vector", 9606, 0x401, true, false, false, false},
    {"Time_Based_Helmert_Coordinate_Frame", 109617, 0x402, true, false, false, false},
    {"Time_Based_Helmert_Position_Vector", 109616, 0x402, true, false, false, false},
    {"Unit_Change", 109601, 0x1001, false, false, false, false},
};

// Rows stand in strcmp order, where capitals come before small letters: VTGridFile precedes
// Vertical_Offset because 'T' sorts before 'e'. A new row must go in at its byte position, here as
// well as in the published table.
constexpr Row kVertical[] = {
    {"EGM84", 129861, 0x301, true, true, true, true},
    {"EGM84_Natural_Spline", 129961, 0x301, true, true, true, true},
    {"EGM96", 129661, 0x301, true, true, true, true},
    {"EGM96_Natural_Spline", 129761, 0x301, true, true, true, true},
    {"GEOID", 129665, 0x301, true, true, true, true},
    {"VDATUM", 129601, 0x301, true, true, true, true},
    {"VERTCON", 129658, 0x301, true, true, true, true},
    {"VTGridFile", 129600, 0x301, true, true, true, true},
    {"Vertical_Offset", 129616, 0x1, false, false, false, false},
    {"Vertical_Offset_and_Slope", 129657, 0x201, false, false, false, false},
};

// N is deduced from the expected array, so the helper knows how many rows to read and where the
// terminator must stand. It returns void because a failing ASSERT_NE leaves with a plain return,
// which ends this helper but not the test that called it.
template <size_t N>
void ExpectRows(const qo_method_vector *const *table, const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const qo_method_vector *m = table[i];
    // The checks below dereference m, so a null entry has to end the walk. A table shorter than
    // the expected array stops here, when its terminator is reached too early.
    ASSERT_NE(m, nullptr) << rows[i].name;
    EXPECT_STREQ(m->name, rows[i].name);
    EXPECT_EQ(m->code, rows[i].code) << rows[i].name;
    EXPECT_EQ(m->flags, rows[i].flags) << rows[i].name;
    EXPECT_NE(m->forward, nullptr) << rows[i].name;
    EXPECT_NE(m->inverse, nullptr) << rows[i].name;
    EXPECT_NE(m->dflts, nullptr) << rows[i].name;
    EXPECT_NE(m->valid, nullptr) << rows[i].name;
    // Only the presence of an optional function is compared, not its address. Bursa_Wolf, for
    // example, must have a load function but no unload function; a row that gains or loses one
    // fails.
    EXPECT_EQ(m->load != nullptr, rows[i].load) << rows[i].name;
    EXPECT_EQ(m->unload != nullptr, rows[i].unload) << rows[i].name;
    EXPECT_EQ(m->usable != nullptr, rows[i].usable) << rows[i].name;
    EXPECT_EQ(m->filenames != nullptr, rows[i].filenames) << rows[i].name;
    // The first row has no predecessor to compare with. Strict less-than rejects a duplicate name
    // as well as a wrong order.
    if (i > 0) {
      EXPECT_LT(std::strcmp(table[i - 1]->name, m->name), 0) << "byte order";
    }
  }
  // Code that walks a table without a count, as EveryRowIsCallable does, stops at the first null
  // entry, so one must follow directly after the last row.
  EXPECT_EQ(table[N], nullptr);
}

// The count is published both as a function and as a variable, and both must agree with the 18
// rows in front of the null entry. Adding a method means changing both numbers here and the
// expected array together.
TEST(MethlistTable, GeographicRows) {
  EXPECT_EQ(qo_methlist_count(), 18);
  EXPECT_EQ(qo_methlist_tbl_cnt, 18);
  ExpectRows(qo_methlist_tbl, kGeographic);
}

TEST(MethlistTable, VerticalRows) {
  EXPECT_EQ(qo_vtmethlist_count(), 10);
  EXPECT_EQ(qo_vtmethlist_tbl_cnt, 10);
  ExpectRows(qo_vtmethlist_tbl, kVertical);
}

// These rows are checked by hand, and only forward and inverse are required of them. The order is
// again by name, not by code: digits sort before letters, so the 2D row with 119625 precedes the
// affine row with 119624.
TEST(MethlistTable, PlanarRows) {
  EXPECT_EQ(qo_htmethlist_count(), 2);
  EXPECT_EQ(qo_htmethlist_tbl_cnt, 2);
  EXPECT_EQ(qo_htmethlist_tbl[2], nullptr);
  EXPECT_STREQ(qo_htmethlist_tbl[0]->name, "2D_Projective_Parametric");
  EXPECT_EQ(qo_htmethlist_tbl[0]->code, 119625);
  EXPECT_STREQ(qo_htmethlist_tbl[1]->name, "Affine_Parametric");
  EXPECT_EQ(qo_htmethlist_tbl[1]->code, 119624);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(qo_htmethlist_tbl[i]->flags, 0);
    EXPECT_NE(qo_htmethlist_tbl[i]->forward, nullptr);
    EXPECT_NE(qo_htmethlist_tbl[i]->inverse, nullptr);
  }
}

TEST(MethlistLookup, ByCodeAndIndex) {
  const qo_method_vector *ntv2 = qo_methlist_from_code(9615);
  ASSERT_NE(ntv2, nullptr);
  EXPECT_STREQ(ntv2->name, "NTv2");
  // Zero and negative codes name no row, and the lookup answers null instead of falling back to
  // some default row.
  EXPECT_EQ(qo_methlist_from_code(0), nullptr);
  EXPECT_EQ(qo_methlist_from_code(129661), nullptr);  // a vertical code
  EXPECT_STREQ(qo_vtmethlist_from_code(129661)->name, "EGM96");
  EXPECT_EQ(qo_vtmethlist_from_code(-1), nullptr);
  EXPECT_STREQ(qo_htmethlist_from_code(119624)->name, "Affine_Parametric");
  // Each list searches only its own rows: 9615 was found in the geographic list above but is
  // unknown to the planar one. A caller has to know the kind of a method before looking up its
  // code.
  EXPECT_EQ(qo_htmethlist_from_code(9615), nullptr);

  // Pointers are compared, not contents: the lookup hands out the table entry itself, so callers
  // get a shared row that they must not free.
  EXPECT_EQ(qo_methlist_from_indx(0), qo_methlist_tbl[0]);
  EXPECT_EQ(qo_methlist_from_indx(17), qo_methlist_tbl[17]);
  // The valid range is 0 to count - 1. Index 18 is the first one past the rows and -1 lies in
  // front of the array, so both ends of the range are tested.
  EXPECT_EQ(qo_methlist_from_indx(18), nullptr);
  EXPECT_EQ(qo_methlist_from_indx(-1), nullptr);
  EXPECT_EQ(qo_vtmethlist_from_indx(9), qo_vtmethlist_tbl[9]);
  EXPECT_EQ(qo_vtmethlist_from_indx(10), nullptr);
  EXPECT_EQ(qo_htmethlist_from_indx(1), qo_htmethlist_tbl[1]);
  EXPECT_EQ(qo_htmethlist_from_indx(2), nullptr);
}

TEST(MethlistLookup, ByName) {
  // The name comparison ignores case, and the next line shows that a space matches an underscore.
  // The row still reports its canonical spelling.
  EXPECT_STREQ(qo_methlist_from_name("ntv2")->name, "NTv2");
  EXPECT_STREQ(qo_methlist_from_name("Position Vector")->name, "Position_Vector");
  EXPECT_EQ(qo_methlist_from_name("Bogus"), nullptr);
  EXPECT_EQ(qo_methlist_from_name(nullptr), nullptr);

  // This spelling is no row name; it is first mapped to EGM84 and then found. The mapping alone is
  // not enough, as the next check shows.
  EXPECT_STREQ(qo_vtmethlist_from_name("EGM84_bl")->name, "EGM84");
  // The synonym resolves to a name no row holds.
  EXPECT_EQ(qo_vtmethlist_from_name("EGM08_bl"), nullptr);
  EXPECT_STREQ(qo_vtmethlist_from_name("vertical_offset")->name, "Vertical_Offset");

  EXPECT_STREQ(qo_htmethlist_from_name("affine_parametric")->name, "Affine_Parametric");
  EXPECT_EQ(qo_htmethlist_from_name(nullptr), nullptr);
  // The beginning of a row name is not a match; the planar lookup wants the whole name.
  EXPECT_EQ(qo_htmethlist_from_name("Affine"), nullptr);
}

// Flags per method, through method objects made from each row.
TEST(MethlistFlags, GeographicPredicates) {
  // These are exactly the kGeographic rows whose flags contain 0x400, such as GEOCON with 0x501. A
  // row whose flags change in that bit has to change here too.
  const std::set<std::string> height_aware = {"Bursa_Wolf",
                                              "Coordinate_Frame",
                                              "GEOCON",
                                              "Geocentric_Translation",
                                              "Molodensky",
                                              "Molodensky_Abridged",
                                              "Molodensky_Badekas",
                                              "NADCON5",
                                              "Position_Vector",
                                              "Time_Based_Helmert_Coordinate_Frame",
                                              "Time_Based_Helmert_Position_Vector"};
  // These are the rows with 0x1001, the only ones that contain 0x1000.
  const std::set<std::string> no_op = {"Null", "Longitude_Rotation", "Unit_Change"};
  // These are the rows whose flags contain 0x100; they are also the ones that have unload, usable
  // and filenames functions in kGeographic.
  const std::set<std::string> needs_file = {"GEOCON", "HARN", "NADCON", "NADCON5", "NTv2"};
  for (const Row &row : kGeographic) {
    // The getters take a method object, not a row, so one is made from the code. They then find
    // the row again through that object.
    qo_struct_t *m = qo_methlist_method_from_code(row.code, nullptr);
    ASSERT_NE(m, nullptr) << row.name;
    // Ten characters cover exactly the prefix Time_Based, which both Helmert variants share. Their
    // flags end in 2 (0x402) where the other rows end in 1, and that low part is what the return
    // type below must give.
    const bool time_based = std::strncmp(row.name, "Time_Based", 10) == 0;
    EXPECT_EQ(qo_methlist_get_time_based(m), time_based ? 1 : 0) << row.name;
    EXPECT_EQ(qo_methlist_get_rtn_type(m), time_based ? 2 : 1) << row.name;
    // A std::set count is 0 or 1, so it serves directly as the expected flag. The getter must
    // therefore give 1 and not the masked bit: 0x400 would fail here.
    EXPECT_EQ(qo_methlist_get_height_aware(m), height_aware.count(row.name)) << row.name;
    EXPECT_EQ(qo_methlist_get_is_no_op(m), no_op.count(row.name)) << row.name;
    EXPECT_EQ(qo_methlist_get_needs_file(m), needs_file.count(row.name)) << row.name;
    qo_method_del(m);
  }
}

TEST(MethlistFlags, VerticalPredicates) {
  for (const Row &row : kVertical) {
    qo_struct_t *m = qo_vtmethlist_vtmethod_from_code(row.code, nullptr);
    ASSERT_NE(m, nullptr) << row.name;
    const bool offset = std::strcmp(row.name, "Vertical_Offset") == 0;
    const bool slope = std::strcmp(row.name, "Vertical_Offset_and_Slope") == 0;
    // Coordinates and files are separate flags. Vertical_Offset (0x1) needs neither,
    // Vertical_Offset_and_Slope (0x201) needs coordinates but no file, and the 0x301 rows need
    // both.
    EXPECT_EQ(qo_vtmethlist_needs_coords(m), offset ? 0 : 1) << row.name;
    EXPECT_EQ(qo_vtmethlist_needs_file(m), offset || slope ? 0 : 1) << row.name;
    EXPECT_EQ(qo_vtmethlist_rtn_type(m), 1) << row.name;
    EXPECT_EQ(qo_vtmethlist_time_based(m), 0) << row.name;
    EXPECT_EQ(qo_vtmethlist_is_no_op(m), 0) << row.name;
    qo_vtmethod_del(m);
  }
}

TEST(MethlistGetters, MembersOfTheRowAndNeutralValues) {
  qo_struct_t *ntv2 = qo_methlist_method_from_code(9615, nullptr);
  ASSERT_NE(ntv2, nullptr);
  const qo_method_vector *row = qo_methlist_from_code(9615);
  // Each getter must return the very pointer stored in the row. NTv2 suits this test because all
  // four of its optional functions are set, so no comparison passes merely because both sides are
  // null.
  EXPECT_EQ(qo_methlist_get_forward(ntv2), row->forward);
  EXPECT_EQ(qo_methlist_get_inverse(ntv2), row->inverse);
  EXPECT_EQ(qo_methlist_get_constfunc(ntv2), row->load);
  EXPECT_EQ(qo_methlist_get_unloadfunc(ntv2), row->unload);
  EXPECT_EQ(qo_methlist_get_dfltsfunc(ntv2), row->dflts);
  EXPECT_EQ(qo_methlist_get_validfunc(ntv2), row->valid);
  EXPECT_EQ(qo_methlist_get_usablefunc(ntv2), row->usable);
  EXPECT_EQ(qo_methlist_get_filefunc(ntv2), row->filenames);

  // An object whose code names no row, and no object at all.
  qo_object_code_set(ntv2, 4242, 4242, 0, 0, nullptr, nullptr);
  // The cast gives the braced list one element type; a bare nullptr beside ntv2 would not let it
  // be deduced. The changed code takes effect at once, so the getters look up the row on each call
  // and keep nothing from when the object was made.
  for (qo_struct_t *arg : {static_cast<qo_struct_t *>(nullptr), ntv2}) {
    EXPECT_EQ(qo_methlist_get_forward(arg), nullptr);
    EXPECT_EQ(qo_methlist_get_constfunc(arg), nullptr);
    EXPECT_EQ(qo_methlist_get_filefunc(arg), nullptr);
    EXPECT_EQ(qo_methlist_get_rtn_type(arg), 0);
    EXPECT_EQ(qo_methlist_get_needs_file(arg), 0);
    // The vertical and planar getters are given the same two arguments. Null or zero must come
    // back from them as well, so a caller can test the result without checking the object first.
    EXPECT_EQ(qo_vtmethlist_get_forward(arg), nullptr);
    EXPECT_EQ(qo_vtmethlist_needs_coords(arg), 0);
    EXPECT_EQ(qo_htmethlist_get_forward(arg), nullptr);
    EXPECT_EQ(qo_htmethlist_array(arg), nullptr);
  }
  // The object is still a geographic method although its code names no row, so the delete function
  // of its kind releases it.
  qo_method_del(ntv2);

  qo_struct_t *geoid = qo_vtmethlist_vtmethod_from_name("GEOID", nullptr);
  EXPECT_EQ(qo_vtmethlist_get_usablefunc(geoid), qo_vtmethlist_from_code(129665)->usable);
  EXPECT_EQ(qo_vtmethlist_get_unloadfunc(geoid), qo_vtmethlist_from_code(129665)->unload);
  qo_vtmethod_del(geoid);
  qo_struct_t *affine = qo_htmethlist_htmethod_from_code(119624, nullptr);
  EXPECT_EQ(qo_htmethlist_get_inverse(affine), qo_htmethlist_from_code(119624)->inverse);
  qo_htmethod_del(affine);
}

// Every member a transformation reaches answers on every row: empty conversions, checks of empty
// slots, defaults into empty slots, usability and file names of an empty dataset.
TEST(MethlistMembers, EveryRowIsCallable) {
  // Taking the address of element 0 gives both tables the same pointer type, so one loop can serve
  // lists of different length. The planar list is not walked here.
  for (const qo_method_vector *const *list : {&qo_methlist_tbl[0], &qo_vtmethlist_tbl[0]}) {
    for (const qo_method_vector *const *r = list; *r != nullptr; ++r) {
      const qo_method_vector *m = *r;
      double parm[QO_PARM_ARRAY_SIZE] = {};
      double xy[1][2] = {{0.1, 0.2}};
      const double epoch = 2020.0;
      // The object and the last argument are null and the point count is 0, so a function must
      // look at the count before it touches its input. Zero or a negative result is accepted, but
      // no converted points may be reported.
      EXPECT_LE(m->forward(nullptr, parm, &epoch, 0, xy, nullptr), 0) << m->name;
      EXPECT_LE(m->inverse(nullptr, parm, &epoch, 0, xy, nullptr), 0) << m->name;
      EXPECT_EQ(xy[0][0], 0.1) << m->name;
      std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
      // With all slots null the answer depends on the method, so only the range of the result is
      // checked: a plain 0 or 1.
      const int32_t ok = m->valid(slots.data(), m->name, nullptr);
      EXPECT_TRUE(ok == 0 || ok == 1) << m->name;
      const int32_t stored = m->dflts(slots.data());
      int32_t filled = 0;
      // The loop variable is a reference, so the slot itself is set to null after its object is
      // deleted. The same array goes to filenames below, which would otherwise receive pointers to
      // deleted objects.
      for (qo_struct_t *&s : slots) {
        filled += s != nullptr;
        qo_object_del(s);
        s = nullptr;
      }
      // The return value of dflts must equal the number of slots it filled, counted here
      // independently.
      EXPECT_EQ(stored, filled) << m->name;
      if (m->usable != nullptr) {
        EXPECT_EQ(m->usable(""), 0) << m->name;
      }
      if (m->filenames != nullptr) {
        // Both buffers start non-empty, so an empty string afterwards proves that the function
        // wrote to them even though it had no dataset to name.
        char first[256] = "x";
        char second[256] = "y";
        m->filenames(slots.data(), first, second);
        EXPECT_STREQ(first, "") << m->name;
        EXPECT_STREQ(second, "") << m->name;
      }
      // Unloading must accept null, so cleanup code can call it when nothing was loaded.
      if (m->unload != nullptr) m->unload(nullptr);
    }
  }
}

TEST(MethlistMakers, StatusFromCodeAndFromName) {
  qo_errext err;
  qo_struct_t *m = qo_methlist_method_from_code(9607, &err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(err.code, 0);
  // The status records how the object was made: 4 for a lookup by code and 2 for a lookup by name,
  // as seen below.
  EXPECT_EQ(qo_method_status(m), 4);
  char buf[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_method_name(m, buf), "Coordinate_Frame");
  qo_method_del(m);

  m = qo_methlist_method_from_name("coordinate frame", &err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qo_method_status(m), 2);
  // The object carries the spelling of the row, not the one the caller typed, so later comparisons
  // by name see a single form.
  EXPECT_STREQ(qo_method_name(m, buf), "Coordinate_Frame");
  qo_method_del(m);

  m = qo_vtmethlist_vtmethod_from_name("EGM84_bl", &err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qo_vtmethod_status(m), 2);
  // A synonym is resolved before the object is made; neither its name nor its code shows that
  // EGM84_bl was asked for.
  EXPECT_STREQ(qo_vtmethod_name(m, buf), "EGM84");
  EXPECT_EQ(qo_vtmethod_code(m), 129861);
  qo_vtmethod_del(m);

  m = qo_htmethlist_htmethod_from_code(119625, &err);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qo_htmethod_status(m), 4);
  EXPECT_STREQ(qo_htmethod_name(m, buf), "2D_Projective_Parametric");
  qo_htmethod_del(m);
}

TEST(MethlistMakers, ErrorsWhenNoRow) {
  // The makers take a code or a name, so each is wrapped in a lambda without captures. Such a
  // lambda converts to a plain function pointer, and one loop can call them all.
  struct Case {
    qo_struct_t *(*make)(qo_errext *);
    int32_t code, category;
    const char *routine, *text;
  };
  const Case cases[] = {
      {[](qo_errext *e) { return qo_methlist_method_from_code(0, e); }, 215, 4,
       "qo_methlist_method_from_code", "0"},
      {[](qo_errext *e) { return qo_methlist_method_from_name("Bogus", e); }, 305, 8,
       "qo_methlist_method_from_name", "Bogus"},
      {[](qo_errext *e) { return qo_vtmethlist_vtmethod_from_code(9615, e); }, 222, 4,
       "qo_vtmethlist_vtmethod_from_code", "9615"},
      {[](qo_errext *e) { return qo_vtmethlist_vtmethod_from_name("EGM08_bl", e); }, 307, 8,
       "qo_vtmethlist_vtmethod_from_name", "EGM08_bl"},
      {[](qo_errext *e) { return qo_htmethlist_htmethod_from_code(-5, e); }, 216, 4,
       "qo_htmethlist_htmethod_from_code", "-5"},
      {[](qo_errext *e) { return qo_htmethlist_htmethod_from_name("Affine", e); }, 306, 8,
       "qo_htmethlist_htmethod_from_name", "Affine"},
  };
  for (const Case &c : cases) {
    // A new record for each case keeps the result of the previous maker from satisfying these
    // checks.
    qo_errext err;
    EXPECT_EQ(c.make(&err), nullptr) << c.routine;
    EXPECT_EQ(err.severity, 4) << c.routine;
    // A failed lookup by code reports category 4, a failed lookup by name category 8; the severity
    // is 4 for both.
    EXPECT_EQ(err.category, c.category) << c.routine;
    EXPECT_EQ(err.code, c.code) << c.routine;
    EXPECT_STREQ(err.routine, c.routine);
    // The text repeats what was searched for: codes as decimal digits with their sign, names as
    // the caller gave them. EGM08_bl appears unchanged, not as the name its synonym stands for.
    EXPECT_STREQ(err.text, c.text) << c.routine;
  }
}

}  // namespace

}  // namespace methlist_test

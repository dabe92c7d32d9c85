// Error records, the English message table and the message callback: texts are checked
// exactly, records keep the first report of the highest severity.
#include <gtest/gtest.h>

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "coord/core/base/qo_error.h"

namespace error_test {

namespace {

// The test walks these rows and the library's own array with one shared index, so the order of the
// rows counts as much as their content. A row added here must stand at the same place as in
// qo_errlist_en.
struct MessageCase {
  int32_t code;
  const char *text;
};

// Every message of the English table, in the table's order.
const MessageCase kMessages[] = {
    {0, "No error"},
    {1, "No memory"},
    {101, "Code value in objedit entry is out of range"},
    {102, "Duplicate code in objedit entry"},
    {103, "Invalid token/keyword count for object in objedit entry"},
    {104, "Invalid object name in objedit entry"},
    {105, "Token/keyword count in objedit entry exceeds 64"},
    {106, "Unbalanced quotes in objedit entry"},
    {107, "Duplicate parameter code in objedit entry"},
    {108, "Extra parameter for method in objedit entry"},
    {109, "Invalid parameter count in objedit entry"},
    {110, "Invalid parameter code for object in objedit entry"},
    {111, "Semi-major axis in objedit entry is <= 0"},
    {112, "Flattening inverse in objedit entry is not 0 and is < 1"},
    {113, "Unit factor in objedit entry is <= 0"},
    {114, "Longitude in objedit entry is < -180 or > 180"},
    {115, "Invalid coordsys type for vtmethod"},
    {116, "Missing value for parameter in objedit entry"},
    {117, "Missing parameter for method in objedit entry"},
    {118, "Missing parameter for vtmethod in objedit entry"},
    {119, "Missing direction parameter in objedit entry"},
    {120, "Missing vertical shift parameter in objedit entry"},
    {121, "Missing unit token/keyword in objedit entry"},
    {122, "Missing coordsys and vertcs in objedit entry"},
    {123, "Missing coordsys in verttran entry"},
    {124, "Wrong unit type in objedit entry"},
    {125, "Empty directory name"},
    {126, "Directory name too long"},
    {127, "Name not a directory"},
    {128, "Duplicate parameter code in objedit entry"},
    {129, "Duplicate name in objedit entry"},
    {130, "Duplicate unit in objedit entry"},
    {131, "Code not found"},
    {132, "Name not found"},
    {133, "Name too long"},
    {134, "Invalid status"},
    {135, "Coderange overlap"},
    {201, "Factory code is not in range for object"},
    {202, "Invalid factory code"},
    {203, "Invalid geographic CS factory code"},
    {204, "Invalid projected CS factory code"},
    {205, "Invalid vertical CS factory code"},
    {206, "Invalid datum factory code"},
    {207, "Invalid vertical datum factory code"},
    {208, "Invalid datum or vertical datum factory code"},
    {209, "Invalid geographic transformation factory code"},
    {210, "Invalid unit factory code"},
    {211, "Invalid angular unit factory code"},
    {212, "Invalid linear unit factory code"},
    {213, "Invalid prime meridian factory code"},
    {214, "Invalid spheroid factory code"},
    {215, "Invalid method factory code"},
    {216, "Invalid htmethod factory code"},
    {217, "Invalid projection factory code"},
    {218, "Invalid parameter factory code"},
    {219, "Invalid coordinate system factory code"},
    {220, "Invalid vertcs1 factory code"},
    {221, "Invalid vertcs2 factory code"},
    {222, "Invalid vtmethod factory code"},
    {223, "Invalid object type for code"},
    {224, "Wrong unit type"},
    {225, "No range matches"},
    {226, "Multiple range matches"},
    {227, "Macro not found"},
    {228, "Macro wrong type"},
    {301, "Longitude argument is < -180 or > 180"},
    {302, "Semimajor axis argument is <= 0"},
    {303, "Flattening argument is < 0 or > 1"},
    {304, "Unit factor argument is <= 0"},
    {305, "Invalid method name argument"},
    {306, "Invalid htmethod name argument"},
    {307, "Invalid vtmethod name argument"},
    {308, "Invalid parameter name argument"},
    {309, "Invalid projection name argument"},
    {310, "Invalid num_values argument for array"},
    {311, "Invalid authority code argument"},
    {312, "Invalid coordsys type"},
    {313, "Invalid areainfo code"},
    {320, "Null or invalid authority name argument"},
    {321, "Null or invalid vertical datum name argument"},
    {322, "Null or invalid angular unit object argument"},
    {323, "Null or invalid linear unit object argument"},
    {324, "Null or invalid unit object argument"},
    {325, "Null or invalid array object argument"},
    {326, "Null or invalid values array argument"},
    {327, "Null or invalid spheroid object argument"},
    {328, "Null or invalid projection object argument"},
    {329, "Null or invalid prime meridian object argument"},
    {330, "Null parameters array argument"},
    {331, "Null or invalid geographic CS object argument"},
    {332, "Null or invalid geogcs1 object argument"},
    {333, "Null or invalid geogcs2 object argument"},
    {334, "Null or invalid datum object argument"},
    {335, "Null or invalid method object argument"},
    {336, "Null or invalid htmethod object argument"},
    {337, "Null or invalid hvdatum object argument"},
    {338, "Null or invalid coordsys object argument"},
    {339, "Null or invalid coordsys and vertcs object arguments"},
    {340, "Null forward or inverse function argument"},
    {341, "Null or invalid vertcs1 argument"},
    {342, "Null or invalid vertcs2 argument"},
    {343, "Null or invalid vtmethod argument"},
    {344, "Null or invalid areainfo name argument"},
    {345, "Null or invalid areainfo category"},
    {346, "Null or invalid dispname name argument"},
    {347, "Missing parameter"},
    {348, "Extra parameter"},
    {349, "Invalid projection code"},
    {350, "Invalid method code"},
    {351, "Invalid vtmethod code"},
    {352, "Invalid accuracy"},
    {353, "Missing extent"},
    {354, "Name too long"},
    {355, "Invalid epoch year"},
    {356, "Invalid parameter value argument"},
    {357, "Invalid remark"},
    {358, "NaN or Infinity encountered"},
    {401, "Duplicate angular unit in WKT string"},
    {402, "Duplicate array in WKT string"},
    {403, "Duplicate authority in WKT string"},
    {404, "Duplicate coordsys in WKT string"},
    {405, "Duplicate datum in WKT string"},
    {406, "Duplicate geographic CS in WKT string"},
    {407, "Duplicate htmethod in WKT string"},
    {408, "Duplicate hvdatum in WKT string"},
    {409, "Duplicate linear unit in WKT string"},
    {410, "Duplicate method in WKT string"},
    {411, "Duplicate parameter in WKT string"},
    {412, "Duplicate prime meridian in WKT string"},
    {413, "Duplicate projected CS in WKT string"},
    {414, "Duplicate projection in WKT string"},
    {415, "Duplicate spheroid in WKT string"},
    {416, "Duplicate unit in WKT string"},
    {417, "Duplicate vtmethod in WKT string"},
    {418, "Duplicate vertical CS in WKT string"},
    {419, "Longitude in WKT string is < -180 or > 180"},
    {420, "Semimajor axis in WKT string is <= 0"},
    {421, "Flattening inverse in WKT string is not 0 and is < 1"},
    {422, "Unit factor in WKT string is <= 0"},
    {423, "Invalid parameter name in WKT string"},
    {424, "Parameter in WKT string is not valid for object"},
    {425, "Num_values in WKT string is != number of values"},
    {426, "Invalid object type"},
    {427, "Missing angular unit in WKT string"},
    {428, "Missing array in WKT string"},
    {429, "Missing coordsys in WKT string"},
    {430, "Missing both coordsys and vertcs in WKT string"},
    {431, "Missing datum in WKT string"},
    {432, "Missing direction parameter in WKT string"},
    {433, "Missing geographic CS in WKT string"},
    {434, "Missing geogcs1 in WKT string"},
    {435, "Missing geogcs2 in WKT string"},
    {436, "Missing htmethod in WKT string"},
    {437, "Missing hvdatum in WKT string"},
    {438, "Missing linear unit in WKT string"},
    {439, "Missing method in WKT string"},
    {440, "Missing prime meridian in WKT string"},
    {441, "Missing projection in WKT string"},
    {442, "Missing spheroid in WKT string"},
    {443, "Missing vertcs1 in WKT string"},
    {444, "Missing vertcs2 in WKT string"},
    {445, "Missing vtmethod in WKT string"},
    {446, "Missing unit in WKT string"},
    {447, "Missing vertical shift parameter in WKT string"},
    {448, "Missing num_values in WKT string"},
    {449, "Missing longitude value in WKT string"},
    {450, "Missing parameter value in WKT string"},
    {451, "Missing semimajor axis in WKT string"},
    {452, "Missing flattening value in WKT string"},
    {453, "Missing parameter for method in WKT string"},
    {454, "Extra parameter for method in WKT string"},
    {455, "Missing unit conversion factor in WKT string"},
    {456, "Null WKT string"},
    {457, "Empty WKT string"},
    {458, "Expecting ',' or '[' in WKT string"},
    {459, "Insufficient tokens in WKT string"},
    {460, "Invalid object level in WKT string"},
    {461, "Unrecognized object keyword in WKT string"},
    {462, "Token start in WKT string is out of range"},
    {463, "Invalid syntax"},
    {464, "Missing closing ] character(s) in WKT string"},
    {465, "Name not found in WKT string"},
    {466, "Object type keyword not found in WKT string"},
    {467, "WKT string length exceeds max characters"},
    {468, "Token count in WKT string exceeds 256"},
    {469, "Unbalanced quotes in WKT string"},
    {470, "Duplicate display name"},
    {471, "Missing extent"},
    {472, "Duplicate metadata"},
    {473, "Missing authority code"},
    {474, "Missing authority name"},
    {475, "Invalid numeric string"},
    {476, "Duplicate axis"},
    {477, "Mismatched units"},
    {478, "Missing axis"},
    {479, "Missing decimal year"},
    {480, "Invalid epoch"},
    {481, "Duplicate remark"},
    {482, "Invalid axis ordering"},
    {483, "Invalid axis name or abbreviation"},
    {484, "Invalid axis direction"},
    {485, "Invalid axis type for coord"},
    {486, "Invalid axis direction for coord"},
    {487, "Invalid axis unit type"},
    {488, "Invalid dimension"},
    {489, "Invalid CS type"},
    {490, "Missing CS"},
    {491, "Invalid property"},
    {501, "Database error"},
    {502, "Database is read-only"},
    {503, "Invalid name syntax"},
    {504, "NULL object pointer"},
    {505, "Invalid code value"},
    {506, "Invalid database ID"},
    {507, "Database is disabled"},
    {508, "Cannot find entry point"},
    {509, "Code marked do-not-use"},
    {510, "Cannot load library"},
    {511, "DLL returned NULL routine vector"},
    {512, "Database name too long"},
    {513, "Database language too long"},
    {514, "Table not found"},
    {515, "Field not found"},
    {516, "Operation not supported"},
    {517, "Database not found"},
    {518, "Empty database name"},
    {519, "Invalid field count"},
    {520, "Cannot connect"},
    {521, "Invalid type"},
    {522, "Cannot create directory"},
    {601, "Null string"},
    {602, "Invalid string"},
    {603, "Invalid type"},
    {604, "Invalid parameter"},
    {701, "Missing proj keyword"},
    {702, "Missing axis value"},
    {703, "Missing axis flattening"},
    {704, "Missing parameter"},
    {705, "Init name not found"},
    {706, "Ellipse name not found"},
    {707, "Datum name not found"},
    {708, "Proj name not found"},
    {709, "Linunit name not found"},
    {710, "Invalid linunit factor"},
    {711, "Invalid ellipse semimajor axis"},
    {712, "Invalid ellipse semiminor axis"},
    {713, "Invalid ellipse eccentricity"},
    {714, "Invalid ellipse e-squared"},
    {715, "Invalid ellipse flattening"},
    {716, "Invalid ellipse inverse flattening"},
    {717, "Invalid towgs84 parameter"},
    {718, "Invalid nadgrids parameter"},
    {719, "Invalid init syntax"},
    {720, "Init file not found"},
    {721, "Geocent CRS not supported"},
    {801, "Invalid or not supported projection property"},
    {802, "Null or invalid gcs extent"},
    {803, "Null or invalid geogcs object argument"},
    {804, "Null or invalid geogcs string"},
    {805, "Null or invalid projcs string"},
};

// Codes have gaps (1 is followed by 101, 313 by 320), so the position in the array says nothing
// about the code. The loop therefore checks both ways to a text: the row at index i and the lookup
// by code.
TEST(MessageTable, EveryCodeHasItsExactText) {
  // This must stop the test on a mismatch, because the loop indexes the library's array without a
  // bound of its own. The code groups add up as 2 + 35 + 28 + 13 + 39 + 91 + 22 + 4 + 21 + 5 =
  // 260.
  ASSERT_EQ(sizeof kMessages / sizeof kMessages[0], 260u);
  // The count leaves out the ending row: 260 messages are followed by one more row that holds code
  // -1.
  ASSERT_EQ(qo_errtbl_en.count, 260);
  EXPECT_STREQ(qo_errtbl_en.language, "en");
  EXPECT_EQ(qo_errtbl_en.list, qo_errlist_en);
  int i = 0;
  char buffer[QO_ERR_TEXT_SIZE];
  for (const MessageCase &m : kMessages) {
    // One loop covers all rows, so the code is attached to each failure to tell which row broke.
    SCOPED_TRACE(m.code);
    EXPECT_EQ(qo_errlist_en[i].code, m.code);
    EXPECT_STREQ(qo_errlist_en[i].text, m.text);
    EXPECT_STREQ(qo_err_num_to_str(buffer, m.code), m.text);
    // The first row has no predecessor. Strictly rising codes also rule out duplicates, while
    // texts may repeat: 133 and 354 both say "Name too long".
    if (i > 0) {
      EXPECT_LT(qo_errlist_en[i - 1].code, m.code);
    }
    ++i;
  }
  // After the loop i is 260, which is the ending row. A reader that walks the array instead of
  // using the count stops on its code -1 and null text.
  EXPECT_EQ(qo_errlist_en[i].code, -1);
  EXPECT_EQ(qo_errlist_en[i].text, nullptr);
  // The list of tables has the same kind of ending: one entry for English, then a null pointer. A
  // table added to the library's list has to come before that null.
  EXPECT_EQ(qo_msg_tbl_list[0], &qo_errtbl_en);
  EXPECT_EQ(qo_msg_tbl_list[1], nullptr);
}

// The codes are picked around the edges of the table: 9999 lies past the last row and 100 falls in
// the gap between 1 and 101. Neither may borrow the text of a neighbouring row.
TEST(MessageTable, UnknownCodesAreWrittenAsNumbers) {
  char buffer[QO_ERR_TEXT_SIZE];
  EXPECT_STREQ(qo_err_num_to_str(buffer, 9999), "9999");
  // Zero is a real row, so it gives its text and not "0".
  EXPECT_STREQ(qo_err_num_to_str(buffer, 0), "No error");
  EXPECT_STREQ(qo_err_num_to_str(buffer, -1), "-1");  // the ending row is never a message
  EXPECT_STREQ(qo_err_num_to_str(buffer, 100), "100");
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // literal. Its text takes 11 characters, and a formatter that simply negated the value would
  // overflow on it.
  EXPECT_STREQ(qo_err_num_to_str(buffer, -2147483647 - 1), "-2147483648");
  // Without a buffer the result is null even for a code the table knows.
  EXPECT_EQ(qo_err_num_to_str(nullptr, 1), nullptr);
}

// The language is state kept inside the library between calls, so each set is followed by a get to
// see what was really stored. The inputs mix a plain match, another case, a region suffix, blanks
// inside the name, an empty name and languages that have no table.
TEST(MessageLanguage, EveryLanguageEndsOnEnglish) {
  char buffer[QO_ERR_LANGUAGE_SIZE];
  for (const char *language : {"en", "EN_us", "de", "", "  e n", "fr-CA"}) {
    qo_err_language_set(language);
    EXPECT_STREQ(qo_err_language_get(buffer), "en") << language;
  }
  // A null language is accepted as well and leaves "en" in force; a null buffer for the get gives
  // null back.
  qo_err_language_set(nullptr);
  EXPECT_STREQ(qo_err_language_get(buffer), "en");
  EXPECT_EQ(qo_err_language_get(nullptr), nullptr);
  char text[QO_ERR_TEXT_SIZE];
  // After all those changes a lookup still finds its English text, so none of the names above left
  // the library without a table.
  EXPECT_STREQ(qo_err_num_to_str(text, 133), "Name too long");
}

// Gives tests an empty record that was full of 'z' bytes just before. A field that qo_err_clear
// skipped would keep those bytes and fail the later checks, where a zeroed record would hide the
// mistake. Tests also assign the result again to start over, since a stored error blocks later
// reports of the same severity.
qo_errext Filled() {
  qo_errext e;
  memset(&e, 'z', sizeof e);
  qo_err_clear(&e);
  return e;
}

// Pins the binary layout: 12 bytes of numbers, then 268 - 12 = 256 bytes of routine name, then 524
// - 268 = 256 bytes of text. Code built against this layout would read the wrong bytes if a field
// grew or moved.
TEST(ErrorRecord, HasTheCallersLayout) {
  EXPECT_EQ(sizeof(qo_errext), 524u);
  EXPECT_EQ(offsetof(qo_errext, routine), 12u);
  EXPECT_EQ(offsetof(qo_errext, text), 268u);
}

// Filled has already run the clear, so this test only looks at the outcome. The null call at the
// end has nothing to check beyond returning.
TEST(ErrorRecord, ClearEmptiesEveryField) {
  qo_errext e = Filled();
  EXPECT_EQ(e.severity, 0);
  EXPECT_EQ(e.category, 0);
  EXPECT_EQ(e.code, 0);
  EXPECT_STREQ(e.routine, "");
  EXPECT_STREQ(e.text, "");
  qo_err_clear(nullptr);  // ignored
}

// A report replaces the record only if its severity is strictly greater than the stored one. The
// calls trace this: a warning (2) fills the empty record, a second warning and an info change
// nothing, an error (4) takes over, and a second error is dropped. The first cause is thus not
// hidden by errors that follow from it.
TEST(ErrorRecord, KeepsTheFirstReportOfTheHighestSeverity) {
  qo_errext e = Filled();
  // No text is passed here, so the record takes the table's text for code 354.
  qo_err_set(&e, QO_SEV_WARNING, QO_CAT_ARGUMENT, 354, "first");
  // The expected values are plain numbers and not the constants, which pins the numeric values
  // that callers may have stored or compiled in.
  EXPECT_EQ(e.severity, 2);
  EXPECT_EQ(e.category, 8);
  EXPECT_EQ(e.code, 354);
  EXPECT_STREQ(e.routine, "first");
  EXPECT_STREQ(e.text, "Name too long");

  // Equal severity is not enough: code and routine both stay as they were.
  qo_err_set(&e, QO_SEV_WARNING, QO_CAT_ARGUMENT, 358, "second warning");
  EXPECT_EQ(e.code, 354);
  EXPECT_STREQ(e.routine, "first");

  qo_err_set(&e, QO_SEV_INFO, QO_CAT_ARGUMENT, 304, "info");
  EXPECT_EQ(e.code, 354);

  // A higher severity replaces the whole record, not just its code. The text given by the caller
  // wins over the table's text for 461.
  qo_err_str(&e, QO_SEV_ERROR, QO_CAT_STRING, 461, "error", "GEOGCZ");
  EXPECT_EQ(e.severity, 4);
  EXPECT_EQ(e.category, 0x10);
  EXPECT_EQ(e.code, 461);
  EXPECT_STREQ(e.routine, "error");
  EXPECT_STREQ(e.text, "GEOGCZ");

  qo_err_set(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 1, "second error");
  EXPECT_EQ(e.code, 461);
}

// An empty record has severity 0, and 0 is not greater than 0, so a report without severity needs
// no special case to be dropped.
TEST(ErrorRecord, SeverityZeroAndNullRecords) {
  qo_errext e = Filled();
  qo_err_set(&e, 0, QO_CAT_ARGUMENT, 354, "nothing");
  EXPECT_EQ(e.severity, 0);
  EXPECT_EQ(e.code, 0);
  EXPECT_STREQ(e.routine, "");
  // A negative severity is below an empty record's 0 and replaces nothing either.
  qo_err_set(&e, -4, QO_CAT_ARGUMENT, 354, "negative");
  EXPECT_EQ(e.code, 0);
  // Reporting without a record is allowed. These calls have no result to check and only need to
  // return, the second one with null routine and text as well.
  qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "no record");
  qo_err_str(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, nullptr, nullptr);
}

// Null and empty text are treated alike: both fall back to the message of the code. A null routine
// is stored as an empty string.
TEST(ErrorRecord, NullOrEmptyTextTakesTheCodesText) {
  qo_errext e = Filled();
  qo_err_str(&e, QO_SEV_ERROR, QO_CAT_MEMORY, 1, nullptr, "");
  EXPECT_STREQ(e.routine, "");
  EXPECT_STREQ(e.text, "No memory");
  // The record must be emptied first. It already holds an error, and another one of equal severity
  // would be dropped.
  e = Filled();
  // Code 4242 is not in the table, so the fallback text is the number itself.
  qo_err_str(&e, QO_SEV_ERROR, QO_CAT_DATABASE, 4242, "db", nullptr);
  EXPECT_STREQ(e.text, "4242");
}

// Each text field has 256 bytes, so 1000 characters are cut to 255 plus the terminator.
TEST(ErrorRecord, LongRoutineAndTextAreCutToTheirFields) {
  const std::string routine(1000, 'r');
  const std::string text(1000, 't');
  // The second record is a guard that sits directly behind the first. A copy that ran past the
  // text field, the last one of the record, would change its 'g' bytes.
  qo_errext guard[2];
  memset(guard, 'g', sizeof guard);
  // Only the first record is cleared, and this has to happen before the report. Left as 'g' bytes,
  // its severity would read as the large positive number 0x67676767 and the error would be dropped
  // as less severe.
  qo_err_clear(&guard[0]);
  qo_err_str(&guard[0], QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, routine.c_str(), text.c_str());
  EXPECT_EQ(std::string(guard[0].routine), std::string(255, 'r'));
  EXPECT_EQ(std::string(guard[0].text), std::string(255, 't'));
  // The record behind is untouched.
  const std::vector<char> after(reinterpret_cast<char *>(&guard[1]),
                                reinterpret_cast<char *>(&guard[1]) + sizeof guard[1]);
  EXPECT_EQ(after, std::vector<char>(sizeof guard[1], 'g'));
}

// The letter tells the callee how to read the one value behind it, so letter and argument type
// must agree: 's' takes a string, 'd' and 'x' an int, 'f' a double. The formatted value becomes
// the record's text in place of the code's message.
TEST(ErrorArgument, FormatsOneValueByItsLetter) {
  qo_errext e = Filled();
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 's', "Scale_Difference");
  EXPECT_EQ(e.code, 347);
  EXPECT_STREQ(e.routine, "R");
  EXPECT_STREQ(e.text, "Scale_Difference");

  e = Filled();
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 355, "R", 'd', -42);
  EXPECT_STREQ(e.text, "-42");

  e = Filled();
  // A whole number keeps ".0", so the text still reads as a floating-point value.
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 302, "R", 'f', 6378137.0);
  EXPECT_STREQ(e.text, "6378137.0");

  e = Filled();
  // All twelve digits survive, with no trailing zeros and no binary rounding noise.
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 302, "R", 'f', 298.257223563);
  EXPECT_STREQ(e.text, "298.257223563");

  e = Filled();
  // HUGE_VAL is infinity here, and the text drops the sign: negative infinity also reads "Inf".
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 358, "R", 'f', -HUGE_VAL);
  EXPECT_STREQ(e.text, "Inf");

  e = Filled();
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 311, "R", 'x', 0xBEEF);
  EXPECT_STREQ(e.text, "beef");

  e = Filled();
  // A negative value is shown as its 32-bit pattern, so -1 gives eight f digits, in lower case and
  // without a prefix.
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 311, "R", 'x', -1);
  EXPECT_STREQ(e.text, "ffffffff");

  // An unknown letter writes nothing, so the code's own text is reported.
  e = Filled();
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 'q', 12);
  EXPECT_STREQ(e.text, "Missing parameter");

  // A null text for 's' formats as empty and also falls back to the code's text.
  e = Filled();
  // The cast gives the null the string pointer type that the letter 's' stands for.
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 's', static_cast<const char *>(nullptr));
  EXPECT_STREQ(e.text, "Missing parameter");

  const std::string longname(600, 'n');
  e = Filled();
  // A formatted value obeys the same limit as a text passed directly: 600 characters are cut to
  // 255.
  qo_err_arg(&e, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 's', longname.c_str());
  EXPECT_EQ(std::string(e.text), std::string(255, 'n'));
}

// The same letters as for qo_err_arg, but the result goes to the caller's buffer and no record is
// involved.
TEST(ErrorArgument, BufferFormatsWithoutReporting) {
  char buffer[QO_ERR_TEXT_SIZE];
  EXPECT_STREQ(qo_err_buf(buffer, 0, 'd', 7), "7");
  EXPECT_STREQ(qo_err_buf(buffer, 0, 's', "abc"), "abc");
  // The sum is 0.30000000000000004 when written with 17 digits. The expected "0.3" shows that the
  // formatter rounds to fewer digits than that.
  EXPECT_STREQ(qo_err_buf(buffer, 0, 'f', 0.1 + 0.2), "0.3");
  EXPECT_STREQ(qo_err_buf(buffer, 0, 'x', 255), "ff");
  // Although 347 has a message, the buffer stays empty for an unknown letter. Falling back to the
  // code's text belongs to reporting and not to formatting.
  EXPECT_STREQ(qo_err_buf(buffer, 347, '?', 1), "");
  EXPECT_EQ(qo_err_buf(nullptr, 0, 'd', 7), nullptr);
}

// The text is built as the code's message, then ": ", then the formatted part. A code without a
// message puts its number in front, as in "9999: 3/4".
TEST(ErrorFormat, PrefixesTheCodesText) {
  qo_errext e = Filled();
  qo_err_fmt(&e, QO_SEV_ERROR, QO_CAT_STRING, 461, "wkt", "%s", "FOO");
  EXPECT_EQ(e.code, 461);
  EXPECT_STREQ(e.text, "Unrecognized object keyword in WKT string: FOO");

  e = Filled();
  qo_err_fmt(&e, QO_SEV_WARNING, QO_CAT_ARGUMENT, 9999, "x", "%d/%d", 3, 4);
  EXPECT_STREQ(e.text, "9999: 3/4");

  const std::string longtext(600, 'w');
  e = Filled();
  qo_err_fmt(&e, QO_SEV_ERROR, QO_CAT_STRING, 461, "wkt", "%s", longtext.c_str());
  const std::string prefix = "Unrecognized object keyword in WKT string: ";
  // The cut applies to the joined text. The prefix takes 43 characters, which leaves 255 - 43 =
  // 212 of the 600 w's.
  EXPECT_EQ(std::string(e.text), prefix + std::string(255 - prefix.size(), 'w'));
}

// Receives what the callback was given. Tests pass its address as the user data, and Record casts
// it back.
struct Seen {
  int calls = 0;
  // A copy and not a pointer, so the test can look at the record after the reporting call has
  // returned.
  qo_errext last{};
};

// The cast is only right if the user data registered with this routine is a Seen.
int Record(void *usrdata, const qo_errext *record) {
  auto *seen = static_cast<Seen *>(usrdata);
  ++seen->calls;
  seen->last = *record;
  return 99;  // ignored
}

// The registered callback is state of the whole process and points into the fixture, so it is
// removed on both sides of each test. A callback left behind would make later reports write to a
// fixture object that no longer exists.
class MessageCallback : public ::testing::Test {
 protected:
  // A null routine also resets user data and masks, so each test starts with both masks at 0.
  void SetUp() override { qo_msg_setrtn(nullptr, 0, 0, nullptr); }
  void TearDown() override { qo_msg_setrtn(nullptr, 0, 0, nullptr); }
  // The test framework builds a new fixture object for each test, so the call count starts at 0.
  Seen seen_;
};

// The masks in force are 0 after SetUp, so keeping them gives 0 and not "everything". The callback
// is registered and can be read back, yet no report reaches it.
TEST_F(MessageCallback, MasksOfMinusOneKeepTheCurrentMasks) {
  qo_msg_setrtn(&seen_, -1, -1, Record);
  void *data = nullptr;
  // The odd starting values prove that the getter wrote the zeros expected below.
  int32_t level = 123, category = 123;
  qo_msg_rtn_t rtn = nullptr;
  qo_msg_getrtn(&data, &level, &category, &rtn);
  EXPECT_EQ(data, &seen_);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(category, 0);
  EXPECT_EQ(rtn, &Record);
  // An error report, but with both masks at 0 no bit can match.
  qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "R");
  EXPECT_EQ(seen_.calls, 0);

  // The masks are handled one by one: the level is replaced while -1 keeps the category at 0.
  qo_msg_setrtn(&seen_, QO_SEV_ERROR, -1, Record);
  // Null may be passed for values the caller does not want.
  qo_msg_getrtn(nullptr, &level, &category, nullptr);
  EXPECT_EQ(level, QO_SEV_ERROR);
  EXPECT_EQ(category, 0);
}

// Both masks are tested bit by bit. With levels 2 | 4 = 6 and categories 8 | 0x10 = 0x18, an
// argument error passes because 4 & 6 and 8 & 0x18 are both nonzero. Failing one of the two is
// enough to keep a report from the callback.
TEST_F(MessageCallback, SeesReportsThatPassBothMasks) {
  qo_msg_setrtn(&seen_, QO_SEV_WARNING | QO_SEV_ERROR, QO_CAT_ARGUMENT | QO_CAT_STRING, Record);
  // The caller passes no record, yet the callback still gets a complete one with routine and
  // formatted text.
  qo_err_arg(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 347, "R", 's', "Scale_Difference");
  ASSERT_EQ(seen_.calls, 1);
  EXPECT_EQ(seen_.last.severity, 4);
  EXPECT_EQ(seen_.last.category, 8);
  EXPECT_EQ(seen_.last.code, 347);
  EXPECT_STREQ(seen_.last.routine, "R");
  EXPECT_STREQ(seen_.last.text, "Scale_Difference");

  qo_err_set(nullptr, QO_SEV_INFO, QO_CAT_ARGUMENT, 354, "info");  // level mask
  qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_DATABASE, 501, "db");   // category mask
  qo_err_set(nullptr, 0, QO_CAT_ARGUMENT, 354, "none");            // no severity
  EXPECT_EQ(seen_.calls, 1);

  // The callback sees a report even when the caller's record keeps an earlier one.
  qo_errext e = Filled();
  qo_err_set(&e, QO_SEV_ERROR, QO_CAT_STRING, 463, "first");
  qo_err_set(&e, QO_SEV_WARNING, QO_CAT_STRING, 469, "second");
  // One call from before plus these two. The rule about the highest severity guards only the
  // caller's record; the callback is filtered by the masks alone, so it sees 469 while the record
  // keeps 463.
  EXPECT_EQ(seen_.calls, 3);
  EXPECT_EQ(seen_.last.code, 469);
  EXPECT_STREQ(seen_.last.text, "Unbalanced quotes in WKT string");
  EXPECT_EQ(e.code, 463);
}

// With a null routine the other arguments do not count: neither the data pointer nor the masks of
// 7 are kept.
TEST_F(MessageCallback, RemovingTheCallbackClearsDataAndMasks) {
  // Everything is set first, so that the removal has something to clear.
  qo_msg_setrtn(&seen_, QO_SEV_ALL, 0xff, Record);
  qo_msg_setrtn(&seen_, 7, 7, nullptr);
  // None of the variables starts with its expected value, so each null or zero below must come
  // from the getter.
  void *data = &seen_;
  int32_t level = -5, category = -5;
  qo_msg_rtn_t rtn = Record;
  qo_msg_getrtn(&data, &level, &category, &rtn);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(category, 0);
  EXPECT_EQ(rtn, nullptr);
  qo_err_set(nullptr, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "R");
  EXPECT_EQ(seen_.calls, 0);
}

}  // namespace

}  // namespace error_test

/* The binding's reporters and code maps: server codes, binding codes and SQL-level codes of the
 * shape engine's status codes, the message texts of server codes, and the raises that carry
 * the binding's SQLSTATEs. The shape engine's own map lives in shape/model. */
#include "binding/pg.h"

extern "C" {
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "utils/elog.h"
}

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <string_view>
#include <utility>

#include "binding/st_errors.h"
#include "binding/st_value.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_interrupt.h"

namespace {

// The marker for a slot without a text. QrvGetErrorString and QrvCodeText recognise it by
// comparing its characters, so no real message may use this wording: it would be taken for a
// missing one.
constexpr const char kNoMessage[] = "Invalid Error Code";

// One code with its text. The message tables copy the pointer and not the characters, so a text
// has to live as long as the process, as the string literals used here do.
struct CodeText {
  int code;
  const char *text;
};

// Texts of the server codes the code maps can produce; every other slot has no message.
constexpr CodeText kErrorTexts[] = {
    {0, "Success"},
    {-1, "Operation Failed"},
    {-27, "Invalid shape"},
    {-29, "Invalid entity type"},
    {-30, "Invalid search method"},
    {-36, "Shape has too many points"},
    {-58, "Invalid envelope (NULL or inside-out)"},
    {-65, "Invalid pointer argument to function"},
    {-66, "Invalid parameter value passed to function"},
    {-67, "Overlay results are all slivers"},
    {-72, "Specified point doesn't exist in shape"},
    {-75, "Invalid end point"},
    {-76, "Invalid radius"},
    {-81, "Resulting corridor would exceed valid coordinate range"},
    {-82, "Shape integrity error"},
    {-83, "Function or option not implemented yet"},
    {-94, "Coordinate path not found in shape"},
    {-123, "Invalid system units (< 1 or > 2147483647)"},
    {-124, "Invalid linear unit name"},
    {-134, "The given shape object handle is invalid"},
    {-135, "The specified shape part number does not exist"},
    {-136, "The given shapes are of incompatible types"},
    {-137, "The specified part offset is invalid"},
    {-138, "The given coordinate references are incompatible"},
    {-139, "The specified coordinate exceeds the valid coordinate range"},
    {-141, "The given coordinate reference object handle is invalid"},
    {-142, "The coordinate system identifier is invalid"},
    {-143, "The coordinate system description is invalid"},
    {-145, "Error projecting shape points"},
    {-147, "Two donuts or two outer shells overlap"},
    {-148, "The number of points is less than required for feature"},
    {-149, "Part separator in the wrong position"},
    {-150, "Polygon does not close properly"},
    {-151, "A polygon outer shell does not completely enclose all donuts for the part"},
    {-152, "Polygon shell has no area"},
    {-153, "Polygon shell contains a vertical line"},
    {-154, "Multipart area has overlapping parts"},
    {-155, "Linestring or poly boundary is self-intersecting"},
    {-157, "Attempted to modify or free a read-only shape from an stable"},
    {-197, "No SQL type provided when converting NIL shape to text"},
    {-198, "Invalid byte order for OGC Well-Known Binary shape"},
    {-199, "Shape type in the given shape is not a valid geometry type"},
    {-200, "Number of measures in shape must be zero or equal to number of points"},
    {-201, "Number of parts in shape is incorrect for its geometry type"},
    {-202, "Memory allocated for ZELK binary shape is too small"},
    {-203, "Shape text exceeds the supplied maximum string length"},
    {-204, "Found syntax error in the supplied shape text"},
    {-205, "Number of parts in shape is more than expected for the given shape text"},
    {-206, "Shape's SQL type is not as expected when constructing shape from text"},
    {-207, "Found parentheses mismatch when parsing shape text"},
    {-208, "NIL shape is not allowed for Well-Known Binary representation"},
    {-217, "SCL Compiler Syntax Error"},
    {-375, "Coordref or Layer precision not OK for requested operation"},
    {-495,
     "The SCL Relate operation cannot be applied to this pair of geometries because more than "
     "one 9dem matrix is required"},
    {-620, "Geo hash code is invalid"},
    {-621, "Hexagon orientation is invalid"},
    {-622, "Hexagon precision is invalid"},
    {-623, "Latitude value is invalid"},
    {-624, "Longitude value is invalid"},
    {-625, "Triangle code is invalid"},
    {-626, "Geo hex code is invalid"},
    {-636, "WKB structure does not match expected size"},
};

constexpr CodeText kWarningTexts[] = {
    {-1017, "No cluster tolerance properties persisted in this spatial reference schema"},
};

// Turns a sparse list of codes into an array with one slot per code, so a message is found by
// index without a search. The slot is base minus the code: with base 0, code -27 lands in slot 27.
// Both tables are constexpr, so a code outside the N slots stops the build instead of writing past
// the array. If a code is listed twice, the later text wins.
template <size_t N, size_t M>
constexpr std::array<const char *, N> S_BuildTable(const CodeText (&texts)[M], int base) {
  std::array<const char *, N> table{};
  // Value initialisation leaves null pointers. Filling every slot first lets QrvGetErrorString
  // call strlen on whatever it finds there.
  for (auto &slot : table) slot = kNoMessage;
  for (const CodeText &t : texts) table[static_cast<size_t>(base - t.code)] = t.text;
  return table;
}

// Indexed by minus the code (0 to -641) and by -1000 minus the code (-1000 to -1023).
constexpr auto QRV_Error_Messages = S_BuildTable<QRV_ERROR_MESSAGE_COUNT>(kErrorTexts, 0);
// With base -1000, code -1017 lands in slot 17.
constexpr auto QRV_Warning_Messages = S_BuildTable<QRV_WARNING_MESSAGE_COUNT>(kWarningTexts, -1000);

// Binding codes of shape-engine codes; any other code is 38999.
constexpr std::pair<int, int> kBindingCodes[] = {
    {0, 0},         {-2004, 20800}, {-2007, 20801}, {-2008, 20802}, {-2012, 20803}, {-2013, 20804},
    {-2015, 20805}, {-2016, 20806}, {-2018, 20602}, {-2019, 20821}, {-2020, 20603}, {-2021, 20807},
    {-2024, 20808}, {-2025, 20809}, {-2026, 20810}, {-2027, 20811}, {-2028, 20812}, {-2029, 20822},
    {-2030, 20813}, {-2031, 20814}, {-2032, 20815}, {-2033, 20816}, {-2034, 20817}, {-2035, 20818},
    {-2037, 20819}, {-2038, 20820}, {-2039, 20823}, {-2040, 20825}, {-2005, 20826}, {-2006, 20824},
    {-2048, 20827},
};

// SQL-level codes of shape-engine codes; any other code is -100.
constexpr std::pair<int, int> kSqlCodes[] = {
    {0, 0},        {-2004, -101}, {-2008, -102}, {-2018, -103}, {-2027, -104},
    {-2028, -105}, {-2030, -106}, {-2031, -107}, {-2032, -108}, {-2033, -109},
    {-2034, -110}, {-2035, -111}, {-2021, -112},
};

// A linear search in which the first match wins, so the pairs need not be sorted; the binding map
// indeed ends with -2005, -2006 and -2048 out of sequence. A code that is not listed gives
// otherwise, which lets callers pass any engine status.
template <size_t N>
constexpr int S_Lookup(const std::pair<int, int> (&map)[N], int code, int otherwise) {
  for (const auto &[from, to] : map)
    if (from == code) return to;
  return otherwise;
}

// There is no default label: the internal state, and any value outside the enumeration, falls
// through to the internal error at the end.
int S_SqlState(QrvSqlState state) {
  switch (state) {
    case QRV_STATE_INPUT:
      return ERRCODE_INVALID_TEXT_REPRESENTATION;
    case QRV_STATE_COORDREF:
      return ERRCODE_IN_FAILED_SQL_TRANSACTION;
    case QRV_STATE_TYPE:
      return ERRCODE_DATATYPE_MISMATCH;
    case QRV_STATE_RELATION:
      return ERRCODE_DATA_EXCEPTION;
    case QRV_STATE_ARGUMENT:
      return ERRCODE_INVALID_PARAMETER_VALUE;
    case QRV_STATE_INTERNAL:
      break;
  }
  return ERRCODE_INTERNAL_ERROR;
}

// The first whole characters of text within limit bytes and "...", or text itself when it fits.
const char *S_Clip(const char *text, size_t length, size_t limit) {
  // The text comes back as the same pointer, not a copy, so the result may live only as long as
  // the caller's string.
  if (length <= limit) return text;
  // The cut falls between characters, never inside a multibyte one, so kept may be a few bytes
  // below limit. Passing at most limit + 8 bytes is enough to judge the character that straddles
  // the limit, and keeps a very long length within int.
  const int kept = pg_mbcliplen(text, static_cast<int>(std::min<size_t>(length, limit + 8)),
                                static_cast<int>(limit));
  // The dots come on top of the limit, so a clipped text can take up to limit + 3 bytes.
  return psprintf("%.*s...", kept, text);
}

// The formatted message in the current memory context, cut to QRV_MESSAGE_LIMIT bytes.
const char *S_Format(const char *format, va_list args) {
  StringInfoData buffer;
  initStringInfo(&buffer);
  // appendStringInfoVA returns 0 once the text fits, otherwise the room it needs; the buffer is
  // then enlarged and the formatting repeated. Each pass consumes its argument list, hence the
  // fresh va_copy.
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const int needed = appendStringInfoVA(&buffer, format, copy);
    va_end(copy);
    if (needed == 0) break;
    enlargeStringInfo(&buffer, needed);
  }
  return S_Clip(buffer.data, static_cast<size_t>(buffer.len), QRV_MESSAGE_LIMIT);
}

// Texts of the binding's own codes carried in messages.
constexpr CodeText kBindingTexts[] = {
    {20602, "Compressing or decompressing the shape failed"},
    {20603, "The given coordinate references are incompatible"},
    {20605, "The input string is empty"},
    {20607, "The shape has more parts than the function's single-part type allows"},
    {20608, "The geometry type does not match the function's type"},
    {20610, "The shape parameters could not be read"},
    {20013, "The size of the byte form could not be computed"},
    {20014, "The shape could not be converted to the byte form"},
};

}  // namespace

extern "C" {

// Gives the server code (0 or negative) that indexes the message tables. QrvTqToPGError differs
// from it only in the case of one letter but returns the binding's own codes, so the two must not
// be swapped.
int QrvTqToPgError(int shape_code) {
  return KRS_map_shape_error_to_qrv(shape_code);
}

// For example, -2020 gives 20603 and -2004 gives 20800.
int QrvTqToPGError(int shape_code) {
  return S_Lookup(kBindingCodes, shape_code, QRV_ERR_UNMAPPED);
}

// A coarser map than the binding codes: -2004 gives -101, while -2020 has a binding code but no
// entry here and gives the general failure code.
int QrvTqToSqlError(int shape_code) {
  return S_Lookup(kSqlCodes, shape_code, QRV_SQL_ERR_FAILED);
}

// The buffer must hold QRV_ERROR_TEXT_SIZE bytes; a longer text is cut and still terminated. A
// code outside both ranges, such as 5, returns QRV_SE_INVALID_PARAM and leaves the buffer
// untouched. A code in range without a message, such as -2, returns the same status but does write
// the marker text. Code -27 writes "Invalid shape" and returns 0.
int QrvGetErrorString(int code, char *buffer) {
  if (buffer == nullptr) return QRV_SE_INVALID_POINTER;
  const char *text;
  if (code <= 0 && code > -QRV_ERROR_MESSAGE_COUNT)
    text = QRV_Error_Messages[static_cast<size_t>(-code)];
  else if (code <= -1000 && code > -1000 - QRV_WARNING_MESSAGE_COUNT)
    text = QRV_Warning_Messages[static_cast<size_t>(-1000 - code)];
  else
    return QRV_SE_INVALID_PARAM;
  const size_t n = std::min(std::strlen(text), size_t{QRV_ERROR_TEXT_SIZE - 1});
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return std::string_view(text) == kNoMessage ? QRV_SE_INVALID_PARAM : 0;
}

const char *QrvEcho(const char *input) {
  if (input == nullptr) return "";
  // Counting stops one byte past the limit: that already tells S_Clip the text is too long,
  // without scanning a huge input to its end.
  return S_Clip(input, strnlen(input, QRV_ECHO_LIMIT + 1), QRV_ECHO_LIMIT);
}

// Accepts engine, server and binding codes alike. Engine codes (-2000 to -2999) are first mapped
// to server codes; binding codes are positive and so cannot collide with the negative table codes.
// The result is never null: a code without a text gives an empty string, which can go straight
// into a message.
const char *QrvCodeText(int code) {
  if (code == TQ_ERR_INTERRUPTED) return "The operation was canceled";
  if (code <= -2000 && code >= -2999) code = QrvTqToPgError(code);
  for (const CodeText &t : kBindingTexts)
    if (t.code == code) return t.text;
  const char *text = nullptr;
  if (code <= 0 && code > -QRV_ERROR_MESSAGE_COUNT)
    text = QRV_Error_Messages[static_cast<size_t>(-code)];
  else if (code <= -1000 && code > -1000 - QRV_WARNING_MESSAGE_COUNT)
    text = QRV_Warning_Messages[static_cast<size_t>(-1000 - code)];
  return text == nullptr || std::string_view(text) == kNoMessage ? "" : text;
}

// Does not return: ereport at ERROR jumps out to the server's handler, and C++ destructors on the
// way are not run. Callers therefore release C heap memory and engine objects first, as
// Get_Coordref does with its reference.
void QrvRaiseError(QrvSqlState state, const char *format, ...) {
  QrvServeInterrupts();
  va_list args;
  va_start(args, format);
  const char *message = S_Format(format, args);
  va_end(args);
  // The message is already formatted, so it is passed as an argument; a percent sign from user
  // input would otherwise be read as a format directive.
  ereport(ERROR, (errcode(S_SqlState(state)), errmsg_internal("%s", message)));
  pg_unreachable();
}

// Unlike QrvRaiseError this returns to its caller, and the formatted text stays in the current
// memory context until that is reset.
void QrvRaiseWarning(QrvSqlState state, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const char *message = S_Format(format, args);
  va_end(args);
  ereport(WARNING, (errcode(S_SqlState(state)), errmsg_internal("%s", message)));
}

// Never returns, so callers such as updateCoordRefCache use the pointer after their null test
// without another branch.
void S_memory_error(void) {
  QrvRaiseError(QRV_STATE_INPUT, "ZELK: error allocating memeory[%d]:", QRV_SQL_ERR_MEMORY);
}

void S_print_type_error(int type) {
  QrvRaiseError(QRV_STATE_TYPE, "ZELK: invalid type [%d]:", type);
}

void S_print_type_error_func(int type, const char *function_name) {
  QrvRaiseError(QRV_STATE_TYPE,
                "ZELK: invalid type for %s [%d]:", function_name != nullptr ? function_name : "",
                type);
}

// Warns only when the entity has a type name. An unknown entity raises an error instead, so
// control may not come back.
void S_print_warning(int entity, int srid) {
  const char *name = "";
  if (map_entity_to_type(entity, &name) == 0 || name == nullptr) name = "";
  if (name[0] == '\0') QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid type %s.", name);
  QrvRaiseWarning(QRV_STATE_TYPE, "ZELK: %s with srid = %d:", name, srid);
}

// Calls ereport itself because none of the QrvSqlState values maps to the program limit SQLSTATE.
// It only reports; comparing the size with MaxAllocSize is up to the caller.
void QrvRaiseTooLarge(const char *what, size_t bytes) {
  QrvServeInterrupts();
  ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                  errmsg_internal("ZELK: the %s would take %zu bytes, more than the largest value "
                                  "of %zu bytes",
                                  what, bytes, static_cast<size_t>(MaxAllocSize))));
  pg_unreachable();
}

// Despite its name this raises an error and does not return.
void printMismatchSRIDMessage(int srid1, int srid2) {
  QrvRaiseError(QRV_STATE_TYPE, "ZELK: srids are not same [%d, %d]:", srid1, srid2);
}

}  // extern "C"

/* Triangle-hexagon codes: the hexagon grid and the triangle hierarchy that share one top edge,
 * their encoders, decoders and outlines, and the six triangle codes of a hexagon. Every routine
 * works in its own locals and hands out what it allocates; nothing here touches a coordinate
 * system. */
#include "shape/model/tq_geohextri.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "coord/core/base/qo_number.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"

namespace {

constexpr int kOk = 0;
const double kPi = std::acos(-1.0);
// Half an edge times kTan30 is an equilateral triangle's distance from centroid to side, and half
// an edge times kTan60 is its height. For edge 2 these are 0.577 and 1.732.
const double kTan30 = std::tan(kPi / 6.0);
const double kTan60 = std::tan(kPi / 3.0);
const double kSqrt3 = std::sqrt(3.0);
// Relative tolerance of the engine's equality of nearly equal doubles.
constexpr double kTolerance48 = 3.552713678800501e-15;  // 2^-48
// Largest column or row index a cell may have: its neighbours must still fit an int32.
constexpr double kMaxCellIndex = 2147483645.0;
// The six top triangles in the order the encoder tries them.
constexpr char kTopLabels[6] = {'A', 'C', 'B', 'E', 'F', 'G'};

bool orientation_ok(int32_t orientation) {
  return orientation == TQ_GEOHEXTRI_VERTICAL || orientation == TQ_GEOHEXTRI_HORIZONTAL;
}

bool precision_ok(int precision) {
  return precision >= 1 && precision <= TQ_GEOHEXTRI_MAX_PRECISION;
}

// The added 1 makes the tolerance absolute near zero, where a purely relative one would shrink to
// nothing. For large values the mean magnitude dominates and the test becomes relative.
bool nearly_equal(double a, double b) {
  return std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * kTolerance48;
}

double distance(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// Nearest integer, halves away from zero.
double nearest(double v) {
  // 2.5 becomes 3 and -2.5 becomes -3. NaN takes the second branch and stays NaN, so callers must
  // test the result before casting it to an integer.
  return v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The group of a triangle letter: 0 for A, B, D, F (pointing up or left), 1 for C, E, G, H
// (pointing down or right), -1 for anything else.
int letter_group(char c) {
  // Case is ignored here, whereas find_child and is_top_label compare exactly and need their
  // letter raised to upper case first.
  switch (upper(c)) {
    case 'A':
    case 'B':
    case 'D':
    case 'F':
      return 0;
    case 'C':
    case 'E':
    case 'G':
    case 'H':
      return 1;
    default:
      return -1;
  }
}

// A child's centroid relative to its parent's, as multiples of the parent's edge e and of
// m = tan(30 degrees) * e / 2.
struct ChildOffset {
  char letter;
  // Multipliers ex and mx build the x offset, ey and my the y offset. With e = 4, m is 1.155, so
  // the horizontal child D of group 0 sits at (+1, -0.577) from its parent's centroid.
  double ex, mx, ey, my;
};

// [orientation 2 / 1][parent group][child], children in encoder order.
constexpr ChildOffset kChildren[2][2][4] = {
    {{{'A', 0, 0, 0, 1}, {'B', -0.25, 0, 0, -0.5}, {'C', 0, 0, 0, 0}, {'D', 0.25, 0, 0, -0.5}},
     {{'E', -0.25, 0, 0, 0.5}, {'F', 0, 0, 0, 0}, {'G', 0.25, 0, 0, 0.5}, {'H', 0, 0, 0, -1}}},
    {{{'A', 0, 0.5, 0.25, 0}, {'B', 0, -1, 0, 0}, {'C', 0, 0, 0, 0}, {'D', 0, 0.5, -0.25, 0}},
     {{'E', 0, -0.5, 0.25, 0}, {'F', 0, 0, 0, 0}, {'G', 0, 1, 0, 0}, {'H', 0, -0.5, -0.25, 0}}}};

// Returns a reference to the whole row of four, so callers can loop over it directly. The group
// must be 0 or 1; a -1 from letter_group has to be caught before the call.
const ChildOffset (&children_of(int32_t orientation, int group))[4] {
  return kChildren[orientation == TQ_GEOHEXTRI_HORIZONTAL ? 0 : 1][group];
}

// The child of group with that letter, or null.
const ChildOffset *find_child(int32_t orientation, int group, char letter) {
  for (const ChildOffset &c : children_of(orientation, group))
    if (c.letter == letter) return &c;
  return nullptr;
}

// D and H name children but no top triangle, so a code cannot start with either.
bool is_top_label(char c) {
  for (char t : kTopLabels)
    if (t == c) return true;
  return false;
}

// A triangle code names a triangle when its first letter is a top label and every further
// letter a child of its predecessor's group, within the deepest level.
bool triangle_code_ok(std::string_view code) {
  // The size is tested before code[0] is read. A caller that cuts its text at one character past
  // the deepest level therefore still gets an overlong code refused.
  if (code.empty() || code.size() > TQ_GEOHEXTRI_MAX_PRECISION) return false;
  if (!is_top_label(upper(code[0]))) return false;
  for (size_t i = 1; i < code.size(); ++i) {
    const int group = letter_group(code[i - 1]);
    // Both orientations use the same letters per group, so the horizontal table serves for either.
    // "AB" passes because B is a child of group 0; "AE" fails because E belongs to group 1.
    if (group < 0 || find_child(TQ_GEOHEXTRI_HORIZONTAL, group, upper(code[i])) == nullptr)
      return false;
  }
  return true;
}

// A field of a hexagon code: an optional sign and one or more decimal digits, within
// [-limit, limit]. Larger magnitudes are refused before they can overflow.
bool parse_field(std::string_view text, int64_t limit, int64_t *value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A lone sign or an empty field holds no digit and is refused here, before the loop could accept
  // it as zero.
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Testing after each digit keeps v at or below limit before the next multiplication. With
    // INT32_MAX as limit the product stays far inside an int64, and -2147483648 is refused because
    // the magnitude is what counts.
    if (v > limit) return false;
  }
  *value = negative ? -v : v;
  return true;
}

// A precision field: values beyond an int16 are kept as the int16 limit, which every precision
// test then refuses.
bool parse_precision(std::string_view text, int32_t *precision) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int32_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Accumulation stops once v reaches the int16 limit, so v never exceeds 327669, but the loop
    // runs on to check that the remaining characters are digits. "99999" ends as 32767.
    if (v < INT16_MAX) v = v * 10 + (text[i] - '0');
  }
  if (v > INT16_MAX) v = INT16_MAX;
  *precision = negative ? -v : v;
  return true;
}

// The fields of a colon-separated hexagon code.
struct HexCode {
  int32_t col = 0;
  int32_t row = 0;
  // True when the code carried a third field; just then does precision hold a parsed value,
  // otherwise it keeps -1.
  bool has_precision = false;
  int32_t precision = -1;
};

// Splits "col:row" or "col:row:precision"; "3:-2:5" gives column 3, row -2, precision 5. The
// result is usable only when the status is kOk, since column and row are already stored when a bad
// precision field is found.
int parse_hex_code(const char *code, HexCode *out) {
  if (code == nullptr) return TQ_ERR_INVALID_GEOHEX;
  // The bounded length keeps the scan within TQ_GEOHEXTRI_CODE_SIZE characters; a text with no
  // terminator inside that span is refused.
  const size_t length = strnlen(code, TQ_GEOHEXTRI_CODE_SIZE);
  if (length >= TQ_GEOHEXTRI_CODE_SIZE) return TQ_ERR_INVALID_GEOHEX;
  const std::string_view text(code, length);
  const size_t first = text.find(':');
  if (first == std::string_view::npos) return TQ_ERR_INVALID_GEOHEX;
  const size_t second = text.find(':', first + 1);
  // With three or more colons this is false, so the row field runs to the end of the text, still
  // contains a colon and is refused by parse_field.
  const bool two = second != std::string_view::npos && text.find(':', second + 1) == text.npos;
  const std::string_view col = text.substr(0, first);
  const std::string_view row =
      two ? text.substr(first + 1, second - first - 1) : text.substr(first + 1);
  int64_t c = 0, r = 0;
  if (!parse_field(col, INT32_MAX, &c) || !parse_field(row, INT32_MAX, &r))
    return TQ_ERR_INVALID_GEOHEX;
  out->col = static_cast<int32_t>(c);
  out->row = static_cast<int32_t>(r);
  out->has_precision = two;
  if (two && !parse_precision(text.substr(second + 1), &out->precision))
    return TQ_ERR_INVALID_GEOHEX;
  return kOk;
}

// The cell holding a point: the nearest integer cell, then the best of it and its six
// neighbours by distance to the centres.
int find_cell(const TqSimplePoint *point, double edge, int32_t orientation, int32_t cell[2]) {
  // The orientation must already be one of the two valid values: the status of TqsGetCenterTri is
  // not looked at below, and that function leaves the centre unset for anything else.
  const double x = point->x, y = point->y;
  if (!std::isfinite(x) || !std::isfinite(y)) return TQ_ERR_OUT_OF_GRID;
  double col, row;
  if (orientation == TQ_GEOHEXTRI_HORIZONTAL) {
    col = nearest(x / (1.5 * edge));
    // Written as a negated <= so that NaN and infinity, which a zero edge can produce, are refused
    // too. Each index must pass before the cast below, because casting a double outside the int32
    // range is undefined.
    if (!(std::fabs(col) <= kMaxCellIndex)) return TQ_ERR_OUT_OF_GRID;
    // Rows are skewed: each column lifts its cells by half a row, so half the column is taken off
    // again. With edge 1, point (3, 1.8) gives column 2 and row 1 - 1 = 0, whose centre is (3,
    // 1.732). For odd columns truncation leaves half a row over, which the neighbour search
    // settles.
    row = nearest(y / (kSqrt3 * edge)) - std::trunc(col / 2);
    if (!(std::fabs(row) <= kMaxCellIndex)) return TQ_ERR_OUT_OF_GRID;
  } else {
    row = nearest(y / (1.5 * edge));
    if (!(std::fabs(row) <= kMaxCellIndex)) return TQ_ERR_OUT_OF_GRID;
    col = nearest(x / (kSqrt3 * edge)) - std::trunc(row / 2);
    if (!(std::fabs(col) <= kMaxCellIndex)) return TQ_ERR_OUT_OF_GRID;
  }
  const auto c = static_cast<int32_t>(col), r = static_cast<int32_t>(row);
  // The order decides ties, because a later candidate must be strictly nearer to win. The first
  // estimate stands last, so it yields to a neighbour at the same distance.
  const int32_t candidates[7][2] = {{c, r + 1}, {c + 1, r},     {c + 1, r - 1}, {c, r - 1},
                                    {c - 1, r}, {c - 1, r + 1}, {c, r}};
  double best = DBL_MAX;
  int chosen = -1;
  for (int i = 0; i < 7; ++i) {
    TqSimplePoint centre;
    TqsGetCenterTri(candidates[i][0], candidates[i][1], orientation, &centre, edge);
    const double d = distance(centre.x, centre.y, x, y);
    // On the vertical grid a candidate that is nearer only within rounding does not displace the
    // earlier one; on the horizontal grid the smallest difference counts. Changing either test
    // moves points on cell borders to other cells.
    const bool better =
        orientation == TQ_GEOHEXTRI_HORIZONTAL ? d < best : d < best && !nearly_equal(best, d);
    if (better) {
      best = d;
      chosen = i;
    }
  }
  // Nothing is chosen when all seven distances are infinite or NaN, as happens when squaring huge
  // coordinates overflows.
  if (chosen < 0) return TQ_ERR_OUT_OF_GRID;
  cell[0] = candidates[chosen][0];
  cell[1] = candidates[chosen][1];
  return kOk;
}

// Wraps find_cell for callers that want the pair on the heap. The output is null on every failure
// after the pointer checks; on success it owns two int32 values, column then row, which the caller
// frees.
int encode_cell(const TqSimplePoint *point, int32_t **cell, double edge, int32_t orientation) {
  if (point == nullptr || cell == nullptr) return TQ_ERR_NULL_POINTER;
  *cell = nullptr;
  int32_t found[2];
  const int status = find_cell(point, edge, orientation, found);
  if (status != kOk) return status;
  auto *pair = static_cast<int32_t *>(std::malloc(2 * sizeof(int32_t)));
  if (pair == nullptr) return TQ_ERR_NO_MEMORY;
  pair[0] = found[0];
  pair[1] = found[1];
  *cell = pair;
  return kOk;
}

// Copies exactly length characters and adds the terminator, so the source need not be terminated;
// the single-letter code relies on this. Returns null when memory runs out.
char *copy_string(const char *text, size_t length) {
  auto *out = static_cast<char *>(std::malloc(length + 1));
  if (out != nullptr) {
    std::memcpy(out, text, length);
    out[length] = '\0';
  }
  return out;
}

// The descent below a top triangle: at each level the child whose centroid is nearest.
int descend(const TqSimplePoint *point, int16_t precision, int16_t start, char **code,
            char top_label, const TqSimplePoint *top_centre, double edge, int32_t orientation) {
  if (point == nullptr || code == nullptr || top_centre == nullptr) return TQ_ERR_NULL_POINTER;
  *code = nullptr;
  if (precision > TQ_GEOHEXTRI_MAX_PRECISION) return TQ_ERR_HEX_PRECISION;
  if (!std::isfinite(point->x) || !std::isfinite(point->y)) return TQ_ERR_OUT_OF_GRID;
  // The start argument is the level that top_label stands for, so precision 4 from start 1 adds
  // three letters. A precision at or below start adds none and yields the label alone.
  const int letters = precision - start > 0 ? precision - start : 0;
  // Needed besides the precision test above, because a negative start can make the difference
  // larger than the deepest level allows.
  if (letters > TQ_GEOHEXTRI_MAX_PRECISION - 1) return TQ_ERR_HEX_PRECISION;
  // Two extra bytes hold the top label and the terminator; calloc's zero fill supplies the latter.
  auto *out = static_cast<char *>(std::calloc(static_cast<size_t>(letters) + 2, 1));
  if (out == nullptr) return TQ_ERR_NO_MEMORY;
  out[0] = top_label;
  double cx = top_centre->x, cy = top_centre->y, e = edge;
  char previous = top_label;
  for (int i = 1; i <= letters; ++i) {
    // The letter stays 'O' when the previous letter has no group or no distance is comparable.
    // Since 'O' has no group itself, the rest of the code is then 'O' as well: label 'Z' with two
    // letters gives "ZOO".
    char letter = 'O';
    const int group = letter_group(previous);
    if (group >= 0) {
      const double m = kTan30 * e / 2;
      double best = DBL_MAX, nx = cx, ny = cy;
      for (const ChildOffset &c : children_of(orientation, group)) {
        const double x = cx + c.ex * e + c.mx * m, y = cy + c.ey * e + c.my * m;
        const double d = distance(x, y, point->x, point->y);
        // Equality counts, so the last of several equally near children wins, the reverse of the
        // rule for cells and top triangles. The nearest child is taken even when the point lies
        // outside the triangle.
        if (d <= best) {
          best = d;
          letter = c.letter;
          nx = x;
          ny = y;
        }
      }
      cx = nx;
      cy = ny;
    }
    out[i] = letter;
    previous = letter;
    // Halving follows the subdivision: a child has half its parent's edge, and m for the next
    // level is derived from the new e.
    e /= 2;
  }
  *code = out;
  return kOk;
}

// The six top triangles of an orientation.
const TqsTopTriangle *top_set(const TriangleInfo *info, int32_t orientation) {
  // The array holds twelve entries, horizontal first and vertical from index 6, in the order
  // TqsCreateTopTrianglesTri writes them.
  if (orientation == TQ_GEOHEXTRI_HORIZONTAL) return &info->top[0];
  if (orientation == TQ_GEOHEXTRI_VERTICAL) return &info->top[6];
  return nullptr;
}

// The closed seven-point outline of the hexagon centred on (x, y), written into ring.
int hexagon_outline(int16_t precision, int32_t orientation, double x, double y, double top_edge,
                    TqSimplePoint ring[7]) {
  double e = 0;
  // Doubling the top edge makes precision 1 give the top edge itself, since the callee halves once
  // per level.
  const int status = TqsGetEdgeLengthTri(precision, &e, 2 * top_edge);
  if (status != kOk) return status;
  // Distance from the centre to a side. Vertices run counter-clockwise from angle 0 when
  // horizontal and from 30 degrees otherwise; any orientation other than horizontal takes the
  // second form.
  const double v = kTan60 * e / 2;
  if (orientation == TQ_GEOHEXTRI_HORIZONTAL) {
    ring[0] = {x + e, y};
    ring[1] = {x + e / 2, y + v};
    ring[2] = {x - e / 2, y + v};
    ring[3] = {x - e, y};
    ring[4] = {x - e / 2, y - v};
    ring[5] = {x + e / 2, y - v};
  } else {
    ring[0] = {x + v, y + e / 2};
    ring[1] = {x, y + e};
    ring[2] = {x - v, y + e / 2};
    ring[3] = {x - v, y - e / 2};
    ring[4] = {x, y - e};
    ring[5] = {x + v, y - e / 2};
  }
  // Repeating the first vertex closes the ring and also lets a caller pair vertex k with k + 1 for
  // all six sides.
  ring[6] = ring[0];
  return kOk;
}

}  // namespace

// Precision and orientation are stored unchecked; TqsGetTriangleEncodingTri tests them when the
// description is used. The top edge has to be copied before the last call, which derives the
// triangles from it.
int TqsGetTriangleInfoTri(const GeoShapeInfo *grid, int16_t precision, int32_t orientation,
                          TriangleInfo *info) {
  if (grid == nullptr || info == nullptr) return TQ_ERR_NULL_POINTER;
  *info = TriangleInfo{};
  info->precision = precision;
  info->orientation = orientation;
  info->top_edge = grid->top_edge;
  info->minx = grid->minx;
  info->miny = grid->miny;
  info->maxx = grid->maxx;
  info->maxy = grid->maxy;
  return TqsCreateTopTrianglesTri(info);
}

int TqsCreateTopTrianglesTri(TriangleInfo *info) {
  if (info == nullptr) return TQ_ERR_NULL_POINTER;
  const double t = info->top_edge, h = t / 2, a = kTan30 * h;
  // Six triangles meet at the origin, each centroid 2a away from it. With top edge 2, h is 1 and a
  // is 0.577, so horizontal A lies at (-1, 0.577) and C at (0, 1.155). The order must match
  // kTopLabels, as the label is taken from the index modulo 6.
  const double centroids[12][2] = {{-h, a},     {0, 2 * a}, {h, a},   {h, -a},
                                   {0, -2 * a}, {-h, -a},   {-a, h},  {a, h},
                                   {2 * a, 0},  {a, -h},    {-a, -h}, {-2 * a, 0}};
  for (int i = 0; i < 12; ++i) {
    info->top[i].x = centroids[i][0];
    info->top[i].y = centroids[i][1];
    info->top[i].label = kTopLabels[i % 6];
    info->top[i].edge = t;
  }
  return kOk;
}

// Divides length by two once per level: length 8 at precision 3 gives 1. Scaling by a power of two
// adds no rounding for ordinary magnitudes, so edges at different levels stay in exact ratio.
int TqsGetEdgeLengthTri(int precision, double *edge, double length) {
  if (edge == nullptr) return TQ_ERR_NULL_POINTER;
  if (!precision_ok(precision)) return TQ_ERR_HEX_PRECISION;
  *edge = std::ldexp(length, -precision);
  return kOk;
}

int TqsCalculateEdgeLengthTri(const GeoShapeInfo *grid, int precision, double *edge) {
  if (grid == nullptr) return TQ_ERR_NULL_POINTER;
  // The width is scaled from the grid's span to a full 360 and doubled, so precision 1 returns the
  // scaled width. Span 360 and width 100 give 200, and precision 3 then gives 25. A null edge is
  // caught by the callee.
  return TqsGetEdgeLengthTri(precision, edge, 360.0 / grid->span * grid->width * 2);
}

int TqsGetCenterTri(int32_t col, int32_t row, int32_t orientation, TqSimplePoint *centre,
                    double edge) {
  if (centre == nullptr) return TQ_ERR_NULL_POINTER;
  const double c = col, r = row;
  if (orientation == TQ_GEOHEXTRI_HORIZONTAL) {
    centre->x = 1.5 * edge * c;
    centre->y = kSqrt3 * edge * r + kSqrt3 * edge * c / 2;
  } else if (orientation == TQ_GEOHEXTRI_VERTICAL) {
    centre->x = kSqrt3 * edge * c + kSqrt3 * edge * r / 2;
    centre->y = 1.5 * edge * r;
  } else {
    return TQ_ERR_HEX_ORIENTATION;
  }
  return kOk;
}

// The code holds column and row, plus the precision if asked for, but never the orientation.
// Whoever decodes it must supply the same orientation and top edge, and the precision too when it
// was left out. The caller frees the string.
int TqsGeohexCodeFromPointTri(const TqSimplePoint *point, int16_t precision, int32_t orientation,
                              int32_t with_precision, char **code, double top_edge) {
  if (point == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = nullptr;
  if (!precision_ok(precision)) return TQ_ERR_HEX_PRECISION;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  double e = 0;
  int status = TqsGetEdgeLengthTri(precision, &e, 2 * top_edge);
  if (status != kOk) return status;
  int32_t cell[2];
  status = find_cell(point, e, orientation, cell);
  if (status != kOk) return status;
  char text[TQ_GEOHEXTRI_CODE_SIZE];
  const int n = with_precision
                    ? std::snprintf(text, sizeof text, "%d:%d:%d", cell[0], cell[1], precision)
                    : std::snprintf(text, sizeof text, "%d:%d", cell[0], cell[1]);
  if (n < 0 || n >= static_cast<int>(sizeof text)) return TQ_ERR_INVALID_GEOHEX;
  *code = copy_string(text, static_cast<size_t>(n));
  return *code != nullptr ? kOk : TQ_ERR_NO_MEMORY;
}

// Takes the edge of the cells themselves, not the top edge, so a caller starting from a precision
// converts it with TqsGetEdgeLengthTri first. The same holds for the vertical form.
int TqsHorizontalEncodingTri(const TqSimplePoint *point, int32_t **cell, double edge) {
  return encode_cell(point, cell, edge, TQ_GEOHEXTRI_HORIZONTAL);
}

int TqsVerticalEncodingTri(const TqSimplePoint *point, int32_t **cell, double edge) {
  return encode_cell(point, cell, edge, TQ_GEOHEXTRI_VERTICAL);
}

int TqsCenterFromGeohexCodeTri(const char *code, int32_t precision, int32_t orientation,
                               TqSimplePoint *centre, double top_edge) {
  if (centre == nullptr) return TQ_ERR_NULL_POINTER;
  HexCode hex;
  int status = parse_hex_code(code, &hex);
  if (status != kOk) return status;
  // A precision inside the code overrides the argument. A capped value such as 32767 gets this far
  // and is refused by the edge length call.
  if (hex.has_precision) precision = hex.precision;
  double e = 0;
  status = TqsGetEdgeLengthTri(precision, &e, 2 * top_edge);
  if (status != kOk) return status;
  return TqsGetCenterTri(hex.col, hex.row, orientation, centre, e);
}

// Answers 1 only for exactly two colons followed by a readable number, and otherwise 0 with
// precision -1. Column and row are not examined and the number is not range-checked, so an answer
// of 1 does not mean the code will decode.
int TqsGeohexCodeHasPrecisionTri(const char *code, int16_t *precision) {
  int16_t found = -1;
  int answer = 0;
  if (code != nullptr) {
    const size_t length = strnlen(code, TQ_GEOHEXTRI_CODE_SIZE);
    const std::string_view text(code, length);
    const size_t first = text.find(':');
    const size_t second = first == text.npos ? text.npos : text.find(':', first + 1);
    int32_t value = 0;
    if (second != text.npos && text.find(':', second + 1) == text.npos &&
        parse_precision(text.substr(second + 1), &value)) {
      // The cast cannot lose anything, because parse_precision keeps its result within plus or
      // minus 32767.
      found = static_cast<int16_t>(value);
      answer = 1;
    }
  }
  if (precision != nullptr) *precision = found;
  return answer;
}

// The point is taken as the hexagon's centre and is not snapped to a cell. The caller frees the
// seven points; the output is null on failure.
int TqsCreateHexagonFromPointTri(int16_t precision, int32_t orientation, TqSimplePoint **ring,
                                 double x, double y, double top_edge) {
  if (ring == nullptr) return TQ_ERR_NULL_POINTER;
  *ring = nullptr;
  TqSimplePoint outline[7];
  const int status = hexagon_outline(precision, orientation, x, y, top_edge, outline);
  if (status != kOk) return status;
  auto *out = static_cast<TqSimplePoint *>(std::malloc(sizeof outline));
  if (out == nullptr) return TQ_ERR_NO_MEMORY;
  std::memcpy(out, outline, sizeof outline);
  *ring = out;
  return kOk;
}

int TqsCreatePolyFromPointTri(int16_t precision, int32_t orientation, TqShape *shape, double x,
                              double y, double top_edge) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  TqSimplePoint outline[7];
  int status = hexagon_outline(precision, orientation, x, y, top_edge, outline);
  if (status != kOk) return status;
  // One ring that starts at point 0.
  const int32_t offsets[1] = {0};
  status = TqShapeGeneratePolygon(7, 1, offsets, outline, nullptr, nullptr, shape);
  // An outline beyond the shape's range counts as success with an empty shape; every other status
  // goes back to the caller.
  if (status == TQ_ERR_OUT_OF_GRID) {
    TqsShapeMakeEmpty(shape);
    return kOk;
  }
  return status;
}

int TqsEncodeTriangleTri(const TqSimplePoint *point, const TriangleInfo *info, char **code) {
  return TqsGetTriangleEncodingTri(point, info, code);
}

int TqsGetTriangleEncodingTri(const TqSimplePoint *point, const TriangleInfo *info, char **code) {
  if (point == nullptr || info == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = nullptr;
  const TqsTopTriangle *top = top_set(info, info->orientation);
  if (top == nullptr) return TQ_ERR_HEX_ORIENTATION;
  // Only the upper limit matters here: a precision of 1 or less, zero and negatives included,
  // gives just the top letter further down.
  if (info->precision > TQ_GEOHEXTRI_MAX_PRECISION) return TQ_ERR_HEX_PRECISION;
  if (!std::isfinite(point->x) || !std::isfinite(point->y)) return TQ_ERR_OUT_OF_GRID;
  int chosen = 0;
  double best = distance(top[0].x, top[0].y, point->x, point->y);
  for (int i = 1; i < 6; ++i) {
    const double d = distance(top[i].x, top[i].y, point->x, point->y);
    // Strictly nearer, so among equal distances the triangle earliest in the top set keeps the
    // point.
    if (d < best) {
      best = d;
      chosen = i;
    }
  }
  // The low byte of the label is the letter.
  const char label = static_cast<char>(top[chosen].label & 0xff);
  if (info->precision <= 1) {
    *code = copy_string(&label, 1);
    return *code != nullptr ? kOk : TQ_ERR_NO_MEMORY;
  }
  const TqSimplePoint centre{top[chosen].x, top[chosen].y};
  // Start 1 says that the top letter already covers level one, so the finished code has as many
  // letters as the precision.
  return descend(point, info->precision, 1, code, label, &centre, info->top_edge,
                 info->orientation);
}

int TqsGetHorizontalTriangleEncodingTri(const TqSimplePoint *point, int16_t precision,
                                        int16_t start, char **code, char top_label,
                                        const TqSimplePoint *top_centre, double edge) {
  return descend(point, precision, start, code, top_label, top_centre, edge,
                 TQ_GEOHEXTRI_HORIZONTAL);
}

int TqsGetVerticalTriangleEncodingTri(const TqSimplePoint *point, int16_t precision, int16_t start,
                                      char **code, char top_label, const TqSimplePoint *top_centre,
                                      double edge) {
  return descend(point, precision, start, code, top_label, top_centre, edge, TQ_GEOHEXTRI_VERTICAL);
}

// The int16 argument is ignored, as the code's length sets the depth. The top triangle is looked
// up by the orientation in info while the descent uses the argument, so both must be the same for
// a meaningful centre.
int TqsCenterFromTriangleCodeTri(const char *code, const TriangleInfo *info, int16_t,
                                 int32_t orientation, TqSimplePoint *centre) {
  if (info == nullptr || centre == nullptr) return TQ_ERR_NULL_POINTER;
  const TqsTopTriangle *top = top_set(info, info->orientation);
  if (top == nullptr || !orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  if (code == nullptr || code[0] == '\0') return TQ_ERR_TRIANGLE_CODE;
  const TqsTopTriangle *set[6] = {&top[0], &top[1], &top[2], &top[3], &top[4], &top[5]};
  TqSimplePoint *start = TqsTopTriangleGetCenterTri(upper(code[0]), set);
  if (start == nullptr) return TQ_ERR_NO_MEMORY;
  // Copying the point and freeing it at once leaves the returns below with nothing to release.
  const TqSimplePoint first = *start;
  std::free(start);
  // NaN is how the lookup reports a label that matches no top triangle.
  if (std::isnan(first.x)) return TQ_ERR_TRIANGLE_CODE;
  return TqsFindCoordinateFromTriangleCodeTri(code, orientation, centre, first.x, first.y,
                                              info->top_edge);
}

int TqsFindCoordinateFromTriangleCodeTri(const char *code, int32_t orientation,
                                         TqSimplePoint *centre, double x0, double y0, double edge) {
  if (centre == nullptr) return TQ_ERR_NULL_POINTER;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  if (code == nullptr) return TQ_ERR_TRIANGLE_CODE;
  // Reading one character past the limit is enough to recognise an overlong code without scanning
  // all of it.
  const std::string_view text(code, strnlen(code, TQ_GEOHEXTRI_MAX_PRECISION + 1));
  if (text.size() > TQ_GEOHEXTRI_MAX_PRECISION) return TQ_ERR_TRIANGLE_CODE;
  double x = x0, y = y0, e = edge;
  // Starts at the second letter because (x0, y0) already stands for the first, which merely
  // supplies the group. An empty or one-letter code therefore returns the start point. Horizontal
  // "AB" with edge 2 from (-1, 0.577) moves by (-0.5, -0.289) to (-1.5, 0.289).
  for (size_t i = 1; i < text.size(); ++i) {
    const int group = letter_group(text[i - 1]);
    if (group < 0) return TQ_ERR_TRIANGLE_CODE;
    const ChildOffset *child = find_child(orientation, group, upper(text[i]));
    if (child == nullptr) return TQ_ERR_TRIANGLE_CODE;
    const double m = kTan30 * e / 2;
    x += child->ex * e + child->mx * m;
    y += child->ey * e + child->my * m;
    e /= 2;
  }
  // Written only after the whole code has been accepted, so a failed call leaves the caller's
  // point as it was.
  centre->x = x;
  centre->y = y;
  return kOk;
}

// Null means out of memory; an unknown label gives a point of NaNs instead. The comparison is
// case-sensitive, so the label must match the stored letter exactly. The caller frees the result.
TqSimplePoint *TqsTopTriangleGetCenterTri(char label, const TqsTopTriangle *triangles[6]) {
  auto *out = static_cast<TqSimplePoint *>(std::malloc(sizeof(TqSimplePoint)));
  if (out == nullptr) return nullptr;
  out->x = out->y = qo_double_nan();
  if (triangles == nullptr) return out;
  for (int i = 0; i < 6; ++i) {
    const TqsTopTriangle *t = triangles[i];
    if (t != nullptr && static_cast<char>(t->label & 0xff) == label) {
      out->x = t->x;
      out->y = t->y;
      break;
    }
  }
  return out;
}

// The point is the triangle's centroid and is not checked against the code, which contributes only
// size and direction. With top edge 8, "ABC" has three letters and so edge 16 / 8 = 2, and its
// last letter C makes a horizontal triangle point down.
int TqsCreateTriangleFromPointTri(const char *code, int32_t orientation, TqShape *shape, double x,
                                  double y, double top_edge) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  if (code == nullptr || code[0] == '\0') return TQ_ERR_HEX_PRECISION;
  if (!orientation_ok(orientation)) return TQ_ERR_HEX_ORIENTATION;
  const std::string_view text(code, strnlen(code, TQ_GEOHEXTRI_MAX_PRECISION + 1));
  if (!triangle_code_ok(text)) return TQ_ERR_TRIANGLE_CODE;
  const int n = static_cast<int>(text.size());
  const double e = std::ldexp(2 * top_edge, -n), h = e / 2, a = kTan30 * h;
  // Reading the last letter is valid because an empty code has been refused above.
  const bool first_group = letter_group(text.back()) == 0;
  TqSimplePoint outline[4];
  if (orientation == TQ_GEOHEXTRI_HORIZONTAL) {
    // The apex lies 2a from the centroid and the opposite side a away on the other side, so
    // flipping s turns the triangle over about its centroid.
    const double s = first_group ? 1 : -1;  // pointing up or down
    outline[0] = {x - h, y - s * a};
    outline[1] = {x, y + s * 2 * a};
    outline[2] = {x + h, y - s * a};
  } else if (first_group) {  // pointing left
    outline[0] = {x + a, y - h};
    outline[1] = {x - 2 * a, y};
    outline[2] = {x + a, y + h};
  } else {  // pointing right
    outline[0] = {x + 2 * a, y};
    outline[1] = {x - a, y - h};
    outline[2] = {x - a, y + h};
  }
  outline[3] = outline[0];
  const int32_t offsets[1] = {0};
  // An out-of-range status is passed on here, unlike in TqsCreatePolyFromPointTri, which turns it
  // into an empty shape.
  return TqShapeGeneratePolygon(4, 1, offsets, outline, nullptr, nullptr, shape);
}

// Cuts the hexagon around (x, y) into six triangles and encodes each centroid. The precision
// argument sizes the hexagon, while info sets the length of the codes. A horizontal hexagon at the
// origin with precision 1 in both and equal top edges gives "B, C, A, G, F, E".
int TqsCreateTriangleCodeFromPointTri(int16_t precision, int32_t orientation,
                                      const TriangleInfo *info, char **codes, double x, double y,
                                      double top_edge) {
  if (info == nullptr || codes == nullptr) return TQ_ERR_NULL_POINTER;
  *codes = nullptr;
  TqSimplePoint outline[7];
  int status = hexagon_outline(precision, orientation, x, y, top_edge, outline);
  if (status != kOk) return status;
  const TqSimplePoint centre{x, y};
  char joined[TQ_GEOHEXTRI_SIX_CODES_SIZE(TQ_GEOHEXTRI_MAX_PRECISION)];
  size_t used = 0;
  for (int k = 0; k < 6; ++k) {
    TqSimplePoint *centroid = nullptr;
    status = TqsGetTriangleCenterFromPointsTri(&outline[k], &outline[k + 1], &centre, &centroid);
    if (status != kOk) return status;
    char *code = nullptr;
    status = TqsEncodeTriangleTri(centroid, info, &code);
    // Freed before the status is tested, so the error return does not leak it.
    std::free(centroid);
    if (status != kOk) return status;
    const size_t length = std::strlen(code);
    // Every code but the first is preceded by a two-character separator; six codes of three
    // letters take 18 + 10 = 28 characters.
    const size_t need = length + (k > 0 ? 2 : 0);
    if (used + need >= sizeof joined) {  // a code longer than its precision allows
      std::free(code);
      return TQ_ERR_HEX_PRECISION;
    }
    if (k > 0) {
      std::memcpy(joined + used, ", ", 2);
      used += 2;
    }
    std::memcpy(joined + used, code, length);
    used += length;
    std::free(code);
  }
  *codes = copy_string(joined, used);
  return *codes != nullptr ? kOk : TQ_ERR_NO_MEMORY;
}

// The centroid is the mean of the three corners, so their order does not matter. The caller frees
// the point; when memory runs out the output is null.
int TqsGetTriangleCenterFromPointsTri(const TqSimplePoint *a, const TqSimplePoint *b,
                                      const TqSimplePoint *c, TqSimplePoint **centroid) {
  if (a == nullptr || b == nullptr || c == nullptr || centroid == nullptr)
    return TQ_ERR_NULL_POINTER;
  auto *out = static_cast<TqSimplePoint *>(std::malloc(sizeof(TqSimplePoint)));
  *centroid = out;
  if (out == nullptr) return TQ_ERR_NO_MEMORY;
  out->x = (a->x + b->x + c->x) / 3;
  out->y = (a->y + b->y + c->y) / 3;
  return kOk;
}

/* Alphanumeric hexagon codes: the version 3 encoding of a flat-topped hexagon grid whose base
 * length is half the top edge of the coordinate reference's grid description. Every routine works
 * in its own locals, so codes may be made on any number of threads; nothing here projects. */
#include "shape/model/tq_geohex.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "shape/relate/tqs_generate.h"
#include "shape/model/tq_build.h"

// Encoding uses the first 30 letters, A to d, as base-30 digits. Decoding looks letters up in the
// whole key, and decode later rejects pairs whose number is too large.
extern "C" const char *const GEOHEX_HASH_KEY =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The highest index used is level + 3, which is 18 at level 15, so a deeper maximum level needs
// more entries here and in the powers of ten.
extern "C" const int64_t GEOHEX3_CALCED_POW3[19] = {
    1LL,       3LL,        9LL,        27LL,        81LL,       243LL,    729LL,
    2187LL,    6561LL,     19683LL,    59049LL,     177147LL,   531441LL, 1594323LL,
    4782969LL, 14348907LL, 43046721LL, 129140163LL, 387420489LL};

extern "C" const int64_t GEOHEX3_CALCED_POW10[18] = {1LL,
                                                     10LL,
                                                     100LL,
                                                     1000LL,
                                                     10000LL,
                                                     100000LL,
                                                     1000000LL,
                                                     10000000LL,
                                                     100000000LL,
                                                     1000000000LL,
                                                     10000000000LL,
                                                     100000000000LL,
                                                     1000000000000LL,
                                                     10000000000000LL,
                                                     100000000000000LL,
                                                     1000000000000000LL,
                                                     10000000000000000LL,
                                                     100000000000000000LL};

namespace {

constexpr int kOk = 0;
// tan(30 degrees) and tan(60 degrees).
const double kTan30 = 1.0 / std::sqrt(3.0);
const double kTan60 = std::sqrt(3.0);
// Beyond this a floating-point cell index no longer names one integer cell.
constexpr double kMaxExactIndex = 9007199254740992.0;  // 2^53
// Digits of one grid coordinate: levels 0..15 use 3..18 of them.
constexpr int kMaxDigits = TQ_GEOHEX_MAX_LEVEL + 3;

bool level_ok(int level) {
  return level >= 0 && level <= TQ_GEOHEX_MAX_LEVEL;
}

// Sizes are fractions of the top edge and locations are divided by them, so zero, negative,
// infinite and NaN edges are refused.
bool grid_ok(const GeoShapeInfo *grid) {
  return std::isfinite(grid->top_edge) && grid->top_edge > 0;
}

// The grid of one level: hexagon size s, unit 6 s and the wrap distance M = 3^(level + 2).
struct Grid {
  // The declaration order is also the initialization order: size needs base, and unit needs size.
  double base;
  double size;
  double unit;
  int64_t wrap;

  // The level indexes the power table unchecked, so callers run level_ok first. At level 0, size
  // is base / 27, unit is 2 * base / 9 and wrap is 9.
  Grid(const GeoShapeInfo *info, int level)
      : base(info->top_edge / 2),
        size(base / static_cast<double>(GEOHEX3_CALCED_POW3[level + 3])),
        unit(6 * size),
        wrap(GEOHEX3_CALCED_POW3[level + 2]) {}

  // Centre of a cell; a cell on the wrap line sits at -base.
  void centre(int64_t hx, int64_t hy, double *x, double *y) const {
    // The cell axes are oblique: x is unit * (hx - hy) / 2 and y is kTan30 * unit * (hx + hy) / 2.
    // TqsCoordinateFromLocation inverts these equations.
    const double cy =
        (kTan30 * unit * static_cast<double>(hx) + kTan30 * unit * static_cast<double>(hy)) / 2;
    double cx = (cy - kTan30 * unit * static_cast<double>(hy)) / kTan30;
    // A difference of wrap in either direction is the same vertical line, x = base or x = -base,
    // and both get the western value.
    if (std::llabs(hx - hy) == wrap) cx = -base;
    *x = cx;
    *y = cy;
  }
};

// Folds a cell across the wrap line back into the grid.
void adjust(int level, int64_t *hx, int64_t *hy) {
  const int64_t m = GEOHEX3_CALCED_POW3[level + 2];
  const int64_t x = *hx, y = *hy;
  // The difference fixes x and the sum fixes y. Each branch below keeps the sum, so folding moves
  // a cell east or west without changing its y.
  const int64_t d = x > y ? x - y : y - x;
  // Of the two names for a cell on the wrap line, the one with hx below hy is kept.
  if (d == m && x > y) {
    *hx = y;
    *hy = x;
  } else if (d > m) {
    // At level 0, where m is 9, cell (7, -4) has d = 11 and e = 2 and becomes (-2, 5): the
    // difference goes from 11 to -7 and the sum stays 3. A single fold is enough while d is below
    // 3 * m, which holds for the cells decode builds.
    const int64_t e = d - m;
    if (x > y) {
      *hx = y + e;
      *hy = x - e;
    } else {
      *hx = y - e;
      *hy = x + e;
    }
  }
}

int key_index(char c) {
  const char *p = std::strchr(GEOHEX_HASH_KEY, c);
  // strchr also matches the terminating zero of the key, hence the separate test for it.
  return c != '\0' && p != nullptr ? static_cast<int>(p - GEOHEX_HASH_KEY) : -1;
}

// Writes the code of cell (hx, hy) at a level into code (level + 3 bytes). False when the cell
// lies beyond what level + 3 balanced base-3 digits can name.
bool encode(int64_t hx, int64_t hy, int level, const Grid &grid, char *code) {
  const int n = level + 3;
  // Balanced digits stand for -1, 0 and 1, so n of them reach (3^n - 1) / 2 either way: 13 at
  // level 0.
  const int64_t reach = (GEOHEX3_CALCED_POW3[n] - 1) / 2;
  if (hx > reach || hx < -reach || hy > reach || hy < -reach) return false;
  double cx, cy;
  grid.centre(hx, hy, &cx, &cy);
  // Gives a cell on the wrap line the same orientation as adjust does. Only the local copies are
  // swapped, so the caller's cell keeps its order.
  if (std::llabs(hx - hy) == grid.wrap && hx > hy) {
    const int64_t t = hx;
    hx = hy;
    hy = t;
  }
  int dx[kMaxDigits], dy[kMaxDigits];
  int64_t rx = hx, ry = hy;
  for (int i = 0; i < n; ++i) {
    const int64_t p = GEOHEX3_CALCED_POW3[n - 1 - i];
    // Digits are stored as 0, 1 and 2 for -1, 0 and 1 times p. At level 0, hx = 7 gives 2 (7 >= 5,
    // leaving -2), then 0 (-2 <= -2, leaving 1), then 2, that is 9 - 3 + 1.
    const int64_t half = (p + 1) / 2;
    for (auto [r, d] : {std::pair<int64_t *, int *>{&rx, &dx[i]}, {&ry, &dy[i]}}) {
      if (*r >= half) {
        *d = 2;
        *r -= p;
      } else if (*r <= -half) {
        *d = 0;
        *r += p;
      } else {
        *d = 1;
      }
    }
    // The two halves of a cell split by the line x = 0 share one name on the eastern side.
    if (i == 2 && (cx == -2 * grid.base || cx >= 0) && dx[1] == dy[1] && dx[2] == dy[2]) {
      // A leading x digit one above the y digit is worth 3^(level + 2), the wrap distance, so with
      // the next two pairs level the cell lies at the eastern edge. Exchanging the leading digits
      // turns a first decimal digit of 7 into 5, or 3 into 1.
      if (dx[0] == 2 && dy[0] == 1) {
        dx[0] = 1;
        dy[0] = 2;
      } else if (dx[0] == 1 && dy[0] == 0) {
        dx[0] = 0;
        dy[0] = 1;
      }
    }
  }
  // Each x/y digit pair becomes one decimal digit from 0 to 8, so v is at most 888 and v / 30 at
  // most 29. Cell (7, 0) at level 0 gives 717, which is 23 and 27 in base 30: the code Xb.
  const int v = 100 * (3 * dx[0] + dy[0]) + 10 * (3 * dx[1] + dy[1]) + (3 * dx[2] + dy[2]);
  code[0] = GEOHEX_HASH_KEY[v / 30];
  code[1] = GEOHEX_HASH_KEY[v % 30];
  // The first three pairs went into two letters, so each later pair lands one place to the left of
  // its index.
  for (int i = 3; i < n; ++i) code[i - 1] = static_cast<char>('0' + 3 * dx[i] + dy[i]);
  code[n - 1] = '\0';
  return true;
}

// A number whose leading decimal digits mark the eastern half of a split cell.
bool special_area(int64_t n) {
  char text[24];
  const int len = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  // Read as 3 x + y, 1 and 5 are the leading pairs that encode writes after its exchange. The
  // digits accepted after them are those whose x is not below y.
  if (text[0] != '1' && text[0] != '5') return false;
  for (int i = 1; i < len && i < 3; ++i)
    if (std::strchr("0346789", text[i]) == nullptr) return false;
  return true;
}

// Grid cell of a code at the code's own level.
int decode(const char *code, int64_t coordinate[2]) {
  // A null code counts as an invalid code here, so callers can pass theirs on without a test.
  if (code == nullptr) return TQ_ERR_INVALID_GEOHEX;
  const size_t length = std::strlen(code);
  if (length < 2 || length > TQ_GEOHEX_MAX_CODE) return TQ_ERR_INVALID_GEOHEX;
  // Two letters cover level 0, and each further character adds one level.
  const int level = static_cast<int>(length) - 2;
  const int a = key_index(code[0]), b = key_index(code[1]);
  if (a < 0 || b < 0) return TQ_ERR_INVALID_GEOHEX;
  const int64_t e = 30 * a + b;
  int64_t rest = 0;
  for (size_t i = 2; i < length; ++i) {
    // The largest pair, x = 2 and y = 2, is written as 8, so 9 cannot occur.
    if (code[i] < '0' || code[i] > '8') return TQ_ERR_INVALID_GEOHEX;
    rest = rest * 10 + (code[i] - '0');
  }
  // Puts the number from the letters in front of the remaining digits as one decimal number. It
  // fits 64 bits even for the largest letter pair, 1581, at level 15.
  int64_t n = e * GEOHEX3_CALCED_POW10[level] + rest;
  if (e != 0 && special_area(n)) {
    int k = static_cast<int>(std::floor(std::log10(static_cast<double>(n))));
    if (k < 2) k = 2;
    if (k > 17) k = 17;
    // Raises a leading 1 to 3 or 5 to 7, reversing the digit exchange in encode; adjust then
    // settles the cell. At level 0, EY is 144 and becomes 344, which reads as (0, -9) and is
    // turned into (-9, 0) on the wrap line.
    n += 2 * GEOHEX3_CALCED_POW10[k];
  }
  // The decimal digits of n, padded with leading zeros to level + 3; each is 3 x + y.
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
  const int places = level + 3;
  // Letter pairs worth 1000 or more produce a digit too many and are rejected here.
  if (count > places) return TQ_ERR_INVALID_GEOHEX;
  int64_t hx = 0, hy = 0;
  for (int i = 0; i < places; ++i) {
    const int j = i - (places - count);
    const int d = j < 0 ? 0 : digits[j] - '0';
    // The letters can still spell a 9 among the first three digits, which is no x/y pair.
    if (d > 8) return TQ_ERR_INVALID_GEOHEX;
    const int64_t p = GEOHEX3_CALCED_POW3[places - 1 - i];
    hx += (d / 3 - 1) * p;
    hy += (d % 3 - 1) * p;
  }
  adjust(level, &hx, &hy);
  coordinate[0] = hx;
  coordinate[1] = hy;
  return kOk;
}

// The code cut to the requested level (any level outside 0 .. own level takes the code's own).
int cut_code(const char *code, int16_t level, char *cut) {
  if (code == nullptr) return TQ_ERR_INVALID_GEOHEX;
  const size_t length = std::strlen(code);
  if (length < 2 || length > TQ_GEOHEX_MAX_CODE) return TQ_ERR_INVALID_GEOHEX;
  size_t keep = length;
  // Dropping characters from the end drops the finest digits, while the two letters stay. The
  // buffer passed as cut must hold TQ_GEOHEX_MAX_CODE + 1 bytes.
  if (level >= 0 && static_cast<size_t>(level) <= length - 2) keep = static_cast<size_t>(level) + 2;
  std::memcpy(cut, code, keep);
  cut[keep] = '\0';
  return kOk;
}

int describe(const char *code, int16_t level, const GeoShapeInfo *grid,
             TqsGeohexMetadata *metadata) {
  if (grid == nullptr || metadata == nullptr) return TQ_ERR_NULL_POINTER;
  char cut[TQ_GEOHEX_MAX_CODE + 1];
  int status = cut_code(code, level, cut);
  if (status != kOk) return status;
  int64_t cell[2];
  status = decode(cut, cell);
  if (status != kOk) return status;
  // The level comes from the cut code rather than the argument, which may lie outside the code's
  // levels. The cell and the grid it is measured on therefore agree.
  return TqsMetadataGetFromCoordinate(cell[0], cell[1], static_cast<int16_t>(std::strlen(cut) - 2),
                                      grid, metadata);
}

}  // namespace

int TqsCoordinateFromLocation(int16_t level, const GeoShapeInfo *grid, int64_t coordinate[2],
                              double x, double y) {
  if (grid == nullptr || coordinate == nullptr) return TQ_ERR_NULL_POINTER;
  if (!level_ok(level) || !grid_ok(grid)) return TQ_ERR_BAD_VALUE;
  if (std::isnan(x) || std::isnan(y)) return TQ_ERR_NAN_COORDINATE;
  const Grid g(grid, level);
  const double px = (y / kTan30 + x) / g.unit;
  const double py = (y - x * kTan30) / (kTan30 * g.unit);
  // The negated comparisons also catch infinities and the NaN that infinite input can produce,
  // before the casts to integers.
  if (!(std::fabs(px) < kMaxExactIndex) || !(std::fabs(py) < kMaxExactIndex))
    return TQ_ERR_OUT_OF_GRID;
  const double x0 = std::floor(px), y0 = std::floor(py);
  const double xq = px - x0, yq = py - y0;
  // Rounding each axis is the starting answer and stands when neither test below applies, as when
  // the fractions add up to exactly 1.
  auto hx = static_cast<int64_t>(std::round(px));
  auto hy = static_cast<int64_t>(std::round(py));
  if (xq + yq > 1) {
    // On oblique axes the nearest centre is not found by rounding each axis. Fractions 0.7 and 0.4
    // round to corner (1, 0), yet corner (1, 1) is nearer, and this test picks it.
    if (2 * xq > yq && 2 * yq > xq) {
      hx = static_cast<int64_t>(x0) + 1;
      hy = static_cast<int64_t>(y0) + 1;
    }
  } else if (xq + yq < 1) {
    // The mirror case for the lower corner: fractions 0.6 and 0.3 round to (1, 0), but (0, 0) is
    // nearer.
    if (yq + 1 > 2 * xq && xq + 1 > 2 * yq) {
      hx = static_cast<int64_t>(x0);
      hy = static_cast<int64_t>(y0);
    }
  }
  // A point on or past the eastern edge gets the cell name used across the wrap line.
  adjust(level, &hx, &hy);
  coordinate[0] = hx;
  coordinate[1] = hy;
  return kOk;
}

int TqsGeohexFromCoordinate(int64_t hx, int64_t hy, int16_t level, const GeoShapeInfo *grid,
                            char **code) {
  if (grid == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = nullptr;
  if (!level_ok(level) || !grid_ok(grid)) return TQ_ERR_BAD_VALUE;
  char text[TQ_GEOHEX_MAX_CODE + 1];
  // Cells too far out to be named at this level are refused before anything is allocated.
  if (!encode(hx, hy, level, Grid(grid, level), text)) return TQ_ERR_BAD_VALUE;
  // The caller owns this string and releases it with free; on the failures after the null checks
  // it gets a null pointer instead.
  char *out = static_cast<char *>(std::malloc(std::strlen(text) + 1));
  if (out == nullptr) return TQ_ERR_NO_MEMORY;
  std::memcpy(out, text, std::strlen(text) + 1);
  *code = out;
  return kOk;
}

int TqsGeohexGetFromLocation(int16_t level, const GeoShapeInfo *grid, char **code, double x,
                             double y) {
  // Cleared here because a failed cell lookup returns before TqsGeohexFromCoordinate can do it. A
  // null code pointer is reported by that function.
  if (code != nullptr) *code = nullptr;
  int64_t cell[2];
  const int status = TqsCoordinateFromLocation(level, grid, cell, x, y);
  if (status != kOk) return status;
  return TqsGeohexFromCoordinate(cell[0], cell[1], level, grid, code);
}

int TqsGeohexFromPoint(const TqSimplePoint *point, int16_t level, const GeoShapeInfo *grid,
                       char **code) {
  if (point == nullptr) return TQ_ERR_NULL_POINTER;
  return TqsGeohexGetFromLocation(level, grid, code, point->x, point->y);
}

int TqsCoordinateGetFromGeohex(const char *code, int64_t coordinate[2]) {
  if (coordinate == nullptr) return TQ_ERR_NULL_POINTER;
  // The cell is given at the code's own level, already folded by adjust.
  return decode(code, coordinate);
}

int TqsMetadataGetFromCoordinate(int64_t hx, int64_t hy, int16_t level, const GeoShapeInfo *grid,
                                 TqsGeohexMetadata *metadata) {
  if (grid == nullptr || metadata == nullptr) return TQ_ERR_NULL_POINTER;
  if (!level_ok(level) || !grid_ok(grid)) return TQ_ERR_BAD_VALUE;
  const Grid g(grid, level);
  TqsGeohexMetadata m{};
  // The code is built afresh from the cell, which also rejects cells that have no name at this
  // level. The result is gathered in a local, so the caller's metadata stays untouched on failure.
  if (!encode(hx, hy, level, g, m.code)) return TQ_ERR_BAD_VALUE;
  g.centre(hx, hy, &m.x, &m.y);
  // Stored as given, not folded: (9, 0) at level 0 keeps hx = 9, although its code is that of (0,
  // 9) and its x is -base.
  m.hx = hx;
  m.hy = hy;
  m.level = level;
  m.size = g.size;
  *metadata = m;
  return kOk;
}

int TqsMetadataFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                          TqsGeohexMetadata *metadata) {
  if (grid == nullptr || metadata == nullptr) return TQ_ERR_NULL_POINTER;
  int64_t cell[2];
  // Unlike describe, this decodes the whole code without cutting it; the level argument just
  // selects the grid on which the cell is measured.
  const int status = decode(code, cell);
  if (status != kOk) return status;
  return TqsMetadataGetFromCoordinate(cell[0], cell[1], level, grid, metadata);
}

int TqsMetadataGetFromGeohex(const char *code, const GeoShapeInfo *grid,
                             TqsGeohexMetadata *metadata) {
  if (code == nullptr) return TQ_ERR_INVALID_GEOHEX;
  // The null test above must precede strlen. For a code shorter than two characters the computed
  // level has no meaning, but decode rejects the code before the level is read.
  return TqsMetadataFromGeohex(code, static_cast<int16_t>(std::strlen(code) - 2), grid, metadata);
}

int TqsPointFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                       TqSimplePoint **centre) {
  if (centre == nullptr) return TQ_ERR_NULL_POINTER;
  *centre = nullptr;
  TqsGeohexMetadata m;
  const int status = describe(code, level, grid, &m);
  if (status != kOk) return status;
  // Allocated once nothing else can fail; the caller releases it with free.
  auto *p = static_cast<TqSimplePoint *>(std::malloc(sizeof(TqSimplePoint)));
  if (p == nullptr) return TQ_ERR_NO_MEMORY;
  p->x = m.x;
  p->y = m.y;
  *centre = p;
  return kOk;
}

int TqsHexShapeFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                          TqSimplePoint vertices[6]) {
  if (vertices == nullptr) return TQ_ERR_NULL_POINTER;
  TqsGeohexMetadata m;
  const int status = describe(code, level, grid, &m);
  if (status != kOk) return status;
  // The corners lie 2 * s from the centre, and c is s times the square root of 3. The hexagon is
  // thus 4 * s wide and 2 * c high, with level edges at top and bottom.
  const double s = m.size, c = m.size * kTan60;
  // Corners are stored in pairs from bottom to top, right before left, and not in the order of a
  // walk around the hexagon.
  vertices[0] = {m.x + s, m.y - c};
  vertices[1] = {m.x - s, m.y - c};
  vertices[2] = {m.x + 2 * s, m.y};
  vertices[3] = {m.x - 2 * s, m.y};
  vertices[4] = {m.x + s, m.y + c};
  vertices[5] = {m.x - s, m.y + c};
  return kOk;
}

int TqsCreateHexagonFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                               TqSimplePoint **ring) {
  if (ring == nullptr) return TQ_ERR_NULL_POINTER;
  *ring = nullptr;
  TqSimplePoint v[6];
  const int status = TqsHexShapeFromGeohex(code, level, grid, v);
  if (status != kOk) return status;
  auto *out = static_cast<TqSimplePoint *>(std::malloc(7 * sizeof(TqSimplePoint)));
  if (out == nullptr) return TQ_ERR_NO_MEMORY;
  // Reorders the pairs into a counter-clockwise ring from the lower left corner, which is repeated
  // at the end to close it. The caller frees the seven points.
  static constexpr int kOrder[7] = {1, 0, 2, 4, 5, 3, 1};
  for (int i = 0; i < 7; ++i) out[i] = v[kOrder[i]];
  *ring = out;
  return kOk;
}

int TqsPointCreateFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                             TqShape *shape) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  TqsGeohexMetadata m;
  int status = describe(code, level, grid, &m);
  if (status != kOk) return status;
  const TqSimplePoint centre{m.x, m.y};
  status = TqShapeGeneratePoint(1, &centre, nullptr, nullptr, shape);
  // A centre outside the range of the shape's coordinate reference is no error for the caller, who
  // gets an empty shape and success.
  if (status == TQ_ERR_OUT_OF_GRID) {
    TqsShapeMakeEmpty(shape);
    return kOk;
  }
  return status;
}

int TqsPolyCreateFromGeohex(const char *code, int16_t level, const GeoShapeInfo *grid,
                            TqShape *shape) {
  if (shape == nullptr) return TQ_ERR_NULL_POINTER;
  TqSimplePoint *ring = nullptr;
  int status = TqsCreateHexagonFromGeohex(code, level, grid, &ring);
  if (status != kOk) return status;
  // One part, starting at the first of the seven points.
  const int32_t offsets[1] = {0};
  status = TqShapeGeneratePolygon(7, 1, offsets, ring, nullptr, nullptr, shape);
  // The ring is released before the status is looked at, so each outcome of the generator frees
  // it.
  std::free(ring);
  if (status == TQ_ERR_OUT_OF_GRID) {
    TqsShapeMakeEmpty(shape);
    return kOk;
  }
  return status;
}

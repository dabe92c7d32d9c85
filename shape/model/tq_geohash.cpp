/* Geohash and geosquare cell codes. The geohash interleaves longitude and latitude bits five to
 * a character; the geosquare names one quadrant per level, A north-east, B north-west,
 * C south-west and D south-east, around the origin of the grid. */
#include "shape/model/tq_geohash.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kBase32[] = "0123456789bcdefghjkmnpqrstuvwxyz";
constexpr double kTolerance = 1.0 / 281474976710656.0;  // 2^-48

// Position of c in the geohash alphabet (either case), or -1.
int S_Base32Value(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int i = 0; i < 32; ++i)
    if (kBase32[i] == c) return i;
  return -1;
}

// Moves x onto limit when it is within the engine's tolerance of it, so that values that only
// rounding pushed past the edge of the rectangle still get a code.
// Infinite values stay as they are: the tolerance grows with |x| and would otherwise take them in.
double S_Snap(double x, double limit) {
  if (!std::isfinite(x)) return x;
  if (x != -limit && std::fabs(x + limit) <= ((std::fabs(x) + limit) / 2 + 1) * kTolerance)
    return -limit;
  if (x != limit && std::fabs(x - limit) <= ((std::fabs(x) + limit) / 2 + 1) * kTolerance)
    return limit;
  return x;
}

struct S_Interval {
  double lo, hi;
};

// Walks the bits of the first n characters of code; -2054 for a character outside the alphabet.
int S_GeohashCell(const char *code, int16_t length, S_Interval *lon, S_Interval *lat) {
  const size_t total = std::strlen(code);
  size_t n = total;
  if (length >= 1 && static_cast<size_t>(length) <= total) n = static_cast<size_t>(length);
  *lon = {-180.0, 180.0};
  *lat = {-90.0, 90.0};
  bool on_lon = true;
  for (size_t i = 0; i < n; ++i) {
    const int value = S_Base32Value(code[i]);
    if (value < 0) return TQ_ERR_INVALID_CODE;
    for (int bit = 16; bit != 0; bit >>= 1) {
      S_Interval *axis = on_lon ? lon : lat;
      const double mid = (axis->lo + axis->hi) * 0.5;
      if (value & bit)
        axis->lo = mid;
      else
        axis->hi = mid;
      on_lon = !on_lon;
    }
  }
  return TQ_OK;
}

}  // namespace

extern "C" {

int TqsGeohashFromPoint(const TqSimplePoint *point, int length, char **code) {
  if (point == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  if (length < 1 || length > TQ_GEOHASH_MAX_LENGTH) length = TQ_GEOHASH_DEFAULT_LENGTH;
  const double x = S_Snap(point->x, 180.0);
  const double y = S_Snap(point->y, 90.0);
  // Written so that NaN fails too: a NaN coordinate has no cell.
  if (!(x >= -180.0 && x <= 180.0 && y >= -90.0 && y <= 90.0)) return TQ_ERR_OUT_OF_GRID;
  char *text = static_cast<char *>(std::calloc(static_cast<size_t>(length) + 1, 1));
  if (text == nullptr) return TQ_ERR_NO_MEMORY;
  S_Interval lon{-180.0, 180.0}, lat{-90.0, 90.0};
  bool on_lon = true;
  for (int i = 0; i < length; ++i) {
    int value = 0;
    for (int bit = 0; bit < 5; ++bit) {
      S_Interval *axis = on_lon ? &lon : &lat;
      const double v = on_lon ? x : y;
      const double mid = (axis->lo + axis->hi) * 0.5;
      value <<= 1;
      if (v >= mid) {
        value |= 1;
        axis->lo = mid;
      } else {
        axis->hi = mid;
      }
      on_lon = !on_lon;
    }
    text[i] = kBase32[value];
  }
  *code = text;
  return TQ_OK;
}

int TqsEnvelopeFromGeohash(const char *code, int16_t length, TqEnvelope *envelope) {
  if (code == nullptr || envelope == nullptr) return TQ_ERR_NULL_POINTER;
  S_Interval lon, lat;
  const int status = S_GeohashCell(code, length, &lon, &lat);
  if (status != TQ_OK) return status;
  *envelope = {lon.lo, lat.lo, lon.hi, lat.hi};
  return TQ_OK;
}

int TqsPointFromGeohash(const char *code, int16_t length, TqSimplePoint *centre) {
  if (code == nullptr || centre == nullptr) return TQ_ERR_NULL_POINTER;
  S_Interval lon, lat;
  const int status = S_GeohashCell(code, length, &lon, &lat);
  if (status != TQ_OK) return status;
  *centre = {(lon.lo + lon.hi) * 0.5, (lat.lo + lat.hi) * 0.5};
  return TQ_OK;
}

int TqsGeosquareFromPoint(const TqSimplePoint *point, const GeoShapeInfo *grid, int16_t levels,
                          char **code) {
  if (point == nullptr || grid == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  int n = levels;
  if (n < 1 || n > TQ_GEOSQUARE_MAX_LEVELS) n = grid->level_base2;
  // A grid default deeper than any code may be would give a code no decoder accepts.
  if (n > TQ_GEOSQUARE_MAX_LEVELS) return TQ_ERR_INVALID_CODE;
  if (n < 0) n = 0;
  const double x = point->x, y = point->y;
  if (std::isnan(x) || std::isnan(y)) return TQ_ERR_OUT_OF_GRID;
  char *text = static_cast<char *>(std::calloc(static_cast<size_t>(n) + 1, 1));
  if (text == nullptr) return TQ_ERR_NO_MEMORY;
  double cx = 0.0, cy = 0.0, h = grid->top_edge * 0.5;
  for (int i = 0; i < n; ++i) {
    char letter;
    if (x >= cx && y >= cy) {
      letter = 'A';
      cx += h;
      cy += h;
    } else if (x <= cx && y >= cy) {
      letter = 'B';
      cx -= h;
      cy += h;
    } else if (x <= cx && y <= cy) {
      letter = 'C';
      cx -= h;
      cy -= h;
    } else {
      letter = 'D';
      cx += h;
      cy -= h;
    }
    text[i] = letter;
    h *= 0.5;
  }
  *code = text;
  return TQ_OK;
}

int TqsEnvelopeFromGeosquare(const char *code, const GeoShapeInfo *grid, int16_t levels,
                             TqEnvelope *envelope) {
  if (code == nullptr || grid == nullptr || envelope == nullptr) return TQ_ERR_NULL_POINTER;
  // Never looks past the longest code there can be, whatever the string's real length.
  const size_t total = strnlen(code, TQ_GEOSQUARE_MAX_LEVELS + 1);
  if (total == 0 || total > TQ_GEOSQUARE_MAX_LEVELS) return TQ_ERR_INVALID_CODE;
  size_t n = total;
  if (levels >= 1 && levels <= TQ_GEOSQUARE_MAX_LEVELS) {
    if (total < static_cast<size_t>(levels)) return TQ_ERR_INVALID_CODE;
    n = static_cast<size_t>(levels);
  }
  double cx = 0.0, cy = 0.0, h = grid->top_edge;
  for (size_t i = 0; i < n; ++i) {
    const double q = h * 0.5;
    switch (code[i]) {
      case 'A':
      case 'a':
        cx += q;
        cy += q;
        break;
      case 'B':
      case 'b':
        cx -= q;
        cy += q;
        break;
      case 'C':
      case 'c':
        cx -= q;
        cy -= q;
        break;
      case 'D':
      case 'd':
        cx += q;
        cy -= q;
        break;
      default:
        return TQ_ERR_INVALID_CODE;
    }
    h *= 0.5;
  }
  *envelope = {cx - h, cy - h, cx + h, cy + h};
  return TQ_OK;
}

}  // extern "C"

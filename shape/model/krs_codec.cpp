/* The compressed storage form: varLONG and varINT64 integers, the XDR parametric section, the
 * encoder and the decoders of a KRS_comp_feature, and the annotation section reader. Decoders
 * trust nothing in the bytes: every read is bounded by the end of the buffer, every count is
 * checked in 64 bits, and sums and points outside the grid are refused. */
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <type_traits>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "shape/model/krs_codec.h"
#include "shape/model/tq_grid.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_neighbours.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Largest system unit a decoded coordinate may hold (2^53).
constexpr int64_t kGridMax = int64_t{1} << 53;
// Worst-case bytes of the annotation section without the attribute block and with it, of one
// annotation point (x/y, z, m), and the room counted for a CAD byte count.
constexpr int64_t kAnnoRoom = 112;
constexpr int64_t kAnnoRoomWithBlock = 216;
constexpr int64_t kAnnoPointXY = 20;
constexpr int64_t kAnnoPointZM = 10;
constexpr int64_t kCadCountRoom = 5;
constexpr int kAnnoBlockSize = 104;
constexpr int kAnnoValuesSize = 32;
constexpr int kXdrKindFlagsSize = 8;
// An m section of this single value means every measure is missing.
constexpr int64_t kAllMeasuresMissing = -2;

static_assert(sizeof(KRS_anno_block) == kAnnoBlockSize, "attribute block is stored as 104 bytes");
static_assert(sizeof(double[4]) == kAnnoValuesSize, "annotation values are stored as 32 bytes");

// ---- Variable-length integers ----

template <class S>
uint8_t *S_encode_var(S value, uint8_t *cursor) {
  using U = std::make_unsigned_t<S>;
  if (value == std::numeric_limits<S>::min()) {
    *cursor++ = 0;
    return cursor;
  }
  uint8_t first = 0;
  U mag = static_cast<U>(value);
  if (value < 0) {
    first = 0x40;
    mag = static_cast<U>(-value);
  }
  if (mag > 63) first |= 0x80;
  first |= static_cast<uint8_t>(mag & 0x3f);
  *cursor++ = first;
  mag >>= 6;
  while (mag != 0) {
    *cursor++ = static_cast<uint8_t>((mag & 0x7f) | (mag > 127 ? 0x80 : 0));
    mag >>= 7;
  }
  return cursor;
}

// The bytes after the first that 0 to 64 significant bits take, 7 bits a byte, and the
// continuation bits of all of them but the last.
constexpr auto kMoreBytes = [] {
  std::array<uint8_t, 65> t{};
  for (int bits = 0; bits <= 64; ++bits) t[bits] = static_cast<uint8_t>((bits + 6) / 7);
  return t;
}();
constexpr auto kContinued = [] {
  std::array<uint64_t, 11> t{};
  for (int more = 2; more <= 8; ++more) t[more] = 0x8080808080808080ull >> (8 * (9 - more));
  return t;
}();

// The 7-bit groups of high (below 2^49) one a byte, the lowest first, in three steps.
inline uint64_t S_spread_groups(uint64_t high) {
  uint64_t rest = ((high << 4) & 0x0fffffff00000000ull) | (high & 0x000000000fffffffull);
  rest = ((rest << 2) & 0x3fff00003fff0000ull) | (rest & 0x00003fff00003fffull);
  return ((rest << 1) & 0x7f007f007f007f00ull) | (rest & 0x007f007f007f007full);
}

// S_encode_var of a varINT64 for a writer with ten bytes of room at cursor (the longest form):
// a form of at most eight bytes (magnitudes below 2^55) is built in one word, its 7-bit groups
// spread to bytes in three steps, and stored at once; the bytes past the form's end that the
// store covers are left for the next value to overwrite.
inline uint8_t *S_encode_int64_roomy(int64_t value, uint8_t *cursor) {
  if constexpr (std::endian::native != std::endian::little) return S_encode_var(value, cursor);
  const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (mag >= (uint64_t{1} << 55)) return S_encode_var(value, cursor);
  const uint64_t high = mag >> 6;
  const uint64_t rest = S_spread_groups(high);
  // Bytes after the first: one per 7 bits of high (below 2^49, so at most 7); all but the last
  // carry the continuation bit.
  const int more = kMoreBytes[high == 0 ? 0 : 64 - __builtin_clzll(high)];
  const uint64_t continued = kContinued[more];
  const uint64_t first = (mag & 0x3f) | (value < 0 ? 0x40 : 0) | (more > 0 ? 0x80 : 0);
  const uint64_t word = first | ((rest | continued) << 8);
  std::memcpy(cursor, &word, sizeof word);
  return cursor + 1 + more;
}

// S_encode_int64_roomy of a value on the grid (0 to 2^53) on a little-endian host: no sign,
// and always the one word.
inline uint8_t *S_encode_grid_roomy(uint64_t value, uint8_t *cursor) {
  const uint64_t high = value >> 6;
  const uint64_t rest = S_spread_groups(high);
  const int more = high == 0 ? 0 : kMoreBytes[64 - __builtin_clzll(high)];
  const uint64_t first = (value & 0x3f) | (high != 0 ? 0x80 : 0);
  const uint64_t word = first | ((rest | kContinued[more]) << 8);
  std::memcpy(cursor, &word, sizeof word);
  return cursor + 1 + more;
}

template <class S>
int S_size_var(S value) {
  using U = std::make_unsigned_t<S>;
  if (value == std::numeric_limits<S>::min()) return 1;
  U mag = value < 0 ? static_cast<U>(-value) : static_cast<U>(value);
  int n = 1;
  mag >>= 6;
  while (mag != 0) {
    ++n;
    mag >>= 7;
  }
  return n;
}

// Reads one value; null at or past end (when end is given), and for a form longer than the type
// allows: more bytes than the longest form, or magnitude bits beyond the type in the last byte.
template <class S>
const uint8_t *S_decode_var(const uint8_t *cursor, S *value, const uint8_t *end) {
  constexpr int kMaxBytes = sizeof(S) == 4 ? KRS_VARLONG_MAX_BYTES : KRS_VARINT64_MAX_BYTES;
  // Value bits the last byte may carry: 31 - 27 = 4 for varLONG, 63 - 62 = 1 for varINT64.
  constexpr uint8_t kLastMask = sizeof(S) == 4 ? 0x0f : 0x01;
  if (cursor == nullptr || (end != nullptr && cursor >= end)) return nullptr;
  const uint8_t first = *cursor++;
  uint64_t mag = first & 0x3f;
  uint8_t byte = first;
  int shift = 6;
  for (int n = 1; byte & 0x80; ++n) {
    if (n == kMaxBytes) return nullptr;
    if (end != nullptr && cursor >= end) return nullptr;
    byte = *cursor++;
    if (n == kMaxBytes - 1 && (byte & 0x7f & ~kLastMask)) return nullptr;
    mag |= static_cast<uint64_t>(byte & 0x7f) << shift;
    shift += 7;
  }
  *value = (first & 0x40) ? static_cast<S>(-static_cast<int64_t>(mag)) : static_cast<S>(mag);
  return cursor;
}

// ---- Reading helpers ----

// A varINT64 of at most eight bytes read from one eight-byte word, as S_decode_var reads it:
// the bytes up to the first without the continuation bit, their 7-bit groups packed in three
// steps. With fewer than eight bytes ahead the word is the eight bytes that end at end, shifted
// down (zeros come in above the bytes ahead), when start says those bytes may be read. False
// (nothing read) when no word can be read or the form does not end within eight bytes and
// before end; S_decode_var then reads it (and refuses what runs past end).
inline bool S_decode_short_int64(const uint8_t *cursor, const uint8_t *end, const uint8_t *start,
                                 int64_t *value, const uint8_t **next) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (end == nullptr) return false;
  const int64_t ahead = end - cursor;
  uint64_t word;
  if (ahead >= 8) {
    std::memcpy(&word, cursor, sizeof word);
  } else if (ahead > 0 && start != nullptr && end - start >= 8) {
    std::memcpy(&word, end - 8, sizeof word);
    word >>= 8 * (8 - ahead);
  } else {
    return false;
  }
  const uint64_t stops = ~word & 0x8080808080808080ull;
  if (stops == 0) return false;
  const int last = __builtin_ctzll(stops) >> 3;  // index of the final byte, 0 to 7
  if (last >= ahead) return false;
  // Every byte after the first is packed, and the bits of the bytes past the final one are
  // dropped after: 6 bits from the first byte and 7 from each of the last others.
  uint64_t rest = (word >> 8) & 0x007f7f7f7f7f7f7full;
  rest = ((rest & 0x7f007f007f007f00ull) >> 1) | (rest & 0x007f007f007f007full);
  rest = ((rest & 0x3fff00003fff0000ull) >> 2) | (rest & 0x00003fff00003fffull);
  rest = ((rest & 0x0fffffff00000000ull) >> 4) | (rest & 0x000000000fffffffull);
  const uint64_t mag = ((word & 0x3f) | (rest << 6)) & ((uint64_t{1} << (6 + 7 * last)) - 1);
  const uint64_t negative = 0 - ((word >> 6) & 1);  // all ones for a negative value
  *value = static_cast<int64_t>((mag ^ negative) - negative);
  *next = cursor + last + 1;
  return true;
}

// A varINT64 of at most eight bytes at the start of word (the eight bytes from its first byte
// on, little-endian), as S_decode_var reads it: its length in bytes and its value, or 0 when the
// form does not end within the word. The bytes up to the final one (whose clear top bit is the
// lowest stop) are kept, the continuation bits dropped and the 7-bit groups packed in three
// steps, the sign applied without a branch.
inline int S_word_int64(uint64_t word, int64_t *value) {
  const uint64_t stops = ~word & 0x8080808080808080ull;
  if (stops == 0) return 0;
  word &= stops ^ (stops - 1);
  uint64_t rest = (word >> 8) & 0x007f7f7f7f7f7f7full;
  rest = ((rest & 0x7f007f007f007f00ull) >> 1) | (rest & 0x007f007f007f007full);
  rest = ((rest & 0x3fff00003fff0000ull) >> 2) | (rest & 0x00003fff00003fffull);
  rest = ((rest & 0x0fffffff00000000ull) >> 4) | (rest & 0x000000000fffffffull);
  const uint64_t mag = (word & 0x3f) | (rest << 6);
  const uint64_t negative = 0 - ((word >> 6) & 1);  // all ones for a negative value
  *value = static_cast<int64_t>((mag ^ negative) - negative);
  return (__builtin_ctzll(stops) >> 3) + 1;
}

// The value of a form whose 7-bit groups g holds packed, lowest first: the first group's six
// low bits and the further groups are the magnitude, the first group's bit 6 the sign.
inline int64_t S_group_value(uint64_t g) {
  const uint64_t mag = (g & 0x3f) | ((g >> 1) & ~uint64_t{0x3f});
  // All ones for a negative value: the sign bit moved to the top and spread down.
  const uint64_t negative = static_cast<uint64_t>(static_cast<int64_t>(g << 57) >> 63);
  return static_cast<int64_t>((mag ^ negative) - negative);
}

inline uint64_t S_load_word(const uint8_t *p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The word of the bytes ahead of at (ahead of them, 1 or more) with zeros above them: the eight
// bytes from at, or the eight that end at at + ahead moved down (which the caller may read).
inline uint64_t S_word_ahead(const uint8_t *at, int64_t ahead) {
  if (ahead >= 8) return S_load_word(at);
  return S_load_word(at + ahead - 8) >> (8 * (8 - ahead));
}

struct Reader {
  const uint8_t *cursor;
  const uint8_t *end;
  // The first byte that may be read (null: none before cursor is known): a value near end is
  // then read from the eight bytes that end at end, when they all lie at or after start.
  const uint8_t *start;

  // A null end reads without a bound (bytes the caller vouches for).
  int64_t remaining() const {
    return end != nullptr ? end - cursor : std::numeric_limits<int64_t>::max();
  }
  bool int32(int32_t *v) {
    const uint8_t *next = S_decode_var<int32_t>(cursor, v, end);
    if (next == nullptr) return false;
    cursor = next;
    return true;
  }
  bool int64(int64_t *v) {
    if (S_decode_short_int64(cursor, end, start, v, &cursor)) return true;
    // With room for the longest form ahead, the bound cannot be reached: read without it.
    const bool room = end == nullptr || end - cursor >= KRS_VARINT64_MAX_BYTES;
    const uint8_t *next = S_decode_var<int64_t>(cursor, v, room ? nullptr : end);
    if (next == nullptr) return false;
    cursor = next;
    return true;
  }
  bool bytes(void *out, int64_t n) {
    if (n < 0 || remaining() < n) return false;
    if (out != nullptr) std::memcpy(out, cursor, static_cast<size_t>(n));
    cursor += n;
    return true;
  }
  bool skip_values(int64_t n) {
    int64_t v;
    for (int64_t i = 0; i < n; ++i)
      if (!int64(&v)) return false;
    return true;
  }
};

bool S_InGrid(int64_t v) {
  return v >= 0 && v <= kGridMax;
}

// Whether a point read at index i of n may stand: on the grid, or a separator between two
// parts of a line or area.
inline bool S_point_allowed(int64_t x, int64_t y, int64_t i, int64_t n, bool separators_allowed) {
  // Both on the grid (0 to 2^53) in one test of their unsigned values.
  if ((static_cast<uint64_t>(x) | static_cast<uint64_t>(y)) <= static_cast<uint64_t>(kGridMax))
    return true;
  if (S_InGrid(x) && S_InGrid(y)) return true;
  const bool separator = x == -1 && y == 0;
  return separator && separators_allowed && i != 0 && i != n - 1;
}

// Reads points[i] to points[n - 1] with r's general reader, each pair the step from the point
// before ((x, y); the first point's pair is the point itself), and on success leaves reader where
// r ends. False when a value cannot be read, a sum overflows or a point may not stand.
[[gnu::always_inline]] inline bool S_read_points_rest(Reader &reader, Reader &r,
                                                      TqSimpleIntPoint *points, int64_t i,
                                                      int64_t n, bool separators_allowed, int64_t x,
                                                      int64_t y) {
  for (; i < n; ++i) {
    int64_t dx, dy;
    if (!r.int64(&dx) || !r.int64(&dy)) return false;
    if (i == 0) {
      x = dx;
      y = dy;
    } else if (__builtin_add_overflow(x, dx, &x) || __builtin_add_overflow(y, dy, &y)) {
      return false;
    }
    if (!S_point_allowed(x, y, i, n, separators_allowed)) return false;
    points[i].x = x;
    points[i].y = y;
  }
  reader = r;
  return true;
}

// Reads pairs from *at into points[*i] on while a pair starts before stop (sixteen bytes from
// any such start may be read) and both its forms end within eight bytes of their starts. The
// sums need no overflow test: the last point lies on the grid or is a separator, and a form of
// eight bytes holds less than 2^55. False when a point may not stand; the caller refuses a
// pair that ran past the end of the bytes.
[[gnu::always_inline]] inline bool S_read_pairs_fast(const uint8_t **at, const uint8_t *stop,
                                                     TqSimpleIntPoint *points, int64_t *i,
                                                     int64_t n, bool separators_allowed, int64_t *x,
                                                     int64_t *y) {
  const uint8_t *c = *at;
  int64_t k = *i, px = *x, py = *y;
  while (k < n && c < stop) {
    int64_t dx, dy;
    uint64_t word = S_load_word(c);
    const uint64_t stops = ~word & 0x8080808080808080ull;
    const uint64_t second = stops & (stops - 1);
    if (second != 0) {
      // Both forms end within the word: the groups of both are packed at once, then split
      // after the first form's 7 * length bits (at most 49: the second form has a byte).
      word &= second ^ (second - 1);
      uint64_t g = word & 0x7f7f7f7f7f7f7f7full;
      g -= (g >> 1) & 0x3f803f803f803f80ull;  // the odd bytes' groups down one bit
      g = ((g & 0x3fff00003fff0000ull) >> 2) | (g & 0x00003fff00003fffull);
      g = ((g & 0x0fffffff00000000ull) >> 4) | (g & 0x000000000fffffffull);
      const int first_stop = __builtin_ctzll(stops);     // 8 * length - 1
      const int split = first_stop - (first_stop >> 3);  // 7 * length
      dx = S_group_value(g & ((uint64_t{1} << split) - 1));
      dy = S_group_value(g >> split);
      c += (__builtin_ctzll(second) >> 3) + 1;
    } else {
      const int lx = S_word_int64(word, &dx);
      if (lx == 0) break;
      const int ly = S_word_int64(S_load_word(c + lx), &dy);
      if (ly == 0) break;
      c += lx + ly;
    }
    const int64_t nx = px + dx, ny = py + dy;
    if (!S_point_allowed(nx, ny, k, n, separators_allowed)) return false;
    points[k].x = px = nx;
    points[k].y = py = ny;
    ++k;
  }
  *at = c;
  *i = k;
  *x = px;
  *y = py;
  return true;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KRS_BIT_EXTRACT 1

// A value's magnitude from its packed bits and its sign from bit 6 of its first byte (the low
// byte of w), applied without a branch.
inline int64_t S_signed(uint64_t mag, uint64_t w) {
  // All ones for a negative value: bit 6 moved to the top and spread down.
  const uint64_t negative = static_cast<uint64_t>(static_cast<int64_t>(w << 57) >> 63);
  return static_cast<int64_t>((mag ^ negative) - negative);
}

// The magnitude's bits of a form: six of its first byte, seven of each further one.
constexpr uint64_t kMagnitudeBits = 0x7f7f7f7f7f7f7f3full;

// S_word_int64 with bit extraction: the magnitude gathered from the form's bytes in one step.
[[gnu::target("bmi2")]] inline int S_word_int64_bits(uint64_t word, int64_t *value) {
  const uint64_t stops = ~word & 0x8080808080808080ull;
  if (stops == 0) return 0;
  const unsigned bits = static_cast<unsigned>(__builtin_ctzll(stops)) + 1;
  *value = S_signed(_pext_u64(word, _bzhi_u64(kMagnitudeBits, bits)), word);
  return static_cast<int>(bits >> 3);
}

// The two values of a payload of 2 to 16 bytes (the header of eight lies before it) when both
// forms take at most eight bytes and end within it, as the general reader reads them; false
// (nothing decided) otherwise. The payload's bytes are read as the two words that end where it
// ends, moved down so that it starts the first (zeros come in past its end).
[[gnu::target("bmi2")]] bool S_payload_pair_bits(const uint8_t *payload, int32_t length,
                                                 int64_t *x, int64_t *y) {
  const uint8_t *end = payload + length;
  uint64_t first, second = 0;
  if (length > 8) {
    const unsigned shift = 8 * static_cast<unsigned>(16 - length);  // 0 to 56
    const uint64_t low = S_load_word(end - 16), high = S_load_word(end - 8);
    first = shift == 0 ? low : (low >> shift) | (high << (64 - shift));
    second = high >> shift;
  } else {
    first = S_load_word(end - 8) >> (8 * (8 - length));
  }
  const int lx = S_word_int64_bits(first, x);
  if (lx == 0) return false;
  const uint64_t rest = lx == 8 ? second : (first >> (8 * lx)) | (second << (64 - 8 * lx));
  const int ly = S_word_int64_bits(rest, y);
  return ly > 0 && lx + ly <= length;
}

// S_read_pairs_fast on a processor with bit extraction: a pair whose forms both end within the
// word has each magnitude gathered in one step (six bits of its first byte, seven of each
// further one) instead of packing the groups by shifts. The same points and the same stops.
[[gnu::target("bmi2"), gnu::always_inline]] inline bool S_read_pairs_bits(
    const uint8_t **at, const uint8_t *stop, TqSimpleIntPoint *points, int64_t *i, int64_t n,
    bool separators_allowed, int64_t *x, int64_t *y) {
  const uint8_t *c = *at;
  int64_t k = *i, px = *x, py = *y;
  while (k < n && c < stop) {
    int64_t dx, dy;
    const uint64_t word = S_load_word(c);
    const uint64_t stops = ~word & 0x8080808080808080ull;
    const uint64_t second = stops & (stops - 1);
    if (second != 0) {
      // Bits of the first form and of both (8 per byte); the first ends before the word does.
      const unsigned first_bits = static_cast<unsigned>(__builtin_ctzll(stops)) + 1;
      const unsigned both_bits = static_cast<unsigned>(__builtin_ctzll(second)) + 1;
      const uint64_t rest = word >> first_bits;
      dx = S_signed(_pext_u64(word, _bzhi_u64(kMagnitudeBits, first_bits)), word);
      dy = S_signed(_pext_u64(rest, _bzhi_u64(kMagnitudeBits, both_bits - first_bits)), rest);
      c += both_bits >> 3;
    } else {
      const int lx = S_word_int64_bits(word, &dx);
      if (lx == 0) break;
      const int ly = S_word_int64_bits(S_load_word(c + lx), &dy);
      if (ly == 0) break;
      c += lx + ly;
    }
    const int64_t nx = px + dx, ny = py + dy;
    if (!S_point_allowed(nx, ny, k, n, separators_allowed)) return false;
    points[k].x = px = nx;
    points[k].y = py = ny;
    ++k;
  }
  *at = c;
  *i = k;
  *x = px;
  *y = py;
  return true;
}

// S_encode_grid_roomy with bit deposit: the 7-bit groups of high spread to bytes in one step.
[[gnu::target("bmi2")]] inline uint8_t *S_encode_grid_bits(uint64_t value, uint8_t *cursor) {
  const uint64_t high = value >> 6;
  const uint64_t rest = _pdep_u64(high, 0x007f7f7f7f7f7f7full);
  const int more = high == 0 ? 0 : kMoreBytes[64 - __builtin_clzll(high)];
  const uint64_t first = (value & 0x3f) | (high != 0 ? 0x80 : 0);
  const uint64_t word = first | ((rest | kContinued[more]) << 8);
  std::memcpy(cursor, &word, sizeof word);
  return cursor + 1 + more;
}

// The header word and the two values of one point on the grid (both checked by the caller) at
// buffer, with room for the longest, as KRS_encode_single_point writes them: their length.
[[gnu::target("bmi2")]] int S_encode_single_point_bits(const TqSimpleIntPoint *point,
                                                       uint8_t *buffer) {
  uint8_t *w = S_encode_grid_bits(static_cast<uint64_t>(point->x), buffer + KRS_HEADER_SIZE);
  w = S_encode_grid_bits(static_cast<uint64_t>(point->y), w);
  const int32_t payload = static_cast<int32_t>(w - buffer) - KRS_HEADER_SIZE;
  const uint64_t word = static_cast<uint64_t>(payload) | (uint64_t{1} << 32);
  std::memcpy(buffer, &word, sizeof word);
  return payload + KRS_HEADER_SIZE;
}

// S_single_point_quick with bit extraction (each value's magnitude gathered in one step).
[[gnu::target("bmi2")]] int S_single_point_quick_bits(const uint8_t *buffer, int32_t length,
                                                      TqSimpleIntPoint *point);

// Whether the processor extracts and deposits bits in a few cycles: AMD's before family 19h
// (and Hygon's, of the same design) carry pext and pdep out in microcode, up to a few hundred
// cycles a word, far slower than the shift road.
bool S_bit_extract_fast() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return true;
  char vendor[12];
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  const std::string_view name(vendor, sizeof vendor);
  if (name == "HygonGenuine") return false;
  if (name != "AuthenticAMD" || __get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return true;
  unsigned family = (eax >> 8) & 0xf;
  if (family == 0xf) family += (eax >> 20) & 0xff;
  return family >= 0x19;
}

// Whether the pairs are read with bit extraction: the processor has it, carries it out fast
// and it is not turned off (KRS_decode_bit_extract).
bool g_bit_extract_allowed = true;
bool S_bit_extract_present() {
  static const bool present = __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("bmi") &&
                              S_bit_extract_fast();
  return present;
}
// The answer of S_use_bit_extract once known (-1 before): one load for the readers of single
// points, which pay for every test.
int g_bit_extract_use = -1;

// Whether the processor has the vector road's units and it is not turned off
// (KRS_decode_vector); the answer once known (-1 before).
bool g_vector_allowed = true;
int g_vector_use = -1;
// Whether the processor counts leading zeros (extended leaf 0x80000001, ecx bit 5); not every
// compiler's processor test knows the feature by name.
bool S_lzcnt_present() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5)) != 0;
}
[[gnu::noinline]] int S_vector_first_use() {
  g_vector_use = g_vector_allowed && S_bit_extract_present() && __builtin_cpu_supports("avx2") &&
                         __builtin_cpu_supports("popcnt") && S_lzcnt_present()
                     ? 1
                     : 0;
  return g_vector_use;
}
// Inline, as the readers and writers of every value ask.
[[gnu::always_inline]] inline bool S_use_vector() {
  const int use = g_vector_use;
  return (__builtin_expect(use < 0, 0) ? S_vector_first_use() : use) != 0;
}
#endif

// Inline, as S_use_vector.
[[gnu::always_inline]] inline bool S_use_bit_extract() {
#ifdef KRS_BIT_EXTRACT
  if (__builtin_expect(g_bit_extract_use < 0, 0))
    g_bit_extract_use = g_bit_extract_allowed && S_bit_extract_present() ? 1 : 0;
  return g_bit_extract_use != 0;
#else
  return false;
#endif
}

// Reads n x/y pairs of differences into absolute points. A separator may stand only between
// two parts of a line or area; every other point must lie on the grid. While sixteen bytes lie
// ahead a pair is read from one word (both forms when they end within it) or two; the last
// pairs from a zero-padded copy of the bytes left (a form that runs past the end then stops in
// the padding and is refused); a form longer than eight bytes, or the bytes of an unbounded
// reader, take the general reader. pairs is the pair reader of the road (S_read_pairs_fast or
// S_read_pairs_bits), inlined with this body into the road's own function, so that the pairs
// are read without a call.
template <class Pairs>
[[gnu::always_inline]] inline bool S_read_points_with(Reader &reader, TqSimpleIntPoint *points,
                                                      int64_t n, int entity, Pairs pairs) {
  // A local reader: its position stays in a register instead of going through memory between
  // the values, whose reading is one chain of dependent steps.
  Reader r = reader;
  const bool separators_allowed = (entity & 0xff) != TQ_ENTITY_POINT;
  int64_t x = 0, y = 0;
  int64_t i = 0;
  if (std::endian::native == std::endian::little && r.end != nullptr && n > 0) {
    constexpr int64_t kPairRoom = 16;  // two values of at most eight bytes
    if (r.end - r.cursor >= kPairRoom &&
        !pairs(&r.cursor, r.end - kPairRoom + 1, points, &i, n, separators_allowed, &x, &y))
      return false;
    const int64_t left = r.end - r.cursor;
    if (i < n && left > 0 && left < kPairRoom) {
      // The bytes left at the end of a zeroed block: the sixteen bytes that end at the end when
      // they may all be read, else only those left.
      uint8_t tail[2 * kPairRoom] = {};
      const uint8_t *from = tail + kPairRoom - left;
      if (r.start != nullptr && r.end - r.start >= kPairRoom)
        std::memcpy(tail, r.end - kPairRoom, kPairRoom);
      else
        std::memcpy(tail + kPairRoom - left, r.cursor, static_cast<size_t>(left));
      const uint8_t *c = from;
      if (!pairs(&c, tail + kPairRoom, points, &i, n, separators_allowed, &x, &y)) return false;
      if (c > tail + kPairRoom) return false;  // the last pair ran past the end
      r.cursor += c - from;
    }
  }
  return S_read_points_rest(reader, r, points, i, n, separators_allowed, x, y);
}

// Each road's reader has its pair loop flattened into it (the loop runs in the middle and at the
// end of the bytes).
[[gnu::noinline, gnu::flatten]] bool S_read_points_shifts(Reader &reader, TqSimpleIntPoint *points,
                                                          int64_t n, int entity) {
  return S_read_points_with(
      reader, points, n, entity,
      [](const uint8_t **at, const uint8_t *stop, TqSimpleIntPoint *p, int64_t *i, int64_t count,
         bool separators_allowed, int64_t *x, int64_t *y) {
        return S_read_pairs_fast(at, stop, p, i, count, separators_allowed, x, y);
      });
}

#ifdef KRS_BIT_EXTRACT
[[gnu::target("bmi2"), gnu::noinline, gnu::flatten]] bool S_read_points_bits(
    Reader &reader, TqSimpleIntPoint *points, int64_t n, int entity) {
  return S_read_points_with(
      reader, points, n, entity,
      [](const uint8_t **at, const uint8_t *stop, TqSimpleIntPoint *p, int64_t *i, int64_t count,
         bool separators_allowed, int64_t *x, int64_t *y) __attribute__((target("bmi2"))) {
        return S_read_pairs_bits(at, stop, p, i, count, separators_allowed, x, y);
      });
}
#endif

#ifdef KRS_BIT_EXTRACT
// The seven low bits of each byte of a word: a form's groups.
constexpr uint64_t kGroupBits = 0x7f7f7f7f7f7f7f7full;

// The groups of the form at the start of word (the eight bytes from its first on): the low seven
// bits of each of its bytes packed, lowest first (the magnitude's six low bits, the sign in bit
// 6, the further bits from bit 7 on), and its length in bytes less one; false when it does not
// end within the word. The final byte's clear top bit needs no place in the extraction's mask.
[[gnu::target("bmi,bmi2"), gnu::always_inline]] inline bool S_form_groups(uint64_t word,
                                                                          uint64_t *groups,
                                                                          uint64_t *more) {
  const uint64_t stops = _andn_u64(word, 0x8080808080808080ull);
  if (stops == 0) return false;
  const uint64_t last = _tzcnt_u64(stops);  // the final byte's top bit
  *groups = _pext_u64(word, _bzhi_u64(0x7f7f7f7f7f7f7f7full, static_cast<unsigned>(last)));
  *more = last >> 3;
  return true;
}

// Turns the first k points (k > 0), each holding the groups of its two forms as S_form_groups
// gives them, into the points they code, two at a time in four lanes: the values' magnitudes
// and signs, then the sums of the differences. The last point in *x and *y; false when a point
// may not stand (as S_point_allowed says, for a shape of n points).
// Inlined into each of the two readers.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_points_from_groups(
    TqSimpleIntPoint *points, int64_t k, int64_t n, bool separators_allowed, int64_t *x,
    int64_t *y) {
  const __m256i low = _mm256_set1_epi64x(0x3f);
  // The value of each lane's groups: its magnitude with its sign applied.
  const auto values = [low](__m256i g) __attribute__((target("avx2"))) {
    const __m256i mag = _mm256_or_si256(_mm256_and_si256(g, low),
                                        _mm256_andnot_si256(low, _mm256_srli_epi64(g, 1)));
    // The negated magnitude where the sign (bit 6, moved to the top) is set.
    const __m256i negated = _mm256_sub_epi64(_mm256_setzero_si256(), mag);
    return _mm256_castpd_si256(_mm256_blendv_pd(_mm256_castsi256_pd(mag),
                                                _mm256_castsi256_pd(negated),
                                                _mm256_castsi256_pd(_mm256_slli_epi64(g, 57))));
  };
  // The point before in both halves, and every point's bits or-ed together.
  __m256i before = _mm256_setzero_si256(), all = _mm256_setzero_si256();
  int64_t i = 0;
  for (; i + 2 <= k; i += 2) {
    const __m256i d = values(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(points + i)));
    // The second point's differences added to the first's, then both to the point before.
    const __m256i at =
        _mm256_add_epi64(_mm256_add_epi64(d, _mm256_permute2x128_si256(d, d, 0x08)), before);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(points + i), at);
    all = _mm256_or_si256(all, at);
    before = _mm256_permute2x128_si256(at, at, 0x11);
  }
  if (i < k) {
    const __m256i d = values(_mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(points + i))));
    before = _mm256_add_epi64(d, before);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(points + i), _mm256_castsi256_si128(before));
    all = _mm256_or_si256(all, before);
  }
  *x = _mm256_extract_epi64(before, 0);
  *y = _mm256_extract_epi64(before, 1);
  const __m128i halves =
      _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
  const uint64_t bits = static_cast<uint64_t>(_mm_extract_epi64(halves, 0)) |
                        static_cast<uint64_t>(_mm_extract_epi64(halves, 1));
  // Every value on the grid (0 to 2^53) when all of them or-ed together are.
  if (bits <= static_cast<uint64_t>(kGridMax)) return true;
  for (int64_t j = 0; j < k; ++j)
    if (!S_point_allowed(points[j].x, points[j].y, j, n, separators_allowed)) return false;
  return true;
}

// The two passes of S_read_points_groups over the bytes from c to end (the eight that end at end
// may be read): the points read into points[0] to points[*k - 1], c moved past their bytes and
// the last of them in *x and *y (0 and 0 for none); false when a form runs past the end or a
// point may not stand. A form longer than eight bytes, and what follows, is left to the
// general reader.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline bool S_groups_passes(
    const uint8_t *&c, const uint8_t *const end, TqSimpleIntPoint *points, int64_t n,
    bool separators_allowed, int64_t *k_out, int64_t *x, int64_t *y) {
  uint64_t *groups = reinterpret_cast<uint64_t *>(points);
  int64_t k = 0;
  uint64_t *g = groups;
  uint64_t *const last = groups + 2 * n;
  // Blocks of 64 bytes with at least eight more after them. The ends of all the block's forms
  // (the bytes whose top bit is clear) are found at once and walked by clearing the lowest, so
  // that where a form starts waits only on the ends before it, not on the words read; each of
  // the block's whole pairs is read from the words at its forms' starts. A pair that runs past
  // the block starts the next one. A block with eight bytes running on (a form longer than
  // eight bytes) is left to the loops below, which stop at that form.
  while (end - c >= 72) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c + 32));
    const uint64_t on_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
    uint64_t ends = ~on_bits;
    // The starts of runs of two, then four, then eight bytes that run on.
    uint64_t on = on_bits & (on_bits >> 1);
    on &= on >> 2;
    on &= on >> 4;
    const int64_t room = (last - g) / 2;
    const int64_t whole = static_cast<int64_t>(_mm_popcnt_u64(ends) >> 1);
    const int64_t pairs = whole < room ? whole : room;
    if (on != 0 || pairs == 0) break;
    uint64_t before = ~uint64_t{0};  // the end of the form before (one before the block's start)
    for (int64_t j = 0; j < pairs; ++j) {
      const uint64_t ex = _tzcnt_u64(ends);
      ends = _blsr_u64(ends);
      const uint64_t ey = _tzcnt_u64(ends);
      ends = _blsr_u64(ends);
      // Each form's bits: eight a byte from the end before it, less the last byte's top bit.
      const uint64_t wx = S_load_word(c + (before + 1)), wy = S_load_word(c + ex + 1);
      g[0] = _pext_u64(wx, _bzhi_u64(kGroupBits, static_cast<unsigned>(8 * (ex - before) - 1)));
      g[1] = _pext_u64(wy, _bzhi_u64(kGroupBits, static_cast<unsigned>(8 * (ey - ex) - 1)));
      g += 2;
      before = ey;
    }
    c += before + 1;
  }
  k = (g - groups) / 2;
  // Pairs whose two words lie before the end (sixteen bytes from a pair's start).
  if (end - c >= 16) {
    const uint8_t *const stop = end - 15;
    while (g != last && c < stop) {
      uint64_t gx, gy, mx, my;
      if (!S_form_groups(S_load_word(c), &gx, &mx)) break;
      const uint8_t *const at_y = c + mx + 1;
      if (!S_form_groups(S_load_word(at_y), &gy, &my)) break;
      g[0] = gx;
      g[1] = gy;
      g += 2;
      c = at_y + my + 1;
    }
    k = (g - groups) / 2;
  }
  // The pairs near the end; a form that runs past it is refused.
  while (k < n && c < end) {
    uint64_t gx, gy, mx, my;
    if (!S_form_groups(S_word_ahead(c, end - c), &gx, &mx)) break;
    const int64_t lx = static_cast<int64_t>(mx) + 1;
    if (lx >= end - c) return false;
    if (!S_form_groups(S_word_ahead(c + lx, end - c - lx), &gy, &my)) break;
    const int64_t both = lx + static_cast<int64_t>(my) + 1;
    if (both > end - c) return false;
    groups[2 * k] = gx;
    groups[2 * k + 1] = gy;
    c += both;
    ++k;
  }
  *x = 0;
  *y = 0;
  *k_out = k;
  return k == 0 || S_points_from_groups(points, k, n, separators_allowed, x, y);
}

// S_read_points_with on a processor with the vector units, in two passes: the forms' groups of
// each pair gathered by bit extraction into the points (a word read from each form's start, or,
// within eight bytes of the end, the eight bytes that end there moved down), then all the points
// made from them at once by S_points_from_groups. A form longer than eight bytes, and what
// follows, takes the general reader. The same points and answers.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] bool S_read_points_groups(
    Reader &reader, TqSimpleIntPoint *points, int64_t n, int entity) {
  Reader r = reader;
  if (std::endian::native != std::endian::little || r.end == nullptr || r.start == nullptr ||
      r.end - r.start < 8 || n <= 0)
    return S_read_points_bits(reader, points, n, entity);
  const bool separators_allowed = (entity & 0xff) != TQ_ENTITY_POINT;
  const uint8_t *c = r.cursor;
  int64_t k = 0, x = 0, y = 0;
  if (!S_groups_passes(c, r.end, points, n, separators_allowed, &k, &x, &y)) return false;
  r.cursor = c;
  return S_read_points_rest(reader, r, points, k, n, separators_allowed, x, y);
}

// S_read_points_groups for the payload of a plain value in its record, from payload to end (n
// points, n > 0; the header's eight bytes lie before it), its arguments in registers: the same
// points and answers.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] bool S_read_plain_groups(
    const uint8_t *payload, const uint8_t *end, TqSimpleIntPoint *points, int64_t n, int entity) {
  if constexpr (std::endian::native != std::endian::little) {
    Reader r{payload, end, payload - KRS_HEADER_SIZE};
    return S_read_points_bits(r, points, n, entity);
  }
  const bool separators_allowed = (entity & 0xff) != TQ_ENTITY_POINT;
  const uint8_t *c = payload;
  int64_t k = 0, x = 0, y = 0;
  if (!S_groups_passes(c, end, points, n, separators_allowed, &k, &x, &y)) return false;
  if (k == n) [[likely]]
    return true;
  Reader r{c, end, payload - KRS_HEADER_SIZE};
  Reader rest = r;
  return S_read_points_rest(rest, r, points, k, n, separators_allowed, x, y);
}
#endif

// The point reader of this processor (bit extraction where it has it and it is allowed, with
// the vector units where it has those).
inline bool S_read_points(Reader &reader, TqSimpleIntPoint *points, int64_t n, int entity) {
#ifdef KRS_BIT_EXTRACT
  if (S_use_bit_extract() && S_use_vector()) return S_read_points_groups(reader, points, n, entity);
  if (S_use_bit_extract()) return S_read_points_bits(reader, points, n, entity);
#endif
  return S_read_points_shifts(reader, points, n, entity);
}

// Reads n values of differences into absolute values (first already read when given).
bool S_read_values(Reader &reader, int64_t *out, int64_t n, bool first_read, int64_t first) {
  Reader r = reader;  // in a register, as in S_read_points
  int64_t v = 0;
  for (int64_t i = 0; i < n; ++i) {
    int64_t d;
    if (i == 0 && first_read) {
      d = first;
    } else if (!r.int64(&d)) {
      return false;
    }
    if (i == 0)
      v = d;
    else if (__builtin_add_overflow(v, d, &v))
      return false;
    out[i] = v;
  }
  reader = r;
  return true;
}

// ---- Writing helpers ----

// Turns values at stride into differences from the last down; on overflow restores them.
bool S_make_relative(int64_t *a, int64_t n, int stride) {
  for (int64_t i = n - 1; i >= 1; --i) {
    int64_t d;
    if (__builtin_sub_overflow(a[i * stride], a[(i - 1) * stride], &d)) {
      for (int64_t j = i + 1; j < n; ++j) a[j * stride] += a[(j - 1) * stride];
      return false;
    }
    a[i * stride] = d;
  }
  return true;
}

void S_make_absolute(int64_t *a, int64_t n, int stride) {
  for (int64_t i = 1; i < n; ++i) a[i * stride] += a[(i - 1) * stride];
}

// The writers of the first section: the buffer holds the longest form of every value.
uint8_t *S_write_pairs(const TqSimpleIntPoint *points, int64_t n, uint8_t *w) {
  for (int64_t i = 0; i < n; ++i) {
    w = S_encode_int64_roomy(points[i].x, w);
    w = S_encode_int64_roomy(points[i].y, w);
  }
  return w;
}

// Turns the first n points, differences from the one before as a writer below leaves them (the
// first point as it is), back into the points they were.
void S_restore_pairs(TqSimpleIntPoint *p, int64_t n) {
  for (int64_t j = 1; j < n; ++j) {
    p[j].x += p[j - 1].x;
    p[j].y += p[j - 1].y;
  }
}

// The writers of the shape's arrays in one pass each (n > 0; room for the longest form of
// every value): each value written as its difference from the one before (the first as it is),
// the differences left in place of the values. Null, with the values as they were, when a
// difference overflows.
uint8_t *S_write_relative_pairs(TqSimpleIntPoint *p, int64_t n, uint8_t *w) {
  int64_t px = p[0].x, py = p[0].y;
  w = S_encode_int64_roomy(px, w);
  w = S_encode_int64_roomy(py, w);
  for (int64_t i = 1; i < n; ++i) {
    const int64_t x = p[i].x, y = p[i].y;
    int64_t dx, dy;
    if (__builtin_sub_overflow(x, px, &dx) || __builtin_sub_overflow(y, py, &dy)) {
      S_restore_pairs(p, i);
      return nullptr;
    }
    p[i].x = dx;
    p[i].y = dy;
    px = x;
    py = y;
    w = S_encode_int64_roomy(dx, w);
    w = S_encode_int64_roomy(dy, w);
  }
  return w;
}

uint8_t *S_write_relative_values(int64_t *a, int64_t n, uint8_t *w) {
  int64_t pv = a[0];
  w = S_encode_int64_roomy(pv, w);
  for (int64_t i = 1; i < n; ++i) {
    const int64_t v = a[i];
    int64_t d;
    if (__builtin_sub_overflow(v, pv, &d)) {
      S_make_absolute(a, i, 1);
      return nullptr;
    }
    a[i] = d;
    pv = v;
    w = S_encode_int64_roomy(d, w);
  }
  return w;
}

#ifdef KRS_BIT_EXTRACT
// The form of a magnitude below 2^55 with its sign bit (0x40 or 0), written as one word by bit
// deposit: the magnitude's bits spread to the form's bytes in one step (six to the first, seven to
// each further one); the form ends at the highest byte that holds a bit, and every byte below it
// carries the continuation bit.
[[gnu::target("bmi2")]] inline uint8_t *S_put_bits(uint64_t mag, uint64_t sign, uint8_t *cursor) {
  const uint64_t spread = _pdep_u64(mag, kMagnitudeBits);
  const unsigned top = 63u ^ static_cast<unsigned>(__builtin_clzll(spread | 1));  // highest bit
  const uint64_t continued = _bzhi_u64(0x8080808080808080ull, top & 56u);  // bytes below top's
  const uint64_t word = spread | continued | sign;
  std::memcpy(cursor, &word, sizeof word);
  return cursor + (top >> 3) + 1;
}

// S_encode_int64_roomy with bit deposit.
[[gnu::target("bmi2")]] inline uint8_t *S_encode_int64_bits(int64_t value, uint8_t *cursor) {
  const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (mag >= (uint64_t{1} << 55)) return S_encode_var(value, cursor);
  return S_put_bits(mag, value < 0 ? 0x40 : 0, cursor);
}

// The loop of S_write_relative_pairs_bits from point `from` on, the point before it at (px, py).
[[gnu::target("bmi2")]] inline uint8_t *S_write_relative_pairs_from(TqSimpleIntPoint *p, int64_t n,
                                                                    int64_t from, int64_t px,
                                                                    int64_t py, uint8_t *w) {
  for (int64_t i = from; i < n; ++i) {
    const int64_t x = p[i].x, y = p[i].y;
    int64_t dx, dy;
    if (__builtin_sub_overflow(x, px, &dx) || __builtin_sub_overflow(y, py, &dy)) {
      S_restore_pairs(p, i);
      return nullptr;
    }
    p[i].x = dx;
    p[i].y = dy;
    px = x;
    py = y;
    w = S_encode_int64_bits(dx, w);
    w = S_encode_int64_bits(dy, w);
  }
  return w;
}

// The continuation bits and the length of a form deposited seven bits a byte, by the leading
// zeros of the deposit (0 to 64): every byte below the top one that holds a bit carries the
// continuation bit, and the form ends at that byte (one byte for a deposit of 0).
constexpr auto kLeadContinued = [] {
  std::array<uint64_t, 65> t{};
  for (int lz = 0; lz < 64; ++lz) {
    const int top = (63 - lz) >> 3;
    t[lz] = top == 0 ? 0 : 0x8080808080808080ull >> (64 - 8 * top);
  }
  return t;
}();
constexpr auto kLeadLength = [] {
  std::array<uint64_t, 65> t{};
  for (int lz = 0; lz <= 64; ++lz)
    t[lz] = lz == 64 ? 1 : static_cast<uint64_t>(((63 - lz) >> 3) + 1);
  return t;
}();

// A form's bits laid out seven a byte before the deposit: the magnitude's low six bits, the sign
// (0x40) and the magnitude's further bits from bit 7 on; below 2^56 for a magnitude below 2^55.
constexpr uint64_t kFormBits = 0x7f7f7f7f7f7f7f7full;

// Writes the form whose bits are laid out as above (from S_lanes_forms) as one word, as
// S_put_bits writes it: deposited seven bits a byte, its continuation bits and length looked up
// by the deposit's leading zeros.
// The leading zeros are counted by the instruction itself: the compiler's own form adds a
// zeroing of the result register before it and a widening after it.
[[gnu::target("bmi2,lzcnt")]] inline uint8_t *S_put_form(uint64_t form, uint8_t *cursor) {
  const uint64_t spread = _pdep_u64(form, kFormBits);
  uint64_t lead;
  asm("lzcnt %1, %0" : "=r"(lead) : "r"(spread) : "cc");
  const uint64_t word = spread | kLeadContinued[lead];
  std::memcpy(cursor, &word, sizeof word);
  return cursor + kLeadLength[lead];
}

// The differences of the four values at (two points) from those of prior (values taken as at
// before them), the bits of their forms laid out for S_put_form, and what S_lanes_bad tests:
// the values with 2^62 added (whose top bit is set for a value outside -2^62 to 2^62, whose
// difference might overflow) and the magnitudes (2^55 or more for a form the writer does not
// deposit); the writer then goes point by point.
struct LaneForms {
  __m256i d, form, outside, mag;
};
[[gnu::target("avx2"), gnu::always_inline]] inline LaneForms S_lanes_forms(__m256i at,
                                                                           __m256i prior) {
  LaneForms r;
  r.d = _mm256_sub_epi64(at, prior);
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), r.d);
  const __m256i mag = _mm256_sub_epi64(_mm256_xor_si256(r.d, negative), negative);
  // A value from -2^62 on and below 2^62 has no top bit once 2^62 is added.
  r.outside = _mm256_add_epi64(at, _mm256_set1_epi64x(int64_t{1} << 62));
  r.mag = mag;
  // The bits above the low six move up one, the sign takes bit 6.
  const __m256i high = _mm256_andnot_si256(_mm256_set1_epi64x(0x3f), mag);
  r.form = _mm256_or_si256(_mm256_add_epi64(mag, high),
                           _mm256_and_si256(negative, _mm256_set1_epi64x(0x40)));
  return r;
}

// Whether a value outside -2^62 to 2^62 or a magnitude of 2^55 or more is among those whose
// values with 2^62 added and magnitudes are or-ed together in outside and mag: the top bit of
// the first moved down to bit 55, where the second's bits from 55 on are tested with it.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_lanes_bad(__m256i outside, __m256i mag) {
  const __m256i high = _mm256_set1_epi64x(static_cast<int64_t>(~((uint64_t{1} << 55) - 1)));
  return !_mm256_testz_si256(_mm256_or_si256(_mm256_srli_epi64(outside, 8), mag), high);
}

// Writes the four forms of a step.
[[gnu::target("avx2,bmi2,lzcnt"), gnu::always_inline]] inline uint8_t *S_put_lane_forms(
    __m256i form, uint8_t *w) {
  alignas(32) uint64_t f[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(f), form);
  w = S_put_form(f[0], w);
  w = S_put_form(f[1], w);
  w = S_put_form(f[2], w);
  return S_put_form(f[3], w);
}

// S_write_relative_pairs_bits four points a step (then two), from the first on (its values are
// differences from 0, which leave it as it is): a step's differences, the bits of their forms and
// the tests of their values taken in four lanes and the differences stored in place at once,
// then each form deposited and written with its length looked up. From a step with a value
// outside -2^62 to 2^62 (whose difference might overflow) or a magnitude of 2^55 or more on the
// points go one at a time as there; the last point of an odd count takes the lower lanes of a
// step. The same bytes, and the same arrays after success or an overflow.
[[gnu::target("avx2,bmi2,lzcnt")]] uint8_t *S_write_relative_pairs_lanes(TqSimpleIntPoint *p,
                                                                         int64_t n, uint8_t *w) {
  // The step before; its upper lanes hold the point before this step's first, as it was.
  __m256i before = _mm256_setzero_si256();
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
    const __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 2));
    const LaneForms f0 = S_lanes_forms(at0, _mm256_permute2x128_si256(before, at0, 0x21));
    const LaneForms f1 = S_lanes_forms(at1, _mm256_permute2x128_si256(at0, at1, 0x21));
    if (S_lanes_bad(_mm256_or_si256(f0.outside, f1.outside), _mm256_or_si256(f0.mag, f1.mag)))
        [[unlikely]]
      break;
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p + i), f0.d);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p + i + 2), f1.d);
    before = at1;
    w = S_put_lane_forms(f0.form, w);
    w = S_put_lane_forms(f1.form, w);
  }
  for (; i + 2 <= n; i += 2) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
    const LaneForms f = S_lanes_forms(at, _mm256_permute2x128_si256(before, at, 0x21));
    if (S_lanes_bad(f.outside, f.mag)) [[unlikely]]
      break;
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p + i), f.d);
    before = at;
    w = S_put_lane_forms(f.form, w);
  }
  if (i + 1 == n) {
    // The last point of an odd count, in the lower lanes; the upper ones hold it against itself.
    const __m256i at =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
    const LaneForms f = S_lanes_forms(at, _mm256_permute2x128_si256(before, at, 0x21));
    if (!S_lanes_bad(f.outside, f.mag)) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), _mm256_castsi256_si128(f.d));
      alignas(32) uint64_t forms[4];
      _mm256_store_si256(reinterpret_cast<__m256i *>(forms), f.form);
      w = S_put_form(forms[0], w);
      return S_put_form(forms[1], w);
    }
  }
  if (i == 0) {
    const int64_t px = p[0].x, py = p[0].y;
    w = S_encode_int64_bits(px, w);
    w = S_encode_int64_bits(py, w);
    return S_write_relative_pairs_from(p, n, 1, px, py, w);
  }
  const int64_t px = _mm256_extract_epi64(before, 2);
  const int64_t py = _mm256_extract_epi64(before, 3);
  return S_write_relative_pairs_from(p, n, i, px, py, w);
}

[[gnu::target("bmi2")]] uint8_t *S_write_relative_pairs_bits(TqSimpleIntPoint *p, int64_t n,
                                                             uint8_t *w) {
  const int64_t px = p[0].x, py = p[0].y;
  w = S_encode_int64_bits(px, w);
  w = S_encode_int64_bits(py, w);
  return S_write_relative_pairs_from(p, n, 1, px, py, w);
}

[[gnu::target("bmi2")]] uint8_t *S_write_relative_values_bits(int64_t *a, int64_t n, uint8_t *w) {
  int64_t pv = a[0];
  w = S_encode_int64_bits(pv, w);
  for (int64_t i = 1; i < n; ++i) {
    const int64_t v = a[i];
    int64_t d;
    if (__builtin_sub_overflow(v, pv, &d)) {
      S_make_absolute(a, i, 1);
      return nullptr;
    }
    a[i] = d;
    pv = v;
    w = S_encode_int64_bits(d, w);
  }
  return w;
}
#endif

// The one-pass writers of this processor (bit deposit where it has it and it is allowed).
uint8_t *S_write_relative_pairs_any(TqSimpleIntPoint *p, int64_t n, uint8_t *w, bool bits) {
#ifdef KRS_BIT_EXTRACT
  if (bits && n >= 2 && S_use_vector()) return S_write_relative_pairs_lanes(p, n, w);
  if (bits) return S_write_relative_pairs_bits(p, n, w);
#endif
  (void)bits;
  return S_write_relative_pairs(p, n, w);
}

uint8_t *S_write_relative_values_any(int64_t *a, int64_t n, uint8_t *w, bool bits) {
#ifdef KRS_BIT_EXTRACT
  if (bits) return S_write_relative_values_bits(a, n, w);
#endif
  (void)bits;
  return S_write_relative_values(a, n, w);
}

// Writes values at stride as differences without changing them; false on overflow.
bool S_write_differences(const int64_t *a, int64_t n, int stride, uint8_t **w) {
  for (int64_t i = 0; i < n; ++i) {
    int64_t d = a[i * stride];
    if (i > 0 && __builtin_sub_overflow(a[i * stride], a[(i - 1) * stride], &d)) return false;
    *w = S_encode_var<int64_t>(d, *w);
  }
  return true;
}

bool S_write_differences_pairs(const int64_t *xy, int64_t n, uint8_t **w) {
  for (int64_t i = 0; i < n; ++i) {
    int64_t dx = xy[2 * i], dy = xy[2 * i + 1];
    if (i > 0 && (__builtin_sub_overflow(xy[2 * i], xy[2 * i - 2], &dx) ||
                  __builtin_sub_overflow(xy[2 * i + 1], xy[2 * i - 1], &dy)))
      return false;
    *w = S_encode_var<int64_t>(dx, *w);
    *w = S_encode_var<int64_t>(dy, *w);
  }
  return true;
}

// Grows the record's buffer to exactly size bytes; on failure the record has no buffer.
// The header's four bytes of the payload length: its varLONG, zeros after it. A length below
// 8192 (nearly every shape's) takes one or two bytes, written here as S_encode_var writes them.
inline void S_put_payload_length(int32_t payload, uint8_t *header) {
  if (payload >= 0 && payload < 8192) {
    const uint32_t word = payload < 64 ? static_cast<uint32_t>(payload)
                                       : (static_cast<uint32_t>(payload) & 0x3f) | 0x80 |
                                             ((static_cast<uint32_t>(payload) >> 6) << 8);
    std::memcpy(header, &word, sizeof word);
    return;
  }
  std::memset(header, 0, 4);
  S_encode_var<int32_t>(payload, header);
}

// The header of a payload of payload bytes: its length, the precision of the request word
// eflags, the content and annotation flags and the shape's flags byte.
inline void S_put_header(uint8_t *buffer, int32_t payload, int eflags, int content, int anno_flags,
                         uint8_t flags_byte) {
  S_put_payload_length(payload, buffer);
  buffer[4] = (eflags & KRS_EFLAG_HIGH_PRECISION) ? 1 : 0;
  buffer[5] = static_cast<uint8_t>(content);
  buffer[6] = static_cast<uint8_t>(anno_flags);
  buffer[7] = flags_byte;
}

int S_grow_buffer(KRS_comp_feature *f, int64_t size) {
  if (size > kInt32Max) return KRS_ERR_TOO_MANY_POINTS;
  uint8_t *grown = static_cast<uint8_t *>(std::realloc(f->buffer, static_cast<size_t>(size)));
  if (grown == nullptr) {
    std::free(f->buffer);
    f->buffer = nullptr;
    f->buffer_length = 0;
    return KRS_ERR_NO_MEMORY;
  }
  f->buffer = grown;
  f->buffer_length = static_cast<int32_t>(size);
  return KRS_OK;
}

int64_t S_points_of(const TqShape *s) {
  return s != nullptr && s->num_points > 0 ? s->num_points : 0;
}

// ---- Parametric section ----

const uint8_t *S_decode_parametricShape(const uint8_t *cursor, PARAMETRIC_SHAPE *d,
                                        const uint8_t *end) {
  if (end - cursor < kXdrKindFlagsSize) return nullptr;
  XDR xdrs;
  xdrmem_create(&xdrs, reinterpret_cast<char *>(const_cast<uint8_t *>(cursor)), kXdrKindFlagsSize,
                XDR_DECODE);
  xdr_setpos(&xdrs, 0);
  u_short kind = 0, flags = 0;
  const bool ok = xdr_u_short(&xdrs, &kind) && xdr_u_short(&xdrs, &flags);
  xdr_destroy(&xdrs);
  if (!ok) return nullptr;
  d->kind = kind;
  d->flags = flags;
  const int size = TqsNbParametricXdrSize(d);
  if (size < 0 || end - cursor < size) return nullptr;
  xdrmem_create(&xdrs, reinterpret_cast<char *>(const_cast<uint8_t *>(cursor)),
                static_cast<u_int>(size), XDR_DECODE);
  xdr_setpos(&xdrs, 0);
  if (!xdr_PARAMETRIC_SHAPE(&xdrs, d)) {
    xdr_destroy(&xdrs);
    return nullptr;
  }
  const u_int used = xdr_getpos(&xdrs);
  xdr_destroy(&xdrs);
  // A definition that would place points off the grid or generate a negative count is corrupt.
  if (d->kind != TQ_PARAMETRIC_NONE) {
    if (!S_InGrid(d->center_x) || !S_InGrid(d->center_y)) return nullptr;
    const int32_t count = d->kind == TQ_PARAMETRIC_CIRCLE    ? d->u.circle.num_points
                          : d->kind == TQ_PARAMETRIC_ELLIPSE ? d->u.ellipse.num_points
                                                             : d->u.wedge.num_points;
    if (count < 0) return nullptr;
  }
  return cursor + used;
}

// ---- Annotation section ----

int S_anno_shape_uncompress(int with_z, int with_m, Reader &r, TqShape **slot) {
  if (*slot == nullptr) {
    const int status = TqShapeCreate(nullptr, slot);
    if (status != TQ_OK) return KRS_map_shape_error_to_qrv(status);
  }
  TqShape *s = *slot;
  int32_t entity = 0, count = 0;
  if (!r.int32(&entity) || !r.int32(&count)) return KRS_ERR_FAILED;
  if (entity < std::numeric_limits<int16_t>::min() || entity > std::numeric_limits<int16_t>::max())
    return KRS_ERR_FAILED;
  const int64_t need = (2 + int64_t{with_z != 0} + int64_t{with_m != 0}) * int64_t{count};
  if (count < 0 || need > r.remaining()) return KRS_ERR_FAILED;
  s->entity = static_cast<int16_t>(entity);
  int status = TqsShapeAllocate(s, count, with_z ? 1 : 0, with_m ? 1 : 0);
  if (status != TQ_OK) return KRS_map_shape_error_to_qrv(status);
  s->num_points = 0;
  if (!S_read_points(r, s->points, count, entity)) return KRS_ERR_FAILED;
  if (with_z) {
    if (!S_read_values(r, s->z, count, false, 0)) return KRS_ERR_FAILED;
  } else if (s->z != nullptr) {
    for (int32_t i = 0; i < s->capacity; ++i) s->z[i] = 0;
  }
  if (with_m) {
    if (!S_read_values(r, s->m, count, false, 0)) return KRS_ERR_FAILED;
  } else if (s->m != nullptr) {
    for (int32_t i = 0; i < s->capacity; ++i) s->m[i] = -1;
  }
  s->num_points = count;
  return KRS_OK;
}

int S_anno_shape_skip(int with_z, int with_m, Reader &r) {
  int32_t entity = 0, count = 0;
  if (!r.int32(&entity) || !r.int32(&count) || count < 0) return KRS_ERR_FAILED;
  const int64_t values = (2 + int64_t{with_z != 0} + int64_t{with_m != 0}) * int64_t{count};
  if (values > r.remaining()) return KRS_ERR_FAILED;
  return r.skip_values(values) ? KRS_OK : KRS_ERR_FAILED;
}

int S_anno_uncompress(int flags, int cad_wanted, Reader &r, KRS_annotation *rec) {
  if (rec == nullptr) {
    if (!cad_wanted) return KRS_OK;
    int32_t v;
    if (!r.int32(&v) || !r.int32(&v) || !r.int32(&v) || !r.int32(&v)) return KRS_ERR_FAILED;
    if (v != 0 && !r.bytes(nullptr, kAnnoBlockSize)) return KRS_ERR_FAILED;
    if (!r.bytes(nullptr, kAnnoValuesSize)) return KRS_ERR_FAILED;
    if ((flags & KRS_ANNO_SHAPE1) &&
        S_anno_shape_skip(flags & KRS_ANNO_SHAPE1_Z, flags & KRS_ANNO_SHAPE1_M, r) != KRS_OK)
      return KRS_ERR_FAILED;
    if ((flags & KRS_ANNO_SHAPE2) &&
        S_anno_shape_skip(flags & KRS_ANNO_SHAPE2_Z, flags & KRS_ANNO_SHAPE2_M, r) != KRS_OK)
      return KRS_ERR_FAILED;
    return KRS_OK;
  }
  int32_t block_flag = 0;
  if (!r.int32(&rec->number1) || !r.int32(&rec->number2) || !r.int32(&rec->number3) ||
      !r.int32(&block_flag))
    return KRS_ERR_FAILED;
  if (block_flag == 1) {
    if (r.remaining() < kAnnoBlockSize) return KRS_ERR_FAILED;
    if (rec->block == nullptr) {
      rec->block = static_cast<KRS_anno_block *>(std::calloc(1, sizeof(KRS_anno_block)));
      if (rec->block == nullptr) return KRS_ERR_NO_MEMORY;
    }
    r.bytes(rec->block, kAnnoBlockSize);
  } else if (block_flag == 0) {
    std::free(rec->block);
    rec->block = nullptr;
  } else {
    return KRS_ERR_FAILED;
  }
  if (!r.bytes(rec->values, kAnnoValuesSize)) return KRS_ERR_FAILED;
  struct Slot {
    int present, z, m;
    TqShape **shape;
  };
  const Slot slots[2] = {
      {KRS_ANNO_SHAPE1, KRS_ANNO_SHAPE1_Z, KRS_ANNO_SHAPE1_M, &rec->shape1},
      {KRS_ANNO_SHAPE2, KRS_ANNO_SHAPE2_Z, KRS_ANNO_SHAPE2_M, &rec->shape2},
  };
  for (const Slot &slot : slots) {
    if (flags & slot.present) {
      const int status = S_anno_shape_uncompress(flags & slot.z, flags & slot.m, r, slot.shape);
      if (status != KRS_OK) return status;
    } else {
      TqShapeFree(*slot.shape);
      *slot.shape = nullptr;
    }
  }
  return KRS_OK;
}

// ---- Conversion of basic-precision buffers ----

// A step count of one grid to the nearest step of the other, below 2^53.
bool S_convert_value(int64_t *v, double s_units, double s_false, double t_false, double t_units) {
  int64_t n = 0;
  if (!tq_grid::ToSystem(tq_grid::ToPlane(*v, s_false, s_units), t_false, t_units,
                         static_cast<double>(kGridMax), &n) ||
      n >= kGridMax)
    return false;
  *v = n;
  return true;
}

int S_convert_basic_to_high_precision(TqShape *s, const KRS_precision_context *ctx) {
  const TqCoordRef *t = ctx->high;
  const TqCoordRef *b = ctx->basic;
  if (t == nullptr || b == nullptr || (b->derived_bits & 0x10)) return KRS_ERR_NO_COORDREF;
  const int map_grid = KRS_map_shape_error_to_qrv(TQ_ERR_OUT_OF_GRID);
  for (int32_t i = 0; i < s->num_points; ++i) {
    TqSimpleIntPoint &p = s->points[i];
    if (p.x == -1 && p.y == 0) continue;
    if (!S_convert_value(&p.x, b->xy_units, b->false_x, t->false_x, t->xy_units) ||
        !S_convert_value(&p.y, b->xy_units, b->false_y, t->false_y, t->xy_units))
      return map_grid;
    if (s->z != nullptr && s->z[i] != 0 &&
        !S_convert_value(&s->z[i], b->z_units, b->false_z, t->false_z, t->z_units))
      return map_grid;
    if (s->m != nullptr && s->m[i] != -1 &&
        !S_convert_value(&s->m[i], b->m_units, b->false_m, t->false_m, t->m_units))
      return map_grid;
  }
  return KRS_OK;
}

// ---- Header ----

struct Header {
  int32_t payload;
  int32_t content;
  int32_t anno;
  int precision;
  int shape_flags_byte;
};

// A varLONG held in one byte, as S_decode_var reads it with a bound one byte ahead: false when
// the byte asks for another.
inline bool S_decode_one_byte(uint8_t byte, int32_t *value) {
  if (byte & 0x80) return false;
  const int32_t mag = byte & 0x3f;
  *value = (byte & 0x40) ? -mag : mag;
  return true;
}

// Reads the header; the payload length must fit its four bytes and, with its 8 header bytes,
// the buffer. Inlined where one header is read per value and little else is done.
[[gnu::always_inline]] inline bool S_read_header_inline(const uint8_t *buffer, int32_t length,
                                                        Header *h) {
  if (buffer == nullptr || length <= 7) return false;
  if (!(buffer[0] & 0x80)) {
    S_decode_one_byte(buffer[0], &h->payload);
  } else if (!(buffer[1] & 0x80)) {
    // Two bytes (payloads of 64 to 8191 bytes), as S_decode_var reads them.
    const int32_t mag = (buffer[0] & 0x3f) | (int32_t{buffer[1]} << 6);
    h->payload = (buffer[0] & 0x40) ? -mag : mag;
  } else if (S_decode_var<int32_t>(buffer, &h->payload, buffer + 4) == nullptr) {
    return false;
  }
  if (h->payload < 0 || int64_t{h->payload} + KRS_HEADER_SIZE > length) return false;
  if (!S_decode_one_byte(buffer[5], &h->content)) return false;
  if (!S_decode_one_byte(buffer[6], &h->anno)) return false;
  if (h->content < 0 || h->content > 0x1f || h->anno < 0 || h->anno > 0x3f) return false;
  h->precision = buffer[4];
  h->shape_flags_byte = buffer[7];
  return true;
}

bool S_read_header(const uint8_t *buffer, int32_t length, Header *h) {
  return S_read_header_inline(buffer, length, h);
}

// S_read_header_inline on a little-endian host, the usual headers read from their one word: a
// payload length of one or two bytes without a sign, content flags of 0 to 31 and annotation
// flags of 0 to 63, each one byte without a sign. Every other header is read the long way.
[[gnu::always_inline]] inline bool S_read_header_plain(const uint8_t *buffer, int32_t length,
                                                       Header *h) {
  if constexpr (std::endian::native != std::endian::little)
    return S_read_header_inline(buffer, length, h);
  if (buffer == nullptr || length <= 7) return false;
  const uint64_t w = S_load_word(buffer);
  const bool two = (w & 0x80) != 0;
  if ((w & (two ? 0x80c0 : 0xc0)) != (two ? 0x80 : 0) || (w & 0x00c0e00000000000ull) != 0)
    return S_read_header_inline(buffer, length, h);
  const int32_t payload = static_cast<int32_t>((w & 0x3f) | (two ? (w & 0x7f00) >> 2 : 0));
  if (payload + KRS_HEADER_SIZE > length) return false;
  h->payload = payload;
  h->precision = static_cast<int>((w >> 32) & 0xff);
  h->content = static_cast<int32_t>((w >> 40) & 0xff);
  h->anno = static_cast<int32_t>((w >> 48) & 0xff);
  h->shape_flags_byte = static_cast<int>(w >> 56);
  return true;
}

// KRS_feature_single_point of the form every point writer writes, on a little-endian host: a
// payload length of one byte from 2 to 16, no content flags, an annotation byte that reads as
// one byte of 0 to 63 (the bytes 1 to 4 and 7 are not read by the general reader for such a
// header either), and two values whose forms end within eight bytes and within the payload. 1
// and the point when both values lie on the grid, 0 when one does not (both answers the general
// reader's); -1 for every other form, which the general reader reads. buffer holds length bytes,
// at least the header's eight. word_value is S_word_int64 or its bit-extraction form.
template <class WordValue>
[[gnu::always_inline]] inline int S_single_point_quick(const uint8_t *buffer, int32_t length,
                                                       TqSimpleIntPoint *point,
                                                       WordValue word_value) {
  const uint64_t head = S_load_word(buffer);
  const int64_t payload = static_cast<int64_t>(head & 0xff);
  if (static_cast<uint64_t>(payload - 2) > 14 || (head & 0x00c0ff0000000000ull) != 0 ||
      payload + KRS_HEADER_SIZE > length)
    return -1;
  // The eight header bytes lie before the payload: the word that ends at its end is readable.
  const uint8_t *p = buffer + KRS_HEADER_SIZE;
  int64_t x = 0, y = 0;
  const int lx = word_value(S_word_ahead(p, payload), &x);
  if (lx == 0 || lx >= payload) return -1;
  const int64_t rest = payload - lx;
  const int ly = word_value(S_word_ahead(p + lx, rest), &y);
  if (ly == 0 || ly > rest) return -1;
  if (!S_InGrid(x) || !S_InGrid(y)) return 0;
  point->x = x;
  point->y = y;
  return 1;
}

// S_single_point_quick with the shift reader, out of line as the bit-extraction form is: the
// caller then only hands on its arguments.
[[gnu::noinline]] int S_single_point_quick_shifts(const uint8_t *buffer, int32_t length,
                                                  TqSimpleIntPoint *point) {
  return S_single_point_quick(buffer, length, point, S_word_int64);
}

#ifdef KRS_BIT_EXTRACT
[[gnu::target("bmi2")]] int S_single_point_quick_bits(const uint8_t *buffer, int32_t length,
                                                      TqSimpleIntPoint *point) {
  return S_single_point_quick(buffer, length, point, [](uint64_t word, int64_t *value)
                                  __attribute__((target("bmi2"))) {
                                    return S_word_int64_bits(word, value);
                                  });
}
#endif

// KRS_feature_single_point of any form, by the header and pair readers every decoder uses.
[[gnu::noinline]] int S_feature_single_point_general(const uint8_t *buffer, int32_t length,
                                                     TqSimpleIntPoint *point) {
  Header h;
  if (point == nullptr || !S_read_header(buffer, length, &h)) return KRS_ERR_FAILED;
  if (h.content & (KRS_CONTENT_Z | KRS_CONTENT_M | KRS_CONTENT_SHAPE_FLAGS)) return KRS_ERR_FAILED;
  Reader r{buffer + KRS_HEADER_SIZE, buffer + KRS_HEADER_SIZE + h.payload, buffer};
  // S_read_points for one point, whose values are absolute and have no separator to allow.
  int64_t x = 0, y = 0;
#ifdef KRS_BIT_EXTRACT
  if (h.payload >= 2 && h.payload <= 16 && S_use_bit_extract() &&
      S_payload_pair_bits(r.cursor, h.payload, &x, &y)) {
    if (!S_InGrid(x) || !S_InGrid(y)) return KRS_ERR_FAILED;
    point->x = x;
    point->y = y;
    return KRS_OK;
  }
#endif
  if (!r.int64(&x) || !r.int64(&y) || !S_InGrid(x) || !S_InGrid(y)) return KRS_ERR_FAILED;
  point->x = x;
  point->y = y;
  return KRS_OK;
}

// The road of S_feature_uncompress for the plain values most are (x and y only, not parametric)
// decoded into a record that holds room for them and nothing else (no definition, z, m or sorted
// copies; no conversion asked): the points alone, as the general road reads them. Its status, or
// KRS_PLAIN_NOT_TAKEN for every other value and record, which the general road reads.
[[gnu::always_inline]] inline int S_uncompress_plain(KRS_comp_feature *f, const Header &h,
                                                     const KRS_precision_context *ctx,
                                                     bool area_room) {
  TqShape *s = &f->shape;
  const int64_t count = s->num_points;
  const bool flagged = (h.content & KRS_CONTENT_SHAPE_FLAGS) != 0;
  if ((h.content & ~KRS_CONTENT_SHAPE_FLAGS) == 0 &&
      !(flagged && (h.shape_flags_byte & (TQ_FLAG_PARAMETRIC >> 8))) && ctx == nullptr &&
      count > 0 && 2 * count <= h.payload && s->points != nullptr && s->parametric == nullptr &&
      s->z == nullptr && s->m == nullptr && s->sort_store == nullptr) {
    const bool area = s->entity == TQ_ENTITY_AREA || s->entity == (TQ_ENTITY_AREA | 0x100);
    // count / 3 by a multiplication, exact below 2^32 (the compiler divides here otherwise).
    const int64_t third =
        static_cast<int64_t>((static_cast<uint64_t>(count) * 0xaaaaaaabull) >> 33);
    const int64_t room = area_room && area ? third * 5 + 5 : count;
    if (s->capacity >= room) {
      s->flags = flagged ? static_cast<uint16_t>(h.shape_flags_byte << 8) : uint16_t{0};
      const uint8_t *payload = f->buffer + KRS_HEADER_SIZE;
#ifdef KRS_BIT_EXTRACT
      if (S_use_bit_extract() && S_use_vector())
        return S_read_plain_groups(payload, payload + h.payload, s->points, count, s->entity)
                   ? KRS_OK
                   : KRS_ERR_FAILED;
#endif
      Reader r{payload, payload + h.payload, f->buffer};
      return S_read_points(r, s->points, count, s->entity) ? KRS_OK : KRS_ERR_FAILED;
    }
  }
  return KRS_PLAIN_NOT_TAKEN;
}

int S_feature_uncompress(int skip_sections, KRS_comp_feature *f, KRS_precision_context *ctx,
                         bool area_room) {
  if (f == nullptr) return KRS_ERR_FAILED;
  Header h;
  if (!S_read_header_plain(f->buffer, f->buffer_length, &h)) return KRS_ERR_FAILED;
  const int plain = S_uncompress_plain(f, h, ctx, area_room);
  if (plain != KRS_PLAIN_NOT_TAKEN) return plain;
  TqShape *s = &f->shape;
  Reader r{f->buffer + KRS_HEADER_SIZE, f->buffer + KRS_HEADER_SIZE + h.payload, f->buffer};

  const bool was_parametric = s->parametric != nullptr && (s->flags & TQ_FLAG_PARAMETRIC);
  s->flags = (h.content & KRS_CONTENT_SHAPE_FLAGS) ? static_cast<uint16_t>(h.shape_flags_byte << 8)
                                                   : uint16_t{0};
  const bool parametric = (s->flags & TQ_FLAG_PARAMETRIC) != 0;
  const int64_t z = (h.content & KRS_CONTENT_Z) ? 1 : 0;
  const int64_t m = (h.content & KRS_CONTENT_M) ? 1 : 0;
  const int64_t n = s->num_points;
  if (n < 0) return KRS_ERR_FAILED;
  // Every value takes at least one byte; an m section may be the single all-missing value.
  if (!parametric && (2 + z) * n + (n > 0 ? m : 0) > r.remaining()) return KRS_ERR_FAILED;

  const bool area = s->entity == TQ_ENTITY_AREA || s->entity == (TQ_ENTITY_AREA | 0x100);
  const int64_t room = area_room && area ? n / 3 * 5 + 5 : n;
  if (room > kInt32Max) return KRS_ERR_FAILED;
  // A record decoded into again mostly has the room and arrays already, which the allocation
  // would leave as they are: no call then.
  int status = TQ_OK;
  if (s->points == nullptr || s->capacity < room || (z && s->z == nullptr) ||
      (m && s->m == nullptr)) {
    status = TqsShapeAllocate(s, static_cast<int>(room), z ? 1 : 0, m ? 1 : 0);
    if (status != TQ_OK) return KRS_map_shape_error_to_qrv(status);
  }
  if (s->sort_store != nullptr) TqsShapeSortStoreFree(s);

  const bool more_after = !skip_sections && (h.content & (KRS_CONTENT_ANNO | KRS_CONTENT_CAD));
  if (parametric) {
    if (s->parametric == nullptr) {
      s->parametric = static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
      if (s->parametric == nullptr) return KRS_ERR_NO_MEMORY;
    }
    const uint8_t *next = S_decode_parametricShape(r.cursor, s->parametric, r.end);
    if (next == nullptr) return KRS_ERR_FAILED;
    r.cursor = next;
  } else {
    if (!S_read_points(r, s->points, n, s->entity)) return KRS_ERR_FAILED;
    if (was_parametric) {
      std::free(s->parametric);
      s->parametric = nullptr;
    }
  }

  if (z && !parametric) {
    if (s->z != nullptr) {
      if (!S_read_values(r, s->z, n, false, 0)) return KRS_ERR_FAILED;
    } else if ((m && s->m != nullptr) || more_after) {
      if (!r.skip_values(n)) return KRS_ERR_FAILED;
    }
  } else if (s->z != nullptr) {
    for (int32_t i = 0; i < s->capacity; ++i) s->z[i] = 0;
  }

  if (m && !parametric) {
    // An empty shape has no m values at all; the section is empty.
    int64_t first = 0;
    if (n > 0 && !r.int64(&first)) return KRS_ERR_FAILED;
    if (n > 0 && s->m != nullptr) {
      if (first == kAllMeasuresMissing) {
        for (int64_t i = 0; i < n; ++i) s->m[i] = -1;
      } else if (!S_read_values(r, s->m, n, true, first)) {
        return KRS_ERR_FAILED;
      }
    } else if (n > 0 && more_after && first != kAllMeasuresMissing) {
      if (!r.skip_values(n - 1)) return KRS_ERR_FAILED;
    }
  } else if (s->m != nullptr) {
    for (int32_t i = 0; i < s->capacity; ++i) s->m[i] = -1;
  }

  bool anno_read = false;
  if (!skip_sections && (h.content & KRS_CONTENT_ANNO)) {
    status = S_anno_uncompress(h.anno, (h.content & KRS_CONTENT_CAD) ? 1 : 0, r, f->anno);
    if (status != KRS_OK) return status;
    anno_read = f->anno != nullptr;
  }

  if (!skip_sections && (h.content & KRS_CONTENT_CAD) && f->cad != nullptr) {
    int32_t count = 0;
    if (!r.int32(&count) || count < 0 || r.remaining() < count) return KRS_ERR_FAILED;
    KRS_cad_blob *cad = f->cad;
    if (count > cad->capacity || cad->data == nullptr) {
      uint8_t *data = static_cast<uint8_t *>(std::realloc(cad->data, count > 0 ? count : 1));
      if (data == nullptr) {
        cad->capacity = 0;
        return KRS_ERR_NO_MEMORY;
      }
      cad->data = data;
      cad->capacity = count;
    }
    cad->count = count;
    r.bytes(cad->data, count);
  }

  if (ctx != nullptr && h.precision == 0 && (ctx->flags & KRS_CONVERT_BASIC)) {
    if (!parametric) {
      status = S_convert_basic_to_high_precision(s, ctx);
      if (status != KRS_OK) return status;
    }
    if (anno_read) {
      for (TqShape *a : {f->anno->shape1, f->anno->shape2}) {
        if (a == nullptr) continue;
        status = S_convert_basic_to_high_precision(a, ctx);
        if (status != KRS_OK) return status;
      }
    }
  }
  return KRS_OK;
}

int S_feature_compress_general(KRS_comp_feature *f, int eflags, int32_t *size);

}  // namespace

extern "C" {

uint8_t *KRS_encode_varLONG(int32_t value, uint8_t *cursor) {
  return S_encode_var<int32_t>(value, cursor);
}

const uint8_t *KRS_decode_varLONG(const uint8_t *cursor, int32_t *value) {
  return S_decode_var<int32_t>(cursor, value, nullptr);
}

const uint8_t *KRS_decode_varLONG_bounded(const uint8_t *cursor, int32_t *value,
                                          const uint8_t *end) {
  if (end == nullptr) return nullptr;
  return S_decode_var<int32_t>(cursor, value, end);
}

int KRS_size_varLONG_array(const int32_t *values, int count) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += S_size_var<int32_t>(values[i]);
  return total;
}

uint8_t *KRS_encode_varINT64(int64_t value, uint8_t *cursor) {
  return S_encode_var<int64_t>(value, cursor);
}

const uint8_t *KRS_decode_varINT64(const uint8_t *cursor, int64_t *value) {
  return S_decode_var<int64_t>(cursor, value, nullptr);
}

const uint8_t *KRS_decode_varINT64_bounded(const uint8_t *cursor, int64_t *value,
                                           const uint8_t *end) {
  if (end == nullptr) return nullptr;
  return S_decode_var<int64_t>(cursor, value, end);
}

int KRS_size_varINT64_array(const int64_t *values, int count) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += S_size_var<int64_t>(values[i]);
  return total;
}

bool_t xdr_PARAMETRIC_SHAPE(XDR *x, PARAMETRIC_SHAPE *d) {
  u_short kind = static_cast<u_short>(d->kind & 0xffff);
  if (!xdr_u_short(x, &kind)) return FALSE;
  if (x->x_op == XDR_DECODE) d->kind = kind;
  if (!xdr_u_short(x, &d->flags)) return FALSE;
  if (kind == TQ_PARAMETRIC_NONE) return TRUE;
  if (kind > TQ_PARAMETRIC_WEDGE) return FALSE;
  auto hyper = [x](int64_t *v) {
    quad_t t = *v;
    if (!xdr_hyper(x, &t)) return false;
    *v = t;
    return true;
  };
  if (!hyper(&d->center_x) || !hyper(&d->center_y)) return FALSE;
  if ((d->flags & TQ_PARAMETRIC_HAS_Z) && !hyper(&d->center_z)) return FALSE;
  if ((d->flags & TQ_PARAMETRIC_HAS_M) && !hyper(&d->center_m)) return FALSE;
  switch (kind) {
    case TQ_PARAMETRIC_CIRCLE:
      return hyper(&d->u.circle.radius) && xdr_int(x, &d->u.circle.num_points);
    case TQ_PARAMETRIC_ELLIPSE:
      return hyper(&d->u.ellipse.semi_major) && hyper(&d->u.ellipse.semi_minor) &&
             xdr_double(x, &d->u.ellipse.rotation) && xdr_int(x, &d->u.ellipse.num_points);
    default:
      return xdr_double(x, &d->u.wedge.start_angle) && xdr_double(x, &d->u.wedge.end_angle) &&
             hyper(&d->u.wedge.outer_radius) && hyper(&d->u.wedge.inner_radius) &&
             xdr_int(x, &d->u.wedge.num_points);
  }
}

int KRS_feature_compress(KRS_comp_feature *f, int eflags) {
  int32_t size = 0;
  return KRS_feature_compress_sized(f, eflags, &size);
}

int KRS_feature_compress_sized(KRS_comp_feature *f, int eflags, int32_t *size) {
  if (f == nullptr) return KRS_ERR_FAILED;
#ifdef KRS_BIT_EXTRACT
  // The plain shape most values are (x and y of two points or more; no z, m, definition,
  // annotation or CAD data) into a buffer with room for it: its pairs by the vector road and
  // its header, as the general road writes them, without that road's other sections (nor its
  // saving of registers).
  const TqShape *p = &f->shape;
  const int64_t count = p->num_points;
  if (p->z == nullptr && p->m == nullptr && p->parametric == nullptr && f->anno == nullptr &&
      f->cad == nullptr && count >= 2 && p->points != nullptr && f->buffer != nullptr &&
      f->buffer_length >= KRS_HEADER_SIZE + count * 2 * KRS_VARINT64_MAX_BYTES &&
      S_use_bit_extract() && S_use_vector()) {
    const uint8_t *w = S_write_relative_pairs_lanes(p->points, count, f->buffer + KRS_HEADER_SIZE);
    if (w == nullptr) return KRS_ERR_INVALID_SHAPE;
    const int64_t payload = (w - f->buffer) - KRS_HEADER_SIZE;
    if (payload > KRS_MAX_PAYLOAD) return KRS_ERR_TOO_MANY_POINTS;
    const bool flagged = (p->flags & 0xff00) != 0;
    S_put_header(f->buffer, static_cast<int32_t>(payload), eflags,
                 flagged ? KRS_CONTENT_SHAPE_FLAGS : 0, 0,
                 flagged ? static_cast<uint8_t>(p->flags >> 8) : uint8_t{0});
    *size = static_cast<int32_t>(payload) + KRS_HEADER_SIZE;
    return KRS_OK;
  }
#endif
  return S_feature_compress_general(f, eflags, size);
}

}  // extern "C"

namespace {

// KRS_feature_compress_sized of any record (f not null).
[[gnu::noinline]] int S_feature_compress_general(KRS_comp_feature *f, int eflags, int32_t *size) {
  TqShape *s = &f->shape;
  int content = 0, anno_flags = 0;
  const bool parametric = s->parametric != nullptr && (s->flags & TQ_FLAG_PARAMETRIC);
  const int64_t n = s->num_points;
  if (n < 0) return KRS_ERR_INVALID_SHAPE;
  const bool with_z = s->z != nullptr && (eflags & KRS_EFLAG_Z);
  const bool with_m = s->m != nullptr && (eflags & KRS_EFLAG_M);

  // Room for the first section at its largest; the buffer grows when the caller sized it short.
  int64_t need = KRS_HEADER_SIZE;
  int xdr_size = 0;
  if (parametric) {
    xdr_size = TqsNbParametricXdrSize(s->parametric);
    if (xdr_size < 0) return KRS_ERR_FAILED;
    need += xdr_size;
  } else {
    if (n > 0 && s->points == nullptr) return KRS_ERR_INVALID_SHAPE;
    need += n * (2 + int64_t{with_z} + int64_t{with_m}) * KRS_VARINT64_MAX_BYTES;
  }
  if (f->buffer == nullptr || f->buffer_length < need) {
    const int status = S_grow_buffer(f, need);
    if (status != KRS_OK) return status;
  }

  uint8_t *w = f->buffer + KRS_HEADER_SIZE;
  if (parametric) {
    XDR xdrs;
    xdrmem_create(&xdrs, reinterpret_cast<char *>(w), static_cast<u_int>(xdr_size), XDR_ENCODE);
    xdr_setpos(&xdrs, 0);
    if (!xdr_PARAMETRIC_SHAPE(&xdrs, s->parametric)) {
      xdr_destroy(&xdrs);
      return KRS_ERR_FAILED;
    }
    w += xdr_getpos(&xdrs);
    xdr_destroy(&xdrs);
    TqsNbRemoveParametricPts(s);
  } else if (n > 0) {
    // Every array of the shape is left as differences, written or not; all or nothing.
    const bool bits = S_use_bit_extract();
    int64_t *xy = reinterpret_cast<int64_t *>(s->points);
    w = S_write_relative_pairs_any(s->points, n, w, bits);
    if (w == nullptr) return KRS_ERR_INVALID_SHAPE;
    if (s->z != nullptr) {
      if (with_z) {
        w = S_write_relative_values_any(s->z, n, w, bits);
        content |= KRS_CONTENT_Z;
      }
      if (with_z ? w == nullptr : !S_make_relative(s->z, n, 1)) {
        S_make_absolute(xy, n, 2);
        S_make_absolute(xy + 1, n, 2);
        return KRS_ERR_INVALID_SHAPE;
      }
    }
    if (s->m != nullptr) {
      if (with_m) {
        w = S_write_relative_values_any(s->m, n, w, bits);
        content |= KRS_CONTENT_M;
      }
      if (with_m ? w == nullptr : !S_make_relative(s->m, n, 1)) {
        S_make_absolute(xy, n, 2);
        S_make_absolute(xy + 1, n, 2);
        if (s->z != nullptr) S_make_absolute(s->z, n, 1);
        return KRS_ERR_INVALID_SHAPE;
      }
    }
  } else {
    if (with_z) content |= KRS_CONTENT_Z;
    if (with_m) content |= KRS_CONTENT_M;
  }

  const bool want_cad = f->cad != nullptr && f->cad->count >= 1 && (eflags & KRS_EFLAG_CAD);
  bool cad_counted = false;
  if (f->anno != nullptr && (eflags & KRS_EFLAG_ANNO)) {
    KRS_annotation *a = f->anno;
    content |= KRS_CONTENT_ANNO;
    int64_t room = (w - f->buffer) + (a->block != nullptr ? kAnnoRoomWithBlock : kAnnoRoom);
    for (const TqShape *as : {a->shape1, a->shape2}) {
      if (as == nullptr) continue;
      if (as->num_points < 0 || (as->num_points > 0 && as->points == nullptr))
        return KRS_ERR_INVALID_SHAPE;
      room += S_points_of(as) *
              (kAnnoPointXY + (as->z ? kAnnoPointZM : 0) + (as->m ? kAnnoPointZM : 0));
    }
    if (want_cad) {
      room += f->cad->count + kCadCountRoom;
      cad_counted = true;
    }
    if (f->buffer_length < room) {
      const int64_t offset = w - f->buffer;
      const int status = S_grow_buffer(f, room);
      if (status != KRS_OK) return status;
      w = f->buffer + offset;
    }
    w = S_encode_var<int32_t>(a->number1, w);
    w = S_encode_var<int32_t>(a->number2, w);
    w = S_encode_var<int32_t>(a->number3, w);
    w = S_encode_var<int32_t>(a->block != nullptr ? 1 : 0, w);
    if (a->block != nullptr) {
      std::memcpy(w, a->block, kAnnoBlockSize);
      w += kAnnoBlockSize;
    }
    std::memcpy(w, a->values, kAnnoValuesSize);
    w += kAnnoValuesSize;
    struct Slot {
      TqShape *shape;
      int present, z, m;
    };
    const Slot slots[2] = {
        {a->shape1, KRS_ANNO_SHAPE1, KRS_ANNO_SHAPE1_Z, KRS_ANNO_SHAPE1_M},
        {a->shape2, KRS_ANNO_SHAPE2, KRS_ANNO_SHAPE2_Z, KRS_ANNO_SHAPE2_M},
    };
    for (const Slot &slot : slots) {
      TqShape *as = slot.shape;
      if (as == nullptr) continue;
      const int64_t p = S_points_of(as);
      w = S_encode_var<int32_t>(as->entity, w);
      w = S_encode_var<int32_t>(static_cast<int32_t>(p), w);
      // Annotation shapes may belong to another record (a copy refers to its source's), so
      // their differences are formed on the fly and the shapes stay as they are.
      int64_t *xy = reinterpret_cast<int64_t *>(as->points);
      if (!S_write_differences_pairs(xy, p, &w)) return KRS_ERR_INVALID_SHAPE;
      anno_flags |= slot.present;
      if (as->z != nullptr) {
        if (!S_write_differences(as->z, p, 1, &w)) return KRS_ERR_INVALID_SHAPE;
        anno_flags |= slot.z;
      }
      if (as->m != nullptr) {
        if (!S_write_differences(as->m, p, 1, &w)) return KRS_ERR_INVALID_SHAPE;
        anno_flags |= slot.m;
      }
    }
  }

  if (want_cad) {
    const int64_t room = (w - f->buffer) + f->cad->count + kCadCountRoom;
    if (!cad_counted && f->buffer_length < room) {
      const int64_t offset = w - f->buffer;
      const int status = S_grow_buffer(f, room);
      if (status != KRS_OK) return status;
      w = f->buffer + offset;
    }
    content |= KRS_CONTENT_CAD;
    w = S_encode_var<int32_t>(f->cad->count, w);
    std::memcpy(w, f->cad->data, static_cast<size_t>(f->cad->count));
    w += f->cad->count;
  }

  uint8_t flags_byte = 0;
  if (s->flags & 0xff00) {
    content |= KRS_CONTENT_SHAPE_FLAGS;
    flags_byte = static_cast<uint8_t>(s->flags >> 8);
  }
  const int64_t payload = (w - f->buffer) - KRS_HEADER_SIZE;
  // The length field holds a varLONG of at most four bytes.
  if (payload > KRS_MAX_PAYLOAD) return KRS_ERR_TOO_MANY_POINTS;
  S_put_header(f->buffer, static_cast<int32_t>(payload), eflags, content, anno_flags, flags_byte);
  *size = static_cast<int32_t>(payload) + KRS_HEADER_SIZE;
  return KRS_OK;
}

}  // namespace

extern "C" {

int KRS_feature_uncompress(int skip_sections, KRS_comp_feature *feature,
                           KRS_precision_context *context) {
  return S_feature_uncompress(skip_sections, feature, context, true);
}

int KRS_feature_uncompress_plain(KRS_comp_feature *feature) {
  if (feature == nullptr) return KRS_ERR_FAILED;
  Header h;
  if (!S_read_header_plain(feature->buffer, feature->buffer_length, &h)) return KRS_ERR_FAILED;
  return S_uncompress_plain(feature, h, nullptr, true);
}

int KRS_feature_uncompress2(int skip_sections, KRS_comp_feature *feature,
                            KRS_precision_context *context) {
  return S_feature_uncompress(skip_sections, feature, context, false);
}

int KRS_get_compressed_buffer_size(const KRS_comp_feature *f) {
  if (f == nullptr || f->buffer == nullptr || f->buffer_length <= 7) return -1;
  int32_t payload = 0;
  if (S_decode_var<int32_t>(f->buffer, &payload, f->buffer + 4) == nullptr || payload < 0)
    return -1;
  return payload + KRS_HEADER_SIZE;
}

int KRS_feature_single_point(const uint8_t *buffer, int32_t length, TqSimpleIntPoint *point) {
  if constexpr (std::endian::native == std::endian::little) {
    if (point != nullptr && buffer != nullptr && length >= KRS_HEADER_SIZE) {
#ifdef KRS_BIT_EXTRACT
      const int quick = S_use_bit_extract() ? S_single_point_quick_bits(buffer, length, point)
                                            : S_single_point_quick_shifts(buffer, length, point);
#else
      const int quick = S_single_point_quick_shifts(buffer, length, point);
#endif
      if (quick >= 0) return quick == 1 ? KRS_OK : KRS_ERR_FAILED;
    }
  }
  return S_feature_single_point_general(buffer, length, point);
}

int KRS_feature_plain_points(const uint8_t *buffer, int32_t length, int32_t numpts, int entity,
                             TqSimpleIntPoint *points, int *flags) {
  Header h;
  if (points == nullptr || flags == nullptr || numpts <= 0 || !S_read_header(buffer, length, &h))
    return KRS_ERR_FAILED;
  if (h.content & (KRS_CONTENT_Z | KRS_CONTENT_M)) return KRS_ERR_FAILED;
  const int stored = (h.content & KRS_CONTENT_SHAPE_FLAGS) ? h.shape_flags_byte << 8 : 0;
  if (stored & TQ_FLAG_PARAMETRIC) return KRS_ERR_FAILED;
  Reader r{buffer + KRS_HEADER_SIZE, buffer + KRS_HEADER_SIZE + h.payload, buffer};
  // The record decoder's bound: every value takes a byte at least.
  if (2 * int64_t{numpts} > r.remaining()) return KRS_ERR_FAILED;
  if (!S_read_points(r, points, numpts, entity)) return KRS_ERR_FAILED;
  *flags = stored;
  return KRS_OK;
}

int KRS_decode_bit_extract(int allow) {
#ifdef KRS_BIT_EXTRACT
  g_bit_extract_allowed = allow != 0;
  g_bit_extract_use = -1;
#else
  (void)allow;
#endif
  return S_use_bit_extract() ? 1 : 0;
}

int KRS_decode_vector(int allow) {
#ifdef KRS_BIT_EXTRACT
  g_vector_allowed = allow != 0;
  g_vector_use = -1;
  return S_use_vector() ? 1 : 0;
#else
  (void)allow;
  return 0;
#endif
}

int KRS_encode_single_point(const TqSimpleIntPoint *point, uint8_t *buffer, int32_t room) {
  if (point == nullptr || buffer == nullptr ||
      room < KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES || !S_InGrid(point->x) ||
      !S_InGrid(point->y))
    return KRS_ERR_FAILED;
  /* The payload's length (at most 16, one byte of its varLONG) in three zero bytes, high
   * precision, no z, m, annotation or shape flags. */
  if constexpr (std::endian::native == std::endian::little) {
#ifdef KRS_BIT_EXTRACT
    if (S_use_bit_extract()) return S_encode_single_point_bits(point, buffer);
#endif
    uint8_t *w = S_encode_grid_roomy(static_cast<uint64_t>(point->x), buffer + KRS_HEADER_SIZE);
    w = S_encode_grid_roomy(static_cast<uint64_t>(point->y), w);
    const int32_t payload = static_cast<int32_t>(w - buffer) - KRS_HEADER_SIZE;
    const uint64_t word = static_cast<uint64_t>(payload) | (uint64_t{1} << 32);
    static_assert(sizeof word == KRS_HEADER_SIZE, "the header is one word");
    std::memcpy(buffer, &word, sizeof word);
    return payload + KRS_HEADER_SIZE;
  }
  uint8_t *w = S_write_pairs(point, 1, buffer + KRS_HEADER_SIZE);
  const int32_t payload = static_cast<int32_t>(w - buffer) - KRS_HEADER_SIZE;
  const uint8_t header[KRS_HEADER_SIZE] = {static_cast<uint8_t>(payload), 0, 0, 0, 1, 0, 0, 0};
  std::memcpy(buffer, header, sizeof header);
  return payload + KRS_HEADER_SIZE;
}

int KRS_uncompress_anno(int anno_flags, int cad_wanted, const uint8_t **cursor,
                        KRS_annotation *record) {
  if (cursor == nullptr || *cursor == nullptr) return KRS_ERR_FAILED;
  Reader r{*cursor, nullptr, nullptr};
  const int status = S_anno_uncompress(anno_flags, cad_wanted, r, record);
  if (status == KRS_OK) *cursor = r.cursor;
  return status;
}

int KRS_uncompress_anno_bounded(int anno_flags, int cad_wanted, const uint8_t **cursor,
                                KRS_annotation *record, const uint8_t *end) {
  if (cursor == nullptr || *cursor == nullptr || end == nullptr || end < *cursor)
    return KRS_ERR_FAILED;
  Reader r{*cursor, end, nullptr};
  const int status = S_anno_uncompress(anno_flags, cad_wanted, r, record);
  if (status == KRS_OK) *cursor = r.cursor;
  return status;
}

}  // extern "C"

// ---- A stored shape read for its coordinates ----

namespace {

// Point comparisons the ring search may spend per point before the shape is left to the
// shape-based writer (many holes in one large part).
constexpr int64_t kRingSearchPerPoint = 64;
constexpr int64_t kRingSearchBase = 4096;

// Little-endian output, as the WKB writer writes on any host.
struct S_LittleOut {
  uint8_t *p;
  void Byte(uint8_t b) { *p++ = b; }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
  }
  void F64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &bits, 8);
      p += 8;
    } else {
      for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(bits >> (8 * i));
    }
  }
};

// A double as eight little-endian bytes at p.
inline void S_PutF64(uint8_t *p, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &bits, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
}

template <class T>
bool S_Regrow(T **array, int64_t n) {
  std::free(*array);
  *array = static_cast<T *>(std::malloc(sizeof(T) * static_cast<size_t>(n > 0 ? n : 1)));
  return *array != nullptr;
}

// The stored flags an area must have to be written without building it: its rings were tested
// and none are joined (otherwise the writer would split joined rings first).
constexpr int kRingFlags =
    TQ_FLAG_INCLUSIONS_ARE_RINGS | TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND;

// ---- The one-pass road of plain values ----

// The WKB size of a plain value of n points: its kind's heads, one run.
inline int64_t S_plain_wkb_size(int64_t n, bool multi, bool area) {
  return 16 * n + 9 + (area ? 4 : 0) + (multi ? 9 : 0);
}

// The two differences of a pair whose forms both end within word (the eight bytes from the
// pair's start), read as S_read_pairs_fast reads them: the bytes they take, or 0 when the second
// form does not end within the word.
[[gnu::always_inline]] inline int S_pair_word_shifts(uint64_t word, int64_t *dx, int64_t *dy) {
  const uint64_t stops = ~word & 0x8080808080808080ull;
  const uint64_t second = stops & (stops - 1);
  if (second == 0) return 0;
  word &= second ^ (second - 1);
  uint64_t g = word & 0x7f7f7f7f7f7f7f7full;
  g -= (g >> 1) & 0x3f803f803f803f80ull;
  g = ((g & 0x3fff00003fff0000ull) >> 2) | (g & 0x00003fff00003fffull);
  g = ((g & 0x0fffffff00000000ull) >> 4) | (g & 0x000000000fffffffull);
  const int first_stop = __builtin_ctzll(stops);
  const int split = first_stop - (first_stop >> 3);
  *dx = S_group_value(g & ((uint64_t{1} << split) - 1));
  *dy = S_group_value(g >> split);
  return (__builtin_ctzll(second) >> 3) + 1;
}

// The pair at c, each form read from the word where it starts (sixteen bytes from c may be read):
// the bytes they take, or 0 when a form does not end within eight bytes.
[[gnu::always_inline]] inline int S_pair_long_shifts(const uint8_t *c, int64_t *dx, int64_t *dy) {
  const int lx = S_word_int64(S_load_word(c), dx);
  if (lx == 0) return 0;
  const int ly = S_word_int64(S_load_word(c + lx), dy);
  return ly == 0 ? 0 : lx + ly;
}

// Both readers of a pair, as S_read_pairs_fast reads it.
struct S_PairShifts {
  static uint64_t Word(uint64_t word, int64_t *dx, int64_t *dy) {
    return static_cast<uint64_t>(S_pair_word_shifts(word, dx, dy));
  }
  static uint64_t Long(const uint8_t *c, int64_t *dx, int64_t *dy) {
    return static_cast<uint64_t>(S_pair_long_shifts(c, dx, dy));
  }
};

// Where the points of a plain value go: the place of the next point, moving 16 bytes on, or
// back for a ring (the writer turns rings around), and the axes of x and y.
// When both axes have whole offsets (the usual grids), a point on the grid is converted as the
// axis converts it, (n + offset) / units, without its tests: the sum cannot overflow.
struct S_PlainOut {
  uint8_t *p;
  const tq_grid::PlaneAxis *axes;  // x, then y
  int64_t ox, oy;
  double units;
  bool low;  // offsets of -2^52 to 2^53 (KrsStoredShape's plain_low_)
};

template <bool kWhole>
[[gnu::always_inline]] inline double S_plain_x(const S_PlainOut &o, int64_t n) {
  if constexpr (kWhole) return static_cast<double>(n + o.ox) / o.units;
  return o.axes[0](n);
}
template <bool kWhole>
[[gnu::always_inline]] inline double S_plain_y(const S_PlainOut &o, int64_t n) {
  if constexpr (kWhole) return static_cast<double>(n + o.oy) / o.units;
  return o.axes[1](n);
}

// A point's x and y converted and stored at p (this road runs on little-endian hosts only). With
// whole offsets both go through one packed division: each lane is rounded as the division of its
// own value alone.
template <bool kWhole>
[[gnu::always_inline]] inline void S_plain_put(const S_PlainOut &o, uint8_t *p, int64_t x,
                                               int64_t y) {
  if constexpr (kWhole) {
    using Pair2 = double __attribute__((vector_size(16)));
    const Pair2 v = Pair2{static_cast<double>(x + o.ox), static_cast<double>(y + o.oy)} /
                    Pair2{o.units, o.units};
    static_assert(sizeof v == 16, "two doubles");
    std::memcpy(p, &v, sizeof v);
  } else {
    S_PutF64(p, S_plain_x<kWhole>(o, x));
    S_PutF64(p + 8, S_plain_y<kWhole>(o, y));
  }
}

// The points from *at on while a pair starts before stop (eight bytes from any such start may be
// read), from point *k of n, each the sum of its differences on *x and *y: on the grid,
// converted and stored. A pair whose forms do not both end within its first word is read from
// two words when it starts eight bytes or more before stop (sixteen bytes may be read), else the
// walk stops there. Stops at a form longer than eight bytes. False when a point may not stand on
// this road (off the grid, a separator, an area's first point fx, fy before its last).
template <bool kArea, bool kWhole, class Pair>
[[gnu::always_inline]] inline bool S_plain_points(const uint8_t **at, const uint8_t *stop,
                                                  int64_t *k, int64_t n,
                                                  int64_t *x, int64_t *y, int64_t fx, int64_t fy,
                                                  S_PlainOut *o) {
  constexpr ptrdiff_t kStep = kArea ? -16 : 16;
  const uint8_t *c = *at;
  int64_t i = *k, px = *x, py = *y;
  uint8_t *p = o->p;
  const int64_t last = n - 1;
  const S_PlainOut axes = *o;
  while (i < n && c < stop) {
    int64_t dx, dy;
    uint64_t taken = Pair::Word(S_load_word(c), &dx, &dy);
    if (taken == 0) {
      if (stop - c <= 8) break;
      taken = Pair::Long(c, &dx, &dy);
      if (taken == 0) break;
    }
    c += taken;
    const int64_t nx = px + dx, ny = py + dy;
    if ((static_cast<uint64_t>(nx) | static_cast<uint64_t>(ny)) >
            static_cast<uint64_t>(kGridMax) &&
        !(S_InGrid(nx) && S_InGrid(ny)))
      return false;
    if (kArea && nx == fx && ny == fy && i != last) return false;
    S_plain_put<kWhole>(axes, p, nx, ny);
    p += kStep;
    px = nx;
    py = ny;
    ++i;
  }
  *at = c;
  *k = i;
  *x = px;
  *y = py;
  o->p = p;
  return true;
}

// The points of S_plain_write (below) from point k on, whose pairs start at c, after the sums x and
// y of the point before; fx, fy: the first point.
template <bool kArea, bool kWhole, class Pair>
[[gnu::always_inline]] inline bool S_plain_rest(const Reader &r, const uint8_t *c, int64_t k,
                                                int64_t n, int64_t x, int64_t y, int64_t fx,
                                                int64_t fy, S_PlainOut *o) {
  constexpr int64_t kPairRoom = 16;
  if (r.end - c >= 8 &&
      !S_plain_points<kArea, kWhole, Pair>(&c, r.end - 7, &k, n, &x, &y, fx, fy, o))
    return false;
  const int64_t left = r.end - c;
  if (k < n && left > 0 && left < kPairRoom) {
    uint8_t tail[2 * kPairRoom] = {};
    const uint8_t *from = tail + kPairRoom - left;
    if (r.start != nullptr && r.end - r.start >= kPairRoom)
      std::memcpy(tail, r.end - kPairRoom, kPairRoom);
    else
      std::memcpy(tail + kPairRoom - left, c, static_cast<size_t>(left));
    const uint8_t *t = from;
    if (!S_plain_points<kArea, kWhole, Pair>(&t, tail + 2 * kPairRoom - 7, &k, n, &x, &y, fx,
                                             fy, o))
      return false;
    if (t > tail + kPairRoom) return false;  // the last pair ran past the end
  }
  if (k < n) return false;
  // A ring closes at its last point.
  return !kArea || (x == fx && y == fy);
}

// The first (absolute) point of a plain value at r's cursor, which moves past it: from two words
// when sixteen bytes lie ahead and each form ends within eight bytes (an absolute point's two
// forms seldom both end within one), else by the general reader. False when it cannot be read or
// lies off the grid.
template <class Pair>
[[gnu::always_inline]] inline bool S_plain_first(Reader *r, int64_t *fx, int64_t *fy) {
  constexpr int64_t kPairRoom = 16;
  const uint64_t taken = r->end - r->cursor >= kPairRoom ? Pair::Long(r->cursor, fx, fy) : 0;
  if (taken != 0)
    r->cursor += taken;
  else if (!r->int64(fx) || !r->int64(fy))
    return false;
  return S_InGrid(*fx) && S_InGrid(*fy);
}

// The n points of a plain value from r on, as S_read_points reads them: the first by
// S_plain_first; then the others straight from the bytes while eight bytes lie ahead (or
// sixteen for a pair that needs them), and the bytes left from a zero-padded copy (a pair
// running past the end is refused). o->p is the place of the first point. True when all were
// read and stored.
template <bool kArea, bool kWhole, class Pair>
[[gnu::always_inline]] inline bool S_plain_write(Reader r, int64_t n, S_PlainOut *o) {
  int64_t fx, fy;
  if (!S_plain_first<Pair>(&r, &fx, &fy)) return false;
  S_plain_put<kWhole>(*o, o->p, fx, fy);
  o->p += kArea ? -16 : 16;
  return S_plain_rest<kArea, kWhole, Pair>(r, r.cursor, 1, n, fx, fy, fx, fy, o);
}

// S_plain_write of the kind and axes: kind 0 a line, 1 an area, plus 2 for whole offsets.
template <class Pair>
[[gnu::always_inline]] inline bool S_plain_write_kind(const Reader &r, int64_t n, int kind,
                                                      S_PlainOut *o) {
  switch (kind) {
    case 0:
      return S_plain_write<false, false, Pair>(r, n, o);
    case 1:
      return S_plain_write<true, false, Pair>(r, n, o);
    case 2:
      return S_plain_write<false, true, Pair>(r, n, o);
    default:
      return S_plain_write<true, true, Pair>(r, n, o);
  }
}

// The roads' entries take the reader's three places in registers: a reader stored field by
// field before the call and copied whole after it waits for those stores to land: about 15 ns a
// value, two fifths of the writer's time on a short line.
[[gnu::noinline]] bool S_plain_write_shifts(const uint8_t *at, const uint8_t *end,
                                            const uint8_t *start, int64_t n, int kind,
                                            S_PlainOut *o) {
  return S_plain_write_kind<S_PairShifts>(Reader{at, end, start}, n, kind, o);
}

#ifdef KRS_BIT_EXTRACT
// S_pair_word_shifts and S_pair_long_shifts with bit extraction, as S_read_pairs_bits reads a
// pair.
struct S_PairBits {
  [[gnu::target("bmi,bmi2")]] static inline uint64_t Word(uint64_t word, int64_t *dx,
                                                          int64_t *dy) {
    const uint64_t stops = ~word & 0x8080808080808080ull;
    const uint64_t second = stops & (stops - 1);
    if (second == 0) return 0;
    const uint64_t first_bits = static_cast<uint64_t>(__builtin_ctzll(stops)) + 1;
    const uint64_t both_bits = static_cast<uint64_t>(__builtin_ctzll(second)) + 1;
    const uint64_t rest = word >> first_bits;
    *dx = S_signed(_pext_u64(word, _bzhi_u64(kMagnitudeBits, static_cast<unsigned>(first_bits))),
                   word);
    *dy = S_signed(
        _pext_u64(rest, _bzhi_u64(kMagnitudeBits, static_cast<unsigned>(both_bits - first_bits))),
        rest);
    // Two forms take two bytes at least: the caller's test of a pair not read falls away.
    const uint64_t taken = both_bits >> 3;
    if (taken < 2) __builtin_unreachable();
    return taken;
  }
  [[gnu::target("bmi,bmi2")]] static inline uint64_t Long(const uint8_t *c, int64_t *dx,
                                                          int64_t *dy) {
    const int lx = S_word_int64_bits(S_load_word(c), dx);
    if (lx == 0) return 0;
    const int ly = S_word_int64_bits(S_load_word(c + lx), dy);
    return ly == 0 ? 0 : static_cast<uint64_t>(lx + ly);
  }
};

[[gnu::target("bmi,bmi2"), gnu::noinline]] bool S_plain_write_bits(const uint8_t *at,
                                                                   const uint8_t *end,
                                                                   const uint8_t *start, int64_t n,
                                                                   int kind, S_PlainOut *o) {
  return S_plain_write_kind<S_PairBits>(Reader{at, end, start}, n, kind, o);
}

// ---- The one-pass writer's vector road ----
// The points of a value of whole offsets in 256-bit vectors: runs of four-byte forms decoded,
// summed, checked, converted and stored four points a step straight from the bytes (S_wide_runs),
// and other pairs decoded a block at a time into their differences, then summed, checked,
// converted and stored two points at a time (S_wide_points). The same stops as S_plain_points,
// the same sums and the same doubles (a 64-bit integer is converted to the nearest double, ties
// to even, as the scalar conversion does, and each lane is divided as the division of its own
// value alone).

// Pairs decoded before they are converted: a multiple of the two points of a vector.
constexpr int64_t kWideBlock = 64;

// Each form of four bytes in a 32-bit lane of v as its value: the first byte's six low bits and
// the seven low bits of each further byte are the magnitude (27 bits), gathered by two
// multiply-adds (the bytes times 1, 64, 1 and 128 summed in pairs, then the pairs times 1 and
// 2^13), the first byte's bit 6 the sign, applied as S_signed applies it.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i S_wide_four_values(__m256i v) {
  const __m256i groups = _mm256_and_si256(v, _mm256_set1_epi32(0x7f7f7f3f));
  const __m256i pairs =
      _mm256_maddubs_epi16(_mm256_set1_epi32(static_cast<int32_t>(0x80014001u)), groups);
  const __m256i mag = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x20000001));
  // All ones in a lane whose sign bit is set.
  const __m256i negative = _mm256_srai_epi32(_mm256_slli_epi32(v, 25), 31);
  return _mm256_sub_epi32(_mm256_xor_si256(mag, negative), negative);
}

// The differences of four pairs whose eight forms all take four bytes (the stop bit of every
// fourth byte clear, every other one set), from the 32 bytes at c into d; false (nothing
// written) for any other bytes.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_wide_four_pairs(const uint8_t *c,
                                                                          int64_t *d) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c));
  if (_mm256_movemask_epi8(v) != 0x77777777) return false;
  const __m256i values = S_wide_four_values(v);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(d),
                      _mm256_cvtepi32_epi64(_mm256_castsi256_si128(values)));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 4),
                      _mm256_cvtepi32_epi64(_mm256_extracti128_si256(values, 1)));
  return true;
}

// The same of two such pairs in the 16 bytes at c.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_wide_two_pairs(const uint8_t *c,
                                                                         int64_t *d) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
  if (_mm_movemask_epi8(v) != 0x7777) return false;
  const __m256i values = S_wide_four_values(_mm256_castsi128_si256(v));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(d),
                      _mm256_cvtepi32_epi64(_mm256_castsi256_si128(values)));
  return true;
}

// At most m pairs from *at on into d (x's difference, then y's, a pair after the other), stopping
// where S_plain_points stops: at a pair that starts at or after stop (eight bytes from any start
// before it may be read), at a pair whose forms do not both end within its first word unless it
// starts eight bytes or more before stop, and at a form longer than eight bytes. The pairs
// decoded. Four (or two) pairs whose forms all take four bytes are taken in one step when the
// last of them starts before stop (the bytes read then end at most seven bytes past stop); where
// the bytes are of other forms, pairs are read one by one (one, then four after the second such
// place) before the next try.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline int64_t S_wide_differences(
    const uint8_t **at, const uint8_t *stop, int64_t *d, int64_t m) {
  const uint8_t *c = *at;
  int64_t k = 0, single = 0, missed = 0;  // single: pairs to read one by one before a next try
  while (k < m && c < stop) {
    if (single == 0) {
      if (m - k >= 4 && stop - c > 24) {
        if (S_wide_four_pairs(c, d + 2 * k)) {
          // A run of such steps without the tests of the loop around them.
          do {
            c += 32;
            k += 4;
          } while (m - k >= 4 && stop - c > 24 && S_wide_four_pairs(c, d + 2 * k));
          continue;
        }
      } else if (m - k >= 2 && stop - c > 8) {
        if (S_wide_two_pairs(c, d + 2 * k)) {
          c += 16;
          k += 2;
          continue;
        }
      }
      single = missed++ < 2 ? 1 : 4;
    }
    --single;
    // One pair as S_plain_points reads it with bit extraction.
    uint64_t taken = S_PairBits::Word(S_load_word(c), &d[2 * k], &d[2 * k + 1]);
    if (taken == 0) {
      if (stop - c <= 8) break;
      taken = S_PairBits::Long(c, &d[2 * k], &d[2 * k + 1]);
      if (taken == 0) break;
    }
    c += taken;
    ++k;
  }
  *at = c;
  return k;
}

// What the vector road converts with: the constants of a value's axes and the sums so far.
struct S_WideSums {
  __m256i past, first;
  __m256d offsets, units;
  __m256i high_exponent, low_exponent;
  __m256d both_exponents;
  __m256i last;     // the last point's x and y, twice
  __m256i on_grid;  // the top bit of every lane stays set while every sum lies on the grid
};

// Two points from their differences at g: summed after s->last, checked, converted and divided.
// *points: their sums. kLow: the sums are taken to lie below 2^52 (checked against s->past, set
// to 2^52) and s->offsets holds 2^52 less each offset, exactly.
template <bool kLow>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d S_wide_two(S_WideSums *s,
                                                                      const int64_t *g,
                                                                      __m256i *points) {
  __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(g));
  // The sums of x and y from the point before.
  d = _mm256_add_epi64(d, _mm256_permute2x128_si256(d, d, 0x08));
  const __m256i p = _mm256_add_epi64(d, s->last);
  s->last = _mm256_permute2x128_si256(p, p, 0x11);
  // On the grid: at least 0 and less than 2^53 + 1, where no sum wraps round (the sums of a
  // point off the grid are kept here even when a later one wraps).
  s->on_grid = _mm256_and_si256(s->on_grid, _mm256_andnot_si256(p, _mm256_sub_epi64(p, s->past)));
  if constexpr (kLow) {
    // A sum below 2^52 in the low bits of 2^52 is 2^52 more than itself, exactly; less 2^52
    // less the offset, rounded once, as the conversion of the integer sum rounds.
    *points = p;
    const __m256d shifted = _mm256_castsi256_pd(_mm256_or_si256(p, s->low_exponent));
    return _mm256_div_pd(_mm256_sub_pd(shifted, s->offsets), s->units);
  }
  const __m256d high =
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(p, 32), s->high_exponent));
  const __m256d low = _mm256_castsi256_pd(_mm256_blend_epi32(p, s->low_exponent, 0xaa));
  const __m256d exact = _mm256_add_pd(_mm256_sub_pd(high, s->both_exponents), low);
  *points = p;
  // One rounding of the exact sum and offset, as the conversion of their integer sum rounds.
  return _mm256_div_pd(_mm256_add_pd(exact, s->offsets), s->units);
}

// Pairs of the points at p where the first point of a ring comes back (bits 0 and 2).
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned S_wide_back(const S_WideSums &s,
                                                                        __m256i p) {
  const unsigned same = static_cast<unsigned>(
      _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(p, s.first))));
  return same & (same >> 1) & 5u;
}

// The m pairs of differences at g (room for four values past them, zeroed here) as the points after
// *x, *y: summed, converted and stored from o->p on (backwards for a ring), *x, *y and o->p
// moved past them, two points at a time. ends: the block holds the value's last point. False
// when a point is off the grid, or a ring's first point fx, fy comes back before its last point.
// kLow (offsets of -2^52 to 2^53): the sums are converted as below 2^52; false, and nothing
// moved, where one is not or the block is turned down (the caller then converts it again
// without kLow).
template <bool kArea, bool kLow>
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_wide_convert(int64_t *g, int64_t m,
                                                                       bool ends, int64_t *x,
                                                                       int64_t *y, int64_t fx,
                                                                       int64_t fy, S_PlainOut *o) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(g + 2 * m), _mm256_setzero_si256());
  S_WideSums s;
  s.past = _mm256_set1_epi64x(kLow ? int64_t{1} << 52 : kGridMax + 1);
  s.first = _mm256_set_epi64x(fy, fx, fy, fx);
  // The offsets are whole numbers of at most 2^53 steps: exact as doubles; with kLow, 2^52 less
  // each lies between -2^52 and 2^53, exact too.
  const int64_t bx = kLow ? (int64_t{1} << 52) - o->ox : o->ox;
  const int64_t by = kLow ? (int64_t{1} << 52) - o->oy : o->oy;
  s.offsets = _mm256_set_pd(static_cast<double>(by), static_cast<double>(bx),
                            static_cast<double>(by), static_cast<double>(bx));
  s.units = _mm256_set1_pd(o->units);
  // A sum on the grid (at most 2^53) to a double, exactly: its high and low 32 bits as the low
  // bits of 2^84 and of 2^52, whose sum less both is the sum itself.
  s.high_exponent = _mm256_set1_epi64x(0x4530000000000000);         // 2^84
  s.low_exponent = _mm256_set1_epi64x(0x4330000000000000);          // 2^52
  s.both_exponents = _mm256_set1_pd(19342813118337666422669312.0);  // 2^84 + 2^52
  s.last = _mm256_set_epi64x(*y, *x, *y, *x);
  s.on_grid = _mm256_set1_epi64x(-1);
  unsigned back = 0;  // pairs where a ring's first point came back
  uint8_t *p = o->p;
  // Whole vectors; a ring's last point, which may be its first, is left to the end.
  const int64_t whole = kArea && ends ? (m - 1) & ~int64_t{1} : m & ~int64_t{1};
  __m256i points;
  for (int64_t j = 0; j < whole; j += 2) {
    const __m256d v = S_wide_two<kLow>(&s, g + 2 * j, &points);
    if constexpr (kArea) {
      back |= S_wide_back(s, points);
      _mm256_storeu_pd(reinterpret_cast<double *>(p - 16), _mm256_permute4x64_pd(v, 0x4e));
      p -= 32;
    } else {
      _mm256_storeu_pd(reinterpret_cast<double *>(p), v);
      p += 32;
    }
  }
  // One point, or a ring's last two (past the m pairs the differences are zero: those lanes
  // repeat the last point).
  if (whole < m) {
    const __m256d v = S_wide_two<kLow>(&s, g + 2 * whole, &points);
    const bool two = m - whole == 2;
    if constexpr (kArea) {
      // The first of two may not be the ring's first point; the value's last point may.
      back |= S_wide_back(s, points) & (ends ? (two ? 1u : 0u) : 5u);
      if (two) {
        _mm256_storeu_pd(reinterpret_cast<double *>(p - 16), _mm256_permute4x64_pd(v, 0x4e));
        p -= 32;
      } else {
        _mm_storeu_pd(reinterpret_cast<double *>(p), _mm256_castpd256_pd128(v));
        p -= 16;
      }
    } else {
      _mm_storeu_pd(reinterpret_cast<double *>(p), _mm256_castpd256_pd128(v));
      p += 16;
    }
  }
  const bool on_grid = _mm256_movemask_pd(_mm256_castsi256_pd(s.on_grid)) == 0xf;
  if (kLow && (back != 0 || !on_grid)) return false;
  o->p = p;
  int64_t sums[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(sums), s.last);
  *x = sums[0];
  *y = sums[1];
  return back == 0 && on_grid;
}

// S_plain_points on the vector road (whole offsets), from c on to the end of the bytes: the
// pairs that start eight bytes or more before the end are read in place, the rest from a copy of
// the last bytes followed by zeros, into the same block of differences (each block is converted in
// one call). *x, *y: the sums before point k, then of the last point. False when the points do
// not all end within the bytes or one may not stand on this road.
template <bool kArea>
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline bool S_wide_points(
    const Reader &r, const uint8_t *c, int64_t k, int64_t n, int64_t *x, int64_t *y, int64_t fx,
    int64_t fy, S_PlainOut *o) {
  constexpr int64_t kPairRoom = 16;
  int64_t g[2 * kWideBlock + 4];  // read and written unaligned
  const uint8_t *const end = r.end;
  const bool low = o->low;
  while (k < n) {
    const int64_t want = n - k < kWideBlock ? n - k : kWideBlock;
    int64_t got = S_wide_differences(&c, end - 7, g, want);
    const int64_t left = end - c;
    if (got < want && left > 0 && left < kPairRoom) {
      // The last bytes, where a pair may start less than eight bytes before the end.
      uint8_t tail[2 * kPairRoom] = {};
      const uint8_t *from = tail + kPairRoom - left;
      if (r.start != nullptr && end - r.start >= kPairRoom)
        std::memcpy(tail, end - kPairRoom, kPairRoom);
      else
        std::memcpy(tail + kPairRoom - left, c, static_cast<size_t>(left));
      const uint8_t *t = from;
      got += S_wide_differences(&t, tail + 2 * kPairRoom - 7, g + 2 * got, want - got);
      if (t > tail + kPairRoom) return false;  // the last pair ran past the end
      c += t - from;
    }
    if (got == 0) break;
    const bool ends = k + got == n;
    if (!(low && S_wide_convert<kArea, true>(g, got, ends, x, y, fx, fy, o)) &&
        !S_wide_convert<kArea, false>(g, got, ends, x, y, fx, fy, o))
      return false;
    k += got;
    if (got < want) break;
  }
  return k == n;
}

// The runs below keep each sum with the bits of the double 2^52 added (kRunBias): a sum of 0 to
// 2^52 - 1 then holds the bits of the double 2^52 more than itself, and is one of them exactly
// when its bits from the 52nd on read those of 2^52 (0x433).
constexpr int64_t kRunBias = 0x4330000000000000;

// The running sums of two points' differences d (x, y of each): the first point's, then both.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i S_wide_pair_sums(__m256i d) {
  return _mm256_add_epi64(d, _mm256_permute2x128_si256(d, d, 0x08));
}

// All ones in the lanes of the sums q (kRunBias added) that lie on the grid below 2^52.
// exponent: 0x433 in each lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i S_wide_run_low(__m256i q,
                                                                          __m256i exponent) {
  return _mm256_cmpeq_epi64(_mm256_srli_epi64(q, 52), exponent);
}

// Whether every lane of held is all ones.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_wide_run_held(__m256i held) {
  return _mm256_movemask_pd(_mm256_castsi256_pd(held)) == 0xf;
}

// Whether an area's first point (first, twice; kRunBias added) comes back at a point of
// q, but for its second point when that is the value's last.
[[gnu::target("avx2"), gnu::always_inline]] inline bool S_wide_run_back(__m256i q, __m256i first,
                                                                        bool second_last) {
  const unsigned same =
      static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(q, first))));
  return (same & (same >> 1) & (second_last ? 1u : 5u)) != 0;
}

// The two points of q (sums below 2^52, kRunBias added) converted as S_wide_two converts such
// sums and stored at p (an area's backwards): the place after them.
template <bool kArea>
[[gnu::target("avx2"), gnu::always_inline]] inline uint8_t *S_wide_run_put(__m256i q,
                                                                           __m256d offsets,
                                                                           __m256d units,
                                                                           uint8_t *p) {
  const __m256d v = _mm256_div_pd(_mm256_sub_pd(_mm256_castsi256_pd(q), offsets), units);
  if constexpr (kArea) {
    _mm256_storeu_pd(reinterpret_cast<double *>(p - 16), _mm256_permute4x64_pd(v, 0x4e));
    return p - 32;
  }
  _mm256_storeu_pd(reinterpret_cast<double *>(p), v);
  return p + 32;
}

// Runs of pairs whose forms all take four bytes, from *at on, for offsets of -2^52 to 2^53
// (o->low): decoded, summed, checked, converted and stored four points a step straight from the
// bytes while 32 bytes from the step lie before end (then once two points when 16 bytes do), as
// S_wide_convert converts them below 2^52. Stops before other bytes and before a step with a sum
// off the grid or of 2^52 or more or where an area's first point fx, fy comes back before its
// last point: what is left goes to the roads after it (a step not taken stores nothing past
// o->p). *k, *x, *y (the sums of the point before) and o->p move past the points taken.
template <bool kArea>
[[gnu::target("avx2"), gnu::always_inline]] inline void S_wide_runs(const uint8_t **at,
                                                                    const uint8_t *end, int64_t *k,
                                                                    int64_t n, int64_t *x,
                                                                    int64_t *y, int64_t fx,
                                                                    int64_t fy, S_PlainOut *o) {
  const uint8_t *c = *at;
  int64_t i = *k;
  if (n - i < 2 || end - c < 16) return;
  const __m256i exponent = _mm256_set1_epi64x(kRunBias >> 52);
  // 2^52 less each offset, exactly (see S_wide_convert).
  const double bx = static_cast<double>((int64_t{1} << 52) - o->ox);
  const double by = static_cast<double>((int64_t{1} << 52) - o->oy);
  const __m256d offsets = _mm256_set_pd(by, bx, by, bx);
  const __m256d units = _mm256_set1_pd(o->units);
  // The first point and the sums with kRunBias added (fx, fy, *x and *y lie on the grid: no
  // sum wraps).
  const __m256i first =
      _mm256_set_epi64x(fy + kRunBias, fx + kRunBias, fy + kRunBias, fx + kRunBias);
  __m256i last = _mm256_set_epi64x(*y + kRunBias, *x + kRunBias, *y + kRunBias, *x + kRunBias);
  uint8_t *p = o->p;
  bool stopped = false;
  while (n - i >= 4 && end - c >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c));
    if (_mm256_movemask_epi8(v) != 0x77777777) {
      stopped = true;
      break;
    }
    const __m256i values = S_wide_four_values(v);
    // The step's own running sums first, then the sums before it added once: the chain from
    // step to step is one addition (the step's total). Both halves are tested at once (the
    // second half's sums mean nothing when the first half's do not hold; neither is kept then).
    const __m256i d0 = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(values));
    const __m256i d1 = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(values, 1));
    const __m256i s0 = S_wide_pair_sums(d0);
    const __m256i s1 =
        _mm256_add_epi64(S_wide_pair_sums(d1), _mm256_permute2x128_si256(s0, s0, 0x11));
    const __m256i q0 = _mm256_add_epi64(s0, last), q1 = _mm256_add_epi64(s1, last);
    if (!S_wide_run_held(
            _mm256_and_si256(S_wide_run_low(q0, exponent), S_wide_run_low(q1, exponent))) ||
        (kArea && (S_wide_run_back(q0, first, i + 1 == n - 1) ||
                   S_wide_run_back(q1, first, i + 3 == n - 1)))) {
      stopped = true;
      break;
    }
    p = S_wide_run_put<kArea>(q0, offsets, units, p);
    p = S_wide_run_put<kArea>(q1, offsets, units, p);
    last = _mm256_add_epi64(last, _mm256_permute2x128_si256(s1, s1, 0x11));
    c += 32;
    i += 4;
  }
  if (!stopped && n - i >= 2 && end - c >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
    const __m256i q0 = _mm256_add_epi64(
        S_wide_pair_sums(_mm256_cvtepi32_epi64(
            _mm256_castsi256_si128(S_wide_four_values(_mm256_castsi128_si256(v))))),
        last);
    if (_mm_movemask_epi8(v) == 0x7777 && S_wide_run_held(S_wide_run_low(q0, exponent)) &&
        !(kArea && S_wide_run_back(q0, first, i + 1 == n - 1))) {
      p = S_wide_run_put<kArea>(q0, offsets, units, p);
      last = _mm256_permute2x128_si256(q0, q0, 0x11);
      c += 16;
      i += 2;
    }
  }
  *at = c;
  *k = i;
  o->p = p;
  *x = _mm256_extract_epi64(last, 0) - kRunBias;
  *y = _mm256_extract_epi64(last, 1) - kRunBias;
}

// Fewer points than this left after the runs are converted one at a time.
constexpr int64_t kWideRest = 8;

// S_plain_write on the vector road (whole offsets, bit extraction): the first point read alone,
// the runs of four-byte forms several points a step (offsets of -2^52 to 2^53), then the points
// left one at a time when they are few, else a block at a time.
template <bool kArea>
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline bool S_wide_write(Reader r, int64_t n,
                                                                              S_PlainOut *o) {
  int64_t fx = 0, fy = 0;
  if (!S_plain_first<S_PairBits>(&r, &fx, &fy)) return false;
  S_plain_put<true>(*o, o->p, fx, fy);
  o->p += kArea ? -16 : 16;
  const uint8_t *c = r.cursor;
  int64_t k = 1, x = fx, y = fy;
  if (o->low) {
    S_wide_runs<kArea>(&c, r.end, &k, n, &x, &y, fx, fy, o);
    // A ring closes at its last point.
    if (k == n) return !kArea || (x == fx && y == fy);
  }
  if (n - k < kWideRest) return S_plain_rest<kArea, true, S_PairBits>(r, c, k, n, x, y, fx, fy, o);
  if (!S_wide_points<kArea>(r, c, k, n, &x, &y, fx, fy, o)) return false;
  // A ring closes at its last point.
  return !kArea || (x == fx && y == fy);
}

// The reader's places in registers, as S_plain_write_shifts takes them.
[[gnu::target("avx2,bmi,bmi2"), gnu::noinline]] bool S_plain_write_wide(const uint8_t *at,
                                                                        const uint8_t *end,
                                                                        const uint8_t *start,
                                                                        int64_t n, bool area,
                                                                        S_PlainOut *o) {
  const Reader r{at, end, start};
  return area ? S_wide_write<true>(r, n, o) : S_wide_write<false>(r, n, o);
}
#endif

}  // namespace

KrsStoredShape::~KrsStoredShape() {
  Trim(0);
}

void KrsStoredShape::Trim(int64_t points) {
  if (capacity_ > points) {
    std::free(xy_);
    std::free(runs_);
    std::free(part_runs_);
    xy_ = nullptr;
    runs_ = part_runs_ = nullptr;
    capacity_ = 0;
  }
  if (z_capacity_ > points) {
    std::free(z_);
    z_ = nullptr;
    z_capacity_ = 0;
  }
  if (m_capacity_ > points) {
    std::free(m_);
    m_ = nullptr;
    m_capacity_ = 0;
  }
}

bool KrsStoredShape::Reserve(int64_t n, bool z, bool m) {
  if (n > capacity_) {
    capacity_ = 0;
    // Every run holds a point at least, and every part a run.
    if (!S_Regrow(&xy_, n) || !S_Regrow(&runs_, 2 * n) || !S_Regrow(&part_runs_, n + 1))
      return false;
    capacity_ = n;
  }
  if (z && n > z_capacity_) {
    z_capacity_ = 0;
    if (!S_Regrow(&z_, n)) return false;
    z_capacity_ = n;
  }
  if (m && n > m_capacity_) {
    m_capacity_ = 0;
    if (!S_Regrow(&m_, n)) return false;
    m_capacity_ = n;
  }
  return true;
}

// The parts between separators and their runs: a line part is one run; an area part is cut
// into rings each closing where its first point comes back. A ring is taken only when its first
// point comes back exactly once in the rest of the part: there the engine's ring walks (from
// the end of the part, from the ring on, or through a sorted copy) all find the same close.
bool KrsStoredShape::FindRuns() {
  const bool multi = (entity_ & TQ_ENTITY_MULTIPART) != 0;
  const bool area = (entity_ & 0xff) == TQ_ENTITY_AREA;
  int64_t budget = kRingSearchPerPoint * count_ + kRingSearchBase;
  // Locals: the stores of runs would otherwise make every member be loaded again.
  const TqSimpleIntPoint *const xy = xy_;
  int32_t *const runs = runs_;
  const int32_t count = count_;
  int32_t parts = 0, run_count = 0;
  for (int32_t start = 0;;) {
    // The points read lie on the grid or are separators (-1, 0): x alone tells a separator.
    int32_t i = start;
    while (i < count && xy[i].x != -1) ++i;
    // An empty part, or a separator in a shape of one part, is left to the engine's walk.
    if (i == start || (!multi && i < count)) return false;
    part_runs_[parts++] = run_count;
    if (!area) {
      runs[2 * run_count] = start;
      runs[2 * run_count + 1] = i;
      ++run_count;
    } else {
      const int32_t last = i - 1;
      for (int32_t s = start; s <= last;) {
        budget -= last - s;
        if (budget < 0) return false;
        const int64_t sx = xy[s].x, sy = xy[s].y;
        int32_t close = -1, found = 0;
        for (int32_t j = s + 1; j <= last; ++j) {
          if (xy[j].x != sx || xy[j].y != sy) continue;
          ++found;
          close = j;
        }
        if (found != 1) return false;
        runs[2 * run_count] = s;
        runs[2 * run_count + 1] = close + 1;
        ++run_count;
        s = close + 1;
      }
    }
    if (i == count) break;
    start = i + 1;
  }
  part_runs_[parts] = run_count;
  parts_ = parts;
  run_count_ = run_count;
  return true;
}

int KrsStoredShape::Read(const uint8_t *buffer, int32_t length, int32_t numpts, int entity) {
  count_ = parts_ = run_count_ = 0;
  switch (entity) {
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
    case TQ_ENTITY_AREA:
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      break;
    default:
      return KRS_ERR_FAILED;
  }
  Header h;
  if (numpts <= 0 || !S_read_header(buffer, length, &h)) return KRS_ERR_FAILED;
  const bool area = (entity & 0xff) == TQ_ENTITY_AREA;
  const int flags = (h.content & KRS_CONTENT_SHAPE_FLAGS) ? h.shape_flags_byte << 8 : 0;
  if (flags & TQ_FLAG_PARAMETRIC) return KRS_ERR_FAILED;
  // An area is written without building it only when its stored flags say that its rings were
  // tested and none are joined (kRingFlags).
  if (area && (flags & kRingFlags) != TQ_FLAG_JOINED_TESTED) return KRS_ERR_FAILED;
  const bool z = (h.content & KRS_CONTENT_Z) != 0;
  const bool m = (h.content & KRS_CONTENT_M) != 0;
  Reader r{buffer + KRS_HEADER_SIZE, buffer + KRS_HEADER_SIZE + h.payload, buffer};
  const int64_t n = numpts;
  // The decoder's bound: every value takes a byte at least, the m section one at least.
  if ((2 + int64_t{z}) * n + int64_t{m} > r.remaining()) return KRS_ERR_FAILED;
  if (!Reserve(n, z, m)) return KRS_ERR_FAILED;
  if (!S_read_points(r, xy_, n, entity)) return KRS_ERR_FAILED;
  if (z && !S_read_values(r, z_, n, false, 0)) return KRS_ERR_FAILED;
  if (m) {
    int64_t first = 0;
    if (!r.int64(&first)) return KRS_ERR_FAILED;
    if (first == kAllMeasuresMissing) {
      for (int64_t i = 0; i < n; ++i) m_[i] = -1;
    } else if (!S_read_values(r, m_, n, true, first)) {
      return KRS_ERR_FAILED;
    }
  }
  count_ = numpts;
  entity_ = entity;
  has_z_ = z;
  has_m_ = m;
  if (!FindRuns()) {
    count_ = parts_ = run_count_ = 0;
    return KRS_ERR_FAILED;
  }
  return KRS_OK;
}

int64_t KrsStoredShape::WkbSize() const {
  if (count_ <= 0) return -1;
  const int64_t per = 8 * (2 + int64_t{has_z_} + int64_t{has_m_});
  const int64_t points = int64_t{count_} - (parts_ - 1);
  int64_t size;
  switch (entity_) {
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      size = per * points + 9;
      break;
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      size = per * points + 9 * int64_t{parts_} + 9;
      break;
    case TQ_ENTITY_AREA:
      size = per * points + 4 * int64_t{run_count_} + 9;
      break;
    default:
      size = per * points + 4 * int64_t{run_count_} + 9 * int64_t{parts_} + 9;
      break;
  }
  return size > kInt32Max ? -1 : size;
}

int KrsStoredShape::WriteWkb(const TqCoordRef *ref, uint8_t *out, int64_t size) const {
  if (ref == nullptr || out == nullptr || count_ <= 0 || size != WkbSize()) return KRS_ERR_FAILED;
  // Coordinates truncated to a rounding step are left to the shape-based writer.
  if (TqGlobalCoordinateTruncationFlag != 0) return KRS_ERR_FAILED;
  const bool multi = (entity_ & TQ_ENTITY_MULTIPART) != 0;
  const bool area = (entity_ & 0xff) == TQ_ENTITY_AREA;
  const uint32_t dims = (has_z_ ? 1000u : 0u) + (has_m_ ? 2000u : 0u);
  const uint32_t element = (area ? 3u : 2u) + dims;
  const KrsPlaneAxes &axes = axes_.For(*ref);
  // The axes, arrays and dimensions in locals: the output's byte stores may alias any member,
  // which would otherwise be loaded again for every point.
  const tq_grid::PlaneAxis x = axes.x, y = axes.y, z = axes.z, m = axes.m;
  const TqSimpleIntPoint *const xy = xy_;
  const int64_t *const zs = z_, *const ms = m_;
  const bool has_z = has_z_, has_m = has_m_;
  const double missing = std::numeric_limits<double>::quiet_NaN();
  S_LittleOut o{out};
  TqsPoll poll;
  // One run as its count and points; a ring backwards, as the writer turns every ring around.
  // The host is asked once per run, for all its points.
  const auto run = [&](int32_t k) {
    const int32_t first = runs_[2 * k], count = runs_[2 * k + 1] - runs_[2 * k];
    o.U32(static_cast<uint32_t>(count));
    if (poll.Due(count)) return false;
    const int32_t step = area ? -1 : 1;
    uint8_t *p = o.p;
    int32_t j = area ? first + count - 1 : first;
    if (!has_z && !has_m) {
      for (int32_t i = 0; i < count; ++i, j += step) {
        S_PutF64(p, x(xy[j].x));
        S_PutF64(p + 8, y(xy[j].y));
        p += 16;
      }
    } else {
      for (int32_t i = 0; i < count; ++i, j += step) {
        S_PutF64(p, x(xy[j].x));
        S_PutF64(p + 8, y(xy[j].y));
        p += 16;
        if (has_z) {
          S_PutF64(p, z(zs[j]));
          p += 8;
        }
        if (has_m) {
          S_PutF64(p, ms[j] < 0 ? missing : m(ms[j]));
          p += 8;
        }
      }
    }
    o.p = p;
    return true;
  };
  const auto part = [&](int32_t p) {
    if (!area) return run(part_runs_[p]);
    o.U32(static_cast<uint32_t>(part_runs_[p + 1] - part_runs_[p]));
    for (int32_t k = part_runs_[p]; k < part_runs_[p + 1]; ++k)
      if (!run(k)) return false;
    return true;
  };
  o.Byte(1);
  if (!multi) {
    o.U32(element);
    if (!part(0)) return KRS_ERR_FAILED;
  } else {
    o.U32(element + 3);
    o.U32(static_cast<uint32_t>(parts_));
    for (int32_t p = 0; p < parts_; ++p) {
      o.Byte(1);
      o.U32(element);
      if (!part(p)) return KRS_ERR_FAILED;
    }
  }
  return o.p - out == size ? KRS_OK : KRS_ERR_FAILED;
}

int KrsStoredShape::Coordinates(const TqCoordRef *ref, TqSimplePoint *xy, double *z, double *m,
                                int32_t *part_starts, int32_t *ring_starts) const {
  if (ref == nullptr || xy == nullptr || count_ <= 0 || TqGlobalCoordinateTruncationFlag != 0)
    return KRS_ERR_FAILED;
  const bool area = (entity_ & 0xff) == TQ_ENTITY_AREA;
  const KrsPlaneAxes &axes = axes_.For(*ref);
  const tq_grid::PlaneAxis &ax = axes.x, &ay = axes.y, &az = axes.z, &am = axes.m;
  const double missing = std::numeric_limits<double>::quiet_NaN();
  TqsPoll poll;
  for (int32_t p = 0; p < parts_; ++p)
    if (part_starts != nullptr) part_starts[p] = area ? part_runs_[p] : p;
  int32_t out = 0;
  for (int32_t k = 0; k < run_count_; ++k) {
    if (ring_starts != nullptr) ring_starts[k] = out;
    for (int32_t j = runs_[2 * k]; j < runs_[2 * k + 1]; ++j, ++out) {
      if (poll.Due()) return KRS_ERR_FAILED;
      xy[out].x = ax(xy_[j].x);
      xy[out].y = ay(xy_[j].y);
      if (z != nullptr) z[out] = has_z_ ? az(z_[j]) : 0.0;
      if (m != nullptr) m[out] = !has_m_ || m_[j] < 0 ? missing : am(m_[j]);
    }
  }
  return out == Points() ? KRS_OK : KRS_ERR_FAILED;
}

namespace {

// What the one-pass road needs of a plain value: its payload, the first byte that may be read,
// its points and its kind.
struct S_PlainValue {
  const uint8_t *at, *end, *start;
  int64_t n;
  bool multi, area;
};

// PlainWkbSize's answer, the value's facts in v.
[[gnu::always_inline]] inline int64_t S_plain_value(const uint8_t *buffer, int32_t length,
                                                    int32_t numpts, int entity, S_PlainValue *v) {
  if constexpr (std::endian::native != std::endian::little) return -1;
  bool multi = false, area = false;
  switch (entity) {
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      break;
    case TQ_ENTITY_AREA:
      area = true;
      break;
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      multi = true;
      break;
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      multi = area = true;
      break;
    default:
      return -1;
  }
  Header h;
  if (numpts <= 0 || !S_read_header_plain(buffer, length, &h)) return -1;
  if (h.content & (KRS_CONTENT_Z | KRS_CONTENT_M)) return -1;
  const int flags = (h.content & KRS_CONTENT_SHAPE_FLAGS) ? h.shape_flags_byte << 8 : 0;
  if (flags & TQ_FLAG_PARAMETRIC) return -1;
  if (area && (flags & kRingFlags) != TQ_FLAG_JOINED_TESTED) return -1;
  // Read's bound: every value takes a byte at least. A ring has two points at least.
  if (2 * int64_t{numpts} > h.payload || (area && numpts < 2)) return -1;
  const int64_t size = S_plain_wkb_size(numpts, multi, area);
  if (size > kInt32Max) return -1;
  v->at = buffer + KRS_HEADER_SIZE;
  v->end = v->at + h.payload;
  v->start = buffer;
  v->n = numpts;
  v->multi = multi;
  v->area = area;
  return size;
}

}  // namespace

int64_t KrsStoredShape::PlainWkbSize(const uint8_t *buffer, int32_t length, int32_t numpts,
                                     int entity) {
  plain_n_ = 0;
  S_PlainValue v;
  const int64_t size = S_plain_value(buffer, length, numpts, entity, &v);
  if (size < 0) return -1;
  plain_at_ = v.at;
  plain_end_ = v.end;
  plain_start_ = v.start;
  plain_n_ = static_cast<int32_t>(v.n);
  plain_multi_ = v.multi;
  plain_area_ = v.area;
  return size;
}

int KrsStoredShape::WritePlainWkb(const TqCoordRef *ref, uint8_t *out, int64_t size) const {
  if (plain_n_ <= 0 || size != S_plain_wkb_size(plain_n_, plain_multi_, plain_area_))
    return KRS_ERR_FAILED;
  return WritePlain(ref, out, plain_at_, plain_end_, plain_start_, plain_n_, plain_multi_,
                    plain_area_);
}

int KrsStoredShape::WritePlain(const TqCoordRef *ref, uint8_t *out, const uint8_t *at,
                               const uint8_t *end, const uint8_t *start, int64_t n, bool multi,
                               bool area) const {
  if (ref == nullptr || out == nullptr) return KRS_ERR_FAILED;
  // Coordinates truncated to a rounding step are left to the shape-based writer; the host is
  // asked once for a run as long as WriteWkb asks it for.
  if (TqGlobalCoordinateTruncationFlag != 0) return KRS_ERR_FAILED;
  if (n >= TQ_INTERRUPT_STRIDE && TqInterruptRequested() != 0) return KRS_ERR_FAILED;
  // The x and y axes of the reference, made again only when its origins or units change: the
  // three fields lie together, compared as one block of bytes.
  static_assert(offsetof(TqCoordRef, false_y) == offsetof(TqCoordRef, false_x) + 8 &&
                    offsetof(TqCoordRef, xy_units) == offsetof(TqCoordRef, false_x) + 16,
                "x and y origins and units lie together");
  const uint8_t *key = reinterpret_cast<const uint8_t *>(ref) + offsetof(TqCoordRef, false_x);
  if (!plain_axes_made_ || std::memcmp(plain_key_, key, sizeof plain_key_) != 0) {
    plain_axes_[0] = tq_grid::PlaneAxis(ref->false_x, ref->xy_units);
    plain_axes_[1] = tq_grid::PlaneAxis(ref->false_y, ref->xy_units);
    double ox = 0, oy = 0;
    plain_whole_ = tq_grid::WholeOffset(ref->false_x, ref->xy_units, &ox) &&
                   tq_grid::WholeOffset(ref->false_y, ref->xy_units, &oy);
    plain_offsets_[0] = plain_whole_ ? static_cast<int64_t>(ox) : 0;
    plain_offsets_[1] = plain_whole_ ? static_cast<int64_t>(oy) : 0;
    constexpr int64_t kLowOffset = int64_t{1} << 52;
    plain_low_ = plain_whole_ && plain_offsets_[0] >= -kLowOffset &&
                 plain_offsets_[0] <= kGridMax && plain_offsets_[1] >= -kLowOffset &&
                 plain_offsets_[1] <= kGridMax;
    std::memcpy(plain_key_, key, sizeof plain_key_);
    plain_axes_made_ = true;
  }
  // Read before the heads are written (their stores could alias them).
  const bool whole = plain_whole_;
  S_PlainOut po;
  po.axes = plain_axes_;
  po.ox = plain_offsets_[0];
  po.oy = plain_offsets_[1];
  po.units = plain_key_[2];
  po.low = plain_low_;
  // The heads as little-endian words (this road runs on such hosts only): the order mark, the
  // type, for a multi-part kind the part count and the part's own mark and type, an area's ring
  // count, and the point count.
  const uint32_t element = area ? 3u : 2u;
  uint8_t *o = out;
  const auto word = [&o](uint32_t v) {
    std::memcpy(o, &v, sizeof v);
    o += sizeof v;
  };
  *o++ = 1;
  if (multi) {
    word(element + 3);
    word(1);
    *o++ = 1;
  }
  word(element);
  if (area) word(1);
  word(static_cast<uint32_t>(n));
  po.p = o + (area ? 16 * (n - 1) : 0);
  const int kind = (area ? 1 : 0) + (whole ? 2 : 0);
#ifdef KRS_BIT_EXTRACT
  const bool read = whole && S_use_vector() ? S_plain_write_wide(at, end, start, n, area, &po)
                    : S_use_bit_extract()   ? S_plain_write_bits(at, end, start, n, kind, &po)
                                            : S_plain_write_shifts(at, end, start, n, kind, &po);
#else
  const bool read = S_plain_write_shifts(at, end, start, n, kind, &po);
#endif
  return read ? KRS_OK : KRS_ERR_FAILED;
}

// The two steps inlined into one: the value's facts stay in registers between them.
[[gnu::flatten]] int64_t KrsStoredShape::PlainWkb(const uint8_t *buffer, int32_t length,
                                                  int32_t numpts, int entity, const TqCoordRef *ref,
                                                  uint8_t *out, int64_t room) {
  plain_n_ = 0;
  S_PlainValue v;
  const int64_t size = S_plain_value(buffer, length, numpts, entity, &v);
  if (size < 0 || size > room) return -1;
  return WritePlain(ref, out, v.at, v.end, v.start, v.n, v.multi, v.area) == KRS_OK ? size : -1;
}

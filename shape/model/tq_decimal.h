/* Fixed notation with eight decimals, the form the WKT writers give coordinates in, written
 * with integer arithmetic: the exact value of the double rounded half to even at the eighth
 * decimal, the same characters as std::to_chars with chars_format::fixed and precision 8, at a
 * fraction of its cost. */
#ifndef STGEOM_TQ_DECIMAL_H
#define STGEOM_TQ_DECIMAL_H

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace tq_decimal {

/* |v| rounded half to even to a whole number of 10^-8 steps, as its whole units and its eight
 * decimals: false when v is not finite or at least 2^53 in magnitude. */
inline bool EightDecimals(double v, uint64_t *whole_out, uint64_t *fraction_out) {
  constexpr uint64_t kScale = 100000000;  // 10^8
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return false;
  int shift = 1074;  // v = mantissa / 2^shift
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  if (shift < 0) return false;
  // Whole part and the fraction's bits; the fraction times 10^8 rounded half to even.
  uint64_t whole = 0, fraction = 0;
  unsigned __int128 bits_below = 0;
  if (shift == 0) {
    whole = mantissa;
  } else if (shift >= 64) {
    bits_below = mantissa;
  } else {
    whole = mantissa >> shift;
    bits_below = mantissa & ((uint64_t{1} << shift) - 1);
  }
  // Below 2^80 (53 bits times 10^8 < 2^27); from 2^-100 on, less than half of 10^-8.
  if (shift > 0 && shift < 64) {
    // The common case (magnitudes from 2^-11): the scaled fraction's bits below the shift lie
    // in its low word, and the steps kept (below 10^8) are taken from both words.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(bits_below) * kScale;
    const uint64_t low = static_cast<uint64_t>(scaled);
    const uint64_t high = static_cast<uint64_t>(scaled >> 64);
    uint64_t kept = (low >> shift) | (high << (64 - shift));
    const uint64_t rest = low & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    // Without branches: the rest is above or below half at random.
    kept += static_cast<uint64_t>((rest > half) | ((rest == half) & ((kept & 1) != 0)));
    fraction = kept;
    if (fraction == kScale) {
      ++whole;
      fraction = 0;
    }
  } else if (shift > 0 && shift < 100) {
    const unsigned __int128 scaled = bits_below * kScale;
    unsigned __int128 kept = scaled >> shift;
    const unsigned __int128 rest = scaled - (kept << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    fraction = static_cast<uint64_t>(kept);
    if (fraction == kScale) {
      ++whole;
      fraction = 0;
    }
  }
  *whole_out = whole;
  *fraction_out = fraction;
  return true;
}

/* The sign and whole part of FixedEight for whole parts of 1000 and more, through to_chars: the
 * end of what it wrote, or null when that and the decimals do not fit. Apart from FixedEight,
 * so that its common road keeps no digit buffer. */
[[gnu::noinline]] inline char *LongWhole(char *first, char *last, bool negative, uint64_t whole) {
  char digits[20];
  const char *digits_end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  if (last - first < (negative ? 1 : 0) + (digits_end - digits) + 9) return nullptr;
  char *w = first;
  if (negative) *w++ = '-';
  std::memcpy(w, digits, static_cast<size_t>(digits_end - digits));
  return w + (digits_end - digits);
}

/* Writes v into [first, last) and answers the end of what it wrote; null when v is not finite
 * or at least 2^53 in magnitude (the caller then writes it through std::to_chars), or when it
 * does not fit. */
inline char *FixedEight(char *first, char *last, double v) {
  uint64_t whole = 0, fraction = 0;
  if (!EightDecimals(v, &whole, &fraction)) return nullptr;
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const bool negative = (std::bit_cast<uint64_t>(v) >> 63) != 0;
  char *w = first;
  // Whole parts below 1000 (degrees, small planes) straight from the table, without branches
  // on the sign or the count of digits (which change from one coordinate to the next): the
  // sign is stored and kept or not, the three digits are stored as one word with the leading
  // zeros shifted out, and the bytes past them are written over by the point and decimals.
  if (std::endian::native == std::endian::little && whole < 1000) {
    const int length = 1 + (whole >= 10 ? 1 : 0) + (whole >= 100 ? 1 : 0);
    if (last - first < (negative ? 1 : 0) + length + 9) return nullptr;
    *w = '-';
    w += negative ? 1 : 0;
    uint16_t pair;
    std::memcpy(&pair, kPairs + 2 * (whole % 100), 2);
    const uint32_t digits = (static_cast<uint32_t>('0' + whole / 100) | uint32_t{pair} << 8) >>
                            (8 * (3 - length));
    std::memcpy(w, &digits, sizeof digits);
    w += length;
  } else {
    w = LongWhole(first, last, negative, whole);
    if (w == nullptr) return nullptr;
  }
  *w++ = '.';
  // The eight decimals two at a time: fraction is below 10^8.
  const uint32_t high = static_cast<uint32_t>(fraction / 10000);
  const uint32_t low = static_cast<uint32_t>(fraction % 10000);
  std::memcpy(w, kPairs + 2 * (high / 100), 2);
  std::memcpy(w + 2, kPairs + 2 * (high % 100), 2);
  std::memcpy(w + 4, kPairs + 2 * (low / 100), 2);
  std::memcpy(w + 6, kPairs + 2 * (low % 100), 2);
  return w + 8;
}

}  // namespace tq_decimal

#endif

/* Upper-case hexadecimal digits ("0123456789ABCDEF", high nibble first) decoded a block at a
 * time, thirty-two characters in two SSE2 registers where the machine has them and else sixteen
 * in two 64-bit words: each character is checked and converted with a few operations on the whole
 * block, and its nibbles packed into bytes, without a table lookup per character. The same bytes
 * and refusals as the digit table over each character; and bytes written as such digits, sixteen
 * at a time. */
#ifndef STGEOM_TQ_HEXDIGITS_H
#define STGEOM_TQ_HEXDIGITS_H

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tq_hex {

inline constexpr char kDigits[] = "0123456789ABCDEF";

/* Value of each byte as a digit of kDigits, -1 for any other byte. */
inline constexpr std::array<int8_t, 256> kValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int8_t i = 0; i < 16; ++i) values[static_cast<unsigned char>(kDigits[i])] = i;
  return values;
}();

/* The four bytes of eight digit characters read as a little-endian word: false when one of them
 * is not a digit of kDigits. */
inline bool DecodeWord(uint64_t w, uint32_t *out) {
  constexpr uint64_t k01 = 0x0101010101010101ULL;
  constexpr uint64_t k80 = 0x8080808080808080ULL;
  /* For a byte below 0x80, adding 0x80 - c sets its top bit exactly when it is at least c and
   * carries nothing into the next byte; a byte with its top bit set fails on its own, whatever a
   * carry out of it does to its neighbour. */
  const uint64_t from_0 = w + 0x50 * k01;  // >= '0'
  const uint64_t past_9 = w + 0x46 * k01;  // >= '9' + 1
  const uint64_t from_A = w + 0x3F * k01;  // >= 'A'
  const uint64_t past_F = w + 0x39 * k01;  // >= 'F' + 1
  const uint64_t digit = ((from_0 & ~past_9) | (from_A & ~past_F)) & ~w & k80;
  if (digit != k80) return false;
  /* '0'-'9' are 0x30-0x39, 'A'-'F' 0x41-0x46: the low four bits, plus 9 where bit 6 is set. */
  const uint64_t nibbles = (w & 0x0F * k01) + ((w >> 6) & k01) * 9;
  /* Each pair of characters (first in the lower byte) to one byte in its 16-bit lane, then the
   * four lanes packed together. */
  uint64_t t = ((nibbles & 0x00FF00FF00FF00FFULL) << 4) | ((nibbles >> 8) & 0x00FF00FF00FF00FFULL);
  t = (t | (t >> 8)) & 0x0000FFFF0000FFFFULL;
  t = (t | (t >> 16)) & 0x00000000FFFFFFFFULL;
  *out = static_cast<uint32_t>(t);
  return true;
}

/* The bytes from byte `from` on, one table lookup per character. */
inline bool DecodeTail(const char *text, size_t from, size_t count, uint8_t *out) {
  int bad = 0;
  for (size_t i = from; i < count; ++i) {
    const int high = kValues[static_cast<unsigned char>(text[2 * i])];
    const int low = kValues[static_cast<unsigned char>(text[2 * i + 1])];
    bad |= high | low;
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bad >= 0;
}

/* Decodes 2 * count characters of text into count bytes at out, eight bytes at a time in two
 * words: false when any character is not a digit of kDigits (out then holds no meaning). */
inline bool DecodeWords(const char *text, size_t count, uint8_t *out) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= count; i += 8) {
      uint64_t w[2];
      std::memcpy(w, text + 2 * i, sizeof w);
      uint32_t b[2];
      if (!DecodeWord(w[0], &b[0]) || !DecodeWord(w[1], &b[1])) return false;
      std::memcpy(out + i, b, sizeof b);
    }
  }
  return DecodeTail(text, i, count, out);
}

#if defined(__SSE2__)
/* The bytes of the sixteen characters in c, in the low eight bytes of each 16-bit lane; clears
 * the lanes of valid whose character is not a digit of kDigits. */
inline __m128i DecodeBlock(__m128i c, __m128i *valid) {
  /* Distances from '0' and from 'A', compared without sign: a digit is at most 9 past '0', a
   * letter at most 5 past 'A'; every other byte, those from 0x80 up included, lies beyond. */
  const __m128i from_0 = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i from_A = _mm_sub_epi8(c, _mm_set1_epi8('A'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from_0, _mm_set1_epi8(9)), from_0);
  const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(from_A, _mm_set1_epi8(5)), from_A);
  *valid = _mm_and_si128(*valid, _mm_or_si128(digit, letter));
  /* 'A' is 17 past '0' and means 10. */
  const __m128i nibbles = _mm_sub_epi8(from_0, _mm_and_si128(letter, _mm_set1_epi8(7)));
  /* In each 16-bit lane the first character (lower byte) is the high nibble. */
  return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4),
                      _mm_srli_epi16(nibbles, 8));
}

/* The same thirty-two characters at a time in SSE2 registers (then sixteen), the refusals
 * gathered and tested once at the end. */
inline bool DecodeVector(const char *text, size_t count, uint8_t *out) {
  size_t i = 0;
  __m128i valid = _mm_set1_epi8(-1);
  for (; i + 16 <= count; i += 16) {
    const __m128i first =
        DecodeBlock(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + 2 * i)), &valid);
    const __m128i second =
        DecodeBlock(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + 2 * i + 16)), &valid);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(first, second));
  }
  if (i + 8 <= count) {
    const __m128i pairs =
        DecodeBlock(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + 2 * i)), &valid);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(pairs, pairs));
    i += 8;
  }
  if (_mm_movemask_epi8(valid) != 0xFFFF) return false;
  return DecodeTail(text, i, count, out);
}
#endif

/* Decodes 2 * count characters of text into count bytes at out: false when any character is
 * not a digit of kDigits (out then holds no meaning). */
inline bool Decode(const char *text, size_t count, uint8_t *out) {
#if defined(__SSE2__)
  return DecodeVector(text, count, out);
#else
  return DecodeWords(text, count, out);
#endif
}

/* The two digits of each byte, in the order they are written. */
inline constexpr std::array<std::array<char, 2>, 256> kPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b) pairs[b] = {kDigits[b >> 4], kDigits[b & 0xF]};
  return pairs;
}();

/* Writes the 2 * count digits of bytes at out; the end of what was written. */
inline char *Encode(const uint8_t *bytes, size_t count, char *out) {
  size_t i = 0;
#if defined(__SSE2__)
  /* Sixteen bytes at a time: their nibbles interleaved high first, each turned into its digit
   * ('0' + n, and 7 more from 10 on, where 'A' follows '9' + 8). */
  const __m128i low_nibble = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9);
  const __m128i zero_digit = _mm_set1_epi8('0'), letter_gap = _mm_set1_epi8('A' - '9' - 1);
  const auto digits = [&](__m128i n) {
    const __m128i gap = _mm_and_si128(_mm_cmpgt_epi8(n, nine), letter_gap);
    return _mm_add_epi8(_mm_add_epi8(n, zero_digit), gap);
  };
  const auto block = [&](const uint8_t *from, char *to) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    const __m128i low = _mm_and_si128(v, low_nibble);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), low_nibble);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), digits(_mm_unpacklo_epi8(high, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 16), digits(_mm_unpackhi_epi8(high, low)));
  };
  for (; i + 16 <= count; i += 16, out += 32) block(bytes + i, out);
  /* A tail behind a block: the last sixteen bytes again, their first digits written twice. */
  if (i < count && i >= 16) {
    const size_t back = 16 - (count - i);
    block(bytes + count - 16, out - 2 * back);
    return out + 2 * (count - i);
  }
#endif
  for (; i < count; ++i, out += 2) std::memcpy(out, kPairs[bytes[i]].data(), 2);
  return out;
}

}  // namespace tq_hex

#endif

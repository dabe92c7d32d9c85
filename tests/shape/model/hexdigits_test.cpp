// Hexadecimal digits decoded a block at a time (in 64-bit words, and in SSE2 registers where the
// machine has them): the same bytes as the digit table over each character for every byte value
// in every position of a block, and the same refusal of every character that is not an
// upper-case digit, wherever it stands (in a block or in the tail).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shape/model/tq_hexdigits.h"

namespace hexdigits_test {

namespace {

// The plain decoder: one table lookup per character.
bool Reference(const std::string &text, std::vector<uint8_t> *out) {
  out->assign(text.size() / 2, 0);
  bool ok = true;
  for (size_t i = 0; i < text.size() / 2; ++i) {
    const int high = tq_hex::kValues[static_cast<unsigned char>(text[2 * i])];
    const int low = tq_hex::kValues[static_cast<unsigned char>(text[2 * i + 1])];
    if (high < 0 || low < 0) ok = false;
    (*out)[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return ok;
}

std::string Hex(const std::vector<uint8_t> &bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    text += tq_hex::kDigits[b >> 4];
    text += tq_hex::kDigits[b & 15];
  }
  return text;
}

using Decoder = bool (*)(const char *, size_t, uint8_t *);

// Every block decoder the machine has, and the one Decode chooses.
std::vector<Decoder> Decoders() {
  std::vector<Decoder> decoders = {&tq_hex::Decode, &tq_hex::DecodeWords};
#if defined(__SSE2__)
  decoders.push_back(&tq_hex::DecodeVector);
#endif
  return decoders;
}

void ExpectSame(const std::string &text) {
  std::vector<uint8_t> expected;
  const bool expected_ok = Reference(text, &expected);
  for (Decoder decode : Decoders()) {
    std::vector<uint8_t> got(text.size() / 2 + 1, 0xEE);
    const bool ok = decode(text.data(), text.size() / 2, got.data());
    ASSERT_EQ(ok, expected_ok) << text;
    if (ok) {
      got.resize(text.size() / 2);
      EXPECT_EQ(got, expected) << text;
    }
  }
}

}  // namespace

TEST(HexDigits, EveryByteInEveryPositionDecodes) {
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < 19; ++at) {
      std::vector<uint8_t> bytes(19, static_cast<uint8_t>(0x5A ^ at));
      bytes[at] = static_cast<uint8_t>(b);
      const std::string text = Hex(bytes);
      for (Decoder decode : Decoders()) {
        std::vector<uint8_t> got(bytes.size());
        ASSERT_TRUE(decode(text.data(), bytes.size(), got.data())) << text;
        ASSERT_EQ(got, bytes) << text;
      }
    }
  }
}

TEST(HexDigits, EveryOtherCharacterIsRefusedWherever) {
  // Lengths whose characters fall in blocks of 32 and of 16 and in a tail.
  for (size_t length : {21, 29, 37}) {
    const std::string good = Hex(std::vector<uint8_t>(length, 0x3C));
    for (int c = 0; c < 256; ++c) {
      if (tq_hex::kValues[c] >= 0) continue;
      for (size_t at = 0; at < good.size(); ++at) {
        std::string text = good;
        text[at] = static_cast<char>(c);
        for (Decoder decode : Decoders()) {
          std::vector<uint8_t> got(text.size() / 2);
          ASSERT_FALSE(decode(text.data(), text.size() / 2, got.data()))
              << c << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(HexDigits, GeneratedTextsOfEveryLengthMatchTheTable) {
  std::mt19937 random(61);
  // Mostly digits, with lower-case digits, neighbours of the digit ranges and high bytes mixed
  // in, so that some words hold several bad characters next to good ones.
  const std::string pool = "0123456789ABCDEF0123456789ABCDEFabcdef/:@G`g\x80\xB0\xC6\xFF ";
  for (int n = 0; n < 20000; ++n) {
    const size_t length = 2 * (random() % 40);
    std::string text;
    const bool clean = random() % 2 == 0;
    for (size_t i = 0; i < length; ++i)
      text += clean ? tq_hex::kDigits[random() % 16] : pool[random() % pool.size()];
    ExpectSame(text);
  }
}


// The writer: every byte value in every position of a 16-byte block and in the tail, and lengths
// on both sides of a block, give the digits of Hex, and write nothing past them.
TEST(HexDigits, EncodeWritesTheDigitsOfEveryByte) {
  std::mt19937 random(58);
  for (size_t length = 0; length <= 70; ++length) {
    for (int value = 0; value < 256; value += length > 40 ? 51 : 1) {
      std::vector<uint8_t> bytes(length);
      for (uint8_t &b : bytes) b = static_cast<uint8_t>(random());
      if (length > 0) bytes[static_cast<size_t>(value) % length] = static_cast<uint8_t>(value);
      std::string out(2 * length + 1, '#');
      char *end = tq_hex::Encode(bytes.data(), length, out.data());
      ASSERT_EQ(end, out.data() + 2 * length);
      EXPECT_EQ(out.back(), '#');
      out.pop_back();
      EXPECT_EQ(out, Hex(bytes));
    }
  }
}

}  // namespace hexdigits_test

// A compressed-feature record for the codec tests that owns its shape arrays and buffer,
// released at scope end; the random source and the checksum of the codec's guards.
#ifndef STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H
#define STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shape/model/krs_codec.h"
#include "tests/fnv_digest.h"
#include "tests/splitmix_rng.h"

namespace krs_feature_fixture {

// The codec's guards run three times: with the encoder and decoders working pairs by the
// processor's bit extraction (where it has it) and without, and by bit extraction with the vector
// roads turned off; all must give the recorded answers.
enum CodecRoad { kShifts, kBitExtract, kBitExtractScalar };

class CodecRoadTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KRS_decode_bit_extract(GetParam() == kShifts ? 0 : 1);
    KRS_decode_vector(GetParam() == kBitExtractScalar ? 0 : 1);
  }
  void TearDown() override {
    KRS_decode_bit_extract(1);
    KRS_decode_vector(1);
  }
};

inline std::string CodecRoadName(const ::testing::TestParamInfo<int> &info) {
  return info.param == kShifts       ? "Shifts"
         : info.param == kBitExtract ? "BitExtract"
                                     : "BitExtractScalar";
}

struct Feature {
  KRS_comp_feature f{};
  Feature() { TqsShapeSetActive(&f.shape); }
  ~Feature() {
    KRS_comp_feature_free(&f);
    std::free(f.shape.parametric);
  }
};

// The same numbers on every platform.
struct CodecRng {
  test_rng::SplitMix mix;
  uint64_t Next() { return mix.Bits(); }
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  bool OneIn(uint64_t n) { return Below(n) == 0; }
  // A value of a random bit length (0 to bits), so that every encoded length turns up.
  int64_t Magnitude(int bits) {
    const int b = static_cast<int>(Below(static_cast<uint64_t>(bits) + 1));
    return b == 0 ? 0 : static_cast<int64_t>(Next() >> (64 - b));
  }
};

// FNV-1a over values and runs of bytes (each run after its length).
struct BytesChecksum : test_digest::Fnv {
  void Mix(int64_t v) { Fnv::Mix(static_cast<uint64_t>(v)); }
  void Mix(const uint8_t *p, size_t n) {
    Mix(static_cast<int64_t>(n));
    for (size_t i = 0; i < n; ++i) Byte(p[i]);
  }
};

}  // namespace krs_feature_fixture

#endif  // STGEOM_TESTS_SHAPE_MODEL_KRS_FEATURE_FIXTURE_H

// Guard of the point readers over payloads of every length from 0 to 80 bytes (and to 200), built
// of forms of 1 to 10 bytes (short and long ones, padded with empty groups, separators, values that
// leave the grid) and cut at every byte, whole and with one byte damaged: the status and points
// that the record decoder, the plain-points reader and the stored-shape reader give, for as many
// points as the payload holds, one fewer and one more. Each buffer lies in a heap block of its
// exact size. A checksum was recorded; every road (bit extraction on and off, the vector roads on
// and off) must give it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "tests/shape/model/krs_feature_fixture.h"

namespace krs_codec_ends_guard_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Rng = krs_feature_fixture::CodecRng;
using Checksum = krs_feature_fixture::BytesChecksum;
using krs_feature_fixture::Feature;

class CodecEndsGuard : public krs_feature_fixture::CodecRoadTest {};

// The header of a plain x/y line as the encoder writes it (its length field rewritten later).
Bytes LineHeader() {
  Feature f;
  EXPECT_EQ(TqsShapeAllocate(&f.f.shape, 2, 0, 0), 0);
  f.f.shape.points[0] = {1, 2};
  f.f.shape.points[1] = {3, 4};
  f.f.shape.num_points = 2;
  f.f.shape.entity = TQ_ENTITY_LINE;
  EXPECT_EQ(KRS_comp_feature_alloc2(&f.f, 2, nullptr, KRS_EFLAG_HIGH_PRECISION, 0, 0), 0);
  EXPECT_EQ(KRS_feature_compress(&f.f, KRS_EFLAG_HIGH_PRECISION), 0);
  return Bytes(f.f.buffer, f.f.buffer + KRS_HEADER_SIZE);
}

// One form of len bytes: random groups, or low ones followed by empty groups; the first form of
// a pair position may be kept positive, the last byte at times any value (beyond what the longest
// form may hold).
void AppendForm(Rng &rng, int len, bool positive, Bytes *out) {
  const int live = rng.Below(2) ? len : 1 + static_cast<int>(rng.Below(static_cast<uint64_t>(len)));
  for (int j = 0; j < len; ++j) {
    const uint8_t random = static_cast<uint8_t>(rng.Next() & 0x7f);
    uint8_t group = j < live ? random : 0;
    if (j == 0 && positive) group &= 0x3f;
    if (j == 9 && rng.Below(2)) group &= 0x01;
    out->push_back(static_cast<uint8_t>(group | (j + 1 < len ? 0x80 : 0)));
  }
}

// A stream of at least size bytes of x/y forms: the first pair kept positive, later signs mostly
// positive, lengths mostly short with a share of 5 to 10 bytes, at times a separator pair.
Bytes MakeStream(Rng &rng, size_t size) {
  Bytes s;
  const int long_share = static_cast<int>(rng.Below(4));  // 0: none, 3: many
  for (int f = 0; s.size() < size; ++f) {
    if (f >= 2 && f % 2 == 0 && rng.Below(10) == 0) {
      s.push_back(0x41);  // x = -1
      s.push_back(0x00);  // y = 0
      ++f;
      continue;
    }
    const bool long_form = long_share > 0 && rng.Below(8) < static_cast<uint64_t>(long_share);
    const int len =
        long_form ? 5 + static_cast<int>(rng.Below(6)) : 1 + static_cast<int>(rng.Below(4));
    AppendForm(rng, len, f < 2 || rng.Below(4) != 0, &s);
  }
  return s;
}

// The forms that end within the first len bytes of the stream.
int32_t WholeForms(const Bytes &stream, size_t len) {
  int32_t forms = 0;
  for (size_t i = 0; i < len; ++i)
    if ((stream[i] & 0x80) == 0) ++forms;
  return forms;
}

void DecodeInto(const Bytes &bytes, int32_t numpts, int16_t entity, Checksum *sum) {
  const size_t size = bytes.size();
  {
    Feature d;
    d.f.buffer = static_cast<uint8_t *>(std::malloc(size));
    std::memcpy(d.f.buffer, bytes.data(), size);
    d.f.buffer_length = static_cast<int32_t>(size);
    d.f.shape.num_points = numpts;
    d.f.shape.entity = entity;
    const int status = KRS_feature_uncompress(1, &d.f, nullptr);
    sum->Mix(status);
    if (status == 0)
      for (int32_t i = 0; i < numpts; ++i) {
        sum->Mix(d.f.shape.points[i].x);
        sum->Mix(d.f.shape.points[i].y);
      }
  }
  uint8_t *block = static_cast<uint8_t *>(std::malloc(size));
  std::memcpy(block, bytes.data(), size);
  if (numpts > 0) {
    std::vector<TqSimpleIntPoint> points(static_cast<size_t>(numpts));
    int flags = -1;
    const int plain = KRS_feature_plain_points(block, static_cast<int32_t>(size), numpts, entity,
                                               points.data(), &flags);
    sum->Mix(plain);
    if (plain == 0) {
      sum->Mix(flags);
      for (const TqSimpleIntPoint &p : points) {
        sum->Mix(p.x);
        sum->Mix(p.y);
      }
    }
  }
  KrsStoredShape stored;
  const int read = stored.Read(block, static_cast<int32_t>(size), numpts, entity);
  sum->Mix(read);
  if (read == 0) {
    sum->Mix(stored.Points());
    sum->Mix(stored.Parts());
    sum->Mix(stored.Runs());
    sum->Mix(stored.WkbSize());
  }
  std::free(block);
}

// Payloads of every length from 0 to longest bytes cut from streams streams long, their
// checksum; whole ones read back are counted in *read_whole.
uint64_t PayloadsChecksum(uint64_t seed, int streams, size_t longest, int64_t *read_whole_out) {
  Rng rng{seed};
  const Bytes header = LineHeader();
  EXPECT_EQ(header.size(), static_cast<size_t>(KRS_HEADER_SIZE));
  const int16_t entities[] = {TQ_ENTITY_LINE, TQ_ENTITY_AREA,
                              static_cast<int16_t>(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART)};
  Checksum sum;
  int64_t read_whole = 0;
  for (int i = 0; i < streams; ++i) {
    const Bytes stream = MakeStream(rng, longest);
    const int16_t entity = entities[rng.Below(3)];
    for (size_t len = 0; len <= longest; ++len) {
      Bytes b = header;
      std::memset(b.data(), 0, 4);
      KRS_encode_varLONG(static_cast<int32_t>(len), b.data());
      b.insert(b.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(len));
      const int32_t pairs = WholeForms(stream, len) / 2;
      // Damaged: one byte's continuation bit turned over (a form's end moved), or a byte
      // changed.
      Bytes damaged = b;
      if (len > 0) {
        const size_t at = KRS_HEADER_SIZE + rng.Below(len);
        const bool flip = rng.Below(2) != 0;
        const uint8_t any = static_cast<uint8_t>(rng.Next());
        damaged[at] = flip ? static_cast<uint8_t>(damaged[at] ^ 0x80) : any;
      }
      for (const int32_t n : {pairs, pairs - 1, pairs + 1}) {
        if (n <= 0) continue;
        DecodeInto(b, n, entity, &sum);
        DecodeInto(damaged, n, entity, &sum);
      }
      // How many whole payloads read back (so that the guard is seen to reach the points).
      if (pairs > 0) {
        std::vector<TqSimpleIntPoint> points(static_cast<size_t>(pairs));
        int flags = 0;
        if (KRS_feature_plain_points(b.data(), static_cast<int32_t>(b.size()), pairs, entity,
                                     points.data(), &flags) == 0)
          ++read_whole;
      }
    }
  }
  *read_whole_out = read_whole;
  return sum.h;
}

TEST_P(CodecEndsGuard, PayloadsOfEveryLengthCutAndDamaged) {
  int64_t read_whole = 0;
  const uint64_t sum = PayloadsChecksum(0x5eed00e1, 1000, 80, &read_whole);
  EXPECT_GT(read_whole, 30000);
  EXPECT_EQ(sum, 0x9c54002e521e328dull) << std::hex << sum << " read " << std::dec << read_whole;
}

// Longer payloads, to 200 bytes: runs of many pairs before the last bytes.
TEST_P(CodecEndsGuard, LongerPayloadsCutAndDamaged) {
  int64_t read_whole = 0;
  const uint64_t sum = PayloadsChecksum(0x5eed00e2, 300, 200, &read_whole);
  EXPECT_GT(read_whole, 15000);
  EXPECT_EQ(sum, 0x4a7819d89c4ce1abull) << std::hex << sum << " read " << std::dec << read_whole;
}

INSTANTIATE_TEST_SUITE_P(PairReaders, CodecEndsGuard,
                         ::testing::Values(krs_feature_fixture::kShifts,
                                           krs_feature_fixture::kBitExtract,
                                           krs_feature_fixture::kBitExtractScalar),
                         krs_feature_fixture::CodecRoadName);

}  // namespace

}  // namespace krs_codec_ends_guard_test

// Guard of the compressed storage form's bytes and of what its readers make of any bytes: the
// encoded bytes of generated shapes (every length of variable-length integer, both signs, with
// and without z and m, separators, single points), and the status and values that the decoders
// (the record decoder, the single-point reader, the stored-shape reader) give for those bytes,
// for damaged copies of them (bytes changed, payloads cut short, lengths that lie) and for
// random bytes. A checksum of everything was recorded; work on the encoder or the decoders
// that alters any byte, status or value fails here. Each buffer is decoded from a heap block of
// its exact size, so that the sanitizers see a read past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shape/model/krs_codec.h"
#include "tests/shape/model/krs_feature_fixture.h"

namespace krs_codec_guard_test {

namespace {

using Bytes = std::vector<uint8_t>;

class CodecGuard : public krs_feature_fixture::CodecRoadTest {};
using krs_feature_fixture::Feature;

using Rng = krs_feature_fixture::CodecRng;
using Checksum = krs_feature_fixture::BytesChecksum;

constexpr int64_t kGridMax = int64_t{1} << 53;

struct Source {
  int16_t entity = TQ_ENTITY_LINE;
  std::vector<TqSimpleIntPoint> points;
  std::vector<int64_t> z, m;
};

// A shape of 1 to 40 points near the grid's edges or anywhere on it, with steps of a random
// size; lines and areas may hold separators between parts.
Source MakeSource(Rng &rng) {
  Source s;
  const int kind = static_cast<int>(rng.Below(4));
  s.entity = kind == 0 ? TQ_ENTITY_POINT
             : kind == 1 ? static_cast<int16_t>(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART)
             : kind == 2 ? TQ_ENTITY_LINE
                         : TQ_ENTITY_AREA;
  const int n = kind == 0 ? 1 : 1 + static_cast<int>(rng.Below(40));
  const int step_bits = static_cast<int>(rng.Below(54));
  int64_t x = rng.Below(3) == 0 ? rng.Magnitude(12) : static_cast<int64_t>(rng.Below(kGridMax + 1));
  int64_t y = rng.Below(3) == 0 ? kGridMax - rng.Magnitude(12)
                                : static_cast<int64_t>(rng.Below(kGridMax + 1));
  for (int i = 0; i < n; ++i) {
    if (kind >= 2 && i > 0 && i < n - 1 && rng.Below(12) == 0) {
      s.points.push_back({-1, 0});
      continue;
    }
    x += rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits);
    y += rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits);
    x = x < 0 ? -x : x > kGridMax ? 2 * kGridMax - x : x;
    y = y < 0 ? -y : y > kGridMax ? 2 * kGridMax - y : y;
    s.points.push_back({x, y});
  }
  const int extras = static_cast<int>(rng.Below(4));
  for (int i = 0; i < n; ++i) {
    if (extras & 1) s.z.push_back(rng.Below(2) ? rng.Magnitude(62) : -rng.Magnitude(62));
    if (extras & 2) s.m.push_back(rng.Below(8) == 0 ? -1 : rng.Magnitude(40));
  }
  return s;
}

Bytes Encode(const Source &s) {
  Feature f;
  const int n = static_cast<int>(s.points.size());
  EXPECT_EQ(TqsShapeAllocate(&f.f.shape, n, s.z.empty() ? 0 : 1, s.m.empty() ? 0 : 1), 0);
  for (int i = 0; i < n; ++i) {
    f.f.shape.points[i] = s.points[i];
    if (!s.z.empty()) f.f.shape.z[i] = s.z[i];
    if (!s.m.empty()) f.f.shape.m[i] = s.m[i];
  }
  f.f.shape.num_points = n;
  f.f.shape.entity = s.entity;
  const int eflags = KRS_EFLAG_HIGH_PRECISION | (s.z.empty() ? 0 : KRS_EFLAG_Z) |
                     (s.m.empty() ? 0 : KRS_EFLAG_M);
  EXPECT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, eflags, 0, 0), 0);
  if (KRS_feature_compress(&f.f, eflags) != 0) return {};
  const int size = KRS_get_compressed_buffer_size(&f.f);
  if (size < 0) return {};
  return Bytes(f.f.buffer, f.f.buffer + size);
}

// The reader of plain x/y points against the record decoder's answer for the same bytes: the
// same points and flags where it reads them, and it reads every plain shape the decoder reads.
void ExpectPlainPointsAgree(const Bytes &bytes, int32_t numpts, int16_t entity, int status,
                            const TqShape &decoded) {
  if (numpts <= 0) return;
  uint8_t *block = static_cast<uint8_t *>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  std::vector<TqSimpleIntPoint> points(static_cast<size_t>(numpts));
  int flags = -1;
  const int plain = KRS_feature_plain_points(block, static_cast<int32_t>(bytes.size()), numpts,
                                             entity, points.data(), &flags);
  std::free(block);
  const bool plain_kind = status == 0 && bytes.size() > 5 &&
                          (bytes[5] & (KRS_CONTENT_Z | KRS_CONTENT_M)) == 0 &&
                          (decoded.flags & TQ_FLAG_PARAMETRIC) == 0;
  ASSERT_EQ(plain == KRS_OK, plain_kind) << "status " << status;
  if (plain != KRS_OK) return;
  EXPECT_EQ(flags, decoded.flags);
  for (int32_t i = 0; i < numpts; ++i) {
    ASSERT_EQ(points[static_cast<size_t>(i)].x, decoded.points[i].x) << i;
    ASSERT_EQ(points[static_cast<size_t>(i)].y, decoded.points[i].y) << i;
  }
}

// Decodes bytes given as length bytes (the block may be longer than the bytes claim) with the
// record decoder, the single-point reader and the stored-shape reader, into the checksum.
void DecodeAll(const Bytes &bytes, int32_t numpts, int16_t entity, bool want_zm, Checksum *sum) {
  const size_t size = bytes.empty() ? 1 : bytes.size();
  {
    Feature d;
    d.f.buffer = static_cast<uint8_t *>(std::malloc(size));
    if (!bytes.empty()) std::memcpy(d.f.buffer, bytes.data(), bytes.size());
    d.f.buffer_length = static_cast<int32_t>(bytes.size());
    d.f.shape.num_points = numpts;
    d.f.shape.entity = entity;
    if (want_zm) TqsShapeAllocate(&d.f.shape, 1, 1, 1);
    const int status = KRS_feature_uncompress(1, &d.f, nullptr);
    sum->Mix(status);
    ExpectPlainPointsAgree(bytes, numpts, entity, status, d.f.shape);
    if (status == 0) {
      sum->Mix(d.f.shape.flags);
      for (int32_t i = 0; i < numpts; ++i) {
        sum->Mix(d.f.shape.points[i].x);
        sum->Mix(d.f.shape.points[i].y);
        if (d.f.shape.z != nullptr) sum->Mix(d.f.shape.z[i]);
        if (d.f.shape.m != nullptr) sum->Mix(d.f.shape.m[i]);
      }
    }
  }
  uint8_t *block = static_cast<uint8_t *>(std::malloc(size));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  TqSimpleIntPoint p{0, 0};
  const int single = KRS_feature_single_point(block, static_cast<int32_t>(bytes.size()), &p);
  sum->Mix(single);
  if (single == 0) {
    sum->Mix(p.x);
    sum->Mix(p.y);
  }
  KrsStoredShape stored;
  const int read = stored.Read(block, static_cast<int32_t>(bytes.size()), numpts, entity);
  sum->Mix(read);
  if (read == 0) {
    sum->Mix(stored.Points());
    sum->Mix(stored.Parts());
    sum->Mix(stored.Runs());
    sum->Mix(stored.WkbSize());
  }
  std::free(block);
}

// A damaged copy: a byte changed, the payload cut short, the length field changed, or bytes
// appended.
Bytes Damage(const Bytes &b, Rng &rng) {
  Bytes d = b;
  switch (rng.Below(5)) {
    case 0:
      if (!d.empty()) d[rng.Below(d.size())] = static_cast<uint8_t>(rng.Next());
      break;
    case 1:
      if (!d.empty()) d[rng.Below(d.size())] ^= static_cast<uint8_t>(1u << rng.Below(8));
      break;
    case 2:
      d.resize(rng.Below(d.size() + 1));
      break;
    case 3:
      if (!d.empty()) {
        const int sign = rng.Below(2) ? 1 : -1;
        d[0] = static_cast<uint8_t>(d[0] + sign * static_cast<int>(1 + rng.Below(3)));
      }
      break;
    default:
      for (uint64_t k = rng.Below(12); k > 0; --k) d.push_back(static_cast<uint8_t>(rng.Next()));
      break;
  }
  return d;
}

TEST_P(CodecGuard, VariableLengthIntegers) {
  Rng rng{0x5eed0001};
  Checksum sum;
  uint8_t buffer[16];
  for (int i = 0; i < 200000; ++i) {
    const int64_t mag = rng.Magnitude(63);
    const int64_t v = i == 0 ? INT64_MIN : rng.Below(2) ? mag : -mag;
    uint8_t *end = KRS_encode_varINT64(v, buffer);
    sum.Mix(buffer, static_cast<size_t>(end - buffer));
    int64_t back = 0;
    const uint8_t *next = KRS_decode_varINT64_bounded(buffer, &back, end);
    ASSERT_EQ(next, end);
    sum.Mix(back);
    const int32_t v32 = static_cast<int32_t>(v >> 32);
    end = KRS_encode_varLONG(v32, buffer);
    sum.Mix(buffer, static_cast<size_t>(end - buffer));
  }
  EXPECT_EQ(sum.h, 0x8fc7d196e2e0e69full) << std::hex << sum.h;
}

TEST_P(CodecGuard, EncodedShapesAndTheirDecoding) {
  Rng rng{0x5eed0002};
  Checksum bytes_sum, decoded_sum, damaged_sum;
  for (int i = 0; i < 6000; ++i) {
    const Source s = MakeSource(rng);
    const Bytes b = Encode(s);
    bytes_sum.Mix(b.data(), b.size());
    const int32_t n = static_cast<int32_t>(s.points.size());
    const bool zm = !s.z.empty() || !s.m.empty() || rng.Below(4) == 0;
    DecodeAll(b, n, s.entity, zm, &decoded_sum);
    for (int k = 0; k < 6; ++k) {
      const Bytes d = Damage(b, rng);
      damaged_sum.Mix(d.data(), d.size());
      DecodeAll(d, n + (k == 5 ? 1 : 0), s.entity, zm, &damaged_sum);
    }
  }
  EXPECT_EQ(bytes_sum.h, 0xc9c86a1e5a358b01ull) << std::hex << bytes_sum.h;
  EXPECT_EQ(decoded_sum.h, 0x0c1deeeadc65c684ull) << std::hex << decoded_sum.h;
  EXPECT_EQ(damaged_sum.h, 0xb2470a2572d6a8e1ull) << std::hex << damaged_sum.h;
}

TEST_P(CodecGuard, SinglePoints) {
  Rng rng{0x5eed0003};
  Checksum sum;
  for (int i = 0; i < 100000; ++i) {
    const TqSimpleIntPoint p{rng.Magnitude(53), rng.Below(16) == 0 ? kGridMax : rng.Magnitude(53)};
    uint8_t buffer[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
    const int length = KRS_encode_single_point(&p, buffer, static_cast<int32_t>(sizeof buffer));
    ASSERT_GT(length, 0);
    const Bytes b(buffer, buffer + length);
    Source s;
    s.entity = TQ_ENTITY_POINT;
    s.points = {p};
    ASSERT_EQ(b, Encode(s));
    sum.Mix(b.data(), b.size());
    DecodeAll(b, 1, TQ_ENTITY_POINT, false, &sum);
    DecodeAll(Damage(b, rng), 1, TQ_ENTITY_POINT, false, &sum);
  }
  EXPECT_EQ(sum.h, 0x4f9642de50cb1c7aull) << std::hex << sum.h;
}

TEST_P(CodecGuard, RandomBytes) {
  Rng rng{0x5eed0004};
  Checksum sum;
  for (int i = 0; i < 100000; ++i) {
    Bytes b(rng.Below(40));
    for (uint8_t &c : b) c = static_cast<uint8_t>(rng.Next());
    // Mostly a plausible header: a payload length that fits, high precision, few flags.
    if (b.size() >= 8 && rng.Below(4) != 0) {
      b[0] = static_cast<uint8_t>(b.size() - 8 - (rng.Below(3) == 0 ? rng.Below(4) : 0));
      b[1] = b[2] = b[3] = 0;
      b[4] = 1;
      b[5] = static_cast<uint8_t>(rng.Below(4) == 0 ? rng.Next() : rng.Below(4));
      b[6] = 0;
      b[7] = 0;
    }
    const int16_t entity = rng.Below(2) ? TQ_ENTITY_POINT : TQ_ENTITY_LINE;
    // One draw a statement: the order of a call's arguments differs between compilers.
    const bool want_zm = rng.Below(2) != 0;
    const int32_t numpts = static_cast<int32_t>(rng.Below(4));
    DecodeAll(b, numpts, entity, want_zm, &sum);
  }
  EXPECT_EQ(sum.h, 0x86ceff180df9447bull) << std::hex << sum.h;
}

// A shape whose values take chosen numbers of bytes: each coordinate difference 1 to 8 bytes
// (the grid's reach), z differences 1 to 10, measures in runs of one-byte steps or of any length;
// a shape may hold one length throughout (runs of short or long forms) or mix them, so that
// values start and end at every offset of an eight-byte word.
Source MakeLengthSource(Rng &rng) {
  Source s;
  const int kind = static_cast<int>(rng.Below(3));
  s.entity = kind == 0   ? static_cast<int16_t>(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART)
             : kind == 1 ? TQ_ENTITY_LINE
                         : TQ_ENTITY_AREA;
  const int n = 1 + static_cast<int>(rng.Below(16));
  // 0: every length at random; 1 to 8: that length throughout; 9: three and four bytes.
  const int mode = static_cast<int>(rng.Below(10));
  const auto length = [&](int longest) {
    if (mode == 0) return 1 + static_cast<int>(rng.Below(static_cast<uint64_t>(longest)));
    if (mode == 9) return 3 + static_cast<int>(rng.Below(2));
    return mode < longest ? mode : longest;
  };
  // A magnitude whose form takes len bytes (6 bits in the first, 7 in each further one).
  const auto magnitude = [&](int len, int max_bits) {
    const int hi = len == 1 ? 6 : 6 + 7 * (len - 1);
    const int lo = len == 1 ? 0 : 6 + 7 * (len - 2) + 1;
    const int top = hi < max_bits ? hi : max_bits;
    const int bits = lo + static_cast<int>(rng.Below(static_cast<uint64_t>(top - lo + 1)));
    if (bits == 0) return int64_t{0};
    const int64_t base = int64_t{1} << (bits - 1);
    return base | static_cast<int64_t>(rng.Next() & static_cast<uint64_t>(base - 1));
  };
  // A step of the chosen length that stays on the grid (either way), else a fresh start.
  const auto step = [&](int64_t v) {
    const int64_t d = magnitude(length(8), 53);
    const bool up = rng.Below(2) != 0;
    if (up && v + d <= kGridMax) return v + d;
    if (v - d >= 0) return v - d;
    if (v + d <= kGridMax) return v + d;
    return static_cast<int64_t>(rng.Below(kGridMax + 1));
  };
  int64_t x = static_cast<int64_t>(rng.Below(kGridMax + 1)), y = rng.Magnitude(53);
  for (int i = 0; i < n; ++i) {
    if (kind >= 1 && i > 0 && i < n - 1 && rng.Below(10) == 0) {
      s.points.push_back({-1, 0});
      continue;
    }
    x = step(x);
    y = step(y);
    s.points.push_back({x, y});
  }
  const int extras = static_cast<int>(rng.Below(4));
  const bool one_byte_measures = rng.Below(2) != 0;
  constexpr int64_t kZReach = (int64_t{1} << 62) - 1;  // differences then fit 64 bits
  int64_t z = 0, m = static_cast<int64_t>(rng.Below(100));
  for (int i = 0; i < n; ++i) {
    if (extras & 1) {
      const int64_t d = magnitude(length(10), 63);
      // A step past the reach wraps round (in unsigned arithmetic) and starts again at 0.
      const auto add = [](int64_t a, int64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
      };
      z = rng.Below(2) ? (z <= kZReach - d ? add(z, d) : add(z, -d))
                       : (z >= -kZReach + d ? add(z, -d) : add(z, d));
      if (z > kZReach || z < -kZReach) z = 0;
      s.z.push_back(z);
    }
    if (extras & 2) {
      m = one_byte_measures ? m + static_cast<int64_t>(rng.Below(64)) : magnitude(length(8), 50);
      s.m.push_back(rng.Below(16) == 0 ? -1 : m);
    }
  }
  return s;
}

// The offsets at which the payload's values end, read one by one from offset 8.
std::vector<size_t> ValueEnds(const Bytes &b) {
  std::vector<size_t> ends;
  const uint8_t *p = b.data() + KRS_HEADER_SIZE, *end = b.data() + b.size();
  while (p < end) {
    int64_t v;
    p = KRS_decode_varINT64_bounded(p, &v, end);
    if (p == nullptr) break;
    ends.push_back(static_cast<size_t>(p - b.data()));
  }
  return ends;
}

TEST_P(CodecGuard, GroupLengthsAndPayloadsEndingAnywhere) {
  Rng rng{0x5eed0005};
  Checksum bytes_sum, decoded_sum, cut_sum;
  for (int i = 0; i < 3000; ++i) {
    const Source s = MakeLengthSource(rng);
    const Bytes b = Encode(s);
    ASSERT_FALSE(b.empty());
    bytes_sum.Mix(b.data(), b.size());
    const int32_t n = static_cast<int32_t>(s.points.size());
    const bool zm = !s.z.empty() || !s.m.empty() || rng.Below(4) == 0;
    DecodeAll(b, n, s.entity, zm, &decoded_sum);
    // The payload ending at every byte (its length in the header says so, the block is that
    // long): inside a value, on its last byte, on a boundary; read for all the points, for
    // those whose values end before the cut, and for one more.
    const std::vector<size_t> ends = ValueEnds(b);
    for (size_t cut = KRS_HEADER_SIZE; cut < b.size(); ++cut) {
      Bytes c(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(cut));
      std::memset(c.data(), 0, 4);
      KRS_encode_varLONG(static_cast<int32_t>(cut - KRS_HEADER_SIZE), c.data());
      int32_t whole = 0;
      while (static_cast<size_t>(whole) < ends.size() && ends[static_cast<size_t>(whole)] <= cut)
        ++whole;
      cut_sum.Mix(static_cast<int64_t>(cut));
      for (const int32_t k : {n, whole / 2, whole / 2 + 1}) DecodeAll(c, k, s.entity, zm, &cut_sum);
    }
  }
  EXPECT_EQ(bytes_sum.h, 0x0b9cf63518bdce39ull) << std::hex << bytes_sum.h;
  EXPECT_EQ(decoded_sum.h, 0xc0395f9d3a20bcb9ull) << std::hex << decoded_sum.h;
  EXPECT_EQ(cut_sum.h, 0x565d1dbd57796c15ull) << std::hex << cut_sum.h;
}

// A line or area of 2 to 2,000 points with steps of one bit length throughout (a value's bytes
// then fall into words alike over a long run) or of any length, at times a run of one-byte
// steps, with z and m at random; a few separators in longer shapes.
Source MakeLongSource(Rng &rng) {
  Source s;
  const int kind = static_cast<int>(rng.Below(4));
  s.entity = kind == 0   ? TQ_ENTITY_LINE
             : kind == 1 ? TQ_ENTITY_AREA
             : kind == 2 ? static_cast<int16_t>(TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART)
                         : TQ_ENTITY_SIMPLE_LINE;
  const int n = rng.Below(2) ? 2 + static_cast<int>(rng.Below(19))
                             : 2 + static_cast<int>(rng.Below(1999));
  const int fixed_bits = static_cast<int>(rng.Below(4)) == 0 ? -1 : static_cast<int>(rng.Below(50));
  const auto step = [&]() {
    const int bits = fixed_bits >= 0 ? fixed_bits : static_cast<int>(rng.Below(50));
    const int64_t d = bits == 0 ? 0 : static_cast<int64_t>(rng.Next() >> (64 - bits));
    return rng.Below(2) ? d : -d;
  };
  int64_t x = static_cast<int64_t>(rng.Below(kGridMax + 1));
  int64_t y = static_cast<int64_t>(rng.Below(kGridMax + 1));
  for (int i = 0; i < n; ++i) {
    if (kind == 2 && i > 1 && i < n - 2 && rng.Below(50) == 0) {
      s.points.push_back({-1, 0});
      continue;
    }
    x += step();
    y += step();
    x = x < 0 ? -x : x > kGridMax ? 2 * kGridMax - x : x;
    y = y < 0 ? -y : y > kGridMax ? 2 * kGridMax - y : y;
    s.points.push_back({x, y});
  }
  const int extras = static_cast<int>(rng.Below(4));
  int64_t m = 0;
  for (int i = 0; i < n; ++i) {
    if (extras & 1) s.z.push_back(rng.Below(2) ? rng.Magnitude(40) : -rng.Magnitude(40));
    if (extras & 2) {
      m += static_cast<int64_t>(rng.Below(64));
      s.m.push_back(rng.Below(16) == 0 ? -1 : m);
    }
  }
  return s;
}

// Decodes bytes into a record kept from one value to the next (its arrays only grow, as a call
// site that measures many values keeps them), from a block that holds bytes before and after
// the value's own, into the checksum.
void DecodeReused(const Bytes &bytes, int32_t numpts, int16_t entity, bool want_zm,
                  krs_feature_fixture::Feature *kept, Checksum *sum) {
  constexpr size_t kBefore = 20, kAfter = 13;
  Bytes block(kBefore + bytes.size() + kAfter, 0xa5);
  std::copy(bytes.begin(), bytes.end(), block.begin() + kBefore);
  KRS_comp_feature &f = kept->f;
  f.buffer = block.data() + kBefore;
  f.buffer_length = static_cast<int32_t>(bytes.size());
  f.shape.num_points = numpts;
  f.shape.entity = entity;
  if (want_zm && f.shape.z == nullptr) TqsShapeAllocate(&f.shape, 1, 1, 1);
  const int status = KRS_feature_uncompress(1, &f, nullptr);
  f.buffer = nullptr;
  f.buffer_length = 0;
  sum->Mix(status);
  if (status != 0) return;
  sum->Mix(f.shape.flags);
  for (int32_t i = 0; i < numpts; ++i) {
    sum->Mix(f.shape.points[i].x);
    sum->Mix(f.shape.points[i].y);
    if (f.shape.z != nullptr) sum->Mix(f.shape.z[i]);
    if (f.shape.m != nullptr) sum->Mix(f.shape.m[i]);
  }
}

TEST_P(CodecGuard, LongShapesIntoKeptRecords) {
  Rng rng{0x5eed0006};
  Checksum bytes_sum, decoded_sum, damaged_sum;
  krs_feature_fixture::Feature kept_plain, kept_zm;
  for (int i = 0; i < 600; ++i) {
    const Source s = MakeLongSource(rng);
    const Bytes b = Encode(s);
    ASSERT_FALSE(b.empty());
    bytes_sum.Mix(b.data(), b.size());
    const int32_t n = static_cast<int32_t>(s.points.size());
    const bool zm = !s.z.empty() || !s.m.empty();
    DecodeAll(b, n, s.entity, zm, &decoded_sum);
    DecodeReused(b, n, s.entity, false, &kept_plain, &decoded_sum);
    DecodeReused(b, n, s.entity, true, &kept_zm, &decoded_sum);
    // Damaged copies, and the payload cut at bytes near its end and anywhere in it (every byte
    // for short shapes).
    for (int k = 0; k < 4; ++k) {
      const Bytes d = Damage(b, rng);
      damaged_sum.Mix(d.data(), d.size());
      DecodeAll(d, n, s.entity, zm, &damaged_sum);
      DecodeReused(d, n, s.entity, zm, zm ? &kept_zm : &kept_plain, &damaged_sum);
    }
    const size_t payload = b.size() - KRS_HEADER_SIZE;
    for (size_t k = 0; k < 48; ++k) {
      const size_t cut = b.size() <= 120 ? KRS_HEADER_SIZE + k * payload / 48
                         : k < 24       ? b.size() - 1 - k
                                        : KRS_HEADER_SIZE + static_cast<size_t>(rng.Below(payload));
      Bytes c(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(cut));
      std::memset(c.data(), 0, 4);
      KRS_encode_varLONG(static_cast<int32_t>(cut - KRS_HEADER_SIZE), c.data());
      damaged_sum.Mix(static_cast<int64_t>(cut));
      DecodeReused(c, n, s.entity, zm, zm ? &kept_zm : &kept_plain, &damaged_sum);
      DecodeAll(c, n, s.entity, zm, &damaged_sum);
    }
  }
  EXPECT_EQ(bytes_sum.h, 0x890e98842af38c39ull) << std::hex << bytes_sum.h;
  EXPECT_EQ(decoded_sum.h, 0xb83203ef82b9f783ull) << std::hex << decoded_sum.h;
  EXPECT_EQ(damaged_sum.h, 0x33b302cd0a9c955bull) << std::hex << damaged_sum.h;
}

// The single-point reader over the header words it may meet: payload lengths of one byte and of
// longer forms (negative, zero, past the buffer), the three bytes after a one-byte length holding
// anything, every precision, content and annotation byte, and buffers longer than the value,
// each around the encoded bytes of a point whose two values take 1 to 10 bytes; then the same
// bytes with one payload byte changed and with the payload cut. Each is read from a heap block
// of its exact size.
TEST_P(CodecGuard, SinglePointHeaders) {
  Rng rng{0x5eed0007};
  Checksum sum;
  for (int i = 0; i < 60000; ++i) {
    const int bx = static_cast<int>(rng.Below(54)), by = static_cast<int>(rng.Below(54));
    int64_t x = bx == 0 ? 0 : static_cast<int64_t>(rng.Next() >> (64 - bx));
    int64_t y = by == 0 ? 0 : static_cast<int64_t>(rng.Next() >> (64 - by));
    if (rng.Below(16) == 0) x = kGridMax;
    if (rng.Below(16) == 0) y = kGridMax;
    const TqSimpleIntPoint p{x, y};
    uint8_t buffer[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
    const int length = KRS_encode_single_point(&p, buffer, static_cast<int32_t>(sizeof buffer));
    ASSERT_GT(length, 0);
    Bytes b(buffer, buffer + length);
    // Some values written by the general encoder in forms the point encoder never writes: a
    // value off the grid (negative, beyond 2^53), or of ten bytes.
    if (rng.Below(8) == 0) {
      Bytes w(KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES);
      const int64_t vx = rng.Below(2) ? -rng.Magnitude(63) : rng.Magnitude(63);
      uint8_t *end = KRS_encode_varINT64(vx, w.data() + KRS_HEADER_SIZE);
      end = KRS_encode_varINT64(y, end);
      w.resize(static_cast<size_t>(end - w.data()));
      std::memcpy(w.data(), b.data(), KRS_HEADER_SIZE);
      w[0] = static_cast<uint8_t>(w.size() - KRS_HEADER_SIZE);
      b = w;
    }
    switch (rng.Below(8)) {
      case 0:  // the bytes after a one-byte length
        for (int k = 1; k < 4; ++k)
          if (rng.Below(2)) b[static_cast<size_t>(k)] = static_cast<uint8_t>(rng.Next());
        break;
      case 1:  // precision, content and annotation bytes, and the shape flags byte
        b[4 + rng.Below(4)] = static_cast<uint8_t>(rng.Next());
        break;
      case 2:  // content and annotation bytes that read (or just fail to)
        b[5] = static_cast<uint8_t>(rng.Below(2) ? rng.Below(0x20) : 0x40 | rng.Below(0x40));
        b[6] = static_cast<uint8_t>(rng.Below(2) ? rng.Below(0x40) : 0x40 | rng.Below(2));
        break;
      case 3: {  // a length of another form: two bytes, negative, zero, or past the end
        const int kind = static_cast<int>(rng.Below(4));
        const int32_t payload = static_cast<int32_t>(b.size()) - KRS_HEADER_SIZE;
        std::memset(b.data(), 0, 4);
        const int32_t said = kind == 0 ? -payload : kind == 1 ? 0
                             : kind == 2 ? payload + 1 + static_cast<int32_t>(rng.Below(3))
                                         : payload - 1;
        KRS_encode_varLONG(said, b.data());
        if (rng.Below(2)) {  // the same length in two bytes
          b[0] = static_cast<uint8_t>(0x80 | (said < 0 ? 0x40 : 0) | ((said < 0 ? -said : said) & 0x3f));
          b[1] = static_cast<uint8_t>((said < 0 ? -said : said) >> 6);
        }
        break;
      }
      case 4:  // room after the value
        for (uint64_t k = 1 + rng.Below(12); k > 0; --k) b.push_back(static_cast<uint8_t>(rng.Next()));
        break;
      case 5:  // one payload byte changed
        if (b.size() > KRS_HEADER_SIZE)
          b[KRS_HEADER_SIZE + rng.Below(b.size() - KRS_HEADER_SIZE)] = static_cast<uint8_t>(rng.Next());
        break;
      case 6: {  // the payload cut, its length saying so
        const size_t cut = KRS_HEADER_SIZE + rng.Below(b.size() - KRS_HEADER_SIZE + 1);
        b.resize(cut);
        b[0] = static_cast<uint8_t>(cut - KRS_HEADER_SIZE);
        break;
      }
      default:
        break;
    }
    sum.Mix(b.data(), b.size());
    uint8_t *block = static_cast<uint8_t *>(std::malloc(b.size()));
    std::memcpy(block, b.data(), b.size());
    TqSimpleIntPoint q{-7, -7};
    const int status = KRS_feature_single_point(block, static_cast<int32_t>(b.size()), &q);
    std::free(block);
    sum.Mix(status);
    sum.Mix(q.x);
    sum.Mix(q.y);
    // Every read point is the record decoder's.
    Feature d;
    d.f.buffer = static_cast<uint8_t *>(std::malloc(b.size()));
    std::memcpy(d.f.buffer, b.data(), b.size());
    d.f.buffer_length = static_cast<int32_t>(b.size());
    d.f.shape.num_points = 1;
    d.f.shape.entity = TQ_ENTITY_POINT;
    if (status == KRS_OK) {
      ASSERT_EQ(KRS_feature_uncompress(1, &d.f, nullptr), KRS_OK);
      EXPECT_EQ(d.f.shape.points[0].x, q.x);
      EXPECT_EQ(d.f.shape.points[0].y, q.y);
    }
  }
  EXPECT_EQ(sum.h, 0x65d6c86e77be3524ull) << std::hex << sum.h;
}

// The encoder over values anywhere in 64 bits (off the grid, differences that overflow): its
// status, its bytes, and the arrays it leaves in the shape (differences after success, the
// values restored after an overflow), for points, lines and areas with and without z and m.
TEST_P(CodecGuard, EncoderOverAnyValues) {
  Rng rng{0x5eed0008};
  Checksum sum;
  for (int i = 0; i < 20000; ++i) {
    Source s = MakeSource(rng);
    const int n = static_cast<int>(s.points.size());
    const int wild = static_cast<int>(rng.Below(6));
    const auto any = [&rng]() {
      const uint64_t pick = rng.Below(8);
      return pick == 0   ? INT64_MIN
             : pick == 1 ? INT64_MAX
             : pick == 2 ? -rng.Magnitude(63)
                         : rng.Magnitude(63);
    };
    if (wild >= 1 && wild <= 3) {
      for (int k = 0; k < 1 + static_cast<int>(rng.Below(3)); ++k) {
        const size_t at = rng.Below(static_cast<uint64_t>(n));
        if (wild == 1) s.points[at].x = any();
        if (wild == 2) s.points[at].y = any();
        if (wild == 3 && !s.z.empty()) s.z[at] = any();
        if (wild == 3 && !s.m.empty()) s.m[at] = any();
      }
    }
    Feature f;
    ASSERT_EQ(TqsShapeAllocate(&f.f.shape, n, s.z.empty() ? 0 : 1, s.m.empty() ? 0 : 1), 0);
    for (int k = 0; k < n; ++k) {
      f.f.shape.points[k] = s.points[static_cast<size_t>(k)];
      if (!s.z.empty()) f.f.shape.z[k] = s.z[static_cast<size_t>(k)];
      if (!s.m.empty()) f.f.shape.m[k] = s.m[static_cast<size_t>(k)];
    }
    f.f.shape.num_points = n;
    f.f.shape.entity = s.entity;
    if (rng.Below(4) == 0)
      f.f.shape.flags = static_cast<uint16_t>(rng.Below(0x10000) & ~uint64_t{TQ_FLAG_PARAMETRIC});
    const int eflags = KRS_EFLAG_HIGH_PRECISION | (s.z.empty() ? 0 : KRS_EFLAG_Z) |
                       (s.m.empty() ? 0 : KRS_EFLAG_M);
    // Either sized by the record's own sizing or handed a short buffer to grow.
    if (rng.Below(2)) {
      ASSERT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, eflags, 0, 0), 0);
    } else {
      f.f.buffer = static_cast<uint8_t *>(std::malloc(4));
      f.f.buffer_length = 4;
    }
    const int status = KRS_feature_compress(&f.f, eflags);
    sum.Mix(status);
    if (status == KRS_OK) {
      const int size = KRS_get_compressed_buffer_size(&f.f);
      sum.Mix(size);
      if (size > 0) sum.Mix(f.f.buffer, static_cast<size_t>(size));
    }
    for (int k = 0; k < n; ++k) {
      sum.Mix(f.f.shape.points[k].x);
      sum.Mix(f.f.shape.points[k].y);
      if (f.f.shape.z != nullptr) sum.Mix(f.f.shape.z[k]);
      if (f.f.shape.m != nullptr) sum.Mix(f.f.shape.m[k]);
    }
  }
  EXPECT_EQ(sum.h, 0x82f83515fc693f59ull) << std::hex << sum.h;
}

// A line or area for the stored-shape reader: one to three parts between separators, an area
// part of one to three closed rings (with, now and then, a point repeated), with steps of any
// size anywhere on the grid or near its edges, and z and m.
Source MakeRunsSource(Rng &rng) {
  Source s;
  const int kind = static_cast<int>(rng.Below(5));
  const bool area = kind >= 3;
  const bool multi = kind == 1 || kind == 4;
  s.entity = static_cast<int16_t>((area ? TQ_ENTITY_AREA : kind == 2 ? TQ_ENTITY_SIMPLE_LINE
                                                                     : TQ_ENTITY_LINE) |
                                  (multi ? TQ_ENTITY_MULTIPART : 0));
  const int parts = multi ? 1 + static_cast<int>(rng.Below(3)) : 1;
  const int step_bits = static_cast<int>(rng.Below(54));
  const auto clamp = [](int64_t v) { return v < 0 ? -v : v > kGridMax ? 2 * kGridMax - v : v; };
  int64_t x = rng.Below(3) == 0 ? rng.Magnitude(12) : static_cast<int64_t>(rng.Below(kGridMax + 1));
  int64_t y = rng.Below(3) == 0 ? kGridMax - rng.Magnitude(12)
                                : static_cast<int64_t>(rng.Below(kGridMax + 1));
  const auto step = [&]() {
    x = clamp(x + (rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits)));
    y = clamp(y + (rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits)));
    s.points.push_back({x, y});
    if (rng.Below(10) == 0) s.points.push_back({x, y});
  };
  for (int p = 0; p < parts; ++p) {
    if (p > 0) s.points.push_back({-1, 0});
    if (!area) {
      for (int k = 2 + static_cast<int>(rng.Below(30)); k > 0; --k) step();
      continue;
    }
    for (int r = 1 + static_cast<int>(rng.Below(3)); r > 0; --r) {
      const size_t first = s.points.size();
      for (int k = 3 + static_cast<int>(rng.Below(12)); k > 0; --k) step();
      s.points.push_back(s.points[first]);
    }
  }
  const size_t n = s.points.size();
  const int extras = static_cast<int>(rng.Below(4));
  const bool all_missing = rng.Below(4) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (extras & 1) s.z.push_back(rng.Below(2) ? rng.Magnitude(52) : -rng.Magnitude(52));
    if (extras & 2) s.m.push_back(all_missing || rng.Below(8) == 0 ? -1 : rng.Magnitude(40));
  }
  return s;
}

Bytes EncodeFlagged(const Source &s, uint16_t flags) {
  Feature f;
  const int n = static_cast<int>(s.points.size());
  EXPECT_EQ(TqsShapeAllocate(&f.f.shape, n, s.z.empty() ? 0 : 1, s.m.empty() ? 0 : 1), 0);
  for (int i = 0; i < n; ++i) {
    f.f.shape.points[i] = s.points[static_cast<size_t>(i)];
    if (!s.z.empty()) f.f.shape.z[i] = s.z[static_cast<size_t>(i)];
    if (!s.m.empty()) f.f.shape.m[i] = s.m[static_cast<size_t>(i)];
  }
  f.f.shape.num_points = n;
  f.f.shape.entity = s.entity;
  f.f.shape.flags = flags;
  const int eflags = KRS_EFLAG_HIGH_PRECISION | (s.z.empty() ? 0 : KRS_EFLAG_Z) |
                     (s.m.empty() ? 0 : KRS_EFLAG_M);
  EXPECT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, eflags, static_cast<int16_t>(flags), 0), 0);
  EXPECT_EQ(KRS_feature_compress(&f.f, eflags), 0);
  return Bytes(f.f.buffer, f.f.buffer + KRS_get_compressed_buffer_size(&f.f));
}

// The stored-shape reader and its writers (WKB and coordinates) on one kept reader, for the
// bytes given, read from a heap block of their exact size, into the checksum.
// True when the WKB was written.
bool ReadAndWrite(KrsStoredShape *stored, const Bytes &bytes, int32_t n, int entity,
                  const TqCoordRef *grid, Checksum *sum) {
  uint8_t *block = static_cast<uint8_t *>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  const int read = stored->Read(block, static_cast<int32_t>(bytes.size()), n, entity);
  std::free(block);
  sum->Mix(read);
  if (read != KRS_OK) return false;
  sum->Mix(stored->Points());
  sum->Mix(stored->Parts());
  sum->Mix(stored->Runs());
  const int64_t size = stored->WkbSize();
  sum->Mix(size);
  if (size <= 0) return false;
  Bytes wkb(static_cast<size_t>(size));
  const int wrote = stored->WriteWkb(grid, wkb.data(), size);
  sum->Mix(wrote);
  if (wrote == KRS_OK) sum->Mix(wkb.data(), wkb.size());
  const size_t points = static_cast<size_t>(stored->Points());
  std::vector<TqSimplePoint> xy(points);
  std::vector<double> z(points), m(points);
  std::vector<int32_t> part_starts(static_cast<size_t>(stored->Parts()));
  std::vector<int32_t> ring_starts(static_cast<size_t>(stored->Runs()));
  const bool with_zm = points % 2 == 0;
  const int coords = stored->Coordinates(grid, xy.data(), with_zm ? z.data() : nullptr,
                                         with_zm ? m.data() : nullptr, part_starts.data(),
                                         ring_starts.data());
  sum->Mix(coords);
  if (coords != KRS_OK) return wrote == KRS_OK;
  for (size_t i = 0; i < points; ++i) {
    sum->Mix(std::bit_cast<int64_t>(xy[i].x));
    sum->Mix(std::bit_cast<int64_t>(xy[i].y));
    if (with_zm) {
      sum->Mix(std::bit_cast<int64_t>(z[i]));
      sum->Mix(std::bit_cast<int64_t>(m[i]));
    }
  }
  for (int32_t v : part_starts) sum->Mix(v);
  for (int32_t v : ring_starts) sum->Mix(v);
  return wrote == KRS_OK;
}

// The stored-shape reader, its WKB writer and its coordinates over generated lines and areas
// (every flag byte that lets an area through and some that do not) on grids of whole and of
// fractional offsets, then over damaged and cut copies of their bytes and with a wrong count.
TEST_P(CodecGuard, StoredShapesAndTheirWkb) {
  Rng rng{0x5eed0009};
  struct Grid {
    double fx, fy, units, fz, zu, fm, mu;
  };
  const Grid kGrids[] = {{-400, -400, 1e9, -100000, 10000, -100000, 10000},
                         {-20037700, -30241100, 10000, 0.5, 1000, -3.25, 1e6},
                         {-180.123, -90.7, 3e7, -7.1, 333, 0, 1}};
  std::vector<TqCoordRef *> grids;
  for (const Grid &g : kGrids) {
    TqCoordRef *cr = nullptr;
    ASSERT_EQ(TqCoordRefCreate(&cr), 0);
    ASSERT_EQ(TqCoordRefSetXY(cr, g.fx, g.fy, g.units), 0);
    ASSERT_EQ(TqCoordRefSetZ(cr, g.fz, g.zu), 0);
    ASSERT_EQ(TqCoordRefSetM(cr, g.fm, g.mu), 0);
    grids.push_back(cr);
  }
  Checksum sum, damaged_sum;
  KrsStoredShape stored;
  int written = 0;
  for (int i = 0; i < 4000; ++i) {
    const Source s = MakeRunsSource(rng);
    const uint16_t flags = rng.Below(6) == 0 ? static_cast<uint16_t>(rng.Below(16) << 8)
                                             : uint16_t{TQ_FLAG_JOINED_TESTED};
    const Bytes b = EncodeFlagged(s, flags);
    sum.Mix(b.data(), b.size());
    const int32_t n = static_cast<int32_t>(s.points.size());
    const TqCoordRef *grid = grids[static_cast<size_t>(i) % grids.size()];
    written += ReadAndWrite(&stored, b, n, s.entity, grid, &sum) ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
      const Bytes d = Damage(b, rng);
      damaged_sum.Mix(d.data(), d.size());
      ReadAndWrite(&stored, d, n + (k == 3 ? 1 : 0), s.entity, grid, &damaged_sum);
    }
  }
  for (TqCoordRef *cr : grids) TqCoordRefFree(cr);
  EXPECT_GT(written, 3000);
  EXPECT_EQ(sum.h, 0x44ce8557418710f0ull) << std::hex << sum.h;
  EXPECT_EQ(damaged_sum.h, 0x5a1fe38187fb1b96ull) << std::hex << damaged_sum.h;
}

// Small closed rings and short lines of small steps, as most stored polygons and lines are: the
// pairs of their differences fall on both sides of the last sixteen bytes of the payload in every
// way, so that the pairs read from the bytes themselves and those read from the end's copy meet
// at each pair. Points near either edge of the grid or anywhere, with and without z and m, one
// or two parts.
TEST_P(CodecGuard, SmallRingsOfShortSteps) {
  Rng rng{0x5eed000b};
  Checksum bytes_sum, decoded_sum, damaged_sum;
  for (int i = 0; i < 20000; ++i) {
    Source s;
    const bool area = rng.Below(3) != 0;
    s.entity = area ? TQ_ENTITY_AREA : TQ_ENTITY_LINE;
    const int n = (area ? 4 : 2) + static_cast<int>(rng.Below(15));
    const int step_bits = static_cast<int>(rng.Below(22));
    const int where = static_cast<int>(rng.Below(3));
    const int64_t x0 = where == 0   ? rng.Magnitude(20)
                       : where == 1 ? kGridMax - rng.Magnitude(20)
                                    : static_cast<int64_t>(rng.Below(kGridMax + 1));
    const int64_t y0 = static_cast<int64_t>(rng.Below(kGridMax + 1));
    const int split = n >= 8 && rng.Below(4) == 0 ? n / 2 : -1;
    int64_t x = x0, y = y0;
    for (int k = 0; k < n; ++k) {
      if (k == split) {
        s.points.push_back({-1, 0});
        continue;
      }
      if (area && k == n - 1) {
        x = x0;
        y = y0;
      } else if (k > 0) {
        x += rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits);
        y += rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits);
        x = std::clamp<int64_t>(x, 0, kGridMax);
        y = std::clamp<int64_t>(y, 0, kGridMax);
      }
      s.points.push_back({x, y});
    }
    const int extras = rng.Below(4) == 0 ? static_cast<int>(1 + rng.Below(3)) : 0;
    for (int k = 0; k < n; ++k) {
      if (extras & 1) s.z.push_back(rng.Magnitude(static_cast<int>(1 + rng.Below(40))));
      if (extras & 2) s.m.push_back(rng.Below(8) == 0 ? -1 : rng.Magnitude(30));
    }
    const Bytes b = Encode(s);
    ASSERT_FALSE(b.empty()) << i;
    bytes_sum.Mix(b.data(), b.size());
    DecodeAll(b, n, s.entity, extras != 0 || rng.Below(4) == 0, &decoded_sum);
    const Bytes d = Damage(b, rng);
    damaged_sum.Mix(d.data(), d.size());
    DecodeAll(d, n, s.entity, false, &damaged_sum);
  }
  EXPECT_EQ(bytes_sum.h, 0x7c378b5fe1f77d50ull) << std::hex << bytes_sum.h;
  EXPECT_EQ(decoded_sum.h, 0x476660dffe484764ull) << std::hex << decoded_sum.h;
  EXPECT_EQ(damaged_sum.h, 0x85eaa56c597b3721ull) << std::hex << damaged_sum.h;
}

// Lines and areas of 1 to 70 points whose steps all take one length of form (1 to 8 bytes) or
// lengths at random, with now and then a step at an edge of the lengths (2^k - 1 and 2^k for
// every k up to 62, either sign) or a value that makes a difference overflow, at any place among
// the points: the encoder's status, bytes and the arrays it leaves, and the points read back
// from the bytes and from copies cut short at every place. Encoders that take several points
// at a time meet such a step at every place of their steps and in the points left after them.
TEST_P(CodecGuard, StepsOfEveryLengthWithEdgesAnywhere) {
  Rng rng{0x5eed000c};
  Checksum sum, decoded_sum;
  for (int i = 0; i < 12000; ++i) {
    const int n = 1 + static_cast<int>(rng.Below(70));
    const int length = static_cast<int>(rng.Below(9));  // 0: any length
    const auto step = [&rng, length]() {
      const int len = length == 0 ? 1 + static_cast<int>(rng.Below(8)) : length;
      // A magnitude of this many bytes: 6 bits for one byte, 7 more for each further one.
      const int bits = len == 1 ? static_cast<int>(rng.Below(7))
                                : 6 + 7 * (len - 2) + 1 + static_cast<int>(rng.Below(7));
      const int64_t mag = bits == 0 ? 0 : static_cast<int64_t>(rng.Next() >> (64 - bits));
      const bool negative = rng.Below(2) != 0;
      return negative ? -mag : mag;
    };
    Source s;
    s.entity = rng.Below(2) ? TQ_ENTITY_LINE : TQ_ENTITY_AREA;
    int64_t x = static_cast<int64_t>(rng.Below(kGridMax + 1));
    int64_t y = static_cast<int64_t>(rng.Below(kGridMax + 1));
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        const int64_t dx = step();
        const int64_t dy = step();
        x += dx;
        y += dy;
      }
      s.points.push_back({x, y});
    }
    const int edges = static_cast<int>(rng.Below(3));
    for (int e = 0; e < edges; ++e) {
      const size_t at = rng.Below(static_cast<uint64_t>(n));
      const bool on_x = rng.Below(2) != 0;
      const int kind = static_cast<int>(rng.Below(4));
      const int k = 1 + static_cast<int>(rng.Below(62));
      const int64_t edge = (int64_t{1} << k) - (rng.Below(2) != 0 ? 1 : 0);
      const int64_t before = at > 0 ? (on_x ? s.points[at - 1].x : s.points[at - 1].y) : 0;
      const bool negative = rng.Below(2) != 0;
      const int64_t v = kind == 0   ? INT64_MIN
                        : kind == 1 ? INT64_MAX
                        : negative  ? static_cast<int64_t>(static_cast<uint64_t>(before) -
                                                          static_cast<uint64_t>(edge))
                                    : static_cast<int64_t>(static_cast<uint64_t>(before) +
                                                          static_cast<uint64_t>(edge));
      (on_x ? s.points[at].x : s.points[at].y) = v;
    }
    Feature f;
    ASSERT_EQ(TqsShapeAllocate(&f.f.shape, n, 0, 0), 0);
    for (int k = 0; k < n; ++k) f.f.shape.points[k] = s.points[static_cast<size_t>(k)];
    f.f.shape.num_points = n;
    f.f.shape.entity = s.entity;
    ASSERT_EQ(KRS_comp_feature_alloc2(&f.f, n, nullptr, KRS_EFLAG_HIGH_PRECISION, 0, 0), 0);
    const int status = KRS_feature_compress(&f.f, KRS_EFLAG_HIGH_PRECISION);
    sum.Mix(status);
    for (int k = 0; k < n; ++k) {
      sum.Mix(f.f.shape.points[k].x);
      sum.Mix(f.f.shape.points[k].y);
    }
    if (status != KRS_OK) continue;
    const int size = KRS_get_compressed_buffer_size(&f.f);
    ASSERT_GT(size, 0);
    const Bytes b(f.f.buffer, f.f.buffer + size);
    sum.Mix(b.data(), b.size());
    DecodeAll(b, n, s.entity, false, &decoded_sum);
    if (i % 8 != 0) continue;
    for (size_t cut = KRS_HEADER_SIZE; cut < b.size(); ++cut) {
      Bytes c(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(cut));
      std::memset(c.data(), 0, 4);
      KRS_encode_varLONG(static_cast<int32_t>(cut - KRS_HEADER_SIZE), c.data());
      DecodeAll(c, n, s.entity, false, &decoded_sum);
    }
  }
  EXPECT_EQ(sum.h, 0xc0cda2b0ef57cae9ull) << std::hex << sum.h;
  EXPECT_EQ(decoded_sum.h, 0x1f9bac17597128edull) << std::hex << decoded_sum.h;
}

INSTANTIATE_TEST_SUITE_P(PairReaders, CodecGuard,
                         ::testing::Values(krs_feature_fixture::kShifts,
                                           krs_feature_fixture::kBitExtract,
                                           krs_feature_fixture::kBitExtractScalar),
                         krs_feature_fixture::CodecRoadName);

}  // namespace

}  // namespace krs_codec_guard_test

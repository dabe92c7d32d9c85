// The compressed storage form: exact bytes, round trips of every kind with z and m, the
// parametric section, annotation and CAD sections, and refusal of damaged buffers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/shape/model/grid_fixture.h"
#include "tests/shape/model/krs_feature_fixture.h"
#include "tests/shape/model/stored_wkb_reference.h"
#include "shape/model/krs_codec.h"

namespace krs_codec_test {

namespace {

using Bytes = std::vector<uint8_t>;

// z and m run parallel to points: when one is not empty it needs a value for each point,
// separators included, because Load reads it at the same index. The tests fill the fields by
// position, so their order matters.
struct Geometry {
  int16_t entity;
  std::vector<TqSimpleIntPoint> points;
  std::vector<int64_t> z;  // empty: none
  std::vector<int64_t> m;  // empty: none
};

using krs_feature_fixture::Feature;

// Returns void because ASSERT_EQ needs that. A failed allocation leaves this function alone: the
// caller goes on with an unfilled shape, and the test is already marked as failed.
void Load(KRS_comp_feature *f, const Geometry &g) {
  const int n = static_cast<int>(g.points.size());
  ASSERT_EQ(TqsShapeAllocate(&f->shape, n, g.z.empty() ? 0 : 1, g.m.empty() ? 0 : 1), 0);
  for (int i = 0; i < n; ++i) {
    f->shape.points[i] = g.points[i];
    if (!g.z.empty()) f->shape.z[i] = g.z[i];
    if (!g.m.empty()) f->shape.m[i] = g.m[i];
  }
  f->shape.num_points = n;
  f->shape.entity = g.entity;
}

// The flags follow from which arrays are filled, so what Load allocates and what the compressor is
// told to write cannot drift apart. Encode gives the same value to the allocation and to the
// compression.
int EflagsFor(const Geometry &g) {
  return KRS_EFLAG_HIGH_PRECISION | (g.z.empty() ? 0 : KRS_EFLAG_Z) |
         (g.m.empty() ? 0 : KRS_EFLAG_M);
}

// Takes a geometry through load, buffer allocation and compression. Failures are reported with
// EXPECT because a function that returns a value cannot use ASSERT; a broken step therefore still
// runs on to the copy below.
Bytes Encode(const Geometry &g) {
  Feature src;
  Load(&src.f, g);
  const int eflags = EflagsFor(g);
  EXPECT_EQ(
      KRS_comp_feature_alloc2(&src.f, static_cast<int>(g.points.size()), nullptr, eflags, 0, 0), 0);
  EXPECT_EQ(KRS_feature_compress(&src.f, eflags), 0);
  const int size = KRS_get_compressed_buffer_size(&src.f);
  // A stored form has an 8-byte header, even with no payload behind it.
  EXPECT_GT(size, 7);
  // The bytes are copied out while src is still alive, so the result does not depend on the
  // record's buffer.
  return Bytes(src.f.buffer, src.f.buffer + size);
}

// Decodes bytes into a fresh record; the bytes live in their own exact-size heap block so the
// sanitizer sees any read past them.
int Decode(const Bytes &bytes, int32_t n, int16_t entity, Feature *out, int skip = 1,
           bool want_z = false, bool want_m = false, KRS_precision_context *ctx = nullptr) {
  // An empty input still gets a one-byte block, since malloc(0) may return null. The length set
  // below stays 0, so the decoder is told that there is nothing to read.
  out->f.buffer = static_cast<uint8_t *>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(out->f.buffer, bytes.data(), bytes.size());
  out->f.buffer_length = static_cast<int32_t>(bytes.size());
  // The stored bytes hold neither the point count nor the entity, so both must be in the record
  // before decoding. Tests pass a wrong count here to see it refused.
  out->f.shape.num_points = n;
  out->f.shape.entity = entity;
  // Having a z or m array is how a record asks for those values. Room for a single point is enough
  // at the start: longer shapes make the decoder enlarge the arrays itself.
  if (want_z || want_m) TqsShapeAllocate(&out->f.shape, 1, want_z ? 1 : 0, want_m ? 1 : 0);
  return KRS_feature_uncompress(skip, &out->f, ctx);
}

TEST(CodecBytes, OnePoint) {
  Bytes b = Encode({TQ_ENTITY_POINT, {{100, 200}}, {}, {}});
  // A coordinate's first byte holds a continuation bit (0x80), a sign bit (0x40) and the low six
  // bits; later bytes hold seven bits each. 100 is 36 + 1 * 64, so 0x80 | 0x24 = 0xA4, then 0x01.
  // 200 is 8 + 3 * 64, so 0x88, then 0x03. The leading 4 is the payload length.
  EXPECT_EQ(b, (Bytes{0x04, 0, 0, 0, 0x01, 0, 0, 0, 0xA4, 0x01, 0x88, 0x03}));
}

TEST(CodecBytes, LineDeltasAndSeparator) {
  Bytes line = Encode({TQ_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 10}}, {}, {}});
  // After the first point, each pair holds the step from the point before: (0, 0), then +10, 0,
  // then 0, +10. The header is skipped because the first test covers it.
  EXPECT_EQ(Bytes(line.begin() + 8, line.end()), (Bytes{0x00, 0x00, 0x0A, 0x00, 0x00, 0x0A}));
  Bytes multi = Encode({TQ_ENTITY_LINE | 0x100, {{5, 5}, {-1, 0}, {7, 7}}, {}, {}});
  // The separator (-1, 0) goes through the differences like any point. From (5, 5) it is -6, -5,
  // written 0x46, 0x45 with the sign bit set; the next part starts from it, so (7, 7) becomes +8,
  // +7.
  EXPECT_EQ(Bytes(multi.begin() + 8, multi.end()), (Bytes{0x05, 0x05, 0x46, 0x45, 0x08, 0x07}));
  Feature d;
  ASSERT_EQ(Decode(multi, 3, TQ_ENTITY_LINE | 0x100, &d), 0);
  EXPECT_EQ(d.f.shape.points[1].x, -1);
  EXPECT_EQ(d.f.shape.points[1].y, 0);
  EXPECT_EQ(d.f.shape.points[2].x, 7);
}

TEST(CodecBytes, ShapeFlagsHighByteTravels) {
  Feature src;
  Load(&src.f, {TQ_ENTITY_AREA, {{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {}, {}});
  // Flags from both halves of the word are set. Byte 5 of the header then says that shape flags
  // are present, and byte 7 carries the upper half, here 0x02.
  src.f.shape.flags = TQ_FLAG_INCLUSIONS_ARE_RINGS | TQ_FLAG_READ_ONLY | TQ_FLAG_EXTENT_CURRENT;
  ASSERT_EQ(KRS_comp_feature_alloc(&src.f, 4, 0x80, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&src.f, 0x80), 0);
  EXPECT_EQ(src.f.buffer[5], 0x10);
  EXPECT_EQ(src.f.buffer[7], 0x02);
  Bytes b(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
  Feature d;
  ASSERT_EQ(Decode(b, 4, TQ_ENTITY_AREA, &d), 0);
  EXPECT_EQ(d.f.shape.flags, TQ_FLAG_INCLUSIONS_ARE_RINGS);  // low byte does not survive
}

TEST(CodecRoundTrip, EveryKindWithZAndM) {
  const std::vector<TqSimpleIntPoint> area = {{0, 0},     {100, 0},  {100, 100}, {0, 100},
                                              {0, 0},     {-1, 0},   {200, 200}, {300, 200},
                                              {300, 300}, {200, 200}};
  const std::vector<TqSimpleIntPoint> holed = {{0, 0},   {100, 0}, {100, 100}, {0, 100}, {0, 0},
                                               {10, 10}, {10, 20}, {20, 20},   {20, 10}, {10, 10}};
  std::vector<TqSimpleIntPoint> big;
  // The y values step down from 2^53, the top of the grid, while x jumps about below 100003. The
  // section thus mixes one very long first value with short and medium differences of both signs.
  for (int64_t i = 0; i < 1000; ++i) big.push_back({(i * 7919) % 100003, (INT64_C(1) << 53) - i});
  std::vector<Geometry> cases = {
      {TQ_ENTITY_POINT, {{0, 0}}, {}, {}},
      {TQ_ENTITY_POINT | 0x100, {{5, 9}, {1, 1}, {INT64_C(1) << 53, 0}}, {}, {}},
      {TQ_ENTITY_LINE, {{3, 4}, {3000000000LL, 4}, {0, 9}}, {}, {}},
      {TQ_ENTITY_SIMPLE_LINE | 0x100, {{1, 1}, {2, 2}, {-1, 0}, {9, 9}, {8, 8}}, {}, {}},
      {TQ_ENTITY_AREA, holed, {}, {}},
      {TQ_ENTITY_AREA | 0x100, area, {}, {}},
      {TQ_ENTITY_LINE, big, {}, {}},
  };
  // The size is fixed before the loop because the loop appends to cases. Without it the variants
  // would get variants of their own and the loop would not end.
  const size_t plain = cases.size();
  for (size_t i = 0; i < plain; ++i) {
    // This must be a copy, not a reference: the push_back calls below may move the vector's
    // storage.
    Geometry g = cases[i];
    const size_t n = g.points.size();
    std::vector<int64_t> z(n), m(n);
    for (size_t k = 0; k < n; ++k) {
      // The cast comes before the subtraction, so the first z is -500 and not a huge unsigned
      // number. Unlike x and y, z may be negative.
      z[k] = static_cast<int64_t>(k * 1000003) - 500;
      // Every third measure is -1, the missing value, so missing and present measures alternate
      // within one section.
      m[k] = k % 3 == 0 ? -1 : static_cast<int64_t>(k * 17);
    }
    cases.push_back({g.entity, g.points, z, {}});
    cases.push_back({g.entity, g.points, {}, m});
    cases.push_back({g.entity, g.points, z, m});
  }
  for (const Geometry &g : cases) {
    SCOPED_TRACE(::testing::Message() << "entity " << g.entity << " n " << g.points.size() << " z "
                                      << !g.z.empty() << " m " << !g.m.empty());
    Bytes b = Encode(g);
    Feature d;
    ASSERT_EQ(Decode(b, static_cast<int32_t>(g.points.size()), g.entity, &d, 1, !g.z.empty(),
                     !g.m.empty()),
              0);
    for (size_t k = 0; k < g.points.size(); ++k) {
      ASSERT_EQ(d.f.shape.points[k].x, g.points[k].x) << k;
      ASSERT_EQ(d.f.shape.points[k].y, g.points[k].y) << k;
      if (!g.z.empty()) {
        ASSERT_EQ(d.f.shape.z[k], g.z[k]) << k;
      }
      if (!g.m.empty()) {
        ASSERT_EQ(d.f.shape.m[k], g.m[k]) << k;
      }
    }
    EXPECT_EQ(KRS_comp_feature_get_eflags(&d.f) & (KRS_EFLAG_Z | KRS_EFLAG_M),
              EflagsFor(g) & (KRS_EFLAG_Z | KRS_EFLAG_M));
  }
}

TEST(CodecDecode, AreaRoomAndZMDefaults) {
  std::vector<TqSimpleIntPoint> ring;
  for (int i = 0; i < 29; ++i) ring.push_back({i, i * i});
  ring.push_back(ring[0]);
  Bytes b = Encode({TQ_ENTITY_AREA, ring, {}, {}});
  Feature d1, d2;
  ASSERT_EQ(Decode(b, 30, TQ_ENTITY_AREA, &d1), 0);
  // An area gets more room than it has points: count / 3 * 5 + 5, which for 30 points is 10 * 5 +
  // 5 = 55. The plain-road test below computes its room with the same formula.
  EXPECT_EQ(d1.f.shape.capacity, 55);
  d2.f.buffer = static_cast<uint8_t *>(std::malloc(b.size()));
  std::memcpy(d2.f.buffer, b.data(), b.size());
  d2.f.buffer_length = static_cast<int32_t>(b.size());
  d2.f.shape.num_points = 30;
  d2.f.shape.entity = TQ_ENTITY_AREA;
  ASSERT_EQ(KRS_feature_uncompress2(1, &d2.f, nullptr), 0);
  EXPECT_EQ(d2.f.shape.capacity, 50);  // 30 asked, the first growth gives 50

  // No z or m in the buffer: existing arrays become 0 and -1.
  Feature d3;
  ASSERT_EQ(Decode(b, 30, TQ_ENTITY_AREA, &d3, 1, true, true), 0);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(d3.f.shape.z[i], 0);
    EXPECT_EQ(d3.f.shape.m[i], -1);
  }
}

TEST(CodecDecode, AllMissingMeasuresForm) {
  // Header: payload 5, precision 1, content m, then (1, 2), (1, 1) and the single value -2.
  Bytes b = {0x05, 0, 0, 0, 0x01, 0x02, 0, 0, 0x01, 0x02, 0x00, 0x3F, 0x42};
  b[0] = static_cast<uint8_t>(b.size() - 8);
  Feature d;
  ASSERT_EQ(Decode(b, 2, TQ_ENTITY_LINE, &d, 1, false, true), 0);
  EXPECT_EQ(d.f.shape.m[0], -1);
  EXPECT_EQ(d.f.shape.m[1], -1);
  // The second pair is the difference 0x00, 0x3F, that is 0 and +63, so the point is (1, 2 + 63).
  // The final 0x42 is -2, sign bit plus 2: one value that stands for a missing measure at every
  // point.
  EXPECT_EQ(d.f.shape.points[1].y, 2 + 63);
}

TEST(CodecDecode, HeaderChecks) {
  Bytes one = Encode({TQ_ENTITY_POINT, {{100, 200}}, {}, {}});
  Feature a;
  // Seven bytes cannot hold the header, so this is refused before any field could be trusted.
  EXPECT_EQ(Decode(Bytes(one.begin(), one.begin() + 7), 1, 1, &a), -1);
  Feature b;
  Bytes longer = one;
  longer[0] = 0x3F;  // payload beyond the buffer
  EXPECT_EQ(Decode(longer, 1, 1, &b), -1);
  Feature c;
  // Each coordinate takes at least one byte, so three points need six bytes and the payload has
  // four. The count can thus be refused without decoding a point.
  EXPECT_EQ(Decode(one, 3, 1, &c), -1);  // fewer than two bytes per point
  Feature d;
  Bytes empty = {0, 0, 0, 0, 1, 0, 0, 0};
  // A bare header with no points is a valid empty shape, not an error.
  EXPECT_EQ(Decode(empty, 0, 0, &d), 0);
  Feature e;
  Bytes wide = {0x80, 0x80, 0x80, 0x80, 0x01, 0, 0, 0, 0};  // length field needs a fifth byte
  EXPECT_EQ(Decode(wide, 0, 0, &e), -1);
  Feature f;
  EXPECT_EQ(Decode(one, -1, 1, &f), -1);
  Feature g;
  Bytes flags = one;
  // 0x40 is the sign bit in the first byte of a signed varint, so 0x41 reads as -1 rather than as
  // a set of flags.
  flags[5] = 0x41;  // negative content flags
  EXPECT_EQ(Decode(flags, 1, 1, &g), -1);
  EXPECT_EQ(KRS_feature_uncompress(1, nullptr, nullptr), -1);
}

TEST(CodecDecode, EveryTruncationIsRefused) {
  std::vector<int64_t> z = {1, 2, 3, 4, 5}, m = {1, -1, 70000, 4, 5};
  // The payload is short enough for its length to fit in the first header byte. That is why
  // changing cut[0] alone below gives a valid length field.
  Bytes b = Encode({TQ_ENTITY_AREA, {{0, 0}, {9000, 0}, {9000, 9000}, {0, 9000}, {0, 0}}, z, m});
  for (size_t len = 0; len < b.size(); ++len) {
    Bytes cut(b.begin(), b.begin() + len);
    // With the length corrected, the header agrees with the buffer and the refusal has to come
    // from the sections running out of bytes. Cuts below eight bytes fail on the header.
    if (len >= 8) cut[0] = static_cast<uint8_t>(len - 8);  // a consistent but short payload
    Feature d;
    EXPECT_EQ(Decode(cut, 5, TQ_ENTITY_AREA, &d, 1, true, true), -1) << len;
  }
}

TEST(CodecDecode, OverflowGridAndSeparatorPlacement) {
  // The bodies are differences, so the bad point often appears only after adding. In "deleted
  // point", (1, 1) plus (-2, -2) gives (-1, -1), which is negative but not the separator. In
  // "separator last", (1, 1) plus (-2, -1) gives (-1, 0) with no part after it. In "sum overflow",
  // the second difference is 2^63 - 1, and adding it to 1 leaves the int64 range.
  struct Case {
    const char *what;
    Bytes body;
    int32_t n;
    int16_t entity;
  } cases[] = {
      // x = 2^62, then + 2^62 overflows nothing but leaves the grid; overflow proper below.
      {"off grid", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x00}, 1, 1},
      {"negative", {0x41, 0x00}, 1, 1},
      {"deleted point", {0x01, 0x01, 0x42, 0x42, 0x02, 0x02}, 3, 2},
      {"separator first", {0x41, 0x00, 0x02, 0x01}, 2, 2},
      {"separator last", {0x01, 0x01, 0x42, 0x41}, 2, 2},
      {"separator in points", {0x01, 0x01, 0x42, 0x41, 0x02, 0x01}, 3, 1},
      {"sum overflow",
       {0x01, 0x01, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
        0x00, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00},
       3,
       2},
  };
  for (const Case &c : cases) {
    Bytes b = {0, 0, 0, 0, 1, 0, 0, 0};
    b.insert(b.end(), c.body.begin(), c.body.end());
    // The longest body has 24 bytes, so the length fits in one byte and the other three length
    // bytes stay 0.
    b[0] = static_cast<uint8_t>(c.body.size());
    Feature d;
    EXPECT_EQ(Decode(b, c.n, c.entity, &d), -1) << c.what;
  }
}

TEST(CodecDecode, CorruptedBytesNeverCrash) {
  std::vector<TqSimpleIntPoint> pts;
  for (int i = 0; i < 40; ++i) pts.push_back({i * 1000, (i * 37) % 500});
  std::vector<int64_t> z(40, 5), m(40, 7);
  Bytes good = Encode({TQ_ENTITY_LINE, pts, z, m});
  // A fixed seed makes a failing round repeat exactly.
  unsigned seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    Bytes b = good;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The position and the value come from the higher bits: in this kind of generator the lowest
      // bits repeat after very few steps.
      b[(seed >> 8) % b.size()] = static_cast<uint8_t>(seed >> 20);
    }
    Feature d;
    // Skip is 0 here, so a damaged content byte can also lead the decoder into the annotation and
    // CAD sections, although the good bytes have neither.
    const int status = Decode(b, 40, TQ_ENTITY_LINE, &d, 0, true, true);
    // Damage may still leave a valid shape, so success is allowed. What matters is that no other
    // status comes back and that the sanitizer stays quiet.
    EXPECT_TRUE(status == 0 || status == -1) << status;
  }
}

// The single-point writer gives the compressor's bytes for every point on the grid (small,
// large, every varint length, the grid's ends), and refuses points off the grid and short room.
TEST(CodecBytes, SinglePointWriterAgreesWithCompressor) {
  constexpr int64_t kTop = int64_t{1} << 53; // the grid's last step
  constexpr int64_t kMask = kTop - 1;
  std::vector<TqSimpleIntPoint> points{{0, 0}, {100, 200}, {63, 64}, {kTop, 0}, {0, kTop},
                                       {kTop, kTop}};
  // 2^bits - 1 is the largest value of each bit length, from 0 up to 2^53 - 1, so the list crosses
  // each point where the varint needs one more byte. Each value is tried once as x and once as y.
  for (int bits = 0; bits < 54; ++bits) {
    const int64_t v = (int64_t{1} << bits) - 1;
    points.push_back({v, bits});
    points.push_back({bits, v});
  }
  unsigned seed = 99;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // A 32-bit number shifted left by at most 21 stays below 2^53, so these x values spread over
    // the whole grid and need varints of many lengths.
    const int64_t x = static_cast<int64_t>(seed) << (seed % 22);
    seed = seed * 1103515245u + 12345u;
    points.push_back({x & kMask, (static_cast<int64_t>(seed) >> (seed % 30)) & kMask});
  }
  for (const TqSimpleIntPoint &p : points) {
    uint8_t out[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
    const int n = KRS_encode_single_point(&p, out, static_cast<int32_t>(sizeof out));
    ASSERT_GT(n, 0) << p.x << " " << p.y;
    EXPECT_EQ(Bytes(out, out + n), Encode({TQ_ENTITY_POINT, {p}, {}, {}})) << p.x << " " << p.y;
  }
  uint8_t out[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
  const TqSimpleIntPoint ok{1, 2};
  for (const TqSimpleIntPoint &bad : {TqSimpleIntPoint{-1, 0}, TqSimpleIntPoint{0, kTop + 1}})
    EXPECT_EQ(KRS_encode_single_point(&bad, out, static_cast<int32_t>(sizeof out)),
              KRS_ERR_FAILED);
  // The writer asks for room for the longest possible point. (1, 2) would take two payload bytes,
  // yet a buffer one byte short of the maximum is refused.
  EXPECT_EQ(KRS_encode_single_point(&ok, out, static_cast<int32_t>(sizeof out) - 1),
            KRS_ERR_FAILED);
  EXPECT_EQ(KRS_encode_single_point(nullptr, out, static_cast<int32_t>(sizeof out)),
            KRS_ERR_FAILED);
}

// The single-point reader agrees with the full decoder on every byte string a point's stored
// form may be (whole, cut short, damaged), and declines every form that is not one plain point.
TEST(CodecDecode, SinglePointReaderAgreesWithDecoder) {
  // Returns the reader's status. The copy is freed before returning, which is fine because the
  // point is handed back by value through p.
  const auto single = [](const Bytes &b, TqSimpleIntPoint *p) {
    // An exact-size heap block: the sanitizer sees any read past it.
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(b.empty() ? 1 : b.size()));
    if (!b.empty()) std::memcpy(copy, b.data(), b.size());
    const int status = KRS_feature_single_point(copy, static_cast<int32_t>(b.size()), p);
    std::free(copy);
    return status;
  };
  std::vector<Bytes> forms;
  for (TqSimpleIntPoint p : {TqSimpleIntPoint{0, 0}, TqSimpleIntPoint{100, 200},
                             TqSimpleIntPoint{int64_t{1} << 40, 7}}) {
    const Bytes b = Encode({TQ_ENTITY_POINT, {p}, {}, {}});
    TqSimpleIntPoint got{};
    ASSERT_EQ(single(b, &got), KRS_OK);
    EXPECT_EQ(got.x, p.x);
    EXPECT_EQ(got.y, p.y);
    forms.push_back(b);
  }
  // Points with z or m, and shape flags, are not plain points.
  for (const Bytes &b : {Encode({TQ_ENTITY_POINT, {{5, 6}}, {3}, {}}),
                         Encode({TQ_ENTITY_POINT, {{5, 6}}, {}, {4}})}) {
    TqSimpleIntPoint got{};
    EXPECT_EQ(single(b, &got), KRS_ERR_FAILED);
  }
  Bytes flagged = forms[1];
  // Only the header bit is changed. The flags byte itself stays 0, and the reader must still
  // decline.
  flagged[5] |= KRS_CONTENT_SHAPE_FLAGS;
  TqSimpleIntPoint unused{};
  EXPECT_EQ(single(flagged, &unused), KRS_ERR_FAILED);
  // Cut and damaged forms: accepted exactly when the decoder accepts them, with its point.
  unsigned seed = 4242;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = forms[static_cast<size_t>(round) % forms.size()];
    seed = seed * 1103515245u + 12345u;
    if (round % 3 == 0) {
      // The new size may be anything from 0 to the full length, so empty and uncut inputs are
      // among the cases.
      b.resize((seed >> 8) % (b.size() + 1));
    } else {
      b[(seed >> 8) % b.size()] = static_cast<uint8_t>(seed >> 20);
    }
    Feature d;
    const int decoded = Decode(b, 1, TQ_ENTITY_POINT, &d);
    // The annotation and CAD bits are left out on purpose: with skip set, the decoder passes those
    // sections by. A form whose damaged byte 5 sets just those bits still counts as plain, and the
    // reader must take it.
    const int kinds = KRS_CONTENT_Z | KRS_CONTENT_M | KRS_CONTENT_SHAPE_FLAGS;
    const bool plain = decoded == 0 && b.size() > 5 && (b[5] & kinds) == 0;
    TqSimpleIntPoint got{};
    const int status = single(b, &got);
    // This is one half of the agreement: what the reader accepts, the decoder accepts with the
    // same point. The check on plain below is the other half; without it a reader that declined
    // everything would pass.
    if (status == KRS_OK) {
      ASSERT_EQ(decoded, 0) << round;
      EXPECT_EQ(got.x, d.f.shape.points[0].x) << round;
      EXPECT_EQ(got.y, d.f.shape.points[0].y) << round;
    }
    // Declined only where the decoder refuses the bytes or finds more than a plain point.
    if (plain) {
      EXPECT_EQ(status, KRS_OK) << round;
    }
  }
}

// The plain road of the decoder against the decoder itself: values with and without z, m and
// shape flags, of one point to a few hundred, cut or damaged now and then, decoded into records
// that hold room for them or too little, with or without z and m arrays. Where the road is taken
// its answer, flags and points are the decoder's; where it is not, it leaves the record as it was
// and the decoder answers.
TEST(CodecDecode, PlainRoadAgreesWithDecoder) {
  krs_feature_fixture::CodecRng rng{{20261216}};
  struct Record {
    int capacity;  // 0: no point array
    bool z, m;
  };
  int taken = 0, declined = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    const int16_t entity = static_cast<int16_t>(
        std::array<int, 5>{TQ_ENTITY_POINT, TQ_ENTITY_LINE, TQ_ENTITY_SIMPLE_LINE, TQ_ENTITY_AREA,
                           TQ_ENTITY_AREA | 0x100}[rng.Below(5)]);
    const uint64_t most = rng.OneIn(8) ? 400 : 40;
    const int n = entity == TQ_ENTITY_POINT ? 1 : 1 + static_cast<int>(rng.Below(most));
    Geometry g{entity, {}, {}, {}};
    for (int i = 0; i < n; ++i) {
      const int64_t x = rng.Magnitude(40), y = rng.Magnitude(40);
      g.points.push_back({x, y});
    }
    if (rng.OneIn(5)) g.z.assign(static_cast<size_t>(n), rng.Magnitude(20));
    if (rng.OneIn(5)) g.m.assign(static_cast<size_t>(n), rng.Magnitude(20));
    Bytes b = Encode(g);
    if (rng.OneIn(4)) {
      b[5] |= KRS_CONTENT_SHAPE_FLAGS;
      // Byte 7 holds the upper half of the shape flags, so any value is allowed there once the
      // content bit is set.
      b[7] = static_cast<uint8_t>(rng.Below(256));
    }
    if (rng.OneIn(6)) b.resize(rng.Below(b.size() + 1));
    if (rng.OneIn(6) && !b.empty()) {
      const size_t at = rng.Below(b.size());
      const uint64_t byte = rng.Below(256);
      b[at] = static_cast<uint8_t>(byte);
    }
    // One time in ten the count is wrong by one: n + 1 - 2 * 0 or n + 1 - 2 * 1. For a single
    // point it can therefore be 0.
    const int32_t count = rng.OneIn(10) ? n + 1 - 2 * static_cast<int32_t>(rng.Below(2)) : n;
    // The room the decoder gives an area, as in AreaRoomAndZMDefaults; other shapes need exactly
    // count. The capacity chosen below is one less, equal or one more, right at the edge between
    // too little and enough.
    const int third = count / 3 * 5 + 5;
    const int room = (entity & 0xff) == TQ_ENTITY_AREA ? third : count;
    const int capacity = rng.OneIn(6) ? 0 : room - 1 + static_cast<int>(rng.Below(3));
    const bool with_z = rng.OneIn(6);
    const bool with_m = rng.OneIn(6);
    const Record record{capacity, with_z, with_m};
    // Builds the same starting record for both decoders. It is called twice with the same values,
    // so any difference in the result comes from the decoders and not from the setup.
    const auto prepare = [&](Feature *d) {
      if (record.capacity > 0 || record.z || record.m) {
        ASSERT_EQ(TqsShapeAllocate(&d->f.shape, record.capacity > 0 ? record.capacity : 1,
                                   record.z ? 1 : 0, record.m ? 1 : 0),
                  0);
      }
      // The allocation above always makes a point array, at least one long. Taking it away
      // afterwards gives a record that may have z or m arrays but no points, with the capacity set
      // to match.
      if (record.capacity == 0) {
        std::free(d->f.shape.points);
        d->f.shape.points = nullptr;
        d->f.shape.capacity = 0;
      }
      d->f.buffer = static_cast<uint8_t *>(std::malloc(b.empty() ? 1 : b.size()));
      if (!b.empty()) std::memcpy(d->f.buffer, b.data(), b.size());
      d->f.buffer_length = static_cast<int32_t>(b.size());
      d->f.shape.num_points = count;
      d->f.shape.entity = entity;
      // Leftover flags that the decoders have to replace. If one of them kept or merged the old
      // value, the comparison of flags below would show it.
      d->f.shape.flags = 0x55;
    };
    Feature general, plain;
    prepare(&general);
    prepare(&plain);
    SCOPED_TRACE(round);
    const int expected = KRS_feature_uncompress(1, &general.f, nullptr);
    // A byte image of the record, taken after prepare. It covers the counts, flags and array
    // pointers, but not the contents of the arrays.
    uint8_t before[sizeof(TqShape)];
    std::memcpy(before, &plain.f.shape, sizeof before);
    const int status = KRS_feature_uncompress_plain(&plain.f);
    // Declining must come before any change to the record, because the caller then hands the same
    // record to the general decoder.
    if (status == KRS_PLAIN_NOT_TAKEN) {
      ++declined;
      EXPECT_EQ(std::memcmp(before, &plain.f.shape, sizeof before), 0);
      continue;
    }
    // Once the road is taken its answer is final, so a refusal must carry the same status as the
    // general decoder.
    EXPECT_EQ(status, expected);
    if (status != KRS_OK) {
      ++refused;
      continue;
    }
    ++taken;
    // The road may be taken just for records without z and m arrays. With such arrays the stored
    // values or the defaults would have to be filled in, and that is left to the general decoder.
    EXPECT_TRUE(plain.f.shape.z == nullptr && plain.f.shape.m == nullptr);
    EXPECT_EQ(plain.f.shape.flags, general.f.shape.flags);
    // Equal capacities show that the room was treated in the same way, not merely that the points
    // match.
    EXPECT_EQ(plain.f.shape.capacity, general.f.shape.capacity);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(plain.f.shape.points[i].x, general.f.shape.points[i].x) << i;
      EXPECT_EQ(plain.f.shape.points[i].y, general.f.shape.points[i].y) << i;
    }
  }
  // The comparisons above prove nothing if one outcome hardly occurs. These floors make the test
  // fail when a change to the generator or to the road starves one of the three.
  EXPECT_GT(taken, 500);
  EXPECT_GT(declined, 1000);
  EXPECT_GT(refused, 50);
  EXPECT_EQ(KRS_feature_uncompress_plain(nullptr), KRS_ERR_FAILED);
}

TEST(CodecParametric, CircleWithZExactSection) {
  Feature src;
  src.f.shape.entity = TQ_ENTITY_AREA;
  // Zeroed memory matters here: the fields left unset stay 0, so the exact bytes below do not
  // depend on chance.
  src.f.shape.parametric =
      static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
  PARAMETRIC_SHAPE &p = *src.f.shape.parametric;
  p.kind = TQ_PARAMETRIC_CIRCLE;
  p.flags = TQ_PARAMETRIC_HAS_Z;
  p.center_x = 1000;
  p.center_y = 2000;
  p.center_z = 30;
  p.u.circle.radius = 500;
  p.u.circle.num_points = 100;
  TqsShapeSetParametricShape(&src.f.shape, 1);
  ASSERT_EQ(KRS_comp_feature_alloc2(&src.f, 0, nullptr, 0x80, 0, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&src.f, 0x80), 0);
  // 8 header bytes plus 44: kind and flags take 4 each, x, y, z and the radius 8 each, and the
  // number of points 4. These are fixed-width numbers with the high byte first, not varints; 1000
  // is 03 E8 at the end of its eight bytes.
  ASSERT_EQ(KRS_get_compressed_buffer_size(&src.f), 52);
  Bytes b(src.f.buffer, src.f.buffer + 52);
  const Bytes expected = {44, 0, 0, 0,  1, 0x10, 0,    0x01, 0, 0, 0, 1, 0, 0, 0, 1,  // kind, flags
                          0,  0, 0, 0,  0, 0,    0x03, 0xE8,                          // x 1000
                          0,  0, 0, 0,  0, 0,    0x07, 0xD0,                          // y 2000
                          0,  0, 0, 0,  0, 0,    0,    30,                            // z
                          0,  0, 0, 0,  0, 0,    0x01, 0xF4,                          // radius 500
                          0,  0, 0, 100};                                             // points
  EXPECT_EQ(b, expected);
  EXPECT_TRUE(KRS_comp_feature_is_parametric(&src.f));
  EXPECT_EQ(KRS_comp_feature_get_parametric_type(&src.f), 1);

  Feature d;
  ASSERT_EQ(Decode(b, 0, TQ_ENTITY_AREA, &d), 0);
  ASSERT_NE(d.f.shape.parametric, nullptr);
  EXPECT_EQ(d.f.shape.flags, TQ_FLAG_PARAMETRIC);
  EXPECT_EQ(d.f.shape.parametric->center_z, 30);
  EXPECT_EQ(d.f.shape.parametric->u.circle.radius, 500);
  EXPECT_EQ(d.f.shape.parametric->u.circle.num_points, 100);

  Bytes bad = b;
  // Byte 11 is the low byte of the kind, which fills bytes 8 to 11.
  bad[11] = 4;  // kind above 3
  Feature e;
  EXPECT_EQ(Decode(bad, 0, TQ_ENTITY_AREA, &e), -1);
  Bytes cut(b.begin(), b.end() - 1);
  // The length is lowered along with the cut, so the header agrees with the buffer and the missing
  // byte is noticed in the parametric section itself.
  cut[0] = 43;
  Feature g;
  EXPECT_EQ(Decode(cut, 0, TQ_ENTITY_AREA, &g), -1);

  // Decoding an ordinary buffer into a record that held a definition drops it.
  Bytes plain = Encode({TQ_ENTITY_POINT, {{1, 1}}, {}, {}});
  // The record is used again on purpose, still holding the circle. Its old buffer must be freed
  // before the pointer is replaced.
  std::free(d.f.buffer);
  d.f.buffer = static_cast<uint8_t *>(std::malloc(plain.size()));
  std::memcpy(d.f.buffer, plain.data(), plain.size());
  d.f.buffer_length = static_cast<int32_t>(plain.size());
  d.f.shape.num_points = 1;
  d.f.shape.entity = 1;
  ASSERT_EQ(KRS_feature_uncompress(1, &d.f, nullptr), 0);
  EXPECT_EQ(d.f.shape.parametric, nullptr);
}

TEST(CodecParametric, EllipseAndWedgeSizes) {
  for (uint32_t kind : {TQ_PARAMETRIC_ELLIPSE, TQ_PARAMETRIC_WEDGE}) {
    Feature src;
    src.f.shape.parametric =
        static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
    PARAMETRIC_SHAPE &p = *src.f.shape.parametric;
    p.kind = kind;
    p.flags = TQ_PARAMETRIC_HAS_Z | TQ_PARAMETRIC_HAS_M;
    p.center_x = p.center_y = 7;
    if (kind == TQ_PARAMETRIC_ELLIPSE) {
      p.u.ellipse = {40, 20, 0.5, 64};
    } else {
      p.u.wedge = {0.25, 1.5, 90, 10, 32};
    }
    TqsShapeSetParametricShape(&src.f.shape, 1);
    ASSERT_EQ(KRS_comp_feature_alloc2(&src.f, 0, nullptr, 0x80, 0, 0), 0);
    ASSERT_EQ(KRS_feature_compress(&src.f, 0x80), 0);
    // Kind, flags and centre take 4 + 4 + 8 + 8 = 24 bytes. The ellipse adds three doubles and a
    // count, 28, which makes 52; the wedge adds four doubles and a count, 36, which makes 60. The
    // 16 are the centre's z and m.
    EXPECT_EQ(KRS_get_compressed_buffer_size(&src.f) - 8,
              (kind == TQ_PARAMETRIC_ELLIPSE ? 52 : 60) + 16);
    Bytes b(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
    Feature d;
    ASSERT_EQ(Decode(b, 0, TQ_ENTITY_AREA, &d), 0);
    if (kind == TQ_PARAMETRIC_ELLIPSE) {
      EXPECT_EQ(d.f.shape.parametric->u.ellipse.rotation, 0.5);
      EXPECT_EQ(d.f.shape.parametric->u.ellipse.semi_minor, 20);
    } else {
      EXPECT_EQ(d.f.shape.parametric->u.wedge.end_angle, 1.5);
      EXPECT_EQ(d.f.shape.parametric->u.wedge.num_points, 32);
    }
  }
}

// A record with an attribute block, two annotation shapes and a CAD blob.
struct AnnoFixture {
  Feature src;
  // Fills each part with a few telltale values: a negative number, a large one, doubles that are
  // exact in binary, and CAD bytes that follow i * 7. A section read at the wrong offset then
  // shows up as a wrong value.
  AnnoFixture() {
    Load(&src.f, {TQ_ENTITY_LINE, {{10, 10}, {20, 30}}, {}, {5, 6}});
    src.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
    KRS_annotation *a = src.f.anno;
    a->number1 = 7;
    a->number2 = -300;
    a->number3 = 1 << 20;
    a->values[0] = 1.5;
    a->values[3] = -2.25;
    a->block = static_cast<KRS_anno_block *>(std::calloc(1, sizeof(KRS_anno_block)));
    a->block->ints[1] = 42;
    a->block->values[11] = 3.125;
    TqShapeCreate(nullptr, &a->shape1);
    Load2(a->shape1, {{1, 2}, {3, 4}, {5, 6}}, true, false);
    TqShapeCreate(nullptr, &a->shape2);
    Load2(a->shape2, {{100, 100}}, false, true);
    src.f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
    // 300 is too large for a one-byte count, so the CAD section starts with a two-byte varint.
    src.f.cad->count = src.f.cad->capacity = 300;
    src.f.cad->data = static_cast<uint8_t *>(std::malloc(300));
    for (int i = 0; i < 300; ++i) src.f.cad->data[i] = static_cast<uint8_t>(i * 7);
  }
  // z counts up from 100 and m from 200, so a test can tell the two arrays apart: z[2] must be 102
  // and m[0] must be 200. A single point becomes a point shape, anything longer a line.
  static void Load2(TqShape *s, std::vector<TqSimpleIntPoint> pts, bool z, bool m) {
    TqsShapeAllocate(s, static_cast<int>(pts.size()), z ? 1 : 0, m ? 1 : 0);
    for (size_t i = 0; i < pts.size(); ++i) {
      s->points[i] = pts[i];
      if (z) s->z[i] = static_cast<int64_t>(i) + 100;
      if (m) s->m[i] = static_cast<int64_t>(i) + 200;
    }
    s->num_points = static_cast<int32_t>(pts.size());
    s->entity = pts.size() == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_LINE;
  }
  // The allocation and the compression must get the same flags. The record is not used up, so its
  // contents can be compared with a decoded copy afterwards.
  Bytes Encode() {
    const int eflags = 0x80 | KRS_EFLAG_M | KRS_EFLAG_ANNO | KRS_EFLAG_CAD;
    EXPECT_EQ(KRS_comp_feature_alloc2(&src.f, 2, nullptr, eflags, 0, 0), 0);
    EXPECT_EQ(KRS_feature_compress(&src.f, eflags), 0);
    return Bytes(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
  }
};

TEST(CodecSections, AnnotationAndCadRoundTrip) {
  AnnoFixture fx;
  Bytes b = fx.Encode();
  EXPECT_EQ(b[5], KRS_CONTENT_M | KRS_CONTENT_ANNO | KRS_CONTENT_CAD);
  EXPECT_EQ(b[6], KRS_ANNO_SHAPE1 | KRS_ANNO_SHAPE1_Z | KRS_ANNO_SHAPE2 | KRS_ANNO_SHAPE2_M);
  // The annotation shapes are read, not spent, by the encoder.
  EXPECT_EQ(fx.src.f.anno->shape1->points[2].x, 5);

  Feature d;
  // Empty records are attached before decoding because the decoder fills a section's record where
  // there is one. Skip is 0 below for the same purpose: with 1 the sections are passed over.
  d.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  d.f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
  ASSERT_EQ(Decode(b, 2, TQ_ENTITY_LINE, &d, 0, false, true), 0);
  EXPECT_EQ(d.f.shape.m[1], 6);
  KRS_annotation *a = d.f.anno;
  EXPECT_EQ(a->number2, -300);
  EXPECT_EQ(a->number3, 1 << 20);
  EXPECT_EQ(a->values[3], -2.25);
  ASSERT_NE(a->block, nullptr);
  EXPECT_EQ(a->block->ints[1], 42);
  EXPECT_EQ(a->block->values[11], 3.125);
  ASSERT_NE(a->shape1, nullptr);
  EXPECT_EQ(a->shape1->num_points, 3);
  EXPECT_EQ(a->shape1->points[2].y, 6);
  EXPECT_EQ(a->shape1->z[2], 102);
  ASSERT_NE(a->shape2, nullptr);
  EXPECT_EQ(a->shape2->m[0], 200);
  ASSERT_EQ(d.f.cad->count, 300);
  EXPECT_EQ(std::memcmp(d.f.cad->data, fx.src.f.cad->data, 300), 0);
  EXPECT_TRUE(KRS_comp_feature_has_anno(&d.f));
  EXPECT_TRUE(KRS_comp_feature_has_cad(&d.f));

  const uint8_t *start = nullptr;
  int length = 0;
  ASSERT_EQ(KRS_get_cad_buffer(&d.f, &start, &length), 0);
  // The returned range includes the byte count in front of the data. This count is unsigned, seven
  // bits to a byte: 300 = 44 + 2 * 128 gives 0xAC, 0x02. Compare the coordinates, whose first byte
  // has only six value bits.
  EXPECT_EQ(length, 2 + 300);  // varLONG 300 and the bytes
  EXPECT_EQ(start[0], 0xAC);
  ASSERT_EQ(KRS_get_compressed_anno_cad(&d.f, &start, &length), 0);
  // The two points take four one-byte values (10, 10, +10, +20) and the two measures one byte
  // each, so the annotation starts at 14. The pointer leads into the record's own buffer and is
  // good only as long as that is.
  EXPECT_EQ(start, d.f.buffer + 8 + 4 + 2);  // after the x/y pairs and the m values

  // Skipped sections leave the records as they were.
  Feature s;
  s.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
  s.f.anno->number1 = 99;
  ASSERT_EQ(Decode(b, 2, TQ_ENTITY_LINE, &s, 1), 0);
  EXPECT_EQ(s.f.anno->number1, 99);

  // Without an annotation record the reader still finds the CAD section.
  Feature c;
  c.f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
  // Neither an m array nor an annotation record is given here, so the reader has to step over both
  // sections correctly to land on the CAD count.
  ASSERT_EQ(Decode(b, 2, TQ_ENTITY_LINE, &c, 0), 0);
  EXPECT_EQ(c.f.cad->count, 300);
  EXPECT_EQ(c.f.cad->data[299], static_cast<uint8_t>(299 * 7));
}

TEST(CodecSections, TruncatedSectionsRefused) {
  AnnoFixture fx;
  Bytes b = fx.Encode();
  // The CAD section begins with the byte count 300 (AC 02) and runs to the end.
  const size_t cad_start = b.size() - 302;
  ASSERT_EQ(b[cad_start], 0xAC);
  // Starts inside the measures, which end at byte 14, and moves through the annotation and the CAD
  // bytes in steps of three.
  for (size_t len = 8 + 5; len < b.size(); len += 3) {
    Bytes cut(b.begin(), b.begin() + len);
    // The payload can pass 127 here, more than one length byte can hold, so the varint writer sets
    // the field instead of a direct store to the first byte.
    KRS_encode_varLONG(static_cast<int32_t>(len - 8), cut.data());
    Feature d;
    d.f.anno = static_cast<KRS_annotation *>(std::calloc(1, sizeof(KRS_annotation)));
    d.f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
    EXPECT_EQ(Decode(cut, 2, TQ_ENTITY_LINE, &d, 0), -1) << len;
    const uint8_t *start;
    int length;
    Feature w;
    w.f.buffer = static_cast<uint8_t *>(std::malloc(cut.size()));
    std::memcpy(w.f.buffer, cut.data(), cut.size());
    w.f.buffer_length = static_cast<int32_t>(cut.size());
    // The count is needed even to find the CAD section, since the points section does not say
    // where it ends.
    w.f.shape.num_points = 2;
    if (len > 8 + 6) {
      // This call finds where the CAD section starts and does not check that its bytes are whole.
      // Cuts before cad_start fail, while cuts inside the CAD data succeed, although the full
      // decoder refuses both.
      EXPECT_EQ(KRS_get_cad_buffer(&w.f, &start, &length), len < cad_start ? -1 : 0) << len;
    }
  }
}

TEST(CodecSections, UnboundedAnnotationReaderKeepsItsForm) {
  AnnoFixture fx;
  Bytes b = fx.Encode();
  const uint8_t *cursor = b.data() + 8 + 4 + 2;
  KRS_annotation rec{};
  // On success the cursor is moved past the annotation, so the caller can go on with the next
  // section from there. The check on 0xAC shows that it stops exactly at the CAD count.
  ASSERT_EQ(KRS_uncompress_anno(b[6], 1, &cursor, &rec), 0);
  EXPECT_EQ(rec.number1, 7);
  EXPECT_EQ(cursor[0], 0xAC);  // at the CAD byte count
  const uint8_t *c2 = b.data() + 8 + 4 + 2;
  KRS_annotation rec2{};
  // The end given lies six bytes into the annotation, so the bounded reader has to stop and refuse
  // even though valid bytes follow.
  EXPECT_EQ(KRS_uncompress_anno_bounded(b[6], 1, &c2, &rec2, b.data() + 20), -1);
  // These records live on the stack, outside a Feature, so the test must free what the readers
  // attached. The refused one is included because it may hold parts read before the failure.
  for (KRS_annotation *r : {&rec, &rec2}) {
    TqShapeFree(r->shape1);
    TqShapeFree(r->shape2);
    std::free(r->block);
  }
}

TEST(CodecEncode, PayloadBeyondLengthFieldRefused) {
  Feature src;
  Load(&src.f, {TQ_ENTITY_POINT, {{1, 1}}, {}, {}});
  src.f.cad = static_cast<KRS_cad_blob *>(std::calloc(1, sizeof(KRS_cad_blob)));
  // The CAD bytes alone reach the limit exactly. With their count and the point in front the
  // payload is larger, so the length cannot be stored.
  src.f.cad->count = src.f.cad->capacity = KRS_MAX_PAYLOAD;
  src.f.cad->data = static_cast<uint8_t *>(std::calloc(KRS_MAX_PAYLOAD, 1));
  ASSERT_EQ(KRS_comp_feature_alloc(&src.f, 1, 0x80 | KRS_EFLAG_CAD, 0), 0);
  EXPECT_EQ(KRS_feature_compress(&src.f, 0x80 | KRS_EFLAG_CAD), -36);
}

TEST(CodecEncode, GrowsShortBufferAndRefusesOverflowingDifferences) {
  Feature src;
  Load(&src.f, {TQ_ENTITY_LINE, {{1, 1}, {INT64_C(1) << 53, 5}}, {}, {}});
  // Room for the header and one more byte, and no call to the allocation function. The compressor
  // has to enlarge the buffer itself, and the round trip below shows that the bytes survive the
  // growth.
  src.f.buffer = static_cast<uint8_t *>(std::malloc(9));
  src.f.buffer_length = 9;
  ASSERT_EQ(KRS_feature_compress(&src.f, 0x80), 0);
  Bytes b(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
  Feature d;
  ASSERT_EQ(Decode(b, 2, TQ_ENTITY_LINE, &d), 0);
  EXPECT_EQ(d.f.shape.points[1].x, INT64_C(1) << 53);

  Feature bad;
  // From INT64_MIN to INT64_MAX is a step of 2^64 - 1, which no int64 can hold. The points
  // themselves are harmless, so the refusal comes from z.
  Load(&bad.f, {TQ_ENTITY_LINE, {{0, 0}, {1, 1}}, {INT64_MIN, INT64_MAX}, {}});
  ASSERT_EQ(KRS_comp_feature_alloc(&bad.f, 2, 0x80 | KRS_EFLAG_Z, 0), 0);
  EXPECT_EQ(KRS_feature_compress(&bad.f, 0x80 | KRS_EFLAG_Z), -27);
  EXPECT_EQ(bad.f.shape.points[1].x, 1);  // arrays restored
  EXPECT_EQ(bad.f.shape.z[1], INT64_MAX);
}

TEST(CodecConvert, BasicPrecisionBufferMovesToHighGrid) {
  Feature src;
  Load(&src.f, {TQ_ENTITY_LINE, {{10, 20}, {-1, 0}, {30, 40}}, {}, {-1, 4, 8}});
  const int eflags = KRS_EFLAG_M;  // basic precision
  ASSERT_EQ(KRS_comp_feature_alloc(&src.f, 3, eflags, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&src.f, eflags), 0);
  Bytes b(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
  EXPECT_EQ(b[4], 0);
  TqCoordRef *basic = nullptr, *high = nullptr;
  TqCoordRefCreate(&basic);
  TqCoordRefCreate(&high);
  // On this grid a stored unit is a tenth; on the high one it is a hundredth, with the origin at
  // (-1, -2). Converting means going back to real coordinates and then onto the target grid.
  TqCoordRefSetXY(basic, 0, 0, 10);
  TqCoordRefSetXY(high, -1, -2, 100);
  TqCoordRefSetM(basic, 0, 1);
  TqCoordRefSetM(high, 0, 10);
  // The target grid comes first and the grid the bytes were stored on last. The context holds
  // plain pointers, so both references must outlive the decode calls and are freed at the end.
  KRS_precision_context ctx{high, KRS_CONVERT_BASIC, basic};
  Feature d;
  ASSERT_EQ(Decode(b, 3, TQ_ENTITY_LINE | 0x100, &d, 1, false, true, &ctx), 0);
  EXPECT_EQ(d.f.shape.points[0].x, 200);  // (10 / 10 + 0 + 1) * 100
  EXPECT_EQ(d.f.shape.points[0].y, 400);
  // Converted like an ordinary point, the separator would become (-1 / 10 + 1) * 100 = 90 and the
  // two parts would run together. The missing measure -1 is kept for the same reason, while 8
  // becomes 8 * 10 = 80.
  EXPECT_EQ(d.f.shape.points[1].x, -1);  // separator kept
  EXPECT_EQ(d.f.shape.m[0], -1);
  EXPECT_EQ(d.f.shape.m[2], 80);
  // Without the source grid the stored numbers have no known place, so decoding fails with its own
  // status rather than the general -1.
  KRS_precision_context missing{high, KRS_CONVERT_BASIC, nullptr};
  Feature e;
  EXPECT_EQ(Decode(b, 3, TQ_ENTITY_LINE | 0x100, &e, 1, false, true, &missing), -278);
  TqCoordRefFree(basic);
  TqCoordRefFree(high);
}

// Differences of every encoded length (one to ten bytes, both signs) come back exactly: the
// points section is read through the word-at-a-time reader where eight bytes lie ahead and
// through the byte reader near the end.
TEST(CodecRoundTrip, DifferencesOfEveryLength) {
  // The seed must not be 0: this generator only shifts and combines its state, so 0 would stay 0.
  uint64_t seed = 2463534242ull;
  std::vector<TqSimpleIntPoint> points;
  for (int i = 0; i < 3000; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    const int bits = static_cast<int>(seed % 54);  // magnitudes from 0 to 2^53
    // Drawing the bit length first gives small and large magnitudes an equal share. Drawn straight
    // from 0 to 2^53, nearly all values would be long.
    const int64_t limit = int64_t{1} << bits;
    points.push_back({static_cast<int64_t>((seed >> 8) % static_cast<uint64_t>(limit + 1)),
                      static_cast<int64_t>((seed >> 16) % static_cast<uint64_t>(limit + 1))});
  }
  const Bytes b = Encode({TQ_ENTITY_LINE, points, {}, {}});
  Feature d;
  ASSERT_EQ(Decode(b, static_cast<int32_t>(points.size()), TQ_ENTITY_LINE, &d), 0);
  for (size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(d.f.shape.points[i].x, points[i].x) << i;
    ASSERT_EQ(d.f.shape.points[i].y, points[i].y) << i;
  }
}

// ---- Lines and areas written from their stored bytes ----

// Shapes of every line and area kind, with and without z and m, on the exchange forms' grid
// and on a second one.
class StoredWkb : public GridShapeTest {
 protected:
  void SetUp() override {
    GridShapeTest::SetUp();
    // Borrowed from the base fixture, which also cleans it up; only odd_ belongs to this class.
    grid_ = cr_;
    // A grid whose origin is no whole number of steps: coordinates come as origin + n / units.
    ASSERT_EQ(TqCoordRefCreate(&odd_), 0);
    ASSERT_EQ(TqCoordRefSetXY(odd_, -123.456789, -98.7654321, 333.3), 0);
    ASSERT_EQ(TqCoordRefSetZ(odd_, -0.1, 7.7), 0);
    ASSERT_EQ(TqCoordRefSetM(odd_, -5.25, 3.7), 0);
  }
  void TearDown() override {
    // Freed before the base class takes down its own state.
    TqCoordRefFree(odd_);
    GridShapeTest::TearDown();
  }

  // Drops the eight lowest, weakest bits, which leaves values below 2^24.
  uint32_t Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 8;
  }
  // Both ends are included, and hi must not be below lo. Spans past 2^24 could not be covered in
  // full; the largest used here is about nine million.
  int64_t In(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(Next()) % (hi - lo + 1); }

  // A closed star-shaped ring of k vertices around (cx, cy), counterclockwise or not.
  void Ring(std::vector<TqSimpleIntPoint> *out, int64_t cx, int64_t cy, double r, int k,
            bool clockwise) {
    // The vector may already hold earlier parts or rings, so the ring is closed with its own first
    // vertex and not with the vector's.
    const size_t first = out->size();
    for (int i = 0; i < k; ++i) {
      // The shift is below a third of a step, so the angles keep rising and the outline goes once
      // around the centre without crossing itself.
      const double a = 6.283185307179586 * (i + 0.3 * (Next() % 100) / 100.0) / k;
      const double rr = r * (0.7 + 0.3 * (Next() % 100) / 100.0);
      const double s = clockwise ? -1.0 : 1.0;
      // A negative sine mirrors the ring across the horizontal through its centre. That turns its
      // direction around while the vertices are still produced in the same order.
      out->push_back({cx + static_cast<int64_t>(rr * std::cos(a)),
                      cy + static_cast<int64_t>(s * rr * std::sin(a))});
    }
    out->push_back((*out)[first]);
  }

  // A shape of the kind (0 line, 1 simple line, 2 and 3 their multipart forms, 4 area, 5 area
  // with holes, 6 multipart area, 7 area of a large ring) with its z and m values.
  Geometry Shape(int kind, bool z, bool m) {
    Geometry g{};
    if (kind < 4) {
      const int16_t entities[] = {TQ_ENTITY_LINE, TQ_ENTITY_SIMPLE_LINE,
                                  TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART,
                                  TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART};
      g.entity = entities[kind];
      const int parts = kind >= 2 ? static_cast<int>(In(1, 4)) : 1;
      for (int p = 0; p < parts; ++p) {
        // The separator goes between parts and not after the last one; the decoder refuses it at
        // either end.
        if (p > 0) g.points.push_back({-1, 0});
        int64_t x = In(1000, 9000000), y = In(1000, 9000000);
        for (int64_t i = 0, n = In(1, 30); i < n; ++i) {
          g.points.push_back({x, y});
          x += In(-5000, 5000);
          y += In(-5000, 5000);
          // Held at 0 so that a walk cannot leave the grid or run into (-1, 0) by chance and be
          // read as a separator.
          if (x < 0) x = 0;
          if (y < 0) y = 0;
        }
      }
    } else {
      const int parts = kind == 6 ? static_cast<int>(In(1, 3)) : 1;
      g.entity = static_cast<int16_t>(kind == 6 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                                : TQ_ENTITY_AREA);
      for (int p = 0; p < parts; ++p) {
        if (p > 0) g.points.push_back({-1, 0});
        // Centres lie 3,000,000 apart and the radius is at most 1,000,000, so the parts cannot
        // touch. The smallest centre coordinate is 2,000,000, which keeps all vertices positive.
        const int64_t cx = 2000000 + 3000000 * p, cy = In(2000000, 8000000);
        const int k = kind == 7 ? static_cast<int>(In(900, 1300)) : static_cast<int>(In(3, 40));
        Ring(&g.points, cx, cy, 1000000, k, Next() % 4 == 0);
        // Holes are 200,000 apart with a radius of at most 60,000, so they stay clear of each
        // other. The number may be 0, which makes some shapes of these kinds plain.
        const int holes = kind == 5 || kind == 6 ? static_cast<int>(In(0, 3)) : 0;
        for (int h = 0; h < holes; ++h)
          Ring(&g.points, cx - 300000 + 200000 * h, cy, 60000, static_cast<int>(In(3, 12)),
               Next() % 2 == 0);
      }
    }
    const size_t n = g.points.size();
    // One shape in four has no measure at all, which is the case the stored form can shorten to a
    // single -2.
    const bool all_missing = Next() % 4 == 0;
    for (size_t i = 0; i < n; ++i) {
      // A separator is no real point, so it gets neutral values: z 0 and a missing measure.
      const bool separator = g.points[i].x == -1 && g.points[i].y == 0;
      if (z) g.z.push_back(separator ? 0 : In(0, 5000000));
      if (m) g.m.push_back(separator || all_missing || Next() % 5 == 0 ? -1 : In(0, 5000000));
    }
    return g;
  }

  // The stored form of g with the shape flags given.
  static Bytes EncodeFlagged(const Geometry &g, uint16_t flags) {
    // The writer under test sees the bytes and not this record, so the flags affect it only
    // through what the compressor stores of them.
    Feature src;
    Load(&src.f, g);
    src.f.shape.flags = flags;
    const int eflags = EflagsFor(g);
    EXPECT_EQ(KRS_comp_feature_alloc2(&src.f, static_cast<int>(g.points.size()), nullptr, eflags,
                                      static_cast<int16_t>(flags), 0),
              0);
    EXPECT_EQ(KRS_feature_compress(&src.f, eflags), 0);
    return Bytes(src.f.buffer, src.f.buffer + KRS_get_compressed_buffer_size(&src.f));
  }

  // Both writers on one stored form: where the stored-shape writer writes, the shape-based one
  // succeeds with the same bytes. Answers whether the stored-shape writer wrote.
  bool Agree(const Bytes &b, int32_t n, int16_t entity, const char *what, int round) {
    Bytes direct, shaped;
    // Every third round uses the odd grid. Its divisions do not come out even, so a different
    // order of arithmetic in the two writers would show in the last bits of a double.
    TqCoordRef *grid = round % 3 == 2 ? odd_ : grid_;
    const int status =
        stored_wkb_reference::StoredWkb(&stored_, b.data(), b.size(), n, entity, grid, &direct);
    // Declining is allowed here even when the other writer could do the work. The callers decide
    // where a decline counts as a mistake.
    if (status != KRS_OK) return false;
    const int reference =
        stored_wkb_reference::ShapeWkb(b.data(), b.size(), n, entity, grid, &shaped);
    EXPECT_EQ(reference, 0) << what << " " << round;
    EXPECT_EQ(direct, shaped) << what << " " << round;
    // The coordinates the text writer takes, with the starts of parts and rings.
    stored_wkb_reference::Coordinates from_stored, from_shape;
    EXPECT_EQ(stored_wkb_reference::StoredCoordinates(&stored_, b.data(), b.size(), n, entity,
                                                      grid, &from_stored),
              KRS_OK)
        << what << " " << round;
    EXPECT_EQ(stored_wkb_reference::ShapeCoordinates(b.data(), b.size(), n, entity, grid,
                                                     &from_shape),
              0)
        << what << " " << round;
    EXPECT_TRUE(from_stored == from_shape) << what << " " << round;
    return true;
  }

  TqCoordRef *grid_ = nullptr;
  TqCoordRef *odd_ = nullptr;
  // Kept for the whole test and used again for each shape, so state left by one call, a failed one
  // included, meets the next.
  KrsStoredShape stored_;
  // The test framework makes a new fixture object for each test, so each one starts from this seed
  // whatever ran before it.
  uint32_t seed_ = 61;
};

// Generated lines and areas of every kind, whole, cut short, damaged and with a wrong point
// count: whatever the stored-shape writer writes is what the shape-based writer writes.
TEST_F(StoredWkb, AgreesWithTheShapeWriter) {
  int written = 0;
  for (int round = 0; round < 4000; ++round) {
    const int kind = round % 8;
    // Kinds change each round, z every 8 and m every 16, so 32 rounds go through every
    // combination. The grid follows a cycle of three, which shares no factor with 32, so each
    // combination meets both grids.
    const bool z = (round / 8) % 2 == 1, m = (round / 16) % 2 == 1;
    const Geometry g = Shape(kind, z, m);
    const bool area = kind >= 4;
    // Areas as verification leaves them (rings tested, none joined), and now and then untested,
    // joined, or with inclusions as rings: those the stored-shape writer declines.
    const uint16_t kFlags[] = {TQ_FLAG_JOINED_TESTED, TQ_FLAG_JOINED_TESTED, TQ_FLAG_JOINED_TESTED,
                               0, TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND,
                               TQ_FLAG_JOINED_TESTED | TQ_FLAG_INCLUSIONS_ARE_RINGS};
    const uint16_t flags = area ? kFlags[Next() % 6] : (Next() % 2 ? TQ_FLAG_JOINED_TESTED : 0);
    const Bytes b = EncodeFlagged(g, flags);
    const int32_t n = static_cast<int32_t>(g.points.size());
    const bool accepted = Agree(b, n, g.entity, "whole", round);
    // For undamaged bytes the answer is fixed both ways: lines and tested, unjoined areas must be
    // written, and the other areas must be declined. This is what keeps Agree from passing by
    // declining too much.
    if (!area || flags == TQ_FLAG_JOINED_TESTED) {
      EXPECT_TRUE(accepted) << round;
    } else {
      EXPECT_FALSE(accepted) << round;
    }
    written += accepted ? 1 : 0;
    for (int variant = 0; variant < 4; ++variant) {
      Bytes d = b;
      int32_t dn = n;
      // Variant 0 cuts the bytes, 1 and 2 replace one byte, and 3 shifts the point count by up to
      // two either way. The answer of Agree is not used, because damage may or may not leave
      // something that can be written.
      if (variant == 0) {
        d.resize(Next() % (d.size() + 1));
      } else if (variant == 3) {
        dn = n + static_cast<int32_t>(In(-2, 2));
      } else {
        d[Next() % d.size()] = static_cast<uint8_t>(Next());
      }
      Agree(d, dn, g.entity, "damaged", round);
    }
  }
  // Half of the 4000 rounds are lines, exactly 2000, so the count can pass this floor only if
  // areas are written too.
  EXPECT_GT(written, 2000);
}

// Points, empty and parametric shapes, and areas whose rings the shape engine would have to look
// for, are left to the shape-based writer.
TEST_F(StoredWkb, DeclinesWhatItDoesNotWrite) {
  Bytes out;
  // Returns the bare status. The output is shared between calls and not looked at, because only
  // the decision matters here.
  const auto direct = [&](const Bytes &b, int32_t n, int16_t entity) {
    return stored_wkb_reference::StoredWkb(&stored_, b.data(), b.size(), n, entity, grid_, &out);
  };
  const Bytes point = Encode({TQ_ENTITY_POINT, {{5, 6}}, {}, {}});
  EXPECT_EQ(direct(point, 1, TQ_ENTITY_POINT), KRS_ERR_FAILED);
  const Bytes points = Encode({TQ_ENTITY_POINT | 0x100, {{5, 6}, {7, 8}}, {}, {}});
  EXPECT_EQ(direct(points, 2, TQ_ENTITY_POINT | 0x100), KRS_ERR_FAILED);
  const Bytes line = Encode({TQ_ENTITY_LINE, {{5, 6}, {7, 8}}, {}, {}});
  EXPECT_EQ(direct(line, 2, TQ_ENTITY_LINE), KRS_OK);
  EXPECT_EQ(direct(line, 0, TQ_ENTITY_LINE), KRS_ERR_FAILED);
  EXPECT_EQ(direct(line, 2, TQ_ENTITY_NIL), KRS_ERR_FAILED);
  // A separator in a shape of one part, and two separators in a row.
  const Bytes split = Encode({TQ_ENTITY_LINE, {{5, 6}, {-1, 0}, {7, 8}}, {}, {}});
  // The same bytes are declined as a one-part line and written as a multipart one: the entity
  // decides whether a separator is allowed.
  EXPECT_EQ(direct(split, 3, TQ_ENTITY_LINE), KRS_ERR_FAILED);
  EXPECT_EQ(direct(split, 3, TQ_ENTITY_LINE | 0x100), KRS_OK);
  const Bytes empty_part =
      Encode({TQ_ENTITY_LINE | 0x100, {{5, 6}, {-1, 0}, {-1, 0}, {7, 8}}, {}, {}});
  EXPECT_EQ(direct(empty_part, 4, TQ_ENTITY_LINE | 0x100), KRS_ERR_FAILED);
  // A ring whose first point comes back twice: where it closes depends on the engine's walk.
  const Geometry twice{TQ_ENTITY_AREA,
                       {{0, 0}, {10, 0}, {0, 0}, {0, 10}, {0, 0}, {5, 5}, {6, 5}, {5, 5}},
                       {},
                       {}};
  EXPECT_EQ(direct(EncodeFlagged(twice, TQ_FLAG_JOINED_TESTED), 8, TQ_ENTITY_AREA),
            KRS_ERR_FAILED);
  // The last point does not return to (0, 0), so there is no end of the ring to be found from the
  // points.
  const Geometry open{TQ_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, {}};
  EXPECT_EQ(direct(EncodeFlagged(open, TQ_FLAG_JOINED_TESTED), 4, TQ_ENTITY_AREA), KRS_ERR_FAILED);
  // A circle kept as its definition.
  Feature circle;
  circle.f.shape.entity = TQ_ENTITY_AREA;
  circle.f.shape.parametric =
      static_cast<PARAMETRIC_SHAPE *>(std::calloc(1, sizeof(PARAMETRIC_SHAPE)));
  circle.f.shape.parametric->kind = TQ_PARAMETRIC_CIRCLE;
  circle.f.shape.parametric->center_x = 5000;
  circle.f.shape.parametric->center_y = 5000;
  circle.f.shape.parametric->u.circle.radius = 100;
  circle.f.shape.parametric->u.circle.num_points = 16;
  circle.f.shape.flags = TQ_FLAG_PARAMETRIC | TQ_FLAG_JOINED_TESTED;
  ASSERT_EQ(KRS_comp_feature_alloc(&circle.f, 0, 0x80, 0), 0);
  ASSERT_EQ(KRS_feature_compress(&circle.f, 0x80), 0);
  const Bytes parametric(circle.f.buffer,
                         circle.f.buffer + KRS_get_compressed_buffer_size(&circle.f));
  // The count is 17 rather than 0, so the refusal is not simply the one for an empty shape seen
  // above.
  EXPECT_EQ(direct(parametric, 17, TQ_ENTITY_AREA), KRS_ERR_FAILED);
}

// The WKB of a polygon with a hole: rings reversed, z and m written after x and y.
TEST_F(StoredWkb, PolygonWithHoleBytes) {
  const Geometry g{TQ_ENTITY_AREA,
                   {{1000, 1000}, {1000, 3000}, {3000, 3000}, {1000, 1000},
                    {1500, 2000}, {2000, 2000}, {1500, 1500}, {1500, 2000}},
                   {1000, 1000, 1000, 1000, 2000, 2000, 2000, 2000},
                   {}};
  const Bytes b = EncodeFlagged(g, TQ_FLAG_JOINED_TESTED);
  Bytes out;
  ASSERT_EQ(stored_wkb_reference::StoredWkb(&stored_, b.data(), b.size(), 8, TQ_ENTITY_AREA,
                                            grid_, &out),
            KRS_OK);
  // 9 bytes for the byte order, the type and the number of rings, then a 4-byte point count for
  // each of the two rings, then eight points of three doubles: 9 + 8 + 192 = 209.
  ASSERT_EQ(out.size(), 9u + 2 * 4 + 8 * 24);
  EXPECT_EQ(out[0], 1);
  uint32_t type = 0, rings = 0, count = 0;
  std::memcpy(&type, &out[1], 4);
  std::memcpy(&rings, &out[5], 4);
  std::memcpy(&count, &out[9], 4);
  // 3 is a polygon, and 1000 is added when the points carry z.
  EXPECT_EQ(type, 1003u);
  EXPECT_EQ(rings, 2u);
  EXPECT_EQ(count, 4u);
  double first[3];
  std::memcpy(first, &out[13], sizeof first);
  // The shell's last point first: (1000, 1000) in system units is (-999, -999), z 1000 is 0.
  EXPECT_EQ(first[0], -999.0);
  EXPECT_EQ(first[1], -999.0);
  EXPECT_EQ(first[2], -999.0);
  double second[2];
  std::memcpy(second, &out[13 + 24], sizeof second);
  // The shell is stored clockwise, so writing it backwards makes it counterclockwise. Its second
  // point is therefore the stored third, (3000, 3000), and -1000 + 3000 / 1000 = -997.
  EXPECT_EQ(second[0], -997.0);
  EXPECT_EQ(second[1], -997.0);
}

// The writers keep the axes of the last grid: a grid changed in place (the same record, as a
// reference freed and made again may come back at the same address) is converted with its new
// origins and units, for x, y, z and m alike.
TEST_F(StoredWkb, GridChangedInPlaceIsFollowed) {
  const Geometry g{
      TQ_ENTITY_LINE, {{1000, 2000}, {3000, 4000}, {5000, 7000}}, {10, 20, 30}, {40, -1, 60}};
  const Bytes b = EncodeFlagged(g, 0);
  TqCoordRef *grid = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&grid), 0);
  // The second row repeats the first, so nothing changes. The next rows change the x origin, the y
  // origin, the x/y units, the z axis and the m origin in turn, and the last returns to the start.
  // A writer that compared only some of these values would go on using old axes in one of the
  // steps.
  const double kGrids[][6] = {
      {-1000, -1000, 1000, -100, 10, -50},  {-1000, -1000, 1000, -100, 10, -50},
      {-400.5, -1000, 1000, -100, 10, -50}, {-400.5, -7, 1000, -100, 10, -50},
      {-400.5, -7, 3, -100, 10, -50},       {-400.5, -7, 3, -0.1, 7.7, -50},
      {-400.5, -7, 3, -0.1, 7.7, -5.25},    {-1000, -1000, 1000, -100, 10, -50}};
  for (const auto &v : kGrids) {
    ASSERT_EQ(TqCoordRefSetXY(grid, v[0], v[1], v[2]), 0);
    ASSERT_EQ(TqCoordRefSetZ(grid, v[3], v[4]), 0);
    // The m units come from the z units, so the row that changes the z axis also moves m from 20
    // to 15.4 units.
    ASSERT_EQ(TqCoordRefSetM(grid, v[5], v[4] * 2), 0);
    Bytes direct, shaped;
    // stored_ and the address of the grid stay the same in every round, so a writer that
    // recognised its grid by address alone would give the previous row's coordinates here.
    ASSERT_EQ(stored_wkb_reference::StoredWkb(&stored_, b.data(), b.size(), 3, TQ_ENTITY_LINE, grid,
                                              &direct),
              KRS_OK);
    ASSERT_EQ(stored_wkb_reference::ShapeWkb(b.data(), b.size(), 3, TQ_ENTITY_LINE, grid, &shaped),
              0);
    EXPECT_EQ(direct, shaped) << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
    stored_wkb_reference::Coordinates from_stored, from_shape;
    ASSERT_EQ(stored_wkb_reference::StoredCoordinates(&stored_, b.data(), b.size(), 3,
                                                      TQ_ENTITY_LINE, grid, &from_stored),
              KRS_OK);
    ASSERT_EQ(stored_wkb_reference::ShapeCoordinates(b.data(), b.size(), 3, TQ_ENTITY_LINE, grid,
                                                     &from_shape),
              0);
    EXPECT_TRUE(from_stored == from_shape) << v[0] << " " << v[1] << " " << v[2];
  }
  TqCoordRefFree(grid);
}

}  // namespace

}  // namespace krs_codec_test

// The in-place reader of a stored single point: the point and srid decoding gives for values
// of every srid, point and tail length; every other kind declined; and every damaged or cut
// value declined without a read past its bytes (each value lies in an exact-size heap block).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/shape/model/krs_feature_fixture.h"
#include "shape/model/krs_codec.h"
#include "shape/model/tq_stored.h"

namespace stored_point_test {

namespace {

using Bytes = std::vector<uint8_t>;
using krs_feature_fixture::Feature;

void Put32(Bytes *b, int offset, int32_t v) {
  std::memcpy(b->data() + offset, &v, sizeof v);
}

Bytes PointBytes(TqSimpleIntPoint p) {
  uint8_t out[KRS_HEADER_SIZE + 2 * KRS_VARINT64_MAX_BYTES];
  const int n = KRS_encode_single_point(&p, out, static_cast<int32_t>(sizeof out));
  EXPECT_GT(n, 0);
  return Bytes(out, out + (n > 0 ? n : 0));
}

// A whole value (4-byte length header first) holding compressed bytes and tail bytes after them.
Bytes Value(int32_t srid, int32_t numpts, int16_t entity, const Bytes &compressed, int tail) {
  Bytes v(TQ_STORED_HEADER_SIZE + compressed.size() + tail, 0);
  Put32(&v, 0, static_cast<int32_t>(v.size()) << 2);
  Put32(&v, TQ_STORED_SRID_OFFSET, srid);
  Put32(&v, TQ_STORED_NUMPTS_OFFSET, numpts);
  std::memcpy(v.data() + TQ_STORED_ENTITY_OFFSET, &entity, sizeof entity);
  for (int i = 16; i < TQ_STORED_BLOCK_OFFSET; ++i) v[i] = static_cast<uint8_t>(0xA0 + i);
  Put32(&v, TQ_STORED_BLOCK_OFFSET, static_cast<int32_t>(compressed.size() + 4) * 4);
  std::copy(compressed.begin(), compressed.end(), v.begin() + TQ_STORED_HEADER_SIZE);
  for (int i = 0; i < tail; ++i) v[v.size() - 1 - i] = static_cast<uint8_t>(0x5A ^ i);
  return v;
}

struct Read {
  int status;
  int32_t srid;
  TqSimpleIntPoint grid;
};

// Reads the first size bytes of value (its fields from offset 4) from their own heap block.
Read ReadStored(const Bytes &value, int32_t size) {
  const size_t fields = size > TQ_STORED_LENGTH_HEADER ? size - TQ_STORED_LENGTH_HEADER : 0;
  uint8_t *copy = static_cast<uint8_t *>(std::malloc(fields == 0 ? 1 : fields));
  if (fields > 0) std::memcpy(copy, value.data() + TQ_STORED_LENGTH_HEADER, fields);
  Read r{-1, -7, {-3, -3}};
  r.status = TqStoredPlainPoint(copy, size, &r.srid, &r.grid);
  std::free(copy);
  return r;
}

Read ReadStored(const Bytes &value) {
  return ReadStored(value, static_cast<int32_t>(value.size()));
}

TEST(StoredPoint, ReadsWhatDecodingReads) {
  constexpr int64_t kTop = (int64_t{1} << 53) - 1;
  const TqSimpleIntPoint points[] = {
      {0, 0},       {1, 2},   {100, 200}, {123456789, 7}, {int64_t{1} << 40, 987654321},
      {kTop, kTop}, {kTop, 0}};
  for (const TqSimpleIntPoint &p : points)
    for (int32_t srid : {0, 4326, 990681, -1})
      for (int tail : {0, 1, 2, 7}) {
        SCOPED_TRACE(testing::Message()
                     << p.x << " " << p.y << " srid " << srid << " tail " << tail);
        const Bytes compressed = PointBytes(p);
        Feature decoded;
        decoded.f.buffer = static_cast<uint8_t *>(std::malloc(compressed.size()));
        std::memcpy(decoded.f.buffer, compressed.data(), compressed.size());
        decoded.f.buffer_length = static_cast<int32_t>(compressed.size());
        decoded.f.shape.num_points = 1;
        decoded.f.shape.entity = TQ_ENTITY_POINT;
        ASSERT_EQ(KRS_feature_uncompress(1, &decoded.f, nullptr), 0);
        const Read r = ReadStored(Value(srid, 1, TQ_ENTITY_POINT, compressed, tail));
        ASSERT_EQ(r.status, 1);
        EXPECT_EQ(r.srid, srid);
        EXPECT_EQ(r.grid.x, decoded.f.shape.points[0].x);
        EXPECT_EQ(r.grid.y, decoded.f.shape.points[0].y);
        EXPECT_EQ(r.grid.x, p.x);
        EXPECT_EQ(r.grid.y, p.y);
      }
}

// Values that hold together but are no plain point are left to the decoding of the whole value.
TEST(StoredPoint, DeclinesOtherValues) {
  const Bytes point = PointBytes({1000, 2000});
  Bytes z = point, m = point;
  z[5] |= KRS_CONTENT_Z;
  m[5] |= KRS_CONTENT_M;
  Bytes empty(TQ_STORED_HEADER_SIZE + 5, 0);
  Put32(&empty, 0, static_cast<int32_t>(empty.size()) << 2);
  Put32(&empty, TQ_STORED_NUMPTS_OFFSET, 0);
  std::memcpy(empty.data() + TQ_STORED_HEADER_SIZE, "EMPTY", 5);
  struct Case {
    const char *what;
    Bytes value;
  } cases[] = {
      {"a line's kind", Value(0, 1, 4, point, 0)},
      {"a multipoint's kind", Value(0, 1, 257, point, 0)},
      {"no point", Value(0, 0, TQ_ENTITY_POINT, point, 0)},
      {"two points", Value(0, 2, TQ_ENTITY_POINT, point, 0)},
      {"z", Value(0, 1, TQ_ENTITY_POINT, z, 0)},
      {"m", Value(0, 1, TQ_ENTITY_POINT, m, 0)},
      {"no compressed bytes", Value(0, 1, TQ_ENTITY_POINT, Bytes(), 3)},
      {"the empty value", empty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TqStoredCheck(c.value.data() + TQ_STORED_LENGTH_HEADER,
                            static_cast<int32_t>(c.value.size())),
              0);
    EXPECT_EQ(ReadStored(c.value).status, 0);
  }
}

// Damaged lengths: what the value's check refuses is declined (the copying road then raises),
// and so is a block whose length word leaves the point's bytes out.
TEST(StoredPoint, DeclinesDamagedLengths) {
  const Bytes point = PointBytes({123456789, 987654321});
  const Bytes good = Value(4326, 1, TQ_ENTITY_POINT, point, 2);
  struct Case {
    const char *what;
    int offset;
    int32_t value;
    bool refused;  // by the value's check
  } cases[] = {
      {"negative block word", TQ_STORED_BLOCK_OFFSET, -4, true},
      {"block word of the least negative", TQ_STORED_BLOCK_OFFSET, INT32_MIN, true},
      {"block past the value", TQ_STORED_BLOCK_OFFSET,
       (static_cast<int32_t>(good.size()) - TQ_STORED_BLOCK_OFFSET + 1) * 4, true},
      {"block far past the value", TQ_STORED_BLOCK_OFFSET, INT32_MAX, true},
      {"negative point count", TQ_STORED_NUMPTS_OFFSET, -1, true},
      {"block of the compressed header alone", TQ_STORED_BLOCK_OFFSET, (KRS_HEADER_SIZE + 4) * 4,
       false},
      {"block of its word alone", TQ_STORED_BLOCK_OFFSET, 16, false},
      {"block of no word", TQ_STORED_BLOCK_OFFSET, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes v = good;
    Put32(&v, c.offset, c.value);
    EXPECT_EQ(TqStoredCheck(v.data() + TQ_STORED_LENGTH_HEADER, static_cast<int32_t>(v.size())),
              c.refused ? 1 : 0);
    EXPECT_EQ(ReadStored(v).status, 0);
  }
}

// A value cut anywhere before its tail is declined (its check refuses it or the header is
// gone); cut within its tail it reads as the whole one.
TEST(StoredPoint, CutValues) {
  const int tail = 5;
  const Bytes v = Value(990681, 1, TQ_ENTITY_POINT, PointBytes({77, 88}), tail);
  const int32_t full = static_cast<int32_t>(v.size());
  for (int32_t size = 0; size <= full; ++size) {
    SCOPED_TRACE(size);
    const Read r = ReadStored(v, size);
    if (size < full - tail) {
      EXPECT_EQ(r.status, 0);
    } else {
      ASSERT_EQ(r.status, 1);
      EXPECT_EQ(r.srid, 990681);
      EXPECT_EQ(r.grid.x, 77);
      EXPECT_EQ(r.grid.y, 88);
    }
  }
}

}  // namespace

}  // namespace stored_point_test

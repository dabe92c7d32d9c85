// The WKB that stored lines and areas are written with straight from their compressed bytes, as
// the server's ST_AsBinary takes it: whether the stored road writes a value at all (the others go
// to the shape-based writer) and the bytes it writes. Values are built byte by byte here, so that
// forms no encoder writes turn up too: single and several parts, rings with holes, repeated
// points, a ring's first point coming back inside it, open rings, separators where none may
// stand, points off the grid, differences of every length up to the grid's span, forms padded
// with empty groups, bytes after the points, z and m, every flag byte, four grids; and copies cut
// at every byte, with the length field cut to every shorter payload, and with the host asking
// the work to stop. A checksum of everything was recorded; a change that alters which values the
// stored road writes or any byte it writes fails here. Each buffer is read from a heap block of
// its exact size, so that the sanitizers see a read past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_interrupt.h"
#include "tests/shape/model/krs_feature_fixture.h"

namespace krs_stored_wkb_test {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kGridMax = int64_t{1} << 53;

using Rng = krs_feature_fixture::CodecRng;
using Checksum = krs_feature_fixture::BytesChecksum;

// A variable-length integer as the stored form writes it, padded with pad empty groups (a form
// of at most ten bytes is still read).
void PutVar(Bytes *b, int64_t v, int pad) {
  uint64_t mag = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  Bytes form;
  form.push_back(static_cast<uint8_t>((v < 0 ? 0x40 : 0) | (mag & 0x3f)));
  mag >>= 6;
  while (mag != 0) {
    form.back() |= 0x80;
    form.push_back(static_cast<uint8_t>(mag & 0x7f));
    mag >>= 7;
  }
  for (int k = 0; k < pad && form.size() < 10; ++k) {
    form.back() |= 0x80;
    form.push_back(0);
  }
  b->insert(b->end(), form.begin(), form.end());
}

// The eight header bytes of a payload: its length, high precision, the content flags, no
// annotation flags, and the shape flags' high byte.
Bytes Header(int32_t payload, int content, int shape_flags) {
  Bytes h;
  PutVar(&h, payload, 0);
  h.resize(4, 0);
  h.push_back(1);
  h.push_back(static_cast<uint8_t>(content));
  h.push_back(0);
  h.push_back(static_cast<uint8_t>(shape_flags >> 8));
  return h;
}

struct Value {
  Bytes bytes;
  int32_t numpts = 0;
  int entity = TQ_ENTITY_LINE;
  // Whether the value is of the plain kind the stored road writes without its runs' search: x
  // and y only, no separator, an area of one ring.
  bool plain = false;
};

// A generated line or area, written byte by byte.
Value MakeValue(Rng &rng) {
  Value v;
  const int kind = static_cast<int>(rng.Below(10));
  const bool area = kind >= 5;
  const bool multi = kind == 4 || kind == 9;
  v.entity = (area ? TQ_ENTITY_AREA : kind == 3 ? TQ_ENTITY_SIMPLE_LINE : TQ_ENTITY_LINE) |
             (multi ? TQ_ENTITY_MULTIPART : 0);
  const int parts = multi && rng.OneIn(2) ? 2 + static_cast<int>(rng.Below(2)) : 1;
  const int step_bits = rng.OneIn(4) ? 53 : static_cast<int>(rng.Below(54));
  const bool large = rng.OneIn(60);
  const auto clamp = [](int64_t c) { return c < 0 ? -c : c > kGridMax ? 2 * kGridMax - c : c; };
  int64_t x = rng.OneIn(3) ? rng.Magnitude(12) : static_cast<int64_t>(rng.Below(kGridMax + 1));
  int64_t y = rng.OneIn(3) ? kGridMax - rng.Magnitude(12)
                           : static_cast<int64_t>(rng.Below(kGridMax + 1));
  if (rng.OneIn(8)) x = rng.OneIn(2) ? 0 : kGridMax;
  std::vector<TqSimpleIntPoint> pts;
  const auto step = [&]() {
    x = clamp(x + (rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits)));
    y = clamp(y + (rng.Below(2) ? rng.Magnitude(step_bits) : -rng.Magnitude(step_bits)));
    pts.push_back({x, y});
    if (rng.OneIn(12)) pts.push_back({x, y});
  };
  const auto count = [&](int low, int spread) {
    return large ? 4000 + static_cast<int>(rng.Below(600)) : low + static_cast<int>(rng.Below(spread));
  };
  bool plain = parts == 1;
  for (int p = 0; p < parts; ++p) {
    if (p > 0) pts.push_back({-1, 0});
    if (!area) {
      for (int k = count(1, 30); k > 0; --k) step();
      continue;
    }
    const int rings = rng.OneIn(4) ? 2 + static_cast<int>(rng.Below(2)) : 1;
    if (rings > 1) plain = false;
    for (int r = 0; r < rings; ++r) {
      const size_t first = pts.size();
      for (int k = count(1, 12); k > 0; --k) step();
      // Now and then the ring's first point comes back inside it, or the ring stays open.
      if (rng.OneIn(25) && pts.size() - first > 2) {
        pts[first + 1 + rng.Below(pts.size() - first - 2)] = pts[first];
        plain = false;
      }
      if (!rng.OneIn(25)) pts.push_back(pts[first]);
    }
  }
  // Damage of the points: a separator where none may stand, a point off the grid.
  if (rng.OneIn(20)) {
    pts[rng.Below(pts.size())] = {-1, 0};
    plain = false;
  }
  if (rng.OneIn(20)) {
    TqSimpleIntPoint &q = pts[rng.Below(pts.size())];
    (rng.OneIn(2) ? q.x : q.y) = rng.OneIn(2) ? -1 - rng.Magnitude(20) : kGridMax + 1 + rng.Magnitude(20);
    plain = false;
  }
  const int z = rng.OneIn(8) ? 1 : 0, m = rng.OneIn(8) ? 1 : 0;
  if (z || m) plain = false;
  // Padded forms may pass eight bytes, which only the general reader reads.
  const bool padded = rng.OneIn(10);
  if (padded) plain = false;
  Bytes payload;
  int64_t px = 0, py = 0;
  for (const TqSimpleIntPoint &q : pts) {
    PutVar(&payload, q.x - px, padded ? static_cast<int>(rng.Below(3)) : 0);
    PutVar(&payload, q.y - py, padded ? static_cast<int>(rng.Below(3)) : 0);
    px = q.x;
    py = q.y;
  }
  for (size_t i = 0; z && i < pts.size(); ++i) PutVar(&payload, static_cast<int64_t>(i % 3), 0);
  if (m) PutVar(&payload, -2, 0);
  if (rng.OneIn(10)) {
    for (uint64_t k = 1 + rng.Below(20); k > 0; --k)
      payload.push_back(static_cast<uint8_t>(rng.Next()));
  }
  int shape_flags = area ? TQ_FLAG_JOINED_TESTED : 0;
  if (rng.OneIn(8)) {
    shape_flags = static_cast<int>(rng.Below(16)) << 8;
    if (area && shape_flags != TQ_FLAG_JOINED_TESTED) plain = false;
    if (!area && (shape_flags & TQ_FLAG_PARAMETRIC)) plain = false;
  }
  int content = (z ? KRS_CONTENT_Z : 0) | (m ? KRS_CONTENT_M : 0) |
                (shape_flags != 0 || rng.OneIn(4) ? KRS_CONTENT_SHAPE_FLAGS : 0);
  if (rng.OneIn(10)) content |= KRS_CONTENT_ANNO;
  if (!(content & KRS_CONTENT_SHAPE_FLAGS) && area) plain = false;
  v.bytes = Header(static_cast<int32_t>(payload.size()), content, shape_flags);
  v.bytes.insert(v.bytes.end(), payload.begin(), payload.end());
  v.numpts = static_cast<int32_t>(pts.size());
  v.plain = plain;
  return v;
}

// The payload's length field set to payload bytes (the header's first four bytes).
// A stored value of x/y points written plainly (each difference in its shortest form), with the
// last `cut` bytes of its points left out.
Bytes PlainValue(const std::vector<TqSimpleIntPoint> &pts, int shape_flags, int cut) {
  Bytes payload;
  int64_t px = 0, py = 0;
  for (const TqSimpleIntPoint &q : pts) {
    PutVar(&payload, q.x - px, 0);
    PutVar(&payload, q.y - py, 0);
    px = q.x;
    py = q.y;
  }
  payload.resize(payload.size() - static_cast<size_t>(cut));
  Bytes b = Header(static_cast<int32_t>(payload.size()), KRS_CONTENT_SHAPE_FLAGS, shape_flags);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes WithPayload(const Bytes &b, int32_t payload) {
  Bytes h = Header(payload, b[5], b[7] << 8);
  Bytes d(b.begin(), b.end());
  std::memcpy(d.data(), h.data(), 4);
  return d;
}

struct Written {
  bool ok = false;
  Bytes wkb;
};

// The general road: the value read with its runs, then written.
Written GeneralWkb(KrsStoredShape *stored, const uint8_t *block, int32_t length, int32_t n,
                   int entity, const TqCoordRef *grid) {
  Written w;
  if (stored->Read(block, length, n, entity) == KRS_OK) {
    const int64_t size = stored->WkbSize();
    if (size > 0) {
      w.wkb.resize(static_cast<size_t>(size));
      w.ok = stored->WriteWkb(grid, w.wkb.data(), size) == KRS_OK;
    }
  }
  if (!w.ok) w.wkb.clear();
  return w;
}

// The one-pass road alone: nothing for a value it turns down.
Written PlainWkb(KrsStoredShape *stored, const uint8_t *block, int32_t length, int32_t n,
                 int entity, const TqCoordRef *grid) {
  Written w;
  const int64_t size = stored->PlainWkbSize(block, length, n, entity);
  if (size >= 0) {
    w.wkb.resize(static_cast<size_t>(size));
    w.ok = stored->WritePlainWkb(grid, w.wkb.data(), size) == KRS_OK;
  }
  if (!w.ok) w.wkb.clear();
  // The one call writes the same values and bytes into room for the largest value of n points
  // (a heap block of that size, so that the sanitizers see a write past it).
  const int64_t room = KrsStoredShape::PlainWkbRoom(n);
  uint8_t *out = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(room)));
  const int64_t one = stored->PlainWkb(block, length, n, entity, grid, out, room);
  EXPECT_EQ(one >= 0, w.ok) << "entity " << entity << " n " << n;
  if (one >= 0 && w.ok) {
    EXPECT_EQ(Bytes(out, out + one), w.wkb) << "entity " << entity << " n " << n;
  }
  std::free(out);
  return w;
}

// Runs on the bytes copied to a heap block of their exact size (length of them given to the
// reader).
template <class Road>
Written OnBlock(const Bytes &bytes, Road road) {
  uint8_t *block = static_cast<uint8_t *>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  Written w = road(block);
  std::free(block);
  return w;
}

// The stored road as ST_AsBinary takes it: the one-pass road, else the general one.
Written StoredWkb(KrsStoredShape *stored, const Bytes &bytes, int32_t length, int32_t n, int entity,
                  const TqCoordRef *grid) {
  return OnBlock(bytes, [&](const uint8_t *block) {
    Written w = PlainWkb(stored, block, length, n, entity, grid);
    return w.ok ? w : GeneralWkb(stored, block, length, n, entity, grid);
  });
}

void MixWritten(const Written &w, Checksum *sum) {
  sum->Mix(w.ok ? 1 : 0);
  if (w.ok) sum->Mix(w.wkb.data(), w.wkb.size());
}

struct Grids {
  std::vector<TqCoordRef *> refs;
  Grids() {
    struct Grid {
      double fx, fy, units;
    };
    // Whole offsets, fractional ones, and one of degrees.
    const Grid kGrids[] = {{-400, -400, 1e9},
                           {-20037700, -30241100, 10000},
                           {-180.123, -90.7, 3e7},
                           {-1000, -1000, 1000000}};
    for (const Grid &g : kGrids) {
      TqCoordRef *cr = nullptr;
      EXPECT_EQ(TqCoordRefCreate(&cr), 0);
      EXPECT_EQ(TqCoordRefSetXY(cr, g.fx, g.fy, g.units), 0);
      EXPECT_EQ(TqCoordRefSetZ(cr, -100000, 10000), 0);
      EXPECT_EQ(TqCoordRefSetM(cr, -100000, 10000), 0);
      refs.push_back(cr);
    }
  }
  ~Grids() {
    for (TqCoordRef *cr : refs) TqCoordRefFree(cr);
  }
};

int StopAlways() {
  return 1;
}

// The generated values, each on one of the grids, then damaged: cut at every byte, the length
// field cut to every shorter payload (the block keeps its bytes, or ends with the payload), and
// a count one too many or one too few.
// The same bytes with the points converted one at a time and several at a time.
TEST(StoredWkbGuard, GeneratedValuesAndCutCopies) {
  for (const bool wide : {true, false}) {
    KRS_decode_vector(wide ? 1 : 0);
    SCOPED_TRACE(testing::Message() << "vector " << wide);
    Rng rng{{0x5eed0061}};
    Grids grids;
    Checksum sum, cut_sum;
    KrsStoredShape stored;
    int written = 0, plain = 0;
    for (int i = 0; i < 3000; ++i) {
      const Value v = MakeValue(rng);
      const TqCoordRef *grid = grids.refs[static_cast<size_t>(i) % grids.refs.size()];
      sum.Mix(v.bytes.data(), v.bytes.size());
      const int32_t length = static_cast<int32_t>(v.bytes.size());
      const Written w = StoredWkb(&stored, v.bytes, length, v.numpts, v.entity, grid);
      MixWritten(w, &sum);
      written += w.ok ? 1 : 0;
      plain += w.ok && v.plain ? 1 : 0;
      if (v.numpts > 200 || i % 3 != 0) continue;
      const int32_t payload = length - KRS_HEADER_SIZE;
      for (int32_t cut = 0; cut < length; ++cut) {
        const Bytes c(v.bytes.begin(), v.bytes.begin() + cut);
        MixWritten(StoredWkb(&stored, c, cut, v.numpts, v.entity, grid), &cut_sum);
      }
      for (int32_t p = 0; p < payload; ++p) {
        const Bytes d = WithPayload(v.bytes, p);
        MixWritten(StoredWkb(&stored, d, length, v.numpts, v.entity, grid), &cut_sum);
        const Bytes e(d.begin(), d.begin() + KRS_HEADER_SIZE + p);
        MixWritten(StoredWkb(&stored, e, KRS_HEADER_SIZE + p, v.numpts, v.entity, grid), &cut_sum);
      }
      MixWritten(StoredWkb(&stored, v.bytes, length, v.numpts + 1, v.entity, grid), &cut_sum);
      MixWritten(StoredWkb(&stored, v.bytes, length, v.numpts - 1, v.entity, grid), &cut_sum);
    }
    EXPECT_GT(written, 2000);
    EXPECT_GT(plain, 1200);
    EXPECT_EQ(sum.h, 0x5427c93bec6880d1ull) << std::hex << sum.h;
    EXPECT_EQ(cut_sum.h, 0xf099a677c1f48803ull) << std::hex << cut_sum.h;
  }
  KRS_decode_vector(1);
}

// Large values while the host asks the work to stop: none is written by the stored road (the
// shape-based writer then hears the host), small ones are.
TEST(StoredWkbGuard, HostAskingToStop) {
  Rng rng{{0x5eed0062}};
  Grids grids;
  KrsStoredShape stored;
  const TqInterruptCheck before = TqSetInterruptCheck(StopAlways);
  Checksum sum;
  int large = 0;
  for (int i = 0; i < 400; ++i) {
    const Value v = MakeValue(rng);
    const Written w = StoredWkb(&stored, v.bytes, static_cast<int32_t>(v.bytes.size()), v.numpts,
                                v.entity, grids.refs[0]);
    if (v.numpts >= TQ_INTERRUPT_STRIDE) {
      ++large;
      EXPECT_FALSE(w.ok) << i;
    }
    MixWritten(w, &sum);
  }
  TqSetInterruptCheck(before);
  EXPECT_GT(large, 3);
  EXPECT_EQ(sum.h, 0x362aa9f5b94f28ceull) << std::hex << sum.h;
}

// Both roads on the same bytes: the one-pass road writes only what the general one writes, the
// same bytes, and writes every plain value the general one writes (one part, x and y, an area of
// one ring); on generated values, their cut and damaged copies, and both pair readers.
TEST(StoredWkbRoads, OnePassWritesWhatTheGeneralRoadWrites) {
  Grids grids;
  KrsStoredShape plain_reader, general_reader;
  for (const int road : {0, 1, 2}) {
    const bool bits = road != 1;
    KRS_decode_bit_extract(bits ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    SCOPED_TRACE(testing::Message() << "road " << road);
    Rng rng{{0x5eed0063}};
    int taken = 0, compared = 0;
    const auto both = [&](const Bytes &b, int32_t length, int32_t n, int entity, bool plain,
                          const TqCoordRef *grid) {
      const Written p = OnBlock(b, [&](const uint8_t *block) {
        return PlainWkb(&plain_reader, block, length, n, entity, grid);
      });
      const Written g = OnBlock(b, [&](const uint8_t *block) {
        return GeneralWkb(&general_reader, block, length, n, entity, grid);
      });
      ++compared;
      if (p.ok) {
        ++taken;
        ASSERT_TRUE(g.ok) << "entity " << entity << " n " << n;
        ASSERT_EQ(p.wkb, g.wkb) << "entity " << entity << " n " << n;
      } else if (plain && g.ok) {
        FAIL() << "a plain value turned down: entity " << entity << " n " << n;
      }
    };
    for (int i = 0; i < 3000; ++i) {
      const Value v = MakeValue(rng);
      const TqCoordRef *grid = grids.refs[static_cast<size_t>(i) % grids.refs.size()];
      const int32_t length = static_cast<int32_t>(v.bytes.size());
      both(v.bytes, length, v.numpts, v.entity, v.plain, grid);
      if (HasFatalFailure() || v.numpts > 100 || i % 4 != 0) continue;
      for (int32_t cut = 0; cut < length; ++cut)
        both(Bytes(v.bytes.begin(), v.bytes.begin() + cut), cut, v.numpts, v.entity, false, grid);
      for (int32_t p = 0; p + KRS_HEADER_SIZE < length; ++p)
        both(WithPayload(v.bytes, p), length, v.numpts, v.entity, false, grid);
      Bytes d = v.bytes;
      d[KRS_HEADER_SIZE + rng.Below(d.size() - KRS_HEADER_SIZE)] ^=
          static_cast<uint8_t>(1u << rng.Below(8));
      both(d, length, v.numpts, v.entity, false, grid);
      both(v.bytes, length, v.numpts + 1, v.entity, false, grid);
      both(v.bytes, length, v.numpts - 1, v.entity, false, grid);
      if (HasFatalFailure()) break;
    }
    EXPECT_GT(taken, 1300) << compared;
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
}

// Small values written by hand: the bytes of a line, a multi-line of one part, a ring and a
// multi-area of one ring, and values the one-pass road turns down while the general one writes
// them (a hole, two parts) or neither does (a ring's first point inside it, an open ring).
TEST(StoredWkbRoads, HandWrittenValues) {
  Grids grids;
  const TqCoordRef *grid = grids.refs[3];  // origin -1000, a million steps a unit
  const auto encode = [](const std::vector<TqSimpleIntPoint> &pts, int shape_flags) {
    return PlainValue(pts, shape_flags, 0);
  };
  const auto at = [](double x, double y) {
    return TqSimpleIntPoint{static_cast<int64_t>((x + 1000) * 1e6),
                            static_cast<int64_t>((y + 1000) * 1e6)};
  };
  const auto hex = [](const Written &w) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t c : w.wkb) {
      s += kDigits[c >> 4];
      s += kDigits[c & 15];
    }
    return w.ok ? s : std::string("none");
  };
  KrsStoredShape stored;
  const auto roads = [&](const std::vector<TqSimpleIntPoint> &pts, int entity, int flags) {
    const Bytes b = encode(pts, flags);
    const int32_t n = static_cast<int32_t>(pts.size());
    const int32_t len = static_cast<int32_t>(b.size());
    return std::make_pair(hex(OnBlock(b, [&](const uint8_t *k) {
                            return PlainWkb(&stored, k, len, n, entity, grid);
                          })),
                          hex(OnBlock(b, [&](const uint8_t *k) {
                            return GeneralWkb(&stored, k, len, n, entity, grid);
                          })));
  };
  const int tested = TQ_FLAG_JOINED_TESTED;
  const std::string p00 = "00000000000000000000000000000000",
                    p11 = "0000000000002440000000000000f03f";
  // A line (0 0, 10 1): type 2, two points.
  auto r = roads({at(0, 0), at(10, 1)}, TQ_ENTITY_LINE, 0);
  EXPECT_EQ(r.first, "010200000002000000" + p00 + "0000000000002440000000000000f03f");
  EXPECT_EQ(r.first, r.second);
  // The same as a multi-line of one part.
  r = roads({at(0, 0), at(10, 1)}, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, 0);
  EXPECT_EQ(r.first, "010500000001000000010200000002000000" + p00 + "0000000000002440000000000000f03f");
  EXPECT_EQ(r.first, r.second);
  // A ring (0 0, 10 0, 10 1, 0 0) comes out turned around.
  const std::vector<TqSimpleIntPoint> ring = {at(0, 0), at(10, 0), at(10, 1), at(0, 0)};
  r = roads(ring, TQ_ENTITY_AREA, tested);
  EXPECT_EQ(r.first, "01030000000100000004000000" + p00 + p11 + "0000000000002440" +
                         "0000000000000000" + p00);
  EXPECT_EQ(r.first, r.second);
  r = roads(ring, TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART, tested);
  EXPECT_EQ(r.first.substr(0, 44), "01060000000100000001030000000100000004000000");
  EXPECT_EQ(r.first, r.second);
  // Without the tested flag, or with joined rings found, only the shape-based writer writes it.
  EXPECT_EQ(roads(ring, TQ_ENTITY_AREA, 0), std::make_pair(std::string("none"), std::string("none")));
  EXPECT_EQ(roads(ring, TQ_ENTITY_AREA, tested | TQ_FLAG_JOINED_FOUND).first, "none");
  // A hole, and two parts: the general road's.
  std::vector<TqSimpleIntPoint> holed = ring;
  for (const TqSimpleIntPoint &q : {at(1, 0.1), at(2, 0.1), at(2, 0.2), at(1, 0.1)}) holed.push_back(q);
  r = roads(holed, TQ_ENTITY_AREA, tested);
  EXPECT_EQ(r.first, "none");
  EXPECT_NE(r.second, "none");
  std::vector<TqSimpleIntPoint> two = {at(0, 0), at(1, 1), {-1, 0}, at(2, 2), at(3, 3)};
  r = roads(two, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART, 0);
  EXPECT_EQ(r.first, "none");
  EXPECT_NE(r.second, "none");
  // A separator in a value of one part, the ring's first point inside it, an open ring, a
  // ring of one point: neither road.
  for (const auto &[pts, entity] :
       std::vector<std::pair<std::vector<TqSimpleIntPoint>, int>>{
           {two, TQ_ENTITY_LINE},
           {{at(0, 0), at(1, 0), at(0, 0), at(1, 1), at(0, 0)}, TQ_ENTITY_AREA},
           {{at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, TQ_ENTITY_AREA},
           {{at(0, 0)}, TQ_ENTITY_AREA}}) {
    const int flags = entity == TQ_ENTITY_AREA ? tested : 0;
    EXPECT_EQ(roads(pts, entity, flags), std::make_pair(std::string("none"), std::string("none")));
  }
}

}  // namespace

}  // namespace krs_stored_wkb_test

namespace krs_stored_wkb_test {

namespace {

// The difference whose form takes exactly length bytes (1 to 8), negative when asked.
int64_t OfLength(int length, bool negative) {
  const int64_t v = length == 1 ? 5 : int64_t{1} << (6 + 7 * (length - 2));
  return negative ? -v : v;
}

// Lines whose last pairs take every length of form for x and y, so that the last pairs stand at
// every place before the end of the bytes (a pair ending within its first word, one read from two
// words, one in the last eight or sixteen bytes), and the same values with their payload cut by
// one to three bytes: the one-pass road writes every whole one as the general road does and
// turns every cut one down, with either pair reader.
TEST(StoredWkbRoads, LastPairsOfEveryLength) {
  Grids grids;
  const TqCoordRef *grid = grids.refs[0];
  KrsStoredShape plain_reader, general_reader;
  for (const int road : {0, 1, 2}) {
    const bool bits = road != 1;
    KRS_decode_bit_extract(bits ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    int taken = 0;
    for (int before = 0; before < 3; ++before) {
      for (int lx = 1; lx <= 8; ++lx) {
        for (int ly = 1; ly <= 8; ++ly) {
          for (const int prior : {1, 3, 8}) {
            // The first point, before pairs of the prior length, then the pair of lx and ly.
            std::vector<int64_t> diffs;
            for (int k = 0; k < before; ++k) {
              diffs.push_back(OfLength(prior, k % 2 != 0));
              diffs.push_back(OfLength(9 - prior, k % 2 == 0));
            }
            diffs.push_back(OfLength(lx, before % 2 != 0));
            diffs.push_back(OfLength(ly, before % 2 == 0));
            Bytes payload;
            PutVar(&payload, int64_t{1} << 52, 0);
            PutVar(&payload, (int64_t{1} << 52) + 3, 0);
            for (const int64_t d : diffs) PutVar(&payload, d, 0);
            const int32_t n = static_cast<int32_t>(diffs.size() / 2) + 1;
            for (int cut = 0; cut <= 3; ++cut) {
              const int32_t kept = static_cast<int32_t>(payload.size()) - cut;
              Bytes b = Header(kept, 0, 0);
              b.insert(b.end(), payload.begin(), payload.begin() + kept);
              const int32_t length = static_cast<int32_t>(b.size());
              const Written p = OnBlock(b, [&](const uint8_t *block) {
                return PlainWkb(&plain_reader, block, length, n, TQ_ENTITY_LINE, grid);
              });
              const Written g = OnBlock(b, [&](const uint8_t *block) {
                return GeneralWkb(&general_reader, block, length, n, TQ_ENTITY_LINE, grid);
              });
              SCOPED_TRACE(testing::Message()
                           << "road " << road << " before " << before << " lx " << lx << " ly "
                           << ly << " prior " << prior << " cut " << cut);
              EXPECT_EQ(p.ok, cut == 0);
              EXPECT_EQ(g.ok, cut == 0);
              if (p.ok) {
                EXPECT_EQ(p.wkb, g.wkb);
              }
              taken += p.ok ? 1 : 0;
            }
          }
        }
      }
    }
    EXPECT_EQ(taken, 3 * 64 * 3);
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
}

// Lines and areas whose first point's forms take every length (1 to 8 bytes, then padded to 9
// and 10), positive or below the grid, followed by up to five pairs of short and long forms: the
// one-pass road writes only what the general road writes, the same bytes, and every such value
// whose forms take at most eight bytes; the same outcomes and bytes with every road of this
// processor. A checksum of the written bytes was recorded.
TEST(StoredWkbRoads, FirstPointsOfEveryForm) {
  Grids grids;
  const TqCoordRef *grid = grids.refs[0];
  KrsStoredShape plain_reader, general_reader;
  uint64_t first_sum = 0;
  for (const int road : {0, 1, 2}) {
    KRS_decode_bit_extract(road != 1 ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    Checksum sum;
    int taken = 0;
    for (int kind = 0; kind < 4; ++kind) {
      const bool area = kind >= 2, multi = kind % 2 != 0;
      const int entity =
          (area ? TQ_ENTITY_AREA : TQ_ENTITY_LINE) | (multi ? TQ_ENTITY_MULTIPART : 0);
      const int flags = area ? TQ_FLAG_JOINED_TESTED : 0;
      for (int lx = 1; lx <= 10; ++lx) {
        for (int ly = 1; ly <= 10; ++ly) {
          for (int pairs = 0; pairs <= 5; ++pairs) {
            for (const bool below : {false, true}) {
              if (below && (lx + ly + pairs) % 3 != 0) continue;
              const int64_t x0 = OfLength(lx > 8 ? 8 : lx, false);
              const int64_t y0 = OfLength(ly > 8 ? 8 : ly, below);
              std::vector<TqSimpleIntPoint> pts = {{x0, y0}};
              for (int k = 0; k < pairs; ++k) {
                const TqSimpleIntPoint &q = pts.back();
                const int64_t dx = OfLength(1 + (k * 3 + lx) % 8, (k + ly) % 2 != 0);
                const int64_t dy = OfLength(1 + (k * 5 + ly) % 8, (k + lx) % 2 == 0);
                pts.push_back(
                    {q.x + dx < 0 ? q.x - dx : q.x + dx, q.y + dy < 0 ? q.y - dy : q.y + dy});
              }
              if (area) pts.push_back(pts[0]);
              const int32_t n = static_cast<int32_t>(pts.size());
              Bytes payload;
              PutVar(&payload, pts[0].x, lx - (lx > 8 ? 8 : lx));
              PutVar(&payload, pts[0].y, ly - (ly > 8 ? 8 : ly));
              for (size_t k = 1; k < pts.size(); ++k) {
                PutVar(&payload, pts[k].x - pts[k - 1].x, 0);
                PutVar(&payload, pts[k].y - pts[k - 1].y, 0);
              }
              Bytes b =
                  Header(static_cast<int32_t>(payload.size()), KRS_CONTENT_SHAPE_FLAGS, flags);
              b.insert(b.end(), payload.begin(), payload.end());
              const int32_t length = static_cast<int32_t>(b.size());
              const Written p = OnBlock(b, [&](const uint8_t *block) {
                return PlainWkb(&plain_reader, block, length, n, entity, grid);
              });
              const Written g = OnBlock(b, [&](const uint8_t *block) {
                return GeneralWkb(&general_reader, block, length, n, entity, grid);
              });
              SCOPED_TRACE(testing::Message()
                           << "road " << road << " kind " << kind << " lx " << lx << " ly " << ly
                           << " pairs " << pairs << " below " << below);
              EXPECT_EQ(g.ok, !below && !(area && n < 2));
              if (g.ok && lx <= 8 && ly <= 8) {
                EXPECT_TRUE(p.ok);
              }
              if (p.ok) {
                ++taken;
                EXPECT_TRUE(g.ok);
                EXPECT_EQ(p.wkb, g.wkb);
              }
              // Which road writes a padded first point is not recorded: the written bytes are.
              const Written &w = p.ok ? p : g;
              MixWritten(w, &sum);
            }
          }
        }
      }
    }
    EXPECT_GT(taken, 4 * 64 * 6 - 1);
    if (road == 0) first_sum = sum.h;
    EXPECT_EQ(sum.h, first_sum);
    EXPECT_EQ(sum.h, 0x0d980106208245ffull) << std::hex << sum.h;
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
}

// Lines and areas of 1 to 24 points whose differences all take four bytes, then with one form
// of another kind at every place (three or five bytes, four padded to five, a single byte, a
// difference taking the point off the grid) and with the last byte cut: the one-pass road
// writes only what the general road writes, the same bytes, every whole plain one, and the same
// outcomes and bytes with every road of this processor. A checksum of the written bytes was
// recorded.
TEST(StoredWkbRoads, FourByteFormsWithOneOtherAtEveryPlace) {
  Grids grids;
  KrsStoredShape plain_reader, general_reader;
  uint64_t first_sum = 0;
  for (const int road : {0, 1, 2}) {
    KRS_decode_bit_extract(road != 1 ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    Rng rng{{0x5eed0065}};
    Checksum sum;
    int taken = 0;
    for (int n = 1; n <= 24; ++n) {
      for (int kind = 0; kind < 4; ++kind) {
        const bool area = kind >= 2, multi = kind % 2 != 0;
        if (area && n < 3) continue;
        const int entity =
            (area ? TQ_ENTITY_AREA : TQ_ENTITY_LINE) | (multi ? TQ_ENTITY_MULTIPART : 0);
        const int flags = area ? TQ_FLAG_JOINED_TESTED : 0;
        const TqCoordRef *grid = grids.refs[static_cast<size_t>(n + kind) % 2];
        // Differences of four-byte forms (magnitudes of 2^20 to 2^27 - 1) from a point far
        // from the grid's edges; an area's last difference brings its first point back.
        const int64_t x0 = (int64_t{1} << 40) + static_cast<int64_t>(rng.Below(1 << 20));
        const int64_t y0 = (int64_t{1} << 41) + static_cast<int64_t>(rng.Below(1 << 20));
        std::vector<int64_t> diffs;
        for (int k = 1; k < (area ? n - 1 : n); ++k) {
          for (int axis = 0; axis < 2; ++axis) {
            const int64_t d =
                (int64_t{1} << 20) + static_cast<int64_t>(rng.Below((1 << 27) - (1 << 20)));
            diffs.push_back(rng.OneIn(2) ? -d : d);
          }
        }
        if (area) {
          int64_t sx = 0, sy = 0;
          for (size_t k = 0; k < diffs.size(); k += 2) {
            sx += diffs[k];
            sy += diffs[k + 1];
          }
          diffs.push_back(-sx);
          diffs.push_back(-sy);
        }
        const int places = static_cast<int>(diffs.size());
        for (int place = -1; place < places; ++place) {
          for (int other = 0; other < (place < 0 ? 1 : 5); ++other) {
            std::vector<int64_t> d = diffs;
            int pad_at = -1;
            if (place >= 0) {
              const int64_t sign = d[static_cast<size_t>(place)] < 0 ? -1 : 1;
              switch (other) {
                case 0:
                  d[static_cast<size_t>(place)] = sign * ((int64_t{1} << 13) + 5);
                  break;
                case 1:
                  d[static_cast<size_t>(place)] = sign * ((int64_t{1} << 27) + 5);
                  break;
                case 2:
                  pad_at = place;
                  break;
                case 3:
                  d[static_cast<size_t>(place)] = sign * 3;
                  break;
                default:
                  d[static_cast<size_t>(place)] = -(int64_t{1} << 45);
                  break;
              }
            }
            Bytes payload;
            PutVar(&payload, x0, 0);
            PutVar(&payload, y0, 0);
            for (int k = 0; k < places; ++k)
              PutVar(&payload, d[static_cast<size_t>(k)], k == pad_at ? 1 : 0);
            for (int cut = 0; cut <= (place < 0 ? 1 : 0); ++cut) {
              const int32_t kept = static_cast<int32_t>(payload.size()) - cut;
              Bytes b = Header(kept, KRS_CONTENT_SHAPE_FLAGS, flags);
              b.insert(b.end(), payload.begin(), payload.begin() + kept);
              const int32_t length = static_cast<int32_t>(b.size());
              const Written p = OnBlock(b, [&](const uint8_t *block) {
                return PlainWkb(&plain_reader, block, length, n, entity, grid);
              });
              const Written g = OnBlock(b, [&](const uint8_t *block) {
                return GeneralWkb(&general_reader, block, length, n, entity, grid);
              });
              SCOPED_TRACE(testing::Message()
                           << "road " << road << " n " << n << " kind " << kind << " place "
                           << place << " other " << other << " cut " << cut);
              if (g.ok && other != 2 && cut == 0) {
                EXPECT_TRUE(p.ok);
              }
              if (p.ok) {
                ++taken;
                EXPECT_TRUE(g.ok);
                EXPECT_EQ(p.wkb, g.wkb);
              }
              MixWritten(p.ok ? p : g, &sum);
            }
          }
        }
      }
    }
    EXPECT_GT(taken, 3000);
    if (road == 0) first_sum = sum.h;
    EXPECT_EQ(sum.h, first_sum);
    EXPECT_EQ(sum.h, 0x716aa6afcc468ef7ull) << std::hex << sum.h;
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
}

// A line of two points behind headers of every kind: the payload length in forms of one to four
// bytes (padded, signed, too long, too short, with other bytes after it), every content byte,
// annotation bytes with and without sign or more bytes, two precision bytes: the one-pass road
// reads a header as the general road reads it, writing the same values (all but those with z or
// m, which it leaves to the general road) and the same bytes.
TEST(StoredWkbRoads, HeadersOfEveryForm) {
  Grids grids;
  const Bytes points = {0x05, 0x06, 0x01, 0x41};  // (5, 6), then (6, 5)
  const std::vector<Bytes> lengths = {
      {0x04, 0x00, 0x00, 0x00}, {0x04, 0xff, 0xff, 0xff}, {0x84, 0x00, 0xff, 0xff},
      {0x84, 0x80, 0x00, 0xff}, {0x84, 0x80, 0x80, 0x00}, {0x44, 0x00, 0x00, 0x00},
      {0xc4, 0x00, 0x00, 0x00}, {0x40, 0x00, 0x00, 0x00}, {0x05, 0x00, 0x00, 0x00},
      {0x03, 0x00, 0x00, 0x00}, {0x84, 0x01, 0x00, 0x00}, {0xc0, 0x00, 0x00, 0x00}};
  const uint8_t kAnno[] = {0x00, 0x21, 0x3f, 0x40, 0x41, 0x7f, 0x80, 0xc0};
  KrsStoredShape plain_reader, general_reader;
  int taken = 0;
  for (size_t l = 0; l < lengths.size(); ++l) {
    for (int content = 0; content < 256; ++content) {
      for (const uint8_t anno : kAnno) {
        for (const uint8_t precision : {uint8_t{1}, uint8_t{0xff}}) {
          Bytes b = lengths[l];
          b.push_back(precision);
          b.push_back(static_cast<uint8_t>(content));
          b.push_back(anno);
          b.push_back(0);
          b.insert(b.end(), points.begin(), points.end());
          const int32_t length = static_cast<int32_t>(b.size());
          const Written p = OnBlock(b, [&](const uint8_t *block) {
            return PlainWkb(&plain_reader, block, length, 2, TQ_ENTITY_LINE, grids.refs[3]);
          });
          const Written g = OnBlock(b, [&](const uint8_t *block) {
            return GeneralWkb(&general_reader, block, length, 2, TQ_ENTITY_LINE, grids.refs[3]);
          });
          SCOPED_TRACE(testing::Message()
                       << "length form " << l << " content " << content << " anno " << int{anno});
          const bool z_or_m = g.ok && (content & (KRS_CONTENT_Z | KRS_CONTENT_M)) != 0;
          EXPECT_EQ(p.ok, g.ok && !z_or_m);
          if (p.ok) {
            ++taken;
            EXPECT_EQ(p.wkb, g.wkb);
          }
        }
      }
    }
  }
  EXPECT_GT(taken, 100);
}

// A difference written in exactly four bytes: its shortest form padded with empty groups, or
// for the zero with the sign bit set (no encoder writes it; the readers take it as 0).
Bytes FourByteForm(int64_t v, bool negative_zero) {
  Bytes b;
  if (negative_zero) return {0xc0, 0x80, 0x80, 0x00};
  PutVar(&b, v, 0);
  const size_t natural = b.size();
  b.clear();
  PutVar(&b, v, static_cast<int>(4 - natural));
  return b;
}

// Lines and areas of 1 to 21 points all of whose differences take four bytes, taken from a table
// of the values such a form holds at its edges (the largest magnitude, the smallest that needs
// four bytes, small ones padded to four, the zero with its sign bit, every other bit of the
// magnitude set, each with either sign), placed so that each turns up in every lane of a run:
// the one-pass road writes every value the general road writes, the same bytes, with every
// road of this processor. A checksum of the written bytes was recorded.
TEST(StoredWkbRoads, RunsOfFourByteFormsOfEveryEdgeValue) {
  struct Edge {
    int64_t v;
    bool negative_zero;
  };
  const int64_t kMax = (int64_t{1} << 27) - 1;
  const Edge kEdges[] = {{kMax, false},
                         {-kMax, false},
                         {int64_t{1} << 20, false},
                         {-(int64_t{1} << 20), false},
                         {0, false},
                         {0, true},
                         {1, false},
                         {-1, false},
                         {63, false},
                         {-64, false},
                         {0x5555555, false},
                         {-0x2aaaaaa, false},
                         {8191, false},
                         {-8192, false}};
  const int edges = static_cast<int>(sizeof kEdges / sizeof kEdges[0]);
  Grids grids;
  KrsStoredShape plain_reader, general_reader;
  uint64_t first_sum = 0;
  for (const int road : {0, 1, 2}) {
    KRS_decode_bit_extract(road != 1 ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    Checksum sum;
    int taken = 0;
    for (int n = 1; n <= 21; ++n) {
      for (int kind = 0; kind < 4; ++kind) {
        const bool area = kind >= 2, multi = kind % 2 != 0;
        if (area && n < 3) continue;
        const int entity =
            (area ? TQ_ENTITY_AREA : TQ_ENTITY_LINE) | (multi ? TQ_ENTITY_MULTIPART : 0);
        const int flags = area ? TQ_FLAG_JOINED_TESTED : 0;
        const TqCoordRef *grid = grids.refs[static_cast<size_t>(n + kind) % 2];
        for (int shift = 0; shift < edges; ++shift) {
          // The edge values in turn from a shifted start; an area goes out and comes back the
          // same way (its first point comes back at its last only).
          std::vector<Edge> diffs;
          const int out = area ? (n - 1) / 2 : n - 1;
          for (int k = 0; k < 2 * out; ++k) diffs.push_back(kEdges[(k + shift) % edges]);
          if (area) {
            for (int k = 2 * out - 1; k >= 0; k -= 2) {
              diffs.push_back({-diffs[static_cast<size_t>(k - 1)].v, false});
              diffs.push_back({-diffs[static_cast<size_t>(k)].v, false});
            }
          }
          const int32_t points = static_cast<int32_t>(diffs.size() / 2) + 1;
          Bytes payload;
          PutVar(&payload, (int64_t{1} << 40) + shift, 0);
          PutVar(&payload, (int64_t{1} << 41) + n, 0);
          for (const Edge &e : diffs) {
            const Bytes f = FourByteForm(e.v, e.negative_zero);
            payload.insert(payload.end(), f.begin(), f.end());
          }
          Bytes b = Header(static_cast<int32_t>(payload.size()), KRS_CONTENT_SHAPE_FLAGS, flags);
          b.insert(b.end(), payload.begin(), payload.end());
          const int32_t length = static_cast<int32_t>(b.size());
          const Written p = OnBlock(b, [&](const uint8_t *block) {
            return PlainWkb(&plain_reader, block, length, points, entity, grid);
          });
          const Written g = OnBlock(b, [&](const uint8_t *block) {
            return GeneralWkb(&general_reader, block, length, points, entity, grid);
          });
          SCOPED_TRACE(testing::Message()
                       << "road " << road << " n " << n << " kind " << kind << " shift " << shift);
          // A line is always written; an area whose way out passes its first point is not.
          if (!area) {
            EXPECT_TRUE(g.ok);
          }
          EXPECT_EQ(p.ok, g.ok);
          if (p.ok) {
            ++taken;
            EXPECT_EQ(p.wkb, g.wkb);
          }
          MixWritten(p, &sum);
        }
      }
    }
    EXPECT_GT(taken, 1000);
    if (road == 0) first_sum = sum.h;
    EXPECT_EQ(sum.h, first_sum);
    EXPECT_EQ(sum.h, 0xc26e286fff9ed770ull) << std::hex << sum.h;
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
}

// Lines and areas of every length from 1 to 40 points (every place of the last point in a
// group of points converted together), on grids whose offsets take the sums of the points near
// 2^53 past it (where the conversion to a double rounds) or below zero, each whole, then with
// one point off the grid at every index, with the area's first point again at every index, and
// with its last byte cut: the one-pass road writes exactly what the general road writes and the
// same bytes with every road of this processor. A checksum of the written bytes was recorded.
TEST(StoredWkbRoads, EveryLengthNearTheConversionBound) {
  struct Grid {
    double fx, fy, units;
  };
  // Offsets of about +-2^52 steps, and one of a little over 2^53 / 3.
  const Grid kGrids[] = {{4.5e9, -4.5e9, 1e6}, {-4.5e9, 4.5e9, 1e6}, {3e9, 0, 1e6}};
  std::vector<TqCoordRef *> refs;
  for (const Grid &g : kGrids) {
    TqCoordRef *cr = nullptr;
    ASSERT_EQ(TqCoordRefCreate(&cr), 0);
    ASSERT_EQ(TqCoordRefSetXY(cr, g.fx, g.fy, g.units), 0);
    refs.push_back(cr);
  }
  const auto encode = PlainValue;
  KrsStoredShape plain_reader, general_reader;
  uint64_t first_sum = 0;
  for (const int road : {0, 1, 2}) {
    const bool bits = road != 1;
    KRS_decode_bit_extract(bits ? 1 : 0);
    KRS_decode_vector(road == 0 ? 1 : 0);
    Rng rng{{0x5eed0064}};
    Checksum sum;
    int taken = 0;
    for (int n = 1; n <= 40; ++n) {
      for (int kind = 0; kind < 4; ++kind) {
        const bool area = kind >= 2, multi = kind % 2 != 0;
        if (area && n < 2) continue;
        const int entity =
            (area ? TQ_ENTITY_AREA : TQ_ENTITY_LINE) | (multi ? TQ_ENTITY_MULTIPART : 0);
        const int flags = area ? TQ_FLAG_JOINED_TESTED : 0;
        const TqCoordRef *grid = refs[static_cast<size_t>(n + kind) % refs.size()];
        // Points near the top of the grid or near its foot, by steps of every length.
        std::vector<TqSimpleIntPoint> pts;
        int64_t x = rng.OneIn(2) ? kGridMax - rng.Magnitude(30) : rng.Magnitude(30);
        int64_t y = rng.OneIn(2) ? kGridMax - rng.Magnitude(30) : rng.Magnitude(30);
        const int step_bits = static_cast<int>(rng.Below(54));
        for (int k = 0; k < (area ? n - 1 : n); ++k) {
          pts.push_back({x, y});
          const auto move = [&](int64_t c) {
            const int64_t d = rng.Magnitude(step_bits);
            const int64_t t = rng.OneIn(2) ? c + d : c - d;
            return t < 0 ? 0 : t > kGridMax ? kGridMax : t;
          };
          x = move(x);
          y = move(y);
          if (rng.OneIn(5)) x = kGridMax - static_cast<int64_t>(rng.Below(4));
        }
        if (area) pts.push_back(pts[0]);
        std::vector<std::vector<TqSimpleIntPoint>> cases = {pts};
        for (int j = 0; j < n; ++j) {
          std::vector<TqSimpleIntPoint> off = pts;
          const int64_t far = 1 + rng.Magnitude(20);
          (rng.OneIn(2) ? off[j].x : off[j].y) = rng.OneIn(2) ? -far : kGridMax + far;
          cases.push_back(off);
          if (area && j > 0 && j + 1 < n) {
            std::vector<TqSimpleIntPoint> back = pts;
            back[j] = pts[0];
            cases.push_back(back);
          }
        }
        for (size_t c = 0; c < cases.size(); ++c) {
          for (int cut = 0; cut <= (c == 0 ? 1 : 0); ++cut) {
            const Bytes b = encode(cases[c], flags, cut);
            const int32_t length = static_cast<int32_t>(b.size());
            const Written p = OnBlock(b, [&](const uint8_t *block) {
              return PlainWkb(&plain_reader, block, length, n, entity, grid);
            });
            const Written g = OnBlock(b, [&](const uint8_t *block) {
              return GeneralWkb(&general_reader, block, length, n, entity, grid);
            });
            SCOPED_TRACE(testing::Message() << "road " << road << " n " << n << " kind " << kind
                                            << " case " << c << " cut " << cut);
            // Whole values are plain: one part, an area of one ring.
            if (c == 0 && cut == 0 && g.ok) {
              EXPECT_TRUE(p.ok);
            }
            if (p.ok) {
              ++taken;
              EXPECT_TRUE(g.ok);
              EXPECT_EQ(p.wkb, g.wkb);
            }
            MixWritten(p, &sum);
            MixWritten(g, &sum);
          }
        }
      }
    }
    EXPECT_GT(taken, 150);
    if (road == 0) first_sum = sum.h;
    EXPECT_EQ(sum.h, first_sum);
    EXPECT_EQ(sum.h, 0xa668d2124f251003ull) << std::hex << sum.h;
  }
  KRS_decode_bit_extract(1);
  KRS_decode_vector(1);
  for (TqCoordRef *cr : refs) TqCoordRefFree(cr);
}

}  // namespace

}  // namespace krs_stored_wkb_test

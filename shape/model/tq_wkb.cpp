/* Well-known binary of shapes: byte-order routines, the writer and its size, the length check,
 * the extent read without decoding, and the reader that converts to system units and leaves a
 * verified shape. The trusted area builders are in tq_trusted.cpp, the shape binary elsewhere. */
#include "shape/model/tq_wkb.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_grid.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_verify.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "shape/model/tq_grid_lanes.h"
#define TQ_WKB_LANES 1
#endif

namespace {

constexpr double kInverted = 9.999e35;
constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
constexpr int64_t kEmptyMax = std::numeric_limits<int64_t>::min();
constexpr int kNilSize = 9;
constexpr int kOtherSize = 5;
constexpr int64_t kInt32Max = 2147483647;
constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();
// Area tolerance of the trusted reader: |total| <= (|total| / 2 + 1) * 2^-48 counts as zero.
constexpr double kAreaEpsilon = 3.552713678800501e-15;
// Rings up to this many points (the closing one included) take the short road of one small ring.
constexpr int32_t kSmallRing = 64;
// Rings of up to this many distinct points are searched for a repeat pair by pair, larger small
// rings through a hash table.
constexpr int32_t kPairwiseRing = 16;
// Rings of up to this many distinct points are searched in four lanes where the processor has
// them (the comparisons grow with the square of the points, the hash's steps with their number).
constexpr int32_t kLanesRing = 16;
// Points of a multipoint converted at a time by the writer.
constexpr int32_t kPointRun = 4096;

// ---- Byte order ----

constexpr bool S_HostLittle() {
  return std::endian::native == std::endian::little;
}

template <class T>
T S_Load(const uint8_t *p, bool swap) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, p, sizeof(T));
  if (swap) {
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

template <class T>
void S_Store(uint8_t *p, T v, bool swap) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if (swap) {
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  std::memcpy(p, b, sizeof(T));
}

// A reading position with the bytes left behind it and the byte order of the current header.
struct S_In {
  const uint8_t *p;
  uint64_t left;
  bool swap;

  bool Has(uint64_t n) const { return left >= n; }
  uint32_t U32() {
    const uint32_t v = S_Load<uint32_t>(p, swap);
    p += 4;
    left -= 4;
    return v;
  }
  double F64() {
    const double v = S_Load<double>(p, swap);
    p += 8;
    left -= 8;
    return v;
  }
  void Skip(uint64_t n) {
    p += n;
    left -= n;
  }
};

// Little-endian output of the writer.
struct S_Out {
  uint8_t *p;
  bool swap;
  void Byte(uint8_t b) { *p++ = b; }
  void U32(uint32_t v) {
    S_Store(p, v, swap);
    p += 4;
  }
  void F64(double v) {
    S_Store(p, v, swap);
    p += 8;
  }
};

// ---- Type words ----

struct S_Kind {
  int base;  // 1 point ... 6 multipolygon; 0 unknown
  bool z;
  bool m;
};

S_Kind S_Classify(uint32_t code) {
  if (code >= 1 && code <= 6) return S_Kind{static_cast<int>(code), false, false};  // the commonest
  if (code >= 1 && code <= 3006) {
    const uint32_t base = code % 1000;
    const uint32_t dims = code / 1000;
    if (base >= 1 && base <= 6) {
      return S_Kind{static_cast<int>(base), dims == 1 || dims == 3, dims == 2 || dims == 3};
    }
    return S_Kind{0, false, false};
  }
  const uint32_t base = code & ~(TQ_WKB_FLAG_Z | TQ_WKB_FLAG_M);
  if (base >= 1 && base <= 6) {
    return S_Kind{static_cast<int>(base), (code & TQ_WKB_FLAG_Z) != 0, (code & TQ_WKB_FLAG_M) != 0};
  }
  return S_Kind{0, false, false};
}

bool S_ElementMatches(uint32_t code, const S_Kind &outer) {
  const S_Kind k = S_Classify(code);
  return k.base == outer.base - 3 && k.z == outer.z && k.m == outer.m;
}

uint32_t S_IsoCode(int base, bool z, bool m) {
  return static_cast<uint32_t>(base + (z ? TQ_WKB_ISO_Z : 0) + (m ? TQ_WKB_ISO_M : 0));
}

uint32_t S_FlagCode(int base, bool z, bool m) {
  return static_cast<uint32_t>(base) | (z ? TQ_WKB_FLAG_Z : 0u) | (m ? TQ_WKB_FLAG_M : 0u);
}

int S_PointBytes(const S_Kind &k) {
  return 16 + (k.z ? 8 : 0) + (k.m ? 8 : 0);
}

// Order byte and type word; the order stays in force until the next header.
int S_Header(S_In *in, uint32_t *code) {
  if (!in->Has(5)) return TQ_ERR_WKB_TRUNCATED;
  const uint8_t order = *in->p;
  bool little;
  if (order == 1 || order == '1')
    little = true;
  else if (order == 0 || order == '0')
    little = false;
  else
    return TQ_ERR_WKB_BYTE_ORDER;
  in->Skip(1);
  in->swap = little != S_HostLittle();
  *code = in->U32();
  return TQ_OK;
}

// Emptiness rule: a point whose declared ordinates are all NaN, any other code with a count of
// zero. Reads without moving the cursor.
int S_IsEmpty(const S_In &at, const S_Kind &k, bool *empty) {
  S_In in = at;
  if (k.base == TQ_WKB_POINT) {
    const int c = S_PointBytes(k) / 8;
    if (!in.Has(static_cast<uint64_t>(c) * 8)) return TQ_ERR_WKB_TRUNCATED;
    bool all_nan = true;
    for (int i = 0; i < c; ++i) all_nan = std::isnan(in.F64()) && all_nan;
    *empty = all_nan;
    return TQ_OK;
  }
  if (!in.Has(4)) return TQ_ERR_WKB_TRUNCATED;
  *empty = in.U32() == 0;
  return TQ_OK;
}

// ---- Scanning: the check and the extent share one walk ----

struct S_Extent {
  double env[4];
  double zmin, zmax, mmin, mmax;
};

int S_Count(S_In *in, uint32_t *count) {
  if (!in->Has(4)) return TQ_ERR_WKB_TRUNCATED;
  *count = in->U32();
  return TQ_OK;
}

// A run of count points: bounds first, then (with an extent) every point.
int S_ScanPoints(S_In *in, const S_Kind &k, uint32_t count, S_Extent *ext, bool single_point) {
  const uint64_t bytes = static_cast<uint64_t>(count) * S_PointBytes(k);
  if (!in->Has(bytes)) return TQ_ERR_WKB_TRUNCATED;
  if (ext == nullptr) {
    in->Skip(bytes);
    return TQ_OK;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const double x = in->F64();
    const double y = in->F64();
    const double z = k.z ? in->F64() : 0.0;
    const double m = k.m ? in->F64() : 0.0;
    if (single_point && std::isnan(x) && std::isnan(y)) continue;
    ext->env[0] = std::fmin(ext->env[0], x);
    ext->env[1] = std::fmin(ext->env[1], y);
    ext->env[2] = std::fmax(ext->env[2], x);
    ext->env[3] = std::fmax(ext->env[3], y);
    if (k.z) {
      ext->zmin = std::fmin(ext->zmin, z);
      ext->zmax = std::fmax(ext->zmax, z);
    }
    if (k.m && !std::isnan(m)) {
      ext->mmin = std::fmin(ext->mmin, m);
      ext->mmax = std::fmax(ext->mmax, m);
    }
  }
  return TQ_OK;
}

int S_ScanLine(S_In *in, const S_Kind &k, S_Extent *ext) {
  uint32_t n;
  int status = S_Count(in, &n);
  if (status != TQ_OK) return status;
  if (n < 2) return TQS_ERR_TOO_FEW_POINTS;
  return S_ScanPoints(in, k, n, ext, false);
}

int S_ScanPolygon(S_In *in, const S_Kind &k, S_Extent *ext) {
  uint32_t rings;
  int status = S_Count(in, &rings);
  if (status != TQ_OK) return status;
  if (rings == 0) return -2038;
  for (uint32_t r = 0; r < rings; ++r) {
    uint32_t n;
    if ((status = S_Count(in, &n)) != TQ_OK) return status;
    if (n < 4) return TQS_ERR_TOO_FEW_POINTS;
    if ((status = S_ScanPoints(in, k, n, ext, false)) != TQ_OK) return status;
  }
  return TQ_OK;
}

// Walks one geometry after its outer header; ext null checks only.
int S_Scan(S_In *in, uint32_t code, S_Extent *ext) {
  bool empty = false;
  const S_Kind k = S_Classify(code);
  int status = S_IsEmpty(*in, k, &empty);
  if (status != TQ_OK) return status;
  if (empty) {
    // Past the NaN ordinates of an empty point or the zero count of anything else.
    in->Skip(k.base == TQ_WKB_POINT ? static_cast<uint64_t>(S_PointBytes(k)) : 4);
    return TQ_OK;
  }
  switch (k.base) {
    case TQ_WKB_POINT:
      return S_ScanPoints(in, k, 1, ext, true);
    case TQ_WKB_LINESTRING:
      return S_ScanLine(in, k, ext);
    case TQ_WKB_POLYGON:
      return S_ScanPolygon(in, k, ext);
    case TQ_WKB_MULTIPOINT:
    case TQ_WKB_MULTILINESTRING:
    case TQ_WKB_MULTIPOLYGON:
      break;
    default:
      return TQ_ERR_BAD_ENTITY;
  }
  uint32_t count;
  if ((status = S_Count(in, &count)) != TQ_OK) return status;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t element;
    if ((status = S_Header(in, &element)) != TQ_OK) return status;
    if (!S_ElementMatches(element, k)) return TQ_ERR_BAD_ENTITY;
    const S_Kind ek = S_Classify(element);
    if (k.base == TQ_WKB_MULTIPOINT)
      status = S_ScanPoints(in, ek, 1, ext, true);
    else if (k.base == TQ_WKB_MULTILINESTRING)
      status = S_ScanLine(in, ek, ext);
    else
      status = S_ScanPolygon(in, ek, ext);
    if (status != TQ_OK) return status;
  }
  return TQ_OK;
}

int S_GetExtent(const uint8_t *wkb, uint64_t length, double envelope[4], double *zmin, double *zmax,
                double *mmin, double *mmax) {
  if (wkb == nullptr || envelope == nullptr) return TQ_ERR_NULL_POINTER;
  S_Extent ext{
      {kInverted, kInverted, -kInverted, -kInverted}, kInverted, -kInverted, kInverted, -kInverted};
  const auto publish = [&]() {
    std::memcpy(envelope, ext.env, sizeof ext.env);
    if (zmin != nullptr) *zmin = ext.zmin;
    if (zmax != nullptr) *zmax = ext.zmax;
    if (mmin != nullptr) *mmin = ext.mmin;
    if (mmax != nullptr) *mmax = ext.mmax;
  };
  publish();
  S_In in{wkb, length, false};
  uint32_t code;
  int status = S_Header(&in, &code);
  if (status != TQ_OK) return status;
  status = S_Scan(&in, code, &ext);
  publish();
  return status;
}

// ---- Reading into a shape ----

// The x and y axes of a grid's conversion to steps, kept by the thread for the last grids read
// (making them costs more than converting a few points). The slot handed out may be taken for
// another grid at the thread's next lookup, which no read makes in its course.
struct S_XYAxes {
  tq_grid::SystemAxis x, y;
};

// The axes made for a grid the thread has not kept: out of line, away from the lookup.
[[gnu::noinline]] S_XYAxes S_MakeXYAxes(const TqCoordRef *cr) {
  const double limit = TqsSystemUnitLimit(cr);
  return S_XYAxes{tq_grid::SystemAxis(cr->false_x, cr->xy_units, limit),
                  tq_grid::SystemAxis(cr->false_y, cr->xy_units, limit)};
}

// Keyed by the grid's origin and units and by its precision word, which decides its limit (the
// word's bits stand in a double of the key, which is only compared bit for bit).
inline const S_XYAxes &S_XYAxesOf(const TqCoordRef *cr) {
  static thread_local tq_grid::KeptByBits<S_XYAxes, 4, 2> kept;
  const uint64_t precision = static_cast<uint32_t>(cr->precision_bits);
  double precision_word;
  std::memcpy(&precision_word, &precision, sizeof precision_word);
  const double key[4] = {cr->false_x, cr->false_y, cr->xy_units, precision_word};
  return kept.Get(key, [&] { return S_MakeXYAxes(cr); });
}

struct S_Reader {
  S_In in;
  TqShape *shape;
  const TqCoordRef *cr;
  bool trusted;
  // An area ring read that closes in x and y but not in z: such a ring is refused, not repaired
  // (the repair would drop every z and m of the shape).
  bool z_open = false;
  // The grid's x and y axes (kept by the thread, see S_XYAxesOf), asked for at the first part
  // read; z and m axes made then when the shape has them.
  const S_XYAxes *xy;
  std::optional<tq_grid::SystemAxis> az, am;
};

// A z or m value on its grid; NaN is the missing value (-1), as TqsValueToSystem reads it.
bool S_ValueToSystem(const tq_grid::SystemAxis &axis, double v, int64_t *out) {
  if (std::isnan(v)) {
    *out = -1;
    return true;
  }
  return axis(v, out);
}

// A number of the input at p in the byte order of the current header.
inline double S_Double(const uint8_t *p, bool swap) {
  uint64_t bits;
  std::memcpy(&bits, p, sizeof bits);
  if (swap) bits = __builtin_bswap64(bits);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The same with the byte order settled for the whole loop.
template <bool kSwap>
inline double S_DoubleAs(const uint8_t *p) {
  uint64_t bits;
  std::memcpy(&bits, p, sizeof bits);
  if constexpr (kSwap) bits = __builtin_bswap64(bits);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Puts the point whose x and y doubles start at `at` on the grid into out[i]; with kTrack also
// widens e by it and sets repeated when it repeats the point before it. False when an axis
// refuses it.
template <bool kSwap, bool kTrack>
inline bool S_ReadOnePoint(const uint8_t *at, const tq_grid::SystemAxis &ax,
                           const tq_grid::SystemAxis &ay, TqSimpleIntPoint *out, uint32_t i,
                           TqIntEnvelope &e, bool &repeated) {
  TqSimpleIntPoint q;
  if (!ax.OnWhole(S_DoubleAs<kSwap>(at), &q.x) || !ay.OnWhole(S_DoubleAs<kSwap>(at + 8), &q.y))
    return false;
  out[i] = q;
  if constexpr (kTrack) {
    e.minx = std::min(e.minx, q.x);
    e.miny = std::min(e.miny, q.y);
    e.maxx = std::max(e.maxx, q.x);
    e.maxy = std::max(e.maxy, q.y);
    if (i > 0 && q.x == out[i - 1].x && q.y == out[i - 1].y) repeated = true;
  }
  return true;
}

#ifdef TQ_WKB_LANES
// Whether the plain point loop and the small ring's repeat search take their four-lane roads
// (TqsWkbVector turns them off for the tests of both roads).
tq_grid::VectorRoad g_wkb_road;

// Points i and i + 1 of S_ReadPlainPointsWide through the axes.
template <bool kTrack>
bool S_ReadTwoPoints(const uint8_t *p, const tq_grid::SystemAxis &ax,
                     const tq_grid::SystemAxis &ay, TqSimpleIntPoint *out, uint32_t i,
                     TqIntEnvelope *e, bool *repeated) {
  return S_ReadOnePoint<false, kTrack>(p + 16 * size_t{i}, ax, ay, out, i, *e, *repeated) &&
         S_ReadOnePoint<false, kTrack>(p + 16 * size_t{i + 1}, ax, ay, out, i + 1, *e, *repeated);
}

// What S_ReadPlainPointsWide tracks in the lanes: the envelope's lower and upper corners, the
// step before (whose upper lanes hold the point before the next step's) and the lanes where a
// point repeated the one before it, x and y both.
struct S_LaneTrack {
  __m256i low, high, before, same;
};

// A step n stored at once taken into the lanes: the envelope's corners (low, high) widened to it,
// and each of its points compared with the one before it ((x, y) of the step before's second
// point, then of this step's first) into same; n is then the step before.
[[gnu::target("avx2"), gnu::always_inline]] inline void S_TrackStep(__m256i n, __m256i &low,
                                                                    __m256i &high, __m256i &before,
                                                                    __m256i &same) {
  low = _mm256_blendv_epi8(low, n, _mm256_cmpgt_epi64(low, n));
  high = _mm256_blendv_epi8(high, n, _mm256_cmpgt_epi64(n, high));
  const __m256i eq = _mm256_cmpeq_epi64(n, _mm256_permute2x128_si256(before, n, 0x21));
  same = _mm256_or_si256(same, _mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)));
  before = n;
}

// The step n of the point before the odd last point and that point taken into the lanes: the
// corners widened to it, only the last point compared with the one before it.
[[gnu::target("avx2"), gnu::always_inline]] inline void S_TrackLastStep(__m256i n, __m256i &low,
                                                                        __m256i &high,
                                                                        __m256i &same) {
  low = _mm256_blendv_epi8(low, n, _mm256_cmpgt_epi64(low, n));
  high = _mm256_blendv_epi8(high, n, _mm256_cmpgt_epi64(n, high));
  const __m256i eq = _mm256_cmpeq_epi64(n, _mm256_permute4x64_epi64(n, 0x4e));
  same =
      _mm256_or_si256(same, _mm256_and_si256(_mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)),
                                             _mm256_setr_epi64x(0, 0, -1, -1)));
}

// The repeats of S_TrackStep and S_TrackLastStep alone, for a run whose envelope is kept apart.
[[gnu::target("avx2"), gnu::always_inline]] inline void S_TrackRepeat(__m256i n, __m256i &before,
                                                                      __m256i &same) {
  const __m256i eq = _mm256_cmpeq_epi64(n, _mm256_permute2x128_si256(before, n, 0x21));
  same = _mm256_or_si256(same, _mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)));
  before = n;
}
[[gnu::target("avx2"), gnu::always_inline]] inline void S_TrackLastRepeat(__m256i n,
                                                                          __m256i &same) {
  const __m256i eq = _mm256_cmpeq_epi64(n, _mm256_permute4x64_epi64(n, 0x4e));
  same =
      _mm256_or_si256(same, _mm256_and_si256(_mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e)),
                                             _mm256_setr_epi64x(0, 0, -1, -1)));
}

// The lanes' two corners each folded into one point: (min x, min y) into lo, (max x, max y)
// into hi.
[[gnu::target("avx2"), gnu::always_inline]] inline void S_LaneCorners(__m256i low, __m256i high,
                                                                      __m128i *lo, __m128i *hi) {
  const __m256i low_swapped = _mm256_permute4x64_epi64(low, 0x4e);
  const __m256i high_swapped = _mm256_permute4x64_epi64(high, 0x4e);
  *lo = _mm256_castsi256_si128(
      _mm256_blendv_epi8(low, low_swapped, _mm256_cmpgt_epi64(low, low_swapped)));
  *hi = _mm256_castsi256_si128(
      _mm256_blendv_epi8(high, high_swapped, _mm256_cmpgt_epi64(high_swapped, high)));
}

// The steps from point i up to end (i and end even, or end the last point) that are stored at
// once, up to the first that is not (a lane the axes are to convert): the index of that step,
// or end. A loop of its own, whose lanes stay in registers.
template <bool kTrack>
[[gnu::target("avx2"), gnu::noinline]] uint32_t S_StepsAtOnce(const uint8_t *p, uint32_t i,
                                                              uint32_t end,
                                                              const tq_grid::WholeLanes &lanes,
                                                              TqSimpleIntPoint *__restrict out,
                                                              S_LaneTrack *track) {
  __m256i low = track->low, high = track->high, before = track->before, same = track->same;
  for (; i < end; i += 2) {
    __m256i n;
    if (!lanes.Steps(_mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i})), &n))
        [[unlikely]]
      break;
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), n);
    if constexpr (kTrack) S_TrackStep(n, low, high, before, same);
  }
  *track = S_LaneTrack{low, high, before, same};
  return i;
}

// S_ReadPlainPoints for input in the host's byte order (at least two points), two points a step
// in four lanes (x, y, x, y): a step whose four values convert without a tie and are accepted is
// stored at once, its envelope taken in the lanes and its repeats found by comparing each point
// with the one before it; any other step goes through the axes point by point, in order, which
// write, track and refuse as the scalar loop does. The host is asked once at each point the
// scalar loop asks it at, in the same order with the points' conversions: of a step's two points
// only the second can be one (the steps start at even points), whose step goes through the axes,
// and an odd point at the end never is.
template <bool kTrack>
[[gnu::target("avx2")]] int S_ReadPlainPointsWide(const uint8_t *p, uint32_t count,
                                                  const tq_grid::SystemAxis &ax,
                                                  const tq_grid::SystemAxis &ay,
                                                  TqSimpleIntPoint *__restrict out,
                                                  TqIntEnvelope *envelope, bool *repeat) {
  TqIntEnvelope e{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  bool repeated = false;
  const tq_grid::WholeLanes lanes(ax, ay);
  // The step before is at first a point off the grid, which no point of a step stored at once
  // repeats.
  S_LaneTrack track{_mm256_set1_epi64x(kEmptyMin), _mm256_set1_epi64x(kEmptyMax),
                    _mm256_set1_epi64x(-1), _mm256_setzero_si256()};
  // The steps are at i < count - 1; the next one whose second point the host is asked at.
  const uint32_t steps_end = count - 1;
  uint64_t asked = TQ_INTERRUPT_STRIDE - 2;
  uint32_t i = 0;
  while (i < steps_end) {
    const uint32_t end = asked < steps_end ? static_cast<uint32_t>(asked) : steps_end;
    i = S_StepsAtOnce<kTrack>(p, i, end, lanes, out, &track);
    if (i >= steps_end) break;
    // The step that was not stored at once: the host to be asked at its second point, or a lane
    // the axes are to convert; its points through the axes.
    if (i == asked) {
      if (!S_ReadOnePoint<false, kTrack>(p + 16 * size_t{i}, ax, ay, out, i, e, repeated))
        return TQ_ERR_OUT_OF_GRID;
      if (TqsInterruptDue(i + 1)) return TQ_ERR_INTERRUPTED;
      if (!S_ReadOnePoint<false, kTrack>(p + 16 * size_t{i + 1}, ax, ay, out, i + 1, e, repeated))
        return TQ_ERR_OUT_OF_GRID;
      asked += TQ_INTERRUPT_STRIDE;
    } else if (!S_ReadTwoPoints<kTrack>(p, ax, ay, out, i, &e, &repeated)) {
      return TQ_ERR_OUT_OF_GRID;
    }
    if constexpr (kTrack)
      track.before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(out + i));
    i += 2;
  }
  // An odd point left at the end goes with the one before it again: the lanes give that one what
  // they gave it (or refuse it again, as they did), and only the last point is compared with it.
  if (i < count) {
    __m256i n;
    if (lanes.Steps(_mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i - 1})),
                    &n)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i - 1), n);
      if constexpr (kTrack) S_TrackLastStep(n, track.low, track.high, track.same);
    } else if (!S_ReadOnePoint<false, kTrack>(p + 16 * size_t{i}, ax, ay, out, i, e, repeated)) {
      return TQ_ERR_OUT_OF_GRID;
    }
  }
  if constexpr (kTrack) {
    // The lanes' two corners each folded into one point, then with the points the axes took.
    __m128i lo, hi;
    S_LaneCorners(track.low, track.high, &lo, &hi);
    e.minx = std::min(e.minx, static_cast<int64_t>(_mm_cvtsi128_si64(lo)));
    e.miny = std::min(e.miny, static_cast<int64_t>(_mm_extract_epi64(lo, 1)));
    e.maxx = std::max(e.maxx, static_cast<int64_t>(_mm_cvtsi128_si64(hi)));
    e.maxy = std::max(e.maxy, static_cast<int64_t>(_mm_extract_epi64(hi, 1)));
    *envelope = e;
    *repeat = repeated || !_mm256_testz_si256(track.same, track.same);
  }
  return TQ_OK;
}

// S_ReadPlainPointsWide for a run of 2 to TQ_INTERRUPT_STRIDE - 1 points (whose reading asks the
// host nothing): every step in the lanes, the lanes' verdicts gathered and judged once at the end,
// the envelope and repeats tracked as S_StepsAtOnce and the odd point's step track them. A run
// with a step the lanes do not take is read again by S_ReadPlainPointsWide, whose points replace
// those written here: either way the points, envelope, repeat and refusals are that road's.
// Tracking, the axes' bounds are judged on the envelope kept anyway (see WholeRunLanes).
// kRepeat false (tracking): repeats are not looked for and *repeat is not to be read, unless
// the run was read again by that road.
template <bool kTrack, bool kRepeat = true>
[[gnu::target("avx2")]] int S_ReadShortRunWide(const uint8_t *p, uint32_t count,
                                               const tq_grid::SystemAxis &ax,
                                               const tq_grid::SystemAxis &ay,
                                               TqSimpleIntPoint *__restrict out,
                                               TqIntEnvelope *envelope, bool *repeat) {
  const tq_grid::WholeLanes lanes(ax, ay);
  if constexpr (kTrack) {
    const tq_grid::WholeRunLanes run(lanes);
    __m256d low = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    __m256d high = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
    __m256d tied = _mm256_setzero_pd();
    __m256i before = _mm256_set1_epi64x(-1), same = _mm256_setzero_si256();
    uint32_t i = 0;
    for (; i + 1 < count; i += 2) {
      __m256i n;
      run.Step(_mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i})), &n, &low,
               &high, &tied);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), n);
      if constexpr (kRepeat) S_TrackRepeat(n, before, same);
    }
    if (i < count) {
      // The odd point with the one before it again, only the last compared with the one before.
      __m256i n;
      run.Step(_mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i - 1})), &n,
               &low, &high, &tied);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i - 1), n);
      if constexpr (kRepeat) S_TrackLastRepeat(n, same);
    }
    __m128i lo, hi;
    if (!run.Accepted(low, high, tied, &lo, &hi)) [[unlikely]]
      return S_ReadPlainPointsWide<kTrack>(p, count, ax, ay, out, envelope, repeat);
    *envelope = TqIntEnvelope{_mm_cvtsi128_si64(lo), _mm_extract_epi64(lo, 1),
                              _mm_cvtsi128_si64(hi), _mm_extract_epi64(hi, 1)};
    if constexpr (kRepeat) *repeat = !_mm256_testz_si256(same, same);
    return TQ_OK;
  }
  __m256d plain = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  __m256i refused = _mm256_setzero_si256();
  uint32_t i = 0;
  for (; i + 1 < count; i += 2) {
    __m256i n;
    lanes.StepsGathered(_mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i})),
                        &n, &plain, &refused);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), n);
  }
  if (i < count) {
    __m256i n;
    lanes.StepsGathered(
        _mm256_loadu_pd(reinterpret_cast<const double *>(p + 16 * size_t{i - 1})), &n, &plain,
        &refused);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i - 1), n);
  }
  if (!tq_grid::WholeLanes::StepsAccepted(plain, refused)) [[unlikely]]
    return S_ReadPlainPointsWide<kTrack>(p, count, ax, ay, out, envelope, repeat);
  return TQ_OK;
}
#endif

// The loop of S_ReadPointsAs for plain x/y points on axes whose offsets are whole numbers of
// steps (the commonest grids), with the byte order, the axes' kind and the missing z and m
// settled once for the call: the same points, envelope, repeat and refusals.
template <bool kTrack, bool kSwap>
int S_ReadPlainPoints(const uint8_t *p, uint32_t count, const tq_grid::SystemAxis &ax,
                      const tq_grid::SystemAxis &ay, TqSimpleIntPoint *__restrict out,
                      TqIntEnvelope *envelope, bool *repeat) {
#ifdef TQ_WKB_LANES
  if constexpr (!kSwap) {
    if (count >= 2 && g_wkb_road.Taken())
      return count < TQ_INTERRUPT_STRIDE
                 ? S_ReadShortRunWide<kTrack>(p, count, ax, ay, out, envelope, repeat)
                 : S_ReadPlainPointsWide<kTrack>(p, count, ax, ay, out, envelope, repeat);
  }
#endif
  TqIntEnvelope e{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  bool repeated = false;
  for (uint32_t i = 0; i < count; ++i, p += 16) {
    if (TqsInterruptDue(i)) return TQ_ERR_INTERRUPTED;
    if (!S_ReadOnePoint<kSwap, kTrack>(p, ax, ay, out, i, e, repeated)) return TQ_ERR_OUT_OF_GRID;
  }
  if constexpr (kTrack) {
    *envelope = e;
    *repeat = repeated;
  }
  return TQ_OK;
}

// Reads count points into the shape's arrays from index at, each decoded and put on the grid in
// one pass (every value through the grid's one conversion, as TqsSimplePointsToSystem converts
// it). Tells, through envelope and repeat when given, the envelope of the points read and
// whether a point repeats the one before it in x, y and z (as the envelope pass compares them).
template <bool kTrack>
int S_ReadPointsAs(S_Reader *r, const S_Kind &k, uint32_t count, int32_t at,
                   TqIntEnvelope *envelope, bool *repeat) {
  const int stride = S_PointBytes(k);
  if (!r->in.Has(static_cast<uint64_t>(count) * stride)) return TQ_ERR_WKB_TRUNCATED;
  TqShape *s = r->shape;
  const TqCoordRef *cr = r->cr;
  const bool want_z = k.z && s->z != nullptr;
  const bool want_m = k.m && s->m != nullptr;
  if (r->xy == nullptr) r->xy = &S_XYAxesOf(cr);
  if (want_z && !r->az) r->az.emplace(cr->false_z, cr->z_units, TQ_SU_LIMIT_64);
  if (want_m && !r->am) r->am.emplace(cr->false_m, cr->m_units, TQ_SU_LIMIT_64);
  if (!k.z && !k.m && s->z == nullptr && s->m == nullptr && r->xy->x.Whole() &&
      r->xy->y.Whole()) {
    const int status =
        r->in.swap ? S_ReadPlainPoints<kTrack, true>(r->in.p, count, r->xy->x, r->xy->y,
                                                     s->points + at, envelope, repeat)
                   : S_ReadPlainPoints<kTrack, false>(r->in.p, count, r->xy->x, r->xy->y,
                                                      s->points + at, envelope, repeat);
    if (status == TQ_OK) r->in.Skip(static_cast<uint64_t>(count) * stride);
    return status;
  }
  // Copies the loop keeps in registers (the stores of the points could alias the axes).
  const tq_grid::SystemAxis ax = r->xy->x, ay = r->xy->y;
  const tq_grid::SystemAxis &az = want_z ? *r->az : ax, &am = want_m ? *r->am : ax;
  const uint8_t *p = r->in.p;
  const bool swap = r->in.swap;
  TqSimpleIntPoint *out = s->points + at;
  int64_t *oz = want_z ? s->z + at : nullptr;
  int64_t *om = want_m ? s->m + at : nullptr;
  TqIntEnvelope e{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  bool repeated = false;
  for (uint32_t i = 0; i < count; ++i, p += stride) {
    if (TqsInterruptDue(i)) return TQ_ERR_INTERRUPTED;
    TqSimpleIntPoint q;
    if (!ax(S_Double(p, swap), &q.x) || !ay(S_Double(p + 8, swap), &q.y))
      return TQ_ERR_OUT_OF_GRID;
    out[i] = q;
    if (want_z) {
      const double z = S_Double(p + 16, swap);
      if (std::isnan(z) && !r->trusted) return TQ_ERR_OUT_OF_GRID;
      if (!S_ValueToSystem(az, z, &oz[i])) return TQ_ERR_OUT_OF_GRID;
    }
    if (want_m && !S_ValueToSystem(am, S_Double(p + (k.z ? 24 : 16), swap), &om[i]))
      return TQ_ERR_OUT_OF_GRID;
    if constexpr (kTrack) {
      e.minx = std::min(e.minx, q.x);
      e.miny = std::min(e.miny, q.y);
      e.maxx = std::max(e.maxx, q.x);
      e.maxy = std::max(e.maxy, q.y);
      if (i > 0 && q.x == out[i - 1].x && q.y == out[i - 1].y &&
          (s->z == nullptr || s->z[at + i] == s->z[at + i - 1]))
        repeated = true;
    }
  }
  r->in.Skip(static_cast<uint64_t>(count) * stride);
  if constexpr (kTrack) {
    *envelope = e;
    *repeat = repeated;
  }
  return TQ_OK;
}

int S_ReadPoints(S_Reader *r, const S_Kind &k, uint32_t count, int32_t at) {
  return S_ReadPointsAs<false>(r, k, count, at, nullptr, nullptr);
}

int S_ReadPoints(S_Reader *r, const S_Kind &k, uint32_t count, int32_t at,
                 TqIntEnvelope *envelope, bool *repeat) {
  return S_ReadPointsAs<true>(r, k, count, at, envelope, repeat);
}

// What the envelope pass leaves on one part (ring or line) of enough points, none of them off
// the grid, none repeating the one before it: the points as they are, their envelope (found
// while reading) and the z and m ranges.
void S_SetEnvelope(TqShape *s, const TqIntEnvelope &envelope) {
  s->envelope = envelope;
  const int32_t n = s->num_points;
  s->zmin = s->zmax = s->z != nullptr ? s->z[0] : 0;
  if (s->z != nullptr) {
    for (int32_t i = 1; i < n; ++i) {
      s->zmin = std::min(s->zmin, s->z[i]);
      s->zmax = std::max(s->zmax, s->z[i]);
    }
  }
  s->mmin = s->mmax = -1;
  if (s->m != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      if (s->m[i] < 0) continue;
      if (s->mmin < 0) {
        s->mmin = s->mmax = s->m[i];
      } else {
        s->mmin = std::min(s->mmin, s->m[i]);
        s->mmax = std::max(s->mmax, s->m[i]);
      }
    }
  }
}

// S_SetEnvelope for a shape read without z or m.
inline void S_SetPlainEnvelope(TqShape *s, const TqIntEnvelope &envelope) {
  s->envelope = envelope;
  s->zmin = s->zmax = 0;
  s->mmin = s->mmax = -1;
}

int S_Allocate(TqShape *s, int64_t count, const S_Kind &k) {
  if (count > kInt32Max) return TQ_ERR_NO_MEMORY;
  // Room enough in every array the input needs (a kept shape read again): nothing to grow.
  if (s->points != nullptr && count <= s->capacity && (!k.z || s->z != nullptr) &&
      (!k.m || s->m != nullptr))
    return TQ_OK;
  return TqsShapeAllocate(s, static_cast<int>(count), k.z ? 1 : 0, k.m ? 1 : 0);
}

void S_PutSeparator(TqShape *s, int32_t at) {
  s->points[at] = TqSimpleIntPoint{-1, 0};
  if (s->z != nullptr) s->z[at] = 0;
  if (s->m != nullptr) s->m[at] = -1;
}

int S_ReadPoint(S_Reader *r, const S_Kind &k) {
  int status = S_Allocate(r->shape, 1, k);
  if (status != TQ_OK) return status;
  if ((status = S_ReadPoints(r, k, 1, 0)) != TQ_OK) return status;
  r->shape->num_points = 1;
  r->shape->entity = TQ_ENTITY_POINT;
  return TQ_OK;
}

int S_ReadMultiPoint(S_Reader *r, const S_Kind &k) {
  uint32_t count;
  int status = S_Count(&r->in, &count);
  if (status != TQ_OK) return status;
  // Every element takes at least a header and a point; a bounded count never exceeds the bytes.
  if (!r->in.Has(static_cast<uint64_t>(count) * (5 + S_PointBytes(k)))) return TQ_ERR_WKB_TRUNCATED;
  if ((status = S_Allocate(r->shape, count, k)) != TQ_OK) return status;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t element;
    if ((status = S_Header(&r->in, &element)) != TQ_OK) return status;
    if (!S_ElementMatches(element, k)) return TQ_ERR_BAD_ENTITY;
    if ((status = S_ReadPoints(r, k, 1, static_cast<int32_t>(i))) != TQ_OK) return status;
  }
  r->shape->num_points = static_cast<int32_t>(count);
  r->shape->entity = count == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  return TQ_OK;
}

int S_ReadLines(S_Reader *r, const S_Kind &k, bool multi) {
  TqShape *s = r->shape;
  uint32_t lines = 1;
  int status;
  if (multi && (status = S_Count(&r->in, &lines)) != TQ_OK) return status;
  TqIntEnvelope envelope;
  bool repeat = true;
  for (uint32_t i = 0; i < lines; ++i) {
    if (multi) {
      uint32_t element;
      if ((status = S_Header(&r->in, &element)) != TQ_OK) return status;
      if (!S_ElementMatches(element, k)) return TQ_ERR_BAD_ENTITY;
    }
    uint32_t n;
    if ((status = S_Count(&r->in, &n)) != TQ_OK) return status;
    if (n < 2) return TQS_ERR_TOO_FEW_POINTS;
    if (!r->in.Has(static_cast<uint64_t>(n) * S_PointBytes(k))) return TQ_ERR_WKB_TRUNCATED;
    const int64_t at = s->num_points + (i > 0 ? 1 : 0);
    // Room grows by doubling when the points do not fit, so many short lines cost linear time;
    // a missing z or m array takes the room there is (doubling for it too would grow a shape
    // read again and again, alternately with and without z, without bound).
    const int64_t need = at + n + 1;
    if (need > s->capacity || s->points == nullptr || (k.z && s->z == nullptr) ||
        (k.m && s->m == nullptr)) {
      int64_t room = s->capacity;
      if (need > room) {
        const int64_t doubled = 2 * room;
        room = need > doubled || need > kInt32Max ? need : std::min(doubled, kInt32Max);
      }
      status = S_Allocate(s, room, k);
      if (status != TQ_OK) return status;
    }
    if (i > 0) {
      S_PutSeparator(s, s->num_points);
      s->num_points += 1;
    }
    status = lines == 1 ? S_ReadPoints(r, k, n, static_cast<int32_t>(at), &envelope, &repeat)
                        : S_ReadPoints(r, k, n, static_cast<int32_t>(at));
    if (status != TQ_OK) return status;
    s->num_points = static_cast<int32_t>(at + n);
  }
  // One line of two points or more, none repeating the one before it: the envelope pass would
  // leave it as it is, and verification (which does not move a line's points when it refuses
  // it) need not run that pass again.
  const bool enveloped = !repeat;
  if (enveloped) S_SetEnvelope(s, envelope);
  if (!r->trusted) {
    s->entity = TQ_ENTITY_SIMPLE_LINE;
    // A verification the host stopped answers at once: it says nothing of the line.
    const int simple = enveloped ? TqsExchVerifyEnveloped(s) : TqsExchVerify(s);
    if (simple == TQ_OK || simple == TQ_ERR_INTERRUPTED) return simple;
  }
  s->entity = TQ_ENTITY_LINE;
  return enveloped ? TqsExchVerifyEnveloped(s) : TqsExchVerify(s);
}

// Counting pass over the polygons starting at the first polygon's ring count: the total of ring
// points plus one between polygons.
int S_CountPolygons(S_In in, const S_Kind &k, uint32_t polygons, int64_t *total) {
  int status;
  *total = 0;
  for (uint32_t i = 0; i < polygons; ++i) {
    uint32_t rings;
    if ((status = S_Count(&in, &rings)) != TQ_OK) return status;
    if (rings == 0) return -2038;
    for (uint32_t j = 0; j < rings; ++j) {
      uint32_t n;
      if ((status = S_Count(&in, &n)) != TQ_OK) return status;
      if (n < 4) return TQS_ERR_TOO_FEW_POINTS;
      const uint64_t bytes = static_cast<uint64_t>(n) * S_PointBytes(k);
      if (!in.Has(bytes)) return TQ_ERR_WKB_TRUNCATED;
      in.Skip(bytes);
      *total += n;
    }
    if (i + 1 < polygons) {
      *total += 1;
      uint32_t element;
      if ((status = S_Header(&in, &element)) != TQ_OK) return status;
      if (!S_ElementMatches(element, S_Kind{k.base + 3, k.z, k.m})) return TQ_ERR_BAD_ENTITY;
    }
  }
  return TQ_OK;
}

// S_CountPolygons of the commonest input, one polygon of one ring of enough points that the bytes
// hold: true and its points; false for any other input (refused or not), left to S_CountPolygons.
bool S_CountOneRing(S_In in, const S_Kind &k, uint32_t polygons, int64_t *total) {
  // The counts read as the counting pass reads them: the point count only behind a ring count of
  // 1 (the reader of unbounded input reads no further than that pass).
  if (polygons != 1 || !in.Has(4) || in.U32() != 1 || !in.Has(4)) return false;
  const uint32_t n = in.U32();
  if (n < 4 || !in.Has(static_cast<uint64_t>(n) * S_PointBytes(k))) return false;
  *total = n;
  return true;
}

// One attempt of the polygon reader, from just after the outer header.
int S_ReadPolygonsOnce(S_Reader *r, const S_Kind &outer, bool separators,
                       std::vector<int32_t> *starts = nullptr) {
  TqShape *s = r->shape;
  const bool multi = outer.base == TQ_WKB_MULTIPOLYGON;
  const S_Kind k{TQ_WKB_POLYGON, outer.z, outer.m};
  uint32_t polygons = 1;
  int status;
  if (multi) {
    if ((status = S_Count(&r->in, &polygons)) != TQ_OK) return status;
    uint32_t element;
    if ((status = S_Header(&r->in, &element)) != TQ_OK) return status;
    if (!S_ElementMatches(element, outer)) return TQ_ERR_BAD_ENTITY;
  }
  s->entity = polygons > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  const S_In first = r->in;
  int64_t total;
  if (!S_CountOneRing(first, k, polygons, &total) &&
      (status = S_CountPolygons(first, k, polygons, &total)) != TQ_OK)
    return status;
  if ((status = S_Allocate(s, 2 * total, k)) != TQ_OK) return status;
  // One polygon of one ring: its envelope comes from the reading pass, which also tells
  // whether the envelope pass would have anything to drop.
  TqIntEnvelope envelope;
  bool repeat = true;
  for (uint32_t i = 0; i < polygons; ++i) {
    uint32_t rings = r->in.U32();
    const bool one_ring = polygons == 1 && rings == 1;
    for (uint32_t j = 0; j < rings; ++j) {
      const uint32_t n = r->in.U32();
      const int32_t at = s->num_points;
      // A lone ring has no joins to find: nothing is kept for it.
      if (starts != nullptr && !one_ring) starts->push_back(at);
      status = one_ring ? S_ReadPoints(r, k, n, at, &envelope, &repeat)
                        : S_ReadPoints(r, k, n, at);
      if (status != TQ_OK) return status;
      s->num_points += static_cast<int32_t>(n);
      const int32_t last = at + static_cast<int32_t>(n) - 1;
      if (s->z != nullptr && s->z[at] != s->z[last] && s->points[at].x == s->points[last].x &&
          s->points[at].y == s->points[last].y)
        r->z_open = true;
    }
    if (i + 1 < polygons) {
      if (separators) {
        S_PutSeparator(s, s->num_points);
        s->num_points += 1;
      }
      uint32_t element;
      if ((status = S_Header(&r->in, &element)) != TQ_OK) return status;
    }
  }
  if (repeat) return TqsNvelop(s);
  // A ring of four points or more (the counting pass saw to that).
  S_SetEnvelope(s, envelope);
  return TQ_OK;
}

// Rings read one after the other without separators are joined by steps from the end of one to
// the start of the next, which no ring has. Splitting them again at repeated points finds the
// rings back only when none of those steps ends up in a ring: a ring touching an earlier one at
// the next ring's start can make the splitter close a ring through them. The steps, each with
// how many times the rings themselves have it.
struct S_Joins {
  std::vector<std::pair<TqSimpleIntPoint, TqSimpleIntPoint>> steps;  // sorted, unique
  std::vector<int64_t> counts;

  static std::pair<TqSimpleIntPoint, TqSimpleIntPoint> Key(const TqSimpleIntPoint &a,
                                                            const TqSimpleIntPoint &b) {
    const bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
    return swap ? std::make_pair(b, a) : std::make_pair(a, b);
  }
  static bool Less(const std::pair<TqSimpleIntPoint, TqSimpleIntPoint> &u,
                   const std::pair<TqSimpleIntPoint, TqSimpleIntPoint> &v) {
    if (u.first.x != v.first.x) return u.first.x < v.first.x;
    if (u.first.y != v.first.y) return u.first.y < v.first.y;
    if (u.second.x != v.second.x) return u.second.x < v.second.x;
    return u.second.y < v.second.y;
  }
  // The place of the step a-b among the steps, or -1.
  int64_t Find(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) const {
    const auto key = Key(a, b);
    const auto it = std::lower_bound(steps.begin(), steps.end(), key, Less);
    if (it == steps.end() || Less(key, *it)) return -1;
    return it - steps.begin();
  }
  // How often each step occurs between consecutive points of the rings of s, a point with a
  // negative x parting rings.
  std::vector<int64_t> Count(const TqShape &s) const {
    std::vector<int64_t> seen(steps.size(), 0);
    for (int32_t k = 0; k + 1 < s.num_points; ++k) {
      if (s.points[k].x < 0 || s.points[k + 1].x < 0) continue;
      const int64_t at = Find(s.points[k], s.points[k + 1]);
      if (at >= 0) ++seen[at];
    }
    return seen;
  }
};

// The joining steps of rings read without separators starting at starts, and how often the
// rings have them; false when there is one ring.
bool S_JoinsOf(const TqShape &s, const std::vector<int32_t> &starts, S_Joins *joins) {
  if (starts.size() < 2) return false;
  for (size_t i = 1; i < starts.size(); ++i)
    joins->steps.push_back(S_Joins::Key(s.points[starts[i] - 1], s.points[starts[i]]));
  std::sort(joins->steps.begin(), joins->steps.end(), S_Joins::Less);
  joins->steps.erase(std::unique(joins->steps.begin(), joins->steps.end(),
                                 [](const auto &u, const auto &v) {
                                   return !S_Joins::Less(u, v) && !S_Joins::Less(v, u);
                                 }),
                     joins->steps.end());
  // The steps within rings only: the joins themselves do not count.
  joins->counts.assign(joins->steps.size(), 0);
  for (size_t i = 0; i < starts.size(); ++i) {
    const int32_t end = i + 1 < starts.size() ? starts[i + 1] : s.num_points;
    for (int32_t k = starts[i]; k + 1 < end; ++k) {
      const int64_t at = joins->Find(s.points[k], s.points[k + 1]);
      if (at >= 0) ++joins->counts[at];
    }
  }
  return true;
}

// Whether the regrouped rings of s took a joining step the rings read did not have.
bool S_TookJoin(const TqShape &s, const S_Joins &joins) {
  const std::vector<int64_t> seen = joins.Count(s);
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i] > joins.counts[i]) return true;
  return false;
}

// The end of the polygon reader's first attempt, on the rings read without separators (joins:
// their joining steps, or null for one ring): a small single ring verified as tested, any other
// regrouped by nesting and verified. True when that settles the read, with its status in *status
// (the shape valid, or the host's stop, which answers at once: an interrupted step says nothing of
// the rings, and reading them again would only ask the host again); false when the rings regrouped
// did not make a valid area.
bool S_SettleRegrouped(TqShape *s, const S_Joins *joins, int *status) {
  // A small single ring keeps the points and envelope of the reader's envelope pass, which
  // verification need not run again.
  TqsRingTest ring;
  const bool small = TqsWkbSmallSingleRing(s, true, &ring);
  int regrouped = TQ_OK;
  if (!small && (regrouped = TqsExchParsePolys(s)) == TQ_OK) regrouped = TqsExchOrderShells(s);
  if (regrouped == TQ_ERR_INTERRUPTED) {
    *status = regrouped;
    return true;
  }
  bool shaped = regrouped == TQ_OK;
  if (shaped && joins != nullptr) {
    try {
      shaped = !S_TookJoin(*s, *joins);
    } catch (const std::bad_alloc &) {
      *status = TQ_ERR_NO_MEMORY;
      return true;
    }
  }
  if (!shaped) return false;
  *status = small ? TqsExchVerifyTestedRing(s, &ring) : TqsExchVerify(s);
  return *status == TQ_OK || *status == TQ_ERR_INTERRUPTED;
}

// The polygon reader's second attempt, from start (just after the outer header): the rings read
// again in the input's own grouping, verified, and repaired when verification allows.
int S_ReadPolygonsAsGiven(S_Reader *r, const S_Kind &outer, const S_In &start) {
  TqShape *s = r->shape;
  TqsShapeMakeEmpty(s);
  r->in = start;
  int status = S_ReadPolygonsOnce(r, outer, true);
  if (status != TQ_OK) return status;
  status = TqsExchVerify(s);
  if (!TqsWkbIsRepairable(status)) return status;
  if (r->z_open) return TQS_ERR_RING_NOT_CLOSED;
  return TqsWkbRepairArea(s, outer.z, outer.m);
}

int S_ReadPolygons(S_Reader *r, const S_Kind &outer) {
  const S_In start = r->in;
  std::vector<int32_t> starts;
  S_Joins joins;
  bool joined = false;
  int status;
  try {
    status = S_ReadPolygonsOnce(r, outer, false, &starts);
    if (status != TQ_OK) return status;
    joined = S_JoinsOf(*r->shape, starts, &joins);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
  if (S_SettleRegrouped(r->shape, joined ? &joins : nullptr, &status)) return status;
  // The rings regrouped by nesting did not make a valid area: keep the input's own grouping.
  return S_ReadPolygonsAsGiven(r, outer, start);
}

// Trusted polygons: oriented by signed area, holes not checked against shells, not verified.
int S_ReadTrustedPolygons(S_Reader *r, const S_Kind &outer) {
  TqShape *s = r->shape;
  const bool multi = outer.base == TQ_WKB_MULTIPOLYGON;
  const S_Kind k{TQ_WKB_POLYGON, outer.z, outer.m};
  uint32_t polygons = 1;
  if (multi) {
    uint32_t element;
    if (S_Count(&r->in, &polygons) != TQ_OK || S_Header(&r->in, &element) != TQ_OK ||
        !S_ElementMatches(element, outer))
      return TQS_ERR_ZERO_AREA_RING;
  }
  s->entity = polygons > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  const S_In first = r->in;
  int64_t total;
  if (S_CountPolygons(first, k, polygons, &total) != TQ_OK) return TQS_ERR_ZERO_AREA_RING;
  if (S_Allocate(s, total, k) != TQ_OK) return TQS_ERR_ZERO_AREA_RING;
  double sum = 0.0;
  int status;
  for (uint32_t i = 0; i < polygons; ++i) {
    const uint32_t rings = r->in.U32();
    double net = 0.0;
    for (uint32_t j = 0; j < rings; ++j) {
      const uint32_t n = r->in.U32();
      const int32_t at = s->num_points;
      if ((status = S_ReadPoints(r, k, n, at)) != TQ_OK) return status;
      s->num_points += static_cast<int32_t>(n);
      double area = TqsShellArea(&s->points[at], &s->points[at + n - 1]);
      if ((j == 0) != (area > 0)) {
        TqsExchReverseRun(s, at, static_cast<int32_t>(n));
        area = -area;
      }
      net += j == 0 ? std::fabs(area) : -std::fabs(area);
    }
    if (net < 0) return TQS_ERR_HOLE_OUTSIDE;
    sum += net;
    if (i + 1 < polygons) {
      S_PutSeparator(s, s->num_points);
      s->num_points += 1;
      uint32_t element;
      if ((status = S_Header(&r->in, &element)) != TQ_OK) return status;
    }
  }
  if (sum == 0.0 || std::fabs(sum) <= (std::fabs(sum) / 2 + 1) * kAreaEpsilon)
    return TQS_ERR_ZERO_AREA_RING;
  s->area = sum;
  TqsShapeSetAreaFlag(s, 1);
  TqsExchSetInclusionsAreRings(s);
  return TQ_OK;
}

bool S_IsPolygonCode(int32_t code) {
  const S_Kind k = S_Classify(static_cast<uint32_t>(code));
  return k.base == TQ_WKB_POLYGON;
}

// What S_ReadPlainSingle answers for input it leaves to the general reader.
constexpr int kNotPlainSingle = 1;

// The commonest input, one plain x/y line or one plain polygon of one ring in the host's byte
// order on a grid whose offsets are whole steps, read as the general reader reads it (the same
// allocation, points, envelope, verification and, for a ring, the same second attempt), without
// its classifying, counting and bookkeeping: the status, or kNotPlainSingle with the shape
// untouched for any other input (one of too few points or bytes among them, which the general
// reader refuses). The shape is emptied, without z or m, and the read untrusted.
[[gnu::always_inline]] inline int S_ReadPlainRun(const uint8_t *wkb, uint64_t length,
                                                 uint32_t code, uint32_t n, uint64_t at,
                                                 int32_t *type, TqShape *s);
[[gnu::always_inline]] inline bool S_SmallSingleRing(TqShape *s, bool enveloped, TqsRingTest *test);

int S_ReadPlainSingle(const uint8_t *wkb, uint64_t length, int32_t *type, TqShape *s) {
  if (length < 9 || wkb[0] != (S_HostLittle() ? 1 : 0)) return kNotPlainSingle;
  uint32_t code, count;
  std::memcpy(&code, wkb + 1, 4);
  std::memcpy(&count, wkb + 5, 4);
  const bool ring = code == TQ_WKB_POLYGON;
  if (!ring && code != TQ_WKB_LINESTRING) return kNotPlainSingle;
  // A polygon: one ring, and its point count behind it.
  uint64_t at = 9;
  if (ring) {
    if (count != 1 || length < 13) return kNotPlainSingle;
    std::memcpy(&count, wkb + 9, 4);
    at = 13;
  }
  const uint32_t n = count;
  if (n < (ring ? 4u : 2u) || (length - at) / 16 < n) return kNotPlainSingle;
  return S_ReadPlainRun(wkb, length, code, n, at, type, s);
}

// Whether a point of p[0..n-1] repeats the one before it (as the reader's tracking finds).
bool S_RunRepeats(const TqSimpleIntPoint *p, uint32_t n) {
  for (uint32_t i = 1; i < n; ++i)
    if (p[i].x == p[i - 1].x && p[i].y == p[i - 1].y) return true;
  return false;
}

// S_ReadPlainSingle past the header: the line's or ring's n points (4 or more for a ring, 2 or
// more for a line) start at `at` and lie within the length.
[[gnu::always_inline]] inline int S_ReadPlainRun(const uint8_t *wkb, uint64_t length,
                                                 uint32_t code, uint32_t n, uint64_t at,
                                                 int32_t *type, TqShape *s) {
  const bool ring = code == TQ_WKB_POLYGON;
  const S_XYAxes &xy = S_XYAxesOf(s->coordref);
  if (!xy.x.Whole() || !xy.y.Whole()) return kNotPlainSingle;
  *type = static_cast<int32_t>(code);
  const S_Kind k{static_cast<int>(code), false, false};
  const int32_t first = s->num_points;
  int status;
  if (ring) {
    // S_ReadPolygonsOnce: room for twice the points.
    s->entity = TQ_ENTITY_AREA;
    // S_Allocate's test of a kept array, in line (the shape has no z or m here).
    if ((s->points == nullptr || 2 * int64_t{n} > s->capacity) &&
        (status = S_Allocate(s, 2 * int64_t{n}, k)) != TQ_OK)
      return status;
  } else {
    // S_ReadLines: room grows by doubling when the points do not fit.
    const int64_t need = first + int64_t{n} + 1;
    if (need > s->capacity || s->points == nullptr) {
      int64_t room = s->capacity;
      if (need > room) {
        const int64_t doubled = 2 * room;
        room = need > doubled || need > kInt32Max ? need : std::min(doubled, kInt32Max);
      }
      if ((status = S_Allocate(s, room, k)) != TQ_OK) return status;
    }
  }
  TqIntEnvelope envelope;
  bool repeat = true;
  // Whether repeat tells: the short run of a line leaves repeats to be looked for after.
  bool repeat_known = true;
#ifdef TQ_WKB_LANES
  // S_ReadPlainPoints' own choice for a short run (n is 2 or more), without its frame.
  if (n < TQ_INTERRUPT_STRIDE && g_wkb_road.Taken()) {
    TqSimpleIntPoint *const to = s->points + first;
    if (ring) {
      status = S_ReadShortRunWide<true>(wkb + at, n, xy.x, xy.y, to, &envelope, &repeat);
    } else {
      status = S_ReadShortRunWide<true, false>(wkb + at, n, xy.x, xy.y, to, &envelope, &repeat);
      repeat_known = false;
    }
  } else
#endif
    status = S_ReadPlainPoints<true, false>(wkb + at, n, xy.x, xy.y, s->points + first, &envelope,
                                            &repeat);
  if (status != TQ_OK) return status;
  s->num_points = first + static_cast<int32_t>(n);
  if (!ring && !repeat_known) {
    // A line stepping one way repeats no point: it is asked that first, with the box read, and
    // verified as S_ReadLines would verify it (with the envelope read, which it then takes).
    // Only a line that does not is looked at for a repeat, to go on as S_ReadLines goes on.
    s->entity = TQ_ENTITY_SIMPLE_LINE;
    status = TqsExchVerifyOneWayLine(s, &envelope);
    if (status == TQ_OK) {
      S_SetPlainEnvelope(s, envelope);
      return TQ_OK;
    }
    if (status != kTqsNotOneWay) return status;
    repeat = S_RunRepeats(s->points + first, n);
  }
  if (!ring) {
    // S_ReadLines: a line none of whose points repeats the one before it keeps the envelope read.
    const bool enveloped = !repeat;
    if (enveloped) S_SetPlainEnvelope(s, envelope);
    s->entity = TQ_ENTITY_SIMPLE_LINE;
    // Every point read is on the grid (none a separator) and within the envelope read; a line
    // found not to step one way above is not asked again.
    const int simple = !enveloped     ? TqsExchVerify(s)
                       : repeat_known ? TqsExchVerifyBoxed(s)
                                      : TqsExchVerifyCrookedLine(s);
    if (simple == TQ_OK || simple == TQ_ERR_INTERRUPTED) return simple;
    s->entity = TQ_ENTITY_LINE;
    return enveloped ? TqsExchVerifyEnveloped(s) : TqsExchVerify(s);
  }
  // S_ReadPolygons: the envelope pass only for a ring with a repeat, then the rings settled, or
  // read again as given.
  if (repeat) {
    if ((status = TqsNvelop(s)) != TQ_OK) return status;
    if (S_SettleRegrouped(s, nullptr, &status)) return status;
  } else {
    S_SetPlainEnvelope(s, envelope);
    // S_SettleRegrouped's road for a small single ring, taken here without its frame; any other
    // ring is left to it (the test leaves such a ring unchanged).
    TqsRingTest test;
    if (S_SmallSingleRing(s, true, &test)) {
      status = TqsExchVerifyTestedRing(s, &test);
      if (status == TQ_OK || status == TQ_ERR_INTERRUPTED) return status;
    } else if (S_SettleRegrouped(s, nullptr, &status)) {
      return status;
    }
  }
  S_Reader r{S_In{wkb + 5, length - 5, false}, s, s->coordref, false,
             false, nullptr, std::nullopt, std::nullopt};
  return S_ReadPolygonsAsGiven(&r, k, r.in);
}

// The reader's first steps: the shape and arguments checked, the shape emptied without z or m.
inline int S_StartReading(const uint8_t *wkb, int32_t *type, TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (shape->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (wkb == nullptr || type == nullptr) return TQ_ERR_NULL_POINTER;
  if (shape->z != nullptr) std::free(shape->z);
  if (shape->m != nullptr) std::free(shape->m);
  shape->z = nullptr;
  shape->m = nullptr;
  TqsShapeMakeEmpty(shape);
  return TQ_OK;
}

// A polygon read into more than one part is told as a multipolygon.
void S_TellMadeMulti(int32_t *type, TqShape *shape) {
  if ((shape->entity & TQ_ENTITY_MULTIPART) && S_IsPolygonCode(*type)) {
    *type += 3;
    shape->flags |= TQ_FLAG_MADE_MULTI;
  }
}

int S_FromWkb(const uint8_t *wkb, uint64_t length, int32_t *type, int32_t flags, TqShape *shape) {
  int status = S_StartReading(wkb, type, shape);
  if (status != TQ_OK) return status;
  if ((flags & TQ_WKB_READ_TRUSTED) == 0 &&
      (status = S_ReadPlainSingle(wkb, length, type, shape)) != kNotPlainSingle) {
    S_TellMadeMulti(type, shape);
    return status;
  }
  S_Reader r{S_In{wkb, length, false}, shape, shape->coordref, (flags & TQ_WKB_READ_TRUSTED) != 0,
               false, nullptr, std::nullopt, std::nullopt};
  uint32_t code;
  status = S_Header(&r.in, &code);
  if (status != TQ_OK) return status;
  *type = static_cast<int32_t>(code);
  bool empty = false;
  const S_Kind k = S_Classify(code);
  if ((status = S_IsEmpty(r.in, k, &empty)) != TQ_OK) return status;
  if (empty) return TQ_OK;
  // Only lines and polygons are read as trusted input.
  if (k.base == TQ_WKB_POINT || k.base == TQ_WKB_MULTIPOINT) r.trusted = false;
  switch (k.base) {
    case TQ_WKB_POINT:
      status = S_ReadPoint(&r, k);
      break;
    case TQ_WKB_MULTIPOINT:
      status = S_ReadMultiPoint(&r, S_Kind{TQ_WKB_POINT + 3, k.z, k.m});
      break;
    case TQ_WKB_LINESTRING:
      status = S_ReadLines(&r, k, false);
      break;
    case TQ_WKB_MULTILINESTRING:
      status = S_ReadLines(&r, S_Kind{TQ_WKB_LINESTRING + 3, k.z, k.m}, true);
      break;
    case TQ_WKB_POLYGON:
    case TQ_WKB_MULTIPOLYGON:
      status = r.trusted ? S_ReadTrustedPolygons(&r, k) : S_ReadPolygons(&r, k);
      break;
    default:
      return TQ_ERR_BAD_ENTITY;
  }
  S_TellMadeMulti(type, shape);
  return status;
}

// ---- Writing ----

// The shape to write: the caller's, or a copy with joined rings split into separate rings.
struct S_Source {
  TqShape *shape = nullptr;
  TqShape *copy = nullptr;
  ~S_Source() {
    if (copy != nullptr) TqShapeFree(copy);
  }
};

int S_Prepare(TqShape *shape, int32_t *entity, S_Source *src) {
  int status = TqShapeGetType(shape, entity);
  if (status != TQ_OK) return status;
  if ((status = TqsShapeGenerateParametricPts(shape)) != TQ_OK) return status;
  src->shape = shape;
  if ((*entity == TQ_ENTITY_AREA || *entity == (TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART)) &&
      TqsExchHasJoinedRings(shape)) {
    if ((status = TqShapeCreate(shape->coordref, &src->copy)) != TQ_OK) return status;
    if ((status = TqShapeDuplicate(shape, src->copy)) != TQ_OK) return status;
    if ((status = TqsExchInclusionsToRings(src->copy)) != TQ_OK) return status;
    src->copy->entity = static_cast<int16_t>(*entity);
    shape->entity = static_cast<int16_t>(*entity);
    src->shape = src->copy;
  }
  return TQ_OK;
}

struct S_Counts {
  int32_t parts = 0;
  int32_t rings = 0;
  int32_t points = 0;
};

int S_GetCounts(TqShape *shape, int32_t entity, S_Counts *c) {
  if (entity == TQ_ENTITY_NIL) return TQ_OK;
  int status = TqsExchPartCounts(shape, &c->parts, &c->rings);
  if (status != TQ_OK) return status;
  return TqShapeGetNumPoints(shape, 0, 0, &c->points);
}

int64_t S_WkbSize(int32_t entity, const S_Counts &c, bool z, bool m) {
  const int64_t per = 8 * (2 + (z ? 1 : 0) + (m ? 1 : 0));
  const int64_t n = c.points, p = c.parts, r = c.rings;
  switch (entity) {
    case TQ_ENTITY_NIL:
      return kNilSize;
    case TQ_ENTITY_POINT:
      return per + 5;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      return per * n + 9;
    case TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART:
      return (per + 5) * n + 9;
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      return per * n + 9 * p + 9;
    case TQ_ENTITY_AREA:
      return per * n + 4 * r + 9;
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      return per * n + 4 * r + 9 * p + 9;
    default:
      return kOtherSize;
  }
}

void S_WritePoint(S_Out *out, const TqsPartPoints &a, int32_t i, bool z, bool m) {
  out->F64(a.xy[i].x);
  out->F64(a.xy[i].y);
  if (z) out->F64(a.z[i]);
  if (m) out->F64(a.m[i]);
}

void S_WriteRun(S_Out *out, const TqsPartPoints &a, int32_t from, int32_t to, bool z, bool m) {
  out->U32(static_cast<uint32_t>(to - from));
  for (int32_t i = from; i < to; ++i) S_WritePoint(out, a, i, z, m);
}

void S_WriteRings(S_Out *out, const TqsPartPoints &a, bool z, bool m) {
  out->U32(static_cast<uint32_t>(a.ring_count));
  for (int32_t k = 0; k < a.ring_count; ++k)
    S_WriteRun(out, a, a.rings[k], a.rings[k + 1], z, m);
}

// The points of the part (or run) just read, in the writer's axis order; the counts written so
// far, which must stay within those the size was computed from.
struct S_Written {
  int64_t points = 0, rings = 0;
};

int S_Take(TqsPartPoints *a, bool swap, const S_Counts &c, S_Written *w) {
  w->points += a->size;
  w->rings += a->ring_count;
  if (w->points > c.points || w->rings > c.rings) return TQ_ERR_INTEGRITY;
  if (swap)
    for (int32_t i = 0; i < a->size; ++i) std::swap(a->xy[i].x, a->xy[i].y);
  return TQ_OK;
}

int S_ToWkb(TqShape *shape, int32_t buffer_size, int32_t type_code, int32_t point_mode,
            int32_t swap, int32_t *length, uint8_t *buffer) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (buffer == nullptr || length == nullptr) return TQ_ERR_NULL_POINTER;
  const bool z = shape->z != nullptr;
  const bool m = shape->m != nullptr;
  int32_t entity;
  S_Source src;
  int status = S_Prepare(shape, &entity, &src);
  if (status != TQ_OK) return status;
  TqShape *s = src.shape;
  S_Out out{buffer, !S_HostLittle()};
  if (entity == TQ_ENTITY_NIL) {
    if (type_code == TQ_WKB_CODE_ISO) return TQ_ERR_WKB_NIL_ISO;
    if (buffer_size < kNilSize) return TQ_ERR_WKB_TOO_SMALL;
    out.Byte(TQ_BYTE_ORDER_LITTLE);
    out.U32(static_cast<uint32_t>(type_code));
    out.U32(0);
    *length = kNilSize;
    return TQ_OK;
  }
  S_Counts c;
  if ((status = S_GetCounts(s, entity, &c)) != TQ_OK) return status;
  const int64_t size = S_WkbSize(entity, c, z, m);
  if (size > kInt32Max) return TQ_ERR_NO_MEMORY;
  if (buffer_size < size) return TQ_ERR_WKB_TOO_SMALL;

  // The points part by part: the parts of a large shape never sit in memory twice.
  TqsPartPoints a(s, point_mode, z, m);
  S_Written written;
  TqsPoll poll;
  const auto part = [&](int32_t k) {
    if (poll.Due(a.size + 1)) return TQ_ERR_INTERRUPTED;
    int st = a.Part(k);
    return st == TQ_OK ? S_Take(&a, swap != 0, c, &written) : st;
  };
  const auto points = [&](int32_t first, int32_t count) {
    if (poll.Due(count)) return TQ_ERR_INTERRUPTED;
    int st = a.Points(first, count);
    return st == TQ_OK ? S_Take(&a, swap != 0, c, &written) : st;
  };

  const bool iso = type_code == TQ_WKB_CODE_ISO;
  const auto element_code = [&](int base) {
    return iso ? S_IsoCode(base, z, m) : S_FlagCode(base, z, m);
  };
  const auto outer_code = [&](int base) {
    return iso ? S_IsoCode(base, z, m) : static_cast<uint32_t>(type_code);
  };
  switch (entity) {
    case TQ_ENTITY_POINT:
      if ((status = points(0, 1)) != TQ_OK) return status;
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_POINT));
      S_WritePoint(&out, a, 0, z, m);
      break;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
      if ((status = part(1)) != TQ_OK) return status;
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_LINESTRING));
      S_WriteRun(&out, a, 0, a.size, z, m);
      break;
    case TQ_ENTITY_AREA:
      if ((status = part(1)) != TQ_OK) return status;
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_POLYGON));
      S_WriteRings(&out, a, z, m);
      break;
    case TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART:
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_MULTIPOINT));
      out.U32(static_cast<uint32_t>(c.points));
      for (int32_t first = 0; first < c.points; first += kPointRun) {
        if ((status = points(first, std::min(kPointRun, c.points - first))) != TQ_OK) return status;
        for (int32_t i = 0; i < a.size; ++i) {
          out.Byte(TQ_BYTE_ORDER_LITTLE);
          out.U32(element_code(TQ_WKB_POINT));
          S_WritePoint(&out, a, i, z, m);
        }
      }
      break;
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_MULTILINESTRING));
      out.U32(static_cast<uint32_t>(c.parts));
      for (int32_t p = 1; p <= c.parts; ++p) {
        if ((status = part(p)) != TQ_OK) return status;
        out.Byte(TQ_BYTE_ORDER_LITTLE);
        out.U32(element_code(TQ_WKB_LINESTRING));
        S_WriteRun(&out, a, 0, a.size, z, m);
      }
      break;
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      out.Byte(TQ_BYTE_ORDER_LITTLE);
      out.U32(outer_code(TQ_WKB_MULTIPOLYGON));
      out.U32(static_cast<uint32_t>(c.parts));
      for (int32_t p = 1; p <= c.parts; ++p) {
        if ((status = part(p)) != TQ_OK) return status;
        out.Byte(TQ_BYTE_ORDER_LITTLE);
        out.U32(element_code(TQ_WKB_POLYGON));
        S_WriteRings(&out, a, z, m);
      }
      break;
    default:
      *length = static_cast<int32_t>(size);
      return TQ_ERR_BAD_ENTITY;
  }
  // Fewer points or rings than counted would leave part of the buffer unwritten.
  if (written.points != c.points || ((entity & 0xff) == TQ_ENTITY_AREA && written.rings != c.rings))
    return TQ_ERR_INTEGRITY;
  *length = static_cast<int32_t>(size);
  return TQ_OK;
}

// The check of the commonest buffers in a few word reads: one plain line or polygon in the
// host's byte order, with points enough in every part and exactly the bytes its counts take.
// True only where the full check accepts the buffer; false sends it to that check (which also
// finds what is wrong with the others).
// With code, and for one line or a polygon of one ring its point count (else 0) in *single and
// where its points start in *at.
inline bool S_PlainFits(const uint8_t *wkb, uint64_t length, uint32_t *code, uint32_t *single,
                        uint64_t *at) {
  if (length < 9 || wkb[0] != (S_HostLittle() ? 1 : 0)) return false;
  uint32_t count;
  std::memcpy(code, wkb + 1, 4);
  std::memcpy(&count, wkb + 5, 4);
  *single = 0;
  *at = 9;
  if (*code == TQ_WKB_LINESTRING) {
    *single = count;
    return count >= 2 && length - 9 == uint64_t{16} * count;
  }
  if (*code != TQ_WKB_POLYGON || count == 0) return false;
  *at = 13;
  if (count == 1) {
    // The loop below for one ring: its count word, 4 points or more, and exactly their bytes.
    if (length < 13) return false;
    std::memcpy(single, wkb + 9, 4);
    return *single >= 4 && length - 13 == uint64_t{16} * *single;
  }
  uint64_t next = 9;
  for (uint32_t r = 0; r < count; ++r) {
    if (length - next < 4) return false;
    uint32_t n;
    std::memcpy(&n, wkb + next, 4);
    if (n < 4 || (length - next - 4) / 16 < n) return false;
    next += 4 + uint64_t{16} * n;
  }
  return next == length;
}

bool S_PlainLineOrPolygonFits(const uint8_t *wkb, uint64_t length) {
  uint32_t code, single;
  uint64_t at;
  return S_PlainFits(wkb, length, &code, &single, &at);
}

#ifdef TQ_WKB_LANES
// Whether two points of a step of two, (x, y, x, y) each, are the same: the first's first with the
// second's first and the first's second with the second's second, x and y both (each lane and
// its neighbour in the same point).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i S_SamePoints(__m256i a, __m256i b) {
  const __m256i eq = _mm256_cmpeq_epi64(a, b);
  return _mm256_and_si256(eq, _mm256_shuffle_epi32(eq, 0x4e));
}

// Whether two of a ring's first m points (m from 3 to kLanesRing; the point at m repeats the
// first) are the same, every pair compared in four lanes: the points two a step, each step with
// its own two swapped and with every later step as it is and swapped. An odd m takes the point
// at m into the last step, where it stands for the first point in every comparison but the one
// with the first point itself, which is left out.
template <int kSteps>
[[gnu::target("avx2")]] bool S_RingRepeatsIn(const TqSimpleIntPoint *p, bool odd) {
  __m256i step[kSteps], swapped[kSteps];
  __m256i same = _mm256_setzero_si256();
#pragma GCC unroll 8
  for (int k = 0; k < kSteps; ++k) {
    step[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 2 * k));
    swapped[k] = _mm256_permute4x64_epi64(step[k], 0x4e);
    same = _mm256_or_si256(same, S_SamePoints(step[k], swapped[k]));
  }
#pragma GCC unroll 8
  for (int a = 0; a < kSteps; ++a) {
#pragma GCC unroll 8
    for (int b = a + 1; b < kSteps; ++b) {
      same = _mm256_or_si256(same, S_SamePoints(step[a], step[b]));
      if (a > 0 || b < kSteps - 1)
        same = _mm256_or_si256(same, S_SamePoints(step[a], swapped[b]));
    }
  }
  // The first point against the point at m: the lower half of the first step against the last
  // one swapped.
  const __m256i across = S_SamePoints(step[0], swapped[kSteps - 1]);
  same = _mm256_or_si256(
      same, odd ? _mm256_and_si256(across, _mm256_setr_epi64x(0, 0, -1, -1)) : across);
  return !_mm256_testz_si256(same, same);
}

[[gnu::target("avx2")]] bool S_RingRepeatsWide(const TqSimpleIntPoint *p, int32_t m) {
  static_assert(kLanesRing == 16, "a road for each count of steps");
  const bool odd = m % 2 != 0;
  switch ((m + 1) / 2) {
    case 2: return S_RingRepeatsIn<2>(p, odd);
    case 3: return S_RingRepeatsIn<3>(p, odd);
    case 4: return S_RingRepeatsIn<4>(p, odd);
    case 5: return S_RingRepeatsIn<5>(p, odd);
    case 6: return S_RingRepeatsIn<6>(p, odd);
    case 7: return S_RingRepeatsIn<7>(p, odd);
    default: return S_RingRepeatsIn<8>(p, odd);
  }
}
#endif

// Whether two of a ring's first m points (m from 3 to kSmallRing - 1; the point at m repeats the
// first) are the same.
bool S_RingRepeats(const TqSimpleIntPoint *p, int32_t m) {
#ifdef TQ_WKB_LANES
  if (m <= kLanesRing && g_wkb_road.Taken()) return S_RingRepeatsWide(p, m);
#endif
  const auto eq = [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x == b.x && a.y == b.y;
  };
  const auto hash = [](const TqSimpleIntPoint &a) {
    return (static_cast<uint64_t>(a.x) * 0x9e3779b97f4a7c15ull) ^
           (static_cast<uint64_t>(a.y) * 0xc2b2ae3d27d4eb4full);
  };
  if (m <= kPairwiseRing) {
    // A point is compared with those before it only when its bit among 128, by a hash of its
    // coordinates, was set by one of them: a repeat always finds its first occurrence's bit.
    uint64_t seen[2] = {0, 0};
    for (int32_t i = 0; i < m; ++i) {
      const uint64_t h = hash(p[i]);
      const uint64_t bit = uint64_t{1} << ((h >> 57) & 63);
      uint64_t &word = seen[h >> 63];
      if ((word & bit) != 0)
        for (int32_t j = 0; j < i; ++j)
          if (eq(p[i], p[j])) return true;
      word |= bit;
    }
    return false;
  }
  // A table of twice the points, open addressing: a repeat meets its first occurrence.
  constexpr int32_t kSlots = 2 * kSmallRing;
  int8_t slot[kSlots];
  std::memset(slot, -1, sizeof slot);
  for (int32_t i = 0; i < m; ++i) {
    for (uint32_t k = static_cast<uint32_t>(hash(p[i]) >> 57);; k = (k + 1) % kSlots) {
      if (slot[k] < 0) {
        slot[k] = static_cast<int8_t>(i);
        break;
      }
      if (eq(p[slot[k]], p[i])) return true;
    }
  }
  return false;
}

}  // namespace

// ---- Internal to the exchange forms ----

// Parsing keeps such a ring as it is and resets the area; ordering finds one ring and takes its
// envelope. The pair test costs less than their sorts and allocations on a small ring.
bool TqsWkbSmallSingleRing(TqShape *s, bool enveloped, TqsRingTest *test) {
  return S_SmallSingleRing(s, enveloped, test);
}

namespace {

// TqsWkbSmallSingleRing, in line for the reader's plain ring.
[[gnu::always_inline]] inline bool S_SmallSingleRing(TqShape *s, bool enveloped,
                                                     TqsRingTest *test) {
  const int32_t n = s->num_points;
  if (n < 4 || n > kSmallRing || (s->entity & TQ_ENTITY_MULTIPART) || s->points == nullptr)
    return false;
  const TqSimpleIntPoint *p = s->points;
  const auto eq = [](const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
    return a.x == b.x && a.y == b.y;
  };
  if (!eq(p[0], p[n - 1])) return false;
  // The ring's envelope is that of its points but the closing one, which repeats the first.
  TqIntEnvelope e = s->envelope;
  if (enveloped) {
    if (e.minx < 0 || e.miny < 0) return false;
  } else {
    e = TqIntEnvelope{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int32_t i = 0; i < n - 1; ++i) {
      if (p[i].x < 0 || p[i].y < 0) return false;
      e.minx = std::min(e.minx, p[i].x);
      e.miny = std::min(e.miny, p[i].y);
      e.maxx = std::max(e.maxx, p[i].x);
      e.maxy = std::max(e.maxy, p[i].y);
    }
  }
  TqsRingTest tested;
  if (!(test != nullptr && TqsRingTestOf(p, n - 1, &e, &tested)) && S_RingRepeats(p, n - 1))
    return false;
  if (test != nullptr) *test = tested;
  s->area = 0.0;
  s->envelope = e;
  s->entity = TQ_ENTITY_AREA;
  return true;
}

}  // namespace

int TqsWkbCheckedReadPlain(const uint8_t *wkb, uint32_t length, int32_t *type, TqShape *shape,
                           bool fresh) {
  uint32_t code, single;
  uint64_t at;
  if (wkb == nullptr || !S_PlainFits(wkb, length, &code, &single, &at)) return kTqsWkbNotPlain;
  // TqShapeCheckWkb accepts such bytes at once; what follows is TqShapeFromWkbBounded's road
  // with the header already read (the start of which finds nothing to do on a fresh shape).
  int status = fresh ? (type == nullptr ? TQ_ERR_NULL_POINTER : TQ_OK)
                     : S_StartReading(wkb, type, shape);
  if (status != TQ_OK) return status;
  if (single == 0 ||
      (status = S_ReadPlainRun(wkb, length, code, single, at, type, shape)) == kNotPlainSingle)
    return S_FromWkb(wkb, length, type, 0, shape);
  S_TellMadeMulti(type, shape);
  return status;
}

bool TqsWkbIsRepairable(int status) {
  switch (status) {
    case TQS_ERR_SELF_CROSSING:
    case TQS_ERR_PARTS_OVERLAP:
    case TQS_ERR_ZERO_AREA_RING:
    case TQS_ERR_HOLE_OUTSIDE:
    case TQS_ERR_RING_NOT_CLOSED:
    case TQS_ERR_BACKWARD_PIECE:
    case TQ_ERR_INTEGRITY:
      return true;
    default:
      return false;
  }
}

int TqsWkbRepairArea(TqShape *shape, int want_z, int want_m) {
  TqShape *clean = nullptr;
  int status = TqShapeCreate(shape->coordref, &clean);
  if (status == TQ_OK) {
    const int64_t room = 2 * static_cast<int64_t>(shape->num_points > 0 ? shape->num_points : 1);
    status = room > kInt32Max ? TQ_ERR_NO_MEMORY
                              : TqsShapeAllocate(clean, static_cast<int>(room), want_z, want_m);
  }
  if (status == TQ_OK) status = TqsCleanAreaGrowing(shape, clean);
  if (status == TQ_OK) status = TqsShapeDuplicate(clean, shape);
  if (clean != nullptr) TqShapeFree(clean);
  if (status != TQ_OK) TqsShapeMakeEmpty(shape);
  return status;
}

void TqsExchReverseRun(TqShape *shape, int32_t start, int32_t count) {
  for (int32_t i = start, j = start + count - 1; i < j; ++i, --j) {
    std::swap(shape->points[i], shape->points[j]);
    if (shape->z != nullptr) std::swap(shape->z[i], shape->z[j]);
    if (shape->m != nullptr) std::swap(shape->m[i], shape->m[j]);
  }
}

// ---- Services of the operations and geometry layers ----
// Verification, ring parsing and ordering, joined rings, polygon building and the area cleaning
// belong to the operations and geometry layers; the exchange forms reach them only through here.

int TqsExchVerify(TqShape *shape) {
  return TqsShapeVerify(shape);
}

int TqsExchVerifyEnveloped(TqShape *shape) {
  return TqsShapeVerifyEnveloped(shape);
}

int TqsExchVerifyBoxed(TqShape *shape) {
  return TqsShapeVerifyBoxed(shape);
}

int TqsExchVerifyOneWayLine(TqShape *shape, const TqIntEnvelope *box) {
  return TqsShapeVerifyOneWayLine(shape, box);
}

int TqsExchVerifyCrookedLine(TqShape *shape) {
  return TqsShapeVerifyCrookedLine(shape);
}

int TqsExchVerifyPlainRing(TqShape *shape) {
  return TqsShapeVerifyPlainRing(shape);
}

int TqsExchVerifyTestedRing(TqShape *shape, const TqsRingTest *test) {
  return TqsShapeVerifyTestedRing(shape, test);
}

int TqsExchParsePolys(TqShape *shape) {
  return TqsParsePolys(shape);
}

int TqsExchOrderShells(TqShape *shape) {
  return TqsOrderShells(shape);
}

int TqsExchHasJoinedRings(TqShape *shape) {
  return TqShapeHasJoinedRings(shape);
}

int TqsExchInclusionsToRings(TqShape *shape) {
  return TqShapeInclusionsToRings(shape);
}

int TqsExchSetInclusionsAreRings(TqShape *shape) {
  return TqShapeSetInclusionsAreRings(shape, 1);
}

void TqsExchSetJoinedRingFlags(TqShape *shape) {
  TqsShapeSetJoinedRingFlags(shape, 1, 1);
}

int TqsExchGeneratePolygon(int32_t point_count, int32_t part_count, const int32_t *part_starts,
                           const TqSimplePoint *points, const double *z, const double *m,
                           TqShape *shape) {
  return TqShapeGeneratePolygon(point_count, part_count, part_starts, points, z, m, shape);
}

int TqsExchGenerateCleanPolygon(int32_t point_count, int32_t part_count, const int32_t *part_starts,
                                const TqSimplePoint *points, const double *z, const double *m,
                                TqShape *shape) {
  return TqShapeGenerateCleanPolygon(point_count, part_count, part_starts, points, z, m, shape);
}

// Numbers of parts and, for areas, of rings.
int TqsExchPartCounts(const TqShape *shape, int32_t *parts, int32_t *rings) {
  *parts = 0;
  *rings = 0;
  return TqsShapeGetPartCounts(shape, parts, rings);
}

// ---- Exported ----

extern "C" {

int TqGetInteger(const uint8_t **cursor, int order, int count, int32_t *destination) {
  if (cursor == nullptr || *cursor == nullptr || destination == nullptr || count < 1)
    return TQ_ERR_NULL_POINTER;
  const bool swap = (order == TQ_BYTE_ORDER_LITTLE) != S_HostLittle();
  for (int i = 0; i < count; ++i, *cursor += 4) destination[i] = S_Load<int32_t>(*cursor, swap);
  return TQ_OK;
}

int TqGetDouble(const uint8_t **cursor, int order, int count, double *destination) {
  if (cursor == nullptr || *cursor == nullptr || destination == nullptr || count < 1)
    return TQ_ERR_NULL_POINTER;
  const bool swap = (order == TQ_BYTE_ORDER_LITTLE) != S_HostLittle();
  for (int i = 0; i < count; ++i, *cursor += 8) destination[i] = S_Load<double>(*cursor, swap);
  return TQ_OK;
}

int TqPutInteger(uint8_t **cursor, int order, int count, const int32_t *source) {
  const bool swap = (order == TQ_BYTE_ORDER_LITTLE) != S_HostLittle();
  for (int i = 0; i < count; ++i, *cursor += 4) S_Store(*cursor, source[i], swap);
  return count > 0 ? count * 4 : 0;
}

int TqPutDouble(uint8_t **cursor, int order, int count, const double *source) {
  const bool swap = (order == TQ_BYTE_ORDER_LITTLE) != S_HostLittle();
  for (int i = 0; i < count; ++i, *cursor += 8) S_Store(*cursor, source[i], swap);
  return count > 0 ? count * 8 : 0;
}

int TqShapeGetWkbSize(TqShape *shape, int32_t *size) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (size == nullptr) return TQ_ERR_NULL_POINTER;
  int32_t entity;
  S_Source src;
  int status = S_Prepare(shape, &entity, &src);
  if (status != TQ_OK) return status;
  S_Counts c;
  if ((status = S_GetCounts(src.shape, entity, &c)) != TQ_OK) return status;
  const int64_t bytes = S_WkbSize(entity, c, shape->z != nullptr, shape->m != nullptr);
  if (bytes > kInt32Max) return TQ_ERR_NO_MEMORY;
  *size = static_cast<int32_t>(bytes);
  return TQ_OK;
}

int TqShapeToWkbEx(TqShape *shape, int32_t buffer_size, int32_t type_code, int32_t point_mode,
                   int32_t swap, int32_t *length, uint8_t *buffer) {
  return S_ToWkb(shape, buffer_size, type_code, point_mode, swap, length, buffer);
}

int TqShapeToWkb(TqShape *shape, int32_t buffer_size, int32_t *length, uint8_t *buffer) {
  return S_ToWkb(shape, buffer_size, TQ_WKB_CODE_ISO, TQS_POINTS_REVERSED, 0, length, buffer);
}

int TqShapeCheckWkb(const uint8_t *wkb, uint32_t length) {
  if (wkb == nullptr) return TQ_ERR_NULL_POINTER;
  if (length <= 4) return TQ_ERR_BAD_VALUE;
  if (S_PlainLineOrPolygonFits(wkb, length)) return TQ_OK;
  S_In in{wkb, length, false};
  uint32_t code;
  int status = S_Header(&in, &code);
  if (status != TQ_OK) return status;
  if ((status = S_Scan(&in, code, nullptr)) != TQ_OK) return status;
  // Bytes after a complete value are not part of it: the buffer does not hold one value.
  return in.left == 0 ? TQ_OK : TQ_ERR_WKB_TRUNCATED;
}

int TqShapeGetWkbExtent(const uint8_t *wkb, double envelope[4], double *zmin, double *zmax,
                        double *mmin, double *mmax) {
  return S_GetExtent(wkb, kUnbounded, envelope, zmin, zmax, mmin, mmax);
}

int TqShapeGetWkbExtentBounded(const uint8_t *wkb, uint32_t length, double envelope[4],
                               double *zmin, double *zmax, double *mmin, double *mmax) {
  return S_GetExtent(wkb, length, envelope, zmin, zmax, mmin, mmax);
}

int TqShapeFromWkbEx(const uint8_t *wkb, int32_t *type, int32_t flags, TqShape *shape) {
  return S_FromWkb(wkb, kUnbounded, type, flags, shape);
}

int TqShapeFromWkb(const uint8_t *wkb, int32_t *type, TqShape *shape) {
  return S_FromWkb(wkb, kUnbounded, type, 0, shape);
}

int TqShapeFromWkbExBounded(const uint8_t *wkb, uint32_t length, int32_t *type, int32_t flags,
                            TqShape *shape) {
  return S_FromWkb(wkb, length, type, flags, shape);
}

int TqShapeFromWkbBounded(const uint8_t *wkb, uint32_t length, int32_t *type, TqShape *shape) {
  return S_FromWkb(wkb, length, type, 0, shape);
}

int TqsWkbVector(int allow) {
#ifdef TQ_WKB_LANES
  return g_wkb_road.Allow(allow != 0);
#else
  (void)allow;
  return 0;
#endif
}

}  // extern "C"

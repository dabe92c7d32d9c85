/* The one conversion of a coordinate to system units (whole grid steps from the false origin)
 * and back, shared by every reader, writer and operation of the shape engine and the binding.
 * Where origin times units is a whole number, the step count is formed in integers as
 * round(v * units) - origin * units and the coordinate as (n + origin * units) / units, so a
 * coordinate on the grid comes back as the double nearest its decimal value and every input
 * lands within half a step; other grids use (v - origin) * units and origin + n / units. */
#ifndef STGEOM_TQ_GRID_H
#define STGEOM_TQ_GRID_H

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

struct TqCoordRef;

/* The largest step count of the reference's grid: a value beyond it does not convert to system
 * units (tq_units.cpp). */
extern "C" double TqsSystemUnitLimit(const struct TqCoordRef *coordref);

namespace tq_grid {

// Whether a family of four-lane (256-bit integer vector) roads is taken: where the processor has
// them, unless a test turned them off to compare the scalar road. Threads convert at once, so the
// answer is atomic; a relaxed load is a plain load.
class VectorRoad {
 public:
  bool Taken() {
    int v = state_.load(std::memory_order_relaxed);
    if (v < 0) [[unlikely]] {
      v = __builtin_cpu_supports("avx2") ? 1 : 0;
      state_.store(v, std::memory_order_relaxed);
    }
    return v != 0;
  }
  // Turns the roads off, or back on where the processor has them; answers whether they are
  // taken now.
  int Allow(bool allow) {
    state_.store(allow ? -1 : 0, std::memory_order_relaxed);
    return Taken() ? 1 : 0;
  }

 private:
  std::atomic<int> state_{-1};  // -1 not yet asked, 0 no, 1 yes
};

// Origin times units as a whole number of steps, when it is one that int64 and double both hold
// exactly.
inline bool WholeOffset(double origin, double units, double *offset) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  const double k = origin * units;
  if (!(std::fabs(k) <= kExact) || k != std::trunc(k)) return false;
  if (std::fma(origin, units, -k) != 0.0) return false;  // the product was rounded
  *offset = k;
  return true;
}

/* One axis of the conversion of a coordinate to steps, with the test of its whole offset and of
 * its limit made once instead of once per value. Steps of v from the origin, rounded half up:
 * floor((v - origin) * units + 0.5). That sum, taken to the nearest double, must lie in
 * (0, limit] (so a NaN fails); false otherwise. limit is a whole number. */
class SystemAxis {
 public:
  SystemAxis(double origin, double units, double limit)
      : origin_(origin),
        units_(units),
        limit_(limit),
        whole_(WholeOffset(origin, units, &offset_)),
        // At the limit, t + 0.5 = limit + a fraction passes when the fraction is 0 or when the
        // double nearest that sum is the limit itself: a limit of 2^53 or more, whose next
        // double is 2 or more above it.
        wide_limit_(limit >= 9007199254740992.0) {
    offset_steps_ = static_cast<int64_t>(offset_);
    top_ = static_cast<int64_t>(limit_);
    // Away from a tie a step count passes from 0 up to the limit's (the limit's own only for a
    // wide limit).
    last_ = wide_limit_ ? top_ : (top_ > INT64_MIN ? top_ - 1 : INT64_MIN);
  }

  bool operator()(double v, int64_t *out) const {
    if (!whole_) [[unlikely]] {
      const double a = (v - origin_) * units_ + 0.5;
      if (!(a <= limit_) || a <= 0) return false;
      *out = static_cast<int64_t>(a);
      return true;
    }
    return OnWhole(v, out);
  }

  // True when the offset is a whole number of steps: OnWhole then converts as the call does.
  bool Whole() const { return whole_; }

  // What a vector road needs: the origin, units and limit, and for OnWhole the offset in steps
  // and the greatest step count that passes away from a tie.
  double Origin() const { return origin_; }
  double Limit() const { return limit_; }
  double Units() const { return units_; }
  int64_t OffsetSteps() const { return offset_steps_; }
  int64_t LastSteps() const { return last_; }

  // The conversion of an axis whose offset is a whole number of steps (Whole()).
  bool OnWhole(double v, int64_t *out) const {
    constexpr double kHalf = 0.5;
    constexpr double kRoom = 4611686018427387904.0;  // 2^62: v * units and the sum fit int64
    const double p = v * units_;
    if (!(std::fabs(p) < kRoom)) return false;
    // p = whole + frac exactly; the product's own rounding error matters only at a tie. Below
    // 2^62 the conversion to int64 truncates exactly, and trunc(p) is itself a double, so the
    // conversion back gives trunc(p) without its longer sequence.
    const auto whole_steps = static_cast<int64_t>(p);
    const double frac = p - static_cast<double>(whole_steps);
    if (std::fabs(frac) == kHalf) [[unlikely]]
      return AtTie(v, p, whole_steps, frac, out);
    // n = floor(t + 0.5) for t = v * units - offset: the whole part moves by one where the
    // fraction is past a half either way.
    const int64_t n = whole_steps + static_cast<int64_t>(frac > kHalf) -
                      static_cast<int64_t>(frac < -kHalf) - offset_steps_;
    if (n < 0 || n > last_) return false;
    *out = n;
    return true;
  }

 private:
  // The product landed a half step from a whole one: its rounding error decides the side, and
  // t + 0.5 is a whole number exactly when there was none.
  bool AtTie(double v, double p, int64_t whole_steps, double frac, int64_t *out) const {
    const double error = std::fma(v, units_, -p);  // v * units = p + error exactly
    const bool tie_exact = error == 0.0;
    const int64_t up = frac > 0 ? (error >= 0 ? 1 : 0) : (error < 0 ? -1 : 0);
    const int64_t n = whole_steps + up - offset_steps_;
    const bool above_zero = n > 0 || (n == 0 && !tie_exact);
    const bool within_limit = n < top_ || (n == top_ && (tie_exact || wide_limit_));
    if (!above_zero || !within_limit) return false;
    *out = n;
    return true;
  }

  double origin_, units_, limit_, offset_ = 0;
  bool whole_, wide_limit_;
  int64_t offset_steps_ = 0, top_ = 0, last_ = 0;
};

// One value through its axis; loops build the SystemAxis once.
inline bool ToSystem(double v, double origin, double units, double limit, int64_t *out) {
  return SystemAxis(origin, units, limit)(v, out);
}

// One axis of the conversion of a step count to a coordinate, (n + origin * units) / units, or
// n / units + origin, with the test of its whole offset made once.
class PlaneAxis {
 public:
  PlaneAxis(double origin, double units)
      : origin_(origin), units_(units), whole_(WholeOffset(origin, units, &offset_)) {}
  // What a vector road needs: whether the offset is a whole number of steps, that number (as a
  // double, 0 when not whole), the origin and the units.
  bool Whole() const { return whole_; }
  double Offset() const { return offset_; }
  double Origin() const { return origin_; }
  double Units() const { return units_; }

  double operator()(int64_t n) const {
    int64_t sum = 0;
    if (!whole_ || __builtin_add_overflow(n, static_cast<int64_t>(offset_), &sum))
      return static_cast<double>(n) / units_ + origin_;
    return static_cast<double>(sum) / units_;
  }

 private:
  double origin_, units_, offset_ = 0;
  bool whole_;
};

inline double ToPlane(int64_t n, double origin, double units) {
  return PlaneAxis(origin, units)(n);
}

// The same for a step count held as a double; one that is not a whole number of int64 steps is
// converted as n / units + origin.
inline double ToPlaneSteps(double n, double origin, double units) {
  constexpr double kWholeSteps = 4611686018427387904.0;  // 2^62
  if (n == std::trunc(n) && std::fabs(n) < kWholeSteps)
    return ToPlane(static_cast<int64_t>(n), origin, units);
  return n / units + origin;
}

// The last N values made from a key of doubles, compared bit for bit, given back instead of made
// again: the grids' axes kept by a thread (making an axis tests its whole offset, as much as
// converting a few points). Slots are reused in turn; the slot last given back is asked first (a
// caller moving many shapes asks for the same grid again and again). Every member starts with a
// constant, so a thread's or a function's own instance needs no guard of its initialisation (in
// the server module the guard is one more call to reach the thread's variable).
template <typename Value, int KeyDoubles, int N = 4>
class KeptByBits {
 public:
  template <typename Make>
  const Value &Get(const double (&key)[KeyDoubles], Make make) {
    uint64_t bits[KeyDoubles];
    std::memcpy(bits, key, sizeof bits);
    const Slot &last = slots_[last_];
    if (last.value && SameBits(last.bits, bits)) [[likely]]
      return *last.value;
    for (int i = 0; i < N; ++i) {
      const Slot &s = slots_[i];
      if (s.value && SameBits(s.bits, bits)) {
        last_ = i;
        return *s.value;
      }
    }
    last_ = next_;
    Slot &s = slots_[next_];
    next_ = (next_ + 1) % N;
    std::memcpy(s.bits, bits, sizeof bits);
    s.value.emplace(make());
    return *s.value;
  }

 private:
  struct Slot {
    uint64_t bits[KeyDoubles] = {};
    std::optional<Value> value;
  };

  // The two keys' words all equal, without a call: a comparison of three words the compiler
  // leaves to memcmp costs more than the words themselves.
  static bool SameBits(const uint64_t (&a)[KeyDoubles], const uint64_t (&b)[KeyDoubles]) {
    uint64_t differ = 0;
    for (int i = 0; i < KeyDoubles; ++i) differ |= a[i] ^ b[i];
    return differ == 0;
  }

  Slot slots_[N] = {};
  int next_ = 0;
  int last_ = 0;  // the slot last given back
};

}  // namespace tq_grid

#endif
